#pragma once
// The display kit's game-input service: the list of game-input devices, with
// "deviceAdded" and "deviceRemoved" events on every GameInput object. The list keeps
// positions stable: a device that arrives takes the first empty position, one that
// leaves empties its own.
#include <cstdint>
#include <vector>

#include "platform/gale/GameController.h"
#include "platform/prism/EventDispatcher.h"
#include "runtime/Array.h"

namespace prism {

class GameInputDevice;

// One control of a device: an axis (-1 to 1, triggers 0 to 1) or a button (0 or 1).
class GameInputControl : public EventDispatcher {
 public:
  GameInputControl(GameInputDevice* device, int32_t index, rt::String id, double minValue, double maxValue)
      : device_(device), index_(index), id_(std::move(id)), minValue_(minValue), maxValue_(maxValue) {}

  const rt::String& id() const { return id_; }
  double minValue() const { return minValue_; }
  double maxValue() const { return maxValue_; }
  rt::Ref<GameInputDevice> device() const { return device_.lock(); }
  // The current value while the device is enabled; the last one read while it is not.
  double value() const;
  // For devices no controller stands behind (made by code): sets the value read.
  void setValue(double v) { value_ = v; }

 private:
  rt::WeakRef<GameInputDevice> device_;
  int32_t index_;
  rt::String id_;
  double minValue_, maxValue_;
  mutable double value_ = 0;
};

class GameInputDevice : public EventDispatcher {
 public:
  // A device of the controller, with its controls in the controller's order (the first
  // six are axes): SDL's standard layout when SDL maps it, else the joystick's own.
  explicit GameInputDevice(rt::Ref<gale::GameController> controller);
  // A device that no controller stands behind, with numControls controls whose values
  // code sets (the first six read as axes), in the standard layout or a raw one.
  GameInputDevice(rt::String name, int32_t numControls, bool standardLayout = false);

  bool enabled = false;
  const rt::String& name() const { return name_; }
  const rt::String& id() const { return id_; }
  // Whether the controls stand in SDL's standard layout (see gale::GameController), so
  // that each position is the same control on every make.
  bool standardLayout() const { return standardLayout_; }
  int32_t numControls() const { return static_cast<int32_t>(controls_.size()); }
  // Null outside 0..numControls-1; the same object for the device's life.
  rt::Ref<GameInputControl> getControlAt(int32_t i) const;
  const rt::Ref<gale::GameController>& controller() const { return controller_; }

 private:
  void makeControls(int32_t count);
  rt::Ref<gale::GameController> controller_;
  rt::String name_;
  rt::String id_;
  bool standardLayout_ = false;
  std::vector<rt::Ref<GameInputControl>> controls_;
};

class GameInputEvent : public Event {
 public:
  static constexpr const char* DEVICE_ADDED = "deviceAdded";
  static constexpr const char* DEVICE_REMOVED = "deviceRemoved";

  GameInputEvent(rt::String type, rt::Ref<GameInputDevice> device)
      : Event(std::move(type)), device(std::move(device)) {}
  rt::Ref<GameInputDevice> device;
};

class GameInput : public EventDispatcher {
 public:
  // The first GameInput turns the platform's controller support on.
  GameInput();
  ~GameInput() override;

  // Positions 0 to numDevices() - 1; an empty position holds null.
  static int32_t numDevices();
  static rt::Ref<GameInputDevice> getDeviceAt(int32_t index);
  static bool isSupported();

  // Where devices enter and leave the list: the controller bridge uses these, and so
  // can code that makes devices of its own. Adding a listed device does nothing;
  // both tell every GameInput.
  static void addDevice(const rt::Ref<GameInputDevice>& device);
  static void removeDevice(const rt::Ref<GameInputDevice>& device);
};

}  // namespace prism
