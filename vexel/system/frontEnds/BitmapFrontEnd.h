#pragma once
// The graphic cache (VxG.bitmap): text keys to cached graphics, so an image loaded once
// is shared by everything that shows it. The graphic makers ask it for keys and store
// what they make; the frame loop sweeps it at every state switch and game reset.
#include <cstdint>

#include "platform/prism/BitmapData.h"
#include "runtime/Map.h"
#include "runtime/Reflect.h"
#include "vexel/math/VxPoint.h"
#include "vexel/math/VxRect.h"

namespace vexel::graphics { class VxGraphic; }
namespace vexel::graphics::frames { class VxFrame; }

namespace vexel::system::frontEnds {

class BitmapFrontEnd : public rt::Object {
  RT_CLASS(BitmapFrontEnd, rt::Object, "vexel.system.frontEnds.BitmapFrontEnd")
 public:
  using GraphicRef = rt::Ref<graphics::VxGraphic>;

  rt::Ref<rt::StringMap<GraphicRef>> _cache;
  rt::Ref<graphics::frames::VxFrame> _whitePixel;
  int32_t _lastUniqueKeyIndex = 0;

  BitmapFrontEnd();
  ~BitmapFrontEnd() override;
  void construct();

  GraphicRef add(rt::Value source, bool unique = false, rt::String key = nullptr);
  GraphicRef addGraphic(GraphicRef graphic);
  GraphicRef get(rt::String key) const;
  bool checkCache(rt::String key) const;
  GraphicRef create(int32_t width, int32_t height, int32_t color, bool unique = false, rt::String key = nullptr);
  rt::String generateKey(rt::String systemKey, rt::String userKey, bool unique = false);
  rt::String getUniqueKey(rt::String baseKey = nullptr);
  rt::String getKeyWithSpacesAndBorders(rt::String key, math::VxPoint frameSize = nullptr,
                                               math::VxPoint frameSpacing = nullptr,
                                               math::VxPoint frameBorder = nullptr,
                                               rt::Ref<math::VxRect> region = nullptr) const;
  rt::String getKeyForClass(rt::Value source) const;
  rt::String findKeyForBitmap(rt::Ref<prism::BitmapData> bitmap) const;

  void remove(GraphicRef graphic);
  void removeByKey(rt::String key);
  void removeKey(rt::String key);
  void removeIfNoUse(GraphicRef graphic);

  // Drops every graphic that is not persistent and has no users (every state switch).
  void clearCache();
  // Drops graphics with no users that are marked destroy-on-no-use.
  void clearUnused();
  // Drops everything, persistent graphics included.
  void reset();
  void dumpCache();
  void undumpCache();
  // The render context was made again.
  void onContext();
  // The display kit's asset libraries changed.
  void onAssetsReload(rt::Value event);

  rt::Ref<graphics::frames::VxFrame> get_whitePixel();
  int32_t get_maxTextureSize() const;

 private:
  // Every key at the start of a sweep, each looked up again when reached.
  template <class F>
  void sweep(F&& action);
};

}  // namespace vexel::system::frontEnds
