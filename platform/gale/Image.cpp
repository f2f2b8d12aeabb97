#include "platform/gale/Image.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <future>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <unordered_map>

#include "platform/gale/DecodedAhead.h"
#include "platform/gale/PngReader.h"
#include "platform/gale/RenderContext.h"
#include "runtime/FileSystem.h"
#include "runtime/Function.h"

// The decoder's declarations; its body is StbImageDecoder.cpp.
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#include <stb/stb_image.h>

namespace gale {

RT_REGISTER(ImageBuffer)
void ImageBuffer::bind(rt::ClassBuilder<ImageBuffer>& c) {
  c.field("width", &ImageBuffer::width);
  c.field("height", &ImageBuffer::height);
  c.constructor<int32_t, int32_t>({{"width", 0}, {"height", 0}});
}

uint32_t ImageBuffer::getPixel32(int32_t x, int32_t y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return 0;
  const uint8_t* p = &data[(static_cast<size_t>(y) * width + x) * 4];
  return (uint32_t(p[3]) << 24) | (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
}

void ImageBuffer::appendArgb(std::vector<uint32_t>& out, const uint8_t* in, size_t count, uint32_t opaque) {
  // On a little-endian word, R, G, B, A to 0xAARRGGBB is swapping its first and third
  // bytes: four pixels at a time, through a short run on the stack.
  static_assert(std::endian::native == std::endian::little);
  using Words = uint32_t __attribute__((vector_size(16)));
  constexpr size_t kRun = 512;
  uint32_t run[kRun];
  while (count > 0) {
    const size_t n = std::min(count, kRun);
    size_t i = 0;
    for (; i + 4 <= n; i += 4) {
      Words v;
      std::memcpy(&v, in + i * 4, sizeof v);
      v = (v & 0xFF00FF00u) | ((v >> 16) & 0xFFu) | ((v & 0xFFu) << 16) | opaque;
      std::memcpy(run + i, &v, sizeof v);
    }
    for (; i < n; ++i) {
      uint32_t v;
      std::memcpy(&v, in + i * 4, sizeof v);
      run[i] = (v & 0xFF00FF00u) | ((v >> 16) & 0xFFu) | ((v & 0xFFu) << 16) | opaque;
    }
    out.insert(out.end(), run, run + n);
    in += n * 4;
    count -= n;
  }
}

bool ImageBuffer::takeArgbAhead(std::vector<uint32_t>& into) {
  std::vector<uint32_t> words = std::move(argbAhead.words);
  argbAhead.words.clear();
  if (argbAhead.width != width || argbAhead.height != height || words.empty() ||
      words.size() != static_cast<size_t>(width) * static_cast<size_t>(height) || data.size() != words.size() * 4)
    return false;
  into = std::move(words);
  return true;
}

void ImageBuffer::restoreBytes() {
  if (!heldAsWords()) return;
  // The words' byte order swapped back: the same swap of the first and third bytes.
  std::vector<uint32_t> rgba;
  rgba.reserve(argbAhead.words.size());
  appendArgb(rgba, reinterpret_cast<const uint8_t*>(argbAhead.words.data()), argbAhead.words.size());
  data.resize(rgba.size() * 4);
  std::memcpy(data.data(), rgba.data(), data.size());
}

rt::Ref<rt::Bytes> ImageBuffer::fileBytes() const {
  const bool decodedSize = fileWidth_ == width && fileHeight_ == height &&
                           (data.size() == static_cast<size_t>(width) * static_cast<size_t>(height) * 4 || heldAsWords());
  return decodedSize ? fileBytes_ : nullptr;
}

void ImageBuffer::keepFileBytes(rt::Ref<rt::Bytes> bytes) {
  fileBytes_ = std::move(bytes);
  fileWidth_ = width;
  fileHeight_ = height;
}

RT_REGISTER(Image)
void Image::bind(rt::ClassBuilder<Image>& c) {
  c.field("buffer", &Image::buffer);
  c.field("offsetX", &Image::offsetX);
  c.field("offsetY", &Image::offsetY);
  c.field("width", &Image::width);
  c.field("height", &Image::height);
  c.field("type", &Image::type);
  c.method("__fromBytes", &Image::__fromBytes, {"bytes", "onload"});
  c.method("__fromFile", &Image::__fromFile, {"path", "onload"});
  c.staticMethod("fromBytes", &Image::fromBytes, {"bytes"});
  c.staticMethod("fromFile", &Image::fromFile, {"path"});
  c.constructor<rt::Ref<ImageBuffer>, int32_t, int32_t, int32_t, int32_t, rt::Value, rt::Value>(
      {"buffer", {"offsetX", 0}, {"offsetY", 0}, {"width", -1}, {"height", -1}, "color", "type"});
}

void Image::construct(rt::Ref<ImageBuffer> buffer_, int32_t offsetX_, int32_t offsetY_, int32_t width_,
                      int32_t height_, rt::Value color, rt::Value type_) {
  offsetX = offsetX_;
  offsetY = offsetY_;
  width = width_;
  height = height_;
  if (type_.isString()) type = type_.asString();
  if (buffer_) {
    buffer = buffer_;
    if (width == -1) width = buffer->width;
    if (height == -1) height = buffer->height;
  } else if (width > 0 && height > 0) {
    buffer = rt::make<ImageBuffer>(width, height);
    uint32_t rgba = static_cast<uint32_t>(color.toInt());
    for (size_t i = 0; i < buffer->data.size(); i += 4) {
      buffer->data[i] = uint8_t(rgba >> 24);
      buffer->data[i + 1] = uint8_t(rgba >> 16);
      buffer->data[i + 2] = uint8_t(rgba >> 8);
      buffer->data[i + 3] = uint8_t(rgba);
    }
  }
}

int32_t Image::maxSide() {
  constexpr int32_t kMaxTextureSize = 0x0D33;
  auto context = NativeOpenGLRenderContext::current();
  rt::Value gpu = context ? context->getParameter(kMaxTextureSize) : rt::Value();
  return gpu.isNumber() && gpu.toInt() > 0 ? std::min(gpu.toInt(), MAX_SIDE) : MAX_SIDE;
}

namespace {

// A PNG's empty data chunks carry nothing, but the decoder copies from a null buffer
// when the first one is empty: a copy without them decodes the same picture. Null when
// there are none (or the bytes are no PNG).
std::unique_ptr<std::vector<uint8_t>> withoutEmptyDataChunks(const std::vector<uint8_t>& png) {
  if (!startsAsPng(png.data(), png.size())) return nullptr;
  std::unique_ptr<std::vector<uint8_t>> copy;
  size_t at = 8, kept = 0;  // bytes [kept, at) still to go into the copy
  // An empty data chunk at the very end may have its checksum cut off: it goes too.
  while (at + 8 <= png.size()) {
    const uint32_t length = pngChunkLength(&png[at]);
    const bool emptyData = length == 0 && std::memcmp(&png[at + 4], "IDAT", 4) == 0;
    if (emptyData) {
      if (!copy) copy = std::make_unique<std::vector<uint8_t>>();
      copy->insert(copy->end(), png.begin() + static_cast<ptrdiff_t>(kept), png.begin() + static_cast<ptrdiff_t>(at));
      kept = std::min(at + 12, png.size());
    }
    if (at + 12 > png.size() || length > png.size() - at - 12) break;  // a cut-off chunk: the decoder reports it
    at += 12 + size_t(length);
  }
  if (copy) copy->insert(copy->end(), png.begin() + static_cast<ptrdiff_t>(kept), png.end());
  return copy;
}

// False when a PNG data chunk claims more bytes than the file holds: the decoder grows its
// buffer to the claimed length before it finds the data missing, gigabytes for a short file.
bool pngDataChunksFit(const std::vector<uint8_t>& png) {
  if (!startsAsPng(png.data(), png.size())) return true;
  size_t at = 8;
  while (at + 8 <= png.size()) {
    const uint32_t length = pngChunkLength(&png[at]);
    const bool data = std::memcmp(&png[at + 4], "IDAT", 4) == 0;
    if (length > png.size() - at - 8) return !data;
    at += 12 + size_t(length);
  }
  return true;
}

// A JPEG Huffman table of more than 256 codes makes the decoder write past its tables, and
// a scan coded with a table never defined makes it read outside them: false when either
// would happen. Walks the segments and the coded data between them, as the decoder does
// (tables may follow a scan), and counts the scans in `scans`.
bool jpegTablesFit(const std::vector<uint8_t>& jpeg, int64_t& scans) {
  // The decoder skips fill bytes before the start marker too.
  const size_t size = jpeg.size();
  // It reads bytes past the end of the data as zero.
  auto byteAt = [&](size_t at) -> unsigned { return at < size ? jpeg[at] : 0; };
  bool defined[2][4] = {};  // [DC, AC][table id]
  bool progressive = false;
  size_t i = 0;
  while (i < size && jpeg[i] == 0xFF) ++i;
  if (i == 0 || i >= size || jpeg[i] != 0xD8) return true;
  ++i;
  while (i + 1 < size) {
    if (jpeg[i] != 0xFF) {
      ++i;  // coded data
      continue;
    }
    const uint8_t marker = jpeg[i + 1];
    if (marker == 0xFF) {
      ++i;  // fill byte
      continue;
    }
    if (marker == 0x00 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) {
      i += 2;  // a stuffed byte, or a marker without a segment
      continue;
    }
    if (marker == 0xD9 || i + 4 > size) break;
    const size_t length = (size_t(jpeg[i + 2]) << 8) | jpeg[i + 3];
    if (marker == 0xC4) {
      const size_t end = i + 2 + length;
      // Tables follow one another while the segment has room, each read whole; the
      // decoder reads bytes past the end of the data as zero.
      for (size_t at = i + 4; at < end && at < size;) {
        size_t codes = 0;
        for (size_t k = 1; k <= 16; ++k) codes += byteAt(at + k);
        if (codes > 256) return false;
        const unsigned kind = jpeg[at] >> 4, id = jpeg[at] & 15;
        if (kind < 2 && id < 4) defined[kind][id] = true;
        at += 17 + codes;
      }
    } else if (marker == 0xC2) {
      progressive = true;
    } else if (marker == 0xDA) {
      ++scans;
      // Which tables the scan reads: a baseline scan both of each component's; a
      // progressive one the DC table on a first DC pass, the AC table on an AC pass.
      const size_t components = byteAt(i + 4);
      const unsigned start = byteAt(i + 5 + 2 * components), high = byteAt(i + 7 + 2 * components) >> 4;
      const bool usesDc = !progressive || (start == 0 && high == 0);
      const bool usesAc = !progressive || start != 0;
      for (size_t c = 0; c < components; ++c) {
        const unsigned tables = byteAt(i + 6 + 2 * c), dc = tables >> 4, ac = tables & 15;
        if (usesDc && (dc > 3 || !defined[0][dc])) return false;
        if (usesAc && (ac > 3 || !defined[1][ac])) return false;
      }
    }
    i += 2 + length;
  }
  return true;
}

// The most pixels one byte of each form can describe, with room to spare: deflate packs
// at most 1032 bytes into one and a PNG byte holds up to 8 pixels; a JPEG block of 64
// pixels takes at least a bit or so; a GIF code of 12 bits stands for at most 4096; a
// TGA run packet of 2 bytes for 128; a BMP byte for 8. The decoder reads missing data as
// zeros, so without this a cut-off file of a few bytes decodes as a picture of any size.
int64_t pixelsPerByte(const std::vector<uint8_t>& b) {
  auto starts = [&](std::initializer_list<uint8_t> magic) {
    return b.size() >= magic.size() && std::equal(magic.begin(), magic.end(), b.begin());
  };
  if (starts({0x89, 'P', 'N', 'G'})) return 16384;
  if (starts({0xFF})) return 2048;
  if (starts({'G', 'I', 'F', '8'})) return 4096;
  if (starts({'B', 'M'})) return 16;
  return 128;  // what the decoder takes for TGA
}

}  // namespace

rt::Ref<ImageBuffer> Image::decode(const std::vector<uint8_t>& bytes, int32_t side) {
  if (bytes.empty()) return nullptr;
  std::unique_ptr<std::vector<uint8_t>> mended = withoutEmptyDataChunks(bytes);
  const std::vector<uint8_t>& input = mended ? *mended : bytes;
  int64_t scans = 0;
  if (!jpegTablesFit(input, scans) || !pngDataChunksFit(input)) return nullptr;
  const int length = static_cast<int>(std::min<size_t>(input.size(), INT32_MAX));
  // Each scan of a JPEG may take the decoder over the whole picture, missing data read as
  // zeros: a few bytes a scan would otherwise keep it busy for many seconds.
  const int64_t backed = static_cast<int64_t>(input.size()) * pixelsPerByte(input) / std::max<int64_t>(1, scans);
  auto fits = [&](int64_t w, int64_t h) {
    return w >= 1 && h >= 1 && w <= side && h <= side && w * h <= MAX_PIXELS && w * h <= backed;
  };
  int w = 0, h = 0, channels = 0;
  // The size the header declares is checked before anything is allocated for it (a
  // bitmap stored top row first declares its height as negative).
  if (!stbi_info_from_memory(input.data(), length, &w, &h, &channels) || !fits(std::abs(int64_t(w)), std::abs(int64_t(h))))
    return nullptr;
  auto decoded = rt::make<ImageBuffer>();
  if (!readCommonPng(input.data(), input.size(), w, h, decoded->data)) {
    stbi_uc* pixels = stbi_load_from_memory(input.data(), length, &w, &h, &channels, 4);
    if (!pixels) return nullptr;
    if (!fits(w, h)) {
      stbi_image_free(pixels);
      return nullptr;
    }
    decoded->data.assign(pixels, pixels + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    stbi_image_free(pixels);
  } else if (!fits(w, h)) {
    return nullptr;
  }
  decoded->width = w;
  decoded->height = h;
  return decoded;
}

void Image::adopt(const rt::Ref<ImageBuffer>& decoded, const rt::Value& callback) {
  buffer = decoded;
  if (width == -1) width = decoded->width;
  if (height == -1) height = decoded->height;
  if (!callback.isNull()) rt::callWith(callback, rt::Value(rt::Ref<Image>(this)));
}

bool Image::decodeAndAdopt(const rt::Ref<rt::Bytes>& bytes, const rt::Value& callback, bool fileRead) {
  if (!bytes || bytes->length() == 0) return false;
  rt::Ref<ImageBuffer> decoded;
  decoded = decode(bytes->data(), maxSide());
  if (!decoded) return false;
  // Only bytes this kit read itself: a caller's bytes may change after.
  if (fileRead) decoded->keepFileBytes(bytes);
  adopt(decoded, callback);
  return true;
}

bool Image::__fromBytes(const rt::Ref<rt::Bytes>& bytes, const rt::Value& callback) {
  return decodeAndAdopt(bytes, callback, false);
}

namespace {

// Null when the bytes do not decode.
DecodedAhead<rt::Ref<ImageBuffer>>& picturesAhead() {
  static DecodedAhead<rt::Ref<ImageBuffer>> ahead;
  return ahead;
}

}  // namespace

void Image::decodeAhead(const rt::String& path) {
  picturesAhead().start(path, [side = maxSide()](const rt::Ref<rt::Bytes>& bytes) {
    rt::Ref<ImageBuffer> pixels = decode(bytes->data(), side);
    // The display kit's form too, so the thread that takes the picture only moves it.
    if (ImageBuffer* p = pixels.get()) {
      p->keepFileBytes(bytes);
      p->argbAhead.width = p->width;
      p->argbAhead.height = p->height;
      p->argbAhead.words.reserve(p->data.size() / 4);
      ImageBuffer::appendArgb(p->argbAhead.words, p->data.data(), p->data.size() / 4);
      std::vector<uint8_t>().swap(p->data);
    }
    return pixels;
  });
}

rt::Ref<ImageBuffer> Image::takeDecodedAhead(const rt::String& path) {
  if (path.isNull()) return nullptr;
  std::optional<rt::Ref<ImageBuffer>> ahead = picturesAhead().take(path);
  return ahead && *ahead && (*ahead)->heldAsWords() ? *ahead : nullptr;
}

void Image::dropDecodedAhead() { picturesAhead().drop(); }

bool Image::__fromFile(const rt::String& path, const rt::Value& callback) {
  if (!rt::FileSystem::isFile(path)) return false;
  if (std::optional<rt::Ref<ImageBuffer>> ahead = picturesAhead().take(path)) {
    if (!*ahead) return false;
    (*ahead)->restoreBytes();
    adopt(*ahead, callback);
    return true;
  }
  rt::Ref<rt::Bytes> bytes;
  try {
    bytes = rt::FileSystem::readBytes(path);
  } catch (const std::exception&) {
    return false;
  }
  return decodeAndAdopt(bytes, callback, true);
}

rt::Ref<Image> Image::fromBytes(const rt::Ref<rt::Bytes>& bytes) {
  auto image = rt::make<Image>();
  return image->__fromBytes(bytes) ? image : nullptr;
}

rt::Ref<Image> Image::fromFile(const rt::String& path) {
  auto image = rt::make<Image>();
  return image->__fromFile(path) ? image : nullptr;
}

}  // namespace gale
