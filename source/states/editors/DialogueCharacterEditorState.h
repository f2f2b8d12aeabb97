#pragma once
// The dialogue portrait editor: one portrait file previewed where the dialogue box puts
// it, over the speech bubble with a sample text typing, and two tinted ghosts showing the
// talking and idle forms of the picked animation so their offsets can be lined up by
// keys. The record is edited on the side panels and loaded and saved as a portrait file.
#include <cstdint>

#include "runtime/Array.h"
#include "runtime/Reflect.h"
#include "source/backend/MusicBeatState.h"
#include "source/cutscenes/DialogueCharacter.h"
#include "source/objects/TypedAlphabet.h"
#include "source/states/editors/EditorFileDialog.h"
#include "vexel/VxCamera.h"
#include "vexel/addons/ui/VxUICheckBox.h"
#include "vexel/addons/ui/VxUIDropDownMenu.h"
#include "vexel/addons/ui/VxUIInputText.h"
#include "vexel/addons/ui/VxUINumericStepper.h"
#include "vexel/addons/ui/VxUITabMenu.h"
#include "vexel/group/VxSpriteGroup.h"
#include "vexel/text/VxText.h"

namespace states::editors {

class DialogueCharacterEditorState : public backend::MusicBeatState {
  RT_CLASS(DialogueCharacterEditorState, backend::MusicBeatState, "states.editors.DialogueCharacterEditorState")
 public:
  using CheckBox = rt::Ref<vexel::addons::ui::VxUICheckBox>;
  using InputText = rt::Ref<vexel::addons::ui::VxUIInputText>;
  using Stepper = rt::Ref<vexel::addons::ui::VxUINumericStepper>;
  using Portrait = rt::Ref<cutscenes::DialogueCharacter>;
  using Text = rt::Ref<vexel::text::VxText>;

  static rt::String TIP_TEXT_MAIN;
  static rt::String TIP_TEXT_OFFSET;
  static rt::String DEFAULT_TEXT;

  rt::Ref<vexel::VxSprite> box;
  rt::Ref<objects::TypedAlphabet> daText;
  Text tipText;
  Text offsetLoopText;
  Text offsetIdleText;
  Text animText;
  rt::Ref<vexel::VxCamera> camGame;
  rt::Ref<vexel::VxCamera> camHUD;
  rt::Ref<vexel::group::VxTypedSpriteGroup> mainGroup;
  rt::Ref<vexel::group::VxTypedSpriteGroup> hudGroup;
  Portrait character;
  Portrait ghostLoop;
  Portrait ghostIdle;
  int32_t curAnim = 0;
  rt::Ref<vexel::addons::ui::VxUITabMenu> UI_typebox;
  rt::Ref<vexel::addons::ui::VxUITabMenu> UI_mainbox;
  CheckBox leftCheckbox;
  CheckBox centerCheckbox;
  CheckBox rightCheckbox;
  rt::String curSelectedAnim;
  rt::Ref<rt::Array<rt::String>> animationArray;
  rt::Ref<vexel::addons::ui::VxUIDropDownMenu> animationDropDown;
  InputText animationInputText;
  InputText loopInputText;
  InputText idleInputText;
  InputText imageInputText;
  Stepper scaleStepper;
  Stepper xStepper;
  Stepper yStepper;
  rt::Ref<rt::Array<InputText>> blockPressWhileTypingOn;
  int32_t currentGhosts = 0;
  rt::String lastTab = "Character";
  bool transitioning = false;
  // The load and save dialogs; by name its dialog in progress reads as `_file`.
  rt::Ref<EditorFileDialog> fileDialog;

  void construct();

  void update(double elapsed) override;
  void create() override;
  void getEvent(rt::String name, rt::Value sender, rt::Value data, ParamList params = nullptr) override;

  void addEditorBox();
  void addTypeUI();
  void addAnimationsUI();
  void addCharacterUI();
  void reloadAnimationsDropDown();
  rt::String ClipboardAdd(const rt::String& prefix = "");

  void reloadCharacter();
  void updateCharTypeBox();
  void updateTextBox();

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

  // The save dialog's proposal from the image box: trimmed, cut at the first "_", lower
  // case, no spaces, then ".json".
  static rt::String proposedFileName(const rt::String& imageText);
  // Takes a loaded portrait file and shows it.
  void adoptFile(const rt::Ref<rt::Record>& file);
  // A new offset pair [0, 0].
  static rt::Ref<rt::DynArray> zeroPair();
  // A number of a list; 0 for a missing list or element.
  static double numberAt(const rt::Value& list, int32_t index);
  // The record's animation entries (an empty list when it has none).
  rt::Ref<rt::DynArray> animations() const;

 private:
  CheckBox noAntialiasingCheckbox;

  void chooseLeft();
  void chooseCenter();
  void chooseRight();
  void choosePosition(const char* side);
  void onNoAntialiasing();
  void onAnimationPicked(const rt::String& id);
  void onAddUpdate();
  void onRemove();
  // Both ghosts on that animation: the talking form red, the idle form blue.
  void showOnGhosts(const rt::String& name);
  void writeOffsetTexts(const rt::Value& entry);
  void writeAnimText();
  // The `anim` name of the entry at that index, or null.
  rt::String animNameAt(int32_t index) const;
  // Adds the step to one number of one offset list of the edited animation.
  bool moveOffset(const rt::Value& entry, const char* list, int32_t index, double by);
};

}  // namespace states::editors
