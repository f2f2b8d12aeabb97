// Mod scripts misusing the arrays of objects the play state and the engine walk, from
// onCreatePost in both script languages: a slot emptied, a slot given a number, an empty
// slot pushed. An empty slot is one the walks pass over; a number is refused as the
// script's error. Either way the song plays on, the state stepping and drawing its members.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/support/ScriptMisuseTest.h"
#include "runtime/Array.h"
#include "source/veradid/HScript.h"
#include "source/veradid/JambleLua.h"

namespace {

using gametest::MisuseTest;
using gametest::playStateMembers;

// An array whose elements are objects: a number put in through its by-name view (with no
// script's rule held) becomes an empty slot.
bool holdsObjects(const rt::Value& v) {
  auto array = v.as<rt::ArrayBase>();
  if (!array) return false;
  auto probe = array->emptyLike();
  probe->pushValue(rt::Value(5));
  return probe->getValue(0).isNull();
}

// A path to an array of objects, as each language reaches it.
struct ArrayPath {
  std::string path;  // from the play state, or from VxG with onVxG
  bool onVxG = false;
};

// Every array of objects the play state binds by name as it stands now: each field that is
// one, and each group's member list (the state's own among them), in the order the state
// lists its members; and the camera list.
std::vector<ArrayPath> arraysOfObjects(const rt::Ref<states::PlayState>& game) {
  std::vector<ArrayPath> paths;
  const rt::Value state(game);
  for (const std::string& name : playStateMembers([](const rt::Member& m) { return m.read && m.holdsReference; })) {
    const rt::Value value = rt::Reflect::getProperty(state, rt::String(name));
    if (holdsObjects(value)) paths.push_back({name});
    else if (value.isObject() && holdsObjects(rt::Reflect::getProperty(value, "members")))
      paths.push_back({name + ".members"});
  }
  paths.push_back({"cameras.list", true});
  return paths;
}

// Noted by a script from onCreatePost, where the misuses run: some of the state's arrays (its
// interface's) are made only after.
class ArraysAtCreate : public rt::Object {
  RT_CLASS(ArraysAtCreate, rt::Object, "gametest.ArraysAtCreate")
 public:
  static std::vector<ArrayPath>& paths() {
    static std::vector<ArrayPath> noted;
    return noted;
  }
  static void note() { paths() = arraysOfObjects(states::PlayState::instance); }
};

}  // namespace

RT_REGISTER(ArraysAtCreate)
void ArraysAtCreate::bind(rt::ClassBuilder<ArraysAtCreate>& c) { c.staticMethod("note", &ArraysAtCreate::note); }

namespace {

class ArraysOfObjects : public MisuseTest {
 protected:
  // Plays the song to three seconds with the notes hit for the player; the notes hit (the
  // combo: none is missed).
  int32_t playsOnHitting() {
    game->cpuControlled = true;
    playsOn(5, 3000, 8000);
    return game->combo;
  }
};

// Each array misused from each language in three ways: its first slot emptied, its first
// slot given a number (refused), an empty slot pushed. The song then plays on, and the notes
// go on reaching play: as many are hit as without a misuse, but for one whose slot in the
// queue was emptied.
TEST_F(ArraysOfObjects, AnEmptySlotIsPassedOverANumberRefusedAndTheSongPlaysOn) {
  ASSERT_TRUE(start("gametest.ArraysAtCreate.note();", false).empty());
  const std::vector<ArrayPath> paths = ArraysAtCreate::paths();
  const int32_t hits = playsOnHitting();
  ASSERT_GT(hits, 0);
  // The groups of notes, receptors and characters, the state's own members, the note and
  // event queues, the scripts and the ratings: well past a list picked by hand.
  ASSERT_GT(paths.size(), 10u);
  for (const ArrayPath& a : paths) {
    const std::string& p = a.path;
    const std::string hx = (a.onVxG ? "VxG." : "game.") + p;
    const std::string set = a.onVxG ? "setPropertyFromClass('vexel.VxG', '" + p : "setProperty('" + p;
    const std::string call = a.onVxG ? "callMethodFromClass('vexel.VxG', '" + p : "callMethod('" + p;
    struct Misuse {
      std::string lua, hscript;
      bool refused;
    };
    const Misuse misuses[] = {
        {set + "[0]', nil)", hx + "[0] = null;", false},
        {set + "[0]', 5)", hx + "[0] = 5;", true},
        {call + ".push', {nil})", hx + ".push(null);", false},
    };
    for (const Misuse& m : misuses) {
      for (const bool lua : {true, false}) {
        SCOPED_TRACE(lua ? m.lua : m.hscript);
        const std::vector<std::string> errors = start(lua ? m.lua : m.hscript, lua);
        if (m.refused) {
          ASSERT_EQ(errors.size(), 1u);
          EXPECT_NE(errors[0].find("it must hold a value of its own kind"), std::string::npos) << errors[0];
        } else {
          EXPECT_TRUE(errors.empty()) << errors.front();
        }
        EXPECT_GE(playsOnHitting(), hits - 1);
        if (HasFatalFailure()) return;
      }
    }
  }
}

// Every array of objects a static of a class scripts can name holds, or holds through the
// object it names (the song clock's tempo map, the engine front ends' lists, the game's
// tables), as a script may reach it: an empty slot put first and one pushed while the song
// plays. Each walk passes over them, and the song plays on; each array is put back after.
TEST_F(ArraysOfObjects, AnEmptySlotInAnyArrayOfObjectsAStaticReachesIsPassedOver) {
  start("", false);
  game->cpuControlled = true;
  std::vector<std::pair<std::string, rt::Ref<rt::ArrayBase>>> arrays;
  auto keep = [&](const std::string& path, const rt::Value& value) {
    if (!holdsObjects(value)) return;
    const auto array = value.as<rt::ArrayBase>();
    for (const auto& kept : arrays)
      if (kept.second == array) return;
    arrays.emplace_back(path, array);
  };
  for (const rt::String& name : rt::ClassRegistry::names()) {
    for (const rt::StaticMemberInfo& s : rt::ClassRegistry::find(name)->statics_) {
      if (!s.held) continue;
      const rt::Value value = s.held();
      keep(s.qualifiedName.text(), value);
      const rt::ClassInfo* cls = value.isObject() ? rt::Type::getClass(value) : nullptr;
      for (const rt::ClassInfo* c = cls; c; c = c->base())
        for (const rt::Member& m : c->members_)
          if (m.held) keep(s.qualifiedName.text() + "." + m.name.text(), m.held(value.asObject().get()));
    }
  }
  for (const auto& [path, array] : arrays) {
    SCOPED_TRACE(path);
    const rt::Value first = array->getValue(0);
    {
      const rt::Reflect::OwnKindOnly script;
      if (array->length() > 0) array->setValue(0, rt::Value());
      array->pushValue(rt::Value());
    }
    ASSERT_NO_THROW(playsOn(10));
    array->removeAt(array->length() - 1);
    if (array->length() > 0) array->setValue(0, first);
    if (HasFatalFailure()) return;
  }
  EXPECT_GT(arrays.size(), 10u);
  RecordProperty("arrays", static_cast<int>(arrays.size()));
}

// A script that empties its own slot in the state's list of scripts is stopped all the same
// when the state ends: its interpreter holds its own functions, so nothing else would end
// it, and it would keep the state it holds.
TEST_F(ArraysOfObjects, AScriptTakenOutOfTheStatesListIsStoppedWhenTheStateEnds) {
  writeFile("mods/scripts/dropped.lua",
            "function onCreatePost()\n"
            "  runKestrelCode(\"game.variables.set('lua', game.luaArray[0]);\")\n"
            "  setProperty('luaArray[0]', nil)\n"
            "end\n");
  start("game.variables.set('hscript', game.hscriptArray[0]);\n  game.hscriptArray[0] = null;", false);
  const auto lua = game->variables->get("lua").as<veradid::JambleLua>();
  const auto hscript = game->variables->get("hscript").as<veradid::HScript>();
  ASSERT_TRUE(lua && hscript);
  EXPECT_EQ(game->luaArray->get(0), nullptr);
  EXPECT_EQ(game->hscriptArray->get(0), nullptr);
  ASSERT_TRUE(lua->lua && !hscript->isDestroyed());
  playsOn(5);
  gametest::switchTo(rt::make<vexel::VxState>());
  EXPECT_EQ(lua->lua, nullptr);
  EXPECT_TRUE(hscript->isDestroyed());
}

}  // namespace
