// The debugger's shared pieces: its text fields and icons, the root and its layouts, the
// front end's members, the icon button and tooltips.
#include <gtest/gtest.h>

#include <cmath>

#include "DebuggerFixture.h"
#include "platform/prism/MouseEvent.h"
#include "runtime/Function.h"
#include "runtime/Reflect.h"
#include "vexel/system/VxAssets.h"
#include "vexel/system/debug/DebuggerUtil.h"
#include "vexel/system/debug/interaction/tools/Pointer.h"
#include "vexel/system/ui/VxSystemButton.h"

namespace {

using vexel::VxG;
using vexel::system::debug::DebuggerUtil;
using vexel::system::debug::Tooltip;
using vexel::system::debug::TooltipOverlay;
using vexel::system::ui::VxSystemButton;

// The colour is split in two: the low 24 bits go to the text format and the top byte becomes the
// field's alpha. 0x80FFFFFF gives white text at 128 / 255, about 0.5.
TEST(DebuggerTextFields, OneStyleFromPositionColourAndSize) {
  vxtest::app();
  struct Case { int32_t color; uint32_t rgb; double alpha; };
  const Case cases[] = {
      {static_cast<int32_t>(0xFFFFFFFFu), 0xFFFFFF, 1.0},
      {0x00FF0000, 0xFF0000, 0.0},  // red on an invisible field
      {static_cast<int32_t>(0x80FFFFFFu), 0xFFFFFF, 128 / 255.0},
  };
  for (const Case& c : cases) {
    auto f = DebuggerUtil::createTextField(-3, 2.5, c.color, 20);
    EXPECT_EQ(f->x, -3);
    EXPECT_EQ(f->y, 2.5);
    EXPECT_DOUBLE_EQ(double(f->alpha), c.alpha);
    EXPECT_EQ(f->defaultTextFormat->color.toInt(), int32_t(c.rgb));
    EXPECT_EQ(f->defaultTextFormat->size.toInt(), 20);
    EXPECT_EQ(f->defaultTextFormat->font, vexel::system::VxAssets::FONT_DEBUGGER);
    EXPECT_TRUE(f->defaultTextFormat->bold.isNull());  // nothing else is set
  }
  // Called by name with no arguments, the function has to fill in its own defaults: position 0,
  // opaque, size 12.
  const rt::ClassInfo* util = rt::Type::resolveClass("vexel.system.debug.DebuggerUtil");
  ASSERT_TRUE(util);
  auto f = rt::call(rt::Reflect::getStatic(*util, "createTextField").value(), {}).as<prism::TextField>();
  ASSERT_TRUE(f);
  EXPECT_EQ(f->x, 0);
  EXPECT_EQ(double(f->alpha), 1);
  EXPECT_EQ(f->defaultTextFormat->size.toInt(), 12);
  EXPECT_FALSE(f->selectable);
  EXPECT_FALSE(f->multiline);
  EXPECT_FALSE(f->wordWrap);
  EXPECT_TRUE(f->embedFonts);
  EXPECT_EQ(f->autoSize.text(), "left");
  auto bitmap = rt::make<prism::BitmapData>(3, 3);
  // A bitmap passed to fixSize comes back as the same object, not as a copy.
  EXPECT_EQ(DebuggerUtil::fixSize(bitmap), bitmap);
}

TEST(DebuggerIcons, EveryIconIsABlankBitmapMadeByNameWithFourArguments) {
  vxtest::app();
  for (const char* name :
       {"vexel.system.debug._VxDebugger.GraphicVexel", "vexel.system.debug._VxDebugger.GraphicDrawDebug",
        "vexel.system.debug.GraphicLog", "vexel.system.debug.GraphicStats", "vexel.system.debug.GraphicWatch",
        "vexel.system.debug.GraphicBitmapLog", "vexel.system.debug.GraphicConsole",
        "vexel.system.debug.GraphicArrowLeft", "vexel.system.debug.GraphicArrowRight",
        "vexel.system.debug.GraphicCloseButton", "vexel.system.debug.GraphicInteractive",
        "vexel.system.debug._Window.GraphicWindowHandle",
        "vexel.system.debug.interaction.tools._Mover.GraphicMoverTool",
        "vexel.system.debug.interaction.tools._Eraser.GraphicEraserTool",
        "vexel.system.debug.interaction.tools._ToggleBounds.GraphicToggleBoundsTool",
        "vexel.system.debug.interaction.tools._Transform.GraphicTransformTool",
        "vexel.system.debug.interaction.tools._Transform.GraphicTransformCursorDefault",
        "vexel.system.debug.interaction.tools._Transform.GraphicTransformCursorScaleY",
        "vexel.system.debug.interaction.tools._Transform.GraphicTransformCursorScaleX",
        "vexel.system.debug.interaction.tools._Transform.GraphicTransformCursorScaleXY",
        "vexel.system.debug.interaction.tools._Transform.GraphicTransformCursorRotate",
        "vexel.system.debug.interaction.tools.GraphicCursorCross"}) {
    // A class that is not registered under this exact name resolves to null, so the table also
    // pins the names scripts use.
    const rt::ClassInfo* cls = rt::Type::resolveClass(name);
    ASSERT_TRUE(cls) << name;
    // With just a width and height, the other two arguments fall back to their defaults, which
    // give an opaque white bitmap. Pixel (9, 9) is the last one of the 10 x 10.
    const rt::Value sized[] = {rt::Value(10), rt::Value(10)};
    auto icon = rt::Type::createInstance(cls, rt::Args(sized, 2)).as<prism::BitmapData>();
    ASSERT_TRUE(icon) << name;
    EXPECT_EQ(icon->get_width(), 10) << name;
    EXPECT_EQ(uint32_t(icon->getPixel32(9, 9)), 0xFFFFFFFFu) << name;
    // A size of zero is accepted and kept. The fill colour in the fourth place then has no pixel
    // to colour.
    const rt::Value empty[] = {rt::Value(0), rt::Value(0), rt::Value(true), rt::Value(0x12345678)};
    auto none = rt::Type::createInstance(cls, rt::Args(empty, 4)).as<prism::BitmapData>();
    EXPECT_EQ(none->get_width(), 0) << name;
    EXPECT_EQ(none->get_height(), 0) << name;
  }
}

TEST(DebuggerIcons, ThePointersCrossIsDrawnWhenMadeWithoutASize) {
  vxtest::app();
  using vexel::system::debug::interaction::tools::GraphicCursorCross;
  // As a sprite's class graphic is made.
  auto cross = vexel::system::VxAssets::getBitmapFromClass(GraphicCursorCross::staticClass().asValue());
  ASSERT_TRUE(cross);
  // The arms run along the middle column and row. Going left along row 1 from the centre column
  // gives white at mid, black at mid - 1 and nothing by column 1.
  const int32_t n = GraphicCursorCross::CROSS_SIZE, mid = n / 2;
  EXPECT_EQ(cross->get_width(), n);
  EXPECT_EQ(uint32_t(cross->getPixel32(mid, mid)), 0xFFFFFFFFu);
  EXPECT_EQ(uint32_t(cross->getPixel32(mid, 1)), 0xFFFFFFFFu);
  EXPECT_EQ(uint32_t(cross->getPixel32(mid - 1, 1)), 0xFF000000u);  // the rim
  EXPECT_EQ(uint32_t(cross->getPixel32(1, 1)), 0u);                 // clear between the arms
}

TEST(DebuggerRoot, AnEmptySpriteAndSixLayoutsByName) {
  vxtest::app();
  auto rootValue = rt::Type::createInstance(rt::Type::resolveClass("vexel.system.debug.VxDebugger"), {});
  auto root = rootValue.as<vexel::system::debug::VxDebugger>();
  ASSERT_TRUE(root);
  EXPECT_EQ(root->numChildren(), 0);
  EXPECT_EQ(double(root->alpha), 1);
  const rt::EnumInfo* layouts = rt::EnumRegistry::find("vexel.system.debug.VxDebuggerLayout");
  ASSERT_TRUE(layouts);
  // The order is part of the check: a name's place here must equal its index in the enum.
  const char* names[] = {"STANDARD", "MICRO", "BIG", "TOP", "LEFT", "RIGHT"};
  for (int32_t i = 0; i < 6; ++i) {
    rt::Value v = layouts->create(names[i]);
    EXPECT_EQ(v.as<rt::EnumValue>()->index(), i);
    // Compares pointers: creating a layout by name or by index must give the one shared value, so
    // layouts can be compared by identity.
    EXPECT_EQ(v.as<rt::EnumValue>().get(), layouts->createByIndex(i).as<rt::EnumValue>().get());  // one each
  }
  EXPECT_EQ(layouts->create("TOP").toText().text(), "VxDebuggerLayout.TOP");
  // An unknown name yields null instead of throwing, so a caller has to test the result.
  EXPECT_TRUE(layouts->create("MIDDLE").isNull());
  // The front end takes a layout and does nothing with it.
  auto frontEnd = rt::make<vexel::system::frontEnds::DebuggerFrontEnd>();
  EXPECT_FALSE(frontEnd->visible);
  // The signal exists as soon as the front end is made, so listeners can be added before the
  // debugger is ever shown.
  ASSERT_TRUE(frontEnd->visibilityChanged);
  frontEnd->setLayout(vexel::system::debug::VxDebuggerLayout::TOP);
  const rt::Value big = layouts->create("BIG");
  // The same call through reflection, where the layout arrives as a plain value and has to be
  // converted. It passes if nothing is thrown.
  rt::Reflect::callNamed(rt::Value(frontEnd), "setLayout", rt::Args(&big, 1));
}

class SystemButton : public vxtest::DebuggerTest {
 protected:
  // A 20 x 20 button at (100, 100) in the debugger's container.
  rt::Ref<VxSystemButton> button(bool toggleMode, rt::Value handler = rt::Value()) {
    // Filled with opaque white. It spans 100 to 120 both ways, so the tests use (110, 110) as a
    // point on it and (300, 300) as one well off it.
    auto b = rt::make<VxSystemButton>(rt::make<prism::BitmapData>(20, 20, true, -1), handler, toggleMode);
    b->x = 100;
    b->y = 100;
    container->addChild(b);
    return b;
  }
  // The handler reads made when it is called, not when it is created, so a test must store the
  // button there before the first click. It also holds the fixture by plain pointer and must not
  // run after the test.
  rt::Value counter() {
    return rt::closure([this](rt::Args) {
      ++handled;
      toggledSeen = made->toggled;
      return rt::Value();
    });
  }
  rt::Ref<VxSystemButton> made;
  int handled = 0;
  bool toggledSeen = false;
};

TEST_F(SystemButton, HoverDimsItAndLeavingUndoesIt) {
  made = button(false, counter());
  moveTo(110, 110);
  // Hovering takes 0.2 off the alpha and leaving gives it back.
  EXPECT_DOUBLE_EQ(double(made->alpha), 0.8);
  moveTo(300, 300);
  EXPECT_DOUBLE_EQ(double(made->alpha), 1.0);
  // Out of toggle mode a click flips the state and calls the handler, the alpha is left
  // where hovering put it.
  click(110, 110);
  EXPECT_EQ(handled, 1);
  EXPECT_TRUE(made->toggled);
  EXPECT_TRUE(toggledSeen);  // the handler reads the new state
  EXPECT_DOUBLE_EQ(double(made->alpha), 0.8);
}

// Two rules meet here. A change of state sets the alpha outright, to 0.3 when toggled and 1 when
// not, while entering and leaving shift it by 0.2. Toggled, leaving goes from 0.3 to 0.5 and
// entering returns to 0.3.
TEST_F(SystemButton, InToggleModeTheStateShowsAsTransparency) {
  made = button(true, counter());
  EXPECT_DOUBLE_EQ(double(made->alpha), 1.0);  // toggle mode alone changes nothing
  moveTo(110, 110);
  EXPECT_NEAR(double(made->alpha), 0.8, 1e-12);
  mouseDown(110, 110);
  mouseUp(110, 110);
  EXPECT_TRUE(made->toggled);
  EXPECT_NEAR(double(made->alpha), 0.3, 1e-12);
  moveTo(300, 300);
  EXPECT_NEAR(double(made->alpha), 0.5, 1e-12);
  moveTo(110, 110);
  EXPECT_NEAR(double(made->alpha), 0.3, 1e-12);
  // The pointer is already on the button, so the move inside click() brings no second dimming.
  // Untoggling sets the alpha to 1 during the hover, which is why leaving then reaches 1.2 before
  // the limit.
  click(110, 110);
  EXPECT_FALSE(made->toggled);
  moveTo(300, 300);
  EXPECT_EQ(double(made->alpha), 1.0);  // 1.2 kept at 1
  EXPECT_EQ(handled, 2);
  made->set_toggled(true);  // shows a state without a click
  // The alpha is 0.3 although the pointer is away: the setter does not look at hovering. The
  // handler count stays at 2 because the setter does not call the handler.
  EXPECT_NEAR(double(made->alpha), 0.3, 1e-12);
  EXPECT_EQ(handled, 2);
  // By name, a property write runs the setter; a plain field write only stores the flag.
  rt::Reflect::setProperty(rt::Value(made), "toggled", rt::Value(false));
  EXPECT_FALSE(made->toggled);
  EXPECT_DOUBLE_EQ(double(made->alpha), 1.0);
  // The flag and the look part ways here: toggled becomes true while the alpha stays at 1, because
  // the setter that would have changed it is bypassed.
  rt::Reflect::setField(rt::Value(made), "toggled", rt::Value(true));
  EXPECT_TRUE(made->toggled);
  EXPECT_DOUBLE_EQ(double(made->alpha), 1.0);
}

TEST_F(SystemButton, APressIsRememberedWhileDisabledAndWhenReleasedElsewhere) {
  made = button(false, counter());
  // Being disabled stops the dimming but not the recording of a press. Once the button is enabled
  // again, the release alone completes the click.
  made->enabled = false;
  moveTo(110, 110);
  EXPECT_EQ(double(made->alpha), 1.0);  // disabled: no dimming
  mouseDown(110, 110);
  made->enabled = true;
  mouseUp(110, 110);
  EXPECT_EQ(handled, 1);

  mouseDown(110, 110);
  moveTo(300, 300);
  mouseUp(300, 300);
  EXPECT_EQ(handled, 1);
  // A release outside the button does not reach it, so the press stays on record.
  EXPECT_TRUE(made->_mouseDown);
  moveTo(110, 110);
  mouseUp(110, 110);  // no new press: the old one completes the click
  EXPECT_EQ(handled, 2);
}

TEST_F(SystemButton, IconsAndTheEnd) {
  // Neither icon nor handler is required; without an icon there is no child at all.
  auto b = rt::make<VxSystemButton>(nullptr, rt::Value());
  EXPECT_EQ(b->numChildren(), 0);
  b->changeIcon(rt::make<prism::BitmapData>(4, 4));
  auto second = rt::make<prism::BitmapData>(20, 20, true, -1);
  // The new icon takes the place of the old one: one child remains, not two.
  b->changeIcon(second);
  ASSERT_EQ(b->numChildren(), 1);
  EXPECT_EQ(b->_icon->bitmapData, second);
  b->x = 100;
  b->y = 100;
  container->addChild(b);
  click(110, 110);  // no handler: the state flips all the same
  EXPECT_TRUE(b->toggled);
  // Destroying removes the listeners and clears the icon reference but leaves the children in
  // place. The button is still on the stage, so the move and click that follow do pass over it,
  // without effect.
  b->destroy();
  moveTo(300, 300);
  click(110, 110);
  EXPECT_TRUE(b->toggled);
  EXPECT_EQ(double(b->alpha), 0.8);  // left where the last hover put it
  EXPECT_EQ(b->numChildren(), 1);   // the icon is still shown
  EXPECT_FALSE(b->_icon);
}

class Tooltips : public vxtest::DebuggerTest {
 protected:
  // Covers 90 to 130 across and 40 to 60 down, so (100, 50) and (120, 55) both lie on it. It is
  // filled white, and it is added to the container before the tooltip.
  rt::Ref<prism::Sprite> owner() {
    auto s = rt::make<prism::Sprite>();
    s->addChild(rt::make<prism::Bitmap>(rt::make<prism::BitmapData>(40, 20, true, -1)));
    s->x = 90;
    s->y = 40;
    container->addChild(s);
    return s;
  }
};

TEST_F(Tooltips, TheBoxFitsItsTextOrTheSizeAsked) {
  auto t = Tooltip::add(nullptr, "Pointer");
  const double w = t->textField->textWidth(), h = t->textField->textHeight();
  // The measured text size is cut to a whole number before 8 pixels are added for the margins.
  EXPECT_EQ(t->_width, int32_t(w) + 8);
  EXPECT_EQ(t->_height, int32_t(h) + 8);
  EXPECT_FALSE(t->visible);
  // The sign of a requested size is dropped, and a zero leaves that side to be measured. So -100
  // by 0 gives a width of 100 + 8 and a height taken from the text.
  t->resize(-100, 0);
  EXPECT_EQ(t->maxSize->x, 100);
  EXPECT_EQ(t->_width, 108);
  EXPECT_EQ(t->_height, int32_t(h) + 8);
  // The background is stretched by scale, so its scale equals the box's size in pixels.
  EXPECT_EQ(t->_background->scaleX, 108);
  EXPECT_EQ(t->_shadow->y, t->_height);
  // Requests are cut to whole numbers, so 0.9 becomes 0 and both sides are measured again.
  t->resize(0.9, 0.9);
  EXPECT_EQ(t->_width, int32_t(w) + 8);
  // A longer text wraps in the width the field had, and is measured so.
  t->setText("a longer text than before");
  EXPECT_LE(t->_width, int32_t(w) + 8 + 8);
  EXPECT_GT(t->_height, int32_t(h) + 8);
  EXPECT_FALSE(t->visible);  // a new text does not show it
}

TEST_F(Tooltips, ItShowsBesideThePointerOverItsOwnerAndKeepsToTheStage) {
  auto element = owner();
  auto t = Tooltip::add(element, "tip");
  moveTo(100, 50);
  EXPECT_TRUE(t->visible);
  // The tooltip is placed 10 pixels right of and below the pointer: (100, 50) gives (110, 60).
  EXPECT_EQ(t->x, 110);
  EXPECT_EQ(t->y, 60);
  // It is last in the container and so drawn above everything else there, its owner included.
  EXPECT_EQ(container->getChildIndex(t), container->numChildren() - 1);
  moveTo(120, 55);  // still over: it does not follow
  EXPECT_EQ(t->x, 110);
  moveTo(500, 500);
  EXPECT_FALSE(t->visible);

  const int32_t stageWidth = vxtest::stage().stageWidth();
  t->reposition(-20, -5);
  EXPECT_EQ(t->x, 0);
  EXPECT_EQ(t->y, 0);
  const double width = t->width();
  // Asks for a place that would leave 7 pixels past the right edge; the tooltip is pulled back
  // until it just touches it.
  t->reposition(stageWidth - width + 7, 10);
  EXPECT_DOUBLE_EQ(t->x, stageWidth - width);
  // When the tooltip is wider than the stage both edges cannot hold. The right one wins, which
  // leaves x negative.
  t->resize(stageWidth + 100, 0);
  t->reposition(30, 10);
  EXPECT_DOUBLE_EQ(t->x, stageWidth - t->width());
  EXPECT_LT(t->x, 0);
  // One without an owner never shows by itself.
  auto loose = Tooltip::add(nullptr, "loose");
  moveTo(100, 50);
  EXPECT_FALSE(loose->visible);
}

TEST_F(Tooltips, RemovingTakesTheFirstOneOfTheElement) {
  auto element = owner();
  // Both have the same owner, so the order in which they were added decides which one a removal
  // takes.
  auto first = Tooltip::add(element, "one"), second = Tooltip::add(element, "two");
  auto loose = Tooltip::add(nullptr, "loose");
  EXPECT_TRUE(Tooltip::remove(element));
  EXPECT_FALSE(first->textField);  // destroyed
  EXPECT_TRUE(second->textField);
  EXPECT_TRUE(Tooltip::remove(element));
  // The element has no tooltip left, which is reported as false, not as an error.
  EXPECT_FALSE(Tooltip::remove(element));
  // Null is matched like any other owner, so this finds the loose tooltip, whose owner is null.
  EXPECT_TRUE(Tooltip::remove(nullptr));
  EXPECT_FALSE(loose->owner);
  EXPECT_EQ(Tooltip::_tooltips->length(), 0);
  moveTo(100, 50);  // the destroyed overlays no longer listen
  EXPECT_FALSE(second->visible);
  first->destroy();  // again: nothing
  // Destroying twice is harmless, but using a destroyed tooltip throws, since its text field is
  // gone.
  EXPECT_THROW(first->setText("x"), rt::Thrown);
  Tooltip::_container = nullptr;
  EXPECT_THROW(Tooltip::add(nullptr, "no container"), rt::Thrown);
  // The failed add left nothing in the list, so no half-made tooltip can be found later.
  EXPECT_EQ(Tooltip::_tooltips->length(), 0);
}

}  // namespace
