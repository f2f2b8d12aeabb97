#pragma once
// Sound tests run the real engine loop with the audio device mixing by hand: each tick
// moves the kit's clock, mixes that much audio (completions arrive), then runs one
// fixed engine step.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/gale/AudioDevice.h"
#include "platform/prism/Sound.h"
#include "support/Headless.h"
#include "support/TestAudio.h"
#include "vexel/VxG.h"
#include "vexel/VxGame.h"
#include "vexel/sound/VxSound.h"
#include "vexel/sound/VxSoundGroup.h"
#include "vexel/support/EngineHarness.h"
#include "vexel/support/LogCapture.h"
#include "vexel/system/frontEnds/SoundFrontEnd.h"

namespace vxtest {

class SoundTest : public testing::Test {
 protected:
  void SetUp() override {
    game();
    resetLoop();
    gale::AudioDevice::setManualForTesting(true);
    gale::AudioDevice::dispatchEvents();
    auto& front = vexel::VxG::sound;
    front->destroy(true);
    front->muted = false;
    front->volume = 1;
    front->soundTrayEnabled = true;
    logged.texts.clear();  // only what the test itself logs
  }
  void TearDown() override {
    vexel::VxG::sound->destroy(true);
    gale::AudioDevice::setManualForTesting(false);
  }

  // A sine tone of the length, as the display kit's sound.
  static rt::Ref<prism::Sound> tone(double ms) {
    return prism::Sound::fromAudioBuffer(gale::AudioBuffer::fromSamples(44100, 2, sineSamples(440, ms)));
  }
  // A sound object loaded with a tone and put in the front end's list, so the loop
  // updates it.
  rt::Ref<vexel::sound::VxSound> listed(double ms, bool looped = false, bool autoDestroy = false) {
    return vexel::VxG::sound->load(rt::Value(tone(ms)), 1, looped, nullptr, autoDestroy);
  }
  // Audio for ms, then one engine step.
  void tick(double ms) {
    clock().advance(ms);
    gale::AudioDevice::advanceForTesting(ms);
    step();
  }
  static void step() { vxtest::step(); }

  LogCapture logged;
};

}  // namespace vxtest
