// The portrait editor's frame: its keys, and the rebuilding of the preview from the record.
#include <cmath>

#include "runtime/StringTools.h"
#include "runtime/Trace.h"
#include "source/backend/DiscordClient.h"
#include "source/backend/Files.h"
#include "source/backend/Paths.h"
#include "source/cutscenes/DialogueBoxVorn.h"
#include "source/states/editors/CharacterEditorData.h"
#include "source/states/editors/DialogueCharacterEditorState.h"
#include "source/states/editors/EditorTyping.h"
#include "source/states/editors/MasterEditorMenu.h"
#include "vexel/VxG.h"
#include "vexel/input/keyboard/VxKey.h"
#include "vexel/input/keyboard/VxKeyboard.h"
#include "vexel/system/frontEnds/SoundFrontEnd.h"

namespace states::editors {

using backend::Paths;
using cutscenes::DialogueBoxVorn;
using cutscenes::DialogueCharacter;
using vexel::VxG;
using vexel::input::keyboard::VxKey;

namespace {

// Without a keyboard object both helpers report the key as up.
bool pressed(int32_t key) { return VxG::keys && VxG::keys->pressed->check(key); }
bool justPressed(int32_t key) { return VxG::keys && VxG::keys->justPressed->check(key); }

rt::String textOf(const rt::Value& v) { return v.isNull() ? rt::String("") : v.toText(); }

// A list's numbers as [a,b], no spaces.
rt::String listText(const rt::Value& list) {
  rt::String out = "[";
  if (auto numbers = list.as<rt::DynArray>())
    for (int32_t i = 0; i < numbers->length(); ++i) out = out + (i > 0 ? "," : "") + textOf(numbers->get(i));
  return out + "]";
}


// Whole numbers stay whole in the file.
rt::Value number(double v) {
  // 3.0 is stored as 3 and 2.5 stays a double. The magnitude check keeps the cast within the
  // 32-bit range, and larger values stay doubles.
  if (std::trunc(v) == v && std::abs(v) < 2147483647.0) return rt::Value(static_cast<int32_t>(v));
  return rt::Value(v);
}

// The tab switch sets both ghosts alike.
void setAlpha(const DialogueCharacterEditorState::Portrait& a, const DialogueCharacterEditorState::Portrait& b,
              double alpha) {
  a->set_alpha(alpha);
  b->set_alpha(alpha);
}

}  // namespace

rt::Ref<rt::DynArray> DialogueCharacterEditorState::zeroPair() {
  auto pair = rt::make<rt::DynArray>();
  pair->push(rt::Value(0));
  pair->push(rt::Value(0));
  return pair;
}

// An index outside the list also gives 0, so a short pair such as [5] reads as 5 and 0.
double DialogueCharacterEditorState::numberAt(const rt::Value& list, int32_t index) {
  auto numbers = list.as<rt::DynArray>();
  return numbers && index >= 0 && index < numbers->length() ? numbers->get(index).toFloat() : 0;
}

void DialogueCharacterEditorState::writeOffsetTexts(const rt::Value& entry) {
  offsetLoopText->set_text("Loop: " + listText(charedit::field(entry, "loop_offsets")));
  offsetIdleText->set_text("Idle: " + listText(charedit::field(entry, "idle_offsets")));
}

// curAnim counts from 0 but is shown from 1: index 1 of three entries reads "(2 / 3)".
void DialogueCharacterEditorState::writeAnimText() {
  const int32_t count = animations()->length();
  const rt::String name = animNameAt(curAnim);
  // No entry there (an empty list): an empty line.
  if (name.isNull()) {
    animText->set_text("");
    return;
  }
  animText->set_text("Animation: " + name + " (" + rt::String(std::to_string(curAnim + 1)) + " / " +
                     rt::String(std::to_string(count)) + ") - Press W or S to scroll");
}

// The change is written straight into the entry's own list. A missing list is created and a short
// one is padded with zeros first, so moving index 1 by -10 on an entry without the list leaves
// [0,-10]. The result is false when the entry is no record and nothing was changed.
bool DialogueCharacterEditorState::moveOffset(const rt::Value& entry, const char* list, int32_t index, double by) {
  auto record = entry.as<rt::Record>();
  if (!record) return false;
  auto pair = record->get(list).as<rt::DynArray>();
  if (!pair) {
    pair = zeroPair();
    record->set(list, rt::Value(pair));
  }
  while (pair->length() <= index) pair->push(rt::Value(0));
  pair->set(index, number(pair->get(index).toFloat() + by));
  return true;
}

void DialogueCharacterEditorState::update(double elapsed) {
  // Once Escape has started the switch to the menu, the keys are no longer read, so a second press
  // can't start another switch.
  if (transitioning) {
    MusicBeatState::update(elapsed);
    return;
  }

  // While the sample text is still typing, an animation that has ended is restarted so the
  // portrait keeps talking. When the text is done, a looping talking animation is replaced by
  // playing the same name with the finished flag set.
  if (const auto& current = character->animation->get_curAnim()) {
    if (daText->finishedText) {
      if (character->animationIsLoop()) character->playAnim(current->name, true);
    } else if (current->finished) {
      current->restart();
    }
  }

  // An open animation list holds the keys too, and the volume keys as they were.
  const bool listOpen = animationDropDown->dropPanel && animationDropDown->dropPanel->visible;
  auto typing = EditorTyping::focusedInput(
      listOpen ? EditorTyping::WhenFree::VolumeKeysKept : EditorTyping::WhenFree::VolumeKeysOn, blockPressWhileTypingOn);
  // The focus is dropped but `typing` stays set for the rest of this frame, so the editor keys
  // below don't answer until the next one.
  if (typing && justPressed(VxKey::ENTER)) typing->set_hasFocus(false);

  if (!typing && !listOpen) {
    const rt::String tab = UI_mainbox->get_selected_tab_id();
    const bool onCharacter = tab == "Character", onAnimations = tab == "Animations";

    if (onCharacter && justPressed(VxKey::SPACE)) {
      character->playAnim(animNameAt(curAnim));
      daText->resetDialogue();
      updateTextBox();
    }

    const bool shift = pressed(VxKey::SHIFT);
    // The speed is per second and scaled by the frame time, for held keys: at 300 and a frame of
    // 0.02 s the preview moves 6. The step is applied once per key press, to offsets.
    const double speed = shift ? 1200 : 300, step = shift ? 10 : 1;
    const double move = speed * elapsed;
    if (pressed(VxKey::J)) mainGroup->set_x(mainGroup->x + move);
    if (pressed(VxKey::I)) mainGroup->set_y(mainGroup->y + move);
    if (pressed(VxKey::L)) mainGroup->set_x(mainGroup->x - move);
    if (pressed(VxKey::K)) mainGroup->set_y(mainGroup->y - move);

    // The picked name may be null or absent from the portrait's animations, so both are checked
    // before the entry is fetched.
    if (onAnimations && !curSelectedAnim.isNull() && character->dialogueAnimations->exists(curSelectedAnim)) {
      const rt::Value entry = character->dialogueAnimations->get(curSelectedAnim);
      struct OffsetKey {
        int32_t key;
        const char* list;
        int32_t index;
        double sign;
      };
      // Left and up keys raise a number, right and down keys lower it. With Shift held, one press
      // of A adds 10 to the first talking offset.
      const OffsetKey keys[] = {{VxKey::A, "loop_offsets", 0, 1},  {VxKey::D, "loop_offsets", 0, -1},
                                {VxKey::W, "loop_offsets", 1, 1},  {VxKey::S, "loop_offsets", 1, -1},
                                {VxKey::LEFT, "idle_offsets", 0, 1}, {VxKey::RIGHT, "idle_offsets", 0, -1},
                                {VxKey::UP, "idle_offsets", 1, 1},  {VxKey::DOWN, "idle_offsets", 1, -1}};
      bool moved = false;
      // moveOffset stands left of the `||` so it runs for every key pressed in this frame. With
      // the operands swapped, a first move would skip the rest.
      for (const OffsetKey& k : keys)
        if (justPressed(k.key)) moved = moveOffset(entry, k.list, k.index, k.sign * step) || moved;
      if (moved) {
        writeOffsetTexts(entry);
        const rt::Value loop = charedit::field(entry, "loop_offsets"), idle = charedit::field(entry, "idle_offsets");
        // The ghosts get the new offsets directly, so the shift shows without replaying their
        // animations.
        ghostLoop->offset.set(numberAt(loop, 0), numberAt(loop, 1));
        ghostIdle->offset.set(numberAt(idle, 0), numberAt(idle, 1));
      }
    }

    // The zoom changes by a share of itself, so it feels even at any level: at 0.5 a frame of 0.02
    // s takes off 0.01. Overshoot is pulled back to 0.1 here and to 1 for E.
    if (pressed(VxKey::Q) && camGame->zoom > 0.1) {
      camGame->set_zoom(camGame->zoom - elapsed * camGame->zoom);
      if (camGame->zoom < 0.1) camGame->set_zoom(0.1);
    }
    if (pressed(VxKey::E) && camGame->zoom < 1) {
      camGame->set_zoom(camGame->zoom + elapsed * camGame->zoom);
      if (camGame->zoom > 1) camGame->set_zoom(1);
    }

    if (justPressed(VxKey::H)) {
      if (onAnimations) {
        // The cycle goes from both ghosts at 0.6 (0), to the idle ghost alone and opaque (1), to
        // the talking ghost alone and opaque (2), then back to both.
        currentGhosts = (currentGhosts + 1) % 3;
        ghostLoop->set_visible(currentGhosts != 1);
        ghostIdle->set_visible(currentGhosts != 2);
        ghostLoop->set_alpha(currentGhosts == 2 ? 1 : 0.6);
        ghostIdle->set_alpha(currentGhosts == 1 ? 1 : 0.6);
      } else {
        hudGroup->set_visible(!hudGroup->visible);
      }
    }

    if (justPressed(VxKey::R)) {
      camGame->set_zoom(1);
      mainGroup->setPosition(0, 0);
      hudGroup->set_visible(true);
    }

    // This runs once per tab change, because lastTab is brought up to date at the end of the
    // block.
    if (tab != lastTab) {
      if (onAnimations) {
        // The groups are hidden through alpha, not visibility, so the state that H gave hudGroup
        // on another tab outlives a stay on this one.
        hudGroup->set_alpha(0);
        mainGroup->set_alpha(0);
        setAlpha(ghostLoop, ghostIdle, 0.6);
        tipText->set_text(TIP_TEXT_OFFSET);
        offsetLoopText->set_visible(true);
        offsetIdleText->set_visible(true);
        animText->set_visible(false);
      } else {
        hudGroup->set_alpha(1);
        mainGroup->set_alpha(1);
        setAlpha(ghostLoop, ghostIdle, 0);
        tipText->set_text(TIP_TEXT_MAIN);
        offsetLoopText->set_visible(false);
        offsetIdleText->set_visible(false);
        animText->set_visible(true);
        updateTextBox();
        daText->resetDialogue();
        // The list may have shrunk since curAnim was set, so the index is brought back in range: 2
        // with two entries left becomes 0. For an empty list it also ends at 0, the name is null
        // and nothing is played.
        const int32_t count = animations()->length();
        if (curAnim < 0) curAnim = count - 1;
        else if (curAnim >= count) curAnim = 0;
        const rt::String name = animNameAt(curAnim);
        if (!name.isNull()) character->playAnim(name);
        writeAnimText();
      }
      lastTab = tab;
      currentGhosts = 0;
    }

    if (onCharacter) {
      const bool up = justPressed(VxKey::W), down = justPressed(VxKey::S);
      const int32_t count = animations()->length();
      // W and S pressed in the same frame are handled one after the other, each with its own wrap.
      // With three entries, W at 0 goes to -1 and then 2, and S at 2 goes to 3 and then 0. An
      // empty list is skipped, so the index never becomes -1.
      for (int32_t by : {up ? -1 : 0, down ? 1 : 0}) {
        if (by == 0 || count == 0) continue;
        curAnim += by;
        if (curAnim < 0) curAnim = count - 1;
        else if (curAnim >= count) curAnim = 0;
        const rt::String name = animNameAt(curAnim);
        if (character->dialogueAnimations->exists(name)) character->playAnim(name, daText->finishedText);
      }
      if (up || down) writeAnimText();
    }

    if (justPressed(VxKey::ESCAPE)) {
      MusicBeatState::switchState(rt::make<MasterEditorMenu>());
      VxG::sound->playMusic(rt::Value(Paths::music("menuLoop")), 1);
      // The rest of this frame still runs; the early return at the top takes effect from the next
      // update.
      transitioning = true;
    }

    // The ghosts and the HUD group are placed after panning and the R reset, so they follow the
    // positions of this same frame.
    ghostLoop->setPosition(character->x, character->y);
    ghostIdle->setPosition(character->x, character->y);
    hudGroup->setPosition(mainGroup->x, mainGroup->y);
  }
  MusicBeatState::update(elapsed);
}

// Rebuilds the portrait and both ghosts from the record, then returns to the first animation.
// Callers lose the current choice: curAnim goes to 0, and curSelectedAnim becomes the first name
// unless the list is empty.
void DialogueCharacterEditorState::reloadCharacter() {
  const rt::Value record = character->jsonFile;
  const rt::String image = textOf(charedit::field(record, "image"));
  const rt::String key = "dialogue/" + image;
  // The image name comes from the panel or a picked file: one that climbs out of the
  // game's folder loads nothing.
  const bool outside = backend::files::climbsOut("images/" + key);
  if (outside) RT_TRACE(rt::Value("Portrait image outside the game's folder: \"" + image + "\""));
  // An entry's missing offset list starts at [0, 0], so the ghosts and keys have one.
  const rt::Ref<rt::DynArray> entries = animations();  // held: the loop walks it
  // The lists filled in here belong to the record being edited, so they are part of what gets
  // saved.
  for (const rt::Value& entry : *entries)
    if (auto fields = entry.as<rt::Record>())
      for (const char* list : {"loop_offsets", "idle_offsets"})
        if (!fields->get(list).as<rt::DynArray>()) fields->set(list, rt::Value(zeroPair()));
  const rt::Value scale = charedit::field(record, "scale");
  // The three sprites share one record, so they take their animations and scale from the same
  // data.
  for (const Portrait& sprite : {character, ghostLoop, ghostIdle}) {
    sprite->set_frames(outside ? nullptr : Paths::getSparrowAtlas(key));
    sprite->jsonFile = record;
    sprite->reloadAnimations();
    // The width is cut to a whole number: a frame 333 wide with a combined scale of 0.5 gives 166,
    // not 166.5. The sizing has to come before the placement below, which reads the character's
    // width.
    const double width = std::trunc(sprite->frameWidth * DialogueCharacter::DEFAULT_SCALE * scale.toFloat());
    sprite->setGraphicSize(width);
    sprite->updateHitbox();
  }

  const rt::String side = textOf(charedit::field(record, "dialogue_pos"));
  // The left position is the default, so a missing or unknown side lands there too. On a screen
  // 1280 wide, a centred portrait of width 400 starts at 640 - 200 = 440.
  double x = DialogueBoxVorn::LEFT_CHAR_X;
  if (side == "center") x = VxG::width * 0.5 - character->get_width() * 0.5;
  else if (side == "right") x = VxG::width - character->get_width() + DialogueBoxVorn::RIGHT_CHAR_X;
  const rt::Value position = charedit::field(record, "position");
  // The group's position is added so a panned preview stays where it is when rebuilt: 440 with a
  // position of 20 and a pan of 30 gives 490.
  character->set_x(x + numberAt(position, 0) + mainGroup->x);
  character->set_y(DialogueBoxVorn::DEFAULT_CHAR_Y + numberAt(position, 1) + mainGroup->y);

  // With no animations nothing plays and the lines stay empty.
  const rt::String first = animNameAt(0);
  if (!first.isNull()) {
    character->playAnim(first);
    // The offset keys and the ghosts start on the same animation as the portrait.
    curSelectedAnim = first;
    showOnGhosts(first);
    writeOffsetTexts(character->dialogueAnimations->get(first));
  }
  curAnim = 0;
  writeAnimText();
  backend::DiscordClient::changePresence("Dialogue Character Editor", "Editting: " + image);
}

// All three boxes are cleared first, so at most one ends up ticked, and an unknown side leaves
// none. The full reload at the end also resets the animation choice to the first entry.
void DialogueCharacterEditorState::updateCharTypeBox() {
  for (const CheckBox& box : {leftCheckbox, centerCheckbox, rightCheckbox}) box->set_checked(false);
  const rt::String side = textOf(charedit::field(character->jsonFile, "dialogue_pos"));
  if (side == "center") centerCheckbox->set_checked(true);
  else if (side == "left") leftCheckbox->set_checked(true);
  else if (side == "right") rightCheckbox->set_checked(true);
  reloadCharacter();
  updateTextBox();
}

void DialogueCharacterEditorState::updateTextBox() {
  // The flip is cleared first because the box is reused from one side to the next; a left portrait
  // then mirrors the "normal" box. The box offsets are updated last, once the flip and animation
  // are set.
  box->set_flipX(false);
  const rt::String side = textOf(charedit::field(character->jsonFile, "dialogue_pos"));
  const bool center = side == "center";
  if (side == "left") box->set_flipX(true);
  box->animation->play(center ? "center" : "normal", true);
  DialogueBoxVorn::updateBoxOffsets(box);
}

}  // namespace states::editors
