#include "vexel/system/frontEnds/InputFrontEnd.h"

#include "vexel/input/gamepad/VxGamepadManager.h"
#include "vexel/input/keyboard/VxKeyboard.h"
#include "vexel/input/mouse/VxMouse.h"
#include "vexel/input/touch/VxTouchManager.h"
#include "vexel/util/VxPassBound.h"

namespace vexel::system::frontEnds {

RT_REGISTER(InputFrontEnd)
void InputFrontEnd::bind(rt::ClassBuilder<InputFrontEnd>& c) {
  c.field("list", &InputFrontEnd::list);
  c.field("resetOnStateSwitch", &InputFrontEnd::resetOnStateSwitch);
  c.method("add_vexel_input_keyboard_VxKeyboard", &InputFrontEnd::add_vexel_input_keyboard_VxKeyboard, {"input"});
  c.method("add_vexel_input_mouse_VxMouse", &InputFrontEnd::add_vexel_input_mouse_VxMouse, {"input"});
  c.method("add_vexel_input_touch_VxTouchManager", &InputFrontEnd::add_vexel_input_touch_VxTouchManager, {"input"});
  c.method("add_vexel_input_gamepad_VxGamepadManager", &InputFrontEnd::add_vexel_input_gamepad_VxGamepadManager,
           {"input"});
  c.method("replace_vexel_input_mouse_VxMouse", &InputFrontEnd::replace_vexel_input_mouse_VxMouse,
           {"oldInput", "newInput"});
  c.method("onStateSwitch", &InputFrontEnd::onStateSwitch);
  c.method("reset", &InputFrontEnd::reset);
  c.constructor<>();
}

rt::Value InputFrontEnd::addInput(const rt::Value& input) {
  const rt::ClassInfo* cls = rt::Type::getClass(input);
  for (const auto& existing : *list) {
    const rt::ClassInfo* other = rt::Type::getClass(existing);
    if (cls && other && other->name() == cls->name()) return existing;
  }
  list->push(input);
  return input;
}

rt::Ref<input::keyboard::VxKeyboard> InputFrontEnd::add_vexel_input_keyboard_VxKeyboard(
    rt::Ref<input::keyboard::VxKeyboard> i) { return add(std::move(i)); }
rt::Ref<input::mouse::VxMouse> InputFrontEnd::add_vexel_input_mouse_VxMouse(rt::Ref<input::mouse::VxMouse> i) {
  return add(std::move(i));
}
rt::Ref<input::touch::VxTouchManager> InputFrontEnd::add_vexel_input_touch_VxTouchManager(
    rt::Ref<input::touch::VxTouchManager> i) { return add(std::move(i)); }
rt::Ref<input::gamepad::VxGamepadManager> InputFrontEnd::add_vexel_input_gamepad_VxGamepadManager(
    rt::Ref<input::gamepad::VxGamepadManager> i) { return add(std::move(i)); }

rt::Ref<input::mouse::VxMouse> InputFrontEnd::replace_vexel_input_mouse_VxMouse(
    rt::Ref<input::mouse::VxMouse> oldInput, rt::Ref<input::mouse::VxMouse> newInput) {
  int32_t at = list->indexOf(rt::Value(oldInput));
  if (!oldInput || at < 0) return nullptr;
  list->set(at, rt::Value(newInput));
  return newInput;
}


void InputFrontEnd::onStateSwitch() {
  if (resetOnStateSwitch) reset();
}

// Passes read the length before each entry, so a manager added meanwhile is visited (up to
// the pass bound).
template <class Pass>
void InputFrontEnd::eachManager(const char* name, const Pass& pass) {
  util::VxLiveLengthWalk<rt::Value> entries(list, name);
  while (entries.next())
    if (auto* m = dynamic_cast<input::IVxInputManager*>(entries.item().asObject().get())) pass(*m);
}

void InputFrontEnd::reset() {
  eachManager("InputFrontEnd.reset", [](input::IVxInputManager& m) { m.reset(); });
}
void InputFrontEnd::update() {
  eachManager("InputFrontEnd.update", [](input::IVxInputManager& m) { m.update(); });
}
void InputFrontEnd::onFocus() {
  eachManager("InputFrontEnd.onFocus", [](input::IVxInputManager& m) { m.onFocus(); });
}
void InputFrontEnd::onFocusLost() {
  eachManager("InputFrontEnd.onFocusLost", [](input::IVxInputManager& m) { m.onFocusLost(); });
}
void InputFrontEnd::destroy() {
  eachManager("InputFrontEnd.destroy", [](input::IVxInputManager& m) { m.destroy(); });
  list->clear();
}

}  // namespace vexel::system::frontEnds
