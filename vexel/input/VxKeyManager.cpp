/*
 * Keeps the state of a set of keys and answers queries about it. Stage events are resolved to a
 * key code, may be stopped, and then press or release the matching input; update ages the inputs.
 * Queries read the same inputs, either by code through the map or by walking the array, so both
 * tables must hold the same input objects. Four key lists, one per state, call back into this
 * manager for their answers.
 */
#include "vexel/input/VxKeyManager.h"

#include "platform/prism/Stage.h"
#include "runtime/Function.h"
#include "vexel/VxG.h"
#include "vexel/input/VxBaseKeyList.h"

namespace vexel::input {

RT_REGISTER(VxKeyManager)
void VxKeyManager::bind(rt::ClassBuilder<VxKeyManager>& c) {
  c.field("enabled", &VxKeyManager::enabled);
  c.field("preventDefaultKeys", &VxKeyManager::preventDefaultKeys);
  c.field("pressed", &VxKeyManager::pressed);
  c.field("justPressed", &VxKeyManager::justPressed);
  c.field("released", &VxKeyManager::released);
  c.field("justReleased", &VxKeyManager::justReleased);
  c.field("_keyListArray", &VxKeyManager::_keyListArray);
  c.field("_keyListMap", &VxKeyManager::_keyListMap);
  c.method("anyPressed", &VxKeyManager::anyPressed, {"keysArray"});
  c.method("anyJustPressed", &VxKeyManager::anyJustPressed, {"keysArray"});
  c.method("anyJustReleased", &VxKeyManager::anyJustReleased, {"keysArray"});
  c.method("checkKeyArrayState", &VxKeyManager::checkKeyArrayState, {"keysArray", "state"});
  c.method("checkStatus", &VxKeyManager::checkStatus, {"keyCode", "status"});
  c.method("checkStatusUnsafe", &VxKeyManager::checkStatusUnsafe, {"keyCode", "status"});
  c.method("firstPressed", &VxKeyManager::firstPressed);
  c.method("firstJustPressed", &VxKeyManager::firstJustPressed);
  c.method("firstJustReleased", &VxKeyManager::firstJustReleased);
  c.method("getIsDown", &VxKeyManager::getIsDown);
  c.method("getKey", &VxKeyManager::getKey, {"keyCode"});
  c.method("inKeyArray", &VxKeyManager::inKeyArray, {"keysArray", "event"});
  c.method("onKeyUp", &VxKeyManager::onKeyUp, {"event"});
  c.method("onKeyDown", &VxKeyManager::onKeyDown, {"event"});
  c.method("resolveKeyCode", &VxKeyManager::resolveKeyCode, {"e"});
  c.method("handlePreventDefaultKeys", &VxKeyManager::handlePreventDefaultKeys, {"keyCode", "event"});
  c.method("updateKeyStates", &VxKeyManager::updateKeyStates, {"keyCode", "down"});
  c.method("update", &VxKeyManager::update);
  c.method("reset", &VxKeyManager::reset);
  c.method("onFocus", &VxKeyManager::onFocus);
  c.method("onFocusLost", &VxKeyManager::onFocusLost);
  c.method("destroy", &VxKeyManager::destroy);
}

void VxKeyManager::construct(rt::Value keyListFactory) {
  _keyListMap = rt::make<KeyMap>();
  _keyListArray = rt::make<KeyArray>();
  preventDefaultKeys = rt::make<rt::DynArray>();
  enabled = true;
  // Without a stage no listeners are added, and key states then change only through direct calls.
  if (rt::Ref<prism::Stage> stage = VxG::get_stage()) {
    stage->addEventListener(prism::KeyboardEvent::KEY_DOWN, rt::bind(this, &VxKeyManager::onKeyDown));
    stage->addEventListener(prism::KeyboardEvent::KEY_UP, rt::bind(this, &VxKeyManager::onKeyUp));
  }
  // Each list is given a reference to this manager, so the tables above are created before the
  // factory runs. The factory is called four times, once per state code.
  auto make = [&](int32_t state) {
    return rt::callWith(keyListFactory, state, rt::Value(rt::Ref<VxKeyManager>(this))).as<VxBaseKeyList>();
  };
  pressed = make(InputStatus::PRESSED);
  released = make(InputStatus::RELEASED);
  justPressed = make(InputStatus::JUST_PRESSED);
  justReleased = make(InputStatus::JUST_RELEASED);
}

bool VxKeyManager::checkKeyArrayState(rt::Ref<rt::DynArray> keys, int32_t state) {
  // A null or empty array matches nothing. Entries go through checkStatus, so -2 and -1 keep their
  // special meaning inside an array.
  if (!keys) return false;
  for (int32_t i = 0; i < keys->length(); ++i)
    if (checkStatus(keys->get(i), state)) return true;
  return false;
}

rt::Ref<VxBaseKeyList> VxKeyManager::listFor(int32_t state) const {
  switch (state) {
    case InputStatus::JUST_RELEASED: return justReleased;
    case InputStatus::RELEASED: return released;
    case InputStatus::PRESSED: return pressed;
    case InputStatus::JUST_PRESSED: return justPressed;
    // checkStatus lets only states -1 to 2 through to this method, so its null checks catch a list
    // field that was cleared, not a bad state.
    default: return nullptr;
  }
}

bool VxKeyManager::checkStatus(rt::Value keyCode, int32_t state) {
  const int32_t code = keyCode.toInt();
  const bool known = state >= -1 && state <= 2;
  // The special codes are handled before the map lookup. For example, code -2 with state 1 is true
  // while any key is held, and code -1 with state 1 is true while none is. With a state outside -1
  // to 2 both are treated as ordinary codes.
  if (code == -2 && known) {
    rt::Ref<VxBaseKeyList> list = listFor(state);
    if (!list) rt::throwNullObject();
    return list->get_ANY();
  }
  if (code == -1 && known) {
    rt::Ref<VxBaseKeyList> list = listFor(state);
    if (!list) rt::throwNullObject();
    return list->get_NONE();
  }
  if (_keyListMap && _keyListMap->exists(code)) return checkStatusUnsafe(code, state);
  return false;
}

bool VxKeyManager::checkStatusUnsafe(rt::Value keyCode, int32_t state) {
  if (!_keyListMap) return false;
  // The key lists call this directly, so the missing-key case is handled here as well as in
  // checkStatus.
  rt::Ref<VxInput> key = _keyListMap->get(keyCode.toInt());
  return key && key->hasState(state);
}

rt::Ref<VxKeyManager::KeyArray> VxKeyManager::getIsDown() {
  auto down = rt::make<KeyArray>();
  if (!_keyListArray) return down;
  // A key pressed in this step (2) counts as down just like one held longer (1). The result is a
  // new array, so callers may change it without touching the manager's own, but its entries are
  // the live inputs.
  for (const rt::Ref<VxInput>& key : *_keyListArray)
    if (key && (key->current == 1 || key->current == 2)) down->push(key);
  return down;
}

rt::Ref<VxInput> VxKeyManager::getKey(int32_t keyCode) { return _keyListMap ? _keyListMap->get(keyCode) : nullptr; }

bool VxKeyManager::inKeyArray(rt::Ref<rt::DynArray> keys, rt::Ref<prism::KeyboardEvent> event) {
  if (!keys) return false;
  // The event is resolved only after the null check on the array, so a null event raises only when
  // there is an array to search.
  const int32_t code = resolveKeyCode(event);
  for (int32_t i = 0; i < keys->length(); ++i) {
    const rt::Value entry = keys->get(i);
    if (entry.isNull()) continue;
    // An entry of -2 matches whatever key the event carries. Entry -1 has no special meaning here,
    // unlike in checkStatus.
    if (entry == rt::Value(code) || entry == rt::Value(-2)) return true;
  }
  return false;
}

void VxKeyManager::onKeyDown(rt::Ref<prism::KeyboardEvent> event) {
  const int32_t code = resolveKeyCode(event);
  // This runs before the enabled check, so listed keys are stopped even while the manager ignores
  // input.
  handlePreventDefaultKeys(code, event);
  if (enabled) updateKeyStates(code, true);
}

void VxKeyManager::onKeyUp(rt::Ref<prism::KeyboardEvent> event) {
  const int32_t code = resolveKeyCode(event);
  handlePreventDefaultKeys(code, event);
  if (enabled) updateKeyStates(code, false);
}

// The event handlers and inKeyArray get their code from this virtual method, so an override
// changes the mapping for all of them.
int32_t VxKeyManager::resolveKeyCode(rt::Ref<prism::KeyboardEvent> event) {
  if (!event) rt::throwNullObject();
  return event->keyCode;
}

void VxKeyManager::handlePreventDefaultKeys(int32_t keyCode, rt::Ref<prism::KeyboardEvent> event) {
  rt::Ref<VxInput> key = getKey(keyCode);
  // Only keys with an entry in the map can be stopped: the search compares the input's ID, not the
  // raw code, with the listed values.
  if (!key || !preventDefaultKeys || preventDefaultKeys->indexOf(key->ID) < 0) return;
  if (!event) rt::throwNullObject();
  event->stopImmediatePropagation();
  event->stopPropagation();
}

void VxKeyManager::updateKeyStates(int32_t keyCode, bool down) {
  rt::Ref<VxInput> key = getKey(keyCode);
  // Codes without an input are ignored, which also makes late key events harmless after destroy
  // has dropped the map.
  if (!key) return;
  if (down) key->press();
  else key->release();
}

void VxKeyManager::update() {
  if (!_keyListArray) return;
  for (const rt::Ref<VxInput>& key : *_keyListArray)
    if (key) key->update();
}

// Keys are released, not set straight to 0: a held key goes to -1 and so reports "just released",
// while a key already up goes to 0. Since onFocusLost calls this, a key held when focus goes away
// does not stay down if its key-up event never arrives.
void VxKeyManager::reset() {
  if (!_keyListArray) return;
  for (const rt::Ref<VxInput>& key : *_keyListArray)
    if (key) key->release();
}

// Dropping the tables leaves the key lists in place. Lookups by code then answer false and update
// does nothing, but asking a list about any key raises a null object error.
void VxKeyManager::destroy() {
  _keyListArray = nullptr;
  _keyListMap = nullptr;
}

}  // namespace vexel::input
