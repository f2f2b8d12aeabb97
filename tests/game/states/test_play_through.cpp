// The opening song played to its end by key events, as a player would: each key goes
// down when the music reaches its note and up after the note's sustain, between frames
// of the test clock, so every press is judged against the music actually heard.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "game/support/AcceptKey.h"
#include "game/support/PlayStateTest.h"
#include "source/backend/ClientPrefs.h"
#include "source/backend/Conductor.h"
#include "source/backend/Controls.h"
#include "vexel/input/keyboard/VxKeyboard.h"

namespace {

using backend::Conductor;
using gametest::PlayStateTest;

class PlayThrough : public PlayStateTest {
 protected:
  struct KeyAt {
    double time;
    bool down;
    int32_t lane;
  };
  struct HeadNote {
    double time, sustain;
    int32_t lane;
  };

  void SetUp() override {
    PlayStateTest::SetUp();
    vexel::VxG::keys->reset();
    backend::Controls::instance->controllerMode = false;
  }
  void TearDown() override {
    vexel::VxG::keys->reset();
    PlayStateTest::TearDown();
  }

  // The player's notes to hit (hurt notes and notes the player must let pass left out).
  std::vector<HeadNote> headNotes() const {
    std::vector<HeadNote> heads;
    for (const auto& note : game->unspawnNotes->items()) {
      if (!note->mustPress || note->isSustainNote || note->ignoreNote || note->hitCausesMiss) continue;
      heads.push_back({note->strumTime, note->sustainLength, note->noteData});
    }
    return heads;
  }

  static constexpr SDL_Keycode kLaneKeys[] = {SDLK_a, SDLK_s, SDLK_w, SDLK_d};

  // Frames run until the music reaches the time; the key event then arrives between two
  // frames, where the audio was when it was pushed. A lane of -1 pushes no key.
  void pushWhenMusicReaches(const KeyAt& key) {
    // The mixer moves in whole output samples: reaching the time within one is reaching it.
    constexpr double kSampleMs = 0.05;
    for (int guard = 0; key.time - musicPosition() > kSampleMs && guard < 100000; ++guard) {
      passTimeInFrame(key.time - std::max(0.0, musicPosition()));
      if (key.time - musicPosition() > kSampleMs) frame();
    }
    if (key.lane < 0) return;
    if (key.down) {
      pushedAt.push_back(musicPosition());
      clockAtPush.push_back(Conductor::songPosition);
    }
    gametest::keyEvent(key.down ? SDL_KEYDOWN : SDL_KEYUP, kLaneKeys[key.lane]);
  }

  // The pause menu opened by its key when the music reaches `at`, left open for a while
  // and closed with "resume"; the lanes of `letGo` are let go while it is open.
  struct Pause {
    double at;
    std::vector<int32_t> letGo;
  };

  // Plays the song with a key for every head note but the skipped ones, to its end.
  void playSong(const std::vector<HeadNote>& heads, const std::vector<size_t>& skipped = {},
                const std::vector<Pause>& pauses = {}) {
    std::vector<KeyAt> keys;
    for (size_t i = 0; i < heads.size(); ++i) {
      if (std::find(skipped.begin(), skipped.end(), i) != skipped.end()) continue;
      keys.push_back({heads[i].time, true, heads[i].lane});
      keys.push_back({letGoOf(heads[i]), false, heads[i].lane});
    }
    std::stable_sort(keys.begin(), keys.end(), [](const KeyAt& a, const KeyAt& b) { return a.time < b.time; });
    size_t nextPause = 0;
    std::vector<int32_t> upAlready;  // let go in a pause: their key-up is not pushed again
    for (const KeyAt& key : keys) {
      for (; nextPause < pauses.size() && pauses[nextPause].at <= key.time; ++nextPause) {
        pauseAt(pauses[nextPause]);
        upAlready.insert(upAlready.end(), pauses[nextPause].letGo.begin(), pauses[nextPause].letGo.end());
      }
      const auto up = std::find(upAlready.begin(), upAlready.end(), key.lane);
      if (!key.down && up != upAlready.end()) {
        upAlready.erase(up);
        continue;
      }
      pushWhenMusicReaches(key);
    }
    ASSERT_TRUE(runUntil([&] { return game->endingSong; }));
  }
  // The head note of the longest sustain.
  static size_t longestSustain(const std::vector<HeadNote>& heads) {
    size_t longest = 0;
    for (size_t i = 1; i < heads.size(); ++i)
      if (heads[i].sustain > heads[longest].sustain) longest = i;
    return longest;
  }
  // A little after the sustain's end, as a player would: its last piece is taken only
  // once the song clock has passed it.
  static constexpr double kLetGoMs = 100;
  static double letGoOf(const HeadNote& head) { return head.time + head.sustain + kLetGoMs; }

  void pauseAt(const Pause& pause) {
    pushWhenMusicReaches({pause.at, false, -1});
    gametest::keyEvent(SDL_KEYDOWN, SDLK_RETURN);
    frame();
    gametest::keyEvent(SDL_KEYUP, SDLK_RETURN);
    ASSERT_TRUE(game->paused);
    playFor(300);
    for (int32_t lane : pause.letGo) gametest::keyEvent(SDL_KEYUP, kLaneKeys[lane]);
    playFor(300);
    gametest::keyEvent(SDL_KEYDOWN, SDLK_RETURN);
    frame();
    gametest::keyEvent(SDL_KEYUP, SDLK_RETURN);
    ASSERT_FALSE(game->paused);
  }

  static void shiftNotes(const rt::Ref<rt::Record>& song, double ms) {
    auto sections = song->get("notes").as<rt::DynArray>();
    for (const rt::Value& section : sections->items()) {
      auto entries = rt::Reflect::field(section, "sectionNotes").as<rt::DynArray>();
      for (const rt::Value& entry : entries->items()) {
        auto fields = entry.as<rt::DynArray>();
        fields->set(0, rt::Value::exactFloat(fields->get(0).toFloat() + ms));
      }
    }
  }
  // Where the song clock stood when each head note's hit was judged, as a script saw it.
  void recordJudgedPositions() {
    judge_ = script(
        "seen = {}\n"
        "function goodNoteHitPre(i, lane, kind, sustain) if not sustain then seen[#seen + 1] = getSongPosition() end end\n"
        "function count() return #seen end\nfunction at(i) return seen[i] end");
  }
  std::vector<double> judgedAt() const {
    std::vector<double> positions;
    const int32_t n = judge_->call("count").toInt();
    for (int32_t i = 1; i <= n; ++i) {
      const rt::Value index[] = {rt::Value(i)};
      positions.push_back(judge_->call("at", index).toFloat());
    }
    return positions;
  }

  std::vector<double> pushedAt, clockAtPush;

 private:
  rt::Ref<veradid::JambleLua> judge_;
};

TEST_F(PlayThrough, EveryNoteHitOnTheMusicIsSick) {
  // Moved off the frames' beat, so each key goes down between two frames.
  shiftNotes(chart(), 7);
  play();
  recordJudgedPositions();
  const auto heads = headNotes();
  ASSERT_GE(heads.size(), 4u);
  playSong(heads);
  EXPECT_EQ(game->songMisses, 0);
  EXPECT_EQ(game->songHits, static_cast<int32_t>(heads.size()));
  EXPECT_EQ(game->songScore, 350 * static_cast<int32_t>(heads.size()));
  EXPECT_EQ(game->ratingPercent, 1);
  EXPECT_EQ(game->ratingsData->get(0)->hits, static_cast<int32_t>(heads.size()));  // all "sick"
  // Each press was judged where the music was when its key went down, not where the
  // last frame had put the song clock.
  const std::vector<double> judged = judgedAt();
  ASSERT_EQ(judged.size(), pushedAt.size());
  bool offTheFrameClock = false;
  for (size_t i = 0; i < pushedAt.size(); ++i) {
    EXPECT_DOUBLE_EQ(judged[i], pushedAt[i]) << i;
    offTheFrameClock = offTheFrameClock || std::abs(pushedAt[i] - clockAtPush[i]) > 1;
  }
  EXPECT_TRUE(offTheFrameClock);
}

TEST_F(PlayThrough, ATapNoteLeftUnpressedIsTheOneMiss) {
  chart();
  play();
  const auto heads = headNotes();
  size_t tap = 0;
  while (tap < heads.size() && heads[tap].sustain > 0) ++tap;
  ASSERT_LT(tap, heads.size());
  playSong(heads, {tap});
  EXPECT_EQ(game->songMisses, 1);
  EXPECT_EQ(game->songScore, 350 * (static_cast<int32_t>(heads.size()) - 1) - 10);
}

TEST_F(PlayThrough, ASustainHeldThroughThePauseMenuIsKept) {
  chart();
  play();
  const auto heads = headNotes();
  const size_t held = longestSustain(heads);
  ASSERT_GE(heads[held].sustain, 200);
  playSong(heads, {}, {{heads[held].time + heads[held].sustain / 2, {}}});
  EXPECT_EQ(game->songMisses, 0);
  EXPECT_EQ(game->songHits, static_cast<int32_t>(heads.size()));
}

TEST_F(PlayThrough, ASustainLetGoInThePauseMenuEndsWhereThePauseBegan) {
  struct Outcome {
    int32_t misses, score, releases;
    double health;
  };
  // The song played with the longest sustain let go at its middle: in the pause menu
  // opened there, or at that point of the music without a pause.
  auto letGoMidway = [&](bool inPause) {
    chart();
    play();
    auto releases = script("n = 0\nfunction onKeyRelease(lane) n = n + 1 end\nfunction count() return n end");
    auto heads = headNotes();
    const size_t held = longestSustain(heads);
    const double midway = heads[held].time + heads[held].sustain / 2;
    if (inPause) {
      playSong(heads, {}, {{midway, {heads[held].lane}}});
    } else {
      heads[held].sustain = midway - heads[held].time - kLetGoMs;
      playSong(heads);
    }
    return Outcome{game->songMisses, game->songScore, releases->call("count").toInt(), game->health};
  };
  const Outcome paused = letGoMidway(true);
  const Outcome played = letGoMidway(false);
  EXPECT_GT(played.misses, 0);
  EXPECT_EQ(paused.misses, played.misses);
  EXPECT_EQ(paused.score, played.score);
  EXPECT_DOUBLE_EQ(paused.health, played.health);
  EXPECT_EQ(paused.releases, played.releases);
}

}  // namespace
