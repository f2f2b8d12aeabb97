// The mods menu's frame: keys, pads, the mouse and dragging a row, and how the focus
// moves between the list and the buttons.
#include <algorithm>
#include <cmath>

#include "runtime/Function.h"
#include "source/backend/Controls.h"
#include "source/backend/MenuSound.h"
#include "source/states/ModsMenuState.h"
#include "vexel/VxG.h"
#include "vexel/input/VxInput.h"
#include "vexel/input/gamepad/VxGamepadInputID.h"
#include "vexel/input/gamepad/VxGamepadManager.h"
#include "vexel/input/keyboard/VxKey.h"
#include "vexel/input/keyboard/VxKeyboard.h"
#include "vexel/input/mouse/VxMouse.h"

namespace states {

namespace {

using vexel::VxG;
using vexel::input::InputStatus;
using vexel::input::gamepad::VxGamepadInputID;
using vexel::input::keyboard::VxKey;

constexpr int32_t kBigStep = 4;
constexpr double kHoldDelay = 0.5;
constexpr double kRepeatsPerSecond = 8;

// False while there is no keyboard object; `pad` does the same for gamepads. In the calls below,
// state 1 stands beside PRESSED and 2 beside JUST_PRESSED.
bool key(int32_t code, int32_t state) { return VxG::keys && VxG::keys->checkStatus(rt::Value(code), state); }
bool pad(int32_t id, int32_t state) { return VxG::gamepads && VxG::gamepads->anyHasState(id, state); }

}  // namespace

void ModsMenuState::update(double elapsed) {
  auto& controls = *backend::Controls::instance;
  const auto& mouse = VxG::mouse;
  // Back leaves the menu only from the list. On a button it returns to the list instead, in
  // `buttonInput`.
  if (controls.get_BACK() && hoveringOnMods) {
    leave();
    return;
  }
  // More than 10 pixels in one frame counts as using the mouse; smaller jitter does not end
  // controller mode.
  if (std::abs(mouse->get_deltaX()) > 10 || std::abs(mouse->get_deltaY()) > 10) {
    controls.controllerMode = false;
    if (!mouse->visible) mouse->set_visible(true);
  }
  if (controls.controllerMode != _lastControllerMode) {
    if (controls.controllerMode) mouse->set_visible(false);
    _lastControllerMode = controls.controllerMode;
  }
  if (controls.get_UI_DOWN_R() || controls.get_UI_UP_R()) holdTime = 0;

  if (modsList->all->length() == 0) {
    noModsSine += 180 * elapsed;
    // The text pulses: alpha is 1 at the start, 0 after half a second and 1 again after a full
    // second. With no mods, none of the list or button input below runs.
    noModsTxt->set_alpha(1 - std::sin(M_PI * noModsSine / 180));
    lookForNewMods(elapsed);
    MusicBeatState::update(elapsed);
    return;
  }

  // Taking up a controller drops a row being dragged and lays it back in its slot.
  if (controls.controllerMode && holdingMod) {
    holdingMod = false;
    holdingElapsed = 0;
    updateItemPositions();
  }

  // Remembered so that one press cannot act twice. Up on the first row moves the focus to button
  // -1; without the comparison at the end, `buttonInput` would see the same press and go on to -2.
  const bool focusBefore = hoveringOnMods;
  if (modsList->all->length() > 1) {
    if (mouse->get_justPressed()) {
      for (int32_t i = centerMod - 2; i <= centerMod + 2; ++i) {
        const auto item = row(i);
        if (item && item->visible && mouse->overlaps(item)) {
          hoveringOnMods = true;
          focus(getButton(), false);
          // Where inside the row it was grabbed, so that dragging keeps that spot under the
          // cursor.
          mouseOffsets.set(mouse->x - item->x, mouse->y - item->y);
          curSelectedMod = i;
          changeSelectedMod();
          break;
        }
      }
      hoveringOnMods = true;
      focus(getButton(), false);
      // `changeSelectedMod` above has just set this flag; clearing it lets the same press go on
      // into a drag.
      gottaClickAgain = false;
    }

    if (hoveringOnMods) {
      const bool big = key(VxKey::SHIFT, InputStatus::PRESSED) || pad(VxGamepadInputID::LEFT_SHOULDER, 1) ||
                       pad(VxGamepadInputID::RIGHT_SHOULDER, 1);
      const int32_t step = big ? kBigStep : 1;
      const bool toEnd = key(VxKey::END, InputStatus::JUST_PRESSED) || pad(VxGamepadInputID::RIGHT_TRIGGER, 2);
      if (controls.get_UI_DOWN_P()) {
        changeSelectedMod(step);
      } else if (controls.get_UI_UP_P()) {
        changeSelectedMod(-step);
      } else if (mouse->wheel != 0) {
        // The sign is turned, so a positive wheel value goes towards the first row. Passing `true`
        // makes the wheel stop at the ends instead of moving to the buttons.
        changeSelectedMod(-mouse->wheel * step, true);
      } else if (toEnd || key(VxKey::HOME, InputStatus::JUST_PRESSED) || pad(VxGamepadInputID::LEFT_TRIGGER, 2)) {
        curSelectedMod = toEnd ? modsList->all->length() - 1 : 0;
        changeSelectedMod();
      } else if (controls.get_UI_UP() || controls.get_UI_DOWN()) {
        const double before = holdTime;
        holdTime += elapsed;
        // After half a second the step repeats whenever the time crosses an eighth of a second:
        // from 0.62 to 0.636, the products 4.96 and 5.088 have different floors, so it steps.
        if (holdTime > kHoldDelay &&
            std::floor(before * kRepeatsPerSecond) != std::floor(holdTime * kRepeatsPerSecond))
          changeSelectedMod(controls.get_UI_UP() ? -step : step);
      } else if (mouse->get_pressed() && !gottaClickAgain) {
        dragSelected(elapsed);
      } else if (mouse->get_justReleased() && holdingMod) {
        holdingMod = false;
        holdingElapsed = 0;
        updateItemPositions();
      }
    }
  }

  if (hoveringOnMods == focusBefore) buttonInput();
  MusicBeatState::update(elapsed);
}

void ModsMenuState::dragSelected(double elapsed) {
  const auto cur = row(curSelectedMod);
  if (!cur) return;
  const auto& mouse = VxG::mouse;
  // A press alone does not start a drag; the cursor has to move while over the selected row.
  if (!holdingMod && mouse->get_justMoved() && mouse->overlaps(cur)) holdingMod = true;
  if (!holdingMod) return;

  bool moved = false;
  for (int32_t i = centerMod - 2; i <= centerMod + 2; ++i) {
    const auto item = row(i);
    if (item && item->visible && i != curSelectedMod && mouse->overlaps(item)) {
      // The selected row takes the place of the one under the cursor, and `curSelectedMod` follows
      // it. One move a frame is enough, hence the break.
      moveModToPosition(nullptr, i);
      moved = true;
      break;
    }
  }
  if (!moved) {
    // Held beyond the panel the row keeps moving, faster the further away.
    const double top = bgList->y, bottom = bgList->y + bgList->get_height();
    const bool above = mouse->y < top, below = mouse->y > bottom;
    if (above || below) {
      const double distance = above ? top - mouse->y : mouse->y - bottom;
      // Seconds between moves: 10 pixels outside gives 0.4, and from 30 pixels on it stays at 0.2.
      const double interval = std::clamp(0.5 - distance / 100, 0.2, 0.5);
      holdingElapsed += elapsed;
      if (holdingElapsed >= interval) {
        holdingElapsed = 0;
        // Held within the list so the wrap in `moveModToPosition` cannot throw a row from one end
        // to the other. At an end the target equals the current place and nothing moves.
        const int32_t target =
            std::clamp(curSelectedMod + (above ? -1 : 1), 0, std::max(0, modsGroup->length - 1));
        moveModToPosition(nullptr, target);
      }
    }
  }
  // Comes last because a move lays the rows out again; the dragged one must end the frame at the
  // cursor.
  cur->set_x(mouse->x - mouseOffsets.get_x());
  cur->set_y(mouse->y - mouseOffsets.get_y());
}

void ModsMenuState::buttonInput() {
  auto& controls = *backend::Controls::instance;
  if (hoveringOnMods) {
    if (controls.get_UI_RIGHT_P()) {
      hoveringOnMods = false;
      // The old button loses its focus while the index still points to it; `changeSelectedButton`
      // then lights the new one.
      focus(getButton(), false);
      curSelectedButton = 0;
      changeSelectedButton();
    }
    return;
  }
  if (controls.get_BACK()) {
    focusList();
  } else if (controls.get_ACCEPT()) {
    const auto button = getButton();
    if (button && !button->onClick.isNull()) rt::callWith(button->onClick);
  } else if (curSelectedButton < 0) {
    if (controls.get_UI_UP_P()) {
      if (curSelectedButton == -2) {
        curSelectedMod = 0;
        focusList();
      } else {
        changeSelectedButton(-1);
      }
    } else if (controls.get_UI_DOWN_P()) {
      if (curSelectedButton == -2) {
        changeSelectedButton(1);
      } else {
        curSelectedMod = 0;
        focusList();
      }
    } else if (controls.get_UI_RIGHT_P()) {
      focus(getButton(), false);
      curSelectedButton = 0;
      changeSelectedButton();
    }
  } else if (controls.get_UI_LEFT_P()) {
    // From icon 0 this reaches -1, the enable/disable-all button.
    changeSelectedButton(-1);
  } else if (controls.get_UI_RIGHT_P()) {
    changeSelectedButton(1);
  }
}

void ModsMenuState::focus(const rt::Ref<MenuButton>& button, bool on) {
  if (!button) return;
  button->ignoreCheck = on;
  button->set_onFocus(on);
}

void ModsMenuState::focusList() {
  // Set before `changeSelectedMod`, which shows the row's highlight and dims the button panel only
  // while the list has the focus.
  hoveringOnMods = true;
  focus(getButton(), false);
  changeSelectedMod();
}

void ModsMenuState::changeSelectedMod(int32_t add, bool isMouseWheel) {
  const int32_t max = modsList->all->length() - 1;
  if (max < 0) return;
  if (hoveringOnMods) focus(getButton(), false);

  const int32_t previous = curSelectedMod;
  curSelectedMod += add;
  // With five mods, a step of 4 from row 3 gives 7 and is held at 4. A single step from row 4
  // gives 5, which takes the branch below: the row stays selected and the focus goes to button -2.
  const int32_t held = std::clamp(curSelectedMod, 0, max);
  if (held != curSelectedMod) {
    curSelectedMod = held;
    // One row past either end leaves the list for the buttons beside it.
    if (!isMouseWheel && std::abs(add) == 1) {
      curSelectedMod = previous;
      hoveringOnMods = false;
      curSelectedButton = add < 0 ? -1 : -2;
      changeSelectedButton();
      return;
    }
  }
  // Any change of selection ends a drag, and the mouse must be pressed anew before another can
  // start.
  holdingMod = false;
  holdingElapsed = 0;
  gottaClickAgain = true;
  updateModDisplayData();
  backend::playMenuSound("scrollMenu", 0.6);
  if (hoveringOnMods) {
    if (const auto item = row(curSelectedMod)) item->selectBg->set_visible(true);
    bgButtons->set_color(static_cast<int32_t>(0xFF000000));
    bgButtons->set_alpha(0.2);
  }
}

void ModsMenuState::changeSelectedButton(int32_t add) {
  const int32_t max = buttons->length() - 1;
  focus(getButton(), false);
  // Held between -2 and the last icon, so a step past either end stays where it is.
  curSelectedButton = std::min(std::max(curSelectedButton + add, -2), max);
  focus(getButton(), true);
  if (const auto item = row(curSelectedMod)) item->selectBg->set_visible(false);
  if (bgButtons) {
    const bool onIcons = curSelectedButton >= 0;
    bgButtons->set_color(onIcons ? static_cast<int32_t>(0xFFFFFFFF) : static_cast<int32_t>(0xFF000000));
    bgButtons->set_alpha(onIcons ? 0.8 : 0.2);
  }
  backend::playMenuSound("scrollMenu", 0.6);
}

rt::Ref<MenuButton> ModsMenuState::getButton() {
  // With no mods the reload button is the answer whatever the index says.
  if (curSelectedButton == -2 || modsList->all->length() == 0) return buttonReload;
  // One index stands for two buttons: whichever of the pair is enabled at the moment.
  if (curSelectedButton == -1) return buttonEnableAll->enabled ? buttonEnableAll : buttonDisableAll;
  if (buttons->length() == 0) return buttonReload;
  return buttons->get(std::clamp(curSelectedButton, 0, buttons->length() - 1));
}

}  // namespace states
