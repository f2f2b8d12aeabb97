// The five countdown ticks: images, sounds, the notes' alpha, the stages and
// both kinds of scripts, and the images each fading over one beat.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/support/PlayStateTest.h"
#include "source/backend/BaseStage.h"
#include "source/backend/Paths.h"
#include "source/veradid/HScript.h"
#include "vexel/group/VxGroup.h"
#include "vexel/sound/VxSound.h"
#include "vexel/system/frontEnds/SoundFrontEnd.h"

namespace {

using backend::Conductor;
using gametest::PlayStateTest;
using states::PlayState;

// Fixture for the countdown tests. Its helpers read `game`, so a test calls play() before beat(),
// ticks() or countdownSoundsPlaying(). Timers and tweens are stepped separately here, which lets a
// test fire countdown ticks without ageing the images those ticks put up.
class Countdown : public PlayStateTest {
 protected:
  // One countdown tick's time at the playback rate.
  double beat() const { return Conductor::crochet / 1000 / game->playbackRate; }
  // Countdown ticks alone: the images' fades do not move.
  void ticks(int n) const {
    // One update per tick, each exactly a beat long, so ticks(n) fires n ticks. Only the timer
    // manager moves: no frame of the state runs and the tween manager stands still.
    for (int i = 0; i < n; ++i) vexel::util::VxTimer::globalManager->update(beat());
  }
  // The countdown's sounds (name and suffix) that play now, by their names.
  std::vector<std::string> countdownSoundsPlaying() const {
    std::vector<std::string> names;
    for (const char* name : {"intro3", "intro2", "intro1", "introGo"}) {
      // The lookup carries the stage style's suffix, but the plain name is what gets returned, so
      // "intro3-pixel" is reported as "intro3".
      const auto wanted = backend::Paths::sound(rt::String(name) + game->introSoundsSuffix);
      for (const auto& member : vexel::VxG::sound->list->members->items()) {
        auto sound = rt::dynamicCast<vexel::sound::VxSound>(member);
        // `wanted` is checked first because a sound file that was not found would otherwise equal
        // a member whose own _sound is null.
        if (sound && sound->exists && sound->get_playing() && wanted && sound->_sound == wanted) names.push_back(name);
      }
    }
    return names;
  }
  // A missing sprite or graphic gives an empty key, so a search for a path in it yields -1 and the
  // expectation fails with a message instead of a null dereference.
  static rt::String keyOf(const rt::Ref<vexel::VxSprite>& sprite) {
    return sprite && sprite->graphic ? sprite->graphic->key : rt::String("");
  }
};

TEST_F(Countdown, FiveTicksReachLuaWithTheCounterAndHScriptAndStagesWithTheTickToo) {
  // The Lua script adds 'x' when a second argument arrives, so a result of "0;1;..." proves that
  // Lua gets the counter alone, while the HScript below records both the tick and the counter.
  writeFile("mods/scripts/ticks.lua",
            "seen = ''\nfunction onCountdownTick(a, b) seen = seen .. a .. (b == nil and ';' or 'x;') end\n"
            "function ticks() return seen end");
  writeFile("mods/scripts/ticks.hx", "var seen = ''; function onCountdownTick(t, n) { seen += t + '/' + n + ';'; }"
                                     " function ticks() { return seen; }");
  chart();
  play();
  ASSERT_TRUE(game->startedCountdown);
  // A stage hears each tick with its counter too.
  struct TickStage : backend::BaseStage {
    std::string seen;
    void countdownTick(backend::Countdown tick, int32_t counter) override {
      seen += rt::Convert<backend::Countdown>::to(tick).toText().text() + "/" + std::to_string(counter) + ";";
    }
  };
  // Made after play() but before the first tick, so it can hear all five.
  auto stage = rt::make<TickStage>();
  // The switch's own frame has moved the clock on by one step.
  EXPECT_DOUBLE_EQ(Conductor::songPosition, -5 * Conductor::crochet + vexel::VxG::elapsed * 1000);
  // The receptors are already there before any tick has fired.
  EXPECT_EQ(game->strumLineNotes->length, 8);
  EXPECT_TRUE(PlayState::seenCutscene);
  // Six beats for five ticks: a sixth tick would add another entry to each of the three strings.
  for (int i = 0; i < 6; ++i) tick(beat());
  EXPECT_EQ(game->luaArray->get(0)->call("ticks"), rt::Value("0;1;2;3;4;"));
  ASSERT_EQ(game->hscriptArray->length(), 1);
  EXPECT_EQ(game->hscriptArray->get(0)->call("ticks")->returnValue, rt::Value("THREE/0;TWO/1;ONE/2;GO/3;START/4;"));
  EXPECT_EQ(stage->seen, "THREE/0;TWO/1;ONE/2;GO/3;START/4;");
}

TEST_F(Countdown, CharactersDanceByTheTicksLeftAfterEachTick) {
  play();
  // Every third beat: the ticks with 3 and 0 left, the second and the fifth.
  game->gf->danceEveryNumBeats = 3;
  game->gfSpeed = 1;
  std::vector<bool> danced;
  for (int i = 0; i < 5; ++i) {
    // Forcing a non-dance animation before each tick makes the name read afterwards tell whether
    // this very tick made her dance.
    game->gf->playAnim("cheer", true);
    ticks(1);
    danced.push_back(game->gf->getAnimationName().indexOf("dance") == 0);
  }
  // The ticks left after each one are 4, 3, 2, 1, 0; of these only 3 and 0 divide by 3, giving the
  // second and fifth entries.
  EXPECT_EQ(danced, (std::vector<bool>{false, true, false, false, true}));
}

TEST_F(Countdown, AStopFromAScriptLeavesTheCountdownToIt) {
  // The stop value is spliced in from the C++ constant, so the script keeps matching if that
  // constant changes.
  writeFile("mods/scripts/stop.lua", std::string("function onStartCountdown() return '") +
                                         veradid::LuaUtils::Function_Stop.toText().text() + "' end");
  play();
  EXPECT_FALSE(game->startedCountdown);
  EXPECT_FALSE(game->startTimer);
  // A stopped start makes no receptors either, against the eight of a normal one.
  EXPECT_EQ(game->strumLineNotes->length, 0);
}

TEST_F(Countdown, OnlyTheFirstTickAndTheGoPlayASoundInTheStagesStyle) {
  for (const char* ui : {"normal", "pixel"}) {
    SCOPED_TRACE(ui);
    writeFile("mods/stages/styled.json", std::string(R"({"stageUI": ")") + ui + "\"}");
    chart()->set("stage", "styled");
    play();
    EXPECT_EQ(game->introSoundsSuffix, std::string(ui) == "pixel" ? "-pixel" : "");
    // Indexed by tick: an empty list means that tick must be silent.
    const std::vector<std::vector<std::string>> heard = {{"intro3"}, {}, {}, {"introGo"}, {}};
    for (size_t i = 0; i < heard.size(); ++i) {
      // ticks() does not advance sounds, so without this "intro3" could still count as playing at
      // the second tick.
      vexel::VxG::sound->destroy(true);  // the tick before's sound out of the way
      ticks(1);
      EXPECT_EQ(countdownSoundsPlaying(), heard[i]) << "tick " << i;
    }
    // Each is a sound of its own.
    for (const char* name : {"intro3", "introGo"}) {
      const auto sound = backend::Paths::sound(rt::String(name) + game->introSoundsSuffix);
      ASSERT_TRUE(sound) << name;
      EXPECT_GT(sound->get_length(), 0) << name;
    }
  }
}

TEST_F(Countdown, SetUpLoadsTheStylesImagesAndSoundsAhead) {
  struct Case { const char* ui; std::vector<std::string> images, sounds; };
  // The dot closing each part ends the file name while leaving the extension open: "images/ready."
  // cannot match "images/ready-pixel.png".
  for (const Case& c : {Case{"normal", {"images/ready.", "images/set.", "images/go."}, {"sounds/intro3.", "sounds/introGo."}},
                        Case{"pixel",
                             {"images/pixelUI/ready-pixel.", "images/pixelUI/set-pixel.", "images/pixelUI/date-pixel."},
                             {"sounds/intro3-pixel.", "sounds/introGo-pixel."}}}) {
    writeFile("mods/stages/styled.json", std::string(R"({"stageUI": ")") + c.ui + "\"}");
    chart()->set("stage", "styled");
    // Fresh maps before each play(), so that an asset tracked for the previous style cannot
    // satisfy this one.
    backend::Paths::currentTrackedAssets = rt::make<backend::Paths::GraphicMap>();
    backend::Paths::currentTrackedSounds = rt::make<backend::Paths::SoundMap>();
    play();  // no tick yet
    const auto has = [](const std::vector<rt::String>& keys, const std::string& part) {
      return std::any_of(keys.begin(), keys.end(), [&](const rt::String& k) { return k.indexOf(part) >= 0; });
    };
    for (const std::string& image : c.images)
      EXPECT_TRUE(has(backend::Paths::currentTrackedAssets->keys(), image)) << c.ui << " " << image;
    for (const std::string& sound : c.sounds)
      EXPECT_TRUE(has(backend::Paths::currentTrackedSounds->keys(), sound)) << c.ui << " " << sound;
  }
}

TEST_F(Countdown, TheStageStyleChoosesTheImagesAndPixelOnesGrowSixfold) {
  // Any other style has images of its own name; one ending in "-pixel" is pixel art.
  for (const char* style : {"schoolUI", "tank-pixelUI"})
    for (const char* image : {"ready", "set", "go"})
      gametest::writePicture(std::string("mods/images/") + style + "/" + image + ".png");
  // `ready` and `go` are parts of the expected graphic keys; `smooth` is the expected
  // antialiasing, false for pixel styles.
  struct Case { const char* ui; const char* ready; const char* go; bool smooth; };
  for (const Case& c : {Case{"normal", "images/ready.png", "images/go.png", true},
                        Case{"pixel", "images/pixelUI/ready-pixel.png", "images/pixelUI/date-pixel.png", false},
                        Case{"school", "images/schoolUI/ready.png", "images/schoolUI/go.png", true},
                        Case{"tank-pixel", "images/tank-pixelUI/ready.png", "images/tank-pixelUI/go.png", false}}) {
    writeFile("mods/stages/styled.json", std::string(R"({"stageUI": ")") + c.ui + "\"}");
    chart()->set("stage", "styled");
    play();
    // "Ready" comes with the second tick and "go" with the fourth. No tween moves in between, so
    // both sprites are still there to inspect.
    ticks(4);
    EXPECT_NE(keyOf(game->countdownReady).indexOf(c.ready), -1) << c.ui << " " << keyOf(game->countdownReady).text();
    EXPECT_NE(keyOf(game->countdownGo).indexOf(c.go), -1) << c.ui;
    EXPECT_EQ(game->countdownReady->antialiasing, c.smooth) << c.ui;
    if (!c.smooth) {
      EXPECT_DOUBLE_EQ(game->countdownReady->scale->x, PlayState::daPixelZoom);
    }
  }
}

TEST_F(Countdown, ReadyStandsCentredOnTheInterfaceCameraJustBelowTheNotes) {
  play();
  ticks(2);
  auto ready = game->countdownReady;
  ASSERT_TRUE(ready);
  // Members draw in order, so the index just before noteGroup puts the image directly beneath the
  // notes.
  EXPECT_EQ(game->members->indexOf(ready) + 1, game->members->indexOf(game->noteGroup));
  EXPECT_EQ(ready->get_cameras()->get(0), game->camHUD);
  const double w = ready->get_width(), h = ready->get_height();
  EXPECT_DOUBLE_EQ(ready->x, (vexel::VxG::width - w) / 2);
  // A black backdrop gives the sample outside the image a known colour.
  game->camGame->bgColor = static_cast<int32_t>(0xFF000000);
  game->camGame->scroll->set(-5000, -5000);  // the stage out of sight
  show();
  const double cx = vexel::VxG::width / 2.0, cy = vexel::VxG::height / 2.0;
  vxtest::expectNear(pixel(cx, cy), vxtest::rgb(0xEB8C28), 12, "the middle of the screen");
  // Samples four pixels inside the corner and four outside the left edge pin down size and
  // position together: a 600 wide image on a 1280 wide screen starts at 340, so x is read at 344
  // and 336.
  vxtest::expectNear(pixel(cx - w / 2 + 4, cy - h / 2 + 4), vxtest::rgb(0xEB8C28), 12, "its top left corner");
  vxtest::expectNear(pixel(cx - w / 2 - 4, cy), vxtest::rgb(0x000000), 12, "just left of it");
}

TEST_F(Countdown, ImagesFadeOverAFullBeatWhateverThePlaybackRate) {
  backend::ClientPrefs::data->gameplaySettings->set("songspeed", rt::Value::exactFloat(2.0));
  play();
  ASSERT_DOUBLE_EQ(game->playbackRate, 2);
  // Not divided by the rate: at rate 2 it is twice beat().
  const double fullBeat = Conductor::crochet / 1000;
  ticks(2);  // "ready"
  // Half a full beat passes for "ready" before "set" exists. A fade shortened by the rate would
  // end right here and fail the checks below.
  vexel::tweens::VxTween::globalManager->update(beat());
  ticks(1);  // "set", half a beat at rate 1 after "ready": both on screen
  ASSERT_TRUE(game->countdownReady && game->countdownSet);
  EXPECT_GE(game->members->indexOf(game->countdownReady), 0);
  EXPECT_GE(game->members->indexOf(game->countdownSet), 0);
  EXPECT_GT(game->countdownReady->alpha, 0);
  // Eleven twentieths more bring "ready" to 0.5 + 0.55 = 1.05 beats, past its end, and "set" to
  // only 0.55.
  for (int i = 0; i < 11; ++i) vexel::tweens::VxTween::globalManager->update(fullBeat / 20);
  EXPECT_EQ(game->members->indexOf(game->countdownReady), -1);
  EXPECT_GE(game->members->indexOf(game->countdownSet), 0);
}

TEST_F(Countdown, SpawnedNotesTakeTheirOwnAlphaWithOpponentStrumsOn) {
  struct Case { bool opponentStrums, middle; double want; };
  // With opponent strums on, the note's 0.25 is replaced by its multAlpha of 0.6, cut to 0.21
  // under middle scroll; with them off, the 0.25 stays.
  for (const Case& c : {Case{true, true, 0.6 * 0.35}, Case{true, false, 0.6}, Case{false, false, 0.25}}) {
    backend::ClientPrefs::data->opponentStrums = c.opponentStrums;
    backend::ClientPrefs::data->middleScroll = c.middle;
    play();
    auto note = rt::make<objects::Note>(0, 1);
    // Makes it an opponent's note, the kind these two preferences affect.
    note->mustPress = false;
    note->multAlpha = 0.6;
    note->set_alpha(0.25);
    game->notes->add(note);
    tick(beat());
    EXPECT_NEAR(note->alpha, c.want, 1e-9) << c.opponentStrums << c.middle;
  }
}

TEST_F(Countdown, SkippingItOrStartingLaterStartsNoTimer) {
  writeFile("mods/scripts/skip.lua", "function onCreatePost() end function onCreate() setProperty('skipCountdown', true) end");
  play();
  // A skipped countdown still counts as started, unlike one stopped by a script, though neither
  // has a timer.
  EXPECT_TRUE(game->startedCountdown);
  EXPECT_FALSE(game->startTimer);
  // The song was moved to its zero and the receptors show at once: the first frame, one
  // step on from there, starts the music.
  EXPECT_TRUE(game->skipArrowStartTween);
  EXPECT_FALSE(game->startingSong);
  EXPECT_NEAR(Conductor::songPosition, vexel::VxG::elapsed * 1000, 1e-9);
}

}  // namespace
