// Bitmap fonts read from a picture (glyph cells on a background colour, the first
// pixel's): the first two bytes give the picture's size, each further byte one pixel
// of four colours (background, cell, ink, other). Any picture gives a font.
#include <algorithm>

#include "FuzzEngine.h"
#include "FuzzInput.h"
#include "vexel/graphics/frames/VxBitmapFont.h"

using vexel::graphics::frames::VxBitmapFont;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  vxfuzz::EngineInput engine;
  const int32_t w = 1 + data[0] % 64, h = 1 + data[1] % 64;
  constexpr int32_t kColours[] = {static_cast<int32_t>(0xFF00FF00), static_cast<int32_t>(0xFF0000FF),
                                  static_cast<int32_t>(0xFFFFFFFF), 0};
  auto bitmap = rt::make<prism::BitmapData>(w, h, true, kColours[0]);
  for (size_t i = 2; i < size && i - 2 < static_cast<size_t>(w * h); ++i) {
    const int32_t at = static_cast<int32_t>(i - 2);
    bitmap->setPixel32(at % w, at / w, kColours[data[i] % 4]);
  }
  vxfuzz::refusalsAllowed([&] {
    VxBitmapFont::Ref font = VxBitmapFont::fromXNA(rt::Value(bitmap), nullptr, kColours[1]);
    if (font) font->destroy();
  });
  return 0;
}
