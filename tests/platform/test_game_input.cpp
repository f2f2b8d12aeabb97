#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/gale/GameController.h"
#include "platform/prism/GameInput.h"
#include "runtime/Function.h"
#include "support/Headless.h"
#include "support/VirtualController.h"

namespace {

using prism::GameInput;
using prism::GameInputDevice;
using prism::GameInputEvent;

// What one GameInput heard: "+" or "-" and the device's name.
struct Heard {
  rt::Ref<GameInput> input = rt::make<GameInput>();
  std::vector<std::string> events;
  rt::Value added = rt::closure([this](rt::Args a) { return note("+", a); });
  rt::Value removed = rt::closure([this](rt::Args a) { return note("-", a); });
  Heard() {
    input->addEventListener(GameInputEvent::DEVICE_ADDED, added);
    input->addEventListener(GameInputEvent::DEVICE_REMOVED, removed);
  }
  rt::Value note(const char* sign, rt::Args a) {
    events.push_back(sign + a[0].as<GameInputEvent>()->device->name().text());
    return rt::Value();
  }
};

// A controller already plugged in when controller support starts: SDL reports it
// while support starts and again as an added event; the kit lists it once.
TEST(GameInputDevices, AControllerPresentAtStartIsListedOnce) {
  vxtest::app();
  rt::make<GameInput>();  // the display kit follows the controllers from its first GameInput on
  gale::GameControllers::stopForTesting();  // whatever an earlier test started
  vxtest::app().poll();
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0);
  const int index = vxtest::attachVirtualController();
  ASSERT_GE(index, 0) << SDL_GetError();

  Heard heard;
  ASSERT_TRUE(GameInput::isSupported());
  vxtest::app().poll();
  vxtest::app().poll();
  EXPECT_EQ(vxtest::listedDevices(), 1);
  EXPECT_EQ(gale::GameControllers::open().size(), 1u);
  auto device = GameInput::getDeviceAt(0);
  ASSERT_TRUE(device);
  EXPECT_EQ(device->name().text(), "XInput Controller");
  EXPECT_TRUE(device->standardLayout());
  EXPECT_EQ(device->numControls(), 27);  // axes, buttons, then the extras SDL knows
  EXPECT_EQ(device->getControlAt(0)->minValue(), -1.0);
  EXPECT_EQ(device->getControlAt(6)->minValue(), 0.0);
  EXPECT_FALSE(device->getControlAt(27));

  // Values follow SDL only while the device is enabled.
  SDL_Joystick* joystick = SDL_JoystickOpen(index);
  SDL_JoystickSetVirtualAxis(joystick, 1, -32768);
  SDL_JoystickSetVirtualButton(joystick, 3, 1);
  vxtest::app().poll();
  EXPECT_EQ(device->getControlAt(1)->value(), 0.0);
  device->enabled = true;
  EXPECT_EQ(device->getControlAt(1)->value(), -1.0);  // clamped from -32768/32767
  EXPECT_EQ(device->getControlAt(9)->value(), 1.0);   // SDL's fourth button, Y
  SDL_JoystickSetVirtualAxis(joystick, 1, 32767);
  vxtest::app().poll();
  device->enabled = false;
  EXPECT_EQ(device->getControlAt(1)->value(), -1.0);  // the last value read

  SDL_JoystickClose(joystick);
  SDL_JoystickDetachVirtual(index);
  vxtest::app().poll();
  EXPECT_EQ(vxtest::listedDevices(), 0);
  EXPECT_EQ(heard.events, (std::vector<std::string>{"+XInput Controller", "-XInput Controller"}));
  EXPECT_EQ(device->getControlAt(1)->value(), -1.0);
}

TEST(GameInputDevices, PositionsStayWhereDevicesArrived) {
  Heard one, two;
  auto a = rt::make<GameInputDevice>("a", 21), b = rt::make<GameInputDevice>("b", 21),
       c = rt::make<GameInputDevice>("c", 3);
  GameInput::addDevice(a);
  GameInput::addDevice(b);
  GameInput::addDevice(a);  // listed already: nothing
  GameInput::removeDevice(a);
  EXPECT_EQ(GameInput::numDevices(), 2);
  EXPECT_FALSE(GameInput::getDeviceAt(0));
  EXPECT_EQ(GameInput::getDeviceAt(1), b);
  GameInput::addDevice(c);  // the first empty position
  EXPECT_EQ(GameInput::getDeviceAt(0), c);
  GameInput::removeDevice(b);
  GameInput::removeDevice(c);
  EXPECT_EQ(GameInput::numDevices(), 0);
  EXPECT_FALSE(GameInput::getDeviceAt(-1));
  const std::vector<std::string> expected{"+a", "+b", "-a", "+c", "-b", "-c"};
  EXPECT_EQ(one.events, expected);
  EXPECT_EQ(two.events, expected);
  // A code-made device reads what code sets.
  c->getControlAt(2)->setValue(0.5);
  EXPECT_EQ(c->getControlAt(2)->value(), 0.5);
}

}  // namespace
