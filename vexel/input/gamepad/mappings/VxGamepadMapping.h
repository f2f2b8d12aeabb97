#pragma once
// The translation between one controller model's raw control codes and the
// device-independent input ids. The base answers "no such input" to everything; each
// model overrides what it has. Most models are one fixed table of rows (see
// VxGamepadTable), translated by the helpers at the bottom.
#include <cstdint>
#include <optional>
#include <span>

#include "runtime/Reflect.h"
#include "vexel/input/gamepad/VxGamepadAnalogStick.h"
#include "vexel/input/gamepad/VxGamepadEnums.h"
#include "vexel/input/gamepad/mappings/Manufacturer.h"

namespace vexel::input::gamepad::mappings {

// One input of a model: its id and raw code. getID turns the code back into the id
// unless `reversible` is false (analog inputs that the model reads but does not report).
struct VxGamepadRow {
  int32_t id;
  int32_t raw;
  bool reversible = true;
};
// A label the model gives an input itself, whether or not the input has a raw code.
struct VxGamepadLabel {
  int32_t id;
  const char* label;
};
struct VxGamepadTable {
  std::span<const VxGamepadRow> rows;
  std::span<const VxGamepadLabel> labels = {};
};

class VxGamepadMapping : public rt::Object {
  RT_CLASS(VxGamepadMapping, rt::Object, "vexel.input.gamepad.mappings.VxGamepadMapping")
 public:
  using Stick = rt::Ref<VxGamepadAnalogStick>;

  bool supportsMotion = false;
  bool supportsPointer = false;
  Stick leftStick;
  Stick rightStick;
  VxGamepadAttachment attachment = VxGamepadAttachment::NONE;
  std::optional<Manufacturer> manufacturer;

  // A given attachment goes through set_attachment before initValues runs.
  void construct(std::optional<VxGamepadAttachment> attachment = std::nullopt);

  // leftStick for LEFT_ANALOG_STICK, rightStick for RIGHT_ANALOG_STICK, else null.
  Stick getAnalogStick(int32_t id) const;

  virtual void initValues() {}
  virtual int32_t getID(int32_t rawID) const;
  virtual int32_t getRawID(int32_t id) const;
  virtual bool isAxisFlipped(int32_t axisID) const;
  virtual bool isAxisForMotion(int32_t axisID) const;
  virtual VxGamepadAttachment set_attachment(VxGamepadAttachment attachment);
  // The default label of an input the model has (getRawID not -1), else null.
  virtual rt::String getInputLabel(int32_t id) const;
  // The default label of an input id, whatever the model has; null for ids without one.
  static rt::String defaultLabel(int32_t id);

 protected:
  // getRawID of a table model: the input's row, else the direction codes of the
  // model's sticks for the eight stick-direction ids.
  static int32_t rawIDFrom(const VxGamepadTable& table, int32_t id, const Stick& left, const Stick& right);
  // getID of a table model: the reversible rows, else the direction codes of left
  // (up, down, left, right), then of right.
  static int32_t idFrom(const VxGamepadTable& table, int32_t rawID, const Stick& left, const Stick& right);
  // A label of the table, else the base label.
  rt::String labelFrom(const VxGamepadTable& table, int32_t id) const;
  // The table's own label, null when it has none.
  static rt::String ownLabel(const VxGamepadTable& table, int32_t id);
};

}  // namespace vexel::input::gamepad::mappings
