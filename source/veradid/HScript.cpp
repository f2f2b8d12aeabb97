/*
 * Gives the script kit's interpreter what the game needs: an owner, a mod folder, a name for
 * messages, and reports of failed calls. Construction takes the owner's details first, lets a
 * script file override them, then runs the preset and last the script itself. Later calls come in
 * through executeCode, which reports failures and returns only successes, or executeFunction,
 * which hands back the raw result. Separately, one switch shared by all interpreters sends the
 * kit's errors to the play state's debug text and can restore the earlier hook.
 */
#include "source/veradid/HScript.h"

#include <optional>
#include <string>

#include "runtime/Record.h"
#include "source/backend/Mods.h"
#include "source/states/PlayState.h"

namespace veradid {

namespace {
constexpr int32_t kRed = static_cast<int32_t>(0xFFFF0000);

// Names the script's mod folder: "mods/<folder>/..." for the current mod or a global one.
rt::String modFolderOf(const rt::String& path) {
  const std::string& p = path.bytes();
  if (p.rfind("mods/", 0) != 0) return nullptr;
  // The search starts at 5, just past "mods/". For "mods/myMod/scripts/a.hx" the next slash is at
  // 10, so the folder is the five characters "myMod". With no further slash the whole rest is the
  // folder.
  const size_t end = p.find('/', 5);
  const rt::String folder(p.substr(5, end == std::string::npos ? std::string::npos : end - 5));
  if (folder == backend::Mods::currentModDirectory) return folder;
  if (backend::Mods::globalMods && backend::Mods::globalMods->contains(folder)) return folder;
  // A folder that is neither current nor global gives null, and the script then keeps its parent's
  // mod folder, if it has one.
  return nullptr;
}
}  // namespace

RT_REGISTER(HScript)
void HScript::bind(rt::ClassBuilder<HScript>& c) {
  c.field("modFolder", &HScript::modFolder);
  c.field("parentLua", &HScript::parentLua);
  c.field("origin", &HScript::origin);
  c.field("varsToBring", &HScript::varsToBring);
  c.method("preset", &HScript::preset);
  c.method("destroy", &HScript::destroy);
  c.method("executeCode", &HScript::executeCode, {{"funcToRun", nullptr}, {"funcArgs", nullptr}});
  c.method("executeFunction", &HScript::executeFunction, {{"funcToRun", nullptr}, {"funcArgs", nullptr}});
  c.staticMethod("implement", &HScript::implement, {"lua"});
  c.staticMethod("initKestrelModule", &HScript::initKestrelModule, {"lua"});
  c.staticMethod("initKestrelModuleCode", &HScript::initKestrelModuleCode, {"lua", "code", {"varsToBring", nullptr}});
  c.constructor<rt::Ref<JambleLua>, rt::String, rt::Value>({{"parent", nullptr}, {"file", nullptr}, {"varsToBring", nullptr}});
}

void HScript::construct(rt::Ref<JambleLua> parent, rt::String file, rt::Value vars) {
  if (file.isNull()) file = rt::String("");
  // Must be stored before preset() runs, since that is where these fields become script variables.
  varsToBring = std::move(vars);
  ScriptKit::construct(file, false, false);
  parentLua = parent;
  if (parent) {
    origin = parent->scriptName;
    modFolder = parent->modFolder;
  }
  // A script with a file of its own goes by that path, even under a Lua parent. Without one, the
  // parent's name and folder set above remain.
  if (!scriptFile.isNull() && !scriptFile.empty()) {
    origin = scriptFile;
    if (rt::String folder = modFolderOf(scriptFile); !folder.isNull()) modFolder = folder;
  }
  // The preset has to come before execute(), or the script's top-level code would run without the
  // game's classes and values.
  preset();
  execute();
}

void HScript::destroy() {
  origin = nullptr;
  parentLua = nullptr;
  ScriptKit::destroy();
}

rt::Ref<HScript::CallResult> HScript::executeCode(rt::String funcToRun, rt::Ref<rt::DynArray> funcArgs) {
  if (funcToRun.isNull()) return nullptr;
  if (!exists(funcToRun)) {
    JambleLua::luaTrace(origin + " - No HScript function named: " + funcToRun, false, false, kRed);
    return nullptr;
  }
  // A result is returned only when the call succeeded. A failure is reported through its first
  // exception, and a failure that carries none returns null silently.
  rt::Ref<CallResult> r = call(funcToRun, funcArgs);
  if (r->succeeded) return r;
  rt::Ref<scriptkit::ScriptError> e = r->exceptions && r->exceptions->length() > 0 ? r->exceptions->get(0) : nullptr;
  if (!e) return nullptr;
  const rt::String msg = e->toString();
  // With a living Lua parent the message also names the Lua callback that led here.
  if (rt::Ref<JambleLua> parent = parentLua.lock()) {
    JambleLua::luaTrace(origin + ": " + parent->lastCalledFunction + " - " + msg, false, false, kRed);
  } else if (states::PlayState::instance) {  // no play state: no debug text to show it on
    states::PlayState::instance->addTextToDebug(origin + " - " + msg, kRed);
  }
  return nullptr;
}

rt::Ref<HScript::CallResult> HScript::executeFunction(rt::String funcToRun, rt::Ref<rt::DynArray> funcArgs) {
  if (funcToRun.isNull()) return nullptr;
  // Failures are not reported, so the caller must look at succeeded and the exceptions itself.
  return call(funcToRun, funcArgs);
}

rt::String HScript::firstLine(const rt::String& text, bool keepBreak) {
  const std::string& t = text.bytes();
  const size_t at = t.find('\n');
  // Text without a break comes back whole, whatever keepBreak says. "a\nb" gives "a", or "a\n"
  // with keepBreak.
  if (at == std::string::npos) return text;
  return rt::String(t.substr(0, keepBreak ? at + 1 : at));
}

void HScript::reportOnDebugText(const rt::Ref<scriptkit::ScriptError>& error) {
  if (!error || !states::PlayState::instance) return;
  // The name recorded in the error is the fallback. The origin replaces it only if the interpreter
  // still exists, is an HScript and has an origin.
  rt::String name = error->script;
  if (rt::Ref<ScriptKit> kit = error->kit.lock())
    if (auto* h = dynamic_cast<HScript*>(kit.get()); h && !h->origin.isNull()) name = h->origin;
  states::PlayState::instance->addTextToDebug(
      "ERROR (" + name + ": " + error->function + ") - " + firstLine(error->message), kRed);
}

void HScript::routeErrorsToDebugText(bool on) {
  // Holds the earlier hook and also marks that routing is on. A second "on" therefore cannot save
  // our own hook as the earlier one, and an "off" without an "on" does nothing.
  static std::optional<scriptkit::ScriptKit::ErrorHook> saved;
  if (on && !saved) {
    saved = scriptkit::ScriptKit::setErrorHook(&HScript::reportOnDebugText);
  } else if (!on && saved) {
    scriptkit::ScriptKit::setErrorHook(std::move(*saved));
    // Moving from the optional's content leaves the optional itself engaged, so it must be reset
    // or the next "on" would be ignored.
    saved.reset();
  }
}

}  // namespace veradid
