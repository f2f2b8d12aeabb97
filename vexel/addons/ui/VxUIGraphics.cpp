// VxUI: the graphic element loaders (sprites, nine-slice panels, boxes, lines, regions,
// tile tests) and the screen-ratio image variants they and the button loader share.
#include <algorithm>
#include <cmath>
#include <string>

#include "platform/prism/Assets.h"
#include "platform/prism/BitmapData.h"
#include "platform/prism/geom/Point.h"
#include "platform/prism/geom/Rectangle.h"
#include "runtime/Num.h"
#include "vexel/VxG.h"
#include "vexel/addons/ui/U.h"
#include "vexel/addons/ui/UParse.h"
#include "vexel/addons/ui/VxUI.h"
#include "vexel/addons/ui/VxUI9SliceSprite.h"
#include "vexel/addons/ui/VxUIAssets.h"
#include "vexel/addons/ui/VxUILine.h"
#include "vexel/addons/ui/VxUIRegion.h"
#include "vexel/addons/ui/VxUISprite.h"
#include "vexel/addons/ui/VxUITileTest.h"
#include "vexel/graphics/VxGraphic.h"
#include "vexel/system/frontEnds/BitmapFrontEnd.h"
#include "vexel/util/VxColor.h"
#include "vexel/util/VxStringUtil.h"

namespace vexel::addons::ui {

using rt::String;

namespace {

// A colour text: empty is transparent black, anything else must name a colour.
int32_t colorText(const String& text) {
  if (text.isNull() || text.empty()) return 0;
  // An unreadable colour goes to badHex, which must not return: the result is dereferenced
  // straight after, and that is undefined for an empty one.
  auto c = parse::colorOf(text);
  if (!c) parse::badHex(text);
  return *c;
}

// The limits record as plain numbers. The flags tell a limit of 0 from one that is absent, and
// present tells whether there was a record at all.
struct Limits {
  bool present = false;
  double minW = 0, maxW = 0, minH = 0, maxH = 0;
  bool hasMinW = false, hasMaxW = false, hasMinH = false, hasMaxH = false;
};

// Reads the field names that calcMaxMinSize writes. A null record gives limits that clampSize
// ignores.
Limits limitsOf(const rt::Ref<rt::Record>& record) {
  Limits l;
  if (!record) return l;
  l.present = true;
  auto read = [&](const char* name, double& value, bool& has) {
    const rt::Value* v = record->find(name);
    has = v && !v->isNull();
    if (has) value = v->toFloat();
  };
  read("min_width", l.minW, l.hasMinW);
  read("max_width", l.maxW, l.hasMaxW);
  read("min_height", l.minH, l.hasMinH);
  read("max_height", l.maxH, l.hasMaxH);
  return l;
}

// The width raised to its minimum or lowered to its maximum, then the height; limits
// count as whole pixels. An infinite limit is open: truncated it would read 0 and clamp
// every size to nothing.
void clampSize(const Limits& l, int32_t& w, int32_t& h) {
  if (!l.present) return;
  // Limits are cut before comparing, so a minimum of 100.7 raises 80 to 100. The maximum is looked
  // at only when the minimum did not apply.
  auto clampOne = [](int32_t& size, bool hasMin, double low, bool hasMax, double high) {
    if (hasMin && std::isfinite(low) && size < rt::toInt(low)) size = rt::toInt(low);
    else if (hasMax && std::isfinite(high) && size > rt::toInt(high)) size = rt::toInt(high);
  };
  clampOne(w, l.hasMinW, l.minW, l.hasMaxW, l.maxW);
  clampOne(h, l.hasMinH, l.minH, l.hasMaxH, l.maxH);
}

// Converted before dividing: 800 by 600 has to give 1.333, where whole-number division would give
// 1.
double screenRatio() { return static_cast<double>(VxG::width) / static_cast<double>(VxG::height); }

}  // namespace

String VxUI::rawSource(const XmlRef& data, const String& attribute) {
  // The attribute reader's existence test: a missing image is logged and its id kept.
  return U::xml_gfx(data, attribute, true);
}

// ---- screen-ratio variants ----

String VxUI::loadScaledSrc(XmlRef data, String attribute, String scaleName, int32_t framesAcross,
                           int32_t framesDown) {
  // Picks the variant node that suits the screen, works out the size it asks for, makes the scaled
  // image and returns its name. When no variant fits or no size comes out, the unscaled source is
  // returned.
  const String value = U::xml_str(data, attribute);
  XmlRef chosen;
  for (const XmlRef& variant : data->elementsNamed(scaleName)) {
    const double ratio = U::xml_f(variant, "screen_ratio", -1);
    const double tolerance = U::xml_f(variant, "tolerance", 0.1);
    // The first fitting node wins, so one without a ratio, which fits any screen, belongs after
    // the specific ones. With 1.33 and the default tolerance of 0.1, a screen of 800 by 600 fits
    // (1.333) and one of 1280 by 720 does not (1.778). A ratio of 0 never fits.
    if (ratio < 0 || (ratio > 0 && std::abs(screenRatio() - ratio) <= tolerance)) {
      chosen = variant;
      break;
    }
  }
  // Without a source name there is nothing to scale, even if a variant was chosen.
  if (!chosen || value.empty()) return rawSource(data, attribute);
  const String suffix = U::xml_str(chosen, "suffix");
  const String variantName = value + suffix;
  const bool smooth = loadSmooth(chosen, true);
  const double toHeight = _loadHeight(chosen, -1, "to_height");
  double uniform = -1;
  if (toHeight != -1) {
    // A target height becomes a factor for both axes: 300 for an image 200 high is 1.5. If the
    // image cannot be found the factor stays -1, and the per-axis scales are tried.
    if (auto image = U::getBmp(rt::Value(U::gfx(value)))) uniform = toHeight / image->get_height();
  } else {
    uniform = _loadScale(chosen, -1);
    // The factor may also be given as "value", which is read only when "scale" gave nothing.
    if (uniform == -1) uniform = _loadScale(chosen, -1, "value");
  }
  double sx, sy;
  if (uniform != -1) {
    sx = sy = uniform;
  } else {
    sx = _loadScaleX(chosen, -1);
    sy = _loadScaleY(chosen, -1);
  }
  double w, h;
  // With both factors positive, the base size is multiplied by them. Otherwise the node's width
  // and height are the final size.
  if (sx > 0 && sy > 0) {
    w = _loadWidth(chosen, -1);
    h = _loadHeight(chosen, -1);
    // One missing side is enough to take both from the image, so a lone width is not mixed with
    // the image's height. A missing image gives 0, which leads to the unscaled source below.
    if (w == -1 || h == -1) {
      auto image = prism::Assets::getBitmapData(U::gfx(value));
      w = image ? image->get_width() : 0;
      h = image ? image->get_height() : 0;
    }
    w *= sx;
    h *= sy;
  } else {
    w = _loadWidth(chosen, -1);
    h = _loadHeight(chosen, -1);
  }
  if (w == 0 || h == 0) return rawSource(data, attribute);
  String result;
  // A sheet of frames is scaled frame by frame. The source frame size comes from the whole image:
  // 128 pixels with four frames across is 32.
  if (framesAcross > 1 || framesDown > 1) {
    auto image = prism::Assets::getBitmapData(U::gfx(value));
    const int32_t iw = image ? image->get_width() : 0, ih = image ? image->get_height() : 0;
    result = U::scaleAndStoreTileset(U::gfx(variantName), sy, rt::toInt(static_cast<double>(iw) / framesAcross),
                                     rt::toInt(static_cast<double>(ih) / framesDown), rt::toInt(w),
                                     rt::toInt(h / framesDown), smooth);
  } else {
    result = U::loadScaledImage(variantName, w, h, smooth);
  }
  // Records the generated name for the scaled assets; the early returns above hand out the plain
  // source and skip this.
  addToScaledAssets(result);
  return result;
}

bool VxUI::loadSmooth(XmlRef data, bool defaultValue) {
  // The default travels as text so that boolify judges it in the same way as a written value.
  const String fallback = defaultValue ? "true" : "false";
  String text = U::xml_str(data, "smooth", true, fallback);
  if (data->exists("smooth") && text.empty()) text = U::xml_str(data, "antialias", true, fallback);
  return U::boolify(text);
}

rt::Ref<rt::Array<int32_t>> VxUI::load9SliceSprite_scaleSub(rt::Ref<rt::Array<int32_t>> slices, XmlRef data,
                                                             String imageKey, String attribute) {
  // Slice positions are written for the unscaled image and have to follow when a scaled one is
  // drawn. If the key is still the plain source, nothing was scaled and they stay as they are.
  const String raw = rawSource(data, attribute);
  if (imageKey == raw) return slices;
  U::BitmapRef scaled;
  // The cached graphic under the key is preferred, since scaled images are generated at run time;
  // the asset lookup is the fallback.
  if (auto graphic = VxG::bitmap->get(imageKey)) scaled = graphic->bitmap;
  if (!scaled) scaled = prism::Assets::getBitmapData(raw, true);
  auto unscaled = prism::Assets::getBitmapData(raw, false);
  if (!scaled || !unscaled) return slices;
  const double sx = static_cast<double>(scaled->get_width()) / unscaled->get_width();
  const double sy = static_cast<double>(scaled->get_height()) / unscaled->get_height();
  // Differences of up to a thousandth count as no scaling, so the slices do not shift through
  // truncation.
  if (std::abs(1 - sx) <= 0.001 && std::abs(1 - sy) <= 0.001) return slices;
  if (!slices) return nullptr;
  while (slices->length() < 4) slices->push(0);
  // The array passed in is changed in place and also returned. Left and top are distances from the
  // origin and scale directly.
  slices->set(0, rt::toInt(slices->get(0) * sx));
  slices->set(1, rt::toInt(slices->get(1) * sy));
  // Right and bottom are scaled as margins from the far edge, then turned back into positions. An
  // image 30 wide with its right slice at 20, doubled to 60, has a margin of 10 * 2 = 20 and a new
  // slice at 40.
  const int32_t right = rt::toInt((unscaled->get_width() - slices->get(2)) * sx);
  const int32_t bottom = rt::toInt((unscaled->get_height() - slices->get(3)) * sy);
  slices->set(2, scaled->get_width() - right);
  slices->set(3, scaled->get_height() - bottom);
  return slices;
}

// ---- loaders ----

rt::Ref<VxUISprite> VxUI::_loadSprite(XmlRef data) {
  const String src = loadScaledSrc(data);
  const Limits limits = limitsOf(calcMaxMinSize(data));
  // The pooled point is read into locals before put, since the pool may hand it out again
  // afterwards.
  math::VxPoint ratio = getResizeRatio(data, -1);
  const double resizeRatio = ratio->x;
  int32_t axis = rt::toInt(ratio->y);
  ratio->put();
  math::VxPoint point = _loadCompass(data);
  int32_t w = rt::toInt(_loadWidth(data, -1)), h = rt::toInt(_loadHeight(data, -1));
  // A size of -1 means not given, but it is clamped like any other: a minimum width of 100 turns
  // it into 100, and the sprite then counts as sized.
  clampSize(limits, w, h);
  rt::Ref<VxUISprite> sprite;
  if (src.isNull() || src.empty()) {
    sprite = rt::make<VxUISprite>(0, 0);
    // A plain sprite given no size is one pixel on that side: a graphic of -1 has no pixels.
    sprite->makeGraphic(std::max(w, 1), std::max(h, 1), colorText(U::xml_str(data, "color")));
  } else if (w == -1 && h == -1) {
    // With no size on either side, the image is shown as it is and no scaled copy is made.
    sprite = rt::make<VxUISprite>(0, 0, rt::Value(src));
  } else {
    if (resizeRatio != -1 && (w == -1 || h == -1)) {
      // Without a stated axis the missing side is the one derived: axis 0 computes the width, axis
      // 1 the height.
      if (axis == -1) {
        if (w == -1) axis = 0;
        if (h == -1) axis = 1;
      }
      // The derived side is the known one divided by the ratio: a width of 100 with ratio 2 gives
      // a height of 50.
      if (axis == 1) h = rt::toInt(w * (1 / resizeRatio));
      else if (axis == 0) w = rt::toInt(h * (1 / resizeRatio));
    }
    const bool smooth = loadSmooth(data, true);
    sprite = rt::make<VxUISprite>(0, 0, rt::Value(U::loadScaledImage(U::xml_str(data, "src"), w, h, smooth)));
  }
  sprite->set_resize_point(point);
  point->put();
  sprite->set_resize_ratio(resizeRatio);
  // This is the axis worked out above, so later resizing can keep to the same side that was
  // derived here.
  sprite->resize_ratio_axis = axis;
  return sprite;
}

rt::Ref<VxUI9SliceSprite> VxUI::_load9SliceSprite(XmlRef data, String loadCode) {
  math::VxPoint ratio = getResizeRatio(data, 1);
  const double resizeRatio = ratio->x;
  const int32_t axis = rt::toInt(ratio->y);
  ratio->put();
  const int32_t color = _loadColor(data);
  math::VxPoint point = _loadCompass(data);
  const Limits limits = limitsOf(calcMaxMinSize(data));
  String src = rawSource(data, "src");
  // Scaled variants affect three things that must agree: the image, its slices and the key under
  // which the sprite knows it.
  const bool variants = data->firstElementNamed("scale_src") != nullptr;
  if (variants) {
    const String scaled = loadScaledSrc(data, "src", "scale_src");
    // The plain source is listed for cleanup only when a scaled image really replaced it;
    // otherwise it is still the one in use.
    if (!(scaled == src)) addToCleanup(src);
    src = scaled;
  }
  // Left null when the node names no image, except for tab menus, which get the flat chrome.
  rt::Value graphic;
  if (!src.isNull() && !src.empty()) graphic = rt::Value(src);
  else if (loadCode == "tab_menu") graphic = rt::Value(String(VxUIAssets::IMG_CHROME_FLAT));
  int32_t w = rt::toInt(_loadWidth(data, 10)), h = rt::toInt(_loadHeight(data, 10));
  clampSize(limits, w, h);
  // A side of 0 leaves nothing to draw, so callers must accept null. The pooled point has to be
  // returned on this way out as well.
  if (w == 0 || h == 0) {
    point->put();
    return nullptr;
  }
  auto rect = rt::make<prism::Rectangle>(0, 0, w, h);
  auto slices = util::VxStringUtil::toIntArray(U::xml_str(data, "slice9"));
  String key = "";
  if (variants) {
    // Runs after src was replaced, because the scaled image's size decides the new slice
    // positions.
    slices = load9SliceSprite_scaleSub(slices, data, src, "src");
    graphic = rt::Value(VxG::bitmap->get(src));
    key = src;
  }
  const bool smooth = U::xml_bool(data, "smooth", false);
  auto sprite = rt::make<VxUI9SliceSprite>(0, 0, graphic, rect, slices, _loadTileRule(data), smooth, key, resizeRatio,
                                           point, axis, false, color);
  point->put();
  return sprite;
}

rt::Ref<VxUISprite> VxUI::_loadBox(XmlRef data) {
  const int32_t t = rt::toInt(_loadWidth(data, 1, "thickness"));
  Limits limits = limitsOf(calcMaxMinSize(data));
  int32_t w = rt::toInt(_loadWidth(data, 10)), h = rt::toInt(_loadHeight(data, 10));
  clampSize(limits, w, h);
  const int32_t color = colorText(U::xml_str(data, "color", true, "0xff000000"));
  auto box = rt::make<VxUISprite>(0, 0);
  // Size, colour and thickness together fix what the picture looks like, so boxes alike in these
  // share one graphic. A black box of 100 by 20 with thickness 2 has the key "100x20:-16777216:2".
  // A new property that changes the picture must join the key.
  const String key =
      std::to_string(w) + "x" + std::to_string(h) + ":" + std::to_string(color) + ":" + std::to_string(t);
  if (VxG::bitmap->checkCache(key)) {
    box->loadGraphic(rt::Value(key));
  } else {
    // Draws a filled rectangle and stores it under the key, so the next equal box takes the cached
    // branch.
    box->makeGraphic(w, h, color, false, key);
    // Clears the inside to transparent and leaves the border: 100 by 20 with thickness 2 clears 96
    // by 16 from (2, 2). A cached box has this done already.
    box->graphic->bitmap->fillRect(t, t, w - 2 * t, h - 2 * t, 0x00000000);
  }
  return box;
}

rt::Ref<VxUILine> VxUI::_loadLine(XmlRef data) {
  const String axisText = U::xml_str(data, "axis", true, "horizontal");
  const int32_t t = rt::toInt(_loadWidth(data, -1, "thickness"));
  Limits limits = limitsOf(calcMaxMinSize(data));
  if (!limits.present) {
    // Without limits in the node, both sides are kept at one pixel or more; the infinite maxima
    // are skipped by clampSize.
    limits = Limits{true, 1, std::numeric_limits<double>::infinity(), 1, std::numeric_limits<double>::infinity(),
                    true, true, true, true};
  }
  const bool horizontal = axisText == "h" || axisText == "horizontal" || axisText == "horz";
  const bool vertical = axisText == "v" || axisText == "vert" || axisText == "vertical";
  if (horizontal) {
    // A given thickness replaces the limits across the line: 3 sets minimum and maximum height to
    // 3 for a horizontal line. The limits along its length stay in force.
    limits.minH = limits.maxH = t;
    limits.hasMinH = limits.hasMaxH = true;
  } else if (vertical) {
    limits.minW = limits.maxW = t;
    limits.hasMinW = limits.hasMaxW = true;
  }
  int32_t w = rt::toInt(_loadWidth(data, 10)), h = rt::toInt(_loadHeight(data, 10));
  clampSize(limits, w, h);
  const int32_t color = colorText(U::xml_str(data, "color", true, "0xff000000"));
  const double length = horizontal ? w : h;
  const double thickness = t != -1 ? t : horizontal ? h : w;
  // An axis word of neither kind is drawn as a vertical line, with the height as its length.
  return rt::make<VxUILine>(0, 0, horizontal ? LineAxis::HORIZONTAL : LineAxis::VERTICAL, length, thickness, color);
}

rt::Ref<VxUIRegion> VxUI::_loadRegion(XmlRef data) {
  int32_t w = rt::toInt(_loadWidth(data, 10)), h = rt::toInt(_loadHeight(data, 10));
  if (auto limits = calcMaxMinSize(data)) {
    auto size = rt::make<prism::Point>(w, h);
    // Limits go to conformToBounds as the record itself, so the size passes through a point and is
    // cut back to whole pixels.
    size = U::conformToBounds(size, rt::Value(limits));
    w = rt::toInt(size->x);
    h = rt::toInt(size->y);
  }
  const bool visible = U::xml_bool(data, "visible", true);
  auto region = rt::make<VxUIRegion>(0, 0, w, h);
  region->set_visible(visible);
  return region;
}

rt::Ref<VxUITileTest> VxUI::_loadTileTest(XmlRef data) {
  // Fewer than one tile each way counts as one, so the side stays a division by a count.
  const int32_t across = std::max(1, U::xml_i(data, "tiles_w", 2)), down = std::max(1, U::xml_i(data, "tiles_h", 2));
  double w = _loadWidth(data, 10), h = _loadHeight(data, 10);
  const Limits limits = limitsOf(calcMaxMinSize(data));
  // Minimums enlarge the area before it is divided; maximums are applied afterwards, to the tile
  // side.
  if (limits.hasMinW && limits.minW > w) w = limits.minW;
  if (limits.hasMinH && limits.minH > h) h = limits.minH;
  // Tiles are square, so the tighter direction decides: 100 by 60 with 2 across and 3 down gives
  // min(50, 20) = 20.
  int32_t side = std::min(rt::toInt(w / across), rt::toInt(h / down));
  int32_t sideW = side, sideH = side;
  // If the whole pattern is too wide, the side shrinks: two tiles of 20 against a maximum of 30
  // become 15 each.
  if (limits.hasMaxW && across * side > limits.maxW) sideW = rt::toInt(limits.maxW / across);
  if (limits.hasMaxH && down * side > limits.maxH) sideH = rt::toInt(limits.maxH / down);
  // The smaller side satisfies both maxima, but a tile never drops under 2 pixels, even if a
  // maximum is then passed.
  side = std::max(2, std::min(sideW, sideH));
  auto color = [&](const char* attribute, const char* fallback) {
    // An unreadable colour becomes 0 here instead of raising an error as colorText does.
    return parse::colorOf(U::xml_str(data, attribute, true, fallback)).value_or(0);
  };
  auto test = rt::make<VxUITileTest>(0, 0, side, side, across, down, color("color1", "0x808080"),
                                     color("color2", "0xc4c4c4"), U::xml_bool(data, "floor_to_even"));
  test->baseTileSize = U::xml_i(data, "base_tile_size", -1);
  return test;
}

rt::Ref<prism::BitmapData> VxUI::_loadBitmapRect(String source, String rect) {
  auto image = prism::Assets::getBitmapData(U::gfx(source));
  std::vector<String> parts = rect.isNull() ? std::vector<String>{} : rect.split(",");
  // Without four parts there is no rectangle to copy: nothing is made.
  if (parts.size() != 4 || !image) return nullptr;
  int32_t v[4];
  // The parts are x, y, width and height; one that is not a whole number counts as 0.
  for (int i = 0; i < 4; ++i) v[i] = parse::integer(parts[static_cast<size_t>(i)]).value_or(0);
  // The result is a new bitmap holding its own pixels. "16,0,16,16" copies the 16 by 16 area
  // starting at x 16 to the top left corner of a transparent image of that size.
  auto out = rt::make<prism::BitmapData>(v[2], v[3], true, 0x00FFFFFF);
  out->copyPixels(image, rt::make<prism::Rectangle>(v[0], v[1], v[2], v[3]), rt::make<prism::Point>(0, 0));
  return out;
}

}  // namespace vexel::addons::ui
