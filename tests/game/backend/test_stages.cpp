/*
 * Checks stages against the running play state: how a stage attaches to the current state,
 * forwards calls and properties to it, and receives its hooks, and how the built-in stage draws
 * its scenery, spotlight and fog. Tests usually call the fixture's play() first, which writes the
 * stage name into the shared song and switches to the play state. A stage built after that
 * attaches itself to whatever state is current, so the order of switching and constructing decides
 * the result. Time moves only where a test advances it, and drawing is judged by rendering one
 * frame and reading single pixels. The song, the play state instance, the preferences and the
 * timer and tween managers are global, so what one test leaves in them is visible to the next.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <tuple>
#include <vector>

#include "game/support/GameHarness.h"
#include "game/support/ScriptTest.h"
#include "platform/gale/System.h"
#include "platform/prism/Stage.h"
#include "runtime/Bytes.h"
#include "runtime/Enum.h"
#include "runtime/FileSystem.h"
#include "source/backend/BaseStage.h"
#include "source/backend/ClientPrefs.h"
#include "source/backend/Song.h"
#include "source/objects/BGSprite.h"
#include "source/objects/Character.h"
#include "source/states/stages/StageWeek1.h"
#include "source/states/stages/objects/DorUrodedFog.h"
#include "support/Headless.h"
#include "support/ThrownText.h"
#include "vexel/VxG.h"
#include "vexel/math/VxRandom.h"
#include "vexel/VxState.h"
#include "vexel/VxSubState.h"
#include "vexel/addons/transition/VxTransitionableState.h"
#include "vexel/input/mouse/VxMouse.h"
#include "vexel/system/frontEnds/LogFrontEnd.h"
#include "vexel/VxGame.h"
#include "vexel/system/frontEnds/CameraFrontEnd.h"
#include "vexel/tweens/VxTween.h"
#include "vexel/util/VxTimer.h"

using gametest::ScriptTest;
using states::PlayState;

namespace {

// A stage that counts the hooks it gets.
class CountingStage : public backend::BaseStage {
 public:
  int creates = 0, steps = 0, beats = 0;
  std::vector<std::string> events;
  void create() override { ++creates; }
  void stepHit() override { ++steps; }
  void beatHit() override { ++beats; }
  // Keeps the name, the first value as text and the first value as a number, joined by bars. An
  // event "Hey!" with "2.5" is stored as "Hey!|2.5|2.5", which shows that the text and its parsed
  // number both arrive.
  void eventCalled(const rt::String& name, const rt::String& v1, const rt::String&, const rt::Value& f1,
                   const rt::Value&, double) override {
    events.push_back(name.text() + "|" + v1.text() + "|" + f1.toText().text());
  }
};

// Fixture that puts a play state on screen, reads pixels back and moves timers and tweens by hand.
// The cursor is hidden during a test so that it can't be among the pixels read, and its earlier
// state is put back at the end.
class Stages : public ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    cursorShown_ = vexel::VxG::mouse->visible;
    vexel::VxG::mouse->set_visible(false);
  }
  void TearDown() override {
    // Timers and tweens live in global managers, not in the state, so they are emptied before the
    // switch. A callback left over from one test could otherwise fire in the next one.
    vexel::util::VxTimer::globalManager->clear();
    vexel::tweens::VxTween::globalManager->clear();
    gametest::switchTo(rt::make<vexel::VxState>());
    PlayState::curStage = nullptr;
    vexel::VxG::mouse->set_visible(cursorShown_);
    ScriptTest::TearDown();
  }
  // The play state current, on the stage given.
  void play(const char* stage) {
    PlayState::SONG = backend::Song::loadFromJson("prelude", "prelude");
    // The stage name must be in the song before the switch, because the built-in stage is already
    // present when play() returns.
    PlayState::SONG->set("stage", stage);
    vexel::addons::transition::VxTransitionableState::skipNextTransOut = true;  // no fade over the pixels
    gametest::switchTo(game);
    // World and screen coordinates agree: no follow, no zoom (nor the prelude's zoom tween).
    if (game->cameraTwn) game->cameraTwn->cancel();
    game->camGame->target = nullptr;
    game->camGame->set_zoom(1);
    game->camGame->scroll->set(0, 0);
  }
  // Looks only at the first entry of the stage list, so it works after play("stage") and gives
  // null if that entry is of another type.
  rt::Ref<states::stages::StageWeek1> builtIn() {
    return rt::dynamicCast<states::stages::StageWeek1>(game->stages->get(0));
  }
  // Colours are written as 0xAARRGGBB. An opaque one such as 0xFFFF0000 exceeds the signed 32-bit
  // range, so the cast keeps the bits and yields a negative number.
  rt::Ref<vexel::VxSprite> block(double x, double y, int w, int h, uint32_t argb) {
    auto s = rt::make<vexel::VxSprite>(x, y);
    s->makeGraphic(w, h, static_cast<int32_t>(argb));
    return s;
  }
  // Steps the game by zero seconds, so that the frame is prepared without moving anything, and
  // then draws it. Call this before pixel(), which only reads what was drawn last.
  static void show() {
    gametest::step(0);
    vxtest::stage().render();
  }
  // Turns game coordinates into stage pixels with the ratio of the heights, used for both axes. On
  // a stage twice as high as the game, (250, 150) reads the pixel (500, 300). No offset is added,
  // so the game's picture has to start at the stage's top left corner.
  static vxtest::Rgba pixel(double x, double y) {
    const double scale = vxtest::stage().stageHeight() / static_cast<double>(vexel::VxG::height);
    return vxtest::readPixel(static_cast<int32_t>(std::floor(x * scale)), static_cast<int32_t>(std::floor(y * scale)));
  }
  // Advances the global timers and tweens alone. The state's own update isn't run, so characters,
  // scrolling and song position stay where they are and values can be compared exactly.
  static void tick(double seconds) {
    vexel::util::VxTimer::globalManager->update(seconds);
    vexel::tweens::VxTween::globalManager->update(seconds);
  }

 private:
  bool cursorShown_ = true;
};

}  // namespace

TEST_F(Stages, AStageAttachesToTheCurrentScreenAndRunsCreateOnce) {
  // This name belongs to no built-in stage, so the stage list is empty and the counting stage
  // becomes its only entry.
  play("nowhere");
  auto stage = rt::make<CountingStage>();
  ASSERT_EQ(game->stages->length(), 1);
  EXPECT_EQ(game->stages->get(0), stage);
  EXPECT_TRUE(stage->onPlayState);
  EXPECT_EQ(stage->creates, 1);
  // Shortcuts read and write the screen by name.
  game->defaultCamZoom = 0.9;
  EXPECT_DOUBLE_EQ(stage->set_defaultCamZoom(1.2), 1.2);
  EXPECT_DOUBLE_EQ(game->defaultCamZoom, 1.2);
  stage->set_inCutscene(true);
  EXPECT_TRUE(game->inCutscene);
  EXPECT_EQ(rt::Reflect::getProperty(rt::Value(stage), "gfGroup"), rt::Value(game->gfGroup));
  // The accessors are called by name as well.
  EXPECT_EQ(rt::Reflect::callNamed(rt::Value(stage), "get_dadGroup", {}), rt::Value(game->dadGroup));
  // Calls by name take an array of values, here with the single argument false.
  const rt::Value no[] = {rt::Value(false)};
  EXPECT_EQ(rt::Reflect::callNamed(rt::Value(stage), "set_canPause", no), rt::Value(false));
  EXPECT_FALSE(game->canPause);
  // Hooks pass through the screen's stage list; an inactive stage hears nothing.
  game->triggerEvent("Hey!", "2.5", nullptr, 0);
  EXPECT_EQ(stage->events, (std::vector<std::string>{"Hey!|2.5|2.5"}));
  stage->active = false;
  game->triggerEvent("Hey!", "x", nullptr, 0);
  EXPECT_EQ(stage->events.size(), 1u);
  // "game" is a field: by plain name it is read and written alone, while a property
  // write runs set_game and so decides onPlayState.
  const rt::Value self(stage);
  EXPECT_EQ(rt::Reflect::field(self, "game"), rt::Value(game));
  rt::Reflect::setProperty(self, "game", rt::Value());
  EXPECT_FALSE(stage->onPlayState);
  // The plain field write puts the screen back without running the setter, so the flag keeps the
  // false from the null write. Writing the same screen once more as a property is what turns it on
  // again.
  rt::Reflect::setField(self, "game", rt::Value(game));
  EXPECT_EQ(stage->get_game(), rt::Value(game));
  EXPECT_FALSE(stage->onPlayState);
  rt::Reflect::setProperty(self, "game", rt::Value(game));
  EXPECT_TRUE(stage->onPlayState);
}

TEST_F(Stages, OnAnotherKindOfStateAStageIsRefused) {
  // The current state must be a beat-counting screen: another kind is the cast error.
  gametest::switchTo(rt::make<vexel::VxState>());
  EXPECT_THROW(rt::make<CountingStage>(), rt::Thrown);
}

TEST_F(Stages, OnThePlayStateTheCameraForwardersMoveItAsThePlayStateDoes) {
  play("nowhere");
  auto stage = rt::make<CountingStage>();
  // Joins both coordinates of the camera target into one text, so a single comparison covers x and
  // y.
  auto at = [&] { return std::to_string(game->camFollow->x) + "," + std::to_string(game->camFollow->y); };
  game->moveCamera(true);
  const std::string opponent = at();
  game->moveCamera(false);
  const std::string player = at();
  // Without two different positions the checks below would pass even if the forwarders did
  // nothing.
  ASSERT_NE(opponent, player);
  stage->moveCamera(true);
  EXPECT_EQ(at(), opponent);
  const rt::Value no[] = {rt::Value(false)};
  rt::Reflect::callNamed(rt::Value(stage), "moveCamera", no);
  EXPECT_EQ(at(), player);
  game->moveCameraSection();
  const std::string section = at();
  // Moves the camera to the side that the section does not use. If the section points at the
  // opponent, the camera goes to the player first, so a match afterwards can only come from the
  // stage's call.
  game->moveCamera(section == opponent ? false : true);
  stage->moveCameraSection();
  EXPECT_EQ(at(), section);
}

TEST_F(Stages, OnThePlayStateAStageTakesOverTheStartAndTheEndOfTheSong) {
  play("nowhere");
  auto stage = rt::make<CountingStage>();
  std::vector<std::string> calls;
  const rt::Value starts = rt::closure([&](rt::Args) { calls.push_back("start"); return rt::Value(); });
  const rt::Value ends = rt::closure([&](rt::Args) { calls.push_back("end"); return rt::Value(); });
  // Both functions are stored on the play state itself, as the comparisons below show; neither has
  // run yet.
  stage->setStartCallback(starts);
  stage->setEndCallback(ends);
  EXPECT_EQ(game->startCallback, starts);
  EXPECT_EQ(game->endCallback, ends);
  // The finished song calls the stage's function in place of its own end.
  game->finishSong(true);
  // Exactly one entry: the end function ran once and the start function not at all.
  EXPECT_EQ(calls, (std::vector<std::string>{"end"}));
  // The function above replaced the normal end, so nothing has marked the song as ending.
  EXPECT_FALSE(game->endingSong);
}

TEST_F(Stages, TheCountdownTicksAreFoundByNameInTheirOrder) {
  const rt::EnumInfo* ticks = rt::EnumRegistry::find("backend.Countdown");
  ASSERT_EQ(ticks, &backend::countdownEnum());
  const char* names[] = {"THREE", "TWO", "ONE", "GO", "START"};
  ASSERT_EQ(ticks->constructors().size(), 5u);
  for (int32_t i = 0; i < 5; ++i) {
    // The index equals the position in the list and the value of the C++ enumerator, so "GO" is 3
    // in both. Reordering either side breaks scripts that go by index.
    EXPECT_EQ(ticks->indexOf(names[i]), i);
    EXPECT_EQ(rt::Convert<backend::Countdown>::from(ticks->createOrThrow(names[i])), static_cast<backend::Countdown>(i));
  }
  EXPECT_EQ(vxtest::thrownText([&] { ticks->createOrThrow("FOUR"); }), "Invalid enum constructor: backend.Countdown.FOUR");
  // Names are matched with their case, so "go" is refused although "GO" exists.
  EXPECT_EQ(vxtest::thrownText([&] { ticks->createOrThrow("go"); }), "Invalid enum constructor: backend.Countdown.go");
}

TEST_F(Stages, WithoutACurrentScreenAStageWarnsAndEndsUnattached) {
  play("nowhere");
  std::vector<std::string> logged;
  auto& observer = vexel::system::frontEnds::LogFrontEnd::observer;
  // The observer is a global, so it is saved here and put back before the checks.
  const auto savedObserver = observer;
  observer = [&](const rt::String& text, const vexel::system::debug::log::LogStyle&) { logged.push_back(text.text()); };
  const auto current = vexel::VxG::game->_state;
  // The current state is taken away only while the stage is constructed. It is restored before any
  // check, because later steps, TearDown among them, need a state to switch away from.
  vexel::VxG::game->_state = nullptr;
  auto stage = rt::make<CountingStage>();
  vexel::VxG::game->_state = current;
  observer = savedObserver;
  EXPECT_EQ(logged, (std::vector<std::string>{"[WARNING] Invalid state for the stage added!"}));  // in the warning style
  EXPECT_EQ(stage->creates, 0);
  // The stage object is still returned to the caller, but it is marked as not existing, its create
  // hook never ran and the play state's list stays empty.
  EXPECT_FALSE(stage->exists);
  EXPECT_EQ(game->stages->length(), 0);
}

TEST_F(Stages, OnABeatScreenThatIsNotThePlayStateTheForwardersDoNothing) {
  // A screen that has a stage list but isn't the play state, so a stage can attach and run its
  // create hook while the play state flag stays false.
  auto screen = rt::make<gametest::ProbeScreen>();
  gametest::switchTo(screen);
  auto stage = rt::make<CountingStage>();
  ASSERT_EQ(screen->stages->length(), 1);
  EXPECT_FALSE(stage->onPlayState);
  EXPECT_EQ(stage->creates, 1);
  // The play state exists, but the forwarders ask the stage's own screen kind first.
  bool called = false;
  // One function serves as both callbacks, so a single flag shows whether either was run.
  const rt::Value mine = rt::closure([&](rt::Args) { called = true; return rt::Value(); });
  const rt::Value before = game->startCallback;
  stage->setStartCallback(mine);
  stage->setEndCallback(mine);
  EXPECT_EQ(game->startCallback, before);
  // Off the play state the two calls return false and leave the song untouched.
  EXPECT_FALSE(stage->startCountdown());
  EXPECT_FALSE(stage->endSong());
  EXPECT_FALSE(game->startedCountdown);
  EXPECT_FALSE(called);
  // Shortcuts the screen lacks read as nothing.
  EXPECT_EQ(rt::Reflect::getProperty(rt::Value(stage), "songName"), rt::Value());
}

TEST_F(Stages, AShortcutOfAnotherTypeOnTheScreenReadsAsNothing) {
  play("nowhere");
  auto stage = rt::make<CountingStage>();
  const rt::Value self(stage);
  // A screen whose names hold values of other types than the shortcuts'.
  auto screen = rt::record({{"songName", 5}, {"paused", 1}, {"inCutscene", "yes"}, {"canPause", 2.5},
                            {"defaultCamZoom", true}, {"members", "all"}, {"radoruriv", game->camGame},
                            {"dad", 3}, {"gf", game->gfGroup}, {"radorurivGroup", game->dad}, {"dadGroup", "group"},
                            {"gfGroup", 1}, {"camGame", game->dad}, {"camHUD", "hud"}, {"camOther", false},
                            {"camFollow", rt::make<rt::DynArray>()}});
  // Written as a plain field, so the setter doesn't run and a bare record can stand in for the
  // screen.
  rt::Reflect::setField(self, "game", rt::Value(screen));
  // One shortcut name and the value its property read must give.
  struct Case { const char* name; rt::Value expected; };
  // The fallback depends on the shortcut's type: booleans read false, the zoom reads 0, and text
  // and objects read null. For example, paused holds the integer 1, which isn't a boolean, so it
  // reads false and not true.
  const Case cases[] = {
      {"songName", rt::Value()}, {"paused", false}, {"inCutscene", false}, {"canPause", false},
      {"defaultCamZoom", 0}, {"members", rt::Value()}, {"radoruriv", rt::Value()}, {"dad", rt::Value()},
      {"gf", rt::Value()}, {"radorurivGroup", rt::Value()}, {"dadGroup", rt::Value()}, {"gfGroup", rt::Value()},
      {"camGame", rt::Value()}, {"camHUD", rt::Value()}, {"camOther", rt::Value()}, {"camFollow", rt::Value()},
  };
  for (const Case& c : cases) EXPECT_EQ(rt::Reflect::getProperty(self, c.name), c.expected) << c.name;
  // Values of the shortcuts' own types read through, a plain object as the camera target.
  auto target = rt::make<vexel::VxObject>(1, 2);
  // The zoom is given as the integer 2 and still reads through, so whole numbers are accepted
  // where a fraction is possible. A boolean was not, in the record above.
  auto right = rt::record({{"songName", "song"}, {"paused", true}, {"defaultCamZoom", 2}, {"members", game->members},
                           {"gf", game->gf}, {"gfGroup", game->gfGroup}, {"camHUD", game->camHUD}, {"camFollow", target}});
  rt::Reflect::setField(self, "game", rt::Value(right));
  const Case through[] = {
      {"songName", "song"}, {"paused", true}, {"defaultCamZoom", 2}, {"members", game->members}, {"gf", game->gf},
      {"gfGroup", game->gfGroup}, {"camHUD", game->camHUD}, {"camFollow", target},
  };
  for (const Case& c : through) EXPECT_EQ(rt::Reflect::getProperty(self, c.name), c.expected) << c.name;
}

TEST_F(Stages, SubStateHooksComeBeforeThePauseAndAfterTheCloseBeforeTheResume) {
  play("nowhere");
  // Notes the play state's condition at the moment each hook runs, which makes the order of the
  // hook and the play state's own work visible.
  struct SubStateStage : backend::BaseStage {
    std::vector<std::string> seen;
    void openSubState(const rt::Ref<vexel::VxSubState>& sub) override {
      auto play = PlayState::instance;
      seen.push_back(std::string("open: timer ") + (play->startTimer->active ? "running" : "stopped") +
                     (play->_requestedSubState == sub ? ", requested" : ", not yet requested"));
    }
    void closeSubState() override {
      seen.push_back(std::string("close: ") + (PlayState::instance->paused ? "paused" : "resumed"));
    }
  };
  auto stage = rt::make<SubStateStage>();
  // The start timer has to be running, or the stop and the restart below would prove nothing.
  ASSERT_TRUE(game->startTimer && game->startTimer->active);
  // Set by hand, since this sub-state is a plain one and no pause was asked for through the game.
  game->paused = true;
  auto sub = rt::make<vexel::VxSubState>();
  game->openSubState(sub);
  EXPECT_FALSE(game->startTimer->active);
  game->closeSubState();
  EXPECT_FALSE(game->paused);
  EXPECT_TRUE(game->startTimer->active);
  // Both hooks saw the earlier condition: the timer was still running at the open and the game
  // still paused at the close. The checks above show that the timer had stopped and the pause had
  // ended once each call returned.
  EXPECT_EQ(stage->seen, (std::vector<std::string>{"open: timer running, not yet requested", "close: paused"}));
}

TEST_F(Stages, StagesPlaceObjectsBehindCharacterGroupsAndSetTheDefaultGirlfriend) {
  play("nowhere");
  auto stage = rt::make<CountingStage>();
  // Taken before the insertion. The new sprite gets the group's old index and pushes the group up
  // by one, so with the group at 3 the sprite lands at 3 and the group at 4.
  const int32_t gfAt = game->members->indexOf(game->gfGroup);
  auto sprite = block(0, 0, 4, 4, 0xFFFF0000);
  stage->addBehindGF(sprite);
  EXPECT_EQ(game->members->indexOf(sprite), gfAt);
  EXPECT_EQ(game->members->indexOf(game->gfGroup), gfAt + 1);
  auto behindDad = block(0, 0, 4, 4, 0xFFFF0000), behindHero = block(0, 0, 4, 4, 0xFFFF0000);
  // Read only now, because the insertion above may have shifted this group as well.
  const int32_t dadAt = game->members->indexOf(game->dadGroup);
  stage->addBehindDad(behindDad);
  EXPECT_EQ(game->members->indexOf(behindDad), dadAt);
  const int32_t heroAt = game->members->indexOf(game->radorurivGroup);
  stage->addBehindBF(behindHero);
  EXPECT_EQ(game->members->indexOf(behindHero), heroAt);
  EXPECT_EQ(game->members->indexOf(game->radorurivGroup), heroAt + 1);
  // Removing empties the slot and keeps the list's length.
  const int32_t length = game->members->length();
  stage->remove(behindHero);
  EXPECT_EQ(game->members->length(), length);
  // The slot holds null after the removal, so code that walks the member list has to expect null
  // entries.
  EXPECT_EQ(game->members->get(heroAt), nullptr);
  PlayState::SONG = rt::record({{"gfVersion", ""}});
  stage->setDefaultGF("gf");
  EXPECT_EQ(PlayState::SONG->get("gfVersion"), rt::Value("gf"));
  // A version that is already set is kept, so the second default changes nothing.
  stage->setDefaultGF("other");
  EXPECT_EQ(PlayState::SONG->get("gfVersion"), rt::Value("gf"));
  PlayState::SONG->set("gfVersion", rt::Value());  // none at all counts as empty
  stage->setDefaultGF("other");
  EXPECT_EQ(PlayState::SONG->get("gfVersion"), rt::Value("other"));
}

TEST_F(Stages, TheBuiltInStageBuildsItsSceneryBehindTheCharacters) {
  // Set before the play state is entered, since the scenery is built during that switch and later
  // changes wouldn't reach it.
  backend::ClientPrefs::data->lowQuality = true;
  play("stage");
  auto members = game->members;
  // The scenery's layers come right before the character groups.
  int32_t base = members->indexOf(game->gfGroup) - 3;
  // Captures the list and the base by reference, so the same function serves the second play state
  // once both are reassigned. A slot holding something other than a scenery sprite gives null.
  auto layer = [&](int i) { return rt::dynamicCast<objects::BGSprite>(members->get(base + i)); };
  // With low quality, two scenery sprites stand directly before the girlfriend group. The slot
  // before them, number 0, holds something else, which shows that there is no third.
  ASSERT_TRUE(layer(1) && layer(2));
  EXPECT_FALSE(layer(0));
  // Leaves the first play state before another is built, so that the second one starts from a
  // fresh object. The global instance is then set by hand to match the fixture's own reference.
  gametest::switchTo(rt::make<vexel::VxState>());
  game = rt::make<PlayState>();
  PlayState::instance = game;
  backend::ClientPrefs::data->lowQuality = false;
  play("stage");
  members = game->members;
  base = members->indexOf(game->gfGroup) - 6;
  int layers = 0;
  // Counts over the whole list and not just the slots before the group, so a sprite placed
  // elsewhere would be noticed too.
  for (int i = 0; i < members->length(); ++i) layers += rt::dynamicCast<objects::BGSprite>(members->get(i)) ? 1 : 0;
  EXPECT_EQ(layers, 5);
  // Layers 3 and 4 differ in their mirroring: only the later one is flipped.
  EXPECT_TRUE(layer(4)->flipX);
  EXPECT_FALSE(layer(3)->flipX);
  EXPECT_TRUE(layer(1) && layer(5));
  // The spotlight's objects don't exist until its event is pushed or triggered.
  EXPECT_FALSE(builtIn()->dorurodedBlack);
}

TEST_F(Stages, TheSpotlightEventFollowsItsValue) {
  play("stage");
  // The two characters stand far apart, so the light's position tells clearly which of them it
  // follows.
  auto dad = rt::make<objects::Character>(100, 100, "dad");
  auto hero = rt::make<objects::Character>(800, 150, "bf", true);
  game->dad = dad;
  game->radoruriv = hero;
  auto stage = builtIn();
  // Pushing the event creates the overlay, the light and the fog ahead of time. The overlay stays
  // hidden until the event itself fires.
  stage->eventPushed(rt::Value(rt::record({{"event", "Dor Uroded Spotlight"}})));
  ASSERT_TRUE(stage->dorurodedBlack && stage->dorurodedLight && stage->dorurodedFog);
  EXPECT_FALSE(stage->dorurodedBlack->visible);
  const double zoom = game->defaultCamZoom;
  game->triggerEvent("Dor Uroded Spotlight", "1", "", 0);
  EXPECT_TRUE(stage->dorurodedBlack->visible && stage->dorurodedLight->visible && stage->dorurodedFog->visible);
  EXPECT_NEAR(game->defaultCamZoom, zoom + 0.12, 1e-9);
  // The light is visible at once but starts fully transparent; it reaches 0.375 after 0.12 s.
  EXPECT_DOUBLE_EQ(stage->dorurodedLight->alpha, 0);
  tick(0.12);
  EXPECT_DOUBLE_EQ(stage->dorurodedLight->alpha, 0.375);
  // The light's lower edge lies 50 pixels below the character's: y plus the light's height equals
  // the character's y plus its height plus 50.
  EXPECT_DOUBLE_EQ(stage->dorurodedLight->y, dad->y + dad->height - stage->dorurodedLight->height + 50);
  // 2.5 counts as 3: the light moves under the player; 1.5 as 2, back to the opponent.
  game->triggerEvent("Dor Uroded Spotlight", "2.5", "", 0);
  // The light is centred on the character, with its middle at the x of the graphic's midpoint.
  EXPECT_DOUBLE_EQ(stage->dorurodedLight->x, hero->getGraphicMidpoint()->x - stage->dorurodedLight->width / 2);
  game->triggerEvent("Dor Uroded Spotlight", "1.5", "", 0);
  // Moving the light between characters doesn't zoom in again. The 0.12 is added once, when the
  // spotlight goes on.
  EXPECT_NEAR(game->defaultCamZoom, zoom + 0.12, 1e-9);
  EXPECT_DOUBLE_EQ(stage->dorurodedLight->x, dad->getGraphicMidpoint()->x - stage->dorurodedLight->width / 2);
  // Two off events lower the zoom twice; the fog goes after 0.7 s.
  game->triggerEvent("Dor Uroded Spotlight", "off", "", 0);
  game->triggerEvent("Dor Uroded Spotlight", "", "", 0);
  // Each off event takes 0.12 away whether or not the light was on, so one on and two offs end
  // 0.12 below the starting zoom.
  EXPECT_NEAR(game->defaultCamZoom, zoom + 0.12 - 0.24, 1e-9);
  EXPECT_FALSE(stage->dorurodedBlack->visible);
  EXPECT_TRUE(stage->dorurodedFog->visible);
  // Slightly more than the 0.7 s of the fade, so its end is certainly reached.
  tick(0.71);
  EXPECT_FALSE(stage->dorurodedFog->visible);
}

TEST_F(Stages, TheFogDrawsItsNumbersInOrderAndDriftsWhileHidden) {
  play("nowhere");
  const int32_t seed = vexel::VxG::random->get_currentSeed();
  // A fixed seed makes the fog's random numbers repeatable. The global generator gets its former
  // seed back right after the fog is built.
  vexel::VxG::random->set_currentSeed(4242);
  auto fog = rt::make<states::stages::objects::DorUrodedFog>();
  vexel::VxG::random->set_currentSeed(seed);
  // The same draws again, in the order left y, size, speed, then right y, size, speed.
  auto again = rt::make<vexel::math::VxRandom>();
  again->set_currentSeed(4242);
  ASSERT_EQ(fog->get_members()->length(), 2);
  auto left = rt::dynamicCast<vexel::VxSprite>(fog->get_members()->get(0));
  auto right = rt::dynamicCast<vexel::VxSprite>(fog->get_members()->get(1));
  ASSERT_TRUE(left && right);
  // Each entry holds a sprite, its starting x and its range of speeds. The ranges mirror each
  // other: the left smoke moves right at 15 to 22 pixels per second, the right one moves left.
  for (const auto& [smoke, x, speedMin, speedMax] :
       {std::tuple{left, -1350.0, 15.0, 22.0}, std::tuple{right, 1750.0, -22.0, -15.0}}) {
    // These three draws must stay in this order and be made once per sprite. Swapping two of them,
    // or adding one, would shift all the numbers that follow.
    const double y = 660 + again->float_(-20, 20);
    // The scaled width is cut to a whole number: a frame 333 wide scaled by 1.1 gives 366.3 and
    // ends up 366 wide.
    const double width = std::trunc(smoke->frameWidth * again->float_(1.1, 1.22));
    const double speed = again->float_(speedMin, speedMax);
    EXPECT_DOUBLE_EQ(smoke->x, x);
    EXPECT_DOUBLE_EQ(smoke->y, y);
    EXPECT_DOUBLE_EQ(smoke->width, width);
    EXPECT_DOUBLE_EQ(smoke->velocity->x, speed);
    EXPECT_TRUE(smoke->active);
    EXPECT_DOUBLE_EQ(smoke->alpha, 0);  // the group's alpha
    EXPECT_EQ(smoke->flipX, smoke == right);
  }
  // Hidden, the smoke still drifts: the left one right, the right one left.
  fog->set_visible(false);
  const double leftX = left->x, rightX = right->x;
  // One full second, so each sprite should move by exactly its velocity.
  fog->update(1);
  EXPECT_NEAR(left->x, leftX + left->velocity->x, 1e-9);
  EXPECT_NEAR(right->x, rightX + right->velocity->x, 1e-9);
}

TEST_F(Stages, TheSpotlightAddsLightAndItsFogEasesInAndFadesOutEvenly) {
  play("stage");
  game->dad = rt::make<objects::Character>(100, 100, "dad");
  auto stage = builtIn();
  stage->eventPushed(rt::Value(rt::record({{"event", "Dor Uroded Spotlight"}})));
  ASSERT_TRUE(stage->dorurodedLight && stage->dorurodedFog);
  // The light is added to the colours beneath it, so it can only brighten them.
  EXPECT_EQ(stage->dorurodedLight->blend, prism::BlendMode::ADD);
  game->triggerEvent("Dor Uroded Spotlight", "1", "", 0);
  // In and out at the ends: half of 0.7 at half of 1.5 s, a quarter of the way after a quarter of it.
  tick(0.375);
  // The fog eases in quadratically: up to the middle, the share reached is 2t². After 0.375 of 1.5
  // s, t is 0.25 and the share 0.125, so the alpha is 0.0875.
  EXPECT_NEAR(stage->dorurodedFog->alpha, 0.7 * 0.125, 1e-9);
  tick(0.375);
  EXPECT_NEAR(stage->dorurodedFog->alpha, 0.35, 1e-9);
  tick(0.75);
  EXPECT_NEAR(stage->dorurodedFog->alpha, 0.7, 1e-9);
  // Off: linear over 0.7 s, then hidden.
  game->triggerEvent("Dor Uroded Spotlight", "0", "", 0);
  // Half of the 0.7 s, and the fade is linear, so half of 0.7 is left. Until the end the fog stays
  // visible, however faint.
  tick(0.35);
  EXPECT_NEAR(stage->dorurodedFog->alpha, 0.35, 1e-9);
  EXPECT_TRUE(stage->dorurodedFog->visible);
  tick(0.35);
  EXPECT_FALSE(stage->dorurodedFog->visible);
}

TEST_F(Stages, AnUnpushedSpotlightMakesItsObjectsFirst) {
  play("stage");
  // An off event arrives although nothing was pushed before. The stage creates the objects first
  // and then leaves the overlay hidden.
  game->triggerEvent("Dor Uroded Spotlight", "0", "", 0);
  auto stage = builtIn();
  ASSERT_TRUE(stage->dorurodedBlack);
  EXPECT_FALSE(stage->dorurodedBlack->visible);
}

TEST_F(Stages, TheBackWallDrawsBehindTheCharactersAndTheOverlayStaysOnScreen) {
  play("stage");
  // A white background gives the overlay a known colour to darken in the last check.
  game->camGame->bgColor = static_cast<int32_t>(0xFFFFFFFF);
  game->dadGroup->add(block(100, 0, 100, 100, 0xFFFF0000));  // the group stands at (100, 100)
  show();
  // The block's offset is added to the group's position, so it covers x 200 to 300 and y 100 to
  // 200, and (250, 150) is its centre.
  vxtest::expectNear(pixel(250, 150), vxtest::rgb(0xFF0000), 8, "the character over the wall");
  vxtest::expectNear(pixel(50, 50), vxtest::rgb(0x283C5A), 8, "the back wall");
  game->triggerEvent("Dor Uroded Spotlight", "1", "", 0);
  // Scrolls far enough that wall and characters leave the view. The overlay has to cover the
  // screen regardless of the scroll.
  game->camGame->scroll->x = 20000;
  show();
  // 0xBF is 191, three quarters of 255, so the overlay takes a quarter off the white.
  vxtest::expectNear(pixel(640, 360), vxtest::rgb(0xBFBFBF), 10, "the overlay over the background alone");
}

TEST_F(Stages, DebugLinesGoOnTheTopCamera) {
  play("nowhere");
  game->addTextToDebug("ERROR ERROR", static_cast<int32_t>(0xFFFF0000));
  auto line = rt::dynamicCast<vexel::text::VxText>(game->luaDebugGroup->members->get(0));
  ASSERT_TRUE(line);
  ASSERT_EQ(line->get_cameras()->length(), 1);
  // The line is on this camera alone, so the game camera's scroll and zoom don't affect it.
  EXPECT_EQ(line->get_cameras()->get(0), game->camOther);
  EXPECT_GE(game->members->indexOf(game->luaDebugGroup), 0);
  // The line shows in red at the top left over the game's camera.
  game->camGame->bgColor = static_cast<int32_t>(0xFF000000);
  show();
  int red = 0;
  for (int y = 10; y < 10 + line->get_height(); ++y)
    for (int x = 10; x < 200; ++x) {
      // The limits are loose because glyph edges blend with the black behind them; only clearly
      // red pixels count.
      const vxtest::Rgba c = pixel(x, y);
      red += c.r > 200 && c.g < 60 && c.b < 60 ? 1 : 0;
    }
  EXPECT_GT(red, 20) << "red pixels of the line";
}

TEST_F(Stages, AScriptSpriteGoesBehindOrInFrontOfTheCharacters) {
  play("nowhere");
  game->camGame->bgColor = static_cast<int32_t>(0xFF000000);
  // As in the wall test, the block covers x 200 to 300 and y 100 to 200. The sprites below each
  // overlap one of its corners.
  game->dadGroup->add(block(100, 0, 100, 100, 0xFFFF0000));
  auto s = script("makeLuaSprite('back', '', 150, 50) makeGraphic('back', 100, 100, '00FF00') addLuaSprite('back')\n"
                  "makeLuaSprite('front', '', 250, 150) makeGraphic('front', 100, 100, '0000FF') addLuaSprite('front', true)");
  show();
  // This point lies in both the block and the back sprite, which covers x 150 to 250 and y 50 to
  // 150, so red means that the block was drawn later.
  vxtest::expectNear(pixel(220, 120), vxtest::rgb(0xFF0000), 8, "the character over the sprite behind");
  vxtest::expectNear(pixel(170, 70), vxtest::rgb(0x00FF00), 8, "the sprite behind, uncovered");
  // The front sprite covers x 250 to 350 and y 150 to 250, so this point is shared with the block
  // too, and blue means that the sprite was drawn on top.
  vxtest::expectNear(pixel(280, 180), vxtest::rgb(0x0000FF), 8, "the sprite in front over the character");
  // Members are drawn in list order, so a lower index than the girlfriend group's puts the sprite
  // behind that group.
  EXPECT_LT(game->members->indexOf(game->modchartSprites->get("back")), game->members->indexOf(game->gfGroup));
}
