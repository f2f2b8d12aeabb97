#pragma once
// How the atlas data reports what a caller named and nothing has: an error-style entry of
// the engine log, fired once, that never interrupts the caller.
#include "runtime/String.h"

namespace vxanimate::data {

void reportError(const rt::String& text);

// The text in double quotes; null reads "null".
rt::String quoted(const rt::String& text);

}  // namespace vxanimate::data
