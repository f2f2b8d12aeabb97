#pragma once
// One connected game controller: its device's controls read every step into a table
// of buttons by raw id (axes too: an axis is pressed while it is beyond the dead
// zone), the model's mapping between raw ids and input ids, the analog readings with
// their dead zone, and the per-state query lists.
#include <cstdint>
#include <optional>

#include "platform/prism/GameInput.h"
#include "runtime/Array.h"
#include "vexel/input/gamepad/VxGamepadButton.h"
#include "vexel/input/gamepad/VxGamepadEnums.h"
#include "vexel/input/gamepad/lists/VxGamepadAnalogList.h"
#include "vexel/input/gamepad/lists/VxGamepadButtonList.h"
#include "vexel/input/gamepad/lists/VxGamepadValueLists.h"
#include "vexel/input/gamepad/mappings/StandardLayoutMapping.h"
#include "vexel/input/gamepad/mappings/VxGamepadMapping.h"
#include "vexel/math/VxPoint.h"
#include "vexel/util/IVxDestroyable.h"

namespace vexel::input::gamepad {

class VxGamepadManager;

class VxGamepad : public rt::Object, public util::IVxDestroyable {
  RT_CLASS(VxGamepad, rt::Object, "vexel.input.gamepad.VxGamepad")
 public:
  using Stick = rt::Ref<VxGamepadAnalogStick>;

  int32_t id = 0;
  VxGamepadModel model = VxGamepadModel::XINPUT;
  VxGamepadModel detectedModel = VxGamepadModel::XINPUT;
  rt::Ref<mappings::VxGamepadMapping> mapping;
  bool connected = false;
  std::optional<VxGamepadAttachment> attachment;
  VxGamepadDeadZoneMode deadZoneMode = VxGamepadDeadZoneMode::INDEPENDENT_AXES;
  // Each list links back to the gamepad weakly: one a script keeps after the gamepad is
  // gone answers as an empty gamepad's would.
  rt::Ref<lists::VxGamepadButtonList> pressed;
  rt::Ref<lists::VxGamepadButtonList> released;
  rt::Ref<lists::VxGamepadButtonList> justPressed;
  rt::Ref<lists::VxGamepadButtonList> justReleased;
  rt::Ref<lists::VxGamepadAnalogList> analog;
  rt::Ref<lists::VxGamepadMotionValueList> motion;
  rt::Ref<lists::VxGamepadPointerValueList> pointer;
  // A spare axis table: reset zeroes it, anyInput reads it; only scripts write it.
  rt::Ref<rt::Array<double>> axis;
  bool axisActive = false;
  rt::WeakRef<VxGamepadManager> manager;  // the owner
  double _deadZone = 0.15;
  rt::Ref<prism::GameInputDevice> _device;
  // By raw id; an entry stays null until a button for it is first needed.
  rt::Ref<rt::Array<rt::Ref<VxGamepadButton>>> buttons;

  // A missing model is XINPUT.
  void construct(int32_t id, rt::Ref<VxGamepadManager> manager, std::optional<VxGamepadModel> model = std::nullopt);

  VxGamepadModel set_model(VxGamepadModel model);
  rt::Ref<mappings::VxGamepadMapping> createMappingForModel(VxGamepadModel model) const;
  // The mapping the device is read through: the model's own for a raw device, the
  // standard layout's (with the model's labels and extras) for a controller SDL maps.
  rt::Ref<mappings::VxGamepadMapping> readingMapping() const;
  std::optional<VxGamepadAttachment> set_attachment(std::optional<VxGamepadAttachment> attachment);
  rt::String get_name() const;
  double get_deadZone() const;
  double set_deadZone(double value);

  void update();
  void reset();
  void destroy() override;

  // The button of a raw id, made on first need; null for -1.
  rt::Ref<VxGamepadButton> getButton(int32_t rawID);

  bool checkStatus(int32_t inputID, int32_t state) const;
  bool checkStatusRaw(int32_t rawID, int32_t state) const;
  bool anyButton(int32_t state = 1) const;
  bool anyInput() const;
  bool checkButtonArrayState(const rt::Ref<rt::Array<int32_t>>& ids, int32_t state) const;
  bool checkButtonArrayStateRaw(const rt::Ref<rt::Array<int32_t>>& rawIDs, int32_t state) const;
  bool anyPressed(const rt::Ref<rt::Array<int32_t>>& ids) const { return checkButtonArrayState(ids, 1); }
  bool anyJustPressed(const rt::Ref<rt::Array<int32_t>>& ids) const { return checkButtonArrayState(ids, 2); }
  bool anyJustReleased(const rt::Ref<rt::Array<int32_t>>& ids) const { return checkButtonArrayState(ids, -1); }
  bool anyPressedRaw(const rt::Ref<rt::Array<int32_t>>& ids) const { return checkButtonArrayStateRaw(ids, 1); }
  bool anyJustPressedRaw(const rt::Ref<rt::Array<int32_t>>& ids) const { return checkButtonArrayStateRaw(ids, 2); }
  bool anyJustReleasedRaw(const rt::Ref<rt::Array<int32_t>>& ids) const { return checkButtonArrayStateRaw(ids, -1); }
  int32_t firstPressedRawID() const;
  int32_t firstJustPressedRawID() const;
  int32_t firstJustReleasedRawID() const;
  int32_t firstPressedID() const;
  int32_t firstJustPressedID() const;
  int32_t firstJustReleasedID() const;
  rt::String getInputLabel(int32_t inputID) const;
  rt::String toString() const override;

  // Analog readings.
  double getAxisValue(int32_t axisID) const;
  double getAxisRaw(int32_t rawAxisID) const;
  double getAxis(int32_t inputID) const;
  double applyAxisFlip(double axisValue, int32_t axisID) const;
  double getAnalogAxisValueIndependent(int32_t axisID) const;
  double getAnalogAxisValueCircular(const Stick& stick, int32_t axisID) const;
  double getAnalogXAxisValue(const Stick& stick) const;
  double getAnalogYAxisValue(const Stick& stick) const;
  double getXAxisRaw(const Stick& stick) const { return getAnalogXAxisValue(stick); }
  double getYAxisRaw(const Stick& stick) const { return getAnalogYAxisValue(stick); }
  double getXAxis(int32_t inputID) const;
  double getYAxis(int32_t inputID) const;
  // A point from the pool, which the caller owns.
  math::VxPoint getAnalogAxes(int32_t inputID) const;
  bool isAxisForAnalogStick(int32_t axisIndex) const;
  Stick getAnalogStickByAxis(int32_t axisIndex) const;
  void handleAxisMove(int32_t axis, double newValue, double oldValue);
  void handleAxisMoveSub(const Stick& stick, int32_t axis, double value, double oldValue, double sign = 1.0);

 private:
  int32_t idOfRaw(int32_t rawID) const;
  mutable rt::Ref<mappings::StandardLayoutMapping> standard_;
};

}  // namespace vexel::input::gamepad
