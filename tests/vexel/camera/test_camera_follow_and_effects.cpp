#include <gtest/gtest.h>

#include <cmath>

#include "runtime/Enum.h"
#include "runtime/Function.h"
#include "support/AllocationCount.h"
#include "vexel/VxCamera.h"
#include "vexel/VxG.h"
#include "vexel/VxSprite.h"
#include "vexel/math/VxRandom.h"
#include "vexel/support/EngineHarness.h"
#include "vexel/system/scaleModes/BaseScaleMode.h"

using namespace vexel;

namespace {

class CameraFollow : public ::testing::Test {
 protected:
  void SetUp() override {
    vxtest::game();
    VxG::set_updateFramerate(60);
  }
  void TearDown() override { VxG::set_updateFramerate(60); }
  static rt::Ref<VxCamera> camera() { return rt::make<VxCamera>(0.0, 0.0, 1280, 720, 1.0); }
  static rt::Ref<VxObject> box(double x, double y, double w, double h) { return rt::make<VxObject>(x, y, w, h); }
};

TEST_F(CameraFollow, EachStyleBuildsItsDeadZone) {
  struct Case { VxCameraFollowStyle style; double x, y, w, h; };
  for (Case k : {Case{VxCameraFollowStyle::LOCKON, 590, 210, 100, 200},
                 Case{VxCameraFollowStyle::PLATFORMER, 560, 180, 160, 240},
                 Case{VxCameraFollowStyle::TOPDOWN, 480, 200, 320, 320},
                 Case{VxCameraFollowStyle::TOPDOWN_TIGHT, 560, 280, 160, 160},
                 Case{VxCameraFollowStyle::SCREEN_BY_SCREEN, 0, 0, 1280, 720}}) {
    auto c = camera();
    c->follow(box(0, 0, 100, 200), followStyleValue(k.style));
    ASSERT_TRUE(c->deadzone) << static_cast<int>(k.style);
    EXPECT_EQ(c->deadzone->x, k.x) << static_cast<int>(k.style);
    EXPECT_EQ(c->deadzone->y, k.y) << static_cast<int>(k.style);
    EXPECT_EQ(c->deadzone->width, k.w) << static_cast<int>(k.style);
    EXPECT_EQ(c->deadzone->height, k.h) << static_cast<int>(k.style);
  }
  auto c = camera();
  c->follow(box(0, 0, 100, 200), followStyleValue(VxCameraFollowStyle::NO_DEAD_ZONE));
  EXPECT_FALSE(c->deadzone);
  // No style means LOCKON; a second follow gives the old dead zone back to its pool,
  // from which the new one is taken.
  c->follow(box(0, 0, 10, 10));
  EXPECT_EQ(c->style.as<rt::EnumValue>()->index(), 0);
  auto first = c->deadzone;
  c->follow(box(0, 0, 10, 10));
  EXPECT_EQ(c->deadzone, first);
  EXPECT_FALSE(first->_inPool);
  // Each style is one shared value, found by its name and named by its enum in its text.
  const rt::EnumInfo* styles = rt::EnumRegistry::find("vexel.VxCameraFollowStyle");
  ASSERT_TRUE(styles);
  EXPECT_EQ(styles->create("LOCKON"), c->style);
  EXPECT_EQ(c->style.toText().text(), "VxCameraFollowStyle.LOCKON");
  EXPECT_EQ(styles->create("NO_DEAD_ZONE").toText().text(), "VxCameraFollowStyle.NO_DEAD_ZONE");
}

TEST_F(CameraFollow, LerpIsBoundedByTheUpdateRate) {
  auto c = camera();
  EXPECT_EQ(c->set_followLerp(-1), 0);
  EXPECT_EQ(c->set_followLerp(5), 1);
  VxG::set_updateFramerate(144);
  c->follow(box(0, 0, 10, 10));
  EXPECT_DOUBLE_EQ(c->followLerp, 60.0 / 144);
  EXPECT_DOUBLE_EQ(rt::Reflect::setProperty(rt::Value(c), "followLerp", 3).toFloat(), 60.0 / 144);
}

TEST_F(CameraFollow, LerpClosesAFractionOfTheDistancePerUpdate) {
  struct Case { int32_t rate; double expectedX; };
  // Target midpoint at x 1640: the scroll target is 1000 from a scroll x of 0.
  for (Case k : {Case{60, 100}, Case{120, 50}}) {
    VxG::set_updateFramerate(k.rate);
    auto c = camera();
    c->follow(box(1590, 310, 100, 100), followStyleValue(VxCameraFollowStyle::NO_DEAD_ZONE), 0.1);
    c->update(0);
    EXPECT_DOUBLE_EQ(c->scroll->x, k.expectedX) << k.rate;
  }
}

TEST_F(CameraFollow, NoDeadZoneCentresTheTargetWithItsOffset) {
  auto c = camera();
  auto target = box(1000, 500, 40, 60);
  c->targetOffset.set(5, -5);
  c->followLead.set(10, 10);
  c->follow(target, followStyleValue(VxCameraFollowStyle::NO_DEAD_ZONE));
  c->update(0);
  target->set_x(1100);
  c->update(0);
  EXPECT_EQ(c->scroll->x, 1100 + 20 + 5 - 640);
  EXPECT_EQ(c->scroll->y, 500 + 30 - 5 - 360);
}

TEST_F(CameraFollow, DeadZoneKeepsTheTargetInside) {
  auto c = camera();
  auto target = box(0, 0, 100, 200);
  c->follow(target, followStyleValue(VxCameraFollowStyle::LOCKON));  // zone (590, 210, 100, 200)
  c->update(0);
  EXPECT_EQ(c->scroll->x, -590);
  EXPECT_EQ(c->scroll->y, -210);
  target->set_x(50);  // still inside after the scroll moves with it
  c->update(0);
  EXPECT_EQ(c->scroll->x, -540);
  // A target larger than its zone lines up its right and bottom edges with the zone's.
  c->follow(target, followStyleValue(VxCameraFollowStyle::TOPDOWN_TIGHT));  // zone (560, 280, 160, 160)
  target->setSize(400, 400);
  c->update(0);
  EXPECT_EQ(c->scroll->x, 50 + 400 - 560 - 160);
  EXPECT_EQ(c->scroll->y, 400 - 280 - 160);
}

TEST_F(CameraFollow, ScreenByScreenStepsOneViewAtATime) {
  auto c = camera();
  auto target = box(100, 100, 10, 10);
  c->follow(target, followStyleValue(VxCameraFollowStyle::SCREEN_BY_SCREEN));
  c->update(0);
  EXPECT_EQ(c->scroll->x, 0);
  target->set_x(1280);  // left the view on the right
  c->update(0);
  EXPECT_EQ(c->scroll->x, 1280);
  c->setScrollBounds(0, 2000, rt::Value(), rt::Value());
  target->set_x(2600);
  c->update(0);
  EXPECT_EQ(c->scroll->x, 720);  // clamped by the bounds
  // Back a view once it has left on the left, and up a view once it has left at the top;
  // the edge itself still counts as inside.
  c->setScrollBounds(rt::Value(), rt::Value(), rt::Value(), rt::Value());
  target->setPosition(710, 0);
  c->update(0);
  EXPECT_EQ(c->scroll->x, 720);
  target->setPosition(709, -11);
  c->update(0);
  EXPECT_EQ(c->scroll->x, 720 - 1280);
  EXPECT_EQ(c->scroll->y, -720);
}

TEST_F(CameraFollow, BoundsWidenWithZoom) {
  struct Case { double zoom, requested, expected; };
  for (Case k : {Case{1, -50, 0}, Case{1, 900, 720}, Case{2, -400, -320}, Case{2, 1200, 1040}}) {
    auto c = camera();
    c->set_zoom(k.zoom);
    c->setScrollBounds(0, 2000, rt::Value(), rt::Value());
    c->scroll.set(k.requested, 0);
    c->update(0);
    EXPECT_EQ(c->scroll->x, k.expected) << k.zoom << " " << k.requested;
  }
  // Bounds narrower than the view: the maximum, applied last, wins.
  auto narrow = camera();
  narrow->setScrollBounds(0, 100, 0, 100);
  EXPECT_EQ(narrow->scroll->x, 100 - 1280);
  EXPECT_EQ(narrow->scroll->y, 100 - 720);
  auto c = camera();
  c->setScrollBounds(0, rt::Value(), rt::Value(), rt::Value());
  c->scroll.set(100000, -5);
  c->update(0);
  EXPECT_EQ(c->scroll->x, 100000);  // unbounded to the right
  EXPECT_EQ(c->scroll->y, -5);
}

TEST_F(CameraFollow, FocusOnIgnoresBoundsUntilTheNextUpdate) {
  auto c = camera();
  c->setScrollBoundsRect(0, 0, 2000, 1000);
  c->focusOn(math::VxPoint::weak(5000, 360));
  EXPECT_EQ(c->scroll->x, 5000 - 640);
  c->update(0);
  EXPECT_EQ(c->scroll->x, 720);
  c->follow(box(400, 300, 10, 10), followStyleValue(VxCameraFollowStyle::NO_DEAD_ZONE), 0.0);
  c->snapToTarget();
  EXPECT_EQ(c->scroll->x, 405 - 640);
}

TEST_F(CameraFollow, BoundsFromARectangleSetTheWorldBoundsOnlyWhenAsked) {
  auto saved = VxG::worldBounds->copyTo(math::VxRect::get());
  auto c = camera();
  VxG::worldBounds->set(-5, -5, 10, 10);
  c->setScrollBoundsRect(100, 50, 2000, 1000);
  EXPECT_EQ(c->minScrollX.toFloat(), 100);
  EXPECT_EQ(c->maxScrollX.toFloat(), 2100);
  EXPECT_EQ(c->minScrollY.toFloat(), 50);
  EXPECT_EQ(c->maxScrollY.toFloat(), 1050);
  EXPECT_EQ(VxG::worldBounds->x, -5);
  EXPECT_EQ(c->scroll->x, 100);  // bound at once
  rt::Reflect::callNamed(rt::Value(c), "setScrollBoundsRect", std::vector<rt::Value>{1, 2, 300, 400, true});
  EXPECT_EQ(VxG::worldBounds->x, 1);
  EXPECT_EQ(VxG::worldBounds->y, 2);
  EXPECT_EQ(VxG::worldBounds->width, 300);
  EXPECT_EQ(VxG::worldBounds->height, 400);
  EXPECT_EQ(c->maxScrollY.toFloat(), 402);
  VxG::worldBounds->copyFrom(saved);
  saved->put();
}

TEST_F(CameraFollow, LeadMovesAheadOfAMovingSprite) {
  auto c = rt::make<VxCamera>(0.0, 0.0, 1280, 720, 1.0);
  auto target = rt::make<VxSprite>(0.0, 0.0);
  target->makeGraphic(10, 10);
  c->followLead.set(2, 0);
  c->follow(target, followStyleValue(VxCameraFollowStyle::TOPDOWN));
  c->update(0);
  const double rest = c->scroll->x;
  target->set_x(10);
  c->update(0);
  // Inside the dead zone only the lead moves the scroll: twice the step.
  EXPECT_EQ(c->scroll->x, rest + 20);
  // Once the last position is kept, a follow step takes nothing from the heap.
  target->set_x(20);
  EXPECT_EQ(vxtest::allocationsDuring([&] { c->update(0); }), 0u);
  // A new follow forgets the last position, giving it back: its first step has no lead.
  auto last = c->_lastTargetPosition;
  c->follow(target, followStyleValue(VxCameraFollowStyle::TOPDOWN));
  EXPECT_TRUE(last->_inPool);
  target->set_x(30);
  c->update(0);
  EXPECT_EQ(c->scroll->x, 30 - 480);  // the dead zone's left edge (480) alone
}

// ---- effects ----

class CameraEffects : public CameraFollow {
 protected:
  // Counts calls of the returned callback.
  rt::Value counter(int& count) {
    return rt::closure([&count](rt::Args) {
      ++count;
      return rt::Value();
    });
  }
  // The fills the camera's canvas holds: (colour, alpha) per begin-fill.
  static std::vector<std::pair<uint32_t, double>> fills(const rt::Ref<VxCamera>& c) {
    std::vector<std::pair<uint32_t, double>> out;
    for (const auto& cmd : c->canvas->graphics()->commands())
      if (cmd.kind == prism::Graphics::Kind::BeginFill) out.emplace_back(cmd.color, cmd.alpha);
    return out;
  }
};

TEST_F(CameraEffects, FlashFadesAwayLinearly) {
  auto c = camera();
  int calls = 0;
  c->flash(static_cast<int32_t>(0xFFFFFFFFu), 1, counter(calls));
  c->update(0.5);
  EXPECT_DOUBLE_EQ(c->_fxFlashAlpha, 0.5);
  c->flash(static_cast<int32_t>(0xFFFF0000u));  // ignored while showing
  EXPECT_EQ(static_cast<uint32_t>(c->_fxFlashColor), 0xFFFFFFFFu);
  c->update(0.5);
  EXPECT_EQ(calls, 1);
  c->flash(static_cast<int32_t>(0xFFFF0000u), 0);  // a duration of 0 ends at the next update
  c->update(1.0 / 60);
  EXPECT_LE(c->_fxFlashAlpha, 0);
  int forced = 0;
  c->flash(static_cast<int32_t>(0xFF00FF00u), 1, counter(calls));
  c->flash(static_cast<int32_t>(0xFF0000FFu), 1, counter(forced), true);
  EXPECT_EQ(c->_fxFlashAlpha, 1);
  EXPECT_EQ(static_cast<uint32_t>(c->_fxFlashColor), 0xFF0000FFu);
  c->update(1);
  EXPECT_EQ(forced, 1);
  EXPECT_EQ(calls, 1);  // the replaced flash's callback never runs
}

TEST_F(CameraEffects, FadeOutRisesClampsCallsBackOnceAndStaysPainted) {
  auto c = camera();
  int calls = 0;
  c->fade(static_cast<int32_t>(0xFF000000u), 2, false, counter(calls));
  c->update(1);
  EXPECT_NEAR(c->_fxFadeAlpha, 0.500001, 1e-9);
  c->update(1);
  EXPECT_EQ(c->_fxFadeAlpha, 1);
  EXPECT_EQ(calls, 1);
  c->update(1);
  EXPECT_EQ(c->_fxFadeAlpha, 1);
  EXPECT_EQ(calls, 1);
  c->canvas->graphics()->clear();
  c->drawFX();
  ASSERT_EQ(fills(c).size(), 1u);
  EXPECT_EQ(fills(c)[0].first, 0u);
  EXPECT_EQ(fills(c)[0].second, 1);
  // A completed fade does not block a new one; fading in removes the cover.
  c->fade(static_cast<int32_t>(0xFF000000u), 1, true);
  c->update(1);
  EXPECT_EQ(c->_fxFadeAlpha, 0);
  c->canvas->graphics()->clear();
  c->drawFX();
  EXPECT_TRUE(fills(c).empty());
}

TEST_F(CameraEffects, FadeRunningIgnoresANewOneUnlessForcedAndCallbacksMayChain) {
  auto c = camera();
  c->fade(static_cast<int32_t>(0xFF000000u), 1);
  c->fade(static_cast<int32_t>(0xFFFFFFFFu), 1);
  EXPECT_EQ(static_cast<uint32_t>(c->_fxFadeColor), 0xFF000000u);
  c->fade(static_cast<int32_t>(0xFFFFFFFFu), 1, false, rt::Value(), true);
  EXPECT_EQ(static_cast<uint32_t>(c->_fxFadeColor), 0xFFFFFFFFu);

  auto chained = camera();
  auto* raw = chained.get();
  chained->fade(static_cast<int32_t>(0xFF000000u), 1, false, rt::closure([raw](rt::Args) {
    raw->fade(static_cast<int32_t>(0xFF000000u), 1, true);
    return rt::Value();
  }));
  chained->update(1);
  EXPECT_TRUE(chained->_fxFadeIn);
  EXPECT_EQ(chained->_fxFadeDuration, 1);
}

TEST_F(CameraEffects, StopFxRemovesTheCoverWithoutCallbacks) {
  auto c = camera();
  int calls = 0;
  c->fade(static_cast<int32_t>(0xFF000000u), 1, false, counter(calls));
  c->flash(static_cast<int32_t>(0xFFFFFFFFu), 1, counter(calls));
  c->shake(0.05, 1, counter(calls));
  c->update(0.5);
  c->stopFX();
  c->update(1);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(c->_fxFadeAlpha, 0);
  EXPECT_EQ(c->flashSprite->x, 640);
}

TEST_F(CameraEffects, ShakeStaysWithinItsIntensityOnItsAxes) {
  struct Case { rt::Value axes; bool movesX, movesY; };
  for (const Case& k : {Case{rt::Value(), true, true}, Case{0x01, true, false}, Case{0x10, false, true},
                        Case{0, false, false}}) {
    auto c = camera();
    int calls = 0;
    c->shake(0.05, 1, counter(calls), true, k.axes);
    bool movedX = false, movedY = false;
    for (int i = 0; i < 50; ++i) {
      c->update(0.01);
      double dx = c->flashSprite->x - 640, dy = c->flashSprite->y - 360;
      EXPECT_LE(std::abs(dx), 64);
      EXPECT_LE(std::abs(dy), 36);
      movedX |= dx != 0;
      movedY |= dy != 0;
    }
    EXPECT_EQ(movedX, k.movesX);
    EXPECT_EQ(movedY, k.movesY);
    for (int i = 0; i < 60; ++i) c->update(0.01);
    EXPECT_EQ(calls, 1);  // the shake runs its time whatever the axes
    EXPECT_EQ(c->flashSprite->x, 640);  // and the sprite rests where it belongs
  }
}

TEST_F(CameraEffects, PixelPerfectShakeMovesByWholePixels) {
  auto c = camera();
  c->pixelPerfectShake = true;
  c->shake(0.05, 1);
  for (int i = 0; i < 20; ++i) {
    c->update(0.01);
    EXPECT_EQ(c->flashSprite->x, std::floor(c->flashSprite->x));
  }
  // Shake with no arguments replaces a running one (force is on by default).
  c->shake(0.2, 3);
  c->shake();
  EXPECT_EQ(c->_fxShakeIntensity, 0.05);
  EXPECT_EQ(c->_fxShakeDuration, 0.5);
}

TEST_F(CameraEffects, ShakeOffsetsGrowWithTheZoomAndTheWindowScale) {
  auto& mode = *VxG::scaleMode;
  const double keepX = mode.scale->x;
  mode.scale->x = 1.5;
  auto c = camera();
  c->set_zoom(2);
  c->pixelPerfectShake = true;
  c->update(0);
  const double rest = c->flashSprite->x;
  // The shake's one draw, known in advance from a seed.
  const int32_t keepSeed = VxG::random->get_currentSeed();
  VxG::random->set_currentSeed(4242);
  const double pixels = std::floor(VxG::random->float_(-1, 1) * 0.05 * 1280 + 0.5);
  VxG::random->set_currentSeed(4242);
  c->shake(0.05, 1, rt::Value(), true, 0x01);
  c->update(0.01);
  VxG::random->set_currentSeed(keepSeed);
  mode.scale->x = keepX;
  // A whole number of world pixels, times the zoom and the window's scale.
  ASSERT_NE(pixels, 0);
  EXPECT_EQ(c->flashSprite->x - rest, pixels * 2 * 1.5);
}

TEST_F(CameraEffects, OverlaysAndFillsPaintTheGrownView) {
  auto c = camera();
  auto& g = *c->canvas->graphics();
  c->fill(0x336699, true, 0);
  EXPECT_TRUE(g.commands().empty());
  c->fill(0x336699, true, 0.5);
  ASSERT_EQ(g.commands().size(), 3u);
  const auto& rect = g.commands()[1];
  EXPECT_EQ(rect.kind, prism::Graphics::Kind::DrawRect);
  EXPECT_EQ(rect.x, -1);
  EXPECT_EQ(rect.y, -1);
  EXPECT_EQ(rect.width, 1282);
  EXPECT_EQ(rect.height, 722);
  g.clear();
  // A flash colour without alpha paints opaque; the fade lies over the flash.
  c->flash(0x00FF0000, 1);
  c->fade(static_cast<int32_t>(0x8000FF00u), 1);
  c->drawFX();
  auto f = fills(c);
  ASSERT_EQ(f.size(), 2u);
  EXPECT_EQ(f[0].first, 0xFF0000u);
  EXPECT_EQ(f[0].second, 1);
  EXPECT_EQ(f[1].first, 0x00FF00u);
  EXPECT_NEAR(f[1].second, 128 * 0.000001 / 255, 1e-12);
}

}  // namespace
