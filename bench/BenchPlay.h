#pragma once
// What the play-state benchmarks share: timed samples, and the real game started in an
// empty working folder (no mods; the save inside it) with the generated stand-ins beside
// the program and its loading screen stopped.
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchGame.h"
#include "platform/gale/Assets.h"
#include "platform/gale/AudioBuffer.h"
#include "platform/gale/AudioDevice.h"
#include "platform/gale/System.h"
#include "platform/prism/Sound.h"
#include "runtime/Function.h"
#include "source/Cache.h"
#include "source/Main.h"
#include "support/TestAudio.h"
#include "vexel/VxG.h"
#include "vexel/VxGame.h"
#include "vexel/system/frontEnds/SignalFrontEnd.h"

namespace benchplay {

// The kit's clock, moved by hand frame by frame; the audio device is advanced with it, so
// the music's position follows the frames.
inline double kitMs = 0;
inline void passTo(double ms) {
  if (ms <= kitMs) return;
  gale::AudioDevice::advanceForTesting(ms - kitMs);
  kitMs = ms;
}
// The process's clock on kitMs: before the game starts.
inline void useKitClock() { gale::System::setClockForTesting([] { return kitMs; }); }
// The game's timer on kitMs too, in fixed steps: once it has started.
inline void stepOnKitClock(vexel::VxGame& game) {
  game.getTimer = rt::closure([](rt::Args) { return rt::Value(static_cast<int32_t>(std::llround(kitMs))); });
  vexel::VxG::fixedTimestep = true;
}

using Clock = std::chrono::steady_clock;
inline double microsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

// The main thread's own processor time, which leaves out the time other threads (the
// rasteriser's, other processes') take the processor from it.
inline double threadCpuMicros() {
  timespec t;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}

struct Figures {
  std::vector<double> samples;
  double mean() const {
    double sum = 0;
    for (double s : samples) sum += s;
    return samples.empty() ? 0 : sum / samples.size();
  }
  double quantile(double q) {
    if (samples.empty()) return 0;
    std::sort(samples.begin(), samples.end());
    return samples[std::min(samples.size() - 1, static_cast<size_t>(q * samples.size()))];
  }
  double max() const { return samples.empty() ? 0 : *std::max_element(samples.begin(), samples.end()); }
};

// A mono sine tone of that length, as a sound of the kit kept as a decoded song is (a
// song's audio in the cache): encoded as a song's file, then loaded as one, into the
// working folder.
inline rt::Ref<prism::Sound> toneOf(double seconds, double freq) {
  constexpr int kRate = 44100;  // the encoder's fixed bit rate is refused for mono at 22,050
  const std::string path = "./tone-" + std::to_string(static_cast<int>(freq)) + ".ogg";
  vxtest::writeOgg(path, vxtest::sineSamples(freq, seconds * 1000, kRate, 1, 0.2), kRate, 1);
  return prism::Sound::fromFile(path.c_str());
}

// The main thread's processor time of each frame's update and draw, through the engine's
// signals; reset() before a frame, read after it. Keep it alive while frames run.
struct FrameCpu {
  double updateUs = 0, drawUs = 0;
  void install() {
    auto& signals = *vexel::VxG::signals;
    auto markStart = [this](rt::Args) {
      mark_ = threadCpuMicros();
      return rt::Value();
    };
    signals.preUpdate->add(rt::closure(markStart));
    signals.postUpdate->add(rt::closure([this](rt::Args) {
      updateUs += threadCpuMicros() - mark_;
      return rt::Value();
    }));
    signals.preDraw->add(rt::closure(markStart));
    signals.postDraw->add(rt::closure([this](rt::Args) {
      drawUs += threadCpuMicros() - mark_;
      return rt::Value();
    }));
  }
  void reset() { updateUs = drawUs = 0; }

 private:
  double mark_ = 0;
};

// folderTemplate is a mkdtemp pattern; null when the folder cannot be made. The asset
// pack is the flat test pack beside the program unless packFolder names another folder
// holding a "manifest" one (relative to the program's).
inline rt::Ref<prism::Application> startGame(const char* title, char* folderTemplate,
                                             std::optional<vexel::VxRenderMethod> method = std::nullopt,
                                             const char* packFolder = nullptr) {
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  const rt::String programFolder =
      gale::System::applicationDirectory() + rt::String(packFolder ? packFolder : ".") + "/";
  if (!mkdtemp(folderTemplate) || chdir(folderTemplate) != 0) return nullptr;
  gale::System::setStorageRootForTesting(rt::String(folderTemplate) + "/save");
  auto app = benchgame::openWindow(title, method);
  app->meta()->set("company", "Quillhart");
  app->meta()->set("file", "Solvenna");
  for (const char* library : {"default", "songs"}) {
    gale::Assets::libraryPaths->set(library, programFolder + "manifest/" + library + ".json");
    gale::Assets::loadLibrary(library);
  }
  Main::main();
  if (auto loading = rt::dynamicCast<Cache>(vexel::VxG::game->_state)) loading->stopLoading();
  return app;
}

}  // namespace benchplay
