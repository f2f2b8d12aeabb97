#pragma once
// A layer of a stage backdrop: one image with its own scroll factor, static (and then
// inactive) or animated from a sheet with an idle animation replayed by dance.
#include "runtime/Array.h"
#include "runtime/Reflect.h"
#include "vexel/VxSprite.h"

namespace objects {

class BGSprite : public vexel::VxSprite {
  RT_CLASS(BGSprite, vexel::VxSprite, "objects.BGSprite")
 public:
  rt::String idleAnim;

  void construct(const rt::String& image, double x = 0, double y = 0, double scrollX = 1, double scrollY = 1,
                 const rt::Ref<rt::Array<rt::String>>& animArray = nullptr, bool loop = false);
  void dance(bool forceplay = false);
};

}  // namespace objects
