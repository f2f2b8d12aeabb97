/*
 * Checks that the layout enumerations can be reached through the runtime registry by their full
 * names and agree there with the C++ constants in index, text and identity. The second test covers
 * creation that has to fail, which create answers with null and createOrThrow with a thrown text.
 */
#include <gtest/gtest.h>

#include "runtime/Enum.h"
#include "support/ThrownText.h"
#include "vexel/addons/ui/LayoutEnums.h"

using namespace vexel::addons::ui;

namespace {

TEST(LayoutEnums, ValuesHaveTheirIndexTagAndTextForm) {
  struct Case { const char* enumName; const char* tag; int32_t index; const char* text; };
  for (const Case& c : {Case{"vexel.addons.ui.Rounding", "Floor", 0, "Rounding.Floor"},
                        Case{"vexel.addons.ui.Rounding", "Ceil", 1, "Rounding.Ceil"},
                        Case{"vexel.addons.ui.Rounding", "Round", 2, "Rounding.Round"},
                        Case{"vexel.addons.ui.Rounding", "None", 3, "Rounding.None"},
                        Case{"vexel.addons.ui.XY", "X", 0, "XY.X"}, Case{"vexel.addons.ui.XY", "Y", 1, "XY.Y"},
                        Case{"vexel.addons.ui.SortMethod", "XY", 0, "SortMethod.XY"},
                        Case{"vexel.addons.ui.SortMethod", "ID", 1, "SortMethod.ID"}}) {
    const rt::EnumInfo* e = rt::EnumRegistry::find(c.enumName);
    ASSERT_NE(e, nullptr) << c.enumName;
    rt::Value v = e->create(c.tag);
    auto value = v.as<rt::EnumValue>();
    ASSERT_TRUE(value) << c.tag;
    EXPECT_EQ(value->index(), c.index) << c.tag;
    EXPECT_EQ(v.toText().text(), c.text);
    EXPECT_EQ(e->create(c.tag), v);  // one shared constant per value
  }
  // The bridge is tried in both directions: enumValue must give the registry's own value, here the
  // one at index 3, and enumFrom must lead back to the C++ constant.
  EXPECT_EQ(rt::enumValue(Rounding::None), rt::EnumRegistry::find("vexel.addons.ui.Rounding")->createByIndex(3));
  EXPECT_EQ(rt::enumFrom<SortMethod>(rt::EnumRegistry::find("vexel.addons.ui.SortMethod")->create("XY")), SortMethod::XY);
  // SortMethod.XY has index 0, as XY.X does, so a conversion that compared only the index would
  // wrongly give X here.
  EXPECT_FALSE(rt::enumFrom<XY>(rt::enumValue(SortMethod::XY)));  // a value of another enumeration
}

TEST(LayoutEnums, NoValueTakesArguments) {
  const rt::EnumInfo& e = roundingEnum();
  rt::Value arg[] = {1};
  EXPECT_TRUE(e.create("Floor", rt::Args(arg, 1)).isNull());
  // An unknown tag ends in null just as a surplus argument does, so null alone does not tell which
  // of the two was wrong.
  EXPECT_TRUE(e.create("Nearest").isNull());
  EXPECT_EQ(vxtest::thrownText([&] { e.createOrThrow("Floor", rt::Args(arg, 1)); }),
            "Invalid enum constructor: vexel.addons.ui.Rounding.Floor");
}

}  // namespace
