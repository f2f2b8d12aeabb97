#include <gtest/gtest.h>

#include <optional>
#include <utility>
#include <vector>

#include "platform/prism/geom/Rectangle.h"
#include "runtime/Reflect.h"
#include "vexel/VxCamera.h"
#include "vexel/VxG.h"
#include "vexel/VxSprite.h"
#include "vexel/group/VxGroup.h"
#include "vexel/tile/VxTileblock.h"
#include "vexel/support/EngineHarness.h"
#include "vexel/util/VxBitmapDataPool.h"
#include "vexel/util/VxCollision.h"

namespace {

using vexel::VxSprite;
using vexel::math::VxPoint;
using vexel::math::VxRect;
using vexel::util::VxCollision;

TEST(Collision, SegmentEntryAndExitOfARectangle) {
  struct Case {
    double sx, sy, ex, ey;
    std::optional<std::pair<double, double>> entry;
  };
  const Case cases[] = {
      {0, 15, 30, 15, std::pair{10.0, 15.0}}, {30, 15, 0, 15, std::pair{20.0, 15.0}},
      {15, 0, 15, 30, std::pair{15.0, 10.0}}, {15, 30, 15, 0, std::pair{15.0, 20.0}},
      {0, 0, 30, 30, std::pair{10.0, 10.0}},  {15, 15, 40, 40, std::pair{15.0, 15.0}},
      {0, 0, 5, 5, std::nullopt},              {0, 30, 30, 25, std::nullopt},
  };
  for (const Case& c : cases) {
    VxPoint got = VxCollision::calcRectEntry(VxRect::get(10, 10, 10, 10), VxPoint::get(c.sx, c.sy),
                                             VxPoint::get(c.ex, c.ey));
    ASSERT_EQ(static_cast<bool>(got), c.entry.has_value()) << c.sx << "," << c.sy;
    if (got) {
      EXPECT_NEAR(got->x, c.entry->first, 1e-9) << c.sx << "," << c.sy;
      EXPECT_NEAR(got->y, c.entry->second, 1e-9) << c.sx << "," << c.sy;
    }
  }
  // Entering through the top edge: from (12, 0) to (22, 20), y = 2x - 24 meets y 10 at x 17.
  VxPoint top = VxCollision::calcRectEntry(VxRect::get(10, 10, 10, 10), VxPoint::get(12, 0), VxPoint::get(22, 20));
  EXPECT_NEAR(top->x, 17, 1e-9);
  EXPECT_NEAR(top->y, 10, 1e-9);

  VxPoint exit = VxCollision::calcRectExit(VxRect::get(10, 10, 10, 10), VxPoint::get(15, 15), VxPoint::get(40, 15));
  EXPECT_EQ(exit->x, 20);
  EXPECT_EQ(exit->y, 15);

  // A given result is filled and returned; weak arguments go back to their pools.
  VxPoint result = VxPoint::get();
  VxRect::Ref rect = VxRect::weak(10, 10, 10, 10);
  VxPoint start = VxPoint::weak(0, 15), end = VxPoint::weak(30, 15);
  EXPECT_EQ(VxCollision::calcRectEntry(rect, start, end, result), result);
  EXPECT_EQ(result->x, 10);
  EXPECT_TRUE(rect->_inPool);
  EXPECT_TRUE(start->_inPool);
  EXPECT_TRUE(end->_inPool);
  VxRect::Ref missRect = VxRect::weak(10, 10, 10, 10);
  VxPoint missStart = VxPoint::weak(0, 0);
  EXPECT_FALSE(VxCollision::calcRectEntry(missRect, missStart, VxPoint::get(5, 5)));
  EXPECT_TRUE(missRect->_inPool);
  EXPECT_TRUE(missStart->_inPool);
}

class PixelCollision : public ::testing::Test {
 protected:
  void SetUp() override {
    vxtest::game();
    vxtest::resetLoop();
    vexel::util::VxBitmapDataPool::clear();
  }
  // A 10 x 4 sprite, opaque only on its left half.
  static VxSprite::Ref bar(double x, double y) {
    auto s = rt::make<VxSprite>();
    auto pixels = rt::make<prism::BitmapData>(10, 4, true, 0);
    pixels->fillRect(0, 0, 5, 4, static_cast<int32_t>(0xFFFF0000));
    s->loadGraphic(rt::Value(pixels));
    s->setPosition(x, y);
    return s;
  }
};

TEST_F(PixelCollision, OpaquePixelsInBothDecide) {
  auto a = bar(0, 0);
  EXPECT_TRUE(VxCollision::pixelPerfectCheck(a, bar(4, 0)));   // a's column 4 meets b's column 0
  EXPECT_FALSE(VxCollision::pixelPerfectCheck(a, bar(6, 0)));  // a's transparent half only
  EXPECT_FALSE(VxCollision::pixelPerfectCheck(a, bar(10, 0)));  // edge to edge
  EXPECT_FALSE(VxCollision::pixelPerfectCheck(a, bar(9.5, 0)));  // half a pixel

  // Turned a quarter about its centre, b stands upright: its opaque half is on top.
  // Both sprites are drawn into pool bitmaps. A reused pool bitmap keeps its old
  // pixels, so the pool is seeded with opaque white ones: the test must clear the area
  // it draws into, or b's transparent half would read as opaque.
  using vexel::util::VxBitmapDataPool;
  auto stale1 = rt::make<prism::BitmapData>(16, 16, true, -1), stale2 = rt::make<prism::BitmapData>(16, 16, true, -1);
  VxBitmapDataPool::put(stale1);
  VxBitmapDataPool::put(stale2);
  auto below = bar(0, -2);  // spans x 3..7 and y -5..5, transparent from y 0 on
  below->set_angle(90);
  EXPECT_FALSE(VxCollision::pixelPerfectCheck(a, below));
  ASSERT_EQ(VxBitmapDataPool::length, 2);  // both borrowed and both back
  EXPECT_TRUE((VxBitmapDataPool::_head->bmd == stale1 && VxBitmapDataPool::_tail->bmd == stale2) ||
              (VxBitmapDataPool::_head->bmd == stale2 && VxBitmapDataPool::_tail->bmd == stale1));

  auto b = bar(0, 0);  // spans x 3..7, opaque from y -3 to 2
  b->set_angle(90);
  EXPECT_TRUE(VxCollision::pixelPerfectCheck(a, b));
  EXPECT_EQ(VxBitmapDataPool::length, 2);
  auto far = bar(6, 0);  // spans x 9..13: meets only a's transparent half
  far->set_angle(90);
  EXPECT_FALSE(VxCollision::pixelPerfectCheck(a, far));
  EXPECT_EQ(VxBitmapDataPool::length, 2);
  // A scale alone also draws through the pool; the 20-pixel-wide image needs a new
  // bitmap, which joins the pool afterwards.
  auto wide = bar(0, 0);
  wide->scale->set(2, 1);
  EXPECT_TRUE(VxCollision::pixelPerfectCheck(a, wide));
  EXPECT_EQ(VxBitmapDataPool::length, 3);
  EXPECT_GE(VxBitmapDataPool::_head->bmd->get_width(), 20);
}

TEST_F(PixelCollision, AlphaToleranceAndTheFacadeDefault) {
  auto tinted = [](double x, uint32_t argb) {
    auto s = rt::make<VxSprite>();
    s->loadGraphic(rt::Value(rt::make<prism::BitmapData>(4, 4, true, static_cast<int32_t>(argb))));
    s->setPosition(x, 0);
    return s;
  };
  struct Case {
    uint32_t argb;
    int32_t tolerance;
    bool expected;
  };
  const Case cases[] = {{0x01FF0000, 1, true}, {0x01FF0000, 2, false}, {0xFEFF0000, 254, true},
                        {0xFEFF0000, 255, false}, {0x00FF0000, 0, true}};
  for (const Case& c : cases)
    EXPECT_EQ(VxCollision::pixelPerfectCheck(tinted(0, c.argb), tinted(2, c.argb), c.tolerance), c.expected)
        << std::hex << c.argb << " " << std::dec << c.tolerance;
  // The facade's own default is 255: only fully opaque pixels in both count.
  EXPECT_TRUE(VxCollision::pixelPerfectCheck(tinted(0, 0xFEFF0000), tinted(2, 0xFEFF0000)));
  EXPECT_FALSE(vexel::VxG::pixelPerfectOverlap(tinted(0, 0xFEFF0000), tinted(2, 0xFEFF0000)));
  EXPECT_TRUE(vexel::VxG::pixelPerfectOverlap(tinted(0, 0xFFFF0000), tinted(2, 0xFFFF0000)));
}

TEST_F(PixelCollision, PointChecksCompareThePixelAlpha) {
  auto s = rt::make<VxSprite>();
  s->loadGraphic(rt::Value(rt::make<prism::BitmapData>(4, 4, true, static_cast<int32_t>(0x80FF0000))));
  EXPECT_TRUE(VxCollision::pixelPerfectPointCheck(1, 1, s, 128));
  EXPECT_FALSE(VxCollision::pixelPerfectPointCheck(1, 1, s, 129));
  EXPECT_FALSE(VxCollision::pixelPerfectPointCheck(10, 10, s, 1));
  // The sprite's alpha scales the pixel's: 128 at half alpha counts as 64.
  s->set_alpha(0.5);
  EXPECT_TRUE(VxCollision::pixelPerfectPointCheck(1, 1, s, 64));
  EXPECT_FALSE(VxCollision::pixelPerfectPointCheck(1, 1, s, 65));
}

TEST_F(PixelCollision, ReachableByName) {
  const rt::ClassInfo* cls = rt::Type::resolveClass("vexel.util.VxCollision");
  ASSERT_NE(cls, nullptr);
  const rt::Value holder = cls->asValue();
  // Overlap (4, 0, 6, 4): afterwards the bounds hold the rectangles that were read.
  EXPECT_TRUE(rt::Reflect::callNamed(holder, "pixelPerfectCheck", std::vector<rt::Value>{rt::Value(bar(0, 0)),
                                                                                      rt::Value(bar(4, 0))})
                  .toBool());
  auto boundsA = rt::Reflect::field(holder, "boundsA").as<VxRect>();
  auto boundsB = rt::Reflect::field(holder, "boundsB").as<VxRect>();
  ASSERT_TRUE(boundsA && boundsB);
  EXPECT_EQ(std::vector<double>({boundsA->x, boundsA->y, boundsA->width, boundsA->height}),
            std::vector<double>({4, 0, 6, 4}));
  EXPECT_EQ(std::vector<double>({boundsB->x, boundsB->y, boundsB->width, boundsB->height}),
            std::vector<double>({0, 0, 6, 4}));
  EXPECT_EQ(rt::Reflect::field(holder, "intersect").as<VxRect>()->x, 4);
  for (const char* name : {"pointA", "pointB", "centerA", "centerB", "matrixA", "matrixB", "testMatrix", "flashRect"})
    EXPECT_FALSE(rt::Reflect::field(holder, name).isNull()) << name;
  // A value of the wrong type stored by name becomes null.
  const rt::Value saved = rt::Reflect::field(holder, "testMatrix");
  rt::Reflect::setField(holder, "testMatrix", rt::Value(rt::make<prism::Rectangle>()));
  EXPECT_TRUE(rt::Reflect::field(holder, "testMatrix").isNull());
  rt::Reflect::setField(holder, "testMatrix", saved);
  EXPECT_EQ(VxCollision::scratch().testMatrix, saved.as<vexel::math::VxMatrix>());

  // Walls placed outside unless told otherwise.
  auto camera = rt::make<vexel::VxCamera>(0, 0, 640, 480, 1);
  auto walls = rt::Reflect::callNamed(holder, "createCameraWall", std::vector<rt::Value>{rt::Value(camera), rt::Value(), 16})
                   .as<vexel::group::VxTypedGroup>();
  ASSERT_TRUE(walls);
  EXPECT_EQ(rt::Value(walls->members->get(0)).as<vexel::tile::VxTileblock>()->x, -16);
}

TEST_F(PixelCollision, CameraWallsFrameTheView) {
  auto camera = rt::make<vexel::VxCamera>(0, 0, 640, 480, 1);
  auto saved = vexel::VxG::worldBounds->copyTo(VxRect::get());
  auto walls = VxCollision::createCameraWall(camera, true, 16, true);
  struct Box {
    double x, y, w, h;
  };
  const Box outside[] = {{-16, 0, 16, 480}, {640, 0, 16, 480}, {-16, -16, 672, 16}, {-16, 480, 672, 16}};
  ASSERT_EQ(walls->length, 4);
  for (int i = 0; i < 4; ++i) {
    auto block = rt::Value(walls->members->get(i)).as<vexel::tile::VxTileblock>();
    ASSERT_TRUE(block);
    EXPECT_EQ(block->x, outside[i].x) << i;
    EXPECT_EQ(block->y, outside[i].y) << i;
    EXPECT_EQ(block->frameWidth, outside[i].w) << i;
    EXPECT_EQ(block->frameHeight, outside[i].h) << i;
    EXPECT_FALSE(block->active);
    EXPECT_TRUE(block->immovable);
  }
  EXPECT_EQ(vexel::VxG::worldBounds->x, -16);
  EXPECT_EQ(vexel::VxG::worldBounds->height, 512);
  auto moved = rt::make<vexel::VxCamera>(100, 50, 640, 480, 1);
  auto inside = VxCollision::createCameraWall(moved, false, 16);
  auto bottom = rt::Value(inside->members->get(3)).as<vexel::tile::VxTileblock>();
  EXPECT_EQ(bottom->y, 50 + 480 - 16);
  auto outsideBottom = rt::Value(VxCollision::createCameraWall(moved, true, 16)->members->get(3)).as<vexel::tile::VxTileblock>();
  EXPECT_EQ(outsideBottom->x, 84);
  EXPECT_EQ(outsideBottom->y, 530);
  vexel::VxG::worldBounds->copyFrom(saved);

  // Inside walls thicker than half the view: the side blocks get no height at all.
  auto small = rt::make<vexel::VxCamera>(0, 0, 100, 100, 1);
  auto thick = VxCollision::createCameraWall(small, false, 60);
  ASSERT_EQ(thick->length, 4);
  auto side = rt::Value(thick->members->get(0)).as<vexel::tile::VxTileblock>();
  EXPECT_EQ(side->y, 60);
  EXPECT_EQ(side->frameHeight, 0);
  EXPECT_EQ(side->get_height(), 0);
  auto top = rt::Value(thick->members->get(2)).as<vexel::tile::VxTileblock>();
  EXPECT_EQ(top->frameWidth, 100);
  EXPECT_EQ(top->frameHeight, 60);
}

}  // namespace
