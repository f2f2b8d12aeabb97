/*
 * Turns an off-screen sprite's drawing into a bitmap, runs filter lists over bitmaps and redraws
 * them with a blend mode. graphicstoBitmapData draws the sprite first, then replays its
 * shader-filled quad batches through paintQuads, with both shifted so that the top left of the
 * bounds lands on 0,0. applyFilter centres its image in a work image and hands that to the filter
 * passes, which are created on first use and kept in the renderer for later calls.
 */
#include "vxanimate/display/VxAnimateFilterRenderer.h"

#include <cmath>

#include "platform/prism/geom/Matrix.h"
#include "platform/prism/geom/Point.h"
#include "platform/prism/gl/FilterPasses.h"
#include "runtime/Num.h"

namespace vxanimate::display {

RT_REGISTER(VxAnimateFilterRenderer)
void VxAnimateFilterRenderer::bind(rt::ClassBuilder<VxAnimateFilterRenderer>& c) {
  using R = VxAnimateFilterRenderer;
  c.method("graphicstoBitmapData", &R::graphicstoBitmapData, {"gfx"});
  c.method("applyFilter", &R::applyFilter, {"target", "filters", "rect"});
  c.method("applyBlend", &R::applyBlend, {"blend", "bitmap"});
  c.constructor<>();
}

int32_t VxAnimateFilterRenderer::maxImageSize() { return prism::gl::FilterPasses::maxTextureSize(); }

namespace {

// One quad of a camera's batch: its region of the batch's bitmap, cut out, drawn through
// its transform with its colour, on the processor's sampler.
void paintQuads(prism::BitmapData& image, const prism::Graphics::Command& quads,
                const prism::ShaderFillState& fill, std::optional<prism::BlendMode> blend, double dx, double dy) {
  const auto* input = fill.findInput("bitmap");
  if (!input || !input->bitmap) return;
  const auto* alphas = fill.findParameter("prism_Alpha");
  const auto* multipliers = fill.findParameter("prism_ColorMultiplier");
  const auto* offsets = fill.findParameter("prism_ColorOffset");
  const auto* coloured = fill.findParameter("prism_HasColorTransform");
  const bool transformed = coloured && !coloured->values.empty() && coloured->values[0] != 0;
  // data1 holds x, y, width and height for each region. Without indices every region is drawn
  // once; with them, each index draws the region it names, so a region may appear several times or
  // not at all.
  const size_t count = quads.indices.empty() ? quads.data1.size() / 4 : quads.indices.size();
  // Six numbers per drawn quad are whole matrices, fewer are positions: for 3 quads, 18 values are
  // read as matrices, but 6 values as x, y pairs.
  const bool full = quads.data2.size() >= count * 6;
  for (size_t i = 0; i < count; ++i) {
    // j picks the source region, while transforms and colours follow the draw order i. An index
    // past the last region is skipped.
    const size_t j = quads.indices.empty() ? i : static_cast<size_t>(quads.indices[i]);
    if (j * 4 + 3 >= quads.data1.size()) continue;
    const double rx = quads.data1[j * 4], ry = quads.data1[j * 4 + 1];
    const int32_t rw = rt::clampToInt(quads.data1[j * 4 + 2]), rh = rt::clampToInt(quads.data1[j * 4 + 3]);
    if (rw <= 0 || rh <= 0) continue;
    auto piece = rt::make<prism::BitmapData>(rw, rh, true, 0);
    piece->copyPixels(input->bitmap, rt::make<prism::Rectangle>(rx, ry, rw, rh), rt::make<prism::Point>(0, 0));
    prism::Affine t;
    if (full) t = {quads.data2[i * 6], quads.data2[i * 6 + 1], quads.data2[i * 6 + 2], quads.data2[i * 6 + 3],
                   quads.data2[i * 6 + 4], quads.data2[i * 6 + 5]};
    else if (quads.data2.size() >= i * 2 + 2) t = {1, 0, 0, 1, quads.data2[i * 2], quads.data2[i * 2 + 1]};
    auto colour = rt::make<prism::ColorTransform>();
    // Alpha advances by 4 values per quad and the colour arrays by 16, with only the leading
    // entries read: quad 2 takes its alpha from entry 8 and its colour from entries 32 to 35. The
    // whole quad gets that one colour.
    if (alphas && alphas->values.size() > i * 4) colour->alphaMultiplier = alphas->values[i * 4];
    if (transformed && multipliers && offsets && multipliers->values.size() >= i * 16 + 4 &&
        offsets->values.size() >= i * 16 + 4) {
      colour->redMultiplier = multipliers->values[i * 16];
      colour->greenMultiplier = multipliers->values[i * 16 + 1];
      colour->blueMultiplier = multipliers->values[i * 16 + 2];
      // Multiplied, not assigned, so the alpha read above still counts: 0.5 and 0.5 give 0.25.
      colour->alphaMultiplier *= multipliers->values[i * 16 + 3];
      colour->redOffset = offsets->values[i * 16];
      colour->greenOffset = offsets->values[i * 16 + 1];
      colour->blueOffset = offsets->values[i * 16 + 2];
      colour->alphaOffset = offsets->values[i * 16 + 3];
    }
    // Subtracting the origin of the bounds moves the quad into the image: with bounds starting at
    // -10, a quad at x 30 lands at 40.
    image.draw(piece, rt::make<prism::Matrix>(t.a, t.b, t.c, t.d, t.tx - dx, t.ty - dy), colour, blend, nullptr,
               input->linear);
  }
}

}  // namespace

rt::Ref<prism::BitmapData> VxAnimateFilterRenderer::graphicstoBitmapData(rt::Ref<prism::Sprite> canvas) {
  if (!canvas) return nullptr;
  const auto& graphics = canvas->graphics();
  prism::GraphicsBounds bounds = graphics->bounds();
  // The negated test also turns away a NaN size, which "<= 0" would let through.
  if (!(bounds.width > 0 && bounds.height > 0)) return nullptr;
  // Rounded up so that a partly covered last column or row keeps its pixels: a width of 10.2 gives
  // 11.
  auto image = rt::make<prism::BitmapData>(rt::clampToInt(std::ceil(bounds.width)),
                                           rt::clampToInt(std::ceil(bounds.height)), true, 0);
  // Vector drawing goes through the kit's own path; the batches' quads are replayed here.
  image->draw(canvas, rt::make<prism::Matrix>(1, 0, 0, 1, -bounds.x, -bounds.y), nullptr, std::nullopt, nullptr,
              true);
  // Fill and blend mode carry over from command to command. A plain fill or an end of fill clears
  // the shader, so quads after it are not replayed; the blend mode stays until the next override.
  prism::FrameShared<const prism::ShaderFillState> fill;
  std::optional<prism::BlendMode> blend;
  for (const auto& c : graphics->commands()) {
    using Kind = prism::Graphics::Kind;
    if (c.kind == Kind::BeginShaderFill) fill = c.shader;
    else if (c.kind == Kind::BeginFill || c.kind == Kind::BeginBitmapFill || c.kind == Kind::EndFill) fill = nullptr;
    else if (c.kind == Kind::OverrideBlendMode) blend = c.blendMode;
    else if (c.kind == Kind::DrawQuads && fill) paintQuads(*image, c, *fill, blend, bounds.x, bounds.y);
  }
  return image;
}

rt::Ref<prism::BitmapData> VxAnimateFilterRenderer::applyFilter(rt::Ref<prism::BitmapData> image,
                                                                rt::Ref<prism::FilterList> filters,
                                                                rt::Ref<prism::Rectangle> area) {
  // With nothing to apply, the caller gets the same image object back, not a copy, and the area is
  // not read.
  if (!filters || filters->length() == 0) return image;
  int32_t w = rt::clampToInt(std::ceil(area->width));
  int32_t h = rt::clampToInt(std::ceil(area->height));
  auto work = rt::make<prism::BitmapData>(w, h, true, 0);
  // Half the difference in size goes on each side: an image 100 wide in an area of 140 starts at
  // 20, which leaves a filter 20 pixels to spread into at either edge.
  work->copyPixels(image, image->get_rect(),
                   rt::make<prism::Point>((w - image->get_width()) * 0.5, (h - image->get_height()) * 0.5));
  if (!passes_) passes_ = std::make_shared<prism::gl::FilterPasses>();
  return passes_->apply(work, *filters);
}

rt::Ref<prism::BitmapData> VxAnimateFilterRenderer::applyBlend(rt::Value blend, rt::Ref<prism::BitmapData> image) {
  auto out = rt::make<prism::BitmapData>(image->get_width(), image->get_height(), true, 0);
  // Anything but a string leaves the mode empty, and the image is then drawn without one.
  std::optional<prism::BlendMode> mode =
      blend.isString() ? prism::blendModeFromName(blend.asString()) : std::optional<prism::BlendMode>();
  out->draw(image, nullptr, nullptr, mode);
  return out;
}

}  // namespace vxanimate::display
