/*
 * Keeps one list of open SDL controllers and joysticks and turns a control number into a reading
 * from whichever kind the device is. Devices enter through openAt, from the scan in start or from
 * an added event, and leave through closeById or stopForTesting, with a signal raised each way.
 * SDL's instance id ties these paths together: it keeps a device reported twice from being opened
 * twice, and finds it again on removal.
 */
#include "platform/gale/GameController.h"

#include <algorithm>

#include "platform/gale/Input.h"

namespace gale {

namespace {
struct State {
  // Set even when SDL refuses the subsystem, so a failed start is not tried again until
  // stopForTesting clears it.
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

// Indexed by control number less kAxes, so the order fixes what each number means: control 6 is A,
// and control 21, the first extra, is index 15, MISC1.
constexpr SDL_GameControllerButton kButtonOrder[GameController::kButtons + GameController::kExtras] = {
    SDL_CONTROLLER_BUTTON_A,          SDL_CONTROLLER_BUTTON_B,          SDL_CONTROLLER_BUTTON_X,
    SDL_CONTROLLER_BUTTON_Y,          SDL_CONTROLLER_BUTTON_BACK,       SDL_CONTROLLER_BUTTON_GUIDE,
    SDL_CONTROLLER_BUTTON_START,      SDL_CONTROLLER_BUTTON_LEFTSTICK,  SDL_CONTROLLER_BUTTON_RIGHTSTICK,
    SDL_CONTROLLER_BUTTON_LEFTSHOULDER, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, SDL_CONTROLLER_BUTTON_DPAD_UP,
    SDL_CONTROLLER_BUTTON_DPAD_DOWN,  SDL_CONTROLLER_BUTTON_DPAD_LEFT,  SDL_CONTROLLER_BUTTON_DPAD_RIGHT,
    SDL_CONTROLLER_BUTTON_MISC1,      SDL_CONTROLLER_BUTTON_PADDLE1,    SDL_CONTROLLER_BUTTON_PADDLE2,
    SDL_CONTROLLER_BUTTON_PADDLE3,    SDL_CONTROLLER_BUTTON_PADDLE4,    SDL_CONTROLLER_BUTTON_TOUCHPAD,
};

constexpr Uint8 kHatDirections[4] = {SDL_HAT_UP, SDL_HAT_DOWN, SDL_HAT_LEFT, SDL_HAT_RIGHT};

double axisValue(Sint16 raw) {
  return std::max(-1.0, raw / 32767.0);  // -32768 would read a little beyond -1
}

void announce(rt::Ref<GameController> controller) {
  // Listed before the signal goes out, so a listener already finds it in open().
  state().open.push_back(controller);
  state().onConnect.dispatch(controller);
}

// Opens the device at SDL's index unless it is open already: as a controller when SDL
// maps it, else as a raw joystick.
void openAt(int deviceIndex) {
  // The device index shifts as devices come and go, while the instance id stays with one
  // connection, so the id is what gets compared and kept.
  const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
  if (id < 0) return;
  for (auto& c : state().open)
    if (c->instanceId() == id) return;
  if (SDL_IsGameController(deviceIndex)) {
    SDL_GameController* handle = SDL_GameControllerOpen(deviceIndex);
    if (!handle) return;
    const char* name = SDL_GameControllerName(handle);
    announce(rt::Ref<GameController>(new GameController(handle, id, name ? name : "")));
    return;
  }
  SDL_Joystick* joystick = SDL_JoystickOpen(deviceIndex);
  if (!joystick) return;
  const char* name = SDL_JoystickName(joystick);
  announce(rt::Ref<GameController>(new GameController(joystick, id, name ? name : "")));
}

}  // namespace

GameController::GameController(SDL_Joystick* joystick, SDL_JoystickID id, std::string name)
    : joystick_(joystick), instanceId_(id), name_(std::move(name)), mapped_(false) {
  // SDL reports failure as a negative count, which is taken as none.
  rawAxes_ = std::max(0, SDL_JoystickNumAxes(joystick));
  rawButtons_ = std::max(0, SDL_JoystickNumButtons(joystick));
  rawHats_ = std::max(0, SDL_JoystickNumHats(joystick));
  controlCount_ = kControls;
}

GameController::~GameController() { close(); }

// Clearing the pointers makes a second call harmless, as when the destructor follows closeById,
// and makes connected() false.
void GameController::close() {
  if (handle_) SDL_GameControllerClose(handle_);
  if (joystick_) SDL_JoystickClose(joystick_);
  handle_ = nullptr;
  joystick_ = nullptr;
}

double GameController::value(int32_t control) const {
  if (!connected() || control < 0 || control >= controlCount_ || Input::current().modal()) return 0;
  if (mapped_) {
    if (control < kAxes) return axisValue(SDL_GameControllerGetAxis(handle_, static_cast<SDL_GameControllerAxis>(control)));
    return SDL_GameControllerGetButton(handle_, kButtonOrder[control - kAxes]) ? 1.0 : 0.0;
  }
  if (control < kAxes) return control < rawAxes_ ? axisValue(SDL_JoystickGetAxis(joystick_, control)) : 0.0;
  // With 10 buttons and one hat, control 18 gives 12, then 2 past the buttons: hat 0, left.
  // Control 20 gives 4, past the only hat, and reads 0.
  int32_t i = control - kAxes;
  if (i < rawButtons_) return SDL_JoystickGetButton(joystick_, i) ? 1.0 : 0.0;
  i -= rawButtons_;
  if (i >= 4 * rawHats_) return 0;
  return (SDL_JoystickGetHat(joystick_, i / 4) & kHatDirections[i % 4]) ? 1.0 : 0.0;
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

void GameControllers::closeById(SDL_JoystickID id) {
  State& s = state();
  auto it = std::find_if(s.open.begin(), s.open.end(),
                         [&](const rt::Ref<GameController>& c) { return c->instanceId() == id; });
  if (it == s.open.end()) return;
  // This reference keeps the controller alive once erase drops the list's own. Listeners then find
  // it gone from open() but still readable until close.
  rt::Ref<GameController> controller = *it;
  s.open.erase(it);
  s.onDisconnect.dispatch(controller);
  controller->close();
}

bool GameControllers::started() { return state().started; }

void GameControllers::stopForTesting() {
  State& s = state();
  // Tests the list afresh each round instead of holding an iterator, so a listener may change it.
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
  if (!state().available) return;
  // In added events which is a device index, in removed events an instance id, hence the two
  // different calls.
  switch (event.type) {
    case SDL_CONTROLLERDEVICEADDED:
      openAt(event.cdevice.which);
      break;
    case SDL_JOYDEVICEADDED:
      openAt(event.jdevice.which);
      break;
    case SDL_CONTROLLERDEVICEREMOVED:
      closeById(event.cdevice.which);
      break;
    case SDL_JOYDEVICEREMOVED:
      closeById(event.jdevice.which);
      break;
    default:
      break;
  }
}

}  // namespace gale
