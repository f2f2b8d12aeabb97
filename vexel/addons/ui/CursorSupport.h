#pragma once
// What the focus cursor stands on: a mouse whose pointer can be held where the cursor put
// it, the flags that choose the cursor's default inputs, and which gamepad it follows.
// (The pointable mark is interfaces/ICursorPointable.h.)
#include <cstdint>

#include "runtime/Enum.h"
#include "vexel/input/gamepad/VxGamepad.h"
#include "vexel/input/gamepad/VxGamepadManager.h"
#include "vexel/input/mouse/VxMouse.h"


namespace vexel::addons::ui {

// Installed by the cursor in place of the engine mouse. While updateGlobalScreenPosition
// is false an update keeps the pointer's window position as it was set (the cursor places
// it on the widget it presses); the derived coordinates wait for the next placement.
class VxUIMouse : public input::mouse::VxMouse {
  RT_CLASS(VxUIMouse, input::mouse::VxMouse, "vexel.addons.ui.VxUIMouse")
 public:
  using Ref = rt::Ref<VxUIMouse>;

  bool updateGlobalScreenPosition = true;

  void construct(rt::Ref<prism::Sprite> cursorContainer);
  void update() override;
  // By name the value is taken as an integer: 0.5 stores false.
  bool set_updateGlobalScreenPosition(int32_t value) { return updateGlobalScreenPosition = value != 0; }
};

// Binds an integer constant of the class as a stored static, so that plain reads by name
// find it (a static property answers property reads only).
#define VX_BIND_STORED_CONSTANT(builder, name) \
  static int32_t name##Stored = name;           \
  builder.staticField(#name, &name##Stored);

// Flags, each in its own hexadecimal digit, each choosing a group of the cursor's default
// inputs; any combination may be passed where one flag is expected.
class VxUICursorInputFlag : public rt::Object {
  RT_CLASS(VxUICursorInputFlag, rt::Object, "vexel.addons.ui.VxUICursorInputFlag")
 public:
  static constexpr int32_t KEYS_TAB = 0x1;
  static constexpr int32_t KEYS_WASD = 0x10;
  static constexpr int32_t KEYS_ARROWS = 0x100;
  static constexpr int32_t KEYS_NUMPAD = 0x1000;
  static constexpr int32_t GAMEPAD_DPAD = 0x10000;
  static constexpr int32_t GAMEPAD_LEFT_STICK = 0x100000;
  static constexpr int32_t GAMEPAD_RIGHT_STICK = 0x1000000;
  static constexpr int32_t GAMEPAD_SHOULDER_BUTTONS = 0x10000000;

  // Every bit of flag set in value (so 0 is in every value).
  static bool has(int32_t value, int32_t flag) { return (value & flag) == flag; }
};

// Never, FirstActive, LastActive, GamepadID(id).
const rt::EnumInfo& gamepadAutoConnectPreferenceEnum();

struct GamepadAutoConnectPreference {
  static rt::Value Never();
  static rt::Value FirstActive();
  static rt::Value LastActive();
  static rt::Value GamepadID(int32_t id);
  // Whether the value is one of this enumeration's values.
  static bool is(const rt::Value& value);
  // The gamepad the preference names in the manager; null for Never, an id outside the
  // manager's list, or anything that is no preference.
  static rt::Ref<input::gamepad::VxGamepad> choose(const rt::Value& preference,
                                                   const rt::Ref<input::gamepad::VxGamepadManager>& manager);
};

}  // namespace vexel::addons::ui
