#pragma once
// A batch of textured rectangles (sprite frames), drawn with one quads call: per quad
// its source rectangle, its matrix and four vertices' alpha and colour transform.
// Rectangles and matrices are kept as runs like the corner values; a batch whose two lists
// no reader ever had hands them to the display kit as floats, without writing them out.
#include "platform/prism/geom/Affine.h"
#include "vexel/graphics/tile/VxDrawBaseItem.h"
#include "vexel/math/VxRect.h"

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
  // Whether a reset would change nothing but the link to an older item: a free item the
  // release reset and no one wrote to or appended to since. It reads what reset() and the
  // base's reset clear, and must follow them.
  [[gnu::always_inline]] bool resetChangesNothing() const {
    return !graphics && !antialiasing && !next && quads_ == 0 && cover_.count == 0 && !cover_.anywhere &&
           rects.cleared() && transforms.cleared() && alphas.cleared() && colorMultipliers.cleared() &&
           colorOffsets.cleared();
  }
  void dispose() override;
  void render(rt::Ref<VxCamera> camera) override;
  // render with the camera held by the caller: a camera's own walk over its stack.
  void renderHeld(const rt::Ref<VxCamera>& camera);
  void addQuad(const rt::Ref<frames::VxFrame>& frame, const rt::Ref<prism::Matrix>& matrix,
               const rt::Ref<prism::ColorTransform>& transform = nullptr) override;
  // addQuad without objects for the matrix and the transform (null: none), from the
  // frame's source rectangle. Inline: the camera's quad step runs it for every sprite.
  [[gnu::always_inline]] void appendQuad(const math::VxRect& source, const prism::Affine& m,
                                         const prism::ColorTransform* transform) {
    rects.append({source.x, source.y, source.width, source.height}, 1);
    const double matrix[6] = {m.a, m.b, m.c, m.d, m.tx, m.ty};
    transforms.append(matrix, 1);
    ++quads_;
    prism::QuadsCover::Box box;
    if (prism::QuadsCover::quadBox(source.width, source.height, matrix, box)) {
      cover_.add(box);
    } else {
      cover_.anywhere = true;
    }
    appendCorners(VERTICES_PER_QUAD, transform, alphas, colorMultipliers, colorOffsets);
  }

 private:
  size_t quads_ = 0;
  // Where the quads appended since the reset land on the camera, handed to the renderer
  // with them: it may draw later batches of the same settings with them where nothing
  // drawn between covers the same pixels.
  prism::QuadsCover cover_;
};

}  // namespace vexel::graphics::tile
