/*
 * Loads chart and stage files from a temporary game folder and checks what comes out: the record,
 * the error text or the traced lines. A test writes its files by relative path, calls Song or
 * StageData, and compares the result mostly as JSON text. Charts go from finding the file through
 * trimming and parsing to the conversion of old layouts, and loadPlayable adds the checks on tempo
 * and sound. Loading a chart also sets the static stage folder, and the current mod folder decides
 * which file wins, so both are shared state that the tests depend on.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "game/support/SongModelState.h"
#include "game/support/StaticCall.h"
#include "game/support/TestAssets.h"
#include "game/support/WorkingFolder.h"
#include "runtime/Error.h"
#include "runtime/Json.h"
#include "runtime/Trace.h"
#include "source/backend/ChartCheck.h"
#include "source/backend/ChartData.h"
#include "source/backend/Mods.h"
#include "source/backend/Song.h"
#include "source/backend/StageData.h"

using backend::Song;
using backend::StageData;

namespace {

class SongTest : public ::testing::Test {
 protected:
  // Relative paths such as "mods/data/..." are resolved inside this folder, so a test that changes
  // the working directory has to come back to it.
  gametest::WorkingFolder folder;
  gametest::SongModelState state;

  // The body is the inside of the song record: "bpm": 100 becomes {"song": {"bpm": 100}}.
  static std::string chartText(const std::string& body) { return R"({"song": {)" + body + "}}"; }
  static rt::Value at(const rt::Value& list, int i) { return rt::Reflect::getIndex(list, i); }
  // Comparing the written JSON checks nested lists in a single expectation. It does not tell a
  // whole Float from an Int, so tests that need the kind ask for it separately.
  static std::string json(const rt::Value& v) { return rt::Json::stringify(v).text(); }

  // Charts of "Tempo" with each body, loaded for play: each refused with its line, or
  // played where none is given.
  struct TempoCase {
    // The rest of the song record after its name, without the outer braces.
    const char* body;
    // The whole text of the error, compared for equality; empty where the chart has to play.
    std::string refusal;
  };
  void expectTempoRefusals(std::initializer_list<TempoCase> cases) const;
};

// An empty result means that nothing was thrown, so comparing with "" serves both ways: equal for
// success, unequal for any failure whose wording is not at issue.
std::string thrownText(const std::function<void()>& fn) {
  try {
    fn();
  } catch (const std::exception& e) {
    // Turns the exception back into the value the runtime threw, so the text is the one a script
    // would see.
    return rt::caughtValue(e).toText().text();
  }
  return "";
}

void SongTest::expectTempoRefusals(std::initializer_list<TempoCase> cases) const {
  for (const auto& c : cases) {
    // Every case writes the same file, so a failure is told apart by the body named here.
    SCOPED_TRACE(c.body);
    // For the body "bpm": 0, "notes": [] the file reads {"song": {"song": "Tempo", "bpm": 0,
    // "notes": []}}. It is overwritten for each case, so the loader has to read it afresh every
    // time.
    gametest::writeText("mods/data/tempo/tempo.json", chartText(std::string(R"("song": "Tempo", )") + c.body));
    EXPECT_EQ(thrownText([] { Song::loadPlayable("tempo", "tempo"); }), c.refusal);
  }
}

}  // namespace

TEST_F(SongTest, ChartKeyIsThePathFormOfFolderAndNameAndAModFileWins) {
  // Lower case, dashes for spaces and the "!" removed: "My Song!-Hard" in "My Song!" becomes
  // my-song/my-song-hard.json.
  gametest::writeText("assets/shared/data/my-song/my-song-hard.json", chartText(R"("song": "shared", "notes": [])"));
  EXPECT_EQ(Song::loadFromJson("My Song!-Hard", "My Song!")->get("song"), rt::Value("shared"));
  // The earlier files stay in place, so each new result shows precedence: mods before
  // assets/shared, and the current mod's folder before both.
  gametest::writeText("mods/data/my-song/my-song-hard.json", chartText(R"("song": "mod", "notes": [])"));
  EXPECT_EQ(Song::loadFromJson("My Song!-Hard", "My Song!")->get("song"), rt::Value("mod"));
  gametest::writeText("mods/Pack/data/my-song/my-song-hard.json", chartText(R"("song": "current", "notes": [])"));
  backend::Mods::currentModDirectory = "Pack";
  EXPECT_EQ(Song::loadFromJson("My Song!-Hard", "My Song!")->get("song"), rt::Value("current"));
  // Only the first of the removed characters goes: the second "!" stays.
  gametest::writeText("assets/shared/data/hey!/hey!.json", chartText(R"("song": "Hey!!", "notes": [])"));
  EXPECT_EQ(Song::loadFromJson("Hey!!", "Hey!!")->get("song"), rt::Value("Hey!!"));
}

TEST_F(SongTest, TextIsTrimmedAndCutAfterItsLastBrace) {
  // After the last brace come a comment line and two control bytes. All of it has to go before
  // parsing, as does the white space in front.
  gametest::writeText("assets/shared/data/a/a.json", "\n  " + chartText(R"("notes": [], "bpm": 150)") +
                                                         "\n// exported by hand\n\x01\x02  \n");
  auto chart = Song::loadFromJson("a", "a");
  EXPECT_EQ(chart->get("bpm"), rt::Value(150));
  // No closing brace at all: the cut ends at the empty text, which is no JSON.
  gametest::writeText("assets/shared/data/b/b.json", "[1, 2, 3] trailing");
  EXPECT_NE(thrownText([] { Song::loadFromJson("b", "b"); }), "");
  // Here a last brace exists, so nothing is cut and the parser itself meets the list that is never
  // closed.
  gametest::writeText("assets/shared/data/c/c.json", R"({"song": {"notes": [}})");
  EXPECT_NE(thrownText([] { Song::loadFromJson("c", "c"); }), "");
  // No chart anywhere, and a chart without its root key.
  EXPECT_NE(thrownText([] { Song::loadFromJson("missing", "nowhere"); }), "");
  gametest::writeText("assets/shared/data/d/d.json", R"({"notsong": {}})");
  EXPECT_EQ(thrownText([] { Song::loadFromJson("d", "d"); }), "assets/shared/data/d/d.json: no \"song\" record");
}

TEST_F(SongTest, AChartThatCannotLoadNamesItsFileAndItsFirstRealProblem) {
  struct Case { const char* text; const char* problem; };
  // Lines and columns count from 1. In the last case the "[" is character 20 and the "}" after it
  // character 21, which is the column reported.
  const Case cases[] = {
      {"", "the file is empty"},
      {" \n\t ", "the file is empty"},
      {R"({"song": null})", "no \"song\" record"},
      {R"({"song": [1, 2]})", "no \"song\" record"},
      {R"({"song": {"bpm": 100}})", "no notes"},
      {R"({"song": {"notes": null, "bpm": 100}})", "no notes"},
      {R"({"song": {"notes": 7}})", "\"notes\" is not a list"},
      // Cut short: the cut after the last brace would read it as ending at line 3.
      {"{\"song\": {\n  \"bpm\": 100,\n  \"x\": {},\n  \"notes\": [[0, 1, 0],",
       "Invalid JSON at line 4, column 23: the text ends inside an array opened at line 4, column 12"},
      {"{\"song\": {\"notes\": [],\n  \"bpm\": 100,\n  \"speed\": {\"a\": 1",
       "the text ends inside an object opened at line 3, column 12"},
      {R"({"song": {"notes": [}})", "Invalid JSON at line 1, column 21: unexpected '}'"},
  };
  for (const Case& c : cases) {
    gametest::writeText("mods/data/broken/broken.json", c.text);
    const std::string thrown = thrownText([] { Song::loadFromJson("broken", "broken"); });
    // rfind with position 0 looks at the start only, so this asks whether the message begins with
    // the file's path.
    EXPECT_EQ(thrown.rfind("mods/data/broken/broken.json: ", 0), 0u) << c.text << " gave: " << thrown;
    // Only a part is looked for, because a message may carry a position in front of the problem or
    // details after it.
    EXPECT_NE(thrown.find(c.problem), std::string::npos) << c.text << " gave: " << thrown;
  }
  // The events file has no notes of its own.
  gametest::writeText("mods/data/broken/events.json", R"({"song": {"events": []}})");
  // A file loaded under the name "events" is excused from the "no notes" refusal that the cases
  // above expect.
  EXPECT_EQ(json(Song::loadFromJson("events", "broken")->get("events")), "[]");
}

TEST_F(SongTest, ASectionThatIsNotARecordStandsEmptyWithOneLineNamingItsIndex) {
  rt::TraceCapture trace;
  // No events: the old layout's conversion walks the sections too.
  gametest::writeText("mods/data/holes/holes.json", chartText(R"("bpm": 100, "notes": [
      {"sectionNotes": [[0, 1, 0]]}, null, 12, "text", {"sectionNotes": [[9000, 2, 0], [9100, -1, "Hey!", "", ""]]}])"));
  auto chart = Song::loadFromJson("holes", "holes");
  const rt::Value sections = chart->get("notes");
  ASSERT_EQ(rt::Reflect::field(sections, "length"), rt::Value(5));
  // The bad sections are replaced and not removed, so the last one is still number 4 and no later
  // section changes its index.
  for (int i : {1, 2, 3}) EXPECT_EQ(json(at(sections, i)), R"({"sectionNotes":[]})") << i;
  // The entry in lane -1 has left the notes for the events list, as in any chart without events of
  // its own.
  EXPECT_EQ(json(rt::Reflect::field(at(sections, 4), "sectionNotes")), "[[9000,2,0]]");
  EXPECT_EQ(json(chart->get("events")), R"([[9100,[["Hey!","",""]]]])");
  std::vector<std::string> lines;
  // The capture holds whatever else loading traces, so only the lines about sections are counted.
  for (const auto& line : trace.lines())
    if (line.find("is not a record") != std::string::npos) lines.push_back(line);
  // One line for each bad section, although the conversion walks over the same sections too.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_NE(lines[0].find("mods/data/holes/holes.json: section 1 is not a record (null)"), std::string::npos) << lines[0];
  EXPECT_NE(lines[1].find("section 2 is not a record (12)"), std::string::npos) << lines[1];
  EXPECT_NE(lines[2].find("section 3 is not a record (text)"), std::string::npos) << lines[2];
}

TEST_F(SongTest, NullEventsAndSubEventsAreSkippedWithOneLineNamingTheirIndex) {
  rt::TraceCapture trace;
  // The entries stay where they are; play passes over them.
  const char* kEvents = R"([null,[0,[null,["Hey!","1","2"],null]],null,[500,[null]]])";
  gametest::writeText("mods/data/holes/holes.json",
                      chartText(R"("bpm": 100, "notes": [], "events": )" + std::string(kEvents)));
  const rt::Value events = Song::loadFromJson("holes", "holes")->get("events");
  EXPECT_EQ(json(events), kEvents);
  std::vector<std::string> played;
  // The function is called once per usable sub-event. Three of the four events give nothing, which
  // leaves the one "Hey!".
  backend::chart::forEachEvent(events, [&](const backend::chart::EventEntry& e) {
    played.push_back(e.name.text() + " " + e.value1.text() + " " + e.value2.text());
  });
  EXPECT_EQ(played, std::vector<std::string>{"Hey! 1 2"});
  gametest::writeText("mods/data/holes/events.json", R"({"song": {"events": [null, [0, [null]]]}})");
  // The events file goes through the same check, and its nulls stay in the list as well.
  EXPECT_EQ(json(Song::loadFromJson("events", "holes")->get("events")), "[null,[0,[null]]]");
  std::vector<std::string> lines;
  for (const auto& line : trace.lines())
    if (line.find("is null; it is skipped") != std::string::npos) lines.push_back(line);
  // Five lines come from the chart and two from the events file, in reading order. Walking the
  // events for play adds none, or the count would be higher.
  const std::vector<std::string> wanted = {
      "holes.json: event 0 is null", "holes.json: event 1's sub-event 0 is null", "holes.json: event 1's sub-event 2 is null",
      "holes.json: event 2 is null", "holes.json: event 3's sub-event 0 is null", "events.json: event 0 is null",
      "events.json: event 1's sub-event 0 is null"};
  ASSERT_EQ(lines.size(), wanted.size());
  for (size_t i = 0; i < wanted.size(); ++i) EXPECT_NE(lines[i].find(wanted[i]), std::string::npos) << lines[i];
}

TEST_F(SongTest, AChartLargerThanATextMayBeIsRefusedUnreadNamingItsFileAndSize) {
  // Written empty first because resize_file needs a file that exists.
  gametest::writeText("mods/data/huge/huge.json", "");
  // 200u << 20 is 209,715,200 bytes, the 200 MB of the message and well past the limit of 64.
  std::filesystem::resize_file("mods/data/huge/huge.json", 200u << 20);  // takes no room
  const std::string thrown = thrownText([] { Song::loadFromJson("huge", "huge"); });
  EXPECT_NE(thrown.find("mods/data/huge/huge.json\": 200 MB, more than the 64 MB it may be"), std::string::npos)
      << thrown;
}

TEST_F(SongTest, ASongWhoseInstrumentalCannotBeReadIsRefused) {
  gametest::writeText("mods/data/tune/tune.json", chartText(R"("song": "Tune", "bpm": 100, "notes": [])"));
  // A chart without any sound file is accepted; it is a file that exists but cannot be decoded
  // that is refused further down.
  EXPECT_TRUE(Song::loadPlayable("tune", "tune"));  // none at all: the notes say where it ends
  gametest::writeText("mods/songs/tune/Inst.ogg", "not a sound");
  // The doubled slash belongs to the path as the message gives it, so the expected text has it
  // too.
  EXPECT_EQ(thrownText([] { Song::loadPlayable("tune", "tune"); }), "Error loading sound from file: mods/songs//tune/Inst.ogg");
}

TEST_F(SongTest, ATempoTheClockCannotCountByIsRefusedAndAnyOtherPlays) {
  // Only a number counts: the text "120" is refused like "fast", and 1e400 overflows to Infinity
  // as it is read. A section that changes the tempo without giving one is refused and does not
  // keep the old tempo.
  expectTempoRefusals({
      {R"("bpm": 0, "notes": [])", R"(The chart's tempo ("bpm": 0) is no number of beats a minute above 0)"},
      {R"("bpm": -120, "notes": [])", R"(The chart's tempo ("bpm": -120) is no number of beats a minute above 0)"},
      {R"("bpm": 1e400, "notes": [])", R"(The chart's tempo ("bpm": Infinity) is no number of beats a minute above 0)"},
      {R"("bpm": "fast", "notes": [])", R"(The chart's tempo ("bpm": "fast") is no number of beats a minute above 0)"},
      {R"("bpm": "120", "notes": [])", R"(The chart's tempo ("bpm": "120") is no number of beats a minute above 0)"},
      {R"("notes": [])", R"(The chart's tempo ("bpm": null) is no number of beats a minute above 0)"},
      {R"("bpm": 100, "notes": [{"sectionNotes": []}, {"changeBPM": true, "bpm": 0, "sectionNotes": []}])",
       R"(Section 1's new tempo ("bpm": 0) is no number of beats a minute above 0)"},
      {R"("bpm": 100, "notes": [{"changeBPM": true, "sectionNotes": []}])",
       R"(Section 0's new tempo ("bpm": null) is no number of beats a minute above 0)"},
      // A section that keeps the tempo is no change, whatever its own "bpm" says.
      {R"("bpm": 100, "notes": [{"changeBPM": false, "bpm": 0, "sectionNotes": []}, {"bpm": -1, "sectionNotes": []}])",
       ""},
      {R"("bpm": 10, "notes": [{"changeBPM": true, "bpm": 60000, "sectionNotes": []}])", ""},
  });
}

TEST_F(SongTest, ATempoWhoseBeatsNoPlayerWaitsForOrPlayCannotFollowIsRefused) {
  // A beat lasts 60000 / bpm milliseconds: 6000 at 10 beats a minute, so five beats take 30
  // seconds. At 9.99 it is about 6006 ms, just over the limit.
  constexpr const char* kSlow =
      " is slower than 10 beats a minute: a beat would last more than 6 seconds, and the countdown's five beats "
      "more than half a minute";
  // At 60000 beats a minute a beat lasts exactly 1 ms, which is still allowed; 60001 falls just
  // below that.
  constexpr const char* kFast =
      " is faster than 60000 beats a minute: a beat would last less than a millisecond, and a frame would pass "
      "over more sections than play can follow";
  // Both limits are inclusive, and the tempo of a section is held to the same ones as the chart's.
  // The message shows the number in the runtime's own form, so 1e300 reads 1e+300 and 1e6 reads
  // 1000000.
  expectTempoRefusals({
      // The countdown starts five beats before the song: at 1e-300 a beat lasts 6e304 ms.
      {R"("bpm": 1e-300, "notes": [])", std::string(R"(The chart's tempo ("bpm": 1e-300))") + kSlow},
      {R"("bpm": 0.01, "notes": [])", std::string(R"(The chart's tempo ("bpm": 0.01))") + kSlow},
      {R"("bpm": 9.99, "notes": [])", std::string(R"(The chart's tempo ("bpm": 9.99))") + kSlow},
      {R"("bpm": 10, "notes": [])", ""},
      // Fast enough, a frame passes over thousands of sections, or the step count runs
      // past an Int and stops.
      {R"("bpm": 60000, "notes": [])", ""},
      {R"("bpm": 60001, "notes": [])", std::string(R"(The chart's tempo ("bpm": 60001))") + kFast},
      {R"("bpm": 1e300, "notes": [])", std::string(R"(The chart's tempo ("bpm": 1e+300))") + kFast},
      {R"("bpm": 100, "notes": [{"sectionNotes": []}, {"changeBPM": true, "bpm": 0.01, "sectionNotes": []}])",
       std::string(R"(Section 1's new tempo ("bpm": 0.01))") + kSlow},
      {R"("bpm": 100, "notes": [{"changeBPM": true, "bpm": 1e6, "sectionNotes": []}])",
       std::string(R"(Section 0's new tempo ("bpm": 1000000))") + kFast},
  });
}

TEST_F(SongTest, OldChartsGetTheirThirdCharacterAndEventsMovedOut) {
  // Having no "events" key marks the old layout. Two events stand side by side at the start of the
  // first section, so taking one out must not make the walk pass over the next.
  gametest::writeText("assets/shared/data/old/old.json", chartText(R"(
      "player3": "gf",
      "notes": [
        {"sectionNotes": [[1000, -1, "Hey!", "1", "2"], [1200, -1, "Flash", "", ""], [1500, 2, 0]]},
        {"sectionNotes": [[2000, 5, 100, "Hurt Note"], [2500, -2, "Zoom", "0.1"]]}
      ])"));
  auto chart = Song::loadFromJson("old", "old");
  EXPECT_EQ(chart->get("gfVersion"), rt::Value("gf"));
  EXPECT_TRUE(chart->get("player3").isNull());
  // An entry with a negative lane [time, lane, name, value, value] becomes [time, [[name, value,
  // value]]]. "Zoom" has only one value, and its second becomes null.
  EXPECT_EQ(json(chart->get("events")),
            R"([[1000,[["Hey!","1","2"]]],[1200,[["Flash","",""]]],[2500,[["Zoom","0.1",null]]]])");
  const rt::Value sections = chart->get("notes");
  EXPECT_EQ(json(rt::Reflect::field(at(sections, 0), "sectionNotes")), "[[1500,2,0]]");
  EXPECT_EQ(json(rt::Reflect::field(at(sections, 1), "sectionNotes")), R"([[2000,5,100,"Hurt Note"]])");

  // A chart that has events already keeps its negative lanes where they are.
  gametest::writeText("assets/shared/data/new/new.json", chartText(R"(
      "gfVersion": "gf-alt", "player3": "other", "events": [],
      "notes": [{"sectionNotes": [[1000, -1, "Hey!", "1", "2"]]}])"));
  auto kept = Song::loadFromJson("new", "new");
  EXPECT_EQ(kept->get("gfVersion"), rt::Value("gf-alt"));
  EXPECT_EQ(kept->get("player3"), rt::Value("other"));
  EXPECT_EQ(json(rt::Reflect::field(at(kept->get("notes"), 0), "sectionNotes")), R"([[1000,-1,"Hey!","1","2"]])");

  // Converting needs the sections.
  EXPECT_EQ(thrownText([] { Song::onLoadJson(rt::Json::parse("{}")); }), "Null Object Reference");
  EXPECT_EQ(thrownText([] { Song::onLoadJson(rt::Json::parse(R"({"notes": [{}]})")); }), "Null Object Reference");
}

TEST_F(SongTest, LoadingChoosesTheStageFolderExceptForTheEventsFile) {
  gametest::writeText("assets/shared/stages/haunt.json", R"({"directory": "week2"})");
  gametest::writeText("assets/shared/data/spooky/spooky.json", chartText(R"("song": "Spooky", "stage": "haunt", "notes": [])"));
  gametest::writeText("assets/shared/data/spooky/events.json", R"({"song": {"events": [[0, [["Hey!", "", ""]]]]}})");
  // The events file is loaded first, while the folder is still null. After the chart the same
  // check could not tell whether this call had left it alone.
  auto events = Song::loadFromJson("events", "Spooky");
  EXPECT_TRUE(StageData::forceNextDirectory.isNull());
  EXPECT_EQ(json(events->get("events")), R"([[0,[["Hey!","",""]]]])");
  // The chart's stage "haunt" leads to stages/haunt.json, whose "directory" becomes the folder to
  // load next.
  Song::loadFromJson("spooky", "Spooky");
  EXPECT_EQ(StageData::forceNextDirectory.text(), "week2");
}

TEST_F(SongTest, NamesThatClimbOutOfTheGameFolderFindNothing) {
  // The game runs one folder down; a chart lies beside that folder.
  std::filesystem::create_directory("game");
  std::filesystem::current_path("game");
  gametest::writeText("../outside.json", chartText(R"("song": "escaped", "notes": [])"));
  // From assets/shared/data/f/x, five steps up reach the game's folder and the sixth leaves it,
  // landing on the outside.json written above. The file is really there, so the error comes from
  // the refusal to climb.
  const char* name = "x/../../../../../../outside";
  EXPECT_NE(thrownText([&] { Song::loadFromJson(name, "f"); }), "");
  // Back to the fixture's folder, so that the test does not end with its working directory inside
  // "game".
  std::filesystem::current_path(folder.path());
}

TEST_F(SongTest, SongAndSectionInstancesForScripts) {
  rt::TraceCapture trace;
  // Made by class name with no arguments, as a script would do it: the length takes its default of
  // 4.
  auto section = rt::Type::createInstance(rt::Type::resolveClass("backend.Section"), std::vector<rt::Value>{});
  EXPECT_EQ(rt::Reflect::field(section, "sectionBeats"), rt::Value(4));
  EXPECT_EQ(rt::Reflect::field(section, "mustHitSection"), rt::Value(true));
  EXPECT_EQ(rt::Reflect::field(section, "gfSection"), rt::Value(false));
  EXPECT_EQ(json(rt::Reflect::field(section, "sectionNotes")), "[]");
  ASSERT_EQ(trace.lines().size(), 1u);
  EXPECT_NE(trace.lines()[0].find("test created section: 4"), std::string::npos);

  auto notes = rt::make<rt::DynArray>();
  auto song = rt::Type::createInstance(rt::Type::resolveClass("backend.Song"), std::vector<rt::Value>{"Tune", notes, 120});
  EXPECT_EQ(rt::Reflect::field(song, "song"), rt::Value("Tune"));
  EXPECT_EQ(rt::Reflect::field(song, "notes"), rt::Value(notes));
  EXPECT_EQ(rt::Reflect::field(song, "bpm"), rt::Value(120));
  EXPECT_EQ(rt::Reflect::field(song, "needsVoices"), rt::Value(true));
  EXPECT_EQ(rt::Reflect::field(song, "speed"), rt::Value(1));
  // What the constructor is not given gets a fixed default, except for the stage and the events,
  // which stay null.
  for (auto [name, value] : {std::pair{"player1", "bf"}, {"player2", "dad"}, {"gfVersion", "gf"}})
    EXPECT_EQ(rt::Reflect::field(song, name), rt::Value(value)) << name;
  EXPECT_TRUE(rt::Reflect::field(song, "stage").isNull());
  EXPECT_TRUE(rt::Reflect::field(song, "events").isNull());

  // A length given is kept; null takes the default.
  struct Case {
    std::vector<rt::Value> args;
    double beats;
    const char* line;
  };
  // A length of 0 is kept as given. Only null counts as left out, so the default must not hang on
  // the value being zero.
  const Case cases[] = {{{rt::Value(2.5)}, 2.5, "test created section: 2.5"},
                        {{rt::Value()}, 4, "test created section: 4"},
                        {{rt::Value(0)}, 0, "test created section: 0"}};
  for (const Case& c : cases) {
    // Each case has its own capture, so the count of one line belongs to this construction alone.
    rt::TraceCapture lines;
    auto made = rt::Type::createInstance(rt::Type::resolveClass("backend.Section"), c.args);
    EXPECT_DOUBLE_EQ(rt::Reflect::field(made, "sectionBeats").toFloat(), c.beats) << c.line;
    ASSERT_EQ(lines.lines().size(), 1u) << c.line;
    EXPECT_NE(lines.lines()[0].find(c.line), std::string::npos) << lines.lines()[0];
  }
}

// ---- stage files ----

TEST_F(SongTest, DefaultStageRecordHoldsNumbersOfTheirKinds) {
  auto stage = StageData::dummy();
  // The comparison is on the whole text, so the order of the keys counts as well as their values.
  EXPECT_EQ(json(stage),
            R"({"directory":"","defaultZoom":0.9,"isPixelStage":false,"stageUI":"normal","radoruriv":[770,100],)"
            R"("girlfriend":[400,130],"opponent":[100,100],"hide_girlfriend":false,"camera_radoruriv":[0,0],)"
            R"("camera_opponent":[0,0],"camera_girlfriend":[0,0],"camera_speed":1})");
  // Written as JSON, the Float 0 and the Int 0 look the same, so the text above cannot show the
  // difference and the kinds are asked for here.
  EXPECT_TRUE(rt::Reflect::getIndex(stage->get("camera_opponent"), 0).isFloat());
  EXPECT_TRUE(rt::Reflect::getIndex(stage->get("opponent"), 0).isInt());
  EXPECT_TRUE(stage->get("camera_speed").isInt());
  // Every call makes a new record, so changing one stage's defaults does not reach the next.
  EXPECT_NE(StageData::dummy().get(), stage.get());
}

TEST_F(SongTest, StageFilesAreTolerantJsonModFirstAndARejectedOneCountsAsMissing) {
  // A comment, keys without quotes, single quotes and a trailing comma: none of these is strict
  // JSON, and all are accepted.
  gametest::writeText("assets/shared/stages/hall.json", "{ // hand-edited\n directory: 'shared', camera_speed: 2, }");
  EXPECT_EQ(StageData::getStageFile("hall")->get("directory"), rt::Value("shared"));
  gametest::writeText("mods/Pack/stages/hall.json", R"({"directory": "mod"})");
  backend::Mods::currentModDirectory = "Pack";
  EXPECT_EQ(StageData::getStageFile("hall")->get("directory"), rt::Value("mod"));
  // A missing file gives null and no exception. It is asked for before the capture starts, so it
  // has no part in the lines counted below.
  EXPECT_FALSE(StageData::getStageFile("nowhere"));

  rt::TraceCapture trace;
  gametest::writeText("assets/shared/stages/broken.json", "{ directory: ");
  gametest::writeText("assets/shared/stages/list.json", "[1, 2]");
  EXPECT_FALSE(StageData::getStageFile("broken"));
  EXPECT_FALSE(StageData::getStageFile("list"));
  // One line for each rejected file: the one cut short, and the one that parses but is a list
  // instead of a record.
  EXPECT_EQ(trace.lines().size(), 2u);
  // A name climbing out of the game folder finds nothing.
  EXPECT_FALSE(StageData::getStageFile("../../../../../../etc/hostname"));
}

TEST_F(SongTest, BuiltInStageTableAndTheChartsStageFolder) {
  struct Case { const char* song; const char* stage; };
  // The names are matched exactly in their lower-case, dashed form, so "Garland" misses the entry
  // for "garland" and gets the default "stage".
  const Case table[] = {{"garland", "plaza"}, {"wraithwalk", "haunt"}, {"skyline-nice", "skyline"},
                        {"velvet-ride", "highway"}, {"tutor", "academy"}, {"brambles", "academyEvil"},
                        {"grumble", "outpost"}, {"frost-dread", "plazaEvil"}, {"Garland", "stage"}, {"other", "stage"}};
  for (const Case& c : table) EXPECT_EQ(StageData::vanillaSongStage(c.song).text(), c.stage) << c.song;
  EXPECT_EQ(StageData::vanillaSongStage(nullptr).text(), "stage");

  gametest::writeText("assets/shared/stages/haunt.json", R"({"directory": "haunted"})");
  gametest::writeText("assets/shared/stages/skyline.json", R"({"directory": "city"})");
  gametest::writeText("assets/shared/stages/stage.json", R"({"directory": "week1"})");
  gametest::writeText("assets/shared/stages/bare.json", R"({"defaultZoom": 1})");
  struct Load { const char* chart; const char* folder; };
  // A stage named by the chart wins over the song's table entry. Without one the name is put in
  // path form first: "Skyline Nice" becomes "skyline-nice", stage "skyline", folder "city". An
  // empty stage name does not fall back to the default, and a stage file without "directory" gives
  // null.
  const Load loads[] = {
      {R"({"song": "Skyline", "stage": "haunt"})", "haunted"},
      {R"({"song": "Skyline Nice"})", "city"},
      {R"({"song": "Volta!"})", "week1"},  // punctuation stays: not in the table
      {R"({})", "week1"},
      {R"({"stage": ""})", ""},  // "stages/.json": no file
      {R"({"stage": "bare"})", nullptr},
  };
  for (const Load& l : loads) {
    // A value that no case expects, so a load that left the folder untouched would be noticed.
    StageData::forceNextDirectory = "before";
    StageData::loadDirectory(rt::Json::parse(l.chart));
    if (l.folder) EXPECT_EQ(StageData::forceNextDirectory.text(), l.folder) << l.chart;
    else EXPECT_TRUE(StageData::forceNextDirectory.isNull()) << l.chart;
  }
}

// Scripts reach the stage operations by name; a song left out or null picks the default stage.
TEST_F(SongTest, StageOperationsAreReachedByName) {
  const rt::ClassInfo* cls = rt::Type::resolveClass("backend.StageData");
  ASSERT_TRUE(cls);
  // Calls go through the class's table of names and take their arguments as a list, so an empty
  // list stands for arguments left out.
  auto call = [cls](const char* name, const std::vector<rt::Value>& args) {
    return gametest::callStatic(*cls, name, args);
  };
  EXPECT_EQ(json(call("dummy", {})), json(StageData::dummy()));
  struct Song { std::vector<rt::Value> args; const char* stage; };
  // A song left out and a song given as null have to end alike, and "Brambles" shows that case
  // matters here too.
  const Song songs[] = {
      {{"brambles"}, "academyEvil"}, {{"Brambles"}, "stage"}, {{}, "stage"}, {{rt::Value()}, "stage"}};
  for (const Song& c : songs)
    EXPECT_EQ(call("vanillaSongStage", c.args), rt::Value(c.stage)) << json(rt::Value(c.args.size()));

  gametest::writeText("assets/shared/stages/haunt.json", R"({"directory": "haunted"})");
  EXPECT_EQ(rt::Reflect::getProperty(call("getStageFile", {"haunt"}), "directory"), rt::Value("haunted"));
  EXPECT_TRUE(call("getStageFile", {"nowhere"}).isNull());
  // Not cached: a file changed since is read again.
  gametest::writeText("assets/shared/stages/haunt.json", R"({"directory": "moved"})");
  EXPECT_EQ(rt::Reflect::getProperty(call("getStageFile", {"haunt"}), "directory"), rt::Value("moved"));
  // Nothing in this test has loaded a directory yet, so the field still holds null.
  EXPECT_EQ(rt::Reflect::getStatic(*cls, "forceNextDirectory"), rt::Value());
  call("loadDirectory", {rt::Json::parse(R"({"stage": "haunt"})")});
  EXPECT_EQ(rt::Reflect::getStatic(*cls, "forceNextDirectory"), rt::Value("moved"));
  // The write by name is read back through the C++ field, which shows that both reach the same
  // storage.
  rt::Reflect::setStatic(*cls, "forceNextDirectory", rt::Value());
  EXPECT_TRUE(StageData::forceNextDirectory.isNull());
}

// A type given as a number names a built-in type only within their list: one far past it
// must not wrap into it as it is made an Int.
TEST_F(SongTest, ANoteTypeGivenAsANumberNamesABuiltInOnlyWithinTheirList) {
  struct Case {
    rt::Value type;
    // The expected name, compared exactly.
    const char* named;  // null for none
  };
  // 5.5 is cut to 5, the last built-in, and 6 is already outside. 4294967297 is 2^32 + 1, which
  // would wrap to 1 and name "Alt Animation" if it were narrowed before the range check. The text
  // "1" is no number and names nothing here.
  const Case cases[] = {{rt::Value(1), "Alt Animation"},
                        {rt::Value::exactFloat(5.5), "No Animation"},
                        {rt::Value::exactFloat(4294967297.0), nullptr},
                        {rt::Value::exactFloat(1e300), nullptr},
                        {rt::Value::exactFloat(std::nan("")), nullptr},
                        {rt::Value(-1), nullptr},
                        {rt::Value(6), nullptr},
                        {rt::Value("1"), nullptr}};
  for (const Case& c : cases) {
    const rt::String named = backend::chart::noteTypeNamed(c.type);
    // A null name and a null expectation both turn into "(none)", so one comparison covers the two
    // outcomes and no null pointer is made into a string.
    EXPECT_EQ(named.isNull() ? std::string("(none)") : named.text(), c.named ? c.named : "(none)")
        << c.type.toText().text();
  }
}
