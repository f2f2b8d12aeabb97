// The story mode's song played again and again in the real game, as a player replaying it
// would: from the main menu, the story entry accepted, the song played to its end by the
// bot, and back at the main menu. Frames are fixed steps on the kit's clock with the mixer
// mixed by hand, so a play takes a fraction of its real time. After each play, once the
// main menu has settled, prints the process's resident memory, the allocator's committed
// memory (every malloc's, the GL driver's among them) and the program's own heap tally
// (operator new's); then each figure's growth per replay after the second play, the slope
// over the plays from the third on (the first two fill the caches a replay finds full;
// goal: under 1 MB). Headless unless a display driver is chosen. On the flat test pack the
// song is two seconds long; "game" plays the game's own pack (build/game), where it is the
// real one.
//
//   replay_bench [plays=12] [game]
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#if defined(BENCH_MIMALLOC)
#include <mimalloc.h>
#endif

#include "bench/BenchPlay.h"
#include "platform/gale/AudioDevice.h"
#include "platform/gale/Input.h"
#include "platform/gale/System.h"
#include "runtime/HeapTally.h"
#include "source/backend/ClientPrefs.h"
#include "source/states/MainMenuState.h"
#include "source/states/PlayState.h"
#include "vexel/VxG.h"
#include "vexel/VxGame.h"
#include "vexel/util/typeLimit/NextState.h"

using states::MainMenuState;
using states::PlayState;

namespace {

using benchplay::passTo;

struct Reading {
  double residentMb, allocatorMb, tallyMb;
};

Reading read() {
  long pages = 0, resident = 0;
  if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(statm);
  }
  size_t committed = 0;
#if defined(BENCH_MIMALLOC)
  size_t unused = 0;
  mi_process_info(nullptr, nullptr, nullptr, &unused, &unused, &committed, &unused, &unused);
#endif
  constexpr double kMb = 1024.0 * 1024.0;
  return {static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / kMb,
          static_cast<double>(committed) / kMb, static_cast<double>(rt::heapBytesInUse()) / kMb};
}

// Least-squares slope of the figures over the plays from the third on: the growth a replay
// adds, steadier than the last less the third over a noisy few.
double perReplay(const std::vector<Reading>& readings, double Reading::*figure) {
  const size_t first = 2, n = readings.size() - first;
  double meanX = 0, meanY = 0;
  for (size_t i = first; i < readings.size(); ++i) {
    meanX += static_cast<double>(i);
    meanY += readings[i].*figure;
  }
  meanX /= static_cast<double>(n);
  meanY /= static_cast<double>(n);
  double covariance = 0, variance = 0;
  for (size_t i = first; i < readings.size(); ++i) {
    covariance += (static_cast<double>(i) - meanX) * (readings[i].*figure - meanY);
    variance += (static_cast<double>(i) - meanX) * (static_cast<double>(i) - meanX);
  }
  return variance > 0 ? covariance / variance : 0;
}

}  // namespace

int main(int argc, char** argv) {
  int plays = 12;
  const char* pack = nullptr;
  for (int i = 1; i < argc; ++i) {
    if (std::string(argv[i]) == "game") pack = "../game";
    else plays = std::max(4, std::atoi(argv[i]));
  }
  char folder[] = "/tmp/replay-bench-XXXXXX";
  benchplay::useKitClock();
  auto app = benchplay::startGame("replay bench", folder, std::nullopt, pack);
  if (!app) return 1;
  vexel::VxGame& game = *vexel::VxG::game;
  benchplay::stepOnKitClock(game);
  gale::AudioDevice::setManualForTesting(true);
  backend::ClientPrefs::data->gameplaySettings->set("botplay", true);

  const double stepMs = game._stepMS;
  int64_t frameIndex = 0;
  auto frame = [&] {
    passTo(++frameIndex * stepMs);
    game._accumulator = game._stepMS;  // one fixed step per frame
    app->window()->renderFrame();
  };
  // Frames until done() holds; false when limitFrames passed first.
  auto frameUntil = [&](auto done, int limitFrames) {
    for (int i = 0; !done(); ++i) {
      if (i > limitFrames) return false;
      frame();
    }
    return true;
  };
  auto key = [](bool down) {
    gale::KeyInput input;
    input.down = down;
    input.keycode = SDLK_RETURN;
    input.scancode = SDL_SCANCODE_RETURN;
    gale::Input::current().onKey.dispatch(input);
  };
  auto atMenu = [&] { return rt::dynamicCast<MainMenuState>(game._state) && !game._state->subState; };

  game._nextState = vexel::NextState::fromState(rt::make<MainMenuState>());
  std::vector<Reading> readings;
  std::printf("play  resident MB  allocator MB  heap tally MB\n");
  for (int p = 0; p < plays; ++p) {
    if (!frameUntil(atMenu, 60 * 30)) {
      std::printf("play %d: the main menu did not come back\n", p + 1);
      return 1;
    }
    frameUntil([] { return false; }, 30);  // its fade in ends
    MainMenuState::curSelected = 0;        // the story entry
    key(true);
    frame();
    key(false);
    if (!frameUntil([&] { return rt::dynamicCast<PlayState>(game._state) != nullptr; }, 60 * 30)) {
      std::printf("play %d: the song did not start\n", p + 1);
      return 1;
    }
    // The song to its end, then the way back; the menu's fade in and a second to settle.
    if (!frameUntil(atMenu, 60 * 60 * 10)) {
      std::printf("play %d: the song did not end\n", p + 1);
      return 1;
    }
    frameUntil([] { return false; }, 60);
    readings.push_back(read());
    const Reading& r = readings.back();
    std::printf("%4d  %11.1f  %12.1f  %13.1f\n", p + 1, r.residentMb, r.allocatorMb, r.tallyMb);
    std::fflush(stdout);
  }
  std::printf("growth per replay after the second play (goal < 1 MB): resident %.3f MB, allocator %.3f MB, heap "
              "tally %.3f MB\n",
              perReplay(readings, &Reading::residentMb), perReplay(readings, &Reading::allocatorMb),
              perReplay(readings, &Reading::tallyMb));
  gale::AudioDevice::setManualForTesting(false);
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
  return 0;
}
