/*
 * Lays out a row of tab buttons over a back, and keeps the selected tab, the drawing order and the
 * visible page in step. Each selection, by click, index or name, ends in showTabId, which resets
 * the buttons, toggles the match, shows the page of the same name and restacks the members. Pages
 * are tied to tabs purely by name, whereas indexes refer to the row after distributeTabs has
 * sorted it. A click also broadcasts an event; selecting from code goes through the same steps
 * without that broadcast.
 */
#include "vexel/addons/ui/VxUITabMenu.h"

#include <algorithm>
#include <vector>

#include "runtime/Function.h"
#include "runtime/Num.h"
#include "vexel/addons/ui/U.h"
#include "vexel/addons/ui/VxUI.h"
#include "vexel/addons/ui/VxUI9SliceSprite.h"
#include "vexel/addons/ui/VxUIAssets.h"
#include "vexel/addons/ui/VxUIButton.h"
#include "vexel/util/VxStringUtil.h"

namespace vexel::addons::ui {

using rt::String;

namespace {
// Null when the sprite is not a button, so each caller tests the result before using it.
interfaces::IVxUIButton* buttonOf(const VxSprite::Ref& tab) { return interfaces::IVxUIButton::of(tab.get()); }

// Character codes in order (UTF-8 bytes sort as the code points do); a null name first.
bool nameLess(const String& a, const String& b) {
  // Two null names compare as equal, which keeps this a strict ordering, as std::stable_sort
  // requires.
  if (a.isNull() || b.isNull()) return a.isNull() && !b.isNull();
  return a.bytes() < b.bytes();
}
}  // namespace

RT_REGISTER(VxUITabMenu)
void VxUITabMenu::bind(rt::ClassBuilder<VxUITabMenu>& c) {
  using M = VxUITabMenu;
  // The builder is given the addresses of these strings, so they are static to stay valid after
  // bind returns.
  static String clickEvent = CLICK_EVENT, front = STACK_FRONT, back = STACK_BACK;
  c.staticField("CLICK_EVENT", &clickEvent);
  c.staticField("STACK_FRONT", &front);
  c.staticField("STACK_BACK", &back);
  c.readOnly("numTabs", &M::get_numTabs);
  c.field("skipButtonUpdate", &M::skipButtonUpdate).property(&M::get_skipButtonUpdate, &M::set_skipButtonUpdate);
  c.property("selected_tab", &M::get_selected_tab, &M::set_selected_tab);
  c.property("selected_tab_id", &M::get_selected_tab_id, &M::set_selected_tab_id);
  c.field("_back", &M::_back);
  c.field("_tabs", &M::_tabs);
  c.field("_tab_groups", &M::_tab_groups);
  c.field("_stretch_tabs", &M::_stretch_tabs);
  c.field("_tab_spacing", &M::_tab_spacing);
  c.field("_tab_stacking", &M::_tab_stacking);
  c.field("_tab_offset", &M::_tab_offset);
  c.field("_selected_tab_id", &M::_selected_tab_id);
  c.field("_selected_tab", &M::_selected_tab);
  c.method("destroy", &M::destroy);
  c.method("get_width", &M::get_width);
  c.method("get_height", &M::get_height);
  c.method("addGroup", &M::addGroup, {"g"});
  c.method("resize", &M::resize, {"W", "H"});
  c.method("distributeTabs", &M::distributeTabs, {{"W", -1}});
  c.method("stackTabs", &M::stackTabs);
  c.method("sortTabs", &M::sortTabs, {"a", "b"});
  c.method("showTabId", &M::showTabId, {"name"});
  c.method("showTabInt", &M::showTabInt, {"i"});
  c.method("get_numTabs", &M::get_numTabs);
  c.method("get_selected_tab", &M::get_selected_tab);
  c.method("set_selected_tab", &M::set_selected_tab, {"i"});
  c.method("get_selected_tab_id", &M::get_selected_tab_id);
  c.method("set_selected_tab_id", &M::set_selected_tab_id, {"str"});
  c.method("getTab", &M::getTab, {{"name", rt::Value()}, {"index", rt::Value()}});
  c.method("getTabGroup", &M::getTabGroup, {{"name", rt::Value()}, {"index", rt::Value()}});
  c.method("getFirstTab", &M::getFirstTab);
  c.method("getBack", &M::getBack);
  c.method("replaceBack", &M::replaceBack, {"newBack"});
  c.method("set_skipButtonUpdate", &M::set_skipButtonUpdate, {"b"});
  c.method("getEvent", &M::getEvent, {"name", "sender", "data", {"params", rt::Value()}});
  c.method("getRequest", &M::getRequest, {"name", "sender", "data", {"params", rt::Value()}});
  c.method("_onTabEvent", &M::_onTabEvent, {"name"});
  c.method("_showOnlyGroup", &M::_showOnlyGroup, {"name"});
  c.constructor<VxSprite::Ref, TabList, rt::Ref<rt::DynArray>, math::VxPoint, bool, rt::Value,
                rt::Ref<rt::Array<String>>>({{"back_", rt::Value()}, {"tabs_", rt::Value()},
                                             {"tab_names_and_labels_", rt::Value()}, {"tab_offset", rt::Value()},
                                             {"stretch_tabs", false}, {"tab_spacing", rt::Value()},
                                             {"tab_stacking", rt::Value()}});
}

// The back is added before the tabs, so it starts beneath them in the member list. Nothing is
// selected here: the selection stays at -1 until a page is added or a caller selects a tab.
void VxUITabMenu::construct(VxSprite::Ref back, TabList tabs, rt::Ref<rt::DynArray> tabInfo, math::VxPoint tabOffset,
                            bool stretchTabs, rt::Value tabSpacing, rt::Ref<rt::Array<String>> tabStacking) {
  _selected_tab = -1;
  _selected_tab_id = "";
  VxTypedUIGroup::construct(0, 0);
  if (!back) {
    back = rt::make<VxUI9SliceSprite>(0, 0, rt::Value(VxUIAssets::IMG_CHROME_FLAT),
                                      rt::make<prism::Rectangle>(0, 0, 200, 200));
  }
  _back = back;
  add(_back);
  if (!tabs) {
    // Without tabs or records there are no tabs: an empty row.
    tabs = rt::make<rt::Array<VxSprite::Ref>>();
    for (int32_t i = 0; tabInfo && i < tabInfo->length(); ++i) tabs->push(makeTab(tabInfo->get(i)));
  }
  // The array is held by reference, not copied, so a caller that passes its own tabs sees it
  // reordered by the sort in distributeTabs.
  _tabs = tabs;
  _stretch_tabs = stretchTabs;
  _tab_spacing = std::move(tabSpacing);
  _tab_stacking = tabStacking ? tabStacking : rt::newArray<String>({STACK_FRONT, STACK_BACK});
  _tab_offset = tabOffset;
  // The callbacks live in buttons that the menu holds. A strong reference back to the menu would
  // form a cycle and keep both alive, so the closure locks a weak one and does nothing once the
  // menu is gone.
  rt::WeakRef<VxUITabMenu> weak(this);
  for (const VxSprite::Ref& tab : *_tabs) {
    add(tab);
    // The name as it reads now: a tab renamed later still reports this one.
    if (auto click = clickEventOf(tab)) {
      click->callback = rt::closure([weak, name = tabName(tab)](rt::Args) {
        if (auto self = weak.lock()) self->_onTabEvent(name);
        return rt::Value();
      });
    }
  }
  distributeTabs();
  _tab_groups = rt::make<rt::Array<VxTypedUIGroup::Ref>>();
}

// Builds a text button from a record's label and name fields. The name is what later links the tab
// to its page. Every look gets white, and the label is outlined.
VxSprite::Ref VxUITabMenu::makeTab(const rt::Value& info) {
  auto tab = rt::make<VxUIButton>(0, 0, rt::Reflect::field(info, "label").asString());
  const rt::Value white = 0xFFFFFF;
  for (int32_t look = interfaces::IVxUIButton::UP; look <= interfaces::IVxUIButton::DOWN_TOGGLED; ++look)
    tab->set_lookColor(look, white);
  if (tab->label) {
    tab->label->set_color(0xFFFFFF);
    rt::make<BorderDef>(text::VxTextBorderStyle::OUTLINE, 0, 1, 1)->apply(tab->label);
  }
  tab->name = rt::Reflect::field(info, "name").asString();
  auto slices = util::VxStringUtil::toIntArray(VxUIAssets::SLICE9_TAB);
  const rt::Value backImage(VxUIAssets::IMG_TAB_BACK), frontImage(VxUIAssets::IMG_TAB);
  // The six entries cover the button's looks: the first three use the back image and the last
  // three the front image, all cut with the same slices.
  tab->loadGraphicSlice9(rt::newArray<rt::Value>({backImage, backImage, backImage, frontImage, frontImage, frontImage}),
                         0, 0, rt::newArray<rt::Ref<rt::Array<int32_t>>>({slices, slices, slices, slices, slices, slices}),
                         0, -1, true);
  return tab;
}

// A sprite that is not a widget yields a null name, which sorts ahead of all real names.
String VxUITabMenu::tabName(const VxSprite::Ref& tab) {
  auto* widget = dynamic_cast<interfaces::IVxUIWidget*>(tab.get());
  return widget ? widget->get_name() : String();
}

// ---- layout ----

int32_t VxUITabMenu::sortTabs(VxSprite::Ref a, VxSprite::Ref b) {
  const String an = tabName(a), bn = tabName(b);
  if (nameLess(an, bn)) return -1;
  if (nameLess(bn, an)) return 1;
  return 0;
}

void VxUITabMenu::sortByName() {
  // Stable, so tabs of equal names keep the order they were given in.
  std::vector<VxSprite::Ref> order;
  for (const VxSprite::Ref& tab : *_tabs) order.push_back(tab);
  std::stable_sort(order.begin(), order.end(),
                   [](const VxSprite::Ref& a, const VxSprite::Ref& b) { return nameLess(tabName(a), tabName(b)); });
  // Written back into the same array, so every holder of _tabs sees the new order and index 0
  // becomes the lowest name, not the first tab given.
  for (size_t i = 0; i < order.size(); ++i) _tabs->set(static_cast<int32_t>(i), order[i]);
}

// Places the tabs from left to right and then hangs the back under them. Stretched tabs share the
// width in whole steps, with the leftover units given one each to the leading tabs. For width 200
// and 3 tabs, the whole share is 66 and the remainder 2, so the steps are 67, 67 and 66 and the
// tabs start at 0, 67 and 134. Unstretched tabs keep their own widths, and only they use
// _tab_spacing.
void VxUITabMenu::distributeTabs(double width) {
  // -1 is the marker for "use the back's current width".
  if (width == -1) width = _back->get_width();
  const int32_t count = _tabs->length();
  // The test avoids dividing by zero when the row is empty.
  const double tabWidth = count > 0 ? width / count : 0;
  double remainder = width - rt::toInt(tabWidth) * count;
  // Written as a negation so that NaN becomes 0 as well as negative values.
  if (!(remainder > 0)) remainder = 0;
  sortByName();
  double runningX = 0;
  double firstHeight = 0;
  VxSprite::Ref first;
  for (int32_t i = 0; i < count; ++i) {
    const VxSprite::Ref& tab = _tabs->get(i);
    double tx = x + runningX, ty = y;
    if (_tab_offset) {
      tx += _tab_offset->x;
      ty += _tab_offset->y;
    }
    tab->set_x(tx);
    tab->set_y(ty);
    if (_stretch_tabs) {
      double height = tab->get_height();
      // Later tabs take the first tab's height, which is measured below after that tab has been
      // resized. This keeps the row even.
      if (i > 0) {
        if (auto* button = buttonOf(tab)) button->set_resize_ratio(-1);
        height = firstHeight;
      }
      auto* resizable = dynamic_cast<interfaces::IResizable*>(tab.get());
      if (remainder > 0) {
        if (resizable) resizable->resize(tabWidth + 1, height);
        remainder -= 1;
        runningX += rt::toInt(tabWidth) + 1;
      } else {
        if (resizable) resizable->resize(tabWidth, height);
        runningX += rt::toInt(tabWidth);
      }
    } else {
      runningX += tab->get_width();
      if (!_tab_spacing.isNull()) runningX += _tab_spacing.toFloat();
    }
    if (i == 0) {
      first = tab;
      firstHeight = tab->get_height();
    }
  }
  if (first) {
    // The back overlaps the tabs by 2 units. The vertical tab offset is taken out again, so it
    // moves the tabs but not the back. With the menu at y 10, an offset of 3 and a tab height of
    // 20, the tab sits at 13 and the back at 13 + 20 - 2 - 3 = 28.
    double backY = first->y + first->get_height() - 2;
    if (_tab_offset) backY -= _tab_offset->y;
    _back->set_y(backY);
  }
  calcBounds();
}

void VxUITabMenu::resize(double width, double height) {
  auto* back = dynamic_cast<interfaces::IResizable*>(_back.get());
  // A back that cannot be resized keeps its size, and the requested width and height are ignored.
  if (!back) {
    distributeTabs();
    return;
  }
  // The tabs are laid out first because stretching can change the first tab's height, which is
  // subtracted from the back's share below.
  distributeTabs(width);
  VxSprite::Ref first = getFirstTab();
  back->resize(width, first ? height - first->get_height() : height);
}

double VxUITabMenu::get_width() { return _back ? _back->get_width() : 0; }

double VxUITabMenu::get_height() {
  if (!_back) return 0;
  VxSprite::Ref first = getFirstTab();
  if (!first) return _back->get_height();
  // Measured from the first tab's top to the back's bottom, so their overlap is not counted twice.
  // A tab at 0 with a back at 18 and 100 tall gives 118.
  return _back->y + _back->get_height() - rt::Reflect::field(rt::Value(first), "y").toFloat();
}

// Rebuilds the drawing order as untoggled tabs, back, toggled tabs, pages. It reads the toggled
// flags, so they must be up to date before the call.
void VxUITabMenu::stackTabs() {
  if (!group) return;
  std::vector<VxSprite::Ref> toggled;
  for (const VxSprite::Ref& tab : *_tabs)
    if (auto* button = buttonOf(tab); button && button->get_toggled()) toggled.push_back(tab);
  // Straight on the member list: the draw order changes, the positions do not.
  group->remove(_back, true);
  for (const VxSprite::Ref& tab : toggled) group->remove(tab, true);
  group->add(_back);
  for (const VxSprite::Ref& tab : toggled) group->add(tab);
  for (const VxTypedUIGroup::Ref& page : *_tab_groups) {
    group->remove(page, true);
    group->add(page);
  }
}

// ---- selection ----

void VxUITabMenu::showTabId(String name) {
  _selected_tab = -1;
  _selected_tab_id = "";
  // A button's handler may change the tabs.
  for (const auto& tab : *_tabs) {
    auto* button = buttonOf(tab);
    if (!button) continue;
    button->set_toggled(false);
    button->forceStateHandler(VxUITypedButton<VxSprite>::OUT_EVENT);
    if (tabName(tab) == name) {
      button->set_toggled(true);
      _selected_tab_id = name;
      // Looked up afresh instead of counted in the loop, since the handler called above may have
      // changed the array.
      _selected_tab = _tabs->indexOf(tab);
    }
  }
  _showOnlyGroup(name);
  stackTabs();
}

// An index outside the row, such as -1, is turned into an empty name, which clears the selection
// unless a tab really has that name.
void VxUITabMenu::showTabInt(int32_t index) {
  showTabId(index >= 0 && index < get_numTabs() ? tabName(_tabs->get(index)) : String(""));
}

int32_t VxUITabMenu::set_selected_tab(int32_t index) {
  showTabInt(index);
  // Returns the selection that resulted, which is -1 when the index matched nothing.
  return _selected_tab;
}

String VxUITabMenu::set_selected_tab_id(String name) {
  showTabId(name);
  return _selected_tab_id;
}

void VxUITabMenu::_showOnlyGroup(String name) {
  for (const VxTypedUIGroup::Ref& page : *_tab_groups) {
    // Pages whose name differs are both hidden and made inactive, so they neither draw nor update.
    // Passing an empty name hides every page that has a name.
    const bool shown = page->name == name;
    page->set_active(shown);
    page->set_visible(shown);
  }
}

void VxUITabMenu::_onTabEvent(String name) {
  // Selects before broadcasting, so a receiver that queries the menu already sees the new tab.
  showTabId(name);
  ParamList params;
  if (auto* carrier = dynamic_cast<interfaces::IHasParams*>(getTab(name).get())) params = carrier->get_params();
  if (broadcastToVxUI) VxUI::event(CLICK_EVENT, rt::Value(Ref(this)), rt::Value(name), params);
}

// ---- pages and parts ----

void VxUITabMenu::addGroup(VxTypedUIGroup::Ref page) {
  // Ignores null and the menu itself. Adding a page it already contains does not add it twice, but
  // the selection is still applied again.
  if (!page || page.get() == this) return;
  if (!contains(page)) {
    // The distance from the menu's top to the back's top: a back at 118 in a menu at 100 gives 18.
    page->set_y(_back->y - y);
    add(page);
    _tab_groups->push(page);
  }
  // Hides the pages first. The first page added then selects tab 0, and for later pages the
  // current selection is applied again, which brings its page back and shows the new one if it
  // belongs to that tab.
  _showOnlyGroup("");
  if (_tab_groups->length() == 1) set_selected_tab(0);
  if (_selected_tab != -1) set_selected_tab(_selected_tab);
}

VxSprite::Ref VxUITabMenu::getTab(String name, rt::Value index) {
  if (!name.isNull()) {
    for (const VxSprite::Ref& tab : *_tabs)
      if (tabName(tab) == name) return tab;
  }
  if (!index.isNull() && index.toFloat() < _tabs->length()) return _tabs->get(index.toInt());
  return nullptr;
}

VxTypedUIGroup::Ref VxUITabMenu::getTabGroup(String name, rt::Value index) {
  if (!name.isNull()) {
    for (const VxTypedUIGroup::Ref& page : *_tab_groups)
      if (page->name == name) return page;
  }
  if (!index.isNull() && index.toFloat() < _tab_groups->length()) return _tab_groups->get(index.toInt());
  return nullptr;
}

VxSprite::Ref VxUITabMenu::getFirstTab() { return _tabs && _tabs->length() > 0 ? _tabs->get(0) : nullptr; }

// Puts the new sprite in the old back's slot of the member list, so the drawing order is
// unchanged. It takes over the old position, and the old size too if it can be resized.
void VxUITabMenu::replaceBack(VxSprite::Ref sprite) {
  if (!sprite || !group || !group->members) return;
  const int32_t slot = group->members->indexOf(_back.get() ? rt::Ref<VxBasic>(_back) : nullptr);
  // A back that is not in the member list has no slot to take over, so nothing changes.
  if (slot < 0) return;
  if (auto* resizable = dynamic_cast<interfaces::IResizable*>(sprite.get()))
    resizable->resize(_back->get_width(), _back->get_height());
  group->members->set(slot, sprite);
  sprite->set_x(_back->x);
  sprite->set_y(_back->y);
  VxSprite::Ref old = _back;
  _back = sprite;
  // Discarded last, after both the slot and _back have been pointed at the new sprite.
  util::VxDestroyUtil::discard(old);
}

// Passes the value to the tabs and to the direct members of the pages held at the time of the
// call.
bool VxUITabMenu::set_skipButtonUpdate(bool value) {
  skipButtonUpdate = value;
  for (const VxSprite::Ref& tab : *_tabs)
    if (auto* clickable = interfaces::IVxUIClickable::of(tab.get())) clickable->set_skipButtonUpdate(value);
  for (const VxTypedUIGroup::Ref& page : *_tab_groups) {
    if (!page->group || !page->group->members) continue;
    for (const auto& member : *page->group->members)
      if (auto* clickable = interfaces::IVxUIClickable::of(member.get())) clickable->set_skipButtonUpdate(value);
  }
  return value;
}

void VxUITabMenu::destroy() {
  // The base class runs while the arrays still exist. The nulls left below are expected by
  // get_numTabs, getFirstTab, get_width and get_height, which then report zero or null.
  VxTypedUIGroup::destroy();
  U::clearArray(_tab_groups);
  U::clearArray(_tabs);
  _back = nullptr;
  _tabs = nullptr;
  _tab_groups = nullptr;
}

}  // namespace vexel::addons::ui
