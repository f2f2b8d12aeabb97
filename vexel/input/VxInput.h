#pragma once
// The four-state machine of one digital input (a key, a mouse button, a touch point):
// -1 just released, 0 released, 1 pressed, 2 just pressed. Its owner presses and
// releases it as events arrive; its manager ages it once per step, so the "just"
// states are seen for exactly one step.
#include <cstdint>

#include "runtime/Reflect.h"

namespace vexel::input {

// The state codes; they are stored in replay records, so the numbers are fixed.
struct InputStatus {
  static constexpr int32_t JUST_RELEASED = -1;
  static constexpr int32_t RELEASED = 0;
  static constexpr int32_t PRESSED = 1;
  static constexpr int32_t JUST_PRESSED = 2;
};

// The read-only view buttons and touch points are read through.
class IVxInput {
  RT_INTERFACE(IVxInput, "vexel.input.IVxInput")
 public:
  virtual ~IVxInput() = default;
  virtual bool get_justReleased() const = 0;
  virtual bool get_released() const = 0;
  virtual bool get_pressed() const = 0;
  virtual bool get_justPressed() const = 0;
};

class VxInput : public rt::Object, public IVxInput {
  RT_CLASS(VxInput, rt::Object, "vexel.input.VxInput")
 public:
  rt::Value ID;  // keys and mouse buttons hold an Int code
  int32_t current = 0;
  int32_t last = 0;

  void construct(rt::Value id);

  void press();
  void release();
  virtual void update();
  void reset() {
    current = 0;
    last = 0;
  }
  bool hasState(int32_t state) const;

  bool get_justReleased() const override { return current == -1; }
  bool get_released() const override { return current == 0 || current == -1; }
  bool get_pressed() const override { return current == 1 || current == 2; }
  bool get_justPressed() const override { return current == 2; }
};

// The ID (an Int code) of the first input of `inputs` in `state`, empty entries
// skipped; -1 when none is.
template <class Inputs>
int32_t firstIDInState(const Inputs& inputs, int32_t state) {
  for (const auto& input : inputs)
    if (input && input->hasState(state)) return input->ID.toInt();
  return -1;
}

}  // namespace vexel::input
