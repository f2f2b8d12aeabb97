#pragma once
// A batch of textured triangle meshes drawn with one triangles call. Each mesh is culled
// against the camera rectangle, moved by its position and renumbered into the batch's
// own vertex list; its corners carry the alpha and colour transform of the call.
#include "vexel/graphics/tile/VxDrawBaseItem.h"
#include "vexel/math/VxPoint.h"
#include "vexel/math/VxRect.h"

namespace vexel::graphics::tile {

class VxDrawTrianglesItem : public VxDrawBaseItem {
  RT_CLASS(VxDrawTrianglesItem, VxDrawBaseItem, "vexel.graphics.tile.VxDrawTrianglesItem")
 public:
  rt::Ref<VxGraphicsShader> shader;  // null: the graphic's own
  CornerAlphas alphas;            // 1 per triangle corner
  CornerColors colorMultipliers;  // 4 per corner; made with the first coloured call
  CornerColors colorOffsets;      // 4 per corner, in 0..255 units
  FloatList vertices;          // x, y per vertex, the call's position added
  IntList indices;             // 3 per triangle, numbering this batch's vertices
  FloatList uvtData;           // u, v per vertex, fractions of the bitmap
  IntList colors;              // one ARGB per vertex, coloured batches only
  int32_t verticesPosition = 0;
  int32_t indicesPosition = 0;
  int32_t colorsPosition = 0;
  // Bounding box of the latest call's vertices.
  rt::Ref<math::VxRect> bounds;

  // Stand-ins for a missing position and camera rectangle.
  static math::VxPoint point();
  static rt::Ref<math::VxRect> rect();

  VxDrawTrianglesItem();
  ~VxDrawTrianglesItem() override;
  void construct();

  void reset() override;
  void dispose() override;
  void render(rt::Ref<VxCamera> camera) override;
  // Two triangles for the frame's rectangle through the matrix.
  void addQuad(const rt::Ref<frames::VxFrame>& frame, const rt::Ref<prism::Matrix>& matrix,
               const rt::Ref<prism::ColorTransform>& transform = nullptr) override;
  int32_t get_numVertices() override { return vertices->length() / 2; }
  int32_t get_numTriangles() override { return indices->length() / 3; }

  // Appends a mesh unless its box misses the camera rectangle (edges excluded).
  void addTriangles(FloatList vertices, IntList indices, FloatList uvtData, IntList colors = nullptr,
                    math::VxPoint position = nullptr, rt::Ref<math::VxRect> cameraBounds = nullptr,
                    rt::Ref<prism::ColorTransform> transform = nullptr);
  static rt::Ref<math::VxRect> inflateBounds(rt::Ref<math::VxRect> bounds, double x, double y);
};

}  // namespace vexel::graphics::tile
