#pragma once
// The engine splash shown before the first state when the game does not skip it. Its
// animated logo and jingle arrive with tweens and sounds; it hands over at once meanwhile.
#include "vexel/VxState.h"

namespace vexel::system {

class VxSplash : public VxState {
  RT_CLASS(VxSplash, VxState, "vexel.system.VxSplash")
 public:
  NextState nextState;

  void construct(NextState next) {
    VxState::construct();
    nextState = std::move(next);
  }
  void create() override;
};

}  // namespace vexel::system
