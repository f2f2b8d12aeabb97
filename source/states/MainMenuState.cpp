#include "source/states/MainMenuState.h"

namespace states {

RT_REGISTER(MainMenuState)
void MainMenuState::bind(rt::ClassBuilder<MainMenuState>& c) {
  c.staticField("vornEngineVersion", &MainMenuState::vornEngineVersion);
  c.constructor<>();
}

rt::String MainMenuState::vornEngineVersion = "0.7.3";

}  // namespace states
