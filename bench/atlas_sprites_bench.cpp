// Draws a crowd of texture-atlas sprites through one camera beside plain sprites in the
// same run: 500 atlas sprites of one spritemap, each a three-level symbol tree of 20 limbs
// stepping its animation, against 10,000 plain sprites of the limbs' size. Prints frames
// per second, processor time, limbs and draw calls per frame, the ratio of the frame
// times, and the off-screen renders per frame of a sprite with a clean filtered key frame.
// Headless unless a display driver is chosen.
//
//   atlas_sprites_bench [atlas sprites=500] [limb size=16] [frames=300]
#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <random>
#include <string>

#include "bench/BenchGame.h"
#include "platform/prism/Application.h"
#include "platform/prism/BitmapData.h"
#include "platform/prism/Stage.h"
#include "vexel/VxBoot.h"
#include "vexel/VxG.h"
#include "vexel/VxGame.h"
#include "vexel/VxSprite.h"
#include "vexel/VxState.h"
#include "vexel/graphics/tile/VxDrawBaseItem.h"
#include "vexel/util/typeLimit/NextState.h"
#include "vxanimate/VxAnimate.h"

using namespace vexel;

namespace {
// These globals carry the settings from main to makeAtlas and to AtlasBenchState::create, which
// takes no arguments. They must be set before a state is created, because create reads them only
// then.
int gAtlasSprites = 500;
int gSize = 16;
bool gAtlas = true;
bool gFiltered = false;
rt::Ref<prism::BitmapData> gSheet;
std::string gSpritemap, gAnimation, gFilteredAnimation;

// The sixteen numbers are an identity matrix with the offset in the thirteenth and fourteenth
// places, so an element is moved but neither scaled nor turned.
std::string m3d(double x, double y) {
  return "[1,0,0,0,0,1,0,0,0,0,1,0," + std::to_string(x) + "," + std::to_string(y) + ",0,1]";
}
// The symbol name goes into the JSON unescaped, so it must hold no quotes or backslashes.
std::string instance(const std::string& symbol, double x, double y) {
  return "{\"SI\": {\"SN\": \"" + symbol + "\", \"IN\": \"\", \"ST\": \"G\", \"LP\": \"LP\", \"FF\": 0, \"TRP\": "
         "{\"x\": 0, \"y\": 0}, \"M3D\": " + m3d(x, y) + "}}";
}

// main (8 frames, the body moving) > body (4 parts) > part (5 limbs): 20 limbs a sprite.
void makeAtlas() {
  const int limbs = 4;
  gSheet = rt::make<prism::BitmapData>(gSize * limbs, gSize, true, 0);
  auto& px = gSheet->editPixels();
  // Each pixel is opaque, with red from the column and green from the row. Red wraps at 256:
  // column 5 gives 300 & 0xFF = 44. Green scales with the size: row 15 of 16 gives 3825 / 16 =
  // 239.
  for (int y = 0; y < gSize; ++y)
    for (int x = 0; x < gSize * limbs; ++x)
      px[y * gSize * limbs + x] = 0xFF000000u | (uint32_t(x * 60) & 0xFF) << 16 | (uint32_t(y * 255 / gSize) << 8);
  gSpritemap = "{\"ATLAS\": {\"SPRITES\": [";
  // The names l0 to l3 are what the limbs of "part" refer to, so both loops must build them alike.
  // The comma goes before every entry but the first, which keeps the list valid JSON.
  for (int i = 0; i < limbs; ++i)
    gSpritemap += std::string(i ? "," : "") + "{\"SPRITE\": {\"name\": \"l" + std::to_string(i) + "\", \"x\": " +
                  std::to_string(i * gSize) + ", \"y\": 0, \"w\": " + std::to_string(gSize) + ", \"h\": " +
                  std::to_string(gSize) + ", \"rotated\": false}}";
  gSpritemap += "]}, \"meta\": {}}";
  std::string part, body, main;
  // The limbs overlap, each 0.6 of its width after the last: at size 16 they start at 0, 9.6,
  // 19.2, 28.8 and 38.4. The sheet has four rectangles, so the fifth limb takes l0 again.
  for (int i = 0; i < 5; ++i)
    part += std::string(i ? "," : "") + "{\"ASI\": {\"N\": \"l" + std::to_string(i % limbs) + "\", \"M3D\": " +
            m3d(i * gSize * 0.6, 0) + "}}";
  // Four parts of five limbs make the 20 that create and main write out as a number; a change to
  // either loop needs the same change there.
  for (int i = 0; i < 4; ++i) body += std::string(i ? "," : "") + instance("part", 0, i * gSize * 0.6);
  auto document = [&](const std::string& filters) {
    std::string frames;
    // The body is placed two pixels further right in each key frame, from 0 to 14, so consecutive
    // frames differ.
    for (int f = 0; f < 8; ++f)
      frames += std::string(f ? "," : "") + "{\"I\": " + std::to_string(f) + ", \"DU\": 1" + filters +
                ", \"E\": [" + instance("body", f * 2, 0) + "]}";
    return "{\"AN\": {\"N\": \"crowd\", \"SN\": \"main\", \"TL\": {\"L\": [{\"LN\": \"l\", \"FR\": [" + frames +
           "]}]}}, \"SD\": {\"S\": [{\"SN\": \"body\", \"TL\": {\"L\": [{\"LN\": \"b\", \"FR\": [{\"I\": 0, "
           "\"DU\": 1, \"E\": [" + body + "]}]}]}}, {\"SN\": \"part\", \"TL\": {\"L\": [{\"LN\": \"p\", \"FR\": "
           "[{\"I\": 0, \"DU\": 1, \"E\": [" + part + "]}]}]}}]}, \"MD\": {\"FRT\": 24}}";
  };
  gAnimation = document("");
  // One key frame of one frame, filtered: it stays clean once rendered.
  gFilteredAnimation =
      "{\"AN\": {\"N\": \"f\", \"SN\": \"main\", \"TL\": {\"L\": [{\"LN\": \"l\", \"FR\": [{\"I\": 0, \"DU\": 1, "
      "\"F\": {\"BF\": {\"DST\": 4, \"AL\": 45, \"BLX\": 4, \"BLY\": 4, \"Q\": 1, \"TP\": \"inner\"}}, \"E\": [" +
      instance("body", 0, 0) + "]}]}]}}, \"SD\": {\"S\": [{\"SN\": \"body\", \"TL\": {\"L\": [{\"LN\": \"b\", "
      "\"FR\": [{\"I\": 0, \"DU\": 1, \"E\": [" + body + "]}]}]}}, {\"SN\": \"part\", \"TL\": {\"L\": [{\"LN\": "
      "\"p\", \"FR\": [{\"I\": 0, \"DU\": 1, \"E\": [" + part + "]}]}]}}]}, \"MD\": {\"FRT\": 24}}";
}
}  // namespace

// Fills the screen with one of three scenes, chosen by the flags at creation; gFiltered is tested
// first, so it wins while gAtlas is still true.
class AtlasBenchState : public VxState {
  RT_CLASS(AtlasBenchState, VxState, "bench.AtlasBenchState")
 public:
  void create() override {
    // The fixed seed repeats the same positions on every run of a build, so figures can be
    // compared.
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> u(0, 1);
    if (gFiltered) {
      auto s = rt::make<vxanimate::VxAnimate>(600, 300);
      s->loadAtlasEx(rt::Value(gSheet), gSpritemap.c_str(), rt::Value(rt::String(gFilteredAnimation.c_str())));
      add(s);
    } else if (gAtlas) {
      for (int i = 0; i < gAtlasSprites; ++i) {
        auto s = rt::make<vxanimate::VxAnimate>(u(rng) * 1200, u(rng) * 640);
        s->loadAtlasEx(rt::Value(gSheet), gSpritemap.c_str(), rt::Value(rt::String(gAnimation.c_str())));
        // The start frame cycles through 0 to 7, one for each key frame makeAtlas writes, so the
        // crowd is not all in step.
        s->anim->play("", true, false, i % 8);
        add(s);
      }
    } else {
      // One bitmap is handed to all the plain sprites, as one sheet is to the atlas sprites.
      auto pixels = rt::make<prism::BitmapData>(gSize, gSize, true, static_cast<int32_t>(0xFF336699u));
      for (int i = 0; i < gAtlasSprites * 20; ++i) add(rt::make<VxSprite>(u(rng) * 1264, u(rng) * 704, rt::Value(pixels)));
    }
  }
};
RT_REGISTER(AtlasBenchState)
void AtlasBenchState::bind(rt::ClassBuilder<AtlasBenchState>& c) { c.constructor<>(); }

// The times are per frame, but offscreen is the total over the measured frames; main divides it.
// drawCalls is the counter as it stands after the last frame, not a mean.
struct Figures {
  double fps, msPerFrame, cpuMsPerFrame;
  int drawCalls;
  long offscreen;
};

// Recreates the state under the current flags, warms it up, then measures; callers set the flags
// first.
Figures run(prism::Application& app, int frames) {
  auto frame = [&] { benchgame::frame(app); };
  VxG::resetState();
  for (int i = 0; i < 10; ++i) frame();  // the state is made and the free lists filled
  // Read after the warm-up, so renders made while setting up stay out of the result.
  long offscreen0 = vxanimate::VxAnimate::offscreenRenders;
  // This clock counts the whole process, so the processor time can exceed the wall time when
  // several threads work.
  std::clock_t cpu0 = std::clock();
  auto wall0 = std::chrono::steady_clock::now();
  for (int i = 0; i < frames; ++i) frame();
  double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
  double cpu = double(std::clock() - cpu0) / CLOCKS_PER_SEC;
  return {frames / wall, wall * 1000 / frames, cpu * 1000 / frames, graphics::tile::VxDrawBaseItem::drawCalls,
          vxanimate::VxAnimate::offscreenRenders - offscreen0};
}

int main(int argc, char** argv) {
  gAtlasSprites = argc > 1 ? std::atoi(argv[1]) : 500;
  gSize = argc > 2 ? std::atoi(argv[2]) : 16;
  const int frames = argc > 3 ? std::atoi(argv[3]) : 300;
  auto app = benchgame::openWindow("atlas bench");
  // Needs gSize from the arguments, and must come before the atlas scenes, which load its sheet
  // and JSON.
  makeAtlas();
  gAtlas = false;
  benchgame::startGame(*app, AtlasBenchState::staticClass());

  Figures plain = run(*app, frames);
  gAtlas = true;
  Figures atlas = run(*app, frames);
  gFiltered = true;
  // Taken before run, so it also spans the warm-up. Subtracting the measured renders below leaves
  // those of set-up: 3 in all with 1 measured gives 2.
  long first = vxanimate::VxAnimate::offscreenRenders;
  Figures filtered = run(*app, frames);
  long firstRenders = vxanimate::VxAnimate::offscreenRenders - first - filtered.offscreen;

  std::printf("plain sprites N=%d SZ=%d fps=%.1f ms_per_frame=%.3f cpu_ms_per_frame=%.3f drawcalls=%d\n",
              gAtlasSprites * 20, gSize, plain.fps, plain.msPerFrame, plain.cpuMsPerFrame, plain.drawCalls);
  std::printf("atlas sprites N=%d limbs_per_frame=%d fps=%.1f ms_per_frame=%.3f cpu_ms_per_frame=%.3f drawcalls=%d\n",
              gAtlasSprites, gAtlasSprites * 20, atlas.fps, atlas.msPerFrame, atlas.cpuMsPerFrame, atlas.drawCalls);
  // Above 1, the atlas sprites take longer than the same number of limbs drawn as plain sprites.
  std::printf("atlas/plain frame time ratio=%.2f\n", atlas.msPerFrame / plain.msPerFrame);
  std::printf("filtered key frame: offscreen renders in set-up=%ld, per frame after=%.3f\n", firstRenders,
              double(filtered.offscreen) / frames);
  return 0;
}
