/*
 * Reads a chart file into a record, brings an older layout up to date and checks that the chart
 * can be played. loadFromJson finds and parses the text, then runs the checks around onLoadJson in
 * a fixed order, since some must come before the conversion and some after it. loadPlayable adds
 * the refusals by tempo and by note count, which rest on the tempo, sustain and song end helpers.
 * Faults that stop a chart are thrown; the others go to a report function.
 */
#include "source/backend/Song.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "platform/prism/Assets.h"
#include "platform/prism/Sound.h"
#include "runtime/Error.h"
#include "runtime/FileSystem.h"
#include "runtime/Json.h"
#include "runtime/Num.h"
#include "runtime/StringTools.h"
#include "runtime/Trace.h"
#include "source/backend/ChartData.h"
#include "source/backend/Conductor.h"
#include "source/backend/Dyn.h"
#include "source/backend/Files.h"
#include "source/backend/Paths.h"
#include "source/backend/StageData.h"

namespace backend {

RT_REGISTER(Section)
void Section::bind(rt::ClassBuilder<Section>& c) {
  c.field("sectionNotes", &Section::sectionNotes);
  c.field("sectionBeats", &Section::sectionBeats);
  c.field("gfSection", &Section::gfSection);
  c.field("mustHitSection", &Section::mustHitSection);
  c.constructor<double>({{"sectionBeats", 4}});
}

void Section::construct(double beats) {
  sectionBeats = beats;
  sectionNotes = rt::make<rt::DynArray>();
  gfSection = false;
  mustHitSection = true;
  RT_TRACE(rt::String("test created section: ") + rt::Value::exactFloat(beats).toText());
}

RT_REGISTER(Song)
void Song::bind(rt::ClassBuilder<Song>& c) {
  c.field("song", &Song::song);
  c.field("notes", &Song::notes);
  c.field("events", &Song::events);
  c.field("bpm", &Song::bpm);
  c.field("needsVoices", &Song::needsVoices);
  c.field("arrowSkin", &Song::arrowSkin);
  c.field("splashSkin", &Song::splashSkin);
  c.field("gameOverChar", &Song::gameOverChar);
  c.field("gameOverSound", &Song::gameOverSound);
  c.field("gameOverLoop", &Song::gameOverLoop);
  c.field("gameOverEnd", &Song::gameOverEnd);
  c.field("disableNoteRGB", &Song::disableNoteRGB);
  c.field("speed", &Song::speed);
  c.field("stage", &Song::stage);
  c.field("player1", &Song::player1);
  c.field("player2", &Song::player2);
  c.field("gfVersion", &Song::gfVersion);
  c.staticMethod("loadFromJson", &Song::loadFromJson, {"jsonInput", "folder"});
  c.staticMethod("parseJSONshit", &Song::parseJSONshit, {"rawJson"});
  c.staticMethod("onLoadJson", &Song::onLoadJson, {"songJson"});
  c.constructor<rt::String, rt::Ref<rt::DynArray>, double>({"song", "notes", "bpm"});
}

void Song::construct(const rt::String& name, rt::Ref<rt::DynArray> sections, double tempo) {
  song = name;
  notes = std::move(sections);
  bpm = tempo;
  needsVoices = true;
  disableNoteRGB = false;
  speed = 1;
  player1 = "bf";
  player2 = "dad";
  gfVersion = "gf";
}

namespace {

[[noreturn]] void refuseChart(const rt::String& file, const rt::String& problem) {
  rt::throwError(file + ": " + problem);
}

// The chart's text as a value. Whatever follows the last closing brace (a comment, stray
// bytes) is cut off first; when what is left is no JSON, the whole text is read to name
// its first real problem, which the cut may have moved (a file cut short would read as
// ending after its last brace).
rt::Value parseChartText(const rt::String& file, const rt::String& rawJson) {
  // The text comes in trimmed, so a file of nothing but blanks is refused here too.
  if (rawJson.empty()) refuseChart(file, "the file is empty");
  const std::string_view view = rawJson.view();
  const size_t brace = view.rfind('}');
  // For example, {"song":{}}xyz becomes {"song":{}}.
  const rt::String cut = brace == std::string_view::npos ? rt::String("") : rt::String(view.substr(0, brace + 1));
  try {
    return Song::parseJSONshit(cut);
  } catch (const rt::Thrown&) {
    try {
      return Song::parseJSONshit(rawJson);
    } catch (const rt::Thrown& whole) {
      refuseChart(file, whole.value().toText());
    }
  }
}

}  // namespace

rt::Ref<rt::Record> Song::loadFromJson(const rt::String& jsonInput, const rt::String& folder) {
  const rt::String key =
      "data/" + Paths::formatToSongPath(folder) + "/" + Paths::formatToSongPath(jsonInput) + ".json";
  rt::String rawJson;
  rt::String file = Paths::modFolders(key);
  // A mod's chart wins. Without one, a file on disk is tried before the preloaded asset of the
  // same id.
  if (files::isFile(file)) {
    rawJson = rt::trim(rt::FileSystem::readText(file));
  } else {
    file = Paths::getPath(key, "TEXT", nullptr, false);
    rt::String text = files::isFile(file) ? rt::FileSystem::readText(file) : prism::Assets::getText(file);
    if (text.isNull()) rt::throwError("There is no TEXT asset with an ID of \"" + file + "\"");
    rawJson = rt::trim(text);
  }
  // A "song" that is missing or is no record, such as a plain text, comes out of the cast as null
  // and is refused by the next line.
  rt::Ref<rt::Record> songJson = parseChartText(file, rawJson).as<rt::Record>();
  if (!songJson) refuseChart(file, "no \"song\" record");
  const chart::Report trace = [&file](const rt::String& fault) { RT_TRACE(file + ": " + fault); };
  // Asked for "events", the notes check, the record check, the stage's folder and the scroll speed
  // are all skipped; the conversion and the check of the entries still run.
  const bool eventsOnly = jsonInput == "events";
  if (!eventsOnly) {
    if (const rt::String fault = chart::notesFault(songJson->get("notes")); !fault.isNull()) refuseChart(file, fault);
    // Before the old layout's conversion, which reads every section.
    chart::checkRecord(songJson, trace);
    StageData::loadDirectory(songJson);
  }
  onLoadJson(songJson);
  // After it: what it turned into events is no note.
  chart::checkEntries(songJson, trace);
  if (!eventsOnly) chart::scrollSpeed(songJson, trace);
  return songJson;
}

namespace {
// An instance's fields that are set, as a record.
rt::Ref<rt::Record> recordOfFields(const rt::Value& instance) {
  auto out = rt::make<rt::Record>();
  for (const rt::String& name : rt::Type::getClass(instance)->fieldNames())
    if (rt::Value v = rt::Reflect::field(instance, name); !v.isNull()) out->set(name, std::move(v));
  return out;
}
}  // namespace

// A record comes back itself, not a copy, so changes to the result reach the caller's chart. A
// Song instance gives a new record, with its Section instances turned into records as well;
// sections of another kind are passed on as they are. Any other value gives null.
rt::Ref<rt::Record> Song::chartOf(const rt::Value& value) {
  if (auto chart = value.as<rt::Record>()) return chart;
  if (!value.as<Song>()) return nullptr;
  rt::Ref<rt::Record> chart = recordOfFields(value);
  if (const auto sections = chart->get("notes").as<rt::ArrayBase>()) {
    auto records = rt::make<rt::DynArray>();
    for (int32_t i = 0; i < sections->length(); ++i) {
      const rt::Value section = sections->getValue(i);
      records->push(section.as<Section>() ? rt::Value(recordOfFields(section)) : section);
    }
    chart->set("notes", records);
  }
  return chart;
}

rt::Value Song::parseJSONshit(const rt::String& rawJson) { return rt::Reflect::field(rt::Json::parse(rawJson), "song"); }

void Song::onLoadJson(const rt::Value& songJson) {
  // An older chart names this character "player3". The value is moved before the old field is set
  // to null; the other order would lose it.
  if (dyn::get(songJson, "gfVersion").isNull()) {
    rt::Reflect::setField(songJson, "gfVersion", dyn::get(songJson, "player3"));
    rt::Reflect::setField(songJson, "player3", rt::Value());
  }
  // Any "events" value, even an empty list, marks the chart as converted, so a second call moves
  // no more notes.
  if (!dyn::get(songJson, "events").isNull()) return;

  auto events = rt::make<rt::DynArray>();
  // The record gets the list while it is still empty; the loop below fills that same list.
  rt::Reflect::setField(songJson, "events", events);
  const rt::Value sections = dyn::get(songJson, "notes");
  const int32_t count = dyn::length(sections);
  for (int32_t s = 0; s < count; ++s) {
    const rt::Value notes = dyn::get(dyn::at(sections, s), "sectionNotes");
    auto list = notes.as<rt::ArrayBase>();
    // Missing section notes throw a null reference, while a value that is there but is no list is
    // passed over.
    if (!list) {
      if (notes.isNull()) rt::throwNullObject();
      continue;
    }
    int32_t i = 0;
    while (i < list->length()) {
      const rt::Value note = list->getValue(i);
      const rt::Value lane = dyn::at(note, 1);
      // A lane below 0 marks an event kept among the notes. With [100, -1, "a", "x", "y"] and
      // [200, 2, 0] in the list, the first becomes the event [100, [["a", "x", "y"]]] and only the
      // second stays. The index does not move on after a removal, because the next note slides
      // into the same place.
      if (lane.isNumber() && lane.toFloat() < 0) {
        auto inner = rt::make<rt::DynArray>();
        inner->push(dyn::at(note, 2));
        inner->push(dyn::at(note, 3));
        inner->push(dyn::at(note, 4));
        auto group = rt::make<rt::DynArray>();
        group->push(inner);
        auto event = rt::make<rt::DynArray>();
        event->push(dyn::at(note, 0));
        event->push(group);
        events->push(event);
        list->removeAt(i);
      } else {
        ++i;
      }
    }
  }
}

namespace {

// The tempo play counts the chart's notes by: its own, or the clock's where a chart may not
// have it (as play keeps it then).
double playedTempo(const rt::Ref<rt::Record>& chart) {
  const rt::Value tempo = chart ? chart->get(chart::names().bpm) : rt::Value();
  return Song::playableTempo(tempo) ? tempo.toFloat() : Conductor::bpm;
}

}  // namespace

double Song::songEnd(const rt::Ref<rt::Record>& chart, double instrumentalMs) {
  // The instrumental's length decides when there is one. Otherwise the end is one section of four
  // beats after the start of the last note: at 120 beats a minute, with the last note at 10000 ms,
  // 10000 + 4 * 500 = 12000.
  if (instrumentalMs > 0) return instrumentalMs;
  double last = 0;
  forEachNote(chart, [&](const rt::Value&, const chart::NoteEntry& note) { last = std::max(last, note.time); });
  const double section = Conductor::calculateCrochet(playedTempo(chart)) * 4;
  // The tempo may be the clock's, which playedTempo does not check, so a section length that is
  // not finite or not above 0 is left out.
  return std::isfinite(section) && section > 0 ? last + section : last;
}

double Song::cutSustain(double time, double length, double end) {
  const double room = end - time;
  // Written as negated comparisons so that NaN gives 0 as well. A sustain of 400 ms at 900 with
  // the end at 1000 is cut to 100; one starting at or after the end gets 0.
  if (!(length > 0) || !(room > 0)) return 0;
  return length < room ? length : room;
}

double Song::sustainPieces(double length, double stepCrochet) {
  if (!(stepCrochet > 0)) return 0;
  const double steps = std::floor(length / stepCrochet);
  // A sustain shorter than one step makes no pieces; a longer one makes one more than its whole
  // steps. With steps of 125 ms, 400 ms holds 3 whole steps and gives 4 pieces, while 100 ms gives
  // 0.
  return steps > 0 ? steps + 1 : 0;
}

double Song::noteCount(const rt::Ref<rt::Record>& chart, double end) {
  const double step = Conductor::calculateCrochet(playedTempo(chart)) * 0.25;
  double count = 0;
  forEachNote(chart, [&](const rt::Value&, const chart::NoteEntry& note) {
    // Each note counts for itself and for its sustain's pieces: 400 ms at 120 beats a minute makes
    // 1 + 4 = 5. The sum is a double, so a huge sustain cannot overflow it before it is compared
    // with the limit.
    count += 1 + sustainPieces(cutSustain(note.time, note.sustain, end), step);
  });
  return count;
}

// Both limits are themselves playable. NaN fails the comparisons and so is refused.
bool Song::playableTempo(double bpm) { return bpm >= kSlowestTempo && bpm <= kFastestTempo; }
bool Song::playableTempo(const rt::Value& bpm) { return bpm.isNumber() && playableTempo(bpm.toFloat()); }

// The clock counts beats by the tempo: at 0, below or past any number it stands still.
// Past the tempos a chart may have (Song.h), a beat lasts longer than a player waits or
// shorter than play can follow.
void Song::refuseTempo(const rt::Value& bpm, const rt::String& where) {
  if (playableTempo(bpm)) return;
  // NaN stands for whatever is no number, so the first refusal below catches it. After the two
  // tests only a tempo above the fastest is left, which is why the last throw has no condition.
  const double tempo = bpm.isNumber() ? bpm.toFloat() : std::nan("");
  // A number as its text, anything else as its JSON: "120" stays text.
  const rt::String at = where + " (\"bpm\": " + (bpm.isNumber() ? bpm.toText() : rt::Json::stringify(bpm)) + ")";
  const auto number = [](double v) { return rt::Value::exactFloat(v).toText(); };
  if (!(std::isfinite(tempo) && tempo > 0)) rt::throwError(at + " is no number of beats a minute above 0");
  if (tempo < Song::kSlowestTempo)
    rt::throwError(at + " is slower than " + number(Song::kSlowestTempo) +
                   " beats a minute: a beat would last more than 6 seconds, and the countdown's five beats more "
                   "than half a minute");
  rt::throwError(at + " is faster than " + number(Song::kFastestTempo) +
                 " beats a minute: a beat would last less than a millisecond, and a frame would pass over more "
                 "sections than play can follow");
}

namespace {

// Calls check(its tempo, what to call it, whether a section's) for the chart's tempo, then
// for each section's new one.
template <class Check>
void forEachTempo(const rt::Ref<rt::Record>& chart, const char* chartTempo, const char* section, Check&& check) {
  const auto& names = chart::names();
  check(chart->get(names.bpm), rt::String(chartTempo), false);
  const auto sections = chart::list(chart->get(names.notes));
  for (int32_t s = 0; sections && s < sections->length(); ++s) {
    const rt::Value entry = sections->get(s);
    // A section's tempo is looked at only when its change flag is set, so a leftover value in
    // another section refuses nothing.
    if (chart::flag(entry, names.changeBPM))
      check(chart::field(entry, names.bpm), section + rt::Value(s).toText() + "'s new tempo", true);
  }
}

}  // namespace

void Song::checkForPlay(const rt::Ref<rt::Record>& chart, const std::function<void(const rt::String&)>& report) {
  chart::checkRecord(chart, report);
  forEachTempo(chart, "its tempo", "section ", [&](const rt::Value& bpm, const rt::String& where, bool ofSection) {
    // Caught for each tempo separately, so one bad tempo does not hide those after it;
    // refuseUnplayable stops at the first.
    try {
      refuseTempo(bpm, where);
    } catch (const rt::Thrown& refused) {
      report(refused.value().toText() + (ofSection ? "; the tempo before it goes on" : "; the clock keeps its tempo"));
    }
  });
}

void Song::refuseUnplayable(const rt::Ref<rt::Record>& chart) {
  // Tempos come before the count: once they pass, playedTempo uses the chart's own tempo and not
  // the clock's.
  forEachTempo(chart, "The chart's tempo", "Section ",
               [](const rt::Value& bpm, const rt::String& where, bool) { refuseTempo(bpm, where); });
  // No instrumental: the chart's own notes say where it ends. One that cannot be read
  // refuses the song.
  double instrumental = 0;
  // With no sound the length stays 0, which sends songEnd to the notes.
  if (const auto sound = Paths::readInst(chart->get("song").toText())) instrumental = sound->get_length();
  const double count = noteCount(chart, songEnd(chart, instrumental));
  // Exactly the limit is still accepted.
  if (count > kMostNotes)
    rt::throwError("The chart makes " + rt::Value::exactFloat(count).toText() + " notes, more than the " +
                   rt::Value::exactFloat(kMostNotes).toText() + " a song can have");
}

rt::Ref<rt::Record> Song::loadPlayable(const rt::String& jsonInput, const rt::String& folder) {
  rt::Ref<rt::Record> chart = loadFromJson(jsonInput, folder);
  // Refusing needs the loaded record: by now the events of an older layout have left the note
  // lists.
  refuseUnplayable(chart);
  return chart;
}

}  // namespace backend
