/*
 * Feeds keyboard, mouse and focus events to the stage between fixed steps and checks what game
 * code reads from the inputs. The fixture hooks a listener to the postUpdate signal, which adds
 * one Seen entry per step, and the first two tests compare these entries in order. The last test
 * runs a loop of cases and reads the key state directly.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/prism/KeyboardEvent.h"
#include "platform/prism/MouseEvent.h"
#include "platform/prism/Stage.h"
#include "runtime/Function.h"
#include "vexel/VxG.h"
#include "vexel/VxGame.h"
#include "vexel/VxSubState.h"
#include "vexel/input/VxSwipe.h"
#include "vexel/input/keyboard/VxKeyboard.h"
#include "vexel/input/mouse/VxMouse.h"
#include "vexel/support/EngineHarness.h"
#include "vexel/system/frontEnds/InputFrontEnd.h"
#include "vexel/system/frontEnds/SignalFrontEnd.h"
#include "vexel/util/VxSignal.h"

using namespace vexel;
using input::keyboard::VxKey;

namespace {

// What game code sees of the inputs in each step, read after the state's update.
struct Seen {
  bool spaceJustPressed, spacePressed;
  int32_t swipes;
};

class InputInTheLoop : public testing::Test {
 protected:
  void SetUp() override {
    vxtest::game();
    vxtest::resetLoop();
    // The closure holds a raw this, so TearDown must remove this same listener before the fixture
    // is destroyed; otherwise a later step would write to a dead vector.
    listener = rt::closure([this](rt::Args) {
      seen.push_back({VxG::keys->checkStatus(VxKey::SPACE, 2), VxG::keys->checkStatus(VxKey::SPACE, 1),
                      VxG::swipes->length()});
      return rt::Value();
    });
    VxG::signals->postUpdate->add(listener);
  }
  void TearDown() override {
    VxG::signals->postUpdate->remove(listener);
    VxG::keys->reset();
    VxG::mouse->reset();
  }
  // One frame of exactly one fixed step.
  static void step() { vxtest::step(); }
  static void stage(rt::Ref<prism::Event> e) { VxG::get_stage()->dispatchEvent(e); }
  rt::Value listener;
  std::vector<Seen> seen;
};

}  // namespace

TEST_F(InputInTheLoop, AKeyIsJustPressedForTheStepAfterItsEvent) {
  stage(rt::make<prism::KeyboardEvent>("keyDown", true, false, ' ', VxKey::SPACE));
  step();
  // The key is already down, so this event must not make it just pressed again: the second step
  // sees it as pressed only.
  stage(rt::make<prism::KeyboardEvent>("keyDown", true, false, ' ', VxKey::SPACE));  // a repeat
  step();
  step();
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_TRUE(seen[0].spaceJustPressed);
  EXPECT_FALSE(seen[1].spaceJustPressed);
  EXPECT_TRUE(seen[1].spacePressed);
  EXPECT_TRUE(seen[2].spacePressed);
}

TEST_F(InputInTheLoop, SwipesLiveForTheStepTheyAreMadeIn) {
  stage(rt::make<prism::MouseEvent>("mouseDown"));
  step();
  stage(rt::make<prism::MouseEvent>("mouseUp"));
  // This press and release fall between the same two steps, while the left button's press had a
  // step before its release. Both count as swipes, which gives 2.
  stage(rt::make<prism::MouseEvent>("rightMouseDown"));
  stage(rt::make<prism::MouseEvent>("rightMouseUp"));
  step();
  step();
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0].swipes, 0);
  EXPECT_EQ(seen[1].swipes, 2);  // left and right, emptied at the end of that step
  EXPECT_EQ(seen[2].swipes, 0);
  EXPECT_EQ(VxG::swipes->length(), 0);
}

// A key held down through a state switch, a sub-state opening or a focus loss is let go
// only where the engine resets its input devices.
TEST_F(InputInTheLoop, HeldKeysAreLetGoOnlyWhereTheDevicesAreReset) {
  struct Case {
    const char* what;
    bool resetOnStateSwitch, persistentUpdate, autoPause;
    std::function<void()> act;
    bool stillHeld;
  };
  auto switchState = [] { VxG::switchState(NextState::fromState(rt::make<vxtest::ProbeState>())); };
  auto openSubState = [] { vxtest::probe()->openSubState(rt::make<VxSubState>()); };
  auto loseFocus = [] { VxG::get_stage()->dispatchEvent(rt::make<prism::Event>("deactivate")); };
  const std::vector<Case> cases{
      {"state switch", true, false, true, switchState, false},
      {"state switch, no reset on switches", false, false, true, switchState, true},
      {"sub-state over a paused state", true, false, true, openSubState, false},
      {"sub-state over a state updating on", true, true, true, openSubState, true},
      {"sub-state, no reset on switches", false, false, true, openSubState, true},
      {"focus loss with auto-pause", true, false, true, loseFocus, false},
      {"focus loss without auto-pause", true, false, false, loseFocus, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    vxtest::resetLoop();
    VxG::inputs->resetOnStateSwitch = c.resetOnStateSwitch;
    VxG::autoPause = c.autoPause;
    vxtest::probe()->persistentUpdate = c.persistentUpdate;
    stage(rt::make<prism::KeyboardEvent>("keyDown", true, false, ' ', VxKey::SPACE));
    // The key gets one step to become held before act runs, and the step after act gives a state
    // switch or sub-state time to take effect before the key is read.
    step();
    c.act();
    step();
    EXPECT_EQ(VxG::keys->checkStatus(VxKey::SPACE, 1), c.stillHeld);
    VxG::get_stage()->dispatchEvent(rt::make<prism::Event>("activate"));
    // Where the key is expected to stay held, it would still be down when the next case starts, so
    // it is let go here. The activate event above likewise ends a focus loss.
    VxG::keys->reset();
  }
  VxG::inputs->resetOnStateSwitch = true;
  vxtest::resetLoop();
}
