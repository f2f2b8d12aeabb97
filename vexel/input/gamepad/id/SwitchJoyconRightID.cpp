#include "vexel/input/gamepad/id/SwitchJoyconRightID.h"

namespace vexel::input::gamepad::id {

rt::Ref<VxGamepadAnalogStick> SwitchJoyconRightID::LEFT_ANALOG_STICK =
    rt::make<VxGamepadAnalogStick>(0, 1, VxGamepadAnalogStick::Settings{.up = 22, .down = 23, .left = 24, .right = 25});

RT_REGISTER(SwitchJoyconRightID)
void SwitchJoyconRightID::bind(rt::ClassBuilder<SwitchJoyconRightID>& c) {
  // The raw codes are listed by name but not readable there; the sticks are.
  c.listedStatic("ZR");
  c.listedStatic("A");
  c.listedStatic("X");
  c.listedStatic("B");
  c.listedStatic("Y");
  c.listedStatic("R");
  c.listedStatic("HOME");
  c.listedStatic("PLUS");
  c.listedStatic("LEFT_STICK_CLICK");
  c.listedStatic("SL");
  c.listedStatic("SR");
  c.staticField("LEFT_ANALOG_STICK", &SwitchJoyconRightID::LEFT_ANALOG_STICK);
}

}  // namespace vexel::input::gamepad::id
