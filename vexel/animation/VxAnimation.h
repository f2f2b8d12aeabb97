#pragma once
// An ordinary animation: a list of frame indices played at a frame rate (or at each
// frame's own duration), once or looping back to a loop point, forwards or backwards.
//
// Positions index the list (`curFrame`); the values stored in it are frame indices into
// the sprite's frames (`curIndex`).
#include "runtime/Array.h"
#include "runtime/LazyRef.h"
#include "vexel/animation/VxBaseAnimation.h"

namespace vexel::animation {

// Final: a step does set_curIndex's work itself, which holds while nothing overrides it.
class VxAnimation final : public VxBaseAnimation {
  RT_CLASS(VxAnimation, VxBaseAnimation, "vexel.animation.VxAnimation")
 public:
  using Ref = rt::Ref<VxAnimation>;
  using Frames = rt::Array<int32_t>;

  double frameRate = 0;
  int32_t curFrame = 0;
  double frameDuration = 0;
  bool finished = true;
  bool paused = true;
  bool looped = true;
  int32_t loopPoint = 0;
  bool reversed = false;
  bool flipX = false;
  bool flipY = false;
  // Shared with whoever passed it in, never copied; a list handed to many animations alike
  // (the controller's addShared) is copied at its first read by name or change, and code
  // that only reads it reads frames.peek().
  rt::LazyRef<Frames> frames;
  double timeScale = 1.0;
  double _frameTimer = 0;

  void construct(rt::Ref<VxAnimationController> parent, rt::String name, rt::Ref<Frames> frames,
                 double frameRate = 0, bool looped = true, bool flipX = false, bool flipY = false);

  void play(bool force = false, bool reversed = false, int32_t frame = 0);
  void pause() { paused = true; }
  void resume() { paused = false; }
  void stop() {
    finished = true;
    paused = true;
  }
  void reset();
  void finish();
  void restart() { play(true, reversed, 0); }
  void reverse();
  void update(double elapsed) override;
  int32_t set_curFrame(int32_t frame);
  double set_frameRate(double value);
  double get_delay() const { return frameDuration; }
  double set_delay(double value) { return frameDuration = value; }
  int32_t get_numFrames() const { return frames.peek() ? frames.peek()->length() : 0; }
  // frames by name: the animation's own list, which refuses a frame index past the
  // sprite's sheet that a script writes into it, as a list put in its place does.
  rt::Ref<Frames> get_frames();
  rt::Ref<Frames> set_frames(rt::Ref<Frames> value);
  double getCurrentFrameDuration();
  VxBaseAnimation::Ref clone(rt::Ref<VxAnimationController> newParent) override;
  void destroy() override;

 private:
  rt::Ref<rt::ElementCheck> frameCheck_;  // made at the first read or write of frames by name
  const rt::Ref<rt::ElementCheck>& frameCheck();
  int32_t randomPosition() const;
  double currentFrameDuration() const;
  void moveTo(int32_t frame);
  void showIndex(int32_t index);
  void notifyFinished();
};

}  // namespace vexel::animation
