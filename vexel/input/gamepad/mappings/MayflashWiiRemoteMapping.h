#pragma once
// The mapping of Wii remotes on the Mayflash adapter: one table per attachment like
// the Wii remote's, with the Wii remote's labels; a pointer instead of tilt.
#include "vexel/input/gamepad/mappings/VxGamepadMapping.h"

namespace vexel::input::gamepad::mappings {

class MayflashWiiRemoteMapping : public VxGamepadMapping {
  RT_CLASS(MayflashWiiRemoteMapping, VxGamepadMapping, "vexel.input.gamepad.mappings.MayflashWiiRemoteMapping")
 public:
  void initValues() override;
  int32_t getID(int32_t rawID) const override;
  int32_t getRawID(int32_t id) const override;
  VxGamepadAttachment set_attachment(VxGamepadAttachment attachment) override;
  rt::String getInputLabel(int32_t id) const override;

  int32_t getIDDefault(int32_t rawID) const;
  int32_t getIDNunchuk(int32_t rawID) const;
  int32_t getIDClassicController(int32_t rawID) const;
  int32_t getRawDefault(int32_t id) const;
  int32_t getRawNunchuk(int32_t id) const;
  int32_t getRawClassicController(int32_t id) const;

  static const VxGamepadTable& tableDefault();
  static const VxGamepadTable& tableNunchuk();
  static const VxGamepadTable& tableClassicController();
};

}  // namespace vexel::input::gamepad::mappings
