// While the song runs: the per-note step, chart events, clearing notes before a time,
// lanes from keys, and beats with the characters' dancing.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/support/PlayStateTest.h"
#include "source/backend/ClientPrefs.h"
#include "source/backend/Controls.h"
#include "source/objects/StrumNote.h"

namespace {

using backend::Conductor;
using gametest::PlayStateTest;
using objects::Note;
using states::PlayState;

// Fixture that plays a song with no notes and no events of its own, so each test sees only what it
// puts in. Time moves only through frameAt.
class SongRun : public PlayStateTest {
 protected:
  void SetUp() override {
    PlayStateTest::SetUp();
    chart()->set("notes", rt::make<rt::DynArray>());
    // The clock is set by hand here: no re-alignment on the music's time.
    PlayState::SONG->set("needsVoices", false);
    // Both sources of events are emptied, the chart's list and the mod's events file. A stray
    // event would disturb the queue lengths the tests count.
    PlayState::SONG->set("events", rt::make<rt::DynArray>());
    writeFile("mods/data/prelude/events.json", R"({"song": {"events": []}})");
    // Comes last, since the song starts with the chart and files as they stand at this point.
    play();
  }
  // Puts the note straight among those in play, past the unspawnNotes queue, so it is there before
  // any frame has run.
  rt::Ref<Note> spawn(double time, int lane, bool player) {
    auto note = rt::make<Note>(time, lane);
    note->mustPress = player;
    game->notes->add(note);
    return note;
  }
  bool spawned(const rt::Ref<Note>& note) const { return game->notes->members->indexOf(note) >= 0; }
  // One frame of the play state at the song position. With no step time the clock
  // stays there (the engine sets the step time anew every step).
  void frameAt(double ms) {
    Conductor::songPosition = ms;
    // Cleared along with the argument to update, so code that reads the global step time sees no
    // time pass either.
    vexel::VxG::elapsed = 0;
    game->update(0);
  }
};

TEST_F(SongRun, ANoteIsRemovedOnlyOnceItLagsMoreThanTheKillOffset) {
  auto note = spawn(1000, 0, true);
  // The limit itself still belongs to the note: a lag equal to the kill offset keeps it, half a
  // millisecond more removes it.
  frameAt(1000 + game->noteKillOffset);
  EXPECT_TRUE(spawned(note));
  frameAt(1000 + game->noteKillOffset + 0.5);
  EXPECT_FALSE(spawned(note));
  EXPECT_FALSE(note->visible);
}

TEST_F(SongRun, BotPlayHitsATapNoteOnTheFirstFrameAtItsTime) {
  game->cpuControlled = true;
  auto note = spawn(2000, 1, true);
  note->canBeHit = true;
  frameAt(1999);
  // Set again so that the time is the only thing that differs between the two frames, whatever the
  // first one did to the flag.
  note->canBeHit = true;
  EXPECT_FALSE(note->wasGoodHit);
  frameAt(2000);
  EXPECT_TRUE(note->wasGoodHit);
  EXPECT_FALSE(spawned(note));
}

TEST_F(SongRun, AHeldSustainPieceIsClippedAtItsReceptorOnlyWhereTheReceptorTrimsSustains) {
  for (bool reduce : {true, false}) {
    auto head = spawn(1000, 0, true);
    auto piece = rt::make<Note>(1000, 0, head, true);
    piece->mustPress = true;
    // Marks the piece as held; the clipping under test is for pieces already being played.
    piece->wasGoodHit = true;
    game->notes->add(piece);
    auto strum = rt::dynamicCast<objects::StrumNote>(game->playerStrums->members->get(0));
    ASSERT_TRUE(strum);
    strum->sustainReduce = reduce;
    frameAt(1000 + Conductor::stepCrochet / 2);  // the piece is halfway over its receptor
    EXPECT_EQ(piece->clipRect != nullptr, reduce) << "sustainReduce " << reduce;
    // Both notes go before the second pass, which uses the same lane and time.
    game->invalidateNote(piece);
    game->invalidateNote(head);
  }
}

TEST_F(SongRun, AnOpponentNoteIsPlayedOnce) {
  auto note = spawn(500, 2, false);
  auto played = spawn(500, 3, false);
  played->hitByOpponent = true;
  frameAt(600);  // both mark themselves hit when due
  EXPECT_TRUE(note->hitByOpponent);
  EXPECT_FALSE(spawned(note));
  // The note already played is still marked as due, but it stays in the group: the opponent's hit,
  // which removes the other one, isn't run for it again.
  EXPECT_TRUE(played->wasGoodHit);
  EXPECT_TRUE(spawned(played));
}

TEST_F(SongRun, ANoteOfALaneWithoutAReceptorStillRunsItsKillCheck) {
  // Lane -1 has no receptor to follow, so the step that places the note has nothing to work with.
  // The removal must not depend on it, or such a note would stay for ever.
  auto note = spawn(100, -1, true);
  frameAt(100 + game->noteKillOffset + 1);
  EXPECT_FALSE(spawned(note));
}

TEST_F(SongRun, ANoteFollowsWhatItsLaneOfTheReceptorGroupHoldsThatFrame) {
  using Strums = rt::Array<rt::Ref<vexel::VxBasic>>;
  // One change to the receptors and the sprite the note should follow after it; a null result
  // means the note must not be moved.
  struct Case {
    const char* what;
    int32_t lane;
    // Changes the player's receptors; gives the receptor the note should follow, or none.
    std::function<rt::Ref<vexel::VxSprite>(Strums&)> arrange;
  };
  const Case cases[] = {
      {"its receptor", 2, [](Strums& s) { return rt::dynamicCast<vexel::VxSprite>(s.get(2)); }},
      {"a plain sprite in the receptor's place", 1,
       [](Strums& s) {
         // A sprite that is no StrumNote isn't followed, even though the lane is filled.
         s.set(1, rt::make<vexel::VxSprite>(40, 0));
         return rt::Ref<vexel::VxSprite>();
       }},
      {"a lane past the receptors", 4, [](Strums&) { return rt::Ref<vexel::VxSprite>(); }},
      // The list read from its new front: the lane-1 receptor now stands at 0.
      {"the first receptor shifted out", 0,
       [](Strums& s) {
         s.shift();
         return rt::dynamicCast<vexel::VxSprite>(s.get(0));
       }},
  };
  for (const Case& c : cases) {
    // Starts the song anew, because each case changes the receptor list for good.
    play();
    Strums& strums = *game->playerStrums->members;
    // Makes sure that lane 4 is the first one past the receptors.
    ASSERT_EQ(strums.length(), 4) << c.what;
    const rt::Ref<vexel::VxSprite> followed = c.arrange(strums);
    auto note = spawn(1000, c.lane, true);
    // A place no receptor has, so an unchanged x shows that the note was left alone.
    note->x = -12345;
    frameAt(1000);  // at its time the note stands on its receptor's line
    if (followed) EXPECT_DOUBLE_EQ(note->x, followed->x + note->offsetX) << c.what;
    else EXPECT_EQ(note->x, -12345) << c.what;
  }
}

TEST_F(SongRun, DueEventsFireInQueueOrderEachWithEmptyTextsForMissingValues) {
  writeFile("mods/scripts/events.lua",
            "seen = ''\nfunction onEvent(n, a, b, t) seen = seen .. n .. '(' .. a .. ',' .. b .. ')' .. t .. ';' end\n"
            "function events() return seen end");
  play();
  // A and B share a time, to show that queue order decides between them. None has a second value,
  // which reaches the script as empty text: A(x,)300.
  for (auto [t, name] : {std::pair{300.0, "A"}, {300.0, "B"}, {301.0, "C"}})
    game->eventNotes->push(rt::record({{"strumTime", rt::Value::exactFloat(t)}, {"event", name}, {"value1", "x"}}));
  frameAt(299.9);
  EXPECT_EQ(game->eventNotes->length(), 3);
  frameAt(300);
  // Both events due at 300 fire in the same frame; C waits for 301.
  EXPECT_EQ(game->eventNotes->length(), 1);
  EXPECT_EQ(game->luaArray->get(0)->call("events"), rt::Value("A(x,)300;B(x,)300;"));
  // One without a time counts as at 0: still queued before the song's start, due from 0 on.
  frameAt(301);
  game->eventNotes->push(rt::record({{"event", "D"}}));
  frameAt(-100);
  EXPECT_EQ(game->eventNotes->length(), 1);
  frameAt(0);
  EXPECT_EQ(game->eventNotes->length(), 0);
  EXPECT_EQ(game->luaArray->get(0)->call("events"), rt::Value("A(x,)300;B(x,)300;C(x,)301;D(,)0;"));
}

TEST_F(SongRun, ClearingBeforeATimeKeepsNotesFrom350MillisecondsAfterIt) {
  auto early = rt::make<Note>(10349, 0);
  auto kept = rt::make<Note>(10350, 0);
  game->unspawnNotes->push(early);
  game->unspawnNotes->push(kept);
  auto spawnedEarly = spawn(10349, 1, true);
  auto spawnedKept = spawn(10350, 1, true);
  // The limit is 10350. A note at 10349 goes and one at exactly 10350 stays, both in the waiting
  // queue and among the notes in play.
  game->clearNotesBefore(10000);
  EXPECT_EQ(game->unspawnNotes->indexOf(early), -1);
  EXPECT_EQ(game->unspawnNotes->indexOf(kept), 0);
  EXPECT_TRUE(early->ignoreNote);
  EXPECT_FALSE(spawned(spawnedEarly));
  EXPECT_TRUE(spawned(spawnedKept));
}

TEST_F(SongRun, KeysGiveTheLowestLaneBoundToThemAndNoneForNoKey) {
  auto& binds = *backend::Controls::instance->keyboardBinds;
  const rt::Ref<backend::BindList> up = binds.get("note_up");
  ASSERT_TRUE(up && up->length() > 0);
  const int32_t key = up->get(0);
  EXPECT_EQ(PlayState::getKeyFromEvent(game->keysArray, key), 2);
  // The key now belongs to lanes 0 and 2, and the lower one wins.
  binds.get("note_left")->push(key);
  EXPECT_EQ(PlayState::getKeyFromEvent(game->keysArray, key), 0);
  // The binds hang on the shared Controls instance, so the extra key has to be taken off again.
  binds.get("note_left")->pop();
  EXPECT_EQ(PlayState::getKeyFromEvent(game->keysArray, -1), -1);
  EXPECT_EQ(PlayState::getKeyFromEvent(game->keysArray, 1234567), -1);
}

TEST_F(SongRun, ABeatIsHandledOnceAndBumpsTheIcons) {
  writeFile("mods/scripts/beats.lua", "n = 0\nfunction onBeatHit() n = n + 1 end\nfunction beats() return n .. ':' .. curBeat end");
  play();
  game->curBeat = 3;
  game->beatHit();
  EXPECT_DOUBLE_EQ(game->iconP1->scale->x, 1.2);
  EXPECT_DOUBLE_EQ(game->iconP2->scale->y, 1.2);
  // Undoes the first bump, so a second one would show.
  game->iconP1->scale.set(1, 1);
  // The same beat again: lastBeatHit is already 3, so neither the icons nor the script hear of it,
  // and the script's count stays at 1.
  game->beatHit();
  EXPECT_DOUBLE_EQ(game->iconP1->scale->x, 1);
  EXPECT_EQ(game->luaArray->get(0)->call("beats"), rt::Value("1:3"));
  EXPECT_EQ(game->lastBeatHit, 3);
}

TEST_F(SongRun, EachBeatOrdersTheNotesLowestOnScreenFirstOrHighestFirstWithDownScroll) {
  struct Case { bool downScroll, generated; std::vector<double> ys; };
  for (const Case& c : {Case{false, true, {50, 30, 10}}, Case{true, true, {10, 30, 50}},
                        Case{false, false, {10, 50, 30}}}) {
    game->notes->clear();
    // The heights are set by hand and no frame runs before the sort, so nothing moves the notes in
    // between.
    for (double y : {10.0, 50.0, 30.0}) spawn(0, 0, true)->y = y;
    backend::ClientPrefs::data->downScroll = c.downScroll;
    game->generatedMusic = c.generated;
    // The beat has to be past the last one handled, or beatHit would return before it sorts.
    game->curBeat = game->lastBeatHit + 1;
    game->beatHit();
    std::vector<double> ys;
    for (const auto& member : game->notes->members->items()) ys.push_back(rt::dynamicCast<Note>(member)->y);
    // Without generated music the notes keep the order they were added in: 10, 50, 30.
    EXPECT_EQ(ys, c.ys) << "downScroll " << c.downScroll << ", generated " << c.generated;
  }
  backend::ClientPrefs::data->downScroll = false;
}

TEST_F(SongRun, CharactersDanceOnTheirIntervalUnlessSingingOrStunned) {
  auto danced = [](const rt::Ref<objects::Character>& c) { return c->getAnimationName(); };
  auto reset = [&](const rt::Ref<objects::Character>& c) { c->playAnim("singUP", true); };
  // Multiplies girlfriend's own interval of 1, so she dances on even beats only: not on 1, but on
  // 2.
  game->gfSpeed = 2;
  game->gf->danceEveryNumBeats = 1;
  game->radoruriv->danceEveryNumBeats = 1;
  game->dad->danceEveryNumBeats = 0;
  game->gf->playAnim("singLEFT", true);
  game->characterBopper(2);
  EXPECT_EQ(danced(game->gf), rt::String("singLEFT"));  // singing: no dance
  game->gf->playAnim("cheer", true);
  game->characterBopper(1);
  EXPECT_EQ(danced(game->gf), rt::String("cheer"));  // odd beat with gfSpeed 2
  game->characterBopper(2);
  // Only the start of the name is checked, since the dance has a left and a right form.
  EXPECT_EQ(rt::String(danced(game->gf)).indexOf("dance"), 0);
  reset(game->dad);
  game->radoruriv->stunned = true;
  // No singing animation, and beat 4 fits the interval of 1, so being stunned is all that holds
  // the dance back.
  game->radoruriv->playAnim("hey", true);
  game->characterBopper(4);
  EXPECT_EQ(danced(game->dad), rt::String("singUP"));  // an interval of 0 never dances
  EXPECT_EQ(danced(game->radoruriv), rt::String("hey"));
}

}  // namespace
