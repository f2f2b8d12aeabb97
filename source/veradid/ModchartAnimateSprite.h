#pragma once
// The texture-atlas sprite scripts make by tag: an atlas sprite whose animations carry
// their own display offsets, applied whenever the animation is started.
#include "source/veradid/ModchartSprite.h"
#include "vxanimate/VxAnimate.h"

namespace veradid {

class ModchartAnimateSprite : public vxanimate::VxAnimate {
  RT_CLASS(ModchartAnimateSprite, vxanimate::VxAnimate, "veradid.ModchartAnimateSprite")
 public:
  rt::Ref<ModchartSprite::Offsets> animOffsets;

  void construct(double x = 0, double y = 0, rt::String path = nullptr, rt::Value settings = {});
  void playAnim(const rt::String& name, bool force = false, bool reversed = false, int32_t startFrame = 0);
  void addOffset(const rt::String& name, double x = 0, double y = 0);
};

}  // namespace veradid
