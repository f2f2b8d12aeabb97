#pragma once
// How a controller that SDL's controller layer maps is read. SDL delivers every make it
// knows in one standard layout, so here each input id is the control of that name on
// every model (A is the bottom face button, the d-pad is the d-pad), while the model
// chosen from the device's name keeps its labels and its own ids for the extra controls
// it has (such as a capture button or a touchpad). A model's own raw table reads only
// devices SDL does not map.
#include <span>

#include "vexel/input/gamepad/mappings/VxGamepadMapping.h"

namespace vexel::input::gamepad::mappings {

class StandardLayoutMapping : public VxGamepadMapping {
  RT_CLASS(StandardLayoutMapping, VxGamepadMapping, "vexel.input.gamepad.mappings.StandardLayoutMapping")
 public:
  // Raw ids: the positions of the layout's controls, then the stick directions.
  static constexpr int32_t LEFT_STICK_X = 0, LEFT_STICK_Y = 1, RIGHT_STICK_X = 2, RIGHT_STICK_Y = 3;
  static constexpr int32_t LEFT_TRIGGER = 4, RIGHT_TRIGGER = 5;
  static constexpr int32_t A = 6, B = 7, X = 8, Y = 9, BACK = 10, GUIDE = 11, START = 12;
  static constexpr int32_t LEFT_STICK_CLICK = 13, RIGHT_STICK_CLICK = 14, LB = 15, RB = 16;
  static constexpr int32_t DPAD_UP = 17, DPAD_DOWN = 18, DPAD_LEFT = 19, DPAD_RIGHT = 20;
  static constexpr int32_t MISC = 21, PADDLE_1 = 22, PADDLE_2 = 23, PADDLE_3 = 24, PADDLE_4 = 25, TOUCHPAD = 26;
  static rt::Ref<VxGamepadAnalogStick> LEFT_ANALOG_STICK;   // directions 27 to 30
  static rt::Ref<VxGamepadAnalogStick> RIGHT_ANALOG_STICK;  // directions 31 to 34

  VxGamepadModel model = VxGamepadModel::XINPUT;
  rt::Ref<VxGamepadMapping> modelMapping;

  void construct(VxGamepadModel model, rt::Ref<VxGamepadMapping> modelMapping);

  void initValues() override;
  int32_t getID(int32_t rawID) const override;
  int32_t getRawID(int32_t id) const override;
  // The model's label for an input the layout has, else the default one.
  rt::String getInputLabel(int32_t id) const override;

  static const VxGamepadTable& table();

 private:
  // An extra control of the layout that a model names in its own raw codes.
  struct Extra {
    int32_t raw;
    int32_t modelRaw;
  };
  std::span<const Extra> extras() const;
};

}  // namespace vexel::input::gamepad::mappings
