#pragma once
// The gamepad's enumerations, each registered by name with constructors without
// arguments (value i is constructor i).
#include <cstdint>

#include "runtime/EnumClass.h"

namespace vexel::input::gamepad {

// Controller models; the model picks the gamepad's mapping.
enum class VxGamepadModel : int32_t {
  LOGITECH, OUYA, PS4, PSVITA, XINPUT, MAYFLASH_WII_REMOTE, WII_REMOTE, MFI, SWITCH_PRO,
  SWITCH_JOYCON_LEFT, SWITCH_JOYCON_RIGHT, UNKNOWN
};

// Whether a stick's axes meet the dead zone one by one or as the stick's distance
// from its centre.
enum class VxGamepadDeadZoneMode : int32_t { INDEPENDENT_AXES, CIRCULAR };

// Whether a stick gives analog values, presses its digital directions, or both.
enum class VxAnalogToDigitalMode : int32_t { BOTH, ONLY_DIGITAL, ONLY_ANALOG };

// The accessory plugged into a Wii remote.
enum class VxGamepadAttachment : int32_t { WII_NUNCHUCK, WII_CLASSIC_CONTROLLER, NONE };

}  // namespace vexel::input::gamepad

template <>
struct rt::EnumClass<vexel::input::gamepad::VxGamepadModel> {
  static const EnumInfo& info();
  // What is no model, written by name, is no known model: read through the XInput
  // mapping, like any value the model table has no row for.
  static constexpr auto fallback = vexel::input::gamepad::VxGamepadModel::UNKNOWN;
};
template <>
struct rt::EnumClass<vexel::input::gamepad::VxGamepadDeadZoneMode> {
  static const EnumInfo& info();
  static constexpr auto fallback = vexel::input::gamepad::VxGamepadDeadZoneMode::INDEPENDENT_AXES;
};
template <>
struct rt::EnumClass<vexel::input::gamepad::VxAnalogToDigitalMode> {
  static const EnumInfo& info();
  static constexpr auto fallback = vexel::input::gamepad::VxAnalogToDigitalMode::BOTH;
};
template <>
struct rt::EnumClass<vexel::input::gamepad::VxGamepadAttachment> {
  static const EnumInfo& info();
  static constexpr auto fallback = vexel::input::gamepad::VxGamepadAttachment::NONE;
};
