/*
 * Checks that a sound group and its sounds agree on membership, that a group's volume reaches its
 * members, and that pausing keeps their positions. Volumes are read from each sound's transform,
 * where the sound's own volume of 1 is multiplied by the group's.
 */
#include "vexel/sound/SoundFixture.h"

using namespace vexel;
using sound::VxSound;
using sound::VxSoundGroup;
using vxtest::SoundTest;

using SoundGroupTest = SoundTest;

TEST_F(SoundGroupTest, MembershipIsKeptOnBothSides) {
  auto a = rt::make<VxSoundGroup>(0.5);
  auto b = rt::make<VxSoundGroup>(0.25);
  auto s = rt::make<VxSound>();
  s->loadEmbedded(rt::Value(tone(100)));
  EXPECT_TRUE(a->add(s));
  // Adding a member again is refused and makes no second entry.
  EXPECT_FALSE(a->add(s));
  EXPECT_EQ(a->sounds->length(), 1);
  EXPECT_EQ(s->get_group(), a);
  EXPECT_DOUBLE_EQ(s->_transform->volume, 0.5);

  EXPECT_TRUE(b->add(s));  // moves: out of a, into b, with b's volume at once
  EXPECT_EQ(a->sounds->length(), 0);
  EXPECT_EQ(b->sounds->length(), 1);
  EXPECT_EQ(s->get_group(), b);
  EXPECT_DOUBLE_EQ(s->_transform->volume, 0.25);

  // Removing a sound that has moved elsewhere, or null, returns false and leaves the other group's
  // membership intact.
  EXPECT_FALSE(a->remove(s));
  EXPECT_FALSE(a->remove(nullptr));
  EXPECT_TRUE(b->remove(s));
  EXPECT_FALSE(s->get_group());
  // Outside a group only the sound's own volume counts, so the transform returns to 1.
  EXPECT_DOUBLE_EQ(s->_transform->volume, 1);

  // The sound's own setter goes through the group; a destroyed sound leaves it.
  rt::Reflect::setProperty(rt::Value(s), "group", rt::Value(a));
  EXPECT_EQ(a->sounds->length(), 1);
  rt::Reflect::setProperty(rt::Value(s), "group", rt::Value());
  EXPECT_EQ(a->sounds->length(), 0);
  a->add(s);
  s->destroy();
  EXPECT_EQ(a->sounds->length(), 0);
  EXPECT_FALSE(s->get_group());
}

TEST_F(SoundGroupTest, VolumeAppliesToEveryMemberAtOnceUnclamped) {
  auto g = rt::make<VxSoundGroup>();
  auto one = VxG::sound->load(rt::Value(tone(1000)), 1, false, g);
  auto two = VxG::sound->load(rt::Value(tone(1000)), 1, false, g);
  one->play();
  EXPECT_EQ(rt::Reflect::setProperty(rt::Value(g), "volume", 0.5).toFloat(), 0.5);
  EXPECT_DOUBLE_EQ(one->_transform->volume, 0.5);
  // The second sound was never played; its transform is updated all the same.
  EXPECT_DOUBLE_EQ(two->_transform->volume, 0.5);
  EXPECT_DOUBLE_EQ(one->_channel->__audioSource->get_gain(), 0.5);
  // Groups do not share the front end's limit of 1: 2 is stored and passed on.
  g->set_volume(2);
  EXPECT_EQ(g->volume, 2);
  EXPECT_DOUBLE_EQ(two->_transform->volume, 2);
}

TEST_F(SoundGroupTest, PauseAndResumeTheMembersWhereTheyWere) {
  auto g = rt::make<VxSoundGroup>();
  auto one = VxG::sound->load(rt::Value(tone(5000)), 1, false, g);
  auto two = VxG::sound->load(rt::Value(tone(5000)), 1, false, g);
  auto idle = VxG::sound->load(rt::Value(tone(5000)), 1, false, g);
  one->play();
  tick(100);
  two->play();
  tick(50);
  g->pause();
  EXPECT_FALSE(one->get_playing());
  EXPECT_FALSE(two->get_playing());
  tick(200);
  g->resume();
  // The first sound ran 100 + 50 ms and the second 50 ms; the 200 ms spent paused count for
  // neither.
  EXPECT_NEAR(one->_channel->get_position(), 150, 0.05);
  EXPECT_NEAR(two->_channel->get_position(), 50, 0.05);
  EXPECT_FALSE(idle->get_playing());
}
