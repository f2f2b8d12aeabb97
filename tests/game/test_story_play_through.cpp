#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <algorithm>
#include <vector>

#include "game/support/AcceptKey.h"
#include "game/support/PlayThroughTest.h"
#include "source/backend/CoolUtil.h"
#include "source/backend/CustomFadeTransition.h"
#include "source/backend/Highscore.h"
#include "source/states/MainMenuState.h"
#include "source/substates/PauseSubState.h"
#include "vexel/input/keyboard/VxKeyboard.h"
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
};

const SDL_Keycode kLaneKeys[4] = {SDLK_LEFT, SDLK_DOWN, SDLK_UP, SDLK_RIGHT};

TEST_F(StoryPlayThrough, FromTheTitleThroughTheStoryEntryKessolinIsPlayedJudgedAndItsScoreSaved) {
  startAtTheTitle();
  EXPECT_EQ(MainMenuState::curSelected, 0);
  tap(SDLK_RETURN);  // the story entry
  ASSERT_TRUE(runUntil([] { return current<PlayState>() != nullptr; }, 3000));
  auto play = current<PlayState>();
  EXPECT_TRUE(PlayState::isStoryMode);
  EXPECT_EQ(PlayState::SONG->get("song").toText().text(), "Kessolin");

  // The player's notes to hit: every head note but the last one without a sustain, each
  // pressed when the music reaches it and released after its sustain.
  std::vector<rt::Ref<objects::Note>> heads;
  for (const auto& note : *play->unspawnNotes)
    if (note->mustPress && !note->isSustainNote && !note->ignoreNote && !note->hitCausesMiss) heads.push_back(note);
  ASSERT_GE(heads.size(), 3u);
  auto skipped = std::find_if(heads.rbegin(), heads.rend(), [](const auto& n) { return n->sustainLength <= 0; });
  ASSERT_NE(skipped, heads.rend());
  std::vector<KeyAt> keys;
  for (const auto& note : heads) {
    if (note == *skipped) continue;
    const SDL_Keycode key = kLaneKeys[note->noteData];
    keys.push_back({note->strumTime, key, true});
    keys.push_back({note->strumTime + std::max(note->sustainLength, 0.0) + 40, key, false});
  }
  std::sort(keys.begin(), keys.end(), [](const KeyAt& a, const KeyAt& b) { return a.time < b.time; });
  // A pause between two notes, no key held: the song waits and goes on.
  const double pauseAt = (heads[1]->strumTime + heads[2]->strumTime) / 2;
  bool paused = false;

  size_t next = 0;
  const bool ended = runUntil(
      [&] {
        if (PlayState::instance != play) return true;
        double now = musicPosition();
        if (now < 0) return false;
        if (!paused && now >= pauseAt) {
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
          return false;
        }
        while (next < keys.size() && keys[next].time <= now + vexel::VxG::game->_stepMS) {
          passTimeInFrame(std::max(0.0, keys[next].time - now));
          gametest::keyEvent(keys[next].down ? SDL_KEYDOWN : SDL_KEYUP, keys[next].key);
          now = musicPosition();
          ++next;
        }
        return false;
      },
      60000);
  ASSERT_TRUE(ended);
  EXPECT_TRUE(paused);
  EXPECT_EQ(next, keys.size());

  const int32_t hit = static_cast<int32_t>(heads.size()) - 1;
  EXPECT_EQ(play->songScore, 350 * hit - 10);
  EXPECT_EQ(play->songMisses, 1);
  EXPECT_DOUBLE_EQ(play->ratingPercent, static_cast<double>(hit) / heads.size());

  // Story songs end on the main menu; the save read afresh holds the song's best.
  ASSERT_TRUE(reach<MainMenuState>());
  vexel::VxG::save->flush();
  vexel::util::VxSharedObject::forgetAllForTesting();
  vexel::VxG::save = rt::make<vexel::util::VxSave>();
  vexel::VxG::save->bind("jamble", backend::CoolUtil::getSavePath());
  backend::Highscore::songScores = rt::make<rt::StringMap<int32_t>>();
  backend::Highscore::songRating = rt::make<rt::StringMap<double>>();
  backend::Highscore::load();
  EXPECT_EQ(backend::Highscore::getScore("kessolin", 1), 350 * hit - 10);
  EXPECT_DOUBLE_EQ(backend::Highscore::getRating("kessolin", 1), static_cast<double>(hit) / heads.size());
}

}  // namespace
