// The player's standing after judged notes: rating names, full-combo labels, the score
// text with the scripts' vetoes, and the health icons' ease and placement.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "game/support/PlayStateTest.h"

namespace {

using gametest::PlayStateTest;
using states::PlayState;
using veradid::LuaUtils;

// SetUp starts a song before each test body, so the score text, bar and icons exist; the tests
// then write the counters by hand and call RecalculateRating, with no notes judged.
class Standing : public PlayStateTest {
 protected:
  void SetUp() override {
    PlayStateTest::SetUp();
    play();
  }
  // Overwrites the counts in row order, so a later call replaces the earlier one instead of adding
  // to it.
  void hits(int sick, int good, int bad, int poor) {
    const int counts[] = {sick, good, bad, poor};
    for (int i = 0; i < 4; ++i) game->ratingsData->get(i)->hits = counts[i];
  }
  static std::string stop() { return LuaUtils::Function_Stop.toText().text(); }
};

TEST_F(Standing, TheRatingNameIsTheFirstRowAboveThePercent) {
  struct Case { double percent; const char* name; };
  for (const Case& c : {Case{0.1, "You Suck!"}, Case{0.69, "Nice"}, Case{0.9, "Sick!"}, Case{0.95, "Sick!"},
                        Case{1, "Perfect!!"}, Case{1.5, "Perfect!!"}}) {
    // With 100 played, the quotient is the case's percent: 1.5 becomes 150 of 100, which is cut to
    // 1 and takes the last name.
    game->totalPlayed = 100;
    game->totalNotesHit = c.percent * 100;
    game->RecalculateRating();
    EXPECT_EQ(game->ratingName, rt::String(c.name)) << c.percent;
  }
  EXPECT_DOUBLE_EQ(game->ratingPercent, 1);  // clamped
  // Nothing judged yet: "?" and the percent as it was.
  game->totalPlayed = 0;
  game->RecalculateRating();
  EXPECT_EQ(game->ratingName, rt::String("?"));
  // The 1 is what the loop's last case left, so this check depends on running after the loop.
  EXPECT_DOUBLE_EQ(game->ratingPercent, 1);
}

TEST_F(Standing, TheFullComboLabelFollowsTheWorstRatingHitAndTheMisses) {
  struct Case { int sick, good, bad, misses; const char* label; };
  // Neighbouring cases change one count: a single bad turns GFC into FC, and a single miss turns
  // the same hits into SDCB. With ten misses the label is Clear.
  for (const Case& c : {Case{0, 0, 0, 0, ""}, Case{3, 0, 0, 0, "SFC"}, Case{3, 2, 0, 0, "GFC"}, Case{3, 2, 1, 0, "FC"},
                        Case{3, 2, 0, 1, "SDCB"}, Case{3, 2, 0, 10, "Clear"}}) {
    hits(c.sick, c.good, c.bad, 0);
    game->songMisses = c.misses;
    game->RecalculateRating();
    EXPECT_EQ(game->ratingFC, rt::String(c.label)) << c.label;
  }
}

TEST_F(Standing, TheScoreTextHoldsTheScoreAloneWithItsSpaces) {
  game->songScore = 1200;
  game->RecalculateRating();
  EXPECT_EQ(game->scoreTxt->text, rt::String(" 1200  \n"));
  // The flag takes away one of the two spaces before the line break, so the strings must match to
  // the character.
  game->instakillOnMiss = true;
  game->RecalculateRating();
  EXPECT_EQ(game->scoreTxt->text, rt::String(" 1200 \n"));
}

TEST_F(Standing, ScriptsSeeTheValuesAndMayVetoTheRatingOrTheText) {
  // veto is a Lua global that the test switches between calls, so one script covers both hooks; a
  // hook that isn't chosen returns nothing and lets the step go on.
  auto s = script("veto = ''\nupdated = 0\n"
                  "function onRecalculateRating() if veto == 'rating' then return '" + stop() + "' end end\n"
                  "function preUpdateScore() if veto == 'text' then return '" + stop() + "' end end\n"
                  "function onUpdateScore(miss) updated = updated + 1 end\n"
                  "function values() return score .. '/' .. misses .. '/' .. ratingName .. '/' .. updated end");
  game->songScore = 10;
  game->totalPlayed = 2;
  game->totalNotesHit = 2;
  s->set("veto", "rating");
  game->RecalculateRating();
  EXPECT_EQ(game->ratingName, rt::String("?"));   // kept
  EXPECT_EQ(game->scoreTxt->text, rt::String(" 10  \n"));  // the text still refreshed
  EXPECT_EQ(s->call("values"), rt::Value("10/0/?/1"));
  s->set("veto", "text");
  game->songScore = 20;
  game->RecalculateRating();
  EXPECT_EQ(game->scoreTxt->text, rt::String(" 10  \n"));
  // The rating went through and the script sees the new score, but updated is still 1: a veto in
  // preUpdateScore also keeps onUpdateScore from being called.
  EXPECT_EQ(s->call("values"), rt::Value("20/0/Perfect!!/1"));
}

TEST_F(Standing, AMissOrBotPlayStartsNoBop) {
  vexel::tweens::VxTween::globalManager->clear();  // the bop of set-up's first text
  // Reset by hand, so that a tween found later can only come from the calls below.
  game->scoreTxtTween = nullptr;
  game->RecalculateRating(true);
  EXPECT_FALSE(game->scoreTxtTween);
  game->cpuControlled = true;
  game->RecalculateRating();
  EXPECT_FALSE(game->scoreTxtTween);
  game->cpuControlled = false;
  game->RecalculateRating();
  ASSERT_TRUE(game->scoreTxtTween);
  tick(1.01);
  EXPECT_FALSE(game->scoreTxtTween);
  EXPECT_DOUBLE_EQ(game->scoreTxt->scale->x, 1);
}

TEST_F(Standing, IconsEaseBackAndStandEitherSideOfTheBarsCentre) {
  game->iconP1->scale.set(1.2, 1.2);
  rt::call(game->updateIconsScale, std::vector<rt::Value>{rt::Value::exactFloat(1.0 / 60)});
  // In one sixtieth of a second the 0.2 above rest shrinks by exp(-0.15), about 0.861, which
  // leaves a scale near 1.172.
  EXPECT_NEAR(game->iconP1->scale->x, 1 + 0.2 * std::exp(-0.15), 1e-12);
  rt::call(game->updateIconsPosition, {});
  const double centre = game->healthBar->barCenter;
  // The place depends on the scale, so the scale step runs first. At 1.172 the player's icon
  // starts about 13 left of the centre.
  EXPECT_NEAR(game->iconP1->x, centre + (150 * game->iconP1->scale->x - 150) / 2 - 26, 1e-9);
  EXPECT_NEAR(game->iconP2->x, centre - 150 * game->iconP2->scale->x / 2 - 52, 1e-9);
}

TEST_F(Standing, ASetHealthMovesTheBarAndTheIconsFrames) {
  // The property write runs the setter: 0.2 out of a full 2 is 10 percent, low enough for the
  // player's icon to show frame 1.
  rt::Reflect::setProperty(rt::Value(game), "health", rt::Value::exactFloat(0.2));
  EXPECT_DOUBLE_EQ(game->health, 0.2);
  EXPECT_DOUBLE_EQ(game->healthBar->percent, 10);
  EXPECT_EQ(game->iconP1->animation->get_curAnim()->curFrame, 1);
  EXPECT_EQ(game->iconP2->animation->get_curAnim()->curFrame, 0);
  rt::Reflect::setField(rt::Value(game), "health", rt::Value::exactFloat(1.9));
  EXPECT_DOUBLE_EQ(game->healthBar->percent, 10);  // a plain write only stores
}

}  // namespace
