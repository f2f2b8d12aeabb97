#pragma once
// Straight pixels into a GL texture, premultiplied on the way.
#include <cstddef>
#include <cstdint>

namespace prism::gl {

// Uploads the straight ARGB words (rows `pitch` words apart) premultiplied into level 0 of
// the bound 2D texture from (atX, atY), whose storage the caller has made. `rgba` orders each
// pixel's bytes R, G, B, A (GL_RGBA), otherwise B, G, R, A (GL_BGRA, the words as they lie).
// Goes in strips through small buffers, so a large picture needs no second copy of it; a
// picture of several strips has each premultiplied on a helper while the one before uploads.
void uploadPremultiplied(const uint32_t* argb, int32_t width, int32_t height, size_t pitch, bool rgba, int32_t atX = 0,
                         int32_t atY = 0);

// One row of that conversion: each word as `cpu::premultiplied` gives it, in the byte
// order `rgba` chooses.
void premultiplyRow(const uint32_t* argb, uint32_t* out, int32_t count, bool rgba);

}  // namespace prism::gl
