// Callbacks through which a script works with the other scripts of the play state.
#include "runtime/Trace.h"
#include "source/backend/CoolUtil.h"
#include "source/veradid/HScript.h"
#include "source/veradid/LuaUtils.h"
#include "source/veradid/ScriptCallbacks.h"

namespace veradid::callbacks {

namespace {

using states::PlayState;

// The exclusion list with the caller's own name added when asked.
rt::Ref<backend::TextList> exclusions(const CallbackContext& c, const ScriptArgs& a, size_t index, bool excludeSelf) {
  // texts() builds a new array from the argument, so adding the caller below doesn't change the
  // script's own list. It gives null when the argument is no list, hence the empty one.
  rt::Ref<backend::TextList> list = a.texts(index);
  if (!list) list = rt::make<backend::TextList>();
  if (excludeSelf) {
    const rt::String self = c.script()->localName;
    // Added under localName, and just once: a caller that already listed itself gets no second
    // entry.
    if (list->indexOf(self) < 0) list->push(self);
  }
  return list;
}

// Compares scriptName with the path findScript returned, so callers must resolve a name before
// asking. Empty slots are skipped, and with several copies running the earliest in the list wins.
rt::Ref<JambleLua> runningUnder(const CallbackContext& c, const rt::String& path) {
  auto& scripts = *c.game().luaArray;
  for (int32_t i = 0; i < scripts.length(); ++i) {
    if (scripts.get(i) && scripts.get(i)->scriptName == path) return scripts.get(i);
  }
  return nullptr;
}

rt::Ref<HScript> hscriptUnder(const CallbackContext& c, const rt::String& path) {
  const auto& scripts = c.game().hscriptArray;
  // Unlike luaArray, this list is checked for null; without it no such script counts as running.
  if (!scripts) return nullptr;
  for (int32_t i = 0; i < scripts->length(); ++i) {
    if (scripts->get(i) && scripts->get(i)->origin == path) return scripts->get(i);
  }
  return nullptr;
}

// Copies the items, so a called script that changes the list doesn't disturb the arguments still
// being passed; null gives no arguments.
rt::ValueList valuesOf(const rt::Ref<rt::DynArray>& list) {
  rt::ValueList values;
  if (list) values.assign(list->items().begin(), list->items().end());
  return values;
}

// The lookup is made by the calling script, and null means no file was found. Callers test for
// that before searching the running scripts.
rt::String luaPath(const CallbackContext& c, const ScriptArgs& a) { return c.script()->findScript(a.text(0), ".lua"); }

}  // namespace

rt::Value getRunningScripts(const CallbackContext& c, const ScriptArgs&) {
  auto names = rt::make<rt::DynArray>();
  // An empty slot is kept as null, so positions in the result match those in luaArray.
  for (const auto& script : *c.game().luaArray) names->push(script ? rt::Value(script->scriptName) : rt::Value());
  return rt::Value(names);
}

rt::Value setOnScripts(const CallbackContext& c, const ScriptArgs& a) {
  // With ("x", 5, true, {"a"}), the value 5 goes out as x with "a" and the caller's localName
  // excluded.
  c.game().setOnScripts(a.text(0), a[1], exclusions(c, a, 3, a.flag(2, false)));
  return rt::Value();
}

rt::Value setOnHScript(const CallbackContext& c, const ScriptArgs& a) {
  c.game().setOnHScript(a.text(0), a[1], exclusions(c, a, 3, a.flag(2, false)));
  return rt::Value();
}

rt::Value setOnLuas(const CallbackContext& c, const ScriptArgs& a) {
  c.game().setOnLuas(a.text(0), a[1], exclusions(c, a, 3, a.flag(2, false)));
  return rt::Value();
}

rt::Value callOnScripts(const CallbackContext& c, const ScriptArgs& a) {
  // Held in a local so the values stay alive until the broadcast has returned.
  const rt::ValueList args = valuesOf(a.list(1));
  c.game().callOnScripts(a.text(0), args, a.flag(2, false), exclusions(c, a, 4, a.flag(3, true)), a.list(5));
  return rt::Value(true);
}

rt::Value callOnLuas(const CallbackContext& c, const ScriptArgs& a) {
  const rt::ValueList args = valuesOf(a.list(1));
  c.game().callOnLuas(a.text(0), args, a.flag(2, false), exclusions(c, a, 4, a.flag(3, true)), a.list(5));
  return rt::Value(true);
}

rt::Value callOnHScript(const CallbackContext& c, const ScriptArgs& a) {
  const rt::ValueList args = valuesOf(a.list(1));
  c.game().callOnHScript(a.text(0), args, a.flag(2, false), exclusions(c, a, 4, a.flag(3, true)), a.list(5));
  return rt::Value(true);
}

rt::Value callScript(const CallbackContext& c, const ScriptArgs& a) {
  const rt::String path = luaPath(c, a);
  if (path.isNull()) return rt::Value();
  // The local reference keeps the target alive during the call, even if its function has the
  // script removed from the list.
  if (rt::Ref<JambleLua> target = runningUnder(c, path)) target->call(a.text(1), valuesOf(a.list(2)));
  return rt::Value();
}

rt::Value getGlobalFromScript(const CallbackContext& c, const ScriptArgs& a) {
  const rt::String path = luaPath(c, a);
  if (path.isNull()) return rt::Value();
  rt::Ref<JambleLua> target = runningUnder(c, path);
  return target ? target->readGlobal(a.text(1)) : rt::Value();
}

rt::Value setGlobalFromScript(const CallbackContext& c, const ScriptArgs& a) {
  const rt::String path = luaPath(c, a);
  if (path.isNull()) return rt::Value();
  // Goes on after a match, because addLuaScript can have started the same file more than once.
  for (const auto& script : *c.game().luaArray) {
    if (script && script->scriptName == path) script->set(a.text(1), a[2]);
  }
  return rt::Value();
}

rt::Value isRunning(const CallbackContext& c, const ScriptArgs& a) {
  const rt::String path = luaPath(c, a);
  // The null test comes first, so an unresolved name is never compared with the running scripts.
  return rt::Value(!path.isNull() && runningUnder(c, path) != nullptr);
}

rt::Value setVar(const CallbackContext&, const ScriptArgs& a) {
  // Outside a play state there is no variables map to write to, so this throws instead of dropping
  // the value.
  if (!PlayState::instance) rt::throwNullObject();
  PlayState::instance->variables->set(a.text(0), a[1]);
  return a[1];
}

rt::Value getVar(const CallbackContext&, const ScriptArgs& a) {
  if (!PlayState::instance) rt::throwNullObject();
  return PlayState::instance->variables->get(a.text(0));
}

rt::Value addLuaScript(const CallbackContext& c, const ScriptArgs& a) {
  const rt::String path = luaPath(c, a);
  // Settled before the running check, so a mistyped name is reported as missing and not started.
  if (path.isNull()) {
    JambleLua::luaTrace("addLuaScript: Script doesn't exist!", false, false, kTraceRed);
    return rt::Value();
  }
  if (!a.flag(1, false) && runningUnder(c, path)) {
    JambleLua::luaTrace(rt::String("addLuaScript: The script \"") + path + "\" is already running!");
    return rt::Value();
  }
  // The new reference is dropped at once; whatever keeps the script alive has to be set up while
  // it is constructed.
  rt::make<JambleLua>(path);
  return rt::Value();
}

rt::Value addHScript(const CallbackContext& c, const ScriptArgs& a) {
  const rt::String path = c.script()->findScript(a.text(0), ".hx");
  if (path.isNull()) {
    JambleLua::luaTrace("addHScript: Script doesn't exist!", false, false, kTraceRed);
    return rt::Value();
  }
  // Searches the .hx scripts only, by origin; a Lua script of the same name doesn't block the
  // start.
  if (!a.flag(1, false) && hscriptUnder(c, path)) {
    JambleLua::luaTrace(rt::String("addHScript: The script \"") + path + "\" is already running!");
    return rt::Value();
  }
  c.game().initHScript(path);
  return rt::Value();
}

rt::Value removeLuaScript(const CallbackContext& c, const ScriptArgs& a) {
  const rt::String path = luaPath(c, a);
  if (!path.isNull() && !a.flag(1, false)) {
    // The reference outlives stop(), which is why the name can still be read for the trace after
    // it.
    if (rt::Ref<JambleLua> target = runningUnder(c, path)) {
      target->stop();
      RT_TRACE(rt::String("Closing script ") + target->scriptName);
      return rt::Value(true);
    }
  }
  JambleLua::luaTrace(rt::String("removeLuaScript: Script ") + a.text(0) + " isn't running!", false, false, kTraceRed);
  return rt::Value(false);
}

rt::Value removeHScript(const CallbackContext& c, const ScriptArgs& a) {
  const rt::String path = c.script()->findScript(a.text(0), ".hx");
  if (!path.isNull() && !a.flag(1, false)) {
    if (rt::Ref<HScript> target = hscriptUnder(c, path)) {
      // Traced before destroy, since the script has no name left afterwards.
      RT_TRACE(rt::String("Closing script ") + target->origin);
      target->destroy();  // destroy reviewed: it stays listed without a name and answers no later call
      return rt::Value(true);
    }
  }
  JambleLua::luaTrace(rt::String("removeHScript: Script ") + a.text(0) + " isn't running!", false, false, kTraceRed);
  return rt::Value(false);
}

rt::Value getModSetting(const CallbackContext& c, const ScriptArgs& a) {
  // An explicit folder wins, even for a script with a folder of its own. Null remains when neither
  // is there, as for a script outside a mod folder, and is reported instead of being looked up.
  const rt::String folder = a.given(1) ? a.text(1) : c.script()->modFolder;
  if (folder.isNull()) {
    JambleLua::luaTrace("getModSetting: Argument #2 is null and script is not inside a packed Mod folder!", false,
                        false, kTraceRed);
    return rt::Value();
  }
  return LuaUtils::getModSetting(a.text(0), folder);
}

rt::Value debugPrint(const CallbackContext& c, const ScriptArgs& a) {
  const rt::String text = a.given(0) ? a[0].toText() : rt::String("");
  // Goes to the captured play state, so the text appears in the state the script was made for.
  c.game().addTextToDebug(text, backend::CoolUtil::colorFromString(a.textOr(1, "WHITE")));
  return rt::Value();
}

rt::Value close(const CallbackContext& c, const ScriptArgs&) {
  rt::Ref<JambleLua> script = c.script();
  // Just raises the flag, with no stop() as in removeLuaScript: the script's own code is still
  // running while this callback executes, and it continues after the return.
  script->closed = true;
  RT_TRACE(rt::String("Closing script ") + script->localName);
  return rt::Value(true);
}

}  // namespace veradid::callbacks
