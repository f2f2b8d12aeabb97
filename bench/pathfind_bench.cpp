// Grid path finding over the tests' tile map, on square maps of 32 to 512 tiles, open and
// walled into a serpentine (walls across every other row from the third, their gaps at
// alternate ends): findPath from the top left tile to the bottom right one under the
// diagonal policies NONE and DOUBLE_COST (thinned by LINE, as by default), and
// computePathDistance over the whole map. Prints milliseconds per search and nanoseconds
// per tile of the map.
//
//   pathfind_bench [largest side=512] [milliseconds per figure=300]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

#include "support/TestTilemap.h"
#include "vexel/VxBoot.h"
#include "vexel/path/VxDiagonalPathfinder.h"

using namespace vexel;
using math::VxPoint;

namespace {

rt::Ref<vxtest::TestTilemap> makeMap(int32_t side, bool maze) {
  std::vector<int32_t> cells(static_cast<size_t>(side) * side, 0);
  if (maze) {
    for (int32_t row = 2; row < side; row += 2) {
      const bool gapRight = (row / 2) % 2 == 1;
      for (int32_t column = 0; column < side; ++column) {
        const bool gap = gapRight ? column == side - 1 : column == 0;
        if (!gap) cells[static_cast<size_t>(row) * side + column] = 1;
      }
    }
  }
  auto map = rt::make<vxtest::TestTilemap>();
  map->loadMapFromArray(rt::make<rt::Array<int32_t>>(std::move(cells)), side, side, rt::Value(), 16, 16);
  return map;
}

// Mean milliseconds of one run, over as many runs as fill the budget (at least three).
double timeOf(const std::function<void()>& run, double budgetMs) {
  run();  // warm: pools and caches
  int runs = 0;
  const auto start = std::chrono::steady_clock::now();
  double spent = 0;
  while (runs < 3 || spent < budgetMs) {
    run();
    ++runs;
    spent = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  }
  return spent / runs;
}

}  // namespace

int main(int argc, char** argv) {
  const int32_t largest = argc > 1 ? std::atoi(argv[1]) : 512;
  const double budget = argc > 2 ? std::atof(argv[2]) : 300;
  vexel::boot();

  std::printf("%-6s %-6s %-28s %10s %10s %8s\n", "side", "map", "search", "ms", "ns/tile", "points");
  for (int32_t side = 32; side <= largest; side *= 2) {
    for (bool maze : {false, true}) {
      auto map = makeMap(side, maze);
      const double tiles = static_cast<double>(side) * side;
      const double far = (side - 0.5) * 16;
      auto report = [&](const char* what, double ms, int32_t points) {
        std::printf("%-6d %-6s %-28s %10.3f %10.1f %8d\n", side, maze ? "maze" : "open", what, ms, ms * 1e6 / tiles,
                    points);
      };
      for (auto [name, policy] : {std::pair{"findPath NONE", path::VxDiagonalPolicy::NONE},
                                  std::pair{"findPath DOUBLE_COST", path::VxDiagonalPolicy::DOUBLE_COST}}) {
        int32_t points = 0;
        const double ms = timeOf(
            [&] {
              auto found = map->findPath(VxPoint::get(8, 8), VxPoint::get(far, far), path::VxPathSimplifier::LINE(),
                                         policy);
              points = found ? found->length() : -1;
              if (found)
                for (const VxPoint& p : found->items()) p.put();
            },
            budget);
        report(name, ms, points);
      }
      int32_t reached = 0;
      const double ms = timeOf(
          [&] {
            auto distances = map->computePathDistance(0, side * side - 1, path::VxDiagonalPolicy::DOUBLE_COST, false);
            reached = static_cast<int32_t>(
                std::count_if(distances->items().begin(), distances->items().end(), [](int32_t d) { return d >= 0; }));
          },
          budget);
      report("computePathDistance (whole)", ms, reached);
    }
  }
  return 0;
}
