#pragma once
// Game controllers through SDL's controller layer. Every controller reads the same
// way whatever its make: six axes in SDL's order (left x, left y, right x, right y,
// left trigger, right trigger; sticks -1 to 1, triggers 0 to 1), then SDL's first
// fifteen buttons (0 or 1), taken by position: SDL's swap of face buttons by their
// labels is turned off.
#include <SDL2/SDL.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/gale/Signal.h"
#include "runtime/Object.h"

namespace gale {

class GameController : public rt::Object {
 public:
  static constexpr int32_t kAxes = 6;
  static constexpr int32_t kButtons = 15;
  static constexpr int32_t kControls = kAxes + kButtons;

  // Made by GameControllers when SDL opens a controller.
  GameController(SDL_GameController* handle, SDL_JoystickID id, std::string name)
      : handle_(handle), instanceId_(id), name_(std::move(name)) {}
  ~GameController() override;

  SDL_JoystickID instanceId() const { return instanceId_; }
  const std::string& name() const { return name_; }
  bool connected() const { return handle_ != nullptr; }
  // The control's state as of SDL's last event pump; 0 outside 0..kControls-1 and
  // once the controller is gone.
  double value(int32_t control) const;

 private:
  friend class GameControllers;
  void close();

  SDL_GameController* handle_;
  SDL_JoystickID instanceId_;
  std::string name_;
};

// The open controllers. SDL reports controllers present at start-up twice (found when
// support starts, then as added events); each controller is opened once.
class GameControllers {
 public:
  // Turns controller support on and opens the controllers present (each announced
  // through onConnect); later calls do nothing. False when SDL cannot offer it.
  static bool start();
  static bool started();
  // For tests: closes every controller (each announced through onDisconnect) and turns
  // support off, so the next start finds the controllers present then.
  static void stopForTesting();
  static const std::vector<rt::Ref<GameController>>& open();

  static Signal<const rt::Ref<GameController>&>& onConnect();
  // Raised while the controller still reads its last values; it is closed afterwards.
  static Signal<const rt::Ref<GameController>&>& onDisconnect();

  // Controller added and removed events from the event loop; others are ignored.
  static void handleEvent(const SDL_Event& event);
};

}  // namespace gale
