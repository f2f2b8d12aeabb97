#pragma once
// A "Tools" window in the debugger's container, its owner's part played by the test: the
// debugger shown (the front end's flag set and its signal sent), one update call per
// turn, objects in the running state.
#include "DebuggerFixture.h"
#include "vexel/VxSprite.h"
#include "vexel/system/debug/interaction/Interaction.h"
#include "vexel/system/debug/interaction/tools/Eraser.h"
#include "vexel/system/debug/interaction/tools/Mover.h"
#include "vexel/system/debug/interaction/tools/Pointer.h"
#include "vexel/system/debug/interaction/tools/ToggleBounds.h"
#include "vexel/system/debug/interaction/tools/Transform.h"

namespace vxtest {

class InteractionTest : public DebuggerTest {
 protected:
  using Interaction = vexel::system::debug::interaction::Interaction;

  void SetUp() override {
    DebuggerTest::SetUp();
    brain = rt::make<Interaction>(container);
    container->addChild(brain);
    frameOfStage();
    showDebugger(true);
  }
  void TearDown() override {
    brain->destroy();
    if (brain->parent()) container->removeChild(brain);
    brain = nullptr;
    showDebugger(false);
    DebuggerTest::TearDown();
  }

  static void showDebugger(bool shown) {
    vexel::VxG::debugger->visible = shown;
    vexel::VxG::debugger->visibilityChanged->dispatch0();
  }
  // One update of the window, as its owner calls it once per engine update.
  void turn() { brain->update(); }

  template <class T>
  rt::Ref<T> tool() {
    return rt::dynamicCast<T>(brain->getTool(T::staticClass().asValue()));
  }
  void activate(const rt::Ref<vexel::system::debug::interaction::tools::Tool>& t) { brain->setActiveTool(t); }

  // A w x h sprite at (x, y) in the running state (in the given group when there is one).
  static rt::Ref<vexel::VxSprite> sprite(double x, double y, int32_t w, int32_t h,
                                         const rt::Ref<vexel::group::VxTypedGroup>& into = nullptr) {
    auto s = rt::make<vexel::VxSprite>(x, y);
    s->makeGraphic(w, h, static_cast<int32_t>(0xFF00FF00u));
    if (into) into->add(s);
    else probe()->add(s);
    return s;
  }

  // The pointer moved there, then pressed, with a turn after each button change.
  void press(double x, double y) {
    moveTo(x, y);
    mouseDown(x, y);
    turn();
  }
  void dragTo(double x, double y) {
    moveTo(x, y);
    turn();
  }
  void release(double x, double y) {
    moveTo(x, y);
    mouseUp(x, y);
    turn();
  }
  void clickAt(double x, double y) {
    press(x, y);
    release(x, y);
  }
  // Down, up, and the two turns after which the tools see it as just released.
  void tap(SDL_Keycode k) {
    keyDown(k);
    keyUp(k);
    turn();
    turn();
  }
  rt::Ref<vexel::group::VxTypedGroup> selection() const { return brain->selectedItems; }
  bool selected(const rt::Ref<vexel::VxBasic>& b) const { return brain->selectedItems->members->contains(b); }

  rt::Ref<Interaction> brain;
};

}  // namespace vxtest
