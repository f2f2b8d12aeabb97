#pragma once
// The timeline of one symbol: its layers in order, found by position or name, its total
// frame count, and the editing operations on layers by name.
#include "vxanimate/animate/VxLayer.h"

namespace vxanimate::animate {

class VxSymbol;

class VxTimeline : public rt::Object {
  RT_CLASS(VxTimeline, rt::Object, "vxanimate.animate.VxTimeline")
 public:
  using Ref = rt::Ref<VxTimeline>;
  using LayerList = rt::Array<VxLayer::Ref>;

  rt::WeakRef<VxSymbol> _parent;
  rt::Ref<LayerList> _layers;

  void construct(rt::Ref<LayerList> layers = nullptr);

  // A timeline entry of the document; null when it is null or has no layer list.
  static Ref fromJSON(const rt::Value& timeline);

  // A layer, or a new one of the given name (null: unnamed), made a layer of this
  // timeline at the position (negative counts from the end, past the end appends).
  // Anything else adds nothing and gives null.
  VxLayer::Ref add(int32_t position, rt::Value layerOrName);
  VxLayer::Ref add(rt::Value layerOrName) { return add(0, std::move(layerOrName)); }
  // A whole number is a position, anything else a name.
  VxLayer::Ref get(rt::Value positionOrName) const;
  VxLayer::Ref getNamed(const rt::String& name) const;
  rt::Ref<LayerList> getList() const { return _layers; }
  rt::Ref<rt::Array<rt::String>> getListNames() const;
  int32_t get_length() const { return _layers->length(); }
  int32_t get_totalFrames() const;
  VxLayer::Ref remove(rt::Value layerOrName);
  void hide(rt::Value layer);
  void show(rt::Value layer);

 private:
  void setVisibility(const rt::Value& layer, bool visible);
};

}  // namespace vxanimate::animate
