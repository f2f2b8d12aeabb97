// The software window's stage laying what the engine's blit mode hands it each frame: a
// few cameras' 1280 x 720 pictures (an opaque backdrop, a game layer, a mostly clear
// interface, one of them faded) and a frame-rate text, drawn on the processor and shown
// in the window. Every other frame the pictures are tinted by a hair, which takes them off
// the whole-pixel copy onto the general per-pixel path: both are printed, in milliseconds
// of the stage's render per frame, beside the frame rate of the whole loop. Headless
// unless a display driver is chosen.
//
//   software_stage_bench [cameras=3] [frames=300]
#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>

#include "platform/prism/Application.h"
#include "platform/prism/Bitmap.h"
#include "platform/prism/BitmapData.h"
#include "platform/prism/Stage.h"
#include "platform/prism/TextField.h"
#include "runtime/Record.h"

namespace {

constexpr int kWidth = 1280, kHeight = 720;

// A camera's picture: every pixel opaque for the backdrop, else blocks of sprites (some
// translucent at their edges) over clear pixels covering about `cover` of it.
rt::Ref<prism::BitmapData> picture(bool backdrop, double cover, uint32_t seed) {
  auto b = rt::make<prism::BitmapData>(kWidth, kHeight, true, backdrop ? static_cast<int32_t>(0xFF203040) : 0);
  if (backdrop) return b;
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> x(0, kWidth - 64), y(0, kHeight - 64);
  auto& px = b->editPixels();
  const int blocks = static_cast<int>(cover * kWidth * kHeight / (64 * 64));
  for (int i = 0; i < blocks; ++i) {
    const int bx = x(rng), by = y(rng);
    for (int row = 0; row < 64; ++row)
      for (int column = 0; column < 64; ++column) {
        const bool edge = row < 2 || row > 61 || column < 2 || column > 61;
        px[size_t(by + row) * kWidth + bx + column] = (edge ? 0x80000000u : 0xFF000000u) | (uint32_t(i) * 0x9E3779u & 0xFFFFFF);
      }
  }
  return b;
}

}  // namespace

int main(int argc, char** argv) {
  const int cameras = argc > 1 ? std::atoi(argv[1]) : 3;
  const int frames = argc > 2 ? std::atoi(argv[2]) : 300;
  if (!std::getenv("SDL_VIDEODRIVER")) SDL_SetHint("SDL_VIDEODRIVER", "offscreen");
  auto app = rt::make<prism::Application>();
  auto attributes = rt::record({{"title", "software stage bench"}, {"width", kWidth}, {"height", kHeight}});
  attributes->set("context", rt::record({{"type", "software"}}));
  app->createWindow(attributes);
  prism::Stage& stage = *app->stage();

  for (int i = 0; i < cameras; ++i) {
    // Each camera's picture in a sprite of its own, as the engine places them.
    auto holder = rt::make<prism::Sprite>();
    holder->addChild(rt::make<prism::Bitmap>(picture(i == 0, i == cameras - 1 ? 0.1 : 0.4, uint32_t(i))));
    if (i == 1) holder->alpha = 0.6;
    stage.addChild(holder);
  }
  auto fps = rt::make<prism::TextField>();
  fps->defaultTextFormat = rt::make<prism::TextFormat>("_sans", 14, 0xFFFFFF);
  fps->text = "FPS: 60\nMemory: 120 MB";
  fps->x = 10;
  fps->y = 3;
  stage.addChild(fps);

  for (int i = 0; i < 10; ++i) app->window()->renderFrame();
  using Clock = std::chrono::steady_clock;
  double renderSeconds[2] = {0, 0};
  const prism::ColorTransform plain, hair(0.999);
  const auto start = Clock::now();
  for (int i = 0; i < frames; ++i) {
    const int general = i % 2;
    for (int k = 0; k < cameras; ++k) stage.getChildAt(k)->setColorTransform(general ? hair : plain);
    fps->text = general ? "FPS: 60\nMemory: 120 MB" : "FPS: 61\nMemory: 121 MB";
    const auto before = Clock::now();
    stage.render();
    renderSeconds[general] += std::chrono::duration<double>(Clock::now() - before).count();
    SDL_UpdateWindowSurface(app->window()->nativeHandle());
  }
  const double wall = std::chrono::duration<double>(Clock::now() - start).count();
  const double half = (frames + 1) / 2;
  std::printf("software stage cameras=%d frames=%d fps=%.1f ms_per_frame=%.3f render_ms copied=%.3f general=%.3f\n",
              cameras, frames, frames / wall, wall * 1000 / frames, renderSeconds[0] * 1000 / half,
              renderSeconds[1] * 1000 / half);
  return 0;
}
