#pragma once
// One HScript script: a ".hx" file the play state runs beside its Lua scripts, or the
// interpreter a Lua script attaches to run the code text it hands over.
#include "platform/scriptkit/ScriptKit.h"
#include "runtime/Array.h"
#include "runtime/Reflect.h"
#include "source/veradid/JambleLua.h"

namespace veradid {

class HScript : public scriptkit::ScriptKit {
  RT_CLASS(HScript, scriptkit::ScriptKit, "veradid.HScript")
 public:
  using CallResult = scriptkit::CallResult;

  rt::String modFolder;
  // Weak: the Lua script keeps its interpreter in its own hscript field.
  rt::WeakRef<JambleLua> parentLua;
  // The name in messages and in the dispatch's exclusion lists.
  rt::String origin;
  // A record whose fields become script variables in the preset; null after it.
  rt::Value varsToBring;

  // file: a script file's path or the source text itself. The preset and the script's
  // top-level code run here; load and run faults stay in parsingException.
  void construct(rt::Ref<JambleLua> parent = nullptr, rt::String file = nullptr, rt::Value vars = rt::Value());

  // The game's classes, functions and values, then the variables to bring (HScriptPreset.cpp).
  void preset() override;
  void destroy() override;

  // Calls a script function, reporting a missing function and a failed call; null then.
  rt::Ref<CallResult> executeCode(rt::String funcToRun = nullptr, rt::Ref<rt::DynArray> funcArgs = nullptr);
  // The kit's call without checks or reports; null for a null name.
  rt::Ref<CallResult> executeFunction(rt::String funcToRun = nullptr, rt::Ref<rt::DynArray> funcArgs = nullptr);

  // The kit's error hook while a play state lives: a fault of a script function the
  // engine called shows in red on the play state's debug text.
  static void reportOnDebugText(const rt::Ref<scriptkit::ScriptError>& error);
  // Points the kit's error hook at reportOnDebugText (on), or back at what it was (off).
  static void routeErrorsToDebugText(bool on);
  // Text up to its first line break; with keepBreak, the break itself stays.
  static rt::String firstLine(const rt::String& text, bool keepBreak = false);

  rt::Ref<JambleLua> get_parentLua() const { return parentLua.lock(); }

  // The preset's addKestrelLibrary: the class of that dotted name (null when none) bound
  // in this interpreter; the kit's refusal is reported to the script's author.
  void bindLibrary(const rt::String& libName, const rt::String& libPackage);

  // A Lua script's own interpreter (HScriptLuaCallbacks.cpp): its three callbacks, and
  // the interpreter made empty or from code, or the code loaded into the one it has.
  static void implement(const rt::Ref<JambleLua>& lua);
  static void initKestrelModule(const rt::Ref<JambleLua>& lua);
  static void initKestrelModuleCode(const rt::Ref<JambleLua>& lua, const rt::String& code,
                                    const rt::Value& vars = rt::Value());
};

}  // namespace veradid
