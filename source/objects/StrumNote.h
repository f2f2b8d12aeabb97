#pragma once
// A receptor arrow: the fixed target of one lane, drawn "static", "pressed" or
// "confirm"; the lane's palette colours it while it is not "static". Notes follow its
// position and direction.
#include <cstdint>

#include "runtime/Reflect.h"
#include "source/shaders/RGBPalette.h"
#include "vexel/VxSprite.h"

namespace objects {

class StrumNote : public vexel::VxSprite {
  RT_CLASS(StrumNote, vexel::VxSprite, "objects.StrumNote")
 public:
  rt::Ref<shaders::RGBShaderReference> rgbShader;
  double resetAnim = 0;
  int32_t noteData = 0;
  double direction = 0;
  bool downScroll = false;
  bool sustainReduce = false;
  int32_t player = 0;
  rt::String texture;
  bool useRGBShader = false;

  void construct(double x, double y, int32_t leData, int32_t player);

  void update(double elapsed) override;
  void reloadNote();
  // Plays "static" and moves the receptor to its lane and side.
  void postAddedToGroup();
  void playAnim(const rt::String& anim, bool force = false);
  rt::String set_texture(const rt::String& value);

 private:
  rt::Ref<vexel::animation::VxAnimationController> makeAnimationController() override;
  rt::Ref<StrumNote> self() { return rt::Ref<StrumNote>(this); }
};

}  // namespace objects
