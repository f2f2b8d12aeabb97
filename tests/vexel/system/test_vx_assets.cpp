/*
 * Checks how asset references of different kinds turn into sounds, bitmaps, cache keys and parsed
 * descriptions, and what the built-in graphics contain. The fixture writes a small library to disk
 * and registers it as "default" before each of its tests, with ids chosen so that the same string
 * is both an asset id and valid XML or JSON. That shows which reading wins. The plain tests after
 * it need no library and look at the logo's drawing commands, the compiled-in pictures and the
 * virtual input atlas.
 */
#include <gtest/gtest.h>

#include "vexel/graphics/VxGraphic.h"
#include "vexel/graphics/frames/VxAtlasFrames.h"
#include "vexel/graphics/frames/bmfont/BMFont.h"
#include "vexel/graphics/frames/bmfont/BMFontBlocks.h"
#include "vexel/support/EngineHarness.h"

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/gale/Assets.h"
#include "platform/gale/Resources.h"
#include "platform/prism/Assets.h"
#include "runtime/Error.h"
#include "runtime/FileSystem.h"
#include "runtime/Reflect.h"
#include "support/Headless.h"
#include "vexel/VxBoot.h"
#include "vexel/support/LogCapture.h"
#include "vexel/system/VxAssets.h"

namespace {

using vexel::system::VxAssets;
using vexel::system::VxJsonAsset;
using vexel::system::VxXmlAsset;

// A "default" library of a few files, and the log's error lines.
class VxAssetsTest : public testing::Test {
 protected:
  void SetUp() override {
    vexel::boot();
    gale::Assets::reset();
    // Cached bitmaps are kept apart from the libraries, so one left by an earlier test could
    // answer for an id that this library should load.
    prism::Assets::cache->clear();
    std::string dir = vxtest::storageRoot() + "/vxassets/";
    rt::FileSystem::createDirectory(dir);
    // The contents are not real audio; the sound checks ask just whether an object comes back.
    for (const char* f : {"a.ogg", "b.wav", "c.OGG.ogg", "d.mp3"}) rt::FileSystem::writeText(dir + f, "sound");
    rt::FileSystem::writeText(dir + "layout.xml", "<from-asset/>");
    rt::FileSystem::writeText(dir + "data.json", "{\"from\": \"asset\"}");
    // A real picture, because its width is checked after decoding.
    rt::FileSystem::writeBytes(dir + "radio.png", *gale::Resources::get("__ASSET__:image___ASSET__vexel_vexel_ui_img_radio_png"));
    // The last two ids are themselves well-formed XML and JSON, but their files hold different
    // content, so a result tells whether it came from the file or from the id.
    auto manifest = gale::AssetManifest::parse(R"({"assets": [
        {"id": "a.ogg", "path": "a.ogg", "type": "SOUND"}, {"id": "b.wav", "path": "b.wav", "type": "SOUND"},
        {"id": "c.OGG.ogg", "path": "c.OGG.ogg", "type": "SOUND"}, {"id": "d.mp3", "path": "d.mp3", "type": "MUSIC"},
        {"id": "radio.png", "path": "radio.png", "type": "IMAGE"},
        {"id": "<xml-and-id/>", "path": "layout.xml", "type": "TEXT"},
        {"id": "[1, 2]", "path": "data.json", "type": "TEXT"}]})", dir);
    gale::Assets::registerLibrary("default", gale::AssetLibrary::fromManifest(manifest));
  }
  // Unregisters the library so that its ids cannot be found by tests outside this fixture.
  void TearDown() override { gale::Assets::reset(); }
  vxtest::LogCapture errors;
};

TEST_F(VxAssetsTest, SoundIdsWithoutAKnownExtensionGetTheDefaultOne) {
  struct Case { const char* id; bool found; };
  for (const Case& c : {Case{"a", true}, Case{"a.ogg", true}, Case{"b.wav", true}, Case{"d.mp3", true},
                        Case{"c.OGG", true},   // upper case is no known extension: "c.OGG.ogg"
                        Case{"b", false}}) {   // "b.ogg" does not exist
    EXPECT_EQ(bool(VxAssets::getSound(c.id)), c.found) << c.id;
  }
  // This is a static shared by the whole process. With "wav" as the default, "b" becomes "b.wav",
  // which exists. The check is an EXPECT, so a failure still reaches the line that restores "ogg".
  VxAssets::defaultSoundExtension = "wav";
  EXPECT_TRUE(VxAssets::getSound("b"));
  VxAssets::defaultSoundExtension = "ogg";
}

TEST_F(VxAssetsTest, GraphicSourcesResolveToBitmaps) {
  auto bitmap = VxAssets::resolveBitmapData("radio.png");
  ASSERT_TRUE(bitmap);
  EXPECT_EQ(bitmap->get_width(), 11);
  EXPECT_EQ(VxAssets::resolveBitmapData("radio.png").get(), bitmap.get());  // the libraries' cache
  // A bitmap passed in comes back as the same object, not as a copy.
  EXPECT_EQ(VxAssets::resolveBitmapData(bitmap).get(), bitmap.get());
  // A bitmap class is accepted as well, and an instance is made from it.
  auto logo = VxAssets::resolveBitmapData(vexel::system::GraphicLogo::staticClass().asValue());
  ASSERT_TRUE(logo);
  EXPECT_EQ(logo->get_width(), 100);
  // getPixel leaves out the alpha byte, so the colours are compared as plain 24-bit values.
  EXPECT_EQ(logo->getPixel(50, 50), 0x00B922);  // the green diamond in the middle
  EXPECT_EQ(logo->getPixel(2, 2), 0xFFC132);    // the yellow corner
  // Null, a number and a class that is no bitmap all give null quietly.
  EXPECT_FALSE(VxAssets::resolveBitmapData(rt::Value()));
  EXPECT_FALSE(VxAssets::resolveBitmapData(7));
  EXPECT_FALSE(VxAssets::resolveBitmapData(rt::Type::resolveClass("gale.graphics.Image")->asValue()));
  // Has to come before the missing id below, which logs the one error expected there.
  EXPECT_TRUE(errors.texts.empty());

  EXPECT_FALSE(VxAssets::resolveBitmapData("images/none.png"));
  EXPECT_EQ(errors.texts, std::vector<std::string>{"[ERROR] Could not find a BitmapData asset with ID 'images/none.png'."});
}

TEST_F(VxAssetsTest, KeysComeFromTheGivenKeyTheClassOrTheId) {
  auto bitmap = rt::make<prism::BitmapData>(1, 1);
  rt::Value logoClass = vexel::system::GraphicLogo::staticClass().asValue();
  struct Case { rt::Value source; rt::String key; rt::String expected; };
  // A given key wins over everything, even with a null source. Without one, a class gives its full
  // name and a string gives itself, while a bitmap or a number has no key and gives null.
  for (const Case& c : {Case{bitmap, nullptr, nullptr}, Case{bitmap, "k", "k"}, Case{logoClass, nullptr, "vexel.system.GraphicLogo"},
                        Case{logoClass, "k", "k"}, Case{"some/id.png", nullptr, "some/id.png"}, Case{7, nullptr, nullptr},
                        Case{rt::Value(), "k", "k"}}) {
    EXPECT_EQ(VxAssets::resolveKey(c.source, c.key), c.expected) << c.source.toText().text();
  }
}

TEST_F(VxAssetsTest, DescriptionsPreferTheAssetOverTheTextItself) {
  // A string is looked up as an asset id first and parsed as text when no asset has that id: the
  // first string yields the file's root, "<plain/>" yields its own.
  EXPECT_EQ(VxXmlAsset("<xml-and-id/>").getXml()->firstElement()->nodeName().text(), "from-asset");
  EXPECT_EQ(VxXmlAsset("<plain/>").getXml()->firstElement()->nodeName().text(), "plain");
  EXPECT_FALSE(VxXmlAsset(rt::Value()).getXml());
  auto doc = rt::Xml::parse("<given/>");
  // An already parsed document is handed back as it is.
  EXPECT_EQ(VxXmlAsset(doc).getXml().get(), doc.get());
  // XML refuses a source of another type by throwing, whereas the JSON side below returns such a
  // value unchanged.
  EXPECT_THROW(VxXmlAsset(rt::Value(3)).getXml(), rt::Thrown);

  EXPECT_EQ(rt::Reflect::field(VxJsonAsset("[1, 2]").getData(), "from").toText().text(), "asset");
  EXPECT_EQ(rt::Reflect::field(VxJsonAsset("{\"json\": \"text\"}").getData(), "json").toText().text(), "text");
  EXPECT_EQ(VxJsonAsset(rt::Value(3)).getData().toInt(), 3);

  // By name, as scripts call them: each operation a static taking the description.
  const auto byName = [](const char* cls, const char* fn, rt::Value arg) {
    const rt::ClassInfo* info = rt::Type::resolveClass(cls);
    // Throws because the ASSERT macros need a function returning void, and this lambda returns a
    // value.
    if (!info) throw std::runtime_error(std::string("no class ") + cls);
    const rt::Value args[] = {std::move(arg)};
    // The receiver is null since the functions are static. The looked-up function is dereferenced
    // unchecked, so fn must name an existing one.
    return rt::Reflect::callMethod(rt::Value(), *rt::Reflect::getStatic(*info, fn), args);
  };
  EXPECT_EQ(byName("vexel.system.VxXmlAsset", "getXml", "<xml-and-id/>").as<rt::Xml>()->firstElement()->nodeName().text(),
            "from-asset");
  // The explicit variants do not choose: fromXmlString parses the text although an asset has that
  // id, and fromPath loads the asset.
  EXPECT_EQ(byName("vexel.system.VxXmlAsset", "fromXmlString", "<xml-and-id/>")
                .as<rt::Xml>()->firstElement()->nodeName().text(),
            "xml-and-id");
  EXPECT_EQ(byName("vexel.system.VxXmlAsset", "fromPath", "<xml-and-id/>").as<rt::Xml>()->firstElement()->nodeName().text(),
            "from-asset");
  EXPECT_EQ(rt::Reflect::field(byName("vexel.system.VxJsonAsset", "getData", "[1, 2]"), "from").toText().text(), "asset");
  EXPECT_EQ(rt::Reflect::field(byName("vexel.system.VxJsonAsset", "fromPath", "[1, 2]"), "from").toText().text(), "asset");
  // The text is parsed and then printed again, so the space after the comma is gone.
  EXPECT_EQ(byName("vexel.system.VxJsonAsset", "fromDataString", "[1, 2]").toText().text(), "[1,2]");
  const rt::Value font = byName("vexel.system.VxAngelCodeAsset", "parse",
                                rt::String("info face=\"Tiny\" size=8\ncommon lineHeight=9 base=7 scaleW=16 scaleH=16 "
                                           "pages=1\npage id=0 file=\"tiny.png\"\nchars count=0\n"));
  ASSERT_TRUE(font.as<vexel::graphics::frames::bmfont::BMFont>());
  EXPECT_EQ(font.as<vexel::graphics::frames::bmfont::BMFont>()->info->face, "Tiny");
}

TEST(VxAssetsStatics, LogoIsFiveClosedFillsInAHundredSquare) {
  auto g = rt::make<prism::Graphics>();
  VxAssets::drawLogo(g);
  std::vector<uint32_t> fills;
  int ends = 0;
  // Reads the recorded commands instead of pixels, so the order of the fills and their number are
  // exact.
  for (const auto& c : g->commands()) {
    if (c.kind == prism::Graphics::Kind::BeginFill) {
      fills.push_back(c.color);
      EXPECT_EQ(c.alpha, 1);
    }
    if (c.kind == prism::Graphics::Kind::EndFill) ++ends;
  }
  EXPECT_EQ(fills, (std::vector<uint32_t>{0x00B922, 0xFFC132, 0xF5274E, 0x3641FF, 0x04CDFB}));
  // One end for each of the five begins, so no fill is left open.
  EXPECT_EQ(ends, 5);
  auto b = g->bounds();
  // The shapes together fill the square from 0 to 100 on both axes, which lets callers scale the
  // logo by a simple factor.
  EXPECT_EQ(b.x, 0);
  EXPECT_EQ(b.y, 0);
  EXPECT_EQ(b.width, 100);
  EXPECT_EQ(b.height, 100);
}

TEST(VxAssetsStatics, DefaultsAndCompiledInResources) {
  EXPECT_EQ(VxAssets::FONT_DEFAULT, "Cellular Pixel FC Small");
  EXPECT_EQ(VxAssets::FONT_DEBUGGER, "Muntara");
  // Read by name through reflection. It is the same static that the sound test changes, so that
  // test must have put "ogg" back.
  EXPECT_EQ(rt::Reflect::getStatic(VxAssets::staticClass(), "defaultSoundExtension")->toText(), "ogg");
  // The size arguments are ignored: 0 by 0 still gives the full sheet.
  auto sheet = rt::make<vexel::system::GraphicVirtualInput>(0, 0);
  EXPECT_EQ(sheet->get_width(), 399);
  EXPECT_EQ(sheet->get_height(), 183);
  auto atlas = rt::make<vexel::system::VirtualInputData>(5);
  EXPECT_EQ(atlas->length(), 206);
  // The last atlas line is 19 characters long with its line break, so comparing the tail shows
  // that the text is complete to its end.
  EXPECT_EQ(atlas->toString().substr(atlas->length() - 19), "y = 133 138 132 45\n");
}

TEST(VxAssetsStatics, VirtualInputFramesAreCutFromTheSheetByItsAtlas) {
  vxtest::game();  // the graphic cache
  auto frames = VxAssets::getVirtualInputFrames();
  ASSERT_TRUE(frames);
  struct Case { const char* name; double x, y, w, h; };
  // The buttons are 132 by 45 cells with one free pixel between them, so columns start at 0, 133
  // and 266 and rows at 0, 46, 92 and 138. The last row ends at 138 + 45 = 183, the sheet's
  // height.
  const Case cases[] = {{"base", 266, 46, 84, 84}, {"thumb", 266, 131, 52, 52}, {"a", 0, 0, 132, 45},
                        {"b", 0, 46, 132, 45},     {"c", 0, 92, 132, 45},      {"down", 0, 138, 132, 45},
                        {"left", 133, 0, 132, 45}, {"right", 133, 46, 132, 45}, {"up", 133, 92, 132, 45},
                        {"x", 266, 0, 132, 45},    {"y", 133, 138, 132, 45}};
  // The length is asserted first because the loop indexes both lists up to 11.
  ASSERT_EQ(frames->frames->length(), 11);
  for (int i = 0; i < 11; ++i) {
    auto f = frames->frames->get(i);
    EXPECT_EQ(f->name, cases[i].name);
    EXPECT_EQ(f->frame->x, cases[i].x) << cases[i].name;
    EXPECT_EQ(f->frame->y, cases[i].y) << cases[i].name;
    EXPECT_EQ(f->frame->width, cases[i].w) << cases[i].name;
    EXPECT_EQ(f->frame->height, cases[i].h) << cases[i].name;
  }
  // The frames hold their graphic weakly, so it has to be locked before use and must still be
  // alive in the cache.
  EXPECT_EQ(frames->parent.lock()->width, 399);
}

TEST(VxAssetsStatics, AngelCodeAssetsParseAnyFormTheReaderTakes) {
  // Here the string is the font description itself, in the text form, with one glyph to match its
  // count of 1.
  vexel::system::VxAngelCodeAsset text(rt::Value(rt::String(
      "info face=\"Tiny\" size=8\ncommon lineHeight=9 base=7 scaleW=16 scaleH=16 pages=1\n"
      "page id=0 file=\"tiny.png\"\nchars count=1\nchar id=65 x=0 y=0 width=5 height=7 xoffset=0 yoffset=0 "
      "xadvance=6 page=0\n")));
  auto font = text.parse();
  ASSERT_TRUE(font);
  EXPECT_EQ(font->info->face, "Tiny");
  EXPECT_EQ(font->common->lineHeight, 9);
}

}  // namespace
