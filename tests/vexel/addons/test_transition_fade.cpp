/*
 * Checks the fade effect at two levels: first the sprite and tween values it sets up, then the
 * pixels it leaves on the screen. A TransitionData describes the fade, TransitionFade builds its
 * back sprite from it, and start tweens alpha, x or y of that sprite depending on the direction.
 * The end of the tween sets a finish timer, and finishCallback runs from that timer on a later
 * step. The tests therefore advance the game step by step and wait for the callback instead of
 * expecting a result from start.
 */
#include <gtest/gtest.h>

#include <optional>

#include "runtime/Record.h"
#include "vexel/addons/TransitionFixture.h"
#include "vexel/addons/transition/Transition.h"
#include "vexel/addons/transition/TransitionFade.h"
#include "vexel/support/DrawingTest.h"
#include "vexel/system/frontEnds/BitmapFrontEnd.h"

using namespace vexel;
using namespace vexel::addons::transition;

namespace {

class TransitionFadeTest : public vxtest::TransitionTest {};

// The cast to unsigned comes before the shift so that the sign bit is not dragged down: 0xFF000000
// gives 255, not -1.
uint32_t alphaOf(int32_t argb) { return static_cast<uint32_t>(argb) >> 24; }

rt::Ref<TransitionFade> makeFade(double dx, double dy, int32_t color = static_cast<int32_t>(0xFF000000u)) {
  auto d = rt::make<TransitionData>("fade", color, 0.1, math::VxPoint::get(dx, dy));
  d->region = rt::make<math::VxRect>(0, 0, 1280, 720);
  return rt::make<TransitionFade>(d);
}

}  // namespace

TEST_F(TransitionFadeTest, EachDirectionMakesItsSpriteAndTweensOneProperty) {
  // The table is worked out for a 1280 x 720 game, so another size stops the test here instead of
  // failing row after row.
  ASSERT_EQ(VxG::width, 1280);
  ASSERT_EQ(VxG::height, 720);
  // A straight slide uses a strip twice the screen long, half solid and half gradient. Moving
  // right it runs from -2560 to 0, where the solid left half covers the screen; moving left it
  // runs from 1280 to -1280, where the right half does. Two non-zero components choose the
  // diagonal image, 2.5 screens wide, which still moves along x only: for (-1, 1) it ends at 1280
  // - 3200 = -1920. The last row shows that fractions choose the same way, by sign and not by
  // size.
  struct Case {
    double dx, dy;
    double width, height;
    const char* property;
    double coverFrom, coverTo;
    bool flipX;
  } cases[] = {
      {0, 0, 1280, 720, "alpha", 0, 1, false},     {1, 0, 2560, 720, "x", -2560, 0, false},
      {-1, 0, 2560, 720, "x", 1280, -1280, false}, {0, 1, 1280, 1440, "y", -1440, 0, false},
      {0, -1, 1280, 1440, "y", 720, -720, false},  {1, 1, 3200, 720, "x", -3200, 0, false},
      {-1, 1, 3200, 720, "x", 1280, -1920, true},  {0.5, -0.25, 3200, 720, "x", -3200, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.dx << "," << c.dy);
    auto fade = makeFade(c.dx, c.dy);
    auto back = fade->back;
    EXPECT_EQ(back->get_width(), c.width);
    EXPECT_EQ(back->get_height(), c.height);
    EXPECT_EQ(back->flipX, c.flipX);
    for (bool covering : {true, false}) {
      rt::Value targets(rt::record());
      // The call puts the sprite at its start value and writes the end value into the record, so
      // one is read from the sprite and the other from the record.
      fade->setTweenValues(covering, c.dx, c.dy, back, targets);
      auto record = targets.as<rt::Record>();
      EXPECT_EQ(record->fieldNames(), (std::vector<rt::String>{c.property}));
      const double from = rt::Reflect::getProperty(rt::Value(back), c.property).toFloat();
      const double to = record->get(c.property).toFloat();
      // Uncovering is the same path walked backwards: for (1, 0) it runs from 0 to -2560.
      EXPECT_EQ(from, covering ? c.coverFrom : c.coverTo);
      EXPECT_EQ(to, covering ? c.coverTo : c.coverFrom);
    }
  }
}

TEST_F(TransitionFadeTest, StripsAreOneRowOrColumnOfSolidColourAndGradient) {
  // Left half solid, right half fading out to the right.
  auto right = makeFade(1, 0, static_cast<int32_t>(0xFFFF0000u));
  auto pixels = right->back->get_pixels();
  // The strip is a single row of pixels, stretched to the screen height by a y scale of 720, which
  // keeps the bitmap small.
  ASSERT_EQ(pixels->get_width(), 2560);
  ASSERT_EQ(pixels->get_height(), 1);
  EXPECT_EQ(static_cast<uint32_t>(pixels->getPixel32(100, 0)), 0xFFFF0000u);
  // The gradient half starts at column 1280, so column 1281 must still be nearly opaque and the
  // last column nearly clear.
  EXPECT_GT(alphaOf(pixels->getPixel32(1281, 0)), 0xF0u);
  EXPECT_LT(alphaOf(pixels->getPixel32(2559, 0)), 0x08u);
  EXPECT_EQ(right->back->scale.get_y(), 720);
  // The key must depend on the direction's value and not on how the number was written, or equal
  // strips would not share a key. Another axis needs another key, because its bitmap has a
  // different shape.
  EXPECT_EQ(right->getBitmapKey(1, 0, -1), right->getBitmapKey(1.0, 0.0, -1));
  EXPECT_NE(right->getBitmapKey(1, 0, -1), right->getBitmapKey(0, 1, -1));

  // Upwards: the gradient half on top, transparent at the outer edge.
  auto up = makeFade(0, -1, static_cast<int32_t>(0xFF00FF00u));
  auto column = up->back->get_pixels();
  ASSERT_EQ(column->get_width(), 1);
  ASSERT_EQ(column->get_height(), 1440);
  EXPECT_LT(alphaOf(column->getPixel32(0, 0)), 0x08u);
  // Row 1000 lies below 720, in the solid lower half, which is the part on screen when the upward
  // slide ends at y = -720.
  EXPECT_EQ(static_cast<uint32_t>(column->getPixel32(0, 1000)), 0xFF00FF00u);
}

TEST_F(TransitionFadeTest, TheDiagonalGradientIsMadeOncePerGameSizeAndKept) {
  auto first = makeFade(1, 1);
  auto graphic = first->back->graphic;
  ASSERT_TRUE(graphic);
  // The game size is part of the key because the gradient is scaled to it, here 2.5 x 1280 by 720.
  EXPECT_EQ(graphic->key, TransitionFade::GRADIENT_PATH + ":1280x720");
  EXPECT_EQ(graphic->width, 3200);
  EXPECT_EQ(graphic->height, 720);
  EXPECT_TRUE(graphic->persist);
  auto second = makeFade(-1, -1);
  // The opposite diagonal reuses the same graphic and turns it by flipping the sprite, so no
  // second image is built.
  EXPECT_EQ(second->back->graphic, graphic);
  EXPECT_TRUE(second->back->flipY);
  // Clearing the cache spares graphics marked persist, so the same object must still be found
  // under its key.
  VxG::bitmap->clearCache();
  EXPECT_EQ(VxG::bitmap->get(graphic->key), graphic);
  // Opaque at the top left, clear at the bottom right.
  EXPECT_EQ(alphaOf(graphic->bitmap->getPixel32(10, 10)), 0xFFu);
  EXPECT_EQ(alphaOf(graphic->bitmap->getPixel32(3190, 710)), 0u);
  // The requested 5 x 5 does not decide the size: the image keeps its own width.
  EXPECT_EQ(rt::make<GraphicDiagonalGradient>(5, 5)->get_width(), 318);
}

TEST_F(TransitionFadeTest, EveryStartNamesItsOwnEffectInTheSharedOptions) {
  // Both fades are made from one description and so write to one options record. Each start stores
  // its own onComplete there, and the later start replaces the earlier entry.
  auto d = rt::make<TransitionData>("fade", 0, 0.05);
  auto options = d->tweenOptions.as<rt::Record>();
  auto first = rt::make<TransitionFade>(d);
  auto second = rt::make<TransitionFade>(d);
  first->start(TransitionStatus::IN);
  second->start(TransitionStatus::IN);
  // Calling the stored entry by hand stands for a tween that ends: only the fade that started last
  // may get a finish timer.
  rt::call(options->get("onComplete"), {});
  EXPECT_TRUE(second->_finishTimer);
  EXPECT_FALSE(first->_finishTimer);
  first->destroy();
  second->destroy();
}

TEST_F(TransitionFadeTest, ACoveringTweenEndsInTheFinishAndKeepsOtherOptions) {
  auto d = rt::make<TransitionData>("fade", 0, 0.05);
  int started = 0;
  // The option is set before start, which adds onComplete to this record and must leave the other
  // entries alone.
  d->tweenOptions.as<rt::Record>()->set("onStart", counter(started));
  auto fade = rt::make<TransitionFade>(d);
  int finished = 0;
  fade->finishCallback = counter(finished);
  fade->start(TransitionStatus::IN);
  EXPECT_EQ(fade->back->alpha, 0);
  // A duration of 0.05 s is three steps of 1/60 s, so the finish cannot come within the first two.
  EXPECT_GT(stepsUntil([&] { return finished > 0; }), 2);
  EXPECT_EQ(fade->back->alpha, 1);
  EXPECT_EQ(started, 1);
}

TEST_F(TransitionFadeTest, AFadeEndsAtItsEndValueWhateverItsDurationAndOptions) {
  struct Case {
    const char* what;
    double duration;
    std::optional<rt::Value> options;  // none: the description's own record
    double dx;
    int32_t status;
    const char* property;
    double end;
  } cases[] = {
      {"no length, covering", 0, std::nullopt, 0, TransitionStatus::IN, "alpha", 1},
      {"no length, uncovering", 0, std::nullopt, 0, TransitionStatus::OUT, "alpha", 0},
      {"no length, sliding", 0, std::nullopt, 1, TransitionStatus::OUT, "x", -2560},
      {"options set to null", 0.05, rt::Value(), 0, TransitionStatus::IN, "alpha", 1},
      {"options not a record", 0.05, rt::Value(7), 0, TransitionStatus::IN, "alpha", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto d = rt::make<TransitionData>("fade", 0, c.duration, math::VxPoint::get(c.dx, 0));
    // An empty optional leaves the description's record in place, while an optional holding a null
    // value overwrites it with null. The two cases must stay distinct, and start has to cope with
    // both.
    if (c.options) d->tweenOptions = *c.options;
    auto fade = rt::make<TransitionFade>(d);
    int finished = 0;
    fade->finishCallback = counter(finished);
    fade->start(c.status);
    EXPECT_EQ(finished, 0);  // never from inside the start
    EXPECT_GT(stepsUntil([&] { return finished > 0; }, 30), 0);
    EXPECT_EQ(rt::Reflect::getProperty(rt::Value(fade->back), c.property).toFloat(), c.end);
    fade->destroy();
  }
  // A state whose out fade has no length still switches.
  auto s = rt::make<VxTransitionableState>(nullptr, rt::make<TransitionData>("fade", 0, 0.0));
  // The switch waits for the out fade to report its end, so a fade of no length that never
  // reported would keep the old state running for good.
  makeCurrent(s);
  auto next = rt::make<vxtest::ProbeState>();
  VxG::switchState(NextState::fromState(next));
  EXPECT_GT(stepsUntil([&] { return vxtest::game()._state == rt::Ref<VxState>(next); }, 30), 0);
}

TEST_F(TransitionFadeTest, DestroyingAFadeCancelsItsTween) {
  auto fade = makeFade(1, 0);
  int finished = 0;
  fade->finishCallback = counter(finished);
  fade->start(TransitionStatus::IN);
  // This reference keeps the sprite readable after destroy has cleared the fade's own one.
  auto back = fade->back;
  fade->destroy();
  EXPECT_FALSE(fade->back);
  const double x = back->x;
  // Twelve steps are 0.2 s, twice the fade's length, so a tween left running would have moved the
  // sprite and reported its end.
  stepsUntil([] { return false; }, 12);
  EXPECT_EQ(back->x, x);
  EXPECT_EQ(finished, 0);
}

class TransitionFadeDrawing : public vxtest::DrawnBothWays {
 protected:
  vxtest::EngineImages images_{"vexel/images/transitions/diagonal_gradient.png"};
};
VX_DRAWN_BOTH_WAYS(TransitionFadeDrawing);

TEST_P(TransitionFadeDrawing, ACoveringFadeEndsAsABlockOfItsColourOverTheScreen) {
  auto d = rt::make<TransitionData>("fade", static_cast<int32_t>(0xFF3366CCu), 0.05);
  auto trans = rt::make<Transition>(d);
  auto state = vxtest::game()._state;
  state->add(trans->_effect);
  trans->_effect->start(TransitionStatus::IN);
  // With the default direction the fade tweens alpha, so after one of three steps it is 1/3. Over
  // black, 0x3366CC then shows as 0x112244, a third of each channel.
  show();  // one step into three
  vxtest::expectNear(vxtest::readPixel(640, 360), vxtest::rgb(0x112244), 6, "a third of the way");
  for (int i = 0; i < 8; ++i) vxtest::step(17);
  show();
  EXPECT_EQ(rt::dynamicCast<TransitionFade>(trans->_effect)->back->alpha, 1);
  vxtest::expectNear(vxtest::readPixel(640, 360), vxtest::rgb(0x3366CC), 4, "covered");
  vxtest::expectNear(vxtest::readPixel(5, 715), vxtest::rgb(0x3366CC), 4, "corner");
  // The effect was added to the state directly and also belongs to the transition. It leaves the
  // state first, so that the state does not go on holding a destroyed effect.
  state->remove(trans->_effect);
  trans->destroy();
}

TEST_P(TransitionFadeDrawing, ASlidingFadeCoversFromTheSideItComesFrom) {
  struct Case {
    double dx, dy;
    int coveredX, coveredY, clearX, clearY;  // a third of the way in
  } cases[] = {
      {1, 0, 10, 360, 1270, 360},   // from the left, soft edge ahead
      {-1, 0, 1270, 360, 10, 360},  // from the right
      {0, 1, 640, 10, 640, 710},    // from the top
      {-1, 1, 1270, 10, 10, 710},   // the diagonal, flipped to come from the right
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.dx << "," << c.dy);
    auto d = rt::make<TransitionData>("fade", static_cast<int32_t>(0xFF3366CCu), 0.1, math::VxPoint::get(c.dx, c.dy));
    auto trans = rt::make<Transition>(d);
    auto state = vxtest::game()._state;
    state->add(trans->_effect);
    trans->_effect->start(TransitionStatus::IN);
    // One step per show makes 0.05 s of a 0.1 s slide. For (1, 0) the strip is then at x = -1280
    // and its gradient half spans the screen: pixel 10 is almost opaque and pixel 1270 almost
    // clear.
    for (int i = 0; i < 3; ++i) show();
    vxtest::expectNear(vxtest::readPixel(c.coveredX, c.coveredY), vxtest::rgb(0x3366CC), 6, "covered side");
    vxtest::expectNear(vxtest::readPixel(c.clearX, c.clearY), vxtest::rgb(0), 2, "side still clear");
    for (int i = 0; i < 8; ++i) show();
    vxtest::expectNear(vxtest::readPixel(c.clearX, c.clearY), vxtest::rgb(0x3366CC), 4, "covered at the end");
    state->remove(trans->_effect);
    trans->destroy();
  }
}
