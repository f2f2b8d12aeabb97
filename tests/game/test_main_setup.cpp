/*
 * Tests start-up on two kinds of Main. A bare one, never put on a stage, shows the settings record
 * and how fitToStage works out zoom and size. The one from gametest::startUp has been through the
 * whole set-up, and its tests go through game() or setUp() before they read statics such as
 * Main::fpsVar or VxG::width. The death tests raise errors in a guarded stage step and follow them
 * into the crash file.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <regex>
#include <string>
#include <vector>

#include "game/support/CameraFault.h"
#include "game/support/GameHarness.h"
#include "game/support/WorkingFolder.h"
#include "platform/prism/Stage.h"
#include "platform/prism/TextField.h"
#include "runtime/Error.h"
#include "source/Cache.h"
#include "source/Main.h"
#include "source/backend/Achievements.h"
#include "source/backend/ClientPrefs.h"
#include "source/backend/Controls.h"
#include "source/backend/DiscordClient.h"
#include "source/veradid/CallbackHandler.h"
#include "source/veradid/Lua_helper.h"
#include "support/Headless.h"
#include "vexel/VxBoot.h"
#include "vexel/VxCamera.h"
#include "vexel/VxG.h"
#include "vexel/VxGame.h"
#include "vexel/system/frontEnds/CameraFrontEnd.h"

using backend::ClientPrefs;

namespace {

const gametest::StartUp& setUp() { return gametest::startUp(); }
// Calling this is enough to have the start-up done, which is why several tests drop the result.
Main& game() { return *setUp().main; }

// Holds the line number of the function below, which the crash report must name. The two have to
// stay on neighbouring lines: anything put between them makes the expected number wrong.
const int32_t kFrameFailsAt = __LINE__ + 1;
void failTheFrame() { rt::throwError("frame failed"); }

}  // namespace

TEST(MainSetupDeathTest, AnErrorEscapingAStageHandlerEndsInTheCrashHandler) {
  gametest::WorkingFolder folder;
  // The game is started before standard output is redirected, so what start-up prints stays out of
  // the file.
  EXPECT_EXIT(
      {
        game();
        if (!std::freopen("stdout.txt", "w", stdout)) std::abort();
        vxtest::stage().guard(failTheFrame);
      },
      ::testing::ExitedWithCode(1), "Error!: ([^\n]+ \\(line [0-9]+\\)\n)+\nUncaught Error: frame failed\n");
  ASSERT_EQ(folder.entries("crash").size(), 1u);
  // The report starts with the throw point's source positions; the frames without one
  // went to standard output ahead of it.
  const std::string report = folder.read("crash/" + folder.entries("crash")[0]);
  EXPECT_NE(report.find("tests/game/test_main_setup.cpp (line " + std::to_string(kFrameFailsAt) + ")\n"),
            std::string::npos)
      << report;
  const std::string out = folder.read("stdout.txt");
  // Leaves off the line break that ends the crash file, so that only the report itself is looked
  // for.
  const size_t reported = out.find(report.substr(0, report.size() - 1));
  ASSERT_NE(reported, std::string::npos) << out;
  // The test framework's own frames carry no source position here, so they serve as the sample. If
  // none were printed, find would give npos and the comparison would fail.
  EXPECT_LT(out.find("testing::"), reported) << out;
}

// As a script's null written into the game camera's scroll does on the next frame.
TEST(MainSetupDeathTest, AnEngineErrorsReportNamesTheEnginesSourceLinesItPassed) {
  gametest::WorkingFolder folder;
  EXPECT_EXIT(
      {
        game();
        if (!std::freopen("stdout.txt", "w", stdout)) std::abort();
        vxtest::stage().guard(gametest::followWithoutScroll);
      },
      ::testing::ExitedWithCode(1), "Uncaught Error: Null Object Reference\n");
  ASSERT_EQ(folder.entries("crash").size(), 1u);
  const std::string report = folder.read("crash/" + folder.entries("crash")[0]);
  const size_t error = report.find("\nUncaught Error: Null Object Reference\n");
  ASSERT_NE(error, std::string::npos) << report;
  // The match for the error begins at its own leading line break, so the part before it still ends
  // with the break of the last position line, which both patterns need.
  EXPECT_TRUE(std::regex_search(report.substr(0, error), std::regex("(^|\n)vexel/VxCamera\\.cpp \\(line [0-9]+\\)\n")))
      << report;
  // Every line before the error is a source position.
  EXPECT_TRUE(std::regex_match(report.substr(0, error), std::regex("([^\n]+ \\(line [0-9]+\\)\n)+"))) << report;
}

TEST(MainRecord, StartsWithTheBaseSettingsAndWaitsForTheStage) {
  auto main = rt::make<Main>();
  const rt::Record& g = *main->game;
  // Compares the order of the names as well as the names.
  EXPECT_EQ(g.fieldNames(), (std::vector<rt::String>{"width", "height", "initialState", "zoom", "framerate",
                                                     "skipSplash", "startFullscreen"}));
  EXPECT_EQ(g.get("width"), rt::Value(1280));
  EXPECT_EQ(g.get("height"), rt::Value(720));
  EXPECT_EQ(g.get("initialState"), Cache::staticClass().asValue());
  // The type is checked apart from the number: the record must hold -1 as a floating-point value,
  // not as an integer.
  EXPECT_TRUE(g.get("zoom").isFloat());
  EXPECT_EQ(g.get("zoom").toFloat(), -1.0);
  EXPECT_EQ(g.get("framerate"), rt::Value(60));
  EXPECT_EQ(g.get("skipSplash"), rt::Value(true));
  EXPECT_EQ(g.get("startFullscreen"), rt::Value(false));
  // Off the stage nothing is set up yet.
  EXPECT_EQ(main->numChildren(), 0);
  // The set-up hangs on this event, so a Main that is never added to a stage stays in the state
  // checked above.
  EXPECT_TRUE(main->hasEventListener("addedToStage"));
}

// The zoom is the smaller of stage width / 1280 and stage height / 720, and the size is the stage
// divided by it, rounded up. For 1366 x 768 the ratios are about 1.0672 and 1.0667; the second
// wins, and 1366 / 1.0667 = 1280.6 gives 1281. In the 1400 x 737 row the height becomes 721, not
// 720, because dividing 737 by the rounded zoom lands just above 720 before rounding up.
TEST(MainRecord, ZoomMinusOneFitsTheBaseSizeIntoTheStage) {
  struct Case { int32_t stageW, stageH; double zoom; int32_t width, height; };
  const Case cases[] = {
      {1280, 720, 1.0, 1280, 720},
      {1920, 1080, 1.5, 1280, 720},
      {2560, 1440, 2.0, 1280, 720},
      {1366, 768, 768.0 / 720, 1281, 720},
      {1280, 1024, 1.0, 1280, 1024},
      {1024, 768, 0.8, 1280, 960},
      {1000, 1000, 0.78125, 1280, 1280},
      {1400, 737, 737.0 / 720, 1368, 721},
      // No area to fit into: the base size at zoom 1.
      {0, 720, 1.0, 1280, 720},
      {1280, 0, 1.0, 1280, 720},
      {0, 0, 1.0, 1280, 720},
  };
  for (const Case& c : cases) {
    // A new Main for each row, as fitToStage replaces the -1 in the record and a second call would
    // keep the size it finds.
    auto main = rt::make<Main>();
    main->fitToStage(c.stageW, c.stageH);
    const std::string where = std::to_string(c.stageW) + " x " + std::to_string(c.stageH);
    EXPECT_TRUE(main->game->get("zoom").isFloat()) << where;
    EXPECT_DOUBLE_EQ(main->game->get("zoom").toFloat(), c.zoom) << where;
    EXPECT_EQ(main->game->get("width"), rt::Value(c.width)) << where;
    EXPECT_EQ(main->game->get("height"), rt::Value(c.height)) << where;
  }
}

TEST(MainRecord, AnyOtherZoomKeepsTheRecordedSize) {
  // -1.5 is among them to show that only -1 asks for fitting, not just any negative zoom.
  for (double zoom : {1.0, 2.0, 0.5, -1.5}) {
    auto main = rt::make<Main>();
    // Both steps go by name, the way code without the C++ type would reach the record.
    rt::Reflect::setField(rt::Reflect::field(rt::Value(main), "game"), "zoom", zoom);
    main->fitToStage(1920, 1080);
    EXPECT_EQ(main->game->get("zoom").toFloat(), zoom);
    EXPECT_EQ(main->game->get("width"), rt::Value(1280)) << zoom;
    EXPECT_EQ(main->game->get("height"), rt::Value(720)) << zoom;
  }
}

TEST(MainRecord, EveryMemberIsReachableByName) {
  const rt::ClassInfo* cls = rt::Type::resolveClass("Main");
  ASSERT_EQ(cls, &Main::staticClass());
  // Members of an instance and statics are looked up separately, so each name is tried in the
  // lookup it belongs to.
  for (const char* name : {"game", "init", "setupGame", "onCrash"}) EXPECT_TRUE(cls->findMember(name)) << name;
  for (const char* name : {"fpsVar", "main", "resetSpriteCache"}) EXPECT_TRUE(cls->findStatic(name)) << name;
  rt::Value made = rt::Type::createInstance(cls, {});
  ASSERT_TRUE(made.is<Main>());
  EXPECT_EQ(rt::Reflect::field(made, "game").as<rt::Record>()->get("width"), rt::Value(1280));
}

TEST(MainSetup, FitsTheGameToTheStageItFinds) {
  const rt::Record& g = *game().game;
  // The same numbers as the 1366 x 768 row above, this time reached through the real start-up.
  EXPECT_DOUBLE_EQ(g.get("zoom").toFloat(), 768.0 / 720);
  EXPECT_EQ(g.get("width"), rt::Value(1281));
  EXPECT_EQ(g.get("height"), rt::Value(720));
  EXPECT_EQ(vexel::VxG::width, 1281);
  EXPECT_EQ(vexel::VxG::height, 720);
}

TEST(MainSetup, TheGameObjectComesFirstAndTheCounterAboveIt) {
  Main& main = game();
  // Later children are drawn over earlier ones, so index 1 puts the counter on top of the game.
  ASSERT_EQ(main.numChildren(), 2);
  EXPECT_EQ(main.getChildAt(0), rt::Ref<prism::DisplayObject>(vexel::VxG::game));
  EXPECT_EQ(main.getChildAt(1), rt::Ref<prism::DisplayObject>(Main::fpsVar));
  EXPECT_EQ(setUp().firstState, &Cache::staticClass());
  EXPECT_TRUE(vexel::VxG::game->_skipSplash);
  EXPECT_EQ(vexel::VxG::updateFramerate, 60);
  EXPECT_EQ(vexel::VxG::drawFramerate, 60);
}

TEST(MainSetup, TheCounterIsWhiteAtTenThreeAndHiddenWhileShowFPSIsOff) {
  game();
  const debug::FPSCounter& counter = *Main::fpsVar;
  EXPECT_EQ(counter.x, 10);
  EXPECT_EQ(counter.y, 3);
  EXPECT_EQ(setUp().counterText.text(), "FPS: ");
  EXPECT_EQ(counter.defaultTextFormat->font.text(), "_sans");
  EXPECT_EQ(counter.defaultTextFormat->size, rt::Value(14));
  EXPECT_EQ(counter.defaultTextFormat->color, rt::Value(0xFFFFFF));
  EXPECT_FALSE(ClientPrefs::data->showFPS);
  // The counter is still created and placed while the setting is off; only its visibility follows
  // showFPS.
  EXPECT_FALSE(counter.visible);
}

TEST(MainSetup, TheStageIsLeftUnalignedAndUnscaled) {
  game();
  // The game object aligned it top-left while it was added; "tl" names no alignment.
  EXPECT_EQ(vxtest::stage().align, prism::StageAlign::None);
  EXPECT_EQ(vxtest::stage().scaleMode, prism::StageScaleMode::NoScale);
}

TEST(MainSetup, ControlsShareTheBindMapsAndTheBuiltInBindsBecameTheDefaults) {
  game();
  ASSERT_TRUE(backend::Controls::instance);
  // Both sides are expected to hold the same map object, so a changed bind needs no copying to
  // reach the controls.
  EXPECT_EQ(backend::Controls::instance->keyboardBinds, ClientPrefs::keyBinds);
  EXPECT_EQ(backend::Controls::instance->gamepadBinds, ClientPrefs::gamepadBinds);
  EXPECT_FALSE(backend::Controls::instance->controllerMode);
  ASSERT_TRUE(ClientPrefs::defaultKeys);
  ASSERT_TRUE(ClientPrefs::defaultButtons);
  EXPECT_EQ(ClientPrefs::defaultKeys->get("note_left")->toString(), "[65,37]");
  EXPECT_EQ(ClientPrefs::defaultButtons->get("note_left")->toString(), "[13,2]");
}

TEST(MainSetup, AchievementsOnlyBuildTheRegistryBeforeTheSaveIsBound) {
  EXPECT_EQ(setUp().achievementsOriginalLength, 1);
  EXPECT_TRUE(setUp().achievementsFirstLoad);
}

TEST(MainSetup, CrashHandlerScriptEntryAndPresenceClientAreInPlace) {
  game();
  // An error that escapes a guarded stage step reaches the crash handler through this event.
  EXPECT_TRUE(vxtest::stage().uncaughtErrorEvents()->hasEventListener("uncaughtError"));
  EXPECT_EQ(veradid::Lua_helper::dispatcher, &veradid::CallbackHandler::call);
  EXPECT_TRUE(setUp().presenceInitialized);
}

// Every resize drops the render cache of each filtered camera's sprite and of the game
// object; a camera without filters keeps its own.
TEST(MainSetup, AStageResizeDropsTheRenderCacheOfFilteredCamerasAndTheGame) {
  game();
  auto filtered = vexel::VxG::cameras->add(rt::make<vexel::VxCamera>(), false);
  // An empty list is enough: what counts is that filters is no longer null, not how many there
  // are.
  filtered->setFilters(rt::Value(rt::make<rt::DynArray>()));
  auto plain = vexel::VxG::camera;
  // The comparison needs a camera whose filters are null, so the test stops if the default one has
  // some.
  ASSERT_TRUE(plain && plain->filters.isNull());
  const rt::Ref<rt::Object> cache = rt::make<rt::Object>();
  for (prism::Sprite* sprite : {filtered->flashSprite.get(), plain->flashSprite.get(),
                                static_cast<prism::Sprite*>(vexel::VxG::game.get())}) {
    sprite->__cacheBitmap = cache;
    sprite->__cacheBitmapData = cache;
  }
  vxtest::stage().dispatchEvent(rt::make<prism::Event>("resize"));
  EXPECT_FALSE(filtered->flashSprite->__cacheBitmap);
  EXPECT_FALSE(filtered->flashSprite->__cacheBitmapData);
  EXPECT_FALSE(vexel::VxG::game->__cacheBitmap);
  EXPECT_FALSE(vexel::VxG::game->__cacheBitmapData);
  EXPECT_EQ(plain->flashSprite->__cacheBitmap, cache);
  EXPECT_EQ(plain->flashSprite->__cacheBitmapData, cache);
  // The game is shared with other tests, so the extra camera and the marks left on the plain one
  // are taken away again.
  vexel::VxG::cameras->remove(filtered);
  plain->flashSprite->__cacheBitmap = nullptr;
  plain->flashSprite->__cacheBitmapData = nullptr;
}
