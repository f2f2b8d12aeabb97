/*
 * Gives the header's focus search the text field inside a stepper and applies its result to the
 * volume keys.
 */
#include "source/states/editors/EditorTyping.h"

#include "source/backend/ClientPrefs.h"

namespace states::editors {

EditorTyping::Input EditorTyping::inputOf(const rt::Ref<vexel::addons::ui::VxUINumericStepper>& stepper) {
  // A field of another class casts to null, which the search passes over.
  return stepper ? rt::dynamicCast<vexel::addons::ui::VxInputText>(stepper->text_field) : nullptr;
}

void EditorTyping::switchVolumeKeys(const Input& focused, WhenFree whenFree) {
  if (focused) {
    backend::ClientPrefs::toggleVolumeKeys(false);
  } else if (whenFree == WhenFree::VolumeKeysOn) {
    backend::ClientPrefs::toggleVolumeKeys(true);
  }
}

}  // namespace states::editors
