/*
 * Pins down how keys and gamepad buttons are named on screen, how the game camera closes in on its
 * target, and which speed the animation controller obeys. Parts of this hang on engine-wide state:
 * the first active gamepad picks the button names, and the global animation time scale drives
 * controllers. Tests that change such state save it first and put it back at the end. They check
 * with EXPECT rather than ASSERT, so a failed check does not return before that restore.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "game/support/GameHarness.h"
#include "source/backend/InputFormatter.h"
#include "source/backend/VornCamera.h"
#include "source/backend/animation/VornAnimationController.h"
#include "vexel/VxG.h"
#include "vexel/VxSprite.h"
#include "vexel/input/gamepad/VxGamepad.h"
#include "vexel/input/gamepad/VxGamepadManager.h"
#include "vexel/math/VxRect.h"

using backend::InputFormatter;
using backend::VornCamera;

TEST(InputNames, KeysByTableThenByTheirEngineName) {
  struct Case { int32_t key; const char* name; };
  // Being negative does not by itself mean "no key": -1 reads "---" but -2 reads "Any". An unknown
  // code such as 300 also gives "---".
  for (const Case& c : {Case{-1, "---"}, Case{8, "BckSpc"}, Case{17, "Ctrl"}, Case{48, "0"}, Case{57, "9"},
                        Case{96, "#0"}, Case{105, "#9"}, Case{107, "#+"}, Case{110, "#."}, Case{186, ";"},
                        Case{192, "`"}, Case{222, "'"}, Case{301, "PrtScrn"}, Case{-2, "Any"}, Case{13, "Enter"},
                        Case{65, "A"}, Case{111, "Numpadslash"}, Case{112, "F1"}, Case{145, "Scroll Lock"},
                        Case{187, "Plus"}, Case{189, "Minus"}, Case{220, "Backslash"}, Case{300, "---"}})
    EXPECT_EQ(InputFormatter::getKeyName(c.key).text(), c.name) << c.key;
}

TEST(InputNames, GamepadNamesFollowTheFirstActivePadsModel) {
  gametest::startUp();
  using vexel::input::gamepad::VxGamepad;
  using vexel::input::gamepad::VxGamepadModel;
  auto& manager = *vexel::VxG::gamepads;
  auto saved = manager.firstActive;
  struct Case { int32_t id; const char* none; const char* ps4; const char* xinput; };
  const Case cases[] = {
      {-1, "---", "---", "---"},         {0, "Action Down", "X", "A"},     {3, "Action Up", "]", "Y"},
      {6, "Select", "Share", "Back"},    {7, "Start", "Options", "Start"}, {9, "C. Click", "R3", "RS"},
      {11, "D. Up", "D. Up", "D. Up"},   {17, "L. Trigger", "L2", "LT"},   {16, "R. Trigger", "R2", "RT"},
      {37, "Left", "Left", "Left"},      {41, "C. Left", "C. Left", "C. Left"},
      {10, "Guide", "Guide", "Guide"},   {19, "Left Analog Stick", "Left Analog Stick", "Left Analog Stick"},
      {30, "Extra 0", "Extra 0", "Extra 0"}, {22, "---", "---", "---"}, {42, "---", "---", "---"},
  };
  // With no active pad the generic names apply, so this pass sets the baseline the two models are
  // compared with.
  manager.firstActive = nullptr;
  for (const Case& c : cases) EXPECT_EQ(InputFormatter::getGamepadName(c.id).text(), c.none) << c.id;
  auto pad = rt::make<VxGamepad>(0, rt::Ref<vexel::input::gamepad::VxGamepadManager>(&manager), VxGamepadModel::PS4);
  pad->detectedModel = VxGamepadModel::PS4;
  manager.firstActive = pad;
  for (const Case& c : cases) EXPECT_EQ(InputFormatter::getGamepadName(c.id).text(), c.ps4) << c.id;
  // The same pad object changes its model in place, so the name must be looked up from the pad on
  // each call and not kept from the PS4 pass.
  pad->detectedModel = VxGamepadModel::XINPUT;
  for (const Case& c : cases) EXPECT_EQ(InputFormatter::getGamepadName(c.id).text(), c.xinput) << c.id;
  // A model without names of its own for this button gets the generic "Start", not the "Options"
  // that PS4 shows.
  pad->detectedModel = VxGamepadModel::SWITCH_PRO;
  EXPECT_EQ(InputFormatter::getGamepadName(7).text(), "Start");
  manager.firstActive = saved;
}

namespace {

// A camera following a still sprite whose midpoint is 100 pixels right of the
// camera's follow point.
struct FollowCase {
  rt::Ref<VornCamera> camera = rt::make<VornCamera>(0, 0, 200, 100, 1);
  rt::Ref<vexel::VxSprite> target = rt::make<vexel::VxSprite>(0, 0);
  FollowCase() {
    // The graphic comes first because the midpoint depends on the sprite's size: 195 + 10 / 2 =
    // 200.
    target->makeGraphic(10, 10, -1);
    target->x = 100 + 100 - 5;  // midpoint at x 200: follow point x 100
    target->y = 50 - 5;         // midpoint at y 50: follow point y 0
    camera->target = target;
    camera->set_followLerp(1);
  }
};

}  // namespace

TEST(GameCamera, ApproachesByElapsedTimeWhateverTheStepCount) {
  gametest::startUp();
  FollowCase one;
  one.camera->update(1.0);
  EXPECT_NEAR(one.camera->scroll->x, 100 * (1 - std::exp(-1.0)), 1e-9);  // about 63.2
  EXPECT_NEAR(one.camera->scroll->y, 0, 1e-9);
  FollowCase two;
  // Half a second leaves e^-0.5 of the distance, and the second half leaves e^-0.5 of that.
  // Together e^-1 remains, about 36.8 of 100, just as after one full second.
  two.camera->update(0.5);
  two.camera->update(0.5);
  EXPECT_NEAR(two.camera->scroll->x, one.camera->scroll->x, 1e-9);
  // No elapsed time, or no rate, moves nothing.
  FollowCase still;
  still.camera->updateFollowDelta();
  EXPECT_EQ(still.camera->scroll->x, 0);
  // A whole second passes here, so only the zero rate can hold the camera still.
  still.camera->set_followLerp(0);
  still.camera->update(1.0);
  EXPECT_EQ(still.camera->scroll->x, 0);
}

TEST(GameCamera, FollowLerpIsARateAndNeverBounded) {
  gametest::startUp();
  auto camera = rt::make<VornCamera>();
  EXPECT_EQ(camera->set_followLerp(100), 100);
  // Writing by name has to run the same setter, and it returns the unbounded value too.
  EXPECT_EQ(rt::Reflect::setProperty(rt::Value(camera), "followLerp", 250), rt::Value(250));
  EXPECT_EQ(camera->followLerp, 250);
  // The base camera, by contrast, caps the same value at 60 / updateFramerate, so code that
  // handles both kinds cannot assume that what it set is what is stored.
  auto base = rt::make<vexel::VxCamera>();
  EXPECT_LE(base->set_followLerp(100), 60.0 / vexel::VxG::updateFramerate);
  // A large rate over a step brings the camera next to its point, without snapping.
  FollowCase fast;
  fast.camera->set_followLerp(50);
  // The exponent is 50 / 60, about 0.833, so the camera covers 1 - e^-0.833 of the way, about 56.5
  // of 100. A rate used as a plain per-frame factor would reach or pass the target.
  fast.camera->update(1.0 / 60);
  EXPECT_GT(fast.camera->scroll->x, 50);
  EXPECT_LT(fast.camera->scroll->x, 100);
}

TEST(GameCamera, DeadZonesAndLeadComeFromTheBaseCamera) {
  gametest::startUp();
  FollowCase c;
  c.camera->deadzone = rt::make<vexel::math::VxRect>(50, 0, 100, 100);
  c.camera->followLead->set(2, 0);
  // At rate 1, e^-1000 of the distance is left, which is nothing measurable, so the check sees
  // where the camera settles. The target has not moved yet, so the lead adds nothing.
  c.camera->updateFollowDelta(1000);  // close to the whole distance
  // The target (x 195, 10 wide) must end inside the dead zone: scroll = 195 + 10 - 50 - 100.
  EXPECT_NEAR(c.camera->scroll->x, 55, 1e-6);
  // The sprite's right edge is now 215, which asks for scroll 65 to stay in the dead zone, and the
  // lead adds 2 * 10.
  c.target->x += 10;  // moved: the lead adds twice the motion
  c.camera->updateFollowDelta(1000);
  EXPECT_NEAR(c.camera->scroll->x, 55 + 10 + 20, 1e-6);
}

TEST(GameAnimation, FollowsTheGlobalSpeedUnlessToldNotTo) {
  gametest::startUp();
  auto sprite = rt::make<vexel::VxSprite>();
  sprite->makeGraphic(40, 10, -1);
  // Cuts the 40 pixel wide graphic into four 10 by 10 frames, the ones the animation's indices 0
  // to 3 refer to.
  sprite->loadGraphic(rt::Value(sprite->graphic), true, 10, 10);
  auto controller = rt::make<backend::animation::VornAnimationController>(rt::Ref<rt::Object>(sprite));
  EXPECT_TRUE(controller->followGlobalSpeed);
  controller->add("walk", rt::make<rt::Array<int32_t>>(std::initializer_list<int32_t>{0, 1, 2, 3}), 10);
  controller->play("walk");
  const double savedScale = vexel::VxG::animationTimeScale;
  vexel::VxG::animationTimeScale = 0.5;
  controller->update(0.3);  // 0.15 s of animation: one frame
  EXPECT_EQ(controller->_curAnim->curFrame, 1);
  controller->followGlobalSpeed = false;
  controller->timeScale = 2;
  // The first update left 0.05 s over, so 0.25 s is due at 0.1 s a frame: two frames, from 1 to 3.
  // If the global 0.5 still applied, only 0.15 s would be due and the animation would stop at
  // frame 2.
  controller->update(0.1);  // 0.2 s more at its own scale: two frames
  EXPECT_EQ(controller->_curAnim->curFrame, 3);
  vexel::VxG::animationTimeScale = savedScale;
  EXPECT_TRUE(rt::Reflect::hasField(rt::Value(controller), "followGlobalSpeed"));

  // At its own speed too, a frame callback may let go of the animation it steps: the step
  // ends on it (the sanitizer build sees a stray read otherwise).
  controller->play("walk", true);
  int calls = 0;
  // Set after play, so only the frame changes of the update below can call it. It drops the
  // controller's own references to the running animation in the middle of the step.
  controller->callback = rt::closure([&](rt::Args) {
    ++calls;
    controller->_curAnim = nullptr;
    controller->_animations->clear();
    return rt::Value();
  });
  controller->update(0.1);
  // Shows that the callback did run, so the null below is its doing. How often it runs is left
  // open.
  EXPECT_GE(calls, 1);
  EXPECT_EQ(controller->_curAnim, nullptr);
}
