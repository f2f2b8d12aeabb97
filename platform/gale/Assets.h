#pragma once
// The window kit's asset registry: libraries by name, the table of where each library's
// manifest lies, and typed getters by asset id. An id "lib:path" names the asset "path"
// of the library "lib"; an id without ":" is an asset of the library "default".
#include "platform/gale/AssetLibrary.h"
#include "platform/gale/Signal.h"

namespace gale {

// What the registry's getters keep between calls while enabled.
class AssetCache : public rt::Object {
  RT_CLASS(AssetCache, rt::Object, "gale.utils.AssetCache")
 public:
  bool enabled = true;
  rt::Ref<rt::StringMap<rt::Ref<Image>>> image = rt::make<rt::StringMap<rt::Ref<Image>>>();
  rt::Ref<rt::StringMap<rt::Ref<Font>>> font = rt::make<rt::StringMap<rt::Ref<Font>>>();
  rt::Ref<rt::StringMap<rt::Ref<AudioBuffer>>> audio = rt::make<rt::StringMap<rt::Ref<AudioBuffer>>>();
  // Empties the cache; with a prefix only the entries whose id starts with it go.
  void clear(const rt::String& prefix = nullptr);

  // Removes every entry of the map whose id starts with the prefix.
  template <class V>
  static void removeByPrefix(rt::StringMap<V>& map, const rt::String& prefix) {
    for (const rt::String& id : map.keys())
      if (id.view().starts_with(prefix.view())) map.remove(id);
  }
};

class Assets : public rt::Object {
  RT_CLASS(Assets, rt::Object, "gale.utils.Assets")
 public:
  // Library name to manifest path; loading a library by name reads its manifest here.
  static rt::Ref<rt::StringMap<rt::String>> libraryPaths;
  static rt::Ref<AssetCache> cache;

  // The registered library of the name ("" and null mean "default"), or null.
  static rt::Ref<AssetLibrary> getLibrary(const rt::String& name);
  static bool hasLibrary(const rt::String& name);
  static void registerLibrary(const rt::String& name, const rt::Ref<AssetLibrary>& library);
  static void unloadLibrary(const rt::String& name);
  // Raised when a registered library is replaced by another or unloaded: what ids of it
  // give may have changed. A library registered under a new name changes no id's asset.
  static Signal<>& onChange();
  // Reads the library's manifest (from libraryPaths, else the name as a path), makes the
  // library, preloads it and registers it. Throws the error text on failure:
  // "There is no asset library with an ID of \"name\"" (no manifest to read),
  // "Cannot parse asset manifest for library \"name\"" and "Cannot open library \"name\"".
  static rt::Ref<AssetLibrary> loadLibrary(const rt::String& name);

  static bool exists(const rt::String& id, const rt::String& type = nullptr);
  static rt::String getPath(const rt::String& id);
  static rt::Ref<rt::Bytes> getBytes(const rt::String& id);
  static rt::String getText(const rt::String& id);
  static rt::Ref<Image> getImage(const rt::String& id, bool useCache = true);
  static rt::Ref<Font> getFont(const rt::String& id, bool useCache = true);
  static rt::Ref<AudioBuffer> getAudioBuffer(const rt::String& id, bool useCache = true);
  // Ids of a type over every library, "lib:" in front outside "default".
  static rt::Ref<rt::Array<rt::String>> list(const rt::String& type = nullptr);

  // Splits an id into its library name and its path inside the library.
  static std::pair<rt::String, rt::String> splitId(const rt::String& id);
  // Forgets every library and path entry, and empties the cache (tests).
  static void reset();
};

}  // namespace gale
