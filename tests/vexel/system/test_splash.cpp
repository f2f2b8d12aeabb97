// The engine splash: drawn part by part on the stage, faded, then handed over, with
// every setting it changed put back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/prism/Stage.h"
#include "support/Headless.h"
#include "vexel/VxG.h"
#include "vexel/input/keyboard/VxKeyboard.h"
#include "vexel/support/DrawingTest.h"
#include "vexel/support/EngineHarness.h"
#include "vexel/system/VxSplash.h"
#include "vexel/system/frontEnds/CameraFrontEnd.h"
#include "vexel/system/frontEnds/SignalFrontEnd.h"
#include "vexel/util/VxSignal.h"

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

// A resize centres the logo 20 scaled units above the middle and spreads the name's box
// over the stage 80 scaled units below the logo, both scaled with the game.
TEST_F(Splash, AResizePlacesAndScalesTheLogoAndTheNameWithTheGame) {
  auto splash = rt::make<VxSplash>(NextState::fromState(rt::make<vxtest::ProbeState>()));
  VxG::switchState(NextState::fromState(splash));
  vxtest::frame(17);
  ASSERT_EQ(vxtest::game()._state.get(), splash.get());
  const double savedX = VxG::game->scaleX, savedY = VxG::game->scaleY;
  VxG::game->scaleX = 2;
  VxG::game->scaleY = 0.5;
  splash->onResize(800, 600);
  const auto& sprite = splash->_sprite;
  const auto& text = splash->_text;
  EXPECT_DOUBLE_EQ(sprite->x, 400);
  EXPECT_DOUBLE_EQ(sprite->y, 300 - 20 * 0.5);
  EXPECT_DOUBLE_EQ(text->width, 800 / 2.0);
  EXPECT_DOUBLE_EQ(text->x, 0);
  EXPECT_DOUBLE_EQ(text->y, sprite->y + 80 * 0.5);
  EXPECT_DOUBLE_EQ(sprite->scaleX, 2);
  EXPECT_DOUBLE_EQ(text->scaleX, 2);
  EXPECT_DOUBLE_EQ(sprite->scaleY, 0.5);
  EXPECT_DOUBLE_EQ(text->scaleY, 0.5);
  VxG::game->scaleX = savedX;
  VxG::game->scaleY = savedY;
}

// The signals of a game reset and the switches after it, in order; a state is named by
// its class.
class StartSignals {
 public:
  StartSignals() {
    auto& s = *VxG::signals;
    listen(s.preGameReset, "preGameReset");
    listen(s.postGameReset, "postGameReset");
    listen(s.preGameStart, "preGameStart");
    listen(s.postGameStart, "postGameStart");
    created_ = rt::closure([this](rt::Args args) {
      seen.push_back("preStateCreate " + rt::Type::getClassName(rt::Type::getClass(args[0])).text());
      return rt::Value();
    });
    s.preStateCreate->add(created_);
  }
  ~StartSignals() {
    for (auto& [signal, listener] : plain_) signal->remove(listener);
    VxG::signals->preStateCreate->remove(created_);
  }
  std::vector<std::string> seen;

 private:
  void listen(const rt::Ref<util::VxSignal0>& signal, const char* name) {
    rt::Value listener = rt::closure([this, name](rt::Args) {
      seen.push_back(name);
      return rt::Value();
    });
    signal->add(listener);
    plain_.emplace_back(signal, listener);
  }
  std::vector<std::pair<rt::Ref<util::VxSignal0>, rt::Value>> plain_;
  rt::Value created_;
};

// A game whose splash is not skipped: its first reset shows the splash in front of the
// first state, without the game-start signals; the splash's outro marks the game as
// started, so the first state comes with them; a later reset goes straight there.
TEST_F(Splash, TheFirstResetShowsItInFrontOfTheFirstStateWhoseSwitchStartsTheGame) {
  using Seen = std::vector<std::string>;
  VxGame& g = vxtest::game();
  g._skipSplash = false;
  StartSignals signals;
  VxG::resetGame();
  vxtest::step();
  auto splash = rt::dynamicCast<VxSplash>(g._state);
  ASSERT_TRUE(splash);
  EXPECT_EQ(signals.seen, (Seen{"preGameReset", "postGameReset", "preStateCreate vexel._VxGame.VxIntroSplash"}));
  EXPECT_TRUE(g._skipSplash);
  EXPECT_FALSE(g._gameJustStarted);
  EXPECT_FALSE(VxG::fixedTimestep);  // the splash runs on the frames' own time
  // The request it hands over at its end is the game's first state.
  EXPECT_EQ(splash->nextState.value, g._initialState.value);

  signals.seen.clear();
  run(0.7);
  EXPECT_EQ(splash->_curPart, 5);
  EXPECT_FALSE(g._gameJustStarted);  // only its outro says the game starts
  run(3.2);
  vxtest::frame(17);
  ASSERT_TRUE(vxtest::probe());
  EXPECT_EQ(vxtest::probe()->created, 1);
  EXPECT_EQ(signals.seen, (Seen{"preGameStart", "preStateCreate vxtest.ProbeState", "postGameStart"}));
  EXPECT_FALSE(g._gameJustStarted);
  EXPECT_TRUE(VxG::fixedTimestep);

  signals.seen.clear();
  VxG::resetGame();
  vxtest::step();
  EXPECT_TRUE(vxtest::probe());
  EXPECT_EQ(signals.seen, (Seen{"preGameReset", "postGameReset", "preGameStart", "preStateCreate vxtest.ProbeState",
                                "postGameStart"}));
}

// Made by name, as a script may, with or without the state it leads to.
TEST_F(Splash, TheGamesOwnSplashIsMadeByNameWithOrWithoutTheStateItLeadsTo) {
  const rt::ClassInfo* cls = rt::Type::resolveClass("vexel._VxGame.VxIntroSplash");
  ASSERT_TRUE(cls);
  auto bare = rt::Type::createInstance(cls, {}).as<VxSplash>();
  ASSERT_TRUE(bare);
  EXPECT_TRUE(bare->nextState.isNull());
  const rt::Value next[] = {rt::Value(rt::make<vxtest::ProbeState>())};
  auto leading = rt::Type::createInstance(cls, next).as<VxSplash>();
  ASSERT_TRUE(leading);
  EXPECT_EQ(leading->nextState.value, next[0]);
  // A field by name, read and written plainly too.
  EXPECT_EQ(rt::Reflect::field(rt::Value(leading), "nextState"), next[0]);
  rt::Reflect::setField(rt::Value(leading), "nextState", vxtest::ProbeState::staticClass().asValue());
  EXPECT_TRUE(leading->nextState.isClass());
}

}  // namespace
