// The play state handing over: the pause menu over the frozen song, a video this build
// cannot play, and the two editors the debug keys open.
#include <gtest/gtest.h>

#include <string>

#include "game/support/PlayStateTest.h"
#include "source/backend/DiscordClient.h"
#include "source/backend/Paths.h"
#include "source/states/editors/CharacterEditorState.h"
#include "source/states/editors/ChartingState.h"
#include "source/substates/PauseSubState.h"
#include "vexel/support/LogCapture.h"

namespace {

using backend::DiscordClient;
using gametest::PlayStateTest;
using objects::StrumNote;
using states::PlayState;

// Starts every test in a running song with music and a moving camera, so that stopping either can
// be seen.
class PlayExits : public PlayStateTest {
 protected:
  // The music is started by hand because no time has passed for the song to start its own. The
  // follow speed is set to a value other than 0, as the tests expect it to drop to 0.
  void SetUp() override {
    PlayStateTest::SetUp();
    play();
    vexel::VxG::sound->playMusic(rt::Value(backend::Paths::music("breezeLoop")));
    vexel::VxG::camera->set_followLerp(0.04);
  }
  rt::Ref<StrumNote> arrow(int lane) { return rt::dynamicCast<StrumNote>(game->playerStrums->members->get(lane)); }
  static std::string animOf(const rt::Ref<StrumNote>& s) { return s->animation->get_curAnim()->name.text(); }
  // No music object at all also counts as silence.
  static bool musicPlaying() { return vexel::VxG::sound->music && vexel::VxG::sound->music->get_playing(); }
  // Frames until a screen change's fade has run out.
  static void runFade() {
    // Sixty frames of 17 ms are just over a second.
    for (int i = 0; i < 60; ++i) gametest::step(17);
  }
};

TEST_F(PlayExits, PauseFreezesTheSongUnderTheMenuAndPutsLitArrowsOut) {
  ASSERT_TRUE(musicPlaying());
  arrow(0)->playAnim("confirm", true);
  // Lane 0 is lit with time left, lane 1 only has time left. Pausing must reset the first and not
  // the second, so the animation decides and not the timer.
  arrow(0)->resetAnim = 0.5;
  arrow(1)->resetAnim = 0.3;  // already static: left alone
  game->openPauseMenu();
  EXPECT_TRUE(game->paused);
  EXPECT_FALSE(game->persistentUpdate);
  EXPECT_TRUE(game->persistentDraw);
  EXPECT_DOUBLE_EQ(vexel::VxG::camera->followLerp, 0);
  EXPECT_FALSE(musicPlaying());
  // No frame has run since the call, so the menu is still only requested and has to be looked for
  // there.
  EXPECT_NE(rt::dynamicCast<substates::PauseSubState>(game->_requestedSubState), nullptr);
  EXPECT_EQ(animOf(arrow(0)), "static");
  EXPECT_DOUBLE_EQ(arrow(0)->resetAnim, 0);
  EXPECT_DOUBLE_EQ(arrow(1)->resetAnim, 0.3);
  const auto presence = DiscordClient::presence();
  EXPECT_EQ(presence.details, game->detailsPausedText);
  EXPECT_EQ(presence.state, PlayState::SONG->get("song").toText() + " (" + game->storyDifficultyText + ")");
  EXPECT_EQ(presence.smallImageKey, game->iconP2->getCharacter());
}

// With the bot playing, a lit arrow keeps both its animation and its remaining time through the
// pause.
TEST_F(PlayExits, PausingUnderBotPlayLeavesTheArrowsAsTheyAre) {
  game->cpuControlled = true;
  arrow(2)->playAnim("confirm", true);
  arrow(2)->resetAnim = 0.5;
  game->openPauseMenu();
  EXPECT_EQ(animOf(arrow(2)), "confirm");
  EXPECT_DOUBLE_EQ(arrow(2)->resetAnim, 0.5);
}

TEST_F(PlayExits, AVideoIsReportedAndPlayGoesOnAsIfItHadEnded) {
  // Returning Function_Stop keeps the song from really ending, so the play state and its script
  // are still there to be asked for the count.
  script("ended = 0\nfunction onEndSong() ended = ended + 1 return Function_Stop end\n"
         "function endings() return ended end");
  game->startedCountdown = false;
  {
    vxtest::LogCapture log;
    game->startVideo("intro");
    EXPECT_TRUE(log.saw("Platform not supported!"));
  }
  EXPECT_TRUE(game->startedCountdown);
  // This flag decides what follows a video: the end of the song when set, the countdown when not.
  game->endingSong = true;
  game->startVideo("outro");
  EXPECT_EQ(game->luaArray->get(0)->call("endings"), rt::Value(1));
}

TEST_F(PlayExits, TheChartEditorTakesOverAndMarksThePlayAsCharting) {
  game->openChartEditor();
  EXPECT_TRUE(PlayState::chartingMode);
  EXPECT_TRUE(game->paused);
  EXPECT_FALSE(game->persistentUpdate);
  EXPECT_DOUBLE_EQ(vexel::VxG::camera->followLerp, 0);
  EXPECT_FALSE(musicPlaying());
  const auto presence = DiscordClient::presence();
  EXPECT_EQ(presence.details, rt::String("Chart Editor"));
  EXPECT_TRUE(presence.state.isNull());
  EXPECT_TRUE(presence.smallImageKey.isNull());
  EXPECT_NE(presence.startTimestamp, 0);
  // The flags and the presence change at once, but the new state only arrives after the fade.
  runFade();
  EXPECT_NE(rt::dynamicCast<states::editors::ChartingState>(vexel::VxG::get_state()), nullptr);
}

TEST_F(PlayExits, TheCharacterEditorOpensOnTheChartsOpponentAndReturnsToPlay) {
  const bool charting = PlayState::chartingMode;
  game->openCharacterEditor();
  EXPECT_TRUE(game->paused);
  EXPECT_FALSE(musicPlaying());
  // Unlike the chart editor, this one leaves the charting mark as it was.
  EXPECT_EQ(PlayState::chartingMode, charting);
  runFade();
  auto editor = rt::dynamicCast<states::editors::CharacterEditorState>(vexel::VxG::get_state());
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->_char, PlayState::SONG->get("player2").toText());
  EXPECT_TRUE(editor->_goToPlayState);
}

}  // namespace
