// The engine splash: drawn part by part on the stage, faded, then handed over, with
// every setting it changed put back.
#include <gtest/gtest.h>

#include "platform/prism/Stage.h"
#include "support/Headless.h"
#include "vexel/VxG.h"
#include "vexel/input/keyboard/VxKeyboard.h"
#include "vexel/support/DrawingTest.h"
#include "vexel/support/EngineHarness.h"
#include "vexel/system/VxSplash.h"
#include "vexel/system/frontEnds/CameraFrontEnd.h"

using namespace vexel;
using vexel::system::VxSplash;

namespace {

class Splash : public vxtest::DrawingTest {
 protected:
  void SetUp() override {
    DrawingTest::SetUp();
    VxSplash::muted = true;  // the jingle is an asset of the program, not of the tests
  }
  void TearDown() override {
    VxSplash::muted = false;
    DrawingTest::TearDown();
    vxtest::resetLoop();
  }
  // Runs frames of 1/60 s until the seconds have passed.
  static void run(double seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) vxtest::frame(17);
  }
};

TEST_F(Splash, DrawsTheLogoFadesAndHandsOverWithSettingsRestored) {
  VxG::cameras->set_bgColor(static_cast<int32_t>(0xFF123456u));
  VxG::fixedTimestep = true;
  VxG::autoPause = true;
  auto next = rt::make<vxtest::ProbeState>();
  auto splash = rt::make<VxSplash>(NextState::fromState(next));
  VxG::switchState(NextState::fromState(splash));
  vxtest::frame(17);
  ASSERT_EQ(vxtest::game()._state.get(), splash.get());
  EXPECT_EQ(static_cast<uint32_t>(VxG::cameras->get_bgColor()), 0xFF000000u);
  EXPECT_FALSE(VxG::fixedTimestep);
  EXPECT_FALSE(VxG::autoPause);
  EXPECT_FALSE(VxG::keys->enabled);
  auto sprite = splash->_sprite;
  auto text = splash->_text;
  EXPECT_TRUE(sprite->parent());
  EXPECT_TRUE(text->parent());

  run(0.7);
  EXPECT_EQ(splash->_curPart, 5);
  EXPECT_EQ(text->text, "Vexel");
  EXPECT_EQ(text->defaultTextFormat->color.toInt(), 0x04CDFB);
  vxtest::stage().render();
  // The logo's centre is green, its corners yellow and light blue, over black and
  // already fading.
  EXPECT_LT(sprite->alpha, 1);
  auto expectShown = [&](double dx, double dy, uint32_t rgb) {
    auto got = vxtest::readPixel(static_cast<int>(sprite->x + dx), static_cast<int>(sprite->y + dy));
    int want[] = {int(rgb >> 16), int((rgb >> 8) & 0xFF), int(rgb & 0xFF)};
    int have[] = {got.r, got.g, got.b};
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(have[i], want[i] * sprite->alpha, 2) << got;
  };
  expectShown(0, 0, 0x00B922);
  expectShown(-48, -48, 0xFFC132);
  expectShown(48, 48, 0x04CDFB);

  run(3.2);
  vxtest::frame(17);
  EXPECT_EQ(vxtest::game()._state.get(), next.get());
  EXPECT_EQ(static_cast<uint32_t>(VxG::cameras->get_bgColor()), 0xFF123456u);
  EXPECT_TRUE(VxG::fixedTimestep);
  EXPECT_TRUE(VxG::autoPause);
  EXPECT_TRUE(VxG::keys->enabled);
  EXPECT_FALSE(sprite->parent());
  EXPECT_FALSE(text->parent());
}

}  // namespace
