/*
 * Keeps the key frames of one layer in a list, finds the one for a frame or label, and fits new
 * ones in. Both add and addRead look for the key frame that covers the new start and leave the
 * change to place, which replaces that key frame or makes it end where the new one begins.
 * _setCurFrame remembers the key frame found last and its position, so that playback need not
 * search from the start. For a masked layer, clippingBookkeeping switches the drawing of the mask
 * layer just before it in the timeline.
 */
#include "vxanimate/animate/VxLayer.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "vxanimate/animate/VxTimeline.h"
#include "vxanimate/data/AnimationViews.h"

namespace vxanimate::animate {

using data::LayerType;

RT_REGISTER(VxLayer)
void VxLayer::bind(rt::ClassBuilder<VxLayer>& c) {
  using L = VxLayer;
  c.field("_filterCamera", &L::_filterCamera);
  c.field("_filterFrame", &L::_filterFrame);
  c.field("_filterMatrix", &L::_filterMatrix);
  c.field("_renderable", &L::_renderable);
  c.field("_parent", &L::_parent).property(nullptr, &L::set__parent).plainWriteUsesSetter();
  c.field("name", &L::name);
  c.field("_labels", &L::_labels);
  c.field("type", &L::type).property(nullptr, &L::set_type).plainWriteUsesSetter();
  c.field("_keyframes", &L::_keyframes);
  c.readOnly("length", &L::get_length);
  c.field("_currFrame", &L::_currFrame);
  c.method("add", &L::add, {"keyFrame"});
  c.method("get", &L::get, {"frame"});
  c.method("_get", &L::_get, {"frame", {"clipping", true}});
  c.method("_setCurFrame", &L::_setCurFrame, {"frame"});
  c.method("get_length", &L::get_length);
  c.method("remove", &L::remove, {"keyFrame"});
  c.method("rename", &L::rename, {{"name", ""}});
  c.method("set__parent", &L::set__parent, {"value"});
  c.method("set_type", &L::set_type, {"value"});
  c.method("hide", &L::hide);
  c.method("show", &L::show);
  c.method("destroy", &L::destroy);
  c.staticMethod("fromJSON", &L::fromJSON, {"layer"});
  c.constructor<rt::String, rt::Ref<KeyFrameList>>({{"name", rt::Value()}, {"keyframes", rt::Value()}});
}

void VxLayer::construct(rt::String name_, rt::Ref<KeyFrameList> keyframes) {
  _renderable = true;
  VxObject::construct();
  name = std::move(name_);
  set_type(LayerType::Normal());
  // A given list is used as it is: its key frames get no _parent here, and their names are not
  // entered as labels.
  _keyframes = keyframes ? keyframes : rt::make<KeyFrameList>();
  set_visible(true);
  _labels = rt::make<rt::StringMap<VxKeyFrame::Ref>>();
  _filterMatrix = rt::make<vexel::math::VxMatrix>();
}

VxLayer::Ref VxLayer::fromJSON(const rt::Value& json) {
  using data::Layers;
  if (json.isNull()) return nullptr;
  auto layer = rt::make<VxLayer>(Layers::get_LN(json));
  // Presence decides, whatever the value: a layer type makes a mask layer.
  auto present = [&](const auto& keys) {
    return rt::Reflect::hasField(json, keys[0]) || rt::Reflect::hasField(json, keys[1]);
  };
  if (present(Layers::keys_LT)) layer->set_type(LayerType::Clipper());
  else if (present(Layers::keys_Clpb)) layer->set_type(LayerType::Clipped(Layers::get_Clpb(json)));
  if (auto frames = Layers::get_FR(json)) {
    layer->_keyframes->mutableItems().reserve(static_cast<size_t>(frames->length()) + 1);  // a placeholder may lead
    // The greatest end among the key frames before the last one; the smallest integer while there
    // are none.
    int32_t endBeforeLast = std::numeric_limits<int32_t>::min();
    data::view::forEach(*frames, [&](const rt::Value& frame) {
      if (auto key = VxKeyFrame::fromJSON(frame)) layer->addRead(std::move(key), endBeforeLast);
    });
  }
  return layer;
}

// Does what add does but skips its two searches when the covering key frame must be the last one,
// which keeps reading a long layer in order from taking quadratic time. For spans 0-4 and then a
// key frame at 5, the start is clamped to 4; no earlier span ends after 4, so the last one is
// split directly.
void VxLayer::addRead(VxKeyFrame::Ref key, int32_t& endBeforeLast) {
  const auto& list = _keyframes->items();
  size_t n = list.size();
  if (n > 0) {
    const VxKeyFrame::Ref& last = list.back();
    int32_t length = last->end();
    // No earlier key frame reaches past the start, so the last one is the one add finds.
    if (length >= 1 && endBeforeLast <= std::clamp(key->index, 0, length - 1)) {
      // A copy, because last refers into the list, and place inserts into that list while still
      // using the key frame.
      VxKeyFrame::Ref covering = last;
      place(std::move(key), covering, static_cast<int32_t>(n - 1));
      // Unless the new key frame took the last one's place, that one is now before the last.
      if (list.size() > n) endBeforeLast = std::max(endBeforeLast, list[n - 1]->end());
      return;
    }
  }
  add(std::move(key));
  // After a general add any span may have changed, so the greatest end is worked out afresh.
  endBeforeLast = std::numeric_limits<int32_t>::min();
  for (size_t i = 0; i + 1 < list.size(); ++i) endBeforeLast = std::max(endBeforeLast, list[i]->end());
}

int32_t VxLayer::get_length() const {
  int32_t n = _keyframes->length();
  if (n == 0) return 0;
  const VxKeyFrame::Ref& last = (*_keyframes)[static_cast<size_t>(n - 1)];
  return last->index + last->duration;
}

// Only ends are compared: the first key frame that ends after the frame is the answer. With spans
// 0-4 and 5-9, frame 5 gives the second, 10 gives null, and a negative frame gives the first.
VxKeyFrame::Ref VxLayer::getAt(int32_t frame) const {
  if (frame > get_length()) return nullptr;
  for (const auto& k : *_keyframes)
    if (k->index + k->duration > frame) return k;
  return nullptr;
}

VxKeyFrame::Ref VxLayer::getLabel(const rt::String& label) const { return _labels->get(label); }

VxKeyFrame::Ref VxLayer::get(rt::Value frameOrLabel) { return _get(std::move(frameOrLabel), false); }

VxKeyFrame::Ref VxLayer::_get(rt::Value frameOrLabel, bool clipping) {
  // Asking with clipping on also stops the mask layer before this one from being drawn as a layer
  // of its own; get leaves it alone.
  if (clipping) clippingBookkeeping(false);
  if (frameOrLabel.isNumber()) return getAt(frameOrLabel.toInt());
  return getLabel(rt::Convert<rt::String>::from(frameOrLabel));
}

void VxLayer::clippingBookkeeping(bool renderable) {
  // Does something only for a Clipped layer that is in a timeline and comes right after a Clipper
  // layer.
  if (!type || type->constructorName() != "Clipped") return;
  auto timeline = _parent.lock();
  if (!timeline) return;
  int32_t at = timeline->_layers->indexOf(Ref(this));
  if (at <= 0) return;
  const Ref& before = (*timeline->_layers)[static_cast<size_t>(at - 1)];
  if (before->type && before->type->constructorName() == "Clipper") before->_renderable = renderable;
}

int32_t VxLayer::positionOf(const VxKeyFrame::Ref& keyFrame) const {
  // The remembered position is only a hint, since the list may have changed, so it is checked
  // before use. The search behind it gives -1 for a key frame that has left the list.
  if (_currPos >= 0 && _currPos < _keyframes->length() && (*_keyframes)[static_cast<size_t>(_currPos)] == keyFrame)
    return _currPos;
  return _keyframes->indexOf(keyFrame);
}

void VxLayer::_setCurFrame(int32_t frame) {
  int32_t length = get_length();
  if (length == 0 || frame > length) {
    _currFrame = nullptr;
    return;
  }
  if (_currFrame && _currFrame->covers(frame)) return;
  int32_t at = _currFrame ? positionOf(_currFrame) : -1;
  if (at < 0) {
    // Nothing cached, or the current key frame has left the list: search from the start.
    _currFrame = nullptr;
    for (int32_t i = 0, n = _keyframes->length(); i < n; ++i)
      if ((*_keyframes)[static_cast<size_t>(i)]->end() > frame) {
        _currFrame = (*_keyframes)[static_cast<size_t>(i)];
        _currPos = i;
        break;
      }
    return;
  }
  // Searching from the remembered position makes the usual step to the same or next key frame
  // short. Going forward it looks for the first end after the frame, going back for the nearest
  // start at or before it: from frame 7 in spans 0-4 and 5-9, frame 2 passes start 5 and stops at
  // 0.
  const auto& list = _keyframes->items();
  int32_t n = static_cast<int32_t>(list.size());
  VxKeyFrame::Ref found;
  if (frame >= _currFrame->end()) {
    for (int32_t i = at; i < n; ++i)
      if (list[static_cast<size_t>(i)]->end() > frame) {
        found = list[static_cast<size_t>(i)];
        _currPos = i;
        break;
      }
  } else {
    for (int32_t i = at; i >= 0; --i)
      if (list[static_cast<size_t>(i)]->index <= frame) {
        found = list[static_cast<size_t>(i)];
        _currPos = i;
        break;
      }
  }
  // Null when nothing was found, as for a frame equal to the length, which lies just after the
  // last span.
  _currFrame = found;
}

VxKeyFrame::Ref VxLayer::add(VxKeyFrame::Ref key) {
  if (!key) return nullptr;
  if (_keyframes->empty() && key->index == 0) {
    // It would replace the one-frame placeholder below, keeping its own span: the same
    // layout without making and destroying the placeholder.
    if (!key->name.isNull()) _labels->set(key->name, key);
    key->storeDuration(key->duration);
    _keyframes->push(key);
    key->_parent = rt::WeakRef<VxLayer>(this);
    return key;
  }
  if (_keyframes->empty()) {
    // A blank frame at 0 gives a later first key frame something to follow. A key frame at 4
    // lasting 3 stretches the blank one to 0-3 and covers 4-6 itself.
    auto first = rt::make<VxKeyFrame>(0, 1);
    _keyframes->push(first);
    return place(std::move(key), first, 0);
  }
  // Clamping makes a start beyond the end find the last key frame, which place then stretches up
  // to the new one.
  VxKeyFrame::Ref at = getAt(std::clamp(key->index, 0, get_length() - 1));
  return place(std::move(key), at, _keyframes->indexOf(at));
}

VxKeyFrame::Ref VxLayer::place(VxKeyFrame::Ref key, const VxKeyFrame::Ref& at, int32_t pos) {
  int32_t i = key->index;
  if (!key->name.isNull()) _labels->set(key->name, key);
  // Durations are stored without re-placing neighbours: the layer makes its own moves here,
  // and the key frames after the one it splits keep their starts.
  if (i == at->index) {
    // The new key frame takes the old one's place and adds the durations less the one frame they
    // share: lasting 1 and replacing a span of 5, it lasts 1 + 5 - 1 = 5.
    key->storeDuration(key->duration + at->duration - 1);
    _keyframes->insert(pos, key);
    _keyframes->remove(at);
    vexel::util::VxDestroyUtil::discard(at);
  } else {
    int32_t oldDuration = at->duration;
    int32_t gap = std::abs(i - at->index);
    bool inside = i > at->index && i < at->index + oldDuration;
    bool followed = pos + 1 < _keyframes->length();
    // The covering key frame now ends where the new one starts, whether that shortens or stretches
    // it.
    at->storeDuration(gap);
    // Between other key frames the new one gets exactly the rest of the split span, whatever its
    // own duration: a start of 4 in 0-9 gives 0-3 and 4-9. After the last key frame its own
    // duration counts too: lasting 1 there, it gets 1 + (10 - 4 - 1) = 6 frames.
    if (inside && followed) key->storeDuration(at->index + oldDuration - i);
    else key->storeDuration(key->duration + std::max(oldDuration - gap - 1, 0));
    _keyframes->insert(pos + 1, key);
  }
  key->_parent = rt::WeakRef<VxLayer>(this);
  return key;
}

VxKeyFrame::Ref VxLayer::remove(rt::Value keyFrameOrIndex) {
  if (auto key = keyFrameOrIndex.as<VxKeyFrame>()) {
    // Given the key frame itself, the others keep their starts; set_index relies on that when it
    // takes a key frame out to add it elsewhere.
    return _keyframes->remove(key) ? key : nullptr;
  }
  if (!keyFrameOrIndex.isNumber()) return nullptr;
  int32_t frame = keyFrameOrIndex.toInt();
  if (frame >= get_length()) return nullptr;
  VxKeyFrame::Ref key = getAt(frame);
  if (!key) return nullptr;
  if (key->duration < 2) {
    _keyframes->remove(key);
  } else {
    // Every later key frame moves back one frame, so the layer stays without gaps.
    key->storeDuration(key->duration - 1);
    // With spans 0-4 and 5-9, removing frame 2 leaves 0-3 and 4-8.
    for (int32_t i = _keyframes->indexOf(key) + 1; i < _keyframes->length(); ++i) {
      const auto& later = (*_keyframes)[static_cast<size_t>(i)];
      later->storeIndex(later->index - 1);
    }
  }
  return key;
}

void VxLayer::rename(rt::String requested) {
  rt::String wanted = requested.isNull() ? rt::String("") : requested;
  auto timeline = _parent.lock();
  if (wanted.empty()) {
    if (name.isNull() || name.empty()) {
      wanted = "Layer " + rt::String(std::to_string(timeline ? timeline->get_length() : 1));
    } else if (timeline && !timeline->_layers->contains(Ref(this))) {
      // A named layer joining a timeline (its parent set before it is in the list) asks
      // for its own name, so that a name another layer has gets " copy". Once in the list
      // it would find itself: there, no name asked for leaves its name as it is.
      wanted = name;
    }
  }
  if (timeline && timeline->getNamed(wanted)) wanted = wanted + " copy";
  // With no name asked for and none to make up, the present name stays.
  if (!wanted.empty()) name = wanted;
}

rt::Ref<VxTimeline> VxLayer::set__parent(rt::Ref<VxTimeline> value) {
  // Stored before rename runs, because rename reads the timeline from _parent to look for a layer
  // with the same name.
  _parent = rt::WeakRef<VxTimeline>(value);
  rename();
  return value;
}

rt::Ref<rt::EnumValue> VxLayer::set_type(rt::Ref<rt::EnumValue> value) {
  // Runs before the assignment because it tests the old type: a layer that stops being Clipped has
  // to give its mask layer back to normal drawing first. If it stays Clipped, the next _get with
  // clipping turns the mask's drawing off again.
  clippingBookkeeping(true);
  type = value;
  return value;
}

}  // namespace vxanimate::animate
