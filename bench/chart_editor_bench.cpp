// The chart editor in the real game on a large chart: 300 sections of 32 notes (every
// fourth held) and 600 events, over generated audio long enough for all of it. Prints
// the time of a grid rebuild (`updateGrid`, goal at most 8 ms) and of a grid layer reload
// (`reloadGridLayer`) on section 0 and on section 299; the main thread's processor time
// of a playing step in section 299 (update and draw, goal at most 1 ms, mean and 99th
// percentile); and `updateWaveform` over a 3-minute stereo track at 44100 Hz (goal at
// most 16 ms), the first call, which makes the track's sample buffer, apart. Headless
// unless a display driver is chosen.
//
//   chart_editor_bench [frames=600]
#include <time.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_TOGGLE_COLLECT
#endif

#include "bench/BenchPlay.h"
#include "platform/gale/AudioBuffer.h"
#include "platform/gale/AudioDevice.h"
#include "platform/gale/System.h"
#include "platform/prism/Sound.h"
#include "runtime/Json.h"
#include "source/backend/Paths.h"
#include "source/states/PlayState.h"
#include "source/states/editors/ChartingState.h"
#include "vexel/VxG.h"
#include "vexel/VxGame.h"
#include "vexel/sound/VxSound.h"
#include "vexel/system/frontEnds/SignalFrontEnd.h"
#include "vexel/system/frontEnds/SoundFrontEnd.h"
#include "vexel/util/VxSave.h"
#include "vexel/util/typeLimit/NextState.h"

using states::PlayState;
using states::editors::ChartingState;

namespace {

constexpr double kBpm = 120;  // 2000 ms sections
constexpr int kSections = 300, kNotesPerSection = 32, kEvents = 600;
constexpr int kAudioRate = 22050;
const char* const kSong = "prelude";  // the audio stands in for this song's

using benchplay::Clock;
using benchplay::Figures;
using benchplay::microsSince;
using benchplay::threadCpuMicros;

rt::Ref<rt::Record> bigChart() {
  const double sectionMs = 60000 / kBpm * 4, stepMs = sectionMs / 16;
  auto sections = rt::make<rt::DynArray>();
  for (int s = 0; s < kSections; ++s) {
    auto notes = rt::make<rt::DynArray>();
    for (int i = 0; i < kNotesPerSection; ++i) {
      const double time = s * sectionMs + (i / 2) * stepMs;
      notes->push(rt::Value(rt::make<rt::DynArray>(std::initializer_list<rt::Value>{
          rt::Value::exactFloat(time), rt::Value(i % 8), rt::Value::exactFloat(i % 4 == 0 ? stepMs * 2 : 0)})));
    }
    sections->push(rt::Value(rt::record({{"sectionNotes", notes}, {"sectionBeats", 4}, {"mustHitSection", s % 2 == 0},
                                         {"gfSection", false}, {"altAnim", false}, {"changeBPM", false},
                                         {"bpm", kBpm}})));
  }
  auto events = rt::make<rt::DynArray>();
  for (int e = 0; e < kEvents; ++e) {
    auto inner = rt::make<rt::DynArray>(std::initializer_list<rt::Value>{"Hey!", "BF", ""});
    auto list = rt::make<rt::DynArray>(std::initializer_list<rt::Value>{rt::Value(inner)});
    events->push(rt::Value(rt::make<rt::DynArray>(
        std::initializer_list<rt::Value>{rt::Value::exactFloat(e * sectionMs / 2 + 250), rt::Value(list)})));
  }
  return rt::record({{"song", "Prelude"}, {"notes", sections}, {"events", events}, {"bpm", kBpm},
                     {"needsVoices", true}, {"speed", 1.0}, {"player1", "bf"}, {"player2", "dad"},
                     {"gfVersion", "gf"}, {"stage", "stage"}});
}

rt::Ref<prism::Sound> toneOf(double seconds, int rate, int channels, double freq) {
  const size_t frames = static_cast<size_t>(seconds * rate);
  std::vector<float> samples(frames * channels);
  for (size_t i = 0; i < frames; ++i)
    for (int c = 0; c < channels; ++c)
      samples[i * channels + c] =
          static_cast<float>(0.3 * std::sin(2 * M_PI * freq * (c + 1) * static_cast<double>(i) / rate));
  return prism::Sound::fromAudioBuffer(gale::AudioBuffer::fromSamples(rate, channels, std::move(samples)));
}

using benchplay::passTo;

template <typename F>
Figures timed(int times, F&& f) {
  Figures out;
  for (int i = 0; i < times; ++i) {
    const auto start = Clock::now();
    f();
    out.samples.push_back(microsSince(start) / 1000);
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  const int frames = argc > 1 ? std::max(10, std::atoi(argv[1])) : 600;
  char folder[] = "/tmp/chart-editor-bench-XXXXXX";
  benchplay::useKitClock();
  auto app = benchplay::startGame("chart editor bench", folder);
  if (!app) return 1;
  vexel::VxGame& game = *vexel::VxG::game;
  benchplay::stepOnKitClock(game);
  gale::AudioDevice::setManualForTesting(true);

  // The song's audio, long enough for every section, in the cache as loading leaves it.
  backend::Paths::inst(kSong);
  backend::Paths::voices(kSong);
  for (const rt::String& tracked : backend::Paths::currentTrackedSounds->keys()) {
    if (tracked.indexOf("/Inst.") >= 0)
      backend::Paths::currentTrackedSounds->set(tracked, toneOf(kSections * 2 + 5, kAudioRate, 1, 262));
    if (tracked.indexOf("/Voices.") >= 0)
      backend::Paths::currentTrackedSounds->set(tracked, toneOf(1, kAudioRate, 1, 392));
    backend::Paths::excludeAsset(tracked);
  }
  // Through the JSON reader, as a chart file reaches the editor (its keys interned).
  PlayState::SONG = rt::Json::parse(rt::Json::stringify(bigChart())).as<rt::Record>();

  auto editor = rt::make<ChartingState>();
  game._nextState = vexel::NextState::fromState(editor);
  const double stepMs = game._stepMS;
  int64_t frameIndex = 0;
  benchplay::FrameCpu frameCpu;
  frameCpu.install();
  auto runFrame = [&] {
    frameCpu.reset();
    passTo(++frameIndex * stepMs);
    game._accumulator = game._stepMS;
    app->window()->renderFrame();
  };
  for (int i = 0; i < 5; ++i) runFrame();
  if (game._state != editor) {
    std::printf("the chart editor did not start\n");
    return 1;
  }

  for (int section : {0, kSections - 1}) {
    editor->changeSection(section);
    runFrame();
    Figures grid = timed(50, [&] { editor->updateGrid(); });
    Figures layer = timed(50, [&] { editor->reloadGridLayer(); });
    std::printf("section %d: updateGrid mean %.2f ms, most %.2f ms (goal <= 8 ms); reloadGridLayer mean %.2f ms, "
                "most %.2f ms\n",
                section, grid.mean(), grid.max(), layer.mean(), layer.max());
  }

  // Playing in the last section: the strum line runs through it, again from its start
  // each time it leaves (the frame that changes the section is not counted).
  Figures step;
  while (static_cast<int>(step.samples.size()) < frames) {
    editor->changeSection(kSections - 1);
    vexel::VxG::sound->music->play();
    runFrame();
    for (;;) {
      CALLGRIND_TOGGLE_COLLECT;
      runFrame();
      CALLGRIND_TOGGLE_COLLECT;
      if (ChartingState::curSec != kSections - 1) break;
      step.samples.push_back(frameCpu.updateUs + frameCpu.drawUs);
    }
    vexel::VxG::sound->music->pause();
  }
  std::printf("playing step in section %d over %zu frames, main thread's processor time: mean %.1f us, 99th "
              "percentile %.1f us (goal <= 1000 us)\n",
              kSections - 1, step.samples.size(), step.mean(), step.quantile(0.99));

  // The waveform of a 3-minute stereo track at 44100 Hz on section 60 (within it).
  editor->changeSection(60);
  auto track = toneOf(180, 44100, 2, 110);
  editor->vocals->loadEmbedded(rt::Value(track));
  vexel::VxG::save->data.as<rt::Record>()->set("chart_waveformVoices", true);
  const auto firstStart = Clock::now();
  editor->updateWaveform();
  const double firstMs = microsSince(firstStart) / 1000;
  Figures wave = timed(20, [&] { editor->updateWaveform(); });
  vexel::VxG::save->data.as<rt::Record>()->set("chart_waveformVoices", false);
  std::printf("updateWaveform on a 3-minute stereo track: first call (makes the sample buffer) %.2f ms; then mean "
              "%.2f ms, most %.2f ms (goal <= 16 ms)\n",
              firstMs, wave.mean(), wave.max());
  return 0;
}
