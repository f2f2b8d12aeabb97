// A button event's sound, played through the real mixer: fired again while it plays it
// starts over, and the event's destroy lets it go.
#include <gtest/gtest.h>

#include "runtime/Function.h"
#include "vexel/sound/SoundFixture.h"
#include "vxanimate/animate/ButtonEvent.h"

namespace {

using vxanimate::animate::ButtonEvent;

class ButtonEventSound : public vxtest::SoundTest {};

TEST_F(ButtonEventSound, FiringAgainRestartsTheSoundFromItsStartAndDestroyLetsTheSoundGo) {
  auto sound = listed(1000);
  int clicks = 0;
  auto event = rt::make<ButtonEvent>(rt::closure([&](rt::Args) {
                                       ++clicks;
                                       return rt::Value();
                                     }),
                                     sound);
  event->fire();
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(sound->get_playing());
  for (int i = 0; i < 24; ++i) tick(17);
  EXPECT_GT(sound->get_time(), 350);
  event->fire();  // still playing: from the start again, not on from where it was
  EXPECT_EQ(clicks, 2);
  EXPECT_TRUE(sound->get_playing());
  EXPECT_LT(sound->get_time(), 20);
  tick(17);
  EXPECT_LT(sound->get_time(), 60);

  // A sound alone plays; an event of neither does nothing.
  auto soundOnly = rt::make<ButtonEvent>(rt::Value(), listed(1000));
  soundOnly->fire();
  EXPECT_TRUE(soundOnly->sound->get_playing());
  rt::make<ButtonEvent>()->fire();

  // Destroy: the callback goes, the sound is destroyed but still referred to.
  event->destroy();
  EXPECT_TRUE(event->callback.isNull());
  EXPECT_EQ(event->sound, sound);
  EXPECT_FALSE(sound->exists);
  EXPECT_FALSE(sound->get_playing());
  tick(17);
  EXPECT_FALSE(sound->get_playing());
  // An event without a sound only clears its callback.
  auto quiet = rt::make<ButtonEvent>(rt::closure([&](rt::Args) {
    ++clicks;
    return rt::Value();
  }));
  quiet->destroy();
  quiet->fire();
  EXPECT_EQ(clicks, 2);
  EXPECT_FALSE(quiet->sound);
}

}  // namespace
