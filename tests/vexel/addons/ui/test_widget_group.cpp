/*
 * Checks how a widget group works out its bounds from its members and passes the result on to its
 * size setters. A recording subclass notes what those setters receive, so a test can tell whether
 * bounds were computed and with which numbers. Adding or removing a member triggers the
 * computation while autoBounds is on, and calcBounds runs it directly. The remaining tests cover
 * empty member slots, the widget interface and access by name.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "runtime/Reflect.h"
#include "vexel/VxSprite.h"
#include "vexel/addons/ui/VxUIGroup.h"
#include "vexel/addons/ui/interfaces/IHasParams.h"
#include "vexel/addons/ui/interfaces/IResizable.h"
#include "vexel/support/EngineHarness.h"

using namespace vexel;
using addons::ui::VxTypedUIGroup;
using addons::ui::interfaces::IResizable;
using addons::ui::interfaces::IVxUIWidget;

namespace {

// A widget group that, like the radio group and the list, keeps what its size setters
// are handed.
class SizedGroup : public VxTypedUIGroup {
 public:
  // One entry per setter call, in call order, so the length tells how often bounds were computed.
  std::vector<double> widths, heights;
  std::vector<std::string> calls;
  // Records first and then forwards, so the group still behaves like its base class.
  double set_width(double value) override {
    widths.push_back(value);
    return VxTypedUIGroup::set_width(value);
  }
  double set_height(double value) override {
    heights.push_back(value);
    return VxTypedUIGroup::set_height(value);
  }
  double set_x(double value) override {
    calls.push_back("x");
    return VxTypedUIGroup::set_x(value);
  }
  // Only recorded and not forwarded, so a call made through the interface leaves a trace without
  // drawing.
  void draw() override { calls.push_back("draw"); }
  // Construction goes through the setters too; records start after it.
  void forget() {
    widths.clear();
    heights.clear();
    calls.clear();
  }
};

class WidgetGroup : public ::testing::Test {
 protected:
  void SetUp() override {
    vxtest::game();
    vxtest::resetLoop();
  }
  static rt::Ref<SizedGroup> sized() {
    auto g = rt::make<SizedGroup>();
    // Drops the calls made during construction, so the tests count from zero.
    g->forget();
    return g;
  }
  static rt::Ref<VxSprite> box(double x, double y, int32_t w, int32_t h) {
    auto s = rt::make<VxSprite>(x, y);
    s->makeGraphic(w, h, -1, true);
    return s;
  }
};

TEST_F(WidgetGroup, BoundsSpanTheMembersAndReachTheSizeSetters) {
  auto g = sized();
  // With automatic bounds on, each add would call the setters too. Off, the single recorded entry
  // must come from calcBounds.
  g->autoBounds = false;
  g->add(box(10, 20, 30, 40));
  g->add(box(-5, 50, 10, 10));
  // Starts with arbitrary numbers, so a component that calcBounds failed to write would show.
  auto rect = math::VxRect::get(1, 2, 3, 4);
  g->calcBounds(rect);
  // Across, the members cover 10 to 40 and -5 to 5, together -5 to 40, which is 45. Down, they
  // cover 20 to 60 and 50 to 60, together 20 to 60, which is 40.
  EXPECT_EQ(g->widths, std::vector<double>{45});
  EXPECT_EQ(g->heights, std::vector<double>{40});
  EXPECT_EQ(rect->x, -5);
  EXPECT_EQ(rect->y, 20);
  EXPECT_EQ(rect->width, 45);  // the group's own getters: the members' extent
  EXPECT_EQ(rect->height, 40);
  rect->put();
}

TEST_F(WidgetGroup, AnEmptyGroupHasNoBoundsAndOnlyEmptySlotsHaveInfiniteOnes) {
  auto g = sized();
  auto rect = math::VxRect::get(1, 2, 3, 4);
  g->calcBounds(rect);
  EXPECT_EQ(g->heights, std::vector<double>{0});
  EXPECT_EQ(g->widths, std::vector<double>{0});  // what the height setter gave back
  EXPECT_EQ(rect->x, 0);
  EXPECT_EQ(rect->y, 0);
  EXPECT_EQ(rect->width, 0);
  EXPECT_EQ(rect->height, 0);

  auto s = box(3, 4, 5, 5);
  g->add(s);
  g->remove(s);  // no splice: the slot stays, empty
  ASSERT_EQ(g->group->members->length(), 1);
  // The add and the remove above have already recorded widths, so the list is cleared to leave
  // just the next computation.
  g->widths.clear();
  g->calcBounds(rect);
  constexpr double inf = std::numeric_limits<double>::infinity();
  EXPECT_EQ(rect->x, inf);
  EXPECT_EQ(rect->y, inf);
  // No member narrows the starting limits: the lowest edge stays at plus infinity and the highest
  // at minus infinity, and their difference is minus infinity.
  EXPECT_EQ(g->widths, std::vector<double>{-inf});
  rect->put();
}

TEST_F(WidgetGroup, AddAndRemoveRecomputeTheBoundsOnlyWithAutoBounds) {
  auto g = sized();
  auto a = box(0, 0, 8, 6), stranger = box(0, 0, 2, 2);
  EXPECT_EQ(g->add(a), a);
  EXPECT_EQ(g->widths, std::vector<double>{8});
  EXPECT_EQ(g->remove(stranger), nullptr);  // not a member, bounds computed all the same
  EXPECT_EQ(g->widths.size(), 2u);
  EXPECT_EQ(g->remove(a), a);
  EXPECT_EQ(g->widths.size(), 3u);
  EXPECT_FALSE(g->contains(a));
  EXPECT_FALSE(g->hasThis(a));

  // From here on neither add nor remove may reach the size setters, so the widths must stay empty
  // even though membership changes.
  g->autoBounds = false;
  g->widths.clear();
  g->add(a);
  EXPECT_TRUE(g->contains(a));
  EXPECT_TRUE(g->hasThis(a));
  g->remove(a, true);
  EXPECT_TRUE(g->widths.empty());
  EXPECT_FALSE(g->contains(a));
}

TEST_F(WidgetGroup, FloorAllAndScrollFactorReachEveryPresentMember) {
  auto g = rt::make<VxTypedUIGroup>();
  // The negative fractions tell flooring from cutting towards zero: -0.5 must become -1 and -3.2
  // must become -4.
  auto a = box(-0.5, 2.7, 2, 2), b = box(1.5, -3.2, 2, 2), gone = box(0, 0, 1, 1);
  g->add(a);
  g->add(gone);
  g->add(b);
  g->remove(gone);  // leaves an empty slot between them
  g->floorAll();
  EXPECT_EQ(a->x, -1);
  EXPECT_EQ(a->y, 2);
  EXPECT_EQ(b->x, 1);
  EXPECT_EQ(b->y, -4);
  g->setScrollFactor(0, 0);
  for (const auto& s : {a, b}) {
    EXPECT_EQ(s->scrollFactor->x, 0);
    EXPECT_EQ(s->scrollFactor->y, 0);
  }
  EXPECT_EQ(g->scrollFactor->x, 1);  // the group's own is left alone
  EXPECT_EQ(g->scrollFactor->y, 1);
}

TEST_F(WidgetGroup, TheWidgetInterfacesReachTheGroupsOwnOverrides) {
  auto g = sized();
  rt::Value v(g);
  // The interface pointer refers to the same group, so calls made through it must land in the
  // overrides of SizedGroup and show up in its records.
  IVxUIWidget* widget = IVxUIWidget::of(v);
  ASSERT_NE(widget, nullptr);
  widget->setPosition(3, 4);  // through the sprite's setPosition, which uses set_x
  widget->draw();
  widget->set_width(12);
  EXPECT_EQ(g->calls, (std::vector<std::string>{"x", "draw"}));
  EXPECT_EQ(g->widths.back(), 12);
  EXPECT_EQ(widget->get_x(), 3);
  EXPECT_EQ(widget->get_y(), 4);
  widget->set_name("panel");
  // A name set through the interface is read back through reflection, which shows that both reach
  // the same field.
  EXPECT_EQ(rt::Reflect::field(v, "name").toText(), "panel");
  EXPECT_TRUE(widget->get_broadcastToVxUI());
  EXPECT_FALSE(IResizable::isImplementedBy(v));  // a group has no resize
  // A plain sprite has a position and a size but does not count as a widget.
  EXPECT_FALSE(IVxUIWidget::isImplementedBy(rt::Value(rt::make<VxSprite>())));
}

TEST_F(WidgetGroup, ByNameItListsItsFieldsFirstAndIsMadeWithAPosition) {
  const rt::ClassInfo* cls = rt::Type::resolveClass("vexel.addons.ui.VxTypedUIGroup");
  ASSERT_NE(cls, nullptr);
  auto fields = rt::Type::getInstanceFields(cls);
  ASSERT_GE(fields.size(), 3u);
  EXPECT_EQ(fields[0].text(), "name");
  EXPECT_EQ(fields[1].text(), "broadcastToVxUI");
  EXPECT_EQ(fields[2].text(), "autoBounds");
  rt::Value args[] = {7, 8};
  rt::Value made = rt::Type::createInstance(cls, rt::Args(args, 2));
  auto g = made.as<VxTypedUIGroup>();
  ASSERT_TRUE(g);
  EXPECT_EQ(g->x, 7);
  EXPECT_EQ(g->y, 8);
  EXPECT_TRUE(g->autoBounds);
  EXPECT_TRUE(g->name.isNull());
  rt::Value member(rt::make<VxSprite>(1, 1));
  rt::Value addArgs[] = {member};
  // The add returns the member it was given, also when called by name.
  EXPECT_EQ(rt::Reflect::callNamed(made, "add", rt::Args(addArgs, 1)), member);
  EXPECT_TRUE(rt::Reflect::callNamed(made, "contains", rt::Args(addArgs, 1)).asBool());
  rt::Reflect::setField(made, "autoBounds", false);
  EXPECT_FALSE(g->autoBounds);
}

}  // namespace
