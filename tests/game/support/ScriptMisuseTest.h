#pragma once
// A play state whose only mod script runs a body in onCreatePost, in either script language,
// and the check that it then plays on: the state stays current, steps and draws its members
// once a frame, and its clock moves by the frames' time.
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <SDL2/SDL.h>

#include "game/support/AcceptKey.h"
#include "game/support/PlayStateTest.h"
#include "support/Watchdog.h"
#include "source/backend/ClientPrefs.h"
#include "source/backend/Conductor.h"
#include "vexel/VxBasic.h"
#include "vexel/VxCamera.h"
#include "vexel/graphics/tile/VxDrawQuadsItem.h"
#include "vexel/graphics/tile/VxDrawTrianglesItem.h"
#include "vexel/VxG.h"
#include "vexel/VxGame.h"

namespace gametest {

// Counts the passes of the state that reach it.
class PassCounter : public vexel::VxBasic {
  RT_CLASS(PassCounter, vexel::VxBasic, "gametest.PassCounter")
 public:
  int updates = 0;
  int draws = 0;
  void update(double) override { ++updates; }
  void draw() override { ++draws; }
};

// Plays a play state whose only mod script runs a body in onCreatePost.
class MisuseTest : public gametest::PlayStateTest {
 protected:
  // A script may write anything into the batches the cameras keep for reuse, which outlive
  // the song: the next test starts with none kept.
  void TearDown() override {
    PlayStateTest::TearDown();
    vexel::VxCamera::_storageTilesHead = nullptr;
    vexel::VxCamera::_storageTrianglesHead = nullptr;
  }
  // The error lines scripts left on the debug text.
  std::vector<std::string> errorLines() const {
    std::vector<std::string> errors;
    for (const std::string& line : debugLines())
      if (line.rfind("ERROR", 0) == 0) errors.push_back(line);
    return errors;
  }
  // Starts the play state with the script; the state must have come through its set-up.
  std::vector<std::string> start(const std::string& body, bool lua) {
    return startScript(lua ? "luaDebugMode = true\nfunction onCreatePost()\n  " + body + "\nend\n"
                           : "function onCreatePost() {\n  " + body + "\n}\n",
                       lua);
  }
  // The same with the whole script's text.
  virtual std::vector<std::string> startScript(const std::string& script, bool lua) {
    const std::string file = lua ? "mods/scripts/broken.lua" : "mods/scripts/broken.hx";
    writeFile(file, script);
    chart();
    play();
    rt::FileSystem::deleteFile(file);
    EXPECT_EQ(vexel::VxG::get_state().get(), game.get());
    EXPECT_TRUE(game->exists);
    return errorLines();
  }
  // Starts the state with the HScript body, which ends by starting the song again: the
  // state it restarts on becomes `game`. The body is gone from the mod by then.
  void restartWith(const std::string& body) {
    start(body + "\n  VxG.resetState();", false);
    for (int i = 0; i < 5 && PlayState::instance == game; ++i) frame();
    ASSERT_NE(PlayState::instance, game) << "the song did not start again";
    game = PlayState::instance;
    ASSERT_EQ(vexel::VxG::get_state().get(), game.get());
  }
  // Plays frames, at least `frames` and on until the song has played `songMs` (at most
  // `limitMs` of play): the state stays current and steps and draws its members once a
  // frame, its clock moving by the frames' time.
  void playsOn(int frames, double songMs = -1e9, double limitMs = 0) {
    auto counter = rt::make<PassCounter>();
    game->add(counter);
    const double songAt = backend::Conductor::songPosition;
    int played = 0;
    const double stepMs = vexel::VxG::game->_stepMS;
    while (played < frames || (backend::Conductor::songPosition < songMs && played * stepMs < limitMs)) {
      frame();
      ++played;
      ASSERT_EQ(vexel::VxG::get_state().get(), game.get()) << "after " << played << " frames";
    }
    EXPECT_EQ(counter->updates, played);
    EXPECT_EQ(counter->draws, played);
    EXPECT_NEAR(backend::Conductor::songPosition - songAt, played * stepMs * game->playbackRate, 1e-6);
  }
  // A frame with the note keys going down (or up) as it starts.
  void frameWithKeys(bool down) {
    for (SDL_Keycode key : {SDLK_LEFT, SDLK_DOWN, SDLK_UP, SDLK_RIGHT})
      keyEvent(down ? SDL_KEYDOWN : SDL_KEYUP, key);
    frame();
  }
  // Frames with the keys going down and up, in which the state stays current and steps its
  // members once a frame and draws them (the window also draws as a key event is polled).
  void pressingKeys(int frames) {
    // The test's songs last four seconds: each stretch of play starts it from its beginning.
    if (backend::Conductor::songPosition > 0) game->setSongTime(0);
    auto counter = rt::make<PassCounter>();
    game->add(counter);
    for (int i = 0; i < frames; ++i) {
      ASSERT_NO_THROW(frameWithKeys(i % 4 == 0)) << "frame " << i;
      ASSERT_EQ(vexel::VxG::get_state().get(), game.get()) << "frame " << i;
    }
    EXPECT_EQ(counter->updates, frames);
    EXPECT_GE(counter->draws, frames);
    game->remove(counter, true);
  }
};

// Songs played in practice and by the bot (no death ends their play, also when a script
// turns one of the two off), each on a clock with no offsets (a value taken there stays for
// every later song), for scripts giving numbers no song gives.
class NumberMisuseTest : public MisuseTest {
 protected:
  void SetUp() override {
    MisuseTest::SetUp();
    backend::ClientPrefs::data->gameplaySettings->set("practice", true);
    backend::ClientPrefs::data->gameplaySettings->set("botplay", true);
  }
  std::vector<std::string> startScript(const std::string& script, bool lua) override {
    backend::Conductor::offset = backend::Conductor::safeZoneOffset = 0;
    return MisuseTest::startScript(script, lua);
  }

  // Three seconds of frames, through the countdown into the song: the state steps and
  // draws its members once a frame, and (unless a flag was set) over the last second its
  // song moves on by most of it, whatever a value did to the clock once (the music pulls it
  // back), and by steps, no more than the fastest tempo a chart may have takes.
  void keepsPlaying(bool songMoves = true) {
    auto counter = rt::make<PassCounter>();
    game->add(counter);
    double from = 0;
    int32_t fromStep = 0;
    int played = 0;
    for (; played < 180; ++played) {
      if (played == 120) {
        from = backend::Conductor::songPosition;
        fromStep = game->curStep;
      }
      frame();
      ASSERT_EQ(vexel::VxG::get_state().get(), game.get()) << "after " << played + 1 << " frames";
    }
    EXPECT_EQ(counter->updates, played);
    EXPECT_EQ(counter->draws, played);
    if (songMoves) {
      EXPECT_GT(backend::Conductor::songPosition - from, 500);
      EXPECT_GT(game->curStep, fromStep);
      EXPECT_LE(game->curStep - fromStep, 4000);
    }
  }
};

// The instance members the play state binds by name that `keep` takes, its class's and its
// bases', each name once (where a class and its base both bind it, the class's).
template <class Keep>
std::vector<std::string> playStateMembers(Keep keep) {
  std::vector<std::string> names;
  for (const rt::ClassInfo* c = &states::PlayState::staticClass(); c; c = c->base())
    for (const rt::Member& m : c->members_)
      if (keep(m) && c->findMember(m.name) == &m) names.push_back(m.name.text());
  return names;
}

// Numbers no frame can catch up on or draw, each with its spelling in HScript and in Lua,
// and the two languages: the parameters of the tests giving them, each a process of its own.
struct Number {
  const char* name;
  const char* hscript;
  const char* lua;
};
constexpr Number kNumbers[] = {{"Zero", "0", "0"},
                               {"Tiny", "1e-300", "1e-300"},
                               {"HugeNegative", "-1e300", "-1e300"},
                               {"Huge", "1e300", "1e300"},
                               {"NaN", "Math.NaN", "0/0"},
                               {"PastInt", "2147483648", "2147483648"}};
struct Language {
  const char* name;
  bool lua;
};
constexpr Language kLanguages[] = {{"HScript", false}, {"Lua", true}};
// Named in test listings by their names.
inline void PrintTo(const Number& n, std::ostream* out) { *out << n.name; }
inline void PrintTo(const Language& l, std::ostream* out) { *out << l.name; }
using NumberAndLanguage = std::tuple<Number, Language>;
inline auto eachLanguageWith(const Number& number) {
  return ::testing::Combine(::testing::Values(number), ::testing::ValuesIn(kLanguages));
}
inline std::string languageOf(const ::testing::TestParamInfo<NumberAndLanguage>& info) {
  return std::get<1>(info.param).name;
}
// The suite's tests for each number in each language: a suite of its own a number
// ("Zero/Suite.Test/HScript"), which the sanitizer build runs as a process of its own.
#define VX_EACH_NUMBER_IN_EACH_LANGUAGE(Suite)                                                                    \
  INSTANTIATE_TEST_SUITE_P(Zero, Suite, gametest::eachLanguageWith(gametest::kNumbers[0]), gametest::languageOf); \
  INSTANTIATE_TEST_SUITE_P(Tiny, Suite, gametest::eachLanguageWith(gametest::kNumbers[1]), gametest::languageOf); \
  INSTANTIATE_TEST_SUITE_P(HugeNegative, Suite, gametest::eachLanguageWith(gametest::kNumbers[2]),                \
                           gametest::languageOf);                                                                 \
  INSTANTIATE_TEST_SUITE_P(Huge, Suite, gametest::eachLanguageWith(gametest::kNumbers[3]), gametest::languageOf); \
  INSTANTIATE_TEST_SUITE_P(NaN, Suite, gametest::eachLanguageWith(gametest::kNumbers[4]), gametest::languageOf); \
  INSTANTIATE_TEST_SUITE_P(PastInt, Suite, gametest::eachLanguageWith(gametest::kNumbers[5]), gametest::languageOf)

// A way from the play state ("game."), the engine's statics ("VxG.") or the play state's
// statics ("PlayState.") as HScript names it, in the Lua bridge's terms: the class it starts
// from ("" for the play state) and the path, a map's entries by key. None where a step is one
// the bridge's paths cannot name.
struct LuaPath {
  std::string fromClass;
  std::string path;
};
std::optional<LuaPath> luaPathOf(const std::string& hscript);

// The number fields of some holders (an object's, or a class's statics), read and written
// back as the engine does (not as a script: no rule of a script's own holds).
struct NumberFields {
  rt::Ref<rt::Object> holder;          // null for a class's statics
  const rt::ClassInfo* cls = nullptr;  // the holder's, or the statics'
  std::vector<std::pair<rt::String, rt::Value>> values;

  rt::Value read(const rt::String& name) const;
  void readAll();
  // Every number that is not what it was read as gets it back.
  void putBack() const;
};
// The numbers a script can change that outlive a play state: every class's number statics,
// and the number fields of the objects that a second play state reaches by name too (the
// engine's). Given the first state and a way to make the second.
std::vector<NumberFields> lastingNumbers(const rt::Ref<states::PlayState>& first,
                                         const std::function<rt::Ref<states::PlayState>()>& second);

// The failures the checks of a play report, each its text, kept out of the test's result.
std::vector<std::string> failuresOf(const std::function<void()>& play);

// Plays each batch of items (`play` given one batch); a batch that fails is played again an
// item at a time, and the test fails naming the items that fail alone. Items of one batch
// are what cannot hide each other's fault; the watchdog names the batch or item running.
template <class Item, class Play, class Name>
void playEachBatch(const std::vector<std::vector<Item>>& batches, const std::string& given, Play play, Name name,
                   vxtest::Watchdog& watchdog) {
  for (size_t k = 0; k < batches.size(); ++k) {
    std::string names;
    for (const Item& item : batches[k]) names += "\n  " + name(item);
    watchdog.watch("The batch " + std::to_string(k) + given + ", its items:" + names);
    const std::vector<std::string> failures = failuresOf([&] { play(batches[k]); });
    if (failures.empty()) continue;
    std::string alone;
    for (const Item& item : batches[k]) {
      watchdog.watch(name(item) + given);
      const std::vector<std::string> own = failuresOf([&] { play(std::vector<Item>{item}); });
      if (!own.empty()) alone += "\n  " + name(item) + ": " + own.front();
    }
    ADD_FAILURE() << "batch " << k << given << ": " << failures.front()
                  << "\nthose failing alone:" << (alone.empty() ? std::string(" none") : alone)
                  << "\nthe batch:" << names;
  }
  watchdog.rest();
}

// A name as a parameterised test's name: whatever is no letter or digit becomes "_".
inline std::string testNameOf(std::string name) {
  for (char& ch : name)
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return name;
}

}  // namespace gametest
