// The tooltip manager of a UI state, driven by the real mouse: hover delays, hiding on
// leave, disabled and sticky entries, panels that follow their object or flip at the
// screen edge, and registration changes while a panel shows.
#include <gtest/gtest.h>

#include "runtime/Record.h"
#include "vexel/addons/ui/TooltipRecords.h"
#include "vexel/addons/ui/VxUIButton.h"
#include "vexel/addons/ui/VxUIGroup.h"
#include "vexel/addons/ui/VxUITooltipManager.h"
#include "vexel/addons/ui/WidgetFixture.h"

using namespace vexel;
using addons::ui::Anchor;
using addons::ui::TooltipData;
using addons::ui::VxUITooltipManager;

namespace {

// Gives each test the state's own tooltip manager, a way to register objects and a loop that
// hovers until a panel shows. Positions are screen coordinates, since the pointer is moved for
// real.
class TooltipManager : public vxtest::WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    tips = state->tooltips;
    ASSERT_TRUE(tips);
  }
  void TearDown() override {
    // Let go before the base class takes the state down, so the fixture does not hold the manager
    // any longer than that.
    tips = nullptr;
    WidgetTest::TearDown();
  }
  // An object in the state with a tooltip of its own.
  rt::Ref<VxSprite> registered(double x, double y, rt::Value ownDelay = rt::Value(), const char* title = "Tip") {
    // The object is placed and in the state before it is registered, because the hit area is laid
    // over it at that moment.
    auto thing = block(40, 40);
    thing->set_x(x);
    thing->set_y(y);
    state->add(thing);
    auto data = TooltipData::make();
    data->set("title", rt::Value(rt::String(title)));
    // A null delay is left out of the data, so the manager fills it in for a new entry.
    if (!ownDelay.isNull()) data->set("delay", ownDelay);
    tips->add(thing, data);
    return thing;
  }
  // Being a member of the state is checked apart from isVisible, since the panel is added and
  // taken out again as it shows and hides.
  bool panelInState() const { return state->members->indexOf(rt::Ref<VxBasic>(tips->tooltip)) >= 0; }
  // Frames until the tooltip shows (at most n); the entry's hover time then.
  double hoverUntilShown(int n = 60) {
    // Stops at the first frame that shows a panel. It reads entry 0, so the list must not be empty
    // and the hovered object must be the first registered.
    for (int i = 0; i < n && !tips->isVisible(); ++i) update();
    return tips->list->get(0)->count;
  }

  VxUITooltipManager::Ref tips;
};

TEST_F(TooltipManager, AnEmptyManagerDoesNothing) {
  update();
  EXPECT_FALSE(tips->isVisible());
  tips->hideCurrent();
  // An index past the end of the list is ignored and leaves current at -1.
  tips->show(0);
  EXPECT_EQ(tips->current, -1);
  EXPECT_FALSE(panelInState());
  EXPECT_EQ(tips->findThing(nullptr), -1);
  EXPECT_FALSE(tips->enableTooltipFor(block(4, 4), false));
}

TEST_F(TooltipManager, ATooltipShowsOnceTheHoverPassesTheShorterDelay) {
  struct Case {
    double own, shownAfter;
  };
  const double frameTime = 1.0 / 60;
  // An own delay of 0.5 loses to the manager's 0.1, 0.05 wins over it, and -1 stands for no own
  // delay, which leaves 0.1.
  for (const Case c : {Case{0.5, 0.1}, Case{0.05, 0.05}, Case{-1, 0.1}}) {
    // clear empties the list but leaves a showing panel, so hideCurrent must follow; entry 0 is
    // then the object of this case.
    tips->clear();
    tips->hideCurrent();
    auto thing = registered(300, 300, c.own);
    pointAt(320, 320);
    const double count = hoverUntilShown();
    ASSERT_TRUE(tips->isVisible()) << c.own;
    // Together the two checks pin the exact frame: the count is past the delay, and one frame
    // earlier it was not. Six frames add up to about 0.1, where rounding decides, hence the small
    // allowance.
    EXPECT_GT(count, c.shownAfter) << c.own;
    EXPECT_LE(count - frameTime, c.shownAfter + 1e-9) << c.own;
    EXPECT_EQ(tips->current, 0);
    EXPECT_TRUE(panelInState());
    EXPECT_TRUE(tips->doesCurrentTooltipBelongTo(thing));
    pointAt(1200, 700);
    update();
    EXPECT_FALSE(tips->isVisible()) << c.own;
    EXPECT_FALSE(panelInState());
    // Leaving resets the hover time, so coming back has to wait the full delay again.
    EXPECT_EQ(tips->list->get(0)->count, 0);
    state->remove(thing, true);
  }
}

TEST_F(TooltipManager, ShownTooltipsSitBesideTheirObjectWithItsTexts) {
  auto thing = registered(600, 300, rt::Value(), "Help");
  pointAt(620, 320);
  hoverUntilShown();
  ASSERT_TRUE(tips->isVisible());
  const auto& panel = tips->tooltip;
  // The panel's right edge meets the object's left edge at 600.
  EXPECT_DOUBLE_EQ(panel->x + panel->get_width(), 600);
  EXPECT_EQ(panel->_titleText->text.text(), "Help");
  EXPECT_TRUE(tips->list->get(0)->data->get("init").asBool());
  // The hit area stands on the object and is a member of the screen.
  auto hitArea = tips->list->get(0)->btn;
  // A plain sprite cannot report hovering itself, so the manager lays a button of the same place
  // and size over it.
  EXPECT_TRUE(rt::dynamicCast<addons::ui::VxUIButton>(hitArea));
  EXPECT_GE(state->members->indexOf(rt::Ref<VxBasic>(hitArea)), 0);
  EXPECT_DOUBLE_EQ(hitArea->x, 600);
  EXPECT_DOUBLE_EQ(hitArea->get_width(), 40);
}

TEST_F(TooltipManager, ADisabledOrHiddenEntryHidesOnTheNextUpdate) {
  auto thing = registered(300, 300);
  pointAt(320, 320);
  hoverUntilShown();
  ASSERT_TRUE(tips->isVisible());
  // True means that an entry was found. The panel goes away on the update, not in this call.
  EXPECT_TRUE(tips->enableTooltipFor(thing, false));
  update();
  EXPECT_FALSE(tips->isVisible());
  update();
  EXPECT_EQ(tips->list->get(0)->count, 0);
  tips->enableTooltipFor(thing, true);
  hoverUntilShown();
  ASSERT_TRUE(tips->isVisible());
  // An object that is not visible is treated like a disabled entry, even with the pointer still on
  // its place.
  thing->set_visible(false);
  update();
  EXPECT_FALSE(tips->isVisible());
  EXPECT_EQ(tips->list->get(0)->count, 0);
}

TEST_F(TooltipManager, AStickyTooltipStaysWhenThePointerLeaves) {
  auto thing = registered(300, 300);
  tips->stickyTooltipFor(thing);
  pointAt(320, 320);
  hoverUntilShown();
  ASSERT_TRUE(tips->isVisible());
  pointAt(1200, 700);
  // One update is enough to hide an ordinary tooltip; the second shows that the sticky one is not
  // merely late.
  update();
  update();
  EXPECT_TRUE(tips->isVisible());
}

TEST_F(TooltipManager, AMovingTooltipFollowsItsObjectExactly) {
  for (bool moving : {true, false}) {
    tips->clear();
    tips->hideCurrent();
    auto thing = registered(600, 300);
    // Written into the entry's data after registering, since a new entry has its moving flag
    // filled in as false.
    tips->list->get(0)->data->set("moving", moving);
    pointAt(620, 320);
    hoverUntilShown();
    ASSERT_TRUE(tips->isVisible());
    const double x = tips->tooltip->x, y = tips->tooltip->y;
    thing->set_x(thing->x + 7);
    thing->set_y(thing->y + 3);
    pointAt(627, 323);  // the pointer goes along, so the tooltip stays
    update();
    ASSERT_TRUE(tips->isVisible());
    EXPECT_DOUBLE_EQ(tips->tooltip->x, moving ? x + 7 : x) << moving;
    EXPECT_DOUBLE_EQ(tips->tooltip->y, moving ? y + 3 : y) << moving;
    // Taken out so that the second round does not run with two objects at the same place.
    state->remove(thing, true);
  }
}

TEST_F(TooltipManager, APanelPastTheLeftEdgeFlipsAndTheAnchorStaysFlipped) {
  registered(20, 300);
  pointAt(30, 320);
  hoverUntilShown();
  ASSERT_TRUE(tips->isVisible());
  const auto& panel = tips->tooltip;
  EXPECT_GE(panel->x, 0);
  // Left of the object the panel would have to end at x 20 and start off the screen, so it moves
  // to the right edge, 20 + 40 = 60.
  EXPECT_DOUBLE_EQ(panel->x, 60);  // now right of the object
  // The flip is written into the manager's default anchor itself, so later panels start out on the
  // right too.
  EXPECT_EQ(tips->defaultAnchor->x->side.text(), "right");
  EXPECT_EQ(tips->defaultAnchor->x->flush.text(), "left");
  // Laid out again with the manager's arrow flag, which is off by default.
  EXPECT_FALSE(panel->_arrow->visible);
}

TEST_F(TooltipManager, ShowTooltipForLaysOutAfreshOrHides) {
  auto thing = registered(600, 300);
  auto other = block(10, 10);
  tips->showTooltipFor(thing);
  ASSERT_TRUE(tips->isVisible());
  // Moves the panel away by hand; only a full layout brings it back to the object's edge.
  tips->tooltip->set_x(5);
  tips->showTooltipFor(thing);  // afresh, not a follow step
  EXPECT_DOUBLE_EQ(tips->tooltip->x + tips->tooltip->get_width(), 600);
  // Asking to hide an object whose tooltip is not the current one changes nothing.
  tips->showTooltipFor(other, false);
  EXPECT_TRUE(tips->isVisible());
  tips->showTooltipFor(thing, false);
  EXPECT_FALSE(tips->isVisible());
}

TEST_F(TooltipManager, RegisteringAgainReplacesDataAndButtonsRegisterThemselves) {
  auto thing = registered(300, 300);
  thing->set_x(310);
  auto data = TooltipData::make();
  tips->add(thing, data);
  ASSERT_EQ(tips->list->length(), 1);
  EXPECT_EQ(tips->list->get(0)->data, data);
  // The old entry and its hit area are kept, and the area moves along to the object's new x.
  EXPECT_DOUBLE_EQ(tips->list->get(0)->btn->x, 310);
  EXPECT_FALSE(data->has("delay"));  // replaced data keeps what it has

  const int32_t members = state->members->length();
  auto button = placed<addons::ui::VxUIButton>(0, 0, rt::String("b"));
  tips->add(button, TooltipData::make());
  // A button can report hovering itself, so it serves as its own hit area: obj stays null and no
  // extra member joins the state.
  EXPECT_EQ(tips->list->get(1)->btn, rt::Ref<VxObject>(button));
  EXPECT_EQ(tips->list->get(1)->data->get("delay").toInt(), -1);  // a new entry completes its data
  EXPECT_FALSE(tips->list->get(1)->data->get("moving").asBool());
  EXPECT_FALSE(tips->list->get(1)->obj);
  EXPECT_EQ(state->members->length(), members + 1);  // only the button itself
  EXPECT_EQ(tips->findThing(button), 1);
  // Being registered is not enough; no panel is showing yet.
  EXPECT_TRUE(tips->doesCurrentTooltipBelongTo(button) == false);

  // Nothing to point at or nothing to show: nothing changes.
  tips->add(nullptr, TooltipData::make());
  tips->add(block(4, 4), nullptr);
  EXPECT_EQ(tips->list->length(), 2);
}

TEST_F(TooltipManager, RemoveHidesTheShowingEntryButClearLeavesThePanel) {
  auto first = registered(600, 300);
  tips->showTooltipFor(first);
  ASSERT_TRUE(tips->isVisible());
  tips->remove(first);
  EXPECT_FALSE(tips->isVisible());
  EXPECT_EQ(tips->list->length(), 0);

  auto second = registered(600, 400);
  registered(600, 500);
  tips->showTooltipFor(tips->list->get(1)->obj);
  ASSERT_EQ(tips->current, 1);
  // Leaves current at 1 with a list of length 0. The calls below must cope with that stale index,
  // and hideCurrent must still take the panel out of the state.
  tips->clear();
  EXPECT_EQ(tips->list->length(), 0);
  EXPECT_EQ(tips->current, 1);  // past the list now
  EXPECT_TRUE(panelInState());
  update();  // every use of current is bounds-checked
  tips->show(tips->current);
  tips->hideCurrent();
  EXPECT_FALSE(panelInState());
}

TEST_F(TooltipManager, AnEntryWithoutDataNeverShowsAndDestroysCleanly) {
  auto thing = registered(300, 300);
  auto entry = tips->list->get(0);
  entry->data = nullptr;
  pointAt(320, 320);
  // Twenty frames are about a third of a second, well past the 0.1 delay, so the missing data is
  // what keeps the panel away.
  for (int i = 0; i < 20; ++i) update();
  EXPECT_FALSE(tips->isVisible());
  entry->destroy();
  EXPECT_FALSE(entry->btn);
}

TEST_F(TooltipManager, TheWalkCarriesOnAfterTheShowingEntryIsRemoved) {
  // As a script's onShowTooltip may do: the next walk meets a shorter list.
  auto first = registered(300, 300);
  // Stands below the pointer, which touches only the first object.
  registered(300, 360);
  pointAt(320, 320);
  hoverUntilShown();
  ASSERT_TRUE(tips->isVisible());
  tips->remove(first);
  update();
  EXPECT_EQ(tips->list->length(), 1);
}

TEST_F(TooltipManager, AGroupOwnsTheTooltipOfAMemberOnlyWithoutAnEntryOfItsOwn) {
  auto thing = registered(300, 300);
  auto group = rt::make<addons::ui::VxTypedUIGroup>();
  group->add(thing);
  auto outer = rt::make<addons::ui::VxTypedUIGroup>();
  outer->add(group);
  tips->showTooltipFor(thing);
  ASSERT_TRUE(tips->isVisible());
  EXPECT_TRUE(tips->doesCurrentTooltipBelongTo(group));
  EXPECT_TRUE(tips->doesCurrentTooltipBelongTo(outer));  // members are asked all the way down
  // With false the group answers for itself and does not ask its members.
  EXPECT_FALSE(tips->doesCurrentTooltipBelongTo(group, false));
  // With an entry of its own, the group answers for that entry alone.
  tips->add(group, TooltipData::make());
  // The member's tooltip is still the one showing; what changed is that the group now has an
  // entry.
  EXPECT_FALSE(tips->doesCurrentTooltipBelongTo(group));
  tips->showTooltipFor(group);
  EXPECT_TRUE(tips->doesCurrentTooltipBelongTo(group, false));
  EXPECT_FALSE(tips->doesCurrentTooltipBelongTo(thing));
}

TEST_F(TooltipManager, ByNameWritesGoThroughTheSetters) {
  auto thing = registered(600, 300);
  tips->showTooltipFor(thing);
  ASSERT_TRUE(tips->tooltip->visible);
  // The panel is already showing, so its arrow can change only if the write runs the setter and
  // not just the field.
  rt::Reflect::setProperty(rt::Value(tips), "showTooltipArrow", true);
  EXPECT_TRUE(tips->showTooltipArrow);
  EXPECT_TRUE(tips->tooltip->_arrow->visible);
  rt::Reflect::setProperty(rt::Value(tips), "showTooltipArrow", false);
  EXPECT_FALSE(tips->tooltip->_arrow->visible);
  EXPECT_FALSE(tips->tooltip->_arrowBkg->visible);
  // A fixed position places every shown panel against its object.
  auto corner = block(10, 10);
  auto fixed = rt::Record::withCapacity(2);
  // Left on left and top on top puts the panel's corner exactly on the object's corner, at (100,
  // 120).
  fixed->set("anchor", rt::Value(Anchor::allocate(0, 0, "left", "top", "left", "top")));
  fixed->set("object", rt::Value(rt::Ref<VxObject>(corner)));
  corner->set_x(100);
  corner->set_y(120);
  // Hidden first, so that the next show lays the panel out with the fixed position.
  tips->showTooltipFor(thing, false);
  rt::Reflect::setProperty(rt::Value(tips), "fixedPosition", rt::Value(fixed));
  tips->showTooltipFor(thing);
  EXPECT_DOUBLE_EQ(tips->tooltip->x, 100);
  EXPECT_DOUBLE_EQ(tips->tooltip->y, 120);
  const rt::ClassInfo* cls = rt::Type::resolveClass("vexel.addons.ui.VxUITooltipManager");
  ASSERT_TRUE(cls);
  auto names = cls->fieldNames();
  // Guards the read of index 14 below.
  ASSERT_GE(names.size(), 15u);
  EXPECT_EQ(names[0].text(), "autoFlipAnchor");
  EXPECT_EQ(names[14].text(), "subState");
}

}  // namespace
