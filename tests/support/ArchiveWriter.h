/*
 * Builds whole files in memory by appending to byte vectors, low byte first for zip and high byte
 * first for PNG. zipArchive writes each entry to the output while it gathers the matching
 * directory records in a second buffer, which goes after the last entry. pngImage joins its rows
 * into one buffer, compresses it in one go and wraps it in chunks. Both formats share the same CRC
 * helper.
 */
#pragma once
// Writers for test and benchmark fixtures: raw deflate, zip archives whose local headers
// can be shaped entry by entry, and RGBA PNG images. Header-only over zlib.
#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

namespace vxtest {

inline std::vector<uint8_t> deflateRaw(const std::vector<uint8_t>& data, int level = 9) {
  z_stream z{};
  // The negative window size makes zlib leave out its own header and checksum, as zip's method 8
  // expects.
  deflateInit2(&z, level, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
  // Room for the worst case, so the single Z_FINISH call below can take all the input without a
  // loop.
  std::vector<uint8_t> out(deflateBound(&z, static_cast<uLong>(data.size())) + 16);
  z.next_in = const_cast<Bytef*>(data.data());
  z.avail_in = static_cast<uInt>(data.size());
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(out.size());
  deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

// Empty data gives 0, even when its pointer is null.
inline uint32_t crc32Of(const std::vector<uint8_t>& data) {
  return static_cast<uint32_t>(crc32(0, data.data(), static_cast<uInt>(data.size())));
}

inline std::vector<uint8_t> bytesOf(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

// One entry and the ways its headers may depart from its data. The fields aren't checked against
// each other: method changes only the number written, and stored replaces only the body, while the
// CRC and the uncompressed size still come from data.
struct ZipItem {
  std::string name;
  std::vector<uint8_t> data;
  bool deflate = true;
  bool descriptor = false;           // sizes and CRC after the data (flag bit 3)
  bool descriptorSignature = true;   // the descriptor's optional signature word
  uint16_t extraFlags = 0;           // more general-purpose flag bits
  int method = -1;                   // -1: 8 when deflated, else 0
  uint16_t time = 0x6C2F, date = 0x5A21;
  std::vector<uint8_t> extra{};      // raw extra-field bytes of the local header
  std::vector<uint8_t> stored{};     // the bytes written as data; empty: data, deflated when asked
};

namespace detail {
// Low byte first: the local header's signature 0x04034b50 comes out as 50 4B 03 04, which begins
// with the letters PK.
inline void put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
inline void put32(std::vector<uint8_t>& out, uint32_t v) {
  put16(out, v & 0xFFFF);
  put16(out, v >> 16);
}
}  // namespace detail

// Local headers, data and descriptors in order, then a central directory and its end record.
inline std::vector<uint8_t> zipArchive(const std::vector<ZipItem>& items) {
  using detail::put16;
  using detail::put32;
  std::vector<uint8_t> out, central;
  for (const ZipItem& item : items) {
    // An empty stored means no override, so it can't be used to give an empty body to an entry
    // that has data.
    std::vector<uint8_t> body = !item.stored.empty() ? item.stored : item.deflate ? deflateRaw(item.data) : item.data;
    uint32_t crc = crc32Of(item.data);
    uint16_t flags = static_cast<uint16_t>(item.extraFlags | (item.descriptor ? 0x8 : 0));
    uint16_t method = static_cast<uint16_t>(item.method >= 0 ? item.method : item.deflate ? 8 : 0);
    // Taken before the header is written, because the directory record must point at the header's
    // first byte.
    uint32_t offset = static_cast<uint32_t>(out.size());
    // A deflated entry with a descriptor leaves its header's sizes at 0; a stored one keeps them.
    bool hideSizes = item.descriptor && item.deflate;
    put32(out, 0x04034b50);
    put16(out, 20);
    put16(out, flags);
    put16(out, method);
    put16(out, item.time);
    put16(out, item.date);
    // The CRC is held back for every entry with a descriptor, a stored one included, though that
    // one keeps its sizes.
    put32(out, item.descriptor ? 0 : crc);
    put32(out, hideSizes ? 0 : static_cast<uint32_t>(body.size()));
    put32(out, hideSizes ? 0 : static_cast<uint32_t>(item.data.size()));
    put16(out, static_cast<uint32_t>(item.name.size()));
    put16(out, static_cast<uint32_t>(item.extra.size()));
    out.insert(out.end(), item.name.begin(), item.name.end());
    out.insert(out.end(), item.extra.begin(), item.extra.end());
    out.insert(out.end(), body.begin(), body.end());
    if (item.descriptor) {
      if (item.descriptorSignature) put32(out, 0x08074b50);
      put32(out, crc);
      put32(out, static_cast<uint32_t>(body.size()));
      put32(out, static_cast<uint32_t>(item.data.size()));
    }
    put32(central, 0x02014b50);
    put16(central, 20);
    put16(central, 20);
    put16(central, flags);
    put16(central, method);
    put16(central, item.time);
    put16(central, item.date);
    // The directory gets the real CRC and sizes even where the local header has zeros, so a reader
    // that starts from the directory needs no descriptor.
    put32(central, crc);
    put32(central, static_cast<uint32_t>(body.size()));
    put32(central, static_cast<uint32_t>(item.data.size()));
    put16(central, static_cast<uint32_t>(item.name.size()));
    // The extra length is 0 here whatever item.extra holds, since those bytes go only into the
    // local header. The comment length, disk number and attributes follow, also 0.
    put16(central, 0);
    put16(central, 0);
    put16(central, 0);
    put16(central, 0);
    put32(central, 0);
    put32(central, offset);
    central.insert(central.end(), item.name.begin(), item.name.end());
  }
  // Must be read before the directory is appended, as the end record gives where the directory
  // starts.
  uint32_t centralAt = static_cast<uint32_t>(out.size());
  out.insert(out.end(), central.begin(), central.end());
  put32(out, 0x06054b50);
  put16(out, 0);
  put16(out, 0);
  // The entry count on this disk and in total, equal because there is only one disk. Each has 16
  // bits, so an archive can hold at most 65535 items.
  put16(out, static_cast<uint32_t>(items.size()));
  put16(out, static_cast<uint32_t>(items.size()));
  put32(out, static_cast<uint32_t>(central.size()));
  put32(out, centralAt);
  put16(out, 0);
  return out;
}

// An 8-bit RGBA PNG of the rows (width * 4 bytes each).
inline std::vector<uint8_t> pngImage(int width, int height, const std::vector<uint8_t>& rgba) {
  // The length covers the data alone, while the CRC covers the four letters of the kind and the
  // data, hence the joined body.
  auto chunk = [](std::vector<uint8_t>& out, const char* kind, const std::vector<uint8_t>& data) {
    auto be32 = [&](uint32_t v) {
      for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<uint8_t>(v >> s));
    };
    be32(static_cast<uint32_t>(data.size()));
    std::vector<uint8_t> body(kind, kind + 4);
    body.insert(body.end(), data.begin(), data.end());
    out.insert(out.end(), body.begin(), body.end());
    be32(crc32Of(body));
  };
  std::vector<uint8_t> raw;
  // Each row takes one byte more than its pixels: a 2 x 2 image needs 2 * (2 * 4 + 1) = 18 bytes.
  raw.reserve(static_cast<size_t>(height) * (width * 4 + 1));
  for (int y = 0; y < height; ++y) {
    // The row's filter type, 0 for bytes stored unfiltered.
    raw.push_back(0);
    // rgba must hold at least width * height * 4 bytes, as the range isn't checked.
    raw.insert(raw.end(), rgba.begin() + static_cast<ptrdiff_t>(y) * width * 4,
               rgba.begin() + static_cast<ptrdiff_t>(y + 1) * width * 4);
  }
  // size goes into compress2 as the room available and comes back as the length used. The result
  // keeps the zlib header and checksum, which PNG requires, so deflateRaw wouldn't do here.
  uLongf size = compressBound(static_cast<uLong>(raw.size()));
  std::vector<uint8_t> packed(size);
  compress2(packed.data(), &size, raw.data(), static_cast<uLong>(raw.size()), 6);
  packed.resize(size);
  std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> header;
  for (uint32_t v : {static_cast<uint32_t>(width), static_cast<uint32_t>(height)})
    for (int s = 24; s >= 0; s -= 8) header.push_back(static_cast<uint8_t>(v >> s));
  // Bit depth 8 and colour type 6 (RGBA), then the standard compression and filter methods and no
  // interlacing. With the width and height that makes the 13 bytes of an IHDR.
  header.insert(header.end(), {8, 6, 0, 0, 0});
  chunk(out, "IHDR", header);
  chunk(out, "IDAT", packed);
  chunk(out, "IEND", {});
  return out;
}

}  // namespace vxtest
