// The other sheet formats: Sparrow XML, packer JSON, property lists and EaselJS lines,
// from files and from an asset library, and the property-list parser.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>

#include "platform/gale/Assets.h"
#include "platform/prism/Assets.h"
#include "runtime/Xml.h"
#include "support/ThrownText.h"
#include "vxanimate/frames/PropertyList.h"
#include "vxanimate/support/FramesTest.h"

using vxanimate::frames::PropertyList;
using vxanimate::frames::VxAnimateFrames;

namespace {

// Pixel values with alpha in the top byte. The mark is the first pixel of the red region, whose
// inside is red, so a region read from a slightly wrong place shows up.
constexpr uint32_t kMark = 0xFFFFFFFF, kRed = 0xFFC81E1E, kGreen = 0xFF1EA028, kBlue = 0xFF1E3CC8,
                   kYellow = 0xFFDCC814;

class SheetTest : public vxtest::FramesTest {
 protected:
  // Checks the region in the sheet, then the untrimmed size, then the angle. It has to return void
  // for ASSERT_TRUE to work, and that assertion leaves just this helper: the calling test goes on
  // after a null frame.
  static void expectFrame(const vexel::graphics::frames::VxFrame::Ref& f, double x, double y, double w, double h,
                          double sw, double sh, int32_t angle) {
    ASSERT_TRUE(f);
    EXPECT_EQ(f->frame->x, x);
    EXPECT_EQ(f->frame->y, y);
    EXPECT_EQ(f->frame->width, w);
    EXPECT_EQ(f->frame->height, h);
    EXPECT_EQ(f->sourceSize->x, sw);
    EXPECT_EQ(f->sourceSize->y, sh);
    EXPECT_EQ(f->angle, angle);
  }
};

TEST_F(SheetTest, SparrowSheetsReadTheirImageBesideThem) {
  // Only the sheet's path is passed, so the image has to be found through the sheet itself.
  auto frames = VxAnimateFrames::fromSparrow(rt::Value(testData("sheets/sparrow.xml")));
  ASSERT_TRUE(frames);
  EXPECT_EQ(names(frames), (std::vector<std::string>{"red", "green", "tall", "notTurned", "(unnamed)"}));
  auto red = frames->getByName("red");
  EXPECT_EQ(pixel(red), kMark);
  EXPECT_EQ(pixel(red, 3, 3), kRed);
  // w and h stand for width and height; the trim box gives offset and source size.
  auto green = frames->getByName("green");
  expectFrame(green, 16, 0, 16, 16, 20, 21, 0);
  EXPECT_EQ(green->offset->x, 2);
  EXPECT_EQ(green->offset->y, 3);
  EXPECT_EQ(pixel(green, 2, 2), kGreen);
  // A turned region keeps its 16 by 32 size in the sheet, while the source size is swapped to 32
  // by 16 and the angle is -90.
  expectFrame(frames->getByName("tall"), 16, 16, 16, 32, 32, 16, -90);
  EXPECT_EQ(pixel(frames->getByName("tall"), 4, 4), kYellow);
  auto notTurned = frames->getByName("notTurned");
  EXPECT_EQ(notTurned->angle, 0);
  EXPECT_TRUE(notTurned->flipX);
  // A region without width is an empty frame of width 1.
  auto empty = frames->frames->get(4);
  EXPECT_EQ(empty->sourceSize->x, 1);
  EXPECT_EQ(empty->sourceSize->y, 4);
  // The same image again gives the collection built the first time, even from another sheet.
  auto doc = rt::Xml::parse("<TextureAtlas><SubTexture name=\"x\" x=\"0\" y=\"0\" width=\"2\" height=\"2\"/></TextureAtlas>");
  std::string image = testData("sheets/sparrow.png");
  // The images match, so the first collection comes back and the region "x" of this new sheet is
  // not read. Without an image argument, as on the next line, a parsed document that names no
  // image gives null.
  EXPECT_EQ(VxAnimateFrames::fromSparrow(rt::Value(doc), rt::Value(image)).get(), frames.get());
  EXPECT_FALSE(VxAnimateFrames::fromSparrow(rt::Value(doc)));
  EXPECT_FALSE(VxAnimateFrames::fromSparrow(rt::Value(testData("sheets/none.xml"))));
  auto nameless = rt::Xml::parse("<TextureAtlas><SubTexture x=\"0\" y=\"0\" width=\"2\" height=\"2\"/></TextureAtlas>");
  // Drops the cached image. Otherwise the collection built above would be returned before the
  // nameless region was ever looked at, and nothing would be thrown.
  vexel::VxG::bitmap->reset();
  EXPECT_EQ(vxtest::thrownText([&] { VxAnimateFrames::fromSparrow(rt::Value(nameless), rt::Value(image)); }),
            "SubTexture is missing attribute name");
}

TEST_F(SheetTest, PackerJsonSheetsTurnAndSkip) {
  auto frames = VxAnimateFrames::fromJson(rt::Value(testData("sheets/packer.json")));
  ASSERT_TRUE(frames);
  EXPECT_EQ(names(frames), (std::vector<std::string>{"red", "tall"}));
  auto tall = frames->getByName("tall");
  // The source size here is 18 by 34, in the same orientation as the 16 by 32 region, unlike the
  // swapped size of the turned Sparrow frame.
  expectFrame(tall, 16, 16, 16, 32, 18, 34, -90);
  EXPECT_EQ(tall->offset->x, 1);
  EXPECT_EQ(tall->offset->y, 2);
  EXPECT_EQ(pixel(tall, 3, 3), kYellow);
  // An object needs an image given with it.
  EXPECT_FALSE(VxAnimateFrames::fromJson(rt::Value(rt::make<rt::Record>())));
  EXPECT_TRUE(log.saw("[ERROR] The Path isn't a String but a Json, you need to set an image if you use Jsons!"));
  // An edge-animate text that is JSON is read as the sheet itself.
  auto bitmap = coordinateBitmap(8, 8);
  auto edge = VxAnimateFrames::fromEdgeAnimate(
      "{\"frames\": [{\"filename\": \"e\", \"frame\": {\"x\": 1, \"y\": 2, \"w\": 3, \"h\": 4}, \"sourceSize\": "
      "{\"w\": 3, \"h\": 4}, \"spriteSourceSize\": {\"x\": 0, \"y\": 0}}, null]}",
      rt::Value(bitmap));
  ASSERT_TRUE(edge);
  EXPECT_EQ(names(edge), (std::vector<std::string>{"e"}));
  EXPECT_EQ(pixel(edge->getByName("e")), static_cast<uint32_t>(coordinate(1, 2)));
}

// The test sheets as the asset library "atlastest", for the readers that take asset names.
struct SheetLibrary {
  SheetLibrary() {
    // The path has to be registered before the load, which is given just the library's name.
    gale::Assets::libraryPaths->set("atlastest", gale::System::applicationDirectory() + "manifest/atlastest.json");
    // Kept as a flag because a constructor cannot use the fatal ASSERT macros; the tests check it
    // before they go on.
    loaded = static_cast<bool>(gale::Assets::loadLibrary("atlastest"));
  }
  // Clearing the asset cache as well keeps images from this library from being found by a later
  // test.
  ~SheetLibrary() {
    gale::Assets::unloadLibrary("atlastest");
    prism::Assets::cache->clear();
  }
  bool loaded = false;
};

TEST_F(SheetTest, PropertyListSheetsInBothLayouts) {
  SheetLibrary library;
  ASSERT_TRUE(library.loaded);
  auto starling = VxAnimateFrames::fromStarling(rt::Value("atlastest:sheets/starling.plist"));
  ASSERT_TRUE(starling);
  EXPECT_EQ(names(starling), (std::vector<std::string>{"red", "tall"}));
  auto tall = starling->getByName("tall");
  // The turned frame reports 16 by 32 for both region and source size, again with an angle of -90.
  // The offset may be negative, as its -3 shows.
  expectFrame(tall, 16, 16, 16, 32, 16, 32, -90);
  EXPECT_EQ(tall->offset->x, -3);
  EXPECT_EQ(tall->offset->y, 4);
  EXPECT_EQ(pixel(starling->getByName("red"), 5, 5), kRed);

  auto cocos = VxAnimateFrames::fromCocos2D("atlastest:sheets/cocos.plist");
  ASSERT_TRUE(cocos);
  auto blue = cocos->getByName("blue");
  // The trimmed region is 16 by 16 and the source 18 by 20; the offset is read separately from
  // both.
  expectFrame(blue, 0, 16, 16, 16, 18, 20, 0);
  EXPECT_EQ(blue->offset->x, -1);
  EXPECT_EQ(pixel(blue, 1, 1), kBlue);
  // A layout-2 sheet handed to the layout-3 reader is read with the layout-2 names.
  vexel::VxG::bitmap->reset();
  EXPECT_EQ(names(VxAnimateFrames::fromCocos2D("atlastest:sheets/starling.plist")),
            (std::vector<std::string>{"red", "tall"}));
  EXPECT_FALSE(VxAnimateFrames::fromStarling(rt::Value(rt::make<rt::Record>())));
  EXPECT_FALSE(VxAnimateFrames::fromCocos2D("atlastest:sheets/missing.plist"));
  // Their sheets are assets: a file that is no asset is not read.
  vexel::VxG::bitmap->reset();
  EXPECT_FALSE(VxAnimateFrames::fromStarling(rt::Value(testData("sheets/starling.plist"))));
  EXPECT_FALSE(VxAnimateFrames::fromCocos2D(testData("sheets/cocos.plist")));
}

TEST_F(SheetTest, EaselJSLinesGiveNumberedFrames) {
  auto frames = VxAnimateFrames::fromEaselJS(testData("sheets/easel.js"));
  // Frame names are the animation name followed by a number counted from 0.
  EXPECT_EQ(names(frames), (std::vector<std::string>{"hero run0", "hero run1", "hero run2"}));
  auto first = frames->getByName("hero run0");
  expectFrame(first, 0, 0, 16, 16, 16, 16, 0);
  EXPECT_EQ(first->offset->x, -5);
  EXPECT_EQ(first->offset->y, -6);
  EXPECT_EQ(pixel(frames->getByName("hero run2"), 1, 1), kBlue);
  // The collection has no parent graphic, so the weak reference locks to null; code that handles
  // other collections through their parent cannot do so here.
  EXPECT_FALSE(frames->parent.lock());
  // A missing file gives an empty collection and not null, unlike the other readers, so the count
  // can be asked for without a check.
  EXPECT_EQ(VxAnimateFrames::fromEaselJS(testData("sheets/none.js"))->get_numFrames(), 0);
}

TEST_F(SheetTest, SheetsReadFromAnAssetLibrary) {
  // Declared outside the block so that the frames outlive the library. The pixel is read after the
  // unload and the cache clearing, so the frames must keep their image alive themselves.
  rt::Ref<vexel::graphics::frames::VxAtlasFrames> sparrow, starling, easel;
  {
    SheetLibrary library;
    ASSERT_TRUE(library.loaded);
    sparrow = VxAnimateFrames::fromSparrow(rt::Value("atlastest:sheets/sparrow.xml"));
    starling = VxAnimateFrames::fromStarling(rt::Value("atlastest:sheets/starling.plist"));
    easel = VxAnimateFrames::fromEaselJS("atlastest:sheets/easel.js");
  }
  ASSERT_TRUE(sparrow);
  EXPECT_EQ(pixel(sparrow->getByName("red"), 1, 1), kRed);
  ASSERT_TRUE(starling);
  EXPECT_EQ(starling->get_numFrames(), 2);
  EXPECT_EQ(easel->get_numFrames(), 3);
}

TEST_F(SheetTest, ImageNamesThatLeaveTheSheetsFolderCountAsMissing) {
  std::string dir = folder("sheets-escape");
  rt::FileSystem::createDirectory(dir + "/sub");
  // The image really exists one folder up, so the null results come from the rule about leaving
  // the folder and not from an absent file.
  copy(testData("sheets/sparrow.png"), dir + "/outside.png");
  rt::FileSystem::writeText(dir + "/sub/up.xml",
                            "<TextureAtlas imagePath=\"../outside.png\"><SubTexture name=\"a\" x=\"0\" y=\"0\" "
                            "width=\"2\" height=\"2\"/></TextureAtlas>");
  // An absolute path counts as leaving the folder just as the two dots do.
  rt::FileSystem::writeText(dir + "/sub/up.json", "{\"frames\": {}, \"meta\": {\"image\": \"/etc/passwd\"}}");
  EXPECT_FALSE(VxAnimateFrames::fromSparrow(rt::Value(dir + "/sub/up.xml")));
  EXPECT_FALSE(VxAnimateFrames::fromJson(rt::Value(dir + "/sub/up.json")));
  rt::FileSystem::writeText(dir + "/sub/up.js",
                            "a.b = new createjs.SpriteSheet({images: [\"../outside.png\"], frames: [[0,0,2,2]]});");
  // The EaselJS reader reports the refused image in its own way, as a collection without frames.
  EXPECT_EQ(VxAnimateFrames::fromEaselJS(dir + "/sub/up.js")->get_numFrames(), 0);
}

TEST_F(SheetTest, PropertyListValues) {
  // Parses a small document and hands over its root element, since the parser takes an element and
  // not the document node.
  auto value = [](const char* xml) { return PropertyList::parseValue(rt::Xml::parse(xml)->firstElement()); };
  // Nested braces are flattened into one list, and the parts stay strings. Braces that do not open
  // the text, as in "a{b}", leave it a plain string.
  auto group = value("<string>{{2,4},{50,60}}</string>").as<rt::Array<rt::String>>();
  ASSERT_TRUE(group);
  EXPECT_EQ(group->items(), (std::vector<rt::String>{"2", "4", "50", "60"}));
  EXPECT_EQ(value("<string>a{b}</string>"), rt::Value("a{b}"));
  EXPECT_EQ(value("<integer>12</integer>"), rt::Value(12));
  // A bad integer gives null but a bad real gives NaN, so the two need different checks.
  EXPECT_TRUE(value("<integer>x</integer>").isNull());
  EXPECT_TRUE(std::isnan(value("<real>x</real>").toFloat()));
  EXPECT_EQ(value("<true/>"), rt::Value(true));
  // The content of a data element is handed on as its text and is not decoded.
  EXPECT_EQ(value("<data>AAEC</data>"), rt::Value("AAEC"));
  EXPECT_TRUE(value("<other/>").isNull());
  EXPECT_EQ(value("<date>2024-08-03T10:20:30Z</date>").as<rt::Date>()->toString(), "2024-08-03 10:20:30");
  // A date is found even with words before it, and without a time it means midnight.
  EXPECT_EQ(value("<date>created 2024-08-03</date>").as<rt::Date>()->toString(), "2024-08-03 00:00:00");
  EXPECT_EQ(vxtest::thrownText([&] { value("<date>3.8.2024</date>"); }),
            "Invalid date \"3.8.2024\" (only yyyy-mm-dd and yyyy-mm-ddThh:mm:ssZ supported)");
  // An empty integer element throws, unlike one holding a wrong letter. The text of the error is
  // left open; the comparison just shows that something was thrown.
  EXPECT_NE(vxtest::thrownText([&] { value("<integer></integer>"); }), "(nothing thrown)");
  auto text = rt::Xml::parse("<a>text</a>")->firstElement()->firstChild();
  EXPECT_EQ(vxtest::thrownText([&] { PropertyList::parseValue(text); }),
            std::string("Bad node type, expected Element but found ") + rt::Xml::typeName(text->nodeType()));

  // The first integer comes before any key and is dropped. Two values follow the key "a", and the
  // later one, 2, replaces the 1.
  auto dict = PropertyList::parse("<plist><dict><integer>0</integer><key>a</key><integer>1</integer>"
                                  "<integer>2</integer><key>list</key><array><true/><string>s</string></array>"
                                  "</dict></plist>");
  EXPECT_EQ(dict->fieldNames(), (std::vector<rt::String>{"a", "list"}));
  EXPECT_EQ(dict->get("a"), rt::Value(2));
  EXPECT_EQ(dict->get("list").as<rt::ArrayBase>()->length(), 2);
  // A root that is an array and not a dict gives an empty record instead of null or an error.
  EXPECT_EQ(PropertyList::parse("<plist><array/></plist>")->size(), 0);
}

// Arrays and dicts nest as deep as a sheet likes: within the bound they are read, past it
// (and far past what the stack holds) the parse is refused with a line.
TEST_F(SheetTest, PropertyListNestingIsBounded) {
  // Builds a list whose key "a" holds the given number of nested levels around the inner text. The
  // surrounding dict adds one level of its own to that number.
  auto nested = [](const std::string& open, const std::string& close, int levels, const std::string& inner) {
    std::string s = "<plist><dict><key>a</key>";
    for (int i = 0; i < levels; ++i) s += open;
    s += inner;
    for (int i = 0; i < levels; ++i) s += close;
    return s + "</dict></plist>";
  };
  rt::Value v = PropertyList::parse(nested("<array>", "</array>", 500, "<true/>"))->get("a");
  // Takes the first item 500 times, which must arrive at the inner true; a level lost or added
  // would leave another value here.
  for (int i = 0; i < 500; ++i) v = v.as<rt::ArrayBase>()->getValue(0);
  EXPECT_EQ(v, rt::Value(true));
  const std::string refused = "PropertyList: nesting too deep";
  // Arrays and dicts are both tried, since either can carry the nesting. Each dict level brings
  // its own key, because a value without one would be dropped.
  for (const auto& [open, close] : {std::pair<std::string, std::string>{"<array>", "</array>"},
                                    {"<dict><key>b</key>", "</dict>"}}) {
    SCOPED_TRACE(open);
    EXPECT_EQ(vxtest::thrownText([&] { PropertyList::parse(nested(open, close, 200000, "")); }), refused);
  }
}

}  // namespace
