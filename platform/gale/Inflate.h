#pragma once
// Raw inflate: deflate data without a zlib or gzip wrapper, as zip archives store it.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "runtime/Bytes.h"

namespace gale {

struct Inflated {
  std::vector<uint8_t> data;
  size_t consumed = 0;  // input bytes the deflate stream took, up to its end marker
};

// Mod archives are outside input: a few kilobytes can claim gigabytes, so no stream may
// grow past this. Far above any real atlas document.
constexpr size_t kMaxInflatedBytes = size_t{256} << 20;

// Inflates the one deflate stream at the start of the input and says where it ended.
// Corrupt or cut-off data, or output past `limit`, throws "Invalid compressed data".
Inflated inflateRaw(const uint8_t* input, size_t length, size_t limit = kMaxInflatedBytes);
rt::Ref<rt::Bytes> inflateRaw(const rt::Ref<rt::Bytes>& input, size_t limit = kMaxInflatedBytes);

}  // namespace gale
