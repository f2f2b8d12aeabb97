/*
 * Checks the values and calls that VxG offers as statics, against the one game the harness keeps
 * running. Tests that need that game or its set-up call vxtest::game() first, and the URL tests do
 * without it. The statics, the stage and the game's child list outlive a single test, so a test
 * that changes the version hash, the URL opener, the children or the draw rate puts it back before
 * it ends. Several checks go through reflection or a script as well as direct calls, since both
 * routes have to give the same results.
 */
#include <gtest/gtest.h>

#include "platform/gale/System.h"
#include "platform/prism/Stage.h"
#include "platform/scriptkit/ScriptKit.h"
#include "vexel/VxG.h"
#include "vexel/VxObject.h"
#include "vexel/math/VxRect.h"
#include "support/Headless.h"
#include "vexel/support/EngineHarness.h"
#include "vexel/system/VxVersion.h"
#include "vexel/system/frontEnds/InputFrontEnd.h"

using namespace vexel;

TEST(Facade, InitAndResetValues) {
  vxtest::game();
  EXPECT_EQ(VxG::width, 1280);
  EXPECT_EQ(VxG::height, 720);
  EXPECT_EQ(VxG::initialWidth, 1280);
  VxG::reset();
  const auto& wb = *VxG::worldBounds;
  // The bounds reach 10 past the game on every side: 1280 + 2 * 10 = 1300 wide and 720 + 2 * 10 =
  // 740 high.
  EXPECT_EQ(wb.x, -10);
  EXPECT_EQ(wb.y, -10);
  EXPECT_EQ(wb.width, 1300);
  EXPECT_EQ(wb.height, 740);
  EXPECT_EQ(VxG::worldDivisions, 6);
  EXPECT_EQ(VxG::maxElapsed, 0.1);
  EXPECT_EQ(VxG::updateFramerate, 60);  // rates are left alone
  EXPECT_FALSE(VxG::get_onMobile());
}

TEST(Facade, TheGpuContextSelectsTileRendering) {
  vxtest::game();
  EXPECT_TRUE(VxG::renderTile);
  EXPECT_FALSE(VxG::renderBlit);
  EXPECT_FALSE(VxObject::defaultPixelPerfectPosition);
  EXPECT_EQ(VxG::renderMethod.toText().text(), "DRAW_TILES");
  EXPECT_EQ(VxG::renderMethods().create("BLITTING").as<rt::EnumValue>()->index(), 1);
}

TEST(Facade, InputsAreRegisteredOncePerClassInOrder) {
  vxtest::game();
  std::vector<std::string> names;
  for (const auto& input : *VxG::inputs->list) names.push_back(rt::Type::getClass(input)->name().text());
  // Comparing the whole list catches a second manager of one class as well as a changed order.
  EXPECT_EQ(names, (std::vector<std::string>{"vexel.input.keyboard.VxKeyboard", "vexel.input.mouse.VxMouse",
                                             "vexel.input.touch.VxTouchManager",
                                             "vexel.input.gamepad.VxGamepadManager"}));
}

TEST(Facade, VersionText) {
  vxtest::game();
  EXPECT_EQ(VxG::VERSION->toString().text(), "Vexel 5.8.0");
  auto v = rt::make<system::VxVersion>(10, 0, 12);
  // The hash is static and read when the text is built, so v shows it although v was made earlier.
  // Only its first seven characters follow the @.
  system::VxVersion::sha = "0123456789abcdef0123456789abcdef01234567";
  EXPECT_EQ(v->toString().text(), "Vexel 10.0.12@0123456");
  EXPECT_EQ((rt::String("v") + rt::Value(v).toText()).text(), "vVexel 10.0.12@0123456");
  system::VxVersion::sha = "abc";  // shorter than 7: kept whole
  EXPECT_EQ(v->toString().text(), "Vexel 10.0.12@abc");
  system::VxVersion::sha = "";
}

TEST(Facade, UrlsWithoutASchemeGetHttps) {
  struct Case { const char* url; const char* opened; };
  const Case cases[] = {
      {"https://example.org", "https://example.org"},
      {"mailto:someone", "mailto:someone"},
      {"example.org", "https://example.org"},
      {"c:/folder", "https://c:/folder"},        // a single character before the colon
      {"a.b:/x", "https://a.b:/x"},              // a dot before the colon
      {"ab:", "ab:"},
  };
  // A scheme counts from two characters without a dot before the colon, so "ab:" passes unchanged
  // even with nothing after it.
  for (const auto& c : cases) EXPECT_EQ(VxG::normalizeURL(c.url).text(), c.opened) << c.url;
}

TEST(Facade, OpenUrlOpensOnlyWebLinks) {
  std::vector<std::string> opened;
  // The opener holds a reference to the local list, so it must be taken out again before this test
  // returns.
  gale::System::setOpenerForTesting([&](const rt::String& url) {
    opened.push_back(url.text());
    return true;
  });
  testing::internal::CaptureStderr();
  VxG::openURL("file:///etc/passwd");
  VxG::openURL("ssh://h");
  VxG::openURL("example.org");
  // Scripts reach the same opener, and nothing else, by reflection.
  auto kit = rt::make<scriptkit::ScriptKit>(
      rt::String("vexel.VxG.openURL('FILE:///etc/passwd'); vexel.VxG.openURL('mailto:a@b'); "
                 "vexel.VxG.openURL('HTTP://example.org/x'); 1"),
      true, true);
  testing::internal::GetCapturedStderr();
  gale::System::setOpenerForTesting(nullptr);
  EXPECT_FALSE(kit->parsingException);
  // Two of the six calls get through. The scheme is compared without regard to case, yet the
  // address keeps its spelling, and mailto is refused here although normalizeURL leaves it as it
  // is.
  EXPECT_EQ(opened, (std::vector<std::string>{"https://example.org", "HTTP://example.org/x"}));
}

TEST(Facade, ChildrenGoBelowTheInputContainer) {
  VxGame& g = vxtest::game();
  int32_t input = g.getChildIndex(g._inputContainer);
  auto below = rt::make<prism::Sprite>();
  VxG::addChildBelowMouse(below);
  // The new child takes the container's old index and pushes the container up by one.
  EXPECT_EQ(g.getChildIndex(below), input);
  EXPECT_EQ(g.getChildIndex(g._inputContainer), input + 1);
  auto first = rt::make<prism::Sprite>(), last = rt::make<prism::Sprite>();
  // Offsets far outside the child list end at its nearest end, index 0 or the last one.
  VxG::addChildBelowMouse(first, -100);
  VxG::addChildBelowMouse(last, 100);
  EXPECT_EQ(g.getChildIndex(first), 0);
  EXPECT_EQ(g.getChildIndex(last), g.numChildren() - 1);
  auto stranger = rt::make<prism::Sprite>();
  // Removing an object that was never added still hands it back.
  EXPECT_EQ(VxG::removeChild(stranger), rt::Ref<prism::DisplayObject>(stranger));
  for (auto& s : {below, first, last}) VxG::removeChild(s);
  EXPECT_EQ(g.getChildIndex(g._inputContainer), input);
}

TEST(Facade, StaticsByName) {
  vxtest::game();
  const rt::ClassInfo& cls = VxG::staticClass();
  EXPECT_EQ(rt::Reflect::getStatic(cls, "width"), rt::Value(1280));
  EXPECT_FALSE(rt::Reflect::getStatic(cls, "state").has_value());  // computed: property access only
  EXPECT_TRUE(rt::Reflect::getStatic(cls, "state", rt::Access::Property).has_value());
  EXPECT_EQ(rt::Reflect::getStatic(cls, "onMobile", rt::Access::Property), rt::Value(false));
  // A property write of the draw rate runs its setter.
  rt::Reflect::setStatic(cls, "drawFramerate", rt::Value(-30), rt::Access::Property);
  // The setter stores the rate without its sign and passes it on to the stage, so -30 gives 30 in
  // both places.
  EXPECT_EQ(VxG::drawFramerate, 30);
  EXPECT_EQ(vxtest::stage().frameRate(), 30);
  vxtest::resetLoop();
}
