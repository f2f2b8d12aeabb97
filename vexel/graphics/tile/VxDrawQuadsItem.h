#pragma once
// A batch of textured rectangles (sprite frames), drawn with one quads call: per quad
// its source rectangle, its matrix and four vertices' alpha and colour transform.
// Rectangles and matrices are kept as runs like the corner values; a batch whose two lists
// no reader ever had hands them to the display kit as floats, without writing them out.
#include "platform/prism/geom/Affine.h"
#include "vexel/graphics/tile/VxDrawBaseItem.h"

namespace vexel::graphics::tile {

class VxDrawQuadsItem : public VxDrawBaseItem {
  RT_CLASS(VxDrawQuadsItem, VxDrawBaseItem, "vexel.graphics.tile.VxDrawQuadsItem")
 public:
  static constexpr int32_t VERTICES_PER_QUAD = 4;

  rt::Ref<VxGraphicsShader> shader;  // null: the graphic's own
  VxCornerValues<4> rects;       // 4 per quad: the source rectangle in the bitmap
  VxCornerValues<6> transforms;  // 6 per quad: the quad's matrix
  CornerAlphas alphas;            // 1 per vertex
  CornerColors colorMultipliers;  // 4 per vertex; made with the first coloured quad
  CornerColors colorOffsets;      // 4 per vertex, in 0..255 units

  VxDrawQuadsItem();
  ~VxDrawQuadsItem() override;
  void construct();

  void reset() override;
  void dispose() override;
  void render(rt::Ref<VxCamera> camera) override;
  void addQuad(const rt::Ref<frames::VxFrame>& frame, const rt::Ref<prism::Matrix>& matrix,
               const rt::Ref<prism::ColorTransform>& transform = nullptr) override;
  // addQuad without objects for the matrix and the transform (null: none).
  void appendQuad(const frames::VxFrame& frame, const prism::Affine& matrix, const prism::ColorTransform* transform);

 private:
  size_t quads_ = 0;
};

}  // namespace vexel::graphics::tile
