// Loading and saving week files through the editors' shared dialogs. A load never touches
// a screen: the week waits in `loadedWeek` for the current page's next update.
#include <algorithm>
#include <memory>

#include "source/states/editors/WeekEditorState.h"

namespace states::editors {

const rt::Ref<EditorFileDialog>& WeekEditorState::fileDialog() {
  static const rt::Ref<EditorFileDialog> dialog = rt::make<EditorFileDialog>();
  return dialog;
}

rt::Ref<prism::FileReference> WeekEditorState::get__file() { return fileDialog()->_file; }
rt::Ref<prism::FileReference> WeekEditorState::set__file(rt::Ref<prism::FileReference> value) {
  return fileDialog()->_file = std::move(value);
}

// A week is a record naming its characters and its week name; nothing else is asked of it.
bool WeekEditorState::adoptWeek(const rt::Value& record, const rt::String& fileName) {
  auto week = record.as<rt::Record>();
  if (!week || week->get("weekCharacters").isNull() || week->get("weekName").isNull()) {
    loadError = true;
    loadedWeek = nullptr;
    return false;
  }
  loadedWeek = week;
  weekFileName = fileName.isNull() ? rt::String("") : fileName.substr(0, std::max<int32_t>(0, fileName.length() - 5));
  loadError = false;
  return true;
}

void WeekEditorState::loadWeek() {
  // The chosen file's name is the dialog's, which the procedure lets go before the check.
  auto dialog = std::make_shared<rt::Ref<prism::FileReference>>();
  fileDialog()->load([dialog](const rt::Value& record) {
    return adoptWeek(record, *dialog ? (*dialog)->get_name() : rt::String());
  });
  *dialog = fileDialog()->_file;
}

void WeekEditorState::saveWeek(rt::Ref<rt::Record> week) {
  fileDialog()->save(rt::Value(week), weekFileName + ".json");
}

void WeekEditorState::onLoadComplete(rt::Value event) { fileDialog()->onLoadComplete(event); }
void WeekEditorState::onLoadCancel(rt::Value event) { fileDialog()->onLoadCancel(event); }
void WeekEditorState::onLoadError(rt::Value event) { fileDialog()->onLoadError(event); }
void WeekEditorState::onSaveComplete(rt::Value event) { fileDialog()->onSaveComplete(event); }
void WeekEditorState::onSaveCancel(rt::Value event) { fileDialog()->onSaveCancel(event); }
void WeekEditorState::onSaveError(rt::Value event) { fileDialog()->onSaveError(event); }

}  // namespace states::editors
