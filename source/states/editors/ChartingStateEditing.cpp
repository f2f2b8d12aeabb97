// Changing the chart: notes and events added, selected, stretched and deleted, sections
// added and changed, and the note, events and section panels kept in step with the
// selection and the shown section.
#include <cmath>
#include <vector>

#include "source/backend/ChartData.h"
#include "source/backend/Conductor.h"
#include "source/states/editors/ChartingState.h"
#include "vexel/VxG.h"
#include "vexel/input/keyboard/VxKey.h"
#include "vexel/input/keyboard/VxKeyboard.h"
#include "vexel/input/mouse/VxMouse.h"
#include "vexel/math/VxPoint.h"
#include "vexel/system/frontEnds/SoundFrontEnd.h"

namespace states::editors {

using backend::Conductor;
using objects::Note;
using vexel::VxG;
using vexel::input::keyboard::VxKey;

namespace {

// Gives 0 when no music is loaded, so in `changeSection` a next section that starts later than 0
// then counts as past the end of the song.
double musicLength() {
  auto& music = VxG::sound->music;
  return music ? music->get_length() : 0;
}

// The section's note list, made when the section has none.
rt::Ref<rt::DynArray> notesOf(const rt::Value& section) {
  // The new list is read back from the section after being set, so that callers push into the list
  // the section really holds.
  const auto& n = chart::names();
  if (auto list = chart::list(chart::field(section, n.sectionNotes))) return list;
  auto list = rt::make<rt::DynArray>();
  rt::Reflect::setField(section, n.sectionNotes, list);
  return chart::list(chart::field(section, n.sectionNotes));
}

// Compares exactly, without a tolerance, so a time must be passed on unrounded to find its entry
// again. A stored value that is not a number matches nothing.
bool sameNumber(const rt::Value& stored, double value) { return stored.isNumber() && stored.toFloat() == value; }

}  // namespace

// Inverse of how lanes are stored: 0 to 3 belong to the side the section's must-hit flag names, 4
// to 7 to the other side. With the flag on, a note with `noteData` 2 gives lane 2 if the player
// must press it and 6 if not. Events, at -1, pass through unchanged. The flag is that of the shown
// section, so the note must come from there.
int32_t ChartingState::chartLane(const rt::Ref<Note>& note) {
  if (note->noteData > -1 && note->mustPress != chart::flag(currentSection(), chart::names().mustHitSection))
    return note->noteData + 4;
  return note->noteData;
}

// Builds one chart entry, selects it and redraws. Called with nothing it places at the pointer;
// `doANoteThing` passes all three values instead.
void ChartingState::addNote(rt::Value strum, rt::Value data, rt::Value type) {
  const auto& n = chart::names();
  // The cursor's y is scaled to the section's length first: in a section of 3 beats, a y of 320
  // becomes 240. The result counts from the top of the grid, hence the section's start time is
  // added.
  const double time = strum.isNull() ? getStrumTime(dummyArrow->y * getSectionBeats() / 4, false) + sectionStartTime()
                                     : strum.toFloat();
  // Column 0 is the event column and yields -1. With cells of 40, x 125 gives 2.125 and so lane 2,
  // while x 30 gives -0.25, which floors to -1; truncating would wrongly give lane 0.
  const int32_t lane =
      data.isNull() ? rt::floorInt((VxG::mouse->x - GRID_SIZE) / static_cast<double>(GRID_SIZE)) : data.toInt();
  const int32_t typeIndex = type.isNull() ? currentType : type.toInt();
  // An index outside the list, such as the -1 `updateNoteUI` can leave in `currentType`, becomes a
  // null type name.
  const rt::Value typeName =
      typeIndex >= 0 && typeIndex < curNoteTypes->length() ? rt::Value(curNoteTypes->get(typeIndex)) : rt::Value();

  if (lane >= 0) {
    auto list = notesOf(currentSection());
    list->push(chart::listOf({time, lane, 0, typeName}));
    // Taken back from the list so that the selection refers to the list's own entry, which
    // `deleteNote` and `selectNote` compare with.
    curSelectedNote = chart::list(list->get(list->length() - 1));
  } else {
    rt::Value name = chart::at(eventStuff->get(chosenEvent()), 0);
    rt::Value value1 = value1InputText ? rt::Value(value1InputText->text) : rt::Value("");
    rt::Value value2 = value2InputText ? rt::Value(value2InputText->text) : rt::Value("");
    auto events = chart::list(chart::field(_song, n.events));
    if (!events) {
      _song->set(n.events, rt::make<rt::DynArray>());
      events = chart::list(_song->get(n.events));
    }
    // An event entry is a time and a group of [name, value 1, value 2] triples, so several events
    // can share one time. A new group holds just one, hence index 0 below.
    events->push(chart::listOf({time, chart::listOf({chart::listOf({name, value1, value2})})}));
    curSelectedNote = chart::list(events->get(events->length() - 1));
    curEventSelected = 0;
  }
  changeEventSelected();

  // With Control held, a twin goes to the same arrow on the other side: lane 1 also fills 5, and 6
  // also fills 2. The first note stays the selected one.
  if (lane >= 0 && pressed(VxKey::CONTROL)) notesOf(currentSection())->push(chart::listOf({time, (lane + 4) % 8, 0, typeName}));

  if (strumTimeInputText && curSelectedNote) strumTimeInputText->set_text("" + curSelectedNote->get(0).toText());
  updateGrid();
  updateNoteUI();
}

// Finds the chart entry behind a drawn note by its time and lane and removes the first match only,
// so of two stacked notes one remains. `updateGrid` rebuilds the drawn notes at the end, so
// callers should not go on using the ones they had.
void ChartingState::deleteNote(const rt::Ref<Note>& note) {
  const int32_t lane = chartLane(note);
  if (note->noteData > -1) {
    if (auto list = chart::list(chart::field(currentSection(), chart::names().sectionNotes))) {
      for (int32_t i = 0; i < list->length(); ++i) {
        const rt::Value entry = list->get(i);
        if (sameNumber(chart::at(entry, 0), note->strumTime) && sameNumber(chart::at(entry, 1), lane)) {
          // The selection is dropped along with the entry; otherwise the note panel would go on
          // editing a note no longer in the chart.
          if (entry == rt::Value(curSelectedNote)) curSelectedNote = nullptr;
          list->removeAt(i);
          break;
        }
      }
    }
  } else if (auto events = chart::list(chart::field(_song, chart::names().events))) {
    for (int32_t i = 0; i < events->length(); ++i) {
      const rt::Value entry = events->get(i);
      // Events have no lane, so the time alone decides, and the whole group at that time goes.
      if (sameNumber(chart::at(entry, 0), note->strumTime)) {
        if (entry == rt::Value(curSelectedNote)) {
          curSelectedNote = nullptr;
          changeEventSelected();
        }
        events->removeAt(i);
        break;
      }
    }
  }
  updateGrid();
}

// Skips the entry already selected, so selecting again at a spot with two stacked notes switches
// to the other one. When nothing else matches, the selection stays as it was.
void ChartingState::selectNote(const rt::Ref<Note>& note) {
  const int32_t lane = chartLane(note);
  const rt::Value selected(curSelectedNote);
  if (note->noteData > -1) {
    if (auto list = chart::list(chart::field(currentSection(), chart::names().sectionNotes))) {
      for (const rt::Value& entry : *list) {
        if (entry != selected && chart::length(entry) > 2 && sameNumber(chart::at(entry, 0), note->strumTime) &&
            sameNumber(chart::at(entry, 1), lane)) {
          curSelectedNote = chart::list(entry);
          break;
        }
      }
    }
  } else if (auto events = chart::list(chart::field(_song, chart::names().events))) {
    for (const rt::Value& entry : *events) {
      if (entry != selected && sameNumber(chart::at(entry, 0), note->strumTime)) {
        curSelectedNote = chart::list(entry);
        // Starts at the last event of the group: a group of three gives index 2.
        curEventSelected = chart::length(chart::at(entry, 1)) - 1;
        break;
      }
    }
  }
  changeEventSelected();
  updateGrid();
  updateNoteUI();
}

// Toggles a note at the strum line: a note of lane `d` under the receptor is deleted, and
// otherwise one is added at time `cs` with type index `style`.
void ChartingState::doANoteThing(double cs, int32_t d, int32_t style) {
  bool deleted = false;
  auto receptor = rt::dynamicCast<vexel::VxObject>(strumLineNotes->members->get(d));
  if (receptor && receptor->overlaps(curRenderedNotes)) {
    // One note at most goes; deleting rebuilds (and destroys) the drawn notes, so the
    // walk goes over a copy and ends there.
    std::vector<rt::Ref<Note>> drawn;
    curRenderedNotes->forEachAliveDo([&](const rt::Ref<vexel::VxBasic>& m) {
      if (auto note = rt::dynamicCast<Note>(m)) drawn.push_back(note);
    });
    for (const auto& note : drawn) {
      // The point lies one pixel inside the receptor, which settles the side, while `noteData`
      // only runs from 0 to 3: lane 6 is compared as 2.
      if (note->overlapsPoint(vexel::math::VxPoint::weak(receptor->x + 1, strumLine->y + 1)) &&
          note->noteData == rt::imod(d, 4)) {
        deleteNote(note);
        deleted = true;
        break;
      }
    }
  }
  if (!deleted) addNote(cs, d, style);
}

// The step is rounded up before it is added, so 37.5 adds 38 and -37.5 takes off 37. The length
// stops at 0: 20 with a step of -50 becomes 0. Events have no element 2 and are left alone.
void ChartingState::changeNoteSustain(double value) {
  if (curSelectedNote && chart::has(curSelectedNote, 2)) {
    const double length = curSelectedNote->get(2).toFloat() + std::ceil(value);
    curSelectedNote->set(2, std::max(length, 0.0));
  }
  updateNoteUI();
  updateGrid();
}

// Wraps around the group: in a group of three, one step on from index 2 gives 0, and one step back
// from 0 gives 2. Without a selected event the index returns to 0.
void ChartingState::changeEventSelected(int32_t change) {
  if (curSelectedNote && chart::isEvent(curSelectedNote)) {
    const int32_t count = chart::length(curSelectedNote->get(1));
    curEventSelected += change;
    if (curEventSelected < 0) curEventSelected = count - 1;
    else if (curEventSelected >= count) curEventSelected = 0;
    if (selectedEventText)
      selectedEventText->set_text("Selected Event: " + rt::String(rt::intToText(curEventSelected + 1)) + " / " +
                                  rt::intToText(count));
  } else {
    curEventSelected = 0;
    if (selectedEventText) selectedEventText->set_text("Selected Event: None");
  }
  updateNoteUI();
}

// Joins the first element of each triple, so a group of "Hey!" and "Play Sound" reads "Hey!, Play
// Sound". An empty group gives an empty text.
rt::String ChartingState::getEventName(const rt::Value& names) {
  rt::String joined = "";
  const int32_t count = chart::length(names);
  for (int32_t i = 0; i < count; ++i) {
    if (i > 0) joined = joined + ", ";
    joined = joined + chart::at(chart::at(names, i), 0).toText();
  }
  return joined;
}

rt::Ref<rt::DynArray> ChartingState::getNotes() {
  auto out = rt::make<rt::DynArray>();
  const rt::Value notes = chart::field(_song, chart::names().notes);
  // Pushes one entry for each section, even one without notes, so positions in the result match
  // section indexes.
  for (int32_t i = 0; i < chart::length(notes); ++i)
    out->push(chart::field(chart::at(notes, i), chart::names().sectionNotes));
  return out;
}

// Appends to the end of the chart without moving `curSec` or redrawing; that is left to the
// caller. The song's tempo is stored although `changeBPM` is off, so the section panel's tempo
// stepper has a value to show.
void ChartingState::addSection(double sectionBeats) {
  const auto& n = chart::names();
  auto section = rt::make<rt::Record>();
  section->set(n.sectionBeats, sectionBeats);
  section->set(n.bpm, chart::field(_song, n.bpm));
  section->set(n.changeBPM, false);
  section->set(n.mustHitSection, true);
  section->set(n.gfSection, false);
  section->set(n.altAnim, false);
  section->set(n.sectionNotes, rt::make<rt::DynArray>());
  auto notes = chart::list(chart::field(_song, n.notes));
  if (!notes) {
    _song->set(n.notes, rt::make<rt::DynArray>());
    notes = chart::list(_song->get(n.notes));
  }
  notes->push(section);
}

void ChartingState::changeSection(int32_t sec, bool updateMusic) {
  bool rebuilt = false;
  const int32_t count = chart::length(chart::field(_song, chart::names().notes));
  if (sec >= 0 && sec < count) {
    // Set before anything else, because the start time, the beats and the panels below are all
    // worked out for the section now shown.
    curSec = sec;
    if (updateMusic) {
      if (auto& music = VxG::sound->music) {
        music->pause();
        music->set_time(sectionStartTime());
      }
      pauseAndSetVocalsTime();
      updateCurStep();
    }
    const double beats = getSectionBeats();
    // A next section that starts after the music ends counts as 0 beats, so moving to the last
    // section can itself call for a new grid.
    const double nextBeats = sectionStartTime(1) > musicLength() ? 0 : getSectionBeats(curSec + 1);
    // The grid's layout depends on the beats of both sections, so going from 4 beats to 3 rebuilds
    // the layer, while equal lengths only need the notes redrawn.
    if (beats != lastSecBeats || nextBeats != lastSecBeatsNext) {
      reloadGridLayer();
      rebuilt = true;
    } else {
      updateGrid();
    }
    updateSectionUI();
  } else if (count > 0) {
    // The count test keeps this from recursing without end: with at least one section, index 0 is
    // in range and the second call takes the first branch.
    changeSection();
  }
  if (auto& music = VxG::sound->music) Conductor::songPosition = music->get_time();
  if (!rebuilt) updateWaveform();
}

void ChartingState::resetSection(bool songBeginning) {
  updateGrid();
  auto& music = VxG::sound->music;
  if (music) {
    music->pause();
    music->set_time(sectionStartTime());
  }
  if (songBeginning) {
    // Both the time and `curSec` must be changed before the calls below, which bring the vocals,
    // the step, the grid and the panels to the new position.
    if (music) music->set_time(0);
    curSec = 0;
  }
  pauseAndSetVocalsTime();
  updateCurStep();
  updateGrid();
  updateSectionUI();
  updateWaveform();
}

void ChartingState::clearEvents() {
  _song->set(chart::names().events, rt::make<rt::DynArray>());
  updateGrid();
}

// Empties the note lists only; the sections keep their beats, tempo and flags, and the events stay
// in the chart.
void ChartingState::clearSong() {
  const rt::Value notes = chart::field(_song, chart::names().notes);
  const int32_t count = chart::length(notes);
  for (int32_t i = 0; i < count; ++i)
    rt::Reflect::setField(chart::at(notes, i), chart::names().sectionNotes, rt::make<rt::DynArray>());
  updateGrid();
}

// Tells the two kinds of entry apart by shape: a note has an element 2, its sustain length, while
// an event ends after its group.
void ChartingState::updateNoteUI() {
  if (!curSelectedNote) return;
  if (chart::has(curSelectedNote, 2)) {
    if (stepperSusLength) stepperSusLength->set_value(curSelectedNote->get(2).toFloat());
    if (chart::has(curSelectedNote, 3)) {
      const rt::String type = curSelectedNote->get(3).toText();
      // Selecting a note also sets the type that `addNote` gives to the next one. A type at index
      // 3 is labelled "3. " and its name; the first type and one not in the list get a blank
      // label.
      currentType = curNoteTypes->indexOf(type);
      selectDropDownLabel(noteTypeDropDown,
                          currentType <= 0 ? rt::String("") : rt::String(rt::intToText(currentType)) + ". " + type);
    }
  } else {
    const rt::Value shown = chart::at(curSelectedNote->get(1), curEventSelected);
    selectDropDownLabel(eventDropDown, chart::at(shown, 0).toText());
    // Read only after the label has been chosen, since the index comes from the drop-down's
    // selected item. Index 0 or an unreadable id leaves the description as it was.
    const std::optional<int32_t> chosen = dropDownIndex(eventDropDown);
    if (descText && chosen && *chosen > 0 && *chosen < eventStuff->length())
      descText->set_text(chart::at(eventStuff->get(*chosen), 1).toText());
    if (value1InputText) value1InputText->set_text(chart::at(shown, 1).toText());
    if (value2InputText) value2InputText->set_text(chart::at(shown, 2).toText());
  }
  if (strumTimeInputText) strumTimeInputText->set_text("" + curSelectedNote->get(0).toText());
}

// Widgets are checked for null one by one, so this can run before the panels have been built.
void ChartingState::updateSectionUI() {
  const auto& n = chart::names();
  const rt::Value sec = currentSection();
  if (stepperBeats) stepperBeats->set_value(getSectionBeats());
  if (check_mustHitSection) check_mustHitSection->set_checked(chart::flag(sec, n.mustHitSection));
  if (check_gfSection) check_gfSection->set_checked(chart::flag(sec, n.gfSection));
  if (check_altAnim) check_altAnim->set_checked(chart::flag(sec, n.altAnim));
  if (check_changeBPM) check_changeBPM->set_checked(chart::flag(sec, n.changeBPM));
  if (stepperSectionBPM) stepperSectionBPM->set_value(chart::field(sec, n.bpm).toFloat());
  updateHeads();
}

void ChartingState::updateJsonData() {
  for (int32_t i = 1; i <= 2; ++i) {
    const rt::String number = rt::intToText(i);
    const rt::Value record = loadCharacterFile(_song->get("player" + number).toText());
    // `characterFailed` is read straight after the load because the next pass loads another
    // character. A failed one gets the "face" icon, while its vocals suffix still comes from the
    // record that was returned, or is empty when that names none.
    characterData->set("iconP" + number, characterFailed ? rt::Value("face") : chart::field(record, "healthicon"));
    const rt::Value vocals = chart::field(record, "vocals_file");
    characterData->set("vocalsP" + number, vocals.isNull() ? rt::Value("") : vocals);
  }
}

}  // namespace states::editors
