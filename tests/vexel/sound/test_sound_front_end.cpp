/*
 * Drives the engine's shared sound front end and checks its volume, mute, recycling, saved
 * preferences and music handling. The fixture puts a counting tray in the game's place for the
 * real one, and teardown restores the tray and the default key sets, because the front end
 * outlives each test. Key tests dispatch events on the stage and then run an engine step, since
 * the front end acts on keys during a step and not at dispatch. Other tests call the front end
 * directly and look at the sounds it hands out.
 */
#include <limits>

#include "platform/prism/KeyboardEvent.h"
#include "platform/prism/Stage.h"
#include "runtime/Function.h"
#include "vexel/input/keyboard/VxKey.h"
#include "vexel/input/keyboard/VxKeyboard.h"
#include "vexel/sound/SoundFixture.h"
#include "vexel/util/VxSave.h"

using namespace vexel;
using input::keyboard::VxKey;
using sound::VxSound;
using vxtest::SoundTest;

namespace {

// Counts the tray's appearances without its pictures.
class CountingTray : public system::ui::VxSoundTray {
  RT_CLASS(CountingTray, system::ui::VxSoundTray, "vxtest.CountingTray")
 public:
  int shown = 0;
  // The base is not called, so a call changes the count and nothing else.
  void show(bool louder) override { ++shown; }
};
RT_REGISTER(CountingTray)
void CountingTray::bind(rt::ClassBuilder<CountingTray>& c) {}

class SoundFrontEndTest : public SoundTest {
 protected:
  void SetUp() override {
    SoundTest::SetUp();
    previousTray = VxG::game->soundTray;
    VxG::game->soundTray = tray;
    front = VxG::sound;
  }
  void TearDown() override {
    VxG::game->soundTray = previousTray;
    // Tests replace these arrays on the shared front end; left as they are, the next test's taps
    // would go by the wrong keys.
    front->volumeUpKeys = keys({VxKey::PLUS, VxKey::NUMPADPLUS});
    front->volumeDownKeys = keys({VxKey::MINUS, VxKey::NUMPADMINUS});
    front->muteKeys = keys({VxKey::ZERO, VxKey::NUMPADZERO});
    VxG::keys->reset();
    SoundTest::TearDown();
  }
  // An empty list gives an empty array, not null, which is how a test switches a key set off.
  static rt::Ref<rt::DynArray> keys(std::initializer_list<int32_t> codes) {
    auto out = rt::make<rt::DynArray>();
    for (int32_t c : codes) out->push(c);
    return out;
  }
  // Presses and releases keys, one step each: the release acts in the second step.
  void tap(std::initializer_list<int32_t> codes) {
    // All presses go out before the first step and all releases before the second, so keys given
    // together are released in the same step.
    for (int32_t code : codes) stage(rt::make<prism::KeyboardEvent>("keyDown", true, false, 0, code));
    step();
    for (int32_t code : codes) stage(rt::make<prism::KeyboardEvent>("keyUp", true, false, 0, code));
    step();
  }
  static void stage(rt::Ref<prism::Event> e) { VxG::get_stage()->dispatchEvent(e); }

  rt::Ref<CountingTray> tray = rt::make<CountingTray>();
  rt::Ref<system::ui::VxSoundTray> previousTray;
  rt::Ref<system::frontEnds::SoundFrontEnd> front;
};

}  // namespace

TEST_F(SoundFrontEndTest, VolumeIsClampedAndTheSetterReturnsWhatItStored) {
  struct Case { double given, stored; } cases[] = {{1.5, 1}, {-0.2, 0}, {0.3, 0.3}};
  for (const Case& c : cases) {
    // The property write runs the setter and gives back the stored value: 1.5 comes back as 1, not
    // as the number passed in.
    EXPECT_EQ(rt::Reflect::setProperty(rt::Value(front), "volume", c.given).toFloat(), c.stored);
    EXPECT_EQ(front->volume, c.stored);
  }
  std::vector<double> heard;
  // The handler hears the effective volume, so muting reports 0 and unmuting reports 0.6 again.
  front->volumeHandler = rt::closure([&](rt::Args a) { heard.push_back(a[0].toFloat()); return rt::Value(); });
  front->set_volume(0.6);
  front->toggleMuted();
  front->toggleMuted();
  EXPECT_EQ(heard, (std::vector<double>{0.6, 0, 0.6}));
  // The closure refers to the local vector, so it must be off the shared front end before this
  // test returns.
  front->volumeHandler = rt::Value();
}

TEST_F(SoundFrontEndTest, VolumeKeysStepByATenthInDoubles) {
  // Taking 0.1 from 1 ten times leaves a rounding rest of about 1.4e-16 instead of 0. The eleventh
  // tap goes below zero and is clamped to exactly 0.
  for (int i = 0; i < 10; ++i) tap({VxKey::MINUS});
  EXPECT_NEAR(front->volume, 1.4e-16, 1e-16);
  EXPECT_GT(front->volume, 0);
  tap({VxKey::NUMPADMINUS});
  EXPECT_EQ(front->volume, 0);
  // Ten additions from 0 likewise stop just short of 1; the eleventh would reach about 1.1 and is
  // clamped.
  for (int i = 0; i < 10; ++i) tap({VxKey::PLUS});
  EXPECT_EQ(front->volume, 0.9999999999999999);
  tap({VxKey::NUMPADPLUS});
  EXPECT_EQ(front->volume, 1);
  const int shown = tray->shown;
  tap({VxKey::PLUS});  // at the top: no change, the tray still shows
  EXPECT_EQ(front->volume, 1);
  EXPECT_EQ(tray->shown, shown + 1);
}

TEST_F(SoundFrontEndTest, MuteKeysToggleAndVolumeKeysUnmute) {
  auto s = listed(5000);
  s->play();
  front->set_volume(0.5);
  tap({VxKey::ZERO});
  EXPECT_TRUE(front->muted);
  // Muting leaves the stored volume alone; only the gain of the playing source drops to 0, so
  // unmuting can return to 0.5.
  EXPECT_EQ(front->volume, 0.5);
  tick(10);
  EXPECT_EQ(s->_channel->__audioSource->get_gain(), 0);  // reaches the playing sound at its step
  tap({VxKey::NUMPADZERO});
  EXPECT_FALSE(front->muted);
  tick(10);
  EXPECT_EQ(s->_channel->__audioSource->get_gain(), 0.5);

  tap({VxKey::ZERO});
  // A volume key pressed while muted does both things in one tap: it unmutes and steps from 0.5 to
  // 0.6.
  tap({VxKey::PLUS});
  EXPECT_FALSE(front->muted);
  EXPECT_DOUBLE_EQ(front->volume, 0.6);

  // Released together: only the mute acts.
  tap({VxKey::ZERO, VxKey::MINUS});
  EXPECT_TRUE(front->muted);
  EXPECT_DOUBLE_EQ(front->volume, 0.6);

  // A held key does nothing until released.
  stage(rt::make<prism::KeyboardEvent>("keyDown", true, false, 0, VxKey::ZERO));
  // The mute from the tap before is still on, so a toggle by the held key would show here as
  // false.
  for (int i = 0; i < 5; ++i) step();
  EXPECT_TRUE(front->muted);
  stage(rt::make<prism::KeyboardEvent>("keyUp", true, false, 0, VxKey::ZERO));
  step();
  EXPECT_FALSE(front->muted);
}

TEST_F(SoundFrontEndTest, KeySetsCanBeReplacedOrSwitchedOffAndTheTrayDisabled) {
  front->muteKeys = keys({});
  front->volumeUpKeys = keys({VxKey::UP});
  tap({VxKey::ZERO});
  EXPECT_FALSE(front->muted);
  front->set_volume(0.5);
  tap({VxKey::UP});
  EXPECT_DOUBLE_EQ(front->volume, 0.6);
  // The tray setting affects the display only: the volume still steps from 0.6 to 0.5, while the
  // count of showings stays.
  front->soundTrayEnabled = false;
  const int shown = tray->shown;
  tap({VxKey::MINUS});
  EXPECT_DOUBLE_EQ(front->volume, 0.5);
  EXPECT_EQ(tray->shown, shown);
}

TEST_F(SoundFrontEndTest, OneShotSoundsAreRecycledAndDroppedAtStateSwitches) {
  auto first = front->play(rt::Value(tone(5000)));
  EXPECT_TRUE(first->get_playing());
  EXPECT_TRUE(first->autoDestroy);
  EXPECT_EQ(first->get_group(), front->defaultSoundGroup);
  auto kept = front->play(rt::Value(tone(5000)));
  // This flag alone sets the second sound apart from the first, and it decides which of them
  // outlives the state switch. Music gets the flag from playMusic itself.
  kept->persist = true;
  front->playMusic(rt::Value(tone(5000)), 0.7);
  auto music = front->music;
  EXPECT_TRUE(music->persist);
  EXPECT_TRUE(music->looped);
  EXPECT_EQ(music->get_group(), front->defaultMusicGroup);

  // The switch is carried out in the following step, so the sounds are looked at only after it.
  VxG::switchState(NextState::fromState(rt::make<vxtest::ProbeState>()));
  step();
  EXPECT_FALSE(first->exists);
  EXPECT_TRUE(kept->get_playing());
  EXPECT_EQ(front->music, music);
  EXPECT_TRUE(music->get_playing());
  EXPECT_TRUE(front->list->members->contains(first));

  // The destroyed one is handed out again before any new object is made.
  const int32_t members = front->list->members->length();
  auto next = front->load(rt::Value(tone(100)));
  EXPECT_EQ(next, first);
  EXPECT_EQ(front->list->members->length(), members);

  // A new track goes into the same music object.
  front->playMusic(rt::Value(tone(3000)));
  EXPECT_EQ(front->music, music);
  EXPECT_EQ(music->get_length(), 3000);
  EXPECT_TRUE(music->get_playing());
}

TEST_F(SoundFrontEndTest, MissingAssetsAndLoadsWithoutAnything) {
  // With neither a sound nor a URL the load returns null and logs a warning.
  EXPECT_FALSE(front->load());
  ASSERT_EQ(logged.texts.size(), 1u);
  EXPECT_EQ(logged.texts[0], "[WARNING] VxG.sound.load() requires either\nan embedded sound or a URL to work.");

  // Handed out again from a sound that a state switch destroyed.
  auto destroyed = front->play(rt::Value(tone(100)));
  destroyed->destroy();
  // A missing asset still yields a sound object, not null: it is recycled, listed and grouped as
  // usual but never starts playing.
  auto silent = front->play(rt::Value(rt::String("no/such.ogg")));
  ASSERT_EQ(silent, destroyed);
  EXPECT_EQ(logged.texts.back(), "[ERROR] Could not find a Sound asset with an ID of 'no/such.ogg'.");
  EXPECT_FALSE(silent->get_playing());
  EXPECT_TRUE(front->list->members->contains(silent));
  EXPECT_TRUE(front->defaultSoundGroup->sounds->contains(silent));

  EXPECT_FALSE(front->cache("no/such.ogg"));
  // One warning from the empty load and one error each from the failed play and the failed cache
  // call.
  EXPECT_EQ(logged.texts.size(), 3u);
}

TEST_F(SoundFrontEndTest, LoadCallbacks) {
  int loaded = 0;
  auto count = rt::closure([&](rt::Args) { ++loaded; return rt::Value(); });
  front->load(rt::Value(tone(100)), 1, false, nullptr, false, false, nullptr, {}, count);
  EXPECT_EQ(loaded, 1);  // at once for an embedded sound

  const std::string path = vxtest::storageRoot() + "/front/stream.ogg";
  vxtest::writeOgg(path, vxtest::sineSamples(440, 300));
  bool playingWhenLoaded = false;
  rt::Ref<VxSound> streamed;
  // The callback reads the variable this call assigns, so the variable is declared beforehand.
  // That works because the load is reported later, from dispatchEvents, when the assignment is
  // done.
  streamed = front->stream(rt::String(path), 1, false, nullptr, true, {}, rt::closure([&](rt::Args) {
    playingWhenLoaded = streamed->get_playing();
    return rt::Value();
  }));
  EXPECT_FALSE(streamed->get_playing());
  gale::AudioDevice::dispatchEvents();
  // Automatic playback starts before the load callback runs, so the callback already finds the
  // sound playing.
  EXPECT_TRUE(playingWhenLoaded);
  EXPECT_EQ(streamed->get_length(), 300);
}

TEST_F(SoundFrontEndTest, SavedVolumeAndMuteAreReadWhenBound) {
  auto& save = VxG::save;
  ASSERT_TRUE(save->get_isBound());
  std::vector<double> heard;
  front->volumeHandler = rt::closure([&](rt::Args a) { heard.push_back(a[0].toFloat()); return rt::Value(); });
  // 1.7 is stored as 1, and the handler is called once with the clamped value.
  rt::Reflect::setField(save->data, "volume", 1.7);  // through the setter: clamped, handler told
  front->loadSavedPrefs();
  EXPECT_EQ(front->volume, 1);
  EXPECT_EQ(heard, std::vector<double>{1});
  front->volumeHandler = rt::Value();
  rt::Reflect::setField(save->data, "volume", 0.3);
  rt::Reflect::setField(save->data, "mute", true);
  front->loadSavedPrefs();
  EXPECT_DOUBLE_EQ(front->volume, 0.3);
  EXPECT_TRUE(front->muted);
  // A stored volume that is no number leaves the one in force.
  rt::Reflect::setField(save->data, "volume", std::numeric_limits<double>::quiet_NaN());
  front->loadSavedPrefs();
  EXPECT_DOUBLE_EQ(front->volume, 0.3);
  // The setter itself turns NaN away and returns the volume in force.
  EXPECT_DOUBLE_EQ(front->set_volume(std::numeric_limits<double>::quiet_NaN()), 0.3);
  // Null counts as nothing saved: the load below must leave the volume at 1 and the mute off. It
  // also keeps these values from reaching later tests.
  rt::Reflect::setField(save->data, "volume", rt::Value());
  rt::Reflect::setField(save->data, "mute", rt::Value());
  front->volume = 1;
  front->muted = false;
  front->loadSavedPrefs();
  EXPECT_EQ(front->volume, 1);
  EXPECT_FALSE(front->muted);
}

// Pausing passes over inactive sounds; resuming only asks that a sound exists.
TEST_F(SoundFrontEndTest, PauseSkipsInactiveSoundsAndResumeTakesThemToo) {
  auto running = listed(5000);
  auto idle = listed(5000);
  running->play();
  idle->play();
  front->playMusic(rt::Value(tone(5000)));
  idle->active = false;
  front->music->active = false;
  front->pause();
  EXPECT_FALSE(running->get_playing());
  EXPECT_TRUE(idle->get_playing());
  EXPECT_TRUE(front->music->get_playing());
  // Paused by hand, because the front end's pause passed over both; otherwise the resume below
  // would have nothing to prove on them.
  idle->pause();
  front->music->pause();
  front->resume();
  EXPECT_TRUE(running->get_playing());
  EXPECT_TRUE(idle->get_playing());
  EXPECT_TRUE(front->music->get_playing());
}

TEST_F(SoundFrontEndTest, MusicIsReusedAsItIsAndOnlyAFullDestroyTakesIt) {
  front->playMusic(rt::Value(tone(5000)));
  auto music = front->music;
  // The music hangs on its own field and not in the list, so it is never handed out as a one-shot
  // sound.
  EXPECT_FALSE(front->list->members->contains(music));
  // An inactive track is not stopped first: the new one is loaded into it as it stands.
  music->active = false;
  front->playMusic(rt::Value(tone(2000)), 0.4, false);
  EXPECT_EQ(front->music, music);
  EXPECT_EQ(music->get_length(), 2000);
  EXPECT_FALSE(music->looped);
  EXPECT_DOUBLE_EQ(music->get_volume(), 0.4);
  music->active = true;

  auto kept = front->play(rt::Value(tone(5000)));
  kept->persist = true;
  // Without the flag, destroy spares persistent sounds, and the music is one.
  front->destroy();
  EXPECT_EQ(front->music, music);
  EXPECT_TRUE(kept->exists);
  // The full destroy ignores persistence and clears the music field. The one-shot sound stays
  // listed, though no longer existing, ready for reuse.
  front->destroy(true);
  EXPECT_FALSE(front->music);
  EXPECT_FALSE(music->exists);
  EXPECT_FALSE(kept->exists);
  EXPECT_TRUE(front->list->members->contains(kept));
  front->playMusic(rt::Value(tone(1000)));
  // The local reference keeps the old object alive, so a different pointer can only be a new
  // object.
  EXPECT_NE(front->music, music);
}
