#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "game/support/GameHarness.h"
#include "game/support/SongClock.h"
#include "runtime/Function.h"
#include "runtime/Num.h"
#include "source/backend/BaseStage.h"
#include "source/backend/Controls.h"
#include "source/backend/CustomFadeTransition.h"
#include "source/backend/Mods.h"
#include "source/backend/MusicBeatState.h"
#include "source/backend/MusicBeatSubstate.h"
#include "source/backend/VornCamera.h"
#include "support/ThrownText.h"
#include "vexel/VxG.h"
#include "vexel/system/frontEnds/CameraFrontEnd.h"
#include "vexel/util/VxSave.h"

using backend::Conductor;
using backend::MusicBeatState;
using gametest::ProbeScreen;
using Hooks = std::vector<std::string>;

namespace {

// A stage that records what reached it.
class ProbeStage : public backend::BaseStage {
  RT_CLASS(ProbeStage, backend::BaseStage, "gametest.ProbeStage")
 public:
  Hooks* log = nullptr;
  void stepHit() override { log->push_back("stage step " + std::to_string(curStep)); }
  void beatHit() override { log->push_back("stage beat " + std::to_string(curBeat)); }
  void sectionHit() override { log->push_back("stage section " + std::to_string(curSection)); }
  void update(double) override { log->push_back("stage update"); }
};

// At 100 beats per minute one step is 150 ms.
constexpr double kStep = 150;

// A fresh probe screen is current, with no fade over it, and the song clock at 0.
class BeatTest : public ::testing::Test {
 protected:
  gametest::SongClock clock;
  rt::Ref<ProbeScreen> screen;

  void SetUp() override {
    gametest::startUp();
    vexel::addons::transition::VxTransitionableState::skipNextTransOut = true;
    screen = rt::make<ProbeScreen>();
    gametest::switchTo(screen);
    screen->hooks.clear();
  }
  // The probe stages log into the test's own lists: none may outlive it on a screen that a
  // later test's first frame still updates.
  void TearDown() override {
    if (screen && screen->stages) screen->stages->clear();
  }
  // One engine step with the song at that position.
  Hooks at(double position) {
    Conductor::songPosition = position;
    screen->hooks.clear();
    gametest::step(16);
    return screen->hooks;
  }
};

}  // namespace

RT_REGISTER(ProbeStage)
void ProbeStage::bind(rt::ClassBuilder<ProbeStage>& c) { c.constructor<>(); }

TEST_F(BeatTest, StepsAndBeatsFollowTheClockAndOnlyANewStepAboveZeroFires) {
  EXPECT_EQ(at(0), Hooks{});
  EXPECT_EQ(screen->curStep, 0);
  EXPECT_EQ(at(kStep * 1.5), Hooks{"step 1"});
  EXPECT_DOUBLE_EQ(screen->curDecStep, 1.5);
  EXPECT_DOUBLE_EQ(screen->curDecBeat, 0.375);
  EXPECT_EQ(at(kStep * 1.9), Hooks{});
  // Skipped steps and beats are not replayed.
  EXPECT_EQ(at(kStep * 9), Hooks{"step 9"});
  EXPECT_EQ(at(kStep * 12), (Hooks{"step 12", "beat 3"}));
  EXPECT_EQ(screen->curBeat, 3);
}

TEST_F(BeatTest, BeforeTheSongStartsCountersAreNegativeAndNothingFires) {
  gametest::SongClock::chart({4, 4});
  EXPECT_EQ(at(-kStep * 0.5), Hooks{});
  EXPECT_EQ(screen->curStep, -1);
  EXPECT_EQ(screen->curBeat, -1);
  EXPECT_EQ(at(-kStep * 4), Hooks{});
  EXPECT_EQ(screen->curBeat, -1);
  EXPECT_EQ(at(-kStep * 5), Hooks{});  // back while negative: no recount
  EXPECT_EQ(screen->curBeat, -2);
  EXPECT_EQ(screen->curSection, 0);
}

TEST_F(BeatTest, EverySectionCrossedInOneFrameFiresInOrder) {
  // 2.5 beats take 10 steps, 0.625 take 3 (halves up), 0 take none; past the end 16.
  gametest::SongClock::chart({2.5, 0.625, 0});
  EXPECT_EQ(at(kStep * 9), Hooks{"step 9"});
  EXPECT_EQ(screen->stepsToDo, 10);
  EXPECT_EQ(at(kStep * 10), (Hooks{"step 10", "section 1"}));
  EXPECT_EQ(at(kStep * 13), (Hooks{"step 13", "section 2", "section 3"}));
  EXPECT_EQ(screen->stepsToDo, 29);
  EXPECT_EQ(at(kStep * 45), (Hooks{"step 45", "section 4", "section 5"}));
  EXPECT_EQ(screen->stepsToDo, 61);
}

TEST_F(BeatTest, ANewScreenFarIntoASongCatchesUpOnItsFirstUpdate) {
  gametest::SongClock::chart({4, 4, 4});
  EXPECT_EQ(at(kStep * 36), (Hooks{"step 36", "beat 9", "section 1", "section 2"}));
  EXPECT_EQ(screen->curSection, 2);
}

TEST_F(BeatTest, GoingBackRecountsAndFiresOnlyWhenTheSectionIsBeyondTheOldOne) {
  gametest::SongClock::chart({4, 4, 4, 4});
  at(kStep * 40);
  EXPECT_EQ(screen->curSection, 2);
  EXPECT_EQ(at(kStep * 20), (Hooks{"step 20", "beat 5"}));
  EXPECT_EQ(screen->curSection, 1);
  EXPECT_EQ(screen->stepsToDo, 32);
  // A screen whose counter fell behind (set by hand) is caught up by the recount.
  screen->curSection = 0;
  EXPECT_EQ(at(kStep * 19), (Hooks{"step 19", "section 1"}));
}

TEST_F(BeatTest, AbsentSectionsAndSectionsWithoutLengthCountFourBeats) {
  gametest::SongClock::chart({-1, std::numeric_limits<double>::quiet_NaN(), 2});
  EXPECT_EQ(screen->getBeatsOnSection(), 4);
  at(kStep * 16);
  EXPECT_EQ(screen->curSection, 1);
  EXPECT_EQ(screen->getBeatsOnSection(), 4);  // a null entry
  at(kStep * 32);
  EXPECT_EQ(screen->getBeatsOnSection(), 2);
  // Without a chart the sections stand still.
  states::PlayState::SONG = nullptr;
  at(kStep * 200);
  EXPECT_EQ(screen->curSection, 2);
}

TEST_F(BeatTest, ANegativeSectionLengthAddsNoStepsInsteadOfLoopingForEver) {
  gametest::SongClock::chart({4, 0, 4});
  states::PlayState::SONG->get("notes").as<rt::DynArray>()->set(1, rt::record({{"sectionBeats", -8}}));
  EXPECT_EQ(at(kStep * 20), (Hooks{"step 20", "beat 5", "section 1", "section 2"}));
  EXPECT_EQ(screen->stepsToDo, 32);  // 16, then 16 + 0, then 32
}

TEST_F(BeatTest, AJumpPastMoreSectionsThanAFrameWalksHitsThemUpToTheLimitThenOnlyWhereItLands) {
  struct Case {
    std::vector<double> chart;
    int landStep;
    int section, stepsToDo;  // where it lands
  };
  // Sections of 16 steps (four beats), of 10 (2.5 beats) and of none; past the chart, of 16.
  const Case cases[] = {{{4, 4}, 16 * 1000 + 5, 1000, 16 * 1001},
                        {{4, 2.5, 0, 4}, 42 + 16 * 700, 704, 42 + 16 * 701},
                        {{}, 2000000000, 2000000000 / 16, 2000000000 + 16}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.landStep);
    gametest::SongClock::chart(c.chart);
    Conductor::songPosition = 0;
    vexel::addons::transition::VxTransitionableState::skipNextTransOut = true;
    screen = rt::make<ProbeScreen>();
    gametest::switchTo(screen);
    Hooks sections;
    for (const std::string& hook : at(kStep * c.landStep + 1))
      if (hook.rfind("section ", 0) == 0) sections.push_back(hook);
    // 256 sections walked, a hit each, then the one it landed in.
    ASSERT_EQ(sections.size(), 256u + 1);
    EXPECT_EQ(sections[0], "section 1");
    EXPECT_EQ(sections[255], "section 256");
    EXPECT_EQ(sections.back(), "section " + std::to_string(c.section));
    EXPECT_EQ(screen->curSection, c.section);
    EXPECT_EQ(screen->stepsToDo, c.stepsToDo);
    // From there the walk goes on a section at a time.
    EXPECT_EQ(at(kStep * c.stepsToDo + 1).back(), "section " + std::to_string(c.section + 1));
  }
}

TEST_F(BeatTest, NoteOffsetShiftsThePositionButNotTheTempoLookup) {
  backend::ClientPrefs::data->noteOffset = 150;
  at(kStep * 5);
  EXPECT_EQ(screen->curStep, 4);
  // A change at 1000 ms, step 8, 200 beats per minute (75 ms steps): just after it the
  // offset position lies before it, against the new tempo.
  backend::ClientPrefs::data->noteOffset = 20;
  Conductor::bpmChangeMap->push(rt::record({{"stepTime", 8}, {"songTime", rt::Value::exactFloat(1000)},
                                            {"bpm", rt::Value::exactFloat(200)}, {"stepCrochet", rt::Value::exactFloat(75)}}));
  at(1010);
  EXPECT_EQ(screen->curStep, 7);
  EXPECT_NEAR(screen->curDecStep, 8 - 10.0 / 75, 1e-9);
  // A position that is not a number finds no change and goes through the runtime's
  // conversion.
  at(std::numeric_limits<double>::quiet_NaN());
  EXPECT_EQ(screen->curStep, rt::floorInt(std::numeric_limits<double>::quiet_NaN()));
}

TEST_F(BeatTest, StagesGetTheCountersAndHooksWhenPresentExistingAndActive) {
  Hooks log;
  auto shown = rt::make<ProbeStage>();
  shown->log = &log;
  auto idle = rt::make<ProbeStage>();
  idle->log = &log;
  idle->active = false;
  screen->stages->push(nullptr);
  ASSERT_EQ(screen->stages->length(), 3);
  gametest::SongClock::chart({1});
  at(kStep * 4);
  EXPECT_EQ(log, (Hooks{"stage step 4", "stage beat 1", "stage section 1", "stage update"}));
  EXPECT_EQ(shown->curDecStep, 4);
  int calls = 0;
  screen->stagesFuncByName(rt::closure([&](rt::Args) {
    ++calls;
    return rt::Value();
  }));
  EXPECT_EQ(calls, 1);
}

TEST_F(BeatTest, ScreenLookupRefusesAStateOfAnotherClass) {
  gametest::switchTo(rt::make<vexel::VxState>());
  EXPECT_EQ(vxtest::thrownText([] { MusicBeatState::getState(); }), "Invalid Cast");
  EXPECT_EQ(vxtest::thrownText([] { rt::make<ProbeStage>(); }), "Invalid Cast");
}

TEST_F(BeatTest, EveryUpdateCopiesFullScreenIntoTheSaveAndCountsTime) {
  auto saved = vexel::VxG::save;
  vexel::VxG::save = rt::make<vexel::util::VxSave>();
  vexel::VxG::save->data = rt::record({});
  EXPECT_EQ(MusicBeatState::timePassedOnState, 1.0 / 60);  // one update since create
  at(0);
  EXPECT_EQ(rt::Reflect::field(vexel::VxG::save->data, "fullscreen"), rt::Value(false));
  EXPECT_DOUBLE_EQ(MusicBeatState::timePassedOnState, 2.0 / 60);
  vexel::VxG::save = saved;
}

TEST_F(BeatTest, CreationPutsTheGameCameraInPlaceOnceAndRebuildsTheModListOnFirstUse) {
  ASSERT_TRUE(screen->_vornCameraInitialized);
  ASSERT_EQ(vexel::VxG::cameras->list->length(), 1);
  EXPECT_TRUE(rt::dynamicCast<backend::VornCamera>(vexel::VxG::camera));
  EXPECT_FALSE(backend::Mods::updatedOnState);

  // A screen that makes its camera before the base creation keeps it.
  struct Early : ProbeScreen {
    rt::Ref<backend::VornCamera> own;
    void create() override {
      own = initVornCamera();
      ProbeScreen::create();
    }
  };
  vexel::addons::transition::VxTransitionableState::skipNextTransOut = true;
  auto early = rt::Ref<Early>(new Early());
  early->construct();
  gametest::switchTo(early);
  EXPECT_EQ(vexel::VxG::camera, early->own);
  EXPECT_EQ(vexel::VxG::cameras->list->length(), 1);
  EXPECT_EQ(early->get_controls(), backend::Controls::instance);
}

TEST(BeatOverlay, CountsOnItsOwnAndFiresBeatOnlyOnFourthSteps) {
  gametest::startUp();
  gametest::SongClock clock;
  gametest::SongClock::chart({4});
  struct Probe : backend::MusicBeatSubstate {
    Hooks hooks;
    void beatHit() override { hooks.push_back("beat " + std::to_string(curBeat)); }
    void sectionHit() override { hooks.push_back("section " + std::to_string(curSection)); }
  };
  auto overlay = rt::Ref<Probe>(new Probe());
  overlay->construct();
  Conductor::songPosition = kStep * 20;
  MusicBeatState::timePassedOnState = 0;
  overlay->update(0.5);
  EXPECT_EQ(overlay->hooks, (Hooks{"beat 5", "section 1"}));
  EXPECT_EQ(overlay->curStep, 20);
  EXPECT_EQ(overlay->lastStep, 0);
  EXPECT_EQ(overlay->lastBeat, 0);
  EXPECT_DOUBLE_EQ(MusicBeatState::timePassedOnState, 0.5);
  overlay->persistentUpdate = true;  // its time then comes from the screen alone
  overlay->update(0.5);
  EXPECT_DOUBLE_EQ(MusicBeatState::timePassedOnState, 0.5);
}

TEST_F(BeatTest, AnOverlayOverAnUpdatingScreenAddsItsTimeTooTwice) {
  screen->persistentUpdate = true;
  screen->openSubState(rt::make<backend::MusicBeatSubstate>());
  at(0);  // opened at the end of this step, updated once
  const double before = MusicBeatState::timePassedOnState;
  at(0);
  EXPECT_DOUBLE_EQ(MusicBeatState::timePassedOnState - before, 2.0 / 60);
  screen->persistentUpdate = false;
  at(0);
  EXPECT_DOUBLE_EQ(MusicBeatState::timePassedOnState - before, 3.0 / 60);
  screen->closeSubState();
  at(0);
}

TEST_F(BeatTest, ScriptsReadAndWriteTheCountersAndCallTheStepsByName) {
  const rt::Value s(screen);
  ASSERT_EQ(rt::Type::resolveClass("backend.MusicBeatState"), &MusicBeatState::staticClass());
  // The shared actions are read through the getter only: no storage, no write.
  EXPECT_EQ(rt::Reflect::getProperty(s, "controls"), rt::Value(backend::Controls::instance));
  EXPECT_TRUE(rt::Reflect::field(s, "controls").isNull());
  EXPECT_EQ(rt::Reflect::callNamed(s, "get_controls", {}), rt::Value(backend::Controls::instance));
  EXPECT_FALSE(vxtest::thrownText([&] { rt::Reflect::setProperty(s, "controls", rt::Value()); }).empty());

  // 75 ms before the start at 150 ms a step: half a step back, in step -1 and beat -1.
  Conductor::songPosition = -kStep / 2;
  rt::Reflect::callNamed(s, "updateCurStep", {});
  rt::Reflect::callNamed(s, "updateBeat", {});
  EXPECT_EQ(rt::Reflect::field(s, "curStep"), rt::Value(-1));
  EXPECT_EQ(rt::Reflect::field(s, "curDecStep").toFloat(), -0.5);
  EXPECT_EQ(rt::Reflect::field(s, "curBeat"), rt::Value(-1));
  EXPECT_EQ(rt::Reflect::field(s, "curDecBeat").toFloat(), -0.125);

  // Sections by name: 2.5 beats take 10 steps, 0.625 take 3.
  gametest::SongClock::chart({2.5, 0.625});
  EXPECT_EQ(rt::Reflect::callNamed(s, "getBeatsOnSection", {}).toFloat(), 2.5);
  rt::Reflect::setField(s, "curStep", rt::Value(12.9));  // an Int field keeps the whole part
  rt::Reflect::callNamed(s, "updateSection", {});
  EXPECT_EQ(screen->curStep, 12);
  EXPECT_EQ(screen->curSection, 1);
  EXPECT_EQ(screen->stepsToDo, 13);
  EXPECT_EQ(screen->hooks, Hooks{"section 1"});
  rt::Reflect::setField(s, "curStep", rt::Value(5));
  rt::Reflect::callNamed(s, "rollbackSection", {});
  EXPECT_EQ(screen->curSection, 0);
  EXPECT_EQ(screen->stepsToDo, 10);
  rt::Reflect::setField(s, "curSection", rt::Value(7));
  EXPECT_EQ(rt::Reflect::callNamed(s, "getBeatsOnSection", {}).toFloat(), 4);  // past the end

  int calls = 0;
  auto stage = rt::make<ProbeStage>();
  Hooks log;
  stage->log = &log;
  const rt::Value count[] = {rt::closure([&](rt::Args args) {
    calls += args.size() == 1 && args[0] == rt::Value(stage);
    return rt::Value();
  })};
  rt::Reflect::callNamed(s, "stagesFunc", count);
  EXPECT_EQ(calls, 1);
}
