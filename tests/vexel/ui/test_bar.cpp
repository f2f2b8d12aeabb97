/*
 * Checks VxBar from three sides: the frame it cuts from its filled image when tiles are rendered,
 * the pixels it composes itself when blitting, and the screen in both modes. A test builds a bar,
 * writes a value, and follows it through clamping, snapping to steps and pixels, and placement by
 * fill direction. Writes to the value drive the redraw and the end callbacks, while changes of
 * range, direction or images feed the same calculation. The Bar fixture makes bars and reads the
 * shown frame, BlitBar reuses it to read the composed bitmap, and BarDrawing adds bars to the
 * running state and reads screen pixels.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "runtime/Record.h"
#include "runtime/Reflect.h"
#include "support/ThrownText.h"
#include "vexel/VxG.h"
#include "vexel/support/DrawingTest.h"
#include "vexel/support/EngineHarness.h"
#include "vexel/system/frontEnds/BitmapFrontEnd.h"
#include "vexel/graphics/VxGraphic.h"
#include "vexel/ui/VxBar.h"

using namespace vexel;
using namespace vexel::ui;
using Dir = VxBarFillDirection;

namespace {

class Bar : public ::testing::Test {
 protected:
  void SetUp() override { vxtest::game(); }
  // The parent is null and its variable name empty, so nothing but the test writes the value. With
  // the default 100 pixels over the range 0 to 100, one unit of value is one pixel, and expected
  // lengths can be read straight from the values.
  static rt::Ref<VxBar> bar(Dir d = Dir::LEFT_TO_RIGHT, int32_t w = 100, int32_t h = 10, double min = 0,
                            double max = 100) {
    return rt::make<VxBar>(0, 0, d, w, h, rt::Value(), "", min, max);
  }
  // The closure holds a reference to the counter, so the int must outlive the bar's use of the
  // callback. It returns null because a callback has to return some value.
  static rt::Value counter(int& calls) {
    return rt::closure([&calls](rt::Args) {
      ++calls;
      return rt::Value();
    });
  }
  // The shown part of the filled image, as the frame drawn over the empty one.
  static math::VxRect::Ref shown(const rt::Ref<VxBar>& b) { return b->_frontFrame->frame; }
};

}  // namespace

TEST_F(Bar, ABarMadeWithoutArgumentsIsAGreenHundredByTen) {
  auto b = rt::make<VxBar>();
  EXPECT_EQ(b->min, 0);
  EXPECT_EQ(b->max, 100);
  EXPECT_EQ(b->value, 0);
  EXPECT_EQ(b->fillDirection, Dir::LEFT_TO_RIGHT);
  EXPECT_EQ(b->numDivisions, 100);
  EXPECT_EQ(b->barWidth, 100);
  EXPECT_EQ(b->barHeight, 10);
  // 100 pixels shared among 100 percent gives 1 pixel for one percent.
  EXPECT_EQ(b->pxPerPercent, 1);
  ASSERT_TRUE(b->graphic);
  // The cache key spells out size and colour, so the key alone tells which image was made.
  EXPECT_EQ(b->graphic->key, "empty: 100x10:0xFF005100");
  ASSERT_TRUE(b->frontFrames);
  EXPECT_EQ(b->frontFrames->parent.lock()->key, "filled: 100x10:0xFF00F400");
  EXPECT_TRUE(VxG::bitmap->checkCache("filled: 100x10:0xFF00F400"));
  // An opaque ARGB colour has its top bit set and is negative as a signed 32-bit number, so it is
  // compared as unsigned.
  EXPECT_EQ(static_cast<uint32_t>(b->graphic->bitmap->getPixel32(3, 3)), 0xFF005100u);
  auto bordered = rt::make<VxBar>(0, 0, std::nullopt, 100, 10, rt::Value(), "", 0, 100, true);
  EXPECT_EQ(bordered->graphic->key, "empty: 100x10:0xFF005100,border: 0xFFFFFFFF");
  // The border is one pixel thick: (0, 0) is white and (1, 1) already has the empty colour.
  EXPECT_EQ(static_cast<uint32_t>(bordered->graphic->bitmap->getPixel32(0, 0)), 0xFFFFFFFFu);
  EXPECT_EQ(static_cast<uint32_t>(bordered->graphic->bitmap->getPixel32(1, 1)), 0xFF005100u);
  EXPECT_EQ(b->toString(), "(min: 0 | max: 100 | range: 100 | %: 1 | px/%: 1 | value: 0)");
}

TEST_F(Bar, ARangeMustBeOpenAndItsErrorChangesNothing) {
  auto b = bar();
  for (auto r : {std::pair{5.0, 5.0}, std::pair{10.0, 5.0}}) {
    // Both an empty range (5 to 5) and a reversed one (10 to 5) are refused before either bound is
    // stored, so the bar still holds 0 and 100 afterwards.
    EXPECT_EQ(vxtest::thrownText([&] { b->setRange(r.first, r.second); }),
              "VxBar: max cannot be less than or equal to min");
    EXPECT_EQ(b->min, 0);
    EXPECT_EQ(b->max, 100);
  }
  // The constructor applies the same rule as setRange, so a bar with an invalid range cannot be
  // made in the first place.
  EXPECT_EQ(vxtest::thrownText([&] { rt::make<VxBar>(0, 0, std::nullopt, 100, 10, rt::Value(), "", 3, 3); }),
            "VxBar: max cannot be less than or equal to min");
}

TEST_F(Bar, WritesClampFireTheEndsEveryTimeAndReturnTheArgument) {
  auto b = bar();
  int empties = 0, fills = 0;
  b->setCallbacks(counter(empties), counter(fills));
  // The setter returns the 140 it was given, while the stored value is clamped to 100. Code that
  // chains on the result does not see the clamped number.
  EXPECT_EQ(b->set_value(140), 140);
  EXPECT_EQ(b->value, 100);
  EXPECT_EQ(fills, 1);
  // The value is already 100, yet the filled callback runs again: it answers a write that lands on
  // the end, not a change of value.
  b->set_value(100);
  EXPECT_EQ(fills, 2);
  // NaN compares false with both bounds, so clamping lets it through and it stays stored until
  // something rewrites it.
  b->set_value(std::nan(""));
  EXPECT_TRUE(std::isnan(b->value));
  EXPECT_LE(b->get_percent(), 0);
  b->setRange(0, 50);  // a NaN value is rewritten as the minimum
  EXPECT_EQ(b->value, 0);
  // The rewrite inside setRange lands on the minimum and so counts as a write that empties the
  // bar.
  EXPECT_EQ(empties, 1);

  // Killing comes after the callback, which still sees the bar alive.
  bool aliveInCallback = false;
  // The third argument turns on killing when empty. The filled callback is null here, which the
  // bar accepts.
  b->setCallbacks(rt::closure([&](rt::Args) {
    aliveInCallback = b->alive;
    return rt::Value();
  }), rt::Value(), true);
  // -5 is clamped to the minimum 0, so it empties the bar just as writing 0 would.
  b->set_value(-5);
  EXPECT_TRUE(aliveInCallback);
  EXPECT_FALSE(b->alive);
  EXPECT_FALSE(b->exists);
}

TEST_F(Bar, PercentAndDivisions) {
  auto b = bar();
  b->set_value(0.9);
  // 0.9 of 100 is 0.9 percent, and the percent is cut to a whole number, giving 0.
  EXPECT_EQ(b->get_percent(), 0);
  // Percents outside 0 to 100 are ignored rather than clamped, so the value keeps its 0.9 through
  // both calls.
  b->set_percent(101);
  b->set_percent(-1);
  EXPECT_EQ(b->value, 0.9);
  auto wide = bar(Dir::LEFT_TO_RIGHT, 100, 10, 0, 200);
  // Half of a range of 200 is 100, which shows that the percent is scaled by the range and not
  // stored as the value.
  wide->set_percent(50);
  EXPECT_EQ(wide->value, 100);
  auto shifted = bar(Dir::LEFT_TO_RIGHT, 100, 10, 50, 150);
  // The minimum has to be added back: 50 percent of the 100-wide range is 50, and 50 + 50 = 100.
  // Reading the percent must subtract it again to return 50.
  shifted->set_percent(50);
  EXPECT_EQ(shifted->value, 100);
  EXPECT_EQ(shifted->get_percent(), 50);
  // The setter returns the 0 it was given but stores 100. Zero and negative counts fall back to
  // 100 divisions, so there is always a positive number of steps.
  EXPECT_EQ(b->set_numDivisions(0), 0);
  EXPECT_EQ(b->numDivisions, 100);
  b->set_numDivisions(-3);
  EXPECT_EQ(b->numDivisions, 100);
}

TEST_F(Bar, TheFilledLengthSnapsToStepsThenToPixels) {
  // Steps are cut down and pixels are rounded. With 3 divisions, 0.5 is 1.5 steps, cut to 1, and
  // 33.33 pixels round to 33; 0.99 is 2.97 steps, cut to 2, and 66.67 pixels round to 67. With 100
  // divisions, 0.29 times 100 is slightly under 29 in floating point, so it is cut to 28.
  struct Case { int32_t divisions; double fraction; double shown; } cases[] = {
      {3, 0.5, 33}, {3, 0.99, 67}, {3, 1.0, 100}, {100, 0.29, 28}, {100, 0.5, 50}};
  for (const auto& c : cases) {
    auto b = bar();
    b->set_numDivisions(c.divisions);
    b->set_value(c.fraction * 100);
    // The computed length and the width of the frame cut from it are compared separately, since
    // the bar could compute the one correctly and still leave the other stale.
    EXPECT_EQ(b->_filledBarRect->width, c.shown) << c.divisions << " at " << c.fraction;
    EXPECT_EQ(shown(b)->width, c.shown) << c.divisions << " at " << c.fraction;
  }
}

TEST_F(Bar, EachDirectionPlacesTheShownPart) {
  struct Case {
    // The bars are 100 pixels long along their fill axis, so the value equals the filled length.
    // Right to left at 30 starts at 100 - 30 = 70, and inside out at (100 - 30) / 2 = 35. Outside
    // in shrinks as the value grows: 30 leaves a band of 70 cut from x = 0 of the image but placed
    // at (100 - 70) / 2 = 15, so the cut and the point differ there.
    Dir direction;
    int32_t width, height;
    double value;
    double x, y, w, h;  // the shown part of the filled image
    double pointX, pointY;
  } cases[] = {
      {Dir::RIGHT_TO_LEFT, 100, 10, 30, 70, 0, 30, 10, 70, 0},
      {Dir::HORIZONTAL_INSIDE_OUT, 100, 10, 30, 35, 0, 30, 10, 35, 0},
      {Dir::HORIZONTAL_OUTSIDE_IN, 100, 10, 30, 0, 0, 70, 10, 15, 0},
      {Dir::BOTTOM_TO_TOP, 10, 100, 25, 0, 75, 10, 25, 0, 75},
      {Dir::VERTICAL_INSIDE_OUT, 10, 100, 40, 0, 30, 10, 40, 0, 30},
      {Dir::VERTICAL_OUTSIDE_IN, 10, 100, 40, 0, 0, 10, 60, 0, 20},
      {Dir::TOP_TO_BOTTOM, 10, 100, 40, 0, 0, 10, 40, 0, 0},
  };
  for (const auto& c : cases) {
    // The trace puts the direction's number into a failure message, as the same assertions serve
    // the whole table.
    SCOPED_TRACE(static_cast<int>(c.direction));
    auto b = bar(c.direction, c.width, c.height);
    b->set_value(c.value);
    auto part = shown(b);
    EXPECT_EQ(part->x, c.x);
    EXPECT_EQ(part->y, c.y);
    EXPECT_EQ(part->width, c.w);
    EXPECT_EQ(part->height, c.h);
    EXPECT_EQ(b->_filledBarPoint->x, c.pointX);
    EXPECT_EQ(b->_filledBarPoint->y, c.pointY);
  }
  // 30 pixels in the middle of a 101-pixel bar: 35.5 truncated.
  auto odd = bar(Dir::HORIZONTAL_INSIDE_OUT, 101);
  // With 101 divisions on 101 pixels a step is one pixel. The value 30 gives 30.3 steps, cut to
  // 30.
  odd->set_numDivisions(101);
  odd->set_value(30);
  EXPECT_EQ(shown(odd)->width, 30);
  EXPECT_EQ(shown(odd)->x, 35);
  // At the maximum the outside-in band is empty: nothing is drawn over the empty image.
  auto full = bar(Dir::HORIZONTAL_OUTSIDE_IN);
  // A value of 100 leaves 100 - 100 = 0 pixels of band, and the bar represents that by an empty
  // frame instead of a rectangle of zero width.
  full->set_value(100);
  EXPECT_EQ(full->_frontFrame->type, graphics::frames::VxFrameKind::EMPTY);
}

TEST_F(Bar, AChangedDirectionWaitsForTheNextRangeAndWrite) {
  auto b = bar(Dir::LEFT_TO_RIGHT, 200, 10);
  b->set_value(50);
  EXPECT_EQ(b->pxPerPercent, 2);
  b->set_fillDirection(Dir::TOP_TO_BOTTOM);
  // The axis flag changes at once, while pxPerPercent and the shown frame still describe the old
  // direction until they are recomputed.
  EXPECT_FALSE(b->_fillHorizontal);
  EXPECT_EQ(b->pxPerPercent, 2);
  EXPECT_EQ(shown(b)->width, 100);  // not redrawn yet
  // The redraw already uses the new axis: the whole width of 200, and half of the height of 10,
  // which is 5.
  b->updateBar();
  EXPECT_EQ(shown(b)->width, 200);
  EXPECT_EQ(shown(b)->height, 5);
  // Setting the same range again is enough to recompute the scale along the height: 10 pixels /
  // 100 = 0.1.
  b->setRange(0, 100);
  EXPECT_EQ(b->pxPerPercent, 0.1);
  // A direction written by name can be null, which the typed setter cannot receive, so the
  // property path is the one that has to refuse it.
  EXPECT_EQ(vxtest::thrownValueText([&] { rt::Reflect::setProperty(rt::Value(b), "fillDirection", rt::Value()); }),
            "Null Object Reference");
}

TEST_F(Bar, AParentFeedsTheValueEveryUpdateAndItsPositionWhenTracked) {
  auto source = rt::record({{"time", rt::Value(1500)}});
  auto b = rt::make<VxBar>(0, 0, Dir::LEFT_TO_RIGHT, 100, 10, rt::Value(source), "time", 0, 3000);
  EXPECT_EQ(b->value, 0);  // not read by the constructor
  b->update(0.016);
  EXPECT_EQ(b->value, 1500);
  // The impossible width of -1 acts as a marker. It survives the second update, which proves that
  // an unchanged parent value causes no redraw.
  b->_filledBarRect->width = -1;  // a redraw would put it back
  b->update(0.016);
  EXPECT_EQ(b->_filledBarRect->width, -1);
  int empties = 0;
  b->setCallbacks(counter(empties), rt::Value());
  // The field still exists but holds null, which differs from the bar's own 0, so the value is
  // written again and the empty callback repeats.
  source->set("time", rt::Value());
  b->update(0.016);
  b->update(0.016);
  EXPECT_EQ(b->value, 0);
  EXPECT_EQ(empties, 2);  // null reads as 0 on every update, which lands on the minimum

  auto host = rt::make<VxSprite>(50, 60);
  host->scrollFactor.set(0.5, 0.25);
  host->makeGraphic(4, 4);
  host->alpha = 0.75;
  auto follower = rt::make<VxBar>();
  // setParent reads the value straight away, unlike the constructor, and takes over the host's
  // scroll factor. The position follows in the next update: 50 + 5 = 55 and 60 + 6 = 66.
  follower->setParent(rt::Value(host), "alpha", true, 5, 6);
  EXPECT_DOUBLE_EQ(follower->value, 0.75);
  EXPECT_EQ(follower->scrollFactor.get_x(), 0.5);
  EXPECT_EQ(follower->scrollFactor.get_y(), 0.25);
  follower->update(0.016);
  EXPECT_EQ(follower->x, 55);
  EXPECT_EQ(follower->y, 66);
  // Stopping the tracking pins the position at (10, 20) but leaves the value bound to the host, so
  // the new alpha still arrives.
  follower->stopTrackingParent(10, 20);
  host->alpha = 0.5;
  follower->update(0.016);
  EXPECT_EQ(follower->x, 10);
  EXPECT_EQ(follower->y, 20);
  EXPECT_DOUBLE_EQ(follower->value, 0.5);
  // Made to follow by name without an offset point: no offset.
  auto byName = rt::make<VxBar>();
  byName->setParent(rt::Value(host), "alpha");
  // Clearing fixedPosition directly starts the following without the offset that the tracking
  // arguments of setParent would supply, so the bar lands exactly on the host.
  rt::Reflect::setField(rt::Value(byName), "fixedPosition", rt::Value(false));
  byName->update(0.016);
  EXPECT_EQ(byName->x, 50);
  EXPECT_EQ(byName->y, 60);
  // Setting a null parent resets the value to 0 instead of keeping the 0.5 taken from the host.
  byName->setParent(rt::Value(), "alpha");
  EXPECT_EQ(byName->value, 0);
}

TEST_F(Bar, ByNameTheListedFieldsAndTheProperties) {
  const auto* cls = rt::Type::resolveClass("vexel.ui.VxBar");
  ASSERT_TRUE(cls);
  auto names = cls->fieldNames();
  // The order matters: the bar's own names must come first and in exactly this sequence. The names
  // that follow them are left unchecked.
  const std::vector<rt::String> own = {
      "fixedPosition", "pxPerPercent", "positionOffset", "killOnEmpty", "percent", "value", "min", "max", "range",
      "pct", "numDivisions", "parent", "parentVariable", "barWidth", "barHeight", "frontFrames", "backFrames",
      "fillDirection", "_fillHorizontal", "_frontFrame", "_filledVxRect", "_emptyBar", "_emptyBarRect",
      "_filledBar", "_zeroOffset", "_filledBarRect", "_filledBarPoint", "_maxPercent"};
  ASSERT_GE(names.size(), own.size());
  EXPECT_EQ(std::vector<rt::String>(names.begin(), names.begin() + own.size()), own);
  const auto& e = barFillDirectionEnum();
  // The arguments are x, y, direction and width. The height is left out and takes its default of
  // 10.
  rt::Value args[] = {rt::Value(1), rt::Value(2), e.create("RIGHT_TO_LEFT"), rt::Value(50)};
  rt::Value b = rt::Type::createInstance(cls, args);
  auto made = b.as<VxBar>();
  ASSERT_TRUE(made);
  EXPECT_EQ(made->fillDirection, Dir::RIGHT_TO_LEFT);
  EXPECT_EQ(made->barWidth, 50);
  EXPECT_EQ(made->barHeight, 10);
  // percent is a property without a stored field, so plain field access gives null and only
  // property access reaches the getter.
  EXPECT_TRUE(rt::Reflect::field(b, "percent").isNull());
  rt::Reflect::setProperty(b, "percent", rt::Value(40));
  EXPECT_EQ(rt::Reflect::getProperty(b, "percent").toInt(), 40);
  rt::Reflect::setField(b, "numDivisions", rt::Value(-1));  // plainly: stored as given
  EXPECT_EQ(made->numDivisions, -1);
  // Going through the property runs the setter, which turns -1 into 100, whereas the field write
  // above bypassed that rule.
  rt::Reflect::setProperty(b, "numDivisions", rt::Value(-1));
  EXPECT_EQ(made->numDivisions, 100);
  EXPECT_TRUE(e.create("LEFT_TO_RIGHT", args).isNull());  // no arguments to give
  int calls = 0;
  rt::Reflect::setField(b, "filledCallback", counter(calls));
  // 500 is clamped to the maximum, so the callback that was set by name runs once.
  made->set_value(500);
  EXPECT_EQ(calls, 1);
}

TEST_F(Bar, GradientAndImageBarsShareTheCacheByKey) {
  auto b = bar(Dir::LEFT_TO_RIGHT, 200, 20);
  // Colours above 0x7FFFFFFF do not fit a signed 32-bit integer as literals, so they are cast. The
  // bits stay the same.
  auto colors = rt::newArray<int32_t>({static_cast<int32_t>(0xFF000000u), static_cast<int32_t>(0xFFFFFFFFu)});
  b->createGradientEmptyBar(colors);
  b->createGradientFilledBar(colors);
  const char* key = "Gradient:200x20,colors:[0xFF000000,0xFFFFFFFF,],chunkSize: 1,rotation: 180";
  EXPECT_EQ(b->graphic->key, key);
  // Equal arguments produce an equal key, so the filled bar finds the graphic made for the empty
  // one instead of making a second.
  EXPECT_EQ(b->frontFrames->parent.lock(), b->graphic);  // one graphic for both
  // Rotation 180 runs from the first colour at the right to the last at the left.
  EXPECT_GT(b->graphic->bitmap->getPixel32(2, 10) & 0xFF, 0xF0);
  // The gradient is grey, so the low byte alone measures brightness: near 0xFF at the left end and
  // near 0 at the right.
  EXPECT_LT(b->graphic->bitmap->getPixel32(197, 10) & 0xFF, 0x10);
  // The single colour 5 is written with all eight digits, and a border adds its own part to the
  // key, so bordered and plain versions do not share a graphic.
  b->createGradientEmptyBar(rt::newArray<int32_t>({5}), 2, 90, true);
  EXPECT_EQ(b->graphic->key, "Gradient:200x20,colors:[0x00000005,],chunkSize: 2,rotation: 90,border: 0xFFFFFFFF");
  EXPECT_EQ(vxtest::thrownValueText([&] { b->createGradientEmptyBar(nullptr); }), "Null Object Reference");

  // Without images the bar falls back to solid black for the empty part and solid green for the
  // filled part.
  b->createImageBar();
  EXPECT_EQ(b->graphic->key, "empty: 200x20:0xFF000000");
  EXPECT_EQ(b->frontFrames->parent.lock()->key, "filled: 200x20:0xFF00FF00");
  b->createImageEmptyBar(rt::Value(rt::make<prism::BitmapData>(150, 30, true, -1)));
  EXPECT_EQ(b->barWidth, 200);  // images never resize the bar in tile render mode
  // The back frame has the image's own width of 150 although the bar still measures 200.
  EXPECT_EQ(b->get_backFrames()->get_frame()->frame->width, 150);
  EXPECT_EQ(vxtest::thrownValueText([&] { b->createImageFilledBar(rt::Value("no/such/image.png")); }),
            "Null Object Reference");
}

TEST_F(Bar, TheFilledImageKeepsOneUseWhileShownAndGivesItBack) {
  auto b = bar();
  auto graphic = b->frontFrames->parent.lock();
  const int32_t uses = graphic->useCount;
  // Assigning the collection the bar already shows must leave the use count balanced and the
  // graphic in the cache.
  b->set_frontFrames(b->frontFrames);
  EXPECT_EQ(graphic->useCount, uses);
  EXPECT_TRUE(VxG::bitmap->checkCache(graphic->key));
  b->destroy();
  // Destroying the bar gives back exactly the one use it held.
  EXPECT_EQ(graphic->useCount, uses - 1);
  EXPECT_FALSE(b->frontFrames);
  EXPECT_FALSE(b->_filledVxRect);
}

// ---- blit rendering: the bar composes its own pixels ----

class BlitBar : public vxtest::Blitting<Bar> {
 protected:
  // The colour of the bar's own pixel.
  static uint32_t at(const rt::Ref<VxBar>& b, int32_t x, int32_t y) {
    // Reads from the bitmap the bar composed, not from the screen, so no rendering step is needed
    // first.
    return static_cast<uint32_t>(b->get_pixels()->getPixel32(x, y));
  }
  // The columns of the bar's first row in the filled colour.
  static std::vector<int32_t> filledColumns(const rt::Ref<VxBar>& b, uint32_t filled = 0xFF00F400u) {
    // Row 0 stands for the full height, which suits horizontal bars. The columns are collected one
    // by one, so a gap or a stray pixel shows up in the comparison.
    std::vector<int32_t> columns;
    for (int32_t x = 0; x < b->barWidth; ++x)
      if (at(b, x, 0) == filled) columns.push_back(x);
    return columns;
  }
  // The end is not included: range(70, 100) holds the thirty columns 70 to 99.
  static std::vector<int32_t> range(int32_t from, int32_t to) {
    std::vector<int32_t> out;
    for (int32_t x = from; x < to; ++x) out.push_back(x);
    return out;
  }
};

TEST_F(BlitBar, EveryWriteComposesTheEmptyImageAndTheShownPartInTheBarsOwnGraphic) {
  auto b = bar(Dir::RIGHT_TO_LEFT);
  ASSERT_TRUE(b->graphic);
  EXPECT_NE(bar(Dir::RIGHT_TO_LEFT)->graphic, b->graphic);  // each bar composes in its own
  EXPECT_EQ(b->graphic->width, 100);
  // A blitting bar keeps bitmaps instead of frame collections, so the getters for the frames give
  // null.
  EXPECT_FALSE(b->get_frontFrames());
  EXPECT_FALSE(b->get_backFrames());
  EXPECT_FALSE(b->_filledVxRect);
  b->set_value(30);
  EXPECT_EQ(filledColumns(b), range(70, 100));
  EXPECT_EQ(at(b, 69, 5), 0xFF005100u);
  EXPECT_TRUE(b->dirty);
  b->set_value(10);  // the empty image is copied over all of it first
  // Columns 70 to 89 must have returned to the empty colour. Without the full copy first, the old
  // fill of 30 would still show.
  EXPECT_EQ(filledColumns(b), range(90, 100));
  // The outside-in band is cut from the filled image's left edge and copied to the middle.
  auto band = bar(Dir::HORIZONTAL_OUTSIDE_IN);
  band->set_value(30);
  // A value of 30 leaves 70 columns, centred from (100 - 70) / 2 = 15 up to 85.
  EXPECT_EQ(filledColumns(band), range(15, 85));
  band->set_value(100);
  EXPECT_TRUE(filledColumns(band).empty());
}

TEST_F(BlitBar, AnEmptyImageSizesTheBarAndAFilledOneFitsIt) {
  auto b = bar();
  auto picture = rt::make<prism::BitmapData>(150, 20, true, static_cast<int32_t>(0xFF112233u));
  // When blitting, the empty image decides the bar's size: the bar grows from 100 x 10 to 150 x 20
  // and its graphic with it.
  b->createImageEmptyBar(rt::Value(picture));
  EXPECT_EQ(b->barWidth, 150);
  EXPECT_EQ(b->barHeight, 20);
  EXPECT_EQ(b->graphic->width, 150);
  EXPECT_EQ(b->graphic->height, 20);
  EXPECT_NE(b->_emptyBar, picture);  // a copy of it
  EXPECT_EQ(at(b, 149, 19), 0xFF112233u);
  b->createImageFilledBar(rt::Value(rt::make<prism::BitmapData>(40, 40, true, static_cast<int32_t>(0xFFFF0000u))));
  EXPECT_EQ(b->barWidth, 150);
  // The scale follows the new width: 150 / 100 = 1.5. The 40 x 40 filled image has not changed it.
  EXPECT_EQ(b->pxPerPercent, 1.5);
  b->set_value(50);
  // Half of 150 asks for 75 columns, but the image has just 40 to give, so the fill stops at
  // column 39.
  EXPECT_EQ(filledColumns(b, 0xFFFF0000u), range(0, 40));  // the image is smaller than the bar
  EXPECT_EQ(vxtest::thrownValueText([&] { b->createImageFilledBar(rt::Value("no/such/image.png")); }),
            "Null Object Reference");
}

TEST_F(BlitBar, FrameCollectionsBecomeImagesAndNullIsRefused) {
  auto b = bar();
  auto red = VxG::bitmap->create(100, 10, static_cast<int32_t>(0xFFFF0000u));
  b->set_frontFrames(red->get_imageFrame());
  b->set_value(20);
  EXPECT_EQ(filledColumns(b, 0xFFFF0000u), range(0, 20));
  EXPECT_EQ(at(b, 50, 5), 0xFF005100u);
  b->set_backFrames(VxG::bitmap->create(100, 10, static_cast<int32_t>(0xFF0000FFu))->get_imageFrame());
  // The new empty image shows without another write to the value, so set_backFrames composes the
  // bar again itself.
  EXPECT_EQ(at(b, 50, 5), 0xFF0000FFu);
  EXPECT_EQ(vxtest::thrownValueText([&] { b->set_frontFrames(nullptr); }), "Null Object Reference");
  EXPECT_EQ(vxtest::thrownValueText([&] { b->set_backFrames(nullptr); }), "Null Object Reference");
  // These references keep the two bitmaps reachable after the bar drops its own, so the test can
  // see that destroy released their pixels.
  auto empty = b->_emptyBar, filled = b->_filledBar;
  b->destroy();
  EXPECT_FALSE(empty->get_readable());
  EXPECT_FALSE(filled->get_readable());
  EXPECT_FALSE(b->_emptyBar);
  EXPECT_FALSE(b->_zeroOffset);
}

class BarDrawing : public vxtest::DrawnBothWays {};
VX_DRAWN_BOTH_WAYS(BarDrawing);

TEST_P(BarDrawing, TheShownPartOfTheFilledImageDrawsOverTheEmptyOne) {
  auto left = rt::make<VxBar>(100, 100);
  auto right = rt::make<VxBar>(100, 200, Dir::RIGHT_TO_LEFT);
  auto empty = rt::make<VxBar>(100, 300);
  // The left bar fills columns 100 to 149. The right one fills its last 25, from 175 to 199. The
  // third stays below one step and must show no fill at all.
  left->set_value(50);
  right->set_value(25);
  empty->set_value(0.5);
  auto state = vxtest::game()._state;
  for (auto& b : {left, right, empty}) state->add(b);
  show();
  vxtest::expectNear(vxtest::readPixel(110, 105), vxtest::rgb(0x00F400), 2, "filled");
  vxtest::expectNear(vxtest::readPixel(160, 105), vxtest::rgb(0x005100), 2, "empty part");
  vxtest::expectNear(vxtest::readPixel(110, 205), vxtest::rgb(0x005100), 2, "empty left");
  vxtest::expectNear(vxtest::readPixel(190, 205), vxtest::rgb(0x00F400), 2, "filled right");
  vxtest::expectNear(vxtest::readPixel(100, 305), vxtest::rgb(0x005100), 2, "under one percent");
  // Column 205 lies past the bar's end at 200 and has to stay background.
  vxtest::expectNear(vxtest::readPixel(205, 105), vxtest::rgb(0x000000), 2, "beside");
  // A bar that blits keeps its filled image; a tile bar without a front frame shows the
  // empty image alone.
  if (!blit()) {
    left->set_frontFrames(nullptr);
    show();
    vxtest::expectNear(vxtest::readPixel(110, 105), vxtest::rgb(0x005100), 2, "no front frame");
  }
  for (auto& b : {left, right, empty}) {
    // Removal comes before destroy so that the state is not left holding a destroyed bar.
    state->remove(b);
    b->destroy();
  }
}

// The filled part draws where the sprite's own transform puts it, whatever the pose: a
// 100 x 10 bar at (200, 200) half full, its filled image red on the left quarter (white on
// its top three rows) and green beyond, its empty image blue.
TEST_P(BarDrawing, TheShownPartFollowsOriginScaleRotationAndFlips) {
  struct Probe { int x, y; uint32_t rgb; };
  struct Pose {
    const char* name;
    double scaleX, scaleY;
    bool originAtCorner;
    double angle;
    bool flipX, flipY;
    std::vector<Probe> probes;
  };
  constexpr uint32_t red = 0xFF0000, white = 0xFFFFFF, green = 0x00FF00, blue = 0x0000FF;
  // The probes follow the same source pixels through the poses. In the plain pose, column 212 is
  // in the red quarter, 237 in the green, and 275 past the half. Scaling by 2 about the centre at
  // 250 stretches the bar over 150 to 350, so 154 reads source column 2. Flipping mirrors about
  // the centre, taking 212 to 288. A quarter turn puts the columns along y, and turning about the
  // corner moves the rows to the left of x = 200.
  const Pose poses[] = {
      {"plain", 1, 1, false, 0, false, false, {{212, 205, red}, {212, 201, white}, {237, 205, green}, {275, 205, blue}}},
      {"scaled", 2, 1, false, 0, false, false,
       {{154, 205, red}, {174, 201, white}, {224, 205, green}, {300, 205, blue}, {260, 205, blue}}},
      {"flipped x", 1, 1, false, 0, true, false, {{288, 205, red}, {288, 201, white}, {263, 205, green}, {225, 205, blue}}},
      {"flipped y", 1, 1, false, 0, false, true, {{212, 201, red}, {212, 208, white}, {237, 205, green}, {275, 205, blue}}},
      {"turned", 1, 1, false, 90, false, false, {{248, 167, red}, {253, 167, white}, {250, 192, green}, {250, 230, blue}}},
      {"turned at the corner", 1, 1, true, 90, false, false,
       {{195, 212, red}, {198, 212, white}, {195, 237, green}, {195, 275, blue}}},
  };
  auto state = vxtest::game()._state;
  for (const Pose& p : poses) {
    auto b = rt::make<VxBar>(200, 200);
    auto empty = VxG::bitmap->create(100, 10, static_cast<int32_t>(0xFF0000FFu), true);
    auto filled = VxG::bitmap->create(100, 10, static_cast<int32_t>(0xFF00FF00u), true);
    filled->bitmap->fillRect(0, 0, 25, 10, static_cast<int32_t>(0xFFFF0000u));
    // White has to be painted after red, because it covers the top three rows of the same quarter.
    // These rows tell top from bottom in the flipped and turned poses.
    filled->bitmap->fillRect(0, 0, 25, 3, static_cast<int32_t>(0xFFFFFFFFu));
    b->set_backFrames(empty->get_imageFrame());
    b->set_frontFrames(filled->get_imageFrame());
    b->set_value(50);
    b->scale->set(p.scaleX, p.scaleY);
    if (p.originAtCorner) b->origin->set(0, 0);
    b->set_angle(p.angle);
    b->set_flipX(p.flipX);
    b->set_flipY(p.flipY);
    state->add(b);
    show();
    for (const Probe& at : p.probes)
      vxtest::expectNear(vxtest::readPixel(at.x, at.y), vxtest::rgb(at.rgb), 2,
                         (std::string(p.name) + " at " + std::to_string(at.x) + "," + std::to_string(at.y)).c_str());
    // The poses share one place on the screen, so a bar left behind could cover or show beside the
    // next.
    state->remove(b);
    b->destroy();
  }
}

// Gradient and image bars show their images in either render mode: the filled part over
// the empty one, a border round the filled image, a gradient running from its first
// colour at the right.
TEST_P(BarDrawing, GradientAndImageBarsDrawTheirImages) {
  auto colors = [](std::initializer_list<uint32_t> list) {
    auto out = rt::newArray<int32_t>();
    for (uint32_t c : list) out->push(static_cast<int32_t>(c));
    return out;
  };
  auto bordered = rt::make<VxBar>(100, 100);
  // Both colours of a pair are equal, which makes the gradients flat, so exact colours can be
  // expected while the gradient code still runs.
  bordered->createGradientBar(colors({0xFF0000FFu, 0xFF0000FFu}), colors({0xFFFF0000u, 0xFFFF0000u}), 1, 180, true,
                              static_cast<int32_t>(0xFFFFFFFFu));
  bordered->set_value(50);
  auto shaded = rt::make<VxBar>(100, 200);
  shaded->createGradientEmptyBar(colors({0xFF000000u, 0xFFFFFFFFu}));
  // At 0 no filled part covers the gradient, so the probes at both ends read the empty image.
  shaded->set_value(0);
  auto pictured = rt::make<VxBar>(100, 300);
  pictured->createImageBar(rt::Value(rt::make<prism::BitmapData>(100, 10, true, static_cast<int32_t>(0xFFFFFF00u))),
                           rt::Value(rt::make<prism::BitmapData>(100, 10, true, static_cast<int32_t>(0xFF00FFFFu))));
  // 30 percent fills columns 100 to 129, so 110 reads the filled picture and 150 the empty one.
  pictured->set_value(30);
  auto state = vxtest::game()._state;
  for (auto& b : {bordered, shaded, pictured}) state->add(b);
  show();
  vxtest::expectNear(vxtest::readPixel(110, 105), vxtest::rgb(0xFF0000), 2, "filled inside its border");
  // Row 100 is the bar's top row and so belongs to the one-pixel border, while row 105 above was
  // inside it.
  vxtest::expectNear(vxtest::readPixel(110, 100), vxtest::rgb(0xFFFFFF), 2, "the filled image's border");
  vxtest::expectNear(vxtest::readPixel(160, 105), vxtest::rgb(0x0000FF), 2, "the empty part");
  vxtest::expectNear(vxtest::readPixel(160, 100), vxtest::rgb(0xFFFFFF), 2, "the empty image's border");
  EXPECT_GT(vxtest::readPixel(102, 205).r, 0xF0) << "the last colour at the left";
  EXPECT_LT(vxtest::readPixel(197, 205).r, 0x10) << "the first colour at the right";
  vxtest::expectNear(vxtest::readPixel(110, 305), vxtest::rgb(0x00FFFF), 2, "the filled picture");
  vxtest::expectNear(vxtest::readPixel(150, 305), vxtest::rgb(0xFFFF00), 2, "the empty picture");
  for (auto& b : {bordered, shaded, pictured}) {
    state->remove(b);
    b->destroy();
  }
}
