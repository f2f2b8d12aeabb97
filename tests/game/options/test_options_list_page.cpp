#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <functional>
#include <string>

#include "game/support/OptionsTest.h"
#include "runtime/Error.h"
#include "runtime/Function.h"
#include "source/backend/ClientPrefs.h"
#include "source/objects/AttachedText.h"
#include "source/objects/CheckboxThingie.h"
#include "source/options/BaseOptionsMenu.h"
#include "source/options/GameplaySettingsSubState.h"
#include "vexel/VxG.h"
#include "vexel/system/frontEnds/SoundFrontEnd.h"

using backend::ClientPrefs;
using options::BaseOptionsMenu;
using options::Option;

namespace {

// A page of one row of each kind the list page changes itself; the last two keep their
// values in the page (as a mod's settings do) instead of the preferences.
class ProbePage : public BaseOptionsMenu {
 public:
  int32_t selectionChanges = 0;
  int32_t labelsAtFirstChange = -1;
  rt::Value unset;  // the "Unset" row's store: null at first
  rt::Ref<rt::Record> pair = Option::keyPair("K", "A");

  void construct() {
    title = "Probe";
    addOption(rt::make<Option>("Flag", "One line about the flag.", "downScroll"));
    addOption(rt::make<Option>("Song", "A choice.", "pauseMusic", "string", rt::Array<rt::String>::of({"A", "B", "C"})));
    auto frames = addOption(rt::make<Option>("Frames", "A number.\nOn two lines.", "safeFrames", "float"));
    frames->minValue = 2;
    frames->maxValue = 10;
    frames->changeValue = rt::Value::exactFloat(0.1);
    frames->scrollSpeed = 5;
    auto maybe = addOption(rt::make<Option>("Unset", "", "noSuchPreference", "bool"));
    maybe->getValue = rt::closure([this](rt::Args) { return unset; });
    maybe->setValue = rt::closure([this](rt::Args a) {
      unset = a[0];
      return rt::Value();
    });
    auto key = addOption(rt::make<Option>("Key", "", "noSuchPreference", "keybind"));
    key->getValue = rt::closure([this](rt::Args) { return pair->get(device()); });
    key->setValue = rt::closure([this](rt::Args a) {
      pair->set(device(), a[0]);
      return rt::Value();
    });
    BaseOptionsMenu::construct();
  }
  void changeSelection(int32_t change = 0) override {
    if (selectionChanges++ == 0) labelsAtFirstChange = grpOptions->length;
    BaseOptionsMenu::changeSelection(change);
  }
  rt::Ref<Option> row(const char* name) const {
    for (const auto& option : *optionsArray)
      if (option->name == name) return option;
    return nullptr;
  }
  static const char* device() { return backend::Controls::instance->controllerMode ? "gamepad" : "keyboard"; }
};

// One row whose kind is spelled with a capital: no kind the page knows.
class OddKindPage : public BaseOptionsMenu {
 public:
  int32_t changes = 0;
  void construct() {
    auto row = addOption(rt::make<Option>("Frames", "", "safeFrames", "Float"));
    row->onChange = rt::closure([this](rt::Args) {
      ++changes;
      return rt::Value();
    });
    BaseOptionsMenu::construct();
  }
};

// Two number rows kept in the page: a whole number moving in halves, and a short range
// below it.
class NumbersPage : public BaseOptionsMenu {
 public:
  rt::Value whole = rt::Value(0);
  rt::Value part = rt::Value::exactFloat(1);

  void construct() {
    auto w = keep(addOption(rt::make<Option>("Whole", "", "noSuchPreference", "int")), whole);
    w->changeValue = rt::Value::exactFloat(0.5);
    w->minValue = -10;
    w->maxValue = 10;
    auto p = keep(addOption(rt::make<Option>("Part", "", "noSuchPreference", "float")), part);
    p->minValue = 0;
    p->maxValue = 3;
    BaseOptionsMenu::construct();
  }

 private:
  static rt::Ref<Option> keep(rt::Ref<Option> row, rt::Value& store) {
    row->getValue = rt::closure([&store](rt::Args) { return store; });
    row->setValue = rt::closure([&store](rt::Args a) {
      store = a[0];
      return rt::Value();
    });
    return row;
  }
};

class EmptyPage : public BaseOptionsMenu {
 public:
  void construct() { BaseOptionsMenu::construct(); }
};

class OptionsListPage : public gametest::OptionsTest {
 protected:
  rt::Ref<ProbePage> page;

  void TearDown() override {
    page = nullptr;
    OptionsTest::TearDown();
  }
  // The page open and its first five updates past, so every key acts.
  void openProbe() {
    page = openPage<ProbePage>();
    frames(4);
  }
  void select(const char* name) {
    for (int i = 0; i < page->optionsArray->length() && page->curOption->name != name; i++) press(SDLK_DOWN);
    ASSERT_EQ(page->curOption->name, name);
  }
  template <class Page>
  void selectIn(const rt::Ref<Page>& p, const char* name) {
    for (int i = 0; i < p->optionsArray->length() && p->curOption->name != name; i++) press(SDLK_DOWN);
    ASSERT_EQ(p->curOption->name, name);
  }
  static rt::Ref<objects::Alphabet> label(const rt::Ref<BaseOptionsMenu>& p, int32_t i) {
    return rt::dynamicCast<objects::Alphabet>(p->grpOptions->members->get(i));
  }
  // Pixels in the rectangle (game coordinates, every other one) the test accepts.
  static int32_t count(double x, double y, double w, double h, const std::function<bool(vxtest::Rgba)>& wanted) {
    int32_t n = 0;
    for (double yy = y; yy < y + h; yy += 2)
      for (double xx = x; xx < x + w; xx += 2) n += wanted(pixel(xx, yy)) ? 1 : 0;
    return n;
  }
  static bool green(vxtest::Rgba p) { return p.g > p.r + 60 && p.g > p.b + 60; }
  static bool dark(vxtest::Rgba p) { return p.r + p.g + p.b < 400; }
  // The dark pixels where a text's letters are drawn.
  static int32_t inkOf(objects::Alphabet& text) {
    int32_t n = 0;
    for (const auto& letter : *text.letters)
      n += count(letter->x - letter->offset->x, letter->y - letter->offset->y, letter->frameWidth, letter->frameHeight, dark);
    return n;
  }
  static bool white(vxtest::Rgba p) { return p.r > 220 && p.g > 220 && p.b > 220; }
};

}  // namespace

TEST_F(OptionsListPage, APageKeepsWhatItSetBeforeTheBaseAndItsOverrideLaysOutTheSelection) {
  page = openPage<ProbePage>();
  EXPECT_EQ(page->title, "Probe");
  EXPECT_EQ(page->rpcTitle, "Options Menu");  // left null by the page
  EXPECT_EQ(page->optionsArray->length(), 5);
  EXPECT_EQ(page->selectionChanges, 1);
  EXPECT_EQ(page->labelsAtFirstChange, 5);  // after every row was built
  EXPECT_EQ(page->curOption, page->row("Flag"));
  EXPECT_EQ(page->descText->text, "One line about the flag.");
  EXPECT_EQ(page->checkboxGroup->length, 2);
  EXPECT_EQ(page->grpTexts->length, 3);
  EXPECT_EQ(page->row("Key")->get_text(), "K");  // a key-bind row shows the key's name

  // Every page needs a row: without one the first selection change fails.
  EXPECT_THROW(rt::make<EmptyPage>(), rt::Thrown);
}

TEST_F(OptionsListPage, ChecksAndValueTextsStandBesideTheirLabelsAndTheDescriptionStaysInView) {
  ClientPrefs::data->downScroll = true;
  ClientPrefs::data->safeFrames = 2.5;
  openProbe();
  frames(40);  // the labels glide to their places
  show();
  const auto flag = label(page, 0);
  const auto unset = label(page, 3);
  EXPECT_NEAR(flag->y, 60, 1);
  EXPECT_NEAR(unset->y, 60 + 3 * 72, 1);
  // The check box sits right of its label: a check on the checked row, none on the other.
  EXPECT_GT(count(flag->x + 680, flag->y, 140, 110, green), 20);
  EXPECT_EQ(count(unset->x + 680, unset->y + 20, 140, 60, green), 0);
  // The value text follows its label at the label's width plus 60.
  const auto frames = label(page, 2);
  const auto value = page->row("Frames")->child;
  EXPECT_EQ(value->text, "2.5");
  EXPECT_NEAR(value->x, frames->x + frames->get_width() + 60, 1);
  EXPECT_NEAR(value->y, frames->y, 1);
  EXPECT_GT(inkOf(*value), 20);

  // The description stands at y 600, its box fitted round it.
  const auto& desc = page->descText;
  EXPECT_DOUBLE_EQ(desc->y, 600);
  EXPECT_DOUBLE_EQ(page->descBox->x, desc->x - 10);
  EXPECT_DOUBLE_EQ(page->descBox->y, desc->y - 10);
  EXPECT_NEAR(page->descBox->get_width(), desc->get_width() + 20, 1);
  EXPECT_GT(count(desc->x, desc->y, desc->get_width(), desc->get_height(), white), 50);
  // Left of the labels and right of the value text, nothing is drawn dark.
  EXPECT_EQ(count(value->x + value->get_width() + 40, frames->y + 50, 200, 40, dark), 0);
  press(SDLK_DOWN);
  press(SDLK_DOWN);  // two lines: the box grows downward, still inside the view
  EXPECT_EQ(page->descText->text, "A number.\nOn two lines.");
  EXPECT_DOUBLE_EQ(desc->y, 600);
  EXPECT_LE(page->descBox->y + page->descBox->get_height(), vexel::VxG::height);
}

TEST_F(OptionsListPage, AcceptLeftRightAndResetWaitFiveUpdatesUpDownAndBackDoNot) {
  const bool before = ClientPrefs::data->downScroll;
  page = openPage<ProbePage>();  // the first update
  EXPECT_EQ(page->nextAccept, 4);
  frames(3);
  gametest::keyEvent(SDL_KEYDOWN, SDLK_RETURN);
  frame();  // the fifth update: still ignored
  gametest::keyEvent(SDL_KEYUP, SDLK_RETURN);
  frame();
  EXPECT_EQ(ClientPrefs::data->downScroll, before);
  EXPECT_EQ(page->nextAccept, 0);

  press(SDLK_RETURN);
  EXPECT_EQ(ClientPrefs::data->downScroll, !before);
  EXPECT_EQ(gametest::soundsPlaying("scrollMenu"), 1);
  auto check = rt::dynamicCast<objects::CheckboxThingie>(page->checkboxGroup->members->get(0));
  EXPECT_EQ(check->daValue, !before);

  // Up and down at once: there and back, with the sound twice.
  frames(10);
  gametest::keyEvent(SDL_KEYDOWN, SDLK_UP);
  gametest::keyEvent(SDL_KEYDOWN, SDLK_DOWN);
  frame();
  EXPECT_EQ(page->curSelected, 0);
  EXPECT_EQ(gametest::soundsPlaying("scrollMenu"), 2);
  gametest::keyEvent(SDL_KEYUP, SDLK_UP);
  gametest::keyEvent(SDL_KEYUP, SDLK_DOWN);
  frame();

  // Reset restores the preference default.
  press(SDLK_r);
  EXPECT_EQ(ClientPrefs::data->downScroll, ClientPrefs::defaultData->downScroll);
  EXPECT_EQ(gametest::soundsPlaying("cancelMenu"), 1);
}

TEST_F(OptionsListPage, ANumberStepsOnAPressThenRunsAfterHalfASecondHeld) {
  ClientPrefs::data->safeFrames = 2.5;
  openProbe();
  select("Frames");
  press(SDLK_RIGHT);
  EXPECT_DOUBLE_EQ(ClientPrefs::data->safeFrames, 2.6);
  EXPECT_EQ(page->row("Frames")->get_text(), "2.6");
  frames(10);

  // Held: one step at once, nothing more for half a second, then 5 a second.
  gametest::keyEvent(SDL_KEYDOWN, SDLK_RIGHT);
  frame();
  EXPECT_DOUBLE_EQ(ClientPrefs::data->safeFrames, 2.7);
  const double step = vexel::VxG::elapsed;
  int32_t held = 1;
  while ((held + 1) * step <= 0.5) {
    frame();
    held++;
  }
  EXPECT_DOUBLE_EQ(ClientPrefs::data->safeFrames, 2.7);
  for (int32_t i = 0; i < 30; i++) frame();
  EXPECT_NEAR(ClientPrefs::data->safeFrames, 2.7 + 5 * 30 * step, 0.1 + 5 * step);
  EXPECT_EQ(page->row("Frames")->get_text().text(), rt::Value(ClientPrefs::data->safeFrames).toText().text());
  frames(8);  // the last step's sound has ended
  EXPECT_EQ(gametest::soundsPlaying("scrollMenu"), 0);
  gametest::keyEvent(SDL_KEYUP, SDLK_RIGHT);
  frame();
  EXPECT_EQ(gametest::soundsPlaying("scrollMenu"), 1);  // the release, once
  EXPECT_EQ(page->holdTime, 0);

  // Held left far past the bound: it stops at the minimum.
  hold(SDLK_LEFT, 150);
  EXPECT_DOUBLE_EQ(ClientPrefs::data->safeFrames, 2);
}

TEST_F(OptionsListPage, AWholeNumberRoundsItsHalvesUpward) {
  auto numbers = openPage<NumbersPage>();
  frames(4);
  struct Case {
    int32_t start;
    SDL_Keycode key;
    int32_t written;
  };
  // Half a step from a whole number: the half always goes up, below zero too.
  const Case cases[] = {{0, SDLK_LEFT, 0}, {-2, SDLK_LEFT, -2}, {-2, SDLK_RIGHT, -1}, {2, SDLK_RIGHT, 3}, {2, SDLK_LEFT, 2}};
  for (const Case& c : cases) {
    numbers->whole = rt::Value(c.start);
    press(c.key);
    EXPECT_TRUE(numbers->whole == rt::Value(c.written)) << c.start << " gave " << numbers->whole.toText().text();
  }
}

TEST_F(OptionsListPage, AKeyHeldRunsOnIntoTheNextRowWithinThatRowsBounds) {
  auto numbers = openPage<NumbersPage>();
  frames(4);
  numbers->whole = rt::Value(8);
  gametest::keyEvent(SDL_KEYDOWN, SDLK_RIGHT);
  for (int32_t i = 0; i < 200 && numbers->holdValue < 10; i++) frame();  // stopped at the maximum
  ASSERT_DOUBLE_EQ(numbers->holdValue, 10);
  EXPECT_TRUE(numbers->whole == rt::Value(10));
  // Down while right is still held: the next row takes the running value at once.
  gametest::keyEvent(SDL_KEYDOWN, SDLK_DOWN);
  frame();
  ASSERT_EQ(numbers->curOption->name, "Part");
  EXPECT_DOUBLE_EQ(numbers->part.toFloat(), 3);
  EXPECT_EQ(numbers->curOption->get_text(), "3");
  gametest::keyEvent(SDL_KEYUP, SDLK_DOWN);
  gametest::keyEvent(SDL_KEYUP, SDLK_RIGHT);
  frame();
}

TEST_F(OptionsListPage, AChoiceWrapsOncePerPressAndAResetOutsideTheChoicesSelectsNone) {
  ClientPrefs::data->pauseMusic = "A";
  openProbe();
  select("Song");
  hold(SDLK_LEFT, 60);  // held: one change only
  EXPECT_EQ(ClientPrefs::data->pauseMusic, "C");
  EXPECT_EQ(page->row("Song")->curOption, 2);
  EXPECT_EQ(page->row("Song")->get_text(), "C");
  press(SDLK_RIGHT);
  EXPECT_EQ(ClientPrefs::data->pauseMusic, "A");

  page->row("Song")->defaultValue = "Z";
  press(SDLK_r);
  EXPECT_EQ(ClientPrefs::data->pauseMusic, "Z");
  EXPECT_EQ(page->row("Song")->curOption, -1);
  EXPECT_EQ(page->row("Song")->get_text(), "Z");
  press(SDLK_RIGHT);
  EXPECT_EQ(ClientPrefs::data->pauseMusic, "A");
}

TEST_F(OptionsListPage, AcceptOnAnOnOffRowWithoutAValueWritesTrue) {
  openProbe();
  select("Unset");
  EXPECT_TRUE(page->unset.isNull());
  press(SDLK_RETURN);
  EXPECT_TRUE(page->unset == rt::Value(true));
  press(SDLK_RETURN);
  EXPECT_TRUE(page->unset == rt::Value(false));
}

TEST_F(OptionsListPage, BackClosesThePageWithTheCancelSound) {
  openProbe();
  press(SDLK_BACKSPACE);
  EXPECT_EQ(gametest::soundsPlaying("cancelMenu"), 1);
  frame();
  EXPECT_FALSE(hub->subState);
}

TEST_F(OptionsListPage, TheHitSoundAtItsTopStaysThereAndIsStillHeard) {
  ClientPrefs::data->hitsoundVolume = 1;
  auto gameplay = openPage<options::GameplaySettingsSubState>();
  frames(4);
  selectIn(gameplay, "Hitsound Volume");
  frames(8);  // the selection's sound has ended
  EXPECT_EQ(gameplay->curOption->get_text(), "100%");
  press(SDLK_RIGHT);
  EXPECT_DOUBLE_EQ(ClientPrefs::data->hitsoundVolume, 1);
  EXPECT_EQ(gameplay->curOption->get_text(), "100%");
  EXPECT_EQ(gametest::soundsPlaying("hitsound"), 1);
  EXPECT_EQ(gametest::soundsPlaying("scrollMenu"), 1);
  press(SDLK_LEFT);
  EXPECT_DOUBLE_EQ(ClientPrefs::data->hitsoundVolume, 0.9);
  EXPECT_EQ(gameplay->curOption->get_text(), "90%");
}

// ---- key-bind rows ----

namespace {

class KeyBindRow : public OptionsListPage {
 protected:
  void SetUp() override {
    OptionsListPage::SetUp();
    vexel::VxG::sound->volume = 0.5;
    openProbe();
    select("Key");
    frames(8);
  }
  // Updates in which a key held that long is held.
  static int32_t updatesFor(double seconds) {
    frame();
    return static_cast<int32_t>(seconds / vexel::VxG::elapsed);
  }
  std::string bound(const char* device) const { return page->pair->get(device).toText().text(); }
  std::string shown() const { return page->row("Key")->get_text().text(); }
};

}  // namespace

TEST_F(KeyBindRow, CapturesTheNextKeyWhileTheVolumeKeysAreOff) {
  press(SDLK_RETURN);
  ASSERT_TRUE(page->bindingKey);
  EXPECT_EQ(page->bindingText->text, "Rebinding Key");
  EXPECT_EQ(page->bindingText2->text, "Hold ESC to Cancel\nHold Backspace to Delete");
  EXPECT_EQ(page->members->indexOf(rt::Ref<vexel::VxBasic>(page->bindingText2)), page->members->length() - 1);
  EXPECT_EQ(vexel::VxG::sound->volumeUpKeys->length(), 0);

  press(SDLK_EQUALS);  // a volume key: bound, and the volume stays
  EXPECT_FALSE(page->bindingKey);
  EXPECT_FALSE(page->bindingBlack);
  EXPECT_EQ(bound("keyboard"), "PLUS");
  EXPECT_EQ(shown(), "Plus");
  EXPECT_DOUBLE_EQ(vexel::VxG::sound->volume, 0.5);
  EXPECT_EQ(gametest::soundsPlaying("confirmMenu"), 1);

  // Once it is let go the volume keys work again.
  ASSERT_GT(vexel::VxG::sound->volumeUpKeys->length(), 0);
  press(SDLK_EQUALS);
  EXPECT_NEAR(vexel::VxG::sound->volume, 0.6, 1e-9);
}

TEST_F(KeyBindRow, EscapeTappedIsBoundAndHeldCancels) {
  press(SDLK_RETURN);
  const int32_t short_ = updatesFor(0.3);
  hold(SDLK_ESCAPE, short_);
  EXPECT_FALSE(page->bindingKey);
  EXPECT_EQ(bound("keyboard"), "ESCAPE");
  EXPECT_EQ(shown(), "Escape");
  EXPECT_TRUE(hub->subState);  // the page stays

  press(SDLK_RETURN);
  ASSERT_TRUE(page->bindingKey);
  gametest::keyEvent(SDL_KEYDOWN, SDLK_ESCAPE);
  int32_t held = 0;
  while (page->bindingKey && held < 100) {
    frame();
    held++;
  }
  EXPECT_GT(held * vexel::VxG::elapsed, 0.5);
  EXPECT_LE((held - 1) * vexel::VxG::elapsed, 0.5);
  EXPECT_EQ(gametest::soundsPlaying("cancelMenu"), 1);
  frames(10);
  gametest::keyEvent(SDL_KEYUP, SDLK_ESCAPE);
  frame();
  EXPECT_EQ(bound("keyboard"), "ESCAPE");  // left as it was
  EXPECT_TRUE(hub->subState);
}

TEST_F(KeyBindRow, BackspaceHeldDeletesTheBindAndTappedIsBound) {
  press(SDLK_RETURN);
  hold(SDLK_BACKSPACE, updatesFor(0.6));
  EXPECT_FALSE(page->bindingKey);
  EXPECT_EQ(bound("keyboard"), "NONE");
  EXPECT_EQ(shown(), "---");
  EXPECT_EQ(bound("gamepad"), "A");  // the other device's bind stays

  press(SDLK_RETURN);
  hold(SDLK_BACKSPACE, updatesFor(0.2));
  EXPECT_EQ(bound("keyboard"), "BACKSPACE");
  EXPECT_EQ(shown(), "BckSpc");
}

TEST_F(KeyBindRow, AGamepadBindsInControllerModeAndTriggersComeFirst) {
  gametest::VirtualPad pad;
  ASSERT_TRUE(pad) << SDL_GetError();
  frames(2);

  // In keyboard mode a button binds nothing, but B held still cancels.
  press(SDLK_RETURN);
  ASSERT_TRUE(page->bindingKey);
  tap(pad, SDL_CONTROLLER_BUTTON_X);
  EXPECT_TRUE(page->bindingKey);
  pad.setButton(SDL_CONTROLLER_BUTTON_B, true);
  frames(updatesFor(0.6));
  EXPECT_FALSE(page->bindingKey);
  pad.setButton(SDL_CONTROLLER_BUTTON_B, false);
  frames(2);
  EXPECT_EQ(bound("keyboard"), "K");

  // The pad's accept opens the capture in controller mode; a trigger pulled with another
  // button is the trigger.
  tap(pad, SDL_CONTROLLER_BUTTON_A);
  ASSERT_TRUE(page->bindingKey);
  ASSERT_TRUE(backend::Controls::instance->controllerMode);
  pad.setButton(SDL_CONTROLLER_BUTTON_X, true);
  pad.setAxis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767);
  frame();
  EXPECT_FALSE(page->bindingKey);
  EXPECT_EQ(bound("gamepad"), "LEFT_TRIGGER");
  EXPECT_EQ(bound("keyboard"), "K");
  pad.setButton(SDL_CONTROLLER_BUTTON_X, false);
  pad.setAxis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, -32768);
  frames(2);

  // The square button: "[" on a PS4 pad, drawn with the pad's glyph, 4 right and 5 up.
  tap(pad, SDL_CONTROLLER_BUTTON_A);
  ASSERT_TRUE(page->bindingKey);
  tap(pad, SDL_CONTROLLER_BUTTON_X);
  EXPECT_EQ(bound("gamepad"), "X");
  const auto text = page->row("Key")->child;
  EXPECT_EQ(text->text, "[");
  const auto glyph = text->letters->get(0);
  EXPECT_EQ(glyph->image, "alphabet_padglyphs");
  auto plain = rt::make<objects::Alphabet>(0, 0, "[", false);
  const auto letter = plain->letters->get(0);
  letter->set_image("alphabet_padglyphs");
  letter->updateHitbox();
  EXPECT_DOUBLE_EQ(glyph->offset->x, letter->offset->x + 4);
  EXPECT_DOUBLE_EQ(glyph->offset->y, letter->offset->y - 5);
}

TEST_F(KeyBindRow, InControllerModeTheKeyboardCancelsAndDeletesThePadsBindButBindsNothing) {
  gametest::VirtualPad pad;
  ASSERT_TRUE(pad) << SDL_GetError();
  frames(2);
  tap(pad, SDL_CONTROLLER_BUTTON_A);
  ASSERT_TRUE(page->bindingKey);
  ASSERT_TRUE(backend::Controls::instance->controllerMode);
  press(SDLK_g);  // a key is no pad input
  EXPECT_TRUE(page->bindingKey);
  hold(SDLK_ESCAPE, updatesFor(0.6));
  EXPECT_FALSE(page->bindingKey);
  EXPECT_EQ(bound("gamepad"), "A");
  EXPECT_EQ(bound("keyboard"), "K");

  // The row's working pair takes the pad's field only.
  tap(pad, SDL_CONTROLLER_BUTTON_A);
  tap(pad, SDL_CONTROLLER_BUTTON_Y);
  EXPECT_EQ(bound("gamepad"), "Y");
  const auto keys = page->row("Key")->keys;
  EXPECT_EQ(keys->get("gamepad").toText(), "Y");
  EXPECT_EQ(keys->get("keyboard").toText(), "NONE");

  tap(pad, SDL_CONTROLLER_BUTTON_A);
  ASSERT_TRUE(page->bindingKey);
  hold(SDLK_BACKSPACE, updatesFor(0.6));
  EXPECT_FALSE(page->bindingKey);
  EXPECT_EQ(bound("gamepad"), "NONE");
  EXPECT_EQ(bound("keyboard"), "K");
  EXPECT_EQ(keys->get("gamepad").toText(), "NONE");
  EXPECT_EQ(shown(), "---");

  // The pad's reset restores the pad's default, not the keyboard's.
  page->row("Key")->defaultKeys = Option::keyPair("Q", "Y");
  frames(2);
  tap(pad, SDL_CONTROLLER_BUTTON_BACK);
  EXPECT_FALSE(page->bindingKey);
  EXPECT_EQ(bound("gamepad"), "Y");
  EXPECT_EQ(bound("keyboard"), "K");
  EXPECT_EQ(shown(), "]");  // the triangle of a PS4 pad
}

TEST_F(KeyBindRow, ALongKeyNameIsSqueezedToTheWidestAKeyNameIsDrawn) {
  page->updateBind("Right Stick Digital Left");
  const auto squeezed = page->row("Key")->child;
  EXPECT_LT(squeezed->scaleX, 1);
  EXPECT_NEAR(squeezed->get_width(), page->MAX_KEYBIND_WIDTH, 2);
  EXPECT_EQ(page->grpTexts->members->indexOf(rt::Ref<vexel::VxBasic>(squeezed)), 2);  // in the old text's place
  page->updateBind("Q");
  EXPECT_DOUBLE_EQ(page->row("Key")->child->scaleX, 1);
  EXPECT_EQ(page->grpTexts->length, 3);
}

TEST_F(OptionsListPage, OnALongPageTheDescriptionStaysInPlaceWhenTheLastRowIsSelected) {
  auto gameplay = openPage<options::GameplaySettingsSubState>();
  frames(40);
  EXPECT_DOUBLE_EQ(gameplay->descText->y, 600);
  press(SDLK_UP);  // the last row, whose letters reach under the description; its text has three lines
  frames(10);
  ASSERT_EQ(gameplay->curOption->name, "Sustains as One Note");
  EXPECT_DOUBLE_EQ(gameplay->descText->y, 600);
  EXPECT_LE(gameplay->descText->y + gameplay->descText->get_height(), vexel::VxG::height);
  // The two rows above it are not covered: the page shows light between a label and its value.
  show();
  for (int32_t row : {5, 6}) {
    const auto above = label(gameplay, row);
    EXPECT_EQ(count(above->x + above->get_width() + 10, above->y + 70, 40, 20, dark), 0) << row;
  }
}

TEST_F(OptionsListPage, AKindSpelledWithACapitalChangesNothingButStillAnswersAPress) {
  ClientPrefs::data->safeFrames = 5;
  auto odd = openPage<OddKindPage>();
  frames(4);
  EXPECT_EQ(odd->curOption->get_type(), "Float");
  EXPECT_EQ(odd->curOption->get_text(), "5");  // shown as a value row
  press(SDLK_RIGHT);
  EXPECT_DOUBLE_EQ(ClientPrefs::data->safeFrames, 5);
  EXPECT_EQ(odd->changes, 1);
  EXPECT_EQ(gametest::soundsPlaying("scrollMenu"), 1);
}
