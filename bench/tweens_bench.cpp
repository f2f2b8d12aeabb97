// Runs a crowd of property tweens (x and y of every sprite, by name, eased, looping) and
// prints the time of one tween-manager step.
//
//   tweens_bench [tweens=10000] [steps=300]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "runtime/Record.h"
#include "vexel/VxBoot.h"
#include "vexel/VxSprite.h"
#include "vexel/tweens/VxEase.h"
#include "vexel/tweens/VxTween.h"
#include "vexel/tweens/misc/VarTween.h"

using namespace vexel;

int main(int argc, char** argv) {
  const int count = argc > 1 ? std::atoi(argv[1]) : 10000;
  const int steps = argc > 2 ? std::atoi(argv[2]) : 300;
  const double elapsed = 1.0 / 60;

  vexel::boot();
  auto manager = rt::make<tweens::VxTweenManager>();
  std::vector<rt::Ref<VxSprite>> targets;
  targets.reserve(count);
  for (int i = 0; i < count; ++i) {
    auto o = rt::make<VxSprite>(i % 1280, i % 720);
    targets.push_back(o);
    // Different lengths, so that tweens loop at different steps.
    manager->tween(rt::Value(o), rt::Value(rt::record({{"x", 1280 - i % 1280}, {"y", 720 - i % 720}})),
                   0.5 + (i % 100) / 100.0,
                   rt::record({{"type", tweens::VxTween::LOOPING}, {"ease", tweens::VxEase::fn(&tweens::VxEase::quadOut)}}));
  }

  for (int i = 0; i < 10; ++i) manager->update(elapsed);  // every tween past its first update
  auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < steps; ++i) manager->update(elapsed);
  double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();

  std::printf("%d property tweens, %d steps: %.3f ms per step\n", count, steps, ms / steps);
  manager->destroy();
  return 0;
}
