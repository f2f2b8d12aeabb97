#pragma once
// The shared input-action object: game code asks it about actions by name, never about
// keys. It holds the preference bind maps themselves, so a remap is seen at once.
#include "runtime/Reflect.h"
#include "source/backend/ClientPrefs.h"

namespace backend {

class Controls : public rt::Object {
  RT_CLASS(Controls, rt::Object, "backend.Controls")
 public:
  // The one object of the run; made by the start-up.
  static rt::Ref<Controls> instance;

  rt::Ref<BindMap> keyboardBinds;
  rt::Ref<BindMap> gamepadBinds;
  // Whether a gamepad, not the keyboard, answered the last query that was true.
  bool controllerMode = false;

  void construct();
};

}  // namespace backend
