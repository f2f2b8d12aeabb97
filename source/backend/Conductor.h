#pragma once
// The song clock every screen playing music shares: the tempo with the beat and step
// lengths that follow from it, the song position, the tempo map of the current chart,
// conversions between song time, steps and beats, and the hit judgement. Static state
// only; the class can be made but its instances hold nothing.
#include <cstdint>

#include "runtime/Array.h"
#include "runtime/Record.h"
#include "runtime/Reflect.h"

namespace backend {

class Rating;

// Tempo changes are records: stepTime (Int), songTime (Float, ms), bpm, stepCrochet.
using TempoMap = rt::Array<rt::Ref<rt::Record>>;
using RatingList = rt::Array<rt::Ref<Rating>>;

class Conductor : public rt::Object {
  RT_CLASS(Conductor, rt::Object, "backend.Conductor")
 public:
  static double bpm;
  static double crochet;      // one beat, ms
  static double stepCrochet;  // one step, ms
  static double songPosition;
  static double offset;
  static double safeZoneOffset;
  static rt::Ref<TempoMap> bpmChangeMap;

  // Sets the tempo with the beat and step lengths that follow from it.
  static double set_bpm(double newBpm);
  static double calculateCrochet(double bpm);
  // Replaces the tempo map with the changes of the chart, in chart order.
  static void mapBPMChanges(const rt::Value& song);
  // The last change at or before the time (or step), or one built from the current tempo.
  static rt::Ref<rt::Record> getBPMFromSeconds(double time);
  static rt::Ref<rt::Record> getBPMFromStep(double step);
  // A tempo change's field names, made once and interned: changes are read every frame.
  struct ChangeFields {
    rt::String stepTime = rt::String::intern("stepTime");
    rt::String songTime = rt::String::intern("songTime");
    rt::String bpm = rt::String::intern("bpm");
    rt::String stepCrochet = rt::String::intern("stepCrochet");
  };
  static const ChangeFields& changeFields();
  static double getCrotchetAtTime(double time);
  // The song time of the beat, in milliseconds.
  static double beatToSeconds(double beat);
  static double getStep(double time);
  static double getStepRounded(double time);
  static double getBeat(double time);
  static int32_t getBeatRounded(double time);
  // The section's "sectionBeats" as stored, or 4.
  static rt::Value getSectionBeats(const rt::Value& song, int32_t section);
  // The first rating whose window holds the difference, else the last; null for none.
  static rt::Ref<Rating> judgeNote(const rt::Ref<RatingList>& data, double diff = 0);
};

}  // namespace backend
