// The editor's screen: built once when shown, playback put back when the test play
// closes, the notes' caches let go when it is left.
#include "source/backend/ClientPrefs.h"
#include "runtime/StringTools.h"
#include "source/backend/ChartData.h"
#include "source/backend/Conductor.h"
#include "source/backend/Difficulty.h"
#include "source/backend/DiscordClient.h"
#include "source/backend/NoteTypesConfig.h"
#include "source/backend/Paths.h"
#include "source/backend/VornCamera.h"
#include "source/objects/StrumNote.h"
#include "source/states/PlayState.h"
#include "source/states/editors/ChartingState.h"
#include "vexel/VxCamera.h"
#include "vexel/VxG.h"
#include "vexel/input/mouse/VxMouse.h"
#include "vexel/system/frontEnds/SoundFrontEnd.h"
#include "vexel/util/VxSave.h"
#include <vector>

namespace states::editors {

using backend::ClientPrefs;
using backend::Conductor;
using backend::Paths;
using vexel::VxG;

namespace {

// Builds the chart editor's screen, restores playback after a test play and clears note caches on
// leaving. Creation first settles which song record is edited, then loads its audio and grid, and
// only then builds the panels, which read both. The note groups join the screen after the panels
// and are filled by the closing grid update. The song record is shared with PlayState, so edits
// made here reach it without copying.
constexpr const char* kHelp[] = {
    "W/S or Mouse Wheel - Change Conductor's strum time\n\t\t\nA/D - Go to the previous/next section\n\t\t\n"
    "Left/Right - Change Snap\n\t\t\nUp/Down - Change Conductor's Strum Time with Snapping",
    "\nLeft Bracket / Right Bracket - Change Song Playback Rate (SHIFT to go Faster)\n\t\t\n"
    "ALT + Left Bracket / Right Bracket - Reset Song Playback Rate",
    "\nHold Shift to move 4x faster\n\t\t\nHold Control and click on an arrow to select it\n\t\t\nZ/X - Zoom in/out\n"
    "\t\t\n\n\t\t\nEsc - Test your chart inside Chart Editor\n\t\t\nEnter - Play your chart\n\t\t\n"
    "Q/E - Decrease/Increase Note Sustain Length\n\t\t\nSpace - Stop/Resume song",
};

// Gives false when there is no save or its data is no record, and writes nothing back.
bool savedFlag(const char* key) {
  auto data = VxG::save ? VxG::save->data.as<rt::Record>() : nullptr;
  return data && data->get(key).toBool();
}

// The notes list starts empty, so create() adds a first section right after taking this song.
rt::Ref<rt::Record> defaultSong() {
  auto song = rt::make<rt::Record>();
  song->set("song", "Test");
  song->set("notes", rt::make<rt::DynArray>());
  song->set("events", rt::make<rt::DynArray>());
  song->set("bpm", 150);
  song->set("needsVoices", true);
  song->set("player1", "bf");
  song->set("player2", "dad");
  song->set("gfVersion", "gf");
  song->set("speed", 1);
  song->set("stage", "stage");
  return song;
}

// A scroll factor of zero pins the object to the screen while the camera moves along the chart.
void fixed(const rt::Ref<vexel::VxObject>& object) { object->scrollFactor.set(0, 0); }

}  // namespace

void ChartingState::updatePresence() {
  // A song stored as "my-song" is shown as "my song"; the chart's own name is unchanged.
  backend::DiscordClient::changePresence("Chart Editor", rt::replace(_song->get("song").toText(), "-", " "));
}

void ChartingState::create() {
  const double G = GRID_SIZE;
  if (PlayState::SONG) {
    _song = PlayState::SONG;
  } else {
    backend::Difficulty::resetList();
    _song = defaultSong();
    addSection();
    PlayState::SONG = _song;
  }
  updatePresence();
  // Read before reloadGridLayer below, because the grid depends on vortex: the switch in the
  // Charting panel rebuilds it after a change.
  vortex = savedFlag("chart_vortex");
  ignoreWarnings = savedFlag("ignoreWarnings");

  auto bg = rt::make<vexel::VxSprite>();
  bg->loadGraphic(rt::Value(Paths::image("menuDesat")));
  bg->set_antialiasing(ClientPrefs::data->antialiasing);
  fixed(bg);
  bg->set_color(static_cast<int32_t>(0xFF222222u));
  add(bg);

  // The empty layer takes its place among the members here, ahead of the waveform and icons,
  // though reloadGridLayer runs only further down.
  gridLayer = rt::make<vexel::group::VxTypedGroup>();
  add(gridLayer);

  waveformSprite = rt::make<vexel::VxSprite>(G, 0);
  waveformSprite->makeGraphic(1, 1, 0x00FFFFFF, true);  // drawn into: its own
  add(waveformSprite);

  auto eventIcon = rt::make<vexel::VxSprite>(-G - 5, -90);
  eventIcon->loadGraphic(rt::Value(Paths::image("eventArrow")));
  eventIcon->set_antialiasing(ClientPrefs::data->antialiasing);
  leftIcon = rt::make<objects::HealthIcon>("bf");
  rightIcon = rt::make<objects::HealthIcon>("dad");
  eventIcon->scrollFactor.set(1, 1);
  leftIcon->scrollFactor.set(1, 1);
  rightIcon->scrollFactor.set(1, 1);
  eventIcon->setGraphicSize(30, 30);
  leftIcon->setGraphicSize(0, 45);
  rightIcon->setGraphicSize(0, 45);
  add(eventIcon);
  add(leftIcon);
  add(rightIcon);
  leftIcon->setPosition(G + 10, -100);
  rightIcon->setPosition(G * 5.2, -100);

  // The five groups exist before any chart code below runs, but are added near the end, after the
  // strum line and the panels.
  curRenderedSustains = rt::make<vexel::group::VxTypedGroup>();
  curRenderedNotes = rt::make<vexel::group::VxTypedGroup>();
  curRenderedNoteType = rt::make<vexel::group::VxTypedGroup>();
  nextRenderedSustains = rt::make<vexel::group::VxTypedGroup>();
  nextRenderedNotes = rt::make<vexel::group::VxTypedGroup>();

  VxG::mouse->set_visible(true);
  updateJsonData();
  currentSongName = Paths::formatToSongPath(_song->get("song").toText());
  loadSong();
  reloadGridLayer();
  Conductor::set_bpm(_song->get("bpm").toFloat());
  Conductor::mapBPMChanges(_song);
  const int32_t sections = chart::length(_song->get("notes"));
  // curSec may lie past the end of this chart: with 4 sections and curSec at 10 it becomes 3.
  if (curSec >= sections) curSec = sections - 1;

  bpmTxt = rt::make<vexel::text::VxText>(1000, 50, 0, "", 16);
  fixed(bpmTxt);
  add(bpmTxt);

  strumLine = rt::make<vexel::VxSprite>(0, 50);
  // Nine cells wide: one cell at the left, then the eight receptors at G * 1 to G * 8.
  strumLine->makeGraphic(rt::toInt(G * 9), 4);
  add(strumLine);

  quant = rt::make<objects::AttachedSprite>("chart_quant");
  quant->set_frames(Paths::getSparrowAtlas("chart_quant"));
  quant->animation->addByPrefix("q", "chart_quant", 0, false);
  quant->animation->play("q", true, false, 0);
  quant->sprTracker = strumLine;
  quant->xAdd = -32;
  quant->yAdd = 8;
  add(quant);

  strumLineNotes = rt::make<vexel::group::VxTypedGroup>();
  for (int32_t i = 0; i < 8; ++i) {
    // Two sets of four directions side by side: i = 5 gives direction 1 at x = G * 6.
    auto receptor = rt::make<objects::StrumNote>(G * (i + 1), strumLine->y, i % 4, 0);
    receptor->setGraphicSize(G, G);
    receptor->updateHitbox();
    receptor->playAnim("static", true);
    strumLineNotes->add(receptor);
    receptor->scrollFactor.set(1, 1);
  }
  add(strumLineNotes);

  camPos = rt::make<vexel::VxObject>(0, 0, 1, 1);
  camPos->setPosition(strumLine->x + CAM_OFFSET, strumLine->y);

  dummyArrow = rt::make<vexel::VxSprite>();
  dummyArrow->set_antialiasing(ClientPrefs::data->antialiasing);
  dummyArrow->makeGraphic(GRID_SIZE, GRID_SIZE);
  add(dummyArrow);

  // The box must exist before the help text, which is placed under it, and before the pages, which
  // are added to it.
  makePanelBox();
  text = rt::String(kHelp[0]) + kHelp[1] + kHelp[2];
  // One text object per line, 12 px apart, so the fourth line sits at helpY + 36. The lines
  // holding just tabs act as spacing between the entries.
  const std::vector<rt::String> lines = text.split("\n");
  // Under the box as laid out: its height runs from the tab row's top, not the asked 400.
  const double helpY = UI_box->y + UI_box->get_height() + 8;
  for (int32_t i = 0; i < static_cast<int32_t>(lines.size()); ++i) {
    auto line = rt::make<vexel::text::VxText>(UI_box->x, helpY, 0, lines[i]);
    line->set_y(line->y + 12 * i);
    line->setFormat(Paths::font("osdmono.ttf"), 14, static_cast<int32_t>(0xFFFFFFFFu), "left");
    fixed(line);
    add(line);
  }
  addPanelBox();

  // The pages read _song as they are built, and the Charting page starts its volume steppers from
  // the loaded tracks, so loadSong has to come first.
  addSongUI();
  addSectionUI();
  addNoteUI();
  addEventsUI();
  addChartingUI();
  addDataUI();

  updateHeads();
  updateWaveform();

  for (const Group& group :
       {curRenderedSustains, curRenderedNotes, curRenderedNoteType, nextRenderedSustains, nextRenderedNotes})
    add(group);

  // Reopening the song edited last skips this and keeps the section clamped above; another song
  // goes through changeSection.
  if (currentSongName != lastSong) changeSection();
  lastSong = currentSongName;

  zoomTxt = rt::make<vexel::text::VxText>(10, 10, 0, "Zoom: 1 / 1", 16);
  fixed(zoomTxt);
  add(zoomTxt);

  updateGrid();
  MusicBeatState::create();
}

void ChartingState::closeSubState() {
  // Other substates may close too, and for them playback is left as it is.
  if (playtesting) {
    if (auto& music = VxG::sound->music) {
      music->pause();
      // The position and end handler kept for the test play go back on the music, which stays
      // paused.
      music->set_time(playtestingTime);
      music->onComplete = playtestingOnComplete;
      if (instVolume) music->set_volume(instVolume->value);
      // Runs after the stepper's volume is set, so a checked mute box wins over it.
      if (check_mute_inst && check_mute_inst->checked) music->set_volume(0);
    }
    // The entries are references to the editor's own members, which is enough because the table
    // lives only within this call.
    const struct {
      const rt::Ref<vexel::sound::VxSound>& track;
      const Stepper& volume;
      const CheckBox& mute;
    } tracks[] = {{vocals, voicesVolume, check_mute_vocals}, {opponentVocals, voicesOppVolume, check_mute_vocals_opponent}};
    for (const auto& t : tracks) {
      // A chart may have just one vocal track or none; a missing one is skipped.
      if (!t.track) continue;
      t.track->pause();
      t.track->set_time(playtestingTime);
      if (t.volume) t.track->set_volume(t.volume->value);
      if (t.mute && t.mute->checked) t.track->set_volume(0);
    }
    updatePresence();
    // Cleared so that closing a later substate does not move playback back to the old test
    // position.
    playtesting = false;
  }
  MusicBeatState::closeSubState();
}

void ChartingState::destroy() {
  // The palette array is shared by all notes, so it is replaced by an empty one here instead of
  // outliving this editor's notes.
  objects::Note::globalRgbShaders = rt::make<rt::Array<rt::Ref<shaders::RGBPalette>>>();
  backend::NoteTypesConfig::clearNoteTypesData();
  MusicBeatState::destroy();
}

}  // namespace states::editors
