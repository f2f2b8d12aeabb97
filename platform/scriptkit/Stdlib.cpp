/*
 * Gives scripts their standard library: each class here holds static functions that scripts call
 * by name, and its bind function ties those names to the C++ functions. The bodies mostly unwrap a
 * script value, hand the work to the runtime, and wrap the result again. Where a function takes a
 * class value, it generally goes through ScriptKit::checkClass before use, and file functions that
 * touch the disk go through rt::PathCheck first. A few helpers at the top turn loose script values
 * into class info, enum info or argument lists. The two random functions share one generator, and
 * standardClasses at the end gathers the classes into one list.
 */
#include "platform/scriptkit/Stdlib.h"

#include <cmath>
#include <cstdio>
#include <ctime>
#include <random>

#include "platform/scriptkit/Members.h"
#include "platform/scriptkit/Operators.h"
#include "platform/scriptkit/ScriptKit.h"
#include "runtime/Array.h"
#include "runtime/Date.h"
#include "runtime/Enum.h"
#include "runtime/Error.h"
#include "runtime/FileSystem.h"
#include "runtime/Num.h"
#include "runtime/PathCheck.h"
#include "runtime/Record.h"
#include "runtime/StringTools.h"
#include "runtime/WalkGuard.h"

namespace scriptkit {

using rt::String;
using rt::Value;

namespace {

// Math.random and Std.random both draw from this one engine, so a call to either moves the
// sequence on for the other. It is seeded once, on first use, and the sequence therefore differs
// from run to run.
std::mt19937_64& rng() {
  static std::mt19937_64 r{std::random_device{}()};
  return r;
}

rt::Ref<rt::Array<String>> strings(std::vector<String> v) { return rt::make<rt::Array<String>>(std::move(v)); }

// Returns null when the value is not a class and leaves it to the caller to decide what that
// means. When it is a class, it is checked for \"use\" before the info is handed out, so callers
// need no check of their own. Callers that need another kind of check, such as createInstance,
// call classInfoOf and checkClass themselves.
const rt::ClassInfo* classArg(const Value& v) {
  const rt::ClassInfo* c = rt::classInfoOf(v);
  if (c) ScriptKit::checkClass(c, "use");
  return c;
}

// Null for anything that is not an enum type, an enum value included. Some callers turn that into
// a null or empty result, others into an error.
const rt::EnumInfo* enumArg(const Value& v) {
  auto e = v.as<rt::EnumType>();
  return e ? e->info() : nullptr;
}

// Turns a script array of any element type into call arguments, in order. Null or a value that is
// not an array gives an empty list, so a script may pass null for \"no arguments\".
rt::ValueList listOf(const Value& v) {
  rt::ValueList out;
  if (auto a = v.as<rt::ArrayBase>())
    for (int32_t i = 0; i < a->length(); ++i) out.push_back(a->getValue(i));
  return out;
}

}  // namespace

// ---- Math ----

class MathClass final : public rt::Object {
  RT_CLASS(MathClass, rt::Object, "scriptkit.Math")
 public:
  // Keeps the kind of number: -3 gives the integer 3, while -2.5 gives the float 2.5. The integer
  // branch subtracts through rt::isub because -2147483648 has no positive counterpart in 32 bits,
  // and a plain minus on it would be undefined in C++.
  static Value abs(Value v) {
    if (v.isInt()) return Value(v.asInt() < 0 ? rt::isub(0, v.asInt()) : v.asInt());
    return Value(std::fabs(v.toFloat()));
  }
  static double min(double a, double b) { return rt::fmin(a, b); }
  static double max(double a, double b) { return rt::fmax(a, b); }
  static int32_t floor(double v) { return rt::floorInt(v); }
  static int32_t ceil(double v) { return rt::ceilInt(v); }
  static int32_t round(double v) { return rt::roundInt(v); }
  // The three functions starting with f stay in floating point, unlike floor, ceil and round,
  // which return a 32-bit integer. ffloor(3000000000.5) can thus give 3000000000.0, a value no
  // int32_t holds.
  static double ffloor(double v) { return std::floor(v); }
  static double fceil(double v) { return std::ceil(v); }
  static double fround(double v) { return rt::roundFloat(v); }
  static double sqrt(double v) { return std::sqrt(v); }
  static double pow(double a, double b) { return std::pow(a, b); }
  static double exp(double v) { return std::exp(v); }
  static double log(double v) { return std::log(v); }
  static double sin(double v) { return std::sin(v); }
  static double cos(double v) { return std::cos(v); }
  static double tan(double v) { return std::tan(v); }
  static double asin(double v) { return std::asin(v); }
  static double acos(double v) { return std::acos(v); }
  static double atan(double v) { return std::atan(v); }
  static double atan2(double y, double x) { return std::atan2(y, x); }
  // The lower bound 0 can come up, while the upper bound 1 is excluded by the distribution's
  // definition.
  static double random() { return std::uniform_real_distribution<double>(0.0, 1.0)(rng()); }
  static bool isNaN(double v) { return std::isnan(v); }
  static bool isFinite(double v) { return std::isfinite(v); }
  static double pi() { return M_PI; }
  static double nan() { return std::nan(""); }
  static double positiveInfinity() { return INFINITY; }
  static double negativeInfinity() { return -INFINITY; }
};
RT_REGISTER(MathClass)
void MathClass::bind(rt::ClassBuilder<MathClass>& c) {
  c.staticMethod("abs", &abs, {"v"});
  c.staticMethod("min", &min, {"a", "b"});
  c.staticMethod("max", &max, {"a", "b"});
  c.staticMethod("floor", &floor, {"v"});
  c.staticMethod("ceil", &ceil, {"v"});
  c.staticMethod("round", &round, {"v"});
  c.staticMethod("ffloor", &ffloor, {"v"});
  c.staticMethod("fceil", &fceil, {"v"});
  c.staticMethod("fround", &fround, {"v"});
  c.staticMethod("sqrt", &sqrt, {"v"});
  c.staticMethod("pow", &pow, {"v", "exp"});
  c.staticMethod("exp", &exp, {"v"});
  c.staticMethod("log", &log, {"v"});
  c.staticMethod("sin", &sin, {"v"});
  c.staticMethod("cos", &cos, {"v"});
  c.staticMethod("tan", &tan, {"v"});
  c.staticMethod("asin", &asin, {"v"});
  c.staticMethod("acos", &acos, {"v"});
  c.staticMethod("atan", &atan, {"v"});
  c.staticMethod("atan2", &atan2, {"y", "x"});
  c.staticMethod("random", &random);
  c.staticMethod("isNaN", &isNaN, {"v"});
  c.staticMethod("isFinite", &isFinite, {"v"});
  // These four are bound as properties, so a script reads them without a call and the getter
  // supplies the value.
  c.staticProperty("PI", &pi);
  c.staticProperty("NaN", &nan);
  c.staticProperty("POSITIVE_INFINITY", &positiveInfinity);
  c.staticProperty("NEGATIVE_INFINITY", &negativeInfinity);
}

// ---- Std ----

class StdClass final : public rt::Object {
  RT_CLASS(StdClass, rt::Object, "scriptkit.Std")
 public:
  static String string(Value v) { return v.toText(); }
  static int32_t toInt(double v) { return rt::toInt(v); }
  // Returns a Value rather than an int so that null can stand for text that does not parse. Null
  // text is caught first, before its view is taken.
  static Value parseInt(String s) {
    if (s.isNull()) return Value();
    auto v = rt::parseInt(s.view());
    return v ? Value(*v) : Value();
  }
  // A double cannot hold null, so null text gives NaN here, where parseInt gives null.
  static double parseFloat(String s) { return s.isNull() ? std::nan("") : rt::parseFloat(s.view()); }
  static bool isOfType(Value v, Value t) { return scriptkit::isOfType(v, t); }
  // Gives a whole number from 0 to n - 1: the distribution includes both of its ends, so n = 6
  // yields 0 to 5. For n of 0 or less the range would be upside down, which the distribution does
  // not permit, so 0 is returned without drawing a number.
  static int32_t random(int32_t n) {
    if (n <= 0) return 0;
    return static_cast<int32_t>(std::uniform_int_distribution<int64_t>(0, n - 1)(rng()));
  }
  // A value of the wrong type becomes null instead of an error, so the script has to test the
  // result.
  static Value downcast(Value v, Value c) { return scriptkit::isOfType(v, c) ? v : Value(); }
};
RT_REGISTER(StdClass)
void StdClass::bind(rt::ClassBuilder<StdClass>& c) {
  c.staticMethod("string", &string, {"v"});
  // Bound under \"int\", which C++ reserves as a keyword, hence the different function name.
  // Below, \"is\" and \"isOfType\" lead to the same function.
  c.staticMethod("int", &toInt, {"v"});
  c.staticMethod("parseInt", &parseInt, {"text"});
  c.staticMethod("parseFloat", &parseFloat, {"text"});
  c.staticMethod("isOfType", &isOfType, {"v", "type"});
  c.staticMethod("is", &isOfType, {"v", "type"});
  c.staticMethod("random", &random, {"n"});
  c.staticMethod("downcast", &downcast, {"v", "type"});
}

// ---- StringTools ----

class StringToolsClass final : public rt::Object {
  RT_CLASS(StringToolsClass, rt::Object, "scriptkit.StringTools")
 public:
  static String trim(String s) { return rt::trim(s); }
  static String ltrim(String s) { return rt::ltrim(s); }
  static String rtrim(String s) { return rt::rtrim(s); }
  static bool startsWith(String s, String p) { return rt::startsWith(s, p); }
  static bool endsWith(String s, String p) { return rt::endsWith(s, p); }
  static bool contains(String s, String p) { return rt::contains(s, p); }
  static String replace(String s, String from, String to) { return rt::replace(s, from, to); }
  static String lpad(String s, String c, int32_t n) { return rt::lpad(s, c, n); }
  static String rpad(String s, String c, int32_t n) { return rt::rpad(s, c, n); }
  static String hex(int32_t v, int32_t digits) { return rt::hex(v, digits); }
  static bool isSpace(String s, int32_t pos) {
    int32_t c = s.charCodeAt(pos);
    // Accepts codes 9 to 13, which are tab, line feed, vertical tab, form feed and carriage
    // return, and 32, the space. Wider Unicode spaces do not count.
    return (c > 8 && c < 14) || c == 32;
  }
  static int32_t fastCodeAt(String s, int32_t pos) { return s.charCodeAt(pos); }
  // Builds the result in a single pass over the input, so an ampersand written as part of a
  // replacement is not escaped again. Both kinds of quote are replaced only when quotes is true,
  // which matters for text placed inside an attribute. Bytes that match no case are copied
  // unchanged.
  static String htmlEscape(String s, bool quotes) {
    std::string out;
    for (char c : s.bytes()) {
      switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += quotes ? "&quot;" : "\""; break;
        case '\'': out += quotes ? "&#039;" : "'"; break;
        default: out += c;
      }
    }
    return String(out);
  }
};
RT_REGISTER(StringToolsClass)
void StringToolsClass::bind(rt::ClassBuilder<StringToolsClass>& c) {
  c.staticMethod("trim", &trim, {"s"});
  c.staticMethod("ltrim", &ltrim, {"s"});
  c.staticMethod("rtrim", &rtrim, {"s"});
  c.staticMethod("startsWith", &startsWith, {"s", "start"});
  c.staticMethod("endsWith", &endsWith, {"s", "end"});
  c.staticMethod("contains", &contains, {"s", "value"});
  c.staticMethod("replace", &replace, {"s", "sub", "by"});
  c.staticMethod("lpad", &lpad, {"s", "c", "l"});
  c.staticMethod("rpad", &rpad, {"s", "c", "l"});
  // A name paired with a value is a parameter with a default: a script that leaves out digits gets
  // 0, just as htmlEscape gets false for quotes.
  c.staticMethod("hex", &hex, {"n", {"digits", 0}});
  c.staticMethod("isSpace", &isSpace, {"s", "pos"});
  c.staticMethod("fastCodeAt", &fastCodeAt, {"s", "index"});
  c.staticMethod("htmlEscape", &htmlEscape, {"s", {"quotes", false}});
}

// ---- Date, DateTools ----

class DateClass final : public rt::Object {
  RT_CLASS(DateClass, rt::Object, "scriptkit.Date")
 public:
  static Value now() { return Value(rt::Date::now()); }
  static Value fromTime(double t) { return Value(rt::Date::fromTime(t)); }
  static Value fromString(String s) { return Value(rt::Date::fromString(s)); }
};
RT_REGISTER(DateClass)
void DateClass::bind(rt::ClassBuilder<DateClass>& c) {
  c.staticMethod("now", &now);
  c.staticMethod("fromTime", &fromTime, {"t"});
  c.staticMethod("fromString", &fromString, {"s"});
  c.constructor([](rt::Args a) {
    // Arguments the script leaves out are passed on as 0, so a call with three values sends 0 for
    // the last three. The size test must come before the index, as the list may be shorter than
    // six.
    auto at = [&](size_t i) { return i < a.size() ? a[i].toInt() : 0; };
    return Value(rt::Date::local(at(0), at(1), at(2), at(3), at(4), at(5)));
  });
}

class DateToolsClass final : public rt::Object {
  RT_CLASS(DateToolsClass, rt::Object, "scriptkit.DateTools")
 public:
  static String format(Value d, String f) {
    auto date = d.as<rt::Date>();
    if (!date) rt::throwNullObject();
    return date->format(f.view());
  }
  // Makes a new date and leaves the one passed in as it was. The offset t is in milliseconds, the
  // unit that days, hours, minutes and seconds below produce: days(1) is 86400000, and a negative
  // t goes back in time. Null or a value that is not a date raises the null object error.
  static Value delta(Value d, double t) {
    auto date = d.as<rt::Date>();
    if (!date) rt::throwNullObject();
    return Value(rt::Date::fromTime(date->getTime() + t));
  }
  static double days(double n) { return n * 86400000.0; }
  static double hours(double n) { return n * 3600000.0; }
  static double minutes(double n) { return n * 60000.0; }
  static double seconds(double n) { return n * 1000.0; }
  static int32_t getMonthDays(Value d) {
    auto date = d.as<rt::Date>();
    if (!date) rt::throwNullObject();
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    int32_t m = date->getMonth(), y = date->getFullYear();
    // Gregorian rule: 2024 is a leap year through the first half, 1900 divides by 100 but not by
    // 400 and is not, and 2000 is one through the second half. Months count from 0, so m == 1 is
    // February and m also serves directly as the index into days.
    bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    return m == 1 && leap ? 29 : days[m];
  }
};
RT_REGISTER(DateToolsClass)
void DateToolsClass::bind(rt::ClassBuilder<DateToolsClass>& c) {
  c.staticMethod("format", &format, {"d", "f"});
  c.staticMethod("delta", &delta, {"d", "t"});
  c.staticMethod("days", &days, {"n"});
  c.staticMethod("hours", &hours, {"n"});
  c.staticMethod("minutes", &minutes, {"n"});
  c.staticMethod("seconds", &seconds, {"n"});
  c.staticMethod("getMonthDays", &getMonthDays, {"d"});
}

// ---- Reflect ----

class ReflectClass final : public rt::Object {
  RT_CLASS(ReflectClass, rt::Object, "scriptkit.Reflect")
 public:
  // Passes the value straight through after checking it if it is a class, since reflection on a
  // class value reaches its static members. Other values pass without a check. The reference
  // returned is the caller's own argument, which outlives the call it is used in.
  static const Value& target(const Value& o) {
    classArg(o);
    return o;
  }
  static Value field(Value o, String n) { return rt::Reflect::field(target(o), n); }
  // A script's writes: a value of another kind is its error.
  static Value setField(Value o, String n, Value v) {
    // Has to be a named local: it lives until the return expression has been evaluated and so
    // covers the write. An unnamed temporary would be gone before setField ran.
    const rt::Reflect::OwnKindOnly scripts;
    return rt::Reflect::setField(target(o), n, v);
  }
  static Value getProperty(Value o, String n) { return rt::Reflect::getProperty(target(o), n); }
  static Value setProperty(Value o, String n, Value v) {
    const rt::Reflect::OwnKindOnly scripts;
    return rt::Reflect::setProperty(target(o), n, v);
  }
  static bool hasField(Value o, String n) { return rt::Reflect::hasField(target(o), n); }
  static Value fields(Value o) { return Value(strings(rt::Reflect::fields(target(o)))); }
  static bool isFunction(Value v) { return v.isFunction(); }
  // Strings count as objects here although the runtime's own isObject is asked separately from
  // isString.
  static bool isObject(Value v) { return v.isObject() || v.isString(); }
  // The isObject test comes first so that objectKind is asked only of values that are objects.
  static bool isEnumValue(Value v) { return v.isObject() && v.objectKind() == rt::ObjectKind::EnumValue; }
  // The object o is only checked; it is not handed to the function as a receiver. fn is called
  // with the elements of args alone, so it must already carry any object it works on.
  static Value callMethod(Value o, Value fn, Value args) {
    target(o);
    rt::ValueList list = listOf(args);
    return rt::call(fn, rt::Args(list));
  }
  static bool deleteField(Value o, String n) { return rt::Reflect::deleteField(o, n); }
  // Only records are copied. Class instances, arrays, numbers and null all give null rather than
  // the same value back.
  static Value copy(Value o) {
    if (auto r = o.as<rt::Record>()) return Value(r->copy());
    return Value();
  }
  // Orders two numbers or two strings: compare(2, 5) finds them unequal, then 2 less than 5, and
  // gives -1. Mixed or other kinds give 0 even when they differ, so 0 does not prove equality, and
  // a sort over such values treats them as ties.
  static int32_t compare(Value a, Value b) {
    if (a == b) return 0;
    if ((a.isNumber() && b.isNumber()) || (a.isString() && b.isString())) return order(Op::Lt, a, b) ? -1 : 1;
    return 0;
  }
};
RT_REGISTER(ReflectClass)
void ReflectClass::bind(rt::ClassBuilder<ReflectClass>& c) {
  c.staticMethod("field", &field, {"o", "field"});
  c.staticMethod("setField", &setField, {"o", "field", "value"});
  c.staticMethod("getProperty", &getProperty, {"o", "field"});
  c.staticMethod("setProperty", &setProperty, {"o", "field", "value"});
  c.staticMethod("hasField", &hasField, {"o", "field"});
  c.staticMethod("fields", &fields, {"o"});
  c.staticMethod("isFunction", &isFunction, {"f"});
  c.staticMethod("isObject", &isObject, {"v"});
  c.staticMethod("isEnumValue", &isEnumValue, {"v"});
  c.staticMethod("callMethod", &callMethod, {"o", "func", "args"});
  c.staticMethod("deleteField", &deleteField, {"o", "field"});
  c.staticMethod("copy", &copy, {"o"});
  c.staticMethod("compare", &compare, {"a", "b"});
}

// ---- Type ----

class TypeClass final : public rt::Object {
  RT_CLASS(TypeClass, rt::Object, "scriptkit.Type")
 public:
  // An unknown name gives null, while a known class still has to pass the \"resolve\" check before
  // the script receives it. getClass applies the same check, so reaching a class through one of
  // its instances follows the same rule as asking for it by name.
  static Value resolveClass(String name) {
    const rt::ClassInfo* c = rt::Type::resolveClass(name);
    if (!c) return Value();
    ScriptKit::checkClass(c, "resolve");
    return c->asValue();
  }
  static Value resolveEnum(String name) {
    const rt::EnumInfo* e = rt::EnumRegistry::find(name);
    return e ? e->asValue() : Value();
  }
  static Value getClass(Value v) {
    // Objects of other kinds, such as enum values, give null here; getEnum serves those. The order
    // of the tests matters, as objectKind is read only once the value is known to be an object.
    if (!v.isObject() || v.objectKind() != rt::ObjectKind::Instance) return Value();
    const rt::ClassInfo* c = rt::Type::getClass(v);
    if (!c) return Value();
    ScriptKit::checkClass(c, "resolve");
    return c->asValue();
  }
  static Value getSuperClass(Value c) {
    const rt::ClassInfo* info = classArg(c);
    return info && info->base() ? info->base()->asValue() : Value();
  }
  static String getClassName(Value c) {
    const rt::ClassInfo* info = classArg(c);
    return info ? info->name() : String();
  }
  static Value getEnum(Value v) {
    auto ev = v.as<rt::EnumValue>();
    return ev ? ev->enumInfo()->asValue() : Value();
  }
  static String getEnumName(Value e) {
    const rt::EnumInfo* info = enumArg(e);
    return info ? info->name() : String();
  }
  // Takes the class through classInfoOf instead of classArg because making an object is checked as
  // \"create\", not \"use\". The check comes before the arguments are unpacked and before a
  // constructor can run. A value that is not a class gives null.
  static Value createInstance(Value c, Value args) {
    const rt::ClassInfo* info = rt::classInfoOf(c);
    if (!info) return Value();
    ScriptKit::checkClass(info, "create");
    rt::ValueList list = listOf(args);
    return info->createInstance(rt::Args(list));
  }
  static Value createEmptyInstance(Value c) {
    const rt::ClassInfo* info = rt::classInfoOf(c);
    if (!info) return Value();
    ScriptKit::checkClass(info, "create");
    return info->createEmptyInstance();
  }
  static Value getInstanceFields(Value c) { return Value(strings(rt::Type::getInstanceFields(classArg(c)))); }
  static Value getClassFields(Value c) { return Value(strings(rt::Type::getClassFields(classArg(c)))); }
  static Value getEnumConstructs(Value e) {
    std::vector<String> out;
    if (const rt::EnumInfo* info = enumArg(e))
      for (auto& k : info->constructors()) out.push_back(k.name);
    return Value(strings(std::move(out)));
  }
  // Lists only constructors without parameters, since the others cannot be built without
  // arguments. With arities 0, 2, 0 the result holds the values for indexes 0 and 2, so a position
  // in the array need not equal the enum index. A value that is not an enum type gives an empty
  // array.
  static Value allEnums(Value e) {
    auto out = rt::make<rt::DynArray>();
    if (const rt::EnumInfo* info = enumArg(e))
      for (size_t i = 0; i < info->constructors().size(); ++i)
        if (info->constructors()[i].arity == 0) out->push(info->createByIndex(static_cast<int32_t>(i)));
    return Value(out);
  }
  static Value createEnum(Value e, String name, Value params) {
    const rt::EnumInfo* info = enumArg(e);
    // Unlike the listing functions above, creation treats a missing enum as an error, as there is
    // no value it could sensibly return.
    if (!info) rt::throwNullObject();
    rt::ValueList list = listOf(params);
    return info->createOrThrow(name, rt::Args(list));
  }
  static Value createEnumIndex(Value e, int32_t index, Value params) {
    const rt::EnumInfo* info = enumArg(e);
    if (!info) rt::throwNullObject();
    rt::ValueList list = listOf(params);
    Value v = info->createByIndex(index, rt::Args(list));
    // createByIndex answers with null when it cannot build the value. That is turned into an error
    // naming the index and the enum, so the script does not carry a null onward.
    if (v.isNull()) fail("Invalid enum constructor index " + std::to_string(index) + " of " + info->name().text());
    return v;
  }
  static int32_t enumIndex(Value v) {
    auto ev = v.as<rt::EnumValue>();
    if (!ev) rt::throwNullObject();
    return ev->index();
  }
  static String enumConstructor(Value v) {
    auto ev = v.as<rt::EnumValue>();
    if (!ev) rt::throwNullObject();
    return ev->constructorName();
  }
  static Value enumParameters(Value v) {
    auto ev = v.as<rt::EnumValue>();
    if (!ev) rt::throwNullObject();
    return Value(rt::make<rt::DynArray>(ev->args()));
  }
  // Starts one walk for the whole comparison; enumEqOn then passes the same path down through
  // nested values.
  static bool enumEq(Value a, Value b) {
    rt::WalkPath path("Type.enumEq");
    return enumEqOn(path, a, b);
  }
  // Past the walk's depth two values are not found equal.
  static bool enumEqOn(rt::WalkPath& path, const Value& a, const Value& b) {
    auto x = a.as<rt::EnumValue>(), y = b.as<rt::EnumValue>();
    // Ends the recursion: if either side is not an enum value, or both are the same object, plain
    // == decides. Arrays and records held as arguments are thus compared by ==, not element by
    // element.
    if (!x || !y || x == y) return a == b;
    if (x->enumInfo() != y->enumInfo() || x->index() != y->index() || x->args().size() != y->args().size()) return false;
    // The step is a local, so it spans the loop over the arguments below. It must be taken before
    // going deeper, because enum values can nest through their arguments and the recursion needs a
    // limit. Only the left side is recorded, as both sides are walked in step.
    const rt::WalkStep step(path, x.get());
    if (!step.entered()) return false;
    for (size_t i = 0; i < x->args().size(); ++i)
      if (!enumEqOn(path, x->args()[i], y->args()[i])) return false;
    return true;
  }
};
RT_REGISTER(TypeClass)
void TypeClass::bind(rt::ClassBuilder<TypeClass>& c) {
  c.staticMethod("resolveClass", &resolveClass, {"name"});
  c.staticMethod("resolveEnum", &resolveEnum, {"name"});
  c.staticMethod("getClass", &getClass, {"o"});
  c.staticMethod("getSuperClass", &getSuperClass, {"c"});
  c.staticMethod("getClassName", &getClassName, {"c"});
  c.staticMethod("getEnum", &getEnum, {"o"});
  c.staticMethod("getEnumName", &getEnumName, {"e"});
  c.staticMethod("createInstance", &createInstance, {"cl", "args"});
  c.staticMethod("createEmptyInstance", &createEmptyInstance, {"cl"});
  c.staticMethod("getInstanceFields", &getInstanceFields, {"c"});
  c.staticMethod("getClassFields", &getClassFields, {"c"});
  c.staticMethod("getEnumConstructs", &getEnumConstructs, {"e"});
  c.staticMethod("allEnums", &allEnums, {"e"});
  c.staticMethod("createEnum", &createEnum, {"e", "constr", "params"});
  c.staticMethod("createEnumIndex", &createEnumIndex, {"e", "index", "params"});
  c.staticMethod("enumIndex", &enumIndex, {"e"});
  c.staticMethod("enumConstructor", &enumConstructor, {"e"});
  c.staticMethod("enumParameters", &enumParameters, {"e"});
  c.staticMethod("enumEq", &enumEq, {"a", "b"});
}

// ---- File, FileSystem: every path through the one check ----

using Use = rt::PathCheck::Use;

class FileClass final : public rt::Object {
  RT_CLASS(FileClass, rt::Object, "scriptkit.File")
 public:
  // The path handed to the file system is the one PathCheck::allowed returns, not the script's own
  // text. New functions here should keep to that order, with Use::Read for looking and Use::Write
  // for changing.
  static String getContent(String path) { return rt::FileSystem::readText(rt::PathCheck::allowed(path, Use::Read)); }
  static void saveContent(String path, String text) {
    // Null text writes an empty file instead of failing.
    rt::FileSystem::writeText(rt::PathCheck::allowed(path, Use::Write), text.isNull() ? String("") : text);
  }
  // Both paths are checked before any byte is read, so a refused destination leaves nothing half
  // done. The content is read whole before it is written, so a large file takes that much memory.
  static void copy(String from, String to) {
    String src = rt::PathCheck::allowed(from, Use::Read);
    String dst = rt::PathCheck::allowed(to, Use::Write);
    rt::FileSystem::writeBytes(dst, *rt::FileSystem::readBytes(src));
  }
};
RT_REGISTER(FileClass)
void FileClass::bind(rt::ClassBuilder<FileClass>& c) {
  c.staticMethod("getContent", &getContent, {"path"});
  c.staticMethod("saveContent", &saveContent, {"path", "content"});
  c.staticMethod("copy", &copy, {"srcPath", "dstPath"});
}

class FileSystemClass final : public rt::Object {
  RT_CLASS(FileSystemClass, rt::Object, "scriptkit.FileSystem")
 public:
  static bool exists(String p) { return rt::FileSystem::exists(rt::PathCheck::allowed(p, Use::Read)); }
  static bool isDirectory(String p) { return rt::FileSystem::isDirectory(rt::PathCheck::allowed(p, Use::Read)); }
  static Value readDirectory(String p) {
    return Value(strings(rt::FileSystem::readDirectory(rt::PathCheck::allowed(p, Use::Read))));
  }
  static void createDirectory(String p) { rt::FileSystem::createDirectory(rt::PathCheck::allowed(p, Use::Write)); }
  static void deleteFile(String p) { rt::FileSystem::deleteFile(rt::PathCheck::allowed(p, Use::Write)); }
  static void deleteDirectory(String p) { rt::FileSystem::deleteDirectory(rt::PathCheck::allowed(p, Use::Write)); }
  // The old path needs write permission too, since renaming removes the file from there.
  static void rename(String from, String to) {
    String a = rt::PathCheck::allowed(from, Use::Write);
    String b = rt::PathCheck::allowed(to, Use::Write);
    rt::FileSystem::rename(a, b);
  }
  static String fullPath(String p) { return rt::FileSystem::fullPath(rt::PathCheck::allowed(p, Use::Read)); }
  static String absolutePath(String p) { return rt::FileSystem::absolutePath(p); }
};
RT_REGISTER(FileSystemClass)
void FileSystemClass::bind(rt::ClassBuilder<FileSystemClass>& c) {
  c.staticMethod("exists", &exists, {"path"});
  c.staticMethod("isDirectory", &isDirectory, {"path"});
  c.staticMethod("readDirectory", &readDirectory, {"path"});
  c.staticMethod("createDirectory", &createDirectory, {"path"});
  c.staticMethod("deleteFile", &deleteFile, {"path"});
  c.staticMethod("deleteDirectory", &deleteDirectory, {"path"});
  c.staticMethod("rename", &rename, {"path", "newPath"});
  c.staticMethod("fullPath", &fullPath, {"relPath"});
  c.staticMethod("absolutePath", &absolutePath, {"relPath"});
}

// ---- Sys: no commands, processes, environment, exit or folder change ----

class SysClass final : public rt::Object {
  RT_CLASS(SysClass, rt::Object, "scriptkit.Sys")
 public:
  // Dates count in milliseconds and scripts expect seconds here, so 1500 becomes 1.5.
  static double time() { return rt::Date::now()->getTime() / 1000.0; }
  // Processor time used by the whole process, not time on the clock; it hardly moves while the
  // program sleeps.
  static double cpuTime() { return static_cast<double>(std::clock()) / CLOCKS_PER_SEC; }
  static String systemName() { return String("Linux"); }
  // A script sleeps within its frame: longer, the game would stand still and not answer
  // a request to end.
  static constexpr double kLongestSleep = 1;
  static void sleep(double seconds) {
    // A longer sleep is refused with an error, not cut down to the limit. Exactly 1 second still
    // passes, while 1.5 raises the error.
    if (seconds > kLongestSleep)
      rt::throwError(String("Cannot sleep for " + Value::exactFloat(seconds).toText().text() +
                            " seconds: a script sleeps at most " + Value(kLongestSleep).toText().text() + " second"));
    rt::sleepSeconds(seconds);
  }
  static void print(Value v) {
    std::string t = v.toText().text();
    // Writes by length, so a zero byte inside the text does not cut it short. The flush makes
    // output appear at once, even when stdout is a pipe or a file and no newline was printed.
    std::fwrite(t.data(), 1, t.size(), stdout);
    std::fflush(stdout);
  }
  // Joins the newline to the text first, so both go out in a single write.
  static void println(Value v) { print(Value(v.toText() + "\n")); }
};
RT_REGISTER(SysClass)
void SysClass::bind(rt::ClassBuilder<SysClass>& c) {
  c.staticMethod("time", &time);
  c.staticMethod("cpuTime", &cpuTime);
  c.staticMethod("systemName", &systemName);
  c.staticMethod("sleep", &sleep, {"seconds"});
  c.staticMethod("print", &print, {"v"});
  c.staticMethod("println", &println, {"v"});
}

// Built on the first call and kept for the life of the program, so callers may hold on to the
// reference. Registering a class with RT_REGISTER does not add it here; a new class must also be
// entered by hand. ScriptKit itself is in the list beside the classes defined above.
const std::vector<const rt::ClassInfo*>& standardClasses() {
  static const std::vector<const rt::ClassInfo*> classes = {
      &DateClass::staticClass(), &DateToolsClass::staticClass(), &MathClass::staticClass(),
      &ReflectClass::staticClass(), &StdClass::staticClass(), &ScriptKit::staticClass(),
      &StringToolsClass::staticClass(), &TypeClass::staticClass(), &FileClass::staticClass(),
      &FileSystemClass::staticClass(), &SysClass::staticClass(),
  };
  return classes;
}

}  // namespace scriptkit
