#pragma once
// The overlay that hides screen changes: a black block with a soft gradient edge slides
// down across the topmost camera. Covering, it ends by running the finish action (the
// switch); uncovering, it starts with the new screen covered.
#include "runtime/Reflect.h"
#include "source/backend/MusicBeatSubstate.h"
#include "vexel/VxSprite.h"

namespace backend {

class CustomFadeTransition : public MusicBeatSubstate {
  RT_CLASS(CustomFadeTransition, MusicBeatSubstate, "backend.CustomFadeTransition")
 public:
  bool isTransIn = false;
  rt::Ref<vexel::VxSprite> transBlack;
  rt::Ref<vexel::VxSprite> transGradient;
  double duration = 0;

  // Run once by the fade that finishes next, then cleared.
  static rt::Value finishCallback;

  void construct(double duration, bool isTransIn);
  void create() override;
  void update(double elapsed) override;

 private:
  // The overlay camera's zoom, never below 0.001.
  double zoom();
};

}  // namespace backend
