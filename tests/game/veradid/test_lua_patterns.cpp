/*
 * Runs the same table of pattern calls in two Lua states, one with the library's own string
 * functions and one after veradid::luapatterns::install, and expects equal result lines. The table
 * joins hand-written cases with generated ones. C++ hands it to a state as the global `cases`, the
 * harness chunk evaluates it into the global `results`, and the lines come back as strings, so
 * both states can be closed before the comparison. Lines are paired by index, so both runs must
 * take the same cases in the same order.
 */
#include <gtest/gtest.h>

#include <lua.hpp>

#include <random>
#include <string>
#include <vector>

#include "source/veradid/LuaPatterns.h"

namespace {

// Runs every case of the table in a state and gives one line of results per case. A
// case is the arguments of one call (a Lua expression list); the line names the
// function, then each result as type and value, or the error's message.
const char* kHarness = R"(
local function show(v)
  if type(v) == 'string' then return string.format('%q', v) end
  if type(v) == 'number' then return string.format('%.17g', v) end
  return tostring(v)
end
local function line(ok, ...)
  local out = {ok and 'ok' or 'error'}
  for i = 1, select('#', ...) do out[#out + 1] = show((select(i, ...))) end
  return table.concat(out, ' ')
end
local function all(...)
  local iterate = string.gmatch(...)
  local seen = {}
  for i = 1, 50 do
    local found = {iterate()}
    if #found == 0 then break end
    for k = 1, #found do found[k] = show(found[k]) end
    seen[#seen + 1] = '{' .. table.concat(found, ',') .. '}'
  end
  return table.concat(seen, ' ')
end
local functions = {find = string.find, match = string.match, gsub = string.gsub, gmatch = all}
results = {}
for _, case in ipairs(cases) do
  local name, args = case[1], case[2]
  local chunk = loadstring('return ' .. args)
  results[#results + 1] = name .. '(' .. args .. ') ' .. line(pcall(functions[name], chunk()))
end
-- The methods of strings reach the same functions.
results[#results + 1] = line(pcall(function() return ('hello'):find('l+'), ('a,b'):gsub(',', ';') end))
)";

struct Case {
  std::string function;
  // Lua source that the harness compiles behind `return`, outside its pcall, so it must compile
  // and evaluate: a syntax error here ends the whole harness instead of giving one error line.
  // Escapes pass two readers: "'a\\0b'" in C++ reaches Lua as 'a\0b' and becomes three bytes with
  // a zero in the middle.
  std::string args;
};

// Needs a state with the standard libraries open. The case {"find", "'hello', 'l+'"} comes back as
// the line: find('hello', 'l+') ok 3 4. One more line follows the cases, for the calls made as
// string methods. If the harness fails to load or run, the vector holds just its message. Some
// values stay on the Lua stack at the end, which is harmless as the caller closes the state next.
std::vector<std::string> run(lua_State* state, const std::vector<Case>& cases) {
  lua_newtable(state);
  for (size_t i = 0; i < cases.size(); ++i) {
    lua_newtable(state);
    lua_pushstring(state, cases[i].function.c_str());
    lua_rawseti(state, -2, 1);
    lua_pushstring(state, cases[i].args.c_str());
    lua_rawseti(state, -2, 2);
    // Lua arrays start at 1, so case i goes to slot i + 1, and ipairs in the harness then walks
    // the cases in the vector's order. The call also pops the inner table, leaving the outer one
    // on top for the next round.
    lua_rawseti(state, -2, static_cast<int>(i + 1));
  }
  lua_setglobal(state, "cases");
  if (luaL_dostring(state, kHarness) != 0) return {std::string("harness failed: ") + lua_tostring(state, -1)};
  std::vector<std::string> lines;
  lua_getglobal(state, "results");
  for (int i = 1;; ++i) {
    lua_rawgeti(state, -1, i);
    if (lua_isnil(state, -1)) break;
    // Copied into a std::string before the pop, because the pointer from lua_tostring holds only
    // while its value is on the stack. The harness appends its lines without gaps, so the first
    // nil marks the end.
    lines.emplace_back(lua_tostring(state, -1));
    lua_pop(state, 1);
  }
  return lines;
}

// Patterns from pieces that combine into every construct, on texts of few letters, so
// that backtracking, captures and anchors meet.
std::vector<Case> generatedCases() {
  // Many random joins are malformed, and that is wanted, since the error messages are compared
  // too. The lone "%" takes its meaning from what follows: before "a" it makes the class %a,
  // before "(" a literal bracket, and at the end of the pattern an error.
  const std::vector<std::string> pieces = {"a", "b", ".", "%a", "%A", "[ab]", "[^a]", "*", "+", "-", "?", "(",
                                           ")", "()", "^", "$", "%1", "%b()", "%f[a]", "%d", "[a-c]", "%"};
  // The standard fixes the numbers mt19937 gives for a seed, and the code takes remainders itself
  // instead of using a distribution, whose results may differ between libraries. A failing case
  // therefore comes back on the next run.
  std::mt19937 random(72);
  std::vector<Case> cases;
  const char* functions[] = {"find", "match", "gmatch", "gsub"};
  for (int n = 0; n < 3000; ++n) {
    std::string pattern;
    const int length = 1 + static_cast<int>(random() % 6);
    for (int i = 0; i < length; ++i) pattern += pieces[random() % pieces.size()];
    std::string text;
    const int textLength = static_cast<int>(random() % 7);
    // Picks one of a, b, (, 1 and ), so that %b() and %d have something to match. The remainder is
    // at most 4, which keeps the literal's closing zero out. A length of 0 gives empty texts as
    // well.
    for (int i = 0; i < textLength; ++i) text += "ab(1)"[random() % 5];
    const std::string function = functions[n % 4];
    // No piece and no letter of the text is a quote or a backslash, so plain single quotes make
    // valid Lua literals.
    std::string args = "'" + text + "', '" + pattern + "'";
    // The replacement wraps the whole match, so the result shows where each match began and ended,
    // empty ones included. A third of the find and match cases get a start from -4 to 4, which
    // covers counting from the end, zero, and starts past the end of a short text.
    if (function == "gsub") args += ", '<%0>'";
    else if (function != "gmatch" && n % 3 == 0) args += ", " + std::to_string(static_cast<int>(random() % 9) - 4);
    cases.push_back({function, args});
  }
  return cases;
}

}  // namespace

// The game's pattern functions are its own (so the time budget reaches inside them):
// for every case, the same results and errors as LuaJIT's.
TEST(LuaPatterns, AnswerAsLuaJITsOwnDo) {
  std::vector<Case> cases = {
      {"find", "'hello world', 'o w'"},
      {"find", "'hello', 'l+'"},
      {"find", "'hello', '(l)(l)'"},
      {"find", "'hello', '()ll()'"},
      {"find", "'hello', 'x'"},
      {"find", "'hello', ''"},
      {"find", "'hello', '', 10"},
      {"find", "'hello', '', 6"},
      {"find", "'hello', '', -2"},
      {"find", "'hello', 'l', -2"},
      {"find", "'hello', 'l', -100"},
      {"find", "'hello', 'l', 1.5"},
      {"find", "'a.b', '.', 1, true"},
      {"find", "'a+b', '+', 1, true"},
      {"find", "'a+b', '+', 1"},
      {"find", "'abc', 'c', 4, true"},
      {"find", "'hello', '^h'"},
      {"find", "'hello', '^e'"},
      {"find", "'hello', 'o$'"},
      {"find", "'hel$lo', '$l'"},
      {"find", "'a$', 'a$'"},
      {"find", "'[x]', '[]]'"},
      {"find", "'x^y', '[x^]+'"},
      {"find", "'abc', '[^a]+'"},
      {"find", "'a-b', '[a-]+'"},
      {"find", "'a-b', '[%a-]+'"},
      {"find", "'THE (quick) fox', '%((%a+)%)'"},
      {"find", "'f(a(b)c)d', '%b()'"},
      {"find", "'f(a(b)cd', '%b()'"},
      {"find", "'THE (quick) fox', '%f[%a]%a+', 5"},
      {"find", "'hello', '%f[%l]'"},
      {"find", "'hello', '%f[%z]'"},
      {"find", "'aaa', 'a-b'"},
      {"find", "'aaab', 'a-b'"},
      {"find", "'aaa', 'a?a?a?a'"},
      {"find", "'x = 1', '(%w+)%s*=%s*(%w+)'"},
      {"find", "'abcabc', '(abc)%1'"},
      {"find", "'abab', '(a)(b)%2'"},
      {"find", "'a\\0b', '%z'"},
      {"find", "'a\\0b', '[%z]'"},
      {"find", "'a\\0b', 'b', 1, true"},
      {"find", "'a1 b2', '%g+'"},
      {"find", "'tab\\t', '%c'"},
      {"find", "'x!?.', '%p+'"},
      {"find", "'\\200\\201a', '[\\128-\\255]+'"},
      {"find", "'\\200\\201a', '%a'"},
      {"find", "'AbC', '%u%l%u'"},
      {"find", "'0x1F', '%x+$'"},
      {"find", "'a b', '%S+%s%S'"},
      {"find", "123, '2'"},
      {"find", "'12', 1"},
      {"find", "'a', '%'"},
      {"find", "'a', '[a'"},
      {"find", "'a', '[a%'"},
      {"find", "'a', '(a'"},
      {"find", "'a', 'a)'"},
      {"find", "'a', '%1'"},
      {"find", "'a', '(a)%2'"},
      {"find", "'a', '(a%1)'"},
      {"find", "'a', '%b'"},
      {"find", "'a', '%ba'"},
      {"find", "'a', '%f'"},
      {"find", "'a', '%fa'"},
      {"find", "'a', '(()'"},
      {"find", "nil, 'a'"},
      {"find", "'a', nil"},
      {"find", "'a', {}"},
      {"match", "'  trim  ', '^%s*(.-)%s*$'"},
      {"match", "'key=val', '(%w+)=(%w+)'"},
      {"match", "'2024-01-02', '(%d+)-(%d+)-(%d+)'"},
      {"match", "'hello', '.-'"},
      {"match", "'hello', '()'"},
      {"match", "'hello', 'h()', 1"},
      {"match", "'hello', 'l', 10"},
      {"match", "'hello', '(h)(e)(l)(l)(o)'"},
      {"match", "'a', '(((((((((((((((((((((((((((((((((a)))))))))))))))))))))))))))))))))'"},
      {"gmatch", "'hello world from lua', '%a+'"},
      {"gmatch", "'k1=v1, k2=v2', '(%w+)=(%w+)'"},
      {"gmatch", "'abc', ''"},
      {"gmatch", "'abc', '()'"},
      {"gmatch", "'^a^a', '^a'"},
      {"gmatch", "'aaa', 'a*'"},
      {"gmatch", "'', 'x*'"},
      {"gmatch", "'a', '%'"},
      {"gsub", "'hello world', 'o', '0'"},
      {"gsub", "'hello world', '(o)', '[%1]'"},
      {"gsub", "'hello', '', '-'"},
      {"gsub", "'hello world', '%w+', '%0 %0'"},
      {"gsub", "'hello', 'l', '%%'"},
      {"gsub", "'hello', 'l', '%'"},
      {"gsub", "'hello', 'l', '%a'"},
      {"gsub", "'hello', 'l', '%2'"},
      {"gsub", "'hello', '(l)', '%2'"},
      {"gsub", "'hello', '()l', '%1'"},
      {"gsub", "'hello world', '%w+', {hello = 'HI', world = false}"},
      {"gsub", "'hello world', '(%w+)', {hello = 1.5}"},
      {"gsub", "'hello world', '%w+', function(w) return #w end"},
      {"gsub", "'hello world', '(h)(e)', function(a, b) return b .. a end"},
      {"gsub", "'hello', 'l', function() return false end"},
      {"gsub", "'hello', 'l', function() return {} end"},
      {"gsub", "'hello', 'l', function() error('inside', 0) end"},
      {"gsub", "'hello', 'l', 'L', 1"},
      {"gsub", "'hello', 'l', 'L', 0"},
      {"gsub", "'hello', 'l', 'L', -1"},
      {"gsub", "'hello', 'l', 'L', 2.7"},
      {"gsub", "'hello', '^h', 'H'"},
      {"gsub", "'hello', '^l', 'L'"},
      {"gsub", "'hello', '^', '>'"},
      {"gsub", "'hello', '$', '<'"},
      {"gsub", "'abc', 'b', 5"},
      {"gsub", "'abc', 'b', true"},
      {"gsub", "'abc', 'b'"},
      {"gsub", "'abc', '()', '%1'"},
      {"gsub", "'abc', '.', {a = 1, b = true}"},
      {"gsub", "'a,b,,c', ',', ';'"},
      {"gsub", "'path/to/file', '[^/]+$', ''"},
  };
  for (const Case& c : generatedCases()) cases.push_back(c);

  lua_State* own = luaL_newstate();
  luaL_openlibs(own);
  lua_State* ours = luaL_newstate();
  luaL_openlibs(ours);
  // Comes after luaL_openlibs, since opening the string library later would put its own functions
  // back. The callback does nothing, so no case is cut short here.
  veradid::luapatterns::install(ours, [](lua_State*) {});
  const std::vector<std::string> expected = run(own, cases);
  const std::vector<std::string> seen = run(ours, cases);
  lua_close(own);
  lua_close(ours);
  // Fatal, because the loop below uses an index into `seen` to read `expected`.
  ASSERT_EQ(seen.size(), expected.size());
  int differences = 0;
  // Stops after 20 differences: one wrong construct can show up in hundreds of generated cases,
  // and the first few are enough to find it.
  for (size_t i = 0; i < seen.size() && differences < 20; ++i) {
    EXPECT_EQ(seen[i], expected[i]);
    differences += seen[i] != expected[i];
  }
}
