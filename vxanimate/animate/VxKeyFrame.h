#pragma once
// One key frame of a layer: frames index to index + duration - 1 that show the same
// elements with one colour effect and filter list, optionally named (a frame label) with
// callbacks fired when the playhead reaches the label.
#include <algorithm>

#include "vxanimate/animate/VxElement.h"

namespace vxanimate::animate {

class VxLayer;

class VxKeyFrame : public rt::Object {
  RT_CLASS(VxKeyFrame, rt::Object, "vxanimate.animate.VxKeyFrame")
 public:
  using Ref = rt::Ref<VxKeyFrame>;
  using ElementList = rt::Array<VxElement::Ref>;

  rt::String name;  // through set_name
  rt::Ref<vexel::graphics::frames::VxFrame> _filterFrame;
  // Made on first use: most key frames have no callbacks and no filters to place.
  rt::LazyRef<vexel::math::VxMatrix> _bitmapMatrix;
  rt::LazyRef<rt::DynArray> callbacks;  // functions without arguments
  rt::WeakRef<VxLayer> _parent;
  // Frame numbers a document or a script gives are held within this many frames either
  // way (months of animation): sums the layer and the player make of a few stay in 32 bits.
  static constexpr int32_t MOST_FRAMES = 1 << 28;
  static int32_t heldFrame(int32_t frame) { return std::clamp(frame, -MOST_FRAMES, MOST_FRAMES); }

  int32_t index = 0;                            // through set_index; held by heldFrame
  int32_t duration = 1;                         // through set_duration; 1 to MOST_FRAMES
  rt::Ref<effects::VxColorEffect> colorEffect;  // through set_colorEffect
  rt::Ref<ElementList> _elements;
  bool _renderDirty = false;
  int32_t _ff = -1;
  rt::Ref<prism::FilterList> filters;  // through set_filters

  // colorEffect: a ColorEffect value, a colour-effect object or null.
  void construct(int32_t index, int32_t duration = 1, rt::Ref<ElementList> elements = nullptr,
                 rt::Value colorEffect = {}, rt::String name = nullptr);

  // A frame object of the document; null for null. The key frame has no layer yet.
  static Ref fromJSON(const rt::Value& frame);

  // An element is appended to the elements, a function to the callbacks; null is reported.
  rt::Value add(rt::Value item);
  rt::Value remove(rt::Value item);
  VxElement::Ref get(int32_t position) const;
  rt::Ref<ElementList> getList() const { return _elements; }
  void fireCallbacks();
  void removeCallbacks();
  // Marks the filter cache for redraw when a filter or an element's instance changed.
  void update(int32_t frame = 0);

  rt::String set_name(rt::String value);
  int32_t set_index(int32_t value);
  int32_t set_duration(int32_t value);
  rt::Ref<effects::VxColorEffect> set_colorEffect(rt::Value value);
  rt::Ref<prism::FilterList> set_filters(rt::Ref<prism::FilterList> value);

  void destroy();
  rt::String toString() const override;
  // A key frame at this one's index and of its duration, sharing its elements, colour
  // effect, name and callback list.
  Ref clone();

  int32_t end() const { return index + duration; }
  bool covers(int32_t frame) const { return index <= frame && frame < index + duration; }

 private:
  friend class VxLayer;
  // The layer's own moves: store without re-placing the key frames around this one.
  void storeIndex(int32_t value) { index = heldFrame(value); }
  void storeDuration(int32_t value) { duration = std::clamp(value, 1, MOST_FRAMES); }
  // An element (never null) joins the list as this key frame's own; what add does with one.
  void adopt(VxElement::Ref element);
};

}  // namespace vxanimate::animate
