/*
 * Builds bar widgets from style records and checks the pixels, sizes and values they end up with.
 * A bar holds an empty image in its own graphic and a filled image reached through its front
 * frames, so most tests set a style, then sample both at chosen points. Setting a style or
 * resizing rebuilds these images, while the value survives. Further tests render a bar to the
 * screen, run it in blitting mode, where one composed graphic replaces the pair, and drive it by
 * name through reflection.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "runtime/Record.h"
#include "runtime/Reflect.h"
#include "vexel/VxG.h"
#include "vexel/addons/ui/VxUIBar.h"
#include "vexel/addons/ui/WidgetFixture.h"
#include "vexel/graphics/VxGraphic.h"
#include "vexel/input/mouse/VxMouse.h"
#include "vexel/support/RenderMethod.h"
#include "vexel/system/frontEnds/CameraFrontEnd.h"

using namespace vexel;
using addons::ui::VxUIBar;

namespace {

// Written as unsigned ARGB and cast, because a full alpha byte puts the number above the largest
// int32_t. The expectations cast back to uint32_t before comparing.
constexpr int32_t GREEN = static_cast<int32_t>(0xFF00C000u);
constexpr int32_t NAVY = static_cast<int32_t>(0xFF000080u);
constexpr int32_t GOLD = static_cast<int32_t>(0xFFFFC000u);

class WidgetBar : public vxtest::WidgetTest {
 protected:
  // The colour of the empty and of the filled image at a pixel.
  static uint32_t emptyAt(const rt::Ref<VxUIBar>& b, int32_t x, int32_t y) {
    // The unsigned cast lets the result be compared with literals such as 0xFF000000u.
    return static_cast<uint32_t>(b->graphic->bitmap->getPixel32(x, y));
  }
  // Works only while the bar has front frames. Their parent is a weak reference, so it is locked
  // into a local that keeps the graphic alive during the read.
  static uint32_t filledAt(const rt::Ref<VxUIBar>& b, int32_t x, int32_t y) {
    auto graphic = b->frontFrames->parent.lock();
    return static_cast<uint32_t>(graphic->bitmap->getPixel32(x, y));
  }
};

TEST_F(WidgetBar, ASizeIsTruncatedForTheImagesAndTheValueKept) {
  auto b = rt::make<VxUIBar>();
  b->set_value(40);
  b->set_style(rt::record({{"filledColor", rt::Value(GREEN)}, {"filledImgSrc", rt::Value("")}}));
  // 50.9 tells cutting from rounding: cut it gives 50, rounded it would give 51. The value is set
  // before the style and the resize, so both rebuilds have a chance to disturb it.
  b->resize(50.9, 10.2);
  EXPECT_EQ(b->barWidth, 50);
  EXPECT_EQ(b->barHeight, 10);
  EXPECT_EQ(b->graphic->bitmap->get_width(), 50);
  EXPECT_EQ(b->graphic->bitmap->get_height(), 10);
  EXPECT_EQ(b->get_value(), 40);
}

TEST_F(WidgetBar, TheStyleDecidesTheKindOfBarAndItsBorder) {
  // The corner is pixel (0, 0), which a border would cover. The inside is pixel (5, 4) of a 20 by
  // 8 bar, clear of a one-pixel border. A bordered bar therefore shows two different colours in
  // one image, an unbordered one the same colour twice.
  struct Case {
    const char* what;
    rt::Ref<rt::Record> style;
    uint32_t emptyCorner, emptyInside, filledCorner, filledInside;
  };
  const uint32_t black = 0xFF000000u, red = 0xFFFF0000u;
  const Case cases[] = {
      {"one colour", rt::record({{"filledColor", rt::Value(GREEN)}, {"emptyColor", rt::Value(NAVY)}, {"filledImgSrc", rt::Value("")}}),
       uint32_t(NAVY), uint32_t(NAVY), uint32_t(GREEN), uint32_t(GREEN)},
      {"bordered", rt::record({{"filledColor", rt::Value(GREEN)}, {"borderColor", rt::Value(GOLD)}, {"filledImgSrc", rt::Value("")}}),
       uint32_t(GOLD), black, uint32_t(GOLD), uint32_t(GREEN)},
      {"a null border is none", rt::record({{"filledColor", rt::Value(GREEN)}, {"borderColor", rt::Value()}, {"filledImgSrc", rt::Value("")}}),
       black, black, uint32_t(GREEN), uint32_t(GREEN)},
      // No image source: an image bar of the working colours, never bordered.
      {"image bar", rt::record({{"filledColor", rt::Value(GREEN)}, {"borderColor", rt::Value(GOLD)}}),
       black, black, uint32_t(GREEN), uint32_t(GREEN)},
      {"no style", nullptr, black, black, red, red},
  };
  for (const Case& c : cases) {
    auto b = rt::make<VxUIBar>(0, 0, std::nullopt, 20, 8);
    // Setting a style rebuilds the images by itself. The case without a style resizes to the size
    // the bar already has, so its images come from the default look: black and red.
    if (c.style) b->set_style(c.style);
    else b->resize(20, 8);
    EXPECT_EQ(emptyAt(b, 0, 0), c.emptyCorner) << c.what;
    EXPECT_EQ(emptyAt(b, 5, 4), c.emptyInside) << c.what;
    EXPECT_EQ(filledAt(b, 0, 0), c.filledCorner) << c.what;
    EXPECT_EQ(filledAt(b, 5, 4), c.filledInside) << c.what;
  }
}

TEST_F(WidgetBar, AGradientGetsABlackEmptyPartAndDefaultChunksWithoutTheirFields) {
  auto b = rt::make<VxUIBar>(0, 0, std::nullopt, 30, 6);
  b->set_style(rt::record({{"filledColors", rt::Value(rt::newArray<rt::Value>({rt::Value(GREEN), rt::Value(GOLD)}))},
                           {"filledImgSrc", rt::Value("")}}));
  // The graphic's key spells out the gradient's parameters, so the defaults for the omitted chunk
  // size and rotation can be read from it.
  const std::string key = b->frontFrames->parent.lock()->key.text();
  EXPECT_NE(key.find("chunkSize: 1,rotation: 180"), std::string::npos) << key;
  EXPECT_EQ(emptyAt(b, 15, 3), 0xFF000000u);
  // Both points lie on row 3, at the first and last of 30 columns, so a difference means the
  // gradient runs along the bar's length.
  EXPECT_NE(filledAt(b, 0, 3), filledAt(b, 29, 3));
  // An image source wins over the gradient, which wins over a single colour.
  auto both = rt::make<VxUIBar>(0, 0, std::nullopt, 30, 6);
  both->set_style(rt::record({{"filledColor", rt::Value(NAVY)},
                              {"filledColors", rt::Value(rt::newArray<rt::Value>({rt::Value(GREEN), rt::Value(GOLD)}))},
                              {"filledImgSrc", rt::Value("")}}));
  EXPECT_NE(filledAt(both, 0, 3), uint32_t(NAVY));
}

TEST_F(WidgetBar, AnEmptyImageSourceWithoutColoursRebuildsNothing) {
  auto b = rt::make<VxUIBar>(0, 0, std::nullopt, 20, 8);
  // Keeping this reference holds the first graphic alive, so a later match means the very same
  // graphic and not a new one that looks alike.
  const auto before = b->graphic;
  b->set_value(30);
  b->set_style(rt::record({{"filledImgSrc", rt::Value("")}}));
  EXPECT_EQ(b->graphic, before);  // the plain bar's own green look stays
  EXPECT_EQ(b->get_value(), 30);
}

// The clone takes over position, value and the same style record, but not the name. Its size is
// where a border matters, so a bordered and a plain bar of equal size are both cloned.
TEST_F(WidgetBar, ACloneOfABorderedBarIsTwoPixelsSmallerEachWay) {
  auto b = rt::make<VxUIBar>(5, 6, std::nullopt, 40, 12);
  b->set_style(rt::record({{"filledColor", rt::Value(GREEN)}, {"borderColor", rt::Value(GOLD)}, {"filledImgSrc", rt::Value("")}}));
  b->set_value(70);
  b->name = "mine";
  auto copy = rt::dynamicCast<VxUIBar>(b->clone());
  ASSERT_TRUE(copy);
  // 40 - 2 = 38 across and 12 - 2 = 10 down.
  EXPECT_EQ(copy->barWidth, 38);
  EXPECT_EQ(copy->barHeight, 10);
  EXPECT_EQ(copy->x, 5);
  EXPECT_EQ(copy->get_value(), 70);
  EXPECT_EQ(copy->style, b->style);
  EXPECT_TRUE(copy->name.isNull());
  auto plain = rt::make<VxUIBar>(0, 0, std::nullopt, 40, 12);
  plain->set_style(rt::record({{"filledColor", rt::Value(GREEN)}, {"filledImgSrc", rt::Value("")}}));
  // Without a border nothing is taken off, so the clone keeps the full 40.
  EXPECT_EQ(rt::dynamicCast<VxUIBar>(plain->clone())->barWidth, 40);
}

TEST_F(WidgetBar, OnScreenItsTwoColoursSplitAtTheValue) {
  // A white backdrop differs from both bar colours, so a bar that failed to draw could not pass.
  VxG::cameras->set_bgColor(static_cast<int32_t>(0xFFFFFFFFu));
  // The mouse is shared between tests. Its cursor is hidden so that it can't cover a sampled
  // pixel, and the earlier setting is remembered for the end.
  const bool cursor = VxG::mouse->visible;
  VxG::mouse->set_visible(false);
  auto b = placed<VxUIBar>(100, 100, std::nullopt, 100, 10);
  b->set_style(rt::record({{"filledColor", rt::Value(GREEN)}, {"emptyColor", rt::Value(NAVY)}, {"filledImgSrc", rt::Value("")}}));
  b->set_value(30);
  update();
  vxtest::stage().render();
  EXPECT_EQ(vxtest::readPixel(101, 105), vxtest::rgb(0x00C000));
  // The bar starts at x = 100 and is 100 pixels wide, so a value of 30 fills columns 100 to 129.
  // Column 129 is the last filled one and 130 the first empty one.
  EXPECT_EQ(vxtest::readPixel(129, 105), vxtest::rgb(0x00C000));
  EXPECT_EQ(vxtest::readPixel(130, 105), vxtest::rgb(0x000080));
  EXPECT_EQ(vxtest::readPixel(198, 105), vxtest::rgb(0x000080));
  // The pixel checks above are EXPECTs, which don't leave the test on failure, so this line still
  // restores the cursor.
  VxG::mouse->set_visible(cursor);
}

// Blitting, the bar composes its images into a graphic of its own, made afresh at every
// resize.
using BlitWidgetBar = vxtest::Blitting<WidgetBar>;

TEST_F(BlitWidgetBar, AResizeComposesTheBarInAGraphicOfItsOwnAtTheNewSize) {
  auto b = rt::make<VxUIBar>();
  b->set_style(rt::record({{"filledColor", rt::Value(GREEN)}, {"emptyColor", rt::Value(NAVY)}, {"filledImgSrc", rt::Value("")}}));
  const auto before = b->graphic;
  b->resize(60, 8);
  ASSERT_TRUE(b->graphic);
  EXPECT_NE(b->graphic, before);
  EXPECT_EQ(b->graphic->width, 60);
  EXPECT_EQ(b->graphic->height, 8);
  b->set_value(50);
  // Half of 60 pixels is 30, so columns 0 to 29 are filled. Here emptyAt reads the composed image,
  // because the bar's own graphic holds both colours.
  EXPECT_EQ(emptyAt(b, 29, 4), static_cast<uint32_t>(GREEN));
  EXPECT_EQ(emptyAt(b, 30, 4), static_cast<uint32_t>(NAVY));
  // There is no separate filled image in this mode, so filledAt can't be used on such a bar.
  EXPECT_FALSE(b->get_frontFrames());
}

TEST_F(WidgetBar, ByNameItIsAWidgetWhoseStyleRebuildsIt) {
  const rt::ClassInfo* cls = rt::Type::resolveClass("vexel.addons.ui.VxUIBar");
  ASSERT_TRUE(cls);
  // Position, a null third argument, then width and height: the same order as the direct
  // constructor calls, where std::nullopt stands third.
  rt::Value args[] = {rt::Value(1), rt::Value(2), rt::Value(), rt::Value(30), rt::Value(4)};
  rt::Value made = rt::Type::createInstance(cls, args);
  auto b = made.as<VxUIBar>();
  ASSERT_TRUE(b);
  EXPECT_FALSE(b->broadcastToVxUI);
  // Setting the property by name must run the style setter. A bare field write would leave the old
  // pixels, and the gold check below would fail.
  rt::Reflect::setProperty(made, "style",
                           rt::Value(rt::record({{"filledColor", rt::Value(GOLD)}, {"filledImgSrc", rt::Value("")}})));
  EXPECT_EQ(filledAt(b, 1, 1), uint32_t(GOLD));
  auto params = rt::newArray<rt::Value>({rt::Value(1)});
  rt::Reflect::setProperty(made, "params", rt::Value(params));
  EXPECT_EQ(b->params, params);
  rt::Value size[] = {rt::Value(12), rt::Value(3)};
  rt::Reflect::callNamed(made, "resize", size);
  EXPECT_EQ(b->barWidth, 12);
  for (const char* i : {"IResizable", "IHasParams", "IVxUIWidget"})
    EXPECT_TRUE(rt::Type::isOfClass(made, rt::Type::resolveClass(std::string("vexel.addons.ui.interfaces.") + i))) << i;
  EXPECT_TRUE(rt::Type::isOfClass(made, rt::Type::resolveClass("vexel.ui.VxBar")));
}

}  // namespace
