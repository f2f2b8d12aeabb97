#include "platform/gale/GameController.h"

#include <algorithm>

namespace gale {

namespace {
struct State {
  bool started = false;
  bool available = false;
  std::vector<rt::Ref<GameController>> open;
  Signal<const rt::Ref<GameController>&> onConnect;
  Signal<const rt::Ref<GameController>&> onDisconnect;
};
// Never destroyed: SDL may be shut down before static destructors run.
State& state() {
  static State* s = new State();
  return *s;
}

constexpr SDL_GameControllerButton kButtonOrder[GameController::kButtons] = {
    SDL_CONTROLLER_BUTTON_A,          SDL_CONTROLLER_BUTTON_B,          SDL_CONTROLLER_BUTTON_X,
    SDL_CONTROLLER_BUTTON_Y,          SDL_CONTROLLER_BUTTON_BACK,       SDL_CONTROLLER_BUTTON_GUIDE,
    SDL_CONTROLLER_BUTTON_START,      SDL_CONTROLLER_BUTTON_LEFTSTICK,  SDL_CONTROLLER_BUTTON_RIGHTSTICK,
    SDL_CONTROLLER_BUTTON_LEFTSHOULDER, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, SDL_CONTROLLER_BUTTON_DPAD_UP,
    SDL_CONTROLLER_BUTTON_DPAD_DOWN,  SDL_CONTROLLER_BUTTON_DPAD_LEFT,  SDL_CONTROLLER_BUTTON_DPAD_RIGHT,
};

// Opens the controller at SDL's device index unless it is open already.
void openAt(int deviceIndex) {
  if (!SDL_IsGameController(deviceIndex)) return;
  const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
  auto& open = state().open;
  for (auto& c : open)
    if (c->instanceId() == id) return;
  SDL_GameController* handle = SDL_GameControllerOpen(deviceIndex);
  if (!handle) return;
  const char* name = SDL_GameControllerName(handle);
  rt::Ref<GameController> controller(new GameController(handle, id, name ? name : ""));
  open.push_back(controller);
  state().onConnect.dispatch(controller);
}
}  // namespace

GameController::~GameController() { close(); }

void GameController::close() {
  if (handle_) SDL_GameControllerClose(handle_);
  handle_ = nullptr;
}

double GameController::value(int32_t control) const {
  if (!handle_ || control < 0 || control >= kControls) return 0;
  if (control < kAxes) {
    const double v = SDL_GameControllerGetAxis(handle_, static_cast<SDL_GameControllerAxis>(control)) / 32767.0;
    return std::max(-1.0, v);  // -32768 would read a little beyond -1
  }
  return SDL_GameControllerGetButton(handle_, kButtonOrder[control - kAxes]) ? 1.0 : 0.0;
}

bool GameControllers::start() {
  State& s = state();
  if (s.started) return s.available;
  s.started = true;
  SDL_SetHint(SDL_HINT_GAMECONTROLLER_USE_BUTTON_LABELS, "0");
  // Presses count without keyboard focus too: the engine decides what focus loss does.
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  s.available = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
  if (!s.available) return false;
  for (int i = 0; i < SDL_NumJoysticks(); ++i) openAt(i);
  return true;
}

bool GameControllers::started() { return state().started; }

void GameControllers::stopForTesting() {
  State& s = state();
  while (!s.open.empty()) {
    rt::Ref<GameController> controller = s.open.back();
    s.open.pop_back();
    s.onDisconnect.dispatch(controller);
    controller->close();
  }
  if (s.available) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  s.started = false;
  s.available = false;
}

const std::vector<rt::Ref<GameController>>& GameControllers::open() { return state().open; }

Signal<const rt::Ref<GameController>&>& GameControllers::onConnect() { return state().onConnect; }
Signal<const rt::Ref<GameController>&>& GameControllers::onDisconnect() { return state().onDisconnect; }

void GameControllers::handleEvent(const SDL_Event& event) {
  State& s = state();
  if (!s.available) return;
  if (event.type == SDL_CONTROLLERDEVICEADDED) {
    openAt(event.cdevice.which);
  } else if (event.type == SDL_CONTROLLERDEVICEREMOVED) {
    auto it = std::find_if(s.open.begin(), s.open.end(),
                           [&](const rt::Ref<GameController>& c) { return c->instanceId() == event.cdevice.which; });
    if (it == s.open.end()) return;
    rt::Ref<GameController> controller = *it;
    s.open.erase(it);
    s.onDisconnect.dispatch(controller);
    controller->close();
  }
}

}  // namespace gale
