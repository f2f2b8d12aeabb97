/*
 * Parses and runs script commands with one shared parser and interpreter, and lists the field
 * names of values. init has to come first: it makes both, and parsing or running a command throws
 * until then. A command becomes an expression in parseCommand and goes on to the interpreter,
 * whose variables hold the names that registerObject and registerFunction add. getFields and
 * sortFields need neither of the two.
 */
#include "vexel/system/debug/console/ConsoleUtil.h"

#include <algorithm>

#include "platform/scriptkit/Members.h"
#include "runtime/Enum.h"
#include "runtime/Error.h"
#include "runtime/Record.h"
#include "vexel/VxG.h"
#include "vexel/system/frontEnds/LogFrontEnd.h"
#include "vexel/util/VxStringUtil.h"

namespace vexel::system::debug::console {

using rt::String;
using rt::Value;

namespace _ConsoleUtil {

RT_REGISTER(Interp)
void Interp::bind(rt::ClassBuilder<Interp>& c) {
  c.method("get", &Interp::get, {"o", "f"});
  // The cast picks one overload, as the using declaration in the class brings the base's set in
  // beside its own.
  c.method("set", static_cast<Value (Interp::*)(Value, String, Value)>(&Interp::set), {"o", "f", "v"});
  c.method("getGlobals", &Interp::getGlobals);
  c.method("toArray", &Interp::toArray, {"iterator"});
  c.constructor<>();
}

// The kit's own member access past the null test: it reads through accessors and keeps
// refusing the classes every script is refused.
Value Interp::get(Value object, String field) {
  if (object.isNull()) rt::throwValue(hscript::invalidAccess(field));
  return hscript::Interp::get(object, field);
}

Value Interp::set(Value object, String field, Value value) {
  if (object.isNull()) rt::throwValue(hscript::invalidAccess(field));
  return hscript::Interp::set(object, field, value);
}

// Uses the iterator up: a second call with the same one finds nothing left. An iterator that never
// ends keeps the loop running forever.
rt::Ref<rt::DynArray> Interp::toArray(Value iterator) {
  auto out = rt::make<rt::DynArray>();
  while (scriptkit::callMemberByName(nullptr, iterator, "hasNext", {}).toBool())
    out->push(scriptkit::callMemberByName(nullptr, iterator, "next", {}));
  return out;
}

rt::Ref<rt::Array<String>> Interp::getGlobals() {
  auto out = rt::make<rt::Array<String>>();
  // Names are not compared between the two maps, so a local called the same as a variable is
  // listed twice.
  for (const auto& map : {locals, variables}) {
    auto keys = toArray(scriptkit::callMemberByName(nullptr, Value(map), "keys", {}));
    for (const Value& key : *keys) out->push(key.toText());
  }
  return out;
}

}  // namespace _ConsoleUtil

rt::Ref<hscript::Parser> ConsoleUtil::parser;
rt::Ref<_ConsoleUtil::Interp> ConsoleUtil::interp;

RT_REGISTER(ConsoleUtil)
void ConsoleUtil::bind(rt::ClassBuilder<ConsoleUtil>& c) {
  c.staticField("parser", &ConsoleUtil::parser);
  c.staticField("interp", &ConsoleUtil::interp);
  c.staticMethod("init", &ConsoleUtil::init);
  c.staticMethod("parseCommand", &ConsoleUtil::parseCommand, {"Command"});
  c.staticMethod("runCommand", &ConsoleUtil::runCommand, {"Command"});
  c.staticMethod("runExpr", &ConsoleUtil::runExpr, {"expr"});
  c.staticMethod("registerObject", &ConsoleUtil::registerObject, {"ObjectAlias", "AnyObject"});
  c.staticMethod("registerFunction", &ConsoleUtil::registerFunction, {"FunctionAlias", "Function"});
  c.staticMethod("removeByAlias", &ConsoleUtil::removeByAlias, {"Alias"});
  c.staticMethod("getFields", &ConsoleUtil::getFields, {"Object"});
  c.staticMethod("sortFields", &ConsoleUtil::sortFields, {"fields"});
  c.staticMethod("log", &ConsoleUtil::log, {"Data"});
}

namespace {
// What the runtime counts as an object: texts and every object but functions and
// enumeration values.
bool isObject(const Value& v) {
  if (v.isString()) return true;
  if (!v.isObject()) return false;
  const rt::ObjectKind kind = v.objectKind();
  return kind != rt::ObjectKind::Function && kind != rt::ObjectKind::EnumValue;
}

const rt::Ref<_ConsoleUtil::Interp>& interpreter() {
  if (!ConsoleUtil::interp) rt::throwNullObject();
  return ConsoleUtil::interp;
}
}  // namespace

void ConsoleUtil::init() {
  parser = rt::make<hscript::Parser>();
  // These let commands use JSON-style objects with quoted keys, and type notes as in "var n:Int =
  // 1".
  parser->allowJSON = true;
  parser->allowTypes = true;
  interp = rt::make<_ConsoleUtil::Interp>();
}

rt::Ref<hscript::Expr> ConsoleUtil::parseCommand(String command) {
  if (!parser || command.isNull()) rt::throwNullObject();
  // Only a ";" at the very end counts, and just one: "a;;" becomes "a;", and "a; " stays as it is.
  if (command.view().ends_with(";")) command = command.substr(0, command.length() - 1);
  return parser->parseString(command);
}

Value ConsoleUtil::runCommand(String command) {
  // The command is parsed in full before the interpreter is reached, so a syntax error runs no
  // part of it.
  rt::Ref<hscript::Expr> expr = parseCommand(command);
  return interpreter()->expr(expr);
}

Value ConsoleUtil::runExpr(rt::Ref<hscript::Expr> expr) { return interpreter()->expr(expr); }

void ConsoleUtil::registerObject(String alias, Value object) {
  // Anything else, such as a function, is passed over without an error, and the alias keeps what
  // it had. An alias already in use gets the new value.
  if (object.isNull() || isObject(object)) interpreter()->variables->set(alias, object);
}

void ConsoleUtil::registerFunction(String alias, Value function) {
  if (function.isFunction()) interpreter()->variables->set(alias, function);
}

void ConsoleUtil::removeByAlias(String alias) { interpreter()->variables->remove(alias); }

rt::Ref<rt::Array<String>> ConsoleUtil::getFields(Value object) {
  std::vector<String> raw;
  // Classes, enumerations and records are picked out first because isObject accepts them too, and
  // the last branch would list them as instances. A value that fits no branch gives an empty list.
  if (object.isObject() && object.objectKind() == rt::ObjectKind::Class) {
    raw = rt::Type::getClassFields(rt::classInfoOf(object));
  } else if (object.isObject() && object.objectKind() == rt::ObjectKind::Enum) {
    for (const auto& ctor : object.as<rt::EnumType>()->info()->constructors()) raw.push_back(ctor.name);
  } else if (object.isObject() && object.objectKind() == rt::ObjectKind::Record) {
    // No class to list: the record's own fields.
    raw = rt::Reflect::fields(object);
  } else if (isObject(object)) {
    raw = rt::Type::getInstanceFields(rt::Type::getClass(object));
  }
  if (auto at = std::find(raw.begin(), raw.end(), String("__constructs__")); at != raw.end()) raw.erase(at);
  auto names = rt::make<rt::Array<String>>();
  for (const String& name : raw) {
    const auto text = name.view();
    if (text.starts_with("get_") || text.starts_with("set_")) {
      const String property = name.substr(4, name.length() - 4);
      // With get_x and set_x but no x, the first accessor adds "x" and the second finds it in
      // names. When x is itself in raw, both accessors are dropped and x comes in through the
      // other branch.
      if (std::find(raw.begin(), raw.end(), property) == raw.end() && !names->contains(property))
        names->push(property);
    } else {
      names->push(name);
    }
  }
  return sortFields(names);
}

rt::Ref<rt::Array<String>> ConsoleUtil::sortFields(rt::Ref<rt::Array<String>> fields) {
  if (!fields) rt::throwNullObject();
  auto plain = rt::make<rt::Array<String>>(), underscored = rt::make<rt::Array<String>>();
  // Both groups are new arrays, so the one passed in keeps its order: _b, beta, _a, Alpha comes
  // back as Alpha, beta, _a, _b.
  for (const String& name : *fields) (name.view().starts_with("_") ? underscored : plain)->push(name);
  util::VxStringUtil::sortAlphabetically(plain);
  util::VxStringUtil::sortAlphabetically(underscored);
  for (const String& name : *underscored) plain->push(name);
  return plain;
}

void ConsoleUtil::log(Value data) {
  // The value travels as the single element of an array, so data that is itself an array stays one
  // element.
  auto entry = rt::make<rt::DynArray>();
  entry->push(data);
  VxG::log->advanced(Value(entry), vexel::system::debug::log::LogStyle::CONSOLE);
}

}  // namespace vexel::system::debug::console
