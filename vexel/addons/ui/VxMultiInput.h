#pragma once
// Combination inputs: one main input (a key, a gamepad button or a stick direction) with
// inputs that must be held along with it (combos, any one of them suffices) and inputs
// that must not be held (forbiddens). The base knows no device and answers false; each
// kind asks its own device. The focus cursor keeps its navigation inputs as these and
// compares them with equals to keep its lists free of duplicates.
#include <cstdint>
#include <optional>

#include "runtime/Array.h"
#include "runtime/Record.h"
#include "runtime/Reflect.h"
#include "vexel/util/IVxDestroyable.h"

namespace vexel::input::gamepad {
class VxGamepad;
}

namespace vexel::addons::ui {

class VxBaseMultiInput : public rt::Object, public util::IVxDestroyable {
  RT_CLASS(VxBaseMultiInput, rt::Object, "vexel.addons.ui.VxBaseMultiInput")
 public:
  using Ref = rt::Ref<VxBaseMultiInput>;
  using Codes = rt::Ref<rt::Array<int32_t>>;

  int32_t input = 0;
  // Held as the creator passed them: a later change to the caller's list changes the input.
  Codes combos;
  Codes forbiddens;

  void destroy() override;
  virtual bool checkJustPressed() { return false; }
  virtual bool checkJustReleased() { return false; }
  virtual bool checkPressed() { return false; }
  // Whether the device reports any code of the list as held, compared with the argument.
  virtual bool checkCombos(bool value) { (void)value; return false; }
  virtual bool checkForbiddens(bool value) { (void)value; return false; }

  bool pressed();
  bool justPressed();
  // The combos are not consulted: letting the main input go counts whatever they do.
  bool justReleased();
  bool passCombosAndForbiddens(std::optional<bool> combosHeld = std::nullopt,
                               std::optional<bool> forbiddensHeld = std::nullopt);
  // Same class and main code, and each list of this one contained in the other's (one-sided).
  bool equals(const Ref& other) const;
  // The by-name form: a null argument takes its default.
  bool passByName(rt::Value combosHeld, rt::Value forbiddensHeld);
};

class VxMultiKey : public VxBaseMultiInput {
  RT_CLASS(VxMultiKey, VxBaseMultiInput, "vexel.addons.ui.VxMultiKey")
 public:
  using Ref = rt::Ref<VxMultiKey>;

  void construct(int32_t input, Codes combos = nullptr, Codes forbiddens = nullptr);

  bool checkJustPressed() override;
  bool checkJustReleased() override;
  bool checkPressed() override;
  bool checkCombos(bool value) override;
  bool checkForbiddens(bool value) override;
};

class VxMultiGamepad : public VxBaseMultiInput {
  RT_CLASS(VxMultiGamepad, VxBaseMultiInput, "vexel.addons.ui.VxMultiGamepad")
 public:
  using Ref = rt::Ref<VxMultiGamepad>;
  using Gamepad = rt::Ref<input::gamepad::VxGamepad>;

  Gamepad gamepad;  // not owned

  void construct(Gamepad gamepad, int32_t input, Codes combos = nullptr, Codes forbiddens = nullptr);

  void destroy() override;
  bool checkJustPressed() override;
  bool checkJustReleased() override;
  bool checkPressed() override;
  bool checkCombos(bool value) override;
  bool checkForbiddens(bool value) override;

 private:
  bool anyHeld(const Codes& codes) const;
};

// One direction of one analog stick as a digital input. sInput is a StickDirection record:
// id (19 the left stick, 20 the right), axis (an XY value; anything but X means Y) and
// positive; read by name at every test, so any record with those fields serves.
class VxMultiGamepadAnalogStick : public VxMultiGamepad {
  RT_CLASS(VxMultiGamepadAnalogStick, VxMultiGamepad, "vexel.addons.ui.VxMultiGamepadAnalogStick")
 public:
  using Ref = rt::Ref<VxMultiGamepadAnalogStick>;

  rt::Value sInput;

  void construct(Gamepad gamepad, rt::Value stick, Codes combos = nullptr, Codes forbiddens = nullptr);

  // A new StickDirection record for names like "left_analog_stick_x_plus" (any letter case);
  // null for any other name.
  static rt::Value getStickInput(rt::String name);
  static rt::Ref<rt::Record> stickDirection(int32_t id, bool xAxis, bool positive);

  void destroy() override;
  bool checkJustPressed() override;
  bool checkJustReleased() override;
  bool checkPressed() override;

  enum class Stick { None, LeftX, LeftY, RightX, RightY };

 private:
  Stick stick() const;
  bool beyondDeadZone(Stick s) const;
};

}  // namespace vexel::addons::ui
