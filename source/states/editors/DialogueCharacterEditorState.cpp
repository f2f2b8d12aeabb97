/*
 * Builds the editor for dialogue portraits and keeps the portrait's JSON record in step with the
 * widgets. create() makes the portrait first, then two tinted ghosts that are given its record,
 * then the texts and the tabbed boxes, whose fields take their starting values from that record.
 * Edits go into the record through button callbacks or getEvent(), and the sprites are refreshed
 * from it afterwards. Adding, changing or removing an animation has to reload all three sprites,
 * and a changed list of names also needs the drop-down rebuilt.
 */
#include "source/states/editors/DialogueCharacterEditorState.h"

#include "platform/gale/TextInput.h"
#include "runtime/Num.h"
#include "runtime/StringTools.h"
#include "source/backend/ClientPrefs.h"
#include "source/backend/Paths.h"
#include "source/backend/VornCamera.h"
#include "source/states/editors/CharacterEditorData.h"
#include "source/cutscenes/DialogueBoxVorn.h"
#include "vexel/VxG.h"
#include "vexel/addons/ui/StrNameLabel.h"
#include "vexel/addons/ui/VxUI.h"
#include "vexel/addons/ui/VxUIButton.h"
#include "vexel/input/mouse/VxMouse.h"
#include "vexel/system/frontEnds/CameraFrontEnd.h"
#include "vexel/util/VxColor.h"

namespace states::editors {

using backend::Paths;
using cutscenes::DialogueCharacter;
using vexel::VxG;
using charedit::onlyOn;
using namespace vexel::addons::ui;

namespace {

constexpr int32_t kWhite = static_cast<int32_t>(0xFFFFFFFFu);
constexpr int32_t kBlack = static_cast<int32_t>(0xFF000000u);

// A scroll factor of 0 keeps the object in place on screen while its camera scrolls.
void fixed(const rt::Ref<vexel::VxObject>& object) { object->scrollFactor.set(0, 0); }

// Each name serves as both the tab's id and its label. The groups made by page() carry the same
// strings, so a tab renamed here must be renamed there too.
rt::Ref<VxUITabMenu> tabBox(std::initializer_list<const char*> names, const rt::Ref<vexel::VxCamera>& camera,
                            double width, double height) {
  auto info = rt::make<rt::DynArray>();
  for (const char* name : names) info->push(rt::Value(rt::record({{"name", rt::Value(name)}, {"label", rt::Value(name)}})));
  auto box = rt::make<VxUITabMenu>(nullptr, nullptr, info, nullptr, true);
  box->resize(width, height);
  fixed(box);
  box->set_cameras(onlyOn(camera));
  return box;
}

rt::Ref<VxUI> page(const rt::Ref<VxUITabMenu>& box, const char* name) {
  auto group = rt::make<VxUI>(nullptr, box);
  group->name = name;
  return group;
}

// A caption 18 pixels above its widget.
rt::Ref<vexel::text::VxText> caption(double x, double widgetY, const char* text) {
  return charedit::label(x, widgetY - 18, text);
}

// An outlined screen line in the editor's font.
rt::Ref<vexel::text::VxText> screenLine(double x, double y, double width, const rt::String& text, int32_t size,
                                        const char* align, const rt::Ref<vexel::VxCamera>& camera) {
  auto line = rt::make<vexel::text::VxText>(x, y, width, text);
  line->setFormat(Paths::font("osdmono.ttf"), size, kWhite, align, vexel::text::VxTextBorderStyle::OUTLINE, kBlack);
  line->set_cameras(onlyOn(camera));
  fixed(line);
  return line;
}

// A missing field becomes an empty string, so the result can be trimmed, compared or put in a text
// field without a null test.
rt::String textOf(const rt::Value& v) { return v.isNull() ? rt::String("") : v.toText(); }

}  // namespace

rt::String DialogueCharacterEditorState::TIP_TEXT_MAIN =
    "JKLI - Move camera (Hold Shift to move 4x faster)\n\t\nQ/E - Zoom out/in\n\t\nR - Reset Camera\n\t\n"
    "H - Toggle Speech Bubble\n\t\nSpace - Reset text";
// The colours named here are the ghosts' tints set in create(), red for the loop pose and blue for
// the idle one, so the two places must change together.
rt::String DialogueCharacterEditorState::TIP_TEXT_OFFSET =
    "JKLI - Move camera (Hold Shift to move 4x faster)\n\t\nQ/E - Zoom out/in\n\t\nR - Reset Camera\n\t\n"
    "H - Toggle Ghosts\n\t\nWASD - Move Looping animation offset (Red)\n\t\n"
    "Arrow Keys - Move Idle/Finished animation offset (Blue)\n\t\nHold Shift to move offsets 10x faster";
rt::String DialogueCharacterEditorState::DEFAULT_TEXT = "Lorem ipsum dolor sit amet";

// The strings are the names under which members are found at run time. They are separate from the
// C++ names, so renaming a member does not rename its entry here.
RT_REGISTER(DialogueCharacterEditorState)
void DialogueCharacterEditorState::bind(rt::ClassBuilder<DialogueCharacterEditorState>& c) {
  using Self = DialogueCharacterEditorState;
  const rt::Value none;
  c.field("box", &Self::box);
  c.field("daText", &Self::daText);
  c.field("tipText", &Self::tipText);
  c.field("offsetLoopText", &Self::offsetLoopText);
  c.field("offsetIdleText", &Self::offsetIdleText);
  c.field("animText", &Self::animText);
  c.field("camGame", &Self::camGame);
  c.field("camHUD", &Self::camHUD);
  c.field("mainGroup", &Self::mainGroup);
  c.field("hudGroup", &Self::hudGroup);
  c.field("character", &Self::character);
  c.field("ghostLoop", &Self::ghostLoop);
  c.field("ghostIdle", &Self::ghostIdle);
  c.field("curAnim", &Self::curAnim);
  c.field("UI_typebox", &Self::UI_typebox);
  c.field("UI_mainbox", &Self::UI_mainbox);
  c.field("leftCheckbox", &Self::leftCheckbox);
  c.field("centerCheckbox", &Self::centerCheckbox);
  c.field("rightCheckbox", &Self::rightCheckbox);
  c.field("curSelectedAnim", &Self::curSelectedAnim);
  c.field("animationArray", &Self::animationArray);
  c.field("animationDropDown", &Self::animationDropDown);
  c.field("animationInputText", &Self::animationInputText);
  c.field("loopInputText", &Self::loopInputText);
  c.field("idleInputText", &Self::idleInputText);
  c.field("imageInputText", &Self::imageInputText);
  c.field("scaleStepper", &Self::scaleStepper);
  c.field("xStepper", &Self::xStepper);
  c.field("yStepper", &Self::yStepper);
  c.field("blockPressWhileTypingOn", &Self::blockPressWhileTypingOn);
  c.field("currentGhosts", &Self::currentGhosts);
  c.field("lastTab", &Self::lastTab);
  c.field("transitioning", &Self::transitioning);
  // Not a plain field: even plain reads and writes go through get__file() and set__file().
  c.property("_file", &Self::get__file, &Self::set__file).plainReadUsesGetter().plainWriteUsesSetter();
  c.staticField("TIP_TEXT_MAIN", &Self::TIP_TEXT_MAIN);
  c.staticField("TIP_TEXT_OFFSET", &Self::TIP_TEXT_OFFSET);
  c.staticField("DEFAULT_TEXT", &Self::DEFAULT_TEXT);

  c.method("update", &Self::update, {"elapsed"});
  c.method("create", &Self::create);
  c.method("getEvent", &Self::getEvent, {"id", "sender", "data", {"params", none}});
  c.method("addTypeUI", &Self::addTypeUI);
  c.method("addEditorBox", &Self::addEditorBox);
  c.method("addCharacterUI", &Self::addCharacterUI);
  c.method("addAnimationsUI", &Self::addAnimationsUI);
  c.method("ClipboardAdd", &Self::ClipboardAdd, {{"prefix", ""}});
  c.method("reloadAnimationsDropDown", &Self::reloadAnimationsDropDown);
  c.method("reloadCharacter", &Self::reloadCharacter);
  c.method("updateCharTypeBox", &Self::updateCharTypeBox);
  c.method("updateTextBox", &Self::updateTextBox);
  bindFileOperations(c, "loadCharacter", &Self::loadCharacter, "saveCharacter", &Self::saveCharacter);
  c.constructor<>();
}

// The lists are made here because create() leads to addAnimationsUI() and addCharacterUI(), which
// push into blockPressWhileTypingOn. A null curSelectedAnim means that no animation has been
// picked yet.
void DialogueCharacterEditorState::construct() {
  curAnim = 0;
  curSelectedAnim = nullptr;
  animationArray = rt::make<rt::Array<rt::String>>();
  blockPressWhileTypingOn = rt::make<rt::Array<InputText>>();
  currentGhosts = 0;
  lastTab = "Character";
  transitioning = false;
  fileDialog = rt::make<EditorFileDialog>();
  MusicBeatState::construct();
}

// The order matters: the cameras come before the objects placed on them, the portrait before the
// ghosts that take its record, and the portrait before the boxes, whose fields read that record.
void DialogueCharacterEditorState::create() {
  persistentUpdate = persistentDraw = true;
  camGame = initVornCamera();
  camGame->bgColor = vexel::util::VxColor::fromHSL(0, 0, 0.5).value;
  camHUD = rt::make<vexel::VxCamera>();
  // Clears the alpha byte and keeps the colour, so the HUD camera's background does not cover the
  // game camera beneath it.
  camHUD->bgColor = camHUD->bgColor & 0x00FFFFFF;
  VxG::cameras->add(camHUD, false);

  mainGroup = rt::make<vexel::group::VxTypedSpriteGroup>();
  mainGroup->set_cameras(onlyOn(camGame));
  hudGroup = rt::make<vexel::group::VxTypedSpriteGroup>();
  hudGroup->set_cameras(onlyOn(camGame));
  add(mainGroup);
  add(hudGroup);

  character = rt::make<DialogueCharacter>();
  fixed(character);
  mainGroup->add(character);
  auto makeGhost = [&](uint32_t colour) {
    auto ghost = rt::make<DialogueCharacter>();
    // Ghosts start fully transparent; they are present from the start but not seen until their
    // alpha is raised.
    ghost->set_alpha(0);
    ghost->set_color(static_cast<int32_t>(colour));
    ghost->isGhost = true;
    ghost->jsonFile = character->jsonFile;
    ghost->set_cameras(onlyOn(camGame));
    add(ghost);
    return ghost;
  };
  ghostLoop = makeGhost(0xFFFF0000u);
  ghostIdle = makeGhost(0xFF0000FFu);

  box = rt::make<vexel::VxSprite>(70, 370);
  box->set_antialiasing(backend::ClientPrefs::data->antialiasing);
  box->set_frames(Paths::getSparrowAtlas("speech_bubble"));
  fixed(box);
  box->animation->addByPrefix("normal", "speech bubble normal", 24);
  box->animation->addByPrefix("center", "speech bubble middle", 24);
  box->animation->play("normal", true);
  box->setGraphicSize(rt::clampToInt(box->get_width() * 0.9));
  box->updateHitbox();
  hudGroup->add(box);

  // Starting at 10 and 20 narrower than the screen, the text keeps a margin of 10 pixels on both
  // sides.
  tipText = screenLine(10, 10, VxG::width - 20, TIP_TEXT_MAIN, 16, "right", camHUD);
  add(tipText);
  offsetLoopText = screenLine(10, 10, 0, "", 32, "left", camHUD);
  add(offsetLoopText);
  // The two offset lines take up the same corner as animText, so they start hidden while animText
  // is shown.
  offsetLoopText->set_visible(false);
  offsetIdleText = screenLine(10, 46, 0, "", 32, "left", camHUD);
  add(offsetIdleText);
  offsetIdleText->set_visible(false);
  animText = screenLine(10, 22, VxG::width - 20, "", 24, "left", camHUD);
  add(animText);

  reloadCharacter();
  updateTextBox();

  daText = rt::make<objects::TypedAlphabet>(cutscenes::DialogueBoxVorn::DEFAULT_TEXT_X,
                                            cutscenes::DialogueBoxVorn::DEFAULT_TEXT_Y, "", 0.05, false);
  daText->setScale(0.7, rt::Value(0.7));
  daText->set_text(DEFAULT_TEXT);
  hudGroup->add(daText);

  addEditorBox();
  VxG::mouse->set_visible(true);
  updateCharTypeBox();
  MusicBeatState::create();
}

// The type box is sized and placed first, because the main box starts at its right edge: 900 + 120
// = 1020. Both stand 50 pixels above the bottom, so on a screen 720 high their tops are at 490 and
// 420.
void DialogueCharacterEditorState::addEditorBox() {
  UI_typebox = tabBox({"Character Type"}, camHUD, 120, 180);
  UI_typebox->set_x(900);
  UI_typebox->set_y(VxG::height - UI_typebox->get_height() - 50);
  addTypeUI();
  add(UI_typebox);

  UI_mainbox = tabBox({"Animations", "Character"}, camHUD, 200, 250);
  UI_mainbox->set_x(UI_typebox->x + UI_typebox->get_width());
  UI_mainbox->set_y(VxG::height - UI_mainbox->get_height() - 50);
  addAnimationsUI();
  addCharacterUI();
  add(UI_mainbox);
  // The pages' widgets take the boxes' camera once they are in.
  UI_typebox->set_cameras(onlyOn(camHUD));
  UI_mainbox->set_cameras(onlyOn(camHUD));

  UI_mainbox->set_selected_tab_id("Character");
  // Read back from the box instead of written as text, so lastTab holds the id in the form the box
  // itself reports.
  lastTab = UI_mainbox->get_selected_tab_id();
}

// Three check boxes act as one choice. Each callback writes its side into the record through
// choosePosition(), which then calls updateCharTypeBox(). The boxes are placed from one another,
// at 20, 60 and 100.
void DialogueCharacterEditorState::addTypeUI() {
  auto group = page(UI_typebox, "Character Type");
  leftCheckbox = rt::make<VxUICheckBox>(10, 20, rt::Value(), rt::Value(), "Left", 100, nullptr,
                                        rt::bindWeak(this, &DialogueCharacterEditorState::chooseLeft));
  centerCheckbox = rt::make<VxUICheckBox>(leftCheckbox->x, leftCheckbox->y + 40, rt::Value(), rt::Value(), "Center",
                                          100, nullptr, rt::bindWeak(this, &DialogueCharacterEditorState::chooseCenter));
  rightCheckbox = rt::make<VxUICheckBox>(centerCheckbox->x, centerCheckbox->y + 40, rt::Value(), rt::Value(), "Right",
                                         100, nullptr, rt::bindWeak(this, &DialogueCharacterEditorState::chooseRight));
  group->add(leftCheckbox);
  group->add(centerCheckbox);
  group->add(rightCheckbox);
  UI_typebox->addGroup(group);
}

void DialogueCharacterEditorState::chooseLeft() { choosePosition("left"); }
void DialogueCharacterEditorState::chooseCenter() { choosePosition("center"); }
void DialogueCharacterEditorState::chooseRight() { choosePosition("right"); }

// The strings "left", "center" and "right" are the values stored in the record, so they are part
// of the saved format and not just labels.
void DialogueCharacterEditorState::choosePosition(const char* side) {
  if (auto record = character->jsonFile.as<rt::Record>()) record->set("dialogue_pos", rt::Value(side));
  updateCharTypeBox();
}

// Creates the widgets from top to bottom, each placed from the one before, so moving
// animationInputText moves the fields and buttons below it. The group is filled in another order,
// with the drop-down last.
void DialogueCharacterEditorState::addAnimationsUI() {
  auto group = page(UI_mainbox, "Animations");
  // A single blank entry stands in until reloadAnimationsDropDown(), called at the end, puts in
  // the real names.
  auto empty = rt::make<rt::Array<StrNameLabel::Ref>>();
  empty->push(rt::make<StrNameLabel>("0", ""));
  animationDropDown = rt::make<VxUIDropDownMenu>(10, 30, empty,
                                                 rt::bindWeak(this, &DialogueCharacterEditorState::onAnimationPicked));
  animationInputText = rt::make<VxUIInputText>(15, 85, 80, "", 8);
  // Every text field made on the two pages of the main box is put in this list; a field added
  // later needs the same.
  blockPressWhileTypingOn->push(animationInputText);
  loopInputText = rt::make<VxUIInputText>(animationInputText->x, animationInputText->y + 35, 150, "", 8);
  blockPressWhileTypingOn->push(loopInputText);
  idleInputText = rt::make<VxUIInputText>(loopInputText->x, loopInputText->y + 40, 150, "", 8);
  blockPressWhileTypingOn->push(idleInputText);
  auto addUpdate = rt::make<VxUIButton>(10, idleInputText->y + 30, rt::String("Add/Update"),
                                        rt::bindWeak(this, &DialogueCharacterEditorState::onAddUpdate));
  auto remove = rt::make<VxUIButton>(100, addUpdate->y, rt::String("Remove"),
                                     rt::bindWeak(this, &DialogueCharacterEditorState::onRemove));

  group->add(caption(animationDropDown->x, animationDropDown->y, "Animations:"));
  group->add(caption(animationInputText->x, animationInputText->y, "Animation name:"));
  group->add(caption(loopInputText->x, loopInputText->y, "Loop name on .XML file:"));
  group->add(caption(idleInputText->x, idleInputText->y, "Idle/Finished name on .XML file:"));
  group->add(animationInputText);
  group->add(loopInputText);
  group->add(idleInputText);
  group->add(addUpdate);
  group->add(remove);
  group->add(animationDropDown);  // last, so its open list covers the rest
  UI_mainbox->addGroup(group);
  reloadAnimationsDropDown();
}

// Starting values come from the record, so the portrait must exist before this runs. A missing
// image shows as blank and a missing scale as 1.
void DialogueCharacterEditorState::addCharacterUI() {
  auto group = page(UI_mainbox, "Character");
  const rt::Value record = character->jsonFile;
  const rt::Value position = charedit::field(record, "position");
  const rt::Value scale = charedit::field(record, "scale");
  imageInputText = rt::make<VxUIInputText>(10, 30, 80, textOf(charedit::field(record, "image")), 8);
  blockPressWhileTypingOn->push(imageInputText);
  // The offsets move in steps of 10 between -2000 and 2000. The scale further down moves by 0.05
  // between 0.1 and 10, which keeps it from reaching 0.
  xStepper = rt::make<VxUINumericStepper>(imageInputText->x, imageInputText->y + 50, 10,
                                          numberAt(position, 0), -2000, 2000, 0);
  yStepper = rt::make<VxUINumericStepper>(imageInputText->x + 80, xStepper->y, 10, numberAt(position, 1), -2000,
                                          2000, 0);
  scaleStepper = rt::make<VxUINumericStepper>(imageInputText->x, xStepper->y + 50, 0.05,
                                              scale.isNull() ? 1.0 : scale.toFloat(), 0.1, 10, 2);
  noAntialiasingCheckbox =
      rt::make<VxUICheckBox>(scaleStepper->x + 80, scaleStepper->y, rt::Value(), rt::Value(), "No Antialiasing", 100,
                             nullptr, rt::bindWeak(this, &DialogueCharacterEditorState::onNoAntialiasing));
  // Ticked for a stored true and nothing else; a missing field leaves the box clear.
  noAntialiasingCheckbox->set_checked(charedit::field(record, "no_antialiasing") == rt::Value(true));
  // Reloading is a button because typing a name just writes it to the record; otherwise each
  // letter typed would look for an image under a half-finished name.
  auto reload = rt::make<VxUIButton>(10, scaleStepper->y + 60, rt::String("Reload Image"),
                                     rt::bindWeak(this, &DialogueCharacterEditorState::reloadCharacter));
  auto load = rt::make<VxUIButton>(reload->x + 100, reload->y, rt::String("Load Character"),
                                   rt::bindWeak(this, &DialogueCharacterEditorState::loadCharacter));
  auto save = rt::make<VxUIButton>(load->x, reload->y - 25, rt::String("Save Character"),
                                   rt::bindWeak(this, &DialogueCharacterEditorState::saveCharacter));

  group->add(caption(10, imageInputText->y, "Image file name:"));
  group->add(caption(10, xStepper->y, "Position Offset:"));
  group->add(caption(10, scaleStepper->y, "Scale:"));
  group->add(imageInputText);
  group->add(xStepper);
  group->add(yStepper);
  group->add(scaleStepper);
  group->add(noAntialiasingCheckbox);
  group->add(reload);
  group->add(load);
  group->add(save);
  UI_mainbox->addGroup(group);
}

// The box has the opposite sense to the sprite's setting: ticked stores true in the record and
// turns antialiasing off. The sprite is changed directly, with no reload.
void DialogueCharacterEditorState::onNoAntialiasing() {
  const bool off = noAntialiasingCheckbox->checked;
  if (auto record = character->jsonFile.as<rt::Record>()) record->set("no_antialiasing", rt::Value(off));
  character->set_antialiasing(!off);
}

// Returns the record's own list, or a new empty one that belongs to no record. That makes it fit
// for reading and walking, but an entry pushed into the empty one would be lost, which is why
// onAddUpdate() fetches the field itself.
rt::Ref<rt::DynArray> DialogueCharacterEditorState::animations() const {
  auto list = charedit::field(character ? character->jsonFile : rt::Value(), "animations").as<rt::DynArray>();
  return list ? list : rt::make<rt::DynArray>();
}

// Null for an index out of range, but an empty string for an entry that has no name.
rt::String DialogueCharacterEditorState::animNameAt(int32_t index) const {
  auto list = animations();
  if (index < 0 || index >= list->length()) return nullptr;
  return textOf(charedit::field(list->get(index), "anim"));
}

// The flag picks the pose, false for the loop and true for the idle one, so the two ghosts show
// both halves of one animation together.
void DialogueCharacterEditorState::showOnGhosts(const rt::String& name) {
  ghostLoop->playAnim(name, false);
  ghostIdle->playAnim(name, true);
}

// Turns the drop-down's id into a name through animationArray, then shows it on the ghosts and
// copies it into the fields. An id out of range, or a name the portrait has not loaded, returns
// before anything changes, so the last pick stays whole.
void DialogueCharacterEditorState::onAnimationPicked(const rt::String& id) {
  const int32_t index = charedit::idIndex(id);
  if (index < 0 || index >= animationArray->length()) return;
  const rt::String name = animationArray->get(index);
  if (!character->dialogueAnimations->exists(name)) return;
  showOnGhosts(name);
  // onAddUpdate() compares against this to decide whether the ghosts need replaying.
  curSelectedAnim = name;
  const rt::Value entry = character->dialogueAnimations->get(name);
  writeOffsetTexts(entry);
  animationInputText->set_text(textOf(charedit::field(entry, "anim")));
  loopInputText->set_text(textOf(charedit::field(entry, "loop_name")));
  idleInputText->set_text(textOf(charedit::field(entry, "idle_name")));
}

// A name the portrait already knows is updated in place, and any other name is added as a new
// entry. The name is trimmed first, so " talk " and "talk" are the same animation.
void DialogueCharacterEditorState::onAddUpdate() {
  const rt::String name = rt::trim(animationInputText->text);
  if (character->dialogueAnimations->exists(name)) {
    const rt::Ref<rt::DynArray> entries = animations();  // held: the loop walks it
    for (const rt::Value& entry : *entries) {
      auto record = entry.as<rt::Record>();
      // Stored names are trimmed as well, so a stray space in the record does not hide the entry.
      if (!record || rt::trim(textOf(record->get("anim"))) != name) continue;
      // Just the two source names are replaced; the entry's offsets stay as they were adjusted.
      // The loop then stops, so of two entries with the same name the first is changed.
      record->set("loop_name", rt::Value(loopInputText->text));
      record->set("idle_name", rt::Value(idleInputText->text));
      break;
    }
    // The portrait and both ghosts reload, since each is a sprite of its own and the ghosts would
    // go on showing the old frames.
    for (const Portrait& sprite : {character, ghostLoop, ghostIdle}) sprite->reloadAnimations();
    // Replays the ghosts if the changed animation is the one picked; changing another one leaves
    // them as they are.
    if (curSelectedAnim == name) showOnGhosts(name);
    return;
  }
  auto list = charedit::field(character->jsonFile, "animations").as<rt::DynArray>();
  if (!list) {
    // A record without the list gets one, so the new animation is kept and saved.
    list = rt::make<rt::DynArray>();
    if (auto record = character->jsonFile.as<rt::Record>()) record->set("animations", rt::Value(list));
  }
  auto entry = rt::make<rt::Record>();
  entry->set("loop_name", rt::Value(loopInputText->text));
  entry->set("idle_offsets", rt::Value(zeroPair()));
  entry->set("idle_name", rt::Value(idleInputText->text));
  entry->set("anim", rt::Value(name));
  entry->set("loop_offsets", rt::Value(zeroPair()));
  list->push(rt::Value(entry));
  // Kept because reloadAnimationsDropDown() replaces the drop-down's entries. Putting the label
  // back leaves the user's choice alone, so the new animation is listed but not selected.
  const rt::String shown = animationDropDown->get_selectedLabel();
  for (const Portrait& sprite : {character, ghostLoop, ghostIdle}) sprite->reloadAnimations();
  reloadAnimationsDropDown();
  animationDropDown->set_selectedLabel(shown);
}

// Removes the first entry whose trimmed name equals the one in the name field, which need not be
// the one picked in the drop-down. With no list or no match nothing is changed.
void DialogueCharacterEditorState::onRemove() {
  auto list = charedit::field(character->jsonFile, "animations").as<rt::DynArray>();
  if (!list) return;
  const rt::String name = rt::trim(animationInputText->text);
  int32_t found = -1;
  for (int32_t i = 0; i < list->length(); ++i) {
    const rt::Value entry = list->get(i);
    if (!entry.isNull() && rt::trim(textOf(charedit::field(entry, "anim"))) == name) {
      found = i;
      break;
    }
  }
  if (found < 0) return;
  const rt::String shown = animationDropDown->get_selectedLabel();
  // Removal waits until the search has ended, so the list does not shift while it is being walked.
  list->removeAt(found);
  for (const Portrait& sprite : {character, ghostLoop, ghostIdle}) sprite->reloadAnimations();
  reloadAnimationsDropDown();
  // If the removed animation was the one on show, the ghosts turn to the first that is left. The
  // length is tested first, because an empty list has no name to play.
  if (list->length() > 0 && shown == name) showOnGhosts(animNameAt(0));
  animationDropDown->set_selectedLabel(shown);
  animationInputText->set_text("");
  loopInputText->set_text("");
  idleInputText->set_text("");
}

// Null entries are skipped, so a position in the drop-down can differ from the position in the
// record's list. With entries A, null and B, B is 1 here but 2 in the record; animationArray is
// therefore the list to look ids up in.
void DialogueCharacterEditorState::reloadAnimationsDropDown() {
  animationArray = rt::make<rt::Array<rt::String>>();
  const rt::Ref<rt::DynArray> entries = animations();  // held: the loop walks it
  for (const rt::Value& entry : *entries)
    if (!entry.isNull()) animationArray->push(textOf(charedit::field(entry, "anim")));
  // An empty list gets one blank name, so the drop-down has an entry to show.
  if (animationArray->length() == 0) animationArray->push("");
  animationDropDown->setData(VxUIDropDownMenu::makeStrIdLabelArray(animationArray, true));
}

// Joins the prefix and the clipboard's text, without line feeds. One v or V at the end of the
// prefix is dropped first: "idlev" with "Loop" on the clipboard gives "idleLoop". A null prefix or
// an empty clipboard counts as no text.
rt::String DialogueCharacterEditorState::ClipboardAdd(const rt::String& prefix) {
  rt::String start = prefix.isNull() ? rt::String("") : prefix;
  if (rt::endsWith(start.toLowerCase(), "v")) start = start.substr(0, start.length() - 1);
  const auto clip = gale::Clipboard::text();
  return start + rt::replace(clip ? *clip : rt::String(""), "\n", "");
}

// Takes change events from the text fields and steppers and writes the new value into the record.
// Without a record there is nowhere to write, so it returns at once.
void DialogueCharacterEditorState::getEvent(rt::String name, rt::Value sender, rt::Value, ParamList) {
  auto record = character ? character->jsonFile.as<rt::Record>() : nullptr;
  if (!record) return;
  if (name == VxUIInputText::CHANGE_EVENT) {
    // The second test matters when the sender is no text field and imageInputText is unset: both
    // would be null and compare as equal.
    if (sender.as<VxUIInputText>() == imageInputText && imageInputText)
      record->set("image", rt::Value(imageInputText->text));
    // Returns without a reload; the new image name takes effect through the Reload Image button.
    return;
  }
  if (name != VxUINumericStepper::CHANGE_EVENT) return;
  auto stepper = sender.as<VxUINumericStepper>();
  // A null stepper would equal a stepper field that has not been made yet, so it is turned away
  // before the comparisons.
  if (!stepper) return;
  if (stepper == scaleStepper) {
    record->set("scale", rt::Value(scaleStepper->value));
  } else if (stepper == xStepper || stepper == yStepper) {
    // A position that is missing or is no list is replaced by a new one, then filled with zeros up
    // to two numbers. A stored [5] becomes [5, 0] before the x or y value is set.
    auto position = record->get("position").as<rt::DynArray>();
    if (!position) {
      position = rt::make<rt::DynArray>();
      record->set("position", rt::Value(position));
    }
    while (position->length() < 2) position->push(rt::Value(0));
    position->set(stepper == xStepper ? 0 : 1, rt::Value(stepper->value));
  } else {
    // A stepper that is none of the three leaves here, so it does not cause a reload.
    return;
  }
  reloadCharacter();
}

}  // namespace states::editors
