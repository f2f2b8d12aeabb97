#pragma once
// One registration of the mouse event manager: an object, its eight mouse callbacks, its
// flags and the buttons that drive its down and up callbacks. The class also holds the
// one manager and static forwarders to it, the entry points for game code and scripts.
#include <cstdint>

#include "runtime/Array.h"
#include "runtime/Reflect.h"
#include "vexel/VxObject.h"
#include "vexel/VxSprite.h"
#include "vexel/util/IVxDestroyable.h"

namespace vexel::input::mouse {

class VxMouseEventManager;

class VxMouseEvent : public rt::Object, public util::IVxDestroyable {
  RT_CLASS(VxMouseEvent, rt::Object, "vexel.input.mouse.VxMouseEvent")
 public:
  using ButtonList = rt::Array<int32_t>;

  static rt::Ref<VxMouseEventManager> globalManager;

  rt::Ref<VxObject> object;
  // Functions of the registered object; results are ignored.
  rt::Value onMouseDown, onMouseUp, onMouseClick, onMouseDoubleClick;
  rt::Value onMouseOver, onMouseOut, onMouseMove, onMouseWheel;
  bool mouseChildren = false;  // when hit, the registrations behind this one are hit-tested too
  bool mouseEnabled = false;   // false: takes no part in hit tests
  bool pixelPerfect = false;   // a sprite is hit only where its pixel under the pointer shows
  // The object again when it is a sprite (for the pixel test), else null.
  rt::Ref<VxSprite> sprite;
  rt::Ref<ButtonList> mouseButtons;  // ids of the buttons for down and up: -1 left, -2 middle, -3 right
  rt::Value currentMouseButton;      // kept for scripts; the engine never uses it

  // object: anything but a VxObject leaves a registration that is never hit. A null
  // button list means the left button only.
  void construct(rt::Value object, rt::Value onMouseDown, rt::Value onMouseUp, rt::Value onMouseOver,
                 rt::Value onMouseOut, bool mouseChildren, bool mouseEnabled, bool pixelPerfect,
                 rt::Ref<ButtonList> mouseButtons = nullptr);

  // Leaves the registration inert: no object and no callbacks.
  void destroy() override;

  // Forwarders to globalManager.
  static rt::Ref<VxObject> add(rt::Ref<VxObject> object, rt::Value onMouseDown = {}, rt::Value onMouseUp = {},
                               rt::Value onMouseOver = {}, rt::Value onMouseOut = {}, bool mouseChildren = false,
                               bool mouseEnabled = true, bool pixelPerfect = true,
                               rt::Ref<ButtonList> mouseButtons = nullptr);
  static rt::Ref<VxObject> remove(rt::Ref<VxObject> object);
  static void removeAll();
  static void reorder();
  static void setMouseDownCallback(rt::Ref<VxObject> object, rt::Value callback);
  static void setMouseUpCallback(rt::Ref<VxObject> object, rt::Value callback);
  static void setMouseClickCallback(rt::Ref<VxObject> object, rt::Value callback);
  static void setMouseDoubleClickCallback(rt::Ref<VxObject> object, rt::Value callback);
  static void setMouseOverCallback(rt::Ref<VxObject> object, rt::Value callback);
  static void setMouseOutCallback(rt::Ref<VxObject> object, rt::Value callback);
  static void setMouseMoveCallback(rt::Ref<VxObject> object, rt::Value callback);
  static void setMouseWheelCallback(rt::Ref<VxObject> object, rt::Value callback);
  static void setObjectMouseEnabled(rt::Ref<VxObject> object, bool mouseEnabled);
  static bool isObjectMouseEnabled(rt::Ref<VxObject> object);
  static void setObjectMouseChildren(rt::Ref<VxObject> object, bool mouseChildren);
  static bool isObjectMouseChildren(rt::Ref<VxObject> object);
  static void setObjectMouseButtons(rt::Ref<VxObject> object, rt::Ref<ButtonList> mouseButtons);
};

}  // namespace vexel::input::mouse
