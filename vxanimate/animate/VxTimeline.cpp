/*
 * Keeps an ordered list of layers and edits it by position, name or layer object. Lookups by a
 * loose value go through get, which sends whole numbers to the list and everything else to
 * getNamed. Adding and removing also keep the layer's parent reference in step with the list, so
 * code that edits _layers directly has to do that itself. Failed removals and visibility changes
 * are reported and change nothing.
 */
#include "vxanimate/animate/VxTimeline.h"

#include <algorithm>
#include <cmath>

#include "vxanimate/animate/VxSymbol.h"
#include "vxanimate/data/AnimationViews.h"
#include "vxanimate/data/AtlasLog.h"

namespace vxanimate::animate {

using data::quoted;
using data::reportError;

RT_REGISTER(VxTimeline)
void VxTimeline::bind(rt::ClassBuilder<VxTimeline>& c) {
  using T = VxTimeline;
  c.field("_parent", &T::_parent);
  c.field("_layers", &T::_layers);
  c.readOnly("length", &T::get_length);
  c.readOnly("totalFrames", &T::get_totalFrames);
  // add is overloaded, so the cast is needed to pick the form that takes a position.
  c.method("add", static_cast<VxLayer::Ref (T::*)(int32_t, rt::Value)>(&T::add), {{"position", 0}, "layer"});
  c.method("get", &T::get, {"layer"});
  c.method("getList", &T::getList);
  c.method("getListNames", &T::getListNames);
  c.method("get_length", &T::get_length);
  c.method("get_totalFrames", &T::get_totalFrames);
  c.method("remove", &T::remove, {"layer"});
  c.method("hide", &T::hide, {"layer"});
  c.method("show", &T::show, {"layer"});
  c.staticMethod("fromJSON", &T::fromJSON, {"timeline"});
  c.constructor<rt::Ref<LayerList>>({{"layers", rt::Value()}});
}

// A given list is shared, not copied: later changes to it by its owner show up in this timeline.
void VxTimeline::construct(rt::Ref<LayerList> layers) { _layers = layers ? layers : rt::make<LayerList>(); }

// An empty layer list still gives a timeline, one with no layers and a total of 0 frames.
VxTimeline::Ref VxTimeline::fromJSON(const rt::Value& json) {
  if (json.isNull()) return nullptr;
  auto list = data::Timeline::get_L(json);
  if (!list) return nullptr;
  auto layers = rt::make<LayerList>();
  layers->mutableItems().reserve(static_cast<size_t>(list->length()));
  data::view::forEach(*list, [&](const rt::Value& entry) {
    // A null entry reads as no layer; kept in the list, it would be a layer every walk of
    // the list (drawing, lookups by name) trips over.
    if (auto layer = VxLayer::fromJSON(entry)) layers->push(layer);
  });
  return rt::make<VxTimeline>(layers);
}

VxLayer::Ref VxTimeline::add(int32_t position, rt::Value layerOrName) {
  VxLayer::Ref layer;
  if (layerOrName.isNull() || layerOrName.isString()) layer = rt::make<VxLayer>(rt::Convert<rt::String>::from(layerOrName));
  else layer = layerOrName.as<VxLayer>();
  // A value that is neither null, a string nor a layer ends here, before the list is touched.
  if (!layer) return nullptr;
  // Named while not yet in the list: an unnamed layer takes the number of layers before it.
  layer->set__parent(Ref(this));
  _layers->insert(position, layer);
  return layer;
}

VxLayer::Ref VxTimeline::get(rt::Value a) const {
  if (a.isNumber()) {
    double d = a.toFloat();
    // A whole number out of range gives null and is not tried as a name. A fraction such as 1.5
    // falls through and is looked up by its text.
    if (d == std::floor(d)) {
      if (d < 0 || d >= get_length()) return nullptr;
      return (*_layers)[static_cast<size_t>(d)];
    }
  }
  return getNamed(a.isNull() ? rt::String() : a.toText());
}

// With equal names the first layer in the list wins.
VxLayer::Ref VxTimeline::getNamed(const rt::String& name) const {
  for (const auto& layer : *_layers)
    if (layer->name == name) return layer;
  return nullptr;
}

rt::Ref<rt::Array<rt::String>> VxTimeline::getListNames() const {
  auto names = rt::make<rt::Array<rt::String>>();
  for (const auto& layer : *_layers) names->push(layer->name);
  return names;
}

// The longest layer sets the total: lengths 30, 45 and 12 give 45.
int32_t VxTimeline::get_totalFrames() const {
  int32_t total = 0;
  for (const auto& layer : *_layers) total = std::max(total, layer->get_length());
  return total;
}

VxLayer::Ref VxTimeline::remove(rt::Value a) {
  VxLayer::Ref layer;
  if (a.isNull() || a.isString()) layer = get(a);
  else if (auto given = a.as<VxLayer>(); given && _layers->contains(given)) layer = given;
  if (!layer) {
    reportError("There's no layer called " + quoted(a.toText()) + "!");
    return nullptr;
  }
  layer->set__parent(nullptr);
  // The local reference still holds the layer after the list drops it, so it can be returned.
  _layers->remove(layer);
  return layer;
}

void VxTimeline::setVisibility(const rt::Value& a, bool visible) {
  VxLayer::Ref layer = get(a);
  // A layer found by position is reported by its name; when nothing was found, the text of the
  // argument has to do.
  rt::String reported = a.isString() || !layer ? a.toText() : layer->name;
  if (!layer) {
    reportError("There's no layer called " + quoted(reported) + "!");
    return;
  }
  // Visibility is set only when it changes; asking for the present state is reported instead.
  if (layer->visible != visible) {
    layer->set_visible(visible);
    return;
  }
  reportError("The layer called " + quoted(reported) + (visible ? " is not hidden!" : " is already hidden!"));
}

void VxTimeline::hide(rt::Value layer) { setVisibility(layer, false); }
void VxTimeline::show(rt::Value layer) { setVisibility(layer, true); }

}  // namespace vxanimate::animate
