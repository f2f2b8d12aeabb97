// The Lua bridge's hot paths: an event dispatched to 20 scripts whose "onUpdate" make 50
// callbacks each, the same dispatch to empty functions, one callback round trip (script
// to game and back), one game-to-Lua call, and a 1,000-element table crossing both ways.
//
//   lua_bench [rounds=2000]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "runtime/Array.h"
#include "source/states/PlayState.h"
#include "source/veradid/CallbackHandler.h"
#include "source/veradid/JambleLua.h"
#include "source/veradid/Lua_helper.h"
#include "vexel/VxBoot.h"

using veradid::JambleLua;

namespace {

// Mean microseconds per call of f, loop overhead included. The divisor is rounds, so it must be
// above zero.
template <class F>
double microsPer(int rounds, F&& f) {
  // Untimed: a tenth of the rounds plus one, so even rounds=5 gets one warm-up call.
  for (int i = 0; i < rounds / 10 + 1; ++i) f();  // warm the compiler up
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < rounds; ++i) f();
  return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count() / rounds;
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::atoi(argv[1]) : 2000;
  vexel::boot();
  veradid::Lua_helper::setDispatcher(&veradid::CallbackHandler::call);
  auto game = rt::make<states::PlayState>();
  states::PlayState::instance = game;
  game->variables->set("n", 1);

  // The returned references are dropped; the scripts are reached later through the game's
  // luaArray, so the instance is set first. The number in the closing Lua comment makes each
  // source text different.
  for (int i = 0; i < 20; ++i)
    rt::make<JambleLua>(
        "function onUpdate() local s = 0 for i = 1, 50 do s = s + getVar('n') end return nil end\n"
        "function onEmpty() end\n"
        "function roundTrips(k) for i = 1, k do getVar('n') end end\n"
        "function echo(t) return t end\n-- " + std::to_string(i));
  // One timed call is a whole dispatch: 20 scripts times 50 getVar calls, 1,000 callbacks.
  const double busy = microsPer(rounds, [&] { game->callOnLuas("onUpdate"); });
  const double empty = microsPer(rounds * 10, [&] { game->callOnLuas("onEmpty"); });

  auto first = game->luaArray->get(0);
  const int trips = 100000;
  const rt::Value tripArgs[] = {rt::Value(trips)};
  // The loop runs inside Lua, so the single entry call is spread over 100,000 trips. Ten timed
  // calls make a million trips, after two warm-up calls.
  const double roundTrip = microsPer(10, [&] { first->call("roundTrips", tripArgs); }) / trips;
  const double call = microsPer(rounds * 50, [&] { first->call("onEmpty"); });

  auto list = rt::make<rt::DynArray>();
  // Values run from 0 to 499.5, every second one a whole number.
  for (int i = 0; i < 1000; ++i) list->push(i * 0.5);
  const rt::Value listArgs[] = {rt::Value(list)};
  // echo returns its argument, so each call converts the list in both directions.
  const double table = microsPer(rounds, [&] { first->call("echo", listArgs); });

  std::printf("callOnLuas(\"onUpdate\"), 20 scripts x 50 callbacks: %.2f us\n", busy);
  std::printf("callOnLuas to 20 empty functions:                 %.2f us (goal <= 20)\n", empty);
  std::printf("callback round trip, script to game and back:     %.3f us (goal <= 1)\n", roundTrip);
  std::printf("game-to-Lua call of an empty function:            %.3f us\n", call);
  std::printf("1,000-element list to Lua and back:               %.2f us\n", table);

  // Scripts stop while the instance still points at the game.
  game->stopScripts();
  states::PlayState::instance = nullptr;
  return 0;
}
