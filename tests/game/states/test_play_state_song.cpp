// The chart turned into notes, sustain pieces, receptors and queued events.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "game/support/PlayStateTest.h"
#include "runtime/Json.h"
#include "runtime/Trace.h"
#include "source/backend/BaseStage.h"
#include "source/backend/ChartData.h"
#include "support/TestAudio.h"

namespace {

using gametest::PlayStateTest;
using objects::Note;
using states::PlayState;

// A stage that lists the events its two hooks see.
class EventStage : public backend::BaseStage {
 public:
  std::vector<std::string> pushed, unique;
  void eventPushed(const rt::Value& e) override { pushed.push_back(rt::Reflect::field(e, "event").toText().text()); }
  void eventPushedUnique(const rt::Value& e) override {
    unique.push_back(rt::Reflect::field(e, "event").toText().text());
  }
};

class SongGeneration : public PlayStateTest {
 protected:
  // The prelude chart with these sections (JSON) and no events of its own.
  void sections(const char* json) {
    chart()->set("notes", rt::Json::parse(json));
    PlayState::SONG->set("events", rt::make<rt::DynArray>());
    writeFile("mods/data/prelude/events.json", R"({"song": {"events": []}})");
  }
  std::vector<rt::Ref<Note>> heads() const {
    std::vector<rt::Ref<Note>> out;
    for (const auto& n : game->unspawnNotes->items())
      if (!n->isSustainNote) out.push_back(n);
    return out;
  }
  static void setting(const char* name, const rt::Value& v) {
    backend::ClientPrefs::data->gameplaySettings->set(name, v);
  }
};

TEST_F(SongGeneration, LaneCodesNameTheSideAndGirlfriendSectionsOnlyTheirOwnSide) {
  sections(R"([{"mustHitSection": true, "gfSection": true, "sectionNotes": [[100, 1, 0], [200, 5, 0], [300, 2, 0], [400, 6, 0]]},
              {"mustHitSection": false, "sectionNotes": [[500, 2, 0], [600, 7, 0]]}])");
  play();
  struct Want { int lane; bool player; bool gf; };
  const std::vector<Want> want = {{1, true, true}, {1, false, false}, {2, true, true}, {2, false, false},
                                  {2, false, false}, {3, true, false}};
  const auto notes = heads();
  ASSERT_EQ(notes.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(notes[i]->noteData, want[i].lane) << i;
    EXPECT_EQ(notes[i]->mustPress, want[i].player) << i;
    EXPECT_EQ(notes[i]->gfNote, want[i].gf) << i;
  }
  // The player's side stands half a screen to the right of the opponent's.
  EXPECT_DOUBLE_EQ(notes[0]->x - notes[1]->x, vexel::VxG::width * 0.5);
}

TEST_F(SongGeneration, NumericTypesComeFromTheBuiltInListAndEachTypeIsListedOnce) {
  sections(R"([{"mustHitSection": true, "sectionNotes": [[0, 0, 0, 2], [10, 1, 0, 9], [20, 2, 0, "Hurt Note"], [30, 3, 0, 2], [40, 0, 0, 9]]}])");
  writeFile("mods/custom_notetypes/Hey!.lua", "mark = true");
  play();
  const auto notes = heads();
  EXPECT_EQ(notes[0]->noteType, rt::String("Hey!"));
  EXPECT_TRUE(notes[1]->noteType.isNull());
  EXPECT_EQ(notes[2]->noteType, rt::String("Hurt Note"));
  // The types' scripts started with the rest of set-up.
  bool started = false;
  for (const auto& s : game->luaArray->items()) started |= s->scriptName == rt::String("mods/custom_notetypes/Hey!.lua");
  EXPECT_TRUE(started);
}

TEST_F(SongGeneration, ASustainMakesOnePiecePerStepPlusOneStartingAtTheHead) {
  backend::Conductor::set_bpm(120);  // the chart's tempo: 125 ms a step
  sections(R"([{"mustHitSection": true, "sectionNotes": [[1000, 0, 312.5], [2000, 1, 100]]}])");
  play();
  const double step = backend::Conductor::stepCrochet;
  ASSERT_DOUBLE_EQ(step, 125);
  const auto& all = game->unspawnNotes->items();
  ASSERT_EQ(all.size(), 5u);  // the head, three pieces, and the short note alone
  rt::Ref<Note> head;
  std::vector<double> pieces;
  for (const auto& n : all) {
    if (n->isSustainNote) pieces.push_back(n->strumTime);
    else if (n->strumTime == 1000) head = n;
  }
  EXPECT_EQ(pieces, (std::vector<double>{1000, 1000 + step, 1000 + 2 * step}));
  ASSERT_TRUE(head);
  EXPECT_EQ(head->tail->length(), 3);
  EXPECT_EQ(head->tail->get(0)->parent.lock(), head);
  EXPECT_DOUBLE_EQ(head->tail->get(0)->correctionOffset, head->get_height() * 0.5);
  EXPECT_TRUE(head->tail->get(2)->mustPress);
  // Sorted by time, earliest first.
  for (size_t i = 1; i < all.size(); ++i) EXPECT_LE(all[i - 1]->strumTime, all[i]->strumTime);
  // With down-scroll the pieces carry no correction.
  backend::ClientPrefs::data->downScroll = true;
  sections(R"([{"mustHitSection": true, "sectionNotes": [[1000, 0, 312.5]]}])");
  play();
  EXPECT_DOUBLE_EQ(game->unspawnNotes->get(1)->correctionOffset, 0);
  // On a pixel stage they keep half the head's height whatever the preference.
  writeFile("mods/stages/pix.json", R"({"isPixelStage": true})");
  sections(R"([{"mustHitSection": true, "sectionNotes": [[1000, 0, 312.5]]}])");
  PlayState::SONG->set("stage", "pix");
  play();
  ASSERT_FALSE(game->unspawnNotes->get(0)->isSustainNote);
  EXPECT_DOUBLE_EQ(game->unspawnNotes->get(1)->correctionOffset, game->unspawnNotes->get(0)->get_height() * 0.5);
}

// One note held for a billion ms in a chart of about 150 bytes made eight million pieces.
TEST_F(SongGeneration, ASustainEndsWithTheSongWithOneLineSaySo) {
  const auto linesSaying = [](const rt::TraceCapture& trace, const char* what) {
    std::vector<std::string> found;
    for (const auto& line : trace.lines())
      if (line.find(what) != std::string::npos) found.push_back(line);
    return found;
  };
  struct Case { const char* song; double end; };
  // The prelude's instrumental lasts 4 s; without one the song ends a section (four
  // beats, 2 s at 120 a minute) after its last note.
  for (const Case& c : {Case{"Prelude", 4000}, Case{"No Such Song", 2500 + 2000}}) {
    rt::TraceCapture trace;
    sections(R"([{"mustHitSection": true, "sectionNotes": [[0, 0, 1e9], [500, 1, 1e9], [2500, 2, 0]]}])");
    PlayState::SONG->set("song", c.song);
    play();
    const double step = backend::Conductor::stepCrochet;
    ASSERT_DOUBLE_EQ(step, 125) << c.song;
    const auto notes = heads();
    ASSERT_EQ(notes.size(), 3u) << c.song;
    EXPECT_DOUBLE_EQ(notes[0]->sustainLength, c.end) << c.song;
    EXPECT_DOUBLE_EQ(notes[1]->sustainLength, c.end - 500) << c.song;
    EXPECT_EQ(notes[0]->tail->length(), std::floor(c.end / step) + 1) << c.song;
    EXPECT_EQ(notes[1]->tail->length(), std::floor((c.end - 500) / step) + 1) << c.song;
    EXPECT_LE(notes[0]->tail->get(notes[0]->tail->length() - 1)->strumTime, c.end) << c.song;
    EXPECT_EQ(game->unspawnNotes->length(), 3 + notes[0]->tail->length() + notes[1]->tail->length());
    const auto said = linesSaying(trace, "Sustains cut at the song's end");
    ASSERT_EQ(said.size(), 1u) << c.song;
    EXPECT_NE(said[0].find("(" + std::to_string(static_cast<int>(c.end)) + " ms): 2"), std::string::npos) << said[0];
  }
  // A sustain within the song keeps its length and says nothing.
  rt::TraceCapture quiet;
  sections(R"([{"mustHitSection": true, "sectionNotes": [[1000, 0, 312.5]]}])");
  play();
  EXPECT_DOUBLE_EQ(heads()[0]->sustainLength, 312.5);
  EXPECT_TRUE(linesSaying(quiet, "Sustains cut").empty());
  // Still more notes than a song can have: play makes none at all, and says so once. The
  // song list refuses such a chart first.
  rt::TraceCapture refused;
  sections(R"([{"mustHitSection": true, "sectionNotes": []}])");
  const auto many =
      PlayState::SONG->get("notes").as<rt::DynArray>()->get(0).as<rt::Record>()->get("sectionNotes").as<rt::DynArray>();
  for (int i = 0; i <= backend::Song::kMostNotes; ++i)
    many->push(rt::Value(backend::chart::listOf({i % 3000, i % 8, 0})));
  play();
  EXPECT_EQ(game->unspawnNotes->length(), 0);
  EXPECT_EQ(linesSaying(refused, "more than a song can have: none are played").size(), 1u);
  frame();
  EXPECT_EQ(rt::Ref<vexel::VxState>(game), vexel::VxG::get_state());
  // A tempo no chart may have (a step of 15 microseconds would make pieces past that) is
  // not the clock's: the sustain is made in steps of the tempo the clock had.
  sections(R"([{"mustHitSection": true, "sectionNotes": [[0, 0, 1e9], [10, 1, 0]]}])");
  PlayState::SONG->set("bpm", 1e6);
  play();
  EXPECT_EQ(heads().size(), 2u);
  EXPECT_DOUBLE_EQ(backend::Conductor::stepCrochet, 125);
  EXPECT_EQ(game->unspawnNotes->length(), 2 + std::floor(4000 / 125.0) + 1);
}

// A null, a number or a text among the sections stands as an empty section: the song
// plays, its later sections in their places.
TEST_F(SongGeneration, ASectionThatIsNotARecordIsPassedOverAndTheSongPlays) {
  writeFile("mods/data/prelude/prelude.json", R"({"song": {"song": "Prelude", "bpm": 120, "speed": 1, "events": [], "notes": [
      {"mustHitSection": true, "sectionNotes": [[100, 0, 0]]}, null, 3, "text",
      {"mustHitSection": false, "sectionNotes": [[8100, 1, 0]]}]}})");
  chart();
  play();
  const auto notes = heads();
  ASSERT_EQ(notes.size(), 2u);
  EXPECT_TRUE(notes[0]->mustPress);
  EXPECT_FALSE(notes[1]->mustPress);
  EXPECT_DOUBLE_EQ(notes[1]->strumTime, 8100);
  // Five sections of four beats each in the tempo map.
  EXPECT_DOUBLE_EQ(backend::Conductor::beatToSeconds(16), 8000);
  EXPECT_TRUE(runUntil([] { return backend::Conductor::songPosition > 200; }, 4000));
  EXPECT_EQ(rt::Ref<vexel::VxState>(game), vexel::VxG::get_state());
}

TEST_F(SongGeneration, TheScrollTypeCombinesTheChartSpeedWithTheSetting) {
  struct Case { const char* type; double chartSpeed, setting, want; };
  for (const Case& c : {Case{"constant", 1.5, 2, 2}, Case{"multiplicative", 1.5, 2, 3}, Case{"other", 1.5, 2, 1.5}}) {
    setting("scrolltype", c.type);
    setting("scrollspeed", rt::Value::exactFloat(c.setting));
    sections("[]");
    PlayState::SONG->set("speed", rt::Value::exactFloat(c.chartSpeed));
    play();
    EXPECT_DOUBLE_EQ(game->songSpeed, c.want) << c.type;
    EXPECT_DOUBLE_EQ(game->noteKillOffset, std::max(backend::Conductor::stepCrochet, 350 / c.want)) << c.type;
  }
}

TEST_F(SongGeneration, MiddleScrollMovesOnlyTheOpponentsNotes) {
  backend::ClientPrefs::data->middleScroll = true;
  sections(R"([{"mustHitSection": false, "sectionNotes": [[0, 0, 0], [0, 2, 0], [0, 4, 0]]}])");
  play();
  const auto notes = heads();
  const double base = PlayState::STRUM_X_MIDDLESCROLL + 50;  // where a note of lane 0 starts
  EXPECT_NEAR(notes[0]->x - base, 310, 1e-9);
  EXPECT_GT(notes[1]->x - notes[0]->x, vexel::VxG::width * 0.5 + 25);
  EXPECT_NEAR(notes[2]->x - base, vexel::VxG::width * 0.5, 1e-9);
}

TEST_F(SongGeneration, ReceptorsFadeInOneAfterAnotherOutsideStoryMode) {
  // No countdown: the test makes the receptors itself.
  writeFile("mods/scripts/stop.lua", std::string("function onStartCountdown() return '") +
                                         veradid::LuaUtils::Function_Stop.toText().text() + "' end");
  play();
  game->generateStaticArrows(1);
  ASSERT_EQ(game->playerStrums->length, 4);
  auto strum = [&](int i) { return rt::dynamicCast<objects::StrumNote>(game->playerStrums->members->get(i)); };
  EXPECT_DOUBLE_EQ(strum(0)->alpha, 0);
  for (int i = 0; i < 100; ++i) tick(0.01);  // a second: the last has not begun
  EXPECT_GT(strum(0)->alpha, strum(1)->alpha);
  EXPECT_GT(strum(1)->alpha, strum(2)->alpha);
  EXPECT_GT(strum(2)->alpha, 0);
  EXPECT_DOUBLE_EQ(strum(3)->alpha, 0);
  for (int i = 0; i < 110; ++i) tick(0.01);
  EXPECT_DOUBLE_EQ(strum(3)->alpha, 1);
  // In story mode, or without the intro tween, they stand at their target at once.
  struct Case { bool story, skip, opponentStrums, middle; double want; };
  for (const Case& c : {Case{true, false, true, false, 1}, Case{false, true, false, false, 0},
                        Case{false, true, true, true, 0.35}}) {
    PlayState::isStoryMode = c.story;
    game->skipArrowStartTween = c.skip;
    backend::ClientPrefs::data->opponentStrums = c.opponentStrums;
    backend::ClientPrefs::data->middleScroll = c.middle;
    game->opponentStrums->clear();
    game->generateStaticArrows(0);
    EXPECT_DOUBLE_EQ(rt::dynamicCast<objects::StrumNote>(game->opponentStrums->members->get(0))->alpha, c.want);
  }
  EXPECT_EQ(game->strumLineNotes->length, 4 + 4 * 3);
}

TEST_F(SongGeneration, EachSideHearsItsSingersVoicesOrTheSidesAndThePlayerFallsBackToThePlainTrack) {
  // Every track a different length, so the length tells which file was loaded.
  const std::map<std::string, double> lengths = {{"Voices", 900}, {"Voices-Player", 300}, {"Voices-Opponent", 700},
                                                 {"Voices-Mine", 500}, {"Voices-Theirs", 600}};
  writeFile("mods/characters/singer.json",
            R"({"image": "characters/dad", "vocals_file": "Mine", "animations": []})");
  writeFile("mods/characters/rival.json",
            R"({"image": "characters/dad", "vocals_file": "Theirs", "animations": []})");
  struct Case {
    std::vector<std::string> files;
    const char* player1;
    const char* player2;
    bool needsVoices;
    double player, opponent;  // the lengths loaded, 0 for none
  };
  for (const Case& c : {
           Case{{"Voices", "Voices-Player", "Voices-Opponent"}, "bf", "dad", true, 300, 700},
           Case{{"Voices", "Voices-Mine", "Voices-Player", "Voices-Theirs", "Voices-Opponent"}, "singer", "rival",
                true, 500, 600},
           // A singer's own name missing: the plain track, not the side's; the opponent hears nothing.
           Case{{"Voices", "Voices-Player", "Voices-Opponent"}, "singer", "rival", true, 900, 0},
           Case{{"Voices"}, "bf", "dad", true, 900, 0},
           Case{{"Voices", "Voices-Player", "Voices-Opponent"}, "bf", "dad", false, 0, 0},
       }) {
    const std::string trace = c.files.back() + " " + c.player1 + " " + c.player2;
    for (const auto& [name, ms] : lengths) {
      const std::string path = "mods/songs/prelude/" + name + ".ogg";
      if (rt::FileSystem::exists(path)) rt::FileSystem::deleteFile(path);
    }
    for (const std::string& name : c.files)
      vxtest::writeOgg("mods/songs/prelude/" + name + ".ogg", vxtest::sineSamples(440, lengths.at(name)));
    chart()->set("player1", rt::String(c.player1));
    PlayState::SONG->set("player2", rt::String(c.player2));
    PlayState::SONG->set("needsVoices", c.needsVoices);
    play();
    EXPECT_NEAR(game->vocals->get_length(), c.player, 1) << trace;
    EXPECT_NEAR(game->opponentVocals->get_length(), c.opponent, 1) << trace;
  }
}

TEST_F(SongGeneration, EventsFileComesFirstAndEveryEntryGivesOneEventPerSubEvent) {
  chart()->set("events", rt::Json::parse(R"([[500, [["A", "1", "2"], ["B", null, ""]]], [700, []], [900]])"));
  writeFile("mods/data/prelude/events.json", R"({"song": {"events": [[500, [["F", "x", "y"]]]]}})");
  play();
  std::vector<std::string> seen;
  for (const auto& e : game->eventNotes->items()) seen.push_back(e->get("event").toText().text());
  // All at one time: the sort keeps the events file's event before the chart's.
  EXPECT_EQ(seen, (std::vector<std::string>{"F", "A", "B"}));
  EXPECT_EQ(game->eventNotes->get(1)->get("value2"), rt::Value("2"));
  EXPECT_TRUE(game->eventNotes->get(2)->get("value1").isNull());
}

TEST_F(SongGeneration, PushedEventsReachTheStageHooksAndPreloadCharacters) {
  play();
  auto stage = rt::make<EventStage>();
  game->eventsPushed = rt::make<backend::TextList>();
  auto event = [](const char* name, const char* v1, const char* v2) {
    return rt::record({{"strumTime", 0}, {"event", name}, {"value1", v1}, {"value2", v2}});
  };
  game->eventPushed(event("Change Character", "Dad", "bf"));
  game->eventPushed(event("Change Character", "Dad", "bf"));
  game->eventPushed(event("Change Character", "2", "gf"));
  game->eventPushed(event("Change Character", "x", "dad"));
  EXPECT_EQ(stage->pushed, (std::vector<std::string>{"Change Character"}));
  EXPECT_EQ(stage->unique.size(), 4u);
  EXPECT_EQ(game->dadMap->size(), 2);  // the starting opponent and bf
  EXPECT_TRUE(game->dadMap->exists("bf"));
  EXPECT_TRUE(game->gfMap->exists("gf"));
  EXPECT_TRUE(game->radorurivMap->exists("dad"));
  // A sound an event plays is loaded as the event is queued.
  const auto soundLoaded = [] {
    for (const auto& key : backend::Paths::currentTrackedSounds->keys())
      if (key.indexOf("sounds/boom") >= 0) return true;
    return false;
  };
  ASSERT_FALSE(soundLoaded());
  vxtest::writeOgg("mods/sounds/boom.ogg", vxtest::sineSamples(440, 50));
  game->eventPushed(event("Play Sound", "boom", "1"));
  EXPECT_TRUE(soundLoaded());
}

TEST_F(SongGeneration, ScriptsMayMakeAnEventFireEarly) {
  play();
  auto s = script("answer = 0\nfunction eventEarlyTrigger() return answer end");
  auto crowd = rt::record({{"strumTime", 0}, {"event", "Clear Crowd"}, {"value1", ""}, {"value2", ""}});
  EXPECT_DOUBLE_EQ(game->eventEarlyTrigger(crowd), 280);
  s->set("answer", veradid::LuaUtils::Function_Continue);
  EXPECT_DOUBLE_EQ(game->eventEarlyTrigger(crowd), 280);
  s->set("answer", 100);
  EXPECT_DOUBLE_EQ(game->eventEarlyTrigger(crowd), 100);
  crowd->set("event", "Other");
  s->set("answer", 0);
  EXPECT_DOUBLE_EQ(game->eventEarlyTrigger(crowd), 0);
}

}  // namespace
