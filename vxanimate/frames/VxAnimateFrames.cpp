/*
 * Loads spritemap atlases from a folder, a zip archive or a given image, and gathers their pieces
 * as frames in one collection. The folder and archive readers first collect the spritemaps and
 * then pair each with the image its meta names, reporting a missing image and going on with the
 * rest. Each piece becomes a frame in textureAtlasHelper. Folder sheets and given images go
 * through a collection filed with the graphic and are merged by animateConcat; archive pieces are
 * pushed straight into the result.
 */
#include "vxanimate/frames/VxAnimateFrames.h"

#include <algorithm>

#include "platform/gale/Image.h"
#include "platform/prism/BitmapData.h"
#include "runtime/FileSystem.h"
#include "runtime/Json.h"
#include "runtime/Record.h"
#include "vexel/VxG.h"
#include "vexel/system/frontEnds/BitmapFrontEnd.h"
#include "vxanimate/data/AtlasLog.h"

namespace vxanimate::frames {

using vexel::VxG;
using vexel::math::VxRect;

// When set, fromArchive takes these entries and does not read the file at its path. It stays set
// after the load.
rt::Ref<zip::EntryList> VxAnimateFrames::zip;
rt::Value VxAnimateFrames::data;

RT_REGISTER(VxAnimateFrames)
void VxAnimateFrames::bind(rt::ClassBuilder<VxAnimateFrames>& c) {
  using F = VxAnimateFrames;
  c.field("parents", &F::parents);
  c.method("animateConcat", &F::animateConcat, {"collection"});
  c.staticField("zip", &F::zip);
  c.staticField("data", &F::data);
  c.staticMethod("max", &F::max, {"a", "b"});
  c.staticMethod("fromTextureAtlas", &F::fromTextureAtlas, {"path"});
  c.staticMethod("fromAnimateAtlas", &F::fromAnimateAtlas, {"spritemap", "image"});
  c.staticMethod("textureAtlasHelper", &F::textureAtlasHelper, {"graphic", "sprite", {"meta", rt::Value()}});
  c.staticMethod("fromSparrow", &F::fromSparrow, {"path", {"image", rt::Value()}});
  c.staticMethod("fromJson", &F::fromJson, {"path", {"image", rt::Value()}});
  c.staticMethod("fromEdgeAnimate", &F::fromEdgeAnimate, {"path", {"image", rt::Value()}});
  c.staticMethod("texturePackerHelper", &F::texturePackerHelper, {"name", "entry", "frames"});
  c.staticMethod("fromStarling", &F::fromStarling, {"path", {"image", rt::Value()}});
  c.staticMethod("fromCocos2D", &F::fromCocos2D, {"path", {"image", rt::Value()}});
  c.staticMethod("starlingHelper", &F::starlingHelper, {"name", "entry", "frames"});
  c.staticMethod("cocosHelper", &F::cocosHelper, {"name", "entry", "frames"});
  c.staticMethod("fromEaselJS", &F::fromEaselJS, {"path", {"image", rt::Value()}});
  c.constructor<>();
}

void VxAnimateFrames::construct() {
  VxAtlasFrames::construct(nullptr, nullptr);
  // animateConcat uses this list without a null check, so it has to exist before the first merge.
  parents = rt::make<rt::Array<rt::Ref<VxGraphic>>>();
}

// Joins the image name to the folder, or gives null when the name is absolute or climbs out of the
// folder. The depth is checked after each part, not just at the end: "a/../b.png" goes 1, 0, 1 and
// is kept, while "../a/b.png" fails at -1 even though it would end at 1. Both slash kinds separate
// parts, and the name is returned as written, not simplified.
rt::String VxAnimateFrames::sheetImagePath(const rt::String& folder, const rt::String& image) {
  rt::String name = image.isNull() ? rt::String("null") : image;
  if (rt::Path::isAbsolute(name)) return nullptr;
  int32_t depth = 0;
  std::string part;
  auto step = [&] {
    if (part == "..") --depth;
    else if (!part.empty() && part != ".") ++depth;
    part.clear();
    return depth >= 0;
  };
  for (char ch : name.text()) {
    if (ch == '/' || ch == '\\') {
      if (!step()) return nullptr;
    } else {
      part += ch;
    }
  }
  // The last part has no separator after it, so it is counted here.
  if (!step()) return nullptr;
  return folder.isNull() || folder.empty() ? name : folder + "/" + name;
}

namespace {

const rt::String kAtlas("ATLAS"), kSprites("SPRITES"), kSprite("SPRITE"), kMeta("meta"), kImage("image");

rt::Value member(const rt::Value& object, const rt::String& name) { return rt::Reflect::field(object, name); }

// The pieces of a spritemap, or null when it has none to give.
rt::Ref<rt::ArrayBase> spritesOf(const rt::Value& spritemap) {
  return member(member(spritemap, kAtlas), kSprites).as<rt::ArrayBase>();
}

// The image a spritemap names, as text ("null" when it names none).
rt::String imageNameOf(const rt::Value& spritemap) { return member(member(spritemap, kMeta), kImage).toText(); }

// Every piece of the spritemap as a frame on the graphic, handed to add in order.
template <class Add>
void eachSpriteFrame(const rt::Value& spritemap, const rt::Ref<VxGraphic>& graphic, Add add) {
  auto sprites = spritesOf(spritemap);
  if (!sprites) return;
  rt::Value meta = member(spritemap, kMeta);
  for (int32_t i = 0; i < sprites->length(); ++i) {
    rt::Value sprite = member(sprites->getValue(i), kSprite);
    // An entry without a SPRITE object is passed over, so there can be fewer frames than entries.
    if (!sprite.isObject()) continue;
    add(VxAnimateFrames::textureAtlasHelper(graphic, sprite, meta));
  }
}

// The collection filed for the graphic, or a new one of the spritemap's pieces filed with
// it (the graphic files a collection once, so a found one is not filed again).
rt::Ref<VxAtlasFrames> spritemapCollection(const rt::Value& spritemap, const rt::Ref<VxGraphic>& graphic) {
  // When the graphic already has a collection, the spritemap argument is not read at all.
  if (rt::Ref<VxAtlasFrames> found = VxAtlasFrames::findFrame(graphic)) return found;
  auto fresh = rt::make<VxAnimateFrames>();
  // The collection is filled before it is filed, so whoever finds it later gets the full set of
  // frames.
  eachSpriteFrame(spritemap, graphic, [&](const VxFrame::Ref& f) { fresh->pushFrame(f); });
  graphic->addFrameCollection(fresh);
  return fresh;
}

rt::Ref<prism::BitmapData> decoded(const rt::Ref<gale::Image>& image) {
  return image ? prism::BitmapData::fromImage(image) : nullptr;
}

bool startsWith(const std::string& s, const std::string& prefix) { return s.compare(0, prefix.size(), prefix) == 0; }

// Removes the UTF-8 byte order mark, either at the start only or wherever it occurs. The search
// begins again from the front after each removal, so a mark formed by the joined ends goes too.
std::string withoutByteOrderMarks(std::string text, bool everywhere) {
  static const std::string bom = "\xEF\xBB\xBF";
  if (!everywhere) return startsWith(text, bom) ? text.substr(bom.size()) : text;
  for (size_t at; (at = text.find(bom)) != std::string::npos;) text.erase(at, bom.size());
  return text;
}

// The number after "spritemap" in a file name; a non-digit counts 0.
int32_t spritemapKey(const rt::String& name) {
  // Index 9 is the first character after the nine letters of "spritemap": "spritemap2.json" gives
  // 2, and "spritemap.json" has a dot there and gives 0.
  const std::string& s = name.bytes();
  return s.size() > 9 && s[9] >= '0' && s[9] <= '9' ? s[9] - '0' : 0;
}

void fromFolder(const rt::String& path, const VxAnimateFrames::Ref& result) {
  if (!rt::FileSystem::isDirectory(path)) return;
  std::vector<rt::String> files;
  for (const rt::String& name : rt::FileSystem::readDirectory(path)) {
    const std::string lower = name.toLowerCase().bytes();
    // The prefix must be in lower case, but the extension may be in any case. The length check
    // keeps size() - 5 from wrapping below zero.
    if (startsWith(name.bytes(), "spritemap") && lower.size() >= 5 && lower.compare(lower.size() - 5, 5, ".json") == 0 &&
        rt::FileSystem::isFile(path + "/" + name))
      files.push_back(name);
  }
  // The order matters because a later sheet takes over a frame name that an earlier one also uses.
  // Files with equal keys stay in directory order.
  if (files.size() >= 2)
    std::stable_sort(files.begin(), files.end(),
                     [](const rt::String& a, const rt::String& b) { return spritemapKey(a) < spritemapKey(b); });
  // Every spritemap is read before any image is used.
  struct Sheet {
    // Null when the image path was refused or the image did not load; the second loop reports both
    // cases alike.
    rt::Ref<prism::BitmapData> bitmap;
    rt::Value spritemap;
  };
  std::vector<Sheet> sheets;
  for (const rt::String& name : files) {
    rt::String text = rt::FileSystem::readText(path + "/" + name);
    rt::Value spritemap = rt::Json::parse(withoutByteOrderMarks(text.bytes(), false));
    // A file without pieces or without its meta object gives nothing.
    if (!spritesOf(spritemap) || !member(spritemap, kMeta).isObject()) continue;
    rt::String image = VxAnimateFrames::sheetImagePath(path, imageNameOf(spritemap));
    sheets.push_back({image.isNull() ? nullptr : decoded(gale::Image::fromFile(image)), spritemap});
  }
  for (const Sheet& sheet : sheets) {
    if (!sheet.bitmap) {
      data::reportError("the image called " + data::quoted(imageNameOf(sheet.spritemap)) + " does not exist in Path " +
                        path + ", maybe you changed the image Path somewhere else?");
      continue;
    }
    rt::Ref<VxGraphic> graphic = VxG::bitmap->add(rt::Value(sheet.bitmap), false);
    if (graphic) result->animateConcat(spritemapCollection(sheet.spritemap, graphic));
  }
}

// Reads every json entry as a possible spritemap, whatever its name, unlike the folder reader,
// which wants the "spritemap" prefix.
void fromArchive(const rt::String& path, const VxAnimateFrames::Ref& result) {
  rt::Ref<zip::EntryList> entries = VxAnimateFrames::zip;
  if (!entries) entries = zip::Zip::unzip(zip::Zip::readZip(rt::FileSystem::readBytes(path)));
  // Both maps are filled before any pairing, since a json entry may come before its image in the
  // archive.
  rt::StringMap<rt::Ref<rt::Bytes>> images;
  rt::StringMap<rt::Value> spritemaps;
  for (const auto& entry : *entries) {
    if (!entry || !entry->data) continue;
    rt::String extension = rt::Path::extension(entry->fileName);
    if (extension == "json") {
      const auto& bytes = entry->data->data();
      std::string text = withoutByteOrderMarks(std::string(bytes.begin(), bytes.end()), true);
      spritemaps.set(entry->fileName, rt::Json::parse(text));
    } else if (extension == "png") {
      // Only the part after the last slash is the key, so of two images with the same base name in
      // different folders the later entry is the one kept.
      std::vector<rt::String> parts = entry->fileName.split("/");
      images.set(parts.back(), entry->data);
    }
  }
  // Images are found by their base name: an entry name never becomes a path on disk.
  for (const auto& [name, spritemap] : spritemaps) {
    if (!spritesOf(spritemap) || !member(spritemap, kMeta).isObject()) continue;
    rt::String imageName = imageNameOf(spritemap);
    // The keys hold no slash, so a meta image such as "a/b.png" finds nothing and is reported.
    rt::Ref<rt::Bytes> bytes = images.get(imageName);
    rt::Ref<prism::BitmapData> bitmap = bytes ? decoded(gale::Image::fromBytes(bytes)) : nullptr;
    if (!bitmap) {
      data::reportError("the Image called " + data::quoted(imageName) + " isnt in this zip file!");
      continue;
    }
    rt::Ref<VxGraphic> graphic = VxG::bitmap->add(rt::Value(bitmap), false);
    if (!graphic) continue;
    eachSpriteFrame(spritemap, graphic, [&](const VxFrame::Ref& f) { result->pushFrame(f); });
  }
}

}  // namespace

// Always returns a collection, which is empty for a null path or a path that is no directory.
VxAnimateFrames::Ref VxAnimateFrames::fromTextureAtlas(rt::String path) {
  auto result = rt::make<VxAnimateFrames>();
  if (path.isNull()) return result;
  int32_t dot = path.lastIndexOf(".");
  // Only the ending is looked at, and "zip" must be in lower case; any other path, with or without
  // a dot, is tried as a folder.
  if (dot >= 0 && path.substr(dot + 1) == "zip") fromArchive(path, result);
  else fromFolder(path, result);
  return result;
}

VxAnimateFrames::Ref VxAnimateFrames::fromAnimateAtlas(rt::Value spritemap, rt::Value image) {
  auto result = rt::make<VxAnimateFrames>();
  rt::Ref<VxGraphic> graphic = VxG::bitmap->add(image, false);
  // An image that gives no graphic leaves the result empty and reports nothing.
  if (!graphic) return result;
  result->animateConcat(spritemapCollection(spritemap, graphic));
  return result;
}

// Makes one frame from a sprite entry; the last argument, meta, is not read.
VxFrame::Ref VxAnimateFrames::textureAtlasHelper(rt::Ref<VxGraphic> graphic, rt::Value sprite, rt::Value) {
  static const rt::String kName("name"), kX("x"), kY("y"), kW("w"), kH("h"), kRotated("rotated");
  bool rotated = member(sprite, kRotated).toBool();
  double w = member(sprite, kW).toFloat(), h = member(sprite, kH).toFloat();
  // w and h are the size as stored in the image, so a rotated piece swaps them for its upright
  // size. Stored as 30 by 50 and rotated, it has a source size of 50 by 30, a region of 30 by 50
  // and an angle of -90.
  int32_t width = rt::Value::exactFloat(rotated ? h : w).toInt();
  int32_t height = rt::Value::exactFloat(rotated ? w : h).toInt();
  auto frame = rt::make<VxFrame>(graphic, 0, false, false, 0);
  frame->name = rt::Convert<rt::String>::from(member(sprite, kName));
  frame->sourceSize.set(width, height);
  // The region as it lies in the image; a piece stored turned is drawn turned back.
  frame->set_frame(VxRect::get(member(sprite, kX).toFloat(), member(sprite, kY).toFloat(), w, h));
  if (rotated) frame->angle = -90;
  return frame;
}

// Merges another collection into this one and returns this one, so calls can be chained. A null
// collection throws.
VxAnimateFrames::Ref VxAnimateFrames::animateConcat(rt::Ref<VxAtlasFrames> collection) {
  if (!collection) rt::throwNullObject();
  rt::Ref<VxGraphic> graphic = collection->parent.lock();
  // Several collections can come from the same graphic, which is listed once.
  if (!parents->contains(graphic)) parents->push(graphic);
  auto added = collection->frames->copy();  // the other may be this collection
  for (const VxFrame::Ref& f : *added) {
    appendFrame(f);
    // A frame whose name is already filed replaces the earlier one in the lookup by name. Frames
    // without a name are appended but not filed.
    if (!f->name.isNull()) framesByName->set(f->name, f);
  }
  return Ref(this);
}

}  // namespace vxanimate::frames
