// Lua callbacks in a real play state: the characters danced, the cameras aimed, shaken,
// flashed and faded, the mouse and sprite positions read, script sprites animated, sized,
// coloured and shown, the game-over screen's included.
#include <gtest/gtest.h>

#include "runtime/Json.h"

#include <SDL2/SDL.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "game/support/MouseEvent.h"
#include "game/support/PlayStateTest.h"
#include "platform/prism/Stage.h"
#include "runtime/Function.h"
#include "source/backend/CustomFadeTransition.h"
#include "source/backend/Difficulty.h"
#include "source/backend/Paths.h"
#include "source/backend/StageData.h"
#include "source/objects/Bar.h"
#include "source/objects/HealthIcon.h"
#include "source/states/FreeplayState.h"
#include "source/states/StoryMenuState.h"
#include "source/substates/GameOverSubstate.h"
#include "source/veradid/ModchartSprite.h"
#include "support/Headless.h"
#include "vexel/VxCamera.h"
#include "vexel/VxG.h"
#include "vexel/addons/transition/VxTransitionableState.h"
#include "vexel/input/mouse/VxMouse.h"

namespace {

using states::PlayState;
using Transitions = vexel::addons::transition::VxTransitionableState;

// Fixture for the tests below. Each test starts inside a running play state with one script
// attached, and reaches the Lua callbacks by handing pieces of Lua text to that script.
class LuaInPlay : public gametest::PlayStateTest {
 protected:
  void SetUp() override {
    PlayStateTest::SetUp();
    enter();
  }
  // A fresh play state of the generated chart made current, with the script `s` on it.
  void enter() {
    // Called again by the exit and restart tests for each of their cases, so that a case starts
    // from a fresh state. `game` and `s` are both replaced, and references to the old ones must
    // not be carried over.
    chart();
    play();
    // Play states that loadSong and restartSong create do not pass through here, so those tests
    // repeat this setting on the new state themselves.
    game->autoUpdateRPC = false;
    // The one function of the script compiles the text it is given and runs it. assert turns a
    // syntax error into a Lua error, and since the text runs as a chunk of its own, functions and
    // variables it sets without `local` become globals that later calls still see.
    s = script("function run(code) return assert(loadstring(code))() end");
  }
  void TearDown() override {
    // Lets go of the left button in case a test ended while it was down, and steps once so that
    // the release is taken in before the state goes away. The right button is not covered: a test
    // that presses it has to release it itself.
    mouse(SDL_MOUSEBUTTONUP, 5, 5);
    gametest::step(17);
    PlayStateTest::TearDown();
  }
  // Runs Lua text in the current script and gives back what the text returns, so a check needs an
  // explicit `return`. Errors are not caught here: a test that expects one wraps the callback in
  // pcall within the Lua text.
  rt::Value run(const std::string& code) {
    const rt::Value args[] = {rt::Value(code)};
    return s->call("run", args);
  }
  static void mouse(uint32_t type, double x, double y, uint8_t button = SDL_BUTTON_LEFT) {
    gametest::mouseEvent(type, x, y, button);
  }
  // Belongs to the play state that enter() made. After a switch to another state it still points
  // at the old script, so the tests make their run() calls before stepping into the new state.
  rt::Ref<veradid::JambleLua> s;
};

}  // namespace

// The early script cannot use test assertions, so it notes the outcome of each call as "name=ok"
// or "name=error text" and hands over the joined list later through report(). Only the callbacks
// that need the opponent or the player themselves fail; a girlfriend who is not there yet is
// passed over without an error.
TEST_F(LuaInPlay, BeforeTheCharactersExistDancingOrAimingAtThemIsTheScriptsError) {
  // The scripts of "scripts/" run before the characters are made; their groups exist.
  writeFile("mods/scripts/early.lua",
            "results = {}\n"
            "local function try(name, f, ...)\n"
            "  local ok, e = pcall(f, ...)\n"
            "  results[#results + 1] = name .. '=' .. (ok and 'ok' or tostring(e))\n"
            "end\n"
            "function onCreate()\n"
            "  try('gf', characterDance, 'gf')\n"
            "  try('Girlfriend', characterDance, 'Girlfriend')\n"
            "  try('dad', characterDance, 'dad')\n"
            "  try('player', characterDance, 'bf')\n"
            "  try('aim dad', cameraSetTarget, 'dad')\n"
            "  try('aim player', cameraSetTarget, 'bf')\n"
            "  try('read', getCharacterX, 'dad')\n"
            "  try('move', setCharacterY, 'gf', 12)\n"
            "end\n"
            "function report() return table.concat(results, ';') end");
  // The play state made in the set-up started before early.lua was written, so a second one is
  // needed for the script to be picked up.
  chart();
  play();
  ASSERT_GE(game->luaArray->length(), 1);
  const std::string error = "CALLBACK ERROR! Null Object Reference";
  // The texts are compared whole, so the error has to arrive exactly as written above, without a
  // script name or line number in front.
  EXPECT_EQ(game->luaArray->get(0)->call("report"),
            rt::Value(rt::String("gf=ok;Girlfriend=ok;dad=" + error + ";player=" + error + ";aim dad=" + error +
                                 ";aim player=" + error + ";read=ok;move=ok")));
  // Once made, the characters stand in the groups the early script moved.
  EXPECT_DOUBLE_EQ(game->gfGroup->y, 12);
}

// The callback returns true when it aimed at the opponent and false otherwise. The name is not
// lower-cased here, so "DAD" aims at the player, although characterDance('DAD') makes the opponent
// dance.
TEST_F(LuaInPlay, TheCameraTargetIsTheOpponentOnlyForDadExactly) {
  struct Case { const char* target; bool isDad; };
  for (const Case& c : {Case{"dad", true}, Case{"Dad", false}, Case{"DAD", false}, Case{"opponent", false}}) {
    SCOPED_TRACE(c.target);
    EXPECT_EQ(run(std::string("return cameraSetTarget('") + c.target + "')"), rt::Value(c.isDad));
    const rt::Ref<objects::Character> who = c.isDad ? game->dad : game->radoruriv;
    auto mid = who->getMidpoint();
    // The opponent is looked at from 150 right, the player from 100 left, both 100 up
    // (the generated characters and stage have no camera offsets).
    EXPECT_DOUBLE_EQ(game->camFollow->x, mid->x + (c.isDad ? 150 : -100));
    EXPECT_DOUBLE_EQ(game->camFollow->y, mid->y - 100);
    mid.put();
  }
}

// The last argument names the side after lower-casing. Whatever is neither dad, gf nor girlfriend
// ends up with the player, and so does a call without that argument.
TEST_F(LuaInPlay, PreloadedCharactersGoToTheSideTheirTypeNamesCaseBlind) {
  // "opponent" is no side name here: only dad picks the opponent.
  struct Case { const char* call; const char* name; int side; };
  // `side` is the index into the `maps` array below: 0 the player, 1 the opponent, 2 the
  // girlfriend.
  const Case cases[] = {
      {"addCharacterToList('one', 'Opponent')", "one", 0},
      {"addCharacterToList('two', 'DAD')", "two", 1},
      {"addCharacterToList('three', 'GF')", "three", 2},
      {"addCharacterToList('four', 'girlfriend')", "four", 2},
      {"addCharacterToList('five')", "five", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    run(c.call);
    // All three maps are looked at for each name, so a character entered on two sides fails as
    // well. The names differ from row to row, so an entry left by an earlier row cannot satisfy a
    // later one.
    const PlayState::CharacterMap* maps[] = {game->radorurivMap.get(), game->dadMap.get(), game->gfMap.get()};
    for (int side = 0; side < 3; ++side) EXPECT_EQ(maps[side]->exists(c.name), side == c.side) << "side " << side;
  }
}

TEST_F(LuaInPlay, ScoreAndHealthSettersReachTheScoreTextTheBarAndTheIcons) {
  run("setScore(1234)");
  EXPECT_NE(game->scoreTxt->text.text().find("1234"), std::string::npos) << game->scoreTxt->text.text();
  // Health 2 fills the bar, so the percentage is health / 2 x 100, held between 0 and 100. `icon`
  // is the frame the player's icon shows: 1 at an empty bar, 0 at a full one.
  struct Case { const char* call; double health, percent; int icon; };
  // The rows build on each other and must keep their order: the last one starts from the 2 set
  // before it, and 2 - 5 gives -3.
  const Case cases[] = {
      {"setHealth()", 0, 0, 1},  // no argument: 0, through the setter
      {"setHealth(2)", 2, 100, 0},
      {"addHealth(-5)", -3, 0, 1},  // stored as given; only the bar keeps to its bounds
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    run(c.call);
    EXPECT_DOUBLE_EQ(game->health, c.health);
    EXPECT_DOUBLE_EQ(game->healthBar->percent, c.percent);
    ASSERT_TRUE(game->iconP1->animation->get_curAnim());
    EXPECT_EQ(game->iconP1->animation->get_curAnim()->curFrame, c.icon);
  }
}

// Cancelling onEndSong stops the play state from being left, but the notes and events are cleared
// all the same, and the callback still returns true.
TEST_F(LuaInPlay, EndSongKillsTheNotesEvenWhenAScriptCancelsTheEnd) {
  EXPECT_EQ(run("return startCountdown()"), rt::Value(true));
  // Makes sure there are notes to begin with, otherwise the zeros below would prove nothing.
  ASSERT_GT(game->unspawnNotes->length(), 0);
  // The text defines onEndSong as a global of the script and ends the song in the same run, so the
  // handler is in place when the callback asks for it.
  EXPECT_EQ(run("function onEndSong() return Function_Stop end return endSong()"), rt::Value(true));
  EXPECT_EQ(game->unspawnNotes->length(), 0);
  EXPECT_EQ(game->notes->length, 0);
  EXPECT_EQ(game->eventNotes->length(), 0);
  EXPECT_EQ(vexel::VxG::get_state(), game);
}

// Unlike cameraSetTarget, this callback lower-cases the name before comparing it with "dad". Names
// it does not know, the empty one included, make the player dance.
TEST_F(LuaInPlay, DanceNamesAreLowerCasedAndOpponentMeansThePlayer) {
  struct Case { const char* name; bool opponentDances; };
  for (const Case& c : {Case{"Dad", true}, Case{"DAD", true}, Case{"opponent", false}, Case{"", false}}) {
    SCOPED_TRACE(c.name);
    // Both characters are forced into the same singing pose first, so the one that danced is the
    // one that has left it, and the other one must still hold it.
    game->dad->playAnim("singLEFT", true);
    game->radoruriv->playAnim("singLEFT", true);
    run(std::string("characterDance('") + c.name + "')");
    const rt::Ref<objects::Character> dancer = c.opponentDances ? game->dad : game->radoruriv;
    const rt::Ref<objects::Character> still = c.opponentDances ? game->radoruriv : game->dad;
    EXPECT_NE(dancer->getAnimationName(), "singLEFT");
    EXPECT_EQ(still->getAnimationName(), "singLEFT");
  }
}

// Left-out intensity and duration count as 0, and the call is forced, so it replaces the running
// shake by one of no strength and no length.
TEST_F(LuaInPlay, AShakeWithOnlyACameraNameStopsTheRunningOneWithoutItsCallback) {
  auto& camera = *game->camHUD;
  int completed = 0;
  // Counts its calls. The shake is set to last 5 seconds, far longer than the ten frames played
  // below, so a count above 0 could only come from the shake being cut short.
  camera.shake(0.05, 5, rt::closure([&](rt::Args) {
                 ++completed;
                 return rt::Value();
               }));
  frame();
  run("cameraShake('hud')");
  EXPECT_DOUBLE_EQ(camera._fxShakeDuration, 0);
  EXPECT_DOUBLE_EQ(camera._fxShakeIntensity, 0);
  for (int i = 0; i < 10; ++i) frame();
  EXPECT_EQ(completed, 0);

  run("cameraShake('hud', 0.1, 0.5)");  // forced, on both axes, no callback
  EXPECT_DOUBLE_EQ(camera._fxShakeIntensity, 0.1);
  EXPECT_DOUBLE_EQ(camera._fxShakeDuration, 0.5);
  EXPECT_EQ(camera._fxShakeAxes, 0x11);
  EXPECT_TRUE(camera._fxShakeComplete.isNull());
}

TEST_F(LuaInPlay, FlashAndFadeColoursFollowTheColourTextRules) {
  // The colour is passed as an argument instead of being pasted into Lua text, so tabs and line
  // feeds reach the callback as they are, with no quoting or escaping in between.
  auto effects = script("function both(camera, colour, duration, forced)\n"
                        "  cameraFlash(camera, colour, duration, forced)\n"
                        "  cameraFade(camera, colour, duration, forced)\n"
                        "end");
  struct Case { const char* text; uint32_t colour; };
  const Case cases[] = {
      {"", 0xFFFFFFFF},              // empty: white
      {"abc", 0xFFFFFFFF},           // no colour, nor with "#" in front: white
      {"red", 0xFFFF0000},           // a colour name
      {"0x8000FF00", 0xFF00FF00},    // "0x" keeps the last six digits: the alpha pair is lost
      {"#8000FF00", 0x8000FF00},     // eight digits after "#" keep it
      {" \t00FF00\n ", 0xFF00FF00},  // tabs and line feeds out, trimmed, "#" put in front
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Forced, so that each row replaces the flash and fade the row before it left running.
    const rt::Value args[] = {rt::Value("other"), rt::Value(c.text), rt::Value(1), rt::Value(true)};
    effects->call("both", args);
    // Colours are held as signed 32-bit numbers, in which 0xFFFF0000 is negative; the cast makes
    // them comparable with the unsigned constants.
    EXPECT_EQ(static_cast<uint32_t>(game->camOther->_fxFlashColor), c.colour);
    EXPECT_EQ(static_cast<uint32_t>(game->camOther->_fxFadeColor), c.colour);
  }

  // Not forced, a running flash or fade stays; forced, it is replaced.
  run("cameraFlash('other', 'blue', 1, false) cameraFade('other', 'blue', 1, false)");
  // Still the green of the last row: the unforced blue was turned away by both effects.
  EXPECT_EQ(static_cast<uint32_t>(game->camOther->_fxFlashColor), 0xFF00FF00);
  EXPECT_EQ(static_cast<uint32_t>(game->camOther->_fxFadeColor), 0xFF00FF00);
  // The green fade is still running and would tint the view, so it is stopped before the pixels of
  // the flash are read.
  game->camOther->stopFade();
  run("cameraFlash('other', '', 0.5, true)");  // white over the whole view, then gone
  show();
  // Two opposite corners are read, so a flash that covered just a part of the view would be
  // noticed.
  vxtest::expectNear(pixel(20, 20), {255, 255, 255, 255}, 12, "the flash");
  vxtest::expectNear(pixel(vexel::VxG::width - 20, vexel::VxG::height - 20), {255, 255, 255, 255}, 12, "the flash");
  EXPECT_TRUE(game->camOther->_fxFlashComplete.isNull());
  // Longer than the half second the flash lasts, so it must have run out by now.
  playFor(600);
  show();
  EXPECT_LE(game->camOther->_fxFlashAlpha, 0);
  const vxtest::Rgba after = pixel(20, 20);
  // Full white adds up to 3 x 255 = 765; a sum below 600 shows that the white has gone, whatever
  // the stage looks like at this spot.
  EXPECT_LT(after.r + after.g + after.b, 600);

  // A fade goes towards its colour, not from it.
  run("cameraFade('other', 'black', 1, true)");
  EXPECT_FALSE(game->camOther->_fxFadeIn);
  EXPECT_DOUBLE_EQ(game->camOther->_fxFadeDuration, 1);
}

// Camera names are matched without regard to case and with or without "cam", and an empty name
// means the game camera. Button names are compared exactly, and an unknown one is read as the left
// button.
TEST_F(LuaInPlay, TheMouseIsReadThroughTheNamedCamerasZoomAndItsButtonsByExactName) {
  mouse(SDL_MOUSEMOTION, 300, 150);
  frame();
  // Set after the frame: the play state eases both zooms back to its own.
  game->camGame->set_zoom(1);
  game->camHUD->set_zoom(2);
  // On the game screen the pointer stands at the whole pixel nearest (300, 150); seen
  // through a camera: (pointer - camera position + (zoom - initial zoom) x size / 2) / zoom.
  const double px = vexel::VxG::mouse->_globalScreenX, py = vexel::VxG::mouse->_globalScreenY;
  EXPECT_NEAR(px, 300, 1);
  EXPECT_NEAR(py, 150, 1);
  // With the pointer at 300, a camera at 0 that is 1280 wide and a zoom of 2, this gives (300 +
  // 640) / 2 = 470.
  const auto seen = [](double pointer, double position, double zoom, double size) {
    return (pointer - position + (zoom - 1) * size / 2) / zoom;
  };
  const auto& hud = *game->camHUD;
  // At zoom 1 the size term drops out and the division changes nothing, so just the camera's
  // position is taken off.
  EXPECT_DOUBLE_EQ(run("return getMouseX('')").toFloat(), px - game->camGame->x);
  EXPECT_DOUBLE_EQ(run("return getMouseY('game')").toFloat(), py - game->camGame->y);
  EXPECT_DOUBLE_EQ(run("return getMouseX('HUD')").toFloat(), seen(px, hud.x, 2, hud.width));
  EXPECT_DOUBLE_EQ(run("return getMouseY('camHUD')").toFloat(), seen(py, hud.y, 2, hud.height));
  // A fixed number beside the computed ones, so a mistake in `seen` itself would show. The pointer
  // may be one pixel off, which zoom 2 halves to 0.5, well within the tolerance.
  EXPECT_NEAR(run("return getMouseX('hud')").toFloat(), 470, 1.5);

  // Gives three groups of four marks: clicked, pressed and released, each for 'left', 'right',
  // 'Right' and 'middle'. An "x" is a true answer, so "x.x. x.x. .... " means the left button went
  // down in this step and is held, with 'Right' echoing it.
  const auto states = [&] {
    return run("local out = ''\n"
               "for _, f in ipairs({mouseClicked, mousePressed, mouseReleased}) do\n"
               "  for _, b in ipairs({'left', 'right', 'Right', 'middle'}) do out = out .. (f(b) and 'x' or '.') end\n"
               "  out = out .. ' '\n"
               "end\n"
               "return out");
  };
  EXPECT_EQ(states(), rt::Value(".... .... .... "));
  mouse(SDL_MOUSEBUTTONDOWN, 300, 150);
  frame();
  EXPECT_EQ(states(), rt::Value("x.x. x.x. .... "));  // "Right" is no name: the left button
  frame();
  // One frame later the button is still held, but the click is over: it counts for the single step
  // in which the button went down.
  EXPECT_EQ(states(), rt::Value(".... x.x. .... "));
  mouse(SDL_MOUSEBUTTONUP, 300, 150);
  frame();
  EXPECT_EQ(states(), rt::Value(".... .... x.x. "));  // released in this step only
  frame();
  EXPECT_EQ(states(), rt::Value(".... .... .... "));
  mouse(SDL_MOUSEBUTTONDOWN, 300, 150, SDL_BUTTON_RIGHT);
  frame();
  mouse(SDL_MOUSEBUTTONUP, 300, 150, SDL_BUTTON_RIGHT);
  frame();
  // Here 'right' answers alone. 'Right' stays silent because it reads the left button, which was
  // not touched.
  EXPECT_EQ(states(), rt::Value(".... .... .x.. "));
}

TEST_F(LuaInPlay, PositionsOfNamedSpritesTheirGraphicsAndTheirPlaceOnTheScreen) {
  // The last argument of scaleObject keeps it from updating the hit box, which is what lets the
  // two kinds of midpoint differ below.
  run("makeLuaSprite('m', '', 10, 20) makeGraphic('m', 40, 60) scaleObject('m', 2, 3, false)"
      "setScrollFactor('m', 0.5, 1)");
  // The box keeps its 40 x 60; the drawn frame is twice and three times that.
  EXPECT_EQ(run("return getMidpointX('m') .. ',' .. getMidpointY('m')"), rt::Value("30,50"));
  // Taken from the scaled size: 10 + 40 x 2 / 2 = 50 and 20 + 60 x 3 / 2 = 110. The plain midpoint
  // above uses the box: 10 + 40 / 2 = 30 and 20 + 60 / 2 = 50.
  EXPECT_EQ(run("return getGraphicMidpointX('m') .. ',' .. getGraphicMidpointY('m')"), rt::Value("50,110"));
  // The screen position takes the game camera's scroll times the sprite's scroll factor.
  vexel::VxG::camera->scroll->set(40, 30);
  // Across, 10 - 40 x 0.5 = -10, and down, 20 - 30 x 1 = -10.
  EXPECT_EQ(run("return getScreenPositionX('m') .. ',' .. getScreenPositionY('m')"), rt::Value("-10,-10"));
  // Names that are no sprite, or nothing, give 0.
  for (const char* name : {"game", "camHUD", "ghost", "m.ghost"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(run(std::string("return getGraphicMidpointX('") + name + "')"), rt::Value(0));
    EXPECT_EQ(run(std::string("return getScreenPositionY('") + name + "')"), rt::Value(0));
  }
  // A character, and a dotted path to one.
  auto mid = game->dad->getGraphicMidpoint();
  EXPECT_EQ(run("return getGraphicMidpointX('dad')"), rt::Value::exactFloat(mid->x));
  // The first member of dadGroup is the opponent himself, so the path must lead to the same
  // midpoint as the plain name. Both coordinates are read before the point is handed back with
  // put().
  EXPECT_EQ(run("return getGraphicMidpointY('dadGroup.members[0]')"), rt::Value::exactFloat(mid->y));
  mid.put();
  auto at = game->radoruriv->getScreenPosition(nullptr, vexel::VxG::camera);
  EXPECT_EQ(run("return getScreenPositionX('radoruriv')"), rt::Value::exactFloat(at->x));
  at.put();
}

TEST_F(LuaInPlay, APrefixAnimationOnASpriteWithoutOneStartsAtOnceAndALaterOneWaits) {
  run("makeAnimatedLuaSprite('a', 'characters/bf', 10, 20)");
  auto sprite = rt::dynamicCast<veradid::ModchartSprite>(game->modchartSprites->get("a"));
  ASSERT_TRUE(sprite);
  EXPECT_FALSE(sprite->animation->_curAnim);
  // The offset is registered before the animation exists, because the next call starts the
  // animation at once and the offset has to be known by then.
  run("addOffset('a', 'first', 7, 9)");
  EXPECT_EQ(run("return addAnimationByPrefix('a', 'first', 'idle')"), rt::Value(true));
  ASSERT_TRUE(sprite->animation->_curAnim);
  EXPECT_EQ(sprite->animation->get_name(), "first");
  EXPECT_DOUBLE_EQ(sprite->animation->_curAnim->frameRate, 24);  // the defaults: 24 a second, looped
  EXPECT_TRUE(sprite->animation->_curAnim->looped);
  EXPECT_DOUBLE_EQ(sprite->offset->x, 7);  // started through the sprite's own play, offsets and all
  EXPECT_EQ(run("return addAnimationByPrefix('a', 'second', 'sing left', 12, false)"), rt::Value(true));
  // The second animation was added but not started, since the sprite was already playing one.
  EXPECT_EQ(sprite->animation->get_name(), "first");
  ASSERT_TRUE(sprite->animation->getByName("second"));
  EXPECT_FALSE(sprite->animation->getByName("second")->looped);
  // A character has its animation already: a new one waits.
  const rt::String playing = game->dad->getAnimationName();
  EXPECT_EQ(run("return addAnimationByPrefix('dad', 'extra', 'idle')"), rt::Value(true));
  EXPECT_EQ(game->dad->getAnimationName(), playing);
  // An unknown tag is answered with false and raises no error.
  EXPECT_EQ(run("return addAnimationByPrefix('ghost', 'x', 'idle')"), rt::Value(false));
}

TEST_F(LuaInPlay, AnimationsByIndicesAloneDoNotLoopUnlessAsked) {
  run("makeAnimatedLuaSprite('a', 'characters/bf')");
  auto sprite = game->modchartSprites->get("a");
  ASSERT_TRUE(sprite);
  struct Case { const char* call; const char* name; bool looped; };
  // Left out, the loop argument means false for addAnimationByIndices and true for the other two
  // callbacks. The frame indices may come as comma-separated text or as a Lua table.
  const Case cases[] = {
      {"addAnimationByIndices('a', 'once', 'idle', '0,1')", "once", false},
      {"addAnimationByIndices('a', 'again', 'idle', {0, 1}, 24, true)", "again", true},
      {"addAnimationByPrefix('a', 'prefix', 'idle')", "prefix", true},
      {"addAnimation('a', 'listed', {0, 1})", "listed", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    EXPECT_EQ(run(std::string("return ") + c.call), rt::Value(true));
    ASSERT_TRUE(sprite->animation->getByName(c.name));
    EXPECT_EQ(sprite->animation->getByName(c.name)->looped, c.looped);
  }
}

TEST_F(LuaInPlay, HitBoxesUpdateByTagTargetPropertyOrGroupIndexAndTheirFailures) {
  // Debug mode is switched on so that the failed lookup further down leaves a message that
  // debugLines() can read. The sprite is scaled without touching its hit box, which keeps the old
  // 40 until updateHitbox is called.
  run("luaDebugMode = true makeLuaSprite('box') makeGraphic('box', 40, 30) scaleObject('box', 2, 3, false)");
  auto box = game->modchartSprites->get("box");
  EXPECT_DOUBLE_EQ(box->get_width(), 40);
  run("updateHitbox('box')");
  // The box now follows the scale: 40 x 2 = 80 wide and 30 x 3 = 90 high.
  EXPECT_DOUBLE_EQ(box->get_width(), 80);
  EXPECT_DOUBLE_EQ(box->get_height(), 90);
  // A property of the target instance by its exact name; no dotted paths.
  game->dad->scale->set(2, 2);
  run("updateHitbox('dad')");
  EXPECT_DOUBLE_EQ(game->dad->get_width(), game->dad->frameWidth * 2);
  run("updateHitbox('dadGroup.members')");
  // Exactly one line is expected, which also shows that the two successful updates before it
  // reported nothing.
  EXPECT_EQ(debugLines(), std::vector<std::string>{"updateHitbox: Couldnt find object: dadGroup.members"});

  // A group's member by index, and a list's element.
  auto receptor = rt::dynamicCast<vexel::VxSprite>(game->playerStrums->members->get(1));
  receptor->scale->set(0.5, 0.5);
  run("updateHitboxFromGroup('playerStrums', 1)");
  EXPECT_DOUBLE_EQ(receptor->get_width(), receptor->frameWidth * 0.5);
  // unspawnNotes is a plain list and not a group with members, and the callback has to index it
  // directly.
  auto note = game->unspawnNotes->get(0);
  note->scale->set(3, 3);
  run("updateHitboxFromGroup('unspawnNotes', 0)");
  EXPECT_DOUBLE_EQ(note->get_width(), note->frameWidth * 3);
  // Nothing by that name, past the list, or an element without the method: the script's error.
  for (const char* call : {"updateHitboxFromGroup('ghost', 0)", "updateHitboxFromGroup('playerStrums', 99)",
                           "updateHitboxFromGroup('luaArray', 0)"}) {
    SCOPED_TRACE(call);
    // updateHitbox merely reports a name it cannot find, while the group version raises an error;
    // pcall turns that into the false checked here.
    const rt::Value result = run(std::string("local ok, e = pcall(function() ") + call + " end) return ok");
    EXPECT_EQ(result, rt::Value(false));
  }
}

TEST_F(LuaInPlay, BarColoursRecolourOnlyThePartsGivenAndReachTheScreen) {
  struct Case { const char* call; uint32_t left, right; };
  // An empty or missing colour leaves that side as it was, whereas text that is no colour, such as
  // 'abc', turns it white. This differs from cameraFlash and cameraFade, where an empty colour
  // means white.
  const Case cases[] = {
      {"setHealthBarColors('', 'FF0000')", 0xFF112233, 0xFFFF0000},
      {"setHealthBarColors('0x00FF00')", 0xFF00FF00, 0xFF445566},
      {"setHealthBarColors('abc', '')", 0xFFFFFFFF, 0xFF445566},
      {"setTimeBarColors('blue', 'lime')", 0xFF0000FF, 0xFF00FF00},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    const bool time = std::string(c.call).find("Time") != std::string::npos;
    const auto& bar = time ? game->timeBar : game->healthBar;
    // Both sides get known colours before each call, so an untouched side can be recognised and no
    // row depends on the one before.
    bar->setColors(rt::Value(static_cast<int32_t>(0xFF112233)), rt::Value(static_cast<int32_t>(0xFF445566)));
    run(c.call);
    // The alpha bits are forced on before comparing, so the check is about red, green and blue
    // alone.
    EXPECT_EQ(static_cast<uint32_t>(bar->leftBar->color) | 0xFF000000u, c.left);
    EXPECT_EQ(static_cast<uint32_t>(bar->rightBar->color) | 0xFF000000u, c.right);
  }
  // On the screen: the health bar's two parts, each in the middle of its shown share.
  game->camHUD->set_zoom(1);
  game->healthBar->set_alpha(1);
  run("setHealthBarColors('FF0000', '0000FF')");
  show();
  for (const auto& [part, colour] : {std::pair{game->healthBar->leftBar, vxtest::Rgba{255, 0, 0, 255}},
                                     std::pair{game->healthBar->rightBar, vxtest::Rgba{0, 0, 255, 255}}}) {
    ASSERT_TRUE(part->clipRect);
    // The clip rectangle is relative to the part and covers the share being shown. A part at 340
    // whose clip starts at 0 and is 300 wide would be read at 340 + 0 + 150 = 490.
    const double x = part->x + part->clipRect->x + part->clipRect->width / 2;
    const double y = part->y + part->clipRect->y + part->clipRect->height / 2;
    vxtest::expectNear(pixel(x, y), colour, 10, "a part of the health bar");
  }
}

TEST_F(LuaInPlay, WhileTheGameOverScreenIsOpenScriptSpritesGoOnItBelowTheDeadCharacter) {
  // Made before the death and not yet added to anything. It is large enough to fill the view, and
  // the scroll factor of 0 keeps it in place while the camera moves to the dead character.
  run("makeLuaSprite('red', '', 0, 0) makeGraphic('red', 1280, 720, 'FF0000') setScrollFactor('red', 0, 0)");
  auto red = game->modchartSprites->get("red");
  game->health = 0;
  ASSERT_TRUE(game->doDeathCheck());
  playFor(1000);  // the screen opens; the camera settles on the dead character
  auto over = substates::GameOverSubstate::instance;
  ASSERT_TRUE(over);  // the camera settles on the dead character
  EXPECT_EQ(run("return addLuaSprite('red')"), rt::Value(true));
  // Without its second argument addLuaSprite inserts the sprite directly before the dead character
  // in draw order, so that it is drawn behind.
  EXPECT_EQ(over->members->indexOf(red) + 1, over->members->indexOf(over->radoruriv));
  EXPECT_EQ(game->members->indexOf(red), -1);
  // The draw-order callbacks work on the game-over screen's members meanwhile.
  EXPECT_EQ(run("return getObjectOrder('red')"), rt::Value(over->members->indexOf(red)));
  // The place is remembered so that the sprite can be put back behind the character after its trip
  // to 0; the pixel checks below depend on that order.
  const int32_t at = over->members->indexOf(red);
  run("setObjectOrder('red', 0)");
  EXPECT_EQ(over->members->indexOf(red), 0);
  run("setObjectOrder('red', " + std::to_string(at) + ")");
  EXPECT_EQ(over->members->indexOf(red), at);
  show();
  const double midX = vexel::VxG::width / 2.0, midY = vexel::VxG::height / 2.0;
  // Read near the centre, where the dead character stands. The second point at (120, 120) lies
  // clear of the character and shows the sprite behind.
  vxtest::expectNear(pixel(midX, midY + 20), {150, 150, 150, 255}, 8, "the dead character, in front");
  vxtest::expectNear(pixel(120, 120), {255, 0, 0, 255}, 8, "the sprite behind it");

  // With false the sprite is merely taken off the screen: its tag stays known and it can be added
  // again. The later call without that argument also drops the tag and ends the sprite.
  run("removeLuaSprite('red', false)");
  EXPECT_EQ(over->members->indexOf(red), -1);
  EXPECT_EQ(run("return luaSpriteExists('red')"), rt::Value(true));
  run("addLuaSprite('red', true)");  // in front of everything on the screen
  EXPECT_EQ(over->members->indexOf(red), over->members->length() - 1);
  show();
  vxtest::expectNear(pixel(midX, midY + 20), {255, 0, 0, 255}, 8, "the sprite, in front");
  run("removeLuaSprite('red')");
  EXPECT_EQ(over->members->indexOf(red), -1);
  EXPECT_EQ(run("return luaSpriteExists('red')"), rt::Value(false));
  EXPECT_FALSE(red->exists);
}

TEST_F(LuaInPlay, WhileTheGameOverScreenIsOpenTextsAndInstancesGoOnItAndMethodCallsStillStartAtThePlayState) {
  // Both objects are created while the play state is in charge and added once the game-over screen
  // is open, so it is the moment of adding that decides where they go.
  run("makeLuaText('label', 'x') createInstance('shape', 'vexel.VxSprite')");
  auto label = game->modchartTexts->get("label");
  auto shape = game->variables->get("shape").as<vexel::VxSprite>();
  game->health = 0;
  ASSERT_TRUE(game->doDeathCheck());
  playFor(1000);
  auto over = substates::GameOverSubstate::instance;
  ASSERT_TRUE(over);
  run("addLuaText('label') addInstance('shape')");
  // Texts go on top of everything on the screen, while instances, like sprites, go right below the
  // dead character.
  EXPECT_EQ(over->members->indexOf(label), over->members->length() - 1);
  EXPECT_EQ(over->members->indexOf(shape) + 1, over->members->indexOf(over->radoruriv));
  EXPECT_EQ(game->members->indexOf(label), -1);
  EXPECT_EQ(game->members->indexOf(shape), -1);
  // callMethod still resolves its path from the play state, so the index found is that of dadGroup
  // among the play state's members, even with the other screen open.
  EXPECT_EQ(run("return callMethod('members.indexOf', {instanceArg('dadGroup')})"),
            rt::Value(game->members->indexOf(game->dadGroup)));
  run("removeLuaText('label', false)");
  EXPECT_EQ(over->members->indexOf(label), -1);
  EXPECT_TRUE(label->exists);
}

// The destination depends on isStoryMode alone; the argument decides between fading and leaving at
// once.
TEST_F(LuaInPlay, ExitSongLeavesForTheWeekMenuOrTheSongListThroughTheFadeUnlessSkipped) {
  struct Case { bool story; const char* call; bool skip; };
  const Case cases[] = {
      {false, "exitSong()", false},
      {true, "exitSong(false)", false},
      {false, "exitSong(true)", true},
      {true, "exitSong(true)", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.call) + (c.story ? " in story mode" : " in free play"));
    PlayState::isStoryMode = c.story;
    enter();
    PlayState::chartingMode = PlayState::changedDifficulty = true;  // as when opened from the chart editor
    // Both flags are static and outlive a case, so they are cleared for the check below to see
    // what this call set.
    Transitions::skipNextTransIn = Transitions::skipNextTransOut = false;
    EXPECT_EQ(run(std::string("return ") + c.call), rt::Value(true));
    // The play state stays current until the fade has run out or the engine's next step.
    EXPECT_EQ(vexel::VxG::get_state(), game);
    // The fade is a substate the play state has asked for but not opened yet, which is why the
    // request is looked at. It must be there exactly when the transition is not skipped.
    EXPECT_EQ(rt::dynamicCast<backend::CustomFadeTransition>(game->_requestedSubState) != nullptr, !c.skip);
    EXPECT_EQ(Transitions::skipNextTransOut, c.skip);
    EXPECT_TRUE(game->transitioning);
    EXPECT_FALSE(PlayState::chartingMode);
    EXPECT_FALSE(PlayState::changedDifficulty);
    ASSERT_TRUE(vexel::VxG::sound->music);  // the menu music starts before the switch
    EXPECT_EQ(vexel::VxG::sound->music->_sound, backend::Paths::music("menuLoop"));
    // Sixty steps of 17 make about a second of play, enough for the fade to run out and the next
    // state to take over.
    for (int i = 0; i < 60; ++i) gametest::step(17);
    auto now = vexel::VxG::get_state();
    if (c.story) EXPECT_TRUE(rt::dynamicCast<states::StoryMenuState>(now));
    else EXPECT_TRUE(rt::dynamicCast<states::FreeplayState>(now));
  }
}

TEST_F(LuaInPlay, LoadSongSilencesThisPlayAndStartsTheChartInTheAssetFolderAsked) {
  backend::Difficulty::resetList();
  PlayState::storyDifficulty = 1;  // "Normal": the chart without a suffix
  // currentLevel is static and is changed by this test, so it is kept here and put back in the
  // last line for the tests that follow.
  const rt::String level = backend::Paths::currentLevel;
  // The chart's stage asks for an asset folder of its own.
  const rt::Value named = PlayState::SONG->get("stage");
  // Falls back to "stage" when the chart names none, so the file is written under the name the
  // chart's stage is looked up by.
  writeFile("mods/stages/" + (named.isNull() ? std::string("stage") : named.toText().text()) + ".json",
            "{\"directory\": \"week1\"}");
  // loadSong is called without arguments, so song and difficulty stay as they are. The joined text
  // "truenil" means that it raised no error and returned nothing.
  EXPECT_EQ(run("local ok, e = pcall(loadSong) return tostring(ok) .. tostring(e)"), rt::Value("truenil"));
  // The way into play points the asset lookups at that folder, once.
  EXPECT_EQ(backend::Paths::currentLevel, "week1");
  EXPECT_TRUE(backend::StageData::forceNextDirectory.isNull());
  EXPECT_EQ(PlayState::storyDifficulty, 1);
  EXPECT_EQ(vexel::VxG::get_state(), game);
  // Until the switch happens the old state stays current but is silenced: it no longer updates
  // behind other screens, and its camera stops following.
  EXPECT_FALSE(game->persistentUpdate);
  EXPECT_EQ(vexel::VxG::camera->followLerp, 0);
  for (int i = 0; i < 60; ++i) gametest::step(17);
  auto fresh = rt::dynamicCast<PlayState>(vexel::VxG::get_state());
  ASSERT_TRUE(fresh);
  EXPECT_NE(fresh, game);
  fresh->autoUpdateRPC = false;
  game = fresh;  // the tear-down stops its scripts
  backend::Paths::currentLevel = level;
}

TEST_F(LuaInPlay, LoadSongWithAnEmptyNameTakesTheCurrentSongAtTheDifficultyGiven) {
  backend::Difficulty::resetList();
  PlayState::storyDifficulty = 1;
  // Writing the chart out as JSON and reading it back gives an independent copy. Changing the
  // speed on PlayState::SONG itself would make the check below pass without the hard file ever
  // being read.
  rt::Value hard = rt::Json::parse(rt::Json::stringify(rt::Value(PlayState::SONG)));
  hard.as<rt::Record>()->set("speed", 3.25);
  // Difficulty 2 looks for the song's name with "-hard" behind it. The speed of 3.25 is what tells
  // this chart from the one already loaded.
  writeFile("mods/data/prelude/prelude-hard.json", rt::Json::stringify(rt::record({{"song", hard}})).text());
  run("loadSong('', 2)");
  EXPECT_EQ(PlayState::storyDifficulty, 2);
  EXPECT_EQ(PlayState::SONG->get("speed"), rt::Value(3.25));
  for (int i = 0; i < 60; ++i) gametest::step(17);
  auto fresh = rt::dynamicCast<PlayState>(vexel::VxG::get_state());
  ASSERT_TRUE(fresh);
  EXPECT_NE(fresh, game);
  EXPECT_EQ(PlayState::storyDifficulty, 2);
  fresh->autoUpdateRPC = false;
  game = fresh;  // the tear-down stops its scripts
}

TEST_F(LuaInPlay, RestartSongMakesAFreshPlayStateThroughTheFadeOrAtOnceWhenSkipped) {
  struct Case { const char* call; bool skip; };
  for (const Case& c : {Case{"restartSong()", false}, Case{"restartSong(true)", true}}) {
    SCOPED_TRACE(c.call);
    PlayState::isStoryMode = true;  // the song's static data stays as it was
    enter();
    // A score other than 0, so that the 0 found later shows a new state and not the old one
    // carried on.
    game->songScore = 500;
    Transitions::skipNextTransIn = Transitions::skipNextTransOut = false;
    EXPECT_EQ(run(std::string("return ") + c.call), rt::Value(true));
    EXPECT_EQ(vexel::VxG::get_state(), game);
    EXPECT_TRUE(game->paused);
    EXPECT_FALSE(game->persistentUpdate);
    EXPECT_EQ(vexel::VxG::camera->followLerp, 0);
    EXPECT_EQ(rt::dynamicCast<backend::CustomFadeTransition>(game->_requestedSubState) != nullptr, !c.skip);
    EXPECT_EQ(Transitions::skipNextTransOut, c.skip);
    // Skipping applies to the way out alone; the flag for the way in is left untouched.
    EXPECT_FALSE(Transitions::skipNextTransIn);
    for (int i = 0; i < 60; ++i) gametest::step(17);
    auto fresh = rt::dynamicCast<PlayState>(vexel::VxG::get_state());
    ASSERT_TRUE(fresh);
    EXPECT_NE(fresh, game);
    EXPECT_EQ(PlayState::instance, fresh);
    EXPECT_EQ(fresh->songScore, 0);
    EXPECT_TRUE(PlayState::isStoryMode);
    fresh->autoUpdateRPC = false;
    game = fresh;  // the tear-down stops its scripts
  }
}

TEST_F(LuaInPlay, DialogueFilesOfTheSongOpenTheBoxOrAreReportedByWhatIsWrong) {
  // The folder is derived from the song's name in the same form the game uses for its paths, so
  // the files land where startDialogue looks for them.
  const std::string folder =
      "data/" + backend::Paths::formatToSongPath(PlayState::SONG->get("song").toText()).text() + "/";
  // One file with an empty list, one without the list and one that is well formed. "none" is
  // deliberately never written.
  writeFile("mods/" + folder + "empty.json", "{\"dialogue\": []}");
  writeFile("mods/" + folder + "nolist.json", "{\"lines\": 1}");
  writeFile("mods/" + folder + "talk.json",
            "{\"dialogue\": [{\"portrait\": \"x\", \"expression\": \"talk\", \"text\": \"hi\", \"boxState\": \"normal\","
            " \"speed\": 0.05}]}");
  s->set("luaDebugMode", true);
  // Collects text and colour of the debug lines still alive, in group order. Members that are no
  // text or no longer exist are skipped, and the alpha bits are cut off so that white compares as
  // 0xFFFFFF.
  const auto lastLines = [&] {
    std::vector<std::pair<std::string, int32_t>> lines;
    for (const auto& m : game->luaDebugGroup->members->items()) {
      auto line = rt::dynamicCast<vexel::text::VxText>(m);
      if (line && line->exists) lines.emplace_back(line->text.text(), line->color & 0xFFFFFF);
    }
    return lines;
  };
  struct Case { const char* name; rt::Value result; const char* path; const char* outcome; int32_t colour; bool opened; };
  // "talk" must stay last: it opens the dialogue box, and the rows before it expect that there is
  // none. For "none" the reported path is the shared asset folder, where the lookup ends when the
  // mods folder has no such file.
  const Case cases[] = {
      {"none", false, "assets/shared/", "startDialogue: Dialogue file not found", 0xFF0000, false},
      {"empty", false, "mods/", "startDialogue: Your dialogue file is badly formatted!", 0xFF0000, false},
      {"talk", true, "mods/", "startDialogue: Successfully loaded dialogue", 0x008000, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears the messages of the previous row, so that exactly two are left to check: the attempt
    // in white, then the outcome in its own colour.
    game->luaDebugGroup->clear();
    EXPECT_EQ(run(std::string("return startDialogue('") + c.name + "')"), c.result);
    const auto lines = lastLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].first, std::string("startDialogue: Trying to load dialogue: ") + c.path + folder + c.name + ".json");
    EXPECT_EQ(lines[0].second, 0xFFFFFF);
    EXPECT_EQ(lines[1].first, c.outcome);
    EXPECT_EQ(lines[1].second, c.colour);
    EXPECT_EQ(game->vornDialogue != nullptr, c.opened);
  }
  // A file with no list of lines at all is the script's error.
  EXPECT_EQ(run("local ok, e = pcall(startDialogue, 'nolist') return ok"), rt::Value(false));
}
