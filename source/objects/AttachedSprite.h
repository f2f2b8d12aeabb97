#pragma once
// A sprite that follows another at an offset, with its scroll factor and, when asked, its
// angle, opacity and visibility.
#include "runtime/Reflect.h"
#include "vexel/VxSprite.h"

namespace objects {

class AttachedSprite : public vexel::VxSprite {
  RT_CLASS(AttachedSprite, vexel::VxSprite, "objects.AttachedSprite")
 public:
  rt::Ref<vexel::VxSprite> sprTracker;
  double xAdd = 0;
  double yAdd = 0;
  double angleAdd = 0;
  double alphaMult = 1;
  bool copyAngle = true;
  bool copyAlpha = true;
  bool copyVisible = false;

  void construct(const rt::String& file = nullptr, const rt::String& anim = nullptr,
                 const rt::String& library = nullptr, bool loop = false);
  void update(double elapsed) override;
};

}  // namespace objects
