/*
 * Replaces find, match, gmatch and gsub in a Lua state with versions whose backtracking matcher
 * counts its steps and calls a given check function along the way. install stores that function as
 * the first upvalue of each closure, and matcherFor hands it to a Matcher that lives for one
 * library call. The library functions choose the start positions and reset the captures and the
 * nesting depth before each try. Inside the Matcher, match guards the depth and step walks the
 * pattern, calling match again wherever it may have to back out. Results are left on the Lua
 * stack, or gathered in a buffer by gsub.
 */
#include "source/veradid/LuaPatterns.h"

#include <lua.hpp>

#include <algorithm>
#include <cstring>

namespace veradid::luapatterns {

namespace {

using Check = void (*)(lua_State*);

constexpr char kEscape = '%';
constexpr int kMaxCaptures = 32;
// Nested matcher calls: each quantified item and capture of a pattern nests one, so only
// a pattern of hundreds of them reaches it.
constexpr int kMaxDepth = 200;
// Matcher steps between two checks of the script's limits.
constexpr long kStepsPerCheck = 4096;
// Negative lengths mark captures without a text length: one whose ')' has not been reached, and
// one made by "()" that holds only a place.
constexpr ptrdiff_t kUnfinished = -1;
constexpr ptrdiff_t kPosition = -2;

// LuaJIT's classes are ASCII only, whatever the locale.
bool inClass(unsigned char c, char name) {
  bool in;
  // Setting bit 0x20 folds the name to lower case, and the last line inverts the answer for an
  // upper-case one: 'D' tests as 'd' and is then true for everything but digits. A name that is no
  // class returns early as a plain character, so it is not inverted.
  switch (name | 0x20) {
    case 'a': in = (c | 0x20) >= 'a' && (c | 0x20) <= 'z'; break;
    case 'c': in = c < 32 || c == 127; break;
    case 'd': in = c >= '0' && c <= '9'; break;
    case 'g': in = c > 32 && c < 127; break;
    case 'l': in = c >= 'a' && c <= 'z'; break;
    case 'p': in = c > 32 && c < 127 && !inClass(c, 'w'); break;
    case 's': in = c == ' ' || (c >= '\t' && c <= '\r'); break;
    case 'u': in = c >= 'A' && c <= 'Z'; break;
    case 'w': in = inClass(c, 'a') || inClass(c, 'd'); break;
    case 'x': in = inClass(c, 'd') || ((c | 0x20) >= 'a' && (c | 0x20) <= 'f'); break;
    case 'z': in = c == 0; break;
    default: return name == static_cast<char>(c);
  }
  return (name >= 'A' && name <= 'Z') ? !in : in;
}

// Subject and pattern are bounded by end pointers and not by a zero byte, so either may contain
// zeros. Only the first level entries of capture hold anything. luaL_error does not return, which
// is why the tests that raise it need no return of their own.
struct Matcher {
  lua_State* L;
  Check check;
  const char* srcInit;
  const char* srcEnd;
  const char* patEnd;
  int level = 0;
  int depth = 0;
  long steps = 0;
  struct {
    const char* init;
    ptrdiff_t len;
  } capture[kMaxCaptures];

  // steps is not reset along with level and depth, so work done at one start position carries over
  // to the next.
  void count(long n = 1) {
    steps += n;
    if (steps >= kStepsPerCheck) {
      steps = 0;
      check(L);
    }
  }

  // Returns the place just past one single-character item, before any suffix: for "[^]a]+" that is
  // the '+'. The callers compare the result with patEnd before reading a suffix there.
  const char* classEnd(const char* p) {
    if (*p++ == kEscape) {
      if (p >= patEnd) luaL_error(L, "malformed pattern (ends with '%%')");
      return p + 1;
    }
    if (p[-1] == '[') {
      if (p < patEnd && *p == '^') p++;
      do {  // the first character is in the set even when it is ']'
        if (p >= patEnd) luaL_error(L, "malformed pattern (missing ']')");
        // An escaped character is skipped together with its '%', so "%]" does not close the set.
        // Past the end of the pattern the loop goes round once more to reach the error above.
        if (*(p++) == kEscape && p < patEnd) p++;
      } while (p >= patEnd || *p != ']');
      return p + 1;
    }
    return p;
  }

  // p at the '[', last at its ']'.
  static bool inSet(unsigned char c, const char* p, const char* last) {
    bool wanted = true;
    if (p[1] == '^') {
      wanted = false;
      p++;
    }
    // A '-' makes a range only when a character follows it inside the set: "[a-z]" spans a to z,
    // while in "[a-]" p + 2 equals last and the '-' stands for itself.
    while (++p < last) {
      if (*p == kEscape) {
        p++;
        if (inClass(c, *p)) return wanted;
      } else if (p[1] == '-' && p + 2 < last) {
        p += 2;
        if (static_cast<unsigned char>(p[-2]) <= c && c <= static_cast<unsigned char>(*p)) return wanted;
      } else if (static_cast<unsigned char>(*p) == c) {
        return wanted;
      }
    }
    return !wanted;
  }

  static bool single(unsigned char c, const char* p, const char* ep) {
    switch (*p) {
      case '.': return true;
      case kEscape: return inClass(c, p[1]);
      case '[': return inSet(c, p, ep - 1);
      default: return static_cast<unsigned char>(*p) == c;
    }
  }

  // p is at the two delimiters after "%b". With "()" on "(a(b)c)d" the depth goes 1, 2, 1, 0 and
  // the result is the place after the seventh character. The closing one is tested first, so equal
  // delimiters end at their next occurrence.
  const char* balance(const char* s, const char* p) {
    if (p + 1 >= patEnd) luaL_error(L, "unbalanced pattern");
    if (s >= srcEnd || *s != *p) return nullptr;
    const char open = p[0], close = p[1];
    int depthOpen = 1;
    const char* start = s;
    while (++s < srcEnd) {
      if (*s == close) {
        if (--depthOpen == 0) {
          count(s - start);
          return s + 1;
        }
      } else if (*s == open) {
        depthOpen++;
      }
    }
    count(s - start);
    return nullptr;
  }

  // Takes as many characters as fit, then gives them back one at a time until the rest of the
  // pattern matches. For "a*a" on "aaa", i starts at 3, the last 'a' finds nothing there, and i =
  // 2 succeeds.
  const char* maxExpand(const char* s, const char* p, const char* ep) {
    ptrdiff_t i = 0;
    while (s + i < srcEnd && single(static_cast<unsigned char>(s[i]), p, ep)) i++;
    count(i);
    for (; i >= 0; i--) {
      if (const char* res = match(s + i, ep + 1)) return res;
    }
    return nullptr;
  }

  // The opposite order to maxExpand: the rest of the pattern is tried first, and one more
  // character is taken only after it fails.
  const char* minExpand(const char* s, const char* p, const char* ep) {
    for (;;) {
      if (const char* res = match(s, ep + 1)) return res;
      if (s < srcEnd && single(static_cast<unsigned char>(*s), p, ep)) s++;
      else return nullptr;
    }
  }

  // level goes up before the rest is matched, so that endCapture and back-references can see the
  // new entry. If the rest fails, the entry is dropped again and the caller can try another way.
  const char* startCapture(const char* s, const char* p, ptrdiff_t what) {
    if (level >= kMaxCaptures) luaL_error(L, "too many captures");
    capture[level].init = s;
    capture[level].len = what;
    level++;
    const char* res = match(s, p);
    if (!res) level--;
    return res;
  }

  // Closes the innermost capture that is still open. On failure it is marked open again, since
  // another attempt may close it at a different place.
  const char* endCapture(const char* s, const char* p) {
    int open = level - 1;
    while (open >= 0 && capture[open].len != kUnfinished) open--;
    if (open < 0) luaL_error(L, "invalid pattern capture");
    capture[open].len = s - capture[open].init;
    const char* res = match(s, p);
    if (!res) capture[open].len = kUnfinished;
    return res;
  }

  // Digits count from 1 and entries from 0, so '1' is entry 0. '0' gives -1 and is an error, as is
  // a capture that has not been closed yet.
  int capturedIndex(char digit) {
    const int l = digit - '1';
    if (l < 0 || l >= level || capture[l].len == kUnfinished) luaL_error(L, "invalid capture index");
    return l;
  }

  const char* matchCapture(const char* s, char digit) {
    const int l = capturedIndex(digit);
    const size_t len = static_cast<size_t>(capture[l].len);
    count(static_cast<long>(len));
    // The remaining length is compared first, so memcmp does not read past the subject's end. For
    // "(a+)b%1" on "aabaa" the two captured characters are looked for again after the 'b'.
    if (static_cast<size_t>(srcEnd - s) >= len && std::memcmp(capture[l].init, s, len) == 0) return s + len;
    return nullptr;
  }

  // The depth is lowered on success and on failure alike, so it measures nesting and not the
  // number of calls.
  const char* match(const char* s, const char* p) {
    if (++depth > kMaxDepth) luaL_error(L, "pattern too complex");
    const char* res = step(s, p);
    depth--;
    return res;
  }

  const char* step(const char* s, const char* p) {
    for (;;) {
      count();
      if (p >= patEnd) return s;
      switch (*p) {
        case '(':
          if (p + 1 < patEnd && p[1] == ')') return startCapture(s, p + 2, kPosition);
          return startCapture(s, p + 1, kUnfinished);
        case ')': return endCapture(s, p + 1);
        case '$':
          // A '$' is an anchor only as the last character of the pattern; elsewhere it drops to
          // the single-character code below and matches itself.
          if (p + 1 == patEnd) return s == srcEnd ? s : nullptr;
          break;
        case kEscape:
          if (p + 1 < patEnd && p[1] == 'b') {
            s = balance(s, p + 2);
            if (!s) return nullptr;
            p += 4;
            continue;
          }
          if (p + 1 < patEnd && p[1] == 'f') {
            p += 2;
            if (p >= patEnd || *p != '[') luaL_error(L, "missing '[' after '%%f' in pattern");
            const char* ep = classEnd(p);
            // Both ends of the subject count as a zero byte here, so "%f[%a]" can match before a
            // letter at the very start. The frontier takes no characters: only p moves on.
            const auto previous = static_cast<unsigned char>(s == srcInit ? '\0' : s[-1]);
            const auto current = static_cast<unsigned char>(s < srcEnd ? *s : '\0');
            if (inSet(previous, p, ep - 1) || !inSet(current, p, ep - 1)) return nullptr;
            p = ep;
            continue;
          }
          if (p + 1 < patEnd && p[1] >= '0' && p[1] <= '9') {
            s = matchCapture(s, p[1]);
            if (!s) return nullptr;
            p += 2;
            continue;
          }
          break;
        default: break;
      }
      const char* ep = classEnd(p);
      const bool here = s < srcEnd && single(static_cast<unsigned char>(*s), p, ep);
      const char suffix = ep < patEnd ? *ep : '\0';
      switch (suffix) {
        case '?':
          // Taking the character needs a nested call because it may have to be undone; leaving it
          // out goes on in the same loop.
          if (here) {
            if (const char* res = match(s + 1, ep + 1)) return res;
          }
          p = ep + 1;
          continue;
        case '*': return maxExpand(s, p, ep);
        case '+': return here ? maxExpand(s + 1, p, ep) : nullptr;
        case '-': return minExpand(s, p, ep);
        default:
          // An item without a suffix has nothing to undo, so a run of plain characters such as
          // "abc" stays in one call and adds no depth.
          if (!here) return nullptr;
          s++;
          p = ep;
          continue;
      }
    }
  }

  // Index 0 without captures stands for the whole match, which lets "%1" in a replacement and a
  // table lookup work for a pattern that has none. A position capture is pushed as a 1-based
  // number.
  void pushCapture(int i, const char* s, const char* e) {
    if (i >= level) {
      if (i != 0) luaL_error(L, "invalid capture index");
      lua_pushlstring(L, s, static_cast<size_t>(e - s));  // the whole match
      return;
    }
    const ptrdiff_t len = capture[i].len;
    if (len == kUnfinished) luaL_error(L, "unfinished capture");
    if (len == kPosition) lua_pushinteger(L, capture[i].init - srcInit + 1);
    else lua_pushlstring(L, capture[i].init, static_cast<size_t>(len));
  }

  // The captures, or the whole match when the pattern has none (and s is given).
  int pushCaptures(const char* s, const char* e) {
    const int n = (level == 0 && s) ? 1 : level;
    luaL_checkstack(L, n, "too many captures");
    for (int i = 0; i < n; i++) pushCapture(i, s, e);
    return n;
  }
};

// The check sits in upvalue 1 of gmatchStep as well as of the four installed functions, so this
// one lookup serves them all.
Check checkOf(lua_State* L) { return reinterpret_cast<Check>(lua_touserdata(L, lua_upvalueindex(1))); }

// Each matcher checks the limits once as it starts too: a replacement function calling
// gsub again nests a frame holding a whole buffer at each level, faster than the count
// hook looks at the stack.
Matcher matcherFor(lua_State* L, Check check, const char* s, size_t ls, const char* p, size_t lp) {
  check(L);
  Matcher m;
  m.L = L;
  m.check = check;
  m.srcInit = s;
  m.srcEnd = s + ls;
  m.patEnd = p + lp;
  return m;
}

// A 1-based start position, negative from the end, as a 0-based offset within [0, len].
ptrdiff_t startOffset(lua_Integer init, size_t len) {
  // With a length of 5, -2 becomes 4 and gives offset 3, -9 becomes -3 and is raised to the start,
  // and 9 is held to offset 5, the end.
  if (init < 0) init += static_cast<lua_Integer>(len) + 1;
  if (init < 1) init = 1;
  return static_cast<ptrdiff_t>(std::min<lua_Integer>(init - 1, static_cast<lua_Integer>(len)));
}

bool hasSpecials(const char* p, size_t lp) {
  // strchr also finds the list's own terminator, so a zero byte in the pattern has to be ruled out
  // separately.
  for (size_t i = 0; i < lp; i++)
    if (std::strchr("^$*+?.([%-", p[i]) && p[i] != '\0') return true;
  return false;
}

int findOrMatch(lua_State* L, bool find) {
  size_t ls = 0, lp = 0;
  const char* s = luaL_checklstring(L, 1, &ls);
  const char* p = luaL_checklstring(L, 2, &lp);
  const ptrdiff_t init = startOffset(luaL_optinteger(L, 3, 1), ls);
  // A plain search needs no Matcher. startOffset keeps init within the subject, so the length left
  // for memmem cannot wrap below 0.
  if (find && (lua_toboolean(L, 4) || !hasSpecials(p, lp))) {
    // memmem runs in time linear in both lengths.
    const void* at = lp == 0 ? s + init : memmem(s + init, ls - static_cast<size_t>(init), p, lp);
    if (!at) {
      lua_pushnil(L);
      return 1;
    }
    const ptrdiff_t from = static_cast<const char*>(at) - s;
    lua_pushinteger(L, from + 1);
    lua_pushinteger(L, from + static_cast<ptrdiff_t>(lp));
    return 2;
  }
  Matcher m = matcherFor(L, checkOf(L), s, ls, p, lp);
  // Only the start of the pattern moves past the '^'; the Matcher already has its end. An anchored
  // pattern gets a single try, at init.
  const bool anchored = lp > 0 && *p == '^';
  if (anchored) {
    p++;
    lp--;
  }
  const char* at = s + init;
  // The end of the subject is tried as a start too, so a pattern that can match nothing still
  // succeeds there.
  do {
    m.level = 0;
    m.depth = 0;
    if (const char* e = m.match(at, p)) {
      if (find) {
        // Positions are 1-based and the end is inclusive: "l+" on "hello" has offsets 2 and 4 and
        // returns 3 and 4.
        lua_pushinteger(L, at - s + 1);
        lua_pushinteger(L, e - s);
        return m.pushCaptures(nullptr, nullptr) + 2;
      }
      return m.pushCaptures(at, e);
    }
  } while (at++ < m.srcEnd && !anchored);
  lua_pushnil(L);
  return 1;
}

int find(lua_State* L) { return findOrMatch(L, true); }
int matchOnce(lua_State* L) { return findOrMatch(L, false); }

// Upvalues: the check, the text, the pattern, the offset to go on from.
int gmatchStep(lua_State* L) {
  size_t ls = 0, lp = 0;
  const char* s = lua_tolstring(L, lua_upvalueindex(2), &ls);
  const char* p = lua_tolstring(L, lua_upvalueindex(3), &lp);
  Matcher m = matcherFor(L, checkOf(L), s, ls, p, lp);
  // A leading '^' is not stripped here, so step takes it as a plain character. For "x*" on "ab"
  // the stored offset goes 1, 2, 3; 3 lies past the end, so the next call returns nothing and the
  // iteration stops.
  for (const char* at = s + lua_tointeger(L, lua_upvalueindex(4)); at <= m.srcEnd; at++) {
    m.level = 0;
    m.depth = 0;
    if (const char* e = m.match(at, p)) {
      lua_Integer next = e - s;
      if (e == at) next++;  // an empty match: go on one character later
      lua_pushinteger(L, next);
      lua_replace(L, lua_upvalueindex(4));
      return m.pushCaptures(at, e);
    }
  }
  return 0;
}

int gmatch(lua_State* L) {
  // Checking also turns a number argument into a string in place, so the closure keeps strings,
  // and they stay alive as long as it does.
  luaL_checkstring(L, 1);
  luaL_checkstring(L, 2);
  lua_settop(L, 2);
  lua_pushvalue(L, lua_upvalueindex(1));
  // Moves the check below the text and pattern, giving the upvalue order that gmatchStep reads.
  lua_insert(L, 1);
  lua_pushinteger(L, 0);
  lua_pushcclosure(L, &gmatchStep, 4);
  return 1;
}

void addReplacementText(Matcher& m, luaL_Buffer& b, const char* s, const char* e) {
  size_t l = 0;
  // A number in slot 3 becomes a string in place on first use; addReplacement sends both types
  // here, so later matches are not affected.
  const char* news = lua_tolstring(m.L, 3, &l);
  for (size_t i = 0; i < l; i++) {
    if (news[i] != kEscape) {
      luaL_addchar(&b, news[i]);
      continue;
    }
    i++;
    if (i == l) {
      luaL_addchar(&b, '\0');  // a closing '%' takes the text's terminator, as LuaJIT's does
    } else if (news[i] < '0' || news[i] > '9') {
      luaL_addchar(&b, news[i]);
    } else if (news[i] == '0') {
      luaL_addlstring(&b, s, static_cast<size_t>(e - s));
    } else {
      // The capture is pushed on top of the stack, where luaL_addvalue takes it. For "(a)(b)" on
      // "ab", the text "%2%1" adds "ba".
      m.pushCapture(news[i] - '1', s, e);
      luaL_addvalue(&b);
    }
  }
}

// Every path ends by adding text for this match to the buffer or by raising an error. A function
// gets all captures, a table is looked up by the first one, and either may run script code through
// the call or a metamethod.
void addReplacement(Matcher& m, luaL_Buffer& b, const char* s, const char* e) {
  lua_State* L = m.L;
  switch (lua_type(L, 3)) {
    case LUA_TNUMBER:
    case LUA_TSTRING: addReplacementText(m, b, s, e); return;
    case LUA_TFUNCTION: {
      lua_pushvalue(L, 3);
      const int n = m.pushCaptures(s, e);
      lua_call(L, n, 1);
      break;
    }
    case LUA_TTABLE:
      m.pushCapture(0, s, e);
      lua_gettable(L, 3);
      break;
    default: break;
  }
  if (!lua_toboolean(L, -1)) {  // nil or false: the match stays as it was
    lua_pop(L, 1);
    lua_pushlstring(L, s, static_cast<size_t>(e - s));
  } else if (!lua_isstring(L, -1)) {
    luaL_error(L, "invalid replacement value (a %s)", luaL_typename(L, -1));
  }
  luaL_addvalue(&b);
}

int gsub(lua_State* L) {
  size_t ls = 0, lp = 0;
  const char* src = luaL_checklstring(L, 1, &ls);
  const char* p = luaL_checklstring(L, 2, &lp);
  const int kind = lua_type(L, 3);
  // The default limit is the most matches possible, one before each character and one at the end:
  // 4 for an empty pattern on "abc".
  const lua_Integer most = luaL_optinteger(L, 4, static_cast<lua_Integer>(ls) + 1);
  luaL_argcheck(L, kind == LUA_TNUMBER || kind == LUA_TSTRING || kind == LUA_TFUNCTION || kind == LUA_TTABLE, 3,
                "string/function/table expected");
  Matcher m = matcherFor(L, checkOf(L), src, ls, p, lp);
  const bool anchored = lp > 0 && *p == '^';
  if (anchored) p++;
  luaL_Buffer b;
  luaL_buffinit(L, &b);
  lua_Integer n = 0;
  while (n < most) {
    m.level = 0;
    m.depth = 0;
    const char* e = m.match(src, p);
    if (e) {
      n++;
      addReplacement(m, b, src, e);
    }
    // After an empty match one character is copied, so the loop moves on: "x*" replaced by "-" in
    // "ab" gives "-a-b-" and a count of 3.
    if (e && e > src) {
      src = e;
    } else if (src < m.srcEnd) {
      m.count();
      luaL_addchar(&b, *src++);
    } else {
      break;
    }
    if (anchored) break;
  }
  // Whatever was not reached, because of the limit or an anchor, is copied unchanged.
  luaL_addlstring(&b, src, static_cast<size_t>(m.srcEnd - src));
  luaL_pushresult(&b);
  lua_pushinteger(L, n);
  return 2;
}

}  // namespace

// The string library has to be open already, because its table is fetched and changed in place.
// The final pop leaves the stack as it was.
void install(lua_State* state, void (*check)(lua_State*)) {
  lua_getfield(state, LUA_GLOBALSINDEX, LUA_STRLIBNAME);
  const luaL_Reg functions[] = {{"find", &find}, {"match", &matchOnce}, {"gmatch", &gmatch}, {"gsub", &gsub}};
  for (const luaL_Reg& f : functions) {
    lua_pushlightuserdata(state, reinterpret_cast<void*>(check));
    lua_pushcclosure(state, f.func, 1);
    lua_setfield(state, -2, f.name);
  }
  lua_pop(state, 1);
}

}  // namespace veradid::luapatterns
