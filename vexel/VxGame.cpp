#include "vexel/VxGame.h"

#include <algorithm>

#include "platform/gale/System.h"
#include "platform/prism/Assets.h"
#include "platform/prism/Event.h"
#include "platform/prism/Stage.h"
#include "runtime/FrameTime.h"
#include "runtime/Num.h"
#include "vexel/VxCamera.h"
#include "vexel/VxG.h"
#include "vexel/VxState.h"
#include "vexel/graphics/tile/VxDrawBaseItem.h"
#include "vexel/system/ScriptRanges.h"
#include "vexel/system/VxSplash.h"
#include "vexel/system/frontEnds/BitmapFrontEnd.h"
#include "vexel/system/frontEnds/CameraFrontEnd.h"
#include "vexel/system/frontEnds/InputFrontEnd.h"
#include "vexel/system/frontEnds/LogFrontEnd.h"
#include "vexel/system/frontEnds/PluginFrontEnd.h"
#include "vexel/system/frontEnds/SignalFrontEnd.h"
#include "vexel/system/frontEnds/SoundFrontEnd.h"
#include "vexel/system/frontEnds/VCRFrontEnd.h"
#include "vexel/system/scaleModes/BaseScaleMode.h"
#include "vexel/system/ui/VxSoundTray.h"
#include "vexel/util/VxCatchUp.h"

namespace vexel {

namespace {
// The splash that the first game reset can put in front of the first state: its outro
// marks the game as just started.
class VxIntroSplash : public system::VxSplash {
  RT_CLASS(VxIntroSplash, system::VxSplash, "vexel._VxGame.VxIntroSplash")
 public:
  void construct(rt::Value nextState = {}) { VxSplash::construct(NextState(std::move(nextState))); }
  void startOutro(rt::Value onOutroComplete) override {
    VxG::game->_gameJustStarted = true;
    VxSplash::startOutro(std::move(onOutroComplete));
  }
};
}  // namespace

RT_REGISTER(VxIntroSplash)
void VxIntroSplash::bind(rt::ClassBuilder<VxIntroSplash>& c) { c.constructor<rt::Value>({"nextState"}); }

namespace {
// The fixed step by name: one of no length would stop the steps, one too long would
// rush the game through its time.
double checkedStepMs(double ms) { return system::ranges::fixedStepMs("set VxG.game._stepMS to", ms); }
double checkedStepSeconds(double s) { return system::ranges::fixedStepSeconds("set VxG.game._stepSeconds to", s); }
// Past the slowest draws' bound a frame would catch up on more than the game can show.
double checkedCatchUp(double ms) { return system::ranges::catchUpMs("set VxG.game._maxAccumulation to", ms); }
}  // namespace

RT_REGISTER(VxGame)
void VxGame::bind(rt::ClassBuilder<VxGame>& c) {
  c.field("focusLostFramerate", &VxGame::focusLostFramerate);
  c.field("soundTray", &VxGame::soundTray);
  c.field("ticks", &VxGame::ticks);
  c.field("filtersEnabled", &VxGame::filtersEnabled);
  c.field("_gameJustStarted", &VxGame::_gameJustStarted);
  c.field("_initialState", &VxGame::_initialState)
      .property(&VxGame::get__initialState, &VxGame::set__initialState)
      .plainWriteUsesSetter();
  c.field("_state", &VxGame::_state);
  c.field("_total", &VxGame::_total);
  c.field("_startTime", &VxGame::_startTime);
  c.field("_accumulator", &VxGame::_accumulator);
  c.field("_elapsedMS", &VxGame::_elapsedMS);
  c.field("_stepMS", &VxGame::_stepMS).checkedBy(&checkedStepMs);
  c.field("_stepSeconds", &VxGame::_stepSeconds).checkedBy(&checkedStepSeconds);
  c.field("_maxAccumulation", &VxGame::_maxAccumulation).checkedBy(&checkedCatchUp);
  c.field("_lostFocus", &VxGame::_lostFocus);
  c.field("_filters", &VxGame::_filters);
  c.field("_inputContainer", &VxGame::_inputContainer);
  c.property("_customSoundTray", &VxGame::get__customSoundTray, &VxGame::set__customSoundTray)
      .plainReadUsesGetter()
      .plainWriteUsesSetter();
  c.field("_skipSplash", &VxGame::_skipSplash);
  c.field("_startFullscreen", &VxGame::_startFullscreen);
  c.field("_nextState", &VxGame::_nextState)
      .property(&VxGame::get__nextState, &VxGame::set__nextState)
      .plainWriteUsesSetter();
  c.field("_resetGame", &VxGame::_resetGame);
  c.field("getTimer", &VxGame::getTimer);
  c.method("create", &VxGame::create, {"event"});
  c.method("onFocusLost", &VxGame::onFocusLost, {"event"});
  c.method("onFocus", &VxGame::onFocus, {"event"});
  c.method("onResize", &VxGame::onResize, {"event"});
  c.method("onEnterFrame", &VxGame::onEnterFrame, {"event"});
  c.method("resizeGame", &VxGame::resizeGame, {"width", "height"});
  c.method("getTicks", &VxGame::getTicks);
  c.method("setFilters", &VxGame::setFilters, {"filters"});
  c.method("step", &VxGame::step);
  c.method("handleReplayRequests", &VxGame::handleReplayRequests);
  c.method("update", &VxGame::update);
  c.method("updateElapsed", &VxGame::updateElapsed);
  c.method("updateInput", &VxGame::updateInput);
  c.method("draw", &VxGame::draw);
  c.method("switchState", &VxGame::switchState);
  c.method("resetGame", &VxGame::resetGame);
  c.method("gameStart", &VxGame::gameStart);
  c.constructor<int32_t, int32_t, rt::Value, int32_t, int32_t, bool, bool>(
      {{"gameWidth", 0}, {"gameHeight", 0}, "initialState", {"updateFramerate", 60}, {"drawFramerate", 60},
       {"skipSplash", false}, {"startFullscreen", false}});
}

namespace {
int32_t defaultTimer() { return gale::System::getTimer(); }
}  // namespace

void VxGame::construct(int32_t gameWidth, int32_t gameHeight, rt::Value initialState, int32_t updateFramerate,
                       int32_t drawFramerate, bool skipSplash, bool startFullscreen) {
  _resetGame = _skipSplash = _startFullscreen = _lostFocus = _gameJustStarted = false;
  _customSoundTray = &system::ui::VxSoundTray::staticClass();
  _total = _startTime = ticks = 0;
  filtersEnabled = true;
  focusLostFramerate = 10;
  getTimer = rt::function(&defaultTimer);

  _startFullscreen = startFullscreen;
  _inputContainer = rt::make<prism::Sprite>();
  if (gameWidth == 0) gameWidth = VxG::get_stage() ? VxG::get_stage()->stageWidth() : 0;
  if (gameHeight == 0) gameHeight = VxG::get_stage() ? VxG::get_stage()->stageHeight() : 0;
  VxG::init(rt::Ref<VxGame>(this), gameWidth, gameHeight);
  VxG::set_updateFramerate(updateFramerate);
  VxG::set_drawFramerate(drawFramerate);
  _accumulator = _stepMS;
  _skipSplash = skipSplash;
  if (!initialState.isNull()) {
    _initialState = InitialState(initialState).toNextState();
  } else {
    _initialState = NextState::fromMaker([] { return rt::make<VxState>(); });
  }
  // Weak: a listener an object holds on itself must not keep it alive.
  addEventListener("addedToStage", rt::bindWeak(this, &VxGame::create));
}

rt::Value VxGame::set__initialState(rt::Value value) {
  _initialState = NextState::fromScript(std::move(value));
  return _initialState.value;
}

rt::Value VxGame::set__nextState(rt::Value value) {
  _nextState = NextState::fromScript(std::move(value));
  return _nextState.value;
}

rt::Value VxGame::get__customSoundTray() const {
  return _customSoundTray ? _customSoundTray->asValue() : rt::Value();
}

// Anything but a class leaves none: the next start makes no tray.
rt::Value VxGame::set__customSoundTray(rt::Value value) {
  _customSoundTray = rt::classInfoOf(value);
  return get__customSoundTray();
}

int32_t VxGame::readTimer() { return rt::call(getTimer, {}).toInt(); }
int32_t VxGame::getTicks() { return rt::isub(readTimer(), _startTime); }

void VxGame::create(rt::Value) {
  rt::Ref<prism::Stage> st = stage();
  // The game starts once: called again by name, it would step every frame twice over and
  // start the first state under the one running.
  if (!st || _state) return;
  removeEventListener("addedToStage", rt::bind(this, &VxGame::create));
  _startTime = readTimer();
  _total = getTicks();
  VxG::set_fullscreen(_startFullscreen);
  st->scaleMode = prism::StageScaleMode::NoScale;
  st->align = prism::StageAlign::TopLeft;
  st->setFrameRate(VxG::drawFramerate);
  addChild(_inputContainer);
  soundTray = _customSoundTray ? _customSoundTray->createInstance({}).as<system::ui::VxSoundTray>() : nullptr;
  if (soundTray) addChild(soundTray);
  st->addEventListener("deactivate", rt::bind(this, &VxGame::onFocusLost));
  st->addEventListener("activate", rt::bind(this, &VxGame::onFocus));
  resetGame();
  switchState();
  if (VxG::updateFramerate < VxG::drawFramerate)
    VxG::log->warn(
        "VxG.updateFramerate: The update framerate shouldn't be smaller than the draw framerate, since it can slow "
        "down your game.");
  st->addEventListener("enterFrame", rt::bind(this, &VxGame::onEnterFrame));
  st->addEventListener("resize", rt::bind(this, &VxGame::onResize));
  resizeGame(st->stageWidth(), st->stageHeight());
  // The graphic cache in place when the kit's libraries change reloads what came from them.
  prism::Assets::addEventListener(prism::Event::CHANGE, rt::closure([](rt::Args args) {
                                    VxG::bitmap->onAssetsReload(args.empty() ? rt::Value() : args[0]);
                                    return rt::Value();
                                  }));
}

void VxGame::onFocusLost(rt::Value) {
  _lostFocus = true;
  VxG::signals->focusLost->dispatch0();
  if (_state) _state->onFocusLost();
  if (!VxG::autoPause) return;
  if (auto st = stage()) st->setFrameRate(focusLostFramerate);
  VxG::sound->onFocusLost();
  VxG::inputs->onFocusLost();
}

void VxGame::onFocus(rt::Value) {
  _lostFocus = false;
  VxG::signals->focusGained->dispatch0();
  if (_state) _state->onFocus();
  if (!VxG::autoPause) return;
  if (auto st = stage()) st->setFrameRate(VxG::drawFramerate);
  VxG::sound->onFocus();
  VxG::inputs->onFocus();
}

void VxGame::onResize(rt::Value) {
  rt::Ref<prism::Stage> st = VxG::get_stage();
  int32_t w = st ? st->stageWidth() : 0, h = st ? st->stageHeight() : 0;
  if (VxG::renderTile) VxG::bitmap->onContext();
  resizeGame(w, h);
}

void VxGame::resizeGame(int32_t width, int32_t height) {
  VxG::scaleMode->onMeasure(width, height);
  if (_state) _state->onResize(width, height);
  VxG::cameras->resize();
  VxG::signals->gameResized->dispatch2(rt::Value(width), rt::Value(height));
  if (soundTray) soundTray->screenCenter();
}

void VxGame::onEnterFrame(rt::Value) {
  // Scripts' calls are summed a frame at a time, from here to the next frame's start (the
  // input handled between two frames with them), whether or not the game steps.
  rt::FrameTime::beginFrame();
  ticks = getTicks();
  // A clock set back (or a start time moved by name) counts no time.
  _elapsedMS = std::max(0.0, static_cast<double>(ticks) - _total);
  _total = ticks;
  if (soundTray && soundTray->active) soundTray->update(_elapsedMS);
  if (_lostFocus && VxG::autoPause) return;
  if (VxG::vcr->paused) {
    if (VxG::vcr->stepRequested) VxG::vcr->stepRequested = false;
    else if (_nextState.isNull()) return;
  }
  if (VxG::fixedTimestep) {
    // By name the time to catch up on may stand at no number or below nothing, and its
    // bound below a step: either would stop the steps for good.
    if (!(_accumulator >= 0)) _accumulator = 0;
    _accumulator = std::min(_accumulator + _elapsedMS, std::max(_maxAccumulation, _stepMS));
    // Each test and subtraction takes the step length in force then: a step may change the
    // update rate. No step length yet: no steps.
    for (int32_t steps = 0; _stepMS > 0 && _accumulator >= _stepMS; ++steps) {
      if (steps == util::catchup::kMostSteps) {
        _accumulator = util::catchup::leftOver(_accumulator, _stepMS);
        break;
      }
      step();
      _accumulator -= _stepMS;
    }
  } else {
    step();
  }
  draw();
}

void VxGame::step() {
  if (_resetGame) {
    resetGame();
    _resetGame = false;
  }
  handleReplayRequests();
  update();
}

void VxGame::update() {
  if (!_state || !_state->active || !_state->exists) return;
  if (!_nextState.isNull()) switchState();
  updateElapsed();
  VxG::signals->preUpdate->dispatch0();
  updateInput();
  VxG::sound->update(VxG::elapsed);
  VxG::plugins->update(VxG::elapsed);
  _state->tryUpdate(VxG::elapsed);
  VxG::cameras->update(VxG::elapsed);
  VxG::signals->postUpdate->dispatch0();
  for (int32_t n = VxG::swipes->length(); n > 0; --n) {
    rt::Value swipe = VxG::swipes->pop();
    if (!swipe.isNull()) rt::Reflect::callNamed(swipe, "destroy", {});
  }
  filters = filtersEnabled ? _filters : rt::Value();
}

void VxGame::updateElapsed() {
  if (VxG::fixedTimestep) {
    VxG::elapsed = VxG::timeScale * _stepSeconds;
  } else {
    VxG::elapsed = VxG::timeScale * (_elapsedMS / 1000);
    if (VxG::elapsed > VxG::maxElapsed * VxG::timeScale) VxG::elapsed = VxG::maxElapsed * VxG::timeScale;
  }
}

void VxGame::updateInput() { VxG::inputs->update(); }

void VxGame::draw() {
  if (!_state || !_state->visible || !_state->exists) return;
  VxG::signals->preDraw->dispatch0();
  if (VxG::renderTile) graphics::tile::VxDrawBaseItem::drawCalls = 0;
  VxG::cameras->lock();
  if (VxG::plugins->drawOnTop) {
    _state->draw();
    VxG::plugins->draw();
  } else {
    VxG::plugins->draw();
    _state->draw();
  }
  if (VxG::renderTile) VxG::cameras->render();
  VxG::cameras->unlock();
  VxG::signals->postDraw->dispatch0();
}

void VxGame::switchState() {
  VxG::cameras->reset();
  VxG::inputs->onStateSwitch();
  VxG::sound->destroy();  // destroy reviewed: the sound front end ends its sounds, not itself
  VxG::signals->preStateSwitch->dispatch0();
  util::VxDestroyUtil::discard(_state);
  VxG::bitmap->clearCache();
  _state = _nextState.createInstance();
  if (!_state) {
    // A script's maker that gave no state: the game goes on from its first state (or, when
    // a script's first state gives none either, from an empty one).
    VxG::log->error(rt::Value(rt::String("Cannot switch: the state's maker gave no state; back to the first state")));
    _nextState = _initialState;
    _state = _nextState.isNull() ? nullptr : _nextState.createInstance();
    if (!_state) _state = rt::make<VxState>();
  }
  _state->_constructor = _nextState;
  _nextState = NextState();
  if (_gameJustStarted) VxG::signals->preGameStart->dispatch0();
  VxG::signals->preStateCreate->dispatch1(rt::Value(_state));
  _state->create();
  if (_gameJustStarted) gameStart();
  VxG::signals->postStateSwitch->dispatch0();
}

void VxGame::gameStart() {
  VxG::signals->postGameStart->dispatch0();
  _gameJustStarted = false;
}

void VxGame::resetGame() {
  VxG::signals->preGameReset->dispatch0();
  if (_skipSplash) {
    _gameJustStarted = true;
    _nextState = _initialState;
  } else {
    NextState initial = _initialState;
    _nextState = NextState::fromMaker([initial] { return rt::Ref<VxState>(rt::make<VxIntroSplash>(initial.value)); });
    _skipSplash = true;
  }
  VxG::reset();
  VxG::signals->postGameReset->dispatch0();
}

}  // namespace vexel
