/*
 * Builds and restyles a button whose label is a text. Construction makes the label first and then
 * sizes the button, so the label exists when the layout is done. Afterwards each pointer handler
 * lets the base button react and then puts the matching style on the label through
 * applyStateStyle. Icons are painted into the skin's pixels, with the earlier pixels kept in
 * _noIconGraphicsBkup for removeIcon to put back. The sprite button at the end only hands its
 * label to the shared base.
 */
#include "vexel/addons/ui/VxUIButton.h"

#include <algorithm>

#include "platform/prism/geom/Point.h"
#include "runtime/Num.h"
#include "vexel/VxG.h"
#include "vexel/graphics/VxGraphic.h"
#include "vexel/system/VxAssets.h"
#include "vexel/system/frontEnds/BitmapFrontEnd.h"
#include "vexel/util/VxDestroyUtil.h"

namespace vexel::addons::ui {


RT_REGISTER(VxUIButton)
void VxUIButton::bind(rt::ClassBuilder<VxUIButton>& c) {
  c.field("_noIconGraphicsBkup", &VxUIButton::_noIconGraphicsBkup);
  c.field("up_style", &VxUIButton::up_style);
  c.field("over_style", &VxUIButton::over_style);
  c.field("down_style", &VxUIButton::down_style);
  c.field("up_toggle_style", &VxUIButton::up_toggle_style);
  c.field("over_toggle_style", &VxUIButton::over_toggle_style);
  c.field("down_toggle_style", &VxUIButton::down_toggle_style);
  c.method("destroy", &VxUIButton::destroy);
  c.method("clone", &VxUIButton::clone);
  c.method("resetHelpers", &VxUIButton::resetHelpers);
  c.method("loadDefaultGraphic", &VxUIButton::loadDefaultGraphic);
  c.method("onUpHandler", &VxUIButton::onUpHandler);
  c.method("onDownHandler", &VxUIButton::onDownHandler);
  c.method("onOverHandler", &VxUIButton::onOverHandler);
  c.method("onOutHandler", &VxUIButton::onOutHandler);
  c.method("copyStyle", &VxUIButton::copyStyle, {"cb"});
  c.method("resize", &VxUIButton::resize, {"W", "H"});
  c.method("autoCenterLabel", &VxUIButton::autoCenterLabel);
  c.method("getLabel", &VxUIButton::getLabel);
  c.method("setLabel", &VxUIButton::setLabel, {"t"});
  c.method("setLabelFormat", &VxUIButton::setLabelFormatByName,
           {{"Font", rt::Value()}, {"Size", 8}, {"Color", static_cast<int32_t>(0xFFFFFFFF)}, {"Align", rt::Value()},
            {"Border", rt::Value()}, {"BorderColor", 0}, {"Embedded", true}});
  c.method("addIcon", &VxUIButton::addIcon, {"icon", {"X", 0}, {"Y", 0}, {"center", true}});
  c.method("removeIcon", &VxUIButton::removeIcon);
  c.method("changeIcon", &VxUIButton::changeIcon, {"newIcon"});
  c.constructor<double, double, rt::String, rt::Value, bool, bool, int32_t>(
      {{"X", 0}, {"Y", 0}, "Label", "OnClick", {"LoadDefaultGraphics", true}, {"LoadBlank", false},
       {"Color", static_cast<int32_t>(0xFFFFFFFF)}});
}

void VxUIButton::construct(double x, double y, rt::String labelText, rt::Value onClick, bool loadDefaultGraphics,
                           bool loadBlank, int32_t color) {
  VxUITypedButton::construct(x, y, std::move(onClick));
  set_color(color);
  if (!labelText.isNull()) {
    // The caption starts 80 wide, the same as the fallback width of a button that has no size yet.
    auto caption = rt::make<VxUIText>(0, 0, 80, labelText, 8, true);
    set_label(caption);
    caption->setFormat(nullptr, 8, 0x333333, "center", text::VxTextBorderStyle::NONE, 0, true);
  }
  // Has to be set before the sizing below, since doResize is passed the flag.
  if (loadBlank) _no_graphic = true;
  // Without a skin the button has no size yet: the resize falls back to 80 x 20.
  if (loadDefaultGraphics) resize(get_width(), get_height());
  else doResize(get_width(), get_height(), _no_graphic);
}

void VxUIButton::loadDefaultGraphic() {}

// ---- label styles ----

void VxUIButton::applyStateStyle(const StyleRef& untoggled, const StyleRef& whileToggled) {
  if (!label) return;
  const StyleRef& style = toggled ? whileToggled : untoggled;
  // A state without a style leaves the label as the last state left it: with a down_style but no
  // up_style, the label keeps its pressed colour after the release.
  if (!style) return;
  // A style without a colour sets 0 instead of keeping the old colour, whereas a style without a
  // border leaves the old border in place.
  label->set_color(style->color.isNull() ? 0 : style->color.toInt());
  if (const BorderDef::Ref& border = style->border) {
    label->set_borderStyle(border->style);
    label->set_borderColor(border->color);
    label->set_borderSize(border->size);
    label->set_borderQuality(border->quality);
  }
}

void VxUIButton::onUpHandler() {
  // The base runs first, so the style is chosen by the toggle state as it stands after the base
  // handler. The other three handlers keep the same order.
  VxUITypedButton::onUpHandler();
  applyStateStyle(up_style, up_toggle_style);
}

void VxUIButton::onDownHandler() {
  VxUITypedButton::onDownHandler();
  applyStateStyle(down_style, down_toggle_style);
}

void VxUIButton::onOverHandler() {
  VxUITypedButton::onOverHandler();
  applyStateStyle(over_style, over_toggle_style);
}

void VxUIButton::onOutHandler() {
  VxUITypedButton::onOutHandler();
  // Leaving has no style of its own: the label goes back to the up style.
  applyStateStyle(up_style, up_toggle_style);
}

// Null without a label, and also when the label is a text but not a VxUIText.
rt::Ref<VxUIText> VxUIButton::getLabel() { return rt::dynamicCast<VxUIText>(label); }

rt::Ref<VxUIText> VxUIButton::setLabel(rt::Ref<VxUIText> t) {
  set_label(t);
  return getLabel();
}

text::VxText::Ref VxUIButton::setLabelFormat(rt::String font, int32_t size, int32_t color, rt::String align,
                                            std::optional<text::VxTextBorderStyle> border, int32_t borderColor,
                                            bool embedded) {
  if (!label) return nullptr;
  label->setFormat(font, size, color, align, border, borderColor, embedded);
  return label;
}

text::VxText::Ref VxUIButton::setLabelFormatByName(rt::String font, int32_t size, int32_t color, rt::String align,
                                                  rt::Value border, int32_t borderColor, bool embedded) {
  std::optional<text::VxTextBorderStyle> style;
  if (!border.isNull()) style = rt::Convert<text::VxTextBorderStyle>::from(border);
  return setLabelFormat(font, size, color, align, style, borderColor, embedded);
}

void VxUIButton::copyStyle(VxUITypedButton::Ref cb) {
  VxUITypedButton::copyStyle(cb);
  auto other = rt::dynamicCast<VxUIButton>(cb);
  if (!other) return;
  // Only the references are copied, so both buttons share the style objects and an edit to one of
  // them reaches both labels at their next state change.
  up_style = other->up_style;
  over_style = other->over_style;
  down_style = other->down_style;
  up_toggle_style = other->up_toggle_style;
  over_toggle_style = other->over_toggle_style;
  down_toggle_style = other->down_toggle_style;
  // A label's format goes only from a label to a label (a clone of a button without one).
  auto theirs = other->getLabel();
  if (!theirs || !label) return;
  const rt::Ref<prism::TextFormat>& format = theirs->textField->defaultTextFormat;
  // A font whose name contains the default's is passed on as null, as construct does for the
  // default look; any other font goes through FontDef below.
  if (theirs->get_font().indexOf(system::VxAssets::FONT_DEFAULT) != -1) {
    label->setFormat(nullptr, format->size.isNull() ? 0 : rt::toInt(format->size.toFloat()),
                     format->color.isNull() ? static_cast<int32_t>(0xFFFFFFFF) : format->color.toInt(),
                     text::VxTextAlign::fromPrism(format->align), theirs->borderStyle, theirs->borderColor,
                     theirs->textField->embedFonts);
  } else {
    FontDef::copyFromVxText(theirs)->apply(nullptr, label);
  }
}

VxSprite::Ref VxUIButton::clone() {
  // The copy starts at 0, 0 whatever this button's position. A null text keeps a button without a
  // label that way, and the false skips the default skin because copyGraphic brings this button's
  // own.
  auto copy = rt::make<VxUIButton>(0, 0, label ? label->text : rt::String(), onUp ? onUp->callback : rt::Value(), false);
  copy->copyGraphic(Ref(this));
  copy->copyStyle(Ref(this));
  return copy;
}

void VxUIButton::resetHelpers() {
  VxUITypedButton::resetHelpers();
  if (!label) return;
  // The label follows the button's width first; the field width is then taken from the label, so
  // these lines must stay in this order.
  label->frameWidth = rt::toInt(get_width());
  label->set_width(label->frameWidth);
  label->set_fieldWidth(label->width);
  label->set_size(label->get_size());
}

void VxUIButton::resize(double width, double height) { VxUITypedButton::resize(width, height); }

void VxUIButton::autoCenterLabel() { VxUITypedButton::autoCenterLabel(); }

// ---- icons ----

void VxUIButton::addIcon(VxSprite::Ref icon, int32_t x, int32_t y, bool center) {
  if (!icon || !graphic || !icon->graphic) rt::throwNullObject();
  _noIconGraphicsBkup = graphic->bitmap->clone();
  // The shared skin stays clean: the icon goes onto a cached copy of its own.
  auto withIcon = VxG::bitmap->add(rt::Value(_noIconGraphicsBkup->clone()), false, graphic->key + ",icon:" + icon->graphic->key);
  // The button's current size is passed as the frame size, so the copy is cut into the same looks
  // as the skin was.
  loadGraphic(rt::Value(withIcon), true, rt::toInt(get_width()), rt::toInt(get_height()));
  if (center) {
    // Centring replaces the x and y passed in: a 16 x 16 icon on an 80 x 20 button lands at 32, 2.
    x = rt::toInt((get_width() - icon->get_width()) * 0.5);
    y = rt::toInt((get_height() - icon->get_height()) * 0.5);
  }
  for (int32_t i = 0; i < get_numFrames(); ++i) {
    // Every look past the third (the toggled ones) takes the pressed label offset.
    const math::VxPoint& offset = labelOffsets->get(std::min(i, 2));
    // The looks are stacked downwards, one button height each: on a button 20 high, look 2 starts
    // at 40, and y and its label offset are added to that.
    stamp(icon, x + rt::toInt(offset->x), rt::toInt(get_height() * i) + y + rt::toInt(offset->y));
  }
}

void VxUIButton::removeIcon() {
  if (!_noIconGraphicsBkup || !graphic) return;
  // The pixels are restored inside the current graphic, which stays in use under its key; without
  // a backup nothing happens.
  const BitmapRef& pixels = graphic->bitmap;
  pixels->fillRect(pixels->get_rect(), 0);
  pixels->copyPixels(_noIconGraphicsBkup, _noIconGraphicsBkup->get_rect(), rt::make<prism::Point>(0, 0));
  dirty = true;
}

void VxUIButton::changeIcon(VxSprite::Ref icon) {
  // Removing comes first because addIcon takes its backup from the current pixels; the other way
  // round, the old icon would end up in the backup and under the new one.
  removeIcon();
  addIcon(std::move(icon), 0, 0, true);
}

void VxUIButton::destroy() {
  _noIconGraphicsBkup = util::VxDestroyUtil::dispose(_noIconGraphicsBkup);
  VxUITypedButton::destroy();
}

// ---- the sprite button ----

RT_REGISTER(VxUISpriteButton)
void VxUISpriteButton::bind(rt::ClassBuilder<VxUISpriteButton>& c) {
  c.constructor<double, double, rt::Ref<VxSprite>, rt::Value>({{"X", 0}, {"Y", 0}, "Asset", "OnClick"});
}

void VxUISpriteButton::construct(double x, double y, rt::Ref<VxSprite> labelSprite, rt::Value onClick) {
  VxUITypedButton::construct(x, y, std::move(onClick));
  // Without a sprite the button simply has no label, and nothing throws.
  if (labelSprite) set_label(labelSprite);
}

}  // namespace vexel::addons::ui
