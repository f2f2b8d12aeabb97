// A Lua script's own HScript interpreter: made on first use, then reused, so the code of
// one call can call the functions of an earlier one.
#include "runtime/Enum.h"
#include "runtime/Trace.h"
#include "source/states/PlayState.h"
#include "source/veradid/HScript.h"
#include "source/veradid/ScriptCallbacks.h"

namespace veradid {

namespace {

using states::PlayState;

// Null until the Lua script has an interpreter, so callers have to test it.
rt::Ref<HScript> interpreterOf(const rt::Ref<JambleLua>& lua) { return rt::dynamicCast<HScript>(lua->hscript); }

// Results a Lua script can take in: plain values and lists.
bool crossesToLua(const rt::Value& v) {
  // runKestrelCode turns a function result of any other kind, such as a class instance, into null.
  return v.isNull() || v.isBool() || v.isInt() || v.isFloat() || v.isString() || v.is<rt::ArrayBase>();
}

// Loads the code first, then calls the function named in the third argument, if there is one. When
// no name is given or the call fails, the answer is what the code itself returned.
rt::Value runKestrelCode(const CallbackContext& c, const ScriptArgs& a) {
  rt::Ref<JambleLua> lua = c.script();
  HScript::initKestrelModuleCode(lua, a.textOr(0, ""), a[1]);
  rt::Ref<HScript> h = interpreterOf(lua);
  if (!h) return rt::Value();
  if (rt::Ref<HScript::CallResult> r = h->executeCode(a.text(2), a.list(3)))
    return crossesToLua(r->returnValue) ? r->returnValue : rt::Value();
  return h->returnValue;
}

rt::Value runKestrelFunction(const CallbackContext& c, const ScriptArgs& a) {
  rt::Ref<JambleLua> lua = c.script();
  rt::Ref<HScript> h = interpreterOf(lua);
  // The function must come from code the script ran earlier; no interpreter is made here. If both
  // the interpreter and the name are missing, the trace speaks of the interpreter.
  if (!h || !a.given(0)) {
    JambleLua::luaTrace(rt::String("runKestrelFunction: ") +
                            (h ? "no function name was given" : "this script has run no HScript code yet"),
                        false, false, kTraceRed);
    return rt::Value();
  }
  rt::Ref<HScript::CallResult> r = h->executeFunction(a.text(0), a.list(1));
  if (!r) return rt::Value();
  if (r->succeeded) return r->returnValue;
  // The exception list can be null or empty, or start with a null, so all three are checked before
  // the message is read. Only its first line is shown.
  if (r->exceptions && r->exceptions->length() > 0 && r->exceptions->get(0)) {
    JambleLua::luaTrace(rt::String("ERROR (") + h->origin + ": " + r->calledFunction + ") - " +
                            HScript::firstLine(r->exceptions->get(0)->message),
                        false, false, kTraceRed);
  }
  return rt::Value();
}

rt::Value addKestrelLibrary(const CallbackContext& c, const ScriptArgs& a) {
  rt::Ref<JambleLua> lua = c.script();
  const rt::String libName = a.textOr(0, "");
  const rt::String libPackage = a.textOr(1, "");
  // The package is used for the search only. "Foo" with package "a.b" is looked up as "a.b.Foo",
  // first among classes and then among enums, but scripts see it as plain "Foo".
  const rt::String dotted = libPackage.empty() ? libName : libPackage + "." + libName;
  rt::Value found;
  const rt::ClassInfo* cls = rt::Type::resolveClass(dotted);
  if (cls) found = cls->asValue();
  else if (const rt::EnumInfo* e = rt::EnumRegistry::find(dotted)) found = e->asValue();
  // A name that matches nothing ends here without a trace, leaving all variables as they were.
  if (found.isNull()) return rt::Value();
  // A class the kit refuses reaches no interpreter's start: only the script's own
  // interpreter is asked, and its refusal is reported below.
  if (scriptkit::ScriptKit::isAllowed(cls)) {
    // The shared variables serve interpreters made later; the loop below serves those already
    // running. Both are needed for the library to be known everywhere.
    scriptkit::ScriptKit::globalVariables()->set(libName, found);
    const auto kits = scriptkit::ScriptKit::global();
    for (const rt::Ref<scriptkit::ScriptKit>& kit : *kits) {
      // The kit's list may still hold empty or destroyed entries, which must not be written to.
      if (kit && !kit->isDestroyed()) kit->set(libName, found);
    }
  }
  if (rt::Ref<HScript> h = interpreterOf(lua)) {
    try {
      // The script's own interpreter may already have been served by the loop; setting the same
      // value again changes nothing. A refusal is thrown here and caught, so the Lua script
      // carries on after the trace.
      h->set(libName, found);
    } catch (const std::exception& e) {
      JambleLua::luaTrace(h->origin + ":" + lua->lastCalledFunction + " - " + rt::caughtValue(e).toText(), false,
                          false, kTraceRed);
    }
  }
  return rt::Value();
}

constexpr Registration kHScriptCallbacks[] = {
    {"runKestrelCode", &runKestrelCode, true},
    {"runKestrelFunction", &runKestrelFunction, true},
    {"addKestrelLibrary", &addKestrelLibrary, true},
};

}  // namespace

void HScript::implement(const rt::Ref<JambleLua>& lua) {
  if (!lua) rt::throwNullObject();
  registerSet(*lua, kHScriptCallbacks);
}

void HScript::initKestrelModule(const rt::Ref<JambleLua>& lua) {
  if (!lua) rt::throwNullObject();
  // An interpreter already there is kept, with the functions and variables earlier code left in
  // it.
  if (lua->hscript) return;
  RT_TRACE(rt::String("initializing kestrel interp for: ") + lua->scriptName);
  // Made with no code, so construct turns the null file into an empty string and only the preset
  // has anything to set up.
  lua->hscript = rt::make<HScript>(lua);
}

void HScript::initKestrelModuleCode(const rt::Ref<JambleLua>& lua, const rt::String& code, const rt::Value& vars) {
  if (!lua) rt::throwNullObject();
  rt::Ref<HScript> h = interpreterOf(lua);
  if (!h) {
    RT_TRACE(rt::String("initializing kestrel interp for: ") + lua->scriptName);
    // The code already runs while the interpreter is being constructed, so lua->hscript is filled
    // only after the top-level code has finished.
    lua->hscript = rt::make<HScript>(lua, code, vars);
    return;
  }
  // Reusing the interpreter keeps earlier definitions: a function defined by one runKestrelCode
  // call can be called by the code of the next.
  h->doString(code);
  // A loading fault is kept in parsingException, not thrown, so it has to be looked for after
  // doString. It is shown only while a play state exists to display it.
  if (h->parsingException && PlayState::instance) {
    PlayState::instance->addTextToDebug(
        rt::String("ERROR ON LOADING (") + h->origin + "): " + h->parsingException->message, kTraceRed);
  }
}

}  // namespace veradid
