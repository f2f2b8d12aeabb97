/*
 * Exercises the checkbox sprite as a small state machine: a value change starts a one-shot
 * transition, and the end of that transition hands over to a still pose. The tests drive it
 * through set_daValue, through update by way of frames(), or by calling animationFinished
 * directly, then compare the animation name and the draw offset. Two tests also put the box on a
 * PlayField and read pixels back, because a wrong offset shows only once the box is drawn. Each
 * offset belongs to one pose, so name and offset have to change together.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "game/support/GameTextTest.h"
#include "game/support/PlayField.h"
#include "source/objects/CheckboxThingie.h"

using objects::CheckboxThingie;

namespace {

class CheckboxTest : public gametest::GameTextTest {
 protected:
  // Returns both coordinates as one pair so that a single EXPECT_EQ compares them. The match is
  // exact, which works because the expected offsets are whole numbers.
  static std::pair<double, double> offsetOf(const rt::Ref<CheckboxThingie>& box) {
    return {box->offset->x, box->offset->y};
  }
  // Runs the box's animation for that many frames of 24 per second.
  static void frames(const rt::Ref<CheckboxThingie>& box, int n) {
    // The tiny surplus keeps rounding from leaving the summed time just short of a frame boundary,
    // so n steps really advance n frames at 24 per second.
    for (int i = 0; i < n; ++i) box->update(1.0 / 24 + 1e-9);
  }
};

}  // namespace

TEST_F(CheckboxTest, StartsInItsStillPoseWithoutATransition) {
  auto on = rt::make<CheckboxThingie>(0, 0, true);
  EXPECT_EQ(animName(on), "checked");
  EXPECT_EQ(offsetOf(on), std::make_pair(3.0, 12.0));
  EXPECT_TRUE(on->daValue);
  // Without arguments the box starts unchecked.
  auto off = rt::make<CheckboxThingie>();
  EXPECT_EQ(animName(off), "unchecked");
  EXPECT_EQ(offsetOf(off), std::make_pair(0.0, 2.0));
  // Sized to 90 % of the sheet's first frame (the empty box), truncated.
  EXPECT_EQ(off->frameWidth, 64);
  // 64 * 0.9 = 57.6, which truncates to 57.
  EXPECT_DOUBLE_EQ(off->get_width(), 57);
  for (const char* name : {"unchecked", "unchecking", "checking", "checked"}) {
    auto anim = off->animation->getByName(name);
    ASSERT_TRUE(anim) << name;
    // A looping transition would never finish, and the still pose that follows it would never be
    // reached.
    EXPECT_FALSE(anim->looped);
    EXPECT_DOUBLE_EQ(anim->frameRate, 24);
  }
  // Six frames at 24 per second last a quarter of a second, so the eight steps used in other tests
  // always run past the end.
  EXPECT_EQ(off->animation->getByName("checking")->frames->length(), 6);
  EXPECT_EQ(off->animation->getByName("unchecking")->frames->length(), 6);
}

TEST_F(CheckboxTest, ValueChangesRunTheTransitionsOfTheStateTable) {
  auto box = rt::make<CheckboxThingie>();
  // setProperty goes through the setter and so starts the transition, unlike the setField call at
  // the end of this test.
  rt::Reflect::setProperty(box, "daValue", true);
  EXPECT_EQ(animName(box), "checking");
  EXPECT_EQ(offsetOf(box), std::make_pair(34.0, 25.0));
  frames(box, 2);
  const int32_t at = box->animation->_curAnim->curFrame;
  // Needed for the next check: at frame 0 a restarted transition would look the same as one that
  // goes on.
  EXPECT_GT(at, 0);
  box->set_daValue(true);  // the transition goes on
  EXPECT_EQ(box->animation->_curAnim->curFrame, at);
  // Interrupted: the other transition from its first frame.
  box->set_daValue(false);
  EXPECT_EQ(animName(box), "unchecking");
  EXPECT_EQ(box->animation->_curAnim->curFrame, 0);
  EXPECT_EQ(offsetOf(box), std::make_pair(25.0, 28.0));
  // Runs past the transition's six frames, so the box reaches its still pose and takes that pose's
  // offset.
  frames(box, 8);
  EXPECT_EQ(animName(box), "unchecked");
  EXPECT_EQ(offsetOf(box), std::make_pair(0.0, 2.0));
  // Repeating the current value in a still pose must not start a transition either.
  box->set_daValue(false);
  EXPECT_EQ(animName(box), "unchecked");
  box->set_daValue(true);
  frames(box, 8);
  EXPECT_EQ(animName(box), "checked");
  EXPECT_EQ(offsetOf(box), std::make_pair(3.0, 12.0));
  box->set_daValue(true);
  EXPECT_EQ(animName(box), "checked");
  // Any other finished animation changes nothing.
  box->animationFinished("unchecked");
  EXPECT_EQ(animName(box), "checked");
  // A plain write stores the value only.
  rt::Reflect::setField(box, "daValue", false);
  EXPECT_FALSE(box->daValue);
  EXPECT_EQ(animName(box), "checked");
}

TEST_F(CheckboxTest, FollowsItsRowAndCopiesItsOpacity) {
  auto box = rt::make<CheckboxThingie>(5, 6);
  // With no tracker set, update leaves the box at the position it was made with.
  box->update(0);
  EXPECT_DOUBLE_EQ(box->x, 5);
  auto row = rt::make<vexel::VxSprite>(100, 200);
  row->set_alpha(0.3);
  rt::Reflect::setField(box, "sprTracker", rt::Value(row));
  box->offsetX = -10;
  box->offsetY = 5;
  box->update(0);
  // The row gives 100 and offsetX gives -10, so the box itself adds 700. For y it is 200 + 5, plus
  // 30 from the box.
  EXPECT_DOUBLE_EQ(box->x, 790);
  EXPECT_DOUBLE_EQ(box->y, 235);
  EXPECT_DOUBLE_EQ(box->alpha, 0.3);
  box->copyAlpha = false;
  // The row's alpha changes only after copyAlpha is off, so an unchanged 0.3 proves that the copy
  // was skipped.
  row->set_alpha(1);
  box->update(0);
  EXPECT_DOUBLE_EQ(box->alpha, 0.3);
  // A record is not a sprite, so the typed field ends up null instead of holding it.
  rt::Reflect::setField(box, "sprTracker", rt::Value(rt::record()));
  EXPECT_FALSE(box->sprTracker);
}

TEST_F(CheckboxTest, EachPoseDrawsAtItsOwnOffset) {
  // Solid 100 x 100 frames, one colour per animation.
  writeSheet("checkboxanim", {{"checkbox00000", 100, 100, 0xFFFF0000},
                              {"checkbox anim00000", 100, 100, 0xFF00FF00},
                              {"checkbox anim reverse0000", 100, 100, 0xFF0000FF},
                              {"checkbox finish0000", 100, 100, 0xFFFFFFFF}});
  gametest::PlayField field;
  auto box = field.add(rt::make<CheckboxThingie>(300, 300));
  // Smoothing would blend the colours at the edges, where the samples below are taken.
  box->set_antialiasing(false);
  // The order matters: each row starts from the state the row before it left. The first matches a
  // new box and needs no call.
  const struct {
    bool value;
    const char* pose;
    double ox, oy;
    uint32_t colour;
  } poses[] = {{false, "unchecked", 0, 2, 0xFF0000}, {true, "checking", 34, 25, 0x00FF00},
               {false, "unchecking", 25, 28, 0x0000FF}, {true, "checked", 3, 12, 0xFFFFFF}};
  for (const auto& p : poses) {
    // The box is still in "unchecking" with a false value here. animationFinished goes by the name
    // it is given, so it jumps straight to "checked" without playing the transition.
    if (std::string(p.pose) == "checked") box->animationFinished("checking");
    else if (p.value != box->daValue) box->set_daValue(p.value);
    ASSERT_EQ(animName(box), p.pose);
    field.show();
    // Scaled by 0.9 about the frame's centre: 5 pixels in from each side of the frame.
    const double left = 300 - p.ox + 5, top = 300 - p.oy + 5;
    // The scaled box is 90 pixels wide. For "checking" left is 300 - 34 + 5 = 271, so the box
    // covers 271 to 361: samples at +3 and +86 fall inside, those at -3 and +93 outside.
    vxtest::expectNear(field.pixel(left + 3, top + 3), vxtest::rgb(p.colour), 8, p.pose);
    vxtest::expectNear(field.pixel(left + 86, top + 86), vxtest::rgb(p.colour), 8, p.pose);
    vxtest::expectNear(field.pixel(left - 3, top + 40), vxtest::rgb(0), 8, p.pose);
    vxtest::expectNear(field.pixel(left + 40, top - 3), vxtest::rgb(0), 8, p.pose);
    vxtest::expectNear(field.pixel(left + 93, top + 40), vxtest::rgb(0), 8, p.pose);
  }
}

TEST_F(CheckboxTest, TheShippedBoxStaysInPlaceThroughItsPosesWhileTheTickComesAndGoes) {
  gametest::PlayField field;
  auto box = field.add(rt::make<CheckboxThingie>(300, 300));
  box->set_antialiasing(false);
  // The box's dark rim: its bounds on screen, and whether green (the tick) shows.
  struct Seen {
    // The bounds start inverted, so a shot without any rim pixel keeps right below left and is
    // caught by the ASSERT_GT on the first look.
    int left = 9999, top = 9999, right = -1, bottom = -1;
    bool tick = false;
  };
  auto look = [&] {
    field.show();
    Seen seen;
    // Reads a 240 x 240 region, row by row. The bounds found are relative to its corner at (200,
    // 200), which is enough for comparing shots.
    const auto shot = vxtest::readPixels(200, 200, 240, 240);
    for (int y = 0; y < 240; ++y)
      for (int x = 0; x < 240; ++x) {
        const vxtest::Rgba p = shot[y * 240 + x];
        if (p.g > p.r + 60 && p.g > p.b + 60) seen.tick = true;
        // Keeps dark pixels that are not quite black: (30, 25, 40) sums to 95 and counts as rim,
        // while the black background sums to 0 and is skipped.
        if (p.r > 50 || p.g > 50 || p.b > 60 || p.r + p.g + p.b < 60) continue;
        seen.left = std::min(seen.left, x), seen.top = std::min(seen.top, y);
        seen.right = std::max(seen.right, x), seen.bottom = std::max(seen.bottom, y);
      }
    return seen;
  };
  // The unchecked pose is the reference for all the later shots, so it has to be taken before the
  // value changes.
  const Seen still = look();
  ASSERT_GT(still.right, still.left);
  EXPECT_FALSE(still.tick);
  auto expectInPlace = [&](const Seen& seen, bool tick, const char* pose) {
    SCOPED_TRACE(pose);
    EXPECT_NEAR(seen.left, still.left, 1);
    EXPECT_NEAR(seen.top, still.top, 1);
    EXPECT_NEAR(seen.right, still.right, 1);
    EXPECT_NEAR(seen.bottom, still.bottom, 1);
    EXPECT_EQ(seen.tick, tick);
  };
  box->set_daValue(true);
  // Three of six frames: the transition is under way and the tick is already visible.
  frames(box, 3);
  expectInPlace(look(), true, "checking");
  frames(box, 8);
  ASSERT_EQ(animName(box), "checked");
  expectInPlace(look(), true, "checked");
  box->set_daValue(false);
  // Only one step in, since the tick must still show at the start of "unchecking".
  frames(box, 1);
  expectInPlace(look(), true, "unchecking");
  frames(box, 8);
  expectInPlace(look(), false, "unchecked");
}

TEST_F(CheckboxTest, IsMadeByName) {
  auto cls = rt::Type::resolveClass("objects.CheckboxThingie");
  ASSERT_TRUE(cls);
  // The arguments arrive as dynamic values: whole numbers become the coordinates, and the third
  // selects the checked start.
  auto box = rt::Type::createInstance(cls, std::vector<rt::Value>{rt::Value(1), rt::Value(2), rt::Value(true)}).as<CheckboxThingie>();
  ASSERT_TRUE(box);
  EXPECT_DOUBLE_EQ(box->y, 2);
  EXPECT_EQ(animName(box), "checked");
}
