/*
 * Checks the tile effect from the layout of its grid down to single pixels. TransitionTiles fills
 * the description's region with VxTransitionSprite tiles and gives them start delays that grow
 * along the direction. On start each tile waits for its delay, plays "in" or "out" and settles on
 * the full or empty frame; once no tile is left to wait for, the effect stops and sets a finish
 * timer that runs finishCallback. Tiles are created full, so a covering run sets the status to
 * EMPTY before it starts.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "runtime/Record.h"
#include "vexel/addons/TransitionFixture.h"
#include "vexel/addons/transition/Transition.h"
#include "vexel/addons/transition/TransitionTiles.h"
#include "vexel/addons/transition/VxTransitionSprite.h"
#include "vexel/support/DrawingTest.h"

using namespace vexel;
using namespace vexel::addons::transition;

namespace {

class TransitionTilesTest : public vxtest::TransitionTest {
 protected:
  // The region is set by hand so that a test can choose its grid: 64 x 32 gives two tiles side by
  // side, and a width of 0 gives none.
  static rt::Ref<TransitionData> tiles(double w, double h, double dx, double dy, rt::Value tileData = {}) {
    auto d = rt::make<TransitionData>("tiles", static_cast<int32_t>(0xFF112233u), 1.0, math::VxPoint::get(dx, dy),
                                      tileData);
    d->region = rt::make<math::VxRect>(0, 0, w, h);
    return d;
  }
  // The order is that of the sprite group, row by row, so the tile in row r and column c has index
  // r * columns + c.
  static std::vector<rt::Ref<VxTransitionSprite>> tilesOf(const rt::Ref<TransitionTiles>& t) {
    std::vector<rt::Ref<VxTransitionSprite>> out;
    auto members = t->_grpSprites->group->members;
    for (int32_t i = 0; i < members->length(); ++i) out.push_back(rt::dynamicCast<VxTransitionSprite>(members->get(i)));
    return out;
  }
  static rt::Value record(std::initializer_list<std::pair<rt::String, rt::Value>> fields) {
    return rt::Value(rt::make<rt::Record>(fields));
  }
};

// A tile without a current animation gives a null string, which keeps the comparisons below free
// of null checks.
rt::String playing(const rt::Ref<VxTransitionSprite>& tile) {
  auto cur = tile->animation->_curAnim;
  return cur ? cur->name : rt::String();
}

}  // namespace

TEST_F(TransitionTilesTest, TheGridCoversTheRegionRowByRowWithDelaysAlongTheDirection) {
  auto d = tiles(1280, 720, 1, 0);
  auto effect = rt::make<TransitionTiles>(d);
  // The description gains the default tile record.
  auto tileData = d->tileData.as<rt::Record>();
  ASSERT_TRUE(tileData);
  EXPECT_EQ(tileData->fieldNames(), (std::vector<rt::String>{"asset", "width", "height"}));
  auto all = tilesOf(effect);
  // Counts are rounded up: 720 / 32 = 22.5 needs 23 rows, so that no strip along the bottom stays
  // uncovered.
  ASSERT_EQ(all.size(), 40u * 23u);
  for (int c = 0; c < 40; ++c) {
    // The one second duration is spread over 40 columns, 1 / 40 = 0.025 s apart. Since dy is 0,
    // rows add nothing, and index 22 * 40 + c in the last row has the same delay as column c in
    // the first.
    EXPECT_NEAR(all[c]->_delay, c * 0.025, 1e-12);
    EXPECT_NEAR(all[22 * 40 + c]->_delay, c * 0.025, 1e-12);  // every row alike
  }
  EXPECT_EQ(all[41]->x, 32);
  EXPECT_EQ(all[41]->y, 32);
  EXPECT_EQ(all.back()->y, 22 * 32);  // the last row reaches below the region
  // The mask drops the alpha byte, leaving only the RGB part of 0xFF112233 to compare.
  EXPECT_EQ(all[0]->color & 0xFFFFFF, 0x112233);
  EXPECT_EQ(all[0]->frameWidth, 32);
  EXPECT_EQ(all[0]->get_numFrames(), 17);
}

TEST_F(TransitionTilesTest, NegativeDirectionsStartAtTheFarEdgeAndStepBack) {
  auto effect = rt::make<TransitionTiles>(tiles(100, 64, -1, -0.5));
  auto all = tilesOf(effect);
  // 100 / 32 is rounded up to 4 columns, and 64 / 32 gives 2 rows.
  ASSERT_EQ(all.size(), 4u * 2u);
  EXPECT_EQ(all[0]->x, 68);  // trunc(100 - 32)
  EXPECT_EQ(all[0]->y, 32);
  // Stepping back four columns from 68 ends at -28, which covers the region's left edge with a
  // tile that partly lies outside.
  EXPECT_EQ(all[3]->x, 68 - 3 * 32);  // past the left edge
  EXPECT_EQ(all[4]->y, 0);
  const double step = 1.0 / 4;
  // Index 5 is row 1, column 1. The delay uses the size of the direction and not its sign: 0.5 *
  // 0.25 for the row plus 1 * 0.25 for the column makes 0.375 s.
  EXPECT_NEAR(all[5]->_delay, 0.5 * step + step, 1e-12);  // row delay half a step, column a step
}

TEST_F(TransitionTilesTest, TileRecordFieldsAreReadAsTheGridNeedsThem) {
  // The fraction enters the count but not the position: 1280 / 32.5 rounds up to 40 columns, while
  // tiles sit 32 apart. A frame rate of 0 is treated like a missing one and gives 40. A missing,
  // zero or negative size makes no tiles, where dividing by it would give a useless count.
  struct Case {
    rt::Value width, height, frameRate;
    size_t tiles;
    int32_t step, rate;
  } cases[] = {
      {rt::Value(32.5), rt::Value(32), rt::Value(), 40 * 23, 32, 40},  // counts use 32.5, steps 32
      {rt::Value(64), rt::Value(64), rt::Value(10), 20 * 12, 64, 10},
      {rt::Value(64), rt::Value(64), rt::Value(0), 20 * 12, 64, 40},
      {rt::Value(), rt::Value(32), rt::Value(), 0, 0, 0},  // no width: no grid
      {rt::Value(0), rt::Value(32), rt::Value(), 0, 0, 0},
      {rt::Value(32), rt::Value(-4), rt::Value(), 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.width.toText().text() + " x " + c.height.toText().text());
    auto data = record({{"asset", rt::Value()}, {"width", c.width}, {"height", c.height}});
    // The field is added only when the case has a value, so the other cases test a record that
    // lacks it altogether.
    if (!c.frameRate.isNull()) data.as<rt::Record>()->set("frameRate", c.frameRate);
    auto effect = rt::make<TransitionTiles>(tiles(1280, 720, 1, 0, data));
    auto all = tilesOf(effect);
    ASSERT_EQ(all.size(), c.tiles);
    // An empty grid has no first or second tile, so the checks below must not index it.
    if (c.tiles == 0) continue;
    EXPECT_EQ(all[1]->x, c.step);
    EXPECT_EQ(all[0]->animation->getByName("in")->frameRate, c.rate);
  }
  // A record with 32.5 passes 32 to the sprite: tiles are cut at 32.
  auto cut = rt::make<TransitionTiles>(tiles(64, 32, 1, 0, record({{"width", rt::Value(32.5)}, {"height", rt::Value(32)}})));
  EXPECT_EQ(tilesOf(cut)[0]->frameWidth, 32);
}

TEST_F(TransitionTilesTest, CoveringPlaysEveryTileInAndFinishesWhenAllAreFull) {
  auto effect = rt::make<TransitionTiles>(tiles(64, 32, 1, 0));
  effect->_data->duration = 0.1;
  int finished = 0;
  effect->finishCallback = counter(finished);
  // Without this the tiles would still be full from their creation, and covering would start from
  // a covered region.
  effect->setStatus(TransitionStatus::EMPTY);
  for (auto& t : tilesOf(effect)) EXPECT_EQ(t->status, TransitionStatus::EMPTY);
  effect->start(TransitionStatus::IN);
  auto all = tilesOf(effect);
  // The first tile starts at once, the second after half the duration.
  effect->update(1.0 / 60);
  EXPECT_EQ(all[0]->status, TransitionStatus::IN);
  EXPECT_EQ(playing(all[0]), "in");
  EXPECT_EQ(all[1]->status, TransitionStatus::EMPTY);
  int updates = 1;
  // The effect is updated directly rather than by the game. The upper limit turns an effect that
  // never finishes into a failed check instead of an endless loop.
  while (finished == 0 && updates < 200) {
    effect->update(1.0 / 60);
    ++updates;
    // Once the last tile has settled the effect clears _started and only its timer remains. A step
    // of no time lets that timer run, and with it the callback.
    if (!effect->_started && effect->_finishTimer) vxtest::step(0);
  }
  EXPECT_EQ(finished, 1);
  for (auto& t : all) {
    EXPECT_EQ(t->status, TransitionStatus::FULL);
    EXPECT_EQ(t->animation->frameIndex, 16);
  }
  // 0.05 s delay, then 15 frames at 40 per second.
  EXPECT_GE(updates, 3 + 22);
}

TEST_F(TransitionTilesTest, WithoutTilesOrWithUnplayableTilesTheEffectFinishesAtOnce) {
  // At 32 x 32 this bitmap holds only two frames, too few for animations that use frames 1 to 15.
  auto twoFrames = rt::make<prism::BitmapData>(64, 32, true, -1);
  for (const char* which : {"no region", "unloadable asset", "two frames"}) {
    SCOPED_TRACE(which);
    // The copy into a std::string makes the comparisons below compare text; on the bare pointers,
    // == would compare addresses.
    const std::string w = which;
    auto d = w == "no region" ? tiles(0, 720, 1, 0)
             : w == "unloadable asset"
                 ? tiles(64, 32, 1, 0, record({{"asset", rt::Value("no/such/tile.png")}, {"width", rt::Value(32)},
                                               {"height", rt::Value(32)}}))
                 : tiles(64, 32, 1, 0, record({{"asset", rt::Value(twoFrames)}, {"width", rt::Value(32)},
                                               {"height", rt::Value(32)}}));
    auto effect = rt::make<TransitionTiles>(d);
    int finished = 0;
    effect->finishCallback = counter(finished);
    effect->setStatus(TransitionStatus::EMPTY);
    effect->start(TransitionStatus::IN);
    // One update must be enough to end the effect. A tile that can play nothing never settles by
    // itself, so waiting for it would hold up the transition for good.
    effect->update(1.0 / 60);
    EXPECT_FALSE(effect->_started);
    EXPECT_TRUE(effect->_finishTimer);
    // The callback still comes from the timer, as after a normal run, and not from inside the
    // update.
    vxtest::step(0);
    EXPECT_EQ(finished, 1);
  }
}

TEST_F(TransitionTilesTest, ATileWaitsForItsDelayThenPlaysAndSettles) {
  auto tile = rt::make<VxTransitionSprite>(0, 0, 0.5);
  EXPECT_EQ(tile->get_numFrames(), 17);
  EXPECT_EQ(tile->status, TransitionStatus::FULL);
  // Frame 16 is the resting picture of a full tile and frame 0 that of an empty one. The
  // animations use only the frames between them, 1 to 15, and "out" plays them in reverse.
  EXPECT_EQ(tile->animation->frameIndex, 16);
  auto in = tile->animation->getByName("in")->frames;
  auto out = tile->animation->getByName("out")->frames;
  ASSERT_EQ(in->length(), 15);
  EXPECT_EQ(in->get(0), 1);
  EXPECT_EQ(in->get(14), 15);
  EXPECT_EQ(out->get(0), 15);
  EXPECT_EQ(out->get(14), 1);

  tile->start(TransitionStatus::OUT);
  // The tile keeps its old status while it waits; four updates of 0.1 s stay below the delay of
  // 0.5 s.
  for (int i = 1; i <= 4; ++i) {
    tile->update(0.1);
    EXPECT_EQ(tile->status, TransitionStatus::FULL) << i;
  }
  tile->update(0.1);  // the fifth: the count reaches 0.5
  EXPECT_EQ(tile->status, TransitionStatus::OUT);
  EXPECT_EQ(playing(tile), "out");
  // The animation needs about 0.375 s, so 30 updates of 0.05 s are ample, and the limit keeps a
  // stuck tile from hanging the test.
  for (int i = 0; i < 30 && tile->status == TransitionStatus::OUT; ++i) tile->update(0.05);
  EXPECT_EQ(tile->status, TransitionStatus::EMPTY);
  EXPECT_EQ(tile->animation->frameIndex, 0);

  // Only the first finished animation after a start moves the tile on.
  tile->setStatus(TransitionStatus::IN);
  // Setting the status plays "in" but is not a start, so the end of that animation must leave the
  // tile at IN instead of moving it to FULL.
  for (int i = 0; i < 30; ++i) tile->update(0.05);
  EXPECT_EQ(tile->status, TransitionStatus::IN);

  tile->setStatus(TransitionStatus::UNSET);
  EXPECT_EQ(tile->status, TransitionStatus::UNSET);
  // UNSET has no picture of its own and shows the empty one.
  EXPECT_EQ(playing(tile), "empty");
}

TEST_F(TransitionTilesTest, TileImagesFollowTheirShapesWhateverSizeTheyAreAskedFor) {
  rt::Ref<prism::BitmapData> square = rt::make<GraphicTransTileSquare>(5, 5);
  rt::Ref<prism::BitmapData> diamond = rt::make<GraphicTransTileDiamond>(64, 64);
  rt::Ref<prism::BitmapData> circle = rt::make<GraphicTransTileCircle>();
  for (const auto& image : {square, diamond, circle}) {
    // The strip holds 17 frames of 32 pixels, 544 in all, whether 5 x 5, 64 x 64 or no size was
    // asked for.
    EXPECT_EQ(image->get_width(), 544);
    EXPECT_EQ(image->get_height(), 32);
    EXPECT_EQ(static_cast<uint32_t>(image->getPixel32(16, 16)) >> 24, 0u);                 // frame 0 empty
    EXPECT_EQ(static_cast<uint32_t>(image->getPixel32(16 * 32, 0)), 0xFFFFFFFFu);          // frame 16 full
  }
  // Each frame starts 32 pixels after the one before, so x is offset by frame * 32. A pixel counts
  // as on only when it is fully opaque.
  auto on = [](const rt::Ref<prism::BitmapData>& b, int frame, int x, int y) {
    return (static_cast<uint32_t>(b->getPixel32(frame * 32 + x, y)) >> 24) == 0xFF;
  };
  // Frame 4: a square of side 8 and a diamond reaching 6 pixels out from the centre block.
  EXPECT_TRUE(on(square, 4, 12, 12));
  EXPECT_FALSE(on(square, 4, 11, 12));
  // Pixel (16, 10) is 5 rows out from the centre block and the limit in frame 4 is 2 * 4 - 2 = 6,
  // so it is inside, while row 8 is 7 out. On the slant, (12, 12) is 3 + 3 = 6 out and just
  // inside, and (11, 12) is 7 out.
  EXPECT_TRUE(on(diamond, 4, 16, 10));
  EXPECT_FALSE(on(diamond, 4, 16, 9 - 1));
  EXPECT_TRUE(on(diamond, 4, 12, 12));
  EXPECT_FALSE(on(diamond, 4, 11, 12));
  EXPECT_TRUE(on(circle, 8, 16, 1));
  EXPECT_FALSE(on(circle, 8, 1, 1));
  // Every frame of the square and the diamond, pixel for pixel, counted outwards from the
  // central 2 x 2 block; every pixel is opaque white or clear.
  int wrong = 0, other = 0;
  for (int frame = 0; frame < 17; ++frame)
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x) {
        // Subtracting from 15.5 and then taking off 0.5 gives 0 for both middle columns, 15 and
        // 16, and counts up to 15 at either edge. In frame 16 the limits are 15 for the square and
        // 30 for the diamond's sum, so both fill the tile to its corners.
        const double dx = std::abs(x - 15.5) - 0.5, dy = std::abs(y - 15.5) - 0.5;
        const bool inSquare = frame > 0 && dx <= frame - 1 && dy <= frame - 1;
        const bool inDiamond = frame > 0 && dx + dy <= 2 * frame - 2;
        if (on(square, frame, x, y) != inSquare) ++wrong;
        if (on(diamond, frame, x, y) != inDiamond) ++wrong;
        for (const auto& image : {square, diamond, circle}) {
          const auto p = static_cast<uint32_t>(image->getPixel32(frame * 32 + x, y));
          // Clear pixels keep white colour bits with zero alpha, so they are compared with
          // 0x00FFFFFF and not with 0.
          if (p != 0xFFFFFFFFu && p != 0x00FFFFFFu) ++other;
        }
      }
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(other, 0);
  // A tile given no graphic but another size still cuts the diamond at 32 x 32.
  auto tile = rt::make<VxTransitionSprite>(0, 0, 0, rt::Value(), 64, 64);
  EXPECT_EQ(tile->graphic->key, "vexel.addons.transition.GraphicTransTileDiamond");
  // Cut at the requested 64, the 544 pixel strip would not give 17 frames, and the animations
  // would lose the frames they need.
  EXPECT_EQ(tile->frameWidth, 32);
  EXPECT_EQ(tile->get_numFrames(), 17);
  EXPECT_TRUE(tile->graphic->persist);
}

class TransitionTilesDrawing : public vxtest::DrawnBothWays {};
VX_DRAWN_BOTH_WAYS(TransitionTilesDrawing);

TEST_P(TransitionTilesDrawing, TilesGrowFromTheirCentresColumnByColumnUntilTheRegionIsCovered) {
  auto d = rt::make<TransitionData>("tiles", static_cast<int32_t>(0xFF3366CCu), 0.1, math::VxPoint::get(1, 0));
  d->region = rt::make<math::VxRect>(0, 0, 128, 64);  // 4 x 2 tiles
  auto trans = rt::make<Transition>(d);
  auto state = vxtest::game()._state;
  state->add(trans->_effect);
  // The tiles start full, so they are emptied before the first picture is taken.
  trans->setStatus(TransitionStatus::EMPTY);
  show();
  vxtest::expectNear(vxtest::readPixel(16, 16), vxtest::rgb(0), 2, "empty before the start");
  trans->start(TransitionStatus::IN);
  // Four steps are about 0.067 s. Columns start 0.1 / 4 = 0.025 s apart, so the first has grown
  // for a few frames, enough for its centre but not its corner, and the last still waits for its
  // 0.075 s.
  for (int i = 0; i < 4; ++i) show();
  vxtest::expectNear(vxtest::readPixel(16, 48), vxtest::rgb(0x3366CC), 4, "first column's centre");
  vxtest::expectNear(vxtest::readPixel(1, 1), vxtest::rgb(0), 2, "first column's corner not yet");
  vxtest::expectNear(vxtest::readPixel(112, 16), vxtest::rgb(0), 2, "last column not started");
  // The loop stops as soon as the effect is finished, and the limit makes a stuck one fail at the
  // next check.
  for (int i = 0; i < 40 && !trans->_effect->finished; ++i) show();
  EXPECT_TRUE(trans->_effect->finished);
  // The points include corners and spots near the right edge, which fill last. The one at x = 130
  // lies just past the 128 pixel region and must stay black.
  for (auto [x, y] : {std::pair{1, 1}, {16, 16}, {127, 63}, {112, 40}})
    vxtest::expectNear(vxtest::readPixel(x, y), vxtest::rgb(0x3366CC), 4, "covered");
  vxtest::expectNear(vxtest::readPixel(130, 10), vxtest::rgb(0), 2, "outside the region");
  state->remove(trans->_effect);
  trans->destroy();
}
