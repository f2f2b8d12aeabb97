#pragma once
// The engine's keyboard: one input per named key code, key lists with a property per
// key, and a table that corrects native (character code, key code) pairs some
// platforms report into the engine's codes.
#include "runtime/Array.h"
#include "runtime/Map.h"
#include "vexel/input/VxKeyManager.h"
#include "vexel/input/keyboard/VxKeyList.h"
#include "vexel/system/replay/CodeValuePair.h"

namespace vexel::input::keyboard {

class VxKeyboard : public VxKeyManager {
  RT_CLASS(VxKeyboard, VxKeyManager, "vexel.input.keyboard.VxKeyboard")
 public:
  // "charCode_keyCode" to the engine's key code.
  rt::Ref<rt::StringMap<>> _nativeCorrection;

  void construct();

  void onKeyUp(rt::Ref<prism::KeyboardEvent> event) override { VxKeyManager::onKeyUp(event); }
  void onKeyDown(rt::Ref<prism::KeyboardEvent> event) override { VxKeyManager::onKeyDown(event); }
  int32_t resolveKeyCode(rt::Ref<prism::KeyboardEvent> event) override;

  using Record = rt::Array<rt::Ref<system::replay::CodeValuePair>>;
  // The keys that are down (pressed or just pressed), or null when none is.
  rt::Ref<Record> record();
  // Puts recorded states back; keys the record does not name keep theirs.
  void playback(rt::Ref<Record> record);

  // The key lists with their per-key properties.
  rt::Ref<VxKeyList> pressedKeys() const { return rt::Value(pressed).as<VxKeyList>(); }
  rt::Ref<VxKeyList> justPressedKeys() const { return rt::Value(justPressed).as<VxKeyList>(); }
  rt::Ref<VxKeyList> releasedKeys() const { return rt::Value(released).as<VxKeyList>(); }
  rt::Ref<VxKeyList> justReleasedKeys() const { return rt::Value(justReleased).as<VxKeyList>(); }
};

}  // namespace vexel::input::keyboard
