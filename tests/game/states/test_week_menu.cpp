/*
 * Drives the story week menu with key and wheel events and checks what it shows, selects and hands
 * to the play state. Each test writes its week files first and opens the menu afterwards, because
 * the rows are built from them on entry. Frames are then stepped by hand, so glides, tweens and
 * the delayed start can be checked at known moments. A requested screen switch is read while still
 * pending, before it is carried out. The chosen week and last difficulty are static and outlive a
 * menu, so the fixture resets both around every test.
 */
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <string>

#include "game/support/SongMenuTest.h"
#include "platform/gale/System.h"
#include "runtime/FileSystem.h"
#include "runtime/Json.h"
#include "source/backend/Difficulty.h"
#include "source/backend/Highscore.h"
#include "source/backend/Paths.h"
#include "source/objects/MenuCharacter.h"
#include "source/objects/MenuItem.h"
#include "source/states/MainMenuState.h"
#include "source/states/PlayState.h"
#include "source/states/StoryMenuState.h"
#include "source/substates/GameplayChangersSubstate.h"
#include "source/substates/ResetScoreSubState.h"
#include "vexel/VxG.h"

using backend::Highscore;
using states::PlayState;
using states::StoryMenuState;

namespace {

class WeekMenuTest : public gametest::SongMenuTest {
 protected:
  // Set by `open()`; the `title` and `character` helpers read through it, so they work only after
  // that call.
  rt::Ref<StoryMenuState> menu;

  void SetUp() override {
    SongMenuTest::SetUp();
    StoryMenuState::curWeek = 0;
    StoryMenuState::lastDifficultyName = "";
    // Menu character files are read from the game folder: the generated ones, copied in.
    for (const char* name : {"bf", "dad", "gf"}) {
      const std::string file = std::string("assets/shared/images/menucharacters/") + name + ".json";
      gametest::writeText(file, rt::FileSystem::readText(gale::System::applicationDirectory() + file).text());
    }
  }
  void TearDown() override {
    // The screen is released before the base class tears down what it ran in.
    menu = nullptr;
    SongMenuTest::TearDown();
    StoryMenuState::curWeek = 0;
    StoryMenuState::lastDifficultyName = "";
  }

  // Takes the inside of a JSON object and adds the braces, so `"startUnlocked": true` is parsed as
  // `{"startUnlocked": true}`.
  static rt::Ref<rt::Record> fields(const std::string& json) {
    return rt::Json::parse(rt::String("{" + json + "}")).as<rt::Record>();
  }
  // An open week with the first week's look, and its title picture of that width.
  static Week week(const std::string& file, std::vector<Song> songs, const std::string& more = "",
                   int titleWidth = 300) {
    // `more` is pasted in right after the last field, so it must be empty or begin with a comma,
    // as in `, "difficulties": "Easy, Hard"`. The picture's width matters to the tests, since the
    // arrows and locks are placed from the title's right edge.
    writeSolidPng("mods/images/storymenu/" + file + ".png", titleWidth, 60, 0xFFFFFFFF);
    return {file, std::move(songs),
            fields("\"startUnlocked\": true, \"storyName\": \"Story " + file +
                   "\", \"weekCharacters\": [\"dad\", \"bf\", \"gf\"], \"weekBackground\": \"stage\"" + more)};
  }
  void open() { menu = enter(rt::make<StoryMenuState>()); }
  void openFirstWeek() {
    writeWeeks({week("week1", {{"Kessolin"}, {"Dor Uroded"}})});
    open();
  }
  // `i` counts rows of shown weeks, not places in the whole week list; the two differ once a week
  // is hidden.
  rt::Ref<objects::MenuItem> title(int i) const {
    return rt::dynamicCast<objects::MenuItem>(menu->grpWeekText->members->get(i));
  }
  // Slots follow the order of `weekCharacters`: with the weeks made here 0 is "dad", 1 is "bf" and
  // 2 is "gf".
  rt::Ref<objects::MenuCharacter> character(int i) const {
    return rt::dynamicCast<objects::MenuCharacter>(menu->grpWeekCharacters->members->get(i));
  }
  // The keys go down in one frame; a switch asked for in it stays pending.
  static void pressTogether(std::initializer_list<SDL_Keycode> keys) {
    // All keys are queued before the single step, so the menu sees them in the same update and its
    // order of checks decides which one wins. The releases are queued without another step, which
    // would carry out the pending switch.
    for (SDL_Keycode key : keys) gametest::keyEvent(SDL_KEYDOWN, key);
    gametest::step(17);
    for (SDL_Keycode key : keys) gametest::keyEvent(SDL_KEYUP, key);
  }
  // Frames until a switch is asked for (it is carried out in the frame after); how many.
  static int framesUntilSwitch(int most) {
    // Counting starts at 1, so a switch requested in the first stepped frame returns 1. If none
    // comes within `most` frames the result is -1.
    for (int i = 1; i <= most; i++) {
      gametest::step(17);
      if (pendingState<vexel::VxState>()) return i;
    }
    return -1;
  }
  static void storeWeekScore(const char* week, int32_t score, int32_t difficulty) {
    // The difficulty is an index, so the standard list is put back first; a list left by another
    // week could give the same index another meaning.
    backend::Difficulty::resetList();
    Highscore::saveWeekScore(week, score, difficulty);
  }
};

}  // namespace

TEST_F(WeekMenuTest, ShowsTheChosenWeeksTitleCharactersTracksAndBackground) {
  openFirstWeek();
  const double width = vexel::VxG::width;
  EXPECT_TRUE(PlayState::isStoryMode);
  EXPECT_EQ(menu->txtWeekTitle->text, "STORY WEEK1");
  // The title is aligned by its right edge, 10 pixels from the side of the screen, whatever its
  // length.
  EXPECT_DOUBLE_EQ(menu->txtWeekTitle->x + menu->txtWeekTitle->get_width(), width - 10);
  EXPECT_DOUBLE_EQ(menu->txtWeekTitle->alpha, 0.7);
  const char* names[] = {"dad", "bf", "gf"};
  for (int c = 0; c < 3; c++) {
    EXPECT_EQ(character(c)->character, names[c]);
    // Characters stand at each quarter of the width, moved 150 left: on a 1280 wide screen that
    // gives 170, 490 and 810.
    EXPECT_DOUBLE_EQ(character(c)->x, width * 0.25 * (1 + c) - 150) << c;
    EXPECT_DOUBLE_EQ(character(c)->y, 70) << c;
  }
  EXPECT_EQ(menu->txtTracklist->text, "KESSOLIN\nDOR URODED\n");
  EXPECT_DOUBLE_EQ(menu->txtTracklist->y, 541);
  // Centred first and then shifted left by 35% of the screen width, so the position depends on the
  // width of the text.
  EXPECT_DOUBLE_EQ(menu->txtTracklist->x, (width - menu->txtTracklist->get_width()) / 2 - width * 0.35);
  // The mask drops the alpha byte, leaving only red, green and blue to compare.
  EXPECT_EQ(static_cast<uint32_t>(menu->txtTracklist->color) & 0xFFFFFF, 0xE55777u);

  const auto first = title(0);
  EXPECT_DOUBLE_EQ(first->x, (width - 300) / 2);
  EXPECT_DOUBLE_EQ(first->alpha, 1);
  // 300 is the width of the title picture made by `week()`, and 10 is the gap after it.
  EXPECT_DOUBLE_EQ(menu->leftArrow->x, first->x + 300 + 10);
  EXPECT_DOUBLE_EQ(menu->rightArrow->x, menu->leftArrow->x + 376);
  EXPECT_EQ(menu->curDifficulty, 1);
  EXPECT_EQ(menu->sprDifficulty->graphic, backend::Paths::image("menudifficulties/normal"));
  EXPECT_TRUE(menu->difficultySelectors->visible);

  frames(30);  // the title glides to its row, the difficulty image drops in
  EXPECT_NEAR(first->y, 480, 1);
  EXPECT_DOUBLE_EQ(menu->sprDifficulty->y, menu->leftArrow->y + 15);
  EXPECT_DOUBLE_EQ(menu->sprDifficulty->alpha, 1);
  // A third of the spare width goes to the left, not half: 60 + 68 / 3 puts the picture about 82.7
  // pixels right of the arrow.
  EXPECT_DOUBLE_EQ(menu->sprDifficulty->x, menu->leftArrow->x + 60 + (308 - 240) / 3.0);
  show();
  vxtest::expectNear(pixel(5, 30), vxtest::rgb(0x000000), 4, "black bar");
  vxtest::expectNear(pixel(640, 300), {90, 130, 200, 255}, 6, "week background");
  vxtest::expectNear(pixel(first->x + 150, first->y + 30), vxtest::rgb(0xFFFFFF), 6, "week title");
  vxtest::expectNear(pixel(menu->sprDifficulty->x + 20, menu->sprDifficulty->y + 20), {250, 220, 60, 255}, 6,
                     "difficulty image");

  // A week without a background leaves the yellow backdrop.
  writeWeeks({{"bare", {{"Kessolin"}}, fields("\"startUnlocked\": true")}});
  open();
  EXPECT_FALSE(menu->bgSprite->visible);
  show();
  vxtest::expectNear(pixel(640, 300), {249, 207, 81, 255}, 6, "backdrop");
}

TEST_F(WeekMenuTest, WeeksAndDifficultiesWrapAndTheWheelJumps) {
  writeWeeks({week("a", {{"Kessolin"}}), week("b", {{"Prelude"}}), week("c", {{"Dor Uroded"}})});
  open();
  gametest::pressKey(SDLK_UP);
  EXPECT_EQ(StoryMenuState::curWeek, 2);
  // A row's target is its index minus the chosen one, so with week 2 chosen row 0 gets 0 - 2 = -2.
  EXPECT_EQ(title(2)->targetY, 0);
  EXPECT_EQ(title(0)->targetY, -2);
  EXPECT_DOUBLE_EQ(title(2)->alpha, 1);
  EXPECT_DOUBLE_EQ(title(0)->alpha, 0.6);
  gametest::pressKey(SDLK_DOWN);
  EXPECT_EQ(StoryMenuState::curWeek, 0);

  SDL_Event e{};
  e.type = SDL_MOUSEWHEEL;
  // A jump past the end lands on the first week and is not wrapped by remainder, which would give
  // 5 % 3 = 2.
  e.wheel.y = -5;  // five down from the first: past the end, so the first again
  SDL_PushEvent(&e);
  vxtest::app().poll();
  gametest::step(17);
  EXPECT_EQ(StoryMenuState::curWeek, 0);
  e.wheel.y = 1;
  SDL_PushEvent(&e);
  vxtest::app().poll();
  gametest::step(17);
  EXPECT_EQ(StoryMenuState::curWeek, 2);

  // The menu opened on index 1, so the first press reaches the last of three difficulties and the
  // second wraps to 0.
  gametest::pressKey(SDLK_RIGHT);
  EXPECT_EQ(menu->curDifficulty, 2);
  gametest::pressKey(SDLK_RIGHT);
  EXPECT_EQ(menu->curDifficulty, 0);
  gametest::pressKey(SDLK_LEFT);
  EXPECT_EQ(menu->curDifficulty, 2);
  EXPECT_EQ(StoryMenuState::lastDifficultyName, "Hard");

  // The pushed arrow shows while its key is held.
  gametest::keyEvent(SDL_KEYDOWN, SDLK_LEFT);
  gametest::step(17);
  EXPECT_EQ(animName(menu->leftArrow), "press");
  EXPECT_EQ(animName(menu->rightArrow), "idle");
  // The release only shows after another frame, because the arrows are set during the menu's
  // update.
  gametest::keyEvent(SDL_KEYUP, SDLK_LEFT);
  gametest::step(17);
  EXPECT_EQ(animName(menu->leftArrow), "idle");
}

TEST_F(WeekMenuTest, TheSameDifficultyImageDoesNotDropInAgain) {
  // Without a "Normal" in the list the menu opens on index 0, so one press right reaches "HARD"
  // and a second reaches "Easy".
  writeWeeks({week("twin", {{"Kessolin"}}, ", \"difficulties\": \"Hard, HARD, Easy\"")});
  open();
  // Lets the first drop-in finish. Otherwise its tween would still be running, and the checks for
  // no tween below would say nothing about the key press.
  frames(10);
  ASSERT_EQ(backend::Difficulty::list->length(), 3);
  EXPECT_FALSE(menu->tweenDifficulty);
  const double settled = menu->sprDifficulty->y;
  gametest::pressKey(SDLK_RIGHT);  // "HARD" shares the picture of "Hard"
  EXPECT_EQ(StoryMenuState::lastDifficultyName, "HARD");
  EXPECT_FALSE(menu->tweenDifficulty);
  EXPECT_DOUBLE_EQ(menu->sprDifficulty->y, settled);
  gametest::pressKey(SDLK_RIGHT);
  EXPECT_EQ(menu->sprDifficulty->graphic, backend::Paths::image("menudifficulties/easy"));
  EXPECT_TRUE(menu->tweenDifficulty);
}

TEST_F(WeekMenuTest, AHiddenLockedWeekIsNotCountedButTheChosenWeekKeepsItsPlaceInTheWeekList) {
  // The two scores differ so that mixing up the indexes shows: "third" is row 1 of the menu, but
  // entry 1 of the whole list is "hidden".
  storeWeekScore("third", 700, 0);
  storeWeekScore("hidden", 900, 0);
  writeWeeks({
      week("first", {{"Kessolin"}}),
      {"hidden", {{"Prelude"}}, fields("\"weekBefore\": \"first\", \"hiddenUntilUnlocked\": true")},
      week("third", {{"Dor Uroded"}}, ", \"difficulties\": \"Easy, Hard\"", 200),
      {"fourth", {{"Prelude"}}, fields("\"weekBefore\": \"third\", \"storyName\": \"Four\"")},
  });
  // "fourth" is not built by `week()`, so its title picture has to be written here. Its width of
  // 260 is used in the lock's position below.
  writeSolidPng("mods/images/storymenu/fourth.png", 260, 60);
  open();
  ASSERT_EQ(menu->loadedWeeks->length(), 3);
  EXPECT_EQ(menu->grpWeekText->members->length(), 3);
  EXPECT_EQ(menu->loadedWeeks->get(1)->fileName, "third");
  // The next shown week takes the hidden one's row; the lock follows its own title.
  ASSERT_EQ(menu->grpLocks->members->length(), 1);
  const auto lock = rt::dynamicCast<vexel::VxSprite>(menu->grpLocks->members->get(0));
  // The lock carries the row among shown weeks, 2, not the week's place in the whole list, which
  // is 3.
  EXPECT_EQ(lock->ID, 2);
  EXPECT_DOUBLE_EQ(lock->x, title(2)->x + 260 + 10);
  // The title is still gliding and the lock copies its height during an update, so one frame must
  // pass before the two are compared.
  gametest::step(17);
  EXPECT_DOUBLE_EQ(lock->y, title(2)->y);
  EXPECT_TRUE(lock->visible);

  gametest::pressKey(SDLK_DOWN);
  EXPECT_EQ(StoryMenuState::curWeek, 1);
  EXPECT_EQ(PlayState::storyWeek, 2);  // its place in the whole list
  // The week's own list has replaced the standard one, so index 1 now means "Hard" instead of
  // "Normal".
  ASSERT_EQ(backend::Difficulty::list->length(), 2);
  EXPECT_EQ(backend::Difficulty::list->get(1), "Hard");
  EXPECT_EQ(menu->intendedScore, 700);

  gametest::pressKey(SDLK_r);  // the reset prompt erases this week's score, not the hidden one's
  const auto prompt = rt::dynamicCast<substates::ResetScoreSubState>(menu->subState);
  ASSERT_TRUE(prompt);
  EXPECT_EQ(prompt->week, 2);
  EXPECT_EQ(prompt->alphabetArray->get(1)->text, "third (Easy)?");
  // Left moves the prompt to the answer that erases; accept then carries it out and closes the
  // prompt.
  gametest::pressKey(SDLK_LEFT);
  gametest::pressAccept();
  EXPECT_FALSE(menu->subState);
  EXPECT_EQ(Highscore::getWeekScore("third", 0), 0);
  EXPECT_EQ(Highscore::getWeekScore("hidden", 0), 900);
  EXPECT_EQ(menu->intendedScore, 0);

  // The locked week shows dimmed, without a difficulty, and refuses to start.
  gametest::pressKey(SDLK_DOWN);
  EXPECT_EQ(menu->txtWeekTitle->text, "FOUR");
  EXPECT_DOUBLE_EQ(title(2)->alpha, 0.6);
  EXPECT_FALSE(menu->difficultySelectors->visible);
  gametest::pressAccept();
  EXPECT_FALSE(menu->selectedWeek);
  EXPECT_FALSE(menu->stopspamming);
  // Accept and back together on it: refused, then back goes.
  Transitions::skipNextTransIn = true;
  pressTogether({SDLK_RETURN, SDLK_ESCAPE});
  EXPECT_TRUE(menu->movedBack);
  EXPECT_TRUE(pendingState<states::MainMenuState>());
}

TEST_F(WeekMenuTest, AcceptPlaysTheWeekAsAStoryPlaylistOneSecondLater) {
  openFirstWeek();
  // Values from a supposed earlier run, so that the zeros checked below prove that starting a week
  // clears them.
  PlayState::campaignScore = 1234;
  PlayState::campaignMisses = 5;
  // Moves from Normal to Hard, which must reach the play state as `storyDifficulty` 2.
  gametest::pressKey(SDLK_RIGHT);
  Transitions::skipNextTransIn = true;
  pressTogether({SDLK_RETURN, SDLK_ESCAPE});  // accept first, which blocks back

  EXPECT_TRUE(menu->selectedWeek);
  EXPECT_FALSE(menu->movedBack);
  ASSERT_EQ(PlayState::storyPlaylist->length(), 2);
  EXPECT_EQ(PlayState::storyPlaylist->get(1), "Dor Uroded");
  EXPECT_TRUE(PlayState::isStoryMode);
  EXPECT_EQ(PlayState::storyDifficulty, 2);
  // The first song's chart is loaded in the accept frame itself, well before the switch, so a
  // failed load can still keep the menu open.
  ASSERT_TRUE(PlayState::SONG);
  EXPECT_EQ(rt::Reflect::field(PlayState::SONG, "song").toText(), "Kessolin");
  EXPECT_EQ(PlayState::campaignScore, 0);
  EXPECT_EQ(PlayState::campaignMisses, 0);
  EXPECT_TRUE(title(0)->isFlashing);
  EXPECT_EQ(animName(character(1)), "confirm");  // only the player's menu character has one
  EXPECT_NE(animName(character(0)), "confirm");

  gametest::pressKey(SDLK_DOWN);  // input is off now
  EXPECT_EQ(StoryMenuState::curWeek, 0);
  // The 2 accounts for the frames run by the down key above; 58 more make 60 steps of 17 ms, or
  // 1020 ms.
  EXPECT_EQ(2 + framesUntilSwitch(70), 60);  // a second after the accept frame
  EXPECT_TRUE(pendingState<PlayState>());
}

TEST_F(WeekMenuTest, AnUnreadableChartLeavesTheMenuUsable) {
  // No chart exists for this song, so loading fails at the moment of accepting.
  writeWeeks({week("broken", {{"Nowhere"}})});
  open();
  gametest::pressAccept();
  // Both flags must stay false after the failure, because a set flag would leave the menu ignoring
  // input.
  EXPECT_FALSE(menu->selectedWeek);
  EXPECT_FALSE(menu->stopspamming);
  EXPECT_FALSE(title(0)->isFlashing);
  EXPECT_FALSE(PlayState::SONG);
  // 70 frames are 1190 ms, longer than the delay of a normal start, so -1 shows that no switch was
  // left scheduled.
  EXPECT_EQ(framesUntilSwitch(70), -1);
  gametest::pressKey(SDLK_RIGHT);
  EXPECT_EQ(menu->curDifficulty, 2);
}

TEST_F(WeekMenuTest, TheWeekScoreEasesAndTheOverlaysFreezeTheMenu) {
  // Difficulty 1 is the one the menu opens on, so this score is its first target.
  storeWeekScore("week1", 5000, 1);
  openFirstWeek();
  EXPECT_EQ(menu->intendedScore, 5000);
  // The frame that made the menu updated it once: 5000 - 5000 e^-0.5, rounded down.
  EXPECT_EQ(menu->lerpScore, 1967);
  frames(30);
  EXPECT_EQ(menu->scoreText->text, "WEEK SCORE:5000");

  gametest::pressKey(SDLK_LCTRL);
  EXPECT_TRUE(rt::dynamicCast<substates::GameplayChangersSubstate>(menu->subState));
  // Turning this off is what stops the menu from updating under the overlay.
  EXPECT_FALSE(menu->persistentUpdate);
  gametest::pressKey(SDLK_ESCAPE);
  EXPECT_FALSE(menu->subState);
  EXPECT_TRUE(menu->persistentUpdate);
  // The same escape press closed the overlay; it must not also count as back in the menu once
  // updates resume.
  EXPECT_FALSE(menu->movedBack);
}

TEST_F(WeekMenuTest, ASavedWeekBeyondTheListOpensOnTheFirst) {
  // An index left from a longer list. It falls back to 0 here, while the difficulty is found again
  // by name: "Hard" is index 2 in the standard list.
  StoryMenuState::curWeek = 7;
  StoryMenuState::lastDifficultyName = "Hard";
  openFirstWeek();
  EXPECT_EQ(StoryMenuState::curWeek, 0);
  EXPECT_EQ(menu->curDifficulty, 2);
  EXPECT_EQ(menu->txtWeekTitle->text, "STORY WEEK1");
}

TEST_F(WeekMenuTest, WithoutAnyShownWeekTheScreenStaysEmptyAndBackWorks) {
  // "x" is never completed, so the only week stays locked and therefore hidden.
  writeWeeks({{"locked", {{"Kessolin"}}, fields("\"weekBefore\": \"x\", \"hiddenUntilUnlocked\": true")}});
  open();
  EXPECT_EQ(menu->loadedWeeks->length(), 0);
  EXPECT_FALSE(menu->difficultySelectors->visible);
  // Moving, changing difficulty and accepting would each need a chosen week; with an empty list
  // they must do nothing, while escape below still works.
  for (SDL_Keycode key : {SDLK_DOWN, SDLK_RIGHT, SDLK_RETURN}) gametest::pressKey(key);
  EXPECT_FALSE(menu->selectedWeek);
  Transitions::skipNextTransIn = true;
  pressTogether({SDLK_ESCAPE});
  EXPECT_TRUE(menu->movedBack);
  EXPECT_TRUE(pendingState<states::MainMenuState>());
}

TEST_F(WeekMenuTest, NamesFromAWeekFileThatLeaveTheGameFolderCountAsMissing) {
  // Both the song name and the background name contain parent folder steps, so the chart lookup
  // and the image lookup are each tested.
  writeWeeks({week("escape", {{"../../outside"}}, ", \"weekBackground\": \"../../../outside\"")});
  open();
  ASSERT_TRUE(menu->bgSprite->graphic);  // the sprite's stand-in picture, not a file's
  // The key names the picture in use, so finding no "outside" in it shows that the image was not
  // loaded from the climbing path.
  EXPECT_EQ(menu->bgSprite->graphic->key.text().find("outside"), std::string::npos);
  gametest::pressAccept();  // the chart path climbs out too: refused like a missing one
  EXPECT_FALSE(menu->selectedWeek);
  EXPECT_FALSE(PlayState::SONG);
}
