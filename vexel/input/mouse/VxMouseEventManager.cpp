/*
 * Once per step, finds the registered objects under the mouse or a touch and compares those hits
 * with lists kept from earlier steps to decide which callbacks to run. Setters and queries look a
 * registration up by its object; hit tests go from registration to camera to pointer and share one
 * scratch point. A step fires out, over, move, down, up, click with double click, and wheel in
 * that order, then keeps its hits for the next step. Callbacks may remove registrations or clear
 * the registry midway, so objects and lists are checked again between stages.
 */
#include "vexel/input/mouse/VxMouseEventManager.h"

#include "platform/prism/Error.h"
#include "runtime/Function.h"
#include "runtime/Num.h"
#include "vexel/VxCamera.h"
#include "vexel/VxG.h"
#include "vexel/VxGame.h"
#include "vexel/VxSprite.h"
#include "vexel/VxState.h"
#include "vexel/group/VxGroup.h"
#include "vexel/input/VxPointer.h"
#include "vexel/input/mouse/VxMouse.h"
#include "vexel/input/mouse/VxMouseButton.h"
#include "vexel/input/touch/VxTouchManager.h"
#include "vexel/system/frontEnds/SignalFrontEnd.h"
#include "vexel/util/VxDestroyUtil.h"
#include "vexel/util/VxSignal.h"

namespace vexel::input::mouse {

using EventList = VxMouseEventManager::EventList;

// Scripts reach the manager through the names listed here, the working lists included, as writable
// fields. The defaults of add are stated both here and in the header; they have to agree, or a
// call by name would register an object with other flags than the same call from C++.
RT_REGISTER(VxMouseEventManager)
void VxMouseEventManager::bind(rt::ClassBuilder<VxMouseEventManager>& c) {
  c.field("_list", &VxMouseEventManager::_list);
  c.field("_overList", &VxMouseEventManager::_overList);
  c.field("_downList", &VxMouseEventManager::_downList);
  c.field("_clickList", &VxMouseEventManager::_clickList);
  c.field("mouseClickedTime", &VxMouseEventManager::mouseClickedTime);
  c.field("_point", &VxMouseEventManager::_point);
  c.field("maxDoubleClickDelay", &VxMouseEventManager::maxDoubleClickDelay);
  c.method("add", &VxMouseEventManager::add,
           {"object", "onMouseDown", "onMouseUp", "onMouseOver", "onMouseOut", {"mouseChildren", false},
            {"mouseEnabled", true}, {"pixelPerfect", true}, "mouseButtons"});
  c.method("addEvent", &VxMouseEventManager::addEvent, {"event"});
  c.method("get", &VxMouseEventManager::get, {"object", "list"});
  c.method("remove", &VxMouseEventManager::remove, {"object"});
  c.method("removeAll", &VxMouseEventManager::removeAll);
  c.method("reorder", &VxMouseEventManager::reorder);
  c.method("clearRegistry", &VxMouseEventManager::clearRegistry);
  c.method("checkOverlap", &VxMouseEventManager::checkOverlap, {"event"});
  c.method("checkOverlapWithPoint", &VxMouseEventManager::checkOverlapWithPoint, {"event", "point", "camera"});
  c.method("traverseVxGroup", &VxMouseEventManager::traverseVxGroup, {"group", "result"});
  c.method("sortByMouseChildren", &VxMouseEventManager::sortByMouseChildren, {"e1", "e2"});
  c.method("isObjectMouseEnabled", &VxMouseEventManager::isObjectMouseEnabled, {"object"});
  c.method("isObjectMouseChildren", &VxMouseEventManager::isObjectMouseChildren, {"object"});
  c.method("setObjectMouseEnabled", &VxMouseEventManager::setObjectMouseEnabled, {"object", "mouseEnabled"});
  c.method("setObjectMouseChildren", &VxMouseEventManager::setObjectMouseChildren, {"object", "mouseChildren"});
  c.method("setObjectMouseButtons", &VxMouseEventManager::setObjectMouseButtons, {"object", "mouseButtons"});
  c.method("setMouseDownCallback", &VxMouseEventManager::setMouseDownCallback, {"object", "onMouseDown"});
  c.method("setMouseUpCallback", &VxMouseEventManager::setMouseUpCallback, {"object", "onMouseUp"});
  c.method("setMouseClickCallback", &VxMouseEventManager::setMouseClickCallback, {"object", "onMouseClick"});
  c.method("setMouseDoubleClickCallback", &VxMouseEventManager::setMouseDoubleClickCallback,
           {"object", "onMouseDoubleClick"});
  c.method("setMouseOverCallback", &VxMouseEventManager::setMouseOverCallback, {"object", "onMouseOver"});
  c.method("setMouseOutCallback", &VxMouseEventManager::setMouseOutCallback, {"object", "onMouseOut"});
  c.method("setMouseMoveCallback", &VxMouseEventManager::setMouseMoveCallback, {"object", "onMouseMove"});
  c.method("setMouseWheelCallback", &VxMouseEventManager::setMouseWheelCallback, {"object", "onMouseWheel"});
  c.method("update", &VxMouseEventManager::update, {"elapsed"});
  c.method("destroy", &VxMouseEventManager::destroy);
  c.constructor<>();
}

void VxMouseEventManager::construct() {
  VxBasic::construct();
  maxDoubleClickDelay = 500;
  _point = math::VxPoint::get(0, 0);
  mouseClickedTime = -1;
  _list = rt::make<EventList>();
  _overList = rt::make<EventList>();
  _downList = rt::make<EventList>();
  _clickList = rt::make<EventList>();
  // Registrations are dropped whenever this signal fires, so they do not carry over a state
  // switch. The handler stays on the signal until destroy takes it off.
  if (VxG::signals) VxG::signals->preStateSwitch->add(rt::bind(this, &VxMouseEventManager::removeAll));
}

// ---- registrations ----

rt::Ref<VxObject> VxMouseEventManager::add(rt::Ref<VxObject> object, rt::Value onMouseDown, rt::Value onMouseUp,
                                           rt::Value onMouseOver, rt::Value onMouseOut, bool mouseChildren,
                                           bool mouseEnabled, bool pixelPerfect, rt::Ref<ButtonList> mouseButtons) {
  addEvent(rt::make<VxMouseEvent>(rt::Value(object), onMouseDown, onMouseUp, onMouseOver, onMouseOut,
                                  mouseChildren, mouseEnabled, pixelPerfect, mouseButtons));
  return object;
}

// A null event or a cleared registry changes nothing, and the event is handed back all the same,
// so the result does not tell whether it was registered. Nothing checks for an earlier
// registration of the same object; with two of them, get and the setters reach only the first in
// the list.
rt::Ref<VxMouseEvent> VxMouseEventManager::addEvent(rt::Ref<VxMouseEvent> event) {
  if (!event || !_list) return event;
  // In front of the first registration that lets events through, so that those stay last.
  int32_t at = _list->length();
  if (event->mouseChildren) {
    for (int32_t i = 0; i < _list->length(); ++i) {
      auto other = _list->get(i);
      if (other && other->mouseChildren) {
        at = i;
        break;
      }
    }
  }
  _list->insert(at, event);
  return event;
}

// A null object would match a registration that holds none, such as a destroyed one. That is why
// remove and the step's isIn rule out null before comparing.
rt::Ref<VxMouseEvent> VxMouseEventManager::get(rt::Ref<VxObject> object, rt::Ref<EventList> list) {
  if (!list) list = _list;
  if (!list) return nullptr;
  for (const auto& event : *list)
    if (event && event->object == object) return event;
  return nullptr;
}

rt::Ref<VxObject> VxMouseEventManager::remove(rt::Ref<VxObject> object) {
  if (!_list || !object) return object;
  // Held, and taken out before it is destroyed: destroying an event may change the list.
  const auto list = _list;
  // The index moves on only when nothing was taken out, because a removal shifts the next entry
  // into the same place: with the object at 1 and 2, both go while i stays 1. The working lists
  // may still hold the destroyed registrations, which are passed over for want of an object and
  // callbacks.
  for (int32_t i = 0; i < list->length();) {
    rt::Ref<VxMouseEvent> event = list->get(i);
    if (event && event->object == object) {
      list->removeAt(i);
      util::VxDestroyUtil::discard(event);
    } else {
      ++i;
    }
  }
  return object;
}

void VxMouseEventManager::removeAll() {
  if (_list) {
    // Destroying runs no callbacks, so the list cannot change under the walk.
    for (const auto& event : *_list)
      util::VxDestroyUtil::discard(event);
    _list->clear();
  }
  // The working lists are replaced, not emptied, so a step in progress that holds one of the old
  // lists can finish its walk.
  _overList = rt::make<EventList>();
  _downList = rt::make<EventList>();
  _clickList = rt::make<EventList>();
}

// Unlike removeAll, this leaves null lists behind, which is what cleared() reports. From then on
// update stops after its base call, addEvent ignores what it is given and reorder returns at once.
void VxMouseEventManager::clearRegistry() {
  _overList = _downList = _clickList = nullptr;
  if (_list)
    for (const auto& event : *_list) util::VxDestroyUtil::discard(event);
  _list = nullptr;
}

// The new list is built only from objects found in the current state's group tree. A registration
// whose object is not in the tree leaves the list without being destroyed, and an object
// registered twice keeps only its first registration, since the walk asks get for it.
void VxMouseEventManager::reorder() {
  if (!_list) return;
  auto result = rt::make<EventList>();
  traverseVxGroup(VxG::get_state(), result);
  // Members drawn later lie on top, so the reversal puts them first: A, B, C becomes C, B, A. If C
  // lets events through, the sort then gives B, A, C. The comparison returns 0 for B and A, so
  // their order rests on the sort leaving equal entries as they were.
  result->reverse();
  result->sort([this](const auto& a, const auto& b) { return sortByMouseChildren(a, b); });
  _list = result;
}

void VxMouseEventManager::traverseVxGroup(rt::Ref<group::VxTypedGroup> group, rt::Ref<EventList> result) {
  if (!group || !group->members || !result) return;
  const rt::WalkStep step(group::VxTypedGroup::searchPath(), group.get());
  if (!step.entered()) return;
  auto members = group->members;  // a callback-free walk, but nested groups may share members
  for (int32_t i = 0; i < members->length(); ++i) {
    rt::Ref<VxBasic> member = members->get(i);
    if (!member) continue;
    // A member that is both a group and an object is added after its contents, so the reversal in
    // reorder puts it ahead of them.
    if (auto nested = group::VxTypedGroup::resolveGroup(member)) traverseVxGroup(nested, result);
    if (auto object = rt::dynamicCast<VxObject>(member))
      if (auto event = get(object)) result->push(event);
  }
}

int32_t VxMouseEventManager::sortByMouseChildren(rt::Ref<VxMouseEvent> a, rt::Ref<VxMouseEvent> b) const {
  if (!a || !b || a->mouseChildren == b->mouseChildren) return 0;
  return a->mouseChildren ? 1 : -1;
}

// ---- setters and queries ----

void VxMouseEventManager::setMouseDownCallback(rt::Ref<VxObject> o, rt::Value f) {
  // Like the setters below, this does nothing for an object without a registration. A null
  // callback switches the notification off, and a change made during a step already counts for the
  // calls still to come in it.
  change(o, [&](VxMouseEvent& e) { e.onMouseDown = f; });
}
void VxMouseEventManager::setMouseUpCallback(rt::Ref<VxObject> o, rt::Value f) {
  change(o, [&](VxMouseEvent& e) { e.onMouseUp = f; });
}
void VxMouseEventManager::setMouseClickCallback(rt::Ref<VxObject> o, rt::Value f) {
  change(o, [&](VxMouseEvent& e) { e.onMouseClick = f; });
}
void VxMouseEventManager::setMouseDoubleClickCallback(rt::Ref<VxObject> o, rt::Value f) {
  change(o, [&](VxMouseEvent& e) { e.onMouseDoubleClick = f; });
}
void VxMouseEventManager::setMouseOverCallback(rt::Ref<VxObject> o, rt::Value f) {
  change(o, [&](VxMouseEvent& e) { e.onMouseOver = f; });
}
void VxMouseEventManager::setMouseOutCallback(rt::Ref<VxObject> o, rt::Value f) {
  change(o, [&](VxMouseEvent& e) { e.onMouseOut = f; });
}
void VxMouseEventManager::setMouseMoveCallback(rt::Ref<VxObject> o, rt::Value f) {
  change(o, [&](VxMouseEvent& e) { e.onMouseMove = f; });
}
void VxMouseEventManager::setMouseWheelCallback(rt::Ref<VxObject> o, rt::Value f) {
  change(o, [&](VxMouseEvent& e) { e.onMouseWheel = f; });
}
void VxMouseEventManager::setObjectMouseEnabled(rt::Ref<VxObject> o, bool value) {
  change(o, [&](VxMouseEvent& e) { e.mouseEnabled = value; });
}
void VxMouseEventManager::setObjectMouseButtons(rt::Ref<VxObject> o, rt::Ref<ButtonList> buttons) {
  // The list is stored as given: null here silences the down and up callbacks, whereas null at
  // registration means the left button.
  change(o, [&](VxMouseEvent& e) { e.mouseButtons = buttons; });
}

void VxMouseEventManager::setObjectMouseChildren(rt::Ref<VxObject> object, bool value) {
  rt::Ref<VxMouseEvent> event = get(object);
  if (!event) return;
  event->mouseChildren = value;
  // The place in the list depends on the flag, so the registration is taken out and added again
  // once the flag is set. The local reference keeps it alive in between.
  _list->remove(event);
  addEvent(event);
}

bool VxMouseEventManager::isObjectMouseEnabled(rt::Ref<VxObject> object) {
  rt::Ref<VxMouseEvent> event = get(object);
  // False also for an object that is not registered, where isObjectMouseChildren raises an error
  // instead.
  return event && event->mouseEnabled;
}

bool VxMouseEventManager::isObjectMouseChildren(rt::Ref<VxObject> object) {
  rt::Ref<VxMouseEvent> event = get(object);
  if (!event) prism::raise<prism::Error>("VxMouseEventManager , isObjectMouseChildren() : object not found");
  return event->mouseChildren;
}

// ---- hit tests ----

bool VxMouseEventManager::checkOverlap(rt::Ref<VxMouseEvent> event) {
  if (!event || !event->object || !_point) return false;
  CameraList cameras = event->object->getCameras();
  if (!cameras) return false;
  for (int32_t i = 0; i < cameras->length(); ++i) {
    rt::Ref<VxCamera> camera = cameras->get(i);
    if (!camera) continue;
    if (VxG::mouse && pointerHits(*VxG::mouse, event, camera)) return true;
    if (!VxG::touches || !VxG::touches->list) continue;
    for (const auto& touch : *VxG::touches->list)
      if (touch && pointerHits(*touch, event, camera)) return true;
  }
  return false;
}

bool VxMouseEventManager::pointerHits(VxPointer& pointer, const rt::Ref<VxMouseEvent>& event,
                                      const rt::Ref<VxCamera>& camera) {
  pointer.getPositionInCameraView(camera, _point);
  // Only the part of the view inside the margins counts, edges excluded: with a width of 640 and a
  // margin of 20, x = 20 and x = 620 miss while 21 passes.
  const double px = _point->x, py = _point->y;
  if (!(px > camera->viewMarginX && px < camera->width - camera->viewMarginX && py > camera->viewMarginY &&
        py < camera->height - camera->viewMarginY))
    return false;
  // The view position settles only whether the camera shows the spot; the object is compared with
  // the world position. This overwrites the same scratch point, so the bounds test has to come
  // first.
  pointer.getWorldPosition(camera, _point);
  return checkOverlapWithPoint(event, _point, camera);
}

bool VxMouseEventManager::checkOverlapWithPoint(rt::Ref<VxMouseEvent> event, math::VxPoint point,
                                                rt::Ref<VxCamera> camera) {
  if (!event || !event->object || !point) return false;
  // Sprite is null for other kinds of object, so they get the plain overlap test even though
  // pixelPerfect is on by default.
  if (event->pixelPerfect && event->sprite) return event->sprite->pixelsOverlapPoint(point, 1, camera);
  return event->object->overlapsPoint(point, true, camera);
}

// ---- the step ----

namespace {

// Weaker than the condition for a hit, which also asks for alive: an object whose alive flag is
// cleared by a callback still gets the later ones of the step while it exists and is visible.
bool shown(const rt::Ref<VxObject>& object) { return object && object->exists && object->visible; }

// Callbacks are read just before each call: one run earlier in the pass may have
// destroyed a registration, which leaves its callbacks null.
void fire(const VxMouseEvent& event, rt::Value VxMouseEvent::*callback) {
  rt::Value fn = event.*callback;
  if (!fn.isNull()) rt::callWith(fn, event.object);
}

// A callback for every listed button of the registration in the given state.
void fireForButtons(const VxMouseEvent& event, rt::Value VxMouseEvent::*callback, int32_t state) {
  if (!event.mouseButtons) return;
  // The callback runs once for each listed id whose button is in the state, so one registration
  // can be called several times in a pass. An id without a button is passed over.
  for (const auto id : *event.mouseButtons) {
    rt::Ref<VxMouseButton> button = VxMouseButton::getByID(id);
    if (button && button->current == state) fire(event, callback);
  }
}

}  // namespace

void VxMouseEventManager::update(double elapsed) {
  // Keeps the manager alive to the end of the step, as a callback may drop the last other
  // reference to it.
  rt::Ref<VxMouseEventManager> keep(this);
  VxBasic::update(elapsed);
  if (cleared()) return;  // the registry was cleared by name

  auto current = rt::make<EventList>();
  for (int32_t i = 0; i < _list->length(); ++i) {
    rt::Ref<VxMouseEvent> event = _list->get(i);
    if (!event || !event->object || !event->mouseEnabled) continue;
    const VxObject& o = *event->object;
    if (!o.alive || !o.exists || !o.visible) continue;
    if (checkOverlap(event)) {
      current->push(event);
      // Whatever lies behind this hit stays out of the current list. It therefore gets an out
      // callback if it was hit in the last step, even with the pointer still over it.
      if (!event->mouseChildren) break;
    }
  }
  auto isIn = [this](const rt::Ref<VxObject>& object, const rt::Ref<EventList>& list) {
    return object && get(object, list);
  };

  // The lists kept from earlier steps are a script's to write: an empty slot is passed over.
  rt::Ref<EventList> previous = _overList;
  // A copy is walked because an out callback can reach and change the kept list. The current list
  // is still local to this step, so the other walks need no copy. Out runs before over: moving
  // from A to B in one step leaves A first.
  for (const auto& event : std::vector(previous->items())) {
    if (!event || event->onMouseOut.isNull()) continue;
    if (!(shown(event->object) && isIn(event->object, current))) fire(*event, &VxMouseEvent::onMouseOut);
  }
  for (const auto& event : *current) {
    if (event->onMouseOver.isNull()) continue;
    // Matched by object, so one that was removed and registered again under the pointer gets a new
    // over callback: its old registration no longer holds the object.
    if (shown(event->object) && !isIn(event->object, previous)) fire(*event, &VxMouseEvent::onMouseOver);
  }

  VxMouse* mouse = VxG::mouse.get();
  if (!mouse || !mouse->enabled || cleared()) return;  // the over list stays as at the last full update

  auto each = [&](auto&& visit) {
    for (const auto& event : *current)
      if (shown(event->object)) visit(*event);
  };
  if (mouse->get_justMoved()) each([](VxMouseEvent& e) { fire(e, &VxMouseEvent::onMouseMove); });
  each([](VxMouseEvent& e) {
    if (!e.onMouseDown.isNull()) fireForButtons(e, &VxMouseEvent::onMouseDown, 2);
  });
  if (cleared()) return;  // a callback cleared the registry by name
  // Recorded after the down callbacks, so an object that one of them hid or removed cannot be
  // clicked by this press.
  if (mouse->get_justPressed()) {
    for (const auto& event : *current)
      if ((!event->onMouseClick.isNull() || !event->onMouseDoubleClick.isNull()) && shown(event->object))
        _downList->push(event);
  }
  each([](VxMouseEvent& e) {
    if (!e.onMouseUp.isNull()) fireForButtons(e, &VxMouseEvent::onMouseUp, -1);
  });

  if (cleared()) return;
  const int32_t ticks = VxG::game ? VxG::game->ticks : 0;
  // Expiry comes before the release is handled, so a late release counts as a first click. With a
  // delay of 500, releases at ticks 1000 and 1400 make a double click; one at 1700 is single
  // again, because a double click is not recorded for the next.
  if (!_clickList->empty() && rt::isub(ticks, mouseClickedTime) > maxDoubleClickDelay)
    _clickList = rt::make<EventList>();
  if (mouse->get_justReleased()) {
    mouseClickedTime = ticks;
    rt::Ref<EventList> previousClicks = _clickList;
    if (!previousClicks->empty()) _clickList = rt::make<EventList>();
    rt::Ref<EventList> down = _downList;
    for (const auto& event : std::vector(down->items())) {
      // The object must be hit at the release as well as at the press. Dragging off it and letting
      // go gives no click; coming back before letting go does.
      if (!event || !shown(event->object) || !isIn(event->object, current)) continue;
      fire(*event, &VxMouseEvent::onMouseClick);
      if (event->onMouseDoubleClick.isNull()) continue;
      if (isIn(event->object, previousClicks)) fire(*event, &VxMouseEvent::onMouseDoubleClick);
      else _clickList->push(event);
    }
  }
  if (cleared()) return;
  // Has to follow the click handling, which still needs the presses on the step of the release.
  if (!_downList->empty() && !mouse->get_pressed()) _downList = rt::make<EventList>();

  if (mouse->wheel != 0) each([](VxMouseEvent& e) { fire(e, &VxMouseEvent::onMouseWheel); });
  // These hits are what the next step compares against for out and over.
  _overList = current;
}

void VxMouseEventManager::destroy() {
  // Destroying the registrations first leaves null lists, so a step that is still running stops at
  // its next check.
  clearRegistry();
  _point = util::VxDestroyUtil::put(_point.ref());
  if (VxG::signals) VxG::signals->preStateSwitch->remove(rt::bind(this, &VxMouseEventManager::removeAll));
  VxBasic::destroy();
}

}  // namespace vexel::input::mouse
