#pragma once
// The string library's pattern functions (find, match, gmatch, gsub) on a matcher of our
// own. LuaJIT's matcher runs in C, where the time budget's count hook never fires, so a
// pattern that backtracks without end would hang the game; ours counts its steps and
// checks the script's limits every few thousand of them, which stops it as any script
// past its budget is stopped. The language is LuaJIT's: the same patterns, captures,
// results and errors.
struct lua_State;

namespace veradid::luapatterns {

// Replaces the four functions in the state's string table, which string methods reach
// too; check raises the script's error once it is past a limit.
void install(lua_State* state, void (*check)(lua_State*));

}  // namespace veradid::luapatterns
