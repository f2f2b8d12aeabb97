// Putting a character on the stage: its side, its place in the drawing order, its rows of
// animations; and the rebuilding of its image, lists and page values.
#include <algorithm>

#include "runtime/FileSystem.h"
#include "runtime/Record.h"
#include "runtime/StringTools.h"
#include "source/backend/Dyn.h"
#include "source/backend/Files.h"
#include "source/backend/Mods.h"
#include "source/backend/Paths.h"
#include "source/objects/Bar.h"
#include "source/objects/Character.h"
#include "source/objects/HealthIcon.h"
#include "source/states/editors/CharacterEditorData.h"
#include "source/states/editors/CharacterEditorState.h"
#include "vexel/VxG.h"
#include "vexel/addons/ui/VxUICheckBox.h"
#include "vexel/addons/ui/VxUIDropDownMenu.h"
#include "vexel/addons/ui/VxUIInputText.h"
#include "vexel/addons/ui/VxUINumericStepper.h"
#include "vexel/addons/ui/VxUITabMenu.h"
#include "vexel/group/VxGroup.h"
#include "vexel/system/frontEnds/LogFrontEnd.h"
#include "vexel/text/VxText.h"
#include "vxanimate/VxAnimate.h"

namespace states::editors {

using backend::Paths;
using objects::Character;
using vexel::VxG;
using vexel::addons::ui::VxUIDropDownMenu;
using namespace charedit;

// Builds a new character from _char and puts it in the place of the old one. With reload the side
// chosen in the editor is kept; otherwise the side is guessed from the name and may then be
// corrected by the character's own setting.
void CharacterEditorState::addCharacter(bool reload) {
  int32_t index = -1;
  bool wasPlayer = false;
  if (character) {
    // Place and side are read before the old character is removed and discarded, as neither can be
    // had from it afterwards.
    index = indexOf(character.get());
    wasPlayer = character->isPlayer;
    remove(character, true);
    vexel::util::VxDestroyUtil::discard(character);
  }
  const bool isPlayer = reload ? wasPlayer : !predictCharacterIsNotPlayer(_char);
  character = rt::make<Character>(0, 0, _char, isPlayer);
  // A side stored with the character beats the guess, except on a reload. If the guess was player
  // and the stored value is false, isPlayer turns false and flipX becomes originalFlipX again.
  if (!reload && !character->editorIsPlayer.isNull() && character->editorIsPlayer.toBool() != isPlayer) {
    character->isPlayer = !character->isPlayer;
    // A player is drawn mirrored relative to the file's flip, so the two cancel out: originalFlipX
    // true on a player gives flipX false.
    character->set_flipX(character->originalFlipX != character->isPlayer);
    if (check_player) check_player->set_checked(character->isPlayer);
  }
  character->debugMode = true;
  // Going back into the old slot keeps the character's place in the drawing order; the first
  // character has no slot and goes on top.
  if (index >= 0) insert(index, character);
  else add(character);

  updateCharacterPositions();
  reloadAnimList();
  // The bar and the icon may not exist yet when the first character is made.
  if (healthBar && healthIcon) updateHealthBar();
}

// Shows one line of text per animation with its offsets. The rows in use are killed first and then
// taken back through recycle, so rebuilding the list reuses text objects.
void CharacterEditorState::fillAnimationRows() {
  animsTxtGroup->forEachAliveDo([](const rt::Ref<vexel::VxBasic>& row) { row->kill(); });
  for (int32_t i = 0; anims && i < anims->length(); ++i) {
    const rt::Value record = anims->get(i);
    auto row = rt::dynamicCast<vexel::text::VxText>(animsTxtGroup->recycle(&vexel::text::VxText::staticClass()));
    // Rows are 20 pixels apart: the first is at y 32, the fourth at 92.
    row->setPosition(10, 32 + 20 * i);
    row->set_fieldWidth(400);
    row->set_fieldHeight(20);
    row->set_text(textOf(field(record, "anim")) + ": " + field(record, "offsets").toText());
    row->setFormat(nullptr, 16, static_cast<int32_t>(0xFFFFFFFFu), "left",
                   vexel::text::VxTextBorderStyle::OUTLINE_FAST, static_cast<int32_t>(0xFF000000u));
    // Keeps the rows fixed on the screen while the camera scrolls.
    row->scrollFactor.set(0, 0);
    row->set_borderSize(1);
    animsTxtGroup->add(row);
  }
}

// Points anims at the character's array, then starts over with the first animation selected and
// playing. Callers that want another selection set curAnim afterwards, as onAddUpdateAnimation
// does. It must run whenever the character or its array is replaced, or anims would still refer to
// the old one.
void CharacterEditorState::reloadAnimList() {
  anims = character->animationsArray;
  if (anims && anims->length() > 0) character->playAnim(textOf(field(anims->get(0), "anim")), true);
  curAnim = 0;
  fillAnimationRows();
  updateTextColors();
  // The menu is missing while the page has not been built, for instance when a character is added
  // before the UI.
  if (animationDropDown) reloadAnimationDropDown();
}

void CharacterEditorState::reloadAnimationDropDown() {
  auto names = rt::make<rt::Array<rt::String>>();
  for (int32_t i = 0; anims && i < anims->length(); ++i) {
    const rt::Value record = anims->get(i);
    if (!record.isNull()) names->push(textOf(field(record, "anim")));
  }
  // Gives the menu an entry to show when the character has no animations.
  if (names->length() == 0) names->push("NO ANIMATIONS");
  animationDropDown->setData(VxUIDropDownMenu::makeStrIdLabelArray(names, true));
}

// Gathers the names from the list files first and then those of the .json files in the character
// folders. The entry ids are positions in characterList, which onCharacterSelected uses to get
// back to the name.
void CharacterEditorState::reloadCharacterDropDown() {
  characterList = backend::Mods::mergeAllTextsNamed("data/characterList.txt", "assets/shared/");
  const auto folders = backend::Mods::directoriesWithFile("assets/shared/", "characters/");
  for (const rt::String& folder : *folders) {
    if (!backend::files::isDirectory(folder)) continue;
    for (const rt::String& entry : rt::FileSystem::readDirectory(folder)) {
      if (!rt::endsWith(entry.toLowerCase(), ".json")) continue;
      // The ending is compared in lower case but cut from the name as written, so "Foo.JSON" is
      // listed as "Foo".
      const rt::String name = entry.substr(0, entry.length() - 5);
      // A name found in several places is listed once, where it first appeared.
      if (characterList->indexOf(name) < 0) characterList->push(name);
    }
  }
  // A blank entry keeps the list from being empty; onCharacterSelected ignores it.
  if (characterList->length() == 0) characterList->push("");
  if (charDropDown) {
    charDropDown->setData(VxUIDropDownMenu::makeStrIdLabelArray(characterList, true));
    charDropDown->set_selectedLabel(_char);
  }
}

// Gives the name of the animation to come back to after a change of image, or "" if there is none.
// An atlas reports the one it played last.
rt::String CharacterEditorState::shownAnimation() const {
  if (character->isAnimationNull()) return "";
  if (character->isAnimateAtlas) {
    auto atlas = rt::dynamicCast<vxanimate::VxAnimate>(character->atlas);
    return atlas && atlas->anim ? atlas->anim->lastPlayedAnim : rt::String("");
  }
  return character->animation->get_name();
}

// Swaps the image of the existing character for the one named in imageFile, then registers its
// animations again from their records and resumes the one that was showing.
void CharacterEditorState::reloadCharacterImage() {
  // Must be read before the atlas is destroyed and the frames are replaced.
  const rt::String lastAnim = shownAnimation();
  auto records = rt::make<rt::DynArray>();
  if (character->animationsArray)
    for (const rt::Value& record : *character->animationsArray) records->push(record);

  character->destroyAtlas();
  // Cleared here and set again only in the atlas branch, because addAnimation below picks its
  // target by this flag.
  character->isAnimateAtlas = false;
  character->set_color(static_cast<int32_t>(0xFFFFFFFFu));
  character->set_alpha(1);
  const rt::String image = character->imageFile;
  const auto described = [&](const char* suffix) { return Paths::fileExists("images/" + image + suffix, "TEXT"); };
  // The first description found decides the format: an image with both a .txt and a .json beside
  // it is read as a packer sheet. With none of the three, Sparrow is taken without a check.
  if (described("/Animation.json")) {
    auto atlas = rt::make<vxanimate::VxAnimate>(0, 0);
    atlas->showPivot = false;
    character->atlas = atlas;
    try {
      Paths::loadAnimateAtlas(atlas, rt::Value(image));
    } catch (const std::exception& e) {
      // A failed load is logged and the editor carries on, with the character still treated as an
      // atlas.
      VxG::log->warn(rt::Value("Could not load atlas " + image + ": " + rt::caughtValue(e).toText()));
    }
    character->isAnimateAtlas = true;
  } else if (described(".txt")) {
    character->set_frames(Paths::getPackerAtlas(image));
  } else if (described(".json")) {
    character->set_frames(Paths::getAsepriteAtlas(image));
  } else {
    character->set_frames(Paths::getSparrowAtlas(image));
  }

  for (const rt::Value& record : *records) {
    addAnimation(textOf(field(record, "anim")), textOf(field(record, "name")), field(record, "fps").toInt(),
                 field(record, "loop").toBool(), rt::Array<int32_t>::convertFrom(field(record, "indices")));
  }
  if (records->length() > 0) {
    // With no earlier animation to return to, the character falls back to its idle dance.
    if (lastAnim.isNull() || lastAnim.length() == 0) character->dance();
    else character->playAnim(lastAnim, true);
  }
}

// Copies the character's values into the widgets of the pages. The widgets are tested one by one
// because a page may not have been built yet.
void CharacterEditorState::reloadCharacterOptions() {
  if (!UI_characterbox) return;
  if (check_player) check_player->set_checked(character->isPlayer);
  const auto textOrEmpty = [](const rt::String& s) { return s.isNull() ? rt::String("") : s; };
  if (imageInputText) imageInputText->set_text(textOrEmpty(character->imageFile));
  if (healthIconInputText) healthIconInputText->set_text(textOrEmpty(character->healthIcon));
  if (vocalsInputText) vocalsInputText->set_text(textOrEmpty(character->vocalsFile));
  if (singDurationStepper) singDurationStepper->set_value(character->singDuration);
  if (scaleStepper) scaleStepper->set_value(character->jsonScale);
  // Shows the flip as the file has it; flipX also depends on the side the character is on.
  if (flipXCheckBox) flipXCheckBox->set_checked(character->originalFlipX);
  if (noAntialiasingCheckBox) noAntialiasingCheckBox->set_checked(character->noAntialiasing);
  if (positionXStepper) positionXStepper->set_value(element(character->positionArray, 0));
  if (positionYStepper) positionYStepper->set_value(element(character->positionArray, 1));
  if (positionCameraXStepper) positionCameraXStepper->set_value(element(character->cameraPosition, 0));
  if (positionCameraYStepper) positionCameraYStepper->set_value(element(character->cameraPosition, 1));
  if (animationDropDown) reloadAnimationDropDown();
  updateHealthBar();
}

// Makes a blank animation record with the same fields as the "Animations" page writes: 24 frames
// per second, no loop, no indices, offsets 0, 0. Adding it to a character is left to the caller.
rt::Value CharacterEditorState::newAnim(const rt::String& anim, const rt::String& name) {
  auto record = rt::make<rt::Record>();
  record->set("offsets", rt::Value(rt::make<rt::DynArray>(std::initializer_list<rt::Value>{0, 0})));
  record->set("indices", rt::Value(rt::make<rt::DynArray>()));
  record->set("fps", 24);
  record->set("anim", anim);
  record->set("loop", false);
  record->set("name", name);
  return rt::Value(record);
}

}  // namespace states::editors
