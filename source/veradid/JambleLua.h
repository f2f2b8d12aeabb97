#pragma once
// One running Lua script: its own LuaJIT state holding the game's globals and
// callbacks, the script file (or source text) loaded into it, and the calls by function
// name through which the play state hands it every game event.
//
// Scripts are outside input, so the state is a safe one: only the base (with
// coroutines), string, table, math, bit and jit libraries, four clock functions of os
// and debug.traceback; every loader reads text only (bytecode can escape the VM) and
// files only by relative paths inside the game folder. The game's own steps on a state
// run protected, so no script can make them fail outside a Lua call, and no C++
// exception crosses a Lua frame.
//
// Each call into a script has a time budget, checked from a count hook, and each state
// a memory limit, kept by its allocator. A script past either is stopped: its state is
// closed, a red line says why, and it stays listed but silent, as one that failed to
// load. The hook needs the compiler off in these states: compiled loops never reach it.
//
// How the Lua bridge works.
//
// - One LuaJIT state per script (`JambleLua`), opened with a safe set of libraries; every
//   loader is text-only and file loaders take only relative paths inside the game folder
//   (`rt::PathCheck`). Each state allocates through its own allocator, which refuses blocks
//   past `JambleLua::memoryLimit`, and has a count hook that reads the clock against
//   `JambleLua::timeBudget` from the outermost step into the state, and the outermost steps
//   of a frame are summed against `JambleLua::frameTimeBudget`; past any, the hook
//   fails every instruction, so the error climbs out of the script's own `pcall`s, and the
//   call's end stops the script (state closed, listed, silent). Compiled code never reaches
//   a hook: the compiler is off in script states, and the C pattern matcher never did, so
//   the string library's `find`, `match`, `gmatch` and `gsub` are our own (`LuaPatterns`,
//   the language and answers of LuaJIT's), whose matcher checks the limits every few
//   thousand steps (`JambleLua::checkLimits`, which the hook calls too). What a callback
//   takes from the game's heap is charged to its script (`rt::HeapAccount`, credited back
//   as it is freed) and counts with the state against the memory limit, so what it copies
//   from the script, keeps call after call or loads (pictures, sounds) counts while it
//   lives; past it the script is stopped as for its own memory.
//   Native frames that Lua's own stack limit does not see are bounded too: resumes nest at
//   most 200 deep (`coroutine.resume` and `wrap` counted), and the hook fails any
//   instruction run near the native stack's floor. The game's own steps on a state (global reads and writes, calls,
//   value crossing) run inside `lua_cpcall`, so a hostile metatable on `_G` or an allocation
//   failure is a Lua error there; no C++ exception crosses a Lua frame. Each such step is
//   one of the thread's script calls (`rt::ScriptFrames`): an error raised under it has
//   the script's frames (chunk and line) in its call stack.
// - Every callback is one native trampoline with its name as upvalue, handed to
//   `CallbackHandler::call`. The registry keeps the owning script of a state, so a callback
//   made from a coroutine finds its script. Calls into scripts nest through callbacks and are
//   capped (`JambleLua::kMaxNestedCalls`); a state is closed only once no call of it runs.
// - Lua functions crossing into the game are registry references held weakly to their
//   script; calling one after its state closed gives null.
// - `HScript` (".hx" scripts, and the interpreter a Lua script attaches) is the kit's
//   `ScriptKit` with a name (`origin`) and mod folder; it holds its parent Lua script
//   weakly, since the Lua script keeps its interpreter. A fault of a script function the
//   engine calls reaches the kit's error hook with the function's name and interpreter
//   (`ScriptError::function`, `kit`), which the play state's hook turns into a debug line;
//   the hook points there from the play state's `create` to its `destroy`.
//   Its preset (`HScriptPreset.cpp`) and its callbacks for Lua scripts
//   (`HScriptLuaCallbacks.cpp`) live beside it; the preset's input functions are the input
//   set's own answers (`ExtraFunctions::keyboardState` and the others). Values the preset
//   binds (`this`, `parentLua`, the state's group functions) hold their objects strongly,
//   so an interpreter is released by `destroy`, which its owners call.
// - Callback sets (`CallbackSets.h`) are static classes with one `implement`: a table of
//   callback bodies handed to `registerSet`, which binds each to the script (held weakly)
//   and the play state current at registration. `JambleLuaCallbacks.cpp` calls the sets in
//   the order in which a later registration of a name must win. Every callback that
//   resolves an object path goes through `LuaUtils`; classes by name skip the interpreter
//   kit's refused classes; file callbacks go through `rt::PathCheck` (deletes also under
//   the game's "assets/").
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>

#include "runtime/Array.h"
#include "runtime/HeapTally.h"
#include "runtime/Map.h"
#include "runtime/Reflect.h"

struct lua_State;

namespace vexel { class VxCamera; }

namespace veradid {

struct LuaStateLimits;
class HScript;

class JambleLua : public rt::Object {
  RT_CLASS(JambleLua, rt::Object, "veradid.JambleLua")
 public:
  using FunctionMap = rt::StringMap<rt::Value>;
  using ShaderSources = rt::Array<rt::String>;  // fragment, vertex; either may be null

  lua_State* lua = nullptr;
  // Typed slots: written by name, a value of another class is stored as null.
  rt::Ref<vexel::VxCamera> camTarget;
  rt::String scriptName = "";
  rt::String modFolder;
  bool closed = false;
  rt::Ref<HScript> hscript;
  rt::Ref<FunctionMap> callbacks = rt::make<FunctionMap>();
  rt::String lastCalledFunction = "";
  rt::Ref<rt::StringMap<rt::Ref<ShaderSources>>> runtimeShaders = rt::make<rt::StringMap<rt::Ref<ShaderSources>>>();
  // The name this script's own callbacks know it by: the path it was made with, or
  // "unknown" for source text.
  rt::String localName = "";

  static rt::Ref<FunctionMap> customFunctions;
  static rt::Ref<JambleLua> lastCalledScript;

  // Calls into scripts nest through callbacks; deeper than this, a call is refused
  // rather than overflowing the native stack.
  static constexpr int32_t kMaxNestedCalls = 200;
  // Seconds one call into a script may run, nested calls of the same script included,
  // and bytes its state may hold. No real mod comes near either.
  static double timeBudget;
  static double memoryLimit;
  // Seconds one script's calls may run in one frame, summed (`rt::FrameTime`): many short
  // calls (callbacks that each start two more) are stopped as one long call is.
  static double frameTimeBudget;
  // What the script ran past when it was stopped ("its time budget of 1 s"); null
  // while it runs.
  rt::String stoppedFor;

  JambleLua();
  ~JambleLua() override;
  // A file path, or source text when nothing exists at that path.
  void construct(const rt::String& script);

  rt::Value call(const rt::String& func, rt::Args args = {});
  rt::Value callList(const rt::String& func, const rt::Ref<rt::DynArray>& args);
  void set(const rt::String& variable, const rt::Value& data);
  // Closes the state; while one of its functions runs the close waits for the
  // outermost call to return.
  void stop();
  rt::String findScript(const rt::String& scriptFile, const rt::String& ext = ".lua");
  rt::String getErrorMessage(int32_t status = 0);
  bool initLuaShader(const rt::String& name, int32_t glslVersion = 120);
  void addLocalCallback(const rt::String& name, const rt::Value& function);
  // The one-shot tween of a named object that "doTweenX" and its siblings start: the
  // values of `tweenValue` over `duration` seconds, filed under the tag; funcName names
  // the callback in the message for a missing object.
  void oldTweenFunction(const rt::String& tag, const rt::String& vars, const rt::Value& tweenValue,
                        double duration, const rt::String& ease, const rt::String& funcName);
  // The global registration (Lua_helper::add_callback) done protected on this state.
  void addGlobalCallback(const rt::String& name, const rt::Value& function);

  // A global of this script as another script reads it: a number (or a string that
  // reads as one), a string or a boolean; anything else is null.
  rt::Value readGlobal(const rt::String& name);

  static bool getBool(const rt::String& variable);
  static void luaTrace(const rt::String& text, bool ignoreCheck = false, bool deprecated = false,
                       int32_t color = static_cast<int32_t>(0xFFFFFFFF));

  // The script whose state (or one of its coroutines) this is; null for other states.
  static JambleLua* ownerOf(lua_State* state);
  // A game function calling the Lua function at the index; null outside a script's state.
  static rt::Value functionValue(lua_State* state, int index);
  // A relative path inside the game folder (outside ones count as missing).
  static bool isScriptPath(const rt::String& path);
  static bool scriptFileExists(const rt::String& path);
  // Raises the script's error when its state is past its time budget or memory limit,
  // or the native stack nears its end; the count hook and the pattern matcher call it.
  static void checkLimits(lua_State* state);
  // Bytes the script's state may still take before its memory limit; what the script's
  // callbacks keep on the game's heap counts against it too.
  static int64_t memoryLeft(lua_State* state);
  // A callback ran past what was left: the script is stopped as past its memory limit.
  static void ranOutOfMemory(lua_State* state);
  // While a callback of the script runs, what it takes from the game's heap is charged to
  // the script: it may hold what the state leaves of the limit, and what the game keeps of
  // it (a copy, a picture) stays counted until it is freed, so copies kept call after call
  // cannot grow without end.
  class CallbackMemory {
   public:
    explicit CallbackMemory(lua_State* state);
    CallbackMemory(const CallbackMemory&) = delete;
    CallbackMemory& operator=(const CallbackMemory&) = delete;
    // Whether the script's callbacks were refused a block.
    bool reached() const;

   private:
    LuaStateLimits* limits_;
    std::optional<rt::HeapAccount::Charge> charge_;
  };
  // Nested script calls now running, across all scripts.
  static int32_t nestedCalls();

 private:
  friend class LuaFunction;
  int32_t running_ = 0;  // calls of this state now running (nested included)
  std::deque<rt::Reflect::ScriptCall> calls_;  // one for each of them
  int32_t functionRefs_ = 0;
  std::unique_ptr<LuaStateLimits> limits_;  // outlives the state, whose allocator reads it

  // A call into the state begins: the outermost starts the time budget.
  void enterCall();
  // It ends, with a red line for each destroy refused as it ends; a script past a limit is
  // stopped, with a red line naming what it ran past.
  void leaveCall(const rt::String& func);
  // Whether a script was refused for what all scripts hold since one started last.
  static bool refusedForAll;
  // A script that would start while all scripts hold too much to start another: not
  // started, closed, with a line.
  void refuseForAllScriptsMemory();
  // Closes the state of a script stopped or past a limit once none of its calls runs.
  void closeWhenIdle();
  void closeState();
  void setGlobals(const rt::String& script);
  void registerCallbacks();
  bool load(const rt::String& script, bool isFile, rt::String& error);
};

}  // namespace veradid
