/*
 * Exercises a bar that polls a value function, the icons beside it, and backdrop sprites, through
 * one fixture. The fixture hands the bar a closure over its own value field. A bar test therefore
 * sets that value, calls update, and reads back the percentage and the two clip rectangles that
 * split the inner area. Icon and backdrop tests build their objects from image names, some of them
 * written as mod files first, and check frame, offset, smoothing and animation state. The last
 * test makes the same kinds of object by class name, with loosely typed arguments.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/support/GameplayTest.h"
#include "game/support/PlayField.h"
#include "runtime/Function.h"
#include "support/ScriptCall.h"
#include "support/ThrownText.h"
#include "vexel/support/LogCapture.h"
#include "source/backend/ClientPrefs.h"
#include "source/objects/BGSprite.h"
#include "source/objects/Bar.h"
#include "source/objects/HealthIcon.h"

using backend::ClientPrefs;
using objects::Bar;
using objects::BGSprite;
using objects::HealthIcon;

namespace {

// The closure given to a bar points back at this fixture, so a bar made with function() may be
// updated only while the fixture lives.
class GaugeTest : public gametest::GameplayTest {
 protected:
  // Read anew at each poll, so a test can change it after the bar is made and see the effect at
  // the next update.
  double value = 0;
  // Counts calls of the closure. This tells a bar that did not poll from one that polled and found
  // the same value.
  int polls = 0;
  // A value function reading this fixture's value.
  rt::Value function() {
    return rt::Value(rt::make<rt::Closure>([this](rt::Args) {
      ++polls;
      return rt::Value::exactFloat(value);
    }));
  }
  // Dereferences the clip rectangle unchecked, so the part must have one. A test that removes the
  // rectangle has to assert its return before calling this.
  static double clipWidth(const rt::Ref<vexel::VxSprite>& part) { return part->clipRect->width; }
};

}  // namespace

TEST_F(GaugeTest, TheInnerAreaIsTheFrameLessItsBorder) {
  auto bar = rt::make<Bar>(10, 20, "healthBar", function(), 0, 2);
  // The frame is 600 wide and loses 3 pixels on each side: 600 - 2 * 3 = 594.
  EXPECT_EQ(bar->barWidth, 594);
  EXPECT_EQ(bar->barHeight, 14);
  EXPECT_EQ(bar->bg->get_width(), 600);
  EXPECT_EQ(bar->leftBar->get_width(), 600);  // both parts have the frame's full size
  // The mask drops the alpha byte, leaving only the colour to compare.
  EXPECT_EQ(static_cast<uint32_t>(bar->rightBar->color) & 0xFFFFFF, 0u);
  // Percent 0 from construction: the right part covers the inner area.
  EXPECT_EQ(clipWidth(bar->leftBar), 0);
  EXPECT_EQ(clipWidth(bar->rightBar), 594);
  EXPECT_EQ(bar->rightBar->clipRect->x, 3);
  // The centre is the point where the two parts meet. At percent 0 that is the left edge of the
  // inner area, 3 pixels in from the frame.
  EXPECT_EQ(bar->barCenter, bar->leftBar->x + 3);
  // A null image name falls back to the health bar's frame, and a null value function is accepted.
  auto fallback = rt::make<Bar>(0, 0, rt::String(), rt::Value());
  EXPECT_EQ(fallback->barWidth, 594);
}

TEST_F(GaugeTest, TheValueIsCappedToTheBoundsAndMappedToAPercentage) {
  auto bar = rt::make<Bar>(0, 0, "healthBar", function(), 0, 2);
  struct Case {
    double value, percent, left;
  };
  // Each row holds the polled value, its percentage within 0 to 2, and the left width before
  // rounding. For 0.5 that is 25 percent, and 594 * 0.25 = 148.5. The values 3 and -1 lie outside
  // the bounds and land on the nearer end.
  const Case cases[] = {{1, 50, 297}, {3, 100, 594}, {-1, 0, 0}, {0.5, 25, 148.5}};
  for (const Case& c : cases) {
    value = c.value;
    bar->update(0);
    EXPECT_DOUBLE_EQ(bar->percent, c.percent) << c.value;
    // The sprite rounds its clip rectangle half up.
    EXPECT_EQ(clipWidth(bar->leftBar), std::floor(c.left + 0.5)) << c.value;
  }
  // Right to left: the percentage is the right part's share.
  rt::Reflect::setProperty(rt::Value(bar), "percent", 25.0);
  // Both properties are set by name, and the widths below must follow without an update in
  // between, so the setters themselves redraw.
  rt::Reflect::setProperty(rt::Value(bar), "leftToRight", false);
  // The parts are rounded separately: 445.5 becomes 446 and 148.5 becomes 149, together one more
  // than 594.
  EXPECT_EQ(clipWidth(bar->leftBar), std::floor(594 * 0.75 + 0.5));
  EXPECT_EQ(clipWidth(bar->rightBar), std::floor(594 * 0.25 + 0.5));
  // New bounds reach the next update.
  bar->set_leftToRight(true);
  bar->setBounds(0, 4);
  value = 1;
  EXPECT_DOUBLE_EQ(bar->percent, 25);
  bar->update(0);
  EXPECT_DOUBLE_EQ(bar->percent, 25);
  // Under the former bounds of 0 to 2 this value would read 100 percent, so the 50 below proves
  // that 0 to 4 is in use.
  value = 2;
  bar->update(0);
  EXPECT_DOUBLE_EQ(bar->percent, 50);
}

TEST_F(GaugeTest, ASteadyValueRedrawsNothingAndADisabledBarFreezes) {
  auto bar = rt::make<Bar>(0, 0, "healthBar", function(), 0, 2);
  value = 1;
  bar->update(0);
  // This refers to the sprite's own rectangle, so the odd width written to it works as a marker on
  // the live clip.
  auto clip = bar->leftBar->clipRect;
  clip->width = 7;  // a redraw would put it back
  bar->update(0);
  EXPECT_EQ(clip->width, 7);
  bar->enabled = false;
  value = 2;
  // The count shows that a disabled bar does not even call its function, which an unchanged
  // percent alone would not prove.
  const int before = polls;
  bar->update(0);
  EXPECT_EQ(polls, before);
  EXPECT_DOUBLE_EQ(bar->percent, 50);
  // Enabling the bar again is enough for it to catch up: the value 2 set while it was frozen gives
  // 100 at the next update.
  bar->enabled = true;
  bar->update(0);
  EXPECT_DOUBLE_EQ(bar->percent, 100);
  // No function: percent 0 every frame.
  bar->valueFunction = rt::Value();
  bar->update(0);
  EXPECT_DOUBLE_EQ(bar->percent, 0);
}

// A value function that throws, where no script is on the stack to take it, stops the
// bar's polling alone: the percent stays, said in one line with where a script made the bar.
TEST_F(GaugeTest, AValueFunctionThatThrowsStopsThePollingWithALine) {
  // Captured by reference, so that one function can answer properly first and throw later.
  bool fails = false;
  const rt::Value function = rt::closure([&](rt::Args) {
    if (fails) rt::throwError("boom");
    return rt::Value(1);
  });
  rt::Ref<Bar> bar;
  {
    // The script position exists only while the bar is being made. The later throw happens with no
    // script on the stack, so the place named in the log line must have been remembered from
    // construction.
    const vxtest::ScriptCall call("mods/m/scripts/bar.hx", 9);
    bar = rt::make<Bar>(0, 0, "healthBar", function, 0, 2);
  }
  bar->update(0);
  EXPECT_DOUBLE_EQ(bar->percent, 50);
  fails = true;
  vxtest::LogCapture log;
  // This text means that no exception left update: the bar caught it itself.
  EXPECT_EQ(vxtest::thrownText([&] { bar->update(0); }), "(nothing thrown)");
  EXPECT_TRUE(log.saw("A bar's value function stopped: boom (made at mods/m/scripts/bar.hx:9)"))
      << ::testing::PrintToString(log.texts);
  EXPECT_FALSE(bar->enabled);
  EXPECT_DOUBLE_EQ(bar->percent, 50);
  // The failure switched the bar off, so a further update does not reach the function and adds no
  // second line.
  bar->update(0);
  EXPECT_EQ(log.texts.size(), 1u);
}

TEST_F(GaugeTest, EqualBoundsAndARemovedClipAreSurvived) {
  // With both bounds at 1 the range has no width, and the share comes out as 0 / 0, which is NaN.
  auto bar = rt::make<Bar>(0, 0, "healthBar", function(), 1, 1);
  value = 1;
  bar->update(0);
  EXPECT_TRUE(std::isnan(bar->percent));
  bar->update(0);  // NaN differs from itself: redrawn, without harm
  // Takes the rectangle away from under the bar. The next redraw has to make a new one instead of
  // writing through null.
  rt::Reflect::setField(rt::Value(bar->leftBar), "clipRect", rt::Value());
  bar->setBounds(0, 2);
  bar->update(0);
  ASSERT_TRUE(bar->leftBar->clipRect);
  // The value is still 1, now within 0 to 2, so half of 594 is shown.
  EXPECT_EQ(clipWidth(bar->leftBar), 297);
}

TEST_F(GaugeTest, ColoursAreGivenPerPartAndTheSplitIsDrawn) {
  gametest::PlayField field;
  auto bar = field.add(rt::make<Bar>(100, 200, "healthBar", function(), 0, 2));
  // The arguments are the left and the right colour. A null leaves that part's colour as it was,
  // which the checks after each call confirm.
  bar->setColors(static_cast<int32_t>(0xFFFF0000u), rt::Value());
  EXPECT_EQ(static_cast<uint32_t>(bar->rightBar->color) & 0xFFFFFF, 0u);
  bar->setColors(rt::Value(), static_cast<int32_t>(0xFF0000FFu));
  EXPECT_EQ(static_cast<uint32_t>(bar->leftBar->color) & 0xFFFFFF, 0xFF0000u);
  value = 0.5;  // a quarter
  field.show();
  // The bar stands at x 100 and its border takes 3 pixels, so the coloured area starts at 103.
  const double inner = 100 + 3;
  vxtest::expectNear(field.pixel(inner + 20, 210), vxtest::rgb(0xFF0000), 8, "left part");
  // The split lies at 103 + 148.5 = 251.5. Both samples near it keep 20 pixels away from an edge,
  // so rounding cannot tip them into the other part.
  vxtest::expectNear(field.pixel(inner + 594 * 0.25 + 20, 210), vxtest::rgb(0x0000FF), 8, "right part");
  vxtest::expectNear(field.pixel(inner + 580, 210), vxtest::rgb(0x0000FF), 8, "right end");
  vxtest::expectNear(field.pixel(101, 210), vxtest::rgb(0x000000), 8, "border");
  vxtest::expectNear(field.pixel(inner + 20, 201), vxtest::rgb(0x000000), 8, "top border");
  bar->destroy();
}

TEST_F(GaugeTest, IconsFallBackThroughTheirNamesToTheFace) {
  auto dad = rt::make<HealthIcon>("dad");
  EXPECT_EQ(dad->getCharacter(), "dad");
  EXPECT_TRUE(dad->graphic->key.text().find("icons/icon-dad") != std::string::npos) << dad->graphic->key.text();
  EXPECT_EQ(dad->frameWidth, 150);
  EXPECT_EQ(dad->frameHeight, 150);
  EXPECT_EQ(dad->offset->x, 0);
  EXPECT_EQ(dad->scrollFactor->x, 0);
  EXPECT_EQ(dad->animation->_curAnim->curFrame, 0);
  EXPECT_FALSE(dad->animation->_curAnim->flipX);

  auto nobody = rt::make<HealthIcon>("nobody", true);
  EXPECT_EQ(nobody->getCharacter(), "nobody");
  // The image falls back to the face, while getCharacter goes on reporting the name that was asked
  // for.
  EXPECT_TRUE(nobody->graphic->key.text().find("icons/icon-face") != std::string::npos);
  EXPECT_TRUE(nobody->animation->_curAnim->flipX);  // the player's icon is mirrored
  // A file named without the prefix comes first, mods before the game's.
  writeSolidPng("mods/images/icons/dad.png", 360, 180);
  dad->changeIcon("dad");  // the current name: nothing reloads
  // The file written above would give 180, so a width of 150 shows that the early return was
  // taken.
  EXPECT_EQ(dad->frameWidth, 150);
  auto modded = rt::make<HealthIcon>("dad");
  // The image holds two faces side by side: 360 / 2 = 180. The offset centres the larger face on
  // the usual 150 pixels: (180 - 150) / 2 = 15 on both axes.
  EXPECT_EQ(modded->frameWidth, 180);
  EXPECT_EQ(modded->offset->x, 15);
  EXPECT_EQ(modded->offset->y, 15);
  writeSolidPng("mods/images/icons/odd.png", 301, 150);
  // An odd width is halved to a whole number: 301 gives frames of 150.
  EXPECT_EQ(rt::make<HealthIcon>("odd")->frameWidth, 150);
}

TEST_F(GaugeTest, IconSmoothingOldFlagAndFollowing) {
  writeSolidPng("mods/images/icons/bf-pixel.png", 300, 150);
  // A "-pixel" name turns smoothing off even while the preference is on. Further down, the
  // preference turned off does so for a plain name.
  EXPECT_FALSE(rt::make<HealthIcon>("bf-pixel")->antialiasing);
  EXPECT_TRUE(rt::make<HealthIcon>("bf")->antialiasing);
  ClientPrefs::data->antialiasing = false;
  EXPECT_FALSE(rt::make<HealthIcon>("bf")->antialiasing);
  auto old = rt::make<HealthIcon>("bf-old");
  EXPECT_TRUE(old->isOldIcon);
  auto icon = rt::make<HealthIcon>("bf");
  icon->changeIcon("bf-old");
  // The flag is settled at construction. Changing to the old icon later leaves it as it was.
  EXPECT_FALSE(icon->isOldIcon);

  auto tracked = rt::make<vexel::VxSprite>(100, 50);
  tracked->makeGraphic(200, 10);
  icon->sprTracker = tracked;
  icon->update(0);
  // The icon goes 12 pixels past the tracked sprite's right edge, 100 + 200 + 12 = 312, and 30
  // above its top, 50 - 30 = 20.
  EXPECT_EQ(icon->x, 312);
  EXPECT_EQ(icon->y, 20);
  // By name, with its constructor's arguments.
  auto byName = rt::Type::createInstance(rt::Type::resolveClass("objects.HealthIcon"),
                                         std::vector<rt::Value>{"gf", true}).as<HealthIcon>();
  ASSERT_TRUE(byName);
  EXPECT_EQ(rt::Reflect::field(rt::Value(byName), "char"), rt::Value("gf"));
  EXPECT_TRUE(byName->isPlayer);
}

TEST_F(GaugeTest, IconFacesAreTheImagesHalves) {
  gametest::PlayField field;
  auto icon = field.add(rt::make<HealthIcon>("bf"));
  icon->setPosition(100, 100);
  field.show();
  vxtest::expectNear(field.pixel(100 + 75, 100 + 85), vxtest::rgb(0x31B0D1), 8, "normal face");
  // Frame 1 is the second half of the image. The same pixel is sampled before and after, so only
  // the choice of face can change its colour.
  icon->animation->_curAnim->set_curFrame(1);
  field.show();
  vxtest::expectNear(field.pixel(100 + 75, 100 + 85), vxtest::rgb(0x1B6073), 10, "losing face");
}

TEST_F(GaugeTest, BackdropsAreStaticOrDanceTheirIdle) {
  auto still = rt::make<BGSprite>("healthBar", 5, 6, 0.9, 0.8);
  EXPECT_FALSE(still->active);
  EXPECT_TRUE(still->idleAnim.isNull());
  EXPECT_EQ(still->get_width(), 600);
  EXPECT_DOUBLE_EQ(still->scrollFactor->x, 0.9);
  EXPECT_DOUBLE_EQ(still->scrollFactor->y, 0.8);
  // Without an idle animation this call must simply do nothing.
  still->dance();
  auto none = rt::make<BGSprite>(rt::String());
  EXPECT_FALSE(none->graphic);
  EXPECT_FALSE(none->active);

  auto names = rt::make<rt::Array<rt::String>>(std::initializer_list<rt::String>{"idle", "sing left"});
  // The first listed name becomes the idle animation, and the final argument makes the listed
  // animations loop.
  auto dancing = rt::make<BGSprite>("characters/dad", 0, 0, 1, 1, names, true);
  EXPECT_TRUE(dancing->active);
  EXPECT_EQ(dancing->idleAnim, "idle");
  EXPECT_EQ(dancing->animation->_curAnim->name, "idle");
  EXPECT_TRUE(dancing->animation->getByName("sing left")->looped);
  EXPECT_EQ(dancing->scrollFactor->x, 1);
  dancing->animation->play("sing left");
  dancing->dance();
  EXPECT_EQ(dancing->animation->_curAnim->name, "idle");
  dancing->update(0.1);
  const int frame = dancing->animation->_curAnim->curFrame;
  // The frame must have left 0 first, or the next check could not tell a continued animation from
  // a restarted one.
  ASSERT_GT(frame, 0);
  dancing->dance();
  EXPECT_EQ(dancing->animation->_curAnim->curFrame, frame);  // not forced: keeps playing
  dancing->dance(true);
  EXPECT_EQ(dancing->animation->_curAnim->curFrame, 0);

  // An empty list is not the same as no list: the sheet is loaded and the sprite stays active, but
  // there is no idle to dance.
  auto empty = rt::make<BGSprite>("characters/dad", 0, 0, 1, 1, rt::make<rt::Array<rt::String>>());
  EXPECT_TRUE(empty->active);
  EXPECT_TRUE(empty->frames);
  EXPECT_TRUE(empty->idleAnim.isNull());
  empty->dance();
}

TEST_F(GaugeTest, GameplayObjectsAreMadeByNameWithTheirArgumentsInOrder) {
  // An untyped array stands where the constructor takes an array of strings, so creation by name
  // has to convert it.
  auto names = rt::make<rt::DynArray>(std::initializer_list<rt::Value>{"idle"});
  struct Case {
    const char* cls;
    std::vector<rt::Value> args;
    const char* field;
    // A null here asks only that the field be filled, for objects whose contents have no simple
    // value to compare.
    rt::Value want;
  };
  // The rows vary how many arguments are given. A null for x, as in the healthBar row, still keeps
  // its place, so the 7 after it arrives as y.
  const Case cases[] = {
      {"objects.Bar", {5, 6, "timeBar", rt::Value(), 0, 2}, "barWidth", 394},
      {"objects.Bar", {5, 6}, "barWidth", 594},  // the image defaults to the health bar
      {"objects.BGSprite", {"characters/dad", 1, 2, 0.5, 0.5, names, true}, "idleAnim", "idle"},
      {"objects.BGSprite", {"healthBar", rt::Value(), 7}, "y", 7},
      {"objects.NoteSplash", {3, 4}, "maxAnims", 2},
      {"objects.PixelSplashShaderRef", {}, "shader", rt::Value()},
      {"objects.PixelSplashShader", {}, "uBlocksize", rt::Value()},
      {"shaders.ColorSwap", {}, "hue", 0},
      {"backend.WeekData", {rt::record({{"weekName", "W"}}), "file"}, "weekName", "W"},
  };
  for (const Case& c : cases) {
    const rt::Value made = rt::Type::createInstance(rt::Type::resolveClass(c.cls), c.args);
    ASSERT_FALSE(made.isNull()) << c.cls;
    const rt::Value got = rt::Reflect::getProperty(made, c.field);
    if (c.want.isNull()) EXPECT_FALSE(got.isNull()) << c.cls << "." << c.field;
    else EXPECT_EQ(got, c.want) << c.cls << "." << c.field;
  }
}
