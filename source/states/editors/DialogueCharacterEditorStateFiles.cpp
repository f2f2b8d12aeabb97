// The portrait editor's portrait files: loaded through the open dialog, saved through the
// save dialog.
#include "runtime/StringTools.h"
#include "runtime/Trace.h"
#include "source/states/editors/CharacterEditorData.h"
#include "source/states/editors/DialogueCharacterEditorState.h"

namespace states::editors {


// The first callback judges the picked file and the second receives the record, which goes to
// adoptFile. A record without a "dialogue_pos" field is refused, since that field marks a portrait
// file here.
void DialogueCharacterEditorState::loadCharacter() {
  // A file that is not JSON says so; one without a path or text, or JSON that is no
  // portrait file, is passed over in silence.
  fileDialog->load(
      [](const EditorFileDialog::Loaded& loaded) {
        if (loaded.notJson) RT_TRACE(rt::String("Problem loading file"));
        auto file = loaded.record.as<rt::Record>();
        return file && !file->get("dialogue_pos").isNull();
      },
      [weak = rt::WeakRef<DialogueCharacterEditorState>(this)](const rt::Value& record) {
        // The dialog can answer after the editor has gone, so the callback holds a weak reference
        // and does nothing when the lock fails.
        if (auto self = weak.lock()) self->adoptFile(record.as<rt::Record>());
      });
}

void DialogueCharacterEditorState::adoptFile(const rt::Ref<rt::Record>& file) {
  // The loaded record itself becomes the edited one, not a copy, so later edits land in the object
  // that saveCharacter hands to the dialog. It must be set before the calls below, which rebuild
  // the preview from it.
  character->jsonFile = rt::Value(file);
  reloadCharacter();
  reloadAnimationsDropDown();
  updateCharTypeBox();
  updateTextBox();
  daText->resetDialogue();
  const rt::Value image = file->get("image");
  imageInputText->set_text(image.isNull() ? rt::String("") : image.toText());
  scaleStepper->set_value(file->get("scale").toFloat());
  const rt::Value position = file->get("position");
  xStepper->set_value(numberAt(position, 0));
  yStepper->set_value(numberAt(position, 1));
}

void DialogueCharacterEditorState::onLoadComplete(rt::Value event) { fileDialog->onLoadComplete(event); }
void DialogueCharacterEditorState::onLoadCancel(rt::Value event) { fileDialog->onLoadCancel(event); }
void DialogueCharacterEditorState::onLoadError(rt::Value event) { fileDialog->onLoadError(event); }
void DialogueCharacterEditorState::onSaveComplete(rt::Value event) { fileDialog->onSaveComplete(event); }
void DialogueCharacterEditorState::onSaveCancel(rt::Value event) { fileDialog->onSaveCancel(event); }
void DialogueCharacterEditorState::onSaveError(rt::Value event) { fileDialog->onSaveError(event); }

// " Big Cat_talk " gives "bigcat.json". Empty text, or text starting with "_", leaves just
// ".json".
rt::String DialogueCharacterEditorState::proposedFileName(const rt::String& imageText) {
  rt::String name = rt::trim(imageText.isNull() ? rt::String("") : imageText);
  const int32_t cut = name.indexOf("_");
  if (cut >= 0) name = name.substr(0, cut);
  return rt::replace(name.toLowerCase(), " ", "") + ".json";
}

// The file name follows the text now in the image box, while the content is the record as it
// stands.
void DialogueCharacterEditorState::saveCharacter() {
  fileDialog->save(character->jsonFile, proposedFileName(imageInputText->text));
}

}  // namespace states::editors
