/*
 * Drives the freeplay song list through simulated keys, wheel, gamepad and audio time, then reads
 * its rows, texts, colours, sounds and pending state. A test usually writes week data, opens a
 * fresh list over it, sends input, lets frames run and checks the result. Stored scores and charts
 * have to be in place before the list or the action that reads them. The selected index, the last
 * difficulty name and the preview vocals are static on the state, so they outlive any one list and
 * the fixture resets them around each test. Expected numbers depend on the frame count, since
 * scores, rows, colours and volumes ease over time.
 */
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/support/SongMenuTest.h"
#include "platform/gale/AudioDevice.h"
#include "source/backend/ClientPrefs.h"
#include "source/backend/Difficulty.h"
#include "source/backend/Highscore.h"
#include "source/states/FreeplayState.h"
#include "source/states/MainMenuState.h"
#include "source/states/MusicPlayer.h"
#include "source/states/PlayState.h"
#include "source/substates/GameplayChangersSubstate.h"
#include "source/substates/ResetScoreSubState.h"
#include "support/VirtualController.h"
#include "vexel/VxG.h"
#include "vexel/system/frontEnds/SoundFrontEnd.h"
#include "vexel/util/VxStringUtil.h"

using backend::Highscore;
using states::FreeplayState;

namespace {

// Fixture that holds the list under test. Its helpers build week data and feed input, while the
// screen, state switching and asset libraries come from the base fixture.
class SongListTest : public gametest::SongMenuTest {
 protected:
  rt::Ref<FreeplayState> list;

  // The two statics are set before any list exists, because a new list starts from them: a
  // leftover index of 9 would point past the end of a three-song list.
  void SetUp() override {
    SongMenuTest::SetUp();
    libraries.addShipped("songs");
    FreeplayState::curSelected = 0;
    FreeplayState::lastDifficultyName = "Normal";
  }
  // The vocals are static, so dropping the list does not release them. They and the list go before
  // the base fixture tears down what they were created on, and the statics are put back for
  // whichever test runs next.
  void TearDown() override {
    FreeplayState::destroyFreeplayVocals();
    list = nullptr;
    SongMenuTest::TearDown();
    FreeplayState::curSelected = 0;
    FreeplayState::lastDifficultyName = "Normal";
  }

  // Replaces the list with one built from the weeks as they stand now. The selection and the last
  // difficulty name carry over from the previous list, so a test that opens twice resets them
  // itself if it needs the first row.
  void open() { list = enter(rt::make<FreeplayState>()); }
  // A stored score; its key takes the difficulty's suffix from the current list.
  static void storeScore(const char* song, int32_t score, int32_t difficulty, double rating) {
    // Without the reset, a difficulty list left by another week could give the key a different
    // suffix, and the list would then look up another score.
    backend::Difficulty::resetList();
    Highscore::saveScore(song, score, difficulty, rating);
  }
  // The generated songs, then "Nowhere", whose chart does not exist.
  void openPlayableWeek() {
    // Only the first song names a colour; the other two fall back to the default, which gives the
    // colour tests two different tints to move between.
    writeWeeks({{"week1", {{"Kessolin", "dad", {250, 40, 40}}, {"Dor Uroded", "bf"}, {"Nowhere", "gf"}}}});
    open();
  }
  // One week of n songs named "Song 0" on.
  void openLongList(int n) {
    Week week{"long", {}};
    for (int i = 0; i < n; i++) week.songs.push_back({"Song " + std::to_string(i)});
    writeWeeks({week});
    open();
  }
  // Returns the indices of the rows switched on, in ascending order. On the way it checks every
  // row, shown or not: visible and active must agree, and the icon must be shown exactly when its
  // row is.
  std::vector<int> visibleRows() const {
    std::vector<int> rows;
    for (int i = 0; i < list->songs->length(); i++) {
      const auto row = list->row(i);
      EXPECT_EQ(row->visible, row->active) << i;
      EXPECT_EQ(list->iconArray->get(i)->visible, row->visible) << i;
      if (row->visible) rows.push_back(i);
    }
    return rows;
  }
  // Half open, as the list's own window is: range(7, 15) is rows 7 to 14, and equal ends give an
  // empty vector.
  static std::vector<int> range(int from, int to) {
    std::vector<int> out;
    for (int i = from; i < to; i++) out.push_back(i);
    return out;
  }
  // The event goes through the real SDL queue: the poll hands it to the input code and the step
  // lets the list react to it. Negative y moves down the list.
  static void wheel(int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.y = y;
    SDL_PushEvent(&e);
    vxtest::app().poll();
    gametest::step(17);
  }
  rt::Ref<objects::MusicPlayer> player() const { return list->player; }
  // Looks up the current music at each call, because starting or leaving a preview changes what is
  // playing.
  static const rt::Ref<vexel::sound::VxSound>& music() { return vexel::VxG::sound->music; }
};

}  // namespace

TEST_F(SongListTest, ListsTheSongsOfUnlockedWeeksWithTheirWeekColourAndIcon) {
  // The first colour is out of range on purpose: 300 is held to 255 and -5 to 0, so {300, -5, 10}
  // becomes FF 00 0A behind an opaque alpha.
  writeWeeks({
      {"first", {{"Kessolin", "dad", {300, -5, 10}}, {"Dor Uroded", "bf", {1, 2}}}},
      {"locked", {{"Hidden", "gf"}}, rt::record({{"weekBefore", "first"}})},
      {"third", {{"Prelude", "gf"}}},
  });
  open();
  struct Entry { const char* name; int week; const char* character; uint32_t color; };
  const Entry want[] = {{"Kessolin", 0, "dad", 0xFFFF000A},
                        {"Dor Uroded", 0, "bf", 0xFF9271FD},  // fewer than three components
                        {"Prelude", 2, "gf", 0xFF9271FD}};     // the locked week still counts
  ASSERT_EQ(list->songs->length(), 3);
  for (int i = 0; i < 3; i++) {
    const auto& song = list->songs->get(i);
    EXPECT_EQ(song->songName, want[i].name);
    // The week is an index into all the weeks, not only the unlocked ones, so "Prelude" is in week
    // 2 though it is the third row of two shown weeks.
    EXPECT_EQ(song->week, want[i].week) << want[i].name;
    EXPECT_EQ(static_cast<uint32_t>(song->color), want[i].color) << want[i].name;
    EXPECT_EQ(song->folder, "");
    EXPECT_EQ(list->row(i)->text, want[i].name);
    EXPECT_EQ(list->row(i)->targetY, i);
    EXPECT_FALSE(list->row(i)->isMenuItem);
    EXPECT_EQ(list->iconArray->get(i)->getCharacter(), want[i].character);
    EXPECT_EQ(list->iconArray->get(i)->sprTracker, rt::Ref<vexel::VxSprite>(list->row(i)));
  }
  EXPECT_FALSE(states::PlayState::isStoryMode);
  // The background starts directly in the colour of the selected entry, with no tween on opening.
  EXPECT_EQ(static_cast<uint32_t>(list->bg->color), 0xFFFF000A);
  EXPECT_EQ(list->diffText->text, "< NORMAL >");
  EXPECT_DOUBLE_EQ(list->row(0)->alpha, 1);
  EXPECT_DOUBLE_EQ(list->row(1)->alpha, 0.6);
  EXPECT_DOUBLE_EQ(list->iconArray->get(1)->alpha, 0.6);

  // Completing the week before opens the locked one between the others.
  states::StoryMenuState::weekCompleted->set("first", true);
  // The rows are gathered when a list is made, so the completed week shows only in a new one.
  // "Hidden" then takes index 2 and pushes "Prelude" to 3.
  open();
  ASSERT_EQ(list->songs->length(), 4);
  EXPECT_EQ(list->songs->get(2)->songName, "Hidden");
  EXPECT_EQ(list->songs->get(2)->week, 1);
}

TEST_F(SongListTest, DrawsTheRowsOverTheTintedBackgroundWithTheScoreBox) {
  storeScore("Kessolin", 4321, 1, 0.5);
  openPlayableWeek();
  frames(40);  // the score eases to the stored one
  EXPECT_EQ(list->scoreText->text, "PERSONAL BEST: 4321 (50.00%)");
  show();

  // The light grey background takes the entry's colour; the score box darkens it.
  const vxtest::Rgba tinted = pixel(20, 140);
  // The grey image scales the tint by about 0.9: 250 becomes 225 and 40 becomes 36. The score box
  // and the help strip let about 0.4 of that through: 225 becomes 90 and 36 becomes 14.
  vxtest::expectNear(tinted, {225, 36, 36, 255}, 10, "background");
  vxtest::expectNear(pixel(vexel::VxG::width - 3, 60), {90, 14, 14, 255}, 10, "score box");
  vxtest::expectNear(pixel(20, vexel::VxG::height - 3), {90, 14, 14, 255}, 10, "help strip");
  EXPECT_GT(list->scoreBG->scale->x, list->scoreText->get_width());

  // The selected row's letters cover some of the background inside its box.
  const auto row = list->row(0);
  // Samples every fourth pixel in both directions and counts those whose three channel differences
  // add up to more than 60, well above the tolerance of the colour checks.
  int letterPixels = 0;
  for (double y = row->y; y < row->y + row->get_height(); y += 4)
    for (double x = row->x; x < row->x + row->get_width(); x += 4) {
      const vxtest::Rgba p = pixel(x, y);
      if (std::abs(p.r - tinted.r) + std::abs(p.g - tinted.g) + std::abs(p.b - tinted.b) > 60) letterPixels++;
    }
  EXPECT_GT(letterPixels, 10);

  // A colour change tweens over a second.
  gametest::pressKey(SDLK_DOWN);
  EXPECT_TRUE(list->colorTween);
  EXPECT_EQ(static_cast<uint32_t>(list->intendedColor), 0xFF9271FD);
  // 62 frames at 60 a second are about 1.03 s, just past the end of the one-second tween. A frame
  // count under 60 would still find it running.
  frames(62);
  EXPECT_FALSE(list->colorTween);
  EXPECT_EQ(static_cast<uint32_t>(list->bg->color), 0xFF9271FD);
}

TEST_F(SongListTest, EachRowsLettersStandAtItsOwnPlaceAndFollowTheSelectionThere) {
  openPlayableWeek();
  // Pixels unlike the background in a box above the help strip.
  const auto lettersIn = [&](double left, double top, double right, double bottom) {
    return gametest::pixelsUnlike(left, top, right, std::min<double>(bottom, vexel::VxG::height - 40),
                        pixel(vexel::VxG::width - 20, 400));
  };
  // Both passes are needed: at the start the eased selection is 0, so only the second pass shows
  // that rows are placed relative to it.
  for (const bool moved : {false, true}) {
    SCOPED_TRACE(moved ? "after a move down" : "at the start");
    if (moved) gametest::pressKey(SDLK_DOWN);
    frames(70);  // the selection eases in, the colour tween ends
    // The positions below are only worth checking once the easing has settled, so this stops the
    // test instead of reporting every row as misplaced.
    ASSERT_NEAR(list->lerpSelected, FreeplayState::curSelected, 0.01);
    show();
    for (int i = 0; i < list->songs->length(); ++i) {
      const auto row = list->row(i);
      if (!row->visible) continue;
      SCOPED_TRACE(row->text.text());
      // The place the list gives the row, from its own index.
      const double offset = row->targetY - list->lerpSelected;
      // With the selection at 0, row 1 has offset 1 and stands 1.3 item distances below the start
      // position. The 1.3 applies to y only; x moves by one plain distance.
      EXPECT_NEAR(row->y, offset * 1.3 * row->distancePerItem->y + row->startPosition->y, 0.5);
      EXPECT_NEAR(row->x, offset * row->distancePerItem->x + row->startPosition->x, 0.5);
      // Its letters are drawn there, and the gap down to the next row is clear.
      const double right = row->x + row->get_width();
      EXPECT_GT(lettersIn(row->x, row->y, right, row->y + row->get_height()), 400);
      // Starts 6 pixels below the row to skip the edges of its letters. This catches letters drawn
      // away from the position their row reports.
      EXPECT_LT(lettersIn(row->x, row->y + row->get_height() + 6, right, row->y + row->get_height() + 60), 20);
    }
  }
}

TEST_F(SongListTest, OnlyTheRowsNearTheEasedSelectionAreSwitchedOn) {
  openLongList(30);
  struct Case { double lerp; int from, to; };
  // The ranges match lerp - 4 and lerp + 4, halves rounded up, held to the list and with the end
  // left out. 10.5 gives 6.5 and 14.5, so 7 to 15; 27.6 gives 24 and 32, cut to 30; 1 gives -3,
  // raised to 0.
  const Case cases[] = {{10.5, 7, 15}, {1, 0, 5}, {0, 0, 4}, {27.6, 24, 30}, {29, 25, 30}};
  for (const Case& c : cases) {
    FreeplayState::curSelected = static_cast<int32_t>(c.lerp);
    list->lerpSelected = c.lerp;
    // Zero elapsed time leaves the eased selection where the test put it, so the window is
    // computed from the exact value: 10.5 eased to 10 would give rows 6 to 13.
    list->updateTexts(0);
    EXPECT_EQ(visibleRows(), range(c.from, c.to)) << c.lerp;
  }

  // While the selection runs down the list, never more than eight rows are on.
  list->lerpSelected = FreeplayState::curSelected = 0;
  // The key stays down across the loop, so the selection keeps repeating while the eased value
  // trails behind it. The window follows the eased value, which is why its width holds during the
  // run.
  gametest::keyEvent(SDL_KEYDOWN, SDLK_DOWN);
  size_t most = 0;
  for (int i = 0; i < 90; i++) {
    gametest::step(17);
    most = std::max(most, visibleRows().size());
  }
  gametest::keyEvent(SDL_KEYUP, SDLK_DOWN);
  EXPECT_LE(most, 8u);
  EXPECT_GT(FreeplayState::curSelected, 10);
  // A row's place follows the eased selection.
  const auto row = list->row(FreeplayState::curSelected);
  // Ends the easing by hand. The row's offset is then exactly 0 and it has to stand on the start
  // position, with no tolerance needed.
  list->lerpSelected = FreeplayState::curSelected;
  list->updateTexts(0);
  EXPECT_DOUBLE_EQ(row->x, row->startPosition->x);
  EXPECT_DOUBLE_EQ(row->y, row->startPosition->y);
}

TEST_F(SongListTest, HoldingAMoveRepeatsItEveryTenthAfterHalfASecond) {
  struct Case { bool shift; int rows; };
  // The press moves once, then repeats fall at 0.5, 0.6, 0.7, 0.8, 0.9 and 1.0 s: seven rows in
  // 1.05 s. Shift triples every move, giving 21. Thirty rows keep either count from wrapping.
  for (const Case c : {Case{false, 7}, Case{true, 21}}) {
    openLongList(30);
    if (c.shift) gametest::keyEvent(SDL_KEYDOWN, SDLK_LSHIFT);
    holdFor(SDLK_DOWN, 63);  // 1.05 s
    if (c.shift) gametest::keyEvent(SDL_KEYUP, SDLK_LSHIFT);
    EXPECT_EQ(FreeplayState::curSelected, c.rows) << "shift " << c.shift;
    // The next list would otherwise open on the row this pass ended on.
    FreeplayState::curSelected = 0;
  }
}

TEST_F(SongListTest, HomeEndWheelAndBothEndsWrap) {
  openLongList(10);
  gametest::pressKey(SDLK_UP);
  EXPECT_EQ(FreeplayState::curSelected, 9);
  gametest::pressKey(SDLK_DOWN);
  EXPECT_EQ(FreeplayState::curSelected, 0);
  gametest::pressKey(SDLK_END);
  EXPECT_EQ(FreeplayState::curSelected, 9);
  gametest::pressKey(SDLK_HOME);
  EXPECT_EQ(FreeplayState::curSelected, 0);

  wheel(-1);  // towards the player: down the list
  EXPECT_EQ(FreeplayState::curSelected, 1);
  gametest::keyEvent(SDL_KEYDOWN, SDLK_LSHIFT);
  // Shift turns two notches into six rows: 1 - 6 is -5, which goes to the last entry and not to 5
  // as a modulo would. The second turn has room, so 9 - 6 is 3.
  wheel(2);  // six rows up from 1 lands on the last entry
  EXPECT_EQ(FreeplayState::curSelected, 9);
  wheel(2);
  EXPECT_EQ(FreeplayState::curSelected, 3);
  // Shift is released and stepped once so that it does not stay held beyond this test.
  gametest::keyEvent(SDL_KEYUP, SDLK_LSHIFT);
  gametest::step(17);
}

TEST_F(SongListTest, WithOneSongOnlyTheDifficultyMoves) {
  writeWeeks({{"one", {{"Kessolin"}}}});
  open();
  for (SDL_Keycode key : {SDLK_UP, SDLK_DOWN, SDLK_HOME, SDLK_END}) gametest::pressKey(key);
  wheel(1);
  // 40 frames last about 0.67 s, long enough to reach the repeat that starts at half a second.
  holdFor(SDLK_DOWN, 40);
  EXPECT_EQ(FreeplayState::curSelected, 0);
  // The difficulty wraps at both ends of Easy, Normal, Hard: from index 1 RIGHT goes to 2, then to
  // 0, and LEFT goes back to 2.
  gametest::pressKey(SDLK_RIGHT);
  EXPECT_EQ(list->diffText->text, "< HARD >");
  gametest::pressKey(SDLK_RIGHT);
  EXPECT_EQ(list->diffText->text, "< EASY >");
  gametest::pressKey(SDLK_LEFT);
  EXPECT_EQ(list->curDifficulty, 2);
  EXPECT_EQ(FreeplayState::lastDifficultyName, "Hard");
}

TEST_F(SongListTest, TheDifficultyFollowsTheEntryAndItsWeek) {
  // Three weeks with different difficulty lists, each holding one song, so every move also changes
  // which names are valid.
  writeWeeks({
      {"full", {{"Kessolin"}}},
      {"short", {{"Prelude"}}, rt::record({{"startUnlocked", true}, {"difficulties", "Easy, Normal"}})},
      {"single", {{"Dor Uroded"}}, rt::record({{"startUnlocked", true}, {"difficulties", "Erect"}})},
  });
  open();
  gametest::pressKey(SDLK_RIGHT);
  EXPECT_EQ(list->diffText->text, "< HARD >");

  gametest::pressKey(SDLK_DOWN);  // no "Hard" here: the default one
  EXPECT_EQ(list->diffText->text, "< NORMAL >");
  EXPECT_EQ(list->curDifficulty, 1);
  // Moving also publishes the entry's week, which the difficulty list and the play state depend
  // on.
  EXPECT_EQ(states::PlayState::storyWeek, 1);

  gametest::pressKey(SDLK_DOWN);  // one name: no arrows
  EXPECT_EQ(list->diffText->text, "ERECT");
  EXPECT_EQ(list->curDifficulty, 0);

  // Two moves pass through "Prelude" on the way back, so "Hard" has to come from the entry itself
  // and not from the last name used, which has been replaced since.
  gametest::pressKey(SDLK_UP);
  gametest::pressKey(SDLK_UP);  // the first entry remembers "Hard"
  EXPECT_EQ(list->diffText->text, "< HARD >");
  EXPECT_EQ(list->songs->get(0)->lastDifficulty, "Hard");

  // HOME selects first, so the difficulty being left is saved on the entry it selects.
  gametest::pressKey(SDLK_END);
  EXPECT_EQ(list->diffText->text, "ERECT");
  // "Erect" is the difficulty being left, and it overwrites the "Hard" remembered on entry 0. The
  // first week has no "Erect", so the default is chosen and then stored there.
  gametest::pressKey(SDLK_HOME);
  EXPECT_EQ(list->diffText->text, "< NORMAL >");
  EXPECT_EQ(list->songs->get(0)->lastDifficulty, "Normal");
}

TEST_F(SongListTest, ThePersonalBestEasesToTheStoredScoreAndRating) {
  // Stored before the list opens, since the list reads the score when it selects its first entry.
  storeScore("Kessolin", 1000, 1, 0.875);
  openPlayableWeek();
  EXPECT_EQ(list->intendedScore, 1000);
  EXPECT_DOUBLE_EQ(list->intendedRating, 0.875);
  // The frame that made the list updated it once: 1000 - 1000 e^-0.4, rounded down.
  EXPECT_EQ(list->lerpScore, 329);
  gametest::step(17);
  // Eases on from the whole number: 1000 - 671 e^-0.4 is about 550.2, rounded down.
  EXPECT_EQ(list->lerpScore, 550);
  frames(30);
  // Rounding down alone would stall short of the target: from 997 the next step gives 997.99,
  // which is 997 again. Reaching 1000 exactly takes a final snap.
  EXPECT_EQ(list->lerpScore, 1000);
  EXPECT_DOUBLE_EQ(list->lerpRating, 0.875);
  EXPECT_EQ(list->scoreText->text, "PERSONAL BEST: 1000 (87.50%)");

  // After a reset through the prompt the display eases back down to nothing.
  gametest::pressKey(SDLK_r);
  ASSERT_TRUE(rt::dynamicCast<substates::ResetScoreSubState>(list->subState));
  // LEFT moves the prompt to its confirming choice; the accept then clears the score and closes
  // the prompt.
  gametest::pressKey(SDLK_LEFT);
  gametest::pressAccept();
  EXPECT_EQ(Highscore::getScore("Kessolin", 1), 0);
  // Closing the prompt makes the list read the score again and go on updating. Without both, the
  // display would stay at 1000.
  EXPECT_EQ(list->intendedScore, 0);
  EXPECT_TRUE(list->persistentUpdate);
  frames(30);
  EXPECT_EQ(list->scoreText->text, "PERSONAL BEST: 0 (0.00%)");
}

TEST_F(SongListTest, AMissingChartShowsTheErrorUntilTheSelectionOrDifficultyChanges) {
  openPlayableWeek();
  FreeplayState::curSelected = 2;
  // Setting the static index alone changes nothing else, so a move by 0 makes the list take over
  // the new entry's week, difficulty and score.
  list->changeSelection(0, false);
  // Checks the message, its place and that nothing else happened: no chart kept, no switch under
  // way and this list still the active state. Finding the prefix at position 0 means the text
  // starts with it.
  const auto expectError = [&](const char* how) {
    EXPECT_TRUE(list->missingText->visible) << how;
    EXPECT_TRUE(list->missingTextBG->visible) << how;
    const std::string text = list->missingText->text.text();
    EXPECT_EQ(text.rfind("ERROR WHILE LOADING CHART:\n", 0), 0u) << text;
    EXPECT_NE(text.find("nowhere"), std::string::npos) << text;
    EXPECT_DOUBLE_EQ(list->missingText->y, (vexel::VxG::height - list->missingText->get_height()) / 2);
    EXPECT_FALSE(states::PlayState::SONG) << how;
    EXPECT_EQ(rt::Ref<vexel::VxState>(list), vexel::VxG::get_state());
    EXPECT_FALSE(pendingState<vexel::VxState>()) << how;
  };

  gametest::pressAccept();
  expectError("accept");
  // Three songs, so DOWN from index 2 wraps to 0, and the UP below wraps back to the entry without
  // a chart.
  gametest::pressKey(SDLK_DOWN);
  EXPECT_FALSE(list->missingText->visible);
  EXPECT_FALSE(list->missingTextBG->visible);

  gametest::pressKey(SDLK_UP);
  // Gives the preview some menu music to silence, so that its return can be measured after the
  // failure.
  vexel::VxG::sound->playMusic(rt::Value(backend::Paths::music("menuLoop")), 1);
  gametest::pressKey(SDLK_SPACE);  // the preview reads the chart too
  expectError("preview");
  EXPECT_EQ(list->instPlaying, -1);
  EXPECT_FALSE(player()->playingMusic);
  EXPECT_FALSE(FreeplayState::vocals);
  // The menu music, silenced for the preview, comes back by 0.5 a second up to 0.7.
  EXPECT_NEAR(music()->get_volume(), 0.5 / 60, 1e-6);
  frames(40);
  EXPECT_NEAR(music()->get_volume(), 0.5 * 41 / 60, 0.01);
  frames(120);
  EXPECT_NEAR(music()->get_volume(), 0.7, 0.01);
  gametest::pressKey(SDLK_LEFT);
  EXPECT_FALSE(list->missingText->visible);
}

// A chart that would make more notes than a song can have is refused where it is chosen;
// one held note as long as a billion ms plays, its sustain cut where the song ends.
TEST_F(SongListTest, AChartOfTooManyNotesIsRefusedAndOneEndlessSustainPlays) {
  gametest::writeText("mods/data/kessolin/kessolin.json", gametest::millionNoteChart());
  openPlayableWeek();
  // The refusal happens on accept, before any switch starts, so the list stays usable and the play
  // state never sees the chart.
  gametest::pressAccept();
  ASSERT_TRUE(list->missingText->visible);
  EXPECT_EQ(list->missingText->text.text(), std::string("ERROR WHILE LOADING CHART:\n") + gametest::kMillionNoteRefusal);
  EXPECT_FALSE(states::PlayState::SONG);  // not kept
  EXPECT_EQ(rt::Ref<vexel::VxState>(list), vexel::VxG::get_state());
  EXPECT_FALSE(pendingState<vexel::VxState>());

  const std::string endless =
      R"({"song": {"song": "Kessolin", "bpm": 120, "speed": 1, "notes": [{"sectionNotes": [[0, 0, 1e9]]}]}})";
  // A tiny file can still ask for an enormous sustain, so the length of the text says nothing
  // about how many notes a chart makes.
  EXPECT_LT(endless.size(), 150u);
  gametest::writeText("mods/data/kessolin/kessolin.json", endless);
  Transitions::skipNextTransIn = true;  // switch at once, so the next state is there to read
  gametest::keyEvent(SDL_KEYDOWN, SDLK_RETURN);
  gametest::step(17);
  gametest::keyEvent(SDL_KEYUP, SDLK_RETURN);
  EXPECT_TRUE(pendingState<states::PlayState>());
}

TEST_F(SongListTest, AcceptStartsTheChosenSongOutsideStoryMode) {
  openPlayableWeek();
  // Set to the opposite of what is expected, so the check below shows that accepting clears it.
  states::PlayState::isStoryMode = true;
  gametest::pressKey(SDLK_DOWN);
  gametest::pressKey(SDLK_RIGHT);
  Transitions::skipNextTransIn = true;  // switch at once, so the next state is there to read
  gametest::keyEvent(SDL_KEYDOWN, SDLK_RETURN);
  gametest::step(17);
  gametest::keyEvent(SDL_KEYUP, SDLK_RETURN);

  EXPECT_TRUE(pendingState<states::PlayState>());
  ASSERT_TRUE(states::PlayState::SONG);
  EXPECT_EQ(rt::Reflect::field(states::PlayState::SONG, "song").toText(), "Dor Uroded");
  EXPECT_FALSE(states::PlayState::isStoryMode);
  // Normal is index 1 and RIGHT made it 2, which has to reach the play state together with the
  // chart.
  EXPECT_EQ(states::PlayState::storyDifficulty, 2);
  EXPECT_FALSE(list->persistentUpdate);
}

TEST_F(SongListTest, BackLeavesForTheMainMenuAndTheOverlaysOpenOnTheirKeys) {
  openPlayableWeek();
  gametest::pressKey(SDLK_LCTRL);
  EXPECT_TRUE(rt::dynamicCast<substates::GameplayChangersSubstate>(list->subState));
  EXPECT_FALSE(list->persistentUpdate);
  // One press must not do both: the overlay takes ESCAPE, and the list, updating again, must not
  // read the same press as its own way out.
  gametest::pressKey(SDLK_ESCAPE);  // closes the menu, not the list
  EXPECT_FALSE(list->subState);
  EXPECT_TRUE(list->persistentUpdate);
  EXPECT_FALSE(pendingState<vexel::VxState>());

  gametest::pressKey(SDLK_r);
  const auto prompt = rt::dynamicCast<substates::ResetScoreSubState>(list->subState);
  ASSERT_TRUE(prompt);
  // The prompt gets the selected song and the index of the difficulty shown, 1 for Normal.
  EXPECT_EQ(prompt->song, "Kessolin");
  EXPECT_EQ(prompt->difficulty, 1);
  EXPECT_EQ(prompt->week, -1);
  gametest::pressKey(SDLK_ESCAPE);
  EXPECT_FALSE(list->subState);

  Transitions::skipNextTransIn = true;
  gametest::keyEvent(SDL_KEYDOWN, SDLK_ESCAPE);
  gametest::step(17);
  gametest::keyEvent(SDL_KEYUP, SDLK_ESCAPE);
  EXPECT_TRUE(pendingState<states::MainMenuState>());
  EXPECT_FALSE(list->persistentUpdate);
}

// ---- the preview player ----

TEST_F(SongListTest, SpacePreviewsTheSelectedSongAndBackReturnsToTheList) {
  openPlayableWeek();
  gametest::pressKey(SDLK_SPACE);
  ASSERT_TRUE(player()->playingMusic);
  // Holds the index of the entry being previewed; -1 stands for none.
  EXPECT_EQ(list->instPlaying, 0);
  ASSERT_TRUE(music());
  EXPECT_GT(music()->get_length(), 0);
  EXPECT_EQ(music()->_sound, backend::Paths::inst("Kessolin"));
  ASSERT_TRUE(FreeplayState::vocals);
  EXPECT_EQ(FreeplayState::vocals->_sound, backend::Paths::voices("Kessolin"));
  EXPECT_TRUE(FreeplayState::vocals->get_playing());
  EXPECT_TRUE(player()->visible);
  EXPECT_FALSE(list->scoreText->visible);
  EXPECT_FALSE(list->diffText->visible);
  EXPECT_EQ(player()->songTxt->text, "PLAYING: Kessolin");
  EXPECT_EQ(player()->timeTxt->text, "< 0:00 / " +
                                         vexel::util::VxStringUtil::formatTime(music()->get_length() / 1000) + " >");
  EXPECT_EQ(list->bottomText->text, "Press SPACE to Pause / Press ESCAPE to Exit / Press R to Reset the Song");
  EXPECT_FALSE(vexel::VxG::autoPause);

  // The list is frozen: no move, no overlay, no song start.
  for (SDL_Keycode key : {SDLK_DOWN, SDLK_LCTRL, SDLK_RETURN, SDLK_r}) gametest::pressKey(key);
  EXPECT_EQ(FreeplayState::curSelected, 0);
  EXPECT_FALSE(list->subState);
  EXPECT_FALSE(pendingState<vexel::VxState>());

  gametest::pressKey(SDLK_SPACE);
  EXPECT_TRUE(player()->get_paused());
  EXPECT_EQ(player()->songTxt->text, "PLAYING: Kessolin (PAUSED)");
  gametest::pressKey(SDLK_SPACE);
  EXPECT_FALSE(player()->get_paused());

  // The first ESCAPE closes only the player. The vocals go, the menu music replaces the
  // instrumental, and the list's own texts return.
  gametest::pressKey(SDLK_ESCAPE);
  EXPECT_FALSE(player()->playingMusic);
  EXPECT_FALSE(player()->visible);
  EXPECT_TRUE(list->scoreText->visible);
  EXPECT_EQ(list->instPlaying, -1);
  EXPECT_FALSE(FreeplayState::vocals);
  EXPECT_EQ(music()->_sound, backend::Paths::music("menuLoop"));
  EXPECT_EQ(list->bottomText->text.text().rfind("Press SPACE to listen to the Song", 0), 0u);
  // The menu music comes back near silence and then fades up to full volume, unlike the return
  // after a failed preview, which stops at 0.7.
  const double early = music()->get_volume();
  EXPECT_LT(early, 0.1);
  frames(70);
  EXPECT_DOUBLE_EQ(music()->get_volume(), 1);
  EXPECT_EQ(rt::Ref<vexel::VxState>(list), vexel::VxG::get_state());
}

TEST_F(SongListTest, RateKeysStepHoldAndStayWithinBounds) {
  openPlayableWeek();
  gametest::pressKey(SDLK_SPACE);
  // Eleven presses of 0.05 each: 1 + 0.55 is 1.55. The keys also pass the rate on to both sounds
  // as their pitch.
  for (int i = 0; i < 11; i++) gametest::pressKey(SDLK_UP);
  EXPECT_DOUBLE_EQ(player()->playbackRate, 1.55);
  EXPECT_EQ(player()->playbackTxt->text, "1.55x");
  EXPECT_DOUBLE_EQ(music()->get_pitch(), 1.55);
  EXPECT_DOUBLE_EQ(FreeplayState::vocals->get_pitch(), 1.55);

  struct Case { double rate; const char* text; };
  // Covers the padding to two decimals (1.1 reads 1.10), the rounding (1.234 to 1.23) and the
  // bounds: 0.1 is raised to 0.25 and 7 is lowered to 3.
  const Case texts[] = {{1, "1.00x"}, {1.05, "1.05x"}, {1.1, "1.10x"}, {2.5, "2.50x"}, {0.3, "0.30x"},
                        {0.1, "0.25x"}, {7, "3.00x"}, {1.234, "1.23x"}};
  for (const Case& c : texts) {
    player()->set_playbackRate(c.rate);
    // The setter stores the rate but does not refresh the text, so callers have to ask for that.
    player()->updatePlaybackTxt();
    EXPECT_EQ(player()->playbackTxt->text, c.text) << c.rate;
  }
  // By name too: the setter rounds, holds to the bounds and returns what it stored, and
  // leaves the sounds' rate alone.
  const rt::Value rate[] = {rt::Value(1.234)};
  const rt::Value stored = rt::Reflect::callNamed(rt::Value(player()), "set_playbackRate", rate);
  EXPECT_DOUBLE_EQ(stored.toFloat(), 1.23);
  EXPECT_DOUBLE_EQ(player()->playbackRate, 1.23);
  EXPECT_DOUBLE_EQ(music()->get_pitch(), 1.55);

  // Held past 0.6 s the rate climbs a step every frame, up to the bound.
  player()->set_playbackRate(1);
  // 36 frames reach 0.6 s and ten more give ten steps: the press makes 1.05 and the steps bring it
  // to about 1.55. The tolerance is one step.
  holdFor(SDLK_UP, 36 + 10);
  // The press, then one step a frame past 0.6 s (the frame at 0.6 s falls either side).
  EXPECT_NEAR(player()->playbackRate, 1.55, 0.05 + 1e-9);
  holdFor(SDLK_UP, 200);
  EXPECT_DOUBLE_EQ(player()->playbackRate, 3);

  // Reset rewinds and puts the rate back; leaving the player resets the rate too.
  gametest::pressKey(SDLK_r);
  EXPECT_DOUBLE_EQ(player()->playbackRate, 1);
  EXPECT_DOUBLE_EQ(music()->get_pitch(), 1);
  gametest::pressKey(SDLK_UP);
  gametest::pressKey(SDLK_ESCAPE);
  EXPECT_DOUBLE_EQ(player()->playbackRate, 1);
  EXPECT_EQ(player()->playbackTxt->text, "1.00x");
}

TEST_F(SongListTest, SeekingStopsAtBothEndsAndResetKeepsAPausedPreviewPaused) {
  openPlayableWeek();
  gametest::pressKey(SDLK_SPACE);
  const double length = music()->get_length();
  // Moves playback on by hand, so the position does not depend on how long the test really takes.
  gale::AudioDevice::advanceForTesting(400);
  gametest::step(17);

  // A seek jumps a second, so from about 400 ms it would land before the start and is held to 0.
  // The sound is paused while the key is down, and wasPlaying remembers to resume it on release.
  gametest::keyEvent(SDL_KEYDOWN, SDLK_LEFT);  // within the first second: to the start
  gametest::step(17);
  EXPECT_TRUE(player()->wasPlaying);
  EXPECT_TRUE(player()->get_paused());
  EXPECT_DOUBLE_EQ(player()->curTime, 0);
  EXPECT_DOUBLE_EQ(music()->get_time(), 0);
  EXPECT_DOUBLE_EQ(FreeplayState::vocals->get_time(), 0);
  gametest::keyEvent(SDL_KEYUP, SDLK_LEFT);
  gametest::step(17);
  EXPECT_FALSE(player()->wasPlaying);
  EXPECT_FALSE(player()->get_paused());

  // Both sounds are moved together, 300 ms before the end, so a one-second jump has to stop at the
  // length.
  music()->set_time(length - 300);
  FreeplayState::vocals->set_time(length - 300);
  gametest::pressKey(SDLK_RIGHT);  // within the last second: to the end
  EXPECT_DOUBLE_EQ(player()->curTime, length);

  gametest::pressKey(SDLK_SPACE);  // paused by hand
  // Releasing the key resumes only a preview that was playing when the seek began, so one paused
  // by hand stays paused, through the reset as well.
  gametest::pressKey(SDLK_LEFT);
  EXPECT_TRUE(player()->get_paused()) << "a seek keeps a paused preview paused";
  EXPECT_EQ(player()->songTxt->text, "PLAYING: Kessolin (PAUSED)");
  gametest::pressKey(SDLK_r);
  EXPECT_DOUBLE_EQ(music()->get_time(), 0);
  EXPECT_EQ(player()->timeTxt->text.text().rfind("< 0:00 / ", 0), 0u);
  EXPECT_TRUE(player()->get_paused());
}

TEST_F(SongListTest, LaggingVocalsAreRealignedInTheSameUpdate) {
  openPlayableWeek();
  gametest::pressKey(SDLK_SPACE);
  gale::AudioDevice::advanceForTesting(500);
  gametest::step(17);
  const double at = music()->get_time();
  // The music must have moved on, or there would be no position for the vocals to lag behind.
  ASSERT_GT(at, 5);
  // 40 ms behind is well beyond the 5 ms allowed below, and a single step has to bring the vocals
  // back without pausing either sound.
  FreeplayState::vocals->set_time(at - 40);
  gametest::step(17);
  EXPECT_LT(std::abs(FreeplayState::vocals->get_time() - music()->get_time()), 5);
  EXPECT_FALSE(player()->get_paused());
}

TEST_F(SongListTest, AShortSongNameShiftsThePlayerLayout) {
  writeWeeks({{"names", {{"Abc"}, {"Abcdefgh"}}}});
  open();
  const auto& p = player();
  // The same title for both entries, so any difference between the layouts comes from the length
  // of the selected name and not from the text's width.
  p->songTxt->set_text("PLAYING: same width");
  struct Layout { double song, box, time; };
  const auto layoutFor = [&](int entry) {
    FreeplayState::curSelected = entry;
    p->positionSong();
    return Layout{p->songTxt->x, p->songBG->scale->x, p->timeTxt->x};
  };
  const Layout shortName = layoutFor(0), longName = layoutFor(1);
  EXPECT_DOUBLE_EQ(longName.song - shortName.song, 27);
  // 27 further left widens the box by 27, and a further 18.
  EXPECT_DOUBLE_EQ(shortName.box - longName.box, 27 + 18);
  // The time text stays centred under its box, then moves 2 to the right.
  const double width = vexel::VxG::width;
  // The box ends at the right edge, so its centre is width - box / 2, rounded here to a whole
  // pixel. Half the time text's own width is still in the result, but it is equal for both layouts
  // and cancels in the difference.
  const auto offCentre = [&](const Layout& l) { return l.time - std::trunc(width - l.box / 2 + 0.5); };
  EXPECT_DOUBLE_EQ(offCentre(shortName) - offCentre(longName), 2);
}

TEST_F(SongListTest, APreviewWithoutAudioShowsNoTimeAndDoesNotFail) {
  // The chart loads and asks for vocals, but no sound files go with it. The preview therefore
  // opens with a length of zero, and seeking, pausing and resetting have to cope with that.
  gametest::writeText("assets/shared/data/silent/silent.json",
                      R"({"song": {"song": "Silent", "notes": [], "bpm": 100, "needsVoices": true, "speed": 1}})");
  writeWeeks({{"quiet", {{"Silent"}, {"Kessolin"}}}});
  open();
  gametest::pressKey(SDLK_SPACE);
  ASSERT_TRUE(player()->playingMusic);
  EXPECT_EQ(player()->timeTxt->text, "< 0:00 / 0:00 >");
  for (SDL_Keycode key : {SDLK_LEFT, SDLK_RIGHT, SDLK_UP, SDLK_SPACE, SDLK_r}) gametest::pressKey(key);
  // A held seek takes another path than a single press, so it is tried on the empty length too.
  holdFor(SDLK_RIGHT, 40);
  EXPECT_EQ(player()->timeTxt->text, "< 0:00 / 0:00 >");
  gametest::pressKey(SDLK_ESCAPE);
  EXPECT_FALSE(player()->playingMusic);
}

TEST_F(SongListTest, LeavingTheListRestoresAutoPauseAndTheMenuMusic) {
  openPlayableWeek();
  gametest::pressKey(SDLK_SPACE);
  EXPECT_FALSE(vexel::VxG::autoPause);
  // With the music stopped, nothing is playing when the list goes, so the menu music has to be
  // started by the leaving itself.
  music()->stop();
  // The preview turned auto-pause off globally. Leaving puts back the player's stored setting,
  // which is made true here so that the change can be seen.
  backend::ClientPrefs::data->autoPause = true;
  gametest::switchTo(rt::make<vexel::VxState>());
  EXPECT_TRUE(vexel::VxG::autoPause);
  ASSERT_TRUE(music());
  EXPECT_EQ(music()->_sound, backend::Paths::music("menuLoop"));
  EXPECT_TRUE(music()->get_playing());
}

TEST_F(SongListTest, AGamepadMovesTheSelectionAndTheDifficulty) {
  openPlayableWeek();
  auto controller = vxtest::openRestingController();
  ASSERT_TRUE(controller.pad) << SDL_GetError();
  SDL_Joystick* pad = controller.pad;
  // The new device has to be polled and stepped once before its buttons count, so that the first
  // press is seen as a change from rest.
  vxtest::app().poll();
  gametest::step(17);
  // Down and up each get their own poll and step. Without the release being seen, a second press
  // of the same button would not be a new one.
  const auto press = [&](SDL_GameControllerButton button) {
    SDL_JoystickSetVirtualButton(pad, button, 1);
    vxtest::app().poll();
    gametest::step(17);
    SDL_JoystickSetVirtualButton(pad, button, 0);
    vxtest::app().poll();
    gametest::step(17);
  };
  press(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
  EXPECT_EQ(FreeplayState::curSelected, 1);
  press(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
  EXPECT_EQ(list->diffText->text, "< HARD >");
  press(SDL_CONTROLLER_BUTTON_DPAD_UP);
  EXPECT_EQ(FreeplayState::curSelected, 0);
  // The removal is polled before the test ends, so no later test finds the pad still connected.
  controller.remove();
  vxtest::app().poll();
  gametest::step(17);
}

TEST_F(SongListTest, AnEmptyListShowsAnEmptyScreenWhoseBackWorks) {
  // The week waits on "elsewhere", which is never completed here, so every song is filtered out.
  writeWeeks({{"locked", {{"Kessolin"}}, rt::record({{"weekBefore", "elsewhere"}})}});
  open();
  EXPECT_EQ(list->songs->length(), 0);
  // Each of these would index the selected song if there were one. None may open anything, start a
  // preview or change the remembered difficulty.
  for (SDL_Keycode key : {SDLK_DOWN, SDLK_RIGHT, SDLK_SPACE, SDLK_RETURN, SDLK_r, SDLK_HOME}) gametest::pressKey(key);
  EXPECT_FALSE(list->subState);
  EXPECT_FALSE(player()->playingMusic);
  EXPECT_EQ(FreeplayState::lastDifficultyName, "Normal");
  Transitions::skipNextTransIn = true;
  gametest::keyEvent(SDL_KEYDOWN, SDLK_ESCAPE);
  gametest::step(17);
  gametest::keyEvent(SDL_KEYUP, SDLK_ESCAPE);
  EXPECT_TRUE(pendingState<states::MainMenuState>());
}
