// Mod scripts handing any number to every function a script can call that takes one: each
// method of one object of every class a script reaches by name from the play state and the
// engine, and each static function and constructor of every class a script may name, found
// through reflection by the kinds of their parameters; in HScript directly, in Lua through
// callMethod, callMethodFromClass and createInstance. Each number parameter in turn takes
// the number, the others what they mean plainly. A number no frame can catch up on or draw
// is held to what it can, or refused as the script's error, and the song plays on, the
// state stepping and drawing its members once a frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "game/support/ScriptMisuseTest.h"
#include "platform/scriptkit/ScriptKit.h"
#include "runtime/HeapTally.h"
#include "runtime/Reach.h"
#include "support/Watchdog.h"

namespace {

using gametest::Number;
using Kind = rt::ParamType::Kind;

// One call: the function it tries and the code in each language, "$" where the number goes.
struct Call {
  std::string name;     // "vexel.VxSprite.makeGraphic #1": the class, the function, the number's place
  std::string hscript;  // a statement
  std::string lua;      // a statement; "" where Lua names no way to the object
};

// An object a script reaches, as each language names it.
struct Reached {
  const rt::ClassInfo* cls;
  std::string hscript;                  // "game.dad.animation"
  std::optional<gametest::LuaPath> lua;  // none where the bridge's paths cannot name it
};

// Test classes are the test program's, not the game's.
bool ofTheGame(const rt::ClassInfo& cls) {
  const std::string name = cls.name().text();
  return name.rfind("gametest.", 0) != 0 && name.rfind("vxtest.", 0) != 0;
}

// One object of each class a script reaches by name from the play state, the engine's
// statics and the play state's: the first the walk meets, by its shortest way.
std::vector<Reached> objectsReached(const rt::Ref<states::PlayState>& game) {
  rt::Reach reach(rt::Reach::Fields::ByName);
  reach.addRoot(rt::Value(game), rt::String("game"));
  reach.addStatics(&states::PlayState::staticClass(), rt::String("PlayState"));
  reach.addStatics(&vexel::VxG::staticClass(), rt::String("VxG"));
  std::vector<Reached> out;
  std::map<const rt::ClassInfo*, size_t> seen;
  reach.run([&](const rt::Reach::Met& m) {
    const rt::Object* o = m.value.isObject() ? m.value.asObject().get() : nullptr;
    if (!o || o->objectKind() != rt::ObjectKind::Instance || seen.count(o->getClass())) return true;
    const std::string path = reach.pathOf(m);
    if (path.find(".keys() (") != std::string::npos) return true;  // only a map's keys hold it
    if (!scriptkit::ScriptKit::isAllowed(o->getClass()) || !ofTheGame(*o->getClass())) return true;
    seen.emplace(o->getClass(), out.size());
    out.push_back({o->getClass(), path, gametest::luaPathOf(path)});
    return true;
  });
  return out;
}

// Arguments in one language: the number at the tried parameter, each other one what it
// means plainly (its default where it has one, an object of its class the walk reached).
class Arguments {
 public:
  Arguments(const std::vector<Reached>& objects, bool lua) : objects_(objects), lua_(lua) {}

  std::string list(const rt::Params& params, const rt::ParamTypes& types, size_t tried) const {
    std::string out;
    for (size_t i = 0; i < types.size(); ++i) {
      if (i) out += ", ";
      out += one(types[i], i < params.size() && params[i].hasDefault, i == tried);
    }
    return out;
  }

 private:
  std::string one(const rt::ParamType& type, bool hasDefault, bool tried) const {
    const char* none = lua_ ? "nil" : "null";
    switch (type.kind) {
      case Kind::Number: return tried ? "$" : hasDefault ? none : "1";
      case Kind::Numbers: return lua_ ? (tried ? "{$}" : "{0}") : (tried ? "[$]" : "[0]");
      case Kind::Bool: return hasDefault ? none : "false";
      case Kind::Text: return hasDefault ? none : "'idle'";
      case Kind::Object: return object(type.className);
      default: return none;
    }
  }
  // The play state only where nothing else fits: an object handed on is one the call may
  // hide or change, and a state hidden draws none of its members.
  std::string object(const char* className) const {
    const rt::ClassInfo* wanted = className ? rt::Type::resolveClass(className) : nullptr;
    if (!wanted) return lua_ ? "nil" : "null";
    const Reached* chosen = nullptr;
    for (const Reached& r : objects_) {
      if (!r.cls->isSubclassOf(wanted)) continue;
      chosen = &r;
      if (r.hscript != "game") break;
    }
    if (chosen && !lua_) return chosen->hscript;
    if (chosen && chosen->lua)
      return chosen->lua->fromClass.empty()
                 ? "instanceArg('" + chosen->lua->path + "')"
                 : "instanceArg('" + chosen->lua->path + "', '" + chosen->lua->fromClass + "')";
    return made(*wanted);
  }
  // None reached: one made with no arguments, where each has a default or takes any value.
  std::string made(const rt::ClassInfo& cls) const {
    const rt::Params& params = cls.constructorParams_;
    const rt::ParamTypes& types = cls.constructorTypes_;
    bool plain = cls.canCreate() && params.size() == types.size();
    for (size_t i = 0; plain && i < params.size(); ++i) plain = params[i].hasDefault || types[i].kind == Kind::Any;
    if (!plain) return lua_ ? "nil" : "null";
    const std::string name = cls.name().text();
    if (!lua_) return "Type.createInstance(Type.resolveClass('" + name + "'), [])";
    std::string tag = "arg_" + name;
    std::replace(tag.begin(), tag.end(), '.', '_');
    madeInLua_.push_back("pcall(createInstance, '" + tag + "', '" + name + "', {})");
    return "instanceArg('" + tag + "')";
  }

 public:
  // The Lua statements making the objects the last list named, taken once.
  std::string takeMade() const {
    std::string out;
    for (const std::string& m : madeInLua_) out += m + " ";
    madeInLua_.clear();
    return out;
  }

 private:

  const std::vector<Reached>& objects_;
  bool lua_;
  mutable std::vector<std::string> madeInLua_;
};

bool takesANumber(const rt::ParamTypes& types) {
  return std::any_of(types.begin(), types.end(), [](const rt::ParamType& t) {
    return t.kind == Kind::Number || t.kind == Kind::Numbers;
  });
}

// One call for each number parameter of a function, as `code` writes it from the arguments.
template <class Code>
void callsOf(std::vector<Call>& out, const std::string& name, const rt::Params& params, const rt::ParamTypes& types,
             const Arguments& hscript, const Arguments& lua, Code code) {
  for (size_t i = 0; i < types.size(); ++i) {
    if (types[i].kind != Kind::Number && types[i].kind != Kind::Numbers) continue;
    const std::string luaArgs = lua.list(params, types, i);
    const std::string making = lua.takeMade();
    auto [hx, lu] = code(hscript.list(params, types, i), luaArgs);
    if (!lu.empty()) lu = making + lu;
    out.push_back({name + " #" + std::to_string(i + 1), hx, lu});
  }
}

// Every call, by class: the methods of the objects reached, then the static functions and
// constructors of every class a script may name.
std::map<std::string, std::vector<Call>> everyCall(const std::vector<Reached>& objects) {
  const Arguments hscript(objects, false), lua(objects, true);
  std::map<std::string, std::vector<Call>> byClass;
  for (const Reached& r : objects) {
    std::vector<Call>& calls = byClass[r.cls->name().text()];
    for (const rt::Member& m : r.cls->members_) {
      if (!m.isMethod() || !takesANumber(m.paramTypes)) continue;
      const std::string method = m.name.text();
      callsOf(calls, r.cls->name().text() + "." + method, m.params, m.paramTypes, hscript, lua,
              [&](const std::string& hx, const std::string& lu) {
                std::string luaCall;
                if (r.lua && r.lua->fromClass.empty())
                  luaCall = "pcall(callMethod, '" + r.lua->path + "." + method + "', {" + lu + "})";
                else if (r.lua)
                  luaCall = "pcall(callMethodFromClass, '" + r.lua->fromClass + "', '" + r.lua->path + "." + method +
                            "', {" + lu + "})";
                return std::pair{"try { " + r.hscript + "." + method + "(" + hx + "); } catch (e:Dynamic) {}",
                                 luaCall};
              });
    }
  }
  std::vector<rt::String> names = rt::ClassRegistry::names();
  std::sort(names.begin(), names.end(), [](const rt::String& a, const rt::String& b) { return a.text() < b.text(); });
  int tag = 0;
  for (const rt::String& className : names) {
    const rt::ClassInfo* cls = rt::ClassRegistry::find(className);
    if (!cls || cls->isInterface() || !scriptkit::ScriptKit::isAllowed(cls) || !ofTheGame(*cls)) continue;
    const std::string dotted = className.text();
    const std::string resolved = "Type.resolveClass('" + dotted + "')";
    std::vector<Call>& calls = byClass[dotted];
    for (const rt::StaticMemberInfo& s : cls->statics_) {
      if (!s.function.isFunction() || !takesANumber(s.paramTypes)) continue;
      const std::string function = s.name.text();
      callsOf(calls, dotted + "." + function, s.params, s.paramTypes, hscript, lua,
              [&](const std::string& hx, const std::string& lu) {
                return std::pair{"try { " + resolved + "." + function + "(" + hx + "); } catch (e:Dynamic) {}",
                                 "pcall(callMethodFromClass, '" + dotted + "', '" + function + "', {" + lu + "})"};
              });
    }
    if (cls->canCreate() && takesANumber(cls->constructorTypes_)) {
      callsOf(calls, dotted + ".new", cls->constructorParams_, cls->constructorTypes_, hscript, lua,
              [&](const std::string& hx, const std::string& lu) {
                return std::pair{"try { Type.createInstance(" + resolved + ", [" + hx + "]); } catch (e:Dynamic) {}",
                                 "pcall(createInstance, 'made" + std::to_string(tag++) + "', '" + dotted + "', {" +
                                     lu + "})"};
              });
    }
  }
  std::erase_if(byClass, [](const auto& entry) { return entry.second.empty(); });
  return byClass;
}

// The k-th call of each class, one batch: calls on one object could hide each other's
// fault, on objects of different classes they do not.
std::vector<std::vector<Call>> batches(const std::map<std::string, std::vector<Call>>& byClass) {
  std::vector<std::vector<Call>> out;
  for (const auto& [name, calls] : byClass) {
    if (out.size() < calls.size()) out.resize(calls.size());
    for (size_t k = 0; k < calls.size(); ++k) out[k].push_back(calls[k]);
  }
  return out;
}

std::string withNumber(std::string code, const char* number) {
  for (size_t at = code.find('$'); at != std::string::npos; at = code.find('$', at)) code.replace(at, 1, number);
  return code;
}

// A script making the batch's calls with the number in its first update, when everything
// the walk met is there (some of the state's objects are made after onCreatePost).
std::string callingScript(const std::vector<Call>& batch, const Number& number, bool lua) {
  std::string script =
      lua ? "luaDebugMode = true\nlocal done = false\nfunction onUpdatePost(elapsed)\n"
            "  if done then return end\n  done = true\n"
          : "var done = false;\nfunction onUpdatePost(elapsed) {\n  if (done) return;\n  done = true;\n";
  for (const Call& c : batch) {
    const std::string& code = lua ? c.lua : c.hscript;
    if (!code.empty()) script += "  " + withNumber(code, lua ? number.lua : number.hscript) + "\n";
  }
  return script + (lua ? "end\n" : "}\n");
}

class EveryNumberFunction : public gametest::NumberMisuseTest,
                            public ::testing::WithParamInterface<gametest::NumberAndLanguage> {
 protected:
  void TearDown() override {
    for (const gametest::NumberFields& numbers : lasting_) numbers.putBack();
    gametest::NumberMisuseTest::TearDown();
  }
  // A song played with the calls made; what outlives a play state is put back after.
  void playWith(const std::vector<Call>& calls, const Number& number, bool lua) {
    for (gametest::NumberFields& numbers : lasting_) numbers.readAll();
    startScript(callingScript(calls, number, lua), lua);
    keepsPlaying();
    for (const gametest::NumberFields& numbers : lasting_) numbers.putBack();
  }

  std::vector<gametest::NumberFields> lasting_;
};

// Each batch given the number from the language: the song plays on. A batch that fails is
// played again a call at a time, to name the calls that fail alone.
TEST_P(EveryNumberFunction, TakesAnyNumberAndPlayGoesOn) {
  // Given extreme numbers, some functions ask for as much memory as a script's budget
  // allows; without the budget (the sanitizer build's allocator is the sanitizer's) the walk
  // would take the machine's memory instead.
  if (!rt::heapTallyKept()) GTEST_SKIP() << "a script's memory budget is not kept in this build";
  const auto& [number, language] = GetParam();
  start("", false);
  const std::vector<Reached> objects = objectsReached(game);
  lasting_ = gametest::lastingNumbers(game, [this] {
    start("", false);
    return game;
  });
  const std::map<std::string, std::vector<Call>> byClass = everyCall(objects);
  size_t calls = 0, luaCalls = 0;
  for (const auto& [name, list] : byClass)
    for (const Call& c : list) ++calls, luaCalls += !c.lua.empty();
  RecordProperty("classes", static_cast<int>(byClass.size()));
  RecordProperty("calls", static_cast<int>(calls));
  RecordProperty("lua_calls", static_cast<int>(luaCalls));
  EXPECT_GT(byClass.size(), 100u);
  // A freeze, not a slow build: a batch takes seconds.
  vxtest::Watchdog watchdog(std::chrono::seconds(240));
  gametest::playEachBatch(
      batches(byClass), std::string(" given ") + number.hscript + " by " + language.name,
      [&](const std::vector<Call>& batch) { playWith(batch, number, language.lua); },
      [](const Call& c) { return c.name; }, watchdog);
}

VX_EACH_NUMBER_IN_EACH_LANGUAGE(EveryNumberFunction);

}  // namespace
