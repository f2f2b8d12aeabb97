#pragma once
// The stage-character editor: a character from its file on the player's or the
// opponent's side of the stage, its animation rows, the bar and icon in its colour, a
// frozen ghost pose for lining offsets up, and the four side pages that change it.
//
// The class is split by concern:
//   CharacterEditorState.cpp           construction, names, the screen, leaving, refreshes
//   CharacterEditorStateLoading.cpp    putting a character on the stage, its animation rows
//   CharacterEditorStateAnimations.cpp the "Animations" page
//   CharacterEditorStatePanels.cpp     the "Character", "Settings" and "Ghost" pages
#include <cstdint>

#include "runtime/Array.h"
#include "runtime/Reflect.h"
#include "source/backend/MusicBeatState.h"
#include "source/states/editors/EditorFileDialog.h"
#include "vexel/math/VxPoint.h"

#include "platform/prism/FileReference.h"
#include "source/objects/Bar.h"
#include "source/objects/Character.h"
#include "source/objects/HealthIcon.h"
#include "vexel/VxCamera.h"
#include "vexel/addons/ui/VxUICheckBox.h"
#include "vexel/addons/ui/VxUIDropDownMenu.h"
#include "vexel/addons/ui/VxUIInputText.h"
#include "vexel/addons/ui/VxUINumericStepper.h"
#include "vexel/addons/ui/VxUITabMenu.h"
#include "vexel/group/VxGroup.h"
#include "vexel/group/VxSpriteGroup.h"
#include "vexel/text/VxText.h"
#include "vxanimate/VxAnimate.h"

namespace states::editors {

class CharacterEditorState : public backend::MusicBeatState {
  RT_CLASS(CharacterEditorState, backend::MusicBeatState, "states.editors.CharacterEditorState")
 public:
  using Offset = rt::Array<double>;
  using Text = rt::Ref<vexel::text::VxText>;
  using SpriteGroup = rt::Ref<vexel::group::VxTypedSpriteGroup>;
  using CheckBox = rt::Ref<vexel::addons::ui::VxUICheckBox>;
  using DropDown = rt::Ref<vexel::addons::ui::VxUIDropDownMenu>;
  using InputText = rt::Ref<vexel::addons::ui::VxUIInputText>;
  using Stepper = rt::Ref<vexel::addons::ui::VxUINumericStepper>;
  using TabMenu = rt::Ref<vexel::addons::ui::VxUITabMenu>;

  // Preview objects, on the world camera.
  rt::Ref<objects::Character> character;
  vexel::VxSprite::Ref ghost;
  rt::Ref<vxanimate::VxAnimate> animateGhost;  // the ghost of a texture-atlas character
  rt::String animateGhostImage;                // the atlas animateGhost holds
  vexel::VxSprite::Ref cameraFollowPointer;
  SpriteGroup silhouettes;
  vexel::math::VxPoint dadPosition;
  vexel::math::VxPoint bfPosition;

  // Help overlay and read-outs, on the heads-up camera.
  vexel::VxSprite::Ref helpBg;
  SpriteGroup helpTexts;
  Text cameraZoomText;
  Text frameAdvanceText;
  rt::Ref<objects::Bar> healthBar;
  rt::Ref<objects::HealthIcon> healthIcon;

  // Editing state.
  rt::Ref<Offset> copiedOffset;
  rt::String _char;
  bool _goToPlayState = true;
  rt::Ref<rt::DynArray> anims;  // the character's own animationsArray
  rt::Ref<vexel::group::VxTypedGroup> animsTxtGroup;
  int32_t curAnim = 0;
  rt::Ref<Offset> undoOffsets;
  double ghostAlpha = 0.6;
  rt::String assetFolder;
  rt::Ref<rt::Array<rt::String>> characterList;

  // Cameras and panels.
  rt::Ref<vexel::VxCamera> camEditor;
  rt::Ref<vexel::VxCamera> camHUD;
  TabMenu UI_box;
  TabMenu UI_characterbox;

  // Widgets of the pages; each null until its page is built.
  CheckBox check_player;
  DropDown charDropDown;
  DropDown animationDropDown;
  InputText animationInputText;
  InputText animationNameInputText;
  InputText animationIndicesInputText;
  Stepper animationFramerate;
  CheckBox animationLoopCheckBox;
  InputText imageInputText;
  InputText healthIconInputText;
  InputText vocalsInputText;
  Stepper singDurationStepper;
  Stepper scaleStepper;
  Stepper positionXStepper;
  Stepper positionYStepper;
  Stepper positionCameraXStepper;
  Stepper positionCameraYStepper;
  CheckBox flipXCheckBox;
  CheckBox noAntialiasingCheckBox;
  Stepper healthColorStepperR;
  Stepper healthColorStepperG;
  Stepper healthColorStepperB;

  // Key-repeat timers, in seconds.
  double holdingArrowsTime = 0;
  double holdingArrowsElapsed = 0;
  double holdingFrameTime = 0;
  double holdingFrameElapsed = 0;

  // A null name edits the default character; leaving returns to play unless told not to.
  void construct(const rt::String& character = nullptr, bool goToPlayState = true);

  void update(double elapsed) override;
  void create() override;
  void getEvent(rt::String name, rt::Value sender, rt::Value data, ParamList params = nullptr) override;

  // The screen and its pages.
  void makeUIMenu();
  void addGhostUI();
  void addSettingsUI();
  void addAnimationsUI();
  void addCharacterUI();
  void addHelpScreen();
  void loadBG();

  // The character and its animations.
  void addCharacter(bool reload = false);
  void addAnimation(const rt::String& anim, const rt::String& name, double fps, bool loop,
                    const rt::Ref<rt::Array<int32_t>>& indices);
  static rt::Value newAnim(const rt::String& anim, const rt::String& name);
  static bool predictCharacterIsNotPlayer(const rt::String& name);
  // The frame indices of the indices field's text: read only when it holds a comma.
  static rt::Ref<rt::Array<int32_t>> parseIndices(const rt::String& text);
  void reloadAnimList();
  void reloadAnimationDropDown();
  void reloadCharacterDropDown();
  void reloadCharacterImage();
  void reloadCharacterOptions();
  void updateCharacterPositions();
  void updateHealthBar();
  void updatePointerPos(bool snap = true);
  void updatePresence();
  void updateTextColors();
  // Writes the character being edited as a character file through a save dialog; a
  // dialog already open is left to finish.
  void saveCharacter();
  // The record saveCharacter writes.
  rt::Value characterRecord() const;
  // The save dialog in progress (null when none is open) and its outcomes.
  rt::Ref<prism::FileReference> get__file() const { return fileDialog->_file; }
  rt::Ref<prism::FileReference> set__file(rt::Ref<prism::FileReference> value) { return fileDialog->_file = std::move(value); }
  void onSaveComplete(rt::Value event = {});
  void onSaveCancel(rt::Value event = {});
  void onSaveError(rt::Value event = {});

  // The pages' handlers.
  void onAnimationChosen(const rt::String& id);
  void onAddUpdateAnimation();
  void onRemoveAnimation();
  void onReloadImage();
  void onGetIconColor();
  void onFlipX();
  void onNoAntialiasing();
  void onCharacterSelected(const rt::String& id);
  void onPlayableCharacter();
  void onReloadCharacter();
  void onLoadTemplate();
  void onMakeGhost();
  void onHighlightGhost();
  void onGhostAlphaChange();

  // The character's template: what "Load Template" applies.
  static rt::Value templateCharacter();
  // The most frequent colour of the icon's first frame, opaque black never counted.
  static uint32_t iconColor(const rt::Ref<objects::HealthIcon>& icon);

 private:
  rt::Ref<EditorFileDialog> fileDialog;
  CheckBox highlightGhostCheckBox;  // the Ghost page's "Highlight Ghost"

  void fillAnimationRows();
  void stepFrames(double elapsed, double moveFactor);
  void colorHealthBar();
  rt::String shownAnimation() const;
  void forgetAnimation(const rt::String& anim);
};

}  // namespace states::editors
