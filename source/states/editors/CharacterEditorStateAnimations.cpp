// The "Animations" page: the character's animations read back into fields, added,
// replaced and removed, acting on the character at once.
#include <cmath>

#include "runtime/Function.h"
#include "runtime/Num.h"
#include "runtime/Record.h"
#include "runtime/StringTools.h"
#include "runtime/Trace.h"
#include "source/objects/Character.h"
#include "source/states/editors/CharacterEditorData.h"
#include "source/states/editors/CharacterEditorState.h"
#include "vexel/addons/ui/VxUI.h"
#include "vexel/addons/ui/VxUICheckBox.h"
#include "vexel/addons/ui/VxUIDropDownMenu.h"
#include "vexel/addons/ui/VxUIInputText.h"
#include "vexel/addons/ui/VxUINumericStepper.h"
#include "vexel/addons/ui/VxUITabMenu.h"
#include "vexel/animation/VxAnimationController.h"
#include "vexel/text/VxText.h"
#include "vexel/ui/VxButton.h"
#include "vxanimate/VxAnimate.h"

namespace states::editors {

using namespace vexel::addons::ui;
using namespace charedit;

// Turns the text of the indices field into frame numbers. Text without a comma yields an empty
// array, so "7" gives nothing and addAnimation then works by name alone. Pieces that don't parse
// or are negative are dropped and the rest keep their order: "0,1,x,-2,3" gives 0, 1, 3. The
// result is an empty array rather than null when there is nothing to read.
rt::Ref<rt::Array<int32_t>> CharacterEditorState::parseIndices(const rt::String& text) {
  auto indices = rt::make<rt::Array<int32_t>>();
  if (text.isNull()) return indices;
  const auto pieces = rt::trim(text).split(",");
  if (pieces.size() <= 1) return indices;
  for (const rt::String& piece : pieces) {
    const auto index = rt::parseInt(piece.view());
    if (index && *index >= 0) indices->push(*index);
  }
  return indices;
}

void CharacterEditorState::addAnimationsUI() {
  auto page = rt::make<VxUI>(nullptr, UI_characterbox);
  page->name = "Animations";

  // The menu starts with one blank entry because the real names come from reloadAnimList further
  // down, which fills the menu once this member is set.
  auto empty = rt::make<rt::Array<StrNameLabel::Ref>>();
  empty->push(rt::make<StrNameLabel>("0", ""));
  animationDropDown = rt::make<VxUIDropDownMenu>(15, 30, empty, rt::bindWeak(this, &CharacterEditorState::onAnimationChosen));
  animationInputText = rt::make<VxUIInputText>(15, 85, 80, "", 8);
  animationFramerate = rt::make<VxUINumericStepper>(animationInputText->x + 170, animationInputText->y, 1, 24, 0, 240, 0);
  animationNameInputText = rt::make<VxUIInputText>(animationInputText->x, animationInputText->y + 35, 150, "", 8);
  animationLoopCheckBox = rt::make<VxUICheckBox>(animationNameInputText->x + 170, animationNameInputText->y - 1,
                                                 rt::Value(), rt::Value(), "Should it Loop?", 100);
  animationIndicesInputText =
      rt::make<VxUIInputText>(animationNameInputText->x, animationNameInputText->y + 40, 250, "", 8);
  auto addUpdate = rt::make<vexel::ui::VxButton>(70, animationIndicesInputText->y + 60, "Add/Update",
                                                 rt::bindWeak(this, &CharacterEditorState::onAddUpdateAnimation));
  auto removeButton = rt::make<vexel::ui::VxButton>(180, animationIndicesInputText->y + 60, "Remove",
                                                    rt::bindWeak(this, &CharacterEditorState::onRemoveAnimation));

  page->add(label(animationDropDown->x, animationDropDown->y - 18, "Animations:"));
  page->add(label(animationInputText->x, animationInputText->y - 18, "Animation name:"));
  page->add(label(animationFramerate->x, animationFramerate->y - 18, "Framerate:"));
  page->add(label(animationNameInputText->x, animationNameInputText->y - 18, "Animation Symbol Name/Tag:"));
  page->add(label(animationIndicesInputText->x, animationIndicesInputText->y - 18, "ADVANCED - Animation Indices:"));
  page->add(animationInputText);
  page->add(animationNameInputText);
  page->add(animationIndicesInputText);
  page->add(animationFramerate);
  page->add(animationLoopCheckBox);
  page->add(addUpdate);
  page->add(removeButton);
  // Added after the other widgets, so that its open list is drawn over the fields below it.
  page->add(animationDropDown);

  // Has to run before anims is read: it points anims at the character's current array, and it
  // fills the menu whose label is set next.
  reloadAnimList();
  const rt::Value first = anims && anims->length() > 0 ? anims->get(0) : rt::Value();
  animationDropDown->set_selectedLabel(first.isNull() ? rt::String("") : textOf(field(first, "anim")));
  UI_characterbox->addGroup(page);
}

// Copies the chosen record into the page's fields. The character itself is left alone: nothing is
// played and curAnim does not move.
void CharacterEditorState::onAnimationChosen(const rt::String& id) {
  const int32_t i = idIndex(id);
  const auto& list = character->animationsArray;
  // Also catches the placeholder entry of a character without animations: its index 0 is out of
  // range for an empty list.
  if (!list || i < 0 || i >= list->length()) return;
  const rt::Value record = list->get(i);
  if (record.isNull()) return;
  animationInputText->set_text(textOf(field(record, "anim")));
  animationNameInputText->set_text(textOf(field(record, "name")));
  animationLoopCheckBox->set_checked(field(record, "loop").toBool());
  animationFramerate->set_value(field(record, "fps").toFloat());
  rt::String indices = "";
  // Joins the numbers in the form parseIndices reads back, so 0, 1, 2 becomes "0,1,2". A record
  // without indices leaves the field empty.
  if (auto list = rt::Array<int32_t>::convertFrom(field(record, "indices"))) {
    for (int32_t k = 0; k < list->length(); ++k) indices = indices + (k ? "," : "") + rt::String(rt::intToText(list->get(k)));
  }
  animationIndicesInputText->set_text(indices);
}

// Takes the named animation out of the character's set; its offset entry stays.
void CharacterEditorState::forgetAnimation(const rt::String& anim) {
  // An atlas character keeps its animations in the atlas, another one in its own controller, so
  // removal follows the same flag as addAnimation.
  if (character->isAnimateAtlas) {
    auto atlas = rt::dynamicCast<vxanimate::VxAnimate>(character->atlas);
    if (atlas && atlas->anim && atlas->anim->animsMap) atlas->anim->animsMap->remove(anim);
  } else if (character->animation) {
    character->animation->remove(anim);
  }
}

// Replaces the records that carry the typed name with one new record at the end of the list, so an
// update also moves the animation: updating "idle" in idle, singLEFT gives singLEFT, idle, with
// curAnim 1. A name not yet in the list is simply appended.
void CharacterEditorState::onAddUpdateAnimation() {
  const auto indices = parseIndices(animationIndicesInputText->text);
  const rt::String anim = animationInputText->text;
  // Offsets for a new name. A replaced record hands its own on, so that editing the frame rate
  // doesn't lose the alignment.
  rt::Value lastOffsets(rt::make<rt::DynArray>(std::initializer_list<rt::Value>{0, 0}));
  const auto& list = character->animationsArray;
  // The index advances only past records that stay, since a splice moves the next record into
  // position i.
  for (int32_t i = 0; i < list->length();) {
    const rt::Value record = list->get(i);
    if (record.isNull() || textOf(field(record, "anim")) != anim) {
      ++i;
      continue;
    }
    lastOffsets = field(record, "offsets");
    if (character->animOffsets->exists(anim)) forgetAnimation(anim);
    list->splice(i, 1);
  }

  auto record = rt::make<rt::Record>();
  record->set("anim", anim);
  record->set("name", animationNameInputText->text);
  // Rounds to the nearest whole number, halves upwards: 23.5 becomes 24 and 12.4 becomes 12.
  record->set("fps", rt::clampToInt(std::floor(animationFramerate->value + 0.5)));
  record->set("loop", animationLoopCheckBox->checked);
  auto indexList = rt::make<rt::DynArray>();
  for (int32_t index : *indices) indexList->push(index);
  record->set("indices", rt::Value(indexList));
  record->set("offsets", lastOffsets);

  // Takes the rate back from the record, so the animation runs at the same rounded value that is
  // stored.
  addAnimation(anim, animationNameInputText->text, record->get("fps").toFloat(), animationLoopCheckBox->checked, indices);
  list->push(rt::Value(record));
  // This resets curAnim to 0 and plays the first animation, so selecting and playing the new one
  // must come after it, and the row colours are then updated again.
  reloadAnimList();
  curAnim = list->length() - 1;
  character->playAnim(anim, true);
  updateTextColors();
  RT_TRACE("Added/Updated animation: " + anim);
}

// Acts on the first record with the typed name and returns, so the splice can't upset the loop.
// Without a match nothing changes.
void CharacterEditorState::onRemoveAnimation() {
  const rt::String anim = animationInputText->text;
  const auto& list = character->animationsArray;
  for (int32_t i = 0; i < list->length(); ++i) {
    const rt::Value record = list->get(i);
    if (record.isNull() || textOf(field(record, "anim")) != anim) continue;
    if (character->animOffsets->exists(anim)) {
      forgetAnimation(anim);
      // Unlike an update, a removal drops the offsets too, so the same name added later starts
      // again at 0, 0.
      character->animOffsets->remove(anim);
      list->splice(i, 1);
    }
    reloadAnimList();
    RT_TRACE("Removed animation: " + anim);
    return;
  }
}

// Registers an animation with whatever draws the character: the atlas or the sprite's controller,
// by listed frames or by name alone. It doesn't touch animationsArray, so callers look after the
// records themselves. reloadCharacterImage uses it as well, to register the records again on a new
// image.
void CharacterEditorState::addAnimation(const rt::String& anim, const rt::String& name, double fps, bool loop,
                                        const rt::Ref<rt::Array<int32_t>>& indices) {
  const bool byIndices = indices && indices->length() > 0;
  if (character->isAnimateAtlas) {
    auto atlas = rt::dynamicCast<vxanimate::VxAnimate>(character->atlas);
    if (atlas && atlas->anim) {
      if (byIndices) atlas->anim->addBySymbolIndices(anim, name, indices, fps, loop, 0, 0);
      else atlas->anim->addBySymbol(anim, name, fps, loop, 0, 0);
    }
  } else if (byIndices) {
    character->animation->addByIndices(anim, name, indices, "", fps, loop, false, false);
  } else {
    character->animation->addByPrefix(anim, name, fps, loop, false, false);
  }
  // Creates an offset entry only where there is none, so an update or an image reload keeps the
  // offsets already set.
  if (!character->animOffsets->exists(anim)) character->addOffset(anim, 0, 0);
}

}  // namespace states::editors
