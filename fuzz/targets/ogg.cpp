// Ogg Vorbis decoding: bytes give a buffer with the samples that really decode (none
// for bytes that are no stream), never an escaping error. Every page's checksum is made
// right before decoding, so that changed pages reach the decoder instead of being
// dropped as damaged.
#include <cstdlib>
#include <vector>

#include "FuzzInput.h"
#include "platform/gale/AudioBuffer.h"

namespace {

uint32_t pageCrc(const uint8_t* p, size_t n) {
  uint32_t c = 0;
  for (size_t i = 0; i < n; ++i) {
    c ^= uint32_t(p[i]) << 24;
    for (int k = 0; k < 8; ++k) c = (c & 0x80000000u) ? (c << 1) ^ 0x04C11DB7u : c << 1;
  }
  return c;
}

void mendChecksums(std::vector<uint8_t>& ogg) {
  for (size_t at = 0; at + 27 <= ogg.size();) {
    if (ogg[at] != 'O' || ogg[at + 1] != 'g' || ogg[at + 2] != 'g' || ogg[at + 3] != 'S') {
      ++at;
      continue;
    }
    const size_t segments = ogg[at + 26];
    if (at + 27 + segments > ogg.size()) return;
    size_t size = 27 + segments;
    for (size_t s = 0; s < segments; ++s) size += ogg[at + 27 + s];
    if (at + size > ogg.size()) return;
    for (int k = 0; k < 4; ++k) ogg[at + 22 + k] = 0;
    const uint32_t crc = pageCrc(&ogg[at], size);
    for (int k = 0; k < 4; ++k) ogg[at + 22 + k] = static_cast<uint8_t>(crc >> (8 * k));
    at += size;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> ogg(data, data + size);
  mendChecksums(ogg);
  rt::Ref<gale::AudioBuffer> buffer = gale::AudioBuffer::fromBytes(rt::make<rt::Bytes>(std::move(ogg)));
  if (buffer && buffer->pcm) {
    const auto& pcm = *buffer->pcm;
    if (pcm.channels < 1 || pcm.channels > 2 || pcm.samples.size() % pcm.channels != 0) std::abort();
    buffer->get_length();
  }
  return 0;
}
