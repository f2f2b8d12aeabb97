/*
 * Loads an atlas into symbols and plays one of them at a time, forwards or reversed. _loadAtlas
 * fills symbolDictionary and makes the stage instance current; the add methods put named instances
 * into animsMap, and play picks the one that becomes curInstance. An instance refers to its symbol
 * by name, so frame queries and steps look the symbol up in the dictionary, and the playing
 * position is the symbol's. update turns elapsed time into steps through set_curFrame, which
 * applies the loop mode, then fires frame callbacks and onComplete. play needs a current instance,
 * which loading provides.
 */
#include "vxanimate/animate/VxAnim.h"

#include <algorithm>

#include "runtime/Function.h"
#include "vexel/util/VxCatchUp.h"
#include "vexel/util/VxStringUtil.h"
#include "vxanimate/VxAnimate.h"
#include "vxanimate/data/AnimationViews.h"
#include "vxanimate/data/AtlasLog.h"

namespace vxanimate::animate {

using data::Loop;
using data::reportError;
using data::SymbolT;

RT_REGISTER(VxMetaData)
void VxMetaData::bind(rt::ClassBuilder<VxMetaData>& c) {
  c.field("name", &VxMetaData::name);
  c.field("frameRate", &VxMetaData::frameRate);
  c.method("destroy", &VxMetaData::destroy);
  c.constructor<rt::String, double>({"name", "frameRate"});
}

// A frameRate of 0 stands for the atlas's own rate. It is resolved on each play, so it follows the
// metadata loaded at that time.
RT_REGISTER(NamedAnimation)
void NamedAnimation::bind(rt::ClassBuilder<NamedAnimation>& c) {
  c.field("instance", &NamedAnimation::instance);
  c.field("frameRate", &NamedAnimation::frameRate);
  c.constructor<VxElement::Ref, double>({{"instance", rt::Value()}, {"frameRate", 0}});
}

RT_REGISTER(VxAnim)
void VxAnim::bind(rt::ClassBuilder<VxAnim>& c) {
  using A = VxAnim;
  c.field("stageInstance", &A::stageInstance);
  c.field("curInstance", &A::curInstance);
  c.field("metadata", &A::metadata);
  c.field("symbolDictionary", &A::symbolDictionary);
  c.field("swfRender", &A::swfRender);
  c.field("buttonMap", &A::buttonMap);
  c.field("isPlaying", &A::isPlaying);
  c.field("onComplete", &A::onComplete);
  // Bound with its setter so that a write by name also updates frameDelay, which is what update
  // counts with.
  c.field("framerate", &A::framerate).property(nullptr, &A::set_framerate);
  c.field("frameDelay", &A::frameDelay);
  c.field("animsMap", &A::animsMap);
  c.field("lastPlayedAnim", &A::lastPlayedAnim);
  c.field("_parent", &A::_parent);
  c.field("_tick", &A::_tick);
  c.readOnly("curSymbol", &A::get_curSymbol);
  c.property("curFrame", &A::get_curFrame, &A::set_curFrame);
  c.readOnly("length", &A::get_length);
  c.readOnly("finished", &A::get_finished);
  c.property("reversed", &A::get_reversed, &A::set_reversed);
  c.readOnly("loopType", &A::get_loopType);
  c.property("symbolType", &A::get_symbolType, &A::set_symbolType);
  c.method("_loadAtlas", &A::_loadAtlas, {"atlas"});
  c.method("setSymbols", &A::setSymbols, {"atlas"});
  c.method("update", &A::update, {"elapsed"});
  c.method("play", &A::play, {{"name", ""}, {"force", false}, {"reverse", false}, {"frame", 0}});
  c.method("pause", &A::pause);
  c.method("resume", &A::resume);
  c.method("stop", &A::stop);
  c.method("get_curSymbol", &A::get_curSymbol);
  c.method("get_curFrame", &A::get_curFrame);
  c.method("set_curFrame", &A::set_curFrame, {"value"});
  c.method("get_length", &A::get_length);
  c.method("get_finished", &A::get_finished);
  c.method("get_reversed", &A::get_reversed);
  c.method("set_reversed", &A::set_reversed, {"value"});
  c.method("get_loopType", &A::get_loopType);
  c.method("get_symbolType", &A::get_symbolType);
  c.method("set_symbolType", &A::set_symbolType, {"value"});
  c.method("set_framerate", &A::set_framerate, {"value"});
  c.method("addBySymbol", &A::addBySymbol,
           {"name", "symbolName", {"frameRate", 0}, {"looped", true}, {"x", 0}, {"y", 0}});
  c.method("addBySymbolIndices", &A::addBySymbolIndices,
           {"name", "symbolName", "indices", {"frameRate", 0}, {"looped", true}, {"x", 0}, {"y", 0}});
  c.method("addByAnimIndices", &A::addByAnimIndices, {"name", "indices", {"frameRate", 0}});
  c.method("addByCustomTimeline", &A::addByCustomTimeline, {"name", "timeline", {"frameRate", 0}, {"looped", true}});
  c.method("getByName", &A::getByName, {"name"});
  c.method("getByInstance", &A::getByInstance, {"instance", {"frame", rt::Value()}, {"layer", rt::Value()}});
  c.staticMethod("startsWith", &A::startsWith, {"reference", "pattern"});
  c.method("getFrameLabel", &A::getFrameLabel, {"label", {"layer", rt::Value()}});
  c.method("getFrameLabels", &A::getFrameLabels, {{"layer", rt::Value()}});
  c.method("getNextToFrameLabel", &A::getNextToFrameLabel, {"label"});
  c.method("goToFrameLabel", &A::goToFrameLabel, {"label", {"layer", rt::Value()}});
  c.method("addCallbackTo", &A::addCallbackTo, {"label", "callback"});
  c.method("removeCallbackFrom", &A::removeCallbackFrom, {"label", "callback"});
  c.method("removeAllCallbacksFrom", &A::removeAllCallbacksFrom, {"label"});
  c.method("toString", &A::toString);
  c.method("destroy", &A::destroy);
  c.constructor<rt::Ref<VxAnimate>, rt::Value>({{"parent", rt::Value()}, {"atlas", rt::Value()}});
}

void VxAnim::construct(rt::Ref<VxAnimate> parent, rt::Value atlas) {
  buttonMap = rt::make<rt::StringMap<rt::Value>>();
  animsMap = rt::make<AnimMap>();
  // Set before loading, because _loadAtlas moves the parent's origin.
  _parent = rt::WeakRef<VxAnimate>(parent);
  if (!atlas.isNull()) _loadAtlas(std::move(atlas));
}

// Cuts after the last slash of either kind: "ui/menu\Start" becomes "Start". A null name or one
// without a slash comes back unchanged.
rt::String VxAnim::withoutFolders(const rt::String& name) {
  if (name.isNull()) return name;
  const std::string& text = name.text();
  size_t cut = text.find_last_of("/\\");
  return cut == std::string::npos ? name : rt::String(text.substr(cut + 1));
}

// ---------------------------------------------------------------- loading

void VxAnim::_loadAtlas(rt::Value atlas) {
  using namespace data;
  // A load starts from a fresh dictionary, whereas a direct call to setSymbols adds to the one in
  // use.
  symbolDictionary = rt::make<SymbolMap>();
  stageInstance = nullptr;
  setSymbols(atlas);
  rt::Value an = AnimAtlas::get_AN(atlas);
  rt::Value sti = Animation::get_STI(an);
  if (!sti.isNull()) {
    stageInstance = VxElement::fromJSON(sti);
  } else {
    // Without a stage instance in the atlas, one is made that shows the main animation. The lookup
    // works because setSymbols has stored that animation under the same name.
    stageInstance = rt::make<VxElement>(rt::String(), rt::make<SymbolParameters>(SymbolData::get_SN(an)));
  }
  curInstance = stageInstance;
  // This has to wait until both the symbols and curInstance are in place, since set_curFrame finds
  // the symbol through them.
  set_curFrame(stageInstance->symbol->firstFrame);
  if (auto parent = _parent.lock()) {
    const auto& point = stageInstance->symbol->transformationPoint;
    parent->origin->set(point->x, point->y);
  }
  metadata = rt::make<VxMetaData>(Animation::get_N(an), MetaData::get_FRT(AnimAtlas::get_MD(atlas)));
  set_framerate(metadata->frameRate);
}

void VxAnim::setSymbols(rt::Value atlas) {
  using namespace data;
  if (!symbolDictionary) symbolDictionary = rt::make<SymbolMap>();
  auto add = [this](const rt::Value& symbol) {
    rt::String key = SymbolData::get_SN(symbol);
    // The key keeps the full name with its folders, while the symbol itself carries the short one.
    // Lookups by name therefore need the full path.
    symbolDictionary->set(key, rt::make<VxSymbol>(withoutFolders(key), VxTimeline::fromJSON(SymbolData::get_TL(symbol))));
  };
  // The main animation goes in first, so a dictionary symbol with the same name replaces it.
  add(AnimAtlas::get_AN(atlas));
  rt::Value sd = AnimAtlas::get_SD(atlas);
  if (sd.isNull()) return;
  if (auto list = SymbolDictionary::get_S(sd))
    for (int32_t i = 0; i < list->length(); ++i) add(list->getValue(i));
}

// ---------------------------------------------------------------- playback

VxSymbol::Ref VxAnim::get_curSymbol() const {
  // Looked up afresh on each call, so renaming the current instance or replacing a dictionary
  // entry takes effect at once. An unknown name gives null.
  auto* p = params();
  if (!p || !symbolDictionary) return nullptr;
  return symbolDictionary->get(p->name);
}

// The position belongs to the symbol and not to the instance, so two named animations of the same
// symbol share it. The 0 covers a missing instance only; the current name has to be in the
// dictionary.
int32_t VxAnim::get_curFrame() const {
  if (!params()) return 0;
  return get_curSymbol()->get_curFrame();
}

int32_t VxAnim::get_length() const {
  if (!params()) return 0;
  return get_curSymbol()->get_length();
}

std::optional<Loop> VxAnim::get_loopType() const {
  auto* p = params();
  return p ? p->loop : std::nullopt;
}

std::optional<SymbolT> VxAnim::get_symbolType() const {
  auto* p = params();
  return p ? p->type : std::nullopt;
}

// Goes through set_type, which resets the loop mode: a graphic that played once and is set to
// Graphic again loops from then on. Set the loop mode after the kind.
std::optional<SymbolT> VxAnim::set_symbolType(std::optional<SymbolT> value) {
  auto* p = params();
  return p ? p->set_type(value) : value;
}

bool VxAnim::get_reversed() const {
  auto* p = params();
  return p && p->reverse;
}

bool VxAnim::set_reversed(bool value) {
  if (auto* p = params()) p->reverse = value;
  return value;
}

double VxAnim::set_framerate(double value) {
  // A rate of 24 gives a delay of about 0.0417. A rate of 0 gives an infinite delay, so no elapsed
  // time ever completes a step.
  frameDelay = 1 / value;
  framerate = value;
  return value;
}

int32_t VxAnim::set_curFrame(int32_t value) {
  if (!params()) return 0;
  VxSymbol::Ref symbol = get_curSymbol();
  int32_t length = symbol->get_length();
  // The loop mode decides what happens outside the range. With 10 frames, Loop turns -1 into 9 and
  // 12 into 2, while PlayOnce turns -3 into 0 and 12 into 9. Any other mode passes the value on as
  // it is.
  auto loop = get_loopType();
  if (loop == Loop::Loop) {
    // Wrapped into 0 .. length - 1 so reversed stepping below 0 comes round to the end;
    // a symbol without frames stays at 0.
    value = length <= 0 ? 0 : ((value % length) + length) % length;
  } else if (loop == Loop::PlayOnce) {
    if (value < 0) value = 0;
    if (value > length - 1) value = length - 1;
  }
  symbol->set_curFrame(value);
  // Movie clips are held on frame 0 unless swfRender is on, whatever frame was asked for.
  if (get_symbolType() == SymbolT::MovieClip && !swfRender) symbol->set_curFrame(0);
  // Read back from the symbol, so the caller sees the frame after wrapping, clamping or holding.
  return symbol->get_curFrame();
}

// Only PlayOnce can finish. With 10 frames that is at frame 9 going forwards and at frame 0
// reversed.
bool VxAnim::get_finished() const {
  if (!params() || get_loopType() != Loop::PlayOnce) return false;
  int32_t frame = get_curFrame();
  return get_reversed() ? frame == 0 : frame >= get_length() - 1;
}

void VxAnim::update(double elapsed) {
  if (frameDelay == 0 || !isPlaying || get_finished()) return;
  if (!params()) return;
  _tick += elapsed;
  // A negative frame rate steps nothing, as 0 does (whose delay is infinite).
  for (int32_t steps = 0; frameDelay > 0 && vexel::util::catchup::anotherStep(_tick, frameDelay, steps);) {
    // The direction is read again for each step, so a frame callback that reverses playback
    // affects the very next one.
    set_curFrame(get_reversed() ? get_curFrame() - 1 : get_curFrame() + 1);
    // Fired after the move and for each step, so callbacks on frames passed during a long update
    // still run, each with its own frame number.
    get_curSymbol()->fireCallbacks(rt::Value(get_curFrame()));
    // Only one delay is taken off per step; the remainder carries over to the next update and
    // keeps the average rate.
    _tick -= frameDelay;
  }
  // The comparison with end is there for looping animations, for which get_finished is false even
  // on their last frame.
  int32_t end = get_reversed() ? 0 : get_length() - 1;
  if (get_finished() || get_curFrame() == end) {
    // Paused before onComplete runs, so a handler that calls play is not stopped again right
    // afterwards.
    if (get_loopType() == Loop::PlayOnce) pause();
    if (!onComplete.isNull()) rt::call(onComplete, {});
  }
}

void VxAnim::play(rt::String name, bool force, bool reverse, int32_t frame) {
  // Nothing to play before an atlas is loaded.
  if (!params()) return;
  pause();
  // A finished animation would have nothing left to show, so it restarts. This is judged on the
  // previous instance and direction, because neither has been changed yet.
  if (get_finished()) force = true;
  if (!name.isNull() && name.length() > 0) {
    // Names are tried in a fixed order: added animations, then the atlas's main animation, then
    // plain symbols. An added animation therefore hides a symbol of the same name.
    if (auto named = animsMap ? animsMap->find(name) : std::nullopt) {
      const NamedAnimation::Ref& anim = *named;
      set_framerate(anim->frameRate == 0 ? (metadata ? metadata->frameRate : 0) : anim->frameRate);
      // Switching to another instance starts at the requested frame. Playing the same one again
      // without force carries on from where it is.
      if (anim->instance != curInstance) force = true;
      curInstance = anim->instance;
    } else if (metadata && name == metadata->name) {
      curInstance = stageInstance;
    } else if (symbolDictionary && symbolDictionary->exists(name)) {
      // The current instance is changed in place instead of being replaced. reset comes first
      // because it clears the name, and it also leaves the instance a looping graphic.
      curInstance->symbol->reset();
      curInstance->symbol->name = name;
    } else {
      // The error does not end the call: the current instance stays and is resumed below.
      reportError("There's no animation called " + name + "!");
    }
    lastPlayedAnim = name;
  }
  // Reversed play starts that many frames before the end.
  if (force) set_curFrame(reverse ? get_length() - 1 - frame : frame);
  // Set on every play, since the direction is stored in the instance and would otherwise carry
  // over from the last one.
  set_reversed(reverse);
  resume();
}

void VxAnim::stop() {
  pause();
  // Rewinds to frame 0 for reversed playback too.
  set_curFrame(0);
}

// ---------------------------------------------------------------- named animations

VxElement::Ref VxAnim::namedInstance(bool looped, double x, double y) {
  // The kind has to be Graphic for PlayOnce to survive, as a movie clip would force it back to
  // Loop. The symbol name is left null for the caller to fill in.
  auto params = rt::make<SymbolParameters>(rt::String(), rt::String(), SymbolT::Graphic,
                                           looped ? Loop::Loop : Loop::PlayOnce);
  // The identity matrix with only a shift by x and y.
  return rt::make<VxElement>(rt::String(), params, rt::make<vexel::math::VxMatrix>(1, 0, 0, 1, x, y));
}

bool VxAnim::startsWith(const rt::String& reference, const rt::String& pattern) {
  if (reference.isNull() || pattern.isNull()) return false;
  const std::string& p = pattern.text();
  const std::string& r = reference.text();
  // A trailing backslash asks for the whole name: "walk\" matches just "walk", while "walk" also
  // matches "walkLeft".
  if (!p.empty() && p.back() == '\\') return r == p.substr(0, p.size() - 1);
  return r.compare(0, p.size(), p) == 0;
}

void VxAnim::addBySymbol(rt::String name, rt::String symbolName, double frameRate, bool looped, double x, double y) {
  auto instance = namedInstance(looped, x, y);
  if (symbolDictionary) {
    // The first match in the atlas's own order.
    for (const auto& entry : *symbolDictionary) {
      // An exact name gets no preference: if "walkLeft" is stored before "walk", the pattern
      // "walk" takes "walkLeft". The trailing backslash of startsWith picks the exact one.
      if (startsWith(entry.first, symbolName)) {
        instance->symbol->name = entry.first;
        animsMap->set(name, rt::make<NamedAnimation>(instance, frameRate));
        return;
      }
    }
  }
  reportError("No symbol was found with the name " + symbolName + "!");
}

// Builds a new symbol whose single layer has one keyframe per index, each showing the source
// symbol at that frame. Indices 4, 4, 7 become frames 0, 1, 2 showing source frames 4, 4 and 7.
// Unlike addBySymbol, the symbol name has to match exactly.
void VxAnim::addBySymbolIndices(rt::String name, rt::String symbolName, rt::Ref<rt::Array<int32_t>> indices,
                                double frameRate, bool looped, double x, double y) {
  if (!symbolDictionary || !symbolDictionary->exists(symbolName)) {
    reportError(symbolName + " does not exist as a symbol! maybe you misspelled it?");
    return;
  }
  rt::String source = symbolName;
  if (name == symbolName) {
    // The new symbol takes the source's key: the source moves to a key of its own, so the
    // new frames show it instead of themselves.
    std::string key = symbolName.text() + "#source";
    while (symbolDictionary->exists(rt::String(key))) key += "#source";
    source = rt::String(key);
    // Must happen before the new symbol is stored under the same name below, or the source could
    // no longer be found.
    symbolDictionary->set(source, symbolDictionary->get(symbolName));
  }
  auto instance = namedInstance(looped, x, y);
  auto timeline = rt::make<VxTimeline>();
  VxLayer::Ref layer = timeline->add(rt::Value(rt::String("Layer 1")));
  if (indices) {
    for (int32_t i = 0; i < indices->length(); ++i) {
      auto key = rt::make<VxKeyFrame>(i);
      auto params = rt::make<SymbolParameters>(source, rt::String(), SymbolT::Graphic, instance->symbol->loop);
      // Accepted because these parameters are Graphic; the setter ignores a first frame for the
      // other kinds.
      params->set_firstFrame((*indices)[i]);
      key->add(rt::Value(rt::make<VxElement>(rt::String(), params)));
      layer->add(key);
    }
  }
  auto symbol = rt::make<VxSymbol>(name, timeline);
  instance->symbol->name = name;
  // The instance finds its symbol by this key, so the symbol has to be stored under the very name
  // given to the instance.
  symbolDictionary->set(name, symbol);
  animsMap->set(name, rt::make<NamedAnimation>(instance, frameRate));
}

void VxAnim::addByAnimIndices(rt::String name, rt::Ref<rt::Array<int32_t>> indices, double frameRate) {
  rt::String symbolName;
  bool looped = false;
  if (stageInstance && stageInstance->symbol) {
    symbolName = stageInstance->symbol->name;
    // Only two modes can be passed on, so a stage instance that shows a single frame gives an
    // animation that plays once.
    looped = stageInstance->symbol->loop == Loop::Loop;
  }
  addBySymbolIndices(name, symbolName, std::move(indices), frameRate, looped, 0, 0);
}

// Registers a ready-made timeline as a symbol and as an animation under one name. Call it after
// loading, since _loadAtlas replaces the dictionary that holds the symbol.
void VxAnim::addByCustomTimeline(rt::String name, VxTimeline::Ref timeline, double frameRate, bool looped) {
  if (!symbolDictionary) symbolDictionary = rt::make<SymbolMap>();
  symbolDictionary->set(name, rt::make<VxSymbol>(withoutFolders(name), timeline));
  auto instance = namedInstance(looped, 0, 0);
  instance->matrix->identity();
  instance->symbol->name = name;
  animsMap->set(name, rt::make<NamedAnimation>(instance, frameRate));
}

NamedAnimation::Ref VxAnim::getByName(rt::String name) const {
  return animsMap ? animsMap->get(name) : nullptr;
}

// Searches the current symbol's layers at one frame for an element with this instance name. A null
// frame means the current one and a null layer means all of them; the first match wins.
VxSymbol::Ref VxAnim::getByInstance(rt::String instance, rt::Value frame, rt::Value layer) {
  int32_t at = frame.isNull() ? get_curFrame() : frame.toInt();
  VxSymbol::Ref symbol = get_curSymbol();
  std::vector<VxLayer::Ref> layers;
  if (symbol && symbol->timeline) {
    if (layer.isNull()) {
      layers = symbol->timeline->_layers->items();
    } else if (auto found = symbol->timeline->get(layer)) {
      layers.push_back(found);
    }
  }
  for (const auto& l : layers) {
    VxKeyFrame::Ref key = l->getAt(at);
    if (!key) continue;
    for (const auto& element : *key->getList()) {
      if (!element->symbol || element->symbol->instance.isNull() || element->symbol->instance.length() == 0) continue;
      // The result is the dictionary's shared symbol, so changing it affects every instance that
      // shows it.
      if (element->symbol->instance == instance) return symbolDictionary->get(element->symbol->name);
    }
  }
  reportError("This instance doesn't exist! Have you checked if the layer exists or the instance isn't misspelled?");
  return nullptr;
}

VxKeyFrame::Ref VxAnim::getFrameLabel(rt::String label, rt::Value layer) {
  return get_curSymbol()->getFrameLabel(label, layer);
}

rt::Ref<VxSymbol::KeyFrameList> VxAnim::getFrameLabels(rt::Value layer) {
  return get_curSymbol()->getFrameLabels(layer);
}

rt::String VxAnim::getNextToFrameLabel(rt::String label) {
  VxKeyFrame::Ref next = get_curSymbol()->getNextToFrameLabel(label);
  // A null string tells the caller that no label was found.
  return next ? next->name : rt::String();
}

// An unknown label leaves the frame alone, but resume is called either way. The keyframe's index
// goes through set_curFrame, so the loop mode applies to it.
void VxAnim::goToFrameLabel(rt::String label, rt::Value layer) {
  pause();
  if (VxKeyFrame::Ref key = getFrameLabel(label, layer)) set_curFrame(key->index);
  resume();
}

bool VxAnim::addCallbackTo(rt::String label, rt::Value callback) {
  // Callbacks are registered with the current symbol, not with this player, and update fires them
  // only while that symbol is the one playing.
  return get_curSymbol()->addCallbackTo(label, callback);
}

bool VxAnim::removeCallbackFrom(rt::String label, rt::Value callback) {
  return get_curSymbol()->removeCallbackFrom(label, callback);
}

bool VxAnim::removeAllCallbacksFrom(rt::String label) { return get_curSymbol()->removeAllCallbacksFrom(label); }

// ---------------------------------------------------------------- life

rt::String VxAnim::toString() const {
  using vexel::util::LabelValuePair;
  return vexel::util::VxStringUtil::getDebugString(
      {LabelValuePair::weak("symbolDictionary", rt::Value(symbolDictionary)),
       LabelValuePair::weak("framerate", rt::Value::exactFloat(framerate))});
}

void VxAnim::destroy() {
  isPlaying = false;
  // Rewinding comes first because it still needs the instance and the dictionary released below.
  if (get_curSymbol()) set_curFrame(0);
  set_framerate(0);
  _tick = 0;
  buttonMap = nullptr;
  animsMap = nullptr;
  if (curInstance) curInstance->destroy();
  curInstance = nullptr;
  if (stageInstance) stageInstance->destroy();
  stageInstance = nullptr;
  if (metadata) metadata->destroy();
  metadata = nullptr;
  swfRender = false;
  _parent = nullptr;
  symbolDictionary = nullptr;
}

}  // namespace vxanimate::animate
