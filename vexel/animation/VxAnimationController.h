#pragma once
// A sprite's named frame animations: which one is current, playing, pausing, switching
// and reversing them, building them from the sprite's frames, and the one place through
// which an animation's frame reaches the sprite (with the frame callback).
#include <cstdint>
#include <typeinfo>

#include "runtime/Array.h"
#include "runtime/Map.h"
#include "vexel/animation/IVxAnimatedSprite.h"
#include "vexel/animation/VxAnimation.h"
#include "vexel/animation/VxPrerotatedAnimation.h"

namespace vexel::animation {

// Not over-aligned, as a sprite is not (see VxSprite).
class VxAnimationController : public rt::Object, public util::IVxDestroyable {
  RT_CLASS(VxAnimationController, rt::Object, "vexel.animation.VxAnimationController")
 public:
  using Ref = rt::Ref<VxAnimationController>;
  using FrameRef = rt::Ref<graphics::frames::VxFrame>;
  using FrameList = rt::Array<FrameRef>;
  using IndexList = rt::Array<int32_t>;
  using Names = rt::Array<rt::String>;

  // First, beside the object's header: a sprite's every turn asks update what to follow.
  VxAnimation::Ref _curAnim;
  rt::Ref<VxPrerotatedAnimation> _prerotated;
  int32_t frameIndex = -1;
  rt::Value callback;        // (animation name, frame number, frame index)
  rt::Value finishCallback;  // (animation name)
  double timeScale = 1.0;
  // The sprite (an IVxAnimatedSprite); it owns this controller, so the link is weak.
  rt::WeakRef<rt::Object> _sprite;
  rt::Ref<rt::StringMap<VxAnimation::Ref>> _animations;

  void construct(rt::Ref<rt::Object> sprite);

  // ---- playback ----
  virtual void update(double elapsed);
  void play(rt::String animName, bool force = false, bool reversed = false, int32_t frame = 0);
  void pause();
  void resume();
  void stop();
  void reset();
  void finish();
  void reverse();
  void randomFrame();

  // ---- the animation map ----
  VxAnimation::Ref getByName(rt::String name) const;
  bool exists(rt::String name) const { return !name.isNull() && _animations->exists(name); }
  rt::Ref<Names> getNameList() const;
  rt::Ref<rt::Array<VxAnimation::Ref>> getAnimationList() const;
  void remove(rt::String name);
  void rename(rt::String oldName, rt::String newName);
  void clearAnimations();
  void destroyAnimations();
  void destroy() override;

  // ---- callbacks and frame lookups ----
  void fireCallback();
  void fireFinishCallback(rt::String name);
  int32_t getFrameIndex(FrameRef frame) const;
  // Asked for every animation every frame: the sprite, its frames and the frame are read
  // in place. Outside the list there is no frame: the null-access error, not a stray read.
  [[gnu::always_inline]] double getFrameDuration(int32_t index) const {
    const IVxAnimatedSprite* s = spriteInPlace();
    const graphics::frames::VxFramesCollection* frames = s ? s->spriteFrames().get() : nullptr;
    if (!frames) rt::throwNullObject();
    if (index < 0 || index >= frames->get_numFrames()) rt::throwNullObject();
    const FrameRef& frame = (*frames->frames)[static_cast<size_t>(index)];
    if (!frame) rt::throwNullObject();
    return frame->duration;
  }

  // ---- building animations from the sprite's frames ----
  void add(rt::String name, rt::Ref<IndexList> frames, double frameRate = 30, bool looped = true, bool flipX = false,
           bool flipY = false);
  // add, for a list many sprites are handed alike: each animation copies it only when it
  // is read by name or changed, so the list must never be changed in place.
  void addShared(rt::String name, rt::Ref<IndexList> frames, double frameRate = 30, bool looped = true);
  void addByIndices(rt::String name, rt::String prefix, rt::Ref<IndexList> indices, rt::String postfix,
                    double frameRate = 30, bool looped = true, bool flipX = false, bool flipY = false);
  void addByStringIndices(rt::String name, rt::String prefix, rt::Ref<Names> indices, rt::String postfix,
                          double frameRate = 30, bool looped = true, bool flipX = false, bool flipY = false);
  void addByNames(rt::String name, rt::Ref<Names> frameNames, double frameRate = 30, bool looped = true,
                  bool flipX = false, bool flipY = false);
  void addByPrefix(rt::String name, rt::String prefix, double frameRate = 30, bool looped = true, bool flipX = false,
                   bool flipY = false);
  void append(rt::String name, rt::Ref<IndexList> frames);
  void appendByIndices(rt::String name, rt::String prefix, rt::Ref<IndexList> indices, rt::String postfix);
  void appendByStringIndices(rt::String name, rt::String prefix, rt::Ref<Names> indices, rt::String postfix);
  void appendByNames(rt::String name, rt::Ref<Names> frameNames);
  void appendByPrefix(rt::String name, rt::String prefix);
  void byIndicesHelper(rt::Ref<IndexList> addTo, rt::String prefix, rt::Ref<IndexList> indices, rt::String postfix);
  void byStringIndicesHelper(rt::Ref<IndexList> addTo, rt::String prefix, rt::Ref<Names> indices,
                             rt::String postfix);
  void byNamesHelper(rt::Ref<IndexList> addTo, rt::Ref<Names> frameNames);
  void byPrefixHelper(rt::Ref<IndexList> addTo, rt::Ref<FrameList> animFrames, rt::String prefix);
  void findByPrefix(rt::Ref<FrameList> animFrames, rt::String prefix, bool logError = true);
  int32_t findSpriteFrame(rt::String prefix, int32_t index, rt::String postfix);
  rt::Ref<FrameList> removeInvalidFrames(rt::Ref<FrameList> frames);
  Ref copyFrom(Ref controller);

  // ---- pre-rotated mode ----
  void createPrerotated(Ref parent = nullptr);
  void clearPrerotated();

  // ---- properties ----
  const VxAnimation::Ref& get_curAnim() const { return _curAnim; }
  VxAnimation::Ref set_curAnim(VxAnimation::Ref anim);
  int32_t set_frameIndex(int32_t index);
  // set_frameIndex with no frame callback set, the sprite read in place (see there).
  void showInPlace(int32_t index);
  rt::String get_frameName() const;
  rt::String set_frameName(rt::String value);
  rt::String get_name() const { return _curAnim ? _curAnim->name : rt::String(); }
  rt::String set_name(rt::String value);
  bool get_paused() const { return _curAnim && _curAnim->paused; }
  bool set_paused(bool value);
  bool get_finished() const { return !_curAnim || _curAnim->finished; }
  bool set_finished(bool value);
  int32_t get_numFrames() const;
  int32_t get_frames() const { return get_numFrames(); }

 protected:
  // The sprite while it lives, with the object held for the caller's statement.
  struct SpriteHandle {
    rt::Ref<rt::Object> hold;
    IVxAnimatedSprite* sprite = nullptr;
    IVxAnimatedSprite* operator->() const;
    explicit operator bool() const { return sprite != nullptr; }
  };
  SpriteHandle sprite() const;
  // The sprite's interface while it lives, read in place without counting a reference:
  // only for reads that cannot let the sprite go.
  IVxAnimatedSprite* spriteInPlace() const {
    const rt::Object* object = _sprite.peek();
    return object ? interfaceOf(object) : nullptr;
  }
  rt::Ref<graphics::frames::VxFramesCollection> spriteFrames() const;

 private:
  // The last sprite's interface, found again without a cast while the same object of the
  // same class is the sprite: animations ask for it every frame.
  mutable const rt::Object* castObject_ = nullptr;
  mutable const std::type_info* castType_ = nullptr;
  mutable IVxAnimatedSprite* castSprite_ = nullptr;
  IVxAnimatedSprite* interfaceOf(const rt::Object* object) const {
    if (object == castObject_ && &typeid(*object) == castType_) return castSprite_;
    return castAgain(object);
  }
  IVxAnimatedSprite* castAgain(const rt::Object* object) const;
  // set_frameIndex's work, on the sprite read in place or held by the caller.
  int32_t showFrameIndex(IVxAnimatedSprite* sprite, int32_t index);

  Ref self() { return Ref(this); }
  // Writes by name of the callbacks and the sprite: a value of another kind stores none.
  rt::Value storeCallback(rt::Value value);
  rt::Value storeFinishCallback(rt::Value value);
  rt::Ref<rt::Object> storeSprite(rt::Ref<rt::Object> value);
  // The by-name forms of the operations that fill or change a list they are given: a
  // script's own array is changed in place as well.
  void findByPrefixByName(rt::Value animFrames, rt::String prefix, bool logError);
  void byIndicesHelperByName(rt::Value addTo, rt::String prefix, rt::Ref<IndexList> indices, rt::String postfix);
  void byStringIndicesHelperByName(rt::Value addTo, rt::String prefix, rt::Ref<Names> indices, rt::String postfix);
  void byNamesHelperByName(rt::Value addTo, rt::Ref<Names> frameNames);
  void byPrefixHelperByName(rt::Value addTo, rt::Value animFrames, rt::String prefix);
  rt::Ref<FrameList> removeInvalidFramesByName(rt::Value frames);
  // The animation stored under name, or a warning naming it.
  VxAnimation::Ref animationOrWarn(const rt::String& name);
  VxAnimation::Ref store(const rt::String& name, const rt::Ref<IndexList>& frames, double frameRate, bool looped,
                         bool flipX, bool flipY);
  // add's checks; a shared list all of whose frames the sprite has is copied on read.
  void addFrames(const rt::String& name, const rt::Ref<IndexList>& frames, double frameRate, bool looped, bool flipX,
                 bool flipY, bool shared);
};

}  // namespace vexel::animation
