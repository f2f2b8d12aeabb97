/*
 * Loads small layouts, or hands single elements to the loader's methods, and compares the
 * resulting coordinates and sizes with figures worked out by hand. Shares and edge words are
 * measured against a game area of 1280 by 720, which the tests here expect and do not set
 * themselves. Several tests call through rt::Reflect, so that the path by name and its default
 * arguments are covered along with the arithmetic. Placing changes a widget for good, which is why
 * some tables load a new layout for each case.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "runtime/Reflect.h"
#include "support/ThrownText.h"
#include "vexel/addons/ui/LayoutFixture.h"
#include "vexel/addons/ui/VxUIRegion.h"
#include "vexel/support/LogCapture.h"

using namespace vexel;
using namespace vexel::addons::ui;

namespace {

// Adds nothing to the fixture and only gives the tests their suite name. The last test stands
// after the unnamed namespace has closed and can still use the class, because it is in the same
// translation unit.
class LayoutGeometry : public vxtest::LayoutTest {};

TEST_F(LayoutGeometry, ValuesAreNumbersScreenSharesPointsOrReferences) {
  auto ui = load(R"(<data>
      <point_size x="2" y="3"/>
      <region name="box" x="30" y="40" width="60" height="20"/>
      <region name="my-box" width="70"/>
    </data>)");
  struct Case {
    const char* attribute;
    const char* text;
    double want;
  };
  // The box spans 30 to 90 across and 40 to 60 down. One pt is 2 wide and 3 high here, so 12pt
  // gives 24 or 36, and box.width*2pt is 60 * 4 = 240. Just one operation counts: box.width*2+4
  // stops at 60 * 2 = 120. A stretch measures from its first end to its second, 90 - 30 = 60. A
  // reference to a widget that is not there gives -1, not the default.
  const Case cases[] = {
      {"width", "50%", 640},          {"height", "25%", 180},      {"x", "10%", 128},
      {"width", "12pt", 24},          {"height", "12pt", 36},      {"width", "ptpt", 10},
      {"width", "box.width*2+4", 120}, {"width", "box.right", 90}, {"height", "box.bottom-5", 55},
      {"width", "box.width*2pt", 240}, {"width", "stretch:box.left,box.right", 60},
      {"width", "stretch:box.left", 10},  // one end measures nothing: the default
      {"width", "nobox.width", -1},   {"width", "asset:box", 30},
      {"width", "17.5", 17.5},        {"width", "", 10},           {"width", "5+box.width", 65},
      // An operand of 0 not written "0" drops the operation: the whole text is one reference,
      // whose property "width+0" is none.
      {"width", "box.width+0.0", 0},  {"width", "box.width+0", 60},
      {"width", "my-box.width", -1},  // split at the "-": "my" is no widget
  };
  for (const Case& c : cases) {
    auto data = element(("<e " + std::string(c.attribute) + "=\"" + c.text + "\"/>").c_str());
    // The attribute picks the loader as well as the text. The 10 is the caller's default, which
    // comes back for an empty text and for ptpt.
    const double got = std::string(c.attribute) == "height" ? ui->_loadHeight(data, 10)
                       : std::string(c.attribute) == "x"    ? ui->_loadX(data, 10)
                                                            : ui->_loadWidth(data, 10);
    EXPECT_EQ(got, c.want) << c.attribute << "=" << c.text;
  }
  // The factors are kept on the layout after loading, so elements handed to it later, such as
  // those in the table, are still measured with them.
  EXPECT_EQ(ui->_pointX, 2);
  EXPECT_EQ(ui->_pointY, 3);
}

TEST_F(LayoutGeometry, RoundingFollowsTheRoundAttributeAndStaysDefined) {
  auto ui = VxUI::allocate();
  struct Case {
    const char* round;
    double in, want;
  };
  // Halves go up towards positive infinity: 10.5 gives 11, but -10.5 gives -10 and -2.5 gives -2,
  // where std::round would give -11 and -3. Down is a true floor, so -0.5 becomes -1 and is not
  // cut to 0. For -0.5 rounded up, a negative zero would pass too, since it compares equal to 0.
  // An empty text and "false" leave the number as it is.
  for (const Case& c : {Case{"true", 10.5, 11}, Case{"true", -10.5, -10}, Case{"down", 10.7, 10},
                        Case{"up", 10.2, 11}, Case{"", 10.25, 10.25}, Case{"FLOOR", 10.7, 10},
                        Case{"-1", 10.7, 10}, Case{"ceiling", 10.2, 11}, Case{"1", -2.5, -2},
                        Case{"0", 2.5, 3}, Case{"round", -2.5, -2}, Case{"false", 2.5, 2.5},
                        Case{"floor", -0.5, -1}, Case{"up", -0.5, 0}}) {
    EXPECT_EQ(ui->doRound(c.in, ui->getRound(element(("<e round=\"" + std::string(c.round) + "\"/>").c_str()))),
              c.want)
        << c.round << " " << c.in;
  }
  // No attribute: the caller's default, which a border gives as "floor".
  EXPECT_EQ(ui->doRound(2.5, ui->getRound(element("<e/>"))), 2.5);
  EXPECT_EQ(ui->doRound(2.5, ui->getRound(element("<e/>"), "floor")), 2);
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  // Converting NaN or an infinity to an integer type is undefined in C++, so rounding must not
  // depend on such a cast. The test asks for a finite number and leaves open which one.
  for (double odd : {nan, inf, -inf}) {
    const double got = ui->doRound(odd, Rounding::Round);
    EXPECT_FALSE(std::isnan(got));
    EXPECT_FALSE(std::isinf(got));
  }
}

TEST_F(LayoutGeometry, ResizeSettingsReadTheRatioWithItsAxisAndTheCompassPoint) {
  auto ui = VxUI::allocate();
  struct Ratio {
    const char* element;
    int32_t defaultAxis;
    double ratio, axis;
  };
  // The point returned is a pair of settings, not a place: x holds the ratio and y the axis. The
  // axis is 0 when resize_ratio_x supplied the ratio, 1 for resize_ratio_y, and otherwise the
  // caller's default. A ratio of -1 means that none was given. resize_ratio_x wins over the other
  // two, but an empty one is passed over, so "" beside a y ratio of 0.5 gives 0.5 on axis 1.
  for (const Ratio& c : {Ratio{"<e/>", 1, -1, 1}, Ratio{"<e/>", 0, -1, 0},
                         Ratio{R"(<e resize_ratio_x="2" resize_ratio_y="3" resize_ratio="4"/>)", 1, 2, 0},
                         Ratio{R"(<e resize_ratio_x="" resize_ratio_y="0.5"/>)", 0, 0.5, 1},
                         Ratio{R"(<e resize_ratio="1.5"/>)", -1, 1.5, -1}}) {
    math::VxPoint got = ui->getResizeRatio(element(c.element), c.defaultAxis);
    EXPECT_EQ(got->x, c.ratio) << c.element;
    EXPECT_EQ(got->y, c.axis) << c.element;
  }
  // A text that is no number is not treated like a missing one: it gives NaN instead of -1. NaN
  // equals nothing, itself included, so this cannot be a row of the table above.
  EXPECT_TRUE(std::isnan(ui->getResizeRatio(element(R"(<e resize_ratio_x="wide"/>)"))->x));

  struct Compass {
    const char* text;
    double x, y;
  };
  // The results are fractions of the width and height, from 0 at the left and top to 1 at the
  // right and bottom. Capitals make no difference. A word outside the list, such as "centre",
  // gives 0, 0, which cannot be told apart from "nw".
  for (const Compass& c : {Compass{"nw", 0, 0}, {"UL", 0, 0}, {"n", 0.5, 0}, {"u", 0.5, 0}, {"ne", 1, 0}, {"ur", 1, 0},
                           {"W", 0, 0.5}, {"c", 0.5, 0.5}, {"center", 0.5, 0.5}, {"m", 0.5, 0.5}, {"mid", 0.5, 0.5},
                           {"e", 1, 0.5}, {"r", 1, 0.5}, {"sw", 0, 1}, {"ll", 0, 1}, {"s", 0.5, 1}, {"se", 1, 1},
                           {"lr", 1, 1}, {"centre", 0, 0}, {"", 0, 0}}) {
    math::VxPoint got = ui->_loadCompass(element(("<e resize_point=\"" + std::string(c.text) + "\"/>").c_str()));
    EXPECT_EQ(got->x, c.x) << c.text;
    EXPECT_EQ(got->y, c.y) << c.text;
  }
  EXPECT_EQ(ui->_loadCompass(element("<e/>"))->x, 0);
  // The second argument names the attribute to read, and resize_point is then left alone: "se"
  // gives 1, 1 where "nw" would have given 0, 0.
  math::VxPoint named = ui->_loadCompass(element(R"(<e pivot="se" resize_point="nw"/>)"), "pivot");
  EXPECT_EQ(named->x, 1);
  EXPECT_EQ(named->y, 1);
}

TEST_F(LayoutGeometry, AScaleTakesAPercentageAsItsFraction) {
  auto ui = VxUI::allocate();
  // A percentage means something else here than in a width: 50% is the factor 0.5, not 640 pixels
  // of the game area. A missing scale gives 1, which leaves the size unchanged.
  EXPECT_EQ(ui->_loadScale(element(R"(<e scale="50%"/>)")), 0.5);
  EXPECT_EQ(ui->_loadScaleX(element(R"(<e scale_x="200%"/>)")), 2);
  EXPECT_EQ(ui->_loadScaleY(element(R"(<e scale_y="1.5"/>)")), 1.5);
  EXPECT_EQ(ui->_loadScale(element("<e/>")), 1);
}

TEST_F(LayoutGeometry, AlignedWidgetsShareTheSpaceBetweenTheBounds) {
  auto ui = load(R"(<data>
      <region name="a" width="100"/><region name="b" width="100"/><region name="c" width="100"/>
      <region name="d" width="100"/><region name="e" width="100"/><region name="f" width="100"/>
      <align axis="horizontal"><objects value="a,b,c"/><bounds left="0" right="400"/></align>
      <align axis="horizontal" resize="true" spacing="10">
        <objects value="d,ghost,e,f"/><bounds left="0" right="320"/>
      </align>
    </data>)");
  // Three widgets of 100 in 400 leave 100 free, which makes two gaps of 50 and a step of 150. The
  // first pair has to name its type so that the list's element type can be deduced; the others
  // follow it.
  for (auto [name, x] : {std::pair{"a", 0}, {"b", 150}, {"c", 300}}) EXPECT_EQ(ui->getAsset(name)->x, x) << name;
  // A name that finds no widget is skipped: the space is shared as if it stood there.
  ui->_doAlign(rt::Array<rt::String>::of({"d", "e", "f"}), "horizontal", 10, true, math::VxPoint::get(0, 320));
  // The direct call has placed the three again without the ghost, so these figures are its own:
  // (320 - 2 * 10) / 3 = 100 for each widget and a step of 100 + 10 = 110.
  for (auto [name, x] : {std::pair{"d", 0}, {"e", 110}, {"f", 220}}) {
    EXPECT_EQ(ui->getAsset(name)->x, x) << name;
    EXPECT_EQ(ui->getAsset(name)->get_width(), 100) << name;
  }
  // One widget alone: the spacing divides by zero and stays a defined number.
  ui->_doAlign(rt::Array<rt::String>::of({"a"}), "horizontal", -1, false, math::VxPoint::get(0, 400));
  // A spacing of -1 asks for it to be worked out, and one widget has no gaps to divide by. The
  // widget still has to land on the left bound.
  EXPECT_EQ(ui->getAsset("a")->x, 0);
}

TEST_F(LayoutGeometry, AResizeRefusedByGrowOrShrinkKeepsTheWidgetsSizeButNotItsStep) {
  struct Case {
    const char* align;
    std::vector<std::pair<double, double>> places;  // coordinate and size along the axis
  };
  // The step is the even share plus the spacing, whether or not a widget took that share. In the
  // first case the share is (320 - 20) / 3 = 100; n may not grow and stays 80, yet b starts at
  // 110. In the second the share is 60; no widget may shrink to it, so they keep their sizes at
  // steps of 70 and overlap. In the third, (90 - 10) / 3 is cut down to 26, which makes the step
  // 31.
  for (const Case& c : {
           Case{R"(<align axis="horizontal" resize="true" spacing="10" grow="false"><objects value="n,b,c"/>
                    <bounds left="0" right="320"/></align>)",
                {{0, 80}, {110, 100}, {220, 100}}},
           Case{R"(<align axis="horizontal" resize="true" spacing="10" shrink="false"><objects value="n,b,c"/>
                    <bounds left="0" right="200"/></align>)",
                {{0, 80}, {70, 100}, {140, 100}}},
           Case{R"(<align axis="vertical" resize="true" spacing="5"><objects value="n,b,c"/>
                    <bounds top="10" bottom="100"/></align>)",
                {{10, 26}, {41, 26}, {72, 26}}},
       }) {
    // Each case needs its own layout, because aligning overwrites the sizes that the next case
    // starts from.
    auto ui = load(std::string(R"(<data><region name="n" width="80" height="40"/>
        <region name="b" width="100" height="40"/><region name="c" width="100" height="40"/>)") +
                   c.align + "</data>");
    const bool vertical = std::string(c.align).find("vertical") != std::string::npos;
    const char* names[] = {"n", "b", "c"};
    for (size_t i = 0; i < 3; ++i) {
      auto w = ui->getAsset(names[i]);
      EXPECT_EQ(vertical ? w->y : w->x, c.places[i].first) << c.align << " " << names[i];
      EXPECT_EQ(vertical ? w->get_height() : w->get_width(), c.places[i].second) << c.align << " " << names[i];
      // The size across the axis must not change: a vertical align keeps the widths of 80, 100 and
      // 100, a horizontal one the height of 40.
      EXPECT_EQ(vertical ? w->get_width() : w->get_height(), vertical ? (i ? 100 : 80) : 40) << names[i];
    }
  }
}

TEST_F(LayoutGeometry, AlignErrorsAreTheKitsAndBoundsErrorsAreLogged) {
  auto ui = VxUI::allocate();
  // The kit's errors, not message strings.
  EXPECT_EQ(vxtest::thrownValueText([&] { ui->_alignThing(element("<align axis=\"horizontal\"/>")); }),
            "Error: VxUI._alignThing(): <objects> node not found!");
  EXPECT_EQ(vxtest::thrownValueText([&] { ui->_alignThing(element("<align><objects value=\"a\"/></align>")); }),
            "Error: VxUI._alignThing(): axis must be \"horizontal\" or \"vertical\"!");
  vxtest::LogCapture log;
  ui->_alignThing(element(R"(<align axis="vertical"><objects value="a"/><bounds top="50" bottom="10"/></align>)"));
  // Bounds in the wrong order do not throw, unlike the two errors above. The message takes its min
  // from top and its max from bottom.
  EXPECT_TRUE(log.saw("bounds min! (max=10 min=50)"));
  ui->_alignThing(element(R"(<align axis="vertical"><objects value="a"/></align>)"), true);
  // The same capture is still running and holds the earlier message too, so this check works only
  // because the two texts differ.
  EXPECT_FALSE(log.saw("missing bound!"));
}

TEST_F(LayoutGeometry, PositionsTakeAnchorsCentringAndOffsets) {
  auto ui = load(R"(<data>
      <region name="panel" width="200" height="100" x="40" y="60"/>
      <region name="tag" width="20" height="10" center_on="panel" x="5"/>
      <region name="corner" width="20" height="10"><anchor x="right" x-flush="right" y="bottom" y-flush="bottom"/></region>
      <region name="mid" width="20" height="10" center_x="true" center_y="true"/>
      <region name="after" width="20" height="10" x="later.right" />
      <region name="later" x="300" width="50"/>
    </data>)");
  // The sums are the panel's coordinate, half the room left over and, for x, the widget's own
  // offset: (200 - 20) / 2 = 90 and (100 - 10) / 2 = 45.
  EXPECT_EQ(ui->getAsset("tag")->x, 40 + 90 + 5);
  EXPECT_EQ(ui->getAsset("tag")->y, 60 + 45);
  // The flush says which edge of the widget lies on the anchor point. With right and bottom the
  // far edges meet the screen's, giving 1280 - 20 = 1260 and 720 - 10 = 710.
  EXPECT_EQ(ui->getAsset("corner")->x, 1260);
  EXPECT_EQ(ui->getAsset("corner")->y, 710);
  EXPECT_EQ(ui->getAsset("mid")->x, 630);
  EXPECT_EQ(ui->getAsset("mid")->y, 355);
  // A reference to a later element resolves in the second pass.
  EXPECT_EQ(ui->getAsset("after")->x, 350);
}

TEST_F(LayoutGeometry, AnAnchorPointIsAScreenWordAShareOrAReferenceComparedExactly) {
  auto ui = load(R"(<data><region name="box" x="30" y="40" width="60" height="20"/></data>)");
  const rt::Value box(ui->getAsset("box"));
  struct Case {
    const char* axis;
    const char* text;
    double want;
  };
  // Edge words need no axis, but center and percentages do, so with "z" they give 0. Capitals are
  // not matched, and a plain number such as 42 is no anchor point; both give 0. The references
  // follow the box: 30 + 60 = 90 for its right edge and 40 + 20 / 2 = 50 for its center on y.
  for (const Case& c : {Case{"x", "", 0}, Case{"x", "bottom", 720}, Case{"y", "down", 720}, Case{"x", "center", 640},
                        Case{"y", "center", 360}, Case{"z", "center", 0}, Case{"y", "left", 0},
                        Case{"y", "right", 1280},  // the words name the screen's edges whatever the axis
                        Case{"x", "top", 0}, Case{"y", "up", 0}, Case{"x", "50%", 640}, Case{"y", "50%", 360},
                        Case{"z", "50%", 0}, Case{"x", "Right", 0}, Case{"y", "CENTER", 0}, Case{"x", "box.right", 90},
                        Case{"y", "box.center", 50}, Case{"z", "box.center", 0}, Case{"x", "42", 0}}) {
    const rt::Value args[] = {box, rt::Value(c.axis), rt::Value(c.text)};
    EXPECT_EQ(rt::Reflect::callNamed(rt::Value(ui), "_getAnchorPos", args).toFloat(), c.want)
        << c.axis << " " << c.text;
  }
}

// The steps run in a fixed order: anchor, centring on the screen, center_on, then center_on_x and
// center_on_y. Each replaces the coordinate left by the one before, and the offsets are added
// last. A step that is absent, or names no widget, leaves the coordinate as it was.
TEST_F(LayoutGeometry, LaterPlacementStepsOverrideEarlierOnesAndOnlyTheOffsetsAdd) {
  const char* document = R"(<data>
      <region name="panel" width="200" height="100" x="40" y="60"/>
      <region name="w" width="50" height="30" x="7" y="9"/>
    </data>)";
  struct Case {
    const char* element;
    double x, y;
  };
  // The widget is 50 by 30. An anchor at 50% with a center flush gives 640 - 25 = 615; "down" with
  // a bottom flush gives 720 - 30 = 690, so the flush ignores case. 33.3% of 1280 is 426.24,
  // floored to 426. On the panel it centres at 40 + 75 = 115 and 60 + 35 = 95, and an offset of 3
  // makes 118. Centring it on itself afterwards changes nothing. In the last row the offset 7 is
  // added to the anchor's 0; read after the move, it would have been 0.
  for (const Case& c : {
           Case{R"(<p x="10" y="-5"/>)", 17, 4},
           Case{R"(<p><anchor x="50%" x-flush="center"/></p>)", 615, 9},
           Case{R"(<p><anchor y="down" y-flush="DOWN"/></p>)", 7, 690},
           Case{R"(<p><anchor x="33.3%" round="floor"/></p>)", 426, 9},
           Case{R"(<p center_x="true"><anchor x="right" y="bottom"/></p>)", 615, 720},
           Case{R"(<p center_on="panel" center_x="true" x="3"><anchor x="right"/></p>)", 118, 95},
           Case{R"(<p center_on="panel" center_on_x="w" center_on_y="w"/>)", 115, 95},
           Case{R"(<p center_on_x="nope" center_on_y="panel"/>)", 7, 95},
           Case{R"(<p center_on="PANEL"/>)", 7, 9},  // names are used as written
           // The offsets are read before the widget moves.
           Case{R"(<p x="w.x"><anchor x="left"/></p>)", 7, 9},
       }) {
    // Offsets add to where the widget already stands, so a layout shared between cases would carry
    // one result into the next.
    auto ui = load(document);
    auto w = ui->getAsset("w");
    const rt::Value args[] = {rt::Value(element(c.element)), rt::Value(w)};
    rt::Reflect::callNamed(rt::Value(ui), "_loadPosition", args);
    EXPECT_EQ(w->x, c.x) << c.element;
    EXPECT_EQ(w->y, c.y) << c.element;
  }
}

TEST_F(LayoutGeometry, ATooltipAnchorNeedsAnAnchorChildAndDefaultsToTheRightWithTopsLevel) {
  auto ui = VxUI::allocate();
  // Offsets alone make no anchor: without the child the result is null and has to be tested before
  // use.
  EXPECT_FALSE(ui->_loadAnchor(element(R"(<p x="5" y="6"/>)")));
  const rt::Value args[] = {rt::Value(element(R"(<p x="10%" y="2.5"><anchor/></p>)"))};
  auto plain = rt::Reflect::callNamed(rt::Value(ui), "_loadAnchor", args).as<Anchor>();
  ASSERT_TRUE(plain);
  // The offsets come from the outer element and the sides and flushes from its anchor child. 10%
  // of 1280 is 128, and 2.5 is not rounded.
  EXPECT_EQ(plain->x->offset, 128);
  EXPECT_EQ(plain->y->offset, 2.5);
  EXPECT_EQ(plain->x->side.text(), "right");
  EXPECT_EQ(plain->y->side.text(), "top");
  EXPECT_EQ(plain->x->flush.text(), "left");
  EXPECT_EQ(plain->y->flush.text(), "top");
  // Sides and flushes are stored in lower case here, whereas _getAnchorPos takes its words only as
  // written.
  auto given = ui->_loadAnchor(element(R"(<p><anchor x="LEFT" y="Bottom" x-flush="Right" y-flush="CENTER"/></p>)"));
  EXPECT_EQ(given->x->side.text(), "left");
  EXPECT_EQ(given->y->side.text(), "bottom");
  EXPECT_EQ(given->x->flush.text(), "right");
  EXPECT_EQ(given->y->flush.text(), "center");
}

TEST_F(LayoutGeometry, CentringAndShiftingAreStaticsByNameWithTheirDefaults) {
  const rt::ClassInfo* cls = rt::Type::resolveClass("vexel.addons.ui.VxUI");
  ASSERT_TRUE(cls);
  auto call = [&](const char* name, std::vector<rt::Value> args) {
    auto fn = rt::Reflect::getStatic(*cls, name);
    EXPECT_TRUE(fn) << name;
    // EXPECT_TRUE does not stop the test, and ASSERT_TRUE cannot be used in a lambda that returns
    // a value, so a missing function is caught here before it is called.
    return fn ? rt::call(*fn, rt::Args(args.data(), args.size())) : rt::Value();
  };
  auto box = rt::make<VxUIRegion>(30, 40, 60, 20);
  // The call returns the very sprite it was given, moved to (1280 - 60) / 2 = 610 and (720 - 20) /
  // 2 = 350.
  EXPECT_EQ(call("_center", {rt::Value(box)}).as<VxSprite>(), VxSprite::Ref(box));
  EXPECT_EQ(box->x, 610);
  EXPECT_EQ(box->y, 350);
  box->x = 30;
  box->y = 40;
  // A null in the place of an optional argument takes its default, so x is still centred while
  // false keeps y at 40.
  call("_center", {rt::Value(box), rt::Value(), false});
  EXPECT_EQ(box->x, 610);
  EXPECT_EQ(box->y, 40);
  // Both amounts default to 0: the first call moves nothing, the second adds 7 to y and the third
  // 1.5 to x.
  call("_delta", {rt::Value(box)});
  call("_delta", {rt::Value(box), rt::Value(), 7});
  call("_delta", {rt::Value(box), 1.5});
  EXPECT_EQ(box->x, 611.5);
  EXPECT_EQ(box->y, 47);
  EXPECT_TRUE(call("_center", {rt::Value()}).isNull());
}

// Counts the calls of resize and passes each one on, so the size really changes. Setting width and
// height one after the other would end at the same size, and only the count shows the difference.
class CountingRegion : public VxUIRegion {
 public:
  int resizes = 0;
  void resize(double width, double height) override {
    ++resizes;
    VxUIRegion::resize(width, height);
  }
};

TEST_F(LayoutGeometry, AnExactSizeResizesInOneCallAndOnlyWhenTheSizeDiffers) {
  auto ui = VxUI::allocate();
  auto exact = ui->calcMaxMinSize(element(R"(<e><exact_size width="100" height="50"/></e>)"));
  ASSERT_TRUE(exact);
  // The region is too wide and too low for the exact size, so one call has to shrink it from 120
  // to 100 and grow it from 40 to 50. The count is cleared first so that nothing from its making
  // is included.
  auto big = rt::make<CountingRegion>(0, 0, 120, 40);
  big->resizes = 0;
  ui->_resizeThing(big, rt::Value(exact));
  EXPECT_EQ(big->resizes, 1);
  EXPECT_EQ(big->get_width(), 100);
  EXPECT_EQ(big->get_height(), 50);
  ui->_resizeThing(big, rt::Value(exact));  // already the size: no call
  EXPECT_EQ(big->resizes, 1);

  // A given width narrows both limits; a maximum of 0 or less left after that is none.
  auto given = ui->calcMaxMinSize(element(R"(<e><max_size width="80" height="30"/></e>)"), rt::Value(60), rt::Value());
  ASSERT_TRUE(given);
  EXPECT_EQ(given->get("min_width").toFloat(), 60);
  EXPECT_EQ(given->get("max_width").toFloat(), 60);
  // The height was passed as null, so its maximum of 30 is not narrowed.
  EXPECT_EQ(given->get("max_height").toFloat(), 30);
  auto open = ui->calcMaxMinSize(element(R"(<e><max_size width="0"/></e>)"), rt::Value(60), rt::Value());
  // The lower of 0 and 60 is 0, which then reads as no maximum. Only the minimum keeps the given
  // width.
  EXPECT_EQ(open->get("min_width").toFloat(), 60);
  EXPECT_TRUE(std::isinf(open->get("max_width").toFloat()));
  auto wide = ui->calcMaxMinSize(element(R"(<e><max_size width="0"/></e>)"));
  EXPECT_TRUE(std::isinf(wide->get("max_width").toFloat()));
}

TEST_F(LayoutGeometry, SizeLimitsClampAndTheAssetPropertyQueryReadsEdges) {
  auto ui = load(R"(<data>
      <region name="r" x="10" y="20" width="30" height="40"/>
    </data>)");
  auto limits = ui->calcMaxMinSize(element(R"(<e><min_size width="5" height="6"/></e>)"));
  ASSERT_TRUE(limits);
  EXPECT_EQ(limits->get("min_width").toFloat(), 5);
  EXPECT_TRUE(std::isinf(limits->get("max_width").toFloat()));
  // With no limits at all the result is null, not a set of open limits, so it must be tested
  // before a field is read.
  EXPECT_FALSE(ui->calcMaxMinSize(element("<e/>")));
  struct Case {
    int32_t index;
    const char* dimension;
    const char* reference;
    double want;
  };
  // The region spans 10 to 40 across and 20 to 60 down. For a bare name, index 0 gives the far
  // edge, 40 on w and 60 on h, index 1 the near edge, and 2 gives 0. With center the dimension
  // picks the axis: 10 + 15 = 25 on w and 20 + 20 = 40 on h. An unknown property gives 0, while an
  // empty one counts as the bare name.
  for (const Case& c : {Case{0, "w", "r", 40}, Case{1, "w", "r", 10}, Case{0, "h", "r", 60}, Case{1, "h", "r.center", 40},
                        Case{1, "", "r.halfwidth", 15}, Case{1, "w", "missing", -1}, Case{1, "w", "right", 1280},
                        Case{2, "width", "r", 0}, Case{0, "x", "r", 0},  // a bare name measures only w and h
                        Case{0, "w", "r.center", 25}, Case{0, "x", "r.center", 0},
                        Case{0, "width", "r.centerx", 0}, Case{0, "x", "r.centerx", 25},
                        Case{0, "x", "r.left.more", 10},  // pieces after the second are ignored
                        Case{0, "w", "12.5", 12},         // the digits after the point read as a property
                        // Without a widget of that name: the screen's edges, then plain numbers.
                        Case{0, "w", "left", 0}, Case{0, "h", "up", 0}, Case{1, "w", "bottom", 720},
                        Case{0, "x", "down", 720}, Case{0, "h", "-5", -5}, Case{0, "w", "", -1},
                        // The property alone decides, whatever the dimension and index.
                        Case{1, "h", "r.bottom", 60}, Case{2, "x", "r.y", 20}, Case{0, "w", "r.halfheight", 20},
                        Case{0, "x", "r.centery", 40}, Case{0, "height", "r.centery", 0},
                        Case{0, "w", "r.Center", 0}, Case{0, "w", "r.", 40}}) {  // unknown, and empty
    EXPECT_EQ(ui->getAssetProperty(c.index, c.dimension, c.reference), c.want) << c.reference << " " << c.dimension;
  }
  // A widget named like a screen edge is measured instead of the edge.
  auto edge = rt::make<VxSprite>(5, 0);
  edge->makeGraphic(7, 7);
  ui->addAsset("right", edge);
  // The widget's far edge is 5 + 7 = 12; the screen's edge would have been 1280.
  EXPECT_EQ(ui->getAssetProperty(0, "w", "right"), 12);
}

}  // namespace

// A region is at least one pixel each way when made, whatever it is asked for; a later
// resize is taken as given.
TEST_F(LayoutGeometry, ARegionIsMadeAtLeastOnePixelWideAndHighButResizedAsAsked) {
  const rt::ClassInfo* cls = rt::Type::resolveClass("vexel.addons.ui.VxUIRegion");
  ASSERT_TRUE(cls);
  // Reading through Access::Property goes by way of the getters, so the pair holds the size the
  // region reports.
  auto size = [](const rt::Value& r) {
    return std::pair{rt::Reflect::field(r, "width", rt::Access::Property).toFloat(),
                     rt::Reflect::field(r, "height", rt::Access::Property).toFloat()};
  };
  const rt::Value squeezed[] = {rt::Value(1), rt::Value(2), rt::Value(0), rt::Value(-5)};
  const rt::Value region = rt::Type::createInstance(cls, rt::Args(squeezed, 4));
  // The parentheses around the pair are needed: the preprocessor does not respect braces and would
  // split the macro's argument at the comma.
  EXPECT_EQ(size(region), (std::pair{1.0, 1.0}));
  EXPECT_EQ(rt::Reflect::field(region, "broadcastToVxUI"), rt::Value(true));
  // Made without arguments, a region takes its default size of 16 by 16.
  EXPECT_EQ(size(rt::Type::createInstance(cls, {})), (std::pair{16.0, 16.0}));
  const rt::Value zero[] = {rt::Value(0), rt::Value(0)};
  rt::Reflect::callNamed(region, "resize", rt::Args(zero, 2));
  EXPECT_EQ(size(region), (std::pair{0.0, 0.0}));
}
