/*
 * Registers the chart editor's members under string names, sets the values its statics start with,
 * and builds the containers a new editor needs. `bind` pairs each name with a C++ member, so code
 * that works by name reaches the same storage and methods as compiled code. The statics outlive an
 * editor, which is how the shown section and the quantization carry over to the next opening.
 * `construct` then fills the per-instance arrays and records before handing over to the base
 * class. The built-in event table above it is turned into `eventStuff`, whose row order the
 * editing code relies on as an index.
 */
#include "source/states/editors/ChartingState.h"

#include <initializer_list>
#include <utility>

#include "platform/prism/Sound.h"
#include "source/states/EditorScreens.h"

namespace states::editors {

// The play state's debug key opens this editor.
static const bool openedFromPlay = (EditorScreens::chart = [] { return rt::Ref<backend::MusicBeatState>(rt::make<ChartingState>()); }, true);

// The strings in this table are what by-name callers use, so renaming a C++ member leaves them
// working while changing a string does not. A new member that must be reachable by name needs its
// own line here. Private helpers such as `chartLane` are left out and stay C++ only.
RT_REGISTER(ChartingState)
void ChartingState::bind(rt::ClassBuilder<ChartingState>& c) {
  using Self = ChartingState;
  // A null value, used below as the default of arguments that may be left out. Methods such as
  // `addNote` test for it with `isNull` to learn that nothing was passed.
  const rt::Value none;
  // `noteTypeList` is a reference, so taking its address gives the address of
  // `backend::chart::noteTypes` itself. Reads and writes by name therefore act on that shared list
  // and not on a copy kept by the editor.
  c.staticField("noteTypeList", &Self::noteTypeList);
  c.staticField("curSec", &Self::curSec);
  c.staticField("lastSong", &Self::lastSong);
  c.staticField("GRID_SIZE", &Self::GRID_SIZE);
  c.staticField("quantization", &Self::quantization);
  c.staticField("curQuant", &Self::curQuant);
  c.staticField("vortex", &Self::vortex);

  c.field("_song", &Self::_song);
  c.field("currentSongName", &Self::currentSongName);
  c.field("characterData", &Self::characterData);
  c.field("characterFailed", &Self::characterFailed);
  c.field("curNoteTypes", &Self::curNoteTypes);
  c.field("eventStuff", &Self::eventStuff);
  c.field("curSelectedNote", &Self::curSelectedNote);
  c.field("curEventSelected", &Self::curEventSelected);
  c.field("currentType", &Self::currentType);
  c.field("sectionToCopy", &Self::sectionToCopy);
  c.field("notesCopied", &Self::notesCopied);
  c.field("lastSecBeats", &Self::lastSecBeats);
  c.field("lastSecBeatsNext", &Self::lastSecBeatsNext);
  c.field("lastConductorPos", &Self::lastConductorPos);
  c.field("columns", &Self::columns);
  c.field("zoomList", &Self::zoomList);
  c.field("curZoom", &Self::curZoom);
  c.field("quantizations", &Self::quantizations);
  c.field("mouseQuant", &Self::mouseQuant);
  c.field("colorSine", &Self::colorSine);
  c.field("CAM_OFFSET", &Self::CAM_OFFSET);
  c.field("gridLayer", &Self::gridLayer);
  c.field("gridBG", &Self::gridBG);
  c.field("nextGridBG", &Self::nextGridBG);
  c.field("curRenderedNotes", &Self::curRenderedNotes);
  c.field("curRenderedSustains", &Self::curRenderedSustains);
  c.field("curRenderedNoteType", &Self::curRenderedNoteType);
  c.field("nextRenderedNotes", &Self::nextRenderedNotes);
  c.field("nextRenderedSustains", &Self::nextRenderedSustains);
  c.field("strumLine", &Self::strumLine);
  c.field("strumLineNotes", &Self::strumLineNotes);
  c.field("quant", &Self::quant);
  c.field("dummyArrow", &Self::dummyArrow);
  c.field("camPos", &Self::camPos);
  c.field("leftIcon", &Self::leftIcon);
  c.field("rightIcon", &Self::rightIcon);
  c.field("waveformSprite", &Self::waveformSprite);
  c.field("bpmTxt", &Self::bpmTxt);
  c.field("zoomTxt", &Self::zoomTxt);
  c.field("text", &Self::text);
  c.field("vocals", &Self::vocals);
  c.field("opponentVocals", &Self::opponentVocals);
  c.field("playbackSpeed", &Self::playbackSpeed);
  c.field("playtesting", &Self::playtesting);
  c.field("playtestingTime", &Self::playtestingTime);
  c.field("playtestingOnComplete", &Self::playtestingOnComplete);
  c.field("wavData", &Self::wavData);
  c.field("waveformPrinted", &Self::waveformPrinted);
  c.field("lastWaveformHeight", &Self::lastWaveformHeight);
  c.field("undos", &Self::undos);
  c.field("redos", &Self::redos);
  c.field("UI_box", &Self::UI_box);
  c.field("UI_songTitle", &Self::UI_songTitle);
  c.field("stageDropDown", &Self::stageDropDown);
  c.field("stepperBeats", &Self::stepperBeats);
  c.field("stepperSectionBPM", &Self::stepperSectionBPM);
  c.field("check_mustHitSection", &Self::check_mustHitSection);
  c.field("check_gfSection", &Self::check_gfSection);
  c.field("check_changeBPM", &Self::check_changeBPM);
  c.field("check_altAnim", &Self::check_altAnim);
  c.field("stepperSusLength", &Self::stepperSusLength);
  c.field("strumTimeInputText", &Self::strumTimeInputText);
  c.field("noteTypeDropDown", &Self::noteTypeDropDown);
  c.field("eventDropDown", &Self::eventDropDown);
  c.field("descText", &Self::descText);
  c.field("selectedEventText", &Self::selectedEventText);
  c.field("value1InputText", &Self::value1InputText);
  c.field("value2InputText", &Self::value2InputText);
  c.field("check_mute_inst", &Self::check_mute_inst);
  c.field("check_mute_vocals", &Self::check_mute_vocals);
  c.field("check_mute_vocals_opponent", &Self::check_mute_vocals_opponent);
  c.field("check_vortex", &Self::check_vortex);
  c.field("check_warnings", &Self::check_warnings);
  c.field("playSoundBf", &Self::playSoundBf);
  c.field("playSoundDad", &Self::playSoundDad);
  c.field("metronome", &Self::metronome);
  c.field("mouseScrollingQuant", &Self::mouseScrollingQuant);
  c.field("disableAutoScrolling", &Self::disableAutoScrolling);
  c.field("metronomeStepper", &Self::metronomeStepper);
  c.field("metronomeOffsetStepper", &Self::metronomeOffsetStepper);
  c.field("instVolume", &Self::instVolume);
  c.field("voicesVolume", &Self::voicesVolume);
  c.field("voicesOppVolume", &Self::voicesOppVolume);
  c.field("gameOverCharacterInputText", &Self::gameOverCharacterInputText);
  c.field("gameOverSoundInputText", &Self::gameOverSoundInputText);
  c.field("gameOverLoopInputText", &Self::gameOverLoopInputText);
  c.field("gameOverEndInputText", &Self::gameOverEndInputText);
  c.field("noteSkinInputText", &Self::noteSkinInputText);
  c.field("noteSplashesInputText", &Self::noteSplashesInputText);
  c.field("sliderRate", &Self::sliderRate);
  c.field("blockPressWhileTypingOn", &Self::blockPressWhileTypingOn);
  c.field("blockPressWhileTypingOnStepper", &Self::blockPressWhileTypingOnStepper);
  c.field("blockPressWhileScrolling", &Self::blockPressWhileScrolling);
  c.field("ignoreWarnings", &Self::ignoreWarnings);
  c.field("missingText", &Self::missingText);
  c.field("missingTextTimer", &Self::missingTextTimer);
  c.field("_file", &Self::_file);

  // The pointer names the base class's method, but a call through a pointer to a virtual member is
  // dispatched on the object, so the `destroy` override of this class still runs.
  c.method("destroy", &vexel::VxState::destroy);
  c.method("update", &Self::update, {"elapsed"});
  c.method("create", &Self::create);
  c.method("closeSubState", &Self::closeSubState);
  // Member pointers carry no default arguments, so the defaults declared in the header have to be
  // repeated in these tables. Change both together, or a call by name will behave differently from
  // a compiled call.
  c.method("getEvent", &Self::getEvent, {"id", "sender", "data", {"params", none}});
  c.method("addSongUI", &Self::addSongUI);
  c.method("addSectionUI", &Self::addSectionUI);
  c.method("addNoteUI", &Self::addNoteUI);
  c.method("addEventsUI", &Self::addEventsUI);
  c.method("addChartingUI", &Self::addChartingUI);
  c.method("addDataUI", &Self::addDataUI);
  c.method("strumLineUpdateY", &Self::strumLineUpdateY);
  c.method("pauseAndSetVocalsTime", &Self::pauseAndSetVocalsTime);
  c.method("updateZoom", &Self::updateZoom);
  c.method("undo", &Self::undo);
  c.method("redo", &Self::redo);
  c.method("reloadGridLayer", &Self::reloadGridLayer);
  c.method("updateGrid", &Self::updateGrid);
  c.method("setupNoteData", &Self::setupNoteData, {"i", "isNextSection"});
  c.method("setupSusNote", &Self::setupSusNote, {"note", "beats"});
  c.method("updateHeads", &Self::updateHeads);
  // Each argument may be null on its own: a null time is taken from the grid cursor, a null lane
  // from the pointer's x, and a null type from `currentType`.
  c.method("addNote", &Self::addNote, {{"strum", none}, {"data", none}, {"type", none}});
  c.method("deleteNote", &Self::deleteNote, {"note"});
  c.method("selectNote", &Self::selectNote, {"note"});
  c.method("doANoteThing", &Self::doANoteThing, {"cs", "d", "style"});
  c.method("changeNoteSustain", &Self::changeNoteSustain, {"value"});
  // The default change of 0 is useful in itself: it moves nothing, but brings the index back into
  // range and refreshes the label and the panel.
  c.method("changeEventSelected", &Self::changeEventSelected, {{"change", 0}});
  c.staticMethod("getEventName", &Self::getEventName, {"names"});
  c.method("getNotes", &Self::getNotes);
  c.method("addSection", &Self::addSection, {{"sectionBeats", 4}});
  // Left without arguments this goes to section 0 and moves the music there too, which is also how
  // `changeSection` falls back from an index out of range.
  c.method("changeSection", &Self::changeSection, {{"sec", 0}, {"updateMusic", true}});
  c.method("resetSection", &Self::resetSection, {{"songBeginning", false}});
  c.method("clearEvents", &Self::clearEvents);
  c.method("clearSong", &Self::clearSong);
  c.method("updateNoteUI", &Self::updateNoteUI);
  c.method("updateSectionUI", &Self::updateSectionUI);
  c.method("updateJsonData", &Self::updateJsonData);
  c.method("chooseEvent", &Self::chooseEvent, {"id"});
  c.method("removeShownEvent", &Self::removeShownEvent);
  c.method("addEventToGroup", &Self::addEventToGroup);
  c.method("sectionStartTime", &Self::sectionStartTime, {{"add", 0}});
  c.method("getSectionBeats", &Self::getSectionBeats, {{"section", none}});
  c.method("getStrumTime", &Self::getStrumTime, {"yPos", {"doZoomCalc", true}});
  c.method("getYfromStrum", &Self::getYfromStrum, {"strumTime", {"doZoomCalc", true}});
  c.method("getYfromStrumNotes", &Self::getYfromStrumNotes, {"strumTime", "beats"});
  c.method("recalculateSteps", &Self::recalculateSteps, {{"add", 0}});
  c.method("loadJson", &Self::loadJson, {"song"});
  c.method("loadSong", &Self::loadSong);
  c.method("generateSong", &Self::generateSong);
  c.method("loadCharacterFile", &Self::loadCharacterFile, {"char"});
  c.method("autosaveSong", &Self::autosaveSong);
  c.staticMethod("setAllLabelsOffset", &Self::setAllLabelsOffset, {"button", "x", "y"});
  c.method("updateWaveform", &Self::updateWaveform);
  // Only the first four arguments are required. A null `array` or `steps` has to be handled inside
  // the method, since null is what a shorter call passes.
  c.method("waveformData", &Self::waveformData,
           {"buffer", "bytes", "time", "endTime", {"multiply", 1}, {"array", none}, {"steps", none}});
  c.method("saveLevel", &Self::saveLevel);
  c.method("saveEvents", &Self::saveEvents);
  c.staticMethod("sortByTime", &Self::sortByTime, {"Obj1", "Obj2"});
  c.method("onSaveComplete", &Self::onSaveComplete, {{"_", none}});
  c.method("onSaveCancel", &Self::onSaveCancel, {{"_", none}});
  c.method("onSaveError", &Self::onSaveError, {{"_", none}});
  c.constructor<>();
}

// Bound once to the chart model's list; assigning to it replaces that list's reference for every
// user of `noteTypes`, not just for the editor.
rt::Ref<rt::Array<rt::String>>& ChartingState::noteTypeList = backend::chart::noteTypes;
// Index into the song's `notes`. It is kept between openings, so it can exceed the section count
// of a shorter chart; `changeSection` checks the range before it stores a new value.
int32_t ChartingState::curSec = 0;
rt::String ChartingState::lastSong = "";
// Side of a grid cell in pixels. `addNote` also subtracts one cell for the event column, so with
// 40 the first note lane starts at x 40 and the second at x 80.
int32_t ChartingState::GRID_SIZE = 40;
// Has to agree with `curQuant`, the index into `quantizations`: entry 3 of 4, 8, 12, 16 is 16.
// Changing one of these two starting values without the other makes them disagree.
int32_t ChartingState::quantization = 16;
int32_t ChartingState::curQuant = 3;
bool ChartingState::vortex = false;

namespace {

// The built-in chart events: the first, with no name, stands for none.
const std::pair<const char*, const char*> kEvents[] = {
    {"", "Nothing. Yep, that's right."},
    {"Dor Uroded Spotlight", "Used in Dor Uroded,\nValue 1: 0/1 = ON/OFF,\n2 = Target Dad\n3 = Target BF"},
    {"Hey!",
     "Plays the \"Hey!\" animation from Dorovud,\nValue 1: BF = Only Radoruriv, GF = Only Girlfriend,\n"
     "Something else = Both.\nValue 2: Custom animation duration,\nleave it blank for 0.6s"},
    {"Set GF Speed",
     "Sets GF head bopping speed,\nValue 1: 1 = Normal speed,\n2 = 1/2 speed, 4 = 1/4 speed etc.\n"
     "Used on Kessolin during the beatbox parts.\n\nWarning: Value must be integer!"},
    {"Zedezo Zidi",
     "Exclusive to the skyline stage\nValue 1: 0/1/2 = OFF/ON/Reset Gradient\n \nIt is not meant for other stages."},
    {"Clear Crowd", "Meant for the highway stage only."},
    {"Add Camera Zoom",
     "Used on RAVA at its hardest part\nValue 1: Camera zoom add (Default: 0.015)\nValue 2: UI zoom add (Default: "
     "0.03)\nLeave the values blank if you want to use Default."},
    {"BG Crowd Expression", "Should be used only in \"academy\" Stage!"},
    {"Trigger BG Phantoms", "Should be used only in \"academyEvil\" Stage!"},
    {"Play Animation",
     "Plays an animation on a Character,\nonce the animation is completed,\nthe animation changes to Idle\n\n"
     "Value 1: Animation to play.\nValue 2: Character (Dad, BF, GF)"},
    {"Camera Follow Pos",
     "Value 1: X\nValue 2: Y\n\nThe camera won't change the follow point\nafter using this, for getting it back\n"
     "to normal, leave both values blank."},
    {"Alt Idle Animation",
     "Sets a specified suffix after the idle animation name.\nYou can use this to trigger 'idle-alt' if you set\n"
     "Value 2 to -alt\n\nValue 1: Character to set (Dad, BF or GF)\nValue 2: New suffix (Leave it blank to disable)"},
    {"Screen Shake",
     "Value 1: Camera shake\nValue 2: HUD shake\n\nEvery value works as the following example: \"1, 0.05\".\n"
     "The first number (1) is the duration.\nThe second number (0.05) is the intensity."},
    {"Change Character", "Value 1: Character to change (Dad, BF, GF)\nValue 2: New character's name"},
    {"Change Scroll Speed",
     "Value 1: Scroll Speed Multiplier (1 is default)\nValue 2: Time it takes to change fully in seconds."},
    {"Set Property", "Value 1: Variable name\nValue 2: New value"},
    {"Play Sound", "Value 1: Sound file name\nValue 2: Volume (Default: 1), ranges from 0 to 1"},
};

// Makes a new one-element row holding 0 on each call. Sharing one row between channels or kinds
// would let a write to one show up in the others.
rt::Ref<ChartingState::PeakRows> oneZero() { return rt::make<ChartingState::PeakRows>(std::initializer_list<double>{0}); }

}  // namespace

// Plain numbers and flags get their starting values from the header's initialisers; this makes the
// objects that would otherwise stay null references, so later code can push to them and index them
// without a check.
void ChartingState::construct() {
  // Factors in rising order. `curZoom` starts at 2 in the header, which picks the factor 1 here;
  // adding an entry before it would change the starting zoom.
  zoomList = rt::make<rt::Array<double>>(std::initializer_list<double>{0.25, 0.5, 1, 2, 3, 4, 6, 8, 12, 16, 24});
  // The order matters as much as the values, because `curQuant` is stored as a position in this
  // list and survives in a static.
  quantizations =
      rt::make<rt::Array<int32_t>>(std::initializer_list<int32_t>{4, 8, 12, 16, 20, 24, 32, 48, 64, 96, 192});
  // Nested as channel, then kind, then pixel row. Both channels and both kinds exist from the
  // start, so `wavData` can be indexed at 0 and 1 on the two outer levels before any audio has
  // been read.
  wavData = rt::make<WaveData>();
  for (int channel = 0; channel < 2; ++channel) {
    auto kinds = rt::make<rt::Array<rt::Ref<PeakRows>>>();
    kinds->push(oneZero());
    kinds->push(oneZero());
    wavData->push(kinds);
  }
  characterData = rt::make<rt::Record>();
  // The four keys exist with null values until `updateJsonData` fills them from the character
  // files.
  for (const char* field : {"vocalsP1", "vocalsP2", "iconP1", "iconP2"}) characterData->set(field, rt::Value());
  blockPressWhileTypingOn = rt::make<rt::Array<InputText>>();
  blockPressWhileTypingOnStepper = rt::make<rt::Array<Stepper>>();
  blockPressWhileScrolling = rt::make<rt::Array<DropDown>>();
  undos = rt::make<rt::DynArray>();
  redos = rt::make<rt::DynArray>();
  // While this list is empty no type index is in range, so `addNote` stores a null type name in
  // the notes it makes.
  curNoteTypes = rt::make<rt::Array<rt::String>>();
  eventStuff = rt::make<rt::DynArray>();
  // Keeps the table's order, so a row's index serves as the event's id. Element 0 of a pair is the
  // name `addNote` writes into the chart and element 1 the description `updateNoteUI` shows. Row 0
  // must stay the empty event, because `updateNoteUI` shows descriptions only for indexes above 0.
  for (const auto& [name, description] : kEvents)
    eventStuff->push(rt::make<rt::DynArray>(std::initializer_list<rt::Value>{name, description}));
  // Called last, so the containers above are already in place when the base class sets itself up.
  MusicBeatState::construct();
}

}  // namespace states::editors
