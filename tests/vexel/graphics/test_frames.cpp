/*
 * Exercises frames, the rectangles of a graphic that are drawn, through their texture fractions,
 * matrices, copying, clipping, painting, sorting and destruction. Most tests build a small
 * graphic, cut a frame from it with a shared helper and compare the result with numbers worked out
 * by hand. The longer ones are tables of cases that run an operation on a target used before and
 * on a new one, then compare snapshots of both. The sprite tests go on to the working frame a
 * sprite keeps, and check it against a new copy or clip after each change.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "GraphicsFixture.h"
#include "platform/prism/geom/Point.h"
#include "runtime/Function.h"
#include "runtime/Reflect.h"
#include "vexel/VxSprite.h"
#include "vexel/animation/VxAnimationController.h"
#include "vexel/graphics/frames/VxFramesCollection.h"
#include "vexel/support/EngineHarness.h"
#include "vexel/graphics/VxGraphic.h"
#include "vexel/graphics/frames/VxFrame.h"

namespace {

using vexel::VxG;
using vexel::graphics::VxGraphic;
using vexel::graphics::frames::VxFrame;
using vexel::graphics::frames::VxFrameKind;
using vexel::math::VxMatrix;
using vexel::math::VxPoint;
using vexel::math::VxRect;

class FrameTest : public vxtest::GraphicsTest {
 protected:
  // A frame of graphic g with the rectangle, angle, source size and offset given.
  static VxFrame::Ref makeFrame(const VxGraphic::Ref& g, double x, double y, double w, double h, int32_t angle,
                                double sw, double sh, double ox = 0, double oy = 0) {
    // The angle is fixed at construction and says how the pixels are stored. For a frame turned by
    // 90 or -90, w and h describe the stored rectangle, while sw and sh describe the upright
    // image, so the two pairs are swapped: 20 by 10 stored stands for 10 by 20 upright.
    auto f = rt::make<VxFrame>(g, angle);
    f->set_frame(VxRect::get(x, y, w, h));
    f->sourceSize.set(sw, sh);
    f->offset.set(ox, oy);
    // Comes last because the cached matrices are worked out from the rectangle, source size and
    // offset set above. A test that edits these later has to call it again before it relies on the
    // matrices.
    f->cacheFrameMatrix();
    return f;
  }
  // Puts one point through both halves of the transform and returns it as a pair, so that a single
  // EXPECT_EQ compares x and y exactly. The numbers used are small whole ones, for which exact
  // comparison holds.
  static std::pair<double, double> apply(const rt::Ref<VxMatrix>& m, double x, double y) {
    return {m->transformX(x, y), m->transformY(x, y)};
  }
};

TEST_F(FrameTest, TextureCoordinatesFollowTheRectangle) {
  auto g = VxGraphic::fromRectangle(64, 32, 0);
  auto f = rt::make<VxFrame>(g);
  f->set_frame(VxRect::get(16, 8, 32, 16));
  EXPECT_DOUBLE_EQ(f->uv->x, 0.25);
  EXPECT_DOUBLE_EQ(f->uv->y, 0.25);
  // The rectangle's width and height hold the right and bottom edges here, not a size: (16 + 32) /
  // 64 = 0.75 and (8 + 16) / 32 = 0.75. Reading them as extents would give 0.5.
  EXPECT_DOUBLE_EQ(f->uv->width, 0.75);
  EXPECT_DOUBLE_EQ(f->uv->height, 0.75);
  auto uv = f->uv;
  // A null rectangle leaves the fractions alone: the same object stays in place with its old
  // values, so code that keeps hold of uv is not left with a stale one.
  f->set_frame(nullptr);
  EXPECT_EQ(f->uv, uv);
  EXPECT_DOUBLE_EQ(f->uv->width, 0.75);
  // Written by name, the rectangle goes through the setter as well.
  rt::Reflect::setField(rt::Value(f), "frame", rt::Value(VxRect::get(0, 0, 64, 32)));
  // The right edge is now 0 + 64 over a width of 64, which gives 1. A plain field write would have
  // left the 0.75 from before.
  EXPECT_DOUBLE_EQ(f->uv->width, 1.0);
}

TEST_F(FrameTest, BlitMatrixPutsTurnedPixelsUpright) {
  auto g = VxGraphic::fromRectangle(200, 200, 0);
  auto turned = makeFrame(g, 30, 40, 20, 10, 90, 10, 20);
  auto m = rt::make<VxMatrix>();
  turned->fillBlitMatrix(m);
  // At 90 degrees a stored point lands at (10 - (y - 40), x - 30). The stored top left corner (30,
  // 40) therefore becomes the upright top right (10, 0), and the stored bottom right (50, 50)
  // becomes the bottom left (0, 20).
  EXPECT_EQ(apply(m, 30, 40), std::make_pair(10.0, 0.0));
  EXPECT_EQ(apply(m, 50, 50), std::make_pair(0.0, 20.0));
  // -90: stored (x, y) lands at (y + offset.x, fw - x + offset.y).
  auto other = makeFrame(g, 0, 0, 20, 10, -90, 10, 20, 3, 4);
  other->fillBlitMatrix(m);
  // With the stored width 20 as fw, the point (5, 2) lands at (2 + 3, 20 - 5 + 4) = (5, 19). The
  // offset is added after the turn, in upright coordinates.
  EXPECT_EQ(apply(m, 5, 2), std::make_pair(2.0 + 3, 20.0 - 5 + 4));
}

TEST_F(FrameTest, PrepareMatrixCancelsTheFramesOwnFlip) {
  auto g = VxGraphic::fromRectangle(64, 64, 0);
  auto f = makeFrame(g, 8, 8, 16, 16, 0, 16, 16);
  auto m = rt::make<VxMatrix>();
  f->prepareMatrix(m);
  EXPECT_EQ(apply(m, 2, 3), std::make_pair(2.0, 3.0));  // the tile matrix itself
  f->flipX = true;
  // The frame's own flip and the requested one are combined so that two flips cancel. With one of
  // them, x = 2 goes to 16 - 2 = 14; with both, it stays 2.
  f->prepareMatrix(m, 0, false, false);
  EXPECT_EQ(apply(m, 2, 3), std::make_pair(14.0, 3.0));  // mirrored
  f->prepareMatrix(m, 0, true, false);
  EXPECT_EQ(apply(m, 2, 3), std::make_pair(2.0, 3.0));  // both: not mirrored

  VxG::renderTile = false;
  VxG::renderBlit = true;
  // Built after the switches change, since whether a frame gets a tile matrix is decided by the
  // rendering mode in force when it is made. The frame f from above dates from the earlier mode.
  auto blitFrame = rt::make<VxFrame>(g);
  EXPECT_EQ(blitFrame->tileMatrix, nullptr);
  m->setTo(2, 0, 0, 2, 5, 5);
  // In blit mode prepareMatrix resets the matrix it is given to identity, so the scale of 2 and
  // the shift of 5 put in just before must be gone.
  EXPECT_TRUE(f->prepareMatrix(m)->isIdentity());
}

TEST_F(FrameTest, DrawRectangleOfAMirroringMatrixIsPositive) {
  auto g = VxGraphic::fromRectangle(64, 64, 0);
  auto f = makeFrame(g, 10, 20, 30, 40, 0, 30, 40);
  // This matrix sends x to 100 - x, so the span 10 to 40 becomes 90 down to 60. The result has to
  // be put back in order as x = 60 with width 30, not x = 90 with width -30.
  auto m = rt::make<VxMatrix>(-1, 0, 0, 1, 100, 0);
  auto r = f->getDrawFrameRect(m);
  EXPECT_EQ(r->x, 60);
  EXPECT_EQ(r->width, 30);
  EXPECT_EQ(r->height, 40);
}

TEST_F(FrameTest, CopyToReusesTheTargetAndKeepsItsDuration) {
  auto g = VxGraphic::fromRectangle(64, 64, 0);
  auto f = makeFrame(g, 1, 2, 3, 4, 90, 4, 3, 5, 6);
  f->name = "walk0001";
  f->flipY = true;
  f->duration = 0.5;
  auto copy = f->copyTo();
  // The duration is not part of what a copy takes over. The source has 0.5, a newly made copy
  // keeps the default of 0, and a target passed in keeps its own value, 2 below.
  EXPECT_EQ(copy->duration, 0);
  EXPECT_EQ(copy->name.text(), "walk0001");
  EXPECT_EQ(copy->angle, 90);
  EXPECT_TRUE(copy->flipY);
  // The rectangle is a separate object with equal numbers. If the copy shared it, moving the
  // copy's rectangle would move the source's as well.
  EXPECT_NE(copy->frame, f->frame);
  EXPECT_EQ(copy->frame->height, 4);
  EXPECT_EQ((*copy->blitMatrix)[4], (*f->blitMatrix)[4]);
  auto target = rt::make<VxFrame>(g);
  target->duration = 2;
  EXPECT_EQ(f->copyTo(target), target);
  EXPECT_EQ(target->duration, 2);
  EXPECT_EQ(target->offset->x, 5);
}

TEST_F(FrameTest, TextFormNamesTheFrame) {
  auto f = rt::make<VxFrame>(VxGraphic::fromRectangle(1, 1, 0));
  EXPECT_EQ(f->toString().text(), "(name: null)");
  f->name = "idle";
  EXPECT_EQ(f->toString().text(), "(name: idle)");
}

TEST_F(FrameTest, ClippingATurnedFrameStaysInStorageOrientation) {
  auto g = VxGraphic::fromRectangle(200, 200, 0);
  auto f = makeFrame(g, 100, 50, 20, 10, 90, 10, 20);
  f->name = "turned";
  // The clip rectangle is given in upright source coordinates, here the top 5 rows of a 10 by 20
  // image. At 90 degrees upright rows are stored columns, so the cut shortens the stored width
  // from 20 to 5 and leaves the height at 10.
  auto clip = VxRect::get(0, 0, 10, 5);
  auto clipped = f->clipTo(clip);
  EXPECT_EQ(clipped->frame->x, 100);
  EXPECT_EQ(clipped->frame->y, 50);
  EXPECT_EQ(clipped->frame->width, 5);
  EXPECT_EQ(clipped->frame->height, 10);
  EXPECT_EQ(clipped->angle, 90);
  // The source size stays that of the whole image: clipping hides pixels without changing the
  // space the frame takes up.
  EXPECT_EQ(clipped->sourceSize->y, 20);
  EXPECT_EQ(clipped->name.text(), "turned");
  EXPECT_EQ(clip->width, 10);  // the caller's rectangle is given back unchanged
}

TEST_F(FrameTest, ClippingToNothingGivesAnEmptyFrame) {
  auto g = VxGraphic::fromRectangle(64, 64, 0);
  auto f = makeFrame(g, 0, 0, 16, 16, 0, 20, 20, 2, 2);
  f->name = "n";
  struct Case { double x, y, w, h; };
  // The stored part covers 2 to 18 of a 20 wide source. A clip starting at 40 misses it, and one
  // starting at 18 shares just the edge, an overlap of zero width, which counts as nothing too.
  for (const Case& c : {Case{40, 40, 5, 5}, Case{18, 2, 5, 5}}) {  // a miss, an edge touch
    auto r = VxRect::get(c.x, c.y, c.w, c.h);
    auto clipped = f->clipTo(r);
    EXPECT_EQ(clipped->type, VxFrameKind::EMPTY) << c.x;
    EXPECT_EQ(clipped->frame->width, 0);
    EXPECT_EQ(clipped->offset->x, 0);
    EXPECT_EQ(clipped->sourceSize->x, 20);
    EXPECT_EQ(clipped->name.text(), "n");
    // The clip rectangle is handed back with its x as it was, also on the path that ends early
    // with an empty result.
    EXPECT_EQ(r->x, c.x);
  }
  // An already empty frame that never had a rectangle gives an empty clip without one, unlike the
  // misses above, which get a rectangle of zero width.
  auto empty = rt::make<VxFrame>(g);
  empty->type = VxFrameKind::EMPTY;
  auto clippedEmpty = empty->clipTo(VxRect::get(0, 0, 1, 1));
  EXPECT_EQ(clippedEmpty->type, VxFrameKind::EMPTY);
  EXPECT_EQ(clippedEmpty->frame, nullptr);
}

TEST_F(FrameTest, ClippingATrimmedFrameMovesItsOffset) {
  auto g = VxGraphic::fromRectangle(64, 64, 0);
  auto f = makeFrame(g, 10, 10, 16, 16, 0, 20, 20, 2, 2);
  auto target = rt::make<VxFrame>(g);
  auto clipped = f->clipTo(VxRect::get(0, 0, 10, 20), target);
  EXPECT_EQ(clipped, target);
  EXPECT_EQ(clipped->type, VxFrameKind::REGULAR);
  // The left edge of the clip lies outside the stored pixels, so nothing is cut there: the offset
  // stays 2 and the rectangle still starts at 10. Just the right side shrinks.
  EXPECT_EQ(clipped->offset->x, 2);
  EXPECT_EQ(clipped->frame->x, 10);
  EXPECT_EQ(clipped->frame->width, 8);  // source 2..10 of the stored 2..18
}

// Everything a copy or a clip writes into its target, to compare a target used again with
// a new one given the same operation (an empty frame's matrices are left as they were).
struct Shown {
  // The duration and the parent are left out on purpose of the comparison: a reused target keeps
  // its own duration, and a test that cares about the parent compares it separately.
  int32_t type, angle;
  bool flipX, flipY, hasFrame;
  std::string name;
  std::vector<double> values;  // offset, source size, rectangle, fractions, both matrices

  // Takes the values by copy, so a snapshot stays as it was when the frame is written later. An
  // absent rectangle adds no numbers, and the lists then differ in length; hasFrame also tells a
  // missing frame rectangle from missing fractions.
  static Shown of(const VxFrame& f) {
    Shown s{f.type, f.angle, f.flipX, f.flipY, bool(f.frame), f.name.text(), {}};
    s.values = {f.offset->x, f.offset->y, f.sourceSize->x, f.sourceSize->y};
    for (const auto& r : {f.frame, f.uv})
      if (r) s.values.insert(s.values.end(), {r->x, r->y, r->width, r->height});
    for (const auto& m : {f.blitMatrix, f.tileMatrix})
      if (m && f.type != VxFrameKind::EMPTY) s.values.insert(s.values.end(), m->items().begin(), m->items().end());
    return s;
  }
  // Compares doubles exactly. That works because both sides are meant to come out of the same
  // arithmetic on the same input, so a difference in the last bit is a real difference in
  // behaviour.
  bool operator==(const Shown&) const = default;
};

// Copies the six numbers out, which is needed for the shared scratch matrix: the next copy or clip
// overwrites it.
std::vector<double> matrixValues(const VxMatrix& m) { return {m.a, m.b, m.c, m.d, m.tx, m.ty}; }

TEST_F(FrameTest, ATargetUsedAgainShowsWhatANewOneWould) {
  auto g = VxGraphic::fromRectangle(64, 64, 0);
  enum Op { Copy, Clip };
  struct Case {
    const char* what;
    Op op;
    int32_t angle;
    // Runs between the first use of the target and the second. It may alter the source, the target
    // or the clip rectangle, so the second use must notice both new input and damage done to the
    // target.
    std::function<void(VxFrame& source, VxFrame& target, VxRect& clip)> change;
  };
  const auto nothing = [](VxFrame&, VxFrame&, VxRect&) {};
  const Case cases[] = {
      {"copy again", Copy, 0, nothing},
      {"copy of a turned frame again", Copy, 90, nothing},
      {"copy, source offset moved", Copy, 0, [](VxFrame& s, VxFrame&, VxRect&) { s.offset->set_x(7); }},
      {"copy, source rectangle moved", Copy, 0, [](VxFrame& s, VxFrame&, VxRect&) { s.frame->x = 3; }},
      {"copy, source flipped", Copy, 0, [](VxFrame& s, VxFrame&, VxRect&) { s.flipX = true; }},
      {"copy, source renamed", Copy, 0, [](VxFrame& s, VxFrame&, VxRect&) { s.name = "other"; }},
      {"copy, target rectangle written", Copy, 0, [](VxFrame&, VxFrame& t, VxRect&) { t.frame->width = 1; }},
      {"copy, target matrix written", Copy, 0, [](VxFrame&, VxFrame& t, VxRect&) { t.blitMatrix->set(4, 9); }},
      {"copy, target emptied", Copy, 0, [](VxFrame&, VxFrame& t, VxRect&) { t.type = VxFrameKind::EMPTY; }},
      {"clip again", Clip, 0, nothing},
      {"clip of a turned frame again", Clip, 90, nothing},
      {"clip, rectangle moved", Clip, 0, [](VxFrame&, VxFrame&, VxRect& c) { c.y = 6; }},
      {"clip, rectangle grown", Clip, 90, [](VxFrame&, VxFrame&, VxRect& c) { c.width = 12; }},
      {"clip, source offset moved", Clip, 0, [](VxFrame& s, VxFrame&, VxRect&) { s.offset->set_y(1); }},
      {"clip, target offset written", Clip, 0, [](VxFrame&, VxFrame& t, VxRect&) { t.offset->set_x(4); }},
      {"clip, target fractions written", Clip, 0, [](VxFrame&, VxFrame& t, VxRect&) { t.uv->x = 0.5; }},
      {"clip to nothing again", Clip, 0, [](VxFrame&, VxFrame&, VxRect& c) { c.height = 0; }},
      {"clip to nothing, then to a part", Clip, 0, nothing},
  };
  for (const Case& c : cases) {
    // A trimmed frame, 16 by 16 stored within a 20 by 18 source and set in by (2, 1), so that
    // offset, rectangle and source size hold different numbers and a mix-up between them shows.
    auto source = makeFrame(g, 8, 4, 16, 16, c.angle, 20, 18, 2, 1);
    source->name = "piece";
    // The last case starts from an emptied target.
    const bool fromNothing = std::string(c.what) == "clip to nothing, then to a part";
    // The label text itself selects this case, so the row and the string compared above must be
    // changed together. A y of 30 lies below the 18 high source, which makes the first clip empty;
    // y is then moved to 3 for the second.
    auto clip = VxRect::get(0, fromNothing ? 30 : 3, 14, 10);
    // Captures source and clip by reference, so the reused target and the new one are both
    // produced from their state after the change.
    auto run = [&](const VxFrame::Ref& target) {
      return c.op == Copy ? source->copyTo(target) : source->clipTo(clip, target);
    };
    auto target = run(nullptr);
    if (fromNothing) clip->y = 3;
    c.change(*source, *target, *clip);
    EXPECT_EQ(run(target), target) << c.what;
    // The shared scratch matrix, readable by name, ends as a full copy or clip leaves it.
    const std::vector<double> scratch = matrixValues(*VxFrame::_matrix);
    auto fresh = run(nullptr);
    EXPECT_TRUE(Shown::of(*target) == Shown::of(*fresh)) << c.what;
    EXPECT_EQ(scratch, matrixValues(*VxFrame::_matrix)) << c.what;
  }
}

// A target's point that calls its owner back never counts as already holding what a copy
// or clip writes: using the target again writes the point, and so calls back.
TEST_F(FrameTest, ATargetsCallbackPointIsWrittenAgainEvenWhenItHoldsTheValues) {
  auto g = VxGraphic::fromRectangle(64, 64, 0);
  enum Slot { Offset, SourceSize };
  struct Case {
    const char* what;
    bool clip;
    Slot slot;
  };
  const Case cases[] = {
      {"copy, offset", false, Offset},
      {"copy, source size", false, SourceSize},
      {"clip, offset", true, Offset},
      {"clip, source size", true, SourceSize},
  };
  for (const Case& c : cases) {
    auto source = makeFrame(g, 8, 4, 16, 16, 0, 20, 18, 2, 1);
    auto clip = VxRect::get(0, 3, 14, 10);
    auto run = [&](const VxFrame::Ref& target) { return c.clip ? source->clipTo(clip, target) : source->copyTo(target); };
    auto target = run(nullptr);
    // A reference to the target's own handle, not a copy, so that the assignment further down
    // really replaces the point inside the target.
    VxPoint& slot = c.slot == Offset ? target->offset : target->sourceSize;
    int calls = 0;
    auto point = rt::make<vexel::math::VxCallbackPoint>(rt::closure([&calls](rt::Args) {
      ++calls;
      return rt::Value();
    }));
    // The new point takes over the numbers already there, so the target looks as if it needed no
    // writing. The callback alone can then tell whether the second run wrote it.
    point->x = slot->x;
    point->y = slot->y;
    slot = VxPoint(point);
    const Shown before = Shown::of(*target);
    EXPECT_EQ(run(target), target) << c.what;
    // Asks for at least one call, not an exact number, because how many times the point calls back
    // for one write is not part of the rule.
    EXPECT_GT(calls, 0) << c.what;
    EXPECT_TRUE(Shown::of(*target) == before) << c.what;
  }
}

// A sprite's working frame, through everything an animation and a script do to it, against
// a new copy (or clip) of the frame shown.
TEST_F(FrameTest, TheWorkingFrameAlwaysShowsWhatANewCopyWould) {
  startGame();
  auto sprite = rt::make<vexel::VxSprite>();
  // Cuts the 16 by 4 bitmap into four frames of 4 by 4, which the steps refer to by index.
  sprite->loadGraphic(rt::Value(coordinateBitmap(16, 4)), true, 4, 4);
  const auto frameAt = [&](int32_t i) { return sprite->frames->frames->get(i); };
  // Gives frame 2 a name of its own, so that going from one frame to another must carry the name
  // over as well as the rectangle.
  frameAt(2)->name = "other";
  // Reads the working frame anew on each call, since a step may replace it. Reading it by name
  // also hands it out, and the reference held during a step makes the sprite check the frame in
  // full.
  const auto working = [&] { return rt::Reflect::getProperty(rt::Value(sprite), "_frame").as<VxFrame>(); };
  struct Step {
    const char* what;
    std::function<void()> act;
  };
  // The steps share one sprite and run in this order, each starting from what the last one left.
  // The flips and offset edited into frame 1, for example, are still there in the later steps, so
  // moving a step changes what it tests.
  const Step steps[] = {
      {"first frame shown", [&] { sprite->animation->set_frameIndex(1); }},
      {"same frame again", [&] { sprite->set_frame(frameAt(1)); }},
      {"another frame of the atlas", [&] { sprite->animation->set_frameIndex(2); }},
      {"back to the first", [&] { sprite->animation->set_frameIndex(1); }},
      {"shown frame edited in place, shown again",
       [&] {
         frameAt(1)->offset.set(1, 2);
         frameAt(1)->frame->x = 5;
         frameAt(1)->flipY = true;
         // The offset and rectangle were written directly, which leaves the cached matrices as
         // they were, so they are worked out again before the frame is shown.
         frameAt(1)->cacheFrameMatrix();
         sprite->set_frame(frameAt(1));
       }},
      {"working frame's fractions written by name, shown again",
       [&] {
         rt::Reflect::setField(rt::Reflect::field(rt::Value(working()), "uv"), "x", rt::Value(0.5));
         sprite->set_frame(frameAt(1));
       }},
      {"working frame's rectangle and name written by name, shown again",
       [&] {
         auto w = rt::Value(working());
         rt::Reflect::setField(rt::Reflect::field(w, "frame"), "width", rt::Value(1.0));
         rt::Reflect::setField(w, "name", rt::Value(rt::String("renamed")));
         sprite->set_frame(frameAt(1));
       }},
      {"working frame's type and matrix written, shown again",
       [&] {
         working()->type = VxFrameKind::EMPTY;
         working()->tileMatrix->set(0, 2);
         sprite->set_frame(frameAt(1));
       }},
      {"clipped", [&] { sprite->set_clipRect(VxRect::get(1, 1, 2, 2)); }},
      {"clipped again", [&] { sprite->set_frame(frameAt(1)); }},
      {"clipped, another frame", [&] { sprite->animation->set_frameIndex(2); }},
      {"clip rectangle moved in place", [&] {
         // Moving the rectangle in place tells the sprite nothing. The new position is taken up
         // when the frame is set again on the following line.
         sprite->clipRect->x = 2;
         sprite->set_frame(frameAt(2));
       }},
      {"clipped to nothing", [&] { sprite->set_clipRect(VxRect::get(8, 0, 2, 2)); }},
      {"clipped to nothing again", [&] { sprite->set_frame(frameAt(2)); }},
      {"clip removed", [&] { sprite->set_clipRect(nullptr); }},
  };
  for (const Step& step : steps) {
    const auto before = working();
    // Read before the step runs, because the step may write the working frame. On the first step
    // there may be no working frame yet, and both flips then count as false.
    const bool flipX = before && before->flipX, flipY = before && before->flipY;
    step.act();
    const auto w = working();
    ASSERT_TRUE(w) << step.what;
    VxFrame::Ref fresh;
    if (sprite->clipRect) {
      // A clip is written into the working frame as it stands, which keeps its flips.
      fresh = sprite->frame->clipTo(sprite->clipRect);
      fresh->flipX = flipX;
      fresh->flipY = flipY;
    } else {
      fresh = sprite->frame->copyTo();
    }
    EXPECT_TRUE(Shown::of(*w) == Shown::of(*fresh)) << step.what;
    // The frame shown belongs to the atlas and can be shared, so the working frame has to be a
    // separate object. Writing a clip into the atlas frame itself would change it for other users.
    EXPECT_NE(w.get(), sprite->frame.get()) << step.what;
  }
}

// A frame shown again while nobody else holds the working frame is known held from what the
// last check read: each thing that check read, changed before the frame is shown again, must
// still be seen; and a working frame handed out (by name or in code) is checked in full.
TEST_F(FrameTest, AFrameShownAgainSeesEveryChangeSinceItWasLastFoundHeld) {
  startGame();
  using Sprite = rt::Ref<vexel::VxSprite>;
  const auto byName = [](const Sprite& s) { return rt::Reflect::getProperty(rt::Value(s), "_frame"); };
  struct Case {
    const char* what;
    std::function<void(const Sprite&, VxFrame& shown, VxRect& clip)> change;
    // Limits a case to one half of the outer loop: clip cases make no sense without a clip
    // rectangle, and the emptied frame is compared for plain copies alone.
    enum { Both, ClipOnly, CopyOnly } only = Both;
  };
  const auto nothing = [](const Sprite&, VxFrame&, VxRect&) {};
  VxFrame::Ref handedOut;  // kept by a case past the next show
  // Holds the second graphic until the comparison is done, since a frame's parent is a reference
  // that has to be locked and does not keep the graphic alive by itself.
  rt::Ref<VxGraphic> otherGraphic;
  const Case cases[] = {
      {"nothing changed", nothing},
      {"frame's rectangle moved", [](const Sprite&, VxFrame& f, VxRect&) { f.frame->x = 8; }},
      {"frame's rectangle resized", [](const Sprite&, VxFrame& f, VxRect&) { f.frame->height = 3; }},
      {"frame's offset moved", [](const Sprite&, VxFrame& f, VxRect&) { f.offset->set_x(1.5); }},
      {"frame's source size changed", [](const Sprite&, VxFrame& f, VxRect&) { f.sourceSize->set_y(5); }},
      {"frame renamed", [](const Sprite&, VxFrame& f, VxRect&) { f.name = "other"; }},
      {"frame flipped", [](const Sprite&, VxFrame& f, VxRect&) { f.flipY = true; }},
      {"frame turned", [](const Sprite&, VxFrame& f, VxRect&) { f.angle = 90; }},
      // (A clip of an empty frame keeps the target's texture fractions, which a new one lacks.)
      {"frame emptied", [](const Sprite&, VxFrame& f, VxRect&) { f.type = VxFrameKind::EMPTY; }, Case::CopyOnly},
      {"graphic resized", [](const Sprite& s, VxFrame&, VxRect&) { s->graphic->width = 32; }},
      {"frame given to another graphic of its size",
       [&](const Sprite& s, VxFrame& f, VxRect&) {
         // The other graphic has the same size, so the texture fractions come out equal and the
         // snapshot can't show the change. The comparison of parent addresses at the end is what
         // catches it.
         otherGraphic = VxGraphic::fromRectangle(s->graphic->width, s->graphic->height, 0);
         f.parent = otherGraphic;
       }},
      {"clip rectangle moved in place", [](const Sprite&, VxFrame&, VxRect& c) { c.y = 0; }, Case::ClipOnly},
      {"clip rectangle replaced in code by another",
       [](const Sprite& s, VxFrame&, VxRect&) { s->clipRect = VxRect::get(0.1, 0, 2, 2); }, Case::ClipOnly},
      {"working frame written by name",
       [&](const Sprite& s, VxFrame&, VxRect&) {
         rt::Reflect::setField(rt::Reflect::field(byName(s), "uv"), "x", rt::Value(0.5));
       }},
      {"working frame written in code", [](const Sprite& s, VxFrame&, VxRect&) {
         s->workingFrame()->type = VxFrameKind::EMPTY;
       }},
      {"working frame read by name, shown twice, then written",
       [&](const Sprite& s, VxFrame& f, VxRect&) {
         handedOut = byName(s).as<VxFrame>();
         // Shown twice while the caller still holds the working frame. If the second showing
         // marked it as held, the writes that follow would go unseen at the next one.
         s->set_frame(VxFrame::Ref(&f));
         s->set_frame(VxFrame::Ref(&f));
         handedOut->frame->width = 1;
         handedOut->tileMatrix->set(0, 2);
       }},
      {"working frame given by name, shown twice, then written",
       [&](const Sprite& s, VxFrame& f, VxRect&) {
         // The sprite is given a working frame that the test keeps a reference to, so later writes
         // reach it without passing through the sprite.
         handedOut = f.copyTo();
         rt::Reflect::setProperty(rt::Value(s), "_frame", rt::Value(handedOut));
         s->set_frame(VxFrame::Ref(&f));
         s->set_frame(VxFrame::Ref(&f));
         handedOut->offset->set_y(3);
       }},
  };
  for (const bool clipped : {false, true}) {
    for (const Case& c : cases) {
      // Skips a case meant for the other mode: in the clipped half the copy cases, in the copied
      // half the clip cases.
      if (c.only == (clipped ? Case::CopyOnly : Case::ClipOnly)) continue;
      const std::string what = std::string(clipped ? "clipped, " : "copied, ") + c.what;
      auto sprite = rt::make<vexel::VxSprite>();
      sprite->loadGraphic(rt::Value(coordinateBitmap(16, 4)), true, 4, 4);
      const VxFrame::Ref shown = sprite->frames->frames->get(1);
      // The clip rectangle's corner does not come back to itself when moved and moved back.
      shown->offset.set(0.7, 0.3);
      shown->cacheFrameMatrix();
      auto clip = VxRect::get(0.1, 1, 2, 2);
      // A clip makes the working frame at once; a copy then writes into it.
      sprite->set_clipRect(VxRect::get(0, 0, 4, 4));
      sprite->set_clipRect(clipped ? clip : nullptr);
      // Shown, then shown again until found held (the clip rectangle's corner moves once).
      sprite->animation->set_frameIndex(1);
      for (int i = 0; i < 2; ++i) {
        // Each clip shifts the corner by the offset and back, which may leave it a rounding step
        // away from 0.1. Without this reset each showing would start from different input and the
        // frame would not be found held.
        clip->x = 0.1;
        sprite->set_frame(shown);
      }
      // A clip keeps the working frame's flips, copied from the frame when it was made; read
      // from the frame, as reading the working frame would hand it out.
      const bool flipX = shown->flipX, flipY = shown->flipY;
      c.change(sprite, *shown, *clip);
      clip->x = 0.1;
      // Fills the scratch matrix with values that no copy or clip here leaves behind, so the later
      // comparison fails if a shortcut returns without restoring it.
      VxFrame::_matrix->setTo(9, 9, 9, 9, 9, 9);  // left by other work meanwhile
      sprite->set_frame(shown);
      // Read after the change, since one case sets the offset to 1.5. The rectangle is fetched
      // from the sprite for a like reason: one case puts another in its place.
      const double dx = shown->offset->x;
      const auto clipNow = sprite->clipRect;
      if (clipped && shown->type != VxFrameKind::EMPTY) {
        // Repeats the shift and its reversal in the same order as the clip, so the rounding
        // matches too. A shortcut that left the corner at exactly 0.1 would differ from a full
        // clip.
        EXPECT_EQ(clipNow->x, (0.1 + -dx) + dx) << what;
      }
      // The shared scratch matrix, readable by name, ends as a full copy or clip leaves it.
      const std::vector<double> scratch = matrixValues(*VxFrame::_matrix);
      VxFrame::Ref fresh;
      if (clipped) {
        fresh = shown->clipTo(clipNow);
        fresh->flipX = flipX;
        fresh->flipY = flipY;
      } else {
        fresh = shown->copyTo();
      }
      EXPECT_EQ(scratch, matrixValues(*VxFrame::_matrix)) << what;
      EXPECT_TRUE(Shown::of(*sprite->workingFrame()) == Shown::of(*fresh)) << what;
      EXPECT_EQ(sprite->workingFrame()->parent.address(), fresh->parent.address()) << what;
      // Lets go of what the case kept, so the next one starts with no outside holder of a working
      // frame or graphic.
      handedOut = nullptr;
      otherGraphic = nullptr;
    }
  }
}

TEST_F(FrameTest, BorderCutsOnePixelOffEverySide) {
  auto g = VxGraphic::fromRectangle(64, 64, 0);
  auto f = makeFrame(g, 0, 0, 32, 32, 0, 32, 32);
  f->name = "tile";
  auto bordered = f->setBorderTo(VxPoint::get(1, 1));
  // One pixel goes from each of two opposite sides, so 32 becomes 30. The source size shrinks
  // along with the rectangle, unlike with a clip, and the offset therefore stays 0.
  EXPECT_EQ(bordered->sourceSize->x, 30);
  EXPECT_EQ(bordered->offset->x, 0);
  EXPECT_EQ(bordered->frame->x, 1);
  EXPECT_EQ(bordered->frame->width, 30);
  EXPECT_EQ(bordered->name.text(), "tile");

  auto sub = f->subFrameTo(VxRect::get(16, 8, 16, 16));
  EXPECT_EQ(sub->frame->x, 16);
  EXPECT_EQ(sub->frame->y, 8);
  EXPECT_EQ(sub->sourceSize->x, 16);
  EXPECT_EQ(sub->offset->x, 0);
}

TEST_F(FrameTest, PaintCopiesPixelsUprightAtTheOffset) {
  auto g = VxGraphic::fromBitmapData(coordinateBitmap(40, 40));
  auto upright = makeFrame(g, 10, 12, 4, 3, 0, 6, 5, 1, 2);
  auto out = upright->paint();
  EXPECT_EQ(out->get_width(), 6);
  EXPECT_EQ(out->getPixel32(0, 0), 0);
  EXPECT_EQ(out->getPixel32(1, 2), coordinate(10, 12));
  // The far corner shows that both axes are shifted: stored pixel (13, 14) is 3 right and 2 down
  // from the rectangle's corner, and with the offset (1, 2) it lands at (4, 4).
  EXPECT_EQ(out->getPixel32(4, 4), coordinate(13, 14));

  // Stored turned: the stored column x = 0 becomes the bottom row of the upright image.
  auto turned = makeFrame(g, 20, 20, 3, 2, -90, 2, 3);
  auto up = turned->paint();
  EXPECT_EQ(up->get_width(), 2);
  EXPECT_EQ(up->get_height(), 3);
  EXPECT_EQ(up->getPixel32(0, 2), coordinate(20, 20));
  // For -90 a stored pixel (x, y) goes to (y, 2 - x) in this 3 pixel wide rectangle, so the pixel
  // at (2, 1) comes out at (1, 0).
  EXPECT_EQ(up->getPixel32(1, 0), coordinate(22, 21));

  auto flipped = upright->paintRotatedAndFlipped(nullptr, nullptr, 0, true, false);
  // The mirror runs across the full source width of 6, empty margin included: column 1 goes to 5 -
  // 1 = 4.
  EXPECT_EQ(flipped->getPixel32(4, 2), coordinate(10, 12));
}

TEST_F(FrameTest, PaintPreparesTheTargetBitmap) {
  auto g = VxGraphic::fromBitmapData(coordinateBitmap(8, 8));
  auto empty = rt::make<VxFrame>(g);
  empty->type = VxFrameKind::EMPTY;
  empty->sourceSize.set(3, 2);
  // An empty frame still paints a bitmap of its source size, with clear pixels, so a caller gets
  // something of the expected dimensions.
  auto fresh = empty->paint();
  EXPECT_EQ(fresh->get_width(), 3);
  EXPECT_EQ(fresh->getPixel32(2, 1), 0);

  auto f = makeFrame(g, 0, 0, 2, 2, 0, 2, 2);
  auto wrongSize = rt::make<prism::BitmapData>(5, 5, true, -1);
  // The last argument asks for a bitmap of the wrong size to be disposed and replaced. Without it,
  // as in the call below, the 5 by 5 bitmap is kept and painted into.
  auto replaced = f->paint(wrongSize, nullptr, false, true);
  EXPECT_NE(replaced, wrongSize);
  EXPECT_FALSE(wrongSize->get_readable());
  auto kept = rt::make<prism::BitmapData>(5, 5, true, -1);
  EXPECT_EQ(f->paint(kept, rt::make<prism::Point>(1, 1)), kept);
  EXPECT_EQ(kept->getPixel32(0, 0), -1);            // outside the painted area
  EXPECT_EQ(kept->getPixel32(2, 2), coordinate(1, 1));
}

TEST_F(FrameTest, SortingByTheNumberInTheName) {
  auto g = VxGraphic::fromRectangle(1, 1, 0);
  auto frames = rt::make<rt::Array<VxFrame::Ref>>();
  for (const char* n : {"run10", "run2", "runX", "run1", "run-2", "run2"}) {
    auto f = rt::make<VxFrame>(g);
    f->name = n;
    frames->push(f);
  }
  // Taken by index before sorting, because two frames bear the name run2 and the object alone can
  // tell them apart afterwards.
  VxFrame::Ref secondRun2 = (*frames)[5];
  VxFrame::sortFrames(frames, "run");
  std::vector<std::string> order;
  for (const auto& f : *frames) order.push_back(f->name.text());
  // A name without a readable number comes ahead of 1, and -2 is sorted as 2. The three frames
  // numbered 2 therefore keep the order in which they were pushed: run2, run-2, run2.
  EXPECT_EQ(order, (std::vector<std::string>{"runX", "run1", "run2", "run-2", "run2", "run10"}));
  EXPECT_EQ((*frames)[4], secondRun2);  // equal numbers keep their order
  EXPECT_TRUE(log.saw("Could not parse frame number of \"X\" in frame named \"runX\""));
  EXPECT_TRUE(log.saw("Found negative frame number \"-2\" in frame named \"run-2\""));

  log.texts.clear();
  // The final false turns the warnings off. The same awkward names are sorted again, so an empty
  // log shows the switch works and not that there was nothing to report.
  VxFrame::sortFrames(frames, "run", nullptr, false);
  EXPECT_TRUE(log.texts.empty());
}

// A script's array holds plain values: each of the three sorts by name sorts it in place.
TEST_F(FrameTest, SortingByNameSortsAScriptsOwnArray) {
  auto g = VxGraphic::fromRectangle(1, 1, 0);
  struct Call {
    const char* name;
    std::vector<rt::Value> rest;
  };
  // sortFrames takes the prefix as text, the other two take its length: 3 is the length of run, so
  // the digits after it are what gets compared.
  for (const Call& call : {Call{"sortFrames", {rt::Value("run")}}, Call{"sort", {rt::Value(3), rt::Value(0)}},
                           Call{"sortHelper", {rt::Value(3), rt::Value(0)}}}) {
    SCOPED_TRACE(call.name);
    auto list = rt::make<rt::DynArray>();
    for (const char* n : {"run10", "run2", "run1"}) {
      auto f = rt::make<VxFrame>(g);
      f->name = n;
      list->push(rt::Value(f));
    }
    std::vector<rt::Value> args{rt::Value(list)};
    args.insert(args.end(), call.rest.begin(), call.rest.end());
    auto fn = rt::Reflect::getStatic(VxFrame::staticClass(), call.name);
    ASSERT_TRUE(fn);
    // The list is passed as a reference inside a value, so the sort has to reorder this very
    // object. A sort on a converted copy would leave the list below in its old order.
    rt::call(*fn, rt::Args(args.data(), args.size()));
    std::vector<std::string> order;
    for (int32_t i = 0; i < list->length(); ++i) order.push_back(list->get(i).as<VxFrame>()->name.text());
    EXPECT_EQ(order, (std::vector<std::string>{"run1", "run2", "run10"}));
  }
}

TEST_F(FrameTest, DestroyReturnsItsPartsAndKeepsItsState) {
  auto g = VxGraphic::fromRectangle(4, 4, 0);
  auto f = makeFrame(g, 0, 0, 4, 4, 90, 4, 4);
  f->duration = 1;
  // Destroying clears the parts that are objects and the link to the graphic, but leaves plain
  // values such as the angle and duration. A second call finds the parts already null and must
  // accept that.
  f->destroy();
  EXPECT_EQ(f->frame, nullptr);
  EXPECT_EQ(f->uv, nullptr);
  EXPECT_EQ(f->parent.lock(), nullptr);
  EXPECT_FALSE(bool(f->sourceSize));
  EXPECT_EQ(f->blitMatrix, nullptr);
  EXPECT_EQ(f->angle, 90);
  EXPECT_EQ(f->duration, 1);
  f->destroy();
}

}  // namespace
