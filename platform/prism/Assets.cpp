/*
 * Serves bitmaps, fonts and sounds by asset id and passes bytes, text, paths and listings straight
 * on to gale::Assets. The three object getters share one path: look in the AssetCache, else load
 * from the window kit and wrap the result, then store it if there is one. The listener methods all
 * work on a single dispatcher, made when first needed, which also relays the window kit's library
 * changes.
 */
#include "platform/prism/Assets.h"


namespace prism {

RT_REGISTER(AssetCache)
void AssetCache::bind(rt::ClassBuilder<AssetCache>& c) {
  c.field("enabled", &AssetCache::enabled);
  c.method("getBitmapData", &AssetCache::getBitmapData, {"id"});
  c.method("hasBitmapData", &AssetCache::hasBitmapData, {"id"});
  c.method("setBitmapData", &AssetCache::setBitmapData, {"id", "bitmapData"});
  c.method("removeBitmapData", &AssetCache::removeBitmapData, {"id"});
  c.method("clear", &AssetCache::clear, {{"prefix", rt::Value()}});
}

rt::Ref<BitmapData> AssetCache::getBitmapData(const rt::String& id) const {
  // An unreadable bitmap, such as a disposed one, counts as a miss but stays in the map, so
  // hasBitmapData can be true for an id that gives null here. Assets::getBitmapData then loads the
  // picture afresh and stores it over the old entry.
  auto bitmap = bitmaps_->get(id);
  return bitmap && bitmap->get_readable() ? bitmap : nullptr;
}
bool AssetCache::hasBitmapData(const rt::String& id) const { return bitmaps_->exists(id); }
void AssetCache::setBitmapData(const rt::String& id, const rt::Ref<BitmapData>& bitmap) { bitmaps_->set(id, bitmap); }
bool AssetCache::removeBitmapData(const rt::String& id) { return bitmaps_->remove(id); }
void AssetCache::clear(const rt::String& prefix) {
  if (prefix.isNull()) {
    bitmaps_->clear();
    fonts_->clear();
    sounds_->clear();
    return;
  }
  gale::AssetCache::removeByPrefix(*bitmaps_, prefix);
  gale::AssetCache::removeByPrefix(*fonts_, prefix);
  gale::AssetCache::removeByPrefix(*sounds_, prefix);
}

// The getters use this without a null check, so it must hold a cache whenever they run.
rt::Ref<AssetCache> Assets::cache = rt::make<AssetCache>();

RT_REGISTER(Assets)
void Assets::bind(rt::ClassBuilder<Assets>& c) {
  c.staticField("cache", &Assets::cache);
  c.staticMethod("exists", &Assets::exists, {"id", "type"});
  c.staticMethod("getBitmapData", &Assets::getBitmapData, {"id", {"useCache", true}});
  c.staticMethod("getBytes", &Assets::getBytes, {"id"});
  c.staticMethod("getText", &Assets::getText, {"id"});
  c.staticMethod("getFont", &Assets::getFont, {"id", {"useCache", true}});
  c.staticMethod("getSound", &Assets::getSound, {"id", {"useCache", true}});
  c.staticMethod("getPath", &Assets::getPath, {"id"});
  c.staticMethod("list", &Assets::list, {"type"});
  c.staticMethod("addEventListener", &Assets::addEventListener,
                 {"type", "listener", {"useCapture", false}, {"priority", 0}});
  c.staticMethod("removeEventListener", &Assets::removeEventListener, {"type", "listener", {"useCapture", false}});
  c.staticMethod("hasEventListener", &Assets::hasEventListener, {"type"});
  c.staticMethod("dispatchEvent", &Assets::dispatchEvent, {"event"});
}

namespace {
// Made on first use; from then on the window kit's library changes reach it as "change".
EventDispatcher& assetEvents() {
  static rt::Ref<EventDispatcher> events = [] {
    auto made = rt::make<EventDispatcher>();
    // The handler looks the dispatcher up when a change is raised, not while it is being added. A
    // call made during this initialiser would enter the static's own initialisation a second time.
    gale::Assets::onChange().add([] { assetEvents().dispatchEvent(rt::make<Event>(Event::CHANGE)); });
    return made;
  }();
  return *events;
}
}  // namespace

void Assets::addEventListener(const rt::String& type, const rt::Value& listener, bool useCapture, int32_t priority) {
  assetEvents().addEventListener(type, listener, useCapture, priority);
}
void Assets::removeEventListener(const rt::String& type, const rt::Value& listener, bool useCapture) {
  assetEvents().removeEventListener(type, listener, useCapture);
}
bool Assets::hasEventListener(const rt::String& type) { return assetEvents().hasEventListener(type); }
bool Assets::dispatchEvent(const rt::Ref<Event>& event) { return assetEvents().dispatchEvent(event); }

bool Assets::exists(const rt::String& id, const rt::String& type) { return gale::Assets::exists(id, type); }

namespace {

// The file the library reads an image id from; null when it has none or serves a picture
// it holds itself.
rt::String imageFile(const rt::String& id) {
  const auto [name, path] = gale::Assets::splitId(id);
  rt::Ref<gale::AssetLibrary> library = gale::Assets::getLibrary(name);
  // A picture in cachedImages takes precedence over the file, so pixels decoded ahead from that
  // file must not stand in for it.
  if (!library || library->cachedImages->exists(path)) return nullptr;
  return library->getPath(path);
}

}  // namespace

rt::Ref<BitmapData> Assets::getBitmapData(const rt::String& id, bool useCache) {
  // Both switches must be on. Otherwise the cache is neither read nor written, so a call with
  // useCache false leaves an older entry under the id as it was.
  bool caching = useCache && cache->enabled;
  if (caching) {
    if (auto hit = cache->getBitmapData(id)) return hit;
  }
  // A picture decoded ahead is taken in the worker's form, with no copy made of it here.
  rt::Ref<BitmapData> bitmap = BitmapData::fromDecodedAhead(imageFile(id));
  if (!bitmap) bitmap = BitmapData::fromImage(gale::Assets::getImage(id, false));
  // A failed load is not remembered, so the next call for the id tries again.
  if (bitmap && caching) cache->setBitmapData(id, bitmap);
  return bitmap;
}

rt::Ref<rt::Bytes> Assets::getBytes(const rt::String& id) { return gale::Assets::getBytes(id); }
rt::String Assets::getText(const rt::String& id) { return gale::Assets::getText(id); }
rt::String Assets::getPath(const rt::String& id) { return gale::Assets::getPath(id); }
rt::Ref<rt::Array<rt::String>> Assets::list(const rt::String& type) { return gale::Assets::list(type); }

// Follows the same steps as getBitmapData, but a cached font is returned as it is, with no test
// like the readable one for bitmaps.
rt::Ref<Font> Assets::getFont(const rt::String& id, bool useCache) {
  bool caching = useCache && cache->enabled;
  if (caching) {
    if (auto hit = cache->getFont(id)) return hit;
  }
  auto font = Font::fromKitFont(gale::Assets::getFont(id, false));
  if (font && caching) cache->setFont(id, font);
  return font;
}

rt::Ref<Sound> Assets::getSound(const rt::String& id, bool useCache) {
  bool caching = useCache && cache->enabled;
  if (caching) {
    // Cached calls with one id all return the same Sound object, so a change made to it through
    // one reference is seen through the others.
    if (auto hit = cache->getSound(id)) return hit;
  }
  auto sound = Sound::fromAudioBuffer(gale::Assets::getAudioBuffer(id, false));
  if (sound && caching) cache->setSound(id, sound);
  return sound;
}

}  // namespace prism
