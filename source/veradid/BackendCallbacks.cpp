// The script callbacks of backend classes: achievements and the presence client. Those
// classes sit a layer below the script bridge and reach these through their hooks,
// set here at start-up.
#include "runtime/Function.h"
#include "source/backend/Achievements.h"
#include "source/backend/DiscordClient.h"
#include "source/veradid/JambleLua.h"
#include "source/veradid/Lua_helper.h"
#include "source/veradid/ScriptArgs.h"

namespace veradid {

namespace {

using backend::Achievements;

// Opaque red as alpha, red, green, blue; the cast is needed because the literal doesn't fit a
// signed 32-bit integer.
constexpr int32_t kRed = static_cast<int32_t>(0xFFFF0000);

// The callback's answer for a defined key, else the problem in red (debug mode only).
template <class F>
rt::Value forDefined(const char* callback, const rt::String& name, rt::Value unknown, F answer) {
  // The answer function runs only for a defined key, so the achievement calls below never get an
  // undefined one from here. The script receives the given fallback instead: -1 for the score
  // callbacks, null for the unlock ones.
  if (!Achievements::exists(name)) {
    JambleLua::luaTrace(rt::String(callback) + ": Couldnt find achievement: " + name, false, false, kRed);
    return unknown;
  }
  return answer();
}

rt::Value callback(rt::Value (*body)(const ScriptArgs&)) {
  // Captures the function pointer by value, so the closure stays valid after this helper returns.
  // Only lambdas without captures can be passed, as others don't convert to a plain function
  // pointer.
  return rt::closure([body](rt::Args args) { return body(ScriptArgs(args)); });
}

void addAchievementCallbacks(const rt::Value& script) {
  // The script arrives as a general value because the hook's owner doesn't know the bridge class;
  // anything other than a JambleLua throws.
  const rt::Ref<JambleLua> lua = script.as<JambleLua>();
  if (!lua) rt::throwNullObject();
  lua->addGlobalCallback("getAchievementScore", callback([](const ScriptArgs& a) {
    const rt::String name = a.text(0);
    // The inner lambda may hold the name by reference because forDefined calls it before
    // returning.
    return forDefined("getAchievementScore", name, rt::Value(-1), [&] { return rt::Value(Achievements::getScore(name)); });
  }));
  lua->addGlobalCallback("setAchievementScore", callback([](const ScriptArgs& a) {
    const rt::String name = a.text(0);
    // A left-out amount counts as 1 and a left-out flag as true; the add callback below uses the
    // same defaults.
    return forDefined("setAchievementScore", name, rt::Value(-1),
                      [&] { return rt::Value(Achievements::setScore(name, a.number(1, 1), a.flag(2, true))); });
  }));
  lua->addGlobalCallback("addAchievementScore", callback([](const ScriptArgs& a) {
    const rt::String name = a.text(0);
    return forDefined("addAchievementScore", name, rt::Value(-1),
                      [&] { return rt::Value(Achievements::addScore(name, a.number(1, 1), a.flag(2, true))); });
  }));
  lua->addGlobalCallback("unlockAchievement", callback([](const ScriptArgs& a) {
    const rt::String name = a.text(0);
    return forDefined("unlockAchievement", name, rt::Value(), [&] { return rt::Value(Achievements::unlock(name)); });
  }));
  lua->addGlobalCallback("isAchievementUnlocked", callback([](const ScriptArgs& a) {
    const rt::String name = a.text(0);
    return forDefined("isAchievementUnlocked", name, rt::Value(), [&] { return rt::Value(Achievements::isUnlocked(name)); });
  }));
  // Skips forDefined, since an undefined key is a normal answer here and should print no message.
  lua->addGlobalCallback("achievementExists",
                         callback([](const ScriptArgs& a) { return rt::Value(Achievements::exists(a.text(0))); }));
}

void addPresenceCallbacks(lua_State* lua) {
  using backend::DiscordClient;
  Lua_helper::add_callback(lua, "changeDiscordPresence", rt::closure([](rt::Args args) {
    // Scripts may pass fewer arguments than five, so a missing one reads as null instead of
    // running past the end.
    auto arg = [&](size_t i) { return i < args.size() ? args[i] : rt::Value(); };
    // Null stays a null string rather than being converted to text.
    auto textArg = [&](size_t i) { return arg(i).isNull() ? rt::String() : arg(i).toText(); };
    DiscordClient::changePresence(textArg(0), textArg(1), textArg(2), arg(3), arg(4));
    return rt::Value();
  }));
  Lua_helper::add_callback(lua, "changeDiscordClientID", rt::closure([](rt::Args args) {
    const rt::Value id = args.empty() ? rt::Value() : args[0];
    // Called with no id or a null one, it goes back to the default client ID.
    DiscordClient::set_clientID(id.isNull() ? DiscordClient::_defaultID : id.toText());
    return rt::Value();
  }));
}

// Exists for its initialiser, which runs during static initialisation and stores both hooks; the
// value itself isn't read here.
const bool hooksSet = [] {
  Achievements::luaCallbacks = &addAchievementCallbacks;
  backend::DiscordClient::luaCallbacks = &addPresenceCallbacks;
  return true;
}();

}  // namespace

}  // namespace veradid
