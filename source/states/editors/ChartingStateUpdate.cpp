// The editor's step: the song clock follows the instrumental, the strum line and the
// receptors follow the clock, the pointer places and picks notes, the keys play, seek,
// zoom, snap, enter notes and leave, and passing notes flash and sound.
#include <array>
#include <cmath>
#include <numbers>
#include <vector>

#include "source/backend/ChartData.h"
#include "source/backend/Conductor.h"
#include "source/backend/Paths.h"
#include "source/backend/StageData.h"
#include "source/objects/StrumNote.h"
#include "source/states/LoadingState.h"
#include "source/states/PlayState.h"
#include "source/states/editors/ChartingState.h"
#include "source/states/editors/EditorPlayState.h"
#include "source/states/editors/EditorTyping.h"
#include "source/states/editors/MasterEditorMenu.h"
#include "vexel/VxG.h"
#include "vexel/input/keyboard/VxKey.h"
#include "vexel/input/keyboard/VxKeyboard.h"
#include "vexel/input/mouse/VxMouse.h"
#include "vexel/math/VxMath.h"
#include "vexel/system/frontEnds/LogFrontEnd.h"
#include "vexel/system/frontEnds/SoundFrontEnd.h"
#include "vexel/tweens/VxEase.h"
#include "vexel/tweens/VxTween.h"
#include "vexel/tweens/misc/VarTween.h"

namespace states::editors {

using backend::Conductor;
using backend::Paths;
using objects::Note;
using objects::StrumNote;
using vexel::VxG;
using vexel::input::keyboard::VxKey;

namespace {

// The position in the table is the grid lane, ONE for lane 0 up to EIGHT for lane 7, so the order
// must match the lanes from left to right.
constexpr int32_t kLaneKeys[] = {VxKey::ONE, VxKey::TWO, VxKey::THREE, VxKey::FOUR,
                                 VxKey::FIVE, VxKey::SIX, VxKey::SEVEN, VxKey::EIGHT};

// Hands out the sound front end's own slot on each call, so music that has been replaced is picked
// up at once. The helpers below read missing music as time 0, length 0 and not playing.
rt::Ref<vexel::sound::VxSound>& music() { return VxG::sound->music; }
double musicTime() { return music() ? music()->get_time() : 0; }
double musicLength() { return music() ? music()->get_length() : 0; }
bool musicPlaying() { return music() && music()->get_playing(); }
void pauseMusic() {
  if (music()) music()->pause();
}
void setMusicTime(double time) {
  if (music()) music()->set_time(time);
}
bool checked(const ChartingState::CheckBox& box) { return box && box->checked; }

// Null when the slot is empty or holds something other than a StrumNote, so callers test the
// result before using it.
rt::Ref<StrumNote> receptor(const ChartingState::Group& group, int32_t lane) {
  return rt::dynamicCast<StrumNote>(group->members->get(lane));
}

}  // namespace

// False when there is no keyboard, so key tests need no check of their own.
bool ChartingState::pressed(int32_t key) { return VxG::keys && VxG::keys->pressed->check(key); }
bool ChartingState::justPressed(int32_t key) { return VxG::keys && VxG::keys->justPressed->check(key); }

// Reads the clock, so Conductor::songPosition must be set first. The height is divided by the
// section's length in groups of four beats: 4 beats divide by 1, 3 beats by 0.75.
void ChartingState::strumLineUpdateY() {
  strumLine->set_y(getYfromStrum((Conductor::songPosition - sectionStartTime()) / zoom()) / (getSectionBeats() / 4));
}

// Leaves both vocal tracks paused at the music's time; a caller that wants them heard must play
// them afterwards. Either track may be null.
void ChartingState::pauseAndSetVocalsTime() {
  for (const auto& track : {vocals, opponentVocals}) {
    if (!track) continue;
    track->pause();
    track->set_time(musicTime());
  }
}

void ChartingState::updateZoom() {
  const double z = zoom();
  // Zooms below 1 are written the other way round: 0.5 shows as "2 / 1", while 2 shows as "1 / 2".
  const rt::String ratio = z < 1 ? rt::String(rt::intToText(rt::roundInt(1 / z))) + " / 1"
                                 : rt::String("1 / ") + rt::floatToText(z);
  zoomTxt->set_text("Zoom: " + ratio);
  reloadGridLayer();
}

// A time outside the song pauses the music and rewinds it to 0. Running past the end also calls
// changeSection(), because the clock has then jumped from the song's last stretch back to its
// start.
void ChartingState::keepMusicInBounds() {
  if (!music()) return;
  if (musicTime() < 0) {
    pauseMusic();
    setMusicTime(0);
  } else if (musicTime() > musicLength()) {
    pauseMusic();
    setMusicTime(0);
    changeSection();
  }
}

// The clock and strum line are set before input, which reads them, and again after it, because
// shortcuts can seek. noteFeedback() and tickMetronome() compare the clock with lastConductorPos,
// so that field is written after both; written earlier, it would equal the clock and nothing would
// flash or tick.
void ChartingState::update(double elapsed) {
  curStep = recalculateSteps();
  keepMusicInBounds();
  Conductor::songPosition = musicTime();
  if (UI_songTitle) _song->set(chart::names().song, UI_songTitle->text);

  strumLineUpdateY();
  for (int32_t i = 0; i < 8; ++i)
    if (auto r = receptor(strumLineNotes, i)) r->set_y(strumLine->y);
  VxG::mouse->set_visible(true);
  camPos->set_y(strumLine->y);

  // Runs before the pointer is handled, so a click in this frame meets the section the strum line
  // has just entered.
  if (!checked(disableAutoScrolling)) autoAdvanceSections();
  pointerEditing();

  // With a focused field or an open drop-down the shortcuts are skipped, so typed letters do not
  // seek or edit. ENTER then takes the focus away from the text fields.
  if (inputBlocked()) {
    if (justPressed(VxKey::ENTER))
      for (const InputText& field : *blockPressWhileTypingOn)
        if (field && field->hasFocus) field->set_hasFocus(false);
  } else if (!handleShortcuts(elapsed)) {
    return;  // left for the editors menu
  }

  strumLineNotes->set_visible(vortex);
  quant->set_visible(vortex);

  // A shortcut may have sought to before the start or past the end, so the bounds are applied
  // again before the clock is copied.
  keepMusicInBounds();
  Conductor::songPosition = musicTime();
  strumLineUpdateY();
  camPos->set_y(strumLine->y);
  for (int32_t i = 0; i < 8; ++i) {
    auto r = receptor(strumLineNotes, i);
    if (!r) continue;
    r->set_y(strumLine->y);
    r->set_alpha(musicPlaying() ? 1 : 0.35);
  }

  applyPlaybackRate();
  updateStatusText();
  noteFeedback(elapsed);
  tickMetronome();

  lastConductorPos = Conductor::songPosition;
  MusicBeatState::update(elapsed);
}

// Reaching the grid's bottom moves on one section, adding it first when the chart has no entry
// there. Moving back needs more than 10 pixels above the top: a line at -4 stays, one at -11 goes
// back.
void ChartingState::autoAdvanceSections() {
  if (std::ceil(strumLine->y) >= gridBG->get_height()) {
    if (chart::at(chart::field(_song, chart::names().notes), curSec + 1).isNull()) addSection();
    changeSection(curSec + 1, false);
  } else if (strumLine->y < -10) {
    changeSection(curSec - 1, false);
  }
}

bool ChartingState::inputBlocked() {
  if (EditorTyping::focusedInput(blockPressWhileTypingOn, blockPressWhileTypingOnStepper)) return true;
  for (const DropDown& dropDown : *blockPressWhileScrolling)
    if (dropDownOpen(dropDown)) return true;
  return false;
}

// Rounds to the nearest snap line and then moves one line on or back. With quantization 16 there
// are 4 lines a beat: beat 2.6 rounds to 2.5, giving 2.75 forward and 2.25 back.
double ChartingState::snappedBeatTime(double beat, bool back) const {
  const double snap = quantization / 4.0;
  const double rounded = std::floor(beat * snap + 0.5) / snap;
  return Conductor::beatToSeconds(back ? rounded - 1 / snap : rounded + 1 / snap);
}

// Returns false when BACKSPACE has asked for the editors menu and true otherwise, which tells
// update() whether to finish the frame.
bool ChartingState::handleShortcuts(double elapsed) {
  (void)elapsed;
  const bool shift = pressed(VxKey::SHIFT);
  const bool control = pressed(VxKey::CONTROL);
  // Index 1 of a note entry is its lane. Entries with a negative lane are left out, so E and Q do
  // not give them a length.
  const bool selectedNote = curSelectedNote && curSelectedNote->get(1).toFloat() > -1;

  bool testPlay = false;
  if (justPressed(VxKey::ESCAPE)) {
    startTestPlay();
    // ESCAPE does not leave the method, so this flag keeps an ENTER pressed in the same frame from
    // starting PlayState as well.
    testPlay = true;
  }
  if (justPressed(VxKey::ENTER) && !testPlay) playInPlayState();
  if (justPressed(VxKey::E) && selectedNote) changeNoteSustain(Conductor::stepCrochet);
  if (justPressed(VxKey::Q) && selectedNote) changeNoteSustain(-Conductor::stepCrochet);
  if (justPressed(VxKey::BACKSPACE)) {
    leaveToEditorsMenu();
    return false;
  }
  if (justPressed(VxKey::Z) && control) undo();
  // The tests here and at X keep curZoom a valid index into zoomList, from 0 to its length less 1.
  if (justPressed(VxKey::Z) && !control && curZoom > 0) {
    --curZoom;
    updateZoom();
  }
  if (justPressed(VxKey::X) && curZoom < zoomList->length() - 1) {
    ++curZoom;
    updateZoom();
  }
  if (justPressed(VxKey::TAB)) cycleTabs(shift);
  if (justPressed(VxKey::SPACE)) {
    for (const auto& track : {vocals, opponentVocals})
      if (track) track->play();
    // Both vocal tracks are now paused at the music's time. If the music was stopped, all three
    // start together from there; if it was playing, the music alone is left to pause.
    pauseAndSetVocalsTime();
    if (!musicPlaying()) {
      if (music()) music()->play();
      for (const auto& track : {vocals, opponentVocals})
        if (track) track->play();
    } else {
      pauseMusic();
    }
  }
  if (justPressed(VxKey::R) && !pressed(VxKey::ALT)) resetSection(shift);
  if (VxG::mouse->wheel != 0) {
    pauseMusic();
    // A positive wheel value goes back in time, with or without snapping. Unsnapped, one unit of
    // wheel is 0.8 of a step.
    if (mouseQuant) setMusicTime(snappedBeatTime(curDecBeat, VxG::mouse->wheel > 0));
    else setMusicTime(musicTime() - VxG::mouse->wheel * Conductor::stepCrochet * 0.8);
    pauseAndSetVocalsTime();
  }
  if (pressed(VxKey::W) || pressed(VxKey::S)) {
    pauseMusic();
    // Control is tested first, so it wins when shift is held too. The 700 then becomes 175 with
    // control and 2800 with shift, scaled by the frame's elapsed time so the pace does not hang on
    // the frame rate.
    const double factor = control ? 0.25 : shift ? 4 : 1;
    const double moved = 700 * VxG::elapsed * factor;
    setMusicTime(musicTime() + (pressed(VxKey::W) ? -moved : moved));
    pauseAndSetVocalsTime();
  }
  if ((justPressed(VxKey::UP) || justPressed(VxKey::DOWN)) && !vortex) {
    pauseMusic();
    updateCurStep();
    // UP decides the direction, so UP and DOWN held together go back.
    setMusicTime(snappedBeatTime(curDecBeat, pressed(VxKey::UP)));
  }

  const int32_t style = shift ? 3 : currentType;
  // This is the clock as it stands, not the music's time: setMusicTime() moves the music, and
  // update() copies that into the clock after this method returns.
  const double conductorTime = Conductor::songPosition;
  if (justPressed(VxKey::RIGHT)) {
    // The index wraps at both ends, so RIGHT on the last snap gives the first and LEFT on the
    // first gives the last.
    if (++curQuant > quantizations->length() - 1) curQuant = 0;
    quantization = quantizations->get(curQuant);
  }
  if (justPressed(VxKey::LEFT)) {
    if (--curQuant < 0) curQuant = quantizations->length() - 1;
    quantization = quantizations->get(curQuant);
  }
  quant->animation->play("q", true, false, curQuant);

  if (vortex) {
    for (int32_t lane = 0; lane < 8; ++lane)
      if (justPressed(kLaneKeys[lane])) doANoteThing(conductorTime, lane, style);
    if (justPressed(VxKey::UP) || justPressed(VxKey::DOWN)) {
      pauseMusic();
      updateCurStep();
      const double target = snappedBeatTime(curDecBeat, pressed(VxKey::UP));
      if (music())
        vexel::tweens::VxTween::tween(music(), rt::record({{"time", target}}), 0.1,
                                      rt::record({{"ease", rt::function(&vexel::tweens::VxEase::circOut)}}));
      pauseAndSetVocalsTime();
      // Stretching needs a held number key that matches the selected note's own lane; other held
      // keys change nothing in the entry.
      bool laneHeld = false;
      for (int32_t key : kLaneKeys) laneHeld = laneHeld || pressed(key);
      if (curSelectedNote && laneHeld) {
        for (int32_t lane = 0; lane < 8; ++lane) {
          // The note is made to end one step before the target. A note at 1000 with a target of
          // 1500 and a step of 125 gets a length of 375.
          if (pressed(kLaneKeys[lane]) && curSelectedNote->get(1).toFloat() == lane)
            curSelectedNote->set(2, target - rt::toInt(curSelectedNote->get(0).toFloat()) - Conductor::stepCrochet);
        }
        updateGrid();
        updateNoteUI();
      }
    }
  }

  const int32_t jump = shift ? 4 : 1;
  if (justPressed(VxKey::D)) changeSection(curSec + jump);
  if (justPressed(VxKey::A)) {
    // From the first section A wraps to the last one, and shift makes no difference there.
    if (curSec <= 0) changeSection(chart::length(chart::field(_song, chart::names().notes)) - 1);
    else changeSection(curSec - jump);
  }
  return true;
}

// A bracket changes the speed by 0.01 for one press, or by 0.01 every frame while shift is held.
// ALT with a bracket sets it back to 1, and the result is held between 0.5 and 3. The pitch is set
// on every call, so a track loaded later gets it too.
void ChartingState::applyPlaybackRate() {
  const bool shift = pressed(VxKey::SHIFT);
  const bool leftHeld = pressed(VxKey::LBRACKET), rightHeld = pressed(VxKey::RBRACKET);
  const bool leftDown = justPressed(VxKey::LBRACKET), rightDown = justPressed(VxKey::RBRACKET);
  if ((!shift && leftDown) || (shift && leftHeld)) playbackSpeed -= 0.01;
  if ((!shift && rightDown) || (shift && rightHeld)) playbackSpeed += 0.01;
  if (pressed(VxKey::ALT) && (leftHeld || leftDown || rightHeld || rightDown)) playbackSpeed = 1;
  if (playbackSpeed <= 0.5) playbackSpeed = 0.5;
  if (playbackSpeed >= 3) playbackSpeed = 3;
  for (const auto& track : {music(), vocals, opponentVocals})
    if (track) track->set_pitch(playbackSpeed);
}

void ChartingState::updateStatusText() {
  using vexel::math::VxMath;
  const rt::String beat = rt::Value(curDecBeat).toText();
  // Times are in milliseconds and shown as seconds to two places. The beat is cut to four
  // characters, not rounded, so 12.75 reads 12.7.
  bpmTxt->set_text(rt::String(rt::floatToText(VxMath::roundDecimal(Conductor::songPosition / 1000, 2))) + " / " +
                   rt::floatToText(VxMath::roundDecimal(musicLength() / 1000, 2)) + "\nSection: " +
                   rt::intToText(curSec) + "\n\nBeat: " + beat.substr(0, 4) + "\n\nStep: " + rt::intToText(curStep) +
                   "\n\nBeat Snap: " + rt::intToText(quantization) + "th");
}

void ChartingState::pointerEditing() {
  const double x = VxG::mouse->x, y = VxG::mouse->y;
  // The lower edge comes from the section's beats and the zoom, not from the grid sprite's height,
  // so a click below the section's own rows adds nothing.
  const bool overGrid = x > gridBG->x && x < gridBG->x + gridBG->get_width() && y > gridBG->y &&
                        y < gridBG->y + GRID_SIZE * getSectionBeats() * 4 * zoom();
  if (overGrid) {
    dummyArrow->set_visible(true);
    dummyArrow->set_x(std::floor(x / GRID_SIZE) * GRID_SIZE);
    // Quantization 16 gives rows one cell high and 32 gives half a cell; shift follows the pointer
    // freely. Rows and columns are counted from 0 and not from the grid's corner, so the marker
    // fits the cells when the grid starts on a multiple of GRID_SIZE.
    const double row = GRID_SIZE / (quantization / 16.0);
    dummyArrow->set_y(pressed(VxKey::SHIFT) ? y : std::floor(y / row) * row);
  } else {
    dummyArrow->set_visible(false);
  }

  if (!VxG::mouse->get_justPressed()) return;
  if (VxG::mouse->overlaps(curRenderedNotes)) {
    // Each action rebuilds the group (destroying the drawn notes): the notes under the
    // pointer are found first, then acted on one by one.
    std::vector<rt::Ref<Note>> hit;
    curRenderedNotes->forEachAliveDo([&](const rt::Ref<vexel::VxBasic>& m) {
      auto note = rt::dynamicCast<Note>(m);
      if (note && VxG::mouse->overlaps(note)) hit.push_back(note);
    });
    for (const auto& note : hit) {
      if (pressed(VxKey::CONTROL)) {
        selectNote(note);
      } else if (pressed(VxKey::ALT)) {
        selectNote(note);
        // Index 3 of the entry is the note type; a currentType outside the list is stored as null.
        if (curSelectedNote)
          curSelectedNote->set(3, currentType >= 0 && currentType < curNoteTypes->length()
                                      ? rt::Value(curNoteTypes->get(currentType))
                                      : rt::Value());
        updateGrid();
      } else {
        deleteNote(note);
      }
    }
  } else if (overGrid) {
    VxG::log->add("added note");
    addNote();
  }
}

void ChartingState::noteFeedback(double elapsed) {
  // Filled anew each frame: notes of both sides that pass in one lane in the same frame make one
  // sound, not two.
  std::array<bool, 4> soundedLane{};
  const bool mustHit = chart::flag(currentSection(), chart::names().mustHitSection);
  const bool gfPlayer = chart::field(_song, "player1").toText() == "gf";
  curRenderedNotes->forEachAliveDo([&](const rt::Ref<vexel::VxBasic>& m) {
    auto note = rt::dynamicCast<Note>(m);
    if (!note) return;
    note->set_alpha(1);
    // The section's own side takes lanes 0 to 3 and the other side 4 to 7. In a mustHit section a
    // player note with noteData 2 is in lane 2, and an opponent note with the same data is in lane
    // 6.
    const int32_t gridLane = note->noteData > -1 && note->mustPress != mustHit ? note->noteData + 4 : note->noteData;
    // The selection is matched by time and lane, since the drawn notes are rebuilt and cannot be
    // compared as objects. An entry without index 2 matches a drawn note with a negative lane.
    if (curSelectedNote && curSelectedNote->get(0).toFloat() == note->strumTime &&
        ((!chart::has(curSelectedNote, 2) && gridLane < 0) ||
         (chart::has(curSelectedNote, 2) && curSelectedNote->get(1).toFloat() == gridLane))) {
      colorSine += elapsed;
      // Swings between 0.4 and 1, so the selected note pulses between a dark grey of about 102 and
      // full white.
      const double v = 0.7 + 0.3 * std::sin(std::numbers::pi * colorSine);
      const int32_t grey = rt::floorInt(v * 255 + 0.5);
      note->set_color(static_cast<int32_t>(0xFF000000u | (grey << 16) | (grey << 8) | grey));
    }
    if (note->strumTime > Conductor::songPosition) return;
    note->set_alpha(0.4);
    // True in the one frame where playback carries the clock over the note, after lastConductorPos
    // and up to the present position. Seeking while paused therefore dims notes without flashing
    // or sounding them.
    if (!(note->strumTime > lastConductorPos && musicPlaying() && note->noteData > -1)) return;
    const int32_t lane = note->noteData % 4;
    if (auto r = receptor(strumLineNotes, gridLane)) {
      r->playAnim("confirm", true);
      // The flash lasts as long as the note is heard, plus 0.15 seconds. A 600 ms sustain at speed
      // 2 gives (0.6 + 0.15) / 2 = 0.375 seconds.
      r->resetAnim = (note->sustainLength / 1000 + 0.15) / playbackSpeed;
    }
    if (!soundedLane[lane] && note->hitsoundChartEditor &&
        ((checked(playSoundBf) && note->mustPress) || (checked(playSoundDad) && !note->mustPress))) {
      const rt::String name = gfPlayer ? rt::String("GF_") + rt::intToText(lane + 1) : note->hitsound;
      auto sound = VxG::sound->play(rt::Value(Paths::sound(name)), 1);
      if (sound) sound->set_pan(note->noteData < 4 ? -0.3 : 0.3);
      soundedLane[lane] = true;
    }
  });
}

// Ticks when the whole beat number differs from the last frame's, so a long jump gives one tick.
// At 120 beats a minute the interval is 0.5 seconds, and a clock of 1000 ms is beat 2. A clock
// that has not moved returns early.
void ChartingState::tickMetronome() {
  if (!checked(metronome) || Conductor::songPosition == lastConductorPos || !metronomeStepper) return;
  const double interval = 60 / metronomeStepper->value;
  const double offset = metronomeOffsetStepper ? metronomeOffsetStepper->value : 0;
  const int32_t tick = rt::floorInt(((Conductor::songPosition + offset) / interval) / 1000);
  const int32_t lastTick = rt::floorInt(((lastConductorPos + offset) / interval) / 1000);
  if (tick != lastTick) VxG::sound->play(rt::Value(Paths::sound("Metronome_Tick")), 1);
}

void ChartingState::startTestPlay() {
  if (music()) music()->stop();
  for (const auto& track : {vocals, opponentVocals}) {
    if (!track) continue;
    track->pause();
    track->set_volume(0);
  }
  autosaveSong();
  playtesting = true;
  // Taken from the clock and not from the music, which has been stopped by now. The completion
  // callback is kept next to it, or null without music.
  playtestingTime = Conductor::songPosition;
  playtestingOnComplete = music() ? music()->onComplete : rt::Value();
  openSubState(rt::make<EditorPlayState>(playbackSpeed));
}

void ChartingState::playInPlayState() {
  autosaveSong();
  VxG::mouse->set_visible(false);
  PlayState::SONG = _song;
  if (music()) music()->stop();
  for (const auto& track : {vocals, opponentVocals})
    if (track) track->stop();
  backend::StageData::loadDirectory(_song);
  MusicBeatState::switchState(LoadingState::getNextState(rt::make<PlayState>(), false));
}

// Its caller returns false straight afterwards, so no further shortcut acts on a state that is
// being left.
void ChartingState::leaveToEditorsMenu() {
  autosaveSong();
  PlayState::chartingMode = false;
  MusicBeatState::switchState(rt::make<MasterEditorMenu>());
  VxG::sound->playMusic(rt::Value(Paths::returnSound("music", "menuLoop")));
  VxG::mouse->set_visible(false);
}

void ChartingState::undo() {
  if (undos->length() > 0) undos->pop();
}

}  // namespace states::editors
