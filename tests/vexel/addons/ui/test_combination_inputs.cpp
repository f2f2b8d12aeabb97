/*
 * Checks inputs that join one main key, button or stick direction with a list of combo codes, of
 * which one held is enough, and a list of forbidden codes, of which none may be held. Key tests
 * send SDL key events and advance the engine; most gamepad tests write control values straight
 * into a device object and update the pad. The last gamepad test goes the whole way from an SDL
 * virtual controller. "Just pressed" and "just released" compare one frame with the one before, so
 * the order and number of steps are part of what is tested.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include "platform/prism/GameInput.h"
#include "runtime/Reflect.h"
#include "support/SdlEvents.h"
#include "support/VirtualController.h"
#include "vexel/VxG.h"
#include "vexel/addons/ui/LayoutEnums.h"
#include "vexel/addons/ui/VxMultiInput.h"
#include "vexel/input/gamepad/VxGamepad.h"
#include "vexel/input/gamepad/VxGamepadInputID.h"
#include "vexel/input/gamepad/VxGamepadManager.h"
#include "vexel/input/keyboard/VxKey.h"
#include "vexel/input/keyboard/VxKeyboard.h"
#include "vexel/support/EngineHarness.h"

using namespace vexel;
using namespace vexel::addons::ui;
using input::gamepad::VxGamepad;
using input::gamepad::VxGamepadManager;
using input::gamepad::VxGamepadModel;
using input::keyboard::VxKey;
using ID = input::gamepad::VxGamepadInputID;

namespace {

// An empty list made here is not the same as a null list: equality tells them apart.
rt::Ref<rt::Array<int32_t>> codes(std::initializer_list<int32_t> list) { return rt::newArray<int32_t>(list); }

// Real key events through the engine's keyboard, one engine step after each change.
class KeyCombinations : public testing::Test {
 protected:
  // The keyboard is shared between tests, so it is reset before and after; a key left down would
  // otherwise count as held in the next test.
  void SetUp() override {
    vxtest::game();
    vxtest::resetLoop();
    VxG::keys->reset();
  }
  void TearDown() override { VxG::keys->reset(); }
  // Changes sent before the same step() arrive in one frame, which is how a test presses two keys
  // at once.
  static void down(SDL_Keycode k) { vxtest::keyEvent(true, k); }
  static void up(SDL_Keycode k) { vxtest::keyEvent(false, k); }
  // SDL's own devices report at the poll.
  static void step() {
    vxtest::app().poll();
    vxtest::step(17);
  }
};

TEST_F(KeyCombinations, ComboKeysMustBeHeldForbiddenKeysMustNot) {
  // The arguments are the main key, the combos and the forbiddens, in that order, so the next line
  // passes null for the combos.
  auto withShift = rt::make<VxMultiKey>(VxKey::TAB, codes({VxKey::SHIFT}));
  auto withoutShift = rt::make<VxMultiKey>(VxKey::TAB, nullptr, codes({VxKey::SHIFT}));
  down(SDLK_TAB);
  step();
  EXPECT_FALSE(withShift->justPressed());
  EXPECT_TRUE(withoutShift->justPressed());
  EXPECT_TRUE(withoutShift->pressed());
  up(SDLK_TAB);
  step();
  EXPECT_FALSE(withoutShift->pressed());

  // SHIFT going down in the very frame TAB does already counts as held.
  down(SDLK_LSHIFT);
  down(SDLK_TAB);
  step();
  EXPECT_TRUE(withShift->justPressed());
  EXPECT_FALSE(withoutShift->justPressed());
  // A second step with the keys unchanged ends the "just pressed" frame, while pressed() goes on
  // answering true.
  step();
  EXPECT_FALSE(withShift->justPressed());
  EXPECT_TRUE(withShift->pressed());

  // Released: the combos are not asked, the forbiddens are.
  up(SDLK_TAB);
  step();
  EXPECT_TRUE(withShift->justReleased());
  EXPECT_FALSE(withoutShift->justReleased());
  // SHIFT is let go before this second tap. withShift still answers its release without SHIFT
  // held, which the release above, made with SHIFT down, could not show.
  up(SDLK_LSHIFT);
  down(SDLK_TAB);
  step();
  up(SDLK_TAB);
  step();
  EXPECT_TRUE(withShift->justReleased());
  EXPECT_TRUE(withoutShift->justReleased());
}

TEST_F(KeyCombinations, OneHeldComboKeySufficesAndAnyKeyIsAMainInput) {
  auto either = rt::make<VxMultiKey>(VxKey::ENTER, codes({VxKey::SHIFT, VxKey::CONTROL}));
  auto any = rt::make<VxMultiKey>(VxKey::ANY);
  EXPECT_FALSE(any->pressed());
  // CONTROL alone satisfies the list of SHIFT and CONTROL.
  down(SDLK_LCTRL);
  down(SDLK_RETURN);
  step();
  EXPECT_TRUE(either->justPressed());
  EXPECT_TRUE(any->pressed());
  EXPECT_TRUE(either->passCombosAndForbiddens());
  // With CONTROL held the default call passes, and the same call with false does not.
  EXPECT_FALSE(either->passCombosAndForbiddens(false));
}

TEST_F(KeyCombinations, DestroyDropsTheListsAndKeepsTheMainKey) {
  auto tab = rt::make<VxMultiKey>(VxKey::TAB, nullptr, codes({VxKey::SHIFT}));
  down(SDLK_LSHIFT);
  down(SDLK_TAB);
  step();
  EXPECT_FALSE(tab->pressed());
  // No step follows, and both keys are still down. The answer turns true just because the
  // forbidden list is gone.
  tab->destroy();
  EXPECT_FALSE(tab->forbiddens);
  EXPECT_EQ(tab->input, VxKey::TAB);
  EXPECT_TRUE(tab->pressed());
}

TEST(CombinationInputs, ABareInputAnswersFalseAndPassesWithoutLists) {
  auto bare = rt::make<VxBaseMultiInput>();
  EXPECT_FALSE(bare->pressed());
  EXPECT_FALSE(bare->justPressed());
  EXPECT_FALSE(bare->justReleased());
  EXPECT_TRUE(bare->passCombosAndForbiddens());
  // Asked directly, a null list is not held.
  auto key = rt::make<VxMultiKey>(VxKey::TAB);
  // With no list the held state counts as false, so asking for false matches and asking for true
  // does not.
  EXPECT_TRUE(key->checkCombos(false));
  EXPECT_FALSE(key->checkCombos(true));
}

TEST(CombinationInputs, EqualityIsOneSidedContainmentOfTheSameClassAndCode) {
  auto a = rt::make<VxMultiKey>(VxKey::TAB, codes({VxKey::A}));
  auto ab = rt::make<VxMultiKey>(VxKey::TAB, codes({VxKey::A, VxKey::D}));
  // Every code of the left side must be in the right side: {A} lies within {A, D}, but D is
  // missing the other way round. A caller cannot swap the two sides.
  EXPECT_TRUE(a->equals(ab));
  EXPECT_FALSE(ab->equals(a));
  EXPECT_TRUE(a->equals(a));
  EXPECT_FALSE(a->equals(nullptr));
  // A null list on one side and an empty one on the other are unequal, although neither names a
  // code.
  EXPECT_FALSE(rt::make<VxMultiKey>(VxKey::TAB)->equals(rt::make<VxMultiKey>(VxKey::TAB, codes({}))));
  EXPECT_FALSE(rt::make<VxMultiKey>(VxKey::TAB)->equals(rt::make<VxMultiKey>(VxKey::ENTER)));
  EXPECT_FALSE(rt::make<VxMultiKey>(VxKey::TAB, nullptr, codes({1}))->equals(rt::make<VxMultiKey>(VxKey::TAB)));

  // The gamepad takes no part; the kind does.
  auto one = rt::make<VxGamepad>(0, nullptr, VxGamepadModel::XINPUT);
  auto two = rt::make<VxGamepad>(1, nullptr, VxGamepadModel::XINPUT);
  EXPECT_TRUE(rt::make<VxMultiGamepad>(one, ID::A)->equals(rt::make<VxMultiGamepad>(two, ID::A)));
  // Both sides carry the same code here, so the class alone makes them differ.
  EXPECT_FALSE(rt::make<VxMultiGamepad>(one, ID::A)->equals(rt::make<VxMultiKey>(ID::A)));
  auto stick = rt::make<VxMultiGamepadAnalogStick>(one, VxMultiGamepadAnalogStick::getStickInput("left_analog_stick_x_plus"));
  EXPECT_FALSE(rt::make<VxMultiGamepad>(one, ID::LEFT_ANALOG_STICK)->equals(stick));
}

TEST(CombinationInputs, ByNameFieldsMethodsAndCreation) {
  auto cls = rt::ClassRegistry::find("vexel.addons.ui.VxMultiKey");
  ASSERT_TRUE(cls);
  rt::Value made = cls->createInstance(std::vector<rt::Value>{rt::Value(VxKey::TAB)});
  ASSERT_TRUE(made.as<VxMultiKey>());
  EXPECT_EQ(made.as<VxMultiKey>()->input, VxKey::TAB);
  EXPECT_FALSE(made.as<VxMultiKey>()->combos);
  EXPECT_EQ(rt::Reflect::fields(made), (std::vector<rt::String>{"input", "combos", "forbiddens"}));
  // Without arguments the main input becomes 0.
  EXPECT_EQ(rt::ClassRegistry::find("vexel.addons.ui.VxMultiKey")->createInstance(std::vector<rt::Value>{}).as<VxMultiKey>()->input, 0);
  // A null argument takes its default.
  rt::Value pass = rt::Reflect::field(made, "passCombosAndForbiddens");
  EXPECT_TRUE(rt::callWith(pass, rt::Value(), rt::Value()).toBool());
  EXPECT_FALSE(rt::callWith(rt::Reflect::field(made, "checkPressed")).toBool());

  auto pad = rt::make<VxGamepad>(0, nullptr, VxGamepadModel::XINPUT);
  // A value that is no gamepad becomes a null pad instead of an error, and the second argument is
  // still taken.
  rt::Value byName = rt::ClassRegistry::find("vexel.addons.ui.VxMultiGamepad")
                         ->createInstance(std::vector<rt::Value>{rt::Value("no pad"), rt::Value(ID::A)});
  ASSERT_TRUE(byName.as<VxMultiGamepad>());
  EXPECT_FALSE(byName.as<VxMultiGamepad>()->gamepad);
  EXPECT_EQ(rt::Reflect::fields(byName), (std::vector<rt::String>{"gamepad", "input", "combos", "forbiddens"}));
  rt::Reflect::setField(byName, "gamepad", rt::Value(pad));
  EXPECT_EQ(byName.as<VxMultiGamepad>()->gamepad, pad);
  // Writing a value of the wrong type through reflection clears the pad set just before; it does
  // not keep the old one.
  rt::Reflect::setField(byName, "gamepad", rt::Value(3));
  EXPECT_FALSE(byName.as<VxMultiGamepad>()->gamepad);

  auto stickClass = rt::ClassRegistry::find("vexel.addons.ui.VxMultiGamepadAnalogStick");
  // The static function is fetched from the class by name, and the record it returns goes straight
  // in as the constructor's second argument.
  rt::Value stick = stickClass->createInstance(std::vector<rt::Value>{
      rt::Value(pad), rt::callWith(rt::Reflect::field(stickClass->asValue(), "getStickInput"),
                                   rt::Value("RIGHT_ANALOG_STICK_Y_MINUS"))});
  ASSERT_TRUE(stick.as<VxMultiGamepadAnalogStick>());
  EXPECT_EQ(stick.as<VxMultiGamepadAnalogStick>()->input, ID::RIGHT_ANALOG_STICK);
  // Names added by a more specific class come first: "gamepad" goes ahead of the key's three
  // fields, and "sInput" ahead of those four.
  EXPECT_EQ(rt::Reflect::fields(stick),
            (std::vector<rt::String>{"sInput", "gamepad", "input", "combos", "forbiddens"}));
}

TEST(CombinationInputs, StickNamesGiveTheirDirectionRecords) {
  struct Case { const char* name; int32_t id; XY axis; bool positive; };
  // Id 19 is the left stick and 20 the right. The mixed spellings show that letter case does not
  // matter.
  for (const Case& c : {Case{"left_analog_stick_x_minus", 19, XY::X, false}, Case{"left_analog_stick_x_plus", 19, XY::X, true},
                        Case{"LEFT_ANALOG_STICK_Y_PLUS", 19, XY::Y, true}, Case{"left_analog_stick_y_minus", 19, XY::Y, false},
                        Case{"right_analog_stick_x_minus", 20, XY::X, false}, Case{"Right_Analog_Stick_X_Plus", 20, XY::X, true},
                        Case{"right_analog_stick_y_minus", 20, XY::Y, false}, Case{"right_analog_stick_y_plus", 20, XY::Y, true}}) {
    rt::Value r = VxMultiGamepadAnalogStick::getStickInput(c.name);
    ASSERT_TRUE(r.as<rt::Record>()) << c.name;
    EXPECT_EQ(rt::Reflect::field(r, "id").toInt(), c.id) << c.name;
    EXPECT_EQ(rt::enumFrom<XY>(rt::Reflect::field(r, "axis")), c.axis) << c.name;
    EXPECT_EQ(rt::Reflect::field(r, "positive").toBool(), c.positive) << c.name;
  }
  // The whole name has to match: an unknown axis, a trailing space and a default-built string each
  // give null.
  for (rt::String bad : {rt::String("left_analog_stick_z_plus"), rt::String("left_analog_stick_x_plus "), rt::String()})
    EXPECT_TRUE(VxMultiGamepadAnalogStick::getStickInput(bad).isNull());
}

// A gamepad read from a device no controller stands behind: the tests set its controls,
// so the dead-zone edges are exact.
class GamepadCombinations : public testing::Test {
 protected:
  void SetUp() override {
    manager = rt::make<VxGamepadManager>();
    device = rt::make<prism::GameInputDevice>("Xbox 360 Controller", 21);
    device->enabled = true;
    pad = manager->createByID(0, VxGamepadModel::XINPUT);
    // The device is put in place before the first update, so the pad reads its values from there
    // from the start.
    pad->_device = device;
    pad->update();
  }
  void TearDown() override { manager->destroy(); }
  // Each call is one pad frame: the value is written, then the pad updates. Setting the same value
  // twice therefore lets a "just pressed" or "just released" frame pass.
  void set(int32_t control, double v) {
    device->getControlAt(control)->setValue(v);
    pad->update();
  }
  rt::Ref<VxMultiGamepadAnalogStick> stick(const char* name) {
    return rt::make<VxMultiGamepadAnalogStick>(pad, VxMultiGamepadAnalogStick::getStickInput(name));
  }

  rt::Ref<VxGamepadManager> manager;
  rt::Ref<prism::GameInputDevice> device;
  rt::Ref<VxGamepad> pad;
};

TEST_F(GamepadCombinations, AStickDirectionIsPressedStrictlyBeyondTheDeadZoneOnItsSide) {
  ASSERT_DOUBLE_EQ(pad->get_deadZone(), 0.15);
  auto plus = stick("left_analog_stick_x_plus");
  auto minus = stick("left_analog_stick_x_minus");
  struct Case { double v; bool plus, minus; };
  // The edge itself is not pressed: 0.15 gives neither direction, 0.16 gives plus and -0.16 gives
  // minus.
  for (const Case& c : {Case{0.15, false, false}, Case{0.16, true, false}, Case{-0.9, false, true},
                        Case{-0.15, false, false}, Case{-0.16, false, true}}) {
    set(0, c.v);
    EXPECT_EQ(plus->pressed(), c.plus) << c.v;
    EXPECT_EQ(minus->pressed(), c.minus) << c.v;
  }
}

TEST_F(GamepadCombinations, JustPressedNeedsAFreshMoveAndAReleaseCountsFromEitherSide) {
  auto plus = stick("left_analog_stick_x_plus");
  set(0, 0.8);
  // The stick goes from rest to 0.8 here. The move on to 0.9 is no new press, because the stick
  // was already beyond the dead zone.
  EXPECT_TRUE(plus->justPressed());
  set(0, 0.9);
  EXPECT_FALSE(plus->justPressed());
  EXPECT_TRUE(plus->pressed());
  set(0, -0.8);
  // The jump to -0.8 leaves the plus side, so it cannot be a fresh press of plus.
  EXPECT_FALSE(plus->justPressed());
  set(0, 0);
  EXPECT_TRUE(plus->justReleased());  // let go from the minus side
  set(0, 0);
  EXPECT_FALSE(plus->justReleased());
}

TEST_F(GamepadCombinations, AStickRecordWithoutAnXAxisReadsY) {
  // Control 0 moves the x axis and control 1 the y axis. A null axis is not X, so the input
  // follows control 1.
  auto record = rt::make<rt::Record>(std::initializer_list<rt::Record::Field>{
      {"id", 19}, {"axis", rt::Value()}, {"positive", true}});
  auto yStick = rt::make<VxMultiGamepadAnalogStick>(pad, rt::Value(record));
  set(0, 0.9);
  EXPECT_FALSE(yStick->pressed());
  set(1, 0.9);
  EXPECT_TRUE(yStick->pressed());
}

TEST_F(GamepadCombinations, WithoutAGamepadOrARecordEveryTestIsFalse) {
  auto s = stick("left_analog_stick_x_plus");
  set(0, 0.9);
  ASSERT_TRUE(s->justPressed());
  // destroy() drops both the pad and the stick record, and the tests then answer false although
  // the control still stands at 0.9.
  s->destroy();
  EXPECT_FALSE(s->gamepad);
  EXPECT_TRUE(s->sInput.isNull());
  EXPECT_FALSE(s->pressed());
  // Without a pad even the question "not held" is answered false, unlike a key with a null list,
  // which answers it true.
  EXPECT_FALSE(s->checkCombos(false));
  auto noRecord = rt::make<VxMultiGamepadAnalogStick>(pad, rt::Value());
  EXPECT_EQ(noRecord->input, 0);
  EXPECT_FALSE(noRecord->pressed());
  EXPECT_FALSE(noRecord->justReleased());
  auto noPad = rt::make<VxMultiGamepad>(nullptr, ID::ANY);
  EXPECT_FALSE(noPad->pressed());
  EXPECT_FALSE(noPad->checkForbiddens(false));
}

TEST_F(GamepadCombinations, ButtonsWithCombosAnyAndNone) {
  auto a = rt::make<VxMultiGamepad>(pad, ID::A, codes({ID::LEFT_SHOULDER}));
  auto any = rt::make<VxMultiGamepad>(pad, ID::ANY);
  auto none = rt::make<VxMultiGamepad>(pad, ID::NONE);
  // NONE counts as pressed while no button is down, and ANY while one is; pressing A swaps the two
  // answers.
  EXPECT_TRUE(none->pressed());
  EXPECT_FALSE(any->pressed());
  set(6, 1);  // A
  EXPECT_TRUE(any->pressed());
  EXPECT_FALSE(none->pressed());
  EXPECT_FALSE(a->justPressed());
  set(6, 0);
  set(15, 1);  // the left shoulder
  set(6, 1);
  // A had to be let go and pressed again after the shoulder went down, because a button already
  // held gives no new "just pressed".
  EXPECT_TRUE(a->justPressed());
  set(6, 0);
  EXPECT_TRUE(a->justReleased());
}

// End to end: SDL's own virtual controller, seen by the engine's gamepad manager.
TEST_F(KeyCombinations, AVirtualControllerDrivesButtonAndStickInputs) {
  vxtest::RestingController c = vxtest::openRestingController();
  ASSERT_TRUE(c.pad) << SDL_GetError();
  // The destructor unplugs the controller and runs one more step, also when an ASSERT leaves the
  // test early, so that the device does not stay behind for later tests.
  struct Unplug {
    vxtest::RestingController& c;
    ~Unplug() {
      c.remove();
      step();
    }
  } unplug{c};
  step();
  step();
  rt::Ref<VxGamepad> pad = VxG::gamepads->getFirstActiveGamepad();
  // The lookup can come back empty, so the list is searched for a connected pad. The loop does not
  // stop at a match: the last one is taken.
  if (!pad && VxG::gamepads->_activeGamepads)
    for (const auto& p : *VxG::gamepads->_activeGamepads)
      if (p && p->connected) pad = p;
  ASSERT_TRUE(pad);
  auto a = rt::make<VxMultiGamepad>(pad, ID::A);
  auto right = rt::make<VxMultiGamepadAnalogStick>(pad, VxMultiGamepadAnalogStick::getStickInput("left_analog_stick_x_plus"));
  SDL_JoystickSetVirtualButton(c.pad, SDL_CONTROLLER_BUTTON_A, 1);
  // 30000 of SDL's 32767 is about 0.92 of the full way, far beyond a dead zone of 0.15.
  SDL_JoystickSetVirtualAxis(c.pad, SDL_CONTROLLER_AXIS_LEFTX, 30000);
  step();
  EXPECT_TRUE(a->justPressed());
  EXPECT_TRUE(right->justPressed());
  SDL_JoystickSetVirtualButton(c.pad, SDL_CONTROLLER_BUTTON_A, 0);
  SDL_JoystickSetVirtualAxis(c.pad, SDL_CONTROLLER_AXIS_LEFTX, 0);
  step();
  EXPECT_TRUE(a->justReleased());
  EXPECT_TRUE(right->justReleased());
  EXPECT_FALSE(right->pressed());
}

}  // namespace
