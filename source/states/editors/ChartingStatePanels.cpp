// The six side panels in their tab box: song, section, note, events, charting and data.
#include "runtime/Num.h"
#include "runtime/Record.h"
#include "source/backend/VornCamera.h"
#include "source/states/editors/ChartingState.h"
#include "vexel/VxCamera.h"
#include "vexel/VxG.h"

namespace states::editors {

using vexel::VxG;
using namespace vexel::addons::ui;

namespace {

constexpr const char* kTabs[] = {"Song", "Section", "Note", "Events", "Charting", "Data"};
// TAB walks the first three tabs only.
constexpr int32_t kCycledTabs = 3;

}  // namespace

void ChartingState::makePanelBox() {
  auto tabs = rt::make<rt::DynArray>();
  for (const char* name : kTabs) tabs->push(rt::Value(rt::record({{"name", rt::Value(name)}, {"label", rt::Value(name)}})));
  UI_box = rt::make<VxUITabMenu>(nullptr, nullptr, tabs, nullptr, true);
  UI_box->resize(kPanelWidth, kPanelHeight);
  UI_box->set_x(kPanelX);
  UI_box->set_y(kPanelY);
  UI_box->scrollFactor.set(0, 0);
}

void ChartingState::addPanelBox() { add(UI_box); }

void ChartingState::cycleTabs(bool back) {
  int32_t tab = UI_box->get_selected_tab();
  if (back) {
    if (--tab < 0) tab = kCycledTabs - 1;
  } else if (++tab >= kCycledTabs) {
    tab = 0;
  }
  UI_box->set_selected_tab(tab);
}

std::optional<int32_t> ChartingState::dropDownIndex(const DropDown& dropDown) {
  if (!dropDown) return std::nullopt;
  const rt::String id = dropDown->get_selectedId();
  if (id.isNull()) return std::nullopt;
  return rt::parseInt(id.text());
}

void ChartingState::selectDropDownLabel(const DropDown& dropDown, const rt::String& label) {
  if (dropDown) dropDown->set_selectedLabel(label);
}

bool ChartingState::dropDownOpen(const DropDown& dropDown) { return dropDown && dropDown->dropPanel && dropDown->dropPanel->visible; }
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
