#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "runtime/Function.h"
#include "runtime/Record.h"
#include "support/AllocationCount.h"
#include "support/ThrownText.h"
#include "vexel/VxBoot.h"
#include "vexel/VxG.h"
#include "vexel/support/LogCapture.h"
#include "vexel/tweens/TweenTarget.h"
#include "vexel/tweens/misc/VarTween.h"

using namespace rt;
using vexel::tweens::VxTween;
using vexel::tweens::misc::VarTween;
using vxtest::TweenTarget;
using vxtest::Tweens;

TEST(VarTween, MovesFieldsFromTheirValueAtTheEndOfTheDelay) {
  Tweens m;
  auto target = make<TweenTarget>();
  target->x = 10;
  auto t = m.manager->tween(Value(target), Value(record({{"x", 20}, {"scale.y", 3}})), 2,
                            record({{"startDelay", 1}}));
  target->x = 12;  // moved by other code before the delay passed
  m.step(1);       // reaches the delay: nothing written yet
  EXPECT_EQ(target->x, 12);
  m.step(1);
  EXPECT_DOUBLE_EQ(target->x, 16);
  EXPECT_DOUBLE_EQ(target->scale->y, 2);
  m.step(1);
  EXPECT_EQ(target->x, 20);
  EXPECT_EQ(target->scale->y, 3);
  EXPECT_EQ(m.size(), 0);
  EXPECT_FALSE(t->_propertyInfos);  // destroyed
}

TEST(VarTween, WritesGoThroughSettersAndConvertToTheFieldType) {
  Tweens m;
  auto target = make<TweenTarget>();
  auto rec = record({{"n", 0}});
  m.manager->tween(Value(target), Value(record({{"alpha", 3}, {"count", 10}})), 4);
  m.manager->tween(Value(rec), Value(record({{"n", 1}})), 4);
  m.step(1.3);
  EXPECT_EQ(target->alpha, 1);   // the setter clamps
  EXPECT_EQ(target->count, 3);   // 3.25 truncated
  EXPECT_DOUBLE_EQ(rec->get("n").toFloat(), 0.325);
}

TEST(VarTween, LoopsReuseTheFirstStartValues) {
  Tweens m;
  auto target = make<TweenTarget>();
  target->x = 1;
  m.manager->tween(Value(target), Value(record({{"x", 3}})), 1, record({{"type", VxTween::LOOPING}}));
  m.step(1);
  target->x = 100;
  m.step(0.5);
  EXPECT_DOUBLE_EQ(target->x, 2);
}

TEST(VarTween, EmptyPropertiesRunTimeAndCallbacksOnly) {
  Tweens m;
  int completed = 0;
  auto target = make<TweenTarget>();
  auto t = m.manager->tween(Value(target), Value(record()), 1,
                            record({{"onComplete", closure([&](Args) { ++completed; return Value(); })}}));
  EXPECT_TRUE(t->isTweenOf(Value(target)));
  EXPECT_FALSE(t->isTweenOf(Value(target), "x"));
  m.step(1);
  EXPECT_EQ(completed, 1);
}

TEST(VarTween, SetUpErrorsAddNoTween) {
  Tweens m;
  auto target = make<TweenTarget>();
  struct Case { Value object; Value properties; const char* message; };
  const Case cases[] = {
      {Value(target), Value(5), "Unsupported properties container - use an object containing key/value pairs."},
      {Value(target), Value(), "Unsupported properties container - use an object containing key/value pairs."},
      {Value(target), Value(record({{"label.x", 1}})), "The object does not have the property \"label\" in \"label.x\""},
      {Value(), Value(record({{"scale.x", 1}})), "The object does not have the property \"scale\" in \"scale.x\""},
  };
  for (const Case& c : cases) EXPECT_EQ(vxtest::thrownText([&] { m.manager->tween(c.object, c.properties, 1); }), c.message);
  EXPECT_EQ(m.size(), 0);
}

// The field errors come from the tween's update at the first step after the delay, the
// infos before the failing one already holding their start values. Out of the manager's
// pass, where no script is on the stack to take it, such an error ends that tween alone
// with its line (cancelled in its step, as by a callback of its own); the others go on.
TEST(VarTween, FieldErrorsComeFromTheFirstUpdateAfterTheDelay) {
  vexel::boot();
  struct Case { Value object; const char* field; const char* message; };
  auto target = make<TweenTarget>();
  target->label = "text";
  target->width = 4;
  auto unset = make<TweenTarget>();  // a number field a script left at NaN
  unset->width = 4;
  unset->alpha = std::numeric_limits<double>::quiet_NaN();
  const Case cases[] = {
      {Value(), "x", "The object does not have the property \"x\""},
      {Value(target), "missing", "The object does not have the property \"missing\""},
      {Value(target), "label", "The property \"label\" is not numeric."},
      {Value(unset), "alpha", "The property \"alpha\" is not numeric."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    auto properties = [&] {
      return c.object.isNull() ? Value(record({{c.field, 1}})) : Value(record({{"width", 5}, {c.field, 1}}));
    };
    const auto options = [] { return record({{"startDelay", 0.5}}); };
    Tweens alone;
    auto direct = alone.manager->tween(c.object, properties(), 1, options());
    alone.step(0.5);  // still within the delay
    EXPECT_EQ(vxtest::thrownText([&] { direct->update(0.1); }), c.message);

    Tweens m;
    auto other = make<TweenTarget>();
    m.manager->tween(Value(other), Value(record({{"x", 10}})), 1);
    auto failing = m.manager->tween(c.object, properties(), 1, options());
    const auto infos = failing->_propertyInfos;
    vxtest::LogCapture log;
    m.step(0.5);
    EXPECT_EQ(vxtest::thrownText([&] { m.step(0.1); }), "(nothing thrown)");
    EXPECT_TRUE(log.saw(std::string("A tween stopped: ") + c.message)) << ::testing::PrintToString(log.texts);
    EXPECT_FALSE(failing->active);
    EXPECT_TRUE(failing->finished);
    EXPECT_EQ(m.size(), 1);
    EXPECT_DOUBLE_EQ(other->x, 6);
    if (!c.object.isNull()) {
      EXPECT_EQ(infos->get(0)->get("startValue").toFloat(), 4);
      EXPECT_TRUE(std::isnan(infos->get(1)->get("startValue").toFloat()));
    }
  }
}

TEST(VarTween, IsTweenOfMatchesTheObjectHoldingTheLastField) {
  Tweens m;
  auto sprite = make<TweenTarget>();
  auto t = m.manager->tween(Value(sprite), Value(record({{"scale.x", 2}})), 1);
  EXPECT_TRUE(t->isTweenOf(Value(sprite)));
  EXPECT_TRUE(t->isTweenOf(Value(sprite->scale), "x"));
  EXPECT_FALSE(t->isTweenOf(Value(sprite), "x"));
  EXPECT_FALSE(t->isTweenOf(Value(sprite), "scale.x"));
  EXPECT_FALSE(t->isTweenOf(Value(sprite->scale), "y"));
}

TEST(VarTween, WritesFollowAnInfoChangedByName) {
  Tweens m;
  auto target = make<TweenTarget>();
  auto t = m.manager->tween(Value(target), Value(record({{"x", 10}})), 10);
  m.step(1);
  EXPECT_DOUBLE_EQ(target->x, 1);
  auto info = t->_propertyInfos->get(0);
  info->set("field", "width");  // another member of the same class
  m.step(1);
  EXPECT_DOUBLE_EQ(target->width, 2);
  EXPECT_DOUBLE_EQ(target->x, 1);
  auto other = make<TweenTarget>();
  info->set("object", Value(other));
  m.step(1);
  EXPECT_DOUBLE_EQ(other->width, 3);
  EXPECT_DOUBLE_EQ(target->width, 2);
  auto rec = record();
  info->set("object", Value(rec));  // not a class instance at all
  m.step(1);
  EXPECT_DOUBLE_EQ(rec->get("width").toFloat(), 4);
  info->set("object", Value(target));
  info->set("field", "missing");
  // A write the target refuses stops the tween (see below).
  vexel::boot();
  vxtest::LogCapture log;
  EXPECT_EQ(vxtest::thrownText([&] { m.step(1); }), "(nothing thrown)");
  EXPECT_TRUE(log.saw("A tween stopped: Invalid field:missing"));
  EXPECT_EQ(m.size(), 0);
}

// A field that refuses a value on the tween's way (one past its range, which a script's
// tween may aim at) keeps the last one it took: the tween stops there, as cancelled, says
// so in the log, and the manager's step goes on with the other tweens.
TEST(VarTween, AWriteTheFieldRefusesStopsTheTweenThereAndSaysSo) {
  struct KeptScale {
    double scale = vexel::VxG::timeScale;
    ~KeptScale() { vexel::VxG::timeScale = scale; }
  } kept;
  vexel::boot();
  vexel::VxG::timeScale = 1;
  Tweens m;
  const Value facade = vexel::VxG::staticClass().asValue();
  auto t = m.manager->tween(facade, Value(record({{"timeScale", -1}})), 2);
  auto other = make<TweenTarget>();
  m.manager->tween(Value(other), Value(record({{"x", 10}})), 2);
  vxtest::LogCapture log;
  m.step(1);
  EXPECT_DOUBLE_EQ(vexel::VxG::timeScale, 0);  // halfway from 1 to -1: the lowest it takes
  EXPECT_EQ(vxtest::thrownText([&] { m.step(0.5); }), "(nothing thrown)");
  EXPECT_DOUBLE_EQ(vexel::VxG::timeScale, 0);
  EXPECT_FALSE(t->active);
  EXPECT_TRUE(
      log.saw("A tween stopped: Cannot set VxG.timeScale to -0.5: a time scale must be a number from 0 to 100"));
  EXPECT_EQ(m.size(), 1);
  m.step(1);
  EXPECT_DOUBLE_EQ(other->x, 10);
}

TEST(VarTween, NumericWritesThroughResolvedHandlesMakeNoAllocation) {
  Tweens m;
  auto target = make<TweenTarget>();
  const Value v(target);
  const Reflect::MemberHandle x = Reflect::resolve(v, "x");
  const Reflect::MemberHandle alpha = Reflect::resolve(v, "alpha");  // through its setter
  EXPECT_EQ(vxtest::allocationsDuring([&] {
              for (int i = 0; i < 100; ++i) {
                x.set(v, Value::exactFloat(i * 0.5));
                alpha.set(v, Value::exactFloat(i * 0.01));
              }
            }),
            0u);
  EXPECT_DOUBLE_EQ(target->x, 49.5);
  EXPECT_DOUBLE_EQ(target->alpha, 0.99);

  m.manager->tween(v, Value(record({{"x", 100}, {"alpha", 0}})), 10, record({{"type", VxTween::LOOPING}}));
  m.step(0.5);  // takes the start values
  EXPECT_EQ(vxtest::allocationsDuring([&] {
              for (int i = 0; i < 10; ++i) m.step(0.5);
            }),
            0u);
  EXPECT_DOUBLE_EQ(target->x, 49.5 + (100 - 49.5) * 0.55);
}
