#pragma once
// The headless window and game the drawing benchmarks run in: 1280 x 720 without vsync,
// the game on a clock that steps 16 ms per frame, so every run draws the same frames.
#include <SDL.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <string>

#include "platform/gale/AssetLibrary.h"
#include "platform/gale/AssetManifest.h"
#include "platform/gale/Assets.h"
#include "platform/gale/Resources.h"
#include "platform/prism/Application.h"
#include "platform/prism/Stage.h"
#include "runtime/FileSystem.h"
#include "runtime/Record.h"
#include "vexel/VxBoot.h"
#include "vexel/VxG.h"
#include "vexel/VxGame.h"
#include "vexel/util/typeLimit/NextState.h"

namespace benchgame {

inline int32_t clock = 0;

// Opens the window (offscreen unless a display driver is chosen) and boots the engine.
inline rt::Ref<prism::Application> openWindow(const char* title) {
  if (!std::getenv("SDL_VIDEODRIVER")) SDL_SetHint("SDL_VIDEODRIVER", "offscreen");
  auto app = rt::make<prism::Application>();
  auto attributes = rt::record({{"title", title}, {"width", 1280}, {"height", 720}, {"resizable", false}});
  attributes->set("context", rt::record({{"vsync", false}, {"stencil", true}, {"hardware", true}}));
  app->createWindow(attributes);
  vexel::boot();
  return app;
}

inline void startGame(prism::Application& app, const rt::ClassInfo& state) {
  using namespace vexel;
  auto game = rt::make<VxGame>(0, 0, InitialState::fromType(state).value, 60, 60, true, false);
  game->getTimer = rt::closure([](rt::Args) { return rt::Value(clock); });
  app.stage()->addChild(game);
  VxG::fixedTimestep = false;
}

// The images the program carries, served as the game's default asset library serves
// them: written out to a folder of this run's own (returned, for removal) and listed
// there. Empty when one is missing.
inline std::string serveEngineImages(const char* bench, std::initializer_list<const char*> ids) {
  const std::string folder =
      (std::filesystem::temp_directory_path() / (std::string(bench) + "_" + std::to_string(getpid()))).string() + "/";
  std::filesystem::create_directories(folder);
  std::string listed;
  for (const char* id : ids) {
    std::string flat = id;
    for (char& ch : flat)
      if (ch == '/' || ch == '.' || ch == '-') ch = '_';
    auto bytes = gale::Resources::get(rt::String("__ASSET__:image___ASSET__" + flat));
    if (!bytes) {
      std::filesystem::remove_all(folder);
      return "";
    }
    rt::FileSystem::writeBytes(folder + flat, *bytes);
    listed += std::string(listed.empty() ? "" : ",") + R"({"id": ")" + id + R"(", "path": ")" + flat +
              R"(", "type": "IMAGE"})";
  }
  auto manifest = gale::AssetManifest::parse(rt::String("{\"assets\": [" + listed + "]}"), rt::String(folder));
  gale::Assets::registerLibrary("default", gale::AssetLibrary::fromManifest(manifest));
  return folder;
}

inline void frame(prism::Application& app) {
  clock += 16;
  app.window()->renderFrame();
}

}  // namespace benchgame
