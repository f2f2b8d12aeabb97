#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <limits>

#include "platform/prism/Assets.h"
#include "platform/prism/Event.h"
#include "platform/prism/FileReference.h"
#include "platform/prism/MouseEvent.h"
#include "platform/prism/Stage.h"
#include "support/Headless.h"
#include "vexel/VxCamera.h"
#include "vexel/VxG.h"
#include "vexel/graphics/VxGraphic.h"
#include "vexel/input/mouse/VxMouse.h"
#include "vexel/support/EngineHarness.h"
#include "vexel/support/LogCapture.h"
#include "vexel/system/VxAssets.h"
#include "vexel/system/frontEnds/BitmapFrontEnd.h"
#include "vexel/system/frontEnds/CameraFrontEnd.h"
#include "vexel/system/frontEnds/InputFrontEnd.h"
#include "vexel/system/frontEnds/SignalFrontEnd.h"
#include "vexel/system/frontEnds/SoundFrontEnd.h"
#include "vexel/system/frontEnds/VCRFrontEnd.h"
#include "vexel/system/ui/VxSoundTray.h"
#include "vexel/util/VxSignal.h"
#include "vexel/util/VxCatchUp.h"

using namespace vexel;
using vxtest::frame;
using vxtest::game;
using vxtest::probe;

namespace vxtest {
// A state that notes its resizes in a shared journal.
class ResizeProbe : public ProbeState {
  RT_CLASS(ResizeProbe, ProbeState, "vxtest.ResizeProbe")
 public:
  std::vector<std::string>* journal = nullptr;
  void onResize(int32_t width, int32_t height) override {
    if (journal) journal->push_back("state " + std::to_string(width) + "x" + std::to_string(height));
  }
};
RT_REGISTER(ResizeProbe)
void ResizeProbe::bind(rt::ClassBuilder<ResizeProbe>& c) { c.constructor<>(); }
}  // namespace vxtest

class FrameLoop : public ::testing::Test {
 protected:
  void SetUp() override { vxtest::resetLoop(); }
  void TearDown() override { vxtest::resetLoop(); }
  int updatesDuring(int32_t ms) {
    int before = probe()->updates;
    frame(ms);
    return probe()->updates - before;
  }
};

TEST_F(FrameLoop, FirstStateIsCreatedBeforeTheFirstFrameWithTheTrayInPlace) {
  // The start-up signals, recorded while the game object was first put on the stage.
  const std::vector<std::string> expected = {
      "preGameReset", "postGameReset", "preStateSwitch", "preGameStart",
      "preStateCreate", "postGameStart", "postStateSwitch", "gameResized"};
  EXPECT_EQ(vxtest::startSignals(), expected);
  EXPECT_TRUE(game().soundTray);
  EXPECT_EQ(game().getChildAt(game().numChildren() - 1), rt::Ref<prism::DisplayObject>(game().soundTray));
}

TEST_F(FrameLoop, FixedStepCapsALongFrameAtTheAccumulatorLimit) {
  EXPECT_NEAR(game()._maxAccumulation, 32.333333, 1e-5);
  EXPECT_EQ(updatesDuring(500), 1);
  EXPECT_NEAR(game()._accumulator, 32.333333 - 16.666667, 1e-5);
}

TEST_F(FrameLoop, FasterUpdatesThanDrawsRunSeveralStepsPerFrame) {
  VxG::set_updateFramerate(120);
  VxG::set_drawFramerate(60);
  EXPECT_EQ(updatesDuring(40), 3);
  EXPECT_NEAR(game()._accumulator, 32.333333 - 3 * 8.333333, 1e-5);
}

// A step that changes the update rate: the loop goes on, or stops, by the new step length.
TEST_F(FrameLoop, TheStepsOfAFrameFollowAnUpdateRateChangedByAStep) {
  VxG::set_updateFramerate(120);
  VxG::set_drawFramerate(60);
  int changes = 0;
  const rt::Value slowDown = rt::closure([&changes](rt::Args) {
    if (changes++ == 0) VxG::set_updateFramerate(60);
    return rt::Value();
  });
  VxG::signals->postUpdate->add(slowDown);
  EXPECT_EQ(updatesDuring(40), 1);  // 32.333 ms held; 15.667 left after one 16.667 ms step
  VxG::signals->postUpdate->remove(slowDown);
  EXPECT_NEAR(game()._accumulator, 32.333333 - 16.666667, 1e-5);
}

TEST_F(FrameLoop, FramesEveryTenMillisecondsStepOnAboutThreeOfFive) {
  int steps = 0, draws = probe()->draws;
  for (int i = 0; i < 30; ++i) steps += updatesDuring(10);
  EXPECT_EQ(steps, 17);  // 300 ms of 16.667 ms steps, the remainder carried
  EXPECT_EQ(probe()->draws - draws, 30);
}

// The loop's own numbers a script wrote by name (those not refused there): the time to catch
// up on at no number or far below nothing, its bound below a step, the start or the last
// frame's time moved to the lowest Int. Each frame after still steps.
TEST_F(FrameLoop, NumbersOfTheLoopGivenByNameLeaveItStepping) {
  struct Case {
    const char* how;
    void (*misuse)(VxGame&);
  };
  const Case cases[] = {
      {"no time to catch up on", [](VxGame& g) { g._accumulator = std::numeric_limits<double>::quiet_NaN(); }},
      {"far below none", [](VxGame& g) { g._accumulator = -1e300; }},
      {"a bound below a step", [](VxGame& g) { g._maxAccumulation = -1e300; }},
      {"the start moved", [](VxGame& g) { g._startTime = INT32_MIN; }},
      {"the last frame moved", [](VxGame& g) { g._total = INT32_MIN; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    vxtest::resetLoop();
    c.misuse(game());
    updatesDuring(17);  // a clock set back counts no time
    for (int i = 0; i < 3; ++i) EXPECT_GE(updatesDuring(17), 1);
  }
  // Far past it: a frame takes at most the most steps an update takes.
  vxtest::resetLoop();
  game()._maxAccumulation = 1e300;
  game()._accumulator = 1e300;
  EXPECT_EQ(updatesDuring(17), util::catchup::kMostSteps);
  EXPECT_LT(game()._accumulator, game()._stepMS) << "the time past them is dropped";
}

// A game made or started by name while one runs is refused before it touches the engine.
TEST_F(FrameLoop, ASecondGameIsRefusedAndTheRunningOneKeepsTheEngine) {
  VxGame* const running = VxG::game.get();
  const int32_t width = VxG::width;
  const auto* keys = VxG::keys.get();
  const rt::Value size[] = {rt::Value(100), rt::Value(100)};
  const rt::Value again[] = {rt::Value(VxG::game), rt::Value(100), rt::Value(100)};
  const std::function<void()> ways[] = {
      [&] { rt::Type::createInstance(&VxGame::staticClass(), size); },
      [&] { rt::Reflect::callMethod(rt::Value(), rt::Reflect::getStatic(VxG::staticClass(), "init").value(), again); },
  };
  for (const auto& start : ways) {
    try {
      start();
      ADD_FAILURE() << "a second game was started";
    } catch (const std::exception& e) {
      EXPECT_STREQ(e.what(), "Cannot start a game while one runs");
    }
  }
  EXPECT_EQ(VxG::game.get(), running);
  EXPECT_EQ(VxG::width, width);
  EXPECT_EQ(VxG::keys.get(), keys);
  const int updates = updatesDuring(17);
  EXPECT_GE(updates, 1);
  // Its start called again by name starts nothing under the running state, and steps the
  // game no more often.
  const auto* state = VxG::get_state().get();
  const rt::Value none[] = {rt::Value()};
  rt::Reflect::callMethod(rt::Value(VxG::game), rt::Reflect::getProperty(rt::Value(VxG::game), "create"), none);
  EXPECT_EQ(VxG::get_state().get(), state);
  EXPECT_EQ(updatesDuring(17), updates);
}

// The two requests and the tray class are fields by name too; a request takes what a script
// may switch to, and the tray class a class or nothing.
TEST_F(FrameLoop, TheRequestsAndTheTrayClassAreFieldsByName) {
  const rt::Value g(VxG::game);
  EXPECT_EQ(rt::Reflect::field(g, "_initialState"), game()._initialState.value);
  EXPECT_FALSE(rt::Reflect::field(g, "_initialState").isNull());
  EXPECT_EQ(rt::classInfoOf(rt::Reflect::field(g, "_customSoundTray")), &system::ui::VxSoundTray::staticClass());
  EXPECT_TRUE(rt::Reflect::field(g, "_nextState").isNull());

  rt::Reflect::setField(g, "_nextState", vxtest::ProbeState::staticClass().asValue());
  EXPECT_TRUE(game()._nextState.isClass());
  const auto* before = probe().get();
  frame(17);
  ASSERT_TRUE(probe());
  EXPECT_NE(probe().get(), before);
  EXPECT_TRUE(rt::Reflect::field(g, "_nextState").isNull());

  EXPECT_THROW(rt::Reflect::setField(g, "_nextState", 3), std::exception);
  EXPECT_THROW(rt::Reflect::setField(g, "_initialState", "Cache"), std::exception);
  EXPECT_TRUE(game()._nextState.isNull());
  EXPECT_TRUE(game()._initialState.value.isFunction());

  // A first state whose maker gives none either: the switch goes on with an empty state.
  const rt::Value initial = rt::Reflect::field(g, "_initialState");
  const rt::Value none = rt::closure([](rt::Args) { return rt::Value(); });
  rt::Reflect::setField(g, "_initialState", none);
  rt::Reflect::setField(g, "_nextState", none);
  frame(17);
  ASSERT_TRUE(VxG::get_state());
  EXPECT_EQ(VxG::get_state()->getClass(), &VxState::staticClass());
  rt::Reflect::setField(g, "_initialState", initial);
  vxtest::resetLoop();

  rt::Reflect::setField(g, "_customSoundTray", 3);
  EXPECT_TRUE(rt::Reflect::field(g, "_customSoundTray").isNull());
  rt::Reflect::setField(g, "_customSoundTray", system::ui::VxSoundTray::staticClass().asValue());
  EXPECT_EQ(game()._customSoundTray, &system::ui::VxSoundTray::staticClass());
}

TEST_F(FrameLoop, FixedStepElapsedIsTheStepLengthTimesTheTimeScale) {
  VxG::timeScale = 0.5;
  frame(17);
  EXPECT_NEAR(probe()->lastElapsed, 0.5 / 60, 1e-12);
}

TEST_F(FrameLoop, VariableStepRunsOnceWithTheCappedFrameTime) {
  VxG::fixedTimestep = false;
  struct Case { int32_t ms; double elapsed; };
  for (auto c : {Case{1000, 0.1}, Case{10, 0.01}, Case{0, 0.0}}) {
    EXPECT_EQ(updatesDuring(c.ms), 1) << c.ms;
    EXPECT_DOUBLE_EQ(probe()->lastElapsed, c.elapsed) << c.ms;
  }
}

TEST_F(FrameLoop, FocusLossWithAutoPauseStopsStepsAndDrawsWithoutCatchUp) {
  prism::Stage& st = vxtest::stage();
  st.dispatchEvent(rt::make<prism::Event>("deactivate"));
  EXPECT_EQ(st.frameRate(), 10);
  int draws = probe()->draws;
  EXPECT_EQ(updatesDuring(500), 0);
  EXPECT_EQ(probe()->draws, draws);
  EXPECT_EQ(game()._accumulator, 0);
  st.dispatchEvent(rt::make<prism::Event>("activate"));
  EXPECT_EQ(st.frameRate(), 60);
  EXPECT_EQ(updatesDuring(17), 1);  // the 500 ms away were not made up
}

// A file dialog takes the focus, so with auto-pause the engine stands still while it is
// open; its outcome still arrives with the stage's next frame.
TEST_F(FrameLoop, AFileDialogAnswersWhileAutoPauseHoldsTheEngine) {
  bool answer = false;
  prism::FileReference::setProviderForTesting([&](const prism::FileDialogRequest&) -> std::optional<prism::FileDialogAnswer> {
    if (!answer) return std::nullopt;
    return prism::FileDialogAnswer{prism::FileDialogAnswer::Outcome::Cancel, {}, {}};
  });
  std::vector<std::string> outcomes;
  auto file = rt::make<prism::FileReference>();
  file->addEventListener(prism::FileReference::CANCEL, rt::closure([&](rt::Args) {
                           outcomes.emplace_back("cancel");
                           return rt::Value();
                         }));
  file->browse(nullptr);
  prism::Stage& st = vxtest::stage();
  st.dispatchEvent(rt::make<prism::Event>("deactivate"));
  const int draws = probe()->draws, updates = probe()->updates;
  vxtest::gameClock() += 500;
  vxtest::runFrames(2);
  EXPECT_TRUE(outcomes.empty());
  answer = true;
  vxtest::runFrames(1);
  EXPECT_EQ(outcomes, std::vector<std::string>{"cancel"});
  EXPECT_EQ(probe()->draws, draws);
  EXPECT_EQ(probe()->updates, updates);
  st.dispatchEvent(rt::make<prism::Event>("activate"));
  prism::FileReference::setProviderForTesting(nullptr);
}

TEST_F(FrameLoop, FocusLossWithoutAutoPauseKeepsRunning) {
  VxG::autoPause = false;
  prism::Stage& st = vxtest::stage();
  st.dispatchEvent(rt::make<prism::Event>("deactivate"));
  EXPECT_TRUE(game()._lostFocus);
  EXPECT_EQ(st.frameRate(), 60);
  EXPECT_EQ(updatesDuring(17), 1);
  st.dispatchEvent(rt::make<prism::Event>("activate"));
}

// Auto-pause is read at each focus event: turned off while away, the return leaves the
// frame rate where the loss put it.
TEST_F(FrameLoop, AutoPauseTurnedOffWhileAwayKeepsTheAwayFrameRate) {
  prism::Stage& st = vxtest::stage();
  game().focusLostFramerate = 24;
  st.dispatchEvent(rt::make<prism::Event>("deactivate"));
  EXPECT_EQ(st.frameRate(), 24);
  VxG::autoPause = false;
  st.dispatchEvent(rt::make<prism::Event>("activate"));
  EXPECT_FALSE(game()._lostFocus);
  EXPECT_EQ(st.frameRate(), 24);
  game().focusLostFramerate = 10;
  st.setFrameRate(VxG::drawFramerate);
  // What the loss paused (sounds, the input devices, the mouse's cursor) is given back, as
  // a return with auto-pause on does.
  VxG::autoPause = true;
  VxG::sound->onFocus();
  VxG::inputs->onFocus();
}

TEST_F(FrameLoop, AResizeReachesTheStateBeforeTheCamerasAndTheSignal) {
  std::vector<std::string> journal;
  auto state = rt::make<vxtest::ResizeProbe>();
  state->journal = &journal;
  VxG::switchState(NextState::fromState(state));
  vxtest::step();
  ASSERT_EQ(game()._state, rt::Ref<VxState>(state));
  auto note = [&](const char* what) {
    return rt::closure([&journal, what](rt::Args) {
      if (journal.empty() || journal.back() != what) journal.push_back(what);
      return rt::Value();
    });
  };
  rt::Value cameras = note("cameras"), signal = note("gameResized");
  VxG::cameras->cameraResized->add(cameras);
  VxG::signals->gameResized->add(signal);
  vxtest::stage().dispatchEvent(rt::make<prism::Event>("resize"));
  VxG::cameras->cameraResized->remove(cameras);
  VxG::signals->gameResized->remove(signal);
  const std::string size =
      std::to_string(vxtest::stage().stageWidth()) + "x" + std::to_string(vxtest::stage().stageHeight());
  EXPECT_EQ(journal, (std::vector<std::string>{"state " + size, "cameras", "gameResized"}));
}

// Tile rendering rebuilds every dumped graphic's bitmap at each resize; blitting leaves them.
TEST_F(FrameLoop, OnlyTileRenderingRebuildsCachedGraphicsOnAResize) {
  const bool tile = VxG::renderTile, blit = VxG::renderBlit;
  for (bool tiles : {false, true}) {
    VxG::renderTile = tiles;
    VxG::renderBlit = !tiles;
    auto graphic = graphics::VxGraphic::fromClass(system::GraphicLogo::staticClass().asValue(), true);
    ASSERT_TRUE(graphic);
    graphic->isDumped = true;
    auto before = graphic->bitmap;
    vxtest::stage().dispatchEvent(rt::make<prism::Event>("resize"));
    EXPECT_EQ(graphic->isDumped, !tiles) << tiles;
    EXPECT_EQ(graphic->bitmap != before, tiles) << tiles;
    VxG::bitmap->remove(graphic);
  }
  VxG::renderTile = tile;
  VxG::renderBlit = blit;
}

// The game listens to the kit's libraries from its start: a change reloads the graphics
// the cache made from them.
TEST_F(FrameLoop, ALibraryChangeReloadsTheCachedGraphicsMadeFromThem) {
  auto graphic = graphics::VxGraphic::fromClass(system::GraphicLogo::staticClass().asValue(), true);
  ASSERT_TRUE(graphic);
  auto before = graphic->bitmap;
  prism::Assets::dispatchEvent(rt::make<prism::Event>(prism::Event::CHANGE));
  EXPECT_NE(graphic->bitmap, before);
  VxG::bitmap->remove(graphic);
}

TEST_F(FrameLoop, RecorderPauseHoldsTheLoopUnlessAStepIsRequested) {
  VxG::vcr->paused = true;
  int draws = probe()->draws;
  EXPECT_EQ(updatesDuring(17), 0);
  EXPECT_EQ(probe()->draws, draws);  // a held frame is not drawn either
  VxG::vcr->stepRequested = true;
  EXPECT_EQ(updatesDuring(17), 1);
  EXPECT_EQ(probe()->draws, draws + 1);
  EXPECT_FALSE(VxG::vcr->stepRequested);
  EXPECT_EQ(updatesDuring(17), 0);  // one frame per request
  EXPECT_EQ(probe()->draws, draws + 1);

  // A switch asked for while paused is carried out; the frames after it are held again.
  auto before = probe();
  VxG::switchState(NextState::fromState(rt::make<vxtest::ProbeState>()));
  frame(17);
  ASSERT_NE(probe(), before);
  EXPECT_EQ(probe()->created, 1);
  const int updates = probe()->updates;
  draws = probe()->draws;
  frame(17);
  EXPECT_EQ(probe()->updates, updates);
  EXPECT_EQ(probe()->draws, draws);

  // While focus loss halts the game the request is not looked at, so it stays.
  vxtest::stage().dispatchEvent(rt::make<prism::Event>("deactivate"));
  VxG::vcr->stepRequested = true;
  frame(17);
  EXPECT_TRUE(VxG::vcr->stepRequested);
  vxtest::stage().dispatchEvent(rt::make<prism::Event>("activate"));
  EXPECT_EQ(updatesDuring(17), 1);
  EXPECT_FALSE(VxG::vcr->stepRequested);
}

TEST_F(FrameLoop, PausingShowsTheSystemCursorOnceAndResumingHidesIt) {
  auto& vcr = *VxG::vcr;
  const rt::Value byName(VxG::vcr);
  struct Case {
    const char* what;
    bool engineOnSystemCursor;
    bool shownWhenPaused, shownWhenResumed;
  };
  for (const Case& k : {Case{"the engine's cursor", false, true, false},
                        Case{"the engine on the system cursor", true, false, true}}) {
    SCOPED_TRACE(k.what);
    VxG::mouse->useSystemCursor = k.engineOnSystemCursor;
    prism::Mouse::hide();
    rt::Reflect::callNamed(byName, "pause", {});
    EXPECT_TRUE(vcr.paused);
    EXPECT_EQ(prism::Mouse::visible(), k.shownWhenPaused);
    // Paused already: the second call leaves the cursor alone.
    prism::Mouse::hide();
    vcr.pause();
    EXPECT_FALSE(prism::Mouse::visible());

    prism::Mouse::show();
    rt::Reflect::callNamed(byName, "resume", {});
    EXPECT_FALSE(vcr.paused);
    EXPECT_EQ(prism::Mouse::visible(), k.shownWhenResumed);
    prism::Mouse::show();
    vcr.resume();  // running: nothing changes
    EXPECT_TRUE(prism::Mouse::visible());
  }
  // A plain write of the flag does not touch the cursor.
  VxG::mouse->useSystemCursor = false;
  prism::Mouse::hide();
  vcr.paused = true;
  EXPECT_FALSE(prism::Mouse::visible());
  vcr.paused = false;
}

TEST_F(FrameLoop, AnInactiveStateBlocksUpdatesButIsStillDrawn) {
  probe()->active = false;
  int draws = probe()->draws;
  EXPECT_EQ(updatesDuring(17), 0);
  EXPECT_EQ(probe()->draws, draws + 1);
  probe()->active = true;
}

TEST_F(FrameLoop, FiltersReachTheGameSpriteOnlyWhileEnabled) {
  rt::Value list(rt::make<rt::DynArray>());
  game().setFilters(list);
  frame(17);
  EXPECT_EQ(game().filters, list);
  game().filtersEnabled = false;
  frame(17);
  EXPECT_TRUE(game().filters.isNull());
  game().filtersEnabled = true;
  game().setFilters(rt::Value());
}

// A game of its own, in a process of its own: no size given takes the stage's, no first
// state gives an empty state, and a start with fewer updates than draws warns once.
TEST(GameStartDeathTest, DefaultsOfAGameMadeWithoutSizeOrFirstStateAndSlowUpdatesWarnOnce) {
  EXPECT_EXIT(
      {
        game();
        // The engine as before its first game: no game and no input managers.
        VxG::game = nullptr;
        VxG::mouse = nullptr;
        VxG::inputs = rt::make<system::frontEnds::InputFrontEnd>();
        vxtest::LogCapture log;
        auto second = rt::make<VxGame>(0, 0, rt::Value(), 30, 60, true, false);
        vxtest::stage().addChild(second);
        int warned = 0;
        for (const auto& text : log.texts)
          warned += text.find("VxG.updateFramerate: The update framerate shouldn't be smaller than the draw "
                              "framerate, since it can slow down your game.") != std::string::npos;
        const bool stageSize = VxG::initialWidth == vxtest::stage().stageWidth() &&
                               VxG::initialHeight == vxtest::stage().stageHeight();
        std::fprintf(stderr, "warned %d, first state %s, stage size %s\n", warned,
                     second->_state->getClass()->name().text().c_str(), stageSize ? "yes" : "no");
        std::_Exit(0);  // the child leaves at once: its second game is never torn down
      },
      ::testing::ExitedWithCode(0), "warned 1, first state vexel.VxState, stage size yes\n");
}

TEST(FrameRates, SettersKeepTheirRulesAndWarn) {
  vxtest::resetLoop();
  vxtest::LogCapture warnings;
  EXPECT_EQ(VxG::set_drawFramerate(144), 144);  // above the update rate: warns
  EXPECT_NEAR(game()._maxAccumulation, 16.666667, 1e-5);
  EXPECT_EQ(vxtest::stage().frameRate(), 144);
  ASSERT_EQ(warnings.texts.size(), 1u);
  EXPECT_EQ(warnings.texts[0].rfind("[WARNING] VxG.drawFramerate: the update framerate", 0), 0u);
  EXPECT_EQ(VxG::set_updateFramerate(144), 144);
  EXPECT_EQ(warnings.texts.size(), 1u);
  EXPECT_EQ(VxG::set_drawFramerate(-60), -60);
  EXPECT_EQ(VxG::drawFramerate, 60);
  EXPECT_EQ(VxG::set_updateFramerate(-60), -60);
  EXPECT_EQ(VxG::updateFramerate, -60);
  EXPECT_NEAR(game()._stepMS, 16.666667, 1e-5);
  // A rate of 0 is refused with a warning; the old rates and step stay.
  warnings.texts.clear();
  EXPECT_EQ(VxG::set_updateFramerate(0), -60);
  EXPECT_EQ(VxG::set_drawFramerate(0), 60);
  EXPECT_EQ(VxG::updateFramerate, -60);
  EXPECT_EQ(VxG::drawFramerate, 60);
  EXPECT_EQ(vxtest::stage().frameRate(), 60);
  EXPECT_NEAR(game()._stepMS, 16.666667, 1e-5);
  EXPECT_EQ(warnings.texts.size(), 2u);
  vxtest::resetLoop();
}
