#include "vexel/input/gamepad/id/SwitchJoyconLeftID.h"

namespace vexel::input::gamepad::id {

rt::Ref<VxGamepadAnalogStick> SwitchJoyconLeftID::LEFT_ANALOG_STICK =
    rt::make<VxGamepadAnalogStick>(0, 1, VxGamepadAnalogStick::Settings{.up = 22, .down = 23, .left = 24, .right = 25});

RT_REGISTER(SwitchJoyconLeftID)
void SwitchJoyconLeftID::bind(rt::ClassBuilder<SwitchJoyconLeftID>& c) {
  // The raw codes are listed by name but not readable there; the sticks are.
  c.listedStatic("ZL");
  c.listedStatic("DOWN");
  c.listedStatic("RIGHT");
  c.listedStatic("LEFT");
  c.listedStatic("UP");
  c.listedStatic("L");
  c.listedStatic("MINUS");
  c.listedStatic("LEFT_STICK_CLICK");
  c.listedStatic("SL");
  c.listedStatic("SR");
  c.listedStatic("CAPTURE");
  c.staticField("LEFT_ANALOG_STICK", &SwitchJoyconLeftID::LEFT_ANALOG_STICK);
}

}  // namespace vexel::input::gamepad::id
