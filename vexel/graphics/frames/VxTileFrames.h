#pragma once
// A graphic, a region of it or one frame cut into a grid of equal tiles (with optional
// gaps and bordered copies), or a row of given frames. A graphic is cut once per set of
// parameters: the factories return the collection made before for the same cut.
#include "vexel/graphics/frames/VxFramesCollection.h"

namespace vexel::graphics::frames {

class VxAtlasFrames;

class VxTileFrames : public VxFramesCollection {
  RT_CLASS(VxTileFrames, VxFramesCollection, "vexel.graphics.frames.VxTileFrames")
 public:
  using Ref = rt::Ref<VxTileFrames>;
  using RectRef = VxFrame::RectRef;

  VxFrame::Ref atlasFrame;
  RectRef region;
  math::VxPoint tileSize;
  math::VxPoint tileSpacing;
  int32_t numRows = 0;
  int32_t numCols = 0;

  void construct(rt::Ref<VxGraphic> parent, math::VxPoint border = nullptr);

  static Ref fromGraphic(rt::Ref<VxGraphic> graphic, math::VxPoint tileSize, RectRef region = nullptr,
                         math::VxPoint tileSpacing = nullptr);
  static Ref fromRectangle(rt::Value source, math::VxPoint tileSize, RectRef region = nullptr,
                           math::VxPoint tileSpacing = nullptr);
  static Ref fromFrame(VxFrame::Ref frame, math::VxPoint tileSize, math::VxPoint tileSpacing = nullptr);
  static Ref fromBitmapAddSpacesAndBorders(rt::Value source, math::VxPoint tileSize, math::VxPoint tileSpacing = nullptr,
                                           math::VxPoint tileBorder = nullptr, RectRef region = nullptr);
  static Ref fromFrameAddSpacesAndBorders(VxFrame::Ref frame, math::VxPoint tileSize,
                                          math::VxPoint tileSpacing = nullptr, math::VxPoint tileBorder = nullptr);
  static Ref fromFrames(rt::Ref<rt::Array<VxFrame::Ref>> frames);
  static Ref fromAtlasByPrefix(rt::Ref<VxAtlasFrames> atlas, rt::String prefix);
  static Ref combineTileSets(rt::Ref<rt::Array<rt::Ref<prism::BitmapData>>> bitmaps, math::VxPoint tileSize,
                             math::VxPoint spacing = nullptr, math::VxPoint border = nullptr);
  static Ref combineTileFrames(rt::Ref<rt::Array<Ref>> tileSets, math::VxPoint spacing = nullptr,
                               math::VxPoint border = nullptr);
  static Ref findFrame(rt::Ref<VxGraphic> graphic, math::VxPoint tileSize, RectRef region = nullptr,
                       VxFrame::Ref atlasFrame = nullptr, math::VxPoint tileSpacing = nullptr,
                       math::VxPoint border = nullptr);

  VxFrame::Ref getByTilePosition(int32_t column, int32_t row) const;
  bool equals(math::VxPoint tileSize, RectRef region = nullptr, VxFrame::Ref atlasFrame = nullptr,
              math::VxPoint tileSpacing = nullptr, math::VxPoint border = nullptr);
  VxFramesCollection::Ref addBorder(math::VxPoint border) override;
  void destroy() override;
};

}  // namespace vexel::graphics::frames
