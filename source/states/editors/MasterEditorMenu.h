#pragma once
// The editors menu: every editor is reached from here and returns here. The rows name
// the editors; the bar at the bottom shows the mod folder the editors will work in,
// which left and right cycle and which becomes the game's current mod folder at once.
#include <cstdint>

#include "runtime/Array.h"
#include "runtime/Reflect.h"
#include "source/backend/MusicBeatState.h"
#include "vexel/VxState.h"
#include "vexel/group/VxGroup.h"
#include "vexel/text/VxText.h"

namespace states::editors {

class MasterEditorMenu : public backend::MusicBeatState {
  RT_CLASS(MasterEditorMenu, backend::MusicBeatState, "states.editors.MasterEditorMenu")
 public:
  rt::Ref<rt::Array<rt::String>> options;
  rt::Ref<vexel::group::VxTypedGroup> grpTexts;
  // Element 0 is null: no mod folder.
  rt::Ref<rt::Array<rt::String>> directories;
  int32_t curSelected = 0;
  int32_t curDirectory = 0;
  rt::Ref<vexel::text::VxText> directoryTxt;

  void construct();
  void update(double elapsed) override;
  void create() override;
  void changeSelection(int32_t change = 0);
  void changeDirectory(int32_t change = 0);

  // The editor a label opens, and whether it is entered through the loading screen;
  // null for a label no editor answers to.
  struct EditorChoice {
    rt::Ref<vexel::VxState> state;
    bool throughLoading = false;
  };
  static EditorChoice editorFor(const rt::String& label);
};

}  // namespace states::editors
