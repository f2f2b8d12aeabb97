#pragma once
// The week editor's song-list page: the week's songs as the song list shows them (a row
// of letters and the health icon per song, over a background tinted with the selected
// song's colour), with a one-tab panel for the selected song's icon and colour (copied
// and pasted as "r,g,b" through the clipboard) and the week's song-list visibility. It
// edits the very record of the first page (WeekEditorState).
#include <cstdint>

#include "runtime/Array.h"
#include "runtime/Record.h"
#include "runtime/Reflect.h"
#include "source/backend/MusicBeatState.h"
#include "source/objects/HealthIcon.h"
#include "vexel/VxSprite.h"
#include "vexel/addons/ui/VxUICheckBox.h"
#include "vexel/addons/ui/VxUIInputText.h"
#include "vexel/addons/ui/VxUINumericStepper.h"
#include "vexel/addons/ui/VxUITabMenu.h"
#include "vexel/group/VxGroup.h"

namespace states::editors {

class WeekEditorFreeplayState : public backend::MusicBeatState {
  RT_CLASS(WeekEditorFreeplayState, backend::MusicBeatState, "states.editors.WeekEditorFreeplayState")
 public:
  using Stepper = rt::Ref<vexel::addons::ui::VxUINumericStepper>;

  rt::Ref<rt::Record> weekFile;
  rt::Ref<vexel::VxSprite> bg;
  rt::Ref<vexel::group::VxTypedGroup> grpSongs;
  rt::Ref<rt::Array<rt::Ref<objects::HealthIcon>>> iconArray;
  int32_t curSelected = 0;
  rt::Ref<vexel::addons::ui::VxUITabMenu> UI_box;
  Stepper bgColorStepperR;
  Stepper bgColorStepperG;
  Stepper bgColorStepperB;
  rt::Ref<vexel::addons::ui::VxUIInputText> iconInputText;

  // The week record itself (not a copy); without one, the default week.
  void construct(rt::Ref<rt::Record> week = nullptr);

  void update(double elapsed) override;
  void create() override;
  void getEvent(rt::String name, rt::Value sender, rt::Value data, ParamList params = nullptr) override;

  void addEditorBox();
  void addFreeplayUI();
  void changeSelection(int32_t change = 0);
  void updateBG();

 private:
  // The selected song entry, or null (no songs, or an entry that is no list).
  rt::Ref<rt::DynArray> selectedSong() const;
  void copyColor();
  void pasteColor();
  void onHideFreeplay();
  void onLoadWeekClick();
  void onStoryModeClick();
  void onSaveWeekClick();
  rt::Ref<vexel::addons::ui::VxUICheckBox> hideFreeplayCheckbox;
  rt::Ref<rt::Array<rt::Ref<vexel::addons::ui::VxUIInputText>>> typingInputs;  // the icon input
};

}  // namespace states::editors
