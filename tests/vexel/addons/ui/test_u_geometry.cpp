/*
 * Geometry tests, resizing, centring, array clean-up and copying, optional field reads and button
 * labels are checked here on small objects built in code. Many helpers change what they are given,
 * such as a box, a point or an array, so later checks in a test build on values left by earlier
 * calls. Null handling differs between helpers: some ignore null or pass it on, others throw "Null
 * Object Reference", and both outcomes are pinned.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/Record.h"
#include "support/ThrownText.h"
#include "vexel/VxSprite.h"
#include "vexel/addons/ui/U.h"
#include "vexel/addons/ui/UIFixture.h"
#include "vexel/addons/ui/VxUIButton.h"
#include "vexel/addons/ui/VxUIText.h"
#include "vexel/group/VxSpriteGroup.h"
#include "vexel/support/EngineImages.h"

using namespace vexel;
using addons::ui::U;
using addons::ui::VxUIButton;
using addons::ui::VxUISpriteButton;
using addons::ui::VxUIText;

namespace {

class UGeometry : public vxtest::UITest {
 protected:
  static rt::Ref<VxObject> box(double x, double y, double w, double h) { return rt::make<VxObject>(x, y, w, h); }
};

TEST_F(UGeometry, BoxesCirclesAndPoints) {
  EXPECT_TRUE(U::aabb_test(box(0, 0, 10, 10), box(10, 0, 10, 10)));  // touching edges overlap
  EXPECT_FALSE(U::aabb_test(box(0, 0, 10, 10), box(10.5, 0, 10, 10)));
  EXPECT_FALSE(U::aabb_test(box(0, 0, 10, 10), box(5, 10.5, 10, 10)));
  EXPECT_TRUE(U::aabb_test(box(0, 0, 10, 10), box(-1, 9, 2, 2)));
  EXPECT_TRUE(U::aabb_test_mult(box(0, 0, 10, 10), box(14, 0, 10, 10), 2, 1));  // the first spans -5 to 15
  EXPECT_FALSE(U::aabb_test_mult(box(0, 0, 10, 10), box(14, 0, 10, 10), 1, 1));
  // The multiplier 0.5 shrinks the first box around its centre to 2.5 to 7.5, so it no longer
  // reaches the second one at 10.
  EXPECT_FALSE(U::aabb_test_mult(box(0, 0, 10, 10), box(10, 0, 10, 10), 0.5, 1));
  // A null box raises a catchable error whose text is checked, so the helper must not quietly
  // answer false.
  EXPECT_EQ(vxtest::thrownValueText([] { U::aabb_test(nullptr, rt::make<VxObject>()); }), "Null Object Reference");

  // Squared distance is compared with the sum of the squared radii, not with the square of their
  // sum, which makes the test stricter than a true circle overlap.
  EXPECT_TRUE(U::circle_test(0, 0, 3, 5, 0, 4));   // 25 <= 9 + 16
  EXPECT_FALSE(U::circle_test(0, 0, 3, 6, 0, 4));  // 36 > 25, though the circles overlap
  // The distance is exactly 5, so a point on the rim counts as inside.
  EXPECT_TRUE(U::point_circle_test(3, 4, 0, 0, 5));
  EXPECT_FALSE(U::point_circle_test(3, 4.1, 0, 0, 5));
}

TEST_F(UGeometry, ResizesKeepARatioAndAtLeastOnePixel) {
  struct Case { double ratio; int32_t axis; double w, h, outW, outH; };
  // Axis 1 derives the height as width / ratio (100 / 2 = 50); axis 0 or -1 derives the width as
  // height * ratio (100 * 2 = 200). A size already close to the ratio is left untouched, as with
  // 50.00001. Ratios of 0 and -1 turn resizing off, yet a side below 1 is still raised to 1. In
  // the last case 2 / 4 = 0.5 is raised to 1 as well.
  for (const Case& c : {Case{2, 1, 100, 100, 100, 50}, Case{2, 0, 100, 100, 200, 100}, Case{2, -1, 100, 100, 200, 100},
                        Case{2, 1, 100, 50.00001, 100, 50.00001}, Case{-1, 0, 0.5, 30, 1, 30},
                        Case{0, 1, 10, 0.9, 10, 1}, Case{4, 1, 2, 1, 2, 1}}) {
    auto p = U::applyResize(c.ratio, c.axis, c.w, c.h);
    EXPECT_EQ(p->x, c.outW) << c.ratio << " " << c.axis << " " << c.w << "x" << c.h;
    EXPECT_EQ(p->y, c.outH) << c.ratio << " " << c.axis << " " << c.w << "x" << c.h;
    // The point is given back only after both coordinates have been read.
    p.put();
  }
  auto mine = math::VxPoint::get(7, 7);
  EXPECT_EQ(U::applyResize(1, 1, 5, 5, mine), mine);  // the caller's point is filled
  EXPECT_EQ(mine->x, 5);
}

TEST_F(UGeometry, CentringBoundsAndDirections) {
  auto frame = box(0, 10, 100, 50), inner = box(3, 4, 20, 10);
  // Only x is centred here: 0 + (100 - 20) / 2 = 40, and y keeps its 4.
  U::center(frame, inner, true, false);
  EXPECT_EQ(inner->x, 40);
  EXPECT_EQ(inner->y, 4);
  U::center(frame, inner);
  // The frame's own offset counts: 10 + (50 - 10) / 2 = 30.
  EXPECT_EQ(inner->y, 30);

  auto pt = rt::make<prism::Point>(7, 50);
  // The bounds contradict each other on purpose: x goes from 7 up to 10 and then down to 5. The
  // null max_height is the same as no limit.
  auto bounds = rt::record({{"min_width", 10}, {"max_width", 5}, {"max_height", rt::Value()}});
  EXPECT_EQ(U::conformToBounds(pt, rt::Value(bounds)), pt);
  EXPECT_EQ(pt->x, 5);  // the maximum, applied last, wins
  EXPECT_EQ(pt->y, 50);
  auto tall = rt::record({{"min_height", 60.5}, {"max_height", 80}});
  U::conformToBounds(pt, rt::Value(tall));
  EXPECT_EQ(pt->y, 60.5);
  U::conformToBounds(pt, rt::Value(rt::record({})));
  EXPECT_EQ(pt->x, 5);
  // With no bounds a null point is simply handed back; once there are bounds to apply, the null
  // point throws.
  EXPECT_EQ(U::conformToBounds(nullptr, rt::Value()), nullptr);
  EXPECT_EQ(vxtest::thrownValueText([&] { U::conformToBounds(nullptr, rt::Value(tall)); }), "Null Object Reference");

  struct Case { double ax, ay, bx, by, dx, dy; };
  // The result is the sign of the first box's position minus the second's on each axis, so
  // distance is lost: (5, 0) against (0, 10) gives (1, -1).
  for (const Case& c : {Case{5, 0, 0, 10, 1, -1}, Case{0, 10, 5, 0, -1, 1}, Case{3, 3, 3, 8, 0, -1}, Case{2, 2, 2, 2, 0, 0}}) {
    auto d = U::obj_direction(box(c.ax, c.ay, 1, 1), box(c.bx, c.by, 1, 1));
    EXPECT_EQ(d->x, c.dx) << c.ax << "," << c.ay;
    EXPECT_EQ(d->y, c.dy) << c.ax << "," << c.ay;
  }
}

TEST_F(UGeometry, ArraysAreEmptiedLastFirstAndCopiedShallow) {
  auto a = rt::make<VxSprite>(), b = rt::make<VxSprite>();
  // The flag serves as a probe for destruction: it is set to true here, and a destroyed sprite is
  // expected to read false.
  a->exists = b->exists = true;
  auto nested = rt::newArray<rt::Value>({rt::Value(b)});
  auto outer = rt::newArray<rt::Value>({rt::Value(a), rt::Value(nested), 3});
  // Clearing goes into nested arrays, emptying and destroying their contents too, while a plain
  // number is just dropped.
  U::clearArray(outer);
  EXPECT_EQ(outer->length(), 0);
  EXPECT_EQ(nested->length(), 0);
  EXPECT_FALSE(a->exists);  // destroyed
  EXPECT_FALSE(b->exists);

  auto c = rt::make<VxSprite>();
  c->exists = true;
  auto soft = rt::newArray<rt::Ref<VxSprite>>({c});
  // The soft variant empties the array but leaves its elements alive.
  U::clearArraySoft(soft);
  EXPECT_EQ(soft->length(), 0);
  EXPECT_TRUE(c->exists);
  // Null and values that can't be destroyed are accepted without effect; these calls pass simply
  // by not throwing.
  U::clearArray(nullptr);
  U::destroyThing(rt::Value("text"));
  U::destroyThing(rt::Value());

  auto ints = rt::newArray<int32_t>({1, 2});
  auto grid = rt::newArray<U::IntArray>({ints});
  auto copied = U::copy_arr_arr_i(grid);
  EXPECT_NE(copied->get(0), ints);  // one level deep
  EXPECT_EQ(copied->get(0)->items(), ints->items());
  // A null row inside the grid throws, whereas a null grid gives back null.
  grid->push(nullptr);
  EXPECT_EQ(vxtest::thrownValueText([&] { U::copy_arr_arr_i(grid); }), "Null Object Reference");
  EXPECT_FALSE(U::copy_arr_arr_i(nullptr));

  auto values = rt::newArray<rt::Value>({rt::Value(a), 1});
  auto shallow = U::copy_shallow_arr(values);
  EXPECT_NE(shallow, values);
  EXPECT_EQ(shallow->get(0), rt::Value(a));  // the elements are shared
  EXPECT_EQ(U::copy_shallow_arr_i(ints)->items(), ints->items());
  EXPECT_NE(U::copy_shallow_arr_i(ints), ints);
  EXPECT_EQ(U::copy_shallow_arr_str(rt::newArray<rt::String>({"x"}))->get(0).text(), "x");
  EXPECT_FALSE(U::copy_shallow_arr(nullptr));
  EXPECT_FALSE(U::copy_shallow_arr_str(nullptr));
}

TEST_F(UGeometry, OptionalFieldsOfAnyObject) {
  auto record = rt::Value(rt::record({{"a", rt::Value()}, {"b", 2}}));
  // A field that exists but holds null is treated like a missing one, so the default is used.
  EXPECT_EQ(U::field(record, "a", 7), rt::Value(7));
  EXPECT_EQ(U::field(record, "b", 7), rt::Value(2));
  EXPECT_EQ(U::field(record, "c", 7), rt::Value(7));
  // When the object itself is null the result is null and the default is ignored.
  EXPECT_TRUE(U::field(rt::Value(), "a", 7).isNull());
  auto sprite = rt::make<VxSprite>(4, 5);
  EXPECT_EQ(U::field(rt::Value(sprite), "x", 0), rt::Value(4));
  EXPECT_EQ(U::field(rt::Value(sprite), "nothing", "d"), rt::Value("d"));
}

class ButtonLabels : public vxtest::UITest {
 protected:
  vxtest::EngineImages images_{"vexel/images/ui/button.png", "vexel/vexel-ui/img/button.png"};
};

TEST_F(ButtonLabels, TextButtonsAndTheFirstTextOfASpriteButtonsGroup) {
  auto textButton = rt::make<VxUIButton>(0, 0, "Old");
  // The cast is asserted first because the next lines read through the label.
  ASSERT_TRUE(rt::dynamicCast<VxUIText>(textButton->label));
  U::setButtonLabel(rt::Value(textButton), "New");
  EXPECT_EQ(textButton->label->text.text(), "New");
  // A text button made without a label throws, unlike the sprite buttons without one further down.
  auto bare = rt::make<VxUIButton>();
  EXPECT_EQ(vxtest::thrownValueText([&] { U::setButtonLabel(rt::Value(bare), "x"); }), "Null Object Reference");

  auto labels = rt::make<group::VxTypedSpriteGroup>();
  auto image = rt::make<VxSprite>();
  auto gone = rt::make<text::VxText>(0, 0, 0, "gone");
  auto first = rt::make<text::VxText>(0, 0, 0, "one"), second = rt::make<text::VxText>(0, 0, 0, "two");
  labels->add(image);
  labels->add(gone);
  labels->add(first);
  labels->add(second);
  labels->remove(gone);  // an empty slot before the texts
  // The group is passed as a plain sprite reference, so the helper has to discover at run time
  // that the label is a group.
  auto spriteButton = rt::make<VxUISpriteButton>(0, 0, rt::Ref<VxSprite>(labels));
  // The search passes over the image and the empty slot, changes the first text it meets and stops
  // there.
  U::setButtonLabel(rt::Value(spriteButton), "Changed");
  EXPECT_EQ(first->text.text(), "Changed");
  EXPECT_EQ(second->text.text(), "two");
  EXPECT_EQ(gone->text.text(), "gone");

  auto plainLabel = rt::make<text::VxText>(0, 0, 0, "plain");
  U::setButtonLabel(rt::Value(rt::make<VxUISpriteButton>(0, 0, rt::Ref<VxSprite>(plainLabel))), "x");
  EXPECT_EQ(plainLabel->text.text(), "plain");  // not a group: left alone
  // A sprite button without a label, a null value and an object that is no button are all ignored;
  // finishing without an exception is the whole check.
  U::setButtonLabel(rt::Value(rt::make<VxUISpriteButton>()), "x");
  U::setButtonLabel(rt::Value(), "x");
  U::setButtonLabel(rt::Value(rt::make<VxSprite>()), "x");
}

}  // namespace
