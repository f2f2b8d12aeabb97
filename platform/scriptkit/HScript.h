#pragma once
// A parser and an interpreter in the classic shape, over the kit: the parser turns a
// text into an expression tree that any of these interpreters evaluates, and the
// interpreter keeps its names in two maps and reads and writes the fields of objects
// through two operations a subclass may replace.
//
// The interpreter is a ScriptKit with its standard classes, so it keeps the kit's whole
// safe form: refused classes, the script path check, no processes.
#include <unordered_map>
#include <unordered_set>

#include "platform/scriptkit/Interp.h"
#include "platform/scriptkit/ScriptKit.h"
#include "runtime/Enum.h"
#include "runtime/Map.h"

namespace hscript {

// "hscript.Error": the faults code tells apart by kind. EInvalidAccess(f) is a read or
// write of the field f of null in an interpreter whose accessors say so.
const rt::EnumInfo& errorEnum();
rt::Value invalidAccess(const rt::String& field);

// One parsed text, ready to run.
class Expr final : public rt::Object {
  RT_CLASS(Expr, rt::Object, "hscript.Expr")
 public:
  rt::String source;  // the text as parsed
  rt::String origin;  // its name in fault messages
  rt::Ref<scriptkit::Unit> unit;
  rt::String toString() const override { return source; }
};

class Parser : public rt::Object {
  RT_CLASS(Parser, rt::Object, "hscript.Parser")
 public:
  // Kept for callers that set them: the kit always reads records with quoted keys and
  // type annotations.
  bool allowJSON = false;
  bool allowTypes = false;

  // A fault in the text throws the kit's error (a scriptkit.ScriptError naming origin
  // and the line).
  rt::Ref<Expr> parseString(rt::String text, rt::String origin = "hscript");
};

class Interp : public scriptkit::ScriptKit, private scriptkit::FieldAccess {
  RT_CLASS(Interp, scriptkit::ScriptKit, "hscript.Interp")
 public:
  // The names every evaluated tree sees; locals win over variables. What a tree assigns
  // to them lands back in them, and an assignment to a name nothing defines makes it a
  // variable; a tree's `var`s stay its own, as in every run of the kit.
  rt::Ref<rt::StringMap<rt::Value>> variables;
  rt::Ref<rt::StringMap<rt::Value>> locals;

  void construct();

  // Evaluates the tree; what it throws goes to the caller.
  rt::Value expr(rt::Ref<Expr> e);

  // Every field read and write of the trees evaluated here, and every read of a method
  // called on an object; by default the kit's own member access.
  virtual rt::Value get(rt::Value object, rt::String field);
  virtual rt::Value set(rt::Value object, rt::String field, rt::Value value);
  using ScriptKit::set;

 private:
  rt::Value getField(const rt::Value& object, const rt::String& name) override { return get(object, name); }
  void setField(const rt::Value& object, const rt::String& name, const rt::Value& value) override {
    set(object, name, value);
  }
  // The maps into the kit's variables before a run, and what the run left back after it.
  void pushNames();
  void pullNames(const std::unordered_set<rt::String>& before);

  // Names taken out of both maps since they were last pushed: hidden again in the kit
  // (given back the value they had before the maps covered them, if any).
  std::unordered_set<rt::String> pushed_;
  std::unordered_set<rt::String> hidden_;
  std::unordered_map<rt::String, rt::Value> covered_;
};

}  // namespace hscript
