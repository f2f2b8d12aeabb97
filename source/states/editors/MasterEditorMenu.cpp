/*
 * Builds the list of editors, moves through it with the controls and opens the chosen one. The
 * constructor fills the row labels, create() turns them into text rows and collects the mod
 * folders, and update() turns key presses into changes of the two indices curSelected and
 * curDirectory. Accepting a row passes its label to editorFor, which makes the state to switch to.
 * changeDirectory also writes the game-wide current mod folder, so its effect outlasts the menu.
 */
#include "source/states/editors/MasterEditorMenu.h"

#include "source/backend/Controls.h"
#include "source/backend/DiscordClient.h"
#include "source/backend/MenuSound.h"
#include "source/backend/Mods.h"
#include "source/backend/Paths.h"
#include "source/backend/WeekData.h"
#include "source/objects/Alphabet.h"
#include "source/objects/Character.h"
#include "source/states/FreeplayState.h"
#include "source/states/EditorScreens.h"
#include "source/states/LoadingState.h"
#include "source/states/MainMenuState.h"
#include "source/states/editors/CharacterEditorState.h"
#include "source/states/editors/ChartingState.h"
#include "vexel/VxCamera.h"
#include "vexel/VxG.h"
#include "vexel/VxSprite.h"
#include "vexel/input/mouse/VxMouse.h"
#include "vexel/system/frontEnds/SoundFrontEnd.h"

namespace states::editors {

using backend::Paths;
using vexel::VxG;

// The main menu's debug key opens this menu.
static const bool openedFromMenu = (EditorScreens::menu = [] { return rt::Ref<backend::MusicBeatState>(rt::make<MasterEditorMenu>()); }, true);

RT_REGISTER(MasterEditorMenu)
void MasterEditorMenu::bind(rt::ClassBuilder<MasterEditorMenu>& c) {
  // Members are found by these strings through reflection, so renaming one in C++ leaves its
  // registered name as it is until this list changes too.
  c.field("options", &MasterEditorMenu::options);
  c.field("grpTexts", &MasterEditorMenu::grpTexts);
  c.field("directories", &MasterEditorMenu::directories);
  c.field("curSelected", &MasterEditorMenu::curSelected);
  c.field("curDirectory", &MasterEditorMenu::curDirectory);
  c.field("directoryTxt", &MasterEditorMenu::directoryTxt);
  c.method("update", &MasterEditorMenu::update, {"elapsed"});
  c.method("create", &MasterEditorMenu::create);
  c.method("changeSelection", &MasterEditorMenu::changeSelection, {{"change", 0}});
  c.method("changeDirectory", &MasterEditorMenu::changeDirectory, {{"change", 0}});
  c.constructor<>();
}

namespace {

constexpr double kRowX = 90, kRowY = 320;
// Used both for the bar's height and for its distance from the bottom, which keeps it flush with
// the screen's edge.
constexpr int32_t kBarHeight = 42;
constexpr double kScrollVolume = 0.4;

// Editors built in their own files: made by their registered names, so the menu
// needs none of their headers. A name not registered opens nothing.
rt::Ref<vexel::VxState> editorByName(const char* className) {
  const rt::ClassInfo* cls = rt::Type::resolveClass(className);
  // Covers both an unknown name and a class that is registered but cannot be instantiated;
  // update() tests the null.
  if (!cls || !cls->canCreate()) return nullptr;
  return cls->createInstance({}).as<vexel::VxState>();
}

}  // namespace

void MasterEditorMenu::construct() {
  options = rt::make<rt::Array<rt::String>>(std::initializer_list<rt::String>{
      "Chart Editor", "Character Editor", "Week Editor", "Menu Character Editor", "Dialogue Editor",
      "Dialogue Portrait Editor", "Note Splash Debug"});
  directories = rt::make<rt::Array<rt::String>>();
  // This null entry must stay first: curDirectory starts at 0, so a current folder missing from
  // the list leaves the menu on "no mod folder".
  directories->push(rt::String());
  MusicBeatState::construct();
}

// Labels are matched as text, so a row in `options` and its line here must be spelled alike. Each
// match builds a new state, so this is called when a row is accepted and not while browsing. An
// unmatched label falls through to an empty choice, whose null state keeps the menu open.
MasterEditorMenu::EditorChoice MasterEditorMenu::editorFor(const rt::String& label) {
  if (label == "Chart Editor") return {rt::make<ChartingState>(), true};
  if (label == "Character Editor")
    return {rt::make<CharacterEditorState>(objects::Character::DEFAULT_CHARACTER, false), true};
  if (label == "Week Editor") return {editorByName("states.editors.WeekEditorState"), false};
  if (label == "Menu Character Editor") return {editorByName("states.editors.MenuCharacterEditorState"), false};
  if (label == "Dialogue Editor") return {editorByName("states.editors.DialogueEditorState"), true};
  if (label == "Dialogue Portrait Editor") return {editorByName("states.editors.DialogueCharacterEditorState"), true};
  if (label == "Note Splash Debug") return {editorByName("states.editors.NoteSplashDebugState"), false};
  return {};
}

void MasterEditorMenu::create() {
  VxG::camera->bgColor = static_cast<int32_t>(0xFF000000u);
  backend::DiscordClient::changePresence("Editors Main Menu", nullptr);

  auto bg = rt::make<vexel::VxSprite>();
  bg->loadGraphic(rt::Value(Paths::image("menuDesat")));
  bg->scrollFactor.set(0, 0);
  bg->set_color(static_cast<int32_t>(0xFF353535u));
  add(bg);

  grpTexts = rt::make<vexel::group::VxTypedGroup>();
  add(grpTexts);
  for (int32_t i = 0; i < options->length(); ++i) {
    auto row = rt::make<objects::Alphabet>(kRowX, kRowY, options->get(i), true);
    row->isMenuItem = true;
    // Rows start at 0, 1, 2 and so on, which suits the initial selection of 0; update() renumbers
    // them around the selected row. The target is set before the row is snapped, so the snap can
    // use it.
    row->targetY = i;
    grpTexts->add(row);
    row->snapToPosition();
  }

  auto bar = rt::make<vexel::VxSprite>(0, VxG::height - kBarHeight);
  bar->makeGraphic(VxG::width, kBarHeight, static_cast<int32_t>(0xFF000000u));
  bar->set_alpha(0.6);
  add(bar);

  directoryTxt = rt::make<vexel::text::VxText>(bar->x, bar->y + 4, VxG::width, "", 32);
  directoryTxt->setFormat(Paths::font("osdmono.ttf"), 32, static_cast<int32_t>(0xFFFFFFFFu), "center");
  directoryTxt->scrollFactor.set(0, 0);
  add(directoryTxt);

  const auto folders = backend::Mods::getModDirectories();
  for (const rt::String& folder : *folders) directories->push(folder);
  // The index is looked up before changeDirectory runs, because that call sets the current folder
  // from curDirectory; without the lookup it would act on entry 0 and not on the folder already in
  // use.
  const int32_t found = directories->indexOf(backend::Mods::currentModDirectory);
  if (found >= 0) curDirectory = found;
  // Called with a change of 0, these two only apply the starting indices. directoryTxt has to
  // exist by now, since changeDirectory writes its text.
  changeDirectory();
  changeSelection();

  VxG::mouse->set_visible(false);
  MusicBeatState::create();
}

void MasterEditorMenu::update(double elapsed) {
  backend::Controls& controls = *get_controls();
  if (controls.get_UI_UP_P()) changeSelection(-1);
  if (controls.get_UI_DOWN_P()) changeSelection(1);
  if (controls.get_UI_LEFT_P()) changeDirectory(-1);
  if (controls.get_UI_RIGHT_P()) changeDirectory(1);
  if (controls.get_BACK()) MusicBeatState::switchState(rt::make<MainMenuState>());
  if (controls.get_ACCEPT()) {
    EditorChoice choice = editorFor(options->get(curSelected));
    // An editor this build lacks leaves the menu where it is.
    if (choice.state) {
      // The state is wrapped in the loading screen only when the choice asks for it; otherwise it
      // is entered directly.
      MusicBeatState::switchState(choice.throughLoading ? LoadingState::getNextState(choice.state, false) : choice.state);
      if (auto& music = VxG::sound->music) music->set_volume(0);
      FreeplayState::destroyFreeplayVocals();
    }
  }

  int32_t k = 0;
  for (const auto& member : *grpTexts->members) {
    auto row = rt::dynamicCast<objects::Alphabet>(member);
    if (!row) continue;
    // Targets are distances from the selected row: with curSelected at 2 the rows get -2, -1, 0, 1
    // and so on, and the one at 0 is drawn opaque. Members that are not Alphabet rows are skipped
    // without using up a number, which keeps k in step with `options`.
    row->targetY = k++ - curSelected;
    row->set_alpha(row->targetY == 0 ? 1 : 0.6);
  }
  MusicBeatState::update(elapsed);
}

void MasterEditorMenu::changeSelection(int32_t change) {
  backend::playMenuSound("scrollMenu", kScrollVolume);
  curSelected += change;
  // Stepping past an end wraps to the other: with seven rows, -1 from row 0 gives 6 and +1 from
  // row 6 gives 0. A larger step past an end also lands on the first or last row, without carrying
  // the remainder.
  if (curSelected < 0) curSelected = options->length() - 1;
  if (curSelected >= options->length()) curSelected = 0;
}

void MasterEditorMenu::changeDirectory(int32_t change) {
  backend::playMenuSound("scrollMenu", kScrollVolume);
  curDirectory += change;
  if (curDirectory < 0) curDirectory = directories->length() - 1;
  if (curDirectory >= directories->length()) curDirectory = 0;
  // Runs before the folder is assigned, so that a chosen mod folder has the last word. For the
  // null entry nothing is assigned afterwards, and whatever this call set stays.
  backend::WeekData::setDirectoryFromWeek();
  const rt::String folder = directories->get(curDirectory);
  if (!folder.isNull() && !folder.empty()) {
    backend::Mods::currentModDirectory = folder;
    directoryTxt->set_text("< Loaded Mod Directory: " + folder + " >");
  } else {
    directoryTxt->set_text("< No Mod Directory Loaded >");
  }
  // Only the displayed text is put in capitals; currentModDirectory keeps the folder's own
  // spelling.
  directoryTxt->set_text(directoryTxt->text.toUpperCase());
}

}  // namespace states::editors
