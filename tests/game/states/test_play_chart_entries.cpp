// Chart data no chart should hold, written into the song's chart file and pushed into
// PlayState.SONG by a mod script before the song starts again: both ways go through one
// check, so they make the same notes and events and say the same lines, and play goes on
// past them with the opponent and the bot hitting the notes.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "game/support/ScriptMisuseTest.h"
#include "runtime/FileSystem.h"
#include "runtime/Json.h"
#include "runtime/Trace.h"
#include "source/backend/ClientPrefs.h"
#include "source/backend/Song.h"

namespace {

using states::PlayState;

constexpr const char* kChartFile = "mods/data/prelude/prelude.json";
constexpr const char* kSaid = "PlayState.SONG: ";

// The values tried at each position, as HScript writes them; all but NaN are JSON too.
constexpr std::array<const char*, 8> kValues = {"Math.NaN", "1e300", "-1e300", "1e6", "-7", "\"x\"", "null", "[]"};
constexpr size_t kNaN = 0;

// Where an entry's line points: the note, the event entry, or the entry's first event.
enum class Kind { kNote, kEvent, kSubEvent };
constexpr Kind kNote = Kind::kNote, kEvent = Kind::kEvent, kSub = Kind::kSubEvent;

// One position of a note or event entry: the entry with "$" where the value goes, "@" for
// the case's time and "%" for its lane, and per value whether play makes a note or event
// of it ("x") and the fault said after the entry (none for a value taken as it is).
struct Position {
  const char* entry;
  Kind kind;
  const char* made;
  std::array<const char*, 8> fault;
};

constexpr const char* kNoTime = "its time is no number; it is skipped";
constexpr const char* kFar = "its time is not from -500000000 to 500000000 ms; it is skipped";
constexpr const char* kNoLane = "its lane is no number; it is skipped";
constexpr const char* kLane = "its lane is no whole number from 0 to 7; it is skipped";
constexpr const char* kNoSus = "its sustain length is no number from 0 up; it plays without one";
constexpr const char* kLong = "its sustain length is over 60000 ms; it is cut there";
constexpr const char* kNoList = "its events are no list; it is skipped";
constexpr const char* kName = "its name is no text; it is skipped";
constexpr const char* kType = "its type is no text or number; it plays without one";
constexpr const char* kValue1 = "its value 1 is no text or number; it is left out";
constexpr const char* kValue2 = "its value 2 is no text or number; it is left out";
constexpr const char* kOk = nullptr;

const Position kPositions[] = {
    // note entries: time, lane, sustain length, type
    {"[$, %, 0, null]", kNote, "---xx---", {kNoTime, kFar, kFar, kOk, kOk, kNoTime, kNoTime, kNoTime}},
    {"[@, $, 0, null]", kNote, "--------", {kNoLane, kLane, kLane, kLane, kLane, kNoLane, kNoLane, kNoLane}},
    {"[@, %, $, null]", kNote, "xxxxxxxx", {kNoSus, kLong, kNoSus, kLong, kNoSus, kNoSus, kNoSus, kNoSus}},
    {"[@, %, 0, $]", kNote, "xxxxxxxx", {kOk, kOk, kOk, kOk, kOk, kOk, kOk, kType}},
    // event entries: time, the list, a name, value 1, value 2
    {R"([$, [["Hey!", "BF", "0.1"]]])", kEvent, "---xx---", {kNoTime, kFar, kFar, kOk, kOk, kNoTime, kNoTime, kNoTime}},
    {"[@, $]", kEvent, "--------", {kNoList, kNoList, kNoList, kNoList, kNoList, kNoList, kNoList, kOk}},
    {R"([@, [[$, "BF", "0.1"]]])", kSub, "-----x--", {kName, kName, kName, kName, kName, kOk, kName, kName}},
    {R"([@, [["Set GF Speed", $, ""]]])", kSub, "xxxxxxxx", {kOk, kOk, kOk, kOk, kOk, kOk, kOk, kValue1}},
    {R"([@, [["Play Animation", "hey", $]]])", kSub, "xxxxxxxx", {kOk, kOk, kOk, kOk, kOk, kOk, kOk, kValue2}},
};

// One entry of the table: a position given a value, at its own time (between 0.3 and 3.5 s
// of the song; a time position's at the value's, if any) and, for a note, in the
// opponent's section on their lane 1 or the player's lane 5 in turn.
struct Case {
  const Position* position;
  size_t value;
  int index;  // in its list: section 1's notes or the events
  int time;
};

// The file's cases first: the NaN ones, which only a script can give, come last in each
// list, so every other entry has the same place either way.
std::vector<Case> cases() {
  std::vector<Case> all;
  int notes = 0, events = 0;
  for (const bool nan : {false, true})
    for (const Position& p : kPositions)
      for (size_t v = 0; v < kValues.size(); ++v) {
        if ((v == kNaN) != nan) continue;
        int& index = p.kind == kNote ? notes : events;
        all.push_back({&p, v, index, 300 + (p.kind == kNote ? 100 : 80) * index});
        ++index;
      }
  return all;
}

std::string replaced(std::string text, char mark, const std::string& by) {
  for (size_t at; (at = text.find(mark)) != std::string::npos;) text.replace(at, 1, by);
  return text;
}

// The case's entry, its value spelled as given.
std::string entryText(const Case& c, const std::string& value) {
  std::string text = replaced(c.position->entry, '@', std::to_string(c.time));
  text = replaced(text, '%', c.index % 2 == 0 ? "1" : "5");
  return replaced(text, '$', value);
}

// Where the case's line starts.
std::string lineStart(const Case& c) {
  const std::string n = std::to_string(c.index);
  if (c.position->kind == kNote) return std::string(kSaid) + "section 1's note " + n + " (";
  return std::string(kSaid) + "event " + n + (c.position->kind == kSub ? "'s sub-event 0 (" : " (");
}

bool inTheFile(const Case& c) { return c.value != kNaN; }
bool timed(const Case& c) { return c.position->entry[1] == '$'; }
bool isEvent(const std::string& made) { return made.rfind("event", 0) == 0; }

// The lines the trace holds from the source ("PlayState.SONG" or a chart file), each as
// play says it, in the order of their texts. (The debug text shows the newest lines only,
// as many as fit the screen; it traces every line.)
std::vector<std::string> traced(const rt::TraceCapture& trace, const std::string& source) {
  std::vector<std::string> lines;
  const std::string from = source + ": ";
  for (const std::string& line : trace.lines())
    if (const size_t at = line.find(from); at != std::string::npos)
      lines.push_back(kSaid + line.substr(at + from.size()));
  std::sort(lines.begin(), lines.end());
  return lines;
}
constexpr const char* kPlay = "PlayState.SONG";

// What play made of the chart: each head note and each queued event, as text, by its time.
using Made = std::multimap<double, std::string>;

class ChartEntries : public gametest::MisuseTest {
 protected:
  void SetUp() override {
    MisuseTest::SetUp();
    backend::ClientPrefs::data->gameplaySettings->set("practice", true);
    backend::ClientPrefs::data->gameplaySettings->set("botplay", true);
  }

  // The lists of the table's entries, JSON or HScript (which leaves out the NaN cases).
  static std::string listOf(bool notes, bool json) {
    std::string list = "[";
    for (const Case& c : cases()) {
      if ((c.position->kind == kNote) != notes || (json && !inTheFile(c))) continue;
      if (list.size() > 1) list += ", ";
      list += entryText(c, kValues[c.value]);
    }
    return list + "]";
  }

  // The song's chart with section 0 holding no notes, section 1 (the opponent's) the
  // table's, and the table's events, written as the song's chart file and read.
  void writeChart() {
    const rt::Ref<rt::Record> song = chart();
    const auto sections = song->get("notes").as<rt::DynArray>();
    rt::Reflect::setField(sections->get(0), "sectionNotes", rt::make<rt::DynArray>());
    rt::Reflect::setField(sections->get(1), "sectionNotes", rt::Json::parse(listOf(true, true)));
    song->set("events", rt::Json::parse(listOf(false, true)));
    writeFile(kChartFile, rt::Json::stringify(rt::record({{"song", song}})).text());
    chart();
  }

  Made made() const {
    Made out;
    for (const auto& note : *game->unspawnNotes) {
      if (note->isSustainNote) continue;
      std::ostringstream text;
      text << "lane " << note->noteData << (note->mustPress ? " player" : " opponent") << ", sustain "
           << note->sustainLength << " in " << note->tail->length() << ", type "
           << rt::Value(note->noteType).toText().text();
      out.emplace(note->strumTime, text.str());
    }
    for (const auto& event : *game->eventNotes)
      out.emplace(event->get("strumTime").toFloat(), "event " + event->get("event").toText().text() + " (" +
                                                         event->get("value1").toText().text() + ", " +
                                                         event->get("value2").toText().text() + ")");
    return out;
  }

  // The chart's lines on the debug text, in the order of their texts.
  std::vector<std::string> chartLines() const {
    std::vector<std::string> lines;
    for (const std::string& line : debugLines())
      if (line.rfind(kSaid, 0) == 0) lines.push_back(line);
    std::sort(lines.begin(), lines.end());
    return lines;
  }

  // Plays on past the last case's time: the state stays current, and every head note up
  // to there was hit by its side.
  void playsPastTheNotes() {
    std::vector<rt::Ref<objects::Note>> heads;
    for (const auto& note : *game->unspawnNotes)
      if (!note->isSustainNote) heads.push_back(note);
    playsOn(5, 3600, 10000);
    int player = 0, opponent = 0;
    for (const auto& note : heads) {
      if (note->strumTime > 3500) continue;
      SCOPED_TRACE(note->strumTime);
      EXPECT_TRUE(note->mustPress ? note->wasGoodHit : note->hitByOpponent);
      ++(note->mustPress ? player : opponent);
    }
    EXPECT_GT(player, 5);
    EXPECT_GT(opponent, 5);
  }
};

// Each note position (time, lane, sustain length, type) and each event position (time,
// the list, a name, value 1, value 2) given NaN, 1e300, -1e300, 1e6, -7, a text, null and
// an empty list.
TEST_F(ChartEntries, AFileAndAScriptGiveTheSameNotesEventsAndLinesAndPlayGoesOn) {
  // A script's: the song's own chart, changed and started again.
  std::vector<std::string> scriptLines;
  {
    rt::TraceCapture trace;
    restartWith("PlayState.SONG.notes[0].sectionNotes = [];\n  PlayState.SONG.notes[1].sectionNotes = " +
                listOf(true, false) + ";\n  PlayState.SONG.events = " + listOf(false, false) + ";");
    ASSERT_FALSE(HasFatalFailure());
    scriptLines = traced(trace, kPlay);
  }
  const Made byScript = made();
  playsPastTheNotes();

  // A file's: read with its faults said, then played.
  rt::TraceCapture trace;
  writeChart();
  const std::vector<std::string> readLines = traced(trace, kChartFile);
  play();
  const Made byFile = made();
  const std::vector<std::string> fileLines = traced(trace, kPlay);
  playsPastTheNotes();
  EXPECT_EQ(readLines, fileLines) << "as the file was read";

  // What play made and said of each case.
  Made expected = byScript;
  std::vector<std::string> expectedLines = scriptLines;
  size_t madeCases = 0;
  for (const Case& c : cases()) {
    SCOPED_TRACE(entryText(c, kValues[c.value]));
    const bool note = c.position->kind == kNote;
    const auto ofItsKind = [&](const std::string& made) { return isEvent(made) != note; };
    // A time position's entry is found by its value's time, when it has one.
    const bool made = c.position->made[c.value] == 'x';
    madeCases += made;
    if (!timed(c) || made) {
      const double time = timed(c) ? rt::Json::parse(kValues[c.value]).toFloat() : c.time;
      const auto [from, to] = byScript.equal_range(time);
      EXPECT_EQ(std::count_if(from, to, [&](const auto& at) { return ofItsKind(at.second); }), made ? 1 : 0);
    }
    std::vector<std::string> said;
    for (const std::string& line : scriptLines)
      if (line.rfind(lineStart(c), 0) == 0) said.push_back(line);
    const char* fault = c.position->fault[c.value];
    ASSERT_EQ(said.size(), fault ? 1u : 0u);
    if (fault && inTheFile(c)) {
      // The entry, or its event, as the lines show a list.
      rt::Value shown = rt::Json::parse(entryText(c, kValues[c.value]));
      if (c.position->kind == kSub) shown = rt::Reflect::getIndex(rt::Reflect::getIndex(shown, 1), 0);
      EXPECT_EQ(said[0], lineStart(c) + shown.toText().text() + "): " + fault);
    } else if (fault) {
      EXPECT_NE(said[0].find("NaN"), std::string::npos) << said[0];
      EXPECT_TRUE(said[0].ends_with(std::string("): ") + fault)) << said[0];
    }
    if (inTheFile(c)) continue;
    // The file holds no NaN: the script's note or event and line are its alone.
    for (auto [at, end] = expected.equal_range(c.time); at != end;)
      at = ofItsKind(at->second) ? expected.erase(at) : std::next(at);
    std::erase_if(expectedLines, [&](const std::string& line) { return line.rfind(lineStart(c), 0) == 0; });
  }
  // And the song's events file's.
  size_t songEvents = 0;
  backend::chart::forEachEvent(backend::Song::loadFromJson("events", "prelude")->get("events"),
                               [&](const backend::chart::EventEntry&) { ++songEvents; });
  EXPECT_EQ(byScript.size(), madeCases + songEvents) << "nothing else made";
  EXPECT_EQ(byFile, expected);
  EXPECT_EQ(fileLines, expectedLines);
}

// Section fields play cannot read, each in a section of its own after the song's two: the
// file's reader sets each to what play reads it as and says so, and so does the set-up on
// a script's record; play goes on.
TEST_F(ChartEntries, SectionFieldsPlayCannotReadAreSetRightAndSaidFromAFileAndAScript) {
  struct Field {
    const char* name;
    const char* value;  // as HScript writes it; JSON too unless NaN
    const char* fault;  // after "section N's "
    const char* after;  // the field then, as JSON
  };
  const Field fields[] = {
      {"sectionNotes", "5", "notes (\"sectionNotes\": 5) are no list; it has none", "[]"},
      {"sectionNotes", "\"x\"", "notes (\"sectionNotes\": \"x\") are no list; it has none", "[]"},
      {"sectionBeats", "-7", "length (\"sectionBeats\": -7) is no number of beats from 0 to 1000; it lasts 4", "4"},
      {"sectionBeats", "1e300", "length (\"sectionBeats\": 1e+300) is no number of beats from 0 to 1000; it lasts 4",
       "4"},
      {"sectionBeats", "\"4\"", "length (\"sectionBeats\": \"4\") is no number of beats from 0 to 1000; it lasts 4",
       "4"},
      {"sectionBeats", "Math.NaN", "length (\"sectionBeats\": NaN) is no number of beats from 0 to 1000; it lasts 4",
       "4"},
      {"mustHitSection", "1", "flag (\"mustHitSection\": 1) is neither true nor false; it reads as true", "true"},
      {"gfSection", "\"yes\"", "flag (\"gfSection\": \"yes\") is neither true nor false; it reads as false", "false"},
      {"altAnim", "[]", "flag (\"altAnim\": []) is neither true nor false; it reads as false", "false"},
      {"changeBPM", "0", "flag (\"changeBPM\": 0) is neither true nor false; it reads as false", "false"},
  };
  constexpr int kFirst = 2;
  for (const bool json : {false, true}) {
    SCOPED_TRACE(json ? "from the file" : "from a script");
    std::string sections, pushes;
    std::vector<std::string> lines;
    int index = kFirst;
    for (const Field& f : fields) {
      if (json && std::string(f.value) == "Math.NaN") continue;
      sections +=
          std::string(sections.empty() ? "" : ", ") + "{\"sectionNotes\": [], \"" + f.name + "\": " + f.value + "}";
      pushes += std::string("PlayState.SONG.notes.push({sectionNotes: [], ") + f.name + ": " + f.value + "});\n  ";
      lines.push_back(kSaid + ("section " + std::to_string(index++) + "'s ") + f.fault);
    }
    rt::TraceCapture trace;
    if (json) {
      const rt::Ref<rt::Record> song = chart();
      const auto list = song->get("notes").as<rt::DynArray>();
      const auto added = rt::Json::parse("[" + sections + "]").as<rt::DynArray>();
      for (const rt::Value& section : added->items()) list->push(section);
      writeFile(kChartFile, rt::Json::stringify(rt::record({{"song", song}})).text());
      chart();
      play();
    } else {
      restartWith(pushes);
      ASSERT_FALSE(HasFatalFailure());
    }
    std::sort(lines.begin(), lines.end());
    EXPECT_EQ(traced(trace, json ? kChartFile : kPlay), lines);
    if (json) {
      EXPECT_EQ(traced(trace, kPlay), std::vector<std::string>()) << "set right as it was read";
    }
    index = kFirst;
    for (const Field& f : fields) {
      if (json && std::string(f.value) == "Math.NaN") continue;
      const rt::Value section = rt::Reflect::getIndex(PlayState::SONG->get("notes"), index++);
      EXPECT_EQ(rt::Json::stringify(rt::Reflect::field(section, f.name)).text(), f.after) << f.name << " " << f.value;
    }
    playsOn(5);
  }
}

// A section field a script changed while the song plays is set right and said as the
// section comes, once.
TEST_F(ChartEntries, ASectionFieldChangedInPlayIsSetRightAndSaidWhenTheSectionComes) {
  start("PlayState.SONG.notes[1].mustHitSection = 'yes';", false);
  EXPECT_EQ(chartLines(), std::vector<std::string>());
  playsOn(5, 2600, 10000);
  EXPECT_EQ(game->curSection, 1);
  const std::vector<std::string> said = {
      "PlayState.SONG: section 1's flag (\"mustHitSection\": \"yes\") is neither true nor false; it reads as false"};
  EXPECT_EQ(chartLines(), said);
  EXPECT_EQ(rt::Reflect::field(rt::Reflect::getIndex(PlayState::SONG->get("notes"), 1), "mustHitSection"),
            rt::Value(false));
}

// The chart's scroll speed outside what play shows is held to it, and no number is the
// plain speed, said from the file as it is read and as play takes it, and from a script's
// record as play takes it; a chart that gives none scrolls at the plain speed unsaid.
TEST_F(ChartEntries, AScrollSpeedPlayCannotShowIsHeldToItsRangeOrPlainAndSaid) {
  struct Speed {
    const char* value;  // as HScript writes it; JSON too unless NaN
    double plays;
    const char* fault;  // none for a speed taken as it is
  };
  const Speed speeds[] = {
      {"1e300", 100, "its scroll speed (\"speed\": 1e+300) is outside 0.1 to 100; it scrolls at 100"},
      {"0.01", 0.1, "its scroll speed (\"speed\": 0.01) is outside 0.1 to 100; it scrolls at 0.1"},
      {"\"fast\"", 1, "its scroll speed (\"speed\": \"fast\") is no number; it scrolls at 1"},
      {"Math.NaN", 1, "its scroll speed (\"speed\": NaN) is no number; it scrolls at 1"},
      {"2.5", 2.5, nullptr},
      {"null", 1, nullptr},
  };
  for (const Speed& s : speeds) {
    for (const bool json : {false, true}) {
      if (json && std::string(s.value) == "Math.NaN") continue;
      SCOPED_TRACE(std::string(s.value) + (json ? " from the file" : " from a script"));
      rt::TraceCapture trace;
      if (json) {
        const rt::Ref<rt::Record> song = chart();
        song->set("speed", rt::Json::parse(s.value));
        writeFile(kChartFile, rt::Json::stringify(rt::record({{"song", song}})).text());
        chart();
        rt::FileSystem::deleteFile(kChartFile);
        play();
      } else {
        restartWith(std::string("PlayState.SONG.speed = ") + s.value + ";");
        ASSERT_FALSE(HasFatalFailure());
      }
      EXPECT_DOUBLE_EQ(game->songSpeed, s.plays);
      const std::vector<std::string> said = chartLines();
      EXPECT_EQ(said, s.fault ? std::vector<std::string>{kSaid + std::string(s.fault)} : std::vector<std::string>());
      if (json && s.fault) {
        const std::vector<std::string> read = trace.lines();
        EXPECT_TRUE(std::any_of(read.begin(), read.end(), [&](const std::string& line) {
          return line.ends_with(std::string(kChartFile) + ": " + s.fault);
        }));
      }
      playsOn(5);
    }
  }
}

}  // namespace
