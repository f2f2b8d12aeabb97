#pragma once
// The chart editor: one section of the play state's chart (`PlayState::SONG`, edited in
// place) at a time as a grid of nine columns (events, then four lanes of each side) over
// the playing song, with the next section dimmed below it; notes and events are placed,
// selected, stretched and deleted with the pointer and the keyboard, sections are
// changed and set up in tabbed side panels, the chart is heard with hitsounds and a
// metronome, seen as a waveform, test-played, autosaved and saved through a save dialog.
//
// The record is split by concern: ChartingState.cpp (the by-name table, statics and
// defaults), ChartingStateSetup.cpp (create, destroy, closeSubState),
// ChartingStateMapping.cpp (song time against the grid), ChartingStateGrid.cpp (drawing
// the grid and its notes), ChartingStateEditing.cpp (notes, sections, events),
// ChartingStateUpdate.cpp (the frame loop, keys and pointer), ChartingStateEvents.cpp
// (widget events), ChartingStateLoading.cpp (chart, audio, characters, autosave),
// ChartingStateWaveform.cpp, ChartingStateSaving.cpp, the tab box with the song,
// section and note panels in ChartingStatePanels.cpp and the events, charting and data
// panels in ChartingStateToolPanels.cpp.
#include <cstdint>
#include <functional>
#include <optional>

#include "platform/prism/FileReference.h"
#include "runtime/Array.h"
#include "runtime/Record.h"
#include "runtime/Reflect.h"
#include "source/backend/ChartData.h"
#include "source/backend/MusicBeatState.h"
#include "source/objects/AttachedSprite.h"
#include "source/objects/HealthIcon.h"
#include "source/objects/Note.h"
#include "vexel/VxObject.h"
#include "vexel/VxSprite.h"
#include "vexel/addons/ui/VxSlider.h"
#include "vexel/addons/ui/VxUICheckBox.h"
#include "vexel/addons/ui/VxUIDropDownMenu.h"
#include "vexel/addons/ui/VxUIInputText.h"
#include "vexel/addons/ui/VxUINumericStepper.h"
#include "vexel/addons/ui/VxUITabMenu.h"
#include "vexel/group/VxGroup.h"
#include "vexel/sound/VxSound.h"
#include "vexel/text/VxText.h"
#include "vexel/ui/VxButton.h"
#include "vexel/util/VxTimer.h"

namespace prism {
class SampleBuffer;
}

namespace states::editors {

// The editors read charts through the song model's chart reads.
namespace chart = backend::chart;

class ChartingState : public backend::MusicBeatState {
  RT_CLASS(ChartingState, backend::MusicBeatState, "states.editors.ChartingState")
 public:
  using Entry = rt::Ref<rt::DynArray>;  // a note or an event entry of the chart
  using Group = rt::Ref<vexel::group::VxTypedGroup>;
  using Sprite = rt::Ref<vexel::VxSprite>;
  using Text = rt::Ref<vexel::text::VxText>;
  using CheckBox = rt::Ref<vexel::addons::ui::VxUICheckBox>;
  using Stepper = rt::Ref<vexel::addons::ui::VxUINumericStepper>;
  using InputText = rt::Ref<vexel::addons::ui::VxUIInputText>;
  using DropDown = rt::Ref<vexel::addons::ui::VxUIDropDownMenu>;
  // Peaks by channel (0 left, 1 right), kind (0 the most negative, 1 the most positive)
  // and pixel row.
  using PeakRows = rt::Array<double>;
  using WaveData = rt::Array<rt::Ref<rt::Array<rt::Ref<PeakRows>>>>;

  // ---- statics, kept from one opening to the next ----
  static rt::Ref<rt::Array<rt::String>>& noteTypeList;  // backend::chart::noteTypes
  static int32_t curSec;
  static rt::String lastSong;
  static int32_t GRID_SIZE;
  static int32_t quantization;
  static int32_t curQuant;
  static bool vortex;

  // ---- song, chart and catalogues ----
  rt::Ref<rt::Record> _song;
  rt::String currentSongName;
  rt::Ref<rt::Record> characterData;  // vocalsP1, vocalsP2, iconP1, iconP2
  bool characterFailed = false;
  rt::Ref<rt::Array<rt::String>> curNoteTypes;
  rt::Ref<rt::DynArray> eventStuff;  // [name, description] pairs

  // ---- position, selection and clipboard ----
  Entry curSelectedNote;
  int32_t curEventSelected = 0;
  int32_t currentType = 0;
  int32_t sectionToCopy = 0;
  rt::Ref<rt::DynArray> notesCopied;
  double lastSecBeats = 0;
  double lastSecBeatsNext = 0;
  double lastConductorPos = 0;

  // ---- grid and view ----
  int32_t columns = 9;
  rt::Ref<rt::Array<double>> zoomList;
  int32_t curZoom = 2;
  rt::Ref<rt::Array<int32_t>> quantizations;
  bool mouseQuant = false;
  double colorSine = 0;
  int32_t CAM_OFFSET = 360;
  Group gridLayer;
  Sprite gridBG;
  Sprite nextGridBG;
  Group curRenderedNotes;
  Group curRenderedSustains;
  Group curRenderedNoteType;
  Group nextRenderedNotes;
  Group nextRenderedSustains;
  Sprite strumLine;
  Group strumLineNotes;
  rt::Ref<objects::AttachedSprite> quant;
  Sprite dummyArrow;
  rt::Ref<vexel::VxObject> camPos;
  rt::Ref<objects::HealthIcon> leftIcon;
  rt::Ref<objects::HealthIcon> rightIcon;
  Sprite waveformSprite;
  Text bpmTxt;
  Text zoomTxt;
  rt::String text = "";

  // ---- playback and test play ----
  rt::Ref<vexel::sound::VxSound> vocals;
  rt::Ref<vexel::sound::VxSound> opponentVocals;
  double playbackSpeed = 1.0;
  bool playtesting = false;
  double playtestingTime = 0;
  rt::Value playtestingOnComplete;

  // ---- waveform ----
  rt::Ref<WaveData> wavData;
  bool waveformPrinted = true;
  int32_t lastWaveformHeight = 0;

  // ---- undo ----
  rt::Ref<rt::DynArray> undos;
  rt::Ref<rt::DynArray> redos;

  // ---- panels ----
  rt::Ref<vexel::addons::ui::VxUITabMenu> UI_box;
  InputText UI_songTitle;
  DropDown stageDropDown;
  Stepper stepperBeats;
  Stepper stepperSectionBPM;
  CheckBox check_mustHitSection;
  CheckBox check_gfSection;
  CheckBox check_changeBPM;
  CheckBox check_altAnim;
  Stepper stepperSusLength;
  InputText strumTimeInputText;
  DropDown noteTypeDropDown;
  DropDown eventDropDown;
  Text descText;
  Text selectedEventText;
  InputText value1InputText;
  InputText value2InputText;
  CheckBox check_mute_inst;
  CheckBox check_mute_vocals;
  CheckBox check_mute_vocals_opponent;
  CheckBox check_vortex;
  CheckBox check_warnings;
  CheckBox playSoundBf;
  CheckBox playSoundDad;
  CheckBox metronome;
  CheckBox mouseScrollingQuant;
  CheckBox disableAutoScrolling;
  Stepper metronomeStepper;
  Stepper metronomeOffsetStepper;
  Stepper instVolume;
  Stepper voicesVolume;
  Stepper voicesOppVolume;
  InputText gameOverCharacterInputText;
  InputText gameOverSoundInputText;
  InputText gameOverLoopInputText;
  InputText gameOverEndInputText;
  InputText noteSkinInputText;
  InputText noteSplashesInputText;
  rt::Ref<vexel::addons::ui::VxUISlider> sliderRate;

  // ---- other widget state ----
  rt::Ref<rt::Array<InputText>> blockPressWhileTypingOn;
  rt::Ref<rt::Array<Stepper>> blockPressWhileTypingOnStepper;
  rt::Ref<rt::Array<DropDown>> blockPressWhileScrolling;
  bool ignoreWarnings = false;
  Text missingText;
  rt::Ref<vexel::util::VxTimer> missingTextTimer;
  rt::Ref<prism::FileReference> _file;

  void construct();

  // ---- set-up and lifecycle ----
  void destroy() override;
  void update(double elapsed) override;
  void create() override;
  void closeSubState() override;
  void getEvent(rt::String name, rt::Value sender, rt::Value data, ParamList params = nullptr) override;

  // ---- frame loop ----
  void strumLineUpdateY();
  void pauseAndSetVocalsTime();
  void updateZoom();

  // ---- undo ----
  void undo();
  void redo() {}

  // ---- grid ----
  void reloadGridLayer();
  void updateGrid();
  rt::Ref<objects::Note> setupNoteData(const Entry& entry, bool isNextSection);
  Sprite setupSusNote(const rt::Ref<objects::Note>& note, double beats);
  void updateHeads();

  // ---- editing ----
  void addNote(rt::Value strum = {}, rt::Value data = {}, rt::Value type = {});
  void deleteNote(const rt::Ref<objects::Note>& note);
  void selectNote(const rt::Ref<objects::Note>& note);
  void doANoteThing(double cs, int32_t d, int32_t style);
  void changeNoteSustain(double value);
  void changeEventSelected(int32_t change = 0);
  static rt::String getEventName(const rt::Value& names);
  rt::Ref<rt::DynArray> getNotes();
  void addSection(double sectionBeats = 4);
  void changeSection(int32_t sec = 0, bool updateMusic = true);
  void resetSection(bool songBeginning = false);
  void clearEvents();
  void clearSong();
  void updateNoteUI();
  void updateSectionUI();
  void updateJsonData();

  // ---- time and grid mapping ----
  double sectionStartTime(int32_t add = 0);
  double getSectionBeats(rt::Value section = {});
  double getStrumTime(double yPos, bool doZoomCalc = true);
  double getYfromStrum(double strumTime, bool doZoomCalc = true);
  double getYfromStrumNotes(double strumTime, double beats);
  int32_t recalculateSteps(double add = 0);

  // ---- loading ----
  void loadJson(const rt::String& song);
  void loadSong();
  void generateSong();
  rt::Value loadCharacterFile(const rt::String& name);
  // The character's file ("characters/" + name + ".json", mod folders first), else the
  // default character's, marked as fallen back; a name that climbs out of the game's
  // folder counts as missing. Null when not even the default's file reads.
  struct CharacterFile {
    rt::Value record;
    bool fellBack = false;
  };
  static CharacterFile readCharacterFile(const rt::String& name);
  void autosaveSong();
  // Shows a chart's load error for 5 s (a new one replaces it and restarts the time);
  // the file layer's error for a file it could not open reads as the missing file.
  void showLoadError(const rt::String& error);
  static void setAllLabelsOffset(const rt::Ref<vexel::ui::VxButton>& button, double x, double y);

  // ---- waveform ----
  void updateWaveform();
  rt::Ref<WaveData> waveformData(const rt::Ref<prism::SampleBuffer>& buffer, const rt::Ref<rt::Bytes>& bytes,
                                 double time, double endTime, double multiply = 1, rt::Ref<WaveData> array = nullptr,
                                 rt::Value steps = {});

  // ---- panels ----
  void addSongUI();
  void addSectionUI();
  void addNoteUI();
  void addEventsUI();
  void addChartingUI();
  void addDataUI();
  // The events panel's actions: an event chosen in the drop-down (by its id), the shown
  // event removed (the group with its last one), an empty event appended to the group.
  void chooseEvent(const rt::String& id);
  void removeShownEvent();
  void addEventToGroup();

  // ---- saving ----
  void saveLevel();
  void saveEvents();
  // The chart's JSON text, or null where the JSON writer refuses it (a chart a script made
  // hold itself, or nested past the walks' depth): nothing is saved then.
  static rt::String chartJson(const rt::Value& record, std::string_view indent);
  static int32_t sortByTime(const rt::Value& a, const rt::Value& b);
  void onSaveComplete(rt::Value event = {});
  void onSaveCancel(rt::Value event = {});
  void onSaveError(rt::Value event = {});

 private:
  // The zoom factor in force.
  double zoom() const;
  // The section shown (the record of `_song.notes` at `curSec`).
  rt::Value currentSection() const;
  // The notes' lane on the grid (0 to 7) for a drawn note: its side counted in.
  int32_t chartLane(const rt::Ref<objects::Note>& note);
  // The events panel's chosen event (the catalogue index of its drop-down).
  int32_t chosenEvent() const;
  // Opens the save dialog for the text, proposing the name.
  void openSaveDialog(const rt::String& data, const rt::String& name);
  void forgetSaveDialog();
  void sortEvents();
  // The frame loop's parts.
  void updatePresence();
  // The tab box of the six panels (its place is fixed: the help lines stand under it).
  static constexpr double kPanelX = 660, kPanelY = 25, kPanelWidth = 300, kPanelHeight = 400;
  void makePanelBox();
  void addPanelBox();
  void cycleTabs(bool back);
  // The song panel's lists and buttons.
  static rt::Ref<rt::Array<rt::String>> characterList();
  static rt::Ref<rt::Array<rt::String>> stageList();
  void reloadAudio();
  void loadAutosave();
  void loadEventsFile();
  // Runs the action once the user accepts the clearing prompt (at once with the
  // warnings off).
  void confirm(std::function<void(ChartingState&)> action);
  // The section panel's operations on the shown section; the filters say whether notes
  // and events take part.
  rt::Ref<rt::DynArray> shownSectionNotes();
  rt::Ref<rt::DynArray> chartEvents();
  void copySection();
  void pasteSection(bool notes, bool events);
  void clearSection(bool notes, bool events);
  void swapSection();
  void copyLastSection(int32_t count);
  void duetSection();
  void mirrorSection();
  // The note panel's type choice: becomes the type of new notes and of the selected one.
  void chooseNoteType(int32_t index);
  // The drop-downs as the editor uses them: the selected item's id read as an index
  // (none when it reads as no number), its label chosen, its list showing.
  static std::optional<int32_t> dropDownIndex(const DropDown& dropDown);
  static void selectDropDownLabel(const DropDown& dropDown, const rt::String& label);
  static bool dropDownOpen(const DropDown& dropDown);
  void keepMusicInBounds();
  void autoAdvanceSections();
  void pointerEditing();
  bool inputBlocked();
  // False when the step ends here (the editor is being left).
  bool handleShortcuts(double elapsed);
  void applyPlaybackRate();
  void updateStatusText();
  void noteFeedback(double elapsed);
  void tickMetronome();
  double snappedBeatTime(double beat, bool back) const;
  void startTestPlay();
  void playInPlayState();
  void leaveToEditorsMenu();
  // The frame loop's key reads.
  static bool pressed(int32_t key);
  static bool justPressed(int32_t key);
};

}  // namespace states::editors
