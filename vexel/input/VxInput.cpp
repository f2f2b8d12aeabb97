/*
 * Moves one input through its four states and reports them to script code. press and release set
 * the state as events arrive, and update turns the "just" states into the steady ones by comparing
 * the current state with the one seen at the previous update.
 */
#include "vexel/input/VxInput.h"

#include "vexel/input/IVxInputManager.h"

namespace vexel::input {

RT_REGISTER_INTERFACE(IVxInput)
RT_REGISTER_INTERFACE(IVxInputManager)

RT_REGISTER(VxInput)
void VxInput::bind(rt::ClassBuilder<VxInput>& c) {
  c.field("ID", &VxInput::ID);
  c.readOnly("justReleased", &VxInput::get_justReleased);
  c.readOnly("released", &VxInput::get_released);
  c.readOnly("pressed", &VxInput::get_pressed);
  c.readOnly("justPressed", &VxInput::get_justPressed);
  c.field("current", &VxInput::current);
  c.field("last", &VxInput::last);
  c.method("press", &VxInput::press);
  c.method("release", &VxInput::release);
  c.method("update", &VxInput::update);
  c.method("reset", &VxInput::reset);
  c.method("hasState", &VxInput::hasState, {"state"});
  c.method("get_justReleased", &VxInput::get_justReleased);
  c.method("get_released", &VxInput::get_released);
  c.method("get_pressed", &VxInput::get_pressed);
  c.method("get_justPressed", &VxInput::get_justPressed);
  c.constructor<rt::Value>({"ID"});
}

void VxInput::construct(rt::Value id) {
  current = 0;
  last = 0;
  ID = std::move(id);
}

void VxInput::press() {
  last = current;
  // A repeated press while the input is down gives 1, not 2, so key repeat does not count as a new
  // press.
  current = get_pressed() ? 1 : 2;
}

void VxInput::release() {
  last = current;
  current = get_pressed() ? -1 : 0;
}

void VxInput::update() {
  // A "just" state ends on the second update after it was set. After a press from 0, last is 0 and
  // current 2; the first update only copies 2 into last, and the second finds both at 2 and sets
  // current to 1.
  if (last == -1 && current == -1) current = 0;
  else if (last == 2 && current == 2) current = 1;
  last = current;
}

bool VxInput::hasState(int32_t state) const {
  switch (state) {
    case -1: return current == -1;
    case 0: return current == 0 || current == -1;
    case 1: return current == 1 || current == 2;
    case 2: return current == 2;
    default: return false;
  }
}

}  // namespace vexel::input
