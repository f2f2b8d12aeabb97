// The six side panels in their tab box: song, section, note, events, charting and data.
#include "source/backend/VornCamera.h"
#include "source/states/editors/ChartingState.h"
#include "vexel/VxCamera.h"
#include "vexel/VxG.h"

namespace states::editors {

using vexel::VxG;

void ChartingState::makePanelBox() {}
void ChartingState::addPanelBox() {}
void ChartingState::cycleTabs(bool) {}

std::optional<int32_t> ChartingState::dropDownIndex(const DropDown&) { return std::nullopt; }
void ChartingState::selectDropDownLabel(const DropDown&, const rt::String&) {}
bool ChartingState::dropDownOpen(const DropDown&) { return false; }
int32_t ChartingState::chosenEvent() const { return dropDownIndex(eventDropDown).value_or(0); }

void ChartingState::addSongUI() {
  auto camera = initVornCamera();
  camera->follow(camPos, vexel::followStyleValue(vexel::VxCameraFollowStyle::LOCKON), 999);
}

void ChartingState::addSectionUI() {}
void ChartingState::addNoteUI() {
  for (const rt::String& type : *noteTypeList) curNoteTypes->push(type);
}

}  // namespace states::editors
