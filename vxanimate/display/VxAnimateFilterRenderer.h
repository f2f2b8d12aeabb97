#pragma once
// The image work of atlas filters, one per atlas sprite: what an off-screen camera
// collected becomes one bitmap, and a filter list runs over it pass by pass on the GPU.
#include <memory>

#include "platform/prism/BitmapData.h"
#include "platform/prism/BlendMode.h"
#include "platform/prism/DisplayObject.h"
#include "platform/prism/Graphics.h"
#include "platform/prism/filters/BitmapFilter.h"
#include "platform/prism/geom/Rectangle.h"

namespace prism::gl {
class FilterPasses;
}

namespace vxanimate::display {

class VxAnimateFilterRenderer : public rt::Object {
  RT_CLASS(VxAnimateFilterRenderer, rt::Object, "vxanimate.display.VxAnimateFilterRenderer")
 public:
  void construct() {}

  // The canvas's drawing (an off-screen camera's quads) painted into a bitmap of its
  // bounds' size, or null when it draws nothing.
  rt::Ref<prism::BitmapData> graphicstoBitmapData(rt::Ref<prism::Sprite> canvas);
  // The image run through every filter's passes in a work image of the area's size.
  rt::Ref<prism::BitmapData> applyFilter(rt::Ref<prism::BitmapData> image, rt::Ref<prism::FilterList> filters,
                                         rt::Ref<prism::Rectangle> area);
  // The image drawn into a new one of its size with the blend mode (a mode's text).
  rt::Ref<prism::BitmapData> applyBlend(rt::Value blend, rt::Ref<prism::BitmapData> image);
  // The largest off-screen image side the GPU takes.
  static int32_t maxImageSize();

 private:
  // The GPU side, made when a filter first runs.
  std::shared_ptr<prism::gl::FilterPasses> passes_;
};

}  // namespace vxanimate::display
