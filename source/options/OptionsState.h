#pragma once
// The options hub. For now the least of it: back returns to the main menu, or to the
// song it was opened from when `onPlayState` is set.
#include "source/states/BackToMenuState.h"

namespace options {

class OptionsState : public states::BackToMenuState {
  RT_CLASS(OptionsState, states::BackToMenuState, "options.OptionsState")
 public:
  static bool onPlayState;

  rt::String heading() const override { return "OPTIONS"; }
  rt::Ref<vexel::VxState> backTarget() override;
};

}  // namespace options
