#pragma once
// The script interpreter kit: one ScriptKit is one interpreter holding its variables,
// into which texts are loaded and run and whose functions are called by name.
//
// Scripts reach engine and game classes only through the runtime's reflection. Nothing
// here throws into its caller: load and run faults are kept in parsingException, call
// faults in the call's result, and faults of script functions called from native code
// while no script runs go to the error hook.
//
// How the interpreter works.
//
// - `ScriptKit` (reflected as "scriptkit.ScriptKit") is one interpreter. A text is parsed
//   (`Lexer`, `Parser`: syntax tree with lines), resolved (`Resolver`: every name becomes a
//   frame slot, a variable of an enclosing function kept in a shared `Cell`, or an
//   interpreter variable) and compiled to evaluation nodes (`Compile`); `Eval` runs them.
//   Control flow (break, continue, return) travels in the frame, not as exceptions; script
//   faults are `rt::Thrown` like engine errors, so `try`/`catch` catches both.
// - Names resolve once: locals are slots fixed at parse time; an interpreter variable is a
//   stable `Var` each access site keeps once found; member sites (`Members`) keep the class
//   and `rt::Member` (or static, or enum constructor) they last resolved. Engine classes are
//   reached only through reflection: dotted names find classes and enums by their shortest
//   prefix, instances and statics use property access.
// - Top-level functions of a text are interpreter variables, defined before its code runs;
//   top-level `var`s belong to that run, and its functions keep them through cells.
// - Cells are listed with their interpreter, which empties them when destroyed or freed:
//   a function stored in a variable it captures is a cycle counting alone cannot free.
//   Script functions hold their interpreter weakly and fail quietly once it is gone.
// - A fault names the text its code came from (a function keeps its file's name after a
//   later `doString`) and the line of the statement running. Each running function is
//   one of the thread's script calls (`rt::ScriptFrames`), so the call stack of an error
//   raised under it holds the function's text and line.
// - Faults never reach the engine: `execute`/`doString` keep them in `parsingException`,
//   `call` in its `CallResult`, and a script function called from native code while no
//   script call runs reports to the error hook and gives null. Deep recursion stops at a
//   native-stack limit as a script fault (`rt::nativeStackFloor`, the one the Lua bridge
//   stops at too). The outermost call has a time budget
//   (`ScriptKit::timeBudget`): loop turns and calls count steps (`countStep`), every few the
//   clock is read; past it every step throws `OverBudget`, which a script's `try` lets
//   through, and the boundary destroys the interpreter whose code ran past it. The calls
//   into an interpreter in one frame are summed against `ScriptKit::frameTimeBudget`
//   (`rt::FrameTime`, reading the clock where the call's budget does). Each
//   interpreter has a memory budget too (`ScriptKit::memoryLimit`), across its calls: while
//   one runs, every block the thread takes is charged to the interpreter's `rt::HeapAccount`
//   (`runtime/HeapTally.h`) and credited back when it is freed, whenever that is, so what
//   it keeps call after call (its variables, what it hands the engine, the pictures and
//   sounds it loads) counts until it is gone. A block past the budget is refused where it
//   was asked for; a `try` that sees the fault or the next check throws `OverBudget`, and
//   the boundary stops the interpreter as for time. The sanitizer's build charges nothing.
//   An interpreter a script makes (`new ScriptKit`, or from Lua) is the script's own: its
//   memory and its frame's time are charged to the maker too, and all scripts together are
//   held to `ScriptKit::allScriptsMemoryLimit`.
// - `hscript::Parser` and `hscript::Interp` (`HScript.h`) give the kit the classic shape the
//   debugger's console uses: a parsed text (`Expr`) runs in any such interpreter, whose names
//   live in its `variables` and `locals` maps (pushed into the kit's variables before a run,
//   through the kit's checked `set`, and read back after it). Its field reads and writes go
//   through the interpreter state's `FieldAccess` when one is set, which the class points at
//   its overridable `get` and `set`; other interpreters keep the member sites' fast path.
// - Safe form: `notAllowedClasses` (by dotted name, subclasses included) are refused by
//   `set`, `import`, `new`, dotted names, `Type` and `Reflect`; `File`/`FileSystem` go
//   through `rt::PathCheck` (runtime/PathCheck.h), the one check for paths from scripts:
//   resolved for real (links included), reads inside the working folder, writes, deletes and
//   new folders only under its "mods/". `gale::System::openURL` opens only http/https links
//   and `gale::System::openFolder` only existing folders.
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

  bool isDestroyed() const override { return destroyed_; }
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
  // Seconds an interpreter's calls from outside may run in one frame, summed: many short
  // calls (callbacks that each start two more) are stopped as one long call is. No real
  // script comes near it either.
  static double frameTimeBudget;
  // Bytes an interpreter's calls may have made and still hold, pictures and sounds they
  // loaded included; past it the interpreter is stopped as past the time budget.
  static double memoryLimit;
  // Bytes all scripts together may hold, in both languages (`rt::HeapAccount::setBoundOfAll`):
  // what a script makes past it is refused, and the script stopped, as past its own limit.
  // Scripts that start copies of themselves would grow without end below their own limits.
  // No real mod comes near it.
  static double allScriptsMemoryLimit;
  // Sets the bound of all from allScriptsMemoryLimit.
  static void applyAllScriptsMemoryLimit();
  // "the memory all scripts may hold together, 1024 MB"
  static rt::String allScriptsMemoryText();
  // Bytes all scripts together hold at most when the game starts another (a quarter of
  // the bound of all): scripts that start copies of themselves stop starting well before
  // the ones that run are refused memory, though a Lua state's garbage may double what it
  // holds before its collector runs.
  static double allScriptsStartLimit();
  // Whether all scripts together hold so much that no other may start.
  static bool tooMuchToStartAnother();
  // "the scripts hold 256 MB together, the most at which another starts"
  static rt::String tooMuchToStartText();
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
