/*
 * Builds tab menus from name and label records, adds pages to them and checks the tab order, the
 * layout, the selection and the reported events. A page belongs to the tab that shares its name,
 * so selecting a tab shows and activates that page and hides the others. Layout tests read
 * positions straight from the tabs and the back, click tests go through the mouse and the state's
 * list of heard events, and the drawing tests read pixels of a rendered frame. The state, the
 * mouse and the event list come from the shared widget fixture.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "runtime/Record.h"
#include "runtime/Reflect.h"
#include "vexel/VxG.h"
#include "vexel/addons/ui/VxUI9SliceSprite.h"
#include "vexel/addons/ui/VxUIButton.h"
#include "vexel/addons/ui/VxUITabMenu.h"
#include "vexel/addons/ui/WidgetFixture.h"
#include "vexel/input/mouse/VxMouse.h"
#include "vexel/system/frontEnds/CameraFrontEnd.h"

using namespace vexel;
using addons::ui::VxTypedUIGroup;
using addons::ui::VxUIButton;
using addons::ui::VxUITabMenu;
using Strings = std::vector<std::string>;

namespace {

class TabMenu : public vxtest::WidgetTest {
 protected:
  using Tabs = std::vector<std::pair<const char*, const char*>>;  // name, label
  // Keeps the order of the input, so that a sorted row can only come from the menu itself.
  static rt::Ref<rt::DynArray> records(const Tabs& tabs) {
    auto list = rt::make<rt::DynArray>();
    for (const auto& [name, label] : tabs)
      list->push(rt::Value(rt::record({{"name", rt::Value(name)}, {"label", rt::Value(label)}})));
    return list;
  }
  // A null spacing or offset leaves the choice to the menu. The menu joins the state, which the
  // click tests need in order to hear its events.
  rt::Ref<VxUITabMenu> menu(const Tabs& tabs, bool stretch = false, rt::Value spacing = rt::Value(),
                            math::VxPoint offset = nullptr) {
    auto m = rt::make<VxUITabMenu>(nullptr, nullptr, records(tabs), offset, stretch, spacing);
    state->add(m);
    return m;
  }
  static rt::Ref<VxTypedUIGroup> page(const char* name) {
    auto g = rt::make<VxTypedUIGroup>();
    g->name = name;
    return g;
  }
  // The index must be in range and the tab must be a VxUIButton; neither is checked here.
  static std::string tabName(const rt::Ref<VxUITabMenu>& m, int i) {
    return rt::dynamicCast<VxUIButton>(m->_tabs->get(i))->name.text();
  }
  // Relative to the menu's own x, so the expected lists hold wherever the menu stands.
  static std::vector<double> xOffsets(const rt::Ref<VxUITabMenu>& m) {
    std::vector<double> out;
    for (const auto& tab : *m->_tabs) out.push_back(tab->x - m->x);
    return out;
  }
};

TEST_F(TabMenu, TabsStandInNameOrderAndTheFirstPageSelectsTheFirstName) {
  auto m = menu({{"Settings", "Settings"}, {"Ghost", "Ghost"}});
  EXPECT_EQ(tabName(m, 0), "Ghost");
  EXPECT_EQ(m->get_selected_tab(), -1);
  auto settings = page("Settings"), ghost = page("Ghost");
  // The first page selects index 0, which is the Ghost tab, and not the tab of the page just
  // added. Settings therefore stays hidden although it is the only page so far.
  m->addGroup(settings);
  EXPECT_EQ(m->get_selected_tab(), 0);
  EXPECT_EQ(m->get_selected_tab_id().text(), "Ghost");
  EXPECT_FALSE(settings->visible);
  // Ghost is already the selected name, so its page shows as soon as it is added.
  m->addGroup(ghost);
  EXPECT_TRUE(ghost->visible);
  EXPECT_TRUE(ghost->active);
  EXPECT_FALSE(settings->visible);
  EXPECT_EQ(ghost->y, m->getBack()->y);  // the page's top at the back's
  m->set_selected_tab_id("Settings");
  EXPECT_EQ(m->get_selected_tab(), 1);
  EXPECT_TRUE(settings->visible);
  EXPECT_FALSE(ghost->active);
  m->addGroup(ghost);  // again: not added twice, the selection stays
  EXPECT_EQ(m->_tab_groups->length(), 2);
  EXPECT_TRUE(settings->visible);
}

TEST_F(TabMenu, EqualNamesKeepTheirOrderAndCharacterCodesDecideTheRest) {
  auto m = menu({{"b", "1"}, {"a", "2"}, {"B", "3"}, {"a", "4"}});
  std::vector<std::string> labels;
  for (const auto& tab : *m->_tabs) labels.push_back(rt::dynamicCast<VxUIButton>(tab)->label->text.text());
  // The codes are 'B' 66, 'a' 97 and 'b' 98, so label 3 comes first and label 1 last. The two tabs
  // named a stay in input order, 2 before 4.
  EXPECT_EQ(labels, (Strings{"3", "2", "4", "1"}));
  EXPECT_EQ(m->sortTabs(m->_tabs->get(0), m->_tabs->get(1)), -1);
  EXPECT_EQ(m->sortTabs(m->_tabs->get(3), m->_tabs->get(1)), 1);
  EXPECT_EQ(m->sortTabs(m->_tabs->get(1), m->_tabs->get(2)), 0);
  // Laying the row out again must not swap the two equal names; labels still holds the order from
  // before.
  m->distributeTabs();
  EXPECT_EQ(labels[1], rt::dynamicCast<VxUIButton>(m->_tabs->get(1))->label->text.text());
}

TEST_F(TabMenu, StretchedTabsShareTheWidthAndTheBackTakesTheRestOfTheHeight) {
  auto six = menu({{"a", "A"}, {"b", "B"}, {"c", "C"}, {"d", "D"}, {"e", "E"}, {"f", "F"}}, true);
  six->set_x(40);
  six->set_y(30);
  // Each of the six tabs gets 300 / 6 = 50. The back takes 400 - 20 = 380 and starts 18 below the
  // menu's top, so the menu measures 18 + 380 = 398, two less than was asked for.
  six->resize(300, 400);
  EXPECT_EQ(xOffsets(six), (std::vector<double>{0, 50, 100, 150, 200, 250}));
  for (const auto& tab : *six->_tabs) {
    EXPECT_EQ(tab->get_width(), 50);
    EXPECT_EQ(tab->y, 30);
  }
  EXPECT_EQ(six->getBack()->get_width(), 300);
  EXPECT_EQ(six->getBack()->get_height(), 380);
  EXPECT_EQ(six->getBack()->y, 30 + 18);
  EXPECT_EQ(six->get_width(), 300);
  EXPECT_EQ(six->get_height(), 398);

  auto three = menu({{"a", "A"}, {"b", "B"}, {"c", "C"}}, true);
  three->resize(301, 100);
  // 301 does not divide by three: the spare pixel goes to the first tab, giving widths of 101, 100
  // and 100 and no gap at the right.
  EXPECT_EQ(xOffsets(three), (std::vector<double>{0, 101, 201}));
  EXPECT_EQ(three->_tabs->get(0)->get_width(), 101);
  EXPECT_EQ(three->_tabs->get(2)->get_width(), 100);
}

TEST_F(TabMenu, UnstretchedTabsKeepTheirSizeWithTheSpacingAndTheOffset) {
  auto spaced = menu({{"a", "A"}, {"b", "B"}, {"c", "C"}}, false, 5);
  // Tabs are 80 wide, so with a spacing of 5 they start at 0, 85 and 170.
  EXPECT_EQ(xOffsets(spaced), (std::vector<double>{0, 85, 170}));
  auto offset = menu({{"a", "A"}, {"b", "B"}}, false, rt::Value(), math::VxPoint::get(10, 4));
  // The offset moves the tabs alone: they start at 10 and 10 + 80 = 90, while the back keeps the y
  // of 18 that it has without an offset.
  EXPECT_EQ(xOffsets(offset), (std::vector<double>{10, 90}));
  EXPECT_EQ(offset->_tabs->get(0)->y, 4);
  EXPECT_EQ(offset->getBack()->y, 18);  // the tabs overlap the back by 6
  offset->_tab_offset.put();
}

TEST_F(TabMenu, AnUnknownNameOrAnIndexOutOfRangeClearsTheSelection) {
  auto m = menu({{"a", "A"}, {"b", "B"}});
  auto a = page("a"), b = page("b");
  m->addGroup(a);
  m->addGroup(b);
  // Each round selects tab 1 again first, so that every way of clearing starts from a shown page.
  for (int i = 0; i < 3; ++i) {
    m->set_selected_tab(1);
    ASSERT_TRUE(b->visible);
    if (i == 0) m->set_selected_tab(-1);
    // With two tabs this is index 2, one past the last.
    if (i == 1) m->set_selected_tab(m->get_numTabs());
    if (i == 2) {
      EXPECT_EQ(m->set_selected_tab_id("zz").text(), "");
    }
    EXPECT_EQ(m->get_selected_tab(), -1) << i;
    EXPECT_EQ(m->get_selected_tab_id().text(), "") << i;
    for (const auto& p : {a, b}) {
      EXPECT_FALSE(p->visible) << i;
      EXPECT_FALSE(p->active) << i;
    }
    for (const auto& tab : *m->_tabs) EXPECT_FALSE(rt::dynamicCast<VxUIButton>(tab)->toggled) << i;
  }
  // A page added while nothing is selected and others exist stays hidden.
  auto c = page("a");
  // Shares its name with the first page but is a different object, so it is kept as a third page
  // at index 2.
  m->addGroup(c);
  EXPECT_FALSE(c->visible);
  EXPECT_EQ(m->get_selected_tab(), -1);
  EXPECT_EQ(m->getTabGroup("b"), b);
  // Without a name the index decides.
  EXPECT_EQ(m->getTabGroup(nullptr, 2), c);
  EXPECT_FALSE(m->getTabGroup("zz"));
  EXPECT_FALSE(m->getTabGroup(nullptr, -1));
  // A name that no tab has falls back on the index given with it.
  EXPECT_EQ(m->getTab("zz", 1), m->_tabs->get(1));
  EXPECT_FALSE(m->getTab(nullptr, 2));
}

TEST_F(TabMenu, AClickSelectsTheTabAndReportsOutsThenTheMenuThenTheButton) {
  auto m = menu({{"a", "A"}, {"b", "B"}, {"c", "C"}});
  m->set_x(100);
  m->set_y(100);
  // Lays the row out from x 100, so tab 1 covers 180 to 260 and the click at 220 lands on it.
  m->distributeTabs();
  auto params = rt::newArray<rt::Value>({rt::Value("tab params")});
  rt::dynamicCast<VxUIButton>(m->_tabs->get(1))->set_params(params);
  auto b = page("b");
  m->addGroup(page("a"));
  m->addGroup(b);
  // Called for its effect: reading the names also empties the list, so the setup leaves nothing in
  // the first round's events.
  heardNames();
  for (int round = 0; round < 2; ++round) {  // the selected tab again reports again
    click(220, 110);
    EXPECT_EQ(m->get_selected_tab_id().text(), "b");
    EXPECT_TRUE(b->visible);
    EXPECT_TRUE(rt::dynamicCast<VxUIButton>(m->_tabs->get(1))->toggled);
    // From the release: each tab forced out, the menu's report, the clicked tab's own.
    const Strings names = heardNames();
    const auto from = std::find(names.begin(), names.end(), "out_button");
    const auto to = std::find(names.begin(), names.end(), "click_button");
    // Must hold before to + 1 is formed below, which would otherwise step past the end of the
    // vector.
    ASSERT_NE(to, names.end());
    EXPECT_EQ(Strings(from, to + 1),
              (Strings{"out_button", "out_button", "out_button", "tab_menu_click", "click_button"})) << round;
  }
  // The last round emptied the list, so what is heard now belongs to this one click.
  click(220, 110);
  const vxtest::Heard* event = nullptr;
  for (const auto& h : state->heard)
    if (h.name == "tab_menu_click") event = &h;
  ASSERT_TRUE(event);
  // The menu is the sender, not the button; the data is the tab's name, and the params are the
  // very array that was set on the button.
  EXPECT_EQ(event->sender.as<VxUITabMenu>(), m);
  EXPECT_EQ(event->data.toText().text(), "b");
  EXPECT_EQ(event->params, params);
}

TEST_F(TabMenu, ATabRenamedLaterStillReportsItsFirstName) {
  auto m = menu({{"a", "A"}, {"b", "B"}});
  m->set_x(100);
  m->set_y(100);
  m->distributeTabs();
  // The menu took the name when it made the tab, so this changes what a lookup finds but not what
  // a click reports.
  rt::dynamicCast<VxUIButton>(m->_tabs->get(0))->name = "renamed";
  click(120, 110);
  ASSERT_EQ(state->count("tab_menu_click"), 1);
  for (const auto& h : state->heard)
    if (h.name == "tab_menu_click") {
      EXPECT_EQ(h.data.toText().text(), "a");
    }
  // No tab answers to that name now: nothing is selected.
  EXPECT_EQ(m->get_selected_tab_id().text(), "");
  EXPECT_FALSE(rt::dynamicCast<VxUIButton>(m->_tabs->get(0))->toggled);
  // Silences the report alone: the click at 200 still selects tab b, which covers 180 to 260.
  m->broadcastToVxUI = false;
  heardNames();
  click(200, 110);
  EXPECT_EQ(state->count("tab_menu_click"), 0);
  EXPECT_EQ(m->get_selected_tab_id().text(), "b");
}

TEST_F(TabMenu, WithoutTabsTheRowIsEmptyAndTheBackStays) {
  // A null list and an empty one must behave alike.
  for (auto info : {rt::Ref<rt::DynArray>(), rt::make<rt::DynArray>()}) {
    auto m = rt::make<VxUITabMenu>(nullptr, nullptr, info);
    EXPECT_EQ(m->get_numTabs(), 0);
    EXPECT_EQ(m->getBack()->y, 0);
    EXPECT_EQ(m->get_height(), 200);
    EXPECT_FALSE(m->getFirstTab());
    // No row of tabs takes any height, so the back gets the full 120 instead of 20 less.
    m->resize(150, 120);
    EXPECT_EQ(m->get_height(), 120);
    // There is no tab to select, so even the first page leaves the selection at -1.
    m->addGroup(page("x"));
    EXPECT_EQ(m->get_selected_tab(), -1);
    m->destroy();
  }
}

TEST_F(TabMenu, ReplacingTheBackKeepsItsPlaceSizeAndDrawOrder) {
  auto m = menu({{"a", "A"}});
  m->resize(120, 60);
  auto old = m->getBack();
  const int32_t slot = m->group->members->indexOf(rt::Ref<VxBasic>(old));
  // Starts at 10 by 10 so that the size check cannot pass by accident; the back's size to take
  // over is 120 by 60 - 20 = 40.
  auto fresh = rt::make<addons::ui::VxUI9SliceSprite>(0, 0, rt::Value(), rt::make<prism::Rectangle>(0, 0, 10, 10));
  m->replaceBack(fresh);
  EXPECT_EQ(m->getBack(), VxSprite::Ref(fresh));
  // The same index among the members means the same place in the drawing order, between the tabs
  // beneath and the tab above.
  EXPECT_EQ(m->group->members->indexOf(rt::Ref<VxBasic>(fresh)), slot);
  EXPECT_EQ(fresh->get_width(), 120);
  EXPECT_EQ(fresh->get_height(), 40);
  EXPECT_EQ(fresh->y, old->y);
  m->remove(fresh, true);
  m->replaceBack(rt::make<VxSprite>());  // a back that left the members stays the back
  EXPECT_EQ(m->getBack(), VxSprite::Ref(fresh));
  // The flag is handed down to the tab buttons.
  m->set_skipButtonUpdate(true);
  EXPECT_TRUE(rt::dynamicCast<VxUIButton>(m->_tabs->get(0))->skipButtonUpdate);
}

TEST_F(TabMenu, OnScreenTheSelectedTabLiesOverTheBackAndTheOthersUnderIt) {
  VxG::cameras->set_bgColor(static_cast<int32_t>(0xFF000000u));
  const bool cursor = VxG::mouse->visible;
  // A visible cursor could cover the sampled pixels; the earlier state is put back at the end.
  VxG::mouse->set_visible(false);
  auto m = menu({{"a", "A"}, {"b", "B"}});  // two 80-wide tabs over a 200-wide back
  m->set_x(100);
  m->set_y(100);
  m->distributeTabs();
  m->addGroup(page("a"));
  update();
  vxtest::stage().render();
  const int32_t backTop = static_cast<int32_t>(m->getBack()->y);
  ASSERT_EQ(backTop, 118);
  // The tabs reach from y 100 to 120 and the back starts at 118, so these two rows are where they
  // overlap. Across, x 140 is on tab a, 220 on tab b, and 290 is past both tabs on the bare back.
  for (int32_t row : {backTop, backTop + 1}) {
    const vxtest::Rgba bareBack = vxtest::readPixel(290, row);
    EXPECT_NE(vxtest::readPixel(140, row), bareBack) << row;  // the selected tab
    EXPECT_EQ(vxtest::readPixel(220, row), bareBack) << row;  // under the back
  }
  // Row 114 is above the back: tab b is drawn at 220, while at 290 there is only the camera's
  // fill.
  EXPECT_NE(vxtest::readPixel(220, backTop - 4), vxtest::readPixel(290, backTop - 4));  // above the back it shows
  VxG::mouse->set_visible(cursor);
}

// The labels are white: on the selected tab's look and on the others' alike, the label's
// strokes stand well apart from the tab's own fill.
TEST_F(TabMenu, WhiteLabelsReadOnEveryTabsLook) {
  const bool cursor = VxG::mouse->visible;
  VxG::mouse->set_visible(false);
  auto m = menu({{"a", "WWWW"}, {"b", "WWWW"}});
  m->set_x(100);
  m->set_y(100);
  m->distributeTabs();
  m->addGroup(page("a"));
  m->set_selected_tab_id("a");
  update();
  vxtest::stage().render();
  for (int32_t tab : {0, 1}) {
    const auto& t = m->_tabs->get(tab);
    const int32_t left = static_cast<int32_t>(t->x), top = static_cast<int32_t>(t->y);
    // Taken near the left edge, outside the area scanned for the label, so it is the tab's fill
    // and not a stroke.
    const vxtest::Rgba fill = vxtest::readPixel(left + 4, top + 10);
    // Looks for the brightest green value inside the tab, leaving out a margin where its border
    // would count. White strokes have a high green value, and 90 is the least contrast accepted
    // against the fill.
    int32_t brightest = 0;
    for (int32_t y = top + 2; y < top + 18; ++y)
      for (int32_t x = left + 8; x < left + 72; ++x) brightest = std::max(brightest, int32_t(vxtest::readPixel(x, y).g));
    EXPECT_GE(brightest - int32_t(fill.g), 90) << (tab == 0 ? "selected" : "unselected");
  }
  VxG::mouse->set_visible(cursor);
}

TEST_F(TabMenu, ByNameTheConstantsSelectionAndReceiverAreThere) {
  const rt::ClassInfo* cls = rt::Type::resolveClass("vexel.addons.ui.VxUITabMenu");
  ASSERT_TRUE(cls);
  EXPECT_EQ(rt::Reflect::getStatic(*cls, "CLICK_EVENT").value_or(rt::Value()).toText().text(), "tab_menu_click");
  EXPECT_EQ(rt::Reflect::getStatic(*cls, "STACK_BACK").value_or(rt::Value()).toText().text(), "back");
  rt::Value args[] = {rt::Value(), rt::Value(), rt::Value(records({{"x", "X"}, {"y", "Y"}}))};
  rt::Value made = rt::Type::createInstance(cls, args);
  auto m = made.as<VxUITabMenu>();
  ASSERT_TRUE(m);
  EXPECT_EQ(rt::Reflect::getProperty(made, "numTabs").toInt(), 2);
  // Writing by name must run the setter: the selected name changes along with the index.
  rt::Reflect::setProperty(made, "selected_tab", 1);
  EXPECT_EQ(m->get_selected_tab_id().text(), "y");
  EXPECT_EQ(rt::Reflect::getProperty(made, "selected_tab_id").toText().text(), "y");
  // Neither receiver acts on an event it does not know, and the request is answered with null.
  rt::Value event[] = {rt::Value("anything"), rt::Value(), rt::Value()};
  rt::Reflect::callNamed(made, "getEvent", event);
  EXPECT_TRUE(rt::Reflect::callNamed(made, "getRequest", event).isNull());
  for (const char* i : {"IResizable", "IVxUIClickable", "IEventGetter", "IVxUIWidget"})
    EXPECT_TRUE(rt::Type::isOfClass(made, rt::Type::resolveClass(std::string("vexel.addons.ui.interfaces.") + i))) << i;
}

}  // namespace
