// What one object lays in a draw when a scale or a size multiplies its copies: at most the
// draw bound's, said once on the log for the object, and the frame ends in good time.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "platform/prism/BitmapData.h"
#include "runtime/Record.h"
#include "support/Watchdog.h"
#include "vexel/VxCamera.h"
#include "vexel/VxG.h"
#include "vexel/addons/display/VxBackdrop.h"
#include "vexel/addons/display/VxGridOverlay.h"
#include "vexel/addons/transition/TransitionData.h"
#include "vexel/addons/transition/TransitionTiles.h"
#include "vexel/addons/ui/U.h"
#include "vexel/graphics/frames/VxTileFrames.h"
#include "vexel/graphics/tile/VxDrawQuadsItem.h"
#include "vexel/system/frontEnds/BitmapFrontEnd.h"
#include "vexel/math/VxPoint.h"
#include "vexel/support/DrawingTest.h"
#include "vexel/support/LogCapture.h"
#include "vexel/tile/VxTileblock.h"
#include "vexel/util/VxBitmapDataUtil.h"
#include "vexel/util/VxDrawBound.h"

using namespace vexel;
using util::VxDrawBound;

namespace {

constexpr int32_t kMost = VxDrawBound::kMostCopies;

// Lines of the log that say a bound cut what `what` laid; a tile set scaled tile by tile
// is bound by its pixels.
int cuts(const vxtest::LogCapture& log, const std::string& what) {
  const int64_t most = what == "U tiles" ? addons::ui::U::kMostTilePixels : kMost;
  int n = 0;
  for (const std::string& line : log.texts)
    if (line.find(what + ": laid " + std::to_string(most) + " of the ") != std::string::npos) ++n;
  return n;
}

rt::Ref<prism::BitmapData> picture(int32_t width, int32_t height) {
  return rt::make<prism::BitmapData>(width, height, true, static_cast<int32_t>(0xFFFF0000u));
}

// The quads a draw left in the main camera's draw stack (none in blit rendering, which
// draws each copy at once).
int64_t quadsDrawn(const std::function<void()>& draw) {
  VxG::camera->clearDrawStack();
  draw();
  int64_t quads = 0;
  for (auto item = VxG::camera->_headOfDrawStack; item; item = item->next)
    if (auto batch = rt::dynamicCast<graphics::tile::VxDrawQuadsItem>(item)) quads += batch->transforms->length() / 6;
  VxG::camera->clearDrawStack();
  return quads;
}

class DrawBound : public vxtest::DrawnBothWays {};

VX_DRAWN_BOTH_WAYS(DrawBound);

}  // namespace

TEST(DrawBoundCounts, CopiesAndGridsPastTheBoundAreCutAndSaidOnce) {
  struct Copies { double wanted; int32_t laid; bool cut; };
  const double inf = std::numeric_limits<double>::infinity();
  const Copies copies[] = {{std::nan(""), 0, false}, {-5, 0, false}, {0.5, 0, false}, {10, 10, false},
                           {kMost, kMost, false},    {kMost + 1.0, kMost, true}, {1e300, kMost, true}, {inf, kMost, true}};
  for (const Copies& c : copies) {
    VxDrawBound bound("test");
    EXPECT_EQ(bound.copies(c.wanted), c.laid) << c.wanted;
  }
  struct Grid { int32_t across, down, laidAcross, laidDown; };
  const Grid grids[] = {{10, 10, 10, 10},       {256, 256, 256, 256},   {100000, 100000, kMost, 1},
                        {3, 1000000, 3, kMost / 3}, {0, 2000000000, 0, 2000000000}, {-4, 7, 0, 7}};
  for (const Grid& g : grids) {
    VxDrawBound bound("test");
    int32_t across = g.across, down = g.down;
    bound.grid(across, down);
    EXPECT_EQ(across, g.laidAcross) << g.across << " x " << g.down;
    EXPECT_EQ(down, g.laidDown) << g.across << " x " << g.down;
  }
}

// Each object whose copies a scale or a size multiplies, at a value that asks for millions
// or billions of them: drawn (or made) twice, it lays at most the bound's copies, says so in
// one line, and each draw ends well within a frame's worth of seconds.
TEST_P(DrawBound, EveryObjectLaysAtMostTheBoundsCopiesAndSaysSoOnce) {
  vxtest::Watchdog watchdog(std::chrono::seconds(300));
  struct Row {
    const char* what;
    // Lays the object's copies; gives those the last draw laid where they can be counted,
    // else -1.
    std::function<int64_t()> lay;
  };
  rt::Ref<addons::display::VxBackdrop> backdrop;
  auto makeBackdrop = [&](bool blitImage) {
    backdrop = rt::make<addons::display::VxBackdrop>(rt::Value(picture(10, 10)));
    backdrop->drawBlit = blitImage;
    backdrop->scale.set(0.001, 0.001);
  };
  const Row rows[] = {
      // A picture of 10 px at a scale of 0.001 drawn quad by quad, or copy by copy.
      {"VxBackdrop tiles",
       [&]() -> int64_t {
         if (!backdrop || backdrop->drawBlit) makeBackdrop(false);
         const int64_t quads = quadsDrawn([&] { backdrop->draw(); });
         return blit() ? -1 : quads;
       }},
      // Copies of next to no width at a scale of 1: the blit rendering's pixel copies.
      {"VxBackdrop tiles",
       [&]() -> int64_t {
         if (!backdrop || backdrop->scale->x != 1) {
           makeBackdrop(false);
           backdrop->scale.set(1, 1);
           backdrop->spacing.set(-9.999, -9.999);
         }
         const int64_t quads = quadsDrawn([&] { backdrop->draw(); });
         return blit() ? -1 : quads;
       }},
      // The pre-rendered block of copies, made at most the bound's copies wide and high.
      {"VxBackdrop tiles",
       [&]() -> int64_t {
         if (!backdrop || !backdrop->drawBlit) makeBackdrop(true);
         backdrop->draw();
         EXPECT_TRUE(backdrop->_blitGraphic);
         return -1;
       }},
      // Tiles of a hundredth of a pixel over the view.
      {"TransitionTiles tiles",
       []() -> int64_t {
         auto data = rt::make<addons::transition::TransitionData>(
             "tiles", static_cast<int32_t>(0xFF000000u), 1.0, math::VxPoint::get(1, 0),
             rt::Value(rt::record({{"asset", rt::Value()}, {"width", rt::Value(0.01)}, {"height", rt::Value(0.01)}})));
         data->region = rt::make<math::VxRect>(0, 0, 1280, 720);
         auto effect = rt::make<addons::transition::TransitionTiles>(data);
         const int64_t made = effect->_grpSprites->group->members->length();
         effect->destroy();
         return made;
       }},
      // Tiles of a pixel in a block of 2048 x 2048.
      {"VxTileblock tiles",
       []() -> int64_t {
         auto block = rt::make<tile::VxTileblock>(0, 0, 2048, 2048);
         block->loadTiles(rt::Value(picture(1, 1)), 1, 1);
         block->destroy();
         return -1;
       }},
      // Cells of a pixel over 4096 x 4096.
      {"VxGridOverlay cells",
       []() -> int64_t {
         const int32_t first = static_cast<int32_t>(0xFF0000FFu), second = static_cast<int32_t>(0xFF00FF00u);
         auto grid = addons::display::VxGridOverlay::createGrid(1, 1, 4096, 4096, true, first, second);
         EXPECT_EQ(grid->getPixel32(0, 0), first);
         // Rows past the bound are left as the picture was made.
         EXPECT_NE(grid->getPixel32(0, 4095), first);
         EXPECT_NE(grid->getPixel32(0, 4095), second);
         return -1;
       }},
      // A sheet cut into frames of a pixel, from the whole picture or from a frame of it.
      {"VxTileFrames frames",
       []() -> int64_t {
         auto graphic = VxG::bitmap->add(rt::Value(picture(4096, 64)), true);
         auto frames = graphics::frames::VxTileFrames::fromGraphic(graphic, math::VxPoint::get(1, 1));
         EXPECT_LE(int64_t{frames->numCols} * frames->numRows, kMost);
         return frames->frames->length();
       }},
      // A tile set scaled tile by tile into twice the pixels of its bound: the rows past it
      // are left out.
      {"U tiles",
       []() -> int64_t {
         VxG::bitmap->add(rt::Value(picture(4096, 2048)), false, rt::String("drawBoundTiles"));
         auto scaled = addons::ui::U::scaleTileBmp(rt::String("drawBoundTiles"), 2, 64, 64, -1, -1, false);
         EXPECT_TRUE(scaled);
         if (scaled) {
           EXPECT_EQ(int64_t{scaled->get_width()} * scaled->get_height(), addons::ui::U::kMostTilePixels);
         }
         VxG::bitmap->removeByKey(rt::String("drawBoundTiles"));
         return -1;
       }},
      // A sheet of frames of a pixel, and a border of a thousand million columns.
      {"VxBitmapDataUtil frames",
       []() -> int64_t {
         util::VxBitmapDataUtil::addSpacesAndBorders(picture(4096, 64), math::VxPoint::get(1, 1));
         return -1;
       }},
      {"VxBitmapDataUtil border copies",
       []() -> int64_t {
         util::VxBitmapDataUtil::copyBorderPixels(picture(64, 64), 1, 1, 0, 0, 1000000000, 1000000000, 1, 1);
         return -1;
       }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    watchdog.watch(row.what);
    vxtest::LogCapture log;
    for (int draw = 0; draw < 2; ++draw) {
      const int64_t laid = row.lay();
      if (laid >= 0) {
        EXPECT_GT(laid, 0);
        EXPECT_LE(laid, kMost);
      }
    }
    // Each object once; the rows that make a new object each time say it each time.
    const bool sameObject = std::string(row.what) == "VxBackdrop tiles";
    EXPECT_EQ(cuts(log, row.what), sameObject ? 1 : 2) << (log.texts.empty() ? "" : log.texts.front());
  }
  watchdog.rest();
  if (backdrop) backdrop->destroy();
}
