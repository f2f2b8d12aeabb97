// The pause menu against the song it pauses, in the real game: the generated "kessolin"
// (its stage and characters, a minute of notes) played by the bot until its music runs,
// frames of it, then the pause menu opened over it and frames of that. Each frame is one
// fixed step: its update, its draw and its hand-over to the render thread. Prints, for
// both, the main thread's processor time per frame (mean, 99th percentile), the whole
// process's (the rasteriser's threads included, mean) and the clock's (which also waits
// for the frame before to be drawn; mean, 99th percentile), and draw calls. Headless
// unless a display driver is chosen. Under `valgrind --tool=callgrind
// --collect-atstart=no`, PAUSE_BENCH_COLLECT=play or =pause counts that part's frames.
//
//   pause_bench [frames=600]
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_TOGGLE_COLLECT
#endif

#include "bench/BenchPlay.h"
#include "platform/gale/AudioDevice.h"
#include "platform/gale/System.h"
#include "source/backend/ClientPrefs.h"
#include "source/backend/Paths.h"
#include "source/backend/Song.h"
#include "source/states/PlayState.h"
#include "source/substates/PauseSubState.h"
#include "vexel/VxG.h"
#include "vexel/VxGame.h"
#include "vexel/graphics/tile/VxDrawBaseItem.h"
#include "vexel/system/frontEnds/SoundFrontEnd.h"

using states::PlayState;

namespace {

using benchplay::passTo;

double cpuMicros(clockid_t clock) {
  timespec t;
  clock_gettime(clock, &t);
  return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}

struct Run {
  benchplay::Figures cpu, process, wall, drawCalls;
  void print(const char* name) {
    std::printf("%-10s main thread %6.0f us mean %6.0f us p99 | all threads %6.0f us mean | clock %6.0f us mean "
                "%6.0f us p99 | %3.0f draw calls\n",
                name, cpu.mean(), cpu.quantile(0.99), process.mean(), wall.mean(), wall.quantile(0.99),
                drawCalls.mean());
  }
};

}  // namespace

int main(int argc, char** argv) {
  const int frames = argc > 1 ? std::max(10, std::atoi(argv[1])) : 600;
  char folder[] = "/tmp/pause-bench-XXXXXX";
  benchplay::useKitClock();
  auto app = benchplay::startGame("pause bench", folder);
  if (!app) return 1;
  vexel::VxGame& game = *vexel::VxG::game;
  benchplay::stepOnKitClock(game);
  gale::AudioDevice::setManualForTesting(true);

  // Played by the bot: nobody dies, the song goes on as it does for a player. The song's
  // two seconds are made a minute: its chart has a note every quarter of a second, and its
  // audio in the cache is a tone of that length.
  backend::ClientPrefs::data->gameplaySettings->set("botplay", true);
  PlayState::SONG = backend::Song::loadFromJson("kessolin", "kessolin");
  auto sections = rt::make<rt::DynArray>();
  for (int s = 0; s < 30; ++s) {
    auto notes = rt::make<rt::DynArray>();
    for (int n = 0; n < 8; ++n) {
      auto note = rt::make<rt::DynArray>();
      note->push(rt::Value::exactFloat(1000 + s * 2000 + n * 250));
      note->push(rt::Value(n));
      note->push(rt::Value::exactFloat(n % 4 == 0 ? 200 : 0));
      notes->push(rt::Value(note));
    }
    sections->push(rt::Value(rt::record({{"sectionNotes", notes}, {"sectionBeats", 4}, {"mustHitSection", s % 2 == 0},
                                         {"gfSection", false}, {"altAnim", false}, {"changeBPM", false}})));
  }
  PlayState::SONG->set("notes", sections);
  PlayState::SONG->set("bpm", 120);
  backend::Paths::inst("kessolin");
  backend::Paths::voices("kessolin");
  for (const rt::String& tracked : backend::Paths::currentTrackedSounds->keys()) {
    if (tracked.indexOf("/Inst.") >= 0) backend::Paths::currentTrackedSounds->set(tracked, benchplay::toneOf(62, 262));
    if (tracked.indexOf("/Voices.") >= 0) backend::Paths::currentTrackedSounds->set(tracked, benchplay::toneOf(62, 392));
    backend::Paths::excludeAsset(tracked);
  }
  PlayState::isStoryMode = false;
  auto play = rt::make<PlayState>();
  play->autoUpdateRPC = false;
  game._nextState = vexel::NextState::fromState(play);

  const double stepMs = game._stepMS;
  int64_t frameIndex = 0;
  Run playing, paused;
  const char* collectWhat = std::getenv("PAUSE_BENCH_COLLECT");
  const Run* collected = !collectWhat ? nullptr : std::string(collectWhat) == "play" ? &playing : &paused;
  auto frame = [&](Run* run) {
    passTo(++frameIndex * stepMs);
    game._accumulator = game._stepMS;  // one fixed step per frame
    const double cpuStart = cpuMicros(CLOCK_THREAD_CPUTIME_ID);
    const double processStart = cpuMicros(CLOCK_PROCESS_CPUTIME_ID);
    const auto start = benchplay::Clock::now();
    const bool collect = run && run == collected;
    if (collect) CALLGRIND_TOGGLE_COLLECT;
    app->window()->renderFrame();
    if (collect) CALLGRIND_TOGGLE_COLLECT;
    if (!run) return;
    run->cpu.samples.push_back(cpuMicros(CLOCK_THREAD_CPUTIME_ID) - cpuStart);
    run->process.samples.push_back(cpuMicros(CLOCK_PROCESS_CPUTIME_ID) - processStart);
    run->wall.samples.push_back(benchplay::microsSince(start));
    run->drawCalls.samples.push_back(vexel::graphics::tile::VxDrawBaseItem::drawCalls);
  };
  // Into the song: the countdown, then a second of its music.
  for (int i = 0; i < 60 * 10 && (play->startingSong || game._state != play); ++i) frame(nullptr);
  for (int i = 0; i < 60; ++i) frame(nullptr);
  if (game._state != play || play->startingSong) {
    std::printf("the song did not start\n");
    return 1;
  }
  for (int i = 0; i < frames && PlayState::instance == play && !play->subState && !play->endingSong; ++i)
    frame(&playing);

  play->openPauseMenu();
  frame(nullptr);
  if (!rt::dynamicCast<substates::PauseSubState>(play->subState)) {
    std::printf("the pause menu did not open\n");
    return 1;
  }
  for (int i = 0; i < 30; ++i) frame(nullptr);  // its fade-in tweens end
  for (int i = 0; i < frames; ++i) frame(&paused);

  std::printf("%zu frames in play, %zu paused\n", playing.cpu.samples.size(), paused.cpu.samples.size());
  playing.print("play");
  paused.print("pause menu");
  return 0;
}
