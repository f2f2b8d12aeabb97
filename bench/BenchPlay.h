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
#include <vector>

#include "bench/BenchGame.h"
#include "platform/gale/Assets.h"
#include "platform/gale/AudioBuffer.h"
#include "platform/gale/System.h"
#include "platform/prism/Sound.h"
#include "runtime/Function.h"
#include "source/Cache.h"
#include "source/Main.h"
#include "vexel/VxG.h"
#include "vexel/VxGame.h"
#include "vexel/system/frontEnds/SignalFrontEnd.h"

namespace benchplay {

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
// song's audio in the cache).
inline rt::Ref<prism::Sound> toneOf(double seconds, double freq) {
  constexpr int kRate = 22050;
  auto pcm = std::make_shared<gale::PcmData>();
  pcm->sampleRate = kRate;
  pcm->channels = 1;
  std::vector<int16_t>& words = pcm->samples.words();
  words.resize(static_cast<size_t>(seconds * kRate));
  for (size_t i = 0; i < words.size(); ++i)
    words[i] = gale::sampleWord(static_cast<float>(0.2 * std::sin(2 * M_PI * freq * static_cast<double>(i) / kRate)));
  auto buffer = rt::make<gale::AudioBuffer>();
  buffer->pcm = std::move(pcm);
  return prism::Sound::fromAudioBuffer(buffer);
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

// folderTemplate is a mkdtemp pattern; null when the folder cannot be made.
inline rt::Ref<prism::Application> startGame(const char* title, char* folderTemplate) {
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  const rt::String programFolder = gale::System::applicationDirectory();
  if (!mkdtemp(folderTemplate) || chdir(folderTemplate) != 0) return nullptr;
  gale::System::setStorageRootForTesting(rt::String(folderTemplate) + "/save");
  auto app = benchgame::openWindow(title);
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
