/*
 * Exercises the text widget, whose resize changes the font size until the rendered text suits the
 * height asked for. The tests cover the three ways that search can end: a size that fits, the last
 * size before the text wraps, and the failsafe that gives up and restores the old size. The rest
 * checks the lower limit on the minimum height, what a clone takes over, and access by name and
 * through interfaces. Heights are compared as measured at run time, so no font metrics are written
 * into the tests.
 */
#include <gtest/gtest.h>

#include "runtime/Reflect.h"
#include "vexel/addons/ui/FontFixer.h"
#include "vexel/addons/ui/UIFixture.h"
#include "vexel/addons/ui/VxUIText.h"
#include "vexel/support/LogCapture.h"
#include "vexel/support/TestLibrary.h"

using namespace vexel;
using addons::ui::FontFixer;
using addons::ui::VxUIText;
using addons::ui::interfaces::IHasParams;
using addons::ui::interfaces::IResizable;
using addons::ui::interfaces::IVxUIWidget;

namespace {

class WidgetText : public vxtest::UITest {
 protected:
  // Reads the height of the bitmap behind the text, which is the one the search has to bring under
  // the target.
  static int32_t renderedHeight(const VxUIText::Ref& t) { return t->graphic->bitmap->get_height(); }
};

TEST_F(WidgetText, MinimumHeightIsNeverBelowOne) {
  auto t = rt::make<VxUIText>();
  EXPECT_EQ(t->minimumHeight, 1);
  // The setter returns what it stored: 0, 0.5 and -3 are all lifted to 1, while 24 passes
  // unchanged.
  struct Case { double in, stored; };
  for (const Case& c : {Case{0, 1}, Case{0.5, 1}, Case{-3, 1}, Case{24, 24}}) EXPECT_EQ(t->set_minimumHeight(c.in), c.stored);
  // Setting the property by name runs the same setter, so 0.25 is lifted to 1 as well.
  rt::Reflect::setProperty(rt::Value(t), "minimumHeight", 0.25);
  EXPECT_EQ(t->minimumHeight, 1);
}

// The target of 0.5 is raised to the minimum height of 1, which no font size can render into. The
// search therefore ends by its failsafe, logs the height it aimed for, and goes back to size 8
// instead of leaving the text at whatever size it had reached.
TEST_F(WidgetText, AShrinkNoSizeCanReachTripsTheFailsafeAndKeepsTheOldSize) {
  vxtest::LogCapture log;
  auto t = rt::make<VxUIText>(0, 0, 100, "Shrink me", 8);
  t->resize(100, 0.5);  // the minimum height of 1 is what it aims at: past every font size
  EXPECT_TRUE(log.saw("Loop failsafe tripped while resizing VxUIText to height(1)"));
  EXPECT_EQ(t->get_size(), 8);
  EXPECT_GT(renderedHeight(t), 1);
}

TEST_F(WidgetText, AShrinkStopsAtTheFirstSizeThatFits) {
  vxtest::LogCapture log;
  auto t = rt::make<VxUIText>(0, 0, 400, "Shrink", 24);
  const int32_t tall = renderedHeight(t);
  // Half the measured height, by integer division; the checks below use the same expression, so
  // both sides round alike.
  t->resize(400, tall / 2);
  EXPECT_FALSE(log.saw("failsafe"));
  const int32_t size = t->get_size();
  EXPECT_LT(size, 24);
  EXPECT_LE(renderedHeight(t), tall / 2);
  // A second text one size larger proves that the shrink did not overshoot: the size found fits,
  // and the next one up is already too tall.
  auto bigger = rt::make<VxUIText>(0, 0, 400, "Shrink", size + 1);
  bigger->get_height();
  EXPECT_GT(renderedHeight(bigger), tall / 2);  // one size up would not fit
}

TEST_F(WidgetText, AGrowStopsOneSizeBeforeTheTextWraps) {
  auto t = rt::make<VxUIText>(0, 0, 120, "Grow me wide", 8);
  t->get_height();
  // A text that already wraps at size 8 would make the rest of the test meaningless, so this is a
  // precondition.
  ASSERT_EQ(t->textField->numLines(), 1);
  t->resize(120, 500);
  const int32_t size = t->get_size();
  EXPECT_GT(size, 8);
  EXPECT_EQ(t->textField->numLines(), 1);
  t->set_size(size + 1);
  EXPECT_GT(t->textField->numLines(), 1);
}

// The target equals the current height, so neither direction has work to do; growing by even one
// size here would make text creep upwards with every repeated layout.
TEST_F(WidgetText, AResizeToTheCurrentHeightGrowsOnlyWhileShorter) {
  auto t = rt::make<VxUIText>(0, 0, 200, "Same", 12);
  const double h = t->get_height();
  t->resize(200, h);
  EXPECT_EQ(t->get_size(), 12);
  EXPECT_EQ(t->get_height(), h);
}

TEST_F(WidgetText, CloneCopiesTheLookButNotTheWidget) {
  vxtest::TestLibrary library("widget-text");
  // The font is put in the library and registered before setFormat names it by its path. The text
  // then ends up holding the font's own name, "DejaVu Sans", and not the path, and the clone must
  // carry that resolved name over.
  library.font("assets/fonts/plain.ttf", "DejaVuSans.ttf");
  FontFixer::add("assets/fonts/plain.ttf");
  auto t = rt::make<VxUIText>(5, 6, 150, "Copied", 14);
  t->setFormat("assets/fonts/plain.ttf", 14, static_cast<int32_t>(0xFF3366CC), "center",
               text::VxTextBorderStyle::OUTLINE, static_cast<int32_t>(0xFF101010));
  t->set_borderSize(2);
  t->set_borderQuality(0.5);
  t->name = "label";
  t->set_params(rt::newArray<rt::Value>({1, "two"}));
  t->minimumHeight = 9;

  auto copy = rt::dynamicCast<VxUIText>(t->clone());
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->text.text(), "Copied");
  EXPECT_EQ(copy->_font.text(), t->_font.text());
  EXPECT_EQ(copy->_font.text(), "DejaVu Sans");
  EXPECT_EQ(copy->get_size(), 14);
  // The top byte is masked off, so this compares red, green and blue and leaves alpha open.
  EXPECT_EQ(copy->color & 0xFFFFFF, 0x3366CC);
  EXPECT_EQ(copy->get_alignment().text(), "center");
  EXPECT_EQ(copy->borderStyle, text::VxTextBorderStyle::OUTLINE);
  EXPECT_EQ(copy->borderColor, static_cast<int32_t>(0xFF101010));
  EXPECT_EQ(copy->borderSize, 2);
  EXPECT_EQ(copy->borderQuality, 0.5);
  // From here on the values are those of a freshly built text: name, parameters, minimum height
  // and position belong to the one widget and are not carried over.
  EXPECT_TRUE(copy->name.isNull());
  EXPECT_FALSE(copy->params);
  EXPECT_EQ(copy->minimumHeight, 1);
  EXPECT_EQ(copy->x, 0);
  EXPECT_TRUE(copy->broadcastToVxUI);
}

TEST_F(WidgetText, InterfacesAndNamesReachTheTextField) {
  auto t = rt::make<VxUIText>(0, 0, 100, "Hi", 8);
  rt::Value v(t);
  ASSERT_TRUE(IVxUIWidget::isImplementedBy(v));
  ASSERT_TRUE(IResizable::isImplementedBy(v));
  ASSERT_TRUE(IHasParams::isImplementedBy(v));
  auto params = rt::newArray<rt::Value>({3});
  EXPECT_EQ(IHasParams::of(v)->set_params(params), params);
  EXPECT_EQ(t->params, params);  // kept, not copied
  vxtest::LogCapture log;
  // The same impossible target as in the failsafe test, now through the interface: the message
  // proves that the call lands in this widget's own resize.
  IResizable::of(v)->resize(100, 0.5);
  EXPECT_TRUE(log.saw("failsafe"));

  auto fields = rt::Type::getInstanceFields(&VxUIText::staticClass());
  ASSERT_GE(fields.size(), 4u);
  EXPECT_EQ(fields[0].text(), "broadcastToVxUI");
  EXPECT_EQ(fields[1].text(), "name");
  EXPECT_EQ(fields[2].text(), "params");
  EXPECT_EQ(fields[3].text(), "minimumHeight");
  // In order: x, y, field width, text and font size.
  rt::Value args[] = {1, 2, 50, rt::Value("Made"), 10};
  auto made = rt::Type::createInstance(rt::Type::resolveClass("vexel.addons.ui.VxUIText"), rt::Args(args, 5)).as<VxUIText>();
  ASSERT_TRUE(made);
  EXPECT_EQ(made->text.text(), "Made");
  EXPECT_EQ(made->get_size(), 10);
  EXPECT_EQ(made->minimumHeight, 1);
}

}  // namespace
