/*
 * Turns a manifest's asset records into entries keyed by id, then serves them as bytes, text,
 * images, fonts or sound. fromManifest chooses the library class, makes the instance and has
 * __fromManifest fill entries_ and order_, which the lookups afterwards only read. An entry with a
 * class is served by making an instance of that class, one without by reading its file. load puts
 * preloaded assets into the three cache maps, which the image, font and audio getters look in
 * first but do not fill themselves.
 */
#include "platform/gale/AssetLibrary.h"

#include "runtime/FileSystem.h"

namespace gale {

RT_REGISTER(AssetLibrary)
void AssetLibrary::bind(rt::ClassBuilder<AssetLibrary>& c) {
  c.field("cachedImages", &AssetLibrary::cachedImages);
  c.field("cachedFonts", &AssetLibrary::cachedFonts);
  c.field("cachedAudioBuffers", &AssetLibrary::cachedAudioBuffers);
  c.method("exists", &AssetLibrary::exists, {"id", "type"});
  c.method("getPath", &AssetLibrary::getPath, {"id"});
  c.method("getBytes", &AssetLibrary::getBytes, {"id"});
  c.method("getText", &AssetLibrary::getText, {"id"});
  c.method("getImage", &AssetLibrary::getImage, {"id"});
  c.method("getFont", &AssetLibrary::getFont, {"id"});
  c.method("getAudioBuffer", &AssetLibrary::getAudioBuffer, {"id"});
  c.method("list", &AssetLibrary::list, {"type"});
  c.method("load", &AssetLibrary::load);
  c.method("unload", &AssetLibrary::unload);
  c.staticMethod("fromManifest", &AssetLibrary::fromManifest, {"manifest"});
}

rt::Ref<AssetLibrary> AssetLibrary::fromManifest(const rt::Ref<AssetManifest>& manifest) {
  if (!manifest) return nullptr;
  rt::Ref<AssetLibrary> library;
  if (manifest->libraryType.isNull()) {
    library = rt::make<AssetLibrary>();
  } else {
    const rt::ClassInfo* cls = rt::Type::resolveClass(manifest->libraryType);
    // A type that names no class, or a class unrelated to AssetLibrary, gives null before any
    // instance is made.
    if (!cls || !cls->isSubclassOf(&AssetLibrary::staticClass())) return nullptr;
    library = rt::Type::createInstance(cls, manifest->libraryArgs ? rt::Args(manifest->libraryArgs->items()) : rt::Args())
                  .as<AssetLibrary>();
    if (!library) return nullptr;
  }
  // Called on the finished object, so a derived library's override runs; a call from the base
  // constructor would reach only the base version.
  library->__fromManifest(manifest);
  return library;
}

void AssetLibrary::__fromManifest(const rt::Ref<AssetManifest>& manifest) {
  if (!manifest || !manifest->assets) return;
  for (const rt::Value& item : *manifest->assets) {
    auto record = item.as<rt::Record>();
    // An entry without a string id is skipped and the rest still load.
    if (!record || !record->get("id").isString()) continue;
    rt::String id = record->get("id").asString();
    Entry e;
    e.type = record->get("type").isString() ? record->get("type").asString() : rt::String("BINARY");
    rt::Value path = record->get("path");
    if (!path.isString()) {
      if (auto group = record->get("pathGroup").as<rt::DynArray>(); group && group->length() > 0) path = group->get(0);
    }
    // The two strings are simply joined: "assets/" and "a.png" give "assets/a.png", so rootPath
    // must end in "/" unless it is empty, as AssetManifest::parse leaves it. Without a string
    // path, e.path stays null.
    if (path.isString()) e.path = manifest->rootPath + path.asString();
    if (record->get("className").isString()) e.cls = rt::Type::resolveClass(record->get("className").asString());
    e.preload = record->get("preload").toBool();
    // A repeated id keeps its first place in the order, but the later record replaces the earlier
    // one. Pushing it again would make list() return the id twice.
    if (!entries_.count(id)) order_.push_back(id);
    entries_[id] = std::move(e);
  }
}

const AssetLibrary::Entry* AssetLibrary::find(const rt::String& id) const {
  if (id.isNull()) return nullptr;
  auto it = entries_.find(id);
  return it == entries_.end() ? nullptr : &it->second;
}

namespace {
bool typeMatches(const rt::String& have, const rt::String& want) {
  // The match is one-way: wanting "BINARY" accepts an "IMAGE" asset, while wanting "IMAGE" does
  // not accept a "BINARY" one.
  if (want.isNull() || want == "BINARY" || have == want) return true;
  bool haveSound = have == "SOUND" || have == "MUSIC";
  if ((want == "SOUND" || want == "MUSIC") && haveSound) return true;
  return want == "TEXT" && have == "BINARY";
}
}  // namespace

bool AssetLibrary::exists(const rt::String& id, const rt::String& type) const {
  const Entry* e = find(id);
  return e && typeMatches(e->type, type);
}

rt::String AssetLibrary::getType(const rt::String& id) const {
  const Entry* e = find(id);
  return e ? e->type : rt::String();
}

rt::String AssetLibrary::getPath(const rt::String& id) const {
  const Entry* e = find(id);
  return e ? e->path : rt::String();
}

rt::Ref<rt::Array<rt::String>> AssetLibrary::list(const rt::String& type) const {
  auto out = rt::make<rt::Array<rt::String>>();
  for (const auto& id : order_) {
    // at() finds every id, because __fromManifest adds to order_ and entries_ together.
    if (typeMatches(entries_.at(id).type, type)) out->push(id);
  }
  return out;
}

rt::Value AssetLibrary::instantiate(const Entry& e) const {
  if (!e.cls) return rt::Value();
  return rt::Type::createInstance(e.cls, {});
}

rt::Ref<rt::Bytes> AssetLibrary::getBytes(const rt::String& id) {
  const Entry* e = find(id);
  if (!e) return nullptr;
  // Gives null when the class makes something other than Bytes, such as an Image.
  if (e->cls) return instantiate(*e).as<rt::Bytes>();
  if (!rt::FileSystem::isFile(e->path)) return nullptr;
  // The file can still fail to read after the check above, so a read error also becomes null, the
  // same answer as for an unknown id.
  try {
    return rt::FileSystem::readBytes(e->path);
  } catch (const std::exception&) {
    return nullptr;
  }
}

rt::String AssetLibrary::getText(const rt::String& id) {
  auto bytes = getBytes(id);
  return bytes ? bytes->toString() : rt::String();
}

rt::Ref<Image> AssetLibrary::getImage(const rt::String& id) {
  // A cached image wins even over an id the manifest does not list, so a caller can add or
  // override assets by storing them in cachedImages.
  if (auto cached = cachedImages->find(id)) return *cached;
  const Entry* e = find(id);
  if (!e) return nullptr;
  if (e->cls) return instantiate(*e).as<Image>();
  return Image::fromFile(e->path);
}

rt::Ref<Font> AssetLibrary::getFont(const rt::String& id) {
  if (auto cached = cachedFonts->find(id)) return *cached;
  const Entry* e = find(id);
  if (!e) return nullptr;
  if (e->cls) return instantiate(*e).as<Font>();
  return Font::fromFile(e->path);
}

rt::Ref<AudioBuffer> AssetLibrary::getAudioBuffer(const rt::String& id) {
  if (auto cached = cachedAudioBuffers->find(id)) return *cached;
  const Entry* e = find(id);
  if (!e) return nullptr;
  if (e->cls) {
    rt::Value made = instantiate(*e);
    // The class may hold a ready AudioBuffer or the bytes of a sound; the bytes are turned into a
    // buffer here.
    if (auto buffer = made.as<AudioBuffer>()) return buffer;
    return AudioBuffer::fromBytes(made.as<rt::Bytes>());
  }
  return AudioBuffer::fromFile(e->path);
}

void AssetLibrary::load() {
  for (const auto& id : order_) {
    const Entry& e = entries_.at(id);
    if (!e.preload) continue;
    // Only images, fonts and sounds have a cache, so the preload mark does nothing for other
    // types. The getters look in the cache first, so a second load() without unload() keeps the
    // objects already there. An asset that comes back null is not stored, and the loop goes on.
    if (e.type == "IMAGE") {
      if (auto image = getImage(id)) cachedImages->set(id, image);
    } else if (e.type == "FONT") {
      if (auto font = getFont(id)) cachedFonts->set(id, font);
    } else if (e.type == "SOUND" || e.type == "MUSIC") {
      if (auto audio = getAudioBuffer(id)) cachedAudioBuffers->set(id, audio);
    }
  }
}

void AssetLibrary::unload() {
  cachedImages->clear();
  cachedFonts->clear();
  cachedAudioBuffers->clear();
}

}  // namespace gale
