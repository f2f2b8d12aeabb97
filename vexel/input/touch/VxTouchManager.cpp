/*
 * Turns the stage's touch events into a list of touches that game code can poll. The begin, move
 * and end handlers find a touch by its ID in _touchesCache and change it at once. update() then
 * steps the touches and moves finished ones to _inactiveTouches, where recycle() picks them up
 * again. A touch in use sits in both list and _touchesCache, so add(), update() and reset() have
 * to change the two together. destroy() nulls all three containers, which the handlers, update()
 * and reset() take as the sign to do nothing.
 */
#include "vexel/input/touch/VxTouchManager.h"

#include "platform/prism/Stage.h"
#include "runtime/Function.h"
#include "runtime/Num.h"
#include "vexel/VxG.h"

namespace vexel::input::touch {

int32_t VxTouchManager::maxTouchPoints = 0;

RT_REGISTER(VxTouchManager)
void VxTouchManager::bind(rt::ClassBuilder<VxTouchManager>& c) {
  c.field("list", &VxTouchManager::list);
  c.field("_inactiveTouches", &VxTouchManager::_inactiveTouches);
  c.field("_touchesCache", &VxTouchManager::_touchesCache);
  c.staticField("maxTouchPoints", &VxTouchManager::maxTouchPoints);
  c.method("add", &VxTouchManager::add, {"touch"});
  c.method("recycle", &VxTouchManager::recycle, {"x", "y", "pointID", "pressure"});
  c.method("getByID", &VxTouchManager::getByID, {"touchPointID"});
  c.method("getFirst", &VxTouchManager::getFirst);
  c.method("justStarted", &VxTouchManager::justStarted, {{"touchArray", rt::Value()}});
  c.method("justReleased", &VxTouchManager::justReleased, {{"touchArray", rt::Value()}});
  c.method("handleTouchBegin", &VxTouchManager::handleTouchBegin, {"flashEvent"});
  c.method("handleTouchMove", &VxTouchManager::handleTouchMove, {"flashEvent"});
  c.method("handleTouchEnd", &VxTouchManager::handleTouchEnd, {"flashEvent"});
  c.method("update", &VxTouchManager::update);
  c.method("reset", &VxTouchManager::reset);
  c.method("onFocus", &VxTouchManager::onFocus);
  c.method("onFocusLost", &VxTouchManager::onFocusLost);
  c.method("destroy", &VxTouchManager::destroy);
  c.constructor<>();
}

void VxTouchManager::construct() {
  list = rt::make<TouchArray>();
  _inactiveTouches = rt::make<TouchArray>();
  _touchesCache = rt::make<rt::IntMap<rt::Ref<VxTouch>>>();
  maxTouchPoints = prism::Multitouch::maxTouchPoints;
  prism::Multitouch::inputMode = "touchPoint";
  // Without a stage no listeners are added, and the list stays empty unless add() or recycle() is
  // called directly.
  if (rt::Ref<prism::Stage> stage = VxG::get_stage()) {
    stage->addEventListener(prism::TouchEvent::TOUCH_BEGIN, rt::bind(this, &VxTouchManager::handleTouchBegin));
    stage->addEventListener(prism::TouchEvent::TOUCH_END, rt::bind(this, &VxTouchManager::handleTouchEnd));
    stage->addEventListener(prism::TouchEvent::TOUCH_MOVE, rt::bind(this, &VxTouchManager::handleTouchMove));
  }
}

rt::Ref<VxTouch> VxTouchManager::getByID(int32_t id) { return _touchesCache ? _touchesCache->get(id) : nullptr; }

// The oldest active touch: add() appends, and removals keep the order of the rest.
rt::Ref<VxTouch> VxTouchManager::getFirst() { return list && list->length() > 0 ? list->get(0) : nullptr; }

// Selects touches by the exact state of their input: 2 for justStarted(), -1 for justReleased().
// The given array is emptied before the scan, so it must not be list itself.
rt::Ref<VxTouchManager::TouchArray> VxTouchManager::collect(rt::Ref<TouchArray> into, int32_t state) {
  if (!into) into = rt::make<TouchArray>();
  else if (into->length() > 0) into->splice(0, into->length());
  for (const rt::Ref<VxTouch>& t : *list)
    if (t && t->input->current == state) into->push(t);
  return into;
}

rt::Ref<VxTouch> VxTouchManager::add(rt::Ref<VxTouch> touch) {
  list->push(touch);
  _touchesCache->set(touch->get_touchPointID(), touch);
  return touch;
}

rt::Ref<VxTouch> VxTouchManager::recycle(int32_t x, int32_t y, int32_t pointID, double pressure) {
  if (_inactiveTouches->length() > 0) {
    rt::Ref<VxTouch> touch = _inactiveTouches->pop();
    touch->recycle(x, y, pointID, pressure);
    return add(touch);
  }
  return add(rt::make<VxTouch>(x, y, pointID, pressure));
}

void VxTouchManager::handleTouchBegin(rt::Ref<prism::TouchEvent> e) {
  if (!_touchesCache || !e) return;  // destroyed: events are ignored
  const int32_t x = rt::toInt(e->stageX), y = rt::toInt(e->stageY);
  rt::Ref<VxTouch> touch = _touchesCache->get(e->touchPointID);
  // An ID can still be cached when its finger was lifted but update() has not yet retired the
  // touch. Reusing that touch keeps one list entry per ID.
  if (touch) {
    touch->setXY(x, y);
    touch->pressure = e->pressure;
  } else {
    touch = recycle(x, y, e->touchPointID, e->pressure);
  }
  touch->input->press();
}

void VxTouchManager::handleTouchMove(rt::Ref<prism::TouchEvent> e) {
  if (!_touchesCache || !e) return;
  if (rt::Ref<VxTouch> touch = _touchesCache->get(e->touchPointID)) {
    touch->setXY(rt::toInt(e->stageX), rt::toInt(e->stageY));
    touch->pressure = e->pressure;
  }
}

void VxTouchManager::handleTouchEnd(rt::Ref<prism::TouchEvent> e) {
  if (!_touchesCache || !e) return;
  // Only the input state changes here. The touch stays in list and _touchesCache so that
  // justReleased() can still report it.
  if (rt::Ref<VxTouch> touch = _touchesCache->get(e->touchPointID)) touch->input->release();
}

void VxTouchManager::update() {
  if (!list) return;
  // Runs from the back, because splice() shifts the later entries and a forward loop would skip
  // one.
  for (int32_t i = list->length() - 1; i >= 0; --i) {
    rt::Ref<VxTouch> touch = (*list)[i];
    if (!touch) {
      list->splice(i, 1);  // an empty slot a script wrote into the list: no touch to track
      continue;
    }
    // Tested before touch->update(), so a touch found at -1 is stepped once more and leaves only
    // when a later call finds 0.
    if (touch->input->current == 0) {
      touch->input->reset();
      _touchesCache->remove(touch->get_touchPointID());
      list->splice(i, 1);
      _inactiveTouches->push(touch);
    } else {
      touch->update();
    }
  }
}

void VxTouchManager::reset() {
  if (!list) return;
  _touchesCache->clear();
  for (int32_t i = 0; i < list->length(); ++i) {
    const rt::Ref<VxTouch> touch = list->get(i);
    if (!touch) continue;  // an empty slot a script wrote into the list
    touch->input->reset();
    _inactiveTouches->push(touch);
  }
  // Emptied in one go after the loop, so the indexes above stay valid.
  list->splice(0, list->length());
}

void VxTouchManager::destroy() {
  // A touch is in list or in _inactiveTouches, not both, as update() and reset() move it across;
  // each is therefore destroyed once.
  for (auto* arr : {&list, &_inactiveTouches}) {
    if (*arr)
      for (const rt::Ref<VxTouch>& touch : **arr)
        if (touch) touch->destroy();
    *arr = nullptr;
  }
  _touchesCache = nullptr;
}

}  // namespace vexel::input::touch
