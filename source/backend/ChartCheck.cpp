/*
 * Holds a chart to what play can take, reporting each fault as a line of text with its outcome.
 * checkRecord and checkSection mend the record in place: its lists, section lengths and flags.
 * readNote, readEvent and forEachEvent leave the lists as they are and hand out checked entries,
 * skipping those that cannot be played. checkEntries runs these readers over a whole chart just
 * for their lines, and scrollSpeed settles the speed in the same spirit. Faults travel as strings
 * in which null means none.
 */
#include "source/backend/ChartCheck.h"

#include <algorithm>
#include <cmath>

#include "runtime/Json.h"
#include "source/backend/ChartData.h"

namespace backend::chart {

namespace {

rt::String number(double v) { return rt::Value::exactFloat(v).toText(); }
rt::String ordinal(int32_t i) { return rt::Value(i).toText(); }

// A field's value as the lines show it: a number or flag as its text, a text as its JSON
// ("120" stays quoted), anything else as its text.
rt::String shown(const rt::Value& v) { return v.isString() ? rt::Json::stringify(v) : v.toText(); }
rt::String named(const rt::String& name, const rt::Value& v) { return "(\"" + name + "\": " + shown(v) + ")"; }

// Why play cannot take a song time, or null when it can.
rt::String timeFault(const rt::Value& time) {
  if (!time.isNumber() || std::isnan(time.toFloat())) return "its time is no number";
  // Both ends of the range are allowed. Infinity fails here, while NaN has already been turned
  // away above.
  if (!(std::fabs(time.toFloat()) <= kLatestTime))
    return "its time is not from " + number(-kLatestTime) + " to " + number(kLatestTime) + " ms";
  return rt::String();
}

// Where an entry is, for its lines ("section 1's note 0", "event 2's sub-event 0"): made
// into text only for a fault, since play walks every entry of a chart several times.
struct Place {
  const char* kind;  // "section " or "event "
  int32_t index;
  const char* part;  // "'s note ", "'s sub-event " or null
  int32_t of;
  rt::String text() const {
    const rt::String whole = kind + ordinal(index);
    return part ? whole + part + ordinal(of) : whole;
  }
};

// An entry or event that is null or no list is skipped; the list otherwise.
rt::Ref<rt::DynArray> listOrSkip(const rt::Value& v, const Place& place, const Report& report) {
  // An empty list passes too; its missing parts are judged by the caller.
  if (auto list = v.as<rt::DynArray>()) return list;
  if (report)
    report(place.text() + (v.isNull() ? rt::String(" is null") : " (" + shown(v) + ") is not a list") +
           "; it is skipped");
  return nullptr;
}

// Says the entry's fault and what play does about it.
void say(const Report& report, const Place& place, const rt::Value& entry, const rt::String& fault,
         const char* outcome) {
  if (report) report(place.text() + " (" + entry.toText() + "): " + fault + "; " + outcome);
}

// The time and the events of an event entry, or none when the entry is skipped.
std::optional<double> eventTime(const rt::Value& entry, int32_t index, const Report& report,
                                rt::Ref<rt::DynArray>& subEvents) {
  const Place place{"event ", index, nullptr, 0};
  const auto list = listOrSkip(entry, place, report);
  if (!list) return std::nullopt;
  const rt::Value time = list->get(0);
  rt::String fault = timeFault(time);
  // The assignment is intended: subEvents is filled only once the time has passed, so callers may
  // use it only when a time came back. Testing the time first also means an entry gives one line
  // at most.
  if (fault.isNull() && !(subEvents = list->get(1).as<rt::DynArray>())) fault = "its events are no list";
  if (fault.isNull()) return time.toFloat();
  say(report, place, entry, fault, "it is skipped");
  return std::nullopt;
}

// A name that is no text costs this sub-event alone, and its neighbours are still read. A bad
// value costs only itself: the event is still returned, with that value left null.
std::optional<EventEntry> subEvent(double time, const rt::Ref<rt::DynArray>& subEvents, int32_t index, int32_t sub,
                                   const Report& report) {
  const Place place{"event ", index, "'s sub-event ", sub};
  const auto list = listOrSkip(subEvents->get(sub), place, report);
  if (!list) return std::nullopt;
  const rt::Value name = list->get(0);
  if (!name.isString()) {
    say(report, place, list, "its name is no text", "it is skipped");
    return std::nullopt;
  }
  EventEntry event{time, name.asString(), rt::String(), rt::String()};
  for (int32_t k : {1, 2}) {
    const rt::Value value = list->get(k);
    rt::String& into = k == 1 ? event.value1 : event.value2;
    // Text, numbers and flags pass and are stored as text, so 0.5 arrives as "0.5". A null value
    // leaves the null string and gives no line.
    if (!value.isObject()) {
      if (!value.isNull()) into = value.toText();
    } else {
      say(report, place, list, "its value " + ordinal(k) + " is no text or number", "it is left out");
    }
  }
  return event;
}

}  // namespace

rt::String notesFault(const rt::Value& sections) {
  if (sections.isNull()) return "no notes";
  if (!sections.as<rt::DynArray>()) return "\"notes\" is not a list";
  return rt::String();
}

// Changes the chart itself, so code that runs later finds lists where it expects them. report is
// called here and in checkSection without a test, so it must hold a function; the readers below
// also accept an empty one.
void checkRecord(const rt::Ref<rt::Record>& chart, const Report& report) {
  const Names& n = names();
  const rt::Value sections = chart->get(n.notes);
  if (const rt::String fault = notesFault(sections); !fault.isNull()) {
    report(fault + "; it plays without notes");
    chart->set(n.notes, rt::make<rt::DynArray>());
  } else {
    const auto list = sections.as<rt::DynArray>();
    for (int32_t s = 0; s < list->length(); ++s) checkSection(list, s, report);
  }
  const rt::Value events = chart->get(n.events);
  // A chart may have no events at all: null stays as it is without a line, and forEachEvent walks
  // nothing for it.
  if (!events.isNull() && !events.as<rt::DynArray>()) {
    report("\"events\" is not a list; it plays without events");
    chart->set(n.events, rt::make<rt::DynArray>());
  }
}

void checkSection(const rt::Ref<rt::DynArray>& sections, int32_t s, const Report& report) {
  const Names& n = names();
  const auto where = [s] { return Place{"section ", s, nullptr, 0}.text(); };
  const rt::Value value = sections->get(s);
  const auto section = value.as<rt::Record>();
  if (!section) {
    // Play, the tempo map and the old layout's conversion find no notes there, and the
    // later sections keep their places.
    report(where() + " is not a record (" + value.toText() + "); it stands empty");
    // Replaced and not removed, since sections are found by index: with a null at 1, section 2
    // stays at 2. The new record has no sectionBeats, so it counts as four beats long.
    sections->set(s, rt::record({{n.sectionNotes, rt::make<rt::DynArray>()}}));
    return;
  }
  const rt::Value notes = section->get(n.sectionNotes);
  if (!notes.isNull() && !notes.as<rt::DynArray>()) {
    report(where() + "'s notes " + named(n.sectionNotes, notes) + " are no list; it has none");
    section->set(n.sectionNotes, rt::make<rt::DynArray>());
  }
  const rt::Value beats = section->get(n.sectionBeats);
  // NaN fails the lower bound and is mended like any bad length. A missing length is left alone
  // because beatsOfSection already reads it as 4; -1 or the text "4" is reported and set to 4.
  if (!beats.isNull() && !(beats.isNumber() && beats.toFloat() >= 0 && beats.toFloat() <= kMostSectionBeats)) {
    report(where() + "'s length " + named(n.sectionBeats, beats) + " is no number of beats from 0 to " +
           number(kMostSectionBeats) + "; it lasts 4");
    section->set(n.sectionBeats, 4);
  }
  for (const rt::String* flag : {&n.mustHitSection, &n.gfSection, &n.altAnim, &n.changeBPM}) {
    const rt::Value v = section->get(*flag);
    if (v.isNull() || v.isBool()) continue;
    // Worked out once, so the line and the stored flag agree. After this the field is a real Bool
    // for later readers.
    const bool truth = v.toBool();
    report(where() + "'s flag " + named(*flag, v) + " is neither true nor false; it reads as " +
           (truth ? "true" : "false"));
    section->set(*flag, truth);
  }
}

// A bad time or lane drops the note, while a bad sustain or type is only mended, so one note can
// give two lines. The mending goes into the returned entry; the chart's list keeps its old values.
std::optional<NoteEntry> readNote(const rt::Value& value, int32_t section, int32_t index, const Report& report) {
  const Place place{"section ", section, "'s note ", index};
  const auto entry = listOrSkip(value, place, report);
  if (!entry) return std::nullopt;
  const rt::Value time = entry->get(0), lane = entry->get(1);
  if (const rt::String fault = timeFault(time); !fault.isNull()) {
    say(report, place, value, fault, "it is skipped");
    return std::nullopt;
  }
  const double code = lane.toFloat();
  if (!lane.isNumber() || std::isnan(code)) {
    say(report, place, value, "its lane is no number", "it is skipped");
    return std::nullopt;
  }
  // 2.5 fails the floor test and infinity the upper bound, so the cast to an Int below loses
  // nothing.
  if (!(code >= 0 && code < kLanes && code == std::floor(code))) {
    say(report, place, value, "its lane is no whole number from 0 to " + ordinal(kLanes - 1), "it is skipped");
    return std::nullopt;
  }
  // The sustain starts at 0 and stays there when the length proves faulty. The source list goes
  // along with the note.
  NoteEntry note{time.toFloat(), static_cast<int32_t>(code), 0, entry->get(3), entry};
  const rt::Value sustain = entry->get(2);
  const double length = sustain.toFloat();
  // Phrased as "not at least 0" so that NaN lands here with the negative lengths. A null sustain
  // is no number and gives the line too.
  if (!sustain.isNumber() || !(length >= 0)) {
    say(report, place, value, "its sustain length is no number from 0 up", "it plays without one");
  } else if (length > kLongestSustain) {
    say(report, place, value, "its sustain length is over " + number(kLongestSustain) + " ms", "it is cut there");
    note.sustain = kLongestSustain;
  } else {
    note.sustain = length;
  }
  // A null type is the normal case and gives no line.
  if (!note.type.isNull() && !note.type.isString() && !note.type.isNumber()) {
    say(report, place, value, "its type is no text or number", "it plays without one");
    note.type = rt::Value();
  }
  return note;
}

std::optional<EventEntry> readEvent(const rt::Value& entry, int32_t index, int32_t sub, const Report& report) {
  rt::Ref<rt::DynArray> subEvents;
  const std::optional<double> time = eventTime(entry, index, report, subEvents);
  // The time is tested first because subEvents may be null without one. A sub index outside the
  // list gives nothing and no line.
  if (!time || sub < 0 || sub >= subEvents->length()) return std::nullopt;
  return subEvent(*time, subEvents, index, sub, report);
}

void forEachEvent(const rt::Value& events, const std::function<void(const EventEntry&)>& visit, const Report& report) {
  // The entries and events there when the walk began: a visit may call a script that pushes
  // more into either list on every call.
  const auto entries = events.as<rt::DynArray>();
  const int32_t count = entries ? entries->length() : 0;
  // Two bounds: count leaves out entries added during the walk, and the live length ends it early
  // when a visit removes some. With three at the start and one removed in the first visit, i takes
  // only 0 and 1.
  for (int32_t i = 0; i < count && i < entries->length(); ++i) {
    rt::Ref<rt::DynArray> subEvents;
    const std::optional<double> time = eventTime(entries->get(i), i, report, subEvents);
    const int32_t subCount = time ? subEvents->length() : 0;
    for (int32_t k = 0; k < subCount && k < subEvents->length(); ++k)
      if (const auto event = subEvent(*time, subEvents, i, k, report)) visit(*event);
  }
}

// The notes and events read here are thrown away and the chart stays unchanged. Without a list of
// notes the first loop does not run, but the events are still checked.
void checkEntries(const rt::Ref<rt::Record>& chart, const Report& report) {
  const Names& n = names();
  const auto sections = chart->get(n.notes).as<rt::DynArray>();
  for (int32_t s = 0; sections && s < sections->length(); ++s) {
    const auto entries = chart::field(sections->get(s), n.sectionNotes).as<rt::DynArray>();
    for (int32_t i = 0; entries && i < entries->length(); ++i) readNote(entries->get(i), s, i, report);
  }
  forEachEvent(
      chart->get(n.events), [](const EventEntry&) {}, report);
}

// Gives the speed to scroll at and leaves the record as it is. Without a chart or a speed the
// result is kPlainSpeed and no line; a number within the limits, ends included, comes back
// unchanged.
double scrollSpeed(const rt::Ref<rt::Record>& chart, const Report& report) {
  using vexel::system::ranges::kFastestScroll, vexel::system::ranges::kSlowestScroll;
  const rt::Value speed = chart ? chart->get(names().speed) : rt::Value();
  const double value = speed.toFloat();
  if (speed.isNumber() && value >= kSlowestScroll && value <= kFastestScroll) return value;
  if (speed.isNull()) return kPlainSpeed;
  // Separates a number outside the limits, which moves to the nearer one, from a value that is no
  // number, which gives kPlainSpeed. Infinity is clamped like any large number; NaN has to be kept
  // out, since std::clamp would return it as it is.
  const bool held = speed.isNumber() && !std::isnan(value);
  const double taken = held ? std::clamp(value, kSlowestScroll, kFastestScroll) : kPlainSpeed;
  if (report)
    report("its scroll speed " + named(names().speed, speed) +
           (held ? " is outside " + number(kSlowestScroll) + " to " + number(kFastestScroll)
                 : rt::String(" is no number")) +
           "; it scrolls at " + number(taken));
  return taken;
}

}  // namespace backend::chart
