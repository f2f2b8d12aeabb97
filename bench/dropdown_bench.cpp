// A drop-down of 300 entries on a UI screen, headless: `setData` with 300 new labels (the
// buttons relabelled), then alternately with 150 and 300 (half the buttons dropped, then
// made again), then frames with the list closed and frames with it open, scrolled one
// entry per frame by the wheel (down to the last entry and back). Prints microseconds per
// `setData` and the buttons each kind of refill made, and milliseconds per frame (wall and
// processor).
//
//   dropdown_bench [refills=100] [frames=600]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "bench/BenchGame.h"
#include "bench/BenchSkins.h"
#include "platform/prism/MouseEvent.h"
#include "vexel/VxG.h"
#include "vexel/addons/ui/VxUIAssets.h"
#include "vexel/addons/ui/VxUIDropDownMenu.h"
#include "vexel/addons/ui/VxUIState.h"

using namespace vexel;
using namespace vexel::addons::ui;

namespace {

VxUIDropDownMenu::Entries entries(int n, const char* prefix) {
  auto list = rt::make<rt::Array<StrNameLabel::Ref>>();
  for (int i = 0; i < n; ++i)
    list->push(rt::make<StrNameLabel>(rt::String(std::to_string(i)), rt::String(prefix + std::to_string(i))));
  return list;
}

}  // namespace

class DropDownBenchState : public VxUIState {
  RT_CLASS(DropDownBenchState, VxUIState, "bench.DropDownBenchState")
 public:
  VxUIDropDownMenu::Ref menu;
  void create() override {
    VxUIState::create();
    menu = rt::make<VxUIDropDownMenu>(100, 40, entries(300, "Entry "));
    _ui->add(menu);
  }
};
RT_REGISTER(DropDownBenchState)
void DropDownBenchState::bind(rt::ClassBuilder<DropDownBenchState>& c) { c.constructor<>(); }

int main(int argc, char** argv) {
  const int refills = argc > 1 ? std::atoi(argv[1]) : 100;
  const int frames = argc > 2 ? std::atoi(argv[2]) : 600;
  auto app = benchgame::openWindow("drop-down bench");
  benchgame::ServedImages images("dropdown_bench",
                                 {VxUIAssets::IMG_BUTTON, VxUIAssets::IMG_BUTTON_THIN, VxUIAssets::IMG_BOX,
                                  VxUIAssets::IMG_DROPDOWN, VxUIAssets::IMG_INVIS, VxUIAssets::IMG_HILIGHT,
                                  VxUIAssets::IMG_CHROME, "vexel/images/ui/button.png"});
  if (!images.ok()) {
    std::fprintf(stderr, "dropdown_bench: the widget images are missing\n");
    return 1;
  }
  benchgame::startGame(*app, DropDownBenchState::staticClass());
  for (int i = 0; i < 10; ++i) benchgame::frame(*app);  // the screen is made, caches warm
  auto* screen = dynamic_cast<DropDownBenchState*>(VxG::game->_state.get());
  if (!screen || !screen->menu) {
    std::fprintf(stderr, "dropdown_bench: the screen did not start\n");
    return 1;
  }
  VxUIDropDownMenu::Ref menu = screen->menu;

  // Each refill's time, and the buttons it made: those not in the list before (held
  // meanwhile, so a new button cannot take a dropped one's place in memory).
  const auto first = entries(300, "First "), second = entries(300, "Second "), half = entries(150, "Half ");
  struct Refills {
    double us = 0;
    long made = 0;
  };
  auto refill = [&](const VxUIDropDownMenu::Entries& data, Refills& into) {
    std::vector<VxUIButton::Ref> before;
    std::unordered_set<const VxUIButton*> had;
    for (const auto& button : *menu->list) {
      before.push_back(button);
      had.insert(button.get());
    }
    auto start = std::chrono::steady_clock::now();
    menu->setData(data);
    into.us += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
    for (const auto& button : *menu->list) into.made += !had.count(button.get());
  };
  Refills equal, shrink, grow;
  for (int r = 0; r < refills; ++r) refill(r % 2 ? first : second, equal);
  for (int r = 0; r < refills; ++r) {
    refill(half, shrink);
    refill(first, grow);
  }

  auto timeFrames = [&](bool scroll, double& cpuMs) {
    int step = -1;  // the wheel toward the user: one entry down
    std::clock_t cpu0 = std::clock();
    auto wall0 = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i) {
      if (scroll) {
        if (menu->currentScroll >= menu->list->length() - 1) step = 1;
        if (menu->currentScroll == 0) step = -1;
        app->stage()->dispatchEvent(
            rt::make<prism::MouseEvent>(prism::MouseEvent::MOUSE_WHEEL, true, false, 0, 0, false, false, false, false, step));
      }
      benchgame::frame(*app);
    }
    cpuMs = double(std::clock() - cpu0) * 1000 / CLOCKS_PER_SEC / frames;
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wall0).count() / frames;
  };
  double closedCpu = 0, openCpu = 0;
  const double closedMs = timeFrames(false, closedCpu);
  menu->onDropdown();  // as a click on the header opens it
  const int scrollBefore = menu->currentScroll;
  const double openMs = timeFrames(true, openCpu);
  const bool scrolled = menu->dropPanel->visible && menu->currentScroll != scrollBefore;

  std::printf("drop-down of 300 entries, %d refills of each kind, %d frames each:\n", refills, frames);
  for (const auto& [what, r] : {std::pair{"300 -> 300 new labels", equal}, std::pair{"300 -> 150", shrink},
                                 std::pair{"150 -> 300", grow}})
    std::printf("  setData %s: %.1f us, %.1f buttons made\n", what, r.us / refills, double(r.made) / refills);
  std::printf("  frame, list closed: %.3f ms (processor %.3f ms)\n", closedMs, closedCpu);
  std::printf("  frame, list open, a step per frame: %.3f ms (processor %.3f ms)%s\n", openMs, openCpu,
              scrolled ? "" : "  [the list did not scroll]");
  return 0;
}
