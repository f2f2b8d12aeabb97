#pragma once
// Text the song model reads at a resolved asset path: a file inside the game's folder,
// else an entry of the asset libraries. A path that leaves the game's folder is neither.
#include "runtime/String.h"

namespace backend::textassets {

bool exists(const rt::String& path);
// Null when there is none.
rt::String read(const rt::String& path);
// The text, or the asset library's error when there is none.
rt::String require(const rt::String& path);

}  // namespace backend::textassets
