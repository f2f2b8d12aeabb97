/*
 * Supports a user interface cursor with a mouse whose global position can be held still, a set of
 * input flags, and a preference for which gamepad to use. The preference is a runtime enum value:
 * the factory functions build it by index, and choose reads that index back to pick a pad from the
 * manager.
 */
#include "vexel/addons/ui/CursorSupport.h"

#include "vexel/input/gamepad/VxGamepad.h"
#include "vexel/input/gamepad/VxGamepadManager.h"

namespace vexel::addons::ui {

RT_REGISTER(VxUIMouse)
void VxUIMouse::bind(rt::ClassBuilder<VxUIMouse>& c) {
  c.field("updateGlobalScreenPosition", &VxUIMouse::updateGlobalScreenPosition)
      .property(nullptr, &VxUIMouse::set_updateGlobalScreenPosition)
      .plainWriteUsesSetter();
  c.method("update", &VxUIMouse::update);
  c.constructor<rt::Ref<prism::Sprite>>({"CursorContainer"});
}

void VxUIMouse::construct(rt::Ref<prism::Sprite> container) {
  updateGlobalScreenPosition = true;
  VxMouse::construct(std::move(container));
}

void VxUIMouse::update() {
  // The base update still runs in full; with the flag off, only these two coordinates are put
  // back, so they keep whatever was last stored in them.
  const int32_t heldX = _globalScreenX, heldY = _globalScreenY;
  VxMouse::update();
  if (updateGlobalScreenPosition) return;
  _globalScreenX = heldX;
  _globalScreenY = heldY;
}

RT_REGISTER(VxUICursorInputFlag)
void VxUICursorInputFlag::bind(rt::ClassBuilder<VxUICursorInputFlag>& c) {
  c.staticMethod("has", &VxUICursorInputFlag::has, {"value", "flag"});
#define VX_CURSOR_FLAG(name) VX_BIND_STORED_CONSTANT(c, name)
  VX_CURSOR_FLAG(KEYS_TAB)
  VX_CURSOR_FLAG(KEYS_WASD)
  VX_CURSOR_FLAG(KEYS_ARROWS)
  VX_CURSOR_FLAG(KEYS_NUMPAD)
  VX_CURSOR_FLAG(GAMEPAD_DPAD)
  VX_CURSOR_FLAG(GAMEPAD_LEFT_STICK)
  VX_CURSOR_FLAG(GAMEPAD_RIGHT_STICK)
  VX_CURSOR_FLAG(GAMEPAD_SHOULDER_BUTTONS)
#undef VX_CURSOR_FLAG
}

const rt::EnumInfo& gamepadAutoConnectPreferenceEnum() {
  // The local static registers the enum once, on the first call. Later calls return the same
  // object, which the address comparison in is depends on.
  static const rt::EnumInfo& e = rt::EnumRegistry::add(
      "vexel.addons.ui.GamepadAutoConnectPreference", {{"Never"}, {"FirstActive"}, {"LastActive"}, {"GamepadID", 1}});
  return e;
}

namespace {
// The order must match the constructor list registered above, as these numbers are used as its
// indexes.
enum Preference : int32_t { NEVER, FIRST_ACTIVE, LAST_ACTIVE, GAMEPAD_ID };
// Forces registration during static initialisation, even if no preference is ever built from C++.
[[maybe_unused]] const rt::EnumInfo& preferenceRegistered = gamepadAutoConnectPreferenceEnum();
}  // namespace

rt::Value GamepadAutoConnectPreference::Never() { return gamepadAutoConnectPreferenceEnum().createByIndex(NEVER); }
rt::Value GamepadAutoConnectPreference::FirstActive() {
  return gamepadAutoConnectPreferenceEnum().createByIndex(FIRST_ACTIVE);
}
rt::Value GamepadAutoConnectPreference::LastActive() {
  return gamepadAutoConnectPreferenceEnum().createByIndex(LAST_ACTIVE);
}
rt::Value GamepadAutoConnectPreference::GamepadID(int32_t id) {
  const rt::Value args[] = {rt::Value(id)};
  return gamepadAutoConnectPreferenceEnum().createByIndex(GAMEPAD_ID, args);
}

bool GamepadAutoConnectPreference::is(const rt::Value& value) {
  auto e = value.as<rt::EnumValue>();
  return e && e->enumInfo() == &gamepadAutoConnectPreferenceEnum();
}

rt::Ref<input::gamepad::VxGamepad> GamepadAutoConnectPreference::choose(
    const rt::Value& preference, const rt::Ref<input::gamepad::VxGamepadManager>& manager) {
  // A missing manager or a value of another type gives no gamepad, just as Never does below.
  if (!manager || !is(preference)) return nullptr;
  auto value = preference.as<rt::EnumValue>();
  switch (value->index()) {
    case FIRST_ACTIVE: return manager->getFirstActiveGamepad();
    case LAST_ACTIVE: return manager->lastActive;
    case GAMEPAD_ID: {
      // A value without its argument becomes -1, which the range check rejects. With four slots,
      // id 3 reads the last slot and id 4 gives null.
      const int32_t id = value->args().empty() ? -1 : value->args()[0].toInt();
      const auto& slots = manager->_activeGamepads;
      return slots && id >= 0 && id < slots->length() ? slots->get(id) : nullptr;
    }
    default: return nullptr;
  }
}

}  // namespace vexel::addons::ui
