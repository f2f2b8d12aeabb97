// The language: each text's last top-level value (kind and text), or its fault.
#include <gtest/gtest.h>

#include "Fixtures.h"
#include "runtime/Trace.h"

using kittest::run;

namespace {

// Holds plain pointers and owns nothing, so a text built at run time must stay alive until
// expectAll returns. The expected text is the value's kind and its printed form, or "error: " and
// the message.
struct Case {
  const char* source;
  const char* expected;
};

// EXPECT keeps going after a mismatch, so one run reports every failing row, each with its source
// text.
void expectAll(const std::vector<Case>& cases) {
  for (const auto& c : cases) EXPECT_EQ(run(c.source), c.expected) << c.source;
}

TEST(ScriptLanguage, NumbersFollowTheRuntimeRules) {
  // Hex literals fill 32 bits, so 0xFFFFFFFF reads as -1. Division works in Float, and a small
  // whole result is shown as Int: 7 / 2 is 3.5 but 4 / 2 is Int 2. The remainder takes the sign of
  // the left side, so -7 % 3 is -1. In 2 * 7 % 4 the remainder comes first: 7 % 4 is 3, times 2 is
  // 6. In 1 | 2 == 3 the left side is 3 before it is compared. The unsigned shift of -1 by 28
  // leaves the top four bits, 15.
  expectAll({
      {"42", "Int 42"},
      {"0xFF", "Int 255"},
      {"0xFFFFFFFF", "Int -1"},
      {"1_000", "Int 1000"},
      {"1.5", "Float 1.5"},
      {"2.0", "Int 2"},          // a whole Float up to 255 is held as an Int
      {"300.0", "Float 300"},
      {"3000000000", "Float 3000000000"},
      {"-2147483648", "Int -2147483648"},
      {"7 / 2", "Float 3.5"},
      {"4 / 2", "Int 2"},
      {"1 / 0", "Float Infinity"},
      {"2147483647 + 1", "Int -2147483648"},  // Int wraps
      {"65536 * 65536", "Int 0"},
      {"-7 % 3", "Int -1"},
      {"7.5 % 2", "Float 1.5"},
      {"2 + 3 * 4", "Int 14"},
      {"(2 + 3) * 4", "Int 20"},
      {"10 - 2 - 3", "Int 5"},
      {"2 * 7 % 4", "Int 6"},    // % binds tighter than *
      {"5 & 3", "Int 1"},
      {"5 | 3", "Int 7"},
      {"5 ^ 3", "Int 6"},
      {"~0", "Int -1"},
      {"1 << 4", "Int 16"},
      {"-16 >> 2", "Int -4"},
      {"-1 >>> 28", "Int 15"},
      {"1 | 2 == 3", "Bool true"},  // bitwise operators bind tighter than comparisons
      {"0.1 + 0.2", "Float 0.3"},
      {"var a = 5; -a", "Int -5"},
  });
}

TEST(ScriptLanguage, ComparisonsLogicAndText) {
  expectAll({
      {"1 < 2", "Bool true"},
      {"2 >= 2.0", "Bool true"},
      {"1 == 1.0", "Bool true"},
      {"'a' < 'b'", "Bool true"},
      {"'abc' == 'ab' + 'c'", "Bool true"},
      {"null == null", "Bool true"},
      {"[] == []", "Bool false"},
      {"true && false", "Bool false"},
      {"false || true", "Bool true"},
      {"!true", "Bool false"},
      {"var n = 0; false && (n = 1) == 1; n", "Int 0"},  // short circuit
      {"'a' + 1", "String a1"},
      {"1.5 + 'a'", "String 1.5a"},
      {"'x' + null", "String xnull"},
      {"'it\\'s\\t\\u0041\\x42'", "String it's\tAB"},
      {"var n = 'W'; 'Hi $n! ${1 + 2} ${n + \"}\"}'", "String Hi W! 3 W}"},
      {"'$$5 $'", "String $5 $"},
      {"var n = 1; \"$n\"", "String $n"},  // double quotes do not interpolate
      {"null ?? 5", "Int 5"},
      {"0 ?? 5", "Int 0"},
      {"1 < 2 ? 'y' : 'n'", "String y"},
      {"var v = if (false) 1 else 2; v", "Int 2"},
      {"if (false) 1", "null"},
      {"var v = { var a = 2; a * 3; }; v", "Int 6"},
  });
}

TEST(ScriptLanguage, AssignmentsAndIncrements) {
  // Operands are evaluated from the left: a++ + a is 5 + 6 = 11, and ++a + a is 6 + 6 = 12. The
  // row of bit operators goes 7, 3, 12, 13, 9, 9, 4, so a wrong step shows in the end value. The
  // row of arithmetic ones goes 10, 15, 12, 24, 6. The backslash in ?\?= keeps C++ from reading
  // the three characters as a trigraph. Type annotations are parsed and then have no effect on the
  // null values given to them.
  expectAll({
      {"var a = 5; a++ + a", "Int 11"},
      {"var a = 5; ++a + a", "Int 12"},
      {"var a = 1.5; a++; a", "Float 2.5"},
      {"var a = 3; a--; --a", "Int 1"},
      {"var a = 10; a += 5; a -= 3; a *= 2; a /= 4; a", "Int 6"},
      {"var a = 7; a %= 4; a <<= 2; a |= 1; a ^= 4; a &= 15; a >>= 1; a", "Int 4"},
      {"var s = 'a'; s += 'b'; s", "String ab"},
      {"var a = null; a ?\?= 4; a ?\?= 5; a", "Int 4"},
      {"var a, b = 2; a = b = 3; a + b", "Int 6"},
      {"var r = {n: 1}; r.n += 2; r.n++; r.n", "Int 4"},
      {"var a = [1, 2]; a[1] *= 10; a[0]--; a", "Array [0,20]"},
      {"final f = 3; f", "Int 3"},
      {"var t:Map<String, Array<Int>> = null; var u:Int->Void = null; var w:{x:Int} = null; 1", "Int 1"},
  });
}

TEST(ScriptLanguage, SafeAccessAndCasts) {
  // When the value before ?. is null, the rest of the chain is skipped, calls included: r?.x.y
  // gives null where a plain .y on null would be a fault. A checked cast lets null through. The
  // form without a type checks nothing and hands the value on.
  expectAll({
      {"var r = null; r?.x", "null"},
      {"var r = {x: {y: 2}}; r?.x.y", "Int 2"},
      {"var r = null; r?.x.y", "null"},  // the rest of the chain short-circuits
      {"var r = null; r?.f(1)", "null"},
      {"cast(5, Int)", "Int 5"},
      {"cast 'a'", "String a"},
      {"cast(null, String)", "null"},
      {"('a' : String)", "String a"},
      {"5 is Int", "Bool true"},
      {"5.5 is Int", "Bool false"},
      {"[] is Array", "Bool true"},
  });
}

TEST(ScriptLanguage, ArraysMapsAndRecords) {
  // Reading past the end gives null, while writing past it grows the array: index 5 makes the
  // length 6. The push, unshift and insert row goes [1], [1,2], [0,1,2], [0,7,1,2]. remove takes
  // out the first match only and tells whether there was one. splice(1, 2) returns the two items
  // from index 1 and leaves [1,4]. substring swaps bounds given in the wrong order, so (3, 1)
  // yields "el", which follows "ell" from substr(1, 3). String lengths count characters and not
  // bytes: 'héllo' has 5.
  expectAll({
      {"[1, 2, 3][1]", "Int 2"},
      {"[1, 2][9]", "null"},
      {"var a = [1, 2]; a[5] = 9; a.length", "Int 6"},
      {"var a = [1]; a.push(2); a.unshift(0); a.insert(1, 7); a", "Array [0,7,1,2]"},
      {"var a = [1, 2, 3]; [a.pop(), a.shift(), a.length]", "Array [3,1,1]"},
      {"var a = [1, 2, 1]; [a.remove(1), a.remove(9), a]", "Array [true,false,[2,1]]"},
      {"[1, 2, 1].indexOf(1, 1)", "Int 2"},
      {"[1, 2, 1].lastIndexOf(1)", "Int 2"},
      {"[1, 2].contains(2)", "Bool true"},
      {"['a', 1, null].join('-')", "String a-1-null"},
      {"var a = [3, 1, 2]; a.sort((x, y) -> x - y); a", "Array [1,2,3]"},
      {"[1, 2, 3].map(x -> x * 2)", "Array [2,4,6]"},
      {"[1, 2, 3, 4].filter(x -> x % 2 == 0)", "Array [2,4]"},
      {"[1, 2, 3].slice(-2)", "Array [2,3]"},
      {"var a = [1, 2, 3, 4]; [a.splice(1, 2), a]", "Array [[2,3],[1,4]]"},
      {"[1].concat([2, 3])", "Array [1,2,3]"},
      {"var a = [1, 2, 3]; a.reverse(); a", "Array [3,2,1]"},
      {"var a = [1]; var b = a.copy(); b.push(2); a.length", "Int 1"},
      {"var a = [1, 2, 3]; a.resize(1); a", "Array [1]"},
      {"var m = ['a' => 1, 'b' => 2]; m['b']", "Int 2"},
      {"var m = [1 => 'x']; m.get(1) + m[1]", "String xx"},
      {"var m = ['a' => 1]; m.exists('a') && !m.exists('z')", "Bool true"},
      {"var m = ['a' => 1]; m['c'] = 3; m.remove('a'); m", "Map [c => 3]"},
      {"var m = new Map(); m.set('k', 4); m.get('k')", "Int 4"},
      {"var m = new Map<Int, String>(); m.set(2, 'two'); m[2]", "String two"},
      {"var r = {a: 1, 'b c': 2}; r.a + Reflect.field(r, 'b c')", "Int 3"},
      {"var r = {a: 1}; r.z = 5; r.z", "Int 5"},
      {"var e = {}; Reflect.fields(e).length", "Int 0"},
      {"'hello'.length", "Int 5"},
      {"'héllo'.length", "Int 5"},
      {"'hello'.charAt(1) + 'hello'.charCodeAt(0)", "String e104"},
      {"'hi'.charCodeAt(5)", "null"},
      {"['hello'.indexOf('l'), 'hello'.lastIndexOf('l')]", "Array [2,3]"},
      {"'hello'.substr(1, 3) + 'hello'.substring(3, 1)", "String ellel"},
      {"'a,b'.split(',')", "Array [a,b]"},
      {"'Hi'.toUpperCase() + 'Hi'.toLowerCase()", "String HIhi"},
      {"var f = 'abc'.charAt; f(2)", "String c"},  // a member read without a call is bound
  });
}

TEST(ScriptLanguage, Loops) {
  // A range leaves out its end, and one that starts above its end runs no pass. Any object with
  // hasNext and next can be looped over. The break and continue row adds 1 and 3, since even
  // numbers are skipped and 5 ends it. A break leaves just the inner loop, so the nested row
  // counts one pass for each of three outer ones. The last row appends to the array it walks: the
  // length is read anew each pass, two pushes happen, and the loop ends after four items.
  expectAll({
      {"var s = 0; var i = 0; while (i < 5) { s += i; i++; } s", "Int 10"},
      {"var n = 0; do n++ while (false); n", "Int 1"},
      {"var s = 0; for (i in 0...5) s += i; s", "Int 10"},
      {"var s = 0; for (i in 3...1) s += i; s", "Int 0"},
      {"var s = ''; for (x in ['a', 'b']) s += x; s", "String ab"},
      {"var s = 0; for (v in ['a' => 1, 'b' => 2]) s += v; s", "Int 3"},
      {"var s = ''; for (k => v in ['a' => 1, 'b' => 2]) s += k + v; s", "String a1b2"},
      {"var s = 0; for (i => v in [10, 20]) s += i * v; s", "Int 20"},
      {"var s = ''; for (k in ['x' => 1, 'y' => 2].keys()) s += k; s", "String xy"},
      {"var it = 0...3; var s = 0; for (i in it) s += i; s", "Int 3"},
      {"var n = 0; var it = {hasNext: () -> n < 3, next: () -> n++}; var s = 0; for (x in it) s += x; s", "Int 3"},
      {"var s = 0; for (i in 0...10) { if (i == 5) break; if (i % 2 == 0) continue; s += i; } s", "Int 4"},
      {"var s = 0; for (i in 0...3) for (j in 0...3) { if (j == 1) break; s++; } s", "Int 3"},
      {"var a = [1, 2]; var n = 0; for (x in a) { if (n++ < 2) a.push(x); } a.length", "Int 4"},
  });
}

TEST(ScriptLanguage, Functions) {
  // A null argument takes the default just as a missing one does, and a default may use earlier
  // parameters: f(4) gives b = 8. Closures share the variable and not a copy of it, so one
  // function sees what its sibling counted. Each pass of a for loop has its own i, though, which
  // makes fs[0]() + fs[2]() equal 0 + 2. A body in braces needs return to give a value, while a
  // body that is a bare expression gives it directly. Top-level functions exist before the first
  // statement runs, but variables they use are read at the call.
  expectAll({
      {"function f(a, b = 5) return a + b; f(1)", "Int 6"},
      {"function f(a, b = 5) return a + b; f(1, null)", "Int 6"},
      {"function f(a, b = a * 2) return b; f(4)", "Int 8"},
      {"function f(?a) return a; f()", "null"},
      {"function f(a, b) return b; f(1)", "null"},
      {"function f(a) return a; f(1, 2, 3)", "Int 1"},
      {"function fib(n) return n < 2 ? n : fib(n - 1) + fib(n - 2); fib(15)", "Int 610"},
      {"function make() { var c = 0; return () -> ++c; } var f = make(); f(); f(); f()", "Int 3"},
      {"function make() { var c = 0; return [() -> ++c, () -> c]; } var p = make(); p[0](); p[0](); p[1]()", "Int 2"},
      {"var fs = []; for (i in 0...3) fs.push(() -> i); fs[0]() + fs[2]()", "Int 2"},
      {"function outer() { function fact(n) return n <= 1 ? 1 : n * fact(n - 1); return fact(5); } outer()", "Int 120"},
      {"var f = function(x) { return x * 3; }; f(2)", "Int 6"},
      {"var f = function(x) x * 3; f(2)", "Int 6"},
      {"var f = x -> x + 1; f(1)", "Int 2"},
      {"var f = (a:Int, ?b:Int) -> b == null ? a : a + b; f(1) + f(1, 2)", "Int 4"},
      {"var f = () -> 7; f()", "Int 7"},
      {"function f() { 5; } f()", "null"},
      {"function f() { for (i in 0...10) if (i == 3) return i; return -1; } f()", "Int 3"},
      {"var v = g(); function g() return 4; v", "Int 4"},       // top-level functions are defined first
      {"function g() return k; var k = 9; g()", "Int 9"},
      {"var c = 0; function inc() c++; inc(); inc(); c", "Int 2"},
      {"function add(a:Int, b:Int):Int { return a + b; } add(2, 3)", "Int 5"},
      {"var f = Math.max; f(2, 9)", "Int 9"},
      {"public static inline function f<T>(a:T):T return a; private var v = f(3); v", "Int 3"},
      {"var dynamic = 2; dynamic", "Int 2"},
  });
}

TEST(ScriptLanguage, SwitchMatchesValuesAndEnumConstructors) {
  // A name in a case that already holds a value is compared and not bound anew, so case n matches
  // when n is 2. Enum constructors can be named without their enum; a name inside their brackets
  // takes the argument, a literal must equal it and _ accepts anything. A failed guard moves on to
  // the next case. No match and no default gives null. A break inside a switch belongs to the loop
  // around it, as cases do not fall through.
  expectAll({
      {"switch (3) { case 1, 2: 'low'; case 3: 'three'; default: 'other'; }", "String three"},
      {"switch (9) { case 1: 'one'; default: 'other'; }", "String other"},
      {"switch (9) { case 1: 'one'; }", "null"},
      {"switch ('b') { case 'a' | 'b': 'ab'; case _: 'else'; }", "String ab"},
      {"switch (7) { case _ if (false): 1; case 7: 2; }", "Int 2"},
      {"var n = 2; switch (2) { case n: 'local'; default: 'no'; }", "String local"},
      {"import kittest.Tick; switch (Tick.TWO) { case THREE: 3; case TWO: 2; default: 0; }", "Int 2"},
      {"import kittest.Tick; switch (Tick.Late(40)) { case Late(ms): ms + 1; default: 0; }", "Int 41"},
      {"import kittest.Tick; switch (Tick.Late(40)) { case Late(1): 'one'; case Late(_): 'any'; default: 0; }",
       "String any"},
      {"switch (kittest.Tick.GO) { case kittest.Tick.GO: 'go'; default: 'no'; }", "String go"},
      {"import kittest.Tick; [Tick.GO == Tick.GO, Tick.GO.getIndex(), Type.enumConstructor(Tick.THREE)]",
       "Array [true,2,THREE]"},
      {"import kittest.Tick as T; T.Late(5).getParameters()", "Array [5]"},
      {"for (i in 0...5) switch (i) { case 2: break; default: } 1", "Int 1"},
  });
}

TEST(ScriptLanguage, ThrowAndCatch) {
  // Catches are tried in order and the first whose type fits is taken, so the thrown 5 passes over
  // String and reaches Int. Faults of the interpreter and errors thrown by engine code arrive as
  // plain text, which a String catch accepts. A return inside try leaves the function at once, so
  // the return 2 after it is not reached. try is also an expression with a value.
  expectAll({
      {"try { throw 'x'; 1; } catch (e:Dynamic) { 'caught ' + e; }", "String caught x"},
      {"try throw 5 catch (e:String) 's' catch (e:Int) 'i'", "String i"},
      {"try { null.x; } catch (e) { e; }", "String Null Object Reference"},
      {"try { new kittest.Mover().fail(); } catch (e:String) e", "String mover failed"},
      {"try { [].x.y; } catch (e:Exception) 'any'", "String any"},
      {"function f() { try { return 1; } catch (e) {} return 2; } f()", "Int 1"},
      {"var r = try 5 catch (e) 6; r", "Int 5"},
  });
}

TEST(ScriptLanguage, ReflectedClasses) {
  // The counter is a static of the C++ class and outlives a single run, so it is set back here and
  // again at the end, after a row below has written 4 to it.
  kittest::Mover::made = 0;
  // alpha goes through a setter, so 3 ends up as 1 and alphaWrites counts one call. A method read
  // without a call stays bound to its object: mv(1, 1) moves x from 1 to 3. A Float put into an
  // Int field loses its fraction, 2.9 becoming 2. The crew row ends as one Mover and three nulls,
  // hence length 4. The refused row tries five ways into the typed array, reflection and replacing
  // the whole array among them. All five must fail and leave it empty.
  expectAll({
      {"var m = new kittest.Mover(5, 'a'); m.x + m.label", "String 5a"},
      {"new kittest.Mover().label", "String none"},
      {"var m = new kittest.Mover(); m.alpha = 3; [m.alpha, m.alphaWrites]", "Array [1,1]"},  // through the setter
      {"new kittest.Mover(4).doubled", "Int 8"},
      {"var m = new kittest.Mover(1); m.move(2)", "Int 3"},
      {"var m = new kittest.Mover(1); var mv = m.move; mv(1, 1); m.x", "Int 3"},
      {"kittest.Mover.twice(21)", "Int 42"},
      {"kittest.Mover.made = 4; kittest.Mover.made", "Int 4"},
      {"import kittest.pkg.Runner as R; new R().speed", "Int 3"},
      {"new kittest.pkg.Runner(2).move(1)", "Int 3"},
      {"new kittest.pkg.Runner() is kittest.Mover", "Bool true"},
      {"Std.isOfType(new kittest.Mover(), kittest.pkg.Runner)", "Bool false"},
      {"var a = new kittest.Mover(); a.partner = new kittest.Mover(7); a.partner.x", "Int 7"},
      // A class field keeps only its class: a value of another kind is the script's error,
      // and the field keeps what it held.
      {"var a = new kittest.Mover(); a.partner = 5; a.partner",
       "error: hscript:1: Cannot set partner to 5: it must hold a value of its own kind"},
      {"var a = new kittest.Mover(); a.partner = new kittest.Mover(7); try { a.partner = 'x'; } catch (e:Dynamic) {} "
       "a.partner.x",
       "Int 7"},
      {"var a = new kittest.Mover(); Reflect.setField(a, 'partner', []); a.partner",
       "error: hscript:1: Cannot set partner to []: it must hold a value of its own kind"},
      // So does an array of a class, however the value goes in; null is an empty slot. The
      // script's own arrays take anything.
      {"var a = new kittest.Mover(); a.crew.push(new kittest.Mover(3)); a.crew.push(null); a.crew[0] = null; "
       "a.crew.unshift(new kittest.Mover(4)); a.crew.insert(1, null); [a.crew.length, a.crew[0].x, a.crew[1]]",
       "Array [4,4,null]"},
      {"var a = new kittest.Mover(); a.crew[0] = 5",
       "error: hscript:1: Cannot put 5 into an array of kittest.Mover: it must hold a value of its own kind"},
      {"var a = new kittest.Mover(); a.crew.push('x')",
       "error: hscript:1: Cannot put \"x\" into an array of kittest.Mover: it must hold a value of its own kind"},
      {"var a = new kittest.Mover(); var refused = 0; "
       "try { a.crew.unshift(5); } catch (e:String) refused++; "
       "try { a.crew.insert(0, []); } catch (e:String) refused++; "
       "try { a.crew[2] = true; } catch (e:String) refused++; "
       "try { Reflect.callMethod(a.crew, Reflect.field(a.crew, 'push'), [5]); } catch (e:String) refused++; "
       "try { a.crew = [new kittest.Mover(), 5]; } catch (e:String) refused++; "
       "[refused, a.crew.length]",
       "Array [5,0]"},
      {"var own = []; own[0] = 5; own.push('x'); own.insert(0, null); own", "Array [null,5,x]"},
      {"var m = new kittest.Mover(); m.hits = 2.9; m.hits", "Int 2"},
      {"new kittest.Mover().nothing", "null"},
      {"var c = kittest.Mover; new c(2).x", "Int 2"},
      {"Type.getClassName(Type.getClass(new kittest.pkg.Runner()))", "String kittest.pkg.Runner"},
  });
  kittest::Mover::made = 0;
}

TEST(ScriptLanguage, StandardClasses) {
  // The rounding row is -3 + 2 + 3 = 2. parseInt reads hex, skips leading blanks and stops at the
  // first character that is no digit, so 16 + 12 is 28; with no number at all it gives null.
  // Months count from 0: February is 1, plus the 29 days of a leap year makes 30. allEnums lists
  // only constructors without arguments, so Late is not among the three. parseFloat shows an Int
  // because 25 is a small whole number.
  expectAll({
      {"Math.floor(-2.5) + Math.ceil(1.2) + Math.round(2.5)", "Int 2"},
      {"Math.max(2, 7) + Math.min(-1, 3)", "Int 6"},
      {"Math.isNaN(Math.NaN) && Math.PI > 3.14", "Bool true"},
      {"Math.abs(-5)", "Int 5"},
      {"var r = Math.random(); r >= 0 && r < 1", "Bool true"},
      {"Std.int(-3.9)", "Int -3"},
      {"Std.parseInt('0x10') + Std.parseInt(' 12px')", "Int 28"},
      {"Std.parseInt('x')", "null"},
      {"Std.parseFloat('2.5e1')", "Int 25"},
      {"Std.string([1, 2])", "String [1,2]"},
      {"Std.isOfType('a', String) && !Std.isOfType(1, String)", "Bool true"},
      {"StringTools.trim('  a ') + StringTools.lpad('7', '0', 3) + StringTools.hex(255, 4)", "String a00700FF"},
      {"StringTools.replace('a-b-c', '-', '+')", "String a+b+c"},
      {"DateTools.format(new Date(2024, 0, 15, 10, 30, 0), '%Y-%m-%d %H:%M')", "String 2024-01-15 10:30"},
      {"new Date(2024, 1, 1, 0, 0, 0).getMonth() + DateTools.getMonthDays(new Date(2024, 1, 1, 0, 0, 0))", "Int 30"},
      {"Date.now().getFullYear() >= 2024", "Bool true"},
      {"Type.resolveClass('kittest.Mover') == kittest.Mover", "Bool true"},
      {"Type.resolveClass('no.Such')", "null"},
      {"Type.createInstance(kittest.Mover, [3]).x", "Int 3"},
      {"Type.allEnums(Type.resolveEnum('kittest.Tick')).length", "Int 3"},
      {"Reflect.getProperty(new kittest.Mover(2), 'doubled')", "Int 4"},
      {"var r = {a: 1}; Reflect.setField(r, 'b', 2); Reflect.hasField(r, 'b')", "Bool true"},
      {"Reflect.callMethod(null, (a, b) -> a - b, [5, 2])", "Int 3"},
      {"Reflect.isFunction(() -> 1) && !Reflect.isFunction(1)", "Bool true"},
  });
}

TEST(ScriptLanguage, FaultsNameTheScriptAndLine) {
  expectAll({
      {"foo", "error: hscript:1: Unknown variable: foo"},
      {"var a = 1;\nvar b = a.x.y;", "error: hscript:2: Null Object Reference"},
      {"\n\nnull + 1", "error: hscript:3: Cannot apply + to null and Int"},
      {"throw 'up';", "error: hscript:1: up"},
      {"function f() {\n  return missing;\n}\nf();", "error: hscript:2: Unknown variable: missing"},
      {"function f(a) {\n  return a.b.c;\n}\nvar x = 1;\nf(null);", "error: hscript:2: Null Object Reference"},
      {"[1, 2] < 3", "error: hscript:1: Cannot apply < to Array and Int"},
      {"1 % 0", "error: hscript:1: Mod by 0 Error."},
      {"new kittest.Mover().nothing = 1", "error: hscript:1: Invalid field:nothing"},
      {"new Nope()", "error: hscript:1: Unknown class: Nope"},
      {"import a.b.C;", "error: hscript:1: Unknown class: a.b.C"},
      {"var r = {}; r.f()", "error: hscript:1: Null Function Pointer"},
      {"for (x in 5) 1;", "error: hscript:1: Cannot iterate over Int"},
      {"cast('a', Int)", "error: hscript:1: Invalid Cast"},
      {"try throw 1 catch (e:String) 2", "error: hscript:1: 1"},
      {"kittest.Mover.twice = 1", "error: hscript:1: Invalid field:twice"},
      {"undefinedName = 3", "error: hscript:1: Unknown variable: undefinedName"},
  });
}

TEST(ScriptLanguage, ParseFaultsNameTheLine) {
  // A named string, because the table keeps only a pointer to its characters and a temporary would
  // be gone before the rows run.
  std::string deep = std::string(1000, '(') + "1" + std::string(1000, ')');
  expectAll({
      {"1 +", "error: hscript:1: Unexpected end of file"},
      {"var = 3;", "error: hscript:1: Expected a name but found '='"},
      {"\nvar a = (1 + 2;", "error: hscript:2: Expected ) but found ';'"},
      {"break;", "error: hscript:1: break outside a loop"},
      {"function f() { continue; }", "error: hscript:1: continue outside a loop"},
      {"\n'abc", "error: hscript:2: Unclosed string"},
      {"a b", "error: hscript:1: Expected ; but found 'b'"},
      {"/* open", "error: hscript:1: Unclosed comment"},
      {"class A {}", "error: hscript:1: 'class' is not supported in scripts"},
      {"\n\n3 = 4;", "error: hscript:3: Invalid assignment target"},
      {"'${}'", "error: hscript:1: Empty expression in string"},
      {"'a\n${1 +}'", "error: hscript:2: Unexpected end of file"},
      {"x ++ ++", "error: hscript:1: Expected ; but found '++'"},
      {"switch (1) { foo: 1; }", "error: hscript:1: Expected case or default but found 'foo'"},
      {"try 1;", "error: hscript:1: Expected catch but found ';'"},
      {"0x", "error: hscript:1: Invalid number"},
      {"'\\q'", "error: hscript:1: Invalid escape sequence \\q"},
      {"import a.*;", "error: hscript:1: Wildcard imports are not supported in scripts"},
      {deep.c_str(), "error: hscript:1: Expression nested too deeply"},
  });
}

// A chain of one operator is parsed in a loop, but every later walk goes a level a link:
// past the bound it is refused as a deep nesting is, whatever builds it.
TEST(ScriptLanguage, LongChainsAreRefusedNotWalked) {
  // Builds head, then n copies of link, then tail. The size is reserved first, since the chains
  // below run to hundreds of thousands of links.
  auto repeat = [](const std::string& head, const std::string& link, int n, const std::string& tail = "") {
    std::string s = head;
    s.reserve(head.size() + link.size() * static_cast<size_t>(n) + tail.size());
    for (int i = 0; i < n; ++i) s += link;
    return s + tail;
  };
  // Far beyond the bound, and long enough that one stack frame per link could exhaust the stack
  // and crash the test instead of failing it.
  constexpr int kLong = 300000;
  const char* refused = "error: hscript:1: Expression nested too deeply";
  std::vector<std::string> chains;
  // The same refusal is expected for each operator, even where evaluating would give a different
  // fault, as comparing a Bool with 1 might. The depth check therefore has to come before any
  // evaluation.
  for (const char* op : {"+", "-", "*", "/", "%", "<<", ">>", ">>>", "&", "|", "^", "==", "!=", "<", "<=", ">",
                         ">=", "&&", "||", "??", "..."})
    chains.push_back(repeat("1", std::string(op) + "1", kLong));
  chains.push_back(repeat("'a'", "+'a'", kLong));
  // Assignment groups to the right, so here the tree deepens on its right side, where the
  // operators above deepen on the left. The tail supplies the final value.
  chains.push_back(repeat("var a = 1; a", " = a", kLong, " = 1"));
  chains.push_back(repeat("var a = 1; a", " += a", kLong, " += 1"));
  chains.push_back(repeat("1", " is Int", kLong));
  chains.push_back(repeat("true ? 1 : ", "true ? 1 : ", kLong, "2"));
  chains.push_back(repeat("var a = {b: null}; a", ".b", kLong));
  chains.push_back(repeat("var a = {b: null}; a", "?.b", kLong));
  // f returns itself, so each call in the chain would be valid and length is the only ground for
  // refusing it.
  chains.push_back(repeat("function f() return f; f", "()", kLong));
  chains.push_back(repeat("var a = [0]; a", "[0]", kLong));
  // Chains in brackets in chains: each short, their levels stacked past the bound.
  std::string stacked = "1";
  // Each pass brackets the previous text and adds 150 links. One such chain is well within the
  // bound, as the run of 300 below shows, but four stacked make about 600 levels.
  for (int i = 0; i < 4; ++i) stacked = repeat("(" + stacked + ")", "+1", 150);
  chains.push_back(stacked);
  for (const auto& source : chains) EXPECT_EQ(run(source), refused) << source.substr(0, 40);
  // Within the bound a chain runs.
  EXPECT_EQ(run(repeat("1", "+1", 300)), "Int 301");
  // The record that holds itself lets go of itself at the end: a cycle would outlive the run.
  EXPECT_EQ(run(repeat("var a = {b: null}; a.b = a; var r = a", ".b", 300, " == a; a.b = null; r")), "Bool true");
}

// Lists of branches and statements as long as real scripts write them load and run; only
// nesting stays bounded. Each chain is walked in a loop, so its length takes no stack.
TEST(ScriptLanguage, LongBranchListsRunAndDeepNestingStaysRefused) {
  constexpr int kBranches = 5000;
  // Writes an else-if chain whose matching branch is the last but one, so nearly all conditions
  // are tested first. x is 4998 and the branch sets r to 9996, twice the index, so that the result
  // cannot be mistaken for x itself. separator goes after each branch, to cover else with and
  // without a semicolon before it, and last may add a final else.
  auto chain = [](const std::string& separator, const std::string& last) {
    std::string s = "var x = " + std::to_string(kBranches - 2) + "; var r = -1; ";
    for (int i = 0; i < kBranches; ++i) {
      if (i > 0) s += "else ";
      s += "if (x == " + std::to_string(i) + ") r = " + std::to_string(i * 2) + separator;
    }
    return s + last + "; r";
  };
  std::string switched = "var x = " + std::to_string(kBranches - 2) + "; switch (x) {";
  for (int i = 0; i < kBranches; ++i) switched += " case " + std::to_string(i) + ": " + std::to_string(i * 2) + ";";
  switched += " default: -1; }";
  std::string block = "var r = 0; {";
  // 20000 statements that each add 1, so a single one skipped or run twice changes the result.
  for (int i = 0; i < kBranches * 4; ++i) block += " r += 1;";
  block += " } r";
  std::string valued = "var x = 7; var v = ";
  // The same chain used as a value: each else holds the next if, and the -1 added after the loop
  // closes the last one.
  for (int i = 0; i < kBranches; ++i) valued += "if (x == " + std::to_string(i) + ") " + std::to_string(i) + " else ";
  valued += "-1; v";
  const std::string doubled = "Int " + std::to_string((kBranches - 2) * 2);
  // Strings and not Case rows, because the texts are built here and must be owned. replace(8, 4,
  // "9999") swaps the number after "var x = ", which is eight characters long, for one that
  // matches no branch. It counts on kBranches - 2 having four digits.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {chain(" ", ""), doubled},
      {chain("; ", ""), doubled},
      {chain(" ", "else r = -5;"), doubled},
      {chain(" ", "else r = -5;").replace(8, 4, "9999"), "Int -5"},
      {chain(" ", "").replace(8, 4, "9999"), "Int -1"},
      {switched, doubled},
      {block, ("Int " + std::to_string(kBranches * 4))},
      {valued, "Int 7"},
      // A chain with no branch taken is null as a value.
      {"var v = if (false) 1 else if (false) 2; v", "null"},
      // A branch that is itself an if without else keeps the else of the chain.
      {"var r = 0; if (false) r = 1 else if (true) { if (false) r = 2; } else r = 3; r", "Int 0"},
  };
  // On a failure just the start and the last 40 characters are printed. A source must have at
  // least 40, or the subtraction wraps and substr throws; the shortest here has 41.
  for (const auto& [source, expected] : cases)
    EXPECT_EQ(run(source), expected) << source.substr(0, 60) << " ... " << source.substr(source.size() - 40);
  // Ifs nested inside each other, and an else holding a block that holds the next if, are
  // as deep as they look: refused past the bound.
  std::string nested, blocks = "var r = 0; ";
  // Here each if is the body of the one before it, unlike the chains above, where the next if
  // follows an else directly.
  for (int i = 0; i < 1000; ++i) nested += "if (true) ";
  for (int i = 0; i < 1000; ++i) blocks += "if (false) r = 1; else { ";
  blocks += "r = 2;" + std::string(1000, '}');
  EXPECT_EQ(run(nested + "1"), "error: hscript:1: Expression nested too deeply");
  EXPECT_EQ(run(blocks), "error: hscript:1: Expression nested too deeply");
}

TEST(ScriptLanguage, TraceWritesTheScriptNameAndLine) {
  // Made before the run, so that the line the script traces is caught in it.
  rt::TraceCapture capture;
  EXPECT_EQ(run("\ntrace('hi', 2);\n1"), "Int 1");
  ASSERT_EQ(capture.lines().size(), 1u);
  EXPECT_EQ(capture.lines()[0], "hscript:2: hi, 2");
}

}  // namespace
