#pragma once
// The mods menu: every folder of the mod list as a row with its icon and name, the
// selected mod's name, icon and description, and buttons that reload the list, turn all
// mods on or off, move the selected mod, open its settings page and toggle it. It writes
// the mod list file whenever it reloads or is left, and restarts the game on leaving
// when a change needs it. Each row is a ModItem, each button a MenuButton.
//
// The screen's bodies are split by concern: ModsMenuState.cpp (the layout and the
// panels), ModsMenuInput.cpp (the frame: keys, mouse, pads, dragging), ModsMenuChanges.cpp
// (the lists, the file, reloading, leaving) and ModsMenuParts.cpp (rows and buttons).
#include <cstdint>

#include "runtime/Array.h"
#include "runtime/Reflect.h"
#include "source/backend/Mods.h"
#include "source/backend/MusicBeatState.h"
#include "source/objects/Alphabet.h"
#include "vexel/VxSprite.h"
#include "vexel/graphics/VxGraphic.h"
#include "vexel/group/VxGroup.h"
#include "vexel/group/VxSpriteGroup.h"
#include "vexel/math/VxPoint.h"
#include "vexel/text/VxText.h"
#include "vexel/tweens/VxTween.h"

namespace states {

// One mod's row: its pack file's name, description, colour and restart flag, its icon
// (animated when its picture holds several 150 x 150 frames) and its settings file's
// entries. Everything is read in the constructor.
class ModItem : public vexel::group::VxTypedSpriteGroup {
  RT_CLASS(ModItem, vexel::group::VxTypedSpriteGroup, "states.ModItem")
 public:
  static constexpr int32_t kDefaultColor = static_cast<int32_t>(0xFF665AFF);

  rt::Ref<vexel::VxSprite> selectBg;
  rt::Ref<vexel::VxSprite> icon;
  rt::Ref<vexel::text::VxText> text;
  int32_t totalFrames = 0;
  rt::String name = "Unknown Mod";
  rt::String desc = "No description provided.";
  int32_t iconFps = 10;
  int32_t bgColor = kDefaultColor;
  rt::Value pack;
  rt::String folder = "unknownMod";
  bool mustRestart = false;
  // The settings file's top-level array, or null.
  rt::Ref<rt::DynArray> settings;

  void construct(const rt::String& folder);
  bool hasSettings() const { return settings && settings->length() > 0; }
};

// A rounded button of the mods menu with a sprite-letter label or a picture. The pointer
// moving over it gives it the focus, a click while focused runs its action; the menu
// also sets the focus from keys and pads.
class MenuButton : public vexel::group::VxTypedSpriteGroup {
  RT_CLASS(MenuButton, vexel::group::VxTypedSpriteGroup, "states.MenuButton")
 public:
  rt::Ref<vexel::VxSprite> bg;
  rt::Ref<objects::Alphabet> textOn;
  rt::Ref<objects::Alphabet> textOff;
  rt::Ref<vexel::VxSprite> icon;
  rt::Value onClick;
  bool enabled = true;
  // Called with the look just set (true: focused).
  rt::Value focusChangeCallback;
  bool onFocus = false;
  bool ignoreCheck = false;
  bool _needACheck = false;

  void construct(double x, double y, int32_t width, int32_t height, const rt::String& text = nullptr,
                 const rt::Ref<vexel::graphics::VxGraphic>& img = nullptr, const rt::Value& onClick = rt::Value(),
                 int32_t animWidth = 0, int32_t animHeight = 0);
  void centerOnBg(const rt::Ref<vexel::VxSprite>& spr);
  void setButtonVisibility(bool show);
  bool set_enabled(bool value);
  bool set_onFocus(bool value);
  // Shows or hides the whole button. The group's visibility reaches every member, the
  // label of the other look included, so the current look is set again.
  void setShown(bool value);
  void update(double elapsed) override;
};

class ModsMenuState : public backend::MusicBeatState {
  RT_CLASS(ModsMenuState, backend::MusicBeatState, "states.ModsMenuState")
 public:
  using Text = vexel::text::VxText;
  using Sprite = rt::Ref<vexel::VxSprite>;

  Sprite bg;
  Sprite icon;
  rt::Ref<objects::Alphabet> modName;
  rt::Ref<Text> modDesc;
  rt::Ref<Text> modRestartText;
  rt::Ref<backend::ModsList> modsList;
  Sprite bgList;
  rt::Ref<MenuButton> buttonReload;
  rt::Ref<MenuButton> buttonEnableAll;
  rt::Ref<MenuButton> buttonDisableAll;
  rt::Ref<rt::Array<rt::Ref<MenuButton>>> buttons;
  rt::Ref<MenuButton> settingsButton;
  Sprite bgTitle;
  Sprite bgDescription;
  Sprite bgButtons;
  rt::Ref<vexel::group::VxTypedGroup> modsGroup;
  int32_t curSelectedMod = 0;
  bool hoveringOnMods = true;
  int32_t curSelectedButton = 0;
  double modNameInitialY = 0;
  double noModsSine = 0;
  rt::Ref<Text> noModsTxt;
  bool _lastControllerMode = false;
  rt::String startMod;
  double nextAttempt = 1;
  bool holdingMod = false;
  vexel::math::VxPoint mouseOffsets;
  double holdingElapsed = 0;
  bool gottaClickAgain = false;
  double holdTime = 0;
  rt::Ref<vexel::tweens::VxTween> colorTween;
  int32_t centerMod = 2;
  bool waitingToRestart = false;

  void construct(const rt::String& startMod = nullptr);
  void create() override;
  void update(double elapsed) override;
  void destroy() override;

  void updateModDisplayData();
  void updateItemPositions();
  void checkToggleButtons();
  void changeSelectedMod(int32_t add = 0, bool isMouseWheel = false);
  void changeSelectedButton(int32_t add = 0);
  rt::Ref<MenuButton> getButton();
  void moveModToPosition(const rt::String& mod = nullptr, int32_t position = 0);
  void saveTxt();
  void reload();

  // The row of folder i of the list; null outside it.
  rt::Ref<ModItem> row(int32_t i) const;

 private:
  void buildNoModsLayout();
  void addIconButtons();
  void dragSelected(double elapsed);
  void buttonInput();
  void leave();
  void lookForNewMods(double elapsed);
  // ENABLE ALL (true) or DISABLE ALL (false).
  void switchAll(bool on);
  void toggleSelected();
  void openSettings();
  void paintRow(const rt::Ref<ModItem>& item, bool enabled);
  bool isEnabled(const rt::String& folder) const;
  // Takes the focus off the focused button, or puts it on it.
  void focus(const rt::Ref<MenuButton>& button, bool on);
  void focusList();
};

}  // namespace states
