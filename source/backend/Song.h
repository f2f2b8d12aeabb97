#pragma once
// Charts: one song at one difficulty, a record under the root key "song" read and
// changed by field name everywhere. Song finds a chart file (mod folders first), cleans
// and parses its text, chooses the stage folder and brings charts of the older layout up
// to date. The classes Song and Section also describe a chart and a section as
// instances, for scripts; the game itself builds neither.
#include <functional>

#include "runtime/Array.h"
#include "runtime/Record.h"
#include "runtime/Reflect.h"
#include "source/backend/ChartCheck.h"
#include "source/backend/ChartData.h"
#include "vexel/system/ScriptRanges.h"

namespace backend {

class Section : public rt::Object {
  RT_CLASS(Section, rt::Object, "backend.Section")
 public:
  rt::Ref<rt::DynArray> sectionNotes;
  double sectionBeats = 0;
  bool gfSection = false;
  bool mustHitSection = false;

  void construct(double sectionBeats = 4);
};

class Song : public rt::Object {
  RT_CLASS(Song, rt::Object, "backend.Song")
 public:
  rt::String song;
  rt::Ref<rt::DynArray> notes;
  rt::Ref<rt::DynArray> events;
  double bpm = 0;
  bool needsVoices = false;
  rt::String arrowSkin;
  rt::String splashSkin;
  rt::String gameOverChar;
  rt::String gameOverSound;
  rt::String gameOverLoop;
  rt::String gameOverEnd;
  bool disableNoteRGB = false;
  double speed = 0;
  rt::String stage;
  rt::String player1;
  rt::String player2;
  rt::String gfVersion;

  void construct(const rt::String& song, rt::Ref<rt::DynArray> notes, double bpm);

  // "data/" + folder + "/" + chart + ".json" (both in their path form), mod folders
  // first. A missing chart throws to the caller; so does one that cannot be played, with
  // its file and its first real problem (no JSON, no "song" record, no notes). Then the
  // chart check (ChartCheck.h) runs on it, each fault a diagnostic line after the file's
  // path: what it sets right is set, what play passes over stays.
  static rt::Ref<rt::Record> loadFromJson(const rt::String& jsonInput, const rt::String& folder);
  // The value of the root key "song" of strict JSON text.
  static rt::Value parseJSONshit(const rt::String& rawJson);
  // Moves "player3" to "gfVersion" and the events of the older layout out of the
  // sections, in place.
  static void onLoadJson(const rt::Value& songJson);
  // The chart a value stands for: a record is one; a Song (a script's) becomes a record of
  // its fields that are set, its Section elements records too. Null for anything else.
  static rt::Ref<rt::Record> chartOf(const rt::Value& value);

  // ---- what play makes of a chart ----
  // Most notes (heads and sustain pieces) a chart may make. A real chart stays far below:
  // a ten-minute song held in all eight lanes at 200 beats a minute makes about 64,000.
  static constexpr double kMostNotes = 250000;
  // The tempos a chart or a section may have, in beats a minute: those the song clock
  // takes by name (vexel/system/ScriptRanges.h says why).
  static constexpr double kSlowestTempo = vexel::system::ranges::kSlowestTempo;
  static constexpr double kFastestTempo = vexel::system::ranges::kFastestTempo;
  // Each note entry of the chart's sections as play takes it (chart::readNote), with its
  // section: an entry that makes no note is passed over, its fault handed to `report`
  // when one is given.
  template <class F>
  static void forEachNote(const rt::Ref<rt::Record>& chart, F&& visit, const chart::Report& report = {});
  // Where the chart's sustains end: the instrumental's length in ms, or without one a
  // section (four beats) after the last note.
  static double songEnd(const rt::Ref<rt::Record>& chart, double instrumentalMs);
  // A sustain of that length from that time, cut where the song ends (0 for none).
  static double cutSustain(double time, double length, double end);
  // The pieces play makes of a sustain: one a step from the head on, none under a step.
  static double sustainPieces(double length, double stepCrochet);
  // Heads and pieces play makes of the chart, sustains cut at the end.
  static double noteCount(const rt::Ref<rt::Record>& chart, double end);
  // Whether a chart or a section may have the tempo: a number from kSlowestTempo to
  // kFastestTempo.
  static bool playableTempo(double bpm);
  static bool playableTempo(const rt::Value& bpm);
  // Throws when a chart may not have the tempo, saying why; `where` names it first ("The
  // chart's tempo").
  static void refuseTempo(const rt::Value& bpm, const rt::String& where);
  // The chart file's checks of the record on a chart that play takes after scripts may
  // have changed it (PlayState.SONG, chart::checkRecord), each fault handed to `report`
  // in the chart file's words. A tempo a chart may not have is said too: the clock keeps
  // its own for the chart's, and the tempo map passes over a section's.
  static void checkForPlay(const rt::Ref<rt::Record>& chart, const std::function<void(const rt::String&)>& report);
  // Throws when the chart's tempo or a section's new one is no number from kSlowestTempo
  // to kFastestTempo, or when play would make more than kMostNotes of the chart, sustains
  // cut at the end of its instrumental (looked up by the chart's song).
  static void refuseUnplayable(const rt::Ref<rt::Record>& chart);
  // loadFromJson for a chart about to be played: one play could not make is refused too.
  static rt::Ref<rt::Record> loadPlayable(const rt::String& jsonInput, const rt::String& folder);
};

template <class F>
void Song::forEachNote(const rt::Ref<rt::Record>& chart, F&& visit, const chart::Report& report) {
  const chart::Names& names = chart::names();
  const auto sections = chart ? chart->get(names.notes).as<rt::DynArray>() : nullptr;
  for (int32_t s = 0; sections && s < sections->length(); ++s) {
    const rt::Value section = sections->get(s);
    const auto entries = chart::field(section, names.sectionNotes).as<rt::DynArray>();
    for (int32_t n = 0; entries && n < entries->length(); ++n)
      if (const auto note = chart::readNote(entries->get(n), s, n, report)) visit(section, *note);
  }
}

}  // namespace backend
