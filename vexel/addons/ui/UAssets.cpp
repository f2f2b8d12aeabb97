// U: asset paths, fonts, bitmaps and scaled images.
#include <cmath>

#include "platform/prism/Assets.h"
#include "platform/prism/geom/Rectangle.h"
#include "runtime/Error.h"
#include "runtime/Num.h"
#include "runtime/StringTools.h"
#include "vexel/VxG.h"
#include "vexel/addons/ui/FontFixer.h"
#include "vexel/addons/ui/U.h"
#include "vexel/addons/ui/VxUISprite.h"
#include "vexel/graphics/VxGraphic.h"
#include "vexel/system/frontEnds/BitmapFrontEnd.h"
#include "vexel/util/VxDrawBound.h"

namespace vexel::addons::ui {

namespace {

using rt::String;

bool startsWith(const String& s, const char* prefix) { return s.indexOf(prefix) == 0; }
bool present(const String& s) { return !s.isNull() && !s.empty(); }
String replaced(const String& s, const String& what, const String& by) { return rt::replace(s, what, by); }

// The style word is matched in lower case, so "Bold" and "BOLD" both give "b". A null or unlisted
// style gives no suffix, which names the plain face.
String fontSuffix(String style) {
  if (style.isNull()) return "";
  style = style.toLowerCase();
  if (style == "b" || style == "bold") return "b";
  if (style == "i" || style == "italic") return "i";
  for (const char* s : {"z", "bi", "ib", "bold-italic", "boldi", "bolditalic", "ibold", "italic-bold", "italicbold"})
    if (style == s) return "z";
  return "";
}

// The suffix goes straight after the name: "verdana" with "bold" gives "assets/fonts/verdanab". A
// name that already starts with the fonts folder is not prefixed twice. No extension is added
// here; font does that.
String fontPath(const String& name, const String& style) {
  return (startsWith(name, "assets/fonts/") ? name : "assets/fonts/" + name) + fontSuffix(style);
}

// An image from the asset libraries, not kept in the kit's asset cache.
U::BitmapRef assetBitmap(const String& id) { return prism::Assets::getBitmapData(id, false); }

// Null when the graphic cache holds nothing under the key; callers test for that to try elsewhere
// or give up.
U::BitmapRef cachedBitmap(const String& key) {
  auto graphic = VxG::bitmap->get(key);
  return graphic ? graphic->bitmap : nullptr;
}

U::BitmapRef transparent(int32_t width, int32_t height) { return rt::make<prism::BitmapData>(width, height, true, 0); }

String decimal(int32_t i) { return String(rt::intToText(i)); }

}  // namespace

// ---- paths ----

String U::gfx(String id, String dir1, String dir2, String dir3, String dir4, bool) {
  // Only the id is lower-cased; folders keep their case. For example, gfx("Btn-Up", "ui", "hud")
  // goes through "btn-up" and "ui/hud/btn-up" to "ui/hud/btn_up", and get_gfx makes that
  // "assets/gfx/ui/hud/btn_up.png".
  if (id.isNull()) rt::throwError(String("U.gfx(): no image id (null)"));
  String path = id.toLowerCase();
  String prefix = "";
  for (const String* dir : {&dir1, &dir2, &dir3, &dir4}) {
    if (!present(*dir)) break;  // only the leading run of folders counts
    prefix = prefix + *dir + "/";
  }
  if (!prefix.empty()) path = prefix + path;
  // Runs after the folders are joined on, so their dashes become underscores too. A path that
  // starts with "raw:" keeps its dashes.
  if (!startsWith(path, "raw:")) path = replaced(path, "-", "_");
  return get_gfx(path);
}

String U::get_gfx(String name) {
  // Anything without ".jpg" in it counts as a png. Both suffixes are four characters long, which
  // the cut below relies on, and the length test keeps a bare ".png" from being cut to nothing.
  const String suffix = name.indexOf(".jpg") >= 0 ? ".jpg" : ".png";
  if (name.length() > 4 && name.indexOf(suffix) >= 0) name = name.substr(0, name.length() - 4);
  String result = "";
  if (startsWith(name, "raw:") || startsWith(name, "RAW:")) {
    name = name.substr(4);
    result = name + suffix;
  }
  // A full path maps to itself: "assets/gfx/a.png" lost its extension above and gets it back here.
  // Loaders may therefore hand on a path that has already been through gfx.
  if (startsWith(name, "assets/gfx/")) result = name + suffix;
  if (result.empty()) result = "assets/gfx/" + name + suffix;
  // A ".stitch.txt" id names a text file, so the image suffix added above is taken off again:
  // "a.stitch.txt" ends as "assets/gfx/a.stitch.txt".
  return replaced(result, ".stitch.txt" + suffix, ".stitch.txt");
}

String U::font(String name, String style, String extension) {
  if (extension.isNull()) extension = ".ttf";
  String path = fontPath(name, style);
  if (path.indexOf(extension) < 0) path = path + extension;
  path = FontFixer::add(path);
  // Only a ".ttf" request is tried again as ".otf", so the inner call cannot recurse further. When
  // neither font exists the ".ttf" path is returned, so a result does not prove that the font is
  // there.
  if (!prism::Assets::exists(path, "FONT") && extension == ".ttf") {
    String other = font(name, style, ".otf");
    if (prism::Assets::exists(other, "FONT")) return other;
  }
  return path;
}

String U::fontStr(String name, String style) { return fontPath(name, style); }

String U::_font(String name, String style) { return fontPath(name, style); }

String U::sfx(String id) {
  // The prefix is matched in upper case: "RAW:a/b" gives "a/b.ogg", while "click" gives
  // "assets/sfx/click.ogg".
  if (startsWith(id, "RAW:")) return id.substr(4) + ".ogg";
  return "assets/sfx/" + id + ".ogg";
}

// The separator of the Windows desktop build the toolkit's paths are written for.
String U::slash() { return "\\"; }

String U::fixSlash(String path) {
  if (path.isNull()) return path;
  return replaced(path, "/", slash());
}

String U::dirStr(int32_t x, int32_t y) {
  // The first index is x + 1 and the second y + 1, with y growing downwards: (1, -1) reads
  // kNames[2][0], "NE". The range tests below must come before the look-up, and x is tested first,
  // so an x out of range gives "NONE" whatever y is.
  static const char* const kNames[3][3] = {{"NW", "W", "SW"}, {"N", "NONE", "S"}, {"NE", "E", "SE"}};
  if (x < -1 || x > 1) return "NONE";
  if (y < -1 || y > 1) return "";
  return kNames[x + 1][y + 1];
}

rt::Ref<VxSprite> U::fs(rt::Value graphic) { return rt::make<VxSprite>(0, 0, graphic); }

rt::Ref<VxUISprite> U::fsx(rt::Value graphic) { return rt::make<VxUISprite>(0, 0, graphic); }

// ---- bitmaps ----

U::BitmapRef U::getBmp(rt::Value asset) {
  // A string is used as the key itself and a graphic is reduced to its key. A bitmap is handed
  // back as it is, not copied, and any other value gives null.
  String key;
  if (asset.isString()) {
    key = asset.asString();
  } else if (auto graphic = asset.as<graphics::VxGraphic>()) {
    key = graphic->key;
  } else if (auto bitmap = asset.as<prism::BitmapData>()) {
    return bitmap;
  } else {
    return nullptr;
  }
  // The graphic cache goes first, so images stored under derived keys, which the asset libraries
  // do not know, are found as well.
  if (auto cached = cachedBitmap(key)) return cached;
  if (key.isNull()) return nullptr;
  return assetBitmap(key);
}

rt::Ref<prism::Matrix> U::getMatrix() {
  // Every caller gets the same matrix, still holding whatever the last one left in it. Call
  // identity before use, and do not keep it across a call that may scale another image.
  if (!_matrix) _matrix = rt::make<prism::Matrix>();
  return _matrix;
}

String U::loadScaledImage(String id, double width, double height, bool smooth) {
  const String path = gfx(id);
  auto source = assetBitmap(path);
  if (!source) return nullptr;
  const int32_t sw = source->get_width(), sh = source->get_height();
  // A negative size means the source's own size on that axis, so (-1, 40) changes only the height.
  if (width < 0) width = sw;
  if (height < 0) height = sh;
  // Close enough to the source size: the plain path is returned and nothing is added to the
  // graphic cache.
  if (std::abs(width - sw) + std::abs(height - sh) <= 0.01) return path;
  // The key holds whole pixels, so requests that come to the same whole size share one cached
  // image.
  const String key = path + "_" + decimal(rt::toInt(width)) + "x" + decimal(rt::toInt(height));
  if (!VxG::bitmap->checkCache(key)) {
    auto scaled = transparent(rt::toInt(width), rt::toInt(height));
    auto matrix = getMatrix();
    matrix->identity();
    matrix->scale(width / sw, height / sh);
    scaled->draw(source, matrix, nullptr, std::nullopt, nullptr, smooth);
    VxG::bitmap->add(rt::Value(scaled), true, key);
  }
  return key;
}

String U::loadImageScaleToHeight(String id, double height, bool smooth, bool fromCache) {
  const String path = gfx(id);
  auto source = fromCache ? cachedBitmap(path) : assetBitmap(path);
  // The width follows the height: 50 for a source 200 high gives a scale of 0.25. Without a source
  // the scale of 1 is only a filler, which avoids reading a null bitmap; the call below does its
  // own look-up.
  const double scale = source ? height / source->get_height() : 1;
  return loadMonoScaledImage(path, scale, smooth, fromCache, false);
}

String U::loadMonoScaledImage(String id, double scale, bool smooth, bool fromCache, bool onBlack) {
  const String path = gfx(id);
  BitmapRef source;
  if (fromCache) {
    source = cachedBitmap(path);
  } else {
    source = assetBitmap(path);
    // The second try goes through the asset cache, which the first look-up passes by.
    if (!source) source = prism::Assets::getBitmapData(path, true);
  }
  if (!source) return nullptr;
  // Checked only once an image is found, so a missing image gives null whatever the scale.
  if (scale <= 0) rt::throwError("Error! Scale must be positive & > 0! (Scale was = " + rt::Value(scale).toText() + ")");
  if (std::abs(scale - 1) <= 0.001) {
    // The unscaled source is stored under its own path, so the returned key can be looked up in
    // the graphic cache just like a scaled one.
    VxG::bitmap->add(rt::Value(source), false, path);
    return path;
  }
  const String key = path + "_ScaleX" + String(rt::floatToText(scale));
  if (!VxG::bitmap->checkCache(key)) {
    const int32_t w = rt::toInt(source->get_width() * scale), h = rt::toInt(source->get_height() * scale);
    auto scaled = transparent(w, h);
    auto matrix = getMatrix();
    matrix->identity();
    matrix->scale(scale, scale);
    scaled->draw(source, matrix, nullptr, std::nullopt, nullptr, smooth);
    // The scaled image is merged over solid black of the same size, then its channel 8 is copied
    // over that of the result. Both steps read the scaled bitmap, so it may be disposed of only
    // after them.
    if (onBlack) {
      auto black = rt::make<prism::BitmapData>(w, h, true, static_cast<int32_t>(0xFF000000u));
      auto origin = rt::make<prism::Point>(0, 0);
      black->copyPixels(scaled, scaled->get_rect(), origin, nullptr, nullptr, true);
      black->copyChannel(scaled, scaled->get_rect(), origin, 8, 8);
      scaled->dispose();
      scaled = black;
    }
    VxG::bitmap->add(rt::Value(scaled), true, key);
  }
  return key;
}

String U::scaleAndStoreTileset(String key, double scale, int32_t tileWidth, int32_t tileHeight, int32_t frameWidth,
                               int32_t frameHeight, bool smooth) {
  // The key is returned even when scaleTileBmp finds no source and nothing is stored, so a caller
  // must not take it as proof of a cached image.
  const String scaledKey = key + "_x" + String(rt::floatToText(scale));
  if (!VxG::bitmap->checkCache(scaledKey)) {
    if (auto bitmap = scaleTileBmp(key, scale, tileWidth, tileHeight, frameWidth, frameHeight, smooth))
      VxG::bitmap->add(rt::Value(bitmap), false, scaledKey);
  }
  return scaledKey;
}

U::BitmapRef U::scaleTileBmp(String key, double scale, int32_t tileWidth, int32_t tileHeight, int32_t frameWidth,
                             int32_t frameHeight, bool smooth) {
  BitmapRef source = assetBitmap(key);
  if (!source) source = cachedBitmap(key);
  if (!source) return nullptr;
  // For example, a 64 x 32 sheet of 16 x 16 tiles at scale 2 has 4 tiles across and 2 down. Its
  // frames are 32 x 32 and the result is 128 x 64.
  int32_t across = rt::toInt(static_cast<double>(source->get_width()) / tileWidth);
  int32_t down = rt::toInt(static_cast<double>(source->get_height()) / tileHeight);
  if (frameWidth == -1) frameWidth = rt::toInt(tileWidth * scale);
  // Must follow the frame width, which is derived from the scale as it was asked for. A frame
  // height given by the caller leaves the scale alone.
  if (frameHeight == -1) {
    frameHeight = rt::toInt(tileHeight * scale);
    scale = static_cast<double>(frameHeight) / tileHeight;  // draw at the whole-pixel frame height
  }
  // A real sheet of small tiles asks for hundreds of thousands of them, so the work is bound
  // by the pixels it makes, at a size no real layout reaches (a frame counts as a pixel at
  // least).
  util::VxDrawBound("U tiles").pixelGrid(across, down, int64_t{frameWidth} * frameHeight, kMostTilePixels);
  // A clone, so changes to the result do not reach the source bitmap. The test uses the scale as
  // adjusted above.
  if (std::abs(scale - 1) <= 0.001) return source->clone();
  // Multiplied as doubles, so the products cannot overflow 32 bits before the conversion.
  auto result = transparent(rt::toInt(static_cast<double>(across) * frameWidth),
                            rt::toInt(static_cast<double>(down) * frameHeight));
  auto matrix = rt::make<prism::Matrix>();
  matrix->scale(scale, scale);
  auto origin = rt::make<prism::Point>(0, 0);
  auto tileRect = rt::make<prism::Rectangle>(0, 0, tileWidth, tileHeight);
  auto at = rt::make<prism::Point>(0, 0);
  for (int32_t r = 0; r < down; ++r) {
    for (int32_t c = 0; c < across; ++c) {
      // Each tile is cut into a bitmap of its own before scaling, so that smoothing cannot blend
      // in pixels of the neighbouring tiles.
      auto tile = transparent(tileWidth, tileHeight);
      tileRect->setTo(c * tileWidth, r * tileHeight, tileWidth, tileHeight);
      tile->copyPixels(source, tileRect, origin, nullptr, nullptr, false);
      auto frame = transparent(frameWidth, frameHeight);
      frame->draw(tile, matrix, nullptr, std::nullopt, nullptr, smooth);
      // Frames are laid by frame size, not by scaled tile size. A frame larger than its scaled
      // tile keeps a clear margin at the right and bottom, and a smaller one crops the tile.
      at->setTo(c * frameWidth, r * frameHeight);
      result->copyPixels(frame, frame->get_rect(), at, nullptr, nullptr, false);
    }
  }
  return result;
}

// The mask drops the pixel's alpha, so 0xFF0000 matches red at any opacity, while a colour given
// with alpha bits matches nothing. The entry for (x, y) is at y * width + x.
U::IntArray U::bmpToArrayIntLayer(int32_t color, BitmapRef bitmap) {
  auto out = rt::newArray<int32_t>();
  for (int32_t y = 0; y < bitmap->get_height(); ++y)
    for (int32_t x = 0; x < bitmap->get_width(); ++x) out->push((bitmap->getPixel32(x, y) & 0xFFFFFF) == color ? 1 : 0);
  return out;
}

String U::bmpToCSVLayer(int32_t color, BitmapRef bitmap) {
  // Separators go before every row and value but the first, so none trails: a 2 x 2 bitmap may
  // give "1, 0\n0, 1". A bitmap without rows gives an empty text.
  std::string out;
  for (int32_t y = 0; y < bitmap->get_height(); ++y) {
    if (y > 0) out += "\n";
    for (int32_t x = 0; x < bitmap->get_width(); ++x) {
      if (x > 0) out += ", ";
      out += (bitmap->getPixel32(x, y) & 0xFFFFFF) == color ? "1" : "0";
    }
  }
  return String(std::move(out));
}

}  // namespace vexel::addons::ui
