/*
 * Registers the four gamepad enumerations with the runtime under their full names. Each info
 * function keeps its registry entry in a function-local static, so registration happens once, on
 * whichever call comes first. The initialiser at the end makes those calls at program start.
 */
#include "vexel/input/gamepad/VxGamepadEnums.h"

using namespace vexel::input::gamepad;

const rt::EnumInfo& rt::EnumClass<VxGamepadModel>::info() {
  // The names must stay in the order of the enum declaration: XINPUT is fifth in both, so value 4
  // finds its own name.
  static const EnumInfo& e = EnumRegistry::add(
      "vexel.input.gamepad.VxGamepadModel",
      {{"LOGITECH"}, {"OUYA"}, {"PS4"}, {"PSVITA"}, {"XINPUT"}, {"MAYFLASH_WII_REMOTE"}, {"WII_REMOTE"}, {"MFI"},
       {"SWITCH_PRO"}, {"SWITCH_JOYCON_LEFT"}, {"SWITCH_JOYCON_RIGHT"}, {"UNKNOWN"}});
  return e;
}

const rt::EnumInfo& rt::EnumClass<VxGamepadDeadZoneMode>::info() {
  static const EnumInfo& e =
      EnumRegistry::add("vexel.input.gamepad.VxGamepadDeadZoneMode", {{"INDEPENDENT_AXES"}, {"CIRCULAR"}});
  return e;
}

const rt::EnumInfo& rt::EnumClass<VxAnalogToDigitalMode>::info() {
  static const EnumInfo& e =
      EnumRegistry::add("vexel.input.gamepad.VxAnalogToDigitalMode", {{"BOTH"}, {"ONLY_DIGITAL"}, {"ONLY_ANALOG"}});
  return e;
}

const rt::EnumInfo& rt::EnumClass<VxGamepadAttachment>::info() {
  static const EnumInfo& e = EnumRegistry::add("vexel.input.gamepad.VxGamepadAttachment",
                                               {{"WII_NUNCHUCK"}, {"WII_CLASSIC_CONTROLLER"}, {"NONE"}});
  return e;
}

namespace {
// Known by name from the start.
[[maybe_unused]] const bool registered = [] {
  // The bool exists only so that its initialiser runs these calls.
  rt::EnumClass<VxGamepadModel>::info();
  rt::EnumClass<VxGamepadDeadZoneMode>::info();
  rt::EnumClass<VxAnalogToDigitalMode>::info();
  rt::EnumClass<VxGamepadAttachment>::info();
  return true;
}();
}  // namespace
