#pragma once
// The connected gamepads: one VxGamepad per game-input device, under the position the
// device had in the display kit's device list when it arrived, with the model its name
// says. Updated once per engine step; queries answer over every gamepad at once.
#include <cstdint>

#include "platform/prism/GameInput.h"
#include "runtime/Array.h"
#include "vexel/input/IVxInputManager.h"
#include "vexel/input/gamepad/VxGamepad.h"
#include "vexel/util/VxSignal.h"

namespace vexel::input::gamepad {

class VxGamepadManager : public rt::Object, public IVxInputManager {
  RT_CLASS(VxGamepadManager, rt::Object, "vexel.input.gamepad.VxGamepadManager")
 public:
  // The first gamepad handed out while this was empty; emptied when that one goes.
  rt::Ref<VxGamepad> firstActive;
  rt::Ref<VxGamepad> lastActive;
  // When set (not null), every gamepad's dead zone.
  rt::Value globalDeadZone;
  rt::Ref<util::VxSignal1> deviceConnected;
  rt::Ref<util::VxSignal1> deviceDisconnected;
  // By gamepad id; null for ids without a gamepad.
  rt::Ref<rt::Array<rt::Ref<VxGamepad>>> _gamepads;
  // By connection slot: a new gamepad takes the first empty one.
  rt::Ref<rt::Array<rt::Ref<VxGamepad>>> _activeGamepads;

  // The kit's game-input object the manager listens on; made on first use (making it
  // starts the controller service), read and written by name as a plain static.
  static rt::Ref<prism::GameInput>& _gameInput();
  static rt::Ref<prism::GameInput> get__gameInput() { return _gameInput(); }
  static rt::Ref<prism::GameInput> set__gameInput(rt::Ref<prism::GameInput> v) { return _gameInput() = std::move(v); }

  void construct();
  // A manager dropped without destroy stops listening all the same.
  ~VxGamepadManager() override;

  // Input-manager operations.
  void destroy() override;
  void reset() override;
  void update() override;
  void onFocus() override {}
  void onFocusLost() override { reset(); }

  void onDeviceAdded(rt::Value event);
  void onDeviceRemoved(rt::Value event);
  void addGamepad(const rt::Ref<prism::GameInputDevice>& device);
  void removeGamepad(const rt::Ref<prism::GameInputDevice>& device);
  int32_t findGamepadIndex(const rt::Ref<prism::GameInputDevice>& device) const;
  VxGamepadModel getModelFromDeviceName(const rt::String& name) const;

  rt::Ref<VxGamepad> createByID(int32_t id, std::optional<VxGamepadModel> model = std::nullopt);
  void removeByID(int32_t id);
  // The gamepad in connection slot `slot` (not its id).
  rt::Ref<VxGamepad> getByID(int32_t slot) const;

  bool anyButton(int32_t state = 1) const;
  bool anyInput() const;
  bool anyHasState(int32_t inputID, int32_t state) const;
  bool anyPressed(int32_t inputID) const { return anyHasState(inputID, 1); }
  bool anyJustPressed(int32_t inputID) const { return anyHasState(inputID, 2); }
  bool anyJustReleased(int32_t inputID) const { return anyHasState(inputID, -1); }
  double anyMovedXAxis(const rt::Ref<VxGamepadAnalogStick>& stick) const;
  double anyMovedYAxis(const rt::Ref<VxGamepadAnalogStick>& stick) const;
  // The array given (a script's own one too) is appended to and returned; without one, a
  // new array of gamepads, respectively of Ints.
  rt::Ref<rt::ArrayBase> getActiveGamepads(rt::Ref<rt::ArrayBase> output = nullptr) const;
  rt::Ref<rt::ArrayBase> getActiveGamepadIDs(rt::Ref<rt::ArrayBase> output = nullptr) const;
  rt::Ref<VxGamepad> getFirstActiveGamepad() const;
  int32_t getFirstActiveGamepadID() const;
  int32_t get_numActiveGamepads() const;

 private:
  void stopListening();
  // Bound weakly: the kit's game-input object must not keep the manager alive.
  rt::Value addedListener_, removedListener_;
  rt::Ref<prism::GameInput> listenedOn_;
};

}  // namespace vexel::input::gamepad
