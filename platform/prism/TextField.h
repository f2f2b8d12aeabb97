#pragma once
// Text fields and their formats: what a field shows and how. The field lays its text
// out with the registered fonts (FreeType) and rasterises it on the processor into a
// bitmap of its own, which the stage shows as a texture and bitmap drawing copies.
//
// Partial redraws.
//
// - A changed text redraws only what changed. `prism::TextField` keeps what each glyph drew
//   (its kept coverage, place and colour; a control character such as a tab draws nothing
//   and counts as drawn); an order-keeping match of the glyphs drawn before and now leaves
//   the changed ones out, and a redraw clears and draws only their boxes (merged where they
//   touch, one box over all when there would be more than eight) and reports them
//   (`lastRedraw`: the boxes and their bound). `VxText`, when the field is laid out and drawn
//   once for its graphic, redraws the graphic only where those boxes land through the
//   border's copies and the field's own placement, while the graphic, the field and the
//   placements are as it left them (a version or placement changed from outside redraws it
//   whole).
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/prism/BitmapData.h"
#include "platform/prism/CpuRasteriser.h"
#include "platform/prism/DisplayObject.h"
#include "platform/prism/TextFormatAlign.h"
#include "runtime/Value.h"

namespace prism {

// Each property may be unset (null): a format applied to text changes only what it sets.
class TextFormat : public rt::Object {
  RT_CLASS(TextFormat, rt::Object, "prism.text.TextFormat")
 public:
  explicit TextFormat(rt::String font = nullptr, rt::Value size = {}, rt::Value color = {}, rt::Value bold = {},
                      rt::Value italic = {}, rt::Value underline = {}, rt::String url = nullptr,
                      rt::String target = nullptr, rt::String align = nullptr, rt::Value leftMargin = {},
                      rt::Value rightMargin = {}, rt::Value indent = {}, rt::Value leading = {})
      : font(std::move(font)), size(std::move(size)), color(std::move(color)), bold(std::move(bold)),
        italic(std::move(italic)), underline(std::move(underline)), url(std::move(url)), target(std::move(target)),
        align(std::move(align)), leftMargin(std::move(leftMargin)), rightMargin(std::move(rightMargin)),
        indent(std::move(indent)), leading(std::move(leading)) {}
  rt::String font;  // a registered font's name, a device font or null
  rt::Value size;   // pixels, or null
  rt::Value color;  // 0xRRGGBB, or null
  rt::Value bold, italic, underline;
  rt::String url, target;
  rt::String align;  // a TextFormatAlign value, or null
  rt::Value leftMargin, rightMargin, indent;
  rt::Value leading;        // extra pixels between lines, or null
  rt::Value letterSpacing;  // extra pixels after each character, or null
  rt::Value kerning;        // Bool: use the font's kerning pairs
  rt::Value blockIndent;    // pixels the whole paragraph is indented, or null
  rt::Value bullet;         // Bool: paragraphs shown as a bulleted list, or null
  rt::Value tabStops;       // a list of Int positions, or null
};

// How a field sizes itself to its text: "none" keeps width and height; otherwise the
// height follows the text and, without word wrap, the width too, keeping the left edge,
// the centre or the right edge in place.
struct TextFieldAutoSize {
  static constexpr const char* NONE = "none";
  static constexpr const char* LEFT = "left";
  static constexpr const char* CENTER = "center";
  static constexpr const char* RIGHT = "right";
};

class TextField : public DisplayObject {
 public:
  // The gap between the field's edge and its text, on every side.
  static constexpr double GUTTER = 2;
  // The largest field drawn, a side and all of it (a font with absurd metrics, or a size
  // or spacing by name, would ask for gigabytes; nothing that large draws as one texture).
  static constexpr int32_t kMostRenderedSide = 16384;
  static constexpr int64_t kMostRenderedPixels = int64_t(1) << 24;
  static bool drawsAtSize(int32_t w, int32_t h) {
    return w <= kMostRenderedSide && h <= kMostRenderedSide && int64_t{w} * h <= kMostRenderedPixels;
  }

  TextField() : defaultTextFormat(rt::make<TextFormat>("_sans", 12, 0)) { kinds_ |= KindTextField; }

  // The format of text that has none of its own (all of it until setTextFormat runs;
  // assigning new text returns every character to it).
  rt::Ref<TextFormat> defaultTextFormat;
  bool embedFonts = false;
  bool selectable = true;
  bool multiline = false;
  bool wordWrap = false;
  double width = 100;
  double height = 100;
  rt::String text = "";
  rt::String autoSize = TextFieldAutoSize::NONE;
  bool border = false;
  uint32_t borderColor = 0x000000;
  bool background = false;
  uint32_t backgroundColor = 0xFFFFFF;
  // Shows every character as "*" (the text itself is kept).
  bool displayAsPassword = false;
  // Kept for the callers that set them; the rasteriser always antialiases.
  double sharpness = 0;
  rt::String antiAliasType = "normal";
  rt::String gridFitType = "pixel";

  // Applies the format's set properties to characters [begin, end): begin -1 means the
  // whole text; begin alone (end -1) means the one character at begin.
  void setTextFormat(const rt::Ref<TextFormat>& format, int32_t beginIndex = -1, int32_t endIndex = -1);
  // The format of the character at the index (the first one when -1), all set.
  rt::Ref<TextFormat> getTextFormat(int32_t beginIndex = -1) const;

  // After laying the text out: its size without the gutters, and the field's size
  // (which an auto-sized field takes from the text).
  double textWidth();
  double textHeight();
  int32_t numLines();
  int32_t length() const;
  // Adds text at the end, as assigning the joined text would (every character then has
  // the default format). A laid-out text whose characters all have the default format,
  // shown left-aligned without word wrap, is extended in place when the added text holds
  // no line break, so measuring a text character by character (an append, then
  // textWidth) stays linear.
  void appendText(const rt::String& more);
  // How far the text is scrolled to the left, in whole pixels, from 0 to maxScrollH().
  int32_t get_scrollH();
  int32_t set_scrollH(int32_t value);
  int32_t maxScrollH();
  double get_width();
  double get_height();

  // The field as the stage shows it: ceil(width) x ceil(height) straight ARGB pixels,
  // redrawn only when something it shows changed; null for a field with no area.
  // Drawing a text field into a bitmap copies these pixels with the draw's matrix.
  rt::Ref<BitmapData> renderedPixels();
  // Which boxes of those pixels their latest redraw may have changed (all of them when
  // they were made anew), and how many redraws there have been: a picture made from the
  // pixels at one redraw is brought up to the next by those boxes alone.
  struct Redraw {
    uint64_t serial = 0;
    std::vector<cpu::PixelRegion> boxes;
    cpu::PixelRegion bound() const { return cpu::boundOf(boxes); }
  };
  const Redraw& lastRedraw() const { return lastRedraw_; }

  // One laid-out character, in field pixels (for tests and hit-testing).
  struct Glyph {
    size_t charIndex;  // in the text, counted in code points
    int32_t codePoint;
    double x, baseline, advance;
    uint32_t color;
  };
  const std::vector<Glyph>& glyphs();

  // A format with every property set.
  struct Resolved {
    rt::String font;
    double size = 12;
    uint32_t color = 0;
    bool bold = false, italic = false, underline = false, kerning = false;
    rt::String align = TextFormatAlign::LEFT;
    double leading = 0, letterSpacing = 0, leftMargin = 0, rightMargin = 0, indent = 0;
  };

 private:
  struct Line {
    size_t first = 0, end = 0;  // glyph range
    double width = 0, ascent = 0, descent = 0, leading = 0;
    // Where the line's next glyph would go before the line is placed, how far placing
    // moved its glyphs along, and its baseline: what an append extends it from.
    double pen = 0, shift = 0, baseline = 0;
  };

  Resolved resolvedDefault() const;
  // Per-character formats for the current text (made when text or formats change).
  void syncFormats();
  void layout();
  // What the layout depends on. The text is compared as a string (by its storage first),
  // the settings as numbers bit for bit.
  struct KeyInputs {
    rt::String text, font, align, autoSize;
    uint64_t formatsVersion = 0;
    double numbers[20];
    bool operator==(const KeyInputs& o) const;
  };
  KeyInputs state();
  // The state the glyphs were laid out for, and the one the pixels were drawn for.
  std::optional<KeyInputs> laidOut_, rendered_;
  int32_t renderedScroll_ = 0;
  // Extends the laid-out last line by the code points of an added text.
  void extendLayout(const std::u32string& added, const Resolved& format);

  std::vector<Resolved> charFormats_;  // empty: every character follows defaultTextFormat
  rt::String formatsText_;             // the text charFormats_ was made for
  std::vector<Glyph> glyphs_;
  std::vector<Line> lines_;
  double textWidth_ = 0, textHeight_ = 0;
  size_t laidOutChars_ = 0;  // the code points of the laid-out text
  int32_t scrollH_ = 0;
  uint64_t formatsVersion_ = 0;
  rt::Ref<BitmapData> pixels_;

  // What one glyph put into the pixels: glyphs alike at the start and end of the text
  // leave their columns as they were.
  struct Drawn {
    size_t glyph = 0;                // in glyphs_
    const void* coverage = nullptr;  // the kept glyph; null until known
    uint64_t cache = 0;              // which face's glyphs keep it
    int32_t ox = 0, oy = 0;
    uint32_t color = 0;
    int32_t underlineFrom = 0, underlineTo = 0, underlineY = 0;  // from == to: none
    int32_t x0 = 0, x1 = 0;                                      // the columns it may touch
    int32_t y0 = 0, y1 = 0;                                      // and the rows
    bool operator==(const Drawn& o) const;
  };
  // The pixels' settings other than their glyphs, as last drawn.
  struct Ground {
    bool background = false, border = false;
    uint32_t backgroundColor = 0, borderColor = 0;
    bool operator==(const Ground& o) const = default;
  };
  // The boxes that differ between what the pixels show and the glyphs now drawn: those of
  // the glyphs left out of an order-keeping match of the two lists (a few, merged where
  // they touch; one box over all of them when there would be many).
  std::vector<cpu::PixelRegion> changedBoxes(const std::vector<Drawn>& now, int32_t w, int32_t h) const;
  std::vector<Drawn> drawn_, drawing_;
  Ground drawnGround_;
  uint64_t drawnVersion_ = 0;
  Redraw lastRedraw_;
};

}  // namespace prism
