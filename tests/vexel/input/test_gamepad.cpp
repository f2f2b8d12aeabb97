/*
 * Exercises gamepads from raw control values up to named inputs, sticks, dead zones, pointer and
 * motion readings, and access by name. In the fixture, a test writes a device control, an update
 * turns control values into button states, and the checks read those states through the current
 * model's mapping. The states are 2 for just pressed, 1 for held, 0 for up and -1 for just
 * released; a further update turns 2 into 1 and -1 into 0 while the control stays on its side.
 * Tests outside the fixture build gamepads without a manager, and several of them write button
 * states directly instead of using a device.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/prism/GameInput.h"
#include "runtime/Reflect.h"
#include "vexel/input/gamepad/VxGamepad.h"
#include "vexel/input/gamepad/VxGamepadInputID.h"
#include "vexel/input/gamepad/VxGamepadManager.h"
#include "vexel/input/gamepad/id/PSVitaID.h"
#include "vexel/input/gamepad/id/XInputID.h"
#include "vexel/input/gamepad/mappings/XInputMapping.h"

using namespace vexel::input::gamepad;
using ID = VxGamepadInputID;

namespace {

// A gamepad on a device that no controller stands behind; tests set its controls.
class GamepadOnDevice : public testing::Test {
 protected:
  // The manager creates the gamepad in slot 0, then the device is attached by hand through
  // _device. It has 21 controls, so valid indices run from 0 to 20, and it must be enabled or its
  // axes read 0.
  void SetUp() override {
    manager = rt::make<VxGamepadManager>();
    device = rt::make<prism::GameInputDevice>("Xbox 360 Controller", 21);
    device->enabled = true;
    pad = manager->createByID(0, VxGamepadModel::XINPUT);
    pad->_device = device;
  }
  void TearDown() override { manager->destroy(); }
  // Writes only the device. Axis reads such as getXAxis see the new value at once, but button
  // states change only at the next step().
  void set(int32_t control, double v) { device->getControlAt(control)->setValue(v); }
  void step() { pad->update(); }
  // Gives -99 when the table has no button at that code. None of the four states uses that number,
  // so a missing button cannot pass for one that is up (0).
  int32_t state(int32_t raw) const {
    auto b = pad->buttons->get(raw);
    return b ? b->current : -99;
  }

  rt::Ref<VxGamepadManager> manager;
  rt::Ref<prism::GameInputDevice> device;
  rt::Ref<VxGamepad> pad;
};

TEST_F(GamepadOnDevice, StickPushedBeyondItsThresholdAndBackToTheDeadZone) {
  step();
  // The first update makes one button per device control. Direction codes such as 24 lie beyond
  // these, so their presence later proves that a threshold was crossed.
  ASSERT_EQ(pad->buttons->length(), 21);  // direction buttons come with the first crossing
  set(0, 0.7);
  step();
  EXPECT_EQ(state(24), 2);  // the left stick's right direction
  EXPECT_DOUBLE_EQ(pad->getAxisRaw(0), 0.7);
  EXPECT_DOUBLE_EQ(pad->analog->value->get_LEFT_STICK_X(), 0.7);
  // Raw codes 0 and 24 are both just pressed here, since the axis has a button of its own beside
  // the direction button. The search reports the lower code.
  EXPECT_EQ(pad->firstJustPressedRawID(), 0);
  EXPECT_EQ(pad->firstJustPressedID(), -1);  // an axis is no input id
  EXPECT_TRUE(pad->checkStatus(ID::LEFT_STICK_DIGITAL_RIGHT, 2));

  set(0, 0.15);
  step();
  EXPECT_EQ(state(24), -1);
  // An axis has to exceed the dead zone to be read. The default is 0.15, so a control at exactly
  // 0.15 reads 0.
  EXPECT_EQ(pad->getAxisRaw(0), 0.0);
  EXPECT_EQ(state(0), 1);  // exactly the dead zone: the axis button keeps its state
  step();
  EXPECT_EQ(state(24), 0);
}

// The just pressed and just released states last for a single update, while pressed covers both 2
// and 1, and released covers both 0 and -1.
TEST_F(GamepadOnDevice, ButtonsGoThroughTheirStatesOncePerStep) {
  set(6, 1);  // A
  step();
  EXPECT_TRUE(pad->justPressed->get_A());
  EXPECT_TRUE(pad->pressed->get_A());
  EXPECT_FALSE(pad->released->get_A());
  EXPECT_EQ(pad->firstJustPressedID(), ID::A);
  step();
  EXPECT_FALSE(pad->justPressed->get_A());
  EXPECT_TRUE(pad->pressed->get_A());
  set(6, 0);
  step();
  EXPECT_TRUE(pad->justReleased->get_A());
  EXPECT_TRUE(pad->released->get_A());
  EXPECT_FALSE(pad->pressed->get_A());
  EXPECT_EQ(pad->firstJustReleasedID(), ID::A);
  EXPECT_EQ(pad->released->get_ALL(), pad->pressed->get_NONE());

  set(2, -0.9);  // the sign does not matter to the button
  step();
  EXPECT_EQ(state(2), 2);
  // The control still stands at -0.9. Raising the dead zone above 0.9 is enough to release the
  // button at the next step.
  manager->globalDeadZone = 0.95;
  step();
  EXPECT_EQ(state(2), -1);
  EXPECT_DOUBLE_EQ(pad->get_deadZone(), 0.95);
  // A null global dead zone hands control back to the gamepad's own, which is still the default
  // 0.15.
  manager->globalDeadZone = rt::Value();
  EXPECT_DOUBLE_EQ(pad->get_deadZone(), 0.15);
}

TEST_F(GamepadOnDevice, FocusLossReleasesHeldButtonsWithoutAJustReleased) {
  set(6, 1);
  step();
  // The second step takes the button from 2 to 1, so the focus loss meets a button that is held
  // and not freshly pressed.
  step();
  manager->onFocusLost();
  // The state goes from 1 straight to 0 without passing through -1, so code waiting for a just
  // released never sees one. No step follows, because the control is still at 1.
  EXPECT_EQ(state(6), 0);
  EXPECT_FALSE(pad->justReleased->get_A());
  EXPECT_TRUE(pad->released->get_A());
}

// Independent mode tests each axis against 0.15 alone; circular mode tests the length of the
// stick's vector and then passes both axes unscaled. For (0.1, 0.1) the length is about 0.141, so
// both read 0; for (0.12, 0.12) it is about 0.170, so both read 0.12, although neither axis would
// pass alone.
TEST_F(GamepadOnDevice, DeadZoneModes) {
  struct Case { double x, y; VxGamepadDeadZoneMode mode; double readX, readY; };
  const auto I = VxGamepadDeadZoneMode::INDEPENDENT_AXES, C = VxGamepadDeadZoneMode::CIRCULAR;
  for (auto c : std::vector<Case>{{0.1, 0.9, I, 0, 0.9}, {0.1, 0.9, C, 0.1, 0.9}, {0.1, 0.1, C, 0, 0},
                                  {0.12, 0.12, C, 0.12, 0.12}, {0.15, 0, I, 0, 0}}) {
    pad->deadZoneMode = c.mode;
    set(0, c.x);
    set(1, c.y);
    EXPECT_DOUBLE_EQ(pad->getXAxis(ID::LEFT_ANALOG_STICK), c.readX) << c.x << "," << c.y;
    EXPECT_DOUBLE_EQ(pad->getYAxis(ID::LEFT_ANALOG_STICK), c.readY) << c.x << "," << c.y;
  }
  // A is a button and not a stick, so the stick reads answer 0 on both axes.
  EXPECT_EQ(pad->getXAxis(ID::A), 0.0);
  auto p = pad->getAnalogAxes(ID::A);
  EXPECT_EQ(p->x, 0.0);
  EXPECT_EQ(p->y, 0.0);
  p.put();
  manager->globalDeadZone = 0.3;
  set(5, 0.25);
  EXPECT_EQ(pad->getAxis(ID::RIGHT_TRIGGER), 0.0);
  set(5, 0.31);
  EXPECT_DOUBLE_EQ(pad->getAxis(ID::RIGHT_TRIGGER), 0.31);
  // The gamepad's own dead zone, written while the global one holds, waits behind it.
  EXPECT_DOUBLE_EQ(rt::Reflect::setProperty(rt::Value(pad), "deadZone", 0.2).toFloat(), 0.2);
  EXPECT_DOUBLE_EQ(pad->get_deadZone(), 0.3);
  EXPECT_DOUBLE_EQ(pad->getAxis(ID::RIGHT_TRIGGER), 0.31);
  set(5, 0.25);
  // 0.25 lies between the gamepad's own 0.2 and the global 0.3, so this reading shows which of the
  // two applies: 0 while the global one is set, 0.25 once it is cleared.
  EXPECT_EQ(pad->getAxis(ID::RIGHT_TRIGGER), 0.0);
  manager->globalDeadZone = rt::Value();
  EXPECT_DOUBLE_EQ(pad->getAxis(ID::RIGHT_TRIGGER), 0.25);
}

// Axis ids the device does not have, and a device that is not enabled, read 0.
TEST_F(GamepadOnDevice, OddAxesAndADisabledDeviceReadZero) {
  set(0, 0.8);
  set(20, 1);
  // The negative ids and 21 fall just outside the device's range of 0 to 20. Control 20, the last
  // one, is read normally below.
  for (int32_t axis : {-1, -3, 21, 99}) EXPECT_EQ(pad->getAxisValue(axis), 0.0) << axis;
  EXPECT_DOUBLE_EQ(pad->getAxisValue(20), 1.0);
  device->enabled = false;
  EXPECT_EQ(pad->getAxisValue(0), 0.0);
  EXPECT_EQ(pad->getXAxis(ID::LEFT_ANALOG_STICK), 0.0);
  device->enabled = true;
  EXPECT_DOUBLE_EQ(pad->getXAxis(ID::LEFT_ANALOG_STICK), 0.8);
  pad->_device = nullptr;
  EXPECT_EQ(pad->getAxisValue(0), 0.0);
  pad->_device = device;
  set(0, 0);
  set(20, 0);
}

TEST_F(GamepadOnDevice, DirectionsPressOnlyAtThresholdCrossings) {
  // A direction counts as pressed only above 0.5. Going from 0.4 to 0.5 therefore presses nothing,
  // 0.6 to 0.5 releases, and -0.9 to 0.9 releases left and presses right within one update.
  struct Move { double from, to; int32_t right, left; };  // states after the step
  for (auto m : std::vector<Move>{{0.4, 0.5, 0, -99}, {0.6, 0.5, -1, -99}, {-0.9, 0.9, 2, -1}}) {
    // Each case gets a new gamepad on the shared device, so direction buttons left by an earlier
    // case cannot affect it. Slot 1 is freed at the end of the loop body for the next one.
    auto fresh = manager->createByID(1, VxGamepadModel::XINPUT);
    fresh->_device = device;
    set(0, m.from);
    fresh->update();
    set(0, m.to);
    fresh->update();
    auto right = fresh->buttons->get(24), left = fresh->buttons->get(23);
    // A direction button may not exist before its first crossing, so a missing one counts as up
    // (0) when the start was not above 0.5. Otherwise it becomes -98, which matches no expected
    // state and fails the check.
    EXPECT_EQ(right ? right->current : (m.from > 0.5 ? -98 : 0), m.right) << m.from << " to " << m.to;
    // Here -99 in the table means that the left direction is not checked for this case.
    if (m.left != -99) {
      EXPECT_EQ(left ? left->current : -98, m.left) << m.from << " to " << m.to;
    }
    manager->removeByID(1);
  }
}

TEST_F(GamepadOnDevice, FlippedAxesAndStickModes) {
  pad->set_model(VxGamepadModel::PSVITA);  // both sticks' y axes inverted
  set(1, 0.8);
  EXPECT_DOUBLE_EQ(pad->getAxisValue(1), -0.8);
  EXPECT_DOUBLE_EQ(pad->getYAxis(ID::LEFT_ANALOG_STICK), -0.8);
  step();
  // With the sign flipped, control value 0.8 becomes -0.8, and a negative y is up.
  EXPECT_TRUE(pad->checkStatus(ID::LEFT_STICK_DIGITAL_UP, 2));
  EXPECT_FALSE(pad->checkStatus(ID::LEFT_STICK_DIGITAL_DOWN, 1));
  // The Wii remote flips axis 4, which belongs to none of its sticks: it keeps its sign.
  pad->set_model(VxGamepadModel::WII_REMOTE);
  pad->set_attachment(VxGamepadAttachment::NONE);
  set(4, 0.8);
  EXPECT_DOUBLE_EQ(pad->getAxisValue(4), 0.8);
  set(4, 0);
  pad->set_model(VxGamepadModel::PSVITA);

  // Codes 40 to 43 lie outside both the device's controls and the usual direction codes, so a
  // press there can only come from this stick.
  auto stick = rt::make<VxGamepadAnalogStick>(0, 1, VxGamepadAnalogStick::Settings{
      .up = 40, .down = 41, .left = 42, .right = 43, .mode = VxAnalogToDigitalMode::ONLY_ANALOG});
  // The stick is replaced on the current mapping, so this has to follow the set_model call above,
  // which switches the mapping.
  pad->mapping->leftStick = stick;
  set(0, 0.9);
  step();
  EXPECT_FALSE(pad->checkStatusRaw(43, 1));
  // The control already stands at 0.9, and changing the mode is no crossing. It is first brought
  // down to 0.2 and stepped, so that the return to 0.9 crosses the threshold and presses direction
  // 43.
  stick->mode = VxAnalogToDigitalMode::ONLY_DIGITAL;
  set(0, 0.2);
  step();
  set(0, 0.9);
  step();
  EXPECT_TRUE(pad->checkStatusRaw(43, 2));
  // The digital mode adds direction presses but does not silence the analog reading.
  EXPECT_DOUBLE_EQ(pad->getAnalogXAxisValue(stick), 0.9);
}

// A Wii remote before its attachment is set has no stick, a Joy-Con no right one: their
// axes press no direction and read 0 as sticks.
TEST_F(GamepadOnDevice, MissingSticksPressNoDirections) {
  struct Case { VxGamepadModel model; int32_t axis, stickID; };
  for (auto c : std::vector<Case>{{VxGamepadModel::WII_REMOTE, 0, ID::LEFT_ANALOG_STICK},
                                  {VxGamepadModel::SWITCH_JOYCON_LEFT, 2, ID::RIGHT_ANALOG_STICK}}) {
    auto fresh = manager->createByID(1, c.model);
    fresh->_device = device;
    EXPECT_FALSE(fresh->isAxisForAnalogStick(c.axis));
    set(c.axis, 0.9);
    fresh->update();
    set(c.axis, -0.9);
    fresh->update();
    // Still 21, one per control: pushing the axis both ways has added no direction button.
    EXPECT_EQ(fresh->buttons->length(), 21) << rt::enumName(c.model).text();
    EXPECT_EQ(fresh->getXAxis(c.stickID), 0.0);
    EXPECT_EQ(fresh->analog->value->getXAxis(c.stickID), 0.0);
    set(c.axis, 0);
    manager->removeByID(1);
  }
}

TEST_F(GamepadOnDevice, ModelChangeKeepsButtonsAndText) {
  set(6, 1);
  step();
  pad->set_model(VxGamepadModel::LOGITECH);  // raw 6 is Logitech's SEVEN: LEFT_TRIGGER
  // The buttons are stored by raw code, so the press survives the model change and only its
  // meaning moves to another id. Its state is 2 after a single step, and asking for status 1
  // accepts that too.
  EXPECT_TRUE(pad->checkStatus(ID::LEFT_TRIGGER, 1));
  EXPECT_FALSE(pad->checkStatus(ID::A, 1));
  // set_model changes the model in use, while detectedModel keeps the one given at creation.
  EXPECT_EQ(pad->detectedModel, VxGamepadModel::XINPUT);
  pad->set_deadZone(0.25);
  EXPECT_EQ(pad->toString().text(), "(id: 0 | model: LOGITECH | deadZone: 0.25)");
  EXPECT_EQ(pad->get_name().text(), "Xbox 360 Controller");
}

TEST(GamepadAlone, WithoutDeviceNothingMoves) {
  auto pad = rt::make<VxGamepad>(0, nullptr, std::nullopt);
  EXPECT_EQ(pad->model, VxGamepadModel::XINPUT);
  EXPECT_FALSE(pad->anyButton());
  EXPECT_TRUE(pad->checkStatus(ID::NONE, 1));
  // Without a button in the table an id has no state, so even a query for released (0) fails. NONE
  // holds above because nothing is pressed.
  EXPECT_FALSE(pad->checkStatus(ID::A, 0));
  EXPECT_EQ(pad->firstPressedRawID(), -1);
  EXPECT_TRUE(pad->get_name().isNull());
  pad->update();
  EXPECT_EQ(pad->buttons->length(), 0);
  EXPECT_FALSE(pad->getButton(-1));
  EXPECT_FALSE(pad->checkButtonArrayState(nullptr, 1));
  EXPECT_TRUE(pad->checkButtonArrayState(rt::newArray<int32_t>({ID::NONE}), 1));
  // Written straight into the axis table. anyInput takes axis values into account as well, so it
  // turns true while the button table is still empty.
  pad->axis->set(3, 0.5);
  EXPECT_TRUE(pad->anyInput());
  EXPECT_EQ(pad->toString().text(), "(id: 0 | model: XINPUT | deadZone: 0.15)");
  // Every list reads false on an empty table; ALL and NONE are true.
  for (auto& list : {pad->pressed, pad->released, pad->justPressed, pad->justReleased}) {
    EXPECT_FALSE(list->get_A());
    EXPECT_FALSE(list->get_ANY());
    EXPECT_TRUE(list->get_ALL());
    EXPECT_TRUE(list->get_NONE());
    EXPECT_TRUE(list->check(ID::NONE));
  }
}

// Each model reads through its own mapping; UNKNOWN, and whatever a script writes that is
// no model (null, a name, a number), through the XInput one.
TEST(GamepadModels, EachModelReadsThroughItsMapping) {
  // PS4 is given at creation so that the detectedModel check in the loop can tell the original
  // model from the ones written later.
  auto pad = rt::make<VxGamepad>(0, nullptr, VxGamepadModel::PS4);
  rt::Value v(pad);
  auto mappingOf = [&] {
    auto name = rt::Type::getClassName(rt::Type::getClass(rt::Value(pad->mapping))).text();
    return name.substr(name.rfind('.') + 1);
  };
  using M = VxGamepadModel;
  struct Case {
    M model;
    const char* mapping;
  };
  for (auto c : std::vector<Case>{{M::LOGITECH, "LogitechMapping"},
                                  {M::OUYA, "OUYAMapping"},
                                  {M::PS4, "PS4Mapping"},
                                  {M::PSVITA, "PSVitaMapping"},
                                  {M::XINPUT, "XInputMapping"},
                                  {M::MAYFLASH_WII_REMOTE, "MayflashWiiRemoteMapping"},
                                  {M::WII_REMOTE, "WiiRemoteMapping"},
                                  {M::MFI, "MFiMapping"},
                                  {M::SWITCH_PRO, "SwitchProMapping"},
                                  {M::SWITCH_JOYCON_LEFT, "SwitchJoyconLeftMapping"},
                                  {M::SWITCH_JOYCON_RIGHT, "SwitchJoyconRightMapping"},
                                  {M::UNKNOWN, "XInputMapping"}}) {
    rt::Reflect::setProperty(v, "model", rt::enumValue(c.model));
    EXPECT_EQ(mappingOf(), c.mapping) << rt::enumName(c.model).text();
    EXPECT_EQ(pad->detectedModel, M::PS4);
  }
  for (const rt::Value& notAModel :
       {rt::Value(), rt::Value("PS4"), rt::Value(2), rt::enumValue(VxGamepadAttachment::NONE)}) {
    // Back to PS4 before each write. Otherwise the XInput mapping left by the previous round would
    // satisfy the check even if the write did nothing.
    pad->set_model(M::PS4);
    rt::Reflect::setProperty(v, "model", notAModel);
    EXPECT_EQ(mappingOf(), "XInputMapping") << notAModel.toText().text();
    const rt::Value args[] = {notAModel};
    auto made = rt::Reflect::callNamed(v, "createMappingForModel", args);
    EXPECT_TRUE(made.as<mappings::XInputMapping>()) << notAModel.toText().text();
  }
}

TEST(GamepadButtonLists, ByName) {
  auto pad = rt::make<VxGamepad>(0, nullptr, VxGamepadModel::XINPUT);
  // With no device there is no update to fill the table, so getButton creates the button for raw
  // code 6, which is A on this model.
  pad->getButton(6)->press();
  rt::Value pressed(pad->pressed);
  EXPECT_TRUE(rt::Reflect::getProperty(pressed, "A").toBool());
  EXPECT_TRUE(rt::Reflect::field(pressed, "A").isNull());  // a property, not a field
  EXPECT_TRUE(rt::Reflect::getProperty(pressed, "a").isNull());
  EXPECT_FALSE(rt::Reflect::getProperty(pressed, "GUIDE").toBool());  // no raw code on XInput
  // An id the model lacks is in no state at all, not even released.
  EXPECT_FALSE(rt::Reflect::getProperty(rt::Value(pad->released), "GUIDE").toBool());
  EXPECT_FALSE(pad->released->check(ID::GUIDE));
  // Only the lookup matters: it creates B's button in the up state, and released needs an existing
  // button to answer true.
  pad->getButton(pad->mapping->getRawID(ID::B));  // a button that is there and up
  EXPECT_TRUE(pad->released->get_B());
  EXPECT_TRUE(rt::callWith(rt::Reflect::field(pressed, "get_A")).toBool());
  EXPECT_TRUE(rt::callWith(rt::Reflect::field(pressed, "check"), rt::Value(0)).toBool());
  EXPECT_THROW(rt::Reflect::setProperty(pressed, "A", true), rt::Thrown);
  rt::Reflect::setField(pressed, "status", 2.7);
  // The number written by name is cut to an integer, so 2.7 is stored as 2.
  EXPECT_EQ(pad->pressed->status, 2);
  auto names = rt::Reflect::fields(pressed);
  ASSERT_EQ(names.size(), 43u);
  EXPECT_EQ(names[0].text(), "A");
  EXPECT_EQ(names[37].text(), "RIGHT_STICK_DIGITAL_LEFT");
  EXPECT_EQ(names[38].text(), "status");
  EXPECT_EQ(names[42].text(), "NONE");
  auto made = rt::ClassRegistry::find("vexel.input.gamepad.lists.VxGamepadButtonList")
                  ->createInstance(std::vector<rt::Value>{rt::Value(1), rt::Value(3)});
  EXPECT_EQ(rt::Reflect::field(made, "status").toInt(), 1);
  // The second argument, 3, is no gamepad, so the list is created with a null one.
  EXPECT_TRUE(rt::Reflect::field(made, "gamepad").isNull());
}

TEST(GamepadAnalogLists, StickStates) {
  auto pad = rt::make<VxGamepad>(0, nullptr, VxGamepadModel::XINPUT);
  auto b = [&](int32_t raw, int32_t s) {
    auto button = pad->getButton(raw);
    // Sets both the current and the last state, so the button looks settled in that state and not
    // in the middle of a change.
    button->current = button->last = s;
  };
  struct Case { int32_t x, y; bool justMoved; };
  // A stick has just moved when one axis is just pressed and the other is not already held. (2, 1)
  // fails because the held y axis means the stick was already out, while (2, -1) counts.
  for (auto c : std::vector<Case>{{2, 0, true}, {2, 1, false}, {2, 2, true}, {2, -1, true}, {0, 0, false}}) {
    b(0, c.x);
    b(1, c.y);
    EXPECT_EQ(pad->analog->justMoved->get_LEFT_STICK(), c.justMoved) << c.x << "," << c.y;
  }
  b(2, 0);
  b(3, -1);
  // A stick is just released only when neither axis is still held: x at 0 with y at -1 qualifies,
  // and raising x to 1 undoes it.
  EXPECT_TRUE(pad->analog->justReleased->get_RIGHT_STICK());
  b(2, 1);
  EXPECT_FALSE(pad->analog->justReleased->get_RIGHT_STICK());
  EXPECT_FALSE(pad->analog->justMoved->checkRaw(-1, 2));
  // 7 is none of the button states, so the check answers false instead of failing.
  EXPECT_FALSE(pad->analog->justMoved->checkRaw(0, 7));
  EXPECT_FALSE(pad->analog->justMoved->checkX(ID::A));

  // Without a button at the y axis the x axis alone never counts.
  auto lone = rt::make<VxGamepad>(1, nullptr, VxGamepadModel::XINPUT);
  lone->getButton(0)->press();
  // The whole stick needs buttons for both axes, and raw code 1 has none here. The single-axis
  // query below depends on raw code 0 alone.
  EXPECT_FALSE(lone->analog->justMoved->get_LEFT_STICK());
  EXPECT_TRUE(lone->analog->justMoved->get_LEFT_STICK_X());
}

TEST(GamepadAnalogLists, PointerAndMotionNeedSupport) {
  auto device = rt::make<prism::GameInputDevice>("pad", 21);
  device->enabled = true;
  auto pad = rt::make<VxGamepad>(0, nullptr, VxGamepadModel::XINPUT);
  pad->_device = device;
  EXPECT_FALSE(pad->pointer->get_isSupported());
  EXPECT_EQ(pad->pointer->get_X(), 0.0);
  EXPECT_FALSE(pad->motion->get_isSupported());
  pad->set_model(VxGamepadModel::MAYFLASH_WII_REMOTE);
  pad->set_attachment(VxGamepadAttachment::WII_NUNCHUCK);
  // With this model and attachment, control 2 carries the pointer's x, which both the pointer
  // object and the analog value list report.
  device->getControlAt(2)->setValue(0.6);
  EXPECT_TRUE(pad->pointer->get_isSupported());
  EXPECT_DOUBLE_EQ(pad->pointer->get_X(), 0.6);
  EXPECT_DOUBLE_EQ(pad->analog->value->get_POINTER_X(), 0.6);
  pad->set_model(VxGamepadModel::WII_REMOTE);  // the stored attachment goes to the new mapping
  EXPECT_EQ(pad->mapping->attachment, VxGamepadAttachment::WII_NUNCHUCK);
  device->getControlAt(3)->setValue(-0.5);  // the nunchuk's tilt pitch
  EXPECT_DOUBLE_EQ(pad->motion->get_TILT_PITCH(), -0.5);
  EXPECT_EQ(pad->pointer->get_X(), 0.0);
  EXPECT_DOUBLE_EQ(pad->analog->value->get_POINTER_X(), 0.0);  // no pointer code on this model
}

TEST(GamepadByName, FieldsAndSetters) {
  auto pad = rt::make<VxGamepad>(2, nullptr, VxGamepadModel::PS4);
  rt::Value v(pad);
  auto names = rt::Reflect::fields(v);
  ASSERT_GE(names.size(), 3u);
  EXPECT_EQ(names[0].text(), "id");
  EXPECT_EQ(names[1].text(), "name");
  EXPECT_EQ(names.back().text(), "buttons");
  rt::Reflect::setProperty(v, "model", rt::enumValue(VxGamepadModel::MFI));
  EXPECT_EQ(rt::Type::getClassName(rt::Type::getClass(rt::Value(pad->mapping))).text(),
            "vexel.input.gamepad.mappings.MFiMapping");
  EXPECT_DOUBLE_EQ(rt::Reflect::setProperty(v, "deadZone", 0.4).toFloat(), 0.4);
  // The setter stores the value in the gamepad's own field, which is separate from the manager's
  // global dead zone.
  EXPECT_DOUBLE_EQ(pad->_deadZone, 0.4);
  EXPECT_THROW(rt::Reflect::setProperty(v, "name", "x"), rt::Thrown);
  // Destroying drops the button table and marks the gamepad as disconnected, but the object itself
  // lives on while the test holds pad, so the list's lock() below still returns it.
  pad->destroy();
  EXPECT_FALSE(pad->connected);
  EXPECT_FALSE(pad->buttons);
  EXPECT_EQ(pad->pressed->gamepad.lock(), pad);  // the lists stay, pointing at the destroyed gamepad
}

}  // namespace
