/*
 * Draws a display tree into a bitmap on the processor, giving up shader effects except for the
 * colour their fill programs yield. The render call hands the tree to DisplayWalk with a Context
 * of target, clip, matrix, alpha, colour and blend mode, and every drawing made here takes its
 * placement and tint from such a context. Groups that cannot take their alpha or colour piece by
 * piece are drawn into a layer bitmap first, then laid once over the parent's target. Layers come
 * from a small pool the renderer keeps, so each one taken is given back when its last draw is
 * done.
 */
#include "platform/prism/CpuRenderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string>

#include "platform/gale/Log.h"
#include "platform/prism/Bitmap.h"
#include "platform/prism/BitmapData.h"
#include "platform/prism/CpuRasteriser.h"
#include "platform/prism/DisplayObject.h"
#include "platform/prism/DrawWalk.h"
#include "platform/prism/Graphics.h"
#include "platform/prism/ProcessorFill.h"
#include "platform/prism/Shader.h"
#include "platform/prism/TextField.h"
#include "platform/prism/geom/ColorTransform.h"
#include "platform/prism/geom/Rectangle.h"
#include "runtime/Num.h"

namespace prism::cpu {

namespace {

// One flag for the whole process rather than one per renderer, handed out by reference so the same
// function serves to test, set and reset it.
bool& shaderNoted() {
  static bool noted = false;
  return noted;
}

Matrix matrixOf(const Affine& m) { return Matrix(m.a, m.b, m.c, m.d, m.tx, m.ty); }

bool allNormal(DisplayObject& object) {
  return blendsPlainly(object, [](BlendMode mode) { return mode == BlendMode::NORMAL; });
}

// A group whose layer would hold one plain drawing, which nothing in the group overlaps:
// laying its alpha and colour on that drawing gives the layer's pixels (a camera's sprite
// holding its one picture, faded).
bool drawsAsOne(DisplayObject& object) {
  // A blend mode, clip or drawn filter acts on the finished picture of the object, so it rules out
  // passing the group's colour straight down, at whatever depth it is found.
  if (object.blendMode != BlendMode::NORMAL || object.scrollRect() || !ShaderFilter::drawnOf(object.filters).empty())
    return false;
  if (!object.is(DisplayObject::KindContainer)) return true;
  if (object.is(DisplayObject::KindSprite)) {
    // A sprite's own drawing could lie under its children, so any command in it counts as a second
    // drawing, even when no child is visible.
    const Graphics* g = static_cast<Sprite&>(object).drawing();
    if (g && !g->commandsAsGiven().empty()) return false;
  }
  // At most one visible child is allowed, and a second one ends the search without any test of
  // whether the two overlap. The remaining child is checked in the same way, so a chain of
  // single-child groups still passes, as does a group showing nothing.
  DisplayObject* shown = nullptr;
  for (const auto& child : static_cast<DisplayObjectContainer&>(object).children()) {
    if (!child || !child->visible) continue;
    if (shown) return false;
    shown = child.get();
  }
  return !shown || drawsAsOne(*shown);
}

// Rounds outwards so that partly covered pixels stay in the region: 2.3 to 7.1 becomes 2 to 8.
// Limiting to 1e9 first keeps huge placements within 32 bits, and even the width between both
// limits, 2e9, still fits.
PixelRegion regionOf(double x0, double y0, double x1, double y1) {
  auto at = [](double v) { return rt::clampToInt(std::clamp(v, -1e9, 1e9)); };
  return {at(std::floor(x0)), at(std::floor(y0)), at(std::ceil(x1)), at(std::ceil(y1))};
}

}  // namespace

Renderer::Renderer() = default;
Renderer::~Renderer() = default;

// The flag is set on the first call, so only the first shader met is named in the log; later ones,
// whatever their name, are passed over silently.
void Renderer::noteShaderWithout(const char* what) {
  if (shaderNoted()) return;
  shaderNoted() = true;
  gale::Log::warn(rt::String(std::string("Shaders cannot run on the processor: drawing without them (") + what + ")"));
}

void Renderer::forgetShaderNoteForTesting() { shaderNoted() = false; }

// The clip starts as the whole target, with its far edges exclusive. Nothing is cleared here, so
// the tree is drawn over whatever the bitmap already holds.
void Renderer::render(DisplayObject& root, BitmapData& target) {
  Context context;
  context.target = &target;
  context.clip = {0, 0, target.pixelWidth(), target.pixelHeight()};
  DisplayWalk::object(*this, root, context);
}

bool Renderer::needsLayer(DisplayObject& object) { return !drawsAsOne(object); }

// Returns true when the object is dealt with, including when none of it can be seen, and false,
// with nothing drawn, when the clip needs another way of drawing.
bool Renderer::renderClippedInPlace(DisplayObject& object, const Context& own) {
  // As the GPU renderer decides, where nothing fades, tints or blends other than plainly.
  const Rectangle& clip = *object.scrollRect();
  const std::optional<ClipBox> inPlace = clipInPlace(clip, own.matrix);
  if (!inPlace) return false;
  // Alpha, tint or blending applied to each drawing in turn would differ from applying it once to
  // the finished picture wherever drawings overlap, so those cases are refused.
  if (own.alpha != 1 || own.colorTransform || own.blendMode != BlendMode::NORMAL || !allNormal(object)) return false;
  const PixelRegion box = regionOf(inPlace->x0, inPlace->y0, inPlace->x1, inPlace->y1).intersect(own.clip);
  // The unrounded box is tested too, because rounding outwards would give an empty one a pixel:
  // 3.2 to 3.2 becomes 3 to 4.
  if (inPlace->empty() || box.empty()) return true;
  Context inner = own;
  inner.clip = box;
  inner.matrix = clippedContent(clip, own.matrix);
  DisplayWalk::content(*this, object, inner);
  return true;
}

// Draws the object's content untinted into a layer, runs all filters but the last from layer to
// layer, then lays the result on the parent's target with the object's own alpha, colour and blend
// mode. Those are applied only in that final draw, so they count once.
void Renderer::renderLayer(DisplayObject& object, const Context& parent, const Context& own,
                           const std::vector<rt::Ref<ShaderFilter>>& filters) {
  const rt::Ref<Rectangle>& clip = object.scrollRect();
  // A clipped layer is the clip rectangle in target pixels along the object's own axes;
  // any other covers the parent's drawable part of the target.
  Affine content = own.matrix;  // object coordinates to layer pixels
  Affine laid;                  // layer pixels to target pixels
  Coverage shown;
  int32_t width = 0, height = 0;
  if (clip) {
    const std::optional<ClipLayer> in = clipLayer(*clip, own.matrix);
    // Without a usable layer, or with a side over 100000 pixels, the object is not drawn at all.
    // Both this and the later size check return before a layer is taken, so there is none to give
    // back.
    if (!in || in->width > 1e5 || in->height > 1e5) return;
    width = rt::clampToInt(std::ceil(in->width));
    height = rt::clampToInt(std::ceil(in->height));
    content = in->content;
    // Undoes the layer's scale before the object's placement: at a scaleX of 2, layer pixel 10 is
    // x 5 in the object's coordinates, which own.matrix then carries to the target.
    laid = Affine{1 / in->scaleX, 0, 0, 1 / in->scaleY, 0, 0}.then(own.matrix);
    // The bitmap has whole pixels but the clip may not: a width of 10.4 takes an 11 pixel layer,
    // of which only sample positions below 10.4 are shown.
    shown.sourceArea = std::array<double, 4>{0, in->width, 0, in->height};
  } else {
    const PixelRegion& area = parent.clip;
    width = area.x1 - area.x0;
    height = area.y1 - area.y0;
    // The layer matches the parent's clip pixel for pixel. With area.x0 at 40, target pixel 40 is
    // layer pixel 0, and the opposite shift in laid brings it back.
    content = own.matrix.then(Affine{1, 0, 0, 1, -double(area.x0), -double(area.y0)});
    laid = Affine{1, 0, 0, 1, double(area.x0), double(area.y0)};
  }
  if (width <= 0 || height <= 0) return;

  rt::Ref<BitmapData> layer = takeLayer(width, height);
  Context inner;
  inner.matrix = content;
  inner.target = layer.get();
  inner.clip = {0, 0, width, height};
  DisplayWalk::content(*this, object, inner);

  // Filters draw the layer through their programs, one after the other; the last one's
  // draw is the lay over the target.
  const BlendMode mode = own.blendMode;
  // Stops one short of the end: three filters make two passes here, and one or none makes no pass.
  for (size_t i = 0; i + 1 < filters.size(); ++i) {
    rt::Ref<BitmapData> next = takeLayer(width, height);
    const auto fill = ShaderFillState::capture(filters[i]->shader);
    ColorTransform tint;
    // An empty KitColour keeps the object's alpha and colour out of the passes in between. Corner
    // 0 gives the tint for the whole layer.
    const bool tinted = programOf(fill.get()).colours(*fill, KitColour{})(0, tint);
    drawBitmap(*next, *layer, Matrix(), tinted ? &tint : nullptr, BlendMode::NORMAL, inner.clip, false);
    // Given back before the next pass, so the following takeLayer of this same size can reuse it
    // instead of making another bitmap.
    giveBack(std::move(layer));
    layer = std::move(next);
  }
  if (filters.empty()) {
    ColorTransform tint;
    const bool tinted = kitTexelTransform(KitColour{own.alpha, own.colorTransform}, tint);
    drawBitmap(*parent.target, *layer, matrixOf(laid), tinted ? &tint : nullptr, mode, parent.clip, false, shown);
  } else {
    const auto fill = ShaderFillState::capture(filters.back()->shader);
    ColorTransform tint;
    const bool tinted =
        programOf(fill.get()).colours(*fill, KitColour{own.alpha, own.colorTransform})(0, tint);
    drawBitmap(*parent.target, *layer, matrixOf(laid), tinted ? &tint : nullptr, mode, parent.clip, false, shown);
  }
  giveBack(std::move(layer));
}

void Renderer::renderBitmap(const BitmapData& bitmap, bool smoothing, const Context& context) {
  ColorTransform tint;
  const bool tinted = kitTexelTransform(KitColour{context.alpha, context.colorTransform}, tint);
  // The GPU draws the bitmap's quad alone, its texture clamped at the edges.
  Coverage quad;
  // Clamping keeps a smoothed bitmap's border from mixing with clear texels, and the source area
  // ends the drawing at the bitmap's own edge.
  if (smoothing) {
    quad.sourceArea = std::array<double, 4>{0, double(bitmap.pixelWidth()), 0, double(bitmap.pixelHeight())};
    quad.edgesClamped = true;
  }
  drawBitmap(*context.target, bitmap, matrixOf(context.matrix), tinted ? &tint : nullptr, context.blendMode,
             context.clip, smoothing, quad);
}

// Falls back to the kit's own program when there is no shader or the shader has no processor
// program; only the second case is noted in the log.
const FillProgram& Renderer::programOf(const ShaderFillState* fill) {
  if (fill && fill->shader) {
    if (const FillProgram* program = fill->shader->processorProgram()) return *program;
    noteShaderWithout(fill->shader->toString().text().c_str());
  }
  return kitFillProgram();
}

void Renderer::renderGraphics(const Graphics& graphics, const Context& context) {
  using Kind = Graphics::Kind;
  const KitColour kit{context.alpha, context.colorTransform};
  ColorTransform kitTint;
  const bool kitTinted = kitTexelTransform(kit, kitTint);
  const ColorTransform* kitColour = kitTinted ? &kitTint : nullptr;
  // Paths, fills and outlines, with the edges the GPU gives them.
  drawGraphics(*context.target, graphics, matrixOf(context.matrix), kitColour, context.blendMode, context.clip,
               drawsWithSmoothEdges(graphics));

  // Records holding nothing but plain paths are finished by the call above and skip the walk
  // below.
  bool ownDraws = false;
  for (const auto& c : graphics.commandsAsGiven())
    ownDraws = ownDraws || c.kind == Kind::DrawQuads || c.kind == Kind::DrawTriangles || c.kind == Kind::BeginShaderFill;
  if (!ownDraws) return;

  // Quads, triangles and shader-filled paths, in the record's order.
  struct Leaf {
    // Works by state: began notes the bitmap, sampling and colours of a fill, and the draws that
    // follow read them. It holds references to locals of renderGraphics, so it must not outlive
    // that call.
    Renderer& renderer;
    const Context& context;
    const KitColour& kit;
    const ColorTransform* kitColour;
    CornerColour colours;
    // The bitmap a fill samples and how.
    const BitmapData* sampled = nullptr;
    bool linear = false, repeat = false;

    BlendMode mode(const FillState& fill) const { return fill.blend ? *fill.blend : context.blendMode; }
    // The colour of the draw whose first corner is the corner.
    const ColorTransform* tintAt(const FillState& fill, size_t corner, ColorTransform& tint) const {
      // The result points into the caller's tint or at the shared kitColour, so the caller must
      // keep its tint alive until the draw is done.
      if (fill.kind == FillState::Kind::Shader) return colours(corner, tint) ? &tint : nullptr;
      return kitColour;
    }

    void began(const FillState&, const Graphics::Command& c) {
      if (c.kind == Graphics::Kind::BeginBitmapFill) {
        sampled = c.bitmap.get();
        linear = c.smooth;
        repeat = c.repeat;
      } else if (c.kind == Graphics::Kind::BeginShaderFill) {
        // Cleared first, so a shader without a "bitmap" input has its draws skipped instead of
        // showing the previous fill's bitmap.
        sampled = nullptr;
        if (!c.shader) return;
        colours = renderer.programOf(c.shader.get()).colours(*c.shader, kit);
        if (const auto* in = c.shader->findInput("bitmap")) {
          sampled = in->bitmap.get();
          linear = in->linear;
          repeat = in->repeat;
        }
      }
    }

    // A path under a shader fill: the fill's bitmap laid as the path's bitmap fill
    // (texture coordinates are the path's own), tinted as the program tints.
    void shape(const FillState& fill, const std::vector<std::pair<double, double>>& path) const {
      // Other fills were already drawn by drawGraphics, and drawing them here would lay them
      // twice. The path needs at least one point, as its first is read unchecked.
      if (fill.kind != FillState::Kind::Shader || !sampled) return;
      auto shape = rt::make<Graphics>();
      shape->beginBitmapFill(rt::Ref<BitmapData>(const_cast<BitmapData*>(sampled)), nullptr, repeat, linear);
      shape->moveTo(path[0].first, path[0].second);
      for (size_t i = 1; i < path.size(); ++i) shape->lineTo(path[i].first, path[i].second);
      shape->endFill();
      ColorTransform tint;
      drawGraphics(*context.target, *shape, matrixOf(context.matrix), tintAt(fill, 0, tint), mode(fill), context.clip,
                   false);
    }

    void quads(const FillState& fill, const Graphics::Command& c) const {
      if (!sampled) return;
      // Quad q shows its rectangle of the texture from (0, 0) to the rectangle's size
      // through its transform; the corners drawn count on per quad drawn.
      size_t corner = 0;
      for (size_t q = 0; q < Graphics::quadCount(c); ++q) {
        const auto r = Graphics::quadRect(c, q);
        // A quad without a rectangle does not advance corner: if quad 0 is skipped, quad 1 takes
        // its colour from corner 0.
        if (!r) continue;
        const float* rect = c.data1.data() + *r;
        const double rx = rect[0], ry = rect[1], rw = rect[2], rh = rect[3];
        // Moves the rectangle's corner to the origin before the quad's transform. For a rectangle
        // at (32, 16) sized 8 by 8, texture pixel (32, 16) goes to (0, 0) and (40, 24) to (8, 8).
        const Affine placement = Affine{1, 0, 0, 1, -rx, -ry}.then(Graphics::quadTransform(c, q)).then(context.matrix);
        Coverage area;
        area.sourceArea = std::array<double, 4>{rx, rx + rw, ry, ry + rh};
        area.edgesClamped = true;
        ColorTransform tint;
        drawBitmap(*context.target, *sampled, matrixOf(placement), tintAt(fill, corner, tint), mode(fill),
                   context.clip, linear, area);
        corner += 4;
      }
    }

    void triangles(const FillState& fill, const Graphics::Command& c) const {
      const size_t uvStride = triangleUvStride(c);
      size_t drawn = 0;
      forEachTriangle(c, [&](const size_t (&idx)[3]) {
        double px[3], py[3];
        for (int j = 0; j < 3; ++j) {
          px[j] = c.data1[idx[j] * 2];
          py[j] = c.data1[idx[j] * 2 + 1];
        }
        // Counted before any early return, so a triangle that is not drawn still uses up its three
        // corners and the next one keeps its own colour.
        const size_t first = drawn;
        drawn += 3;
        if (fill.kind == FillState::Kind::Solid) {
          auto shape = rt::make<Graphics>();
          shape->beginFill(fill.command->color, fill.command->alpha);
          shape->moveTo(px[0], py[0]);
          shape->lineTo(px[1], py[1]);
          shape->lineTo(px[2], py[2]);
          shape->endFill();
          drawGraphics(*context.target, *shape, matrixOf(context.matrix), kitColour, mode(fill), context.clip, false);
          return;
        }
        if (!sampled) return;
        // The texture pixels of the corners, and the placement that carries them to the
        // corners on the target.
        const double w = sampled->pixelWidth(), h = sampled->pixelHeight();
        double sx[3], sy[3], tx[3], ty[3];
        for (int j = 0; j < 3; ++j) {
          const auto [u, v] = triangleUv(c, idx[j], uvStride);
          sx[j] = u * w;
          sy[j] = v * h;
          tx[j] = context.matrix.x(px[j], py[j]);
          ty[j] = context.matrix.y(px[j], py[j]);
        }
        // Solves for the affine map taking the three texture corners to the three target corners,
        // from the edges leaving corner 0. Texture corners (0, 0), (64, 0), (0, 64) and target
        // corners (10, 10), (138, 10), (10, 138) give det 4096, a and d 2, b and c 0, then tx and
        // ty 10.
        const double su1 = sx[1] - sx[0], sv1 = sy[1] - sy[0], su2 = sx[2] - sx[0], sv2 = sy[2] - sy[0];
        const double det = su1 * sv2 - su2 * sv1;
        if (det == 0 || !std::isfinite(det)) return;  // texture coordinates on a line
        const double tx1 = tx[1] - tx[0], ty1 = ty[1] - ty[0], tx2 = tx[2] - tx[0], ty2 = ty[2] - ty[0];
        Affine placement{(tx1 * sv2 - tx2 * sv1) / det, (ty1 * sv2 - ty2 * sv1) / det,
                         (tx2 * su1 - tx1 * su2) / det, (ty2 * su1 - ty1 * su2) / det, 0, 0};
        placement.tx = tx[0] - placement.a * sx[0] - placement.c * sy[0];
        placement.ty = ty[0] - placement.b * sx[0] - placement.d * sy[0];
        Coverage area;
        // The placement alone would lay the whole texture; the triangle, already in target pixels,
        // cuts it down to the part wanted.
        area.triangle = std::array<double, 6>{tx[0], ty[0], tx[1], ty[1], tx[2], ty[2]};
        area.edgesClamped = true;
        ColorTransform tint;
        drawBitmap(*context.target, *sampled, matrixOf(placement), tintAt(fill, first, tint), mode(fill), context.clip,
                   linear, area);
      });
    }
  };
  walkCommands(graphics.commands(), Leaf{*this, context, kit, kitColour, {}});
}

// Only a spare of exactly this size is reused. It leaves the list while in use, so a nested group
// cannot draw into it, and it is cleared because it still holds its last picture.
rt::Ref<BitmapData> Renderer::takeLayer(int32_t width, int32_t height) {
  for (size_t i = 0; i < spareLayers_.size(); ++i) {
    if (spareLayers_[i]->pixelWidth() != width || spareLayers_[i]->pixelHeight() != height) continue;
    rt::Ref<BitmapData> layer = std::move(spareLayers_[i]);
    spareLayers_.erase(spareLayers_.begin() + static_cast<ptrdiff_t>(i));
    layer->fill(0);
    return layer;
  }
  return rt::make<BitmapData>(width, height, true, 0);
}

void Renderer::giveBack(rt::Ref<BitmapData> layer) {
  // A few kept: a frame's layers are mostly the same few sizes.
  constexpr size_t kKept = 4;
  // The oldest spare sits at the front and is dropped first, so the pool never holds more than
  // four.
  if (spareLayers_.size() >= kKept) spareLayers_.erase(spareLayers_.begin());
  spareLayers_.push_back(std::move(layer));
}

}  // namespace prism::cpu
