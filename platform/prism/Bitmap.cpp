/*
 * Registers the fields, size properties and constructor defaults of Bitmap with the runtime; width
 * and height go through their getters and setters, so a write changes the scale.
 */
#include "platform/prism/Bitmap.h"

namespace prism {

RT_REGISTER(Bitmap)
void Bitmap::bind(rt::ClassBuilder<Bitmap>& c) {
  c.field("bitmapData", &Bitmap::bitmapData);
  c.field("pixelSnapping", &Bitmap::pixelSnapping);
  c.field("smoothing", &Bitmap::smoothing);
  c.property("width", &Bitmap::width, &Bitmap::setWidth).plainReadUsesGetter().plainWriteUsesSetter();
  c.property("height", &Bitmap::height, &Bitmap::setHeight).plainReadUsesGetter().plainWriteUsesSetter();
  c.constructor<rt::Ref<BitmapData>, rt::String, bool>(
      {{"bitmapData", rt::Value()}, {"pixelSnapping", "auto"}, {"smoothing", false}});
}

}  // namespace prism
