/*
 * Keeps the list of input managers and fans the frame loop's calls out to them. Managers enter
 * through the typed `add_...` methods, which share `addInput`, or take another's place through
 * `replaceInput`. Reset, update, focus and destroy calls all go through `eachManager`, which walks
 * the list in order and calls the same method on each manager it meets. A state switch leads to
 * the same reset pass when `resetOnStateSwitch` is set.
 */
#include "vexel/system/frontEnds/InputFrontEnd.h"

#include "vexel/input/gamepad/VxGamepadManager.h"
#include "vexel/input/keyboard/VxKeyboard.h"
#include "vexel/input/mouse/VxMouse.h"
#include "vexel/input/touch/VxTouchManager.h"
#include "vexel/util/VxPassBound.h"
#include "vexel/util/VxStringUtil.h"

namespace vexel::system::frontEnds {

RT_REGISTER(InputFrontEnd)
void InputFrontEnd::bind(rt::ClassBuilder<InputFrontEnd>& c) {
  c.field("list", &InputFrontEnd::list);
  c.field("resetOnStateSwitch", &InputFrontEnd::resetOnStateSwitch);
  // A template cannot be bound by name, so `add` and `replace` are published as one concrete
  // method per device type, with the type's package path in the name.
  c.method("add_vexel_input_keyboard_VxKeyboard", &InputFrontEnd::add_vexel_input_keyboard_VxKeyboard, {"input"});
  c.method("add_vexel_input_mouse_VxMouse", &InputFrontEnd::add_vexel_input_mouse_VxMouse, {"input"});
  c.method("add_vexel_input_touch_VxTouchManager", &InputFrontEnd::add_vexel_input_touch_VxTouchManager, {"input"});
  c.method("add_vexel_input_gamepad_VxGamepadManager", &InputFrontEnd::add_vexel_input_gamepad_VxGamepadManager,
           {"input"});
  c.method("replace_vexel_input_mouse_VxMouse", &InputFrontEnd::replace_vexel_input_mouse_VxMouse,
           {"oldInput", "newInput"});
  c.method("onStateSwitch", &InputFrontEnd::onStateSwitch);
  c.method("reset", &InputFrontEnd::reset);
  c.method("update", &InputFrontEnd::update);
  c.method("onFocus", &InputFrontEnd::onFocus);
  c.method("onFocusLost", &InputFrontEnd::onFocusLost);
  c.method("destroy", &InputFrontEnd::destroy);
  c.constructor<>();
}

void InputFrontEnd::addInput(const rt::Value& input) {
  // A null would be met by every pass.
  if (input.isNull()) return;
  // With a keyboard manager listed, a second one of the same class name ends the loop here and is
  // not pushed. The caller still gets its own object back from `add`, so a returned manager is no
  // proof that it is listed.
  for (int32_t i = 0; i < list->length(); ++i)
    if (util::VxStringUtil::sameClassName(list->get(i), input, true)) return;
  list->push(input);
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
  // Null comes back when nothing was replaced, so the caller can tell a failed swap from a done
  // one.
  return replace(std::move(oldInput), std::move(newInput));
}

bool InputFrontEnd::replaceInput(const rt::Value& oldInput, const rt::Value& newInput) {
  // No null goes in: every pass would meet it.
  const int32_t at = oldInput.isNull() || newInput.isNull() ? -1 : list->indexOf(oldInput);
  // A null on either side and an old device that is not listed both arrive here as -1, and the
  // list stays untouched.
  if (at < 0) return false;
  // Writing in place keeps the pass order. With keyboard, mouse, touch listed, replacing the mouse
  // writes index 1, and touch is still visited third.
  list->set(at, newInput);
  return true;
}

void InputFrontEnd::onStateSwitch() {
  if (resetOnStateSwitch) reset();
}

// Passes read the length before each entry, so a manager added meanwhile is visited (up to
// the pass bound).
template <class Pass>
void InputFrontEnd::eachManager(const char* name, const Pass& pass) {
  // The name identifies the pass to the walker, which is why the callers below each hand in their
  // own method's name.
  util::VxLiveLengthWalk<rt::Value> entries(list, name);
  // The list holds dynamic values and scripts can reach it, so an entry may be something other
  // than a manager. The cast then gives null and the entry is skipped.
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
  // The entries stay listed afterwards, so a later `update` or `reset` would still call the
  // destroyed managers.
  eachManager("InputFrontEnd.destroy", [](input::IVxInputManager& m) { m.destroy(); });
}

}  // namespace vexel::system::frontEnds
