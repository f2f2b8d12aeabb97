/*
 * Checks that a text and a sprite can follow another sprite, taking its position plus an offset
 * and, by flag, its visibility, opacity or angle. The copying happens in update, so a change to
 * the tracked sprite or to a flag shows only after the next update call. Without a tracked sprite,
 * the text stays where it is and the sprite moves by its own velocity. The last test covers how
 * the attached sprite chooses between a still picture and an animation.
 */
#include <gtest/gtest.h>

#include "game/support/GameTextTest.h"
#include "source/objects/AttachedSprite.h"
#include "source/objects/AttachedText.h"

using objects::AttachedSprite;
using objects::AttachedText;

namespace {

class AttachedTest : public gametest::GameTextTest {
 protected:
  static rt::Ref<vexel::VxSprite> tracked(double x, double y) { return rt::make<vexel::VxSprite>(x, y); }
};

}  // namespace

TEST_F(AttachedTest, TextFollowsItsSpriteAndCopiesItsVisibility) {
  // The arguments are the text, the x and y offsets, the bold flag and the scale. The offsets do
  // not place the text until it has a sprite to follow.
  auto text = rt::make<AttachedText>("ab", 10, -5, false, 2);
  EXPECT_FALSE(text->isMenuItem);
  EXPECT_DOUBLE_EQ(text->scaleX, 2);
  EXPECT_DOUBLE_EQ(text->letters->get(0)->scale->y, 2);
  EXPECT_EQ(animName(text->letters->get(0)), "a lowercase");
  // No tracked sprite: it stays.
  text->update(0.1);
  EXPECT_DOUBLE_EQ(text->x, 0);

  auto sprite = tracked(300, 400);
  text->sprTracker = sprite;
  sprite->set_visible(false);
  sprite->set_alpha(0.5);
  text->update(0.1);
  // 300 + 10 and 400 - 5; the letters are carried along with the text.
  EXPECT_DOUBLE_EQ(text->x, 310);
  EXPECT_DOUBLE_EQ(text->y, 395);
  EXPECT_DOUBLE_EQ(text->letters->get(0)->x, 310);
  EXPECT_FALSE(text->visible);
  EXPECT_FALSE(text->letters->get(1)->visible);
  EXPECT_DOUBLE_EQ(text->alpha, 1);  // opacity only when asked
  text->copyAlpha = true;
  text->copyVisible = false;
  text->offsetX = 0;
  sprite->set_visible(true);
  text->update(0.1);
  EXPECT_DOUBLE_EQ(text->alpha, 0.5);
  EXPECT_DOUBLE_EQ(text->letters->get(0)->alpha, 0.5);
  // The sprite is visible again, but with copyVisible off the text keeps the hidden state it
  // copied earlier.
  EXPECT_FALSE(text->visible);
  EXPECT_DOUBLE_EQ(text->x, 300);
}

TEST_F(AttachedTest, TextArgumentsByNameAreAnyValues) {
  auto cls = rt::Type::resolveClass("objects.AttachedText");
  ASSERT_TRUE(cls);
  // The nulls stand for offsetY and bold, which take the defaults 0 and false.
  auto text = rt::Type::createInstance(cls, std::vector<rt::Value>{rt::Value("a"), rt::Value(3), rt::Value(), rt::Value(), rt::Value(1.5)})
                  .as<AttachedText>();
  ASSERT_TRUE(text);
  EXPECT_DOUBLE_EQ(text->offsetX, 3);
  EXPECT_DOUBLE_EQ(text->offsetY, 0);
  EXPECT_FALSE(text->bold);
  EXPECT_DOUBLE_EQ(text->scaleY, 1.5);
  rt::Reflect::setField(text, "sprTracker", rt::Value(rt::make<objects::AttachedSprite>()));
  EXPECT_TRUE(text->sprTracker);
  // A record is not a sprite, so writing it clears the tracker instead of keeping the previous
  // one.
  rt::Reflect::setField(text, "sprTracker", rt::Value(rt::record()));
  EXPECT_FALSE(text->sprTracker);
}

TEST_F(AttachedTest, SpriteFollowsAfterItsOwnMotionWithItsCopies) {
  auto icon = rt::make<AttachedSprite>();
  EXPECT_DOUBLE_EQ(icon->scrollFactor->x, 0);
  EXPECT_DOUBLE_EQ(icon->scrollFactor->y, 0);
  EXPECT_FALSE(icon->frames);
  icon->velocity->set(100, 0);
  icon->update(1);
  EXPECT_GT(icon->x, 0);  // it moves on its own while nothing is tracked

  auto sprite = tracked(50, 60);
  sprite->scrollFactor->set(0.5, 0.25);
  sprite->set_angle(30);
  sprite->set_alpha(0.8);
  sprite->set_visible(false);
  icon->sprTracker = sprite;
  icon->xAdd = 5;
  icon->yAdd = -5;
  icon->angleAdd = 10;
  icon->alphaMult = 0.5;
  // The velocity of 100 is still set, so landing on exactly 50 + 5 shows that following runs after
  // the sprite's own motion and overrides it.
  icon->update(1);
  EXPECT_DOUBLE_EQ(icon->x, 55);
  EXPECT_DOUBLE_EQ(icon->y, 55);
  EXPECT_DOUBLE_EQ(icon->scrollFactor->x, 0.5);
  EXPECT_DOUBLE_EQ(icon->scrollFactor->y, 0.25);
  EXPECT_DOUBLE_EQ(icon->angle, 40);
  // The tracked opacity is multiplied, 0.8 * 0.5, while the angle is added, 30 + 10.
  EXPECT_DOUBLE_EQ(icon->alpha, 0.4);
  EXPECT_TRUE(icon->visible);  // visibility only when asked

  icon->copyAngle = icon->copyAlpha = false;
  icon->copyVisible = true;
  sprite->set_angle(90);
  sprite->scrollFactor->set(1, 1);
  // No time passes, yet the copies are still made, since they do not depend on the elapsed time.
  icon->update(0);
  EXPECT_DOUBLE_EQ(icon->angle, 40);
  EXPECT_DOUBLE_EQ(icon->scrollFactor->x, 1);  // always
  EXPECT_FALSE(icon->visible);
}

TEST_F(AttachedTest, SpriteLoadsAStillImageOrAnAnimatedSheet) {
  // Two frames 12 wide make a picture 24 wide, so the frame width tells a still image from an
  // animated sheet.
  writeSheet("credits/icon", {{"spin0000", 12, 14, 0xFFFF0000}, {"spin0001", 12, 14, 0xFF00FF00}});
  auto still = rt::make<AttachedSprite>("credits/icon", nullptr, "no-such-library");
  ASSERT_TRUE(still->frames);
  EXPECT_EQ(still->frameWidth, 24);  // the whole picture: the library is not used
  EXPECT_FALSE(still->animation->_curAnim);
  // The prefix "spin" only selects the frames; the animation is named "idle". The last argument
  // turns looping on, and the creation by name below leaves it out and gets no loop.
  auto animated = rt::make<AttachedSprite>("credits/icon", "spin", nullptr, true);
  EXPECT_EQ(animName(animated), "idle");
  EXPECT_EQ(animated->frameWidth, 12);
  EXPECT_TRUE(animated->animation->_curAnim->looped);
  EXPECT_EQ(animated->animation->_curAnim->frames->length(), 2);

  auto cls = rt::Type::resolveClass("objects.AttachedSprite");
  ASSERT_TRUE(cls);
  auto byName = rt::Type::createInstance(cls, std::vector<rt::Value>{rt::Value("credits/icon"), rt::Value("spin")}).as<AttachedSprite>();
  ASSERT_TRUE(byName);
  EXPECT_FALSE(byName->animation->_curAnim->looped);
}
