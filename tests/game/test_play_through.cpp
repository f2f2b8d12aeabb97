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

  // Frames run until the music reaches the time; the key event then arrives between two
  // frames, where the audio was when it was pushed.
  void pushWhenMusicReaches(const KeyAt& key) {
    static const SDL_Keycode keys[] = {SDLK_a, SDLK_s, SDLK_w, SDLK_d};
    // The mixer moves in whole output samples: reaching the time within one is reaching it.
    constexpr double kSampleMs = 0.05;
    for (int guard = 0; key.time - musicPosition() > kSampleMs && guard < 100000; ++guard) {
      passTimeInFrame(key.time - std::max(0.0, musicPosition()));
      if (key.time - musicPosition() > kSampleMs) frame();
    }
    if (key.down) {
      pushedAt.push_back(musicPosition());
      clockAtPush.push_back(Conductor::songPosition);
    }
    gametest::keyEvent(key.down ? SDL_KEYDOWN : SDL_KEYUP, keys[key.lane]);
  }

  // Plays the song with a key for every head note but the skipped ones, to its end.
  void playSong(const std::vector<HeadNote>& heads, const std::vector<size_t>& skipped = {}) {
    constexpr double kLetGoMs = 100;
    std::vector<KeyAt> keys;
    for (size_t i = 0; i < heads.size(); ++i) {
      if (std::find(skipped.begin(), skipped.end(), i) != skipped.end()) continue;
      keys.push_back({heads[i].time, true, heads[i].lane});
      // Let go a little after the sustain's end, as a player would: its last piece is
      // taken only once the song clock has passed it.
      keys.push_back({heads[i].time + heads[i].sustain + kLetGoMs, false, heads[i].lane});
    }
    std::stable_sort(keys.begin(), keys.end(), [](const KeyAt& a, const KeyAt& b) { return a.time < b.time; });
    for (const KeyAt& key : keys) pushWhenMusicReaches(key);
    ASSERT_TRUE(runUntil([&] { return game->endingSong; }));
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

}  // namespace
