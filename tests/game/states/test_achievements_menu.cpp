/*
 * Fills the static achievement registry with entries, unlocks and scores, opens the achievements
 * list on it and checks what the list shows and how it answers keys. The list builds its options
 * when it opens, so a test defines its entries before openList and opens the list again after
 * adding one. The selection is moved by keys, or by setting curSelected and calling
 * _changeSelection, which refreshes the name, the description and the progress. The reset prompt
 * runs as the list's subState, and its "Yes" changes the registry, the entry on screen and the
 * save.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/support/AchievementsState.h"
#include "game/support/ModsMenuTest.h"
#include "source/backend/Achievements.h"
#include "source/backend/ClientPrefs.h"
#include "source/backend/Paths.h"
#include "source/states/AchievementsMenuState.h"
#include "source/states/MainMenuState.h"
#include "vexel/VxCamera.h"
#include "vexel/util/VxSave.h"

using backend::Achievements;
using states::AchievementsMenuState;
using states::ResetAchievementSubstate;

namespace {

// The registry guard is a member, so it is destroyed only after TearDown has dropped the list that
// reads from the registry.
class AchievementsMenuTest : public gametest::ModsMenuTest {
 protected:
  gametest::AchievementsState registry;
  rt::Ref<AchievementsMenuState> list;

  void TearDown() override {
    list = nullptr;
    ModsMenuTest::TearDown();
  }
  // Fills in only what the test left out: the key "found" gets the name "FOUND" and the
  // description "About found". The default record is made anew for each call, so entries do not
  // share one.
  static void define(const std::string& key, rt::Ref<rt::Record> data = rt::record({})) {
    if (!data->has("name")) data->set("name", rt::String(key).toUpperCase());
    if (!data->has("description")) data->set("description", "About " + rt::String(key));
    Achievements::createAchievement(key, data);
  }
  void openList() {
    open(rt::make<AchievementsMenuState>());
    // The list is fetched from the running game instead of being kept from the line above, so a
    // state that never became current fails here.
    list = current<AchievementsMenuState>();
    ASSERT_TRUE(list);
  }
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const auto& o : *list->options) out.push_back(rt::Reflect::field(rt::Value(o), "name").toText().text());
    return out;
  }
  // Reads a field of the selected entry as the list holds it, so values the list worked out
  // itself, such as maxProgress, can be checked.
  rt::Value option(const char* field) const {
    return rt::Reflect::field(rt::Value(list->options->get(list->curSelected)), field);
  }
  // The icons stand in the group in the order of the options, so one index serves both.
  rt::Ref<vexel::VxSprite> icon(int i) const {
    return rt::dynamicCast<vexel::VxSprite>(list->grpOptions->group->members->get(i));
  }
};

TEST_F(AchievementsMenuTest, EntriesAreListedInRegistryOrderFourToARowAndHiddenLockedOnesAreLeftOut) {
  // "secret" is hidden and locked and is left out; "found" is hidden too but unlocked, so it is
  // listed.
  define("b");
  define("secret", rt::record({{"hidden", true}}));
  define("a");
  define("found", rt::record({{"hidden", true}}));
  define("c");
  Achievements::achievementsUnlocked->push("found");
  writeSolidPng("mods/images/achievements/found-pixel.png", 150, 150, 0xFF10E010);
  // Smoothing is switched on, so an icon without it can only owe that to its "-pixel" picture.
  backend::ClientPrefs::data->antialiasing = true;
  // An entry's ID, not the map's order, decides its place.
  Achievements::achievements->get("a")->set("ID", -1);
  openList();
  EXPECT_EQ(names(), (std::vector<std::string>{"a", "b", "found", "c"}));
  EXPECT_EQ(icon(0)->graphic, backend::Paths::image("achievements/lockedachievement"));
  EXPECT_FALSE(icon(2)->antialiasing) << "the pixel-art icon of an unlocked one";
  EXPECT_EQ(icon(2)->graphic->bitmap->getPixel32(5, 5), static_cast<int32_t>(0xFF10E010));
  // 295, 475, 655 and 835 on a 1280-wide game.
  for (int i = 0; i < 4; ++i) {
    EXPECT_DOUBLE_EQ(icon(i)->x, vexel::VxG::width / 2.0 + 15 + 180 * (i - 2)) << i;
    EXPECT_DOUBLE_EQ(icon(i)->y, 0) << i;
  }
  // A locked entry hides its name but still shows its description.
  EXPECT_EQ(list->nameText->text, rt::String("???"));
  EXPECT_EQ(list->descText->text, rt::String("About a"));
  EXPECT_DOUBLE_EQ(icon(0)->alpha, 1);
  EXPECT_DOUBLE_EQ(icon(1)->alpha, 0.6);
  list->curSelected = 2;
  list->_changeSelection();
  EXPECT_EQ(list->nameText->text, rt::String("FOUND"));
  // The view starts a screen above and glides down to the selection.
  EXPECT_LT(vexel::VxG::camera->scroll.get_y(), -600);
  frames(60);
  EXPECT_GT(vexel::VxG::camera->scroll.get_y(), -400);
}

TEST_F(AchievementsMenuTest, LeftRightWrapInTheRowAndUpDownKeepTheColumn) {
  // Six entries make a full row, 0 to 3, and a short one, 4 and 5.
  for (int i = 0; i < 6; ++i) define("k" + std::to_string(i));
  openList();
  struct Move {
    int from;
    SDL_Keycode key;
    int to;
  };
  // Right from 5 wraps to 4 within the short row. Down from 2 would reach 6, which does not exist,
  // so the selection stays; down from 0 reaches 4, and up from 1 wraps to 5 in the last row.
  const std::vector<Move> moves = {
      {5, SDLK_RIGHT, 4}, {4, SDLK_LEFT, 5}, {3, SDLK_RIGHT, 0}, {0, SDLK_LEFT, 3},
      {2, SDLK_DOWN, 2},  {2, SDLK_UP, 2},   {1, SDLK_UP, 5},    {5, SDLK_DOWN, 1}, {0, SDLK_DOWN, 4},
  };
  for (const auto& m : moves) {
    list->curSelected = m.from;
    press(m.key);
    EXPECT_EQ(list->curSelected, m.to) << m.from << " " << SDL_GetKeyName(m.key);
  }
}

TEST_F(AchievementsMenuTest, AFourEntryListMovesOnlySideways) {
  for (int i = 0; i < 4; ++i) define("k" + std::to_string(i));
  openList();
  press(SDLK_DOWN);
  press(SDLK_UP);
  EXPECT_EQ(list->curSelected, 0);
  press(SDLK_LEFT);
  EXPECT_EQ(list->curSelected, 3);
}

TEST_F(AchievementsMenuTest, ProgressIsShownRoundedDownAndTheBarTweensToIt) {
  // The text cuts 3.47 to 3.4, while the bar uses the full score: 3.47 of 10 is 34.7 percent.
  define("count", rt::record({{"maxScore", 10}, {"maxDecimals", 1}}));
  define("plain");
  define("tiny", rt::record({{"maxScore", 0.5}}));
  Achievements::variables->set("count", 3.47);
  openList();
  EXPECT_TRUE(list->progressBar->visible);
  EXPECT_EQ(list->progressTxt->text, rt::String("3.4 / 10"));
  frames(40);
  EXPECT_NEAR(list->progressBar->percent, 34.7, 1e-9);
  press(SDLK_RIGHT);
  // An entry without a target hides the bar and sets it to 0 without a tween, so no old value is
  // left to glide.
  EXPECT_FALSE(list->progressBar->visible);
  EXPECT_FALSE(list->progressTxt->visible);
  EXPECT_DOUBLE_EQ(list->progressBar->percent, 0) << "at once";
  press(SDLK_RIGHT);
  EXPECT_EQ(option("name").toText(), rt::String("tiny"));
  EXPECT_DOUBLE_EQ(option("maxProgress").toFloat(), 0) << "a target below 1 counts no progress";
  EXPECT_FALSE(list->progressBar->visible);
}

// Many decimals or a big target keep every digit a 32-bit count would lose.
TEST_F(AchievementsMenuTest, ProgressTextsAreRoundedDownWithoutLosingDigits) {
  struct Case {
    double max;
    int decimals;
    double score;
    const char* text;
  };
  // Ten to the power of 400 is beyond a double, so scaling by the decimals must not spoil the 1.5.
  // The target 5000000000 is beyond a 32-bit integer, and 2.999999 must not round up to 3.
  const std::vector<Case> cases = {
      {10, 2, 2.675, "2.67 / 10"},
      {3, 2, 2.999999, "2.99 / 3"},
      {10, 20, 1.0 / 3, "0.333333333333333 / 10"},
      {10, 400, 1.5, "1.5 / 10"},
      {5e9, 0, 4e9 + 0.5, "4000000000 / 5000000000"},
      {1e6, 4, 123456.78919, "123456.7891 / 1000000"},
  };
  for (size_t i = 0; i < cases.size(); ++i)
    define("p" + std::to_string(i), rt::record({{"maxScore", cases[i].max}, {"maxDecimals", cases[i].decimals}}));
  for (size_t i = 0; i < cases.size(); ++i) Achievements::variables->set("p" + std::to_string(i), cases[i].score);
  openList();
  for (size_t i = 0; i < cases.size(); ++i) {
    // The entry at index i is case i only because the list keeps the order in which the entries
    // were defined.
    list->curSelected = static_cast<int32_t>(i);
    list->_changeSelection();
    EXPECT_EQ(list->progressTxt->text.text(), cases[i].text) << i;
  }
}

TEST_F(AchievementsMenuTest, AnEmptyListSaysSoWithoutAGridAndBackStillLeaves) {
  openList();
  EXPECT_EQ(list->options->length(), 0);
  EXPECT_EQ(list->nameText->text, rt::String("No achievements"));
  EXPECT_EQ(list->descText->text, rt::String("A mod can add achievements of its own."));
  EXPECT_FALSE(list->progressBar->visible);
  frames(90);  // the camera at rest
  show();
  // Where a grid's backdrop would stand, the background shows; the panel holds white words.
  vxtest::expectNear(pixel(640, 100), vxtest::rgb(0x3C5AC8), 6, "no grid backdrop");
  // Counts pixels that differ clearly from the panel's colour; more than 40 of them mean that
  // letters are drawn there.
  EXPECT_GT(vxtest::countPixelsUnlike(440, 580, 400, 30, vxtest::rgb(0x182450), 60), 40);
  // With no entries there is nothing at curSelected, so the moves must not index the list and R
  // must not open a prompt.
  for (SDL_Keycode key : {SDLK_RIGHT, SDLK_DOWN, SDLK_r}) press(key);
  EXPECT_FALSE(list->subState);
  press(SDLK_ESCAPE);
  EXPECT_TRUE(list->goingBack);
  ASSERT_TRUE(framesUntil([] { return current<states::MainMenuState>() != nullptr; }, 120));
}

TEST_F(AchievementsMenuTest, TheResetPromptAsksAndYesClearsTheEntryInPlace) {
  define("won");
  define("count", rt::record({{"maxScore", 10}}));
  // One entry is unlocked without a score and the other has a score without being unlocked; either
  // is enough for R to open the prompt.
  Achievements::achievementsUnlocked->push("won");
  Achievements::variables->set("count", 3);
  openList();
  press(SDLK_r);
  auto prompt = rt::dynamicCast<ResetAchievementSubstate>(list->subState);
  ASSERT_TRUE(prompt);
  // The prompt starts on "No", so ENTER pressed right away changes nothing.
  EXPECT_FALSE(prompt->onYes);
  EXPECT_DOUBLE_EQ(prompt->noText->alpha, 1);
  EXPECT_DOUBLE_EQ(prompt->yesText->alpha, 0.6);
  EXPECT_DOUBLE_EQ(prompt->yesText->scale->x, 0.75);
  press(SDLK_RETURN);  // "No": closes, nothing changes
  EXPECT_FALSE(list->subState);
  EXPECT_TRUE(Achievements::isUnlocked("won"));

  press(SDLK_r);
  // Each opening makes a new prompt, so the reference is fetched again.
  prompt = rt::dynamicCast<ResetAchievementSubstate>(list->subState);
  ASSERT_TRUE(prompt);
  press(SDLK_RIGHT);
  EXPECT_TRUE(prompt->onYes);
  // Two presses go from "Yes" to "No" and round to "Yes" again.
  press(SDLK_LEFT);
  press(SDLK_LEFT);
  EXPECT_TRUE(prompt->onYes);
  press(SDLK_RETURN);
  EXPECT_FALSE(list->subState);
  EXPECT_FALSE(Achievements::isUnlocked("won"));
  EXPECT_EQ(list->nameText->text, rt::String("???"));
  EXPECT_EQ(list->descText->text, rt::String("About won"));
  EXPECT_EQ(icon(0)->graphic, backend::Paths::image("achievements/lockedachievement"));
  press(SDLK_r);
  EXPECT_FALSE(list->subState) << "neither unlocked nor counted any more";

  press(SDLK_RIGHT);
  EXPECT_EQ(list->progressTxt->text, rt::String("3 / 10"));
  press(SDLK_r);
  ASSERT_TRUE(list->subState);
  press(SDLK_RIGHT);
  press(SDLK_RETURN);
  EXPECT_EQ(list->progressTxt->text, rt::String("0 / 10"));
  // The score is removed from the map, not set to 0, though the text shows 0.
  EXPECT_FALSE(Achievements::variables->exists("count"));
  frames(40);
  EXPECT_NEAR(list->progressBar->percent, 0, 1e-9);
  // Stored at once.
  vexel::util::VxSharedObject::forgetAllForTesting();
  auto fresh = rt::make<vexel::util::VxSave>();
  fresh->bind("prefs", "Quillhart/Solvenna");
  const auto unlocked = rt::Array<rt::String>::convertFrom(rt::Reflect::field(fresh->data, "achievementsUnlocked"));
  ASSERT_TRUE(unlocked);
  EXPECT_EQ(unlocked->length(), 0);

  press(SDLK_ESCAPE);
  EXPECT_TRUE(list->goingBack);
}

TEST_F(AchievementsMenuTest, BackClosesThePromptWithoutAChangeAndOneEntryOpensNone) {
  define("won");
  Achievements::achievementsUnlocked->push("won");
  openList();
  press(SDLK_r);
  EXPECT_FALSE(list->subState) << "a list of one answers back alone";
  define("other");
  openList();
  press(SDLK_r);
  ASSERT_TRUE(list->subState);
  press(SDLK_RIGHT);
  // Back is pressed while "Yes" is selected and still must not reset. The same key press must not
  // reach the list behind the prompt either.
  press(SDLK_ESCAPE);
  EXPECT_FALSE(list->subState);
  EXPECT_TRUE(Achievements::isUnlocked("won"));
  EXPECT_FALSE(list->goingBack) << "the list stays";
}

}  // namespace
