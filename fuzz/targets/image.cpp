// Image decoding (every format the kit reads): bytes decode to a picture of the size
// they declare, or are refused; a decoded picture becomes a bitmap.
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "FuzzInput.h"
#include "platform/gale/Image.h"
#include "platform/gale/PngReader.h"
#include "platform/prism/BitmapData.h"

#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#include <stb/stb_image.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vxfuzz::refusalsAllowed([&] {
    rt::Ref<gale::Image> image = gale::Image::fromBytes(vxfuzz::bytes(data, size));
    if (!image) return;
    const gale::ImageBuffer& buffer = *image->buffer;
    if (buffer.width <= 0 || buffer.height <= 0 ||
        buffer.data.size() != static_cast<size_t>(buffer.width) * static_cast<size_t>(buffer.height) * 4)
      std::abort();
    prism::BitmapData::fromImage(image);
    // Where our reader of the common PNG form reads a file, the general decoder reads the
    // same pixels from it.
    int32_t w = 0, h = 0;
    std::vector<uint8_t> ours;
    if (gale::readCommonPng(data, size, w, h, ours)) {
      int gw = 0, gh = 0, channels = 0;
      stbi_uc* general = stbi_load_from_memory(data, static_cast<int>(size), &gw, &gh, &channels, 4);
      const bool same = general && gw == w && gh == h && std::equal(ours.begin(), ours.end(), general);
      stbi_image_free(general);
      if (!same) std::abort();
    }
  });
  return 0;
}
