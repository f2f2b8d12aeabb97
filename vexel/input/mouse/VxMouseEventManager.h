#pragma once
// Calls back registered objects when the mouse goes down, up, over or out of them, clicks,
// double-clicks, moves or turns the wheel over them. A plug-in: it runs once per step after
// the input managers, so it sees this step's button states. Registrations are tested in
// list order; the first hit whose mouseChildren is false is the last to get events.
#include <cstdint>

#include "runtime/Array.h"
#include "vexel/VxBasic.h"
#include "vexel/input/mouse/VxMouseEvent.h"
#include "vexel/math/VxPoint.h"

namespace vexel {
class VxCamera;
namespace group { class VxTypedGroup; }
}  // namespace vexel

namespace vexel::input {
class VxPointer;
}

namespace vexel::input::mouse {

class VxMouseEventManager : public VxBasic {
  RT_CLASS(VxMouseEventManager, VxBasic, "vexel.input.mouse.VxMouseEventManager")
 public:
  using EventList = rt::Array<rt::Ref<VxMouseEvent>>;
  using ButtonList = VxMouseEvent::ButtonList;

  rt::Ref<EventList> _list;       // every registration, in hit-test order
  rt::Ref<EventList> _overList;   // under the pointer at the end of the last full update
  rt::Ref<EventList> _downList;   // hit when the left button went down, with a click callback
  rt::Ref<EventList> _clickList;  // clicked at the last left release, may become a double click
  int32_t mouseClickedTime = -1;  // game ticks at the last left release
  math::VxPoint _point;           // scratch point of every overlap test
  int32_t maxDoubleClickDelay = 500;  // milliseconds between two releases of a double click

  void construct();

  rt::Ref<VxObject> add(rt::Ref<VxObject> object, rt::Value onMouseDown = {}, rt::Value onMouseUp = {},
                        rt::Value onMouseOver = {}, rt::Value onMouseOut = {}, bool mouseChildren = false,
                        bool mouseEnabled = true, bool pixelPerfect = true,
                        rt::Ref<ButtonList> mouseButtons = nullptr);
  rt::Ref<VxMouseEvent> addEvent(rt::Ref<VxMouseEvent> event);
  // The first registration of the object in the list (null: the registration list).
  rt::Ref<VxMouseEvent> get(rt::Ref<VxObject> object, rt::Ref<EventList> list = nullptr);
  rt::Ref<VxObject> remove(rt::Ref<VxObject> object);
  void removeAll();
  // Hit-test order from the current state's drawing order: top-most first, and the
  // registrations that let events through behind the rest.
  void reorder();
  void clearRegistry();

  void setMouseDownCallback(rt::Ref<VxObject> object, rt::Value callback);
  void setMouseUpCallback(rt::Ref<VxObject> object, rt::Value callback);
  void setMouseClickCallback(rt::Ref<VxObject> object, rt::Value callback);
  void setMouseDoubleClickCallback(rt::Ref<VxObject> object, rt::Value callback);
  void setMouseOverCallback(rt::Ref<VxObject> object, rt::Value callback);
  void setMouseOutCallback(rt::Ref<VxObject> object, rt::Value callback);
  void setMouseMoveCallback(rt::Ref<VxObject> object, rt::Value callback);
  void setMouseWheelCallback(rt::Ref<VxObject> object, rt::Value callback);
  void setObjectMouseEnabled(rt::Ref<VxObject> object, bool mouseEnabled);
  bool isObjectMouseEnabled(rt::Ref<VxObject> object);
  void setObjectMouseChildren(rt::Ref<VxObject> object, bool mouseChildren);
  // Throws the display kit's error for an object that is not registered.
  bool isObjectMouseChildren(rt::Ref<VxObject> object);
  void setObjectMouseButtons(rt::Ref<VxObject> object, rt::Ref<ButtonList> mouseButtons);

  // Whether the mouse or any touch point is over the registration's object, through any
  // camera the object is drawn by.
  bool checkOverlap(rt::Ref<VxMouseEvent> event);
  bool checkOverlapWithPoint(rt::Ref<VxMouseEvent> event, math::VxPoint point, rt::Ref<VxCamera> camera);
  void traverseVxGroup(rt::Ref<group::VxTypedGroup> group, rt::Ref<EventList> result);
  int32_t sortByMouseChildren(rt::Ref<VxMouseEvent> a, rt::Ref<VxMouseEvent> b) const;

  void update(double elapsed) override;
  void destroy() override;

 private:
  bool cleared() const { return !_list || !_overList || !_downList || !_clickList; }
  bool pointerHits(VxPointer& pointer, const rt::Ref<VxMouseEvent>& event, const rt::Ref<VxCamera>& camera);
  // Looks the object up and hands its registration to the change, when there is one.
  template <class Change>
  void change(const rt::Ref<VxObject>& object, Change&& apply) {
    if (rt::Ref<VxMouseEvent> event = get(object)) apply(*event);
  }
};

}  // namespace vexel::input::mouse
