/*
 * Drives the running game's one camera list through VxG::cameras, checking what adding, removing
 * and resetting do to the cameras' IDs, the default targets, the game's display children and
 * VxG::camera. Other tests cover the background colour and effects sent to the whole list, and
 * what a frame updates and draws. The list, VxG::camera and the render flags are global, so the
 * fixture resets the list on both sides of each test. Its listeners record the added and removed
 * signals, which the tests compare with the list's state.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/Function.h"
#include "vexel/VxCamera.h"
#include "vexel/VxG.h"
#include "vexel/VxGame.h"
#include "vexel/VxSprite.h"
#include "vexel/support/EngineHarness.h"
#include "vexel/support/LogCapture.h"
#include "vexel/system/frontEnds/CameraFrontEnd.h"
#include "vexel/util/VxSignal.h"

using namespace vexel;
using system::frontEnds::CameraFrontEnd;

namespace {

// The running game's camera list, put back to one fresh camera after each test, with
// the log's entries and the list's added and removed signals recorded.
class CameraFrontEndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    vxtest::game();
    vxtest::resetLoop();
    // The reset itself removes and adds cameras, so it runs before the listeners are attached and
    // leaves the counts at zero.
    list().reset();
    logged.texts.clear();  // only what the test itself logs
    // Both closures capture this fixture and are kept in members, so that TearDown can hand the
    // same values to the signals' remove.
    added = rt::closure([this](rt::Args) { ++addedCount; return rt::Value(); });
    removed = rt::closure([this](rt::Args a) {
      removedCameras.push_back(a[0].as<VxCamera>());
      return rt::Value();
    });
    list().cameraAdded->add(added);
    list().cameraRemoved->add(removed);
  }
  void TearDown() override {
    // The listeners go first, so the reset below no longer reaches a fixture that is about to end.
    list().cameraAdded->remove(added);
    list().cameraRemoved->remove(removed);
    // The flags return to tile mode before the reset, so the camera left for the next test is made
    // with them set.
    VxG::renderTile = true;
    VxG::renderBlit = false;
    list().reset();
  }
  static CameraFrontEnd& list() { return *VxG::cameras; }
  static rt::Ref<VxCamera> make() { return rt::make<VxCamera>(); }
  static int32_t indexInGame(const rt::Ref<VxCamera>& c) { return VxG::game->getChildIndex(c->flashSprite); }

  vxtest::LogCapture logged;
  rt::Value added, removed;
  int addedCount = 0;
  std::vector<rt::Ref<VxCamera>> removedCameras;
};

TEST_F(CameraFrontEndTest, AddedCamerasStackBelowTheInputContainer) {
  auto main = VxG::camera;
  // The three declarators run from left to right, which is what fixes the IDs as 1, 2 and 3 after
  // the main camera's 0.
  auto a = list().add(make()), b = list().add(make()), c = list().add(make(), false);
  EXPECT_EQ(addedCount, 3);
  EXPECT_EQ(a->ID, 1);
  EXPECT_EQ(b->ID, 2);
  EXPECT_EQ(c->ID, 3);
  // Read after the cameras are added, since each one inserted below the container pushes its index
  // up.
  int32_t input = VxG::game->getChildIndex(VxG::game->_inputContainer);
  EXPECT_EQ(indexInGame(main) + 1, indexInGame(a));
  EXPECT_EQ(indexInGame(a) + 1, indexInGame(b));
  EXPECT_EQ(indexInGame(b) + 1, indexInGame(c));
  EXPECT_EQ(indexInGame(c) + 1, input);
  EXPECT_EQ(list().defaults->length(), 3);  // c was added without the default flag
  EXPECT_EQ(VxCamera::get_defaultCameras(), list().defaults);
  // The static accessors by name, as scripts reach them.
  const rt::ClassInfo* cls = rt::Type::resolveClass("vexel.VxCamera");
  ASSERT_NE(cls, nullptr);
  const rt::Value none[] = {rt::Value()};
  // A null argument clears the static, and the second call puts the list's own defaults array
  // back.
  rt::call(*rt::Reflect::getStatic(*cls, "set_defaultCameras"), none);
  EXPECT_EQ(VxCamera::get_defaultCameras(), nullptr);
  const rt::Value defaults[] = {rt::Value(list().defaults)};
  rt::call(*rt::Reflect::getStatic(*cls, "set_defaultCameras"), defaults);
  EXPECT_TRUE(rt::call(*rt::Reflect::getStatic(*cls, "get_defaultCameras"), {}) == rt::Value(list().defaults));
}

TEST_F(CameraFrontEndTest, RemoveRenumbersInTileModeOnly) {
  for (bool tile : {true, false}) {
    // This runs before the flags change, so in the second pass the main camera is still made with
    // the tile flags, while b and c are made with the blit flags.
    list().reset();
    VxG::renderTile = tile;
    VxG::renderBlit = !tile;
    auto a = VxG::camera, b = list().add(make()), c = list().add(make());
    list().remove(b);
    EXPECT_EQ(a->ID, 0);
    // The IDs start as 0, 1 and 2. With b gone, c moves down to 1 in tile mode but keeps 2 in blit
    // mode, where an ID may then differ from the camera's place in the list.
    EXPECT_EQ(c->ID, tile ? 1 : 2) << tile;
    EXPECT_FALSE(b->exists);  // destroyed by default
    // Only the last entry is compared, because the resets in this loop record removed cameras too.
    EXPECT_EQ(removedCameras.back(), b);
  }
}

TEST_F(CameraFrontEndTest, RemoveWithoutDestroyLeavesTheCameraUsable) {
  auto b = list().add(make());
  // Held separately so that the sprite's place in the game can be checked whatever happens to the
  // camera's own field; an index of -1 means it is no child.
  auto root = b->flashSprite;
  list().remove(b, false);
  EXPECT_TRUE(b->exists);
  EXPECT_TRUE(b->flashSprite);
  EXPECT_EQ(VxG::game->getChildIndex(root), -1);
  EXPECT_FALSE(list().list->contains(b));
  EXPECT_FALSE(list().defaults->contains(b));
  ASSERT_EQ(removedCameras.size(), 1u);
}

TEST_F(CameraFrontEndTest, RefusalsOnlyWarn) {
  auto outsider = make();
  int32_t before = list().list->length();
  list().remove(outsider);
  // Null takes the same path as a camera outside the list and logs the same text.
  list().remove(nullptr);
  list().setDefaultDrawTarget(outsider, true);
  EXPECT_EQ(list().list->length(), before);
  EXPECT_TRUE(removedCameras.empty());
  ASSERT_EQ(logged.texts.size(), 3u);
  EXPECT_EQ(logged.texts[0], "[WARNING] VxG.cameras.remove(): The camera you attempted to remove is not a part of the game.");
  EXPECT_EQ(logged.texts[1], logged.texts[0]);
  EXPECT_EQ(logged.texts[2], "[WARNING] VxG.cameras.setDefaultDrawTarget(): The specified camera is not a part of the game.");
  EXPECT_FALSE(list().defaults->contains(outsider));
}

TEST_F(CameraFrontEndTest, DefaultTargetsChangeOnceEach) {
  auto c = list().add(make(), false);
  list().setDefaultDrawTarget(c, true);
  list().setDefaultDrawTarget(c, true);
  // The main camera and c. Asking twice adds no second slot, and below, clearing twice takes out
  // only c, which stays in the list itself.
  EXPECT_EQ(list().defaults->length(), 2);
  list().setDefaultDrawTarget(c, false);
  list().setDefaultDrawTarget(c, false);
  EXPECT_EQ(list().defaults->length(), 1);
  EXPECT_TRUE(list().list->contains(c));
}

TEST_F(CameraFrontEndTest, ResetLeavesOneGameSizedMainCamera) {
  auto old = VxG::camera;
  list().add(make());
  // Forgets the signal from the add above, so that only the camera made by the reset is counted.
  addedCount = 0;
  list().reset();
  EXPECT_EQ(removedCameras.size(), 2u);
  EXPECT_EQ(addedCount, 1);
  ASSERT_EQ(list().list->length(), 1);
  auto now = list().list->get(0);
  EXPECT_NE(now, old);
  EXPECT_EQ(now, VxG::camera);
  EXPECT_EQ(now->ID, 0);
  EXPECT_EQ(now->width, VxG::width);
  EXPECT_EQ(now->x, 0);
  EXPECT_TRUE(list().defaults->contains(now));
  EXPECT_EQ(list().defaults->length(), 1);
  // A given camera becomes the main camera instead.
  auto mine = rt::make<VxCamera>(10.0, 0.0, 100, 100, 1.0);
  list().reset(mine);
  EXPECT_EQ(VxG::camera, mine);
  EXPECT_EQ(mine->ID, 0);
}

TEST_F(CameraFrontEndTest, BackgroundColourIsTheMainCameras) {
  auto second = list().add(make());
  list().set_bgColor(static_cast<int32_t>(0xFF112233u));
  // Setting the colour writes it to every camera, whereas the getter reads the main camera alone.
  EXPECT_EQ(static_cast<uint32_t>(second->bgColor), 0xFF112233u);
  EXPECT_EQ(static_cast<uint32_t>(list().get_bgColor()), 0xFF112233u);
  rt::Reflect::setProperty(rt::Value(VxG::cameras), "bgColor", static_cast<int32_t>(0xFF445566u));
  EXPECT_EQ(static_cast<uint32_t>(VxG::camera->bgColor), 0xFF445566u);
  // A new camera takes the list's colour.
  EXPECT_EQ(static_cast<uint32_t>(make()->bgColor), 0xFF445566u);
  auto keep = VxG::camera;
  // Without a main camera the getter falls back to opaque black. The camera is put back at once
  // because the reset in TearDown works on the same global.
  VxG::camera = nullptr;
  EXPECT_EQ(static_cast<uint32_t>(list().get_bgColor()), 0xFF000000u);
  VxG::camera = keep;
}

TEST_F(CameraFrontEndTest, ListWideEffectsReachEveryCameraWithTheirDefaults) {
  auto second = list().add(make());
  // An inactive camera with a long shake already running: the list's shake must still reach it and
  // replace what runs, as force is on by default for a shake.
  second->active = false;
  second->shake(0.3, 5);
  list().shake();
  for (auto c : {VxG::camera, second}) {
    EXPECT_EQ(c->_fxShakeIntensity, 0.05);
    EXPECT_EQ(c->_fxShakeDuration, 0.5);
    EXPECT_EQ(c->_fxShakeAxes, 0x11);
  }
  // A flash is not forced by default, so this green one survives the list's call while the idle
  // main camera takes the default white.
  second->flash(static_cast<int32_t>(0xFF00FF00u), 5);
  list().flash();
  EXPECT_EQ(static_cast<uint32_t>(second->_fxFlashColor), 0xFF00FF00u);  // not forced
  EXPECT_EQ(static_cast<uint32_t>(VxG::camera->_fxFlashColor), 0xFFFFFFFFu);
  list().fade();
  EXPECT_EQ(static_cast<uint32_t>(VxG::camera->_fxFadeColor), 0xFF000000u);
  EXPECT_EQ(VxG::camera->_fxFadeDuration, 1);
}

TEST_F(CameraFrontEndTest, FrameStepsSkipInvisibleAndInactiveCameras) {
  auto hidden = list().add(make());
  hidden->set_visible(false);
  hidden->flash();
  auto idle = list().add(make());
  idle->active = false;
  idle->flash();
  list().set_bgColor(static_cast<int32_t>(0xFF123456u));
  vxtest::frame(17);
  // The invisible camera is still updated; the inactive one is still drawn.
  EXPECT_LT(hidden->_fxFlashAlpha, 1);
  EXPECT_EQ(idle->_fxFlashAlpha, 1);
  EXPECT_TRUE(hidden->canvas->graphics()->commands().empty());
  const auto& drawn = idle->canvas->graphics()->commands();
  // Each fill takes three commands, so the background starts at index 0 and the flash at index 3.
  ASSERT_GE(drawn.size(), 6u);  // background, then the flash
  EXPECT_EQ(drawn[0].color, 0x123456u);
  EXPECT_EQ(drawn[3].color, 0xFFFFFFu);
}

// A script may write null into the lists (VxG.cameras.list, the default cameras, an
// object's own): every walk of them passes the empty slots over.
TEST_F(CameraFrontEndTest, EmptySlotsInTheListsArePassedOverByEveryWalk) {
  auto second = list().add(make());
  for (const CameraList& cameras : {list().list, list().defaults}) {
    // Empty slots at both ends, so that a walk meets one before the first camera and one after the
    // last.
    cameras->insert(0, nullptr);
    cameras->push(nullptr);
  }
  // The frame's steps, the list-wide settings and effects.
  vxtest::frame(17);
  list().set_bgColor(static_cast<int32_t>(0xFF102030u));
  EXPECT_EQ(static_cast<uint32_t>(second->bgColor), 0xFF102030u);
  list().flash();
  list().fade();
  list().shake();
  list().resize();
  EXPECT_EQ(second->_fxShakeDuration, 0.5);
  EXPECT_EQ(list().top(), second);  // the last camera there

  // A sprite draws on each camera of its list, its own or the default one, and nowhere else.
  auto sprite = rt::make<VxSprite>(0.0, 0.0);
  sprite->makeGraphic(8, 8, static_cast<int32_t>(0xFFFFFFFFu));
  for (const bool own : {true, false}) {
    SCOPED_TRACE(own ? "its own list" : "the default list");
    // A null list sends the sprite to the default cameras, which hold both; its own list names
    // only the second.
    sprite->set_cameras(own ? rt::newArray<rt::Ref<VxCamera>>({nullptr, second, nullptr}) : nullptr);
    // Emptied on each pass, so that a draw left by the earlier one is not taken for this sprite's.
    for (const auto& camera : {VxG::camera, second}) camera->clearDrawStack();
    sprite->draw();
    EXPECT_TRUE(second->_headOfDrawStack);
    EXPECT_EQ(static_cast<bool>(VxG::camera->_headOfDrawStack), !own);
  }

  // Removing renumbers the cameras there; a reset takes the empty slots out with the cameras.
  auto third = list().add(make());
  list().remove(second);
  // Compared with the index and not a fixed number, as the empty slots still in the list count
  // towards it.
  EXPECT_EQ(third->ID, list().list->indexOf(third));
  list().reset();
  ASSERT_EQ(list().list->length(), 1);
  EXPECT_EQ(list().list->get(0), VxG::camera);
  ASSERT_EQ(list().defaults->length(), 1);
  EXPECT_EQ(list().defaults->get(0), VxG::camera);
}

TEST_F(CameraFrontEndTest, TransparentBackgroundPaintsNothing) {
  // An alpha of 0 leaves out the fill altogether, whatever the colour; an alpha of 0x80 below
  // paints at 128 / 255.
  list().set_bgColor(0x00FF0000);
  vxtest::frame(17);
  EXPECT_TRUE(VxG::camera->canvas->graphics()->commands().empty());
  list().set_bgColor(static_cast<int32_t>(0x80FF0000u));
  vxtest::frame(17);
  const auto& drawn = VxG::camera->canvas->graphics()->commands();
  ASSERT_FALSE(drawn.empty());
  EXPECT_EQ(drawn[0].color, 0xFF0000u);
  EXPECT_NEAR(drawn[0].alpha, 128 / 255.0, 1e-12);
  // New cameras take the list's colour, so opaque black goes back before later tests make theirs.
  list().set_bgColor(static_cast<int32_t>(0xFF000000u));
}

}  // namespace
