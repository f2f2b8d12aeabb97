#pragma once
// Text sprites and the values they are described by: format ranges, alignments and
// border styles.
//
// Borders and partial redraws.
//
// - A text's border is copies of its field under it. `VxText` gathers where each copy lands
//   and hands them to `prism::cpu::drawBitmapCopies`, which lays copies that only shift the
//   source by whole pixels in one pass over the target: each pixel takes its texels in the
//   copies' order from the last opaque one on, which gives the pixels of drawing them one by
//   one. A plain blend onto a pixel of the texel's own colour (a black outline over itself)
//   keeps the colour, so only its alpha is worked out. With one border colour (no format
//   ranges, no field background or border) the field is laid out and drawn once, in its own
//   colours, and the copies take those pixels in the border colour: a field in one colour
//   differs from itself in another only in its inked pixels' colour channels. A text format
//   that changes no character's settings leaves the field's layout and pixels as they are.
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/prism/TextField.h"
#include "platform/prism/geom/Affine.h"
#include "platform/prism/TextFormatAlign.h"
#include "runtime/Array.h"
#include "runtime/Convert.h"
#include "runtime/Enum.h"
#include "runtime/Reflect.h"
#include "vexel/VxSprite.h"
#include "vexel/math/VxPoint.h"
#include "vexel/text/VxTextFormat.h"
#include "vexel/util/helpers/VxRange.h"

namespace vexel::text {

// A format over the characters from range.start to range.end (exclusive); -1 stands
// for a position that was not given.
class VxTextFormatRange : public rt::Object {
  RT_CLASS(VxTextFormatRange, rt::Object, "vexel.text.VxTextFormatRange")
 public:
  rt::Ref<util::helpers::VxRange<int32_t>> range;
  rt::Ref<VxTextFormat> format;
  void construct(rt::Ref<VxTextFormat> format, int32_t start, int32_t end);
};

using VxTextFormatRangeList = rt::Array<rt::Ref<VxTextFormatRange>>;
using VxTextFormatMarkerPairList = rt::Array<rt::Ref<VxTextFormatMarkerPair>>;

// One of "left", "center", "right", "justify".
class VxTextAlign : public rt::Object {
  RT_CLASS(VxTextAlign, rt::Object, "vexel.text.VxTextAlign")
 public:
  static constexpr const char* LEFT = "left";
  static constexpr const char* CENTER = "center";
  static constexpr const char* RIGHT = "right";
  static constexpr const char* JUSTIFY = "justify";

  // Unknown names and null give the kit's LEFT.
  static rt::String toPrism(const rt::String& align);
  // The kit's START, END, anything unknown and null give "left".
  static rt::String fromPrism(const rt::String& align);
};

enum class VxTextBorderStyle : int32_t { NONE, SHADOW, OUTLINE, OUTLINE_FAST };
const rt::EnumInfo& textBorderStyleEnum();

}  // namespace vexel::text

// By-name reads give the registered enum value; a write takes a value of this enum and
// anything else as NONE.
namespace vexel::graphics::atlas { class VxAtlas; }

namespace vexel::text {

// A sprite showing formatted text. The text is laid out in a text field that is never on
// the display list and drawn into a graphic of the sprite's own, only when something that
// changes the picture was set (`_regen`). Borders are extra draws of the same field in
// the border colour at small offsets, under the text.
class VxText : public VxSprite {
  RT_CLASS(VxText, VxSprite, "vexel.text.VxText")
 public:
  using Ref = rt::Ref<VxText>;
  using FormatRef = rt::Ref<prism::TextFormat>;

  // Pixels under the text when the height follows it; also the height before any graphic.
  static constexpr int32_t VERTICAL_GUTTER = 4;

  rt::String text = "";
  VxTextBorderStyle borderStyle = VxTextBorderStyle::NONE;
  int32_t borderColor = 0;
  double borderSize = 1;
  double borderQuality = 1;
  rt::Ref<prism::TextField> textField;
  bool _autoHeight = true;
  math::VxPoint shadowOffset;
  FormatRef _defaultFormat;
  FormatRef _formatAdjusted;
  rt::Ref<VxTextFormatRangeList> _formatRanges = rt::make<VxTextFormatRangeList>();
  rt::String _font;
  bool _regen = true;
  BitmapRef _borderPixels;
  rt::Ref<prism::ColorTransform> _borderColorTransform;
  bool _hasBorderAlpha = false;

  void construct(double x = 0, double y = 0, double fieldWidth = 0, rt::String text = nullptr, int32_t size = 8,
                 bool embeddedFont = true);

  // ---- overrides of the sprite ----
  void destroy() override;
  void draw() override;
  double get_width() override;
  double get_height() override;
  void updateHitbox() override;
  void drawFrame(bool force = false) override;
  void updateColorTransform() override;
  void calcFrame(bool runOnCpp = false) override;
  math::VxBox screenBounds(const rt::Ref<VxCamera>& camera) override;
  int32_t set_color(int32_t color) override;
  GraphicRef set_graphic(GraphicRef value) override;
  FramesRef set_frames(FramesRef frames) override;

  // More characters than any screen shows (a screen of the smallest legible letters
  // holds about 11,500): a longer text is cut to this many, with a diagnostic line, and
  // the setter returns what it kept.
  static constexpr int32_t MOST_CHARACTERS = 16384;
  virtual rt::String set_text(rt::String text);
  virtual int32_t set_size(int32_t size);

  // ---- properties ----
  int32_t get_size() const;
  double get_letterSpacing() const;
  double set_letterSpacing(double value);
  rt::String get_font() const { return _font; }
  rt::String set_font(rt::String font);
  bool get_embedded() const { return textField->embedFonts; }
  rt::String get_systemFont() const { return _defaultFormat->font; }
  rt::String set_systemFont(rt::String font);
  bool get_bold() const { return _defaultFormat->bold.toBool(); }
  bool set_bold(bool value);
  bool get_italic() const { return _defaultFormat->italic.toBool(); }
  bool set_italic(bool value);
  bool get_underline() const { return _defaultFormat->underline.toBool(); }
  bool set_underline(bool value);
  bool get_wordWrap() const { return textField->wordWrap; }
  bool set_wordWrap(bool value);
  rt::String get_alignment() const { return VxTextAlign::fromPrism(_defaultFormat->align); }
  rt::String set_alignment(rt::String alignment);
  VxTextBorderStyle set_borderStyle(VxTextBorderStyle style);
  int32_t set_borderColor(int32_t color);
  double set_borderSize(double value);
  double set_borderQuality(double value);
  double get_fieldWidth() { return textField ? textField->get_width() : 0; }
  double set_fieldWidth(double value);
  double get_fieldHeight() { return textField ? textField->get_height() : 0; }
  double set_fieldHeight(double value);
  bool get_autoSize() const;
  bool set_autoSize(bool value);

  // ---- formats ----
  Ref setFormat(rt::String font = nullptr, int32_t size = 8, int32_t color = static_cast<int32_t>(0xFFFFFFFF),
                rt::String alignment = nullptr, std::optional<VxTextBorderStyle> borderStyle = std::nullopt,
                int32_t borderColor = 0, bool embeddedFont = true);
  Ref setBorderStyle(VxTextBorderStyle style, int32_t color = 0, double size = 1, double quality = 1);
  void updateDefaultFormat();
  void copyTextFormat(const FormatRef& from, const FormatRef& to, bool withAlign = true);
  void applyFormats(const FormatRef& formatAdjusted, bool useBorderColor = false);
  FormatRef dtfCopy() const;

  // ---- format ranges and markup ----
  Ref addFormat(rt::Ref<VxTextFormat> format, int32_t start = -1, int32_t end = -1);
  Ref removeFormat(rt::Ref<VxTextFormat> format, std::optional<int32_t> start = std::nullopt,
                   std::optional<int32_t> end = std::nullopt);
  Ref clearFormats();
  Ref applyMarkup(rt::String input, rt::Ref<VxTextFormatMarkerPairList> rules);

  // ---- drawing ----
  void regenGraphic();
  void drawTextFieldTo(const BitmapRef& bitmap);
  void copyTextWithOffset(double x, double y);
  void applyBorderStyle();
  void applyBorderTransparency();
  // Puts the regenerated picture into a run-time atlas and draws from there until the next
  // change; false when it does not fit.
  bool stampOnAtlas(rt::Ref<graphics::atlas::VxAtlas> atlas);

 private:
  Ref setFormatByName(rt::String font, int32_t size, int32_t color, rt::String alignment, rt::Value borderStyle,
                      int32_t borderColor, bool embeddedFont);
  Ref removeFormatByName(rt::Ref<VxTextFormat> format, rt::Value start, rt::Value end);
  Ref self() { return Ref(this); }
  void markDirty() { _regen = true; }
  // Draws the graphic from the field laid out and drawn once (no border, or a border of
  // one colour); over the graphic drawn so before, only what the field's change reaches.
  void drawLaidOnce(bool sameGraphic);

  // What the graphic was last drawn from by drawLaidOnce.
  struct LaidOnce {
    rt::WeakRef<prism::BitmapData> bitmap;
    rt::WeakRef<prism::TextField> field;
    uint64_t bitmapVersion = 0, fieldRedraw = 0;
    std::vector<prism::Affine> placements;  // the border's copies, then the field itself
    uint32_t colour = 0;
  };
  std::optional<LaidOnce> laidOnce_;
};

}  // namespace vexel::text

template <>
struct rt::Convert<vexel::text::VxTextBorderStyle> {
  static vexel::text::VxTextBorderStyle from(const Value& v) {
    auto e = v.as<EnumValue>();
    return e && e->enumInfo() == &vexel::text::textBorderStyleEnum()
               ? static_cast<vexel::text::VxTextBorderStyle>(e->index())
               : vexel::text::VxTextBorderStyle::NONE;
  }
  static Value to(vexel::text::VxTextBorderStyle s) {
    return vexel::text::textBorderStyleEnum().createByIndex(static_cast<int32_t>(s));
  }
  static vexel::text::VxTextBorderStyle empty() { return vexel::text::VxTextBorderStyle::NONE; }
};
