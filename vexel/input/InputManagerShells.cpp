/*
 * Registers the gamepad manager with the runtime, exposing just its no-argument constructor.
 */
#include "vexel/input/gamepad/VxGamepadManager.h"

namespace vexel::input {

RT_REGISTER(gamepad::VxGamepadManager)
void gamepad::VxGamepadManager::bind(rt::ClassBuilder<VxGamepadManager>& c) { c.constructor<>(); }

}  // namespace vexel::input
