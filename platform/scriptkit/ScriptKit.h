#pragma once
// The script interpreter kit: one ScriptKit is one interpreter holding its variables,
// into which texts are loaded and run and whose functions are called by name.
//
// Scripts reach engine and game classes only through the runtime's reflection. Nothing
// here throws into its caller: load and run faults are kept in parsingException, call
// faults in the call's result, and faults of script functions called from native code
// while no script runs go to the error hook.
#include <functional>
#include <memory>
#include <vector>

#include "runtime/Array.h"
#include "runtime/Map.h"
#include "runtime/Reflect.h"

namespace scriptkit {

struct Interp;
class ScriptKit;

// A fault of a script: message names the script and line ("name:12: text").
class ScriptError final : public rt::Object {
  RT_CLASS(ScriptError, rt::Object, "scriptkit.ScriptError")
 public:
  rt::String message;
  rt::String script;
  int32_t line = 0;
  rt::Value value;  // what was thrown
  // Set for a fault of a script function the engine called: its name and interpreter.
  rt::String function;
  rt::WeakRef<ScriptKit> kit;
  rt::String toString() const override { return message; }
  static rt::Ref<ScriptError> make(const rt::String& script, int32_t line, const rt::Value& thrown);
};

// What call gives.
class CallResult final : public rt::Object {
  RT_CLASS(CallResult, rt::Object, "scriptkit.CallResult")
 public:
  bool succeeded = false;
  rt::Value returnValue;
  rt::Ref<rt::Array<rt::Ref<ScriptError>>> exceptions;
  rt::String calledFunction;
};

class ScriptKit : public rt::Object {
  RT_CLASS(ScriptKit, rt::Object, "scriptkit.ScriptKit")
 public:
  ScriptKit();
  ~ScriptKit() override;

  // text: a one-line text naming an existing file inside the working folder (read, and
  // kept in scriptFile), or else the source itself. The global variables are copied in
  // first, then preset and execute run as the flags say.
  void construct(rt::String text, bool runPreset = true, bool runExecute = true);

  // Makes the standard classes visible, each under the last part of its dotted name.
  virtual void preset();
  // Marks the interpreter destroyed and releases its variables.
  virtual void destroy();

  // Parses and runs the loaded text; faults go to parsingException. Gives returnValue.
  rt::Value execute();
  // Loads new text into this interpreter (as the constructor does) and runs it. The
  // previous text's top-level variables are out of its reach; interpreter variables stay.
  rt::Value doString(rt::String text);

  // Makes an interpreter variable; nothing once destroyed. A class on the refused list
  // throws "Tried to set <dotted name> which is not allowed." and binds nothing.
  void set(rt::String name, rt::Value value);
  bool exists(rt::String name) const;
  // Calls an interpreter variable's function; never throws. Missing arguments take their
  // default or null, extra ones are dropped.
  rt::Ref<CallResult> call(rt::String name, rt::Ref<rt::DynArray> args = nullptr);
  rt::Ref<CallResult> callArgs(const rt::String& name, rt::Args args);
  // Names a script does not define resolve to this object's fields (and methods when
  // includeFunctions), except the excluded names.
  void setSpecialObject(rt::Value object, bool includeFunctions = false,
                        rt::Ref<rt::Array<rt::String>> exclusions = nullptr);

  bool isDestroyed() const { return destroyed_; }
  rt::String get_scriptFile() const { return scriptFile; }
  rt::Value get_returnValue() const { return returnValue; }
  rt::Ref<ScriptError> get_parsingException() const { return parsingException; }

  rt::String scriptFile;
  rt::Value returnValue;
  rt::Ref<ScriptError> parsingException;

  // Seconds one call from outside may run (a run of a text, a call by name, the engine's
  // call of a script function), nested script calls included. An interpreter whose code
  // runs past it is stopped: the fault is reported as any other, and the interpreter is
  // destroyed. No real script comes near it.
  static double timeBudget;
  // Bytes the heap may grow by while such a call runs (decoded pictures and sounds, the
  // game's caches, aside); past it the interpreter is stopped as past the time budget.
  static double memoryLimit;
  // Destroys the interpreters whose code ran past the time budget or memory limit (after
  // a call caught it).
  static void stopOverBudget();

  // Variables every interpreter made afterwards starts with.
  static rt::Ref<rt::StringMap<rt::Value>> globalVariables();
  // The live interpreters that are not destroyed, oldest first.
  static rt::Ref<rt::Array<rt::Ref<ScriptKit>>> global();

  // Classes scripts may not set, import, create or look up: those that start processes,
  // load native code or write files past the script path check. Subclasses count too.
  static const std::vector<rt::String>& notAllowedClasses();
  static bool isAllowed(const rt::ClassInfo* cls);
  // Throws "Tried to <verb> <dotted name> which is not allowed." for a refused class.
  static void checkClass(const rt::ClassInfo* cls, const char* verb);

  // Where faults of script functions called from native code go while no script call
  // runs; unset, they become a trace line. Gives the hook it replaced.
  using ErrorHook = std::function<void(const rt::Ref<ScriptError>&)>;
  static ErrorHook setErrorHook(ErrorHook hook);
  static void reportError(const rt::Ref<ScriptError>& error);

  Interp& core() { return *core_; }

 protected:
  // Stores the text as the source to run (reading the file it names).
  void load(const rt::String& text);

 private:
  rt::String source_;
  bool destroyed_ = false;
  std::unique_ptr<Interp> core_;
};

}  // namespace scriptkit
