// The end of a song, the death check, the thaw after a sub-state and the tear-down, on a
// play state with a chart but no screen of its own.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/support/AchievementsState.h"
#include "game/support/ScriptTest.h"
#include "runtime/Record.h"
#include "source/backend/Achievements.h"
#include "source/backend/ClientPrefs.h"
#include "source/backend/Conductor.h"
#include "source/backend/Difficulty.h"
#include "source/backend/Highscore.h"
#include "source/backend/NoteTypesConfig.h"
#include "source/backend/WeekData.h"
#include "source/objects/Character.h"
#include "source/objects/Note.h"
#include "source/states/FreeplayState.h"
#include "source/states/MainMenuState.h"
#include "source/states/StoryMenuState.h"
#include "source/substates/GameOverSubstate.h"
#include "source/veradid/HScript.h"
#include "source/veradid/JambleLua.h"
#include "source/veradid/LuaUtils.h"
#include "vexel/VxG.h"
#include "vexel/VxGame.h"
#include "vexel/sound/VxSound.h"
#include "vexel/system/frontEnds/SoundFrontEnd.h"
#include "vexel/tweens/VxTween.h"
#include "vexel/tweens/misc/NumTween.h"
#include "vexel/util/VxTimer.h"

using gametest::ScriptTest;
using states::PlayState;

namespace {

// Sets by hand the few values the end of a song reads, so each test can call endSong, doDeathCheck
// or destroy directly. Much of what these touch is static and outlives the play state, which is
// why tests that swap PlayState::instance put it back.
class SongEnd : public ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    PlayState::SONG = rt::record({{"song", "Prelude"}, {"bpm", 100}, {"speed", 1}});
    backend::Difficulty::resetList();
    quiet(game);
    game->songLength = 10000;
    game->songName = "prelude";
    game->ratingPercent = 0.5;
    game->songScore = 1200;
    game->notes = rt::make<PlayState::Group>();
    // With a length of 10000 this puts the edge of the safe zone at 9834.
    backend::Conductor::safeZoneOffset = 166;
  }
  // Timers and tweens live in global managers, not in the play state, so one left running here
  // could call back into a later test.
  void TearDown() override {
    vexel::util::VxTimer::globalManager->clear();
    vexel::tweens::VxTween::globalManager->clear();
    ScriptTest::TearDown();
  }
  // The presence is shared with the presence tests: these play states leave it alone.
  static rt::Ref<PlayState> quiet(rt::Ref<PlayState> play) {
    play->autoUpdateRPC = false;
    return play;
  }
  // A note is either in play, in the notes group, or still waiting in unspawnNotes. The end of a
  // song has to count both, so tests fill each of them.
  void addNote(double time, bool spawned) {
    auto note = rt::make<objects::Note>(time, 0);
    if (spawned) game->notes->add(note);
    else game->unspawnNotes->push(note);
  }
  // Frames of the game until the fade of a screen change has run out.
  static void runFade() {
    for (int i = 0; i < 60; ++i) gametest::step(17);
  }
  // Scores are kept per song and difficulty, and the difficulty is read at the moment of the call,
  // so a test that changes it in between looks up another entry.
  static int32_t savedScore() { return backend::Highscore::getScore("Prelude", PlayState::storyDifficulty); }
  // A week "week1" in the list and loaded, for the story-run cases.
  static void loadOneWeek() {
    // Index 0 names "week1" only when the list was empty before the push; callers that loop over
    // cases put in a fresh list first.
    backend::WeekData::weeksList->push("week1");
    PlayState::storyWeek = 0;
  }
};

}  // namespace

TEST_F(SongEnd, UnplayedNotesBeforeTheSafeZoneCostHealthAndCanKill) {
  // The edge itself is free: 9833 and 500 lie before 9834 and cost 0.3 each, the note at exactly
  // 9834 costs nothing, and health goes from 1 to 0.4.
  addNote(10000 - 166 - 1, true);  // inside the song, just before the safe zone
  addNote(10000 - 166, false);     // in the safe zone: free
  addNote(500, false);
  game->startingSong = false;
  EXPECT_TRUE(game->endSong());
  EXPECT_NEAR(game->health, 1 - 2 * 0.3, 1e-9);
  EXPECT_TRUE(game->endingSong);
  EXPECT_FALSE(game->canPause);
  EXPECT_TRUE(game->transitioning);

  // Enough of them kill instead of ending the song.
  auto second = quiet(rt::make<PlayState>());
  PlayState::instance = second;
  second->notes = rt::make<PlayState::Group>();
  second->songLength = 10000;
  // Four notes at 0, 100, 200 and 300 cost 4 * 0.3 = 1.2, more than the starting health of 1.
  for (int i = 0; i < 4; ++i) second->unspawnNotes->push(rt::make<objects::Note>(100.0 * i, 0));
  EXPECT_FALSE(second->endSong());
  EXPECT_TRUE(second->isDead);
  EXPECT_FALSE(second->endingSong);
  EXPECT_NE(rt::dynamicCast<substates::GameOverSubstate>(second->_requestedSubState), nullptr);
  // No frame has run, so the game-over screen is still only a request; it is closed before the
  // first play state becomes current again.
  second->closeSubState();
  PlayState::instance = game;
}

TEST_F(SongEnd, AStoppedEndSavesNothingAndALaterEndStillSaves) {
  // The script clears its own flag before answering, so it stops the first end and lets the second
  // through.
  auto lua = script("stops = true\nfunction onEndSong() if stops then stops = false return Function_Stop end end");
  EXPECT_TRUE(game->endSong());
  EXPECT_EQ(savedScore(), 0);
  EXPECT_FALSE(game->transitioning);
  // endingSong is set even by an end that was stopped, so it cannot be what bars a repeat. That is
  // left to transitioning, which turns true only when the song really leaves.
  EXPECT_TRUE(game->endingSong);
  EXPECT_TRUE(game->endSong());
  EXPECT_EQ(savedScore(), 1200);
  EXPECT_TRUE(game->transitioning);
  // Once it has left, another end returns at once without saving again.
  game->songScore = 5000;
  EXPECT_TRUE(game->endSong());
  EXPECT_EQ(savedScore(), 1200);
}

TEST_F(SongEnd, ANotJudgedSongSavesItsRatingAsZeroAndLeavesForTheMainMenu) {
  // NaN is the rating of a song in which nothing was judged. It must not reach the saved ratings,
  // where it would compare unequal even to itself.
  game->ratingPercent = std::nan("");
  rt::TraceCapture out;
  EXPECT_TRUE(game->endSong());
  EXPECT_EQ(backend::Highscore::getRating("Prelude", PlayState::storyDifficulty), 0);
  bool said = false;
  for (const auto& line : out.lines()) said |= line.find("WENT BACK TO FREEPLAY??") != std::string::npos;
  EXPECT_TRUE(said);
  runFade();
  // The traced line speaks of Freeplay, but the screen reached is the main menu.
  EXPECT_NE(rt::dynamicCast<states::MainMenuState>(vexel::VxG::get_state()), nullptr);
  EXPECT_EQ(game->playbackRate, 1);
}

TEST_F(SongEnd, TheChartEditorsTestPlaySavesAndEarnsNothing) {
  // The song name "test" alone earns this achievement in a normal check, so its absence below
  // shows that the test play skips the check. The score of 1200 is saved all the same, although
  // endSong answers false.
  backend::Achievements::achievements->set("debugger", rt::record({{"name", "Debugger"}}));
  game->songName = "test";
  PlayState::chartingMode = true;
  EXPECT_FALSE(game->endSong());
  EXPECT_EQ(savedScore(), 1200);
  EXPECT_FALSE(backend::Achievements::achievementsUnlocked->contains("debugger"));
  // The table of achievements is shared, so an entry added by a test is taken out again.
  backend::Achievements::achievements->remove("debugger");
  runFade();  // the way into the editor ends here, not in whatever test comes next
  PlayState::chartingMode = false;
}

TEST_F(SongEnd, AWeekEndMarksTheWeekUnlessPracticedOrOutsideTheList) {
  struct Case {
    const char* what;
    bool inList;
    const char* setting;  // a gameplay setting turned on, or null
    bool marked;
  };
  const Case cases[] = {
      {"a listed week", true, nullptr, true},
      {"practice on", true, "practice", false},
      {"bot play on", true, "botplay", false},
      {"no week list (the main menu's story entry)", false, nullptr, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The list, the completed weeks and the week scores are static, so each case starts from empty
    // ones; otherwise a week marked by the first case would still be there in the next.
    backend::WeekData::weeksList = rt::make<rt::Array<rt::String>>();
    if (c.inList) loadOneWeek();
    else PlayState::storyWeek = 3;
    states::StoryMenuState::weekCompleted = rt::make<states::StoryMenuState::Completed>();
    backend::Highscore::weekScores = rt::make<rt::StringMap<int32_t>>();
    backend::ClientPrefs::data->gameplaySettings->set("practice", false);
    backend::ClientPrefs::data->gameplaySettings->set("botplay", false);
    if (c.setting) backend::ClientPrefs::data->gameplaySettings->set(c.setting, true);
    auto run = quiet(rt::make<PlayState>());
    PlayState::instance = run;
    run->songScore = 700;
    PlayState::isStoryMode = true;
    // The song's 700 is added to these 300, giving the 1000 expected below.
    PlayState::campaignScore = 300;
    // With one song left, finishing it empties the playlist, and that is what makes this the end
    // of the week.
    PlayState::storyPlaylist = rt::make<backend::TextList>(std::initializer_list<rt::String>{"Prelude"});
    PlayState::changedDifficulty = true;
    EXPECT_TRUE(run->endSong());
    EXPECT_EQ(PlayState::campaignScore, 1000);
    EXPECT_EQ(savedScore(), 700);  // each song's score is saved whatever the week
    EXPECT_EQ(states::StoryMenuState::weekCompleted->exists("week1"), c.marked);
    // The sizes are checked as well as the key, so a mark or score written under some other name
    // is caught too.
    EXPECT_EQ(states::StoryMenuState::weekCompleted->size(), c.marked ? 1 : 0);
    EXPECT_EQ(backend::Highscore::weekScores->size(), c.marked ? 1 : 0);
    EXPECT_FALSE(PlayState::changedDifficulty);
    // Dropping the saved 700 means the next case has to save its own score to pass.
    backend::Highscore::songScores = rt::make<rt::StringMap<int32_t>>();
  }
  PlayState::instance = game;
  // The loop never steps the game, so the screen change it asked for is played out only here,
  // before the reached state is checked.
  runFade();
  EXPECT_NE(rt::dynamicCast<states::MainMenuState>(vexel::VxG::get_state()), nullptr);
}

TEST_F(SongEnd, TheNextStorySongLoadsOrTheRunLeavesWhenItsChartIsMissing) {
  loadOneWeek();
  PlayState::isStoryMode = true;
  game->camFollow = rt::make<vexel::VxObject>();
  // Each end takes the finished song off the front. The first drops "Prelude" and loads
  // "Kessolin"; the second drops "Kessolin" and looks for "Nowhere", which has no chart.
  PlayState::storyPlaylist =
      rt::make<backend::TextList>(std::initializer_list<rt::String>{"Prelude", "Kessolin", "Nowhere"});
  ASSERT_TRUE(game->endSong());
  ASSERT_NE(PlayState::SONG, nullptr);
  EXPECT_EQ(PlayState::SONG->get("song").toText(), "Kessolin");
  // The camera target is handed over in a static, since the play state that owns it is about to be
  // replaced.
  EXPECT_EQ(PlayState::prevCamFollow, game->camFollow);
  // Asked for at once, with no fade; not entered here (its set-up is tested elsewhere).
  EXPECT_TRUE(vexel::VxG::game->_nextState.value.template is<PlayState>());
  // The request is withdrawn by hand, or the frames stepped later in runFade would enter the next
  // play.
  vexel::VxG::game->_nextState = {};

  // The next one has no chart: no crash, no week marked, back to the main menu.
  auto second = quiet(rt::make<PlayState>());
  PlayState::instance = second;
  second->camFollow = rt::make<vexel::VxObject>();
  PlayState::changedDifficulty = true;
  rt::TraceCapture out;
  EXPECT_TRUE(second->endSong());
  // "Nowhere" stays in the playlist because it was never finished. The camera target is dropped,
  // since no play follows to take it up, and a run that breaks off here does not count as a
  // completed week.
  EXPECT_EQ(PlayState::storyPlaylist->length(), 1);
  EXPECT_EQ(PlayState::prevCamFollow, nullptr);
  EXPECT_FALSE(PlayState::changedDifficulty);
  EXPECT_EQ(states::StoryMenuState::weekCompleted->size(), 0);
  bool said = false;
  for (const auto& line : out.lines()) said |= line.find("Nowhere") != std::string::npos;
  EXPECT_TRUE(said);
  runFade();
  EXPECT_NE(rt::dynamicCast<states::MainMenuState>(vexel::VxG::get_state()), nullptr);
  PlayState::instance = game;
}

TEST_F(SongEnd, FinishingWaitsForTheNoteOffsetWithTheMusicSilent) {
  int ended = 0;
  // The counter takes the place of the real end, so finishSong can be called again and again
  // without the song leaving.
  game->endCallback = rt::closure([&](rt::Args) {
    ++ended;
    return rt::Value();
  });
  game->finishSong();
  EXPECT_EQ(ended, 1);
  EXPECT_FALSE(game->updateTime);

  backend::ClientPrefs::data->noteOffset = 100;
  // The argument true skips the wait even though an offset is set.
  game->finishSong(true);
  EXPECT_EQ(ended, 2);
  game->finishSong();
  EXPECT_EQ(ended, 2);
  ASSERT_NE(game->finishTimer, nullptr);
  // The offset is in milliseconds and the timer in seconds: 0.05 falls short of 0.1, and another
  // 0.06 brings it to 0.11, which is past it.
  vexel::util::VxTimer::globalManager->update(0.05);
  EXPECT_EQ(ended, 2);
  vexel::util::VxTimer::globalManager->update(0.06);
  EXPECT_EQ(ended, 3);
}

TEST_F(SongEnd, KillNotesEmptiesEveryQueue) {
  addNote(100, true);
  addNote(200, true);
  addNote(300, false);
  game->eventNotes->push(rt::record({{"strumTime", 5}, {"event", "Hey!"}}));
  // The group is emptied by the call, so the members are held apart here to check the flags of
  // notes no longer in it.
  const auto spawned = game->notes->members->items();
  game->KillNotes();
  EXPECT_EQ(game->notes->length, 0);  // each one taken out of play
  for (const auto& member : spawned) {
    auto note = rt::dynamicCast<objects::Note>(member);
    EXPECT_FALSE(note->active);
    EXPECT_FALSE(note->visible);
    EXPECT_FALSE(note->exists);
  }
  EXPECT_EQ(game->unspawnNotes->length(), 0);
  EXPECT_EQ(game->eventNotes->length(), 0);
}

TEST_F(SongEnd, AchievementsFollowTheirOwnRules) {
  const auto unlockedBefore = backend::Achievements::achievementsUnlocked;
  // Each case takes fresh preferences; the next test gets the ones it would have had.
  const auto prefsBefore = backend::ClientPrefs::data;
  // arrange changes a fresh play state, the preferences or the statics to meet or break one rule,
  // and unlocked is what the check should then give.
  struct Case {
    const char* name;
    std::function<void(PlayState&)> arrange;
    bool unlocked;
  };
  auto practice = [](bool on) { backend::ClientPrefs::data->gameplaySettings->set("practice", on); };
  auto botplaySetting = [](bool on) { backend::ClientPrefs::data->gameplaySettings->set("botplay", on); };
  // The last song of "week1" in story mode on Hard, nothing missed and nothing changed.
  auto lastSongOfAHardWeek = [](PlayState&) {
    // Statics outlast a case, so everything the rule depends on is written anew here. The cases
    // below then spoil one condition each, and any one of them is enough to withhold the
    // achievement.
    backend::WeekData::weeksList = rt::make<rt::Array<rt::String>>();
    loadOneWeek();
    PlayState::isStoryMode = true;
    PlayState::storyDifficulty = 2;
    PlayState::storyPlaylist = rt::make<backend::TextList>(std::initializer_list<rt::String>{"Prelude"});
    PlayState::campaignMisses = 0;
    PlayState::changedDifficulty = false;
  };
  auto singingFor = [](double seconds) {
    // The seconds are captured by value because the returned function runs long after this call
    // has ended.
    return [seconds](PlayState& g) {
      g.radoruriv = rt::make<objects::Character>(0, 0, "bf", true);
      g.radoruriv->holdTimer = seconds;
    };
  };
  // Limits are tried from both sides: singing for 10 seconds counts and 9.9 does not, two keys
  // count and three do not. "ur_bad" ignores the bot play setting changed after the play state was
  // made and obeys that state's own flags, while "ur_good" is withheld by the practice setting.
  const Case cases[] = {
      {"week1_nomiss", lastSongOfAHardWeek, true},
      {"week1_nomiss", [&](PlayState& g) { lastSongOfAHardWeek(g); PlayState::campaignMisses = 1; }, false},
      {"week1_nomiss", [&](PlayState& g) { lastSongOfAHardWeek(g); g.songMisses = 1; }, false},
      {"week1_nomiss", [&](PlayState& g) { lastSongOfAHardWeek(g); PlayState::storyDifficulty = 1; }, false},
      {"week1_nomiss", [&](PlayState& g) { lastSongOfAHardWeek(g); PlayState::storyPlaylist->push("Next"); }, false},
      {"week1_nomiss", [&](PlayState& g) { lastSongOfAHardWeek(g); PlayState::changedDifficulty = true; }, false},
      {"week1_nomiss", [&](PlayState& g) { lastSongOfAHardWeek(g); botplaySetting(true); }, false},
      {"week1_nomiss", [&](PlayState& g) { lastSongOfAHardWeek(g); PlayState::isStoryMode = false; }, false},
      {"oversinging", singingFor(10), true},
      {"oversinging", singingFor(9.9), false},
      {"oversinging", [&](PlayState& g) { singingFor(12)(g); practice(true); }, false},
      {"ur_bad", [](PlayState& g) { g.ratingPercent = 0.1; }, true},
      {"ur_bad", [&](PlayState& g) { g.ratingPercent = 0.1; botplaySetting(true); }, true},
      {"ur_bad", [](PlayState& g) { g.ratingPercent = 0.1; g.practiceMode = true; }, false},
      {"ur_bad", [](PlayState& g) { g.ratingPercent = 0.1; g.cpuControlled = true; }, false},
      {"ur_good", [](PlayState& g) { g.ratingPercent = 1; }, true},
      {"ur_good", [&](PlayState& g) { g.ratingPercent = 1; practice(true); }, false},
      {"hype", [](PlayState& g) { g.radorurivIdled = false; }, true},
      {"hype", [](PlayState& g) { g.radorurivIdled = true; }, false},
      {"two_keys", [](PlayState& g) { g.keysPressed->push(0); g.keysPressed->push(3); }, true},
      {"two_keys", [](PlayState& g) { for (int k : {0, 1, 2}) g.keysPressed->push(k); }, false},
      {"toastie",
       [&](PlayState&) {
         // Practice is turned on to show that it does not withhold this one, which looks only at
         // the graphics preferences.
         practice(true);
         auto& p = *backend::ClientPrefs::data;
         p.cacheOnGPU = p.shaders = p.antialiasing = false;
         p.lowQuality = true;
       },
       true},
      {"toastie", [](PlayState&) {}, false},
      {"debugger", [](PlayState& g) { g.songName = "test"; }, true},
      {"never_defined", [](PlayState&) {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Fresh preferences must be in place before arrange runs, since it writes to them; set later,
    // they would wipe out the case.
    backend::ClientPrefs::data = rt::make<backend::SaveVariables>();
    backend::Achievements::achievementsUnlocked = rt::make<rt::Array<rt::String>>();
    backend::Achievements::achievements->set(c.name, rt::record({{"name", c.name}}));
    // Leaves a name with no definition behind it, so the check has to pass over it without
    // unlocking anything.
    if (std::string(c.name) == "never_defined") backend::Achievements::achievements->remove(c.name);
    auto g = quiet(rt::make<PlayState>());
    // A neutral start that earns nothing by itself: the rating is neither bad nor perfect, the
    // character has idled and the song is not "test".
    g->ratingPercent = 0.5;
    g->radorurivIdled = true;
    g->songName = "prelude";
    c.arrange(*g);
    // Only the case's own name is asked for, so another rule that happens to be met cannot unlock
    // anything.
    g->checkForAchievement(rt::make<backend::TextList>(std::initializer_list<rt::String>{c.name}));
    EXPECT_EQ(backend::Achievements::achievementsUnlocked->contains(c.name), c.unlocked);
    backend::Achievements::achievements->remove(c.name);
  }
  backend::Achievements::achievementsUnlocked = unlockedBefore;
  backend::ClientPrefs::data = prefsBefore;
  // The unlocks' notices sit on the stage above every screen and would slide into the next
  // test's pixels.
  gametest::AchievementsState::clearPopups();
}

TEST_F(SongEnd, DeathNeedsZeroHealthOrAnInstantKillAndCanBePutOff) {
  struct Case {
    const char* what;
    double health;
    bool instant, instakill, practice;
    bool dies;
  };
  const Case cases[] = {
      {"full health", 1, false, false, false, false},
      {"zero health", 0, false, false, false, true},
      {"below zero", -0.5, false, false, false, true},
      {"practice at zero", 0, false, false, true, false},
      {"a miss under instant kill", 2, true, true, false, true},
      {"an instant check without the modifier", 2, true, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto g = quiet(rt::make<PlayState>());
    PlayState::instance = g;
    g->health = c.health;
    g->instakillOnMiss = c.instakill;
    g->practiceMode = c.practice;
    // Set again for each case because the counter is static; 3 afterwards means exactly one death
    // was counted.
    PlayState::deathCounter = 2;
    EXPECT_EQ(g->doDeathCheck(c.instant), c.dies);
    EXPECT_EQ(g->isDead, c.dies);
    EXPECT_EQ(PlayState::deathCounter, c.dies ? 3 : 2);
    if (c.dies) {
      EXPECT_FALSE(g->persistentDraw);
      EXPECT_NE(rt::dynamicCast<substates::GameOverSubstate>(g->_requestedSubState), nullptr);
      // The state is already dead, so a second check in the same condition must not open another
      // game-over screen or count again.
      EXPECT_FALSE(g->doDeathCheck(c.instant));  // once only
      g->closeSubState();
    }
  }
  PlayState::instance = game;

  // "onGameOver" answering stop keeps the player alive at zero, asked again every check.
  auto lua = script("asked = 0\nfunction onGameOver() asked = asked + 1 return Function_Stop end");
  game->health = 0;
  EXPECT_FALSE(game->doDeathCheck());
  EXPECT_FALSE(game->doDeathCheck());
  EXPECT_FALSE(game->isDead);
  EXPECT_EQ(lua->readGlobal("asked"), rt::Value(2));
}

TEST_F(SongEnd, ASubStateThatPausedThawsOnlyWhatWasStillRunning) {
  int fired = 0;
  auto running = rt::make<vexel::util::VxTimer>()->start(1, rt::closure([&](rt::Args) { return rt::Value(++fired); }));
  auto done = rt::make<vexel::util::VxTimer>()->start(1);
  // Marked by hand as a timer that has run out. A thaw that simply switched every timer on would
  // revive it.
  done->finished = true;
  done->active = false;
  auto tween = vexel::tweens::VxTween::num(0, 1, 1);
  auto lua = script("resumed = 0\nfunction onResume() resumed = resumed + 1 end");

  // Not paused: the stages are told, nothing is frozen, no "onResume".
  game->openSubState(rt::make<backend::MusicBeatSubstate>());
  EXPECT_TRUE(running->active);
  game->closeSubState();
  EXPECT_EQ(lua->readGlobal("resumed"), rt::Value(0));

  // The flag has to be set before the sub-state opens, since it decides whether timers and tweens
  // are frozen.
  game->paused = true;
  game->startingSong = true;
  game->openSubState(rt::make<backend::MusicBeatSubstate>());
  EXPECT_FALSE(running->active);
  EXPECT_FALSE(tween->active);
  // Two seconds is past the running timer's one second, so it would have fired here had it not
  // been frozen.
  vexel::util::VxTimer::globalManager->update(2);
  EXPECT_EQ(fired, 0);
  game->closeSubState();
  EXPECT_TRUE(running->active);
  EXPECT_TRUE(tween->active);
  EXPECT_FALSE(done->active);
  EXPECT_FALSE(game->paused);
  EXPECT_EQ(lua->readGlobal("resumed"), rt::Value(1));
}

TEST_F(SongEnd, TearDownSaysGoodbyeOnceAndClearsTheSharedPlaces) {
  auto order = rt::make<rt::DynArray>();
  // Both scripts write into this one array, so it records which kind is told first: Lua, then
  // HScript.
  offer("mark", [order](rt::Args a) {
    order->push(a.empty() ? rt::Value() : a[0]);
    return rt::Value();
  });
  auto luaMarks = script("function onDestroy() mark('lua') end");
  // The music's pitch is put back after the scripts' goodbyes, which may still change it.
  auto music = rt::make<vexel::sound::VxSound>();
  // The real music is set aside and put back straight after destroy, before the first ASSERT,
  // because a failing ASSERT leaves the test at once.
  const rt::Ref<vexel::sound::VxSound> heldMusic = vexel::VxG::sound->music;
  vexel::VxG::sound->music = music;
  music->set_pitch(1.5);
  // The goodbye raises the pitch from 1.5 to 2, so the final 1 can only come from a reset made
  // after it.
  auto hx =
      rt::make<veradid::HScript>(nullptr, rt::String("function onDestroy() { order.push('hx'); music.pitch = 2; }"),
                                 rt::Value(rt::record({{"order", order}, {"music", music}})));
  game->hscriptArray->push(hx);
  // Empty entries in the script and shader lists must be stepped over, not called or destroyed.
  game->hscriptArray->push(nullptr);
  objects::Note::globalRgbShaders->push(nullptr);
  // The custom functions and the note type data are shared by all play states, so they are filled
  // here to show that the tear-down empties them.
  veradid::JambleLua::customFunctions->set("shared", rt::closure([](rt::Args) { return rt::Value(); }));
  backend::NoteTypesConfig::loadNoteTypeData("Hurt Note");
  ASSERT_TRUE(backend::NoteTypesConfig::noteTypesData->exists("Hurt Note"));
  game->destroy();
  vexel::VxG::sound->music = heldMusic;
  ASSERT_EQ(order->length(), 2);
  EXPECT_EQ(order->get(0), rt::Value("lua"));
  EXPECT_EQ(order->get(1), rt::Value("hx"));
  EXPECT_TRUE(hx->isDestroyed());
  EXPECT_EQ(game->hscriptArray->length(), 0);
  EXPECT_EQ(game->luaArray->length(), 0);
  EXPECT_TRUE(luaMarks->closed);
  EXPECT_EQ(objects::Note::globalRgbShaders->length(), 0);
  EXPECT_EQ(PlayState::instance, nullptr);
  EXPECT_EQ(vexel::VxG::animationTimeScale, 1);
  EXPECT_EQ(music->get_pitch(), 1);
  EXPECT_EQ(backend::NoteTypesConfig::noteTypesData->size(), 0);
  EXPECT_EQ(veradid::JambleLua::customFunctions->size(), 0);
}

// The goodbyes may change the lists: every script listed as the tear-down began is told
// once, one taken out of its list before its turn too; one closed before its turn is not.
TEST_F(SongEnd, TearDownTellsEveryScriptListedAsItBeganOnceWhateverTheGoodbyesDo) {
  struct Case {
    const char* l1;     // what the first Lua script's goodbye does besides
    const char* a1;     // what the first HScript script's goodbye does besides
    bool a2Twice;       // the second HScript script listed twice
    const char* heard;  // "n2": the list held two scripts then
  } cases[] = {
      {"callMethod('luaArray.pop', {}); mark('n' .. getProperty('luaArray.length'))",
       "var all = PlayState.instance.hscriptArray; all.pop(); heard.push('n' + all.length);", false,
       "l1;n2;l2;l3;a1;n2;a2;a3;"},
      {"removeLuaScript('mods/scripts/l3.lua')",
       "var all = PlayState.instance.hscriptArray; all[all.length - 1].destroy();", true, "l1;l2;a1;a2;"},
  };
  for (const Case& c : cases) {
    auto heard = rt::make<rt::DynArray>();
    offer("mark", [heard](rt::Args a) {
      heard->push(a.empty() ? rt::Value() : a[0]);
      return rt::Value();
    });
    game = quiet(rt::make<PlayState>());
    // The HScript goodbyes reach the lists through PlayState.instance, so the new play state has
    // to be the current one.
    PlayState::instance = game;
    // These references outlive the lists, which the goodbyes and the tear-down empty, so each
    // script's end can still be checked.
    std::vector<rt::Ref<veradid::JambleLua>> luas;
    for (const char* name : {"l1", "l2", "l3"}) {
      const std::string besides = std::string(name) == "l1" ? c.l1 : "";
      const std::string path = std::string("mods/scripts/") + name + ".lua";
      // The mark comes before the extra work, which is why "l1" is heard ahead of "n2".
      writeFile(path, std::string("function onDestroy() mark('") + name + "'); " + besides + " end");
      luas.push_back(script(path));
    }
    const rt::Value vars(rt::record({{"heard", heard}}));
    std::vector<rt::Ref<veradid::HScript>> hscripts;
    for (const char* name : {"a1", "a2", "a3"}) {
      const std::string besides = std::string(name) == "a1" ? c.a1 : "";
      auto hx = rt::make<veradid::HScript>(
          nullptr, rt::String(std::string("function onDestroy() { heard.push('") + name + "'); " + besides + " }"),
          vars);
      hscripts.push_back(hx);
      game->hscriptArray->push(hx);
      if (c.a2Twice && std::string(name) == "a2") game->hscriptArray->push(hx);
    }
    ASSERT_EQ(game->luaArray->length(), 3);
    game->destroy();
    std::string told;
    for (const auto& name : *heard) told += name.toText().text() + ";";
    EXPECT_EQ(told, c.heard);
    // Every script ends up closed, including those popped from their list and those that were
    // never told.
    for (const auto& lua : luas) EXPECT_TRUE(lua->closed);
    for (const auto& hx : hscripts) EXPECT_TRUE(hx->isDestroyed());
  }
}
