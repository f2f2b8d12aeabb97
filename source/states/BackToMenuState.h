#pragma once
// A screen whose only action yet is back: "cancelMenu" plays once and the screen it
// returns to opens (a new main menu unless a subclass says otherwise). Its name stands
// at the top, so the player sees where they are.
#include "runtime/Reflect.h"
#include "source/backend/MusicBeatState.h"
#include "vexel/VxState.h"

namespace states {

class BackToMenuState : public backend::MusicBeatState {
  RT_CLASS(BackToMenuState, backend::MusicBeatState, "states.BackToMenuState")
 public:
  bool leaving = false;

  void create() override;
  void update(double elapsed) override;
  // The heading shown.
  virtual rt::String heading() const { return ""; }
  virtual rt::Ref<vexel::VxState> backTarget();
};

}  // namespace states
