// Pictures and sounds as a damaged or hostile file gives them: each input here is one
// the fuzz targets found (or its smallest form). Decoding refuses or reads them without
// undefined behaviour, and without allocating for sizes the data cannot back.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "platform/gale/AudioBuffer.h"
#include "platform/gale/Image.h"
#include "platform/gale/VorbisStream.h"
#include "support/Headless.h"
#include "support/TestAudio.h"

namespace {

using Bytes = std::vector<uint8_t>;

rt::Ref<rt::Bytes> bytesOf(const Bytes& b) { return rt::make<rt::Bytes>(b); }

void put32be(Bytes& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

uint32_t crc32(const uint8_t* p, size_t n) {
  uint32_t c = 0xFFFFFFFFu;
  for (size_t i = 0; i < n; ++i) {
    c ^= p[i];
    for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1)));
  }
  return ~c;
}

void chunk(Bytes& png, const char* type, const Bytes& data) {
  put32be(png, static_cast<uint32_t>(data.size()));
  Bytes body(type, type + 4);
  body.insert(body.end(), data.begin(), data.end());
  png.insert(png.end(), body.begin(), body.end());
  put32be(png, crc32(body.data(), body.size()));
}

// A grey 8-bit PNG whose rows are stored without compression, with as many empty data
// chunks before the real one as asked.
Bytes greyPng(uint32_t w, uint32_t h, const Bytes& pixels, int emptyDataChunks = 0) {
  Bytes raw;
  for (uint32_t y = 0; y < h; ++y) {
    raw.push_back(0);  // no filter
    raw.insert(raw.end(), pixels.begin() + y * w, pixels.begin() + (y + 1) * w);
  }
  Bytes z = {0x78, 0x01};
  for (size_t at = 0; at < raw.size() || at == 0; at += 65535) {
    const size_t n = std::min<size_t>(65535, raw.size() - at);
    z.push_back(at + n >= raw.size() ? 1 : 0);
    z.push_back(static_cast<uint8_t>(n));
    z.push_back(static_cast<uint8_t>(n >> 8));
    z.push_back(static_cast<uint8_t>(~n));
    z.push_back(static_cast<uint8_t>(~n >> 8));
    z.insert(z.end(), raw.begin() + at, raw.begin() + at + n);
    if (n == 0) break;
  }
  uint32_t a = 1, b = 0;
  for (uint8_t v : raw) {
    a = (a + v) % 65521;
    b = (b + a) % 65521;
  }
  put32be(z, (b << 16) | a);

  Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  Bytes header;
  put32be(header, w);
  put32be(header, h);
  header.insert(header.end(), {8, 0, 0, 0, 0});
  chunk(png, "IHDR", header);
  for (int i = 0; i < emptyDataChunks; ++i) chunk(png, "IDAT", {});
  chunk(png, "IDAT", z);
  chunk(png, "IEND", {});
  return png;
}

// The 18-byte header of a 32-bit TGA (uncompressed, or in run packets), with no pixel
// data after it.
Bytes tgaHeader(uint16_t w, uint16_t h, bool runs = false) {
  return {0, 0, static_cast<uint8_t>(runs ? 10 : 2), 0, 0, 0, 0, 0, 0, 0, 0, 0, static_cast<uint8_t>(w),
          static_cast<uint8_t>(w >> 8), static_cast<uint8_t>(h), static_cast<uint8_t>(h >> 8), 32, 8};
}

// The header, then the data: every pixel, or runs of 128 of one colour.
Bytes tga(uint16_t w, uint16_t h, bool runs) {
  Bytes out = tgaHeader(w, h, runs);
  const size_t pixels = size_t(w) * h;
  if (!runs) {
    out.resize(out.size() + pixels * 4, 0x80);
    return out;
  }
  for (size_t done = 0; done < pixels; done += 128) out.insert(out.end(), {0xFF, 1, 2, 3, 0xFF});
  return out;
}

void segment(Bytes& out, uint8_t marker, const Bytes& body) {
  out.insert(out.end(), {0xFF, marker, static_cast<uint8_t>((body.size() + 2) >> 8), static_cast<uint8_t>(body.size() + 2)});
  out.insert(out.end(), body.begin(), body.end());
}

// A flat grey 8 x 8 baseline JPEG: one block, coded in two bits with one-code tables
// (both in one table segment, or each in its own), its first table's code counts as given.
Bytes greyJpeg(bool oneTableSegment, std::vector<uint8_t> dcCounts = {1}) {
  Bytes jpeg = {0xFF, 0xD8};
  Bytes quant = {0};
  for (int i = 1; i <= 64; ++i) quant.push_back(static_cast<uint8_t>(i));
  segment(jpeg, 0xDB, quant);
  segment(jpeg, 0xC0, {8, 0, 8, 0, 8, 1, 1, 0x11, 0});
  dcCounts.resize(16);
  Bytes dc = {0x00};
  dc.insert(dc.end(), dcCounts.begin(), dcCounts.end());
  dc.push_back(0);
  Bytes ac = {0x10, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  if (oneTableSegment) {
    dc.insert(dc.end(), ac.begin(), ac.end());
    segment(jpeg, 0xC4, dc);
  } else {
    segment(jpeg, 0xC4, dc);
    segment(jpeg, 0xC4, ac);
  }
  segment(jpeg, 0xDA, {1, 1, 0x00, 0, 63, 0});
  jpeg.insert(jpeg.end(), {0x3F, 0xFF, 0xD9});
  return jpeg;
}

TEST(DamagedImages, AnEmptyFirstDataChunkDecodesLikeNone) {
  const Bytes pixels = {10, 20, 30, 40, 50, 60};
  for (int empty : {0, 1, 3}) {
    auto image = gale::Image::fromBytes(bytesOf(greyPng(3, 2, pixels, empty)));
    ASSERT_TRUE(image) << empty;
    EXPECT_EQ(image->width, 3);
    EXPECT_EQ(image->height, 2);
    EXPECT_EQ(image->buffer->getPixel32(2, 1), 0xFF3C3C3Cu) << empty;
  }
  // Data chunks that are all empty hold no picture.
  Bytes onlyEmpty = greyPng(3, 2, pixels, 2);
  Bytes cut(onlyEmpty.begin(), onlyEmpty.begin() + 8 + 25 + 2 * 12);
  chunk(cut, "IEND", {});
  EXPECT_FALSE(gale::Image::fromBytes(bytesOf(cut)));
  // A file ending in an empty data chunk with its checksum cut short: once the decoder
  // read such a chunk's nothing from nowhere.
  for (size_t checksumLeft : {0, 2}) {
    Bytes endsEmpty(onlyEmpty.begin(), onlyEmpty.begin() + 8 + 25 + 12 + 8 + static_cast<ptrdiff_t>(checksumLeft));
    EXPECT_FALSE(gale::Image::fromBytes(bytesOf(endsEmpty))) << checksumLeft;
  }
}

TEST(DamagedImages, ADataChunkLongerThanTheFileIsRefused) {
  const Bytes pixels = {10, 20, 30, 40, 50, 60};
  const Bytes good = greyPng(3, 2, pixels);
  ASSERT_TRUE(gale::Image::fromBytes(bytesOf(good)));
  // The data chunk starts after the signature and the header chunk; claim 1.6 GB for it.
  Bytes claims = good;
  const size_t length = 8 + 25;
  claims[length] = 0x60;
  claims[length + 1] = 0x24;
  EXPECT_FALSE(gale::Image::fromBytes(bytesOf(claims)));
  // Cut off inside its data, too little is left even for its true length.
  Bytes cut(good.begin(), good.begin() + static_cast<ptrdiff_t>(length + 8 + 4));
  EXPECT_FALSE(gale::Image::fromBytes(bytesOf(cut)));
}

TEST(DamagedImages, SizesBeyondTheLimitsOrWithoutPixelsAreRefusedFromTheHeader) {
  const int32_t side = gale::Image::maxSide();
  ASSERT_LE(side, gale::Image::MAX_SIDE);
  struct Case {
    const char* what;
    Bytes bytes;
    bool decodes;
  };
  const Case cases[] = {
      {"a TGA at the side limit", tga(static_cast<uint16_t>(side), 1, false), true},
      {"a TGA one past the side limit", tga(static_cast<uint16_t>(side + 1), 1, false), false},
      // The decoder reads missing data as zeros: only the check of the size against the
      // bytes there are stands between 18 bytes and a picture of any size.
      {"a TGA of 44290 x 6144", tgaHeader(44290, 6144), false},
      {"a TGA header of 64 x 64 without its data", tgaHeader(64, 64), false},
      {"a BMP stored top row first", [] {
         Bytes bmp = {'B', 'M', 66, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0, 2, 0, 0, 0, 0xFE, 0xFF, 0xFF, 0xFF,
                      1, 0, 32, 0, 0, 0, 0, 0, 16, 0, 0, 0};
         bmp.resize(66, 0x40);
         return bmp;
       }(), true},
      {"the same in run packets", tga(64, 64, true), true},

      {"a TGA within the sides but over the pixel cap", tgaHeader(8192, 8193), false},
      {"a TGA of no width", tgaHeader(0, 5), false},
      {"a PNG one past the side limit", greyPng(static_cast<uint32_t>(side + 1), 1, Bytes(side + 1, 7)), false},
      {"a PNG at the side limit", greyPng(static_cast<uint32_t>(side), 1, Bytes(side, 7)), true},
      // PNM is no form the kit reads; this one decoded as 255 x 0, and one of 16 bits a
      // channel was read past its buffer's end.
      {"a PNM of no height", {0x50, 0x36, 0x0a, 0x23, 0x20, 0x2a, 0x61, 0x64, 0x65, 0x20, 0x68, 0x00, 0x00, 0x00,
                              0x00, 0x32, 0x20, 0x32, 0x0a, 0x32, 0x35, 0x35, 0x0a, 0x00, 0x14, 0x28, 0x3c, 0x50,
                              0x64, 0x78, 0x8c, 0xa0, 0xb4, 0xc8, 0xdc},
       false},
      {"a PNM of 16 bits a channel", [] {
         Bytes pnm = {'P', '6', '\n', '2', ' ', '2', '\n', '2', '7', '5', '\n'};
         pnm.resize(pnm.size() + 24, 0xFF);
         return pnm;
       }(), false},
  };
  for (const Case& c : cases) {
    auto image = gale::Image::fromBytes(bytesOf(c.bytes));
    EXPECT_EQ(image != nullptr, c.decodes) << c.what;
  }
}

TEST(DamagedImages, AJpegHuffmanTableOfMoreThan256CodesIsRefused) {
  for (bool oneSegment : {true, false}) {
    auto image = gale::Image::fromBytes(bytesOf(greyJpeg(oneSegment)));
    ASSERT_TRUE(image) << oneSegment;
    EXPECT_EQ(image->width, 8);
    EXPECT_EQ(image->buffer->getPixel32(7, 7) & 0xFF000000u, 0xFF000000u);
  }
  // The decoder would write the table's 510 code lengths past the 257 it has room for.
  EXPECT_FALSE(gale::Image::fromBytes(bytesOf(greyJpeg(true, {255, 255}))));
  EXPECT_FALSE(gale::Image::fromBytes(bytesOf(greyJpeg(false, {0, 0, 0, 0, 0, 0, 0, 0, 129, 128}))));
  // A table cut off by the end of the file: the decoder counts the end marker's bytes in.
  EXPECT_FALSE(gale::Image::fromBytes(
      bytesOf({0xFF, 0xD8, 0xFF, 0xC4, 0x00, 0x14, 0x10, 1, 0, 2, 0, 3, 0, 0, 0x3F, 0, 0, 0, 0, 0xFF, 0xD9})));
  // Fill bytes before the start marker: still a JPEG to the decoder.
  Bytes filled = greyJpeg(true, {255, 255});
  filled.insert(filled.begin(), {0xFF, 0xFF});
  EXPECT_FALSE(gale::Image::fromBytes(bytesOf(filled)));
  Bytes fine = greyJpeg(true);
  fine.insert(fine.begin(), 0xFF);
  EXPECT_TRUE(gale::Image::fromBytes(bytesOf(fine)));
}

// Each scan takes the decoder over the whole picture, reading missing data as zeros: the
// bytes must back the picture once for every scan.
TEST(DamagedImages, AJpegOfManyScansIsBackedByItsBytesForEachOne) {
  auto withScans = [](int scans) {
    Bytes jpeg = greyJpeg(true);
    // 256 x 256 in place of 8 x 8.
    size_t frame = 0;
    while (!(jpeg[frame] == 0xFF && jpeg[frame + 1] == 0xC0)) ++frame;
    jpeg[frame + 5] = 1, jpeg[frame + 6] = 0, jpeg[frame + 7] = 1, jpeg[frame + 8] = 0;
    jpeg[jpeg.size() - 3] = 0;  // the coded data: every block flat, and zeros read on
    size_t scan = 0;
    while (!(jpeg[scan] == 0xFF && jpeg[scan + 1] == 0xDA)) ++scan;
    const Bytes one(jpeg.begin() + static_cast<std::ptrdiff_t>(scan), jpeg.end() - 2);
    for (int k = 1; k < scans; ++k) jpeg.insert(jpeg.end() - 2, one.begin(), one.end());
    return jpeg;
  };
  struct Case {
    int scans;
    bool decodes;
  };
  for (const Case& c : {Case{1, true}, Case{3, true}, Case{40, false}}) {
    auto image = gale::Image::fromBytes(bytesOf(withScans(c.scans)));
    ASSERT_EQ(image != nullptr, c.decodes) << c.scans;
    if (image) {
      EXPECT_EQ(image->width, 256);
    }
  }
}

// The decoder reads a table never defined as whatever its memory holds.
TEST(DamagedImages, AJpegScanCodedWithAnUndefinedTableIsRefused) {
  Bytes jpeg = greyJpeg(true);
  size_t scan = 0;
  while (scan + 1 < jpeg.size() && !(jpeg[scan] == 0xFF && jpeg[scan + 1] == 0xDA)) ++scan;
  ASSERT_LT(scan + 6, jpeg.size());
  struct Case {
    uint8_t tables;  // DC table id, then AC table id
    bool decodes;
  };
  for (const Case& c : {Case{0x00, true}, Case{0x01, false}, Case{0x10, false}, Case{0x44, false}}) {
    Bytes changed = jpeg;
    changed[scan + 6] = c.tables;
    EXPECT_EQ(gale::Image::fromBytes(bytesOf(changed)) != nullptr, c.decodes) << int(c.tables);
  }
}

// ---- Ogg ----

uint32_t oggCrc(const uint8_t* p, size_t n) {
  uint32_t c = 0;
  for (size_t i = 0; i < n; ++i) {
    c ^= uint32_t(p[i]) << 24;
    for (int k = 0; k < 8; ++k) c = (c & 0x80000000u) ? (c << 1) ^ 0x04C11DB7u : c << 1;
  }
  return c;
}

// The file with its last page's granule position (the stream's declared length) set to
// the value, the page's checksum made right again.
Bytes withLastGranule(Bytes ogg, int64_t granule) {
  size_t last = std::string::npos;
  for (size_t i = 0; i + 27 <= ogg.size(); ++i)
    if (ogg[i] == 'O' && ogg[i + 1] == 'g' && ogg[i + 2] == 'g' && ogg[i + 3] == 'S') last = i;
  EXPECT_NE(last, std::string::npos);
  for (int k = 0; k < 8; ++k) ogg[last + 6 + k] = static_cast<uint8_t>(static_cast<uint64_t>(granule) >> (8 * k));
  size_t size = 27 + ogg[last + 26];
  for (int s = 0; s < ogg[last + 26]; ++s) size += ogg[last + 27 + s];
  for (int k = 0; k < 4; ++k) ogg[last + 22 + k] = 0;
  const uint32_t crc = oggCrc(&ogg[last], size);
  for (int k = 0; k < 4; ++k) ogg[last + 22 + k] = static_cast<uint8_t>(crc >> (8 * k));
  return ogg;
}

// A page that starts a stream and holds nothing, its checksum right.
Bytes emptyStartPage(uint32_t serial) {
  Bytes page = {'O', 'g', 'g', 'S', 0, 2, 0, 0, 0, 0, 0, 0, 0, 0};
  for (int k = 0; k < 4; ++k) page.push_back(static_cast<uint8_t>(serial >> (8 * k)));
  page.insert(page.end(), {0, 0, 0, 0, 0, 0, 0, 0, 0});
  const uint32_t crc = oggCrc(page.data(), page.size());
  for (int k = 0; k < 4; ++k) page[22 + k] = static_cast<uint8_t>(crc >> (8 * k));
  return page;
}

struct Tone {
  Bytes ogg;
  int64_t frames;
};

Tone stereoTone(double ms = 100) {
  const auto samples = vxtest::sineSamples(440, ms, 22050, 2);
  std::ifstream in(vxtest::writeOgg(vxtest::storageRoot() + "/damaged/tone.ogg", samples, 22050, 2), std::ios::binary);
  std::stringstream read;
  read << in.rdbuf();
  const std::string file = read.str();
  return {Bytes(file.begin(), file.end()), static_cast<int64_t>(samples.size() / 2)};
}

TEST(DamagedOgg, ADeclaredLengthBeyondTheDataDecodesWhatIsThere) {
  const auto [ogg, frames] = stereoTone();

  // Lengths that once sized the sample buffer: past what vector can hold, past memory.
  for (int64_t granule : {int64_t(0x7FFFFFFFFFFFFFF0), int64_t(1) << 40, int64_t(1) << 33}) {
    auto buffer = gale::AudioBuffer::fromBytes(bytesOf(withLastGranule(ogg, granule)));
    ASSERT_TRUE(buffer) << granule;
    ASSERT_TRUE(buffer->pcm) << granule;
    EXPECT_EQ(buffer->get_channels(), 2);
    // Without the true end to trim to, the last block plays out whole.
    EXPECT_GE(buffer->pcm->frames(), frames) << granule;
    EXPECT_LE(buffer->pcm->frames(), frames + 4096) << granule;
    EXPECT_LE(buffer->pcm->samples.capacity(), 2 * buffer->pcm->samples.size()) << granule;
  }
}

// A length declared below zero is no length at all: it went into the sum that decides
// whether a long file is kept as it is, and overflowed there. The fuzz run's file is one.
TEST(DamagedOgg, ADeclaredLengthBelowZeroIsNoLength) {
  const auto [ogg, frames] = stereoTone();
  for (int64_t granule : {int64_t(-2), int64_t(-9160320540942991361), std::numeric_limits<int64_t>::min()}) {
    const Bytes file = withLastGranule(ogg, granule);
    EXPECT_EQ(gale::VorbisFile::declaredFrames(file), -1) << granule;
    auto buffer = gale::AudioBuffer::fromBytes(bytesOf(file));
    ASSERT_TRUE(buffer && buffer->pcm) << granule;
    EXPECT_LE(buffer->pcm->frames(), frames + 4096) << granule;
  }
  std::ifstream in(VX_FUZZ_CORPUS "/ogg/negative-length.ogg", std::ios::binary);
  const Bytes found{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  ASSERT_EQ(found.size(), 2445u);
  EXPECT_EQ(gale::VorbisFile::declaredFrames(found), -1);
  auto buffer = gale::AudioBuffer::fromBytes(bytesOf(found));
  // No sound packet follows its headers: a buffer of no frames.
  ASSERT_TRUE(buffer && buffer->pcm);
  EXPECT_EQ(buffer->pcm->frames(), 0);
}

// The library's opening of seekable files kept 8 bytes of this one (the leak checker of
// the sanitizer run sees it): read as a stream, the tone decodes and nothing stays.
TEST(DamagedOgg, AStreamFollowedByTheStartOfAnotherDecodesTheFirst) {
  auto [ogg, frames] = stereoTone();
  const Bytes extra = emptyStartPage(99);
  ogg.insert(ogg.end(), extra.begin(), extra.end());
  auto buffer = gale::AudioBuffer::fromBytes(bytesOf(ogg));
  ASSERT_TRUE(buffer);
  ASSERT_TRUE(buffer->pcm);
  EXPECT_EQ(buffer->pcm->frames(), frames);
}

// A file that stops decoding part-way (cut short, or whatever follows its first pages no
// sound) gives what decoded before, and one line naming it; a whole file gives none.
TEST(DamagedOgg, AFileThatStopsDecodingPartWayGivesWhatCameBeforeAndOneLineNamingIt) {
  const auto [ogg, frames] = stereoTone(3000);
  Bytes noise = Bytes(ogg.begin(), ogg.begin() + 4096);
  uint32_t seed = 12345;
  while (noise.size() < ogg.size()) {
    seed = seed * 1664525u + 1013904223u;
    noise.push_back(static_cast<uint8_t>(seed >> 24));
  }
  const struct {
    const char* name;
    Bytes file;
    bool stops;
  } cases[] = {
      {"whole", ogg, false},
      {"cut short", Bytes(ogg.begin(), ogg.begin() + static_cast<ptrdiff_t>(ogg.size() / 2)), true},
      {"its first 4096 bytes then noise", noise, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = vxtest::storageRoot() + "/damaged/stops.ogg";
    {
      std::ofstream out(path, std::ios::binary | std::ios::trunc);
      out.write(reinterpret_cast<const char*>(c.file.data()), static_cast<std::streamsize>(c.file.size()));
    }
    testing::internal::CaptureStderr();
    auto buffer = gale::AudioBuffer::fromFile(rt::String(path));
    const std::string err = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(buffer && buffer->pcm);
    if (!c.stops) {
      EXPECT_EQ(buffer->pcm->frames(), frames);
      EXPECT_EQ(err, "");
      continue;
    }
    EXPECT_LT(buffer->pcm->frames(), frames);
    const std::string named = path + ": the sound stops decoding at byte ";
    EXPECT_EQ(err.find(named), err.rfind(named)) << err;  // one line
    EXPECT_NE(err.find(named), std::string::npos) << err;
    EXPECT_NE(err.find(" of " + std::to_string(c.file.size()) + "; what came before plays, then it ends\n"),
              std::string::npos)
        << err;
  }
}

}  // namespace

// A file long enough to be kept as it is and decoded as it plays, whose seeks would not
// find what a whole decoding reads (its end declared past its data, another stream's start
// after it), is decoded whole instead, as a short one is.
TEST(DamagedOgg, ALongFileWhoseSeeksDisagreeWithItsDecodingIsDecodedWhole) {
  const auto [ogg, frames] = stereoTone(15000);
  auto intact = gale::AudioBuffer::fromBytes(bytesOf(ogg));
  ASSERT_TRUE(intact && intact->pcm);
  EXPECT_TRUE(intact->pcm->samples.file());
  EXPECT_EQ(intact->pcm->frames(), frames);
  Bytes followed = ogg;
  const Bytes extra = emptyStartPage(99);
  followed.insert(followed.end(), extra.begin(), extra.end());
  const struct {
    const char* name;
    Bytes file;
  } cases[] = {{"its end past its data", withLastGranule(ogg, int64_t(1) << 33)}, {"another stream after it", followed}};
  for (const auto& c : cases) {
    auto buffer = gale::AudioBuffer::fromBytes(bytesOf(c.file));
    ASSERT_TRUE(buffer && buffer->pcm) << c.name;
    EXPECT_FALSE(buffer->pcm->samples.file()) << c.name;
    EXPECT_TRUE(buffer->pcm->samples.inWords()) << c.name;
    EXPECT_GE(buffer->pcm->frames(), frames) << c.name;
    EXPECT_LE(buffer->pcm->frames(), frames + 4096) << c.name;
  }
}
