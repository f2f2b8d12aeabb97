// Hits of notes: the player's (by key, held key or bot play) and the opponent's sing,
// light their receptors, show splashes and leave play; only the player's count, and a
// hurt note turns its hit into a miss.
#include <gtest/gtest.h>

#include <string>

#include "game/support/NotePlayTest.h"
#include "source/veradid/HScript.h"

namespace {

using backend::Conductor;
using gametest::NotePlayTest;
using objects::Character;
using veradid::LuaUtils;

// Singing animations follow the lane: 0 is singLEFT, 1 singDOWN, 2 singUP. Hits are made by
// calling goodNoteHit and opponentNoteHit directly, without going through a key press.
class NoteHits : public NotePlayTest {
 protected:
  rt::Ref<veradid::HScript> hx(const std::string& source) {
    auto script = rt::make<veradid::HScript>(nullptr, rt::String(source));
    script->origin = "probe.hx";
    game->hscriptArray->push(script);
    return script;
  }
  // A character animation on frames of the stand-in sheet.
  static void giveAnimation(Character& character, const char* name, const char* framesOf) {
    character.animation->addByPrefix(name, framesOf, 24, false);
    character.addOffset(name);
  }
  // Health that one player hit adds, 0.023 x 0.4 = 0.0092; a sustain piece adds the same when
  // sustains are separate.
  const double gain = 0.023 * 0.4;
};

TEST_F(NoteHits, APlayerHitSingsLightsItsReceptorCountsAndLeavesPlay) {
  probe({"goodNoteHitPre", "goodNoteHit"});
  // The HScript is handed the note itself, where Lua gets index, lane, type and sustain flag.
  auto seen = hx("var seen = ''; function goodNoteHit(n) { seen += n.strumTime + ';'; } function read() { return seen; }");
  // An earlier note in another lane puts the hit note at index 1, so the first number in the log
  // can be told from a default of 0.
  spawn(900, 0);
  auto note = spawn(1000, 2);
  game->vocals->set_volume(0);
  const double health = game->health;
  game->goodNoteHit(note);
  game->goodNoteHit(note);  // applied once
  EXPECT_EQ(log(), "goodNoteHitPre(1,2,nil,false);goodNoteHit(1,2,nil,false);");
  EXPECT_EQ(seen->call("read")->returnValue, rt::Value("1000;"));
  EXPECT_EQ(game->radoruriv->getAnimationName(), "singUP");
  EXPECT_EQ(game->radoruriv->holdTimer, 0);
  EXPECT_EQ(receptor(2), "confirm");
  EXPECT_EQ(PlayState::laneStrum(game->playerStrums, 2)->resetAnim, 0);  // lit until the key goes up
  EXPECT_EQ(game->vocals->get_volume(), 1);
  EXPECT_EQ(game->combo, 1);
  EXPECT_DOUBLE_EQ(game->health, health + gain);
  EXPECT_FALSE(inPlay(note));

  // The combo stops at 9999 instead of going to 10000.
  game->combo = 9999;
  game->goodNoteHit(spawn(1100, 1));
  EXPECT_EQ(game->combo, 9999);
}

// A script that changes the note as its hit begins: the hit goes on as the note was, and
// its closing event says so.
TEST_F(NoteHits, TheHitsClosingEventTellsTheTypeAndKindItBeganWith) {
  probe({"goodNoteHit"});
  // Were the type and sustain flag read again after this event, the log would say Changed and
  // true, and the note would stay in play uncounted as sustain pieces do.
  hx("function goodNoteHitPre(n) { n.noteType = 'Changed'; n.isSustainNote = true; }");
  auto note = spawn(1000, 2);
  note->noteType = "Before";
  game->goodNoteHit(note);
  EXPECT_EQ(log(), "goodNoteHit(0,2,Before,false);");
  EXPECT_EQ(game->combo, 1);  // judged as the head note it was
  EXPECT_FALSE(inPlay(note));
}

TEST_F(NoteHits, TheHitSoundPlaysAtItsVolumeUnlessTurnedOffOrSilencedByTheNote) {
  auto& sounds = *vexel::VxG::sound->list;
  auto hitSounds = [&] {
    int32_t n = 0;
    for (const auto& member : sounds.members->items()) {
      auto sound = rt::dynamicCast<vexel::sound::VxSound>(member);
      // Hit sounds are told from the other sounds in the list by their volume: 0.5 is the
      // preference set below.
      n += sound && sound->alive && sound->get_playing() && sound->get_volume() == 0.5 ? 1 : 0;
    }
    return n;
  };
  game->goodNoteHit(spawn(0, 0));  // the preference starts at 0
  backend::ClientPrefs::data->hitsoundVolume = 0.5;
  auto silenced = spawn(0, 1);
  silenced->hitsoundDisabled = true;
  game->goodNoteHit(silenced);
  // One count covers both silent ways: the first hit came while the volume was 0, the second on a
  // note with hitsoundDisabled.
  EXPECT_EQ(hitSounds(), 0);
  game->goodNoteHit(spawn(0, 2));
  EXPECT_EQ(hitSounds(), 1);
}

TEST_F(NoteHits, ASustainPieceNeverCountsAndGivesHealthOnlyWithoutUnifiedSustains) {
  for (bool unified : {false, true}) {
    SCOPED_TRACE(unified ? "unified" : "separate");
    game->unifiedSustains = unified;
    auto head = spawn(0, 1);
    // Marked by hand, so the piece belongs to a head that was hit without the head's own hit
    // adding health or combo.
    head->wasGoodHit = true;
    auto sustain = piece(head, 60);
    const double health = game->health;
    // Neither 0 nor the next count: an increment would show as 4 and a break as 0.
    game->combo = 3;
    game->goodNoteHit(sustain);
    EXPECT_TRUE(sustain->wasGoodHit);
    EXPECT_EQ(game->combo, 3);
    EXPECT_DOUBLE_EQ(game->health, unified ? health : health + gain);
    EXPECT_TRUE(inPlay(sustain));  // the frame removes pieces once passed
  }
}

TEST_F(NoteHits, AHurtNoteHitIsAMissWithASplash) {
  probe({"goodNoteHitPre", "goodNoteHit"});
  auto& player = *game->radoruriv;
  player.hasMissAnimations = false;  // so no miss animation takes over from "hurt"
  auto note = spawn(0, 3);
  note->set_noteType("Hurt Note");
  const double health = game->health;
  const int32_t splashes = game->grpNoteSplashes->countLiving();
  game->goodNoteHit(note);
  // The hit turns into a miss after its opening event, so goodNoteHit is not sent.
  EXPECT_EQ(log(), "goodNoteHitPre(0,3,Hurt Note,false);");
  EXPECT_EQ(player.getAnimationName(), "hurt");
  EXPECT_TRUE(player.specialAnim);
  EXPECT_EQ(game->combo, 0);
  // Asks only that the hit gives no health; how much it costs is left open.
  EXPECT_LE(game->health, health);
  EXPECT_FALSE(inPlay(note));
  EXPECT_EQ(game->grpNoteSplashes->countLiving(), splashes + 1);
}

TEST_F(NoteHits, HeyNotesCheerWhereTheSingerHasTheAnimationElseItSings) {
  giveAnimation(*game->gf, "singDOWN", "sing down");
  struct Case {
    const char* name;
    bool player, gfNote;
    const char* type;
    rt::Ref<Character> PlayState::*singer;
    const char* anim;
    bool special;
  };
  // All cases use lane 1, so the fallback is singDOWN. The same Hey! type asks the player for
  // "hey" and the girlfriend for "cheer"; the opponent has no "hey" and sings.
  const Case cases[] = {
      {"player hey", true, false, "Hey!", &PlayState::radoruriv, "hey", true},
      {"girlfriend cheer", true, true, "Hey!", &PlayState::gf, "cheer", true},
      {"girlfriend sings", true, true, "", &PlayState::gf, "singDOWN", false},
      {"opponent without a hey", false, false, "Hey!", &PlayState::dad, "singDOWN", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto note = spawn(0, 1, c.player);
    note->gfNote = c.gfNote;
    note->noteType = c.type;
    Character& singer = *(game.get()->*c.singer);
    // Cleared for each case, since the girlfriend is used twice and 0.6 left from her cheer would
    // pass for a timer set by her singing.
    singer.heyTimer = 0;
    if (c.player) game->goodNoteHit(note);
    else game->opponentNoteHit(note);
    EXPECT_EQ(singer.getAnimationName(), c.anim);
    EXPECT_EQ(singer.specialAnim, c.special);
    EXPECT_EQ(singer.heyTimer, c.special ? 0.6 : 0);
  }
}

TEST_F(NoteHits, BotPlayLeavesIgnoredNotesAndItsFlashGoesOutAfterAStepAndAQuarter) {
  game->cpuControlled = true;
  auto ignored = spawn(0, 0);
  ignored->ignoreNote = true;
  game->goodNoteHit(ignored);
  EXPECT_FALSE(ignored->wasGoodHit);

  game->goodNoteHit(spawn(0, 1));
  auto strum = PlayState::laneStrum(game->playerStrums, 1);
  EXPECT_EQ(receptor(1), "confirm");
  // With a step of 125 ms this is 125 x 1.25 / 1000 = 0.15625 s. The update of 0.15 leaves 0.00625
  // s, and the next 0.01 uses it up, so the receptor changes between the two checks.
  EXPECT_DOUBLE_EQ(strum->resetAnim, Conductor::stepCrochet * 1.25 / 1000);
  strum->update(0.15);
  EXPECT_EQ(receptor(1), "confirm");
  strum->update(0.01);
  EXPECT_EQ(receptor(1), "static");
}

TEST_F(NoteHits, AnOpponentHitSingsWithTheSectionsSuffixFlashesAndNeverScores) {
  probe({"opponentNoteHitPre", "opponentNoteHit"});
  auto& opponent = *game->dad;
  giveAnimation(opponent, "singLEFT-alt", "sing left");
  giveAnimation(opponent, "singLEFT-own", "sing left");
  struct Case {
    const char* name;
    bool altAnim, gfSection;
    const char* anim;
  };
  // A section's alt suffix goes before the note's own; in a girlfriend section it is not applied,
  // so the note's -own is used again.
  const Case cases[] = {
      {"plain section", false, false, "singLEFT-own"},
      {"alt section", true, false, "singLEFT-alt"},
      {"alt section of the girlfriend", true, true, "singLEFT-own"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto sections = rt::make<rt::DynArray>();
    sections->push(rt::record({{"altAnim", c.altAnim}, {"gfSection", c.gfSection}}));
    PlayState::SONG->set("notes", sections);
    game->curSection = 0;
    auto note = spawn(0, 0, false);
    note->animSuffix = "-own";
    game->opponentNoteHit(note);
    EXPECT_EQ(opponent.getAnimationName(), c.anim);
    EXPECT_TRUE(note->hitByOpponent);
    EXPECT_FALSE(inPlay(note));
  }
  // The log runs on over the cases. Each index is 0 because the previous note had already left
  // play.
  EXPECT_EQ(log(), std::string("opponentNoteHitPre(0,0,nil,false);opponentNoteHit(0,0,nil,false);") +
                       "opponentNoteHitPre(0,0,nil,false);opponentNoteHit(0,0,nil,false);" +
                       "opponentNoteHitPre(0,0,nil,false);opponentNoteHit(0,0,nil,false);");
  EXPECT_EQ(receptor(0, false), "confirm");
  EXPECT_DOUBLE_EQ(PlayState::laneStrum(game->opponentStrums, 0)->resetAnim, Conductor::stepCrochet * 1.25 / 1000);
  EXPECT_FALSE(game->camZooming);  // the opening song keeps the camera still
  EXPECT_EQ(game->combo, 0);
  EXPECT_EQ(game->songScore, 0);
  EXPECT_EQ(game->health, 1);

  // Another song name lifts the camera rule checked above, so an opponent's hit now turns zooming
  // on.
  game->songName = "kessolin";
  game->vocals->set_volume(0);
  auto head = spawn(0, 1, false);
  auto sustain = piece(head, 50);
  game->opponentNoteHit(sustain);
  EXPECT_TRUE(game->camZooming);
  EXPECT_EQ(game->vocals->get_volume(), 1);  // no voice track of its own: the shared one sings
  EXPECT_TRUE(inPlay(sustain));
}

TEST_F(NoteHits, ALaneOutsideTheReceptorsAndSingAnimationsIsHitWithoutThem) {
  // |min(3, -6)| is 6: past the four sing animations and the four receptors.
  for (bool bot : {false, true}) {
    SCOPED_TRACE(bot ? "bot play" : "keys");
    game->cpuControlled = bot;
    // Set anew each round, so that idle afterwards proves that no sing animation began.
    game->radoruriv->playAnim("idle", true);
    game->dad->playAnim("idle", true);
    auto player = spawn(0, -6);
    auto opponent = spawn(0, -6, false);
    game->goodNoteHit(player);
    game->opponentNoteHit(opponent);
    EXPECT_TRUE(player->wasGoodHit);
    EXPECT_TRUE(opponent->hitByOpponent);
    EXPECT_FALSE(inPlay(player) || inPlay(opponent));
    EXPECT_EQ(game->radoruriv->getAnimationName(), "idle");
    EXPECT_EQ(game->dad->getAnimationName(), "idle");
  }
  for (int lane = 0; lane < 4; ++lane) EXPECT_EQ(receptor(lane), "static") << lane;
}

TEST_F(NoteHits, NoteEventsReachTheHScriptsUnlessALuaScriptStopsThem) {
  // answer is a global that the test rewrites, so one script gives every answer in turn.
  auto lua = script("function goodNoteHit() return answer end");
  auto h = hx("var calls = 0; function goodNoteHit(n) { calls++; } function count() { return calls; }");
  struct Case {
    rt::Value answer;
    bool reaches;
  };
  // StopLua ends the Lua walk alone and lets the HScripts hear the event. A plain value such as 5
  // does so too, unlike in callOnScripts, where a Lua answer of that kind keeps the HScripts out.
  const Case cases[] = {{LuaUtils::Function_Stop, false},     {LuaUtils::Function_StopHScript, false},
                        {LuaUtils::Function_StopAll, false},  {LuaUtils::Function_StopLua, true},
                        {LuaUtils::Function_Continue, true},  {rt::Value(5), true}};
  int32_t expected = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer.toText().text());
    lua->set("answer", c.answer);
    game->goodNoteHit(spawn(0, 0));
    // The script's counter is not reset, so the expected count adds up over the cases, ending at
    // 3.
    expected += c.reaches ? 1 : 0;
    EXPECT_EQ(h->call("count")->returnValue, rt::Value(expected));
  }
}

TEST_F(NoteHits, ThePlayerGoesBackToDancingAfterSingingLongEnough) {
  // A step is 125 ms at 120 beats a minute: the sing lasts 125 x 0.0011 x 4 = 0.55 s.
  ASSERT_DOUBLE_EQ(Conductor::stepCrochet, 125);
  auto& player = *game->radoruriv;
  struct Case {
    const char* anim;
    double held;
    double pitch;
    bool dances;
  };
  // Misses and hey are no sing to go back from, even when held past the limit. The limit shrinks
  // with the pitch: at 2 it is 0.55 / 2 = 0.275 s, which 0.3 passes.
  const Case cases[] = {
      {"singLEFT", 0.56, 1, true},  {"singLEFT", 0.54, 1, false},     {"singLEFTmiss", 1, 1, false},
      {"hey", 1, 1, false},         {"singLEFT", 0.3, 2, true},
  };
  // playerDance takes the pitch from the playing music, so there has to be some.
  vexel::VxG::sound->playMusic(rt::Value(backend::Paths::inst("prelude")), 1, false);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.anim) + " " + std::to_string(c.held));
    vexel::VxG::sound->music->set_pitch(c.pitch);
    player.playAnim(c.anim, true);
    player.holdTimer = c.held;
    game->playerDance();
    EXPECT_EQ(player.getAnimationName(), c.dances ? "idle" : c.anim);
  }
}

TEST_F(NoteHits, SplashesShowOnThePlayersReceptorAndAreReused) {
  game->spawnNoteSplashOnNote(nullptr);
  // Finished splashes are the ones a spawn takes back into use; with all of them killed,
  // getFirstAlive below can find only the new one.
  for (const auto& member : game->grpNoteSplashes->members->items()) member->kill();
  const int32_t members = game->grpNoteSplashes->members->length();
  auto note = spawn(0, 2, false);  // an opponent's note splashes on the player's line too
  game->spawnNoteSplashOnNote(note);
  EXPECT_EQ(game->grpNoteSplashes->members->length(), members);  // a finished splash again
  auto strum = PlayState::laneStrum(game->playerStrums, 2);
  auto splash = rt::dynamicCast<objects::NoteSplash>(game->grpNoteSplashes->getFirstAlive());
  ASSERT_TRUE(splash);
  // Placed from the receptor, not from the note: 0.95 of a note width to the left and a whole one
  // up.
  EXPECT_EQ(splash->x, strum->x - objects::Note::swagWidth * 0.95);
  EXPECT_EQ(splash->y, strum->y - objects::Note::swagWidth);
  game->spawnNoteSplash(10, 20, 1);
  // The reused splash is still alive, so nothing is free and the group grows by one.
  EXPECT_EQ(game->grpNoteSplashes->members->length(), members + 1);
  EXPECT_EQ(game->grpNoteSplashes->countLiving(), 2);
}

}  // namespace
