// The play screen's score line redrawn as a hit changes it: an outlined text of 34 px
// whose number counts up by 350 per change, laid out, outlined and drawn into its
// graphic each time. Prints the main thread's processor time per change (best of five
// rounds) and the graphic's size. With a number of megabytes, that much memory is also
// touched before each change (untimed), as a frame's drawing meets the text cold in the
// game, and each change is timed alone: the median and the 99th percentile of them.
//
//   text_bench [changes per round=500] [evict MB=0]
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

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
  const int evictMb = argc > 2 ? std::max(0, std::atoi(argv[2])) : 0;
  auto app = benchgame::openWindow("text bench");
  using vexel::text::VxText;
  auto score = rt::make<VxText>(1101, 336, 0, rt::String(" 0  \n"), 8);
  score->setFormat(nullptr, 34, static_cast<int32_t>(0xFFFFA500), nullptr, vexel::text::VxTextBorderStyle::OUTLINE,
                   static_cast<int32_t>(0xFF000000));
  score->set_borderSize(1.2);
  score->regenGraphic();
  std::vector<char> evictBuffer(static_cast<size_t>(evictMb) << 20);
  auto evictCaches = [&] {
    for (size_t i = 0; i < evictBuffer.size(); i += 64) evictBuffer[i] = static_cast<char>(evictBuffer[i] + 1);
  };
  double best = 1e300;
  std::vector<double> each;
  for (int round = 0; round < 5; ++round) {
    int value = 1000000;
    double total = 0;
    for (int i = 0; i < changes; ++i) {
      value += 350;
      rt::String text((" " + std::to_string(value) + "  \n").c_str());
      if (evictMb) evictCaches();
      const double start = threadCpuMicros();
      score->set_text(text);
      score->regenGraphic();
      const double took = threadCpuMicros() - start;
      total += took;
      if (evictMb) each.push_back(took);
    }
    best = std::min(best, total / changes);
  }
  std::printf("score line redrawn: %.1f us a change, main thread's processor time, best of 5 rounds of %d (%d x %d px)\n",
              best, changes, score->graphic->width, score->graphic->height);
  if (evictMb) {
    std::sort(each.begin(), each.end());
    std::printf("after touching %d MB before each change: median %.1f us, 99th percentile %.1f us\n", evictMb,
                each[each.size() / 2], each[std::min(each.size() - 1, each.size() * 99 / 100)]);
  }
  return 0;
}
