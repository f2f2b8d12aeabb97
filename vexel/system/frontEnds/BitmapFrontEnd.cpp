/*
 * Files graphics under text keys and hands the same one out again for the same key. Requests for
 * new graphics go to VxGraphic's makers, with the key helpers here supplying names that are free
 * or that describe a frame layout. Removal takes the key out of both this map and the display
 * kit's asset cache, then destroys the graphic. The bulk operations share one sweep that tolerates
 * entries vanishing while it runs. construct must run first, since its reset makes the map the
 * other methods use.
 */
#include "vexel/system/frontEnds/BitmapFrontEnd.h"

#include <cstdio>

#include "platform/gale/RenderContext.h"
#include "platform/prism/Assets.h"
#include "runtime/Num.h"
#include "vexel/graphics/VxGraphic.h"
#include "vexel/graphics/frames/VxFrame.h"
#include "vexel/graphics/frames/VxImageFrame.h"

namespace vexel::system::frontEnds {

using graphics::VxGraphic;

RT_REGISTER(BitmapFrontEnd)
void BitmapFrontEnd::bind(rt::ClassBuilder<BitmapFrontEnd>& c) {
  c.readOnly("maxTextureSize", &BitmapFrontEnd::get_maxTextureSize);
  c.readOnly("whitePixel", &BitmapFrontEnd::get_whitePixel);
  c.field("_cache", &BitmapFrontEnd::_cache);
  c.field("_whitePixel", &BitmapFrontEnd::_whitePixel);
  c.field("_lastUniqueKeyIndex", &BitmapFrontEnd::_lastUniqueKeyIndex);
  c.method("add", &BitmapFrontEnd::add, {"graphic", {"unique", false}, "key"});
  c.method("addGraphic", &BitmapFrontEnd::addGraphic, {"graphic"});
  c.method("get", &BitmapFrontEnd::get, {"key"});
  c.method("checkCache", &BitmapFrontEnd::checkCache, {"key"});
  c.method("create", &BitmapFrontEnd::create, {"width", "height", "color", {"unique", false}, "key"});
  c.method("generateKey", &BitmapFrontEnd::generateKey, {"systemKey", "userKey", {"unique", false}});
  c.method("getUniqueKey", &BitmapFrontEnd::getUniqueKey, {"baseKey"});
  c.method("getKeyWithSpacesAndBorders", &BitmapFrontEnd::getKeyWithSpacesAndBorders,
           {"key", "frameSize", "frameSpacing", "frameBorder", "region"});
  c.method("getKeyForClass", &BitmapFrontEnd::getKeyForClass, {"source"});
  c.method("findKeyForBitmap", &BitmapFrontEnd::findKeyForBitmap, {"bmd"});
  c.method("remove", &BitmapFrontEnd::remove, {"graphic"});
  c.method("removeByKey", &BitmapFrontEnd::removeByKey, {"key"});
  c.method("removeKey", &BitmapFrontEnd::removeKey, {"key"});
  c.method("removeIfNoUse", &BitmapFrontEnd::removeIfNoUse, {"graphic"});
  c.method("clearCache", &BitmapFrontEnd::clearCache);
  c.method("clearUnused", &BitmapFrontEnd::clearUnused);
  c.method("reset", &BitmapFrontEnd::reset);
  c.method("dumpCache", &BitmapFrontEnd::dumpCache);
  c.method("undumpCache", &BitmapFrontEnd::undumpCache);
  c.method("onContext", &BitmapFrontEnd::onContext);
  c.method("onAssetsReload", &BitmapFrontEnd::onAssetsReload, {"event"});
  c.method("get_whitePixel", &BitmapFrontEnd::get_whitePixel);
  c.method("get_maxTextureSize", &BitmapFrontEnd::get_maxTextureSize);
  c.constructor<>();
}

BitmapFrontEnd::BitmapFrontEnd() = default;
BitmapFrontEnd::~BitmapFrontEnd() = default;

void BitmapFrontEnd::construct() {
  _lastUniqueKeyIndex = 0;
  reset();
}

// The source's type picks the maker: a graphic, then a bitmap, and anything else is read as text
// and taken for an asset key.
BitmapFrontEnd::GraphicRef BitmapFrontEnd::add(rt::Value source, bool unique, rt::String key) {
  if (auto graphic = source.as<VxGraphic>()) return VxGraphic::fromGraphic(graphic, unique, key);
  if (auto bitmap = source.as<prism::BitmapData>()) return VxGraphic::fromBitmapData(bitmap, unique, key, true);
  return VxGraphic::fromAssetKey(source.toText(), unique, key, true);
}

// Files the graphic under its own key. An entry already there is replaced without destroy being
// called on it.
BitmapFrontEnd::GraphicRef BitmapFrontEnd::addGraphic(GraphicRef graphic) {
  _cache->set(graphic->key, graphic);
  return graphic;
}

BitmapFrontEnd::GraphicRef BitmapFrontEnd::get(rt::String key) const {
  if (key.isNull()) return nullptr;
  GraphicRef graphic = _cache->get(key);
  // A graphic destroyed while filed here (its last user let it go while another cache
  // was the engine's) is no longer a graphic to hand out.
  return graphic && !graphic->get_isDestroyed() ? graphic : nullptr;
}

bool BitmapFrontEnd::checkCache(rt::String key) const { return get(key) != nullptr; }

BitmapFrontEnd::GraphicRef BitmapFrontEnd::create(int32_t width, int32_t height, int32_t color, bool unique,
                                                  rt::String key) {
  return VxGraphic::fromRectangle(width, height, color, unique, key);
}

// The user's key wins over the system's. Without unique, a key already in the cache is returned
// unchanged, which is what lets callers share a graphic; a new name is sought only for unique or
// when both keys are null.
rt::String BitmapFrontEnd::generateKey(rt::String systemKey, rt::String userKey, bool unique) {
  rt::String key = userKey.isNull() ? systemKey : userKey;
  if (unique || key.isNull()) key = getUniqueKey(key);
  return key;
}

// A free base key is returned as it is and leaves the counter alone. The counter is shared by all
// base keys: with "a" and "b" both taken and the counter at 0, asking for each in turn gives "a1"
// and then "b2", provided those are free. A key whose graphic has been destroyed counts as free,
// because checkCache goes through get.
rt::String BitmapFrontEnd::getUniqueKey(rt::String baseKey) {
  if (baseKey.isNull()) baseKey = "pixels";
  if (!checkCache(baseKey)) return baseKey;
  // The cache holds finitely many keys, so the search ends; a counter a script set to the
  // largest Int goes on from the smallest.
  int32_t i = _lastUniqueKeyIndex;
  rt::String candidate;
  do {
    // Added as unsigned because overflow of a signed int is undefined in C++.
    i = static_cast<int32_t>(static_cast<uint32_t>(i) + 1u);
    candidate = baseKey + rt::String(rt::intToText(i));
  } while (checkCache(candidate));
  _lastUniqueKeyIndex = i;
  return candidate;
}

// Each part that is not null adds a labelled piece, in a fixed order, so equal layouts give equal
// keys. Key "hero" with region 0, 0, 64, 32 and frame size 16 by 16 gives
// "hero_Region:0_0_64_32_FrameSize:16_16".
rt::String BitmapFrontEnd::getKeyWithSpacesAndBorders(rt::String key, math::VxPoint frameSize,
                                                      math::VxPoint frameSpacing, math::VxPoint frameBorder,
                                                      rt::Ref<math::VxRect> region) const {
  std::string out = key.text();
  // The C library's general format itself: the engine's float text writes the values that are
  // not numbers its own way, and these keys spell them as the C library does.
  auto num = [](double v) {
    char buf[32];
    // Whole numbers come out without a decimal point, 16.0 as "16". The longest result has a sign,
    // 15 digits, a point and a three-digit exponent, 22 characters, which fits the buffer.
    std::snprintf(buf, sizeof buf, "%.15g", v);
    return std::string(buf);
  };
  if (region) out += "_Region:" + num(region->x) + "_" + num(region->y) + "_" + num(region->width) + "_" + num(region->height);
  if (frameSize) out += "_FrameSize:" + num(frameSize->x) + "_" + num(frameSize->y);
  if (frameSpacing) out += "_Spaces:" + num(frameSpacing->x) + "_" + num(frameSpacing->y);
  if (frameBorder) out += "_Border:" + num(frameBorder->x) + "_" + num(frameBorder->y);
  return rt::String(out);
}

// Gives a null string when the value has no class information.
rt::String BitmapFrontEnd::getKeyForClass(rt::Value source) const {
  const rt::ClassInfo* cls = rt::classInfoOf(source);
  return cls ? rt::Type::getClassName(cls) : rt::String();
}

// A linear search that compares bitmaps by identity, so a copy with equal pixels is not found.
rt::String BitmapFrontEnd::findKeyForBitmap(rt::Ref<prism::BitmapData> bitmap) const {
  for (const auto& [key, graphic] : *_cache)
    if (graphic && graphic->bitmap.get() == bitmap.get()) return key;
  return nullptr;
}

// Takes the key out of both caches but does not destroy the graphic; that is left to the caller,
// which must hold its own reference to do it.
void BitmapFrontEnd::removeKey(rt::String key) {
  if (key.isNull()) return;
  prism::Assets::cache->removeBitmapData(key);
  _cache->remove(key);
}

void BitmapFrontEnd::remove(GraphicRef graphic) {
  if (!graphic) return;
  // This drops whatever is filed under the graphic's key. The parameter keeps the graphic itself
  // alive for the steps after it.
  removeKey(graphic->key);
  // destroy reviewed: the picture cache destroys what leaves it; who holds it must let go
  if (!graphic->get_isDestroyed()) graphic->destroy();
}

void BitmapFrontEnd::removeByKey(rt::String key) {
  if (key.isNull()) return;
  // Looked up before the key goes, since afterwards there would be nothing to find. get passes
  // over destroyed graphics, so no second check is needed before destroy.
  GraphicRef graphic = get(key);
  removeKey(key);
  // destroy reviewed: the picture cache destroys what leaves it; who holds it must let go
  if (graphic) graphic->destroy();
}

void BitmapFrontEnd::removeIfNoUse(GraphicRef graphic) {
  if (graphic && graphic->useCount == 0 && !graphic->persist) remove(graphic);
}

// Walking a list of keys instead of the map lets an action remove entries. If destroying one
// graphic also takes out another, the later lookup finds null and that key is skipped.
template <class F>
void BitmapFrontEnd::sweep(F&& action) {
  for (const rt::String& key : _cache->keys()) {
    GraphicRef graphic = _cache->get(key);
    if (graphic) action(key, graphic);
  }
}

void BitmapFrontEnd::clearCache() {
  if (!_cache) {
    _cache = rt::make<rt::StringMap<GraphicRef>>();
    return;
  }
  sweep([this](const rt::String& key, const GraphicRef& g) {
    if (!g->persist && g->useCount < 1) {
      // The reference held by sweep keeps g alive once the map has let go of it.
      removeKey(key);
      g->destroy();  // destroy reviewed: the picture cache's sweep
    }
  });
}

// Stricter than clearCache: an unused, non-persistent graphic with destroyOnNoUse false is dropped
// there but stays here.
void BitmapFrontEnd::clearUnused() {
  sweep([this](const rt::String& key, const GraphicRef& g) {
    if (g->useCount <= 0 && !g->persist && g->destroyOnNoUse) removeByKey(key);
  });
}

// The first call, from construct, only makes the map. Later calls empty it without looking at
// useCount or persist, so users of these graphics must let go of them too.
void BitmapFrontEnd::reset() {
  if (!_cache) {
    _cache = rt::make<rt::StringMap<GraphicRef>>();
    return;
  }
  for (const rt::String& key : _cache->keys()) {
    GraphicRef graphic = _cache->get(key);
    removeKey(key);
    if (graphic) graphic->destroy();  // destroy reviewed: the picture cache's sweep
  }
  // The white pixel's graphic is gone; the next read makes a new one.
  _whitePixel = nullptr;
}

void BitmapFrontEnd::dumpCache() {
  sweep([](const rt::String&, const GraphicRef& g) { if (g->get_canBeDumped()) g->dump(); });
}

void BitmapFrontEnd::undumpCache() {
  sweep([](const rt::String&, const GraphicRef& g) { if (g->isDumped) g->undump(); });
}

void BitmapFrontEnd::onContext() {
  sweep([](const rt::String&, const GraphicRef& g) { if (g->isDumped) g->onContext(); });
}

// The event is ignored. Graphics that cannot be dumped are left as they are.
void BitmapFrontEnd::onAssetsReload(rt::Value) {
  sweep([](const rt::String&, const GraphicRef& g) { if (g->get_canBeDumped()) g->onAssetsReload(); });
}

// Made on first use and then kept. The bitmap is opaque white, 10 by 10.
rt::Ref<graphics::frames::VxFrame> BitmapFrontEnd::get_whitePixel() {
  if (!_whitePixel) {
    auto bitmap = rt::make<prism::BitmapData>(10, 10, true, static_cast<int32_t>(0xFFFFFFFFu));
    GraphicRef graphic = add(rt::Value(bitmap), true, "whitePixels");
    // Without this, clearCache could destroy the graphic between uses while _whitePixel still
    // pointed at its frame.
    graphic->persist = true;
    _whitePixel = graphic->get_imageFrame()->get_frame();
  }
  return _whitePixel;
}

// Returns 0 when there is no context or it gives no value, so callers have to take 0 as unknown
// and not as a limit.
int32_t BitmapFrontEnd::get_maxTextureSize() const {
  constexpr int32_t kMaxTextureSize = 0x0D33;
  // Without a current context there is nothing to ask.
  auto context = gale::NativeOpenGLRenderContext::current();
  rt::Value size = context ? context->getParameter(kMaxTextureSize) : rt::Value();
  return size.isNull() ? 0 : size.toInt();
}

}  // namespace vexel::system::frontEnds
