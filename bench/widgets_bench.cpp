// An editor's side panel of widgets, headless: 100 text buttons of one skin, 60 check
// boxes, 30 text fields and 20 numeric steppers, updated and drawn every frame. Prints
// the milliseconds per frame (wall and processor), how many skin strips the graphic
// cache holds for them all, and the microseconds a text field's set_text takes for texts
// of 100 and of 1,000 characters (each measured one character at a time, so the second
// should cost about ten times the first).
//
//   widgets_bench [frames=300] [set_text rounds=200]
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>

#include "bench/BenchGame.h"
#include "platform/gale/AssetLibrary.h"
#include "platform/gale/AssetManifest.h"
#include "platform/gale/Assets.h"
#include "platform/gale/Resources.h"
#include "runtime/FileSystem.h"
#include "vexel/VxG.h"
#include "vexel/VxState.h"
#include "vexel/addons/ui/VxUIAssets.h"
#include "vexel/addons/ui/VxUIButton.h"
#include "vexel/addons/ui/VxUICheckBox.h"
#include "vexel/addons/ui/VxUIInputText.h"
#include "vexel/addons/ui/VxUINumericStepper.h"
#include "vexel/graphics/VxGraphic.h"
#include "vexel/system/frontEnds/BitmapFrontEnd.h"

using namespace vexel;
using namespace vexel::addons::ui;

namespace {

// The skin images as the program carries them, served as the game's default asset
// library serves them: written out to a folder of this run's own and listed there.
std::string gSkinFolder;

bool serveSkins() {
  gSkinFolder = (std::filesystem::temp_directory_path() / ("widgets_bench_" + std::to_string(getpid()))).string() + "/";
  std::filesystem::create_directories(gSkinFolder);
  std::string listed;
  for (const char* id : {VxUIAssets::IMG_BUTTON, VxUIAssets::IMG_BUTTON_THIN, VxUIAssets::IMG_CHECK_BOX,
                         VxUIAssets::IMG_CHECK_MARK, VxUIAssets::IMG_PLUS, VxUIAssets::IMG_MINUS,
                         "vexel/images/ui/button.png"}) {
    std::string flat = id;
    for (char& ch : flat)
      if (ch == '/' || ch == '.' || ch == '-') ch = '_';
    auto bytes = gale::Resources::get(rt::String("__ASSET__:image___ASSET__" + flat));
    if (!bytes) return false;
    rt::FileSystem::writeBytes(gSkinFolder + flat, *bytes);
    listed += std::string(listed.empty() ? "" : ",") + R"({"id": ")" + id + R"(", "path": ")" + flat +
              R"(", "type": "IMAGE"})";
  }
  auto manifest = gale::AssetManifest::parse(rt::String("{\"assets\": [" + listed + "]}"), rt::String(gSkinFolder));
  gale::Assets::registerLibrary("default", gale::AssetLibrary::fromManifest(manifest));
  return true;
}

}  // namespace

class WidgetsBenchState : public VxState {
  RT_CLASS(WidgetsBenchState, VxState, "bench.WidgetsBenchState")
 public:
  void create() override {
    for (int i = 0; i < 100; ++i)
      add(rt::make<VxUIButton>(10 + (i % 10) * 84, 10 + (i / 10) * 24, rt::String("Button " + std::to_string(i))));
    for (int i = 0; i < 60; ++i)
      add(rt::make<VxUICheckBox>(860 + (i % 3) * 140, 10 + (i / 3) * 20, rt::Value(), rt::Value(),
                                 rt::String("Option " + std::to_string(i))));
    for (int i = 0; i < 30; ++i)
      add(rt::make<VxUIInputText>(10 + (i % 5) * 160, 260 + (i / 5) * 24, 150,
                                  rt::String("Field text " + std::to_string(i))));
    for (int i = 0; i < 20; ++i)
      add(rt::make<VxUINumericStepper>(10 + (i % 10) * 84, 420 + (i / 10) * 24, 1, i, -999, 999, 1));
  }
};
RT_REGISTER(WidgetsBenchState)
void WidgetsBenchState::bind(rt::ClassBuilder<WidgetsBenchState>& c) { c.constructor<>(); }

int main(int argc, char** argv) {
  const int frames = argc > 1 ? std::atoi(argv[1]) : 300;
  const int rounds = argc > 2 ? std::atoi(argv[2]) : 200;
  auto app = benchgame::openWindow("widgets bench");
  if (!serveSkins()) {
    std::fprintf(stderr, "widgets_bench: the skin images are missing\n");
    return 1;
  }
  benchgame::startGame(*app, WidgetsBenchState::staticClass());
  for (int i = 0; i < 10; ++i) benchgame::frame(*app);  // the panel is made, caches warm

  std::clock_t cpu0 = std::clock();
  auto wall0 = std::chrono::steady_clock::now();
  for (int i = 0; i < frames; ++i) benchgame::frame(*app);
  const double wall = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wall0).count();
  const double cpu = double(std::clock() - cpu0) * 1000 / CLOCKS_PER_SEC;

  int strips = 0;
  for (const auto& [key, graphic] : *VxG::bitmap->_cache)
    if (graphic && key.text().find("_slice9=") != std::string::npos) ++strips;

  // set_text of a text of n characters, changed each time so it is laid out anew.
  auto field = rt::make<VxUIInputText>(0, 0, 150, rt::String(""));
  auto setTextMicros = [&](int n) {
    std::string text;
    for (int i = 0; i < n; ++i) text += static_cast<char>('a' + i % 26);
    field->set_text(rt::String(text));
    auto start = std::chrono::steady_clock::now();
    for (int r = 0; r < rounds; ++r) {
      text[static_cast<size_t>(r % n)] = static_cast<char>('A' + r % 26);
      field->set_text(rt::String(text));
    }
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count() / rounds;
  };
  const double short100 = setTextMicros(100), long1000 = setTextMicros(1000);

  std::printf("widgets panel (100 text buttons, 60 check boxes, 30 text fields, 20 steppers), %d frames:\n", frames);
  std::printf("  %.3f ms per frame (processor %.3f ms)\n", wall / frames, cpu / frames);
  std::printf("  skin strips cached: %d\n", strips);
  std::printf("  set_text: %.1f us for 100 characters, %.1f us for 1,000 (%.1f times)\n", short100, long1000,
              long1000 / short100);
  field->destroy();
  std::filesystem::remove_all(gSkinFolder);
  return 0;
}
