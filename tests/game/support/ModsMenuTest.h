#pragma once
// The base of the mods menu tests: the menu screen test's folder, libraries and save,
// mods written into its "mods/", the pointer moved and clicked as real mouse events in
// game coordinates, and what the menu changes for the whole program (the cursor, auto
// pause, the current mod, the title's statics, the achievements) put back on the way out.
#include <SDL2/SDL.h>

#include <string>

#include "game/support/AchievementsState.h"
#include "game/support/MenuScreenTest.h"
#include "runtime/FileSystem.h"
#include "source/backend/Mods.h"
#include "source/states/ModsMenuState.h"
#include "source/states/TitleState.h"
#include "support/SdlEvents.h"
#include "vexel/VxG.h"
#include "vexel/input/mouse/VxMouse.h"

namespace gametest {

class ModsMenuTest : public MenuScreenTest {
 protected:
  // The mods' achievement definitions the menus read stay with the test.
  AchievementsState achievementsState;
  rt::Ref<states::ModsMenuState> menu;

  void SetUp() override {
    MenuScreenTest::SetUp();
    prefs.bindSave();
    cursorShown_ = vexel::VxG::mouse->visible;
    modDirectory_ = backend::Mods::currentModDirectory;
    titleInitialized_ = states::TitleState::initialized;
    titleClosed_ = states::TitleState::closedState;
    rt::FileSystem::createDirectory("mods");
    // The pointer where a fresh game has it, not over a button where an earlier test left it.
    pointAt(0, 0);
    frame();
  }
  void TearDown() override {
    menu = nullptr;
    vexel::VxG::game->_nextState = vexel::NextState();
    MenuScreenTest::TearDown();
    vexel::addons::transition::VxTransitionableState::skipNextTransOut = false;
    vexel::VxG::mouse->set_visible(cursorShown_);
    backend::Mods::currentModDirectory = modDirectory_;
    states::TitleState::initialized = titleInitialized_;
    states::TitleState::closedState = titleClosed_;
  }

  // A mod folder with its pack file (when given) and a pack icon of that size (when given).
  static void writeMod(const std::string& folder, const std::string& pack = "", int iconWidth = 0,
                       int iconHeight = 0, const std::string& icon = "pack.png") {
    rt::FileSystem::createDirectory("mods/" + folder);
    if (!pack.empty()) rt::FileSystem::writeText("mods/" + folder + "/pack.json", pack);
    if (iconWidth > 0) writeSolidPng("mods/" + folder + "/" + icon, iconWidth, iconHeight, 0xFF30A0E0);
  }
  static void writeList(const std::string& text) { rt::FileSystem::writeText("modsList.txt", text); }

  void openMenu(const rt::String& start = nullptr) {
    open(rt::make<states::ModsMenuState>(start));
    menu = current<states::ModsMenuState>();
    ASSERT_TRUE(menu);
  }

  // The pointer at a place of the game, as the window's pixel there.
  static void pointAt(double x, double y) {
    const double scale = vxtest::stage().stageHeight() / static_cast<double>(vexel::VxG::height);
    const double left = (vxtest::stage().stageWidth() - vexel::VxG::width * scale) / 2;
    lastX_ = static_cast<int32_t>(left + x * scale + 0.5);
    lastY_ = static_cast<int32_t>(y * scale + 0.5);
    vxtest::mouseMotion(lastX_, lastY_);
  }
  static void moveTo(double x, double y) {
    pointAt(x, y);
    frame();
  }
  static void mouseDown() {
    vxtest::pushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, lastX_, lastY_);
    frame();
  }
  static void mouseUp() {
    vxtest::pushButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, lastX_, lastY_);
    frame();
  }
  static void clickAt(double x, double y) {
    moveTo(x, y);
    mouseDown();
    mouseUp();
  }
  static void wheel(int32_t y) {
    vxtest::mouseWheel(y);
    frame();
  }
  // A key held while the other goes down and up.
  static void pressWith(SDL_Keycode held, SDL_Keycode key) {
    keyEvent(SDL_KEYDOWN, held);
    press(key);
    keyEvent(SDL_KEYUP, held);
    frame();
  }
  std::string listFile() const { return folder.read("modsList.txt"); }

 private:
  static inline int32_t lastX_ = 0, lastY_ = 0;
  bool cursorShown_ = true;
  rt::String modDirectory_;
  bool titleInitialized_ = false, titleClosed_ = false;
};

}  // namespace gametest
