/*
 * Holds what a layer shows over a span of frames and keeps the layer in step when that span or its
 * name changes. Once a layer owns the key frame, set_name updates the layer's labels, set_index
 * takes the key frame out and adds it again, and set_duration moves the one that follows; without
 * a layer they only store. The layer itself uses storeIndex and storeDuration, which skip those
 * moves. set_filters and update raise _renderDirty, and after construction nothing here lowers it.
 */
#include "vxanimate/animate/VxKeyFrame.h"

#include "vexel/util/VxPassBound.h"
#include "vxanimate/animate/VxLayer.h"
#include "vxanimate/data/AnimationData.h"
#include "vxanimate/data/AnimationViews.h"
#include "vxanimate/data/AtlasLog.h"

namespace vxanimate::animate {

using data::reportError;

RT_REGISTER(VxKeyFrame)
void VxKeyFrame::bind(rt::ClassBuilder<VxKeyFrame>& c) {
  using K = VxKeyFrame;
  c.field("name", &K::name).property(nullptr, &K::set_name);
  c.field("_filterFrame", &K::_filterFrame);
  c.field("_bitmapMatrix", &K::_bitmapMatrix);
  c.field("callbacks", &K::callbacks);
  c.field("_parent", &K::_parent);
  c.field("index", &K::index).property(nullptr, &K::set_index);
  c.field("duration", &K::duration).property(nullptr, &K::set_duration);
  c.field("colorEffect", &K::colorEffect).property(nullptr, &K::set_colorEffect);
  c.field("_elements", &K::_elements);
  c.field("_renderDirty", &K::_renderDirty);
  c.field("_ff", &K::_ff);
  c.field("filters", &K::filters).property(nullptr, &K::set_filters);
  c.method("add", &K::add, {"item"});
  c.method("remove", &K::remove, {"item"});
  c.method("get", &K::get, {"position"});
  c.method("getList", &K::getList);
  c.method("fireCallbacks", &K::fireCallbacks);
  c.method("removeCallbacks", &K::removeCallbacks);
  c.method("update", &K::update, {{"frame", 0}});
  c.method("set_name", &K::set_name, {"value"});
  c.method("set_index", &K::set_index, {"value"});
  c.method("set_duration", &K::set_duration, {"value"});
  c.method("set_colorEffect", &K::set_colorEffect, {"value"});
  c.method("set_filters", &K::set_filters, {"value"});
  c.method("destroy", &K::destroy);
  c.method("toString", &K::toString);
  c.method("clone", &K::clone);
  c.staticMethod("fromJSON", &K::fromJSON, {"frame"});
  c.constructor<int32_t, int32_t, rt::Ref<ElementList>, rt::Value, rt::String>(
      {"index", {"duration", 1}, {"elements", rt::Value()}, {"colorEffect", rt::Value()}, {"name", rt::Value()}});
}

void VxKeyFrame::construct(int32_t index_, int32_t duration_, rt::Ref<ElementList> elements, rt::Value effect,
                           rt::String name_) {
  _ff = -1;
  _renderDirty = false;
  // There is no layer yet, so these setters only hold the values in range and touch no neighbour
  // or label.
  set_index(index_);
  set_duration(duration_);
  set_name(std::move(name_));
  _elements = elements ? elements : rt::make<ElementList>();
  set_colorEffect(std::move(effect));
  callbacks.makeOnRead();
  _bitmapMatrix.makeOnRead();
}

VxKeyFrame::Ref VxKeyFrame::fromJSON(const rt::Value& frame) {
  using data::Frame;
  if (frame.isNull()) return nullptr;
  // An absent DU reads 0, which the duration takes as 1.
  int32_t index = Frame::get_I(frame), duration = Frame::get_DU(frame);
  rt::String name = Frame::get_N(frame);
  auto key = rt::make<VxKeyFrame>(index, duration, nullptr,
                                  rt::Value(data::AnimationData::colorEffectOf(Frame::get_C(frame))), std::move(name));
  if (auto elements = Frame::get_E(frame)) {
    key->_elements->mutableItems().reserve(static_cast<size_t>(elements->length()));
    data::view::forEach(*elements, [&](const rt::Value& e) { key->adopt(VxElement::fromJSON(e)); });
  }
  // This also raises _renderDirty, so a key frame read from a document starts out marked for
  // redraw.
  key->set_filters(data::AnimationData::fromFilterJson(Frame::get_F(frame)));
  return key;
}

rt::Value VxKeyFrame::add(rt::Value item) {
  if (item.isNull()) {
    reportError("this callback is null!");
    return rt::Value();
  }
  if (auto element = item.as<VxElement>()) {
    adopt(std::move(element));
    return item;
  }
  if (!callbacks) callbacks = rt::make<rt::DynArray>();
  callbacks->push(item);
  return item;
}

void VxKeyFrame::adopt(VxElement::Ref element) {
  element->_parent = rt::WeakRef<VxKeyFrame>(this);
  _elements->push(std::move(element));
}

rt::Value VxKeyFrame::remove(rt::Value item) {
  if (item.isNull()) return rt::Value();
  if (auto element = item.as<VxElement>()) {
    if (_elements->remove(element)) return item;
    reportError("this element doesn't exist!");
    return rt::Value();
  }
  if (callbacks && callbacks->remove(item)) return item;
  reportError("this callback doesn't exist!");
  return rt::Value();
}

VxElement::Ref VxKeyFrame::get(int32_t position) const {
  return position >= 0 && position < _elements->length() ? (*_elements)[static_cast<size_t>(position)] : nullptr;
}

void VxKeyFrame::fireCallbacks() {
  // The length is read again each time: a callback may add callbacks that run in this pass
  // (up to a bound).
  if (!callbacks) return;
  vexel::util::VxLiveLengthWalk<rt::Value> each(callbacks, "VxKeyFrame.fireCallbacks");
  while (each.next()) rt::call(each.item(), {});
}

void VxKeyFrame::removeCallbacks() { callbacks = rt::make<rt::DynArray>(); }

void VxKeyFrame::update(int32_t) {
  // Without filters there is no filter cache to renew, and a flag that is already up needs no
  // search.
  if (!filters || filters->length() == 0 || _renderDirty) return;
  for (const auto& f : *filters)
    if (f && f->__renderDirty) {
      _renderDirty = true;
      return;
    }
  // Elements without symbol parameters are passed over. One changed symbol is enough to stop the
  // search, and its own flags are left as they are.
  for (const auto& e : *_elements)
    if (e && e->symbol && (e->symbol->_renderDirty || e->symbol->_layerDirty)) {
      _renderDirty = true;
      return;
    }
}

rt::String VxKeyFrame::set_name(rt::String value) {
  if (auto layer = _parent.lock()) {
    // Only this key frame's own entry goes: another key frame may hold the name now.
    if (!name.isNull() && layer->_labels->get(name).get() == this) layer->_labels->remove(name);
    // The new name takes over the entry even when another key frame of the layer had it. The field
    // changes only after this, because the old name is needed to find the old entry.
    if (!value.isNull()) layer->_labels->set(value, Ref(this));
  }
  name = value;
  return value;
}

// Moving means leaving the layer's list and being added again at the new start, so that the layer
// fits the neighbour to it. With spans 0-4 and 5-9, setting the second one's index to 7 stretches
// the first to 0-6, and the second becomes 7-11. The result is the held index, which can differ
// from the value asked for.
int32_t VxKeyFrame::set_index(int32_t value) {
  storeIndex(value);
  if (auto layer = _parent.lock()) {
    // Keeps this key frame alive between remove and add, when the list no longer refers to it.
    Ref self(this);
    layer->remove(rt::Value(self));
    layer->add(self);
  }
  return index;
}

// In a layer of two spans, 0-4 and 5-9, a duration of 8 for the first gives a change of -3, so the
// second moves from 5 to 8 and covers 8-12. The result is the value asked for, before clamping.
int32_t VxKeyFrame::set_duration(int32_t value) {
  const int32_t before = duration;
  storeDuration(value);
  const int32_t change = before - duration;
  if (auto layer = _parent.lock()) {
    // The key frame that covers the frame after the old end moves to start where this one ends.
    if (Ref follower = layer->getAt(index + heldFrame(value))) follower->set_index(follower->index - change);
  }
  return value;
}

rt::Ref<effects::VxColorEffect> VxKeyFrame::set_colorEffect(rt::Value value) {
  // Null stands for the effect None. A ColorEffect value is turned into an effect object; another
  // value has to be such an object already, or colorEffect becomes null.
  if (value.isNull()) value = rt::Value(data::ColorEffect::None());
  if (data::ColorEffect::of(value)) colorEffect = data::AnimationData::parseColorEffect(value);
  else colorEffect = value.as<effects::VxColorEffect>();
  return colorEffect;
}

rt::Ref<prism::FilterList> VxKeyFrame::set_filters(rt::Ref<prism::FilterList> value) {
  _renderDirty = true;
  filters = value;
  return value;
}

void VxKeyFrame::destroy() {
  // The order matters: the label has to go while the layer can still be reached, and _parent has
  // to be cleared before the index changes, or set_index would add this key frame to the layer
  // again. The duration 0 is stored as 1.
  set_name(nullptr);
  _parent = nullptr;
  set_index(0);
  set_duration(0);
  callbacks = nullptr;
  set_colorEffect(rt::Value());
  if (_elements)
    for (const auto& e : *_elements)
      if (e) e->destroy();
}

rt::String VxKeyFrame::toString() const {
  return rt::String("{index: " + std::to_string(index) + ", duration: " + std::to_string(duration) + "}");
}

// The copy has no layer, so its name becomes a label only when a layer adds it. The shared
// elements keep their _parent, and destroying either key frame destroys them for both.
VxKeyFrame::Ref VxKeyFrame::clone() {
  auto copy = rt::make<VxKeyFrame>(index, duration, _elements, rt::Value(colorEffect), name);
  copy->callbacks = callbacks;
  return copy;
}

}  // namespace vxanimate::animate
