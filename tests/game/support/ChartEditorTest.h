#pragma once
// The chart editor opened for real on the generated "chart-test" song (four 2000 ms
// sections at 120 bpm), driven by SDL mouse and key events: world points through the
// editor's camera for the grid, screen points for the fixed side panels.
#include <SDL2/SDL.h>

#include <functional>
#include <string>
#include <utility>

#include "game/support/AcceptKey.h"
#include "game/support/MouseEvent.h"
#include "game/support/PlayStateTest.h"
#include "platform/prism/FileReference.h"
#include "runtime/Json.h"
#include "source/backend/Difficulty.h"
#include "source/states/editors/ChartingState.h"
#include "vexel/VxCamera.h"

namespace gametest {

class ChartEditor : public PlayStateTest {
 protected:
  using ChartingState = states::editors::ChartingState;
  rt::Ref<ChartingState> editor;

  void SetUp() override {
    PlayStateTest::SetUp();
    ChartingState::curSec = 0;
    ChartingState::lastSong = "";
    ChartingState::vortex = false;
    ChartingState::quantization = 16;
    ChartingState::curQuant = 3;
    backend::Difficulty::resetList();
    PlayState::storyDifficulty = 0;
  }
  void TearDown() override {
    editor = nullptr;
    PlayState::SONG = nullptr;
    PlayStateTest::TearDown();
  }

  // The editor on the generated song after the test's changes to its chart.
  void open(const std::function<void(const rt::Ref<rt::Record>&)>& change = nullptr) {
    auto song = chart("chart-test");
    if (change) change(song);
    openOn(song);
  }
  void openOn(const rt::Ref<rt::Record>& song) {
    PlayState::SONG = song;
    editor = rt::make<ChartingState>();
    vexel::addons::transition::VxTransitionableState::skipNextTransOut = true;
    switchTo(editor);
    step(17);
  }
  rt::Ref<rt::DynArray> sectionNotes(int32_t sec) const {
    return rt::Reflect::field(editor->_song->get("notes").as<rt::DynArray>()->get(sec), "sectionNotes")
        .as<rt::DynArray>();
  }
  static rt::Value parse(const char* json) { return rt::Json::parse(json); }

  // World point to screen point through the editor's camera.
  static std::pair<double, double> onScreen(double x, double y) {
    const auto& camera = vexel::VxG::camera;
    return {x - camera->scroll->x, y - camera->scroll->y};
  }
  static vxtest::Rgba worldPixel(double x, double y) {
    auto [sx, sy] = onScreen(x, y);
    return pixel(sx, sy);
  }
  static void mouse(double worldX, double worldY, Uint32 type) {
    auto [x, y] = onScreen(worldX, worldY);
    mouseEvent(type, x, y);
  }
  static void click(double worldX, double worldY) {
    auto [x, y] = onScreen(worldX, worldY);
    clickScreen(x, y);
  }
  // A click at a point of the screen (the panels do not scroll).
  static void clickScreen(double x, double y) { clickAt(x, y, [] { step(17); }); }
  // A click in the middle of a fixed widget (a button, a check box, a field).
  static void clickOn(const rt::Ref<vexel::VxObject>& widget) {
    clickScreen(widget->x + widget->get_width() / 2, widget->y + widget->get_height() / 2);
  }
  // Each character of plain ASCII text typed as its key with the text it makes.
  static void type(const std::string& text) { vxtest::typeText(text, [] { step(17); }); }
  static void setMusicTime(double ms) {
    vexel::VxG::sound->music->pause();
    vexel::VxG::sound->music->set_time(ms);
  }
};

}  // namespace gametest
