/*
 * Turns assets, bitmaps, classes, frames and rectangles into graphics and manages their life in
 * the bitmap cache. A typical maker builds a key, returns the graphic cached under it, or else
 * obtains the pixels and passes them to createGraphic, which registers the result. Users then
 * raise and lower the use count, and checkUseCount takes an unused graphic out of the cache unless
 * its flags forbid it. The recorded origin, an asset id or a class, is what lets undump fetch the
 * pixels again later.
 */
#include "vexel/graphics/VxGraphic.h"

#include "platform/prism/Assets.h"
#include "runtime/Num.h"
#include "vexel/VxG.h"
#include "vexel/graphics/frames/VxAtlasFrames.h"
#include "vexel/graphics/frames/VxFrame.h"
#include "vexel/graphics/frames/VxFramesCollection.h"
#include "vexel/graphics/frames/VxImageFrame.h"
#include "vexel/graphics/tile/VxGraphicsShader.h"
#include "vexel/system/VxAssets.h"
#include "vexel/system/frontEnds/BitmapFrontEnd.h"
#include "vexel/system/frontEnds/LogFrontEnd.h"
#include "vexel/util/VxDestroyUtil.h"
#include "vexel/util/VxStringUtil.h"

namespace vexel::graphics {

using frames::VxFrame;
using frames::VxFramesCollection;
using frames::VxImageFrame;

// Applies when construct gets a null persist, which is what createGraphic passes, so it governs
// every graphic the makers create.
bool VxGraphic::defaultPersist = false;

RT_REGISTER(VxGraphic)
void VxGraphic::bind(rt::ClassBuilder<VxGraphic>& c) {
  c.field("key", &VxGraphic::key);
  // Read by every draw and frame made of the graphic without a test (required).
  c.field("bitmap", &VxGraphic::bitmap).property(nullptr, &VxGraphic::set_bitmap).required();
  c.field("width", &VxGraphic::width);
  c.field("height", &VxGraphic::height);
  c.field("assetsKey", &VxGraphic::assetsKey);
  c.field("assetsClass", &VxGraphic::assetsClass);
  c.field("persist", &VxGraphic::persist);
  c.field("destroyOnNoUse", &VxGraphic::destroyOnNoUse).property(nullptr, &VxGraphic::set_destroyOnNoUse);
  c.field("isDumped", &VxGraphic::isDumped);
  c.readOnly("isLoaded", &VxGraphic::get_isLoaded);
  c.readOnly("isDestroyed", &VxGraphic::get_isDestroyed);
  c.readOnly("canBeDumped", &VxGraphic::get_canBeDumped);
  c.field("shader", &VxGraphic::shader).required();
  c.field("useCount", &VxGraphic::useCount);
  c.field("imageFrame", &VxGraphic::imageFrame).property(&VxGraphic::get_imageFrame, nullptr);
  c.readOnly("atlasFrames", &VxGraphic::get_atlasFrames);
  c.field("frameCollections", &VxGraphic::frameCollections).required();
  c.field("frameCollectionTypes", &VxGraphic::frameCollectionTypes).required();
  c.field("unique", &VxGraphic::unique);
  // The underscore names reach the same state as the plain ones. Writing _destroyOnNoUse runs the
  // use check and may uncache the graphic, while writing _useCount only stores the number.
  c.property("_imageFrame", &VxGraphic::get_imageFrame, &VxGraphic::set__imageFrame);
  c.property("_useCount", &VxGraphic::get__useCount, &VxGraphic::set__useCount);
  c.property("_destroyOnNoUse", &VxGraphic::get__destroyOnNoUse, &VxGraphic::set_destroyOnNoUse);
  c.method("dump", &VxGraphic::dump);
  c.method("undump", &VxGraphic::undump);
  c.method("destroy", &VxGraphic::destroy);
  c.method("onContext", &VxGraphic::onContext);
  c.method("onAssetsReload", &VxGraphic::onAssetsReload);
  c.method("checkUseCount", &VxGraphic::checkUseCount);
  c.method("incrementUseCount", &VxGraphic::incrementUseCount);
  c.method("decrementUseCount", &VxGraphic::decrementUseCount);
  c.method("addFrameCollection", &VxGraphic::addFrameCollection, {"collection"});
  c.method("getFramesCollections", &VxGraphic::getFramesCollections, {"type"});
  c.method("getEmptyFrame", &VxGraphic::getEmptyFrame, {"size"});
  c.method("getBitmapFromSystem", &VxGraphic::getBitmapFromSystem);
  c.method("set_bitmap", &VxGraphic::set_bitmap, {"value"});
  c.method("set_destroyOnNoUse", &VxGraphic::set_destroyOnNoUse, {"value"});
  c.method("get_imageFrame", &VxGraphic::get_imageFrame);
  c.method("get_atlasFrames", &VxGraphic::get_atlasFrames);
  c.method("get_isLoaded", &VxGraphic::get_isLoaded);
  c.method("get_isDestroyed", &VxGraphic::get_isDestroyed);
  c.method("get_canBeDumped", &VxGraphic::get_canBeDumped);
  c.method("get__imageFrame", &VxGraphic::get_imageFrame);
  c.method("set__imageFrame", &VxGraphic::set__imageFrame, {"value"});
  c.method("get__useCount", &VxGraphic::get__useCount);
  c.method("set__useCount", &VxGraphic::set__useCount, {"value"});
  c.method("get__destroyOnNoUse", &VxGraphic::get__destroyOnNoUse);
  c.method("set__destroyOnNoUse", &VxGraphic::set_destroyOnNoUse, {"value"});
  c.staticField("defaultPersist", &VxGraphic::defaultPersist);
  c.staticMethod("fromAssetKey", &VxGraphic::fromAssetKey, {"source", {"unique", false}, "key", {"cache", true}});
  c.staticMethod("fromBitmapData", &VxGraphic::fromBitmapData, {"source", {"unique", false}, "key", {"cache", true}});
  c.staticMethod("fromClass", &VxGraphic::fromClass, {"source", {"unique", false}, "key", {"cache", true}});
  c.staticMethod("fromFrame", &VxGraphic::fromFrame, {"source", {"unique", false}, "key", {"cache", true}});
  c.staticMethod("fromFrames", &VxGraphic::fromFrames, {"source", {"unique", false}, "key"});
  c.staticMethod("fromGraphic", &VxGraphic::fromGraphic, {"source", {"unique", false}, "key"});
  c.staticMethod("fromRectangle", &VxGraphic::fromRectangle, {"width", "height", "color", {"unique", false}, "key"});
  c.staticMethod("createGraphic", &VxGraphic::createGraphic, {"bitmap", "key", {"unique", false}, {"cache", true}});
  c.staticMethod("getBitmap", &VxGraphic::getBitmap, {"bitmap", {"unique", false}});
  c.constructor<rt::String, BitmapRef, rt::Value>({"key", "bitmap", "persist"});
}

// Constructor and destructor are defined here because the header only forward-declares the types
// its refs point to; here they are complete.
VxGraphic::VxGraphic() = default;
VxGraphic::~VxGraphic() = default;

// Swaps the reference only: the image frame held before is not destroyed.
rt::Ref<VxImageFrame> VxGraphic::set__imageFrame(rt::Ref<VxImageFrame> value) { return imageFrame = value; }

void VxGraphic::construct(rt::String graphicKey, BitmapRef graphicBitmap, rt::Value graphicPersist) {
  unique = false;
  useCount = 0;
  destroyOnNoUse = true;
  isDumped = false;
  persist = false;
  width = height = 0;
  key = graphicKey;
  persist = graphicPersist.isNull() ? defaultPersist : graphicPersist.toBool();
  frameCollections = rt::make<Registry>();
  frameCollectionTypes = rt::make<rt::DynArray>();
  // Has to follow the zeroing of width and height above, since the setter fills them from the
  // bitmap.
  set_bitmap(std::move(graphicBitmap));
  shader = rt::make<tile::VxGraphicsShader>();
}

// ---- makers ----

namespace {
// Dereferenced without a test, so the bitmap front end must exist before a caching maker or a use
// check that removes a graphic runs.
system::frontEnds::BitmapFrontEnd& cache() { return *vexel::VxG::bitmap; }
}  // namespace

// Without uniqueCopy the graphic shares the caller's bitmap, so drawing into one shows in the
// other.
VxGraphic::BitmapRef VxGraphic::getBitmap(BitmapRef source, bool uniqueCopy) {
  return uniqueCopy ? source->clone() : source;
}

VxGraphic::Ref VxGraphic::createGraphic(BitmapRef source, rt::String graphicKey, bool uniqueCopy, bool cacheIt) {
  source = getBitmap(source, uniqueCopy);
  // An uncached graphic gets no key, and the key passed in is ignored.
  if (!cacheIt) return rt::make<VxGraphic>(rt::String(), source, rt::Value());
  auto graphic = rt::make<VxGraphic>(graphicKey, source, rt::Value());
  graphic->unique = uniqueCopy;
  cache().addGraphic(graphic);
  return graphic;
}

VxGraphic::Ref VxGraphic::fromAssetKey(rt::String source, bool uniqueCopy, rt::String userKey, bool cacheIt) {
  if (!cacheIt) {
    BitmapRef bitmap = system::VxAssets::getBitmapData(source);
    // This path records no assetsKey, so the graphic cannot fetch its pixels again and
    // onAssetsReload passes it by.
    return bitmap ? createGraphic(bitmap, userKey, uniqueCopy, false) : nullptr;
  }
  rt::String graphicKey = cache().generateKey(source, userKey, uniqueCopy);
  if (Ref cached = cache().get(graphicKey)) return cached;
  BitmapRef bitmap = system::VxAssets::getBitmapData(source);
  if (!bitmap) return nullptr;
  Ref graphic = createGraphic(bitmap, graphicKey, uniqueCopy);
  // Recorded for getBitmapFromSystem, which loads from this id again; the cache key may differ
  // from it when the caller gave a key or asked for a unique copy.
  graphic->assetsKey = source;
  return graphic;
}

VxGraphic::Ref VxGraphic::fromBitmapData(BitmapRef source, bool uniqueCopy, rt::String userKey, bool cacheIt) {
  if (!cacheIt) return createGraphic(source, userKey, uniqueCopy, false);
  rt::String systemKey = cache().findKeyForBitmap(source);
  rt::String inheritedAssetsKey;
  rt::Value inheritedClass;
  // If a cached graphic already wraps this bitmap, its origin is carried over, so that a graphic
  // made from the same pixels can be reloaded too. Otherwise both values stay null.
  if (Ref wrapping = cache().get(systemKey)) {
    inheritedAssetsKey = wrapping->assetsKey;
    inheritedClass = wrapping->assetsClass;
  }
  rt::String graphicKey = cache().generateKey(systemKey, userKey, uniqueCopy);
  if (Ref cached = cache().get(graphicKey)) return cached;
  Ref graphic = createGraphic(source, graphicKey, uniqueCopy);
  graphic->assetsKey = inheritedAssetsKey;
  graphic->assetsClass = inheritedClass;
  return graphic;
}

VxGraphic::Ref VxGraphic::fromClass(rt::Value source, bool uniqueCopy, rt::String userKey, bool cacheIt) {
  if (!cacheIt) return createGraphic(system::VxAssets::getBitmapFromClass(source), userKey, uniqueCopy, false);
  rt::String graphicKey = cache().generateKey(cache().getKeyForClass(source), userKey, uniqueCopy);
  if (Ref cached = cache().get(graphicKey)) return cached;
  Ref graphic = createGraphic(system::VxAssets::getBitmapFromClass(source), graphicKey, uniqueCopy);
  graphic->assetsClass = source;
  return graphic;
}

VxGraphic::Ref VxGraphic::fromFrames(rt::Ref<VxFramesCollection> source, bool uniqueCopy, rt::String userKey) {
  // The collection's link to its graphic is weak, so the graphic must still be alive when this is
  // called.
  return fromGraphic(source->parent.lock(), uniqueCopy, userKey);
}

VxGraphic::Ref VxGraphic::fromGraphic(Ref source, bool uniqueCopy, rt::String userKey) {
  // Without uniqueCopy the source itself comes back and userKey has no effect. A unique request
  // does not search the cache first, so each call clones the bitmap.
  if (!uniqueCopy) return source;
  rt::String graphicKey = cache().generateKey(source->key, userKey, true);
  Ref graphic = createGraphic(source->bitmap, graphicKey, true);
  graphic->assetsClass = source->assetsClass;
  graphic->assetsKey = source->assetsKey;
  return graphic;
}

VxGraphic::Ref VxGraphic::fromRectangle(int32_t w, int32_t h, int32_t color, bool uniqueCopy, rt::String userKey) {
  // Size and colour together identify the rectangle: 10 by 20 with colour -1 gives the system key
  // "10x20:-1".
  rt::String systemKey(rt::intToText(w) + "x" + rt::intToText(h) + ":" + rt::intToText(color));
  rt::String graphicKey = cache().generateKey(systemKey, userKey, uniqueCopy);
  if (Ref cached = cache().get(graphicKey)) return cached;
  // The bitmap is new and shared with nobody, so no clone is requested; uniqueCopy influences the
  // key alone.
  return createGraphic(rt::make<prism::BitmapData>(w, h, true, color), graphicKey);
}

rt::String VxGraphic::keyForFrame(const rt::Ref<VxFrame>& frame) {
  rt::String name = frame->name;
  // An unnamed frame is told apart by its rectangle, so different cuts of one graphic do not end
  // up under the same key.
  if (name.isNull()) {
    const auto& r = *frame->frame;
    name = util::VxStringUtil::getDebugString(
        {util::LabelValuePair::weak("x", rt::Value(r.x)), util::LabelValuePair::weak("y", rt::Value(r.y)),
         util::LabelValuePair::weak("w", rt::Value(r.width)), util::LabelValuePair::weak("h", rt::Value(r.height))});
  }
  return frame->parent.lock()->key + ":" + name;
}

VxGraphic::Ref VxGraphic::fromFrame(rt::Ref<VxFrame> source, bool uniqueCopy, rt::String userKey, bool cacheIt) {
  // The cache is searched even when cacheIt is false; that flag only keeps a newly painted graphic
  // from being added.
  rt::String graphicKey = cache().generateKey(keyForFrame(source), userKey, uniqueCopy);
  if (Ref cached = cache().get(graphicKey)) return cached;
  Ref graphic = createGraphic(source->paint(), graphicKey, uniqueCopy, cacheIt);
  // The new graphic's whole-image frame takes the source frame's name, so it can still be
  // recognised by it.
  if (auto image = VxImageFrame::fromGraphic(graphic)) image->get_frame()->name = source->name;
  return graphic;
}

// ---- instance ----

VxGraphic::BitmapRef VxGraphic::set_bitmap(BitmapRef value) {
  // Null is ignored: the old bitmap and its size stay in place, so this setter cannot clear the
  // field.
  if (value) {
    bitmap = value;
    width = value->get_width();
    height = value->get_height();
  }
  return value;
}

bool VxGraphic::set_destroyOnNoUse(bool value) {
  destroyOnNoUse = value;
  // Turning the flag on for a graphic nobody uses takes it out of the cache at once, without
  // waiting for a decrement.
  checkUseCount();
  return value;
}

void VxGraphic::decrementUseCount() {
  --useCount;
  checkUseCount();
}

void VxGraphic::checkUseCount() {
  // Runs on a decrement or a flag change, not on creation, so a new graphic with a count of 0
  // stays cached until then. Going from 1 to 0 removes it, unless persist is set or destroyOnNoUse
  // is off.
  if (useCount < 1 && destroyOnNoUse && !persist) cache().remove(self());
}

void VxGraphic::destroy() {
  set_bitmap(util::VxDestroyUtil::dispose(bitmap));
  // A null shader is what get_isDestroyed tests, so this marks the graphic as destroyed.
  shader = nullptr;
  key = nullptr;
  assetsKey = nullptr;
  assetsClass = nullptr;
  imageFrame = util::VxDestroyUtil::destroy(imageFrame);
  if (frameCollections) {
    for (const rt::Value& type : *frameCollectionTypes) {
      if (auto list = getFramesCollections(type.as<rt::EnumValue>())) util::VxDestroyUtil::destroyArray(list);
    }
    frameCollections = nullptr;
    frameCollectionTypes = nullptr;
  }
}

void VxGraphic::addFrameCollection(rt::Ref<VxFramesCollection> collection) {
  // A collection without a type has no list to go into and is left out silently.
  if (!collection->type) return;
  auto list = getFramesCollections(collection->type);
  if (!list) return;  // a destroyed graphic files nothing
  if (list->contains(collection)) {
    VxG::log->warn("Attempting to add already added collection");
    return;
  }
  list->push(collection);
}

rt::Ref<VxGraphic::CollectionList> VxGraphic::getFramesCollections(rt::Ref<rt::EnumValue> type) {
  if (!frameCollections) return nullptr;
  // Scans the entries because two enum values of the same kind may be different objects, which a
  // lookup by identity would miss. A list is added only when the scan finds none, so each kind
  // keeps a single entry.
  for (const auto& [filed, list] : *frameCollections) {
    if (frames::VxFrameCollectionType::same(rt::Ref<rt::EnumValue>(rt::dynamicCast<rt::EnumValue>(filed)), type))
      return list;
  }
  auto list = rt::make<CollectionList>();
  frameCollections->set(rt::Ref<rt::Object>(type), list);
  // Callers receive the stored list, not a copy: the push in addFrameCollection relies on that.
  // Merely asking for a kind also leaves an empty list behind.
  return list;
}

rt::Ref<VxFrame> VxGraphic::getEmptyFrame(math::VxPoint size) {
  auto frame = rt::make<VxFrame>(self());
  frame->type = frames::VxFrameKind::EMPTY;
  // The frame covers no pixels but reports the requested size through sourceSize.
  frame->set_frame(math::VxRect::get(0, 0, 0, 0));
  frame->sourceSize.set(size->x, size->y);
  // The point is given back only after its coordinates are read, as a pooled point may be reused
  // from here on.
  size.putWeak();
  return frame;
}

VxGraphic::BitmapRef VxGraphic::getBitmapFromSystem() {
  BitmapRef result;
  // The class wins when both origins are set.
  if (!assetsClass.isNull()) result = system::VxAssets::getBitmapFromClass(assetsClass);
  else if (!assetsKey.isNull()) result = system::VxAssets::getBitmapData(assetsKey);
  if (!result) return nullptr;
  // A unique graphic gets a clone again, so that reloading does not leave it sharing the asset's
  // bitmap.
  return getBitmap(result, unique);
}

void VxGraphic::undump() {
  // When the origin yields no bitmap, the current one is kept, yet the graphic still counts as
  // undumped.
  if (BitmapRef newBitmap = getBitmapFromSystem()) set_bitmap(newBitmap);
  isDumped = false;
}

void VxGraphic::onContext() {
  if (isDumped) {
    undump();
    dump();
  }
}

void VxGraphic::onAssetsReload() {
  if (!get_canBeDumped()) return;
  // Read beforehand because undump clears the flag.
  bool wasDumped = isDumped;
  undump();
  if (wasDumped) dump();
}

rt::Ref<VxImageFrame> VxGraphic::get_imageFrame() {
  // Made on first request and kept, so later callers share one frame object.
  if (!imageFrame) imageFrame = VxImageFrame::fromRectangle(rt::Value(self()));
  return imageFrame;
}

}  // namespace vexel::graphics
