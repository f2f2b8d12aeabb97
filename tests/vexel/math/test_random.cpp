/*
 * Pins down the random generator: the exact sequence for a seed, the number of steps each kind of
 * draw takes, and what happens when exclusions leave nothing to return. Each draw advances one
 * state held in internalSeed, so tests compare that state as well as the values returned. Typical
 * checks run two generators from equal seeds, or replay steps with a probe. Fixed seeds keep the
 * results repeatable; where the seed is left out, only its range is checked.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>
#include <functional>
#include <set>
#include <vector>

#include "runtime/Num.h"
#include "runtime/Reflect.h"
#include "vexel/math/VxRandom.h"
#include "vexel/support/EngineHarness.h"
#include "vexel/support/LogCapture.h"

using namespace rt;
using vexel::math::VxRandom;

namespace {

Ref<VxRandom> seeded(int32_t seed) { return make<VxRandom>(seed); }
Ref<Array<int32_t>> ints(std::vector<int32_t> v) { return make<Array<int32_t>>(std::move(v)); }
Ref<Array<double>> floats(std::vector<double> v) { return make<Array<double>>(std::move(v)); }

}  // namespace

TEST(RandomSequence, FromSeedOne) {
  auto r = seeded(1);
  EXPECT_EQ(r->initialSeed, 1);
  EXPECT_EQ(r->generate(), 48271);
  EXPECT_EQ(r->generate(), 182605794);  // 48271 squared mod 2^31 - 1
  r->set_initialSeed(1);
  // A plain float is the new state divided by the modulus 2147483647, so it takes one step and has
  // no further rounding rule.
  EXPECT_EQ(r->float_(), 48271.0 / 2147483647.0);
  r->set_initialSeed(1);
  EXPECT_EQ(r->int_(), 48271);  // the state itself, not scaled
  // The double recurrence equals the integer one.
  auto check = seeded(12345);
  // The largest product, 2147483646 times 48271, is about 1.04e14. That is below 2^53, so a double
  // holds it exactly and both recurrences must agree bit for bit.
  int64_t state = 12345;
  for (int i = 0; i < 1000; ++i) {
    state = state * 48271 % 2147483647;
    ASSERT_EQ(check->generate(), static_cast<double>(state));
  }
}

TEST(RandomSequence, FromSeedFortyTwo) {
  auto r = seeded(42);
  std::vector<int32_t> ints;
  // The first state is 42 * 48271 = 2027382, which is about 0.00094 of the modulus; scaled to ten
  // values it gives 0.
  for (int i = 0; i < 5; ++i) ints.push_back(r->int_(0, 9));
  EXPECT_EQ(ints, (std::vector<int32_t>{0, 5, 2, 4, 6}));
  r->set_initialSeed(42);
  std::vector<bool> bools;
  for (int i = 0; i < 5; ++i) bools.push_back(r->bool_());
  // These come from the same five states as the integers above: 0, 2 and 4 lie in the lower half
  // and give true, 5 and 6 give false.
  EXPECT_EQ(bools, (std::vector<bool>{true, false, true, true, false}));
}

TEST(RandomSeeds, BoundsAndRestarts) {
  struct Case { int32_t seed, stored; };
  // Seeds are held between 1 and 2147483646. Zero and the modulus itself are kept out because
  // stepping from either one gives 0 for ever.
  const Case cases[] = {{0, 1}, {-5, 1}, {2147483647, 2147483646}, {77, 77}};
  for (const auto& c : cases) {
    auto r = seeded(c.seed);
    EXPECT_EQ(r->initialSeed, c.stored);
    EXPECT_EQ(r->get_currentSeed(), c.stored);
  }
  auto r = seeded(5);
  double first = r->generate();
  r->set_currentSeed(99);
  EXPECT_EQ(r->initialSeed, 5);  // moving the state keeps the start
  // Writing the start seed back to itself is not a no-op: the setter also moves the state to it,
  // which restarts the sequence.
  r->set_initialSeed(r->initialSeed);
  EXPECT_EQ(r->generate(), first);
  auto unseeded = make<VxRandom>();
  EXPECT_GE(unseeded->initialSeed, 1);
  EXPECT_LE(unseeded->initialSeed, 2147483646);
  EXPECT_EQ(unseeded->get_currentSeed(), unseeded->initialSeed);
  // Picks a new start, moves the state there as well, and returns it, so the three values agree.
  int32_t again = unseeded->resetInitialSeed();
  EXPECT_EQ(again, unseeded->initialSeed);
  EXPECT_EQ(unseeded->get_currentSeed(), again);
}

TEST(RandomDraws, StepCountsAndRanges) {
  auto r = seeded(7);
  // Counts the steps a draw took: it notes the state, runs the draw, then steps a probe from the
  // noted state until both match. The limit of ten ends the loop if the states never meet. The
  // probe's own seed of 1 is overwritten and has no effect.
  auto steps = [&](const std::function<void()>& draw) {
    double before = r->internalSeed;
    draw();
    int n = 0;
    auto probe = seeded(1);
    probe->internalSeed = before;
    while (probe->internalSeed != r->internalSeed && n < 10) probe->generate(), ++n;
    return n;
  };
  // Equal bounds return at once without a step, even though the only value is on the exclusion
  // list.
  EXPECT_EQ(steps([&] { EXPECT_EQ(r->int_(3, 3, ints({3})), 3); }), 0);
  EXPECT_EQ(steps([&] { EXPECT_EQ(r->float_(5, 5), 5); }), 0);
  // A chance of 0 or 100 has a certain answer but still uses one step, so the sequence afterwards
  // does not depend on the chance given.
  EXPECT_EQ(steps([&] { EXPECT_FALSE(r->bool_(0)); }), 1);
  EXPECT_EQ(steps([&] { EXPECT_TRUE(r->bool_(100)); }), 1);
  EXPECT_EQ(steps([&] { r->sign(); }), 1);
  // Normal values are made in pairs from two steps; the second of the pair is kept and costs
  // nothing on the next call.
  EXPECT_EQ(steps([&] { r->floatNormal(); }), 2);
  EXPECT_EQ(steps([&] { r->floatNormal(); }), 0);  // the spare
  // Weights that add up to nothing give index 0 without drawing.
  EXPECT_EQ(steps([&] { EXPECT_EQ(r->weightedPick(floats({0, 0})), 0); }), 0);

  auto a = seeded(9), b = seeded(9);
  for (int i = 0; i < 50; ++i) EXPECT_EQ(a->int_(9, 0), b->int_(0, 9));  // bounds in either order
  for (int i = 0; i < 200; ++i) {
    double v = a->float_(5.3, 2.1);
    // The limits sit one double outside 2.1 and 5.3, since scaling a draw to the range may round
    // just past a bound.
    EXPECT_GE(v, 2.0999999999999996);
    EXPECT_LE(v, 5.300000000000001);
    int32_t n = a->int_(-3, 3, ints({0, 1}));
    EXPECT_TRUE(n >= -3 && n <= 3 && n != 0 && n != 1) << n;
  }
}

TEST(RandomDraws, NormalSpareUsesTheCurrentArguments) {
  auto r = seeded(3);
  double first = r->floatNormal(0, 1);
  double spare = r->floatNormal(10, 2);
  // The spare is stored as raw random parts, not as a finished value, so the mean of 10 and
  // deviation of 2 from this second call apply to it.
  EXPECT_EQ(spare, (2 * r->_floatNormalRho) * r->_floatNormalRand2 + 10);
  // Read after both calls, so this also shows that the second call left the stored parts alone.
  EXPECT_EQ(first, r->_floatNormalRand1 * (r->_floatNormalRho * 1) + 0);
}

TEST(RandomDraws, ChoicesLeftToTheImplementation) {
  // Every value excluded: the exclusions are dropped and one plain draw is made.
  auto a = seeded(11), b = seeded(11);
  // The list covers 0, 1 and 2, with 1 given twice. Repeats must not upset the check for whether
  // anything is left.
  EXPECT_EQ(a->int_(0, 2, ints({2, 0, 1, 1})), b->int_(0, 2));
  EXPECT_EQ(a->internalSeed, b->internalSeed);
  // A range wider than an Int still draws within its bounds, in one step.
  auto wide = seeded(13);
  for (int i = 0; i < 200; ++i) {
    // The range spans 4294967295 values, more than an Int can count, so its width cannot be worked
    // out in Int arithmetic.
    int32_t v = wide->int_(-2147483647 - 1, 2147483646);
    EXPECT_GE(v, -2147483647 - 1);
    EXPECT_LE(v, 2147483646);
  }
  std::set<int32_t> signs;
  // Seeing both signs shows that the draws reach either side of zero; a width that wrapped round
  // could pass the bounds check and still miss one side.
  for (int i = 0; i < 50; ++i) signs.insert(wide->int_(-2000000000, 2000000000) < 0 ? -1 : 1);
  EXPECT_EQ(signs.size(), 2u);
  // A float range whose every reachable value is excluded ends instead of spinning.
  auto f = seeded(17);
  // Only two doubles lie in this range and both are excluded, so any retry has to give up and
  // return one of them.
  double v = f->float_(1, std::nextafter(1.0, 2.0), floats({1, std::nextafter(1.0, 2.0)}));
  EXPECT_TRUE(v == 1 || v == std::nextafter(1.0, 2.0));
}

TEST(RandomPicks, WeightsObjectsAndColours) {
  auto r = seeded(5);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(r->weightedPick(floats({0, 1})), 1);
  EXPECT_EQ(r->weightedPick(floats({})), 0);
  auto empty = make<Array<String>>();
  double before = r->internalSeed;
  // An empty list gives null and leaves the state alone, so asking in vain does not shift later
  // draws.
  EXPECT_TRUE(r->getObject_Array_String(empty).isNull());
  EXPECT_EQ(r->internalSeed, before);
  auto ten = make<Array<int32_t>>(std::vector<int32_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
  std::set<int32_t> seen;
  // Start 5 and end 1 are taken in either order and both ends count, so the candidates are 1 to 5.
  for (int i = 0; i < 300; ++i) seen.insert(r->getObject(ten, nullptr, 5, 1));
  EXPECT_EQ(seen, (std::set<int32_t>{1, 2, 3, 4, 5}));
  // The weights for the five candidates are built in one static array, reused between calls, and
  // its length shows the last range used.
  EXPECT_EQ(VxRandom::_arrayFloatHelper->length(), 5);
  // Objects beyond the end of the weights cannot be picked; here index 2 holds the only weight.
  EXPECT_EQ(r->getObject(ten, floats({0, 0, 1})), 2);  // weights shorter than the objects

  int32_t opaque = r->color(std::nullopt, std::nullopt, 255, true);
  EXPECT_EQ(static_cast<uint32_t>(opaque) >> 24, 255u);
  auto grey = seeded(21);
  before = grey->internalSeed;
  // The lower bound already has full alpha, which leaves alpha no room to vary. The single step
  // goes to the grey level shared by red, green and blue.
  int32_t g = grey->color(static_cast<int32_t>(0xFF000000), std::nullopt, std::nullopt, true);
  auto probe = seeded(1);
  probe->internalSeed = before;
  probe->generate();
  EXPECT_EQ(grey->internalSeed, probe->internalSeed);  // one draw only
  uint32_t u = static_cast<uint32_t>(g);
  EXPECT_EQ(u >> 24, 255u);
  EXPECT_EQ((u >> 16) & 0xFF, (u >> 8) & 0xFF);
  EXPECT_EQ((u >> 16) & 0xFF, u & 0xFF);
  // Equal bounds fix the three colour channels at 10, 20 and 30 hex, while the alpha argument
  // replaces the 00 in the bounds.
  EXPECT_EQ(seeded(2)->color(0x00102030, 0x00102030, 0x40), 0x40102030);
}

TEST(RandomByName, MembersAndCreation) {
  const ClassInfo* cls = Type::resolveClass("vexel.math.VxRandom");
  ASSERT_TRUE(cls);
  Value r = Type::createInstance(cls, std::vector<Value>{Value(42)});
  std::vector<Value> got;
  for (int i = 0; i < 5; ++i) {
    const Value args[] = {Value(0), Value(9)};
    got.push_back(Reflect::callNamed(r, "int", args));
  }
  // The same five values as the typed calls give for seed 42, so the route by name adds no steps
  // of its own.
  EXPECT_EQ(got, (std::vector<Value>{Value(0), Value(5), Value(2), Value(4), Value(6)}));
  // The setter raises 0 to 1 and moves the state with it, which the current seed then shows.
  Reflect::setProperty(r, "initialSeed", 0);  // through the setter: bounded
  EXPECT_EQ(Reflect::getProperty(r, "currentSeed"), Value(1));
  Reflect::setField(r, "initialSeed", 0);  // a raw write stores the Int unchecked
  EXPECT_EQ(Reflect::field(r, "initialSeed"), Value(0));
  EXPECT_TRUE(Reflect::field(r, "currentSeed").isNull());  // property access only
  EXPECT_EQ(Reflect::callNamed(r, "bool", {}).isBool(), true);
  const std::vector<String> statics = cls->staticNames();
  EXPECT_EQ(std::count(statics.begin(), statics.end(), String("MODULUS")), 1);  // listed, not readable
  EXPECT_FALSE(Reflect::getStatic(*cls, "MODULUS").has_value());
  EXPECT_FALSE(Reflect::getStatic(*cls, "MULTIPLIER").has_value());
  auto rangeBound = *Reflect::getStatic(*cls, "rangeBound");
  // A bound below 1 is raised to 1.
  EXPECT_EQ(callWith(rangeBound, -3), Value(1));
  Value unseeded = Type::createInstance(cls, {});
  EXPECT_GE(Reflect::field(unseeded, "initialSeed").toInt(), 1);
}

// A state a script writes where no step moves it (0, the modulus, which steps to 0, not a
// number, the infinities, which step to not a number), or below 0 where every value the
// draws give is excluded: each retry ends with the last value drawn, said once on the log.
TEST(RandomRetries, ARetryThatCanFindNoValueEndsWithTheLastDraw) {
  vxtest::game();
  // Taken from the runtime's own conversion, so the test does not fix which Int a NaN becomes.
  // Both values are static so that the lambdas in the table can use them without a capture.
  static const int32_t nanDraw = rt::toInt(std::nan(""));
  static const double nanDrawn = nanDraw;
  // Draws return double so that Int and float cases share one table. A null logged text means the
  // log is not checked for that row.
  struct Case {
    const char* what;
    double state;
    std::function<double(VxRandom&)> draw;
    double answer;
    const char* logged;
  };
  // From 0 each step gives 0 * 48271 = 0, so with 0 excluded no retry can succeed. From -5 the
  // states stay below zero and the range 0 to 1 yields only -1 or -2, both excluded.
  const Case cases[] = {
      {"int from 0", 0, [](VxRandom& r) { return r.int_(0, 1, ints({0})); }, 0, "VxRandom.int"},
      {"int from the modulus", 2147483647, [](VxRandom& r) { return r.int_(0, 1, ints({0})); }, 0, "VxRandom.int"},
      // A state of NaN draws whatever the number rule makes of NaN, each time.
      {"int from NaN", std::nan(""), [](VxRandom& r) { return r.int_(0, 1, ints({0, nanDraw})); }, nanDrawn,
       "VxRandom.int"},
      {"int from infinity", HUGE_VAL, [](VxRandom& r) { return r.int_(5, 6, ints({nanDraw})); }, nanDrawn,
       "VxRandom.int"},
      {"int from below 0", -5, [](VxRandom& r) { return r.int_(0, 1, ints({-1, -2})); }, -1, "VxRandom.int"},
      {"float from 0", 0, [](VxRandom& r) { return r.float_(0, 1, floats({0})); }, 0, "VxRandom.float"},
      {"float from NaN", std::nan(""), [](VxRandom& r) { return r.float_(2, 3, floats({std::nan("")})); },
       std::nan(""), nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    vxtest::LogCapture log;
    auto r = seeded(1);
    // Written straight to the state, because the seed setters would force it back into the normal
    // range.
    r->internalSeed = c.state;
    const double got = c.draw(*r);
    // NaN needs its own test, as it never equals itself. For a negative state only the sign is
    // checked, since either excluded value may be the last one drawn.
    if (std::isnan(c.answer)) EXPECT_TRUE(std::isnan(got)) << got;
    else if (c.state < 0) EXPECT_LT(got, 0);
    else EXPECT_EQ(got, c.answer);
    if (c.logged) {
      EXPECT_EQ(log.texts.size(), 1u);
      // A failed EXPECT does not end the test, so this keeps an empty log from being indexed.
      if (!log.texts.empty()) {
        EXPECT_NE(log.texts[0].find(std::string(c.logged) + ": stopped after "), std::string::npos) << log.texts[0];
      }
    }
  }
}

// The generator's own states draw as its rule says however long the retry: one value left
// of 2000 is found after as many steps as a plain loop takes.
TEST(RandomRetries, TheGeneratorsOwnStatesRetryUntilTheyFindTheValueLeft) {
  std::vector<int32_t> all;
  for (int32_t i = 0; i < 2000; ++i)
    if (i != 1234) all.push_back(i);
  // Takes in the smallest and the largest state the generator can hold.
  for (int32_t seed : {1, 42, 2147483646}) {
    auto r = seeded(seed), plain = seeded(seed);
    EXPECT_EQ(r->int_(0, 1999, ints(all)), 1234);
    int32_t v;
    do v = plain->int_(0, 1999);
    while (v != 1234);
    // Equal end states mean that the retry used exactly one step per rejected value and skipped
    // none, though finding one value in 2000 can take thousands of steps.
    EXPECT_EQ(r->internalSeed, plain->internalSeed) << seed;
  }
}
