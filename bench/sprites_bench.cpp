// Draws a crowd of sprites of one graphic through one camera, each rotated, scaled,
// tinted and with its own alpha, and prints frames per second, processor time per frame
// and draw calls per frame. Headless unless a display driver is chosen. "blit" among the
// arguments draws by blitting into the camera's bitmap on the processor, "tiles" through
// the GPU's batches; without either the window's own method.
//
//   sprites_bench [sprites=10000] [size=64] [frames=300] [blit|tiles]
#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <time.h>
#include <random>
#include <vector>

#include "bench/BenchGame.h"
#include "platform/prism/Application.h"
#include "platform/prism/BitmapData.h"
#include "platform/prism/Stage.h"
#include "vexel/VxBoot.h"
#include "vexel/VxGame.h"
#include "vexel/VxSprite.h"
#include "vexel/VxState.h"
#include "vexel/graphics/tile/VxDrawBaseItem.h"
#include "vexel/util/typeLimit/NextState.h"

using namespace vexel;

namespace {
int gCount = 10000;
int gSize = 64;
}  // namespace

class SpritesBenchState : public VxState {
  RT_CLASS(SpritesBenchState, VxState, "bench.SpritesBenchState")
 public:
  void create() override {
    // A gradient square, like the peer's texture.
    auto pixels = rt::make<prism::BitmapData>(gSize, gSize, true, 0);
    auto& px = pixels->editPixels();
    for (int y = 0; y < gSize; ++y)
      for (int x = 0; x < gSize; ++x)
        px[y * gSize + x] = 0xFF000080u | (uint32_t(x * 255 / gSize) << 16) | (uint32_t(y * 255 / gSize) << 8);
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> u(0, 1);
    for (int i = 0; i < gCount; ++i) {
      auto s = rt::make<VxSprite>(u(rng) * 1280 - gSize / 2.0, u(rng) * 720 - gSize / 2.0, rt::Value(pixels));
      s->set_angle(u(rng) * 360);
      double scale = 0.5 + u(rng);
      s->scale.set(scale, scale);
      s->set_color(0xFFCC99);
      s->set_alpha(0.3 + 0.7 * u(rng));
      add(s);
      sprites_.push_back(s.get());
    }
  }
  void update(double elapsed) override {
    // The state's members are these sprites, kept alive by the state: the loop reads them
    // from its own typed list, as the peer's loop reads its table, without a cast each.
    for (VxSprite* s : sprites_) s->set_angle(s->angle + 0.57);
  }

 private:
  std::vector<VxSprite*> sprites_;
};
RT_REGISTER(SpritesBenchState)
void SpritesBenchState::bind(rt::ClassBuilder<SpritesBenchState>& c) { c.constructor<>(); }

int main(int argc, char** argv) {
  const auto method = benchgame::takeRenderMethod(argc, argv);
  gCount = argc > 1 ? std::atoi(argv[1]) : 10000;
  gSize = argc > 2 ? std::atoi(argv[2]) : 64;
  const int frames = argc > 3 ? std::atoi(argv[3]) : 300;
  auto app = benchgame::openWindow("sprites bench", method);
  benchgame::startGame(*app, SpritesBenchState::staticClass());

  auto frame = [&] { benchgame::frame(*app); };
  for (int i = 0; i < 10; ++i) frame();  // the state is made and the free lists filled

  // The main thread's own time apart from the whole process's: the rasteriser's threads
  // add to the latter, and a loaded machine stretches the wall clock.
  auto mainThreadSeconds = [] {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
  };
  std::clock_t cpu0 = std::clock();
  const double main0 = mainThreadSeconds();
  auto wall0 = std::chrono::steady_clock::now();
  for (int i = 0; i < frames; ++i) frame();
  // Frames the driver still rasterises count too: the figure is frames done, not queued.
  benchgame::finishDrawing(*app);
  double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
  double cpu = double(std::clock() - cpu0) / CLOCKS_PER_SEC;
  const double mainThread = mainThreadSeconds() - main0;

  std::printf("vexel N=%d SZ=%d method=%s fps=%.1f ms_per_frame=%.3f cpu_ms_per_frame=%.3f "
              "main_thread_ms_per_frame=%.3f drawcalls=%d\n",
              gCount, gSize, benchgame::renderMethodName(), frames / wall, wall * 1000 / frames, cpu * 1000 / frames,
              mainThread * 1000 / frames, graphics::tile::VxDrawBaseItem::drawCalls);
  return 0;
}
