#pragma once
// A cached graphic: one bitmap with the key the graphic cache holds it under, where it
// came from (asset id or bitmap class), its lifetime flags, a use count kept by whoever
// shows it, and the frame collections cut from it, filed by collection type.
//
// The static makers turn an image source into a graphic; each asks the cache for the
// key first and returns what is cached there, so a source is loaded once.
#include <cstdint>

#include "platform/prism/BitmapData.h"
#include "runtime/Array.h"
#include "runtime/Enum.h"
#include "runtime/Map.h"
#include "runtime/Reflect.h"
#include "vexel/math/VxPoint.h"
#include "vexel/util/IVxDestroyable.h"

namespace vexel::graphics {

namespace frames {
class VxFrame;
class VxFramesCollection;
class VxImageFrame;
class VxAtlasFrames;
}  // namespace frames
namespace tile {
class VxGraphicsShader;
}

class VxGraphic : public rt::Object, public util::IVxDestroyable {
  RT_CLASS(VxGraphic, rt::Object, "vexel.graphics.VxGraphic")
 public:
  using Ref = rt::Ref<VxGraphic>;
  using BitmapRef = rt::Ref<prism::BitmapData>;
  using CollectionList = rt::Array<rt::Ref<frames::VxFramesCollection>>;
  using Registry = rt::ObjectMap<rt::Ref<CollectionList>>;

  rt::String key;
  BitmapRef bitmap;
  int32_t width = 0;
  int32_t height = 0;
  rt::String assetsKey;
  rt::Value assetsClass;  // a class value, or null
  bool persist = false;
  bool destroyOnNoUse = true;
  bool isDumped = false;
  // This graphic's own batch shader; null once destroyed.
  rt::Ref<tile::VxGraphicsShader> shader;
  int32_t useCount = 0;
  rt::Ref<frames::VxImageFrame> imageFrame;
  // Keyed by the first type value filed for each kind; looked up by kind, not identity.
  rt::Ref<Registry> frameCollections;
  rt::Ref<rt::DynArray> frameCollectionTypes;
  bool unique = false;

  static bool defaultPersist;

  VxGraphic();
  ~VxGraphic() override;
  void construct(rt::String key, BitmapRef bitmap, rt::Value persist = {});

  // ---- makers ----
  static Ref fromAssetKey(rt::String source, bool unique = false, rt::String key = nullptr, bool cache = true);
  static Ref fromBitmapData(BitmapRef source, bool unique = false, rt::String key = nullptr, bool cache = true);
  static Ref fromClass(rt::Value source, bool unique = false, rt::String key = nullptr, bool cache = true);
  static Ref fromFrames(rt::Ref<frames::VxFramesCollection> source, bool unique = false, rt::String key = nullptr);
  static Ref fromGraphic(Ref source, bool unique = false, rt::String key = nullptr);
  static Ref fromRectangle(int32_t width, int32_t height, int32_t color, bool unique = false,
                           rt::String key = nullptr);
  static Ref fromFrame(rt::Ref<frames::VxFrame> source, bool unique = false, rt::String key = nullptr,
                       bool cache = true);
  static Ref createGraphic(BitmapRef bitmap, rt::String key, bool unique = false, bool cache = true);
  static BitmapRef getBitmap(BitmapRef bitmap, bool unique = false);
  // The system key of a frame: its graphic's key, ":" and its name (or its rectangle).
  static rt::String keyForFrame(const rt::Ref<frames::VxFrame>& frame);

  // ---- instance ----
  void destroy() override;
  void incrementUseCount() { ++useCount; }
  void decrementUseCount();
  void checkUseCount();
  void addFrameCollection(rt::Ref<frames::VxFramesCollection> collection);
  // The registry's own list for the type (made on first request); null once destroyed.
  rt::Ref<CollectionList> getFramesCollections(rt::Ref<rt::EnumValue> type);
  rt::Ref<frames::VxFrame> getEmptyFrame(math::VxPoint size);
  BitmapRef getBitmapFromSystem();
  void dump() {}
  void undump();
  void onContext();
  void onAssetsReload();

  rt::Ref<frames::VxImageFrame> get_imageFrame();
  rt::Ref<frames::VxAtlasFrames> get_atlasFrames();
  bool get_isLoaded() const { return bitmap && bitmap->get_width() > 0 && bitmap->get_height() > 0; }
  bool get_isDestroyed() const { return !shader; }
  bool get_canBeDumped() const { return !assetsClass.isNull() || !assetsKey.isNull(); }
  BitmapRef set_bitmap(BitmapRef value);
  bool set_destroyOnNoUse(bool value);
  rt::Ref<frames::VxImageFrame> set__imageFrame(rt::Ref<frames::VxImageFrame> value);
  int32_t get__useCount() const { return useCount; }
  int32_t set__useCount(int32_t value) { return useCount = value; }
  bool get__destroyOnNoUse() const { return destroyOnNoUse; }

 private:
  Ref self() { return Ref(this); }
};

}  // namespace vexel::graphics
