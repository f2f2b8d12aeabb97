#include "vexel/animation/VxAnimation.h"

#include <algorithm>

#include "vexel/VxG.h"
#include "vexel/animation/VxAnimationController.h"
#include "vexel/math/VxRandom.h"
#include "vexel/system/ScriptRanges.h"
#include "vexel/util/VxCatchUp.h"

namespace vexel::animation {

RT_REGISTER(VxAnimation)
void VxAnimation::bind(rt::ClassBuilder<VxAnimation>& c) {
  c.field("frameRate", &VxAnimation::frameRate).property(nullptr, &VxAnimation::set_frameRate);
  c.field("curFrame", &VxAnimation::curFrame).property(nullptr, &VxAnimation::set_curFrame);
  c.readOnly("numFrames", &VxAnimation::get_numFrames);
  c.field("frameDuration", &VxAnimation::frameDuration);
  c.property("delay", &VxAnimation::get_delay, &VxAnimation::set_delay);
  c.field("finished", &VxAnimation::finished);
  c.field("paused", &VxAnimation::paused);
  c.field("looped", &VxAnimation::looped);
  c.field("loopPoint", &VxAnimation::loopPoint);
  c.field("reversed", &VxAnimation::reversed);
  c.field("flipX", &VxAnimation::flipX);
  c.field("flipY", &VxAnimation::flipY);
  // Read by each step of the animation (required).
  c.field("frames", &VxAnimation::frames)
      .property(&VxAnimation::get_frames, &VxAnimation::set_frames)
      .plainReadUsesGetter()
      .plainWriteUsesSetter().required();
  c.field("timeScale", &VxAnimation::timeScale);
  c.field("_frameTimer", &VxAnimation::_frameTimer);
  c.method("play", &VxAnimation::play, {{"force", false}, {"reversed", false}, {"frame", 0}});
  c.method("stop", &VxAnimation::stop);
  c.method("reset", &VxAnimation::reset);
  c.method("pause", &VxAnimation::pause);
  c.method("finish", &VxAnimation::finish);
  c.method("resume", &VxAnimation::resume);
  c.method("restart", &VxAnimation::restart);
  c.method("reverse", &VxAnimation::reverse);
  c.method("get_delay", &VxAnimation::get_delay);
  c.method("set_delay", &VxAnimation::set_delay, {"value"});
  c.method("set_curFrame", &VxAnimation::set_curFrame, {"frame"});
  c.method("get_numFrames", &VxAnimation::get_numFrames);
  c.method("get_frames", &VxAnimation::get_frames);
  c.method("set_frames", &VxAnimation::set_frames, {"value"});
  c.method("set_frameRate", &VxAnimation::set_frameRate, {"value"});
  c.method("getCurrentFrameDuration", &VxAnimation::getCurrentFrameDuration);
  c.method("clone", &VxAnimation::clone, {"newParent"});
  c.method("update", &VxAnimation::update, {"elapsed"});
  c.method("destroy", &VxAnimation::destroy);
  c.constructor<rt::Ref<VxAnimationController>, rt::String, rt::Ref<Frames>, double, bool, bool, bool>(
      {"parent", "name", "frames", {"frameRate", 0}, {"looped", true}, {"flipX", false}, {"flipY", false}});
}

void VxAnimation::construct(rt::Ref<VxAnimationController> owner, rt::String animName, rt::Ref<Frames> animFrames,
                            double rate, bool loop, bool mirrorX, bool mirrorY) {
  _frameTimer = 0;
  timeScale = 1.0;
  flipX = flipY = false;
  reversed = false;
  loopPoint = 0;
  paused = true;
  looped = true;
  finished = true;
  frameDuration = 0;
  curFrame = 0;
  VxBaseAnimation::construct(std::move(owner), std::move(animName));
  set_frameRate(rate);
  frames = std::move(animFrames);
  looped = loop;
  flipX = mirrorX;
  flipY = mirrorY;
}

double VxAnimation::set_frameRate(double value) {
  frameRate = value;
  frameDuration = value > 0 ? 1.0 / value : 0;
  return value;
}

int32_t VxAnimation::randomPosition() const { return VxG::random->int_(0, get_numFrames() - 1); }

namespace {
// Whether showing the current frame again runs no code but the engine's own (no frame
// callback is set), so a second read of the frame's duration gives what the first gave.
bool showsAgainUnchanged(const rt::WeakRef<VxAnimationController>& parent) {
  const VxAnimationController* controller = parent.peek();
  return controller && controller->callback.isNull();
}
}  // namespace

void VxAnimation::notifyFinished() {
  if (auto controller = owner()) controller->fireFinishCallback(name);
}

// set_curIndex's work, with the common case taken here: the current animation of a
// controller with no frame callback shows its frame on the sprite read in place, without
// the controller looking again at what was just looked at.
[[gnu::always_inline]] inline void VxAnimation::showIndex(int32_t index) {
  VxAnimationController* inPlace = const_cast<VxAnimationController*>(parent.peek());
  if (!inPlace || !inPlace->callback.isNull()) {
    set_curIndex(index);
    return;
  }
  curIndex = index;
  if (inPlace->_curAnim.get() == this) inPlace->showInPlace(index);
}

// Inlined in each step of update.
[[gnu::always_inline]] inline void VxAnimation::moveTo(int32_t frame) {
  const int32_t count = get_numFrames();
  int32_t last = count - 1;
  int32_t adjusted = reversed ? last - frame : frame;
  if (adjusted >= 0) {
    if (!looped && adjusted > last) {
      finished = true;
      curFrame = reversed ? 0 : last;
    } else {
      curFrame = frame;
    }
  } else {
    curFrame = randomPosition();
  }
  showIndex(curFrame >= 0 && curFrame < count ? (*frames.peek())[static_cast<size_t>(curFrame)] : 0);
  if (finished) notifyFinished();
}

int32_t VxAnimation::set_curFrame(int32_t frame) {
  moveTo(frame);
  return frame;
}

// Inlined where each update reads it.
[[gnu::always_inline]] inline double VxAnimation::currentFrameDuration() const {
  const Frames* list = frames.peek().get();
  const int32_t count = list ? list->length() : 0;
  int32_t index = curFrame >= 0 && curFrame < count ? (*list)[static_cast<size_t>(curFrame)] : 0;
  // Read in place: finding the duration cannot let the controller go.
  const VxAnimationController* controller = parent.peek();
  if (!controller) rt::throwNullObject();
  double d = controller->getFrameDuration(index);
  return d > 0 ? d : frameDuration;
}

double VxAnimation::getCurrentFrameDuration() { return currentFrameDuration(); }

void VxAnimation::update(double elapsed) {
  double d = currentFrameDuration();
  // A duration of 0 or below never advances (a negative one would loop forever).
  if (d <= 0 || finished || paused) return;
  _frameTimer += elapsed * timeScale;
  // A frame rate or time scale by name may ask for more frames than an update shows.
  for (int32_t shownFrames = 0; !finished && util::catchup::anotherStep(_frameTimer, d, shownFrames);) {
    _frameTimer -= d;
    int32_t last = get_numFrames() - 1;
    int32_t next;
    if (reversed) next = looped && curFrame == loopPoint ? last : curFrame - 1;
    else if (looped) next = curFrame == last ? loopPoint : curFrame + 1;
    else next = curFrame + 1;
    const int32_t shown = curFrame;
    moveTo(next);
    // A frame callback may have destroyed the animation (its controller's animations cleared).
    if (finished || !parent.peek()) break;
    // A one-frame loop shows its frame again many times a second: with no frame callback
    // to run, nothing between the two reads can change what the duration reads.
    if (curFrame == shown && showsAgainUnchanged(parent)) continue;
    d = currentFrameDuration();
    if (d <= 0) break;
  }
}

void VxAnimation::play(bool force, bool reverse, int32_t frame) {
  if (!force && !finished) {
    paused = false;
    if (reversed == reverse) return;
  }
  paused = false;
  reversed = reverse;
  _frameTimer = 0;
  finished = frameDuration == 0;
  const bool owned = parent.peek() != nullptr;
  int32_t last = get_numFrames() - 1;
  if (frame < 0) {
    set_curFrame(randomPosition());
  } else {
    int32_t p = std::min(frame, last);
    set_curFrame(reversed ? last - p : p);
  }
  if (finished) {
    if (!owner()) {
      if (owned) return;  // its frame callback destroyed it
      rt::throwNullObject();
    }
    notifyFinished();
  }
}

void VxAnimation::reset() {
  stop();
  set_curFrame(reversed ? get_numFrames() - 1 : 0);
}

void VxAnimation::finish() {
  stop();
  set_curFrame(reversed ? 0 : get_numFrames() - 1);
}

void VxAnimation::reverse() {
  reversed = !reversed;
  if (finished) play(false, reversed, 0);
}

namespace {
// A frame index must name a frame of the sheet the animation's sprite shows: the engine
// reads the frame's duration there each update.
class FrameIndexCheck final : public rt::ElementCheck {
 public:
  explicit FrameIndexCheck(const VxAnimation* animation) : animation_(animation) {}
  void check(const rt::Value& index) const override {
    const VxAnimation* animation = animation_.peek();
    const auto controller = animation ? animation->owner() : nullptr;
    system::ranges::frameIndex("put the frame", index.toInt(), controller ? controller->get_numFrames() : 0);
  }

 private:
  rt::WeakRef<VxAnimation> animation_;
};
}  // namespace

const rt::Ref<rt::ElementCheck>& VxAnimation::frameCheck() {
  if (!frameCheck_) frameCheck_ = rt::make<FrameIndexCheck>(this);
  return frameCheck_;
}

rt::Ref<VxAnimation::Frames> VxAnimation::get_frames() {
  rt::Ref<Frames> own = frames.get();
  if (own) own->checkElementsBy(frameCheck());
  return own;
}

// Only scripts call it (the engine writes the field itself), by name or as a method.
rt::Ref<VxAnimation::Frames> VxAnimation::set_frames(rt::Ref<Frames> value) {
  if (value) {
    for (const int32_t index : *value) frameCheck()->check(rt::Value(index));
    value->checkElementsBy(frameCheck());
  }
  frames = value;
  return value;
}

VxBaseAnimation::Ref VxAnimation::clone(rt::Ref<VxAnimationController> newParent) {
  // The clone shares this animation's own list, as it shares any list handed in.
  return rt::make<VxAnimation>(std::move(newParent), name, frames.get(), frameRate, looped, flipX, flipY);
}

void VxAnimation::destroy() {
  frames = nullptr;
  name = nullptr;
  VxBaseAnimation::destroy();
}

}  // namespace vexel::animation
