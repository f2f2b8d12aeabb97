// Mod scripts destroying by name what the play state and the engine hold, or clearing the
// flags the loop reads of the running state, from onCreatePost in both script languages. A
// destroy is judged when the script's call ends: an object put out of the state's reach by
// then goes, one the state or the engine can still reach stays, with the refusal on the
// debug text, and the rest of the script runs either way.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "game/support/ScriptMisuseTest.h"
#include "source/objects/Character.h"
#include "vexel/VxG.h"
#include "vexel/group/VxGroup.h"
#include "vexel/text/VxText.h"

namespace {

using gametest::MisuseTest;

class ScriptDestroy : public MisuseTest, public ::testing::WithParamInterface<bool> {
 protected:
  bool inLua() const { return GetParam(); }
};

INSTANTIATE_TEST_SUITE_P(, ScriptDestroy, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Lua" : "HScript"; });

// The replacement made in HScript from Lua's call: the destroy waits for the end of the
// outermost call, whatever language its lines are in.
TEST_P(ScriptDestroy, ACharacterSwappedTheUsualWayGoesAndItsSuccessorPlays) {
  const char* hscript =
      "game.dadGroup.remove(game.dad, true);\n"
      "  game.dad.destroy();\n"
      "  game.dad = new Character(0, 0, 'dad');\n"
      "  game.dadGroup.add(game.dad);";
  const char* lua =
      "callMethod('dadGroup.remove', {instanceArg('dad'), true})\n"
      "  callMethod('dad.destroy', {})\n"
      "  runKestrelCode(\"game.dad = new Character(0, 0, 'dad'); game.dadGroup.add(game.dad);\")";
  const std::vector<std::string> errors = start(inLua() ? lua : hscript, inLua());
  EXPECT_TRUE(errors.empty()) << errors.front();
  // The character the song started with, as the state's list of opponents keeps it.
  const rt::Ref<objects::Character> old = game->dadMap->get("dad");
  ASSERT_TRUE(old);
  ASSERT_TRUE(game->dad);
  EXPECT_NE(game->dad, old);
  EXPECT_FALSE(old->exists) << "the old opponent was destroyed";
  EXPECT_EQ(old->animation, nullptr);
  EXPECT_GE(game->dadGroup->get_members()->indexOf(game->dad), 0);
  EXPECT_TRUE(game->dad->exists);
  game->cpuControlled = true;
  playsOn(5, 3600, 10000);
}

// The state's lists of characters a song may change to hold them loosely: one a script took
// out of its group and destroyed goes, and is made again when the song changes to it.
TEST_F(MisuseTest, AWaitingCharacterDestroyedIsMadeAgainWhenTheSongChangesToIt) {
  const std::vector<std::string> errors = start(
      "game.addCharacterToList('gf', 1);\n"
      "  var c = game.dadMap.get('gf');\n"
      "  setVar('waiting', c);\n"
      "  game.dadGroup.remove(c, true);\n"
      "  c.destroy();",
      false);
  EXPECT_TRUE(errors.empty()) << errors.front();
  const auto waiting = game->variables->get("waiting").as<objects::Character>();
  ASSERT_TRUE(waiting);
  EXPECT_FALSE(waiting->exists) << "destroyed";
  game->triggerEvent("Change Character", "dad", "gf", 0);
  ASSERT_TRUE(game->dad);
  EXPECT_NE(game->dad, waiting);
  EXPECT_EQ(game->dad->curCharacter, "gf");
  EXPECT_TRUE(game->dad->exists);
  EXPECT_GE(game->dadGroup->get_members()->indexOf(game->dad), 0);
  game->cpuControlled = true;
  playsOn(5, 3600, 10000);
}

TEST_P(ScriptDestroy, TheScoreTextReplacedThenDestroyedGoes) {
  const char* hscript =
      "setVar('old', game.scoreTxt);\n"
      "  game.uiGroup.remove(game.scoreTxt, true);\n"
      "  game.scoreTxt.destroy();\n"
      "  game.scoreTxt = new vexel.text.VxText(0, 0, 0, 'mine');\n"
      "  game.uiGroup.add(game.scoreTxt);";
  const char* lua =
      "runKestrelCode(\"setVar('old', game.scoreTxt);\")\n"
      "  callMethod('uiGroup.remove', {instanceArg('scoreTxt'), true})\n"
      "  callMethod('scoreTxt.destroy', {})\n"
      "  runKestrelCode(\"game.scoreTxt = new vexel.text.VxText(0, 0, 0, 'mine'); game.uiGroup.add(game.scoreTxt);\")";
  const std::vector<std::string> errors = start(inLua() ? lua : hscript, inLua());
  EXPECT_TRUE(errors.empty()) << errors.front();
  const auto old = game->variables->get("old").as<vexel::text::VxText>();
  ASSERT_TRUE(old);
  ASSERT_TRUE(game->scoreTxt);
  EXPECT_NE(game->scoreTxt, old);
  EXPECT_FALSE(old->exists) << "the old score text was destroyed";
  EXPECT_GE(game->uiGroup->get_members()->indexOf(game->scoreTxt), 0);
  game->cpuControlled = true;
  playsOn(5, 3600, 10000);
}

// What would leave the state reading what is gone, or the loop not stepping or drawing it,
// is refused with its line once the call ends, and the script goes on past it.
TEST_P(ScriptDestroy, WhatWouldStopTheStateIsRefusedAsTheCallEndsAndTheScriptGoesOn) {
  struct Case {
    const char* lua;
    const char* hscript;
    const char* refusal;
  };
  const Case cases[] = {
      {"callMethod('dad.destroy', {})", "game.dad.destroy();",
       "Cannot destroy dad while the state holds it: put another in its place first"},
      {"callMethod('dad.animation.destroy', {})", "game.dad.animation.destroy();",
       "Cannot destroy dad.animation while the state holds it: put another in its place first"},
      {"callMethod('dad.frames.destroy', {})", "game.dad.frames.destroy();",
       "Cannot destroy dad.frames while the state holds it"},
      {"callMethodFromClass('vexel.VxG', 'sound.list.destroy', {})", "VxG.sound.list.destroy();",
       "Cannot destroy VxG.sound.list while the engine holds it"},
      {"callMethod('playerStrums.members[0].animation.destroy', {})",
       "game.playerStrums.members[0].animation.destroy();",
       "].animation while the state holds it: put another in its place first"},
      {"callMethod('kill', {})", "game.kill();", "Cannot kill a state while it runs"},
      // The flags the loop reads of the current state, written every way a script can:
      // each is set back as the call ends.
      {"setProperty('exists', false)", "game.exists = false;", "running state with exists false"},
      {"setProperty('active', false)", "Reflect.setField(game, 'active', false);", "running state with active false"},
      {"callMethod('set_visible', {false})", "game.set_visible(false);", "running state with visible false"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(inLua() ? c.lua : c.hscript);
    const std::string body = std::string(inLua() ? c.lua : c.hscript) +
                             (inLua() ? "\n  setVar('after', true)" : "\n  setVar('after', true);");
    const std::vector<std::string> errors = start(body, inLua());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].rfind("ERROR (onCreatePost)", 0), 0u) << errors[0];
    EXPECT_NE(errors[0].find(c.refusal), std::string::npos) << errors[0];
    EXPECT_TRUE(game->variables->get("after").toBool()) << "the script ran past the refused line";
    EXPECT_TRUE(game->exists && game->active && game->visible);
    game->cpuControlled = true;
    playsOn(5, 3600, 10000);
    if (HasFatalFailure()) return;
  }
}

// A destroyed object given back by name to a field the engine reads unchecked is refused
// there, in a later call as in the same one (where the destroy, judged as the call ends,
// finds it held).
TEST_F(MisuseTest, ADestroyedObjectIsNotTakenBackWhereTheEngineReadsIt) {
  writeFile("mods/scripts/back.hx",
            "function onCreatePost() {\n"
            "  var c = new Character(0, 0, 'dad');\n"
            "  setVar('gone', c);\n"
            "  c.destroy();\n"
            "  var d = new Character(0, 0, 'dad');\n"
            "  d.destroy();\n"
            "  game.gf = d;\n"
            "}\n"
            "var once = false;\n"
            "function onUpdate(elapsed) {\n"
            "  if (once) return;\n"
            "  once = true;\n"
            "  game.dad = getVar('gone');\n"
            "}\n");
  chart();
  play();
  rt::FileSystem::deleteFile("mods/scripts/back.hx");
  frame();
  const std::vector<std::string> errors = errorLines();
  ASSERT_EQ(errors.size(), 2u);
  const auto said = [&](const char* text) {
    return std::any_of(errors.begin(), errors.end(),
                       [&](const std::string& e) { return e.find(text) != std::string::npos; });
  };
  EXPECT_TRUE(said("(onCreatePost) - mods/scripts/back.hx: Cannot destroy gf while the state holds it"));
  EXPECT_TRUE(said("(onUpdate) - mods/scripts/back.hx:13: Cannot set dad to a destroyed object"));
  EXPECT_FALSE(game->variables->get("gone").as<objects::Character>()->exists);
  EXPECT_FALSE(game->dad->isDestroyed());
  EXPECT_FALSE(game->gf->isDestroyed());
  game->cpuControlled = true;
  playsOn(5, 3600, 10000);
}

// An open sub-state's flags are kept as the running state's are: turned off from the
// sub-state's own update, each is set back with its line, and the sub-state goes on
// stepping until the script closes it, when the song goes on.
TEST_F(MisuseTest, AnOpenSubStatesFlagsTurnedOffAreSetBackAndItGoesOnUntilClosed) {
  writeFile("mods/scripts/sub.hx",
            "var subs = Type.resolveClass('veradid.CustomSubstate');\n"
            "var updates = 0;\n"
            "function onCreatePost() { subs.openCustomSubstate('menu', true); }\n"
            "function onCustomSubstateUpdate(name, elapsed) {\n"
            "  updates++;\n"
            "  setVar('updates', updates);\n"
            "  var open = VxG.state.subState;\n"
            "  open.active = false;\n"
            "  open.exists = false;\n"
            "  open.visible = false;\n"
            "  if (updates == 10) subs.closeCustomSubstate();\n"
            "}\n");
  chart();
  play();
  rt::FileSystem::deleteFile("mods/scripts/sub.hx");
  for (int i = 0; i < 30; ++i) frame();
  EXPECT_EQ(game->variables->get("updates").toInt(), 10);
  EXPECT_FALSE(game->subState) << "closed";
  const std::vector<std::string> errors = errorLines();
  ASSERT_FALSE(errors.empty());
  EXPECT_NE(errors[0].find("Cannot leave the open sub-state with active false"), std::string::npos) << errors[0];
  game->paused = false;
  game->cpuControlled = true;
  playsOn(5);
}

// A script's own group holding the state's opponent, destroyed: the group goes, and the
// opponent, whom the state still holds, is spared the group's destroy of its members; so is
// the animation controller a script's sprite was given.
TEST_P(ScriptDestroy, WhatAScriptsOwnObjectHoldsOfTheStatesIsSparedItsDestroy) {
  const char* hscript =
      "var g = Type.createInstance(Type.resolveClass('vexel.group.VxTypedGroup'), []);\n"
      "  g.add(game.dad);\n"
      "  setVar('group', g);\n"
      "  g.destroy();\n"
      "  var s = new VxSprite();\n"
      "  s.animation = game.radoruriv.animation;\n"
      "  s.destroy();";
  const char* lua =
      "runKestrelCode(\"var g = Type.createInstance(Type.resolveClass('vexel.group.VxTypedGroup'), []); "
      "g.add(game.dad); setVar('group', g);\")\n"
      "  callMethod('variables.get', {'group'})\n"
      "  runKestrelCode(\"getVar('group').destroy();\")";
  const std::vector<std::string> errors = start(inLua() ? lua : hscript, inLua());
  EXPECT_TRUE(errors.empty()) << errors.front();
  const auto group = game->variables->get("group").as<vexel::group::VxTypedGroup>();
  ASSERT_TRUE(group);
  EXPECT_FALSE(group->exists) << "the script's group was destroyed";
  EXPECT_TRUE(game->dad->exists);
  EXPECT_TRUE(game->dad->animation);
  EXPECT_TRUE(game->radoruriv->animation);
  game->cpuControlled = true;
  playsOn(5, 3600, 10000);
}

// Every flag the play state binds by name (its own and its bases'), turned the other way:
// the state goes on stepping and drawing. The song may take another way (a flag may start
// it at once, or hold it, as a script pausing the game does).
TEST_F(MisuseTest, EveryFlagTurnedLeavesThePlayStateSteppingAndDrawing) {
  start("", false);
  std::vector<std::string> flags;
  for (const std::string& name : gametest::playStateMembers([](const rt::Member& m) { return m.isField() && !m.holdsReference; }))
    if (rt::Reflect::field(rt::Value(game), rt::String(name)).isBool()) flags.push_back(name);
  ASSERT_GT(flags.size(), 20u);
  for (const std::string& name : flags) {
    const std::string body = "try { game." + name + " = !game." + name + "; } catch (e:Dynamic) {}";
    SCOPED_TRACE(body);
    start(body, false);
    game->practiceMode = true;
    auto counter = rt::make<gametest::PassCounter>();
    game->add(counter);
    for (int i = 0; i < 300; ++i) {
      ASSERT_NO_THROW(frame());
      ASSERT_EQ(vexel::VxG::get_state().get(), game.get());
    }
    EXPECT_EQ(counter->updates, 300);
    EXPECT_EQ(counter->draws, 300);
  }
}

// Lua has no way to write an object into a static; HScript writes the Song it made.
TEST_F(MisuseTest, ASongAScriptMakesIsTakenAsTheSong) {
  const std::vector<std::string> errors =
      start("PlayState.SONG = new backend.Song('made', [new backend.Section(8)], 150);", false);
  EXPECT_TRUE(errors.empty()) << errors.front();
  const rt::Ref<rt::Record> song = states::PlayState::SONG;
  ASSERT_TRUE(song);
  EXPECT_EQ(song->get("song").toText().text(), "made");
  EXPECT_EQ(song->get("bpm").toFloat(), 150);
  EXPECT_EQ(song->get("player2").toText().text(), "dad");
  EXPECT_FALSE(song->has("stage")) << "a field a Song leaves empty is missing, as in a chart without it";
  const auto sections = song->get("notes").as<rt::DynArray>();
  ASSERT_TRUE(sections);
  ASSERT_EQ(sections->length(), 1);
  const auto section = sections->get(0).as<rt::Record>();
  ASSERT_TRUE(section) << "a Section becomes a section record";
  EXPECT_EQ(section->get("sectionBeats").toFloat(), 8);
  playsOn(5);
}

}  // namespace

namespace {

// Everything the play state reaches within two steps of fields (from its own fields and its
// class's statics) and the engine reaches within two of VxG's statics, destroyed by name one
// after another from a script's function, a call each, with frames played between: each
// destroy is refused or goes ahead, and play goes on through the song. One test for each
// first step, whose objects are the ones found in a running play state.
struct FirstStep {
  std::string root;  // "game", or the class whose static it is
  std::string field;
};
void PrintTo(const FirstStep& step, std::ostream* out) { *out << step.root << "." << step.field; }

std::vector<FirstStep> firstSteps() {
  std::vector<FirstStep> steps;
  for (std::string& name : gametest::playStateMembers([](const rt::Member& m) { return m.read && m.holdsReference; }))
    steps.push_back({"game", std::move(name)});
  for (const rt::ClassInfo* cls : {&states::PlayState::staticClass(), &vexel::VxG::staticClass()})
    for (const rt::StaticMemberInfo& s : cls->statics_)
      if (s.read && s.holdsReference) steps.push_back({cls->name().text(), s.name.text()});
  return steps;
}

bool destroyable(const rt::Value& v) {
  const rt::ClassInfo* cls = v.isObject() ? rt::Type::getClass(v) : nullptr;
  const rt::Member* destroy = cls ? cls->findMember("destroy") : nullptr;
  return destroy && destroy->isMethod();
}

class EveryReach : public MisuseTest, public ::testing::WithParamInterface<FirstStep> {
 protected:
  // The play state started with one script whose destroyAt(root, path) destroys what the
  // path names.
  void startWithDestroyer(bool lua) {
    const std::string file = lua ? "mods/scripts/destroyer.lua" : "mods/scripts/destroyer.hx";
    writeFile(file, lua ? "luaDebugMode = true\n"
                          "function destroyAt(root, path)\n"
                          "  if root == 'game' then callMethod(path .. '.destroy', {})\n"
                          "  else callMethodFromClass(root, path .. '.destroy', {}) end\n"
                          "end\n"
                        : "function destroyAt(root, path) {\n"
                          "  var o = root == 'game' ? game : Type.resolveClass(root);\n"
                          "  for (step in path.split('.')) o = Reflect.getProperty(o, step);\n"
                          "  o.destroy();\n"
                          "}\n");
    chart();
    play();
    rt::FileSystem::deleteFile(file);
    game->cpuControlled = true;
  }
  // The paths below the first step to what may be destroyed, each object once.
  std::vector<std::string> pathsFrom(const FirstStep& step) const {
    const rt::Value root = step.root == "game" ? rt::Value(game) : rt::Type::resolveClass(step.root)->asValue();
    const rt::Value first = rt::Reflect::field(root, step.field);
    std::vector<std::string> paths;
    std::set<const rt::Object*> seen;
    auto keep = [&](const rt::Value& v, const std::string& path) {
      if (destroyable(v) && seen.insert(v.asObject().get()).second) paths.push_back(path);
    };
    keep(first, step.field);
    if (const rt::ClassInfo* cls = first.isObject() ? rt::Type::getClass(first) : nullptr)
      for (const rt::ClassInfo* c = cls; c; c = c->base())
        for (const rt::Member& m : c->members_)
          if (m.read && m.holdsReference) keep(m.read(first.asObject().get()), step.field + "." + m.name.text());
    return paths;
  }
};

TEST_P(EveryReach, EachDestroyIsRefusedOrGoesAheadAndPlayGoesOn) {
  const FirstStep& step = GetParam();
  for (const bool lua : {true, false}) {
    startWithDestroyer(lua);
    const std::vector<std::string> paths = pathsFrom(step);
    for (const std::string& path : paths) {
      SCOPED_TRACE((lua ? "Lua: " : "HScript: ") + step.root + " " + path);
      const rt::Value args[] = {rt::Value(rt::String(step.root)), rt::Value(rt::String(path))};
      game->callOnScripts("destroyAt", args);
      ASSERT_NO_THROW(for (int i = 0; i < 10; ++i) frame());
      ASSERT_EQ(vexel::VxG::get_state().get(), game.get());
    }
    // How many were asked and how many of those refused, for the record.
    RecordProperty(lua ? "lua_destroys" : "hscript_destroys", static_cast<int>(paths.size()));
    RecordProperty(lua ? "lua_refused" : "hscript_refused", static_cast<int>(errorLines().size()));
    playsOn(5, 3600, 10000);
    if (HasFatalFailure()) return;
  }
}

INSTANTIATE_TEST_SUITE_P(, EveryReach, ::testing::ValuesIn(firstSteps()), [](const auto& info) {
  return gametest::testNameOf(info.param.root + "_" + info.param.field);
});

}  // namespace
