#pragma once
// The editors menu. For now the least of it: back returns to the main menu.
#include "source/states/BackToMenuState.h"

namespace states::editors {

class MasterEditorMenu : public BackToMenuState {
  RT_CLASS(MasterEditorMenu, BackToMenuState, "states.editors.MasterEditorMenu")
 public:
  rt::String heading() const override { return "EDITORS"; }
};

}  // namespace states::editors
