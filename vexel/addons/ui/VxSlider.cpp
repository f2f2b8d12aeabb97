/*
 * Ties a numeric field of an object, found by name, to a handle dragged along a track.
 * Construction needs its order: first the object, then the field's name, then sizes and colours,
 * and last the sprites, which read them. After that update carries data both ways: a press on the
 * track moves the handle and updateValue writes the field, then the field is read back and sets
 * the handle and the value label, so a bound field has the last word on where the handle stands.
 * The widget form adds an event sent through VxUI.
 */
#include "vexel/addons/ui/VxSlider.h"

#include <algorithm>

#include "runtime/Error.h"
#include "runtime/Function.h"
#include "runtime/Num.h"
#include "runtime/Record.h"
#include "vexel/VxCamera.h"
#include "vexel/VxG.h"
#include "vexel/addons/ui/VxUI.h"
#include "vexel/input/mouse/VxMouse.h"
#include "vexel/math/VxMath.h"
#include "vexel/system/frontEnds/LogFrontEnd.h"
#include "vexel/system/frontEnds/SoundFrontEnd.h"
#include "vexel/util/VxColor.h"
#include "vexel/util/VxSpriteUtil.h"

namespace vexel::addons::ui {

using rt::String;

namespace {
// Where the track sits inside the slider: right of the ends' labels, under the name.
constexpr double TRACK_X = 7;
constexpr double TRACK_Y = 18;

String number(double n) { return String(rt::floatToText(n)); }

void logError(const String& text) { VxG::log->error(rt::Value(text)); }

// The text is centred in its field, so a caller places a label by giving a field whose middle lies
// where the text should be.
text::VxText::Ref label(double lx, double ly, double fieldWidth, const String& shown, int32_t color) {
  auto t = rt::make<text::VxText>(lx, ly, fieldWidth, shown);
  t->set_alignment("center");
  t->set_color(color);
  return t;
}
}  // namespace

RT_REGISTER(VxSlider)
void VxSlider::bind(rt::ClassBuilder<VxSlider>& c) {
  using S = VxSlider;
  c.field("body", &S::body);
  c.field("handle", &S::handle);
  c.field("minLabel", &S::minLabel);
  c.field("maxLabel", &S::maxLabel);
  c.field("nameLabel", &S::nameLabel);
  c.field("valueLabel", &S::valueLabel);
  c.field("value", &S::value);
  c.field("minValue", &S::minValue);
  c.field("maxValue", &S::maxValue);
  c.field("decimals", &S::decimals);
  c.field("clickSound", &S::clickSound);
  c.field("hoverSound", &S::hoverSound);
  c.field("hoverAlpha", &S::hoverAlpha);
  c.field("callback", &S::callback);
  c.field("setVariable", &S::setVariable);
  c.readOnly("expectedPos", &S::get_expectedPos);
  c.readOnly("relativePos", &S::get_relativePos);
  // Reading gives the plain field, while writing goes through set_varString, because a new name
  // must also be resolved into _field.
  c.field("varString", &S::varString).property(nullptr, &S::set_varString);
  c.field("_bounds", &S::_bounds);
  c.field("_width", &S::_width);
  c.field("_height", &S::_height);
  c.field("_thickness", &S::_thickness);
  c.field("_color", &S::_color);
  c.field("_handleColor", &S::_handleColor);
  c.field("_object", &S::_object);
  c.field("_lastPos", &S::_lastPos);
  c.field("_justClicked", &S::_justClicked);
  c.field("_justHovered", &S::_justHovered);
  c.method("destroy", &S::destroy);
  c.method("update", &S::update, {"elapsed"});
  c.method("set_x", &S::set_x, {"value"});
  c.method("set_y", &S::set_y, {"value"});
  c.method("set_varString", &S::set_varString, {"value"});
  c.method("get_expectedPos", &S::get_expectedPos);
  c.method("get_relativePos", &S::get_relativePos);
  c.method("updateBounds", &S::updateBounds);
  c.method("updateValue", &S::updateValue);
  c.method("mouseInRect", &S::mouseInRect, {"rect"});
  c.method("setTexts", &S::setTexts, {"Name", {"Value", true}, {"Min", rt::Value()}, {"Max", rt::Value()}, {"Size", 8}});
  c.method("createSlider", &S::createSlider);
  // These defaults serve callers that construct by name and repeat those of construct in the
  // header; change both together.
  c.constructor<rt::Value, String, double, double, double, double, int32_t, int32_t, int32_t, int32_t, int32_t>(
      {"Object", "VarString", {"X", 0}, {"Y", 0}, {"MinValue", 0}, {"MaxValue", 10}, {"Width", 100}, {"Height", 15},
       {"Thickness", 3}, {"Color", static_cast<int32_t>(0xFF000000u)}, {"HandleColor", static_cast<int32_t>(0xFF828282u)}});
}

void VxSlider::construct(rt::Value object, String name, double sx, double sy, double low, double high, int32_t width,
                         int32_t height, int32_t thickness, int32_t color, int32_t handleColor) {
  _justClicked = false;
  _justHovered = false;
  setVariable = true;
  callback = rt::Value();
  hoverAlpha = 0.5;
  decimals = 0;
  VxTypedSpriteGroup::construct(0, 0, 0);
  set_x(sx);
  set_y(sy);
  // Equal ends are reported but construction goes on: degenerate then keeps the handle at the left
  // end and avoids a division by zero.
  if (low == high) logError("VxSlider: MinValue and MaxValue can't be the same (" + number(low) + ")");
  // One place more than the finer end needs: ends 0 and 0.25 have 0 and 2 decimals, so the value
  // is shown with 3.
  decimals = std::max(math::VxMath::getDecimals(low), math::VxMath::getDecimals(high)) + 1;
  minValue = low;
  maxValue = high;
  // Must precede set_varString, which reads the field from _object to test the name.
  _object = std::move(object);
  set_varString(name);
  _width = width;
  _height = height;
  _thickness = thickness;
  _color = color;
  _handleColor = handleColor;
  createSlider();
}

void VxSlider::createSlider() {
  // get_expectedPos, get_relativePos and updateBounds add this offset to the slider's position, so
  // it has to match the place where body and handle are created.
  offset.set(TRACK_X, TRACK_Y);
  _bounds = math::VxRect::get(x + TRACK_X, y + TRACK_Y, _width, _height);
  // Sliders of one size, colour and thickness share one track bitmap.
  const String key = "slider:W=" + String(rt::intToText(_width)) + "H=" + String(rt::intToText(_height)) +
                     "C=" + util::VxColor::toHexString(_color, true, true) + "T=" + String(rt::intToText(_thickness));
  body = rt::make<VxSprite>(TRACK_X, TRACK_Y);
  body->makeGraphic(_width, _height, 0x00000000, false, key);
  util::VxSpriteUtil::drawLine(body, 0, _height / 2.0, _width, _height / 2.0,
                               rt::record({{"thickness", rt::Value(_thickness)}, {"color", rt::Value(_color)}}));
  handle = rt::make<VxSprite>(TRACK_X, TRACK_Y);
  handle->makeGraphic(_thickness, _height, _handleColor);
  nameLabel = label(TRACK_X, 0, _width, varString, _color);
  const double underTrack = _height + TRACK_Y + 3;
  valueLabel = label(TRACK_X, underTrack, _width, String(), _handleColor);
  // Both end labels are 100 wide and start 50 left of their end of the track. With a width of 100
  // their middles fall on 7 and 107, under the two ends.
  minLabel = label(TRACK_X - 50, underTrack, 100, number(minValue), _color);
  maxLabel = label(TRACK_X + _width - 50, underTrack, 100, number(maxValue), _color);
  for (const VxSprite::Ref& part : {body, handle, VxSprite::Ref(nameLabel), VxSprite::Ref(valueLabel),
                                    VxSprite::Ref(minLabel), VxSprite::Ref(maxLabel)}) {
    add(part);
    // Joining takes the group's scroll factor; the parts stay on the screen.
    part->scrollFactor.set(0, 0);
  }
}

// ---- binding ----

String VxSlider::set_varString(String name) {
  // The read is a trial whose result is dropped; an exception from it marks the name as unusable.
  try {
    rt::Reflect::getProperty(_object, name);
  } catch (const rt::Thrown&) {
    logError("Could not create VxSlider - '" + name + "' is not a valid field of '" + _object.toText() + "'");
    // Null is the unbound mark that update and updateValue test. _field is emptied with it, so no
    // handle to an earlier field stays behind.
    varString = nullptr;
    _field = {};
    return name;
  }
  varString = name;
  _field = rt::Reflect::resolve(_object, name);
  return name;
}

// ---- the handle ----

bool VxSlider::degenerate() const {
  // No room to move, or no range to map: the handle stays at the left end.
  return !handle || !(_width - handle->width > 0) || !(maxValue != minValue);
}

double VxSlider::get_relativePos() {
  if (degenerate()) return 0;
  // The handle's own width is not part of its travel. With a track of 100 and a handle of 3 it can
  // travel 97, so 48.5 past the left end gives 0.5.
  const double pos = (handle->x - x - offset->x) / (_width - handle->get_width());
  // The pointer may set the handle beyond its travel: 99 of 97 would be about 1.02 and is cut to
  // 1.
  return pos > 1 ? 1 : pos;
}

double VxSlider::get_expectedPos() {
  const double left = x + offset->x;
  if (degenerate()) return left;
  // The inverse of get_relativePos: value 5 in a range of 0 to 10 lands 48.5 past the left end
  // when the travel is 97.
  double pos = left + (_width - handle->get_width()) * (value - minValue) / (maxValue - minValue);
  if (pos > x + _width + offset->x) pos = x + _width + offset->x;
  else if (pos < left) pos = left;
  return pos;
}

void VxSlider::updateValue() {
  const double pos = get_relativePos();
  // A pointer held still ends here, so the field is not written and the callback not run again for
  // the same place.
  if (_lastPos == pos) return;
  if (setVariable && !varString.isNull()) {
    try {
      _field.setFloat(_object, valueAtHandle());
    } catch (const rt::Thrown& failure) {
      // Once: the slider lets the field go.
      logError("VxSlider: could not write '" + varString + "' of '" + _object.toText() + "': " +
               failure.value().toText());
      varString = nullptr;
      _field = {};
    }
  }
  // Stored before the callback runs, so a callback that calls updateValue again with the handle
  // unmoved returns at once.
  _lastPos = pos;
  if (!callback.isNull()) {
    rt::Value args[] = {rt::Value(pos)};
    rt::call(callback, args);
  }
  afterChange();
}

bool VxSlider::mouseInRect(math::VxRect::Ref rect) {
  if (!VxG::mouse || !rect) return false;
  // The parts have scroll factor 0, so the pointer is taken in the camera's view too and not in
  // world coordinates.
  math::VxPoint at = VxG::mouse->getPositionInCameraView(get_camera());
  const bool inside = math::VxMath::pointInVxRect(at->x, at->y, rect);
  // Gives the point back to its pool; it must not be read afterwards.
  at.put();
  return inside;
}

void VxSlider::update(double elapsed) {
  // Dragging lasts only while the pointer is inside the track's rectangle; past the edge the
  // handle no longer follows.
  if (mouseInRect(_bounds)) {
    if (hoverAlpha != 1) set_alpha(hoverAlpha);
    if (!hoverSound.isNull() && !_justHovered && VxG::sound) VxG::sound->play(rt::Value(hoverSound));
    _justHovered = true;
    if (VxG::mouse->get_pressed()) {
      math::VxPoint at = VxG::mouse->getPositionInCameraView(get_camera());
      handle->set_x(at->x);
      at.put();
      // Has to come before the field is read below, or the old value would pull the handle back
      // before the drag was written.
      updateValue();
      if (!clickSound.isNull() && !_justClicked) {
        if (VxG::sound) VxG::sound->play(rt::Value(clickSound));
        _justClicked = true;
      }
    } else {
      _justClicked = false;
    }
  } else {
    if (hoverAlpha != 1) set_alpha(1);
    _justHovered = false;
  }
  if (!varString.isNull()) {
    // A null reading leaves value at its last number, as does an unbound slider.
    rt::Value reading = _field.get(_object);
    if (!reading.isNull()) value = reading.toFloat();
  }
  const double expected = get_expectedPos();
  if (handle->x != expected) handle->set_x(expected);
  // Rounding touches the label alone; value and the field keep their full precision.
  valueLabel->set_text(number(math::VxMath::roundDecimal(value, decimals)));
  VxTypedSpriteGroup::update(elapsed);
}

// ---- position, texts and release ----

void VxSlider::updateBounds() {
  // construct sets the position before createSlider makes the rectangle, hence the test.
  if (_bounds) _bounds->set(x + offset->x, y + offset->y, _width, _height);
}

double VxSlider::set_x(double v) {
  VxTypedSpriteGroup::set_x(v);
  updateBounds();
  return x = v;
}

double VxSlider::set_y(double v) {
  VxTypedSpriteGroup::set_y(v);
  updateBounds();
  return y = v;
}

void VxSlider::setTexts(String name, bool showValue, String min, String max, int32_t size) {
  auto show = [](const text::VxText::Ref& t, const String& shown) {
    // Null hides a label, so calling with the default min and max hides both end labels. The bound
    // field is not affected by a new name text.
    if (shown.isNull()) {
      t->set_visible(false);
    } else {
      t->set_text(shown);
      t->set_visible(true);
    }
  };
  show(nameLabel, name);
  show(minLabel, min);
  show(maxLabel, max);
  valueLabel->set_visible(showValue);
  for (const text::VxText::Ref& t : {nameLabel, valueLabel, minLabel, maxLabel}) t->set_size(size);
}

void VxSlider::destroy() {
  for (VxSprite::Ref* part : {&body, &handle}) {
    if (*part) (*part)->destroy();
    *part = nullptr;
  }
  for (text::VxText::Ref* t : {&minLabel, &maxLabel, &nameLabel, &valueLabel}) {
    if (*t) (*t)->destroy();
    *t = nullptr;
  }
  // The rectangle came from the pool in createSlider and goes back once, since the reference is
  // cleared next.
  if (_bounds) _bounds->put();
  _bounds = nullptr;
  // Its object often owns it (a state's slider bound to the state): letting go breaks the
  // cycle once destroyed.
  _object = rt::Value();
  VxTypedSpriteGroup::destroy();
}

// ---- the widget form ----

RT_REGISTER(VxUISlider)
void VxUISlider::bind(rt::ClassBuilder<VxUISlider>& c) {
  // The registry is given this variable's address, so it has to outlive the call.
  static String changeEvent = CHANGE_EVENT;
  c.staticField("CHANGE_EVENT", &changeEvent);
  c.field("name", &VxUISlider::name);
  c.field("broadcastToVxUI", &VxUISlider::broadcastToVxUI);
  c.constructor<rt::Value, String, double, double, double, double, int32_t, int32_t, int32_t, int32_t, int32_t>(
      {"Object", "VarString", {"X", 0}, {"Y", 0}, {"MinValue", 0}, {"MaxValue", 10}, {"Width", 100}, {"Height", 15},
       {"Thickness", 3}, {"Color", static_cast<int32_t>(0xFF000000u)}, {"HandleColor", static_cast<int32_t>(0xFF828282u)}});
}

void VxUISlider::construct(rt::Value object, String name, double sx, double sy, double low, double high,
                           int32_t width, int32_t height, int32_t thickness, int32_t color, int32_t handleColor) {
  broadcastToVxUI = true;
  VxSlider::construct(std::move(object), name, sx, sy, low, high, width, height, thickness, color, handleColor);
}

void VxUISlider::afterChange() {
  // The event carries the value in the slider's range, unlike the callback's place: halfway from 0
  // to 10 the callback gets 0.5 and the event 5.
  if (broadcastToVxUI) VxUI::event(CHANGE_EVENT, rt::Value(Ref(this)), rt::Value(valueAtHandle()), nullptr);
}

}  // namespace vexel::addons::ui
