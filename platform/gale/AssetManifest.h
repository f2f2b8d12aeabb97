#pragma once
// An asset library's manifest: a JSON file with the top-level keys "name",
// "libraryType", "libraryArgs", "assets", "version" and "rootPath"; each asset entry
// has "id" and optionally "path" (or "pathGroup", its first path), "type", "size",
// "className" and "preload". Asset paths are relative to the root path, which is
// itself relative to the manifest's folder (the manifest's folder when missing).
#include "runtime/Array.h"
#include "runtime/Reflect.h"
#include "runtime/Record.h"

namespace gale {

class AssetManifest : public rt::Object {
  RT_CLASS(AssetManifest, rt::Object, "gale.utils.AssetManifest")
 public:
  rt::String name;
  rt::String libraryType;  // class of the library to make; null for the kit's own
  rt::Ref<rt::DynArray> libraryArgs;
  rt::Ref<rt::DynArray> assets;  // the entries, as records
  int32_t version = 2;
  rt::String rootPath;  // resolved: asset paths are appended to it

  // Null when the text is not a manifest. basePath: the folder of the manifest file
  // ("" or ending in "/").
  static rt::Ref<AssetManifest> parse(const rt::String& text, const rt::String& basePath);
};

}  // namespace gale
