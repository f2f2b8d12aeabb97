// The note grid: the checkered background of the shown and the next section, and the
// notes, sustain bars and labels drawn over it, rebuilt after every change; the icons
// over the two halves.
#include <algorithm>
#include <cmath>
#include <vector>

#include "source/backend/ChartCheck.h"
#include "source/backend/ChartData.h"
#include "source/backend/Conductor.h"
#include "source/backend/Paths.h"
#include "source/states/editors/AttachedVxText.h"
#include "source/states/editors/ChartingState.h"
#include "vexel/VxG.h"
#include "vexel/addons/display/VxGridOverlay.h"
#include "vexel/math/VxMath.h"
#include "vexel/system/frontEnds/SoundFrontEnd.h"
#include "vexel/util/VxSave.h"

namespace states::editors {

using backend::Conductor;
using backend::Paths;
using objects::Note;
using vexel::VxG;
using vexel::text::VxTextBorderStyle;

namespace {

// Gives 0 when there is no music, so reloadGridLayer then treats a next section starting after
// time 0 as past the end of the song.
double musicLength() {
  auto& music = VxG::sound->music;
  return music ? music->get_length() : 0;
}

// Destroying a member takes it out of its group, so the walk goes over a copy.
void destroyMembers(const ChartingState::Group& group) {
  std::vector<rt::Ref<vexel::VxBasic>> living;
  group->forEachAliveDo([&](const rt::Ref<vexel::VxBasic>& member) { living.push_back(member); });
  for (const auto& member : living) vexel::util::VxDestroyUtil::discard(member);
  group->clear();
}

// A single pixel of the colour; callers scale it to the size they need, so no large picture is
// made for a plain line.
rt::Ref<vexel::VxSprite> block(double x, double y, int32_t color) {
  auto sprite = rt::make<vexel::VxSprite>(x, y);
  sprite->makeGraphic(1, 1, color);
  return sprite;
}

// A black line one pixel wide scaled to the size, crisp.
rt::Ref<vexel::VxSprite> line(double x, double y, double width, double height, double alpha = 1) {
  auto sprite = block(x, y, static_cast<int32_t>(0xFF000000u));
  sprite->setGraphicSize(width, height);
  sprite->updateHitbox();
  sprite->set_antialiasing(false);
  if (alpha != 1) sprite->set_alpha(alpha);
  return sprite;
}

rt::String labelFont() { return Paths::font("osdmono.ttf"); }

// A section's checkerboard, one pixel per cell scaled up; a section too short for one
// row at this zoom still gets one, so the grid always has a cell to click.
rt::Ref<vexel::VxSprite> sectionGrid(int32_t columns, double beats, double zoom) {
  // Four rows per beat at zoom 1: 4 beats give 16 rows, and 32 at zoom 2. With 0.2 beats the
  // product 0.8 is cut to 0 and raised to 1.
  const int32_t rows = std::max(1, rt::toInt(beats * 4 * zoom));
  auto grid = vexel::addons::display::VxGridOverlay::create(1, 1, columns, rows);
  grid->set_antialiasing(false);
  grid->scale.set(ChartingState::GRID_SIZE, ChartingState::GRID_SIZE);
  // Brings the sprite's width and height up to the scaled size. reloadGridLayer places the second
  // grid and the lines by those numbers, which would otherwise still count one pixel per cell.
  grid->updateHitbox();
  return grid;
}

}  // namespace

// Rebuilds the backgrounds and separator lines for the current section, zoom and beat counts, then
// has updateGrid draw the notes. Needed when the grid's size changes; for a change to notes alone
// updateGrid is enough.
void ChartingState::reloadGridLayer() {
  gridLayer->clear();
  const double z = zoom();
  gridBG = sectionGrid(columns, getSectionBeats(), z);

  auto* data = VxG::save ? VxG::save->data.as<rt::Record>().get() : nullptr;
  if (data && (data->get("chart_waveformInst").toBool() || data->get("chart_waveformVoices").toBool() ||
               data->get("chart_waveformOppVoices").toBool()))
    updateWaveform();

  int32_t layerHeight = rt::toInt(gridBG->get_height());
  // The next section is shown if it starts no later than the end of the music; a start exactly at
  // the end still counts.
  const bool foundNext = sectionStartTime(1) <= musicLength();
  if (foundNext) {
    nextGridBG = sectionGrid(columns, getSectionBeats(curSec + 1), z);
    layerHeight = rt::toInt(gridBG->get_height() + nextGridBG->get_height());
  } else {
    // A transparent pixel stands in when there is no next section, so nextGridBG is not null and
    // the placement below needs no special case.
    nextGridBG = rt::make<vexel::VxSprite>();
    nextGridBG->makeGraphic(1, 1, 0);
  }
  nextGridBG->set_y(gridBG->get_height());
  gridLayer->add(nextGridBG);
  gridLayer->add(gridBG);

  // Dims the next section with a black sheet at 0.4 opacity. It is nine cells wide: one event
  // column and eight lanes.
  if (foundNext)
    gridLayer->add(line(0, gridBG->get_height(), GRID_SIZE * 9, rt::toInt(nextGridBG->get_height()), 0.4));
  // Separates the two halves of four lanes, measured from the right edge; with nine columns the
  // line lies five cells from the left.
  gridLayer->add(line(gridBG->x + gridBG->get_width() - GRID_SIZE * 4, 0, 2, layerHeight));

  const int32_t beats = rt::toInt(getSectionBeats());
  // Starts at 1 because the first beat is the grid's top edge. At zoom 1 the line for i = 2 lies 8
  // cells down. A fractional beat count is cut to a whole number before the loop.
  for (int32_t i = 1; i < beats; ++i) {
    auto beatLine = block(gridBG->x, z * 4 * GRID_SIZE * i, static_cast<int32_t>(0x44FF0000u));
    beatLine->scale.set_x(gridBG->get_width());
    beatLine->updateHitbox();
    if (vortex) gridLayer->add(beatLine);
  }
  // Separates the event column from the first lane.
  gridLayer->add(line(gridBG->x + GRID_SIZE, 0, 2, layerHeight));

  updateGrid();

  // Records the beat counts this layer was built with; 0 means that no next section was drawn.
  lastSecBeats = getSectionBeats();
  lastSecBeatsNext = sectionStartTime(1) > musicLength() ? 0 : getSectionBeats(curSec + 1);
}

// Throws away the drawn notes, bars and labels and builds them again from the chart. The tempo is
// set before any note is made, because setupSusNote scales its bars by Conductor::stepCrochet.
void ChartingState::updateGrid() {
  const auto& n = chart::names();
  for (const Group& group :
       {curRenderedNotes, curRenderedSustains, curRenderedNoteType, nextRenderedNotes, nextRenderedSustains})
    destroyMembers(group);

  const rt::Value notes = chart::field(_song, n.notes);
  const rt::Value sec = chart::at(notes, curSec);
  if (chart::flag(sec, n.changeBPM) && chart::field(sec, n.bpm).toFloat() > 0) {
    Conductor::set_bpm(chart::field(sec, n.bpm).toFloat());
  } else {
    // Without a valid change of its own, the section inherits the tempo: the walk starts from the
    // song's BPM and the last flagged section before this one wins. With a song at 100, section 2
    // changed to 150 and section 5 to 120, section 4 plays at 150.
    double tempo = chart::field(_song, n.bpm).toFloat();
    for (int32_t i = 0; i < curSec; ++i) {
      const rt::Value earlier = chart::at(notes, i);
      if (chart::flag(earlier, n.changeBPM)) tempo = chart::field(earlier, n.bpm).toFloat();
    }
    Conductor::set_bpm(tempo);
  }

  const bool mustHit = chart::flag(sec, n.mustHitSection);
  const double beats = getSectionBeats();
  if (auto shown = chart::list(chart::field(sec, n.sectionNotes))) {
    for (int32_t i = 0; i < shown->length(); ++i) {
      const rt::Value value = shown->get(i);
      Entry entry = chart::list(value);
      if (!entry) continue;
      auto note = setupNoteData(entry, false);
      curRenderedNotes->add(note);
      if (note->sustainLength > 0) curRenderedSustains->add(setupSusNote(note, beats));
      // Read after setupNoteData, which may have replaced a numbered type by its name or removed
      // an empty one from the entry.
      const rt::Value type = entry->get(3);
      if (!type.isNull() && !note->noteType.isNull() && !note->noteType.empty()) {
        // The label shows the type's position in curNoteTypes, or a question mark for a type the
        // list does not have.
        const int32_t index = curNoteTypes->indexOf(type.toText());
        auto label = rt::make<AttachedVxText>(0, 0, 100, index < 0 ? rt::String("?") : rt::String(rt::intToText(index)), 24);
        label->setFormat(labelFont(), 24, static_cast<int32_t>(0xFFFFFFFFu), "center", VxTextBorderStyle::OUTLINE_FAST,
                         static_cast<int32_t>(0xFF000000u));
        label->xAdd = -32;
        label->yAdd = 6;
        label->set_borderSize(1);
        curRenderedNoteType->add(label);
        label->sprTracker = note;
      }
      // Lanes 0 to 3 belong to the side the section is set to and higher lanes to the other. In a
      // must-hit section lane 5 is therefore not the player's, while in any other section it is.
      note->mustPress = mustHit;
      if (entry->get(1).toInt() > 3) note->mustPress = !note->mustPress;
    }
  }

  // Events are kept in one list for the whole chart and not per section, so they are picked by
  // time.
  const rt::Ref<rt::DynArray> events = chart::list(chart::field(_song, n.events));
  // The event entries of [start, end) in the chart's order.
  auto eventsIn = [&events](double start, double end, const auto& each) {
    if (!events) return;
    for (int32_t i = 0; i < events->length(); ++i) {
      Entry entry = chart::list(events->get(i));
      if (!entry) continue;
      const double t = entry->get(0).toFloat();
      // The end is excluded so that an event on a boundary is drawn once: with sections starting
      // at 2000 and 4000, one at 4000 goes to the second.
      if (end > t && t >= start) each(entry);
    }
  };
  eventsIn(sectionStartTime(), sectionStartTime(1), [&](const Entry& entry) {
    auto note = setupNoteData(entry, false);
    curRenderedNotes->add(note);
    // Several events at one time are shown as a count and their names; a single one has room for
    // its time and both values.
    rt::String label = note->eventLength > 1
                           ? rt::String(rt::intToText(note->eventLength)) + " Events:\n" + note->eventName
                           : "Event: " + note->eventName + " (" + rt::intToText(rt::floorInt(note->strumTime)) +
                                 " ms)\nValue 1: " + note->eventVal1 + "\nValue 2: " + note->eventVal2;
    auto text = rt::make<AttachedVxText>(0, 0, 400, label, 12);
    text->setFormat(labelFont(), 12, static_cast<int32_t>(0xFFFFFFFFu), "right", VxTextBorderStyle::OUTLINE_FAST,
                    static_cast<int32_t>(0xFF000000u));
    text->xAdd = -410;
    text->set_borderSize(1);
    if (note->eventLength > 1) text->yAdd += 8;
    curRenderedNoteType->add(text);
    text->sprTracker = note;
  });

  // The last section has nothing after it to preview. Notes of the next section are drawn at 0.6
  // opacity to tell them from those of the current one.
  if (curSec < chart::length(notes) - 1) {
    if (auto next = chart::list(chart::field(chart::at(notes, curSec + 1), n.sectionNotes))) {
      for (int32_t i = 0; i < next->length(); ++i) {
        const rt::Value value = next->get(i);
        Entry entry = chart::list(value);
        if (!entry) continue;
        auto note = setupNoteData(entry, true);
        note->set_alpha(0.6);
        nextRenderedNotes->add(note);
        if (note->sustainLength > 0) nextRenderedSustains->add(setupSusNote(note, beats));
      }
    }
  }

  eventsIn(sectionStartTime(1), sectionStartTime(2), [&](const Entry& entry) {
    auto note = setupNoteData(entry, true);
    note->set_alpha(0.6);
    nextRenderedNotes->add(note);
  });
}

// Makes the sprite for a chart entry: slot 0 is the time, slot 1 the lane or the list of
// sub-events, slot 2 the sustain length or null for an event, slot 3 the note type. It can also
// rewrite slot 3 in the chart itself, so drawing the grid may change the entry.
rt::Ref<Note> ChartingState::setupNoteData(const Entry& entry, bool isNextSection) {
  const auto& n = chart::names();
  int32_t lane = entry->get(1).toInt();
  const double time = entry->get(0).toFloat();
  const rt::Value sus = entry->get(2);
  auto note = rt::make<Note>(time, rt::imod(lane, 4), nullptr, false, true);

  if (!sus.isNull()) {
    // The grid is first drawn before the note panel lists the types: a numbered type read
    // against the empty list would be dropped from the chart, so it waits for the list.
    if (!entry->get(3).isString() && (curNoteTypes->length() > 0 || !entry->get(3).isNumber())) {
      const int32_t index = entry->get(3).toInt();
      // A number becomes the name at that index. One outside the list becomes null, which the next
      // step takes out: with five types, 2 gives the third name and 9 leaves the note without a
      // type.
      entry->set(3, index >= 0 && index < curNoteTypes->length() ? rt::Value(curNoteTypes->get(index)) : rt::Value());
    }
    const rt::Value type = entry->get(3);
    // The length test limits the removal to entries that really store a fourth slot.
    if (entry->length() > 3 && (type.isNull() || (type.isString() && type.asString().empty()))) {
      const int32_t first = entry->indexOf(type);
      if (first >= 0) entry->removeAt(first);
    }
    note->sustainLength = sus.toFloat();
    // Read again because the steps above may have changed or removed it. A number still waiting
    // for the list is shown as an empty type but stays in the chart.
    const rt::Value shown = entry->get(3);
    note->set_noteType(shown.isNull() || shown.isNumber() ? rt::String() : shown.toText());
  } else {
    note->loadGraphic(rt::Value(Paths::image("eventArrow")));
    if (note->rgbShader) note->rgbShader->set_enabled(false);
    const rt::Value subEvents = entry->get(1);
    note->eventName = getEventName(subEvents);
    note->eventLength = chart::length(subEvents);
    // Matches the label in updateGrid, which prints the two values only when there are fewer than
    // two events.
    if (note->eventLength < 2) {
      const rt::Value first = chart::at(subEvents, 0);
      note->eventVal1 = chart::at(first, 1).toText();
      note->eventVal2 = chart::at(first, 2).toText();
    }
    note->noteData = -1;
    // Lane -1 puts the event in column 0 by the formula below, and keeps it out of the side swap.
    lane = -1;
  }

  note->setGraphicSize(GRID_SIZE, GRID_SIZE);
  note->updateHitbox();
  // The first column is for events, so lane 0 starts one cell in and lane 7 eight cells in.
  note->set_x(std::floor(lane * GRID_SIZE) + GRID_SIZE);
  // The preview uses the current section's halves. When the two sections are set to different
  // sides, the next one's notes move across by four cells, lane 1 to where lane 5 is and lane 5 to
  // where lane 1 is, so each side keeps its half.
  if (isNextSection && chart::flag(currentSection(), n.mustHitSection) !=
                           chart::flag(chart::at(chart::field(_song, n.notes), curSec + 1), n.mustHitSection)) {
    if (lane > 3) note->set_x(note->x - GRID_SIZE * 4);
    else if (lane > -1 && !sus.isNull()) note->set_x(note->x + GRID_SIZE * 4);
  }
  // Measured from the start of the current section for both sections, which puts the next
  // section's notes further down, over the second grid. Notes far above the top are held at -150.
  const double y = getYfromStrumNotes(time - sectionStartTime(), getSectionBeats(curSec));
  note->set_y(y < -150 ? -150 : y);
  return note;
}

ChartingState::Sprite ChartingState::setupSusNote(const rt::Ref<Note>& note, double) {
  const double z = zoom();
  // No longer than play makes one: a bar for any length the chart gives would be a picture
  // too large to make.
  const double length = std::min(note->sustainLength, backend::chart::kLongestSustain);
  // Sixteen steps map to sixteen cells at zoom 1, then one zoomed cell is added and half an
  // unzoomed cell taken off. Four steps give 4.5 cells at zoom 1 and 9.5 at zoom 2.
  const int32_t h =
      rt::floorInt(vexel::math::VxMath::remapToRange(length, 0, Conductor::stepCrochet * 16, 0, GRID_SIZE * 16 * z) +
                   GRID_SIZE * z - GRID_SIZE * 0.5);
  // Keeps very short sustains visible: at zoom 1 a quarter step would give 0.75 cells and is
  // raised to 1.
  const int32_t least = rt::toInt(GRID_SIZE * z / 2 + GRID_SIZE / 2.0);
  const int32_t height = std::max({h, least, 1});
  // The bar is 8 pixels wide, so 4 are taken off to centre it on the note's cell; it begins at the
  // middle of the cell's height.
  auto bar = rt::make<vexel::VxSprite>(note->x + GRID_SIZE * 0.5 - 4, note->y + GRID_SIZE / 2.0);
  bar->makeGraphic(8, height);
  return bar;
}

// The left half holds the lanes of the side the section is set to, so the player's icon goes left
// in a must-hit section and right otherwise. characterData must already hold both icon names.
void ChartingState::updateHeads() {
  const auto& n = chart::names();
  const rt::Value sec = currentSection();
  const rt::String player = characterData->get("iconP1").toText();
  const rt::String opponent = characterData->get("iconP2").toText();
  if (chart::flag(sec, n.mustHitSection)) {
    leftIcon->changeIcon(player);
    rightIcon->changeIcon(opponent);
  } else {
    leftIcon->changeIcon(opponent);
    rightIcon->changeIcon(player);
  }
  // Comes last because it replaces whichever icon the left half was just given.
  if (chart::flag(sec, n.gfSection)) leftIcon->changeIcon("gf");
}

}  // namespace states::editors
