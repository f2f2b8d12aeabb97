// Image decoding (every format the kit reads): bytes decode to a picture of the size
// they declare, or are refused; a decoded picture becomes a bitmap.
#include <cstdlib>

#include "FuzzInput.h"
#include "platform/gale/Image.h"
#include "platform/prism/BitmapData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vxfuzz::refusalsAllowed([&] {
    rt::Ref<gale::Image> image = gale::Image::fromBytes(vxfuzz::bytes(data, size));
    if (!image) return;
    const gale::ImageBuffer& buffer = *image->buffer;
    if (buffer.width <= 0 || buffer.height <= 0 ||
        buffer.data.size() != static_cast<size_t>(buffer.width) * static_cast<size_t>(buffer.height) * 4)
      std::abort();
    prism::BitmapData::fromImage(image);
  });
  return 0;
}
