/*
 * Turns an image into a bitmap font: one glyph frame per character, with advances and kerning kept
 * by character code. The builders first ask findFont for a font already made on the same frame and
 * only then cut glyphs, from a BMFont description, a fixed grid or a scan of the pixels. Glyphs go
 * through setCharFrame, which files them by name in the base collection and by code in charMap,
 * and the two must agree. updateSourceHeight depends on lineHeight, so it runs once that value is
 * final. The default font draws its own sheet and then takes the pixel-scan route.
 */
#include "vexel/graphics/frames/VxBitmapFont.h"

#include <cmath>

#include "platform/prism/BitmapData.h"
#include "runtime/Error.h"
#include "runtime/Num.h"
#include "vexel/VxG.h"
#include "vexel/graphics/VxGraphic.h"
#include "vexel/graphics/frames/VxImageFrame.h"
#include "vexel/graphics/frames/bmfont/BMFont.h"
#include "vexel/system/frontEnds/BitmapFrontEnd.h"
#include "vexel/system/frontEnds/LogFrontEnd.h"

namespace vexel::graphics::frames {

const char* const VxBitmapFont::STANDARD_LETTERS =
    " !\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`abcdefghijklmnopqrstuvwxyz{|}~";
// Scratch objects shared by all fonts; fromXNA overwrites them, so nothing may rely on their
// values between calls.
rt::Ref<prism::Point> VxBitmapFont::point = rt::make<prism::Point>();
rt::Ref<prism::Rectangle> VxBitmapFont::flashRect = rt::make<prism::Rectangle>();

namespace {

// Gives the UTF-8 text of a code, which serves as the glyph's name. addBorder turns that name back
// into the code.
rt::String charOf(int32_t code) {
  std::string s;
  rt::appendUtf8(s, static_cast<char32_t>(code));
  return rt::String(s);
}

// Splits into code points rather than bytes, so a letter outside ASCII still takes exactly one
// glyph cell.
std::u32string codesOf(const rt::String& letters) { return rt::toCodePoints(letters.text()); }

}  // namespace

RT_REGISTER(VxBitmapFont)
void VxBitmapFont::bind(rt::ClassBuilder<VxBitmapFont>& c) {
  c.field("size", &VxBitmapFont::size);
  c.field("lineHeight", &VxBitmapFont::lineHeight);
  c.field("bold", &VxBitmapFont::bold);
  c.field("italic", &VxBitmapFont::italic);
  c.field("fontName", &VxBitmapFont::fontName);
  c.field("numLetters", &VxBitmapFont::numLetters);
  c.field("minOffsetX", &VxBitmapFont::minOffsetX);
  c.field("spaceWidth", &VxBitmapFont::spaceWidth);
  c.field("charMap", &VxBitmapFont::charMap);
  c.field("charAdvance", &VxBitmapFont::charAdvance);
  c.field("kerning", &VxBitmapFont::kerning);
  c.field("frame", &VxBitmapFont::frame);
  c.method("addCharFrame", &VxBitmapFont::addCharFrame, {"charCode", "frame", "offset", "advance"});
  c.method("setCharFrame", &VxBitmapFont::setCharFrame, {"charCode", "frame", "advance", "offset"});
  c.method("addKerningPair", &VxBitmapFont::addKerningPair, {"first", "second", "amount"});
  c.method("charExists", &VxBitmapFont::charExists, {"charCode"});
  c.method("getCharFrame", &VxBitmapFont::getCharFrame, {"charCode"});
  c.method("getCharAdvance", &VxBitmapFont::getCharAdvance, {"charCode"});
  c.method("getCharWidth", &VxBitmapFont::getCharWidth, {"charCode"});
  c.method("getKerning", &VxBitmapFont::getKerning, {"first", "second"});
  c.method("updateSourceHeight", &VxBitmapFont::updateSourceHeight);
  c.method("addBorder", &VxBitmapFont::addBorder, {"border"});
  c.method("destroy", &VxBitmapFont::destroy);
  c.staticMethod("fromAngelCode", &VxBitmapFont::fromAngelCode, {"source", "data"});
  c.staticMethod("fromMonospace", &VxBitmapFont::fromMonospace, {"source", "letters", "charSize", "region", "spacing"});
  c.staticMethod("fromXNA", &VxBitmapFont::fromXNA, {"source", "letters", {"charBgColor", 0}});
  c.staticMethod("getDefaultFont", &VxBitmapFont::getDefaultFont);
  c.staticMethod("findFont", &VxBitmapFont::findFont, {"frame", "border"});
  c.staticMethod("transformPoint", &VxBitmapFont::transformPoint, {"point", "frame"});
  c.constructor<VxFrame::Ref, math::VxPoint>({"frame", "border"});
}

// The frame's graphic must still be alive, and it is fetched before frame_ is moved away. The FONT
// type is what findFont later searches for.
void VxBitmapFont::construct(VxFrame::Ref frame_, math::VxPoint border) {
  auto graphic = frame_->parent.lock();
  VxFramesCollection::construct(graphic, VxFrameCollectionType::FONT(), border);
  frame = std::move(frame_);
  // Fonts outlive the cache's clean-up at state switches.
  graphic->persist = true;
  graphic->set_destroyOnNoUse(false);
  charMap = rt::make<rt::IntMap<VxFrame::Ref>>();
  charAdvance = rt::make<rt::IntMap<int32_t>>();
  kerning = rt::make<KerningMap>();
}

// Ignores empty rectangles and characters that already have a glyph, so the first definition wins.
// setCharFrame, by contrast, replaces the earlier one.
void VxBitmapFont::addCharFrame(int32_t charCode, math::VxRect::Ref rect, math::VxPoint offset, int32_t advance) {
  if (rect->width == 0 || rect->height == 0 || framesByName->exists(charOf(charCode))) return;
  setCharFrame(charCode, rect, advance, offset);
}

void VxBitmapFont::setCharFrame(int32_t charCode, math::VxRect::Ref rect, int32_t advance, math::VxPoint offset) {
  rt::String key = charOf(charCode);
  if (rect->width == 0 || rect->height == 0) {
    // An empty size is reported but not refused; the glyph is still built and filed.
    VxG::log->error("Invalid frame size: " + rect->toString() + " for char \"" + key +
                    "\" in font \"" + fontName + "\"");
  }
  VxFrame::Ref glyph = frame->subFrameTo(rect);
  if (offset) {
    double ox = offset->x, oy = offset->y;
    // Only a positive offset enlarges the source size. A glyph 10 wide with an x offset of 3
    // becomes 13 wide, while an offset of -2 leaves it at 10 and only shifts the image left.
    glyph->sourceSize->set(glyph->sourceSize->x + (ox > 0 ? ox : 0), glyph->sourceSize->y + (oy > 0 ? oy : 0));
    glyph->offset->set(glyph->offset->x + ox, glyph->offset->y + oy);
    offset->putWeak();
  }
  // The name has to be set before pushFrame, since the collection files frames by name and
  // addCharFrame checks for duplicates there.
  glyph->name = key;
  pushFrame(glyph, true);
  charMap->set(charCode, glyph);
  charAdvance->set(charCode, advance);
}

// Kerning is a map of maps, first code to second code to amount. The inner map is made on first
// use, and a repeated pair replaces its earlier amount.
void VxBitmapFont::addKerningPair(int32_t first, int32_t second, int32_t amount) {
  auto inner = kerning->get(first);
  if (!inner) {
    inner = rt::make<rt::IntMap<int32_t>>();
    kerning->set(first, inner);
  }
  inner->set(second, amount);
}

// Measures the glyph's source width, including a positive x offset, and not its advance. A
// character without a glyph has width 0.
double VxBitmapFont::getCharWidth(int32_t charCode) const {
  auto glyph = charMap->get(charCode);
  return glyph ? glyph->sourceSize->x : 0;
}

int32_t VxBitmapFont::getKerning(int32_t first, int32_t second) const {
  auto inner = kerning->get(first);
  return inner ? inner->get(second) : 0;
}

// Stretches the glyphs' source boxes to the line height, then rebuilds each cached matrix, which
// would otherwise still reflect the old size. Call it again whenever lineHeight changes.
void VxBitmapFont::updateSourceHeight() {
  for (const auto& glyph : *frames) {
    glyph->sourceSize->set_y(lineHeight);
    glyph->cacheFrameMatrix();
  }
}

// Compares frames by identity, so an equal region held in a different frame object does not match.
// The frame's graphic must be alive.
VxBitmapFont::Ref VxBitmapFont::findFont(VxFrame::Ref frame, math::VxPoint border) {
  auto fonts = frame->parent.lock()->getFramesCollections(VxFrameCollectionType::FONT());
  if (!fonts) return nullptr;
  for (const auto& collection : *fonts) {
    auto font = rt::dynamicCast<VxBitmapFont>(collection);
    if (font && font->frame.get() == frame.get() && font->hasBorder(border)) return font;
  }
  return nullptr;
}

// A frame is used as it is; any other source goes through the bitmap cache and stands for the
// graphic's whole image.
VxFrame::Ref VxBitmapFont::frameOfSource(const rt::Value& source) {
  if (auto frame = source.as<VxFrame>()) return frame;
  auto graphic = VxG::bitmap->add(source, false);
  return graphic->get_imageFrame()->get_frame();
}

VxBitmapFont::Ref VxBitmapFont::fromAngelCode(rt::Value source, rt::Value data) {
  auto frame = frameOfSource(source);
  // A hit returns before the data is parsed, so passing other data for the same frame does not
  // change the font.
  if (auto cached = findFont(frame)) return cached;
  auto font = rt::make<VxBitmapFont>(frame);
  return bmfont::BMFont::parse(data)->initBitmapFont(font);
}

VxBitmapFont::Ref VxBitmapFont::fromMonospace(rt::Value source, rt::String letters, math::VxPoint charSize,
                                              math::VxRect::Ref region, math::VxPoint spacing) {
  auto frame = frameOfSource(source);
  if (auto cached = findFont(frame)) return cached;
  if (letters.isNull()) letters = STANDARD_LETTERS;
  int32_t rx = region ? rt::toInt(region->x) : 0;
  int32_t ry = region ? rt::toInt(region->y) : 0;
  int32_t rw = rt::toInt(region ? region->width : frame->sourceSize->x);
  int32_t rh = rt::toInt(region ? region->height : frame->sourceSize->y);
  int32_t sx = spacing ? rt::toInt(spacing->x) : 0;
  int32_t sy = spacing ? rt::toInt(spacing->y) : 0;
  int32_t cw = rt::toInt(charSize->x);  // a null size is the caller's error
  int32_t ch = rt::toInt(charSize->y);
  int32_t spacedWidth = cw + sx;
  int32_t spacedHeight = ch + sy;
  // The last cell has no spacing after it, so one spacing is added before dividing. For columns, a
  // width of 34 with cells of 10 and spacing of 2 gives (34 + 2) / 12 = 3, where 34 / 12 would
  // fall short. A cell size of 0 counts as a single row or column.
  int32_t rows = ch == 0 ? 1 : rt::toInt(static_cast<double>(rh + sy) / spacedHeight);
  int32_t columns = cw == 0 ? 1 : rt::toInt(static_cast<double>(rw + sx) / spacedWidth);

  auto font = rt::make<VxBitmapFont>(frame);
  font->fontName = frame->parent.lock()->key;
  font->size = font->lineHeight = ch;
  font->spaceWidth = cw;
  auto codes = codesOf(letters);
  size_t next = 0;
  // Letters fill the grid row by row, ending when either cells or letters run out. A repeated
  // letter gets no second glyph but still uses up its cell.
  for (int32_t j = 0; j < rows && next < codes.size(); ++j) {
    for (int32_t i = 0; i < columns && next < codes.size(); ++i) {
      auto cell = math::VxRect::get(rx + i * spacedWidth, ry + j * spacedHeight, cw, ch);
      font->addCharFrame(static_cast<int32_t>(codes[next++]), cell, nullptr, cw);
    }
  }
  return font;
}

// Maps a point of the upright image to its pixel in the sheet, changing the given point in place.
// At angle -90 in a region 20 wide, (3, 5) becomes (20 - 5, 3) = (15, 3). The region's position is
// added last because it is in sheet coordinates.
rt::Ref<prism::Point> VxBitmapFont::transformPoint(rt::Ref<prism::Point> point, VxFrame::Ref frame) {
  // Both values are saved first, as the turn overwrites x before the old x is used for y.
  double x = point->x, y = point->y;
  if (frame->angle == -90) {
    point->x = frame->frame->width - y;
    point->y = x;
  } else if (frame->angle == 90) {
    point->x = y;
    point->y = frame->frame->height - x;
  }
  point->x += frame->frame->x;
  point->y += frame->frame->y;
  return point;
}

VxBitmapFont::Ref VxBitmapFont::fromXNA(rt::Value source, rt::String letters, int32_t charBgColor) {
  auto frame = frameOfSource(source);
  if (auto cached = findFont(frame)) return cached;
  if (letters.isNull()) letters = STANDARD_LETTERS;
  auto font = rt::make<VxBitmapFont>(frame);
  auto graphic = frame->parent.lock();
  font->fontName = graphic->key;
  auto bitmap = graphic->bitmap;

  auto probe = rt::make<prism::Point>();
  auto colorAt = [&](int32_t x, int32_t y) {
    probe->x = x;
    probe->y = y;
    transformPoint(probe, frame);
    return bitmap->getPixel(rt::toInt(probe->x), rt::toInt(probe->y));
  };
  // The frame's top-left pixel defines the background colour, so it must not belong to a glyph.
  const int32_t background = colorAt(0, 0);
  const int32_t frameWidth = rt::toInt(frame->frame->width);
  const int32_t frameHeight = rt::toInt(frame->frame->height);
  auto codes = codesOf(letters);
  size_t next = 0;
  for (int32_t cy = 0; cy < frameHeight && next < codes.size();) {
    int32_t rowHeight = 0;
    for (int32_t cx = 0; cx < frameWidth && next < codes.size();) {
      if (colorAt(cx, cy) == background) {
        ++cx;
        continue;
      }
      // Width is measured along the glyph's top row and height down its left column. Each glyph
      // must therefore be a solid box with background around it; a background pixel on either edge
      // would cut it short.
      int32_t gx = cx;
      while (gx < frameWidth && colorAt(gx, cy) != background) ++gx;
      int32_t gy = cy + 1;
      while (gy < frameHeight && colorAt(cx, gy) != background) ++gy;
      int32_t code = static_cast<int32_t>(codes[next++]);
      font->addCharFrame(code, math::VxRect::get(cx, cy, gx - cx, gy - cy), nullptr, gx - cx);
      if (code == 32) font->spaceWidth = gx - cx;
      rowHeight = std::max(rowHeight, gy - cy);
      font->size = std::max(font->size, gy - cy);
      // The column at gx is background or past the edge, so the scan can resume one further.
      cx = gx + 1;
    }
    // Moves below the tallest glyph of the row and its separating line. A line without glyphs has
    // height 0 and advances the scan by one pixel.
    cy += rowHeight + 1;
  }
  // The scan leaves the tallest glyph in size, so the line height can only be set now, followed by
  // the source boxes that use it.
  font->lineHeight = font->size;
  font->updateSourceHeight();

  // The background, and the glyphs' own background colour when given, become transparent
  // inside the frame.
  const auto& rect = frame->frame;
  // Clearing has to follow the scan, which tells glyphs from gaps by these very colours. It alters
  // the graphic's bitmap itself.
  point->x = rt::toInt(rect->x);
  point->y = rt::toInt(rect->y);
  if (!flashRect) flashRect = rt::make<prism::Rectangle>();
  flashRect->setTo(rect->x, rect->y, rect->width, rect->height);
  // Read with alpha and compared under a full mask, so only pixels that match in all four channels
  // are cleared.
  int32_t color = bitmap->getPixel32(rt::toInt(point->x), rt::toInt(point->y));
  bitmap->threshold(bitmap, flashRect, point, "==", color, 0x00000000, static_cast<int32_t>(0xFFFFFFFF), true);
  if (charBgColor != 0) {
    bitmap->threshold(bitmap, flashRect, point, "==", charBgColor, 0x00000000, static_cast<int32_t>(0xFFFFFFFF), true);
  }
  return font;
}

VxBitmapFont::Ref VxBitmapFont::getDefaultFont() {
  if (auto graphic = VxG::bitmap->get(DEFAULT_FONT_KEY)) {
    if (auto font = findFont(graphic->get_imageFrame()->get_frame())) return font;
  }
  // The grey fill becomes the background that fromXNA reads at (0, 0), so glyph boxes start at (1,
  // 1). Unset glyph pixels are written as 0, which differs from the grey and lets the scan see
  // each box as solid.
  auto sheet = rt::make<prism::BitmapData>(700, 9, true, static_cast<int32_t>(0xFF888888));
  auto graphic = VxG::bitmap->add(sheet, false, DEFAULT_FONT_KEY);
  std::string letters;
  const char* p = BUILTIN_FONT_DATA;
  for (int32_t k = 0; *p; ++k) {
    // Each record is the letter, one digit for width, one for height, then width times height
    // characters, row by row, with "1" for a set pixel. A 5 by 7 glyph is thus followed by 35
    // pixel characters.
    letters.push_back(*p++);
    int32_t w = *p++ - '0';
    int32_t h = *p++ - '0';
    for (int32_t y = 0; y < h; ++y) {
      for (int32_t x = 0; x < w; ++x) {
        // Glyph k starts at column 1 + 7k, so the third one (k = 2) starts at 15. A glyph may be
        // at most 6 wide, or no grey column would separate it from the next.
        sheet->setPixel32(1 + 7 * k + x, 1 + y, *p++ == '1' ? static_cast<int32_t>(0xFFFFFFFF) : 0);
      }
    }
  }
  return fromXNA(rt::Value(graphic), rt::String(letters));
}

// Looks for a font on the same frame with the summed border before making one. The plain settings
// are copied, and the glyphs are rebuilt with only the extra border applied.
VxFramesCollection::Ref VxBitmapFont::addBorder(math::VxPoint extra) {
  auto total = math::VxPoint::get(border->x + extra->x, border->y + extra->y);
  if (auto found = findFont(frame, total)) return found;
  auto font = rt::make<VxBitmapFont>(frame, total);
  font->spaceWidth = spaceWidth;
  font->fontName = fontName;
  font->numLetters = numLetters;
  font->minOffsetX = minOffsetX;
  font->size = size;
  font->lineHeight = lineHeight;
  font->italic = italic;
  font->bold = bold;
  for (const auto& glyph : *frames) {
    auto bordered = glyph->setBorderTo(extra);
    font->pushFrame(bordered);
    // Recovers the code from the first code point of the glyph's name, which is why setCharFrame
    // must name glyphs by their character.
    int32_t code = static_cast<int32_t>(rt::toCodePoints(glyph->name.text())[0]);
    font->charMap->set(code, bordered);
    font->charAdvance->set(code, charAdvance->get(code));
  }
  font->updateSourceHeight();
  return font;
}

void VxBitmapFont::destroy() {
  VxFramesCollection::destroy();
  frame = nullptr;
  fontName = nullptr;
  charMap = nullptr;
  charAdvance = nullptr;
}

}  // namespace vexel::graphics::frames

namespace vexel::graphics::frames::bmfont {


// Kept beside the font it fills.
rt::Ref<VxBitmapFont> BMFont::initBitmapFont(rt::Ref<VxBitmapFont> font) {
  font->lineHeight = common->lineHeight;
  font->size = info->size;
  font->fontName = info->face;
  font->bold = info->bold;
  font->italic = info->italic;
  for (const auto& glyph : *chars) {
    auto rect = math::VxRect::get(glyph->x, glyph->y, glyph->width, glyph->height);
    // Keeps the largest overhang to the left as a positive number: starting from 0, x offsets of
    // 2, -3 and -1 give 3.
    font->minOffsetX = std::max(font->minOffsetX, rt::isub(0, glyph->xoffset));
    // One glyph with id -1 ends the whole load with an error.
    if (glyph->id == -1) rt::throwError("Invalid font data!");
    auto offset = math::VxPoint::get(glyph->xoffset, glyph->yoffset);
    font->addCharFrame(glyph->id, rect, offset, glyph->xadvance);
    // The space sets spaceWidth even when its rectangle is empty and addCharFrame skipped it.
    // Other glyphs may raise the line height: a y offset of 4 with a height of 30 lifts a line
    // height of 32 to 34.
    if (glyph->id == 32) font->spaceWidth = glyph->xadvance;
    else font->lineHeight = std::max(font->lineHeight, rt::iadd(glyph->yoffset, glyph->height));
  }
  if (kernings) {
    for (const auto& pair : *kernings) font->addKerningPair(pair->first, pair->second, pair->amount);
  }
  // Has to come after the glyph loop, which may still raise lineHeight.
  font->updateSourceHeight();
  return font;
}

}  // namespace vexel::graphics::frames::bmfont
