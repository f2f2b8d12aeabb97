#pragma once
// The run of whole Ogg pages a file starts with, read from the page headers alone.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace gale {

struct OggPages {
  size_t end = 0;            // the bytes they cover: short of the file's size where it is cut or damaged
  int64_t lastGranule = -1;  // the last granule position that is not -1
  bool oneStream = true;     // all of one serial number
  static OggPages of(const std::vector<uint8_t>& bytes);
};

}  // namespace gale
