/*
 * Builds linear gradients in layers, each method resting on the one before. createGradientMatrix
 * works out the box, alphas and stops; createGradientBitmapData turns them into a vector fill and
 * draws it to pixels. The array, sprite and overlay methods then read, wrap or paint that bitmap.
 * No state is kept between calls, and the overlays change the destination they are given and
 * return that same object.
 */
#include "vexel/util/VxGradient.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/prism/Bitmap.h"
#include "platform/prism/DisplayObject.h"
#include "platform/prism/Graphics.h"
#include "platform/prism/geom/Matrix.h"
#include "platform/prism/geom/Point.h"
#include "platform/prism/geom/Rectangle.h"
#include "runtime/Error.h"
#include "runtime/Num.h"
#include "vexel/VxSprite.h"
#include "vexel/util/VxColor.h"

namespace vexel::util {

namespace {

// A chunk size of 0 would divide by zero; below 1 means no banding.
int32_t chunks(int32_t chunkSize) { return std::max(1, chunkSize); }

}  // namespace

rt::Ref<rt::Record> VxGradient::createGradientMatrix(int32_t width, int32_t height, const Colors& colors,
                                                     int32_t chunkSize, int32_t rotation) {
  const rt::Array<int32_t>& list = *colors;
  // Divided as a double, so the box may end on part of a row: a height of 100 in chunks of 8 gives
  // 12.5.
  const double stripHeight = static_cast<double>(height) / chunks(chunkSize);
  auto box = rt::make<prism::Matrix>();
  // The angle is given in degrees and the box takes radians.
  box->createGradientBox(width, stripHeight, M_PI / 180 * rotation, 0, 0);

  auto alpha = rt::make<rt::Array<double>>();
  for (int32_t i = 0; i < list.length(); ++i) alpha->push(VxColor::get_alphaFloat(list.get(i)));

  auto ratio = rt::make<rt::Array<int32_t>>();
  const int32_t n = list.length();
  ratio->push(0);
  // Two colours need just the end stops, and the test also keeps n - 1 from being 0 in the
  // division for a single colour.
  if (n > 2) {
    // Whole-number steps: four colours give 0, 85, 170, 255, while three give 0, 127, 255, the
    // rounding being taken up by the last gap.
    const int32_t step = 255 / (n - 1);
    for (int32_t i = 1; i <= n - 2; ++i) ratio->push(step * i);
  }
  ratio->push(255);

  auto info = rt::make<rt::Record>();
  info->set("matrix", rt::Value(box));
  info->set("alpha", rt::Value(alpha));
  info->set("ratio", rt::Value(ratio));
  return info;
}

VxGradient::Bitmap VxGradient::createGradientBitmapData(int32_t width, int32_t height, const Colors& colors,
                                                        int32_t chunkSize, int32_t rotation, bool interpolate) {
  const rt::Array<int32_t>& list = *colors;
  // A size of 0 becomes 1, so the callers get at least one pixel for it; negative sizes are not
  // changed here.
  width = width == 0 ? 1 : width;
  height = height == 0 ? 1 : height;
  const int32_t chunk = chunks(chunkSize);
  rt::Ref<rt::Record> info = createGradientMatrix(width, height, colors, chunk, rotation);

  // The fill takes parallel lists, so the colours are split into rgb and alpha in the same order,
  // and the whole-number stops are widened to double.
  std::vector<uint32_t> rgb;
  std::vector<double> alphas, ratios;
  for (int32_t i = 0; i < list.length(); ++i) rgb.push_back(VxColor::get_rgb(list.get(i)));
  auto alphaList = info->get("alpha").as<rt::Array<double>>();
  auto ratioList = info->get("ratio").as<rt::Array<int32_t>>();
  for (int32_t i = 0; i < alphaList->length(); ++i) alphas.push_back(alphaList->get(i));
  for (int32_t i = 0; i < ratioList->length(); ++i) ratios.push_back(ratioList->get(i));

  auto shape = rt::make<prism::Sprite>();
  const rt::Ref<prism::Graphics>& g = shape->graphics();
  g->beginGradientFill("linear", rgb, alphas, ratios, info->get("matrix").as<prism::Matrix>(), "pad",
                       interpolate ? "rgb" : "linearRGB", 0);
  // The same fractional height as the gradient box, so the fill covers the whole run of colours
  // even where the strip bitmap below has fewer rows.
  g->drawRect(0, 0, width, static_cast<double>(height) / chunk);

  auto result = rt::make<prism::BitmapData>(width, height, true, 0);
  // Without banding the shape already has the full height and is drawn directly.
  if (chunk == 1) {
    result->draw(shape);
    return result;
  }
  // Whole rows only: for a height of 100 and a chunk of 8 the strip has 12, each stretched to a
  // band 8 rows high, which covers 96.
  auto strip = rt::make<prism::BitmapData>(width, height / chunk, true, 0);
  auto shown = rt::make<prism::Bitmap>(strip);
  strip->draw(shape);
  // This scale serves twice: the stretch matrix is made from it, and the height read after the
  // draw tells how far the bands reach.
  shown->scaleY = chunk;
  auto stretch = rt::make<prism::Matrix>();
  stretch->scale(shown->scaleX, shown->scaleY);
  result->draw(shown, stretch);
  // The rows whole bands do not reach take the end colour.
  const double banded = shown->height();
  // In the example above this fills rows 96 to 99; when the chunk divides the height evenly the
  // rectangle has no height. The colour goes in with its alpha, and an empty list leaves the rows
  // at 0.
  result->fillRect(rt::make<prism::Rectangle>(0, banded, width, height - banded),
                   list.length() > 0 ? list.get(list.length() - 1) : 0);
  return result;
}

VxGradient::Colors VxGradient::createGradientArray(int32_t width, int32_t height, const Colors& colors,
                                                   int32_t chunkSize, int32_t rotation, bool interpolate) {
  // Only column 0 is read below, so the list follows the gradient at the default rotation of 90;
  // at 0 the colours change along x and the rows come out alike.
  Bitmap bitmap = createGradientBitmapData(width, height, colors, chunkSize, rotation, interpolate);
  auto rows = rt::make<rt::Array<int32_t>>();
  // Counts by the bitmap's own height, not the argument: a height of 0 still gives one row.
  for (int32_t y = 0; y < bitmap->get_height(); ++y) rows->push(bitmap->getPixel32(0, y));
  return rows;
}

VxGradient::Bitmap VxGradient::overlayGradientOnBitmapData(const Bitmap& dest, int32_t width, int32_t height,
                                                           const Colors& colors, int32_t destX, int32_t destY,
                                                           int32_t chunkSize, int32_t rotation, bool interpolate) {
  if (!dest) rt::throwNullObject();
  // Limited before the gradient is built, so a smaller destination gets all the colours squeezed
  // into its size rather than the first part of a larger gradient. The offset is not taken off: at
  // a destX above 0 a full-width gradient reaches past the right edge.
  width = std::min(width, dest->get_width());
  height = std::min(height, dest->get_height());
  Bitmap gradient = createGradientBitmapData(width, height, colors, chunkSize, rotation, interpolate);
  dest->copyPixels(gradient, gradient->get_rect(), rt::make<prism::Point>(destX, destY), nullptr, nullptr, true);
  // The gradient was made for this call alone, so its pixels are released once they are copied.
  gradient->dispose();
  return dest;
}

rt::Ref<VxSprite> VxGradient::createGradientVxSprite(int32_t width, int32_t height, const Colors& colors,
                                                     int32_t chunkSize, int32_t rotation, bool interpolate) {
  Bitmap bitmap = createGradientBitmapData(width, height, colors, chunkSize, rotation, interpolate);
  auto sprite = rt::make<VxSprite>();
  sprite->set_pixels(bitmap);
  return sprite;
}

rt::Ref<VxSprite> VxGradient::overlayGradientOnVxSprite(const rt::Ref<VxSprite>& dest, int32_t width, int32_t height,
                                                        const Colors& colors, int32_t destX, int32_t destY,
                                                        int32_t chunkSize, int32_t rotation, bool interpolate) {
  if (!dest) rt::throwNullObject();
  // The size is narrowed before drawing, as in the bitmap overlay, and again without regard to the
  // offset.
  if (dest->get_width() < width) width = rt::toInt(dest->get_width());
  if (dest->get_height() < height) height = rt::toInt(dest->get_height());
  rt::Ref<VxSprite> gradient = createGradientVxSprite(width, height, colors, chunkSize, rotation, interpolate);
  dest->stamp(gradient, destX, destY);
  gradient->destroy();  // destroy reviewed: painted here and copied
  return dest;
}

RT_REGISTER(VxGradient)
void VxGradient::bind(rt::ClassBuilder<VxGradient>& c) {
  // Calls by name take their defaults from these lists and C++ calls take theirs from the header,
  // so a default changed in one place has to be changed in the other. The names stand in the order
  // of the C++ parameters.
  c.staticMethod("createGradientMatrix", &createGradientMatrix,
                 {"width", "height", "colors", {"chunkSize", 1}, {"rotation", 90}});
  c.staticMethod("createGradientBitmapData", &createGradientBitmapData,
                 {"width", "height", "colors", {"chunkSize", 1}, {"rotation", 90}, {"interpolate", true}});
  c.staticMethod("createGradientArray", &createGradientArray,
                 {"width", "height", "colors", {"chunkSize", 1}, {"rotation", 90}, {"interpolate", true}});
  c.staticMethod("overlayGradientOnBitmapData", &overlayGradientOnBitmapData,
                 {"dest", "width", "height", "colors", {"destX", 0}, {"destY", 0}, {"chunkSize", 1}, {"rotation", 90},
                  {"interpolate", true}});
  c.staticMethod("createGradientVxSprite", &createGradientVxSprite,
                 {"width", "height", "colors", {"chunkSize", 1}, {"rotation", 90}, {"interpolate", true}});
  c.staticMethod("overlayGradientOnVxSprite", &overlayGradientOnVxSprite,
                 {"dest", "width", "height", "colors", {"destX", 0}, {"destY", 0}, {"chunkSize", 1}, {"rotation", 90},
                  {"interpolate", true}});
}

}  // namespace vexel::util
