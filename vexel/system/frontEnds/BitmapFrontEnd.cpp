#include "vexel/system/frontEnds/BitmapFrontEnd.h"

namespace vexel::system::frontEnds {

RT_REGISTER(BitmapFrontEnd)
void BitmapFrontEnd::bind(rt::ClassBuilder<BitmapFrontEnd>& c) {
  c.method("clearCache", &BitmapFrontEnd::clearCache);
  c.method("reset", &BitmapFrontEnd::reset);
  c.method("onContext", &BitmapFrontEnd::onContext);
  c.method("onAssetsReload", &BitmapFrontEnd::onAssetsReload, {"event"});
  c.constructor<>();
}

void BitmapFrontEnd::clearCache() {
  for (auto& key : _cache->keys()) {
    rt::Value graphic = _cache->get(key);
    bool persist = rt::Reflect::field(graphic, "persist").toBool();
    int32_t useCount = rt::Reflect::getProperty(graphic, "useCount").toInt();
    if (!persist && useCount < 1) {
      _cache->remove(key);
      rt::Reflect::callNamed(graphic, "destroy", {});
    }
  }
}

void BitmapFrontEnd::reset() {
  for (auto& key : _cache->keys()) rt::Reflect::callNamed(_cache->get(key), "destroy", {});
  _cache->clear();
}

void BitmapFrontEnd::onContext() {}

}  // namespace vexel::system::frontEnds
