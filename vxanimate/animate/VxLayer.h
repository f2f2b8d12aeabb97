#pragma once
// One layer of a symbol's timeline: key frames in order of their start, each covering a
// run of frames, so the layer answers which key frame shows at a frame and which carries a
// label. It keeps the key frame current for the player, its masking role and a name that
// is unique within its timeline.
#include "vexel/VxCamera.h"
#include "vexel/VxObject.h"
#include "vxanimate/animate/VxKeyFrame.h"

namespace vxanimate::animate {

class VxTimeline;

class VxLayer : public vexel::VxObject {
  RT_CLASS(VxLayer, vexel::VxObject, "vxanimate.animate.VxLayer")
 public:
  using Ref = rt::Ref<VxLayer>;
  using KeyFrameList = rt::Array<VxKeyFrame::Ref>;

  rt::Ref<vexel::VxCamera> _filterCamera;
  rt::Ref<vexel::graphics::frames::VxFrame> _filterFrame;
  rt::Ref<vexel::math::VxMatrix> _filterMatrix;
  bool _renderable = true;
  rt::WeakRef<VxTimeline> _parent;  // through set__parent
  rt::String name;
  rt::Ref<rt::StringMap<VxKeyFrame::Ref>> _labels;
  rt::Ref<rt::EnumValue> type;  // a LayerType; through set_type
  rt::Ref<KeyFrameList> _keyframes;
  VxKeyFrame::Ref _currFrame;

  void construct(rt::String name = nullptr, rt::Ref<KeyFrameList> keyframes = nullptr);

  // One entry of a timeline's layer list; null for null.
  static Ref fromJSON(const rt::Value& layer);

  // Inserts the key frame at its index, taking over the frames it starts in (see the
  // source); null for null.
  VxKeyFrame::Ref add(VxKeyFrame::Ref keyFrame);
  // The key frame covering the frame, or the one carrying the label.
  VxKeyFrame::Ref getAt(int32_t frame) const;
  VxKeyFrame::Ref getLabel(const rt::String& label) const;
  // By name: a number is a frame, anything else a label.
  VxKeyFrame::Ref get(rt::Value frameOrLabel);
  // As get, after the clipping bookkeeping when asked.
  VxKeyFrame::Ref _get(rt::Value frameOrLabel, bool clipping = true);
  // Makes the key frame covering the frame current; a short walk from the current one.
  void _setCurFrame(int32_t frame);
  int32_t get_length() const;
  // A key frame (taken out as it is) or a frame index (the key frame there shortened by
  // one frame, or taken out when it has only one).
  VxKeyFrame::Ref remove(rt::Value keyFrameOrIndex);
  void rename(rt::String name = "");
  rt::Ref<VxTimeline> set__parent(rt::Ref<VxTimeline> value);
  rt::Ref<rt::EnumValue> set_type(rt::Ref<rt::EnumValue> value);
  void hide() { set_visible(false); }
  void show() { set_visible(true); }
  // A layer keeps everything it holds; its timeline's owner lets go of it.
  void destroy() override {}

 private:
  int32_t positionOf(const VxKeyFrame::Ref& keyFrame) const;
  // What add does once it knows the key frame covering the new one's start and its place.
  VxKeyFrame::Ref place(VxKeyFrame::Ref keyFrame, const VxKeyFrame::Ref& covering, int32_t position);
  // add for a layer being read, whose key frames are all new objects: endBeforeLast, the
  // latest end among all key frames but the last, tells when the last covers the start.
  void addRead(VxKeyFrame::Ref keyFrame, int32_t& endBeforeLast);
  void clippingBookkeeping(bool renderable);
  int32_t _currPos = -1;  // where _currFrame was last seen in the list
};

}  // namespace vxanimate::animate
