#pragma once
// The mapping of Wii remotes: one table per attachment (alone, with a nunchuk, with a
// classic controller), chosen anew by every translation, label and axis query.
#include "vexel/input/gamepad/mappings/VxGamepadMapping.h"

namespace vexel::input::gamepad::mappings {

class WiiRemoteMapping : public VxGamepadMapping {
  RT_CLASS(WiiRemoteMapping, VxGamepadMapping, "vexel.input.gamepad.mappings.WiiRemoteMapping")
 public:
  void initValues() override;
  int32_t getID(int32_t rawID) const override;
  int32_t getRawID(int32_t id) const override;
  bool isAxisFlipped(int32_t axisID) const override;
  bool isAxisForMotion(int32_t axisID) const override;
  VxGamepadAttachment set_attachment(VxGamepadAttachment attachment) override;
  rt::String getInputLabel(int32_t id) const override;

  int32_t getIDDefault(int32_t rawID) const;
  int32_t getIDNunchuk(int32_t rawID) const;
  int32_t getIDClassicController(int32_t rawID) const;
  int32_t getRawDefault(int32_t id) const;
  int32_t getRawNunchuk(int32_t id) const;
  int32_t getRawClassicController(int32_t id) const;

  static rt::String getLabelDefault(int32_t id);
  static rt::String getLabelNunchuk(int32_t id);
  static rt::String getLabelClassicController(int32_t id);
  // Also the label source of the Mayflash adapter's mapping.
  static rt::String getWiiInputLabel(int32_t id, VxGamepadAttachment attachment);

  // The inputs of each attachment, as data.
  static const VxGamepadTable& tableDefault();
  static const VxGamepadTable& tableNunchuk();
  static const VxGamepadTable& tableClassicController();
};

}  // namespace vexel::input::gamepad::mappings
