// Mod scripts giving any number to every number field a script reaches by name from the
// play state, the engine and their statics, at any depth (one object a class), in both
// languages: a number no frame can catch up on or draw is held to what it can, or refused
// as the script's error, and the song plays on, the state stepping and drawing its
// members once a frame.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "game/support/ScriptMisuseTest.h"
#include "runtime/Reach.h"
#include "support/Watchdog.h"
#include "vexel/VxG.h"

namespace {

using gametest::Language;
using gametest::Number;
using states::PlayState;

// A number field of one object, as each language names it.
struct Field {
  std::string hscript;  // "game.dad.animation.curAnim.frameRate", "VxG.game._stepMS"
  std::string lua;  // the function that sets it and its arguments before the number; "" where Lua names no such path
  bool songMoves = true;
};

// The engine's pause: a time scale of 0 (or next to it) stands every object and the song's
// clock still, which the song does not catch up on while it lasts.
bool standsStill(const std::string& path) { return path == "VxG.timeScale"; }

// A holder's writable number fields, read and written back as the engine does (not as a
// script: no rule of a script's own holds).
struct Numbers {
  rt::Ref<rt::Object> holder;          // null for a class's statics
  const rt::ClassInfo* cls = nullptr;  // the holder's, or the statics'
  std::vector<std::pair<rt::String, rt::Value>> values;

  rt::Value read(const rt::String& name) const {
    return holder ? rt::Reflect::getProperty(rt::Value(holder), name)
                  : rt::Reflect::getStatic(*cls, name, rt::Access::Property).value_or(rt::Value());
  }
  void readAll() {
    for (auto& [name, value] : values) value = read(name);
  }
  // Every number that is not what it was read as gets it back.
  void putBack() const {
    for (const auto& [name, value] : values) {
      const double now = read(name).toFloat(), was = value.toFloat();
      if (std::memcmp(&now, &was, sizeof now) == 0) continue;
      if (holder) rt::Reflect::setProperty(rt::Value(holder), name, value);
      else rt::Reflect::setStatic(*cls, name, value, rt::Access::Property);
    }
  }
};

bool writable(const rt::Member* m) { return m && (m->write || m->setter); }
bool writable(const rt::StaticMemberInfo* s) { return s && (s->write || s->setter); }

// The Lua bridge's function setting what the HScript path names and its arguments before
// the number (maps' entries by key), "" when a step is one the bridge's paths cannot name.
std::string luaSetter(const std::string& hscript) {
  std::string call, path;
  const auto from = [&](const char* root, const char* head) {
    if (hscript.rfind(root, 0) != 0) return false;
    call = head;
    path = hscript.substr(std::strlen(root));
    return true;
  };
  if (!from("game.", "setProperty, '") && !from("VxG.", "setPropertyFromClass, 'vexel.VxG', '") &&
      !from("PlayState.", "setPropertyFromClass, 'states.PlayState', '"))
    return "";
  std::string lua;
  for (size_t at = 0; at < path.size();) {
    const size_t get = path.find(".get(\"", at);
    if (get == std::string::npos) {
      lua += path.substr(at);
      break;
    }
    const size_t end = path.find("\")", get);
    const std::string key = path.substr(get + 6, end - get - 6);
    if (end == std::string::npos || key.find_first_of(".[]\"\\'") != std::string::npos) return "";
    lua += path.substr(at, get - at) + "." + key;
    at = end + 2;
  }
  return call + lua + "', ";
}

// What a script reaches by name from a play state: the number fields of one object of each
// class (the first the walk meets, by its shortest way), a class's list in the order it binds
// them; and the holders of those that a later play state reaches too, the engine's and the
// statics', whose numbers every case puts back.
struct Reached {
  std::vector<std::vector<Field>> classes;
  std::vector<Numbers> shared;
};

// The play state's own numbers and the clock's are the other walk's.
bool walkedElsewhere(const rt::ClassInfo* cls) { return cls->isSubclassOf(&PlayState::staticClass()); }

rt::Reach reachFrom(const rt::Ref<PlayState>& game) {
  rt::Reach reach(rt::Reach::Fields::ByName);
  reach.addRoot(rt::Value(game), rt::String("game"));
  reach.addStatics(&PlayState::staticClass(), rt::String("PlayState"));
  reach.addStatics(&vexel::VxG::staticClass(), rt::String("VxG"));
  return reach;
}

// Walks from the first play state, then finds which holders the second reaches as well.
Reached walk(const rt::Ref<PlayState>& first, const std::function<rt::Ref<PlayState>()>& second) {
  struct Holder {
    int node;
    Numbers numbers;
    std::vector<Field> fields;
  };
  std::map<std::string, Holder> byClass;  // by class name, so the batches stay put
  rt::Reach reach = reachFrom(first);
  reach.run([&](const rt::Reach::Met& m) {
    if (!m.value.isNumber() || m.via != rt::Reach::Via::Field || !m.holderClass) return true;
    rt::Object* holder = reach.objectAt(m.holder);
    if (holder && holder->objectKind() != rt::ObjectKind::Instance) return true;
    const rt::ClassInfo* cls = holder ? holder->getClass() : m.holderClass;
    const bool settable = holder ? writable(cls->findMember(m.name)) : writable(cls->findStatic(m.name));
    if (!settable || (holder && walkedElsewhere(cls))) return true;
    const std::string name = holder ? cls->name().text() : "statics of " + cls->name().text();
    auto [it, fresh] = byClass.try_emplace(name, Holder{m.holder, {rt::Ref<rt::Object>(holder), cls, {}}, {}});
    if (it->second.node != m.holder) return true;
    const std::string path = reach.pathOf(m);
    if (path.find(".keys() (") != std::string::npos) return true;  // an object only a map's keys hold
    it->second.numbers.values.emplace_back(m.name, m.value);
    it->second.fields.push_back({path, luaSetter(path), !standsStill(path)});
    return true;
  });

  rt::Ref<PlayState> next = second();
  rt::Reach again = reachFrom(next);
  again.run([](const rt::Reach::Met&) { return true; });
  Reached reached;
  for (auto& [name, holder] : byClass) {
    reached.classes.push_back(std::move(holder.fields));
    if (!holder.numbers.holder || again.nodeOf(holder.numbers.holder.get()) >= 0)
      reached.shared.push_back(std::move(holder.numbers));
  }
  return reached;
}

// The k-th field of each class, one batch: fields of one object could hide each other's
// fault (a frame rate of 0 stops what a time scale would do), of different classes they
// do not. A field that stands the song still is a batch of its own.
std::vector<std::vector<Field>> batches(const Reached& reached) {
  std::vector<std::vector<Field>> out, alone;
  for (const std::vector<Field>& fields : reached.classes) {
    if (out.size() < fields.size()) out.resize(fields.size());
    for (size_t k = 0; k < fields.size(); ++k) {
      if (fields[k].songMoves) out[k].push_back(fields[k]);
      else alone.push_back({fields[k]});
    }
  }
  out.insert(out.end(), alone.begin(), alone.end());
  return out;
}

// A script giving each field of the batch the number in its first update, when everything
// the walk met is there (some of the state's objects are made after onCreatePost).
std::string misuseScript(const std::vector<Field>& batch, const Number& number, bool lua) {
  std::string script =
      lua ? "luaDebugMode = true\nlocal done = false\nfunction onUpdatePost(elapsed)\n"
            "  if done then return end\n  done = true\n"
          : "var done = false;\nfunction onUpdatePost(elapsed) {\n  if (done) return;\n  done = true;\n";
  for (const Field& f : batch) {
    if (!lua) script += "  try { " + f.hscript + " = " + number.hscript + "; } catch (e:Dynamic) {}\n";
    else if (!f.lua.empty()) script += "  pcall(" + f.lua + number.lua + ", true)\n";
  }
  return script + (lua ? "end\n" : "}\n");
}

class EveryReachedNumber : public gametest::NumberMisuseTest,
                           public ::testing::WithParamInterface<gametest::NumberAndLanguage> {
 protected:
  void TearDown() override {
    for (const Numbers& numbers : reached_.shared) numbers.putBack();
    gametest::NumberMisuseTest::TearDown();
  }

  // The failures of a song played with the fields given the number, each its text; the
  // shared numbers are put back after.
  std::vector<std::string> failuresOf(const std::vector<Field>& fields, const Number& number, bool lua) {
    ::testing::TestPartResultArray results;
    {
      const ::testing::ScopedFakeTestPartResultReporter intercept(
          ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
      for (Numbers& numbers : reached_.shared) numbers.readAll();
      startScript(misuseScript(fields, number, lua), lua);
      keepsPlaying(std::all_of(fields.begin(), fields.end(), [](const Field& f) { return f.songMoves; }));
    }
    for (const Numbers& numbers : reached_.shared) numbers.putBack();
    std::vector<std::string> failures;
    for (int i = 0; i < results.size(); ++i)
      if (results.GetTestPartResult(i).failed()) failures.emplace_back(results.GetTestPartResult(i).message());
    return failures;
  }

  Reached reached_;
};

// Each batch given the number from the language: the song plays on. A batch that fails is
// played again a field at a time, to name the fields that fail alone.
TEST_P(EveryReachedNumber, TakesAnyNumberAndPlayGoesOn) {
  const auto& [number, language] = GetParam();
  start("", false);
  reached_ = walk(game, [this] {
    start("", false);
    return game;
  });
  const std::vector<std::vector<Field>> all = batches(reached_);
  ASSERT_GT(all.size(), 20u);
  size_t fields = 0, luaFields = 0;
  for (const std::vector<Field>& batch : all)
    for (const Field& f : batch) ++fields, luaFields += !f.lua.empty();
  RecordProperty("fields", static_cast<int>(fields));
  RecordProperty("lua_fields", static_cast<int>(luaFields));
  vxtest::Watchdog watchdog(std::chrono::seconds(30));
  const std::string given = std::string(" given ") + number.hscript + " by " + language.name;
  for (size_t k = 0; k < all.size(); ++k) {
    std::string names;
    for (const Field& f : all[k]) names += "\n  " + f.hscript;
    watchdog.watch("The batch " + std::to_string(k) + given + ", its fields:" + names);
    const std::vector<std::string> failures = failuresOf(all[k], number, language.lua);
    if (failures.empty()) continue;
    std::string alone;
    for (const Field& f : all[k]) {
      watchdog.watch(f.hscript + given);
      const std::vector<std::string> own = failuresOf({f}, number, language.lua);
      if (!own.empty()) alone += "\n  " + f.hscript + ": " + own.front();
    }
    ADD_FAILURE() << "batch " << k << given << ": " << failures.front()
                  << "\nthe fields failing alone:" << (alone.empty() ? std::string(" none") : alone)
                  << "\nthe batch:" << names;
  }
  watchdog.rest();
}

VX_EACH_NUMBER_IN_EACH_LANGUAGE(EveryReachedNumber);

}  // namespace
