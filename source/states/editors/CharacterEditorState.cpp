// Construction, the by-name table, the screen's set-up, the frame step and leaving, and
// the refreshes the pages call after each change.
#include "source/states/editors/CharacterEditorState.h"
#include "source/states/editors/CharacterEditorData.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "runtime/Function.h"
#include "runtime/Num.h"
#include "runtime/StringTools.h"
#include "source/backend/ClientPrefs.h"
#include "source/backend/DiscordClient.h"
#include "source/backend/Paths.h"
#include "source/backend/VornCamera.h"
#include "source/objects/BGSprite.h"
#include "source/objects/Bar.h"
#include "source/objects/Character.h"
#include "source/objects/HealthIcon.h"
#include "source/states/EditorScreens.h"
#include "source/states/PlayState.h"
#include "source/states/editors/EditorTyping.h"
#include "source/states/editors/MasterEditorMenu.h"
#include "vexel/VxCamera.h"
#include "vexel/VxG.h"
#include "vexel/addons/ui/VxUICheckBox.h"
#include "vexel/addons/ui/VxUIInputText.h"
#include "vexel/addons/ui/VxUINumericStepper.h"
#include "vexel/addons/ui/VxUITabMenu.h"
#include "vexel/group/VxGroup.h"
#include "vexel/group/VxSpriteGroup.h"
#include "vexel/input/keyboard/VxKey.h"
#include "vexel/input/keyboard/VxKeyboard.h"
#include "vexel/input/mouse/VxMouse.h"
#include "vexel/math/VxMath.h"
#include "vexel/system/debug/interaction/tools/Pointer.h"
#include "vexel/system/frontEnds/CameraFrontEnd.h"
#include "vexel/system/frontEnds/SoundFrontEnd.h"
#include "vexel/text/VxText.h"
#include "vxanimate/VxAnimate.h"

namespace states::editors {

using backend::ClientPrefs;
using backend::Paths;
using vexel::VxG;
using vexel::input::keyboard::VxKey;
using namespace charedit;

// The play state's debug key opens this editor on the opponent.
static const bool openedFromPlay = (EditorScreens::character = [](const rt::String& name) {
  // The assignment runs during static initialisation. The comma operator then yields true, so the
  // bool exists only to give the assignment a place to run, and nothing needs to read it.
  return rt::Ref<backend::MusicBeatState>(rt::make<CharacterEditorState>(name));
}, true);

// The names under which reflection reaches the members. colorHealthBar and stepFrames are not
// listed and are reached through updateHealthBar and update.
RT_REGISTER(CharacterEditorState)
void CharacterEditorState::bind(rt::ClassBuilder<CharacterEditorState>& c) {
  using S = CharacterEditorState;
  c.field("character", &S::character);
  c.field("ghost", &S::ghost);
  c.field("animateGhost", &S::animateGhost);
  c.field("animateGhostImage", &S::animateGhostImage);
  c.field("cameraFollowPointer", &S::cameraFollowPointer);
  c.field("silhouettes", &S::silhouettes);
  c.field("dadPosition", &S::dadPosition);
  c.field("bfPosition", &S::bfPosition);
  c.field("helpBg", &S::helpBg);
  c.field("helpTexts", &S::helpTexts);
  c.field("cameraZoomText", &S::cameraZoomText);
  c.field("frameAdvanceText", &S::frameAdvanceText);
  c.field("healthBar", &S::healthBar);
  c.field("healthIcon", &S::healthIcon);
  c.field("copiedOffset", &S::copiedOffset);
  c.field("_char", &S::_char);
  c.field("_goToPlayState", &S::_goToPlayState);
  c.field("anims", &S::anims);
  c.field("animsTxtGroup", &S::animsTxtGroup);
  c.field("curAnim", &S::curAnim);
  c.field("undoOffsets", &S::undoOffsets);
  c.field("ghostAlpha", &S::ghostAlpha);
  c.field("assetFolder", &S::assetFolder);
  c.field("characterList", &S::characterList);
  // The only entry here that goes through accessors; plain reads and writes by name call them too.
  c.property("_file", &S::get__file, &S::set__file).plainReadUsesGetter().plainWriteUsesSetter();
  c.field("camEditor", &S::camEditor);
  c.field("camHUD", &S::camHUD);
  c.field("UI_box", &S::UI_box);
  c.field("UI_characterbox", &S::UI_characterbox);
  c.field("check_player", &S::check_player);
  c.field("charDropDown", &S::charDropDown);
  c.field("animationDropDown", &S::animationDropDown);
  c.field("animationInputText", &S::animationInputText);
  c.field("animationNameInputText", &S::animationNameInputText);
  c.field("animationIndicesInputText", &S::animationIndicesInputText);
  c.field("animationFramerate", &S::animationFramerate);
  c.field("animationLoopCheckBox", &S::animationLoopCheckBox);
  c.field("imageInputText", &S::imageInputText);
  c.field("healthIconInputText", &S::healthIconInputText);
  c.field("vocalsInputText", &S::vocalsInputText);
  c.field("singDurationStepper", &S::singDurationStepper);
  c.field("scaleStepper", &S::scaleStepper);
  c.field("positionXStepper", &S::positionXStepper);
  c.field("positionYStepper", &S::positionYStepper);
  c.field("positionCameraXStepper", &S::positionCameraXStepper);
  c.field("positionCameraYStepper", &S::positionCameraYStepper);
  c.field("flipXCheckBox", &S::flipXCheckBox);
  c.field("noAntialiasingCheckBox", &S::noAntialiasingCheckBox);
  c.field("healthColorStepperR", &S::healthColorStepperR);
  c.field("healthColorStepperG", &S::healthColorStepperG);
  c.field("healthColorStepperB", &S::healthColorStepperB);
  c.field("holdingArrowsTime", &S::holdingArrowsTime);
  c.field("holdingArrowsElapsed", &S::holdingArrowsElapsed);
  c.field("holdingFrameTime", &S::holdingFrameTime);
  c.field("holdingFrameElapsed", &S::holdingFrameElapsed);

  c.method("update", &S::update, {"elapsed"});
  c.method("create", &S::create);
  c.method("getEvent", &S::getEvent, {"id", "sender", "data", {"params", rt::Value()}});
  c.method("makeUIMenu", &S::makeUIMenu);
  c.method("addGhostUI", &S::addGhostUI);
  c.method("addSettingsUI", &S::addSettingsUI);
  c.method("addAnimationsUI", &S::addAnimationsUI);
  c.method("addCharacterUI", &S::addCharacterUI);
  c.method("addHelpScreen", &S::addHelpScreen);
  c.method("loadBG", &S::loadBG);
  c.method("addCharacter", &S::addCharacter, {{"reload", false}});
  c.method("addAnimation", &S::addAnimation, {"anim", "name", "fps", "loop", "indices"});
  c.staticMethod("newAnim", &S::newAnim, {"anim", "name"});
  c.staticMethod("predictCharacterIsNotPlayer", &S::predictCharacterIsNotPlayer, {"name"});
  c.staticMethod("parseIndices", &S::parseIndices, {"text"});
  c.method("reloadAnimList", &S::reloadAnimList);
  c.method("reloadAnimationDropDown", &S::reloadAnimationDropDown);
  c.method("reloadCharacterDropDown", &S::reloadCharacterDropDown);
  c.method("reloadCharacterImage", &S::reloadCharacterImage);
  c.method("reloadCharacterOptions", &S::reloadCharacterOptions);
  c.method("updateCharacterPositions", &S::updateCharacterPositions);
  c.method("updateHealthBar", &S::updateHealthBar);
  c.method("updatePointerPos", &S::updatePointerPos, {{"snap", true}});
  c.method("updatePresence", &S::updatePresence);
  c.method("updateTextColors", &S::updateTextColors);
  c.method("saveCharacter", &S::saveCharacter);
  c.method("characterRecord", &S::characterRecord);
  c.method("onSaveComplete", &S::onSaveComplete, {{"_", rt::Value()}});
  c.method("onSaveCancel", &S::onSaveCancel, {{"_", rt::Value()}});
  c.method("onSaveError", &S::onSaveError, {{"_", rt::Value()}});
  c.method("onAnimationChosen", &S::onAnimationChosen, {"id"});
  c.method("onAddUpdateAnimation", &S::onAddUpdateAnimation);
  c.method("onRemoveAnimation", &S::onRemoveAnimation);
  c.method("onReloadImage", &S::onReloadImage);
  c.method("onGetIconColor", &S::onGetIconColor);
  c.method("onFlipX", &S::onFlipX);
  c.method("onNoAntialiasing", &S::onNoAntialiasing);
  c.method("onCharacterSelected", &S::onCharacterSelected, {"id"});
  c.method("onPlayableCharacter", &S::onPlayableCharacter);
  c.method("onReloadCharacter", &S::onReloadCharacter);
  c.method("onLoadTemplate", &S::onLoadTemplate);
  c.method("onMakeGhost", &S::onMakeGhost);
  c.method("onHighlightGhost", &S::onHighlightGhost);
  c.method("onGhostAlphaChange", &S::onGhostAlphaChange);
  c.staticMethod("templateCharacter", &S::templateCharacter);
  // A null name is accepted, and construct replaces it with the default character.
  c.constructor<rt::String, bool>({{"character", rt::Value()}, {"goToPlayState", true}});
}

void CharacterEditorState::construct(const rt::String& name, bool goToPlayState) {
  fileDialog = rt::make<EditorFileDialog>();
  characterList = rt::make<rt::Array<rt::String>>();
  assetFolder = "week1";
  // Null means there is nothing to undo; Ctrl+Z tests for it.
  undoOffsets = nullptr;
  holdingFrameElapsed = holdingFrameTime = holdingArrowsElapsed = holdingArrowsTime = 0;
  ghostAlpha = 0.6;
  curAnim = 0;
  anims = nullptr;
  // Starts as a zero pair, so pasting before any copy sets the offset to 0, 0.
  copiedOffset = rt::make<Offset>(std::initializer_list<double>{0, 0});
  bfPosition = vexel::math::VxPoint::weak(0, 0);
  dadPosition = vexel::math::VxPoint::weak(0, 0);
  _char = name.isNull() ? objects::Character::DEFAULT_CHARACTER : name;
  // Decides where Escape leads: to the play state when true, to the editor menu when false.
  _goToPlayState = goToPlayState;
  MusicBeatState::construct();
}

namespace {

constexpr const char* kHelpText =
    "CAMERA\n\t\t\nE/Q - Camera Zoom In/Out\n\t\t\nJ/K/L/I - Move Camera\n\t\t\nR - Reset Camera Zoom\n\t\t\n\n\t\t\n"
    "CHARACTER\n\t\t\nCtrl + R - Reset Current Offset\n\t\t\nCtrl + C - Copy Current Offset\n\t\t\n"
    "Ctrl + V - Paste Copied Offset on Current Animation\n\t\t\nCtrl + Z - Undo Last Paste or Reset\n\t\t\n"
    "W/S - Previous/Next Animation\n\t\t\nSpace - Replay Animation\n\t\t\n"
    "Arrow Keys/Mouse & Right Click - Move Offset\n\t\t\nA/D - Frame Advance (Back/Forward)\n\t\t\n\n\t\t\n"
    "OTHER\n\t\t\nF12 - Toggle Silhouettes\n\t\t\nHold Shift - Move Offsets 10x faster and Camera 4x faster\n\t\t\n"
    "Hold Control - Move camera 4x slower";

// A white, black-rimmed read-out of the heads-up layer.
void readOut(const vexel::text::VxText::Ref& text, const char* alignment) {
  text->setFormat(nullptr, 16, static_cast<int32_t>(0xFFFFFFFFu), alignment,
                  vexel::text::VxTextBorderStyle::OUTLINE_FAST, static_cast<int32_t>(0xFF000000u));
  // Ignoring the scroll keeps the text in place while the editor camera is panned.
  text->scrollFactor.set(0, 0);
  text->set_borderSize(1);
}

bool justPressed(int32_t key) { return VxG::keys && VxG::keys->justPressed->check(key); }

}  // namespace

// Also sets the two anchor points that the silhouettes and updateCharacterPositions read, so it
// has to run before either. The asset level is switched to assetFolder for the stage images only.
void CharacterEditorState::loadBG() {
  const rt::String level = Paths::currentLevel;
  Paths::setCurrentLevel(assetFolder);
  add(rt::make<objects::BGSprite>("stageback", -600, -200, 0.9, 0.9));
  auto front = rt::make<objects::BGSprite>("stagefront", -650, 600, 0.9, 0.9);
  front->setGraphicSize(std::trunc(front->get_width() * 1.1));
  front->updateHitbox();
  add(front);
  dadPosition->set(100, 100);
  bfPosition->set(770, 100);
  // Puts back the caller's level; otherwise later asset lookups would go on searching the stage's
  // folder.
  Paths::setCurrentLevel(level);
}

// The order matters: the stage sets the anchors, the character must exist before the health icon
// and the pointer are built from it, and the menu comes before updateHealthBar so that the colour
// steppers receive their values.
void CharacterEditorState::create() {
  if (ClientPrefs::data->cacheOnGPU) Paths::clearStoredMemory();
  // The editor is silent. Leaving for the editor menu starts the menu music again in update.
  if (VxG::sound && VxG::sound->music) VxG::sound->music->stop();
  camEditor = initVornCamera();
  camHUD = rt::make<vexel::VxCamera>();
  // Clears the alpha byte and keeps the colour, so the interface camera does not paint over the
  // stage: 0xFF000000 becomes 0.
  camHUD->bgColor = camHUD->bgColor & 0x00FFFFFF;
  // With false it is not a default camera, which is why each interface element below is assigned
  // to it explicitly.
  VxG::cameras->add(camHUD, false);

  loadBG();
  animsTxtGroup = rt::make<vexel::group::VxTypedGroup>();

  silhouettes = rt::make<vexel::group::VxTypedSpriteGroup>();
  add(silhouettes);
  const auto silhouette = [&](const char* image, double x, double y, double offsetX, double offsetY) {
    auto sprite = rt::make<objects::BGSprite>(image, x, y);
    sprite->offset->set(offsetX, offsetY);
    sprite->set_antialiasing(ClientPrefs::data->antialiasing);
    // The silhouettes are still pictures, so they need no update calls.
    sprite->active = false;
    silhouettes->add(sprite);
  };
  silhouette("editors/silhouetteDad", dadPosition->x, dadPosition->y, -4, 1);
  // The second figure stands 350 below its anchor: with the anchor at (770, 100) the picture goes
  // to (770, 450).
  silhouette("editors/silhouetteBF", bfPosition->x, bfPosition->y + 350, -6, 2);
  silhouettes->set_alpha(0.25);

  // Added before the character so that it is drawn behind it; hidden for now.
  ghost = rt::make<vexel::VxSprite>();
  ghost->set_visible(false);
  ghost->set_alpha(ghostAlpha);
  add(ghost);

  // From the health icon on, the code reads the character without a null test, so this call cannot
  // move further down.
  addCharacter();

  cameraFollowPointer = rt::make<vexel::VxSprite>();
  cameraFollowPointer->loadGraphic(rt::Value(rt::make<vexel::system::debug::interaction::tools::GraphicCursorCross>()));
  cameraFollowPointer->setGraphicSize(40, 40);
  cameraFollowPointer->updateHitbox();
  add(cameraFollowPointer);

  healthBar = rt::make<objects::Bar>(30, VxG::height - 75);
  healthBar->scrollFactor.set(0, 0);
  add(healthBar);
  healthBar->set_cameras(onlyOn(camHUD));

  healthIcon = rt::make<objects::HealthIcon>(character->healthIcon, false, false);
  healthIcon->set_y(VxG::height - 150);
  add(healthIcon);
  healthIcon->set_cameras(onlyOn(camHUD));

  animsTxtGroup->set_cameras(onlyOn(camHUD));
  add(animsTxtGroup);

  auto tip = rt::make<vexel::text::VxText>(VxG::width - 300, VxG::height - 24, 300, "Press F1 for Help", 16);
  tip->set_cameras(onlyOn(camHUD));
  readOut(tip, "right");
  tip->active = false;
  add(tip);

  cameraZoomText = rt::make<vexel::text::VxText>(0, 50, 200, "Zoom: 1x");
  readOut(cameraZoomText, "center");
  cameraZoomText->screenCenter(vexel::util::VxAxes::X);
  cameraZoomText->set_cameras(onlyOn(camHUD));
  add(cameraZoomText);

  frameAdvanceText = rt::make<vexel::text::VxText>(0, 75, 350, "");
  readOut(frameAdvanceText, "center");
  frameAdvanceText->screenCenter(vexel::util::VxAxes::X);
  frameAdvanceText->set_cameras(onlyOn(camHUD));
  add(frameAdvanceText);

  // Built after the read-outs, so that the help screen is drawn over them.
  addHelpScreen();
  VxG::mouse->set_visible(true);
  VxG::camera->set_zoom(1);
  makeUIMenu();
  // Snaps the camera to the character's focus point, which needs the pointer sprite created above.
  updatePointerPos();
  updateHealthBar();
  character->finishAnimation();
  if (ClientPrefs::data->cacheOnGPU) Paths::clearUnusedMemory();
  MusicBeatState::create();
}

// Builds a dark sheet and one text per line, both hidden until F1. update toggles the two together
// and takes the sheet's visibility as the state of the whole help screen.
void CharacterEditorState::addHelpScreen() {
  helpBg = rt::make<vexel::VxSprite>();
  helpBg->makeGraphic(1, 1, static_cast<int32_t>(0xFF000000u));
  // A single pixel is stretched to the size of the screen. updateHitbox must follow, because
  // scaling alone grows the sprite around its centre and leaves its size at one pixel.
  helpBg->scale->set(VxG::width, VxG::height);
  helpBg->updateHitbox();
  helpBg->set_alpha(0.6);
  helpBg->set_cameras(onlyOn(camHUD));
  helpBg->set_visible(false);
  helpBg->active = false;
  add(helpBg);

  const auto pieces = rt::String(kHelpText).split("\n");
  // Half the number of pieces, blank ones included, which centres the block vertically.
  const double half = pieces.size() / 2.0;
  helpTexts = rt::make<vexel::group::VxTypedSpriteGroup>();
  helpTexts->set_cameras(onlyOn(camHUD));
  for (size_t i = 0; i < pieces.size(); ++i) {
    const rt::String& piece = pieces[i];
    // Skipped pieces still count in i, so they leave an empty row in the layout.
    if (piece.length() < 2) continue;
    auto line = rt::make<vexel::text::VxText>(0, 0, 600, piece, 16);
    readOut(line, "center");
    line->screenCenter();
    // Each piece gets a 16-pixel row relative to the middle. With 10 pieces, piece 0 sits 80 above
    // the centre and piece 7 sits 32 below it.
    line->set_y(line->y + (static_cast<double>(i) - half) * 16);
    line->active = false;
    helpTexts->add(line);
  }
  helpTexts->set_visible(false);
  helpTexts->active = false;
  add(helpTexts);
}

namespace {

bool held(int32_t key) { return VxG::keys && VxG::keys->pressed->check(key); }

// The record's offsets as the rows show them, [x,y].
rt::String offsetsText(const rt::Value& offsets) { return offsets.toText(); }

}  // namespace

// Handles camera, animation choice, offset editing, frame stepping and leaving, in that order. The
// offset steps change the character directly and set offsetChanged; one block further down then
// copies the result to the animation record, its row of text and the character's offset table.
void CharacterEditorState::update(double elapsed) {
  MusicBeatState::update(elapsed);
  // While a text box has the focus the shortcuts are skipped, or typing an "r" would reset the
  // zoom and Escape would leave the editor.
  if (EditorTyping::focusedInput(std::array{animationInputText, animationNameInputText, animationIndicesInputText,
                                            imageInputText, healthIconInputText, vocalsInputText}))
    return;

  const bool shift = held(VxKey::SHIFT), control = held(VxKey::CONTROL);
  // Shift multiplies camera movement by 4 and offset steps by 10, while Control quarters the
  // camera. Both together cancel out for the camera: 4 * 0.25 = 1.
  const double moveFactor = shift ? 4 : 1, offsetStep = shift ? 10 : 1, slowFactor = control ? 0.25 : 1;
  bool offsetChanged = false;

  const auto& camera = VxG::camera;
  // 500 pixels per second: a frame of 0.02 s moves 10 pixels, or 40 with Shift.
  const double pan = elapsed * 500 * moveFactor * slowFactor;
  if (held(VxKey::J)) camera->scroll->set_x(camera->scroll->x - pan);
  if (held(VxKey::K)) camera->scroll->set_y(camera->scroll->y + pan);
  if (held(VxKey::L)) camera->scroll->set_x(camera->scroll->x + pan);
  if (held(VxKey::I)) camera->scroll->set_y(camera->scroll->y - pan);

  const double zoom = camera->zoom;
  // Without the Control test, Ctrl+R, which resets the offset below, would reset the zoom as well.
  if (justPressed(VxKey::R) && !control) {
    camera->set_zoom(1);
  } else if (held(VxKey::E) && camera->zoom < 3) {
    // The step is proportional to the current zoom, so zooming feels even at each scale. From zoom
    // 2, a frame of 0.02 s adds 0.04. The limits are 0.1 and 3.
    camera->set_zoom(std::min(3.0, camera->zoom + elapsed * camera->zoom * moveFactor * slowFactor));
  } else if (held(VxKey::Q) && camera->zoom > 0.1) {
    camera->set_zoom(std::max(0.1, camera->zoom - elapsed * camera->zoom * moveFactor * slowFactor));
  }
  if (camera->zoom != zoom)
    cameraZoomText->set_text("Zoom: " + rt::String(rt::floatToText(vexel::math::VxMath::roundDecimal(camera->zoom, 2))) +
                             "x");

  if (anims && anims->length() > 1) {
    int32_t step = 0;
    if (justPressed(VxKey::W)) step = -1;
    else if (justPressed(VxKey::S)) step = 1;
    if (step != 0) {
      // The stored offset belongs to the animation being left; kept, Ctrl+Z would apply it to the
      // next one.
      undoOffsets = nullptr;
      // Wraps at both ends: with five animations, going back from 0 gives 4.
      curAnim = vexel::math::VxMath::wrap(curAnim + step, 0, anims->length() - 1);
      character->playAnim(rt::Reflect::field(anims->get(curAnim), "anim").toText(), true);
      updateTextColors();
    }
  }

  const auto& offset = character->offset;
  const auto nudge = [&](bool left, bool right, bool up, bool down) {
    // The offset is subtracted from the drawn position, so the left key increases x to move the
    // picture left. Opposite keys held together cancel.
    offset->set_x(offset->x + ((left ? 1 : 0) - (right ? 1 : 0)) * offsetStep);
    offset->set_y(offset->y + ((up ? 1 : 0) - (down ? 1 : 0)) * offsetStep);
    offsetChanged = true;
  };
  {
    const bool l = justPressed(VxKey::LEFT), r = justPressed(VxKey::RIGHT), u = justPressed(VxKey::UP),
               d = justPressed(VxKey::DOWN);
    // A fresh press moves one step at once; the block below adds the repeat for a held key.
    if (l || r || u || d) nudge(l, r, u, d);
  }
  {
    const bool l = held(VxKey::LEFT), r = held(VxKey::RIGHT), u = held(VxKey::UP), d = held(VxKey::DOWN);
    if (l || r || u || d) {
      holdingArrowsTime += elapsed;
      // Repeating starts after 0.6 s of holding, so that a short tap stays a single step.
      if (holdingArrowsTime > 0.6) {
        holdingArrowsElapsed += elapsed;
        // Repeats at 60 steps per second whatever the frame rate and carries the remainder over.
        // From zero, a frame of 0.04 s gives two steps and leaves about 0.007 s.
        while (holdingArrowsElapsed > 1.0 / 60) {
          nudge(l, r, u, d);
          holdingArrowsElapsed -= 1.0 / 60;
        }
      }
    } else {
      holdingArrowsTime = 0;
    }
  }
  const auto& mouse = VxG::mouse;
  if (mouse->get_pressedRight() && (mouse->get_deltaScreenX() != 0 || mouse->get_deltaScreenY() != 0)) {
    // The sign makes the picture follow the mouse: dragging 5 pixels right lowers x by 5, which
    // shifts the picture 5 to the right.
    offset->set_x(offset->x - mouse->get_deltaScreenX());
    offset->set_y(offset->y - mouse->get_deltaScreenY());
    offsetChanged = true;
  }
  if (control) {
    const auto pair = [](double x, double y) { return rt::make<Offset>(std::initializer_list<double>{x, y}); };
    // A missing list or a list that is too short reads as 0.
    const auto at = [](const rt::Ref<Offset>& list, int32_t i) { return list && i < list->length() ? list->get(i) : 0.0; };
    if (justPressed(VxKey::C)) {
      copiedOffset = pair(offset->x, offset->y);
      offsetChanged = true;
    } else if (justPressed(VxKey::V)) {
      // Saved before the paste overwrites the offset. There is one undo level, filled by paste and
      // reset but not by arrow keys or dragging.
      undoOffsets = pair(offset->x, offset->y);
      offset->set(at(copiedOffset, 0), at(copiedOffset, 1));
      offsetChanged = true;
    } else if (justPressed(VxKey::R)) {
      undoOffsets = pair(offset->x, offset->y);
      offset->set(0, 0);
      offsetChanged = true;
    } else if (justPressed(VxKey::Z) && undoOffsets) {
      // The saved pair is kept, so pressing Ctrl+Z after further nudges returns to the same offset
      // again.
      offset->set(at(undoOffsets, 0), at(undoOffsets, 1));
      offsetChanged = true;
    }
  }
  // Null when no animation list exists or the index lies outside it; the offset is then not
  // recorded anywhere.
  const rt::Value record = anims && curAnim >= 0 && curAnim < anims->length() ? anims->get(curAnim) : rt::Value();
  if (offsetChanged && !record.isNull()) {
    const rt::Value offsets = rt::Reflect::field(record, "offsets");
    if (auto list = offsets.as<rt::ArrayBase>()) {
      // The record, which is what the row shows, gets whole numbers, while the character's own
      // table below receives the exact values.
      rt::Reflect::setIndex(offsets, 0, rt::Value(rt::clampToInt(offset->x)));
      rt::Reflect::setIndex(offsets, 1, rt::Value(rt::clampToInt(offset->y)));
      const rt::String anim = rt::Reflect::field(record, "anim").toText();
      // Relies on the rows standing in the same order as anims; otherwise another animation's text
      // would be replaced.
      if (auto row = rt::dynamicCast<vexel::text::VxText>(animsTxtGroup->members->get(curAnim)))
        row->set_text(anim + ": " + offsetsText(offsets));
      character->addOffset(anim, offset->x, offset->y);
    }
  }

  stepFrames(elapsed, moveFactor);

  if (justPressed(VxKey::F12)) silhouettes->set_visible(!silhouettes->visible);
  // With the help open, Escape closes it. The branch that leaves the editor is reached only when
  // the help is hidden.
  if (justPressed(VxKey::F1) || (helpBg->visible && justPressed(VxKey::ESCAPE))) {
    helpBg->set_visible(!helpBg->visible);
    helpTexts->set_visible(helpBg->visible);
  } else if (justPressed(VxKey::ESCAPE)) {
    // create showed the cursor, so it is hidden again before either exit.
    VxG::mouse->set_visible(false);
    if (_goToPlayState) {
      MusicBeatState::switchState(rt::make<PlayState>());
    } else {
      MusicBeatState::switchState(rt::make<MasterEditorMenu>());
      VxG::sound->playMusic(rt::Value(Paths::music("menuLoop")));
    }
  }
}

// A or D steps a frame (a held key repeats every 0.1 s after 0.5 s), Space replays.
void CharacterEditorState::stepFrames(double elapsed, double moveFactor) {
  // The text for a character without a running animation, in red; both values are replaced when
  // there is one.
  rt::String text = "ERROR: No Animation Found";
  int32_t colour = static_cast<int32_t>(0xFFFF0000u);
  if (!character->isAnimationNull()) {
    const bool back = held(VxKey::A), forward = held(VxKey::D);
    if (back || forward) {
      holdingFrameTime += elapsed;
      if (holdingFrameTime > 0.5) holdingFrameElapsed += elapsed;
    } else {
      holdingFrameTime = 0;
    }
    if (justPressed(VxKey::SPACE)) character->playAnim(character->getAnimationName(), true);

    // An animated atlas keeps its own frame counter, so frame and length come from it when present
    // and from the sprite's current animation otherwise. Whichever was read is also the one
    // written below.
    auto atlas = character->isAnimateAtlas ? rt::dynamicCast<vxanimate::VxAnimate>(character->atlas) : nullptr;
    const auto& shown = character->animation->get_curAnim();
    int32_t frame = atlas ? atlas->anim->get_curFrame() : (shown ? shown->curFrame : 0);
    const int32_t length = atlas ? atlas->anim->get_length() : (shown ? shown->get_numFrames() : 0);
    const bool tapBack = justPressed(VxKey::A), tapForward = justPressed(VxKey::D);
    if (tapBack || tapForward || holdingFrameTime > 0.5) {
      // Once the hold has passed half a second, the back key wins if both keys are down.
      const bool backwards = (holdingFrameTime > 0.5 && back) || tapBack;
      // Pausing keeps playback from moving on from the frame just chosen.
      character->set_animPaused(true);
      // A tap falls under the first condition and steps at once; a longer hold has to gather more
      // than 0.1 s for each step.
      if (holdingFrameTime <= 0.5 || holdingFrameElapsed > 0.1) {
        // Shift makes the step 4 frames. With 12 frames, frame 10 plus 4 wraps to 2, and one step
        // back from 0 gives 11.
        frame = vexel::math::VxMath::wrap(frame + rt::clampToInt(backwards ? -moveFactor : moveFactor), 0,
                                          length - 1);
        if (atlas) atlas->anim->set_curFrame(frame);
        else if (shown) shown->set_curFrame(frame);
        holdingFrameElapsed -= 0.1;
      }
    }
    // Shows the zero-based index against the last index: the fourth of 12 frames reads 3 / 11.
    text = "Frames: ( " + rt::String(rt::intToText(frame)) + " / " + rt::String(rt::intToText(length - 1)) + " )";
    colour = static_cast<int32_t>(0xFFFFFFFFu);
  }
  // The text is set only when it differs, which avoids redrawing it in each frame.
  if (frameAdvanceText->text != text) frameAdvanceText->set_text(text);
  frameAdvanceText->set_color(colour);
}

// Receives the interface's events and tells the controls apart by identity, not by name. Text
// boxes are handled first and return; what remains must be a stepper, whose value goes straight
// into the character.
void CharacterEditorState::getEvent(rt::String id, rt::Value sender, rt::Value, ParamList) {
  if (id != vexel::addons::ui::VxUIInputText::CHANGE_EVENT && id != vexel::addons::ui::VxUINumericStepper::CHANGE_EVENT)
    return;
  if (auto field = sender.as<vexel::addons::ui::VxUIInputText>()) {
    if (field == healthIconInputText) {
      // Compared after the change, so that the presence is updated only when the icon shown really
      // differs and not on each typed letter.
      const rt::String before = healthIcon->getCharacter();
      healthIcon->changeIcon(field->text, false);
      character->healthIcon = field->text;
      if (healthIcon->getCharacter() != before) updatePresence();
    } else if (field == vocalsInputText) {
      character->vocalsFile = field->text;
    } else if (field == imageInputText) {
      // Only the name is stored at this point; this branch loads no image.
      character->imageFile = field->text;
    }
    return;
  }
  auto stepper = sender.as<vexel::addons::ui::VxUINumericStepper>();
  if (!stepper) return;
  const double value = stepper->value;
  // Creates a missing list and pads a short one with zeros: setting index 1 of an empty list to 30
  // gives [0, 30].
  const auto setFloat = [](rt::Ref<Offset>& list, int32_t i, double v) {
    if (!list) list = rt::make<Offset>();
    while (list->length() <= i) list->push(0);
    list->set(i, v);
  };
  const auto setChannel = [&](int32_t i) {
    auto& list = character->healthColorArray;
    if (!list) list = rt::make<rt::Array<int32_t>>();
    while (list->length() <= i) list->push(0);
    // Rounds halves up, so 127.5 is stored as 128. The range of a colour byte is enforced later,
    // in colorHealthBar.
    list->set(i, rt::clampToInt(std::floor(value + 0.5)));
    updateHealthBar();
  };
  if (stepper == scaleStepper) {
    reloadCharacterImage();
    character->jsonScale = value;
    character->scale->set(value, value);
    // The hitbox follows the new scale before the pointer is placed, because updatePointerPos
    // starts from the character's midpoint. Passing false leaves the camera where the user put it.
    character->updateHitbox();
    updatePointerPos(false);
  } else if (stepper == positionXStepper || stepper == positionYStepper) {
    // Index 0 is x and 1 is y. The position is then rebuilt from the anchor.
    setFloat(character->positionArray, stepper == positionXStepper ? 0 : 1, value);
    updateCharacterPositions();
  } else if (stepper == singDurationStepper) {
    character->singDuration = value;
  } else if (stepper == positionCameraXStepper || stepper == positionCameraYStepper) {
    setFloat(character->cameraPosition, stepper == positionCameraXStepper ? 0 : 1, value);
    updatePointerPos();
  } else if (stepper == healthColorStepperR) {
    setChannel(0);
  } else if (stepper == healthColorStepperG) {
    setChannel(1);
  } else if (stepper == healthColorStepperB) {
    setChannel(2);
  }
}

// ---- refreshes ----

bool CharacterEditorState::predictCharacterIsNotPlayer(const rt::String& name) {
  // A name counts as an opponent unless it looks like a player's, and opponent marks win over
  // player marks: "bf-car" gives false, "bf-opponent" gives true, and a name with neither mark
  // gives true.
  const bool playerName = name == "bf" || rt::startsWith(name, "bf-") || rt::endsWith(name, "-player") ||
                          rt::endsWith(name, "-dead");
  const bool opponentName =
      rt::endsWith(name, "-opponent") || rt::startsWith(name, "gf-") || rt::endsWith(name, "-gf") || name == "gf";
  return !playerName || opponentName;
}

void CharacterEditorState::updateCharacterPositions() {
  const auto& anchor = character->isPlayer ? bfPosition : dadPosition;
  // Starting from the anchor each time keeps repeated calls from adding up. An opponent anchored
  // at (100, 100) with a position of [10, -20] ends at (110, 80); missing elements count as 0.
  character->setPosition(anchor->x, anchor->y);
  character->set_x(character->x + element(character->positionArray, 0));
  character->set_y(character->y + element(character->positionArray, 1));
}

void CharacterEditorState::updatePointerPos(bool snap) {
  auto middle = character->getMidpoint();
  const double camX = element(character->cameraPosition, 0), camY = element(character->cameraPosition, 1);
  // A player faces the other way, so the horizontal camera offset is mirrored. For a midpoint of
  // (400, 500) and a camera position of [20, 30], an opponent's pointer goes to (570, 430) and a
  // player's to (280, 430).
  const double x = character->isPlayer ? middle->x - 100 - camX : middle->x + 150 + camX;
  const double y = middle->y - 100 + camY;
  // Returns the point to its pool, so its coordinates must be read before this.
  middle->put();
  cameraFollowPointer->setPosition(x, y);
  if (snap) {
    auto pointer = cameraFollowPointer->getMidpoint();
    // Puts the pointer in the middle of the screen: on a 1280-wide screen, a pointer at x 900
    // gives a scroll of 260.
    VxG::camera->scroll->set(pointer->x - VxG::width * 0.5, pointer->y - VxG::height * 0.5);
    pointer->put();
  }
}

// Both halves of the bar in the character's colour, each channel held to a byte.
void CharacterEditorState::colorHealthBar() {
  const auto& colours = character->healthColorArray;
  // The steppers may not exist yet, hence the tests. They show the stored numbers, while only the
  // colour of the bar is clamped.
  if (healthColorStepperR) healthColorStepperR->set_value(element(colours, 0));
  if (healthColorStepperG) healthColorStepperG->set_value(element(colours, 1));
  if (healthColorStepperB) healthColorStepperB->set_value(element(colours, 2));
  const auto byte = [&](int32_t i) { return static_cast<uint32_t>(std::clamp(element(colours, i), 0, 255)); };
  // Packs an opaque colour: [300, 128, -5] is clamped to 255, 128, 0 and becomes 0xFFFF8000.
  const auto colour = static_cast<int32_t>(0xFF000000u | byte(0) << 16 | byte(1) << 8 | byte(2));
  healthBar->rightBar->set_color(colour);
  healthBar->leftBar->set_color(colour);
}

void CharacterEditorState::updateHealthBar() {
  colorHealthBar();
  // The icon changes before updatePresence, which reports the name the icon then holds.
  healthIcon->changeIcon(character->healthIcon, false);
  updatePresence();
}

void CharacterEditorState::updatePresence() {
  backend::DiscordClient::changePresence("Character Editor", "Character: " + _char, healthIcon->getCharacter());
}

// Marks the row of the current animation in green and the others in white. It must run after each
// change of curAnim.
void CharacterEditorState::updateTextColors() {
  int32_t row = 0;
  for (const auto& member : *animsTxtGroup->members) {
    auto text = rt::dynamicCast<vexel::text::VxText>(member);
    // Members that are not texts do not advance row, so row keeps counting text lines and stays
    // comparable with curAnim.
    if (!text) continue;
    text->set_color(row == curAnim ? static_cast<int32_t>(0xFF00FF00u) : static_cast<int32_t>(0xFFFFFFFFu));
    ++row;
  }
}

}  // namespace states::editors
