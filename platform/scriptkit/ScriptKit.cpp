/*
 * Runs script texts and calls script functions on an Interp, turning what they throw into
 * ScriptError objects. A text passes through load, compileText and runMain, while a call finds its
 * variable and goes to invoke or rt::call; both work inside a RunScope and read the refusals of
 * their ScriptCall after that scope has closed. The list of live kits, the global variables and
 * the error hook are shared by all kits. A fault past a time or memory limit also destroys the
 * kits concerned.
 */
#include "platform/scriptkit/ScriptKit.h"

#include <algorithm>
#include <typeinfo>
#include <unordered_map>

#include "platform/scriptkit/Compile.h"
#include "platform/scriptkit/Interp.h"
#include "platform/scriptkit/Lexer.h"
#include "platform/scriptkit/Stdlib.h"
#include "runtime/Error.h"
#include "runtime/FileSystem.h"
#include "runtime/PathCheck.h"
#include "runtime/Trace.h"

namespace scriptkit {

using rt::String;
using rt::Value;

// ---- errors and results ----

RT_REGISTER(ScriptError)
void ScriptError::bind(rt::ClassBuilder<ScriptError>& c) {
  c.field("message", &ScriptError::message);
  c.field("script", &ScriptError::script);
  c.field("line", &ScriptError::line);
  c.field("value", &ScriptError::value);
  c.field("function", &ScriptError::function);
  c.method("toString", &ScriptError::toString);
}

namespace {

// A fault caught where a call began: one past the time budget names the text whose code
// ran past it, and that interpreter stops.
rt::Ref<ScriptError> caughtError(Interp& in, const std::exception& e) {
  // Tested first because this fault carries its own script and line, which may belong to another
  // interpreter than the one that was called.
  if (const auto* over = dynamic_cast<const OverBudget*>(&e)) {
    ScriptKit::stopOverBudget();
    return ScriptError::make(over->script, over->line, over->value());
  }
  // Any other fault that arrives while the interpreter is past its memory limit is reported as the
  // memory fault instead of as itself.
  if (pastMemoryLimit(in)) return ScriptError::make(in.where(), in.line, stopPastMemory(in));
  return ScriptError::make(in.where(), in.line, rt::caughtValue(e));
}

}  // namespace

rt::Ref<ScriptError> ScriptError::make(const String& script, int32_t line, const Value& thrown) {
  auto e = rt::make<ScriptError>();
  e->script = script;
  e->line = line;
  e->value = thrown;
  // A line of 0 or less means no known line: "name: text" instead of "name:12: text".
  const std::string where = script.text() + (line > 0 ? ":" + std::to_string(line) : std::string());
  e->message = String(where + ": " + thrown.toText().text());
  return e;
}

RT_REGISTER(CallResult)
void CallResult::bind(rt::ClassBuilder<CallResult>& c) {
  c.field("succeeded", &CallResult::succeeded);
  c.field("returnValue", &CallResult::returnValue);
  c.field("exceptions", &CallResult::exceptions);
  c.field("calledFunction", &CallResult::calledFunction);
}

// ---- the registry of live interpreters ----

namespace {

// Plain pointers that keep no kit alive. construct adds a kit; destroy and the destructor take it
// out, so no entry outlives its kit.
std::vector<ScriptKit*>& liveKits() {
  static std::vector<ScriptKit*> kits;
  return kits;
}

void forget(ScriptKit* kit) {
  auto& kits = liveKits();
  kits.erase(std::remove(kits.begin(), kits.end(), kit), kits.end());
}

ScriptKit::ErrorHook& errorHook() {
  static ScriptKit::ErrorHook hook;
  return hook;
}

const char* const kDefaultName = "hscript";

}  // namespace

RT_REGISTER(ScriptKit)
void ScriptKit::bind(rt::ClassBuilder<ScriptKit>& c) {
  c.readOnly("scriptFile", &ScriptKit::get_scriptFile);
  c.readOnly("returnValue", &ScriptKit::get_returnValue);
  c.readOnly("parsingException", &ScriptKit::get_parsingException);
  c.method("preset", &ScriptKit::preset);
  c.method("destroy", &ScriptKit::destroy);
  c.method("execute", &ScriptKit::execute);
  c.method("doString", &ScriptKit::doString, {"text"});
  c.method("set", &ScriptKit::set, {"name", "value"});
  c.method("exists", &ScriptKit::exists, {"name"});
  c.method("call", &ScriptKit::call, {"name", {"args", nullptr}});
  c.method("setSpecialObject", &ScriptKit::setSpecialObject, {"object", {"includeFunctions", false}, {"exclusions", nullptr}});
  c.staticProperty("globalVariables", &ScriptKit::globalVariables);
  c.staticProperty("global", &ScriptKit::global);
  // Read-only by name: a script must not lift its own limits.
  c.staticProperty("timeBudget", +[] { return ScriptKit::timeBudget; });
  c.staticProperty("memoryLimit", +[] { return ScriptKit::memoryLimit; });
  c.constructor<String, bool, bool>({{"text", ""}, {"preset", true}, {"execute", true}});
}

// The kit is not in the live list yet; construct puts it there.
ScriptKit::ScriptKit() : core_(std::make_unique<Interp>(this)) { core_->name = String(kDefaultName); }

ScriptKit::~ScriptKit() {
  // Leaves the list before its core goes, so nothing that walks the live kits meets one without a
  // core. After a destroy this finds no entry and does nothing.
  forget(this);
  core_.reset();
}

rt::Ref<rt::StringMap<Value>> ScriptKit::globalVariables() {
  static const rt::Ref<rt::StringMap<Value>> globals = rt::make<rt::StringMap<Value>>();
  return globals;
}

rt::Ref<rt::Array<rt::Ref<ScriptKit>>> ScriptKit::global() {
  auto out = rt::make<rt::Array<rt::Ref<ScriptKit>>>();
  // A kit without a holder is left out, since dropping a temporary Ref to it would free it.
  for (ScriptKit* k : liveKits())
    if (!k->destroyed_ && k->refCount() > 0) out->push(rt::Ref<ScriptKit>(k));
  return out;
}

// ---- refused classes ----

const std::vector<String>& ScriptKit::notAllowedClasses() {
  // Program entry and crash handler (writes reports, ends the process); save slots
  // (write wherever their folder argument points); file dialogs (write any file the
  // player can be talked into choosing).
  static const std::vector<String> names = {
      String("Main"),
      String("vexel.util.VxSave"),
      String("vexel.util._VxSave.VxSharedObject"),
      String("prism.net.FileReference"),
  };
  return names;
}

// Gives true for null. The walk up the base classes refuses a subclass of a listed class too, and
// the verdict is kept per class, which holds because the list is fixed.
bool ScriptKit::isAllowed(const rt::ClassInfo* cls) {
  if (!cls) return true;
  static std::unordered_map<const rt::ClassInfo*, bool> known;
  auto it = known.find(cls);
  if (it != known.end()) return it->second;
  bool allowed = true;
  for (const rt::ClassInfo* c = cls; c && allowed; c = c->base())
    for (const String& n : notAllowedClasses())
      if (c->name() == n) allowed = false;
  known.emplace(cls, allowed);
  return allowed;
}

void ScriptKit::checkClass(const rt::ClassInfo* cls, const char* verb) {
  if (!isAllowed(cls)) rt::throwError(String(std::string("Tried to ") + verb + " " + cls->name().text() + " which is not allowed."));
}

// ---- the error hook ----

ScriptKit::ErrorHook ScriptKit::setErrorHook(ErrorHook hook) {
  ErrorHook old = std::move(errorHook());
  errorHook() = std::move(hook);
  return old;
}

void ScriptKit::reportError(const rt::Ref<ScriptError>& error) {
  // Works on a copy, so the hook may call setErrorHook without destroying the function that is
  // running.
  if (ErrorHook hook = errorHook()) {
    try {
      hook(error);
    } catch (const std::exception&) {
      // The hook's own fault must not reach the engine either.
    }
    return;
  }
  // Must outlive the trace call, because pos keeps only a pointer to its characters.
  std::string file = error->script.text();
  rt::TracePos pos;
  pos.file = file.c_str();
  pos.line = error->line;
  rt::trace(Value(error->value.toText()), pos);
}

// ---- loading and running ----

void ScriptKit::load(const String& text) {
  scriptFile = String("");
  source_ = text.isNull() ? String("") : text;
  const std::string& t = source_.bytes();
  // Only a non-empty text without a line break is tried as a path. A one-line script such as
  // "trace(1)" names no file and so stays the source.
  if (!t.empty() && t.find('\n') == std::string::npos && t.find('\r') == std::string::npos) {
    try {
      if (rt::FileSystem::isFile(source_) && rt::PathCheck::isAllowed(source_, rt::PathCheck::Use::Read)) {
        // Read into a local first: if this throws, scriptFile is still empty and source_ is still
        // the text.
        String content = rt::FileSystem::readText(rt::PathCheck::resolve(source_));
        scriptFile = text;
        source_ = content;
      }
    } catch (const std::exception&) {
      // An unreadable file: the text stays the source.
    }
  }
  core_->name = scriptFile.empty() ? String(kDefaultName) : scriptFile;
}

void ScriptKit::construct(String text, bool runPreset, bool runExecute) {
  load(text);
  // Calling construct again must not list the kit twice, as forget and global expect one entry per
  // kit.
  if (std::find(liveKits().begin(), liveKits().end(), this) == liveKits().end()) liveKits().push_back(this);
  // Each variable has its own try, so a refused class is traced and the remaining ones are still
  // copied.
  for (const auto& [name, value] : *globalVariables()) {
    try {
      set(name, value);
    } catch (const std::exception& e) {
      rt::TracePos pos{"ScriptKit", 0, {}};
      rt::trace(rt::caughtValue(e), pos);
    }
  }
  // Runs after the globals are copied, so a standard class replaces a global of the same short
  // name.
  if (runPreset) preset();
  if (runExecute) execute();
}

void ScriptKit::preset() {
  for (const rt::ClassInfo* c : standardClasses()) {
    // For "a.b.Thing" the last dot is at 3 and the name starts at 4, "Thing". Without a dot, npos
    // + 1 wraps to 0 and the whole name is used.
    const std::string& dotted = c->name().bytes();
    set(String(dotted.substr(dotted.find_last_of('.') + 1)), c->asValue());
  }
}

Value ScriptKit::execute() {
  if (destroyed_) return Value();
  // The script may drop the last outside reference to its own kit, so the run holds one. At a
  // count of 0 it takes none, because releasing it would free a kit that someone is still making.
  rt::Ref<ScriptKit> keep(refCount() > 0 ? this : nullptr);
  returnValue = Value();
  parsingException = nullptr;
  refreshStackLimit();
  rt::Reflect::ScriptCall call;
  {
    RunScope scope(core_.get());
    // Clears the position of the previous run, so a fault before the first statement does not
    // report an old line.
    core_->line = 0;
    core_->at = nullptr;
    try {
      rt::Ref<Unit> unit = compileText(source_.bytes(), core_->keepName(core_->name));
      returnValue = runMain(*core_, unit);
      // Runs after the result is stored; if it throws, the handler below sets returnValue back to
      // null.
      checkMemoryAtEnd(*core_);
    } catch (const ParseError& e) {
      // Uses the error's own line, as no code has run yet and core_->line is still 0.
      parsingException = ScriptError::make(core_->name, e.line, Value(String(e.message)));
      returnValue = Value();
    } catch (const std::exception& e) {
      parsingException = caughtError(*core_, e);
      returnValue = Value();
    }
  }
  // Only one fault fits here, so an earlier one wins and, among refusals, the first. The return
  // value is kept.
  for (const String& refusal : call.finish())
    if (!parsingException) parsingException = ScriptError::make(core_->name, 0, Value(refusal));
  return returnValue;
}

Value ScriptKit::doString(String text) {
  if (destroyed_) return Value();
  load(text);
  return execute();
}

// ---- variables ----

void ScriptKit::set(String name, Value value) {
  if (destroyed_ || name.isNull()) return;
  if (const rt::ClassInfo* c = rt::classInfoOf(value); c && !isAllowed(c))
    rt::throwError(String("Tried to set " + c->name().text() + " which is not allowed."));
  // Replaces the value and leaves the Var in place, since access sites hold on to the Var they
  // found.
  core_->var(name).value = std::move(value);
}

bool ScriptKit::exists(String name) const { return !destroyed_ && !name.isNull() && core_->findVar(name); }

void ScriptKit::setSpecialObject(Value object, bool includeFunctions, rt::Ref<rt::Array<String>> exclusions) {
  if (destroyed_) return;
  core_->special = std::move(object);
  core_->specialFunctions = includeFunctions;
  // Names excluded by an earlier call do not carry over; a null list excludes nothing.
  core_->specialExclusions.clear();
  if (exclusions)
    for (const String& n : *exclusions) core_->specialExclusions.insert(n);
  ++core_->specialGeneration;
}

// ---- calls ----

rt::Ref<CallResult> ScriptKit::call(String name, rt::Ref<rt::DynArray> args) {
  // A copy: the call may change the array it was given.
  rt::ValueList list;
  if (args) list = args->items();
  return callArgs(name, rt::Args(list));
}

// Each failure ends up in the result's exceptions with succeeded false. The early exits, for a
// destroyed kit, an unknown name or a value that is no function, return before any script code
// runs.
rt::Ref<CallResult> ScriptKit::callArgs(const String& name, rt::Args args) {
  auto r = rt::make<CallResult>();
  r->calledFunction = name;
  r->exceptions = rt::make<rt::Array<rt::Ref<ScriptError>>>();
  auto failWith = [&](const Value& thrown, int32_t line) {
    r->exceptions->push(ScriptError::make(core_->name, line, thrown));
    return r;
  };
  if (destroyed_) return failWith(Value("This interpreter was destroyed"), 0);
  Var* var = name.isNull() ? nullptr : core_->findVar(name);
  if (!var) return failWith(Value(String("No function named " + name.text())), 0);
  Value fn = var->value;  // kept: the call may replace the variable
  if (!fn.isFunction()) return failWith(Value(String(name.text() + " is not a function")), 0);
  rt::Ref<ScriptKit> keep(refCount() > 0 ? this : nullptr);
  refreshStackLimit();
  rt::Reflect::ScriptCall call;
  {
    RunScope scope(core_.get());
    core_->line = 0;
    core_->at = nullptr;
    try {
      rt::Object* o = fn.asObject().get();
      // The exact type test makes the cast below valid. Only this interpreter's own functions go
      // straight to invoke; native ones and those of other interpreters go through rt::call.
      if (typeid(*o) == typeid(ScriptFunction) && static_cast<ScriptFunction*>(o)->in == core_.get()) {
        auto* sf = static_cast<ScriptFunction*>(o);
        r->returnValue = invoke(sf, args);
      } else {
        r->returnValue = rt::call(fn, args);
      }
      checkMemoryAtEnd(*core_);
      // Set only after the memory check, so a function that returned normally but ended past the
      // limit counts as failed.
      r->succeeded = true;
    } catch (const std::exception& e) {
      r->exceptions->push(caughtError(*core_, e));
    } catch (...) {
      r->exceptions->push(ScriptError::make(core_->where(), core_->line, Value("Unknown fault")));
    }
  }
  // A destroy refused as the call ends is an error of the call, as one refused in it was.
  for (const String& refusal : call.finish()) {
    r->exceptions->push(ScriptError::make(core_->name, 0, Value(refusal)));
    r->succeeded = false;
  }
  return r;
}

double ScriptKit::timeBudget = 1;
double ScriptKit::frameTimeBudget = 2;
double ScriptKit::memoryLimit = 256.0 * 1024 * 1024;
double ScriptKit::allScriptsMemoryLimit = 1024.0 * 1024 * 1024;

// Changing allScriptsMemoryLimit moves the enforced bound only once this is called, while
// allScriptsStartLimit follows the variable at once. The clamp keeps the value inside int64_t,
// whose largest is about 9.22e18, because converting a larger double is undefined.
void ScriptKit::applyAllScriptsMemoryLimit() {
  rt::HeapAccount::setBoundOfAll(static_cast<int64_t>(std::clamp(allScriptsMemoryLimit, 0.0, 9e18)));
}

double ScriptKit::allScriptsStartLimit() { return allScriptsMemoryLimit / 4; }

bool ScriptKit::tooMuchToStartAnother() {
  // Reaching the limit exactly already counts: with 1024 MB for all scripts, a new one is refused
  // from 256 MB on.
  return static_cast<double>(rt::HeapAccount::bytesOfAll()) >= allScriptsStartLimit();
}

String ScriptKit::tooMuchToStartText() {
  return String("the scripts hold " + Value::exactFloat(allScriptsStartLimit() / (1024 * 1024)).toText().text() +
                " MB together, the most at which another starts");
}

String ScriptKit::allScriptsMemoryText() {
  return String("the memory all scripts may hold together, " +
                Value::exactFloat(allScriptsMemoryLimit / (1024 * 1024)).toText().text() + " MB");
}

void ScriptKit::stopOverBudget() {
  // Held while they are destroyed: a maker's destroy lets go of the interpreters it made,
  // which stop with it (a kit still being made has no holder yet and is freed by no one).
  std::vector<ScriptKit*> stopping;
  std::vector<rt::Ref<ScriptKit>> held;
  // Collects first and destroys afterwards, because destroy erases from the list this loop walks.
  for (ScriptKit* kit : liveKits()) {
    if (!kit->core_->overBudget && !pastMemoryLimit(*kit->core_)) continue;
    stopping.push_back(kit);
    if (kit->refCount() > 0) held.emplace_back(kit);
  }
  // One kit's destroy may already have destroyed a later one; held keeps that one's memory, and
  // ScriptKit::destroy returns at once for it.
  for (ScriptKit* kit : stopping) kit->destroy();
}

void ScriptKit::destroy() {
  if (destroyed_) return;
  // Set before release, so code that comes back to the kit while its variables go finds it
  // destroyed, and a nested destroy does nothing. The Interp object itself lives until the
  // destructor, so core() stays valid.
  destroyed_ = true;
  core_->destroyed = true;
  forget(this);
  core_->release();
}

}  // namespace scriptkit
