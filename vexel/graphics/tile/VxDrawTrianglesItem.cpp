/*
 * Gathers triangle meshes and sprite quads into shared vertex, index, uv and colour lists and
 * draws them with one triangles call. addTriangles appends at the lists' ends and addQuad at the
 * three position counters, so lists and counters have to advance together. Both renumber indices
 * by the vertices already held and finish with appendCorners, which keeps alpha and colour values
 * per triangle corner, not per vertex.
 */
#include "vexel/graphics/tile/VxDrawTrianglesItem.h"

#include <algorithm>
#include <cmath>

#include "vexel/VxCamera.h"
#include "vexel/VxG.h"
#include "vexel/graphics/VxGraphic.h"
#include "vexel/graphics/frames/VxFrame.h"
#include "vexel/graphics/tile/VxGraphicsShader.h"
#include "vexel/util/VxColor.h"

namespace vexel::graphics::tile {

RT_REGISTER(VxDrawTrianglesItem)
void VxDrawTrianglesItem::bind(rt::ClassBuilder<VxDrawTrianglesItem>& c) {
  using I = VxDrawTrianglesItem;
  c.field("shader", &I::shader);
  c.field("alphas", &I::alphas);
  c.field("colorMultipliers", &I::colorMultipliers);
  c.field("colorOffsets", &I::colorOffsets);
  c.field("vertices", &I::vertices);
  c.field("indices", &I::indices);
  c.field("uvtData", &I::uvtData);
  c.field("colors", &I::colors);
  // addQuad writes at these counters, so whoever changes the lists by name has to move them as
  // well.
  c.field("verticesPosition", &I::verticesPosition);
  c.field("indicesPosition", &I::indicesPosition);
  c.field("colorsPosition", &I::colorsPosition);
  c.field("bounds", &I::bounds);
  c.method("addTriangles", &I::addTriangles,
           {"vertices", "indices", "uvtData", "colors", "position", "cameraBounds", "transform"});
  c.staticMethod("setParameterValue", &I::setParameterValue, {"parameter", "value"});
  c.staticMethod("inflateBounds", &I::inflateBounds, {"bounds", "x", "y"});
  // Made at first use, but read by name as the plain statics they stand for.
  c.staticProperty("point", &I::point).staticPlainReadUsesGetter("point");
  c.staticProperty("rect", &I::rect).staticPlainReadUsesGetter("rect");
  c.constructor<>();
}

math::VxPoint VxDrawTrianglesItem::point() {
  static math::VxPoint p = math::VxPoint::get();
  return p;
}

rt::Ref<math::VxRect> VxDrawTrianglesItem::rect() {
  static rt::Ref<math::VxRect> r = math::VxRect::get();
  return r;
}

VxDrawTrianglesItem::VxDrawTrianglesItem() = default;
VxDrawTrianglesItem::~VxDrawTrianglesItem() = default;

void VxDrawTrianglesItem::construct() {
  bounds = math::VxRect::get();
  colors = rt::newArray<int32_t>();
  uvtData = rt::newArray<double>();
  indices = rt::newArray<int32_t>();
  vertices = rt::newArray<double>();
  VxDrawBaseItem::construct();
  type = VxDrawItemType::TRIANGLES;
  alphas.makeList();
}

void VxDrawTrianglesItem::reset() {
  VxDrawBaseItem::reset();
  vertices->clear();
  indices->clear();
  uvtData->clear();
  colors->clear();
  // Left standing, these would make the next addQuad write behind a gap in the emptied lists.
  verticesPosition = indicesPosition = colorsPosition = 0;
  alphas.clear();
  colorMultipliers.clear();
  colorOffsets.clear();
}

void VxDrawTrianglesItem::dispose() {
  VxDrawBaseItem::dispose();
  vertices = nullptr;
  indices = nullptr;
  uvtData = nullptr;
  colors = nullptr;
  bounds = nullptr;
  alphas = nullptr;
  colorMultipliers = nullptr;
  colorOffsets = nullptr;
}

// Grows r in place just enough to take in the point. The width is raised before x moves left, so
// the right edge stays put: from 10, 10 with no size, the point 4, 15 gives x 4, width 6, y 10,
// height 5.
rt::Ref<math::VxRect> VxDrawTrianglesItem::inflateBounds(rt::Ref<math::VxRect> r, double x, double y) {
  if (r->x > x) {
    r->width += r->x - x;
    r->x = x;
  }
  if (r->y > y) {
    r->height += r->y - y;
    r->y = y;
  }
  if (x > r->x + r->width) r->width = x - r->x;
  if (y > r->y + r->height) r->height = y - r->y;
  return r;
}

namespace {
// A transform's multipliers as one ARGB colour, opaque white without a transform.
int32_t multiplierColor(const rt::Ref<prism::ColorTransform>& t) {
  if (!t) return static_cast<int32_t>(0xFFFFFFFFu);
  return util::VxColor::fromRGBFloat(t->redMultiplier, t->greenMultiplier, t->blueMultiplier, t->alphaMultiplier)
      .value;
}
}  // namespace

// Vertices go in first because the box that decides the culling is built from their moved
// positions; the other lists are touched only once the mesh is kept. givenUvt needs one u, v pair
// per vertex, or a later addQuad writes its uv out of step with the vertices.
void VxDrawTrianglesItem::addTriangles(FloatList givenVertices, IntList givenIndices, FloatList givenUvt,
                                       IntList givenColors, math::VxPoint position,
                                       rt::Ref<math::VxRect> cameraBounds, rt::Ref<prism::ColorTransform> transform) {
  if (!position) position = point().set(0, 0);
  if (!cameraBounds) {
    cameraBounds = rect();
    cameraBounds->set(0, 0, VxG::width, VxG::height);
  }
  const int32_t n = givenVertices->length();
  const int32_t givenVertexCount = n / 2;
  const int32_t oldVertices = vertices->length();
  // Taken before the loop lengthens vertices. With 4 vertices in the batch, a mesh's indices 0, 1,
  // 2 become 4, 5, 6.
  const int32_t first = get_numVertices();

  for (int32_t i = 0; i + 1 < n; i += 2) {
    const double x = position->x + givenVertices->get(i), y = position->y + givenVertices->get(i + 1);
    vertices->set(oldVertices + i, x);
    vertices->set(oldVertices + i + 1, y);
    // The first vertex starts a new box of no size, so nothing of the former call's box remains.
    if (i == 0) bounds->set(x, y, 0, 0);
    else inflateBounds(bounds, x, y);
  }

  // Gives a one-use camera rectangle back to its pool.
  const bool kept = bounds->overlaps(cameraBounds);
  int32_t addedTriangles = 0;
  if (!kept) {
    // Takes the culled mesh's vertices out again; the counters have not moved yet.
    vertices->resize(oldVertices);
  } else {
    for (int32_t i = 0; i < givenUvt->length(); ++i) uvtData->push(givenUvt->get(i));
    for (int32_t i = 0; i < givenIndices->length(); ++i) indices->push(givenIndices->get(i) + first);
    if (colored) {
      // Without a colour for every vertex, the missing ones take the transform's multipliers.
      const int32_t fallback = multiplierColor(transform);
      for (int32_t i = 0; i < givenVertexCount; ++i)
        colors->push(givenColors && i < givenColors->length() ? givenColors->get(i) : fallback);
      colorsPosition += givenVertexCount;
    }
    verticesPosition += n;
    indicesPosition += givenIndices->length();
    // Whole triangles only: 7 indices count as 2 triangles and give 6 corners.
    addedTriangles = givenIndices->length() / 3;
  }
  position.putWeak();
  // Corner values for this call's triangles only, so every later call stays in line.
  appendCorners(addedTriangles * 3, transform.get(), alphas, colorMultipliers, colorOffsets);
}

void VxDrawTrianglesItem::addQuad(const rt::Ref<frames::VxFrame>& frame, const rt::Ref<prism::Matrix>& matrix,
                                  const rt::Ref<prism::ColorTransform>& transform) {
  const int32_t v = verticesPosition, k = indicesPosition, c = colorsPosition, first = get_numVertices();
  const double w = frame->frame->width, h = frame->frame->height;
  const auto& uv = frame->uv;
  // Clockwise from the top left with y downwards: local x, y, then u, v. The width and height of
  // uv are used as the right and bottom coordinates themselves, not as sizes to add to x and y.
  const double corners[4][4] = {{0, 0, uv->x, uv->y}, {w, 0, uv->width, uv->y}, {w, h, uv->width, uv->height},
                                {0, h, uv->x, uv->height}};
  for (int32_t j = 0; j < 4; ++j) {
    const double px = corners[j][0], py = corners[j][1];
    // With a and d 2, b and c 0, tx 10 and ty 5, the corner 16, 8 lands on 42, 21.
    vertices->set(v + 2 * j, matrix->a * px + matrix->c * py + matrix->tx);
    vertices->set(v + 2 * j + 1, matrix->b * px + matrix->d * py + matrix->ty);
    uvtData->set(v + 2 * j, corners[j][2]);
    uvtData->set(v + 2 * j + 1, corners[j][3]);
  }
  // The two triangles share the diagonal from corner 0 to corner 2; with first at 4 the indices
  // are 4, 5, 6, 6, 7, 4.
  const int32_t quadIndices[6] = {0, 1, 2, 2, 3, 0};
  for (int32_t i = 0; i < 6; ++i) indices->set(k + i, first + quadIndices[i]);
  if (colored) {
    const int32_t color = multiplierColor(transform);
    for (int32_t i = 0; i < 4; ++i) colors->set(c + i, color);
    colorsPosition += 4;
  }
  verticesPosition += 8;
  indicesPosition += 6;
  // The two triangles' corners get their values like any mesh, so the attributes stay
  // in line with the corners drawn.
  appendCorners(6, transform.get(), alphas, colorMultipliers, colorOffsets);
}

void VxDrawTrianglesItem::render(rt::Ref<VxCamera> camera) {
  if (!VxG::renderTile) return;
  // Returning before beginShaderFill leaves no fill open for a batch without triangles.
  if (get_numTriangles() <= 0) return;
  beginShaderFill(camera, shader, alphas, colorMultipliers, colorOffsets, true);
  const auto& g = camera->canvas->graphics();
  g->drawTriangles(vertices, indices, uvtData, "none");
  g->endFill();
  // Called last, so batches skipped above add nothing to drawCalls.
  VxDrawBaseItem::render(camera);
}

}  // namespace vexel::graphics::tile
