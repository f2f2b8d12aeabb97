// Song time against the grid: where sections start, how long they are, grid positions
// and times, and the step counter following the music.
#include <algorithm>
#include <cmath>

#include "source/backend/ChartData.h"
#include "source/backend/Conductor.h"
#include "source/states/editors/ChartingState.h"
#include "vexel/VxG.h"
#include "vexel/math/VxMath.h"
#include "vexel/system/frontEnds/SoundFrontEnd.h"

namespace states::editors {

using backend::Conductor;
using vexel::VxG;

namespace {

double musicTime() {
  auto& music = VxG::sound->music;
  return music ? music->get_time() : 0;
}

double remap(double value, double start1, double stop1, double start2, double stop2) {
  return vexel::math::VxMath::remapToRange(value, start1, stop1, start2, stop2);
}

// A section record's length in beats (4 when it names none).
double beatsOf(const rt::Value& section) {
  const rt::Value beats = chart::field(section, chart::names().sectionBeats);
  return beats.isNull() ? 4 : beats.toFloat();
}

}  // namespace

double ChartingState::zoom() const { return zoomList->get(curZoom); }

rt::Value ChartingState::currentSection() const { return chart::at(chart::field(_song, chart::names().notes), curSec); }

double ChartingState::sectionStartTime(int32_t add) {
  const auto& n = chart::names();
  double tempo = chart::field(_song, n.bpm).toFloat();
  double position = 0;
  // Called several times a frame on charts of hundreds of sections: the list is read
  // once and each section's fields straight from its record.
  const rt::Value notes = chart::field(_song, n.notes);
  const int32_t count = std::min(chart::length(notes), curSec + add);  // past the end adds nothing
  for (int32_t i = 0; i < count; ++i) {
    const rt::Value section = chart::at(notes, i);
    if (section.isNull()) continue;  // a missing section has no length
    if (chart::flag(section, n.changeBPM)) tempo = chart::field(section, n.bpm).toFloat();
    position += 60000 / tempo * beatsOf(section);
  }
  return position;
}

double ChartingState::getSectionBeats(rt::Value section) {
  const int32_t s = section.isNull() ? curSec : section.toInt();
  return beatsOf(chart::at(chart::field(_song, chart::names().notes), s));
}

double ChartingState::getStrumTime(double yPos, bool doZoomCalc) {
  const double f = doZoomCalc ? zoom() : 1;
  return remap(yPos, gridBG->y, gridBG->y + gridBG->get_height() * f, 0, 16 * Conductor::stepCrochet);
}

double ChartingState::getYfromStrum(double strumTime, bool doZoomCalc) {
  const double f = doZoomCalc ? zoom() : 1;
  return remap(strumTime, 0, 16 * Conductor::stepCrochet, gridBG->y, gridBG->y + gridBG->get_height() * f);
}

double ChartingState::getYfromStrumNotes(double strumTime, double beats) {
  const double value = strumTime / (beats * 4 * Conductor::stepCrochet);
  return GRID_SIZE * beats * 4 * zoom() * value + gridBG->y;
}

int32_t ChartingState::recalculateSteps(double add) {
  const auto& f = Conductor::changeFields();
  const double time = musicTime();
  int32_t lastStep = 0;
  double lastTime = 0;
  for (const rt::Ref<rt::Record>& change : *Conductor::bpmChangeMap) {
    if (!change) continue;
    if (time > change->get(f.songTime).toFloat()) {
      lastStep = change->get(f.stepTime).toInt();
      lastTime = change->get(f.songTime).toFloat();
    }
  }
  curStep = lastStep + rt::floorInt((time - lastTime + add) / Conductor::stepCrochet);
  updateBeat();
  return curStep;
}

}  // namespace states::editors
