/*
 * Feeds small literal atlas descriptions to the VxAtlasFrames readers and checks the frames that
 * come out. Each format has its own rules for rotation, offsets, missing attributes and bad lines,
 * and the tests pin down where these differ. A reader files its atlas on the graphic it is given,
 * and a later read of that graphic returns the filed atlas, so most tests ask the fixture for a
 * new graphic per read. The last tests cover merging atlases and cutting borders off their frames.
 */
#include <gtest/gtest.h>

#include "GraphicsFixture.h"
#include "runtime/Error.h"
#include "support/ThrownText.h"
#include "vexel/graphics/VxGraphic.h"
#include "vexel/graphics/frames/VxAtlasFrames.h"

namespace {

using vexel::VxG;
using vexel::graphics::VxGraphic;
using vexel::graphics::frames::VxAtlasFrames;
using vexel::graphics::frames::VxFrame;
using vexel::graphics::frames::VxFrameKind;
using vexel::math::VxPoint;

class AtlasReaderTest : public vxtest::GraphicsTest {
 protected:
  // The tests depend on each call giving a separate graphic. If two reads shared one, the second
  // would return the first atlas and its own text would go unread.
  rt::Value image() { return rt::Value(VxGraphic::fromRectangle(128, 128, -1, true)); }
  static void expectRect(const VxFrame::Ref& f, double x, double y, double w, double h) {
    // ASSERT_NE returns from this helper only, which is why it must return void; the calling test
    // carries on after a null frame is reported.
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->frame->x, x);
    EXPECT_EQ(f->frame->y, y);
    EXPECT_EQ(f->frame->width, w);
    EXPECT_EQ(f->frame->height, h);
  }
};

TEST_F(AtlasReaderTest, SparrowFramesWithTrimRotationAndFlips) {
  auto atlas = VxAtlasFrames::fromSparrow(image(), rt::Value(R"(<anything>
      <SubTexture name="turned" x="0" y="0" width="20" height="50" rotated="true"/>
      <SubTexture name="trimmed" x="20" y="0" width="20" height="50" rotated="true"
                  frameX="-3" frameY="-4" frameWidth="60" frameHeight="30"/>
      <SubTexture name="caps" x="40" y="0" width="5" height="5" rotated="TRUE" flipX="true"/>
      <SubTexture name="digit" x="45" y="0" width="5" height="5" rotated="1"/>
      <SubTexture name="blank" x="0" y="0" width="0" height="5"/>
      <SubTexture name="blankTrim" x="0" y="0" width="0" height="0" frameX="0" frameY="0" frameWidth="7" frameHeight="9"/>
      <SubTexture name="turned" x="60" y="60" width="1" height="1"/>
      <group><SubTexture name="deep" x="0" y="0" width="1" height="1"/></group>
    </anything>)"));
  ASSERT_NE(atlas, nullptr);
  auto turned = atlas->getByName("turned");
  // Sparrow gives the region as it is stored, so rotation leaves it at 20x50. With no frameWidth
  // or frameHeight, the source size is the region with its sides swapped: 50x20.
  expectRect(turned, 0, 0, 20, 50);
  EXPECT_EQ(turned->angle, -90);
  EXPECT_EQ(turned->sourceSize->x, 50);
  EXPECT_EQ(turned->sourceSize->y, 20);
  auto trimmed = atlas->getByName("trimmed");
  // Sparrow's frameX and frameY have the opposite sign to the offset: -3 and -4 become 3 and 4.
  // The given frame size is taken as it stands, without a swap for rotation.
  EXPECT_EQ(trimmed->offset->x, 3);
  EXPECT_EQ(trimmed->offset->y, 4);
  EXPECT_EQ(trimmed->sourceSize->x, 60);
  EXPECT_EQ(trimmed->sourceSize->y, 30);
  // Only the exact text "true" turns a frame; "TRUE" here and "1" below leave the angle at 0.
  EXPECT_EQ(atlas->getByName("caps")->angle, 0);
  EXPECT_TRUE(atlas->getByName("caps")->flipX);
  EXPECT_EQ(atlas->getByName("digit")->angle, 0);
  EXPECT_FALSE(atlas->exists("blank"));
  EXPECT_FALSE(atlas->exists("deep"));
  // The six are turned, trimmed, caps, digit, blank and blankTrim. The nested "deep" is not
  // reached, because only direct children of the root are read, whatever the root is called.
  ASSERT_EQ(atlas->get_numFrames(), 6);  // the duplicate adds nothing
  // A region with no area becomes an empty frame, which can be reached by index but not by name,
  // though it still carries its name. Its zero width gives a source width of 1, while blankTrim
  // takes its source height of 9 from frameHeight.
  auto blank = (*atlas->frames)[4];
  EXPECT_EQ(blank->type, VxFrameKind::EMPTY);
  EXPECT_EQ(blank->name.text(), "blank");
  EXPECT_EQ(blank->sourceSize->x, 1);
  EXPECT_EQ((*atlas->frames)[5]->sourceSize->y, 9);
}

TEST_F(AtlasReaderTest, AnAtlasIsReadOncePerGraphic) {
  auto img = image();
  auto first = VxAtlasFrames::fromSparrow(img, rt::Value(R"(<a><SubTexture name="x" x="0" y="0" width="2" height="2"/></a>)"));
  auto second = VxAtlasFrames::fromSparrow(img, rt::Value(R"(<a><SubTexture name="y" x="0" y="0" width="2" height="2"/></a>)"));
  // The second text names a different frame, yet the first atlas comes back. Even null data for
  // another format does, since the lookup on the graphic comes before any parsing.
  EXPECT_EQ(second, first);
  EXPECT_EQ(VxAtlasFrames::fromSpriteSheetPacker(img, nullptr), first);
  EXPECT_EQ(img.as<VxGraphic>()->get_atlasFrames(), first);
  // The border comparison has a tolerance: 0.00000005 still matches the atlas filed with no
  // border.
  EXPECT_EQ(VxAtlasFrames::findFrame(img.as<VxGraphic>(), VxPoint::weak(0.00000005, 0)), first);
  // With no filed atlas to fall back on, null data gives null rather than an empty atlas.
  EXPECT_EQ(VxAtlasFrames::fromSparrow(image(), rt::Value()), nullptr);
}

TEST_F(AtlasReaderTest, SparrowFailuresLeaveThePartialAtlasFiled) {
  auto img = image();
  // The second entry has "w" and "h" in place of "width" and "height", which is what brings up the
  // version message.
  EXPECT_EQ(vxtest::thrownText([&] {
              VxAtlasFrames::fromSparrow(img, rt::Value(R"(<a><SubTexture name="ok" x="0" y="0" width="2" height="2"/>
                  <SubTexture name="old" x="0" y="0" w="2" h="2"/></a>)"));
            }),
            "Sparrow v1 is not supported, use Sparrow v2");
  // The atlas is filed before its entries are read and is not taken back on a throw, so "ok", read
  // before the bad entry, stays on the graphic.
  auto partial = img.as<VxGraphic>()->get_atlasFrames();
  ASSERT_NE(partial, nullptr);
  EXPECT_EQ(partial->get_numFrames(), 1);
  EXPECT_EQ(vxtest::thrownText([&] {
              VxAtlasFrames::fromSparrow(image(), rt::Value(R"(<a><SubTexture x="0" y="0" width="2" height="2"/></a>)"));
            }),
            "SubTexture is missing attribute name");
}

TEST_F(AtlasReaderTest, PackerJsonArrayAndKeyedFormsAgree) {
  // The number 7 as a filename must give the name "7", and a rotated value of 0 must count as
  // false, for this form to match the keyed one.
  const char* arrayForm = R"({"frames": [
      {"filename": "a", "frame": {"x": 1, "y": 2, "w": 30, "h": 10}, "rotated": true,
       "sourceSize": {"w": 12, "h": 34}, "spriteSourceSize": {"x": 5, "y": 6}, "duration": 100},
      {"filename": 7, "frame": {"x": 0, "y": 0, "w": 4, "h": 4}, "rotated": 0,
       "sourceSize": {"w": 4, "h": 4}, "spriteSourceSize": {"x": 0, "y": 0}}], "meta": {}})";
  const char* keyedForm = R"({"frames": {
      "a": {"frame": {"x": 1, "y": 2, "w": 30, "h": 10}, "rotated": true,
            "sourceSize": {"w": 12, "h": 34}, "spriteSourceSize": {"x": 5, "y": 6}, "duration": 100},
      "7": {"frame": {"x": 0, "y": 0, "w": 4, "h": 4}, "rotated": false,
            "sourceSize": {"w": 4, "h": 4}, "spriteSourceSize": {"x": 0, "y": 0}}}})";
  for (const char* text : {arrayForm, keyedForm}) {
    auto atlas = VxAtlasFrames::fromTexturePackerJson(image(), rt::Value(text));
    ASSERT_EQ(atlas->get_numFrames(), 2) << text;
    auto a = atlas->getByName("a");
    // In this format w and h describe the upright picture, so a rotated 30x10 entry covers 10x30
    // in the image. Sparrow, by contrast, keeps its numbers unswapped.
    expectRect(a, 1, 2, 10, 30);
    EXPECT_EQ(a->angle, -90);
    EXPECT_EQ(a->offset->x, 5);
    EXPECT_EQ(a->sourceSize->y, 34);
    // The packer reader ignores "duration"; the Aseprite reader below uses it and turns
    // milliseconds into seconds, so 100 becomes 0.1.
    EXPECT_EQ(a->duration, 0);
    EXPECT_EQ(atlas->getByName("7")->angle, 0);
  }
  auto timed = VxAtlasFrames::fromAseprite(image(), rt::Value(arrayForm));
  EXPECT_DOUBLE_EQ(timed->getByName("a")->duration, 0.1);
  expectRect(timed->getByName("a"), 1, 2, 10, 30);
  // A document without "frames" gives an empty atlas, but an entry without its "frame" object
  // throws.
  EXPECT_EQ(VxAtlasFrames::fromTexturePackerJson(image(), rt::Value(R"({"meta": {}})"))->get_numFrames(), 0);
  EXPECT_EQ(vxtest::thrownText([&] {
              VxAtlasFrames::fromTexturePackerJson(image(), rt::Value(R"({"frames": [{"filename": "x"}]})"));
            }),
            "Null Object Reference");
}

TEST_F(AtlasReaderTest, PackerTextLinesAreFramesBlankOnesIncluded) {
  auto atlas = VxAtlasFrames::fromSpriteSheetPacker(image(), "idle0001 = 0 0 32 48\r\nodd = 1  2 3 4\n\nlast = 5 6 7 8 9\n");
  // The blank line counts as a frame and the newline at the end does not: idle0001, odd, the blank
  // one and last make four.
  ASSERT_EQ(atlas->get_numFrames(), 4);
  expectRect(atlas->getByName("idle0001"), 0, 0, 32, 48);
  // The double space leaves an empty field that reads as 0, so "1  2 3 4" is taken as 1, 0, 2, 3
  // and the 4 is dropped. The fifth number of "last" is ignored in the same way.
  expectRect(atlas->getByName("odd"), 1, 0, 2, 3);
  EXPECT_EQ(atlas->getByName("")->frame->width, 0);
  // The two spaces in the message surround the empty name of the blank line.
  EXPECT_TRUE(log.saw("The frame  has incorrect data"));
  expectRect(atlas->getByName("last"), 5, 6, 7, 8);
}

TEST_F(AtlasReaderTest, PackerXmlKeepsTheStoredRegion) {
  auto atlas = VxAtlasFrames::fromTexturePackerXml(image(), rt::Value(R"(<TextureAtlas>
      <sprite n="r" x="1" y="2" w="10" h="30" r="y"/>
      <sprite n="t" x="0" y="0" w="8" h="8" oX="3" oW="20"/>
      <other x="0" y="0" w="2" h="2"/></TextureAtlas>)"));
  // The element name is not checked, so "other" adds a third frame; having no n attribute, it is
  // listed with a null name.
  ASSERT_EQ(atlas->get_numFrames(), 3);
  expectRect(atlas->getByName("r"), 1, 2, 10, 30);
  EXPECT_EQ(atlas->getByName("r")->angle, -90);
  auto t = atlas->getByName("t");
  // oX is used with its sign unchanged, unlike Sparrow's frameX. Once oW is given, the missing oH
  // reads as 0 and is not filled in from the region's height.
  EXPECT_EQ(t->offset->x, 3);
  EXPECT_EQ(t->offset->y, 0);
  EXPECT_EQ(t->sourceSize->x, 20);
  EXPECT_EQ(t->sourceSize->y, 0);
  EXPECT_TRUE((*atlas->frames)[2]->name.isNull());
}

TEST_F(AtlasReaderTest, LibGdxTextWithEitherHeader) {
  const char* regions = "walk\n  rotate: false\n  xy: 2, 3\n  size: 30, 20\n  orig: 40, 40\n  offset: 5, 6\n  index: 3\n"
                        "jump\n  rotate: true\n  xy: 40, 0\n  size: 10, 10\n  orig: 10, 10\n  offset: 0, 0\n  index: -1\n"
                        "cut\n  rotate: false\n  xy: 0, 0\n  size: 1, 1\n";
  std::string withSize = std::string("\nsheet.png\nsize: 128, 128\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\n") + regions;
  std::string withoutSize = std::string("\nsheet.png\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\n") + regions;
  for (const std::string& text : {withSize, withoutSize}) {
    auto atlas = VxAtlasFrames::fromLibGdx(image(), rt::String(text));
    // "cut" stops after its size line, so it is an incomplete region and adds no frame.
    ASSERT_EQ(atlas->get_numFrames(), 2);
    // An index other than -1 is joined to the name, so walk with index 3 becomes "walk_3", while
    // jump with -1 keeps its plain name.
    auto walk = atlas->getByName("walk_3");
    expectRect(walk, 2, 3, 30, 20);
    EXPECT_EQ(walk->offset->x, 5);
    // The file measures the offset from the bottom and the frame from the top, so y is original
    // height minus size minus offset: 40 - 20 - 6 = 14.
    EXPECT_EQ(walk->offset->y, 14);
    // Rotation here is +90, where the Sparrow and TexturePacker readers give -90.
    EXPECT_EQ(atlas->getByName("jump")->angle, 90);
  }
  // The vertical offset is worked out in full, whatever the numbers (no 32-bit wrap).
  struct Extreme { const char* size; const char* orig; const char* offset; double y; };
  // By the same formula the first row is 40 - 20 + 2147483648 = 2147483668, already beyond a
  // 32-bit integer; the other two push the result past both ends of that range.
  for (const Extreme& e : {Extreme{"30, 20", "40, 40", "0,-2147483648", 2147483668.0},
                           Extreme{"1, -2147483648", "0, 2147483647", "0, -2147483648", 6442450943.0},
                           Extreme{"1, 2147483647", "0, -2147483648", "0, 2147483647", -6442450942.0}}) {
    const std::string text = std::string("\nsheet.png\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\nfar\n"
                                         "  rotate: false\n  xy: 0, 0\n  size: ") +
                             e.size + "\n  orig: " + e.orig + "\n  offset: " + e.offset + "\n  index: -1\n";
    auto far = VxAtlasFrames::fromLibGdx(image(), rt::String(text))->getByName("far");
    ASSERT_NE(far, nullptr) << e.offset;
    EXPECT_EQ(far->offset->y, e.y) << e.offset;
  }
  // The index is the number between the line's first ":" and the next one (or the end).
  struct Index {
    const char* line;
    const char* name;
  };
  // Hexadecimal is accepted, so 0x1F gives 31. Text that is no number, or a line with no colon,
  // gives null, which is joined to the name as "null" rather than dropped.
  for (const Index& i : {Index{"  index: 3", "a_3"}, Index{"  index: -1", "a"}, Index{"  index: 0x1F", "a_31"},
                         Index{"  index: 7: 9", "a_7"}, Index{"  index: x", "a_null"}, Index{"  index:", "a_null"},
                         Index{"4", "a_null"}}) {
    const std::string text = std::string(
                                 "\nsheet.png\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\na\n"
                                 "  rotate: false\n  xy: 0, 0\nsize: 1, 1\norig: 1, 1\n  offset: 0, 0\n") +
                             i.line + "\n";
    auto atlas = VxAtlasFrames::fromLibGdx(image(), rt::String(text));
    ASSERT_EQ(atlas->get_numFrames(), 1) << i.line;
    EXPECT_EQ(atlas->getByIndex(0)->name.text(), i.name) << i.line;
  }
  auto d = VxAtlasFrames::getDimensions("  xy: 12, 34");
  EXPECT_EQ(d->get("x").toInt(), 12);
  EXPECT_EQ(d->get("y").toInt(), 34);
  // A line without a pair of numbers still returns a map, with both values null, so the result can
  // be queried without a null check.
  auto none = VxAtlasFrames::getDimensions("  index: 3");
  EXPECT_TRUE(none->get("x").isNull());
  EXPECT_TRUE(none->get("y").isNull());
}

TEST_F(AtlasReaderTest, MergedAtlasesShareFramesAndHoldTheirGraphics) {
  auto g1 = VxGraphic::fromRectangle(16, 16, 1);
  auto g2 = VxGraphic::fromRectangle(16, 16, 2);
  auto a1 = VxAtlasFrames::fromSpriteSheetPacker(rt::Value(g1), "a = 0 0 4 4");
  auto a2 = VxAtlasFrames::fromSpriteSheetPacker(rt::Value(g2), "b = 0 0 4 4\nc = 4 0 4 4");
  auto both = a1->concat(a2);
  EXPECT_EQ(both->get_numFrames(), 3);
  EXPECT_EQ(a1->get_numFrames(), 1);
  // Merging copies references, not frames: a change made to a frame through one atlas shows in the
  // other.
  EXPECT_EQ(both->getByName("b"), a2->getByName("b"));
  EXPECT_EQ(both->usedGraphics->length(), 2);
  // The merged atlas counts as a user of every graphic it draws on, and destroying it gives that
  // use back. For g1 the count falls from 1 to 0, which destroys the graphic.
  EXPECT_EQ(g1->useCount, 1);
  both->destroy();
  EXPECT_EQ(g1->useCount, 0);
  EXPECT_TRUE(g1->get_isDestroyed());  // its last user let go
  // The frames still belong to their own collections.
  EXPECT_NE(a2->getByName("b")->frame, nullptr);
}

TEST_F(AtlasReaderTest, BordersAreCutOffEveryFrame) {
  auto atlas = VxAtlasFrames::fromSpriteSheetPacker(image(), "a = 0 0 32 32");
  auto bordered = rt::dynamicCast<VxAtlasFrames>(atlas->addBorder(VxPoint::get(1, 1)));
  ASSERT_NE(bordered, atlas);
  // The border comes off both sides: x and y move from 0 to 1, and 32 - 2 * 1 leaves 30.
  expectRect(bordered->getByName("a"), 1, 1, 30, 30);
  // Bordered atlases are kept per border size, so asking again gives the same object, and a zero
  // border gives the atlas itself.
  EXPECT_EQ(atlas->addBorder(VxPoint::get(1, 1)), bordered);
  EXPECT_EQ(atlas->addBorder(VxPoint::get(0, 0)), atlas);
}

}  // namespace
