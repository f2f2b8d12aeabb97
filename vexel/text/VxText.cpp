/*
 * Draws a string, with an optional border, into a bitmap that the sprite shows as its graphic.
 * Setters change a text field or its default format and mark the text dirty; the drawing waits
 * until pixels or a size are needed, when regenGraphic measures the field, remakes or reuses the
 * bitmap and fills it. Without a border, or with an opaque one in a single colour, drawLaidOnce
 * lays the field out once and can repaint just the changed parts; otherwise border and text are
 * drawn in turn. The border and text steps share _matrix, which regenGraphic resets and
 * borderCopies leaves where the text goes.
 */
#include "vexel/text/VxText.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <span>

#include "platform/prism/Assets.h"
#include "platform/prism/CpuRasteriser.h"
#include "platform/prism/Font.h"
#include "platform/prism/geom/Rectangle.h"
#include "runtime/LongText.h"
#include "runtime/Num.h"
#include "runtime/Trace.h"
#include "vexel/VxCamera.h"
#include "vexel/VxG.h"
#include "vexel/graphics/VxGraphic.h"
#include "vexel/graphics/atlas/VxAtlas.h"
#include "vexel/graphics/frames/VxImageFrame.h"
#include "vexel/system/VxAssets.h"
#include "vexel/system/frontEnds/BitmapFrontEnd.h"
#include "vexel/text/VxTextFormatRanges.h"

namespace vexel::text {

RT_REGISTER(VxTextFormatRange)
void VxTextFormatRange::bind(rt::ClassBuilder<VxTextFormatRange>& c) {
  c.field("range", &VxTextFormatRange::range);
  c.field("format", &VxTextFormatRange::format);
  c.constructor<rt::Ref<VxTextFormat>, int32_t, int32_t>({"format", "start", "end"});
}

void VxTextFormatRange::construct(rt::Ref<VxTextFormat> format_, int32_t start, int32_t end) {
  format = std::move(format_);
  range = rt::make<util::helpers::VxRange<int32_t>>(start, end);
}

RT_REGISTER(VxTextAlign)
void VxTextAlign::bind(rt::ClassBuilder<VxTextAlign>& c) {
  c.staticMethod("toPrism", &VxTextAlign::toPrism, {"align"});
  c.staticMethod("fromPrism", &VxTextAlign::fromPrism, {"align"});
}

// A string other than the three tested comes out as LEFT, so an unknown name aligns left and
// raises no error. fromPrism falls back the same way.
rt::String VxTextAlign::toPrism(const rt::String& align) {
  if (align == CENTER) return prism::TextFormatAlign::CENTER;
  if (align == JUSTIFY) return prism::TextFormatAlign::JUSTIFY;
  if (align == RIGHT) return prism::TextFormatAlign::RIGHT;
  return prism::TextFormatAlign::LEFT;
}

rt::String VxTextAlign::fromPrism(const rt::String& align) {
  if (align == prism::TextFormatAlign::CENTER) return CENTER;
  if (align == prism::TextFormatAlign::JUSTIFY) return JUSTIFY;
  if (align == prism::TextFormatAlign::RIGHT) return RIGHT;
  return LEFT;
}

const rt::EnumInfo& textBorderStyleEnum() {
  // A function-local static, so the enum is added to the registry once, whichever caller gets here
  // first, even during static initialisation.
  static const rt::EnumInfo& e =
      rt::EnumRegistry::add("vexel.text.VxTextBorderStyle", {{"NONE"}, {"SHADOW"}, {"OUTLINE"}, {"OUTLINE_FAST"}});
  return e;
}

namespace {
// Known by name from the start, before any C++ code asks for it.
[[maybe_unused]] const rt::EnumInfo& registered = textBorderStyleEnum();
}  // namespace

namespace {
// The unsigned cast keeps the sign bit from spreading in the shift: 0x80FF0000 is negative as an
// int32_t, yet gives 0x80, which is 128.
int32_t alphaOf(int32_t color) { return (static_cast<uint32_t>(color) >> 24) & 0xFF; }
int32_t rgbOf(int32_t color) { return color & 0xFFFFFF; }
}  // namespace

RT_REGISTER(VxText)
void VxText::bind(rt::ClassBuilder<VxText>& c) {
  // Fields bound with a property take writes by name through their setter, so such a write marks
  // the text dirty just as a call from C++ does.
  c.field("text", &VxText::text).property(nullptr, &VxText::set_text);
  c.property("size", &VxText::get_size, &VxText::set_size);
  c.property("letterSpacing", &VxText::get_letterSpacing, &VxText::set_letterSpacing);
  c.property("font", &VxText::get_font, &VxText::set_font);
  c.readOnly("embedded", &VxText::get_embedded);
  c.property("systemFont", &VxText::get_systemFont, &VxText::set_systemFont);
  c.property("bold", &VxText::get_bold, &VxText::set_bold);
  c.property("italic", &VxText::get_italic, &VxText::set_italic);
  c.property("underline", &VxText::get_underline, &VxText::set_underline);
  c.property("wordWrap", &VxText::get_wordWrap, &VxText::set_wordWrap);
  c.property("alignment", &VxText::get_alignment, &VxText::set_alignment);
  c.field("borderStyle", &VxText::borderStyle).property(nullptr, &VxText::set_borderStyle);
  c.field("borderColor", &VxText::borderColor).property(nullptr, &VxText::set_borderColor);
  c.field("borderSize", &VxText::borderSize).property(nullptr, &VxText::set_borderSize);
  c.field("borderQuality", &VxText::borderQuality).property(nullptr, &VxText::set_borderQuality);
  c.field("textField", &VxText::textField);
  c.property("fieldWidth", &VxText::get_fieldWidth, &VxText::set_fieldWidth);
  c.property("fieldHeight", &VxText::get_fieldHeight, &VxText::set_fieldHeight);
  c.property("autoSize", &VxText::get_autoSize, &VxText::set_autoSize);
  c.field("_autoHeight", &VxText::_autoHeight);
  c.field("shadowOffset", &VxText::shadowOffset);
  c.field("_defaultFormat", &VxText::_defaultFormat);
  c.field("_formatAdjusted", &VxText::_formatAdjusted);
  c.field("_formatRanges", &VxText::_formatRanges);
  c.field("_font", &VxText::_font);
  c.field("_regen", &VxText::_regen);
  c.field("_borderPixels", &VxText::_borderPixels);
  c.field("_borderColorTransform", &VxText::_borderColorTransform);
  c.field("_hasBorderAlpha", &VxText::_hasBorderAlpha);
  c.method("set_text", &VxText::set_text, {"text"});
  c.method("get_size", &VxText::get_size);
  c.method("set_size", &VxText::set_size, {"size"});
  c.method("get_letterSpacing", &VxText::get_letterSpacing);
  c.method("set_letterSpacing", &VxText::set_letterSpacing, {"spacing"});
  c.method("get_font", &VxText::get_font);
  c.method("set_font", &VxText::set_font, {"font"});
  c.method("get_embedded", &VxText::get_embedded);
  c.method("get_systemFont", &VxText::get_systemFont);
  c.method("set_systemFont", &VxText::set_systemFont, {"font"});
  c.method("get_bold", &VxText::get_bold);
  c.method("set_bold", &VxText::set_bold, {"value"});
  c.method("get_italic", &VxText::get_italic);
  c.method("set_italic", &VxText::set_italic, {"value"});
  c.method("get_underline", &VxText::get_underline);
  c.method("set_underline", &VxText::set_underline, {"value"});
  c.method("get_wordWrap", &VxText::get_wordWrap);
  c.method("set_wordWrap", &VxText::set_wordWrap, {"value"});
  c.method("get_alignment", &VxText::get_alignment);
  c.method("set_alignment", &VxText::set_alignment, {"alignment"});
  c.method("set_borderStyle", &VxText::set_borderStyle, {"style"});
  c.method("set_borderColor", &VxText::set_borderColor, {"color"});
  c.method("set_borderSize", &VxText::set_borderSize, {"value"});
  c.method("set_borderQuality", &VxText::set_borderQuality, {"value"});
  c.method("get_fieldWidth", &VxText::get_fieldWidth);
  c.method("set_fieldWidth", &VxText::set_fieldWidth, {"value"});
  c.method("get_fieldHeight", &VxText::get_fieldHeight);
  c.method("set_fieldHeight", &VxText::set_fieldHeight, {"value"});
  c.method("get_autoSize", &VxText::get_autoSize);
  c.method("set_autoSize", &VxText::set_autoSize, {"value"});
  c.method("setFormat", &VxText::setFormatByName,
           {"font", {"size", 8}, {"color", static_cast<int32_t>(0xFFFFFFFF)}, "alignment", "borderStyle",
            {"borderColor", 0}, {"embeddedFont", true}});
  c.method("setBorderStyle", &VxText::setBorderStyle, {"style", {"color", 0}, {"size", 1}, {"quality", 1}});
  c.method("updateDefaultFormat", &VxText::updateDefaultFormat);
  c.method("copyTextFormat", &VxText::copyTextFormat, {"from", "to", {"withAlign", true}});
  c.method("applyFormats", &VxText::applyFormats, {"formatAdjusted", {"useBorderColor", false}});
  c.method("dtfCopy", &VxText::dtfCopy);
  c.method("addFormat", &VxText::addFormat, {"format", {"start", -1}, {"end", -1}});
  c.method("removeFormat", &VxText::removeFormatByName, {"format", "start", "end"});
  c.method("clearFormats", &VxText::clearFormats);
  c.method("applyMarkup", &VxText::applyMarkup, {"input", "rules"});
  c.method("regenGraphic", &VxText::regenGraphic);
  c.method("drawTextFieldTo", &VxText::drawTextFieldTo, {"graphic"});
  c.method("copyTextWithOffset", &VxText::copyTextWithOffset, {"x", "y"});
  c.method("applyBorderStyle", &VxText::applyBorderStyle);
  c.method("applyBorderTransparency", &VxText::applyBorderTransparency);
  c.method("stampOnAtlas", &VxText::stampOnAtlas, {"atlas"});
  c.method("drawFrame", &VxText::drawFrame, {{"force", false}});
  c.method("calcFrame", &VxText::calcFrame, {{"runOnCpp", false}});
  c.method("updateColorTransform", &VxText::updateColorTransform);
  c.method("updateHitbox", &VxText::updateHitbox);
  c.method("draw", &VxText::draw);
  c.method("destroy", &VxText::destroy);
  c.constructor<double, double, double, rt::String, int32_t, bool>(
      {{"x", 0}, {"y", 0}, {"fieldWidth", 0}, "text", {"size", 8}, {"embeddedFont", true}});
}

// By name, a left-out border style arrives as null and means NONE.
VxText::Ref VxText::setFormatByName(rt::String font, int32_t size, int32_t color_, rt::String alignment,
                                    rt::Value style, int32_t borderColor_, bool embeddedFont) {
  std::optional<VxTextBorderStyle> border;
  if (!style.isNull()) border = rt::Convert<VxTextBorderStyle>::from(style);
  return setFormat(font, size, color_, alignment, border, borderColor_, embeddedFont);
}

// By name, positions left out arrive as null: the format's ranges go altogether.
VxText::Ref VxText::removeFormatByName(rt::Ref<VxTextFormat> format, rt::Value start, rt::Value end) {
  std::optional<int32_t> s, e;
  if (!start.isNull()) s = rt::Convert<int32_t>::from(start);
  if (!end.isNull()) e = rt::Convert<int32_t>::from(end);
  return removeFormat(format, s, e);
}

void VxText::construct(double x, double y, double fieldWidth, rt::String initialText, int32_t size,
                       bool embeddedFont) {
  VxSprite::construct(x, y);
  // There is no text field yet, so set_text only cuts and stores the string here; the field gets
  // its text further down.
  if (initialText.isNull() || initialText.length() == 0) {
    set_text("");
    initialText = " ";  // the field never starts empty, so the first graphic is one line high
  } else {
    initialText = set_text(initialText);  // cut when longer than a screen shows
  }
  textField = rt::make<prism::TextField>();
  textField->selectable = false;
  textField->multiline = true;
  textField->wordWrap = true;
  // The field and this format must both exist before the setters below, which pass the format on
  // to the field through updateDefaultFormat.
  _defaultFormat = rt::make<prism::TextFormat>(nullptr, size, 0xFFFFFF);
  set_letterSpacing(0);
  set_font(system::VxAssets::FONT_DEFAULT);
  _formatAdjusted = rt::make<prism::TextFormat>();
  textField->defaultTextFormat = _defaultFormat;
  textField->text = initialText;
  set_fieldWidth(fieldWidth);
  // Has to follow set_font, which switches embedFonts on whatever the caller asked for.
  textField->embedFonts = embeddedFont;
  textField->sharpness = 100;
  textField->height = 10;
  set_allowCollisions(0);
  set_moves(false);
  drawFrame();
  shadowOffset = math::VxPoint::get(1, 1);
}

void VxText::destroy() {
  // With the field gone, regenGraphic and calcFrame return at once, so a call to them from the
  // base class's destroy would find nothing to draw rather than a half-released text.
  textField = nullptr;
  _font = nullptr;
  _defaultFormat = nullptr;
  _formatAdjusted = nullptr;
  if (shadowOffset) shadowOffset.put();
  shadowOffset = nullptr;
  VxSprite::destroy();
}

void VxText::draw() {
  regenGraphic();
  VxSprite::draw();
}

// The size is that of the graphic, so a pending change is drawn first: text set and measured
// within one frame gives the new width. get_height, updateHitbox and screenBounds work the same
// way.
double VxText::get_width() {
  regenGraphic();
  return VxSprite::get_width();
}

double VxText::get_height() {
  regenGraphic();
  return VxSprite::get_height();
}

void VxText::updateHitbox() {
  regenGraphic();
  VxSprite::updateHitbox();
}

void VxText::drawFrame(bool force) {
  // A forced draw counts as a change of the text, and a pending change in turn forces the sprite's
  // own frame, so one flag decides both.
  _regen = _regen || force;
  VxSprite::drawFrame(_regen);
}

void VxText::calcFrame(bool runOnCpp) {
  if (!textField) return;
  // With tile rendering on, the work is done only when the caller asks for it with runOnCpp.
  // Returning here leaves _regen set, so the change is still drawn by the next call that needs it.
  if (VxG::renderTile && !runOnCpp) return;
  regenGraphic();
  VxSprite::calcFrame(runOnCpp);
}

math::VxBox VxText::screenBounds(const rt::Ref<VxCamera>& camera) {
  regenGraphic();
  return VxSprite::screenBounds(camera);
}

void VxText::updateColorTransform() {
  if (!colorTransform) colorTransform = rt::make<prism::ColorTransform>();
  // The text's colour lives in its format; only alpha goes through the transform.
  if (alpha != 1) {
    colorTransform->alphaMultiplier = alpha;
    useColorTransform = true;
  } else {
    colorTransform->alphaMultiplier = 1;
    useColorTransform = false;
  }
  dirty = true;
}

int32_t VxText::set_color(int32_t value) {
  // Only the RGB part is compared and kept in the format: after 0xFFFF0000, setting 0x80FF0000
  // changes nothing, as both are 0xFF0000 there.
  if (_defaultFormat->color == rt::Value(rgbOf(value))) return value;
  _defaultFormat->color = rgbOf(value);
  color = value;
  updateDefaultFormat();
  return value;
}

VxText::GraphicRef VxText::set_graphic(GraphicRef value) {
  // Held in a local across the swap, because the old graphic can be found unused only once this
  // sprite has let go of it. Each change of size makes a graphic under a new key, so the ones left
  // behind have to be dropped from the cache.
  GraphicRef old = graphic;
  GraphicRef result = VxSprite::set_graphic(value);
  VxG::bitmap->removeIfNoUse(old);
  return result;
}

VxText::FramesRef VxText::set_frames(FramesRef value) {
  VxSprite::set_frames(value);
  _regen = false;  // frames set from outside (an atlas stamp) show until the next change
  return value;
}

rt::String VxText::set_text(rt::String value) {
  // Laid out and drawn whole, a text of millions of characters takes gigabytes.
  value = rt::cutToLength(value, MOST_CHARACTERS);
  text = value;
  if (textField) {
    // The field's text is compared before and after the assignment, so a value that leaves the
    // field as it was costs no redraw.
    rt::String before = textField->text;
    textField->text = value;
    if (textField->text != before) markDirty();
  }
  return value;
}

// An unset size reads as 0.
int32_t VxText::get_size() const { return _defaultFormat->size.isNull() ? 0 : rt::toInt(_defaultFormat->size.toFloat()); }

int32_t VxText::set_size(int32_t value) {
  _defaultFormat->size = value;
  updateDefaultFormat();
  return value;
}

double VxText::get_letterSpacing() const {
  return _defaultFormat->letterSpacing.isNull() ? 0 : _defaultFormat->letterSpacing.toFloat();
}

double VxText::set_letterSpacing(double value) {
  _defaultFormat->letterSpacing = value;
  updateDefaultFormat();
  return value;
}

rt::String VxText::set_font(rt::String value) {
  textField->embedFonts = true;
  rt::String name = system::VxAssets::FONT_DEFAULT;
  if (!value.isNull()) {
    // The id of a font asset is exchanged for the font's own name, which is what goes into the
    // format. If there is no such asset, the value itself is taken as a font name; null means the
    // default font.
    name = value;
    if (prism::Assets::exists(value, "FONT")) {
      if (auto font = prism::Assets::getFont(value)) name = font->get_fontName();
    }
  }
  _defaultFormat->font = name;
  updateDefaultFormat();
  // Both _font and the result hold the resolved name, which can differ from the id passed in.
  return _font = _defaultFormat->font;
}

rt::String VxText::set_systemFont(rt::String value) {
  textField->embedFonts = false;
  _defaultFormat->font = value;
  updateDefaultFormat();
  return value;
}

namespace {
// Sets a style flag of the format when it is unset or differs; true when it changed.
bool changeFlag(rt::Value& flag, bool value) {
  // An unset flag counts as different even from false, so the first set_bold(false) on an unset
  // flag still writes it and causes a redraw.
  if (!flag.isNull() && flag.toBool() == value) return false;
  flag = value;
  return true;
}
}  // namespace

bool VxText::set_bold(bool value) {
  if (changeFlag(_defaultFormat->bold, value)) updateDefaultFormat();
  return value;
}

bool VxText::set_italic(bool value) {
  if (changeFlag(_defaultFormat->italic, value)) updateDefaultFormat();
  return value;
}

bool VxText::set_underline(bool value) {
  if (changeFlag(_defaultFormat->underline, value)) updateDefaultFormat();
  return value;
}

bool VxText::set_wordWrap(bool value) {
  if (textField->wordWrap != value) {
    textField->wordWrap = value;
    markDirty();
  }
  return value;
}

rt::String VxText::set_alignment(rt::String alignment) {
  _defaultFormat->align = VxTextAlign::toPrism(alignment);
  updateDefaultFormat();
  return alignment;
}

VxTextBorderStyle VxText::set_borderStyle(VxTextBorderStyle style) {
  // The comparison needs the old value, so it comes before the assignment. The setters below for
  // colour, size and quality also stay quiet while the style is NONE, since a border that is not
  // drawn needs no new picture; their values are stored all the same and used once a style is
  // chosen.
  if (style != borderStyle) markDirty();
  return borderStyle = style;
}

int32_t VxText::set_borderColor(int32_t value) {
  if (borderColor != value && borderStyle != VxTextBorderStyle::NONE) markDirty();
  // The top byte decides whether the border needs a layer of its own: 0xFF000000 is opaque,
  // 0x80000000 gives 128 / 255, about 0.5, and a plain 0x000000 has alpha 0, which makes the
  // border fully transparent. It is worked out under style NONE too, because regenGraphic reads it
  // whatever the style.
  _hasBorderAlpha = alphaOf(value) / 255.0 < 1;
  return borderColor = value;
}

double VxText::set_borderSize(double value) {
  if (value != borderSize && borderStyle != VxTextBorderStyle::NONE) markDirty();
  return borderSize = value;
}

double VxText::set_borderQuality(double value) {
  // Quality is kept to 0..1. At 0 borderCopies still makes one step, of the full border size.
  value = std::clamp(value, 0.0, 1.0);
  if (value != borderQuality && borderStyle != VxTextBorderStyle::NONE) markDirty();
  return borderQuality = value;
}

double VxText::set_fieldWidth(double value) {
  if (!textField) return value;
  if (!(value > 0)) {  // NaN too: no width to wrap at
    // Without a width the field grows with its text: wrapping off, autosizing on, and the height
    // following the text, which also undoes a fixed height set earlier.
    set_wordWrap(false);
    set_autoSize(true);
    _autoHeight = true;
  } else {
    // Autosizing goes off before the width is set, since an autosizing field chooses its own
    // width.
    set_autoSize(false);
    set_wordWrap(true);
    textField->width = value;
  }
  markDirty();
  return value;
}

double VxText::set_fieldHeight(double value) {
  if (!textField) return value;
  if (!(value > 0)) {
    _autoHeight = true;
  } else {
    // From now on regenGraphic takes the field's own height and adds no gutter, so longer text
    // does not make the picture taller.
    _autoHeight = false;
    textField->height = value;
  }
  markDirty();
  return value;
}

bool VxText::get_autoSize() const {
  return textField && textField->autoSize != rt::String(prism::TextFieldAutoSize::NONE);
}

bool VxText::set_autoSize(bool value) {
  if (textField) {
    textField->autoSize = value ? prism::TextFieldAutoSize::LEFT : prism::TextFieldAutoSize::NONE;
    markDirty();
  }
  return value;
}

VxText::Ref VxText::setFormat(rt::String font, int32_t size, int32_t color_, rt::String alignment,
                              std::optional<VxTextBorderStyle> style, int32_t borderColor_, bool embeddedFont) {
  VxTextBorderStyle border = style.value_or(VxTextBorderStyle::NONE);
  // Null is treated differently by the two kinds of font: for an embedded one it means the default
  // font, for a system one it leaves the font and the embedding as they are.
  if (embeddedFont) set_font(font);
  else if (!font.isNull()) set_systemFont(font);
  set_size(size);
  set_color(color_);
  if (!alignment.isNull()) set_alignment(alignment);
  // Size and quality go back to 1 with each call, so a thicker border has to be set afterwards.
  setBorderStyle(border, borderColor_, 1, 1);
  updateDefaultFormat();
  return self();
}

VxText::Ref VxText::setBorderStyle(VxTextBorderStyle style, int32_t color_, double size, double quality) {
  set_borderStyle(style);
  set_borderColor(color_);
  set_borderSize(size);
  set_borderQuality(quality);
  return self();
}

void VxText::updateDefaultFormat() {
  // The default format serves text set from now on, setTextFormat the text already in the field.
  // The second also covers the styles of format ranges there; applyFormats lays those on again at
  // the next redraw.
  textField->defaultTextFormat = _defaultFormat;
  textField->setTextFormat(_defaultFormat);
  markDirty();
}

void VxText::copyTextFormat(const FormatRef& from, const FormatRef& to, bool withAlign) {
  to->font = from->font;
  to->bold = from->bold;
  to->italic = from->italic;
  to->underline = from->underline;
  to->size = from->size;
  to->color = from->color;
  to->leading = from->leading;
  if (withAlign) to->align = from->align;
}

VxText::FormatRef VxText::dtfCopy() const {
  const auto& d = textField->defaultTextFormat;
  auto copy = rt::make<prism::TextFormat>(d->font, d->size, d->color);
  copy->bold = d->bold;
  copy->italic = d->italic;
  copy->underline = d->underline;
  copy->url = d->url;
  copy->target = d->target;
  copy->align = d->align;
  return copy;
}

void VxText::applyFormats(const FormatRef& formatAdjusted, bool useBorderColor) {
  // formatAdjusted is a scratch format, filled first for the whole text and then anew for each
  // range applied. Ranges go on in list order, so where two overlap the later one wins: with
  // ranges from 0 to 5 and from 3 to 8, the text from 3 on takes the second one's settings.
  // Alignment is not copied, so what regenGraphic put there stays.
  copyTextFormat(_defaultFormat, formatAdjusted, false);
  formatAdjusted->color = useBorderColor ? rt::Value(rgbOf(borderColor)) : _defaultFormat->color;
  textField->setTextFormat(formatAdjusted);
  const int32_t length = textField->text.length();
  for (const auto& range : *_formatRanges) {
    formatRanges::Span span;
    // Ranges stay in the list when the text gets shorter, so their positions are checked against
    // its present length each time.
    auto result = formatRanges::spanIn(*range, length, span);
    if (result == formatRanges::SpanResult::Stop) break;
    if (result == formatRanges::SpanResult::Skip) continue;
    const auto& format = range->format;
    copyTextFormat(format->format, formatAdjusted, false);
    formatAdjusted->color = useBorderColor ? rt::Value(rgbOf(format->borderColor)) : format->format->color;
    textField->setTextFormat(formatAdjusted, span.start, span.end);
  }
}

VxText::Ref VxText::addFormat(rt::Ref<VxTextFormat> format, int32_t start, int32_t end) {
  // Only the list changes here; applyFormats puts the ranges on the field at the next redraw.
  formatRanges::add(*_formatRanges, format, start, end);
  markDirty();
  return self();
}

VxText::Ref VxText::removeFormat(rt::Ref<VxTextFormat> format, std::optional<int32_t> start,
                                 std::optional<int32_t> end) {
  formatRanges::remove(*_formatRanges, format, start, end);
  markDirty();
  return self();
}

VxText::Ref VxText::clearFormats() {
  // A new list takes the place of the old one, so whoever still holds the old list sees its ranges
  // unchanged.
  _formatRanges = rt::make<VxTextFormatRangeList>();
  updateDefaultFormat();
  return self();
}

VxText::Ref VxText::applyMarkup(rt::String input, rt::Ref<VxTextFormatMarkerPairList> rules) {
  if (!rules || rules->length() == 0) return self();
  // Ranges from earlier markup or addFormat calls go first. The parsed positions belong to
  // markup.text, from which the markers are gone, so that string and not the input must be in
  // place for them to fit.
  clearFormats();
  auto markup = formatRanges::parseMarkup(input, *rules);
  set_text(markup.text);
  for (const auto& range : markup.ranges) addFormat(range.format, range.start, range.end);
  return self();
}

namespace {
// Every draw of the text field lands one pixel up and to the left of the matrix offset.
template <class Draw>
void atDrawOffset(prism::Matrix& matrix, Draw&& draw) {
  // The shift is undone after the draw, so offsets can add up from call to call: with the matrix
  // at (3, 3) the draw lands at (2, 2) and the matrix ends at (3, 3) again.
  matrix.translate(-1, -1);
  draw();
  matrix.translate(1, 1);
}

// The border's copies land in the graphic, or apart when the border colour has its own alpha.
const rt::Ref<prism::BitmapData>& borderTargetOf(const VxText& text) {
  return text._hasBorderAlpha ? text._borderPixels : text.graphic->bitmap;
}

// Where the border's copies of the field go, as copyTextWithOffset would draw each one;
// the matrix is left where the field itself goes.
std::vector<prism::Affine> borderCopies(VxText& text) {
  prism::Matrix& matrix = *text._matrix;
  // The border is built in steps: size 4 at quality 1 gives 4 steps of 1 pixel, at quality 0.5 it
  // gives 2 steps of 2. A product below 1 becomes a single step of the full size.
  int32_t iterations = rt::toInt(text.borderSize * text.borderQuality);
  if (iterations <= 0) iterations = 1;
  const double delta = text.borderSize / iterations;
  // A copy further off than the picture's larger side draws nothing into it.
  const double reach = text.graphic ? std::max(text.graphic->width, text.graphic->height) : 0;
  if (std::fabs(delta) > 0 && iterations > reach / std::fabs(delta) + 1)
    iterations = rt::clampToInt(reach / std::fabs(delta)) + 1;
  std::vector<prism::Affine> copies;
  auto copy = [&](double x, double y) {
    matrix.translate(x, y);
    // The placement is recorded, not drawn, so that the caller can lay the copies together in one
    // pass.
    atDrawOffset(matrix, [&] { copies.push_back(prism::Affine::of(matrix)); });
  };
  double c = delta;
  switch (text.borderStyle) {
    case VxTextBorderStyle::SHADOW:
      // Size 2 at quality 1 puts copies at (1, 1) and (2, 2); with the shadow offset of (1, 1)
      // that construct sets, the move after the loop then brings the matrix back by 2 each way to
      // (0, 0).
      for (int32_t i = 0; i < iterations; ++i) copy(delta, delta);
      matrix.translate(-text.shadowOffset->x * text.borderSize, -text.shadowOffset->y * text.borderSize);
      break;
    case VxTextBorderStyle::OUTLINE:
      for (int32_t i = 0; i < iterations; ++i, c += delta) {
        // The moves add up, walking a ring around the text: from (0, 0) with c = 1 the copies land
        // at (-1, -1), (0, -1), (1, -1), (1, 0), (1, 1), (0, 1), (-1, 1) and (-1, 0), and the last
        // translate returns to (0, 0). The next ring starts there with a larger c, so a changed
        // move must keep the sum at zero.
        copy(-c, -c);
        copy(c, 0);
        copy(c, 0);
        copy(0, c);
        copy(0, c);
        copy(-c, 0);
        copy(-c, 0);
        copy(0, -c);
        matrix.translate(c, 0);
      }
      break;
    case VxTextBorderStyle::OUTLINE_FAST:
      for (int32_t i = 0; i < iterations; ++i, c += delta) {
        // Only the four corners of the ring: (-c, -c), (c, -c), (c, c) and (-c, c), then back to
        // the start. That is half the copies of OUTLINE.
        copy(-c, -c);
        copy(2 * c, 0);
        copy(0, 2 * c);
        copy(-2 * c, 0);
        matrix.translate(c, -c);
      }
      break;
    case VxTextBorderStyle::NONE: break;
  }
  return copies;
}

// Lays copies of the field's pixels in one pass, inside the region: the pixels of drawing
// them one by one, as the field draws into a bitmap.
void layCopies(prism::BitmapData& target, std::span<const prism::Affine> copies,
               const rt::Ref<prism::BitmapData>& fieldPixels, const prism::cpu::PixelRegion& region,
               const prism::cpu::CopiesLaid& how) {
  // A null here means the field has no pixels to lay. The region still has to be emptied if the
  // caller counted on this pass to clear it, or the old text would stay there.
  if (!fieldPixels) {
    if (how.clearedFirst) target.fillRect(region.x0, region.y0, region.x1 - region.x0, region.y1 - region.y0, 0);
    return;
  }
  const prism::ColorTransform plain;
  prism::cpu::drawBitmapCopies(target, *fieldPixels, copies, &plain, prism::BlendMode::NORMAL, region, how);
}

// Without inColour the pixels keep the colours they were drawn in, so the field must already be in
// its border colours. The call also leaves _matrix where the text goes, which the later draw of
// the field relies on.
void layBorderCopies(VxText& text, const rt::Ref<prism::BitmapData>& fieldPixels,
                     std::optional<uint32_t> inColour = std::nullopt) {
  prism::BitmapData& target = *borderTargetOf(text);
  const std::vector<prism::Affine> copies = borderCopies(text);
  layCopies(target, copies, fieldPixels, {0, 0, target.pixelWidth(), target.pixelHeight()}, {inColour});
}

// The target pixels that a change in the source's box can reach through the placements
// (one pixel wider each way than where the box lands).
prism::cpu::PixelRegion reachOfBox(std::span<const prism::Affine> placements, const prism::cpu::PixelRegion& box,
                                   const prism::BitmapData& target) {
  const prism::cpu::PixelRegion whole{0, 0, target.pixelWidth(), target.pixelHeight()};
  if (box.empty()) return {};
  // The box's four corners go through each placement, and the bounds of the results are widened by
  // one pixel. A box from (10, 20) to (18, 30) moved by (-1, -1) and by (-2, -2) spans (8, 18) to
  // (17, 29), so the region is (7, 17) to (18, 30), cut to the target.
  double left = INFINITY, top = INFINITY, right = -INFINITY, bottom = -INFINITY;
  for (const prism::Affine& p : placements) {
    for (double u : {double(box.x0), double(box.x1)}) {
      for (double v : {double(box.y0), double(box.y1)}) {
        left = std::min(left, p.x(u, v));
        right = std::max(right, p.x(u, v));
        top = std::min(top, p.y(u, v));
        bottom = std::max(bottom, p.y(u, v));
      }
    }
  }
  // An empty list of placements leaves the infinities in place. The whole target is the answer
  // then: more work, but no changed pixel is missed.
  if (!(std::isfinite(left) && std::isfinite(right) && std::isfinite(top) && std::isfinite(bottom))) return whole;
  // Clamped before the conversion so that the widening by one below cannot overflow an int32_t.
  auto at = [](double v) { return rt::clampToInt(std::clamp(v, -1e9, 1e9)); };
  return prism::cpu::PixelRegion{at(std::floor(left)) - 1, at(std::floor(top)) - 1, at(std::ceil(right)) + 1,
                                 at(std::ceil(bottom)) + 1}
      .intersect(whole);
}

bool samePlacements(const std::vector<prism::Affine>& a, const std::vector<prism::Affine>& b) {
  // Compared byte by byte, so 0.0 and -0.0 count as different; a mismatch costs only a full
  // repaint.
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(prism::Affine)) == 0;
}

// A field drawn in one colour differs from itself drawn in another only in the colour
// channels of its inked pixels (glyphs over glyphs of one colour blend back to it), as
// long as it has no background or border of its own.
bool inkTakesAnyColour(const prism::TextField& field) { return !field.background && !field.border; }

}  // namespace

void VxText::regenGraphic() {
  if (!textField || !_regen) return;
  int32_t oldWidth = graphic ? graphic->width : 0;
  int32_t oldHeight = graphic ? graphic->height : VERTICAL_GUTTER;
  int32_t newWidth = rt::ceilInt(textField->get_width());
  double textHeight = textField->textHeight();
  int32_t newHeight = rt::ceilInt(_autoHeight ? textHeight : textField->get_height()) + (_autoHeight ? VERTICAL_GUTTER : 0);
  // Text without any height keeps the picture's present height, or the gutter's when there is no
  // graphic yet.
  if (textHeight == 0) newHeight = oldHeight;
  // A field past the largest the kit draws (a size, spacing or width by name) shows no ink:
  // the picture keeps its size, blank, rather than taking a texture's worth of memory for
  // nothing. Past the GPU's largest texture the picture could not be shown at all: the part
  // that fits is drawn.
  static int32_t largestTexture = 0;
  // Asked for until a positive answer comes, then kept for all texts; until then no limit is
  // applied.
  if (largestTexture <= 0 && VxG::bitmap) largestTexture = VxG::bitmap->get_maxTextureSize();
  if (!prism::TextField::drawsAtSize(newWidth, newHeight)) {
    newWidth = oldWidth;
    newHeight = oldHeight;
  } else if (largestTexture > 0) {
    newWidth = std::min(newWidth, largestTexture);
    newHeight = std::min(newHeight, largestTexture);
  }

  // A bitmap of the right size is used again; any other size needs a new graphic.
  const bool remade = oldWidth != newWidth || oldHeight != newHeight || !graphic;
  // No border, or one in one colour: the field is laid out and drawn once, in its own
  // colours, and the border takes those pixels in its colour.
  const bool laidOnce = !textField->text.isNull() && !_hasBorderAlpha &&
                        (borderStyle == VxTextBorderStyle::NONE ||
                         (_formatRanges->length() == 0 && inkTakesAnyColour(*textField)));
  if (remade) {
    rt::String key = VxG::bitmap->getUniqueKey("text");
    makeGraphic(newWidth, newHeight, 0, false, key);
    // Cloned while the new graphic is still blank, which gives an empty border layer of the same
    // size.
    if (_hasBorderAlpha) _borderPixels = graphic->bitmap->clone();
    if (_autoHeight) textField->height = newHeight;
    _flashRect->setTo(0, 0, newWidth, newHeight);
  } else if (!laidOnce) {
    // Only the route with separate passes clears here. drawLaidOnce does its own clearing, because
    // it may keep most of the old pixels, and wiping them at this point would leave holes around
    // the parts it repaints.
    graphic->bitmap->fillRect(_flashRect, 0);
    if (_hasBorderAlpha) {
      if (_borderPixels) _borderPixels->fillRect(_flashRect, 0);
      else _borderPixels = rt::make<prism::BitmapData>(frameWidth, frameHeight, true, 0);
    }
  }

  // The separate passes draw into the graphic in another way, so the record of what drawLaidOnce
  // left there no longer holds.
  if (!laidOnce) laidOnce_.reset();
  if (!textField->text.isNull()) {
    // Copied with its alignment, which the copies made inside applyFormats leave out and so
    // preserve.
    copyTextFormat(_defaultFormat, _formatAdjusted);
    // The border's moves start from here; a translation left from the previous redraw would shift
    // the whole text.
    _matrix->identity();
    if (laidOnce) {
      drawLaidOnce(!remade);
    } else {
      // Format ranges carry border colours of their own, which one recolouring of the field's
      // pixels would lose. Text with ranges therefore goes through applyBorderStyle, which draws
      // the field again in its border colours.
      if (borderStyle != VxTextBorderStyle::NONE && _formatRanges->length() == 0 && inkTakesAnyColour(*textField)) {
        // The border's colour has an alpha of its own: its copies land apart first.
        applyFormats(_formatAdjusted, false);
        // rgbOf drops the alpha on purpose: the copies are laid opaque and applyBorderTransparency
        // fades the finished layer once. Fading each copy would make the border denser wherever
        // copies overlap.
        layBorderCopies(*this, textField->renderedPixels(), static_cast<uint32_t>(rgbOf(borderColor)));
      } else {
        applyBorderStyle();
      }
      // The border layer goes into the graphic before the text, which must end up on top.
      applyBorderTransparency();
      // applyBorderStyle may have left the field in its border colours, so the text's own are put
      // back before it is drawn.
      applyFormats(_formatAdjusted, false);
      drawTextFieldTo(graphic->bitmap);
    }
  }
  // Cleared before set_frame, so if that call leads back to regenGraphic, it returns at once.
  _regen = false;
  set_frame(frame);
}

// Lays the border's copies and the text from one rendering of the field. It remembers what it drew
// and where in laidOnce_, and when that still holds it repaints only the regions that the field's
// last redraw can reach.
void VxText::drawLaidOnce(bool sameGraphic) {
  const BitmapRef& target = graphic->bitmap;
  applyFormats(_formatAdjusted, false);
  // Must follow applyFormats, so the pixels show the current formats, and come before lastRedraw
  // is read, which tells what this rendering changed.
  const rt::Ref<prism::BitmapData> pixels = textField->renderedPixels();
  std::vector<prism::Affine> placements = borderCopies(*this);
  // A copy of the matrix as borderCopies left it, at the text's own place. The text is added as
  // the last placement, so it covers the border.
  prism::Matrix field(_matrix->a, _matrix->b, _matrix->c, _matrix->d, _matrix->tx, _matrix->ty);
  atDrawOffset(field, [&] { placements.push_back(prism::Affine::of(field)); });
  const uint32_t colour = static_cast<uint32_t>(rgbOf(borderColor));
  const prism::TextField::Redraw& redraw = textField->lastRedraw();

  // The graphic as drawn from the field's previous pixels changes only where the boxes
  // the field redrew land.
  const prism::cpu::PixelRegion whole{0, 0, target->pixelWidth(), target->pixelHeight()};
  std::vector<prism::cpu::PixelRegion> regions{whole};
  const LaidOnce* was = laidOnce_ ? &*laidOnce_ : nullptr;
  // A partial repaint is right only if the graphic still holds exactly what the last run left:
  // same bitmap and field, no drawing into the bitmap since, same border colour and placements.
  // Comparing through weak references means that a new object at a freed one's address cannot pass
  // for it.
  if (sameGraphic && pixels && was && was->bitmap.lock().get() == target.get() &&
      was->field.lock().get() == textField.get() && was->bitmapVersion == target->version() &&
      was->colour == colour && samePlacements(was->placements, placements)) {
    // The same serial means the field drew nothing new, so no region is laid at all. One more
    // means its boxes hold the whole change. A larger gap, say 7 recorded and 9 now, loses the
    // boxes of redraw 8, so the whole graphic stays in the list.
    if (redraw.serial == was->fieldRedraw) {
      regions.clear();
    } else if (redraw.serial == was->fieldRedraw + 1) {
      regions.clear();
      for (const prism::cpu::PixelRegion& box : redraw.boxes) {
        const prism::cpu::PixelRegion reached = reachOfBox(placements, box, *target);
        if (!reached.empty()) regions.push_back(reached);
      }
      // Neighbouring glyphs' reaches overlap by the border's spread: two are laid as one
      // where their bounding box holds no more pixels than they do, sparing a pass and the
      // shared pixels laid twice. A pixel laid anew comes out as it stands already.
      for (size_t i = 0; i < regions.size(); ++i) {
        for (size_t j = i + 1; j < regions.size(); ++j) {
          const prism::cpu::PixelRegion both = regions[i].unite(regions[j]);
          // Two 10 x 10 regions at x 0 and x 5 in one row unite to 15 x 10, 150 pixels against
          // 200, and are merged. Placed at (0, 0) and (9, 9) they would unite to 19 x 19, 361
          // pixels, and stay apart.
          if (both.area() > regions[i].area() + regions[j].area()) continue;
          regions[i] = both;
          regions.erase(regions.begin() + static_cast<std::ptrdiff_t>(j));
          j = i;  // the grown region may now take one passed over
        }
      }
    }
  }

  // The border's copies in its colour and the field in its own over them, in one pass over
  // each region (cleared by that pass too when it is a part of the graphic; regions that
  // overlap lay their shared pixels alike).
  prism::cpu::CopiesLaid borderThenField{colour, placements.size() - 1};
  if (regions.size() == 1 && regions[0] == whole) {
    // A remade graphic is still blank, so only one used again has to be cleared.
    if (sameGraphic) target->fillRect(_flashRect, 0);
    layCopies(*target, placements, pixels, whole, borderThenField);
  } else {
    // Each region is emptied by its own pass, so the pixels outside stay as they were. With an
    // empty list the loop does nothing and the graphic is kept as it is.
    borderThenField.clearedFirst = true;
    for (const prism::cpu::PixelRegion& region : regions) layCopies(*target, placements, pixels, region, borderThenField);
  }
  if (!pixels) {
    // Nothing was laid, so there is nothing to build on, and the next run paints the whole
    // graphic.
    laidOnce_.reset();
    return;
  }
  // The version is read after the drawing, so this run's own writes do not look like a foreign
  // change next time. The weak references keep neither bitmap nor field alive, and placements is
  // moved from, so it cannot be used after this.
  laidOnce_ = LaidOnce{rt::WeakRef<prism::BitmapData>(target.get()), rt::WeakRef<prism::TextField>(textField.get()),
                       target->version(), redraw.serial, std::move(placements), colour};
}

void VxText::drawTextFieldTo(const BitmapRef& bitmap) {
  // Draws at the present place of _matrix, so the border's moves have to be finished before the
  // text itself is drawn.
  atDrawOffset(*_matrix, [&] { bitmap->draw(textField, _matrix.get(), nullptr, std::nullopt, nullptr, false); });
}

void VxText::copyTextWithOffset(double x, double y) {
  // The move is not undone, so offsets are counted from the previous copy: (1, 0) called twice
  // puts the second copy 2 pixels to the right of the start.
  _matrix->translate(x, y);
  drawTextFieldTo(borderTargetOf(*this));
}

void VxText::applyBorderStyle() {
  if (borderStyle == VxTextBorderStyle::NONE) return;
  // Puts the field itself into border colours and leaves it so; regenGraphic calls applyFormats
  // again before it draws the text.
  applyFormats(_formatAdjusted, true);
  layBorderCopies(*this, textField->renderedPixels());
}

void VxText::applyBorderTransparency() {
  if (!_hasBorderAlpha) return;
  if (!_borderColorTransform) _borderColorTransform = rt::make<prism::ColorTransform>();
  // A border colour of 0x80FF0000 gives 128 / 255, about 0.5, for the whole layer.
  _borderColorTransform->alphaMultiplier = alphaOf(borderColor) / 255.0;
  _borderPixels->colorTransform(_borderPixels->get_rect(), _borderColorTransform);
  graphic->bitmap->draw(_borderPixels);
}

bool VxText::stampOnAtlas(rt::Ref<graphics::atlas::VxAtlas> atlas) {
  regenGraphic();
  // The graphic was brought up to date above, so the atlas gets the current text. If no node comes
  // back, the text keeps its own graphic and frames.
  auto node = atlas->addNode(graphic->bitmap, graphic->key);
  if (!node) return false;
  // set_frames also clears _regen, so the stamped picture stays until the text changes again.
  set_frames(node->getImageFrame());
  return true;
}

}  // namespace vexel::text
