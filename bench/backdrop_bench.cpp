// Draws an endless backdrop of an 8 x 8 image repeated over both axes of one 1280 x 720
// camera that scrolls every frame, and prints frames per second, processor time per
// frame, quads per frame and draw calls per frame. Headless unless a display driver is
// chosen.
//
//   backdrop_bench [size=8] [frames=600]
#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "bench/BenchGame.h"
#include "platform/prism/Application.h"
#include "platform/prism/BitmapData.h"
#include "platform/prism/Stage.h"
#include "vexel/VxBoot.h"
#include "vexel/VxCamera.h"
#include "vexel/VxG.h"
#include "vexel/VxGame.h"
#include "vexel/VxState.h"
#include "vexel/addons/display/VxBackdrop.h"
#include "vexel/graphics/tile/VxDrawBaseItem.h"
#include "vexel/graphics/tile/VxDrawQuadsItem.h"
#include "vexel/util/typeLimit/NextState.h"

using namespace vexel;

namespace {
int gSize = 8;
int64_t gQuads = 0;
int64_t gBatches = 0;
}  // namespace

class BackdropBenchState : public VxState {
  RT_CLASS(BackdropBenchState, VxState, "bench.BackdropBenchState")
 public:
  void create() override {
    // A two-colour tile, so every copy samples real texels.
    auto pixels = rt::make<prism::BitmapData>(gSize, gSize, true, static_cast<int32_t>(0xFF203040u));
    pixels->fillRect(0, 0, gSize / 2, gSize / 2, static_cast<int32_t>(0xFFC0A060u));
    auto backdrop = rt::make<addons::display::VxBackdrop>(rt::Value(pixels));
    backdrop->velocity.set(37, 23);
    add(backdrop);
  }
  void update(double elapsed) override {
    VxState::update(elapsed);
    VxG::camera->scroll.set(VxG::camera->scroll->x + 3.7, VxG::camera->scroll->y + 1.3);
  }
  // The quads the frame queued, counted before the cameras render them.
  void draw() override {
    VxState::draw();
    for (auto item = VxG::camera->_headOfDrawStack; item; item = item->next) {
      if (auto quads = rt::dynamicCast<graphics::tile::VxDrawQuadsItem>(item)) {
        gQuads += quads->rects->length() / 4;
        ++gBatches;
      }
    }
  }
};
RT_REGISTER(BackdropBenchState)
void BackdropBenchState::bind(rt::ClassBuilder<BackdropBenchState>& c) { c.constructor<>(); }

int main(int argc, char** argv) {
  gSize = argc > 1 ? std::atoi(argv[1]) : 8;
  const int frames = argc > 2 ? std::atoi(argv[2]) : 600;
  auto app = benchgame::openWindow("backdrop bench");
  benchgame::startGame(*app, BackdropBenchState::staticClass());

  auto frame = [&] { benchgame::frame(*app); };
  for (int i = 0; i < 10; ++i) frame();  // the state is made and the free lists filled

  gQuads = gBatches = 0;
  int32_t drawCalls = 0;
  std::clock_t cpu0 = std::clock();
  auto wall0 = std::chrono::steady_clock::now();
  for (int i = 0; i < frames; ++i) {
    frame();
    drawCalls += graphics::tile::VxDrawBaseItem::drawCalls;
  }
  double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
  double cpu = double(std::clock() - cpu0) / CLOCKS_PER_SEC;

  std::printf(
      "vexel backdrop SZ=%d fps=%.1f ms_per_frame=%.3f cpu_ms_per_frame=%.3f quads_per_frame=%.1f "
      "batches_per_frame=%.2f drawcalls_per_frame=%.2f\n",
      gSize, frames / wall, wall * 1000 / frames, cpu * 1000 / frames, double(gQuads) / frames,
      double(gBatches) / frames, double(drawCalls) / frames);
  return 0;
}
