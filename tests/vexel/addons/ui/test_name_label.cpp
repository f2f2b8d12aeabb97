/*
 * Checks a pair of strings, name and label, for its printed form, its two sort functions, copying,
 * and construction by class name at run time. Null arguments end up as empty text, and so does a
 * label that is not passed.
 */
#include <gtest/gtest.h>

#include "runtime/Reflect.h"
#include "vexel/addons/ui/StrNameLabel.h"

using vexel::addons::ui::StrNameLabel;

namespace {

TEST(NameLabels, PrintSortAndCopy) {
  EXPECT_EQ(rt::make<StrNameLabel>("a", "b")->toString().text(), "(name: a | label: b)");
  EXPECT_EQ(rt::make<StrNameLabel>()->toString().text(), "(name:  | label:)");
  auto nulls = rt::make<StrNameLabel>(nullptr, nullptr);
  EXPECT_EQ(nulls->name.text(), "");
  EXPECT_FALSE(nulls->label.isNull());

  struct Case { const char *a, *b; int32_t order; };
  // Upper case sorts before lower case, so "B" comes before "a", and a prefix comes before the
  // longer text.
  for (const Case& c : {Case{"Item", "item", -1}, Case{"item", "Item", 1}, Case{"Item", "Item2", -1},
                        Case{"Item", "Item", 0}, Case{"B", "a", -1}}) {
    auto a = rt::make<StrNameLabel>(c.a, c.a), b = rt::make<StrNameLabel>(c.b, c.b);
    EXPECT_EQ(StrNameLabel::sortByLabel(a, b), c.order) << c.a << " " << c.b;
    EXPECT_EQ(StrNameLabel::sortByName(a, b), c.order) << c.a << " " << c.b;
  }
  auto source = rt::make<StrNameLabel>("n", "l");
  auto copy = source->copy();
  copy->label = "changed";
  EXPECT_EQ(source->label.text(), "l");
  EXPECT_NE(copy, source);

  const rt::ClassInfo* cls = rt::Type::resolveClass("vexel.addons.ui.StrNameLabel");
  ASSERT_TRUE(cls);
  rt::Value args[] = {"x"};
  auto made = rt::Type::createInstance(cls, args).as<StrNameLabel>();
  ASSERT_TRUE(made);
  EXPECT_EQ(made->label.text(), "");
}

}  // namespace
