// The two tab boxes and the "Character", "Settings" and "Ghost" pages with their handlers.
#include <cmath>
#include <map>
#include <vector>

#include "runtime/Function.h"
#include "runtime/Json.h"
#include "runtime/Num.h"
#include "runtime/Record.h"
#include "runtime/Trace.h"
#include "source/backend/ClientPrefs.h"
#include "source/backend/MenuSound.h"
#include "source/backend/TextAssets.h"
#include "source/backend/Paths.h"
#include "source/objects/Character.h"
#include "source/objects/HealthIcon.h"
#include "source/states/editors/CharacterEditorData.h"
#include "source/states/editors/CharacterEditorState.h"
#include "vexel/VxG.h"
#include "vexel/addons/ui/VxSlider.h"
#include "vexel/addons/ui/VxUI.h"
#include "vexel/addons/ui/VxUICheckBox.h"
#include "vexel/addons/ui/VxUIDropDownMenu.h"
#include "vexel/addons/ui/VxUIInputText.h"
#include "vexel/addons/ui/VxUINumericStepper.h"
#include "vexel/addons/ui/VxUITabMenu.h"
#include "vexel/animation/VxAnimation.h"
#include "vexel/animation/VxAnimationController.h"
#include "vexel/graphics/VxGraphic.h"
#include "vexel/graphics/frames/VxFramesCollection.h"
#include "vexel/system/frontEnds/SoundFrontEnd.h"
#include "vexel/text/VxText.h"
#include "vexel/ui/VxButton.h"
#include "vxanimate/VxAnimate.h"

namespace states::editors {

using backend::ClientPrefs;
using backend::Paths;
using vexel::VxG;
using namespace vexel::addons::ui;
using namespace charedit;

namespace {

// Describes the tabs for a tab box. The name is what a page must carry to appear under its tab;
// here it serves as the label as well.
rt::Ref<rt::DynArray> tabs(std::initializer_list<const char*> names) {
  auto list = rt::make<rt::DynArray>();
  for (const char* name : names) list->push(rt::Value(rt::record({{"name", rt::Value(name)}, {"label", rt::Value(name)}})));
  return list;
}

// An empty page named like the tab that shows it.
rt::Ref<VxUI> page(const rt::Ref<VxUITabMenu>& box, const char* name) {
  auto p = rt::make<VxUI>(nullptr, box);
  p->name = name;
  return p;
}

// Makes a tab box of the given size that is drawn by one camera and stays put when that camera
// scrolls.
CharacterEditorState::TabMenu tabBox(std::initializer_list<const char*> names, const rt::Ref<vexel::VxCamera>& camera,
                                     double width, double height) {
  auto box = rt::make<VxUITabMenu>(nullptr, nullptr, tabs(names), nullptr, true);
  box->set_cameras(onlyOn(camera));
  box->resize(width, height);
  box->scrollFactor.set(0, 0);
  return box;
}

rt::Ref<vexel::ui::VxButton> button(double x, double y, const char* text, rt::Value onClick) {
  return rt::make<vexel::ui::VxButton>(x, y, text, std::move(onClick));
}

// Adds v to the red, green and blue offsets of the sprite's colour transform, the
// multipliers and the alpha offset as they are.
void highlight(const vexel::VxSprite::Ref& sprite, double v) {
  // The atlas ghost is null until the first one is made, so a missing sprite is passed over.
  if (!sprite || !sprite->colorTransform) return;
  const auto& t = sprite->colorTransform;
  sprite->setColorTransform(t->redMultiplier, t->greenMultiplier, t->blueMultiplier, t->alphaMultiplier, v, v, v,
                            t->alphaOffset);
}

}  // namespace

// Builds the two boxes and then their pages. The boxes come first because the pages are attached
// to them, and the character and health icon must already exist, since the pages read their
// starting values from them.
void CharacterEditorState::makeUIMenu() {
  UI_box = tabBox({"Ghost", "Settings"}, camHUD, 250, 120);
  UI_box->set_x(VxG::width - 275);
  UI_box->set_y(25);
  UI_characterbox = tabBox({"Character", "Animations"}, camHUD, 350, 280);
  // Lines up the right edges: the upper box ends at width - 275 + 250 and the lower one at width -
  // 375 + 350, both 25 pixels from the edge of the screen.
  UI_characterbox->set_x(UI_box->x - 100);
  UI_characterbox->set_y(UI_box->y + UI_box->get_height());
  // The lower box goes in first, so that the character list of the upper box can open over it.
  add(UI_characterbox);
  add(UI_box);
  addGhostUI();
  addSettingsUI();
  addAnimationsUI();
  addCharacterUI();
  // The pages' widgets take the boxes' camera once they are in.
  for (const auto& box : {UI_box, UI_characterbox}) box->set_cameras(onlyOn(camHUD));
  UI_box->set_selected_tab_id("Settings");
  UI_characterbox->set_selected_tab_id("Character");
}

// ---- the Ghost page ----

void CharacterEditorState::addGhostUI() {
  auto p = page(UI_box, "Ghost");
  auto makeGhost = button(25, 15, "Make Ghost", rt::bindWeak(this, &CharacterEditorState::onMakeGhost));
  highlightGhostCheckBox = rt::make<VxUICheckBox>(makeGhost->x + makeGhost->get_width() + 20, makeGhost->y, rt::Value(),
                                             rt::Value(), "Highlight Ghost", 100, nullptr,
                                             rt::bindWeak(this, &CharacterEditorState::onHighlightGhost));
  // The slider finds ghostAlpha by its name on this object and writes the new value there; the
  // callback then passes it on to the ghosts.
  auto opacity = rt::make<VxUISlider>(rt::Value(rt::Ref<CharacterEditorState>(this)), "ghostAlpha", 10,
                                      makeGhost->y + 25, 0, 1, 210, 15, 5, static_cast<int32_t>(0xFFFFFFFFu),
                                      static_cast<int32_t>(0xFF000000u));
  if (opacity->nameLabel) opacity->nameLabel->set_text("Opacity:");
  opacity->decimals = 2;
  // Starts the slider at the opacity in use.
  opacity->value = ghostAlpha;
  opacity->callback = rt::bindWeak(this, &CharacterEditorState::onGhostAlphaChange);
  p->add(makeGhost);
  p->add(highlightGhostCheckBox);
  p->add(opacity);
  UI_box->addGroup(p);
}

// Freezes the pose now showing as a still picture for comparison. A character made of sheet frames
// is copied into ghost; an atlas character gets animateGhost, made on first use. Position, flip,
// scale and offsets are then copied the same way for both kinds.
void CharacterEditorState::onMakeGhost() {
  if (character->isAnimationNull()) return;
  // The selected record, or null if curAnim is out of range. Only the atlas branch needs it, to
  // know which symbol to show.
  const rt::Value record = anims && curAnim >= 0 && curAnim < anims->length() ? anims->get(curAnim) : rt::Value();
  if (!character->isAnimateAtlas) {
    // The graphic comes first, then the frame list, then the animations, whose frame numbers point
    // into that list.
    ghost->loadGraphic(rt::Value(character->graphic));
    ghost->frames->frames = character->frames->frames;
    const auto& controller = character->animation;
    ghost->animation->copyFrom(controller);
    const auto& shown = controller->get_curAnim();
    // Starts at the frame the character is on and pauses at once, so the ghost holds that exact
    // pose.
    ghost->animation->play(shown->name, true, false, shown->curFrame);
    ghost->animation->pause();
  } else if (!record.isNull()) {
    const bool made = !animateGhost;
    if (made) {
      animateGhost = rt::make<vxanimate::VxAnimate>(ghost->x, ghost->y);
      animateGhost->showPivot = false;
      // Takes the position of the plain ghost in the drawing order, so it lies right beneath it.
      insert(indexOf(ghost.get()), animateGhost);
      // Keeps the atlas ghost from being updated, as it is meant to be a still picture.
      animateGhost->active = false;
    }
    // The atlas is loaded only for a new ghost or a changed image; animateGhostImage remembers
    // which image was loaded last. Repeated clicks on the same character skip the loading.
    if (made || animateGhostImage != character->imageFile)
      Paths::loadAnimateAtlas(animateGhost, rt::Value(character->imageFile));
    const rt::String name = rt::Reflect::field(record, "name").toText();
    auto indices = rt::Array<int32_t>::convertFrom(rt::Reflect::field(record, "indices"));
    // The ghost registers the symbol under the fixed name "anim", whatever the character calls it.
    // A rate of 0 is enough, as only one frame is shown.
    if (indices && indices->length() > 0) animateGhost->anim->addBySymbolIndices("anim", name, indices, 0, false, 0, 0);
    else animateGhost->anim->addBySymbol("anim", name, 0, false, 0, 0);
    auto atlas = rt::dynamicCast<vxanimate::VxAnimate>(character->atlas);
    // Picks up the character's current frame, or frame 0 if its atlas can't be read.
    animateGhost->anim->play("anim", true, false, atlas && atlas->anim ? atlas->anim->get_curFrame() : 0);
    animateGhost->anim->pause();
    animateGhostImage = character->imageFile;
  }

  // The kind of character decides which ghost is shown; the other one is hidden further down, so a
  // leftover from an earlier character doesn't stay on screen.
  const vexel::VxSprite::Ref shown =
      character->isAnimateAtlas ? vexel::VxSprite::Ref(animateGhost) : ghost;
  const vexel::VxSprite::Ref other =
      character->isAnimateAtlas ? ghost : vexel::VxSprite::Ref(animateGhost);
  // Null for an atlas character when no atlas ghost has been made, which happens if no record was
  // selected.
  if (shown) {
    shown->setPosition(character->x, character->y);
    shown->set_antialiasing(character->antialiasing);
    shown->set_flipX(character->flipX);
    shown->set_alpha(ghostAlpha);
    shown->scale->set(character->scale->x, character->scale->y);
    // The hitbox depends on the scale, and updating it recomputes the offset. So the scale is set
    // before this call and the character's offset after it.
    shown->updateHitbox();
    shown->offset->set(character->offset->x, character->offset->y);
    shown->set_visible(true);
    if (other) other->set_visible(false);
  }
  RT_TRACE("created ghost image");
}

void CharacterEditorState::onHighlightGhost() {
  // 125 brightens the three colour channels; 0 takes the brightening away again.
  const double v = highlightGhostCheckBox && highlightGhostCheckBox->checked ? 125 : 0;
  // Both ghosts are set, the hidden one included, so the two stay alike.
  highlight(ghost, v);
  highlight(animateGhost, v);
}

// By the time this runs the slider has stored the new value in ghostAlpha. onMakeGhost reads the
// same member, so a ghost made later gets the same opacity.
void CharacterEditorState::onGhostAlphaChange() {
  ghost->set_alpha(ghostAlpha);
  if (animateGhost) animateGhost->set_alpha(ghostAlpha);
}

// ---- the Settings page ----

void CharacterEditorState::addSettingsUI() {
  auto p = page(UI_box, "Settings");
  check_player = rt::make<VxUICheckBox>(10, 60, rt::Value(), rt::Value(), "Playable Character", 100, nullptr,
                                        rt::bindWeak(this, &CharacterEditorState::onPlayableCharacter));
  check_player->set_checked(character->isPlayer);
  auto reloadChar = button(140, 20, "Reload Char", rt::bindWeak(this, &CharacterEditorState::onReloadCharacter));
  auto loadTemplate = button(140, 50, "Load Template", rt::bindWeak(this, &CharacterEditorState::onLoadTemplate));
  loadTemplate->set_color(static_cast<int32_t>(0xFFFF0000u));
  if (loadTemplate->label) loadTemplate->label->set_color(static_cast<int32_t>(0xFFFFFFFFu));
  // A blank entry to build the menu with; reloadCharacterDropDown puts the real names in, and
  // needs charDropDown to be set by then.
  auto empty = rt::make<rt::Array<StrNameLabel::Ref>>();
  empty->push(rt::make<StrNameLabel>("0", ""));
  charDropDown =
      rt::make<VxUIDropDownMenu>(10, 30, empty, rt::bindWeak(this, &CharacterEditorState::onCharacterSelected));
  reloadCharacterDropDown();
  charDropDown->set_selectedLabel(_char);

  p->add(label(charDropDown->x, charDropDown->y - 18, "Character:"));
  p->add(check_player);
  p->add(reloadChar);
  p->add(loadTemplate);
  // Comes last so that its open list covers the other widgets of the page.
  p->add(charDropDown);
  UI_box->addGroup(p);
}

// Switches the editor to another character if its file exists. If it doesn't, the present
// character stays and the cancel sound is played.
void CharacterEditorState::onCharacterSelected(const rt::String& id) {
  const int32_t i = idIndex(id);
  if (i < 0 || i >= characterList->length()) return;
  const rt::String name = characterList->get(i);
  if (name.isNull() || name.length() == 0) return;
  // As the character itself looks its file up: a mod's file or a packed asset.
  if (backend::textassets::exists(Paths::getPath("characters/" + name + ".json", "TEXT", nullptr, true))) {
    // The name must change first: addCharacter builds from _char and reloadCharacterDropDown uses
    // it as the label. The new character must then be in place before the options and the pointer
    // are brought up to date.
    _char = name;
    addCharacter();
    reloadCharacterOptions();
    reloadCharacterDropDown();
    updatePointerPos();
  } else {
    // Rebuilding the menu puts its label back to _char, which has not changed.
    reloadCharacterDropDown();
    backend::playMenuSound("cancelMenu");
  }
}

// Moves the character to the other side. Flag and flip turn together, which keeps flipX equal to
// originalFlipX != isPlayer: with originalFlipX false, both go from false to true and back. The
// position depends on the side, so it is worked out afterwards.
void CharacterEditorState::onPlayableCharacter() {
  character->isPlayer = !character->isPlayer;
  character->set_flipX(!character->flipX);
  updateCharacterPositions();
  updatePointerPos(false);
}

// Builds the character anew under the same name and on the same side. Edits made to the old object
// go with it, so the pointer, the fields and the menu are all refreshed.
void CharacterEditorState::onReloadCharacter() {
  addCharacter(true);
  updatePointerPos();
  reloadCharacterOptions();
  reloadCharacterDropDown();
}

// Builds a complete character description to start from, with five basic animations. The fields
// are those characterRecord writes, apart from _editor_isPlayer.
rt::Value CharacterEditorState::templateCharacter() {
  auto animations = rt::make<rt::DynArray>();
  const std::pair<const char*, const char*> named[] = {{"idle", "BF idle dance"},
                                                       {"singLEFT", "BF NOTE LEFT0"},
                                                       {"singDOWN", "BF NOTE DOWN0"},
                                                       {"singUP", "BF NOTE UP0"},
                                                       {"singRIGHT", "BF NOTE RIGHT0"}};
  for (const auto& [anim, name] : named) {
    auto record = rt::make<rt::Record>();
    record->set("loop", false);
    record->set("offsets", rt::Value(rt::make<rt::DynArray>(std::initializer_list<rt::Value>{0, 0})));
    record->set("fps", 24);
    record->set("anim", anim);
    record->set("indices", rt::Value(rt::make<rt::DynArray>()));
    record->set("name", name);
    animations->push(rt::Value(record));
  }
  // Makes a new array on each call, so position and camera position don't share one and can be
  // edited separately. Despite its name it takes lists of other lengths too, such as the three
  // colours.
  const auto pair = [](std::initializer_list<rt::Value> v) { return rt::Value(rt::make<rt::DynArray>(v)); };
  auto file = rt::make<rt::Record>();
  file->set("animations", rt::Value(animations));
  file->set("vocals_file", rt::Value());
  file->set("no_antialiasing", false);
  file->set("image", "characters/RADORURIV");
  file->set("position", pair({0, 0}));
  file->set("healthicon", "face");
  file->set("flip_x", false);
  file->set("healthbar_colors", pair({161, 161, 161}));
  file->set("camera_position", pair({0, 0}));
  file->set("sing_duration", 4);
  file->set("scale", 1);
  return rt::Value(file);
}

// Loads the template into the existing character instead of building a new one, so _char keeps its
// name and a later save still proposes that name.
void CharacterEditorState::onLoadTemplate() {
  character->loadCharacterFile(templateCharacter());
  // Takes off a tint or transparency left on the sprite.
  character->set_color(static_cast<int32_t>(0xFFFFFFFFu));
  character->set_alpha(1);
  // Comes after the load so that anims refers to the template's animations before the rows and
  // fields are filled.
  reloadAnimList();
  reloadCharacterOptions();
  updateCharacterPositions();
  updatePointerPos();
  reloadCharacterDropDown();
  updateHealthBar();
}

// ---- the Character page ----

void CharacterEditorState::addCharacterUI() {
  // Most widgets are placed relative to ones made before them, so the order of creation matters.
  // The left column runs down from the image field at y 30: icon 65, vocals 100, sing length 145,
  // scale 185. Moving the image field shifts the ones below it.
  auto p = page(UI_characterbox, "Character");
  imageInputText = rt::make<VxUIInputText>(15, 30, 200, character->imageFile, 8);
  auto reloadImage = button(imageInputText->x + 210, imageInputText->y - 3, "Reload Image",
                            rt::bindWeak(this, &CharacterEditorState::onReloadImage));
  auto iconColor = button(reloadImage->x, reloadImage->y + 30, "Get Icon Color",
                          rt::bindWeak(this, &CharacterEditorState::onGetIconColor));
  healthIconInputText = rt::make<VxUIInputText>(15, imageInputText->y + 35, 75, healthIcon->getCharacter(), 8);
  vocalsInputText = rt::make<VxUIInputText>(15, healthIconInputText->y + 35, 75,
                                            character->vocalsFile.isNull() ? rt::String("") : character->vocalsFile, 8);
  singDurationStepper = rt::make<VxUINumericStepper>(15, vocalsInputText->y + 45, 0.1, 4, 0, 999, 1);
  scaleStepper = rt::make<VxUINumericStepper>(15, singDurationStepper->y + 40, 0.1, 1, 0.05, 10, 1);
  flipXCheckBox = rt::make<VxUICheckBox>(singDurationStepper->x + 80, singDurationStepper->y, rt::Value(), rt::Value(),
                                         "Flip X", 50, nullptr, rt::bindWeak(this, &CharacterEditorState::onFlipX));
  // Works the file's flip back out of the drawn one by undoing the mirroring of a player: a player
  // drawn with flipX false has the box ticked.
  flipXCheckBox->set_checked(character->isPlayer ? !character->flipX : character->flipX);
  noAntialiasingCheckBox =
      rt::make<VxUICheckBox>(flipXCheckBox->x, flipXCheckBox->y + 40, rt::Value(), rt::Value(), "No Antialiasing", 80,
                             nullptr, rt::bindWeak(this, &CharacterEditorState::onNoAntialiasing));
  noAntialiasingCheckBox->set_checked(character->noAntialiasing);
  // The four coordinate fields share a step of 10, a range from -9000 to 9000 and no decimals.
  const auto coordinate = [](double x, double y, double value) {
    return rt::make<VxUINumericStepper>(x, y, 10, value, -9000, 9000, 0);
  };
  positionXStepper = coordinate(flipXCheckBox->x + 110, flipXCheckBox->y, element(character->positionArray, 0));
  positionYStepper = coordinate(positionXStepper->x + 60, positionXStepper->y, element(character->positionArray, 1));
  positionCameraXStepper =
      coordinate(positionXStepper->x, positionXStepper->y + 40, element(character->cameraPosition, 0));
  positionCameraYStepper =
      coordinate(positionYStepper->x, positionYStepper->y + 40, element(character->cameraPosition, 1));
  auto save = button(reloadImage->x, noAntialiasingCheckBox->y + 40, "Save Character",
                     rt::bindWeak(this, &CharacterEditorState::saveCharacter));
  // The colour fields sit on the row of the save button, which therefore has to be made first.
  // They are limited to 0 to 255, the range of one colour channel.
  const auto colourStepper = [&](double x, int32_t i) {
    return rt::make<VxUINumericStepper>(x, save->y, 20, element(character->healthColorArray, i), 0, 255, 0);
  };
  healthColorStepperR = colourStepper(singDurationStepper->x, 0);
  healthColorStepperG = colourStepper(singDurationStepper->x + 65, 1);
  healthColorStepperB = colourStepper(singDurationStepper->x + 130, 2);

  p->add(label(15, imageInputText->y - 18, "Image file name:"));
  p->add(label(15, healthIconInputText->y - 18, "Health icon name:"));
  p->add(label(15, vocalsInputText->y - 18, "Vocals File Postfix:"));
  p->add(label(15, singDurationStepper->y - 18, "Sing Animation length:"));
  p->add(label(15, scaleStepper->y - 18, "Scale:"));
  p->add(label(positionXStepper->x, positionXStepper->y - 18, "Character X/Y:"));
  p->add(label(positionCameraXStepper->x, positionCameraXStepper->y - 18, "Camera X/Y:"));
  p->add(label(healthColorStepperR->x, healthColorStepperR->y - 18, "Health bar R/G/B:"));
  // Held as plain sprites, since the widgets are of different types and one loop is to add them
  // all.
  for (const vexel::VxSprite::Ref& widget :
       std::vector<vexel::VxSprite::Ref>{imageInputText, reloadImage, iconColor, healthIconInputText, vocalsInputText,
                                         singDurationStepper, scaleStepper, flipXCheckBox, noAntialiasingCheckBox,
                                         positionXStepper, positionYStepper, positionCameraXStepper,
                                         positionCameraYStepper, healthColorStepperR, healthColorStepperG,
                                         healthColorStepperB, save})
    p->add(widget);
  UI_characterbox->addGroup(p);
}

// Gathers the character's present state in the layout of its file, as the input for saving.
rt::Value CharacterEditorState::characterRecord() const {
  const auto& c = *character;
  auto record = rt::make<rt::Record>();
  record->set("animations", rt::Value(c.animationsArray));
  // The character keeps "" for no vocals file; the file says so with null.
  record->set("vocals_file", c.vocalsFile.isNull() || c.vocalsFile.length() == 0 ? rt::Value() : rt::Value(c.vocalsFile));
  record->set("no_antialiasing", c.noAntialiasing);
  record->set("image", c.imageFile);
  record->set("position", rt::Value(c.positionArray));
  record->set("healthicon", c.healthIcon);
  // The flip without the effect of the side; the side has a field of its own at the end. Writing
  // flipX here would mix the two.
  record->set("flip_x", c.originalFlipX);
  record->set("healthbar_colors", rt::Value(c.healthColorArray));
  record->set("camera_position", rt::Value(c.cameraPosition));
  record->set("sing_duration", c.singDuration);
  // The scale as the file knows it, not the sprite's current scale.
  record->set("scale", c.jsonScale);
  record->set("_editor_isPlayer", c.isPlayer);
  return rt::Value(record);
}

// Opens the save dialog with the character's name as the proposed file name. While a dialog is in
// progress, further clicks do nothing.
void CharacterEditorState::saveCharacter() {
  if (fileDialog->_file) return;
  fileDialog->save(characterRecord(), _char + ".json");
}

// An outcome ends the dialog in progress; with none open there is nothing to end or report.
void CharacterEditorState::onSaveComplete(rt::Value event) {
  if (fileDialog->_file) fileDialog->onSaveComplete(std::move(event));
}
void CharacterEditorState::onSaveCancel(rt::Value event) {
  if (fileDialog->_file) fileDialog->onSaveCancel(std::move(event));
}
void CharacterEditorState::onSaveError(rt::Value event) {
  if (fileDialog->_file) fileDialog->onSaveError(std::move(event));
}

// Applies the typed image name. It must be in imageFile before the reload, which reads it from
// there, and the animation's name must be noted before the reload replaces the frames.
void CharacterEditorState::onReloadImage() {
  const rt::String lastAnim = shownAnimation();
  character->imageFile = imageInputText->text;
  reloadCharacterImage();
  // Skipped if the new image left the character without an animation.
  if (!character->isAnimationNull()) character->playAnim(lastAnim, true);
}

// Finds the most frequent colour in the first frame of the icon, the area from 0, 0 up to the
// frame's width and height. Empty pixels are not counted, and black is kept from winning over
// other colours.
uint32_t CharacterEditorState::iconColor(const rt::Ref<objects::HealthIcon>& icon) {
  // An icon without a picture counts as opaque black.
  if (!icon || !icon->graphic || !icon->graphic->bitmap) return 0xFF000000u;
  const auto& bitmap = icon->graphic->bitmap;
  // Colours in the order first seen, so the last of the top count wins a tie.
  std::vector<std::pair<uint32_t, int32_t>> counts;
  // Maps a colour to its position in counts, so a pixel is looked up quickly while counts keeps
  // the order of appearance.
  std::map<uint32_t, size_t> slot;
  for (int32_t x = 0; x < icon->frameWidth; ++x) {
    for (int32_t y = 0; y < icon->frameHeight; ++y) {
      const auto colour = static_cast<uint32_t>(bitmap->getPixel32(x, y));
      if (colour == 0) continue;
      // Adds the colour with the next free position unless it is known; in both cases the entry
      // then leads to its counter.
      auto [at, fresh] = slot.try_emplace(colour, counts.size());
      if (fresh) counts.emplace_back(colour, 0);
      ++counts[at->second].second;
    }
  }
  uint32_t best = 0;
  int32_t bestCount = 0;
  for (const auto& [colour, count] : counts) {
    // Opaque black, often the outline, is treated as if it had no pixels: with 500 black, 40 red
    // and 30 blue ones, red wins. Black is returned only when no other colour was counted.
    const int32_t counted = colour == 0xFF000000u ? 0 : count;
    if (counted >= bestCount) {
      best = colour;
      bestCount = counted;
    }
  }
  // Still 0 if the frame held nothing but empty pixels.
  return best;
}

// Makes the icon's main colour the colour of the health bar and updates the bar.
void CharacterEditorState::onGetIconColor() {
  const uint32_t best = iconColor(healthIcon);
  // A reference to the character's own member, so an array made here belongs to the character and
  // ends up in the saved file.
  auto& colours = character->healthColorArray;
  if (!colours) colours = rt::make<rt::Array<int32_t>>();
  while (colours->length() < 3) colours->push(0);
  // The colour is packed as alpha, red, green, blue, one byte each, and the alpha is dropped:
  // 0xFF31B0D1 gives 49, 176, 209.
  colours->set(0, static_cast<int32_t>((best >> 16) & 0xFF));
  colours->set(1, static_cast<int32_t>((best >> 8) & 0xFF));
  colours->set(2, static_cast<int32_t>(best & 0xFF));
  updateHealthBar();
}

// Changes the flip that is saved and works out the drawn one from it and the side. For a player,
// turning originalFlipX on gives flipX false, because the mirroring of the player cancels it.
void CharacterEditorState::onFlipX() {
  character->originalFlipX = !character->originalFlipX;
  character->set_flipX(character->isPlayer != character->originalFlipX);
}

// Smoothing is on only if the box is clear and the user's preferences allow it. The character
// stores just the state of the box, so the saved file doesn't depend on the preferences of whoever
// edits it.
void CharacterEditorState::onNoAntialiasing() {
  character->set_antialiasing(false);
  if (!noAntialiasingCheckBox->checked && ClientPrefs::data->antialiasing) character->set_antialiasing(true);
  character->noAntialiasing = noAntialiasingCheckBox->checked;
}

}  // namespace states::editors
