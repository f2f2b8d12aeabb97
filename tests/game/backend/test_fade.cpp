#include <gtest/gtest.h>

#include <string>

#include "game/support/GameHarness.h"
#include "game/support/SongClock.h"
#include "runtime/Function.h"
#include "source/backend/CustomFadeTransition.h"
#include "source/backend/MusicBeatState.h"
#include "support/Headless.h"
#include "vexel/VxCamera.h"
#include "vexel/VxG.h"
#include "vexel/VxGame.h"
#include "vexel/system/frontEnds/CameraFrontEnd.h"

using backend::CustomFadeTransition;
using backend::MusicBeatState;
using gametest::ProbeScreen;
using vexel::addons::transition::VxTransitionableState;

namespace {

// A 1280 x 720 game with the top camera at the given zoom while alive.
struct GameSize {
  int32_t width = 0, height = 0;
  double zoom;
  rt::Ref<vexel::VxCamera> camera;
  explicit GameSize(double cameraZoom) {
    // The size to put back is the started game's, even when this is the first test to start it.
    gametest::startUp();
    width = vexel::VxG::width;
    height = vexel::VxG::height;
    camera = vexel::VxG::cameras->list->get(vexel::VxG::cameras->list->length() - 1);
    zoom = camera->zoom;
    camera->zoom = cameraZoom;
    vexel::VxG::width = 1280;
    vexel::VxG::height = 720;
  }
  ~GameSize() {
    camera->zoom = zoom;
    vexel::VxG::width = width;
    vexel::VxG::height = height;
  }
};

rt::Ref<CustomFadeTransition> made(double duration, bool in) {
  auto fade = rt::make<CustomFadeTransition>(duration, in);
  fade->create();
  return fade;
}

// Updates in steps of 1/60 s until the fade runs its finish action; the number of steps.
int stepsToFinish(const rt::Ref<CustomFadeTransition>& fade, int limit = 200) {
  int finished = 0;
  CustomFadeTransition::finishCallback = rt::closure([&](rt::Args) {
    ++finished;
    return rt::Value();
  });
  for (int steps = 1; steps <= limit; ++steps) {
    fade->update(1.0 / 60);
    if (finished) {
      EXPECT_EQ(finished, 1);
      EXPECT_TRUE(CustomFadeTransition::finishCallback.isNull());
      return steps;
    }
  }
  return -1;
}

}  // namespace

TEST(ScreenFade, SizesAndPlacesItsSpritesByTheTopCamerasZoom) {
  gametest::SongClock clock;
  struct Case { double zoom; double width, gradient, block, x, target; };
  for (const Case& c : {Case{1, 1280, 720, 1120, 0, 770}, Case{0.5, 2560, 1440, 1840, -640, 1465},
                        Case{0, 1280000, 720000, 720400, -639360, 720000.05},
                        Case{-2, 1280000, 720000, 720400, -639360, 720000.05}}) {
    GameSize size(c.zoom);
    auto out = made(0.6, false);
    EXPECT_EQ(out->get_camera(), size.camera);
    EXPECT_EQ(out->transGradient->get_width(), c.width) << c.zoom;
    EXPECT_EQ(out->transGradient->get_height(), c.gradient) << c.zoom;
    EXPECT_EQ(out->transBlack->get_width(), c.width) << c.zoom;
    EXPECT_EQ(out->transBlack->get_height(), c.block) << c.zoom;
    EXPECT_EQ(out->transGradient->x, c.x) << c.zoom;
    EXPECT_EQ(out->transBlack->x, c.x) << c.zoom;
    EXPECT_EQ(out->transGradient->y, -c.gradient) << c.zoom;
    EXPECT_EQ(out->transGradient->scrollFactor->x, 0);
    auto in = made(0.6, true);
    EXPECT_EQ(in->transGradient->y, -c.block) << c.zoom;
    EXPECT_EQ(in->transBlack->y, 0) << c.zoom;
    // One update moves the gradient by (target + H) * elapsed / duration.
    const double before = out->transGradient->y;
    out->update(0.1);
    const double H = 720 * std::max(c.zoom, 0.001);
    EXPECT_NEAR(out->transGradient->y - before, (c.target + H) * 0.1 / 0.6, 1e-6) << c.zoom;
    EXPECT_DOUBLE_EQ(out->transBlack->y, out->transGradient->y - out->transBlack->get_height());
  }
}

TEST(ScreenFade, CoveringTakesTheDurationAndUncoveringAboutAQuarterMore) {
  gametest::SongClock clock;
  GameSize size(1);
  const int out = stepsToFinish(made(0.6, false));
  EXPECT_GE(out, 36);
  EXPECT_LE(out, 37);
  const int in = stepsToFinish(made(0.6, true));
  EXPECT_EQ(in, 46);  // (770 + 1120) / (1490 / 0.6) s, about 0.76 s
  // With no time to take, the fade ends on its first update.
  EXPECT_EQ(stepsToFinish(made(0, false)), 1);
  EXPECT_EQ(stepsToFinish(made(-1, true)), 1);
}

TEST(ScreenFade, ItsGradientIsBlackAtOneEndAndClearAtTheOther) {
  gametest::SongClock clock;
  GameSize size(1);
  auto out = made(0.6, false);
  auto in = made(0.6, true);
  const auto& outPixels = *out->transGradient->get_pixels();
  const auto& inPixels = *in->transGradient->get_pixels();
  EXPECT_EQ(static_cast<uint32_t>(outPixels.getPixel32(0, 0)) >> 24, 0xFFu);
  EXPECT_LT(static_cast<uint32_t>(outPixels.getPixel32(0, 719)) >> 24, 3u);
  EXPECT_LT(static_cast<uint32_t>(inPixels.getPixel32(0, 0)) >> 24, 3u);
  EXPECT_EQ(static_cast<uint32_t>(inPixels.getPixel32(0, 719)) >> 24, 0xFFu);
}

namespace {

// Screens switch through the real loop; the new probe comes out of the switch.
class ScreenChanges : public ::testing::Test {
 protected:
  gametest::SongClock clock;
  rt::Ref<ProbeScreen> first;
  void SetUp() override {
    gametest::startUp();
    VxTransitionableState::skipNextTransOut = true;
    first = rt::make<ProbeScreen>();
    gametest::switchTo(first);
  }
  static rt::Ref<CustomFadeTransition> fadeOver(const rt::Ref<vexel::VxState>& state) {
    return rt::dynamicCast<CustomFadeTransition>(state->subState ? rt::Ref<vexel::VxState>(state->subState)
                                                                 : nullptr);
  }
  static rt::Ref<vexel::VxState> current() { return vexel::VxG::get_state(); }
};

}  // namespace

TEST_F(ScreenChanges, ASwitchCoversTheOldScreenThenTheNewOneUncoversItself) {
  auto next = rt::make<ProbeScreen>();
  MusicBeatState::switchState(next);
  EXPECT_FALSE(CustomFadeTransition::finishCallback.isNull());
  gametest::step(16);
  auto covering = fadeOver(first);
  ASSERT_TRUE(covering);
  EXPECT_FALSE(covering->isTransIn);
  const int updatesBefore = first->updates;
  int steps = 1;
  while (current() == first && steps < 100) {
    gametest::step(16);
    ++steps;
  }
  EXPECT_EQ(current(), next);
  EXPECT_GE(steps, 37);
  EXPECT_LE(steps, 39);
  EXPECT_EQ(first->updates, updatesBefore);  // the screen under the fade stands still
  auto uncovering = fadeOver(next);
  ASSERT_TRUE(uncovering);
  EXPECT_TRUE(uncovering->isTransIn);
  EXPECT_TRUE(CustomFadeTransition::finishCallback.isNull());  // the fade-in runs none
  // Counted from the end of its creation: its own update and its fade's, in that step.
  EXPECT_DOUBLE_EQ(MusicBeatState::timePassedOnState, 2.0 / 60);
}

TEST_F(ScreenChanges, SwitchingToTheCurrentScreenOrNoneRestartsIt) {
  for (bool none : {true, false}) {
    VxTransitionableState::skipNextTransIn = true;
    MusicBeatState::switchState(none ? nullptr : current());
    EXPECT_FALSE(VxTransitionableState::skipNextTransIn);
    gametest::step(16);
    EXPECT_NE(current(), first);
    EXPECT_TRUE(rt::dynamicCast<ProbeScreen>(current()));
    first = rt::dynamicCast<ProbeScreen>(current());
  }
  // Without the skip flag the restart waits for the covering fade.
  MusicBeatState::resetState();
  gametest::step(16);
  ASSERT_TRUE(fadeOver(first));
  EXPECT_EQ(current(), first);
}

TEST_F(ScreenChanges, TheSkipFlagsTurnEachFadeOffOnce) {
  auto next = rt::make<ProbeScreen>();
  VxTransitionableState::skipNextTransIn = true;
  VxTransitionableState::skipNextTransOut = true;
  MusicBeatState::switchState(next);
  EXPECT_FALSE(VxTransitionableState::skipNextTransIn);
  gametest::step(16);
  EXPECT_EQ(current(), next);
  EXPECT_FALSE(fadeOver(next));
  EXPECT_FALSE(VxTransitionableState::skipNextTransOut);
  EXPECT_EQ(next->hooks, (std::vector<std::string>{"created"}));
}

TEST_F(ScreenChanges, TheFadeDrawsOverTheScreenFromTheTop) {
  vexel::VxG::camera->bgColor = static_cast<int32_t>(0xFFFFFFFFu);
  MusicBeatState::switchState(rt::make<ProbeScreen>());
  for (int i = 0; i < 19; ++i) gametest::step(16);  // about half of the fade
  vxtest::stage().render();
  // The gradient's top edge is a tenth of the way down; it clears towards the bottom.
  const int32_t w = vxtest::window().drawableWidth();
  vxtest::expectNear(vxtest::readPixel(w / 2, 40), vxtest::rgb(0x000000), 4, "covered top");
  const int32_t upper = vxtest::readPixel(w / 2, 300).r, lower = vxtest::readPixel(w / 2, 700).r;
  EXPECT_GT(upper, 40);
  EXPECT_GT(lower, upper + 100);
  vexel::VxG::camera->bgColor = 0;
}

TEST_F(ScreenChanges, ScriptsReachTheScreenChangesByNameWithTheNextScreenLeftOut) {
  const rt::ClassInfo* cls = rt::Type::resolveClass("backend.MusicBeatState");
  ASSERT_TRUE(cls);
  auto call = [cls](const char* name) {
    const auto fn = rt::Reflect::getStatic(*cls, name);
    EXPECT_TRUE(fn) << name;
    return fn ? rt::Reflect::callMethod(rt::Value(), *fn, {}) : rt::Value();
  };
  EXPECT_EQ(call("getState"), rt::Value(first));
  // Left out, the next screen is the current one: a restart, at once under the skip flag.
  VxTransitionableState::skipNextTransIn = true;
  call("switchState");
  EXPECT_FALSE(VxTransitionableState::skipNextTransIn);
  gametest::step(16);
  EXPECT_NE(current(), first);
  first = rt::dynamicCast<ProbeScreen>(current());
  ASSERT_TRUE(first);
  // Without the flag, the covering fade opens first, its restart armed.
  CustomFadeTransition::finishCallback = rt::Value();
  call("startTransition");
  EXPECT_FALSE(CustomFadeTransition::finishCallback.isNull());
  gametest::step(16);
  ASSERT_TRUE(fadeOver(first));
  EXPECT_FALSE(fadeOver(first)->isTransIn);

  EXPECT_TRUE(rt::Reflect::setStatic(*cls, "timePassedOnState", rt::Value(2.5)));
  EXPECT_EQ(MusicBeatState::timePassedOnState, 2.5);
}
