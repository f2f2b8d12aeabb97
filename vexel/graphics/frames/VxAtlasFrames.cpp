/*
 * Builds the named frames of a texture atlas from XML, JSON and plain-text descriptions, and
 * merges or borders finished collections. The readers share readAtlas, which resolves the graphic,
 * looks for an existing collection and otherwise runs the format's own lambda to add frames to a
 * new one. Each lambda reduces its format to the same parts: region in the sheet, source size,
 * offset, name and an angle of -90, 0 or 90. Merging takes a use on the graphics it draws from,
 * and destroy gives those uses back.
 */
#include "vexel/graphics/frames/VxAtlasFrames.h"

#include <cmath>

#include "platform/prism/Assets.h"
#include "runtime/Error.h"
#include "runtime/Num.h"
#include "runtime/Record.h"
#include "runtime/StringTools.h"
#include "runtime/Xml.h"
#include "vexel/VxG.h"
#include "vexel/graphics/VxGraphic.h"
#include "vexel/system/VxAssets.h"
#include "vexel/system/frontEnds/BitmapFrontEnd.h"

namespace vexel::graphics::frames {

using math::VxPoint;
using math::VxRect;

RT_REGISTER(VxAtlasFrames)
void VxAtlasFrames::bind(rt::ClassBuilder<VxAtlasFrames>& c) {
  c.field("usedGraphics", &VxAtlasFrames::usedGraphics);
  c.method("addAtlas", &VxAtlasFrames::addAtlas, {"collection", {"overwriteHash", false}});
  c.method("concat", &VxAtlasFrames::concat, {"collection", {"overwriteHash", false}});
  c.method("addBorder", &VxAtlasFrames::addBorder, {"border"});
  c.method("destroy", &VxAtlasFrames::destroy);
  c.staticMethod("findFrame", &VxAtlasFrames::findFrame, {"graphic", "border"});
  c.staticMethod("fromSparrow", &VxAtlasFrames::fromSparrow, {"source", "description"});
  c.staticMethod("fromTexturePackerJson", &VxAtlasFrames::fromTexturePackerJson,
                 {"source", "description", {"useFrameDuration", false}});
  c.staticMethod("texturePackerHelper", &VxAtlasFrames::texturePackerHelper,
                 {"frameName", "frameData", "frames", {"useFrameDuration", false}});
  c.staticMethod("fromSpriteSheetPacker", &VxAtlasFrames::fromSpriteSheetPacker, {"source", "description"});
  c.staticMethod("fromTexturePackerXml", &VxAtlasFrames::fromTexturePackerXml, {"source", "description"});
  c.staticMethod("fromLibGdx", &VxAtlasFrames::fromLibGdx, {"source", "description"});
  c.staticMethod("fromAseprite", &VxAtlasFrames::fromAseprite, {"source", "description"});
  c.staticMethod("getDimensions", &VxAtlasFrames::getDimensions, {"line"});
  c.constructor<rt::Ref<VxGraphic>, VxPoint>({"parent", "border"});
}

// The ATLAS type given to the base is the one findFrame later asks the graphic for, so the two
// must stay the same.
void VxAtlasFrames::construct(rt::Ref<VxGraphic> graphic, VxPoint frameBorder) {
  usedGraphics = rt::make<rt::Array<rt::Ref<VxGraphic>>>();
  VxFramesCollection::construct(std::move(graphic), VxFrameCollectionType::ATLAS(), frameBorder);
}

// Passes the other collection's frame references on and takes a use on its graphic. The contains
// check holds this to one use per graphic, even when two merged collections share one, which
// matches the single decrement per entry in destroy.
VxAtlasFrames::Ref VxAtlasFrames::addAtlas(Ref collection, bool overwriteHash) {
  for (const VxFrame::Ref& f : *collection->frames) pushFrame(f, overwriteHash);
  rt::Ref<VxGraphic> graphic = collection->parent.lock();
  if (!graphic) rt::throwNullObject();
  if (!usedGraphics->contains(graphic)) {
    usedGraphics->push(graphic);
    graphic->incrementUseCount();
  }
  return Ref(this);
}

// Merges into a new collection and leaves both inputs as they are. The caller's overwriteHash
// applies to the second merge only. Since this collection also enters through addAtlas, its own
// graphic is counted in the result's usedGraphics too.
VxAtlasFrames::Ref VxAtlasFrames::concat(Ref collection, bool overwriteHash) {
  auto result = rt::make<VxAtlasFrames>(parent.lock());
  result->addAtlas(Ref(this), false);
  result->addAtlas(std::move(collection), overwriteHash);
  return result;
}

// Borders add up: a collection with border (1, 1) asked for (2, 2) looks for one with (3, 3)
// before building it. The new collection gets the total, while each frame is handed only the extra
// part.
VxFramesCollection::Ref VxAtlasFrames::addBorder(VxPoint extra) {
  VxPoint combined = VxPoint::get(border->x + extra->x, border->y + extra->y);
  if (Ref found = findFrame(parent.lock(), combined)) {
    // The total is released on this path only; on the other it is handed to the new collection.
    combined.put();
    extra.putWeak();
    return found;
  }
  auto result = rt::make<VxAtlasFrames>(parent.lock(), combined);
  for (const VxFrame::Ref& f : *frames) result->pushFrame(f->setBorderTo(extra));
  extra.putWeak();
  return result;
}

// Gives back the uses taken by addAtlas before the base cleans up. The list is emptied on the way,
// so a second call finds nothing left to release.
void VxAtlasFrames::destroy() {
  if (usedGraphics) {
    while (usedGraphics->length() > 0) usedGraphics->shift()->decrementUseCount();
  }
  VxFramesCollection::destroy();
}

// Returns the first atlas collection of the graphic whose border matches, or null. The graphic
// itself must not be null.
VxAtlasFrames::Ref VxAtlasFrames::findFrame(rt::Ref<VxGraphic> graphic, VxPoint frameBorder) {
  Ref found;
  if (auto list = graphic->getFramesCollections(VxFrameCollectionType::ATLAS())) {
    for (const auto& c : *list) {
      auto atlas = rt::dynamicCast<VxAtlasFrames>(c);
      if (atlas && atlas->hasBorder(frameBorder)) {
        found = atlas;
        break;
      }
    }
  }
  // Released only after the loop, because hasBorder reads the point for each candidate.
  if (frameBorder) frameBorder.putWeak();
  return found;
}

// ---- shared number and text rules ----

namespace {
// A missing text becomes NaN here but 0 in intOf, which also turns unreadable text into 0.
// Optional attributes therefore go through intOf, and the region numbers that must be present go
// through floatOf.
double floatOf(const rt::String& text) { return text.isNull() ? std::nan("") : rt::parseFloat(text.view()); }
int32_t intOf(const rt::String& text) { return text.isNull() ? 0 : rt::parseInt(text.view()).value_or(0); }
// Only numbers and booleans count; a JSON text such as "12" reads as 0.
double numberOf(const rt::Value& v) { return v.isNumber() || v.isBool() ? v.toFloat() : 0; }

// A required attribute: its absence is the XML layer's error.
rt::String required(const rt::Ref<rt::Xml>& element, const char* name) { return element->requiredAttribute(name); }

// Anything that is not a record, null included, raises the null-object error, so a missing JSON
// object stops the read instead of passing for an empty one.
rt::Ref<rt::Record> recordOf(const rt::Value& v) {
  auto r = v.as<rt::Record>();
  if (!r) rt::throwNullObject();
  return r;
}

// A text description: the asset's text when an asset has that id, else the text itself.
rt::String textOf(const rt::String& description) {
  return prism::Assets::exists(description) ? prism::Assets::getText(description) : description;
}

// Steps from the document to its first element; a document without one raises the null-object
// error.
rt::Ref<rt::Xml> rootOf(const rt::Value& description) {
  rt::Ref<rt::Xml> doc = system::VxXmlAsset(description).getXml();
  rt::Ref<rt::Xml> root = doc ? doc->firstElement() : nullptr;
  if (!root) rt::throwNullObject();
  return root;
}

// The start every reader shares: no graphic gives null; the atlas already filed for the
// graphic is returned without reading the description; no description gives null; only
// then is a new atlas made and filled.
template <class Fill>
VxAtlasFrames::Ref readAtlas(const rt::Value& source, bool hasDescription, Fill fill) {
  rt::Ref<VxGraphic> graphic = VxG::bitmap->add(source, false);
  if (!graphic) return nullptr;
  if (VxAtlasFrames::Ref existing = VxAtlasFrames::findFrame(graphic)) return existing;
  if (!hasDescription) return nullptr;
  auto frames = rt::make<VxAtlasFrames>(graphic);
  fill(frames);
  return frames;
}
}  // namespace

// ---- Sparrow v2 XML ----

VxAtlasFrames::Ref VxAtlasFrames::fromSparrow(rt::Value source, rt::Value description) {
  return readAtlas(source, !description.isNull(), [&](const Ref& frames) {
    rt::Ref<rt::Xml> root = rootOf(description);
    for (const auto& texture : root->elementsNamed("SubTexture")) {
      if (!texture->exists("width") && texture->exists("w"))
        throw rt::Thrown(rt::Value("Sparrow v1 is not supported, use Sparrow v2"));
      rt::String name = required(texture, "name");
      bool trimmed = texture->exists("frameX");
      bool rotated = texture->get("rotated") == "true";
      bool flipX = texture->get("flipX") == "true";
      bool flipY = texture->get("flipY") == "true";
      auto region = VxRect::get(floatOf(required(texture, "x")), floatOf(required(texture, "y")),
                                floatOf(required(texture, "width")), floatOf(required(texture, "height")));
      // Without trim data the source box is the region itself, with no offset.
      double sx = 0, sy = 0, sw = region->width, sh = region->height;
      if (trimmed) {
        sx = intOf(required(texture, "frameX"));
        sy = intOf(required(texture, "frameY"));
        sw = intOf(required(texture, "frameWidth"));
        sh = intOf(required(texture, "frameHeight"));
      }
      int32_t angle = rotated ? -90 : 0;
      // The sign turns round: a frameX of -5 stands for five blank columns cut from the left, and
      // becomes an offset of 5.
      VxPoint offset = VxPoint::get(-sx, -sy);
      // An untrimmed, rotated region lies turned in the sheet, so its upright size has the sides
      // swapped: a 30 by 50 region gives a 50 by 30 source. With trim data, frameWidth and
      // frameHeight are used as written.
      VxPoint sourceSize = rotated && !trimmed ? VxPoint::get(sh, sw) : VxPoint::get(sw, sh);
      if (region->width != 0 && region->height != 0) {
        frames->addAtlasFrame(region, sourceSize, offset, name, angle, flipX, flipY);
      } else {
        // An empty region without trim data is given a 1 by 1 size, so the placeholder frame does
        // not end up with zero width and height.
        if (!trimmed) sw = sh = 1;
        auto size = VxRect::get(sx, sy, sw, sh);
        VxFrame::Ref empty = frames->addEmptyFrame(size);
        size->put();
        empty->name = name;
        empty->offset.set(offset->x, offset->y);
        // The pooled objects are put back in this branch only, because addAtlasFrame receives them
        // in the other one.
        region->put();
        offset.put();
        sourceSize.put();
      }
    }
  });
}

// ---- packer JSON ----

VxAtlasFrames::Ref VxAtlasFrames::fromTexturePackerJson(rt::Value source, rt::Value description, bool readDurations) {
  return readAtlas(source, !description.isNull(), [&](const Ref& frames) {
    rt::Value data = system::VxJsonAsset(description).getData();
    rt::Value list = recordOf(data)->get("frames");
    // The frames come either as an array whose entries carry their name in "filename", or as an
    // object whose field names are the frame names. A list of another kind adds no frames.
    if (auto array = list.as<rt::ArrayBase>()) {
      for (int32_t i = 0; i < array->length(); ++i) {
        rt::Value entry = array->getValue(i);
        rt::Value filename = recordOf(entry)->get("filename");
        texturePackerHelper(filename.isNull() ? rt::String() : filename.toText(), entry, frames, readDurations);
      }
    } else if (auto keyed = list.as<rt::Record>()) {
      for (const auto& [name, entry] : keyed->fields()) texturePackerHelper(name, entry, frames, readDurations);
    }
  });
}

void VxAtlasFrames::texturePackerHelper(rt::String frameName, rt::Value frameData, Ref frames, bool readDurations) {
  auto data = recordOf(frameData);
  rt::Value rotatedValue = data->get("rotated");
  // Accepts a boolean or a number, where non-zero means rotated; a missing or text value means not
  // rotated.
  bool rotated = rotatedValue.isBool() ? rotatedValue.asBool() : rotatedValue.isNumber() && rotatedValue.toInt() != 0;
  auto frame = recordOf(data->get("frame"));
  double x = numberOf(frame->get("x")), y = numberOf(frame->get("y"));
  double w = numberOf(frame->get("w")), h = numberOf(frame->get("h"));
  // The description gives w and h upright, while a rotated image lies on its side in the sheet.
  // With w 20 and h 60 the region read from the bitmap is 60 wide and 20 high.
  auto region = rotated ? VxRect::get(x, y, h, w) : VxRect::get(x, y, w, h);
  auto size = recordOf(data->get("sourceSize"));
  auto spriteSource = recordOf(data->get("spriteSourceSize"));
  VxPoint sourceSize = VxPoint::get(numberOf(size->get("w")), numberOf(size->get("h")));
  VxPoint offset = VxPoint::get(numberOf(spriteSource->get("x")), numberOf(spriteSource->get("y")));
  rt::Value durationValue = data->get("duration");
  // Divided by 1000, so 100 milliseconds become 0.1 seconds. It stays 0 when durations are not
  // asked for or the entry has none.
  double duration = readDurations && !durationValue.isNull() ? numberOf(durationValue) / 1000 : 0;
  frames->addAtlasFrame(region, sourceSize, offset, frameName, rotated ? -90 : 0, false, false, duration);
}

// Uses the same layout as the packer JSON and differs only in having the durations read.
VxAtlasFrames::Ref VxAtlasFrames::fromAseprite(rt::Value source, rt::Value description) {
  return fromTexturePackerJson(std::move(source), std::move(description), true);
}

// ---- packer text ----

VxAtlasFrames::Ref VxAtlasFrames::fromSpriteSheetPacker(rt::Value source, rt::String description) {
  return readAtlas(source, !description.isNull(), [&](const Ref& frames) {
    for (const rt::String& line : rt::trim(textOf(description)).split("\n")) {
      // A line such as "hero = 10 20 32 48" gives the name "hero" and a 32 by 48 region at (10,
      // 20). Numbers that are missing or unreadable count as 0.
      std::vector<rt::String> parts = line.split("=");
      rt::String name = rt::trim(parts[0]);
      std::vector<rt::String> numbers = parts.size() > 1 ? rt::trim(parts[1]).split(" ") : std::vector<rt::String>{};
      auto at = [&](size_t i) { return i < numbers.size() ? intOf(numbers[i]) : 0; };
      int32_t w = at(2), h = at(3);
      // This format has no trim or rotation data, so the source size equals the region and the
      // offset is zero.
      frames->addAtlasFrame(VxRect::get(at(0), at(1), w, h), VxPoint::get(w, h), VxPoint::get(0, 0), name);
    }
  });
}

// ---- packer XML ----

VxAtlasFrames::Ref VxAtlasFrames::fromTexturePackerXml(rt::Value source, rt::Value description) {
  return readAtlas(source, !description.isNull(), [&](const Ref& frames) {
    for (const auto& sprite : rootOf(description)->elements()) {
      rt::String name = sprite->get("n");
      // Either offset attribute marks the sprite as trimmed; the source size and both offsets are
      // then read from the "o" attributes, with an absent one counting as 0.
      bool trimmed = sprite->exists("oX") || sprite->exists("oY");
      double w = intOf(sprite->get("w")), h = intOf(sprite->get("h"));
      auto region = VxRect::get(intOf(sprite->get("x")), intOf(sprite->get("y")), w, h);
      VxPoint sourceSize =
          trimmed ? VxPoint::get(intOf(sprite->get("oW")), intOf(sprite->get("oH"))) : VxPoint::get(w, h);
      VxPoint offset = trimmed ? VxPoint::get(intOf(sprite->get("oX")), intOf(sprite->get("oY"))) : VxPoint::get(0, 0);
      // Only "y" means rotated. The region keeps w and h in the order given, without the swap made
      // in texturePackerHelper.
      frames->addAtlasFrame(region, sourceSize, offset, name, sprite->get("r") == "y" ? -90 : 0);
    }
  });
}

// ---- libGDX text ----

rt::Ref<rt::Record> VxAtlasFrames::getDimensions(rt::String line) {
  // For "xy: 2, 4" the text between colon and comma gives x 2 and the rest gives y 4. Without a
  // colon indexOf yields -1, so x is read from the start of the line.
  int32_t colon = line.indexOf(":"), comma = line.indexOf(",");
  auto out = rt::make<rt::Record>();
  auto put = [&](const char* field, const rt::String& text) {
    std::optional<int32_t> n = rt::parseInt(text.view());
    out->set(field, n ? rt::Value(*n) : rt::Value());
  };
  put("x", line.substring(colon + 1, comma));
  put("y", line.substring(comma + 1));
  return out;
}

VxAtlasFrames::Ref VxAtlasFrames::fromLibGdx(rt::Value source, rt::String description) {
  return readAtlas(source, !description.isNull(), [&](const Ref& frames) {
    std::vector<rt::String> lines = rt::trim(textOf(description)).split("\n");
    // The header has four lines when the fourth one holds "repeat:", and is otherwise taken to
    // have five.
    size_t header = lines.size() >= 4 && rt::contains(lines[3], "repeat:") ? 4 : 5;
    // Keeps the unsigned subtraction below from wrapping round when the text is shorter than its
    // header.
    header = std::min(header, lines.size());
    // Each image takes seven lines: name, rotation, position, size, original size, offset and
    // index. Whole division drops an incomplete tail, so 16 lines after the header give two blocks
    // and the last two lines are ignored.
    size_t blocks = (lines.size() - header) / 7;
    auto dims = [](const rt::String& line) {
      auto d = getDimensions(line);
      return std::pair<int32_t, int32_t>(d->get("x").toInt(), d->get("y").toInt());
    };
    for (size_t b = 0; b < blocks; ++b) {
      const rt::String* block = &lines[header + b * 7];
      rt::String name = block[0];
      // The turn is positive here, while the other readers that know rotation use -90.
      int32_t angle = rt::contains(block[1], "true") ? 90 : 0;
      auto [x, y] = dims(block[2]);
      auto [w, h] = dims(block[3]);
      auto [ow, oh] = dims(block[4]);
      auto [ox, oy] = dims(block[5]);
      const rt::String& indexLine = block[6];
      // The text between the line's first ":" and the next one (or the end); none without a ":".
      const int32_t first = indexLine.indexOf(":"), second = first < 0 ? -1 : indexLine.indexOf(":", first + 1);
      std::optional<int32_t> index;
      if (first >= 0)
        index = rt::parseInt(indexLine.substring(first + 1, second < 0 ? indexLine.length() : second).view());
      // The index becomes part of the name: 3 turns "run" into "run_3", -1 leaves "run" alone, and
      // a missing or unreadable number gives "run_null".
      if (!index) name = name + "_null";
      else if (*index != -1) name = name + "_" + rt::String(rt::intToText(*index));
      // In 64 bits: the three numbers are any the text holds.
      const int64_t offsetY = int64_t(oh) - oy - h;
      // The format measures the vertical offset from the bottom, the frame from the top. With an
      // original height of 64, an offset of 10 and a region height of 40, the top offset is 64 -
      // 10 - 40 = 14.
      frames->addAtlasFrame(VxRect::get(x, y, w, h), VxPoint::get(ow, oh), VxPoint::get(ox, static_cast<double>(offsetY)),
                            name, angle);
    }
  });
}

}  // namespace vexel::graphics::frames

namespace vexel::graphics {

// Only searches, with no border given; the result is null until a collection has been made for
// this graphic.
rt::Ref<frames::VxAtlasFrames> VxGraphic::get_atlasFrames() { return frames::VxAtlasFrames::findFrame(Ref(this)); }

}  // namespace vexel::graphics
