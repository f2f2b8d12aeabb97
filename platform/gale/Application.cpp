#include "platform/gale/Application.h"

#include <SDL2/SDL.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <thread>

#include "platform/gale/AudioDevice.h"
#include "platform/gale/ExitGuard.h"
#include "platform/gale/GameController.h"
#include "platform/gale/Input.h"
#include "platform/gale/RenderThread.h"
#include "platform/gale/System.h"
#include "platform/gale/TextInput.h"
#include "runtime/Error.h"
#include "runtime/Num.h"

namespace gale {

namespace {
Application* gCurrent = nullptr;
}

Application::Application() : meta_(rt::make<rt::StringMap<rt::String>>()) {
  if (gCurrent) rt::throwError("An application already exists");
  // The first finger also drives the mouse (once per press, as SDL makes up one mouse
  // press per finger), so objects clicked through the mouse buttons work by touch; a
  // real mouse makes no touch points of its own.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "1");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    rt::throwError(rt::String(std::string("Could not start the video system: ") + SDL_GetError()));
  }
  videoOwner_ = ::getpid();
  // Over the video system's own handlers, which it has just installed.
  ExitGuard::install();
  // The video system starts with text input on; it is on only while something takes typing.
  TextInput::stop();
  gCurrent = this;
}

Application::~Application() {
  RenderThread::finish();
  window_ = nullptr;
  if (gCurrent == this) gCurrent = nullptr;
  // A forked copy (a death test's child) leaves the video system alone: stopping it tears
  // the driver down, which joins its threads, and those stayed in the parent.
  if (::getpid() == videoOwner_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

Application* Application::current() { return gCurrent; }

rt::Ref<Window> Application::createWindow(const rt::Ref<rt::Record>& attributes) {
  if (window_) rt::throwError("The application already has a window");
  window_ = rt::make<Window>(WindowAttributes::fromRecord(attributes));
  framed_ = false;
  return window_;
}

int32_t Application::exec() {
  if (running_) rt::throwError("The event loop is already running");
  running_ = true;
  exitNotified_ = false;
  struct Stopped {
    Application& app;
    ~Stopped() { app.running_ = false; app.quitRequested_ = false; }
  } stopped{*this};

  while (!quitRequested_) {
    if (!poll() && !quitRequested_) waitForWork();
  }
  const int32_t code = exitCode_;
  notifyExit(code);
  return code;
}

bool Application::poll() {
  SDL_Event event;
  while (SDL_PollEvent(&event)) handleEvent(event);
  if ((running_ && quitRequested_) || !window_) return false;

  const double now = System::clockMs();
  const double rate = window_->frameRate();
  const double interval = 1000.0 / rate;
  if (framed_ && now < lastFrame_) {
    // The clock was replaced and went back: start pacing afresh.
    lastFrame_ = now;
    nextFrame_ = now;
  } else if (framed_ && rate != pacedRate_) {
    nextFrame_ = lastFrame_ + interval;
  }
  pacedRate_ = rate;
  if (framed_ && now < nextFrame_) return false;

  // Late frames are not made up: after a long frame the next one is a full interval away.
  nextFrame_ = framed_ ? nextFrame_ + interval : now + interval;
  if (nextFrame_ <= now) nextFrame_ = now + interval;
  lastFrame_ = now;
  framed_ = true;
  // Audio events (ended sounds, loaded streams) come before the frame that follows them.
  AudioDevice::dispatchEvents();
  window_->renderFrame();
  return true;
}

void Application::waitForWork() {
  int timeout = 100;
  if (window_) {
    const double remaining = nextFrame_ - System::clockMs();
    if (remaining < 1.0) {
      std::this_thread::yield();
      return;
    }
    timeout = std::min(timeout, rt::clampToInt<int>(remaining));
  }
  SDL_WaitEventTimeout(nullptr, timeout);
}

void Application::quit(int32_t code) {
  exitCode_ = code;
  quitRequested_ = true;
  ExitGuard::quitTaken();
}

void Application::notifyExit(int32_t code) {
  if (exitNotified_) return;
  exitNotified_ = true;
  onExit.dispatch(code);
  // The last frames' draws finish before the process's exit tears the driver down.
  RenderThread::finish();
}

namespace {
// What a modal dialog keeps from the game.
bool isUserInput(uint32_t type) {
  switch (type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
    case SDL_TEXTINPUT:
    case SDL_TEXTEDITING:
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEMOTION:
    case SDL_MOUSEWHEEL:
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
      return true;
    default:
      return false;
  }
}
}  // namespace

void Application::handleEvent(const SDL_Event& event) {
  if (Input::current().modal() && isUserInput(event.type)) return;
  switch (event.type) {
    case SDL_QUIT:
      quit(0);
      break;
    case SDL_WINDOWEVENT:
      if (window_ && event.window.windowID == window_->nativeId()) {
        window_->handleEvent(event);
        if (event.window.event == SDL_WINDOWEVENT_LEAVE) Input::current().onMouseLeave.dispatch();
      }
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      KeyInput key;
      key.down = event.type == SDL_KEYDOWN;
      key.keycode = event.key.keysym.sym;
      key.scancode = event.key.keysym.scancode;
      key.modifiers = event.key.keysym.mod;
      key.repeat = event.key.repeat != 0;
      Input::current().key(key);
      break;
    }
    case SDL_TEXTINPUT:
      Input::current().onText.dispatch(std::string(event.text.text));
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      MouseButton button;
      if (event.button.button == SDL_BUTTON_LEFT) button = MouseButton::Left;
      else if (event.button.button == SDL_BUTTON_MIDDLE) button = MouseButton::Middle;
      else if (event.button.button == SDL_BUTTON_RIGHT) button = MouseButton::Right;
      else break;  // side buttons have no events of their own
      Input::current().mouseButton(button, event.type == SDL_MOUSEBUTTONDOWN, event.button.x, event.button.y);
      break;
    }
    case SDL_MOUSEMOTION:
      Input::current().mouseMove(event.motion.x, event.motion.y);
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      const int32_t phase = event.type == SDL_FINGERDOWN ? 0 : event.type == SDL_FINGERMOTION ? 1 : 2;
      Input::current().onTouch.dispatch(phase, event.tfinger.fingerId, event.tfinger.x, event.tfinger.y,
                                        event.tfinger.pressure);
      break;
    }
    case SDL_MOUSEWHEEL: {
      int32_t delta = event.wheel.y;
      if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) delta = -delta;
      if (delta != 0) Input::current().onMouseWheel.dispatch(delta);
      break;
    }
    case SDL_CONTROLLERDEVICEADDED:
    case SDL_CONTROLLERDEVICEREMOVED:
    case SDL_JOYDEVICEADDED:
    case SDL_JOYDEVICEREMOVED:
      GameControllers::handleEvent(event);
      break;
    default:
      break;
  }
}

}  // namespace gale
