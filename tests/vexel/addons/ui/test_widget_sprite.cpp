/*
 * Drives the resizable sprite widget against one small library image and reads the outcome mostly
 * from the cache key of the graphic shown, which carries the asset name and the size asked for.
 * The tests follow a resize from the ratio that may correct one side, through scaling from the
 * remembered original key, to the shift that keeps the anchor in place. They also pin down which
 * loading calls change that original key, what survives destroy, and how the widget behaves when
 * reached by name or through its interfaces.
 */
#include <gtest/gtest.h>

#include <string>

#include "runtime/Reflect.h"
#include "vexel/addons/ui/UIFixture.h"
#include "vexel/addons/ui/VxUISprite.h"
#include "vexel/graphics/VxGraphic.h"
#include "vexel/support/TestLibrary.h"
#include "vexel/system/frontEnds/BitmapFrontEnd.h"

using namespace vexel;
using addons::ui::VxUISprite;
using addons::ui::interfaces::IResizable;
using addons::ui::interfaces::IVxUIWidget;

namespace {

// A 40 x 20 image in the library as "assets/gfx/box.png".
class WidgetSprite : public vxtest::UITest {
 protected:
  vxtest::TestLibrary library_{"widget-sprite"};
  // The base fixture is set up first, then the image is added, so it is there before a test body
  // builds its first sprite. The cast is needed because the opaque colour does not fit a signed
  // 32-bit literal.
  void SetUp() override {
    UITest::SetUp();
    library_.image("assets/gfx/box.png", rt::make<prism::BitmapData>(40, 20, true, static_cast<int32_t>(0xFF336699)));
  }
  static VxUISprite::Ref boxAt(double x, double y) { return rt::make<VxUISprite>(x, y, rt::Value("assets/gfx/box.png")); }
  // The size the scaler was asked for, read from the key of the image shown.
  static std::string shownKey(const VxUISprite::Ref& s) { return s->graphic->key.text(); }
};

// With a ratio of 2, width over height, the Y axis keeps the width and derives the height: 100 / 2
// = 50. The X axis keeps the height and derives the width: 100 * 2 = 200, and the unknown axis
// gives the same result. In the last row the height passed is a hair off 50, and the key still
// shows whole pixels.
TEST_F(WidgetSprite, ARatioRecomputesTheSideItsAxisNames) {
  struct Case { int32_t axis; double w, h; const char* key; };
  for (const Case& c : {Case{VxUISprite::RESIZE_RATIO_Y, 100, 100, "assets/gfx/box.png_100x50"},
                        Case{VxUISprite::RESIZE_RATIO_X, 100, 100, "assets/gfx/box.png_200x100"},
                        Case{VxUISprite::RESIZE_RATIO_UNKNOWN, 100, 100, "assets/gfx/box.png_200x100"},
                        Case{VxUISprite::RESIZE_RATIO_Y, 100, 50.00001, "assets/gfx/box.png_100x50"}}) {
    auto s = boxAt(0, 0);
    s->set_resize_ratio(2);
    s->resize_ratio_axis = c.axis;
    s->resize(c.w, c.h);
    EXPECT_EQ(shownKey(s), c.key) << c.axis;
  }
  // A ratio of zero or below switches the correction off, so 30 x 70 is used as given although it
  // does not match the image's 2:1 shape.
  for (double ratio : {0.0, -1.0}) {
    auto s = boxAt(0, 0);
    s->set_resize_ratio(ratio);
    s->resize(30, 70);
    EXPECT_EQ(shownKey(s), "assets/gfx/box.png_30x70") << ratio;
    EXPECT_EQ(s->get_width(), 30);
    EXPECT_EQ(s->get_height(), 70);
  }
}

// The last key names the asset with 60x30 alone, which shows that the second resize began from the
// source image and not from the 80 x 40 result. Scaling a scaled image again would lose detail
// with each step.
TEST_F(WidgetSprite, EveryResizeScalesTheUnscaledSource) {
  auto s = boxAt(0, 0);
  s->resize(80, 40);
  s->resize(60, 30);
  EXPECT_EQ(shownKey(s), "assets/gfx/box.png_60x30");
  EXPECT_EQ(s->_originalKey.text(), "assets/gfx/box.png");
  s->resize(40, 20);  // the image's own size: the plain image again
  EXPECT_EQ(shownKey(s), "assets/gfx/box.png");
}

// The position moves by the change in size times the anchor. Growing from 40 x 20 to 60 x 30
// around (0.5, 0.5) gives x = 100 + (40 - 60) * 0.5 = 90 and y = 50 + (20 - 30) * 0.5 = 45.
TEST_F(WidgetSprite, TheAnchorStaysInPlace) {
  auto centred = boxAt(100, 50);
  auto anchor = math::VxPoint::get(0.5, 0.5);
  centred->set_resize_point(anchor);
  EXPECT_NE(centred->resize_point, anchor);  // a copy is kept
  // Had the sprite kept the caller's point, this write would turn the anchor into a left one and x
  // would stay at 100 below.
  anchor->x = 0;
  centred->resize(60, 30);
  EXPECT_EQ(centred->x, 90);
  EXPECT_EQ(centred->y, 45);
  centred->set_resize_point(nullptr);  // keeps the earlier anchor
  EXPECT_EQ(centred->resize_point->x, 0.5);

  // Anchored at the bottom right, the whole growth goes into the position: 10 wider moves x from
  // 100 to 90, and 4 taller moves y from 50 to 46.
  auto corner = boxAt(100, 50);
  corner->set_resize_point(math::VxPoint::get(1, 1));
  corner->resize(50, 24);
  EXPECT_EQ(corner->x, 90);
  EXPECT_EQ(corner->y, 46);

  // No resize point is set here, so the top left corner stays where it is.
  auto free = boxAt(100, 50);
  free->resize(60, 30);
  EXPECT_EQ(free->x, 100);
  EXPECT_EQ(free->y, 50);
}

// The anchor is set on purpose: if the resize took effect, the bottom right anchor would move x
// away from 5.
TEST_F(WidgetSprite, WithoutALoadedImageAResizeChangesNothing) {
  auto s = rt::make<VxUISprite>(5, 6);
  s->set_resize_point(math::VxPoint::get(1, 1));
  const double w = s->get_width(), h = s->get_height();
  s->resize(300, 200);
  EXPECT_EQ(s->get_width(), w);
  EXPECT_EQ(s->get_height(), h);
  EXPECT_EQ(s->x, 5);
  EXPECT_EQ(s->_originalKey.text(), "");
}

TEST_F(WidgetSprite, TheOriginalKeyFollowsLoadGraphicOnly) {
  auto s = rt::make<VxUISprite>();
  auto bitmap = rt::make<prism::BitmapData>(8, 8, true, -1);
  s->loadGraphic(rt::Value(bitmap));
  ASSERT_TRUE(s->graphic);
  EXPECT_TRUE(s->graphic->assetsKey.isNull());
  EXPECT_EQ(s->_originalKey, s->graphic->key);  // no asset key: the cache key

  s->loadGraphic("assets/gfx/box.png");
  EXPECT_EQ(s->_originalKey.text(), "assets/gfx/box.png");
  // Loading an already scaled graphic leaves the original key alone, so a later resize can still
  // find the unscaled source.
  s->loadFromScaledGraphic(rt::Value(bitmap));
  EXPECT_EQ(s->_originalKey.text(), "assets/gfx/box.png");

  auto scaled = rt::make<VxUISprite>();
  // The graphic shown is the 20 x 10 one, while the key remembered is that of the full image.
  scaled->loadGraphicAtScale("assets/gfx/box.png", 20, 10);
  EXPECT_EQ(shownKey(scaled), "assets/gfx/box.png_20x10");
  EXPECT_EQ(scaled->_originalKey.text(), "assets/gfx/box.png");
}

// The name, the anchor and the original key are still readable after destroy; the reference to the
// owner is the one checked here that is dropped.
TEST_F(WidgetSprite, DestroyDropsTheOwnerOnly) {
  auto s = boxAt(0, 0);
  s->ptr_owner = rt::Value(rt::make<VxSprite>());
  s->name = "box";
  s->set_resize_point(math::VxPoint::get(1, 0));
  s->destroy();
  EXPECT_TRUE(s->ptr_owner.isNull());
  EXPECT_EQ(s->name.text(), "box");
  EXPECT_TRUE(s->resize_point);
  EXPECT_EQ(s->_originalKey.text(), "assets/gfx/box.png");
}

TEST_F(WidgetSprite, ByNameAndThroughItsInterfaces) {
  auto s = boxAt(0, 0);
  rt::Value v(s);
  auto fields = rt::Type::getInstanceFields(&VxUISprite::staticClass());
  const char* own[] = {"broadcastToVxUI", "name", "ptr_owner", "recycled", "resize_ratio", "resize_ratio_axis",
                       "resize_point", "_originalKey"};
  ASSERT_GE(fields.size(), 8u);
  for (size_t i = 0; i < 8; ++i) EXPECT_EQ(fields[i].text(), own[i]);

  auto anchor = math::VxPoint::get(0.25, 0.75);
  // setProperty goes through the setter, with its copying, while setField further down writes the
  // field itself and bypasses it.
  rt::Reflect::setProperty(v, "resize_point", rt::Value(anchor.ref()));
  EXPECT_NE(s->resize_point, anchor);  // through the setter: a copy
  EXPECT_EQ(s->resize_point->y, 0.75);
  rt::Reflect::setField(v, "resize_point", rt::Value(3));
  EXPECT_FALSE(s->resize_point);  // a direct write of anything but a point stores null
  rt::Reflect::callNamed(v, "recycle", {});
  EXPECT_TRUE(s->recycled);

  // The anchor is null since the direct write above, so this also shows that a resize works
  // without one.
  IResizable::of(v)->resize(80, 40);
  EXPECT_EQ(shownKey(s), "assets/gfx/box.png_80x40");
  EXPECT_TRUE(IVxUIWidget::of(v)->get_broadcastToVxUI());
  EXPECT_EQ(IVxUIWidget::of(v)->get_width(), 80);

  rt::Value args[] = {3, 4, rt::Value("assets/gfx/box.png")};
  auto made = rt::Type::createInstance(rt::Type::resolveClass("vexel.addons.ui.VxUISprite"), rt::Args(args, 3)).as<VxUISprite>();
  ASSERT_TRUE(made);
  EXPECT_EQ(made->_originalKey.text(), "assets/gfx/box.png");
  // An instance built by name starts with the same default axis, the one that derives the height
  // from the width.
  EXPECT_EQ(made->resize_ratio_axis, VxUISprite::RESIZE_RATIO_Y);
  EXPECT_FALSE(rt::Reflect::getStatic(VxUISprite::staticClass(), "RESIZE_RATIO_Y"));  // not reachable by name
}

}  // namespace
