// Mod scripts giving any number to every number field a script reaches by name from the
// play state, the engine and their statics, at any depth (one object a class), and to a slot
// of every array of numbers they hold (an animation's frame indices), in both languages: a
// number no frame can catch up on or draw is held to what it can, or refused as the
// script's error, and the song plays on, the state stepping and drawing its members once a
// frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <regex>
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

bool writable(const rt::Member* m) { return m && (m->write || m->setter); }
bool writable(const rt::StaticMemberInfo* s) { return s && (s->write || s->setter); }

// The Lua bridge's function setting what the HScript path names and its arguments before
// the number, "" when a step is one the bridge's paths cannot name.
std::string luaSetter(const std::string& hscript) {
  const std::optional<gametest::LuaPath> lua = gametest::luaPathOf(hscript);
  if (!lua) return "";
  if (lua->fromClass.empty()) return "setProperty, '" + lua->path + "', ";
  return "setPropertyFromClass, '" + lua->fromClass + "', '" + lua->path + "', ";
}

// A slot of an array of numbers and what it held, put back after each case where a later
// play state holds the array too.
struct Slot {
  rt::Ref<rt::ArrayBase> array;
  int32_t index;
  rt::Value value;
  void putBack() const {
    const double now = array->getValue(index).toFloat(), was = value.toFloat();
    if (std::memcmp(&now, &was, sizeof now) != 0) array->setValue(index, value);
  }
};

// What a script reaches by name from a play state: the number fields of one object of each
// class (the first the walk meets, by its shortest way), a class's list in the order it binds
// them, then the first slot of each array of numbers the class holds (by the way from its
// object, in the order met); and the holders and slots of those that a later play state
// reaches too, the engine's and the statics', whose numbers every case puts back.
struct Reached {
  std::vector<std::vector<Field>> classes;
  std::vector<gametest::NumberFields> shared;
  std::vector<Slot> sharedSlots;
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

// Where an array met at a node is held from: the nearest holder that is no array or map
// (an object, or a class's statics), by its name (its class's, or the root's for statics),
// and the array by that name and the way from the holder with the places in lists left out
// ("vexel.animation.VxAnimation" and ".frames"). None when that holder is a record (the
// song's data and the scripts' own, which other walks take).
std::optional<std::pair<std::string, std::string>> arrayOwner(const rt::Reach& reach, int array) {
  const auto listOrMap = [](const rt::Object* o) {
    switch (o->objectKind()) {
      case rt::ObjectKind::Array:
      case rt::ObjectKind::List:
      case rt::ObjectKind::StringMap:
      case rt::ObjectKind::IntMap:
      case rt::ObjectKind::ObjectMap: return true;
      default: return false;
    }
  };
  int owner = array;
  for (rt::Object* o = reach.objectAt(owner); o && listOrMap(o); o = owner >= 0 ? reach.objectAt(owner) : nullptr)
    owner = reach.parentOf(owner);
  if (owner < 0) return std::nullopt;
  const rt::Object* o = reach.objectAt(owner);
  if (o && o->objectKind() != rt::ObjectKind::Instance) return std::nullopt;
  const std::string from = reach.pathOf(owner), way = reach.pathOf(array).substr(from.size());
  return std::pair{o ? o->getClass()->name().text() : from, std::regex_replace(way, std::regex("\\[[0-9]+\\]"), "[]")};
}

// Walks from the first play state, then finds which holders the second reaches as well.
Reached walk(const rt::Ref<PlayState>& first, const std::function<rt::Ref<PlayState>()>& second) {
  struct Holder {
    int node;
    gametest::NumberFields numbers;
    std::vector<Field> fields;
  };
  std::map<std::string, Holder> byClass;  // by class name, so the batches stay put
  std::map<std::string, std::vector<Field>> slotsByClass;
  std::map<std::string, std::pair<rt::Ref<rt::ArrayBase>, Slot>> slotsByArray;  // by its key
  rt::Reach reach = reachFrom(first);
  reach.run([&](const rt::Reach::Met& m) {
    if (m.value.isNumber() && m.via == rt::Reach::Via::Element) {
      const auto owner = arrayOwner(reach, m.holder);
      const std::string path = reach.pathOf(m);
      if (!owner || path.find(".keys() (") != std::string::npos) return true;
      auto array = rt::Ref<rt::ArrayBase>(dynamic_cast<rt::ArrayBase*>(reach.objectAt(m.holder)));
      if (!array || !slotsByArray.try_emplace(owner->first + owner->second, array, Slot{array, m.index, m.value}).second)
        return true;
      slotsByClass[owner->first].push_back({path, luaSetter(path)});
      return true;
    }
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
  for (auto& [name, slots] : slotsByClass) reached.classes.push_back(std::move(slots));
  for (auto& [key, held] : slotsByArray)
    if (again.nodeOf(held.first.get()) >= 0) reached.sharedSlots.push_back(std::move(held.second));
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
    putBack();
    gametest::NumberMisuseTest::TearDown();
  }
  void putBack() const {
    for (const gametest::NumberFields& numbers : reached_.shared) numbers.putBack();
    for (const Slot& slot : reached_.sharedSlots) slot.putBack();
  }

  // A song played with the fields given the number; the shared numbers are put back after.
  void playWith(const std::vector<Field>& fields, const Number& number, bool lua) {
    for (gametest::NumberFields& numbers : reached_.shared) numbers.readAll();
    startScript(misuseScript(fields, number, lua), lua);
    keepsPlaying(std::all_of(fields.begin(), fields.end(), [](const Field& f) { return f.songMoves; }));
    putBack();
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
  size_t fields = 0, luaFields = 0, slots = 0;
  for (const std::vector<Field>& batch : all)
    for (const Field& f : batch) ++fields, luaFields += !f.lua.empty(), slots += f.hscript.back() == ']';
  RecordProperty("fields", static_cast<int>(fields));
  RecordProperty("lua_fields", static_cast<int>(luaFields));
  RecordProperty("array_slots", static_cast<int>(slots));
  EXPECT_GT(slots, 20u);
  vxtest::Watchdog watchdog(std::chrono::seconds(30));
  gametest::playEachBatch(
      all, std::string(" given ") + number.hscript + " by " + language.name,
      [&](const std::vector<Field>& batch) { playWith(batch, number, language.lua); },
      [](const Field& f) { return f.hscript; }, watchdog);
}

VX_EACH_NUMBER_IN_EACH_LANGUAGE(EveryReachedNumber);

}  // namespace

namespace {

class FrameIndices : public gametest::NumberMisuseTest {
 protected:
  // The playing animation's frame indices.
  std::vector<int32_t> framesOfDad() const {
    const auto& anim = game->dad->animation->get_curAnim();
    return anim && anim->frames.get() ? anim->frames.get()->items() : std::vector<int32_t>{};
  }
};

std::string withIndex(std::string code, int32_t index) {
  for (size_t at = code.find('$'); at != std::string::npos; at = code.find('$', at))
    code.replace(at, 1, std::to_string(index));
  return code;
}

// A frame index a script writes into an animation's list, each way it has in each language:
// one past the sprite's sheet, or below it, is refused with a line where it is written, the
// list keeps what it held, and the song plays on with the animation stepping through it. The
// sheet's last frame is taken.
TEST_F(FrameIndices, OnePastTheSheetIsRefusedWhereItIsWritten) {
  struct Case {
    const char* hscript;
    const char* lua;  // "" where the bridge has no such way
  };
  const Case cases[] = {
      {"game.dad.animation.curAnim.frames[0] = $;", "setProperty('dad.animation.curAnim.frames[0]', $)"},
      {"game.dad.animation.curAnim.frames.push($);", "callMethod('dad.animation.curAnim.frames.push', {$})"},
      {"game.dad.animation.curAnim.frames.insert(0, $);",
       "callMethod('dad.animation.curAnim.frames.insert', {0, $})"},
      {"game.dad.animation.curAnim.frames.unshift($);", ""},
      {"game.dad.animation.curAnim.frames = [0, $];", "setProperty('dad.animation.curAnim.frames', {0, $})"},
  };
  start("", false);
  const int32_t sheet = game->dad->animation->get_numFrames();
  const std::vector<int32_t> held = framesOfDad();
  ASSERT_GT(sheet, 1);
  ASSERT_FALSE(held.empty());
  for (const Case& c : cases) {
    for (const bool lua : {false, true}) {
      if (lua && !*c.lua) continue;
      for (const int32_t index : {999999, sheet, -1}) {
        const std::string code = withIndex(lua ? c.lua : c.hscript, index);
        SCOPED_TRACE(code);
        const std::vector<std::string> errors = start(code, lua);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find("Cannot put the frame " + std::to_string(index) +
                                 ": a frame index must be from 0 to " + std::to_string(sheet - 1)),
                  std::string::npos)
            << errors[0];
        EXPECT_EQ(framesOfDad(), held);
        playsOn(60);
        if (HasFatalFailure()) return;
      }
      const std::string last = withIndex(lua ? c.lua : c.hscript, sheet - 1);
      SCOPED_TRACE(last);
      EXPECT_TRUE(start(last, lua).empty());
      const std::vector<int32_t> now = framesOfDad();
      EXPECT_NE(std::find(now.begin(), now.end(), sheet - 1), now.end());
      playsOn(60);
      if (HasFatalFailure()) return;
    }
  }
}

}  // namespace
