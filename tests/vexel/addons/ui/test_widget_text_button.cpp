/*
 * Tests the button with a text label by simulating the pointer and reading the label's format, the
 * skin's pixels and the graphic's cache key. One group follows the styles that pointer states
 * apply to the label, with and without toggling. Another covers icons, which are drawn into a
 * separate cached graphic that several buttons may share, so that one button's change shows on
 * another. The last ones check that clones carry skin, styles, label format and callback, and that
 * button and style can be built by name. Input takes effect in update, so each pointer step is
 * followed by one before the result is read.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/Reflect.h"
#include "vexel/addons/ui/ButtonLabelStyle.h"
#include "vexel/addons/ui/VxUIButton.h"
#include "vexel/addons/ui/WidgetFixture.h"
#include "vexel/graphics/VxGraphic.h"
#include "vexel/system/VxAssets.h"

using namespace vexel;
using addons::ui::BorderDef;
using addons::ui::ButtonLabelStyle;
using addons::ui::FontDef;
using addons::ui::VxUIButton;
using addons::ui::VxUIText;
using text::VxTextBorderStyle;

namespace {

class WidgetTextButton : public vxtest::WidgetTest {
 protected:
  // Font and alignment stay null, so a style made here can affect no more than colour and border.
  static ButtonLabelStyle::Ref style(rt::Value color, BorderDef::Ref border = nullptr) {
    return rt::make<ButtonLabelStyle>(nullptr, nullptr, color, border);
  }
  static int32_t colorOf(const rt::Ref<VxUIButton>& b) { return b->getLabel()->_defaultFormat->color.toInt(); }
  // The cast to unsigned lets a pixel be compared with literals such as 0xFFFF00FFu, which would
  // be negative as signed values.
  static uint32_t at(const rt::Ref<prism::BitmapData>& b, int32_t x, int32_t y) {
    return static_cast<uint32_t>(b->getPixel32(x, y));
  }
};

TEST_F(WidgetTextButton, ADefaultButtonHasACentredDarkLabelOnTheBuiltInSkin) {
  auto b = placed<VxUIButton>(100, 100, "Save");
  auto label = b->getLabel();
  ASSERT_TRUE(label);
  EXPECT_EQ(colorOf(b), 0x333333);
  EXPECT_EQ(label->get_alignment().text(), "center");
  EXPECT_EQ(label->get_size(), 8);
  EXPECT_EQ(label->get_fieldWidth(), 80);
  EXPECT_EQ(b->get_width(), 80);
  EXPECT_EQ(b->get_height(), 20);
  EXPECT_EQ(b->get_numFrames(), 3);
  update();
  EXPECT_EQ(label->x, 100);
  // The label is centred vertically and rounded to a whole pixel, halves upwards. A label 13 high
  // would give 100 + 3.5 + 0.5 = 104.
  EXPECT_EQ(label->y, std::trunc(100 + (20 - label->get_height()) * 0.5 + 0.5));
  // A new skin lays the label out again across the button's width.
  b->resize(150, 30);
  EXPECT_EQ(label->frameWidth, 150);
  EXPECT_EQ(label->get_fieldWidth(), 150);
  EXPECT_EQ(label->get_size(), 8);

  // A button built without a text has no label at all, so formatting it yields null and a style
  // change has nothing to act on, while the pointer event is still sent.
  auto bare = placed<VxUIButton>(100, 200);
  EXPECT_FALSE(bare->label);
  EXPECT_FALSE(bare->setLabelFormat("x", 12));
  bare->over_style = style(0xFF0000);
  pointAt(110, 210);
  update();  // no label to style: nothing happens
  EXPECT_EQ(heardNames(), (std::vector<std::string>{"over_button"}));
}

TEST_F(WidgetTextButton, EachStateAppliesItsStyleAndLeavingAppliesTheUpOne) {
  auto b = placed<VxUIButton>(100, 100, "Go");
  b->up_style = style(0x0000AA);
  // The border is given as style, colour, size and quality; the checks below read all four back
  // from the label.
  b->over_style = style(0x00AA00, rt::make<BorderDef>(VxTextBorderStyle::OUTLINE, 0x112233, 2, 0.5));
  b->down_style = style(0xAA0000);
  pointAt(110, 110);
  update();
  EXPECT_EQ(colorOf(b), 0x00AA00);
  EXPECT_EQ(b->label->borderStyle, VxTextBorderStyle::OUTLINE);
  EXPECT_EQ(b->label->borderColor, 0x112233);
  EXPECT_EQ(b->label->borderSize, 2);
  EXPECT_EQ(b->label->borderQuality, 0.5);
  press();
  update();
  EXPECT_EQ(colorOf(b), 0xAA0000);
  // The pointer has not been moved, yet letting go applies the up style and not the over one.
  release();
  update();
  EXPECT_EQ(colorOf(b), 0x0000AA);
  pointAt(110, 110);
  update();
  pointAt(500, 500);
  update();
  EXPECT_EQ(colorOf(b), 0x0000AA);  // out: the up style, not the over one
}

TEST_F(WidgetTextButton, AToggledButtonUsesOnlyTheToggledStylesAndAStyleWithoutColourTurnsTheLabelBlack) {
  auto b = placed<VxUIButton>(100, 100, "T");
  b->has_toggle = true;
  // The untoggled over style is set as a trap: its green must not appear while the button is
  // toggled.
  b->over_style = style(0x00AA00);
  b->set_toggled(true);
  pointAt(110, 110);
  update();
  EXPECT_EQ(colorOf(b), 0x333333);  // no toggled over style: as the base left it
  // Set before the press but not used on the release: letting go first flips the button to
  // untoggled, and the style is then picked for that state. Had the toggled style been applied,
  // the label would have turned black here.
  b->up_toggle_style = style(rt::Value());
  press();
  update();
  release();  // flips back: the untoggled up style is unset too
  update();
  EXPECT_FALSE(b->toggled);
  EXPECT_EQ(colorOf(b), 0x333333);
  b->up_style = style(rt::Value());
  click(110, 110);  // toggled again: the toggled up style, which has no colour
  EXPECT_TRUE(b->toggled);
  EXPECT_EQ(colorOf(b), 0);

  // Applied directly, the same empty style changes nothing.
  auto direct = rt::make<VxUIText>(0, 0, 50, "x");
  direct->set_color(0x445566);
  // The colour is null, so the label keeps 0x445566. The black seen above therefore comes from the
  // way the button applies a style and not from the style itself.
  style(rt::Value())->apply(direct);
  EXPECT_EQ(direct->_defaultFormat->color.toInt(), 0x445566);
  auto full = rt::make<ButtonLabelStyle>(FontDef::copyFromVxText(direct), "right", 0x010203,
                                         rt::make<BorderDef>(VxTextBorderStyle::SHADOW, 0x777777));
  full->apply(direct);
  EXPECT_EQ(direct->_defaultFormat->color.toInt(), 0x010203);
  EXPECT_EQ(direct->get_alignment().text(), "right");
  EXPECT_EQ(direct->borderStyle, VxTextBorderStyle::SHADOW);
}

// Adding an icon must not touch the cached skin, since other buttons may show it. The button moves
// to a graphic whose key is the skin's key plus the icon's, and a second button with the same skin
// and icon lands on that same graphic.
TEST_F(WidgetTextButton, AnIconIsStampedIntoEveryLookOfASharedCopyOfTheSkin) {
  auto icon = rt::make<VxSprite>();
  icon->makeGraphic(4, 4, static_cast<int32_t>(0xFFFF00FFu), false, "icon4");
  auto b = placed<VxUIButton>(0, 0, "I");
  // Both buttons ask for the same skin with the same arguments, so the cache hands out one
  // graphic; the assertion below makes sure of it, as the sharing checks depend on it.
  b->loadGraphicSlice9(nullptr, 80, 20, nullptr, 0, -1, true);
  auto second = placed<VxUIButton>(0, 0, "J");
  second->loadGraphicSlice9(nullptr, 80, 20, nullptr, 0, -1, true);
  auto skin = b->graphic;
  const std::string skinKey = skin->key.text();
  ASSERT_EQ(second->graphic, skin);
  // A copy of the pixels before any icon is drawn, against which both the untouched skin and the
  // later removals are compared.
  const std::vector<uint32_t> clean = skin->bitmap->pixels();
  b->addIcon(icon);
  EXPECT_NE(b->graphic, skin);
  EXPECT_EQ(b->graphic->key.text(), skinKey + ",icon:icon4");
  EXPECT_EQ(skin->bitmap->pixels(), clean);  // the shared skin is never drawn on
  // Centred, on each look's label offset: the pressed one from the third look on.
  for (int32_t look = 0; look < 6; ++look) {
    // The looks are stacked 20 pixels apart, and a 4 x 4 icon is centred in 80 x 20 at (38, 8).
    // From the third look on it sits one pixel lower, so look 2 has it at 40 + 8 + 1 = 49. The
    // second check reads four rows further down, just below the icon.
    const int32_t y = 20 * look + 8 + (look >= 2 ? 1 : 0);
    EXPECT_EQ(at(b->graphic->bitmap, 38, y), 0xFFFF00FFu) << look;
    EXPECT_NE(at(b->graphic->bitmap, 38, y + 4), 0xFFFF00FFu) << look;
  }
  // The second button gets the same icon graphic back, and stamps it again.
  second->addIcon(icon);
  EXPECT_EQ(second->graphic, b->graphic);
  // Either removal brings back the pixels of that shared bitmap, and again and again.
  second->removeIcon();
  // The first button did not ask for a removal, but it loses its icon too because both hold one
  // bitmap.
  EXPECT_EQ(b->graphic->bitmap->pixels(), clean);
  b->addIcon(icon);
  b->removeIcon();
  b->removeIcon();
  EXPECT_EQ(b->graphic->bitmap->pixels(), clean);
  b->changeIcon(icon);
  // Removing an icon restores the pixels but not the key, so each further icon adds its part
  // again. This button was given one three times, twice by addIcon and once by changeIcon.
  EXPECT_EQ(b->graphic->key.text(), skinKey + ",icon:icon4,icon:icon4,icon:icon4");
}

TEST_F(WidgetTextButton, CloneAndCopyStyleCarryTheSkinTheStylesAndTheLabelFormat) {
  int clicks = 0;
  auto b = placed<VxUIButton>(0, 0, "Orig", counter(clicks));
  b->resize(100, 30);
  b->over_style = style(0x00FF00);
  b->setLabelFormat(nullptr, 12, 0x224466, "left", VxTextBorderStyle::OUTLINE, 0x998877);
  auto copy = rt::dynamicCast<VxUIButton>(b->clone());
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->getLabel()->text.text(), "Orig");
  // Original and clone share one style object, so editing it in place would affect both.
  EXPECT_EQ(copy->over_style, b->over_style);  // by reference
  EXPECT_EQ(copy->get_width(), 100);
  EXPECT_EQ(copy->get_height(), 30);
  EXPECT_EQ(copy->getLabel()->get_size(), 12);
  EXPECT_EQ(copy->getLabel()->_defaultFormat->color.toInt(), 0x224466);
  EXPECT_EQ(copy->getLabel()->get_alignment().text(), "left");
  EXPECT_EQ(copy->label->borderStyle, VxTextBorderStyle::OUTLINE);
  EXPECT_EQ(copy->label->borderColor, 0x998877);
  // Firing the clone's own event raises the counter to 1, which shows that the callback came
  // along.
  copy->onUp->fire();
  EXPECT_EQ(clicks, 1);

  // Cloning a button without a label must not create one, and size and styles are still copied.
  auto bare = placed<VxUIButton>();
  bare->resize(50, 25);
  bare->down_style = style(0x111111);
  auto bareCopy = rt::dynamicCast<VxUIButton>(bare->clone());
  EXPECT_FALSE(bareCopy->label);
  EXPECT_EQ(bareCopy->get_width(), 50);
  EXPECT_EQ(bareCopy->down_style, bare->down_style);
}

TEST_F(WidgetTextButton, ByNameTheButtonAndItsStyleAreClassesAndTheButtonIsLabeled) {
  const rt::ClassInfo* cls = rt::Type::resolveClass("vexel.addons.ui.VxUIButton");
  ASSERT_TRUE(cls);
  // The base is specialised by its label type, and that type is part of the name it is registered
  // under.
  EXPECT_EQ(rt::Type::getClassName(cls->base()).text(), "vexel.addons.ui.VxUITypedButton_vexel_text_VxText");
  auto fields = rt::Type::getInstanceFields(cls);
  ASSERT_GE(fields.size(), 7u);
  // The first and the seventh name mark the ends of the button's own fields, so an insertion
  // between them shows up as a shift.
  EXPECT_EQ(fields[0].text(), "_noIconGraphicsBkup");
  EXPECT_EQ(fields[6].text(), "down_toggle_style");
  rt::Value args[] = {1, 2, rt::Value("By name")};
  rt::Value made = rt::Type::createInstance(cls, rt::Args(args, 3));
  ASSERT_TRUE(made.as<VxUIButton>());
  EXPECT_EQ(made.as<VxUIButton>()->getLabel()->text.text(), "By name");
  EXPECT_EQ(made.as<VxUIButton>()->get_width(), 80);
  EXPECT_TRUE(rt::Type::isOfClass(made, rt::Type::resolveClass("vexel.addons.ui.interfaces.ILabeled")));

  const rt::ClassInfo* styleClass = rt::Type::resolveClass("vexel.addons.ui.ButtonLabelStyle");
  ASSERT_TRUE(styleClass);
  auto styleFields = rt::Type::getInstanceFields(styleClass);
  ASSERT_GE(styleFields.size(), 4u);
  EXPECT_EQ(styleFields[0].text(), "font");
  EXPECT_EQ(styleFields[3].text(), "align");
  // The constructor takes font, alignment, colour and border, an order that differs from the
  // declared fields, where alignment is fourth. The border is left out here and comes back null.
  rt::Value styleArgs[] = {rt::Value(), rt::Value("center"), 0x123456};
  auto s = rt::Type::createInstance(styleClass, rt::Args(styleArgs, 3)).as<ButtonLabelStyle>();
  ASSERT_TRUE(s);
  EXPECT_EQ(s->align.text(), "center");
  EXPECT_EQ(s->color.toInt(), 0x123456);
  EXPECT_FALSE(s->border);
}

}  // namespace
