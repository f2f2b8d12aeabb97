#pragma once
// What the two Wii remote mappings (alone and on the Mayflash adapter) do alike: the
// attachment in use picks which of the mapping's three tables a translation reads, and
// which sticks its directions come from.
#include <cstdint>

#include "vexel/input/gamepad/mappings/VxGamepadMapping.h"

namespace vexel::input::gamepad::mappings::wii {

template <class Mapping>
int32_t id(const Mapping& mapping, int32_t rawID) {
  switch (mapping.attachment) {
    case VxGamepadAttachment::WII_NUNCHUCK: return mapping.getIDNunchuk(rawID);
    case VxGamepadAttachment::WII_CLASSIC_CONTROLLER: return mapping.getIDClassicController(rawID);
    default: return mapping.getIDDefault(rawID);
  }
}

template <class Mapping>
int32_t rawID(const Mapping& mapping, int32_t id) {
  switch (mapping.attachment) {
    case VxGamepadAttachment::WII_NUNCHUCK: return mapping.getRawNunchuk(id);
    case VxGamepadAttachment::WII_CLASSIC_CONTROLLER: return mapping.getRawClassicController(id);
    default: return mapping.getRawDefault(id);
  }
}

// Alone, the remote's d-pad stands for the left stick; only the classic controller has
// a right one. Raw: the model's raw inputs.
template <class Raw>
void takeSticks(VxGamepadMapping& mapping, VxGamepadAttachment attachment) {
  mapping.leftStick = attachment == VxGamepadAttachment::NONE ? Raw::REMOTE_DPAD : Raw::LEFT_ANALOG_STICK;
  mapping.rightStick = attachment == VxGamepadAttachment::WII_CLASSIC_CONTROLLER ? Raw::RIGHT_ANALOG_STICK : nullptr;
}

}  // namespace vexel::input::gamepad::mappings::wii
