// Chart events while the song runs: each built-in event's effect and defaults, the
// numbers the stages are handed, and every event reaching the scripts.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "game/support/PlayStateTest.h"
#include "runtime/Json.h"
#include "source/backend/BaseStage.h"
#include "source/backend/ClientPrefs.h"
#include "source/backend/Conductor.h"

namespace {

using backend::ClientPrefs;
using backend::Conductor;
using gametest::PlayStateTest;
using objects::Character;
using states::PlayState;

// A stage that keeps the last event its hook saw.
class EventStage : public backend::BaseStage {
 public:
  // A stage whose hook has not run yet holds an empty name, null numbers and a time of -1. No test
  // can take -1 for a real event, because the fixture triggers events at 1234.
  std::string name;
  rt::Value number1, number2;
  double time = -1;
  // The two text values stay unnamed because only the parsed numbers matter here. Each call
  // overwrites the last one, so a test has to read the stage straight after the event it is about.
  void eventCalled(const rt::String& eventName, const rt::String&, const rt::String&, const rt::Value& fl1,
                   const rt::Value& fl2, double strumTime) override {
    name = eventName.text();
    number1 = fl1;
    number2 = fl2;
    time = strumTime;
  }
};

// Runs a song stripped of notes and events, so that the only events that happen are those a test
// triggers through run(). The stage and any script a test adds then show what each event handed
// on.
class ChartEvents : public PlayStateTest {
 protected:
  // The order matters. The chart's notes, the song's own events and the prelude's separate events
  // file are emptied before play() reads them, and the stage is made last, once there is a running
  // play state for it to belong to.
  void SetUp() override {
    PlayStateTest::SetUp();
    chart()->set("notes", rt::make<rt::DynArray>());
    PlayState::SONG->set("events", rt::make<rt::DynArray>());
    writeFile("mods/data/prelude/events.json", R"({"song": {"events": []}})");
    play();
    stage = rt::make<EventStage>();
  }
  // Calls the trigger directly, so neither the event queue nor the song clock takes part. Values
  // left out are empty texts, which is how the tests ask for an event's defaults. The strum time
  // is a fixed 1234, checked again where the stage and scripts report it.
  void run(const char* name, const char* value1 = "", const char* value2 = "") {
    game->triggerEvent(name, value1, value2, 1234);
  }
  // Puts the three characters back at rest between cases.
  void calm() {
    // "singDOWN" is none of the animations the tests look for ("cheer", "hey", "singLEFT"), so a
    // later match can only come from the event. The flag and the timer are cleared after
    // playAnim() so that nothing is left over from the previous case. All three characters are
    // dereferenced, so this must not run once a test has set gf to null.
    for (const auto& c : {game->gf, game->dad, game->radoruriv}) {
      c->playAnim("singDOWN", true);
      c->specialAnim = false;
      c->heyTimer = 0;
    }
  }
  static std::string anim(const rt::Ref<Character>& c) { return c->getAnimationName().text(); }
  rt::Ref<EventStage> stage;
};

// The first value picks who reacts and the second how long. Numbers here count 0 for the player, 1
// for the girlfriend and 2 for both, which is not the numbering the animation events use.
TEST_F(ChartEvents, HeyCheersTheSideItsFirstValueNamesForItsHoldTime) {
  struct Case {
    const char* who;
    const char* hold;
    bool girlfriend, player;
    // Names are trimmed and compared without regard to case, as "GF " and " Radoruriv" show. An
    // empty name means both sides. A hold that is empty, zero or negative becomes 0.6, while
    // "1.5s" is read by its leading number as 1.5.
    double holdTime;
  } cases[] = {
      {"GF ", "", true, false, 0.6},  {"girlfriend", "2", true, false, 2}, {"1", "", true, false, 0.6},
      {"bf", "-1", false, true, 0.6}, {" Radoruriv", "", false, true, 0.6}, {"0", "", false, true, 0.6},
      {"2", "1.5s", true, true, 1.5}, {"", "0", true, true, 0.6},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("value1 '") + c.who + "' value2 '" + c.hold + "'");
    calm();
    run("Hey!", c.who, c.hold);
    EXPECT_EQ(anim(game->gf) == "cheer", c.girlfriend);
    EXPECT_EQ(game->gf->specialAnim, c.girlfriend);
    EXPECT_EQ(anim(game->radoruriv) == "hey", c.player);
    // One timer is enough for each case: the player's whenever the player reacts, otherwise the
    // girlfriend's.
    EXPECT_DOUBLE_EQ(c.player ? game->radoruriv->heyTimer : game->gf->heyTimer, c.holdTime);
    EXPECT_DOUBLE_EQ(stage->number2.toFloat(), c.holdTime);  // the default reaches the stage
    EXPECT_FALSE(game->dad->specialAnim);
  }
}

// With an opponent named "gfcopy", a cheer meant for the girlfriend goes to the opponent, with the
// same 0.6 default hold, and the real girlfriend must stay untouched. The name need not be exactly
// "gf" for this.
TEST_F(ChartEvents, HeyOnAGirlfriendLikeOpponentCheersTheOpponentInstead) {
  calm();
  game->dad->curCharacter = "gfcopy";
  run("Hey!", "gf", "");
  EXPECT_TRUE(game->dad->specialAnim);
  EXPECT_DOUBLE_EQ(game->dad->heyTimer, 0.6);
  EXPECT_FALSE(game->gf->specialAnim);
}

TEST_F(ChartEvents, GirlfriendSpeedRoundsHalfUpAndIsAtLeastOne) {
  // Halves go up, so "2.5" gives 3 and "2.4" gives 2. "0.4" rounds to 0 and is lifted to 1, the
  // same result as for an empty or unreadable text. "7 beats" is read by its leading number.
  for (auto [value, speed] : {std::pair{"2.5", 3}, {"2.4", 2}, {"0.4", 1}, {"", 1}, {"x", 1}, {"7 beats", 7}}) {
    SCOPED_TRACE(value);
    run("Set GF Speed", value);
    EXPECT_EQ(game->gfSpeed, speed);
  }
  // The stage is handed the number before rounding, except where the fallback replaced it: "0.4"
  // arrives as 1 because it rounds to 0, but "2.5" arrives as 2.5 although the speed became 3.
  run("Set GF Speed", "0.4");
  EXPECT_DOUBLE_EQ(stage->number1.toFloat(), 1);
  run("Set GF Speed", "2.5");
  EXPECT_DOUBLE_EQ(stage->number1.toFloat(), 2.5);
}

// The test starts with the zoom preference still off, so the first event must change neither
// camera. Both zooms are set to 1 first to make the later sums easy to follow.
TEST_F(ChartEvents, CameraZoomNeedsThePreferenceAndAGameZoomBelowItsCap) {
  auto& cam = *vexel::VxG::camera;
  cam.set_zoom(1);
  game->camHUD->set_zoom(1);
  run("Add Camera Zoom");
  EXPECT_DOUBLE_EQ(cam.zoom, 1);
  EXPECT_TRUE(stage->number1.isNull());  // nothing filled in while the zooms are off
  EXPECT_TRUE(stage->number2.isNull());

  ClientPrefs::data->camZooms = true;
  // With both values empty the defaults apply: the game camera goes from 1 to 1.015 and the HUD
  // from 1 to 1.03. The stage sees the filled-in defaults, not nulls.
  run("Add Camera Zoom");
  EXPECT_DOUBLE_EQ(cam.zoom, 1.015);
  EXPECT_DOUBLE_EQ(game->camHUD->zoom, 1.03);
  EXPECT_DOUBLE_EQ(stage->number1.toFloat(), 0.015);
  EXPECT_DOUBLE_EQ(stage->number2.toFloat(), 0.03);
  // Given values add to the current zooms instead of replacing them: 1.015 + 0.2 = 1.215 and 1.03
  // + 0.1 = 1.13.
  run("Add Camera Zoom", "0.2", "0.1");
  EXPECT_DOUBLE_EQ(cam.zoom, 1.215);
  EXPECT_DOUBLE_EQ(game->camHUD->zoom, 1.13);

  // At 1.35 the game camera has reached the cap. The HUD is held back as well, although its own
  // zoom is only 1.13, because the game camera's zoom decides for both.
  cam.set_zoom(1.35);
  run("Add Camera Zoom", "0.1", "0.1");
  EXPECT_DOUBLE_EQ(cam.zoom, 1.35);
  EXPECT_DOUBLE_EQ(game->camHUD->zoom, 1.13);
}

// Each case names the expected character through a member pointer, so it is looked up in the
// current game at the time of the check.
TEST_F(ChartEvents, PlayAnimationPicksItsCharacterFromTheSecondValue) {
  struct Case {
    const char* who;
    rt::Ref<Character> PlayState::*character;
  } cases[] = {{"1.6", &PlayState::gf},        {"radoruriv", &PlayState::radoruriv}, {"", &PlayState::dad},
               {" GF", &PlayState::gf},         {"1", &PlayState::radoruriv},        {"5", &PlayState::dad},
               {"opponent", &PlayState::dad}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.who);
    calm();
    run("Play Animation", "singLEFT", c.who);
    const rt::Ref<Character>& chosen = (*game).*c.character;
    EXPECT_EQ(anim(chosen), "singLEFT");
    EXPECT_TRUE(chosen->specialAnim);
    // Counts how many of the three now sing left. Exactly one proves that the other two were left
    // in the "singDOWN" that calm() gave them.
    int moved = 0;
    for (const auto& other : {game->gf, game->dad, game->radoruriv}) moved += anim(other) == "singLEFT";
    EXPECT_EQ(moved, 1);
  }
  game->gf = nullptr;
  run("Play Animation", "singLEFT", "gf");  // no girlfriend: nothing, no fault
}

// One filled value is enough to hold the camera, and the empty one then counts as 0, so "" with
// "300" puts the point at (0, 300). Only two empty values release it.
TEST_F(ChartEvents, CameraFollowPosHoldsThePointUntilBothValuesAreEmpty) {
  run("Camera Follow Pos", "", "300");
  EXPECT_TRUE(game->isCameraOnForcedPos);
  EXPECT_DOUBLE_EQ(game->camFollow->x, 0);
  EXPECT_DOUBLE_EQ(game->camFollow->y, 300);
  run("Camera Follow Pos", "640.5", "-20");
  EXPECT_DOUBLE_EQ(game->camFollow->x, 640.5);
  EXPECT_DOUBLE_EQ(game->camFollow->y, -20);
  run("Camera Follow Pos", "", "");
  EXPECT_FALSE(game->isCameraOnForcedPos);
  EXPECT_DOUBLE_EQ(game->camFollow->x, 640.5);  // released, not moved
}

TEST_F(ChartEvents, AltIdleSetsTheSuffixOfTheNamedCharacter) {
  // The second value is the new suffix and the first picks the character, by the same numbers as
  // the animation event: 1 for the player, 2 for the girlfriend. An unknown name such as "x" means
  // the opponent.
  for (auto [who, character] : {std::pair{"bf", &PlayState::radoruriv}, {"Girlfriend", &PlayState::gf},
                                {"1", &PlayState::radoruriv}, {"2", &PlayState::gf}, {"x", &PlayState::dad}}) {
    SCOPED_TRACE(who);
    // Suffixes last until changed, so they are cleared before each case; otherwise an earlier
    // "-alt" could pass for the current one.
    for (const auto& c : {game->gf, game->dad, game->radoruriv}) c->idleSuffix = "";
    run("Alt Idle Animation", who, "-alt");
    EXPECT_EQ(((*game).*character)->idleSuffix, rt::String("-alt"));
  }
  // An empty second value is a real setting, not a missing one: it takes the alternative idle away
  // again.
  game->radoruriv->idleSuffix = "-alt";
  run("Alt Idle Animation", "bf", "");
  EXPECT_EQ(game->radoruriv->idleSuffix, rt::String(""));
}

// The first value belongs to the game camera and the second to the HUD, each written as "duration,
// intensity". The two are judged apart, so one camera may shake while the other's value is
// unusable.
TEST_F(ChartEvents, ScreenShakeShakesEachCameraWithADurationAndAnIntensity) {
  struct Case {
    const char* game;
    const char* hud;
    bool gameShakes, hudShakes;
  } cases[] = {{"0.2, 0.01", "", true, false}, {"0, 0.05", "1,0.1", false, true}, {"0.5", "0.5,", false, false},
               {"x, 0.1", " 0.3 ,-0.2", false, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.game) + " / " + c.hud);
    // Both shakes are stopped first, since a running one would still have time left and be taken
    // for this case's result.
    game->camGame->stopShake();
    game->camHUD->stopShake();
    run("Screen Shake", c.game, c.hud);
    EXPECT_EQ(game->camGame->_fxShakeDuration > 0, c.gameShakes);
    EXPECT_EQ(game->camHUD->_fxShakeDuration > 0, c.hudShakes);
  }
  game->camGame->stopShake();
  run("Screen Shake", "0.2, 0.01");
  EXPECT_DOUBLE_EQ(game->camGame->_fxShakeDuration, 0.2);
  EXPECT_DOUBLE_EQ(game->camGame->_fxShakeIntensity, 0.01);
}

// A swap exchanges whole objects instead of rewriting one. The newcomer takes over the old
// character's alpha, and the old one is kept almost invisible so that it can return.
TEST_F(ChartEvents, ChangeCharacterSwapsInTheLoadedCharacterAndKeepsTheOldOne) {
  script("function onCreate() end\nfunction name() return dadName end");
  const rt::Ref<Character> first = game->dad;
  // An alpha other than 1 is needed to show that it is carried over. The first opponent ends at
  // 0.00001 and the new one at 0.7.
  first->set_alpha(0.7);
  run("Change Character", "1", "bf");
  ASSERT_NE(game->dad, first);
  EXPECT_EQ(game->dad->curCharacter, rt::String("bf"));
  // "bf" is loaded here for side 1, so it is not a player even though it is the character the
  // player uses.
  EXPECT_FALSE(game->dad->isPlayer);
  EXPECT_DOUBLE_EQ(game->dad->alpha, 0.7);
  EXPECT_DOUBLE_EQ(first->alpha, 0.00001);
  EXPECT_EQ(game->iconP2->getCharacter(), rt::String("bf"));
  EXPECT_EQ(game->luaArray->get(0)->call("name"), rt::Value("bf"));

  run("Change Character", "Opponent", "dad");
  EXPECT_EQ(game->dad, first);  // back to the object loaded first
  EXPECT_DOUBLE_EQ(first->alpha, 0.7);
  // Two entries, the first opponent and "bf": coming back to "dad" found the existing object and
  // made no third.
  EXPECT_EQ(game->dadMap->size(), 2);
}

// The side can be missing, unknown or already showing the wanted character. Each of these tells
// the scripts something different, so the script reports two names at once.
TEST_F(ChartEvents, ChangeCharacterReadsItsSideAndAlwaysReloadsTheBarColours) {
  script("function untold() gfName = 'untold' end\n"
         "function names() return tostring(radorurivName) .. ',' .. tostring(gfName) end");
  const rt::Ref<Character> player = game->radoruriv;
  run("Change Character", "letters", "dad");  // no side word: side 0, the player
  EXPECT_EQ(game->radoruriv->curCharacter, rt::String("dad"));
  EXPECT_TRUE(game->radoruriv->isPlayer);
  EXPECT_EQ(game->iconP1->getCharacter(), rt::String("dad"));

  game->dad->healthColorArray = rt::make<rt::Array<int32_t>>(std::initializer_list<int32_t>{1, 2, 3});
  // Overwrites gfName inside the script, so that any later telling of that name becomes visible as
  // a change from "untold".
  game->luaArray->get(0)->call("untold");
  run("Change Character", "3", "gf");  // no such side: nothing swapped or told
  // The colours 1, 2, 3 become 0xFF010203 with full alpha. The opponent's colours were changed by
  // hand just before, so the bar can only show them if the event reloaded it, even with no swap
  // made.
  EXPECT_EQ(game->healthBar->leftBar->color, static_cast<int32_t>(0xFF010203));
  EXPECT_EQ(game->luaArray->get(0)->call("names"), rt::Value("dad,untold"));

  const rt::Ref<Character> girlfriend = game->gf;
  run("Change Character", "gf", "gf");  // already shown: only the name is told
  EXPECT_EQ(game->gf, girlfriend);
  EXPECT_EQ(game->luaArray->get(0)->call("names"), rt::Value("dad,gf"));
  // The player object replaced at the start still calls itself "bf", so the swap did not rename
  // it.
  EXPECT_EQ(player->curCharacter, rt::String("bf"));
}

// Showing "gf" as the opponent would put two of her on the stage, so the real one is hidden, and
// shown again as soon as another opponent takes over.
TEST_F(ChartEvents, AGirlfriendLikeOpponentHidesTheGirlfriendUntilSwappedBack) {
  run("Change Character", "dad", "gf");
  EXPECT_EQ(game->dad->curCharacter, rt::String("gf"));
  EXPECT_FALSE(game->gf->visible);
  run("Change Character", "dad", "bf");
  EXPECT_TRUE(game->gf->visible);

  game->gf = nullptr;  // no girlfriend: her side swaps nothing and tells nothing
  // The name is overwritten from the script before the event, so if "untold" is still there
  // afterwards, nothing was told.
  script("gfName = 'untold'\nfunction name() return gfName end");
  run("Change Character", "girlfriend", "dad");
  EXPECT_EQ(game->luaArray->get(0)->call("name"), rt::Value("untold"));
}

// The speed is the chart's speed times the player's scroll setting times the event's multiplier.
// With a setting of 1.5 and a multiplier of 2 that is three times the chart speed.
TEST_F(ChartEvents, ScrollSpeedChangesAtOnceOrByATweenAndNeverToZero) {
  const double chartSpeed = PlayState::SONG->get("speed").toFloat();
  ClientPrefs::data->gameplaySettings->set("scrollspeed", 1.5);
  run("Change Scroll Speed", "2");
  EXPECT_DOUBLE_EQ(game->songSpeed, chartSpeed * 1.5 * 2);
  EXPECT_DOUBLE_EQ(game->noteKillOffset, std::max(Conductor::stepCrochet, 350 / game->songSpeed));
  // A product of zero or below is refused and the former speed stays, here three times the chart
  // speed.
  for (const char* multiplier : {"0", "-1"}) {
    run("Change Scroll Speed", multiplier);
    EXPECT_DOUBLE_EQ(game->songSpeed, chartSpeed * 3) << multiplier;
  }
  run("Change Scroll Speed", "", "");  // no multiplier: 1
  EXPECT_DOUBLE_EQ(game->songSpeed, chartSpeed * 1.5);

  // The tween runs from 1.5 to 4.5 times the chart speed. Its two seconds are divided by the
  // playback rate of 2, so after half a second it is halfway, at (1.5 + 4.5) / 2 = 3.
  game->set_playbackRate(2);
  run("Change Scroll Speed", "3", "2");  // two seconds at rate 2: one second
  ASSERT_TRUE(game->songSpeedTween);
  tick(0.5);
  EXPECT_NEAR(game->songSpeed, chartSpeed * (1.5 + 4.5) / 2, 1e-9);
  // The kill offset follows the speed while the tween runs, and now carries the playback rate as a
  // factor as well.
  EXPECT_DOUBLE_EQ(game->noteKillOffset, std::max(Conductor::stepCrochet, 350 / game->songSpeed * 2));
  tick(0.5);
  EXPECT_DOUBLE_EQ(game->songSpeed, chartSpeed * 4.5);
  EXPECT_FALSE(game->songSpeedTween);

  // With a constant song speed type the event is ignored, so the speed remains at 4.5 times the
  // chart's.
  game->songSpeedType = "constant";
  run("Change Scroll Speed", "1");
  EXPECT_DOUBLE_EQ(game->songSpeed, chartSpeed * 4.5);
}

// The script keeps a list of the events it hears, to be compared at the end with the number of
// events run, the failing one included.
TEST_F(ChartEvents, SetPropertyWritesAPathAndReportsAFailureInRed) {
  script("events = ''\nfunction onEvent(n, a, b) events = events .. n .. ';' end\nfunction seen() return events end");
  run("Set Property", "botplayTxt.text", "by the chart");
  EXPECT_EQ(game->botplayTxt->text, rt::String("by the chart"));  // through the text setter
  run("Set Property", "ratingName", "Chart");
  EXPECT_EQ(game->ratingName, rt::String("Chart"));
  // Number and flag properties read their text; other texts stay texts.
  run("Set Property", "radoruriv.alpha", "0.5");
  EXPECT_DOUBLE_EQ(game->radoruriv->alpha, 0.5);
  run("Set Property", "cpuControlled", "TRUE");
  EXPECT_TRUE(game->cpuControlled);
  // A text that is not a number is not refused: it reaches the alpha setter as it is, which leaves
  // 0 and writes no error line.
  run("Set Property", "radoruriv.alpha", "half");  // no number: the text, as the setter reads it
  EXPECT_DOUBLE_EQ(game->radoruriv->alpha, 0);
  run("Set Property", "ratingName", "12");
  EXPECT_EQ(game->ratingName, rt::String("12"));
  EXPECT_TRUE(debugLines().empty());
  run("Set Property", "radoruriv.noSuchField", "1");
  const auto lines = debugLines();
  ASSERT_EQ(lines.size(), 1u);
  // rfind() with position 0 matches only at the start of the line, so this tests the prefix and
  // leaves the rest of the message open.
  EXPECT_EQ(lines[0].rfind("ERROR (\"Set Property\" Event) - ", 0), 0u) << lines[0];
  EXPECT_EQ(stage->name, "Set Property");  // the stage and the scripts still hear of it
  std::string seen;
  // Seven is the number of run() calls in this test, so a new call above needs a higher count
  // here.
  for (int i = 0; i < 7; ++i) seen += "Set Property;";
  EXPECT_EQ(game->luaArray->get(0)->call("seen"), rt::Value(seen.c_str()));
}

TEST_F(ChartEvents, PlaySoundPlaysOnceAtItsVolumeAndZeroIsSilent) {
  // Collects the volumes of the sounds now playing. Members that are not sounds, no longer exist
  // or have stopped are skipped, as the group may still hold them.
  auto playing = [] {
    std::vector<double> volumes;
    for (const auto& member : vexel::VxG::sound->list->members->items()) {
      auto s = rt::dynamicCast<vexel::sound::VxSound>(member);
      if (s && s->exists && s->get_playing()) volumes.push_back(s->get_volume());
    }
    return volumes;
  };
  run("Play Sound", "intro3", "0");
  EXPECT_EQ(playing(), std::vector<double>{0});
  // An empty volume means full volume. No frame passes between the two sounds, so the first still
  // plays and the second is the last in the list.
  run("Play Sound", "introGo", "");
  EXPECT_EQ(playing().size(), 2u);
  EXPECT_DOUBLE_EQ(playing().back(), 1);
  run("Play Sound", "../../../outside", "1");  // a name that climbs out finds nothing
  run("Play Sound", "no-such-sound", "1");
}

// Effects depend on the exact name, but delivery does not: names the game has no effect for are
// passed on with their values, numbers and time.
TEST_F(ChartEvents, EveryEventReachesTheStageAndTheScriptsExactlyAsNamed) {
  script("events = ''\nfunction onEvent(n, a, b, t) events = events .. n .. '|' .. a .. '|' .. b .. '|' .. t .. ';' end\n"
         "function seen() return events end");
  calm();
  run("hey!", "bf", "2");  // names match exactly: no cheer
  EXPECT_EQ(anim(game->radoruriv), "singDOWN");
  EXPECT_EQ(stage->name, "hey!");
  // Numbers are parsed before the name is looked at, so "2" arrives as 2 for the unknown "hey!"
  // too. "bf" is not a number and stays null, with no default put in its place.
  EXPECT_DOUBLE_EQ(stage->number2.toFloat(), 2);
  EXPECT_TRUE(stage->number1.isNull());
  EXPECT_DOUBLE_EQ(stage->time, 1234);
  run("My Mod Event", "a", "");
  EXPECT_EQ(game->luaArray->get(0)->call("seen"), rt::Value("hey!|bf|2|1234;My Mod Event|a||1234;"));
}

// SetUp() has already played a song without events, so the script and the new events are put in
// place first and play() is called again to build the queue from them.
TEST_F(ChartEvents, QueuedEventsTakeTheNoteOffsetAndTellTheScriptsWithEmptyTextsForMissingValues) {
  writeFile("mods/scripts/pushed.lua",
            "pushed = ''\nfunction onEventPushed(n, a, b, t) pushed = pushed .. n .. '|' .. a .. '|' .. b .. '|' .. t .. ';' end\n"
            "function seen() return pushed end");
  // One entry can carry several events for one time. Both are queued at 100 + 20 = 120. "Short"
  // has no values: the queue keeps them null, while the script gets empty texts.
  PlayState::SONG->set("events", rt::Json::parse(R"([[100, [["Short"], ["Full", "a", "b"]]]])"));
  ClientPrefs::data->noteOffset = 20;
  play();
  EXPECT_EQ(game->luaArray->get(0)->call("seen"), rt::Value("Short|||120;Full|a|b|120;"));
  ASSERT_EQ(game->eventNotes->length(), 2);
  EXPECT_TRUE(game->eventNotes->get(0)->get("value1").isNull());
}

// Built on the plain fixture, since ChartEvents would empty the very events this song is about.
class EventfulSong : public PlayStateTest {};

TEST_F(EventfulSong, EveryBuiltInEventOfTheChartRunsAtItsTime) {
  chart("eventful");
  ClientPrefs::data->camZooms = true;
  play();
  const int32_t queued = game->eventNotes->length();
  EXPECT_EQ(queued, 13);
  const rt::Ref<Character> opponent = game->dad;
  // The clock is set by hand and the due events are taken from the queue at once. The tick that
  // follows lasts the same 50 ms, so tweens and timers started by the events keep step. Multiples
  // of 50 are exact as doubles, so comparing ms with == works.
  for (double ms = 0; ms <= 3000; ms += 50) {
    Conductor::songPosition = ms;
    game->checkEventNote();
    tick(0.05);
    if (ms == 1300) {
      EXPECT_TRUE(game->isCameraOnForcedPos);
      EXPECT_EQ(game->gfSpeed, 2);
    }
    if (ms == 2100) {
      EXPECT_EQ(game->dad->curCharacter, rt::String("gf"));
      EXPECT_FALSE(game->gf->visible);
      EXPECT_FALSE(game->isCameraOnForcedPos);
    }
  }
  EXPECT_EQ(game->eventNotes->length(), 0);
  // The opponent was "gf" at 2100 ms, so this checks that a later event brought back the same
  // object and not a fresh copy.
  EXPECT_EQ(game->dad, opponent);
  EXPECT_TRUE(game->gf->visible);
  EXPECT_DOUBLE_EQ(game->songSpeed, PlayState::SONG->get("speed").toFloat() * 1.5);
  EXPECT_EQ(game->botplayTxt->text, rt::String("Eventful"));
  EXPECT_TRUE(debugLines().empty());
}

}  // namespace
