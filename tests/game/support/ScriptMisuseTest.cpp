/*
 * Catches the failures of a play, turns HScript paths into Lua bridge paths, and finds and
 * restores the numbers that scripts can leave changed. For the last, lastingNumbers() walks what a
 * play state reaches, has a second state made and keeps the holders both reach, then adds the
 * writable number statics of the registered classes. The NumberFields it returns are snapshots
 * whose putBack() undoes later changes.
 */
#include "game/support/ScriptMisuseTest.h"

#include <gtest/gtest-spi.h>

#include <cstring>
#include <map>

#include "runtime/Reach.h"

namespace gametest {
RT_REGISTER(PassCounter)
void PassCounter::bind(rt::ClassBuilder<PassCounter>&) {}

std::vector<std::string> failuresOf(const std::function<void()>& play) {
  ::testing::TestPartResultArray results;
  {
    // Failures go to results until this scope closes; results is declared outside it so they can
    // be read afterwards.
    const ::testing::ScopedFakeTestPartResultReporter intercept(
        ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
    // An error the engine lets out of a frame ends the game: the play's failure.
    try {
      play();
    } catch (const std::exception& e) {
      ADD_FAILURE() << "the frame let out the error \"" << e.what() << "\"";
    }
  }
  std::vector<std::string> failures;
  for (int i = 0; i < results.size(); ++i)
    if (results.GetTestPartResult(i).failed()) failures.emplace_back(results.GetTestPartResult(i).message());
  return failures;
}

// For example, game.items.get("a").x loses its root and becomes items.a.x: the text before .get is
// copied, the key is joined with a dot, and the scan goes on after the closing bracket.
std::optional<LuaPath> luaPathOf(const std::string& hscript) {
  LuaPath out;
  std::string path;
  const auto from = [&](const char* root, const char* cls) {
    if (hscript.rfind(root, 0) != 0) return false;
    out.fromClass = cls;
    path = hscript.substr(std::strlen(root));
    return true;
  };
  if (!from("game.", "") && !from("VxG.", "vexel.VxG") && !from("PlayState.", "states.PlayState")) return std::nullopt;
  for (size_t at = 0; at < path.size();) {
    const size_t get = path.find(".get(\"", at);
    if (get == std::string::npos) {
      out.path += path.substr(at);
      break;
    }
    const size_t end = path.find("\")", get);
    const std::string key = path.substr(get + 6, end - get - 6);
    // An unclosed key leaves end at npos; substr has merely clipped to the text's end, and the
    // path is refused here. So is a key with a dot, bracket, quote or backslash, which would not
    // read as one plain step.
    if (end == std::string::npos || key.find_first_of(".[]\"\\'") != std::string::npos) return std::nullopt;
    out.path += path.substr(at, get - at) + "." + key;
    at = end + 2;
  }
  return out;
}

// With no holder, cls must be set; a static that cannot be read gives a default Value.
rt::Value NumberFields::read(const rt::String& name) const {
  return holder ? rt::Reflect::getProperty(rt::Value(holder), name)
                : rt::Reflect::getStatic(*cls, name, rt::Access::Property).value_or(rt::Value());
}

void NumberFields::readAll() {
  for (auto& [name, value] : values) value = read(name);
}

void NumberFields::putBack() const {
  for (const auto& [name, value] : values) {
    const double now = read(name).toFloat(), was = value.toFloat();
    // Bits are compared, not values: an unchanged NaN is skipped although NaN != NaN, while 0.0
    // turned into -0.0 is restored. Skipping also avoids needless property writes.
    if (std::memcmp(&now, &was, sizeof now) == 0) continue;
    if (holder) rt::Reflect::setProperty(rt::Value(holder), name, value);
    else rt::Reflect::setStatic(*cls, name, value, rt::Access::Property);
  }
}

namespace {
bool writable(const rt::Member* m) { return m && (m->write || m->setter); }
bool writable(const rt::StaticMemberInfo* s) { return s && (s->write || s->setter); }

// The roots carry the same three names that luaPathOf() accepts as prefixes.
rt::Reach reachFrom(const rt::Ref<states::PlayState>& game) {
  rt::Reach reach(rt::Reach::Fields::ByName);
  reach.addRoot(rt::Value(game), rt::String("game"));
  reach.addStatics(&states::PlayState::staticClass(), rt::String("PlayState"));
  reach.addStatics(&vexel::VxG::staticClass(), rt::String("VxG"));
  return reach;
}
}  // namespace

std::vector<NumberFields> lastingNumbers(const rt::Ref<states::PlayState>& first,
                                         const std::function<rt::Ref<states::PlayState>()>& second) {
  // Each entry's Ref keeps its holder alive while second() replaces the state, so no new object
  // can take a recorded address and pass for the old one.
  std::map<const rt::Object*, NumberFields> byHolder;
  rt::Reach reach = reachFrom(first);
  reach.run([&](const rt::Reach::Met& m) {
    if (!m.value.isNumber() || m.via != rt::Reach::Via::Field || !m.holderClass) return true;
    rt::Object* holder = reach.objectAt(m.holder);
    if (!holder || holder->objectKind() != rt::ObjectKind::Instance) return true;
    if (!writable(holder->getClass()->findMember(m.name))) return true;
    NumberFields& fields = byHolder.try_emplace(holder, NumberFields{rt::Ref<rt::Object>(holder), holder->getClass(), {}})
                               .first->second;
    // Instance values are recorded before second() runs, the statics further down only after it.
    fields.values.emplace_back(m.name, m.value);
    return true;
  });
  rt::Ref<states::PlayState> next = second();
  rt::Reach again = reachFrom(next);
  again.run([](const rt::Reach::Met&) { return true; });
  std::vector<NumberFields> lasting;
  // A holder the second walk did not meet belonged to the first state alone and is dropped.
  for (auto& [holder, fields] : byHolder)
    if (again.nodeOf(holder) >= 0) lasting.push_back(std::move(fields));
  for (const rt::String& name : rt::ClassRegistry::names()) {
    const rt::ClassInfo* cls = rt::ClassRegistry::find(name);
    if (!cls || cls->isInterface()) continue;
    NumberFields statics{nullptr, cls, {}};
    for (const rt::StaticMemberInfo& s : cls->statics_) {
      // A static must be readable as well as writable, or there would be no value to put back.
      if (!writable(&s) || (!s.read && !s.getter)) continue;
      const rt::Value value = statics.read(s.name);
      if (value.isNumber()) statics.values.emplace_back(s.name, value);
    }
    if (!statics.values.empty()) lasting.push_back(std::move(statics));
  }
  return lasting;
}

}  // namespace gametest
