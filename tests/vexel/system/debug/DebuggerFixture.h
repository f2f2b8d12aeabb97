#pragma once
// Debugger panels on the headless stage: a VxDebugger root holding the debugger's
// container (which tooltips are put in) above the engine's game, the default save bound
// to a slot of this test's own under the test run's storage root, the window counter
// from 0, and the pointer and keys driven by real SDL events. Everything goes back on
// the way out.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <string>

#include "platform/prism/Stage.h"
#include "support/Headless.h"
#include "support/SdlEvents.h"
#include "vexel/VxCamera.h"
#include "vexel/VxG.h"
#include "vexel/support/DrawingTest.h"
#include "vexel/system/debug/Tooltip.h"
#include "vexel/system/debug/VxDebugger.h"
#include "vexel/system/debug/Window.h"
#include "vexel/system/frontEnds/DebuggerFrontEnd.h"
#include "vexel/util/VxSave.h"

namespace vxtest {

class DebuggerTest : public DrawingTest {
 protected:
  void SetUp() override {
    DrawingTest::SetUp();
    storageRoot();  // the save root of this run
    root = rt::make<vexel::system::debug::VxDebugger>();
    container = rt::make<prism::Sprite>();
    root->addChild(container);
    stage().addChild(root);
    vexel::system::debug::Tooltip::init(container);
    savedSave_ = vexel::VxG::save;
    vexel::VxG::save = freshSave();
    savedWindows_ = vexel::system::debug::Window::windowAmount;
    vexel::system::debug::Window::windowAmount = 0;
    vexel::VxG::debugger->visible = false;
    vexel::VxG::debugger->drawDebug = false;
    moveTo(5000, 5000);
  }
  void TearDown() override {
    using namespace vexel;
    for (SDL_Keycode key : {SDLK_LSHIFT, SDLK_LCTRL, SDLK_LALT, SDLK_LGUI, SDLK_DELETE}) keyUp(key);
    mouseUp(5000, 5000);
    moveTo(5000, 5000);
    if (root->parent()) stage().removeChild(root);
    system::debug::Tooltip::_tooltips->clear();
    system::debug::Tooltip::_container = nullptr;
    VxG::save = savedSave_;
    system::debug::Window::windowAmount = savedWindows_;
    VxG::debugger->visible = false;
    VxG::debugger->drawDebug = false;
    VxG::renderBlit = false;
    VxG::camera->buffer = nullptr;
    VxG::mouse->enabled = true;
    VxG::mouse->set_useSystemCursor(false);
    DrawingTest::TearDown();
  }

  // A save slot of this test's own, empty; again with the same name it reads what the
  // slot's file holds, as the next run would.
  rt::Ref<vexel::util::VxSave> freshSave() {
    auto save = rt::make<vexel::util::VxSave>();
    save->bind(rt::String(slotName()));
    save->erase();
    save->bind(rt::String(slotName()));
    return save;
  }
  rt::Ref<vexel::util::VxSave> saveOfNextRun() {
    vexel::util::VxSharedObject::forgetAllForTesting();
    auto save = rt::make<vexel::util::VxSave>();
    save->bind(rt::String(slotName()));
    return save;
  }
  static std::string slotName() {
    const auto* info = testing::UnitTest::GetInstance()->current_test_info();
    return std::string("debugger-") + info->test_suite_name() + "-" + info->name();
  }

  // The stage's frame: "enterFrame" for every listening object, the engine's frame, a
  // picture.
  static void frameOfStage() { stage().frame(); }

  static void moveTo(double x, double y) { mouseMotion(x, y); }
  static void mouseDown(double x, double y) { mouseButton(true, x, y); }
  static void mouseUp(double x, double y) { mouseButton(false, x, y); }
  static void click(double x, double y) {
    moveTo(x, y);
    mouseDown(x, y);
    mouseUp(x, y);
  }
  static void keyDown(SDL_Keycode k) { keyEvent(true, k); }
  static void keyUp(SDL_Keycode k) { keyEvent(false, k); }

  rt::Ref<vexel::system::debug::VxDebugger> root;
  rt::Ref<prism::Sprite> container;

 private:
  rt::Ref<vexel::util::VxSave> savedSave_;
  int32_t savedWindows_ = 0;
};

}  // namespace vxtest
