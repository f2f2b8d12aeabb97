#pragma once
// One week's title row of the week menu: it glides to its height in the list and, once
// the week is chosen, flashes between a tint and white.
#include "runtime/Reflect.h"
#include "vexel/VxSprite.h"

namespace objects {

class MenuItem : public vexel::VxSprite {
  RT_CLASS(MenuItem, vexel::VxSprite, "objects.MenuItem")
 public:
  double targetY = 0;
  bool isFlashing = false;
  double _flashingElapsed = 0;
  int32_t _flashColor = static_cast<int32_t>(0xFF33FFFF);
  int32_t flashes_ps = 6;

  void construct(double x, double y, const rt::String& weekName = "");
  bool set_isFlashing(bool value = true);
  void update(double elapsed) override;
};

}  // namespace objects
