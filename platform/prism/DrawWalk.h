#pragma once
// What the two stage renderers, the GPU's and the processor's, decide alike as they walk a
// display list, so both draw the same tree the same way: the walk itself (DisplayWalk),
// what an object adds to its parent's draw state, whether it needs a layer of its own,
// what its content is, which target pixels a clip rectangle laid in place covers, and how
// a drawing's commands read (walkCommands), down to which triangles a triangles command
// draws.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "platform/prism/Bitmap.h"
#include "platform/prism/BlendMode.h"
#include "platform/prism/DisplayObject.h"
#include "platform/prism/Graphics.h"
#include "platform/prism/Shader.h"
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

// Every draw of the tree blends plainly (plain(mode) says which modes do): drawn over a
// clear layer that is then laid over the target, or straight over the target, it gives the
// same colours.
template <class Plain>
bool blendsPlainly(DisplayObject& object, Plain&& plain) {
  if (!plain(object.blendMode)) return false;
  if (object.is(DisplayObject::KindSprite)) {
    if (const Graphics* g = static_cast<Sprite&>(object).drawing()) {
      for (const auto& c : g->commandsAsGiven())
        if (c.kind == Graphics::Kind::OverrideBlendMode && c.blendMode && !plain(*c.blendMode)) return false;
    }
  }
  if (object.is(DisplayObject::KindContainer)) {
    for (const auto& child : static_cast<DisplayObjectContainer&>(object).children())
      if (child && child->visible && !blendsPlainly(*child, plain)) return false;
  }
  return true;
}

// The walk of a display list both renderers make. The renderer befriends it and gives the
// leaves, each with its Context (a DrawState and where the draws go):
//   renderBitmap(pixels, smoothing, context) and renderGraphics(graphics, context);
//   renderLayer(object, parent, own, filters): the object drawn into a layer laid over once;
//   renderClippedInPlace(object, own): a clipped object drawn in place, false when it
//     needs its layer;
//   renderHeld(object, parent, own): an object holding its picture drawn from it, false
//     when it cannot be held;
//   needsLayer(object): whether a group the layer rule picks, unfiltered, takes one.
struct DisplayWalk {
  template <class Renderer, class Context>
  static void object(Renderer& renderer, DisplayObject& object, const Context& parent) {
    if (!object.visible) return;
    Context own = parent;
    ColorTransform combined;
    const bool ownColour = enterObject(object, parent, own, combined);
    const auto filters = ShaderFilter::drawnOf(object.filters);
    const bool held = object.holdsPicture;
    object.holdsPicture = false;  // asked for one frame at a time
    if (held && filters.empty() && !object.scrollRect() && renderer.renderHeld(object, parent, own)) return;
    if (drawsThroughLayer(object, !filters.empty(), ownColour) && (!filters.empty() || renderer.needsLayer(object))) {
      renderer.renderLayer(object, parent, own, filters);
    } else if (object.scrollRect()) {
      if (!renderer.renderClippedInPlace(object, own)) renderer.renderLayer(object, parent, own, filters);
    } else {
      content(renderer, object, own);
    }
  }

  template <class Renderer, class Context>
  static void content(Renderer& renderer, DisplayObject& object, const Context& context) {
    visitContent(
        object, [&](const BitmapData& pixels, bool smoothing) { renderer.renderBitmap(pixels, smoothing, context); },
        [&](const Graphics& graphics) { renderer.renderGraphics(graphics, context); },
        [&](DisplayObject& child) { DisplayWalk::object(renderer, child, context); });
  }
};

// A clipped object's layer: the clip rectangle in target pixels along the object's own
// axes (m: object coordinates to target pixels). None when nothing shows.
struct ClipLayer {
  double scaleX = 1, scaleY = 1;
  double width = 0, height = 0;  // in target pixels
  Affine content;                // object coordinates to layer pixels
};
inline std::optional<ClipLayer> clipLayer(const Rectangle& clip, const Affine& m) {
  const double scaleX = std::hypot(m.a, m.b), scaleY = std::hypot(m.c, m.d);
  const double w = clip.width * scaleX, h = clip.height * scaleY;
  if (!(w > 0) || !(h > 0) || !std::isfinite(w) || !std::isfinite(h)) return std::nullopt;
  return ClipLayer{scaleX, scaleY, w, h, Affine{scaleX, 0, 0, scaleY, -clip.x * scaleX, -clip.y * scaleY}};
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

// The two texture coordinates of a triangles command's vertex (0 where the list ends):
// with three a vertex in the list, the third is left out.
inline size_t triangleUvStride(const Graphics::Command& c) {
  const size_t vertexCount = c.data1.size() / 2;
  return vertexCount > 0 && c.data2.size() >= vertexCount * 3 ? 3 : 2;
}
inline std::pair<float, float> triangleUv(const Graphics::Command& c, size_t vertex, size_t stride) {
  const size_t ui = vertex * stride;
  return {ui < c.data2.size() ? c.data2[ui] : 0.0f, ui + 1 < c.data2.size() ? c.data2[ui + 1] : 0.0f};
}

// The fill a drawing's commands draw under as they are read in order.
struct FillState {
  enum class Kind { None, Solid, Bitmap, Shader } kind = Kind::None;
  const Graphics::Command* command = nullptr;  // the command that began the fill
  std::optional<BlendMode> blend;              // the drawing's own blend mode, when it sets one
  bool textured() const { return kind == Kind::Bitmap || kind == Kind::Shader; }
};

// Reads a drawing's commands in order and hands the renderer its draws:
//   leaf.began(fill, command): a solid, bitmap or shader fill begun (without a shader, none);
//   leaf.shape(fill, points): a closed path of three or more points under a fill;
//   leaf.quads(fill, command): quads under a bitmap or shader fill;
//   leaf.triangles(fill, command): triangles under any fill.
// Gradient fills and outlines are left to the processor's rasteriser.
template <class Leaf>
void walkCommands(std::span<const Graphics::Command> commands, Leaf&& leaf) {
  using Kind = Graphics::Kind;
  FillState fill;
  std::vector<std::pair<double, double>> path;
  double penX = 0, penY = 0;
  auto flushPath = [&] {
    if (path.size() >= 3 && fill.kind != FillState::Kind::None) leaf.shape(fill, path);
    path.clear();
  };
  auto begin = [&](const Graphics::Command& c, FillState::Kind kind) {
    flushPath();
    fill.kind = kind;
    fill.command = &c;
    leaf.began(fill, c);
  };
  for (const auto& c : commands) {
    switch (c.kind) {
      case Kind::BeginFill:
        begin(c, FillState::Kind::Solid);
        break;
      case Kind::BeginBitmapFill:
        begin(c, FillState::Kind::Bitmap);
        break;
      case Kind::BeginShaderFill:
        begin(c, c.shader ? FillState::Kind::Shader : FillState::Kind::None);
        break;
      case Kind::EndFill:
      case Kind::BeginGradientFill:
        flushPath();
        fill.kind = FillState::Kind::None;
        break;
      case Kind::MoveTo:
        flushPath();
        penX = c.x;
        penY = c.y;
        break;
      case Kind::LineTo:
        if (path.empty()) path.emplace_back(penX, penY);
        path.emplace_back(c.x, c.y);
        penX = c.x;
        penY = c.y;
        break;
      case Kind::DrawRect:
        flushPath();
        path = {{c.x, c.y}, {c.x + c.width, c.y}, {c.x + c.width, c.y + c.height}, {c.x, c.y + c.height}};
        flushPath();
        break;
      case Kind::OverrideBlendMode:
        fill.blend = c.blendMode;
        break;
      case Kind::LineStyle:
        break;
      case Kind::DrawQuads:
        flushPath();
        if (fill.textured()) leaf.quads(fill, c);
        break;
      case Kind::DrawTriangles:
        flushPath();
        if (fill.kind != FillState::Kind::None) leaf.triangles(fill, c);
        break;
    }
  }
  flushPath();
}

}  // namespace prism
