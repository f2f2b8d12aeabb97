// Controllers SDL's controller layer maps are read by what each control is, whatever
// model their name gives; joysticks it does not map are read through the model's own
// raw table. Each case plugs a controller made by SDL itself under a model's name.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/prism/GameInput.h"
#include "runtime/Reflect.h"
#include "support/Headless.h"
#include "support/VirtualController.h"
#include "vexel/input/gamepad/VxGamepadInputID.h"
#include "vexel/input/gamepad/VxGamepadManager.h"
#include "vexel/input/gamepad/id/PS4ID.h"
#include "vexel/input/gamepad/id/XInputID.h"
#include "vexel/input/gamepad/mappings/LogitechMapping.h"
#include "vexel/input/gamepad/mappings/OUYAMapping.h"
#include "vexel/input/gamepad/mappings/StandardLayoutMapping.h"

using namespace vexel::input::gamepad;
using ID = VxGamepadInputID;
using Layout = mappings::StandardLayoutMapping;

namespace {

std::string text(const rt::String& s) { return s.isNull() ? std::string("<null>") : s.text(); }

// A virtual controller plugged in while a gamepad manager of its own listens; pulled out
// and the manager destroyed at the end.
class Plugged {
 public:
  explicit Plugged(const char* name, int buttons = 15, bool controller = true, int hats = 0) {
    vxtest::app();
    EXPECT_TRUE(prism::GameInput::isSupported());
    manager_ = rt::make<VxGamepadManager>();
    index_ = vxtest::attachVirtualController(name, buttons, controller, hats);
    EXPECT_GE(index_, 0) << SDL_GetError();
    joystick_ = SDL_JoystickOpen(index_);
    axis(4, -32768);  // triggers rest at the low end of the joystick's range
    axis(5, -32768);
    step();
    pad = manager_->lastActive;
    EXPECT_TRUE(pad) << name;
  }
  ~Plugged() {
    SDL_JoystickClose(joystick_);
    SDL_JoystickDetachVirtual(index_);
    vxtest::app().poll();
    manager_->destroy();
  }
  void button(int i, bool down) { SDL_JoystickSetVirtualButton(joystick_, i, down ? 1 : 0); }
  void axis(int i, Sint16 v) { SDL_JoystickSetVirtualAxis(joystick_, i, v); }
  void hat(int i, Uint8 v) { SDL_JoystickSetVirtualHat(joystick_, i, v); }
  // SDL's events and state are taken in, then the gamepad steps once.
  void step() {
    vxtest::app().poll();
    if (pad) pad->update();
  }

  rt::Ref<VxGamepad> pad;

 private:
  rt::Ref<VxGamepadManager> manager_;
  int index_ = -1;
  SDL_Joystick* joystick_ = nullptr;
};

std::string mappingName(const VxGamepad& pad) {
  return rt::Type::getClassName(rt::Type::getClass(rt::Value(pad.mapping))).text();
}

TEST(GamepadLayouts, EveryMappedModelReadsSdlsControlsByWhatTheyAre) {
  struct Case {
    const char* name;
    VxGamepadModel model;
    const char* mapping;
    const char* labelOfA;
  };
  const Case cases[] = {
      {"XInput Controller", VxGamepadModel::XINPUT, "XInputMapping", "a"},
      {"Logitech Dual Action", VxGamepadModel::LOGITECH, "LogitechMapping", "2"},
      {"Wireless Controller", VxGamepadModel::PS4, "PS4Mapping", "x"},
      {"OUYA Game Controller", VxGamepadModel::OUYA, "OUYAMapping", "o"},
      {"Nintendo Switch Pro Controller", VxGamepadModel::SWITCH_PRO, "SwitchProMapping", "b"},
      {"Nintendo Switch Joy-Con (L)", VxGamepadModel::SWITCH_JOYCON_LEFT, "SwitchJoyconLeftMapping", "down"},
      {"Nintendo Switch Joy-Con (R)", VxGamepadModel::SWITCH_JOYCON_RIGHT, "SwitchJoyconRightMapping", "a"},
      {"Nintendo RVL-CNT-01", VxGamepadModel::WII_REMOTE, "WiiRemoteMapping", "a"},
      {"Mayflash Wiimote PC Adapter", VxGamepadModel::MAYFLASH_WII_REMOTE, "MayflashWiiRemoteMapping", "a"},
      {"My MFi Pad", VxGamepadModel::MFI, "MFiMapping", "a"},
      {"Some Arcade Pad", VxGamepadModel::UNKNOWN, "XInputMapping", "a"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Plugged p(c.name);
    ASSERT_TRUE(p.pad);
    VxGamepad& pad = *p.pad;
    EXPECT_EQ(pad.model, c.model);
    EXPECT_EQ(mappingName(pad), std::string("vexel.input.gamepad.mappings.") + c.mapping);
    EXPECT_TRUE(pad._device->standardLayout());

    p.button(0, true);   // SDL's A
    p.button(11, true);  // d-pad up
    p.button(9, true);   // left shoulder
    p.button(6, true);   // start
    p.axis(0, -32768);   // left stick fully left
    p.axis(3, 32767);    // right stick fully down
    p.axis(5, 32767);    // right trigger fully in
    p.step();
    EXPECT_TRUE(pad.justPressed->get_A());
    EXPECT_FALSE(pad.pressed->get_B());
    EXPECT_FALSE(pad.pressed->get_X());
    EXPECT_FALSE(pad.pressed->get_Y());
    EXPECT_TRUE(pad.pressed->get_DPAD_UP());
    EXPECT_FALSE(pad.pressed->get_DPAD_DOWN());
    EXPECT_FALSE(pad.pressed->get_RIGHT_SHOULDER());
    EXPECT_TRUE(pad.pressed->get_LEFT_SHOULDER());
    EXPECT_TRUE(pad.pressed->get_START());
    EXPECT_FALSE(pad.pressed->get_BACK());
    EXPECT_TRUE(pad.justPressed->get_LEFT_STICK_DIGITAL_LEFT());
    EXPECT_FALSE(pad.pressed->get_LEFT_STICK_DIGITAL_RIGHT());
    EXPECT_TRUE(pad.justPressed->get_RIGHT_STICK_DIGITAL_DOWN());
    EXPECT_DOUBLE_EQ(pad.getXAxis(ID::LEFT_ANALOG_STICK), -1.0);
    EXPECT_DOUBLE_EQ(pad.getYAxis(ID::RIGHT_ANALOG_STICK), 1.0);
    EXPECT_DOUBLE_EQ(pad.analog->value->get_RIGHT_TRIGGER(), 1.0);
    EXPECT_EQ(pad.analog->value->get_LEFT_TRIGGER(), 0.0);
    EXPECT_TRUE(pad.analog->justMoved->get_LEFT_STICK());
    EXPECT_EQ(text(pad.getInputLabel(ID::A)), c.labelOfA);  // the model still names the buttons

    p.button(0, false);
    p.step();
    EXPECT_TRUE(pad.justReleased->get_A());
    EXPECT_EQ(pad.firstJustReleasedID(), ID::A);
  }
}

TEST(GamepadLayouts, TheModelsOwnIdsNameTheExtraControlsSdlReports) {
  {
    Plugged p("Nintendo Switch Pro Controller", 20);
    ASSERT_TRUE(p.pad);
    p.button(15, true);  // SDL's misc button: the capture button
    p.step();
    EXPECT_TRUE(p.pad->justPressed->get_EXTRA_0());
    EXPECT_EQ(p.pad->firstJustPressedID(), ID::EXTRA_0);
    EXPECT_EQ(text(p.pad->getInputLabel(ID::EXTRA_0)), "capture");
    p.button(16, true);  // a paddle: no id on this model, its raw id only
    p.step();
    EXPECT_TRUE(p.pad->checkStatusRaw(Layout::PADDLE_1, 2));
    EXPECT_EQ(p.pad->firstJustPressedID(), -1);
  }
  {
    Plugged p("XInput Controller", 20);
    ASSERT_TRUE(p.pad);
    p.button(5, true);  // guide: the layout has it although the raw XInput table does not
    p.button(15, true);
    p.step();
    EXPECT_TRUE(p.pad->pressed->get_GUIDE());
    EXPECT_FALSE(p.pad->pressed->get_EXTRA_0());  // no model id for the misc button
    EXPECT_TRUE(p.pad->checkStatusRaw(Layout::MISC, 1));
  }
  // SDL's virtual controllers have no touchpad: a device made by code stands in.
  auto manager = rt::make<VxGamepadManager>();
  auto device = rt::make<prism::GameInputDevice>("Wireless Controller", 27, true);
  prism::GameInput::addDevice(device);
  auto pad = manager->lastActive;
  ASSERT_TRUE(pad);
  EXPECT_EQ(pad->model, VxGamepadModel::PS4);
  device->getControlAt(Layout::TOUCHPAD)->setValue(1);
  pad->update();
  EXPECT_TRUE(pad->checkStatusRaw(Layout::TOUCHPAD, 2));
  EXPECT_EQ(pad->firstJustPressedID(), -1);  // the model declares its touchpad but gives it no id
  prism::GameInput::removeDevice(device);
  manager->destroy();
}

TEST(GamepadLayouts, AJoystickSdlDoesNotMapReadsThroughTheModelsRawTable) {
  // (SDL maps any joystick named like an Xbox 360 pad, whatever it is.)
  Plugged p("XInput Controller", 10, false, 1);
  ASSERT_TRUE(p.pad);
  VxGamepad& pad = *p.pad;
  EXPECT_EQ(pad.model, VxGamepadModel::XINPUT);
  EXPECT_FALSE(pad._device->standardLayout());
  EXPECT_EQ(pad._device->numControls(), 21);  // six axes and fifteen buttons, whatever it has

  p.button(0, true);  // its first button: raw 6, XInput's A
  p.button(5, true);  // its sixth: raw 11, which XInput's table gives no id
  p.hat(0, SDL_HAT_UP);  // after its ten buttons: raw 16, XInput's right shoulder
  p.axis(0, -32768);
  p.step();
  EXPECT_TRUE(pad.justPressed->get_A());
  EXPECT_TRUE(pad.checkStatusRaw(11, 2));
  EXPECT_FALSE(pad.pressed->get_GUIDE());
  EXPECT_TRUE(pad.pressed->get_RIGHT_SHOULDER());
  EXPECT_FALSE(pad.pressed->get_DPAD_UP());
  // The stick's directions lie beyond the controls, where no control overwrites them.
  EXPECT_TRUE(pad.checkStatusRaw(id::XInputID::LEFT_ANALOG_STICK->rawLeft, 2));
  p.step();
  EXPECT_TRUE(pad.pressed->get_LEFT_STICK_DIGITAL_LEFT());
}

TEST(GamepadLayouts, TheStandardTableRoundTripsAndKeepsTheModelsLabels) {
  auto logitech = rt::make<Layout>(VxGamepadModel::LOGITECH, rt::make<mappings::LogitechMapping>());
  for (int32_t id = ID::A; id <= ID::RIGHT_STICK_DIGITAL_LEFT; ++id) {
    const int32_t raw = logitech->getRawID(id);
    if (raw != -1) {
      EXPECT_EQ(logitech->getID(raw), id) << id;
    }
  }
  EXPECT_EQ(logitech->getRawID(ID::GUIDE), Layout::GUIDE);
  EXPECT_EQ(text(logitech->getInputLabel(ID::GUIDE)), "logitech");
  EXPECT_EQ(text(logitech->getInputLabel(ID::LEFT_TRIGGER)), "7");
  EXPECT_EQ(logitech->getRawID(ID::LEFT_TRIGGER_BUTTON), -1);
  EXPECT_EQ(text(logitech->getInputLabel(ID::LEFT_TRIGGER_BUTTON)), "<null>");
  EXPECT_EQ(logitech->getID(Layout::LEFT_STICK_X), -1);  // an axis is no button
  auto ouya = rt::make<Layout>(VxGamepadModel::OUYA, rt::make<mappings::OUYAMapping>());
  EXPECT_EQ(text(ouya->getInputLabel(ID::BACK)), "back");  // the layout has it, the model names none
  EXPECT_EQ(ouya->getRawID(ID::EXTRA_0), -1);
  EXPECT_FALSE(ouya->supportsMotion);
}

}  // namespace
