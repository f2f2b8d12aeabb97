/*
 * Checks which description file is paired with a sprite sheet's picture, by reader and by place.
 * Each description names its one frame differently, so the name of the first frame tells which
 * file was used. The fixture writes pictures and descriptions, registers them with the default
 * library, and puts a fresh graphic cache in place of the engine's until teardown.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/support/FoundationState.h"
#include "game/support/GameHarness.h"
#include "game/support/TestAssets.h"
#include "game/support/WorkingFolder.h"
#include "source/backend/Mods.h"
#include "source/backend/Paths.h"
#include "vexel/VxG.h"
#include "vexel/system/frontEnds/BitmapFrontEnd.h"

using backend::Paths;

namespace {

// Sprite sheets under "images/": a fresh graphic cache, pictures in the shared folder
// served by the default library, and descriptions beside them.
class SheetTest : public ::testing::Test {
 protected:
  gametest::WorkingFolder folder;
  gametest::FoundationState state;
  gametest::TestLibraries libraries;
  rt::Ref<vexel::system::frontEnds::BitmapFrontEnd> engineCache;

  void SetUp() override {
    gametest::startUp();
    engineCache = vexel::VxG::bitmap;
    vexel::VxG::bitmap = rt::make<vexel::system::frontEnds::BitmapFrontEnd>();
  }
  void TearDown() override { vexel::VxG::bitmap = engineCache; }

  // A picture of the shared folder with the descriptions given as (extension, text).
  void sheet(const std::string& name, std::vector<std::pair<std::string, std::string>> descriptions) {
    std::vector<gametest::TestLibraries::Entry> entries;
    const std::string png = "assets/shared/images/" + name + ".png";
    gametest::writePicture(png, gametest::kSwatchPng);
    entries.push_back({png, png, "IMAGE"});
    for (const auto& [extension, text] : descriptions) {
      const std::string file = "assets/shared/images/" + name + extension;
      gametest::writeText(file, text);
      entries.push_back({file, file, "TEXT"});
    }
    // Each call registers the full list gathered so far, so sheets added earlier in the same test
    // are still in it.
    all_.insert(all_.end(), entries.begin(), entries.end());
    libraries.add("default", folder.path().string(), all_);
  }
  // The frame's name goes into the XML unescaped, so it must hold no quotes, angle brackets or
  // ampersands.
  static std::string sparrow(const std::string& frame) {
    return R"(<TextureAtlas imagePath="x.png"><SubTexture name=")" + frame +
           R"(" x="0" y="0" width="8" height="8"/></TextureAtlas>)";
  }
  static std::string packerJson(const std::string& frame) {
    return R"({"frames": {")" + frame + R"(": {"frame": {"x": 0, "y": 0, "w": 4, "h": 4},)"
           R"("sourceSize": {"w": 4, "h": 4}, "spriteSourceSize": {"x": 0, "y": 0}}}})";
  }
  // A null atlas and one without frames both give "", so a failed load ends as a readable
  // mismatch. The length is checked before the first element is read.
  static std::string firstName(const Paths::AtlasRef& atlas) {
    return atlas && atlas->frames->length() ? (*atlas->frames)[0]->name.text() : "";
  }

 private:
  std::vector<gametest::TestLibraries::Entry> all_;
};

}  // namespace

TEST_F(SheetTest, EachReaderTakesTheModDescriptionBeforeTheShippedOne) {
  // All three descriptions belong to one picture, so each reader must pick its own format by
  // extension.
  sheet("a", {{".xml", sparrow("shared0000")}, {".txt", "packed = 0 0 4 4"}, {".json", packerJson("json0000")}});
  EXPECT_EQ(firstName(Paths::getSparrowAtlas("a")), "shared0000");
  // Both caches are renewed between readers, since all of them ask for the same picture. What the
  // last reader left under that key cannot supply the next answer.
  vexel::VxG::bitmap = rt::make<vexel::system::frontEnds::BitmapFrontEnd>();
  Paths::currentTrackedAssets = rt::make<Paths::GraphicMap>();
  EXPECT_EQ(firstName(Paths::getPackerAtlas("a")), "packed");
  vexel::VxG::bitmap = rt::make<vexel::system::frontEnds::BitmapFrontEnd>();
  Paths::currentTrackedAssets = rt::make<Paths::GraphicMap>();
  EXPECT_EQ(firstName(Paths::getAsepriteAtlas("a")), "json0000");

  vexel::VxG::bitmap = rt::make<vexel::system::frontEnds::BitmapFrontEnd>();
  Paths::currentTrackedAssets = rt::make<Paths::GraphicMap>();
  // The mod has only the XML and no picture. The description is looked up apart from the picture,
  // so the mod's frames are laid over the shared image.
  gametest::writeText("mods/Pack/images/a.xml", sparrow("mod0000"));
  backend::Mods::currentModDirectory = "Pack";
  EXPECT_EQ(firstName(Paths::getSparrowAtlas("a")), "mod0000");
  // No picture: no frames.
  EXPECT_FALSE(Paths::getSparrowAtlas("missing"));
}

TEST_F(SheetTest, AnyAtlasPrefersXmlThenJsonThenPackerText) {
  // "both" has XML and JSON, "json" has JSON and packer text, and "text" has only the last. Each
  // sheet thus settles one step of the order.
  sheet("both", {{".xml", sparrow("xml0000")}, {".json", packerJson("json0000")}});
  sheet("json", {{".json", packerJson("json0000")}, {".txt", "packed = 0 0 4 4"}});
  sheet("text", {{".txt", "packed = 0 0 4 4"}});
  EXPECT_EQ(firstName(Paths::getAtlas("both")), "xml0000");
  EXPECT_EQ(firstName(Paths::getAtlas("json")), "json0000");
  EXPECT_EQ(firstName(Paths::getAtlas("text")), "packed");
  // A mod's XML wins over the shared JSON.
  gametest::writeText("mods/images/json2.xml", sparrow("modxml0000"));
  // The XML exists only among the mods and the JSON only in the shared folder, so this covers
  // candidates spread over two places.
  sheet("json2", {{".json", packerJson("json0000")}});
  EXPECT_EQ(firstName(Paths::getAtlas("json2")), "modxml0000");
}
