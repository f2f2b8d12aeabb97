/*
 * Checks how the text format classes pass their values to the kit's format, and how alignments and
 * border styles convert. Most tests also go through reflection, because an object created or
 * changed by name must end up in the same state as one handled directly. Values left out are null
 * in the kit format, which keeps them apart from false or zero.
 */
#include <gtest/gtest.h>

#include "runtime/Reflect.h"
#include "vexel/text/VxText.h"
#include "vexel/text/VxTextFormat.h"

using namespace vexel::text;
using rt::Value;

TEST(TextFormat, ArgumentsLeftOutStayUnsetInTheKitFormat) {
  auto plain = rt::make<VxTextFormat>();
  EXPECT_TRUE(plain->format->color.isNull());
  EXPECT_TRUE(plain->format->bold.isNull());
  EXPECT_TRUE(plain->format->italic.isNull());
  EXPECT_TRUE(plain->format->underline.isNull());
  EXPECT_TRUE(plain->format->font.isNull());
  EXPECT_TRUE(plain->format->size.isNull());
  EXPECT_TRUE(plain->format->leading.isNull());
  // The border colour is a plain number in the format itself, so leaving it out gives 0 and not
  // null.
  EXPECT_EQ(plain->borderColor, 0);

  // The font colour keeps its alpha byte; false flags are set, not unset.
  auto full = rt::make<VxTextFormat>(Value(static_cast<int32_t>(0x80FF0000)), Value(false), Value(true),
                                     Value(0xFF00FF), Value(true));
  // 0x80FF0000 is above the int32_t maximum and becomes negative in the cast, so both sides need
  // the same cast to compare equal.
  EXPECT_EQ(full->format->color, Value(static_cast<int32_t>(0x80FF0000)));
  EXPECT_EQ(full->format->bold, Value(false));
  EXPECT_EQ(full->format->italic, Value(true));
  EXPECT_EQ(full->format->underline, Value(true));
  EXPECT_EQ(full->borderColor, 0xFF00FF);
}

TEST(TextFormat, LeadingReachesTheKitFormatAlsoByName) {
  auto f = rt::make<VxTextFormat>();
  f->set_leading(4);
  EXPECT_EQ(f->leading, 4);
  EXPECT_EQ(f->format->leading, Value(4));

  const rt::ClassInfo* cls = rt::Type::resolveClass("vexel.text.VxTextFormat");
  ASSERT_NE(cls, nullptr);
  Value made = cls->createInstance(std::vector<Value>{0x112233, true});
  // Setting by name has to reach the nested kit format as well; storing the number in the outer
  // field alone would fail the check on byName->format.
  rt::Reflect::setProperty(made, "leading", -2);
  auto byName = made.as<VxTextFormat>();
  ASSERT_TRUE(byName);
  EXPECT_EQ(byName->format->leading, Value(-2));
  EXPECT_EQ(rt::Reflect::getProperty(made, "leading"), Value(-2));
  EXPECT_EQ(byName->format->color, Value(0x112233));
  EXPECT_EQ(byName->format->bold, Value(true));
  EXPECT_TRUE(byName->format->italic.isNull());

  auto marker = rt::Type::resolveClass("vexel.text.VxTextFormatMarkerPair")->createInstance(std::vector<Value>{made, "<b>"});
  EXPECT_EQ(rt::Reflect::field(marker, "marker"), Value("<b>"));
  // The pair refers to the very format it was given, not to a copy.
  EXPECT_EQ(rt::Reflect::field(marker, "format").asObject().get(), byName.get());
}

TEST(TextFormat, RangeHoldsItsPositions) {
  auto f = rt::make<VxTextFormat>();
  auto range = rt::make<VxTextFormatRange>(f, 3, -1);
  EXPECT_EQ(range->range->start, 3);
  // A negative end is kept as given and not resolved to a position.
  EXPECT_EQ(range->range->end, -1);
  EXPECT_EQ(range->format.get(), f.get());
}

TEST(TextAlign, ConversionsToAndFromTheKit) {
  struct Case { rt::String name; const char* prism; };
  for (const Case& c : {Case{"left", "left"}, Case{"center", "center"}, Case{"right", "right"},
                        Case{"justify", "justify"}, Case{"CENTER", "left"}, Case{"middle", "left"}, Case{nullptr, "left"}}) {
    // Names match by exact case, so "CENTER" falls back to left just as an unknown name or null
    // does.
    EXPECT_EQ(VxTextAlign::toPrism(c.name), rt::String(c.prism)) << c.name.text();
  }
  struct Back { rt::String prism; const char* name; };
  for (const Back& c : {Back{"center", "center"}, Back{"justify", "justify"}, Back{"left", "left"},
                        Back{"right", "right"}, Back{"start", "left"}, Back{"end", "left"}, Back{nullptr, "left"}}) {
    // The way back has the same fallback: "end" becomes left, not right.
    EXPECT_EQ(VxTextAlign::fromPrism(c.prism), rt::String(c.name)) << c.prism.text();
  }
  const rt::ClassInfo* cls = rt::Type::resolveClass("vexel.text.VxTextAlign");
  ASSERT_NE(cls, nullptr);
  EXPECT_EQ(rt::Reflect::callNamed(cls->asValue(), "toPrism", std::vector<Value>{"right"}), Value("right"));
  EXPECT_EQ(rt::Reflect::callNamed(cls->asValue(), "fromPrism", std::vector<Value>{"end"}), Value("left"));
}

TEST(TextBorderStyle, FourSharedValuesInOrder) {
  const rt::EnumInfo* e = rt::EnumRegistry::find("vexel.text.VxTextBorderStyle");
  ASSERT_NE(e, nullptr);
  const char* names[] = {"NONE", "SHADOW", "OUTLINE", "OUTLINE_FAST"};
  for (int32_t i = 0; i < 4; ++i) {
    Value byName = e->create(names[i]);
    EXPECT_EQ(byName.as<rt::EnumValue>()->index(), i) << names[i];
    // Both routes must yield the same object, since the pointers are compared and not the names.
    // The names array has to keep the order of the C++ enum, because i serves as index and as enum
    // value.
    EXPECT_EQ(byName.asObject().get(), rt::Convert<VxTextBorderStyle>::to(static_cast<VxTextBorderStyle>(i)).asObject().get());
    EXPECT_EQ(rt::Convert<VxTextBorderStyle>::from(byName), static_cast<VxTextBorderStyle>(i));
  }
}
