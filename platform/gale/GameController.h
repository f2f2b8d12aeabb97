#pragma once
// Game controllers through SDL. A controller SDL's controller layer maps reads in its
// standard layout whatever its make: six axes (left x, left y, right x, right y, left
// trigger, right trigger; sticks -1 to 1, triggers 0 to 1), its fifteen buttons taken by
// position (SDL's swap of face buttons by their labels is turned off), then the extra
// buttons SDL knows (misc, four paddles, touchpad). A joystick SDL does not map reads
// raw in as many controls as the standard axes and buttons: its first six axes, then its
// buttons in its own order, then each hat as four buttons (up, down, left, right); what
// it lacks reads 0 and what goes beyond is not read, so the positions after the last
// stay free for a model's stick directions.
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
  static constexpr int32_t kExtras = 6;
  static constexpr int32_t kControls = kAxes + kButtons;  // the standard layout's axes and buttons
  static constexpr int32_t kStandardControls = kControls + kExtras;

  // Made by GameControllers when SDL opens a controller it maps.
  GameController(SDL_GameController* handle, SDL_JoystickID id, std::string name)
      : handle_(handle), instanceId_(id), name_(std::move(name)) {}
  // Made by GameControllers when SDL opens a joystick it does not map.
  GameController(SDL_Joystick* joystick, SDL_JoystickID id, std::string name);
  ~GameController() override;

  SDL_JoystickID instanceId() const { return instanceId_; }
  const std::string& name() const { return name_; }
  bool connected() const { return handle_ != nullptr || joystick_ != nullptr; }
  // Whether SDL's controller layer maps it, so that it reads in the standard layout.
  bool mapped() const { return mapped_; }
  // The number of controls, fixed for the controller's life; the first kAxes are axes.
  int32_t controlCount() const { return controlCount_; }
  // The control's state as of SDL's last event pump; 0 outside 0..controlCount()-1,
  // once the controller is gone and while a modal dialog is open (Input::modal).
  double value(int32_t control) const;

 private:
  friend class GameControllers;
  void close();

  SDL_GameController* handle_ = nullptr;
  SDL_Joystick* joystick_ = nullptr;
  SDL_JoystickID instanceId_;
  std::string name_;
  bool mapped_ = true;
  int32_t controlCount_ = kStandardControls;
  int32_t rawAxes_ = 0, rawButtons_ = 0, rawHats_ = 0;
};

// The open controllers. SDL reports controllers present at start-up twice (found when
// support starts, then as added events; a mapped one also as a joystick); each is opened
// once.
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

  // Controller and joystick added and removed events from the event loop; others are
  // ignored.
  static void handleEvent(const SDL_Event& event);

 private:
  static void closeById(SDL_JoystickID id);
};

}  // namespace gale
