#include "vexel/input/gamepad/VxGamepadManager.h"
#include "vexel/input/keyboard/VxKeyboard.h"
#include "vexel/input/touch/VxTouchManager.h"

namespace vexel::input {

RT_REGISTER(touch::VxTouchManager)
void touch::VxTouchManager::bind(rt::ClassBuilder<VxTouchManager>& c) { c.constructor<>(); }

RT_REGISTER(gamepad::VxGamepadManager)
void gamepad::VxGamepadManager::bind(rt::ClassBuilder<VxGamepadManager>& c) { c.constructor<>(); }

}  // namespace vexel::input
