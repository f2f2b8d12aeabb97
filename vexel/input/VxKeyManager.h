#pragma once
// Turns the stage's "keyDown" and "keyUp" events into one input per key code and
// answers the questions game code asks about keys. The concrete manager (the keyboard)
// fills the key tables; this class only reads them.
#include <cstdint>

#include "platform/prism/KeyboardEvent.h"
#include "runtime/Array.h"
#include "runtime/Map.h"
#include "runtime/Reflect.h"
#include "vexel/input/IVxInputManager.h"
#include "vexel/input/VxInput.h"

namespace vexel::input {

class VxBaseKeyList;

class VxKeyManager : public rt::Object, public IVxInputManager {
  RT_CLASS(VxKeyManager, rt::Object, "vexel.input.VxKeyManager")
 public:
  using KeyArray = rt::Array<rt::Ref<VxInput>>;
  using KeyMap = rt::IntMap<rt::Ref<VxInput>>;

  // While false, key events change no key state (codes in preventDefaultKeys are still stopped).
  bool enabled = true;
  rt::Ref<rt::DynArray> preventDefaultKeys;
  rt::Ref<VxBaseKeyList> pressed;
  rt::Ref<VxBaseKeyList> justPressed;
  rt::Ref<VxBaseKeyList> released;
  rt::Ref<VxBaseKeyList> justReleased;
  rt::Ref<KeyArray> _keyListArray;
  rt::Ref<KeyMap> _keyListMap;

  // keyListFactory: a function of (state code, manager) giving a key list.
  void construct(rt::Value keyListFactory);

  bool anyPressed(rt::Ref<rt::DynArray> keys) { return checkKeyArrayState(keys, InputStatus::PRESSED); }
  bool anyJustPressed(rt::Ref<rt::DynArray> keys) { return checkKeyArrayState(keys, InputStatus::JUST_PRESSED); }
  bool anyJustReleased(rt::Ref<rt::DynArray> keys) { return checkKeyArrayState(keys, InputStatus::JUST_RELEASED); }
  bool checkKeyArrayState(rt::Ref<rt::DynArray> keys, int32_t state);
  // -2 asks about any key, -1 about no key; unregistered codes answer false.
  bool checkStatus(rt::Value keyCode, int32_t state);
  // Only for codes in the map; other codes answer false.
  bool checkStatusUnsafe(rt::Value keyCode, int32_t state);
  int32_t firstPressed() { return firstInState(InputStatus::PRESSED); }
  int32_t firstJustPressed() { return firstInState(InputStatus::JUST_PRESSED); }
  int32_t firstJustReleased() { return firstInState(InputStatus::JUST_RELEASED); }
  rt::Ref<KeyArray> getIsDown();
  rt::Ref<VxInput> getKey(int32_t keyCode);
  bool inKeyArray(rt::Ref<rt::DynArray> keys, rt::Ref<prism::KeyboardEvent> event);

  virtual void onKeyUp(rt::Ref<prism::KeyboardEvent> event);
  virtual void onKeyDown(rt::Ref<prism::KeyboardEvent> event);
  virtual int32_t resolveKeyCode(rt::Ref<prism::KeyboardEvent> event);
  void handlePreventDefaultKeys(int32_t keyCode, rt::Ref<prism::KeyboardEvent> event);
  void updateKeyStates(int32_t keyCode, bool down);

  void update() override;
  void reset() override;
  void onFocus() override {}
  void onFocusLost() override { reset(); }
  void destroy() override;

 private:
  int32_t firstInState(int32_t state) const { return _keyListArray ? firstIDInState(*_keyListArray, state) : -1; }
  rt::Ref<VxBaseKeyList> listFor(int32_t state) const;
};

}  // namespace vexel::input
