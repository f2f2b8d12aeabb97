#include <gtest/gtest.h>

#include <cmath>

#include "platform/gale/Assets.h"
#include "platform/gale/System.h"
#include "platform/prism/Assets.h"
#include "platform/prism/Event.h"
#include "platform/prism/Stage.h"
#include "platform/prism/TextField.h"
#include "runtime/FileSystem.h"
#include "runtime/Function.h"
#include "support/Headless.h"
#include "vexel/VxG.h"
#include "vexel/VxGame.h"
#include "vexel/support/EngineHarness.h"
#include "vexel/system/frontEnds/SoundFrontEnd.h"
#include "vexel/system/ui/VxSoundTray.h"
#include "vexel/util/VxSave.h"

using namespace vexel;
using system::ui::VxSoundTray;

namespace {

// The tray over the generated stand-in images of the game's default library, installed
// as the game object's tray.
class SoundTrayTest : public testing::Test {
 protected:
  void SetUp() override {
    vxtest::game();
    vxtest::resetLoop();
    gale::Assets::libraryPaths->set("default", gale::System::applicationDirectory() + "manifest/default.json");
    gale::Assets::loadLibrary("default");
    front = VxG::sound;
    front->muted = false;
    front->set_volume(1);
    front->soundTrayEnabled = true;
    tray = rt::make<VxSoundTray>();
    previous = VxG::game->soundTray;
    VxG::game->soundTray = tray;
  }
  void TearDown() override {
    VxG::game->soundTray = previous;
    gale::Assets::unloadLibrary("default");
    prism::Assets::cache->clear();
    front->muted = false;
    front->set_volume(1);
  }
  static int32_t stageHeight() { return VxG::get_stage()->stageHeight(); }
  // Rendered frames of ms each; the game object updates the tray in each.
  static void frames(int n, int32_t ms) {
    for (int i = 0; i < n; ++i) vxtest::frame(ms);
  }

  rt::Ref<system::frontEnds::SoundFrontEnd> front;
  rt::Ref<VxSoundTray> tray;
  rt::Ref<VxSoundTray> previous;
};

}  // namespace

TEST_F(SoundTrayTest, BuiltHiddenFromTheTrayImageABarAndALabel) {
  EXPECT_FALSE(tray->visible);
  EXPECT_FALSE(tray->active);
  ASSERT_TRUE(tray->trayData);
  EXPECT_EQ(tray->trayData->get_height(), 499);
  ASSERT_EQ(tray->numChildren(), 3);
  EXPECT_EQ(rt::dynamicCast<prism::Bitmap>(tray->getChildAt(0))->bitmapData, tray->trayData);
  EXPECT_EQ(tray->getChildAt(1), tray->barBitmap);
  EXPECT_EQ(tray->barData, "assets/shared/images/soundtray/bars/bar10.png");
  ASSERT_TRUE(tray->barBitmap->bitmapData);
  auto label = rt::dynamicCast<prism::TextField>(tray->getChildAt(2));
  ASSERT_TRUE(label);
  EXPECT_EQ(label->text, " ");
  EXPECT_EQ(label->y, 16);
  EXPECT_EQ(label->height, 499);
  EXPECT_FALSE(label->selectable);
  EXPECT_TRUE(label->multiline && label->wordWrap);
  EXPECT_EQ(label->defaultTextFormat->font, "assets/fonts/felix.otf");
  EXPECT_EQ(label->defaultTextFormat->size.toInt(), 10);
  EXPECT_EQ(label->defaultTextFormat->color.toInt(), 0xFFFFFF);
  EXPECT_EQ(label->defaultTextFormat->align, "center");
  // Placed below itself: the children's bounds reach from 0 to the label's bottom.
  EXPECT_EQ(tray->y, 16 + 499);
}

TEST_F(SoundTrayTest, TheBarShowsTheVolumeStep) {
  struct Case {
    double volume;
    bool muted;
    int32_t step;
    bool barShown;
  } cases[] = {{0.04, false, 0, false}, {0.05, false, 1, true}, {0.5, false, 5, true},
               {0.96, false, 10, true}, {1.0, false, 10, true}, {0.7, true, 0, false}};
  for (const Case& c : cases) {
    front->set_volume(c.volume);
    front->muted = c.muted;
    tray->show();
    EXPECT_EQ(tray->globalVolume, c.step) << c.volume;
    EXPECT_EQ(tray->barBitmap->visible, c.barShown) << c.volume;
    EXPECT_TRUE(tray->visible);
    if (c.barShown) {
      EXPECT_EQ(tray->barData, VxSoundTray::barPath(c.step));
      EXPECT_EQ(tray->barBitmap->bitmapData, prism::Assets::getBitmapData(VxSoundTray::barPath(c.step)));
    }
  }
  // Muting and unmuting at 0.5 brings the bar back with image 5.
  front->muted = false;
  front->set_volume(0.5);
  front->toggleMuted();
  EXPECT_FALSE(tray->barBitmap->visible);
  front->toggleMuted();
  EXPECT_TRUE(tray->barBitmap->visible);
  EXPECT_EQ(tray->barData, VxSoundTray::barPath(5));
}

TEST_F(SoundTrayTest, ShowsForASecondThenLeavesHidesAndSaves) {
  ASSERT_EQ(stageHeight(), 720);
  auto& save = VxG::save;
  rt::Reflect::setField(save->data, "volume", rt::Value());
  front->set_volume(0.5);
  front->changeVolume(0.1);
  frames(1, 16);
  EXPECT_DOUBLE_EQ(tray->y, 221);  // the shown position: 720 - 499
  frames(30, 16);                   // half a second
  front->changeVolume(-0.1);        // a fresh second from here
  frames(60, 16);
  EXPECT_TRUE(tray->visible);
  EXPECT_TRUE(rt::Reflect::field(save->data, "volume").isNull());
  frames(3, 16);  // 1.008 s: the timer has run out
  EXPECT_DOUBLE_EQ(tray->valueY, 221);
  frames(1, 16);  // then the target is just below the bottom edge
  EXPECT_DOUBLE_EQ(tray->valueY, 720);
  EXPECT_TRUE(tray->visible);
  frames(2, 16);  // there in one frame; hidden in the next
  EXPECT_FALSE(tray->visible);
  EXPECT_FALSE(tray->active);
  EXPECT_EQ(rt::Reflect::field(save->data, "volume").toFloat(), front->volume);
  EXPECT_EQ(rt::Reflect::field(save->data, "mute").toBool(), false);
  // Hidden: frames no longer move it.
  const double at = tray->y;
  frames(3, 16);
  EXPECT_EQ(tray->y, at);
}

TEST_F(SoundTrayTest, TheStoredVolumeIsTheUnroundedOne) {
  front->set_volume(1);
  for (int i = 0; i < 3; ++i) front->changeVolume(-0.1);
  ASSERT_EQ(front->volume, 0.7000000000000001);
  frames(70, 16);
  EXPECT_FALSE(tray->visible);
  EXPECT_EQ(rt::Reflect::field(VxG::save->data, "volume").toFloat(), 0.7000000000000001);
  EXPECT_EQ(tray->globalVolume, 7);
}

// The tray is moved before the focus check: a game halted by focus loss still sees it
// leave and hide; with the save not bound nothing is stored.
TEST_F(SoundTrayTest, ItLeavesWhileTheGameIsHaltedAndAnUnboundSaveStoresNothing) {
  auto& save = VxG::save;
  rt::Reflect::setField(save->data, "volume", rt::Value());
  const util::VxSaveStatus status = save->status;
  save->status = util::VxSaveStatus();
  front->changeVolume(-0.1);
  vxtest::stage().dispatchEvent(rt::make<prism::Event>("deactivate"));
  frames(70, 16);
  EXPECT_FALSE(tray->visible);
  EXPECT_FALSE(tray->active);
  vxtest::stage().dispatchEvent(rt::make<prism::Event>("activate"));
  save->status = status;
  EXPECT_TRUE(rt::Reflect::field(save->data, "volume").isNull());
}

TEST_F(SoundTrayTest, AZeroMillisecondFrameLeavesItWhereItIs) {
  tray->show();
  const double before = tray->y;
  frames(1, 0);
  EXPECT_EQ(tray->y, before);
  EXPECT_EQ(tray->_timer, 1);
}

TEST_F(SoundTrayTest, ScreenCenterResetsTheScaleAndCentresVertically) {
  tray->scaleX = tray->scaleY = 3;
  tray->x = 0;
  VxG::game->onResize(rt::Value());
  EXPECT_EQ(tray->scaleX, 1);
  EXPECT_EQ(tray->scaleY, 1);
  EXPECT_DOUBLE_EQ(tray->y, (720 - 499) * 0.5 - VxG::game->y);
  EXPECT_EQ(tray->x, 0);
}

TEST_F(SoundTrayTest, TheFontComesFromAModFolderWhenOneHasIt) {
  const std::string mod = vxtest::storageRoot() + "/mods/someMod/fonts/felix.otf";
  rt::FileSystem::createDirectory(rt::Path::directory(mod));
  rt::FileSystem::writeText(mod, "font");
  VxSoundTray::modFolderResolver = rt::closure([&](rt::Args a) {
    return rt::Value(rt::String(vxtest::storageRoot() + "/mods/someMod/") + a[0].toText());
  });
  EXPECT_EQ(VxSoundTray::fontPath(), mod);
  VxSoundTray::modFolderResolver = rt::closure([](rt::Args) { return rt::Value(rt::String("mods/none/x.otf")); });
  EXPECT_EQ(VxSoundTray::fontPath(), "assets/fonts/felix.otf");
  VxSoundTray::modFolderResolver = rt::Value();
}

TEST_F(SoundTrayTest, TheShownTrayIsDrawnOverTheGameWithItsBar) {
  VxG::game->addChild(tray);  // where the game object puts its tray: above the cameras
  front->set_volume(0.5);
  tray->show();
  frames(1, 16);
  ASSERT_DOUBLE_EQ(tray->y, 221);
  // Segments of the stand-in images count from the bottom of the tray: the lowest lit
  // at step 5, the top one unlit. Their middles, in window pixels:
  const int32_t x = static_cast<int32_t>(VxG::game->x) + 74;
  const int32_t lowest = static_cast<int32_t>(VxG::game->y) + 221 + 457;
  const int32_t top = static_cast<int32_t>(VxG::game->y) + 221 + 79;
  auto bright = [](vxtest::Rgba c) { return c.r > 180 && c.g > 200 && c.b > 230; };
  auto unlit = [](vxtest::Rgba c) { return std::abs(c.r - 60) <= 2 && std::abs(c.g - 64) <= 2 && std::abs(c.b - 76) <= 2; };
  vxtest::stage().render();
  EXPECT_TRUE(bright(vxtest::readPixel(x, lowest))) << vxtest::readPixel(x, lowest);
  EXPECT_TRUE(unlit(vxtest::readPixel(x, top))) << vxtest::readPixel(x, top);
  front->toggleMuted();
  vxtest::stage().render();
  EXPECT_TRUE(unlit(vxtest::readPixel(x, lowest))) << vxtest::readPixel(x, lowest);
  VxG::game->removeChild(tray);
}
