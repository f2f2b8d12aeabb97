/*
 * Holds the frames cut from one graphic in a list by position and a map by name, and edits or
 * visits them by name or prefix. A new atlas or sheet frame is built, has its rectangle clipped to
 * the graphic by checkFrame and goes through pushFrame, which updates list and map together; empty
 * frames enter the list alone. An append counts one hold on the frame and destroy gives that hold
 * back, so frames must enter the list through appendFrame to keep the count right.
 */
#include "vexel/graphics/frames/VxFramesCollection.h"

#include "runtime/Error.h"
#include "runtime/StringTools.h"
#include "vexel/VxG.h"
#include "vexel/graphics/VxGraphic.h"
#include "vexel/math/VxMath.h"
#include "vexel/system/frontEnds/BitmapFrontEnd.h"
#include "vexel/system/frontEnds/LogFrontEnd.h"
#include "vexel/util/VxBitmapDataUtil.h"
#include "vexel/util/VxStringUtil.h"

namespace vexel::graphics::frames {

using math::VxPoint;
using math::VxRect;

RT_REGISTER(VxFramesCollection)
void VxFramesCollection::bind(rt::ClassBuilder<VxFramesCollection>& c) {
  // Read by the sprites and animations that use the collection (required).
  c.field("frames", &VxFramesCollection::frames).required();
  c.readOnly("numFrames", &VxFramesCollection::get_numFrames);
  c.property("framesHash", &VxFramesCollection::get_framesHash, &VxFramesCollection::set_framesHash);
  c.field("framesByName", &VxFramesCollection::framesByName).required();
  c.field("parent", &VxFramesCollection::parent).required();
  c.field("type", &VxFramesCollection::type);
  c.field("border", &VxFramesCollection::border);
  c.method("exists", &VxFramesCollection::exists, {"name"});
  c.method("destroy", &VxFramesCollection::destroy);
  c.method("toString", &VxFramesCollection::toString);
  c.method("getByName", &VxFramesCollection::getByName, {"name"});
  c.method("pushFrame", &VxFramesCollection::pushFrame, {"frameObj", {"overwriteHash", false}});
  c.method("addBorder", &VxFramesCollection::addBorder, {"border"});
  c.method("getByIndex", &VxFramesCollection::getByIndex, {"index"});
  c.method("checkFrame", &VxFramesCollection::checkFrame, {"frame", "name"});
  c.method("getFrameIndex", &VxFramesCollection::getFrameIndex, {"frame"});
  c.method("addEmptyFrame", &VxFramesCollection::addEmptyFrame, {"size"});
  c.method("addAtlasFrame", &VxFramesCollection::addAtlasFrame,
           {"frame", "sourceSize", "offset", "name", {"angle", 0}, {"flipX", false}, {"flipY", false},
            {"duration", 0}});
  c.method("get_numFrames", &VxFramesCollection::get_numFrames);
  c.method("getIndexByName", &VxFramesCollection::getIndexByName, {"name"});
  c.method("getAllByPrefix", &VxFramesCollection::getAllByPrefix, {"prefix"});
  c.method("setFrameOffset", &VxFramesCollection::setFrameOffset, {"name", "x", "y"});
  c.method("addFrameOffset", &VxFramesCollection::addFrameOffset, {"name", "x", "y"});
  c.method("get_framesHash", &VxFramesCollection::get_framesHash);
  c.method("set_framesHash", &VxFramesCollection::set_framesHash, {"value"});
  // Callers by name get the form that takes a runtime function value, since the C++ form wants a
  // std::function.
  c.method("forEachByPrefix", &VxFramesCollection::forEachByPrefixByName,
           {"prefix", "action", {"warn", true}, "message"});
  c.method("setFrameDuration", &VxFramesCollection::setFrameDuration, {"name", "duration"});
  c.method("addSpriteSheetFrame", &VxFramesCollection::addSpriteSheetFrame, {"region"});
  c.method("setFramesOffsetByPrefix", &VxFramesCollection::setFramesOffsetByPrefix,
           {"prefix", "x", "y", {"warn", true}});
  c.method("addFramesOffsetByPrefix", &VxFramesCollection::addFramesOffsetByPrefix,
           {"prefix", "x", "y", {"warn", true}});
  c.constructor<rt::Ref<VxGraphic>, rt::Ref<rt::EnumValue>, VxPoint>({"parent", "type", "border"});
}

// A missing border becomes (0, 0), so a live collection has a border that VxImageFrame::addBorder
// can read without a null check. Filing with the graphic comes last, when list and map exist, so
// the graphic is not handed a half-built collection.
void VxFramesCollection::construct(rt::Ref<VxGraphic> parentGraphic, rt::Ref<rt::EnumValue> collectionType,
                                   VxPoint collectionBorder) {
  parent = parentGraphic;
  type = std::move(collectionType);
  border = collectionBorder ? collectionBorder : VxPoint::get(0, 0);
  frames = rt::make<FrameList>();
  framesByName = rt::make<FrameMap>();
  if (parentGraphic) parentGraphic->addFrameCollection(Ref(this));
}

VxFrame::Ref VxFramesCollection::getByName(rt::String name) const { return name.isNull() ? nullptr : framesByName->get(name); }

VxFrame::Ref VxFramesCollection::getByIndex(int32_t index) const {
  return index >= 0 && index < get_numFrames() ? (*frames)[static_cast<size_t>(index)] : nullptr;
}

// Gives the earliest position with the name. After two frames named "a" were pushed with
// overwriteHash, this finds the first one while getByName gives the second.
int32_t VxFramesCollection::getIndexByName(rt::String name) const {
  for (int32_t i = 0; i < frames->length(); ++i)
    if ((*frames)[static_cast<size_t>(i)]->name == name) return i;
  return -1;
}

int32_t VxFramesCollection::getFrameIndex(VxFrame::Ref frame) const {
  for (int32_t i = 0; i < frames->length(); ++i)
    if ((*frames)[static_cast<size_t>(i)].get() == frame.get()) return i;
  return -1;
}

bool VxFramesCollection::exists(rt::String name) const { return !name.isNull() && framesByName->exists(name); }

void VxFramesCollection::appendFrame(const VxFrame::Ref& frame) {
  frames->push(frame);
  ++frame->_holders;
}

// The result may be another frame than the one passed in: when the name is taken and overwriteHash
// is false, the earlier frame is returned and the new one is not added. With overwriteHash both
// stay in the list, but the name then leads to the new frame.
VxFrame::Ref VxFramesCollection::pushFrame(VxFrame::Ref frameObj, bool overwriteHash) {
  const rt::String name = frameObj->name;
  if (!name.isNull() && framesByName->exists(name) && !overwriteHash) return framesByName->get(name);
  appendFrame(frameObj);
  // The draw matrices are cached here, so the rectangle, source size and offset have to be set
  // before the push, as addAtlasFrame and addSpriteSheetFrame do.
  frameObj->cacheFrameMatrix();
  if (!name.isNull()) framesByName->set(name, frameObj);
  return frameObj;
}

VxFrame::Ref VxFramesCollection::addAtlasFrame(VxFrame::RectRef frame, VxPoint sourceSize, VxPoint offset,
                                               rt::String name, int32_t angle, bool flipX, bool flipY,
                                               double duration) {
  if (!name.isNull() && framesByName->exists(name)) return framesByName->get(name);
  auto texture = rt::make<VxFrame>(parent.lock(), angle, flipX, flipY, duration);
  texture->name = name;
  texture->sourceSize.set(sourceSize->x, sourceSize->y);
  texture->offset.set(offset->x, offset->y);
  texture->set_frame(checkFrame(frame, name));
  // The frame has taken over the values, so both points go back to their pool and the caller must
  // not use them after a frame was added.
  sourceSize.put();
  offset.put();
  return pushFrame(texture);
}

// Clips the rectangle in place by clamping its two edges on each axis and taking the size from
// their difference. On a graphic 100 wide, x 90 with width 20 gives edges 90 and 100, so width 10;
// x 120 gives 100 and 100, so width 0. Such an empty result is logged but still returned. The
// parent graphic must be alive.
VxFrame::RectRef VxFramesCollection::checkFrame(VxFrame::RectRef frame, rt::String name) {
  auto graphic = parent.lock();
  double w = graphic->width, h = graphic->height;
  auto clamp = [](double v, double lo, double hi) {
    if (v < lo) v = lo;
    if (v > hi) v = hi;
    return v;
  };
  double left = clamp(frame->x, 0, w), top = clamp(frame->y, 0, h);
  double right = clamp(frame->x + frame->width, 0, w), bottom = clamp(frame->y + frame->height, 0, h);
  frame->set(left, top, right - left, bottom - top);
  if (frame->width <= 0 || frame->height <= 0)
    VxG::log->warn(rt::String("The frame ") + name + " has incorrect data and results in an image with the size of (0, 0)");
  return frame;
}

VxFrame::Ref VxFramesCollection::addSpriteSheetFrame(VxFrame::RectRef region) {
  // The copy is taken before a weak region returns to its pool, where it may be handed out again,
  // and it keeps the clipping in checkFrame away from the caller's rectangle.
  VxFrame::RectRef copy = VxRect::get(region->x, region->y, region->width, region->height);
  region->putWeak();
  auto frame = rt::make<VxFrame>(parent.lock());
  frame->set_frame(checkFrame(copy));
  // checkFrame has already clipped the copy, so the source size is the clipped size: a region 20
  // wide that sticks out by 10 gives a source width of 10.
  frame->sourceSize.set(copy->width, copy->height);
  frame->offset.set(0, 0);
  return pushFrame(frame);
}

// Stores a frame with no pixels that still reports the requested size as its source size. It goes
// straight to the list, so it has a position and counts in numFrames, but it gets no cached
// matrices here and no entry in the name map.
VxFrame::Ref VxFramesCollection::addEmptyFrame(VxFrame::RectRef size) {
  auto frame = rt::make<VxFrame>(parent.lock());
  frame->type = VxFrameKind::EMPTY;
  frame->set_frame(VxRect::get(0, 0, 0, 0));
  frame->sourceSize.set(size->width, size->height);
  appendFrame(frame);
  return frame;
}

rt::Ref<VxGraphic> VxFramesCollection::graphicWithSpacesAndBorders(rt::Value source, VxPoint frameSize,
                                                                   VxPoint spacing, VxPoint frameBorder,
                                                                   VxFrame::RectRef region) {
  rt::Ref<VxGraphic> graphic = VxG::bitmap->add(std::move(source), false);
  if (!graphic) return nullptr;
  // The key combines the source graphic's key with the measures, so a repeated request with equal
  // measures ends at the cache lookup and no second bitmap is drawn.
  rt::String key = VxG::bitmap->getKeyWithSpacesAndBorders(graphic->key, frameSize, spacing, frameBorder, region);
  if (rt::Ref<VxGraphic> cached = VxG::bitmap->get(key)) return cached;
  auto bitmap = util::VxBitmapDataUtil::addSpacesAndBorders(graphic->bitmap, frameSize, spacing, frameBorder, region);
  return VxG::bitmap->add(rt::Value(bitmap), false, key);
}

VxPoint VxFramesCollection::plainCopy(VxPoint& point) {
  if (!point) return point;
  VxPoint copy = VxPoint::get(point->x, point->y);
  point.putWeak();
  return copy;
}

namespace {
void warnNoFrame(const rt::String& name) { VxG::log->warn(rt::String("No frame called ") + name); }
}  // namespace

void VxFramesCollection::setFrameOffset(rt::String name, double x, double y) {
  if (VxFrame::Ref f = getByName(name)) f->offset.set(x, y);
  else warnNoFrame(name);
}

void VxFramesCollection::addFrameOffset(rt::String name, double x, double y) {
  if (VxFrame::Ref f = getByName(name)) f->offset.add(x, y);
  else warnNoFrame(name);
}

void VxFramesCollection::setFrameDuration(rt::String name, double duration) {
  if (VxFrame::Ref f = getByName(name)) f->duration = duration;
  else warnNoFrame(name);
}

// Walks the name map, not the list, so unnamed and empty frames are not visited and the order is
// the map's. A null prefix matches each named frame. The warn flag doubles as "nothing matched so
// far": the first match clears it.
void VxFramesCollection::forEachByPrefix(rt::String prefix, const std::function<void(const VxFrame::Ref&)>& action,
                                         bool warn, rt::String message) {
  for (const auto& [name, frame] : *framesByName) {
    if (prefix.isNull() || rt::startsWith(name, prefix)) {
      warn = false;
      action(frame);
    }
  }
  if (warn)
    VxG::log->warn(!message.isNull() ? message : rt::String("no frames found with the prefix \"") + prefix + "\"");
}

void VxFramesCollection::forEachByPrefixByName(rt::String prefix, rt::Value action, bool warn, rt::String message) {
  forEachByPrefix(prefix, [&](const VxFrame::Ref& f) {
    rt::Value arg(f);
    rt::call(action, rt::Args(&arg, 1));
  }, warn, message);
}

void VxFramesCollection::setFramesOffsetByPrefix(rt::String prefix, double x, double y, bool warn) {
  forEachByPrefix(prefix, [&](const VxFrame::Ref& f) { f->offset.set(x, y); }, warn);
}

void VxFramesCollection::addFramesOffsetByPrefix(rt::String prefix, double x, double y, bool warn) {
  forEachByPrefix(prefix, [&](const VxFrame::Ref& f) { f->offset.add(x, y); }, warn);
}

// The list is empty when nothing matches, and no warning is logged. It does not count as a holder,
// so its frames are still destroyed when the last collection lets go.
rt::Ref<VxFramesCollection::FrameList> VxFramesCollection::getAllByPrefix(rt::String prefix) {
  auto out = rt::make<FrameList>();
  forEachByPrefix(prefix, [&](const VxFrame::Ref& f) { out->push(f); }, false);
  return out;
}

bool VxFramesCollection::hasBorder(const VxPoint& given) const {
  double bx = given ? given->x : 0, by = given ? given->y : 0;
  return border && math::VxMath::equal(border->x, bx) && math::VxMath::equal(border->y, by);
}

VxFramesCollection::Ref VxFramesCollection::addBorder(VxPoint) {
  throw rt::Thrown(rt::Value("To be overriden in subclasses"));
}

// Gives back one hold per list slot, matching the one appendFrame took. A frame shared by two
// collections goes from 2 to 1 at the first destroy and survives; the second brings it to 0 and
// destroys it. The null checks let a repeated call pass without releasing anything twice. Lookups
// by name read framesByName and must not follow this call.
void VxFramesCollection::destroy() {
  if (frames) {
    for (int32_t i = 0; i < frames->length(); ++i) {
      VxFrame::Ref f = (*frames)[static_cast<size_t>(i)];
      if (f && --f->_holders <= 0) f->destroy();
    }
    frames->clear();
  }
  frames = nullptr;
  if (border) border.put();
  border = nullptr;
  framesByName = nullptr;
  parent = nullptr;
  type = nullptr;
}

rt::String VxFramesCollection::toString() const {
  return util::VxStringUtil::getDebugString(
      {util::LabelValuePair::weak("frames", rt::Value(frames)), util::LabelValuePair::weak("type", rt::Value(type))});
}

}  // namespace vexel::graphics::frames
