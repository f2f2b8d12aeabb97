// Loading atlases from a description and a spritemap given as texts or file paths, the
// shared marker graphics, an instance cached as a bitmap, and the colour-matrix pass.
#include <gtest/gtest.h>

#include <string>

#include "platform/prism/filters/BitmapFilter.h"
#include "runtime/FileSystem.h"
#include "runtime/Reflect.h"
#include "support/ArchiveWriter.h"
#include "support/ThrownText.h"
#include "support/Headless.h"
#include "vexel/support/DrawingTest.h"
#include "vexel/support/LogCapture.h"
#include "vexel/support/TestLibrary.h"
#include "vxanimate/VxAnimate.h"
#include "vxanimate/display/VxAnimateFilterRenderer.h"
#include "vxanimate/frames/VxAnimateFrames.h"

using vxanimate::VxAnimate;

namespace {

const char* kIdentity = "[1,0,0,0,0,1,0,0,0,0,1,0,0,0,0,1]";

std::string spritemapJson() {
  return "{\"ATLAS\": {\"SPRITES\": [{\"SPRITE\": {\"name\": \"red\", \"x\": 0, \"y\": 0, \"w\": 10, \"h\": 10, "
         "\"rotated\": false}}]}, \"meta\": {}}";
}
const char* kSparrow = "<TextureAtlas imagePath=\"x.png\"><SubTexture name=\"red\" x=\"0\" y=\"0\" width=\"10\" "
                       "height=\"10\"/></TextureAtlas>";

// The main symbol shows red at x 0 on frame 0 and at x 20 on frame 1; its stage instance
// is a graphic, or a movie clip cached as a bitmap (a blur makes it cached).
std::string document(bool cached = false) {
  std::string limb = std::string("{\"ASI\": {\"N\": \"red\", \"M3D\": ") + kIdentity + "}}";
  std::string moved = "{\"ASI\": {\"N\": \"red\", \"M3D\": [1,0,0,0,0,1,0,0,0,0,1,0,20,0,0,1]}}";
  std::string stage = std::string("{\"SI\": {\"SN\": \"main\", \"IN\": \"\", \"ST\": \"") + (cached ? "MC" : "G") +
                      "\", \"TRP\": {\"x\": 0, \"y\": 0}, \"M3D\": " + kIdentity +
                      (cached ? ", \"F\": {\"BLF\": {\"BLX\": 0, \"BLY\": 0, \"Q\": 1}}" : "") + "}}";
  return "{\"AN\": {\"N\": \"d\", \"SN\": \"main\", \"TL\": {\"L\": [{\"LN\": \"l\", \"FR\": [{\"I\": 0, \"DU\": 1, "
         "\"E\": [" + limb + "]}, {\"I\": 1, \"DU\": 1, \"E\": [" + moved + "]}]}]}, \"STI\": " + stage +
         "}, \"MD\": {\"FRT\": 30}}";
}

class AtlasLoading : public vxtest::DrawingTest {
 protected:
  void SetUp() override {
    DrawingTest::SetUp();
    sheet = rt::make<prism::BitmapData>(10, 10, true, static_cast<int32_t>(0xFFFF0000u));
    dir = vxtest::storageRoot() + "/atlas-loading/";
    rt::FileSystem::createDirectory(dir);
  }
  std::string write(const std::string& name, const std::string& text) {
    rt::FileSystem::writeText(dir + name, text);
    return dir + name;
  }
  rt::Ref<prism::BitmapData> sheet;
  std::string dir;
  vxtest::TestLibrary images{"atlas-loading"};
  vxtest::LogCapture log;
};

TEST_F(AtlasLoading, DescriptionsAsTextsOrPathsDecidedByTheSpritemapsEnding) {
  const std::string bom = "\xEF\xBB\xBF";
  auto fromText = rt::make<VxAnimate>();
  fromText->loadAtlasEx(rt::Value(sheet), rt::String(bom + spritemapJson()), rt::Value(rt::String(bom + document())));
  EXPECT_TRUE(fromText->frames->getByName("red"));
  EXPECT_DOUBLE_EQ(fromText->anim->framerate, 30);

  // An open text that is no JSON is read as Sparrow XML.
  auto fromXmlText = rt::make<VxAnimate>();
  fromXmlText->loadAtlasEx(rt::Value(sheet), kSparrow, rt::Value(rt::String(document())));
  EXPECT_TRUE(fromXmlText->frames->getByName("red"));

  // Paths: the ending decides, ignoring case; the animation is then a path too.
  const std::string xml = write("map.XML", kSparrow);
  const std::string json = write("map.json", spritemapJson());
  const std::string anim = write("Animation.json", document());
  // Only a JSON spritemap makes the animation a path: beside an XML file it is a text.
  auto fromXmlFile = rt::make<VxAnimate>();
  fromXmlFile->loadAtlasEx(rt::Value(sheet), rt::String(xml), rt::Value(rt::String(document())));
  EXPECT_TRUE(fromXmlFile->frames->getByName("red"));
  auto fromJsonFile = rt::make<VxAnimate>();
  fromJsonFile->loadAtlasEx(rt::Value(sheet), rt::String(json), rt::Value(rt::String(anim)));
  EXPECT_TRUE(fromJsonFile->frames->getByName("red"));
  EXPECT_EQ(fromJsonFile->anim->metadata->name, "d");

  // A trailing blank still reads as XML, but the file is looked up with it.
  EXPECT_THROW(rt::make<VxAnimate>()->loadAtlasEx(rt::Value(sheet), rt::String(xml + " "),
                                                  rt::Value(rt::String(document()))),
               rt::Thrown);
  // A spritemap file with the animation given as text: the text is taken for a path.
  EXPECT_THROW(rt::make<VxAnimate>()->loadAtlasEx(rt::Value(sheet), rt::String(json),
                                                  rt::Value(rt::String(document()))),
               rt::Thrown);
  EXPECT_EQ(VxAnimate::_removeBOM(rt::String(bom + "x")), "x");
  EXPECT_EQ(VxAnimate::_removeBOM("x"), "x");
}

// Every entry whose name holds "Animation.json" is a description, the last one winning;
// the other entries are left for the spritemaps.
TEST_F(AtlasLoading, AnArchivesDescriptionIsItsLastEntryOfThatName) {
  auto named = [](const std::string& name) {
    std::string text = document();
    text.replace(text.find("\"N\": \"d\""), 8, "\"N\": \"" + name + "\"");
    return vxtest::bytesOf(text);
  };
  const std::string two = dir + "two.zip";
  rt::FileSystem::writeBytes(two, vxtest::zipArchive({{.name = "old/Animation.json", .data = named("first")},
                                                      {.name = "spritemap1.json", .data = vxtest::bytesOf("{}")},
                                                      {.name = "MyAnimation.json.bak", .data = named("second")}}));
  auto sprite = rt::make<VxAnimate>();
  rt::Value description = sprite->atlasSetting(rt::String(two));
  EXPECT_EQ(rt::Reflect::getPath(description, "AN.N"), rt::Value(rt::String("second")));
  auto left = vxanimate::frames::VxAnimateFrames::zip;
  ASSERT_TRUE(left);
  ASSERT_EQ(left->length(), 1);
  EXPECT_EQ(left->get(0)->fileName, "spritemap1.json");

  // Without one there is nothing to load: the caller hears of it and the sprite stays.
  const std::string none = dir + "none.zip";
  rt::FileSystem::writeBytes(none, vxtest::zipArchive({{.name = "spritemap1.json", .data = vxtest::bytesOf("{}")}}));
  EXPECT_TRUE(sprite->atlasSetting(rt::String(none)).isNull());
  EXPECT_EQ(vxtest::thrownValueText([&] { sprite->loadAtlas(rt::String(none)); }), "Null Object Reference");
  EXPECT_FALSE(sprite->anim->curInstance);
  EXPECT_FALSE(sprite->anim->symbolDictionary);
  EXPECT_FALSE(sprite->frames);
  vxanimate::frames::VxAnimateFrames::zip = nullptr;
}

TEST_F(AtlasLoading, EverySpriteSharesTheMarkerGraphics) {
  images.engineImage("vxanimate/images/pivot.png").engineImage("vxanimate/images/indicator.png");
  auto a = rt::make<VxAnimate>();
  auto b = rt::make<VxAnimate>();
  ASSERT_TRUE(a->_pivot);
  ASSERT_TRUE(a->_indicator);
  EXPECT_EQ(a->_pivot->parent.lock().get(), b->_pivot->parent.lock().get());
  EXPECT_EQ(a->_indicator->parent.lock().get(), b->_indicator->parent.lock().get());
  EXPECT_EQ(a->_pivot->parent.lock()->key, "__pivot");
  EXPECT_EQ(a->_indicator->parent.lock()->key, "__indicator");
}

TEST_F(AtlasLoading, AnInstanceCachedAsABitmapKeepsItsContentUntilItIsDirty) {
  auto sprite = rt::make<VxAnimate>(100, 50);
  sprite->loadAtlasEx(rt::Value(sheet), rt::String(spritemapJson()), rt::Value(rt::String(document(true))));
  sprite->anim->swfRender = true;
  vxtest::game()._state->add(sprite);
  long before = VxAnimate::offscreenRenders;
  show();
  EXPECT_EQ(VxAnimate::offscreenRenders - before, 1);
  vxtest::expectNear(vxtest::readPixel(105, 55), vxtest::rgb(0xFF0000), 3, "the clip's first frame, cached");
  auto clip = sprite->anim->curInstance;
  EXPECT_TRUE(clip->symbol->get_cacheAsBitmap());
  sprite->anim->set_curFrame(1);
  show();
  EXPECT_EQ(VxAnimate::offscreenRenders - before, 1);
  vxtest::expectNear(vxtest::readPixel(105, 55), vxtest::rgb(0xFF0000), 3, "still the cached content");
  vxtest::expectNear(vxtest::readPixel(125, 55), vxtest::rgb(0), 3, "not the new frame");
  clip->symbol->_renderDirty = true;
  show();
  EXPECT_EQ(VxAnimate::offscreenRenders - before, 2);
  vxtest::expectNear(vxtest::readPixel(125, 55), vxtest::rgb(0xFF0000), 3, "rendered again at its new frame");
}

TEST_F(AtlasLoading, TheColourMatrixFilterRunsOnTheGpu) {
  // Red and blue swapped, alpha halved.
  auto m = rt::make<prism::ColorMatrixFilter::Matrix>(
      std::vector<double>{0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0.5, 0});
  auto filters = rt::make<prism::FilterList>();
  filters->push(rt::make<prism::ColorMatrixFilter>(m));
  auto image = rt::make<prism::BitmapData>(4, 4, true, static_cast<int32_t>(0xFFFF2000u));
  auto out = rt::make<vxanimate::display::VxAnimateFilterRenderer>()->applyFilter(
      image, filters, rt::make<prism::Rectangle>(0, 0, 4, 4));
  uint32_t p = static_cast<uint32_t>(out->getPixel32(1, 1));
  EXPECT_NEAR(static_cast<int>(p >> 24), 128, 2);
  EXPECT_NEAR(static_cast<int>((p >> 16) & 0xFF), 0, 2);
  EXPECT_NEAR(static_cast<int>((p >> 8) & 0xFF), 0x20, 3);
  EXPECT_NEAR(static_cast<int>(p & 0xFF), 255, 3);
  EXPECT_FALSE(filters->get(0)->__renderDirty);
}

}  // namespace
