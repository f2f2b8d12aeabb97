/*
 * Edits one menu character description, held as the record characterFile, and previews it among
 * three character slots. The panel's widgets and the arrow keys write into that record, and
 * reloadSelectedCharacter rebuilds the selected slot from it, so the record is what counts and the
 * sprites merely show it. Changing the type moves the preview to another slot and gives the others
 * their default characters back. Loading replaces the whole record and then refills the widgets;
 * saving hands the same record to the file dialog. create() has to make the record first, then the
 * slots and widgets, before the first refresh.
 */
#include "source/states/editors/MenuCharacterEditorState.h"

#include "runtime/Num.h"
#include "runtime/StringTools.h"
#include "runtime/Trace.h"
#include "source/backend/DiscordClient.h"
#include "source/backend/Files.h"
#include "source/backend/Paths.h"
#include "source/states/editors/EditorTyping.h"
#include "source/states/editors/MasterEditorMenu.h"
#include "vexel/VxG.h"
#include "vexel/VxSprite.h"
#include "vexel/addons/ui/VxUI.h"
#include "vexel/addons/ui/VxUIButton.h"
#include "vexel/input/keyboard/VxKey.h"
#include "vexel/input/keyboard/VxKeyboard.h"
#include "vexel/input/mouse/VxMouse.h"
#include "vexel/system/frontEnds/SoundFrontEnd.h"

namespace states::editors {

using backend::Paths;
using objects::MenuCharacter;
using vexel::VxG;
using vexel::input::keyboard::VxKey;
using namespace vexel::addons::ui;

namespace {

constexpr int32_t kBand = static_cast<int32_t>(0xFFF9CF51u);
constexpr int32_t kWhite = static_cast<int32_t>(0xFFFFFFFFu);

// Both helpers answer false while there is no keyboard object.
bool pressed(int32_t key) { return VxG::keys && VxG::keys->pressed->check(key); }
bool justPressed(int32_t key) { return VxG::keys && VxG::keys->justPressed->check(key); }

// A scroll factor of zero keeps the object at its place on the screen wherever the camera is.
void fixed(const rt::Ref<vexel::VxObject>& object) { object->scrollFactor.set(0, 0); }

// One tab, named and labelled alike, stretched over the panel.
rt::Ref<VxUITabMenu> tabPanel(const char* tab, double width, double height) {
  auto info = rt::make<rt::DynArray>();
  info->push(rt::Value(rt::record({{"name", rt::Value(tab)}, {"label", rt::Value(tab)}})));
  auto panel = rt::make<VxUITabMenu>(nullptr, nullptr, info, nullptr, true);
  panel->resize(width, height);
  fixed(panel);
  return panel;
}

// Callers pass the text they gave tabPanel, so that the page carries the name of the tab it
// belongs to.
rt::Ref<VxUI> page(const rt::Ref<VxUITabMenu>& panel, const char* name) {
  auto group = rt::make<VxUI>(nullptr, panel);
  group->name = name;
  return group;
}

// Takes the y of the widget being labelled and puts the text 18 pixels above it: a field at y 20
// has its label at y 2.
void label(const rt::Ref<VxUI>& group, double x, double widgetY, const char* text) {
  group->add(rt::make<vexel::text::VxText>(x, widgetY - 18, 0, text));
}

rt::String numberText(const rt::Value& v) { return v.toText(); }

}  // namespace

RT_REGISTER(MenuCharacterEditorState)
void MenuCharacterEditorState::bind(rt::ClassBuilder<MenuCharacterEditorState>& c) {
  using Self = MenuCharacterEditorState;
  const rt::Value none;
  c.field("grpWeekCharacters", &Self::grpWeekCharacters);
  c.field("characterFile", &Self::characterFile);
  c.field("txtOffsets", &Self::txtOffsets);
  c.field("defaultCharacters", &Self::defaultCharacters);
  c.field("UI_typebox", &Self::UI_typebox);
  c.field("UI_mainbox", &Self::UI_mainbox);
  c.field("blockPressWhileTypingOn", &Self::blockPressWhileTypingOn);
  c.field("opponentCheckbox", &Self::opponentCheckbox);
  c.field("radorurivCheckbox", &Self::radorurivCheckbox);
  c.field("girlfriendCheckbox", &Self::girlfriendCheckbox);
  c.field("curTypeSelected", &Self::curTypeSelected);
  c.field("imageInputText", &Self::imageInputText);
  c.field("idleInputText", &Self::idleInputText);
  c.field("confirmInputText", &Self::confirmInputText);
  c.field("scaleStepper", &Self::scaleStepper);
  c.field("flipXCheckbox", &Self::flipXCheckbox);
  // Access by the name "_file" goes through the getter and setter, for plain reads and writes too.
  c.property("_file", &Self::get__file, &Self::set__file).plainReadUsesGetter().plainWriteUsesSetter();

  c.method("update", &Self::update, {"elapsed"});
  c.method("create", &Self::create);
  c.method("getEvent", &Self::getEvent, {"id", "sender", "data", {"params", none}});
  c.method("addEditorBox", &Self::addEditorBox);
  c.method("addTypeUI", &Self::addTypeUI);
  c.method("addCharacterUI", &Self::addCharacterUI);
  c.method("updateCharTypeBox", &Self::updateCharTypeBox);
  c.method("updateCharacters", &Self::updateCharacters);
  c.method("reloadSelectedCharacter", &Self::reloadSelectedCharacter);
  c.method("updateOffset", &Self::updateOffset);
  bindFileOperations(c, "loadCharacter", &Self::loadCharacter, "saveCharacter", &Self::saveCharacter);
  c.constructor<rt::Ref<vexel::addons::transition::TransitionData>, rt::Ref<vexel::addons::transition::TransitionData>>(
      {{"TransIn", none}, {"TransOut", none}});
}

void MenuCharacterEditorState::construct(rt::Ref<vexel::addons::transition::TransitionData> transIn,
                                         rt::Ref<vexel::addons::transition::TransitionData> transOut) {
  MusicBeatState::construct(std::move(transIn), std::move(transOut));
  defaultCharacters = rt::newArray<rt::String>({"dad", "bf", "gf"});
  // Must exist before addCharacterUI, which pushes the text inputs into it, and before update(),
  // which searches it.
  blockPressWhileTypingOn = rt::make<rt::Array<InputText>>();
  curTypeSelected = 0;
  // A single dialog serves loading and saving, and the on... handlers below pass their events to
  // it.
  fileDialog = rt::make<EditorFileDialog>();
}

// Builds a new record with its own position array on each call, so edits to one never reach
// another. The keys are the ones the rest of this editor reads and the ones that end up in the
// saved record.
rt::Ref<rt::Record> MenuCharacterEditorState::startRecord() {
  auto position = rt::make<rt::DynArray>();
  position->push(rt::Value(0));
  position->push(rt::Value(0));
  auto record = rt::make<rt::Record>();
  record->set("idle_anim", rt::Value("M Dad Idle"));
  record->set("image", rt::Value("Menu_Dad"));
  record->set("position", rt::Value(position));
  record->set("flipX", rt::Value(false));
  record->set("scale", rt::Value(1));
  record->set("confirm_anim", rt::Value("M Dad Idle"));
  return record;
}

void MenuCharacterEditorState::create() {
  const double W = VxG::width;
  // Comes first because the presence text, the panel's inputs and the first preview all read the
  // record.
  characterFile = startRecord();
  backend::DiscordClient::changePresence("Menu Character Editor", "Editting: " + characterFile->get("image").toText());

  grpWeekCharacters = rt::make<vexel::group::VxTypedGroup>();
  for (int32_t i = 0; i < 3; ++i) {
    // The slots are a quarter of the screen width apart: at a width of 1280 they are made at x
    // 170, 490 and 810. Their order, dad, bf, gf, is the meaning of curTypeSelected 0, 1 and 2.
    auto character = rt::make<MenuCharacter>(W * 0.25 * (1 + i) - 150, defaultCharacters->get(i));
    character->set_y(character->y + 70);
    // Dimmed to start with; reloadSelectedCharacter brings the selected slot to full opacity.
    character->set_alpha(0.2);
    grpWeekCharacters->add(character);
  }

  // The band is added ahead of the characters, so it is drawn behind them.
  auto band = rt::make<vexel::VxSprite>(0, 56);
  band->makeGraphic(rt::clampToInt(W), 386, kBand);
  add(band);
  add(grpWeekCharacters);

  // The text is a placeholder: updateOffset replaces it during the first refresh, which is why
  // this object has to be made before updateCharTypeBox is called.
  txtOffsets = rt::make<vexel::text::VxText>(20, 10, 0, "[0, 0]", 32);
  txtOffsets->setFormat("Solvanne Mono", 32, kWhite, "center");
  txtOffsets->set_alpha(0.7);
  add(txtOffsets);

  auto hint = rt::make<vexel::text::VxText>(0, 540, W,
                                            "Arrow Keys - Change Offset (Hold shift for 10x speed)\n\t\t\t\n"
                                            "Space - Play \"Start Press\" animation (Radoruriv Character Type)",
                                            16);
  hint->setFormat(Paths::font("osdmono.ttf"), 16, kWhite, "center");
  fixed(hint);
  add(hint);

  addEditorBox();
  // The editors menu hides the pointer when it is created, and this screen is worked largely by
  // mouse.
  VxG::mouse->set_visible(true);
  // Needs the checkboxes from addEditorBox. It ticks the starting type, resets the slots and loads
  // the record into the selected one.
  updateCharTypeBox();
  MusicBeatState::create();
}

void MenuCharacterEditorState::addEditorBox() {
  const double W = VxG::width, H = VxG::height;
  UI_typebox = tabPanel("Character Type", 120, 180);
  UI_typebox->set_x(100);
  // Placed from the panel's own height, so tabPanel must have resized it already; the 50 is the
  // gap left below it.
  UI_typebox->set_y(H - UI_typebox->get_height() - 50);
  addTypeUI();
  add(UI_typebox);

  UI_mainbox = tabPanel("Character", 240, 180);
  UI_mainbox->set_x(W - UI_mainbox->get_width() - 100);
  UI_mainbox->set_y(H - UI_mainbox->get_height() - 50);
  addCharacterUI();
  add(UI_mainbox);

  // The callbacks are bound weakly: the state owns its buttons, and a strong reference back would
  // keep the two alive together.
  auto load = rt::make<VxUIButton>(0, 480, rt::String("Load Character"),
                                   rt::bindWeak(this, &MenuCharacterEditorState::loadCharacter));
  // Centred, then moved 60 to the left; the save button goes 60 to the right, which puts their
  // centres 120 apart.
  load->set_x((W - load->get_width()) / 2 - 60);
  fixed(load);
  add(load);
  auto save = rt::make<VxUIButton>(0, 480, rt::String("Save Character"),
                                   rt::bindWeak(this, &MenuCharacterEditorState::saveCharacter));
  save->set_x((W - save->get_width()) / 2 + 60);
  fixed(save);
  add(save);
}

void MenuCharacterEditorState::addTypeUI() {
  auto group = page(UI_typebox, "Character Type");
  // The three boxes work as one choice. Each callback selects its own type, and updateCharTypeBox
  // then sets all the ticks again.
  opponentCheckbox = rt::make<VxUICheckBox>(10, 20, rt::Value(), rt::Value(), "Opponent", 100, nullptr,
                                            rt::bindWeak(this, &MenuCharacterEditorState::selectOpponent));
  radorurivCheckbox = rt::make<VxUICheckBox>(opponentCheckbox->x, opponentCheckbox->y + 40, rt::Value(), rt::Value(),
                                             "Radoruriv", 100, nullptr,
                                             rt::bindWeak(this, &MenuCharacterEditorState::selectBoyfriend));
  girlfriendCheckbox = rt::make<VxUICheckBox>(radorurivCheckbox->x, radorurivCheckbox->y + 40, rt::Value(),
                                              rt::Value(), "Girlfriend", 100, nullptr,
                                              rt::bindWeak(this, &MenuCharacterEditorState::selectGirlfriend));
  group->add(opponentCheckbox);
  group->add(radorurivCheckbox);
  group->add(girlfriendCheckbox);
  UI_typebox->addGroup(group);
}

void MenuCharacterEditorState::addCharacterUI() {
  auto group = page(UI_mainbox, "Character");
  imageInputText = rt::make<VxUIInputText>(10, 20, 80, characterFile->get("image").toText(), 8);
  // While an input in this list has the focus, update() keeps the arrow keys, Space and Escape
  // from acting on the editor.
  blockPressWhileTypingOn->push(imageInputText);
  // Each field's y is built on the one before: 20, 55 and 90, with the checkbox and the reload
  // button at 120. Moving the first field moves the whole column and its labels.
  idleInputText = rt::make<VxUIInputText>(10, imageInputText->y + 35, 100, characterFile->get("idle_anim").toText(), 8);
  blockPressWhileTypingOn->push(idleInputText);
  confirmInputText =
      rt::make<VxUIInputText>(10, idleInputText->y + 35, 100, characterFile->get("confirm_anim").toText(), 8);
  blockPressWhileTypingOn->push(confirmInputText);

  flipXCheckbox = rt::make<VxUICheckBox>(10, confirmInputText->y + 30, rt::Value(), rt::Value(), "Flip X", 100,
                                         nullptr, rt::bindWeak(this, &MenuCharacterEditorState::flipXChanged));
  auto reload = rt::make<VxUIButton>(140, confirmInputText->y + 30, rt::String("Reload Char"),
                                     rt::bindWeak(this, &MenuCharacterEditorState::reloadSelectedCharacter));
  scaleStepper = rt::make<VxUINumericStepper>(140, imageInputText->y, 0.05, 1, 0.1, 30, 2);

  label(group, 10, imageInputText->y, "Image file name:");
  label(group, 10, idleInputText->y, "Idle animation on the .XML:");
  label(group, 10, confirmInputText->y, "Start Press animation on the .XML:");
  label(group, scaleStepper->x, scaleStepper->y, "Scale:");
  group->add(flipXCheckbox);
  group->add(reload);
  group->add(imageInputText);
  group->add(idleInputText);
  group->add(confirmInputText);
  group->add(scaleStepper);
  UI_mainbox->addGroup(group);
}

void MenuCharacterEditorState::selectOpponent() { selectType(0); }
void MenuCharacterEditorState::selectBoyfriend() { selectType(1); }
void MenuCharacterEditorState::selectGirlfriend() { selectType(2); }

void MenuCharacterEditorState::selectType(int32_t type) {
  // The type is stored before the refresh, which reads it to choose both the tick and the slot.
  curTypeSelected = type;
  updateCharTypeBox();
}

void MenuCharacterEditorState::flipXChanged() {
  const bool flip = flipXCheckbox->checked;
  // A flip needs no new frames or animations, so the sprite is changed directly and the record is
  // updated beside it, without a reload.
  if (auto character = slot(curTypeSelected)) character->set_flipX(flip);
  characterFile->set("flipX", rt::Value(flip));
}

void MenuCharacterEditorState::updateCharTypeBox() {
  // All ticks are cleared and one is set from curTypeSelected, so clicking the box that is already
  // ticked leaves it ticked.
  opponentCheckbox->set_checked(false);
  radorurivCheckbox->set_checked(false);
  girlfriendCheckbox->set_checked(false);
  const CheckBox boxes[] = {opponentCheckbox, radorurivCheckbox, girlfriendCheckbox};
  if (curTypeSelected >= 0 && curTypeSelected < 3) boxes[curTypeSelected]->set_checked(true);
  updateCharacters();
}

void MenuCharacterEditorState::updateCharacters() {
  for (int32_t i = 0; i < 3; ++i) {
    auto character = slot(i);
    if (!character) continue;
    character->set_alpha(0.2);
    // A reload puts other frames on a slot without touching its character name. Emptying the name
    // makes the default count as a change, so that the slot really gets its own character back.
    character->character = "";
    character->changeCharacter(defaultCharacters->get(i));
  }
  // Last, because the loop has just dimmed every slot and given it its default. After a switch
  // from type 0 to type 2, slot 0 is dad again and slot 2 shows the edited record.
  reloadSelectedCharacter();
}

// Gives null before the group is made, for an index outside it and for a member of another class,
// so callers test the result before use.
rt::Ref<MenuCharacter> MenuCharacterEditorState::slot(int32_t index) const {
  if (!grpWeekCharacters || index < 0 || index >= grpWeekCharacters->members->length()) return nullptr;
  return rt::dynamicCast<MenuCharacter>(grpWeekCharacters->members->get(index));
}

void MenuCharacterEditorState::reloadSelectedCharacter() {
  auto character = slot(curTypeSelected);
  if (!character) return;
  character->set_alpha(1);

  // The image name comes from the panel or a picked file: one that climbs out of the
  // game's folder loads nothing.
  const rt::String image = characterFile->get("image").toText();
  const rt::String key = "menucharacters/" + image;
  if (backend::files::climbsOut("images/" + key)) {
    // Only the frames and animations are left alone in this case; flip, scale and offset from the
    // record are still applied to whatever the slot was showing.
    RT_TRACE(rt::Value("Menu character image outside the game's folder: \"" + image + "\""));
  } else {
    // Frames come before animations, since addByPrefix looks for its prefix among the names of the
    // frames the sprite has now.
    character->set_frames(Paths::getSparrowAtlas(key));
    character->animation->addByPrefix("idle", characterFile->get("idle_anim").toText(), 24);
    // Only the middle type has a confirm animation. It is added as not looping, because update()
    // waits for it to finish before going back to idle.
    if (curTypeSelected == 1)
      character->animation->addByPrefix("confirm", characterFile->get("confirm_anim").toText(), 24, false);
  }

  // Compared with true itself, so a record without this key, or with something else in it, shows
  // the character unflipped.
  character->set_flipX(characterFile->get("flipX") == rt::Value(true));
  const double scale = characterFile->get("scale").toFloat();
  character->scale.set(scale, scale);
  character->updateHitbox();
  character->animation->play("idle");
  // Comes after updateHitbox so that the record's position is the offset that remains on the
  // sprite.
  updateOffset();
  backend::DiscordClient::changePresence("Menu Character Editor", "Editting: " + image);
}

void MenuCharacterEditorState::updateOffset() {
  const rt::Value position = characterFile->get("position");
  const rt::Value x = rt::Reflect::getIndex(position, 0), y = rt::Reflect::getIndex(position, 1);
  // The text is written even when no slot is selected, so the readout follows the record and not
  // the sprite.
  if (auto character = slot(curTypeSelected)) character->offset.set(x.toFloat(), y.toFloat());
  txtOffsets->set_text("[" + numberText(x) + "," + numberText(y) + "]");
}

// Adds to one coordinate, 0 for x and 1 for y, inside the array the record already holds, so a
// later save includes the move. A position that is not an array, or is too short for the index, is
// left as it is.
void MenuCharacterEditorState::movePosition(int32_t index, double by) {
  auto position = characterFile->get("position").as<rt::DynArray>();
  if (!position || position->length() <= index) return;
  position->set(index, rt::Value(position->get(index).toFloat() + by));
  updateOffset();
}

void MenuCharacterEditorState::getEvent(rt::String name, rt::Value sender, rt::Value, ParamList) {
  if (name == VxUIInputText::CHANGE_EVENT) {
    auto input = sender.as<VxUIInputText>();
    if (!input) return;
    // Typing changes the record alone; the preview keeps its old image and animations until the
    // reload button is pressed or something else causes a reload.
    if (input == imageInputText) characterFile->set("image", rt::Value(input->text));
    else if (input == idleInputText) characterFile->set("idle_anim", rt::Value(input->text));
    else if (input == confirmInputText) characterFile->set("confirm_anim", rt::Value(input->text));
  } else if (name == VxUINumericStepper::CHANGE_EVENT) {
    // Events from other steppers end here, as do senders that are no stepper at all, since they
    // compare as null.
    if (sender.as<VxUINumericStepper>() != scaleStepper) return;
    characterFile->set("scale", rt::Value(scaleStepper->value));
    // Unlike the text fields, a new scale is shown at once.
    reloadSelectedCharacter();
  }
}

void MenuCharacterEditorState::loadCharacter() {
  // A file that is not JSON, or whose `position` is not two numbers, says so; one without a
  // path or text, or without both animation names, is passed over in silence.
  fileDialog->load(
      [](const EditorFileDialog::Loaded& loaded) {
        if (loaded.notJson) RT_TRACE(rt::String("Menu character file refused: not valid JSON"));
        // Anything but a record becomes null here and is refused by the next test.
        auto file = loaded.record.as<rt::Record>();
        if (!file || file->get("idle_anim").isNull() || file->get("confirm_anim").isNull()) return false;
        auto position = file->get("position").as<rt::DynArray>();
        // updateOffset and movePosition do arithmetic on both elements, so the shape is checked
        // before the record is let in: [10, -5] passes, while [10] and ["10", 0] do not.
        if (!position || position->length() != 2 || !position->get(0).isNumber() || !position->get(1).isNumber()) {
          RT_TRACE(rt::String("Menu character file refused: \"position\" is not two numbers"));
          return false;
        }
        return true;
      },
      [weak = rt::WeakRef<MenuCharacterEditorState>(this)](const rt::Value& record) {
        // The file may be picked after this screen has been left; the weak reference then no
        // longer locks and the record is dropped.
        if (auto self = weak.lock()) self->adoptFile(record.as<rt::Record>());
      });
}

void MenuCharacterEditorState::adoptFile(const rt::Ref<rt::Record>& file) {
  // The loaded record itself becomes the edited one, so later changes go into it and the previous
  // record is let go.
  characterFile = file;
  reloadSelectedCharacter();
  // A key the file lacks gives an empty field and not the text of a null value.
  auto text = [&](const char* key) {
    const rt::Value v = file->get(key);
    return v.isNull() ? rt::String("") : v.toText();
  };
  imageInputText->set_text(text("image"));
  idleInputText->set_text(text("idle_anim"));
  confirmInputText->set_text(text("confirm_anim"));
  scaleStepper->set_value(file->get("scale").toFloat());
  updateOffset();
}

void MenuCharacterEditorState::onLoadComplete(rt::Value event) { fileDialog->onLoadComplete(event); }
void MenuCharacterEditorState::onLoadCancel(rt::Value event) { fileDialog->onLoadCancel(event); }
void MenuCharacterEditorState::onLoadError(rt::Value event) { fileDialog->onLoadError(event); }
void MenuCharacterEditorState::onSaveComplete(rt::Value event) { fileDialog->onSaveComplete(event); }
void MenuCharacterEditorState::onSaveCancel(rt::Value event) { fileDialog->onSaveCancel(event); }
void MenuCharacterEditorState::onSaveError(rt::Value event) { fileDialog->onSaveError(event); }

// Takes the part after the last underscore, in lower case and without spaces: "Menu_Dad" gives
// "dad.json", and "Big Boss", having no underscore, gives "bigboss.json". A blank image name gives
// just ".json".
rt::String MenuCharacterEditorState::proposedFileName(const rt::String& imageText) {
  const std::vector<rt::String> pieces = rt::trim(imageText).split("_");
  const rt::String last = pieces.empty() ? rt::String("") : pieces.back();
  return rt::replace(last.toLowerCase(), " ", "") + ".json";
}

void MenuCharacterEditorState::saveCharacter() {
  // The live record is passed as it stands, while the suggested name comes from the image field's
  // current text.
  fileDialog->save(rt::Value(characterFile), proposedFileName(imageInputText->text));
}

void MenuCharacterEditorState::update(double elapsed) {
  // Has to run every frame, because the search also switches the volume keys off and on again.
  // While a field has the focus, Enter releases it and the other editor keys below are not looked
  // at.
  if (auto typing = EditorTyping::focusedInput(blockPressWhileTypingOn)) {
    if (justPressed(VxKey::ENTER)) typing->set_hasFocus(false);
  } else {
    if (justPressed(VxKey::ESCAPE)) {
      MusicBeatState::switchState(rt::make<MasterEditorMenu>());
      VxG::sound->playMusic(rt::Value(Paths::music("menuLoop")));
    }
    const double step = pressed(VxKey::SHIFT) ? 10 : 1;
    // The offset is subtracted from where the sprite is drawn, so raising it moves the picture
    // left or up; that is why Left and Up add. From [0,0], Shift with Left gives [10,0], and Down
    // alone then gives [10,-1].
    if (justPressed(VxKey::LEFT)) movePosition(0, step);
    if (justPressed(VxKey::RIGHT)) movePosition(0, -step);
    if (justPressed(VxKey::UP)) movePosition(1, step);
    if (justPressed(VxKey::DOWN)) movePosition(1, -step);
    if (justPressed(VxKey::SPACE) && curTypeSelected == 1)
      if (auto boyfriend = slot(1)) boyfriend->animation->play("confirm", true);
  }

  if (auto boyfriend = slot(1)) {
    // Done outside the typing branch, so a confirm animation that is still running returns to idle
    // even if a field gains the focus meanwhile. The current animation can be null, hence the
    // first test.
    auto current = boyfriend->animation->_curAnim;
    if (current && current->name == "confirm" && current->finished) boyfriend->animation->play("idle", true);
  }
  MusicBeatState::update(elapsed);
}

}  // namespace states::editors
