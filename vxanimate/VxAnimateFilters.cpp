// The off-screen half of atlas drawing: what a filter camera collected becomes one
// bitmap, runs through the filters and is stored in its cache with its placement.
#include <cmath>

#include "vexel/VxCamera.h"
#include "vexel/graphics/VxGraphic.h"
#include "vxanimate/VxAnimate.h"
#include "vxanimate/data/AtlasLog.h"

namespace vxanimate {

using vexel::VxCamera;
using vexel::math::VxMatrix;

namespace {

// The frame shows the bitmap now: its graphic's earlier bitmap is disposed.
void storeInCache(const VxAnimate::FrameRef& frame, const rt::Ref<prism::BitmapData>& image) {
  auto graphic = frame->parent.lock();
  if (!graphic) return;
  if (graphic->bitmap && graphic->bitmap != image) graphic->bitmap->dispose();
  graphic->set_bitmap(image);
  frame->frame->set(0, 0, image->get_width(), image->get_height());
  frame->sourceSize->set(image->get_width(), image->get_height());
  frame->cacheFrameMatrix();
}

void clearCamera(const rt::Ref<VxCamera>& camera) {
  camera->clearDrawStack();
  if (camera->canvas) camera->canvas->graphics()->clear();
}

}  // namespace

long VxAnimate::offscreenRenders = 0;

void VxAnimate::renderFilter(rt::Ref<VxCamera> camera, rt::Ref<prism::FilterList> filters, FrameRef frame,
                             MatrixRef placement, rt::Ref<FilterRenderer> renderer) {
  ++offscreenRenders;
  // The collected drawing is a canvas's, which only tile rendering has: blit rendering
  // keeps what the cache had.
  if (!camera->canvas) return;
  camera->render();
  prism::GraphicsBounds bounds = camera->canvas->graphics()->bounds();
  if (bounds.width > 0 && bounds.height > 0) {
    // An image the GPU could not hold is not made; the cache keeps what it had.
    int32_t limit = FilterRenderer::maxImageSize();
    double growX = 0, growY = 0;  // margins of many filters add up past an Int
    if (filters)
      for (const auto& f : *filters) {
        if (!f) continue;
        growX += f->__leftExtension + f->__rightExtension;
        growY += f->__topExtension + f->__bottomExtension;
      }
    if (std::ceil(bounds.width) + growX > limit || std::ceil(bounds.height) + growY > limit) {
      data::reportError(rt::String("An off-screen atlas image is larger than the GPU's largest texture; it is not drawn"));
      clearCamera(camera);
      return;
    }
  }
  auto image = renderer->graphicstoBitmapData(camera->canvas);
  if (!image) return;
  auto area = image->get_rect();
  // Where the collected content lies under the placement.
  double cx = bounds.x, cy = bounds.y;
  {
    double xs[4] = {bounds.x, bounds.x + bounds.width, bounds.x, bounds.x + bounds.width};
    double ys[4] = {bounds.y, bounds.y, bounds.y + bounds.height, bounds.y + bounds.height};
    cx = INFINITY;
    cy = INFINITY;
    for (int k = 0; k < 4; ++k) {
      cx = std::min(cx, placement->a * xs[k] + placement->c * ys[k] + placement->tx);
      cy = std::min(cy, placement->b * xs[k] + placement->d * ys[k] + placement->ty);
    }
  }
  if (filters && filters->length() > 0) image = applyFilter(renderer, image, filters, area);
  placement->translate(cx + area->x - (image->get_width() - area->width) * 0.5,
                       cy + area->y - (image->get_height() - area->height) * 0.5);
  clearCamera(camera);
  storeInCache(frame, image);
}

rt::Ref<prism::BitmapData> VxAnimate::applyFilter(rt::Ref<FilterRenderer> renderer, rt::Ref<prism::BitmapData> image,
                                                  rt::Ref<prism::FilterList> filters,
                                                  rt::Ref<prism::Rectangle> area) {
  prism::Rectangle extension;
  for (const auto& f : *filters) {
    if (!f) continue;
    prism::Rectangle reach(-f->__leftExtension, -f->__topExtension, f->__leftExtension + f->__rightExtension,
                           f->__topExtension + f->__bottomExtension);
    // Room on one axis only (a blur along x alone) is a box of no height that still
    // counts: only the untouched start takes the first box as it is, and every later one
    // widens the room, so no filter's output is cut off.
    if (extension.width == 0 && extension.height == 0) {
      extension.copyFrom(reach);
    } else {
      double left = std::min(extension.x, reach.x), top = std::min(extension.y, reach.y);
      double right = std::max(extension.get_right(), reach.get_right());
      double bottom = std::max(extension.get_bottom(), reach.get_bottom());
      extension.setTo(left, top, right - left, bottom - top);
    }
  }
  area->x += extension.x;
  area->y += extension.y;
  area->width += extension.width;
  area->height += extension.height;
  return renderer->applyFilter(image, filters, area);
}

}  // namespace vxanimate
