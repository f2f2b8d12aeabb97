/*
 * Turns what a caller holds (an asset id, a class, a ready object or the text itself) into
 * bitmaps, sounds, XML, JSON and font data. The resolving methods test the kind of the value
 * first, then return it, build it or load it through the platform's assets. A bitmap id that does
 * not exist is logged and gives null. Three classes fill themselves from embedded resources by
 * name, and getVirtualInputFrames joins two of them into an atlas. The classes at the end give
 * scripts the same description operations as statics.
 */
#include "vexel/system/VxAssets.h"

#include "vexel/graphics/VxGraphic.h"
#include "vexel/graphics/frames/VxAtlasFrames.h"
#include "vexel/graphics/frames/bmfont/BMFont.h"

#include "platform/gale/Resources.h"
#include "platform/prism/Assets.h"
#include "runtime/Error.h"
#include "runtime/Json.h"
#include "vexel/VxG.h"
#include "vexel/system/frontEnds/LogFrontEnd.h"

namespace vexel::system {

rt::String VxAssets::FONT_DEFAULT = "Cellular Pixel FC Small";
rt::String VxAssets::FONT_DEBUGGER = "Muntara";
// Kept without its dot, which getSound puts in. Scripts can write this field, and a new value
// counts from the next getSound call.
rt::String VxAssets::defaultSoundExtension = "ogg";

RT_REGISTER(VxAssets)
void VxAssets::bind(rt::ClassBuilder<VxAssets>& c) {
  c.staticField("FONT_DEFAULT", &VxAssets::FONT_DEFAULT);
  c.staticField("FONT_DEBUGGER", &VxAssets::FONT_DEBUGGER);
  c.staticField("defaultSoundExtension", &VxAssets::defaultSoundExtension);
  c.staticMethod("drawLogo", &VxAssets::drawLogo, {"graph"});
  c.staticMethod("getBitmapData", &VxAssets::getBitmapData, {"id"});
  c.staticMethod("getBitmapFromClass", &VxAssets::getBitmapFromClass, {"source"});
  c.staticMethod("getSound", &VxAssets::getSound, {"id"});
  c.staticMethod("resolveBitmapData", &VxAssets::resolveBitmapData, {"graphic"});
  c.staticMethod("resolveKey", &VxAssets::resolveKey, {"graphic", "key"});
  c.staticMethod("getVirtualInputFrames", &VxAssets::getVirtualInputFrames);
}

namespace {
// One filled outline of the logo. It needs at least one point, since drawLogo reads the first
// without a check.
struct Polygon {
  uint32_t color;
  std::vector<std::pair<double, double>> points;
};
// Made on the first call and shared afterwards. The points lie on a 100 x 100 square: an
// eight-sided centre, then four corner pieces. Each corner piece shares an edge with the centre,
// such as (50, 13) to (13, 50), so moving such a point in one shape alone opens a gap or an
// overlap.
const std::vector<Polygon>& logoShapes() {
  static const std::vector<Polygon> shapes = {
      {0x00B922, {{50, 13}, {51, 13}, {87, 50}, {87, 51}, {51, 87}, {50, 87}, {13, 51}, {13, 50}}},
      {0xFFC132, {{0, 0}, {25, 0}, {50, 13}, {13, 50}, {0, 25}}},
      {0xF5274E, {{100, 0}, {75, 0}, {51, 13}, {87, 50}, {100, 25}}},
      {0x3641FF, {{0, 100}, {25, 100}, {50, 87}, {13, 51}, {0, 75}}},
      {0x04CDFB, {{100, 100}, {75, 100}, {51, 87}, {87, 51}, {100, 75}}},
  };
  return shapes;
}

// The log may not be there yet, in which case the message is dropped rather than failing the
// lookup that reported it.
void logError(const rt::String& message) {
  if (VxG::log) VxG::log->error(rt::Value(message));
}
}  // namespace

// Draws in the shapes' own 100 x 100 units from the origin; placing and scaling are up to the
// caller.
void VxAssets::drawLogo(rt::Ref<prism::Graphics> graphics) {
  for (const auto& shape : logoShapes()) {
    graphics->beginFill(shape.color, 1);
    graphics->moveTo(shape.points[0].first, shape.points[0].second);
    for (size_t i = 1; i < shape.points.size(); ++i) graphics->lineTo(shape.points[i].first, shape.points[i].second);
    // The outlines do not repeat their first point, so the last edge is drawn here.
    graphics->lineTo(shape.points[0].first, shape.points[0].second);
    graphics->endFill();
  }
}

rt::Ref<prism::BitmapData> VxAssets::getBitmapData(rt::String id) {
  // Existence is tested first so that an unknown id ends in a logged message and null, which
  // callers must expect.
  if (prism::Assets::exists(id)) return prism::Assets::getBitmapData(id, true);
  logError(rt::String("Could not find a BitmapData asset with ID '") + id + "'.");
  return nullptr;
}

// The instance is made with an empty argument list, so the class needs a constructor that can do
// without arguments, like the embedded bitmaps below, whose parameters all have defaults.
rt::Ref<prism::BitmapData> VxAssets::getBitmapFromClass(rt::Value bitmapClass) {
  return rt::Type::createInstance(rt::classInfoOf(bitmapClass), {}).as<prism::BitmapData>();
}

rt::Ref<prism::Sound> VxAssets::getSound(rt::String id) {
  if (!id.isNull()) {
    auto v = id.view();
    // With the default extension, "shot" becomes "shot.ogg" while "shot.mp3" stays. The match is
    // exact, case included, so any other ending is taken as part of the name: "shot.v2" becomes
    // "shot.v2.ogg".
    if (!v.ends_with(".mp3") && !v.ends_with(".ogg") && !v.ends_with(".wav")) id = id + "." + defaultSoundExtension;
  } else {
    id = id + "." + defaultSoundExtension;
  }
  return prism::Assets::getSound(id, true);
}

// A ready bitmap is handed back itself, a class gives a new instance at each call, and a string is
// taken as an asset id. Any other kind gives null with nothing logged.
rt::Ref<prism::BitmapData> VxAssets::resolveBitmapData(rt::Value graphic) {
  if (auto bitmap = graphic.as<prism::BitmapData>()) return bitmap;
  if (graphic.as<rt::ClassValue>()) return getBitmapFromClass(graphic);
  if (graphic.isString()) return getBitmapData(graphic.toText());
  return nullptr;
}

// A key given by the caller wins. Otherwise the key is the class's name or the asset id, so the
// same source gives the same key again. A bare bitmap has no such name and gives null.
rt::String VxAssets::resolveKey(rt::Value graphic, rt::String key) {
  if (!key.isNull()) return key;
  if (graphic.as<prism::BitmapData>()) return nullptr;
  if (auto cls = graphic.as<rt::ClassValue>()) return rt::Type::getClassName(cls->info());
  if (graphic.isString()) return graphic.asString();
  return nullptr;
}

// A string may be an asset id or the XML itself: an existing asset of that name wins, and anything
// else is parsed as text. So a mistyped id reaches the parser as XML. Null stays null, a parsed
// document is returned as it is, and other kinds throw.
rt::Ref<rt::Xml> VxXmlAsset::getXml() const {
  if (value.isString()) {
    const rt::String& text = value.asString();
    return prism::Assets::exists(text) ? fromPath(text) : fromXmlString(text);
  }
  if (value.isNull()) return nullptr;
  if (auto xml = value.as<rt::Xml>()) return xml;
  rt::throwInvalidCast();
}

rt::Ref<rt::Xml> VxXmlAsset::fromPath(const rt::String& id) { return rt::Xml::parse(prism::Assets::getText(id)); }
rt::Ref<rt::Xml> VxXmlAsset::fromXmlString(const rt::String& text) { return rt::Xml::parse(text); }

// Strings are sorted as in getXml. Any other value, null included, counts as data already parsed
// and is returned as it is, with no error for an unexpected kind.
rt::Value VxJsonAsset::getData() const {
  if (value.isString()) {
    const rt::String& text = value.asString();
    return prism::Assets::exists(text) ? fromPath(text) : fromDataString(text);
  }
  return value;
}

rt::Value VxJsonAsset::fromPath(const rt::String& id) { return rt::Json::parse(prism::Assets::getText(id)); }
rt::Value VxJsonAsset::fromDataString(const rt::String& text) { return rt::Json::parse(text); }

// These names are read when an object is constructed, so a write to one of them affects only
// objects made afterwards.
rt::String GraphicLogo::resourceName = "__ASSET__:bitmap_vexel_system_GraphicLogo";
rt::String GraphicVirtualInput::resourceName = "__ASSET__:bitmap_vexel_system_GraphicVirtualInput";
rt::String VirtualInputData::resourceName = "__ASSET__:file_vexel_system_VirtualInputData";

RT_REGISTER(GraphicLogo)
void GraphicLogo::bind(rt::ClassBuilder<GraphicLogo>& c) {
  c.staticField("resourceName", &GraphicLogo::resourceName);
  c.constructor<int32_t, int32_t, bool, int32_t>({{"width", 0}, {"height", 0}, {"transparent", true}, {"fillRGBA", -1}});
}
// The base is built at 0 x 0 whatever width and height are passed; only the transparency and fill
// go on to it. That must come before __fromResource, which works on the bitmap set up there.
void GraphicLogo::construct(int32_t width, int32_t height, bool transparent, int32_t fillRGBA) {
  prism::BitmapData::construct(0, 0, transparent, fillRGBA);
  __fromResource(resourceName);
}

RT_REGISTER(GraphicVirtualInput)
void GraphicVirtualInput::bind(rt::ClassBuilder<GraphicVirtualInput>& c) {
  c.staticField("resourceName", &GraphicVirtualInput::resourceName);
  c.constructor<int32_t, int32_t, bool, int32_t>({{"width", 0}, {"height", 0}, {"transparent", true}, {"fillRGBA", -1}});
}
void GraphicVirtualInput::construct(int32_t width, int32_t height, bool transparent, int32_t fillRGBA) {
  prism::BitmapData::construct(0, 0, transparent, fillRGBA);
  __fromResource(resourceName);
}

RT_REGISTER(VirtualInputData)
void VirtualInputData::bind(rt::ClassBuilder<VirtualInputData>& c) {
  c.staticField("resourceName", &VirtualInputData::resourceName);
  c.constructor<int32_t>({{"length", 0}});
}
void VirtualInputData::construct(int32_t length) {
  // A negative length counts as 0. The zeroed buffer lasts only until the resource is found: its
  // bytes then replace it, so the final length is the resource's, not the one asked for.
  data().assign(static_cast<size_t>(length < 0 ? 0 : length), 0);
  auto bytes = gale::Resources::get(resourceName);
  // A missing resource throws here instead of leaving zeroed bytes that would later be read as a
  // sheet description.
  if (!bytes) rt::throwNullObject();
  data() = bytes->data();
}

// The picture and its frame description come from two separate resources that must match: the
// description's text says where the frames lie in the picture. Replace one only together with the
// other.
rt::Ref<graphics::frames::VxAtlasFrames> VxAssets::getVirtualInputFrames() {
  auto sheet = rt::make<GraphicVirtualInput>(0, 0);
  auto graphic = graphics::VxGraphic::fromBitmapData(sheet);
  auto atlas = rt::make<VirtualInputData>();
  return graphics::frames::VxAtlasFrames::fromSpriteSheetPacker(rt::Value(graphic), atlas->toString());
}

rt::Ref<graphics::frames::bmfont::BMFont> VxAngelCodeAsset::parse() const {
  return graphics::frames::bmfont::BMFont::parse(value);
}

namespace {

// The three described assets by name. A description is a plain value, not an object, so
// each operation is a static taking the wrapped value.
class VxXmlAssetByName : public rt::Object {
  // Scripts find the class by this dotted name, not by its C++ name, which differs from it to stay
  // apart from the value type.
  RT_CLASS(VxXmlAssetByName, rt::Object, "vexel.system.VxXmlAsset")
};
class VxJsonAssetByName : public rt::Object {
  RT_CLASS(VxJsonAssetByName, rt::Object, "vexel.system.VxJsonAsset")
};
class VxAngelCodeAssetByName : public rt::Object {
  RT_CLASS(VxAngelCodeAssetByName, rt::Object, "vexel.system.VxAngelCodeAsset")
};

}  // namespace

RT_REGISTER(VxXmlAssetByName)
void VxXmlAssetByName::bind(rt::ClassBuilder<VxXmlAssetByName>& c) {
  // The asset comes in as an ordinary first argument and is wrapped just for this call, so nothing
  // is kept between calls. The leading plus turns the lambda into a plain function pointer.
  c.staticMethod("getXml", +[](rt::Value asset) { return VxXmlAsset(std::move(asset)).getXml(); }, {"this"});
  c.staticMethod("fromPath", +[](rt::String id) { return VxXmlAsset::fromPath(id); }, {"path"});
  c.staticMethod("fromXmlString", +[](rt::String text) { return VxXmlAsset::fromXmlString(text); }, {"xmlString"});
}

RT_REGISTER(VxJsonAssetByName)
void VxJsonAssetByName::bind(rt::ClassBuilder<VxJsonAssetByName>& c) {
  c.staticMethod("getData", +[](rt::Value asset) { return VxJsonAsset(std::move(asset)).getData(); }, {"this"});
  c.staticMethod("fromPath", +[](rt::String id) { return VxJsonAsset::fromPath(id); }, {"path"});
  c.staticMethod("fromDataString", +[](rt::String text) { return VxJsonAsset::fromDataString(text); },
                 {"dataString"});
}

RT_REGISTER(VxAngelCodeAssetByName)
void VxAngelCodeAssetByName::bind(rt::ClassBuilder<VxAngelCodeAssetByName>& c) {
  c.staticMethod("parse", +[](rt::Value asset) { return VxAngelCodeAsset(std::move(asset)).parse(); }, {"this"});
}

}  // namespace vexel::system
