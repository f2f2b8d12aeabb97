#pragma once
// The engine's mouse: a pointer fed from the game object's mouse position every step,
// three buttons fed by the stage's events, the wheel, and the cursor: the system's, or
// an image that follows the pointer inside the cursor container.
#include <cstdint>

#include "platform/prism/Bitmap.h"
#include "platform/prism/BitmapData.h"
#include "platform/prism/DisplayObject.h"
#include "platform/prism/MouseEvent.h"
#include "platform/prism/Stage.h"
#include "vexel/input/IVxInputManager.h"
#include "vexel/input/VxPointer.h"
#include "vexel/input/mouse/VxMouseButton.h"
#include "vexel/system/replay/MouseRecord.h"

namespace vexel::input::mouse {

// The default cursor image: a 24 x 32 arrow with its tip at the top-left pixel.
class GraphicCursor : public prism::BitmapData {
  RT_CLASS(GraphicCursor, prism::BitmapData, "vexel.input.mouse._VxMouse.GraphicCursor")
 public:
  static rt::String resourceName;
  // The size arguments are not used: the content is the image of resourceName.
  void construct(int32_t width, int32_t height, bool transparent = true, int32_t fill = -1);
};

class VxMouse : public VxPointer, public IVxInputManager {
  RT_CLASS(VxMouse, VxPointer, "vexel.input.mouse.VxMouse")
 public:
  // While false, button and wheel events are ignored.
  bool enabled = true;
  int32_t wheel = 0;  // delta of the last wheel event, for the one step after it
  rt::Ref<prism::Sprite> cursorContainer;
  rt::Ref<prism::Bitmap> cursor;
  bool visible = true;
  bool useSystemCursor = false;
  rt::Ref<VxMouseButton> _leftButton;
  rt::Ref<VxMouseButton> _middleButton;
  rt::Ref<VxMouseButton> _rightButton;
  rt::Ref<prism::BitmapData> _cursorBitmapData;
  bool _wheelUsed = false;
  bool _visibleWhenFocusLost = true;
  int32_t _lastX = 0, _lastY = 0, _lastWheel = 0, _lastLeftButtonState = 0;
  int32_t _prevX = 0, _prevY = 0, _prevScreenX = 0, _prevScreenY = 0;
  rt::Ref<prism::Stage> _stage;

  void construct(rt::Ref<prism::Sprite> cursorContainer);

  // graphic: null (the default arrow), a class of bitmaps, bitmap data or an asset id.
  void load(rt::Value graphic = {}, double scale = 1, int32_t xOffset = 0, int32_t yOffset = 0);
  void unload();

  bool set_visible(bool value);
  bool set_useSystemCursor(bool value);
  void showCursor();
  void hideCursor();
  void showSystemCursor();
  void hideSystemCursor();
  rt::Ref<prism::Bitmap> get__cursor() const { return cursor; }
  rt::Ref<prism::Bitmap> set__cursor(rt::Ref<prism::Bitmap> value) { return cursor = std::move(value); }

  void reset() override;
  virtual void update() override;
  void onFocus() override;
  void onFocusLost() override;
  void destroy() override;
  void onGameStart();
  void onMouseWheel(rt::Ref<prism::MouseEvent> event);
  void onMouseLeave(rt::Ref<prism::Event> event);

  // What changed since the last record (position, left button, wheel), or null.
  rt::Ref<system::replay::MouseRecord> record();
  // Puts a recorded step back; a left release in it reaches the stage as a "mouseUp".
  void playback(rt::Ref<system::replay::MouseRecord> record);

  bool get_justMoved() const { return x != _prevX || y != _prevY; }
  int32_t get_deltaX() const { return x - _prevX; }
  int32_t get_deltaY() const { return y - _prevY; }
  int32_t get_deltaScreenX() const { return screenX - _prevScreenX; }
  int32_t get_deltaScreenY() const { return screenY - _prevScreenY; }
  bool get_pressed() const { return _leftButton->get_pressed(); }
  bool get_justPressed() const { return _leftButton->get_justPressed(); }
  bool get_released() const { return _leftButton->get_released(); }
  bool get_justReleased() const { return _leftButton->get_justReleased(); }
  int32_t get_justPressedTimeInTicks() const { return _leftButton->justPressedTimeInTicks; }
  bool get_pressedRight() const { return _rightButton->get_pressed(); }
  bool get_justPressedRight() const { return _rightButton->get_justPressed(); }
  bool get_releasedRight() const { return _rightButton->get_released(); }
  bool get_justReleasedRight() const { return _rightButton->get_justReleased(); }
  int32_t get_justPressedTimeInTicksRight() const { return _rightButton->justPressedTimeInTicks; }
  bool get_pressedMiddle() const { return _middleButton->get_pressed(); }
  bool get_justPressedMiddle() const { return _middleButton->get_justPressed(); }
  bool get_releasedMiddle() const { return _middleButton->get_released(); }
  bool get_justReleasedMiddle() const { return _middleButton->get_justReleased(); }
  int32_t get_justPressedTimeInTicksMiddle() const { return _middleButton->justPressedTimeInTicks; }

 private:
  void listen(bool add);
};

}  // namespace vexel::input::mouse
