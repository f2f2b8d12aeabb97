/*
 * Shows a column of check boxes in a scrolling list and keeps one of them selected at a time. Ids,
 * labels, radios and active flags are parallel lists tied by index, and _selected is an index into
 * them, with -1 for no choice. Changes to the ids or the graphics funnel into _refreshRadios,
 * which reuses or builds radios, places them and restyles them through updateActives. Clicks go
 * from a radio's closure to _onClick, which moves the check and then notifies the callback and the
 * UI, while the selection setters move it silently.
 */
#include "vexel/addons/ui/VxUIRadioGroup.h"

#include <algorithm>
#include <cmath>

#include "runtime/Function.h"
#include "runtime/Num.h"
#include "vexel/addons/ui/U.h"
#include "vexel/addons/ui/VxUI.h"
#include "vexel/addons/ui/VxUIAssets.h"
#include "vexel/graphics/VxGraphic.h"

namespace vexel::addons::ui {

using rt::String;

// ---- the style ----

RT_REGISTER(CheckStyle)
void CheckStyle::bind(rt::ClassBuilder<CheckStyle>& c) {
  c.field("checkColor", &CheckStyle::checkColor);
  c.method("applyToCheck", &CheckStyle::applyToCheck, {"c"});
  c.staticMethod("ofLabel", &CheckStyle::ofLabel, {"label"});
  c.constructor<rt::Value, FontDef::Ref, String, rt::Value, BorderDef::Ref>(
      {{"CheckColor", rt::Value()}, {"Font", rt::Value()}, {"Align", rt::Value()}, {"Color", rt::Value()},
       {"Border", rt::Value()}});
}

// The check colour is kept here and the rest goes to the label style. A null colour means that
// applying the style leaves the box's colour alone.
void CheckStyle::construct(rt::Value check, FontDef::Ref font, String align, rt::Value colour, BorderDef::Ref border) {
  checkColor = std::move(check);
  ButtonLabelStyle::construct(std::move(font), align, std::move(colour), std::move(border));
}

// Takes a snapshot of a label's font, alignment, colour and border, so later changes to those
// settings on the label need a new style. The check colour is set to white.
CheckStyle::Ref CheckStyle::ofLabel(text::VxText::Ref label) {
  if (!label) rt::throwNullObject();
  return rt::make<CheckStyle>(0xFFFFFF, FontDef::copyFromVxText(label),
                              text::VxTextAlign::fromPrism(label->_defaultFormat->align), rt::Value(label->color),
                              rt::make<BorderDef>(label->borderStyle, label->borderColor, label->borderSize,
                                                  label->borderQuality));
}

// Colours the box first and then hands the label to the inherited apply; a check box without a
// button passes a null label.
void CheckStyle::applyToCheck(VxUICheckBox::Ref checkBox) {
  if (!checkBox) rt::throwNullObject();
  if (!checkColor.isNull()) checkBox->set_color(checkColor.toInt());
  apply(checkBox->button ? checkBox->button->label : nullptr);
}

// ---- the group ----

RT_REGISTER(VxUIRadioGroup)
void VxUIRadioGroup::bind(rt::ClassBuilder<VxUIRadioGroup>& c) {
  using R = VxUIRadioGroup;
  // A static copy, because the builder keeps the address of a variable rather than a value.
  static String clickEvent = CLICK_EVENT;
  c.staticField("CLICK_EVENT", &clickEvent);
  c.field("activeStyle", &R::activeStyle).property(nullptr, &R::set_activeStyle);
  c.field("inactiveStyle", &R::inactiveStyle).property(nullptr, &R::set_inactiveStyle);
  c.readOnly("numRadios", &R::get_numRadios);
  c.field("skipButtonUpdate", &R::skipButtonUpdate).property(&R::get_skipButtonUpdate, &R::set_skipButtonUpdate);
  c.field("callback", &R::callback);
  c.field("params", &R::params).property(nullptr, &R::set_params);
  c.field("fixedSize", &R::fixedSize);
  c.field("_list_active", &R::_list_active);
  c.field("_list", &R::_list);
  c.field("_box_asset", &R::_box_asset);
  c.field("_dot_asset", &R::_dot_asset);
  c.field("_labels", &R::_labels);
  c.field("_ids", &R::_ids);
  c.field("_label_width", &R::_label_width);
  c.field("_width", &R::_width);
  c.field("_height", &R::_height);
  c.field("_y_space", &R::_y_space);
  c.field("_selected", &R::_selected);
  c.field("_clickable", &R::_clickable);
  c.field("_list_radios", &R::_list_radios);
  c.property("selectedId", &R::get_selectedId, &R::set_selectedId);
  c.property("selectedLabel", &R::get_selectedLabel, &R::set_selectedLabel);
  c.property("selectedIndex", &R::get_selectedIndex, &R::set_selectedIndex);
  c.property("clickable", &R::get_clickable, &R::set_clickable);
  c.method("destroy", &R::destroy);
  c.method("set_width", &R::set_width, {"Value"});
  c.method("set_height", &R::set_height, {"Value"});
  c.method("updateRadios", &R::updateRadios, {"ids", "labels"});
  c.method("loadGraphics", &R::loadGraphics, {"Box", "Dot"});
  c.method("getRadios", &R::getRadios);
  c.method("get_numRadios", &R::get_numRadios);
  c.method("getId", &R::getId, {"i"});
  c.method("getLabel", &R::getLabel, {"i"});
  c.method("getIsVisible", &R::getIsVisible, {"i"});
  c.method("updateId", &R::updateId, {"i", "id"});
  c.method("updateLabel", &R::updateLabel, {"i", "label"});
  c.method("show", &R::show, {"b"});
  c.method("setLineScroll", &R::setLineScroll, {"index", {"lines", rt::Value()}});
  c.method("setRadioActive", &R::setRadioActive, {"i", "b"});
  c.method("updateActives", &R::updateActives);
  c.method("makeActiveStyle", &R::makeActiveStyle);
  c.method("get_selectedId", &R::get_selectedId);
  c.method("set_selectedId", &R::set_selectedId, {"str"});
  c.method("get_selectedLabel", &R::get_selectedLabel);
  c.method("set_selectedLabel", &R::set_selectedLabel, {"str"});
  c.method("get_selectedIndex", &R::get_selectedIndex);
  c.method("set_selectedIndex", &R::set_selectedIndex, {"i"});
  c.method("get_clickable", &R::get_clickable);
  c.method("set_clickable", &R::set_clickable, {"b"});
  c.method("set_activeStyle", &R::set_activeStyle, {"style"});
  c.method("set_inactiveStyle", &R::set_inactiveStyle, {"style"});
  c.method("set_params", &R::set_params, {"p"});
  c.method("set_skipButtonUpdate", &R::set_skipButtonUpdate, {"b"});
  c.method("_onCheckBoxEvent", &R::_onCheckBoxEvent, {"checkBox"});
  c.method("_onClick", &R::_onClick, {"checkBox", "doCallback"});
  c.method("_refreshRadios", &R::_refreshRadios);
  c.constructor<double, double, Strings, Strings, rt::Value, rt::Value, rt::Value, rt::Value, rt::Value, rt::Value,
                math::VxPoint, math::VxPoint, VxSprite::Ref, VxSprite::Ref>(
      {{"X", 0}, {"Y", 0}, {"ids_", rt::Value()}, {"labels_", rt::Value()}, {"callback_", rt::Value()},
       {"y_space_", rt::Value()}, {"width_", rt::Value()}, {"height_", rt::Value()}, {"label_width_", rt::Value()},
       {"MoreString", rt::Value()}, {"PrevButtonOffset", rt::Value()}, {"NextButtonOffset", rt::Value()},
       {"PrevButton", rt::Value()}, {"NextButton", rt::Value()}});
}

// Options left null get their defaults here: 25 between rows, 100 by 20 for the size and 100 for
// the label width. The containers must exist before updateRadios, which walks _list_radios and
// adds to _list.
void VxUIRadioGroup::construct(double gx, double gy, Strings ids, Strings labels, rt::Value onPick, rt::Value ySpace,
                               rt::Value width, rt::Value height, rt::Value labelWidth, rt::Value moreString,
                               math::VxPoint prevOffset, math::VxPoint nextOffset, VxSprite::Ref prev,
                               VxSprite::Ref next) {
  VxTypedUIGroup::construct();
  _y_space = ySpace.isNull() ? 25 : ySpace.toFloat();
  _width = width.isNull() ? 100 : width.toInt();
  _height = height.isNull() ? 20 : height.toInt();
  _label_width = labelWidth.isNull() ? 100 : labelWidth.toInt();
  callback = std::move(onPick);
  _list_radios = rt::make<rt::Array<VxUICheckBox::Ref>>();
  _list_active = rt::make<rt::Array<bool>>();
  _list = rt::make<VxUIList>(0, 0, nullptr, 0, 0,
                             moreString.isNull() ? String(VxUIList::DEFAULT_MORE) : moreString.asString(),
                             VxUIList::STACK_VERTICAL, 0, prevOffset, nextOffset, prev, next);
  add(_list);
  // The first radios take the check box's own images until the radio images load below.
  updateRadios(ids ? ids : rt::make<rt::Array<String>>(), labels ? labels : rt::make<rt::Array<String>>());
  // Null for both picks the standard radio images, and also stores them for radios built later.
  loadGraphics(rt::Value(), rt::Value());
  // The group is built at its default position and moved to the requested one once its radios are
  // in place.
  set_x(gx);
  set_y(gy);
}

// ---- building ----

void VxUIRadioGroup::updateRadios(Strings ids, Strings labels) {
  // The caller's arrays are kept by reference, not copied, so updateId and updateLabel write into
  // them. Null ids mean no radios; null labels are allowed and make the ids show instead.
  _ids = ids ? ids : rt::make<rt::Array<String>>();
  _labels = labels;
  // Hides them all and lets _refreshRadios show those that still have an id. Going from five ids
  // to three leaves two radios hidden, ready for reuse if the list grows again.
  for (const VxUICheckBox::Ref& radio : *_list_radios) radio->set_visible(false);
  _refreshRadios();
}

void VxUIRadioGroup::loadGraphics(rt::Value box, rt::Value dot) {
  // Accepts three forms: null takes the fallback, a sprite is reduced to the key of its graphic,
  // and anything else is passed on as given. A sprite with no graphic yields a null key.
  auto asset = [](rt::Value given, const char* fallback) {
    if (given.isNull()) return rt::Value(fallback);
    if (auto sprite = given.as<VxSprite>()) return rt::Value(sprite->graphic ? sprite->graphic->key : String());
    return given;
  };
  // Remembered as well as applied, because makeRadio reads both for radios created afterwards.
  _box_asset = asset(std::move(box), VxUIAssets::IMG_RADIO);
  _dot_asset = asset(std::move(dot), VxUIAssets::IMG_RADIO_DOT);
  for (const VxUICheckBox::Ref& radio : *_list_radios) {
    radio->box->loadGraphic(_box_asset);
    radio->mark->loadGraphic(_dot_asset);
  }
  // New images can change the radios' size, so positions and list extents are worked out again.
  _refreshRadios();
}

// Creates one radio wired to this group. The caller must still add it to _list and to the parallel
// lists.
VxUICheckBox::Ref VxUIRadioGroup::makeRadio(const String& id, const String& label) {
  auto radio = rt::make<VxUICheckBox>(0, 0, _box_asset, _dot_asset, label, _label_width,
                                      rt::newArray<rt::Value>({rt::Value(id), rt::Value(false)}));
  // The group sends its own click event, so the radio's separate broadcast is turned off.
  radio->broadcastToVxUI = false;
  // Both references are weak: the group owns the radio and the radio owns this closure, so a
  // strong one to either would close a cycle.
  rt::WeakRef<VxUIRadioGroup> weakGroup(this);
  rt::WeakRef<VxUICheckBox> weakRadio(radio);
  radio->callback = rt::closure([weakGroup, weakRadio](rt::Args) {
    auto self = weakGroup.lock();
    auto clicked = weakRadio.lock();
    if (self && clicked) self->_onCheckBoxEvent(clicked);
    return rt::Value();
  });
  return radio;
}

// Brings the radios in line with _ids and _labels: existing ones are shown and relabelled, missing
// ones are built, and then the list's size and the styles are updated. It does not hide surplus
// radios; updateRadios does that beforehand.
void VxUIRadioGroup::_refreshRadios() {
  double x0 = x, ly = y;
  double right = 0, bottom = 0;
  // Holds off the list's own layout while radios are added and resized below; it must be cleared
  // again before refreshList.
  _list->_skipRefresh = true;
  for (int32_t i = 0; i < _ids->length(); ++i) {
    const String id = _ids->get(i);
    // An id with no matching label shows itself in brackets, so "red" reads "<red>". A null entry
    // inside the label list is different and shows as empty text.
    String label = _labels && _labels->length() > i ? _labels->get(i) : "<" + id + ">";
    if (label.isNull()) label = "";
    // An index beyond the radios made so far reads as null, which is what sends it to the building
    // branch.
    VxUICheckBox::Ref radio = _list_radios->get(i);
    if (radio) {
      radio->set_visible(true);
      radio->set_text(label);
      // The first radio stays where it is and anchors the column. If it sits at y 10.6 with a
      // spacing of 25, the next ones go to 35.6 and 60.6, truncated to 35 and 60.
      if (i == 0) {
        x0 = radio->x;
        ly = radio->y;
      } else {
        radio->set_x(std::trunc(x0));
        radio->set_y(std::trunc(ly));
      }
    } else {
      radio = makeRadio(id, label);
      _list->add(radio);
      // Positioned after being added, so that these coordinates are the ones that stand.
      radio->set_x(std::trunc(x0));
      radio->set_y(std::trunc(ly));
      radio->set_text(label);
      // Later radios copy the look, button size and text offsets of the first, so customising the
      // first before adding ids carries over to the new ones.
      if (_list_radios->length() > 0) {
        const VxUICheckBox::Ref& first = _list_radios->get(0);
        radio->button->copyStyle(first->button);
        // Without a style of its own the group adopts the first radio's label as the active look.
        // The new radio is not in _list_radios yet, so it gets the style from updateActives at the
        // end.
        if (!activeStyle) set_activeStyle(makeActiveStyle());
        radio->button->set_width(first->button->get_width());
        radio->button->set_height(first->button->get_height());
        radio->set_textX(first->textX);
        radio->set_textY(first->textY);
      }
      // Both lists grow together because updateActives reads them with the same index. A new radio
      // starts active.
      _list_radios->push(radio);
      _list_active->push(true);
    }
    right = std::max(right, x0 + radio->get_width());
    bottom = std::max(bottom, ly + radio->get_height());
    ly += _y_space;
  }
  if (!fixedSize) {
    // Extents from the world origin, not sizes; the list only grows here.
    right += 5;
    bottom += 5;
    // With the column at x 10 and a radio 100 wide, right is 10 + 100 + 5 = 115, so a list 100
    // wide is widened to 115 and one of 200 is left alone.
    if (right > _list->width) _list->set_width(right);
    if (bottom > _list->height) _list->set_height(bottom);
  }
  _list->_skipRefresh = false;
  // A fixed-size list is not resized above, so its layout is asked for explicitly.
  if (fixedSize) _list->refreshList();
  // Runs last so that relabelled and newly built radios end up with the style of their state.
  updateActives();
}

// ---- lookups and edits ----

String VxUIRadioGroup::entry(const Strings& list, int32_t index) {
  // A null list or an index outside it gives a null string instead of failing. The selection
  // getters depend on this, since _selected is -1 when nothing is chosen.
  return list && index >= 0 && index < list->length() ? list->get(index) : String();
}

String VxUIRadioGroup::getId(int32_t index) { return entry(_ids, index); }
String VxUIRadioGroup::getLabel(int32_t index) { return entry(_labels, index); }

// An index outside the group counts as not visible.
bool VxUIRadioGroup::getIsVisible(int32_t index) {
  return index >= 0 && index < get_numRadios() && _list_radios->get(index)->visible;
}

// Selection and click events read _ids when they need it, so the new id is reported from now on
// without rebuilding the radio.
bool VxUIRadioGroup::updateId(int32_t index, String id) {
  if (index < 0 || index >= get_numRadios()) return false;
  _ids->set(index, id);
  return true;
}

bool VxUIRadioGroup::updateLabel(int32_t index, String label) {
  if (index < 0 || index >= get_numRadios()) return false;
  if (!_labels) _labels = rt::make<rt::Array<String>>();  // no list reads as an empty one
  _labels->set(index, label);
  const VxUICheckBox::Ref& radio = _list_radios->get(index);
  // Goes back to the configured label width, since _refreshRadios may have given the button the
  // first radio's width.
  radio->button->set_width(_label_width);
  // The list keeps a null label as null, while the radio is given empty text for it.
  radio->set_text(label.isNull() ? String("") : label);
  return true;
}

void VxUIRadioGroup::show(bool visible) {
  // Works on the list's own members, so it reaches whatever the list holds, not just the radios.
  // Group slots can be empty, hence the test inside the loop.
  if (!_list->group || !_list->group->members) return;
  for (const auto& member : *_list->group->members)
    if (member) member->set_visible(visible);
}

// Scrolls to an entry and can also set the height to a number of rows. The result pairs the counts
// of entries before and after the visible part, read once both changes are made.
math::VxPoint VxUIRadioGroup::setLineScroll(int32_t index, rt::Value lines) {
  _list->set_scrollIndex(index);
  // Four lines at the default spacing of 25 give a height of 101. The list itself receives it when
  // fixedSize is on.
  if (!lines.isNull() && _list->stacking == VxUIList::STACK_VERTICAL) set_height(lines.toFloat() * _y_space + 1);
  return math::VxPoint::get(_list->amountPrevious, _list->amountNext);
}

// ---- styles ----

void VxUIRadioGroup::setRadioActive(int32_t index, bool active) {
  // An index out of range changes no flag, though the styles are still reapplied.
  if (index >= 0 && index < _list_active->length()) _list_active->set(index, active);
  updateActives();
}

// Applies each radio's flag and the style for that state. If that style is null the look is left
// as it was, so without an inactiveStyle a disabled radio keeps its former appearance.
void VxUIRadioGroup::updateActives() {
  for (int32_t i = 0; i < get_numRadios(); ++i) {
    const VxUICheckBox::Ref& radio = _list_radios->get(i);
    const bool active = _list_active->get(i);
    radio->set_active(active);
    if (!active && inactiveStyle) inactiveStyle->applyToCheck(radio);
    else if (active && activeStyle) activeStyle->applyToCheck(radio);
  }
}

// Null when there is no radio to copy from.
CheckStyle::Ref VxUIRadioGroup::makeActiveStyle() {
  if (get_numRadios() == 0) return nullptr;
  return CheckStyle::ofLabel(_list_radios->get(0)->button->label);
}

// Takes effect at once on the radios present. Passing null stops further restyling but does not
// undo what was applied.
CheckStyle::Ref VxUIRadioGroup::set_activeStyle(CheckStyle::Ref style) {
  activeStyle = style;
  updateActives();
  return style;
}

CheckStyle::Ref VxUIRadioGroup::set_inactiveStyle(CheckStyle::Ref style) {
  inactiveStyle = style;
  updateActives();
  return style;
}

// ---- clicks and selection ----

void VxUIRadioGroup::_onCheckBoxEvent(VxUICheckBox::Ref radio) { _onClick(radio, true); }

// Returns whether the click was accepted. With doCallback false the selection moves without
// notifying anyone.
bool VxUIRadioGroup::_onClick(VxUICheckBox::Ref checkBox, bool doCallback) {
  // Refused: the radio keeps the check it just toggled itself to.
  if (!_clickable) return false;
  // Clears every radio and checks the clicked one again. The check box has already toggled itself,
  // so without this a second click on the selected radio would leave nothing checked.
  for (int32_t i = 0; i < get_numRadios(); ++i) {
    const VxUICheckBox::Ref& radio = _list_radios->get(i);
    radio->set_checked(false);
    if (radio == checkBox) {
      _selected = i;
      radio->set_checked(true);
    }
  }
  if (doCallback) {
    if (!callback.isNull()) {
      rt::Value args[] = {rt::Value(get_selectedId())};
      rt::call(callback, args);
    }
    // The id is looked up afresh, so if the callback above changes the selection, the event
    // carries the new one.
    if (broadcastToVxUI) VxUI::event(CLICK_EVENT, rt::Value(Ref(this)), rt::Value(entry(_ids, _selected)), params);
  }
  return true;
}

// Selects without calling back. An index outside the group, such as 7 with three radios, unchecks
// them all and is stored as -1.
int32_t VxUIRadioGroup::set_selectedIndex(int32_t index) {
  _selected = index;
  for (int32_t i = 0; i < get_numRadios(); ++i) _list_radios->get(i)->set_checked(i == index);
  if (index < 0 || index >= get_numRadios()) _selected = -1;
  return _selected;
}

// Shared by the id and label setters; sends no notification. When no name matches, all radios end
// up unchecked and the result is null. For labels A, B, A, asking for A selects index 2.
String VxUIRadioGroup::selectBy(const Strings& names, const String& value) {
  _selected = -1;
  // No early stop: with repeated names every match is checked and the last one selected.
  for (int32_t i = 0; i < get_numRadios(); ++i) {
    const VxUICheckBox::Ref& radio = _list_radios->get(i);
    radio->set_checked(false);
    if (entry(names, i) == value) {
      _selected = i;
      radio->set_checked(true);
    }
  }
  return entry(names, _selected);
}

String VxUIRadioGroup::get_selectedId() { return entry(_ids, _selected); }
String VxUIRadioGroup::set_selectedId(String id) { return selectBy(_ids, id); }
String VxUIRadioGroup::get_selectedLabel() { return entry(_labels, _selected); }
String VxUIRadioGroup::set_selectedLabel(String label) { return selectBy(_labels, label); }

// Switches the radios without touching the flags in _list_active. A later updateActives can
// therefore make them active again, which is why _onClick tests _clickable itself.
bool VxUIRadioGroup::set_clickable(bool value) {
  _clickable = value;
  for (const VxUICheckBox::Ref& radio : *_list_radios) radio->set_active(value);
  return value;
}

// Stored for the getter and passed on to the radios that exist at this moment.
bool VxUIRadioGroup::set_skipButtonUpdate(bool value) {
  skipButtonUpdate = value;
  for (const VxUICheckBox::Ref& radio : *_list_radios) radio->set_skipButtonUpdate(value);
  return value;
}

// ---- size and release ----

double VxUIRadioGroup::set_width(double value) {
  VxTypedUIGroup::set_width(value);
  // Without fixedSize the list's size is left to _refreshRadios. The null test covers calls made
  // before construct has built the list or after destroy has dropped it.
  if (fixedSize && _list) _list->set_width(value);
  return value;
}

double VxUIRadioGroup::set_height(double value) {
  VxTypedUIGroup::set_height(value);
  if (fixedSize && _list) _list->set_height(value);
  return value;
}

// Lets go of the lists first and leaves the base class to tear down the group's members last. The
// radio lists are null afterwards, so methods that walk them must not be called any more.
void VxUIRadioGroup::destroy() {
  U::clearArray(_list_radios);
  U::clearArray(_list_active);
  _list_active = nullptr;
  _list_radios = nullptr;
  _list = nullptr;
  _ids = nullptr;
  _labels = nullptr;
  VxTypedUIGroup::destroy();
}

}  // namespace vexel::addons::ui
