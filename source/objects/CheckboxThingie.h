#pragma once
// The animated check box beside a Boolean menu row: two still poses and a transition into
// each, every animation with its own drawing offset; it follows its row's text.
#include "runtime/Reflect.h"
#include "vexel/VxSprite.h"

namespace objects {

class CheckboxThingie : public vexel::VxSprite {
  RT_CLASS(CheckboxThingie, vexel::VxSprite, "objects.CheckboxThingie")
 public:
  rt::Ref<vexel::VxSprite> sprTracker;
  bool daValue = false;
  bool copyAlpha = true;
  double offsetX = 0;
  double offsetY = 0;

  void construct(double x = 0, double y = 0, bool checked = false);

  bool set_daValue(bool check);
  void animationFinished(const rt::String& name);
  void update(double elapsed) override;

 private:
  void show(const char* anim, double ox, double oy);
};

}  // namespace objects
