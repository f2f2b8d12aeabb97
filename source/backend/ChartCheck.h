#pragma once
// The one check of a chart's data, for a chart file as it is read and for the record play
// takes (PlayState.SONG, which scripts may change at any time): the chart's lists, every
// section's fields, every note and event entry, and the scroll speed. Each fault goes to
// the caller's report in the chart's words ("section 1's note 0 ([3000,NaN,0]): its lane
// is no number; it is skipped"); the file's reader puts the file before it, play
// "PlayState.SONG: ".
//
// A list or a section field play cannot read is set to what play reads it as, so every
// reader of the section (the beat counting, the camera, the hits) sees one value. An
// entry is left as it is: the walks read it as play takes it and pass over one that makes
// no note or event, so a script that reads back what it wrote finds it there.
#include <cstdint>
#include <functional>
#include <optional>

#include "runtime/Array.h"
#include "runtime/Record.h"
#include "vexel/system/ScriptRanges.h"

namespace backend::chart {

using Report = std::function<void(const rt::String&)>;

// The song times a note or event may have, in ms: the song clock's.
constexpr double kLatestTime = vexel::system::ranges::kLongestSong;
// Lanes 0 to 3 are the section's singer's, 4 to 7 the other side's.
constexpr int32_t kLanes = 8;
// The longest sustain, in ms. At the fastest tempo a chart may have (a step of a quarter
// of a millisecond) it makes 240,001 pieces, fewer than a song may have notes; play cuts
// every sustain at the song's end besides.
constexpr double kLongestSustain = 60000;
// The most beats a section may last. A section is a bar or a phrase, which no song makes
// a thousand beats long; the chart editor draws a line a beat and a row a step.
constexpr double kMostSectionBeats = 1000;
// The scroll speed a chart that gives none, or no number, plays at.
constexpr double kPlainSpeed = 1;

// A note entry as play takes it.
struct NoteEntry {
  double time;                  // ms, within kLatestTime either side of 0
  int32_t lane;                 // 0 to kLanes - 1
  double sustain;               // ms, 0 to kLongestSustain
  rt::Value type;               // a text, a number (the built-in types' index) or null
  rt::Ref<rt::DynArray> entry;  // as the chart holds it
};

// One event of an event entry as play takes it.
struct EventEntry {
  double time;  // ms, within kLatestTime either side of 0
  rt::String name;
  rt::String value1, value2;  // null where the chart gives none
};

// Why a chart's "notes" cannot be played ("no notes", ""notes" is not a list"), or null
// when they are a list.
rt::String notesFault(const rt::Value& sections);
// "notes" that is no list becomes an empty list, each section is checked, and "events"
// that is neither null nor a list becomes an empty one.
void checkRecord(const rt::Ref<rt::Record>& chart, const Report& report);
// The section at the index: one that is no record stands empty; "sectionNotes" that is
// neither null nor a list becomes an empty list, "sectionBeats" that is neither null nor
// a number from 0 to kMostSectionBeats becomes 4, and a flag ("mustHitSection",
// "gfSection", "altAnim", "changeBPM") that is neither null nor true or false becomes
// the truth play reads in it.
void checkSection(const rt::Ref<rt::DynArray>& sections, int32_t index, const Report& report);

// The note play makes of the entry (section `section`'s note `index`), or none. An entry
// whose time or lane play cannot take is skipped; a sustain length that is no number from
// 0 plays without a sustain, one past kLongestSustain is cut there; a type that is no
// text, number or null plays as none.
std::optional<NoteEntry> readNote(const rt::Value& entry, int32_t section, int32_t index, const Report& report = {});
// The `sub`th event of the event entry (the chart's `index`th), or none: an entry that is
// no list, or whose time play cannot take or whose events are no list, is skipped, and so
// is an event that is no list or whose name is no text; a value that is a text, number or
// flag is taken as its text, any other is left out.
std::optional<EventEntry> readEvent(const rt::Value& entry, int32_t index, int32_t sub, const Report& report = {});
// Each event of the chart's event list as play takes it, each entry's faults said once.
void forEachEvent(const rt::Value& events, const std::function<void(const EventEntry&)>& visit,
                  const Report& report = {});
// The faults of every note and event entry of the chart, as play would pass over them.
void checkEntries(const rt::Ref<rt::Record>& chart, const Report& report);

// The scroll speed play takes from the chart's "speed": a number from the slowest to the
// fastest scroll play shows as it is, one outside held to the nearer end (said), anything
// else kPlainSpeed (said unless the chart gives none).
double scrollSpeed(const rt::Ref<rt::Record>& chart, const Report& report = {});

}  // namespace backend::chart
