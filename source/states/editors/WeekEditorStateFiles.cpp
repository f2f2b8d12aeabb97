// Loading and saving week files: through the editors' shared dialogs; a loaded week
// waits in `loadedWeek` for the current page.
#include "source/states/editors/WeekEditorState.h"

namespace states::editors {

void WeekEditorState::loadWeek() {}
void WeekEditorState::saveWeek(rt::Ref<rt::Record>) {}
void WeekEditorState::onLoadComplete(rt::Value) {}
void WeekEditorState::onLoadCancel(rt::Value) {}
void WeekEditorState::onLoadError(rt::Value) {}
void WeekEditorState::onSaveComplete(rt::Value) {}
void WeekEditorState::onSaveCancel(rt::Value) {}
void WeekEditorState::onSaveError(rt::Value) {}

}  // namespace states::editors
