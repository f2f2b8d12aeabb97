#pragma once
// Runs of clear or of opaque pixels in a row, found eight pixels a step: blits skip what
// is clear and copy what is opaque as it is, and most rows of sprites and cameras'
// pictures are long runs of one or the other.
#include <cstdint>

namespace prism::cpu {

// The first pixel from `from` on, before `to`, whose alpha is not 0xFF.
inline const uint32_t* opaqueRunEnd(const uint32_t* from, const uint32_t* to) {
  while (to - from >= 8 &&
         ((from[0] & from[1] & from[2] & from[3] & from[4] & from[5] & from[6] & from[7]) >> 24) == 0xFF)
    from += 8;
  while (from < to && (*from >> 24) == 0xFF) ++from;
  return from;
}

// The first pixel from `from` on, before `to`, with any alpha.
inline const uint32_t* clearRunEnd(const uint32_t* from, const uint32_t* to) {
  while (to - from >= 8 &&
         ((from[0] | from[1] | from[2] | from[3] | from[4] | from[5] | from[6] | from[7]) >> 24) == 0)
    from += 8;
  while (from < to && (*from >> 24) == 0) ++from;
  return from;
}

// Past the last pixel before `to`, at `from` or after, with any alpha (`from` when none has).
inline const uint32_t* clearRunStart(const uint32_t* from, const uint32_t* to) {
  while (to - from >= 8 && ((to[-1] | to[-2] | to[-3] | to[-4] | to[-5] | to[-6] | to[-7] | to[-8]) >> 24) == 0)
    to -= 8;
  while (to > from && (to[-1] >> 24) == 0) --to;
  return to;
}

}  // namespace prism::cpu
