#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/prism/geom/ColorTransform.h"
#include "platform/prism/geom/Matrix.h"
#include "platform/prism/geom/Rectangle.h"
#include "runtime/Error.h"
#include "runtime/Record.h"
#include "runtime/Reflect.h"
#include "support/ThrownText.h"
#include "vexel/VxSprite.h"
#include "support/Headless.h"
#include "vexel/support/DrawingTest.h"
#include "vexel/support/EngineHarness.h"
#include "vexel/util/VxSpriteUtil.h"

namespace {

using vexel::VxSprite;
using vexel::math::VxPoint;
using vexel::util::VxSpriteUtil;
using Kind = prism::Graphics::Kind;

rt::Ref<rt::Record> record(std::initializer_list<std::pair<rt::String, rt::Value>> fields) {
  return rt::make<rt::Record>(fields);
}

class SpriteUtilDrawing : public ::testing::Test {
 protected:
  void SetUp() override {
    vxtest::game();
    vxtest::resetLoop();
    VxSpriteUtil::flashGfx()->clear();  // the shared surface keeps the last shape drawn
  }
  static VxSprite::Ref canvas(int w = 10, int h = 10, uint32_t fill = 0xFF000000) {
    auto s = rt::make<VxSprite>();
    s->makeGraphic(w, h, static_cast<int32_t>(fill), true);
    s->dirty = false;
    return s;
  }
  static uint32_t px(const VxSprite::Ref& s, int x, int y) {
    return static_cast<uint32_t>(s->get_pixels()->getPixel32(x, y));
  }
  // The surface's path as (kind, x, y) for moves and lines.
  static std::vector<std::tuple<Kind, double, double>> path() {
    std::vector<std::tuple<Kind, double, double>> out;
    for (const auto& c : VxSpriteUtil::flashGfx()->commands())
      if (c.kind == Kind::MoveTo || c.kind == Kind::LineTo) out.emplace_back(c.kind, c.x, c.y);
    return out;
  }
};

TEST_F(SpriteUtilDrawing, FillColourZeroDrawsNothingButStillMarksTheSprite) {
  // Only 0 begins no fill; a colour with alpha 0 begins an invisible one.
  for (uint32_t fill : {0u, 0x00FF0000u}) {
    auto s = canvas();
    VxSpriteUtil::drawRect(s, 0, 0, 10, 10, static_cast<int32_t>(fill));
    EXPECT_EQ(px(s, 5, 5), 0xFF000000u) << std::hex << fill;
    EXPECT_TRUE(s->dirty);
    std::vector<std::pair<uint32_t, double>> fills;
    for (const auto& c : VxSpriteUtil::flashGfx()->commands())
      if (c.kind == Kind::BeginFill) fills.emplace_back(c.color, c.alpha);
    if (fill == 0) EXPECT_TRUE(fills.empty());
    else EXPECT_EQ(fills, (std::vector<std::pair<uint32_t, double>>{{0xFF0000u, 0.0}}));
  }
  auto s = canvas();
  VxSpriteUtil::drawRect(s, 2, 2, 4, 4);  // opaque white by default
  EXPECT_EQ(px(s, 3, 3), 0xFFFFFFFFu);
  EXPECT_EQ(px(s, 7, 7), 0xFF000000u);
}

TEST_F(SpriteUtilDrawing, LinesDefaultToOnePixelOpaqueWhite) {
  auto s = canvas();
  VxSpriteUtil::drawLine(s, 0, 5.5, 10, 5.5);
  EXPECT_EQ(px(s, 5, 5), 0xFFFFFFFFu);
  EXPECT_EQ(px(s, 5, 4), 0xFF000000u);

  auto thick = canvas();
  auto style = record({{"thickness", 3}});
  VxSpriteUtil::drawLine(thick, 0, 5.5, 10, 5.5, style);
  EXPECT_EQ(style->get("color"), rt::Value(static_cast<int32_t>(0xFFFFFFFF)));
  EXPECT_EQ(style->get("pixelHinting"), rt::Value(false));
  EXPECT_EQ(style->get("miterLimit"), rt::Value(3));
  for (int y : {4, 5, 6}) EXPECT_EQ(px(thick, 5, y), 0xFFFFFFFFu) << y;
  EXPECT_EQ(px(thick, 5, 3), 0xFF000000u);

  // Any other shape with a line style but no colour is outlined in black, and the
  // black is not written into the record.
  auto outlined = canvas(10, 10, 0xFFFF0000);
  auto rectStyle = record({{"thickness", 2}});
  VxSpriteUtil::drawRect(outlined, 2, 2, 6, 6, static_cast<int32_t>(0xFF00FF00), rectStyle);
  EXPECT_EQ(px(outlined, 2, 5), 0xFF000000u);
  EXPECT_EQ(px(outlined, 5, 5), 0xFF00FF00u);
  EXPECT_TRUE(rectStyle->has("pixelHinting"));
  EXPECT_TRUE(rectStyle->has("miterLimit"));
  EXPECT_FALSE(rectStyle->has("color"));

  // A curve given only its coordinates: an unfilled white outline.
  auto curved = canvas(20, 20);
  VxSpriteUtil::drawCurve(curved, 0, 0.5, 20, 0.5, 19.5, 20);
  EXPECT_GT(px(curved, 5, 0) & 0xFF, 0x80u);  // the curve runs through this pixel
  EXPECT_EQ(px(curved, 15, 10), 0xFF000000u);  // inside the bend: not filled
}

TEST_F(SpriteUtilDrawing, LineStyleHelpers) {
  auto fresh = VxSpriteUtil::getDefaultLineStyle(nullptr);
  EXPECT_EQ(fresh->get("thickness"), rt::Value(1));
  EXPECT_EQ(fresh->get("color"), rt::Value(static_cast<int32_t>(0xFFFFFFFF)));
  auto given = record({{"color", 5}});
  EXPECT_EQ(VxSpriteUtil::getDefaultLineStyle(given), given);
  EXPECT_EQ(given->get("color"), rt::Value(5));
  EXPECT_EQ(given->get("thickness"), rt::Value(1));

  VxSpriteUtil::beginDraw(0, record({{"thickness", 4}}));
  const size_t before = VxSpriteUtil::flashGfx()->commands().size();
  VxSpriteUtil::setLineStyle(nullptr);
  EXPECT_EQ(VxSpriteUtil::flashGfx()->commands().size(), before);
}

// Round shapes are short segments: their bounds come within a twentieth of a pixel.
TEST_F(SpriteUtilDrawing, CircleDefaultsComeFromTheFrame) {
  auto s = canvas(100, 60);
  VxSpriteUtil::drawCircle(s);
  auto b = VxSpriteUtil::flashGfx()->bounds();
  EXPECT_NEAR(b.x + b.width / 2, 50, 0.05);
  EXPECT_NEAR(b.y + b.height / 2, 30, 0.05);
  EXPECT_NEAR(b.height / 2, 30, 0.05);
  EXPECT_EQ(px(s, 50, 30), 0xFFFFFFFFu);
  EXPECT_EQ(px(s, 10, 30), 0xFF000000u);

  s->scale->set(2, 2);
  VxSpriteUtil::drawCircle(s);
  b = VxSpriteUtil::flashGfx()->bounds();
  EXPECT_NEAR(b.x + b.width / 2, 100, 0.05);
  EXPECT_NEAR(b.height / 2, 30, 0.05);
  s->scale->set(1, 1);

  struct Case {
    double x, y, radius, centreX, centreY, expectedRadius;
  };
  const Case cases[] = {{-1, 10, 0.5, 50, 10, 30}, {20, 20, -3, 20, 20, 30}, {20, 20, 1, 20, 20, 1},
                        {-2, -1, 5, -2, 30, 5}};
  for (const Case& c : cases) {
    VxSpriteUtil::drawCircle(s, c.x, c.y, c.radius);
    b = VxSpriteUtil::flashGfx()->bounds();
    EXPECT_NEAR(b.x + b.width / 2, c.centreX, 0.05) << c.x;
    EXPECT_NEAR(b.y + b.height / 2, c.centreY, 0.05) << c.y;
    EXPECT_NEAR(b.width / 2, c.expectedRadius, 0.05) << c.radius;
  }
}

TEST_F(SpriteUtilDrawing, TrianglesAndPolygons) {
  auto s = canvas();
  VxSpriteUtil::drawTriangle(s, 0, 0, 10);
  using P = std::tuple<Kind, double, double>;
  EXPECT_EQ(path(), (std::vector<P>{{Kind::MoveTo, 5, 0}, {Kind::LineTo, 10, 10}, {Kind::LineTo, 0, 10},
                                    {Kind::LineTo, 5, 0}}));

  auto a = VxPoint::get(1, 1), b = VxPoint::get(8, 1), c = VxPoint::get(8, 8);
  auto list = rt::make<rt::Array<VxPoint>>();
  list->push(a);
  list->push(b);
  list->push(c);
  VxSpriteUtil::drawPolygon(s, list);
  EXPECT_EQ(path(), (std::vector<P>{{Kind::MoveTo, 1, 1}, {Kind::LineTo, 8, 1}, {Kind::LineTo, 8, 8}}));
  ASSERT_EQ(list->length(), 3);
  EXPECT_EQ(list->get(0), a);
  EXPECT_EQ(list->get(2), c);

  // Null vertices are passed over, a null first one too, and stay in the list.
  list->set(0, nullptr);
  VxSpriteUtil::drawPolygon(s, list);
  EXPECT_EQ(path(), (std::vector<P>{{Kind::MoveTo, 8, 1}, {Kind::LineTo, 8, 8}}));
  ASSERT_EQ(list->length(), 3);
  EXPECT_FALSE(list->get(0));
  EXPECT_EQ(list->get(1), b);

  // An empty list draws nothing and still marks the sprite.
  auto plain = canvas();
  VxSpriteUtil::drawPolygon(plain, rt::make<rt::Array<VxPoint>>());
  EXPECT_TRUE(plain->dirty);
  EXPECT_EQ(px(plain, 5, 5), 0xFF000000u);
  EXPECT_TRUE(path().empty());
}

TEST_F(SpriteUtilDrawing, DrawStylesFillAndSharedBitmaps) {
  auto s = canvas();
  rt::Ref<rt::Record> none;
  VxSpriteUtil::updateSpriteGraphic(s, none);
  EXPECT_FALSE(none);
  auto style = record({{"clipRect", rt::Value(rt::make<prism::Rectangle>(0, 0, 5, 10))}});
  VxSpriteUtil::drawRect(s, 0, 0, 10, 10, static_cast<int32_t>(0xFFFFFFFF), nullptr, style);
  EXPECT_EQ(style->get("smoothing"), rt::Value(false));
  EXPECT_EQ(px(s, 4, 4), 0xFFFFFFFFu);
  EXPECT_EQ(px(s, 5, 4), 0xFF000000u);  // outside the clip

  // fill marks the sprite only when its frame image is a bitmap of its own.
  s->dirty = false;
  s->framePixels = s->get_pixels();
  VxSpriteUtil::fill(s, static_cast<int32_t>(0xFF123456));
  EXPECT_EQ(px(s, 9, 9), 0xFF123456u);
  EXPECT_FALSE(s->dirty);
  s->framePixels = nullptr;
  VxSpriteUtil::fill(s, 0);
  EXPECT_TRUE(s->dirty);

  // Two sprites of one graphic: both see the pixels, only the one drawn on is dirty.
  auto first = canvas(4, 4, 0xFF000000);
  auto second = rt::make<VxSprite>();
  second->loadGraphicFromSprite(first);
  second->dirty = false;
  first->dirty = false;
  VxSpriteUtil::drawRect(first, 0, 0, 4, 4);
  EXPECT_EQ(static_cast<uint32_t>(second->get_pixels()->getPixel32(1, 1)), 0xFFFFFFFFu);
  EXPECT_TRUE(first->dirty);
  EXPECT_FALSE(second->dirty);

  EXPECT_EQ(vxtest::thrownText([] { VxSpriteUtil::drawRect(nullptr, 0, 0, 1, 1); }), "Null Object Reference");
  EXPECT_EQ(vxtest::thrownText([] { VxSpriteUtil::fill(rt::make<VxSprite>(), 0); }), "Null Object Reference");
}

// The draw style's matrix, colour transform and blend mode reach the render; values of
// another kind count as absent.
TEST_F(SpriteUtilDrawing, DrawStylesPlaceTintAndBlend) {
  auto moved = rt::make<prism::Matrix>();
  moved->translate(5, 0);
  auto noRed = rt::make<prism::ColorTransform>(0, 1, 1, 1);
  struct Case {
    const char* name;
    rt::Ref<rt::Record> style;
    uint32_t fill, left, right;  // fill of the rectangle (0, 0, 5, 10); pixels (2, 5) and (7, 5)
  };
  const Case cases[] = {
      {"matrix", record({{"matrix", rt::Value(moved)}}), 0xFFFFFFFF, 0xFFFF0000, 0xFFFFFFFF},
      {"colour transform", record({{"colorTransform", rt::Value(noRed)}}), 0xFFFFFFFF, 0xFF00FFFF, 0xFFFF0000},
      {"blend", record({{"blendMode", "add"}}), 0xFF00FF00, 0xFFFFFF00, 0xFFFF0000},
      {"other kinds", record({{"matrix", "x"}, {"colorTransform", 5}, {"clipRect", rt::Value(moved)}}), 0xFFFFFFFF,
       0xFFFFFFFF, 0xFFFF0000},
  };
  for (const Case& c : cases) {
    auto s = canvas(10, 10, 0xFFFF0000);
    VxSpriteUtil::drawRect(s, 0, 0, 5, 10, static_cast<int32_t>(c.fill), nullptr, c.style);
    EXPECT_EQ(px(s, 2, 5), c.left) << c.name;
    EXPECT_EQ(px(s, 7, 5), c.right) << c.name;
    EXPECT_TRUE(s->dirty) << c.name;
  }
}

TEST_F(SpriteUtilDrawing, ByNameDefaults) {
  const rt::ClassInfo* cls = rt::Type::resolveClass("vexel.util.VxSpriteUtil");
  ASSERT_NE(cls, nullptr);
  auto s = canvas();
  rt::Reflect::callNamed(cls->asValue(), "drawRect", std::vector<rt::Value>{rt::Value(s), 0, 0, 2, 2});
  EXPECT_EQ(px(s, 1, 1), 0xFFFFFFFFu);
  rt::Reflect::callNamed(cls->asValue(), "drawCircle", std::vector<rt::Value>{rt::Value(s)});
  auto b = VxSpriteUtil::flashGfx()->bounds();
  EXPECT_NEAR(b.x + b.width / 2, 5, 0.05);
  // A coordinate or size without a default counts as 0: an empty rectangle.
  auto empty = canvas();
  rt::Reflect::callNamed(cls->asValue(), "drawRect", std::vector<rt::Value>{rt::Value(empty), 2, 2});
  EXPECT_EQ(px(empty, 2, 2), 0xFF000000u);
  EXPECT_TRUE(empty->dirty);

  // The surface is two plain static fields: read, replaced (a value of another kind
  // stores null) and put back by name.
  const rt::Value holder = cls->asValue();
  EXPECT_EQ(rt::Reflect::field(holder, "flashGfxSprite").as<prism::Sprite>(), VxSpriteUtil::flashGfxSprite());
  EXPECT_EQ(rt::Reflect::field(holder, "flashGfx").as<prism::Graphics>(), VxSpriteUtil::flashGfx());
  const auto surface = VxSpriteUtil::flashGfxSprite();
  const auto graphics = VxSpriteUtil::flashGfx();
  auto other = rt::make<prism::Sprite>();
  rt::Reflect::setField(holder, "flashGfxSprite", rt::Value(other));
  EXPECT_EQ(VxSpriteUtil::flashGfxSprite(), other);
  rt::Reflect::setProperty(holder, "flashGfx", rt::Value(rt::make<prism::Rectangle>()));
  EXPECT_TRUE(rt::Reflect::getProperty(holder, "flashGfx").isNull());
  rt::Reflect::setField(holder, "flashGfxSprite", rt::Value(surface));
  rt::Reflect::setField(holder, "flashGfx", rt::Value(graphics));
  EXPECT_EQ(VxSpriteUtil::flashGfx(), graphics);
}

// On screen: the graphic's bitmap changes in place, and the sprite shows the change at
// its next draw, also after it was drawn before.
class SpriteUtilOnScreen : public vxtest::DrawnBothWays {};
VX_DRAWN_BOTH_WAYS(SpriteUtilOnScreen);

TEST_P(SpriteUtilOnScreen, DrawnPixelsAndTintsShowAtTheNextDraw) {
  auto s = rt::make<VxSprite>(100, 100);
  s->makeGraphic(20, 20, static_cast<int32_t>(0xFF0000FF), true);
  vxtest::probe()->add(s);
  show();
  EXPECT_EQ(vxtest::readPixel(105, 110), vxtest::rgb(0x0000FF));

  VxSpriteUtil::drawRect(s, 0, 0, 10, 20, static_cast<int32_t>(0xFFFF0000));
  show();
  EXPECT_EQ(vxtest::readPixel(105, 110), vxtest::rgb(0xFF0000));
  EXPECT_EQ(vxtest::readPixel(115, 110), vxtest::rgb(0x0000FF));

  VxSpriteUtil::setTint(s, static_cast<int32_t>(0xFF00FF00));
  show();
  EXPECT_EQ(vxtest::readPixel(105, 110), vxtest::rgb(0x00FF00));
  VxSpriteUtil::setBrightness(s, 0);
  VxSpriteUtil::fill(s, static_cast<int32_t>(0xFFFFFFFF));
  show();
  EXPECT_EQ(vxtest::readPixel(115, 110), vxtest::rgb(0xFFFFFF));
}

}  // namespace
