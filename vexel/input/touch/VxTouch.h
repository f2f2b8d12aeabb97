#pragma once
// One finger on a touch screen: a pointer placed by the stage's touch events, with the
// press state of the finger and where and when it was last seen just pressed.
#include "platform/prism/geom/Point.h"
#include "vexel/input/VxInput.h"
#include "vexel/input/VxPointer.h"
#include "vexel/util/IVxDestroyable.h"

namespace vexel::input::touch {

class VxTouch : public VxPointer, public IVxInput, public util::IVxDestroyable {
  RT_CLASS(VxTouch, VxPointer, "vexel.input.touch.VxTouch")
 public:
  double pressure = 0;
  rt::Ref<VxInput> input;  // its ID is the touch point id
  // The last position in the game object's coordinates, replaced at every position update.
  rt::Ref<prism::Point> flashPoint;
  math::VxPoint justPressedPosition;
  int32_t justPressedTimeInTicks = -1;

  // x and y in stage pixels.
  void construct(int32_t x = 0, int32_t y = 0, int32_t pointID = 0, double pressure = 0);
  void recycle(int32_t x, int32_t y, int32_t pointID, double pressure);
  void setXY(int32_t x, int32_t y);
  void update();
  void destroy() override;

  int32_t get_touchPointID() const { return input ? input->ID.toInt() : 0; }
  bool get_justReleased() const override { return input->get_justReleased(); }
  bool get_released() const override { return input->get_released(); }
  bool get_pressed() const override { return input->get_pressed(); }
  bool get_justPressed() const override { return input->get_justPressed(); }
};

}  // namespace vexel::input::touch
