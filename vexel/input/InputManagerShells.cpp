#include "vexel/input/gamepad/VxGamepadManager.h"
#include "vexel/input/keyboard/VxKeyboard.h"
#include "vexel/input/mouse/VxMouse.h"
#include "vexel/input/touch/VxTouchManager.h"

namespace vexel::input {

RT_REGISTER(keyboard::VxKeyManager)
void keyboard::VxKeyManager::bind(rt::ClassBuilder<VxKeyManager>& c) {
  c.field("enabled", &VxKeyManager::enabled);
  c.method("reset", &VxKeyManager::reset);
  c.method("update", &VxKeyManager::update);
  c.method("destroy", &VxKeyManager::destroy);
}

RT_REGISTER(keyboard::VxKeyboard)
void keyboard::VxKeyboard::bind(rt::ClassBuilder<VxKeyboard>& c) { c.constructor<>(); }

RT_REGISTER(mouse::VxMouse)
void mouse::VxMouse::bind(rt::ClassBuilder<VxMouse>& c) {
  c.field("cursorContainer", &VxMouse::cursorContainer);
  c.method("destroy", &VxMouse::destroy);
}

RT_REGISTER(touch::VxTouchManager)
void touch::VxTouchManager::bind(rt::ClassBuilder<VxTouchManager>& c) { c.constructor<>(); }

RT_REGISTER(gamepad::VxGamepadManager)
void gamepad::VxGamepadManager::bind(rt::ClassBuilder<VxGamepadManager>& c) { c.constructor<>(); }

}  // namespace vexel::input
