#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "game/support/AchievementsState.h"
#include "game/support/MenuScreenTest.h"
#include "platform/prism/Stage.h"
#include "source/backend/AchievementPopup.h"
#include "source/backend/Achievements.h"
#include "source/backend/ClientPrefs.h"
#include "vexel/VxGame.h"
#include "vexel/VxSprite.h"

using backend::Achievements;
using gametest::AchievementsState;
using objects::AchievementPopup;

namespace {

// A screen of one flat colour, so the notice's pixels show against it.
class FlatScreen : public backend::MusicBeatState {
  RT_CLASS(FlatScreen, backend::MusicBeatState, "gametest.FlatScreen")
 public:
  int32_t colour = static_cast<int32_t>(0xFFCC3322);
  void create() override {
    auto fill = rt::make<vexel::VxSprite>();
    fill->makeGraphic(vexel::VxG::width, vexel::VxG::height, colour);
    add(fill);
    MusicBeatState::create();
  }
};
RT_REGISTER(FlatScreen)
void FlatScreen::bind(rt::ClassBuilder<FlatScreen>& c) { c.constructor<>(); }

class PopupTest : public gametest::MenuScreenTest {
 protected:
  AchievementsState registry;

  void SetUp() override {
    MenuScreenTest::SetUp();
    open(rt::make<FlatScreen>());
  }
  // One rendered frame of ms: the game's step and the display kit's frame, which moves
  // the notices by the kit's timer.
  static void kitFrame(int32_t ms = 17) {
    frame(ms);
    vxtest::stage().frame();
  }
  static void kitFrames(int32_t count, int32_t ms = 17) {
    for (int32_t i = 0; i < count; ++i) kitFrame(ms);
  }
  static rt::Ref<AchievementPopup> popup(int32_t i = 0) { return Achievements::_popups->get(i); }
  // A pixel of the notice at its own coordinates (game units), read off the window.
  static vxtest::Rgba at(const rt::Ref<AchievementPopup>& p, double x, double y) {
    const auto& game = vexel::VxG::game;
    return vxtest::readPixel(static_cast<int32_t>(game->x + p->x + x * p->scaleX),
                             static_cast<int32_t>(game->y + p->y + y * p->scaleY));
  }
  static double restingY(const rt::Ref<AchievementPopup>& p) { return p->y / p->lastScale; }
};

TEST_F(PopupTest, DropsInOverTheScreenWithTheIconNameAndDescription) {
  writeSolidPng("mods/images/achievements/star.png", 40, 30, 0xFF20D040);
  Achievements::createAchievement("star", rt::record({{"name", "Star"}, {"description", "Shine"}}));
  Achievements::unlock("star");
  auto p = popup();
  ASSERT_TRUE(p);
  EXPECT_GE(vexel::VxG::game->getChildIndex(p), 0);
  const double scale = vxtest::stage().stageHeight() / 720.0;
  EXPECT_DOUBLE_EQ(p->lastScale, scale);
  EXPECT_DOUBLE_EQ(p->y, -130 * scale) << "just above the top edge";
  EXPECT_DOUBLE_EQ(p->x, 20 * scale);

  kitFrames(12, 100);  // a little over a second
  EXPECT_NEAR(restingY(p), 20, 1);
  show();
  vxtest::expectNear(at(p, 300, 110), {0, 0, 0, 255}, 8, "the box");
  vxtest::expectNear(at(p, 60, 60), vxtest::rgb(0x20D040), 8, "the icon, stretched to 100 x 100");
  vxtest::expectNear(at(p, 112, 112), vxtest::rgb(0x20D040), 8, "the fill's last ten units repeat the edge");
  vxtest::expectNear(at(p, 300, 125), {0, 0, 0, 255}, 8, "the box's lower edge");
  int32_t inked = 0;
  for (const auto& px : vxtest::readPixels(static_cast<int32_t>(vexel::VxG::game->x + p->x + 130 * scale),
                                           static_cast<int32_t>(vexel::VxG::game->y + p->y + 35 * scale), 80, 40))
    inked += px.r > 200 && px.g > 200 && px.b > 200;
  EXPECT_GT(inked, 20) << "white letters of the name and description";
  vxtest::expectNear(at(p, 500, 60), {0xCC, 0x33, 0x22, 255}, 8, "the screen beside the box");
}

TEST_F(PopupTest, AnUndefinedKeyShowsUnknownTextsWithThePlaceholderAndAPixelIconIsUnsmoothed) {
  Achievements::startPopup("nobody");
  auto p = popup();
  ASSERT_TRUE(p);
  ASSERT_EQ(p->bitmaps->length(), 2);
  // The placeholder's own colour fills the icon's middle.
  kitFrames(12, 100);
  show();
  const auto icon = at(p, 25, 70);
  EXPECT_FALSE(icon.r < 10 && icon.g < 10 && icon.b < 10) << icon;

  writeSolidPng("mods/images/achievements/grid-pixel.png", 2, 2, 0xFF0000FF);
  backend::ClientPrefs::data->antialiasing = true;
  Achievements::createAchievement("grid", rt::record({}));
  Achievements::startPopup("grid");
  const auto& commands = popup(1)->graphics()->commands();
  bool unsmoothedIcon = false;
  for (const auto& c : commands)
    if (c.kind == prism::Graphics::Kind::BeginBitmapFill && c.bitmap && c.bitmap->get_width() == 2) unsmoothedIcon = !c.smooth;
  EXPECT_TRUE(unsmoothedIcon);
}

TEST_F(PopupTest, AKeyThatClimbsOutOfTheGameFolderFindsThePlaceholderOnly) {
  const std::string outside = (folder.path().parent_path() / (folder.path().filename().string() + "-out.png")).string();
  writeSolidPng(outside, 20, 20, 0xFF00FF00);
  const std::string key = "../../../../" + folder.path().filename().string() + "-out";
  Achievements::createAchievement(key, rt::record({}), "../..");
  Achievements::startPopup(key);
  std::filesystem::remove(outside);
  bool placeholder = false;
  for (const auto& c : popup()->graphics()->commands())
    if (c.kind == prism::Graphics::Kind::BeginBitmapFill && c.bitmap && c.bitmap->get_width() == 150) placeholder = true;
  EXPECT_TRUE(placeholder);
}

TEST_F(PopupTest, ThreeNoticesRestStackedAndEachLeavesThreeSecondsAfterItShowedThenEndsOnce) {
  int32_t ended = 0;
  const rt::Value count = rt::closure([&ended](rt::Args) {
    ++ended;
    return rt::Value();
  });
  for (const char* key : {"one", "two", "three"}) Achievements::startPopup(key, count);
  kitFrames(12, 100);
  EXPECT_NEAR(restingY(popup(0)), 320, 1);
  EXPECT_NEAR(restingY(popup(1)), 170, 1);
  EXPECT_NEAR(restingY(popup(2)), 20, 1);
  kitFrames(28, 100);  // past three seconds and the climb out
  EXPECT_EQ(Achievements::_popups->length(), 0);
  EXPECT_FALSE(Achievements::get_showingPopups());
  EXPECT_EQ(ended, 3);
  for (const auto& child : vexel::VxG::game->children()) EXPECT_FALSE(rt::dynamicCast<AchievementPopup>(child));
}

TEST_F(PopupTest, ItStaysThroughAScreenSwitchAndALongStallDoesNotMoveIt) {
  Achievements::createAchievement("stay", rt::record({{"name", "Stay"}}));
  Achievements::unlock("stay");
  auto p = popup();
  kitFrames(5, 100);
  auto next = rt::make<FlatScreen>();
  next->colour = static_cast<int32_t>(0xFF2244CC);
  open(next);
  kitFrames(7, 100);
  EXPECT_NEAR(restingY(p), 20, 1);
  show();
  vxtest::expectNear(at(p, 300, 110), {0, 0, 0, 255}, 8, "the box over the new screen");
  vxtest::expectNear(at(p, 500, 60), {0x22, 0x44, 0xCC, 255}, 8, "the new screen");

  const double counted = p->countedTime;
  const double y = p->y;
  kitFrame(500);  // loading a screen
  EXPECT_EQ(p->countedTime, counted);
  EXPECT_EQ(p->y, y);
  show();
  vxtest::expectNear(at(p, 300, 110), {0, 0, 0, 255}, 8, "the box where it was");
  kitFrame(17);
  EXPECT_NEAR(p->countedTime, counted + 0.017, 1e-9);
}

TEST_F(PopupTest, AResizeKeepsItsPlaceRelativeToTheWindow) {
  Achievements::startPopup("sized");
  auto p = popup();
  kitFrames(12, 100);
  const double before = p->lastScale, x = p->x, y = p->y;
  const int32_t width = vxtest::stage().stageWidth(), height = vxtest::stage().stageHeight();
  vxtest::window().resize(width / 2, height / 2);
  vxtest::app().poll();
  EXPECT_DOUBLE_EQ(p->lastScale, before / 2);
  EXPECT_DOUBLE_EQ(p->scaleY, before / 2);
  EXPECT_DOUBLE_EQ(p->x, x / 2);
  EXPECT_DOUBLE_EQ(p->y, y / 2);
  vxtest::window().resize(width, height);
  vxtest::app().poll();
  EXPECT_DOUBLE_EQ(p->lastScale, before);
}

}  // namespace
