/*
 * Checks the life of a single input, whose current state is -1 just released, 0 released, 1
 * pressed or 2 just pressed. press and release change current at once and keep the old state in
 * last. update then compares the two: a just state ages to its base only when last already equals
 * it, otherwise last merely catches up. That is why the tests send events first, call update and
 * then read the flags.
 */
#include <gtest/gtest.h>

#include "runtime/Function.h"
#include "support/ThrownText.h"
#include "vexel/input/VxInput.h"
#include "vexel/input/touch/VxTouch.h"
#include "vexel/input/touch/VxTouchManager.h"
#include "vexel/support/EngineHarness.h"

using vexel::input::VxInput;

namespace {

// The members stand in the order of the states -1, 0, 1, 2, and flags() fills them by position, so
// both must change together. More than one can be true: state 2 sets pressed and justPressed.
struct Flags {
  bool justReleased, released, pressed, justPressed;
  bool operator==(const Flags&) const = default;
};
Flags flags(const VxInput& i) { return {i.get_justReleased(), i.get_released(), i.get_pressed(), i.get_justPressed()}; }
// Lets a failed comparison print four digits: an untouched input reads 0100.
std::ostream& operator<<(std::ostream& o, const Flags& f) {
  return o << f.justReleased << f.released << f.pressed << f.justPressed;
}

rt::Ref<VxInput> input() { return rt::make<VxInput>(rt::Value(65)); }

}  // namespace

TEST(InputState, TransitionsAndAgeing) {
  // current before -> after press, after release; both copy the old state into last.
  struct Case { int32_t before, pressed, released; };
  // Pressing from -1 or 0 gives 2, but from 1 or 2 it gives 1, so a key already down is not just
  // pressed again. Releasing mirrors this: 1 and 2 give -1, while -1 and 0 give 0.
  for (Case c : {Case{-1, 2, 0}, Case{0, 2, 0}, Case{1, 1, -1}, Case{2, 1, -1}}) {
    auto i = input();
    i->current = c.before;
    i->press();
    EXPECT_EQ(i->current, c.pressed) << c.before;
    EXPECT_EQ(i->last, c.before);
    i->current = c.before;
    i->release();
    EXPECT_EQ(i->current, c.released) << c.before;
    EXPECT_EQ(i->last, c.before);
  }
  struct Age { int32_t last, current, after; };
  // With last 0 and current 2 the press is new, so it stays 2 and last becomes 2; the next update
  // would find 2 and 2 and give 1. Equal values that are no just state, such as 7, stay as they
  // are.
  for (Age a : {Age{-1, -1, 0}, Age{2, 2, 1}, Age{0, 2, 2}, Age{1, -1, -1}, Age{7, 7, 7}}) {
    auto i = input();
    i->last = a.last;
    i->current = a.current;
    i->update();
    EXPECT_EQ(i->current, a.after) << a.last << "," << a.current;
    EXPECT_EQ(i->last, a.after);
  }
}

TEST(InputState, JustStatesLastOneStep) {
  auto i = input();
  EXPECT_EQ(flags(*i), (Flags{false, true, false, false}));
  i->press();
  i->update();
  EXPECT_EQ(flags(*i), (Flags{false, false, true, true}));
  i->update();
  EXPECT_EQ(flags(*i), (Flags{false, false, true, false}));
  i->release();
  i->update();
  EXPECT_EQ(flags(*i), (Flags{true, true, false, false}));
  i->update();
  EXPECT_EQ(flags(*i), (Flags{false, true, false, false}));
}

TEST(InputState, EventsBetweenTwoSteps) {
  auto tap = input();  // down and up before a step: seen only as just released
  // The state goes 0, 2, -1 and last ends at 2. The update sees 2 against -1, so it keeps the
  // just-released state for this step.
  tap->press();
  tap->release();
  EXPECT_EQ(tap->current, -1);
  tap->update();
  EXPECT_TRUE(tap->get_justReleased());
  auto repeat = input();  // a repeated key-down never shows just pressed
  // The first press gives 2 and the second turns it into 1 before any update, so the step sees a
  // plain pressed input.
  repeat->press();
  repeat->press();
  repeat->update();
  EXPECT_EQ(flags(*repeat), (Flags{false, false, true, false}));
  auto twice = input();  // releasing a just-released input gives released at once
  twice->current = -1;
  twice->release();
  EXPECT_EQ(twice->current, 0);
  EXPECT_EQ(twice->last, -1);
  auto reset = input();
  reset->press();
  reset->reset();
  EXPECT_EQ(flags(*reset), (Flags{false, true, false, false}));
  reset->update();
  EXPECT_EQ(reset->current, 0);
}

TEST(InputState, HasStateCountsJustStatesAsTheirBase) {
  // rows: current -1..2; columns: asked state -1, 0, 1, 2, 5
  const bool expected[4][5] = {
      {true, true, false, false, false},
      {false, true, false, false, false},
      {false, false, true, false, false},
      {false, false, true, true, false},
  };
  const int32_t asked[5] = {-1, 0, 1, 2, 5};
  // Adding 1 turns states -1 to 2 into rows 0 to 3. Asking for 1 also accepts 2 and asking for 0
  // also accepts -1, but asking for a just state accepts only that state.
  for (int32_t current = -1; current <= 2; ++current) {
    auto i = input();
    i->current = current;
    for (int k = 0; k < 5; ++k) EXPECT_EQ(i->hasState(asked[k]), expected[current + 1][k]) << current << "/" << asked[k];
  }
}

TEST(InputState, ByName) {
  auto i = rt::Type::createInstance(&VxInput::staticClass(), rt::ValueList{rt::Value("id")}).as<VxInput>();
  ASSERT_TRUE(i);
  EXPECT_EQ(i->ID, rt::Value("id"));
  rt::Value v(i);
  // A number set by name is cut to an integer, not rounded: 7.9 is stored as 7.
  rt::Reflect::setField(v, "current", rt::Value(7.9));
  EXPECT_EQ(i->current, 7);
  EXPECT_EQ(flags(*i), (Flags{false, false, false, false}));  // outside the four states
  rt::Reflect::setField(v, "current", rt::Value(2));
  EXPECT_EQ(rt::Reflect::getProperty(v, "justPressed"), rt::Value(true));
  // The flags are computed by getters. getProperty runs them, while field reads stored members
  // only and so finds null.
  EXPECT_TRUE(rt::Reflect::field(v, "justPressed").isNull());
  EXPECT_EQ(rt::Reflect::callNamed(v, "hasState", rt::ValueList{rt::Value(1)}), rt::Value(true));
  EXPECT_EQ(vxtest::thrownText([&] { rt::Reflect::setProperty(v, "pressed", rt::Value(true)); }), "Invalid field:pressed");
  std::vector<std::string> names;
  for (auto& n : VxInput::staticClass().fieldNames()) names.push_back(n.text());
  EXPECT_EQ(names, (std::vector<std::string>{"ID", "justReleased", "released", "pressed", "justPressed", "current", "last"}));

  // The two interfaces answer by their dotted names: inputs and touch points are read
  // through the one, the input managers driven through the other.
  const rt::ClassInfo* readable = rt::Type::resolveClass("vexel.input.IVxInput");
  const rt::ClassInfo* driven = rt::Type::resolveClass("vexel.input.IVxInputManager");
  ASSERT_TRUE(readable);
  ASSERT_TRUE(driven);
  EXPECT_TRUE(rt::Type::isOfClass(v, readable));
  EXPECT_FALSE(rt::Type::isOfClass(v, driven));
  vxtest::game();  // touch points take their place from the running engine
  EXPECT_TRUE(rt::Type::isOfClass(rt::Value(rt::make<vexel::input::touch::VxTouch>()), readable));
  EXPECT_TRUE(rt::Type::isOfClass(rt::Value(rt::make<vexel::input::touch::VxTouchManager>()), driven));
}
