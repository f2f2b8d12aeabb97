/*
 * Lets the user drag corner markers to rotate or scale a selected sprite. activate picks the
 * target; each update then refreshes the pointer position, the target's area and the markers, in
 * that order, before testing for a press on a marker and advancing the action under way. An action
 * works from the values startAction saved, not from the previous frame, so repeated updates do not
 * pile up. draw only reads the markers update left behind. init must come first, as it creates the
 * markers and the tooltip that the rest relies on.
 */
#include "vexel/system/debug/interaction/tools/Transform.h"

#include <cmath>
#include <numbers>

#include "runtime/Error.h"
#include "runtime/Function.h"
#include "vexel/VxCamera.h"
#include "vexel/VxG.h"
#include "vexel/math/VxAngle.h"
#include "vexel/math/VxMath.h"
#include "vexel/system/debug/interaction/Interaction.h"
#include "vexel/system/frontEnds/DebuggerFrontEnd.h"
#include "vexel/system/frontEnds/SignalFrontEnd.h"
#include "vexel/util/VxSpriteUtil.h"

namespace vexel::system::debug::interaction::tools {

namespace _Transform {
VX_REGISTER_DEBUGGER_ICON(GraphicTransformTool)
VX_REGISTER_DEBUGGER_ICON(GraphicTransformCursorDefault)
VX_REGISTER_DEBUGGER_ICON(GraphicTransformCursorScaleY)
VX_REGISTER_DEBUGGER_ICON(GraphicTransformCursorScaleX)
VX_REGISTER_DEBUGGER_ICON(GraphicTransformCursorScaleXY)
VX_REGISTER_DEBUGGER_ICON(GraphicTransformCursorRotate)
}  // namespace _Transform

using math::VxPoint;

namespace {
constexpr uint32_t kMagenta = 0xFF00FF;


// Looked up through VxG::camera on each call, so a replaced camera is followed.
const math::VxPoint& scroll() { return VxG::camera->scroll; }

void markerLineStyle(const rt::Ref<prism::Graphics>& gfx) {
  gfx->lineStyle(0.9, kMagenta, 1, false, "normal", "square");
}
}  // namespace

RT_REGISTER(Transform)
void Transform::bind(rt::ClassBuilder<Transform>& c) {
  for (const char* name : {"OUTLINE_PADDING", "MARKER_SIZE", "MARKER_INTERACTION_DISTANCE", "RESIZE_STEP",
                           "CURSOR_ROTATE", "CURSOR_SCALE_X", "CURSOR_SCALE_Y", "CURSOR_SCALE_XY", "MARKER_ROTATE",
                           "MARKER_SCALE_X", "MARKER_SCALE_XY", "MARKER_SCALE_Y"})
    c.listedStatic(name);
  c.field("_actionTargetStartScale", &Transform::_actionTargetStartScale);
  c.field("_actionTargetStartAngle", &Transform::_actionTargetStartAngle);
  c.field("_actionStartPoint", &Transform::_actionStartPoint);
  c.field("_actionHappening", &Transform::_actionHappening);
  c.field("_actionMarker", &Transform::_actionMarker);
  c.field("_actionScaleDirection", &Transform::_actionScaleDirection);
  c.field("_tooltip", &Transform::_tooltip);
  c.field("_markers", &Transform::_markers);
  c.field("_target", &Transform::_target);
  c.field("_targetArea", &Transform::_targetArea);
  c.field("_mouseCursor", &Transform::_mouseCursor);
  c.method("init", &Transform::init, {"Brain"});
  c.method("update", &Transform::update);
  c.method("draw", &Transform::draw);
  c.method("activate", &Transform::activate);
  c.method("deactivate", &Transform::deactivate);
  c.method("updateTargetArea", &Transform::updateTargetArea);
  c.method("updateMarkersPosition", &Transform::updateMarkersPosition);
  c.method("updateMarkersRotation", &Transform::updateMarkersRotation, {"width", "height"});
  c.method("handleInteractionsWithMarkersUI", &Transform::handleInteractionsWithMarkersUI);
  c.method("getCursorNameByMarker", &Transform::getCursorNameByMarker, {"marker"});
  c.method("startAction", &Transform::startAction, {"marker"});
  c.method("updateAction", &Transform::updateAction);
  c.method("stopAction", &Transform::stopAction);
  c.method("updateRotateAction", &Transform::updateRotateAction);
  c.method("updateScaleAction", &Transform::updateScaleAction);
  c.method("updateScaleActionDirection", &Transform::updateScaleActionDirection);
  c.method("showTooltip", &Transform::showTooltip, {"message"});
  c.method("formatFloat", &Transform::formatFloat, {"value"});
  c.method("drawTargetAreaOutline", &Transform::drawTargetAreaOutline, {"gfx"});
  c.method("drawMarkers", &Transform::drawMarkers, {"gfx"});
  c.constructor<>();
}

void Transform::construct() {
  _mouseCursor = keptPoint();
  _targetArea = rt::make<math::VxRect>();
  // Stays empty until init adds the four points.
  _markers = rt::make<rt::Array<VxPoint>>();
  _actionScaleDirection = keptPoint();
  _actionStartPoint = keptPoint();
  _actionTargetStartScale = keptPoint();
}

rt::Ref<Tool> Transform::init(rt::Ref<Interaction> b) {
  Tool::init(b);
  _name = "Transform";
  setButton(_Transform::GraphicTransformTool::staticClass().asValue());
  setCursor(rt::make<_Transform::GraphicTransformCursorDefault>(0, 0));
  // These cursors are registered under the same names getCursorNameByMarker returns, which is how
  // cursorInUse selects them.
  b->registerCustomCursor(CURSOR_ROTATE, rt::make<_Transform::GraphicTransformCursorRotate>(0, 0));
  b->registerCustomCursor(CURSOR_SCALE_X, rt::make<_Transform::GraphicTransformCursorScaleX>(0, 0));
  b->registerCustomCursor(CURSOR_SCALE_Y, rt::make<_Transform::GraphicTransformCursorScaleY>(0, 0));
  b->registerCustomCursor(CURSOR_SCALE_XY, rt::make<_Transform::GraphicTransformCursorScaleXY>(0, 0));
  _tooltip = Tooltip::add(nullptr, "");
  _tooltip->textField->wordWrap = false;
  // Exactly four, as the MARKER_ constants are used as indexes 0 to 3 into this list.
  for (int i = 0; i < 4; ++i) _markers->push(keptPoint());
  // Sets _actionMarker to -1 and hides the tooltip, so it has to follow the tooltip's creation.
  stopAction();
  // Never taken off; held weakly, so it keeps nothing alive.
  VxG::signals->preStateSwitch->add(rt::bindWeakQuiet(this, &Transform::dropTarget));
  return rt::Ref<Tool>(this);
}

void Transform::activate() {
  // Cleared first, so that activating with nothing selected does not bring back an earlier target.
  _target = nullptr;
  rt::Ref<group::VxTypedGroup> selection = brain()->selectedItems;
  if (selection->length == 0) return;
  const auto members = selection->members->items();
  for (const rt::Ref<VxBasic>& member : members) {
    auto object = rt::dynamicCast<VxObject>(member);
    // The scrollFactor test stands before isOnScreen, which is thus never called on an object that
    // lacks one.
    if (!object || !object->scrollFactor || !object->isOnScreen()) continue;
    _target = rt::dynamicCast<VxSprite>(object);
    break;
  }
  brain()->shouldDrawItemsSelection = false;
}

void Transform::deactivate() { brain()->shouldDrawItemsSelection = true; }

bool Transform::targetUsable() {
  if (!_target) return false;
  if (_target->scale && _target->origin) return true;
  _target = nullptr;
  // Ending the action also hides the tooltip, which would otherwise stay up with no target to
  // follow. stopAction does not touch _target, so it may already be null.
  if (_actionHappening) stopAction();
  return false;
}

void Transform::update() {
  if (!isActive() || !targetUsable()) return;
  rt::Ref<Interaction> b = brain();
  _mouseCursor.set(b->vexelPointer->x - scroll()->x, b->vexelPointer->y - scroll()->y);
  updateTargetArea();
  updateMarkersPosition();
  handleInteractionsWithMarkersUI();
  if (_actionHappening) {
    updateAction();
    // Comes after updateAction, so the movement made up to the release still counts.
    if (b->pointerJustReleased) stopAction();
  }
}

void Transform::updateTargetArea() {
  // update returns early without a target, so this branch serves only other callers.
  if (!_target) {
    _targetArea->x = _targetArea->y = 0;
    _targetArea->width = _targetArea->height = 0;
    return;
  }
  _targetArea->x = _target->x - scroll()->x;
  _targetArea->y = _target->y - scroll()->y;
  _targetArea->width = _target->get_width();
  _targetArea->height = _target->get_height();
}

// Pads the area by 5 on each side and sets the corners clockwise from the top left. An area at
// (100, 50) of 40 x 20 gives (95, 45), (145, 45), (145, 75) and (95, 75). The outline is drawn in
// this order, so swapping two markers would make its sides cross.
void Transform::updateMarkersPosition() {
  const double left = _targetArea->x - OUTLINE_PADDING, top = _targetArea->y - OUTLINE_PADDING;
  const double width = _targetArea->width + OUTLINE_PADDING * 2, height = _targetArea->height + OUTLINE_PADDING * 2;
  marker(MARKER_ROTATE).set(left, top);
  marker(MARKER_SCALE_X).set(left + width, top);
  marker(MARKER_SCALE_XY).set(left + width, top + height);
  marker(MARKER_SCALE_Y).set(left, top + height);
  if (_target->angle != 0) updateMarkersRotation(width, height);
}

// Turns the markers about the middle of the padded box. The centre is derived from marker 0 as the
// unrotated top left corner, so this must follow a fresh placement; a second call in a row would
// start from a wrong centre. With the box at (95, 45) of 50 x 30, the centre is (120, 60), and at
// 90 degrees marker 0 moves to about (135, 35).
void Transform::updateMarkersRotation(double width, double height) {
  const double radians = _target->angle * std::numbers::pi / 180;
  const double cx = marker(0)->x + width * 0.5, cy = marker(0)->y + height * 0.5;
  const double cos = math::VxMath::fastCos(radians), sin = math::VxMath::fastSin(radians);
  for (const VxPoint& m : *_markers) {
    // Both coordinates are copied first, since each new one depends on both old ones.
    const double x = m->x, y = m->y;
    m.set(cx + cos * (x - cx) - sin * (y - cy), cy + sin * (x - cx) + cos * (y - cy));
  }
}

void Transform::handleInteractionsWithMarkersUI() {
  // During an action the cursor keeps its shape, and passing over another marker cannot start a
  // second action.
  if (_actionHappening) return;
  rt::String name = "";
  const int32_t n = _markers->length();
  for (int32_t i = 0; i < n; ++i) {
    // A distance of exactly 5 still hits. The padding keeps neighbouring markers at least 10 apart
    // when the target's size is not negative, so their reaches can at most touch.
    if (_mouseCursor.distanceTo(marker(i)) > MARKER_INTERACTION_DISTANCE) continue;
    name = getCursorNameByMarker(i);
    if (brain()->pointerJustPressed) {
      startAction(i);
      break;
    }
  }
  if (name != "") setCursorInUse(name);
  else useDefaultCursor();
}

rt::String Transform::getCursorNameByMarker(int32_t m) {
  switch (m) {
    case MARKER_ROTATE: return CURSOR_ROTATE;
    case MARKER_SCALE_X: return CURSOR_SCALE_X;
    case MARKER_SCALE_XY: return CURSOR_SCALE_XY;
    case MARKER_SCALE_Y: return CURSOR_SCALE_Y;
    default: return "";
  }
}

void Transform::startAction(int32_t m) {
  if (_actionHappening) return;
  _actionHappening = true;
  _actionMarker = m;
  rt::Ref<Interaction> b = brain();
  // Same formula as _mouseCursor, so the first scale step, taken in the same update, has a
  // distance of zero and leaves the scale as it was.
  _actionStartPoint.set(b->vexelPointer->x - scroll()->x, b->vexelPointer->y - scroll()->y);
  _actionTargetStartAngle = math::VxAngle::angleBetweenPoint(_target, marker(MARKER_ROTATE), true);
  // Copies the numbers, because the target's own scale changes throughout the drag.
  _actionTargetStartScale.set(_target->scale->x, _target->scale->y);
}

void Transform::updateAction() {
  // The marker is -1 while idle; without this test a negative number would be treated as a scale
  // marker.
  if (!_actionHappening || _actionMarker < 0) return;
  if (_actionMarker == MARKER_ROTATE) updateRotateAction();
  else updateScaleAction();
}

void Transform::updateRotateAction() {
  // The angle is the pointer's direction from the target less the saved one: with -135 saved and
  // the pointer now at -90, it becomes 45.
  _target->set_angle(math::VxAngle::angleBetweenPoint(_target, brain()->vexelPointer, true) - _actionTargetStartAngle);
  showTooltip("deg: " + formatFloat(_target->angle) + "\nrad: " + formatFloat(_target->angle * std::numbers::pi / 180));
}

void Transform::updateScaleActionDirection() {
  const double dx = _mouseCursor->x - _actionStartPoint->x, dy = _mouseCursor->y - _actionStartPoint->y;
  _actionScaleDirection.set(dx >= 0 ? 1 : -1, dy >= 0 ? 1 : -1);
}

void Transform::updateScaleAction() {
  // Has to run first, as the signs it stores are used in both deltas below.
  updateScaleActionDirection();
  // Ten units of movement change the scale by 1. From a scale of 1, dragging 25 to the right gives
  // 3.5, and 25 to the left gives -1.5.
  const double deltaX = std::abs(_mouseCursor->x - _actionStartPoint->x) * _actionScaleDirection->x / RESIZE_STEP;
  const double deltaY = std::abs(_mouseCursor->y - _actionStartPoint->y) * _actionScaleDirection->y / RESIZE_STEP;
  if (_actionMarker == MARKER_SCALE_X || _actionMarker == MARKER_SCALE_XY)
    _target->scale->set_x(_actionTargetStartScale->x + deltaX);
  if (_actionMarker == MARKER_SCALE_XY || _actionMarker == MARKER_SCALE_Y)
    _target->scale->set_y(_actionTargetStartScale->y + deltaY);
  _target->updateHitbox();
  // Written after updateHitbox, so this value is the one that remains. It is taken from the
  // unscaled frame: 32 x 16 gives (16, 8) at any scale.
  _target->origin.set(_target->frameWidth * 0.5, _target->frameHeight * 0.5);
  // The size is read only now, after the hit box has been brought up to date with the new scale.
  showTooltip("w: " + formatFloat(_target->get_width()) + "\nh: " + formatFloat(_target->get_height()));
}

void Transform::stopAction() {
  _actionHappening = false;
  _actionMarker = -1;
  _tooltip->setVisible(false);
}

void Transform::showTooltip(rt::String message) {
  if (!_tooltip->visible) _tooltip->setVisible(true);
  // Set on each call, so the tooltip follows the target and the scroll during the drag.
  _tooltip->x = _target->x - scroll()->x;
  _tooltip->y = _target->y - scroll()->y;
  _tooltip->setText(message);
}

rt::String Transform::formatFloat(double value) {
  // Rounds to the debugger's precision setting: with 2, 1.2345 reads 1.23.
  return rt::Value(math::VxMath::roundDecimal(value, VxG::debugger->precision)).toText();
}

void Transform::draw() {
  rt::Ref<prism::Graphics> gfx = brain()->getDebugGraphics();
  // targetUsable is asked again because the target may have been destroyed since update ran. It
  // comes before isActive, so a destroyed target is let go even while another tool is active.
  if (!gfx || !targetUsable() || !isActive()) return;
  drawTargetAreaOutline(gfx);
  drawMarkers(gfx);
  if (VxG::renderBlit) VxG::camera->buffer->draw(util::VxSpriteUtil::flashGfxSprite());
}

void Transform::drawTargetAreaOutline(rt::Ref<prism::Graphics> gfx) {
  markerLineStyle(gfx);
  gfx->moveTo(marker(0)->x, marker(0)->y);
  for (int32_t i = 0; i < _markers->length(); ++i) gfx->lineTo(marker(i)->x, marker(i)->y);
  // Closes the outline from the last marker back to the first.
  gfx->lineTo(marker(0)->x, marker(0)->y);
}

void Transform::drawMarkers(rt::Ref<prism::Graphics> gfx) {
  markerLineStyle(gfx);
  gfx->beginFill(kMagenta);
  for (int32_t i = 0; i < _markers->length(); ++i) {
    const VxPoint& m = marker(i);
    // The rotation marker is round to set it apart. The 1.5 is half of MARKER_SIZE and centres the
    // square on its point, so the two must change together.
    if (i == MARKER_ROTATE) gfx->drawCircle(m->x, m->y, 2.7);
    else gfx->drawRect(m->x - 1.5, m->y - 1.5, MARKER_SIZE, MARKER_SIZE);
  }
  gfx->endFill();
}

}  // namespace vexel::system::debug::interaction::tools
