#pragma once
// The display kit's asset access over the window kit's libraries: bitmaps, fonts and
// sounds by asset id, with a shared cache by id.
#include "platform/gale/Assets.h"
#include "platform/prism/BitmapData.h"
#include "platform/prism/EventDispatcher.h"
#include "platform/prism/Font.h"
#include "platform/prism/Sound.h"

namespace prism {

class AssetCache : public rt::Object {
  RT_CLASS(AssetCache, rt::Object, "prism.utils.AssetCache")
 public:
  bool enabled = true;

  // A cached bitmap that is still readable, else null.
  rt::Ref<BitmapData> getBitmapData(const rt::String& id) const;
  bool hasBitmapData(const rt::String& id) const;
  void setBitmapData(const rt::String& id, const rt::Ref<BitmapData>& bitmap);
  bool removeBitmapData(const rt::String& id);
  rt::Ref<Font> getFont(const rt::String& id) const { return fonts_->get(id); }
  void setFont(const rt::String& id, const rt::Ref<Font>& font) { fonts_->set(id, font); }
  bool removeFont(const rt::String& id) { return fonts_->remove(id); }
  rt::Ref<Sound> getSound(const rt::String& id) const { return sounds_->get(id); }
  void setSound(const rt::String& id, const rt::Ref<Sound>& sound) { sounds_->set(id, sound); }
  bool removeSound(const rt::String& id) { return sounds_->remove(id); }
  // Drops every cached bitmap, font and sound; with a prefix only those whose id starts
  // with it.
  void clear(const rt::String& prefix = nullptr);

 private:
  rt::Ref<rt::StringMap<rt::Ref<BitmapData>>> bitmaps_ = rt::make<rt::StringMap<rt::Ref<BitmapData>>>();
  rt::Ref<rt::StringMap<rt::Ref<Font>>> fonts_ = rt::make<rt::StringMap<rt::Ref<Font>>>();
  rt::Ref<rt::StringMap<rt::Ref<Sound>>> sounds_ = rt::make<rt::StringMap<rt::Ref<Sound>>>();
};

class Assets : public rt::Object {
  RT_CLASS(Assets, rt::Object, "prism.utils.Assets")
 public:
  static rt::Ref<AssetCache> cache;

  static bool exists(const rt::String& id, const rt::String& type = nullptr);
  // With the cache on and enabled, a readable bitmap cached under the id; otherwise
  // the window kit's image of the id (bypassing its own cache), wrapped, and cached
  // when caching. An image without pixels gives null.
  static rt::Ref<BitmapData> getBitmapData(const rt::String& id, bool useCache = true);
  static rt::Ref<rt::Bytes> getBytes(const rt::String& id);
  static rt::String getText(const rt::String& id);
  static rt::Ref<Font> getFont(const rt::String& id, bool useCache = true);
  static rt::Ref<Sound> getSound(const rt::String& id, bool useCache = true);
  static rt::String getPath(const rt::String& id);
  static rt::Ref<rt::Array<rt::String>> list(const rt::String& type = nullptr);

  // The kit's "change" event, raised when its asset libraries change (one replaced by
  // another, or unloaded).
  static void addEventListener(const rt::String& type, const rt::Value& listener, bool useCapture = false,
                               int32_t priority = 0);
  static void removeEventListener(const rt::String& type, const rt::Value& listener, bool useCapture = false);
  static bool hasEventListener(const rt::String& type);
  static bool dispatchEvent(const rt::Ref<Event>& event);
};

}  // namespace prism
