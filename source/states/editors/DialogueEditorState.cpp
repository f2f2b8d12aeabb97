/*
 * Shows one line of a dialogue at a time as portrait, speech bubble and typed text, and writes
 * changes made in the panel straight into that line's record. `dialogueFile` holds the records,
 * `curSelected` picks the line and `curAnim` the expression within the portrait's list. changeText
 * is the central refresh: it fills the widgets from the record, then rebuilds portrait, text and
 * bubble from the widgets, so create calls it only once they all exist. getEvent and update handle
 * panel events and keys, and EditorFileDialog hands an accepted file back through adoptFile.
 */
#include "source/states/editors/DialogueEditorState.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "runtime/Error.h"
#include "runtime/StringTools.h"
#include "runtime/Trace.h"
#include "source/backend/ClientPrefs.h"
#include "source/backend/DiscordClient.h"
#include "source/backend/Dyn.h"
#include "source/backend/Paths.h"
#include "source/cutscenes/DialogueBoxVorn.h"
#include "source/states/editors/EditorTyping.h"
#include "source/states/editors/MasterEditorMenu.h"
#include "vexel/VxCamera.h"
#include "vexel/VxG.h"
#include "vexel/addons/ui/VxUI.h"
#include "vexel/addons/ui/VxUIButton.h"
#include "vexel/animation/VxAnimationController.h"
#include "vexel/input/keyboard/VxKey.h"
#include "vexel/input/keyboard/VxKeyboard.h"
#include "vexel/input/mouse/VxMouse.h"
#include "vexel/system/frontEnds/SoundFrontEnd.h"

namespace states::editors {

namespace dyn = backend::dyn;
using backend::Paths;
using cutscenes::DialogueBoxVorn;
using cutscenes::DialogueCharacter;
using vexel::VxG;
using vexel::input::keyboard::VxKey;
using namespace vexel::addons::ui;

namespace {

constexpr int32_t kWhite = static_cast<int32_t>(0xFFFFFFFFu);
constexpr int32_t kBlack = static_cast<int32_t>(0xFF000000u);

// Whether the portrait sprite can take a record: it reads each listed expression and both
// of its offset lists without checking for none.
bool portraitIsShowable(const rt::Value& file) {
  auto record = file.as<rt::Record>();
  if (!record) return false;
  const rt::Value list = record->get("animations");
  if (list.isNull()) return true;
  auto entries = list.as<rt::DynArray>();
  if (!entries) return false;
  for (int32_t i = 0; i < entries->length(); ++i) {
    auto entry = entries->get(i).as<rt::Record>();
    if (!entry || entry->get("loop_offsets").isNull() || entry->get("idle_offsets").isNull()) return false;
  }
  return true;
}
constexpr const char* kNoAnimations = "ERROR! NO ANIMATIONS FOUND";

bool justPressed(int32_t key) { return VxG::keys && VxG::keys->justPressed->check(key); }

void fixed(const rt::Ref<vexel::VxObject>& object) { object->scrollFactor.set(0, 0); }

// A text member of a line; a missing one reads as "".
rt::String textOf(const rt::Ref<rt::Record>& line, const char* key) {
  const rt::Value v = line ? line->get(key) : rt::Value();
  return v.isNull() ? rt::String("") : v.toText();
}

rt::Ref<vexel::text::VxText> outlinedText(double y, int32_t size, const rt::String& text) {
  auto t = rt::make<vexel::text::VxText>(10, y, VxG::width - 20, text, size);
  t->setFormat(Paths::font("osdmono.ttf"), size, kWhite, "left", vexel::text::VxTextBorderStyle::OUTLINE, kBlack);
  fixed(t);
  return t;
}

}  // namespace

// create copies these three into defaultLine, and new lines are copied from there, so a later
// change by name does not reach new lines until create runs again.
rt::String DialogueEditorState::DEFAULT_TEXT = "placeholder";
double DialogueEditorState::DEFAULT_SPEED = 0.05;
rt::String DialogueEditorState::DEFAULT_BUBBLETYPE = "normal";

RT_REGISTER(DialogueEditorState)
void DialogueEditorState::bind(rt::ClassBuilder<DialogueEditorState>& c) {
  using Self = DialogueEditorState;
  const rt::Value none;
  c.field("character", &Self::character);
  c.field("box", &Self::box);
  c.field("daText", &Self::daText);
  c.field("selectedText", &Self::selectedText);
  c.field("animText", &Self::animText);
  c.field("defaultLine", &Self::defaultLine);
  c.field("dialogueFile", &Self::dialogueFile);
  c.field("UI_box", &Self::UI_box);
  c.field("characterInputText", &Self::characterInputText);
  c.field("lineInputText", &Self::lineInputText);
  c.field("angryCheckbox", &Self::angryCheckbox);
  c.field("speedStepper", &Self::speedStepper);
  c.field("soundInputText", &Self::soundInputText);
  c.field("curSelected", &Self::curSelected);
  c.field("curAnim", &Self::curAnim);
  c.field("blockPressWhileTypingOn", &Self::blockPressWhileTypingOn);
  c.field("transitioning", &Self::transitioning);
  c.property("_file", &Self::get__file, &Self::set__file).plainReadUsesGetter().plainWriteUsesSetter();
  c.staticField("DEFAULT_TEXT", &Self::DEFAULT_TEXT);
  c.staticField("DEFAULT_SPEED", &Self::DEFAULT_SPEED);
  c.staticField("DEFAULT_BUBBLETYPE", &Self::DEFAULT_BUBBLETYPE);

  c.method("update", &Self::update, {"elapsed"});
  c.method("create", &Self::create);
  c.method("getEvent", &Self::getEvent, {"id", "sender", "data", {"params", none}});
  c.method("addEditorBox", &Self::addEditorBox);
  c.method("addDialogueLineUI", &Self::addDialogueLineUI);
  c.method("changeText", &Self::changeText, {{"add", 0}});
  c.method("characterAnimSpeed", &Self::characterAnimSpeed);
  c.method("copyDefaultLine", &Self::copyDefaultLine);
  c.method("reloadCharacter", &Self::reloadCharacter);
  c.method("reloadText", &Self::reloadText, {"skipDialogue"});
  c.method("updateTextBox", &Self::updateTextBox);
  c.method("loadDialogue", &Self::loadDialogue);
  c.method("onLoadComplete", &Self::onLoadComplete, {{"_", none}});
  c.method("onLoadCancel", &Self::onLoadCancel, {{"_", none}});
  c.method("onLoadError", &Self::onLoadError, {{"_", none}});
  c.method("saveDialogue", &Self::saveDialogue);
  c.method("onSaveComplete", &Self::onSaveComplete, {{"_", none}});
  c.method("onSaveCancel", &Self::onSaveCancel, {{"_", none}});
  c.method("onSaveError", &Self::onSaveError, {{"_", none}});
  c.constructor<rt::Ref<vexel::addons::transition::TransitionData>, rt::Ref<vexel::addons::transition::TransitionData>>(
      {{"TransIn", none}, {"TransOut", none}});
}

void DialogueEditorState::construct(rt::Ref<vexel::addons::transition::TransitionData> transIn,
                                    rt::Ref<vexel::addons::transition::TransitionData> transOut) {
  MusicBeatState::construct(std::move(transIn), std::move(transOut));
  blockPressWhileTypingOn = rt::make<rt::Array<InputText>>();
  fileDialog = rt::make<EditorFileDialog>();
}

void DialogueEditorState::create() {
  persistentUpdate = true;
  persistentDraw = true;
  VxG::camera->bgColor = static_cast<int32_t>(0xFF808080u);

  defaultLine = rt::make<rt::Record>();
  defaultLine->set("portrait", rt::Value(DialogueCharacter::DEFAULT_CHARACTER));
  defaultLine->set("expression", rt::Value("talk"));
  defaultLine->set("text", rt::Value(DEFAULT_TEXT));
  defaultLine->set("boxState", rt::Value(DEFAULT_BUBBLETYPE));
  defaultLine->set("speed", rt::Value(DEFAULT_SPEED));
  defaultLine->set("sound", rt::Value(""));
  auto list = rt::make<rt::DynArray>();
  // The list gets a copy and not defaultLine itself; otherwise edits to the first line would show
  // up in each line added later.
  list->push(rt::Value(copyDefaultLine()));
  dialogueFile = rt::make<rt::Record>();
  dialogueFile->set("dialogue", rt::Value(list));

  character = rt::make<DialogueCharacter>();
  fixed(character);
  add(character);

  box = rt::make<vexel::VxSprite>(70, 370);
  box->set_antialiasing(backend::ClientPrefs::data->antialiasing);
  box->set_frames(Paths::getSparrowAtlas("speech_bubble"));
  fixed(box);
  box->animation->addByPrefix("normal", "speech bubble normal", 24);
  box->animation->addByPrefix("angry", "loud speech bubble", 24);
  box->animation->addByPrefix("center", "speech bubble middle", 24);
  box->animation->addByPrefix("center-angry", "Loud Speech Bubble middle", 24);
  box->animation->play("normal", true);
  box->setGraphicSize(std::trunc(box->get_width() * 0.9));
  box->updateHitbox();
  add(box);

  addEditorBox();
  VxG::mouse->set_visible(true);

  add(outlinedText(10, 16,
                   "Press O to remove the current dialogue line, Press P to add another line after the current one."));
  selectedText = outlinedText(32, 24, "");
  add(selectedText);
  animText = outlinedText(62, 24, "");
  add(animText);

  daText = rt::make<objects::TypedAlphabet>(DialogueBoxVorn::DEFAULT_TEXT_X, DialogueBoxVorn::DEFAULT_TEXT_Y,
                                            DEFAULT_TEXT);
  daText->setScale(0.7, rt::Value(0.7));
  add(daText);

  changeText();
  MusicBeatState::create();
}

void DialogueEditorState::addEditorBox() {
  auto info = rt::make<rt::DynArray>();
  // The tab's `name` ties it to the group that addDialogueLineUI builds, so the two strings have
  // to stay the same.
  info->push(rt::Value(rt::record({{"name", rt::Value("Dialogue Line")}, {"label", rt::Value("Dialogue Line")}})));
  UI_box = rt::make<VxUITabMenu>(nullptr, nullptr, info, nullptr, true);
  UI_box->resize(250, 210);
  UI_box->set_x(VxG::width - UI_box->get_width() - 10);
  UI_box->set_y(10);
  fixed(UI_box);
  UI_box->set_alpha(0.8);
  addDialogueLineUI();
  add(UI_box);
}

void DialogueEditorState::addDialogueLineUI() {
  auto group = rt::make<VxUI>(nullptr, UI_box);
  group->name = "Dialogue Line";

  characterInputText = rt::make<VxUIInputText>(10, 20, 80, DialogueCharacter::DEFAULT_CHARACTER, 8);
  // An input in this list turns the editor's keys off while it has focus, so a new text field must
  // be pushed here as well.
  blockPressWhileTypingOn->push(characterInputText);
  speedStepper = rt::make<VxUINumericStepper>(10, characterInputText->y + 40, 0.005, DEFAULT_SPEED, 0, 0.5, 3);
  angryCheckbox = rt::make<VxUICheckBox>(speedStepper->x + 120, speedStepper->y, rt::Value(), rt::Value(),
                                         "Angry Textbox", 200, nullptr,
                                         rt::bindWeak(this, &DialogueEditorState::angryChanged));
  soundInputText = rt::make<VxUIInputText>(10, speedStepper->y + 40, 150, rt::String(""), 8);
  blockPressWhileTypingOn->push(soundInputText);
  lineInputText = rt::make<VxUIInputText>(10, soundInputText->y + 35, 200, DEFAULT_TEXT, 8);
  blockPressWhileTypingOn->push(lineInputText);
  auto load = rt::make<VxUIButton>(20, lineInputText->y + 25, rt::String("Load Dialogue"),
                                   rt::bindWeak(this, &DialogueEditorState::loadDialogue));
  auto save = rt::make<VxUIButton>(load->x + 120, load->y, rt::String("Save Dialogue"),
                                   rt::bindWeak(this, &DialogueEditorState::saveDialogue));

  auto label = [&](double widgetY, const char* text) {
    group->add(rt::make<vexel::text::VxText>(10, widgetY - 18, 0, text));
  };
  label(speedStepper->y, "Interval/Speed (ms):");
  label(characterInputText->y, "Character:");
  label(soundInputText->y, "Sound file name:");
  label(lineInputText->y, "Text:");
  group->add(characterInputText);
  group->add(angryCheckbox);
  group->add(speedStepper);
  group->add(soundInputText);
  group->add(lineInputText);
  group->add(load);
  group->add(save);
  UI_box->addGroup(group);
}

void DialogueEditorState::angryChanged() {
  updateTextBox();
  if (auto line = selectedLine())
    line->set("boxState", rt::Value(angryCheckbox->checked ? rt::String("angry") : rt::String("normal")));
}

rt::Ref<rt::Record> DialogueEditorState::copyDefaultLine() {
  // A fresh record on each call keeps the lines independent of each other. defaultLine has to be
  // set; its `sound` is not read, since a new line starts without one.
  auto line = rt::make<rt::Record>();
  line->set("sound", rt::Value(""));
  line->set("speed", defaultLine->get("speed"));
  line->set("portrait", defaultLine->get("portrait"));
  line->set("boxState", defaultLine->get("boxState"));
  line->set("expression", defaultLine->get("expression"));
  line->set("text", defaultLine->get("text"));
  return line;
}

rt::Ref<rt::DynArray> DialogueEditorState::lines() const {
  // Gives the file's own list, not a copy, so what update inserts or removes is what gets saved.
  // Null without a file or when `dialogue` is not a list.
  return dialogueFile ? dialogueFile->get("dialogue").as<rt::DynArray>() : nullptr;
}

rt::Ref<rt::Record> DialogueEditorState::selectedLine() const {
  auto list = lines();
  if (!list || curSelected < 0 || curSelected >= list->length()) return nullptr;
  return list->get(curSelected).as<rt::Record>();
}

void DialogueEditorState::loadPortrait(const rt::String& name) {
  // A portrait file that is no valid JSON would end the editor mid-typing: it shows the
  // default portrait instead, as a missing one does. So does one that parses but that the
  // portrait sprite cannot show, for it reads every expression and its offsets unchecked.
  try {
    character->reloadCharacterJson(name);
    if (portraitIsShowable(character->jsonFile)) return;
    RT_TRACE("Portrait file could not be read: \"" + rt::Value(name).toText() +
             "\": an expression that is not a record or lacks its offsets");
  } catch (const std::exception& e) {
    RT_TRACE("Portrait file could not be read: \"" + rt::Value(name).toText() + "\": " + rt::caughtValue(e).toText());
  }
  // Stands outside the try, so an exception from reading the default portrait reaches the caller.
  // The line's record is left alone here.
  character->reloadCharacterJson(DialogueCharacter::DEFAULT_CHARACTER);
}

rt::Value DialogueEditorState::portraitAnimations() const {
  if (!character || character->jsonFile.isNull()) return rt::Value();
  return dyn::get(character->jsonFile, "animations");
}

int32_t DialogueEditorState::animationCount() const {
  const rt::Value list = portraitAnimations();
  return list.isNull() ? 0 : dyn::length(list);
}

void DialogueEditorState::showAnimation(const rt::String& name, int32_t index) {
  animText->set_text("Animation: " + name + " (" + rt::String(std::to_string(index + 1)) + " / " +
                     rt::String(std::to_string(animationCount())) + ") - Press W or S to scroll");
}

// Moves the selection by `add` and shows that line; 0 refreshes the current one. Apart from
// filling in a missing `sound`, this method only reads the record.
void DialogueEditorState::changeText(int32_t add) {
  auto list = lines();
  const int32_t count = list ? list->length() : 0;
  curSelected += add;
  // Wraps at both ends: with 3 lines, -1 from index 0 gives 2, and 1 from index 2 gives 0. With no
  // lines the index ends as -1 or 0, and selectedLine gives null for both.
  if (curSelected < 0) curSelected = count - 1;
  else if (curSelected >= count) curSelected = 0;

  auto line = selectedLine();
  // The widgets come first because the steps below read the portrait name, text, speed and
  // checkbox from them and not from the record.
  characterInputText->set_text(textOf(line, "portrait"));
  lineInputText->set_text(textOf(line, "text"));
  angryCheckbox->set_checked(textOf(line, "boxState") == "angry");
  const rt::Value speed = line ? line->get("speed") : rt::Value();
  speedStepper->set_value(speed.isNumber() ? speed.toFloat() : 0);

  // A missing sound is written into the record as an empty text, so a line once shown has the
  // field when the dialogue is saved.
  if (line && line->get("sound").isNull()) line->set("sound", rt::Value(""));
  soundInputText->set_text(textOf(line, "sound"));

  daText->delay = speedStepper->value;
  const rt::String sound = soundInputText->text;
  daText->sound = sound.isNull() || rt::trim(sound).empty() ? rt::String("dialogue") : sound;

  // Reset before reloadCharacter, which looks up this index in the new portrait's list; the old
  // index could lie past its end.
  curAnim = 0;
  // Must come before the three calls after it: each of them can read the portrait record that this
  // leaves in the character.
  loadPortrait(characterInputText->text);
  reloadCharacter();
  reloadText(false);
  updateTextBox();

  const rt::Value animations = portraitAnimations();
  const int32_t animCount = animationCount();
  if (animCount > 0) {
    // The line stores its expression by name, so the index is searched for: `talk` in a list of
    // idle, talk gives 1. A name this portrait lacks leaves 0, and its first expression is shown.
    const rt::String expression = textOf(line, "expression");
    curAnim = 0;
    for (int32_t i = 0; i < animCount; ++i) {
      const rt::Value entry = dyn::at(animations, i);
      if (!entry.isNull() && dyn::get(entry, "anim").toText() == expression) {
        curAnim = i;
        break;
      }
    }
    const rt::Value entry = dyn::at(animations, curAnim);
    const rt::String name = entry.isNull() ? rt::String() : dyn::get(entry, "anim").toText();
    character->playAnim(name, daText->finishedText);
    showAnimation(name.isNull() ? rt::String("null") : name, curAnim);
  } else {
    animText->set_text(kNoAnimations);
  }
  characterAnimSpeed();
  selectedText->set_text("Line: (" + rt::String(std::to_string(curSelected + 1)) + " / " + rt::String(std::to_string(count)) +
                         ") - Press A or D to scroll");
}

void DialogueEditorState::reloadCharacter() {
  const rt::Value file = character->jsonFile;
  character->set_frames(Paths::getSparrowAtlas("dialogue/" + dyn::get(file, "image").toText()));
  character->reloadAnimations();

  const rt::Value scale = dyn::get(file, "scale");
  character->setGraphicSize(std::trunc(character->get_width() * DialogueCharacter::DEFAULT_SCALE *
                                       (scale.isNull() ? 1.0 : scale.toFloat())));
  // Comes before the placing below, which reads get_width: with an outdated width a centred or
  // right-hand portrait would stand in the wrong place.
  character->updateHitbox();

  // The left is the default for every side but `center` and `right`. On a screen 1280 wide, a
  // portrait of 400 gets 440 when centred, and 880 plus RIGHT_CHAR_X on the right.
  double x = DialogueBoxVorn::LEFT_CHAR_X;
  const rt::String side = dyn::get(file, "dialogue_pos").toText();
  if (side == "center") x = VxG::width / 2.0 - character->get_width() / 2;
  else if (side == "right") x = VxG::width - character->get_width() + DialogueBoxVorn::RIGHT_CHAR_X;
  const rt::Value position = dyn::get(file, "position");
  // One item of the portrait's own offset; a missing list or item counts as 0. A position of [30,
  // -20] shifts it 30 right and 20 up.
  auto along = [&](int32_t i) {
    const rt::Value v = position.isNull() ? rt::Value() : dyn::at(position, i);
    return v.isNull() ? 0.0 : v.toFloat();
  };
  character->set_x(x + along(0));
  character->set_y(DialogueBoxVorn::DEFAULT_CHAR_Y + along(1));

  character->playAnim();
  characterAnimSpeed();

  const rt::Value animations = portraitAnimations();
  const rt::Value entry = animations.isNull() ? rt::Value() : dyn::at(animations, curAnim);
  if (character->animation->get_curAnim() && !entry.isNull()) showAnimation(dyn::get(entry, "anim").toText(), curAnim);
  else animText->set_text(kNoAnimations);
}

void DialogueEditorState::reloadText(bool skipDialogue) {
  const rt::String typed = lineInputText->text.isNull() ? rt::String("") : lineInputText->text;
  daText->set_text(typed.empty() ? rt::String(" ") : typed);

  // getEvent passes true for changes of the text field: the text then stands complete at once
  // instead of typing itself again from the first letter after each key.
  if (skipDialogue) {
    daText->finishText();
  } else if (daText->delay > 0) {
    // With a delay above 0 the letters appear one by one, so the expression is started anew to go
    // with them; with 0 the portrait is left as it is.
    const rt::Value animations = portraitAnimations();
    const rt::Value entry = animations.isNull() ? rt::Value() : dyn::at(animations, curAnim);
    if (!entry.isNull()) character->playAnim(dyn::get(entry, "anim").toText());
    characterAnimSpeed();
  }

  // Back to the default place first, so that calls do not add up; a text of three or more rows is
  // then raised by LONG_TEXT_ADD once.
  daText->set_y(DialogueBoxVorn::DEFAULT_TEXT_Y);
  if (daText->rows >= 3) daText->set_y(daText->y - DialogueBoxVorn::LONG_TEXT_ADD);

  // The presence gets no state shorter than three characters: an empty text becomes `(Empty)`, and
  // `a` gets three spaces and so has 4.
  rt::String state = typed;
  if (state.empty()) state = "(Empty)";
  else if (state.length() < 3) state = state + "   ";
  backend::DiscordClient::changePresence("Dialogue Editor", state);
}

void DialogueEditorState::updateTextBox() {
  // Cleared on each call, or the flip set for a left-hand portrait would stay for the next one.
  box->set_flipX(false);
  const bool angry = angryCheckbox->checked;
  rt::String anim = angry ? "angry" : "normal";
  const rt::String side = character ? dyn::get(character->jsonFile, "dialogue_pos").toText() : rt::String("");
  // `center` has bubble animations of its own, so a ticked box there plays `center-angry`. The
  // others share one drawing, mirrored for `left`.
  if (side == "center") anim = angry ? "center-angry" : "center";
  else if (side == "left") box->set_flipX(true);
  box->animation->play(anim, true);
  DialogueBoxVorn::updateBoxOffsets(box);
}

void DialogueEditorState::characterAnimSpeed() {
  const auto& current = character->animation->get_curAnim();
  if (!current) return;
  // Longer letter delays slow the animation: a delay of 0.05 plays at 24 frames a second, 0 at
  // 28.8. From 0.175 on the lower limit of 12 holds; without it, 0.5 would give -19.2.
  const double rate = 24 - (speedStepper->value - 0.05) / 5 * 480;
  current->set_frameRate(std::clamp(rate, 12.0, 48.0));
}

void DialogueEditorState::getEvent(rt::String name, rt::Value sender, rt::Value, ParamList) {
  auto line = selectedLine();
  if (!line) return;
  if (name == VxUIInputText::CHANGE_EVENT) {
    auto input = sender.as<VxUIInputText>();
    if (!input) return;
    if (input == characterInputText) {
      curAnim = 0;
      loadPortrait(input->text);
      reloadCharacter();
      const rt::Value animations = portraitAnimations();
      const rt::Value first = animationCount() > 0 ? dyn::at(animations, 0) : rt::Value();
      if (!first.isNull()) {
        // Shows the new portrait's first expression; the record's `expression` is not written here
        // but in stepExpression.
        const rt::String anim = dyn::get(first, "anim").toText();
        character->playAnim(anim, daText->finishedText);
        showAnimation(anim, 0);
      } else {
        animText->set_text(kNoAnimations);
      }
      characterAnimSpeed();
      // The typed name is stored even when the default portrait stands in for it, so a half-typed
      // name is not replaced in the record.
      line->set("portrait", rt::Value(input->text));
      reloadText(false);
      updateTextBox();
    } else if (input == lineInputText) {
      line->set("text", rt::Value(input->text));
      reloadText(true);
    } else if (input == soundInputText) {
      daText->finishText();
      line->set("sound", rt::Value(input->text));
      daText->sound = input->text.isNull() ? rt::String("") : input->text;
    }
  } else if (name == VxUINumericStepper::CHANGE_EVENT) {
    if (sender.as<VxUINumericStepper>() != speedStepper) return;
    double speed = speedStepper->value;
    // Values below the stepper's third decimal, such as a rounding rest of 0.0000001 after
    // stepping down, count as 0, as do NaN and negatives.
    if (std::isnan(speed) || speed < 0.001) speed = 0;
    line->set("speed", rt::Value(speed));
    daText->delay = speed;
    reloadText(false);
  }
}

void DialogueEditorState::stepExpression(int32_t by) {
  const int32_t count = animationCount();
  if (count <= 0) return;
  curAnim += by;
  if (curAnim < 0) curAnim = count - 1;
  else if (curAnim >= count) curAnim = 0;
  const rt::Value entry = dyn::at(portraitAnimations(), curAnim);
  const rt::String name = entry.isNull() ? rt::String("null") : dyn::get(entry, "anim").toText();
  // A name the sprite has no animation for is neither played nor stored, though curAnim and the
  // label still move to it, so the next step goes past it.
  if (character->dialogueAnimations->exists(name)) {
    character->playAnim(name, daText->finishedText);
    if (auto line = selectedLine()) line->set("expression", rt::Value(name));
  }
  showAnimation(name, curAnim);
}

void DialogueEditorState::update(double elapsed) {
  if (transitioning) {
    MusicBeatState::update(elapsed);
    return;
  }

  if (const auto& current = character->animation->get_curAnim()) {
    // While letters are still appearing, a finished animation restarts so the portrait keeps
    // moving. Afterwards only a looping expression is played again, and others stay on their last
    // frame.
    if (daText->finishedText) {
      if (character->animationIsLoop() && current->finished) character->playAnim(current->name, true);
    } else if (current->finished) {
      current->restart();
    }
  }

  // A focused input takes the keys for itself, or typing an `o` or `p` in a text would remove or
  // add lines.
  if (auto typing = EditorTyping::focusedInput(blockPressWhileTypingOn)) {
    if (justPressed(VxKey::ENTER)) {
      if (typing == lineInputText) {
        // Adds two characters, a backslash and an `n`, and no real line break, hence the caret's
        // step of 2: `Hi` becomes 4 characters long.
        lineInputText->set_text(lineInputText->text + "\\n");
        lineInputText->set_caretIndex(lineInputText->caretIndex + 2);
      } else {
        typing->set_hasFocus(false);
      }
    }
    MusicBeatState::update(elapsed);
    return;
  }

  if (justPressed(VxKey::SPACE)) reloadText(false);
  if (justPressed(VxKey::ESCAPE)) {
    MusicBeatState::switchState(rt::make<MasterEditorMenu>());
    VxG::sound->playMusic(rt::Value(Paths::music("menuLoop")), 1);
    transitioning = true;
  }
  // W and D step forward, S and A back; the expression moves against the step.
  for (const int32_t step : {1, -1}) {
    if (justPressed(step > 0 ? VxKey::W : VxKey::S)) stepExpression(-step);
    if (justPressed(step > 0 ? VxKey::D : VxKey::A)) changeText(step);
  }
  if (justPressed(VxKey::O)) {
    auto list = lines();
    list->splice(curSelected, 1);
    // The list keeps at least one line, so there is a record left to edit.
    if (list->length() == 0) list->push(rt::Value(copyDefaultLine()));
    // The index now names the line that followed; after removing the last of several, it is past
    // the end and changeText wraps it to 0.
    changeText();
  } else if (justPressed(VxKey::P)) {
    // With index 1 selected, the copy goes in at 2 and changeText(1) moves there; the line that
    // was at 2 becomes 3.
    lines()->insert(curSelected + 1, rt::Value(copyDefaultLine()));
    changeText(1);
  }
  MusicBeatState::update(elapsed);
}

void DialogueEditorState::adoptFile(const rt::Ref<rt::Record>& file) {
  // curSelected is kept: with the fifth line selected, a file of ten opens at its fifth and a file
  // of three wraps to its first.
  dialogueFile = file;
  changeText();
}

void DialogueEditorState::loadDialogue() {
  // A file that is not JSON says so; one without a path or text, or one whose `dialogue`
  // is not a non-empty list of objects, is passed over in silence.
  fileDialog->load(
      [](const EditorFileDialog::Loaded& loaded) {
        if (loaded.notJson) RT_TRACE(rt::String("Problem loading file"));
        auto file = loaded.record.as<rt::Record>();
        auto list = file ? file->get("dialogue").as<rt::DynArray>() : nullptr;
        // False leaves the present dialogue in place. An empty list is refused as well, since the
        // editor keeps at least one line.
        if (!list || list->length() == 0) return false;
        // A line that is no object has nothing to edit or show.
        for (const rt::Value& line : *list)
          if (!line.as<rt::Record>()) return false;
        return true;
      },
      [weak = rt::WeakRef<DialogueEditorState>(this)](const rt::Value& record) {
        // The dialog object keeps this function until the user decides, so it holds the state
        // weakly and does nothing if the state is gone by then.
        if (auto self = weak.lock()) self->adoptFile(record.as<rt::Record>());
      });
}

// The text is made as the dialog opens, so edits made while it is open are not in the file.
void DialogueEditorState::saveDialogue() { fileDialog->save(rt::Value(dialogueFile), "dialogue.json"); }

// These six keep the handlers callable by name on the state; the dialog's own listeners go to
// EditorFileDialog directly and do not pass through here.
void DialogueEditorState::onLoadComplete(rt::Value event) { fileDialog->onLoadComplete(event); }
void DialogueEditorState::onLoadCancel(rt::Value event) { fileDialog->onLoadCancel(event); }
void DialogueEditorState::onLoadError(rt::Value event) { fileDialog->onLoadError(event); }
void DialogueEditorState::onSaveComplete(rt::Value event) { fileDialog->onSaveComplete(event); }
void DialogueEditorState::onSaveCancel(rt::Value event) { fileDialog->onSaveCancel(event); }
void DialogueEditorState::onSaveError(rt::Value event) { fileDialog->onSaveError(event); }

}  // namespace states::editors
