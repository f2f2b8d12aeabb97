// The reflection callbacks as scripts call them: "getProperty" and "setProperty" of
// "dad.x" and "getPropertyFromGroup" of "notes", 0, "strumTime", each called from a Lua
// loop through the bridge's callback entry.
//
//   script_callbacks_bench [calls=100000]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/BenchGame.h"
#include "platform/gale/Assets.h"
#include "platform/gale/System.h"
#include "source/objects/Character.h"
#include "source/objects/Note.h"
#include "source/states/PlayState.h"
#include "source/veradid/CallbackHandler.h"
#include "source/veradid/JambleLua.h"
#include "source/veradid/Lua_helper.h"

using veradid::JambleLua;

int main(int argc, char** argv) {
  const int calls = argc > 1 ? std::atoi(argv[1]) : 100000;
  auto app = benchgame::openWindow("script callbacks bench");
  // The game's generated stand-ins (characters, note skin) beside the program.
  gale::Assets::libraryPaths->set("default", gale::System::applicationDirectory() + "manifest/default.json");
  gale::Assets::loadLibrary("default");
  // Set before the script below is created, so the callbacks its loops call enter the game through
  // CallbackHandler::call.
  veradid::Lua_helper::setDispatcher(&veradid::CallbackHandler::call);

  auto game = rt::make<states::PlayState>();
  // The Lua functions receive only a count and name their targets as strings, so the state is
  // published here, not passed in. It is cleared again at the end.
  states::PlayState::instance = game;
  game->dad = rt::make<objects::Character>(100, 100, "dad");
  game->notes = rt::make<vexel::group::VxTypedGroup>();
  // The group holds one note, so 0 is the only index the group loop can ask for.
  game->notes->add(rt::make<objects::Note>(1234.5, 0));

  // Looping inside Lua keeps C++ to one call per measurement. The readers return the last value
  // fetched.
  auto script = rt::make<JambleLua>(
      "function reads(n) local x for i = 1, n do x = getProperty('dad.x') end return x end\n"
      "function writes(n) for i = 1, n do setProperty('dad.x', i) end end\n"
      "function groups(n) local t for i = 1, n do t = getPropertyFromGroup('notes', 0, 'strumTime') end return t end");
  // The first call warms the path with a tenth of the count, plus one so that small counts still
  // run: 100000 gives 10001. The timed figure includes the Lua loop's own cost, spread over the
  // calls.
  auto microsPerCall = [&](const char* function) {
    const rt::Value warm[] = {rt::Value(calls / 10 + 1)};
    script->call(function, warm);
    const rt::Value args[] = {rt::Value(calls)};
    const auto start = std::chrono::steady_clock::now();
    script->call(function, args);
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count() / calls;
  };
  const double get = microsPerCall("reads");
  // This leaves dad.x at the loop's last i, so the read back below prints 100000 for the default
  // count.
  const double set = microsPerCall("writes");
  const double group = microsPerCall("groups");
  std::printf("getProperty('dad.x'):                           %.3f us per call (goal <= 1)\n", get);
  std::printf("setProperty('dad.x', v):                        %.3f us per call (goal <= 1)\n", set);
  std::printf("getPropertyFromGroup('notes', 0, 'strumTime'):  %.3f us per call (goal <= 1)\n", group);
  const rt::Value one[] = {rt::Value(1)};
  std::printf("read back: dad.x=%g strumTime=%s\n", game->dad->x, script->call("groups", one).toText().text().c_str());

  game->stopScripts();
  states::PlayState::instance = nullptr;
  return 0;
}
