/*
 * Keeps a sprite's named animations and decides which of its frames is shown. The add calls turn
 * frame numbers, names or prefixes into lists of frame indices and store them in a map; play makes
 * one of them current, update steps it, and the step comes back here to put its frame on the
 * sprite and run the frame callback. The sprite is held weakly and looked up when needed, so it
 * may be absent. A prerotated animation is driven only while no animation is current. Script
 * callbacks can release objects in the middle of a call, which is why several methods hold local
 * references.
 */
#include "vexel/animation/VxAnimationController.h"

#include "runtime/InPlaceArray.h"
#include "runtime/Num.h"
#include "runtime/StringTools.h"
#include "vexel/VxG.h"
#include "vexel/graphics/VxGraphic.h"
#include "vexel/math/VxRandom.h"
#include "vexel/system/frontEnds/LogFrontEnd.h"

namespace vexel::animation {

using graphics::frames::VxFrame;
using graphics::frames::VxFramesCollection;

RT_REGISTER(VxAnimationController)
void VxAnimationController::bind(rt::ClassBuilder<VxAnimationController>& c) {
  using C = VxAnimationController;
  c.property("curAnim", &C::get_curAnim, &C::set_curAnim);
  c.field("frameIndex", &C::frameIndex).property(nullptr, &C::set_frameIndex);
  c.property("frameName", &C::get_frameName, &C::set_frameName);
  c.property("name", &C::get_name, &C::set_name);
  c.property("paused", &C::get_paused, &C::set_paused);
  c.property("finished", &C::get_finished, &C::set_finished);
  c.readOnly("numFrames", &C::get_numFrames);
  c.readOnly("frames", &C::get_frames);
  c.field("timeScale", &C::timeScale);
  // Read by each play and step (required).
  c.field("_sprite", &C::_sprite).property(nullptr, &C::storeSprite).plainWriteUsesSetter().required();
  c.field("_curAnim", &C::_curAnim);
  c.field("_animations", &C::_animations).required();
  c.field("_prerotated", &C::_prerotated);
  // Both callback fields are written through their store methods, so a script that assigns
  // something other than a function leaves the field null.
  c.field("callback", &C::callback).property(nullptr, &C::storeCallback).plainWriteUsesSetter().unlisted();
  c.field("finishCallback", &C::finishCallback)
      .property(nullptr, &C::storeFinishCallback)
      .plainWriteUsesSetter()
      .unlisted();
  c.method("update", &C::update, {"elapsed"});
  c.method("play", &C::play, {"animName", {"force", false}, {"reversed", false}, {"frame", 0}});
  c.method("pause", &C::pause);
  c.method("resume", &C::resume);
  c.method("stop", &C::stop);
  c.method("reset", &C::reset);
  c.method("finish", &C::finish);
  c.method("reverse", &C::reverse);
  c.method("randomFrame", &C::randomFrame);
  c.method("getByName", &C::getByName, {"name"});
  c.method("exists", &C::exists, {"name"});
  c.method("getNameList", &C::getNameList);
  c.method("getAnimationList", &C::getAnimationList);
  c.method("remove", &C::remove, {"name"});
  c.method("rename", &C::rename, {"oldName", "newName"});
  c.method("clearAnimations", &C::clearAnimations);
  c.method("destroyAnimations", &C::destroyAnimations);
  c.method("destroy", &C::destroy);
  c.method("fireCallback", &C::fireCallback);
  c.method("fireFinishCallback", &C::fireFinishCallback, {"name"});
  c.method("getFrameIndex", &C::getFrameIndex, {"frame"});
  c.method("getFrameDuration", &C::getFrameDuration, {"index"});
  c.method("copyFrom", &C::copyFrom, {"controller"});
  c.method("createPrerotated", &C::createPrerotated, {"parent"});
  c.method("clearPrerotated", &C::clearPrerotated);
  c.method("get_curAnim", &C::get_curAnim);
  c.method("set_curAnim", &C::set_curAnim, {"anim"});
  c.method("get_finished", &C::get_finished);
  c.method("set_finished", &C::set_finished, {"value"});
  c.method("get_frameName", &C::get_frameName);
  c.method("set_frameName", &C::set_frameName, {"value"});
  c.method("get_frames", &C::get_frames);
  c.method("get_name", &C::get_name);
  c.method("set_name", &C::set_name, {"value"});
  c.method("get_numFrames", &C::get_numFrames);
  c.method("get_paused", &C::get_paused);
  c.method("set_paused", &C::set_paused, {"value"});
  c.method("set_frameIndex", &C::set_frameIndex, {"frame"});
  c.method("add", &C::add, {"name", "frames", {"frameRate", 30}, {"looped", true}, {"flipX", false}, {"flipY", false}});
  c.method("addByIndices", &C::addByIndices,
           {"name", "prefix", "indices", "postfix", {"frameRate", 30}, {"looped", true}, {"flipX", false},
            {"flipY", false}});
  c.method("addByStringIndices", &C::addByStringIndices,
           {"name", "prefix", "indices", "postfix", {"frameRate", 30}, {"looped", true}, {"flipX", false},
            {"flipY", false}});
  c.method("addByNames", &C::addByNames,
           {"name", "frameNames", {"frameRate", 30}, {"looped", true}, {"flipX", false}, {"flipY", false}});
  c.method("addByPrefix", &C::addByPrefix,
           {"name", "prefix", {"frameRate", 30}, {"looped", true}, {"flipX", false}, {"flipY", false}});
  c.method("append", &C::append, {"name", "frames"});
  c.method("appendByIndices", &C::appendByIndices, {"name", "prefix", "indices", "postfix"});
  c.method("appendByStringIndices", &C::appendByStringIndices, {"name", "prefix", "indices", "postfix"});
  c.method("appendByNames", &C::appendByNames, {"name", "frameNames"});
  c.method("appendByPrefix", &C::appendByPrefix, {"name", "prefix"});
  // The list helpers are bound to their ByName forms: these take the script's array as a plain
  // value, work on a typed list and write the result back. C++ callers use the typed methods
  // directly.
  c.method("byIndicesHelper", &C::byIndicesHelperByName, {"addTo", "prefix", "indices", "postfix"});
  c.method("byStringIndicesHelper", &C::byStringIndicesHelperByName, {"addTo", "prefix", "indices", "postfix"});
  c.method("byNamesHelper", &C::byNamesHelperByName, {"addTo", "frameNames"});
  c.method("byPrefixHelper", &C::byPrefixHelperByName, {"addTo", "animFrames", "prefix"});
  c.method("findByPrefix", &C::findByPrefixByName, {"animFrames", "prefix", {"logError", true}});
  c.method("findSpriteFrame", &C::findSpriteFrame, {"prefix", "index", "postfix"});
  c.method("removeInvalidFrames", &C::removeInvalidFramesByName, {"frames"});
  c.constructor<rt::Ref<rt::Object>>({"sprite"});
}

// The owner is stored without asking whether it can be animated; sprite() finds that out at each
// use. A frameIndex of -1 means that no frame has been shown yet.
void VxAnimationController::construct(rt::Ref<rt::Object> owner) {
  _animations = rt::make<rt::StringMap<VxAnimation::Ref>>();
  timeScale = 1.0;
  frameIndex = -1;
  _sprite = owner;
}

// Anything but a function becomes null, because the frame code tests only isNull to choose between
// reading the sprite in place and holding it for a call. The return value is what was stored,
// which can differ from what was given.
rt::Value VxAnimationController::storeCallback(rt::Value value) {
  callback = value.isFunction() ? value : rt::Value();
  return callback;
}

rt::Value VxAnimationController::storeFinishCallback(rt::Value value) {
  finishCallback = value.isFunction() ? value : rt::Value();
  return finishCallback;
}

// ---- the sprite ----

IVxAnimatedSprite* VxAnimationController::SpriteHandle::operator->() const {
  // Callers that need a sprite use the arrow and get the null-object error when it is gone.
  // Callers that can do without one test the handle first.
  if (!sprite) rt::throwNullObject();
  return sprite;
}

namespace {

// Where a class keeps its sprite interface, from the last cast made for that class: every
// object of one class keeps it at the same distance from its object part (no class here
// inherits virtually), and a song makes a controller, so a first look, for each note.
struct ClassCast {
  // Null until the first cast on this thread, so it matches no real class and the first look does
  // the full cast.
  const std::type_info* type = nullptr;
  // Keeps a negative answer as well: a class that cannot be animated is not cast again while it
  // stays the remembered one.
  bool animated = false;
  // Bytes from the object part to the interface part. With an object at 1000 and its interface at
  // 1048 it is 48, so another object of that class at 2000 has its interface at 2048.
  std::ptrdiff_t offset = 0;
};
// One entry per thread, so it needs no lock. The initial-exec model reads it at a fixed offset
// from the thread pointer without a lookup call, but it requires room in the static thread
// storage, which a library loaded late may not get.
__attribute__((tls_model("initial-exec"))) thread_local ClassCast lastClassCast;

// The type must be the dynamic type of the object: the remembered offset is applied without any
// check, and with a wrong type the result would point into unrelated memory. Types are compared by
// address; a mismatch costs only a new dynamic_cast.
IVxAnimatedSprite* animatedOf(rt::Object* object, const std::type_info* type) {
  ClassCast& known = lastClassCast;
  if (type != known.type) {
    auto* animated = dynamic_cast<IVxAnimatedSprite*>(object);
    known.type = type;
    known.animated = animated != nullptr;
    known.offset = animated ? reinterpret_cast<char*>(animated) - reinterpret_cast<char*>(object) : 0;
    return animated;
  }
  return known.animated ? reinterpret_cast<IVxAnimatedSprite*>(reinterpret_cast<char*>(object) + known.offset)
                        : nullptr;
}

}  // namespace

// Refills the three remembered cast members for a new object. The object must not be null, since
// typeid reads its dynamic type through the pointer.
IVxAnimatedSprite* VxAnimationController::castAgain(const rt::Object* object) const {
  castObject_ = object;
  castType_ = &typeid(*object);
  castSprite_ = animatedOf(const_cast<rt::Object*>(object), castType_);
  return castSprite_;
}

// An object that does not implement the animated sprite interface is stored as null. Returning the
// locked field lets the writer see whether the object was accepted.
rt::Ref<rt::Object> VxAnimationController::storeSprite(rt::Ref<rt::Object> value) {
  _sprite = value && interfaceOf(value.get()) ? value : nullptr;
  return _sprite.lock();
}

VxAnimationController::SpriteHandle VxAnimationController::sprite() const {
  SpriteHandle h;
  // The lock comes first and stays in the handle, so the bare interface pointer remains valid as
  // long as the handle lives, even if a callback drops the last other reference to the sprite.
  h.hold = _sprite.lock();
  if (h.hold) h.sprite = interfaceOf(h.hold.get());
  return h;
}

// Null both without a sprite and before the sprite has a graphic. The add and append calls use
// this as their test that there is anything to search.
rt::Ref<VxFramesCollection> VxAnimationController::spriteFrames() const {
  SpriteHandle s = sprite();
  return s ? s->spriteFrames() : nullptr;
}

int32_t VxAnimationController::get_numFrames() const {
  auto frames = spriteFrames();
  return frames ? frames->get_numFrames() : 0;
}

// ---- playback ----

void VxAnimationController::update(double elapsed) {
  // The elapsed time is scaled twice here, and the animation multiplies by its own timeScale as
  // well. With a global scale of 1, a controller scale of 0.5 and 0.016 seconds, the animation
  // receives 0.008.
  if (VxAnimation::Ref anim = _curAnim) {
    // Held here: a frame callback may let the controller go of it.
    anim->update(VxG::animationTimeScale * timeScale * elapsed);
  } else if (_prerotated) {
    // The angle is copied from the sprite on each update, so turning the sprite is enough to
    // change the prerotated frame. Unlike an update with nothing to drive, this needs a living
    // sprite and throws without one.
    _prerotated->set_angle(sprite()->spriteAngle());
  }
}

namespace {
void warnNoAnimation(const rt::String& name) {
  VxG::log->warn(rt::String("No animation called \"") + name + "\"");
}
}  // namespace

// Playing the animation that is already running, in the same direction and without force, only
// unpauses it. An unknown name gives a warning and leaves the current animation running, while a
// null name stops it and makes nothing current before the same warning.
void VxAnimationController::play(rt::String animName, bool force, bool reversed, int32_t frame) {
  if (animName.isNull()) {
    if (_curAnim) _curAnim->stop();
    _curAnim = nullptr;
  }
  if (animName.isNull() || !_animations->exists(animName)) {
    warnNoAnimation(animName);
    return;
  }
  // These stay false unless a differently named animation is being left, so in other cases the new
  // flips are compared with an unflipped sprite.
  bool oldFlipX = false, oldFlipY = false;
  if (_curAnim && _curAnim->name != animName) {
    oldFlipX = _curAnim->flipX;
    oldFlipY = _curAnim->flipY;
    // Stopped before the switch so that the animation left behind counts as finished, and a later
    // play of it starts from the requested frame even without force.
    _curAnim->stop();
  }
  // Held here: the frame callback its first frame runs may let the controller go of it.
  const VxAnimation::Ref anim = _animations->get(animName);
  // Must come before play: an animation puts its frames on the sprite only while it is the
  // controller's current one, so the first frame would otherwise not be shown.
  _curAnim = anim;
  anim->play(force, reversed, frame);
  // A flip changes the sprite's pixels without necessarily changing its frame, so the redraw is
  // requested explicitly. The sprite is looked up again here because a callback run by play may
  // have let it go.
  if (oldFlipX != anim->flipX || oldFlipY != anim->flipY) {
    if (SpriteHandle s = sprite()) s->markDirty();
  }
}

// These act on the current animation, do nothing without one and never let go of it. After stop,
// resume alone moves nothing, since a stopped animation is also finished. Both reset and finish
// mark the animation finished before moving it, so each of them runs the finish callback.
void VxAnimationController::pause() { if (_curAnim) _curAnim->pause(); }
void VxAnimationController::resume() { if (_curAnim) _curAnim->resume(); }
void VxAnimationController::stop() { if (_curAnim) _curAnim->stop(); }
void VxAnimationController::reset() { if (_curAnim) _curAnim->reset(); }
void VxAnimationController::finish() { if (_curAnim) _curAnim->finish(); }
void VxAnimationController::reverse() { if (_curAnim) _curAnim->reverse(); }

// The current animation is dropped first, otherwise its next step would replace the random frame.
// With no frames, set_frameIndex changes nothing.
void VxAnimationController::randomFrame() {
  if (_curAnim) {
    _curAnim->stop();
    _curAnim = nullptr;
  }
  set_frameIndex(VxG::random->int_(0, get_numFrames() - 1));
}

// ---- the animation map ----

VxAnimation::Ref VxAnimationController::getByName(rt::String name) const {
  return name.isNull() ? nullptr : _animations->get(name);
}

// The array is a snapshot of the keys, so a caller may remove or rename animations while walking
// it.
rt::Ref<VxAnimationController::Names> VxAnimationController::getNameList() const {
  return rt::make<Names>(_animations->keys());
}

// The array is new but its elements are the controller's own animations, so changing one changes
// what is played.
rt::Ref<rt::Array<VxAnimation::Ref>> VxAnimationController::getAnimationList() const {
  auto out = rt::make<rt::Array<VxAnimation::Ref>>();
  for (const auto& [name, anim] : *_animations) out->push(anim);
  return out;
}

void VxAnimationController::remove(rt::String name) {
  VxAnimation::Ref anim = getByName(name);
  if (!anim) return;
  // Out of the map and out of _curAnim before it is destroyed, so neither play nor update can
  // reach an animation whose frames and name are gone. The local reference keeps it alive until
  // then.
  _animations->remove(name);
  // The current animation is about to be destroyed: nothing is current any more.
  if (_curAnim == anim) _curAnim = nullptr;
  util::VxDestroyUtil::discard(anim);
}

void VxAnimationController::rename(rt::String oldName, rt::String newName) {
  VxAnimation::Ref anim = getByName(oldName);
  if (!anim) {
    warnNoAnimation(oldName);
    return;
  }
  if (oldName == newName) return;  // storing and then removing the one key would lose it
  // An animation already stored under newName drops out of the map here. A current animation stays
  // current through a rename.
  _animations->set(newName, anim);
  // The animation's own name has to follow the key: play compares it to tell a replay from a
  // switch, and the callbacks report it.
  anim->name = newName;
  _animations->remove(oldName);
}

// Also works when the map is already null, so a second destroy does no harm. A map that something
// else still holds is replaced, not emptied, so the other holder keeps its entries, though the
// animations in them have been destroyed.
void VxAnimationController::clearAnimations() {
  if (_animations) {
    for (const auto& [name, anim] : *_animations) util::VxDestroyUtil::discard(anim);
  }
  // An empty map nothing else holds is as good as a new one.
  if (!_animations || _animations->size() > 0 || _animations->refCount() > 1)
    _animations = rt::make<rt::StringMap<VxAnimation::Ref>>();
  _curAnim = nullptr;
}

void VxAnimationController::destroyAnimations() {
  clearAnimations();
  clearPrerotated();
}

void VxAnimationController::destroy() {
  // Has to run before the map is set to null: clearAnimations discards what the map holds, and
  // makes a new map when it finds none.
  destroyAnimations();
  _animations = nullptr;
  callback = nullptr;
  _sprite = nullptr;
}

// ---- callbacks and frames ----

void VxAnimationController::fireCallback() {
  if (callback.isNull()) return;
  // The arguments are the animation's name, the position in its list and the frame index in the
  // sheet. With a list of 4, 5, 6 at position 1 of "walk" they are "walk", 1 and 5; with no
  // animation and frame 7 shown they are null, 7 and 7.
  rt::Value args[] = {_curAnim ? rt::Value(_curAnim->name) : rt::Value(),
                      rt::Value(_curAnim ? _curAnim->curFrame : frameIndex), rt::Value(frameIndex)};
  rt::call(callback, rt::Args(args, 3));
}

void VxAnimationController::fireFinishCallback(rt::String name) {
  if (finishCallback.isNull()) return;
  rt::Value arg(name);
  rt::call(finishCallback, rt::Args(&arg, 1));
}

// Throws without frames instead of returning a marker, so callers make sure beforehand that the
// sprite has them.
int32_t VxAnimationController::getFrameIndex(FrameRef frame) const {
  auto frames = spriteFrames();
  if (!frames) rt::throwNullObject();
  return frames->getFrameIndex(frame);
}

// ---- properties ----

VxAnimation::Ref VxAnimationController::set_curAnim(VxAnimation::Ref anim) {
  // Assigning the animation that is already current leaves it running untouched. Assigning null
  // stops the old one and leaves none.
  if (anim != _curAnim) {
    if (_curAnim) _curAnim->stop();
    if (anim) anim->play();
  }
  _curAnim = anim;
  return anim;
}

// Inlined in set_frameIndex, on either path.
[[gnu::always_inline]] inline int32_t VxAnimationController::showFrameIndex(IVxAnimatedSprite* s, int32_t index) {
  // Held by the sprite; only read before the frame is shown.
  const VxFramesCollection* frames = s ? s->spriteFrames().get() : nullptr;
  // A missing sprite counts as zero frames; returning then avoids a remainder by zero and skips
  // the callback. With 10 frames, index 12 wraps to 2, but -3 stays -3, because the remainder
  // keeps the sign, and the sprite is handed a null frame.
  const int32_t n = frames ? frames->get_numFrames() : 0;
  if (n == 0) return frameIndex;
  // An animation's own index is almost always in the list already.
  const int32_t r = index >= 0 && index < n ? index : index % n;
  // With frames counted the list is there and r below its end; a negative r shows none.
  s->set_frame(r >= 0 ? (*frames->frames)[static_cast<size_t>(r)] : FrameRef());
  // Stored before the callback runs, because fireCallback passes this field on and the script may
  // read it too.
  frameIndex = r;
  if (!callback.isNull()) fireCallback();
  // Read from the field again, since the callback may itself have shown another frame.
  return frameIndex;
}

void VxAnimationController::showInPlace(int32_t index) { showFrameIndex(spriteInPlace(), index); }

int32_t VxAnimationController::set_frameIndex(int32_t index) {
  // Showing a frame runs no script: only the frame callback can let the sprite go, so
  // without one the sprite is read in place.
  if (callback.isNull()) return showFrameIndex(spriteInPlace(), index);
  // The handle keeps the sprite alive while the callback runs. Its bare pointer is passed on, so a
  // missing sprite means no change instead of an error.
  const SpriteHandle held = sprite();
  return showFrameIndex(held.sprite, index);
}

rt::String VxAnimationController::get_frameName() const { return sprite()->spriteFrame()->name; }

rt::String VxAnimationController::set_frameName(rt::String value) {
  auto frames = spriteFrames();
  // An unknown or null name is ignored and the current animation goes on. A known one ends the
  // animation first, as its next step would cover the chosen frame.
  if (frames && !value.isNull() && frames->framesByName->exists(value)) {
    if (_curAnim) {
      _curAnim->stop();
      _curAnim = nullptr;
    }
    if (VxFrame::Ref frame = frames->framesByName->get(value)) set_frameIndex(getFrameIndex(frame));
  }
  return value;
}

// Goes through play with its default arguments, so assigning the name of the running animation
// does not restart it, and assigning null stops playback with a warning.
rt::String VxAnimationController::set_name(rt::String value) {
  play(value);
  return value;
}

bool VxAnimationController::set_paused(bool value) {
  if (_curAnim) {
    if (value) _curAnim->pause();
    else _curAnim->paused = false;
  }
  return value;
}

// Only true has an effect: it jumps to the animation's last position and runs the finish callback.
// Writing false does not restart anything.
bool VxAnimationController::set_finished(bool value) {
  if (value && _curAnim) _curAnim->finish();
  return value;
}

// ---- building animations ----

VxAnimation::Ref VxAnimationController::animationOrWarn(const rt::String& name) {
  VxAnimation::Ref anim = getByName(name);
  if (!anim) warnNoAnimation(name);
  return anim;
}

// An animation already stored under this name is replaced in the map but not stopped. If it was
// current, it goes on until play is called, which then picks up the new one.
VxAnimation::Ref VxAnimationController::store(const rt::String& name, const rt::Ref<IndexList>& frames,
                                              double frameRate, bool looped, bool flipX, bool flipY) {
  auto anim = rt::make<VxAnimation>(self(), name, frames, frameRate, looped, flipX, flipY);
  _animations->set(name, anim);
  return anim;
}

void VxAnimationController::add(rt::String name, rt::Ref<IndexList> frames, double frameRate, bool looped,
                                bool flipX, bool flipY) {
  addFrames(name, frames, frameRate, looped, flipX, flipY, false);
}

void VxAnimationController::addShared(rt::String name, rt::Ref<IndexList> frames, double frameRate, bool looped) {
  addFrames(name, frames, frameRate, looped, false, false, true);
}

void VxAnimationController::addFrames(const rt::String& name, const rt::Ref<IndexList>& frames, double frameRate,
                                      bool looped, bool flipX, bool flipY, bool shared) {
  int32_t numFrames = get_numFrames();
  // Without frames every index would be out of range, so this case gets its own warning and
  // nothing is stored.
  if (numFrames == 0) {
    VxG::log->warn(rt::String("Could not create animation: \"") + name + "\", this sprite has no frames");
    return;
  }
  rt::Ref<IndexList> working = frames;
  bool invalid = false, negative = false;
  // Walks backwards so that erasing an entry does not shift those still to be checked. With 4
  // frames, the list 0, 7, 2, -1 becomes 0, 2 and sets both flags.
  for (int32_t i = working->length() - 1; i >= 0; --i) {
    const int32_t index = (*working)[static_cast<size_t>(i)];
    // Outside the frames an update would find none to show (a script's NaN is the lowest Int).
    if (index < 0 || index >= numFrames) {
      (index < 0 ? negative : invalid) = true;
      // Copied at the first bad index only, so the caller's list is never shortened; later
      // erasures hit the same copy. A list without bad indices is stored as it is and stays shared
      // with the caller.
      if (working == frames) working = frames->copy();
      working->erase(i, 1);
    }
  }
  if (working->length() == 0) {
    VxG::log->warn(rt::String("Could not create animation: \"") + name + "\", no valid frames were given");
    return;
  }
  VxAnimation::Ref anim = store(name, working, frameRate, looped, flipX, flipY);
  // Copying on read matters only while the list is still the caller's. After a bad index the
  // animation already has a list of its own.
  if (shared && working == frames) anim->frames.copyOnRead(frames);
  if (invalid)
    VxG::log->warn(rt::String("Could not add frames above ") + rt::String(rt::intToText(numFrames - 1)) +
                   " to animation: \"" + name + "\"");
  if (negative) VxG::log->warn(rt::String("Could not add frames below 0 to animation: \"") + name + "\"");
}

void VxAnimationController::addByIndices(rt::String name, rt::String prefix, rt::Ref<IndexList> indices,
                                         rt::String postfix, double frameRate, bool looped, bool flipX, bool flipY) {
  if (!spriteFrames()) return;
  auto found = rt::make<IndexList>();
  byIndicesHelper(found, prefix, indices, postfix);
  // Indices that match no frame are left out silently, and if none match, no animation is created
  // and an earlier one of that name remains.
  if (found->length() > 0) store(name, found, frameRate, looped, flipX, flipY);
}

void VxAnimationController::addByStringIndices(rt::String name, rt::String prefix, rt::Ref<Names> indices,
                                               rt::String postfix, double frameRate, bool looped, bool flipX,
                                               bool flipY) {
  if (!spriteFrames()) return;
  auto found = rt::make<IndexList>();
  byStringIndicesHelper(found, prefix, indices, postfix);
  if (found->length() > 0) store(name, found, frameRate, looped, flipX, flipY);
}

void VxAnimationController::addByNames(rt::String name, rt::Ref<Names> frameNames, double frameRate, bool looped,
                                       bool flipX, bool flipY) {
  if (!spriteFrames()) return;
  auto found = rt::make<IndexList>();
  byNamesHelper(found, frameNames);
  if (found->length() > 0) store(name, found, frameRate, looped, flipX, flipY);
}

void VxAnimationController::addByPrefix(rt::String name, rt::String prefix, double frameRate, bool looped,
                                        bool flipX, bool flipY) {
  if (!spriteFrames()) return;
  auto found = rt::make<FrameList>();
  findByPrefix(found, prefix);
  // Unlike the index and name variants, an empty result is reported here. The check comes before
  // store, so an earlier animation of that name survives.
  if (found->length() == 0) {
    VxG::log->warn(rt::String("Could not create animation: \"") + name +
                   "\", no frames were found with the prefix \"" + prefix + "\" ");
    return;
  }
  auto indices = rt::make<IndexList>();
  byPrefixHelper(indices, found, prefix);
  store(name, indices, frameRate, looped, flipX, flipY);
}

void VxAnimationController::append(rt::String name, rt::Ref<IndexList> frames) {
  VxAnimation::Ref anim = animationOrWarn(name);
  if (!anim) return;
  int32_t numFrames = get_numFrames();
  bool invalid = false, negative = false;
  // Read the length once: appending an animation's own list to it doubles it.
  std::vector<int32_t> given = frames->items();
  // Pushes into the list the animation holds. A list passed to add is shared with its caller, so
  // it grows there as well, whereas one from addShared is copied before the change. Bad indices
  // are skipped one by one and reported once at the end.
  for (int32_t index : given) {
    // As in add: below 0 an update would find no frame to show and fail.
    if (index < 0) negative = true;
    else if (index < numFrames) anim->frames->push(index);
    else invalid = true;
  }
  if (invalid)
    VxG::log->warn(rt::String("Could not append frames above ") + rt::String(rt::intToText(numFrames - 1)) +
                   " to animation: \"" + name + "\"");
  if (negative) VxG::log->warn(rt::String("Could not append frames below 0 to animation: \"") + name + "\"");
}

void VxAnimationController::appendByIndices(rt::String name, rt::String prefix, rt::Ref<IndexList> indices,
                                            rt::String postfix) {
  VxAnimation::Ref anim = animationOrWarn(name);
  if (anim && spriteFrames()) byIndicesHelper(anim->frames, prefix, indices, postfix);
}

void VxAnimationController::appendByStringIndices(rt::String name, rt::String prefix, rt::Ref<Names> indices,
                                                  rt::String postfix) {
  VxAnimation::Ref anim = animationOrWarn(name);
  if (anim && spriteFrames()) byStringIndicesHelper(anim->frames, prefix, indices, postfix);
}

void VxAnimationController::appendByNames(rt::String name, rt::Ref<Names> frameNames) {
  VxAnimation::Ref anim = animationOrWarn(name);
  if (anim && spriteFrames()) byNamesHelper(anim->frames, frameNames);
}

void VxAnimationController::appendByPrefix(rt::String name, rt::String prefix) {
  VxAnimation::Ref anim = animationOrWarn(name);
  if (!anim || !spriteFrames()) return;
  auto found = rt::make<FrameList>();
  findByPrefix(found, prefix);
  if (found->length() == 0) {
    VxG::log->warn(rt::String("Could not append to animation: \"") + name +
                   "\", no frames were found with the prefix: \"" + prefix + "\"");
    return;
  }
  byPrefixHelper(anim->frames, found, prefix);
}

void VxAnimationController::byIndicesHelper(rt::Ref<IndexList> addTo, rt::String prefix, rt::Ref<IndexList> indices,
                                            rt::String postfix) {
  // Iterates over a copy, so addTo and indices may be the same list without the loop feeding
  // itself. Order and repeated indices are kept.
  for (int32_t index : std::vector<int32_t>(indices->items())) {
    int32_t found = findSpriteFrame(prefix, index, postfix);
    if (found != -1) addTo->push(found);
  }
}

// Looks up the joined text as an exact frame name, so the padding of an index counts: "walk" with
// "03" finds "walk03" but not "walk3". byIndicesHelper compares numbers instead. Frames must be
// loaded, which the add and append callers check first.
void VxAnimationController::byStringIndicesHelper(rt::Ref<IndexList> addTo, rt::String prefix,
                                                  rt::Ref<Names> indices, rt::String postfix) {
  auto frames = spriteFrames();
  for (const rt::String& index : std::vector<rt::String>(indices->items())) {
    rt::String name = prefix + index + postfix;
    if (frames->framesByName->exists(name)) addTo->push(frames->getFrameIndex(frames->framesByName->get(name)));
  }
}

void VxAnimationController::byNamesHelper(rt::Ref<IndexList> addTo, rt::Ref<Names> frameNames) {
  auto frames = spriteFrames();
  for (const rt::String& name : std::vector<rt::String>(frameNames->items())) {
    // Null names are dropped before the lookup and unknown names are skipped without a warning.
    if (!name.isNull() && frames->framesByName->exists(name))
      addTo->push(frames->getFrameIndex(frames->framesByName->get(name)));
  }
}

void VxAnimationController::byPrefixHelper(rt::Ref<IndexList> addTo, rt::Ref<FrameList> animFrames,
                                           rt::String prefix) {
  // Sorts the caller's list itself before converting it, so the animation plays in the sorted
  // order and not in the order of the sheet.
  VxFrame::sortByPrefix(animFrames, prefix);
  auto frames = spriteFrames();
  for (const VxFrame::Ref& f : *animFrames) addTo->push(frames->getFrameIndex(f));
}

// The last parameter is accepted but not used; reporting an empty result is left to the callers.
// The final filter goes over the whole list, so entries that were in it before the search can be
// removed too.
void VxAnimationController::findByPrefix(rt::Ref<FrameList> animFrames, rt::String prefix, bool) {
  auto frames = spriteFrames();
  if (!frames) rt::throwNullObject();
  for (const VxFrame::Ref& f : *frames->frames)
    if (!f->name.isNull() && rt::startsWith(f->name, prefix)) animFrames->push(f);
  removeInvalidFrames(animFrames);
}

// Scans the sheet and returns the first frame whose text between prefix and postfix reads as the
// wanted number, or -1. It runs once per requested index, so long index lists on large sheets add
// up.
int32_t VxAnimationController::findSpriteFrame(rt::String prefix, int32_t index, rt::String postfix) {
  auto frames = spriteFrames();
  int32_t p = prefix.isNull() ? 0 : prefix.length(), q = postfix.isNull() ? 0 : postfix.length();
  for (int32_t i = 0; i < frames->get_numFrames(); ++i) {
    const rt::String& name = (*frames->frames)[static_cast<size_t>(i)]->name;
    if (name.isNull() || !rt::startsWith(name, prefix) || !rt::endsWith(name, postfix)) continue;
    // For "walk12.png" with prefix "walk" and postfix ".png", p and q are 4 and the length is 10,
    // so the text from 4 up to 6 is "12". Text that is no number gives no value and the scan goes
    // on.
    std::optional<int32_t> n = rt::parseInt(name.substring(p, name.length() - q).view());
    if (n && *n == index) return i;
  }
  return -1;
}

rt::Ref<VxAnimationController::FrameList> VxAnimationController::removeInvalidFrames(rt::Ref<FrameList> frames) {
  auto removed = rt::make<FrameList>();
  // Backwards because entries are erased on the way. Adding each one at the front of removed
  // restores the original order: dropping c and then b yields b, c.
  for (int32_t i = frames->length() - 1; i >= 0; --i) {
    const VxFrame::Ref& f = (*frames)[static_cast<size_t>(i)];
    if (auto graphic = f->parent.lock(); !graphic || graphic->get_isDestroyed()) {
      // Must precede the erase: f refers to the slot in the list, which the erase overwrites or
      // ends.
      removed->unshift(f);
      frames->erase(i, 1);
    }
  }
  return removed;
}

// If the search throws because there are no frames, writeBack is not reached.
void VxAnimationController::findByPrefixByName(rt::Value animFrames, rt::String prefix, bool logError) {
  rt::InPlaceArray<FrameRef> list(animFrames);
  findByPrefix(list.typed(), prefix, logError);
  list.writeBack();
}

void VxAnimationController::byIndicesHelperByName(rt::Value addTo, rt::String prefix, rt::Ref<IndexList> indices,
                                                  rt::String postfix) {
  rt::InPlaceArray<int32_t> list(addTo);
  byIndicesHelper(list.typed(), prefix, indices, postfix);
  list.writeBack();
}

void VxAnimationController::byStringIndicesHelperByName(rt::Value addTo, rt::String prefix, rt::Ref<Names> indices,
                                                        rt::String postfix) {
  rt::InPlaceArray<int32_t> list(addTo);
  byStringIndicesHelper(list.typed(), prefix, indices, postfix);
  list.writeBack();
}

void VxAnimationController::byNamesHelperByName(rt::Value addTo, rt::Ref<Names> frameNames) {
  rt::InPlaceArray<int32_t> list(addTo);
  byNamesHelper(list.typed(), frameNames);
  list.writeBack();
}

// The found frames are sorted in place too.
void VxAnimationController::byPrefixHelperByName(rt::Value addTo, rt::Value animFrames, rt::String prefix) {
  rt::InPlaceArray<int32_t> list(addTo);
  rt::InPlaceArray<FrameRef> found(animFrames);
  byPrefixHelper(list.typed(), found.typed(), prefix);
  found.writeBack();
  list.writeBack();
}

rt::Ref<VxAnimationController::FrameList> VxAnimationController::removeInvalidFramesByName(rt::Value frames) {
  rt::InPlaceArray<FrameRef> list(frames);
  rt::Ref<FrameList> removed = removeInvalidFrames(list.typed());
  list.writeBack();
  return removed;
}

// Each animation goes through add, so indices beyond this sprite's sheet are dropped with a
// warning, and an animation with none left is not created. Loop points and time scales are not
// carried over.
VxAnimationController::Ref VxAnimationController::copyFrom(Ref controller) {
  destroyAnimations();
  for (const auto& [name, anim] : *controller->_animations)
    add(anim->name, anim->frames.get(), anim->frameRate, anim->looped, anim->flipX, anim->flipY);
  if (controller->_prerotated) createPrerotated();
  if (!controller->get_name().isNull()) set_name(controller->get_name());
  // Comes last because set_name starts the animation at its first frame; this then shows the frame
  // the source was showing.
  set_frameIndex(controller->frameIndex);
  return self();
}

// ---- pre-rotated mode ----

void VxAnimationController::createPrerotated(Ref parent) {
  // Clears named animations too, since update reaches the prerotated one only when no animation is
  // current. The baked step angle is read from the parent's sprite but the starting angle from
  // this controller's own; either being gone throws.
  destroyAnimations();
  if (!parent) parent = self();
  _prerotated = rt::make<VxPrerotatedAnimation>(parent, parent->sprite()->spriteBakedRotationAngle());
  _prerotated->set_angle(sprite()->spriteAngle());
}

void VxAnimationController::clearPrerotated() {
  _prerotated = util::VxDestroyUtil::discard(_prerotated);
}

}  // namespace vexel::animation
