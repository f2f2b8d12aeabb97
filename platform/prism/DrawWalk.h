#pragma once
// What the two stage renderers, the GPU's and the processor's, decide alike as they walk a
// display list, so both draw the same tree the same way: what an object adds to its
// parent's draw state, whether it needs a layer of its own, what its content is, which
// target pixels a clip rectangle laid in place covers, and which triangles a triangles
// command draws.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "platform/prism/Bitmap.h"
#include "platform/prism/BlendMode.h"
#include "platform/prism/DisplayObject.h"
#include "platform/prism/Graphics.h"
#include "platform/prism/TextField.h"
#include "platform/prism/geom/Affine.h"
#include "platform/prism/geom/ColorTransform.h"
#include "platform/prism/geom/Rectangle.h"

namespace prism {

// What the objects above the current one add to its draws.
struct DrawState {
  Affine matrix;  // object coordinates to target pixels
  double alpha = 1;
  const ColorTransform* colorTransform = nullptr;  // null: identity
  BlendMode blendMode = BlendMode::NORMAL;
};

// The object's own state inside its parent's (own starts as a copy of the parent's);
// combined holds a colour transform when there is one. True when the object tints.
template <class State>
bool enterObject(DisplayObject& object, const State& parent, State& own, ColorTransform& combined) {
  own.matrix = object.localMatrix().then(parent.matrix);
  own.alpha = parent.alpha * object.alpha;
  const bool ownColour = !object.colorTransform().isIdentity();
  if (ownColour || parent.colorTransform) {
    if (parent.colorTransform) combined.copyFrom(*parent.colorTransform);
    combined.concat(object.colorTransform());
    own.colorTransform = &combined;
  }
  if (object.blendMode != BlendMode::NORMAL) own.blendMode = object.blendMode;
  return ownColour;
}

// An object with filters, or a group that fades or tints, is drawn into a layer and laid
// over once, so each alpha and colour transform is applied exactly once. A shader fill's
// per-vertex colour transform replaces the object's, so such a sprite counts as a group.
inline bool drawsThroughLayer(DisplayObject& object, bool filtered, bool ownColour) {
  const bool group =
      (object.is(DisplayObject::KindContainer) && static_cast<DisplayObjectContainer&>(object).numChildren() > 0) ||
      (object.is(DisplayObject::KindSprite) && static_cast<Sprite&>(object).graphics()->hasShaderFill());
  return filtered || ((object.alpha < 1 || ownColour) && group);
}

// The object's content in drawing order: a bitmap's or a text field's pixels, a sprite's
// drawing, then its children, by index and each held while drawn (a shader's hook may
// change the list).
template <class Pixels, class Drawing, class Child>
void visitContent(DisplayObject& object, Pixels&& pixels, Drawing&& drawing, Child&& child) {
  if (object.is(DisplayObject::KindBitmap)) {
    auto& bitmap = static_cast<Bitmap&>(object);
    if (bitmap.bitmapData) pixels(*bitmap.bitmapData, bitmap.smoothing);
    return;
  }
  if (object.is(DisplayObject::KindTextField)) {
    if (auto field = static_cast<TextField&>(object).renderedPixels()) pixels(*field, false);
    return;
  }
  if (object.is(DisplayObject::KindSprite)) drawing(*static_cast<Sprite&>(object).graphics());
  if (object.is(DisplayObject::KindContainer)) {
    const auto& children = static_cast<DisplayObjectContainer&>(object).children();
    for (size_t i = 0; i < children.size(); ++i) {
      const rt::Ref<DisplayObject> held = children[i];
      if (held) child(*held);
    }
  }
}

// A clip rectangle laid in place where its layer would be laid back pixel for pixel (an
// unrotated, unflipped placement at whole pixels): the target pixels whose centres the
// layer's quad covers, [x0, x1) x [y0, y1), empty when nothing shows; none when the
// placement needs the layer.
struct ClipBox {
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool empty() const { return !(x1 > x0) || !(y1 > y0); }
};
inline std::optional<ClipBox> clipInPlace(const Rectangle& clip, const Affine& m) {
  if (m.b != 0 || m.c != 0 || !(m.a > 0) || !(m.d > 0)) return std::nullopt;
  if (m.tx != std::floor(m.tx) || m.ty != std::floor(m.ty)) return std::nullopt;
  const double w = clip.width * m.a, h = clip.height * m.d;
  if (!(w > 0) || !(h > 0) || !std::isfinite(w) || !std::isfinite(h)) return ClipBox{};  // nothing shows
  if (std::abs(m.tx) > 1e9 || std::abs(m.ty) > 1e9) return std::nullopt;
  return ClipBox{m.tx, m.ty, m.tx + std::ceil(w - 0.5), m.ty + std::ceil(h - 0.5)};
}
// The placement of the clipped content inside that box.
inline Affine clippedContent(const Rectangle& clip, const Affine& m) {
  return Affine{m.a, 0, 0, m.d, m.tx - m.a * clip.x, m.ty - m.d * clip.y};
}

// The triangles a triangles command draws, in order: each one's three vertex numbers, for
// those whose indices all name a vertex and that its culling keeps.
template <class Triangle>
void forEachTriangle(const Graphics::Command& c, Triangle&& triangle) {
  const size_t vertexCount = c.data1.size() / 2;
  const size_t corners = c.indices.empty() ? vertexCount / 3 * 3 : c.indices.size() / 3 * 3;
  for (size_t k = 0; k < corners; k += 3) {
    size_t idx[3];
    bool valid = true;
    for (int j = 0; j < 3; ++j) {
      const int64_t i = c.indices.empty() ? int64_t(k + j) : int64_t(c.indices[k + j]);
      valid = valid && i >= 0 && size_t(i) < vertexCount;
      idx[j] = valid ? size_t(i) : 0;
    }
    if (!valid) continue;
    if (c.culling != Graphics::Culling::None) {
      const double ax = c.data1[idx[0] * 2], ay = c.data1[idx[0] * 2 + 1];
      const double bx = c.data1[idx[1] * 2], by = c.data1[idx[1] * 2 + 1];
      const double cx = c.data1[idx[2] * 2], cy = c.data1[idx[2] * 2 + 1];
      const double area = (bx - ax) * (cy - ay) - (by - ay) * (cx - ax);
      if ((c.culling == Graphics::Culling::Positive && area > 0) ||
          (c.culling == Graphics::Culling::Negative && area < 0)) {
        continue;
      }
    }
    triangle(idx);
  }
}

}  // namespace prism
