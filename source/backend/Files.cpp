#include "source/backend/Files.h"

#include "runtime/FileSystem.h"
#include "runtime/Trace.h"

namespace backend::files {

bool climbsOutTellsPlainPaths = true;

bool climbsOut(const rt::String& path) {
  if (path.isNull()) return true;
  // Only a ".." part climbs; most probed paths have none and need no normalising.
  if (climbsOutTellsPlainPaths && path.view().find("..") == std::string_view::npos) return false;
  const rt::String normal = rt::Path::normalize(path);
  return normal == ".." || normal.view().starts_with("../");
}

bool exists(const rt::String& path) { return !climbsOut(path) && rt::FileSystem::exists(path); }

bool isDirectory(const rt::String& path) { return !climbsOut(path) && rt::FileSystem::isDirectory(path); }

bool isFile(const rt::String& path) {
  if (!exists(path)) return false;
  if (rt::FileSystem::isFile(path)) return true;
  // A folder, pipe or device where a file was looked for: reading it could wait or run
  // for ever, so it stands for nothing.
  RT_TRACE(path + " is not a regular file; it counts as missing");
  return false;
}

}  // namespace backend::files
