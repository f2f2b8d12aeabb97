/*
 * Answers questions about one timeline by walking its layers and then their key frames. Label work
 * starts in layersFor, which turns the layer argument into a list of layers, and callback edits go
 * through getFrameLabel to reach the key frame whose callback list they change. Element work
 * starts in keyFramesAt and counts positions across the layers in order. A null frame argument
 * means the playhead, _curFrame. Moving the playhead fires nothing by itself; fireCallbacks has to
 * be called for that.
 */
#include "vxanimate/animate/VxSymbol.h"

#include <algorithm>
#include <cmath>

#include "vxanimate/data/AtlasLog.h"

namespace vxanimate::animate {

using data::quoted;
using data::reportError;

RT_REGISTER(VxSymbol)
void VxSymbol::bind(rt::ClassBuilder<VxSymbol>& c) {
  using S = VxSymbol;
  c.field("filterPool", &S::filterPool);
  c.field("_sprite", &S::_sprite);
  c.field("_checking", &S::_checking);
  c.field("activeCount", &S::activeCount);
  c.field("_sprites", &S::_sprites);
  c.field("timeline", &S::timeline);
  c.readOnly("length", &S::get_length);
  c.field("name", &S::name);
  c.field("labels", &S::labels);
  c.field("onCallback", &S::onCallback);
  c.readOnly("layers", &S::get_layers);
  c.field("_curFrame", &S::_curFrame);
  c.field("_tick", &S::_tick);
  c.property("curFrame", &S::get_curFrame, &S::set_curFrame);
  c.method("update", &S::update, {"elapsed"});
  c.method("fireCallbacks", &S::fireCallbacks, {{"frame", rt::Value()}});
  c.method("addCallbackTo", &S::addCallbackTo, {"label", "callback", {"layer", rt::Value()}});
  c.method("getCallbackFrom", &S::getCallbackFrom, {"label", "callback", {"layer", rt::Value()}});
  c.method("removeCallbackFrom", &S::removeCallbackFrom, {"label", "callback", {"layer", rt::Value()}});
  c.method("removeAllCallbacksFrom", &S::removeAllCallbacksFrom, {"label", {"layer", rt::Value()}});
  c.method("getFrameLabel", &S::getFrameLabel, {"label", {"layer", rt::Value()}});
  c.method("getFrameLabels", &S::getFrameLabels, {{"layer", rt::Value()}});
  c.method("getFrameLabelNames", &S::getFrameLabelNames, {{"layer", rt::Value()}});
  // Here the layer defaults to 0, the first layer, while the other label calls default to null,
  // which searches all layers.
  c.method("getNextToFrameLabel", &S::getNextToFrameLabel, {"label", {"layer", 0}});
  c.method("getElement", &S::getElement, {"position", {"frame", rt::Value()}});
  c.method("getElementIndex", &S::getElementIndex, {"element", {"frame", rt::Value()}});
  c.method("getElementByName", &S::getElementByName, {"name", {"frame", rt::Value()}, {"layer", rt::Value()}});
  c.method("swapElements", &S::swapElements, {"oldElement", "newElement", {"frame", rt::Value()}});
  c.method("hideLayer", &S::hideLayer, {"layer"});
  c.method("showLayer", &S::showLayer, {"layer"});
  c.method("get_curFrame", &S::get_curFrame);
  c.method("set_curFrame", &S::set_curFrame, {"value"});
  c.method("get_length", &S::get_length);
  c.method("get_layers", &S::get_layers);
  c.constructor<rt::String, VxTimeline::Ref>({"name", "timeline"});
}

// The symbol holds the timeline strongly and the timeline points back weakly, so the two don't
// keep each other alive.
void VxSymbol::construct(rt::String name_, VxTimeline::Ref timeline_) {
  filterPool = rt::make<rt::ObjectMap<rt::Value>>();
  _sprites = rt::make<rt::DynArray>();
  timeline = std::move(timeline_);
  name = std::move(name_);
  set_curFrame(0);
  if (timeline) timeline->_parent = rt::WeakRef<VxSymbol>(this);
}

rt::Ref<rt::Array<rt::String>> VxSymbol::get_layers() const {
  return timeline ? timeline->getListNames() : rt::make<rt::Array<rt::String>>();
}

// The result is a separate vector of references, so a caller can loop over it while the timeline's
// own list changes. A given layer is looked up by VxTimeline::get, so 0 means the first layer and
// a string the layer of that name.
std::vector<VxLayer::Ref> VxSymbol::layersFor(const rt::Value& layer) const {
  if (!timeline) return {};
  if (layer.isNull()) return timeline->_layers->items();
  if (auto found = timeline->get(layer)) return {found};
  return {};
}

// Element positions are counted along this result, so getElement and getElementIndex agree only as
// long as both use this walk.
std::vector<VxKeyFrame::Ref> VxSymbol::keyFramesAt(int32_t frame) const {
  std::vector<VxKeyFrame::Ref> out;
  if (!timeline) return out;
  for (const auto& layer : *timeline->_layers)
    if (auto key = layer->getAt(frame)) out.push_back(key);
  return out;
}

// A label fires when its key frame starts at the frame, not while the key frame lasts: one
// covering frames 10 to 14 fires at 10 and stays quiet at 12. The layers come from a copy of the
// list, so a layer added by a callback waits for the next call.
void VxSymbol::fireCallbacks(rt::Value frame) {
  int32_t at = frameOr(frame);
  if (timeline) {
    // A callback may change labels or layers: each layer's labelled key frames are taken first.
    auto layers = timeline->_layers->copy();
    for (const auto& layer : *layers) {
      std::vector<VxKeyFrame::Ref> labelled;
      for (const auto& entry : *layer->_labels) labelled.push_back(entry.second);
      // The index is compared just before firing, so a key frame moved by an earlier callback is
      // judged by its new start.
      for (const auto& key : labelled)
        if (key->index == at) key->fireCallbacks();
    }
  }
  // Runs even when there is no timeline or no label starts at the frame.
  if (!onCallback.isNull()) rt::call(onCallback, {});
}

// When several layers carry the label, the first in layer order wins. The callback methods come
// through here too, so they leave the reporting of a missing label to it.
VxKeyFrame::Ref VxSymbol::getFrameLabel(rt::String label, rt::Value layer) {
  for (const auto& l : layersFor(layer))
    if (auto key = l->getLabel(label)) return key;
  reportError("The frame label " + quoted(label) + " does not exist! maybe you misspelled it?");
  return nullptr;
}

// Sorting waits until all layers are gathered, since their labels can interleave: starts 0 and 20
// in one layer and 10 in another come out as 0, 10, 20.
rt::Ref<VxSymbol::KeyFrameList> VxSymbol::getFrameLabels(rt::Value layer) {
  auto out = rt::make<KeyFrameList>();
  for (const auto& l : layersFor(layer))
    for (const auto& entry : *l->_labels) out->push(entry.second);
  out->sort([](const VxKeyFrame::Ref& a, const VxKeyFrame::Ref& b) { return a->index - b->index; });
  return out;
}

rt::Ref<rt::Array<rt::String>> VxSymbol::getFrameLabelNames(rt::Value layer) {
  auto names = rt::make<rt::Array<rt::String>>();
  auto labelled = getFrameLabels(std::move(layer));
  for (const auto& key : *labelled) names->push(key->name);
  return names;
}

// Looks later in the layer of the label, passing over key frames with a null name or the same
// name. If "run" is followed by an unnamed key frame, another "run" and "jump", the answer is
// "jump".
VxKeyFrame::Ref VxSymbol::getNextToFrameLabel(rt::String label, rt::Value layer) {
  VxKeyFrame::Ref found = getFrameLabel(label, layer);
  if (!found) return nullptr;
  // The key frame's own layer comes first because, with a null layer argument, the label may have
  // been found in any layer. The first candidate layer serves only when that reference is gone.
  auto holder = found->_parent.lock();
  if (!holder) {
    auto candidates = layersFor(layer);
    if (candidates.empty()) return nullptr;
    holder = candidates.front();
  }
  const auto& list = holder->_keyframes->items();
  auto it = std::find(list.begin(), list.end(), found);
  if (it == list.end()) return nullptr;
  for (++it; it != list.end(); ++it)
    if (!(*it)->name.isNull() && !((*it)->name == found->name)) return *it;
  return nullptr;
}

rt::Value VxSymbol::resolveCallback(const VxKeyFrame::Ref& key, const rt::Value& identifier) const {
  if (!key->callbacks) return rt::Value();
  if (identifier.isNumber()) {
    double d = identifier.toFloat();
    // The range is checked on the double, before the cast, because casting a value that doesn't
    // fit int32_t is undefined. With three callbacks, 2 gives the last one, while 3, -1 and 1.5
    // give null.
    if (d != std::floor(d) || d < 0 || d >= key->callbacks->length()) return rt::Value();
    return key->callbacks->get(static_cast<int32_t>(d));
  }
  return key->callbacks->contains(identifier) ? identifier : rt::Value();
}

bool VxSymbol::addCallbackTo(rt::String label, rt::Value callback, rt::Value layer) {
  VxKeyFrame::Ref key = getFrameLabel(label, layer);
  if (!key) return false;
  // A null kept in the list would stop every later firing of the label with an error, and
  // the callbacks after it would never run: refused as the key frame's own add refuses it.
  if (callback.isNull()) {
    reportError("this callback is null!");
    return false;
  }
  if (key->callbacks && key->callbacks->contains(callback)) {
    reportError("this callback already exists!");
    return false;
  }
  // The list stays null until the first callback arrives, which is why resolveCallback and
  // removeCallbackFrom check for it.
  if (!key->callbacks) key->callbacks = rt::make<rt::DynArray>();
  key->callbacks->push(callback);
  return true;
}

rt::Value VxSymbol::getCallbackFrom(rt::String label, rt::Value callback, rt::Value layer) {
  VxKeyFrame::Ref key = getFrameLabel(label, layer);
  return key ? resolveCallback(key, callback) : rt::Value();
}

// The result tells whether the label was found; an absent callback is only reported.
bool VxSymbol::removeCallbackFrom(rt::String label, rt::Value callback, rt::Value layer) {
  VxKeyFrame::Ref key = getFrameLabel(label, layer);
  if (!key) return false;
  // Removal goes by value, so a position is first turned into the callback standing there.
  rt::Value target = callback.isNumber() ? resolveCallback(key, callback) : callback;
  if (!key->callbacks || !key->callbacks->contains(target)) reportError("this callback doesn't exist!");
  if (key->callbacks) key->callbacks->remove(target);
  return true;
}

bool VxSymbol::removeAllCallbacksFrom(rt::String label, rt::Value layer) {
  VxKeyFrame::Ref key = getFrameLabel(label, layer);
  if (!key) return false;
  key->removeCallbacks();
  return true;
}

// Takes each key frame's element count off the position until the rest falls inside one. With 3
// elements in the first layer and 2 in the second, position 4 becomes 1 in the second, and
// position 5 gives null.
VxElement::Ref VxSymbol::getElement(int32_t position, rt::Value frame) {
  // A negative position would pass the comparison with count below and reach the key frame's get.
  if (position < 0) return nullptr;
  for (const auto& key : keyFramesAt(frameOr(frame))) {
    int32_t count = key->_elements->length();
    if (position < count) return key->get(position);
    position -= count;
  }
  return nullptr;
}

// Counts the way getElement does, null entries included: the second element of the second layer,
// after 3 in the first, gives 3 + 1 = 4.
int32_t VxSymbol::getElementIndex(VxElement::Ref element, rt::Value frame) {
  int32_t position = 0;
  for (const auto& key : keyFramesAt(frameOr(frame)))
    for (const auto& e : *key->_elements) {
      if (e == element) return position;
      ++position;
    }
  return -1;
}

VxElement::Ref VxSymbol::getElementByName(rt::String wanted, rt::Value frame, rt::Value layer) {
  int32_t at = frameOr(frame);
  std::vector<VxKeyFrame::Ref> keys;
  if (layer.isNull()) {
    keys = keyFramesAt(at);
  } else {
    auto found = layersFor(layer);
    if (found.empty()) return nullptr;
    if (auto key = found.front()->getAt(at)) keys.push_back(key);
  }
  for (const auto& key : keys)
    for (const auto& e : *key->_elements) {
      if (!e || !e->symbol) continue;
      const rt::String& instance = e->symbol->instance;
      // An empty instance name gives way to the symbol's name. A null one doesn't: it is compared
      // as it is.
      const rt::String& n = !instance.isNull() && instance.empty() ? e->symbol->name : instance;
      if (n == wanted) return e;
    }
  return nullptr;
}

void VxSymbol::swapElements(VxElement::Ref oldElement, VxElement::Ref newElement, rt::Value frame) {
  int32_t at = frameOr(frame);
  // The frame is settled once and passed on, so this check and the replacement below look at the
  // same key frames.
  if (getElementIndex(oldElement, rt::Value(at)) < 0) {
    reportError("oldElement doesnt exist in this symbol!");
    return;
  }
  // Stops at the first key frame that holds the element, so a later layer holding it too keeps its
  // entry.
  for (const auto& key : keyFramesAt(at)) {
    int32_t pos = key->_elements->indexOf(oldElement);
    if (pos < 0) continue;
    key->_elements->set(pos, newElement);
    if (newElement) newElement->_parent = rt::WeakRef<VxKeyFrame>(key);
    return;
  }
}

// The name is passed as a string value, so "2" means a layer named 2 and not the position.
void VxSymbol::hideLayer(rt::String layer) {
  if (timeline) timeline->hide(rt::Value(layer));
}

void VxSymbol::showLayer(rt::String layer) {
  if (timeline) timeline->show(rt::Value(layer));
}

}  // namespace vxanimate::animate
