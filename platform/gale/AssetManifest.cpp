/*
 * Reads manifest JSON into an AssetManifest, giving null for bad JSON or a wrong overall shape,
 * while optional keys of the wrong type fall back to defaults. It also settles rootPath, so that
 * AssetLibrary can put it straight in front of each asset path.
 */
#include "platform/gale/AssetManifest.h"

#include "runtime/FileSystem.h"
#include "runtime/Json.h"

namespace gale {

RT_REGISTER(AssetManifest)
void AssetManifest::bind(rt::ClassBuilder<AssetManifest>& c) {
  c.field("name", &AssetManifest::name);
  c.field("libraryType", &AssetManifest::libraryType);
  c.field("libraryArgs", &AssetManifest::libraryArgs);
  c.field("assets", &AssetManifest::assets);
  c.field("version", &AssetManifest::version);
  c.field("rootPath", &AssetManifest::rootPath);
  c.staticMethod("parse", &AssetManifest::parse, {"text", "basePath"});
}

rt::Ref<AssetManifest> AssetManifest::parse(const rt::String& text, const rt::String& basePath) {
  if (text.isNull()) return nullptr;
  rt::Value data;
  try {
    data = rt::Json::parse(text);
  } catch (const std::exception&) {
    return nullptr;
  }
  auto root = data.as<rt::Record>();
  if (!root) return nullptr;
  auto entries = root->get("assets").as<rt::DynArray>();
  if (!entries) return nullptr;

  auto manifest = rt::make<AssetManifest>();
  manifest->name = root->get("name").isString() ? root->get("name").asString() : rt::String();
  manifest->libraryType = root->get("libraryType").isString() ? root->get("libraryType").asString() : rt::String();
  manifest->libraryArgs = root->get("libraryArgs").as<rt::DynArray>();
  if (!manifest->libraryArgs) manifest->libraryArgs = rt::make<rt::DynArray>();
  // Without the key, the field keeps the default from its declaration.
  if (root->has("version")) manifest->version = root->get("version").toInt();
  for (int32_t i = 0; i < entries->length(); ++i) {
    // One entry that is not a record refuses the whole manifest. What a record holds is checked
    // later, in AssetLibrary::__fromManifest.
    if (!entries->get(i).as<rt::Record>()) return nullptr;
  }
  manifest->assets = entries;

  rt::String base = basePath.isNull() ? rt::String("") : basePath;
  rt::Value rootValue = root->get("rootPath");
  if (rootValue.isString()) {
    rt::String r = rootValue.asString();
    // With basePath "data/", a rootPath of "img" gives "data/img/", while an absolute one replaces
    // the base.
    base = rt::Path::isAbsolute(r) ? r : base + r;
  }
  // An empty base stays empty: a "/" added to it would turn relative asset paths into absolute
  // ones.
  if (!base.empty() && !base.view().ends_with("/")) base = base + "/";
  manifest->rootPath = base;
  return manifest;
}

}  // namespace gale
