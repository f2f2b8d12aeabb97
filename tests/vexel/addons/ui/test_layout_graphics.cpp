/*
 * Checks how layout widgets get their sizes, pixels and image assets. Most tests load a small XML
 * document through the fixture, fetch the widgets by name and compare what they report; others
 * construct a tile test or a line directly and change it to see the redraw. Tests with their own
 * images register them in a TestLibrary before loading, under the assets/gfx path that a bare src
 * name resolves to. The drawing test adds a layout to the game's state, shows it, reads screen
 * pixels back and takes the layout out again.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/prism/Assets.h"
#include "platform/prism/BitmapData.h"
#include "runtime/Reflect.h"
#include "runtime/Xml.h"
#include "support/Headless.h"
#include "support/ThrownText.h"
#include "vexel/addons/ui/LayoutFixture.h"
#include "vexel/addons/ui/U.h"
#include "vexel/addons/ui/VxUI9SliceSprite.h"
#include "vexel/addons/ui/VxUIAssets.h"
#include "vexel/addons/ui/VxUILine.h"
#include "vexel/addons/ui/VxUISprite.h"
#include "vexel/addons/ui/VxUITileTest.h"
#include "vexel/graphics/VxGraphic.h"
#include "vexel/support/DrawingTest.h"
#include "vexel/support/TestLibrary.h"
#include "vexel/system/frontEnds/BitmapFrontEnd.h"

using namespace vexel;
using namespace vexel::addons::ui;

namespace {

class LayoutGraphics : public vxtest::LayoutTest {};

TEST_F(LayoutGraphics, TileTestsCountAtLeastOneTileEachWay) {
  auto ui = load(R"(<data>
      <tile_test name="plain"/>
      <tile_test name="none" tiles_w="0" tiles_h="-3" width="12" height="12"/>
      <tile_test name="wide" tiles_w="4" tiles_h="1" width="40" height="40"/>
    </data>)");
  // With no attributes the element becomes 2 x 2 tiles of 5 pixels, hence 10 x 10.
  auto plain = rt::dynamicCast<VxUITileTest>(ui->getAsset("plain"));
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->tileWidth, 5);
  EXPECT_EQ(plain->get_widthInTiles(), 2);
  EXPECT_EQ(plain->get_heightInTiles(), 2);
  EXPECT_EQ(plain->get_width(), 10);
  EXPECT_EQ(plain->get_height(), 10);
  // Counts of 0 and -3 are both raised to 1, so the 12 x 12 area holds a single tile of 12 pixels.
  auto none = rt::dynamicCast<VxUITileTest>(ui->getAsset("none"));
  EXPECT_EQ(none->get_widthInTiles(), 1);
  EXPECT_EQ(none->get_heightInTiles(), 1);
  EXPECT_EQ(none->get_width(), 12);
  // Tiles are square, so the side is the smaller of 40 / 4 = 10 and 40 / 1 = 40. Four tiles fill
  // the width, while the height shrinks from 40 to the one tile's 10.
  auto wide = rt::dynamicCast<VxUITileTest>(ui->getAsset("wide"));
  EXPECT_EQ(wide->tileWidth, 10);
  EXPECT_EQ(wide->get_width(), 40);
  EXPECT_EQ(wide->get_height(), 10);
}

TEST_F(LayoutGraphics, TileTestsRoundTheirSideAndPaintACheckerboard) {
  const int32_t one = static_cast<int32_t>(0xFF111111u), two = static_cast<int32_t>(0xFF222222u);
  struct Side { bool even; int32_t base; double area; int32_t side; };
  // constrain takes the whole area and returns the side of one tile. With 2 x 2 tiles an area of
  // 14 gives 7, cut to 6 when the side must be even; an area of 20 gives 10, cut to 8 by a
  // multiple of 4. A base of -1 or 0 applies no multiple.
  for (const Side& c : {Side{true, -1, 14, 6}, Side{false, -1, 14, 7}, Side{false, 4, 20, 8}, Side{false, 0, 20, 10},
                        Side{true, 4, 18, 8}}) {  // 9, then 8 even, then a multiple of 4
    auto t = rt::make<VxUITileTest>(0, 0, 1, 1, 2, 2, one, two, c.even);
    t->baseTileSize = c.base;
    math::VxPoint p = t->constrain(c.area, c.area);
    EXPECT_EQ(p->x, c.side) << c.area << " " << c.even << " " << c.base;
    EXPECT_EQ(p->y, c.side);
    p->put();
  }

  // A tile asked for as 10 x 20 is made square on its shorter side, so three rows take 30 pixels
  // and not 60.
  auto grid = rt::make<VxUITileTest>(0, 0, 10, 20, 4, 3, one, two);
  EXPECT_EQ(grid->get_width(), 40);  // side min(40 / 4, 60 / 3) = 10
  EXPECT_EQ(grid->get_height(), 30);
  auto pixels = grid->get_pixels();
  ASSERT_TRUE(pixels);
  EXPECT_EQ(pixels->get_width(), 4);  // one pixel per tile
  EXPECT_EQ(pixels->get_height(), 3);
  // Tiles whose column and row add up to an even number carry the second colour: (0, 0) is two and
  // (1, 0) is one.
  for (int32_t y = 0; y < 3; ++y)
    for (int32_t x = 0; x < 4; ++x) EXPECT_EQ(pixels->getPixel32(x, y), (x + y) % 2 == 0 ? two : one) << x << "," << y;
  grid->resize(500, 500);  // redrawn, not resized
  EXPECT_EQ(grid->get_width(), 40);
  EXPECT_EQ(grid->get_height(), 30);
  // Colours left out, or null by name, are the opaque greys.
  grid->makeTiles(10, 20, 2, 1);
  EXPECT_EQ(grid->get_pixels()->getPixel32(0, 0), static_cast<int32_t>(0xFFC4C4C4u));
  EXPECT_EQ(grid->get_pixels()->getPixel32(1, 0), static_cast<int32_t>(0xFF808080u));
  // The sixth argument is a null second colour. It falls back to the light grey, while the first
  // colour given here is used as it is.
  rt::Value args[] = {rt::Value(10), rt::Value(20), rt::Value(2), rt::Value(1), rt::Value(one), rt::Value()};
  rt::Reflect::callNamed(rt::Value(grid), "makeTiles", args);
  EXPECT_EQ(grid->get_pixels()->getPixel32(0, 0), static_cast<int32_t>(0xFFC4C4C4u));
  EXPECT_EQ(grid->get_pixels()->getPixel32(1, 0), one);

  // The loader sets the multiple after construction: it counts from the next redraw.
  auto ui = load(R"(<data><tile_test name="t" width="20" height="20" base_tile_size="4" floor_to_even="true"/></data>)");
  auto loaded = rt::dynamicCast<VxUITileTest>(ui->getAsset("t"));
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->baseTileSize, 4);
  EXPECT_TRUE(loaded->floorToEven);
  EXPECT_EQ(loaded->get_width(), 20);
  // The zeros do not become the size. The redraw works from the area of 20 again: 20 / 2 = 10 is
  // cut to 8 by the multiple of 4, and two tiles give 16.
  loaded->resize(0, 0);
  EXPECT_EQ(loaded->get_width(), 16);
}

TEST_F(LayoutGraphics, ALineScalesItsTwoPixelsAlongItsAxisAndByNameWritesRedrawIt) {
  // The graphic is 2 x 2 pixels, so the scale is half the size wanted: 100 / 2 = 50 along the axis
  // and 3 / 2 = 1.5 across it.
  auto line = rt::make<VxUILine>(0, 0, LineAxis::HORIZONTAL, 100, 3, static_cast<int32_t>(0xFF000000u));
  EXPECT_EQ(line->scale->x, 50);
  EXPECT_EQ(line->scale->y, 1.5);
  EXPECT_EQ(line->get_width(), 100);
  EXPECT_EQ(line->get_height(), 3);
  // A plain write by name goes through the setter, which redraws.
  rt::Reflect::setField(rt::Value(line), "axis", lineAxisEnum().createByIndex(1));
  // Index 1 is the vertical axis. Length and thickness keep their values of 100 and 3 and only
  // trade sides.
  EXPECT_EQ(line->axis, LineAxis::VERTICAL);
  EXPECT_EQ(line->scale->x, 1.5);
  EXPECT_EQ(line->scale->y, 50);
  EXPECT_EQ(line->get_width(), 3);
  EXPECT_EQ(line->get_height(), 100);
  line->resize(80, 4);  // vertical: the height is the length
  EXPECT_EQ(line->length, 4);
  EXPECT_EQ(line->thickness, 80);
  // The length has a setter of this kind too: a write that went past it would leave the height at
  // the 4 set by the resize.
  rt::Reflect::setField(rt::Value(line), "length", rt::Value(40));
  EXPECT_EQ(line->get_height(), 40);
}

TEST_F(LayoutGraphics, BoxesOfOneSizeColourAndThicknessShareTheirGraphic) {
  auto ui = load(R"(<data>
      <box name="a" width="100" height="40" thickness="2"/>
      <box name="b" width="100" height="40" thickness="2"/>
      <box name="c" width="100" height="40" thickness="3"/>
    </data>)");
  auto a = rt::dynamicCast<VxUISprite>(ui->getAsset("a"));
  auto b = rt::dynamicCast<VxUISprite>(ui->getAsset("b"));
  auto c = rt::dynamicCast<VxUISprite>(ui->getAsset("c"));
  // The key joins width, height, colour and thickness. The colour is printed as a signed 32-bit
  // number, so the opaque black 0xFF000000, used when the element names none, reads -16777216.
  EXPECT_EQ(a->graphic->key.text(), "100x40:-16777216:2");
  EXPECT_TRUE(VxG::bitmap->checkCache("100x40:-16777216:2"));
  // b agrees in all four parts and gets the very graphic of a, so painting into the bitmap of one
  // would show in the other. c differs in thickness alone, which is enough for a graphic of its
  // own.
  EXPECT_EQ(b->graphic, a->graphic);
  EXPECT_NE(c->graphic, a->graphic);
}

TEST_F(LayoutGraphics, AMinimumAloneLeavesTheMaximumOpen) {
  auto ui = load(R"(<data>
      <box name="box" width="300" height="5"><min_size width="20" height="12"/></box>
      <region name="region" width="300" height="5"><min_size width="20" height="12"/></region>
      <sprite name="sprite" width="300" height="5"><min_size width="20" height="12"/></sprite>
      <box name="capped" width="300" height="50"><max_size width="100"/></box>
    </data>)");
  // The height of 5 is raised to the minimum of 12. The width of 300 must survive: a missing
  // max_size taken as 0, or as equal to the minimum, would shrink it.
  for (const char* name : {"box", "region", "sprite"}) {
    EXPECT_EQ(ui->getAsset(name)->get_width(), 300) << name;
    EXPECT_EQ(ui->getAsset(name)->get_height(), 12) << name;
  }
  // The other way round, max_size names only a width: 300 is cut to 100 and the height of 50 stays
  // unbounded.
  EXPECT_EQ(ui->getAsset("capped")->get_width(), 100);
  EXPECT_EQ(ui->getAsset("capped")->get_height(), 50);
}

// On a horizontal line the width is the length and the thickness becomes the height; a vertical
// line swaps them. So h comes out as 60 x 4 and v as 3 x 30.
TEST_F(LayoutGraphics, LinesTakeTheirThicknessAcrossTheirAxis) {
  auto ui = load(R"(<data>
      <line name="h" width="60" thickness="4"/>
      <line name="v" axis="vertical" height="30" thickness="3"/>
      <line name="bare" width="20" height="7"/>
    </data>)");
  auto h = rt::dynamicCast<VxUILine>(ui->getAsset("h"));
  ASSERT_TRUE(h);
  EXPECT_EQ(h->get_width(), 60);
  EXPECT_EQ(h->get_height(), 4);
  auto v = rt::dynamicCast<VxUILine>(ui->getAsset("v"));
  EXPECT_EQ(v->axis, LineAxis::VERTICAL);
  EXPECT_EQ(v->get_width(), 3);
  EXPECT_EQ(v->get_height(), 30);
  // Without "thickness" the line is given -1, and its height is held to it.
  auto bare = rt::dynamicCast<VxUILine>(ui->getAsset("bare"));
  EXPECT_EQ(bare->thickness, -1);
  h->resize(80, 2);
  EXPECT_EQ(h->length, 80);
  EXPECT_EQ(h->thickness, 2);
}

TEST_F(LayoutGraphics, SpritesAndBitmapRectangles) {
  vxtest::TestLibrary library("layout-sprites");
  // The strip is green in its left half and red in its right, so a rectangle cut at x = 4 has to
  // show red; a cut that ignored its offset would show green.
  auto image = rt::make<prism::BitmapData>(8, 4, true, static_cast<int32_t>(0xFF00FF00u));
  image->fillRect(4, 0, 4, 4, static_cast<int32_t>(0xFFFF0000u));
  library.image("assets/gfx/strip.png", image);

  auto ui = load(R"(<data>
      <sprite name="plain" width="6" color="0xff0000ff"/>
      <sprite name="sized"/>
      <sprite name="pic" src="strip"/>
      <sprite name="scaled" src="strip" width="16" height="8"/>
    </data>)");
  EXPECT_EQ(ui->getAsset("plain")->get_width(), 6);
  EXPECT_EQ(ui->getAsset("plain")->get_height(), 1);  // no height: one pixel, never none
  EXPECT_EQ(ui->getAsset("sized")->get_width(), 1);
  // With an image and no size the sprite takes the image's own width, whereas "sized" above has
  // neither and falls back to one pixel. Given sizes win over the image, as "scaled" shows.
  EXPECT_EQ(ui->getAsset("pic")->get_width(), 8);
  EXPECT_EQ(ui->getAsset("scaled")->get_width(), 16);
  EXPECT_EQ(ui->getAsset("scaled")->get_height(), 8);

  // The text holds x, y, width and height in that order.
  auto right = VxUI::_loadBitmapRect("strip", "4,0,4,4");
  ASSERT_TRUE(right);
  EXPECT_EQ(right->get_width(), 4);
  EXPECT_EQ(static_cast<uint32_t>(right->getPixel32(0, 0)), 0xFFFF0000u);
  // Three numbers instead of four, an empty text and an image that cannot be found all give null,
  // so a caller has to test the result before using it.
  EXPECT_FALSE(VxUI::_loadBitmapRect("strip", "4,0,4"));
  EXPECT_FALSE(VxUI::_loadBitmapRect("strip", ""));
  EXPECT_FALSE(VxUI::_loadBitmapRect("nothing", "0,0,1,1"));
}

TEST_F(LayoutGraphics, ScreenRatioVariantsScaleTheImageForTheGameArea) {
  vxtest::TestLibrary library("layout-variants");
  library.image("assets/gfx/pic.png", rt::make<prism::BitmapData>(18, 18, true, static_cast<int32_t>(0xFFFF0000u)));
  library.image("assets/gfx/pic_w.png", rt::make<prism::BitmapData>(18, 18, true, static_cast<int32_t>(0xFF00FF00u)));
  auto ui = load("<data/>");
  // The game area is 1280 x 720, a ratio of 1.78.
  struct Case { const char* sprite; const char* source; int w, h; };
  // A variant is named after its image's path with _WIDTHxHEIGHT added, and a rule that yields no
  // variant returns the plain path. A screen_ratio of 0 is a real ratio that misses 1.78, while
  // leaving the attribute out matches. With to_height="9" the width follows the image's
  // proportions, giving 9 x 9. A width of 0 makes no variant, even beside a usable height.
  for (const Case& c : {
           Case{R"(<sprite src="pic"><scale screen_ratio="0" value="2"/></sprite>)", "assets/gfx/pic.png", 18, 18},
           Case{R"(<sprite src="pic"><scale value="2"/></sprite>)", "assets/gfx/pic.png_36x36", 36, 36},
           Case{R"(<sprite src="pic"><scale screen_ratio="1.78" tolerance="0.01" value="3"/></sprite>)",
                "assets/gfx/pic.png_54x54", 54, 54},
           // The first ratio misses; a negative one takes any game area.
           Case{R"(<sprite src="pic"><scale screen_ratio="1.5" value="3"/><scale screen_ratio="-5" width="20" height="10"/></sprite>)",
                "assets/gfx/pic.png_20x10", 20, 10},
           Case{R"(<sprite src="pic"><scale to_height="9"/></sprite>)", "assets/gfx/pic.png_9x9", 9, 9},
           Case{R"(<sprite src="pic"><scale scale_x="2" scale_y="1"/></sprite>)", "assets/gfx/pic.png_36x18", 36, 18},
           // The suffix names the variant's image; its size comes from the image without it.
           Case{R"(<sprite src="pic"><scale suffix="_w" value="2"/></sprite>)", "assets/gfx/pic_w.png_36x36", 36, 36},
           Case{R"(<sprite src="pic"><scale width="0" height="5"/></sprite>)", "assets/gfx/pic.png", 18, 18},
       }) {
    const rt::String source = ui->loadScaledSrc(element(c.sprite));
    EXPECT_EQ(source.text(), c.source) << c.sprite;
    // The returned name must also find a bitmap, which shows that the variant was stored under it
    // and not merely named.
    auto bitmap = U::getBmp(rt::Value(source));
    ASSERT_TRUE(bitmap) << c.sprite;
    EXPECT_EQ(bitmap->get_width(), c.w) << c.sprite;
    EXPECT_EQ(bitmap->get_height(), c.h) << c.sprite;
  }
  // The first and the last of the eight cases return the plain image, which leaves six variants.
  EXPECT_EQ(ui->_scaledAssets->length(), 6);  // one per variant made; the plain images are not listed

  // A 9-slice rectangle follows its image to the variant's size; at the image's own size it stays.
  auto chrome = element(R"(<chrome src="pic"><scale_src value="2"/></chrome>)");
  const rt::String doubled = ui->loadScaledSrc(chrome, "src", "scale_src");
  // The image grew from 18 to 36 pixels, a factor of 2, so each slice position doubles: 6 to 12
  // and 11 to 22. Positions left as they were would cut the enlarged border in the wrong place.
  auto slices = ui->load9SliceSprite_scaleSub(rt::Array<int32_t>::of({6, 6, 11, 11}), chrome, doubled, "src");
  EXPECT_EQ(slices->items(), (std::vector<int32_t>{12, 12, 22, 22}));
  auto same = ui->load9SliceSprite_scaleSub(rt::Array<int32_t>::of({6, 6, 11, 11}), chrome, "assets/gfx/pic.png", "src");
  EXPECT_EQ(same->items(), (std::vector<int32_t>{6, 6, 11, 11}));

  struct Smooth { const char* element; bool smooth; };
  // A "smooth" that is present but empty passes the decision on to "antialias", and to the default
  // when that is absent as well. A filled "smooth" decides by itself. Each case passes true as the
  // default, so a false can only come from the element.
  for (const Smooth& c : {Smooth{R"(<s smooth="" antialias="false"/>)", false},
                          Smooth{R"(<s antialias="false"/>)", true},  // without "smooth" the default holds
                          Smooth{R"(<s smooth="0"/>)", false},
                          Smooth{R"(<s smooth=""/>)", true}}) {
    EXPECT_EQ(ui->loadSmooth(element(c.element), true), c.smooth) << c.element;
  }
}

TEST_F(LayoutGraphics, PanelsOfNoSizeAreLeftOutAndAPanelWithoutImageTakesItsLoadersSkin) {
  vxtest::TestLibrary library("layout-panels");
  library.image("assets/gfx/pic.png", rt::make<prism::BitmapData>(18, 18, true, static_cast<int32_t>(0xFFFF0000u)));
  auto ui = load(R"(<data>
      <chrome name="flat" width="0"/>
      <nine_slice name="low" width="30" height="0"/>
      <chrome name="raised" width="0"><min_size width="12"/></chrome>
      <region name="hidden" visible="false"/>
    </data>)");
  // A zero in either direction is enough to leave a panel out, and looking up its name then finds
  // nothing.
  EXPECT_FALSE(ui->getAsset("flat"));
  EXPECT_FALSE(ui->getAsset("low"));
  ASSERT_TRUE(ui->getAsset("raised"));  // the limits come before the size test
  EXPECT_EQ(ui->getAsset("raised")->get_width(), 12);
  // Hidden is not the same as left out: the region is made and can be looked up, with its visible
  // flag cleared.
  EXPECT_FALSE(ui->getAsset("hidden")->visible);

  // The second argument names the kind of widget the panel is loaded for, and it picks the skin
  // when the element has no src. The flat chrome goes to tab_menu and the standard one to
  // check_box; a src of its own overrides both.
  EXPECT_EQ(ui->_load9SliceSprite(element("<chrome/>"), "tab_menu")->_asset_id.text(), VxUIAssets::IMG_CHROME_FLAT);
  EXPECT_EQ(ui->_load9SliceSprite(element("<chrome/>"), "check_box")->_asset_id.text(), VxUIAssets::IMG_CHROME);
  EXPECT_EQ(ui->_load9SliceSprite(element(R"(<chrome src="pic"/>)"), "tab_menu")->_asset_id.text(), "assets/gfx/pic.png");

  // A variant for the screen replaces the image, takes its slices along, and leaves the
  // unscaled image to be dropped on clean-up.
  auto scaled =
      ui->_load9SliceSprite(element(R"(<chrome src="pic" slice9="6,6,11,11"><scale_src value="2"/></chrome>)"));
  ASSERT_TRUE(scaled);
  EXPECT_EQ(scaled->_asset_id.text(), "assets/gfx/pic.png_36x36");
  EXPECT_EQ(scaled->_slice9->items(), (std::vector<int32_t>{12, 12, 22, 22}));
  // The list is a reference that can be null, so it is tested before its items are read.
  ASSERT_TRUE(ui->_assetsToCleanUp);
  EXPECT_EQ(ui->_assetsToCleanUp->items(), (std::vector<rt::String>{"assets/gfx/pic.png"}));
}

TEST_F(LayoutGraphics, ASpriteGivenOneSideAndARatioWorksOutTheOther) {
  vxtest::TestLibrary library("layout-ratio");
  library.image("assets/gfx/wide.png", rt::make<prism::BitmapData>(40, 20, true, static_cast<int32_t>(0xFF00FF00u)));
  auto ui = load(R"(<data>
      <sprite name="a" src="wide" width="200" resize_ratio="2"/>
      <sprite name="b" src="wide" height="100" resize_ratio="2"/>
    </data>)");
  auto a = rt::dynamicCast<VxUISprite>(ui->getAsset("a"));
  auto b = rt::dynamicCast<VxUISprite>(ui->getAsset("b"));
  ASSERT_TRUE(a && b);
  // The side that is given is divided by the ratio, whichever side it is: a width of 200 gives a
  // height of 100, and a height of 100 gives a width of 50. resize_ratio_axis is 1 when the height
  // was worked out and 0 when the width was.
  EXPECT_EQ(a->get_width(), 200);
  EXPECT_EQ(a->get_height(), 100);
  EXPECT_EQ(a->resize_ratio_axis, 1);
  EXPECT_EQ(a->resize_ratio, 2);
  EXPECT_EQ(b->get_width(), 50);
  EXPECT_EQ(b->get_height(), 100);
  EXPECT_EQ(b->resize_ratio_axis, 0);
}

class LayoutDrawing : public vxtest::DrawingTest {
 protected:
  // Builds a layout without an owner and adds it to the game's state before showing, so that it is
  // part of what is drawn. The caller has to kill and remove the layout when done.
  rt::Ref<VxUI> show(const std::string& document) {
    auto ui = VxUI::allocate(rt::Xml::parse(document)->firstElement());
    vxtest::game()._state->add(ui);
    // The qualifier is needed: the overload declared here hides the base's show, so a bare show()
    // would not compile.
    DrawingTest::show();
    return ui;
  }
};

TEST_F(LayoutDrawing, LinesTileTestsBoxesAndPanelsDrawAsLaidOut) {
  vxtest::TestLibrary library("layout-drawing");
  // The panel below names no src and takes the default chrome, so that image has to be registered
  // before the layout loads.
  library.engineImage(VxUIAssets::IMG_CHROME);
  auto ui = show(R"(<data>
      <line name="line" x="100" y="100" width="60" thickness="4" color="0xff00ff00"/>
      <tile_test name="tiles" x="300" y="100" width="40" height="40" color1="0xff0000" color2="0x0000ff"/>
      <box name="box" x="100" y="200" width="100" height="40" thickness="2" color="0xffffff00"/>
      <chrome name="panel" x="300" y="200" width="100" height="40"/>
    </data>)");
  using vxtest::expectNear;
  using vxtest::readPixel;
  using vxtest::rgb;
  // The line: a 2-pixel white square tinted and scaled to 60 x 4.
  expectNear(readPixel(101, 101), rgb(0x00FF00), 2, "line start");
  // The line covers x 100 to 159 and y 100 to 103. This sample lies just inside the far end; the
  // next two lie just past the lower and the right edge.
  expectNear(readPixel(158, 102), rgb(0x00FF00), 2, "line end");
  expectNear(readPixel(130, 105), rgb(0x000000), 2, "under the line");
  expectNear(readPixel(161, 101), rgb(0x000000), 2, "after the line");
  // The tile test: the second colour at the top-left tile.
  expectNear(readPixel(305, 105), rgb(0x0000FF), 2, "top-left tile");
  // Two tiles each way in a 40 x 40 area are 20 pixels wide, so offsets of 5 and 25 hit each of
  // the four tiles once, well away from their borders.
  expectNear(readPixel(325, 105), rgb(0xFF0000), 2, "top-right tile");
  expectNear(readPixel(305, 125), rgb(0xFF0000), 2, "bottom-left tile");
  expectNear(readPixel(325, 125), rgb(0x0000FF), 2, "bottom-right tile");
  // The box: a 2-pixel outline, transparent inside.
  expectNear(readPixel(100, 200), rgb(0xFFFF00), 2, "box corner");
  // The outline lies inside the 100 x 40 box. On the left it takes x 100 and 101, with 102 already
  // clear; at the far corner it takes x 198 and 199 and y 238 and 239.
  expectNear(readPixel(101, 220), rgb(0xFFFF00), 2, "box left edge");
  expectNear(readPixel(198, 238), rgb(0xFFFF00), 2, "box far edge");
  expectNear(readPixel(102, 202), rgb(0x000000), 2, "box inside edge");
  expectNear(readPixel(150, 220), rgb(0x000000), 2, "box middle");
  // The panel: the default chrome painted at its size, corners kept, the middle stretched.
  auto chrome = prism::Assets::getBitmapData(VxUIAssets::IMG_CHROME);
  auto panel = rt::dynamicCast<VxUI9SliceSprite>(ui->getAsset("panel"));
  ASSERT_TRUE(chrome);
  ASSERT_TRUE(panel);
  auto painted = panel->graphic->bitmap;
  // Drops the alpha byte, since the screen samples are compared as plain 24-bit colours.
  auto opaque = [](int32_t argb) { return rgb(static_cast<uint32_t>(argb) & 0xFFFFFF); };
  // The sample is 3 pixels into the panel both ways and is compared with pixel (3, 3) of the
  // source image, which matches only if the corner was not stretched.
  expectNear(readPixel(303, 203), opaque(chrome->getPixel32(3, 3)), 3, "panel corner");
  // The middle is held against two references: closely against the bitmap the panel painted, to
  // test the drawing, and then with a tolerance of 12 against the source image, because stretching
  // may shift its colours a little.
  expectNear(readPixel(350, 220), opaque(painted->getPixel32(50, 20)), 3, "panel middle");
  expectNear(readPixel(350, 220), opaque(chrome->getPixel32(chrome->get_width() / 2, 9)), 12, "chrome face");
  EXPECT_EQ(ui->getAsset("panel")->get_width(), 100);
  EXPECT_EQ(ui->getAsset("panel")->get_height(), 40);
  // The state belongs to the shared game and would go on holding the layout after this test.
  ui->kill();
  vxtest::game()._state->remove(ui);
}

}  // namespace
