// Our reader of the common PNG form against the general decoder: every picture it takes
// decodes to the general decoder's pixels, and it leaves every other form and every
// irregular file to it. Then the pixel steps after decoding: a view of a picture becoming a
// bitmap, premultiplying, and uploads taller than one strip; and decoding files ahead.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/gale/Image.h"
#include "platform/gale/PngReader.h"
#include "platform/prism/Bitmap.h"
#include "platform/prism/BitmapData.h"
#include "platform/prism/CpuRasteriser.h"
#include "platform/prism/Stage.h"
#include "runtime/Function.h"
#include "support/Headless.h"

#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#include <stb/stb_image.h>

// Cases name only the parts of a file they change.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace {

using Bytes = std::vector<uint8_t>;

void put32be(Bytes& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

void chunk(Bytes& png, const char* type, const Bytes& data) {
  put32be(png, static_cast<uint32_t>(data.size()));
  Bytes body(type, type + 4);
  body.insert(body.end(), data.begin(), data.end());
  png.insert(png.end(), body.begin(), body.end());
  put32be(png, static_cast<uint32_t>(crc32(0, body.data(), static_cast<uInt>(body.size()))));
}

uint8_t paeth(int a, int b, int c) {
  const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  return static_cast<uint8_t>(pa <= pb && pa <= pc ? a : pb <= pc ? b : c);
}

// What a PNG file is made of; `edit` changes the finished file's bytes last.
struct Png {
  uint32_t width = 5, height = 4;
  uint8_t depth = 8, colour = 6, interlace = 0;
  std::vector<uint8_t> filters = {0};  // row y takes filters[y % size]
  int dataChunks = 1;
  int level = 6;
  Bytes beforeData;  // whole chunks between the header and the data
  bool end = true;
  int extraRawBytes = 0;
  std::function<void(Bytes&)> edit;
  bool fewValues = false;  // channels of a few values only, so the predictor meets ties
};

size_t channelsOf(uint8_t colour) { return colour == 6 ? 4 : colour == 2 ? 3 : colour == 4 ? 2 : 1; }

// A mix of every channel value, alpha included, that differs from row to row; or a
// scatter of five values.
uint8_t sample(uint32_t x, uint32_t y, size_t c, bool fewValues) {
  if (!fewValues) return static_cast<uint8_t>(x * 37 + y * 101 + c * 59 + (x * y) % 7);
  const uint32_t hash = (x * 73856093u) ^ (y * 19349663u) ^ (static_cast<uint32_t>(c) * 83492791u);
  return static_cast<uint8_t>((hash >> 7) % 5 * 20);
}

Bytes encode(const Png& p) {
  const size_t bpp = channelsOf(p.colour) * (p.depth / 8 ? p.depth / 8 : 1);
  const size_t rowBytes = (size_t(p.width) * channelsOf(p.colour) * p.depth + 7) / 8;
  Bytes raw, prior(rowBytes, 0), row(rowBytes);
  for (uint32_t y = 0; y < p.height; ++y) {
    for (size_t i = 0; i < rowBytes; ++i) row[i] = sample(static_cast<uint32_t>(i / bpp), y, i % bpp, p.fewValues);
    const uint8_t filter = p.filters[y % p.filters.size()];
    raw.push_back(filter);
    for (size_t i = 0; i < rowBytes; ++i) {
      const int left = i >= bpp ? row[i - bpp] : 0, up = prior[i], upLeft = i >= bpp ? prior[i - bpp] : 0;
      const int predicted = filter == 1 ? left : filter == 2 ? up : filter == 3 ? (left + up) / 2
                            : filter == 4 ? paeth(left, up, upLeft) : 0;
      raw.push_back(static_cast<uint8_t>(row[i] - predicted));
    }
    prior = row;
  }
  raw.insert(raw.end(), static_cast<size_t>(p.extraRawBytes), 0);
  uLongf zSize = compressBound(static_cast<uLong>(raw.size()));
  Bytes z(zSize);
  compress2(z.data(), &zSize, raw.data(), static_cast<uLong>(raw.size()), p.level);
  z.resize(zSize);

  Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  Bytes header;
  put32be(header, p.width);
  put32be(header, p.height);
  header.insert(header.end(), {p.depth, p.colour, 0, 0, p.interlace});
  chunk(png, "IHDR", header);
  png.insert(png.end(), p.beforeData.begin(), p.beforeData.end());
  const size_t piece = z.size() / static_cast<size_t>(p.dataChunks) + 1;
  for (size_t at = 0; at < z.size(); at += piece)
    chunk(png, "IDAT", Bytes(z.begin() + static_cast<ptrdiff_t>(at), z.begin() + static_cast<ptrdiff_t>(std::min(z.size(), at + piece))));
  if (p.end) chunk(png, "IEND", {});
  if (p.edit) p.edit(png);
  return png;
}

Bytes chunkBytes(const char* type, const Bytes& data) {
  Bytes out;
  chunk(out, type, data);
  return out;
}

// The general decoder's RGBA pixels, empty when it refuses the file.
Bytes generalDecoder(const Bytes& png) {
  int w = 0, h = 0, channels = 0;
  stbi_uc* pixels = stbi_load_from_memory(png.data(), static_cast<int>(png.size()), &w, &h, &channels, 4);
  if (!pixels) return {};
  Bytes out(pixels, pixels + size_t(w) * size_t(h) * 4);
  stbi_image_free(pixels);
  return out;
}

Bytes imagePixels(const Bytes& png) {
  auto image = gale::Image::fromBytes(rt::make<rt::Bytes>(png));
  return image ? image->buffer->data : Bytes{};
}

}  // namespace

TEST(PngReader, TheCommonFormDecodesToTheGeneralDecodersPixels) {
  struct Case {
    const char* what;
    Png png;
  };
  const Case cases[] = {
      {"RGBA, no filter", {}},
      {"RGBA, each filter in turn", {.width = 7, .height = 10, .filters = {0, 1, 2, 3, 4}}},
      {"RGBA, the first row averaged", {.height = 3, .filters = {3}}},
      {"RGBA, the first row predicted", {.height = 3, .filters = {4, 2}}},
      {"RGBA, one pixel wide", {.width = 1, .height = 6, .filters = {1, 4, 3, 2}}},
      {"RGB, each filter in turn", {.width = 9, .height = 10, .colour = 2, .filters = {4, 3, 2, 1, 0}}},
      {"RGBA, predicted over a few values", {.width = 30, .height = 30, .filters = {4}, .fewValues = true}},
      {"RGB, averaged and predicted over a few values",
       {.width = 31, .height = 20, .colour = 2, .filters = {3, 4}, .fewValues = true}},
      {"RGB, one pixel", {.width = 1, .height = 1, .colour = 2, .filters = {4}}},
      {"split over several data chunks", {.width = 64, .height = 40, .filters = {4, 1}, .dataChunks = 7}},
      {"stored without compression", {.width = 33, .height = 5, .filters = {2}, .level = 0}},
      {"with ancillary chunks before the data",
       {.beforeData = [] {
          Bytes b = chunkBytes("tEXt", {'a', 0, 'b'});
          Bytes g = chunkBytes("gAMA", {0, 0, 0xB1, 0x8F});
          b.insert(b.end(), g.begin(), g.end());
          return b;
        }()}},
      {"with bytes after the end chunk", {.edit = [](Bytes& b) { b.insert(b.end(), {1, 2, 3}); }}},
      {"with a wrong chunk checksum", {.edit = [](Bytes& b) { b[8 + 8 + 13] ^= 0xFF; }}},
  };
  for (const Case& c : cases) {
    const Bytes png = encode(c.png);
    int32_t w = 0, h = 0;
    Bytes ours;
    ASSERT_TRUE(gale::readCommonPng(png.data(), png.size(), w, h, ours)) << c.what;
    EXPECT_EQ(w, static_cast<int32_t>(c.png.width)) << c.what;
    EXPECT_EQ(h, static_cast<int32_t>(c.png.height)) << c.what;
    const Bytes expected = generalDecoder(png);
    ASSERT_FALSE(expected.empty()) << c.what;
    EXPECT_EQ(ours, expected) << c.what;
    EXPECT_EQ(imagePixels(png), expected) << c.what;
  }
}

TEST(PngReader, OtherFormsAndIrregularFilesAreTheGeneralDecodersToJudge) {
  struct Case {
    const char* what;
    Png png;
  };
  const Case cases[] = {
      {"grey", {.colour = 0, .filters = {1, 4}}},
      {"grey and alpha", {.colour = 4}},
      {"16 bits a channel", {.depth = 16, .filters = {4, 3}}},
      {"interlaced", {.interlace = 1}},
      {"RGB with a transparent colour", {.colour = 2, .beforeData = chunkBytes("tRNS", {0, 0, 0, 101, 0, 59})}},
      {"RGB with a suggested palette", {.colour = 2, .beforeData = chunkBytes("PLTE", {1, 2, 3})}},
      {"an unknown critical chunk", {.beforeData = chunkBytes("ZZZZ", {1})}},
      {"no end chunk", {.end = false}},
      {"more data than the rows", {.extraRawBytes = 9}},
      {"a filter that does not exist", {.filters = {0, 5}, .level = 0}},
      {"a wrong data checksum", {.level = 0, .edit = [](Bytes& b) { b[b.size() - 12 - 4 - 1] ^= 1; }}},
  };
  for (const Case& c : cases) {
    const Bytes png = encode(c.png);
    int32_t w = 0, h = 0;
    Bytes ours;
    EXPECT_FALSE(gale::readCommonPng(png.data(), png.size(), w, h, ours)) << c.what;
    EXPECT_EQ(imagePixels(png), generalDecoder(png)) << c.what;
  }
  // Cut off inside its data: refused before any decoder sees it.
  Bytes cut = encode({.width = 40, .height = 40});
  cut.resize(cut.size() - 40);
  int32_t w = 0, h = 0;
  Bytes ours;
  EXPECT_FALSE(gale::readCommonPng(cut.data(), cut.size(), w, h, ours));
  EXPECT_TRUE(imagePixels(cut).empty());
  // Cut off after a second data chunk's length and type, its length far past the file:
  // the room left for the chunk was worked out below zero and read as plenty.
  Bytes ends = encode({.end = false});
  put32be(ends, 1u << 29);
  ends.insert(ends.end(), {'I', 'D', 'A', 'T'});
  EXPECT_FALSE(gale::readCommonPng(ends.data(), ends.size(), w, h, ours));
  // Some of them the general decoder still reads, some it refuses.
  EXPECT_FALSE(generalDecoder(encode({.colour = 4})).empty());
  EXPECT_FALSE(generalDecoder(encode({.extraRawBytes = 9})).empty());
  EXPECT_TRUE(generalDecoder(encode({.filters = {0, 5}, .level = 0})).empty());
}

TEST(PixelSteps, PremultiplyingRoundsEachChannelToNearest) {
  for (uint32_t a = 0; a < 256; ++a) {
    for (uint32_t c = 0; c < 256; ++c) {
      const uint32_t scaled = (c * a + 127) / 255;
      for (int shift : {0, 8, 16}) {
        const uint32_t others = 0xA5u << (shift == 0 ? 8 : 0);  // a neighbour must not leak in
        const uint32_t expectedOther = ((0xA5u * a + 127) / 255) << (shift == 0 ? 8 : 0);
        const uint32_t argb = (a << 24) | (c << shift) | others;
        ASSERT_EQ(prism::cpu::premultiplied(argb), (a << 24) | (scaled << shift) | expectedOther)
            << "alpha " << a << " channel " << c << " at " << shift;
      }
    }
  }
}

// A view reaching past its buffer reads 0 there, made opaque in an opaque bitmap.
TEST(PixelSteps, AViewOfAPictureBecomesABitmapPixelForPixel) {
  auto buffer = rt::make<gale::ImageBuffer>(3, 2);
  for (size_t i = 0; i < buffer->data.size(); ++i) buffer->data[i] = static_cast<uint8_t>(i * 11 + 1);
  struct Case {
    int32_t x, y, w, h;
  };
  for (const Case& v : {Case{0, 0, -1, -1}, Case{1, 0, 2, 2}, Case{-1, 1, 5, 3}, Case{2, -2, 4, 4}, Case{5, 0, 2, 1}}) {
    auto image = rt::make<gale::Image>(buffer, v.x, v.y, v.w, v.h);
    for (bool transparent : {true, false}) {
      auto bitmap = prism::BitmapData::fromImage(image, transparent);
      ASSERT_TRUE(bitmap);
      ASSERT_EQ(bitmap->get_width(), image->width);
      ASSERT_EQ(bitmap->get_height(), image->height);
      for (int32_t y = 0; y < image->height; ++y) {
        for (int32_t x = 0; x < image->width; ++x) {
          uint32_t expected = buffer->getPixel32(x + v.x, y + v.y);
          if (!transparent) expected |= 0xFF000000u;
          EXPECT_EQ(static_cast<uint32_t>(bitmap->getPixel32(x, y)), expected)
              << v.x << "," << v.y << " " << x << "," << y << " transparent " << transparent;
        }
      }
    }
  }
}

// Uploads go in strips of whole rows: the rows on both sides of a strip's edge land where
// they belong, half-transparent ones premultiplied.
TEST(PixelSteps, APictureTallerThanOneUploadStripDrawsWhole) {
  auto& stage = vxtest::stage();
  const uint32_t colour = stage.color();
  stage.setColor(0);
  const int32_t w = 700, h = 200;  // 93 rows a strip
  auto bitmap = rt::make<prism::BitmapData>(w, h, true, 0);
  for (int32_t y = 0; y < h; ++y) {
    const uint32_t rgb = (static_cast<uint32_t>(y) << 16) | (static_cast<uint32_t>(255 - y) << 8) | 0x40;
    for (int32_t x = 0; x < w; ++x) bitmap->setPixel32(x, y, static_cast<int32_t>((y % 2 ? 0xFF000000u : 0x80000000u) | rgb));
  }
  auto shown = rt::make<prism::Bitmap>(bitmap);
  stage.addChild(shown);
  stage.render();
  for (int32_t y : {0, 92, 93, 94, 185, 186, 199}) {
    const uint32_t r = static_cast<uint32_t>(y), g = static_cast<uint32_t>(255 - y), b = 0x40;
    const auto expected = y % 2 ? vxtest::rgb((r << 16) | (g << 8) | b)
                                : vxtest::rgb((((r * 128 + 127) / 255) << 16) | (((g * 128 + 127) / 255) << 8) |
                                              ((b * 128 + 127) / 255));
    vxtest::expectNear(vxtest::readPixel(650, y), expected, 1, ("row " + std::to_string(y)).c_str());
  }
  stage.removeChild(shown);
  stage.setColor(colour);
}

// Decoding ahead: the result is taken only for the file as it was read, and dropped when
// nobody asked for it.
class DecodeAhead : public testing::Test {
 protected:
  void SetUp() override { std::filesystem::create_directories(folder_); }
  void TearDown() override { gale::Image::dropDecodedAhead(); }
  rt::String write(const char* name, const Bytes& bytes) {
    const std::string path = folder_ + name;
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return rt::String(path.c_str());
  }
  const std::string folder_ = vxtest::storageRoot() + "/decode-ahead/";
};

TEST_F(DecodeAhead, APictureDecodedAheadIsTakenOnlyWhileItsFileIsUnchanged) {
  const Bytes small = encode({.width = 3, .height = 2}), large = encode({.width = 9, .height = 4, .filters = {4}});
  const rt::String path = write("picture.png", small);
  gale::Image::decodeAhead(path);
  gale::Image::decodeAhead(path);  // already on its way
  rt::Ref<gale::Image> image = gale::Image::fromFile(path);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->width, 3);
  EXPECT_EQ(image->buffer->data, generalDecoder(small));

  // Changed after the request: decoded as it is now.
  gale::Image::decodeAhead(path);
  write("picture.png", large);
  image = gale::Image::fromFile(path);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->width, 9);
  EXPECT_EQ(image->buffer->data, generalDecoder(large));

  // A taken result reaches the callback as a decoding here would.
  gale::Image::decodeAhead(path);
  auto into = rt::make<gale::Image>();
  int called = 0;
  EXPECT_TRUE(into->__fromFile(path, rt::closure([&](rt::Args) { ++called; return rt::Value(); })));
  EXPECT_EQ(called, 1);
  EXPECT_EQ(into->height, 4);

  // Bytes that do not decode, and a file gone since the request: refused, as without.
  const rt::String broken = write("broken.png", {'n', 'o', 't', ' ', 'p', 'n', 'g'});
  gale::Image::decodeAhead(broken);
  EXPECT_FALSE(gale::Image::fromFile(broken));
  gale::Image::decodeAhead(path);
  std::filesystem::remove(path.c_str());
  EXPECT_FALSE(gale::Image::fromFile(path));
}

// The worker also converts the picture to the display kit's words; a bitmap of it has the
// pixels of the same buffer converted here, whichever view or form takes it, and the words
// are taken once.
TEST_F(DecodeAhead, ABitmapOfAPictureDecodedAheadHasThePixelsOfOneConvertedHere) {
  const rt::String path = write("bitmap.png", encode({.width = 13, .height = 5, .filters = {1, 4}}));
  struct Case { const char* name; bool transparent; int offsetX, width, bufferWidth; };
  for (const Case& c : {Case{"whole", true, 0, -1, 13}, Case{"opaque", false, 0, -1, 13},
                        Case{"shifted view", true, 2, 11, 13}, Case{"width written by name", true, 0, -1, 12}}) {
    gale::Image::decodeAhead(path);
    rt::Ref<gale::Image> image = gale::Image::fromFile(path);
    ASSERT_TRUE(image) << c.name;
    image->buffer->width = c.bufferWidth;
    auto copy = rt::make<gale::ImageBuffer>();
    copy->data = image->buffer->data;
    copy->width = image->buffer->width;
    copy->height = image->buffer->height;
    const std::vector<uint32_t> expected =
        prism::BitmapData::fromImage(rt::make<gale::Image>(copy, c.offsetX, 0, c.width, -1), c.transparent)->pixels();
    auto view = rt::make<gale::Image>(image->buffer, c.offsetX, 0, c.width, -1);
    EXPECT_EQ(prism::BitmapData::fromImage(view, c.transparent)->pixels(), expected) << c.name;
    EXPECT_EQ(prism::BitmapData::fromImage(view, c.transparent)->pixels(), expected) << c.name << ", again";
  }
}

// A bitmap of a file decoded ahead takes the worker's words as they are (the worker holds
// no other copy): the pixels and file bytes of a bitmap decoded here, taken once, and a
// file changed since is decoded as it is now.
TEST_F(DecodeAhead, ABitmapOfAFileDecodedAheadTakesTheWorkersPixels) {
  const Bytes first = encode({.width = 7, .height = 3, .filters = {2}}), second = encode({.width = 5, .height = 2});
  const rt::String path = write("taken.png", first);
  const std::vector<uint32_t> expected = prism::BitmapData::fromImage(gale::Image::fromBytes(rt::make<rt::Bytes>(first)))->pixels();
  EXPECT_FALSE(prism::BitmapData::fromDecodedAhead(path));  // never asked for
  gale::Image::decodeAhead(path);
  rt::Ref<prism::BitmapData> bitmap = prism::BitmapData::fromFile(path);
  ASSERT_TRUE(bitmap);
  EXPECT_EQ(bitmap->get_width(), 7);
  EXPECT_EQ(bitmap->pixels(), expected);
  EXPECT_FALSE(prism::BitmapData::fromDecodedAhead(path));  // taken
  bitmap->releaseDecodedPixels();
  EXPECT_TRUE(bitmap->keptEncoded());  // the file's bytes came with the words
  EXPECT_EQ(bitmap->pixels(), expected);

  // Changed after the request (before or after the worker read it): the file as it is now.
  gale::Image::decodeAhead(path);
  write("taken.png", second);
  rt::Ref<prism::BitmapData> changed = prism::BitmapData::fromFile(path);
  ASSERT_TRUE(changed);
  EXPECT_EQ(changed->get_width(), 5);
  EXPECT_EQ(changed->get_height(), 2);
}

TEST_F(DecodeAhead, ResultsNobodyTookAreDropped) {
  // Stored pictures of one size: the same file length either way.
  const Bytes first = encode({.width = 6, .height = 6, .level = 0}), second = encode({.width = 6, .height = 6, .level = 0, .fewValues = true});
  ASSERT_EQ(first.size(), second.size());
  const rt::String path = write("dropped.png", first);
  const auto stamp = std::filesystem::last_write_time(path.c_str());
  gale::Image::decodeAhead(path);
  gale::Image::dropDecodedAhead();
  // The same length and time of change as what the worker read: only the drop tells them apart.
  write("dropped.png", second);
  std::filesystem::last_write_time(path.c_str(), stamp);
  rt::Ref<gale::Image> image = gale::Image::fromFile(path);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->buffer->data, generalDecoder(second));
}
