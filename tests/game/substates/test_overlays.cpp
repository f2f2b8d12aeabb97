// The pause menu and the game-over screen, over a play state made current for real.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <map>
#include <string>

#include "game/support/AcceptKey.h"
#include "game/support/MenuSounds.h"
#include "game/support/PlayStateTest.h"
#include "platform/prism/KeyboardEvent.h"
#include "platform/prism/Stage.h"
#include "source/backend/Controls.h"
#include "source/backend/Difficulty.h"
#include "source/backend/Paths.h"
#include "source/states/FreeplayState.h"
#include "source/states/MainMenuState.h"
#include "source/substates/GameOverSubstate.h"
#include "source/substates/PauseSubState.h"
#include "support/Headless.h"
#include "vexel/VxCamera.h"
#include "vexel/VxG.h"
#include "vexel/addons/transition/VxTransitionableState.h"
#include "vexel/group/VxGroup.h"
#include "vexel/sound/VxSound.h"
#include "vexel/system/frontEnds/SoundFrontEnd.h"
#include "vexel/text/VxText.h"
#include "vexel/util/VxTimer.h"

using states::PlayState;
using substates::GameOverSubstate;
using substates::PauseSubState;

namespace {

using gametest::soundsPlaying;

class Overlay : public gametest::PlayStateTest {
 protected:
  // A play state of the generated chart made current; the scripts' play state from now on.
  rt::Ref<PlayState> enter() {
    chart();
    play();
    game->autoUpdateRPC = false;  // the presence is shared with the presence tests
    return game;
  }
  static void key(int32_t code) {
    auto stage = vexel::VxG::get_stage();
    stage->dispatchEvent(rt::make<prism::KeyboardEvent>(prism::KeyboardEvent::KEY_DOWN, true, false, 0, code));
    gametest::step(17);
    stage->dispatchEvent(rt::make<prism::KeyboardEvent>(prism::KeyboardEvent::KEY_UP, true, false, 0, code));
  }
  static int32_t brightness(vxtest::Rgba p) { return p.r + p.g + p.b; }
  // The play state's death, through to its first death animation played out; null when
  // the game-over screen did not open or never got there.
  rt::Ref<GameOverSubstate> dieAndPlayTheFirstDeath() {
    game->health = 0;
    if (!game->doDeathCheck()) return nullptr;
    frame();
    auto over = GameOverSubstate::instance;
    if (!over || !runUntil([&] { return over->startedDeath; }, 3000)) return nullptr;
    return over;
  }
};

constexpr int32_t kDown = 40, kUp = 38, kEnter = 13, kEscape = 27;

}  // namespace

TEST_F(Overlay, ThePauseMenuWrapsConfirmsOnceAndDrawsOverTheStillPlayState) {
  auto play = enter();
  show();
  const auto before = pixel(300, 650);
  ASSERT_GT(brightness(before), 30) << "the stage should show there";

  play->openPauseMenu();
  show();
  auto pause = rt::dynamicCast<PauseSubState>(play->subState);
  ASSERT_NE(pause, nullptr);
  EXPECT_TRUE(play->paused);
  EXPECT_EQ(soundsPlaying("scrollMenu"), 1);
  EXPECT_FALSE(pause->pauseMusic->get_playing());  // no pause music by default

  // The play state still draws, darkened; the box is opaque over it.
  const auto dim = pixel(300, 650);
  EXPECT_LT(brightness(dim), brightness(before));
  EXPECT_GT(brightness(dim), brightness(before) / 3);
  vxtest::expectNear(pixel(420, 400), {30, 120, 200, 255}, 8, "pause box");

  key(kUp);
  EXPECT_EQ(pause->curSelected, 2);
  key(kDown);
  EXPECT_EQ(pause->curSelected, 0);
  key(kDown);
  EXPECT_EQ(pause->curSelected, 1);
  key(kUp);
  EXPECT_EQ(pause->curSelected, 0);

  // Resume: the play state thaws.
  key(kEnter);
  EXPECT_TRUE(pause->selectedSomethin);
  gametest::step(17);
  EXPECT_EQ(play->subState, nullptr);
  EXPECT_FALSE(play->paused);
}

TEST_F(Overlay, APauseMusicAScriptNamesLoopsFromItsFirstHalfAndFadesInToHalfVolume) {
  auto play = enter();
  const rt::String before = PauseSubState::songName;
  script("setPropertyFromClass('substates.PauseSubState', 'songName', 'gameOver')");
  play->openPauseMenu();
  auto pause = rt::dynamicCast<PauseSubState>(play->_requestedSubState);
  ASSERT_NE(pause, nullptr);
  auto music = pause->pauseMusic;
  EXPECT_TRUE(music->get_playing());
  EXPECT_TRUE(music->looped);
  EXPECT_LE(music->get_time(), music->get_length() / 2);
  EXPECT_GE(vexel::VxG::sound->list->members->indexOf(music), 0);
  // 0.01 a second while below half volume, once a frame though the members update twice.
  struct Case { double from, after; };
  for (const Case& c : {Case{0, 0.01}, Case{0.495, 0.505}, Case{0.505, 0.505}}) {
    music->set_volume(c.from);
    pause->update(1);
    EXPECT_NEAR(music->get_volume(), c.after, 1e-9) << c.from;
  }
  PauseSubState::songName = before;
}

TEST_F(Overlay, ThePauseMenusBotPlayOptionTogglesBotPlayAndShowsItsLabelOnlyWhenOn) {
  for (bool wasOn : {false, true}) {
    auto play = enter();
    play->cpuControlled = wasOn;
    play->botplaySine = 5;
    play->botplayTxt->set_alpha(0.3);
    PlayState::changedDifficulty = false;
    play->openPauseMenu();
    gametest::step(17);
    auto pause = rt::dynamicCast<PauseSubState>(play->subState);
    ASSERT_NE(pause, nullptr);
    pause->optionShit->set(0, "botplay");
    key(kEnter);
    gametest::step(17);
    EXPECT_EQ(play->cpuControlled, !wasOn);
    EXPECT_EQ(play->botplayTxt->visible, !wasOn);
    EXPECT_DOUBLE_EQ(play->botplayTxt->alpha, 1);
    EXPECT_DOUBLE_EQ(play->botplaySine, 0);
    EXPECT_TRUE(PlayState::changedDifficulty);
    EXPECT_EQ(play->subState, nullptr);  // closed: the song goes on
  }
  PlayState::changedDifficulty = false;
}

TEST_F(Overlay, ExitingThePauseMenuLeavesForTheListOrTheMainMenu) {
  for (bool story : {false, true}) {
    SCOPED_TRACE(story ? "story" : "song list");
    PlayState::isStoryMode = story;
    PlayState::deathCounter = 3;
    PlayState::chartingMode = true;
    auto play = enter();
    play->openPauseMenu();
    gametest::step(17);
    auto pause = rt::dynamicCast<PauseSubState>(play->subState);
    ASSERT_NE(pause, nullptr);
    pause->curSelected = 2;
    key(kEnter);
    key(kEnter);  // a second accept does nothing more
    EXPECT_EQ(PlayState::deathCounter, 0);
    EXPECT_FALSE(PlayState::chartingMode);
    for (int i = 0; i < 60; ++i) gametest::step(17);
    auto now = vexel::VxG::get_state();
    if (story) EXPECT_NE(rt::dynamicCast<states::MainMenuState>(now), nullptr);
    else EXPECT_NE(rt::dynamicCast<states::FreeplayState>(now), nullptr);
  }
}

// The menu's texts stand 20 pixels in from the right edge; the mode labels show only in
// their modes.
TEST_F(Overlay, ThePauseMenuNamesTheDifficultyTheDeathsAndTheModesAtTheRightEdge) {
  struct Case { bool practice, charting; };
  for (const Case& c : {Case{true, false}, Case{false, true}}) {
    backend::Difficulty::resetList();
    PlayState::storyDifficulty = 1;
    PlayState::deathCounter = 4;
    auto play = enter();
    play->practiceMode = c.practice;
    PlayState::chartingMode = c.charting;
    play->openPauseMenu();
    gametest::step(17);
    auto pause = rt::dynamicCast<PauseSubState>(play->subState);
    ASSERT_NE(pause, nullptr);
    std::map<std::string, rt::Ref<vexel::text::VxText>> texts;
    for (const auto& member : pause->members->items())
      if (auto text = rt::dynamicCast<vexel::text::VxText>(member)) texts[text->text.text()] = text;
    const double width = vexel::VxG::width, height = vexel::VxG::height;
    for (const char* shown : {"Embervale", "NORMAL", "Deaths: 4", "PRACTICE MODE", "CHARTING MODE"}) {
      ASSERT_TRUE(texts.count(shown)) << shown;
      EXPECT_DOUBLE_EQ(texts[shown]->x + texts[shown]->get_width(), width - 20) << shown;
    }
    EXPECT_EQ(texts["PRACTICE MODE"]->visible, c.practice);
    EXPECT_EQ(texts["CHARTING MODE"]->visible, c.charting);
    EXPECT_DOUBLE_EQ(texts["CHARTING MODE"]->y + texts["CHARTING MODE"]->get_height(), height - 20);
    EXPECT_EQ(pause->practiceText, texts["PRACTICE MODE"]);
  }
  PlayState::deathCounter = 0;
  PlayState::chartingMode = false;
}

// Restarting silences the song and builds the play state again, through the transition or,
// asked by name without it, at once.
TEST_F(Overlay, RestartingFromThePauseMenuSilencesTheSongAndBuildsItAgain) {
  for (bool byNameWithoutTransition : {false, true}) {
    SCOPED_TRACE(byNameWithoutTransition ? "restartSong(true) by name" : "the restart option");
    auto play = enter();
    play->openPauseMenu();
    gametest::step(17);
    auto pause = rt::dynamicCast<PauseSubState>(play->subState);
    ASSERT_NE(pause, nullptr);
    if (byNameWithoutTransition) {
      rt::Reflect::callNamed(rt::Type::resolveClass("substates.PauseSubState")->asValue(), "restartSong",
                             std::vector<rt::Value>{rt::Value(true)});
      EXPECT_TRUE(vexel::addons::transition::VxTransitionableState::skipNextTransOut);
    } else {
      pause->curSelected = 1;
      key(kEnter);
    }
    EXPECT_TRUE(play->paused);
    EXPECT_DOUBLE_EQ(play->vocals->get_volume(), 0);
    rt::Ref<PlayState> again;
    for (int i = 0; i < 120 && !again; ++i) {
      gametest::step(17);
      auto now = rt::dynamicCast<PlayState>(vexel::VxG::get_state());
      if (now && now != play) again = now;
    }
    EXPECT_TRUE(again);
    game = again;
  }
}

TEST_F(Overlay, ChartValuesNameTheGameOverAssetsUntrimmedWhenNotBlank) {
  PlayState::SONG = rt::record({{"gameOverChar", "   "}, {"gameOverSound", "thud "}, {"gameOverLoop", ""}});
  GameOverSubstate::resetVariables();
  EXPECT_EQ(GameOverSubstate::characterName, "bf-dead");
  EXPECT_EQ(GameOverSubstate::deathSoundName, "thud ");
  EXPECT_EQ(GameOverSubstate::loopSoundName, "gameOver");
  EXPECT_EQ(GameOverSubstate::endSoundName, "gameOverEnd");
  PlayState::SONG = nullptr;
  GameOverSubstate::characterName = "other";
  GameOverSubstate::resetVariables();
  EXPECT_EQ(GameOverSubstate::characterName, "bf-dead");
}

TEST_F(Overlay, TheGameOverScreenDrawsAloneAndRetriesOnce) {
  auto play = enter();
  show();
  ASSERT_GT(brightness(pixel(60, 60)), 30) << "the stage should show there";
  auto lua = script("starts = 0\nconfirms = ''\nfunction onGameOverStart() starts = starts + 1 end\n"
                    "function onGameOverConfirm(retry) confirms = confirms .. tostring(retry) end");
  vexel::VxG::camera->set_zoom(1);
  // The camera's own background is what shows where nothing is drawn (a test before may
  // have left another colour on it).
  vexel::VxG::camera->bgColor = static_cast<int32_t>(0xFF000000);
  play->health = 0;
  ASSERT_TRUE(play->doDeathCheck());
  show();
  auto over = GameOverSubstate::instance;
  ASSERT_NE(over, nullptr);
  EXPECT_EQ(lua->readGlobal("starts"), rt::Value(1));
  EXPECT_EQ(lua->readGlobal("inGameOver"), rt::Value(true));
  EXPECT_EQ(over->radoruriv->curCharacter, "bf-dead");
  EXPECT_EQ(over->radoruriv->getAnimationName(), "firstDeath");

  // The play state is not drawn: the stage is gone, the grey death character shows.
  vxtest::expectNear(pixel(60, 60), {0, 0, 0, 255}, 4, "undrawn play state");
  auto at = over->radoruriv->getScreenPosition(nullptr, vexel::VxG::camera);
  const double cx = at->x + over->radoruriv->get_width() / 2, cy = at->y + over->radoruriv->get_height() / 2;
  at.put();
  vxtest::expectNear(pixel(cx, cy), {150, 150, 150, 255}, 8, "death character");

  // The camera follows from the second frame of the death animation on.
  for (int i = 0; i < 10 && !over->moveCamera; ++i) gametest::step(17);
  EXPECT_TRUE(over->moveCamera);
  EXPECT_EQ(vexel::VxG::camera->target, over->camFollow);

  key(kEnter);
  key(kEnter);
  EXPECT_TRUE(over->isEnding);
  EXPECT_EQ(over->radoruriv->getAnimationName(), "deathConfirm");
  EXPECT_EQ(lua->readGlobal("confirms"), rt::Value("true"));
}

TEST_F(Overlay, BackFromTheGameOverScreenGoesToTheMainMenuEvenInStoryMode) {
  PlayState::isStoryMode = true;
  auto play = enter();
  auto lua = script("confirms = ''\nfunction onGameOverConfirm(retry) confirms = confirms .. tostring(retry) end");
  play->health = 0;
  ASSERT_TRUE(play->doDeathCheck());
  gametest::step(17);
  EXPECT_EQ(PlayState::deathCounter, 1);
  key(kEscape);
  EXPECT_EQ(PlayState::deathCounter, 0);
  EXPECT_EQ(lua->readGlobal("confirms"), rt::Value("false"));
  for (int i = 0; i < 60; ++i) gametest::step(17);
  EXPECT_NE(rt::dynamicCast<states::MainMenuState>(vexel::VxG::get_state()), nullptr);
}

TEST_F(Overlay, DyingInPlayShowsTheDeadCharacterInTheMiddleAndItsRetryFadesIntoTheSongAgain) {
  chart("kessolin");
  play();
  game->autoUpdateRPC = false;
  const auto first = game;
  // Nothing is pressed: the misses take the health.
  ASSERT_TRUE(runUntil([] { return GameOverSubstate::instance != nullptr; }, 60000));
  auto over = GameOverSubstate::instance;
  const double zoom = vexel::VxG::camera->zoom;
  // Where the view shows a point of the 100 x 120 death figure, which the test pack draws
  // 2.5 times larger; the camera settles on its middle.
  constexpr double kFigureScale = 2.5;
  const double k = zoom * kFigureScale;
  const auto onScreen = [&](double fx, double fy) {
    return pixel(vexel::VxG::width / 2.0 + (fx - 50) * k, vexel::VxG::height / 2.0 + (fy - 60) * k);
  };
  const vxtest::Rgba grey{150, 150, 150, 255}, white{255, 255, 255, 255};
  playFor(1000);  // the death animation and the camera's glide
  EXPECT_EQ(over->radoruriv->getAnimationName(), "deathLoop");
  show();
  vxtest::expectNear(onScreen(50, 80), grey, 8, "its body");
  vxtest::expectNear(onScreen(50, 26), grey, 8, "its head");
  vxtest::expectNear(onScreen(50, 54), white, 8, "the loop's mark");
  // The body's box, its edges left out, is grey but for the loop's mark.
  const double midX = vexel::VxG::width / 2.0, midY = vexel::VxG::height / 2.0;
  const int32_t unlike = gametest::pixelsUnlike(midX - 18 * k, midY - 12 * k, midX + 18 * k, midY + 44 * k, grey, 24);
  EXPECT_LT(unlike, 100 * kFigureScale * kFigureScale) << "of about " << 2016 * kFigureScale * kFigureScale;

  // Retry: the confirm frames, then the fade to black, then the song from its start.
  gametest::keyEvent(SDL_KEYDOWN, SDLK_RETURN);
  frame();
  gametest::keyEvent(SDL_KEYUP, SDLK_RETURN);
  EXPECT_TRUE(over->isEnding);
  EXPECT_EQ(over->radoruriv->getAnimationName(), "deathConfirm");
  playFor(300);
  show();
  vxtest::expectNear(onScreen(50, 80), grey, 8, "its body while confirming");
  vxtest::expectNear(onScreen(50, 4), white, 8, "the confirm mark");
  playFor(400 + 1000);  // the timer, then half the fade
  show();
  const vxtest::Rgba dimmed = onScreen(50, 80);
  EXPECT_GT(dimmed.r, 30);
  EXPECT_LT(dimmed.r, 120);
  ASSERT_TRUE(runUntil([&] { return PlayState::instance && PlayState::instance != first; }, 3000));
  EXPECT_FALSE(PlayState::instance->isDead);
  EXPECT_EQ(GameOverSubstate::instance, nullptr);
}

TEST_F(Overlay, TheLoopMusicStartsOnceThoughTheDeathLoopIsOverAsSoonAsItPlays) {
  // A death loop with no frame time has finished the moment it plays.
  writeFile("mods/characters/still-dead.json", R"({"image": "characters/bf-dead", "flip_x": true,
    "position": [0, 0], "camera_position": [210, 550], "healthbar_colors": [150, 150, 150], "animations": [
    {"anim": "firstDeath", "name": "first death", "fps": 24, "loop": false, "offsets": [0, 0]},
    {"anim": "deathLoop", "name": "death loop", "fps": 0, "loop": false, "offsets": [0, 0]}]})");
  chart()->set("gameOverChar", "still-dead");
  play();
  game->autoUpdateRPC = false;
  auto over = dieAndPlayTheFirstDeath();
  ASSERT_NE(over, nullptr);
  ASSERT_TRUE(vexel::VxG::sound->music);
  frame();
  ASSERT_EQ(over->radoruriv->getAnimationName(), "deathLoop");
  const double heard = musicPosition();
  frame();
  EXPECT_GT(musicPosition(), heard) << "the loop music started again";
  EXPECT_GT(heard, 0);
}

TEST_F(Overlay, OnTheOutpostStageALineIsSpokenOverTheQuietLoopWhichComesBackWhenItEnds) {
  chart()->set("stage", "outpost");
  play();
  game->autoUpdateRPC = false;
  // The first death plays out, then the loop starts quietly with one of the 25 lines.
  auto over = dieAndPlayTheFirstDeath();
  ASSERT_TRUE(over);
  EXPECT_TRUE(over->playingDeathSound);
  auto& music = vexel::VxG::sound->music;
  ASSERT_TRUE(music);
  EXPECT_EQ(music->_sound, backend::Paths::music(GameOverSubstate::loopSoundName));
  EXPECT_DOUBLE_EQ(music->get_volume(), 0.2);
  int lines = 0;
  for (int n = 1; n <= 25; ++n) lines += soundsPlaying(("quonGameover/quonGameover-" + std::to_string(n)).c_str());
  EXPECT_EQ(lines, 1);
  EXPECT_EQ(over->radoruriv->getAnimationName(), "firstDeath");
  frame();
  EXPECT_EQ(over->radoruriv->getAnimationName(), "deathLoop");  // the frame after
  // The line (a tenth of a second) ends; the music is raised to full over 0.2 s.
  playFor(500);
  EXPECT_DOUBLE_EQ(music->get_volume(), 1);
}

TEST_F(Overlay, ARetryFadesToBlackAfterSevenTenthsOfASecondOverTwoSecondsThenPlaysTheSongAgain) {
  auto first = enter();
  auto over = dieAndPlayTheFirstDeath();
  ASSERT_TRUE(over);
  EXPECT_EQ(soundsPlaying("quonGameover/quonGameover-1"), 0);  // no line on another stage
  EXPECT_DOUBLE_EQ(vexel::VxG::sound->music->get_volume(), 1);

  gametest::keyEvent(SDL_KEYDOWN, SDLK_RETURN);
  frame();
  gametest::keyEvent(SDL_KEYUP, SDLK_RETURN);
  ASSERT_TRUE(over->isEnding);
  // The loop stops; the end music plays once.
  EXPECT_FALSE(vexel::VxG::sound->music && vexel::VxG::sound->music->get_playing());
  const auto ending = backend::Paths::music(GameOverSubstate::endSoundName);
  int endings = 0;
  for (const auto& member : vexel::VxG::sound->list->members->items()) {
    auto s = rt::dynamicCast<vexel::sound::VxSound>(member);
    if (s && s->exists && s->_sound == ending && s->get_playing() && !s->looped) ++endings;
  }
  EXPECT_EQ(endings, 1);

  auto& camera = *vexel::VxG::camera;
  const double step = vexel::VxG::game->_stepMS;
  double waited = step;  // the confirm's own frame
  while (camera._fxFadeDuration == 0 && waited < 2000) {
    frame();
    waited += step;
  }
  EXPECT_NEAR(waited, 700, step);
  EXPECT_DOUBLE_EQ(camera._fxFadeDuration, 2);
  EXPECT_EQ(static_cast<uint32_t>(camera._fxFadeColor), 0xFF000000u);
  EXPECT_FALSE(camera._fxFadeIn);
  playFor(1000);
  EXPECT_NEAR(camera._fxFadeAlpha, 0.5, 0.02);
  EXPECT_EQ(PlayState::instance, first);  // still this play state, half faded
  ASSERT_TRUE(runUntil([&] { return PlayState::instance != first && PlayState::instance; }, 3000));
  EXPECT_FALSE(PlayState::instance->isDead);
}

TEST_F(Overlay, ThePauseMenuShowsTheStillSongFromItsLastPictureUntilItResumes) {
  auto play = enter();
  show();
  const auto before = pixel(300, 650);
  play->openPauseMenu();
  show();
  show();
  auto pause = rt::dynamicCast<PauseSubState>(play->subState);
  ASSERT_TRUE(pause);
  // Whether the camera's picture is held in the next render: asked in each of the game's
  // draws, let go by the renderer as it draws.
  const auto held = [](const rt::Ref<vexel::VxCamera>& camera) {
    gametest::step(0);
    return camera->flashSprite->holdsPicture;
  };
  // The cameras under the menu hold; the one it draws on does not.
  EXPECT_TRUE(held(play->camGame));
  EXPECT_TRUE(held(play->camHUD));
  EXPECT_EQ(pause->get_cameras()->get(0), play->camOther);
  EXPECT_FALSE(held(play->camOther));
  // Still darkened by the backdrop, as drawn afresh.
  const auto dim = pixel(300, 650);
  EXPECT_LT(brightness(dim), brightness(before));
  EXPECT_GT(brightness(dim), brightness(before) / 3);
  for (int i = 0; i < 5; ++i) show();
  vxtest::expectNear(pixel(300, 650), dim, 1, "held over frames");

  // An effect on a camera under it is drawn as it runs.
  play->camGame->flash(static_cast<int32_t>(0xFFFFFFFF), 5, rt::Value(), true);
  show();
  EXPECT_FALSE(held(play->camGame));
  EXPECT_GT(brightness(pixel(300, 650)), brightness(dim) + 100);
  play->camGame->stopFlash();

  key(kEnter);  // "resume"
  gametest::step(17);
  ASSERT_EQ(play->subState, nullptr);
  show();
  EXPECT_FALSE(held(play->camGame));
  EXPECT_FALSE(held(play->camHUD));
}
