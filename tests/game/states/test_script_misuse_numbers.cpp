// Mod scripts giving the song's clock and the song's record values no song has, from
// onCreatePost: a tempo, rate, speed or song time by name past what the clock and the notes
// run at is refused as the script's error and changes nothing; every other number, and
// anything in the song's record, is coped with where the play state reads it, also when
// the song starts again on it. Either way the play state goes on stepping and drawing its
// members once a frame, and its song moves.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "game/support/ScriptMisuseTest.h"
#include "source/backend/Conductor.h"
#include "vexel/VxG.h"

namespace {

using backend::Conductor;
using states::PlayState;

// Numbers no song gives: a step, a beat or a rate of these would stand still, race or
// poison the clock. Each with its spelling in HScript and in Lua.
struct Number {
  const char* hscript;
  const char* lua;
};
constexpr Number kNumbers[] = {{"0", "0"},          {"1e-300", "1e-300"}, {"1e-5", "1e-5"},    {"1e9", "1e9"},
                               {"Math.NaN", "0/0"}, {"1e300", "1e300"},   {"-1e300", "-1e300"}};

// What a script sets, as HScript and the Lua bridge name it.
struct Target {
  std::string hscript;   // "Conductor.bpm"
  std::string luaClass;  // the class for setPropertyFromClass, or "" for setProperty
  std::string luaPath;
  // A number, which no number stops the song by: a flag may (paused, the countdown not
  // started), and a text names a kind of play.
  bool number = true;
};

std::string hscriptSet(const Target& t, const char* value) { return t.hscript + " = " + value + ";"; }
std::string luaSet(const Target& t, const char* value) {
  return t.luaClass.empty() ? "setProperty('" + t.luaPath + "', " + value + ")"
                            : "setPropertyFromClass('" + t.luaClass + "', '" + t.luaPath + "', " + value + ")";
}

// The song's first section, as the play state has it.
rt::Ref<rt::Record> firstSection() {
  return PlayState::SONG->get("notes").as<rt::DynArray>()->get(0).as<rt::Record>();
}

// The fixture's songs.
class MisusedNumbers : public gametest::NumberMisuseTest {};

// What one walk below sets: a static of the clock, a field of the play state (by name), or
// the numbers of the song's record or of its first section (known once a song is loaded).
// One test each, so the walk runs as many processes side by side.
std::vector<std::string> walkedNumbers() {
  std::vector<std::string> names;
  for (const rt::StaticMemberInfo& s : Conductor::staticClass().statics_)
    if (s.read && s.read().isNumber()) names.push_back("Conductor." + s.name.text());
  for (const std::string& name :
       gametest::playStateMembers([](const rt::Member& m) { return m.isField() && !m.holdsReference; }))
    names.push_back("game." + name);
  names.push_back("PlayState.SONG.");
  names.push_back("PlayState.SONG.notes[0].");
  return names;
}

class EveryNumber : public MisusedNumbers, public ::testing::WithParamInterface<std::string> {
 protected:
  // The targets the parameter names, on the state as it starts with no script.
  std::vector<Target> targets() {
    start("", false);
    const std::string& name = GetParam();
    const size_t dot = name.find('.');
    const std::string owner = name.substr(0, dot), member = name.substr(dot + 1);
    if (owner == "Conductor") return {{name, "backend.Conductor", member}};
    if (owner == "game") return {{name, "", member, rt::Reflect::field(rt::Value(game), member).isNumber()}};
    rt::Ref<rt::Record> record = PlayState::SONG;
    if (member != "SONG.") record = firstSection();
    std::vector<Target> numbers;
    for (const auto& [field, value] : record->fields())
      if (value.isNumber()) numbers.push_back({name + field.text(), "states.PlayState", member + field.text()});
    return numbers;
  }
};

// The walk reaches every number the clock, the state and the song hold.
TEST_F(MisusedNumbers, EveryNumberOfTheClockThePlayStateAndTheSongIsWalked) {
  const std::vector<std::string> names = walkedNumbers();
  const auto count = [&](const char* owner) {
    return std::count_if(names.begin(), names.end(), [&](const std::string& n) { return n.rfind(owner, 0) == 0; });
  };
  EXPECT_EQ(count("Conductor."), 6);  // bpm, crochet, stepCrochet, songPosition, offset, safeZoneOffset
  EXPECT_GT(count("game."), 50);
  start("", false);
  size_t songNumbers = 0;
  for (const rt::Ref<rt::Record>& record :
       {PlayState::SONG, firstSection()})
    for (const auto& [field, value] : record->fields()) songNumbers += value.isNumber();
  EXPECT_EQ(songNumbers, 4u);  // the song's tempo and speed, the section's beats and tempo
}

// Each number static of the clock, number, flag and text field of the play state and
// number of the song's record and its first section, given each of the numbers above from
// each language.
TEST_P(EveryNumber, TakesAnyNumberAndPlayGoesOn) {
  const std::vector<Target> walked = targets();
  ASSERT_FALSE(walked.empty());
  for (const Target& target : walked) {
    for (const Number& number : kNumbers) {
      for (const bool lua : {false, true}) {
        const std::string body = lua ? luaSet(target, number.lua) : hscriptSet(target, number.hscript);
        SCOPED_TRACE(body);
        start(body, lua);
        keepsPlaying(target.number);
        if (HasFatalFailure()) return;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(, EveryNumber, ::testing::ValuesIn(walkedNumbers()), [](const auto& info) { return gametest::testNameOf(info.param); });

// Every field of the song's record and of its first section set to null, then played on, and
// then (HScript alone: the set-up's reading is the same whoever changed the record) the
// song started again on it, and the same for each number above.
TEST_F(MisusedNumbers, EveryFieldOfTheSongTakesNullOrAnyNumberAlsoWhenTheSongStartsAgainOnIt) {
  chart();
  std::vector<Target> targets;
  auto record = [&](const rt::Ref<rt::Record>& of, const std::string& path) {
    for (const auto& [name, value] : of->fields())
      targets.push_back({"PlayState." + path + name.text(), "states.PlayState", path + name.text()});
  };
  record(PlayState::SONG, "SONG.");
  record(firstSection(), "SONG.notes[0].");
  ASSERT_GT(targets.size(), 15u);
  for (const Target& target : targets) {
    for (const bool lua : {false, true}) {
      const std::string body = lua ? luaSet(target, "nil") : hscriptSet(target, "null");
      SCOPED_TRACE(body);
      start(body, lua);
      keepsPlaying();
      if (HasFatalFailure()) return;
    }
    std::vector<const char*> values = {"null"};
    for (const Number& number : kNumbers) values.push_back(number.hscript);
    for (const char* value : values) {
      const std::string body = hscriptSet(target, value);
      SCOPED_TRACE(body + " and the song again");
      restartWith(body);
      if (HasFatalFailure()) return;
      keepsPlaying();
      if (HasFatalFailure()) return;
    }
  }
}

// A tempo, rate, speed or song time by name outside what the clock and the notes run at:
// the script's error says what and why, the value stays, and the song plays on at its pace.
TEST_F(MisusedNumbers, TemposRatesSpeedsAndSongTimesByNameAreRefusedAndKept) {
  struct Case {
    const char* lua;
    const char* hscript;
    const char* refusal;
    std::function<double(const PlayState&)> value;  // what must stay as it was
  };
  const auto tempo = [](const PlayState&) { return Conductor::bpm; };
  const auto position = [](const PlayState&) { return std::isnan(Conductor::songPosition) ? 0.0 : 1.0; };
  const auto rate = [](const PlayState& g) { return g.playbackRate; };
  const auto speed = [](const PlayState& g) { return g.songSpeed; };
  const auto notes = [](const PlayState& g) { return static_cast<double>(g.unspawnNotes->length()); };
  const Case cases[] = {
      {"setPropertyFromClass('backend.Conductor', 'bpm', 5)", "Conductor.bpm = 5;",
       "Cannot set Conductor.bpm to 5: a tempo must be from 10 to 60000 beats a minute", tempo},
      {"callMethodFromClass('backend.Conductor', 'set_bpm', {70000})", "Conductor.set_bpm(70000);",
       "Cannot set Conductor.bpm to 70000: a tempo must be from 10 to 60000 beats a minute", tempo},
      {"setPropertyFromClass('backend.Conductor', 'crochet', 0)", "Reflect.setField(Conductor, 'crochet', 0);",
       "Cannot set Conductor.crochet to 0: a beat must last from 1 to 6000 ms",
       [](const PlayState&) { return Conductor::crochet; }},
      {"setPropertyFromClass('backend.Conductor', 'stepCrochet', 0.1)", "Conductor.stepCrochet = 0.1;",
       "Cannot set Conductor.stepCrochet to 0.1: a step must last from 0.25 to 1500 ms",
       [](const PlayState&) { return Conductor::stepCrochet; }},
      {"setPropertyFromClass('backend.Conductor', 'songPosition', 1/0)", "Conductor.songPosition = Math.NaN;",
       "Cannot set Conductor.songPosition to ", position},
      {"setProperty('playbackRate', 0.05)", "game.playbackRate = 0.05;",
       "Cannot set playbackRate to 0.05: a playback rate must be from 0.1 to 100", rate},
      {"callMethod('set_playbackRate', {101})", "Reflect.setField(game, 'playbackRate', 101);",
       "Cannot set playbackRate to 101: a playback rate must be from 0.1 to 100", rate},
      {"setProperty('songSpeed', 0)", "game.set_songSpeed(0);",
       "Cannot set songSpeed to 0: a scroll speed must be from 0.1 to 100", speed},
      {"callMethod('setSongTime', {0/0})", "game.setSongTime(Math.NaN);",
       "Cannot move the song to NaN: a song time must be from -500000000 to 500000000 milliseconds", position},
      {"callMethod('setSongTime', {6e8})", "game.setSongTime(-1e300);", "a song time must be from ", position},
      {"callMethod('clearNotesBefore', {1/0})", "game.clearNotesBefore(Math.POSITIVE_INFINITY);",
       "Cannot clear the notes before Infinity: a song time must be from -500000000 to 500000000 milliseconds", notes},
      {"setPropertyFromClass('states.PlayState', 'startOnTime', 0/0)", "PlayState.startOnTime = Math.NaN;",
       "Cannot set PlayState.startOnTime to NaN: a song time must be from -500000000 to 500000000 milliseconds",
       [](const PlayState&) { return PlayState::startOnTime; }},
  };
  for (const Case& c : cases) {
    for (const bool lua : {true, false}) {
      SCOPED_TRACE(lua ? c.lua : c.hscript);
      start("", false);
      const double before = c.value(*game);
      const std::vector<std::string> errors = start(lua ? c.lua : c.hscript, lua);
      ASSERT_EQ(errors.size(), 1u);
      EXPECT_EQ(errors[0].rfind("ERROR (onCreatePost)", 0), 0u) << errors[0];
      EXPECT_NE(errors[0].find(c.refusal), std::string::npos) << errors[0];
      EXPECT_EQ(c.value(*game), before);
      playsOn(5);
    }
  }
}

// A script's tween of a tempo, rate or speed toward a value past its range: the tween goes
// as far as the field takes, then stops there (said in the engine's log), and play goes on.
TEST_F(MisusedNumbers, ATweenPastARangeStopsWhereTheFieldRefusesItAndPlayGoesOn) {
  struct Case {
    const char* hscript;
    std::function<double(const PlayState&)> value;
    double lowest;  // of the field's range, toward which it went
  };
  const Case cases[] = {
      {"VxTween.tween(game, {playbackRate: 0.01}, 0.2);", [](const PlayState& g) { return g.playbackRate; }, 0.1},
      {"VxTween.tween(Conductor, {bpm: 1}, 0.2);", [](const PlayState&) { return Conductor::bpm; }, 10},
      {"VxTween.tween(game, {songSpeed: 0}, 0.2);", [](const PlayState& g) { return g.songSpeed; }, 0.1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hscript);
    start(c.hscript, false);
    const double before = c.value(*game);
    playFor(500);
    EXPECT_LT(c.value(*game), before);
    EXPECT_GE(c.value(*game), c.lowest);
    keepsPlaying(false);  // at the pace it reached
  }
}

// The song's record changed and the song started again on it: the state takes what the
// chart file's checks take, says each fault in their words and plays on, at the tempo the
// clock had where the record's is none a chart may have.
TEST_F(MisusedNumbers, TheSongStartedAgainOnAChangedRecordSaysItsFaultsAndPlaysOn) {
  struct Case {
    const char* hscript;
    const char* line;
  };
  const Case cases[] = {
      {"if (PlayState.SONG.bpm > 0) { PlayState.SONG.bpm = 0; }",
       "PlayState.SONG: its tempo (\"bpm\": 0) is no number of beats a minute above 0; the clock keeps its tempo"},
      {"PlayState.SONG.bpm = 1e9;",
       "PlayState.SONG: its tempo (\"bpm\": 1000000000) is faster than 60000 beats a minute"},
      {"PlayState.SONG.bpm = '120';", "PlayState.SONG: its tempo (\"bpm\": \"120\") is no number"},
      {"PlayState.SONG.notes[1].changeBPM = true; PlayState.SONG.notes[1].bpm = 5;",
       "PlayState.SONG: section 1's new tempo (\"bpm\": 5) is slower than 10 beats a minute: a beat would last more "
       "than 6 seconds, and the countdown's five beats more than half a minute; the tempo before it goes on"},
      {"PlayState.SONG.notes = null;", "PlayState.SONG: no notes; it plays without notes"},
      {"PlayState.SONG.notes = 'many';", "PlayState.SONG: \"notes\" is not a list; it plays without notes"},
      {"PlayState.SONG.notes[0] = 5;", "PlayState.SONG: section 0 is not a record (5); it stands empty"},
      {"PlayState.SONG.events = [null];", "PlayState.SONG: event 0 is null; it is skipped"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hscript);
    chart();
    const double tempo = PlayState::SONG->get("bpm").toFloat();
    restartWith(c.hscript);
    const std::vector<std::string> lines = errorLines();
    ASSERT_EQ(lines.size(), 0u) << lines.front();
    const std::vector<std::string> said = debugLines();
    ASSERT_EQ(said.size(), 1u);
    EXPECT_EQ(said[0].rfind(c.line, 0), 0u) << said[0];
    EXPECT_DOUBLE_EQ(Conductor::bpm, tempo);
    EXPECT_EQ(Conductor::bpmChangeMap->length(), 0);
    playsOn(5, 1000, 10000);
  }
}

// A section's tempo changed while the song plays: when the section comes, the change is
// said and passed over.
TEST_F(MisusedNumbers, ASectionsTempoNoChartMayHaveIsSaidWhenItComesAndPassedOver) {
  start("PlayState.SONG.notes[1].changeBPM = true; PlayState.SONG.notes[1].bpm = Math.NaN;", false);
  const double tempo = Conductor::bpm;
  playsOn(5, 2100, 10000);
  EXPECT_GE(game->curSection, 1);
  EXPECT_DOUBLE_EQ(Conductor::bpm, tempo);
  const std::vector<std::string> said = debugLines();
  ASSERT_EQ(said.size(), 1u);
  EXPECT_EQ(said[0],
            "PlayState.SONG: section 1's new tempo (\"bpm\": NaN) is no number of beats a minute above 0; the tempo "
            "before it goes on");
}

// Every field holding a function that the play state or what it holds (its bars) calls,
// set to null and to a number: the calls are skipped, each field's said at most once, and
// the song plays on.
TEST_F(MisusedNumbers, EveryFunctionFieldTheStateCallsHoldingNoFunctionIsSkippedAndSaidOnce) {
  start("", false);
  std::vector<Target> targets;
  const rt::ClassInfo* playState = &PlayState::staticClass();
  for (const std::string& name :
       gametest::playStateMembers([this](const rt::Member& m) { return m.read && m.read(game.get()).isFunction(); }))
    targets.push_back({"game." + name, "", name});
  const size_t own = targets.size();
  for (const std::string& holder : gametest::playStateMembers(
           [this](const rt::Member& m) { return m.read && m.holdsReference && m.read(game.get()).isObject(); })) {
    const rt::Value held = rt::Reflect::field(rt::Value(game), holder);
    const rt::ClassInfo* of = rt::Type::getClass(held);
    if (!of || of->isSubclassOf(playState)) continue;
    for (const rt::String& name : of->fieldNames())
      if (rt::Reflect::field(held, name).isFunction())
        targets.push_back({"game." + holder + "." + name.text(), "", ""});
  }
  ASSERT_EQ(own, 6u);                  // the score, full combo and icon updaters, the start and end callbacks
  ASSERT_GE(targets.size(), own + 2);  // the bars' values
  for (const Target& target : targets) {
    for (const char* value : {"null", "5"}) {
      const std::string body = hscriptSet(target, value);
      SCOPED_TRACE(body);
      start(body, false);
      keepsPlaying();
      if (HasFatalFailure()) return;
      const std::vector<std::string> said = errorLines();
      EXPECT_EQ(std::set<std::string>(said.begin(), said.end()).size(), said.size()) << said.front();
      EXPECT_LE(said.size(), 1u) << said.front();
    }
  }
}

}  // namespace
