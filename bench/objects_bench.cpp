// Moves and collides a crowd of objects inside the world bounds and prints the time of
// one step (motion of every object, then one collide request over the whole crowd).
//
//   objects_bench [objects=10000] [steps=200]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>

#include "vexel/VxBoot.h"
#include "vexel/VxG.h"
#include "vexel/VxObject.h"
#include "vexel/group/VxGroup.h"
#include "vexel/math/VxRect.h"

using namespace vexel;

int main(int argc, char** argv) {
  const int count = argc > 1 ? std::atoi(argv[1]) : 10000;
  const int steps = argc > 2 ? std::atoi(argv[2]) : 200;
  const double elapsed = 1.0 / 60;
  const double worldW = 1280, worldH = 720, size = 4;

  vexel::boot();
  VxG::worldBounds->set(-10, -10, worldW + 20, worldH + 20);
  VxG::worldDivisions = 6;

  std::mt19937 rng(12345);
  std::uniform_real_distribution<double> px(0, worldW - size), py(0, worldH - size), speed(-120, 120);
  auto crowd = rt::make<group::VxTypedGroup>();
  for (int i = 0; i < count; ++i) {
    auto o = rt::make<VxObject>(px(rng), py(rng), size, size);
    o->velocity.set(speed(rng), speed(rng));
    crowd->add(o);
  }

  long separatedSteps = 0;
  auto step = [&] {
    for (int32_t i = 0; i < crowd->length; ++i) {
      auto o = rt::dynamicCast<VxObject>(crowd->members->get(i));
      o->update(elapsed);
      // Bounce off the edges so that the crowd stays inside the world.
      if ((o->x < 0 && o->velocity->x < 0) || (o->x > worldW - size && o->velocity->x > 0))
        o->velocity->set_x(-o->velocity->x);
      if ((o->y < 0 && o->velocity->y < 0) || (o->y > worldH - size && o->velocity->y > 0))
        o->velocity->set_y(-o->velocity->y);
    }
    if (VxG::collide(crowd)) ++separatedSteps;
  };

  for (int i = 0; i < 10; ++i) step();  // fill the free lists
  separatedSteps = 0;
  auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < steps; ++i) step();
  double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();

  std::printf("%d objects, %d steps: %.3f ms per step (%ld steps separated pairs)\n", count, steps, ms / steps,
              separatedSteps);
  return 0;
}
