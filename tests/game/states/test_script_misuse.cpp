// Mod scripts misusing the play state from onCreatePost, in both script languages: a
// group put inside itself, members the engine reads set to null or to another kind, the
// running state or the main camera destroyed, a switch to something that is no state,
// engine settings given values outside their ranges.
// Each is refused as the script's error on the debug text, or left for the engine to cope
// with; either way the play state goes on, stepping and drawing its members once a frame.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/support/PlayStateTest.h"
#include "source/backend/Conductor.h"
#include "vexel/VxBasic.h"
#include "vexel/VxG.h"
#include "vexel/group/VxGroup.h"
#include "vexel/support/RenderMethod.h"

namespace {

using backend::Conductor;

// Counts the passes of the state that reach it.
class PassCounter : public vexel::VxBasic {
  RT_CLASS(PassCounter, vexel::VxBasic, "gametest.PassCounter")
 public:
  int updates = 0;
  int draws = 0;
  void update(double) override { ++updates; }
  void draw() override { ++draws; }
};
RT_REGISTER(PassCounter)
void PassCounter::bind(rt::ClassBuilder<PassCounter>&) {}

struct Misuse {
  const char* lua;      // the body of onCreatePost in each language
  const char* hscript;
  const char* refusal;  // in the error line of each; null where the engine copes
};

// In each render method: the state's drawing goes on in the software window's blitting as
// in the GPU's tiles.
class ScriptMisuse : public vxtest::InEachRenderMethod<gametest::PlayStateTest> {
 protected:
  // The error lines scripts left on the debug text.
  std::vector<std::string> errorLines() const {
    std::vector<std::string> errors;
    for (const std::string& line : debugLines())
      if (line.rfind("ERROR", 0) == 0) errors.push_back(line);
    return errors;
  }
  // Plays a play state whose only mod script runs the body in onCreatePost, then checks
  // the error it reported and that the state steps and draws on.
  void playThrough(const Misuse& m, bool lua) {
    const std::string file = lua ? "mods/scripts/broken.lua" : "mods/scripts/broken.hx";
    writeFile(file, lua ? std::string("luaDebugMode = true\nfunction onCreatePost()\n  ") + m.lua + "\nend\n"
                        : std::string("function onCreatePost() {\n  ") + m.hscript + "\n}\n");
    chart();
    play();
    rt::FileSystem::deleteFile(file);
    ASSERT_EQ(vexel::VxG::get_state().get(), game.get());
    ASSERT_TRUE(game->exists);

    const std::vector<std::string> errors = errorLines();
    if (m.refusal) {
      ASSERT_EQ(errors.size(), 1u);
      EXPECT_EQ(errors[0].rfind("ERROR (onCreatePost)", 0), 0u) << errors[0];
      EXPECT_NE(errors[0].find(m.refusal), std::string::npos) << errors[0];
    } else {
      EXPECT_TRUE(errors.empty()) << errors.front();
    }

    auto counter = rt::make<PassCounter>();
    game->add(counter);
    const double songAt = Conductor::songPosition;
    constexpr int kFrames = 5;
    for (int i = 0; i < kFrames; ++i) frame();
    EXPECT_EQ(vexel::VxG::get_state().get(), game.get());
    EXPECT_EQ(counter->updates, kFrames);
    EXPECT_EQ(counter->draws, kFrames);
    // The state's own step ran once a frame too: its clock moved by the frames' time.
    EXPECT_NEAR(Conductor::songPosition - songAt, kFrames * vexel::VxG::game->_stepMS * game->playbackRate, 1e-6);
  }
};

VX_DRAWN_BOTH_WAYS(ScriptMisuse);

TEST_P(ScriptMisuse, EveryMisuseIsRefusedOrCopedWithAndPlayGoesOn) {
  const Misuse cases[] = {
      // Groups holding themselves, written past add's refusal into the member array.
      {"callMethod('notes.members.push', {instanceArg('notes')})", "game.members.push(game);", nullptr},
      {"callMethod('notes.members.push', {instanceArg('strumLineNotes')})\n"
       "  callMethod('strumLineNotes.members.push', {instanceArg('notes')})",
       "game.notes.members.push(game);", nullptr},
      // Members the engine reads unchecked.
      {"setProperty('members', nil)", "game.members = null;", "Cannot set members to null"},
      {"setProperty('notes.members', 5)", "game.notes.members = 'many';", "Cannot set members to "},
      {"setPropertyFromClass('vexel.VxG', 'camera', nil)", "VxG.camera = null;", "Cannot set vexel.VxG.camera to null"},
      {"setPropertyFromClass('vexel.VxG', 'cameras', 'all')", "VxG.sound = game;",
       "it must hold a value of its own kind"},
      // What the engine still runs, destroyed.
      {"callMethod('destroy', {})", "game.destroy();", "Cannot destroy a state while it runs"},
      {"callMethodFromClass('vexel.VxG', 'cameras.remove', {instanceArg('camera', 'vexel.VxG')})",
       "VxG.cameras.remove(VxG.camera);", "Cannot destroy the main camera"},
      {"callMethod('camGame.destroy', {})", "VxG.camera.destroy();", "Cannot destroy the main camera"},
      // Switches to what is no state.
      {"callMethodFromClass('vexel.VxG', 'switchState', {5})", "VxG.switchState(5);", "Cannot switch to 5"},
      {"callMethodFromClass('vexel.VxG', 'switchState', {'states.PlayState'})", "VxG.switchState(VxSprite);",
       "it is not a state, a state class or a function making one"},
      // Engine settings outside their ranges: the game shown at no size, time running back.
      {"callMethodFromClass('vexel.VxG', 'resizeGame', {-5, 0})", "VxG.resizeGame(-5, 0);",
       "Cannot resize the game to -5 x 0: a size must be from 1 x 1 to 16384 x 16384"},
      {"setPropertyFromClass('vexel.VxG', 'timeScale', -1)", "VxG.timeScale = -1;",
       "Cannot set VxG.timeScale to -1: a time scale must be a number from 0 to 100"},
  };
  for (const Misuse& m : cases) {
    for (const bool lua : {true, false}) {
      SCOPED_TRACE(lua ? m.lua : m.hscript);
      playThrough(m, lua);
    }
  }
}

}  // namespace
