#pragma once
// A collection of exactly one frame of a graphic: the whole image, one region of it, or
// an empty frame of a size. Every factory first looks among the graphic's single-image
// collections for one of the same region and border, so repeated requests share it.
#include "vexel/graphics/frames/VxFramesCollection.h"

namespace vexel::graphics::frames {

class VxImageFrame : public VxFramesCollection {
  RT_CLASS(VxImageFrame, VxFramesCollection, "vexel.graphics.frames.VxImageFrame")
 public:
  using Ref = rt::Ref<VxImageFrame>;

  void construct(rt::Ref<VxGraphic> parent, math::VxPoint border = nullptr);

  static Ref fromImage(rt::Value source);
  static Ref fromRectangle(rt::Value source, VxFrame::RectRef region = nullptr);
  static Ref fromGraphic(rt::Ref<VxGraphic> graphic, VxFrame::RectRef region = nullptr);
  static Ref fromFrame(VxFrame::Ref source);
  static Ref fromEmptyFrame(rt::Ref<VxGraphic> graphic, VxFrame::RectRef frameRect);
  static Ref fromBitmapAddSpacesAndBorders(rt::Value source, math::VxPoint border, VxFrame::RectRef region = nullptr);
  static Ref fromFrameAddSpacesAndBorders(VxFrame::Ref source, math::VxPoint border);
  static Ref findFrame(rt::Ref<VxGraphic> graphic, VxFrame::RectRef region, math::VxPoint border = nullptr);
  static Ref findEmptyFrame(rt::Ref<VxGraphic> graphic, VxFrame::RectRef frameRect);

  bool equals(VxFrame::RectRef rect, math::VxPoint border);
  VxFramesCollection::Ref addBorder(math::VxPoint border) override;
  VxFrame::Ref get_frame() const { return frames && frames->length() > 0 ? (*frames)[0] : nullptr; }
};

}  // namespace vexel::graphics::frames
