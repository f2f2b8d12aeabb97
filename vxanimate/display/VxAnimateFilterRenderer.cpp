#include "vxanimate/display/VxAnimateFilterRenderer.h"

#include <cmath>

#include "platform/prism/geom/Matrix.h"
#include "platform/prism/geom/Point.h"
#include "platform/prism/gl/FilterPasses.h"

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

rt::Ref<prism::BitmapData> VxAnimateFilterRenderer::graphicstoBitmapData(rt::Ref<prism::Sprite> canvas) {
  if (!canvas) return nullptr;
  prism::GraphicsBounds bounds = canvas->graphics()->bounds();
  if (!(bounds.width > 0 && bounds.height > 0)) return nullptr;
  auto image = rt::make<prism::BitmapData>(static_cast<int32_t>(std::ceil(bounds.width)),
                                           static_cast<int32_t>(std::ceil(bounds.height)), true, 0);
  image->draw(canvas, rt::make<prism::Matrix>(1, 0, 0, 1, -bounds.x, -bounds.y), nullptr, std::nullopt, nullptr,
              true);
  return image;
}

rt::Ref<prism::BitmapData> VxAnimateFilterRenderer::applyFilter(rt::Ref<prism::BitmapData> image,
                                                                rt::Ref<prism::FilterList> filters,
                                                                rt::Ref<prism::Rectangle> area) {
  if (!filters || filters->length() == 0) return image;
  int32_t w = static_cast<int32_t>(std::ceil(area->width));
  int32_t h = static_cast<int32_t>(std::ceil(area->height));
  auto work = rt::make<prism::BitmapData>(w, h, true, 0);
  work->copyPixels(image, image->get_rect(),
                   rt::make<prism::Point>((w - image->get_width()) * 0.5, (h - image->get_height()) * 0.5));
  if (!passes_) passes_ = std::make_shared<prism::gl::FilterPasses>();
  return passes_->apply(work, *filters);
}

rt::Ref<prism::BitmapData> VxAnimateFilterRenderer::applyBlend(rt::Value blend, rt::Ref<prism::BitmapData> image) {
  auto out = rt::make<prism::BitmapData>(image->get_width(), image->get_height(), true, 0);
  std::optional<prism::BlendMode> mode =
      blend.isString() ? prism::blendModeFromName(blend.asString()) : std::optional<prism::BlendMode>();
  out->draw(image, nullptr, nullptr, mode);
  return out;
}

}  // namespace vxanimate::display
