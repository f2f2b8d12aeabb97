// Script interpreter speed beside LuaJIT (the same loads, in the same run): calls of
// script functions from C++, a tight integer loop, and reads and writes of a reflected
// field. LuaJIT runs with its compiler off (as "-joff" does) for the ratio, and on for
// reference. Each figure is the best of several runs, so a busy machine disturbs it less.
//
//   scriptkit_bench [runs]
#include <lua.hpp>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "platform/scriptkit/ScriptKit.h"
#include "runtime/Function.h"
#include "runtime/Reflect.h"

namespace {

// The reflected object both languages read and write.
class BenchThing : public rt::Object {
  RT_CLASS(BenchThing, rt::Object, "bench.BenchThing")
 public:
  double x = 0;
};
RT_REGISTER(BenchThing)
void BenchThing::bind(rt::ClassBuilder<BenchThing>& c) {
  // Script code reaches the member by this name, and so do the Lua handlers below through Reflect.
  c.field("x", &BenchThing::x);
  c.constructor<>();
}

int gRuns = 5;

// Runs f gRuns times and keeps the shortest time. Side effects pile up across the runs, which the
// field check in runScripts counts on. With gRuns below 1 the starting 1e300 would come back, so
// main keeps it at 1 or more.
double bestMs(const std::function<void()>& f) {
  double best = 1e300;
  for (int i = 0; i < gRuns; ++i) {
    auto t0 = std::chrono::steady_clock::now();
    f();
    auto t1 = std::chrono::steady_clock::now();
    best = std::min(best, std::chrono::duration<double, std::milli>(t1 - t0).count());
  }
  return best;
}

constexpr int kCalls = 1000000;
constexpr int kLoop = 10000000;
// Has to agree with the 1000000 written out in the script's field loop, since the check after that
// loop multiplies this by gRuns.
constexpr int kFieldLoop = 1000000;

// ---- the script side ----

struct ScriptFigures {
  // The Ns figures are per call; the Ms figures are for one whole loop.
  double callNs = 0, closureNs = 0, loopMs = 0, fieldMs = 0;
};

// A parse failure ends the process, so callers use the result unchecked.
rt::Ref<scriptkit::ScriptKit> kit(const char* source) {
  auto k = rt::make<scriptkit::ScriptKit>(rt::String(source), true, true);
  if (k->parsingException) {
    std::fprintf(stderr, "script failed: %s\n", k->parsingException->message.c_str());
    std::exit(1);
  }
  return k;
}

ScriptFigures runScripts() {
  ScriptFigures s;
  // The closing `twice` makes that function the script's own value, which is picked up from
  // returnValue further down.
  auto calls = kit("function add(a, b) return a + b; var twice = function(a, b) return (a + b) * 2; twice");
  auto args = rt::make<rt::DynArray>();
  args->push(1);
  args->push(2);
  const rt::String name("add");
  s.callNs = bestMs([&] {
    for (int i = 0; i < kCalls; ++i) calls->call(name, args);
  }) * 1e6 / kCalls;
  // Stops the bench if add does not give 3, so a broken call is not reported as a speed.
  if (calls->call(name, args)->returnValue.toInt() != 3) std::exit(1);

  rt::Value closure = calls->returnValue;
  const rt::Value pair[] = {rt::Value(1), rt::Value(2)};
  s.closureNs = bestMs([&] {
    for (int i = 0; i < kCalls; ++i) rt::call(closure, rt::Args(pair, 2));
  }) * 1e6 / kCalls;

  // The range leaves out its upper end, so i runs from 0 to 9999999, matching the Lua loop's
  // inclusive bounds.
  auto loop = kit("function run() { var s = 0; for (i in 0...10000000) s += i; return s; }");
  s.loopMs = bestMs([&] { loop->call(rt::String("run")); });

  auto field = kit("function run(o) { for (i in 0...1000000) o.x = o.x + 1; return o.x; }");
  auto thing = rt::make<BenchThing>();
  auto fieldArgs = rt::make<rt::DynArray>();
  fieldArgs->push(rt::Value(thing));
  s.fieldMs = bestMs([&] { field->call(rt::String("run"), fieldArgs); });
  // One object serves all the runs and is never reset, so five runs must leave x at 5,000,000.
  // Doubles hold such whole numbers exactly, so a plain comparison will do.
  if (thing->x != kFieldLoop * static_cast<double>(gRuns)) {
    std::fprintf(stderr, "field loop wrote %g\n", thing->x);
    std::exit(1);
  }
  return s;
}

// ---- the LuaJIT side ----

struct LuaFigures {
  double callNs = 0, closureNs = 0, loopMs = 0, tableFieldMs = 0, reflectedFieldMs = 0;
};

void luaRun(lua_State* L, const char* code) {
  if (luaL_dostring(L, code) != 0) {
    std::fprintf(stderr, "lua failed: %s\n", lua_tostring(L, -1));
    std::exit(1);
  }
}

// A reflected object in Lua: a userdata whose fields are read and written by name
// through the runtime's reflection, as a binding would.
struct Handle {
  // A bare pointer that holds no reference: the object has to outlive the Lua state.
  BenchThing* thing;
};
// Lua passes the userdata at 1 and the key at 2. The result is pushed as a number, so this suits
// numeric fields only. Making the Ref, the Value and the String on each access is part of the
// measured cost.
int luaIndex(lua_State* L) {
  auto* h = static_cast<Handle*>(lua_touserdata(L, 1));
  rt::Value v = rt::Reflect::getProperty(rt::Value(rt::Ref<BenchThing>(h->thing)), rt::String(lua_tostring(L, 2)));
  lua_pushnumber(L, v.toFloat());
  return 1;
}
int luaNewIndex(lua_State* L) {
  auto* h = static_cast<Handle*>(lua_touserdata(L, 1));
  rt::Reflect::setProperty(rt::Value(rt::Ref<BenchThing>(h->thing)), rt::String(lua_tostring(L, 2)),
                           rt::Value(lua_tonumber(L, 3)));
  return 0;
}

// Each call opens a state of its own, so the two modes share no loaded code or compiled traces.
// They do share thing, whose x keeps growing from one to the other.
LuaFigures runLua(bool jit, BenchThing* thing) {
  LuaFigures s;
  lua_State* L = luaL_newstate();
  luaL_openlibs(L);
  // Index 0 with the engine flag switches the compiler for the whole state, here before any
  // benchmark code is loaded.
  luaJIT_setmode(L, 0, LUAJIT_MODE_ENGINE | (jit ? LUAJIT_MODE_ON : LUAJIT_MODE_OFF));
  luaRun(L,
         "function add(a, b) return a + b end\n"
         "twice = function(a, b) return (a + b) * 2 end\n"
         "function loop() local s = 0 for i = 0, 9999999 do s = s + i end return s end\n"
         "function tableField(o) for i = 1, 1000000 do o.x = o.x + 1 end return o.x end\n");

  s.callNs = bestMs([&] {
    for (int i = 0; i < kCalls; ++i) {
      lua_getglobal(L, "add");
      lua_pushinteger(L, 1);
      lua_pushinteger(L, 2);
      lua_pcall(L, 2, 1, 0);
      // The pcall replaces the function and its arguments with one result; popping it keeps the
      // stack level over a million rounds.
      lua_pop(L, 1);
    }
  }) * 1e6 / kCalls;
  lua_getglobal(L, "twice");
  // Takes the function off the stack and files it in the registry, so the loop fetches it by
  // integer and not by global name.
  int ref = luaL_ref(L, LUA_REGISTRYINDEX);
  s.closureNs = bestMs([&] {
    for (int i = 0; i < kCalls; ++i) {
      lua_rawgeti(L, LUA_REGISTRYINDEX, ref);
      lua_pushinteger(L, 1);
      lua_pushinteger(L, 2);
      lua_pcall(L, 2, 1, 0);
      lua_pop(L, 1);
    }
  }) * 1e6 / kCalls;
  s.loopMs = bestMs([&] {
    lua_getglobal(L, "loop");
    lua_pcall(L, 0, 1, 0);
    lua_pop(L, 1);
  });
  s.tableFieldMs = bestMs([&] {
    lua_getglobal(L, "tableField");
    // A fresh table each run starts x at 0 again.
    lua_newtable(L);
    lua_pushnumber(L, 0);
    lua_setfield(L, -2, "x");
    lua_pcall(L, 1, 1, 0);
    lua_pop(L, 1);
  });

  // The userdata stays on the stack while its metatable is built above it. With a function on top,
  // -2 is the metatable; in lua_setmetatable, -2 is the userdata.
  auto* h = static_cast<Handle*>(lua_newuserdata(L, sizeof(Handle)));
  h->thing = thing;
  lua_newtable(L);
  lua_pushcfunction(L, luaIndex);
  lua_setfield(L, -2, "__index");
  lua_pushcfunction(L, luaNewIndex);
  lua_setfield(L, -2, "__newindex");
  lua_setmetatable(L, -2);
  lua_setglobal(L, "thing");
  // The same Lua function as before, but a userdata has no fields of its own, so each o.x goes to
  // luaIndex or luaNewIndex: two C calls per round.
  s.reflectedFieldMs = bestMs([&] {
    lua_getglobal(L, "tableField");
    lua_getglobal(L, "thing");
    lua_pcall(L, 1, 1, 0);
    lua_pop(L, 1);
  });
  lua_close(L);
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  // Text that atoi reads as 0 becomes one run.
  if (argc > 1) gRuns = std::max(1, std::atoi(argv[1]));
  ScriptFigures hs = runScripts();
  // The temporary Refs made in luaIndex and luaNewIndex count up and down on this object, so it
  // needs a count of its own beneath them.
  BenchThing thing;
  thing.retain();  // held on the stack: never freed by a Ref
  LuaFigures off = runLua(false, &thing);
  LuaFigures on = runLua(true, &thing);

  std::printf("scriptkit_bench: best of %d runs\n", gRuns);
  std::printf("%-44s %12s %12s %12s %14s\n", "load", "script", "LuaJIT -joff", "ratio", "LuaJIT (jit)");
  // The ratio is script time over LuaJIT's interpreter, so 300 ns against 100 ns prints 3.00x and
  // a figure above 1 means the script is slower. The compiled time stands apart from it.
  auto row = [](const char* what, double ours, double lua, double jit, const char* unit) {
    std::printf("%-44s %9.1f %s %9.1f %s %11.2fx %11.1f %s\n", what, ours, unit, lua, unit, ours / lua, jit, unit);
  };
  row("call from C++: add(1, 2) through call()", hs.callNs, off.callNs, on.callNs, "ns");
  row("call from C++: closure as a function value", hs.closureNs, off.closureNs, on.closureNs, "ns");
  row("loop: 10,000,000 integer additions", hs.loopMs, off.loopMs, on.loopMs, "ms");
  row("field: 1,000,000 reads+writes (Lua table)", hs.fieldMs, off.tableFieldMs, on.tableFieldMs, "ms");
  // The script figure is the one from the row above; only the Lua side changes, from a plain table
  // to reflection.
  row("field: 1,000,000 reads+writes (Lua via refl.)", hs.fieldMs, off.reflectedFieldMs, on.reflectedFieldMs, "ms");
  std::printf("calls per second from C++: %.0f through call(), %.0f as a function value\n", 1e9 / hs.callNs,
              1e9 / hs.closureNs);
  return 0;
}
