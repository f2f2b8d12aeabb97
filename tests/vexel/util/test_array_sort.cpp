/*
 * Runs the array helpers and the y sorts on small lists and compares the results, often as the
 * text of the array. Some helpers are called as C++ functions and again by name through
 * reflection, the way a script reaches them. Arrays are changed in place, so the checks look at
 * the same array that went in, and null arrays tell the forms that throw from those that return a
 * default. The last test sorts generated lists with the comparator that reads y by name and takes
 * that order as the expected one.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "runtime/Error.h"
#include "runtime/Reflect.h"
#include "support/ThrownText.h"
#include "vexel/VxObject.h"
#include "vexel/VxSprite.h"
#include "vexel/util/VxArrayUtil.h"
#include "vexel/util/VxSort.h"

using namespace vexel::util;
using rt::Value;

namespace {

rt::Ref<rt::DynArray> dyn(std::initializer_list<Value> items) { return rt::make<rt::DynArray>(items); }
rt::Ref<rt::Array<int32_t>> ints(std::initializer_list<int32_t> items) { return rt::make<rt::Array<int32_t>>(items); }

// A null array becomes "null", so the failure messages of cases with null operands can still be
// printed.
std::string text(const rt::Ref<rt::ArrayBase>& a) { return a ? a->toString().text() : "null"; }

// Finds the static function through reflection and calls it with loosely typed arguments. A wrong
// name throws with that name in the message, before the empty result could be dereferenced.
Value callStatic(const char* name, std::vector<Value> args) {
  auto fn = rt::Reflect::getStatic(VxArrayUtil::staticClass(), name);
  if (!fn) throw std::runtime_error(std::string("no static ") + name);
  return rt::call(*fn, args);
}

using vxtest::thrownText;

struct Item : rt::Object {
  double y = 0;
};

// Binds a "y" of its own over VxObject's: sorts by name must read this one.
class OwnY : public vexel::VxObject {
  RT_CLASS(OwnY, vexel::VxObject, "fixture.OwnY")
 public:
  // Bound under the name "y" in bind, so a read by name gets this number while own->y in C++ still
  // reaches the field of VxObject.
  double shown = 0;
};

}  // namespace

RT_REGISTER(OwnY)
void OwnY::bind(rt::ClassBuilder<OwnY>& c) { c.field("y", &OwnY::shown); }

TEST(ArrayUtil, ClearArrayEmptiesInPlaceAndRecursesOnRequest) {
  EXPECT_FALSE(VxArrayUtil::clearArray(rt::Ref<rt::ArrayBase>()));
  auto inner = dyn({1, 2});
  auto outer = dyn({Value(inner), 3});
  EXPECT_EQ(VxArrayUtil::clearArray(outer).get(), outer.get());
  EXPECT_EQ(outer->length(), 0);
  EXPECT_EQ(inner->length(), 2);  // left alone without the flag

  // The first call emptied outer, so it is built again around the same inner array, which still
  // has its two elements to lose.
  outer = dyn({Value(inner), 3});
  VxArrayUtil::clearArray(outer, true);
  EXPECT_EQ(outer->length(), 0);
  EXPECT_EQ(inner->length(), 0);
}

TEST(ArrayUtil, EqualsContainsAndLast) {
  struct Case { rt::Ref<rt::ArrayBase> a, b; bool equal; };
  const Case cases[] = {
      {nullptr, nullptr, true},
      {dyn({}), nullptr, false},
      {nullptr, dyn({}), false},
      {dyn({1, 2}), dyn({1, 2}), true},
      {dyn({1, 2}), dyn({2, 1}), false},
      {dyn({1, 2}), dyn({1}), false},
      {ints({1, 2}), dyn({1.0, 2}), true},  // numbers by value across element types
      {dyn({"a"}), dyn({"a"}), true},
  };
  for (const auto& c : cases) EXPECT_EQ(VxArrayUtil::equals(c.a, c.b), c.equal) << text(c.a) << " vs " << text(c.b);

  auto obj = rt::make<Item>();
  auto list = dyn({"x", Value(obj)});
  EXPECT_TRUE(VxArrayUtil::contains(list, Value(obj)));
  EXPECT_FALSE(VxArrayUtil::contains(list, Value(rt::make<Item>())));  // other objects by identity
  EXPECT_FALSE(VxArrayUtil::safeContains(nullptr, "x"));
  // contains throws on a null array where safeContains above answers false.
  EXPECT_EQ(thrownText([] { VxArrayUtil::contains(nullptr, 1); }), "Null Object Reference");

  EXPECT_TRUE(VxArrayUtil::last(dyn({})).isNull());
  EXPECT_TRUE(VxArrayUtil::last(rt::Ref<rt::ArrayBase>()).isNull());
  EXPECT_EQ(VxArrayUtil::last(ints({4, 9})), 9);
  // A null typed array gives the default of its element type, 0 here, while the untyped form above
  // gives a null Value.
  EXPECT_EQ(VxArrayUtil::last(rt::Ref<rt::Array<int32_t>>()), 0);
}

TEST(ArrayUtil, FastSpliceMovesTheLastElementIntoTheGap) {
  struct Case { rt::Ref<rt::DynArray> array; Value element; const char* after; };
  const Case cases[] = {
      {dyn({"a", "b", "c"}), "b", "[a,c]"},
      {dyn({"a", "b", "c", "d"}), "a", "[d,b,c]"},
      {dyn({"a", "b", "c"}), "d", "[a,b,c]"},
      {dyn({"a"}), "a", "[]"},
      {dyn({"a", "b", "a"}), "a", "[a,b]"},  // the first occurrence goes
  };
  for (const auto& c : cases) {
    // Taken before the call because fastSplice changes the array, and a failure should show the
    // input.
    auto before = c.array->toString().text();
    EXPECT_EQ(text(VxArrayUtil::fastSplice(c.array, c.element)), c.after) << before;
  }
  // The typed form keeps the element type, as the timer and tween managers use it.
  auto t1 = rt::make<Item>(), t2 = rt::make<Item>(), t3 = rt::make<Item>();
  auto timers = rt::make<rt::Array<rt::Ref<Item>>>(std::initializer_list<rt::Ref<Item>>{t1, t2, t3});
  VxArrayUtil::fastSplice(timers, t1);
  ASSERT_EQ(timers->length(), 2);
  // t3 was last and now fills slot 0, which t1 left, so the order is t3, t2.
  EXPECT_EQ((*timers)[0].get(), t3.get());
  // By name, under each typed instance's name.
  auto list = dyn({1, 2, 3});
  // The first call takes an element and the second an index: removing 1 from [1,2,3] gives [3,2],
  // then removing index 0 moves the 2 down and leaves [2].
  callStatic("fastSplice_vexel_util_VxTimer", {Value(list), 1});
  callStatic("swapAndPop_fastSplice_T", {Value(list), 0});
  EXPECT_EQ(text(list), "[2]");
}

TEST(ArrayUtil, SwapsCheckOnlyInTheirSafeForms) {
  auto a = dyn({"a", "b", "c"});
  VxArrayUtil::swap(a, "a", "c");
  EXPECT_EQ(text(a), "[c,b,a]");
  // Works on the order the swap above left: [c,b,a] with slots 0 and 1 exchanged is [b,c,a].
  VxArrayUtil::swapByIndex(a, 0, 1);
  EXPECT_EQ(text(a), "[b,c,a]");
  // Three elements make 0 to 2 the valid indices. The pairs put the bad index first, second and in
  // both places, and each must leave the array as it was.
  for (auto [i, j] : {std::pair{-1, 0}, std::pair{0, 3}, std::pair{3, 3}}) {
    VxArrayUtil::safeSwapByIndex(a, i, j);
    EXPECT_EQ(text(a), "[b,c,a]") << i << "," << j;
  }
  // One of the two values is not in the array, so nothing moves, not even the one that was found.
  VxArrayUtil::safeSwap(a, "b", "zzz");
  EXPECT_EQ(text(a), "[b,c,a]");
  VxArrayUtil::safeSwap(a, "b", "a");
  EXPECT_EQ(text(a), "[a,c,b]");
  EXPECT_EQ(thrownText([] { VxArrayUtil::swapByIndex(nullptr, 0, 0); }), "Null Object Reference");
}

TEST(ArrayUtil, SafePushSetLengthAndFlatten) {
  // With a null array the push makes a new one, so a caller has to keep the returned reference. An
  // existing array is extended and returned itself, as kept shows below.
  auto made = VxArrayUtil::safePush(rt::Ref<rt::ArrayBase>(), "x");
  EXPECT_EQ(text(made), "[x]");
  auto typed = VxArrayUtil::safePush(rt::Ref<rt::Array<int32_t>>(), 5);
  EXPECT_EQ(text(typed), "[5]");
  auto kept = ints({1});
  EXPECT_EQ(VxArrayUtil::safePush(kept, 2).get(), kept.get());

  struct Case { int32_t length; const char* after; };
  // The length can shrink but not grow: 5 and -1 both leave the three elements alone.
  for (const auto& c : {Case{1, "[1]"}, Case{0, "[]"}, Case{3, "[1,2,3]"}, Case{5, "[1,2,3]"}, Case{-1, "[1,2,3]"}}) {
    // A fresh array for each case, since the previous one may have been shortened in place.
    auto a = ints({1, 2, 3});
    EXPECT_EQ(text(VxArrayUtil::setLength_Int(a, c.length)), c.after) << c.length;
  }
  // By name on a script's array, shortened in place.
  auto scripted = dyn({1, 2, 3});
  callStatic("setLength_Int", {Value(scripted), 2});
  EXPECT_EQ(text(scripted), "[1,2]");

  using Rows = rt::Array<rt::Ref<rt::Array<int32_t>>>;
  auto rows = rt::make<Rows>(std::initializer_list<rt::Ref<rt::Array<int32_t>>>{ints({1, 2}), ints({3})});
  EXPECT_EQ(text(VxArrayUtil::flatten2DArray_Int(rows)), "[1,2,3]");
  EXPECT_EQ(text(VxArrayUtil::flatten2DArray_Int(rt::make<Rows>())), "[]");
  // An empty outer array flattens to an empty one, but a null row is an error and is not skipped.
  rows->push(nullptr);
  EXPECT_EQ(thrownText([&] { VxArrayUtil::flatten2DArray_Int(rows); }), "Null Object Reference");
}

TEST(Sort, ByValuesGivesTheOrderItsNegationOrZero) {
  const double nan = std::nan("");
  // The result is order when a < b, its negation when a > b and 0 when neither holds, which is why
  // NaN on either side gives 0. DESCENDING is 1, so the values 1 and 2 give 1 and the 2 goes
  // first.
  struct Case { int32_t order; double a, b; int32_t result; };
  const Case cases[] = {
      {VxSort::ASCENDING, 1, 2, -1}, {VxSort::ASCENDING, 2, 1, 1},  {VxSort::ASCENDING, 2, 2, 0},
      {VxSort::DESCENDING, 1, 2, 1}, {VxSort::DESCENDING, 2, 1, -1}, {VxSort::ASCENDING, nan, 1, 0},
      {VxSort::DESCENDING, 1, nan, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(VxSort::byValues(c.order, c.a, c.b), c.result) << c.a << " " << c.b;

  // Stable sort by y: equal ys keep their order.
  auto a = rt::make<Item>(), b = rt::make<Item>(), c = rt::make<Item>();
  a->y = 5;
  b->y = 1;
  c->y = 5;
  rt::Array<rt::Ref<Item>> items({a, b, c});
  // The ys are 5, 1, 5, so descending order is a, c, b. The comparator returns 0 for a and c, and
  // the stable sort then keeps a ahead of c.
  items.sort([](const rt::Ref<Item>& x, const rt::Ref<Item>& y) { return VxSort::byY(VxSort::DESCENDING, x, y); });
  EXPECT_EQ(items[0].get(), a.get());
  EXPECT_EQ(items[1].get(), c.get());
  EXPECT_EQ(items[2].get(), b.get());
  // An empty slot comes after every object, in either order.
  for (const int32_t order : {VxSort::ASCENDING, VxSort::DESCENDING}) {
    EXPECT_EQ(VxSort::byY(order, a, rt::Ref<Item>()), -1);
    EXPECT_EQ(VxSort::byY(order, rt::Ref<Item>(), a), 1);
    EXPECT_EQ(VxSort::byY(order, rt::Ref<Item>(), rt::Ref<Item>()), 0);
  }

  auto byValuesByName = rt::Reflect::getStatic(VxSort::staticClass(), "byValues");
  ASSERT_TRUE(byValuesByName);
  EXPECT_EQ(rt::call(*byValuesByName, std::vector<Value>{-1, 1, 2}), Value(-1));
  EXPECT_EQ(rt::Reflect::getStatic(VxSort::staticClass(), "DESCENDING"), std::optional<Value>(Value(1)));
}

TEST(Sort, MembersByYReadOnceGiveTheOrderOfTheByNameSort) {
  const double nan = std::nan("");
  using Members = rt::Array<rt::Ref<vexel::VxBasic>>;
  // A fixed seed gives the same lists on each run, so a failure can be repeated. The unsigned
  // arithmetic wraps, which is well defined.
  uint32_t seed = 99;
  auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
  // Builds n members with drawn ys. withNaN puts one NaN at index n / 2, so at 3 in a list of 7,
  // and withOwnY makes indices 4, 9, 14 and so on OwnY objects.
  auto members = [&](size_t n, bool withNaN, bool withOwnY = false) {
    auto list = rt::make<Members>();
    for (size_t i = 0; i < n; ++i) {
      // Few distinct ys, so equal ones must keep their order; both zeros among them.
      const double ys[] = {-0.0, 0.0, 1.5, -40, 300, 1.5};
      const double y = withNaN && i == n / 2 ? nan : ys[next() % 6];
      // Two classes mixed, so the read of y changes class along the list.
      if (withOwnY && i % 5 == 4) {
        // Its field beneath holds another number, which the sort must not see.
        auto own = rt::make<OwnY>();
        own->shown = y;
        // Lies below all the listed ys and differs for each member, -1004 at index 4, so a sort
        // that read this field would give a visibly different order.
        own->y = -1000 - static_cast<double>(i);
        list->push(own);
      } else if (next() % 3 == 0) {
        list->push(rt::make<vexel::VxSprite>(0, y));
      } else {
        list->push(rt::make<vexel::VxObject>(0, y));
      }
    }
    return list;
  };
  // 0 and 3 are not among the named orders. The comparison by name decides what they should give.
  for (int32_t order : {VxSort::ASCENDING, VxSort::DESCENDING, 0, 3}) {
    for (size_t n : {0, 1, 2, 7, 64, 213}) {
      for (auto [withNaN, withOwnY] : {std::pair{false, false}, {true, false}, {false, true}, {true, true}}) {
        auto once = members(n, withNaN, withOwnY);
        // Taken before either sort runs, so both start from the same order.
        auto byName = rt::make<Members>(once->items());
        byName->sort([order](const rt::Ref<vexel::VxBasic>& a, const rt::Ref<vexel::VxBasic>& b) {
          return VxSort::byYOfValues(order, Value(a), Value(b));
        });
        VxSort::sortByYOfValues(order, *once);
        // Compares the references and not the ys, so two members with equal y in the wrong order
        // also fail.
        ASSERT_EQ(once->items(), byName->items()) << "order " << order << ", " << n << " members" << (withNaN ? ", NaN" : "") << (withOwnY ? ", own y" : "");
        // Again on the sorted list, which is mostly how members come to be sorted.
        byName->sort([order](const rt::Ref<vexel::VxBasic>& a, const rt::Ref<vexel::VxBasic>& b) {
          return VxSort::byYOfValues(order, Value(a), Value(b));
        });
        VxSort::sortByYOfValues(order, *once);
        ASSERT_EQ(once->items(), byName->items()) << "again: order " << order << ", " << n << " members" << (withNaN ? ", NaN" : "");
      }
    }
  }
  // Empty slots come after every member, as the comparison by name puts them.
  for (int32_t order : {VxSort::ASCENDING, VxSort::DESCENDING, 0}) {
    for (const bool withNaN : {false, true}) {
      auto withNull = members(64, withNaN, true);
      // The first and last slots are among those emptied. None of the four is the NaN slot, 32, or
      // an OwnY slot, so those cases remain in the list.
      for (int32_t at : {0, 3, 40, 63}) withNull->set(at, nullptr);
      auto byName = rt::make<Members>(withNull->items());
      byName->sort([order](const rt::Ref<vexel::VxBasic>& a, const rt::Ref<vexel::VxBasic>& b) {
        return VxSort::byYOfValues(order, Value(a), Value(b));
      });
      VxSort::sortByYOfValues(order, *withNull);
      ASSERT_EQ(withNull->items(), byName->items()) << "order " << order << (withNaN ? ", NaN" : "");
      ASSERT_EQ(withNull->length(), 64);
      // Four of the 64 slots were emptied, so they must now fill 60 to 63.
      for (int32_t i = 60; i < 64; ++i) EXPECT_FALSE(withNull->get(i)) << i;
    }
  }
}
