/*
 * Runs the options hub with real key presses: its list of pages, opening and closing each page,
 * what is saved on the way and where the back key leads. The selection and the onPlayState flag
 * are statics that outlive a hub. The first is meant to survive from one visit to the next; the
 * second decides whether back goes to the main menu or into the song, so a test that sets it
 * clears it again.
 */
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include "game/support/OptionsTest.h"
#include "runtime/Reflect.h"
#include "source/backend/Paths.h"
#include "source/backend/Song.h"
#include "source/options/ControlsSubState.h"
#include "source/options/GameplaySettingsSubState.h"
#include "source/options/GraphicsSettingsSubState.h"
#include "source/options/VisualsUISubState.h"
#include "source/states/PlayState.h"

using options::OptionsState;
using states::MainMenuState;
using states::PlayState;

namespace {

class OptionsHub : public gametest::OptionsTest {
 protected:
  rt::Ref<objects::Alphabet> row(int32_t i) const {
    return rt::dynamicCast<objects::Alphabet>(hub->grpOptions->members->get(i));
  }
  // Starts at 0.8, so a later volume above 0.7 shows that the music was left alone and a 0 that it
  // was silenced.
  static void startMenuMusic() {
    vexel::VxG::sound->playMusic(rt::Value(backend::Paths::music("menuLoop")), 0.8);
  }
  // Being the current state is not enough: nothing may be open over it either. The frame limit
  // keeps a state that never arrives from hanging the test.
  template <class T>
  static bool arrivedAt(int32_t frameLimit = 150) {
    return framesUntil([] { return current<T>() != nullptr && !current<T>()->subState; }, frameLimit);
  }
};

}  // namespace

TEST_F(OptionsHub, ListsItsFourPagesWithTheSelectorsBesideTheChosenOne) {
  openHub();
  EXPECT_EQ(gametest::soundsPlaying("scrollMenu"), 1);  // entering lays out the selection
  ASSERT_EQ(hub->grpOptions->length, 4);
  const char* labels[] = {"Controls", "Graphics", "Visuals and UI", "Gameplay"};
  for (int32_t i = 0; i < 4; i++) {
    EXPECT_EQ(row(i)->text, labels[i]);
    EXPECT_DOUBLE_EQ(row(i)->x, 10);
    // The rows stand 100 apart from 230 down, so the last one is at 530.
    EXPECT_DOUBLE_EQ(row(i)->y, 230 + 100 * i);
    EXPECT_FALSE(row(i)->isMenuItem);
  }
  EXPECT_EQ(OptionsState::curSelected, 0);
  EXPECT_DOUBLE_EQ(row(0)->alpha, 1);
  EXPECT_DOUBLE_EQ(row(1)->alpha, 0.6);
  // The left selector stands 63 left of the row's x of 10. The right one follows the label's
  // width, so it moves with the length of the chosen text.
  EXPECT_DOUBLE_EQ(hub->selectorLeft->x, -53);
  EXPECT_DOUBLE_EQ(hub->selectorLeft->y, 230);
  EXPECT_DOUBLE_EQ(hub->selectorRight->x, 10 + row(0)->get_width() + 15);

  press(SDLK_UP);  // wraps to the last entry
  EXPECT_EQ(OptionsState::curSelected, 3);
  EXPECT_DOUBLE_EQ(row(3)->alpha, 1);
  EXPECT_DOUBLE_EQ(row(0)->alpha, 0.6);
  EXPECT_DOUBLE_EQ(hub->selectorLeft->y, 530);
  press(SDLK_DOWN);
  EXPECT_EQ(OptionsState::curSelected, 0);
  frames(30);
  EXPECT_DOUBLE_EQ(row(0)->y, 230);  // the entries never glide

  // By name: the class, its statics and the page it opens for a label.
  const rt::ClassInfo* cls = rt::Type::resolveClass("options.OptionsState");
  ASSERT_TRUE(cls);
  EXPECT_EQ(rt::Reflect::getStatic(*cls, "curSelected")->toInt(), 0);
  rt::Reflect::setStatic(*cls, "onPlayState", rt::Value(true));
  EXPECT_TRUE(OptionsState::onPlayState);
  // Cleared directly, because the flag is static and would send a later hub's back key into the
  // song.
  OptionsState::onPlayState = false;
  const rt::Value label[] = {rt::Value("Sound")};
  rt::Reflect::callNamed(rt::Value(hub), "openSelectedSubstate", label);
  frame();
  EXPECT_FALSE(hub->subState);  // no page of that name
}

// Opens each entry in turn and compares the class of the page, so a page opened under the wrong
// label is caught.
TEST_F(OptionsHub, EachEntryOpensItsPageAndTheHubWaitsUnderIt) {
  struct Case {
    int32_t entry;
    const rt::ClassInfo* page;
  };
  const Case cases[] = {{0, &options::ControlsSubState::staticClass()},
                        {1, &options::GraphicsSettingsSubState::staticClass()},
                        {2, &options::VisualsUISubState::staticClass()},
                        {3, &options::GameplaySettingsSubState::staticClass()}};
  openHub();
  // The selection may start anywhere, since it is kept between hubs. Pressing down wraps round, so
  // each entry can be reached from any start.
  for (const Case& c : cases) {
    while (OptionsState::curSelected != c.entry) press(SDLK_DOWN);
    press(SDLK_RETURN);
    ASSERT_TRUE(hub->subState) << c.entry;
    EXPECT_EQ(hub->subState->getClass(), c.page) << c.entry;
    // The hub is not updated under its page: its selection stays.
    press(SDLK_DOWN);
    EXPECT_EQ(OptionsState::curSelected, c.entry);
    frames(12);  // past the key page's opening delay
    press(SDLK_ESCAPE);
    frame();
    EXPECT_FALSE(hub->subState) << c.entry;
  }
}

// Follows one preference and one key bind through the save, then shows that leaving the hub brings
// back what was last saved.
TEST_F(OptionsHub, ClosingAPageWritesThePreferencesAndBindsAndLeavingReadsThemBack) {
  openHub();
  EXPECT_TRUE(savedPreference("downScroll").isBool());  // the hub saves as it opens

  auto page = openPage<options::GameplaySettingsSubState>();
  // Both changes are made behind the page's back, so it must be the closing that saves them and
  // not a row's own write.
  backend::ClientPrefs::data->downScroll = !backend::ClientPrefs::data->downScroll;
  const bool chosen = backend::ClientPrefs::data->downScroll;
  backend::ClientPrefs::keyBinds->get("note_left")->set(0, 74);  // J
  press(SDLK_ESCAPE);
  frame();
  ASSERT_FALSE(hub->subState);
  EXPECT_TRUE(savedPreference("downScroll") == rt::Value(chosen));
  const auto left = savedBind("keyboard", "note_left");
  ASSERT_TRUE(left);
  EXPECT_EQ(left->get(0), 74);

  // Ending the hub reads the save back: a change no page saved (left without the fade,
  // whose closing saves too) does not stay in force.
  backend::ClientPrefs::data->downScroll = !chosen;
  vexel::addons::transition::VxTransitionableState::skipNextTransIn = true;
  press(SDLK_ESCAPE);
  ASSERT_TRUE(arrivedAt<MainMenuState>());
  // The value was flipped back after the page had closed, so the one that was saved has to win
  // here.
  EXPECT_EQ(backend::ClientPrefs::data->downScroll, chosen);
}

// The flag for play is off, so back leads to the main menu and the music runs on at about the
// volume it had.
TEST_F(OptionsHub, BackReturnsToTheMainMenuWithItsMusicAndTheSelectionIsKept) {
  startMenuMusic();
  openHub();
  press(SDLK_DOWN);
  EXPECT_EQ(OptionsState::curSelected, 1);
  press(SDLK_ESCAPE);
  EXPECT_EQ(gametest::soundsPlaying("cancelMenu"), 1);
  ASSERT_TRUE(arrivedAt<MainMenuState>());
  ASSERT_TRUE(vexel::VxG::sound->music);
  EXPECT_TRUE(vexel::VxG::sound->music->get_playing());
  EXPECT_GT(musicVolume(), 0.7);

  // This is a new hub, yet it starts on entry 1 with that row at full alpha, because the selection
  // is static.
  openHub();
  EXPECT_EQ(OptionsState::curSelected, 1);
  EXPECT_DOUBLE_EQ(row(1)->alpha, 1);
}

TEST_F(OptionsHub, BackFromPlayGoesIntoTheSongAndSilencesTheMenuMusicAtOnce) {
  // Back ends in the play state here, so the song it plays is loaded beforehand.
  PlayState::SONG = backend::Song::loadFromJson("kessolin", "kessolin");
  OptionsState::onPlayState = true;
  startMenuMusic();
  openHub();
  press(SDLK_ESCAPE);
  ASSERT_TRUE(vexel::VxG::sound->music);
  // Checked straight after the key press, before the change of state has been waited for.
  EXPECT_EQ(musicVolume(), 0);
  EXPECT_TRUE(vexel::VxG::sound->music->get_playing());  // silenced, not stopped
  EXPECT_TRUE(framesUntil([] { return current<PlayState>() != nullptr; }, 150));
  OptionsState::onPlayState = false;
}

TEST_F(OptionsHub, BackFromPlayBeforeAnyMusicPlayedHasNoMusicToSilence) {
  PlayState::SONG = backend::Song::loadFromJson("kessolin", "kessolin");
  OptionsState::onPlayState = true;
  // With no music object at all, leaving must neither fail on it nor create one, and the song
  // still has to be reached.
  vexel::VxG::sound->music = nullptr;
  openHub();
  press(SDLK_ESCAPE);
  EXPECT_FALSE(vexel::VxG::sound->music);
  EXPECT_TRUE(framesUntil([] { return current<PlayState>() != nullptr; }, 150));
  OptionsState::onPlayState = false;
}
