#pragma once
// The headless window and game the drawing benchmarks run in: 1280 x 720 without vsync,
// the game on a clock that steps 16 ms per frame, so every run draws the same frames, in
// the render method an argument asks for.
#include <SDL.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>

#include "platform/gale/AssetLibrary.h"
#include "platform/gale/AssetManifest.h"
#include "platform/gale/GL.h"
#include "platform/gale/Window.h"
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

// The render method an argument names ("tiles" or "blit"), taken out of the arguments
// wherever it stands; none leaves the engine's own choice.
inline std::optional<vexel::VxRenderMethod> takeRenderMethod(int& argc, char** argv) {
  std::optional<vexel::VxRenderMethod> method;
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "blit") method = vexel::VxRenderMethod::BLITTING;
    else if (arg == "tiles") method = vexel::VxRenderMethod::DRAW_TILES;
    else argv[kept++] = argv[i];
  }
  argc = kept;
  return method;
}

inline const char* renderMethodName() { return vexel::VxG::renderBlit ? "blit" : "tiles"; }

// Opens the window (offscreen unless a display driver is chosen) and boots the engine.
// Blitting asks for a window without a GL context, which the engine blits into; else the
// window has one and the engine draws tiles. BENCH_BLIT_ON_GL=1 blits into a GL window
// instead (its stage shows the camera pictures as textures).
inline rt::Ref<prism::Application> openWindow(const char* title,
                                              std::optional<vexel::VxRenderMethod> method = std::nullopt) {
  if (!std::getenv("SDL_VIDEODRIVER")) SDL_SetHint("SDL_VIDEODRIVER", "offscreen");
  const bool blit = method == vexel::VxRenderMethod::BLITTING;
  const bool onGl = blit && std::getenv("BENCH_BLIT_ON_GL");
  auto app = rt::make<prism::Application>();
  auto attributes = rt::record({{"title", title}, {"width", 1280}, {"height", 720}, {"resizable", false}});
  attributes->set("context", rt::record({{"vsync", false}, {"stencil", true}, {"hardware", !blit || onGl}}));
  app->createWindow(attributes);
  vexel::boot();
  if (onGl) vexel::VxG::setContextTypeForTesting("software");
  return app;
}

// Finishes the frames the GL driver has queued, so that a figure counts frames drawn.
inline void finishDrawing(prism::Application& app) {
  if (!app.window()->isSoftware()) glFinish();
}

inline void startGame(prism::Application& app, const rt::ClassInfo& state) {
  using namespace vexel;
  auto game = rt::make<VxGame>(0, 0, InitialState::fromType(state).value, 60, 60, true, false);
  game->getTimer = rt::closure([](rt::Args) { return rt::Value(clock); });
  app.stage()->addChild(game);
  VxG::fixedTimestep = false;
}

inline void frame(prism::Application& app) {
  clock += 16;
  app.window()->renderFrame();
}

}  // namespace benchgame
