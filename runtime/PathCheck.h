#pragma once
// The one check for paths that come from scripts (outside input): reads stay inside
// the game's working folder, writes, deletes and new folders stay under its "mods/".
//
// A path is judged by where it really leads: made absolute against the working folder,
// with "." and ".." and every symbolic link on the way resolved (a missing tail is kept
// as written). Callers then act on the resolved path, so what is done is what was
// checked.
#include "runtime/String.h"

namespace rt {

class PathCheck {
 public:
  enum class Use { Read, Write };

  // The path as the system would reach it; "\" separates too.
  static String resolve(const String& path);
  // The resolved path when the use is allowed there; otherwise throws a String naming
  // the path.
  static String allowed(const String& path, Use use);
  static bool isAllowed(const String& path, Use use);
};

}  // namespace rt
