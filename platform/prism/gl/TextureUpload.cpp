#include "platform/prism/gl/TextureUpload.h"

#include <algorithm>
#include <bit>
#include <vector>

#include "platform/gale/GL.h"
#include "platform/prism/CpuRasteriser.h"

namespace prism::gl {

static_assert(std::endian::native == std::endian::little, "pixel words are laid out as little-endian bytes");

void uploadPremultiplied(const uint32_t* argb, int32_t width, int32_t height, size_t pitch, bool rgba) {
  if (width <= 0 || height <= 0) return;
  constexpr size_t kStripWords = size_t{1} << 16;  // 256 KB, within the processor's cache
  const int32_t rowsPerStrip = static_cast<int32_t>(std::max<size_t>(1, kStripWords / static_cast<size_t>(width)));
  std::vector<uint32_t> strip(static_cast<size_t>(std::min(rowsPerStrip, height)) * static_cast<size_t>(width));
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  for (int32_t y0 = 0; y0 < height; y0 += rowsPerStrip) {
    const int32_t rows = std::min(rowsPerStrip, height - y0);
    for (int32_t y = 0; y < rows; ++y) {
      const uint32_t* in = argb + static_cast<size_t>(y0 + y) * pitch;
      uint32_t* out = strip.data() + static_cast<size_t>(y) * width;
      if (rgba) {
        for (int32_t x = 0; x < width; ++x) {
          const uint32_t p = cpu::premultiplied(in[x]);
          out[x] = (p & 0xFF00FF00u) | ((p >> 16) & 0xFFu) | ((p & 0xFFu) << 16);
        }
      } else {
        for (int32_t x = 0; x < width; ++x) out[x] = cpu::premultiplied(in[x]);
      }
    }
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, y0, width, rows, rgba ? GL_RGBA : GL_BGRA, GL_UNSIGNED_BYTE, strip.data());
  }
}

}  // namespace prism::gl
