#pragma once
// The dialogue editor: the lines of one dialogue file written against the game's own
// dialogue box (the speaker's portrait, the speech bubble and the typed text), edited in
// the side panel and browsed, added and removed by keys, and loaded and saved as a
// dialogue file.
#include <cstdint>

#include "runtime/Array.h"
#include "runtime/Record.h"
#include "runtime/Reflect.h"
#include "source/backend/MusicBeatState.h"
#include "source/cutscenes/DialogueCharacter.h"
#include "source/objects/TypedAlphabet.h"
#include "source/states/editors/EditorFileDialog.h"
#include "vexel/VxSprite.h"
#include "vexel/addons/ui/VxUICheckBox.h"
#include "vexel/addons/ui/VxUIInputText.h"
#include "vexel/addons/ui/VxUINumericStepper.h"
#include "vexel/addons/ui/VxUITabMenu.h"
#include "vexel/text/VxText.h"

namespace states::editors {

class DialogueEditorState : public backend::MusicBeatState {
  RT_CLASS(DialogueEditorState, backend::MusicBeatState, "states.editors.DialogueEditorState")
 public:
  using InputText = rt::Ref<vexel::addons::ui::VxUIInputText>;

  static rt::String DEFAULT_TEXT;
  static double DEFAULT_SPEED;
  static rt::String DEFAULT_BUBBLETYPE;

  rt::Ref<cutscenes::DialogueCharacter> character;
  rt::Ref<vexel::VxSprite> box;
  rt::Ref<objects::TypedAlphabet> daText;
  rt::Ref<vexel::text::VxText> selectedText;
  rt::Ref<vexel::text::VxText> animText;
  rt::Ref<rt::Record> defaultLine;
  rt::Ref<rt::Record> dialogueFile;
  rt::Ref<vexel::addons::ui::VxUITabMenu> UI_box;
  InputText characterInputText;
  InputText lineInputText;
  rt::Ref<vexel::addons::ui::VxUICheckBox> angryCheckbox;
  rt::Ref<vexel::addons::ui::VxUINumericStepper> speedStepper;
  InputText soundInputText;
  int32_t curSelected = 0;
  int32_t curAnim = 0;
  rt::Ref<rt::Array<InputText>> blockPressWhileTypingOn;
  bool transitioning = false;
  // The load and save dialogs; by name its dialog in progress reads as `_file`.
  rt::Ref<EditorFileDialog> fileDialog;

  void construct(rt::Ref<vexel::addons::transition::TransitionData> transIn = nullptr,
                 rt::Ref<vexel::addons::transition::TransitionData> transOut = nullptr);

  void update(double elapsed) override;
  void create() override;
  void getEvent(rt::String name, rt::Value sender, rt::Value data, ParamList params = nullptr) override;

  void addEditorBox();
  void addDialogueLineUI();
  void changeText(int32_t add = 0);
  void characterAnimSpeed();
  rt::Ref<rt::Record> copyDefaultLine();
  void reloadCharacter();
  void reloadText(bool skipDialogue);
  void updateTextBox();

  void loadDialogue();
  void onLoadComplete(rt::Value event = {});
  void onLoadCancel(rt::Value event = {});
  void onLoadError(rt::Value event = {});
  void saveDialogue();
  void onSaveComplete(rt::Value event = {});
  void onSaveCancel(rt::Value event = {});
  void onSaveError(rt::Value event = {});
  rt::Ref<prism::FileReference> get__file() const { return fileDialog ? fileDialog->_file : nullptr; }
  rt::Ref<prism::FileReference> set__file(rt::Ref<prism::FileReference> value) {
    return fileDialog ? fileDialog->_file = std::move(value) : nullptr;
  }
  // Takes a loaded dialogue file and shows it.
  void adoptFile(const rt::Ref<rt::Record>& file);

  // The list of lines and the selected one.
  rt::Ref<rt::DynArray> lines() const;
  rt::Ref<rt::Record> selectedLine() const;

 private:
  void angryChanged();
  // The portrait record of that name (reloadCharacterJson); an unreadable file reads the
  // default portrait.
  void loadPortrait(const rt::String& name);
  // The portrait record's `animations` and how many it lists (0 when none).
  rt::Value portraitAnimations() const;
  int32_t animationCount() const;
  // animText naming the expression at that index of the portrait's list.
  void showAnimation(const rt::String& name, int32_t index);
  // Moves the shown expression by the step, wrapping, and stores it in the line.
  void stepExpression(int32_t by);
};

}  // namespace states::editors
