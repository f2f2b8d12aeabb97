/*
 * Drives the gameplay changers menu with simulated keys and frames, then compares three things:
 * the shared settings map, the texts on the rows and, in the last tests, the drawn pixels. The
 * menu writes straight into that map, so a test that wants a particular start puts its entries
 * there before `open()`, while one that probes a limit overwrites them afterwards. `select()` then
 * walks to a row by name, and `number()` and `textOf()` read back the stored value and its
 * displayed form.
 */
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <string>
#include <vector>

#include "game/support/MenuOverlayTest.h"
#include "source/backend/ClientPrefs.h"
#include "source/objects/CheckboxThingie.h"
#include "source/substates/GameplayChangersSubstate.h"
#include "vexel/VxG.h"
#include "vexel/util/VxSave.h"

using substates::GameplayChangersSubstate;
using substates::GameplayOption;

namespace {

class GameplayChangersTest : public gametest::MenuOverlayTest {
 protected:
  rt::Ref<GameplayChangersSubstate> menu;

  // Drops the test's own reference first, so that it does not keep the menu alive while the base
  // fixture tears down.
  void TearDown() override {
    menu = nullptr;
    MenuOverlayTest::TearDown();
  }

  // Returns the preference field itself, looked up anew on every call, so writes made by a test
  // land in the map the menu reads.
  static rt::Ref<rt::StringMap<rt::Value>>& settings() { return backend::ClientPrefs::data->gameplaySettings; }
  static double number(const char* key) { return settings()->get(key).toFloat(); }

  // Opens the menu and lets the frames pass in which it ignores accept, left, right and reset.
  void open() {
    menu = rt::make<GameplayChangersSubstate>();
    // Waits one frame more than the ignored count, so the first key a test sends is already
    // obeyed.
    MenuOverlayTest::open(menu, GameplayChangersSubstate::kIgnoredFrames + 1);
  }
  // Walks down from the current row for at most one full lap. An unknown name therefore ends in a
  // failed assertion, not an endless loop. That assertion returns from this helper only; the
  // calling test runs on.
  void select(const char* name) {
    for (int i = 0; i < menu->optionsArray->length() && menu->curOption->name != name; i++) gametest::pressKey(SDLK_DOWN);
    ASSERT_EQ(menu->curOption->name, name);
  }
  std::string textOf(const char* name) { return menu->getOptionByName(name)->get_text().text(); }
};

}  // namespace

TEST_F(GameplayChangersTest, BuildsItsRowsAndFillsMissingEntries) {
  // Both entries belong to rows and must be gone before the menu is built, since building it is
  // what fills them in.
  settings()->remove("healthloss");
  settings()->remove("botplay");
  settings()->set("opponentplay", true);
  open();
  std::vector<std::string> names;
  for (const auto& row : *menu->optionsArray) names.push_back(row->name.text());
  EXPECT_EQ(names, (std::vector<std::string>{"Scroll Type", "Scroll Speed", "Playback Rate", "Health Gain Multiplier",
                                             "Health Loss Multiplier", "Instakill on Miss", "Practice Mode", "Botplay"}));
  EXPECT_EQ(number("healthloss"), 1);
  EXPECT_TRUE(settings()->get("botplay") == rt::Value(false));
  EXPECT_TRUE(settings()->get("opponentplay").asBool());  // keys of no row stay
  EXPECT_EQ(textOf("Scroll Type"), "multiplicative");
  EXPECT_EQ(textOf("Scroll Speed"), "1X");
  // The eight rows split by kind: five show a value text, and the three switches at the end have a
  // check box instead.
  EXPECT_EQ(menu->grpTexts->length, 5);
  EXPECT_EQ(menu->checkboxGroup->length, 3);
  EXPECT_EQ(menu->curSelected, 0);

  gametest::pressKey(SDLK_UP);
  EXPECT_EQ(menu->curOption->name, "Botplay");
  gametest::pressKey(SDLK_DOWN);
  EXPECT_EQ(menu->curOption->name, "Scroll Type");
  const auto first = rt::dynamicCast<objects::Alphabet>(menu->grpOptions->members->get(0));
  const auto last = rt::dynamicCast<objects::Alphabet>(menu->grpOptions->members->get(7));
  // With row 0 selected, a label's `targetY` equals its index, so the eighth row stands at 7.
  // Unselected rows are dimmed to 0.6.
  EXPECT_EQ(first->targetY, 0);
  EXPECT_EQ(last->targetY, 7);
  EXPECT_DOUBLE_EQ(first->alpha, 1);
  EXPECT_DOUBLE_EQ(last->alpha, 0.6);
}

TEST_F(GameplayChangersTest, StepsAreRoundedAndHeldAtTheLimits) {
  open();
  select("Playback Rate");
  gametest::pressKey(SDLK_RIGHT);
  EXPECT_DOUBLE_EQ(number("songspeed"), 1.05);
  EXPECT_EQ(textOf("Playback Rate"), "1.05X");
  for (int i = 0; i < 10; i++) gametest::pressKey(SDLK_RIGHT);
  // Compared exactly on purpose: 1 plus eleven steps of 0.05 is 1.55, but a plain running sum
  // could miss it in the last bits.
  EXPECT_EQ(number("songspeed"), 1.55);  // rounded at every step: no drift after eleven

  select("Health Gain Multiplier");
  // Written behind the open menu's back, which works because a step starts from the stored value.
  // At 0, the lower limit, a step left has nowhere to go; 5 is the upper limit below.
  settings()->set("healthgain", 0);
  gametest::pressKey(SDLK_LEFT);
  EXPECT_EQ(number("healthgain"), 0);
  select("Health Loss Multiplier");
  settings()->set("healthloss", 5);
  gametest::pressKey(SDLK_RIGHT);
  EXPECT_EQ(number("healthloss"), 5);
}

TEST_F(GameplayChangersTest, TheScrollTypeDecidesTheScrollSpeedsLimitAndMark) {
  open();
  gametest::pressKey(SDLK_LEFT);  // the choices wrap
  EXPECT_EQ(settings()->get("scrolltype").toText(), "constant");
  EXPECT_EQ(textOf("Scroll Type"), "constant");
  EXPECT_EQ(textOf("Scroll Speed"), "1");

  // With "constant" the speed may rise to 6 and carries no mark; with "multiplicative" the limit
  // is 3 and the text ends in X.
  select("Scroll Speed");
  hold(SDLK_RIGHT, 200);
  EXPECT_EQ(number("scrollspeed"), 6);
  EXPECT_EQ(textOf("Scroll Speed"), "6");

  gametest::pressKey(SDLK_UP);
  // Wraps forward to "multiplicative", which must also pull the stored 6 down to the new limit of
  // 3.
  gametest::pressKey(SDLK_RIGHT);
  EXPECT_EQ(settings()->get("scrolltype").toText(), "multiplicative");
  EXPECT_EQ(number("scrollspeed"), 3);
  EXPECT_EQ(textOf("Scroll Speed"), "3X");

  // A choice steps the way of the key that went down, even while the other is held.
  menu->getOptionByName("Scroll Type")->options->push("third");
  // Left goes down and stays down. From index 0 of three choices it wraps back to "third"; the
  // right press then wraps forward to "multiplicative". Had the held left key decided, the result
  // would be "constant".
  gametest::keyEvent(SDL_KEYDOWN, SDLK_LEFT);
  gametest::step(17);
  EXPECT_EQ(settings()->get("scrolltype").toText(), "third");
  gametest::pressKey(SDLK_RIGHT);
  EXPECT_EQ(settings()->get("scrolltype").toText(), "multiplicative");
  gametest::keyEvent(SDL_KEYUP, SDLK_LEFT);
  gametest::step(17);
}

TEST_F(GameplayChangersTest, HoldingMovesInWholeStepsAfterHalfASecond) {
  open();
  select("Scroll Speed");
  gametest::keyEvent(SDL_KEYDOWN, SDLK_RIGHT);
  gametest::step(17);
  EXPECT_DOUBLE_EQ(number("scrollspeed"), 1.05);
  for (int i = 0; i < 29; i++) gametest::step(17);  // 0.5 s held: no change yet
  EXPECT_DOUBLE_EQ(number("scrollspeed"), 1.05);
  // Collects the value whenever it differs from the frame before, which gives the path of the
  // climb as well as its end.
  std::vector<double> seen;
  for (int i = 0; i < 70; i++) {
    gametest::step(17);
    const double v = number("scrollspeed");
    if (seen.empty() || seen.back() != v) seen.push_back(v);
  }
  gametest::keyEvent(SDL_KEYUP, SDLK_RIGHT);
  gametest::step(17);
  EXPECT_EQ(seen.back(), 3);
  // Times 20 turns steps of 0.05 into whole numbers: 1.05 gives 21 and passes, while 1.07 gives
  // 21.4, rounds back to 1.05 and fails.
  for (double v : seen) EXPECT_DOUBLE_EQ(v, std::round(v * 20) / 20) << "a whole step of 0.05";
  // From 1.05 to 3 there are 39 steps, so more than 20 different values rule out a few large
  // leaps.
  EXPECT_GT(seen.size(), 20u);  // it climbs, not jumps
  EXPECT_EQ(menu->holdTime, 0);
}

TEST_F(GameplayChangersTest, TheFirstFramesIgnoreChangesAndSwitchesToggleOnAccept) {
  menu = rt::make<GameplayChangersSubstate>();
  // Uses the base fixture's `open` directly, without the extra frames, so the next keys arrive
  // while the menu still ignores them.
  MenuOverlayTest::open(menu);
  gametest::pressKey(SDLK_LEFT);
  EXPECT_EQ(settings()->get("scrolltype").toText(), "multiplicative");
  // 2 differs from the default of 1, so a reset that got through would show.
  settings()->set("songspeed", 2);
  gametest::pressKey(SDLK_r);
  EXPECT_EQ(number("songspeed"), 2);
  for (int i = 0; i < GameplayChangersSubstate::kIgnoredFrames; i++) gametest::step(17);

  select("Instakill on Miss");
  gametest::pressKey(SDLK_LEFT);  // left and right do nothing on a switch
  EXPECT_FALSE(settings()->get("instakill").asBool());
  gametest::pressAccept();
  EXPECT_TRUE(settings()->get("instakill").asBool());
  // Index 0 counts check boxes, not rows: this switch is the sixth row but the first with a box.
  const auto box = rt::dynamicCast<objects::CheckboxThingie>(menu->checkboxGroup->members->get(0));
  EXPECT_TRUE(box->daValue);

  select("Playback Rate");
  gametest::pressAccept();  // accept does nothing on the other rows
  EXPECT_EQ(number("songspeed"), 2);
}

TEST_F(GameplayChangersTest, ResetRestoresEveryDefaultAndBackSavesAndCloses) {
  settings()->set("scrolltype", "constant");
  settings()->set("scrollspeed", 4.5);
  settings()->set("songspeed", 2);
  settings()->set("botplay", true);
  open();
  // No X here: the mark follows the type stored before opening, not only a change made in the
  // menu.
  EXPECT_EQ(textOf("Scroll Speed"), "4.5");
  gametest::pressKey(SDLK_r);
  EXPECT_EQ(settings()->get("scrolltype").toText(), "multiplicative");
  // The choice index has to return with the stored text, because the next step counts from it: the
  // right press below reaches "constant" from index 0.
  EXPECT_EQ(menu->getOptionByName("Scroll Type")->curOption, 0);
  for (const char* key : {"scrollspeed", "songspeed", "healthgain", "healthloss"}) EXPECT_EQ(number(key), 1) << key;
  for (const char* key : {"instakill", "practice", "botplay"}) EXPECT_TRUE(settings()->get(key) == rt::Value(false)) << key;
  EXPECT_EQ(textOf("Scroll Speed"), "1X");
  EXPECT_DOUBLE_EQ(menu->getOptionByName("Scroll Speed")->maxValue.toFloat(), 3);

  gametest::pressKey(SDLK_RIGHT);  // scroll type back to constant, stored
  gametest::pressKey(SDLK_ESCAPE);
  EXPECT_FALSE(field->state->subState);
  // Reads the save data instead of the live map, so it proves that closing the menu wrote the
  // change out.
  const rt::Value saved = rt::Reflect::field(vexel::VxG::save->data, "gameplaySettings");
  ASSERT_FALSE(saved.isNull());
  EXPECT_EQ(saved.as<rt::MapBase>()->getValue("scrolltype").toText(), "constant");
}

TEST_F(GameplayChangersTest, DrawsItsRowsOverADarkenedScreen) {
  auto white = rt::make<vexel::VxSprite>();
  // Full white makes the blend easy to work out: 255 * 0.4 = 102, the red value expected in the
  // corner.
  white->makeGraphic(vexel::VxG::width, vexel::VxG::height, static_cast<int32_t>(0xFFFFFFFF));
  field->add(white);
  open();
  field->show();
  // The backdrop's black at 0.6 leaves 40 % of the white where nothing else draws.
  const vxtest::Rgba corner = field->pixel(vexel::VxG::width - 4, vexel::VxG::height - 4);
  EXPECT_NEAR(corner.r, 102, 4);
  // The selected row's name draws at its menu place (x 200 after the glide's snap).
  const auto label = rt::dynamicCast<objects::Alphabet>(menu->grpOptions->members->get(0));
  bool drawn = false;
  // Samples every second pixel of the label's box and stops at the first whose red differs from
  // the bare corner.
  for (double x = label->x; x < label->x + label->get_width() && !drawn; x += 2)
    for (double y = label->y; y < label->y + label->get_height() && !drawn; y += 2)
      drawn = field->pixel(x, y).r != corner.r;
  EXPECT_TRUE(drawn);
}

TEST_F(GameplayChangersTest, ASwitchRowsNameIsDrawnWhereItStands) {
  open();
  select("Instakill on Miss");
  for (int i = 0; i < 60; i++) gametest::step(17);  // the rows glide to their places
  field->show();
  const auto label = rt::dynamicCast<objects::Alphabet>(menu->grpOptions->members->get(menu->curSelected));
  ASSERT_TRUE(label);
  EXPECT_NEAR(label->x, label->startPosition->x + label->targetY * label->distancePerItem->x, 0.5);
  // Counts the pixels in a strip as high as the label that differ from the plain backdrop at (4,
  // 4).
  const auto lettersIn = [&](double left, double right) {
    return gametest::pixelsUnlike(left, label->y, right, label->y + label->get_height(), field->pixel(4, 4));
  };
  const double left = label->x, right = left + label->get_width();
  // Testing both ends of the name catches a label that is cut off or drawn away from its reported
  // box; the strip after it must be almost empty.
  EXPECT_GT(lettersIn(left, left + 40), 30) << "its first letter";
  EXPECT_GT(lettersIn(right - 40, right), 30) << "its last letter";
  EXPECT_LT(lettersIn(right + 4, right + 30), 10) << "right of it, before its check box";
}
