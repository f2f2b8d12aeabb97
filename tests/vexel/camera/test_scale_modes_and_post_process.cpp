/*
 * Checks how a scale mode turns a window size into a game size, a scale and an offset, and that
 * the game object moves to that offset. Fresh modes are measured directly, then realigned or
 * assigned to the facade, and the results are read both from the mode and from VxG. Because VxG
 * holds the logical size, the game object and the current mode for the whole process, the fixture
 * measures again after each test. The last test covers a post-process class that logs an error
 * when built and otherwise returns nulls.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/Function.h"
#include "support/ThrownText.h"
#include "vexel/VxG.h"
#include "vexel/VxGame.h"
#include "vexel/effects/postprocess/PostProcess.h"
#include "vexel/support/EngineHarness.h"
#include "vexel/system/frontEnds/LogFrontEnd.h"
#include "vexel/system/scaleModes/RatioScaleMode.h"
#include "vexel/util/VxHorizontalAlign.h"
#include "vexel/util/VxVerticalAlign.h"

using namespace vexel;
using system::scaleModes::BaseScaleMode;
using system::scaleModes::RatioScaleMode;

namespace {

// Measures on fresh modes against the 1280 x 720 game; the game object is put back
// where the engine's own mode places it.
class ScaleModes : public ::testing::Test {
 protected:
  void SetUp() override { vxtest::game(); }
  void TearDown() override {
    // This measures with whatever mode VxG holds at that moment, so a test that assigns another
    // one has to put the earlier mode back before it ends.
    VxG::scaleMode->onMeasure(1280, 720);
  }
};

TEST_F(ScaleModes, RatioModeFitsTheWindow) {
  struct Case { int32_t w, h; bool fill; double gw, gh, sx, sy, ox, oy; };
  // Sizes drop their fraction: 1366 x 768 allows a width of 768 * 16 / 9 = 1365.33, kept as 1365.
  // Half the 1 pixel left over is 0.5, which becomes an offset of 1. In the same way 1000 x 720
  // gives a height of 562.5, kept as 562, and (720 - 562) / 2 = 79. The scale is taken from the
  // cut size, so the two axes can differ slightly. With fill set, the game covers the window
  // instead, and the offset turns negative: (1000 - 1280) / 2 = -140.
  for (Case k : {Case{1280, 720, false, 1280, 720, 1, 1, 0, 0},
                 Case{1920, 1080, false, 1920, 1080, 1.5, 1.5, 0, 0},
                 Case{2560, 1080, false, 1920, 1080, 1.5, 1.5, 320, 0},
                 Case{800, 800, false, 800, 450, 0.625, 0.625, 0, 175},
                 Case{1366, 768, false, 1365, 768, 1365 / 1280.0, 768 / 720.0, 1, 0},
                 Case{1000, 720, false, 1000, 562, 0.78125, 562 / 720.0, 0, 79},
                 Case{1000, 720, true, 1280, 720, 1, 1, -140, 0}}) {
    auto mode = rt::make<RatioScaleMode>(k.fill);
    VxG::width = 7;  // every measure restores the logical size first
    mode->onMeasure(k.w, k.h);
    EXPECT_EQ(VxG::width, 1280);
    EXPECT_EQ(mode->gameSize->x, k.gw) << k.w << "x" << k.h;
    EXPECT_EQ(mode->gameSize->y, k.gh) << k.w << "x" << k.h;
    EXPECT_DOUBLE_EQ(mode->scale->x, k.sx) << k.w << "x" << k.h;
    EXPECT_DOUBLE_EQ(mode->scale->y, k.sy) << k.w << "x" << k.h;
    EXPECT_EQ(mode->offset->x, k.ox) << k.w << "x" << k.h;
    EXPECT_EQ(mode->offset->y, k.oy) << k.w << "x" << k.h;
    EXPECT_EQ(VxG::game->x, k.ox);
    EXPECT_EQ(VxG::game->y, k.oy);
  }
}

TEST_F(ScaleModes, BaseModeStretchesAndAlignmentsMoveOnlyTheGame) {
  auto mode = rt::make<BaseScaleMode>();
  // The axes scale independently here: 1920 / 1280 = 1.5 across and 720 / 720 = 1 down, leaving no
  // spare room to offset.
  mode->onMeasure(1920, 720);
  EXPECT_EQ(mode->scale->x, 1.5);
  EXPECT_EQ(mode->scale->y, 1);
  EXPECT_EQ(mode->offset->x, 0);

  auto ratio = rt::make<RatioScaleMode>();
  ratio->onMeasure(2560, 1080);
  // The game is 1920 wide in a 2560 window, so the right edge puts all 640 spare pixels on the
  // left. The setter alone moves the game, with no new measure, and leaves size and scale as they
  // were.
  ratio->set_horizontalAlign(util::horizontalAlignEnum().create("RIGHT"));
  EXPECT_EQ(ratio->offset->x, 640);
  EXPECT_EQ(VxG::game->x, 640);
  EXPECT_EQ(ratio->scale->x, 1.5);
  ratio->set_horizontalAlign(util::horizontalAlignEnum().create("LEFT"));
  EXPECT_EQ(VxG::game->x, 0);
  EXPECT_EQ(ratio->gameSize->x, 1920);
}

// Each axis takes its own alignment: an 800 x 450 game in an 800 x 800 window, then an
// 1280 x 720 one covering a 1000 x 720 window (a negative difference, centred upwards).
TEST_F(ScaleModes, EachAxisIsPlacedByItsOwnAlignment) {
  struct Case { bool fill; int32_t w, h; const char* horizontal; const char* vertical; double ox, oy; };
  // In the last case the game covers 720 x 1000 with a width of 1000 * 16 / 9, cut to 1777. Half
  // of 720 - 1777 is -528.5, which goes up to -528, just as 0.5 goes up to 1.
  for (Case k : {Case{false, 800, 800, "LEFT", "TOP", 0, 0}, Case{false, 800, 800, "RIGHT", "CENTER", 0, 175},
                 Case{false, 800, 800, "CENTER", "BOTTOM", 0, 350}, Case{true, 1000, 720, "RIGHT", "TOP", -280, 0},
                 Case{true, 1000, 720, "CENTER", "BOTTOM", -140, 0}, Case{true, 720, 1000, "CENTER", "CENTER", -528, 0}}) {
    auto mode = rt::make<RatioScaleMode>(k.fill);
    mode->onMeasure(k.w, k.h);
    // Written by name as properties: through the setters, the game object moving at once.
    rt::Reflect::setProperty(rt::Value(mode), "horizontalAlign", util::horizontalAlignEnum().create(k.horizontal));
    rt::Reflect::setProperty(rt::Value(mode), "verticalAlign", util::verticalAlignEnum().create(k.vertical));
    EXPECT_EQ(mode->offset->x, k.ox) << k.w << "x" << k.h << " " << k.horizontal << " " << k.vertical;
    EXPECT_EQ(mode->offset->y, k.oy) << k.w << "x" << k.h << " " << k.horizontal << " " << k.vertical;
    EXPECT_EQ(VxG::game->x, k.ox);
    EXPECT_EQ(VxG::game->y, k.oy);
  }
}

// A mode assigned to the facade is measured at once with the stage's size.
TEST_F(ScaleModes, AnAssignedModeIsMeasuredAtOnce) {
  const rt::Ref<BaseScaleMode> before = VxG::scaleMode;
  auto stretched = rt::make<BaseScaleMode>();
  // Property access runs the facade's setter, which does the measuring; stretched is not measured
  // anywhere else in this test.
  rt::Reflect::setStatic(VxG::staticClass(), "scaleMode", rt::Value(stretched), rt::Access::Property);
  EXPECT_EQ(VxG::scaleMode, stretched);
  EXPECT_EQ(stretched->deviceSize->x, 1280);
  EXPECT_EQ(stretched->deviceSize->y, 720);
  EXPECT_EQ(stretched->scale->x, 1);
  // Without this, TearDown and the tests after it would go on with the stretching mode.
  VxG::set_scaleMode(before);
}

TEST_F(ScaleModes, ZeroHeightWindowGivesAnEmptyGame) {
  auto mode = rt::make<RatioScaleMode>();
  // A height of zero would make a width-to-height ratio infinite, so the zeros below also show
  // that no infinity or NaN reaches the sizes or the scale.
  mode->onMeasure(1280, 0);
  EXPECT_EQ(mode->gameSize->x, 0);
  EXPECT_EQ(mode->gameSize->y, 0);
  EXPECT_EQ(mode->scale->x, 0);
}

// A script setting no mode (a null) fails that call; the mode in use stays, and the
// window's later resizes measure with it.
TEST_F(ScaleModes, NoModeIsRefusedAndTheModeInUseStays) {
  const rt::Ref<BaseScaleMode> before = VxG::scaleMode;
  EXPECT_EQ(vxtest::thrownText([] { VxG::set_scaleMode(nullptr); }), "Null Object Reference");
  EXPECT_EQ(VxG::scaleMode, before);
  VxG::game->onResize(rt::Value());
  EXPECT_EQ(VxG::width, 1280);
}

TEST(PostProcessStub, LogsOnEveryConstructionAndDoesNothing) {
  vxtest::game();
  std::vector<std::string> errors;
  // The observer is static but captures a local vector by reference, so it must be cleared before
  // this test returns.
  system::frontEnds::LogFrontEnd::observer = [&](const rt::String& text, const auto& style) {
    // Styles are told apart by address, so only lines logged with the shared ERROR object itself
    // are counted.
    if (&style == system::frontEnds::LogStyle::ERROR.get()) errors.push_back(text.text());
  };
  // One instance is made by class name without arguments and one directly with shader source, so
  // both ways must reach the constructor that logs.
  auto made = rt::Type::createInstance(rt::Type::resolveClass("vexel.effects.postprocess.PostProcess"),
                                       rt::Args());
  auto second = rt::make<effects::postprocess::PostProcess>(rt::String("void main() {}"));
  system::frontEnds::LogFrontEnd::observer = nullptr;
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_EQ(errors[0], std::string("[ERROR] ") + effects::postprocess::PostProcess::kUnsupported);

  EXPECT_TRUE(made.as<effects::postprocess::PostProcess>());
  // The methods are looked up by name and called with no arguments, as a script could do; each
  // must exist as a callable field and return null.
  for (const char* name : {"enable", "capture", "rebuild", "update", "render", "setUniform"})
    EXPECT_TRUE(rt::call(rt::Reflect::field(made, name), {}).isNull()) << name;
  // A write to this property is accepted but not kept: the write itself yields null, and so does
  // the read after it.
  EXPECT_TRUE(rt::Reflect::setProperty(made, "to", made).isNull());
  EXPECT_TRUE(rt::Reflect::getProperty(made, "to").isNull());
  // The facade hands back the very object it was given, so a caller can go on using the result.
  EXPECT_EQ(VxG::addPostProcess(made).as<rt::Object>(), made.as<rt::Object>());
}

}  // namespace
