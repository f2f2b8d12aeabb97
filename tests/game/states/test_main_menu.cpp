/*
 * Plays the main menu and the outdated-version notice with key events and counted frames, then
 * reads positions, animations, sounds, tweens and static game state to see what came of them. A
 * frame is a sixtieth of a second, and a confirmed item flickers for about sixty of them, so the
 * tests separate what a key does at once from what happens when the flicker ends. The menu fixture
 * remembers the menu it opened, while its waiting helpers go by the current state and so keep
 * working after a switch. Selection, chart, campaign values and preview vocals are static and
 * carry over from one screen to the next.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/support/MenuScreenTest.h"
#include "game/support/MenuSounds.h"
#include "platform/gale/System.h"
#include "runtime/Trace.h"
#include "source/backend/ClientPrefs.h"
#include "source/backend/Paths.h"
#include "source/backend/Song.h"
#include "source/options/OptionsState.h"
#include "source/states/CreditsState.h"
#include "source/states/FreeplayState.h"
#include "source/states/PlayState.h"
#include "source/states/editors/ChartingState.h"
#include "source/states/editors/MasterEditorMenu.h"
#include "vexel/VxCamera.h"
#include "vexel/effects/VxFlicker.h"

namespace {

using gametest::keyEvent;
using gametest::MenuScreenTest;
using states::MainMenuState;
using states::PlayState;

// The selected colours of the generated items.
const vxtest::Rgba kStorySelected = vxtest::rgb(0xFF9696);
const vxtest::Rgba kCreditsSelected = vxtest::rgb(0x9696FF);

class MainMenu : public MenuScreenTest {
 protected:
  // Still refers to the menu opened last after the game has moved on, so a fresh menu can be told
  // from it by identity.
  rt::Ref<MainMenuState> menu;

  void SetUp() override {
    MenuScreenTest::SetUp();
    libraries.addShipped("songs");
  }
  void openMenu() {
    menu = rt::make<MainMenuState>();
    open(menu);
  }
  // Counts within the item group and not within the screen's members: 0 is the story, 1 the
  // options, 2 the credits.
  rt::Ref<vexel::VxSprite> itemAt(int32_t index) const {
    return rt::dynamicCast<vexel::VxSprite>(menu->menuItems->members->get(index));
  }
  static double scrollX() { return vexel::VxG::camera->scroll->x; }
  // The camera's scroll that centres the item (items are 400 pixels wide).
  static double centredOn(int item) { return item * 1400 + 200 - vexel::VxG::width / 2.0; }
  // Waits for the screen and its fade in: keys reach it only then.
  template <class T>
  static bool arrivedAt(int32_t frameLimit = 150) {
    // The type of the screen is not enough, because the fade is a substate that has to be gone as
    // well. The null check stands first, since current gives null while another screen is up and
    // subState must not be read then.
    return framesUntil([] { return current<T>() != nullptr && !current<T>()->subState; }, frameLimit);
  }
  // Confirms the selected item and waits for the screen it opens.
  template <class T>
  static rt::Ref<T> confirmInto() {
    // The wait covers the flicker and the fades, with a limit of 150 frames or 2.5 s. A screen
    // that does not come in that time gives null, so callers assert on the result before they go
    // on.
    gametest::pressAccept();
    return arrivedAt<T>() ? current<T>() : nullptr;
  }
};

TEST_F(MainMenu, EverySpriteStandsWhereItIsDrawnAndTakesTheAntialiasingPreference) {
  for (bool antialiasing : {true, false}) {
    SCOPED_TRACE(antialiasing ? "antialiasing on" : "antialiasing off");
    // Written before the menu is built, and a new menu is opened for each value: the sprites are
    // not expected to follow a later change.
    backend::ClientPrefs::data->antialiasing = antialiasing;
    openMenu();
    const auto& members = *menu->members;
    auto sprite = [&](int32_t i) { return rt::dynamicCast<vexel::VxSprite>(members.get(i)); };
    // The background: its image widened by 1.175 (whole pixels), in proportion, centred.
    auto background = sprite(0);
    ASSERT_TRUE(background);
    // The widened size is cut to whole pixels: an image 1286 wide would give 1511.05 and so 1511.
    // The height may be rounded too, which is why the proportion below has a tolerance.
    EXPECT_DOUBLE_EQ(background->width, std::floor(background->frameWidth * 1.175));
    EXPECT_NEAR(background->height / background->width, double(background->frameHeight) / background->frameWidth, 1e-3);
    EXPECT_DOUBLE_EQ(background->x, (vexel::VxG::width - background->width) / 2);
    EXPECT_DOUBLE_EQ(background->y, (vexel::VxG::height - background->height) / 2);
    // The places in the member list are part of what is checked, because the sprites at 3, 4 and 5
    // are reached below by index alone. A member inserted before them shifts those rows.
    EXPECT_EQ(members.get(1), menu->camFollow);
    EXPECT_DOUBLE_EQ(menu->logoBl->x, (vexel::VxG::width - menu->logoBl->width) / 2);
    EXPECT_DOUBLE_EQ(menu->logoBl->y, (vexel::VxG::height - menu->logoBl->height) / 2);
    EXPECT_EQ(members.get(6), menu->menuItems);
    struct Case {
      rt::Ref<vexel::VxSprite> sprite;
      double x, y;
      const char* animation;
    };
    // The logo is listed with its own coordinates, since its centring is checked above; its row
    // adds the animation and the place in the list.
    for (const Case& c : {Case{menu->logoBl, menu->logoBl->x, menu->logoBl->y, "bump"}, Case{sprite(3), -222, -130, "mogging"},
                          Case{sprite(4), -60, 560, ""}, Case{sprite(5), 5, 6, "loop"},
                          Case{menu->leftArrow, 210, 598, "idle"}, Case{menu->rightArrow, 1000, 598, "idle"},
                          Case{menu->langauge, 1100, 40, "dub"}, Case{menu->upArrow, 1132, 4, "idle"},
                          Case{menu->downArrow, 1138, 124, "press"}, Case{menu->voddel, 600, 330, "talk"},
                          Case{menu->loading, -10, 0, ""}}) {
      const int32_t at = members.indexOf(c.sprite);
      SCOPED_TRACE(at);
      // An index of -1 would mean that the sprite was never added to the screen.
      ASSERT_GE(at, 0);
      EXPECT_DOUBLE_EQ(c.sprite->x, c.x);
      EXPECT_DOUBLE_EQ(c.sprite->y, c.y);
      EXPECT_EQ(animName(c.sprite), c.animation);
    }
    // Only the items move with the camera, and only sideways.
    for (int32_t i = 0; i <= members.indexOf(menu->loading); ++i)
      if (auto s = sprite(i)) {
        EXPECT_EQ(s->antialiasing, antialiasing) << i;
        EXPECT_DOUBLE_EQ(s->scrollFactor->x, 0);
        EXPECT_DOUBLE_EQ(s->scrollFactor->y, 0);
      }
    for (int32_t i = 0; i < 3; ++i) {
      EXPECT_EQ(itemAt(i)->antialiasing, antialiasing);
      EXPECT_DOUBLE_EQ(itemAt(i)->x, i * 1400);
      EXPECT_DOUBLE_EQ(itemAt(i)->y, 605);
      EXPECT_DOUBLE_EQ(itemAt(i)->scrollFactor->x, 1);
      EXPECT_DOUBLE_EQ(itemAt(i)->scrollFactor->y, 0);
    }
  }
}

// Each one-shot sound lasts longer than a frame: one that started in the frame just run
// stands at its very beginning, one of the frame before a frame's length into it.
int32_t soundsStartedThisFrame(const char* key) {
  const auto wanted = backend::Paths::sound(key);
  int32_t n = 0;
  for (const auto& member : vexel::VxG::sound->list->members->items()) {
    auto s = rt::dynamicCast<vexel::sound::VxSound>(member);
    // Times are in milliseconds. A frame lasts about 16.7, so a limit of 8 falls between a sound
    // started in this frame, near 0, and one that is a frame old.
    if (s && s->exists && s->_sound == wanted && s->get_time() < 8) ++n;
  }
  return n;
}

TEST_F(MainMenu, OpeningAndEveryMoveOrLanguageKeyPlayTheScrollSoundEvenAfterAChoice) {
  openMenu();
  EXPECT_EQ(soundsStartedThisFrame("scrollMenu"), 1);
  frame();
  EXPECT_EQ(soundsStartedThisFrame("scrollMenu"), 0);
  for (SDL_Keycode key : {SDLK_RIGHT, SDLK_LEFT, SDLK_UP, SDLK_DOWN, SDLK_RETURN, SDLK_UP, SDLK_DOWN}) {
    SCOPED_TRACE(SDL_GetKeyName(key));
    keyEvent(SDL_KEYDOWN, key);
    frame();
    EXPECT_EQ(soundsStartedThisFrame("scrollMenu"), key == SDLK_RETURN ? 0 : 1);
    // The release and the frame after it are both needed: the key has to be up before it can count
    // as newly pressed, and the sound just counted has to age past the 8 ms limit.
    keyEvent(SDL_KEYUP, key);
    frame();
  }
  EXPECT_TRUE(menu->selectedSomethin);
  EXPECT_EQ(gametest::soundsPlaying("confirmMenu"), 1);
}

TEST_F(MainMenu, TheChosenItemFlickersForASecondWhileTheOthersFadeOutInAFifthOfThatAndDie) {
  openMenu();
  gametest::pressAccept();
  frames(10);  // about 0.2 s of the 0.4 s fade
  for (int32_t i : {1, 2}) {
    EXPECT_GT(itemAt(i)->alpha, 0.2) << i;
    EXPECT_LT(itemAt(i)->alpha, 0.8) << i;
    EXPECT_TRUE(itemAt(i)->alive) << i;
  }
  EXPECT_TRUE(vexel::effects::VxFlicker::isFlickering(itemAt(0)));
  // That makes 25 frames, about 0.42 s: just past the end of the fade and still well inside the
  // flicker.
  frames(15);
  for (int32_t i : {1, 2}) {
    EXPECT_DOUBLE_EQ(itemAt(i)->alpha, 0) << i;
    EXPECT_FALSE(itemAt(i)->alive) << i;
  }
  EXPECT_DOUBLE_EQ(itemAt(0)->alpha, 1);
  EXPECT_TRUE(itemAt(0)->alive);
  ASSERT_TRUE(framesUntil([&] { return !vexel::effects::VxFlicker::isFlickering(itemAt(0)); }, 40));
  EXPECT_TRUE(current<MainMenuState>());
  // The flicker leaves the item hidden while the menu is still the current screen, so the switch
  // comes later than the end of the flicker.
  EXPECT_FALSE(itemAt(0)->visible);
}

TEST_F(MainMenu, TheCameraGlidesAlongTheItemStripAndWrapsAtBothEnds) {
  openMenu();
  EXPECT_EQ(MainMenuState::curSelected, 0);
  EXPECT_EQ(animName(itemAt(0)), "selected");
  frames(60);
  EXPECT_NEAR(scrollX(), centredOn(0), 1);
  show();
  // The items stand at y 605, so row 655 lies 50 pixels inside them, and column 640 is the middle
  // of a game 1280 wide.
  vxtest::expectNear(pixel(640, 655), kStorySelected, 2, "story mode, centred");

  press(SDLK_LEFT);  // wraps to the last item: the whole strip in one glide
  EXPECT_EQ(MainMenuState::curSelected, 2);
  EXPECT_EQ(animName(itemAt(0)), "idle");
  // Read after the press, which may have moved the camera already. The share below is therefore
  // measured over the way that was left at this point and not over the full 2800 pixels.
  const double start = scrollX();
  frames(9);  // 0.15 s of the 2800 pixels: about 95 % of the way
  const double done = (scrollX() - start) / (centredOn(2) - start);
  // At a width of 1280 item 0 is centred at 200 - 640 = -440 and item 2 at 2800 + 200 - 640 =
  // 2360. The width cancels out, which leaves two steps of 1400.
  EXPECT_NEAR(centredOn(2) - centredOn(0), 2800, 0.001);
  EXPECT_GT(done, 0.9);
  EXPECT_LT(done, 0.99);
  frames(50);
  show();
  vxtest::expectNear(pixel(640, 655), kCreditsSelected, 2, "credits, centred after the glide");

  press(SDLK_RIGHT);
  EXPECT_EQ(MainMenuState::curSelected, 0);
}

TEST_F(MainMenu, TheLanguageBoxFollowsUpAndDownEvenAfterAChoiceAndDownWinsATie) {
  openMenu();
  EXPECT_FALSE(menu->subbed);
  EXPECT_EQ(animName(menu->langauge), "dub");
  EXPECT_EQ(animName(menu->downArrow), "press");
  press(SDLK_UP);
  EXPECT_TRUE(menu->subbed);
  EXPECT_EQ(animName(menu->langauge), "sub");
  EXPECT_EQ(animName(menu->upArrow), "press");
  EXPECT_EQ(animName(menu->downArrow), "idle");
  // The pressed look also shifts an arrow: up goes from (1132, 4) to (1138, 7), while the released
  // down arrow returns from 1138 to 1132.
  EXPECT_DOUBLE_EQ(menu->upArrow->x, 1138);
  EXPECT_DOUBLE_EQ(menu->upArrow->y, 7);
  EXPECT_DOUBLE_EQ(menu->downArrow->x, 1132);

  // Both keys go down with no frame between them, so the menu sees them together. It starts from
  // the subbed state, where up alone would change nothing, so the switch back to dub can come from
  // down alone.
  keyEvent(SDL_KEYDOWN, SDLK_UP);
  keyEvent(SDL_KEYDOWN, SDLK_DOWN);
  frame();
  keyEvent(SDL_KEYUP, SDLK_UP);
  keyEvent(SDL_KEYUP, SDLK_DOWN);
  frame();
  EXPECT_FALSE(menu->subbed);
  EXPECT_DOUBLE_EQ(menu->upArrow->x, 1132);
  EXPECT_DOUBLE_EQ(menu->upArrow->y, 4);
  EXPECT_DOUBLE_EQ(menu->downArrow->x, 1138);

  // Holding right shows the pressed arrow until released; after a choice it stays.
  keyEvent(SDL_KEYDOWN, SDLK_d);
  frames(3);
  EXPECT_EQ(animName(menu->rightArrow), "press");
  keyEvent(SDL_KEYUP, SDLK_d);
  frame();
  EXPECT_EQ(animName(menu->rightArrow), "idle");
  // Three frames of holding moved the selection by one item: a step belongs to the press and not
  // to each frame the key is down.
  EXPECT_EQ(MainMenuState::curSelected, 1);
  keyEvent(SDL_KEYDOWN, SDLK_d);
  frame();
  EXPECT_EQ(MainMenuState::curSelected, 2);
  gametest::pressAccept();
  keyEvent(SDL_KEYUP, SDLK_d);
  frame();
  EXPECT_TRUE(menu->selectedSomethin);
  EXPECT_EQ(animName(menu->rightArrow), "press");
  press(SDLK_d);
  EXPECT_EQ(MainMenuState::curSelected, 2);  // the item keys are locked
  press(SDLK_UP);
  EXPECT_TRUE(menu->subbed);
}

TEST_F(MainMenu, TheStoryEntryPlaysTheLanguagesSongAtTheSecondDifficultyWithoutASuffix) {
  struct Case {
    const char* name;
    // Pressed after the choice, while the item flickers, to show that the song is picked when the
    // flicker ends and not at the confirm key.
    std::vector<SDL_Keycode> keysBeforeTheEnd;
    const char* song;
  };
  for (const Case& c : {Case{"dub", {}, "kessolin"}, Case{"sub", {SDLK_UP}, "dor-uroded"},
                        Case{"sub then dub", {SDLK_UP, SDLK_DOWN}, "kessolin"}}) {
    SCOPED_TRACE(c.name);
    // Values that differ from what a new story run leaves behind, so each write shows: the score
    // goes from 500 to 0 and the week from 3 to 0, while the misses are not touched and stay at 7.
    PlayState::campaignScore = 500;
    PlayState::campaignMisses = 7;
    PlayState::storyWeek = 3;
    vexel::VxG::sound->playMusic(rt::Value(backend::Paths::music("menuLoop")), 0.8);
    states::FreeplayState::vocals = rt::make<vexel::sound::VxSound>();
    openMenu();
    gametest::pressAccept();
    EXPECT_TRUE(menu->selectedSomethin);
    frames(55);  // the flicker takes a second; the language keys still act meanwhile
    // About 55 of the 60 frames are gone, and each press takes up some of the rest. More keys in a
    // case, or a longer wait above, could push the last one past the end of the flicker.
    for (SDL_Keycode key : c.keysBeforeTheEnd) press(key);
    EXPECT_TRUE(current<MainMenuState>());
    EXPECT_TRUE(vexel::VxG::sound->music->get_playing());  // stopped only on the way into play
    ASSERT_TRUE(framesUntil([] { return current<PlayState>() != nullptr; }, 60));
    EXPECT_TRUE(PlayState::isStoryMode);
    ASSERT_EQ(PlayState::storyPlaylist->length(), 1);
    EXPECT_EQ(PlayState::storyPlaylist->get(0).text(), c.song);
    EXPECT_EQ(PlayState::storyDifficulty, 1);
    EXPECT_EQ(rt::Reflect::field(rt::Value(PlayState::SONG), "song").toText(),
              backend::Song::loadFromJson(c.song, c.song)->get("song").toText());
    EXPECT_EQ(PlayState::storyWeek, 0);
    EXPECT_EQ(PlayState::campaignScore, 0);
    EXPECT_EQ(PlayState::campaignMisses, 7);
    EXPECT_FALSE(vexel::addons::transition::VxTransitionableState::skipNextTransIn);
    EXPECT_FALSE(states::FreeplayState::vocals);  // the song list's preview is dropped
    // Leaves play and forces the sounds out, the music included, so that the next pass starts its
    // own music and its playing check does not see the old one.
    open(rt::make<gametest::ProbeScreen>());
    vexel::VxG::sound->destroy(true);
  }
}

TEST_F(MainMenu, AStoryChartThatCannotBeReadOrPlayedIsReportedAndAFreshMenuOpens) {
  // Three kinds of failure: text that does not parse, reported with its file name; a chart refused
  // for its number of notes; and one that parses but has a bpm of 0. Each reason is a part of the
  // expected trace line and not the whole of it.
  const struct {
    std::string chart, reason;
  } cases[] = {
      {"not a chart", "kessolin.json"},
      {gametest::millionNoteChart(), gametest::kMillionNoteRefusal},
      {R"({"song": {"song": "Kessolin", "bpm": 0, "notes": [{"sectionNotes": [[0, 0, 0]]}]}})", "(\"bpm\": 0)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reason);
    // The file in the mods folder is read in place of the shipped chart of the same name. Each
    // pass overwrites it, so no case sees the chart of the one before.
    gametest::writeText("mods/data/kessolin/kessolin.json", c.chart);
    PlayState::SONG = nullptr;
    openMenu();
    rt::TraceCapture traces;
    gametest::pressAccept();
    // The old and the new menu have the same type, so waiting for the type alone would end at once
    // on the menu that is being left.
    ASSERT_TRUE(framesUntil([&] { return current<MainMenuState>() && current<MainMenuState>() != menu; }, 150));
    EXPECT_FALSE(current<MainMenuState>()->selectedSomethin);
    EXPECT_FALSE(PlayState::SONG);
    // Both parts must stand in the same line; a heading in one trace and the reason in another do
    // not count as a report.
    bool reported = false;
    for (const auto& line : traces.lines())
      reported |= line.find("ERROR WHILE LOADING CHART:") != std::string::npos && line.find(c.reason) != std::string::npos;
    EXPECT_TRUE(reported);
  }
}

TEST_F(MainMenu, ALoadingPictureWithoutItsAnimationStartsTheStoryRightAfterTheFlicker) {
  // The sheet's single frame carries another name, so there is no loading animation whose end the
  // menu could wait for.
  writeSheet("pimbrel loadin", {{"something else0000", 20, 20, 0xFFFF0000}});
  openMenu();
  gametest::pressAccept();
  frames(58);
  EXPECT_TRUE(current<MainMenuState>());
  // With the animation the switch is allowed 60 frames; here 5 are enough, because play has to
  // follow the flicker directly.
  ASSERT_TRUE(framesUntil([] { return current<PlayState>() != nullptr; }, 5));
  EXPECT_EQ(PlayState::storyPlaylist->get(0).text(), "kessolin");
}

TEST_F(MainMenu, OptionsCreditsAndTheEditorsOpenTheirScreensAndBackReturnsToTheSameItem) {
  PlayState::SONG = backend::Song::loadFromJson("kessolin", "kessolin");
  // These settings stand for what a song leaves behind. Entering the options has to clear both
  // skins, put the stage UI back to "normal" and take back the flag that says the options were
  // opened from play.
  PlayState::SONG->set("arrowSkin", "custom");
  PlayState::SONG->set("splashSkin", "custom");
  PlayState::stageUI = "pixel";
  options::OptionsState::onPlayState = true;
  openMenu();
  press(SDLK_RIGHT);
  auto optionsScreen = confirmInto<options::OptionsState>();
  ASSERT_TRUE(optionsScreen);
  EXPECT_FALSE(options::OptionsState::onPlayState);
  EXPECT_TRUE(PlayState::SONG->get("arrowSkin").isNull());
  EXPECT_TRUE(PlayState::SONG->get("splashSkin").isNull());
  EXPECT_EQ(PlayState::stageUI.text(), "normal");
  press(SDLK_ESCAPE);
  ASSERT_TRUE(arrivedAt<MainMenuState>());
  // The menu that comes back is a new object; the selection survives because it is static.
  EXPECT_EQ(MainMenuState::curSelected, 1);

  // Without a chart, only the options' flag is written.
  PlayState::SONG = nullptr;
  PlayState::stageUI = "pixel";
  // No arrow key is needed here, since the options item is still selected from the round before.
  ASSERT_TRUE(confirmInto<options::OptionsState>());
  EXPECT_EQ(PlayState::stageUI.text(), "pixel");
  press(SDLK_ESCAPE);
  ASSERT_TRUE(arrivedAt<MainMenuState>());

  press(SDLK_RIGHT);
  ASSERT_TRUE(confirmInto<states::CreditsState>());
  press(SDLK_BACKSPACE);
  ASSERT_TRUE(arrivedAt<MainMenuState>());
  EXPECT_EQ(MainMenuState::curSelected, 2);

  press(SDLK_7);
  ASSERT_TRUE(arrivedAt<states::editors::MasterEditorMenu>());
  press(SDLK_ESCAPE);
  ASSERT_TRUE(arrivedAt<MainMenuState>());
}

TEST_F(MainMenu, TheEditorsMenuOpensTheChartEditorWhoseBackspaceComesBack) {
  PlayState::SONG = nullptr;
  // The section index is static as well. The default chart has a single section, so a number left
  // by an earlier editor would point past its end.
  states::editors::ChartingState::curSec = 0;
  openMenu();
  press(SDLK_7);
  ASSERT_TRUE(arrivedAt<states::editors::MasterEditorMenu>());
  auto editor = confirmInto<states::editors::ChartingState>();
  ASSERT_TRUE(editor);
  // Without a chart the editor makes the default one, of one section.
  EXPECT_EQ(editor->_song->get("song").toText(), rt::String("Test"));
  EXPECT_EQ(PlayState::SONG, editor->_song);
  press(SDLK_BACKSPACE);
  ASSERT_TRUE(arrivedAt<states::editors::MasterEditorMenu>());
  // The editor has put its default chart into the shared slot; it is taken out again so that it
  // does not reach later tests.
  PlayState::SONG = nullptr;
}

TEST_F(MainMenu, BackReturnsToTheTitleScreen) {
  states::TitleState::initialized = true;
  openMenu();
  press(SDLK_ESCAPE);
  EXPECT_TRUE(menu->selectedSomethin);
  ASSERT_TRUE(framesUntil([] { return current<states::TitleState>() != nullptr; }, 60));
}

TEST_F(MainMenu, QuietMusicRisesToFourFifthsWithThePreviewVocalsAndLouderMusicIsLeftAlone) {
  vexel::VxG::sound->playMusic(rt::Value(backend::Paths::music("menuLoop")), 0.5);
  // A reference to the static itself, so both the new sound and the null at the end are written to
  // the place the menu reads.
  auto& vocals = states::FreeplayState::vocals;
  vocals = rt::make<vexel::sound::VxSound>();
  vocals->set_volume(0.2);
  openMenu();
  frames(36);  // 0.6 s
  // Both volumes gain 0.3 in 0.6 s, which is 0.5 per second: the music from 0.5 to 0.8, the vocals
  // from 0.2 to 0.5. The tolerance of 0.02 covers about two frames of that rise.
  EXPECT_NEAR(musicVolume(), 0.8, 0.02);
  EXPECT_NEAR(vocals->get_volume(), 0.5, 0.02);
  vexel::VxG::sound->music->set_volume(0.9);
  frames(10);
  EXPECT_DOUBLE_EQ(musicVolume(), 0.9);
  vocals = nullptr;
}

class OutdatedNotice : public MenuScreenTest {
 protected:
  std::vector<std::string> opened;
  void SetUp() override {
    MenuScreenTest::SetUp();
    gale::System::setOpenerForTesting([this](const rt::String& url) {
      opened.push_back(url.text());
      return true;
    });
  }
  void TearDown() override {
    // The opener captures this fixture by pointer, so it has to be taken out before the fixture
    // goes away.
    gale::System::setOpenerForTesting(nullptr);
    MenuScreenTest::TearDown();
  }
};

TEST_F(OutdatedNotice, ConfirmOpensTheReleasesPageOnceBackDoesNotAndBothFadeIntoTheMainMenu) {
  for (SDL_Keycode key : {SDLK_RETURN, SDLK_ESCAPE}) {
    opened.clear();
    auto notice = rt::make<states::OutdatedState>();
    open(notice);
    // The flag is static and the first pass leaves it true, so the second pass also proves that a
    // new notice resets it.
    EXPECT_FALSE(states::OutdatedState::leftState);
    press(key);
    EXPECT_TRUE(states::OutdatedState::leftState);
    press(SDLK_RETURN);  // during the fade: nothing more
    EXPECT_EQ(opened.size(), key == SDLK_RETURN ? 1u : 0u);
    if (!opened.empty()) {
      EXPECT_EQ(opened[0], states::OutdatedState::releasesPage.text());
    }
    frames(30);
    EXPECT_LT(notice->warnText->alpha, 0.5);
    EXPECT_TRUE(current<states::OutdatedState>());
    ASSERT_TRUE(framesUntil([] { return current<MainMenuState>() != nullptr; }, 90));
  }
}

TEST_F(OutdatedNotice, ConfirmWinsOverBackInOneFrameAndLeavingSoundsAndFadesOnce) {
  const auto& tweens = vexel::tweens::VxTween::globalManager->_tweens;
  struct Case {
    const char* name;
    std::vector<SDL_Keycode> keys;
    size_t pagesOpened;
  };
  for (const Case& c : {Case{"confirm", {SDLK_RETURN}, 1}, Case{"back", {SDLK_ESCAPE}, 0},
                        Case{"both at once", {SDLK_ESCAPE, SDLK_RETURN}, 1}}) {
    SCOPED_TRACE(c.name);
    opened.clear();
    // Emptied before the notice opens, so that the single tween counted below is its own fade and
    // not one left from the previous pass.
    vexel::tweens::VxTween::globalManager->clear();
    open(rt::make<states::OutdatedState>());
    // No frame runs between the events, so the keys of a case arrive together. Back is sent before
    // confirm in the last case, so confirm does not win merely by coming first.
    for (SDL_Keycode key : c.keys) keyEvent(SDL_KEYDOWN, key);
    frame();
    EXPECT_EQ(opened.size(), c.pagesOpened);
    // Leaving sounds the same for both keys: confirm plays the cancel sound too, and its own sound
    // stays silent.
    EXPECT_EQ(soundsStartedThisFrame("cancelMenu"), 1);
    EXPECT_EQ(soundsStartedThisFrame("confirmMenu"), 0);
    EXPECT_EQ(tweens->length(), 1);
    for (SDL_Keycode key : c.keys) keyEvent(SDL_KEYUP, key);
    frame();
    // During the fade the keys do nothing more.
    for (SDL_Keycode key : {SDLK_RETURN, SDLK_ESCAPE}) {
      keyEvent(SDL_KEYDOWN, key);
      frame();
      EXPECT_EQ(soundsStartedThisFrame("cancelMenu"), 0);
      keyEvent(SDL_KEYUP, key);
      frame();
    }
    EXPECT_EQ(opened.size(), c.pagesOpened);
    EXPECT_EQ(tweens->length(), 1);
  }
}

TEST_F(OutdatedNotice, TheTextNamesBothVersions) {
  auto notice = rt::make<states::OutdatedState>();
  open(notice);
  const std::string text = notice->warnText->text.text();
  EXPECT_NE(text.find("outdated version of Vorn Engine (0.7.3),"), std::string::npos);
  EXPECT_NE(text.find("please update to !"), std::string::npos);
  EXPECT_EQ(text,
            "Sup bro, looks like you're running an   \n\n\t\t\toutdated version of Vorn Engine (0.7.3),\n\n\t\t\t"
            "please update to !\n\n\t\t\tPress ESCAPE to proceed anyway.\n\n\t\t\t\n\n\t\t\t"
            "Thank you for using the Engine!");
  EXPECT_DOUBLE_EQ(notice->warnText->y, (vexel::VxG::height - notice->warnText->get_height()) / 2);
  // White on black across the whole game, centred in a field as wide as the game.
  const auto& warn = notice->warnText;
  EXPECT_EQ(warn->get_font().text(), "Solvanne Mono");
  EXPECT_EQ(warn->get_size(), 32);
  // The mask keeps the lower 24 bits, so the colour is compared and the alpha is left out.
  EXPECT_EQ(static_cast<uint32_t>(warn->color) & 0xFFFFFFu, 0xFFFFFFu);
  EXPECT_EQ(warn->get_alignment().text(), "center");
  EXPECT_DOUBLE_EQ(warn->x, 0);
  EXPECT_DOUBLE_EQ(warn->get_fieldWidth(), vexel::VxG::width);
  EXPECT_EQ(rt::Reflect::field(rt::Value(warn), "borderStyle").toText().text(), "NONE");
  const int32_t textAt = notice->members->indexOf(warn);
  // Strictly above 0, because the black page is looked up at the place just before the text.
  ASSERT_GT(textAt, 0);
  auto page = rt::dynamicCast<vexel::VxSprite>(notice->members->get(textAt - 1));
  ASSERT_TRUE(page);
  EXPECT_EQ(std::vector<double>({page->x, page->y, page->width, page->height}),
            std::vector<double>({0, 0, double(vexel::VxG::width), double(vexel::VxG::height)}));
  // Samples the bottom right corner, at size - 1 the last valid pixel, and compares the alpha too:
  // the page must be opaque black.
  EXPECT_EQ(static_cast<uint32_t>(page->get_pixels()->getPixel32(page->frameWidth - 1, page->frameHeight - 1)), 0xFF000000u);
}

}  // namespace
