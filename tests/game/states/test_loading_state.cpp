/*
 * Checks the loading code from both sides: the static calls that hand over the next state, and the
 * screen itself, built by class name and run frame by frame until it gives way to its target. The
 * first fixture adds calls by name and filtering of captured traces; the second builds on it,
 * ships the songs library and reads the ids in the screen's callback list. The current chart, the
 * forced directory, the library paths and the sound cache are shared state that outlives a screen,
 * so the order of cases inside a loop can matter.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/support/MenuScreenTest.h"
#include "platform/prism/Assets.h"
#include "runtime/Function.h"
#include "runtime/Trace.h"
#include "source/backend/Paths.h"
#include "source/backend/Song.h"
#include "source/backend/StageData.h"
#include "source/states/LoadingState.h"
#include "source/states/PlayState.h"

namespace {

using gametest::MenuScreenTest;
using states::LoadingState;

class LoadingHelper : public MenuScreenTest {
 protected:
  // A static method called by name, as scripts reach it.
  static void callByName(const char* name, rt::Args args) {
    rt::call(*rt::Reflect::getStatic(LoadingState::staticClass(), name), args);
  }
  // Drops everything up to the first space, so the position in front of a trace does not enter the
  // comparison. A line without a space is kept whole: find gives npos, and npos + 1 wraps round to
  // 0.
  static std::vector<std::string> lines(const rt::TraceCapture& traces, const std::string& part) {
    std::vector<std::string> found;
    for (const auto& line : traces.lines())
      if (line.find(part) != std::string::npos) found.push_back(line.substr(line.find(' ') + 1));
    return found;
  }
  // The loading screen as scripts make it: by its class name with its three arguments.
  static rt::Ref<LoadingState> byName(const rt::Ref<vexel::VxState>& target, bool stopMusic, const char* directory) {
    const rt::ClassInfo* cls = rt::Type::resolveClass("states.LoadingState");
    // A null directory is passed as a null value and not as an empty string, so a case can ask for
    // either.
    const rt::Value args[] = {rt::Value(target), rt::Value(stopMusic),
                              directory ? rt::Value(rt::String(directory)) : rt::Value()};
    return rt::Type::createInstance(cls, args).as<LoadingState>();
  }
};

TEST_F(LoadingHelper, TheNextStateIsTheTargetItselfWithTheStagesFolderTakenOnce) {
  struct Case {
    const char* requested;
    const char* folder;
  };
  for (const Case& c : {Case{nullptr, "shared"}, Case{"", "shared"}, Case{"week1", "week1"}}) {
    SCOPED_TRACE(c.requested ? c.requested : "null");
    // The default string is the null request, which differs from "", yet both must end in the
    // shared folder.
    backend::StageData::forceNextDirectory = c.requested ? rt::String(c.requested) : rt::String();
    rt::TraceCapture traces;
    auto target = rt::make<gametest::ProbeScreen>();
    EXPECT_EQ(LoadingState::getNextState(target), rt::Ref<vexel::VxState>(target));
    EXPECT_EQ(backend::Paths::currentLevel.text(), c.folder);
    EXPECT_TRUE(backend::StageData::forceNextDirectory.isNull());
    EXPECT_EQ(lines(traces, "Setting asset folder"), std::vector<std::string>{std::string("Setting asset folder to ") + c.folder});
  }
  // A second call without a new chart: back to the shared folder.
  LoadingState::getNextState(rt::make<gametest::ProbeScreen>());
  EXPECT_EQ(backend::Paths::currentLevel.text(), "shared");
}

TEST_F(LoadingHelper, TheMusicStopsOnlyWhenAsked) {
  vexel::VxG::sound->playMusic(rt::Value(backend::Paths::music("menuLoop")), 1);
  // Keeps hold of the sound itself, so that the same object is asked before and after the stop.
  auto music = vexel::VxG::sound->music;
  auto target = rt::make<gametest::ProbeScreen>();
  const rt::Value noStop[] = {rt::Value(target)};  // by name, stopMusic omitted
  callByName("getNextState", noStop);
  EXPECT_TRUE(music->get_playing());
  EXPECT_EQ(LoadingState::getNextState(target, true), rt::Ref<vexel::VxState>(target));
  EXPECT_FALSE(music->get_playing());
  // A time of 0 tells a stop from a pause, which would have kept the position.
  EXPECT_DOUBLE_EQ(music->get_time(), 0);
}

TEST_F(LoadingHelper, LoadAndSwitchStateSwitchesToTheTargetThroughTheFade) {
  open(rt::make<gametest::ProbeScreen>());
  auto target = rt::make<gametest::ProbeScreen>();
  const rt::Value args[] = {rt::Value(target)};
  callByName("loadAndSwitchState", args);
  ASSERT_TRUE(framesUntil([&] { return vexel::VxG::get_state() == rt::Ref<vexel::VxState>(target); }, 60));
}

class SongLoadingScreen : public LoadingHelper {
 protected:
  void SetUp() override {
    LoadingHelper::SetUp();
    libraries.addShipped("songs");
  }
  static std::vector<std::string> pending(const rt::Ref<LoadingState>& screen) {
    std::vector<std::string> names;
    const auto ids = screen->callbacks->getUnfired();
    for (const rt::String& id : *ids) names.push_back(id.text());
    return names;
  }
  static std::vector<std::string> fired(const rt::Ref<LoadingState>& screen) {
    std::vector<std::string> names;
    const auto ids = screen->callbacks->getFired();
    for (const rt::String& id : *ids) names.push_back(id.text());
    return names;
  }
};

TEST_F(SongLoadingScreen, LoadsTheSongsSoundsAndTheWeekLibraryThenSwitchesAfterItsIntro) {
  states::PlayState::SONG = backend::Song::loadFromJson("kessolin", "kessolin");
  // The manifest's path has to be known before the screen asks for the library; without it the
  // load ends as "Missing library: week_assets".
  gale::Assets::libraryPaths->set("week_assets", gale::System::applicationDirectory() + "manifest/week_assets.json");
  auto target = rt::make<gametest::ProbeScreen>();
  auto screen = byName(target, false, "week1");
  ASSERT_TRUE(screen);
  open(screen);
  // Ids begin with a running number in order of registration: the intro takes 0, the two song
  // files 1 and 2, the library 3. The loads are already through when open returns, so the intro
  // alone holds the screen back.
  EXPECT_EQ(pending(screen), std::vector<std::string>{"0:introComplete"});
  const std::string inst = "songs:assets/songs/kessolin/Inst.ogg", voices = "songs:assets/songs/kessolin/Voices.ogg";
  EXPECT_EQ(fired(screen), (std::vector<std::string>{"1:song:" + inst, "2:song:" + voices, "3:library:week_assets"}));
  EXPECT_TRUE(prism::Assets::cache->getSound(rt::String(inst)));
  EXPECT_TRUE(gale::Assets::getLibrary("week_assets"));

  // The picture eases to 88 % of the width; the bar follows the share loaded.
  frames(60);
  EXPECT_EQ(vexel::VxG::get_state(), rt::Ref<vexel::VxState>(screen));
  EXPECT_NEAR(screen->zindle->get_width(), 0.88 * vexel::VxG::width, 2);
  // Three of the four callbacks have fired, which gives 3 / 4 = 0.75. The bar eases towards that
  // share and needs a tolerance; the share itself is exact.
  EXPECT_NEAR(screen->loadBar->scale->x, 0.75, 0.01);
  EXPECT_DOUBLE_EQ(screen->targetShit, 0.75);
  ASSERT_TRUE(framesUntil([&] { return vexel::VxG::get_state() == rt::Ref<vexel::VxState>(target); }, 90));
}

TEST_F(SongLoadingScreen, OnlyWhatIsMissingIsRegistered) {
  struct Case {
    const char* name;
    bool chart;
    bool voices;
    const char* directory;
    size_t entries;  // the intro's included
  };
  // The intro always counts as one entry. Without a chart nothing joins it; a chart without vocals
  // adds the instrumental, making 2; with both sounds cached the count is 1 again. A null, empty
  // or "shared" directory adds no library.
  for (const Case& c : {Case{"no chart", false, false, nullptr, 1}, Case{"no vocals", true, false, "shared", 2},
                        Case{"cached", true, true, "", 1}}) {
    SCOPED_TRACE(c.name);
    if (c.chart) {
      states::PlayState::SONG = backend::Song::loadFromJson("kessolin", "kessolin");
      states::PlayState::SONG->set("needsVoices", c.voices);
    } else {
      states::PlayState::SONG = nullptr;
    }
    if (std::string(c.name) == "cached") {
      // This case stands last because sounds cached here could be found by a later case, whose
      // count would then be lower.
      prism::Assets::getSound("songs:assets/songs/kessolin/Inst.ogg");
      prism::Assets::getSound("songs:assets/songs/kessolin/Voices.ogg");
    }
    auto screen = byName(rt::make<gametest::ProbeScreen>(), false, c.directory);
    open(screen);
    EXPECT_EQ(static_cast<size_t>(screen->callbacks->length), c.entries);
  }
}

TEST_F(SongLoadingScreen, AFailedLibraryIsReportedAndPlayGoesOnToTheTarget) {
  struct Case {
    const char* name;
    bool songsLibrary;
    const char* message;
  };
  for (const Case& c : {Case{"no week library", true, "Missing library: week_assets"},
                        Case{"no songs library", false, "There is no asset library with an ID of \"songs\""}}) {
    SCOPED_TRACE(c.name);
    gale::Assets::unloadLibrary("week_assets");
    gale::Assets::libraryPaths->remove("week_assets");
    // The songs library is not put back afterwards, so this case has to come after the one that
    // needs it.
    if (!c.songsLibrary) {
      gale::Assets::unloadLibrary("songs");
      gale::Assets::libraryPaths->remove("songs");
    }
    open(rt::make<gametest::ProbeScreen>());
    rt::TraceCapture traces;
    auto target = rt::make<gametest::ProbeScreen>();
    open(byName(target, false, "week1"));
    // One line is expected in either case: in the second both libraries are gone, yet just the
    // songs failure is reported.
    EXPECT_EQ(lines(traces, "Loading failed"), std::vector<std::string>{std::string("Loading failed: ") + c.message});
    ASSERT_TRUE(framesUntil([&] { return vexel::VxG::get_state() == rt::Ref<vexel::VxState>(target); }, 60));
  }
}

}  // namespace
