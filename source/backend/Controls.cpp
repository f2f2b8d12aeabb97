/*
 * Answers whether a named action is pressed, just pressed or just released. The public methods and
 * the getters differ only in the state they hand to query, which looks up the action's key codes,
 * asks the keyboard, and goes on to gamepadQuery when no key matches. A match on either device
 * updates controllerMode, so asking a question can change this object's state.
 */
#include "source/backend/Controls.h"

#include "vexel/VxG.h"
#include "vexel/input/gamepad/VxGamepadManager.h"
#include "vexel/input/keyboard/VxKeyboard.h"

namespace backend {

RT_REGISTER(Controls)
void Controls::bind(rt::ClassBuilder<Controls>& c) {
  c.field("keyboardBinds", &Controls::keyboardBinds);
  c.field("gamepadBinds", &Controls::gamepadBinds);
  c.field("controllerMode", &Controls::controllerMode);
  c.staticField("instance", &Controls::instance);
  c.method("pressed", &Controls::pressed, {"key"});
  c.method("justPressed", &Controls::justPressed, {"key"});
  c.method("justReleased", &Controls::justReleased, {"key"});
  c.method("_myGamepadPressed", &Controls::_myGamepadPressed, {"keys"});
  c.method("_myGamepadJustPressed", &Controls::_myGamepadJustPressed, {"keys"});
  c.method("_myGamepadJustReleased", &Controls::_myGamepadJustReleased, {"keys"});
// Registers an action twice, as a read-only property and as a get_ method, so scripts can use
// either form. A new action needs a getter in the class and a line in this list.
#define RT_CONTROLS_ACTION(name)                                   \
  c.readOnly(#name, &Controls::get_##name);                        \
  c.method("get_" #name, &Controls::get_##name);
  RT_CONTROLS_ACTION(UI_UP_P)
  RT_CONTROLS_ACTION(UI_DOWN_P)
  RT_CONTROLS_ACTION(UI_LEFT_P)
  RT_CONTROLS_ACTION(UI_RIGHT_P)
  RT_CONTROLS_ACTION(NOTE_UP_P)
  RT_CONTROLS_ACTION(NOTE_DOWN_P)
  RT_CONTROLS_ACTION(NOTE_LEFT_P)
  RT_CONTROLS_ACTION(NOTE_RIGHT_P)
  RT_CONTROLS_ACTION(UI_UP)
  RT_CONTROLS_ACTION(UI_DOWN)
  RT_CONTROLS_ACTION(UI_LEFT)
  RT_CONTROLS_ACTION(UI_RIGHT)
  RT_CONTROLS_ACTION(NOTE_UP)
  RT_CONTROLS_ACTION(NOTE_DOWN)
  RT_CONTROLS_ACTION(NOTE_LEFT)
  RT_CONTROLS_ACTION(NOTE_RIGHT)
  RT_CONTROLS_ACTION(UI_UP_R)
  RT_CONTROLS_ACTION(UI_DOWN_R)
  RT_CONTROLS_ACTION(UI_LEFT_R)
  RT_CONTROLS_ACTION(UI_RIGHT_R)
  RT_CONTROLS_ACTION(NOTE_UP_R)
  RT_CONTROLS_ACTION(NOTE_DOWN_R)
  RT_CONTROLS_ACTION(NOTE_LEFT_R)
  RT_CONTROLS_ACTION(NOTE_RIGHT_R)
  RT_CONTROLS_ACTION(ACCEPT)
  RT_CONTROLS_ACTION(BACK)
  RT_CONTROLS_ACTION(PAUSE)
  RT_CONTROLS_ACTION(RESET)
#undef RT_CONTROLS_ACTION
  c.constructor<>();
}

rt::Ref<Controls> Controls::instance;

namespace {
// The engine's input states.
constexpr int32_t kPressed = 1, kJustPressed = 2, kJustReleased = -1;
}  // namespace

void Controls::construct() {
  controllerMode = false;
  // The maps are shared with the preferences, not copied. Edits made inside them show up here, but
  // pointing the preferences at a different map object would leave this object on the old one.
  keyboardBinds = ClientPrefs::keyBinds;
  gamepadBinds = ClientPrefs::gamepadBinds;
}

bool Controls::query(const rt::String& key, int32_t state) {
  // A missing map gives no key list, which skips the keyboard part and still lets the gamepad
  // answer.
  rt::Ref<BindList> keys = keyboardBinds ? keyboardBinds->get(key) : nullptr;
  if (keys && vexel::VxG::keys) {
    // Each code as the key manager's array check asks it, without a list made per query.
    for (int32_t code : *keys) {
      // The first matching key ends the query, so when a key and a gamepad input are both active
      // the keyboard wins and controllerMode turns false.
      if (vexel::VxG::keys->checkStatus(rt::Value(code), state)) {
        controllerMode = false;
        return true;
      }
    }
  }
  // Reached when no key matched. If the gamepad does not match either, controllerMode keeps its
  // value, so idle frames do not switch the device shown.
  return gamepadQuery(gamepadBinds ? gamepadBinds->get(key) : nullptr, state);
}

// Also called directly by the _myGamepad methods. A null list or a missing gamepad manager counts
// as no match and leaves controllerMode alone.
bool Controls::gamepadQuery(const rt::Ref<BindList>& keys, int32_t state) {
  if (!keys || !vexel::VxG::gamepads) return false;
  for (int32_t id : *keys) {
    if (vexel::VxG::gamepads->anyHasState(id, state)) {
      controllerMode = true;
      return true;
    }
  }
  return false;
}

bool Controls::pressed(const rt::String& key) { return query(key, kPressed); }
bool Controls::justPressed(const rt::String& key) { return query(key, kJustPressed); }
bool Controls::justReleased(const rt::String& key) { return query(key, kJustReleased); }
// These three take a list of input ids, not an action name, and skip the keyboard, so they can set
// controllerMode but never clear it.
bool Controls::_myGamepadPressed(const rt::Ref<BindList>& keys) { return gamepadQuery(keys, kPressed); }
bool Controls::_myGamepadJustPressed(const rt::Ref<BindList>& keys) { return gamepadQuery(keys, kJustPressed); }
bool Controls::_myGamepadJustReleased(const rt::Ref<BindList>& keys) { return gamepadQuery(keys, kJustReleased); }

}  // namespace backend
