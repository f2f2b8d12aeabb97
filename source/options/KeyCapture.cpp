/*
 * Captures one key or button for a rebinding page. A page calls open to show the overlay and mute
 * the volume keys, then step once per frame until the result is no longer Waiting, then close.
 * Volume keys are not given back by close but through VolumeKeysBack, which waits for the keyboard
 * to be released. The remaining functions turn codes into names and back, and adapt bracket glyphs
 * to a PS4 pad.
 */
#include "source/options/KeyCapture.h"

#include <utility>

#include "source/backend/ClientPrefs.h"
#include "source/backend/InputFormatter.h"
#include "source/backend/MenuSound.h"
#include "source/objects/AlphaCharacter.h"
#include "vexel/VxG.h"
#include "vexel/input/gamepad/VxGamepadInputID.h"
#include "vexel/input/gamepad/VxGamepadManager.h"
#include "vexel/input/keyboard/VxKey.h"
#include "vexel/input/keyboard/VxKeyboard.h"
#include "vexel/tweens/VxEase.h"
#include "vexel/tweens/VxTween.h"
#include "vexel/tweens/misc/VarTween.h"

namespace options::capture {

namespace {

using vexel::VxG;
using vexel::input::gamepad::VxGamepadInputID;
using vexel::input::keyboard::VxKey;

// The first matches for as long as an input is held, the second only in the frame it goes down.
constexpr int32_t kPressed = 1, kJustPressed = 2;

bool keyHeld(int32_t code) { return VxG::keys && VxG::keys->checkStatus(rt::Value(code), kPressed); }
bool buttonHeld(int32_t id) { return VxG::gamepads && VxG::gamepads->anyPressed(id); }

}  // namespace

Overlay open(vexel::group::VxTypedGroup& page, const rt::String& heading) {
  Overlay made;
  made.black = rt::make<vexel::VxSprite>();
  made.black->makeGraphic(1, 1, static_cast<int32_t>(0xFFFFFFFFu));
  // A single pixel is stretched over the screen; it starts out invisible and fades to 0.6 within
  // 0.35 seconds.
  made.black->setGraphicSize(VxG::width, VxG::height);
  made.black->updateHitbox();
  made.black->set_alpha(0);
  vexel::tweens::VxTween::tween(rt::Value(made.black), rt::Value(rt::record({{"alpha", 0.6}})), 0.35,
                                rt::record({{"ease", vexel::tweens::VxEase::fn(vexel::tweens::VxEase::linear)}}));
  page.add(made.black);

  made.heading = rt::make<objects::Alphabet>(VxG::width * 0.5, 160, heading, false);
  made.heading->set_alignment(objects::Alignment::CENTERED);
  page.add(made.heading);
  made.help = rt::make<objects::Alphabet>(VxG::width * 0.5, 340, "Hold ESC to Cancel\nHold Backspace to Delete", true);
  made.help->set_alignment(objects::Alignment::CENTERED);
  page.add(made.help);

  // A key bound to the volume is captured without changing the volume.
  backend::ClientPrefs::toggleVolumeKeys(false);
  backend::playMenuSound("scrollMenu");
  return made;
}

// Takes the overlay's parts off the page and destroys them. Null parts are skipped, so an overlay
// that was never opened can be closed too.
void close(vexel::group::VxTypedGroup& page, const Overlay& overlay) {
  for (const rt::Ref<vexel::VxBasic>& part :
       {rt::Ref<vexel::VxBasic>(overlay.black), rt::Ref<vexel::VxBasic>(overlay.heading),
        rt::Ref<vexel::VxBasic>(overlay.help)}) {
    if (!part) continue;
    vexel::util::VxDestroyUtil::discard(part);
    page.remove(part, true);
  }
}

// Tries at once, so with no key held the volume keys are back before this returns.
void VolumeKeysBack::request() {
  pending_ = true;
  update();
}

void VolumeKeysBack::update() {
  // While any keyboard key is down the request stays pending; otherwise the key just bound to the
  // volume could change it straight away. Without a keyboard there is nothing to wait for.
  if (!pending_ || (VxG::keys && VxG::keys->checkStatus(rt::Value(VxKey::ANY), kPressed))) return;
  finish();
}

// Carries out a pending request without waiting. The flag is cleared first, so one request
// restores the keys once, however often this is called.
void VolumeKeysBack::finish() {
  if (!pending_) return;
  pending_ = false;
  restore();
}

void VolumeKeysBack::restore() const {
  // Reloading picks up volume binds that have changed; otherwise switching the keys on again is
  // enough.
  if (reload_) backend::ClientPrefs::reloadVolumeKeys();
  else backend::ClientPrefs::toggleVolumeKeys(true);
}

bool cancelHeld() { return keyHeld(VxKey::ESCAPE) || buttonHeld(VxGamepadInputID::B); }

bool deleteHeld() { return keyHeld(VxKey::BACKSPACE) || buttonHeld(VxGamepadInputID::BACK); }

// Decides what this frame means for the capture. Holding the cancel or delete input adds up time
// in holdingEsc, which the caller keeps between frames, and acts once it exceeds kHoldToAct. While
// either is held no other input is captured, and if both are, cancel wins.
Step step(double& holdingEsc, double elapsed, bool gamepad) {
  for (const auto& [held, acts] : {std::pair{cancelHeld(), Step::Cancelled}, std::pair{deleteHeld(), Step::Deleted}}) {
    if (!held) continue;
    holdingEsc += elapsed;
    return {holdingEsc > kHoldToAct ? acts : Step::Waiting};
  }
  // Letting go early starts the count afresh. In that same frame the release is captured below, so
  // a short tap binds ESC or Backspace like any other key.
  holdingEsc = 0;
  const int32_t code = gamepad ? capturedButton() : capturedKey();
  return code == -1 ? Step{} : Step{Step::Bound, code};
}

// Ordinary keys count when pressed, but ESC and Backspace only when released, since their press
// may be the start of a hold. Returns -1 when there is nothing to bind.
int32_t capturedKey() {
  if (!VxG::keys) return -1;
  const int32_t down = VxG::keys->firstJustPressed();
  const int32_t up = VxG::keys->firstJustReleased();
  const auto heldToAct = [](int32_t code) { return code == VxKey::ESCAPE || code == VxKey::BACKSPACE; };
  if (down > -1 && !heldToAct(down)) return down;
  if (up > -1 && heldToAct(up)) return up;
  return -1;
}

// The gamepad counterpart of capturedKey, with B and BACK as the inputs that count on release. The
// triggers are asked for first, across all pads, and win over any button of the same frame.
int32_t capturedButton() {
  auto& pads = VxG::gamepads;
  if (!pads) return -1;
  int32_t down = -1, up = -1;
  if (pads->anyHasState(VxGamepadInputID::LEFT_TRIGGER, kJustPressed)) {
    down = VxGamepadInputID::LEFT_TRIGGER;
  } else if (pads->anyHasState(VxGamepadInputID::RIGHT_TRIGGER, kJustPressed)) {
    down = VxGamepadInputID::RIGHT_TRIGGER;
  } else {
    // Every connection slot: a pad whose slot comes after an empty one is still heard.
    for (const rt::Ref<vexel::input::gamepad::VxGamepad>& pad : *pads->_activeGamepads) {
      if (!pad) continue;
      down = pad->firstJustPressedID();
      up = pad->firstJustReleasedID();
      // The first pad with a press or a release decides; the rest are not asked in this frame.
      if (down != -1 || up != -1) break;
    }
  }
  const auto heldToAct = [](int32_t id) { return id == VxGamepadInputID::B || id == VxGamepadInputID::BACK; };
  if (down != -1 && !heldToAct(down)) return down;
  if (up != -1 && heldToAct(up)) return up;
  return -1;
}

// Turns a stored name into the one shown to the player. Upper-casing lets names stored in any case
// be found, and null is treated as NONE.
rt::String displayName(const rt::String& name, bool gamepad) {
  const rt::String upper = name.isNull() ? rt::String("NONE") : name.toUpperCase();
  if (gamepad) return backend::InputFormatter::getGamepadName(VxGamepadInputID::fromString(upper));
  return backend::InputFormatter::getKeyName(VxKey::fromString(upper));
}

// Gives the name under which a code is saved; a code without one is saved as NONE, which
// displayName accepts again.
rt::String storedName(int32_t code, bool gamepad) {
  const rt::String name = gamepad ? VxGamepadInputID::toString(code) : VxKey::toString(code);
  return name.isNull() ? rt::String("NONE") : name;
}

void playstationCheck(objects::Alphabet& text, bool gamepadMode) {
  if (!gamepadMode) return;
  using vexel::input::gamepad::VxGamepadModel;
  VxGamepadModel model = VxGamepadModel::UNKNOWN;
  if (VxG::gamepads && VxG::gamepads->firstActive) model = VxG::gamepads->firstActive->detectedModel;
  // Only a text that is exactly one bracket is changed, and only when the first active pad is a
  // PS4 one.
  if (model != VxGamepadModel::PS4 || (text.text != "[" && text.text != "]")) return;
  if (!text.letters || text.letters->length() == 0) return;
  const rt::Ref<objects::AlphaCharacter> letter = text.letters->get(0);
  if (!letter) return;
  letter->set_image("alphabet_padglyphs");
  letter->updateHitbox();
  // The nudge follows updateHitbox so that recomputing the hitbox cannot undo it.
  letter->offset->x += 4;
  letter->offset->y -= 5;
}

}  // namespace options::capture
