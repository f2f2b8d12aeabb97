#pragma once
// The player's preferences and key binds. Static state only.
//
// What start-up reads is here: the preference record with the frame-rate counter's
// and the presence client's switches, the built-in keyboard and gamepad binds, and the
// copies of them kept as the defaults.
#include <cstdint>

#include "runtime/Array.h"
#include "runtime/Map.h"
#include "runtime/Reflect.h"

namespace backend {

// Action name to the list of key codes (or gamepad input ids) bound to it; -1 is the
// unset entry.
using BindList = rt::Array<int32_t>;
using BindMap = rt::StringMap<rt::Ref<BindList>>;

// One set of preferences; the field initialisers are the defaults.
class SaveVariables : public rt::Object {
  RT_CLASS(SaveVariables, rt::Object, "backend.SaveVariables")
 public:
  bool showFPS = false;
  bool discordRPC = true;
};

class ClientPrefs : public rt::Object {
  RT_CLASS(ClientPrefs, rt::Object, "backend.ClientPrefs")
 public:
  static rt::Ref<SaveVariables> data;
  // The live binds; code edits their lists in place and never replaces the maps.
  static rt::Ref<BindMap> keyBinds;
  static rt::Ref<BindMap> gamepadBinds;
  // Copies of the binds as they were at start-up; null until loadDefaultKeys.
  static rt::Ref<BindMap> defaultKeys;
  static rt::Ref<BindMap> defaultButtons;

  // Records deep copies of both bind maps as the defaults.
  static void loadDefaultKeys();
};

}  // namespace backend
