// Paints nine-slice panels from the toolkit's chrome image at distinct sizes, half of them
// stretched and half tiled, then the same sizes again, and prints the milliseconds per
// panel of each pass: the first cuts the pieces once and shares them, the second finds
// every whole image in the graphic cache. Also prints how many pieces were cut.
//
//   nineslice_bench [panels=1000] [runs=5]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/gale/Image.h"
#include "platform/gale/Resources.h"
#include "platform/prism/BitmapData.h"
#include "platform/prism/geom/Rectangle.h"
#include "vexel/VxBoot.h"
#include "vexel/VxG.h"
#include "vexel/addons/ui/VxUI9SliceSprite.h"
#include "vexel/graphics/VxGraphic.h"
#include "vexel/system/frontEnds/BitmapFrontEnd.h"

using namespace vexel;
using addons::ui::VxUI9SliceSprite;

namespace {

double now() {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The chrome image as the program carries it, kept in the graphic cache under its id.
bool loadChrome() {
  auto image = gale::Image::fromBytes(gale::Resources::get("__ASSET__:image___ASSET__vexel_vexel_ui_img_chrome_png"));
  auto bitmap = prism::BitmapData::fromImage(image);
  if (!bitmap) return false;
  VxG::bitmap->add(rt::Value(bitmap), false, VxUI9SliceSprite::DEFAULT_GRAPHIC)->persist = true;
  return true;
}

// Panel i: one of 40 widths by one of 25 heights; odd panels tile.
void paint(std::vector<VxUI9SliceSprite::Ref>& panels, int count) {
  auto slice = rt::newArray<int32_t>({6, 6, 11, 11});
  for (int i = 0; i < count; ++i) {
    auto size = rt::make<prism::Rectangle>(0, 0, 32 + (i % 40) * 9, 20 + (i / 40 % 25) * 7 + i / 1000);
    panels.push_back(rt::make<VxUI9SliceSprite>(0, 0, rt::Value(), size, slice,
                                                i % 2 ? VxUI9SliceSprite::TILE_BOTH : VxUI9SliceSprite::TILE_NONE));
  }
}

}  // namespace

int main(int argc, char** argv) {
  const int count = argc > 1 ? std::atoi(argv[1]) : 1000;
  const int runs = argc > 2 ? std::atoi(argv[2]) : 5;
  vexel::boot();
  if (!loadChrome()) {
    std::fprintf(stderr, "nineslice_bench: the chrome image is missing\n");
    return 1;
  }
  double first = 0, second = 0;
  int32_t cutFirst = 0, cutSecond = 0;
  for (int r = 0; r < runs; ++r) {
    std::vector<VxUI9SliceSprite::Ref> a, b;
    const int32_t before = VxUI9SliceSprite::bitmapsCreated;
    double t0 = now();
    paint(a, count);
    double t1 = now();
    cutFirst += VxUI9SliceSprite::bitmapsCreated - before;
    paint(b, count);
    double t2 = now();
    cutSecond += VxUI9SliceSprite::bitmapsCreated - before;
    first += t1 - t0;
    second += t2 - t1;
    for (auto& p : a) p->destroy();
    for (auto& p : b) p->destroy();
    VxG::bitmap->clearCache();  // the painted images go; the persistent chrome stays
  }
  std::printf("nine-slice panels, %d per pass, %d runs:\n", count, runs);
  std::printf("  first pass (pieces cut once, shared): %.4f ms per panel\n", first / runs / count);
  std::printf("  same sizes again (graphic cache):     %.4f ms per panel\n", second / runs / count);
  std::printf("  bitmapsCreated per run: %d after the first pass, %d after both\n", cutFirst / runs, cutSecond / runs);
  std::printf("  bitmapsCreated in all: %d\n", VxUI9SliceSprite::bitmapsCreated);
  return 0;
}
