/*
 * Drives the numeric stepper from three sides, setters called by code, text left in its field, and
 * real clicks on its two buttons, and checks the stored value, the text shown and the events the
 * UI state hears. The fixture places a stepper in the state and hands out its field, so typed text
 * takes the same path as a user's. Input through the field or the buttons is reported as an event
 * pair, while setters work quietly. heardNames also empties the record, which is why later checks
 * see only newer events.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "runtime/Reflect.h"
#include "vexel/addons/ui/InputTextFixture.h"
#include "vexel/addons/ui/VxUIInputText.h"
#include "vexel/addons/ui/VxUINumericStepper.h"

using namespace vexel;
using addons::ui::VxUIInputText;
using addons::ui::VxUINumericStepper;
using Strings = std::vector<std::string>;

namespace {

class NumericStepper : public vxtest::InputTextTest {
 protected:
  // The default bounds of -999 and 999 are wide enough to leave small values alone. The first null
  // stands where the layout test passes a field of its own; given null, the stepper still has a
  // text_field to work with.
  rt::Ref<VxUINumericStepper> stepper(double step = 1, double start = 0, double min = -999, double max = 999,
                                      int32_t decimals = 0, int32_t stack = 1, bool percent = false) {
    return placed<VxUINumericStepper>(100, 50, step, start, min, max, decimals, stack, nullptr, nullptr, nullptr,
                                      percent);
  }
  // text_field is held under a more general text type, so input features such as onChange and
  // backgroundColor need this cast.
  static rt::Ref<VxUIInputText> fieldOf(const rt::Ref<VxUINumericStepper>& s) {
    return rt::dynamicCast<VxUIInputText>(s->text_field);
  }
  // The text the user leaves in the field, as the field reports it.
  static void typed(const rt::Ref<VxUINumericStepper>& s, const char* text) {
    auto f = fieldOf(s);
    // Setting the text does not by itself make the stepper read it, so the change callback is
    // called by hand as a real edit would call it.
    f->set_text(text);
    f->onChange("input");
  }
  static std::string shown(const rt::Ref<VxUINumericStepper>& s) { return s->text_field->text.text(); }
};

TEST_F(NumericStepper, TheValueStaysWithinItsBoundsAndShowsRoundedHalfUp) {
  EXPECT_EQ(shown(stepper(1, 15, 0, 10)), "10");
  EXPECT_EQ(stepper(1, 15, 0, 10)->value, 10);
  struct Case { double value; int32_t decimals; bool percent; const char* text; };
  // Halves go upward, not away from zero, so 2.5 shows 3 but -2.5 shows -2. A percent is scaled
  // before rounding: 0.125 becomes 12.5 and keeps its one decimal. Negative decimals count as
  // none. 1e12 and -5e9 lie outside the 32-bit range, so rounding through an int32_t would spoil
  // them.
  const Case cases[] = {{5.5, 0, false, "6"},         {2.5, 0, false, "3"},          {-2.5, 0, false, "-2"},
                        {0.1 + 0.2, 1, false, "0.3"}, {0.5, 0, true, "50%"},         {0.125, 1, true, "12.5%"},
                        {1.25, 1, false, "1.3"},      {7, -3, false, "7"},           {1e12, 2, false, "1000000000000"},
                        {-5e9, 0, false, "-5000000000"}};
  for (const Case& c : cases) {
    // Bounds of 1e13 either way keep clamping out of these cases, so a difference can come only
    // from the formatting.
    auto s = stepper(1, 0, -1e13, 1e13, c.decimals, 1, c.percent);
    s->set_value(c.value);
    EXPECT_EQ(shown(s), c.text) << c.value;
    EXPECT_EQ(s->value, c.value) << c.value;  // never rounded itself
  }
  auto s = stepper();
  EXPECT_EQ(s->set_decimals(-2), 0);
  EXPECT_EQ(s->decimalize(3.14159, 2).text(), "3.14");
}

TEST_F(NumericStepper, TypedTextIsReadAsANumberAndReported) {
  auto s = stepper(1, 3, 0, 100, 1);
  struct Case { const char* text; double value; const char* shown; bool reported; };
  // The rows share one stepper and their order matters: a row that is not reported keeps the value
  // of the row before it. "500" is cut to 100, and "-", "abc" and "nan" then still expect 100. The
  // last row is reported although the value was already 0.
  const Case cases[] = {{"12.", 3, "12.", false},   {"12.5", 12.5, "12.5", true}, {"1.2.", 1.2, "1.2", true},
                        {"12abc", 12, "12", true},  {" 7", 7, "7", true},         {"500", 100, "100", true},
                        {"-", 100, "-", false},     {"abc", 100, "abc", false},   {"nan", 100, "nan", false},
                        {"", 0, "0", true},         {"-5", 0, "0", true}};
  for (const Case& c : cases) {
    typed(s, c.text);
    EXPECT_EQ(s->value, c.value) << c.text;
    EXPECT_EQ(shown(s), c.shown) << c.text;
    EXPECT_EQ(heardNames(), c.reported ? (Strings{"edit_numeric_stepper", "change_numeric_stepper"}) : Strings{})
        << c.text;
  }
}

TEST_F(NumericStepper, KeysTypedIntoTheFieldSetTheValueAsTheyGo) {
  auto s = stepper(1, 0, -100, 100, 0);
  auto f = fieldOf(s);
  focus(f);
  key(SDLK_BACKSPACE);
  EXPECT_EQ(shown(s), "-100");  // emptied: the lower bound
  for (int i = 0; i < 4; ++i) key(SDLK_BACKSPACE);
  // Emptying the field from code does not bring the lower bound back, as the backspace above did,
  // so the typing starts from an empty field.
  f->set_text("");
  type("-");
  EXPECT_EQ(shown(s), "-");  // not yet a number: kept
  type("5");
  EXPECT_EQ(s->value, -5);
  EXPECT_EQ(shown(s), "-5");
  // back() on an empty container is undefined, so the test stops here if nothing was heard.
  ASSERT_FALSE(state->heard.empty());
  EXPECT_EQ(state->heard.back().name, "change_numeric_stepper");
  EXPECT_EQ(state->heard.back().data.toFloat(), -5);
}

TEST_F(NumericStepper, APercentIsTypedAsShownAndAnEmptiedFieldTakesTheBound) {
  // Value, step and bounds are fractions even in percent mode: "120%" is read as 1.2, which fits
  // under the upper bound of 2. The percent sign may be typed or left out.
  auto s = stepper(0.1, 0.5, 0.25, 2, 0, 1, true);
  EXPECT_EQ(shown(s), "50%");
  typed(s, "75");
  EXPECT_EQ(s->value, 0.75);
  EXPECT_EQ(shown(s), "75%");
  typed(s, "120%");
  EXPECT_EQ(s->value, 1.2);
  typed(s, "");
  EXPECT_EQ(s->value, 0.25);  // the bound itself, not a hundredth of it
  EXPECT_EQ(shown(s), "25%");
}

TEST_F(NumericStepper, TheButtonsStepAndReportEvenWhenTheBoundKeepsTheValue) {
  auto s = stepper(2, 9, 0, 10);
  auto params = rt::newArray<rt::Value>({rt::Value("p")});
  s->set_params(params);
  // Three pixels in from the corner lands inside the button wherever the layout has put it.
  const int32_t plusX = static_cast<int32_t>(s->button_plus->x) + 3, y = static_cast<int32_t>(s->button_plus->y) + 3;
  click(plusX, y);
  EXPECT_EQ(s->value, 10);
  click(plusX, y);
  EXPECT_EQ(s->value, 10);
  click(static_cast<int32_t>(s->button_minus->x) + 3, y);
  EXPECT_EQ(s->value, 8);
  EXPECT_EQ(shown(s), "8");
  std::vector<double> values;
  for (const auto& h : state->heard) {
    EXPECT_EQ(h.sender.as<VxUINumericStepper>(), s);
    EXPECT_EQ(h.params, params);
    values.push_back(h.data.toFloat());
  }
  // Each click sends two events that carry the value after the step: 9 + 2 is cut to 10, the
  // second click stays at 10, and minus gives 8.
  EXPECT_EQ(values, (std::vector<double>{10, 10, 10, 10, 8, 8}));
  EXPECT_EQ(heardNames(), (Strings{"click_numeric_stepper", "change_numeric_stepper", "click_numeric_stepper",
                                   "change_numeric_stepper", "click_numeric_stepper", "change_numeric_stepper"}));
  // Quiet: the buttons and the field still work, nothing is reported.
  s->broadcastToVxUI = false;
  click(plusX, y);
  typed(s, "3");
  EXPECT_EQ(s->value, 3);
  EXPECT_TRUE(state->heard.empty());
}

TEST_F(NumericStepper, BoundsSetFromCodePullTheValueInWithoutEvents) {
  auto s = stepper(1, 5, 0, 10);
  s->set_min(7);
  EXPECT_EQ(s->value, 7);
  EXPECT_EQ(shown(s), "7");
  s->set_min(1);
  EXPECT_EQ(s->value, 7);
  s->set_max(6);
  EXPECT_EQ(s->value, 6);
  s->set_min(20);  // above the upper bound: the upper bound wins
  // Lifting 15 to the lower bound 20 and then cutting it to the upper bound 6 gives 6; the
  // opposite order would end at 20.
  s->set_value(15);
  EXPECT_EQ(s->value, 6);
  s->set_isPercent(true);
  EXPECT_EQ(shown(s), "600%");
  EXPECT_TRUE(state->heard.empty());
}

TEST_F(NumericStepper, TheButtonsSitBesideOrStackedAgainstTheField) {
  auto field = rt::make<VxUIInputText>(0, 0, 25);
  field->resize(25, 12);
  ASSERT_EQ(field->get_height(), 12);
  auto s = placed<VxUINumericStepper>(100, 50, 1, 0, -999, 999, 0, 1, rt::Ref<text::VxText>(field));
  EXPECT_EQ(field->x, 100);
  EXPECT_EQ(field->y, 50);
  struct Box { double x, y, w, h; };
  auto box = [](const VxUINumericStepper::StepButton::Ref& b) { return Box{b->x, b->y, b->get_width(), b->get_height()}; };
  auto same = [](Box a, Box b) { return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h; };
  // The field ends at 100 + 25 = 125 and the buttons start one pixel further on. They are two
  // taller than the field, 12 + 2 = 14, and start one above it at 49. Stacked, each takes half of
  // that, 7, so minus lies at 49 + 7 = 56.
  EXPECT_TRUE(same(box(s->button_plus), {126, 49, 14, 14}));
  EXPECT_TRUE(same(box(s->button_minus), {140, 49, 14, 14}));
  s->set_stack(VxUINumericStepper::STACK_VERTICAL);
  EXPECT_TRUE(same(box(s->button_plus), {126, 49, 7, 7}));
  EXPECT_TRUE(same(box(s->button_minus), {126, 56, 7, 7}));
  EXPECT_EQ(s->set_stack(5), 5);  // another value moves nothing
  EXPECT_TRUE(same(box(s->button_minus), {126, 56, 7, 7}));
}

TEST_F(NumericStepper, ColourAndQuietingReachTheParts) {
  auto s = stepper();
  s->set_color(0x88AAFF);
  EXPECT_EQ(s->button_plus->color, 0x88AAFF);
  EXPECT_EQ(s->button_minus->color, 0x88AAFF);
  EXPECT_EQ(fieldOf(s)->backgroundColor, 0x88AAFF);
  EXPECT_EQ(fieldOf(s)->color, static_cast<int32_t>(0xFF000000u));  // the text keeps its colour
  // The one setter does two things: it passes the flag to both buttons and turns off the field's
  // own broadcasts.
  s->set_skipButtonUpdate(true);
  EXPECT_TRUE(s->button_plus->skipButtonUpdate);
  EXPECT_TRUE(s->button_minus->skipButtonUpdate);
  EXPECT_FALSE(fieldOf(s)->broadcastToVxUI);
}

TEST_F(NumericStepper, ByNameItIsMadeWithItsNumbersAndListsItsConstants) {
  const rt::ClassInfo* cls = rt::Type::resolveClass("vexel.addons.ui.VxUINumericStepper");
  ASSERT_TRUE(cls);
  EXPECT_EQ(rt::Reflect::getStatic(*cls, "STACK_VERTICAL").value_or(rt::Value()).toInt(), 0);
  EXPECT_EQ(rt::Reflect::getStatic(*cls, "STACK_HORIZONTAL").value_or(rt::Value()).toInt(), 1);
  const std::pair<const char*, const char*> events[] = {{"CLICK_EVENT", "click_numeric_stepper"},
                                                         {"EDIT_EVENT", "edit_numeric_stepper"},
                                                         {"CHANGE_EVENT", "change_numeric_stepper"}};
  for (const auto& [name, text] : events)
    EXPECT_EQ(rt::Reflect::getStatic(*cls, name).value_or(rt::Value()).toText().text(), text) << name;
  auto fields = rt::Type::getInstanceFields(cls);
  // The checks below index up to 11, so a shorter list has to stop the test here.
  ASSERT_GE(fields.size(), 12u);
  EXPECT_EQ(fields[0].text(), "button_plus");
  EXPECT_EQ(fields[7].text(), "value");
  EXPECT_EQ(fields[11].text(), "skipButtonUpdate");
  // In order: x, y, step 0.5, start 2, lower bound 0, upper bound 4 and one decimal. A whole
  // number drops its decimal, so 2 shows as "2" and not "2.0".
  rt::Value args[] = {0, 0, 0.5, 2, 0, 4, 1};
  rt::Value made = rt::Type::createInstance(cls, rt::Args(args, 7));
  auto s = made.as<VxUINumericStepper>();
  ASSERT_TRUE(s);
  EXPECT_EQ(shown(s), "2");
  // Writing by name goes through the setter, so 9 is clamped to 4 and the text follows.
  rt::Reflect::setProperty(made, "value", 9);
  EXPECT_EQ(s->value, 4);
  EXPECT_EQ(shown(s), "4");
  for (const char* i : {"IVxUIClickable", "IHasParams", "IVxUIWidget"})
    EXPECT_TRUE(rt::Type::isOfClass(made, rt::Type::resolveClass(std::string("vexel.addons.ui.interfaces.") + i))) << i;
}

}  // namespace
