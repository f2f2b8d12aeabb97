#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <memory>
#include <string>
#include <vector>

#include "game/support/OptionsTest.h"
#include "source/backend/ClientPrefs.h"
#include "source/options/ControlsSubState.h"
#include "vexel/VxG.h"
#include "vexel/input/gamepad/VxGamepadManager.h"
#include "vexel/input/keyboard/VxKey.h"
#include "vexel/system/frontEnds/SoundFrontEnd.h"
#include "vexel/tweens/misc/ColorTween.h"

using backend::ClientPrefs;
using options::ControlsSubState;
using Key = vexel::input::keyboard::VxKey;

namespace {

class ControlsPage : public gametest::OptionsTest {
 protected:
  rt::Ref<ControlsSubState> page;

  void SetUp() override {
    OptionsTest::SetUp();
    vexel::VxG::sound->volume = 0.5;
  }
  void TearDown() override {
    page = nullptr;
    OptionsTest::TearDown();
  }
  // The page open and past the moment after opening that ignores input.
  void openControls() {
    page = openPage<ControlsSubState>();
    frames(6);
  }
  // The selectable row of the display id, then the column.
  void select(int32_t displayId, bool alt = false) {
    const int32_t count = page->curOptionsValid->length();
    const int32_t target = page->curOptionsValid->indexOf(displayId);
    ASSERT_GE(target, 0);
    // The shorter way round.
    const bool down = (target - page->curSelected + count) % count <= count / 2;
    for (int i = 0; i < count && page->curSelected != target; i++) press(down ? SDLK_DOWN : SDLK_UP);
    ASSERT_EQ(page->curOptionsValid->get(page->curSelected), displayId);
    if (page->curAlt != alt) press(SDLK_RIGHT);
  }
  static std::vector<int32_t> keys(const char* bind) {
    std::vector<int32_t> out;
    if (auto list = ClientPrefs::keyBinds->get(bind))
      for (int32_t code : *list) out.push_back(code);
    return out;
  }
  // The two texts of the selected bind row.
  std::vector<std::string> shown() const {
    std::vector<std::string> out;
    for (int32_t n = 0; n < 2; n++) {
      auto text = rt::dynamicCast<objects::Alphabet>(page->grpBinds->members->get(2 * page->curSelected + n));
      out.push_back(text ? text->text.text() : "(none)");
    }
    return out;
  }
  rt::Ref<objects::Alphabet> optionText(int32_t displayId) const {
    for (const auto& member : *page->grpOptions->members)
      if (auto text = rt::dynamicCast<objects::Alphabet>(member); text && text->ID == displayId) return text;
    return nullptr;
  }
  void bindWith(SDL_Keycode sym) {
    press(SDLK_RETURN);
    ASSERT_TRUE(page->binding);
    press(sym);
    EXPECT_FALSE(page->binding);
  }
  static vxtest::Rgba tinted(uint32_t argb) {
    // The white picture times the tint, under the grid's faint white (0x33) at full alpha.
    auto over = [](int c) { return static_cast<int>(c * (1 - 0x33 / 255.0) + 0x33 + 0.5); };
    return {static_cast<uint8_t>(over((argb >> 16) & 0xFF)), static_cast<uint8_t>(over((argb >> 8) & 0xFF)),
            static_cast<uint8_t>(over(argb & 0xFF)), 255};
  }
};

constexpr int32_t A = Key::A, S = Key::S, LEFT = Key::LEFT, DOWN = Key::DOWN;

}  // namespace

TEST_F(ControlsPage, KeyboardModeListsEveryBindAndGamepadModeLeavesOutVolumeAndDebug) {
  openControls();
  EXPECT_EQ(page->lastID, 27);
  EXPECT_EQ(page->grpOptions->length, 18);  // 17 binds and the reset row
  EXPECT_EQ(page->grpBinds->length, 34);
  EXPECT_EQ(page->grpBlacks->length, 34);
  EXPECT_EQ(page->curOptionsValid->get(0), 1);
  EXPECT_EQ(shown(), (std::vector<std::string>{"A", "Left"}));
  // Near the top the list rests with display id 3 at row 0.
  EXPECT_EQ(optionText(3)->targetY, 0);
  EXPECT_EQ(optionText(1)->targetY, -2);
  EXPECT_DOUBLE_EQ(optionText(1)->alpha, 1);
  EXPECT_DOUBLE_EQ(optionText(2)->alpha, 0.6);

  press(SDLK_UP);  // from the first row to the reset row, which rests at row 4
  EXPECT_EQ(page->curOptionsValid->get(page->curSelected), 27);
  EXPECT_EQ(optionText(27)->targetY, 4);
  EXPECT_FALSE(page->selectSpr->visible);
  press(SDLK_RIGHT);  // the column still toggles there
  EXPECT_TRUE(page->curAlt);
  press(SDLK_DOWN);
  EXPECT_EQ(page->curSelected, 0);
  EXPECT_TRUE(page->selectSpr->visible);

  // Switching mode and moving down in one frame: the second row of the new list.
  gametest::keyEvent(SDL_KEYDOWN, SDLK_LCTRL);
  gametest::keyEvent(SDL_KEYDOWN, SDLK_DOWN);
  frame();
  gametest::keyEvent(SDL_KEYUP, SDLK_LCTRL);
  gametest::keyEvent(SDL_KEYUP, SDLK_DOWN);
  frame();
  EXPECT_FALSE(page->onKeyboardMode);
  EXPECT_EQ(page->lastID, 18);
  EXPECT_EQ(page->grpOptions->length, 13);
  EXPECT_EQ(page->curSelected, 1);
  EXPECT_FALSE(page->curAlt);
  EXPECT_EQ(page->controllerSpr->animation->get_name(), "gamepad");
  for (const auto& member : *page->grpDisplay->members) {
    auto header = rt::dynamicCast<objects::Alphabet>(member);
    ASSERT_TRUE(header);
    EXPECT_NE(header->text, "VOLUME");
  }
}

TEST_F(ControlsPage, TheSelectedSlotIsHighlightedOnTheModesTint) {
  openControls();
  frames(60);  // the texts glide in from below, the grid fades in
  show();
  const auto box = rt::dynamicCast<vexel::VxSprite>(page->grpBlacks->members->get(0));
  const auto alt = rt::dynamicCast<vexel::VxSprite>(page->grpBlacks->members->get(1));
  EXPECT_EQ(page->selectSpr->sprTracker, box);
  EXPECT_EQ(page->bg->color, static_cast<int32_t>(0xFF7192FDu));
  // The white highlight over the primary box, the plain dark box beside it, and the tint
  // where nothing else is drawn.
  const auto lit = pixel(box->x + 240, box->y + 70);
  const auto dim = pixel(alt->x + 240, alt->y + 70);
  EXPECT_GT(lit.r + lit.g + lit.b, 600);
  EXPECT_LT(dim.r + dim.g + dim.b, lit.r + lit.g + lit.b - 150);
  vxtest::expectNear(pixel(1240, 700), tinted(0xFF7192FD), 4, "keyboard tint");

  press(SDLK_RIGHT);
  EXPECT_EQ(page->selectSpr->sprTracker, alt);
  frame();
  show();
  const auto litAlt = pixel(alt->x + 240, alt->y + 70);
  EXPECT_GT(litAlt.r + litAlt.g + litAlt.b, 600);

  press(SDLK_LCTRL);
  frames(40);
  EXPECT_EQ(page->bg->color, static_cast<int32_t>(0xFFFD7194u));
  show();
  vxtest::expectNear(pixel(1240, 700), tinted(0xFFFD7194), 4, "gamepad tint");

  // A switch while the tint still fades starts the new fade from the colour reached.
  page->swapMode();
  frames(10);
  const int32_t reached = page->bg->color;
  EXPECT_NE(reached, static_cast<int32_t>(0xFFFD7194u));
  EXPECT_NE(reached, static_cast<int32_t>(0xFF7192FDu));
  page->swapMode();
  auto fade = rt::dynamicCast<vexel::tweens::misc::ColorTween>(page->colorTween);
  ASSERT_TRUE(fade);
  EXPECT_EQ(fade->startColor, reached);
  EXPECT_EQ(fade->endColor, static_cast<int32_t>(0xFFFD7194u));
}

TEST_F(ControlsPage, ABindKeepsEachKeyOnceAndAnEmptyListTakesTheKeyFirst) {
  ClientPrefs::keyBinds->get("debug_2")->clear();
  openControls();
  ASSERT_EQ(keys("note_left"), (std::vector<int32_t>{A, LEFT}));
  bindWith(SDLK_LEFT);  // the primary of [A, Left] bound to Left
  EXPECT_EQ(keys("note_left"), (std::vector<int32_t>{LEFT}));
  EXPECT_EQ(shown(), (std::vector<std::string>{"Left", "---"}));
  EXPECT_EQ(gametest::soundsPlaying("confirmMenu"), 1);

  press(SDLK_DOWN);  // Down: [S, Down]; its own key again still ends the capture
  bindWith(SDLK_s);
  EXPECT_EQ(keys("note_down"), (std::vector<int32_t>{S, DOWN}));
  press(SDLK_RIGHT);  // the alternative bound to the primary's key
  bindWith(SDLK_s);
  EXPECT_EQ(keys("note_down"), (std::vector<int32_t>{S}));
  EXPECT_EQ(shown(), (std::vector<std::string>{"S", "---"}));

  // A key another bind uses stays with both.
  press(SDLK_LEFT);
  press(SDLK_DOWN);
  bindWith(SDLK_s);
  EXPECT_EQ(keys("note_up")[0], S);
  EXPECT_EQ(keys("note_down"), (std::vector<int32_t>{S}));

  // The second slot of an empty list: the key becomes the first.
  select(24, true);
  EXPECT_EQ(shown(), (std::vector<std::string>{"---", "---"}));
  bindWith(SDLK_k);
  EXPECT_EQ(keys("debug_2"), (std::vector<int32_t>{Key::K}));
  EXPECT_EQ(shown(), (std::vector<std::string>{"K", "---"}));
}

TEST_F(ControlsPage, ABindMissingFromTheMapReadsEmptyAndIsMadeWhenBound) {
  ClientPrefs::keyBinds->remove("debug_1");
  openControls();
  select(23);
  EXPECT_EQ(shown(), (std::vector<std::string>{"---", "---"}));
  bindWith(SDLK_j);
  EXPECT_EQ(keys("debug_1"), (std::vector<int32_t>{Key::J}));
}

TEST_F(ControlsPage, EscapeTappedIsBoundHeldCancelsAndBackspaceHeldDeletes) {
  openControls();
  frame();
  const int32_t tapUpdates = static_cast<int32_t>(0.3 / vexel::VxG::elapsed);
  const int32_t holdUpdates = static_cast<int32_t>(0.6 / vexel::VxG::elapsed);
  press(SDLK_RETURN);
  hold(SDLK_ESCAPE, tapUpdates);
  EXPECT_FALSE(page->binding);
  EXPECT_EQ(keys("note_left"), (std::vector<int32_t>{Key::ESCAPE, LEFT}));
  EXPECT_TRUE(hub->subState);

  press(SDLK_RETURN);
  hold(SDLK_ESCAPE, holdUpdates);
  EXPECT_FALSE(page->binding);
  EXPECT_EQ(keys("note_left"), (std::vector<int32_t>{Key::ESCAPE, LEFT}));  // as it was
  EXPECT_TRUE(hub->subState);

  // Deleting the primary of [Escape, Left]: the alternative moves up, while the texts
  // show the deleted slot as none until the next rebuild.
  press(SDLK_RETURN);
  hold(SDLK_BACKSPACE, holdUpdates);
  EXPECT_FALSE(page->binding);
  EXPECT_EQ(keys("note_left"), (std::vector<int32_t>{LEFT}));
  EXPECT_EQ(shown(), (std::vector<std::string>{"---", "Left"}));
  EXPECT_EQ(gametest::soundsPlaying("cancelMenu"), 1);

  // The two holds share their time: ESCAPE let go for BACKSPACE in the same frame
  // deletes once both together pass half a second, though neither did alone.
  press(SDLK_RETURN);
  gametest::keyEvent(SDL_KEYDOWN, SDLK_ESCAPE);
  frames(tapUpdates);
  gametest::keyEvent(SDL_KEYUP, SDLK_ESCAPE);
  gametest::keyEvent(SDL_KEYDOWN, SDLK_BACKSPACE);
  frames(tapUpdates);
  gametest::keyEvent(SDL_KEYUP, SDLK_BACKSPACE);
  frame();
  EXPECT_FALSE(page->binding);
  EXPECT_EQ(keys("note_left"), std::vector<int32_t>{});
}

TEST_F(ControlsPage, AVolumeBindWorksWhenTheCaptureEndsAndCapturingAVolumeKeyChangesNoVolume) {
  openControls();
  select(19);  // VOLUME: Up
  bindWith(SDLK_j);
  EXPECT_EQ(keys("volume_up")[0], Key::J);
  press(SDLK_j);
  EXPECT_NEAR(vexel::VxG::sound->volume, 0.6, 1e-9);

  select(23);  // DEBUG: Key 1, bound to the volume-up key "+" while the volume keys are off
  press(SDLK_RETURN);
  EXPECT_EQ(vexel::VxG::sound->volumeUpKeys->length(), 0);
  press(SDLK_EQUALS);
  EXPECT_EQ(keys("debug_1")[0], Key::PLUS);
  EXPECT_NEAR(vexel::VxG::sound->volume, 0.6, 1e-9);
  press(SDLK_EQUALS);  // and afterwards it works again
  EXPECT_NEAR(vexel::VxG::sound->volume, 0.7, 1e-9);
}

TEST_F(ControlsPage, TheResetRowRestoresOnlyTheModesBinds) {
  ClientPrefs::keyBinds->get("note_left")->set(0, Key::J);
  ClientPrefs::gamepadBinds->get("note_left")->set(0, 5);
  openControls();
  press(SDLK_LCTRL);  // gamepad mode
  press(SDLK_UP);     // the reset row
  ASSERT_EQ(page->curOptionsValid->get(page->curSelected), 18);
  press(SDLK_RETURN);
  EXPECT_EQ(ClientPrefs::gamepadBinds->get("note_left")->get(0), ClientPrefs::defaultButtons->get("note_left")->get(0));
  EXPECT_EQ(ClientPrefs::keyBinds->get("note_left")->get(0), Key::J);
  EXPECT_EQ(page->curOptionsValid->get(page->curSelected), 18);  // the selection stays
  EXPECT_EQ(gametest::soundsPlaying("cancelMenu"), 1);
}

TEST_F(ControlsPage, InputInTheFirstTenthOfASecondIsIgnoredEvenEscape) {
  page = openPage<ControlsSubState>();
  press(SDLK_ESCAPE);
  EXPECT_TRUE(hub->subState);
  EXPECT_GT(page->timeForMoving, 0);
  frames(6);
  press(SDLK_ESCAPE);
  frame();
  EXPECT_FALSE(hub->subState);
}

TEST_F(ControlsPage, APS4PadsSquareAndTriangleShowItsGlyphsInGamepadModeOnly) {
  gametest::VirtualPad pad;
  ASSERT_TRUE(pad) << SDL_GetError();
  frames(2);
  // Keyboard mode: "[" is the bracket key, in plain letters.
  ClientPrefs::keyBinds->get("note_left")->set(0, Key::LBRACKET);
  openControls();
  EXPECT_EQ(shown()[0], "[");
  auto plain = rt::dynamicCast<objects::Alphabet>(page->grpBinds->members->get(0));
  EXPECT_NE(plain->letters->get(0)->image, "alphabet_padglyphs");

  // Gamepad mode: Left's alternative is the square button, "[" on this pad.
  press(SDLK_LCTRL);
  ASSERT_EQ(shown(), (std::vector<std::string>{"D. Left", "["}));
  auto glyph = rt::dynamicCast<objects::Alphabet>(page->grpBinds->members->get(1));
  EXPECT_EQ(glyph->letters->get(0)->image, "alphabet_padglyphs");

  // Bound on the pad: the triangle, shown with its glyph too.
  press(SDLK_RETURN);
  tap(pad, SDL_CONTROLLER_BUTTON_Y);
  EXPECT_FALSE(page->binding);
  EXPECT_EQ(ClientPrefs::gamepadBinds->get("note_left")->get(0), 3);
  EXPECT_EQ(shown()[0], "]");
  auto triangle = rt::dynamicCast<objects::Alphabet>(page->grpBinds->members->get(0));
  EXPECT_EQ(triangle->letters->get(0)->image, "alphabet_padglyphs");
}

TEST_F(ControlsPage, APadInASlotAfterAnEmptyOneIsStillHeard) {
  auto first = std::make_unique<gametest::VirtualPad>();
  gametest::VirtualPad second;

  ASSERT_TRUE(*first && second) << SDL_GetError();
  frames(2);
  first.reset();  // its slot stays empty; the second pad keeps the slot after it
  frames(2);
  ASSERT_EQ(vexel::VxG::gamepads->get_numActiveGamepads(), 1);
  ASSERT_FALSE(vexel::VxG::gamepads->getByID(0));
  openControls();
  press(SDLK_LCTRL);
  press(SDLK_RETURN);
  ASSERT_TRUE(page->binding);
  tap(second, SDL_CONTROLLER_BUTTON_Y);
  EXPECT_FALSE(page->binding);
  EXPECT_EQ(ClientPrefs::gamepadBinds->get("note_left")->get(0), 3);
}
