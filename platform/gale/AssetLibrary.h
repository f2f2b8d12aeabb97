#pragma once
// An asset library of the window kit, made from a manifest: assets by id with their
// type, file path and, for assets compiled into the program, the class whose instances
// hold them. Typed getters read files (or make class instances) on every call; the
// library's caches hold what preloading made and what a caller stores there.
#include <unordered_map>
#include <vector>

#include "platform/gale/AssetManifest.h"
#include "platform/gale/AudioBuffer.h"
#include "platform/gale/Font.h"
#include "platform/gale/Image.h"
#include "runtime/Map.h"

namespace gale {

class AssetLibrary : public rt::Object {
  RT_CLASS(AssetLibrary, rt::Object, "gale.utils.AssetLibrary")
 public:
  // Null when no library can be made from the manifest (its library class is unknown).
  static rt::Ref<AssetLibrary> fromManifest(const rt::Ref<AssetManifest>& manifest);

  // type: null or "BINARY" for any asset; "SOUND" and "MUSIC" accept each other;
  // "TEXT" also accepts "BINARY" assets; otherwise the types must be equal.
  bool exists(const rt::String& id, const rt::String& type = nullptr) const;
  rt::String getType(const rt::String& id) const;  // null when unknown
  rt::String getPath(const rt::String& id) const;  // null for unknown or class-made assets
  // The ids of the given type (any with null), in manifest order.
  rt::Ref<rt::Array<rt::String>> list(const rt::String& type = nullptr) const;

  rt::Ref<rt::Bytes> getBytes(const rt::String& id);
  rt::String getText(const rt::String& id);
  rt::Ref<Image> getImage(const rt::String& id);
  rt::Ref<Font> getFont(const rt::String& id);
  rt::Ref<AudioBuffer> getAudioBuffer(const rt::String& id);

  // Makes and caches every asset the manifest marks for preloading.
  void load();
  // Empties the caches.
  void unload();

  rt::Ref<rt::StringMap<rt::Ref<Image>>> cachedImages = rt::make<rt::StringMap<rt::Ref<Image>>>();
  rt::Ref<rt::StringMap<rt::Ref<Font>>> cachedFonts = rt::make<rt::StringMap<rt::Ref<Font>>>();
  rt::Ref<rt::StringMap<rt::Ref<AudioBuffer>>> cachedAudioBuffers = rt::make<rt::StringMap<rt::Ref<AudioBuffer>>>();

  // Fills the library from a manifest; subclasses named by "libraryType" may add to it.
  virtual void __fromManifest(const rt::Ref<AssetManifest>& manifest);

 private:
  struct Entry {
    rt::String type;
    rt::String path;
    const rt::ClassInfo* cls = nullptr;
    bool preload = false;
  };
  const Entry* find(const rt::String& id) const;
  rt::Value instantiate(const Entry& e) const;

  std::vector<rt::String> order_;
  std::unordered_map<rt::String, Entry> entries_;
};

}  // namespace gale
