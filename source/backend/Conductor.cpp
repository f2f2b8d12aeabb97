/*
 * Keeps one tempo for the running song and converts between milliseconds, steps and beats, a step
 * being a quarter of a beat. mapBPMChanges walks a chart's sections once and records where the
 * tempo changes. The conversions look up the record in force at a time or step through
 * changeInForce, then count on from that record's own start. Where no record applies they fall
 * back on the current bpm and stepCrochet, so set the tempo and build the map before converting.
 * Scripts reach the same static state by name, with range checks on the tempo, beat, step and
 * position they write.
 */
#include "source/backend/Conductor.h"

#include "runtime/Num.h"
#include "runtime/Trace.h"
#include "source/backend/BeatCounting.h"
#include "source/backend/Dyn.h"
#include "source/backend/Rating.h"
#include "source/backend/Song.h"
#include "vexel/system/ScriptRanges.h"

namespace backend {

namespace {

namespace ranges = vexel::system::ranges;

// The clock's tempo, beat and step set by name: past the tempos a chart may have, a beat
// lasts longer than a player waits, or a frame walks more steps than play can follow.
double checkedTempo(double bpm) { return ranges::tempo("set Conductor.bpm to", bpm); }
double checkedBeat(double ms) { return ranges::beatLength("set Conductor.crochet to", ms); }
double checkedStep(double ms) { return ranges::stepLength("set Conductor.stepCrochet to", ms); }
double checkedPosition(double ms) { return ranges::songTime("set Conductor.songPosition to", ms); }
// Scripts calling set_bpm by name come through here and are checked first; C++ callers use
// Conductor::set_bpm directly and must pass a usable tempo themselves.
double setBpmByName(double newBpm) { return Conductor::set_bpm(checkedTempo(newBpm)); }

}  // namespace

RT_REGISTER(Conductor)
void Conductor::bind(rt::ClassBuilder<Conductor>& c) {
  c.staticField("bpm", &Conductor::bpm);
  // The property's setter is set_bpm, so a write through it also updates crochet and stepCrochet.
  // Those two are registered as plain fields below: writing one by name leaves the other and bpm
  // as they were.
  c.staticProperty("bpm", [] { return bpm; }, &Conductor::set_bpm);
  c.staticCheckedBy("bpm", &checkedTempo);
  c.staticField("crochet", &Conductor::crochet);
  c.staticCheckedBy("crochet", &checkedBeat);
  c.staticField("stepCrochet", &Conductor::stepCrochet);
  c.staticCheckedBy("stepCrochet", &checkedStep);
  c.staticField("songPosition", &Conductor::songPosition);
  c.staticCheckedBy("songPosition", &checkedPosition);
  c.staticField("offset", &Conductor::offset);
  c.staticField("safeZoneOffset", &Conductor::safeZoneOffset);
  c.staticField("bpmChangeMap", &Conductor::bpmChangeMap);
  c.requiredStatic("bpmChangeMap");
  c.staticMethod("set_bpm", &setBpmByName, {"newBPM"});
  c.staticMethod("calculateCrochet", &Conductor::calculateCrochet, {"bpm"});
  c.staticMethod("mapBPMChanges", &Conductor::mapBPMChanges, {"song"});
  c.staticMethod("getBPMFromSeconds", &Conductor::getBPMFromSeconds, {"time"});
  c.staticMethod("getBPMFromStep", &Conductor::getBPMFromStep, {"step"});
  c.staticMethod("getCrotchetAtTime", &Conductor::getCrotchetAtTime, {"time"});
  c.staticMethod("beatToSeconds", &Conductor::beatToSeconds, {"beat"});
  c.staticMethod("getStep", &Conductor::getStep, {"time"});
  c.staticMethod("getStepRounded", &Conductor::getStepRounded, {"time"});
  c.staticMethod("getBeat", &Conductor::getBeat, {"time"});
  c.staticMethod("getBeatRounded", &Conductor::getBeatRounded, {"time"});
  c.staticMethod("getSectionBeats", &Conductor::getSectionBeats, {"song", "section"});
  c.staticMethod("judgeNote", &Conductor::judgeNote, {"arr", {"diff", 0}});
  c.constructor<>();
}

// These three starting values agree with each other: 60 / 100 * 1000 is 600 ms a beat, and a
// quarter of that is 150 ms a step. Change them together.
double Conductor::bpm = 100;
double Conductor::crochet = 600;
double Conductor::stepCrochet = 150;
double Conductor::songPosition = 0;
double Conductor::offset = 0;
double Conductor::safeZoneOffset = 0;
// Starts as an empty list, not null, because changeInForce throws on a null map while an empty one
// just yields the fallback record.
rt::Ref<TempoMap> Conductor::bpmChangeMap = rt::make<TempoMap>();

namespace {

double field(const rt::Ref<rt::Record>& change, const rt::String& name) { return change->get(name).toFloat(); }

rt::Ref<rt::Record> tempoChange(int32_t stepTime, double songTime, double tempo, double stepLength) {
  const Conductor::ChangeFields& f = Conductor::changeFields();
  return rt::record({{f.stepTime, stepTime},
                     {f.songTime, rt::Value::exactFloat(songTime)},
                     {f.bpm, rt::Value::exactFloat(tempo)},
                     {f.stepCrochet, rt::Value::exactFloat(stepLength)}});
}

// Every entry is visited; the last one at or before the point wins. An empty slot (a
// script's) is passed over, as every walk of a list of objects does.
rt::Ref<rt::Record> changeInForce(const rt::String& key, double point) {
  // The fallback starts at step 0 and time 0 with the clock's tempo at the moment of the call, so
  // the same time can convert differently after set_bpm when it lies before the first mapped
  // change. Negative times land here too.
  rt::Ref<rt::Record> change = tempoChange(0, 0, Conductor::bpm, Conductor::stepCrochet);
  if (!Conductor::bpmChangeMap) rt::throwNullObject();
  // The key picks the measure, songTime or stepTime. The walk does not stop early, so of two
  // entries at the same point the later one is used, and the list has to be in chart order for the
  // answer to be the nearest change.
  for (const auto& entry : *Conductor::bpmChangeMap)
    if (entry && field(entry, key) <= point) change = entry;
  return change;
}

}  // namespace

// Sets all three values together; 150 gives a beat of 400 ms and a step of 100 ms. There is no
// range check here, and a tempo of 0 would make both lengths infinite.
double Conductor::set_bpm(double newBpm) {
  crochet = calculateCrochet(newBpm);
  stepCrochet = crochet * 0.25;
  return bpm = newBpm;
}

double Conductor::calculateCrochet(double tempo) { return 60 / tempo * 1000; }

void Conductor::mapBPMChanges(const rt::Value& song) {
  // A new list replaces the old one instead of emptying it, so whoever still holds the previous
  // map keeps it unchanged.
  bpmChangeMap = rt::make<TempoMap>();
  double curBPM = dyn::get(song, "bpm").toFloat();
  // A tempo no chart may have (a script may have written it) changes nothing: the clock
  // would stand still or race. Play keeps the clock's tempo for such a chart.
  if (!Song::playableTempo(curBPM)) curBPM = bpm;
  int32_t totalSteps = 0;
  double totalPos = 0;
  const rt::Value sections = dyn::get(song, "notes");
  const int32_t count = dyn::length(sections);
  for (int32_t i = 0; i < count; ++i) {
    const rt::Value section = dyn::at(sections, i);
    if (dyn::isTrue(dyn::get(section, "changeBPM"))) {
      const double sectionBpm = dyn::get(section, "bpm").toFloat();
      // A section repeating the current tempo adds no record. One with an unplayable tempo is
      // passed over as well, and the tempo before it carries on.
      if (sectionBpm != curBPM && Song::playableTempo(sectionBpm)) {
        curBPM = sectionBpm;
        // Pushed before this section's steps are added to the totals, so the record marks the
        // section's first step. If one section of 16 steps at 100 BPM comes first, a change to 150
        // is stored with stepTime 16, songTime 2400 and stepCrochet 100.
        bpmChangeMap->push(tempoChange(totalSteps, totalPos, curBPM, calculateCrochet(curBPM) * 0.25));
      }
    }
    // Counted as the song's counters count it.
    const int32_t deltaSteps = beats::stepsOfSection(getSectionBeats(song, i).toFloat());
    totalSteps = beats::stepsAhead(totalSteps, deltaSteps);
    // Uses the tempo after any change in this section, since the change applies from its start. At
    // 100 BPM, 16 steps add 150 * 16 = 2400 ms.
    totalPos += calculateCrochet(curBPM) * 0.25 * deltaSteps;
  }
  RT_TRACE(rt::String("new BPM map VAVEZ ") + rt::Value(bpmChangeMap).toText());
}

// Built on the first call and shared from then on, so it does not depend on the order in which
// static objects are initialised.
const Conductor::ChangeFields& Conductor::changeFields() {
  static const ChangeFields made;
  return made;
}

rt::Ref<rt::Record> Conductor::getBPMFromSeconds(double time) { return changeInForce(changeFields().songTime, time); }

rt::Ref<rt::Record> Conductor::getBPMFromStep(double step) { return changeInForce(changeFields().stepTime, step); }

double Conductor::getCrotchetAtTime(double time) { return field(getBPMFromSeconds(time), changeFields().stepCrochet) * 4; }

// Finds the change by step, then adds the time since it. With a change to 150 BPM at step 16 and
// 2400 ms, beat 6 is step 24: 8 steps / 2.5 beats a second * 0.25 * 1000 = 800 ms, giving 3200.
double Conductor::beatToSeconds(double beat) {
  const ChangeFields& f = changeFields();
  const double step = beat * 4;
  auto change = getBPMFromStep(step);
  return field(change, f.songTime) +
         ((step - field(change, f.stepTime)) / (field(change, f.bpm) / 60)) * 0.25 * 1000;
}

// The reverse of beatToSeconds, in steps: with that same change, 3200 ms gives 16 + 800 / 100 =
// step 24. The result keeps its fraction.
double Conductor::getStep(double time) {
  const ChangeFields& f = changeFields();
  auto change = getBPMFromSeconds(time);
  return field(change, f.stepTime) + (time - field(change, f.songTime)) / field(change, f.stepCrochet);
}

// Rounds down the milliseconds since the change, not the step, so the result can still have a
// fraction: 2650.7 ms with a change at step 16, 2400 ms and 100 ms steps gives 16 + 250 / 100 =
// 18.5.
double Conductor::getStepRounded(double time) {
  const ChangeFields& f = changeFields();
  auto change = getBPMFromSeconds(time);
  return field(change, f.stepTime) + rt::floorInt(time - field(change, f.songTime)) / field(change, f.stepCrochet);
}

double Conductor::getBeat(double time) { return getStep(time) * 0.25; }

// The whole beat comes from flooring here: step 18.5 is beat 4.625 and gives 4. Before the song
// starts it goes down, not towards zero, so -300 ms at 100 BPM is beat -1.
int32_t Conductor::getBeatRounded(double time) { return rt::floorInt(getStepRounded(time) * 0.25); }

rt::Value Conductor::getSectionBeats(const rt::Value& song, int32_t section) {
  const rt::Value entry = dyn::at(dyn::get(song, "notes"), section);
  if (!entry.isNull()) {
    const rt::Value beats = rt::Reflect::field(entry, "sectionBeats");
    // A stored value is passed on unconverted, even 0; just a null section or a missing field gets
    // the default.
    if (!beats.isNull()) return beats;
  }
  return 4;
}

rt::Ref<Rating> Conductor::judgeNote(const rt::Ref<RatingList>& data, double diff) {
  if (!data) return nullptr;
  // An empty slot (a script's) rates nothing: the last rating there takes what the
  // windows before it miss.
  int32_t last = data->length() - 1;
  while (last >= 0 && !data->get(last)) --last;
  // The first window that is wide enough wins, so the list must run from the narrowest to the
  // widest. With windows 45, 90 and 135 and a wider last rating, a difference of 100 gets the
  // third. The comparison is signed, so callers pass the size of the difference: a negative one
  // would fit the first window that is not negative.
  for (int32_t i = 0; i < last; ++i) {
    const rt::Ref<Rating>& rating = (*data)[i];
    if (rating && !rating->hitWindow.isNull() && rating->hitWindow.toFloat() >= diff) return rating;
  }
  // The last rating is given without looking at its window, so it may have a null one. With no
  // rating in the list, last is -1 here.
  return data->get(last);
}

}  // namespace backend
