// Reads a Sparrow atlas of many frames into a fresh graphic per run and prints the time
// of one load (the graphic made from its bitmap, the description parsed, every frame cut).
//
//   atlas_bench [frames=2000] [runs=50]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/prism/BitmapData.h"
#include "vexel/VxBoot.h"
#include "vexel/VxG.h"
#include "vexel/graphics/VxGraphic.h"
#include "vexel/graphics/frames/VxAtlasFrames.h"
#include "vexel/system/frontEnds/BitmapFrontEnd.h"

using namespace vexel;

int main(int argc, char** argv) {
  const int count = argc > 1 ? std::atoi(argv[1]) : 2000;
  const int runs = argc > 2 ? std::atoi(argv[2]) : 50;
  vexel::boot();

  // 50 frames of 32 x 32 per row, trimmed, every third one stored turned.
  const int perRow = 50, cell = 32;
  std::string xml = "<TextureAtlas imagePath=\"bench.png\">\n";
  for (int i = 0; i < count; ++i) {
    char line[256];
    std::snprintf(line, sizeof line,
                  "  <SubTexture name=\"dance%04d\" x=\"%d\" y=\"%d\" width=\"%d\" height=\"%d\" frameX=\"-2\" "
                  "frameY=\"-3\" frameWidth=\"36\" frameHeight=\"38\"%s/>\n",
                  i, (i % perRow) * cell, (i / perRow) * cell, cell, cell, i % 3 == 0 ? " rotated=\"true\"" : "");
    xml += line;
  }
  xml += "</TextureAtlas>\n";
  const rt::String description(xml);
  const int rows = (count + perRow - 1) / perRow;

  double total = 0, best = 1e30;
  for (int r = 0; r < runs; ++r) {
    auto bitmap = rt::make<prism::BitmapData>(perRow * cell, rows * cell, true, 0);
    auto start = std::chrono::steady_clock::now();
    auto graphic = VxG::bitmap->add(rt::Value(bitmap));
    auto atlas = graphics::frames::VxAtlasFrames::fromSparrow(rt::Value(graphic), rt::Value(description));
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    if (!atlas || atlas->get_numFrames() != count) {
      std::fprintf(stderr, "atlas_bench: expected %d frames\n", count);
      return 1;
    }
    total += ms;
    if (ms < best) best = ms;
    VxG::bitmap->reset();
  }
  std::printf("atlas of %d frames: %.3f ms per load (best %.3f ms, %d runs)\n", count, total / runs, best, runs);
  return 0;
}
