// The other sheet formats of VxAnimateFrames: Sparrow XML, packer JSON, property lists
// (layouts 2 and 3) and EaselJS sprite-sheet lines.
#include <optional>

#include "platform/gale/Image.h"
#include "platform/prism/Assets.h"
#include "platform/prism/BitmapData.h"
#include "runtime/FileSystem.h"
#include "runtime/Json.h"
#include "runtime/Num.h"
#include "runtime/Record.h"
#include "runtime/Regex.h"
#include "runtime/Xml.h"
#include "vexel/VxG.h"
#include "vexel/system/frontEnds/BitmapFrontEnd.h"
#include "vxanimate/data/AtlasLog.h"
#include "vxanimate/frames/PropertyList.h"
#include "vxanimate/frames/VxAnimateFrames.h"

namespace vxanimate::frames {

using vexel::VxG;
using vexel::math::VxPoint;
using vexel::math::VxRect;

namespace {

// A sheet's text from wherever it is: the file system first, then the asset libraries.
struct SheetText {
  rt::String text;
  bool fromFiles = false;
};
// A file hides an asset of the same name here. A null path, or one found in neither place, gives
// nullopt, which fromSparrow and fromJson turn into null and fromEaselJS into an empty collection.
std::optional<SheetText> sheetText(const rt::String& path) {
  if (path.isNull()) return std::nullopt;
  if (rt::FileSystem::isFile(path))
    return SheetText{rt::FileSystem::readText(path), true};
  if (prism::Assets::exists(path)) return SheetText{prism::Assets::getText(path), false};
  return std::nullopt;
}

// A sheet named as an asset: its text from the asset libraries only.
std::optional<rt::String> assetText(const rt::String& path) {
  if (path.isNull() || !prism::Assets::exists(path)) return std::nullopt;
  return prism::Assets::getText(path);
}

// The path up to its last "/" ("" when it has none).
rt::String folderOf(const rt::String& path) {
  // "a/b/c.xml" gives "a/b" and "c.xml" gives "", which sheetImagePath takes as no folder and so
  // leaves the image name as it is.
  int32_t slash = path.lastIndexOf("/");
  return slash < 0 ? rt::String("") : path.substr(0, slash);
}

// The graphic of an image source. A name is a cached graphic, an asset, or else a file.
rt::Ref<VxGraphic> graphicOf(const rt::Value& image) {
  if (image.isString()) {
    const rt::String& id = image.asString();
    if (auto cached = VxG::bitmap->get(id)) return cached;
    // A file is read only when no asset has the name. The bitmap is added under the id itself, so
    // the cache lookup above can find it the next time the same name is asked for. A picture that
    // cannot be loaded gives null.
    if (!prism::Assets::exists(id) && rt::FileSystem::isFile(id)) {
      auto picture = gale::Image::fromFile(id);
      auto bitmap = picture ? prism::BitmapData::fromImage(picture) : nullptr;
      return bitmap ? VxG::bitmap->add(rt::Value(bitmap), false, id) : nullptr;
    }
  }
  if (image.isNull()) return nullptr;
  return VxG::bitmap->add(image, false);
}

// The steps every single-image reader shares: no graphic gives null, a collection already
// filed for the graphic is returned without reading the sheet, else a new one is filled.
template <class Fill>
rt::Ref<VxAtlasFrames> readSheet(const rt::Value& image, Fill fill) {
  rt::Ref<VxGraphic> graphic = graphicOf(image);
  if (!graphic) return nullptr;
  // The lookup goes by graphic alone: a second sheet over the same graphic gets the collection
  // found here, and its own entries are not added.
  if (auto found = VxAtlasFrames::findFrame(graphic)) return found;
  auto frames = rt::make<VxAtlasFrames>(graphic);
  // Fill runs before readSheet returns, which is why the readers may hand in lambdas that capture
  // their locals by reference.
  fill(frames);
  return frames;
}

rt::Value member(const rt::Value& object, const char* name) { return rt::Reflect::field(object, rt::String(name)); }
double number(const rt::Value& object, const char* name) { return member(object, name).toFloat(); }

// The two readers differ on a missing attribute: this one gives NaN, attributeInt gives 0.
// attributeInt also gives 0 for text that is no number.
double attributeNumber(const rt::String& text) { return text.isNull() ? std::nan("") : rt::parseFloat(text.view()); }
int32_t attributeInt(const rt::String& text) { return text.isNull() ? 0 : rt::parseInt(text.view()).value_or(0); }

// The numbers of a brace group read from a property list, when it has at least n.
std::optional<std::vector<double>> group(const rt::Value& value, size_t n) {
  auto list = value.as<rt::ArrayBase>();
  if (!list || static_cast<size_t>(list->length()) < n) return std::nullopt;
  std::vector<double> out;
  // Each item goes through its text, so numbers and numeric strings are both accepted. Items past
  // the first n are kept, and callers read only the ones they asked for.
  for (int32_t i = 0; i < list->length(); ++i) out.push_back(rt::parseFloat(list->getValue(i).toText().view()));
  return out;
}

// The member names in which the two property-list layouts differ. Through them plistFrame serves
// both starlingHelper and cocosHelper.
struct PlistNames {
  const char* rotated;
  const char* sourceSize;
  const char* offset;
  const char* rect;
};

// One property-list entry; an entry missing a member or a number is skipped.
void plistFrame(const rt::String& name, const rt::Value& entry, const rt::Ref<VxAtlasFrames>& frames,
                const PlistNames& names) {
  if (!frames) rt::throwNullObject();
  auto size = group(member(entry, names.sourceSize), 2);
  auto offset = group(member(entry, names.offset), 2);
  auto rect = group(member(entry, names.rect), 4);
  if (!size || !offset || !rect) return;
  bool rotated = member(entry, names.rotated).toBool();
  const auto& r = *rect;
  // The list gives the upright size, while a rotated frame lies on its side in the sheet, so width
  // and height are swapped for the region. A rotated rect of 10, 20, 30, 40 covers 40 x 30 pixels
  // at (10, 20) and is turned back by the angle of -90.
  auto region = rotated ? VxRect::get(r[0], r[1], r[3], r[2]) : VxRect::get(r[0], r[1], r[2], r[3]);
  frames->addAtlasFrame(region, VxPoint::get((*size)[0], (*size)[1]), VxPoint::get(-(*offset)[0], -(*offset)[1]), name,
                        rotated ? -90 : 0);
}

}  // namespace

// ---- Sparrow XML ----

rt::Ref<VxAtlasFrames> VxAnimateFrames::fromSparrow(rt::Value path, rt::Value image) {
  rt::Ref<rt::Xml> root;
  if (path.isString()) {
    auto sheet = sheetText(path.asString());
    if (!sheet) return nullptr;
    root = rt::Xml::parse(sheet->text)->firstElement();
  } else if (auto doc = path.as<rt::Xml>()) {
    // A caller may pass the whole document or its root element. Any other kind of value leaves
    // root null and ends in the null return below.
    root = doc->isElement() ? doc : doc->firstElement();
  }
  if (!root) return nullptr;
  // Without an image the sheet's own "imagePath" is used, relative to the sheet's folder. A parsed
  // document has no folder to start from, so it must come with an image.
  if (image.isNull()) {
    if (!path.isString()) return nullptr;
    rt::String joined = sheetImagePath(folderOf(path.asString()), root->get("imagePath"));
    if (joined.isNull()) return nullptr;
    image = rt::Value(joined);
  }
  return readSheet(image, [&](const rt::Ref<VxAtlasFrames>& frames) {
    for (const auto& texture : root->elementsNamed("SubTexture")) {
      rt::String name = texture->requiredAttribute("name");
      // The presence of "width" decides the names for both sides: an entry has either width and
      // height or w and h, and the pair chosen is required.
      bool sized = texture->exists("width");
      double x = attributeNumber(texture->get("x")), y = attributeNumber(texture->get("y"));
      double w = attributeNumber(texture->requiredAttribute(sized ? "width" : "w"));
      double h = attributeNumber(texture->requiredAttribute(sized ? "height" : "h"));
      bool trimmed = texture->exists("frameX");
      double tx = 0, ty = 0, tw = w, th = h;
      // "frameX" marks a trimmed texture, whose full size and margins are read as whole numbers, 0
      // when missing. An untrimmed one is its own full size, raised to 1 where a side is 0, so
      // that an empty frame of 0 x 8 becomes 1 x 8.
      if (trimmed) {
        tx = attributeInt(texture->get("frameX"));
        ty = attributeInt(texture->get("frameY"));
        tw = attributeInt(texture->get("frameWidth"));
        th = attributeInt(texture->get("frameHeight"));
      } else {
        if (tw == 0) tw = 1;
        if (th == 0) th = 1;
      }
      // A texture without area still adds a frame, which keeps the positions of the frames after
      // it. Its name is not passed on.
      if (w == 0 || h == 0) {
        auto size = VxRect::get(0, 0, tw, th);
        frames->addEmptyFrame(size);
        size->put();
        continue;
      }
      bool rotated = texture->get("rotated") == "true";
      // Here w and h are the sides as they lie in the sheet, so the region is not swapped as it is
      // for JSON; the source size is instead. An untrimmed rotated texture of 40 x 30 has a source
      // size of 30 x 40. For a trimmed one, frameWidth and frameHeight are taken as given.
      auto sourceSize = rotated && !trimmed ? VxPoint::get(th, tw) : VxPoint::get(tw, th);
      frames->addAtlasFrame(VxRect::get(x, y, w, h), sourceSize, VxPoint::get(-tx, -ty), name, rotated ? -90 : 0,
                            texture->get("flipX") == "true", texture->get("flipY") == "true");
    }
  });
}

// ---- packer JSON ----

rt::Ref<VxAtlasFrames> VxAnimateFrames::fromJson(rt::Value path, rt::Value image) {
  rt::Value data;
  if (path.isString()) {
    auto sheet = sheetText(path.asString());
    if (!sheet) return nullptr;
    data = rt::Json::parse(sheet->text);
  } else {
    data = path;
  }
  if (image.isNull()) {
    if (!path.isString()) {
      // Before "::" the compiler looks only for namespaces and types, so data:: means the
      // namespace although a local variable is also called data.
      data::reportError("The Path isn't a String but a Json, you need to set an image if you use Jsons!");
      return nullptr;
    }
    rt::String joined = sheetImagePath(folderOf(path.asString()), member(member(data, "meta"), "image").toText());
    if (joined.isNull()) return nullptr;
    image = rt::Value(joined);
  }
  return readSheet(image, [&](const rt::Ref<VxAtlasFrames>& frames) {
    rt::Value list = member(data, "frames");
    // The packer writes frames in two shapes: a list whose entries carry their name in "filename",
    // or an object whose keys are the names.
    if (auto array = list.as<rt::ArrayBase>()) {
      for (int32_t i = 0; i < array->length(); ++i) {
        rt::Value entry = array->getValue(i);
        texturePackerHelper(rt::Convert<rt::String>::from(member(entry, "filename")), entry, frames);
      }
    } else {
      for (const rt::String& name : rt::Reflect::fields(list))
        texturePackerHelper(name, rt::Reflect::field(list, name), frames);
    }
  });
}

rt::Ref<VxAtlasFrames> VxAnimateFrames::fromEdgeAnimate(rt::String path, rt::Value image) {
  // Text that starts with "{" is the JSON itself and not a path. Once parsed it has no folder, so
  // fromJson then needs the image from the caller. Even one space before the brace makes it count
  // as a path.
  if (!path.isNull() && path.indexOf("{") == 0) return fromJson(rt::Json::parse(path), image);
  return fromJson(rt::Value(path), image);
}

void VxAnimateFrames::texturePackerHelper(rt::String name, rt::Value entry, rt::Ref<VxAtlasFrames> frames) {
  if (!frames) rt::throwNullObject();
  rt::Value frame = member(entry, "frame"), size = member(entry, "sourceSize"), at = member(entry, "spriteSourceSize");
  // An entry without the parts of a frame gives none.
  if (!frame.isObject() || !size.isObject() || !at.isObject()) return;
  bool rotated = member(entry, "rotated").toBool();
  double x = number(frame, "x"), y = number(frame, "y"), w = number(frame, "w"), h = number(frame, "h");
  // As in plistFrame, the size is the upright one and is swapped for a rotated region. The offset,
  // by contrast, is passed on with its sign unchanged, where plistFrame negates it.
  auto region = rotated ? VxRect::get(x, y, h, w) : VxRect::get(x, y, w, h);
  frames->addAtlasFrame(region, VxPoint::get(number(size, "w"), number(size, "h")),
                        VxPoint::get(number(at, "x"), number(at, "y")), name, rotated ? -90 : 0);
}

// ---- property lists ----

rt::Ref<VxAtlasFrames> VxAnimateFrames::fromStarling(rt::Value path, rt::Value image) {
  rt::Value data;
  if (path.isString()) {
    // Unlike fromSparrow and fromJson, this looks only in the asset libraries: a path that exists
    // just on the file system gives null.
    auto sheet = assetText(path.asString());
    if (!sheet) return nullptr;
    data = rt::Value(PropertyList::parse(*sheet));
  } else {
    data = path;
  }
  if (image.isNull()) {
    if (!path.isString()) return nullptr;
    rt::String joined =
        sheetImagePath(folderOf(path.asString()), member(member(data, "metadata"), "textureFileName").toText());
    if (joined.isNull()) return nullptr;
    image = rt::Value(joined);
  }
  return readSheet(image, [&](const rt::Ref<VxAtlasFrames>& frames) {
    rt::Value list = member(data, "frames");
    for (const rt::String& name : rt::Reflect::fields(list)) starlingHelper(name, rt::Reflect::field(list, name), frames);
  });
}

rt::Ref<VxAtlasFrames> VxAnimateFrames::fromCocos2D(rt::String path, rt::Value image) {
  auto sheet = assetText(path);
  if (!sheet) return nullptr;
  rt::Value data = rt::Value(PropertyList::parse(*sheet));
  rt::Value format = member(member(data, "metadata"), "format");
  // Only the number 2 is handed on to fromStarling, which loads and parses the asset again from
  // its path. Any other format, or none, is read with the member names of layout 3.
  if (format.isNumber() && format.toFloat() == 2) return fromStarling(rt::Value(path), image);
  if (image.isNull()) {
    rt::String joined =
        sheetImagePath(folderOf(path), member(member(member(data, "metadata"), "target"), "name").toText());
    if (joined.isNull()) return nullptr;
    image = rt::Value(joined);
  }
  return readSheet(image, [&](const rt::Ref<VxAtlasFrames>& frames) {
    rt::Value list = member(data, "frames");
    for (const rt::String& name : rt::Reflect::fields(list)) cocosHelper(name, rt::Reflect::field(list, name), frames);
  });
}

void VxAnimateFrames::starlingHelper(rt::String name, rt::Value entry, rt::Ref<VxAtlasFrames> frames) {
  plistFrame(name, entry, frames, {"rotated", "sourceSize", "offset", "frame"});
}

void VxAnimateFrames::cocosHelper(rt::String name, rt::Value entry, rt::Ref<VxAtlasFrames> frames) {
  plistFrame(name, entry, frames, {"textureRotated", "spriteSourceSize", "spriteOffset", "textureRect"});
}

// ---- EaselJS ----

rt::Ref<VxAtlasFrames> VxAnimateFrames::fromEaselJS(rt::String path, rt::Value image) {
  // The collection has no graphic of its own, because each sheet of the script may bring another.
  // It is returned in every case, empty when nothing could be read, so callers get no null here.
  auto result = rt::make<VxAtlasFrames>(nullptr);
  // The asset's text; a name that is no asset is looked for on the file system.
  std::optional<SheetText> sheet;
  if (auto text = assetText(path)) sheet = SheetText{*text, false};
  else sheet = sheetText(path);
  if (!sheet) return result;
  static const std::string marker = "new createjs.SpriteSheet({";
  struct Sheet {
    rt::String name;
    rt::Value literal;
  };
  std::vector<Sheet> sheets;
  // Puts quotes around bare keys so that the script's literal parses as JSON: {images: ["a.png"],
  // frames: [[0,0,8,8]]} becomes {"images": ["a.png"], "frames": [[0,0,8,8]]}.
  rt::Regex keys("({|,\\s*)(\\S+)(\\s*:)", "g");
  for (const rt::String& line : sheet->text.split("\n")) {
    const std::string& text = line.bytes();
    if (text.find(marker) == std::string::npos) continue;
    // The sheet's name is what stands before the first "." of the line, with underscores as
    // spaces: a line starting "hero_walk.x" gives "hero walk". A "." is always found, since the
    // marker contains one.
    std::string name = text.substr(0, text.find('.'));
    for (char& ch : name)
      if (ch == '_') ch = ' ';
    // The literal runs from the line's first "(" to the next one or the line's end, and loses
    // every ")" and ";" on the way, so "({...});" leaves "{...}". The sheet must therefore stand
    // on one line.
    size_t open = text.find('(');
    size_t close = text.find('(', open + 1);
    std::string literal;
    for (char ch : text.substr(open + 1, close == std::string::npos ? std::string::npos : close - open - 1))
      if (ch != ')' && ch != ';') literal += ch;
    // The literal is read as data, never run.
    sheets.push_back({rt::String(name), rt::Json::parse(keys.replace(rt::String(literal), "$1\"$2\"$3"))});
  }
  rt::String folder = folderOf(path);
  for (const Sheet& s : sheets) {
    rt::String imageName;
    // An image from the caller is used by its text as a name, for every sheet of the script, and
    // is not joined to the folder. Otherwise each sheet uses the first entry of its own "images".
    if (!image.isNull()) {
      imageName = image.toText();
    } else {
      auto images = member(s.literal, "images").as<rt::ArrayBase>();
      imageName = sheetImagePath(folder, images ? images->getValue(0).toText() : rt::String("null"));
    }
    // A sheet whose image is missing adds no frames.
    rt::Ref<VxGraphic> graphic = imageName.isNull() ? nullptr : graphicOf(rt::Value(imageName));
    if (!graphic) continue;
    auto frames = rt::make<VxAtlasFrames>(graphic);
    auto list = member(s.literal, "frames").as<rt::ArrayBase>();
    for (int32_t i = 0; list && i < list->length(); ++i) {
      auto f = list->getValue(i).as<rt::ArrayBase>();
      auto at = [&](int32_t k) { return f ? f->getValue(k).toFloat() : 0.0; };
      // An entry is x, y, width, height, a fifth number that is not read, and the origin, which is
      // negated into the offset: 10, 20, 30, 40, 0, 15, 40 gives a 30 x 40 region at (10, 20) with
      // offset (-15, -40). Names count from 0 in each sheet, as in "hero walk0".
      frames->addAtlasFrame(VxRect::get(at(0), at(1), at(2), at(3)), VxPoint::get(at(2), at(3)),
                            VxPoint::get(-at(5), -at(6)), s.name + rt::String(std::to_string(i)), 0);
    }
    for (const auto& f : *frames->frames) result->pushFrame(f);
  }
  return result;
}

}  // namespace vxanimate::frames
