/*
 * Gives the engine's button six looks, three normal and three toggled, with a colour and
 * visibility for the label in each, plus resizing and events sent to VxUI. The mouse handlers run
 * the engine's handler, then applyLook, then report, with a toggle flipped before all of them.
 * doResize rebuilds the graphic and recentres the label, which stores an offset that placeLabel
 * adds whenever the button moves or updates. The templates are compiled and registered here for
 * sprite and text labels.
 */
#include "vexel/addons/ui/VxUITypedButton.h"

#include <cmath>

#include "runtime/Num.h"
#include "vexel/addons/ui/VxUI.h"
#include "vexel/addons/ui/VxUIText.h"
#include "vexel/addons/ui/interfaces/IResizable.h"

namespace vexel::addons::ui {

namespace {
// Guards lookups by status, which can lie past the end of a per-status array; a null array counts
// as empty.
bool inRange(int32_t index, const rt::ArrayBase* array) { return array && index >= 0 && index < array->length(); }
}  // namespace

// Each label type needs its own name, as the registry at the end of the file looks classes up by
// it. The language wants these specialisations ahead of the code that uses them.
template <>
const char* const VxUITypedButton<VxSprite>::className = "vexel.addons.ui.VxUITypedButton";
template <>
const char* const VxUITypedButton<text::VxText>::className = "vexel.addons.ui.VxUITypedButton_vexel_text_VxText";

template <class T>
const rt::ClassInfo& VxUITypedButton<T>::staticClass() {
  // Built on the first call and kept, so each label type has one class info for the whole run.
  static const rt::ClassInfo* info = rt::buildClassInfo<VxUITypedButton<T>>(className);
  return *info;
}

template <class T>
void VxUITypedButton<T>::bind(rt::ClassBuilder<VxUITypedButton>& c) {
  using B = VxUITypedButton;
  // The event names by name; the button's own code sends the constants.
  static rt::String click = CLICK_EVENT, over = OVER_EVENT, down = DOWN_EVENT, out = OUT_EVENT;
  // The builder is given addresses, which is why these strings are static and outlive this call.
  c.staticField("CLICK_EVENT", &click);
  c.staticField("OVER_EVENT", &over);
  c.staticField("DOWN_EVENT", &down);
  c.staticField("OUT_EVENT", &out);
  c.field("name", &B::name);
  c.field("resize_ratio", &B::resize_ratio);
  c.field("resize_ratio_axis", &B::resize_ratio_axis);
  c.field("resize_point", &B::resize_point).property(nullptr, &B::set_resize_point);
  c.field("tile", &B::tile);
  c.field("has_toggle", &B::has_toggle);
  c.field("toggled", &B::toggled).property(nullptr, &B::set_toggled);
  c.field("broadcastToVxUI", &B::broadcastToVxUI);
  c.field("inputOver", &B::inputOver);
  c.readOnly("justMousedOver", &B::get_justMousedOver);
  c.readOnly("mouseIsOver", &B::get_mouseIsOver);
  c.readOnly("mouseIsOut", &B::get_mouseIsOut);
  c.readOnly("justMousedOut", &B::get_justMousedOut);
  c.field("up_color", &B::up_color);
  c.field("over_color", &B::over_color);
  c.field("down_color", &B::down_color);
  c.field("up_toggle_color", &B::up_toggle_color);
  c.field("over_toggle_color", &B::over_toggle_color);
  c.field("down_toggle_color", &B::down_toggle_color);
  c.field("up_visible", &B::up_visible);
  c.field("over_visible", &B::over_visible);
  c.field("down_visible", &B::down_visible);
  c.field("up_toggle_visible", &B::up_toggle_visible);
  c.field("over_toggle_visible", &B::over_toggle_visible);
  c.field("down_toggle_visible", &B::down_toggle_visible);
  c.field("toggle_label", &B::toggle_label).property(nullptr, &B::set_toggle_label);
  c.field("round_labels", &B::round_labels);
  // The casts give the pointers the type of members of this class even where a base class declares
  // them, and choose among overloads by signature.
  c.field("skipButtonUpdate", static_cast<bool B::*>(&B::skipButtonUpdate))
      .property(static_cast<bool (B::*)() const>(&B::get_skipButtonUpdate),
                static_cast<bool (B::*)(bool)>(&B::set_skipButtonUpdate));
  c.field("params", &B::params).property(nullptr, &B::set_params);
  c.field("autoResizeLabel", &B::autoResizeLabel);
  c.field("_autoCleanup", &B::_autoCleanup);
  c.field("_assetsToCleanup", &B::_assetsToCleanup);
  c.field("_no_graphic", &B::_no_graphic);
  c.field("_src_w", &B::_src_w);
  c.field("_src_h", &B::_src_h);
  c.field("_frame_indeces", &B::_frame_indeces);
  c.field("_slice9_arrays", &B::_slice9_arrays);
  c.field("_slice9_assets", &B::_slice9_assets);
  c.field("_centerLabelOffset", &B::_centerLabelOffset);
  c.method("destroy", &B::destroy);
  c.method("update", &B::update, {"elapsed"});
  c.method("draw", &B::draw);
  c.method("set_visible", &B::set_visible, {"Value"});
  c.method("set_x", &B::set_x, {"Value"});
  c.method("set_y", &B::set_y, {"Value"});
  c.method("graphicLoaded", &B::graphicLoaded);
  c.method("updateStatusAnimation", &B::updateStatusAnimation);
  c.method("updateButton", &B::updateButton);
  c.method("onUpHandler", &B::onUpHandler);
  c.method("onDownHandler", &B::onDownHandler);
  c.method("onOverHandler", &B::onOverHandler);
  c.method("onOutHandler", &B::onOutHandler);
  c.method("copyStyle", &B::copyStyle, {"cb"});
  c.method("resize", &B::resize, {"W", "H"});
  c.method("autoCenterLabel", &B::autoCenterLabel);
  c.method("set_toggled", &B::set_toggled, {"b"});
  c.method("set_toggle_label", &B::set_toggle_label, {"t"});
  c.method("set_skipButtonUpdate", static_cast<bool (B::*)(bool)>(&B::set_skipButtonUpdate), {"b"});
  c.method("set_params", &B::set_params, {"p"});
  c.method("get_justMousedOver", &B::get_justMousedOver);
  c.method("get_justMousedOut", &B::get_justMousedOut);
  c.method("get_mouseIsOver", &B::get_mouseIsOver);
  c.method("get_mouseIsOut", &B::get_mouseIsOut);
  c.method("forceStateHandler", &B::forceStateHandler, {"event"});
  c.method("setAllLabelOffsets", &B::setAllLabelOffsets, {"X", "Y"});
  c.method("setCenterLabelOffset", &B::setCenterLabelOffset, {"X", "Y"});
  c.method("getCenterLabelOffset", &B::getCenterLabelOffset);
  c.method("doResize", &B::doResize, {"W", "H", {"redraw", true}});
  c.method("fetchAndShowCorrectLabel", &B::fetchAndShowCorrectLabel);
  c.method("getBmp", &B::getBmp, {"asset"});
  c.method("loadGraphicSlice9", &B::loadGraphicSlice9,
           {{"assets", rt::Value()}, {"W", 80}, {"H", 20}, {"slice9", rt::Value()}, {"Tile", 0},
            {"Resize_Ratio", -1}, {"isToggle", false}, {"src_w", 0}, {"src_h", 0}, {"frame_indeces", rt::Value()}});
  c.method("loadGraphicsUpOverDown", &B::loadGraphicsUpOverDown,
           {"asset", {"for_toggle", false}, {"key", rt::Value()}});
  c.method("loadGraphicsMultiple", &B::loadGraphicsMultiple, {"assets", {"key", ""}});
  c.method("grabButtonFrame", &B::grabButtonFrame,
           {"all_frames", "button_state", {"has_toggle", false}, {"src_w", 0}, {"src_h", 0}, {"key", rt::Value()}});
  c.method("assembleButtonFrames", &B::assembleButtonFrames, {"btn_up", "btn_over", "btn_down"});
  c.method("combineToggleBitmaps", &B::combineToggleBitmaps, {"normal", "toggle"});
  c.method("copyGraphic", &B::copyGraphic, {"cb"});
  c.method("addToCleanup", &B::addToCleanup, {"str"});
  c.method("cleanup", &B::cleanup);
  // The word template is required because the builder's type depends on T; without it the angle
  // bracket would parse as less-than.
  c.template constructor<double, double, rt::Value>({{"X", 0}, {"Y", 0}, "OnClick"});
}

template <class T>
void VxUITypedButton<T>::construct(double x, double y, rt::Value onClick) {
  // Made ahead of the base construct, so the list exists for anything that construct sets off.
  _assetsToCleanup = rt::make<rt::Array<rt::String>>();
  Super::construct(x, y, std::move(onClick));
  // Null until the base construct has returned, so code that can run during it has to test this
  // offset first.
  _centerLabelOffset = math::VxPoint::get(0, 0);
  // Slots 3 to 5 repeat the first three in toggled form; updateStatusAnimation relies on that
  // distance of 3.
  this->statusAnimations->set(3, "normal_toggled");
  this->statusAnimations->set(4, "highlight_toggled");
  this->statusAnimations->set(5, "pressed_toggled");
  // Full opacity for the label in the first three statuses.
  this->labelAlphas = rt::newArray<double>({1, 1, 1});
  inputOver = rt::make<input::VxInput>(0);
}

// ---- looks and events ----

template <class T>
rt::Value& VxUITypedButton<T>::lookColor(int32_t look) {
  switch (look) {
    case OVER: return over_color;
    case DOWN: return down_color;
    case UP_TOGGLED: return up_toggle_color;
    case OVER_TOGGLED: return over_toggle_color;
    case DOWN_TOGGLED: return down_toggle_color;
    default: return up_color;
  }
}

template <class T>
bool& VxUITypedButton<T>::lookVisible(int32_t look) {
  switch (look) {
    case OVER: return over_visible;
    case DOWN: return down_visible;
    case UP_TOGGLED: return up_toggle_visible;
    case OVER_TOGGLED: return over_toggle_visible;
    case DOWN_TOGGLED: return down_toggle_visible;
    default: return up_visible;
  }
}

// The cast lets a const getter share the switch above; it reads and returns a copy, so the button
// is not changed.
template <class T>
rt::Value VxUITypedButton<T>::get_lookColor(int32_t look) const {
  return const_cast<VxUITypedButton*>(this)->lookColor(look);
}
template <class T>
rt::Value VxUITypedButton<T>::set_lookColor(int32_t look, rt::Value color) {
  return lookColor(look) = std::move(color);
}
template <class T>
bool VxUITypedButton<T>::get_lookVisible(int32_t look) const {
  return const_cast<VxUITypedButton*>(this)->lookVisible(look);
}
template <class T>
bool VxUITypedButton<T>::set_lookVisible(int32_t look, bool visible) {
  return lookVisible(look) = visible;
}

// Chooses which label to show and gives it the visibility and colour of the look.
template <class T>
void VxUITypedButton<T>::applyLook(int32_t look) {
  if (!this->label) return;
  LabelRef shown = fetchAndShowCorrectLabel();
  // Works because the toggled looks follow UP_TOGGLED in the same order as the normal ones, so
  // OVER becomes OVER_TOGGLED.
  if (toggled) look += UP_TOGGLED;
  // Set after the fetch, which may just have made the label visible, so the look has the last word
  // here.
  shown->set_visible(lookVisible(look));
  const rt::Value& color = lookColor(look);
  // A null colour changes nothing, so a colour set for one look carries on into a following look
  // that has none.
  if (!color.isNull()) shown->set_color(color.toInt());
}

// Sends the button and its params along with the event name, and stays silent when broadcasting is
// off.
template <class T>
void VxUITypedButton<T>::report(const char* event) {
  if (broadcastToVxUI) VxUI::event(event, rt::Value(self()), rt::Value(), params);
}

template <class T>
void VxUITypedButton<T>::onUpHandler() {
  // The toggle flips before the click callback, which sees the new state.
  if (has_toggle) set_toggled(!toggled);
  Super::onUpHandler();
  applyLook(UP);
  report(CLICK_EVENT);
}

template <class T>
void VxUITypedButton<T>::onDownHandler() {
  Super::onDownHandler();
  applyLook(DOWN);
  report(DOWN_EVENT);
}

// Pressing inputOver records the hover; onOutHandler, set_visible and update are the places that
// release it.
template <class T>
void VxUITypedButton<T>::onOverHandler() {
  Super::onOverHandler();
  if (inputOver) inputOver->press();
  applyLook(OVER);
  report(OVER_EVENT);
}

template <class T>
void VxUITypedButton<T>::onOutHandler() {
  Super::onOutHandler();
  if (inputOver) inputOver->release();
  applyLook(UP);
  report(OUT_EVENT);
}

// Runs the full handler, so callbacks and broadcasts happen as with real input, and a click also
// flips a toggle. Unknown names do nothing.
template <class T>
void VxUITypedButton<T>::forceStateHandler(rt::String event) {
  if (event == OUT_EVENT) onOutHandler();
  else if (event == OVER_EVENT) onOverHandler();
  else if (event == DOWN_EVENT) onDownHandler();
  else if (event == CLICK_EVENT) onUpHandler();
}

// The field is stored first because updateStatusAnimation reads it to choose between normal and
// toggled animations. The label catches up at the next handler or update.
template <class T>
bool VxUITypedButton<T>::set_toggled(bool value) {
  toggled = value;
  updateStatusAnimation();
  return toggled;
}

// Refused with null while there is no main label, and a toggle label set before stays. Drawing
// looks and placing labels both start from the main one.
template <class T>
typename VxUITypedButton<T>::LabelRef VxUITypedButton<T>::set_toggle_label(LabelRef value) {
  if (!this->label) return nullptr;
  return toggle_label = std::move(value);
}

// Takes its own pooled copy, so the caller keeps and releases the point passed in. The old copy
// goes back to the pool first, and null simply clears the setting.
template <class T>
math::VxPoint VxUITypedButton<T>::set_resize_point(math::VxPoint point) {
  if (resize_point) resize_point.put();
  resize_point = point ? math::VxPoint::get(point->x, point->y) : math::VxPoint();
  return resize_point;
}

// Returns the label the present state calls for and hides the other one. Toggled without a toggle
// label falls back to the main label; on a button without toggling, visibility is not touched.
template <class T>
typename VxUITypedButton<T>::LabelRef VxUITypedButton<T>::fetchAndShowCorrectLabel() {
  if (!has_toggle) return this->label;
  if (toggled && toggle_label) {
    if (this->label) this->label->set_visible(false);
    toggle_label->set_visible(true);
    return toggle_label;
  }
  if (toggle_label) toggle_label->set_visible(false);
  if (this->label) this->label->set_visible(true);
  return this->label;
}

// ---- the frame ----

template <class T>
double VxUITypedButton<T>::labelCoordinate(double position, double centre, double offset) const {
  // For example, a button at 100 with a centring offset of 12.5 and a status offset of 1 gives
  // 113.5.
  const double at = centre + position + offset;
  // Adding a half before cutting off the fraction rounds positive positions to the nearest whole
  // pixel: 113.5 becomes 114, and 113.4 stays 113.
  return round_labels ? std::trunc(at + 0.5) : at;
}

template <class T>
void VxUITypedButton<T>::update(double elapsed) {
  Parent::update(elapsed);
  // The pointer left without an out event (the button went back to normal by itself).
  if (inputOver && this->status == vexel::ui::VxButtonStatus::NORMAL && inputOver->get_pressed() &&
      !(this->input && this->input->get_justReleased()))
    inputOver->release();
  // Advances the hover input once a frame, after any release above, and also for buttons without a
  // label.
  if (inputOver) inputOver->update();
  if (!this->label) return;
  LabelRef shown = fetchAndShowCorrectLabel();
  // Repeated every frame because the offset depends on the status, which may have changed since
  // the label was last placed.
  placeLabel(shown);
  // The label shares the button's scroll factor (set_label gave it the same point); a
  // toggle label is the caller's and takes the values only, so its destroy cannot pool
  // the button's point.
  if (shown->scrollFactor != this->scrollFactor) shown->scrollFactor->set(this->scrollFactor->x, this->scrollFactor->y);
}

// The toggle label is not part of the base drawing, so it is drawn here, on top and on the
// button's own cameras.
template <class T>
void VxUITypedButton<T>::draw() {
  Super::draw();
  if (has_toggle && toggled && toggle_label && toggle_label->visible) {
    toggle_label->set_cameras(this->_cameras);
    toggle_label->draw();
  }
}

// A button hidden under the pointer stops counting as hovered; the release happens only on the
// change from visible to hidden.
template <class T>
bool VxUITypedButton<T>::set_visible(bool value) {
  if (this->visible && !value && inputOver) inputOver->release();
  return Parent::set_visible(value);
}

template <class T>
void VxUITypedButton<T>::placeLabel(const LabelRef& shown) {
  // A status without an entry in labelOffsets gets no offset, and the label sits at its centred
  // place.
  const bool offset = inRange(this->status, this->labelOffsets.get());
  const double ox = offset ? this->labelOffsets->get(this->status)->x : 0;
  const double oy = offset ? this->labelOffsets->get(this->status)->y : 0;
  shown->set_x(labelCoordinate(this->x, _centerLabelOffset ? _centerLabelOffset->x : 0, ox));
  shown->set_y(labelCoordinate(this->y, _centerLabelOffset ? _centerLabelOffset->y : 0, oy));
}

// The engine's setter places the label on both axes by its offset alone; it goes back
// to its centred place, and a toggle label with it.
template <class T>
double VxUITypedButton<T>::set_x(double value) {
  Parent::set_x(value);
  if (this->label) {
    placeLabel(this->label);
    // The toggle label copies the finished position, so the two cannot differ by rounding when the
    // button switches.
    if (has_toggle && toggle_label) toggle_label->setPosition(this->label->x, this->label->y);
  }
  return value;
}

template <class T>
double VxUITypedButton<T>::set_y(double value) {
  Parent::set_y(value);
  if (this->label) {
    placeLabel(this->label);
    if (has_toggle && toggle_label) toggle_label->setPosition(this->label->x, this->label->y);
  }
  return value;
}

// Names frames 3 to 5 of the new graphic as the toggled animations.
template <class T>
void VxUITypedButton<T>::graphicLoaded() {
  Super::graphicLoaded();
  this->setupAnimation("normal_toggled", 3);
  this->setupAnimation("highlight_toggled", 4);
  this->setupAnimation("pressed_toggled", 5);
  // Cleaning up waits until the graphic is loaded and its animations are set.
  if (_autoCleanup) cleanup();
}

template <class T>
void VxUITypedButton<T>::updateStatusAnimation() {
  if (!(has_toggle && toggled)) {
    Super::updateStatusAnimation();
    return;
  }
  // Past the toggled looks (a toggled button disabled) there is no name: the animation stops.
  const int32_t index = this->status + 3;
  // A pressed button, status 2, plays slot 5, "pressed_toggled".
  this->animation->play(inRange(index, this->statusAnimations.get()) ? this->statusAnimations->get(index)
                                                                     : rt::String());
}

// ---- label placement and size ----

template <class T>
void VxUITypedButton<T>::autoCenterLabel() {
  // Computes the centring offset but does not move the label; the next placeLabel does. A button
  // of 80 by 20 with a label of 50 by 12 gets 15 and 4. A label wider than the button gets a
  // negative offset and sticks out equally on both sides.
  if (!this->label) return;
  auto text = rt::dynamicCast<VxUIText>(this->label);
  // For a VxUIText the width of its text field counts, which need not equal the width of the
  // sprite.
  const double labelWidth = text ? text->get_fieldWidth() : this->label->get_width();
  const double offX = this->get_width() - labelWidth;
  const double offY = this->get_height() - this->label->get_height();
  if (!_centerLabelOffset) _centerLabelOffset = math::VxPoint::get(0, 0);
  _centerLabelOffset->set(offX * 0.5, offY * 0.5);
}

template <class T>
void VxUITypedButton<T>::setCenterLabelOffset(double x, double y) {
  if (!_centerLabelOffset) _centerLabelOffset = math::VxPoint::get(0, 0);
  _centerLabelOffset->set(x, y);
}

// Each call hands out a new pooled point that the caller gives back, as copyStyle does; changing
// it does not move the label.
template <class T>
math::VxPoint VxUITypedButton<T>::getCenterLabelOffset() {
  return _centerLabelOffset ? math::VxPoint::get(_centerLabelOffset->x, _centerLabelOffset->y) : math::VxPoint::get();
}

// Overwrites the offsets of every status alike, so the label no longer shifts between them.
template <class T>
void VxUITypedButton<T>::setAllLabelOffsets(double x, double y) {
  for (int32_t i = 0; this->labelOffsets && i < this->labelOffsets->length(); ++i) this->labelOffsets->get(i)->set(x, y);
}

template <class T>
void VxUITypedButton<T>::resize(double width, double height) {
  doResize(width, height);
}

template <class T>
void VxUITypedButton<T>::doResize(double width, double height, bool redraw) {
  // Sizes are read before the graphic changes, since both the label gap and the shift at the end
  // compare against the old button.
  const double oldW = this->get_width(), oldH = this->get_height();
  double diffX = 0, diffY = 0;
  if (this->label) {
    diffX = this->get_width() - this->label->get_width();
    diffY = this->get_height() - this->label->get_height();
  }
  // A zero or negative size falls back to 80 by 20, the same defaults loadGraphicSlice9 is bound
  // with.
  if (width <= 0) width = 80;
  if (height <= 0) height = 20;
  // Rebuilds from whatever the button was made of: its own slice-9 assets, a blank sheet, or the
  // default graphic when there is neither. Without redraw only the label work below has an effect
  // on the size of anything.
  if (redraw) {
    const int32_t w = rt::toInt(width), h = rt::toInt(height);
    if (_slice9_assets) {
      loadGraphicSlice9(_slice9_assets, w, h, _slice9_arrays, tile, resize_ratio, has_toggle, _src_w, _src_h,
                        _frame_indeces);
    } else if (_no_graphic) {
      // A transparent sheet with the frames stacked downwards, three or with a toggle six: a
      // height of 20 gives 60 or 120.
      auto blank = rt::make<prism::BitmapData>(w, rt::toInt(height * (has_toggle ? 6 : 3)), true, 0x00000000);
      loadGraphicsUpOverDown(rt::Value(blank));
    } else {
      loadGraphicSlice9(nullptr, w, h, nullptr, tile);
    }
  }
  // Keeps the gap between button and label: an 80 wide button with a 60 wide label has a gap of
  // 20, so growing to 120 makes the label 100. Labels that are not resizable keep their size.
  if (this->label && autoResizeLabel) {
    if (auto* resizable = dynamic_cast<interfaces::IResizable*>(this->label.get()))
      resizable->resize(width - diffX, height - diffY);
  }
  // Has to follow both the graphic and the label resize, as it reads their final sizes.
  autoCenterLabel();
  // The point is a fraction of the size that stays in place: 0 holds the left or top edge, 1 the
  // right or bottom. Growing from 80 to 100 with 0.5 moves x by -10, so the centre stays put.
  if (resize_point) {
    this->set_x(this->x - (this->get_width() - oldW) * resize_point->x);
    this->set_y(this->y - (this->get_height() - oldH) * resize_point->y);
  }
}

template <class T>
void VxUITypedButton<T>::copyStyle(Ref cb) {
  // A null source raises the runtime's null error instead of being skipped.
  if (!cb) rt::throwNullObject();
  for (int32_t look = UP; look <= DOWN_TOGGLED; ++look) {
    lookColor(look) = cb->lookColor(look);
    lookVisible(look) = cb->lookVisible(look);
  }
  // The getter returned a pooled copy, so it is released as soon as its values are taken.
  math::VxPoint centre = cb->getCenterLabelOffset();
  setCenterLabelOffset(centre->x, centre->y);
  centre.put();
  // Offsets are copied by value, and only for statuses both buttons have, so the two never share a
  // point.
  for (int32_t i = 0; cb->labelOffsets && i < cb->labelOffsets->length(); ++i) {
    if (inRange(i, this->labelOffsets.get()))
      this->labelOffsets->get(i)->set(cb->labelOffsets->get(i)->x, cb->labelOffsets->get(i)->y);
  }
  if (!this->labelAlphas) this->labelAlphas = rt::make<rt::Array<double>>();
  for (int32_t i = 0; cb->labelAlphas && i < cb->labelAlphas->length(); ++i)
    this->labelAlphas->set(i, cb->labelAlphas->get(i));
}

template <class T>
void VxUITypedButton<T>::destroy() {
  // Hands the pooled copy back and clears the field, so a second destroy does not release it
  // again.
  if (resize_point) {
    resize_point.put();
    resize_point = nullptr;
  }
  Parent::destroy();
}

// The template bodies live in this source file, so other files can link just the label types
// instantiated here. A new type needs a line here, a className and a registration.
template class VxUITypedButton<VxSprite>;
template class VxUITypedButton<text::VxText>;

namespace {
// The flag exists for the sake of its initialiser, which registers the class at start-up. The
// class name is a constant and is therefore ready before that runs.
[[maybe_unused]] const bool spriteLabelRegistered =
    rt::ClassRegistry::add(VxUITypedButton<VxSprite>::className, &VxUITypedButton<VxSprite>::staticClass);
[[maybe_unused]] const bool textLabelRegistered =
    rt::ClassRegistry::add(VxUITypedButton<text::VxText>::className, &VxUITypedButton<text::VxText>::staticClass);
}  // namespace

}  // namespace vexel::addons::ui
