/*
 * Checks how a list stacks its members from a scroll index onward, hides those that do not fit its
 * window, and keeps two buttons and their counts in step. The fixture builds lists of blocks 20
 * wide, and the tests compare positions, amountNext, amountPrevious and button texts with numbers
 * worked out by hand. Scrolling goes through set_scrollIndex, onClick, the buttons' click events,
 * or simulated clicks once the list is in the state.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/Reflect.h"
#include "vexel/addons/ui/VxUIButton.h"
#include "vexel/addons/ui/VxUIList.h"
#include "vexel/addons/ui/VxUINumericStepper.h"
#include "vexel/addons/ui/VxUISpriteButton.h"
#include "vexel/addons/ui/WidgetFixture.h"

using namespace vexel;
using addons::ui::VxUIButton;
using addons::ui::VxUIList;

namespace {

class ScrollingList : public vxtest::WidgetTest {
 protected:
  // Members of the given heights (20 wide) in a list at (x, y).
  static rt::Ref<VxUIList> list(std::vector<int32_t> heights, double w = 0, double h = 0, double x = 0, double y = 0,
                                int32_t stacking = VxUIList::STACK_VERTICAL, double spacing = 0) {
    auto members = rt::make<rt::DynArray>();
    for (int32_t height : heights) members->push(rt::Value(block(20, height)));
    return rt::make<VxUIList>(x, y, members, w, h, VxUIList::DEFAULT_MORE, stacking, spacing);
  }
  static VxSprite::Ref member(const rt::Ref<VxUIList>& l, int32_t i) {
    return rt::dynamicCast<VxSprite>(l->group->members->get(i));
  }
  static std::string countText(const VxSprite::Ref& button) {
    return rt::dynamicCast<VxUIButton>(button)->label->text.text();
  }
};

// Both limits are 0, which here means no limit rather than no room. Each y adds the earlier
// heights and one spacing of 4 apiece: 10 + 4 = 14, then 14 + 20 + 4 = 38.
TEST_F(ScrollingList, WithoutALimitEveryMemberFromTheScrollIndexOnIsStacked) {
  auto l = list({10, 20, 30}, 0, 0, 5, 7, VxUIList::STACK_VERTICAL, 4);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(member(l, i)->visible) << i;
  EXPECT_EQ(member(l, 1)->y, 7 + 14);
  EXPECT_EQ(member(l, 2)->y, 7 + 38);
  EXPECT_EQ(member(l, 2)->x, 5);
  EXPECT_EQ(l->amountNext, 0);
  // Member 1 moves up to the list's own y of 7, so positions count from the first shown member,
  // not from the first in the group.
  l->set_scrollIndex(1);
  EXPECT_FALSE(member(l, 0)->visible);
  EXPECT_EQ(member(l, 1)->y, 7);
  EXPECT_EQ(l->amountPrevious, 1);
  EXPECT_TRUE(l->contains(l->prevButton));
  EXPECT_EQ(countText(l->prevButton), "1 more...");
  EXPECT_FALSE(l->contains(l->nextButton));
}

TEST_F(ScrollingList, AMemberThatDoesNotFitIsHiddenAtTheOriginAndALaterOneMayStillFit) {
  // The window is 100 high. The 40 fits, the 70 would end at 110 and is skipped without using up
  // room, and the 30 then ends at 70. The skipped member goes to 0, 0, not to the list's corner at
  // 10, 20.
  auto l = list({40, 70, 30}, 0, 100, 10, 20);
  EXPECT_TRUE(member(l, 0)->visible);
  EXPECT_FALSE(member(l, 1)->visible);
  EXPECT_FALSE(member(l, 1)->active);
  EXPECT_EQ(member(l, 1)->x, 0);
  EXPECT_EQ(member(l, 1)->y, 0);
  EXPECT_TRUE(member(l, 2)->visible);
  EXPECT_EQ(member(l, 2)->y, 20 + 40);
  EXPECT_EQ(l->amountNext, 0);
  EXPECT_FALSE(l->contains(l->nextButton));
  // Across: widths against the width.
  auto across = list({10, 10, 10}, 50, 0, 0, 0, VxUIList::STACK_HORIZONTAL, 5);
  // Blocks are 20 wide, so the second runs from 25 to 45; the third would run from 50 to 70, past
  // the limit of 50.
  EXPECT_EQ(member(across, 1)->x, 25);
  EXPECT_FALSE(member(across, 2)->visible);
  EXPECT_EQ(across->amountNext, 1);
  EXPECT_EQ(countText(across->nextButton), "1 more...");
}

// The expected counts fit the number of members less 1, less the index of the last one shown, with
// 0 standing in when none is shown: 0 - 1 - 0 = -1 for the empty list, and 4 - 1 - 0 = 3 when
// scrolled past four members.
TEST_F(ScrollingList, TheCountsAndButtonsFollowTheWindowAlsoPastItsEnd) {
  auto empty = list({});
  EXPECT_EQ(empty->amountNext, -1);
  EXPECT_FALSE(empty->contains(empty->nextButton));
  EXPECT_FALSE(empty->contains(empty->prevButton));
  empty->set_scrollIndex(2);
  EXPECT_TRUE(empty->contains(empty->prevButton));

  auto l = list({10, 10, 10, 10});
  l->set_scrollIndex(4);
  for (int i = 0; i < 4; ++i) EXPECT_FALSE(member(l, i)->visible) << i;
  EXPECT_EQ(l->amountNext, 3);
  EXPECT_EQ(countText(l->nextButton), "3 more...");
  l->onClick(1);  // the next button's step: no bound
  EXPECT_EQ(l->scrollIndex, 5);
  EXPECT_TRUE(l->contains(l->nextButton));
  // A window too small for anything keeps its next button.
  auto tight = list({50, 50}, 0, 20);
  EXPECT_EQ(tight->amountNext, 1);
  tight->onClick(1);
  tight->onClick(1);
  EXPECT_EQ(tight->scrollIndex, 2);
}

TEST_F(ScrollingList, TheCountTextReplacesEveryMark) {
  auto l = list({});
  struct Case { const char* templ; int32_t count; const char* text; };
  for (const Case& c : {Case{"<X> more...", 3, "3 more..."}, Case{"<X> of <X>", 12, "12 of 12"},
                        Case{"<X> left", -1, "-1 left"}, Case{"more", 5, "more"}, Case{"<X><X>", 0, "00"}}) {
    l->set_moreString(c.templ);
    EXPECT_EQ(l->getMoreString(c.count).text(), c.text) << c.templ;
  }
}

TEST_F(ScrollingList, ItsOwnNextButtonScrollsByOneFromInsideTheListsUpdate) {
  // Two blocks of 30 fit in 70 and a third would end at 90, which leaves 4 - 1 - 1 = 2 to come.
  auto l = list({30, 30, 30, 30}, 0, 70, 100, 100);
  state->add(l);
  ASSERT_TRUE(l->contains(l->nextButton));
  const VxSprite::Ref next = l->nextButton;
  EXPECT_EQ(next->x, 100);
  EXPECT_EQ(next->y, 100 + 70 + 2);
  EXPECT_EQ(countText(next), "2 more...");
  click(static_cast<int32_t>(next->x) + 5, static_cast<int32_t>(next->y) + 5);
  EXPECT_EQ(l->scrollIndex, 1);
  EXPECT_EQ(member(l, 1)->y, 100);
  EXPECT_EQ(l->amountNext, 1);
  EXPECT_TRUE(l->contains(l->prevButton));
  EXPECT_EQ(countText(l->prevButton), "1 more...");
  EXPECT_EQ(l->prevButton->y, 100 - l->prevButton->get_height() - 2);
  click(static_cast<int32_t>(next->x) + 5, static_cast<int32_t>(next->y) + 5);
  EXPECT_EQ(l->scrollIndex, 2);
  EXPECT_FALSE(l->contains(next));
  const VxSprite::Ref prev = l->prevButton;
  click(static_cast<int32_t>(prev->x) + 5, static_cast<int32_t>(prev->y) + 5);
  EXPECT_EQ(l->scrollIndex, 1);
}

// The offset is cut toward zero before the list's position is added: -16.3 becomes -16, where
// flooring would give -17, and 67.5 becomes 67. A stacking value that is neither constant, here 7,
// gives the same places as STACK_VERTICAL.
TEST_F(ScrollingList, ButtonsStandOutsideTheWindowOnWholePixelsByTheStacking) {
  struct Case { int32_t stacking; double px, py, nx, ny; };
  // Prev offset (3.7, 4.2), next offset (5.5, 6.9), window 60 x 40.
  for (const Case& c : {Case{VxUIList::STACK_HORIZONTAL, 3.7 - 18 - 2, 4, 5.5 + 60 + 2, 6},
                        Case{VxUIList::STACK_VERTICAL, 3, 4.2 - 18 - 2, 5, 6.9 + 40 + 2},
                        Case{7, 3, 4.2 - 18 - 2, 5, 6.9 + 40 + 2}}) {
    auto members = rt::make<rt::DynArray>();
    for (int i = 0; i < 6; ++i) members->push(rt::Value(block(25, 25)));
    // The list's own 0.5 and 0.25 must survive the cut. The 0.25 also matters to the member check
    // below: stacked down, a second 25 would end at 50 in a window of 40, so member 2 is hidden at
    // y 0, which differs from 0.25.
    auto l = rt::make<VxUIList>(0.5, 0.25, members, 60, 40, VxUIList::DEFAULT_MORE, c.stacking, 0,
                                math::VxPoint::get(3.7, 4.2), math::VxPoint::get(5.5, 6.9));
    l->set_scrollIndex(1);
    EXPECT_EQ(l->prevButton->x - 0.5, std::trunc(c.px)) << c.stacking;
    EXPECT_EQ(l->prevButton->y - 0.25, std::trunc(c.py)) << c.stacking;
    EXPECT_EQ(l->nextButton->x - 0.5, std::trunc(c.nx)) << c.stacking;
    EXPECT_EQ(l->nextButton->y - 0.25, std::trunc(c.ny)) << c.stacking;
    // Every value but across stacks the members down, too.
    EXPECT_EQ(member(l, 1)->y == member(l, 2)->y, c.stacking == VxUIList::STACK_HORIZONTAL) << c.stacking;
    l->destroy();
  }
}

TEST_F(ScrollingList, GivenButtonsAreRewiredOnlyWhenTheyAreTheToolkitsOwn) {
  int own = 0;
  auto sprite = rt::make<addons::ui::VxUISpriteButton>(0, 0, nullptr, counter(own));
  auto text = rt::make<VxUIButton>(0, 0, rt::String("next"), counter(own));
  auto members = rt::make<rt::DynArray>();
  for (int i = 0; i < 3; ++i) members->push(rt::Value(block(10, 30)));
  // One block of 30 fits in 40, so there is something to scroll to. Both buttons arrive with the
  // counter as their click handler; own staying at 0 shows that the list replaces that handler
  // instead of adding to it.
  auto l = rt::make<VxUIList>(0, 0, members, 0, 40, "", VxUIList::STACK_VERTICAL, 0, nullptr, nullptr,
                              VxSprite::Ref(sprite), VxSprite::Ref(text));
  EXPECT_EQ(text->label->text.text(), "");  // the count in the empty template, not "next"
  addons::ui::clickEventOf(text)->fire();
  EXPECT_EQ(l->scrollIndex, 1);
  addons::ui::clickEventOf(sprite)->fire();
  EXPECT_EQ(l->scrollIndex, 0);
  EXPECT_EQ(own, 0);

  auto plain = rt::make<VxSprite>();
  plain->makeGraphic(10, 10);
  auto more = rt::make<rt::DynArray>();
  for (int i = 0; i < 3; ++i) more->push(rt::Value(block(10, 30)));
  auto other = rt::make<VxUIList>(0, 0, more, 0, 40, VxUIList::DEFAULT_MORE, VxUIList::STACK_VERTICAL, 0,
                                  nullptr, nullptr, nullptr, plain);
  EXPECT_TRUE(other->contains(plain));  // placed and added like any button
  EXPECT_EQ(plain->y, 42);
}

TEST_F(ScrollingList, EmptySlotsAreNoMembers) {
  auto l = list({10, 10, 10}, 0, 25);
  auto gone = member(l, 0);
  l->remove(gone);  // the slot stays, empty
  ASSERT_EQ(l->group->members->get(0), nullptr);
  l->refreshList();
  // The empty slot takes no room: member 2 ends at 20, inside 25, where three blocks would have
  // needed 30.
  EXPECT_EQ(member(l, 1)->y, 0);
  EXPECT_EQ(member(l, 2)->y, 10);
  EXPECT_EQ(l->amountNext, 0);
}

TEST_F(ScrollingList, ItsConstantsAndPropertiesAreThereByName) {
  const rt::ClassInfo* cls = rt::Type::resolveClass("vexel.addons.ui.VxUIList");
  ASSERT_TRUE(cls);
  EXPECT_EQ(rt::Reflect::getStatic(*cls, "STACK_HORIZONTAL").value_or(rt::Value()).toInt(), 0);
  EXPECT_EQ(rt::Reflect::getStatic(*cls, "STACK_VERTICAL").value_or(rt::Value()).toInt(), 1);
  // The stepper's two are the other way round.
  const rt::ClassInfo* stepper = rt::Type::resolveClass("vexel.addons.ui.VxUINumericStepper");
  EXPECT_EQ(rt::Reflect::getStatic(*stepper, "STACK_VERTICAL").value_or(rt::Value()).toInt(), 0);
  rt::Value made = rt::Type::createInstance(cls, {});
  auto l = made.as<VxUIList>();
  ASSERT_TRUE(l);
  EXPECT_EQ(l->moreString.text(), "<X> more...");
  // Setting by name does the setter's work too: amountPrevious follows to 3 although the list has
  // no members.
  rt::Reflect::setProperty(made, "scrollIndex", 3);
  EXPECT_EQ(l->amountPrevious, 3);
  rt::Reflect::setProperty(made, "height", 50);
  EXPECT_EQ(l->get_height(), 50);
}

}  // namespace
