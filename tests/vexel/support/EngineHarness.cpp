/*
 * Builds the single engine game on first use and gives tests control over its time and loop. The
 * clock is a plain integer that the game's timer reads, so time moves only when a test moves it.
 * frame() advances it and runs the frame handler, step() forces one fixed update through frame(),
 * and resetLoop() uses step() to bring in a fresh state.
 */
#include "vexel/support/EngineHarness.h"

#include "support/Headless.h"
#include "vexel/VxBoot.h"
#include "vexel/VxG.h"
#include "vexel/input/VxSwipe.h"
#include "vexel/input/mouse/VxMouse.h"
#include "vexel/system/frontEnds/VCRFrontEnd.h"
#include "vexel/system/frontEnds/SignalFrontEnd.h"
#include "vexel/util/VxSignal.h"

namespace vxtest {

RT_REGISTER(ProbeState)
void ProbeState::bind(rt::ClassBuilder<ProbeState>& c) { c.constructor<>(); }

namespace {
std::vector<std::string>& signalLog() {
  static std::vector<std::string> log;
  return log;
}

void recordSignals() {
  using vexel::VxG;
  auto& s = *VxG::signals;
  auto record0 = [](const char* name) {
    return rt::closure([name](rt::Args) { signalLog().push_back(name); return rt::Value(); });
  };
  s.preGameReset->add(record0("preGameReset"));
  s.postGameReset->add(record0("postGameReset"));
  s.preStateSwitch->add(record0("preStateSwitch"));
  s.preStateCreate->add(record0("preStateCreate"));
  s.postStateSwitch->add(record0("postStateSwitch"));
  s.preGameStart->add(record0("preGameStart"));
  s.postGameStart->add(record0("postGameStart"));
  s.gameResized->add(record0("gameResized"));
}

// Outside the made-once record: the game reads it while that record is being made.
int32_t clockMs = 0;

struct Made {
  rt::Ref<vexel::VxGame> game;
  std::vector<std::string> startSignals;
};

Made& made() {
  static Made m = [] {
    Made out;
    app();
    vexel::boot();
    // Needs the signals boot() sets up, and must come before the game exists so that its start
    // signals are caught.
    recordSignals();
    out.game = rt::make<vexel::VxGame>(0, 0, vexel::InitialState::fromType(ProbeState::staticClass()).value, 60, 60,
                                       true, false);
    // Replaced before the game joins the stage, so that starting it already reads the test clock.
    out.game->getTimer = rt::closure([](rt::Args) { return rt::Value(clockMs); });
    stage().addChild(out.game);
    // A copy, because the recorders stay connected and the log goes on growing with later state
    // switches.
    out.startSignals = signalLog();
    return out;
  }();
  return m;
}
}  // namespace

vexel::VxGame& game() { return *made().game; }
int32_t& gameClock() { return clockMs; }
const std::vector<std::string>& startSignals() { return made().startSignals; }

void frame(int32_t ms) {
  gameClock() += ms;
  game().onEnterFrame(rt::Value());
}

void step(int32_t ms) {
  // Filling the accumulator with one step's time makes the update due even when the clock does not
  // move.
  game()._accumulator = game()._stepMS;
  frame(ms);
}

void clearSwipes() {
  while (vexel::VxG::swipes->length() > 0)
    if (auto swipe = vexel::VxG::swipes->pop().as<vexel::input::VxSwipe>()) swipe->destroy();
}

// Null when the current state is of another type.
rt::Ref<ProbeState> probe() { return rt::dynamicCast<ProbeState>(game()._state); }

void resetLoop() {
  using vexel::VxG;
  vexel::VxGame& g = game();
  if (g._lostFocus) g.onFocus(rt::Value());
  VxG::set_updateFramerate(60);
  VxG::set_drawFramerate(60);
  // About 32.3 ms: two 60 Hz frames of 16.7 ms, less one. It is written after the rates so that
  // this value stands.
  g._maxAccumulation = 2000.0 / 60 - 1;
  VxG::fixedTimestep = true;
  VxG::autoPause = true;
  VxG::timeScale = 1;
  VxG::vcr->paused = false;
  VxG::vcr->stepRequested = false;
  // A fresh probe: switch at once and run one frame so it is current and created.
  VxG::switchState(vexel::NextState::fromState(rt::make<ProbeState>()));
  step();
  // Drops any time left over from the step, so the next test's first frame starts from nothing.
  g._accumulator = 0;
}

void restorePlainMouse() {
  using vexel::VxG;
  VxG::set_mouse(rt::make<vexel::input::mouse::VxMouse>(game()._inputContainer));
  // The game started long before this mouse was made, so its start call is given by hand.
  VxG::mouse->onGameStart();
}

}  // namespace vxtest
