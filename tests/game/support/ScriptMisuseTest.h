#pragma once
// A play state whose only mod script runs a body in onCreatePost, in either script language,
// and the check that it then plays on: the state stays current, steps and draws its members
// once a frame, and its clock moves by the frames' time.
#include <cctype>
#include <string>
#include <vector>

#include "game/support/PlayStateTest.h"
#include "source/backend/Conductor.h"
#include "vexel/VxBasic.h"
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
  // The error lines scripts left on the debug text.
  std::vector<std::string> errorLines() const {
    std::vector<std::string> errors;
    for (const std::string& line : debugLines())
      if (line.rfind("ERROR", 0) == 0) errors.push_back(line);
    return errors;
  }
  // Starts the play state with the script; the state must have come through its set-up.
  virtual std::vector<std::string> start(const std::string& body, bool lua) {
    const std::string file = lua ? "mods/scripts/broken.lua" : "mods/scripts/broken.hx";
    writeFile(file, lua ? "luaDebugMode = true\nfunction onCreatePost()\n  " + body + "\nend\n"
                        : "function onCreatePost() {\n  " + body + "\n}\n");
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

// A name as a parameterised test's name: whatever is no letter or digit becomes "_".
inline std::string testNameOf(std::string name) {
  for (char& ch : name)
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return name;
}

}  // namespace gametest
