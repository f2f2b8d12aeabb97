#pragma once
// The animation controller of an atlas sprite: the atlas's symbols by name, the instance
// being played, and the frame stepping at the frame rate with loop modes, reversal,
// callbacks and completion; named animations (by symbol, by frame indices, by a timeline
// made in code), frame labels and the callbacks attached to them.
//
// The frame counter belongs to the symbol shown (two instances of one symbol share it);
// loop mode, reversal and symbol type belong to the instance, so each named animation
// keeps its own.
#include <optional>

#include "runtime/Map.h"
#include "vexel/util/VxDestroyUtil.h"
#include "vxanimate/animate/VxSymbol.h"

namespace vxanimate {
class VxAnimate;
}

namespace vxanimate::animate {

// The name and frame rate an atlas gives its main animation.
class VxMetaData : public rt::Object {
  RT_CLASS(VxMetaData, rt::Object, "vxanimate.animate.VxMetaData")
 public:
  using Ref = rt::Ref<VxMetaData>;
  rt::String name;
  double frameRate = 0;

  void construct(rt::String name, double frameRate) {
    this->name = std::move(name);
    this->frameRate = frameRate;
  }
  void destroy() {
    name = nullptr;
    frameRate = 0;
  }
};

// One named animation: the instance that playing its name makes current, and its frame
// rate (0: the atlas's own).
class NamedAnimation : public rt::Object {
  RT_CLASS(NamedAnimation, rt::Object, "vxanimate.animate.NamedAnimation")
 public:
  using Ref = rt::Ref<NamedAnimation>;
  VxElement::Ref instance;
  double frameRate = 0;

  void construct(VxElement::Ref instance = nullptr, double frameRate = 0) {
    this->instance = std::move(instance);
    this->frameRate = frameRate;
  }
};

class VxAnim : public rt::Object, public vexel::util::IVxDestroyable {
  RT_CLASS(VxAnim, rt::Object, "vxanimate.animate.VxAnim")
 public:
  using Ref = rt::Ref<VxAnim>;
  using SymbolMap = rt::StringMap<VxSymbol::Ref>;
  using AnimMap = rt::StringMap<NamedAnimation::Ref>;

  VxElement::Ref stageInstance;
  VxElement::Ref curInstance;
  VxMetaData::Ref metadata;
  rt::Ref<SymbolMap> symbolDictionary;
  bool swfRender = false;
  rt::Ref<rt::StringMap<rt::Value>> buttonMap;
  bool isPlaying = false;
  rt::Value onComplete;
  double framerate = 0;  // through set_framerate
  double frameDelay = 0;
  rt::Ref<AnimMap> animsMap;
  rt::String lastPlayedAnim;
  rt::WeakRef<VxAnimate> _parent;
  double _tick = 0;

  void construct(rt::Ref<VxAnimate> parent = nullptr, rt::Value atlas = {});

  void _loadAtlas(rt::Value atlas);
  void setSymbols(rt::Value atlas);
  void update(double elapsed);
  void play(rt::String name = "", bool force = false, bool reverse = false, int32_t frame = 0);
  void pause() { isPlaying = false; }
  void resume() { isPlaying = true; }
  void stop();

  // Before an atlas is loaded there is no instance: these answer null, 0 or false.
  VxSymbol::Ref get_curSymbol() const;
  int32_t get_curFrame() const;
  int32_t set_curFrame(int32_t value);
  int32_t get_length() const;
  bool get_finished() const;
  bool get_reversed() const;
  bool set_reversed(bool value);
  std::optional<data::Loop> get_loopType() const;
  std::optional<data::SymbolT> get_symbolType() const;
  std::optional<data::SymbolT> set_symbolType(std::optional<data::SymbolT> value);
  double set_framerate(double value);

  // ---- named animations ----
  void addBySymbol(rt::String name, rt::String symbolName, double frameRate = 0, bool looped = true, double x = 0,
                   double y = 0);
  void addBySymbolIndices(rt::String name, rt::String symbolName, rt::Ref<rt::Array<int32_t>> indices,
                          double frameRate = 0, bool looped = true, double x = 0, double y = 0);
  void addByAnimIndices(rt::String name, rt::Ref<rt::Array<int32_t>> indices, double frameRate = 0);
  void addByCustomTimeline(rt::String name, VxTimeline::Ref timeline, double frameRate = 0, bool looped = true);
  NamedAnimation::Ref getByName(rt::String name) const;
  VxSymbol::Ref getByInstance(rt::String instance, rt::Value frame = {}, rt::Value layer = {});
  static bool startsWith(const rt::String& reference, const rt::String& pattern);

  // ---- labels and callbacks of the current symbol ----
  VxKeyFrame::Ref getFrameLabel(rt::String label, rt::Value layer = {});
  rt::Ref<VxSymbol::KeyFrameList> getFrameLabels(rt::Value layer = {});
  // Null when the label is the last one or does not exist.
  rt::String getNextToFrameLabel(rt::String label);
  void goToFrameLabel(rt::String label, rt::Value layer = {});
  bool addCallbackTo(rt::String label, rt::Value callback);
  bool removeCallbackFrom(rt::String label, rt::Value callback);
  bool removeAllCallbacksFrom(rt::String label);

  rt::String toString() const override;
  void destroy() override;

  // A symbol's own name: the dictionary key without its folders.
  static rt::String withoutFolders(const rt::String& name);

 private:
  // A new instance for a named animation: no bitmap, a graphic symbol that loops or plays
  // once, moved by (x, y).
  static VxElement::Ref namedInstance(bool looped, double x, double y);
  SymbolParameters* params() const { return curInstance ? curInstance->symbol.get() : nullptr; }
};

}  // namespace vxanimate::animate
