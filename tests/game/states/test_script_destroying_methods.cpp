// Mod scripts calling by name, in both languages, every engine method that destroys what it
// takes out, on every object of the class it applies to that the play state, its class's
// statics and VxG's statics reach: in HScript from an animation's frame callback, from a
// camera fade's end and at once, in Lua at once and from a timer's end. Each destroy such a
// method makes is judged as the script's own destroy by name is, and the song plays on with
// every note key pressed.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "game/support/ScriptMisuseTest.h"
#include "runtime/Reach.h"
#include "source/backend/Conductor.h"
#include "source/objects/Character.h"
#include "vexel/VxCamera.h"
#include "vexel/VxG.h"
#include "vexel/input/mouse/VxMouse.h"
#include "vexel/system/frontEnds/CameraFrontEnd.h"

namespace {

using gametest::MisuseTest;
using states::PlayState;

// An engine method that destroys what it takes out, and a script's call of it on one object.
// In both texts $ stands for the object: its expression in HScript, its path in Lua, where
// M( calls a method on the object's root (callMethod or callMethodFromClass), G( and S( read
// and write there, and A('$...') hands an object of that root on (instanceArg).
struct Destroying {
  const char* name;
  const char* cls;  // the class it applies to, with those that derive from it
  const char* hscript;
  const char* lua;
  const char* except = nullptr;  // a class among them it is not called on
};
void PrintTo(const Destroying& d, std::ostream* out) { *out << d.name; }

constexpr Destroying kDestroying[] = {
    {"CamerasReset", "vexel.system.frontEnds.CameraFrontEnd", "$.reset()", "M('$.reset', {})"},
    {"CamerasResetToTheHud", "vexel.system.frontEnds.CameraFrontEnd", "$.reset(game.camHUD)",
     "M('$.reset', {instanceArg('camHUD')})"},
    {"CameraRemoved", "vexel.VxCamera", "VxG.cameras.remove($, true)",
     "callMethodFromClass('vexel.VxG', 'cameras.remove', {A('$'), true})"},
    {"AnimationsDestroyed", "vexel.animation.VxAnimationController", "$.destroyAnimations()",
     "M('$.destroyAnimations', {})"},
    {"AnimationsCleared", "vexel.animation.VxAnimationController", "$.clearAnimations()", "M('$.clearAnimations', {})"},
    {"CurrentAnimationRemoved", "vexel.animation.VxAnimationController", "$.remove($.name)",
     "M('$.remove', {G('$.name')})"},
    {"AnimationsCopied", "vexel.animation.VxAnimationController", "$.copyFrom(game.boyfriend.animation)",
     "M('$.copyFrom', {instanceArg('boyfriend.animation')})"},
    {"PrerotatedAnimationCleared", "vexel.animation.VxAnimationController", "$.clearPrerotated()",
     "M('$.clearPrerotated', {})"},
    {"FramesGivenAgain", "vexel.VxSprite", "$.frames = $.frames", "M('$.set_frames', {A('$.frames')})"},
    // A state cut to one member could take no other, the test's own among them.
    {"GroupCutToOne", "vexel.group.VxTypedGroup", "$.maxSize = 1", "S('$.maxSize', 1)", "vexel.VxState"},
    {"TweensCleared", "vexel.tweens.VxTweenManager", "$.clear()", "M('$.clear', {})"},
    {"TweenRemoved", "vexel.tweens.VxTween", "VxG.tweens.remove($, true)",
     "callMethodFromClass('vexel.VxG', 'tweens.remove', {A('$'), true})"},
    {"SaveClosed", "vexel.util.VxSave", "$.close()", "M('$.close', {})"},
    {"AtlasDestroyed", "objects.Character", "$.destroyAtlas()", "M('$.destroyAtlas', {})"},
    {"NoteInvalidated", "objects.Note", "game.invalidateNote($)", "callMethod('invalidateNote', {A('$')})"},
    {"NotesKilled", "states.PlayState", "$.KillNotes()", "M('$.KillNotes', {})"},
    {"NotesCleared", "states.PlayState", "$.clearNotesBefore(1e9)", "M('$.clearNotesBefore', {1e9})"},
    {"MouseEventsRemoved", "vexel.input.mouse.VxMouseEventManager", "$.removeAll()", "M('$.removeAll', {})"},
    {"MouseGivenAgain", "vexel.input.mouse.VxMouse", "VxG.mouse = $",
     "callMethodFromClass('vexel.VxG', 'set_mouse', {A('$')})"},
};

bool derivesFrom(const rt::ClassInfo* cls, const std::string& name) {
  for (; cls; cls = cls->base())
    if (cls->name().text() == name) return true;
  return false;
}

// An object met by the walk by name: the root it was met from and its path there.
struct Met {
  std::string root;  // "game", or the dotted class whose static it starts from
  std::string path;  // from the root, as HScript names it ("" for the play state itself)
  bool byKey;        // through a map's entry, which Lua's paths cannot name
};

// Every object of the class (or one deriving from it) that the walk by name meets, each once.
std::vector<Met> everyObjectOf(const rt::Ref<PlayState>& game, const std::string& cls, const char* except) {
  rt::Reach reach(rt::Reach::Fields::ByName);
  const rt::ClassInfo* statics[] = {&PlayState::staticClass(), &vexel::VxG::staticClass()};
  reach.addRoot(rt::Value(game), rt::String());
  for (const rt::ClassInfo* c : statics) reach.addStatics(c, rt::String());
  std::vector<Met> found;
  std::set<const rt::Object*> seen;
  reach.run([&](const rt::Reach::Met& met) {
    if (!met.value.isObject() || met.via == rt::Reach::Via::Key) return true;
    const rt::ClassInfo* c = rt::Type::getClass(met.value);
    if (!c || !derivesFrom(c, cls) || (except && derivesFrom(c, except)) ||
        !seen.insert(met.value.asObject().get()).second)
      return true;
    const int root = met.holder >= 0 ? reach.rootOf(met.holder) : 0;
    const std::string path = met.via == rt::Reach::Via::Root ? "" : reach.pathOf(met);
    found.push_back(
        {root == 0 ? "game" : statics[root - 1]->name().text(), path, path.find(".get(") != std::string::npos});
    return true;
  });
  return found;
}

void replaceAll(std::string& text, const std::string& what, const std::string& with) {
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
    text.replace(at, what.size(), with);
}

// The HScript call on one object.
std::string hscriptCall(const Destroying& d, const Met& m) {
  std::string object = m.root == "game" ? "game" : "Type.resolveClass('" + m.root + "')";
  if (!m.path.empty()) object += "." + m.path;
  std::string call = d.hscript;
  replaceAll(call, "$", object);
  return call;
}

// The Lua call on one object: its root's functions, and its path from the root.
std::string luaCall(const Destroying& d, const Met& m) {
  const bool game = m.root == "game";
  const std::string from = game ? "" : "'" + m.root + "', ";
  std::string call = d.lua;
  replaceAll(call, "M(", game ? "callMethod(" : "callMethodFromClass(" + from);
  replaceAll(call, "G(", game ? "getProperty(" : "getPropertyFromClass(" + from);
  replaceAll(call, "S(", game ? "setProperty(" : "setPropertyFromClass(" + from);
  // A('$...') names a path from the object's root; for the play state itself, from it.
  for (size_t at = call.find("A('"); at != std::string::npos; at = call.find("A('", at + 1)) {
    const size_t end = call.find("')", at);
    std::string path = call.substr(at + 3, end - at - 3);
    replaceAll(path, "$", m.path);
    call.replace(at, end + 2 - at, "instanceArg('" + path + "'" + (game ? "" : ", '" + m.root + "'") + ")");
  }
  // The play state's own methods are the root's: no path before them.
  replaceAll(call, m.path.empty() ? "'$." : "'$", m.path.empty() ? "'" : "'" + m.path);
  return call;
}

class DestroyingMethods : public MisuseTest, public ::testing::WithParamInterface<Destroying> {
 protected:
  // The play state started with a script whose calls() makes the method's call on each of the
  // objects, and whose byFrame(), byFade() (HScript) and byTimer() (Lua) have calls() run
  // from an animation's next frame, a camera fade's end or a timer's end; "fired" is set as
  // it runs.
  void startWithCaller(const std::vector<Met>& objects, bool lua) {
    const Destroying& d = GetParam();
    std::string source;
    if (lua) {
      source = "luaDebugMode = true\nfunction calls()\n  setVar('fired', true)\n";
      for (const Met& m : objects)
        if (!m.byKey) source += "  pcall(function() " + luaCall(d, m) + " end)\n";
      source +=
          "end\n"
          "function byTimer() runTimer('destroying', 0.05) end\n"
          "function onTimerCompleted(tag) if tag == 'destroying' then calls() end end\n";
    } else {
      source = "function calls() {\n  setVar('fired', true);\n";
      for (const Met& m : objects) source += "  try { " + hscriptCall(d, m) + "; } catch (e:Dynamic) {}\n";
      source +=
          "}\n"
          "function byFrame() {\n"
          "  var anim = game.dad.animation;\n"
          "  anim.callback = function(name, frame, index) { anim.callback = null; calls(); };\n"
          "}\n"
          "function byFade() { game.camGame.fade(-16777216, 0.05, true, function() { calls(); }, true); }\n";
    }
    const std::string file = lua ? "mods/scripts/destroying.lua" : "mods/scripts/destroying.hx";
    writeFile(file, source);
    chart();
    play();
    rt::FileSystem::deleteFile(file);
    // No death ends the song: the keys miss most notes.
    game->practiceMode = true;
  }
  // Runs the script's function, then plays with the keys pressed until calls() has run, and
  // three seconds of song on (from its start, or from the countdown).
  void runsThenPlaysOn(const char* function) {
    game->variables->set("fired", false);
    game->callOnScripts(function, {});
    for (int i = 0; i < 120 && !game->variables->get("fired").toBool(); ++i) {
      pressingKeys(1);
      if (HasFatalFailure()) return;
    }
    EXPECT_TRUE(game->variables->get("fired").toBool()) << "the method was not called";
    const double from = std::min(backend::Conductor::songPosition, 0.0);
    pressingKeys(180);
    if (HasFatalFailure()) return;
    EXPECT_GT(backend::Conductor::songPosition - from, 2500);
  }
};

TEST_P(DestroyingMethods, EachCallIsJudgedAndTheSongPlaysOnWithTheKeysPressed) {
  for (const bool lua : {false, true}) {
    SCOPED_TRACE(lua ? "Lua" : "HScript");
    start("", false);
    const std::vector<Met> objects = everyObjectOf(game, GetParam().cls, GetParam().except);
    ASSERT_FALSE(objects.empty()) << "nothing the state reaches is a " << GetParam().cls;
    RecordProperty(lua ? "lua_objects" : "hscript_objects", static_cast<int>(objects.size()));
    // Each way on a song of its own: one call leaves no animation for a frame callback, or no
    // camera stepping a fade, to the next.
    for (const char* way :
         lua ? std::vector<const char*>{"calls", "byTimer"} : std::vector<const char*>{"byFrame", "byFade", "calls"}) {
      SCOPED_TRACE(way);
      startWithCaller(objects, lua);
      runsThenPlaysOn(way);
      if (HasFatalFailure()) return;
    }
  }
}

// What such a method destroys goes when nothing holds it as the call ends, and stays with
// the line of a script's own destroy by name otherwise; the method's other work stands.
TEST_F(MisuseTest, WhatAMethodDestroysIsJudgedAsTheScriptsOwnDestroyIs) {
  struct Case {
    const char* hscript;  // null where HScript has no such call
    const char* lua;      // null where Lua cannot make the call
    const char* refusal;  // in an error line, or null for none
    bool (*holds)(const PlayState&);
  };
  const Case cases[] = {
      // The state's cameras stay; the one handed in leads the list.
      {"VxG.cameras.reset(game.camHUD);", "callMethodFromClass('vexel.VxG', 'cameras.reset', {instanceArg('camHUD')})",
       "Cannot destroy camGame while the state holds it",
       [](const PlayState& g) {
         return !g.camGame->isDestroyed() && !g.camOther->isDestroyed() && vexel::VxG::camera == g.camHUD &&
                vexel::VxG::cameras->list->length() == 1;
       }},
      // The strums past the first four leave the group, and stay in the player's.
      {"game.strumLineNotes.maxSize = 4;", "setProperty('strumLineNotes.maxSize', 4)",
       "while the state holds it: take it out of playerStrums.members first",
       [](const PlayState& g) {
         return g.strumLineNotes->length == 4 && !g.playerStrums->members->get(0)->isDestroyed();
       }},
      // Nothing else holds a group's members past its new size.
      {"var g = new vexel.group.VxTypedGroup();\n"
       "  for (i in 0...3) g.add(new VxSprite());\n"
       "  setVar('last', g.members[2]);\n"
       "  g.maxSize = 1;",
       nullptr, nullptr,
       [](const PlayState& g) { return g.variables->get("last").as<vexel::VxBasic>()->isDestroyed(); }},
      // The engine's save is flushed and stays bound.
      {"VxG.save.close();", "callMethodFromClass('vexel.VxG', 'save.close', {})",
       "Cannot destroy VxG.save while the engine holds it",
       [](const PlayState&) { return vexel::VxG::save->get_isBound(); }},
      // The engine's mouse given again stays the engine's, whole.
      {"VxG.mouse = VxG.mouse;", "callMethodFromClass('vexel.VxG', 'set_mouse', {instanceArg('mouse', 'vexel.VxG')})",
       "Cannot destroy VxG.mouse while the engine holds it",
       [](const PlayState&) { return vexel::VxG::mouse->cursorContainer != nullptr; }},
      // The interface kit's destroy of any thing is the script's own.
      {"vexel.addons.ui.U.destroyThing(game.camHUD);",
       "callMethodFromClass('vexel.addons.ui.U', 'destroyThing', {instanceArg('camHUD')})",
       "Cannot destroy camHUD while the state holds it", [](const PlayState& g) { return !g.camHUD->isDestroyed(); }},
      // A script sprite removed while a group of the state still shows it stays there.
      {nullptr,
       "makeLuaSprite('s', '', 0, 0)\n  addLuaSprite('s')\n  "
       "runKestrelCode(\"game.uiGroup.add(game.modchartSprites.get('s'));\")\n"
       "  removeLuaSprite('s')",
       "take it out of uiGroup.group.members first",
       [](const PlayState& g) {
         const auto last = g.uiGroup->get_members()->get(g.uiGroup->get_members()->length() - 1);
         return last && !last->isDestroyed() && !g.modchartSprites->exists("s");
       }},
      // The animations go once the controller has let go of them, the character stays.
      {"game.dad.animation.destroyAnimations();", "callMethod('dad.animation.destroyAnimations', {})", nullptr,
       [](const PlayState& g) { return g.dad->animation->getNameList()->length() == 0 && !g.dad->isDestroyed(); }},
  };
  for (const Case& c : cases) {
    for (const bool lua : {false, true}) {
      const char* body = lua ? c.lua : c.hscript;
      if (!body) continue;
      SCOPED_TRACE(body);
      const std::vector<std::string> errors = start(body, lua);
      if (c.refusal) {
        ASSERT_FALSE(errors.empty());
        EXPECT_TRUE(std::any_of(errors.begin(), errors.end(), [&](const std::string& e) {
          return e.find(c.refusal) != std::string::npos;
        })) << errors[0];
      } else {
        EXPECT_TRUE(errors.empty()) << errors.front();
      }
      EXPECT_TRUE(c.holds(*game));
      game->cpuControlled = true;
      playsOn(5, 3600, 10000);
      if (HasFatalFailure()) return;
    }
  }
}

// An open sub-state reset by name from its own update: the sub-state closes, and is not
// destroyed while it runs.
TEST_F(MisuseTest, ASubStateResetFromItsOwnUpdateClosesAndIsNotDestroyedWhileItRuns) {
  writeFile("mods/scripts/sub.hx",
            "var subs = Type.resolveClass('veradid.CustomSubstate');\n"
            "function onCreatePost() { subs.openCustomSubstate('menu', true); }\n"
            "function onCustomSubstateUpdate(name, elapsed) {\n"
            "  setVar('open', VxG.state.subState);\n"
            "  game.resetSubState();\n"
            "}\n");
  chart();
  play();
  rt::FileSystem::deleteFile("mods/scripts/sub.hx");
  for (int i = 0; i < 5; ++i) frame();
  const auto open = game->variables->get("open").as<vexel::VxBasic>();
  ASSERT_TRUE(open);
  EXPECT_FALSE(game->subState) << "closed";
  EXPECT_FALSE(open->isDestroyed());
  const std::vector<std::string> errors = errorLines();
  ASSERT_FALSE(errors.empty());
  EXPECT_NE(errors[0].find("Cannot destroy a state while it runs"), std::string::npos) << errors[0];
  game->paused = false;
  game->cpuControlled = true;
  playsOn(5);
}

std::string nameOf(const ::testing::TestParamInfo<Destroying>& info) { return info.param.name; }

// A few to a suite: CTest runs them side by side, and the sanitizer build runs a suite a process.
INSTANTIATE_TEST_SUITE_P(Cameras, DestroyingMethods, ::testing::ValuesIn(kDestroying, kDestroying + 3), nameOf);
INSTANTIATE_TEST_SUITE_P(Animations, DestroyingMethods, ::testing::ValuesIn(kDestroying + 3, kDestroying + 9), nameOf);
INSTANTIATE_TEST_SUITE_P(Members, DestroyingMethods, ::testing::ValuesIn(kDestroying + 9, kDestroying + 14), nameOf);
INSTANTIATE_TEST_SUITE_P(NotesAndMouse, DestroyingMethods, ::testing::ValuesIn(kDestroying + 14, std::end(kDestroying)),
                         nameOf);

}  // namespace
