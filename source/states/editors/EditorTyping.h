#pragma once
// The editors' typing rule: while one of an editor's text inputs has the keyboard focus,
// the keys belong to that input: the engine's volume keys are off and the editor's own
// keys (Escape and the help key too) wait for the first frame without focus. What ENTER
// does to the focused input differs per editor and stays with each editor.
#include "runtime/Array.h"
#include "vexel/addons/ui/VxInputText.h"
#include "vexel/addons/ui/VxUINumericStepper.h"

namespace states::editors {

class EditorTyping {
 public:
  using Input = rt::Ref<vexel::addons::ui::VxInputText>;

  // What a frame in which no input has focus does to the volume keys.
  enum class WhenFree {
    VolumeKeysOn,
    // Left as the last frame set them: something else holds the editor's keys.
    VolumeKeysKept,
  };

  // The first input that has the keyboard focus, the lists visited in order, or null;
  // the volume keys are switched off while there is one, and otherwise as `whenFree`
  // says. A list holds text inputs, or numeric steppers counting through the field
  // typed into; null lists and entries are passed over.
  template <class... Lists>
  static Input focusedInput(WhenFree whenFree, const Lists&... lists) {
    Input focused;
    (void)(... || (focused = firstFocused(lists)));
    switchVolumeKeys(focused, whenFree);
    return focused;
  }
  template <class... Lists>
  static Input focusedInput(const Lists&... lists) {
    return focusedInput(WhenFree::VolumeKeysOn, lists...);
  }

  // The field a stepper's value is typed into, or null.
  static Input inputOf(const rt::Ref<vexel::addons::ui::VxUINumericStepper>& stepper);
  static Input inputOf(const Input& input) { return input; }

 private:
  static void switchVolumeKeys(const Input& focused, WhenFree whenFree);

  template <class List>
  static Input firstFocused(const List& list) {
    for (const auto& entry : list) {
      if (Input input = inputOf(entry); input && input->hasFocus) return input;
    }
    return nullptr;
  }
  template <class T>
  static Input firstFocused(const rt::Ref<rt::Array<T>>& list) {
    return list ? firstFocused(*list) : nullptr;
  }
};

}  // namespace states::editors
