#pragma once
// The real start-up of the game, made once per test program: the window is made at
// 1366 x 768, so the set-up has to fit the game to a stage of another shape than the
// base size. Frames then run under a clock the tests move by hand.
#include <cstdint>
#include <string>
#include <vector>

#include "runtime/Reflect.h"
#include "source/Main.h"
#include "source/backend/MusicBeatState.h"
#include "support/Headless.h"
#include "vexel/VxState.h"

namespace gametest {

// What start-up left behind, before any test touched it.
struct StartUp {
  rt::Ref<Main> main;
  int32_t achievementsOriginalLength = 0;
  bool achievementsFirstLoad = false;
  bool presenceInitialized = false;
  const rt::ClassInfo* firstState = nullptr;
  rt::String counterText;
};

// A screen that records its hooks as "step 5", "beat 1", "section 2", "created".
class ProbeScreen : public backend::MusicBeatState {
  RT_CLASS(ProbeScreen, backend::MusicBeatState, "gametest.ProbeScreen")
 public:
  std::vector<std::string> hooks;
  int32_t updates = 0;
  void create() override;
  void update(double elapsed) override;
  void stepHit() override;
  void beatHit() override;
  void sectionHit() override;
};

// Runs start-up on first use. The loading screen's worker is stopped at once, so no
// other thread runs behind the tests, and a probe screen replaces it.
const StartUp& startUp();
// The game clock in whole milliseconds (the game's replaced timer reads it).
int32_t& gameClock();
// One frame of exactly one fixed step; the clock moves on by ms.
void step(int32_t ms = 0);
// Makes the state current at once (the switch is carried out by one step).
void switchTo(rt::Ref<vexel::VxState> state);
// How many window pixels of the game area's box from (left, top) to (right, bottom), cut
// to the game area, differ from colour by more than tolerance (the sum over red, green
// and blue), in one read of the last picture.
int32_t pixelsUnlike(double left, double top, double right, double bottom, vxtest::Rgba colour, int tolerance = 60);

}  // namespace gametest

namespace gametest {

// A graphic cache of the test's own while alive. A probe screen without a fade (so
// holding no graphics) is made current on the way in and out, so no graphic of one
// cache is dropped while the other one is in place.
class FreshGraphics {
 public:
  FreshGraphics();
  ~FreshGraphics();
  FreshGraphics(const FreshGraphics&) = delete;
  FreshGraphics& operator=(const FreshGraphics&) = delete;

 private:
  rt::Ref<rt::Object> saved_;
};

}  // namespace gametest
