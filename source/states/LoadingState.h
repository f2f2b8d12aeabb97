#pragma once
// The loading screen between songs. For now the least of it: the next state is handed
// back as it is, its assets loaded when it is created.
#include "runtime/Reflect.h"
#include "vexel/VxState.h"

namespace states {

class LoadingState : public rt::Object {
  RT_CLASS(LoadingState, rt::Object, "states.LoadingState")
 public:
  // Stops the engine music first when asked.
  static rt::Ref<vexel::VxState> getNextState(rt::Ref<vexel::VxState> target, bool stopMusic = false);
};

}  // namespace states
