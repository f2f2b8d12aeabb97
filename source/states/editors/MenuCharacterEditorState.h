#pragma once
// The menu-character editor: the week menu's three character slots side by side on the
// yellow band, one of them showing the record being edited. The record is tuned in the
// side panels and by the arrow keys, and loaded and saved as a menu-character file.
#include <cstdint>

#include "runtime/Array.h"
#include "runtime/Record.h"
#include "runtime/Reflect.h"
#include "source/backend/MusicBeatState.h"
#include "source/states/editors/EditorFileDialog.h"
#include "source/objects/MenuCharacter.h"
#include "vexel/addons/ui/VxUICheckBox.h"
#include "vexel/addons/ui/VxUIInputText.h"
#include "vexel/addons/ui/VxUINumericStepper.h"
#include "vexel/addons/ui/VxUITabMenu.h"
#include "vexel/group/VxGroup.h"
#include "vexel/text/VxText.h"

namespace states::editors {

class MenuCharacterEditorState : public backend::MusicBeatState {
  RT_CLASS(MenuCharacterEditorState, backend::MusicBeatState, "states.editors.MenuCharacterEditorState")
 public:
  using CheckBox = rt::Ref<vexel::addons::ui::VxUICheckBox>;
  using InputText = rt::Ref<vexel::addons::ui::VxUIInputText>;

  rt::Ref<vexel::group::VxTypedGroup> grpWeekCharacters;
  rt::Ref<rt::Record> characterFile;
  rt::Ref<vexel::text::VxText> txtOffsets;
  rt::Ref<rt::Array<rt::String>> defaultCharacters;
  rt::Ref<vexel::addons::ui::VxUITabMenu> UI_typebox;
  rt::Ref<vexel::addons::ui::VxUITabMenu> UI_mainbox;
  rt::Ref<rt::Array<InputText>> blockPressWhileTypingOn;
  CheckBox opponentCheckbox;
  CheckBox radorurivCheckbox;
  CheckBox girlfriendCheckbox;
  int32_t curTypeSelected = 0;
  InputText imageInputText;
  InputText idleInputText;
  InputText confirmInputText;
  rt::Ref<vexel::addons::ui::VxUINumericStepper> scaleStepper;
  CheckBox flipXCheckbox;
  // The load and save dialogs; by name its dialog in progress reads as `_file`.
  rt::Ref<EditorFileDialog> fileDialog;

  void construct(rt::Ref<vexel::addons::transition::TransitionData> transIn = nullptr,
                 rt::Ref<vexel::addons::transition::TransitionData> transOut = nullptr);

  void update(double elapsed) override;
  void create() override;
  void getEvent(rt::String name, rt::Value sender, rt::Value data, ParamList params = nullptr) override;

  void addEditorBox();
  void addTypeUI();
  void addCharacterUI();

  void updateCharTypeBox();
  void updateCharacters();
  void reloadSelectedCharacter();
  void updateOffset();

  void loadCharacter();
  void onLoadComplete(rt::Value event = {});
  void onLoadCancel(rt::Value event = {});
  void onLoadError(rt::Value event = {});
  void saveCharacter();
  void onSaveComplete(rt::Value event = {});
  void onSaveCancel(rt::Value event = {});
  void onSaveError(rt::Value event = {});
  rt::Ref<prism::FileReference> get__file() const { return fileDialog ? fileDialog->_file : nullptr; }
  rt::Ref<prism::FileReference> set__file(rt::Ref<prism::FileReference> value) {
    return fileDialog ? fileDialog->_file = std::move(value) : nullptr;
  }
  // The save dialog's proposal from the image box: its last "_" piece, lower case, no blanks.
  static rt::String proposedFileName(const rt::String& imageText);
  // Takes a loaded menu-character file and shows it.
  void adoptFile(const rt::Ref<rt::Record>& file);

  // The slot of that index (0 opponent, 1 boyfriend, 2 girlfriend), or null.
  rt::Ref<objects::MenuCharacter> slot(int32_t index) const;
  // The record the editor starts with.
  static rt::Ref<rt::Record> startRecord();

 private:
  void selectOpponent();
  void selectBoyfriend();
  void selectGirlfriend();
  void selectType(int32_t type);
  void flipXChanged();
  // Adds the step to one element of the record's position.
  void movePosition(int32_t index, double by);
};

}  // namespace states::editors
