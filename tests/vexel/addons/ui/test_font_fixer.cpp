/*
 * Checks the table that maps font names to asset files. Adding a file records it under the font's
 * own name or a given one, and fixing a name looks it up and returns the name itself when nothing
 * is found. The table is static, so the tests count on starting with nothing filed, and within a
 * test the order of the adds decides the answers.
 */
#include <gtest/gtest.h>

#include "runtime/Reflect.h"
#include "vexel/addons/ui/FontFixer.h"
#include "vexel/addons/ui/UIFixture.h"
#include "vexel/support/TestLibrary.h"

using vexel::addons::ui::FontFixer;

namespace {

class FontNames : public vxtest::UITest {
 protected:
  vxtest::TestLibrary library_{"font-fixer"};
  void SetUp() override {
    UITest::SetUp();
    // Two paths hold the same font, so both carry the name "DejaVu Sans" and compete for one
    // entry.
    library_.font("assets/fonts/plain.ttf", "DejaVuSans.ttf")
        .font("assets/fonts/again.ttf", "DejaVuSans.ttf")
        .font("assets/fonts/mono.ttf", "DejaVuSansMono.ttf");
  }
};

TEST_F(FontNames, AFontIsFiledUnderItsOwnNameAndFoundAgainByIt) {
  EXPECT_EQ(FontFixer::fix("DejaVu Sans").text(), "DejaVu Sans");  // nothing filed yet
  // The lookup above is enough to create the map, even though it found nothing.
  ASSERT_TRUE(FontFixer::name2File);
  EXPECT_EQ(FontFixer::name2File->size(), 0);

  EXPECT_EQ(FontFixer::add("assets/fonts/plain.ttf").text(), "assets/fonts/plain.ttf");
  EXPECT_EQ(FontFixer::fix("DejaVu Sans").text(), "assets/fonts/plain.ttf");
  // A second file of the same font takes the name over.
  FontFixer::add("assets/fonts/again.ttf");
  EXPECT_EQ(FontFixer::fix("DejaVu Sans").text(), "assets/fonts/again.ttf");
  FontFixer::add("assets/fonts/mono.ttf", "Title");
  EXPECT_EQ(FontFixer::fix("Title").text(), "assets/fonts/mono.ttf");
  EXPECT_EQ(FontFixer::fix("DejaVu Sans Mono").text(), "DejaVu Sans Mono");  // filed under the given name only
}

TEST_F(FontNames, PathsAndUnknownFontsComeBackUnchanged) {
  // The add succeeds and takes up an entry, but fix returns a name that ends like a font file
  // without consulting the map.
  FontFixer::add("assets/fonts/plain.ttf", "x.ttf");
  EXPECT_EQ(FontFixer::fix("x.ttf").text(), "x.ttf");  // taken to be a path
  EXPECT_EQ(FontFixer::add("assets/fonts/missing.ttf").text(), "assets/fonts/missing.ttf");
  EXPECT_EQ(FontFixer::name2File->size(), 1);  // the missing font is not filed
  // A filed name answers at once, whatever the file.
  EXPECT_EQ(FontFixer::add("assets/fonts/missing.ttf", "x.ttf").text(), "assets/fonts/plain.ttf");
  EXPECT_EQ(FontFixer::add("assets/fonts/mono.ttf", "x.ttf").text(), "assets/fonts/plain.ttf");
}

TEST_F(FontNames, ByNameTheMapAndTheOperationsAnswer) {
  const rt::ClassInfo* cls = rt::Type::resolveClass("vexel.addons.ui.FontFixer");
  ASSERT_NE(cls, nullptr);
  auto add = rt::Reflect::getStatic(*cls, "add");
  ASSERT_TRUE(add);
  rt::Value args[] = {rt::Value("assets/fonts/plain.ttf")};
  EXPECT_EQ(rt::call(*add, rt::Args(args, 1)).toText().text(), "assets/fonts/plain.ttf");
  auto map = rt::Reflect::getStatic(*cls, "name2File");
  ASSERT_TRUE(map);
  // Reflection hands out the live map itself, not a copy.
  EXPECT_EQ(map->as<rt::StringMap<rt::String>>(), FontFixer::name2File);
  auto fix = rt::Reflect::getStatic(*cls, "fix");
  rt::Value name[] = {rt::Value("DejaVu Sans")};
  EXPECT_EQ(rt::call(*fix, rt::Args(name, 1)).toText().text(), "assets/fonts/plain.ttf");
  EXPECT_TRUE(rt::Type::createInstance(cls, {}).isObject());
}

}  // namespace
