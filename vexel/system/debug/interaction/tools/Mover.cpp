/*
 * Turns pointer movement between updates into movement of the selected objects. update acts as a
 * small state machine: a held pointer first starts a drag, later updates apply the distance moved,
 * and the release ends it. The pointer, keys and selection belong to the window; only the drag
 * flag and the last position are kept here.
 */
#include "vexel/system/debug/interaction/tools/Mover.h"

#include "vexel/system/debug/interaction/Interaction.h"
#include "vexel/system/debug/interaction/tools/Pointer.h"

namespace vexel::system::debug::interaction::tools {

namespace _Mover {
VX_REGISTER_DEBUGGER_ICON(GraphicMoverTool)
}  // namespace _Mover

RT_REGISTER(Mover)
void Mover::bind(rt::ClassBuilder<Mover>& c) {
  c.field("_dragging", &Mover::_dragging);
  c.field("_lastCursorPosition", &Mover::_lastCursorPosition);
  c.method("init", &Mover::init, {"Brain"});
  c.method("update", &Mover::update);
  c.method("startDragging", &Mover::startDragging);
  c.method("stopDragging", &Mover::stopDragging);
  c.method("doDragging", &Mover::doDragging);
  c.constructor<>();
}

rt::Ref<Tool> Mover::init(rt::Ref<Interaction> b) {
  Tool::init(b);
  _lastCursorPosition = keptPoint(b->vexelPointer->x, b->vexelPointer->y);
  _name = "Mover";
  _shortcut = b->macKeyboard ? rt::String("\u2318") : rt::String("Ctrl");
  // The button is given the icon's class, the cursor an instance of it.
  setButton(_Mover::GraphicMoverTool::staticClass().asValue());
  setCursor(rt::make<_Mover::GraphicMoverTool>(0, 0));
  return rt::Ref<Tool>(this);
}

void Mover::update() {
  rt::Ref<Interaction> b = brain();
  const int32_t shortcut = b->macKeyboard ? ToolKeys::COMMAND : ToolKeys::CONTROL;
  // A drag under way keeps running after the shortcut key is let go, so the release is still seen
  // and ends it.
  if (!isActive() && !b->keyPressed(shortcut) && !_dragging) return;
  // The first update of a drag moves nothing. The last position may be stale after skipped
  // updates, and refreshing it below before any movement is applied keeps the objects from
  // jumping.
  if (b->pointerPressed && !_dragging) startDragging();
  else if (b->pointerPressed) doDragging();
  else if (b->pointerJustReleased) stopDragging();
  _lastCursorPosition.set(b->vexelPointer->x, b->vexelPointer->y);
}

void Mover::startDragging() {
  if (_dragging) return;
  _dragging = true;
  rt::Ref<Interaction> b = brain();
  // When the drag comes from the shortcut, the same press also reached the active Pointer, whose
  // selection must be cancelled.
  if (!isActive())
    if (auto pointer = rt::dynamicCast<Pointer>(b->activeTool)) pointer->cancelSelection();
}

void Mover::doDragging() {
  rt::Ref<Interaction> b = brain();
  // If the pointer went from 100 to 104, each object moves by 4, keeping the distances within the
  // selection.
  const double dx = b->vexelPointer->x - _lastCursorPosition->x;
  const double dy = b->vexelPointer->y - _lastCursorPosition->y;
  auto members = b->selectedItems->members;
  for (int32_t i = 0; i < members->length(); ++i) {
    auto object = rt::dynamicCast<VxObject>(members->get(i));
    if (!object) continue;
    object->set_x(object->x + dx);
    object->set_y(object->y + dy);
  }
}

}  // namespace vexel::system::debug::interaction::tools
