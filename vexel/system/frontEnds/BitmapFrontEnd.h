#pragma once
// The graphic cache (VxG.bitmap). Cached graphics arrive with the graphics classes; the
// operations the frame loop and the state switch call are here already.
#include "runtime/Map.h"
#include "runtime/Reflect.h"

namespace vexel::system::frontEnds {

class BitmapFrontEnd : public rt::Object {
  RT_CLASS(BitmapFrontEnd, rt::Object, "vexel.system.frontEnds.BitmapFrontEnd")
 public:
  rt::Ref<rt::StringMap<rt::Value>> _cache = rt::make<rt::StringMap<rt::Value>>();

  // Drops every graphic that is not persistent and has no users.
  void clearCache();
  // Empties the cache, persistent graphics included.
  void reset();
  // Every cached graphic rebuilds its bitmap (after the GPU context changed).
  void onContext();
  void onAssetsReload(rt::Value event) {}
};

}  // namespace vexel::system::frontEnds
