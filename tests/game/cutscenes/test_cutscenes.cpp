/*
 * Drives a timed cutscene and the background runners by hand, passing frame times to update and
 * checking callbacks, positions and clean-up after chosen frames. The cutscene counts its own time
 * from those frame times, starting with its second update, and works through a list of timed
 * entries. The runners instead take their position from Conductor::songPosition, so their tests
 * set that clock before updating. Callbacks write names into a shared list, which makes the order
 * of events comparable. Objects are also made and called by name, as scripts reach them.
 */
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "game/support/ScriptTest.h"
#include "platform/scriptkit/ScriptKit.h"
#include "runtime/Function.h"
#include "source/backend/Conductor.h"
#include "source/cutscenes/CutsceneHandler.h"
#include "source/states/stages/objects/MarchersBG.h"
#include "vexel/VxG.h"
#include "vexel/VxState.h"
#include "vexel/addons/transition/VxTransitionableState.h"
#include "vexel/animation/VxAnimationController.h"
#include "vexel/support/LogCapture.h"
#include "vexel/system/frontEnds/SoundFrontEnd.h"
#include "vexel/tweens/VxTween.h"

using cutscenes::CutsceneHandler;
using states::PlayState;
using states::stages::objects::MarchersBG;

namespace {

// The play state current and the game 1280 pixels wide; the runner and the cutscene
// are updated by hand, one call a frame.
class CutsceneTest : public gametest::ScriptTest {
 protected:
  // Filled by the closures from note(), in the order they run, and compared whole so that an extra
  // or repeated call fails as well.
  std::vector<std::string> calls;

  void SetUp() override {
    ScriptTest::SetUp();
    // The width is a global, so the old value is kept for TearDown to put back.
    width_ = vexel::VxG::width;
    // The runners' end points are fractions of the width; the expected positions below hold for
    // 1280 alone.
    vexel::VxG::width = 1280;
    vexel::addons::transition::VxTransitionableState::skipNextTransOut = true;
    // The play state must be the current one before a cutscene is made, since the cutscene joins
    // it and counts time in it.
    gametest::switchTo(game);
  }
  // Tweens and sounds live in globals and would reach into the next test, so they go first. The
  // base class is torn down last, the reverse of SetUp.
  void TearDown() override {
    vexel::tweens::VxTween::globalManager->clear();
    vexel::VxG::sound->destroy(true);
    gametest::switchTo(rt::make<vexel::VxState>());
    vexel::VxG::width = width_;
    ScriptTest::TearDown();
  }
  // The closure copies the text but keeps a bare pointer to the fixture, so it must not be called
  // after the test has ended.
  rt::Value note(const std::string& what) {
    return rt::closure([this, what](rt::Args) {
      calls.push_back(what);
      return rt::Value();
    });
  }
  // Membership is asked of the play state's own list, where indexOf answers -1 for an object that
  // is absent.
  bool isMember(const rt::Ref<vexel::VxBasic>& object) const { return game->members->indexOf(object) >= 0; }

 private:
  int32_t width_ = 0;
};

}  // namespace

TEST_F(CutsceneTest, MadeByNameItJoinsThePlayStateAndItsFirstUpdateOnlyArmsIt) {
  const rt::ClassInfo* cls = rt::Type::resolveClass("cutscenes.CutsceneHandler");
  ASSERT_NE(cls, nullptr);
  auto cutscene = rt::Type::createInstance(cls, {}).as<CutsceneHandler>();
  ASSERT_TRUE(cutscene);
  EXPECT_TRUE(isMember(cutscene));
  EXPECT_EQ(cutscene->timedEvents->length(), 1);  // the start entry
  // The fields are set by name with a whole number and closures, which checks the conversion to
  // the typed fields along the way.
  rt::Reflect::setField(rt::Value(cutscene), "endTime", rt::Value(5));
  rt::Reflect::setField(rt::Value(cutscene), "finishCallback", note("finish"));
  rt::Reflect::setField(rt::Value(cutscene), "onStart", note("start"));
  EXPECT_DOUBLE_EQ(cutscene->endTime, 5);
  // The half second passed here is not counted: the first update sets firstFrame and returns
  // before time or entries move.
  cutscene->update(0.5);
  EXPECT_TRUE(cutscene->firstFrame);
  EXPECT_DOUBLE_EQ(cutscene->cutsceneTime, 0);
  EXPECT_TRUE(calls.empty());
  // The second update counts its 0.25 and runs the start entry, which calls onStart.
  cutscene->update(0.25);
  EXPECT_DOUBLE_EQ(cutscene->cutsceneTime, 0.25);
  EXPECT_EQ(calls, (std::vector<std::string>{"start"}));

  // Outside the play state time stands still.
  auto other = rt::make<vexel::VxState>();
  gametest::switchTo(other);
  cutscene->update(1);
  EXPECT_DOUBLE_EQ(cutscene->cutsceneTime, 0.25);
}

TEST_F(CutsceneTest, EntriesRunInTimeOrderAndEqualTimesInTheOrderFiled) {
  auto cutscene = rt::make<CutsceneHandler>();
  cutscene->endTime = 10;
  cutscene->finishCallback = note("finish");
  // Filed by name, as scripts do; a missing time counts as 0.
  const rt::Value timer = rt::Reflect::field(rt::Value(cutscene), "timer");
  // Goes through the method value fetched by name, so a null time reaches the runner as it would
  // from a script.
  auto file = [&](rt::Value time, const std::string& what) {
    const rt::Value args[] = {time, note(what)};
    rt::call(timer, args);
  };
  // Filed out of order on purpose, with "a" and "c" sharing 0.5, so both the sorting and the order
  // of ties can be seen.
  file(rt::Value(0.5), "a");
  file(rt::Value(0.2), "b");
  file(rt::Value(0.5), "c");
  file(rt::Value(), "zero");
  file(rt::Value(1.5), "late");
  // An entry filed from inside a later one runs in the same frame when already due.
  cutscene->timer(1.5, rt::closure([&](rt::Args) {
    calls.push_back("filer");
    // Its time of 1.0 lies behind the 1.6 reached when the filer runs, so it is due at once.
    cutscene->timer(1.0, note("filed"));
    return rt::Value();
  }));
  // Arms the cutscene; the times below count from the next call.
  cutscene->update(0);
  cutscene->update(0.3);
  EXPECT_EQ(calls, (std::vector<std::string>{"zero", "b"}));
  // Time is now 0.6, which makes both entries at 0.5 due, in the order filed.
  cutscene->update(0.3);
  EXPECT_EQ(calls, (std::vector<std::string>{"zero", "b", "a", "c"}));
  cutscene->update(1);
  EXPECT_EQ(calls, (std::vector<std::string>{"zero", "b", "a", "c", "late", "filer", "filed"}));
  // Entries leave the list as they run, the start entry included.
  EXPECT_EQ(cutscene->timedEvents->length(), 0);

  // Two lists of times and the expected comparison. An empty list stands for a missing time:
  // against 0 it is equal, against 1 it is earlier.
  struct Order {
    std::vector<double> a, b;
    int32_t result;
  } orders[] = {{{1}, {2}, -1}, {{2}, {1}, 1}, {{1}, {1}, 0}, {{}, {0}, 0}, {{}, {1}, -1}};
  for (const Order& o : orders) {
    auto pair = [](const std::vector<double>& times) {
      auto p = rt::make<rt::DynArray>();
      for (double t : times) p->push(rt::Value::exactFloat(t));
      return rt::Value(p);
    };
    // Fetched by name from the runner, as a script does.
    const rt::Value args[] = {pair(o.a), pair(o.b)};
    EXPECT_EQ(rt::Reflect::callNamed(rt::Value(cutscene), "sortByTime", args), rt::Value(o.result));
  }
}

// An entry that files another due at once on every run would keep one update going for
// ever: the update runs 1000 past the entries it began with, says so, and the rest run in
// the next one.
TEST_F(CutsceneTest, EntriesFiledDueNowRunInTheUpdateUpToItsBound) {
  vxtest::LogCapture log;
  auto cutscene = rt::make<CutsceneHandler>();
  cutscene->endTime = 10;
  int ran = 0;
  // A std::function, because the closure has to name itself to file its successor. It captures by
  // reference, so the locals must outlive any call.
  std::function<rt::Value()> filer = [&] {
    return rt::closure([&](rt::Args) {
      ++ran;
      cutscene->timer(0, filer());
      return rt::Value();
    });
  };
  cutscene->timer(0, filer());
  cutscene->update(0);  // arms it
  cutscene->update(0.1);
  // Two entries at the start plus the bound of 1000 make 1002 runs, and one of those is the start
  // entry, which does not count here.
  EXPECT_EQ(ran, 1001);  // with the cutscene's own start, 1000 past the two it began with
  EXPECT_TRUE(log.saw("CutsceneHandler.update: stopped"));
  // The entry filed by the last run is kept for the next update, not thrown away.
  EXPECT_EQ(cutscene->timedEvents->length(), 1);
  // The entry left over refers to locals of this test, so it is dropped before they go.
  cutscene->timedEvents->clear();
}

TEST_F(CutsceneTest, WithNoEndTimeItEndsInItsSecondUpdateFinishingBeforeItStarts) {
  auto cutscene = rt::make<CutsceneHandler>();
  auto kept = rt::make<vexel::VxSprite>(), dropped = rt::make<vexel::VxSprite>();
  game->add(kept);
  game->add(dropped);
  // Handing a sprite to the cutscene makes it remove that sprite at the end; "kept" is in the
  // state as well but never handed over.
  cutscene->push(dropped);
  cutscene->finishCallback = note("finish");
  cutscene->finishCallback2 = note("finish2");
  cutscene->onStart = note("start");
  cutscene->update(0.01);
  EXPECT_TRUE(calls.empty());
  // endTime was left alone, so the first counted frame already reaches it. The end is handled
  // before the timed entries, which puts both finish callbacks ahead of "start".
  cutscene->update(0.01);
  EXPECT_EQ(calls, (std::vector<std::string>{"finish", "finish2", "start"}));
  EXPECT_FALSE(cutscene->exists);
  EXPECT_FALSE(isMember(cutscene));
  EXPECT_FALSE(isMember(dropped));
  EXPECT_FALSE(dropped->exists);
  EXPECT_TRUE(isMember(kept));
  EXPECT_TRUE(kept->exists);
}

TEST_F(CutsceneTest, EntriesDueInTheLastFrameRunAfterTheFinishAndLaterOnesNever) {
  auto cutscene = rt::make<CutsceneHandler>();
  cutscene->endTime = 1;
  cutscene->finishCallback = note("finish");
  cutscene->timer(1.05, note("just past the end"));
  cutscene->timer(5, note("never"));
  // Arms it without counting, so the next two updates bring the time to 0.5 and 0.95, still short
  // of the end at 1.
  cutscene->update(0.5);
  cutscene->update(0.5);
  cutscene->update(0.45);
  EXPECT_TRUE(calls.empty());
  // A running sum of frame times: the end comes once it reaches the end time.
  cutscene->update(0.1);
  // At 1.05 the end is passed and the finish runs first, then the entry due at 1.05. The one at 5
  // is lost with the cutscene.
  EXPECT_EQ(calls, (std::vector<std::string>{"finish", "just past the end"}));
  EXPECT_FALSE(isMember(cutscene));
}

TEST_F(CutsceneTest, MisuseIsReportedInsteadOfThrownInsideTheUpdate) {
  vxtest::LogCapture log;
  auto cutscene = rt::make<CutsceneHandler>();
  // A value that is no sprite arrives as null.
  const rt::Value args[] = {rt::Value("not a sprite")};
  rt::Reflect::callNamed(rt::Value(cutscene), "push", args);
  ASSERT_EQ(cutscene->objects->length(), 1);
  // The null stays in the list as an entry, so the clean-up at the end has to step over it.
  EXPECT_FALSE(cutscene->objects->get(0));
  cutscene->timer(0, rt::Value());
  cutscene->update(0.01);
  // This update meets all three mistakes at once: no finish callback, a null object and an entry
  // without a function. Each is logged and the end still completes.
  EXPECT_NO_THROW(cutscene->update(0.01));
  EXPECT_TRUE(log.saw("no finishCallback set"));
  EXPECT_TRUE(log.saw("an empty entry in objects"));
  EXPECT_TRUE(log.saw("a timed entry without a function"));
  EXPECT_FALSE(isMember(cutscene));
}

TEST_F(CutsceneTest, ItsMusicStartsSilentAndFadesInOverASecondAndScriptFunctionsAreCalled) {
  rt::Value done;
  // The function must be on offer before the script runs, because the script hands its own
  // function over while loading.
  offer("keep", [&done](rt::Args args) {
    done = args.empty() ? rt::Value() : args[0];
    return rt::Value();
  });
  auto lua = script("ended = 0 function done() ended = ended + 1 end keep(done)");
  ASSERT_FALSE(done.isNull());
  auto cutscene = rt::make<CutsceneHandler>();
  cutscene->music = "breezeLoop";
  cutscene->endTime = 3;
  cutscene->finishCallback = done;
  cutscene->update(0);
  // The first update armed it, so this one runs the start entry and begins the music.
  cutscene->update(0.1);
  auto music = vexel::VxG::sound->music;
  ASSERT_TRUE(music);
  EXPECT_FALSE(music->looped);
  EXPECT_DOUBLE_EQ(music->get_volume(), 0);
  ASSERT_TRUE(music->fadeTween);
  EXPECT_DOUBLE_EQ(music->fadeTween->duration, 1);
  // Updating the cutscene does not advance tweens; the global manager is stepped by hand for the
  // full second of the fade.
  vexel::tweens::VxTween::globalManager->update(1);
  EXPECT_DOUBLE_EQ(music->get_volume(), 1);
  // Takes the time from 0.1 to 3.1, past the end at 3, so the Lua function runs once.
  cutscene->update(3);
  EXPECT_EQ(lua->readGlobal("ended").toFloat(), 1);

  // An interpreted script's functions are called the same way.
  auto kit = rt::make<scriptkit::ScriptKit>(rt::String("function begin() mark(); begin"), true, false);
  kit->set("mark", note("interpreted start"));
  auto second = rt::make<CutsceneHandler>();
  second->onStart = kit->execute();
  ASSERT_FALSE(second->onStart.isNull());
  second->endTime = 1;
  second->finishCallback = note("finish");
  second->update(0);
  // At 0.1 of 1 second the start has run and the finish has not, hence the single name below.
  second->update(0.1);
  EXPECT_EQ(calls, (std::vector<std::string>{"interpreted start"}));
}

// ---------------------------------------------------------------------------------------

TEST_F(CutsceneTest, ARunnerMadeByNameRunsAndFacesAsTold) {
  const rt::ClassInfo* cls = rt::Type::resolveClass("states.stages.objects.MarchersBG");
  ASSERT_NE(cls, nullptr);
  EXPECT_EQ(rt::Type::getClassName(cls).text(), "states.stages.objects.MarchersBG");
  // Made without arguments, so the checks that follow pin the defaults of the constructor and
  // fields.
  auto plain = rt::Type::createInstance(cls, {}).as<MarchersBG>();
  ASSERT_TRUE(plain);
  EXPECT_DOUBLE_EQ(plain->x, 0);
  EXPECT_FALSE(plain->goingRight);
  EXPECT_DOUBLE_EQ(plain->tankSpeed, 0.7);
  EXPECT_DOUBLE_EQ(plain->scale.get_x(), 0.8);
  EXPECT_EQ(plain->animation->get_name().text(), "run");
  EXPECT_TRUE(plain->animation->getByName("run")->looped);
  EXPECT_FALSE(plain->animation->getByName("shot")->looped);
  // Facing right alone does not flip it; resetShit does.
  const rt::Value args[] = {rt::Value(10), rt::Value(20), rt::Value(true)};
  auto right = rt::Type::createInstance(cls, args).as<MarchersBG>();
  EXPECT_TRUE(right->goingRight);
  EXPECT_FALSE(right->flipX);
  const rt::Value reset[] = {rt::Value(5), rt::Value(6), rt::Value(true)};
  rt::Reflect::callNamed(rt::Value(plain), "resetShit", reset);
  EXPECT_DOUBLE_EQ(plain->x, 5);
  EXPECT_TRUE(plain->flipX);
  EXPECT_TRUE(plain->goingRight);
  // Offset and speed are drawn at random by the reset, so only their ranges can be checked.
  EXPECT_GE(plain->endingOffset, 50);
  EXPECT_LE(plain->endingOffset, 200);
  EXPECT_GE(plain->tankSpeed, 0.6);
  EXPECT_LE(plain->tankSpeed, 1);
  // Runners start their run on random frames.
  std::set<int32_t> starts;
  // A dozen runners make it very unlikely that all of them start on the same frame by chance.
  for (int i = 0; i < 12; ++i) starts.insert(rt::make<MarchersBG>(0, 0, false)->animation->get_curAnim()->curFrame);
  EXPECT_GT(starts.size(), 1u);

  // The static note list is reached by name; anything but a list stores null.
  const rt::Ref<rt::DynArray> saved = MarchersBG::animationNotes;
  rt::Reflect::setStatic(*cls, "animationNotes", rt::Value(3));
  EXPECT_FALSE(MarchersBG::animationNotes);
  // The list is static and shared by later runners, so it is put back after the check.
  MarchersBG::animationNotes = saved;
}

TEST_F(CutsceneTest, ARunnerFollowsTheSongClockUntilItIsShot) {
  using backend::Conductor;
  // The end points are 0.02 of 1280 less the offset going right (25.6 - 100) and 0.74 of 1280 plus
  // it going left (947.2 + 100). A second earlier adds 1000 * 0.7 = 700 pixels outwards.
  struct Case {
    bool goingRight;
    double songTime, x;
  } cases[] = {
      {true, 1000, -74.4}, {false, 1000, 1047.2},   // at the shot time: the end points
      {true, 0, -774.4},   {false, 0, 1747.2},      // a second earlier, 700 pixels out
  };
  for (const Case& c : cases) {
    auto runner = rt::make<MarchersBG>(0, 0, c.goingRight);
    // Fixed by hand so that the expected positions can be worked out; the x given to the
    // constructor plays no part in them.
    runner->endingOffset = 100;
    runner->strumTime = 1000;
    Conductor::songPosition = c.songTime;
    runner->update(0.01);
    EXPECT_NEAR(runner->x, c.x, 1e-9) << c.goingRight << " at " << c.songTime;
    EXPECT_EQ(runner->animation->get_name().text(), "run");  // at the shot time it still runs
  }

  // Past the shot time: this frame still moves it, the next ones hold it while it is shot.
  auto runner = rt::make<MarchersBG>(0, 0, true);
  runner->strumTime = 1000;
  Conductor::songPosition = 1010;
  runner->update(0.01);
  const double stopped = runner->x;
  // Ten milliseconds past the shot time at 0.7 pixels each carry it 7 pixels beyond 25.6, with no
  // ending offset set.
  EXPECT_NEAR(stopped, 25.6 + 7, 1e-9);
  EXPECT_EQ(runner->animation->get_name().text(), "shot");
  // The shift belongs to the shot of a runner going right; the one going left below keeps the
  // offset it was given.
  EXPECT_DOUBLE_EQ(runner->offset.get_x(), 300);
  EXPECT_DOUBLE_EQ(runner->offset.get_y(), 200);
  auto left = rt::make<MarchersBG>(0, 0, false);
  left->offset.set(1, 2);
  left->update(0.01);
  EXPECT_DOUBLE_EQ(left->offset.get_x(), 1);
  int frames = 0;
  // The count keeps a runner that is never killed from hanging the test.
  while (runner->exists && frames < 100) {
    Conductor::songPosition += 50;
    runner->update(0.05);
    ++frames;
    if (runner->exists) {
      EXPECT_DOUBLE_EQ(runner->x, stopped);
    }
  }
  EXPECT_FALSE(runner->exists);  // killed when the shot has played
  EXPECT_LT(frames, 10);
}

TEST_F(CutsceneTest, ARunnerShowsOneFrameAfterCrossingIntoView) {
  using backend::Conductor;
  auto runner = rt::make<MarchersBG>(0, 0, true);
  runner->strumTime = 10000;
  Conductor::songPosition = 0;  // 7000 pixels out on the left
  runner->update(0.01);
  // Visibility is judged from the position before the move, so a second update is needed before
  // the far position counts.
  runner->update(0.01);
  EXPECT_FALSE(runner->visible);
  Conductor::songPosition = 9500;
  runner->update(0.01);
  EXPECT_FALSE(runner->visible);  // judged by where it was
  // By now the runner stands at 25.6 - 500 * 0.7 = -324.4, and this update judges by that place.
  runner->update(0.01);
  EXPECT_TRUE(runner->visible);
}

TEST_F(CutsceneTest, ARunnerWithoutShotFramesIsNeverKilled) {
  // Written before the runner is made, so that its atlas comes from the mod folder with running
  // frames and no shot frames.
  writeSolidPng("mods/images/marcherKilled1.png", 40, 20);
  writeFile("mods/images/marcherKilled1.xml",
            "<TextureAtlas imagePath=\"marcherKilled1.png\">"
            "<SubTexture name=\"marcher running0000\" x=\"0\" y=\"0\" width=\"20\" height=\"20\"/>"
            "<SubTexture name=\"marcher running0001\" x=\"20\" y=\"0\" width=\"20\" height=\"20\"/></TextureAtlas>");
  auto runner = rt::make<MarchersBG>(0, 0, false);
  EXPECT_FALSE(runner->animation->exists("shot"));
  runner->strumTime = 0;
  // The clock climbs to 2000 with the shot time at 0, so every one of these updates is already
  // past it.
  for (int i = 1; i <= 20; ++i) {
    backend::Conductor::songPosition = i * 100.0;
    runner->update(0.05);
  }
  EXPECT_TRUE(runner->exists);
  EXPECT_EQ(runner->animation->get_name().text(), "run");
  // Without a shot to switch to, the run goes on and the position keeps following the clock, 1400
  // pixels beyond the end point.
  EXPECT_NEAR(runner->x, 947.2 + runner->endingOffset - 2000 * 0.7, 1e-9);  // past its end point
}
