/*
 * Looks a path up as a file on disk first and as a TEXT entry of the asset libraries second, with
 * require turning read's null into an error.
 */
#include "source/backend/TextAssets.h"

#include "platform/prism/Assets.h"
#include "runtime/Error.h"
#include "runtime/FileSystem.h"
#include "source/backend/Files.h"

namespace backend::textassets {

bool exists(const rt::String& path) {
  if (path.isNull()) return false;
  return files::isFile(path) || (!files::climbsOut(path) && prism::Assets::exists(path, "TEXT"));
}

rt::String read(const rt::String& path) {
  if (path.isNull()) return rt::String();
  if (files::isFile(path)) return rt::FileSystem::readText(path);
  if (files::climbsOut(path) || !prism::Assets::exists(path, "TEXT")) return rt::String();
  return prism::Assets::getText(path);
}

rt::String require(const rt::String& path) {
  rt::String text = read(path);
  // The test is for null only, so a text of length zero is returned as it is.
  if (text.isNull()) rt::throwError("There is no TEXT asset with an ID of \"" + path + "\"");
  return text;
}

}  // namespace backend::textassets
