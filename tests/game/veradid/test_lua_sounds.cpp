#include <gtest/gtest.h>

#include <string>

#include "game/support/ScriptTest.h"
#include "platform/gale/AudioDevice.h"
#include "support/Headless.h"
#include "support/TestAudio.h"
#include "vexel/VxG.h"
#include "vexel/sound/VxSound.h"
#include "vexel/system/frontEnds/SoundFrontEnd.h"
#include "vexel/tweens/VxTween.h"

using gametest::ScriptTest;
using veradid::JambleLua;

namespace {

// Sounds of the test's mod, the mixer on its manual clock: a sound ends only when the
// test mixes past its end, and its completion reaches the scripts.
class LuaSounds : public ScriptTest {
 protected:
  rt::Ref<JambleLua> lua;

  void SetUp() override {
    ScriptTest::SetUp();
    gale::AudioDevice::setManualForTesting(true);
    vexel::VxG::sound->destroy(true);
    vxtest::writeOgg("mods/sounds/blip.ogg", vxtest::sineSamples(660, 100));
    vxtest::writeOgg("mods/sounds/hum.ogg", vxtest::sineSamples(220, 3000));
    lua = script(
        "finished = ''\n"
        "function onSoundFinished(tag) finished = finished .. tag .. ';' end\n"
        "function run(code) local f = assert(loadstring(code)) return f() end");
  }
  void TearDown() override {
    vexel::tweens::VxTween::globalManager->clear();
    vexel::VxG::sound->destroy(true);
    gale::AudioDevice::setManualForTesting(false);
    ScriptTest::TearDown();
  }
  rt::Value run(const std::string& code) {
    const rt::Value args[] = {rt::Value(code)};
    return lua->call("run", args);
  }
  std::string finished() { return lua->readGlobal("finished").toText().text(); }
  rt::Ref<vexel::sound::VxSound> tagged(const char* tag) {
    return game->modchartSounds->exists(tag) ? game->modchartSounds->get(tag) : nullptr;
  }
  bool isTagged(const char* tag) { return game->modchartSounds->exists(tag); }
  // Sounds of the front end now playing (stopped ones are recycled for new sounds).
  static int playing() {
    int n = 0;
    for (const auto& member : vexel::VxG::sound->list->members->items()) {
      auto s = rt::dynamicCast<vexel::sound::VxSound>(member);
      n += s && s->exists && s->get_playing();
    }
    return n;
  }
  static void mix(double ms) {
    for (double done = 0; done < ms; done += 50) {
      vxtest::clock().advance(50);
      gale::AudioDevice::advanceForTesting(50);
    }
  }
};

}  // namespace

TEST_F(LuaSounds, ATaggedSoundThatEndsIsUntaggedAndReported) {
  run("playSound('blip', 1, 'a.b')");
  EXPECT_TRUE(isTagged("ab"));
  EXPECT_FALSE(isTagged("a.b"));
  run("stopSound('a.b')");  // only playSound strips the full stop
  EXPECT_TRUE(isTagged("ab"));
  EXPECT_TRUE(tagged("ab")->get_playing());
  mix(300);
  EXPECT_FALSE(isTagged("ab"));
  EXPECT_EQ(finished(), "ab;");

  // The same tag twice: the first stops at once, unreported.
  run("playSound('hum', 1, 'twice')");
  EXPECT_EQ(playing(), 1);
  run("playSound('blip', 0.5, 'twice')");
  EXPECT_EQ(playing(), 1);
  EXPECT_DOUBLE_EQ(tagged("twice")->get_volume(), 0.5);
  mix(300);
  EXPECT_EQ(finished(), "ab;twice;");

  // Stopped sounds and untagged ones are never reported.
  run("playSound('blip', 1, 'gone') stopSound('gone') playSound('blip')");
  EXPECT_FALSE(isTagged("gone"));
  EXPECT_EQ(game->modchartSounds->size(), 0);
  mix(300);
  EXPECT_EQ(finished(), "ab;twice;");
}

TEST_F(LuaSounds, StopPauseAndResumeIgnoreOneCharacterTags) {
  run("playSound('hum', 1, 'x')");
  auto x = tagged("x");
  ASSERT_TRUE(x);
  run("stopSound('x') pauseSound('x')");
  EXPECT_TRUE(isTagged("x"));
  EXPECT_TRUE(x->get_playing());
  // Other callbacks take it.
  run("setSoundVolume('x', 0.25)");
  EXPECT_DOUBLE_EQ(x->get_volume(), 0.25);
  run("soundFadeOut('x', 1, 0.1)");
  EXPECT_TRUE(x->fadeTween);

  run("playSound('hum', 1, 'long')");
  auto hum = tagged("long");
  mix(500);
  run("pauseSound('long')");
  EXPECT_FALSE(hum->get_playing());
  const double at = hum->get_time();
  EXPECT_GT(at, 0);
  mix(500);
  run("resumeSound('long')");
  EXPECT_TRUE(hum->get_playing());
  EXPECT_NEAR(hum->get_time(), at, 1);
  EXPECT_TRUE(isTagged("long"));  // paused sounds keep their tag
}

TEST_F(LuaSounds, FadesReachTheMusicWithoutATagAndCancellingUntagsAFadingSound) {
  run("playMusic('breezeLoop', 0.5)");
  auto music = vexel::VxG::sound->music;
  ASSERT_TRUE(music);
  EXPECT_FALSE(music->looped);
  EXPECT_EQ(run("return getSoundVolume()"), rt::Value(0.5));
  EXPECT_EQ(run("return getSoundTime()"), rt::Value(0));  // no fallback to the music
  run("soundFadeOut('', 1, 0)");
  vexel::tweens::VxTween::globalManager->update(0.5);
  EXPECT_NEAR(music->get_volume(), 0.25, 1e-9);
  run("soundFadeCancel()");
  vexel::tweens::VxTween::globalManager->update(1);
  EXPECT_NEAR(music->get_volume(), 0.25, 1e-9);
  run("setSoundVolume(nil, 2)");
  EXPECT_DOUBLE_EQ(music->get_volume(), 1);

  // A paused sound starts before its fade in.
  run("playSound('hum', 1, 'pad') pauseSound('pad') soundFadeIn('pad', 1, 0.2, 0.8)");
  auto pad = tagged("pad");
  EXPECT_TRUE(pad->get_playing());
  vexel::tweens::VxTween::globalManager->update(0.5);
  EXPECT_NEAR(pad->get_volume(), 0.5, 1e-9);
  vexel::tweens::VxTween::globalManager->update(0.5);
  EXPECT_DOUBLE_EQ(pad->get_volume(), 0.8);
  // Not fading: cancelling leaves the tag; fading: the sound plays on untagged.
  run("soundFadeCancel('pad')");
  EXPECT_TRUE(isTagged("pad"));
  run("soundFadeOut('pad', 2)");
  run("soundFadeCancel('pad')");
  EXPECT_FALSE(isTagged("pad"));
  EXPECT_TRUE(pad->get_playing());

  // The untagged sound's end still removes whatever holds its tag now.
  run("playSound('blip', 1, 'reuse') soundFadeOut('reuse', 5) soundFadeCancel('reuse') playSound('hum', 1, 'reuse')");
  auto reused = tagged("reuse");
  ASSERT_TRUE(reused);
  mix(300);
  EXPECT_FALSE(isTagged("reuse"));
  EXPECT_TRUE(reused->get_playing());
  EXPECT_EQ(finished(), "reuse;");
}

TEST_F(LuaSounds, TimeAndPitchOfATaggedSound) {
  run("playSound('hum', 1, 'seek')");
  auto seek = tagged("seek");
  run("setSoundTime('seek', 1200)");
  EXPECT_TRUE(seek->get_playing());
  EXPECT_NEAR(run("return getSoundTime('seek')").toFloat(), 1200, 1);
  run("pauseSound('seek') setSoundTime('seek', 400)");
  EXPECT_FALSE(seek->get_playing());
  EXPECT_DOUBLE_EQ(seek->get_time(), 400);

  run("resumeSound('seek') setSoundPitch('seek', 1.5)");
  EXPECT_DOUBLE_EQ(seek->get_pitch(), 1.5);
  EXPECT_TRUE(seek->get_playing());
  mix(200);
  run("setSoundPitch('seek', 0.5, true)");
  EXPECT_EQ(run("return getSoundPitch('seek')"), rt::Value(0.5));
  EXPECT_TRUE(seek->get_playing());
  // It goes on from where it was: 400 ms, then 200 ms at one and a half times.
  EXPECT_NEAR(seek->get_time(), 700, 5);

  // Without a tag, or with one nobody holds: getters give 0, setters do nothing.
  for (const char* code : {"return getSoundTime('none')", "return getSoundPitch()", "return getSoundVolume('none')"})
    EXPECT_EQ(run(code), rt::Value(0)) << code;
  EXPECT_NO_THROW(run("setSoundTime('none', 5) setSoundPitch(nil, 2) stopSound() resumeSound('none')"));
}
