#include "platform/prism/gl/TextureUpload.h"

#include <algorithm>
#include <bit>
#include <memory>
#include <optional>
#include <semaphore>
#include <system_error>
#include <thread>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/gale/GL.h"
#include "platform/prism/CpuRasteriser.h"

namespace prism::gl {

static_assert(std::endian::native == std::endian::little, "pixel words are laid out as little-endian bytes");

namespace {

uint32_t premultipliedWord(uint32_t argb, bool rgba) {
  const uint32_t p = cpu::premultiplied(argb);
  return rgba ? (p & 0xFF00FF00u) | ((p >> 16) & 0xFFu) | ((p & 0xFFu) << 16) : p;
}

#if defined(__SSE2__)
// Four pixels premultiplied as the word form does it, channel by channel in 16-bit
// lanes: t = c * a + 128, (t + (t >> 8)) >> 8. Each word splits into its blue and red
// lanes and its green and alpha lanes; alpha is multiplied by 255, which that rounding
// gives back unchanged. The processor's baseline has no 32-bit multiply across lanes, so
// the compiler leaves the word form unvectorised.
inline __m128i roundedProduct(__m128i c, __m128i a) {
  const __m128i t = _mm_add_epi16(_mm_mullo_epi16(c, a), _mm_set1_epi16(0x80));
  return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
}

// The same shuffle of the 16-bit lanes in both halves.
template <int Order>
inline __m128i shuffleLanes(__m128i v) {
  return _mm_shufflehi_epi16(_mm_shufflelo_epi16(v, Order), Order);
}

inline __m128i premultiplyFour(__m128i words, bool rgba) {
  const __m128i blueRed = _mm_and_si128(words, _mm_set1_epi32(0x00FF00FF));
  const __m128i greenAlpha = _mm_srli_epi16(words, 8);
  const __m128i alphas = shuffleLanes<_MM_SHUFFLE(3, 3, 1, 1)>(greenAlpha);
  const __m128i alphaAnd255 = _mm_or_si128(_mm_and_si128(alphas, _mm_set1_epi32(0xFFFF)), _mm_set1_epi32(0x00FF0000));
  __m128i scaledBlueRed = roundedProduct(blueRed, alphas);
  if (rgba) scaledBlueRed = shuffleLanes<_MM_SHUFFLE(2, 3, 0, 1)>(scaledBlueRed);  // red first
  return _mm_or_si128(scaledBlueRed, _mm_slli_epi16(roundedProduct(greenAlpha, alphaAnd255), 8));
}
#endif

}  // namespace

void premultiplyRow(const uint32_t* argb, uint32_t* out, int32_t count, bool rgba) {
  int32_t x = 0;
#if defined(__SSE2__)
  for (; x + 4 <= count; x += 4) {
    const __m128i words = _mm_loadu_si128(reinterpret_cast<const __m128i*>(argb + x));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), premultiplyFour(words, rgba));
  }
#endif
  for (; x < count; ++x) out[x] = premultipliedWord(argb[x], rgba);
}

void uploadPremultiplied(const uint32_t* argb, int32_t width, int32_t height, size_t pitch, bool rgba, int32_t atX,
                         int32_t atY) {
  if (width <= 0 || height <= 0) return;
  constexpr size_t kStripWords = size_t{1} << 16;  // 256 KB, within the processor's cache
  const int32_t rowsPerStrip = static_cast<int32_t>(std::max<size_t>(1, kStripWords / static_cast<size_t>(width)));
  const int32_t strips = (height + rowsPerStrip - 1) / rowsPerStrip;
  const size_t stripWords = static_cast<size_t>(std::min(rowsPerStrip, height)) * static_cast<size_t>(width);
  auto premultiplyStrip = [&](int32_t index, uint32_t* out) {
    const int32_t y0 = index * rowsPerStrip;
    const int32_t rows = std::min(rowsPerStrip, height - y0);
    for (int32_t y = 0; y < rows; ++y)
      premultiplyRow(argb + static_cast<size_t>(y0 + y) * pitch, out + static_cast<size_t>(y) * width, width, rgba);
  };
  auto upload = [&](int32_t index, const uint32_t* strip) {
    const int32_t y0 = index * rowsPerStrip;
    glTexSubImage2D(GL_TEXTURE_2D, 0, atX, atY + y0, width, std::min(rowsPerStrip, height - y0), rgba ? GL_RGBA : GL_BGRA,
                    GL_UNSIGNED_BYTE, strip);
  };
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  // Every word of a strip is written before it is handed on, so none is cleared first.
  const auto strip = std::make_unique_for_overwrite<uint32_t[]>(stripWords);
  if (strips > 1) {
    // A large picture (a backdrop, a character's sheet) is premultiplied a strip ahead on
    // a helper while this thread hands the strip before to GL: two strip buffers, taken in
    // turn. Only this thread calls GL.
    const auto second = std::make_unique_for_overwrite<uint32_t[]>(stripWords);
    uint32_t* const buffers[2] = {strip.get(), second.get()};
    std::binary_semaphore ready[2]{std::binary_semaphore(0), std::binary_semaphore(0)};
    std::binary_semaphore empty[2]{std::binary_semaphore(1), std::binary_semaphore(1)};
    std::optional<std::thread> helper;
    try {
      helper.emplace([&] {
        for (int32_t i = 0; i < strips; ++i) {
          empty[i & 1].acquire();
          premultiplyStrip(i, buffers[i & 1]);
          ready[i & 1].release();
        }
      });
    } catch (const std::system_error&) {
      // No thread to start: the strips go one after another below.
    }
    if (helper) {
      for (int32_t i = 0; i < strips; ++i) {
        ready[i & 1].acquire();
        upload(i, buffers[i & 1]);
        empty[i & 1].release();
      }
      helper->join();
      return;
    }
  }
  for (int32_t i = 0; i < strips; ++i) {
    premultiplyStrip(i, strip.get());
    upload(i, strip.get());
  }
}

}  // namespace prism::gl
