// Mod scripts destroying by name, in both languages, the first object found through each way
// an object is held, at any depth below the play state, its class's statics and VxG's
// statics: each field of a class once, each list's elements once, each map's entries once
// (group members among them), found by the walk a script's names reach. Each destroy is
// refused or goes ahead as its script call ends, and the song plays on with every note key
// pressed: the engine never reads what a destroy left behind.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "game/support/ScriptMisuseTest.h"
#include "runtime/Reach.h"
#include "source/backend/Conductor.h"
#include "vexel/VxG.h"

namespace {

using gametest::MisuseTest;
using states::PlayState;

// One way an object is held, and the first object found held that way.
struct Hold {
  std::string kind;    // "objects.Character.animation", "vexel.group.VxTypedGroup.members[]", ...
  std::string root;    // "game", or the dotted class whose static it starts from
  std::string path;    // from the root, as HScript names it
  bool byKey = false;  // through a map's entry, which Lua's paths cannot name
};

bool destroyable(const rt::Value& v) {
  const rt::ClassInfo* cls = v.isObject() ? rt::Type::getClass(v) : nullptr;
  const rt::Member* destroy = cls ? cls->findMember("destroy") : nullptr;
  return destroy && destroy->isMethod();
}

// Every way the walk by name meets an object that has a destroy, with the first one met
// (the nearest) for each way.
std::vector<Hold> everyHold(const rt::Ref<PlayState>& game) {
  rt::Reach reach(rt::Reach::Fields::ByName);
  const rt::ClassInfo* statics[] = {&PlayState::staticClass(), &vexel::VxG::staticClass()};
  reach.addRoot(rt::Value(game), rt::String());
  for (const rt::ClassInfo* cls : statics) reach.addStatics(cls, rt::String());
  std::unordered_map<const rt::Object*, std::string> kindOfHolder;
  std::set<std::string> kinds;
  std::vector<Hold> holds;
  reach.run([&](const rt::Reach::Met& met) {
    if (!met.value.isObject()) return true;
    std::string kind;
    switch (met.via) {
      case rt::Reach::Via::Field:
        kind = (met.holderClass ? met.holderClass->name().text() : "record") + "." + met.name.text();
        break;
      case rt::Reach::Via::Element: kind = kindOfHolder[reach.objectAt(met.holder)] + "[]"; break;
      case rt::Reach::Via::Entry: kind = kindOfHolder[reach.objectAt(met.holder)] + "{}"; break;
      case rt::Reach::Via::Key:  // an object map's key: held, but no path names it
      case rt::Reach::Via::Root: return true;
    }
    kindOfHolder.emplace(met.value.asObject().get(), kind);
    if (destroyable(met.value) && kinds.insert(kind).second) {
      const int root = met.holder >= 0 ? reach.rootOf(met.holder) : 0;
      const std::string path = reach.pathOf(met);
      holds.push_back(
          {kind, root == 0 ? "game" : statics[root - 1]->name().text(), path, path.find(".get(") != std::string::npos});
    }
    return true;
  });
  return holds;
}

// The walk's ways, dealt into this many tests, two to a suite: CTest runs them side by side,
// and the sanitizer build runs a suite a process.
constexpr int kShares = 12;

class DestroyEverywhere : public MisuseTest, public ::testing::WithParamInterface<int> {
 protected:
  // A script whose destroyAt(i) destroys the i-th hold's object by name.
  void startWithDestroyer(const std::vector<Hold>& holds, bool lua) {
    const std::string file = lua ? "mods/scripts/destroyer.lua" : "mods/scripts/destroyer.hx";
    std::string source;
    if (lua) {
      source = "luaDebugMode = true\nlocal holds = {\n";
      for (const Hold& h : holds) source += "  {'" + h.root + "', '" + h.path + "'},\n";
      source +=
          "}\n"
          "function destroyAt(i)\n"
          "  local h = holds[i + 1]\n"
          "  if h[1] == 'game' then callMethod(h[2] .. '.destroy', {})\n"
          "  else callMethodFromClass(h[1], h[2] .. '.destroy', {}) end\n"
          "end\n";
    } else {
      source = "function destroyAt(i) {\n  switch (i) {\n";
      for (size_t i = 0; i < holds.size(); ++i) {
        const Hold& h = holds[i];
        const std::string owner = h.root == "game" ? "game." : "Type.resolveClass('" + h.root + "').";
        source += "    case " + std::to_string(i) + ": " + owner + h.path + ".destroy();\n";
      }
      source += "  }\n}\n";
    }
    writeFile(file, source);
    chart();
    play();
    rt::FileSystem::deleteFile(file);
  }
};

TEST_P(DestroyEverywhere, EachDestroyIsRefusedOrGoesAheadAndTheSongPlaysOnWithTheKeysPressed) {
  for (const bool lua : {false, true}) {
    start("", false);
    game->practiceMode = true;
    std::vector<Hold> mine;
    const std::vector<Hold> all = everyHold(game);
    ASSERT_GT(all.size(), 100u);
    for (size_t i = static_cast<size_t>(GetParam()); i < all.size(); i += kShares)
      if (!lua || !all[i].byKey) mine.push_back(all[i]);
    startWithDestroyer(mine, lua);
    // No death ends the song: the keys miss most notes.
    game->practiceMode = true;
    for (size_t i = 0; i < mine.size(); ++i) {
      SCOPED_TRACE((lua ? "Lua: " : "HScript: ") + mine[i].kind + " at " + mine[i].root + " " + mine[i].path);
      const rt::Value args[] = {rt::Value(static_cast<int32_t>(i))};
      game->callOnScripts("destroyAt", args);
      pressingKeys(6);
      if (HasFailure()) return;
    }
    RecordProperty(lua ? "lua_destroys" : "hscript_destroys", static_cast<int>(mine.size()));
    // Three seconds of song, the keys pressed all along.
    pressingKeys(180);
    if (HasFatalFailure()) return;
    EXPECT_GT(backend::Conductor::songPosition, 2500);
  }
}

INSTANTIATE_TEST_SUITE_P(A, DestroyEverywhere, ::testing::Values(0, 1));
INSTANTIATE_TEST_SUITE_P(B, DestroyEverywhere, ::testing::Values(2, 3));
INSTANTIATE_TEST_SUITE_P(C, DestroyEverywhere, ::testing::Values(4, 5));
INSTANTIATE_TEST_SUITE_P(D, DestroyEverywhere, ::testing::Values(6, 7));
INSTANTIATE_TEST_SUITE_P(E, DestroyEverywhere, ::testing::Values(8, 9));
INSTANTIATE_TEST_SUITE_P(F, DestroyEverywhere, ::testing::Values(10, 11));
static_assert(kShares == 12, "every share is instantiated above");

// The two the engine met with a dead object: a strum held by two groups and read by lane, and
// an animation held in its controller's map alone. Both are refused with the way they are held.
TEST_F(MisuseTest, AStrumAndAnAnimationByNameAreRefusedWithTheWayTheyAreHeld) {
  struct Case {
    const char* hscript;
    const char* lua;
    const char* refusal;
  };
  const Case cases[] = {
      {"game.playerStrums.members[0].destroy();", "callMethod('playerStrums.members[0].destroy', {})",
       "Cannot destroy strumLineNotes.members[4] while the state holds it: take it out of strumLineNotes.members "
       "first"},
      {"game.dad.animation.getByName('singRIGHT').destroy();", nullptr,
       "Cannot destroy dad.animation._animations.get(\"singRIGHT\") while the state holds it"},
  };
  for (const Case& c : cases) {
    for (const bool lua : {false, true}) {
      const char* body = lua ? c.lua : c.hscript;
      if (!body) continue;
      SCOPED_TRACE(body);
      const std::vector<std::string> errors = start(body, lua);
      ASSERT_EQ(errors.size(), 1u);
      EXPECT_NE(errors[0].find(c.refusal), std::string::npos) << errors[0];
      game->cpuControlled = true;
      playsOn(5, 3600, 10000);
      if (HasFatalFailure()) return;
    }
  }
}

}  // namespace
