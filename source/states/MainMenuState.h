#pragma once
// The main menu. For now the least of it: the engine version its texts show.
#include "runtime/Reflect.h"

namespace states {

class MainMenuState : public rt::Object {
  RT_CLASS(MainMenuState, rt::Object, "states.MainMenuState")
 public:
  static rt::String vornEngineVersion;
};

}  // namespace states
