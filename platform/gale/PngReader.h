#pragma once
// Our own reader for the PNG form every picture of the game comes in: 8 bits a channel,
// RGB or RGBA, not interlaced. It inflates the data in one go and undoes the row filters
// straight into RGBA rows, several times faster than the general decoder. Any other form,
// and anything irregular (a chunk the general decoder reads or refuses, a bad checksum, a
// data length that is not exactly the picture's), is left to the general decoder, so what
// decodes, to which pixels, and what is refused stay its decisions.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace gale {

// The parts of the PNG layout the image checks share with the reader.
bool startsAsPng(const uint8_t* data, size_t size);
// A chunk's length, the big-endian word at its start.
uint32_t pngChunkLength(const uint8_t* chunk);

// True when the bytes are such a PNG: its size and its pixels (width * height * 4 bytes,
// R, G, B, A) are filled in. False leaves them unspecified.
bool readCommonPng(const uint8_t* data, size_t size, int32_t& width, int32_t& height, std::vector<uint8_t>& rgba);

}  // namespace gale
