#include "platform/gale/PngReader.h"

#include <libdeflate.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace gale {

namespace {

bool isType(const uint8_t* chunk, const char* type) { return std::memcmp(chunk + 4, type, 4) == 0; }

uint8_t paeth(int a, int b, int c) {
  const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  if (pa <= pb && pa <= pc) return static_cast<uint8_t>(a);
  return static_cast<uint8_t>(pb <= pc ? b : c);
}

// One row's filter undone; `prior` is the row above as decoded (zeros above the first).
bool unfilterRow(uint8_t filter, const uint8_t* in, const uint8_t* prior, uint8_t* cur, size_t n, size_t bpp) {
  switch (filter) {
    case 0:
      std::memmove(cur, in, n);
      return true;
    case 1:
      for (size_t i = 0; i < bpp; ++i) cur[i] = in[i];
      for (size_t i = bpp; i < n; ++i) cur[i] = static_cast<uint8_t>(in[i] + cur[i - bpp]);
      return true;
    case 2:
      for (size_t i = 0; i < n; ++i) cur[i] = static_cast<uint8_t>(in[i] + prior[i]);
      return true;
    case 3:
      for (size_t i = 0; i < bpp; ++i) cur[i] = static_cast<uint8_t>(in[i] + (prior[i] >> 1));
      for (size_t i = bpp; i < n; ++i) cur[i] = static_cast<uint8_t>(in[i] + ((prior[i] + cur[i - bpp]) >> 1));
      return true;
    case 4:
      for (size_t i = 0; i < bpp; ++i) cur[i] = static_cast<uint8_t>(in[i] + prior[i]);
      for (size_t i = bpp; i < n; ++i) cur[i] = static_cast<uint8_t>(in[i] + paeth(cur[i - bpp], prior[i], prior[i - bpp]));
      return true;
    default:
      return false;
  }
}

struct Decompressor {
  void operator()(libdeflate_decompressor* d) const { libdeflate_free_decompressor(d); }
};

}  // namespace

bool startsAsPng(const uint8_t* data, size_t size) {
  static const uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  return size >= 8 && std::memcmp(data, signature, 8) == 0;
}

uint32_t pngChunkLength(const uint8_t* p) {
  return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

bool readCommonPng(const uint8_t* data, size_t size, int32_t& width, int32_t& height, std::vector<uint8_t>& rgba) {
  if (size < 8 + 25 || !startsAsPng(data, size)) return false;
  const uint8_t* header = data + 8;
  if (pngChunkLength(header) != 13 || !isType(header, "IHDR")) return false;
  const uint32_t w = pngChunkLength(header + 8), h = pngChunkLength(header + 12);
  const uint8_t depth = header[16], colour = header[17];
  // The general decoder's own limits on the size, judged again here.
  if (w == 0 || h == 0 || w > (1u << 24) || h > (1u << 24)) return false;
  if (depth != 8 || (colour != 2 && colour != 6) || header[18] != 0 || header[19] != 0 || header[20] != 0) return false;
  const size_t channels = colour == 6 ? 4 : 3;
  if ((1u << 30) / w / channels < h) return false;

  // The data chunks, in one piece; every other chunk the general decoder reads (or refuses,
  // being critical and unknown to it) leaves the file to it.
  std::vector<uint8_t> joined;
  const uint8_t* stream = nullptr;
  size_t streamSize = 0;
  int dataChunks = 0;
  bool ended = false;
  for (size_t at = 8 + 25; at + 8 <= size;) {
    const uint8_t* chunk = data + at;
    if (isType(chunk, "IEND")) {
      ended = true;
      break;
    }
    const uint32_t length = pngChunkLength(chunk);
    // A chunk's length, type and checksum take 12 bytes: a file cut off before them ends here.
    if (size - at < 12 || length > size - at - 12) return false;
    if (isType(chunk, "IDAT")) {
      if (length > (1u << 30) || streamSize + length > (1u << 30)) return false;
      if (++dataChunks == 1) {
        stream = chunk + 8;
      } else {
        if (dataChunks == 2) joined.assign(stream, stream + streamSize);
        joined.insert(joined.end(), chunk + 8, chunk + 8 + length);
        stream = joined.data();
      }
      streamSize += length;
    } else if ((chunk[4] & 0x20) == 0 || isType(chunk, "tRNS")) {
      return false;
    }
    at += 12 + size_t(length);
  }
  if (!ended || dataChunks == 0) return false;

  // Exactly the rows' bytes, each behind its filter byte, with a right checksum. RGBA rows
  // are inflated into the picture's own buffer and unfiltered in place, each row moving
  // left by the filter bytes before it (a write never passes a byte still to be read).
  const size_t rowBytes = size_t(w) * channels, stride = size_t(w) * 4;
  // Deflate packs at most 258 bytes into two bits: more rows than that can hold are not there.
  if ((rowBytes + 1) * h / 1032 > streamSize) return false;
  std::vector<uint8_t> separate;
  std::vector<uint8_t>& raw = colour == 6 ? rgba : separate;
  raw.resize((rowBytes + 1) * h);
  std::unique_ptr<libdeflate_decompressor, Decompressor> inflater(libdeflate_alloc_decompressor());
  if (!inflater || libdeflate_zlib_decompress(inflater.get(), stream, streamSize, raw.data(), raw.size(), nullptr) !=
                       LIBDEFLATE_SUCCESS)
    return false;

  if (colour == 2) rgba.resize(stride * h);
  std::vector<uint8_t> rows(colour == 6 ? 0 : 2 * rowBytes), zeros(rowBytes, 0);
  const uint8_t* prior = zeros.data();
  for (uint32_t y = 0; y < h; ++y) {
    const uint8_t* in = raw.data() + y * (rowBytes + 1);
    uint8_t* out = rgba.data() + y * stride;
    if (colour == 6) {
      if (!unfilterRow(in[0], in + 1, prior, out, rowBytes, channels)) return false;
      prior = out;
      continue;
    }
    uint8_t* cur = rows.data() + (y % 2) * rowBytes;
    if (!unfilterRow(in[0], in + 1, prior, cur, rowBytes, channels)) return false;
    for (uint32_t x = 0; x < w; ++x) {
      out[x * 4] = cur[x * 3];
      out[x * 4 + 1] = cur[x * 3 + 1];
      out[x * 4 + 2] = cur[x * 3 + 2];
      out[x * 4 + 3] = 255;
    }
    prior = cur;
  }
  if (colour == 6) rgba.resize(stride * h);
  width = static_cast<int32_t>(w);
  height = static_cast<int32_t>(h);
  return true;
}

}  // namespace gale
