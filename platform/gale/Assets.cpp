/*
 * Keeps the libraries by name and routes each asset id to the one it belongs to. splitId cuts an
 * id into library and path, getLibrary finds the library, and the library does the reading.
 * Images, fonts and sounds also go through the shared cache, which is keyed by the id as the
 * caller wrote it; bytes and text are fetched on every call. loadLibrary takes a manifest from
 * file to registered library, and replacing or unloading a library raises onChange.
 */
#include "platform/gale/Assets.h"

#include "runtime/FileSystem.h"

namespace gale {

RT_REGISTER(AssetCache)
void AssetCache::bind(rt::ClassBuilder<AssetCache>& c) {
  c.field("enabled", &AssetCache::enabled);
  c.field("image", &AssetCache::image);
  c.field("font", &AssetCache::font);
  c.field("audio", &AssetCache::audio);
  // The null default lets a caller through reflection leave the prefix out, which clears
  // everything.
  c.method("clear", &AssetCache::clear, {{"prefix", rt::Value()}});
}

void AssetCache::clear(const rt::String& prefix) {
  if (prefix.isNull()) {
    image->clear();
    font->clear();
    audio->clear();
    return;
  }
  // The prefix is compared as plain text: "ui" also matches "ui2:a.png", so pass "ui:" to stay
  // within one library.
  removeByPrefix(*image, prefix);
  removeByPrefix(*font, prefix);
  removeByPrefix(*audio, prefix);
}

rt::Ref<rt::StringMap<rt::String>> Assets::libraryPaths = rt::make<rt::StringMap<rt::String>>();
rt::Ref<AssetCache> Assets::cache = rt::make<AssetCache>();

namespace {
rt::StringMap<rt::Ref<AssetLibrary>>& libraries() {
  // Made on first use, so it is ready even for a call made while other static objects are still
  // being set up.
  static rt::Ref<rt::StringMap<rt::Ref<AssetLibrary>>> map = rt::make<rt::StringMap<rt::Ref<AssetLibrary>>>();
  return *map;
}
rt::String libraryName(const rt::String& name) { return name.isNull() || name.empty() ? rt::String("default") : name; }
rt::String quoted(const rt::String& name) { return rt::String("\"") + name + "\""; }
}  // namespace

RT_REGISTER(Assets)
void Assets::bind(rt::ClassBuilder<Assets>& c) {
  c.staticField("libraryPaths", &Assets::libraryPaths);
  c.staticField("cache", &Assets::cache);
  c.staticMethod("getLibrary", &Assets::getLibrary, {"name"});
  c.staticMethod("hasLibrary", &Assets::hasLibrary, {"name"});
  c.staticMethod("registerLibrary", &Assets::registerLibrary, {"name", "library"});
  c.staticMethod("unloadLibrary", &Assets::unloadLibrary, {"name"});
  c.staticMethod("loadLibrary", &Assets::loadLibrary, {"name"});
  c.staticMethod("exists", &Assets::exists, {"id", "type"});
  c.staticMethod("getPath", &Assets::getPath, {"id"});
  c.staticMethod("getBytes", &Assets::getBytes, {"id"});
  c.staticMethod("getText", &Assets::getText, {"id"});
  // The default is repeated here because a function pointer does not carry C++ default arguments;
  // keep it equal to the one in the header.
  c.staticMethod("getImage", &Assets::getImage, {"id", {"useCache", true}});
  c.staticMethod("getFont", &Assets::getFont, {"id", {"useCache", true}});
  c.staticMethod("getAudioBuffer", &Assets::getAudioBuffer, {"id", {"useCache", true}});
  c.staticMethod("list", &Assets::list, {"type"});
}

std::pair<rt::String, rt::String> Assets::splitId(const rt::String& id) {
  // A null id keeps a null path, which AssetLibrary::find answers as unknown.
  if (id.isNull()) return {rt::String("default"), rt::String()};
  int32_t colon = id.indexOf(":");
  if (colon < 0) return {rt::String("default"), id};
  // "ui:a.png" gives {"ui", "a.png"}, and ":a.png" gives {"default", "a.png"} because libraryName
  // maps the empty name.
  return {libraryName(id.substr(0, colon)), id.substr(colon + 1)};
}

rt::Ref<AssetLibrary> Assets::getLibrary(const rt::String& name) { return libraries().get(libraryName(name)); }
bool Assets::hasLibrary(const rt::String& name) { return libraries().exists(libraryName(name)); }

void Assets::registerLibrary(const rt::String& name, const rt::Ref<AssetLibrary>& library) {
  // Registering null means unloading the name.
  if (!library) {
    unloadLibrary(name);
    return;
  }
  const rt::String key = libraryName(name);
  const rt::Ref<AssetLibrary> replaced = libraries().get(key);
  libraries().set(key, library);
  // Raised after the map is updated, so a handler that looks up the name gets the new library.
  // Registering the same object again raises nothing.
  if (replaced && replaced != library) onChange().dispatch();
}

Signal<>& Assets::onChange() {
  static Signal<> signal;
  return signal;
}

void Assets::unloadLibrary(const rt::String& name) {
  rt::String key = libraryName(name);
  // This reference keeps the library alive past its removal from the map and tells at the end
  // whether there was one to report.
  auto library = libraries().get(key);
  if (library) library->unload();
  libraries().remove(key);
  // Cached assets of that library go with it.
  rt::String prefix = key + ":";
  // Generic because the three maps hold different value types.
  auto drop = [&](auto& map) {
    for (const auto& id : map.keys()) {
      // The colon in the prefix keeps similar names apart: unloading "ui" drops "ui:a.png" but
      // leaves "ui2:a.png".
      if (key == "default" ? id.indexOf(":") < 0 : id.indexOf(prefix) == 0) map.remove(id);
    }
  };
  drop(*cache->image);
  drop(*cache->font);
  drop(*cache->audio);
  // Comes last, so handlers no longer find the library under its name.
  if (library) onChange().dispatch();
}

rt::Ref<AssetLibrary> Assets::loadLibrary(const rt::String& name) {
  rt::String key = libraryName(name);
  rt::String path = libraryPaths->exists(key) ? libraryPaths->get(key) : key;
  rt::String text;
  try {
    // Thrown only to reach the catch below, so a missing file and a failed read give the same
    // error.
    if (!rt::FileSystem::isFile(path)) throw 0;
    text = rt::FileSystem::readText(path);
  } catch (...) {
    rt::throwError(rt::String("There is no asset library with an ID of ") + quoted(key));
  }
  // Asset paths are relative to the manifest's folder: "data/lib.json" passes "data/", and a bare
  // "lib.json" passes "".
  auto manifest = AssetManifest::parse(text, rt::Path::directory(path).empty() ? rt::String("")
                                                                               : rt::Path::addTrailingSlash(rt::Path::directory(path)));
  if (!manifest) rt::throwError(rt::String("Cannot parse asset manifest for library ") + quoted(key));
  auto library = AssetLibrary::fromManifest(manifest);
  if (!library) rt::throwError(rt::String("Cannot open library ") + quoted(key));
  library->load();
  // Registered only once every step has succeeded, so a failure above leaves any earlier library
  // of this name in place. The key is the requested name; the manifest's own name is not used.
  registerLibrary(key, library);
  return library;
}

bool Assets::exists(const rt::String& id, const rt::String& type) {
  auto [lib, path] = splitId(id);
  auto library = getLibrary(lib);
  // Answers from the library's entries alone; neither the cache nor the file on disk is checked.
  return library && library->exists(path, type);
}

rt::String Assets::getPath(const rt::String& id) {
  auto [lib, path] = splitId(id);
  auto library = getLibrary(lib);
  return library ? library->getPath(path) : rt::String();
}

rt::Ref<rt::Bytes> Assets::getBytes(const rt::String& id) {
  auto [lib, path] = splitId(id);
  auto library = getLibrary(lib);
  return library ? library->getBytes(path) : nullptr;
}

rt::String Assets::getText(const rt::String& id) {
  auto [lib, path] = splitId(id);
  auto library = getLibrary(lib);
  return library ? library->getText(path) : rt::String();
}

namespace {
// The cached value of the id, else what make gives (stored when caching).
template <class T, class F>
rt::Ref<T> cached(rt::StringMap<rt::Ref<T>>& map, const rt::String& id, bool useCache, F make) {
  // Both switches must be on. Otherwise the shared cache is neither read nor filled, though the
  // library may still answer from its own preloaded assets.
  bool caching = useCache && Assets::cache->enabled;
  if (caching) {
    // A hit returns without looking up the library.
    if (auto hit = map.find(id)) return *hit;
  }
  auto [lib, path] = Assets::splitId(id);
  auto library = Assets::getLibrary(lib);
  if (!library) return nullptr;
  rt::Ref<T> value = make(*library, path);
  // A failed load is not stored, so the next call tries again.
  if (value && caching) map.set(id, value);
  return value;
}
}  // namespace

rt::Ref<Image> Assets::getImage(const rt::String& id, bool useCache) {
  return cached(*cache->image, id, useCache, [](AssetLibrary& l, const rt::String& p) { return l.getImage(p); });
}

rt::Ref<Font> Assets::getFont(const rt::String& id, bool useCache) {
  return cached(*cache->font, id, useCache, [](AssetLibrary& l, const rt::String& p) { return l.getFont(p); });
}

rt::Ref<AudioBuffer> Assets::getAudioBuffer(const rt::String& id, bool useCache) {
  return cached(*cache->audio, id, useCache, [](AssetLibrary& l, const rt::String& p) { return l.getAudioBuffer(p); });
}

rt::Ref<rt::Array<rt::String>> Assets::list(const rt::String& type) {
  auto out = rt::make<rt::Array<rt::String>>();
  for (const auto& [name, library] : libraries()) {
    // Held for the loop: a range over the list's dereference would not keep a fresh list alive.
    const auto ids = library->list(type);
    // The ids can be passed back to the getters as they are: "icon.png" from library "ui" is
    // listed as "ui:icon.png".
    for (const auto& id : *ids) out->push(name == "default" ? id : name + ":" + id);
  }
  return out;
}

void Assets::reset() {
  // The libraries are dropped without calling their unload() and without raising onChange.
  libraries().clear();
  libraryPaths->clear();
  cache->clear();
  cache->enabled = true;
}

}  // namespace gale
