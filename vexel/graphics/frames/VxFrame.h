#pragma once
// One sub-image of a cached graphic: a rectangle of its bitmap with what it takes to
// show it as the image it was cut from (untrimmed source size, offset of the stored
// pixels, a quarter turn in storage, flips, a display duration, empty or not), its two
// cached draw matrices, pixel painting, clipping, sub-frames and name sorting.
//
// Spaces: graphic space (the parent bitmap's pixels), frame-rectangle space (origin at
// the rectangle's corner, axes as stored) and source space (the untrimmed, upright image).
//
// Copies and clips.
//
// - A frame copied or clipped onto a target that already holds every value the copy or clip
//   would write is left as it is (`VxFrame::copyTo`, `clipTo` compare first): an animation
//   showing its one frame again, or a trail piece clipped to nothing, costs a comparison.
#include <cstdint>

#include "platform/prism/BitmapData.h"
#include "platform/prism/geom/Point.h"
#include "platform/prism/geom/Rectangle.h"
#include "runtime/Array.h"
#include "vexel/math/VxMatrix.h"
#include "vexel/math/VxPoint.h"
#include "vexel/math/VxRect.h"
#include "vexel/util/IVxDestroyable.h"

namespace vexel::graphics {
class VxGraphic;
}

namespace vexel::graphics::frames {

// Values of a frame's `type`.
struct VxFrameKind {
  static constexpr int32_t REGULAR = 0;
  static constexpr int32_t EMPTY = 2;
};

class VxFrame : public rt::Object, public util::IVxDestroyable {
  RT_CLASS(VxFrame, rt::Object, "vexel.graphics.frames.VxFrame")
 public:
  using Ref = rt::Ref<VxFrame>;
  using RectRef = rt::Ref<math::VxRect>;
  using BitmapRef = rt::Ref<prism::BitmapData>;
  using Matrix6 = rt::Array<double>;

  rt::String name;
  RectRef frame;  // written through set_frame
  RectRef uv;     // left, top, right, bottom as fractions of the parent's size
  // A back-link: the graphic owns its frames through their collections.
  rt::WeakRef<VxGraphic> parent;
  int32_t angle = 0;  // storage turn: 0, 90 or -90
  bool flipX = false;
  bool flipY = false;
  math::VxPoint sourceSize;
  math::VxPoint offset;
  double duration = 0;
  int32_t type = VxFrameKind::REGULAR;
  rt::Ref<Matrix6> tileMatrix;  // frame-rectangle space to source space (tile rendering only)
  rt::Ref<Matrix6> blitMatrix;  // graphic space to source space
  // How many collections hold this frame; the last one to let go destroys it.
  int32_t _holders = 0;

  // Scratch values shared by every frame's painting and clipping.
  static rt::Ref<prism::Point> _point;
  static rt::Ref<prism::Rectangle> _rect;
  static rt::Ref<math::VxMatrix> _matrix;
  // Saving (the benchmarks switch it): copyTo and clipTo ask for the parts their
  // unchanged-copy check reads all at once.
  static bool prefetchesHeldParts;

  VxFrame();
  ~VxFrame() override;
  void construct(rt::Ref<VxGraphic> parent, int32_t angle = 0, bool flipX = false, bool flipY = false,
                 double duration = 0);

  RectRef set_frame(RectRef value);
  void cacheFrameMatrix();
  rt::Ref<math::VxMatrix> prepareBlitMatrix(rt::Ref<math::VxMatrix> matrix, bool blit = true);
  rt::Ref<math::VxMatrix> fillBlitMatrix(rt::Ref<math::VxMatrix> matrix);
  // Returns matrix, filled.
  const rt::Ref<math::VxMatrix>& prepareMatrix(const rt::Ref<math::VxMatrix>& matrix, int32_t rotation = 0,
                                               bool flipX = false, bool flipY = false);
  rt::Ref<math::VxMatrix> rotateAndFlip(rt::Ref<math::VxMatrix> matrix, int32_t rotation = 0, bool flipX = false,
                                        bool flipY = false);
  rt::Ref<math::VxMatrix> prepareTransformedBlitMatrix(rt::Ref<math::VxMatrix> matrix, int32_t rotation = 0,
                                                       bool flipX = false, bool flipY = false);
  rt::Ref<prism::Rectangle> getDrawFrameRect(rt::Ref<math::VxMatrix> matrix, rt::Ref<prism::Rectangle> rect = nullptr);
  Ref copyTo(Ref target = nullptr);
  // copyTo, telling whether the target held every value already and was left as it was.
  Ref copyTo(Ref target, bool& held);
  // What copyTo takes from a frame, held apart so that the copy can be made later from
  // the frame as it was.
  struct CopySource {
    rt::WeakRef<VxGraphic> parent;
    int32_t angle = 0;
    bool flipX = false;
    bool flipY = false;
    int32_t type = VxFrameKind::REGULAR;
    double offsetX = 0, offsetY = 0;
    double sourceWidth = 0, sourceHeight = 0;
    double x = 0, y = 0, width = 0, height = 0;
    rt::String name;
  };
  CopySource copySource() const;
  // copyTo, from what copySource took.
  static Ref copyFrom(const CopySource& source, Ref target = nullptr);
  void destroy() override;
  rt::String toString() const override;

  // ---- pixels ----
  BitmapRef checkInputBitmap(BitmapRef bitmap = nullptr, rt::Ref<prism::Point> point = nullptr, int32_t rotation = 0,
                             bool mergeAlpha = false, bool disposeIfBigger = false);
  BitmapRef paint(BitmapRef bitmap = nullptr, rt::Ref<prism::Point> point = nullptr, bool mergeAlpha = false,
                  bool disposeIfBigger = false);
  BitmapRef paintRotatedAndFlipped(BitmapRef bitmap = nullptr, rt::Ref<prism::Point> point = nullptr,
                                   int32_t rotation = 0, bool flipX = false, bool flipY = false,
                                   bool mergeAlpha = false, bool disposeIfBigger = false);

  // ---- parts of a frame (rect is in source space and is given back unchanged) ----
  Ref clipTo(RectRef rect, Ref clippedFrame = nullptr);
  // clipTo, telling whether the target held every value already and was left as it was.
  Ref clipTo(RectRef rect, Ref clippedFrame, bool& held);
  Ref subFrameTo(RectRef rect, Ref subFrame = nullptr);
  Ref setBorderTo(math::VxPoint border, Ref bordered = nullptr);

  // ---- sorting by the number in the names ----
  static void sortFrames(rt::Ref<rt::Array<Ref>> frames, rt::String prefix, rt::String postfix = nullptr,
                         bool warn = true);
  static void sort(rt::Ref<rt::Array<Ref>> frames, int32_t prefixLength, int32_t postfixLength, bool warn = true);
  static void sortHelper(rt::Ref<rt::Array<Ref>> frames, int32_t prefixLength, int32_t postfixLength,
                         bool warn = true);
  // Frames named prefix, number, postfix: the postfix is the first frame's name from its
  // first dot after the prefix (none without a dot). Warns about names without a number.
  static void sortByPrefix(rt::Ref<rt::Array<Ref>> frames, const rt::String& prefix);
  static int32_t sortByName(Ref frame1, Ref frame2, int32_t prefixLength, int32_t postfixLength);
  static void checkValidName(rt::String name, int32_t prefixLength, int32_t postfixLength);

 private:
  Ref self() { return Ref(this); }
  // Shared by the copies, clipTo and subFrameTo: the target frame reset for reuse.
  Ref prepareTarget(Ref target) { return prepareTarget(std::move(target), parent, angle); }
  static Ref prepareTarget(Ref target, const rt::WeakRef<VxGraphic>& parent, int32_t angle);
  // The part of rect, moved back by (dx, dy), that the stored pixels cover (source space,
  // relative to the offset); rect itself is given back unchanged.
  using Box = math::VxBox;
  Box storedBox(const RectRef& rect, double dx, double dy) const;
  RectRef storedPart(const RectRef& rect, double dx, double dy) const;
  // The target shows the part: empty when it has no area, else its stored region at the offset.
  void takePart(const Ref& target, const RectRef& part, double offsetX, double offsetY);
  // The visible part (source space, relative to the stored corner) back in graphic space.
  void setStoredRegion(const Ref& target, const RectRef& result);
};

}  // namespace vexel::graphics::frames
