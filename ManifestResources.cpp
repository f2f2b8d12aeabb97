/*
 * Each call to init builds the static registry anew: it settles the root folder, registers the
 * fonts, sets every library's manifest path, then sorts the libraries into the two preload lists.
 * The root must come first because the manifest paths are built from it. The program entry calls
 * init before it reads the lists.
 */
#include "ManifestResources.h"

#include "platform/gale/Assets.h"
#include "platform/gale/System.h"
#include "platform/prism/Font.h"

rt::String ManifestResources::rootPath;
rt::Ref<rt::Array<rt::Ref<gale::AssetLibrary>>> ManifestResources::preloadLibraries;
rt::Ref<rt::Array<rt::String>> ManifestResources::preloadLibraryNames;

RT_REGISTER(ManifestResources)
void ManifestResources::bind(rt::ClassBuilder<ManifestResources>& c) {
  c.staticField("rootPath", &ManifestResources::rootPath);
  c.staticField("preloadLibraries", &ManifestResources::preloadLibraries);
  c.staticField("preloadLibraryNames", &ManifestResources::preloadLibraryNames);
  c.staticMethod("init", &ManifestResources::init, {"config"});
}

namespace {
// The game's seven fonts, then the engine's two.
constexpr const char* kFontClasses[] = {
    "__ASSET__PRISM__assets_fonts_muroregular_otf",   "__ASSET__PRISM__assets_fonts_zurazadod_otf",
    "__ASSET__PRISM__assets_fonts_brasswick_ttf",     "__ASSET__PRISM__assets_fonts_pixel_otf",
    "__ASSET__PRISM__assets_fonts_osdmono_real_ttf",  "__ASSET__PRISM__assets_fonts_osdmono_ttf",
    "__ASSET__PRISM__assets_fonts_solvanne_sans_bold_ttf", "__ASSET__PRISM__vexel_fonts_cellpixel22_ttf",
    "__ASSET__PRISM__vexel_fonts_muntara_ttf",
};
constexpr const char* kLibraries[] = {"songs", "week_assets", "default"};
}  // namespace

void ManifestResources::init(rt::Ref<rt::Record> config) {
  preloadLibraries = rt::make<rt::Array<rt::Ref<gale::AssetLibrary>>>();
  preloadLibraryNames = rt::make<rt::Array<rt::String>>();
  // Cleared so that a root from an earlier call does not survive, and so that the null test below
  // can tell that the configuration gave none.
  rootPath = nullptr;

  if (config && config->has("rootPath")) {
    rt::Value root = config->get("rootPath");
    // A field holding null names no folder (its text "null/" would lose every font and
    // manifest): the application directory serves, as with no field.
    if (!root.isNull()) {
      rootPath = root.toText();
      // A root of "data" becomes "data/", which makes "data/manifest/songs.json" below; "data/"
      // stays as it is.
      if (!rootPath.view().ends_with("/")) rootPath = rootPath + "/";
    }
  }
  if (rootPath.isNull()) rootPath = gale::System::applicationDirectory();

  for (const char* name : kFontClasses) prism::Font::registerFontClass(rt::Type::resolveClass(name));

  for (const char* name : kLibraries) {
    gale::Assets::libraryPaths->set(name, rootPath + "manifest/" + name + ".json");
  }
  // Each library lands in exactly one list, in the order of kLibraries: the object if it is
  // registered, else its name.
  for (const char* name : kLibraries) {
    if (auto library = gale::Assets::getLibrary(name)) preloadLibraries->push(library);
    else preloadLibraryNames->push(name);
  }
}
