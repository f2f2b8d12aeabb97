#pragma once
// The credits screen. For now the least of it: back returns to the main menu.
#include "source/states/BackToMenuState.h"

namespace states {

class CreditsState : public BackToMenuState {
  RT_CLASS(CreditsState, BackToMenuState, "states.CreditsState")
 public:
  rt::String heading() const override { return "CREDITS"; }
};

}  // namespace states
