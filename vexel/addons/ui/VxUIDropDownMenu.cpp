/*
 * Builds a drop-down: a header with text and an arrow button, and a panel holding one button per
 * entry. Rows and panel take their size from the header's background, so the header has to exist
 * before either. The arrow toggles the list through showList, which switches rows, panel and focus
 * together. A click on a row made by makeListButton selects it, closes the list, then tells the
 * callback and the UI event system. Any change to the entry count, the scroll or the direction
 * reaches the screen through updateButtonPositions.
 */
#include "vexel/addons/ui/VxUIDropDownMenu.h"

#include <algorithm>

#include "runtime/Function.h"
#include "runtime/Num.h"
#include "vexel/VxCamera.h"
#include "vexel/VxG.h"
#include "vexel/addons/ui/VxUI.h"
#include "vexel/addons/ui/VxUIAssets.h"
#include "vexel/input/keyboard/VxKeyboard.h"
#include "vexel/input/mouse/VxMouse.h"
#include "vexel/util/VxDestroyUtil.h"
#include "vexel/util/VxStringUtil.h"

namespace vexel::addons::ui {

using rt::String;

const rt::EnumInfo& dropDownMenuDropDirectionEnum() {
  // Added to the registry on the first call only; later calls return the same entry.
  static const rt::EnumInfo& e =
      rt::EnumRegistry::add("vexel.addons.ui.VxUIDropDownMenuDropDirection", {{"Automatic"}, {"Down"}, {"Up"}});
  return e;
}

namespace {
// Calls the function during static initialization, so the enum is registered even if nothing else
// asks for it.
[[maybe_unused]] const rt::EnumInfo& dropDirectionRegistered = dropDownMenuDropDirectionEnum();

constexpr int32_t KEY_UP = 38;
constexpr int32_t KEY_DOWN = 40;
// Scrolled-out entries wait this far below the game area.
constexpr double PARKED_BELOW = 250;

// False while there is no keyboard, so update can ask without a check of its own.
bool keyJustPressed(int32_t code) {
  return VxG::keys && VxG::keys->checkStatus(rt::Value(code), input::InputStatus::JUST_PRESSED);
}

// A new array on each call, so no two panels share one.
rt::Ref<rt::Array<int32_t>> boxSlices() { return rt::newArray<int32_t>({1, 1, 14, 14}); }

VxUI9SliceSprite::Ref boxPanel(double width, double height) {
  return rt::make<VxUI9SliceSprite>(0, 0, rt::Value(VxUIAssets::IMG_BOX), rt::make<prism::Rectangle>(0, 0, width, height),
                                    boxSlices());
}
}  // namespace

// ---- the header ----

RT_REGISTER(VxUIDropDownHeader)
void VxUIDropDownHeader::bind(rt::ClassBuilder<VxUIDropDownHeader>& c) {
  c.field("background", &VxUIDropDownHeader::background);
  c.field("text", &VxUIDropDownHeader::text);
  c.field("button", &VxUIDropDownHeader::button);
  c.method("destroy", &VxUIDropDownHeader::destroy);
  c.constructor<int32_t, VxSprite::Ref, rt::Ref<VxUIText>, VxUISpriteButton::Ref>(
      {{"Width", 120}, {"Background", rt::Value()}, {"Text", rt::Value()}, {"Button", rt::Value()}});
}

void VxUIDropDownHeader::construct(int32_t width, VxSprite::Ref bg, rt::Ref<VxUIText> label,
                                   VxUISpriteButton::Ref arrow) {
  VxTypedUIGroup::construct(0, 0);
  // The background's height also becomes the side of the arrow square and, in the menu, the height
  // of a row. A given background keeps its own size; width then only sets the click area.
  background = bg ? bg : VxSprite::Ref(boxPanel(width, 20));
  if (!arrow) {
    arrow = rt::make<VxUISpriteButton>(0, 0, rt::make<VxSprite>(0, 0, rt::Value(VxUIAssets::IMG_DROPDOWN)));
    arrow->loadGraphicSlice9(rt::newArray<rt::Value>({rt::Value(VxUIAssets::IMG_BUTTON_THIN)}), 80, 20,
                             rt::newArray<rt::Ref<rt::Array<int32_t>>>(
                                 {util::VxStringUtil::toIntArray(VxUIAssets::SLICE9_BUTTON)}),
                             0, -1, false, VxUIAssets::IMG_BUTTON_SIZE, VxUIAssets::IMG_BUTTON_SIZE);
  }
  button = arrow;
  // The skin and the arrow are drawn in the rightmost square; the click area spans the header.
  const double side = background->get_height();
  button->resize(side, side);
  button->set_width(width);
  // set_width widens the click area but not the frame, so the offset moves the drawing to the
  // right end. With a width of 120 and a frame of 20, offset x drops by 100 and the square is
  // drawn 100 pixels further right.
  button->offset->set_x(button->offset->x - (static_cast<double>(width) - button->frameWidth));
  button->set_x(offset->x);
  // The arrow is the button's label and has an offset of its own, so it needs the same shift to
  // stay on the square.
  if (button->label) button->label->offset->set_x(button->label->offset->x + button->offset->x);
  text = label ? label : rt::make<VxUIText>(0, 0, rt::toInt(background->get_width()), String(""));
  text->set_x(2);
  text->set_y(4);
  text->set_color(static_cast<int32_t>(0xFF000000u));
  // Added back to front: the text comes last so that the button does not cover it.
  add(background);
  add(button);
  add(text);
}

void VxUIDropDownHeader::destroy() {
  VxTypedUIGroup::destroy();
  background = util::VxDestroyUtil::destroy(background);
  text = util::VxDestroyUtil::destroy(text);
  button = util::VxDestroyUtil::destroy(button);
}

// ---- the drop-down ----

RT_REGISTER(VxUIDropDownMenu)
void VxUIDropDownMenu::bind(rt::ClassBuilder<VxUIDropDownMenu>& c) {
  using D = VxUIDropDownMenu;
  // Static because the binding keeps its address, which has to stay valid after bind returns.
  static String clickEvent = CLICK_EVENT;
  c.staticField("CLICK_EVENT", &clickEvent);
  c.field("skipButtonUpdate", &D::skipButtonUpdate).property(&D::get_skipButtonUpdate, &D::set_skipButtonUpdate);
  c.field("_selectedId", &D::_selectedId);
  c.field("_selectedLabel", &D::_selectedLabel);
  c.field("currentScroll", &D::currentScroll);
  c.field("canScroll", &D::canScroll);
  c.field("header", &D::header);
  c.field("list", &D::list);
  c.field("dropPanel", &D::dropPanel);
  c.field("params", &D::params).property(nullptr, &D::set_params);
  // Has a setter, so that a write by name also moves the rows rather than only storing the value.
  c.field("dropDirection", &D::dropDirection).property(nullptr, &D::set_dropDirection);
  c.field("callback", &D::callback);
  c.property("selectedId", &D::get_selectedId, &D::set_selectedId);
  c.property("selectedLabel", &D::get_selectedLabel, &D::set_selectedLabel);
  c.staticMethod("makeStrIdLabelArray", &D::makeStrIdLabelArray, {"StringArray", {"UseIndexID", false}});
  c.method("destroy", &D::destroy);
  c.method("update", &D::update, {"elapsed"});
  c.method("set_visible", &D::set_visible, {"Value"});
  c.method("setData", &D::setData, {"DataList"});
  c.method("get_selectedId", &D::get_selectedId);
  c.method("set_selectedId", &D::set_selectedId, {"str"});
  c.method("get_selectedLabel", &D::get_selectedLabel);
  c.method("set_selectedLabel", &D::set_selectedLabel, {"str"});
  c.method("selectSomething", &D::selectSomething, {"name", "label"});
  c.method("showList", &D::showList, {"b"});
  c.method("onDropdown", &D::onDropdown);
  c.method("onClickItem", &D::onClickItem, {"i"});
  c.method("makeListButton", &D::makeListButton, {"i", "Label", "Name"});
  c.method("updateButtonPositions", &D::updateButtonPositions);
  c.method("dropsUp", &D::dropsUp);
  c.method("exceedsHeight", &D::exceedsHeight);
  c.method("getPanelHeight", &D::getPanelHeight);
  c.method("getBtnById", &D::getBtnById, {"name"});
  c.method("getBtnByIndex", &D::getBtnByIndex, {"i"});
  c.method("changeLabelById", &D::changeLabelById, {"name", "newLabel"});
  c.method("changeLabelByIndex", &D::changeLabelByIndex, {"i", "newLabel"});
  c.method("set_dropDirection", &D::set_dropDirection, {"dropDirection"});
  c.method("set_params", &D::set_params, {"p"});
  c.method("set_skipButtonUpdate", &D::set_skipButtonUpdate, {"b"});
  c.constructor<double, double, Entries, rt::Value, VxUIDropDownHeader::Ref, VxUI9SliceSprite::Ref, ButtonList>(
      {{"X", 0}, {"Y", 0}, {"DataList", rt::Value()}, {"Callback", rt::Value()}, {"Header", rt::Value()},
       {"DropPanel", rt::Value()}, {"ButtonList", rt::Value()}});
}

// With useIndexId, {"Red", "Blue"} gets the names "0" and "1"; without it each name equals its
// label, so repeated strings share a name and a lookup finds the first. A null array gives an
// empty result.
VxUIDropDownMenu::Entries VxUIDropDownMenu::makeStrIdLabelArray(rt::Ref<rt::Array<String>> strings, bool useIndexId) {
  auto entries = rt::make<rt::Array<StrNameLabel::Ref>>();
  for (int32_t i = 0; strings && i < strings->length(); ++i) {
    const String& text = strings->get(i);
    entries->push(rt::make<StrNameLabel>(useIndexId ? String(rt::intToText(i)) : text, text));
  }
  return entries;
}

void VxUIDropDownMenu::construct(double x, double y, Entries dataList, rt::Value onPick,
                                 VxUIDropDownHeader::Ref givenHeader, VxUI9SliceSprite::Ref givenPanel,
                                 ButtonList buttonList) {
  dropDirection = Direction::Down;
  list = rt::make<rt::Array<VxUIButton::Ref>>();
  canScroll = true;
  currentScroll = 0;
  VxTypedUIGroup::construct(x, y);
  callback = std::move(onPick);
  // Must come before the panel and the rows, since rowWidth and rowHeight read header->background.
  header = givenHeader ? givenHeader : rt::make<VxUIDropDownHeader>();
  dropPanel = givenPanel ? givenPanel : boxPanel(rowWidth(), rowHeight());
  // A non-null dataList wins even when empty, and buttonList is then ignored. Buttons from
  // buttonList are resized and placed, but keep their own names and callbacks, and none of them is
  // selected here.
  if (dataList) {
    for (int32_t k = 0; k < dataList->length(); ++k) {
      const StrNameLabel::Ref& entry = dataList->get(k);
      list->push(makeListButton(k, entry->label, entry->name));
    }
    if (dataList->length() > 0) selectSomething(dataList->get(0)->name, dataList->get(0)->label);
  } else if (buttonList) {
    for (const VxUIButton::Ref& button : *buttonList) {
      list->push(button);
      button->resize(rowWidth(), rowHeight());
      button->set_x(1);
    }
  }
  updateButtonPositions();
  dropPanel->resize(rowWidth(), getPanelHeight());
  dropPanel->set_visible(false);
  // The panel is added before the rows, so they are drawn over it.
  add(dropPanel);
  for (const VxUIButton::Ref& button : *list) {
    add(button);
    button->set_visible(false);
  }
  // The menu owns the header and the header owns this closure, so a strong reference would form a
  // cycle and keep the menu alive. Once the menu is gone the lock fails and a click does nothing.
  rt::WeakRef<VxUIDropDownMenu> weak(this);
  header->button->onUp->callback = rt::closure([weak](rt::Args) {
    if (auto self = weak.lock()) self->onDropdown();
    return rt::Value();
  });
  add(header);  // last: drawn over panel and list
}

double VxUIDropDownMenu::rowHeight() const { return header->background->get_height(); }
double VxUIDropDownMenu::rowWidth() const { return header->background->get_width(); }

// The click closure captures the index, so a row has to keep its slot in list for life. setData
// respects this by relabelling rows in place and adding or removing only at the end; inserting or
// sorting would make clicks pick the wrong entry.
VxUIButton::Ref VxUIDropDownMenu::makeListButton(int32_t index, String label, String id) {
  rt::WeakRef<VxUIDropDownMenu> weak(this);
  auto button = rt::make<VxUIButton>(0, 0, label);
  // The row stays quiet itself; onClickItem broadcasts for the whole menu.
  button->broadcastToVxUI = false;
  button->onUp->callback = rt::closure([weak, index](rt::Args) {
    if (auto self = weak.lock()) self->onClickItem(index);
    return rt::Value();
  });
  // The name carries the entry's id, which set_selectedId and getBtnById search for.
  button->name = id;
  auto slices = rt::newArray<int32_t>({1, 1, 3, 3});
  button->loadGraphicSlice9(
      rt::newArray<rt::Value>(
          {rt::Value(VxUIAssets::IMG_INVIS), rt::Value(VxUIAssets::IMG_HILIGHT), rt::Value(VxUIAssets::IMG_HILIGHT)}),
      rt::toInt(rowWidth()), rt::toInt(rowHeight()), rt::newArray<rt::Ref<rt::Array<int32_t>>>({slices, slices, slices}),
      0);
  const math::VxPoint& pressed = button->labelOffsets->get(2);
  pressed->set_y(pressed->y - 1);
  button->up_color = static_cast<int32_t>(0xFF000000u);
  button->over_color = static_cast<int32_t>(0xFFFFFFFFu);
  button->down_color = static_cast<int32_t>(0xFFFFFFFFu);
  // Together with x = 1 this leaves a one pixel border: in a 120 by 20 row the button is 118 by 19
  // and spans x 1 to 119, with one pixel free below it.
  button->resize(rowWidth() - 2, rowHeight() - 1);
  if (button->label) button->label->set_alignment("left");
  button->autoCenterLabel();
  button->set_x(1);
  for (const math::VxPoint& offset : *button->labelOffsets) offset->set_x(offset->x + 2);
  return button;
}

// ---- layout ----

double VxUIDropDownMenu::getPanelHeight() { return list->length() * rowHeight(); }

// Counts the whole list, scrolled or not, plus the header. With y 400, five rows of 20 and a game
// height of 480, 400 + 100 + 20 = 520 exceeds it; a list ending exactly at 480 still fits.
bool VxUIDropDownMenu::exceedsHeight() { return y + getPanelHeight() + rowHeight() > VxG::height; }

// Automatic is worked out afresh from the current y and entry count on each call. After either
// changes, updateButtonPositions has to run for the new answer to reach the panel and rows.
bool VxUIDropDownMenu::dropsUp() {
  switch (dropDirection) {
    case Direction::Up: return true;
    case Direction::Down: return false;
    case Direction::Automatic: return exceedsHeight();
  }
  return false;
}

// With the header background at y 100, rows of 20 and three entries, dropping down puts the panel
// at 120 and the rows at 120, 140 and 160; dropping up puts the panel at 40 and the rows at 40, 60
// and 80. At scroll 1 the first row is parked and the second takes the top place.
void VxUIDropDownMenu::updateButtonPositions() {
  const double h = rowHeight();
  double panelY = header->background->y;
  panelY += dropsUp() ? -getPanelHeight() : h;
  dropPanel->set_y(panelY);
  double rowY = panelY;
  for (int32_t i = 0; i < list->length(); ++i) {
    const VxUIButton::Ref& button = list->get(i);
    // A null slot takes no space: rowY does not advance, so no gap appears.
    if (!button) continue;
    if (i < currentScroll) {
      // Moved away rather than hidden, which leaves the visible flag to showList and set_visible.
      button->set_y(VxG::height + PARKED_BELOW);
    } else {
      button->set_y(rowY);
      rowY += h;
    }
  }
}

// Needs the header, the panel and the list; construct runs before they exist and therefore writes
// the field directly.
VxUIDropDownMenu::Direction VxUIDropDownMenu::set_dropDirection(Direction direction) {
  dropDirection = direction;
  updateButtonPositions();
  return direction;
}

// ---- opening, scrolling and picking ----

void VxUIDropDownMenu::showList(bool open) {
  for (const VxUIButton::Ref& button : *list) {
    button->set_visible(open);
    button->set_active(open);
  }
  dropPanel->set_visible(open);
  // Reset on opening and closing alike, so the list starts at its first entry each time.
  if (currentScroll != 0) {
    currentScroll = 0;
    updateButtonPositions();
  }
  // Takes the focus when opening and gives it back when closing. Code that closes the list should
  // go through here, or the focus stays held.
  VxUI::forceFocus(open, VxSprite::Ref(this));
}

void VxUIDropDownMenu::onDropdown() { showList(!dropPanel->visible); }

void VxUIDropDownMenu::update(double elapsed) {
  VxTypedUIGroup::update(elapsed);
  if (!listShows()) return;
  // One step per frame however far the wheel turned, and the wheel or key towards the top is
  // tested first. The limit is length - 1, so with four entries the scroll runs from 0 to 3 and
  // the last one stays in view.
  if (list->length() > 1 && canScroll) {
    const int32_t before = currentScroll;
    const int32_t wheel = VxG::mouse ? VxG::mouse->wheel : 0;
    if (wheel > 0 || keyJustPressed(KEY_UP)) currentScroll = std::max(currentScroll - 1, 0);
    else if (wheel < 0 || keyJustPressed(KEY_DOWN)) currentScroll = std::min(currentScroll + 1, list->length() - 1);
    if (currentScroll != before) updateButtonPositions();
  }
  // Only a press outside the whole group closes the list. One on the header is left to the arrow
  // button, which would otherwise reopen what was just closed here.
  if (VxG::mouse && VxG::mouse->get_justPressed() && !VxG::mouse->overlaps(VxSprite::Ref(this), get_camera()))
    showList(false);
}

void VxUIDropDownMenu::onClickItem(int32_t index) {
  VxUIButton::Ref button = list->get(index);
  // Copied before the callback runs, because the callback may call setData and rename or remove
  // this row; the event below still sends the id that was picked.
  const String id = button->name;
  selectSomething(id, button->label ? button->label->text : String());
  // Selection and closing come before the callback, so it reads the new selectedId and finds the
  // list closed.
  showList(false);
  if (!callback.isNull()) {
    rt::Value args[] = {rt::Value(id)};
    rt::call(callback, args);
  }
  if (broadcastToVxUI) VxUI::event(CLICK_EVENT, rt::Value(Ref(this)), rt::Value(id), params);
}

// ---- entries and selection ----

void VxUIDropDownMenu::setLabelText(const VxUIButton::Ref& button, const String& text) {
  if (button->label) button->label->set_text(text);
}

// Rows are reused by position. Going from three entries to five relabels rows 0 to 2 and makes 3
// and 4; going from three to one relabels row 0 and drops the last two. The first entry then
// becomes the selection, without calling the callback. A null dataList changes no entries and only
// refreshes the layout.
void VxUIDropDownMenu::setData(Entries dataList) {
  if (dataList) {
    // Taken before the loop, since the pushes below lengthen the list.
    const int32_t had = list->length();
    for (int32_t k = 0; k < dataList->length(); ++k) {
      const StrNameLabel::Ref& entry = dataList->get(k);
      if (k < had && list->get(k)) {
        const VxUIButton::Ref& button = list->get(k);
        setLabelText(button, entry->label);
        button->name = entry->name;
      } else {
        VxUIButton::Ref button = makeListButton(k, entry->label, entry->name);
        list->push(button);
        add(button);
        button->set_visible(false);
      }
    }
    while (list->length() > dataList->length()) {
      VxUIButton::Ref surplus = list->pop();
      surplus->set_visible(false);
      surplus->set_active(false);
      // Leaves the group before it is discarded, so the group no longer updates or draws it.
      remove(surplus, true);
      util::VxDestroyUtil::discard(surplus);
    }
    if (dataList->length() > 0) {
      selectSomething(dataList->get(0)->name, dataList->get(0)->label);
    } else {
      // No entry to select: the header shows nothing.
      _selectedId = nullptr;
      _selectedLabel = nullptr;
      header->text->set_text("");
    }
  }
  // Resized after the rows are final, as the panel's height is the entry count times the row
  // height.
  dropPanel->resize(rowWidth(), getPanelHeight());
  updateButtonPositions();
}

// Moves the selection silently: neither callback nor event fires. An unknown id leaves the
// selection and the header as they were, yet is still returned, so the result does not prove a
// match.
rt::String VxUIDropDownMenu::set_selectedId(String id) {
  if (id == _selectedId) return id;
  for (const VxUIButton::Ref& button : *list) {
    if (!button || button->name != id) continue;
    _selectedId = id;
    const String shown = button->label ? button->label->text : String("");
    _selectedLabel = shown;
    header->text->set_text(shown);
    break;
  }
  return id;
}

// The same search by label. When labels repeat, the first row carrying it supplies the id.
rt::String VxUIDropDownMenu::set_selectedLabel(String label) {
  if (label == _selectedLabel) return label;
  for (const VxUIButton::Ref& button : *list) {
    if (!button || !button->label || button->label->text != label) continue;
    _selectedId = button->name;
    _selectedLabel = label;
    header->text->set_text(label);
    break;
  }
  return label;
}

// Both setters are needed. If id "0" is already selected and its row went from "Red" to "Blue",
// set_selectedId returns early and set_selectedLabel stores "Blue". If two rows share a label, the
// id step has already stored that label, so the label step returns early and keeps the right id.
// The header text is set first and so shows the label even when no row matches.
void VxUIDropDownMenu::selectSomething(String id, String label) {
  header->text->set_text(label);
  set_selectedId(id);
  set_selectedLabel(label);
}

VxUIButton::Ref VxUIDropDownMenu::getBtnById(String id) {
  for (const VxUIButton::Ref& button : *list)
    if (button && button->name == id) return button;
  return nullptr;
}

VxUIButton::Ref VxUIDropDownMenu::getBtnByIndex(int32_t index) {
  // An index outside the list gives null, which lets changeLabelByIndex ignore it.
  return index >= 0 && index < list->length() ? list->get(index) : nullptr;
}

// Changes the row's text alone; the header and _selectedLabel keep the old label even if this row
// is selected. An unknown id does nothing.
void VxUIDropDownMenu::changeLabelById(String id, String label) {
  if (auto button = getBtnById(id)) setLabelText(button, label);
}

void VxUIDropDownMenu::changeLabelByIndex(int32_t index, String label) {
  if (auto button = getBtnByIndex(index)) setLabelText(button, label);
}

// ---- visibility, input suppression and release ----

bool VxUIDropDownMenu::set_visible(bool value) {
  // The header alone: an open list stays open and a closed one closed.
  const bool panelShown = dropPanel && dropPanel->visible;
  // The flags are recorded by list position and put back after the base call, which may change the
  // members' visibility. Without this, hiding and showing a closed menu could bring up its rows.
  std::vector<bool> shown;
  if (list)
    for (const VxUIButton::Ref& button : *list) shown.push_back(button && button->visible);
  VxTypedUIGroup::set_visible(value);
  if (dropPanel) dropPanel->set_visible(panelShown);
  for (size_t i = 0; list && i < shown.size(); ++i)
    if (const VxUIButton::Ref& button = list->get(static_cast<int32_t>(i))) button->set_visible(shown[i]);
  return value;
}

bool VxUIDropDownMenu::set_skipButtonUpdate(bool value) {
  skipButtonUpdate = value;
  // Passed on to the header's button only; the list rows are not told.
  if (header && header->button) header->button->set_skipButtonUpdate(value);
  return value;
}

void VxUIDropDownMenu::destroy() {
  // An open list holds its screen's focus, which would keep the other widgets quiet.
  if (listShows() && list) showList(false);
  VxTypedUIGroup::destroy();
  dropPanel = util::VxDestroyUtil::destroy(dropPanel);
  list = util::VxDestroyUtil::destroyArray(list);
  callback = rt::Value();
}

}  // namespace vexel::addons::ui
