// The player's note keys while a song plays: key events and gamepad buttons become lane
// presses and releases, a press picks one note of its lane, held keys carry sustains,
// and scripts hear of (and may cancel) every press and release.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/support/NotePlayTest.h"
#include "source/veradid/HScript.h"
#include "support/VirtualController.h"
#include "vexel/input/gamepad/VxGamepadManager.h"

namespace {

using backend::ClientPrefs;
using backend::Conductor;
using gametest::keyEvent;
using gametest::NotePlayTest;
using veradid::LuaUtils;

// The stop answer as text, to be pasted between quotes into the Lua source that tests build.
const std::string kStop = LuaUtils::Function_Stop.toText().text();

// Input enters at three points here: keyEvent sends SDL key events, keyPressed and keyReleased
// start at the lane, and keysCheck does the work for held keys. Calls by lane skip the key
// bindings and the filter for repeats, so a test can press a lane twice without letting go.
class NoteKeys : public NotePlayTest {};

TEST_F(NoteKeys, AKeyDownHitsItsLanesNoteAndTheKeyUpLetsTheReceptorGo) {
  probe({"onKeyPress", "onKeyRelease"});
  auto note = spawn(0, 0);
  keyEvent(SDL_KEYDOWN, SDLK_a);
  EXPECT_TRUE(note->wasGoodHit);
  EXPECT_FALSE(inPlay(note));
  EXPECT_EQ(receptor(0), "confirm");
  keyEvent(SDL_KEYDOWN, SDLK_a);  // the key repeating while held is no press
  keyEvent(SDL_KEYDOWN, SDLK_z);  // bound to no lane
  EXPECT_EQ(log(), "onKeyPress(0);");
  keyEvent(SDL_KEYUP, SDLK_a);
  EXPECT_EQ(receptor(0), "static");
  EXPECT_EQ(log(), "onKeyPress(0);onKeyRelease(0);");
  // Not the keys held now: the lane stays listed after its release.
  EXPECT_EQ(game->keysPressed->toString().text(), "[0]");
}

TEST_F(NoteKeys, APressHitsOneNoteByPriorityThenTime) {
  struct Case {
    const char* name;
    std::vector<std::pair<double, bool>> notes;  // time, low priority
    int hit;
    std::vector<int> gone;  // left play without a hit
  };
  // hit and gone are indexes into notes. Copies 0.5 ms apart go together, and the second leaves
  // without counting as a miss; at 50 ms both stand and the earlier is hit. A low priority note
  // can still win: 900 beats 1000 when these two are all there is, but with a normal note at 1100
  // as well, 1000 is hit and the 900 stays.
  const Case cases[] = {
      {"stacked copies", {{1000, false}, {1000.5, false}}, 0, {1}},
      {"50 ms apart", {{1050, false}, {1000, false}}, 1, {}},
      {"low priority earlier than the first", {{1000, false}, {900, true}}, 1, {}},
      {"low priority third", {{1000, false}, {1100, false}, {900, true}}, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    game->notes->clear();
    std::vector<rt::Ref<objects::Note>> made;
    for (auto [time, low] : c.notes) {
      made.push_back(spawn(time, 1));
      made.back()->lowPriority = low;
    }
    game->keyPressed(1);
    for (size_t i = 0; i < made.size(); ++i) {
      const bool hit = static_cast<int>(i) == c.hit;
      const bool gone = std::find(c.gone.begin(), c.gone.end(), static_cast<int>(i)) != c.gone.end();
      EXPECT_EQ(made[i]->wasGoodHit, hit) << i;
      EXPECT_EQ(inPlay(made[i]), !hit && !gone) << i;
    }
  }
  EXPECT_EQ(game->songMisses, 0);
}

// Both orders are functions a script reads by name and sorts with: notes and queued
// events alike go by their time.
TEST_F(NoteKeys, TheHitOrderAndTheTimeOrderAreFunctionsAScriptCanSortWith) {
  auto low = spawn(900, 1);
  low->lowPriority = true;
  spawn(1000, 1);
  auto script = rt::make<veradid::HScript>(
      nullptr, rt::String("function order(f, a, b) { return f(a, b); }"
                          "function byHit() { var n = game.notes.members; var list = [n[0], n[1]];"
                          " list.sort(PlayState.sortHitNotes); return list[0].strumTime; }"
                          "function byTime() { var list = [{strumTime: 5}, game.notes.members[1], {strumTime: 1}];"
                          " list.sort(PlayState.sortByTime); return list[0].strumTime + ',' + list[1].strumTime; }"));
  game->hscriptArray->push(script);  // the play state's own: stopped with it
  // Members 0 and 1 are the notes at 900 and 1000. Low priority sorts behind, so 1000 comes first
  // although it is later.
  EXPECT_EQ(script->call("byHit")->returnValue, rt::Value(1000));
  // The list of 5, 1000 and 1 becomes 1, 5, 1000. Plain records stand in for queued events:
  // strumTime is all the order needs.
  EXPECT_EQ(script->call("byTime")->returnValue, rt::Value("1,5"));
  struct Case { double a, b; int32_t result; };
  for (const Case& c : {Case{1, 2, -1}, Case{2, 1, 1}, Case{3, 3, 0}}) {
    auto a = rt::record({{"strumTime", rt::Value::exactFloat(c.a)}}), b = rt::record({{"strumTime", rt::Value::exactFloat(c.b)}});
    const rt::Value sort = rt::Reflect::field(PlayState::staticClass().asValue(), "sortByTime");
    const auto args = rt::DynArray::of({sort, rt::Value(a), rt::Value(b)});
    EXPECT_EQ(script->call("order", args)->returnValue, rt::Value(c.result)) << c.a << " " << c.b;
  }
}

TEST_F(NoteKeys, NotesThatCannotBeTakenLeaveThePressEmpty) {
  // With ghost tapping off an empty press sends onGhostTap, which is how the log shows that no
  // note was taken.
  ClientPrefs::data->ghostTapping = false;
  probe({"onGhostTap"});
  game->strumsBlocked->push(false);
  game->strumsBlocked->push(true);
  struct Case {
    const char* name;
    void (*spoil)(objects::Note&);
    int lane;
  };
  const Case cases[] = {
      {"blocked lane", [](objects::Note&) {}, 1},
      {"out of reach", [](objects::Note& n) { n.canBeHit = false; }, 0},
      {"the opponent's", [](objects::Note& n) { n.mustPress = false; }, 0},
      {"too late", [](objects::Note& n) { n.tooLate = true; }, 0},
      {"hit already", [](objects::Note& n) { n.wasGoodHit = true; }, 0},
      {"blocked note", [](objects::Note& n) { n.blockHit = true; }, 0},
      {"sustain piece", [](objects::Note& n) { n.isSustainNote = true; }, 0},
  };
  std::string expected;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    game->notes->clear();
    auto note = spawn(0, c.lane);
    c.spoil(*note);
    // One case starts with a note already hit, so the check is that the flag does not change, not
    // that it is false.
    const bool wasHit = note->wasGoodHit;
    game->keyPressed(c.lane);
    expected += "onGhostTap(" + std::to_string(c.lane) + ");";
    EXPECT_EQ(log(), expected);
    EXPECT_EQ(note->wasGoodHit, wasHit);
    EXPECT_TRUE(inPlay(note));
  }
  // A blocked lane's receptor does not go down either.
  EXPECT_EQ(receptor(1), "static");
  EXPECT_EQ(receptor(0), "pressed");
}

// Scripts block lanes by writing the field by name, a whole list from Lua or one entry
// from HScript.
TEST_F(NoteKeys, LanesAScriptBlocksByNameTakeNoPress) {
  // Lua replaces the whole list, so it has to come first; the other way round it would wipe out
  // the entry for lane 3.
  script("setProperty('strumsBlocked', {false, true})");
  auto hx = rt::make<veradid::HScript>(nullptr, rt::String("function block() { game.strumsBlocked[3] = true; }"));
  game->hscriptArray->push(hx);
  hx->call("block");
  // Writing index 3 of a list of two stretches it to four. Lane 2 is the gap in between and has to
  // count as open, which the loop checks.
  ASSERT_EQ(game->strumsBlocked->length(), 4);
  for (int lane = 0; lane < 4; ++lane) {
    auto note = spawn(0, lane);
    game->keyPressed(lane);
    EXPECT_EQ(note->wasGoodHit, lane == 0 || lane == 2) << lane;
  }
}

TEST_F(NoteKeys, PressesAndReleasesOutsidePlayDoNothing) {
  probe({"onKeyPressPre", "onKeyReleasePre"});
  auto note = spawn(0, 0);
  struct Case {
    const char* name;
    bool PlayState::*flag;
    bool value;
  };
  // Each flag is put back by negating the value, so a case has to name the opposite of what the
  // flag holds during play.
  const Case pressCases[] = {
      {"bot play", &PlayState::cpuControlled, true}, {"paused", &PlayState::paused, true},
      {"cutscene", &PlayState::inCutscene, true},    {"no notes yet", &PlayState::generatedMusic, false},
      {"song ending", &PlayState::endingSong, true},
  };
  for (const Case& c : pressCases) {
    SCOPED_TRACE(c.name);
    game.get()->*c.flag = c.value;
    game->keyPressed(0);
    game.get()->*c.flag = !c.value;
  }
  game->radoruriv->stunned = true;
  game->keyPressed(0);
  game->radoruriv->stunned = false;
  for (int lane : {-1, 4}) game->keyPressed(lane);
  EXPECT_FALSE(note->wasGoodHit);
  EXPECT_TRUE(game->keysPressed->length() == 0);

  const Case releaseCases[] = {
      {"bot play", &PlayState::cpuControlled, true},
      {"before the countdown", &PlayState::startedCountdown, false},
      {"paused", &PlayState::paused, true},
  };
  for (const Case& c : releaseCases) {
    SCOPED_TRACE(c.name);
    game.get()->*c.flag = c.value;
    game->keyReleased(0);
    game.get()->*c.flag = !c.value;
  }
  for (int lane : {-1, 4}) game->keyReleased(lane);
  // Not even the Pre events go out, so a script cannot see or answer such a press or release.
  EXPECT_EQ(log(), "");
}

TEST_F(NoteKeys, ScriptsHearEachPressInOrderAndAStopBeforeItCancelsIt) {
  ClientPrefs::data->ghostTapping = false;
  // seen is the text that log() reads back. onKeyPressPre logs itself and stops lane 3;
  // onKeyReleasePre stops lane 2 without logging, so a stopped release shows by the missing
  // onKeyRelease.
  probe({"onKeyPress", "onGhostTap", "onKeyRelease"},
        "function onKeyPressPre(l) seen = seen .. 'onKeyPressPre(' .. l .. ');' if l == 3 then return '" + kStop +
            "' end end\n"
            "function onKeyReleasePre(l) if l == 2 then return '" +
            kStop + "' end end\n");
  game->keyPressed(2);
  EXPECT_EQ(log(), "onKeyPressPre(2);onGhostTap(2);onKeyPress(2);");
  game->keyReleased(2);  // stopped: the receptor stays down
  EXPECT_EQ(receptor(2), "pressed");

  auto note = spawn(0, 3);
  game->keyPressed(3);
  EXPECT_EQ(log(), "onKeyPressPre(2);onGhostTap(2);onKeyPress(2);onKeyPressPre(3);");
  EXPECT_FALSE(note->wasGoodHit);
  EXPECT_EQ(receptor(3), "static");
  EXPECT_EQ(game->keysPressed->toString().text(), "[2]");
  // Releases do not ask whether the press was taken: lane 3 was cancelled on the way down, yet its
  // release is announced.
  game->keyReleased(3);
  EXPECT_EQ(log(), "onKeyPressPre(2);onGhostTap(2);onKeyPress(2);onKeyPressPre(3);onKeyRelease(3);");
}

TEST_F(NoteKeys, AnEmptyPressWithGhostTappingCostsNothing) {
  probe({"onGhostTap"});
  const double health = game->health;
  game->keyPressed(1);
  game->keyPressed(1);
  EXPECT_EQ(log(), "");
  EXPECT_EQ(game->health, health);
  EXPECT_EQ(game->songScore, 0);
  EXPECT_EQ(game->songMisses, 0);
  EXPECT_EQ(game->keysPressed->toString().text(), "[1]");
  EXPECT_EQ(receptor(1), "pressed");
  EXPECT_EQ(PlayState::laneStrum(game->playerStrums, 1)->resetAnim, 0);
}

TEST_F(NoteKeys, APressIsJudgedWhereTheMusicPlaysAndTheClockIsPutBackAfter) {
  // goodNoteHitPre runs while the press is judged and onKeyPress after the clock is back, so the
  // entries show 1500 from the music and then 1400 from the position set below.
  probe({}, "function goodNoteHitPre() seen = seen .. getSongPosition() .. ';' end\n"
            "function onKeyPress() seen = seen .. getSongPosition() .. ';' end\n");
  vexel::VxG::sound->playMusic(rt::Value(backend::Paths::inst("prelude")), 1, false);
  vexel::VxG::sound->music->set_time(1500);
  Conductor::songPosition = 1400;
  spawn(1450, 0);
  game->keyPressed(0);
  EXPECT_EQ(log(), "1500;1400;");
  EXPECT_EQ(Conductor::songPosition, 1400);

  // Before the song starts the countdown's own clock judges.
  Conductor::songPosition = -100;
  spawn(-90, 1);
  // The music is still playing near 1500, yet a negative position is left as it is for both
  // events.
  game->keyPressed(1);
  EXPECT_EQ(log(), "1500;1400;-100;-100;");
}

TEST_F(NoteKeys, AReceptorShowingAHitKeepsItOnAnotherPress) {
  spawn(0, 2);
  game->keyPressed(2);
  ASSERT_EQ(receptor(2), "confirm");
  // No note is left in the lane; without this rule the empty press would change confirm to
  // pressed.
  game->keyPressed(2);
  EXPECT_EQ(receptor(2), "confirm");
  game->keyReleased(2);
  EXPECT_EQ(receptor(2), "static");
}

TEST_F(NoteKeys, AHeldKeyCarriesTheSustainPiecesOfItsLane) {
  for (bool unified : {false, true}) {
    SCOPED_TRACE(unified ? "unified sustains" : "separate sustains");
    game->notes->clear();
    game->unifiedSustains = unified;
    auto head = spawn(0, 0);
    // Already hit, so the key-down passes over it and its pieces may be carried.
    head->wasGoodHit = true;
    auto carried = piece(head, 50);
    auto killed = piece(head, 50);
    killed->kill();  // by a script, left in the group
    auto missedHead = spawn(0, 0);
    // Keeps the press from taking this head, so its piece belongs to a head that was not hit.
    missedHead->canBeHit = false;
    auto orphan = piece(missedHead, 50);
    auto otherLane = piece(spawn(0, 1), 50);
    auto unheldHead = spawn(0, 0);

    keyEvent(SDL_KEYDOWN, SDLK_a);
    game->keysCheck();
    // Let go within the round: a key still down would make the next round's key-down a repeat,
    // which is no press.
    keyEvent(SDL_KEYUP, SDLK_a);
    EXPECT_TRUE(carried->wasGoodHit);
    EXPECT_TRUE(killed->wasGoodHit);
    // Unified sustains are carried only when their head was hit; separate ones do not ask about
    // the head.
    EXPECT_EQ(orphan->wasGoodHit, !unified);
    EXPECT_FALSE(otherLane->wasGoodHit);
    EXPECT_TRUE(inPlay(carried));
    // The key-down took the one head left to take; holding never hits heads.
    EXPECT_TRUE(unheldHead->wasGoodHit);
    EXPECT_FALSE(missedHead->wasGoodHit);
  }
}

TEST_F(NoteKeys, ASustainIsCarriedOnAfterItsHitHeadLeftPlay) {
  game->unifiedSustains = true;
  auto head = spawn(0, 0);
  auto first = piece(head, 0);
  auto last = piece(head, 125);
  head = nullptr;  // only the play state holds the head now
  keyEvent(SDL_KEYDOWN, SDLK_a);
  ASSERT_EQ(game->notes->length, 2);  // the head was hit and left
  game->keysCheck();
  EXPECT_TRUE(first->wasGoodHit);
  EXPECT_TRUE(last->wasGoodHit);
  // parent is a weak reference. It locks only while something keeps the head alive, and a dead
  // head could not tell the pieces that it had been hit.
  auto parent = last->parent.lock();
  ASSERT_TRUE(parent);
  EXPECT_TRUE(parent->wasGoodHit);
  keyEvent(SDL_KEYUP, SDLK_a);
}

TEST_F(NoteKeys, ThePlayerDancesOnceNoKeyIsHeldOrTheSongEnds) {
  auto& player = *game->radoruriv;
  auto singing = [&] {
    player.playAnim("singLEFT", true);
    player.holdTimer = 1;  // past its sing time, short of any achievement
  };
  singing();
  keyEvent(SDL_KEYDOWN, SDLK_d);
  game->keysCheck();
  EXPECT_EQ(player.getAnimationName(), "singLEFT");
  // The key is still down: the song's end alone brings the dance.
  game->endingSong = true;
  game->keysCheck();
  EXPECT_EQ(player.getAnimationName(), "idle");
  game->endingSong = false;
  keyEvent(SDL_KEYUP, SDLK_d);
  singing();
  game->keysCheck();
  EXPECT_EQ(player.getAnimationName(), "idle");
}

TEST_F(NoteKeys, AGamepadIsPolledAndKeyDownsWaitForTheKeyboardToAnswerAgain) {
  auto controller = vxtest::openRestingController();
  ASSERT_TRUE(controller.pad) << SDL_GetError();
  SDL_Joystick* pad = controller.pad;
  vxtest::app().poll();
  gametest::step(17);
  auto button = [&](int id, bool down) {
    // Setting the button only changes SDL's state; the poll brings it to the engine, and the press
    // is made by the frame that follows, since gamepad lanes are polled rather than sent as
    // events.
    SDL_JoystickSetVirtualButton(pad, id, down ? 1 : 0);
    vxtest::app().poll();
    gametest::step(17);
  };
  auto& controls = *backend::Controls::instance;
  auto padNote = spawn(0, 0);
  button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
  EXPECT_TRUE(controls.controllerMode);
  EXPECT_TRUE(padNote->wasGoodHit);
  EXPECT_EQ(receptor(0), "confirm");
  button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, false);
  EXPECT_EQ(receptor(0), "static");

  auto keyNote = spawn(0, 1);
  keyEvent(SDL_KEYDOWN, SDLK_s);  // the gamepad still answered last
  EXPECT_FALSE(keyNote->wasGoodHit);
  gametest::step(17);  // the held query hears the keyboard, without polling presses
  EXPECT_FALSE(controls.controllerMode);
  EXPECT_FALSE(keyNote->wasGoodHit);
  // The key is let go and pressed anew because a held key sends only repeats; changing the mode
  // does not make up for the press that was passed over.
  keyEvent(SDL_KEYUP, SDLK_s);
  keyEvent(SDL_KEYDOWN, SDLK_s);
  EXPECT_TRUE(keyNote->wasGoodHit);
  keyEvent(SDL_KEYUP, SDLK_s);

  controller.remove();
  vxtest::app().poll();
  gametest::step(17);
}

TEST_F(NoteKeys, AGamepadLaneLetGoInThePauseMenuIsReleasedAtTheResume) {
  auto controller = vxtest::openRestingController();
  ASSERT_TRUE(controller.pad) << SDL_GetError();
  SDL_Joystick* pad = controller.pad;
  auto button = [&](int id, bool down) {
    SDL_JoystickSetVirtualButton(pad, id, down ? 1 : 0);
    vxtest::app().poll();
    gametest::step(17);
  };
  vxtest::app().poll();
  gametest::step(17);
  probe({"onKeyRelease"});
  button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);   // lane 0: let go in the pause
  button(SDL_CONTROLLER_BUTTON_DPAD_DOWN, true);   // lane 1: held through it
  ASSERT_TRUE(backend::Controls::instance->controllerMode);
  ASSERT_EQ(receptor(0), "pressed");

  game->openPauseMenu();
  ASSERT_TRUE(game->paused);
  gametest::step(17);  // the menu opens: the engine lets every input go for it
  // While paused a release does nothing, so this one goes unreported, and lane 0 would stay down
  // if the resume did not look again.
  button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, false);
  gametest::step(17);
  game->closeSubState();
  EXPECT_FALSE(game->paused);
  // Lane 1 is missing because its button is still down as the menu closes.
  EXPECT_EQ(log(), "onKeyRelease(0);");

  // Two more frames, to show that the release made at the resume is not sent a second time and
  // that the held lane is not dropped.
  gametest::step(17);  // the menu closes
  gametest::step(17);
  EXPECT_EQ(log(), "onKeyRelease(0);");
  button(SDL_CONTROLLER_BUTTON_DPAD_DOWN, false);
  // The lane held through the pause is still released in the usual way.
  EXPECT_EQ(log(), "onKeyRelease(0);onKeyRelease(1);");
  controller.remove();
  vxtest::app().poll();
  gametest::step(17);
}

}  // namespace
