#pragma once
// The one engine game object of the test program, on the headless stage, with a clock
// the tests move by hand.
#include <string>
#include <vector>

#include "runtime/Function.h"
#include "vexel/VxGame.h"
#include "vexel/VxState.h"
#include "vexel/system/ui/VxSoundTray.h"

namespace vxtest {

// A state that counts its lifecycle calls.
class ProbeState : public vexel::VxState {
  RT_CLASS(ProbeState, vexel::VxState, "vxtest.ProbeState")
 public:
  int created = 0;
  int updates = 0;
  int draws = 0;
  double lastElapsed = -1;
  void create() override { ++created; }
  void update(double elapsed) override {
    ++updates;
    lastElapsed = elapsed;
    VxState::update(elapsed);
  }
  void draw() override {
    ++draws;
    VxState::draw();
  }
};

// Made once: the engine booted, the game object (60/60, splash skipped, first state a
// ProbeState) added to the stage.
vexel::VxGame& game();
// The game clock in whole milliseconds (the game's replaced timer reads it).
int32_t& gameClock();
// Moves the clock on and runs one frame handler.
void frame(int32_t ms);
// One frame of exactly one fixed step, whatever the clock says; the clock moves on by ms.
void step(int32_t ms = 0);
// The engine signals dispatched while the game object was first put on the stage.
const std::vector<std::string>& startSignals();
// Takes every swipe off the engine's list, destroying each, as the end of an update does.
void clearSwipes();
// The current state as a probe (the game's first state is one).
rt::Ref<ProbeState> probe();
// Puts the loop back to its defaults between tests: rates 60/60, fixed step, focus,
// auto-pause on, recorder running, a fresh probe state current.
void resetLoop();
// A plain engine mouse in place of whatever a test left there (a widget cursor's own
// mouse), as the game's start leaves one: its default cursor image loaded and shown.
void restorePlainMouse();

}  // namespace vxtest
