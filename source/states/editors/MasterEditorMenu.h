#pragma once
// The editors menu. For now the least of it: one choice, "Chart Editor", which accept
// opens; back returns to the main menu.
#include "runtime/Array.h"
#include "source/states/BackToMenuState.h"

namespace states::editors {

class MasterEditorMenu : public BackToMenuState {
  RT_CLASS(MasterEditorMenu, BackToMenuState, "states.editors.MasterEditorMenu")
 public:
  rt::Ref<rt::Array<rt::String>> options;
  int32_t curSelected = 0;
  bool opening = false;

  void construct();
  void create() override;
  void update(double elapsed) override;
  rt::String heading() const override { return "EDITORS"; }
};

}  // namespace states::editors
