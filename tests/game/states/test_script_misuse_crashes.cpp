// Mod scripts whose one line ended the game in the engine's own code, from onCreatePost in
// both script languages where both reach it: a null written into a field the engine reads
// every frame, a path destroyed by its own completion, nesting past what a reader's stack
// holds, a script loading itself at its top level. Each is the script's error with its line,
// or plays on; the song goes on either way.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/support/ScriptMisuseTest.h"
#include "runtime/Reflect.h"
#include "source/objects/Character.h"
#include "vexel/VxSprite.h"

namespace {

using gametest::MisuseTest;

class EngineReads : public MisuseTest {
 protected:
  // The song plays on with the note keys pressed, then by the bot to past three seconds.
  void playsOnAfter() {
    pressingKeys(8);
    if (HasFatalFailure()) return;
    game->cpuControlled = true;
    playsOn(5, 3600, 10000);
  }
  static bool anySays(const std::vector<std::string>& errors, const std::string& text) {
    for (const std::string& e : errors)
      if (e.find(text) != std::string::npos) return true;
    return false;
  }
  static std::string nested(const std::string& open, const std::string& close, int levels,
                            const std::string& inner = "") {
    std::string s;
    s.reserve((open.size() + close.size()) * static_cast<size_t>(levels) + inner.size());
    for (int i = 0; i < levels; ++i) s += open;
    s += inner;
    for (int i = 0; i < levels; ++i) s += close;
    return s;
  }
};

// The fields the engine reads each frame or each play of an animation, written null by name
// on a script's own sprite or character and on the state's opponent: refused as the script's
// error at its line, the field keeping what it held.
TEST_F(EngineReads, ANullInAFieldTheEngineReadsIsTheScriptsErrorAtItsLine) {
  const std::string spriteHx = "var s = new VxSprite(0, 0).makeGraphic(10, 10); game.add(s);\n  ";
  const std::string spriteLua =
      "makeLuaSprite('s', '', 0, 0)\n  makeGraphic('s', 10, 10, 'FFFFFF')\n  addLuaSprite('s')\n  ";
  const std::string characterHx = "var s = new objects.Character(0, 0, 'bf'); game.add(s);\n  ";
  const std::string characterLua =
      "createInstance('s', 'objects.Character', {0, 0, 'bf'})\n  addInstance('s')\n  ";
  struct Case {
    std::string hscript, lua, field;
  };
  std::vector<Case> cases;
  for (const char* field : {"scale", "offset", "origin", "scrollFactor", "animation", "frames", "velocity"}) {
    cases.push_back({spriteHx + "s." + field + " = null;", spriteLua + "setProperty('s." + field + "', nil)", field});
    cases.push_back({spriteHx + "Reflect.setField(s, '" + field + "', null);", "", field});
  }
  cases.push_back({characterHx + "s.animOffsets = null;", characterLua + "setProperty('s.animOffsets', nil)",
                   "animOffsets"});
  cases.push_back({"game.dad.animOffsets = null;", "setProperty('dad.animOffsets', nil)", "animOffsets"});
  cases.push_back({"game.dad.scale = null;", "setProperty('dad.scale', nil)", "scale"});
  for (const Case& c : cases) {
    for (const bool lua : {false, true}) {
      const std::string& body = lua ? c.lua : c.hscript;
      if (body.empty()) continue;
      SCOPED_TRACE(body);
      const std::vector<std::string> errors = start(body, lua);
      ASSERT_EQ(errors.size(), 1u) << (errors.empty() ? "no error" : errors[1]);
      EXPECT_NE(errors[0].find("Cannot set " + c.field + " to null"), std::string::npos) << errors[0];
      // The line is the write's: the body's last line, under the function's.
      const int line = static_cast<int>(std::count(body.begin(), body.end(), '\n')) + (lua ? 3 : 2);
      const std::string at = lua ? "broken.lua:" + std::to_string(line) : "broken.hx:" + std::to_string(line);
      EXPECT_NE(errors[0].find(at), std::string::npos) << errors[0] << " is not at " << at;
      playsOnAfter();
      if (HasFatalFailure()) return;
    }
  }
}

// The search behind the named fields: every field of a script's own sprite, text and
// character that holds an object, written null by name (a sprite each), and the same for
// what the sprite holds one step away (its animation, frame and graphic). Each is refused or
// read with a test: the song plays on with all of them in the state.
TEST_F(EngineReads, NoNullWrittenByNameIntoAScriptsObjectEndsTheSong) {
  start("", false);
  // Played by the bot: no miss ends the song in the sweep's frames.
  game->cpuControlled = true;
  const rt::Value character(game->dad->curCharacter);
  const std::vector<std::pair<const char*, std::vector<rt::Value>>> kinds = {
      {"vexel.VxSprite", {rt::Value(0), rt::Value(0)}},
      {"vexel.text.VxText", {rt::Value(0), rt::Value(0), rt::Value(100), rt::Value(rt::String("text"))}},
      {"objects.Character", {rt::Value(0), rt::Value(0), character}},
      {"objects.HealthIcon", {character}},
  };
  int written = 0;
  // Stepped by each frame of the state, whatever the nulls did to the objects around it.
  auto counter = rt::make<gametest::PassCounter>();
  game->add(counter);
  for (const auto& [name, args] : kinds) {
    const rt::ClassInfo* cls = rt::ClassRegistry::find(rt::String(name));
    ASSERT_NE(cls, nullptr) << name;
    auto make = [&, &args = args] {
      rt::Value made = cls->createInstance(args);
      // A unique picture of its own: what is written into it reaches no other sprite.
      if (auto sprite = made.as<vexel::VxSprite>(); sprite && !sprite->frames) sprite->makeGraphic(10, 10, -1, true);
      game->add(made.as<vexel::VxBasic>());
      return made;
    };
    // The owner's own fields, then those of what it holds one step away, by path.
    std::vector<std::vector<rt::String>> paths;
    const rt::Value probe = make();
    for (const rt::String& field : cls->fieldNames()) {
      const rt::Member* m = cls->findMember(field);
      if (!m || !m->holdsReference || !m->read) continue;
      const rt::Value held = m->read(probe.asObject().get());
      if (!held.isObject()) continue;
      paths.push_back({field});
      const rt::ClassInfo* inner = rt::Type::getClass(held);
      if (!inner || !(field == "animation" || field == "frame" || field == "graphic" || field == "frames")) continue;
      for (const rt::String& f : inner->fieldNames()) {
        const rt::Member* im = inner->findMember(f);
        if (im && im->holdsReference && im->read && im->read(held.asObject().get()).isObject())
          paths.push_back({field, f});
      }
    }
    for (const auto& path : paths) {
      SCOPED_TRACE(std::string(name) + " " + path[0].text() + (path.size() > 1 ? "." + path[1].text() : ""));
      const rt::Value root = make();
      rt::Value owner = root;
      for (size_t i = 0; i + 1 < path.size(); ++i) owner = rt::Reflect::field(owner, path[i]);
      {
        const rt::Reflect::OwnKindOnly script;
        try {
          rt::Reflect::setField(owner, path.back(), rt::Value());
        } catch (const std::exception&) {
          // refused: the script's error
        }
      }
      ++written;
      // The test's song lasts four seconds: the sweep plays its first two over and over.
      if (backend::Conductor::songPosition > 2000) game->setSongTime(0);
      bool threw = false;
      try {
        frame();
      } catch (const std::exception& e) {
        threw = true;
        ADD_FAILURE() << "a frame threw " << rt::caughtValue(e).toText().text();
      }
      // Taken out again, so that the next path is tried on a state that plays.
      if (threw) game->remove(root.as<vexel::VxBasic>(), true);
      ASSERT_EQ(counter->updates, written) << "the state stopped stepping its members";
    }
  }
  EXPECT_GT(written, 40);
  SCOPED_TRACE("after the nulls");
  playsOnAfter();
}

// A path whose completion callback destroys the path and its sprite: the step that called
// it ends there, and the song plays on.
TEST_F(EngineReads, APathDestroyedByItsOwnCompletionEndsAlone) {
  const std::vector<std::string> errors = start(
      "var s = new VxSprite(0, 0).makeGraphic(10, 10); game.add(s);\n"
      "  var p = new vexel.path.VxPath([new vexel.math.VxBasePoint(0, 0), new vexel.math.VxBasePoint(1, 0)]);\n"
      "  p.onComplete = function(q) { q.destroy(); s.destroy(); };\n"
      "  p.start(null, 100000);\n"
      "  s.path = p;",
      false);
  EXPECT_TRUE(errors.empty()) << errors.front();
  playsOnAfter();
}

// Nesting past what a reader's native stack holds, from text a script hands it: a layout's
// "load_if" blocks and a property list's arrays and dicts. Each is refused with a line, and
// the song plays on.
TEST_F(EngineReads, DeepNestingAReaderIsHandedIsRefusedWithALine) {
  constexpr int kDeep = 200000;
  writeFile("mods/deep_layout.xml", nested("<load_if>", "</load_if>", kDeep, "<sprite/>"));
  writeFile("mods/deep_arrays.plist",
            "<plist><dict><key>a</key>" + nested("<array>", "</array>", kDeep) + "</dict></plist>");
  writeFile("mods/deep_dicts.plist",
            "<plist>" + nested("<dict><key>a</key>", "</dict>", kDeep, "<dict></dict>") + "</plist>");
  struct Case {
    std::string hscript, lua, refusal;
  };
  const std::string plist = "vxanimate.frames.PropertyList";
  const Case cases[] = {
      {"new vexel.addons.ui.VxUI(vexel.addons.ui.U.readXml('mods/deep_layout.xml'));", "",
       "VxUI: nesting too deep"},
      {"var ui = new vexel.addons.ui.VxUI(null); ui.load(vexel.addons.ui.U.readXml('mods/deep_layout.xml'));", "",
       "VxUI: nesting too deep"},
      {plist + ".parse(File.getContent('mods/deep_arrays.plist'));",
       "callMethodFromClass('" + plist + "', 'parse', {getTextFromFile('deep_arrays.plist')})",
       "PropertyList: nesting too deep"},
      {plist + ".parse(File.getContent('mods/deep_dicts.plist'));",
       "callMethodFromClass('" + plist + "', 'parse', {getTextFromFile('deep_dicts.plist')})",
       "PropertyList: nesting too deep"},
  };
  for (const Case& c : cases) {
    for (const bool lua : {false, true}) {
      const std::string& body = lua ? c.lua : c.hscript;
      if (body.empty()) continue;
      SCOPED_TRACE(body);
      const std::vector<std::string> errors = start(body, lua);
      EXPECT_TRUE(anySays(errors, c.refusal)) << (errors.empty() ? "no error" : errors[0]);
      playsOnAfter();
      if (HasFatalFailure()) return;
    }
  }
}

// A Lua script that loads itself at its top level: the loads nest until the bound of nested
// calls, where the last is refused with one line; the copies loaded so far run, and the song
// plays on.
TEST_F(EngineReads, AScriptLoadingItselfAtItsTopLevelIsRefusedAtTheBound) {
  writeFile("mods/scripts/again.lua", "luaDebugMode = true\naddLuaScript('mods/scripts/again', true)\n");
  const std::vector<std::string> errors = start("", false);
  rt::FileSystem::deleteFile("mods/scripts/again.lua");
  int refusals = 0;
  for (const std::string& e : errors) refusals += e.find("too many nested script loads") != std::string::npos;
  EXPECT_EQ(refusals, 1);
  playsOnAfter();
}

}  // namespace
