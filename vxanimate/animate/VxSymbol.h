#pragma once
// One named symbol of an atlas animation: its timeline, its playhead and length, and the
// frame-label services built on the labelled key frames of its layers (find, list in frame
// order, attach callbacks, fire them when the playhead reaches a label), with element
// lookups at a frame. A symbol without a timeline answers as an empty one.
#include "platform/prism/DisplayObject.h"
#include "vxanimate/animate/VxTimeline.h"

namespace vxanimate::animate {

class VxSymbol : public rt::Object {
  RT_CLASS(VxSymbol, rt::Object, "vxanimate.animate.VxSymbol")
 public:
  using Ref = rt::Ref<VxSymbol>;
  using KeyFrameList = rt::Array<VxKeyFrame::Ref>;

  rt::Ref<rt::ObjectMap<rt::Value>> filterPool;
  rt::Ref<prism::Sprite> _sprite;
  bool _checking = false;
  int32_t activeCount = 0;
  rt::Ref<rt::DynArray> _sprites;
  VxTimeline::Ref timeline;
  rt::String name;
  rt::Ref<rt::StringMap<rt::Value>> labels;
  rt::Value onCallback;  // a function of no arguments, or null
  int32_t _curFrame = 0;
  double _tick = 0;

  void construct(rt::String name, VxTimeline::Ref timeline);

  void update(double elapsed) {}
  // Fires the labels that start at the frame (the playhead when null), then onCallback.
  void fireCallbacks(rt::Value frame = {});
  bool addCallbackTo(rt::String label, rt::Value callback, rt::Value layer = {});
  // The identifier is a position in the label's callback list or the callback itself.
  rt::Value getCallbackFrom(rt::String label, rt::Value callback, rt::Value layer = {});
  bool removeCallbackFrom(rt::String label, rt::Value callback, rt::Value layer = {});
  bool removeAllCallbacksFrom(rt::String label, rt::Value layer = {});
  // A missing label is reported.
  VxKeyFrame::Ref getFrameLabel(rt::String label, rt::Value layer = {});
  rt::Ref<KeyFrameList> getFrameLabels(rt::Value layer = {});
  rt::Ref<rt::Array<rt::String>> getFrameLabelNames(rt::Value layer = {});
  VxKeyFrame::Ref getNextToFrameLabel(rt::String label, rt::Value layer = 0);
  // Elements at the frame (the playhead when null), counted over the layers in order.
  VxElement::Ref getElement(int32_t position, rt::Value frame = {});
  int32_t getElementIndex(VxElement::Ref element, rt::Value frame = {});
  VxElement::Ref getElementByName(rt::String name, rt::Value frame = {}, rt::Value layer = {});
  // Puts the replacement in the replaced element's place in the key frame that holds it.
  void swapElements(VxElement::Ref oldElement, VxElement::Ref newElement, rt::Value frame = {});
  void hideLayer(rt::String layer);
  void showLayer(rt::String layer);

  int32_t get_curFrame() const { return _curFrame; }
  int32_t set_curFrame(int32_t value) { return _curFrame = value; }
  int32_t get_length() const { return timeline ? timeline->get_totalFrames() : 0; }
  rt::Ref<rt::Array<rt::String>> get_layers() const;

 private:
  int32_t frameOr(const rt::Value& frame) const { return frame.isNull() ? _curFrame : frame.toInt(); }
  // The layers an operation searches: the one named or placed (none when it finds none),
  // or all of them.
  std::vector<VxLayer::Ref> layersFor(const rt::Value& layer) const;
  // The key frames shown at the frame, layer by layer, skipping layers without one.
  std::vector<VxKeyFrame::Ref> keyFramesAt(int32_t frame) const;
  rt::Value resolveCallback(const VxKeyFrame::Ref& key, const rt::Value& identifier) const;
};

}  // namespace vxanimate::animate
