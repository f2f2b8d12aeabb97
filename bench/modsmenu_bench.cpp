// The mods menu over 200 generated mods, each with a "pack.json", a 150 x 150 "pack.png",
// a settings file of three entries and an achievements file of ten, in the real game:
// the time from the screen's `create` to its first drawn frame (the driver's work
// finished), then the same work's parts apart (reading the packs and settings files,
// loading the icons, making the name texts), the registry's `reloadList` over every
// mod's achievements, and the processor time of the screen's frames afterwards (the
// selection moving every tenth frame). Headless unless a display driver is chosen.
//
//   modsmenu_bench [mods=200] [frames=300] [rounds=5]
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/BenchPlay.h"
#include "platform/gale/GL.h"
#include "runtime/FileSystem.h"
#include "runtime/TolerantJson.h"
#include "source/backend/Achievements.h"
#include "source/backend/ClientPrefs.h"
#include "source/backend/Mods.h"
#include "source/backend/Paths.h"
#include "source/states/ModsMenuState.h"
#include "support/ArchiveWriter.h"
#include "vexel/VxG.h"
#include "vexel/VxGame.h"
#include "vexel/VxState.h"
#include "vexel/text/VxText.h"

namespace {

using benchplay::Clock;
using benchplay::Figures;
using benchplay::microsSince;

double mainThreadMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1e3 + double(t.tv_nsec) * 1e-6;
}

std::string folderOf(int i) {
  char name[16];
  std::snprintf(name, sizeof name, "mod%03d", i);
  return name;
}

void writeMods(int count) {
  std::vector<uint8_t> rgba(150 * 150 * 4);
  std::string list;
  for (int i = 0; i < count; ++i) {
    const std::string folder = "mods/" + folderOf(i);
    rt::FileSystem::createDirectory(folder + "/data");
    const int r = (i * 37) % 256, g = (i * 91) % 256, b = (i * 53) % 256;
    rt::FileSystem::writeText(folder + "/pack.json",
                              "{\"name\": \"Generated Mod " + std::to_string(i) + "\", \"description\": \"Mod number " +
                                  std::to_string(i) + " of the benchmark.\", \"color\": [" + std::to_string(r) + ", " +
                                  std::to_string(g) + ", " + std::to_string(b) + "], \"iconFramerate\": 8}");
    for (size_t p = 0; p < rgba.size(); p += 4) {
      rgba[p] = static_cast<uint8_t>(r);
      rgba[p + 1] = static_cast<uint8_t>(g + p / 600);
      rgba[p + 2] = static_cast<uint8_t>(b);
      rgba[p + 3] = 255;
    }
    rt::FileSystem::writeBytes(folder + "/pack.png", vxtest::pngImage(150, 150, rgba));
    rt::FileSystem::writeText(folder + "/data/settings.json",
                              R"([{"save": "on", "type": "bool", "value": true},)"
                              R"( {"save": "speed", "type": "float", "value": 1.5, "min": 0.5, "max": 3},)"
                              R"( {"save": "jump", "type": "keybind", "keyboard": "SPACE"}])");
    std::string achievements = "[";
    for (int a = 0; a < 10; ++a)
      achievements += std::string(a ? ", " : "") + "{\"save\": \"" + folderOf(i) + "_" + std::to_string(a) +
                      "\", \"name\": \"Achievement " + std::to_string(a) + "\", \"description\": \"Do thing " +
                      std::to_string(a) + "\", \"maxScore\": 10}";
    rt::FileSystem::writeText(folder + "/data/achievements.json", achievements + "]");
    list += (i ? "\n" : "") + folderOf(i) + "|1";
  }
  rt::FileSystem::writeText("modsList.txt", list);
}

// Switches to a fresh mods menu and times it to its first drawn frame: the step that runs
// the switch and `create`, the draw and the driver's work.
double openMenu(prism::Application& app, vexel::VxGame& game) {
  auto menu = rt::make<states::ModsMenuState>();
  vexel::addons::transition::VxTransitionableState::skipNextTransIn = true;
  vexel::addons::transition::VxTransitionableState::skipNextTransOut = true;
  backend::Mods::updatedOnState = false;
  game._nextState = vexel::NextState::fromState(menu);
  const auto start = Clock::now();
  // The switch may wait a frame or more for pictures decoded on other threads.
  while (game._state != menu && microsSince(start) < 30e6) benchgame::frame(app);
  glFinish();
  const double ms = microsSince(start) / 1000;
  if (game._state != menu) return -1;
  return ms;
}

}  // namespace

int main(int argc, char** argv) {
  const int mods = argc > 1 ? std::atoi(argv[1]) : 200;
  const int frames = argc > 2 ? std::atoi(argv[2]) : 300;
  const int rounds = argc > 3 ? std::atoi(argv[3]) : 5;
  char folder[] = "/tmp/modsmenu-bench-XXXXXX";
  auto app = benchplay::startGame("mods menu bench", folder);
  if (!app) return 1;
  vexel::VxGame& game = *vexel::VxG::game;
  game.getTimer = rt::closure([](rt::Args) { return rt::Value(benchgame::clock); });
  writeMods(mods);
  backend::ClientPrefs::data->cacheOnGPU = false;

  // The first opening decodes every icon; later ones find them again after the clean-ups.
  Figures first, again;
  for (int i = 0; i < rounds; ++i) {
    const double ms = openMenu(*app, game);
    if (ms < 0) {
      std::printf("the mods menu did not open\n");
      return 1;
    }
    (i == 0 ? first : again).samples.push_back(ms);
    // Away to an empty screen, so the next opening meets the clean-ups a real one does.
    game._nextState = vexel::NextState::fromState(rt::make<vexel::VxState>());
    benchgame::frame(*app);
    backend::Paths::clearStoredMemory();
    backend::Paths::clearUnusedMemory();
  }
  std::printf("create to the first drawn frame, %d mods: %.1f ms (goal <= 500 ms); opened again: mean %.1f ms\n", mods,
              first.mean(), again.mean());

  // The parts of building the rows, each over every mod, as the rows do them.
  double packs = 0, icons = 0, texts = 0;
  {
    auto start = Clock::now();
    for (int i = 0; i < mods; ++i) {
      backend::Mods::getPack(folderOf(i));
      rt::TolerantJson::parse(rt::FileSystem::readText("mods/" + folderOf(i) + "/data/settings.json"));
    }
    packs = microsSince(start) / 1000;
    backend::Paths::clearStoredMemory();
    backend::Paths::clearUnusedMemory();
    start = Clock::now();
    for (int i = 0; i < mods; ++i) {
      auto sprite = rt::make<vexel::VxSprite>();
      sprite->loadGraphic(rt::Value(backend::Paths::cacheBitmap("mods/" + folderOf(i) + "/pack.png")), true, 150, 150);
    }
    icons = microsSince(start) / 1000;
    std::vector<rt::Ref<vexel::text::VxText>> made;
    start = Clock::now();
    for (int i = 0; i < mods; ++i) {
      auto text = rt::make<vexel::text::VxText>(95, 38, 230, "", 16);
      text->setFormat(backend::Paths::font("osdmono.ttf"), 16, static_cast<int32_t>(0xFFFFFFFF), "left",
                      vexel::text::VxTextBorderStyle::OUTLINE, static_cast<int32_t>(0xFF000000));
      text->set_borderSize(2);
      text->get_height();
      text->set_text(rt::String("Generated Mod ") + rt::Value(i).toText());
      text->updateHitbox();
      made.push_back(text);
    }
    texts = microsSince(start) / 1000;
    for (auto& t : made) t->destroy();
  }
  std::printf("parts over %d mods: packs and settings files %.1f ms, icons %.1f ms, name texts %.1f ms\n", mods, packs,
              icons, texts);

  // Every mod's achievements file read into the registry.
  Figures reload;
  for (int i = 0; i < rounds; ++i) {
    const auto start = Clock::now();
    backend::Achievements::reloadList();
    reload.samples.push_back(microsSince(start) / 1000);
  }
  std::printf("reloadList: %d definitions: mean %.1f ms, best %.1f ms\n", backend::Achievements::achievements->size(),
              reload.mean(), reload.quantile(0));

  // The screen's frames: its update and draw, the selection moving every tenth frame.
  if (openMenu(*app, game) < 0) return 1;
  auto menu = rt::dynamicCast<states::ModsMenuState>(game._state);
  for (int i = 0; i < 30; ++i) benchgame::frame(*app);
  glFinish();
  Figures perFrame;
  for (int i = 0; i < frames; ++i) {
    if (i % 10 == 0) menu->changeSelectedMod(1, true);
    const double before = mainThreadMs();
    benchgame::frame(*app);
    perFrame.samples.push_back(mainThreadMs() - before);
  }
  glFinish();
  std::printf("frames: main-thread processor time mean %.3f ms, 99th percentile %.3f ms\n", perFrame.mean(),
              perFrame.quantile(0.99));
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
  return 0;
}
