// Mod scripts misusing the play state from onCreatePost, in both script languages: a
// group put inside itself, members the engine reads set to null or to another kind, the
// running state, the main camera or what the state holds destroyed, a switch to something
// that is no state, engine settings given values outside their ranges. Each is refused as
// the script's error on the debug text, or left for the engine to cope with; either way the
// play state goes on, stepping and drawing its members once a frame.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "game/support/ScriptMisuseTest.h"
#include "source/backend/Conductor.h"
#include "vexel/VxG.h"
#include "vexel/group/VxGroup.h"
#include "vexel/support/RenderMethod.h"

namespace {

using backend::Conductor;
using gametest::MisuseTest;
using gametest::playStateMembers;

struct Misuse {
  const char* lua;  // the body of onCreatePost in each language
  const char* hscript;
  const char* refusal;  // in the error line of each; null where the engine copes
};

// In each render method: the state's drawing goes on in the software window's blitting as
// in the GPU's tiles.
class ScriptMisuse : public vxtest::InEachRenderMethod<MisuseTest> {
 protected:
  void playThrough(const Misuse& m, bool lua) {
    const std::vector<std::string> errors = start(lua ? m.lua : m.hscript, lua);
    if (m.refusal) {
      ASSERT_EQ(errors.size(), 1u);
      EXPECT_EQ(errors[0].rfind("ERROR (onCreatePost)", 0), 0u) << errors[0];
      EXPECT_NE(errors[0].find(m.refusal), std::string::npos) << errors[0];
    } else {
      EXPECT_TRUE(errors.empty()) << errors.front();
    }
    playsOn(5);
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
      {"setProperty('notes', nil)", "game.notes = null;", "Cannot set notes to null"},
      {"setProperty('notes', 5)", "game.eventNotes = 5;", "to 5: it must hold a value of its own kind"},
      {"setProperty('dad', nil)", "game.camHUD = null;", "to null: it must hold a value of its own kind"},
      // Null where the stage may have none.
      {"setProperty('gf', nil)", "game.gf = null;", nullptr},
      {"callMethod('gf.destroy', {})", "game.gf.destroy();",
       "Cannot destroy gf while the state holds it: set gf to null first"},
      // What the engine still runs, destroyed.
      {"callMethod('destroy', {})", "game.destroy();", "Cannot destroy a state while it runs"},
      {"callMethodFromClass('vexel.VxG', 'cameras.remove', {instanceArg('camera', 'vexel.VxG')})",
       "VxG.cameras.remove(VxG.camera);", "Cannot destroy the main camera"},
      {"callMethod('camGame.destroy', {})", "VxG.camera.destroy();", "Cannot destroy the main camera"},
      {"callMethod('notes.destroy', {})", "game.notes.destroy();",
       "Cannot destroy notes while the state holds it: put another in its place first"},
      {"callMethod('playerStrums.destroy', {})", "vexel.util.VxDestroyUtil.destroy(game.playerStrums);",
       "Cannot destroy playerStrums while the state holds it"},
      // Switches to what is no state.
      {"callMethodFromClass('vexel.VxG', 'switchState', {5})", "VxG.switchState(5);", "Cannot switch to 5"},
      {"callMethodFromClass('vexel.VxG', 'switchState', {'states.PlayState'})", "VxG.switchState(VxSprite);",
       "it is not a state, a state class or a function making one"},
      // Engine settings outside their ranges: the game shown at no size, time running back.
      {"callMethodFromClass('vexel.VxG', 'resizeGame', {-5, 0})", "VxG.resizeGame(-5, 0);",
       "Cannot resize the game to -5 x 0: a size must be from 1 x 1 to 16384 x 16384"},
      {"setPropertyFromClass('vexel.VxG', 'timeScale', -1)", "VxG.timeScale = -1;",
       "Cannot set VxG.timeScale to -1: a time scale must be a number from 0 to 100"},
      {"setProperty('playbackRate', 1e300)", "game.playbackRate = 1e300;",
       "Cannot set playbackRate to 1e+300: a playback rate must be from 0.1 to 100"},
  };
  for (const Misuse& m : cases) {
    for (const bool lua : {true, false}) {
      SCOPED_TRACE(lua ? m.lua : m.hscript);
      playThrough(m, lua);
    }
  }
}

// Every field of a reference kind that the play state binds by name (its class's and its
// bases', instance and static), misused from each language in each of three ways: null
// written, a number written, its value destroyed. Each is refused or coped with, and the
// song then plays on for a few seconds. In the window's render method: the table above
// draws each kind of misuse both ways, and blitting every field's seconds would take minutes.
struct FieldCase {
  std::string name;
  bool isStatic;
};
void PrintTo(const FieldCase& field, std::ostream* out) { *out << (field.isStatic ? "static " : "") << field.name; }

std::vector<FieldCase> referenceFields() {
  std::vector<FieldCase> fields;
  for (std::string& name : playStateMembers([](const rt::Member& m) { return m.read && m.holdsReference; }))
    fields.push_back({std::move(name), false});
  for (const rt::StaticMemberInfo& s : states::PlayState::staticClass().statics_)
    if (s.read && s.holdsReference) fields.push_back({s.name.text(), true});
  return fields;
}

// The play state's statics as a test found them, put back when it ends: a static a script
// set to null stays so for every later song in the process, as in the game. The required
// ones (the song) refuse null and each test sets them afresh.
class EveryField : public MisuseTest, public ::testing::WithParamInterface<FieldCase> {
 protected:
  void SetUp() override {
    MisuseTest::SetUp();
    for (const rt::StaticMemberInfo& s : states::PlayState::staticClass().statics_)
      if (s.read && s.write && !s.required) kept_.emplace_back(&s, s.read());
  }
  void TearDown() override {
    MisuseTest::TearDown();
    for (const auto& [field, value] : kept_) field->write(value);
  }

 private:
  std::vector<std::pair<const rt::StaticMemberInfo*, rt::Value>> kept_;
};

TEST_P(EveryField, NullANumberOrItsDestroyLeavesThePlayStatePlaying) {
  const FieldCase& field = GetParam();
  const std::string& f = field.name;
  const std::string lua[] = {
      field.isStatic ? "setPropertyFromClass('states.PlayState', '" + f + "', nil)" : "setProperty('" + f + "', nil)",
      field.isStatic ? "setPropertyFromClass('states.PlayState', '" + f + "', 5)" : "setProperty('" + f + "', 5)",
      field.isStatic ? "callMethodFromClass('states.PlayState', '" + f + ".destroy', {})"
                     : "callMethod('" + f + ".destroy', {})",
  };
  const std::string owner = field.isStatic ? "states.PlayState." : "game.";
  const std::string hscript[] = {owner + f + " = null;", owner + f + " = 5;", owner + f + ".destroy();"};
  for (int op = 0; op < 3; ++op) {
    for (const bool inLua : {true, false}) {
      const std::string& body = inLua ? lua[op] : hscript[op];
      SCOPED_TRACE(body);
      start(body, inLua);
      // Through the countdown and the song but its end (the test song lasts four seconds, a
      // section of the player's then one of the opponent's): the notes all hit after Lua's
      // misuse, all missed in practice (no death) after HScript's.
      game->cpuControlled = inLua;
      game->practiceMode = !inLua;
      playsOn(5, 3600, 10000);
      if (HasFatalFailure()) return;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(, EveryField, ::testing::ValuesIn(referenceFields()), [](const auto& info) {
  return gametest::testNameOf((info.param.isStatic ? "static_" : "") + info.param.name);
});

}  // namespace
