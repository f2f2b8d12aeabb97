#pragma once
// The root object of the engine: a display-kit sprite that owns the current state, the
// pending requests, the frame timing and the input and volume-tray layers, and runs the
// frame loop from the stage's frame event.
#include <functional>

#include "platform/prism/DisplayObject.h"
#include "runtime/Reflect.h"
#include "vexel/system/ui/VxSoundTray.h"
#include "vexel/util/typeLimit/NextState.h"

namespace vexel {

class VxState;

class VxGame : public prism::Sprite {
  RT_CLASS(VxGame, prism::Sprite, "vexel.VxGame")
 public:
  int32_t focusLostFramerate = 0;
  rt::Ref<system::ui::VxSoundTray> soundTray;
  int32_t ticks = 0;
  bool filtersEnabled = false;
  bool _gameJustStarted = false;
  NextState _initialState;
  rt::Ref<VxState> _state;
  int32_t _total = 0;
  int32_t _startTime = 0;
  double _accumulator = 0;
  double _elapsedMS = 0;
  double _stepMS = 0;
  double _stepSeconds = 0;
  double _maxAccumulation = 0;
  bool _lostFocus = false;
  rt::Value _filters;
  rt::Ref<prism::Sprite> _inputContainer;
  const rt::ClassInfo* _customSoundTray = nullptr;
  bool _skipSplash = false;
  bool _startFullscreen = false;
  NextState _nextState;
  bool _resetGame = false;
  // Replaceable clock in whole milliseconds; every time reading of the game goes through it.
  rt::Value getTimer;

  void construct(int32_t gameWidth = 0, int32_t gameHeight = 0, rt::Value initialState = {},
                 int32_t updateFramerate = 60, int32_t drawFramerate = 60, bool skipSplash = false,
                 bool startFullscreen = false);

  void create(rt::Value event);
  void onFocusLost(rt::Value event);
  void onFocus(rt::Value event);
  void onResize(rt::Value event);
  void onEnterFrame(rt::Value event);
  void resizeGame(int32_t width, int32_t height);
  int32_t getTicks();
  void setFilters(rt::Value filters) { _filters = std::move(filters); }

  // By name the two requests take what a script may give as a state request (a state, a
  // state class, a function making one, or null), and the tray class a class or null.
  rt::Value get__initialState() const { return _initialState.value; }
  rt::Value set__initialState(rt::Value value);
  rt::Value get__nextState() const { return _nextState.value; }
  rt::Value set__nextState(rt::Value value);
  rt::Value get__customSoundTray() const;
  rt::Value set__customSoundTray(rt::Value value);

  void step();
  void handleReplayRequests() {}
  void update();
  void updateElapsed();
  void updateInput();
  void draw();
  void switchState();
  void resetGame();
  void gameStart();

 private:
  int32_t readTimer();
};

}  // namespace vexel
