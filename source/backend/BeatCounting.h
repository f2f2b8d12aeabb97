#pragma once
// The step, beat and section counting the screen base and the overlay base share: the
// song clock's position (less the player's note offset) turned into counters, and the
// chart's sections followed forwards and recounted backwards. Owner is a class with
// the fields curSection, stepsToDo, curStep, curBeat, curDecStep, curDecBeat and the
// hooks stepHit and sectionHit.
#include <algorithm>
#include <climits>
#include <cstdint>

#include "runtime/Num.h"
#include "runtime/Record.h"
#include "runtime/Reflect.h"
#include "source/backend/ClientPrefs.h"
#include "source/backend/Conductor.h"
#include "source/backend/PlayRun.h"

namespace backend::beats {

// The chart's sections; null without a chart or without a list.
inline rt::Ref<rt::ArrayBase> chartSections() {
  if (!PlayRun::SONG) return nullptr;
  return PlayRun::SONG->get("notes").as<rt::ArrayBase>();
}

// Beats of the section at the index: its sectionBeats, 4 when there is no such section
// or it has none.
inline double beatsOfSection(int32_t index) {
  if (auto sections = chartSections()) {
    const rt::Value section = index >= 0 && index < sections->length() ? sections->getValue(index) : rt::Value();
    const rt::Value beats = rt::Reflect::field(section, "sectionBeats");
    if (!section.isNull() && !beats.isNull()) return beats.toFloat();
  }
  return 4;
}

// Steps of a section of that many beats, halves rounding up. A negative length would
// move the section counter back for ever; it counts as none, and no number as none too.
// Past an Int's steps (a script's length: the chart check holds a section's lower) the
// most an Int holds.
inline int32_t stepsOfSection(double beats) {
  const double steps = beats * 4;
  if (!(steps > 0)) return 0;
  return steps < INT32_MAX ? std::max(0, rt::roundInt(steps)) : INT32_MAX;
}
// The step a section that far ahead ends at: past an Int, the most it holds.
inline int32_t stepsAhead(int32_t step, int32_t steps) {
  return static_cast<int32_t>(std::min<int64_t>(static_cast<int64_t>(step) + steps, INT32_MAX));
}

template <class Owner>
void updateCurStep(Owner& o) {
  const Conductor::ChangeFields& f = Conductor::changeFields();
  const rt::Ref<rt::Record> change = Conductor::getBPMFromSeconds(Conductor::songPosition);
  const double steps = ((Conductor::songPosition - ClientPrefs::data->noteOffset) - change->get(f.songTime).toFloat()) /
                       change->get(f.stepCrochet).toFloat();
  const int32_t stepTime = change->get(f.stepTime).toInt();
  o.curDecStep = stepTime + steps;
  o.curStep = rt::iadd(stepTime, rt::floorInt(steps));
}

template <class Owner>
void updateBeat(Owner& o) {
  o.curBeat = rt::floorInt(o.curStep / 4.0);
  o.curDecBeat = o.curDecStep / 4;
}

// The most sections one update walks through, a section hit each: a frame of a tenth of a
// second (the longest a step takes) at the fastest tempo passes over 25, at ten times the
// speed 250. More is a jump of the clock (a script moved it, or slowed its rate), which
// would stall the game for as many hits.
constexpr int32_t kMostSectionsAWalk = 256;

// After a jump: the section the step falls in, counted from the song's start (past the
// chart's sections, of four beats each), is hit once.
template <class Owner>
void landSection(Owner& o) {
  const auto sections = chartSections();
  const int32_t count = sections ? sections->length() : 0;
  int64_t end = 0;
  int32_t section = 0;
  for (; section < count; ++section) {
    end += stepsOfSection(beatsOfSection(section));
    if (end > o.curStep) break;
  }
  if (end <= o.curStep) {
    const int64_t past = (o.curStep - end) / 16;
    section = static_cast<int32_t>(section + past);
    end += (past + 1) * 16;
  }
  o.curSection = section;
  o.stepsToDo = static_cast<int32_t>(std::min<int64_t>(end, INT32_MAX));
  o.sectionHit();
}

template <class Owner>
void updateSection(Owner& o) {
  if (o.stepsToDo < 1) o.stepsToDo = stepsOfSection(o.getBeatsOnSection());
  for (int32_t walked = 0; o.curStep >= o.stepsToDo; ++walked) {
    if (walked == kMostSectionsAWalk) return landSection(o);
    ++o.curSection;
    o.stepsToDo = stepsAhead(o.stepsToDo, stepsOfSection(o.getBeatsOnSection()));
    o.sectionHit();
  }
}

template <class Owner>
void rollbackSection(Owner& o) {
  if (o.curStep < 0) return;
  const int32_t lastSection = o.curSection;
  o.curSection = 0;
  o.stepsToDo = 0;
  auto sections = chartSections();
  const int32_t count = sections ? sections->length() : 0;
  for (int32_t i = 0; i < count; ++i) {
    if (sections->getValue(i).isNull()) continue;
    o.stepsToDo = stepsAhead(o.stepsToDo, stepsOfSection(o.getBeatsOnSection()));
    if (o.stepsToDo > o.curStep) break;
    ++o.curSection;
  }
  if (o.curSection > lastSection) o.sectionHit();
}

// One update's counting: the counters move, stepHit fires for a new step above 0, and
// with a chart the sections follow the direction the step went.
template <class Owner>
void count(Owner& o) {
  const int32_t oldStep = o.curStep;
  o.updateCurStep();
  o.updateBeat();
  if (oldStep == o.curStep) return;
  if (o.curStep > 0) o.stepHit();
  if (PlayRun::SONG) {
    if (oldStep < o.curStep) o.updateSection();
    else o.rollbackSection();
  }
}

}  // namespace backend::beats
