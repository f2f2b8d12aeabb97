/*
 * Runs a dialogue box inside a fully built play and checks both what it does to the play and what
 * the scripts hear of it. A small Lua script gathers the next and skip events in one string, so a
 * test compares their whole order at once. Three tests hand startDialogue a parsed record, while
 * the last two go through the script callback, which finds a file by song and key and answers true
 * or false. The box types and closes only as the game is stepped, so tests step it between key
 * presses.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/support/AcceptKey.h"
#include "game/support/ScriptTest.h"
#include "platform/gale/AudioDevice.h"
#include "runtime/Json.h"
#include "source/backend/Song.h"
#include "source/cutscenes/DialogueBoxVorn.h"
#include "vexel/VxG.h"
#include "vexel/VxState.h"
#include "vexel/addons/transition/VxTransitionableState.h"
#include "vexel/input/keyboard/VxKeyboard.h"
#include "vexel/support/LogCapture.h"
#include "vexel/system/frontEnds/SoundFrontEnd.h"
#include "vexel/tweens/VxTween.h"

using gametest::ScriptTest;
using states::PlayState;
using veradid::JambleLua;

namespace {

// The play state current on the first song, a script that notes the dialogue events,
// the accept key through real key events.
class PlayDialogue : public ScriptTest {
 protected:
  rt::Ref<JambleLua> lua;

  void SetUp() override {
    ScriptTest::SetUp();
    gale::AudioDevice::setManualForTesting(true);
    vexel::VxG::keys->reset();
    PlayState::SONG = backend::Song::loadFromJson("kessolin", "kessolin");  // set-up builds the whole play
    vexel::addons::transition::VxTransitionableState::skipNextTransOut = true;
    gametest::switchTo(game);
    // Enter is also the pause key, and this box opens over a countdown already running.
    game->canPause = false;
    lua = script(
        "seen = ''\n"
        "function onNextDialogue(n) seen = seen .. 'next ' .. n .. ';' end\n"
        "function onSkipDialogue(n) seen = seen .. 'skip ' .. n .. ';' end\n"
        "function run(code) local f = assert(loadstring(code)) return f() end");
    lua->set("luaDebugMode", true);
  }
  // The switch to an empty state comes before SONG is cleared, so the play being left still has
  // its song while it goes.
  void TearDown() override {
    vexel::VxG::keys->reset();
    vexel::tweens::VxTween::globalManager->clear();
    vexel::VxG::sound->destroy(true);
    gametest::switchTo(rt::make<vexel::VxState>());
    gale::AudioDevice::setManualForTesting(false);
    PlayState::SONG = nullptr;
    ScriptTest::TearDown();
  }
  // The code runs inside the listening script, so callbacks see that script as their caller. It
  // needs its own "return" to hand a value back.
  rt::Value run(const std::string& code) {
    const rt::Value args[] = {rt::Value(code)};
    return lua->call("run", args);
  }
  std::string seen() { return lua->readGlobal("seen").toText().text(); }
  // Takes the line objects without their brackets; an empty string gives a record whose line list
  // is there but has no entries.
  static rt::Value dialogueOf(const std::string& lines) { return rt::Json::parse("{\"dialogue\": [" + lines + "]}"); }
  // Frames until the open box has typed its line.
  void typeOut() {
    // The bound of 200 steps makes a box that never finishes fail the later checks instead of
    // hanging. The box is tested on each round because a step may close it.
    for (int i = 0; i < 200 && game->vornDialogue && !game->vornDialogue->daText->finishedText; ++i) gametest::step(17);
  }
};

}  // namespace

TEST_F(PlayDialogue, TheBoxOpensOverTheHudAndTellsTheScriptsOfEachLineAndSkip) {
  game->startDialogue(dialogueOf(R"({"portrait": "bf", "text": "one"}, {"portrait": "bf", "text": "two"})"));
  // This reference keeps the box readable after the game has let go of its own.
  auto box = game->vornDialogue;
  ASSERT_TRUE(box);
  EXPECT_TRUE(game->inCutscene);
  EXPECT_GE(game->members->indexOf(box), 0);
  ASSERT_EQ(box->get_cameras()->length(), 1);
  EXPECT_EQ(box->get_cameras()->get(0), game->camHUD);
  EXPECT_DOUBLE_EQ(box->box->scrollFactor.get_x(), 0);
  // A box already open keeps its place.
  game->startDialogue(dialogueOf(R"({"text": "other"})"));
  EXPECT_EQ(game->vornDialogue, box);

  gametest::step(17);  // the box's first frame
  gametest::pressAccept();
  EXPECT_EQ(seen(), "skip 0;");
  gametest::pressAccept();
  EXPECT_EQ(seen(), "skip 0;next 1;");
  EXPECT_EQ(box->daText->text.text(), "two");
  // Without this the next press would only skip the typing of the last line, not end the dialogue.
  typeOut();
  gametest::pressAccept();
  EXPECT_TRUE(box->dialogueEnded);
  for (int i = 0; i < 120 && game->vornDialogue; ++i) gametest::step(17);
  EXPECT_FALSE(game->vornDialogue);  // the finish let go of the box
  EXPECT_FALSE(box->exists);
  // Two lines need one move between them; neither the skip nor the closing press adds to the
  // count.
  EXPECT_EQ(game->dialogueCount, 1);
}

TEST_F(PlayDialogue, TheFinishEndsTheSongOnlyWhenTheBoxOpenedAfterTheSongHadEnded) {
  // The stop answer from onEndSong lets the end be counted without the song really ending under
  // the test.
  auto counter = script(
      "starts = 0\nends = 0\n"
      "function onStartCountdown() starts = starts + 1 end\n"
      "function onEndSong() ends = ends + 1 return Function_Stop end");
  // What follows is chosen when the box opens, whatever the flag says at its end.
  const struct {
    bool endingAtOpen, endingAtFinish;
    // In the first case the box opens during play and the flag turns true before the finish, yet
    // the countdown starts once and no end is asked for; the second case is the reverse.
    int starts, ends;
  } cases[] = {{false, true, 1, 0}, {true, false, 0, 1}};
  for (const auto& c : cases) {
    counter->set("starts", 0);
    counter->set("ends", 0);
    game->endingSong = c.endingAtOpen;
    game->startDialogue(dialogueOf(R"({"portrait": "bf", "text": "one"})"));
    auto box = game->vornDialogue;
    ASSERT_TRUE(box);
    game->endingSong = c.endingAtFinish;
    rt::call(box->finishThing, {});
    EXPECT_FALSE(game->vornDialogue) << c.endingAtOpen;
    EXPECT_EQ(counter->readGlobal("starts"), rt::Value(c.starts)) << c.endingAtOpen;
    EXPECT_EQ(counter->readGlobal("ends"), rt::Value(c.ends)) << c.endingAtOpen;
    // Taken out by hand so the first case's box is not still among the members when the second
    // opens.
    game->remove(box, true);
  }
}

TEST_F(PlayDialogue, AnEmptyDialogueIsReportedAndPlayGoesOn) {
  vxtest::LogCapture log;
  game->startDialogue(dialogueOf(""));
  EXPECT_TRUE(log.saw("Your dialogue file is badly formatted!"));
  EXPECT_FALSE(game->vornDialogue);
  EXPECT_FALSE(game->inCutscene);
}

TEST_F(PlayDialogue, TheScriptCallbackReadsTheSongsDialogueFromTheModsFirst) {
  // Only in the game's assets.
  EXPECT_EQ(run("return startDialogue('dialogue', 'breezeLoop')"), rt::Value(true));
  // The newest message comes first: index 0 is the success, index 1 the attempt logged before it.
  EXPECT_EQ(debugLines().at(1), "startDialogue: Trying to load dialogue: assets/shared/data/kessolin/dialogue.json");
  EXPECT_EQ(debugLines().at(0), "startDialogue: Successfully loaded dialogue");
  ASSERT_TRUE(game->vornDialogue);
  EXPECT_EQ(rt::Reflect::field(game->vornDialogue->dialogueList, "dialogue").as<rt::ArrayBase>()->length(), 2);
  ASSERT_TRUE(vexel::VxG::sound->music);  // the dialogue's music, fading in

  // A mod's file of the same key wins.
  game->remove(game->vornDialogue);
  game->vornDialogue = nullptr;
  writeFile("mods/data/kessolin/dialogue.json", R"({"dialogue": [{"text": "from the mod"}]})");
  EXPECT_EQ(run("return startDialogue('dialogue')"), rt::Value(true));
  EXPECT_EQ(debugLines().at(1), "startDialogue: Trying to load dialogue: mods/data/kessolin/dialogue.json");
  ASSERT_TRUE(game->vornDialogue);
  EXPECT_EQ(game->vornDialogue->daText->text.text(), "from the mod");
}

TEST_F(PlayDialogue, TheScriptCallbackReportsMissingAndMalformedFiles) {
  struct Case {
    const char* name;
    const char* message;
  } cases[] = {
      {"none", "startDialogue: Dialogue file not found"},
      {"../../../../../../etc/hostname", "startDialogue: Dialogue file not found"},  // outside the game's folder
      {"empty", "startDialogue: Your dialogue file is badly formatted!"},
  };
  writeFile("mods/data/kessolin/empty.json", R"({"dialogue": []})");
  for (const Case& c : cases) {
    EXPECT_EQ(run(std::string("return startDialogue('") + c.name + "')"), rt::Value(false)) << c.name;
    EXPECT_EQ(debugLines().at(0), c.message) << c.name;
    EXPECT_FALSE(game->vornDialogue) << c.name;
  }
  // A file without a line list is the calling script's error.
  writeFile("mods/data/kessolin/nolist.json", R"({"lines": []})");
  // pcall catches the error so that its text can be returned. The rfind from position 0 is a
  // starts-with test, and the leading "false" is pcall's own failure result.
  const rt::Value failed = run("local ok, err = pcall(startDialogue, 'nolist') return tostring(ok) .. ' ' .. err");
  EXPECT_EQ(failed.toText().text().rfind("false CALLBACK ERROR!", 0), 0u) << failed.toText().text();
  // No video plays: the song simply goes on.
  EXPECT_EQ(run("return startVideo('intro')"), rt::Value(true));
}
