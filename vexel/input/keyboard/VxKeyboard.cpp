/*
 * Builds the keyboard's inputs and translates native key events into engine codes. Construction
 * puts the same input object into an array and a map, so record can walk the array and playback
 * can look up by code while both work on shared state. The correction table is filled last and is
 * consulted by resolveKeyCode for each event it is given.
 */
#include "vexel/input/keyboard/VxKeyboard.h"

#include <string>

#include "runtime/Function.h"

namespace vexel::input::keyboard {

RT_REGISTER(VxKeyboard)
void VxKeyboard::bind(rt::ClassBuilder<VxKeyboard>& c) {
  c.field("_nativeCorrection", &VxKeyboard::_nativeCorrection);
  c.method("onKeyDown", &VxKeyboard::onKeyDown, {"event"});
  c.method("onKeyUp", &VxKeyboard::onKeyUp, {"event"});
  c.method("resolveKeyCode", &VxKeyboard::resolveKeyCode, {"e"});
  c.method("record", &VxKeyboard::record);
  c.method("playback", &VxKeyboard::playback, {"record"});
  c.constructor<>();
}

void VxKeyboard::construct() {
  VxKeyManager::construct(rt::closure([](rt::Args args) {
    return rt::Value(rt::make<VxKeyList>(args[0].toInt(), args[1].as<VxKeyManager>()));
  }));
  for (const auto& [name, code] : *VxKey::fromStringMap()) {
    // ANY and NONE get no input, so a pair corrected to NONE, such as "0_69", matches no entry
    // made here.
    if (code == VxKey::ANY || code == VxKey::NONE) continue;
    auto key = rt::make<VxInput>(rt::Value(code));
    _keyListArray->push(key);
    _keyListMap->set(code, key);
  }
  auto& t = _nativeCorrection = rt::make<rt::StringMap<>>();
  t->set("0_64", VxKey::INSERT);
  t->set("0_65", VxKey::END);
  t->set("0_67", VxKey::PAGEDOWN);
  t->set("0_69", VxKey::NONE);
  t->set("0_73", VxKey::PAGEUP);
  t->set("0_266", VxKey::DELETE);
  t->set("123_222", VxKey::LBRACKET);
  t->set("125_187", VxKey::RBRACKET);
  t->set("126_233", VxKey::GRAVEACCENT);
  t->set("0_43", VxKey::PLUS);
  // Covers "0_80" to "0_90": n = 4 maps "0_84" to F1 + 4.
  for (int32_t n = 0; n <= 10; ++n) t->set(rt::String("0_" + std::to_string(80 + n)), VxKey::F1 + n);
  t->set("48_224", VxKey::ZERO);
  t->set("49_38", VxKey::ONE);
  t->set("50_233", VxKey::TWO);
  t->set("51_34", VxKey::THREE);
  t->set("52_222", VxKey::FOUR);
  t->set("53_40", VxKey::FIVE);
  t->set("54_189", VxKey::SIX);
  t->set("55_232", VxKey::SEVEN);
  t->set("56_95", VxKey::EIGHT);
  t->set("57_231", VxKey::NINE);
  // The character code separates these from navigation keys with the same key code: "57_73" gives
  // NUMPADZERO + 9, while "0_73" above gives PAGEUP.
  for (int32_t n = 0; n <= 9; ++n)
    t->set(rt::String(std::to_string(48 + n) + "_" + std::to_string(64 + n)), VxKey::NUMPADZERO + n);
  t->set("43_75", VxKey::NUMPADPLUS);
  t->set("45_77", VxKey::NUMPADMINUS);
  t->set("47_79", VxKey::SLASH);
  t->set("46_78", VxKey::NUMPADPERIOD);
  t->set("42_74", VxKey::NUMPADMULTIPLY);
}

// Both halves of the pair must match an entry; otherwise the event's key code passes through
// unchanged.
int32_t VxKeyboard::resolveKeyCode(rt::Ref<prism::KeyboardEvent> event) {
  if (!event) rt::throwNullObject();
  if (_nativeCorrection) {
    auto found = _nativeCorrection->find(rt::String(std::to_string(event->charCode) + "_" + std::to_string(event->keyCode)));
    if (found) return found->toInt();
  }
  return event->keyCode;
}

rt::Ref<VxKeyboard::Record> VxKeyboard::record() {
  rt::Ref<Record> out;
  if (!_keyListArray) return out;
  for (const auto& key : *_keyListArray) {
    if (!key || !key->get_pressed()) continue;
    // The list is made at the first pressed key, which keeps the result null for an idle keyboard.
    if (!out) out = rt::make<Record>();
    out->push(rt::make<system::replay::CodeValuePair>(key->ID.toInt(), key->current));
  }
  return out;
}

void VxKeyboard::playback(rt::Ref<Record> record) {
  if (!record || !_keyListMap) return;
  for (const auto& pair : *record) {
    if (!pair) continue;  // an entry of no key is skipped
    // The state is written straight into the input, without going through a press or release.
    if (rt::Ref<VxInput> key = _keyListMap->get(pair->code)) key->current = pair->value;
  }
}

}  // namespace vexel::input::keyboard
