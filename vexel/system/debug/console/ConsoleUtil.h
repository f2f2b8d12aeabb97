#pragma once
// The static toolbox of the debugger's command console: one parser and one interpreter
// (the kit's, with its whole safe form), the names commands may refer to, the field
// names of a value, and text echoed to the engine log in the console style. No console
// window exists; code reaches it by name.
#include "platform/scriptkit/HScript.h"
#include "runtime/Array.h"
#include "runtime/Reflect.h"

namespace vexel::system::debug::console {

namespace _ConsoleUtil {

// Reads and writes fields through their accessors; a field of null throws
// EInvalidAccess with the field's name.
class Interp : public hscript::Interp {
  RT_CLASS(Interp, hscript::Interp, "vexel.system.debug.console._ConsoleUtil.Interp")
 public:
  rt::Value get(rt::Value object, rt::String field) override;
  rt::Value set(rt::Value object, rt::String field, rt::Value value) override;
  using hscript::Interp::set;
  // The names of locals, then those of variables.
  rt::Ref<rt::Array<rt::String>> getGlobals();
  // Everything an iterator (any value with hasNext and next) gives.
  rt::Ref<rt::DynArray> toArray(rt::Value iterator);
};

}  // namespace _ConsoleUtil

class ConsoleUtil : public rt::Object {
  RT_CLASS(ConsoleUtil, rt::Object, "vexel.system.debug.console.ConsoleUtil")
 public:
  static rt::Ref<hscript::Parser> parser;
  static rt::Ref<_ConsoleUtil::Interp> interp;

  // A new parser and interpreter (every registered name dropped).
  static void init();
  // One trailing ";" is left out.
  static rt::Ref<hscript::Expr> parseCommand(rt::String command);
  static rt::Value runCommand(rt::String command);
  static rt::Value runExpr(rt::Ref<hscript::Expr> expr);
  // Null and objects (texts, arrays, records, instances, classes) only.
  static void registerObject(rt::String alias, rt::Value object);
  // Functions only.
  static void registerFunction(rt::String alias, rt::Value function);
  static void removeByAlias(rt::String alias);
  // The names of a class's statics or of an instance's fields (a record's own), each
  // property once under its name rather than its accessors', sorted as sortFields does.
  static rt::Ref<rt::Array<rt::String>> getFields(rt::Value object);
  // Alphabetically, ignoring case, with the names that start with "_" after the others.
  static rt::Ref<rt::Array<rt::String>> sortFields(rt::Ref<rt::Array<rt::String>> fields);
  static void log(rt::Value data);
};

}  // namespace vexel::system::debug::console
