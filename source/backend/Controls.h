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

  // The action names the getters ask about, made once: a String made from the text at
  // every query costs an allocation, and the play state asks some every frame.
  struct Actions {
    rt::String ui_up = rt::String::intern("ui_up");
    rt::String ui_down = rt::String::intern("ui_down");
    rt::String ui_left = rt::String::intern("ui_left");
    rt::String ui_right = rt::String::intern("ui_right");
    rt::String note_up = rt::String::intern("note_up");
    rt::String note_down = rt::String::intern("note_down");
    rt::String note_left = rt::String::intern("note_left");
    rt::String note_right = rt::String::intern("note_right");
    rt::String accept = rt::String::intern("accept");
    rt::String back = rt::String::intern("back");
    rt::String pause = rt::String::intern("pause");
    rt::String reset = rt::String::intern("reset");
  };
  static const Actions& actions() {
    static const Actions made;
    return made;
  }

  bool get_UI_UP_P() { return justPressed(actions().ui_up); }
  bool get_UI_DOWN_P() { return justPressed(actions().ui_down); }
  bool get_UI_LEFT_P() { return justPressed(actions().ui_left); }
  bool get_UI_RIGHT_P() { return justPressed(actions().ui_right); }
  bool get_NOTE_UP_P() { return justPressed(actions().note_up); }
  bool get_NOTE_DOWN_P() { return justPressed(actions().note_down); }
  bool get_NOTE_LEFT_P() { return justPressed(actions().note_left); }
  bool get_NOTE_RIGHT_P() { return justPressed(actions().note_right); }
  bool get_UI_UP() { return pressed(actions().ui_up); }
  bool get_UI_DOWN() { return pressed(actions().ui_down); }
  bool get_UI_LEFT() { return pressed(actions().ui_left); }
  bool get_UI_RIGHT() { return pressed(actions().ui_right); }
  bool get_NOTE_UP() { return pressed(actions().note_up); }
  bool get_NOTE_DOWN() { return pressed(actions().note_down); }
  bool get_NOTE_LEFT() { return pressed(actions().note_left); }
  bool get_NOTE_RIGHT() { return pressed(actions().note_right); }
  bool get_UI_UP_R() { return justReleased(actions().ui_up); }
  bool get_UI_DOWN_R() { return justReleased(actions().ui_down); }
  bool get_UI_LEFT_R() { return justReleased(actions().ui_left); }
  bool get_UI_RIGHT_R() { return justReleased(actions().ui_right); }
  bool get_NOTE_UP_R() { return justReleased(actions().note_up); }
  bool get_NOTE_DOWN_R() { return justReleased(actions().note_down); }
  bool get_NOTE_LEFT_R() { return justReleased(actions().note_left); }
  bool get_NOTE_RIGHT_R() { return justReleased(actions().note_right); }
  bool get_ACCEPT() { return justPressed(actions().accept); }
  bool get_BACK() { return justPressed(actions().back); }
  bool get_PAUSE() { return justPressed(actions().pause); }
  bool get_RESET() { return justPressed(actions().reset); }

 private:
  bool query(const rt::String& key, int32_t state);
  bool gamepadQuery(const rt::Ref<BindList>& keys, int32_t state);
};

}  // namespace backend
