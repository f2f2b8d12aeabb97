/*
 * Checks the gamepad manager from three sides: choosing a model from a device name, a manager of
 * the test's own fed with devices built in code, and the engine's registered manager fed by an SDL
 * virtual controller. A device put into the kit's static list makes a listening manager create or
 * reuse a gamepad and call its connect listeners; button states set on the device show in queries
 * after an update. The device list and the game-input static outlive a test, so the tests that
 * change them put them back before they end.
 */
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <string>
#include <vector>

#include "platform/prism/GameInput.h"
#include "runtime/Function.h"
#include "runtime/Reflect.h"
#include "support/Headless.h"
#include "support/VirtualController.h"
#include "vexel/VxG.h"
#include "vexel/input/gamepad/VxGamepadInputID.h"
#include "vexel/input/gamepad/VxGamepadManager.h"
#include "vexel/input/gamepad/id/XInputID.h"
#include "vexel/input/keyboard/VxKeyboard.h"
#include "vexel/input/mouse/VxMouse.h"
#include "vexel/input/touch/VxTouchManager.h"
#include "vexel/support/EngineHarness.h"
#include "vexel/system/frontEnds/InputFrontEnd.h"

using namespace vexel::input::gamepad;
using ID = VxGamepadInputID;

namespace {

// Several names fit more than one model, so the table pins which match wins. "Logitech XInput pad"
// is LOGITECH although it also contains XInput, "Xbox Wireless Controller" falls to PS4 like a
// plain "Wireless Controller", and "Joy-Con L+R" counts as a Pro Controller rather than as either
// half. "my mFi pad" shows that letter case does not matter there.
TEST(GamepadModels, FromDeviceNames) {
  auto manager = rt::make<VxGamepadManager>();
  struct Case { const char* name; VxGamepadModel model; };
  for (auto c : std::vector<Case>{
           {"Joy-Con (L)", VxGamepadModel::SWITCH_JOYCON_LEFT},
           {"Nintendo Switch Joy-Con (R)", VxGamepadModel::SWITCH_JOYCON_RIGHT},
           {"Joy-Con L+R", VxGamepadModel::SWITCH_PRO},
           {"Pro Controller", VxGamepadModel::SWITCH_PRO},
           {"Xbox 360 Controller", VxGamepadModel::XINPUT},
           {"XInput Controller", VxGamepadModel::XINPUT},
           {"Xbox One Controller", VxGamepadModel::UNKNOWN},
           {"Xbox Wireless Controller", VxGamepadModel::PS4},
           {"Logitech XInput pad", VxGamepadModel::LOGITECH},
           {"OUYA Game Controller", VxGamepadModel::OUYA},
           {"PS4 Controller", VxGamepadModel::PS4},
           {"Nintendo RVL-CNT-01-TR", VxGamepadModel::WII_REMOTE},
           {"Nintendo RVL-CNT-01", VxGamepadModel::WII_REMOTE},
           {"Mayflash Wiimote PC Adapter", VxGamepadModel::MAYFLASH_WII_REMOTE},
           {"my mFi pad", VxGamepadModel::MFI},
           {"PS Vita", VxGamepadModel::UNKNOWN},
           {"", VxGamepadModel::UNKNOWN}})
    EXPECT_EQ(manager->getModelFromDeviceName(c.name), c.model) << c.name;
  // A null string is a separate case from the empty one in the table; both must give UNKNOWN
  // instead of throwing.
  EXPECT_EQ(manager->getModelFromDeviceName(rt::String()), VxGamepadModel::UNKNOWN);
  manager->destroy();
}

// A manager of its own over devices the test puts into the kit's list.
class GamepadManagerTest : public testing::Test {
 protected:
  // The listeners record what they are handed, so a test can compare the gamepad in the event with
  // the one the manager stores. They capture the fixture by pointer, which holds because TearDown
  // destroys the manager while the fixture still exists.
  void SetUp() override {
    manager = rt::make<VxGamepadManager>();
    manager->deviceConnected->add(rt::closure([this](rt::Args a) {
      connected.push_back(a[0].as<VxGamepad>());
      return rt::Value();
    }));
    manager->deviceDisconnected->add(rt::closure([this](rt::Args a) {
      disconnected.push_back(a[0].as<VxGamepad>());
      return rt::Value();
    }));
  }
  // Devices go first, while the manager can still take their removal. The kit's list is static, so
  // a device left in it would shift the positions that later tests count on.
  void TearDown() override {
    for (auto& d : devices) prism::GameInput::removeDevice(d);
    manager->destroy();
  }
  // Plugs in a device with 21 controls and no standard layout asked for, so tests address its
  // controls by raw ids. It is recorded before it is added, so TearDown removes it even if a
  // listener throws during the add.
  rt::Ref<prism::GameInputDevice> plug(const char* name) {
    auto d = rt::make<prism::GameInputDevice>(name, 21);
    devices.push_back(d);
    prism::GameInput::addDevice(d);
    return d;
  }
  rt::Ref<VxGamepadManager> manager;
  std::vector<rt::Ref<prism::GameInputDevice>> devices;
  // Strong references: a gamepad stays readable here after the manager has let it go.
  std::vector<rt::Ref<VxGamepad>> connected, disconnected;
};

TEST_F(GamepadManagerTest, ConnectAndDisconnect) {
  auto d = plug("Wireless Controller");
  ASSERT_EQ(connected.size(), 1u);
  auto pad = connected[0];
  EXPECT_TRUE(d->enabled);
  EXPECT_EQ(pad->model, VxGamepadModel::PS4);
  EXPECT_EQ(pad->_device, d);
  EXPECT_EQ(manager->firstActive, pad);
  EXPECT_EQ(manager->lastActive, pad);
  EXPECT_EQ(manager->getByID(0), pad);
  EXPECT_EQ(manager->get_numActiveGamepads(), 1);

  // The local reference keeps the gamepad alive past its removal, so its connected flag can still
  // be read below.
  prism::GameInput::removeDevice(d);
  ASSERT_EQ(disconnected.size(), 1u);
  EXPECT_EQ(disconnected[0], pad);
  EXPECT_FALSE(pad->connected);
  EXPECT_FALSE(manager->firstActive);
  EXPECT_FALSE(manager->lastActive);
  EXPECT_EQ(manager->get_numActiveGamepads(), 0);
  EXPECT_FALSE(manager->getByID(0));

  prism::GameInput::addDevice(d);  // back again: a new gamepad in slot 0
  ASSERT_EQ(connected.size(), 2u);
  EXPECT_NE(connected[1], pad);
  EXPECT_EQ(connected[1]->id, 0);
  EXPECT_EQ(manager->getByID(0), connected[1]);
  EXPECT_EQ(manager->firstActive, connected[1]);
}

// Two gamepads are needed so that "any" and "first" differ from simply asking gamepad 0: input
// goes only to the second one.
TEST_F(GamepadManagerTest, QueriesOverAllGamepads) {
  plug("pad zero");
  plug("pad one");
  auto zero = manager->_gamepads->get(0), one = manager->_gamepads->get(1);
  ASSERT_TRUE(zero && one);
  // A name no model claims reads through the XInput mapping.
  EXPECT_EQ(zero->model, VxGamepadModel::UNKNOWN);
  EXPECT_EQ(rt::Type::getClassName(rt::Type::getClass(rt::Value(zero->mapping))).text(),
            "vexel.input.gamepad.mappings.XInputMapping");
  one->_device->getControlAt(id::XInputID::A)->setValue(1);
  // The button value set on the device becomes a pressed state only in this update. The axis
  // further down needs none: its query reads the new value at once.
  manager->update();
  EXPECT_TRUE(manager->anyPressed(ID::A));
  EXPECT_TRUE(manager->anyJustPressed(ID::A));
  // NONE with state 1 asks whether some gamepad has no button down. The idle gamepad 0 answers
  // true even though gamepad 1 holds A.
  EXPECT_TRUE(manager->anyHasState(ID::NONE, 1));  // gamepad 0 has nothing down
  EXPECT_EQ(manager->getFirstActiveGamepad(), one);
  EXPECT_EQ(manager->getFirstActiveGamepadID(), 1);
  EXPECT_EQ(manager->get_numActiveGamepads(), 2);
  // An array given by a script is the one appended to.
  auto ids = rt::make<rt::DynArray>(std::vector<rt::Value>{rt::Value(7)});
  rt::callWith(rt::Reflect::field(rt::Value(manager), "getActiveGamepadIDs"), rt::Value(ids));
  ASSERT_EQ(ids->length(), 2);
  EXPECT_EQ(ids->get(1).toInt(), 1);
  auto pads = rt::make<rt::DynArray>();
  EXPECT_EQ(manager->getActiveGamepads(pads), pads);
  ASSERT_EQ(pads->length(), 1);
  EXPECT_EQ(pads->get(0).as<VxGamepad>(), one);
  // With no array given a new one is made, so it holds just the single active id and nothing from
  // the calls above.
  EXPECT_EQ(manager->getActiveGamepadIDs()->length(), 1);

  EXPECT_EQ(manager->anyMovedXAxis(id::XInputID::LEFT_ANALOG_STICK), 0.0);
  one->_device->getControlAt(0)->setValue(-0.4);
  EXPECT_DOUBLE_EQ(manager->anyMovedXAxis(id::XInputID::LEFT_ANALOG_STICK), -0.4);
  // The stick still rests at -0.4; its size is below the new dead zone of 0.5, so it now reads
  // 0.0.
  manager->globalDeadZone = 0.5;
  EXPECT_EQ(manager->anyMovedXAxis(id::XInputID::LEFT_ANALOG_STICK), 0.0);

  // The device's A control is still at 1 here. Losing focus clears the states outright instead of
  // releasing them, so A is neither pressed nor just released.
  manager->onFocusLost();
  EXPECT_FALSE(manager->anyPressed(ID::A));
  EXPECT_FALSE(manager->anyJustReleased(ID::A));
}

// getByID looks up a slot, not the id a gamepad was created with. Removing 0 frees slot 0, and the
// gamepad created with id 2 takes that first free slot: getByID(0) finds it and getByID(2) finds
// nothing.
TEST_F(GamepadManagerTest, SlotsAndIdsCanPart) {
  manager->createByID(0, VxGamepadModel::XINPUT);
  manager->createByID(1, VxGamepadModel::XINPUT);
  manager->removeByID(0);
  auto two = manager->createByID(2, VxGamepadModel::PS4);
  EXPECT_EQ(manager->getByID(0), two);
  EXPECT_FALSE(manager->getByID(2));
  // The OUYA argument has no effect, because a gamepad with id 2 already exists and keeps its PS4
  // model.
  EXPECT_EQ(manager->createByID(2, VxGamepadModel::OUYA)->model, VxGamepadModel::PS4);  // handed out again
  // Ids below zero or past the end are ignored; these two calls pass by not throwing.
  manager->removeByID(-1);
  manager->removeByID(40);
  EXPECT_FALSE(manager->getByID(-1));
}

// The gamepad was created by code before any device existed. The first device plugged in sits at
// position 0 and is attached to it, so no second gamepad appears. The model stays MFI although the
// device's name alone would give XINPUT, and the earlier press on raw button 6 survives the
// takeover.
TEST_F(GamepadManagerTest, ADeviceAtAHeldPositionTakesItsGamepadOver) {
  auto pad = manager->createByID(0, VxGamepadModel::MFI);
  pad->getButton(6)->press();
  auto d = plug("Xbox 360 Controller");
  ASSERT_EQ(connected.size(), 1u);
  EXPECT_EQ(connected[0], pad);
  EXPECT_EQ(pad->model, VxGamepadModel::MFI);
  EXPECT_EQ(pad->_device, d);
  EXPECT_TRUE(pad->checkStatusRaw(6, 2));
}

TEST_F(GamepadManagerTest, DestroyTellsNoDisconnection) {
  plug("pad");
  auto pad = manager->_gamepads->get(0);
  // Destroying clears the gamepad's connected flag without calling the disconnect listeners, so
  // code that must react to a manager's end cannot rely on that signal.
  manager->destroy();
  EXPECT_TRUE(disconnected.empty());
  EXPECT_FALSE(pad->connected);
  EXPECT_FALSE(manager->_gamepads);

  // A destroyed manager hears no device events, even when another game-input object was
  // put in the static after it started listening.
  auto second = rt::make<VxGamepadManager>();
  const auto kept = VxGamepadManager::_gameInput();
  // Swaps the static between construction and destroy. The manager has to stop listening on the
  // object it subscribed to; looking the static up again in destroy would leave its listener on
  // the old object, and the late pad would reach a destroyed manager.
  VxGamepadManager::_gameInput() = rt::make<prism::GameInput>();
  second->destroy();
  VxGamepadManager::_gameInput() = kept;
  EXPECT_NO_THROW(plug("late pad"));
  manager = rt::make<VxGamepadManager>();  // for TearDown
}

TEST_F(GamepadManagerTest, ByName) {
  rt::Value v(manager);
  auto names = rt::Reflect::fields(v);
  std::vector<std::string> got;
  for (auto& n : names) got.push_back(n.text());
  // Pins both the names and their order. numActiveGamepads is listed among them although it is
  // computed by a getter; the next check shows that writing it throws.
  EXPECT_EQ(got, (std::vector<std::string>{"firstActive", "lastActive", "numActiveGamepads", "globalDeadZone",
                                            "deviceConnected", "deviceDisconnected", "_gamepads", "_activeGamepads"}));
  EXPECT_THROW(rt::Reflect::setProperty(v, "numActiveGamepads", 3), rt::Thrown);
  // The dead zone holds a dynamic value, so a string set by name stays a string instead of being
  // turned into a number.
  rt::Reflect::setField(v, "globalDeadZone", "0.4");
  EXPECT_EQ(manager->globalDeadZone.asString().text(), "0.4");  // kept unchanged
  manager->globalDeadZone = rt::Value();
  auto model = rt::callWith(rt::Reflect::field(v, "getModelFromDeviceName"), rt::Value("Joy-Con (L)"));
  EXPECT_EQ(model.toText().text(), "SWITCH_JOYCON_LEFT");
  // The static reads and writes as a plain field, as well as a property.
  const rt::ClassInfo& cls = VxGamepadManager::staticClass();
  const auto kept = VxGamepadManager::_gameInput();
  for (auto access : {rt::Access::Plain, rt::Access::Property}) {
    auto input = rt::Reflect::getStatic(cls, "_gameInput", access);
    ASSERT_TRUE(input);
    EXPECT_EQ(input->as<prism::GameInput>(), kept);
    // Null has to be stored and read back before the kept object is restored; the second pass of
    // the loop starts by expecting that object again.
    rt::Reflect::setStatic(cls, "_gameInput", rt::Value(), access);
    EXPECT_FALSE(VxGamepadManager::_gameInput());
    rt::Reflect::setStatic(cls, "_gameInput", rt::Value(kept), access);
    EXPECT_EQ(VxGamepadManager::_gameInput(), kept);
  }
}

// The manager owns its gamepads and each gamepad its lists; the links back are weak, so
// nothing keeps either alive once its owner lets go.
TEST(GamepadOwnership, BackLinksKeepNothingAlive) {
  rt::WeakRef<VxGamepadManager> dropped;
  rt::WeakRef<VxGamepad> padOfDropped;
  {
    // The inner scope holds the only strong reference to the manager. If its gamepad pointed back
    // strongly, the two would keep each other alive and both weak references below would still
    // lock.
    auto m = rt::make<VxGamepadManager>();  // never destroyed: only let go
    dropped = m;
    padOfDropped = m->createByID(0, VxGamepadModel::PS4);
    EXPECT_EQ(rt::Reflect::field(rt::Value(padOfDropped.lock()), "manager").as<VxGamepadManager>(), m);
  }
  EXPECT_TRUE(dropped.expired());
  EXPECT_TRUE(padOfDropped.expired());
  // The kit's game-input object no longer calls it: a device event reaches no listener.
  auto d = rt::make<prism::GameInputDevice>("late", 21);
  prism::GameInput::addDevice(d);
  prism::GameInput::removeDevice(d);

  auto owner = rt::make<VxGamepadManager>();
  auto pad = owner->createByID(0, VxGamepadModel::XINPUT);
  owner->globalDeadZone = 0.4;
  // The gamepad takes its dead zone from its manager, here the 0.4 just set.
  EXPECT_EQ(pad->get_deadZone(), 0.4);
  rt::WeakRef<VxGamepad> gone = pad;
  // These lists are held on purpose while the gamepad goes away. A strong link from any of them
  // would keep it alive and fail the expiry check below.
  auto pressed = pad->pressed;
  auto value = pad->analog->value;
  auto justMoved = pad->analog->justMoved;
  owner->removeByID(0);
  // The manager dropped its reference in removeByID; this one was the last.
  pad = nullptr;
  EXPECT_TRUE(gone.expired());
  // Lists a script kept answer as an empty gamepad's.
  EXPECT_FALSE(pressed->get_A());
  EXPECT_FALSE(pressed->get_ANY());
  EXPECT_EQ(value->get_LEFT_STICK_X(), 0.0);
  EXPECT_FALSE(justMoved->get_LEFT_STICK());
  owner->destroy();
  rt::WeakRef<VxGamepadManager> destroyed = owner;
  owner = nullptr;
  EXPECT_TRUE(destroyed.expired());
}

TEST(GamepadsInTheEngine, RegisteredAfterTheOtherInputs) {
  vxtest::game();
  auto& list = *vexel::VxG::inputs->list;
  ASSERT_EQ(list.length(), 4);
  EXPECT_TRUE(list.get(0).as<vexel::input::keyboard::VxKeyboard>());
  EXPECT_TRUE(list.get(1).as<vexel::input::mouse::VxMouse>());
  EXPECT_TRUE(list.get(2).as<vexel::input::touch::VxTouchManager>());
  EXPECT_EQ(list.get(3).as<VxGamepadManager>(), vexel::VxG::gamepads);
  // A second manager is not registered, though it is the one returned.
  auto second = rt::make<VxGamepadManager>();
  EXPECT_EQ(vexel::VxG::inputs->add(second), second);
  EXPECT_EQ(list.length(), 4);
  EXPECT_EQ(list.get(3).as<VxGamepadManager>(), vexel::VxG::gamepads);
  // A manager listens for devices whether or not it is registered, so it is destroyed to keep it
  // from answering the controller in the next test.
  second->destroy();
}

// SDL's events are handled by the loop's poll; then one engine step runs.
void pollAndStep() {
  // Polling has to come first: the frame would otherwise step the gamepads on the state from
  // before the change.
  vxtest::app().poll();
  vxtest::frame(17);
}

// A controller made by SDL itself: connected, pressed, pushed and disconnected while
// the engine runs, seen through the kit's device list by the engine's manager.
TEST(GamepadsInTheEngine, SdlControllerFromConnectToDisconnect) {
  vxtest::game();
  vxtest::resetLoop();
  auto manager = vexel::VxG::gamepads;
  ASSERT_TRUE(prism::GameInput::isSupported());

  const int index = vxtest::attachVirtualController();
  ASSERT_GE(index, 0) << SDL_GetError();
  // The virtual button and axis setters take an open joystick, not the index, so it stays open
  // until the controller is pulled out.
  SDL_Joystick* joystick = SDL_JoystickOpen(index);
  ASSERT_TRUE(joystick);
  // Triggers rest at the low end of the joystick's range.
  SDL_JoystickSetVirtualAxis(joystick, 4, -32768);
  SDL_JoystickSetVirtualAxis(joystick, 5, -32768);
  pollAndStep();

  ASSERT_EQ(manager->get_numActiveGamepads(), 1);
  auto pad = manager->getByID(0);
  ASSERT_TRUE(pad);
  EXPECT_EQ(pad->get_name().text(), "XInput Controller");
  EXPECT_EQ(pad->model, VxGamepadModel::XINPUT);
  EXPECT_EQ(manager->lastActive, pad);
  EXPECT_EQ(vxtest::listedDevices(), 1);  // one device although SDL also reported it as added

  SDL_JoystickSetVirtualButton(joystick, 0, 1);  // SDL's A, by position
  SDL_JoystickSetVirtualAxis(joystick, 0, -32768);
  pollAndStep();
  EXPECT_TRUE(pad->justPressed->get_A());
  EXPECT_TRUE(manager->anyJustPressed(ID::A));
  // The stick's id belongs with getXAxis. The sum is -1.0 only if getAxis adds 0.0 for it; if both
  // calls reported the push, it would be -2.0.
  EXPECT_DOUBLE_EQ(pad->getAxis(ID::LEFT_ANALOG_STICK) + pad->getXAxis(ID::LEFT_ANALOG_STICK), -1.0);
  EXPECT_TRUE(pad->justPressed->get_LEFT_STICK_DIGITAL_LEFT());
  EXPECT_EQ(pad->getAxis(ID::LEFT_TRIGGER), 0.0);
  // Nothing changes on the controller here. The second step alone turns just pressed into held.
  pollAndStep();
  EXPECT_TRUE(pad->pressed->get_A());
  EXPECT_FALSE(pad->justPressed->get_A());

  SDL_JoystickSetVirtualButton(joystick, 0, 0);
  SDL_JoystickSetVirtualButton(joystick, 14, 1);  // d-pad right
  SDL_JoystickSetVirtualAxis(joystick, 5, 32767);
  pollAndStep();
  EXPECT_TRUE(pad->justReleased->get_A());
  EXPECT_TRUE(pad->justPressed->get_DPAD_RIGHT());
  EXPECT_DOUBLE_EQ(pad->analog->value->get_RIGHT_TRIGGER(), 1.0);

  rt::Ref<VxGamepad> gone;
  // The listener writes to a local by reference while the engine's manager outlives the test, so
  // it must be removed before the local goes out of scope.
  auto listener = rt::closure([&](rt::Args a) {
    gone = a[0].as<VxGamepad>();
    return rt::Value();
  });
  manager->deviceDisconnected->add(listener);
  SDL_JoystickClose(joystick);
  SDL_JoystickDetachVirtual(index);
  // Detaching only queues the change in SDL; this poll delivers it to the manager, so the listener
  // has to stay attached until after it.
  pollAndStep();
  manager->deviceDisconnected->remove(listener);
  EXPECT_EQ(gone, pad);
  EXPECT_FALSE(pad->connected);
  EXPECT_EQ(manager->get_numActiveGamepads(), 0);
  EXPECT_EQ(prism::GameInput::numDevices(), 0);
}

}  // namespace
