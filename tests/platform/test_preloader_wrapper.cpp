/*
 * Checks how fonts get their names and glyphs from embedded data, how a font class becomes
 * findable by name, and how a preloader drives its screen until loading completes. The wrapper
 * tests share a fixture that puts a fresh container on the common stage and attaches a recording
 * screen's listeners before any wrapper exists. Each wrapper then places the screen in that
 * container, passes progress to it through update(), and announces completion from start(). The
 * screen's "unload" event takes it off the display, while onComplete needs both that and start().
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/gale/Font.h"
#include "platform/gale/Resources.h"
#include "platform/prism/Font.h"
#include "platform/prism/Preloader.h"
#include "platform/prism/ProgressEvent.h"
#include "runtime/Function.h"
#include "support/Headless.h"

namespace {

using prism::Event;

TEST(KitFonts, EngineFontsTakeTheirFullNamesFromTheData) {
  struct Case { const char* block; const char* name; int unitsPerEM; int glyphs; int inside; int outside; };
  // The last two numbers are neighbouring codes, one with a glyph and the next without: 0xE9 is
  // found in the first font, 0xEA is not.
  for (const Case& c : {Case{"GALE_font___ASSET__vexel_fonts_cellpixel22_ttf", "Cellular Pixel FC Small", 2048, 172, 0xE9, 0xEA},
                        Case{"GALE_font___ASSET__vexel_fonts_muntara_ttf", "Muntara", 1000, 263, 0x144, 0x145}}) {
    auto font = rt::make<gale::Font>();
    ASSERT_TRUE(font->__fromBytes(gale::Resources::get(c.block))) << c.block;
    EXPECT_EQ(font->name, c.name);
    EXPECT_EQ(font->unitsPerEM(), c.unitsPerEM);
    EXPECT_EQ(font->numGlyphs(), c.glyphs);
    EXPECT_TRUE(font->hasGlyph('A'));
    EXPECT_TRUE(font->hasGlyph(c.inside));
    EXPECT_FALSE(font->hasGlyph(c.outside));
  }
  // The family name is kept apart from the full name: here it lacks the trailing "Small" that name
  // has above.
  auto family = gale::Font::fromBytes(gale::Resources::get("GALE_font___ASSET__vexel_fonts_cellpixel22_ttf"));
  EXPECT_EQ(family->familyName(), "Cellular Pixel FC");
}

TEST(KitFonts, AGivenNameStaysAndAMissingFileLeavesNoGlyphs) {
  auto font = rt::make<gale::Font>();
  font->__fontPath = "/no/such/font.ttf";
  font->name = "Kept";
  // A path that can't be read is no error: construct() returns, leaving the font without data and
  // its name untouched.
  font->construct();
  EXPECT_EQ(font->name, "Kept");
  EXPECT_FALSE(font->hasData());
  auto named = rt::make<gale::Font>("Mine");
  EXPECT_TRUE(named->__fromBytes(gale::Resources::get("GALE_font___ASSET__vexel_fonts_muntara_ttf")));
  EXPECT_EQ(named->name, "Mine");
}

class FontByName : public prism::Font {
  RT_CLASS(FontByName, prism::Font, "test.FontByName")
 public:
  // The bytes are loaded first, so the base class's construct() runs on a font that already has
  // its data.
  void construct() {
    __fromBytes(gale::Resources::get("GALE_font___ASSET__vexel_fonts_muntara_ttf"));
    prism::Font::construct();
  }
};
RT_REGISTER(FontByName)
void FontByName::bind(rt::ClassBuilder<FontByName>& c) {
  c.constructor([](rt::Args) { return rt::Value(rt::make<FontByName>()); });
}

TEST(DisplayFonts, RegistrationMakesOneInstanceFoundByItsName) {
  // The registry is shared by the whole process, so it is emptied before and after; a leftover
  // font would break the count of 1.
  prism::Font::clearRegistry();
  prism::Font::registerFont(FontByName::staticClass().asValue());
  auto fonts = prism::Font::enumerateFonts();
  ASSERT_EQ(fonts->length(), 1);
  EXPECT_EQ(prism::Font::findFont("Muntara").get(), fonts->get(0).get());
  EXPECT_FALSE(prism::Font::findFont("Nothing"));
  auto sans = prism::Font::findFont("_sans");
  ASSERT_TRUE(sans);
  EXPECT_EQ(sans->fontType, "device");
  EXPECT_TRUE(sans->hasGlyph('a'));
  // Passing true raises the count from 1 to 4: the registered font and three that nobody
  // registered here.
  EXPECT_EQ(prism::Font::enumerateFonts(true)->length(), 4);
  prism::Font::clearRegistry();
}

// A screen that records what reaches it and, when asked, keeps "complete" for itself.
class Screen : public prism::Sprite {
 public:
  std::vector<std::string> seen;
  bool holdComplete = false;
  void listen() {
    for (const char* type : {"progress", "complete", "unload", "addedToStage"}) {
      // The closure holds a bare this: an owning reference would make the screen keep itself alive
      // through its own listener.
      addEventListener(type, rt::closure([this](rt::Args args) {
        auto e = args[0].as<Event>();
        std::string line = e->type().text();
        if (auto p = rt::dynamicCast<prism::ProgressEvent>(e)) {
          line += " " + std::to_string(int(p->bytesLoaded)) + "/" + std::to_string(int(p->bytesTotal));
        }
        if (e->type() == "complete") {
          line += e->bubbles() && e->cancelable() ? " bubbling cancelable" : " plain";
          // The flag is read at dispatch, so a test may set it after listen() has run.
          if (holdComplete) e->preventDefault();
        }
        seen.push_back(line);
        return rt::Value();
      }));
    }
  }
};

class WrapperTest : public testing::Test {
 protected:
  void SetUp() override {
    root_ = rt::make<prism::Sprite>();
    vxtest::stage().addChild(root_);
    screen_ = rt::make<Screen>();
    screen_->listen();
  }
  void TearDown() override {
    // The stage outlives each test, so the container must come off it, taking along a screen still
    // inside.
    if (root_->parent()) vxtest::stage().removeChild(root_);
  }
  rt::Ref<prism::Sprite> root_;
  rt::Ref<Screen> screen_;
};

TEST_F(WrapperTest, ProgressThenCompleteThenUnloadWhenTheScreenDoesNotCancel) {
  auto wrapper = rt::make<prism::Preloader>(screen_, root_);
  int completions = 0;
  wrapper->onComplete.add([&] { ++completions; });
  EXPECT_EQ(screen_->parent().get(), root_.get());
  wrapper->update(1, 3);
  wrapper->update(3, 3);
  // Reaching 3 of 3 bytes completes nothing by itself; start() does.
  EXPECT_EQ(completions, 0);
  wrapper->start();
  // "addedToStage" comes first because the wrapper's constructor adds the screen to a container
  // already on the stage.
  EXPECT_EQ(screen_->seen, (std::vector<std::string>{"addedToStage", "progress 1/3", "progress 3/3",
                                                     "complete bubbling cancelable", "unload"}));
  EXPECT_FALSE(screen_->parent());
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(prism::LoaderInfo::root()->bytesLoaded, 3);
}

TEST_F(WrapperTest, ACancellingScreenEndsWithItsOwnUnloadAndCompletionFiresOnce) {
  screen_->holdComplete = true;
  auto wrapper = rt::make<prism::Preloader>(screen_, root_);
  int completions = 0;
  wrapper->onComplete.add([&] { ++completions; });
  wrapper->start();
  EXPECT_EQ(completions, 0);
  EXPECT_EQ(screen_->parent().get(), root_.get());
  // The first "unload" finishes the held completion; the second one and the repeated start() must
  // leave the count at 1.
  screen_->dispatchEvent(rt::make<Event>("unload"));
  screen_->dispatchEvent(rt::make<Event>("unload"));
  wrapper->start();
  EXPECT_EQ(completions, 1);
  EXPECT_FALSE(screen_->parent());
  EXPECT_FALSE(wrapper->display());
}

TEST_F(WrapperTest, AnUnloadBeforeStartWaitsForTheLoadToComplete) {
  auto wrapper = rt::make<prism::Preloader>(screen_, root_);
  int completions = 0;
  wrapper->onComplete.add([&] { ++completions; });
  // The screen goes at once, but the completion is held until start().
  screen_->dispatchEvent(rt::make<Event>("unload"));
  EXPECT_EQ(completions, 0);
  EXPECT_FALSE(screen_->parent());
  wrapper->update(1, 1);  // no screen any more: nothing reaches it
  wrapper->start();
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(std::count(screen_->seen.begin(), screen_->seen.end(), "progress 1/1"), 0);
}

}  // namespace
