#include "source/veradid/JambleLua.h"

#include "platform/scriptkit/ScriptKit.h"

#include <lua.hpp>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <exception>
#include <functional>
#include <string>
#include <vector>

#include "platform/gale/Application.h"
#include "platform/gale/System.h"
#include "platform/gale/Window.h"
#include "runtime/CallStack.h"
#include "runtime/Error.h"
#include "runtime/FileSystem.h"
#include "runtime/FrameTime.h"
#include "runtime/GoneFunction.h"
#include "runtime/NativeStack.h"
#include "runtime/Num.h"
#include "runtime/PathCheck.h"
#include "runtime/ScriptClock.h"
#include "runtime/StringTools.h"
#include "runtime/Trace.h"
#include "source/backend/ClientPrefs.h"
#include "source/backend/Mods.h"
#include "source/backend/Paths.h"
#include "source/states/PlayState.h"
#include "source/veradid/HScript.h"
#include "source/veradid/LuaConvert.h"
#include "source/veradid/LuaPatterns.h"
#include "source/veradid/LuaUtils.h"
#include "source/veradid/Lua_helper.h"
#include "vexel/VxCamera.h"

namespace veradid {

RT_REGISTER(JambleLua)
void JambleLua::bind(rt::ClassBuilder<JambleLua>& c) {
  // The Lua state handle is not bound: no dynamic value stands for it, and a handle a
  // script wrote by name would later be run as a state.
  c.field("camTarget", &JambleLua::camTarget);
  c.field("scriptName", &JambleLua::scriptName);
  c.field("modFolder", &JambleLua::modFolder);
  c.field("closed", &JambleLua::closed);
  c.field("hscript", &JambleLua::hscript);
  c.field("callbacks", &JambleLua::callbacks);
  c.field("lastCalledFunction", &JambleLua::lastCalledFunction);
  c.field("runtimeShaders", &JambleLua::runtimeShaders);
  c.method("set", &JambleLua::set, {"variable", "data"});
  c.method("call", &JambleLua::callList, {"func", "args"});
  c.method("stop", &JambleLua::stop);
  c.method("findScript", &JambleLua::findScript, {"scriptFile", {"ext", ".lua"}});
  c.method("initLuaShader", &JambleLua::initLuaShader, {"name", {"glslVersion", 120}});
  c.method("getErrorMessage", &JambleLua::getErrorMessage, {{"status", 0}});
  c.method("oldTweenFunction", &JambleLua::oldTweenFunction,
           {"tag", "vars", "tweenValue", "duration", "ease", "funcName"});
  c.method("addLocalCallback", &JambleLua::addLocalCallback, {"name", "myFunction"});
  c.staticMethod("getBool", &JambleLua::getBool, {"variable"});
  c.staticMethod("luaTrace", &JambleLua::luaTrace,
                 {"text", {"ignoreCheck", false}, {"deprecated", false}, {"color", static_cast<int32_t>(0xFFFFFFFF)}});
  c.staticField("customFunctions", &JambleLua::customFunctions);
  c.staticField("lastCalledScript", &JambleLua::lastCalledScript);
  // Read-only by name: a script must not lift its own limits.
  c.staticProperty("timeBudget", +[] { return JambleLua::timeBudget; });
  c.staticProperty("memoryLimit", +[] { return JambleLua::memoryLimit; });
  c.constructor<rt::String>({"scriptName"});
}

rt::Ref<JambleLua::FunctionMap> JambleLua::customFunctions = rt::make<JambleLua::FunctionMap>();
rt::Ref<JambleLua> JambleLua::lastCalledScript;
double JambleLua::timeBudget = 1;
double JambleLua::frameTimeBudget = 2;
double JambleLua::memoryLimit = 256.0 * 1024 * 1024;

// What a state has used of its limits: kept by its allocator and read by its count hook.
struct LuaStateLimits {
  size_t used = 0;
  int entered = 0;  // the game's steps and calls on the state now running, nested included
  rt::ScriptClock::time_point started;  // of the outermost of them
  // What the outermost of them took in this frame, shared with the interpreters it makes.
  std::shared_ptr<rt::FrameTime> frameTime = std::make_shared<rt::FrameTime>();
  int resumes = 0;  // coroutines now running inside coroutines
  rt::HeapAccount callbacksMade;  // the game's heap the script's callbacks made and is still alive
  bool outOfMemory = false;
  bool outOfAllScriptsMemory = false;  // past what all scripts may hold together
  bool outOfTime = false;       // a call's budget
  bool outOfFrameTime = false;  // a frame's
  bool exceeded() const { return outOfMemory || outOfTime || outOfFrameTime; }
};

namespace {

int32_t nestedDepth = 0;

// The registry slot that names a state's script: its address is the key.
char ownerKey;

// ---- limits ----

using Limits = LuaStateLimits;

// Lua instructions between two looks at the clock.
constexpr int kInstructionsPerCheck = 1000;
// Coroutines resumed inside one another nest native frames, and an error from the
// innermost grows by a position at each level on its way out: a few hundred is deep.
constexpr int kMaxNestedCoroutines = 200;

// Past the memory limit a block is refused (Lua's own memory error) and the script is
// marked for stopping; freeing and shrinking always succeed.
void* allocate(void* ud, void* block, size_t oldSize, size_t newSize) {
  auto* limits = static_cast<Limits*>(ud);
  const size_t had = block ? oldSize : 0;
  const auto grows = static_cast<int64_t>(newSize) - static_cast<int64_t>(had);
  if (newSize == 0) {
    std::free(block);
    limits->used -= had;
    rt::HeapAccount::holdOutside(-grows);
    return nullptr;
  }
  if (newSize > had &&
      static_cast<double>(limits->used - had + newSize) + static_cast<double>(limits->callbacksMade.bytes()) >
          JambleLua::memoryLimit) {
    limits->outOfMemory = true;
    return nullptr;
  }
  // The state's memory counts with what all scripts hold together.
  if (grows > 0 && !rt::HeapAccount::holdOutside(grows)) {
    limits->outOfMemory = limits->outOfAllScriptsMemory = true;
    return nullptr;
  }
  void* moved = std::realloc(block, newSize);
  if (moved) {
    limits->used = limits->used - had + newSize;
    if (grows < 0) rt::HeapAccount::holdOutside(grows);
  } else if (grows > 0) {
    rt::HeapAccount::holdOutside(-grows);
  }
  return moved;
}

Limits* limitsOf(lua_State* state) {
  void* ud = nullptr;
  return lua_getallocf(state, &ud) == &allocate ? static_cast<Limits*>(ud) : nullptr;
}

// Past a limit every instruction fails from then on, so no pcall of the script's own
// keeps it running, and the error climbs out to the game's call.
void budgetHook(lua_State* state, lua_Debug*) { JambleLua::checkLimits(state); }

int panic(lua_State* state) {
  const char* text = lua_tostring(state, -1);
  RT_TRACE(rt::String("Unprotected Lua error: ") + rt::String(text ? text : ""));
  return 0;
}

// Runs body inside a protected Lua call on the state: a Lua error (out of memory, a
// metamethod) and a thrown game error both end it and come back as the message; the
// status is 0 when the body ran through.
struct Protected {
  const std::function<void(lua_State*)>* body;
  std::string error;
  bool thrown = false;
};

int runProtected(lua_State* state) {
  auto* p = static_cast<Protected*>(lua_touserdata(state, 1));
  lua_settop(state, 0);
  try {
    (*p->body)(state);
  } catch (const std::exception& e) {
    p->thrown = true;
    p->error = rt::caughtValue(e).toText().text();
  }
  return 0;
}

// Frames a script state has on its stack (LuaJIT finds a level by walking to it).
int stackDepth(lua_State* state) {
  lua_Debug ar;
  int known = 0, past = 1;
  while (lua_getstack(state, past - 1, &ar)) {
    known = past;
    past *= 2;
  }
  while (past - known > 1) {
    const int mid = known + (past - known) / 2;
    if (lua_getstack(state, mid - 1, &ar)) known = mid;
    else past = mid;
  }
  return known;
}

// A step into a script state among the thread's script calls, for the call stack of an
// error raised meanwhile: the state's script frames above the depth it had when the step
// began (the bridge's own and the libraries' functions have no line).
class StepIntoState final : public rt::ScriptFrames {
 public:
  static constexpr int kMostLevels = 256;  // a level is found by walking to it
  explicit StepIntoState(lua_State* state) : rt::ScriptFrames(state), state_(state), depth_(stackDepth(state)) {}
  void record(std::vector<rt::ScriptPosition>& out, const rt::ScriptFrames* inner) const override {
    const int now = stackDepth(state_);
    const int first = inner ? now - static_cast<const StepIntoState*>(inner)->depth_ : 0;
    const int last = std::min(now - depth_, first + kMostLevels);
    for (int level = std::max(first, 0); level < last; ++level) {
      lua_Debug ar;
      if (!lua_getstack(state_, level, &ar) || !lua_getinfo(state_, "Sl", &ar)) break;
      if (ar.currentline <= 0) continue;
      out.push_back({rt::String(ar.source && ar.source[0] == '@' ? ar.source + 1 : ar.short_src), ar.currentline});
    }
  }

 private:
  lua_State* state_;
  int depth_;
};

int protect(lua_State* state, const std::function<void(lua_State*)>& body, std::string* error = nullptr) {
  const StepIntoState step(state);
  Protected p{&body, {}, false};
  const int base = lua_gettop(state);
  // The time budget runs from the outermost step into the state, whose time counts in the
  // state's frame; past the frame's budget, the state's next instruction fails.
  Limits* limits = limitsOf(state);
  if (limits && limits->entered++ == 0) {
    limits->started = rt::ScriptClock::now();
    limits->frameTime->start(limits->started);
  }
  int status;
  {
    const rt::FrameTime::Running running(limits ? limits->frameTime.get() : nullptr);
    status = lua_cpcall(state, &runProtected, &p);
  }
  if (limits && --limits->entered == 0 && limits->frameTime->end(JambleLua::frameTimeBudget) && !limits->exceeded()) {
    limits->outOfFrameTime = true;
    lua_sethook(state, &budgetHook, LUA_MASKCOUNT, 1);
  }
  if (status != 0) {
    if (error) {
      const char* text = lua_tostring(state, -1);
      *error = text ? text : "";
    }
    lua_settop(state, base);
    return status;
  }
  if (p.thrown) {
    if (error) *error = p.error;
    return LUA_ERRRUN;
  }
  return 0;
}

// ---- coroutines ----

// A resume (coroutine.resume, or the function coroutine.wrap made; upvalue 1) counted
// against the nesting limit; its results and errors are the original's. Past the limit
// resume answers false and the message, and a wrapped function raises it.
int countedResume(lua_State* state, bool raises) {
  Limits* limits = limitsOf(state);
  if (limits && limits->resumes >= kMaxNestedCoroutines) {
    if (raises) return luaL_error(state, "C stack overflow");
    lua_pushboolean(state, 0);
    lua_pushliteral(state, "C stack overflow");
    return 2;
  }
  lua_pushvalue(state, lua_upvalueindex(1));
  lua_insert(state, 1);
  if (limits) ++limits->resumes;
  const int status = lua_pcall(state, lua_gettop(state) - 1, LUA_MULTRET, 0);
  if (limits) --limits->resumes;
  if (status != 0) return lua_error(state);
  return lua_gettop(state);
}

int resume(lua_State* state) { return countedResume(state, false); }
int resumeWrapped(lua_State* state) { return countedResume(state, true); }

int wrap(lua_State* state) {
  lua_pushvalue(state, lua_upvalueindex(1));
  lua_insert(state, 1);
  lua_call(state, lua_gettop(state) - 1, 1);
  lua_pushcclosure(state, &resumeWrapped, 1);
  return 1;
}

void countResumes(lua_State* state) {
  lua_getfield(state, LUA_GLOBALSINDEX, LUA_COLIBNAME);
  lua_getfield(state, -1, "resume");
  lua_pushcclosure(state, &resume, 1);
  lua_setfield(state, -2, "resume");
  lua_getfield(state, -1, "wrap");
  lua_pushcclosure(state, &wrap, 1);
  lua_setfield(state, -2, "wrap");
  lua_pop(state, 1);
}

bool startsWithAbsolute(const rt::String& path) {
  const std::string& text = path.bytes();
  return rt::Path::isAbsolute(path) || (!text.empty() && (text[0] == '/' || text[0] == '\\')) ||
         (text.size() > 1 && text[1] == ':');
}

// ---- the sandbox's loaders ----

// The resolved file a script may read, or empty with the reason.
std::string readableScriptFile(lua_State* state, std::string& why) {
  if (lua_type(state, 1) != LUA_TSTRING) {
    why = "a file path is needed";
    return {};
  }
  try {
    const rt::String path(lua_tostring(state, 1));
    if (!JambleLua::isScriptPath(path)) {
      why = "cannot open " + path.text() + " (outside the game folder)";
      return {};
    }
    return rt::PathCheck::resolve(path).text();
  } catch (const std::exception& e) {
    why = rt::caughtValue(e).toText().text();
    return {};
  }
}

// Loads a text chunk from the file as Lua's own file loader names it, but read through the
// checked file layer: a pipe, a device or a file too large fails with the reason pushed.
int loadScriptFile(lua_State* state, const std::string& file) {
  std::string text;
  try {
    text = rt::FileSystem::readText(rt::String(file.c_str())).bytes();
  } catch (const std::exception& e) {
    const std::string why = "cannot read " + rt::caughtValue(e).toText().text();
    lua_pushlstring(state, why.data(), why.size());
    return LUA_ERRFILE;
  }
  const std::string name = "@" + file;
  return luaL_loadbufferx(state, text.data(), text.size(), name.c_str(), "t");
}

int safeLoadFile(lua_State* state) {
  std::string why;
  const std::string file = readableScriptFile(state, why);
  if (file.empty()) {
    lua_pushnil(state);
    lua_pushlstring(state, why.data(), why.size());
    return 2;
  }
  if (loadScriptFile(state, file) != 0) {
    lua_pushnil(state);
    lua_insert(state, -2);
    return 2;
  }
  return 1;
}

int safeDoFile(lua_State* state) {
  int status;
  {
    std::string why;
    const std::string file = readableScriptFile(state, why);
    if (file.empty()) {
      lua_pushlstring(state, why.data(), why.size());
      status = -1;
    } else {
      status = loadScriptFile(state, file);
    }
  }
  if (status != 0) return lua_error(state);
  const int base = lua_gettop(state) - 1;
  lua_call(state, 0, LUA_MULTRET);
  return lua_gettop(state) - base;
}

// Text-only forms of the base loaders; the originals stay reachable only as upvalues.
const char* kWrapLoaders = R"(
local rawload = load
load = function(chunk, name, mode, ...) return rawload(chunk, name, "t", ...) end
loadstring = function(text, name) return rawload(text, name, "t") end
)";

void openSafeLibraries(lua_State* state) {
  const luaL_Reg libraries[] = {
      {"", luaopen_base},          {LUA_TABLIBNAME, luaopen_table}, {LUA_STRLIBNAME, luaopen_string},
      {LUA_MATHLIBNAME, luaopen_math}, {LUA_BITLIBNAME, luaopen_bit}, {LUA_JITLIBNAME, luaopen_jit},
      {LUA_OSLIBNAME, luaopen_os}, {LUA_DBLIBNAME, luaopen_debug},
  };
  for (const luaL_Reg& lib : libraries) {
    lua_pushcfunction(state, lib.func);
    lua_pushstring(state, lib.name);
    lua_call(state, 1, 0);
  }
  // The compiler is off (the time budget's hook never runs inside compiled code; opening
  // its library turned it on), and its controls are out of reach.
  luaJIT_setmode(state, 0, LUAJIT_MODE_ENGINE | LUAJIT_MODE_OFF);
  lua_pushnil(state);
  lua_setfield(state, LUA_GLOBALSINDEX, LUA_JITLIBNAME);

  auto keepOnly = [state](const char* library, std::initializer_list<const char*> names) {
    lua_getfield(state, LUA_GLOBALSINDEX, library);
    const int full = lua_gettop(state);
    lua_newtable(state);
    for (const char* name : names) {
      lua_getfield(state, full, name);
      lua_setfield(state, -2, name);
    }
    lua_setfield(state, LUA_GLOBALSINDEX, library);
    lua_pop(state, 1);
  };
  keepOnly(LUA_OSLIBNAME, {"clock", "date", "time", "difftime"});
  keepOnly(LUA_DBLIBNAME, {"traceback"});
  luapatterns::install(state, &JambleLua::checkLimits);
  countResumes(state);

  if (luaL_loadbuffer(state, kWrapLoaders, std::char_traits<char>::length(kWrapLoaders), "=loaders") != 0)
    lua_error(state);
  lua_call(state, 0, 0);
  lua_pushcfunction(state, &safeLoadFile);
  lua_setfield(state, LUA_GLOBALSINDEX, "loadfile");
  lua_pushcfunction(state, &safeDoFile);
  lua_setfield(state, LUA_GLOBALSINDEX, "dofile");
}

void writeLine(const rt::String& text) { RT_TRACE(text); }

}  // namespace

// ---- Lua functions held by the game ----

// A Lua function value: a registry reference of its script, called protected, and
// never once that script's state is closed.
class LuaFunction final : public rt::Function, public rt::OutlivesItsScript {
 public:
  LuaFunction(JambleLua* script, int ref) : script_(rt::WeakRef<JambleLua>(rt::Ref<JambleLua>(script))), ref_(ref) {
    ++script->functionRefs_;
  }
  ~LuaFunction() override {
    rt::Ref<JambleLua> script = script_.lock();
    if (!script) return;
    --script->functionRefs_;
    if (script->lua) luaL_unref(script->lua, LUA_REGISTRYINDEX, ref_);
  }
  bool gone() const override {
    const rt::Ref<JambleLua> script = script_.lock();
    return !script || !script->lua || script->closed;
  }
  rt::Value call(rt::Args args) override {
    rt::Ref<JambleLua> script = script_.lock();
    if (!script || !script->lua || script->closed) return rt::Value();
    if (nestedDepth >= JambleLua::kMaxNestedCalls) return rt::Value();
    lua_State* state = script->lua;
    rt::Value result;
    std::string error;
    script->enterCall();
    const int status = protect(state, [&](lua_State* s) {
      lua_rawgeti(s, LUA_REGISTRYINDEX, ref_);
      int pushed = 0;
      for (const rt::Value& v : args) {
        if (!lua_checkstack(s, 2)) break;
        if (luaconvert::push(s, v)) ++pushed;
      }
      if (lua_pcall(s, pushed, 1, 0) != 0) {
        const char* text = lua_tostring(s, -1);
        error = text ? text : "Runtime Error";
        return;
      }
      result = luaconvert::read(s, -1);
    }, &error);
    script->leaveCall("function value");
    if (!error.empty() || status != 0) {
      if (script->stoppedFor.isNull())
        JambleLua::luaTrace(rt::String("ERROR (function value): ") + rt::String(error), false, false,
                            static_cast<int32_t>(0xFFFF0000));
      result = rt::Value();
    }
    script->closeWhenIdle();
    return result;
  }

 private:
  rt::WeakRef<JambleLua> script_;
  int ref_;
};

JambleLua* JambleLua::ownerOf(lua_State* state) {
  if (!state) return nullptr;
  lua_pushlightuserdata(state, &ownerKey);
  lua_rawget(state, LUA_REGISTRYINDEX);
  auto* owner = static_cast<JambleLua*>(lua_touserdata(state, -1));
  lua_pop(state, 1);
  return owner;
}

rt::Value JambleLua::functionValue(lua_State* state, int index) {
  JambleLua* owner = ownerOf(state);
  if (!owner || !owner->lua) return rt::Value();
  lua_pushvalue(state, index);
  const int ref = luaL_ref(state, LUA_REGISTRYINDEX);
  return rt::Value(rt::make<LuaFunction>(owner, ref));
}

void JambleLua::checkLimits(lua_State* state) {
  Limits* limits = limitsOf(state);
  if (!limits) return;
  if (!limits->exceeded() && limits->entered > 0) {  // only the game's steps are timed
    const rt::ScriptClock::time_point now = rt::ScriptClock::now();
    const std::chrono::duration<double> ran = now - limits->started;
    if (ran.count() > timeBudget) limits->outOfTime = true;
    else if (limits->frameTime->pastAt(now, frameTimeBudget)) limits->outOfFrameTime = true;
  }
  if (limits->exceeded()) {
    lua_sethook(state, &budgetHook, LUA_MASKCOUNT, 1);
    luaL_error(state, limits->outOfMemory ? "the script ran past its memory limit" : "the script ran past its time budget");
  }
  // Library functions that call back into Lua (a sort's comparison, a replacement
  // function) nest native frames that Lua's own stack limit does not see.
  if (rt::nativeStackNearEnd()) luaL_error(state, "C stack overflow");
}

int64_t JambleLua::memoryLeft(lua_State* state) {
  const Limits* limits = limitsOf(state);
  const double left =
      memoryLimit -
      (limits ? static_cast<double>(limits->used) + static_cast<double>(limits->callbacksMade.bytes()) : 0.0);
  return rt::clampToInt<int64_t>(std::clamp(left, 0.0, 9e18));
}

JambleLua::CallbackMemory::CallbackMemory(lua_State* state) : limits_(limitsOf(state)) {
  if (!limits_) return;
  // What the state holds leaves the rest of the limit to what the callbacks made.
  rt::HeapAccount& made = limits_->callbacksMade;
  made.setBudget(static_cast<int64_t>(std::clamp(memoryLimit - static_cast<double>(limits_->used), 0.0, 9e18)));
  scriptkit::ScriptKit::applyAllScriptsMemoryLimit();
  charge_.emplace(made);
}

bool JambleLua::CallbackMemory::reached() const { return limits_ && limits_->callbacksMade.reached(); }

void JambleLua::ranOutOfMemory(lua_State* state) {
  if (Limits* limits = limitsOf(state)) {
    limits->outOfMemory = true;
    if (limits->callbacksMade.reachedAll()) limits->outOfAllScriptsMemory = true;
  }
}

bool JambleLua::isScriptPath(const rt::String& path) {
  if (path.isNull() || path.length() == 0 || startsWithAbsolute(path)) return false;
  return rt::PathCheck::isAllowed(path, rt::PathCheck::Use::Read);
}

bool JambleLua::scriptFileExists(const rt::String& path) {
  return isScriptPath(path) && rt::FileSystem::isFile(path);
}

int32_t JambleLua::nestedCalls() { return nestedDepth; }

JambleLua::JambleLua() = default;

JambleLua::~JambleLua() {
  if (lua) {
    lua_State* state = lua;
    lua = nullptr;
    lua_close(state);
  }
}

void JambleLua::closeState() {
  if (!lua) return;
  lua_State* state = lua;
  lua = nullptr;
  lua_close(state);
  // The interpreter's variables hold this script (its parentLua value): destroying it
  // breaks that cycle.
  if (rt::Ref<HScript> companion = std::move(hscript)) companion->destroy();
}

void JambleLua::enterCall() {
  ++nestedDepth;
  ++running_;
  calls_.emplace_back();
}

void JambleLua::leaveCall(const rt::String& func) {
  --running_;
  --nestedDepth;
  const std::vector<rt::String> refusals = calls_.back().finish();
  calls_.pop_back();
  for (const rt::String& refusal : refusals)
    luaTrace("ERROR (" + func + "): " + refusal, false, false, static_cast<int32_t>(0xFFFF0000));
  // The interpreters it made took its memory past the limit: it stops as past it itself.
  if (limits_ && !limits_->exceeded() && limits_->callbacksMade.reached()) {
    limits_->outOfMemory = true;
    limits_->outOfAllScriptsMemory = limits_->callbacksMade.reachedAll();
  }
  if (!stoppedFor.isNull() || !limits_ || !limits_->exceeded()) return;
  if (limits_->outOfAllScriptsMemory)
    stoppedFor = scriptkit::ScriptKit::allScriptsMemoryText();
  else if (limits_->outOfMemory)
    stoppedFor = "its memory limit of " + rt::Value::exactFloat(memoryLimit / (1024 * 1024)).toText() + " MB";
  else if (limits_->outOfTime)
    stoppedFor = "its time budget of " + rt::Value::exactFloat(timeBudget).toText() + " s a call";
  else
    stoppedFor = "its time budget of " + rt::Value::exactFloat(frameTimeBudget).toText() + " s in one frame";
  const rt::String line = "ERROR (" + func + "): " + scriptName + " was stopped: it ran past " + stoppedFor;
  writeLine(line);
  if (states::PlayState::instance) states::PlayState::instance->addTextToDebug(line, static_cast<int32_t>(0xFFFF0000));
}

bool JambleLua::refusedForAll = false;

void JambleLua::refuseForAllScriptsMemory() {
  closed = true;
  // Said once until a script starts again: copies started each frame would flood the log.
  if (refusedForAll) return;
  refusedForAll = true;
  const rt::String line = "ERROR: " + scriptName + " was not started: " + scriptkit::ScriptKit::tooMuchToStartText();
  writeLine(line);
  if (states::PlayState::instance) states::PlayState::instance->addTextToDebug(line, static_cast<int32_t>(0xFFFF0000));
}

void JambleLua::closeWhenIdle() {
  if ((closed || !stoppedFor.isNull()) && running_ == 0) closeState();
}

void JambleLua::stop() {
  closed = true;
  if (!lua) return;
  if (running_ > 0) return;  // closed when the outermost call returns
  closeState();
}

// ---- construction ----

void JambleLua::construct(const rt::String& script) {
  localName = script;
  scriptName = rt::trim(script);
  // A script that starts copies of itself would fill the memory below each one's limit.
  scriptkit::ScriptKit::applyAllScriptsMemoryLimit();
  if (scriptkit::ScriptKit::tooMuchToStartAnother()) {
    refuseForAllScriptsMemory();
    return;
  }
  limits_ = std::make_unique<LuaStateLimits>();
  lua = lua_newstate(&allocate, limits_.get());
  if (!lua) {
    refuseForAllScriptsMemory();
    return;
  }
  refusedForAll = false;
  lua_atpanic(lua, &panic);
  lua_sethook(lua, &budgetHook, LUA_MASKCOUNT, kInstructionsPerCheck);
  std::string failure;
  const int opened = protect(lua, [this](lua_State* state) {
    lua_pushlightuserdata(state, &ownerKey);
    lua_pushlightuserdata(state, this);
    lua_rawset(state, LUA_REGISTRYINDEX);
    openSafeLibraries(state);
  }, &failure);
  if (states::PlayState::instance) states::PlayState::instance->addLua(rt::Ref<JambleLua>(this));
  if (opened != 0) {
    writeLine(rt::String("Could not open the script's libraries: ") + rt::String(failure));
    closeState();
    return;
  }

  const std::vector<rt::String> parts = scriptName.split("/");
  if (parts.size() > 1 && parts[0] + "/" == "mods/") {
    const rt::String folder = parts[1];
    if (folder == backend::Mods::currentModDirectory || backend::Mods::getGlobalMods()->indexOf(folder) >= 0)
      modFolder = folder;
  }

  setGlobals(script);
  registerCallbacks();

  try {
    // A folder is a path too: reading it fails the load, as an unreadable file does.
    const bool isFile = scriptFileExists(script) || (isScriptPath(script) && rt::FileSystem::isDirectory(script));
    rt::String error;
    if (!load(script, isFile, error)) {
      if (!stoppedFor.isNull()) {
        closeState();
        return;
      }
      if (!error.isNull()) {
        writeLine(error);
        if (gale::Application* app = gale::Application::current(); app && app->window())
          app->window()->alert(error, "Error on lua script!");
        else
          gale::System::alert(error, "Error on lua script!");
        closeState();
        return;
      }
    }
    if (!isFile) localName = "unknown";
  } catch (const std::exception& e) {
    writeLine(rt::caughtValue(e).toText());
    return;
  }
  writeLine(rt::String("lua file loaded succesfully:") + localName);
  call("onCreate");
}

bool JambleLua::load(const rt::String& script, bool isFile, rt::String& error) {
  // A main chunk may load another script, whose main chunk loads the next: the loads nest
  // as calls do, and are bounded the same way, so a script that loads itself at its top
  // level ends with one line, not past the native stack. The script is left unloaded.
  if (nestedDepth >= kMaxNestedCalls || rt::nativeStackNearEnd()) {
    stoppedFor = "too many nested script loads";
    const rt::String line = "ERROR (" + scriptName + "): not loaded: " + stoppedFor;
    writeLine(line);
    if (states::PlayState::instance) states::PlayState::instance->addTextToDebug(line, static_cast<int32_t>(0xFFFF0000));
    return false;
  }
  int status = 0;
  enterCall();
  std::string failure;
  const int ran = protect(lua, [&](lua_State* state) {
    if (isFile) {
      const std::string file = rt::PathCheck::resolve(script).text();
      status = loadScriptFile(state, file);
    } else {
      const std::string& text = script.bytes();
      status = luaL_loadbufferx(state, text.data(), text.size(), text.c_str(), "t");
    }
    if (status == 0) status = lua_pcall(state, 0, LUA_MULTRET, 0);
    if (status != 0) {
      const char* text = lua_tostring(state, -1);
      if (text) failure = text;
      else status = -status;  // no readable message
    }
  }, &failure);
  leaveCall("the script's main chunk");
  if (ran != 0) status = ran;
  if (status == 0) return true;
  error = status > 0 || ran != 0 ? rt::String(failure) : rt::String();
  closeWhenIdle();
  return false;
}

// ---- calls and globals ----

rt::Value JambleLua::callList(const rt::String& func, const rt::Ref<rt::DynArray>& args) {
  if (!args) return call(func);
  rt::ValueList list;
  for (int32_t i = 0; i < args->length(); ++i) list.push_back(args->get(i));
  return call(func, list);
}

rt::Value JambleLua::call(const rt::String& func, rt::Args args) {
  const rt::Value continueValue = LuaUtils::Function_Continue;
  if (closed) return continueValue;
  lastCalledFunction = func;
  lastCalledScript = rt::Ref<JambleLua>(this);
  if (!lua) return continueValue;
  if (nestedDepth >= kMaxNestedCalls) {
    luaTrace(rt::String("ERROR (") + func + "): too many nested script calls", false, false,
             static_cast<int32_t>(0xFFFF0000));
    return continueValue;
  }
  rt::Ref<JambleLua> keep(this);  // a callback may drop the last other reference
  rt::Value result;
  rt::String report;
  bool failed = false;
  int callStatus = 0;
  std::string message;
  enterCall();
  std::string protectError;
  const int ran = protect(lua, [&](lua_State* state) {
    const std::string& name = func.bytes();
    lua_pushlstring(state, name.data(), name.size());
    lua_gettable(state, LUA_GLOBALSINDEX);
    const int type = lua_type(state, -1);
    if (type != LUA_TFUNCTION) {
      if (type != LUA_TNIL) report = rt::String("ERROR (") + func + "): attempt to call a " +
                                     LuaUtils::typeToString(type) + " value";
      lua_pop(state, 1);
      failed = true;
      return;
    }
    int pushed = 0;
    for (const rt::Value& v : args) {
      if (!lua_checkstack(state, 2)) break;
      if (luaconvert::push(state, v)) ++pushed;
    }
    callStatus = lua_pcall(state, pushed, 1, 0);
    if (callStatus != 0) {
      const char* text = lua_isstring(state, -1) ? lua_tostring(state, -1) : nullptr;
      message = text ? text : "";
      lua_pop(state, 1);
      failed = true;
      return;
    }
    result = luaconvert::read(state, -1);
    lua_pop(state, 1);
  }, &protectError);
  leaveCall(func);
  if (ran != 0) {
    writeLine(rt::String(protectError));
    failed = true;
    report = rt::String("ERROR (") + func + "): " + rt::String(protectError);
  } else if (callStatus != 0) {
    rt::String text = rt::trim(rt::String(message));
    if (text.length() == 0) {
      switch (callStatus) {
        case LUA_ERRRUN: text = "Runtime Error"; break;
        case LUA_ERRMEM: text = "Memory Allocation Error"; break;
        case LUA_ERRERR: text = "Critical Error"; break;
        default: text = "Unknown Error"; break;
      }
    }
    report = rt::String("ERROR (") + func + "): " + text;
  }
  // A script stopped at a limit has said so already.
  if (!report.isNull() && stoppedFor.isNull()) luaTrace(report, false, false, static_cast<int32_t>(0xFFFF0000));
  closeWhenIdle();
  if (failed || result.isNull()) return continueValue;
  return result;
}

void JambleLua::set(const rt::String& variable, const rt::Value& data) {
  if (!lua) return;
  std::string error;
  const int status = protect(lua, [&](lua_State* state) {
    const std::string& name = variable.bytes();
    lua_pushlstring(state, name.data(), name.size());
    if (!luaconvert::push(state, data)) lua_pushnil(state);
    lua_settable(state, LUA_GLOBALSINDEX);
  }, &error);
  if (status != 0) writeLine(rt::String(error));
}

rt::String JambleLua::getErrorMessage(int32_t status) {
  rt::String text;
  if (lua) {
    if (lua_gettop(lua) > 0) {
      if (lua_isstring(lua, -1)) {
        size_t length = 0;
        const char* raw = lua_tolstring(lua, -1, &length);
        text = rt::String(std::string_view(raw, length));
      }
      lua_pop(lua, 1);
    }
  }
  if (!text.isNull()) {
    text = rt::trim(text);
    if (text.length() > 0) return text;
  }
  switch (status) {
    case LUA_ERRRUN: return "Runtime Error";
    case LUA_ERRMEM: return "Memory Allocation Error";
    case LUA_ERRERR: return "Critical Error";
    default: return "Unknown Error";
  }
}

rt::Value JambleLua::readGlobal(const rt::String& name) {
  if (!lua) return rt::Value();
  rt::Value value;
  protect(lua, [&](lua_State* state) {
    const std::string& key = name.bytes();
    lua_pushlstring(state, key.data(), key.size());
    lua_gettable(state, LUA_GLOBALSINDEX);
    const int type = lua_type(state, -1);
    if (type == LUA_TNUMBER || (type == LUA_TSTRING && lua_isnumber(state, -1)))
      value = rt::Value(static_cast<double>(lua_tonumber(state, -1)));
    else if (type == LUA_TSTRING || type == LUA_TBOOLEAN)
      value = luaconvert::read(state, -1);
    lua_pop(state, 1);
  });
  return value;
}

bool JambleLua::getBool(const rt::String& variable) {
  rt::Ref<JambleLua> script = lastCalledScript;
  if (!script || !script->lua) return false;
  rt::Value value;
  protect(script->lua, [&](lua_State* state) {
    const std::string& name = variable.bytes();
    lua_pushlstring(state, name.data(), name.size());
    lua_gettable(state, LUA_GLOBALSINDEX);
    value = luaconvert::read(state, -1);
    lua_pop(state, 1);
  });
  const rt::String text = value.toText();
  return !value.isNull() && text == "true";
}

void JambleLua::luaTrace(const rt::String& text, bool ignoreCheck, bool deprecated, int32_t color) {
  if (!ignoreCheck && !getBool("luaDebugMode")) return;
  if (deprecated && !getBool("luaDeprecatedWarnings")) return;
  if (states::PlayState::instance) states::PlayState::instance->addTextToDebug(text, color);
}

rt::String JambleLua::findScript(const rt::String& scriptFile, const rt::String& ext) {
  const rt::String extension = ext.isNull() ? rt::String(".lua") : ext;
  rt::String file = scriptFile.isNull() ? rt::String("") : scriptFile;
  if (!rt::endsWith(file, extension)) file = file + extension;
  for (const rt::String& path : {file, backend::Paths::modFolders(file), rt::String("assets/shared/") + file}) {
    if (scriptFileExists(path)) return path;
  }
  return nullptr;
}

bool JambleLua::initLuaShader(const rt::String& name, int32_t) {
  if (!backend::ClientPrefs::data->shaders) return false;
  if (runtimeShaders->exists(name)) {
    luaTrace(rt::String("Shader ") + name + " was already initialized!");
    return true;
  }
  std::vector<rt::String> folders{"mods/shaders/"};
  const rt::String current = backend::Mods::currentModDirectory;
  if (!current.isNull() && current.length() > 0) folders.insert(folders.begin(), rt::String("mods/") + current + "/shaders/");
  for (const rt::String& mod : *backend::Mods::getGlobalMods())
    folders.insert(folders.begin(), rt::String("mods/") + mod + "/shaders/");
  for (const rt::String& folder : folders) {
    if (!isScriptPath(folder) || !rt::FileSystem::isDirectory(folder)) continue;
    auto read = [&](const char* extension) -> rt::String {
      const rt::String path = folder + name + extension;
      return scriptFileExists(path) ? rt::FileSystem::readText(path) : rt::String();
    };
    const rt::String fragment = read(".frag");
    const rt::String vertex = read(".vert");
    if (!fragment.isNull() || !vertex.isNull()) {
      auto sources = rt::make<ShaderSources>();
      sources->push(fragment);
      sources->push(vertex);
      runtimeShaders->set(name, sources);
      return true;
    }
  }
  luaTrace(rt::String("Missing shader ") + name + " .frag AND .vert files!", false, false,
           static_cast<int32_t>(0xFFFF0000));
  return false;
}

void JambleLua::addGlobalCallback(const rt::String& name, const rt::Value& function) {
  Lua_helper::callbacks->set(name, function);
  if (lua) protect(lua, [&](lua_State* state) { Lua_helper::registerName(state, name); });
}

void JambleLua::addLocalCallback(const rt::String& name, const rt::Value& function) {
  callbacks->set(name, function);
  Lua_helper::callbacks->set(name, rt::Value());
  if (lua) protect(lua, [&](lua_State* state) { Lua_helper::registerName(state, name); });
}

}  // namespace veradid
