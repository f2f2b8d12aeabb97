/*
 * Boots the game once and then drives it frame by frame without the event loop. startUp keeps its
 * result in a local static, puts clockMs behind the game's timer and plays one frame that swaps
 * the loading screen for a probe. step and switchTo call startUp first, so a test may begin with
 * either. FreshGraphics builds on the same switch to exchange the shared bitmap cache.
 */
#include "game/support/GameHarness.h"

#include <algorithm>
#include <cmath>

#include "game/support/FakeChatClient.h"
#include "platform/prism/Stage.h"
#include "runtime/Function.h"
#include "source/Cache.h"
#include "source/backend/Achievements.h"
#include "source/backend/DiscordClient.h"
#include "support/Headless.h"
#include "vexel/VxBoot.h"
#include "vexel/VxG.h"
#include "vexel/VxGame.h"
#include "vexel/addons/transition/VxTransitionableState.h"
#include "vexel/system/frontEnds/BitmapFrontEnd.h"

namespace gametest {

RT_REGISTER(ProbeScreen)
void ProbeScreen::bind(rt::ClassBuilder<ProbeScreen>& c) { c.constructor<>(); }

void ProbeScreen::create() {
  // Each hook is logged before the base runs, so whatever the base call sets off is listed after
  // it.
  hooks.push_back("created");
  MusicBeatState::create();
}
void ProbeScreen::update(double elapsed) {
  ++updates;
  MusicBeatState::update(elapsed);
}
void ProbeScreen::stepHit() {
  hooks.push_back("step " + std::to_string(curStep));
  MusicBeatState::stepHit();
}
void ProbeScreen::beatHit() {
  hooks.push_back("beat " + std::to_string(curBeat));
  MusicBeatState::beatHit();
}
void ProbeScreen::sectionHit() {
  hooks.push_back("section " + std::to_string(curSection));
  MusicBeatState::sectionHit();
}

namespace {
int32_t clockMs = 0;

// Before any test makes the window: the game's set-up fits itself to this stage.
const bool windowSized = (vxtest::setInitialWindowSize(1366, 768), true);
}  // namespace

const StartUp& startUp() {
  static const StartUp made = [] {
    vxtest::app();
    vxtest::app().poll();
    vexel::boot();
    // The presence client never finds a chat client of the machine running the tests.
    backend::discord::setSocketFolderForTesting(FakeChatClient::quietFolder());
    Main::main();
    StartUp out;
    // Main is taken as the stage's last child, so this has to follow Main::main() directly.
    out.main = rt::dynamicCast<Main>(vxtest::stage().children().back());
    // These values are copied before the frame below runs, so they show start-up alone.
    out.achievementsOriginalLength = backend::Achievements::_originalLength;
    out.achievementsFirstLoad = backend::Achievements::_firstLoad;
    out.presenceInitialized = backend::DiscordClient::isInitialized;
    if (Main::fpsVar) out.counterText = Main::fpsVar->text;
    if (auto game = vexel::VxG::game) {
      if (game->_state) out.firstState = game->_state->getClass();
      if (auto loading = rt::dynamicCast<Cache>(game->_state)) loading->stopLoading();
      game->getTimer = rt::closure([](rt::Args) { return rt::Value(clockMs); });
      game->_nextState = vexel::NextState::fromState(rt::make<ProbeScreen>());
      // A full step in the accumulator lets this single frame carry out the switch to the probe.
      game->_accumulator = game->_stepMS;
      game->onEnterFrame(rt::Value());
    }
    return out;
  }();
  return made;
}

int32_t& gameClock() { return clockMs; }

void step(int32_t ms) {
  startUp();
  vexel::VxGame& game = *vexel::VxG::game;
  // Set, not added to, so no remainder from earlier frames counts and a frame with ms at 0 still
  // has a step to run.
  game._accumulator = game._stepMS;
  clockMs += ms;
  game.onEnterFrame(rt::Value());
}

void switchTo(rt::Ref<vexel::VxState> state) {
  startUp();
  vexel::VxG::game->_nextState = vexel::NextState::fromState(state);
  step();
}

int32_t pixelsUnlike(double left, double top, double right, double bottom, vxtest::Rgba colour, int tolerance) {
  const double scale = vxtest::stage().stageHeight() / static_cast<double>(vexel::VxG::height);
  const auto at = [scale](double v, double limit) {
    // Cuts to the game area first, then scales to window pixels and rounds down. With a stage 768
    // high and a game 720 high, 100 becomes 106. Both axes share the scale taken from the heights.
    return static_cast<int32_t>(std::floor(std::clamp(v, 0.0, limit) * scale));
  };
  const int32_t x0 = at(left, vexel::VxG::width), y0 = at(top, vexel::VxG::height);
  const int32_t x1 = at(right, vexel::VxG::width), y1 = at(bottom, vexel::VxG::height);
  return vxtest::countPixelsUnlike(x0, y0, x1 - x0, y1 - y0, colour, tolerance);
}

}  // namespace gametest

namespace gametest {

namespace {
void quietProbe() {
  // Set before the switch, because switchTo carries it out before returning.
  vexel::addons::transition::VxTransitionableState::skipNextTransOut = true;
  switchTo(rt::make<ProbeScreen>());
}
}  // namespace

FreshGraphics::FreshGraphics() {
  quietProbe();
  // The cache is global, so nested objects of this class must end in reverse order to restore the
  // right one.
  saved_ = vexel::VxG::bitmap;
  vexel::VxG::bitmap = rt::make<vexel::system::frontEnds::BitmapFrontEnd>();
}

FreshGraphics::~FreshGraphics() {
  quietProbe();
  // Empties the test's own cache, so it must come before the saved one is put back.
  vexel::VxG::bitmap->reset();
  vexel::VxG::bitmap = rt::dynamicCast<vexel::system::frontEnds::BitmapFrontEnd>(saved_);
}

}  // namespace gametest
