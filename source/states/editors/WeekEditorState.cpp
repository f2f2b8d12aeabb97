/*
 * Draws a week as the story menu would show it, with title, background, three characters, track
 * list and week image, and holds the static helpers that the song-list page uses too. create
 * builds the sprites, then the editor box with its inputs, and ends by calling reloadAllShit,
 * which copies the week record into the inputs and refreshes the pictures and texts. A week loaded
 * from disk is left in the static loadedWeek and picked up by the next update. The week's file
 * name is not part of the record; it lives in the static weekFileName and so outlasts a change of
 * page.
 */
#include "source/states/editors/WeekEditorState.h"

#include "platform/prism/Assets.h"
#include "runtime/Num.h"
#include "runtime/StringTools.h"
#include "source/backend/ClientPrefs.h"
#include "source/backend/DiscordClient.h"
#include "source/backend/Files.h"
#include "source/backend/Paths.h"
#include "source/backend/WeekData.h"
#include "source/objects/MenuCharacter.h"
#include "source/states/editors/EditorTyping.h"
#include "source/states/editors/MasterEditorMenu.h"
#include "vexel/VxG.h"
#include "vexel/input/keyboard/VxKey.h"
#include "vexel/input/keyboard/VxKeyboard.h"
#include "vexel/input/mouse/VxMouse.h"
#include "vexel/system/frontEnds/SoundFrontEnd.h"

namespace states::editors {

using backend::Paths;
using vexel::VxG;

// Scripts and other by-name users see the strings, not the C++ identifiers, so a renamed member
// should keep its string here. The load and save callbacks give their event argument a null
// default, so they can be called by name without one.
RT_REGISTER(WeekEditorState)
void WeekEditorState::bind(rt::ClassBuilder<WeekEditorState>& c) {
  using Self = WeekEditorState;
  const rt::Value none;
  c.staticField("weekFileName", &Self::weekFileName);
  c.staticField("loadedWeek", &Self::loadedWeek);
  c.staticField("loadError", &Self::loadError);
  c.field("txtWeekTitle", &Self::txtWeekTitle);
  c.field("bgSprite", &Self::bgSprite);
  c.field("lock", &Self::lock);
  c.field("txtTracklist", &Self::txtTracklist);
  c.field("grpWeekCharacters", &Self::grpWeekCharacters);
  c.field("weekThing", &Self::weekThing);
  c.field("missingFileText", &Self::missingFileText);
  c.field("weekFile", &Self::weekFile);
  c.field("UI_box", &Self::UI_box);
  c.field("blockPressWhileTypingOn", &Self::blockPressWhileTypingOn);
  c.field("songsInputText", &Self::songsInputText);
  c.field("backgroundInputText", &Self::backgroundInputText);
  c.field("displayNameInputText", &Self::displayNameInputText);
  c.field("weekNameInputText", &Self::weekNameInputText);
  c.field("weekFileInputText", &Self::weekFileInputText);
  c.field("opponentInputText", &Self::opponentInputText);
  c.field("radorurivInputText", &Self::radorurivInputText);
  c.field("girlfriendInputText", &Self::girlfriendInputText);
  c.field("hideCheckbox", &Self::hideCheckbox);
  c.field("weekBeforeInputText", &Self::weekBeforeInputText);
  c.field("difficultiesInputText", &Self::difficultiesInputText);
  c.field("lockedCheckbox", &Self::lockedCheckbox);
  c.field("hiddenUntilUnlockCheckbox", &Self::hiddenUntilUnlockCheckbox);
  c.method("update", &Self::update, {"elapsed"});
  c.method("create", &Self::create);
  c.method("getEvent", &Self::getEvent, {"id", "sender", "data", {"params", none}});
  c.method("addEditorBox", &Self::addEditorBox);
  c.method("addWeekUI", &Self::addWeekUI);
  c.method("addOtherUI", &Self::addOtherUI);
  c.method("reloadAllShit", &Self::reloadAllShit);
  c.method("reloadBG", &Self::reloadBG);
  c.method("reloadWeekThing", &Self::reloadWeekThing);
  c.method("recalculateStuffPosition", &Self::recalculateStuffPosition);
  c.method("updateText", &Self::updateText);
  // The dialog lives in the editors' shared procedure; by name it reads and writes as a plain static.
  c.staticProperty("_file", &Self::get__file, &Self::set__file)
      .staticPlainReadUsesGetter("_file")
      .staticPlainWriteUsesSetter("_file");
  c.staticMethod("loadWeek", &Self::loadWeek);
  c.staticMethod("saveWeek", &Self::saveWeek, {"weekFile"});
  c.staticMethod("onLoadComplete", &Self::onLoadComplete, {{"_", none}});
  c.staticMethod("onLoadCancel", &Self::onLoadCancel, {{"_", none}});
  c.staticMethod("onLoadError", &Self::onLoadError, {{"_", none}});
  c.staticMethod("onSaveComplete", &Self::onSaveComplete, {{"_", none}});
  c.staticMethod("onSaveCancel", &Self::onSaveCancel, {{"_", none}});
  c.staticMethod("onSaveError", &Self::onSaveError, {{"_", none}});
  c.constructor<rt::Ref<rt::Record>>({{"weekFile", none}});
}

rt::String WeekEditorState::weekFileName = "week1";
// Null except while a loaded week waits to be shown. Whichever of the two pages is running takes
// it in its update and clears it.
rt::Ref<rt::Record> WeekEditorState::loadedWeek;
bool WeekEditorState::loadError = false;

namespace {

// The black bar at the top is this high, and the background and its coloured band start right
// below it.
constexpr double kBarHeight = 56;
// One slot each for the opponent, radoruriv and girlfriend inputs, matching elements 0, 1 and 2 of
// weekCharacters.
constexpr int32_t kCharacters = 3;

// Makes a plain rectangle, with the colour given as alpha, red, green, blue. The sprite isn't
// added to the state; the caller does that when its turn in the order comes.
WeekEditorState::Sprite block(double x, double y, int32_t width, int32_t height, uint32_t colour) {
  auto sprite = rt::make<vexel::VxSprite>(x, y);
  sprite->makeGraphic(width, height, static_cast<int32_t>(colour));
  return sprite;
}

bool smoothing() { return backend::ClientPrefs::data->antialiasing; }

}  // namespace

// Only a start without a week resets the file name to "week1". Coming back from the song-list page
// passes the record, so the name in use survives along with the edits.
void WeekEditorState::construct(rt::Ref<rt::Record> week) {
  blockPressWhileTypingOn = rt::make<rt::Array<InputText>>();
  MusicBeatState::construct();
  weekFile = backend::WeekData::createWeekFile();
  if (week) weekFile = std::move(week);
  else weekFileName = "week1";
}

// Null reads as empty text, so an unset field shows as a blank input; other values are turned into
// their text form.
rt::String WeekEditorState::textOf(const rt::Value& value) { return value.isNull() ? rt::String("") : value.toText(); }

// Null when there is no week or "songs" is not a list. The result is the record's own list, so
// callers check it first and may edit through it.
rt::Ref<rt::DynArray> WeekEditorState::songsOf(const rt::Ref<rt::Record>& week) {
  return week ? week->get("songs").as<rt::DynArray>() : nullptr;
}

// Null for a value that is no list and for an index out of range: asking a list of two for element
// 2 gives null. This lets callers read nested entries, such as a song's name, without checking
// each level.
rt::Value WeekEditorState::elementAt(const rt::Value& list, int32_t i) {
  auto items = list.as<rt::DynArray>();
  return items && i >= 0 && i < items->length() ? items->get(i) : rt::Value();
}

// Looks in the mod folders first and then among the game's own assets; one hit is enough. It wants
// the full path with folder and extension, while Paths::image takes the shorter key.
bool WeekEditorState::imageExists(const rt::String& path) {
  return backend::files::exists(Paths::modFolders(path)) || prism::Assets::exists(Paths::getPath(path, "IMAGE"), "IMAGE");
}

// Sprites are added in a different order from the one they are made in, and that order matters for
// layering. The band goes in before the background picture and the characters after both, so the
// band still fills the area when reloadBG hides the picture.
void WeekEditorState::create() {
  const double width = VxG::width;
  txtWeekTitle = rt::make<vexel::text::VxText>(width * 0.7, 10, 0, "", 32);
  txtWeekTitle->setFormat("Solvanne Mono", 32, static_cast<int32_t>(0xFFFFFFFF), "right");
  txtWeekTitle->set_alpha(0.7);

  const auto ui = Paths::getSparrowAtlas("campaign_menu_UI_assets");
  auto band = block(0, kBarHeight, VxG::width, 386, 0xFFF9CF51);
  bgSprite = rt::make<vexel::VxSprite>(0, kBarHeight);
  bgSprite->set_antialiasing(smoothing());

  weekThing = rt::make<objects::MenuItem>(0, bgSprite->y + 396, weekFileName);
  // Starting from y 452 (56 + 396), the image is pushed down by its own height plus 20: one that
  // is 80 high ends up at 552.
  weekThing->set_y(weekThing->y + weekThing->get_height() + 20);
  weekThing->set_antialiasing(smoothing());
  add(weekThing);

  add(block(0, 0, VxG::width, rt::clampToInt(kBarHeight), 0xFF000000));
  grpWeekCharacters = rt::make<vexel::group::VxTypedGroup>();

  lock = rt::make<vexel::VxSprite>();
  lock->set_frames(ui);
  lock->animation->addByPrefix("lock", "lock");
  lock->animation->play("lock");
  lock->set_antialiasing(smoothing());
  add(lock);

  missingFileText = rt::make<vexel::text::VxText>(0, 0, width, "");
  missingFileText->setFormat(Paths::font("osdmono.ttf"), 24, static_cast<int32_t>(0xFFFFFFFF), "center",
                             vexel::text::VxTextBorderStyle::OUTLINE, static_cast<int32_t>(0xFF000000));
  missingFileText->borderSize = 2;
  missingFileText->set_visible(false);
  add(missingFileText);

  const rt::Value characters = weekFile->get("weekCharacters");
  for (int32_t i = 0; i < kCharacters; i++) {
    const rt::Value name = elementAt(characters, i);
    // The characters stand a quarter of the screen apart: at a width of 1280 their x values are
    // 170, 490 and 810.
    auto character = rt::make<objects::MenuCharacter>(width * 0.25 * (1 + i) - 150,
                                                      name.isNull() ? rt::String() : name.toText());
    character->y += 70;
    grpWeekCharacters->add(character);
  }
  add(band);
  add(bgSprite);
  add(grpWeekCharacters);

  auto tracks = rt::make<vexel::VxSprite>(width * 0.07, bgSprite->y + 435);
  tracks->loadGraphic(rt::Value(Paths::image("Menu_Tracks")));
  tracks->set_antialiasing(smoothing());
  add(tracks);

  txtTracklist = rt::make<vexel::text::VxText>(width * 0.05, tracks->y + 60, 0, "", 32);
  txtTracklist->set_alignment("center");
  txtTracklist->set_font(Paths::font("osdmono.ttf"));
  txtTracklist->set_color(static_cast<int32_t>(0xFFE55777));
  add(txtTracklist);
  add(txtWeekTitle);

  // The order is fixed: reloadAllShit fills the inputs that addEditorBox creates, and it also
  // touches the lock, the texts and the characters made above.
  addEditorBox();
  reloadAllShit();
  VxG::mouse->set_visible(true);
  MusicBeatState::create();
}

// Tells whether a text input has the focus, so that callers can ignore their shortcut keys. Enter
// takes the focus away, but the result is still true for that frame, because the input was looked
// up before. Shortcuts work again from the next update.
bool WeekEditorState::typingBlocksKeys(const InputList& inputs) {
  auto typing = EditorTyping::focusedInput(inputs);
  if (typing && VxG::keys->justPressed->check(vexel::input::keyboard::VxKey::ENTER)) typing->set_hasFocus(false);
  return typing != nullptr;
}

void WeekEditorState::leaveToEditorsMenu() {
  MusicBeatState::switchState(rt::make<MasterEditorMenu>());
  VxG::sound->playMusic(rt::Value(Paths::music("menuLoop")));
}

void WeekEditorState::update(double elapsed) {
  // Here the page takes over the new week in place. The static is cleared so that the reload runs
  // once; left set, it would overwrite the inputs with the record on every frame.
  if (loadedWeek) {
    weekFile = loadedWeek;
    loadedWeek = nullptr;
    reloadAllShit();
  }
  // typingBlocksKeys has to come first in the condition, since it also handles Enter. Escape is
  // looked at only when no input has the focus.
  if (!typingBlocksKeys(blockPressWhileTypingOn) &&
      VxG::keys->justPressed->check(vexel::input::keyboard::VxKey::ESCAPE))
    leaveToEditorsMenu();
  MusicBeatState::update(elapsed);
  // Done after the base update, so the lock and the message follow the week image's position of
  // this frame and not of the one before.
  lock->set_y(weekThing->y);
  missingFileText->set_y(weekThing->y + 36);
}

// Copies the record into every input and then refreshes what is drawn. It must run after weekFile
// is replaced, or the inputs go on showing the old week.
void WeekEditorState::reloadAllShit() {
  rt::String songs = "";
  if (auto list = songsOf(weekFile)) {
    for (int32_t i = 0; i < list->length(); i++) {
      // Joins the song names with a comma and a space and none at the end: two songs A and B give
      // "A, B".
      if (i > 0) songs = songs + ", ";
      songs = songs + textOf(elementAt(list->get(i), 0));
    }
  }
  songsInputText->set_text(songs);
  backgroundInputText->set_text(textOf(weekFile->get("weekBackground")));
  displayNameInputText->set_text(textOf(weekFile->get("storyName")));
  weekNameInputText->set_text(textOf(weekFile->get("weekName")));
  // Comes from the static name, not the record, and has to be set before reloadWeekThing below,
  // which reads the image name from this input.
  weekFileInputText->set_text(weekFileName);

  const rt::Value characters = weekFile->get("weekCharacters");
  opponentInputText->set_text(textOf(elementAt(characters, 0)));
  radorurivInputText->set_text(textOf(elementAt(characters, 1)));
  girlfriendInputText->set_text(textOf(elementAt(characters, 2)));

  hideCheckbox->set_checked(weekFile->get("hideStoryMode").toBool());
  weekBeforeInputText->set_text(textOf(weekFile->get("weekBefore")));
  difficultiesInputText->set_text("");
  const rt::Value difficulties = weekFile->get("difficulties");
  if (!difficulties.isNull()) difficultiesInputText->set_text(difficulties.toText());

  // The checkbox means the opposite of the stored field: startUnlocked true leaves it unchecked
  // and hides the lock.
  lockedCheckbox->set_checked(!weekFile->get("startUnlocked").toBool());
  lock->set_visible(lockedCheckbox->checked);
  hiddenUntilUnlockCheckbox->set_checked(weekFile->get("hiddenUntilUnlocked").toBool());
  // The option matters only for a locked week, so it is drawn at full strength when locked and at
  // 0.4 otherwise. This changes its look alone.
  hiddenUntilUnlockCheckbox->set_alpha(0.4 + 0.6 * (lockedCheckbox->checked ? 1 : 0));

  reloadBG();
  reloadWeekThing();
  updateText();
}

// Shows the picture for weekBackground: "stage" is looked up as
// images/menubackgrounds/menu_stage.png. With an empty name or no such file the sprite is hidden,
// so it is made visible again at the start of each call.
void WeekEditorState::reloadBG() {
  bgSprite->set_visible(true);
  const rt::String name = textOf(weekFile->get("weekBackground"));
  if (name.length() > 0 && imageExists("images/menubackgrounds/menu_" + name + ".png"))
    bgSprite->loadGraphic(rt::Value(Paths::image("menubackgrounds/menu_" + name)));
  else
    bgSprite->set_visible(false);
}

void WeekEditorState::reloadWeekThing() {
  weekThing->set_visible(true);
  missingFileText->set_visible(false);
  // Taken from the input rather than from weekFileName, and trimmed, so " week2 " looks for
  // images/storymenu/week2.png. Either the image or the message naming the missing path is
  // visible, never both.
  const rt::String name = rt::trim(weekFileInputText->text);
  if (name.length() > 0 && imageExists("images/storymenu/" + name + ".png")) {
    weekThing->loadGraphic(rt::Value(Paths::image("storymenu/" + name)));
  } else {
    weekThing->set_visible(false);
    missingFileText->set_visible(true);
    missingFileText->set_text("MISSING FILE: images/storymenu/" + name + ".png");
  }
  // Needed after each change of image, because centring depends on the new width.
  recalculateStuffPosition();
  backend::DiscordClient::changePresence("Week Editor", "Editting: " + weekFileName);
}

// Centres the week image and puts the lock 10 pixels to its right: on a 1280 screen an image 400
// wide gets x 440 and the lock 850. The image's x must be set first, since the lock's is derived
// from it.
void WeekEditorState::recalculateStuffPosition() {
  weekThing->set_x((VxG::width - weekThing->get_width()) * 0.5);
  lock->set_x(weekThing->get_width() + 10 + weekThing->x);
}

void WeekEditorState::updateText() {
  const rt::Value characters = weekFile->get("weekCharacters");
  for (int32_t i = 0; i < grpWeekCharacters->members->length(); i++) {
    auto character = rt::dynamicCast<objects::MenuCharacter>(grpWeekCharacters->members->get(i));
    // Slots beyond the end of weekCharacters get an empty name, the same way create fills them.
    const rt::Value name = elementAt(characters, i);
    if (character) character->changeCharacter(name.isNull() ? rt::String() : name.toText());
  }

  rt::String tracks = "";
  if (auto list = songsOf(weekFile))
    for (const rt::Value& song : *list) tracks = tracks + textOf(elementAt(song, 0)) + "\n";
  txtTracklist->set_text(tracks.toUpperCase());
  // Centres the list on a point 35% of the screen left of the middle. At 1280, a text 200 wide
  // gets x 540 - 448 = 92. The width depends on the text, so this follows set_text.
  txtTracklist->set_x((VxG::width - txtTracklist->get_width()) * 0.5 - VxG::width * 0.35);

  txtWeekTitle->set_text(textOf(weekFile->get("storyName")).toUpperCase());
  // Keeps the title's right edge 10 pixels from the screen's edge however long it is: 300 wide on
  // a 1280 screen gives x 970.
  txtWeekTitle->set_x(VxG::width - (txtWeekTitle->get_width() + 10));
}

}  // namespace states::editors
