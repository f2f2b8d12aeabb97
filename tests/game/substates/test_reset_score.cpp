/*
 * Drives the score-reset question with real key events and checks its layout, fade, sounds and
 * effect on saved scores. A test saves scores, opens the overlay for a song or a week position,
 * switches between yes and no, then accepts or backs out and reads Highscore again. Week tests
 * also fill WeekData's shared map and list, whose order decides which week a position means.
 */
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include "game/support/MenuOverlayTest.h"
#include "game/support/MenuSounds.h"
#include "source/backend/Difficulty.h"
#include "source/backend/Highscore.h"
#include "source/backend/WeekData.h"
#include "source/substates/ResetScoreSubState.h"
#include "vexel/VxG.h"

using backend::Highscore;
using backend::WeekData;
using substates::ResetScoreSubState;

namespace {

class ResetScoreTest : public gametest::MenuOverlayTest {
 protected:
  // The difficulty list is shared static state. Resetting it makes index 1 read "Normal" and index
  // 2 "Hard" in the questions below.
  void SetUp() override {
    MenuOverlayTest::SetUp();
    backend::Difficulty::resetList();
  }
  // Uses the text's present width, so it must be called after the text has its final scale.
  static double centred(const rt::Ref<objects::Alphabet>& text) { return (vexel::VxG::width - text->get_width()) / 2; }
  // The map finds a week by file name and the list gives its position, so a week has to be entered
  // in both.
  static void loadWeek(const char* file, const char* weekName) {
    WeekData::weeksLoaded->set(file, rt::make<WeekData>(rt::Value(rt::record({{"weekName", weekName}})), file));
    WeekData::weeksList->push(file);
  }
};

}  // namespace

TEST_F(ResetScoreTest, SongModeAsksWithTheIconAndErasesOnlyOnYes) {
  Highscore::saveScore("Kessolin", 500, 1, 0.5);
  auto prompt = rt::make<ResetScoreSubState>("Kessolin", 1, "bf");
  open(prompt);
  const auto& lines = *prompt->alphabetArray;
  EXPECT_EQ(lines[1]->text, "Kessolin (Normal)?");  // 18 characters: full scale
  EXPECT_DOUBLE_EQ(lines[1]->scaleX, 1);
  EXPECT_DOUBLE_EQ(lines[0]->y, 180);
  EXPECT_DOUBLE_EQ(lines[1]->y, 270);
  // The name stands 60 right of centre when an icon is shown; in week mode, without an icon, it is
  // exactly centred.
  EXPECT_DOUBLE_EQ(lines[1]->x, centred(lines[1]) + 60);
  ASSERT_TRUE(prompt->icon);
  EXPECT_DOUBLE_EQ(prompt->icon->y, 240);
  EXPECT_DOUBLE_EQ(prompt->yesText->y, 420);
  EXPECT_DOUBLE_EQ(prompt->yesText->x, centred(prompt->yesText) - 200);
  EXPECT_DOUBLE_EQ(prompt->noText->x, centred(prompt->noText) + 200);
  // "No" is chosen at once, whatever the fade.
  EXPECT_DOUBLE_EQ(prompt->noText->alpha, 1);
  EXPECT_DOUBLE_EQ(prompt->yesText->alpha, 0.6);
  EXPECT_DOUBLE_EQ(prompt->yesText->scale->x, 0.75);

  // Opening starts on "No", so one press moves to "Yes" and turns the icon to its second frame.
  gametest::pressKey(SDLK_LEFT);
  EXPECT_TRUE(prompt->onYes);
  EXPECT_EQ(prompt->icon->animation->_curAnim->curFrame, 1);
  EXPECT_EQ(gametest::soundsPlaying("scrollMenu", 1), 1);
  gametest::pressKey(SDLK_RIGHT);
  EXPECT_FALSE(prompt->onYes);
  // The count takes in the sound of the first press as well: one for left and one for right make
  // 2.
  EXPECT_EQ(gametest::soundsPlaying("scrollMenu", 1), 2);
  gametest::pressAccept();  // "No": closes, score kept
  EXPECT_FALSE(field->state->subState);
  EXPECT_EQ(gametest::soundsPlaying("cancelMenu", 1), 1);
  EXPECT_EQ(Highscore::getScore("Kessolin", 1), 500);

  auto yes = rt::make<ResetScoreSubState>("Kessolin", 1, "bf");
  open(yes);
  // Right also leads from "No" to "Yes": either arrow flips the choice, whatever side the option
  // stands on.
  gametest::pressKey(SDLK_RIGHT);
  gametest::pressAccept();
  EXPECT_FALSE(field->state->subState);
  EXPECT_EQ(Highscore::getScore("Kessolin", 1), 0);
  // Erasing clears the rating saved with the score, not just the points.
  EXPECT_EQ(Highscore::getRating("Kessolin", 1), 0);
}

TEST_F(ResetScoreTest, ALongQuestionIsNarrowedWithItsIcon) {
  auto prompt = rt::make<ResetScoreSubState>("Dor Uroded", 1, "bf");  // 20 characters
  auto plain = rt::make<objects::HealthIcon>("bf");
  open(prompt);
  const auto& second = prompt->alphabetArray->get(1);
  // "Dor Uroded (Normal)?" has 20 characters and gets 0.8, not the 0.9 that shrinking it to 18
  // would give. The offset shrinks alike: 60 * 0.8 = 48.
  EXPECT_DOUBLE_EQ(second->scaleX, 0.8);
  EXPECT_DOUBLE_EQ(second->x, centred(second) + 48);
  // The scaled width is cut to a whole number: 152 * 0.8 = 121.6 would become 121. The icon's
  // overlap with the name scales too, from 10 to 8.
  EXPECT_DOUBLE_EQ(prompt->icon->get_width(), static_cast<int32_t>(plain->get_width() * 0.8));
  EXPECT_DOUBLE_EQ(prompt->icon->x, second->x - prompt->icon->get_width() + 8);
}

TEST_F(ResetScoreTest, WeekModeNamesTheWeekAtItsListPositionAndErasesThatWeek) {
  loadWeek("week1", "First");
  loadWeek("hiddenWeek", "Hidden");
  loadWeek("week3", "Third");
  Highscore::saveWeekScore("week1", 100, 2);
  Highscore::saveWeekScore("week3", 300, 2);

  // Position 2 is the third list entry, "week3". The week between the two saved ones takes up
  // position 1, so skipping it when counting would give the wrong name. These positions need a
  // list that starts empty.
  auto prompt = rt::make<ResetScoreSubState>("", 2, "", 2);
  open(prompt);
  const auto& second = prompt->alphabetArray->get(1);
  EXPECT_EQ(second->text, "Third (Hard)?");
  EXPECT_DOUBLE_EQ(second->x, centred(second));
  EXPECT_FALSE(prompt->icon);
  gametest::pressKey(SDLK_LEFT);
  gametest::pressAccept();
  EXPECT_EQ(Highscore::getWeekScore("week3", 2), 0);
  EXPECT_EQ(Highscore::getWeekScore("week1", 2), 100);

  // A position past the list erases nothing.
  auto outside = rt::make<ResetScoreSubState>("", 2, "", 7);
  open(outside);
  gametest::pressKey(SDLK_LEFT);
  gametest::pressAccept();
  EXPECT_FALSE(field->state->subState);
  EXPECT_EQ(Highscore::getWeekScore("week1", 2), 100);
}

TEST_F(ResetScoreTest, FadesInToItsLimitsAndBackCancels) {
  Highscore::saveScore("Kessolin", 500, 1);
  auto prompt = rt::make<ResetScoreSubState>("Kessolin", 1, "bf");
  open(prompt, 13);  // about 0.2 s
  // This amounts to a rise of about 1.5 a second: 0.2 s * 1.5 = 0.3, with some room for frame
  // timing.
  EXPECT_NEAR(prompt->bg->alpha, 0.3, 0.03);
  // Sixty steps of 17 ms add 1020 ms, more than the fade needs. The exact values after it show
  // that the alphas stop at their limits instead of climbing on.
  for (int i = 0; i < 60; i++) gametest::step(17);
  EXPECT_DOUBLE_EQ(prompt->bg->alpha, 0.6);
  EXPECT_DOUBLE_EQ(prompt->alphabetArray->get(0)->alpha, 1);
  EXPECT_DOUBLE_EQ(prompt->icon->alpha, 1);

  // "Yes" is chosen first, so the kept score shows that backing out overrides the choice.
  gametest::pressKey(SDLK_LEFT);
  gametest::pressKey(SDLK_ESCAPE);
  EXPECT_FALSE(field->state->subState);
  EXPECT_EQ(gametest::soundsPlaying("cancelMenu", 1), 1);
  EXPECT_EQ(Highscore::getScore("Kessolin", 1), 500);
}

TEST_F(ResetScoreTest, EachLineAndOptionIsDrawnWhereItStandsWithoutOverlaps) {
  // Both choices are drawn because the chosen option is larger, which changes the widths and gaps
  // of "yes" and "no".
  for (const bool onYes : {false, true}) {
    SCOPED_TRACE(onYes ? "yes chosen" : "no chosen");
    auto prompt = rt::make<ResetScoreSubState>("Kessolin", 1, "bf");
    open(prompt, 30);  // faded in
    if (onYes) gametest::pressKey(SDLK_LEFT);
    field->show();
    // Letters over the black screen: pixels in a box of the line's height.
    const auto lettersIn = [](const rt::Ref<objects::Alphabet>& text, double left, double right) {
      return gametest::pixelsUnlike(left, text->y, right, text->y + text->get_height(), {0, 0, 0, 255});
    };
    const auto& first = prompt->alphabetArray->get(0);
    const auto& second = prompt->alphabetArray->get(1);
    struct Line {
      const char* name;
      rt::Ref<objects::Alphabet> text;
      bool clearOnTheLeft;  // the icon stands left of the song's name
    };
    for (const Line& line : {Line{"question", first, true}, Line{"name", second, false},
                             Line{"yes", prompt->yesText, true}, Line{"no", prompt->noText, true}}) {
      SCOPED_TRACE(line.name);
      const double left = line.text->x, right = left + line.text->get_width();
      // Lit pixels within 40 units of both ends show that the stated width matches what is drawn;
      // the nearly empty strips outside, starting 4 units off, show that nothing spills over.
      EXPECT_GT(lettersIn(line.text, left, left + 40), 30) << "its first letter";
      EXPECT_GT(lettersIn(line.text, right - 40, right), 30) << "its last letter";
      EXPECT_LT(lettersIn(line.text, right + 4, right + 80), 10) << "right of it";
      if (line.clearOnTheLeft) {
        EXPECT_LT(lettersIn(line.text, left - 80, left - 4), 10) << "left of it";
      }
    }
    // The icon covers no more of the name than the few units it is meant to.
    EXPECT_NEAR(prompt->icon->x + prompt->icon->get_width(), second->x + 10, 0.5);
    EXPECT_LT(prompt->yesText->x + prompt->yesText->get_width(), prompt->noText->x);
    // Closes the overlay so that the second round opens on a state without one.
    gametest::pressKey(SDLK_ESCAPE);
  }
}
