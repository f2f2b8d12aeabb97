// The play screen's score line redrawn as a hit changes it: an outlined text of 34 px
// whose number counts up by 350 per change, laid out, outlined and drawn into its
// graphic each time. Prints the main thread's processor time per change (best of five
// rounds) and the graphic's size.
//
//   text_bench [changes per round=500]
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/BenchGame.h"
#include "vexel/VxState.h"
#include "vexel/graphics/VxGraphic.h"
#include "vexel/text/VxText.h"

namespace {
double threadCpuMicros() {
  timespec t;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}
}  // namespace

int main(int argc, char** argv) {
  const int changes = argc > 1 ? std::max(1, std::atoi(argv[1])) : 500;
  auto app = benchgame::openWindow("text bench");
  using vexel::text::VxText;
  auto score = rt::make<VxText>(1101, 336, 0, rt::String(" 0  \n"), 8);
  score->setFormat(nullptr, 34, static_cast<int32_t>(0xFFFFA500), nullptr, vexel::text::VxTextBorderStyle::OUTLINE,
                   static_cast<int32_t>(0xFF000000));
  score->set_borderSize(1.2);
  score->regenGraphic();
  double best = 1e300;
  for (int round = 0; round < 5; ++round) {
    int value = 1000000;
    const double start = threadCpuMicros();
    for (int i = 0; i < changes; ++i) {
      value += 350;
      score->set_text(rt::String((" " + std::to_string(value) + "  \n").c_str()));
      score->regenGraphic();
    }
    best = std::min(best, (threadCpuMicros() - start) / changes);
  }
  std::printf("score line redrawn: %.1f us a change, main thread's processor time, best of 5 rounds of %d (%d x %d px)\n",
              best, changes, score->graphic->width, score->graphic->height);
  return 0;
}
