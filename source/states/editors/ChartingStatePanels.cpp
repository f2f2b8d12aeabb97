// The side panels in their tab box: the tab box itself and the song, section and note
// panels (the events, charting and data panels are ChartingStateToolPanels.cpp).
#include <cmath>
#include <unordered_set>

#include "platform/prism/Assets.h"
#include "runtime/FileSystem.h"
#include "runtime/Num.h"
#include "runtime/StringTools.h"
#include "source/backend/ChartData.h"
#include "source/backend/Conductor.h"
#include "source/backend/Files.h"
#include "source/backend/Mods.h"
#include "source/backend/Paths.h"
#include "source/backend/Song.h"
#include "source/backend/VornCamera.h"
#include "source/states/PlayState.h"
#include "source/states/editors/ChartingState.h"
#include "source/substates/Prompt.h"
#include "vexel/VxCamera.h"
#include "vexel/VxG.h"
#include "vexel/addons/ui/VxUI.h"
#include "vexel/util/VxSave.h"

namespace states::editors {

using backend::Conductor;
using backend::Mods;
using backend::Paths;
using vexel::VxG;
using namespace vexel::addons::ui;

namespace {

// Each entry serves as both a tab's name and its label, and the addXxxUI methods hand makePage the
// same spelling, so renaming a tab means changing both places. The order matters too, because
// cycleTabs works on positions in this list.
constexpr const char* kTabs[] = {"Song", "Section", "Note", "Events", "Charting", "Data"};
// TAB walks the first three tabs only.
constexpr int32_t kCycledTabs = 3;
// Ends in a slash because dataFolders joins the kind of folder straight onto it.
constexpr const char* kSharedAssets = "assets/shared/";
constexpr const char* kCharacterListFile = "data/characterList.txt";
constexpr const char* kStageListFile = "data/stageList.txt";
constexpr const char* kStage = "stage";

// A widget's handler running an editor operation while the editor lives: the widgets
// are the editor's own, so they hold it weakly.
rt::Value handler(ChartingState* editor, std::function<void(ChartingState&)> run) {
  rt::WeakRef<ChartingState> weak(editor);
  return rt::closure([weak, run = std::move(run)](rt::Args) {
    if (auto self = weak.lock()) run(*self);
    return rt::Value();
  });
}

// A drop-down's pick handler: the picked item's id read as an index (0 when it is no
// number).
rt::Value idHandler(ChartingState* editor, std::function<void(ChartingState&, int32_t)> run) {
  rt::WeakRef<ChartingState> weak(editor);
  return rt::closure([weak, run = std::move(run)](rt::Args args) {
    auto self = weak.lock();
    if (!self) return rt::Value();
    const rt::String id = args.empty() ? rt::String() : args[0].toText();
    // A missing or non-numeric id falls back to index 0, so a list behind a drop-down must hold at
    // least one item. characterList and stageList both see to that with a fallback name.
    run(*self, id.isNull() ? 0 : rt::parseInt(id.text()).value_or(0));
    return rt::Value();
  });
}

// The click runs through handler, so it does nothing once the editor is gone.
rt::Ref<vexel::ui::VxButton> button(ChartingState* editor, double x, double y, const char* text,
                                    std::function<void(ChartingState&)> run) {
  return rt::make<vexel::ui::VxButton>(x, y, text, handler(editor, std::move(run)));
}

// The destructive buttons: red with a white label.
void paintRed(const rt::Ref<vexel::ui::VxButton>& b) {
  // The colours are written as unsigned ARGB values above the int32 range, hence the cast to the
  // signed type that set_color takes.
  b->set_color(static_cast<int32_t>(0xFFFF0000u));
  if (b->label) b->label->set_color(static_cast<int32_t>(0xFFFFFFFFu));
}

void label(const rt::Ref<VxUI>& page, const char* text, double x, double y) {
  page->add(rt::make<vexel::text::VxText>(x, y, 0, text));
}

// The folders of that kind the song panel lists names from, in its order: the mods'
// own, the current mod's, the shared assets', then each global mod's.
std::vector<rt::String> dataFolders(const rt::String& kind) {
  // The kind must end in a slash, as "characters/" does, since appendFolderNames joins file names
  // directly to these paths. The order decides where a name lands in the drop-down: the first
  // folder that has it places it, and later folders skip it.
  std::vector<rt::String> folders = {"mods/" + kind, "mods/" + Mods::currentModDirectory + "/" + kind,
                                     kSharedAssets + kind};
  for (const rt::String& mod : *Mods::globalMods) folders.push_back("mods/" + mod + "/" + kind);
  return folders;
}

// The ".json" files of the folder (not sub-folders), less their extension, that are not
// yet seen; "-dead" ones left out when asked.
void appendFolderNames(const rt::String& folder, bool skipDead, std::unordered_set<std::string>& seen,
                       rt::Array<rt::String>& out) {
  // A folder that does not exist simply adds nothing, so the caller can pass the whole dataFolders
  // list unchecked.
  if (!backend::files::isDirectory(folder)) return;
  for (const rt::String& entry : rt::FileSystem::readDirectory(folder)) {
    if (backend::files::isDirectory(folder + entry) || !rt::endsWith(entry, ".json")) continue;
    // Five is the length of ".json", so "bf.json" gives "bf". The tests below work on this
    // shortened name, which is why "-dead" can be matched as an ending.
    const rt::String name = entry.substr(0, entry.length() - 5);
    // The seen set is shared across calls, and that is what keeps a name found in several folders
    // from being listed more than once.
    if (rt::trim(name).empty() || (skipDead && rt::endsWith(name, "-dead")) || seen.count(name.text())) continue;
    seen.insert(name.text());
    out.push(name);
  }
}

// The note types a folder defines by script or property file, each name once.
void appendNoteTypes(const rt::String& folder, rt::Array<rt::String>& types) {
  for (const rt::String& entry : rt::FileSystem::readDirectory(folder)) {
    // The lower-case copy is only for matching extensions. The name itself is cut from the
    // original entry, so "Spin.LUA" yields "Spin" with its capital kept.
    const rt::String test = rt::trim(entry.toLowerCase());
    // The number of characters to drop from the end, where 0 marks an entry that defines no note
    // type. A "readme.txt" stays at 0 although other ".txt" files count.
    int32_t cut = 0;
    if (rt::endsWith(test, ".lua")) cut = 4;
    else if (rt::endsWith(test, ".hx")) cut = 3;
    else if (rt::endsWith(test, ".txt") && test != "readme.txt") cut = 4;
    if (cut == 0) continue;
    const rt::String name = entry.substr(0, entry.length() - cut);
    // The list may already hold the built-in types, so this check covers those as well as a type
    // that has both a script and a property file.
    if (!types.contains(name)) types.push(name);
  }
}

// A panel page, shown while the tab of its name is.
rt::Ref<VxUI> makePage(const rt::Ref<VxUITabMenu>& box, const char* name) {
  auto page = rt::make<VxUI>(nullptr, box);
  page->name = name;
  return page;
}

// A fresh [name, value 1, value 2] of each event of a group's list.
rt::Ref<rt::DynArray> copyEvents(const rt::Value& events) {
  // New lists are built instead of sharing the old ones, so that changing an event in a pasted
  // group leaves the group it came from alone. Values past the third are not carried over.
  auto copy = rt::make<rt::DynArray>();
  for (int32_t i = 0; i < chart::length(events); ++i) {
    const rt::Value e = chart::at(events, i);
    copy->push(rt::Value(chart::listOf({chart::at(e, 0), chart::at(e, 1), chart::at(e, 2)})));
  }
  return copy;
}

}  // namespace

// Must run before the panel builders, since each of them makes its page inside UI_box and adds it
// there.
void ChartingState::makePanelBox() {
  auto tabs = rt::make<rt::DynArray>();
  for (const char* name : kTabs) tabs->push(rt::Value(rt::record({{"name", rt::Value(name)}, {"label", rt::Value(name)}})));
  UI_box = rt::make<VxUITabMenu>(nullptr, nullptr, tabs, nullptr, true);
  UI_box->resize(kPanelWidth, kPanelHeight);
  UI_box->set_x(kPanelX);
  UI_box->set_y(kPanelY);
  // A zero scroll factor pins the box to the screen while the camera follows camPos through the
  // chart.
  UI_box->scrollFactor.set(0, 0);
}

void ChartingState::addPanelBox() { add(UI_box); }

// Wraps within the first three tabs: forward from 2 gives 3, which becomes 0, and back from 0
// gives -1, which becomes 2. From a later tab, forward also lands on 0, while back moves down by
// one, so 5 goes to 4.
void ChartingState::cycleTabs(bool back) {
  int32_t tab = UI_box->get_selected_tab();
  if (back) {
    if (--tab < 0) tab = kCycledTabs - 1;
  } else if (++tab >= kCycledTabs) {
    tab = 0;
  }
  UI_box->set_selected_tab(tab);
}

// Gives no index when the drop-down has not been built, when nothing is selected, or when the id
// is not a number. Callers choose their own fallback, as chosenEvent does with 0.
std::optional<int32_t> ChartingState::dropDownIndex(const DropDown& dropDown) {
  if (!dropDown) return std::nullopt;
  const rt::String id = dropDown->get_selectedId();
  if (id.isNull()) return std::nullopt;
  return rt::parseInt(id.text());
}

void ChartingState::selectDropDownLabel(const DropDown& dropDown, const rt::String& label) {
  if (dropDown) dropDown->set_selectedLabel(label);
}

bool ChartingState::dropDownOpen(const DropDown& dropDown) { return dropDown && dropDown->dropPanel && dropDown->dropPanel->visible; }
int32_t ChartingState::chosenEvent() const { return dropDownIndex(eventDropDown).value_or(0); }

// ---- song panel ----

void ChartingState::addSongUI() {
  const auto& n = chart::names();
  UI_songTitle = rt::make<VxUIInputText>(10, 10, 70, _song->get(n.song).toText(), 8);
  // Text inputs, steppers and drop-downs are each registered in the editor's list for their kind.
  // A new widget in these panels needs the same registration.
  blockPressWhileTypingOn->push(UI_songTitle);

  auto checkVoices = rt::make<VxUICheckBox>(10, 25, rt::Value(), rt::Value(), "Has voice track", 100);
  checkVoices->set_checked(chart::flag(_song, n.needsVoices));
  // The callback belongs to the box, so it holds the box weakly. A strong reference would make the
  // box keep itself alive through its own callback.
  checkVoices->callback = handler(this, [checkVoices = rt::WeakRef<VxUICheckBox>(checkVoices)](ChartingState& self) {
    if (auto box = checkVoices.lock()) self._song->set(chart::names().needsVoices, box->checked);
  });

  auto saveButton = button(this, 110, 8, "Save", [](ChartingState& self) { self.saveLevel(); });
  // Positions are chained from the buttons made before, so the order of creation matters: this
  // column sits at y 8, 38, 68 and 98. Moving the Save button shifts all that hang off it.
  auto reloadSong = button(this, saveButton->x + 90, saveButton->y, "Reload Audio", [](ChartingState& self) { self.reloadAudio(); });
  auto reloadSongJson = button(this, reloadSong->x, saveButton->y + 30, "Reload JSON", [](ChartingState& self) {
    // The song name is read when the prompt is accepted, and from the chart's own field. Text
    // typed in the title box has no effect here, unlike in reloadAudio.
    self.confirm([](ChartingState& s) { s.loadJson(s._song->get(chart::names().song).toText().toLowerCase()); });
  });
  auto loadAutosaveBtn =
      button(this, reloadSongJson->x, reloadSongJson->y + 30, "Load Autosave", [](ChartingState& self) { self.loadAutosave(); });
  auto loadEventJson =
      button(this, loadAutosaveBtn->x, loadAutosaveBtn->y + 30, "Load Events", [](ChartingState& self) { self.loadEventsFile(); });
  auto saveEvents = button(this, 110, reloadSongJson->y, "Save Events", [](ChartingState& self) { self.saveEvents(); });
  auto clearEventsBtn = button(this, 320, 310, "Clear events", [](ChartingState& self) {
    self.confirm([](ChartingState& s) { s.clearEvents(); });
  });
  auto clearNotesBtn = button(this, 320, clearEventsBtn->y + 30, "Clear notes", [](ChartingState& self) {
    self.confirm([](ChartingState& s) { s.clearSong(); });
  });
  for (const auto& red : {clearEventsBtn, clearNotesBtn}) paintRed(red);

  auto stepperBPM = rt::make<VxUINumericStepper>(10, 70, 1, 1, 1, 400, 3);
  // Shows the tempo the Conductor holds at the time the panel is built, not the bpm field of the
  // chart.
  stepperBPM->set_value(Conductor::bpm);
  stepperBPM->name = "song_bpm";
  blockPressWhileTypingOnStepper->push(stepperBPM);

  auto stepperSpeed = rt::make<VxUINumericStepper>(10, stepperBPM->y + 35, 0.1, 1, 0.1, 10, 2);
  stepperSpeed->set_value(_song->get(n.speed).toFloat());
  stepperSpeed->name = "song_speed";
  blockPressWhileTypingOnStepper->push(stepperSpeed);

  // One list feeds all three character drop-downs and is captured by their handlers, so a picked
  // index is looked up in the same list the labels were made from.
  auto characters = characterList();
  const auto characterDropDown = [&](double x, double y, const char* key) {
    // The field name and the list are captured by value in the pick handler, because it outlives
    // this function. The surrounding helper may capture by reference since it is only called here.
    const rt::String field = rt::String::intern(key);
    auto dropDown = rt::make<VxUIDropDownMenu>(
        x, y, VxUIDropDownMenu::makeStrIdLabelArray(characters, true),
        idHandler(this, [characters, field](ChartingState& self, int32_t index) {
          self._song->set(field, rt::Value(characters->get(index)));
          self.updateJsonData();
          self.updateHeads();
        }));
    selectDropDownLabel(dropDown, _song->get(field).toText());
    blockPressWhileScrolling->push(dropDown);
    return dropDown;
  };
  // The three character menus stack at y 150, 190 and 230, each placed from the one above. The
  // stage menu shares the first row, 140 to the right.
  auto player1DropDown = characterDropDown(10, stepperSpeed->y + 45, "player1");
  auto gfVersionDropDown = characterDropDown(player1DropDown->x, player1DropDown->y + 40, "gfVersion");
  auto player2DropDown = characterDropDown(player1DropDown->x, gfVersionDropDown->y + 40, "player2");

  auto stages = stageList();
  stageDropDown = rt::make<VxUIDropDownMenu>(
      player1DropDown->x + 140, player1DropDown->y, VxUIDropDownMenu::makeStrIdLabelArray(stages, true),
      idHandler(this, [stages](ChartingState& self, int32_t index) {
        // Unlike a character pick, a stage pick only writes the field and refreshes nothing.
        self._song->set(kStage, rt::Value(stages->get(index)));
      }));
  selectDropDownLabel(stageDropDown, _song->get(kStage).toText());
  blockPressWhileScrolling->push(stageDropDown);

  auto page = makePage(UI_box, "Song");
  for (const rt::Ref<vexel::VxSprite>& member :
       std::initializer_list<rt::Ref<vexel::VxSprite>>{UI_songTitle, checkVoices, clearEventsBtn, clearNotesBtn, saveButton,
                                                      saveEvents, reloadSong, reloadSongJson, loadAutosaveBtn,
                                                      loadEventJson, stepperBPM, stepperSpeed})
    page->add(member);
  label(page, "Song BPM:", stepperBPM->x, stepperBPM->y - 15);
  label(page, "Song Offset:", stepperBPM->x + 100, stepperBPM->y - 15);
  label(page, "Song Speed:", stepperSpeed->x, stepperSpeed->y - 15);
  label(page, "Opponent:", player2DropDown->x, player2DropDown->y - 15);
  label(page, "Girlfriend:", gfVersionDropDown->x, gfVersionDropDown->y - 15);
  label(page, "Radoruriv:", player1DropDown->x, player1DropDown->y - 15);
  label(page, "Stage:", stageDropDown->x, stageDropDown->y - 15);
  // Drop-downs go in after everything else so that an opened list is drawn over the other widgets.
  // Among themselves the lowest goes first, so a list opening downwards from a higher menu covers
  // the menus beneath it.
  for (const DropDown& dropDown : {player2DropDown, gfVersionDropDown, player1DropDown, stageDropDown}) page->add(dropDown);
  UI_box->addGroup(page);

  // The editor's camera is also set up here, so dropping or skipping the song panel would leave
  // the view without its follow target.
  auto camera = initVornCamera();
  camera->follow(camPos, vexel::followStyleValue(vexel::VxCameraFollowStyle::LOCKON), 999);
}

// Names from the merged text lists come first, in their order. The folders then add only names not
// yet seen, so a character that is both listed and has its own file appears once.
rt::Ref<rt::Array<rt::String>> ChartingState::characterList() {
  auto list = Mods::mergeAllTextsNamed(kCharacterListFile, kSharedAssets);
  std::unordered_set<std::string> seen;
  for (const rt::String& name : *list)
    if (!rt::trim(name).empty()) seen.insert(name.text());
  for (const rt::String& folder : dataFolders("characters/"))
    appendFolderNames(folder, /*skipDead=*/true, seen, *list);
  // Keeps index 0 valid for the pick handlers and leaves the menus with something to show.
  if (list->length() == 0) list->push("bf");
  return list;
}

rt::Ref<rt::Array<rt::String>> ChartingState::stageList() {
  // The names go into a fresh list, which lets blank lines of the text files be dropped before any
  // index is handed out.
  auto list = rt::make<rt::Array<rt::String>>();
  std::unordered_set<std::string> seen;
  const auto listed = Mods::mergeAllTextsNamed(kStageListFile, kSharedAssets);
  for (const rt::String& name : *listed) {
    if (!rt::trim(name).empty()) list->push(name);
    seen.insert(name.text());
  }
  // Names ending in "-dead" are kept here; only the character list leaves them out.
  for (const rt::String& folder : dataFolders("stages/")) appendFolderNames(folder, /*skipDead=*/false, seen, *list);
  if (list->length() == 0) list->push("stage");
  return list;
}

void ChartingState::reloadAudio() {
  // The name comes from the title box as typed, and it is set before loadSong runs. The waveform
  // is updated last, once the new audio has been loaded.
  currentSongName = Paths::formatToSongPath(UI_songTitle->text);
  updateJsonData();
  loadSong();
  updateWaveform();
}

void ChartingState::loadAutosave() {
  // A missing or broken autosave leaves the chart being edited as it is.
  const rt::Value stored = VxG::save ? rt::Reflect::field(VxG::save->data, "autosave") : rt::Value();
  // With no save at all the stored value is null, which is not a string, so that case ends in the
  // same message as an empty autosave.
  if (!stored.isString() || stored.asString().empty()) {
    showLoadError("There is no autosave to load.");
    return;
  }
  rt::Value song;
  try {
    song = backend::Song::parseJSONshit(stored.asString());
  } catch (const std::exception& e) {
    showLoadError("The autosave is no chart: " + rt::caughtValue(e).toText());
    return;
  }
  // Text can parse without giving a record, a bare number for example, so the result is checked
  // separately from the exception above.
  if (!song.as<rt::Record>()) {
    showLoadError("The autosave holds no chart.");
    return;
  }
  // The chart is replaced only after every check has passed, and before the reset, so that the
  // state built anew finds it in place.
  PlayState::SONG = song.as<rt::Record>();
  MusicBeatState::resetState();
}

void ChartingState::loadEventsFile() {
  const rt::String songPath = Paths::formatToSongPath(_song->get(chart::names().song).toText());
  // The file is looked for in the mod folders first and then among the assets. When neither has it
  // the button does nothing, without a message.
  const rt::String key = "data/" + songPath + "/events.json";
  if (!backend::files::exists(Paths::modFolders(key)) && !prism::Assets::exists(Paths::getPath(key, "TEXT", nullptr, false)))
    return;
  // Read before anything is cleared: a file that cannot be read leaves the events as they are.
  rt::Ref<rt::DynArray> events;
  try {
    events = chart::list(backend::Song::loadFromJson("events", songPath)->get(chart::names().events));
  } catch (const std::exception& e) {
    showLoadError(rt::caughtValue(e).toText());
    return;
  }
  // A file may load well and still lack a usable list. Stopping here keeps the chart's present
  // events.
  if (!events) {
    showLoadError(key + ": no \"events\" list");
    return;
  }
  // The old events must be cleared before the new list is stored, or the clearing would empty what
  // was just loaded. Changing to the section already shown then refreshes the view.
  clearEvents();
  _song->set(chart::names().events, events);
  changeSection(curSec);
}

// The action is wrapped by handler, so an answer given after the editor is gone runs nothing. It
// receives the editor as its argument and so need not capture it.
void ChartingState::confirm(std::function<void(ChartingState&)> action) {
  openSubState(rt::make<substates::Prompt>("This action will clear current progress.\n\nProceed?", 0,
                                           handler(this, std::move(action)), rt::Value(), ignoreWarnings));
}

// ---- section panel ----

void ChartingState::addSectionUI() {
  const auto& n = chart::names();
  const rt::Value sec = currentSection();
  const auto sectionBox = [&](double x, double y, const char* label, const char* name, const rt::String& key) {
    auto box = rt::make<VxUICheckBox>(x, y, rt::Value(), rt::Value(), label, 100);
    box->name = name;
    box->set_checked(chart::flag(sec, key));
    return box;
  };
  check_mustHitSection = sectionBox(10, 15, "Must hit section", "check_mustHit", n.mustHitSection);
  check_gfSection = sectionBox(10, check_mustHitSection->y + 22, "GF section", "check_gf", n.gfSection);
  check_altAnim = sectionBox(check_gfSection->x + 120, check_gfSection->y, "Alt Animation", "check_altAnim", n.altAnim);

  stepperBeats = rt::make<VxUINumericStepper>(10, 100, 1, 4, 1, 7, 2);
  // Without an argument this reads the current section, and gives 4 when the section names no
  // length.
  stepperBeats->set_value(getSectionBeats());
  stepperBeats->name = "section_beats";
  blockPressWhileTypingOnStepper->push(stepperBeats);
  auto beatsCaption = rt::make<vexel::text::VxText>(stepperBeats->x, stepperBeats->y - 15, 0, "Beats per Section:");

  check_changeBPM = sectionBox(10, stepperBeats->y + 30, "Change BPM", "check_changeBPM", n.changeBPM);

  stepperSectionBPM = rt::make<VxUINumericStepper>(10, check_changeBPM->y + 20, 1, Conductor::bpm, 0, 999, 1);
  // The section's own bpm counts only while its change flag is set; otherwise the stepper shows
  // the tempo in force.
  stepperSectionBPM->set_value(chart::flag(sec, n.changeBPM) ? chart::field(sec, n.bpm).toFloat() : Conductor::bpm);
  stepperSectionBPM->name = "section_bpm";
  blockPressWhileTypingOnStepper->push(stepperSectionBPM);

  auto copyButton = button(this, 10, 190, "Copy Section", [](ChartingState& self) { self.copySection(); });
  auto notesFilter = rt::make<VxUICheckBox>(10, copyButton->y + 25, rt::Value(), rt::Value(), "Notes", 100);
  auto eventsFilter = rt::make<VxUICheckBox>(notesFilter->x + 100, notesFilter->y, rt::Value(), rt::Value(), "Events", 100);
  for (const CheckBox& filter : {notesFilter, eventsFilter}) filter->set_checked(true);
  // The paste and clear buttons look at these two boxes at the moment of the click, through weak
  // references, so the handlers do not keep the boxes alive.
  const rt::WeakRef<VxUICheckBox> notesTicked(notesFilter), eventsTicked(eventsFilter);
  // A box that no longer exists counts as unticked, so its kind is neither pasted nor cleared.
  const auto ticked = [](const rt::WeakRef<VxUICheckBox>& box) {
    auto b = box.lock();
    return b && b->checked;
  };
  auto pasteButton = button(this, copyButton->x + 100, copyButton->y, "Paste Section", [=](ChartingState& self) {
    self.pasteSection(ticked(notesTicked), ticked(eventsTicked));
  });
  auto clearSectionButton = button(this, pasteButton->x + 100, pasteButton->y, "Clear", [=](ChartingState& self) {
    self.clearSection(ticked(notesTicked), ticked(eventsTicked));
  });
  paintRed(clearSectionButton);

  auto swapSection = button(this, 10, notesFilter->y + 40, "Swap section", [](ChartingState& self) { self.swapSection(); });
  const double copyLastY = swapSection->y + 30;
  // Negative counts are allowed and copy from a later section, as copyLastSection subtracts the
  // count from the target.
  auto copyCount = rt::make<VxUINumericStepper>(10 + 100, copyLastY, 1, 1, -999, 999, 0);
  const rt::WeakRef<VxUINumericStepper> count(copyCount);
  auto copyLast = button(this, 10, copyLastY, "Copy last section", [count](ChartingState& self) {
    if (auto stepper = count.lock()) self.copyLastSection(rt::toInt(stepper->value));
  });
  // The hitbox has to be updated after the resize, or clicks would still be tested against the old
  // size.
  copyLast->setGraphicSize(80, 30);
  copyLast->updateHitbox();
  blockPressWhileTypingOnStepper->push(copyCount);

  auto duetButton = button(this, 10, copyLast->y + 45, "Duet Notes", [](ChartingState& self) { self.duetSection(); });
  auto mirrorButton = button(this, duetButton->x + 100, duetButton->y, "Mirror Notes", [](ChartingState& self) { self.mirrorSection(); });

  auto page = makePage(UI_box, "Section");
  for (const rt::Ref<vexel::VxSprite>& member : std::initializer_list<rt::Ref<vexel::VxSprite>>{
           beatsCaption, stepperBeats, stepperSectionBPM, check_mustHitSection, check_gfSection, check_altAnim,
           check_changeBPM, copyButton, pasteButton, clearSectionButton, notesFilter, eventsFilter, swapSection,
           copyCount, copyLast, duetButton, mirrorButton})
    page->add(member);
  UI_box->addGroup(page);
}

// The current section's notes (a section without a list of them gets one).
rt::Ref<rt::DynArray> ChartingState::shownSectionNotes() {
  // Returns null only when there is no current section, which is why the callers test the result.
  const rt::Value sec = currentSection();
  rt::Ref<rt::DynArray> notes = chart::list(chart::field(sec, chart::names().sectionNotes));
  if (!notes && !sec.isNull()) {
    notes = rt::make<rt::DynArray>();
    // The new list is stored in the section itself, so notes pushed by the caller end up in the
    // chart.
    rt::Reflect::setField(sec, chart::names().sectionNotes, notes);
  }
  return notes;
}

rt::Ref<rt::DynArray> ChartingState::chartEvents() {
  // Never returns null: a chart without an event list is given an empty one, stored in the song so
  // that later pushes are kept.
  rt::Ref<rt::DynArray> events = chart::list(_song->get(chart::names().events));
  if (!events) {
    events = rt::make<rt::DynArray>();
    _song->set(chart::names().events, events);
  }
  return events;
}

void ChartingState::copySection() {
  // The clipboard mixes two shapes of entry: notes as they stand in the section, and events
  // rebuilt with a lane of -1. pasteSection tells them apart by the sign of the lane.
  notesCopied = rt::make<rt::DynArray>();
  sectionToCopy = curSec;
  if (auto notes = shownSectionNotes())
    for (const rt::Value& note : *notes) notesCopied->push(note);
  // The range includes its start and excludes its end, so an event exactly on a boundary belongs
  // to the later section alone.
  const double start = sectionStartTime(), end = sectionStartTime(1);
  for (const rt::Value& group : *chartEvents()) {
    const rt::Value time = chart::at(group, 0);
    if (time.isNull() || time.toFloat() < start || time.toFloat() >= end) continue;
    // A group [time, events] becomes [time, -1, events]. The list moves to the third slot to leave
    // the second for the marker.
    notesCopied->push(rt::Value(chart::listOf({time, -1, rt::Value(copyEvents(chart::at(group, 1)))})));
  }
}

void ChartingState::pasteSection(bool notes, bool events) {
  if (!notesCopied || notesCopied->length() == 0) return;
  const double shift = (curSec - sectionToCopy) * (getSectionBeats() * 4) * Conductor::stepCrochet;
  auto sectionNotes = shownSectionNotes();
  for (const rt::Value& entry : *notesCopied) {
    const double time = chart::at(entry, 0).toFloat() + shift;
    if (chart::at(entry, 1).toFloat() < 0) {
      // The events are copied once more on pasting, so that pasting the same clipboard twice gives
      // groups that share no lists.
      if (events) chartEvents()->push(rt::Value(chart::listOf({time, rt::Value(copyEvents(chart::at(entry, 2)))})));
    } else if (notes && sectionNotes) {
      auto note = chart::listOf({time, chart::at(entry, 1), chart::at(entry, 2), chart::at(entry, 3)});
      // The fifth value is added only when the source note has one, so ordinary notes stay at four
      // values.
      if (chart::has(entry, 4)) note->push(chart::at(entry, 4));
      sectionNotes->push(rt::Value(note));
    }
  }
  updateGrid();
}

void ChartingState::clearSection(bool notes, bool events) {
  if (notes && !currentSection().isNull())
    rt::Reflect::setField(currentSection(), chart::names().sectionNotes, rt::make<rt::DynArray>());
  if (events) {
    const double start = sectionStartTime(), end = sectionStartTime(1);
    auto list = chartEvents();
    // Runs from the end because removeAt shifts the later entries down; going forwards would skip
    // the entry after each removed one.
    for (int32_t i = list->length() - 1; i >= 0; --i) {
      const rt::Value time = chart::at(list->get(i), 0);
      if (!time.isNull() && time.toFloat() >= start && time.toFloat() < end) list->removeAt(i);
    }
  }
  updateGrid();
  updateNoteUI();
}

void ChartingState::swapSection() {
  // Moves every note to the other side in place by adding 4 and wrapping at 8: lane 1 becomes 5,
  // and lane 6 becomes 10, then 2.
  if (auto notes = shownSectionNotes())
    for (const rt::Value& note : *notes)
      if (auto entry = chart::list(note)) entry->set(1, std::fmod(entry->get(1).toFloat() + 4, 8));
  updateGrid();
}

void ChartingState::copyLastSection(int32_t count) {
  // With a count of 0 source and target would be the same section, and each of its notes would be
  // doubled.
  if (count == 0) return;
  const auto sections = chart::list(_song->get(chart::names().notes));
  // Near the start of the chart the target moves forward so that a source exists: in section 1
  // with a count of 3, the target is section 3 and the source section 0. A count of -2 in section
  // 3 reads from section 5.
  const int32_t target = std::max(curSec, count), source = target - count;
  // A count that reaches past either end of the chart copies nothing.
  if (!sections || source < 0 || target < 0 || source >= sections->length() || target >= sections->length()) return;
  const rt::Value targetSection = sections->get(target);
  // The distance between the two sections' starts, not count lengths of the target: sections
  // of unequal length (or tempo) would put a copied note outside its place in the section,
  // even into another section's time.
  const double shift = sectionStartTime(target - curSec) - sectionStartTime(source - curSec);
  auto targetNotes = chart::list(chart::field(targetSection, chart::names().sectionNotes));
  if (!targetNotes) {
    targetNotes = rt::make<rt::DynArray>();
    rt::Reflect::setField(targetSection, chart::names().sectionNotes, targetNotes);
  }
  const rt::Value sourceNotes = chart::field(sections->get(source), chart::names().sectionNotes);
  for (int32_t i = 0, n = chart::length(sourceNotes); i < n; ++i) {
    const rt::Value note = chart::at(sourceNotes, i);
    targetNotes->push(rt::Value(chart::listOf(
        {chart::at(note, 0).toFloat() + shift, chart::at(note, 1), chart::at(note, 2), chart::at(note, 3)})));
  }
  const double start = sectionStartTime(-count), end = sectionStartTime(1 - count);
  auto events = chartEvents();
  // The length is taken before the loop because copies are pushed onto the same list; reading it
  // afresh would run the loop over the copies too.
  for (int32_t i = 0, n = events->length(); i < n; ++i) {
    const rt::Value group = events->get(i);
    const rt::Value time = chart::at(group, 0);
    if (time.isNull() || time.toFloat() < start || time.toFloat() >= end) continue;
    events->push(rt::Value(chart::listOf({time.toFloat() + shift, rt::Value(copyEvents(chart::at(group, 1)))})));
  }
  updateGrid();
}

void ChartingState::duetSection() {
  auto notes = shownSectionNotes();
  if (!notes) return;
  // The new notes are gathered apart and added afterwards, since pushing into the list while
  // walking it would disturb the walk.
  auto duets = rt::make<rt::DynArray>();
  for (const rt::Value& note : *notes) {
    // Lanes 0 to 3 gain 4 and higher ones lose 4, so a note on lane 2 gets a partner on 6, and one
    // on 5 gets a partner on 1.
    const int32_t lane = chart::at(note, 1).toInt();
    duets->push(rt::Value(
        chart::listOf({chart::at(note, 0), lane <= 3 ? lane + 4 : lane - 4, chart::at(note, 2), chart::at(note, 3)})));
  }
  for (const rt::Value& note : *duets) notes->push(note);
  updateGrid();
}

void ChartingState::mirrorSection() {
  if (auto notes = shownSectionNotes()) {
    for (const rt::Value& note : *notes) {
      auto entry = chart::list(note);
      if (!entry) continue;
      // Reverses the order within a group of four and keeps the note on its side: lane 1 becomes 3
      // - 1 = 2, and lane 6 becomes 3 - 2 + 4 = 5.
      const double lane = entry->get(1).toFloat();
      entry->set(1, 3 - std::fmod(lane, 4) + (lane > 3 ? 4 : 0));
    }
  }
  updateGrid();
}

// ---- note panel ----

void ChartingState::addNoteUI() {
  // The step is half a grid step and the upper limit 64 grid steps, both taken from the tempo when
  // the panel is built. With a stepCrochet of 125 ms that is 62.5 and 8000.
  stepperSusLength = rt::make<VxUINumericStepper>(10, 25, Conductor::stepCrochet / 2, 0, 0, Conductor::stepCrochet * 64, 0);
  stepperSusLength->set_value(0);
  stepperSusLength->name = "note_susLength";
  blockPressWhileTypingOnStepper->push(stepperSusLength);

  strumTimeInputText = rt::make<VxUIInputText>(10, 65, 180, "0");
  blockPressWhileTypingOn->push(strumTimeInputText);

  // The built-in types go in first and keep their indexes whatever the folders add. They are
  // pushed unconditionally, so running this again on the same list would repeat them.
  for (const rt::String& type : *noteTypeList) curNoteTypes->push(type);
  const auto typeFolders = Mods::directoriesWithFile(kSharedAssets, "custom_notetypes/");
  for (const rt::String& folder : *typeFolders) appendNoteTypes(folder, *curNoteTypes);
  auto labels = rt::make<rt::Array<rt::String>>();
  // The numbers exist only in the labels: index 3 shows as "3. " and the name. curNoteTypes keeps
  // the plain names in the same order, so an index fits both lists.
  for (int32_t i = 0; i < curNoteTypes->length(); ++i)
    labels->push(i == 0 ? curNoteTypes->get(0) : rt::String(rt::intToText(i)) + ". " + curNoteTypes->get(i));
  noteTypeDropDown = rt::make<VxUIDropDownMenu>(10, 105, VxUIDropDownMenu::makeStrIdLabelArray(labels, true),
                                                idHandler(this, [](ChartingState& self, int32_t index) { self.chooseNoteType(index); }));
  blockPressWhileScrolling->push(noteTypeDropDown);

  auto page = makePage(UI_box, "Note");
  page->add(strumTimeInputText);
  label(page, "Sustain length:", 10, 10);
  label(page, "Strum time (in miliseconds):", 10, 50);
  label(page, "Note type:", 10, 90);
  page->add(stepperSusLength);
  page->add(noteTypeDropDown);
  UI_box->addGroup(page);
}

void ChartingState::chooseNoteType(int32_t index) {
  // The type is remembered even with no note selected; only the steps after this need one.
  currentType = index;
  if (!curSelectedNote) return;
  const rt::Value lane = curSelectedNote->get(1);
  // A selected event has no lane number of 0 or more in this slot, so it is left alone and only
  // real notes take a type.
  if (!lane.isNumber() || lane.toFloat() <= -1) return;
  // An index outside the list stores null, which leaves the note without a type.
  curSelectedNote->set(3, index >= 0 && index < curNoteTypes->length() ? rt::Value(curNoteTypes->get(index)) : rt::Value());
  updateGrid();
}


}  // namespace states::editors
