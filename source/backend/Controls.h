#pragma once
// The shared input-action object: game code asks it about actions by name, never about
// keys. It holds the preference bind maps themselves, so a remap is seen at once. The
// keyboard is asked first; controllerMode records which device answered last.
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

  bool pressed(const rt::String& key);
  bool justPressed(const rt::String& key);
  bool justReleased(const rt::String& key);
  // Any connected gamepad has one of the inputs in the state; true sets controllerMode.
  bool _myGamepadPressed(const rt::Ref<BindList>& keys);
  bool _myGamepadJustPressed(const rt::Ref<BindList>& keys);
  bool _myGamepadJustReleased(const rt::Ref<BindList>& keys);

  bool get_UI_UP_P() { return justPressed("ui_up"); }
  bool get_UI_DOWN_P() { return justPressed("ui_down"); }
  bool get_UI_LEFT_P() { return justPressed("ui_left"); }
  bool get_UI_RIGHT_P() { return justPressed("ui_right"); }
  bool get_NOTE_UP_P() { return justPressed("note_up"); }
  bool get_NOTE_DOWN_P() { return justPressed("note_down"); }
  bool get_NOTE_LEFT_P() { return justPressed("note_left"); }
  bool get_NOTE_RIGHT_P() { return justPressed("note_right"); }
  bool get_UI_UP() { return pressed("ui_up"); }
  bool get_UI_DOWN() { return pressed("ui_down"); }
  bool get_UI_LEFT() { return pressed("ui_left"); }
  bool get_UI_RIGHT() { return pressed("ui_right"); }
  bool get_NOTE_UP() { return pressed("note_up"); }
  bool get_NOTE_DOWN() { return pressed("note_down"); }
  bool get_NOTE_LEFT() { return pressed("note_left"); }
  bool get_NOTE_RIGHT() { return pressed("note_right"); }
  bool get_UI_UP_R() { return justReleased("ui_up"); }
  bool get_UI_DOWN_R() { return justReleased("ui_down"); }
  bool get_UI_LEFT_R() { return justReleased("ui_left"); }
  bool get_UI_RIGHT_R() { return justReleased("ui_right"); }
  bool get_NOTE_UP_R() { return justReleased("note_up"); }
  bool get_NOTE_DOWN_R() { return justReleased("note_down"); }
  bool get_NOTE_LEFT_R() { return justReleased("note_left"); }
  bool get_NOTE_RIGHT_R() { return justReleased("note_right"); }
  bool get_ACCEPT() { return justPressed("accept"); }
  bool get_BACK() { return justPressed("back"); }
  bool get_PAUSE() { return justPressed("pause"); }
  bool get_RESET() { return justPressed("reset"); }

 private:
  bool query(const rt::String& key, int32_t state);
  bool gamepadQuery(const rt::Ref<BindList>& keys, int32_t state);
};

}  // namespace backend
