/*
 * Checks a pool that keeps bitmaps for reuse in a doubly linked list. put adds at the head, get
 * takes out the most recent bitmap that fits or makes a new one, and going over the maximum length
 * disposes bitmaps from the tail. The pool is static and shared by the whole process, so the
 * fixture resets it around each test. Whether a bitmap was disposed is read from get_readable.
 */
#include <gtest/gtest.h>

#include <vector>

#include "runtime/Reflect.h"
#include "vexel/util/VxBitmapDataPool.h"

namespace {

using prism::BitmapData;
using vexel::util::VxBitmapDataPool;
using Bmp = rt::Ref<BitmapData>;

class BitmapPool : public testing::Test {
 protected:
  void SetUp() override { reset(); }
  void TearDown() override { reset(); }
  // clear leaves the maximum length as it is, so a test that lowered it would affect the next one
  // unless it is set again here.
  static void reset() {
    VxBitmapDataPool::clear();
    VxBitmapDataPool::set_maxLength(8);
  }
  // The odd fill colour marks pixels the pool has not touched, which lets the tests tell a partial
  // fill from a full one.
  static Bmp bitmap(int32_t w, int32_t h, bool transparent = true) { return rt::make<BitmapData>(w, h, transparent, 0x11223344); }
};

TEST_F(BitmapPool, NewBitmapsWhenNothingFits) {
  // No fill colour is given, and a new bitmap then comes out white.
  auto white = VxBitmapDataPool::get(4, 3, false);
  EXPECT_EQ(white->get_width(), 4);
  EXPECT_EQ(white->get_height(), 3);
  EXPECT_FALSE(white->get_transparent());
  EXPECT_EQ(static_cast<uint32_t>(white->getPixel32(0, 0)), 0xFFFFFFFFu);
  EXPECT_EQ(VxBitmapDataPool::get(2, 2, true, 0)->getPixel32(1, 1), 0);
}

TEST_F(BitmapPool, ReusesTheMostRecentFitAndFillsOnlyTheRequestedArea) {
  auto big = bitmap(20, 20);
  VxBitmapDataPool::put(big);
  // Exact size asked: a new bitmap, the big one stays.
  auto exact = VxBitmapDataPool::get(10, 10, true, std::nullopt, true);
  EXPECT_NE(exact, big);
  EXPECT_EQ(VxBitmapDataPool::length, 1);
  // Opacity must match.
  EXPECT_NE(VxBitmapDataPool::get(10, 10, false), big);

  auto reused = VxBitmapDataPool::get(10, 10, true, 0xFF00FF00);
  EXPECT_EQ(reused, big);
  // The taken bitmap was the sole node, so both ends of the list must be empty too.
  EXPECT_EQ(VxBitmapDataPool::length, 0);
  EXPECT_FALSE(VxBitmapDataPool::_head);
  EXPECT_FALSE(VxBitmapDataPool::_tail);
  // (9, 9) is the last pixel inside the requested 10 x 10 area and (10, 10) the first beyond it,
  // which keeps its old colour.
  EXPECT_EQ(static_cast<uint32_t>(big->getPixel32(9, 9)), 0xFF00FF00u);
  EXPECT_EQ(static_cast<uint32_t>(big->getPixel32(10, 10)), 0x11223344u);

  // Without a fill the old pixels stay; of two fits the one put last wins.
  auto older = bitmap(8, 8), newer = bitmap(8, 8);
  VxBitmapDataPool::put(older);
  VxBitmapDataPool::put(newer);
  auto got = VxBitmapDataPool::get(4, 4);
  EXPECT_EQ(got, newer);
  EXPECT_EQ(static_cast<uint32_t>(got->getPixel32(0, 0)), 0x11223344u);
  EXPECT_EQ(VxBitmapDataPool::_head->bmd, older);
  EXPECT_EQ(VxBitmapDataPool::_tail->bmd, older);
}

TEST_F(BitmapPool, TheBoundDisposesTheOldestFirst) {
  // Holds its own references, so the bitmaps can still be examined after the pool has let them go.
  std::vector<Bmp> put;
  // Nine bitmaps against a maximum of 8: the ninth put pushes out put[0].
  for (int i = 0; i < 9; ++i) {
    put.push_back(bitmap(1 + i, 1));
    VxBitmapDataPool::put(put.back());
  }
  EXPECT_EQ(VxBitmapDataPool::length, 8);
  EXPECT_FALSE(put[0]->get_readable());
  EXPECT_TRUE(put[1]->get_readable());
  EXPECT_EQ(VxBitmapDataPool::_tail->bmd, put[1]);
  EXPECT_EQ(VxBitmapDataPool::_head->bmd, put[8]);

  // Lowering the maximum disposes the oldest beyond it; the links stay whole both ways.
  VxBitmapDataPool::set_maxLength(2);
  EXPECT_EQ(VxBitmapDataPool::length, 2);
  // Of the eight held, put[7] and put[8] are the newest two and stay.
  for (int i = 1; i <= 6; ++i) EXPECT_FALSE(put[i]->get_readable()) << i;
  EXPECT_EQ(VxBitmapDataPool::_tail->bmd, put[7]);
  // With two nodes left, the one before the tail is the head. prev is a weak link, so it has to be
  // locked before it can be compared.
  EXPECT_EQ(VxBitmapDataPool::_tail->prev.lock(), VxBitmapDataPool::_head);
  EXPECT_FALSE(VxBitmapDataPool::_tail->next);
  // get never hands out a disposed bitmap.
  auto got = VxBitmapDataPool::get(1, 1);
  EXPECT_TRUE(got->get_readable());

  VxBitmapDataPool::set_maxLength(1);
  auto a = bitmap(2, 2), b = bitmap(2, 2);
  VxBitmapDataPool::put(a);
  // With room for one, this put disposes a and leaves b as both head and tail.
  VxBitmapDataPool::put(b);
  EXPECT_EQ(VxBitmapDataPool::length, 1);
  EXPECT_FALSE(a->get_readable());
  EXPECT_EQ(VxBitmapDataPool::_head, VxBitmapDataPool::_tail);
}

TEST_F(BitmapPool, PutIgnoresNullRepeatsAndNoRoom) {
  auto b = bitmap(3, 3);
  VxBitmapDataPool::put(nullptr);
  VxBitmapDataPool::put(b);
  VxBitmapDataPool::put(b);  // already held: not added twice
  EXPECT_EQ(VxBitmapDataPool::length, 1);
  EXPECT_EQ(VxBitmapDataPool::get(3, 3), b);
  // The get above took b out, so the pool has nothing to give and a new bitmap comes back.
  EXPECT_NE(VxBitmapDataPool::get(3, 3), b);

  VxBitmapDataPool::set_maxLength(0);
  VxBitmapDataPool::put(b);
  EXPECT_EQ(VxBitmapDataPool::length, 0);
  // A bitmap refused for lack of room is not disposed and still belongs to the caller, unlike one
  // pushed out by a later put.
  EXPECT_TRUE(b->get_readable());
}

TEST_F(BitmapPool, ClearDisposesEverythingAndByName) {
  auto a = bitmap(2, 2), b = bitmap(2, 2);
  VxBitmapDataPool::put(a);
  VxBitmapDataPool::put(b);
  VxBitmapDataPool::clear();
  EXPECT_EQ(VxBitmapDataPool::length, 0);
  EXPECT_FALSE(a->get_readable());
  EXPECT_FALSE(b->get_readable());
  EXPECT_EQ(VxBitmapDataPool::maxLength, 8);
  EXPECT_NE(VxBitmapDataPool::get(2, 2), a);

  const rt::ClassInfo* cls = rt::Type::resolveClass("vexel.util.VxBitmapDataPool");
  ASSERT_NE(cls, nullptr);
  const rt::Value pool = cls->asValue();
  for (int i = 0; i < 3; ++i) VxBitmapDataPool::put(bitmap(1, 1));
  rt::Reflect::setProperty(pool, "maxLength", 1);  // through set_maxLength: trims
  EXPECT_EQ(VxBitmapDataPool::length, 1);
  EXPECT_EQ(rt::Reflect::getProperty(pool, "length"), rt::Value(1));
  // The one bitmap held is 1 x 1, too small for 5 x 5, so a new one is made. The null fill gives
  // white, which reads as -1 in a signed integer.
  auto taken = rt::Reflect::callNamed(pool, "get", std::vector<rt::Value>{5, 5, true, rt::Value(), rt::Value()});
  EXPECT_EQ(taken.as<BitmapData>()->getPixel32(0, 0), -1);
  EXPECT_EQ(rt::Reflect::field(pool, "_rect").as<prism::Rectangle>(), VxBitmapDataPool::_rect());
  EXPECT_EQ(rt::Reflect::field(pool, "_head").as<vexel::util::VxBitmapDataPoolNode>(), VxBitmapDataPool::_head);
  EXPECT_TRUE(rt::Type::resolveClass("vexel.util._VxBitmapDataPool.VxBitmapDataPoolNode"));
}

}  // namespace
