#pragma once
// The week editor: a live mock-up of the story menu for one week record (title, yellow
// band with background and characters, track list, title image and lock), edited on
// the "Week" and "Other" pages of a side panel. Its second page, the song list
// (WeekEditorFreeplayState), edits the same record object; a week loaded on either page
// waits in `loadedWeek` for the current page's next update.
//
// Split by concern: WeekEditorState.cpp (the by-name table, the screen and its
// preview), WeekEditorStatePanels.cpp (the tab pages and widget events) and
// WeekEditorStateFiles.cpp (loading and saving week files through the editors' shared
// EditorFileDialog, whose listeners the static ones here forward to).
#include <cstdint>
#include <initializer_list>

#include "runtime/Array.h"
#include "runtime/Record.h"
#include "runtime/Reflect.h"
#include "source/backend/MusicBeatState.h"
#include "source/objects/MenuItem.h"
#include "source/states/editors/EditorFileDialog.h"
#include "vexel/VxSprite.h"
#include "vexel/addons/ui/VxUICheckBox.h"
#include "vexel/addons/ui/VxUIInputText.h"
#include "vexel/addons/ui/VxUITabMenu.h"
#include "vexel/group/VxGroup.h"
#include "vexel/text/VxText.h"

namespace states::editors {

class WeekEditorState : public backend::MusicBeatState {
  RT_CLASS(WeekEditorState, backend::MusicBeatState, "states.editors.WeekEditorState")
 public:
  using Text = rt::Ref<vexel::text::VxText>;
  using Sprite = rt::Ref<vexel::VxSprite>;
  using InputText = rt::Ref<vexel::addons::ui::VxUIInputText>;
  using CheckBox = rt::Ref<vexel::addons::ui::VxUICheckBox>;
  using InputList = rt::Ref<rt::Array<InputText>>;

  Text txtWeekTitle;
  Sprite bgSprite;
  Sprite lock;
  Text txtTracklist;
  rt::Ref<vexel::group::VxTypedGroup> grpWeekCharacters;
  rt::Ref<objects::MenuItem> weekThing;
  Text missingFileText;
  rt::Ref<rt::Record> weekFile;
  rt::Ref<vexel::addons::ui::VxUITabMenu> UI_box;
  InputList blockPressWhileTypingOn;
  InputText songsInputText;
  InputText backgroundInputText;
  InputText displayNameInputText;
  InputText weekNameInputText;
  InputText weekFileInputText;
  InputText opponentInputText;
  InputText radorurivInputText;
  InputText girlfriendInputText;
  CheckBox hideCheckbox;
  InputText weekBeforeInputText;
  InputText difficultiesInputText;
  CheckBox lockedCheckbox;
  CheckBox hiddenUntilUnlockCheckbox;

  // The week's file name without ".json"; survives screen switches.
  static rt::String weekFileName;
  // A week just read from a file, for the current page's next update.
  static rt::Ref<rt::Record> loadedWeek;
  static bool loadError;

  // Without a week: the default one, and the file name back to "week1".
  void construct(rt::Ref<rt::Record> week = nullptr);

  void update(double elapsed) override;
  void create() override;
  void getEvent(rt::String name, rt::Value sender, rt::Value data, ParamList params = nullptr) override;

  void addEditorBox();
  void addWeekUI();
  void addOtherUI();
  void reloadAllShit();
  void reloadBG();
  void reloadWeekThing();
  void recalculateStuffPosition();
  void updateText();

  // ---- week files (both pages call these) ----
  static void loadWeek();
  static void saveWeek(rt::Ref<rt::Record> week);
  static void onLoadComplete(rt::Value event = {});
  static void onLoadCancel(rt::Value event = {});
  static void onLoadError(rt::Value event = {});
  static void onSaveComplete(rt::Value event = {});
  static void onSaveCancel(rt::Value event = {});
  static void onSaveError(rt::Value event = {});
  // The dialog in progress (the shared procedure's), or null.
  static rt::Ref<prism::FileReference> get__file();
  static rt::Ref<prism::FileReference> set__file(rt::Ref<prism::FileReference> value);
  static const rt::Ref<EditorFileDialog>& fileDialog();

  // ---- shared with the song-list page ----
  // The typing rule: the first focused input switches the volume keys off and loses
  // its focus on ENTER; true while one has focus (the page's keys stay off). Without
  // focus the volume keys come back on.
  static bool typingBlocksKeys(const InputList& inputs);
  // The page's three buttons along the bottom at y: centred on the screen, each moved by
  // its shift (label, shift, click action).
  struct BottomButton {
    const char* label;
    double shift;
    rt::Value click;
  };
  static void addBottomButtons(backend::MusicBeatState& page, double y, std::initializer_list<BottomButton> buttons);
  // ESCAPE: back to the editors menu with the menu music.
  static void leaveToEditorsMenu();
  // A member shown as text: a missing or null one as "".
  static rt::String textOf(const rt::Value& value);
  // The week's `songs` list; null when missing or not a list.
  static rt::Ref<rt::DynArray> songsOf(const rt::Ref<rt::Record>& week);
  // Element i of a list value (a song entry, a colour); null past its end or for a
  // value that is no list.
  static rt::Value elementAt(const rt::Value& list, int32_t i);

 private:
  // The image under "images/" is a mod file or an asset of the game's libraries.
  static bool imageExists(const rt::String& path);
  void onHideStoryMode();
  void onLocked();
  void onHiddenUntilUnlocked();
  void onLoadWeekClick();
  void onFreeplayClick();
  void onSaveWeekClick();
  void songsFromInput();
  // The check of a loaded file: a week is pending in `loadedWeek`, named by its file.
  static bool adoptWeek(const rt::Value& record, const rt::String& fileName);
  InputText addInput(double x, double y, int32_t width);
};

}  // namespace states::editors
