#include <gtest/gtest.h>

#include <unistd.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cmath>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/gale/AudioBuffer.h"
#include "platform/gale/AudioDevice.h"
#include "platform/gale/AudioMixer.h"
#include "platform/gale/AudioSource.h"
#include "platform/prism/Sound.h"
#include "runtime/FileSystem.h"
#include "runtime/Function.h"
#include "support/Headless.h"
#include "support/TestAudio.h"
#include "support/ThrownText.h"

namespace {

using gale::AudioMixer;
using gale::AudioVoice;
using gale::PcmData;

std::shared_ptr<PcmData> constant(float value, int64_t frames, int rate = 44100, int channels = 2) {
  auto pcm = std::make_shared<PcmData>();
  pcm->sampleRate = rate;
  pcm->channels = channels;
  pcm->samples.assign(static_cast<size_t>(frames * channels), value);
  return pcm;
}

std::shared_ptr<AudioVoice> voice(std::shared_ptr<const PcmData> pcm, double pitch = 1, double gain = 1, double pan = 0) {
  auto v = std::make_shared<AudioVoice>();
  static uint64_t ids = 1000;
  v->id = ++ids;
  v->endFrame = static_cast<double>(pcm->frames());
  v->pcm = std::move(pcm);
  v->pitch = pitch;
  v->gain = gain;
  v->pan = pan;
  v->playing = true;
  return v;
}

std::string tempPath(const std::string& name) { return vxtest::storageRoot() + "/audio/" + name; }

// ---- the mixer, driven by hand ----

TEST(AudioMixer, PitchScalesTheAdvanceAndResamplesToTheOutputRate) {
  struct Case {
    double pitch;
    int sourceRate;
    double expectedFrames;  // source frames read for 441 output frames
  } cases[] = {{1, 44100, 441}, {2, 44100, 882}, {0.5, 44100, 220.5}, {1, 22050, 220.5}, {2, 22050, 441}};
  for (const Case& c : cases) {
    AudioMixer mixer(44100);
    auto v = voice(constant(0.1f, 100000, c.sourceRate), c.pitch);
    mixer.add(v);
    std::vector<float> out(2 * 441);
    mixer.mix(out.data(), 441, 0);
    EXPECT_DOUBLE_EQ(v->frame, c.expectedFrames) << "pitch " << c.pitch << " rate " << c.sourceRate;
    EXPECT_NEAR(mixer.positionMs(*v, 10), c.expectedFrames * 1000.0 / c.sourceRate, 1e-9);
  }
}

TEST(AudioMixer, GainPanSumAndClipping) {
  AudioMixer mixer(44100);
  auto a = voice(constant(0.5f, 1000), 1, 0.5, 0.5);    // right of centre: left at half
  auto b = voice(constant(0.25f, 1000, 44100, 1), 1, 1, -1);  // mono, hard left
  mixer.add(a);
  mixer.add(b);
  std::vector<float> out(2 * 10);
  mixer.mix(out.data(), 10, 0);
  EXPECT_FLOAT_EQ(out[0], 0.5f * 0.5f * 0.5f + 0.25f);
  EXPECT_FLOAT_EQ(out[1], 0.5f * 0.5f);
  EXPECT_FLOAT_EQ(a->leftPeak, 0.125f);
  EXPECT_FLOAT_EQ(a->rightPeak, 0.25f);
  EXPECT_FLOAT_EQ(b->rightPeak, 0.0f);

  auto loud = voice(constant(0.9f, 1000));
  mixer.add(loud);
  mixer.add(voice(constant(0.9f, 1000)));
  mixer.mix(out.data(), 10, 0);
  EXPECT_FLOAT_EQ(out[1], 1.0f);  // 0.25 + 0.9 + 0.9 clipped
}

TEST(AudioMixer, ChannelsStayApartAndInterpolateBetweenSourceFrames) {
  // Read at half speed: every other output frame falls halfway between two source frames.
  struct Case {
    int channels;
    std::vector<float> samples;
    std::vector<float> expected;  // three output frames, left and right
  } cases[] = {
      {2, {0, 0.8f, 0.4f, 0.4f, 0.4f, 0.4f}, {0, 0.8f, 0.2f, 0.6f, 0.4f, 0.4f}},
      {1, {0, 0.4f, 0.4f}, {0, 0, 0.2f, 0.2f, 0.4f, 0.4f}},
  };
  for (const Case& c : cases) {
    auto pcm = std::make_shared<PcmData>();
    pcm->sampleRate = 44100;
    pcm->channels = c.channels;
    pcm->samples = c.samples;
    AudioMixer mixer(44100);
    mixer.add(voice(pcm, 0.5));
    std::vector<float> out(2 * 3);
    mixer.mix(out.data(), 3, 0);
    for (size_t i = 0; i < out.size(); ++i) EXPECT_FLOAT_EQ(out[i], c.expected[i]) << c.channels << " channels, " << i;
  }
}

TEST(AudioMixer, DecodedWordsPlayAsWordOver32767) {
  // Half speed: the middle frame falls between the two words.
  auto pcm = std::make_shared<PcmData>();
  pcm->sampleRate = 44100;
  pcm->channels = 1;
  pcm->samples.words() = {-32767, 16384, 16384};
  AudioMixer mixer(44100);
  mixer.add(voice(pcm, 0.5));
  std::vector<float> out(2 * 3);
  mixer.mix(out.data(), 3, 0);
  const float half = 16384.0f / 32767;
  const float expected[] = {-1, -1, (half - 1) / 2, (half - 1) / 2, half, half};
  for (size_t i = 0; i < out.size(); ++i) EXPECT_FLOAT_EQ(out[i], expected[i]) << i;
}

TEST(AudioMixer, AVoiceThatEndsLeavesAndIsReportedOnce) {
  AudioMixer mixer(44100);
  auto v = voice(constant(0.5f, 100));
  mixer.add(v);
  std::vector<float> out(2 * 64);
  mixer.mix(out.data(), 64, 0);
  EXPECT_TRUE(mixer.takeFinished().empty());
  mixer.mix(out.data(), 64, 0);
  EXPECT_FLOAT_EQ(out[2 * 35], 0.5f);  // frame 99, the last one
  EXPECT_FLOAT_EQ(out[2 * 36], 0.0f);  // silence after the end
  EXPECT_FALSE(v->playing);
  EXPECT_EQ(mixer.voiceCount(), 0u);
  EXPECT_EQ(mixer.takeFinished(), std::vector<uint64_t>{v->id});
  EXPECT_TRUE(mixer.takeFinished().empty());
  EXPECT_DOUBLE_EQ(mixer.positionMs(*v, 1000), 100 * 1000.0 / 44100);
}

TEST(AudioMixer, LoopsRunAgainFromTheStart) {
  AudioMixer mixer(44100);
  auto v = voice(constant(0.5f, 100));
  v->startFrame = 40;
  v->frame = 40;
  v->loopsLeft = 1;
  mixer.add(v);
  std::vector<float> out(2 * 100);
  mixer.mix(out.data(), 100, 0);  // 60 frames, then 40 of the second run
  EXPECT_TRUE(v->playing);
  EXPECT_DOUBLE_EQ(v->frame, 80);
  mixer.mix(out.data(), 100, 0);
  EXPECT_FALSE(v->playing);
}

TEST(AudioMixer, PositionMovesSmoothlyBetweenBlocks) {
  AudioMixer mixer(44100);
  auto v = voice(constant(0.1f, 441000), 2);
  mixer.add(v);
  std::vector<float> out(2 * 441);
  mixer.mix(out.data(), 441, 1000);  // 10 ms of output, heard from clock time 1000
  // Read in the middle of the block: 5 ms of output at pitch 2 is 10 ms of data.
  EXPECT_NEAR(mixer.positionMs(*v, 1005), 10, 1e-9);
  EXPECT_NEAR(mixer.positionMs(*v, 1000), 0, 1e-9);
  // Never ahead of what the block made, nor behind where it began.
  EXPECT_NEAR(mixer.positionMs(*v, 1050), 20, 1e-9);
  EXPECT_NEAR(mixer.positionMs(*v, 900), 0, 1e-9);
}

// ---- ramps: a level never jumps between two samples ----

// The largest change between two following samples of one channel.
float largestStep(const std::vector<float>& out, int channel) {
  float largest = 0;
  for (size_t i = 2 + static_cast<size_t>(channel); i < out.size(); i += 2)
    largest = std::max(largest, std::fabs(out[i] - out[i - 2]));
  return largest;
}

// Blocks of `frames` mixed one after the other into one recording; `before` runs ahead
// of each block with its number.
template <class Before>
std::vector<float> record(AudioMixer& mixer, int blocks, int32_t frames, const Before& before) {
  std::vector<float> out(static_cast<size_t>(2 * frames * blocks));
  for (int b = 0; b < blocks; ++b) {
    before(b);
    mixer.mix(out.data() + 2 * frames * b, frames, 0);
  }
  return out;
}

constexpr float kDc = 0.8f;
constexpr int32_t kSmallBlock = 64;  // a ramp spans several blocks

// A level that changes, a voice that starts and one taken out go over 5 ms, across the
// blocks the ramp spans, by even steps from the level they had to the new one.
TEST(AudioMixerRamps, ChangesStartsAndStopsRampOverFiveMilliseconds) {
  using Voice = const std::shared_ptr<AudioVoice>&;
  const struct Case {
    const char* name;
    double gain;            // the voice's before
    bool playsBefore;       // in the mixer before the change
    float left, right;      // levels before
    float leftTo, rightTo;  // and after
    void (*change)(AudioMixer&, Voice);
  } cases[] = {
      {"gain down", 1, true, 1, 1, 0.25f, 0.25f, [](AudioMixer&, Voice v) { v->gain = 0.25; }},
      {"gain up from silence", 0, true, 0, 0, 1, 1, [](AudioMixer&, Voice v) { v->gain = 1; }},
      {"pan to the right", 1, true, 1, 1, 0, 1, [](AudioMixer&, Voice v) { v->pan = 1; }},
      {"start", 1, false, 0, 0, 1, 1,
       [](AudioMixer& m, Voice v) {
         v->rampsIn = true;
         m.add(v);
       }},
      {"taken out", 1, true, 1, 1, 0, 0, [](AudioMixer& m, Voice v) { m.remove(v); }},
  };
  constexpr int kAt = 3;  // the block the change comes before
  for (const Case& c : cases) {
    AudioMixer mixer(44100);
    const int32_t ramp = mixer.rampFrames();
    ASSERT_EQ(ramp, 220);
    auto v = voice(constant(kDc, 44100), 1, c.gain);
    if (c.playsBefore) mixer.add(v);
    double frameAtChange = 0;
    const std::vector<float> out = record(mixer, 12, kSmallBlock, [&](int block) {
      if (block != kAt) return;
      frameAtChange = v->frame;
      c.change(mixer, v);
    });
    const size_t at = kAt * kSmallBlock;  // the first frame after the change
    for (int ch = 0; ch < 2; ++ch) {
      const float from = kDc * (ch ? c.right : c.left), to = kDc * (ch ? c.rightTo : c.leftTo);
      EXPECT_LE(largestStep(out, ch), std::fabs(to - from) / ramp + 1e-6f) << c.name << ", channel " << ch;
      EXPECT_FLOAT_EQ(out[2 * (at - 1) + ch], from) << c.name;
      EXPECT_NEAR(out[2 * (at + ramp / 2 - 1) + ch], (from + to) / 2, 1e-5) << c.name << ", half way";
      EXPECT_FLOAT_EQ(out[2 * (at + ramp - 1) + ch], to) << c.name << ", at the ramp's end";
      EXPECT_FLOAT_EQ(out[out.size() - 2 + ch], to) << c.name << ", after it";
    }
    // The fade after a voice left sounds and ends; the voice itself is not read on.
    if (!mixer.contains(v)) {
      EXPECT_EQ(v->frame, frameAtChange) << c.name;
    }
    EXPECT_EQ(mixer.fadingCount(), 0u) << c.name;
  }
}

// A change met part-way through a ramp ramps on from the level reached, never back to
// where the first began.
TEST(AudioMixerRamps, AChangeDuringARampGoesOnFromTheLevelReached) {
  AudioMixer mixer(44100);
  auto v = voice(constant(kDc, 44100));
  mixer.add(v);
  const std::vector<float> out = record(mixer, 12, kSmallBlock, [&](int block) {
    if (block == 3) v->gain = 0;
    if (block == 4) v->gain = 0.5;  // 64 of the 220 frames down
  });
  const float reached = out[2 * (4 * kSmallBlock - 1)];
  EXPECT_NEAR(reached, kDc * (1 - 64.0f / 220), 1e-5);
  EXPECT_LE(largestStep(out, 0), kDc / 220 + 1e-6f);
  EXPECT_FLOAT_EQ(out[2 * (4 * kSmallBlock + 220 - 1)], kDc * 0.5f);
}

// A start ramps in from silence, but one on the first frame of a sound that begins about
// as quietly as a ramp's step keeps the sound's own attack.
TEST(AudioMixerRamps, AStartRampsInUnlessItBeginsASoundOnAQuietFirstFrame) {
  auto sine = std::make_shared<PcmData>();
  sine->sampleRate = 44100;
  sine->channels = 2;
  sine->samples = vxtest::sineSamples(440, 100);
  const float sineStep = largestStep(vxtest::sineSamples(440, 100), 0);
  const struct Case {
    const char* name;
    std::shared_ptr<const PcmData> pcm;
    double frame;
    bool ramped;
  } cases[] = {
      {"a sine from its start", sine, 0, false},
      {"a sine part-way", sine, 25, true},  // about a crest
      {"a constant from its start", constant(kDc, 44100), 0, true},
  };
  for (const Case& c : cases) {
    AudioMixer mixer(44100);
    auto v = voice(c.pcm);
    v->frame = c.frame;
    v->rampsIn = true;
    // A block of silence first, so that the start's own step is in the recording.
    const std::vector<float> out = record(mixer, 8, kSmallBlock, [&](int block) {
      if (block == 1) mixer.add(v);
    });
    auto own = [&](int frame) { return c.pcm->samples[static_cast<size_t>(2 * (c.frame + frame))]; };
    for (int frame : {0, 25, 219, 300}) {
      const float level = c.ramped ? std::min(1.0f, (frame + 1) / 220.0f) : 1;
      EXPECT_NEAR(out[2 * (kSmallBlock + frame)], own(frame) * level, 1e-5) << c.name << ", frame " << frame;
    }
    EXPECT_LE(largestStep(out, 0), std::max(sineStep, kDc / 220) + 0.5f / 220 + 1e-6f) << c.name;
  }
}

// ---- decoding ----

TEST(AudioBuffer, DecodesOggVorbisWithItsTags) {
  const auto samples = vxtest::sineSamples(440, 250, 44100, 2);
  const std::string path = vxtest::writeOgg(tempPath("tagged.ogg"), samples, 44100, 2, "Sine Song", "Test Band");
  auto buffer = gale::AudioBuffer::fromFile(path);
  ASSERT_TRUE(buffer);
  ASSERT_TRUE(buffer->pcm);
  EXPECT_EQ(buffer->get_sampleRate(), 44100);
  EXPECT_EQ(buffer->get_channels(), 2);
  EXPECT_EQ(buffer->pcm->frames(), static_cast<int64_t>(samples.size() / 2));
  EXPECT_NEAR(buffer->get_length(), 250, 0.1);
  EXPECT_EQ(buffer->tags->get("TITLE"), "Sine Song");
  EXPECT_EQ(buffer->tags->get("ARTIST"), "Test Band");
  // The tone survives the codec: its peak is near the amplitude it was made with.
  float peak = 0;
  for (float s : buffer->pcm->samples) peak = std::max(peak, std::fabs(s));
  EXPECT_NEAR(peak, 0.5f, 0.05f);
}

TEST(AudioBuffer, BytesThatAreNoOggGiveABufferWithoutSamples) {
  auto bytes = rt::make<rt::Bytes>();
  bytes->data() = {'n', 'o', 't', ' ', 'o', 'g', 'g'};
  auto buffer = gale::AudioBuffer::fromBytes(bytes);
  ASSERT_TRUE(buffer);
  EXPECT_FALSE(buffer->pcm);
  EXPECT_EQ(buffer->get_length(), 0);
  EXPECT_FALSE(gale::AudioBuffer::fromBytes(nullptr));
  EXPECT_FALSE(prism::Sound::fromAudioBuffer(buffer)->play());
}

// Decoding ahead: the buffer taken is the one the file decodes to here, and only while the
// file is as the worker read it; a file that is no sound, or gone since, gives what it
// would have without the request.
TEST(AudioBuffer, ASoundDecodedAheadIsTakenOnlyWhileItsFileIsUnchanged) {
  struct DropAtEnd {
    ~DropAtEnd() { gale::AudioBuffer::dropDecodedAhead(); }
  } dropAtEnd;
  const std::string path =
      vxtest::writeOgg(tempPath("ahead.ogg"), vxtest::sineSamples(440, 120, 44100, 2), 44100, 2, "Ahead", "Band");
  auto here = gale::AudioBuffer::fromFile(path);
  ASSERT_TRUE(here && here->pcm);
  gale::AudioBuffer::decodeAhead(path);
  gale::AudioBuffer::decodeAhead(path);  // already on its way
  auto ahead = gale::AudioBuffer::fromFile(path);
  ASSERT_TRUE(ahead && ahead->pcm);
  EXPECT_NE(ahead->pcm, here->pcm);
  EXPECT_EQ(ahead->pcm->samples, here->pcm->samples);
  EXPECT_EQ(ahead->get_sampleRate(), 44100);
  EXPECT_EQ(ahead->data->data(), here->data->data());
  EXPECT_EQ(ahead->tags->keys(), here->tags->keys());
  EXPECT_EQ(ahead->tags->get("TITLE"), "Ahead");

  // Changed after the request: decoded as it is now.
  gale::AudioBuffer::decodeAhead(path);
  vxtest::writeOgg(path, vxtest::sineSamples(220, 300, 44100, 1), 44100, 1, "Changed", "Band");
  auto changed = gale::AudioBuffer::fromFile(path);
  ASSERT_TRUE(changed && changed->pcm);
  EXPECT_EQ(changed->get_channels(), 1);
  EXPECT_EQ(changed->tags->get("TITLE"), "Changed");

  const std::string noSound = tempPath("no-sound.ogg");
  rt::FileSystem::writeText(noSound, "not a sound");
  gale::AudioBuffer::decodeAhead(noSound);
  auto refused = gale::AudioBuffer::fromFile(noSound);
  ASSERT_TRUE(refused);
  EXPECT_FALSE(refused->pcm);
  gale::AudioBuffer::decodeAhead(path);
  std::remove(path.c_str());
  EXPECT_FALSE(gale::AudioBuffer::fromFile(path));
}

// ---- sources, channels and streams through the device ----

class AudioManual : public ::testing::Test {
 protected:
  void SetUp() override {
    vxtest::app();
    gale::AudioDevice::setManualForTesting(true);
    gale::AudioDevice::dispatchEvents();
  }
  void TearDown() override { gale::AudioDevice::setManualForTesting(false); }
  // Moves the kit's clock and mixes that much output.
  void advance(double ms) {
    vxtest::clock().advance(ms);
    gale::AudioDevice::advanceForTesting(ms);
  }
};

TEST_F(AudioManual, ChannelPlaysToItsEndAndCompletesOnTheMainThreadPass) {
  auto sound = prism::Sound::fromAudioBuffer(gale::AudioBuffer::fromSamples(44100, 2, vxtest::sineSamples(440, 100)));
  EXPECT_EQ(sound->get_length(), 100);
  auto channel = sound->play(20, 0, rt::make<prism::SoundTransform>(0.5, 0));
  ASSERT_TRUE(channel);
  int completions = 0;
  channel->addEventListener(prism::SoundChannel::SOUND_COMPLETE,
                            rt::closure([&](rt::Args) { ++completions; return rt::Value(); }));
  advance(30);
  EXPECT_NEAR(channel->get_position(), 50, 0.05);
  EXPECT_GT(channel->get_leftPeak(), 0.2);
  EXPECT_LE(channel->get_leftPeak(), 0.25 + 1e-6);
  channel->__audioSource->set_pitch(2);
  advance(20);  // 40 ms of data: 90
  EXPECT_NEAR(channel->get_position(), 90, 0.05);
  EXPECT_EQ(completions, 0);
  advance(10);
  EXPECT_EQ(completions, 1);
  EXPECT_NEAR(channel->get_position(), 100, 0.05);
  advance(10);
  EXPECT_EQ(completions, 1);
}

TEST_F(AudioManual, DataThatDecodedToNoFramesPlaysAndCompletesAtOnce) {
  auto sound = prism::Sound::fromAudioBuffer(gale::AudioBuffer::fromSamples(44100, 2, {}));
  EXPECT_EQ(sound->get_length(), 0);
  auto channel = sound->play();
  ASSERT_TRUE(channel);
  int completions = 0;
  channel->addEventListener(prism::SoundChannel::SOUND_COMPLETE,
                            rt::closure([&](rt::Args) { ++completions; return rt::Value(); }));
  advance(1);
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(channel->get_position(), 0);
  advance(10);
  EXPECT_EQ(completions, 1);
}

TEST_F(AudioManual, AStoppedChannelSendsNoCompletion) {
  auto sound = prism::Sound::fromAudioBuffer(gale::AudioBuffer::fromSamples(44100, 1, vxtest::sineSamples(440, 50, 44100, 1)));
  auto channel = sound->play();
  int completions = 0;
  channel->addEventListener(prism::SoundChannel::SOUND_COMPLETE,
                            rt::closure([&](rt::Args) { ++completions; return rt::Value(); }));
  advance(49);
  channel->stop();
  const double at = channel->get_position();
  advance(20);
  EXPECT_EQ(completions, 0);
  EXPECT_DOUBLE_EQ(channel->get_position(), at);
  EXPECT_EQ(channel->get_leftPeak(), 0);
}

TEST_F(AudioManual, AStreamCompletesAfterLoadReturnsWithItsTags) {
  const std::string path =
      vxtest::writeOgg(tempPath("stream.ogg"), vxtest::sineSamples(330, 120), 44100, 2, "Streamed", "Someone");
  auto sound = rt::make<prism::Sound>();
  std::vector<std::string> events;
  auto record = [&](const char* name) {
    return rt::closure([&events, name](rt::Args) { events.push_back(name); return rt::Value(); });
  };
  sound->addEventListener(prism::Sound::ID3, record("id3"));
  sound->addEventListener(prism::Sound::COMPLETE, record("complete"));
  sound->load(rt::make<prism::URLRequest>(rt::String(path)));
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(sound->get_length(), 0);
  gale::AudioDevice::dispatchEvents();
  EXPECT_EQ(events, (std::vector<std::string>{"id3", "complete"}));
  EXPECT_EQ(sound->get_length(), 120);
  EXPECT_EQ(sound->get_id3()->get("songName"), "Streamed");
  EXPECT_EQ(sound->get_id3()->get("artist"), "Someone");

  auto missing = rt::make<prism::Sound>();
  bool completed = false;
  missing->addEventListener(prism::Sound::COMPLETE, rt::closure([&](rt::Args) { completed = true; return rt::Value(); }));
  missing->load(rt::make<prism::URLRequest>(rt::String(tempPath("nothing-here.ogg"))));
  gale::AudioDevice::dispatchEvents();
  EXPECT_TRUE(completed);
  EXPECT_FALSE(missing->play());
}

TEST_F(AudioManual, SourcesStartAndStopFromAnotherThread) {
  auto buffer = gale::AudioBuffer::fromSamples(44100, 2, vxtest::sineSamples(440, 40));
  std::vector<rt::Ref<gale::AudioSource>> sources;
  std::thread loader([&] {
    for (int i = 0; i < 50; ++i) {
      auto s = rt::make<gale::AudioSource>(buffer, 0.0, 0.0, 0);
      s->set_gain(0.01);
      s->play();
      if (i % 2) s->stop();
      sources.push_back(s);
    }
  });
  for (int i = 0; i < 20; ++i) advance(1);
  loader.join();
  advance(100);
  int playing = 0;
  for (auto& s : sources) playing += s->get_playing();
  EXPECT_EQ(playing, 0);
}

// Through the kit as the engine drives it: a channel started part-way, its volume down
// (a miss) and up again, its source paused and played on, then stopped. Nothing steps
// further than the tone itself does with a ramp on it, and every position read is that
// of the playback as if it had no ramps: the fades after a pause or a stop count for none.
TEST_F(AudioManual, AChannelRampsItsChangesWithoutMovingItsPosition) {
  const std::vector<float> tone = vxtest::sineSamples(440, 1000);
  auto sound = prism::Sound::fromAudioBuffer(gale::AudioBuffer::fromSamples(44100, 2, tone));
  gale::AudioMixer& mixer = gale::AudioDevice::get().mixer();
  constexpr int32_t kBlock = 1024;
  const double blockMs = kBlock * 1000.0 / 44100;
  std::vector<float> heard;
  // Blocks as the device makes them, each heard over the clock time it takes.
  auto mixBlocks = [&](int blocks) {
    for (int b = 0; b < blocks; ++b) {
      vxtest::clock().advance(blockMs);
      heard.resize(heard.size() + 2 * kBlock);
      std::lock_guard<std::mutex> hold(mixer.lock());
      mixer.mix(heard.data() + heard.size() - 2 * kBlock, kBlock, vxtest::clock().now() - blockMs);
    }
    gale::AudioDevice::dispatchEvents();
  };
  mixBlocks(1);
  const double start = 100.5;  // near a crest of the tone
  auto channel = sound->play(start, 0, rt::make<prism::SoundTransform>(1, 0));
  ASSERT_TRUE(channel);
  gale::AudioSource& source = *channel->__audioSource;
  int blocksPlayed = 0;
  auto expectPosition = [&](const char* when) {
    EXPECT_NEAR(channel->get_position(), start + blocksPlayed * blockMs, 1e-6) << when;
  };
  mixBlocks(3);
  blocksPlayed += 3;
  expectPosition("started");
  channel->set_soundTransform(rt::make<prism::SoundTransform>(0, 0));
  mixBlocks(2);
  blocksPlayed += 2;
  expectPosition("silenced");
  channel->set_soundTransform(rt::make<prism::SoundTransform>(1, 0));
  mixBlocks(2);
  blocksPlayed += 2;
  source.pause();
  expectPosition("paused");
  mixBlocks(2);
  expectPosition("paused, its fade done");
  EXPECT_FALSE(source.get_playing());
  source.play();
  mixBlocks(2);
  blocksPlayed += 2;
  expectPosition("played on");
  const double stoppedAt = channel->get_position();
  channel->stop();
  mixBlocks(2);
  EXPECT_DOUBLE_EQ(channel->get_position(), stoppedAt);
  EXPECT_EQ(source.get_currentTime(), 0);  // rewound, the fade read no further
  {
    std::lock_guard<std::mutex> hold(mixer.lock());
    EXPECT_EQ(mixer.fadingCount(), 0u);
  }
  EXPECT_LE(largestStep(heard, 0), largestStep(tone, 0) + 0.5f / mixer.rampFrames() + 1e-6f);
  EXPECT_EQ(heard.size(), 2u * kBlock * 14);
  EXPECT_EQ(heard.back(), 0);
}

TEST(AudioDevice, TheDummyDeviceRunsTheMixerInRealTime) {
  vxtest::app();
  ASSERT_FALSE(gale::AudioDevice::manualForTesting());
  ASSERT_TRUE(gale::AudioDevice::get().isOpen());
  auto source = rt::make<gale::AudioSource>(gale::AudioBuffer::fromSamples(44100, 2, vxtest::sineSamples(440, 60)),
                                            0.0, 0.0, 0);
  bool completed = false;
  source->onComplete.add([&] { completed = true; });
  source->play();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!completed && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    gale::AudioDevice::dispatchEvents();
  }
  EXPECT_TRUE(completed);
  EXPECT_NEAR(source->get_currentTime(), 60, 0.05);
}

// The threads of this process now.
int threadCount() {
  int n = 0;
  for (const rt::String& name : rt::FileSystem::readDirectory("/proc/self/task")) n += name.isNull() ? 0 : 1;
  return n;
}

// The outputs a device test runs on, each in a fresh process whose device is not open
// yet: SDL's dummy device, and a driver that cannot open, where a silent output stands in.
// What the process says on standard error: nothing on the dummy device, and without a
// device one line with the reason, which names the driver.
struct Output {
  const char* driver;
  bool opens;
  const char* said;
};
constexpr Output kOutputs[] = {{"dummy", true, "^$"}, {"no-such-driver", false, "^[^\n]*no-such-driver[^\n]*\n$"}};

void useDriver(const Output& output) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  setenv("SDL_AUDIODRIVER", output.driver, 1);
}

// In a fresh process on the output: whether its device opened, then a 400 ms sound played
// out in real time. Exits 0 when both hold.
[[noreturn]] void playOnOutput(const Output& output) {
  useDriver(output);
  if (gale::AudioDevice::get().isOpen() != output.opens) _exit(1);
  constexpr double kMs = 400;
  auto source =
      rt::make<gale::AudioSource>(gale::AudioBuffer::fromSamples(44100, 2, vxtest::sineSamples(440, kMs)), 0.0, 0.0, 0);
  bool completed = false;
  source->onComplete.add([&] { completed = true; });
  using Ms = std::chrono::duration<double, std::milli>;
  const auto start = std::chrono::steady_clock::now();
  source->play();
  double took = 0;
  while (!completed && took < 5000) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    gale::AudioDevice::dispatchEvents();
    took = Ms(std::chrono::steady_clock::now() - start).count();
  }
  // Its last block is asked for one block (23 ms) before the sound's end; a late thread on
  // a busy machine only makes it end later.
  if (!completed || took < kMs - 50 || std::abs(source->get_currentTime() - kMs) > 0.05) {
    std::fprintf(stderr, "completed: %d after %.0f ms, at %.2f ms\n", completed, took, source->get_currentTime());
    _exit(2);
  }
  _exit(0);
}

// The game keeps its time by the music's position and a sound's end: without a device they
// move in real time all the same, and one line on standard error says why there is no sound.
TEST(AudioDeviceDeathTest, ASoundPlaysOutInRealTimeWithOrWithoutADevice) {
  for (const Output& output : kOutputs) {
    SCOPED_TRACE(output.driver);
    EXPECT_EXIT(playOnOutput(output), testing::ExitedWithCode(0), output.said);
  }
}

// Without a clean close, the output's thread keeps calling the mixer while the process
// ends and its objects are destroyed, and the leak checker has to stop it at exit.
TEST(AudioDeviceDeathTest, TheOutputsThreadIsGoneWhenTheProcessEnds) {
  for (const Output& output : kOutputs) {
    SCOPED_TRACE(output.driver);
    EXPECT_EXIT(
        {
          useDriver(output);
          // Registered before the device's own, so it runs after the device has closed. A
          // joined thread can still be listed for a moment on a busy machine; one left
          // running never goes.
          std::atexit([] {
            for (int i = 0; i < 200 && threadCount() > 1; ++i) usleep(5000);
            _exit(threadCount() == 1 ? 0 : 3);
          });
          if (gale::AudioDevice::get().isOpen() != output.opens || threadCount() < 2) _exit(2);
          std::exit(1);
        },
        testing::ExitedWithCode(0), "");
  }
}

}  // namespace

TEST(SoundFiles, AFileThatCannotBeLoadedRaisesNamingIt) {
  vxtest::app();
  const std::string dir = vxtest::storageRoot() + "/sound_files/";
  const std::string good = vxtest::writeOgg(dir + "good.ogg", vxtest::sineSamples(440, 30));
  rt::FileSystem::writeText(dir + "bad.ogg", "not a sound");
  EXPECT_TRUE(prism::Sound::fromFile(good));
  for (const std::string& path : {dir + "bad.ogg", dir + "none.ogg"})
    EXPECT_EQ(vxtest::thrownText([&] { prism::Sound::fromFile(path); }), "Error loading sound from file: " + path);
}

// ---- the 16-bit sample buffer a waveform reads ----

namespace {

int16_t sampleAt(const prism::SampleBuffer& buffer, size_t index) {
  const std::vector<uint8_t>& bytes = buffer.data->data();
  return static_cast<int16_t>(static_cast<uint16_t>(bytes.at(2 * index) | bytes.at(2 * index + 1) << 8));
}

}  // namespace

TEST(SampleBuffer, SamplesAreFloatTimes32767RoundedLittleEndianAndInterleaved) {
  const struct {
    float sample;
    int16_t word;
  } cases[] = {
      {0.0f, 0},          {1.0f, 32767},       {-1.0f, -32767},     {0.5f, 16384},  // 16383.5 away from 0
      {-0.5f, -16384},    {0.25f, 8192},       {1.0f / 32767, 1},   {-1.0f / 32767, -1},
      {1e-6f, 0},         {-0.0f, 0},          {1.5f, 32767},       {-1.5f, -32768},  // clamped
      {std::nanf(""), 0}, {0.999985f, 32767},  {0.1f, 3277},        {-0.7f, -22937},
  };
  std::vector<float> samples;
  for (const auto& c : cases) samples.push_back(c.sample);
  auto sound = prism::Sound::fromAudioBuffer(gale::AudioBuffer::fromSamples(22050, 2, samples));
  rt::Ref<prism::SampleBuffer> buffer = sound->get_sampleBuffer();
  ASSERT_TRUE(buffer);
  EXPECT_EQ(buffer->sampleRate, 22050);
  EXPECT_EQ(buffer->channels, 2);
  ASSERT_EQ(buffer->data->length(), static_cast<int32_t>(2 * std::size(cases)));
  for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(sampleAt(*buffer, i), cases[i].word) << cases[i].sample;
  // Low byte first: 1.0 is FF 7F, -1.0 is 01 80.
  const std::vector<uint8_t>& bytes = buffer->data->data();
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 2, bytes.begin() + 6), (std::vector<uint8_t>{0xFF, 0x7F, 0x01, 0x80}));
}

// A decoded sound holds two bytes a sample, and its waveform reads those very words.
TEST(SampleBuffer, ADecodedSoundKeepsItsSamplesIn16BitsAndTheBufferReadsThem) {
  const auto made = vxtest::sineSamples(440, 120, 44100, 2);
  auto sound = prism::Sound::fromFile(vxtest::writeOgg(tempPath("words.ogg"), made, 44100, 2));
  const gale::Samples& samples = sound->buffer->pcm->samples;
  ASSERT_TRUE(samples.inWords());
  EXPECT_TRUE(samples.floats().empty());
  EXPECT_EQ(samples.size(), made.size());
  EXPECT_LE(samples.words().capacity() * sizeof(int16_t), samples.size() * 2 * 5 / 4);
  rt::Ref<prism::SampleBuffer> buffer = sound->get_sampleBuffer();
  ASSERT_TRUE(buffer);
  ASSERT_EQ(buffer->data->length(), static_cast<int32_t>(2 * samples.size()));
  for (size_t i = 0; i < samples.size(); i += 97) {
    EXPECT_EQ(sampleAt(*buffer, i), samples.words()[i]) << i;
    EXPECT_FLOAT_EQ(samples[i], samples.words()[i] / 32767.0f) << i;
  }
}

TEST(SampleBuffer, MadeOnceForTheSamplesTheSoundHolds) {
  auto first = gale::AudioBuffer::fromSamples(44100, 1, {0.5f, -0.5f, 0.25f});
  auto sound = prism::Sound::fromAudioBuffer(first);
  rt::Ref<prism::SampleBuffer> made = sound->get_sampleBuffer();
  ASSERT_TRUE(made);
  EXPECT_EQ(made->channels, 1);
  EXPECT_EQ(made->data->length(), 6);
  EXPECT_EQ(sound->get_sampleBuffer().get(), made.get());
  // By name, as the engine's sound reaches it.
  EXPECT_EQ(rt::Reflect::getProperty(rt::Value(sound), "sampleBuffer").asObject().get(), made.get());

  // Other samples make another; a buffer without samples, or none, gives none.
  sound->buffer = gale::AudioBuffer::fromSamples(8000, 2, {1.0f, -1.0f});
  rt::Ref<prism::SampleBuffer> remade = sound->get_sampleBuffer();
  ASSERT_TRUE(remade);
  EXPECT_NE(remade.get(), made.get());
  EXPECT_EQ(remade->sampleRate, 8000);
  EXPECT_EQ(sampleAt(*remade, 1), -32767);
  const std::string text = "not a sound";
  sound->buffer = gale::AudioBuffer::fromBytes(rt::make<rt::Bytes>(std::vector<uint8_t>(text.begin(), text.end())));
  ASSERT_TRUE(sound->buffer);
  EXPECT_FALSE(sound->get_sampleBuffer());
  sound->buffer = nullptr;
  EXPECT_FALSE(sound->get_sampleBuffer());
  EXPECT_FALSE(rt::make<prism::Sound>()->get_sampleBuffer());
}

// ---- long sounds, kept as their files and decoded as they play ----

namespace {

// The file's words as the library decodes it front to back as a stream, the way a whole
// decoding reads it.
std::vector<int16_t> decodedAsAStream(const std::string& path) {
  OggVorbis_File file;
  std::vector<int16_t> words;
  if (ov_fopen(path.c_str(), &file) != 0) return words;
  const int channels = std::min(ov_info(&file, -1)->channels, 2);
  for (;;) {
    float** planes = nullptr;
    int section = 0;
    const long n = ov_read_float(&file, &planes, 4096, &section);
    if (n <= 0) break;
    for (long i = 0; i < n; ++i)
      for (int ch = 0; ch < channels; ++ch) words.push_back(gale::sampleWord(planes[ch][i]));
  }
  ov_clear(&file);
  return words;
}

// Eight seconds of stereo (1.4 MB of words): long enough to be kept as its file.
const std::string& longSong() {
  static const std::string path =
      vxtest::writeOgg(tempPath("long.ogg"), vxtest::sineSamples(440, 8000, 44100, 2), 44100, 2);
  return path;
}

// The kept file's samples as words, decoded whole.
std::shared_ptr<PcmData> wordsOf(const PcmData& kept) {
  auto words = std::make_shared<PcmData>();
  words->sampleRate = kept.sampleRate;
  words->channels = kept.channels;
  words->samples.words() = kept.samples.file()->decodeWhole();
  return words;
}

}  // namespace

// Kept as its file, a long sound is the words a whole decoding gives, read in any order
// (each jump a seek of the library's), and its waveform reads them too.
TEST(KeptSoundFiles, ALongSoundIsItsFileAndReadsAsTheWordsOfAWholeDecoding) {
  const std::vector<int16_t> want = decodedAsAStream(longSong());
  ASSERT_EQ(want.size(), 2u * 352800);
  auto buffer = gale::AudioBuffer::fromFile(longSong());
  ASSERT_TRUE(buffer && buffer->pcm);
  const gale::Samples& samples = buffer->pcm->samples;
  ASSERT_TRUE(samples.file());
  EXPECT_FALSE(samples.inWords());
  EXPECT_EQ(samples.size(), want.size());
  EXPECT_EQ(buffer->pcm->frames(), 352800);
  EXPECT_LT(samples.file()->bytes.size() * 8, want.size() * sizeof(int16_t));
  EXPECT_EQ(samples.file()->decodeWhole(), want);

  gale::VorbisReader reader(samples.file());
  std::lock_guard<std::mutex> hold(reader.lock());
  const int64_t last = static_cast<int64_t>(want.size()) - 1;
  std::vector<int64_t> reads = {0, 1, last, last - 1, 300001, 300000, 2, 150000, 150001, 9000, 441000};
  uint64_t lcg = 7;
  for (int k = 0; k < 60; ++k) reads.push_back(static_cast<int64_t>((lcg = lcg * 6364136223846793005u + 1) >> 33) % (last + 1));
  for (int64_t at : reads) EXPECT_EQ(reader.word(at), want[static_cast<size_t>(at)]) << at;
  EXPECT_FLOAT_EQ(samples[12345], want[12345] / 32767.0f);

  rt::Ref<prism::SampleBuffer> waveform = prism::Sound::fromAudioBuffer(buffer)->get_sampleBuffer();
  ASSERT_TRUE(waveform);
  ASSERT_EQ(waveform->data->length(), static_cast<int32_t>(2 * want.size()));
  for (size_t i = 0; i < want.size(); i += 101) EXPECT_EQ(sampleAt(*waveform, i), want[i]) << i;
}

// Mixed, a kept file gives the output its words give, through pitches, a start part-way,
// a loop back over its end and a jump; mixed by the device's way too, the block's frames
// decoded first without the mixer's lock.
TEST(KeptSoundFiles, AKeptSoundMixesAsItsWordsDo) {
  auto kept = gale::AudioBuffer::fromFile(longSong())->pcm;
  ASSERT_TRUE(kept && kept->samples.file());
  auto words = wordsOf(*kept);
  const struct Case {
    const char* name;
    double pitch, startFrame;
    int32_t loops;
    bool decodedAhead;
  } cases[] = {
      {"from the start", 1, 0, 0, false},       {"part-way, faster", 1.5, 88200.5, 0, false},
      {"slower", 0.5, 1000, 0, true},           {"looped over its end", 1.25, 340000, 2, false},
      {"ahead, faster", 2, 30000, 0, true},     {"ahead, looped", 1, 345000, 1, true},
  };
  constexpr int32_t kBlock = 1024;
  for (const Case& c : cases) {
    AudioMixer keptMixer(44100), wordsMixer(44100);
    auto keptVoice = voice(kept, c.pitch), wordsVoice = voice(words, c.pitch);
    for (auto* v : {keptVoice.get(), wordsVoice.get()}) {
      v->frame = v->startFrame = c.startFrame;
      v->loopsLeft = c.loops;
    }
    keptMixer.add(keptVoice);
    wordsMixer.add(wordsVoice);
    std::vector<float> keptOut(2 * kBlock), wordsOut(2 * kBlock);
    std::vector<gale::FramesAhead> ahead;
    for (int block = 0; block < 40; ++block) {
      if (block == 20) keptVoice->frame = wordsVoice->frame = 5000.25;  // a jump back
      if (c.decodedAhead) {
        keptMixer.framesAhead(kBlock, ahead);
        ASSERT_EQ(ahead.size(), keptMixer.voiceCount()) << c.name;
        for (const gale::FramesAhead& a : ahead) {
          std::lock_guard<std::mutex> hold(a.reader->lock());
          a.reader->hold(a.from, a.to);
        }
      }
      keptMixer.mix(keptOut.data(), kBlock, block * 23.2);
      wordsMixer.mix(wordsOut.data(), kBlock, block * 23.2);
      ASSERT_EQ(keptOut, wordsOut) << c.name << ", block " << block;
    }
  }
}

// The fade after a kept sound's stop reads on where the voice left off: its frames are
// decoded ahead with the block's, from the voice's reader, and mix as its words do.
TEST(KeptSoundFiles, AStoppedKeptSoundFadesAsItsWordsDo) {
  auto kept = gale::AudioBuffer::fromFile(longSong())->pcm;
  ASSERT_TRUE(kept && kept->samples.file());
  AudioMixer keptMixer(44100), wordsMixer(44100);
  auto keptVoice = voice(kept), wordsVoice = voice(wordsOf(*kept));
  keptVoice->frame = wordsVoice->frame = 1000;
  keptMixer.add(keptVoice);
  wordsMixer.add(wordsVoice);
  constexpr int32_t kBlock = 1024;
  std::vector<float> keptOut(2 * kBlock), wordsOut(2 * kBlock);
  std::vector<gale::FramesAhead> ahead;
  for (int block = 0; block < 4; ++block) {
    if (block == 2) {
      keptMixer.remove(keptVoice);
      wordsMixer.remove(wordsVoice);
    }
    keptMixer.framesAhead(kBlock, ahead);
    ASSERT_EQ(ahead.size(), block < 3 ? 1u : 0u) << block;
    for (const gale::FramesAhead& a : ahead) {
      std::lock_guard<std::mutex> hold(a.reader->lock());
      a.reader->hold(a.from, a.to);
      if (block == 2) {  // the fade's frames: where the voice left off, as far as its ramp
        EXPECT_EQ(a.from, 1000 + 2 * kBlock);
        EXPECT_EQ(a.to, 1000 + 2 * kBlock + keptMixer.rampFrames() + 2);
      }
    }
    keptMixer.mix(keptOut.data(), kBlock, 0);
    wordsMixer.mix(wordsOut.data(), kBlock, 0);
    ASSERT_EQ(keptOut, wordsOut) << "block " << block;
    if (block == 2) {
      EXPECT_GT(largestStep(keptOut, 0), 0) << "the fade sounds";
    }
  }
  EXPECT_EQ(keptOut, std::vector<float>(2 * kBlock, 0.0f));
  EXPECT_EQ(keptVoice->frame, 1000 + 2 * kBlock);
}
