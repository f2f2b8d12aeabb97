/*
 * Checks the toolkit's table of image, layout and slice constants against what is embedded in the
 * program and what the widgets make of it. The first test goes from an id to its raw resource and
 * then to a decoded bitmap of the expected size. The second looks at the same class through
 * reflection, and the third builds two widgets and reads back the slices their buttons ended up
 * with.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/gale/Resources.h"
#include "platform/prism/Assets.h"
#include "runtime/Reflect.h"
#include "vexel/addons/ui/VxUIAssets.h"
#include "vexel/addons/ui/VxUIDropDownMenu.h"
#include "vexel/addons/ui/VxUINumericStepper.h"
#include "vexel/addons/ui/WidgetImages.h"
#include "vexel/support/EngineHarness.h"
#include "vexel/support/EngineImages.h"

using vexel::addons::ui::VxUIAssets;

namespace {

// Turns an asset id into the form used in embedded resource names, so "a/b-c.png" becomes
// "a_b_c_png". The parameter is a copy, so the caller's id stays as it was for the later bitmap
// lookup and the messages.
std::string flat(std::string id) {
  for (char& ch : id)
    if (ch == '/' || ch == '.' || ch == '-' || ch == ' ') ch = '_';
  return id;
}

TEST(SkinTable, EveryImageIsEmbeddedAtItsSizeAndFrameLayout) {
  vxtest::game();
  struct Case { const char* id; int32_t w, h; };
  const Case cases[] = {
      {VxUIAssets::IMG_BUTTON, 18, 54}, {VxUIAssets::IMG_BUTTON_ARROW_DOWN, 18, 54},
      {VxUIAssets::IMG_BUTTON_ARROW_LEFT, 18, 54}, {VxUIAssets::IMG_BUTTON_ARROW_RIGHT, 18, 54},
      {VxUIAssets::IMG_BUTTON_ARROW_UP, 18, 54}, {VxUIAssets::IMG_BUTTON_THIN, 18, 54},
      {VxUIAssets::IMG_BUTTON_TOGGLE, 18, 108}, {VxUIAssets::IMG_CHECK_MARK, 16, 16},
      {VxUIAssets::IMG_CHECK_BOX, 16, 16}, {VxUIAssets::IMG_CHROME, 18, 18},
      {VxUIAssets::IMG_CHROME_LIGHT, 18, 18}, {VxUIAssets::IMG_CHROME_FLAT, 12, 12},
      {VxUIAssets::IMG_CHROME_INSET, 12, 12}, {VxUIAssets::IMG_RADIO, 11, 11},
      {VxUIAssets::IMG_RADIO_DOT, 11, 11}, {VxUIAssets::IMG_TAB, 18, 18},
      {VxUIAssets::IMG_TAB_BACK, 18, 18}, {VxUIAssets::IMG_BOX, 16, 16},
      {VxUIAssets::IMG_DROPDOWN, 10, 6}, {VxUIAssets::IMG_PLUS, 6, 6},
      {VxUIAssets::IMG_MINUS, 6, 6}, {VxUIAssets::IMG_HILIGHT, 5, 5},
      {VxUIAssets::IMG_INVIS, 5, 5}, {VxUIAssets::IMG_SWATCH, 16, 16},
      {VxUIAssets::IMG_TOOLTIP_ARROW, 60, 15}, {VxUIAssets::IMG_FINGER_SMALL, 16, 16},
      {VxUIAssets::IMG_FINGER_BIG, 32, 32}};
  // Stops the build when a row is dropped from or added to the table without this number being
  // changed with it.
  static_assert(sizeof(cases) / sizeof(cases[0]) == 27);
  for (const Case& c : cases) {
    ASSERT_TRUE(gale::Resources::get(rt::String("__ASSET__:image___ASSET__" + flat(c.id)))) << c.id;
    vxtest::EngineImages images{c.id};
    auto bitmap = prism::Assets::getBitmapData(c.id, false);
    ASSERT_TRUE(bitmap) << c.id;
    EXPECT_EQ(bitmap->get_width(), c.w) << c.id;
    EXPECT_EQ(bitmap->get_height(), c.h) << c.id;
  }
  // Button frames are square, one per state; the toggle has twice as many.
  EXPECT_EQ(54 / VxUIAssets::IMG_BUTTON_SIZE, 3);
  EXPECT_EQ(108 / VxUIAssets::IMG_BUTTON_SIZE, 6);

  // These ids carry no extension, so ".xml" is added before flattening and ends up as "_xml" in
  // the resource name.
  for (const char* id : {VxUIAssets::XML_DEFAULTS_ID, VxUIAssets::XML_DEFAULT_POPUP_ID,
                         VxUIAssets::XML_DEFAULT_LOADING_SCREEN_ID})
    EXPECT_TRUE(gale::Resources::get(rt::String("__ASSET__:file___ASSET__" + flat(std::string(id) + ".xml")))) << id;
  EXPECT_STREQ(VxUIAssets::SLICE9_BUTTON_THIN, "2,2,15,15");
  for (const char* s : {VxUIAssets::SLICE9_BUTTON, VxUIAssets::SLICE9_BUTTON_TOGGLE, VxUIAssets::SLICE9_TAB})
    EXPECT_STREQ(s, "6,6,11,11");
}

TEST(SkinTable, ByNameOnlyTheSizeIndexCanBeReadAndWritten) {
  const rt::ClassInfo* cls = rt::Type::resolveClass("vexel.addons.ui.VxUIAssets");
  ASSERT_TRUE(cls);
  auto names = cls->staticNames();
  ASSERT_EQ(names.size(), 36u);
  EXPECT_EQ(names.front().text(), "IMG_BUTTON");
  EXPECT_EQ(names[7].text(), "IMG_BUTTON_SIZE");
  EXPECT_EQ(names.back().text(), "index_size");
  EXPECT_FALSE(rt::Reflect::getStatic(*cls, "IMG_BUTTON", rt::Access::Property).has_value());  // listed, not readable
  EXPECT_TRUE(rt::Reflect::getStatic(*cls, "index_size")->isNull());
  auto map = rt::make<rt::StringMap<rt::Value>>();
  rt::Reflect::setStatic(*cls, "index_size", rt::Value(map));
  EXPECT_EQ(VxUIAssets::index_size, map);
  // A value of the wrong type clears the static instead of keeping the earlier map. It also leaves
  // the shared slot null, as the check above expects to find it whenever this test runs again in
  // the same process.
  rt::Reflect::setStatic(*cls, "index_size", rt::Value("not a map"));
  EXPECT_FALSE(VxUIAssets::index_size);
}

// The stepper's thin buttons keep 2-pixel corners; the drop-down header's button, on the
// same thin image, is cut like every other default button.
TEST(SkinTable, TheStepperCutsItsThinButtonsFinerThanTheDropDownHeader) {
  vxtest::game();
  vxtest::EngineImages skin{vxtest::widgetImages()};
  using vexel::addons::ui::VxUINumericStepper;
  auto stepper = rt::make<VxUINumericStepper>();
  auto header = rt::make<vexel::addons::ui::VxUIDropDownHeader>();
  struct Case { const char* what; vexel::addons::ui::interfaces::IVxUIButton::SliceList slices; std::vector<int32_t> cut; };
  // The expected numbers are the slice strings checked in the first test, split into integers:
  // "2,2,15,15" is SLICE9_BUTTON_THIN and "6,6,11,11" is SLICE9_BUTTON. Each button holds a single
  // slice array, not one per frame.
  for (const Case& c : {Case{"plus", stepper->button_plus->_slice9_arrays, {2, 2, 15, 15}},
                        Case{"minus", stepper->button_minus->_slice9_arrays, {2, 2, 15, 15}},
                        Case{"header", header->button->_slice9_arrays, {6, 6, 11, 11}}}) {
    ASSERT_TRUE(c.slices && c.slices->length() == 1) << c.what;
    auto cut = c.slices->get(0);
    ASSERT_TRUE(cut) << c.what;
    // Copied into a vector so that one comparison covers both length and contents.
    std::vector<int32_t> got;
    for (int32_t i = 0; i < cut->length(); ++i) got.push_back(cut->get(i));
    EXPECT_EQ(got, c.cut) << c.what;
  }
}

}  // namespace
