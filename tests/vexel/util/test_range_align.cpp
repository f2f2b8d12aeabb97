/*
 * Checks a start/end range, in its int32_t and dynamic Value forms, and the two alignment enums.
 * The ranges are built, changed and compared in C++, then driven by name through reflection to
 * show that both routes agree. The enum test converts values to and from their dynamic form, where
 * the two types must stay apart although their members share names and indexes.
 */
#include <gtest/gtest.h>

#include "runtime/Reflect.h"
#include "vexel/util/VxHorizontalAlign.h"
#include "vexel/util/VxVerticalAlign.h"
#include "vexel/util/helpers/VxRange.h"

using namespace vexel::util;
using helpers::VxRange;
using rt::Value;

TEST(Range, EndDefaultsToStartAndSetChainsWithoutTouchingActive) {
  auto r = rt::make<VxRange<int32_t>>(3);
  EXPECT_EQ(r->start, 3);
  EXPECT_EQ(r->end, 3);
  EXPECT_TRUE(r->active);
  auto zero = rt::make<VxRange<int32_t>>(0, 0);
  EXPECT_EQ(zero->end, 0);

  r->active = false;
  // set() returns the same object, so calls chain. The second call gives no end, so 7 replaces the
  // earlier 4 there as well.
  EXPECT_EQ(r->set(1, 4)->set(7).get(), r.get());
  EXPECT_EQ(r->start, 7);
  EXPECT_EQ(r->end, 7);
  EXPECT_FALSE(r->active);

  // A dynamic range takes the start for a null end.
  auto d = rt::make<VxRange<Value>>(Value("a"), Value());
  EXPECT_EQ(d->end, Value("a"));
}

TEST(Range, EqualityIgnoresActiveAndComparesValues) {
  auto a = rt::make<VxRange<int32_t>>(2, 5);
  auto b = rt::make<VxRange<int32_t>>(2, 5);
  // The flag is the only difference between the two ranges, and equals() leaves it out.
  b->active = false;
  EXPECT_TRUE(a->equals(b));
  EXPECT_FALSE(a->equals(rt::make<VxRange<int32_t>>(2, 6)));
  auto i = rt::make<VxRange<Value>>(Value(1), Value(2));
  auto f = rt::make<VxRange<Value>>(Value::exactFloat(1.0), Value(2.0));
  EXPECT_TRUE(i->equals(f));  // an Int and a Float of one value
  auto n = rt::make<VxRange<Value>>(Value(), Value());
  // Null is a value of its own here and does not equal 0.
  EXPECT_FALSE(n->equals(rt::make<VxRange<Value>>(Value(0), Value(0))));
}

TEST(Range, TextFormAndByName) {
  EXPECT_EQ(rt::make<VxRange<int32_t>>(2, 5)->toString().text(), "(start: 2 | end: 5)");

  const rt::ClassInfo* cls = rt::Type::resolveClass("vexel.util.helpers.VxRange");
  ASSERT_NE(cls, nullptr);
  // A single argument by name fills the end too, as the typed constructor does.
  Value r = cls->createInstance(std::vector<Value>{4});
  EXPECT_EQ(rt::Reflect::field(r, "end"), Value(4));
  EXPECT_EQ(rt::Reflect::field(r, "active"), Value(true));
  rt::Reflect::setField(r, "active", false);
  Value same = rt::Reflect::callNamed(r, "set", std::vector<Value>{1, 9});
  EXPECT_EQ(same.asObject().get(), r.asObject().get());
  // The order is part of the check: start, end, active.
  EXPECT_EQ(rt::Reflect::fields(r), (std::vector<rt::String>{"start", "end", "active"}));
  EXPECT_EQ(rt::Reflect::field(r, "end"), Value(9));
  // Typed ranges answer under the same name.
  EXPECT_EQ(rt::Type::getClass(Value(rt::make<VxRange<int32_t>>(1)))->name(), rt::String("vexel.util.helpers.VxRange"));
}

TEST(Align, CentersOfTheTwoEnumsAreDistinctValuesWithOneIndexAndName) {
  Value h = rt::Convert<VxHorizontalAlign>::to(VxHorizontalAlign::CENTER);
  Value v = rt::Convert<VxVerticalAlign>::to(VxVerticalAlign::CENTER);
  // Index 1 and the text CENTER are shared, so equality has to take the enum type into account.
  EXPECT_FALSE(h == v);
  EXPECT_EQ(h.as<rt::EnumValue>()->index(), 1);
  EXPECT_EQ(v.as<rt::EnumValue>()->index(), 1);
  EXPECT_EQ(h.toText(), v.toText());
  EXPECT_EQ(toString(VxVerticalAlign::BOTTOM).text(), "BOTTOM");
  EXPECT_EQ(rt::Convert<VxVerticalAlign>::from(v), VxVerticalAlign::CENTER);
  // Converting from the wrong enum does not raise an error or use the shared index 1. It falls
  // back to TOP.
  EXPECT_EQ(rt::Convert<VxVerticalAlign>::from(h), VxVerticalAlign::TOP);  // another enum's value

  const rt::EnumInfo* byName = rt::EnumRegistry::find("vexel.util.VxHorizontalAlign");
  ASSERT_NE(byName, nullptr);
  // Compares addresses: creating by name yields the very object that the typed conversion gives.
  EXPECT_EQ(byName->create("RIGHT").asObject().get(),
            rt::Convert<VxHorizontalAlign>::to(VxHorizontalAlign::RIGHT).asObject().get());
  EXPECT_NE(rt::EnumRegistry::find("vexel.util.VxVerticalAlign"), nullptr);
}
