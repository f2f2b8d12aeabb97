/*
 * Covers the number, angle, colour and shake tweens, each run on a private manager with steps
 * chosen so that values can be worked out by hand. The tweens keep their own current value and
 * copy it to a sprite if they have one, so tests compare both sides, including with no sprite at
 * all. Tests that need a sprite or the random generator boot the engine first. The last test swaps
 * the global manager, which later tests share, and puts it back.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "runtime/Function.h"
#include "runtime/Record.h"
#include "support/ThrownText.h"
#include "vexel/VxG.h"
#include "vexel/VxSprite.h"
#include "vexel/math/VxRandom.h"
#include "vexel/support/EngineHarness.h"
#include "vexel/tweens/TweenTarget.h"
#include "vexel/tweens/VxEase.h"
#include "vexel/tweens/misc/AngleTween.h"
#include "vexel/tweens/misc/ColorTween.h"
#include "vexel/tweens/misc/NumTween.h"
#include "vexel/tweens/misc/ShakeTween.h"

using namespace rt;
using vexel::VxG;
using vexel::tweens::VxEase;
using vexel::tweens::VxTween;
using vexel::tweens::misc::AngleTween;
using vexel::tweens::misc::ColorTween;
using vexel::tweens::misc::NumTween;
using vexel::tweens::misc::ShakeTween;
using vxtest::TweenTarget;
using vxtest::Tweens;

namespace {
// The closure holds a reference to the vector and no copy, so the vector must outlive the last
// update of the tween that calls it.
Value collect(std::vector<double>& out) {
  return closure([&out](Args a) { out.push_back(a[0].toFloat()); return Value(); });
}
}  // namespace

TEST(NumTween, ReportsEveryUpdateIncludingDelayAndTheExactEnd) {
  Tweens m;
  std::vector<double> seen;
  m.manager->num(2, 4, 1, record({{"startDelay", 0.5}}), collect(seen));
  EXPECT_TRUE(seen.empty());  // not called by the set-up
  // The clock reads 0.25, 1.0 and 1.75. The first is inside the delay and reports the start, 2;
  // the second is 0.5 into the run and gives 3; the third is past the end and gives exactly 4,
  // with no overshoot.
  m.step(0.25);
  m.step(0.75);
  m.step(0.75);
  EXPECT_EQ(seen, (std::vector<double>{2, 3, 4}));

  std::vector<double> back, flat;
  // Backward runs from 4 down to 2, so a quarter of the way gives 4 - 0.25 * 2 = 3.5. The range
  // from 5 to 5 still reports each update, although the value doesn't change.
  m.manager->num(2, 4, 1, record({{"type", VxTween::BACKWARD | VxTween::ONESHOT}}), collect(back));
  m.manager->num(5, 5, 1, nullptr, collect(flat));
  m.step(0.25);
  m.step(1);
  EXPECT_EQ(back, (std::vector<double>{3.5, 2}));
  EXPECT_EQ(flat, (std::vector<double>{5, 5}));
}

TEST(AngleTween, SpriteFollowsTheWrappedAngle) {
  vxtest::game();
  Tweens m;
  auto sprite = make<vexel::VxSprite>();
  auto t = m.manager->angle(sprite, 370, 730, 2, record({{"startDelay", 1}}));
  EXPECT_EQ(sprite->angle, 10);  // set at once, before the delay
  EXPECT_TRUE(t->isTweenOf(Value(sprite), "angle"));
  EXPECT_TRUE(t->isTweenOf(Value(sprite)));
  EXPECT_FALSE(t->isTweenOf(Value(sprite), "color"));
  // A direct write from outside stands in for other code turning the sprite; the tween overwrites
  // it at the next update.
  sprite->angle = 99;
  m.step(0.5);
  EXPECT_EQ(sprite->angle, 10);  // set again during the delay
  m.step(1.5);
  // The delay of 1 leaves one of the two seconds run, so the tween is at 370 + 180 = 550. Its own
  // angle stays unwrapped, while the sprite gets 550 - 360 = 190.
  EXPECT_EQ(t->angle, 550);
  EXPECT_EQ(sprite->angle, 190);
  m.step(1);
  EXPECT_EQ(t->angle, 730);
  EXPECT_EQ(sprite->angle, 10);

  struct Case { double from, to, end; };
  // Wrapping keeps the sign of the angle: -370 becomes -10 and not 350, and -30 is left as it is.
  for (Case c : {Case{0, 720, 0}, Case{0, -30, -30}, Case{0, -370, -10}}) {
    auto s = make<vexel::VxSprite>();
    m.manager->angle(s, c.from, c.to, 1);
    m.step(1);
    EXPECT_EQ(s->angle, c.end) << c.to;
  }
  // A tween with no sprite counts as a tween of null, because null is what it holds.
  EXPECT_TRUE(m.manager->angle(nullptr, 0, 1)->isTweenOf(Value()));
}

TEST(ColorTween, InterpolatesChannelsAndSetsColourAndAlpha) {
  vxtest::game();
  Tweens m;
  auto sprite = make<vexel::VxSprite>();
  // Read before the tween is made, so that the next check notices a colour set during the set-up.
  const int32_t before = sprite->color;
  auto t = m.manager->color(sprite, 2, static_cast<int32_t>(0xFF000000u), 0x00FFFFFF);
  EXPECT_EQ(sprite->color, before);  // untouched until the first update
  EXPECT_TRUE(t->isTweenOf(Value(sprite), "color"));
  EXPECT_FALSE(t->isTweenOf(Value(sprite), "angle"));
  m.step(1);
  // Halfway, each channel is at 127.5 and is cut to 127 = 0x7F, whether it rises or falls. The top
  // byte becomes the sprite's alpha, 127 / 255, and the other three its colour.
  EXPECT_EQ(static_cast<uint32_t>(t->color), 0x7F7F7F7Fu);
  EXPECT_EQ(sprite->color & 0xFFFFFF, t->color & 0xFFFFFF);
  EXPECT_DOUBLE_EQ(sprite->alpha, 127 / 255.0);
}

// The sprite of the angle, colour and shake tweens is a sprite: any other object, written
// by name or given to the set-up by name, counts as none.
TEST(AngleTween, AnObjectThatIsNoSpriteCountsAsNone) {
  vxtest::game();
  Tweens m;
  // This object has angle, color, offset and other fields a sprite would have, so refusing it must
  // depend on its type and not on its field names.
  auto other = make<TweenTarget>();
  for (const char* kind : {"vexel.tweens.misc.AngleTween", "vexel.tweens.misc.ColorTween",
                           "vexel.tweens.misc.ShakeTween"}) {
    SCOPED_TRACE(kind);
    Value args[] = {Value(), Value(m.manager)};
    Value t = Type::createInstance(Type::resolveClass(kind), Args(args));
    // A real sprite goes in first. The null found later then shows that the wrong object cleared
    // the field, not that the field was empty all along.
    Reflect::setField(t, "sprite", Value(make<vexel::VxSprite>()));
    EXPECT_FALSE(Reflect::field(t, "sprite").isNull());
    Reflect::setField(t, "sprite", Value(other));
    EXPECT_TRUE(Reflect::field(t, "sprite").isNull());
  }
  const Value angleArgs[] = {Value(0), Value(90), Value(1), Value(other)};
  auto angle = make<AngleTween>(nullptr, m.manager);
  Reflect::callNamed(Value(angle), "tween", Args(angleArgs));
  // Calling the set-up by name goes around the manager's own maker, so the tween has to be added
  // by hand before a step can reach it.
  m.manager->add(angle);
  m.step(1);
  EXPECT_FALSE(angle->sprite);
  EXPECT_EQ(other->angle, 0);
  EXPECT_EQ(angle->angle, 90);
}

TEST(ColorTween, OvershootingEasingClampsChannels) {
  Tweens m;
  auto t = m.manager->color(nullptr, 1, 0x00102030, static_cast<int32_t>(0xF0E0D0C0u),
                            record({{"ease", VxEase::fn(VxEase::backOut)}}));
  // backOut(0.7) is about 1.08, so the top channel, heading for 0xF0 = 240, would reach about 259
  // and must stop at 255 instead of spilling out of its byte. Red has room and really does pass
  // its target 0xE0.
  m.step(0.7);  // backOut overshoots 1 here
  ASSERT_GT(VxEase::backOut(0.7), 1);
  uint32_t c = static_cast<uint32_t>(t->color);
  EXPECT_EQ(c >> 24, 255u);
  EXPECT_GT((c >> 16) & 0xFF, 0xE0u);
  auto down = m.manager->color(nullptr, 1, static_cast<int32_t>(0xFF0000FFu), 0x00000000,
                               record({{"ease", VxEase::fn(VxEase::backIn)}}));
  m.step(0.3);  // backIn dips below 0 here
  // With progress below 0, the channels at 255 would rise and are held there, and those that start
  // and end at 0 don't move, so the result equals the start colour.
  EXPECT_EQ(static_cast<uint32_t>(down->color), 0xFF0000FFu);
}

TEST(ShakeTween, ShakesWithinTheSizeAndRestoresOnDestroy) {
  vxtest::game();  // the shared random generator
  Tweens m;
  auto sprite = make<vexel::VxSprite>();
  sprite->width = 100;
  sprite->height = 40;
  sprite->offset->x = 3;
  sprite->offset->y = 4;
  auto t = m.manager->shake(sprite, 0.05, 1, 0x11, record({{"startDelay", 5}}));
  for (int i = 0; i < 20; ++i) {
    m.step(0.01);  // shakes during the delay too
    // The limits are the intensity times the sprite's size, 0.05 * 100 = 5 and 0.05 * 40 = 2,
    // measured around the offset the sprite had at the set-up, (3, 4).
    EXPECT_LE(std::fabs(sprite->offset->x - 3), 5);
    EXPECT_LE(std::fabs(sprite->offset->y - 4), 2);
  }
  EXPECT_NE(sprite->offset->x, 3);
  EXPECT_TRUE(t->isTweenOf(Value(sprite)));
  EXPECT_TRUE(t->isTweenOf(Value(sprite), "shake"));
  EXPECT_FALSE(t->isTweenOf(Value(sprite), "x"));
  // Removing the tween here also destroys it, which puts the offset back and lets go of the
  // sprite.
  m.manager->remove(t);
  EXPECT_EQ(sprite->offset->x, 3);
  EXPECT_EQ(sprite->offset->y, 4);
  EXPECT_FALSE(t->sprite);
}

TEST(ShakeTween, OneAxisDrawsOneValuePerUpdateButRestoresBoth) {
  vxtest::game();
  Tweens m;
  auto sprite = make<vexel::VxSprite>();
  sprite->width = 100;
  sprite->height = 40;
  auto t = m.manager->shake(sprite, 0.1, 1, 0x01);
  // The expected value is drawn from a known seed, with the range 0.1 * 100 = 10 either way.
  // Seeding again makes the tween's draw the first one, so it must come out the same; an extra
  // draw ahead of it would break the match.
  VxG::random->set_initialSeed(7);
  double expected = VxG::random->float_(-10, 10);
  VxG::random->set_initialSeed(7);
  m.step(0.1);
  EXPECT_DOUBLE_EQ(sprite->offset->x, expected);
  EXPECT_EQ(sprite->offset->y, 0);
  sprite->offset->y = 9;  // moved by other code
  // Both coordinates recorded at the set-up are written back, so the 9 is lost even though this
  // tween shook just x.
  t->destroy();
  EXPECT_EQ(sprite->offset->y, 0);
}

TEST(ShakeTween, NullSpriteFailsBeforeAnythingIsAdded) {
  Tweens m;
  EXPECT_EQ(vxtest::thrownText([&] { m.manager->shake(nullptr); }), "Null Object Reference");
  EXPECT_EQ(m.size(), 0);
}

TEST(TweenMakers, DefaultsByNameAndForwardingToTheGlobalManager) {
  vxtest::game();  // first: booting the engine sets the global manager
  auto saved = VxTween::globalManager;
  Tweens m;
  VxTween::globalManager = m.manager;
  auto sprite = make<vexel::VxSprite>();
  const ClassInfo& cls = VxTween::staticClass();
  const Value shakeArgs[] = {Value(sprite), Value(), Value()};
  // One call leaves the optional arguments out and the other passes nulls; both must end up with
  // the same defaults.
  auto shake = callWith(*Reflect::getStatic(cls, "shake"), Value(sprite)).as<ShakeTween>();
  auto shake2 = call(*Reflect::getStatic(cls, "shake"), Args(shakeArgs)).as<ShakeTween>();
  const Value numArgs[] = {Value(0), Value(1), Value()};
  auto num = call(*Reflect::getStatic(cls, "num"), Args(numArgs)).as<NumTween>();
  // Put back before the ASSERT below, which returns from the test on failure and would leave the
  // global pointing at a manager that this test destroys.
  VxTween::globalManager = saved;
  for (auto& s : {shake, shake2}) {
    ASSERT_TRUE(s);
    EXPECT_EQ(s->intensity, 0.05);
    EXPECT_EQ(s->duration, 1);
    EXPECT_EQ(s->axes, 0x11);
  }
  EXPECT_EQ(num->duration, 1);
  EXPECT_EQ(num->type, VxTween::ONESHOT);
  EXPECT_EQ(m.size(), 3);
  EXPECT_EQ(num->manager.lock(), m.manager);
}
