#pragma once
// Updates, resets and tells focus changes to every input manager together.
#include "runtime/Array.h"
#include "runtime/Reflect.h"
#include "vexel/input/IVxInputManager.h"

namespace vexel::input::keyboard { class VxKeyboard; }
namespace vexel::input::mouse { class VxMouse; }
namespace vexel::input::touch { class VxTouchManager; }
namespace vexel::input::gamepad { class VxGamepadManager; }

namespace vexel::system::frontEnds {

class InputFrontEnd : public rt::Object {
  RT_CLASS(InputFrontEnd, rt::Object, "vexel.system.frontEnds.InputFrontEnd")
 public:
  // Registered managers in registration order (keyboard, mouse, touch, gamepads).
  rt::Ref<rt::DynArray> list = rt::make<rt::DynArray>();
  bool resetOnStateSwitch = true;

  // Appends the manager unless one of a class of the same simple name is listed; returns
  // the manager it was given either way.
  template <class T>
  rt::Ref<T> add(rt::Ref<T> input) {
    addInput(rt::Value(input));
    return input;
  }
  rt::Ref<input::keyboard::VxKeyboard> add_vexel_input_keyboard_VxKeyboard(rt::Ref<input::keyboard::VxKeyboard> i);
  rt::Ref<input::mouse::VxMouse> add_vexel_input_mouse_VxMouse(rt::Ref<input::mouse::VxMouse> i);
  rt::Ref<input::touch::VxTouchManager> add_vexel_input_touch_VxTouchManager(rt::Ref<input::touch::VxTouchManager> i);
  rt::Ref<input::gamepad::VxGamepadManager> add_vexel_input_gamepad_VxGamepadManager(
      rt::Ref<input::gamepad::VxGamepadManager> i);
  // Puts the new device in the old one's place; null (and no change) when the old one is
  // not listed. The old one is not destroyed.
  template <class T>
  rt::Ref<T> replace(rt::Ref<T> oldInput, rt::Ref<T> newInput) {
    return replaceInput(rt::Value(oldInput), rt::Value(newInput)) ? newInput : nullptr;
  }
  rt::Ref<input::mouse::VxMouse> replace_vexel_input_mouse_VxMouse(rt::Ref<input::mouse::VxMouse> oldInput,
                                                                     rt::Ref<input::mouse::VxMouse> newInput);
  void onStateSwitch();
  void reset();
  void update();
  void onFocus();
  void onFocusLost();
  // Destroys every manager listed; the list keeps them.
  void destroy();

 private:
  void addInput(const rt::Value& input);
  bool replaceInput(const rt::Value& oldInput, const rt::Value& newInput);
  // One pass over the entries that are managers.
  template <class Pass>
  void eachManager(const char* name, const Pass& pass);
};

}  // namespace vexel::system::frontEnds
