// Texture-atlas folders loaded into atlas sprites through Paths, mods first: the first
// numbered spritemap found, given description files, and pictures passed straight on.
#include <gtest/gtest.h>

#include <string>

#include "game/support/FoundationState.h"
#include "game/support/GameHarness.h"
#include "game/support/TestAssets.h"
#include "game/support/WorkingFolder.h"
#include "source/backend/Paths.h"
#include "vexel/VxG.h"
#include "vexel/system/frontEnds/BitmapFrontEnd.h"
#include "vxanimate/VxAnimate.h"

using backend::Paths;

namespace {

// The adjacent raw strings join into one text. The tests read back the name "a", the symbol "main"
// and the rate 12 from it.
const char* kAnimation =
    R"({"AN": {"N": "a", "SN": "main", "TL": {"L": [{"LN": "l", "FR": [{"I": 0, "DU": 1, "E": [)"
    R"({"ASI": {"N": "limb", "M3D": [1,0,0,0,0,1,0,0,0,0,1,0,0,0,0,1]}}]}]}]}}, "MD": {"FRT": 12}})";

// Describes a single 4 by 4 sprite at the origin. The name is pasted in unescaped, so it must hold
// no quotes or backslashes.
std::string spritemap(const std::string& limb) {
  return R"({"ATLAS": {"SPRITES": [{"SPRITE": {"name": ")" + limb +
         R"(", "x": 0, "y": 0, "w": 4, "h": 4, "rotated": false}}]}, "meta": {}})";
}

class AnimateAtlasLoad : public ::testing::Test {
 protected:
  gametest::WorkingFolder folder;
  gametest::FoundationState state;
  rt::Ref<vexel::system::frontEnds::BitmapFrontEnd> engineCache;

  // The engine's cache is saved before it is replaced. With a new cache and a new map of tracked
  // graphics, a picture loaded by another test cannot answer for the same key.
  void SetUp() override {
    gametest::startUp();
    engineCache = vexel::VxG::bitmap;
    vexel::VxG::bitmap = rt::make<vexel::system::frontEnds::BitmapFrontEnd>();
    Paths::currentTrackedAssets = rt::make<Paths::GraphicMap>();
  }
  // Runs even after a failed ASSERT in the test body, so the engine gets its own cache back either
  // way.
  void TearDown() override { vexel::VxG::bitmap = engineCache; }

  // An exported folder under mods/images/ with spritemaps of the given suffixes, each
  // naming its one limb after its suffix.
  static void exported(const std::string& name, std::initializer_list<std::string> suffixes) {
    const std::string dir = "mods/images/" + name + "/";
    gametest::writeText(dir + "Animation.json", kAnimation);
    // Suffix "" writes spritemap.json with "limb", suffix "1" writes spritemap1.json with "limb1".
    // The limb's name thus tells which description was read.
    for (const auto& s : suffixes) {
      gametest::writeText(dir + "spritemap" + s + ".json", spritemap("limb" + s));
      gametest::writePicture(dir + "spritemap" + s + ".png", gametest::kSwatchPng);
    }
  }
  static rt::Ref<vxanimate::VxAnimate> sprite() { return rt::make<vxanimate::VxAnimate>(); }
  // Also false when the sprite has no frames at all, so a failed load shows up as a failed check
  // and not as a null access.
  static bool hasLimb(const rt::Ref<vxanimate::VxAnimate>& s, const char* limb) {
    return s->frames && s->frames->getByName(limb);
  }
};

TEST_F(AnimateAtlasLoad, TheFirstNumberedSpritemapUpToNineIsFound) {
  struct Case {
    const char* folder;
    std::initializer_list<std::string> suffixes;
    const char* limb;  // null: none found
  };
  // The first row has both an unnumbered and a numbered spritemap and the unnumbered one wins. In
  // the second, 1 wins over 2. The third has only 9, the last number tried.
  const Case cases[] = {{"plain", {"", "1"}, "limb"}, {"first", {"1", "2"}, "limb1"}, {"nine", {"9"}, "limb9"}};
  for (const auto& c : cases) {
    exported(c.folder, c.suffixes);
    auto s = sprite();
    Paths::loadAnimateAtlas(s, rt::Value(rt::String(c.folder)));
    EXPECT_EQ(s->anim->metadata->name, "a") << c.folder;
    EXPECT_DOUBLE_EQ(s->anim->framerate, 12);
    EXPECT_TRUE(hasLimb(s, c.limb)) << c.folder;
  }
  // Number 10 is not looked for: no spritemap text reaches the reader, which refuses it.
  exported("ten", {"10"});
  auto s = sprite();
  EXPECT_THROW(Paths::loadAnimateAtlas(s, rt::Value(rt::String("ten"))), rt::Thrown);
}

TEST_F(AnimateAtlasLoad, GivenDescriptionsSkipTheSearchForThem) {
  // The folder has a spritemap1.json of its own, so the absence of "limb1" below shows that it was
  // not read.
  exported("given", {"1"});
  gametest::writeText("elsewhere/map.json", spritemap("other"));
  gametest::writeText("elsewhere/anim.json", kAnimation);
  auto s = sprite();
  Paths::loadAnimateAtlas(s, rt::Value(rt::String("given")), "elsewhere/map.json", "elsewhere/anim.json");
  EXPECT_TRUE(hasLimb(s, "other"));
  EXPECT_FALSE(hasLimb(s, "limb1"));
  EXPECT_EQ(s->anim->get_curSymbol()->name, "main");
  // The pictures are still searched for: the first numbered one, else the folder's own.
  auto pictureOf = [](const rt::Ref<vxanimate::VxAnimate>& sprite) {
    // The frame holds its picture weakly. The raw pointer is taken only to compare identity with
    // the tracked graphic and is never followed.
    return sprite->frames->getByName("other")->parent.lock().get();
  };
  EXPECT_EQ(pictureOf(s), Paths::currentTrackedAssets->get("mods/images/given/spritemap1.png").get());
  // This folder has an animation but no spritemap picture, so the picture comes from bare.png
  // beside the folder. Only the map is passed in, so Animation.json is still found by search.
  gametest::writeText("mods/images/bare/Animation.json", kAnimation);
  gametest::writePicture("mods/images/bare.png", gametest::kRadioPng);
  auto bare = sprite();
  Paths::loadAnimateAtlas(bare, rt::Value(rt::String("bare")), "elsewhere/map.json");
  ASSERT_TRUE(hasLimb(bare, "other"));
  EXPECT_EQ(pictureOf(bare), Paths::currentTrackedAssets->get("mods/images/bare.png").get());
}

TEST_F(AnimateAtlasLoad, APictureInsteadOfAFolderIsPassedOn) {
  gametest::writeText("elsewhere/map.json", spritemap("pic"));
  gametest::writeText("elsewhere/anim.json", kAnimation);
  auto picture = rt::make<prism::BitmapData>(8, 8, true, -1);
  auto s = sprite();
  Paths::loadAnimateAtlas(s, rt::Value(picture), "elsewhere/map.json", "elsewhere/anim.json");
  ASSERT_TRUE(hasLimb(s, "pic"));
  // Compares addresses: the sprite must use the very bitmap handed in, not a copy or a reloaded
  // one.
  EXPECT_EQ(s->frames->getByName("pic")->parent.lock()->bitmap.get(), picture.get());
}

}  // namespace
