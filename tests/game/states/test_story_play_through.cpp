#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "game/support/AcceptKey.h"
#include "game/support/PlayThroughTest.h"
#include "platform/gale/QueuedCalls.h"
#include "platform/gale/System.h"
#include "platform/prism/Stage.h"
#include "platform/prism/gl/Renderer.h"
#include "runtime/HeapTally.h"
#include "source/backend/CoolUtil.h"
#include "source/backend/CustomFadeTransition.h"
#include "source/backend/Difficulty.h"
#include "source/backend/Highscore.h"
#include "source/states/FreeplayState.h"
#include "source/states/MainMenuState.h"
#include "source/substates/GameOverSubstate.h"
#include "source/substates/PauseSubState.h"
#include "vexel/input/keyboard/VxKeyboard.h"
#include "vexel/support/RenderMethod.h"
#include "vexel/util/VxSave.h"

namespace {

using states::MainMenuState;
using states::PlayState;

// The whole game from its title screen: real key events, real frames on the test clock,
// the mixer mixed by hand, the save in a folder of its own.
class StoryPlayThrough : public gametest::PlayThroughTest {
 protected:
  struct KeyAt {
    double time;  // song time, ms
    SDL_Keycode key;
    bool down;
  };

  // A fresh game's song list: not the song and difficulty an earlier test chose there.
  void SetUp() override {
    PlayThroughTest::SetUp();
    states::FreeplayState::curSelected = 0;
    states::FreeplayState::lastDifficultyName = backend::Difficulty::defaultDifficulty;
  }

  // From the title screen, whose first visit finishes the start-up (the save among it).
  void reachTheMainMenu() { startAtTheTitle(); }
  // The song list, opened as a song-list run's pause menu does.
  void openTheSongList() {
    copyTheShippedWeeks();
    vexel::addons::transition::VxTransitionableState::skipNextTransIn = true;
    backend::MusicBeatState::switchState(rt::make<states::FreeplayState>());
    EXPECT_TRUE(reach<states::FreeplayState>());
  }
  rt::Ref<PlayState> startTheStory() {
    reachTheMainMenu();
    EXPECT_EQ(MainMenuState::curSelected, 0);
    tap(SDLK_RETURN);  // the story entry
    EXPECT_TRUE(runUntil([] { return current<PlayState>() != nullptr; }, 3000));
    return current<PlayState>();
  }
  // The player's head notes still to come.
  static std::vector<rt::Ref<objects::Note>> playerHeads(const rt::Ref<PlayState>& play) {
    std::vector<rt::Ref<objects::Note>> heads;
    for (const auto& note : *play->unspawnNotes)
      if (note->mustPress && !note->isSustainNote && !note->ignoreNote && !note->hitCausesMiss) heads.push_back(note);
    return heads;
  }
  // Each head but `skipped` pressed when the music reaches it, released after its sustain.
  static std::vector<KeyAt> keysFor(const std::vector<rt::Ref<objects::Note>>& heads,
                                    const rt::Ref<objects::Note>& skipped = nullptr) {
    std::vector<KeyAt> keys;
    for (const auto& note : heads) {
      if (note == skipped) continue;
      const SDL_Keycode key = kLaneKeys[note->noteData];
      keys.push_back({note->strumTime, key, true});
      keys.push_back({note->strumTime + std::max(note->sustainLength, 0.0) + 40, key, false});
    }
    std::sort(keys.begin(), keys.end(), [](const KeyAt& a, const KeyAt& b) { return a.time < b.time; });
    return keys;
  }
  // Frames until the play state is left, each key sent between frames at its music time;
  // `during` runs at the start of each frame with the music's position. The keys sent.
  size_t playUntilLeft(const rt::Ref<PlayState>& play, const std::vector<KeyAt>& keys,
                       const std::function<void(double)>& during = {}) {
    size_t next = 0;
    const bool ended = runUntil(
        [&] {
          if (PlayState::instance != play) return true;
          double now = musicPosition();
          if (now < 0) return false;
          if (during) during(now);
          while (next < keys.size() && keys[next].time <= now + vexel::VxG::game->_stepMS) {
            passTimeInFrame(std::max(0.0, keys[next].time - now));
            gametest::keyEvent(keys[next].down ? SDL_KEYDOWN : SDL_KEYUP, keys[next].key);
            now = musicPosition();
            ++next;
          }
          return false;
        },
        60000);
    EXPECT_TRUE(ended);
    return next;
  }
  // The save read afresh from its file, and the scores from it.
  static void reloadTheSave() {
    vexel::VxG::save->flush();
    vexel::util::VxSharedObject::forgetAllForTesting();
    vexel::VxG::save = rt::make<vexel::util::VxSave>();
    vexel::VxG::save->bind("jamble", backend::CoolUtil::getSavePath());
    backend::Highscore::songScores = rt::make<rt::StringMap<int32_t>>();
    backend::Highscore::songRating = rt::make<rt::StringMap<double>>();
    backend::Highscore::load();
  }
  // The song list reads the week files the game ships from the working folder.
  void copyTheShippedWeeks() {
    std::filesystem::create_directories(folder.path() / "assets/shared");
    std::filesystem::copy(gale::System::applicationDirectory().text() + "assets/shared/weeks",
                          folder.path() / "assets/shared/weeks",
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
  }
  // Dies (nothing is pressed: the misses take the health), confirms the retry and gives
  // the play state the song starts over in.
  rt::Ref<PlayState> dieAndRetry(const rt::Ref<PlayState>& play) {
    EXPECT_TRUE(runUntil([] { return substates::GameOverSubstate::instance != nullptr; }, 60000));
    EXPECT_EQ(PlayState::deathCounter, 1);
    tap(SDLK_RETURN);
    EXPECT_TRUE(runUntil([&] { return current<PlayState>() && current<PlayState>() != play; }, 5000));
    auto retry = current<PlayState>();
    EXPECT_FALSE(retry && retry->isDead);
    return retry;
  }
  // Every note of the play state hit; the best score that makes.
  int32_t playEveryNote(const rt::Ref<PlayState>& play) {
    const auto heads = playerHeads(play);
    const auto keys = keysFor(heads);
    EXPECT_EQ(playUntilLeft(play, keys), keys.size());
    EXPECT_EQ(play->songMisses, 0);
    return play->songScore;
  }
  static std::vector<std::string> savedScoreKeys() {
    std::vector<std::string> keys;
    for (const rt::String& key : backend::Highscore::songScores->keys()) keys.push_back(key.text());
    return keys;
  }

  static constexpr SDL_Keycode kLaneKeys[4] = {SDLK_LEFT, SDLK_DOWN, SDLK_UP, SDLK_RIGHT};
};

// The screens a story run passes through (title, menus, the song with its countdown, the
// pause menu, game over) drawn in each render method: the software window's blitting plays
// them as the GPU's tiles do.
using StoryInBothMethods = vxtest::InEachRenderMethod<StoryPlayThrough>;
VX_DRAWN_BOTH_WAYS(StoryInBothMethods);

TEST_P(StoryInBothMethods, FromTheTitleThroughTheStoryEntryKessolinIsPlayedJudgedAndItsScoreSaved) {
  auto play = startTheStory();
  ASSERT_TRUE(play);
  EXPECT_TRUE(PlayState::isStoryMode);
  EXPECT_EQ(PlayState::SONG->get("song").toText().text(), "Kessolin");

  // Every head note but the last one without a sustain is hit.
  const auto heads = playerHeads(play);
  ASSERT_GE(heads.size(), 3u);
  auto skipped = std::find_if(heads.rbegin(), heads.rend(), [](const auto& n) { return n->sustainLength <= 0; });
  ASSERT_NE(skipped, heads.rend());
  const auto keys = keysFor(heads, *skipped);
  // A pause between two notes, no key held: the song waits and goes on.
  const double pauseAt = (heads[1]->strumTime + heads[2]->strumTime) / 2;
  bool paused = false;
  const size_t sent = playUntilLeft(play, keys, [&](double now) {
    if (paused || now < pauseAt) return;
    paused = true;
    gametest::keyEvent(SDL_KEYDOWN, SDLK_ESCAPE);
    frame();
    gametest::keyEvent(SDL_KEYUP, SDLK_ESCAPE);
    EXPECT_TRUE(rt::dynamicCast<substates::PauseSubState>(play->subState));
    const double heldAt = musicPosition();
    for (int i = 0; i < 30; ++i) frame();
    EXPECT_NEAR(musicPosition(), heldAt, 1);  // the song waits while paused
    tap(SDLK_RETURN);                         // "resume"
    EXPECT_FALSE(play->subState);
  });
  EXPECT_TRUE(paused);
  EXPECT_EQ(sent, keys.size());

  const int32_t hit = static_cast<int32_t>(heads.size()) - 1;
  EXPECT_EQ(play->songScore, 350 * hit - 10);
  EXPECT_EQ(play->songMisses, 1);
  EXPECT_DOUBLE_EQ(play->ratingPercent, static_cast<double>(hit) / heads.size());

  // Story songs end on the main menu; the save read afresh holds the song's best, under
  // the song's own key: the story plays the default difficulty.
  ASSERT_TRUE(reach<MainMenuState>());
  reloadTheSave();
  EXPECT_EQ(savedScoreKeys(), std::vector<std::string>{"kessolin"});
  EXPECT_EQ(backend::Highscore::getScore("kessolin", 1), 350 * hit - 10);
  EXPECT_DOUBLE_EQ(backend::Highscore::getRating("kessolin", 1), static_cast<double>(hit) / heads.size());
}

// The story's song drawn by the GPU, every fourth frame looked at twice: with the
// batches of one setting drawn as one and with every batch drawn apart the frame is the
// same, bit for bit, and fewer draws go to GL.
TEST_F(StoryPlayThrough, TheSongsFramesShowTheSameWithBatchesDrawnAsOneOrApart) {
  auto play = startTheStory();
  ASSERT_TRUE(play);
  auto& stage = vxtest::stage();
  const int32_t width = stage.stageWidth(), height = stage.stageHeight();
  int32_t frames = 0, looked = 0, differing = 0;
  int64_t asOneDraws = 0, apartDraws = 0;
  playUntilLeft(play, keysFor(playerHeads(play)), [&](double now) {
    if (++frames % 4 != 0) return;
    stage.render();
    asOneDraws += stage.renderer().drawCalls();
    const auto asOne = vxtest::readPixels(0, 0, width, height);
    prism::gl::Renderer::mergesFills = false;
    stage.render();
    prism::gl::Renderer::mergesFills = true;
    apartDraws += stage.renderer().drawCalls();
    ++looked;
    if (vxtest::readPixels(0, 0, width, height) != asOne && ++differing <= 3) ADD_FAILURE() << "at " << now << " ms";
  });
  EXPECT_EQ(differing, 0);
  EXPECT_GT(looked, 20);
  EXPECT_LT(asOneDraws, apartDraws);
}

TEST_P(StoryInBothMethods, ADeathInTheStoryIsRetriedAndFinishedAndTheSongListShowsTheBestSaved) {
  auto play = startTheStory();
  ASSERT_TRUE(play);
  auto retry = dieAndRetry(play);
  ASSERT_TRUE(retry);
  EXPECT_TRUE(PlayState::isStoryMode);
  EXPECT_EQ(PlayState::storyDifficulty, 1);
  const int32_t best = playEveryNote(retry);
  EXPECT_GT(best, 0);
  ASSERT_TRUE(reach<MainMenuState>());
  reloadTheSave();
  EXPECT_EQ(savedScoreKeys(), std::vector<std::string>{"kessolin"});

  // The song list, at the song's default difficulty, shows that best.
  openTheSongList();
  auto list = current<states::FreeplayState>();
  ASSERT_EQ(list->songs->get(states::FreeplayState::curSelected)->songName, "Kessolin");
  EXPECT_EQ(list->diffText->text, "< NORMAL >");
  playFor(1000);  // the score eases in
  EXPECT_EQ(list->scoreText->text, "PERSONAL BEST: " + rt::String(std::to_string(best)) + " (100.00%)");
}

TEST_F(StoryPlayThrough, ASongListRunRetriedAfterADeathKeepsItsDifficultyForTheSave) {
  reachTheMainMenu();
  openTheSongList();
  tap(SDLK_RIGHT);  // "Hard"
  EXPECT_EQ(current<states::FreeplayState>()->diffText->text, "< HARD >");
  tap(SDLK_RETURN);
  ASSERT_TRUE(runUntil([] { return current<PlayState>() != nullptr; }, 5000));
  auto play = current<PlayState>();
  EXPECT_FALSE(PlayState::isStoryMode);
  auto retry = dieAndRetry(play);
  ASSERT_TRUE(retry);
  EXPECT_EQ(PlayState::storyDifficulty, 2);
  const int32_t best = playEveryNote(retry);
  ASSERT_TRUE(reach<MainMenuState>());  // a song-list run ends there too
  reloadTheSave();
  // The list's first look at the default difficulty left a nothing there.
  EXPECT_EQ(savedScoreKeys(), (std::vector<std::string>{"kessolin", "kessolin-hard"}));
  EXPECT_EQ(backend::Highscore::songScores->get("kessolin-hard"), best);
  openTheSongList();
  auto list = current<states::FreeplayState>();
  EXPECT_EQ(list->diffText->text, "< HARD >");
  playFor(1000);
  EXPECT_EQ(list->scoreText->text, "PERSONAL BEST: " + rt::String(std::to_string(best)) + " (100.00%)");
}

// The story's song replayed from the main menu: each play state, with its notes, characters
// and scripts, is gone once the menu is back, and after the second play (which finds the
// caches filled) replays add next to nothing that stays.
TEST_F(StoryPlayThrough, ReplayingTheStoryLeavesNothingOfEarlierPlaysBehind) {
  reachTheMainMenu();
  std::vector<rt::WeakRef<PlayState>> plays;
  std::vector<int64_t> heapAtTheMenu;
  for (int round = 0; round < 4; ++round) {
    SCOPED_TRACE(round);
    MainMenuState::curSelected = 0;
    tap(SDLK_RETURN);  // the story entry
    ASSERT_TRUE(runUntil([] { return current<PlayState>() != nullptr; }, 3000));
    auto play = current<PlayState>();
    plays.emplace_back(play);
    playEveryNote(play);
    play = nullptr;
    ASSERT_TRUE(reach<MainMenuState>());
    playFor(500);
    for (const auto& earlier : plays) EXPECT_TRUE(earlier.expired());
    // Less the GL calls' blocks, which grow to each new peak of calls in flight (a render
    // thread lagging on a loaded machine) and are kept for reuse.
    heapAtTheMenu.push_back(rt::heapBytesInUse() - gale::QueuedCalls::bytesKeptInBlocks());
  }
  if (rt::heapTallyKept()) {
    EXPECT_LT(heapAtTheMenu[3] - heapAtTheMenu[1], 1 << 20);
  }
}

}  // namespace
