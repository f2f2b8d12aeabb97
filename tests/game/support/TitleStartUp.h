#pragma once
// What the title screen's start-up changes for the whole program (the fixed time step,
// the focus-lost frame rate, the keys kept from the system, the cursor)
// and the menu screens' statics, put back when this ends.
#include "game/support/GameHarness.h"
#include "source/options/OptionsState.h"
#include "source/states/MainMenuState.h"
#include "source/states/OutdatedState.h"
#include "source/states/TitleState.h"
#include "vexel/VxG.h"
#include "vexel/VxGame.h"
#include "vexel/input/keyboard/VxKeyboard.h"
#include "vexel/input/mouse/VxMouse.h"

namespace gametest {

class TitleStartUpState {
 public:
  TitleStartUpState() {
    startUp();
    fixedTimestep_ = vexel::VxG::fixedTimestep;
    focusLostFramerate_ = vexel::VxG::game->focusLostFramerate;
    preventDefaultKeys_ = vexel::VxG::keys->preventDefaultKeys;
    cursorShown_ = vexel::VxG::mouse->visible;
    reset();
  }
  ~TitleStartUpState() {
    reset();
    vexel::VxG::fixedTimestep = fixedTimestep_;
    vexel::VxG::game->focusLostFramerate = focusLostFramerate_;
    vexel::VxG::keys->preventDefaultKeys = preventDefaultKeys_;
    vexel::VxG::mouse->set_visible(cursorShown_);
  }
  TitleStartUpState(const TitleStartUpState&) = delete;
  TitleStartUpState& operator=(const TitleStartUpState&) = delete;

  static void reset() {
    using states::TitleState;
    TitleState::initialized = false;
    TitleState::closedState = false;
    TitleState::playJingle = false;
    TitleState::updateVersion = "";
    states::MainMenuState::curSelected = 0;
    states::OutdatedState::leftState = false;
    options::OptionsState::onPlayState = false;
  }

 private:
  bool fixedTimestep_ = true;
  int32_t focusLostFramerate_ = 10;
  rt::Ref<rt::DynArray> preventDefaultKeys_;
  bool cursorShown_ = true;
};

}  // namespace gametest
