/*
 * Parses text into compiled units and evaluates them on the kit's interpreter state, with two maps
 * supplying the names a script sees. parseString() yields an Expr; expr() then copies the maps
 * into the kit's variables, runs the unit and copies the results back, even after a fault. Sets of
 * pushed, hidden and covered names carry over between runs, so a name removed from the maps is no
 * longer seen by the next run.
 */
#include "platform/scriptkit/HScript.h"

#include <deque>
#include <mutex>

#include "platform/scriptkit/Compile.h"
#include "platform/scriptkit/Lexer.h"
#include "platform/scriptkit/Members.h"
#include "runtime/Error.h"

namespace hscript {

using rt::String;
using rt::Value;

const rt::EnumInfo& errorEnum() {
  static const rt::EnumInfo& e = rt::EnumRegistry::add("hscript.Error", {{"EInvalidAccess", 1}});
  return e;
}

Value invalidAccess(const String& field) {
  const Value name(field);
  return errorEnum().createByIndex(0, rt::Args(&name, 1));
}

namespace {
[[maybe_unused]] const rt::EnumInfo& registered = errorEnum();

// The names of parsed texts, which their compiled code points to for as long as any of
// it lives: few distinct ones, kept for the whole run.
const String* keptOrigin(const String& origin) {
  // Units keep the returned pointer, so elements must never move: a deque's push_back leaves
  // references to existing ones valid, where a vector could reallocate. The lock spans search and
  // insert, so two threads cannot add the same name twice.
  static std::mutex lock;
  static std::deque<String> kept;
  std::lock_guard<std::mutex> guard(lock);
  for (const String& k : kept)
    if (k == origin) return &k;
  kept.push_back(origin);
  return &kept.back();
}
}  // namespace

RT_REGISTER(Expr)
void Expr::bind(rt::ClassBuilder<Expr>& c) {
  c.field("source", &Expr::source);
  c.field("origin", &Expr::origin);
  c.method("toString", &Expr::toString);
}

RT_REGISTER(Parser)
void Parser::bind(rt::ClassBuilder<Parser>& c) {
  c.field("allowJSON", &Parser::allowJSON);
  c.field("allowTypes", &Parser::allowTypes);
  c.method("parseString", &Parser::parseString, {"s", {"origin", "hscript"}});
  c.constructor<>();
}

rt::Ref<Expr> Parser::parseString(String text, String origin) {
  if (text.isNull()) rt::throwNullObject();
  // The default argument covers only an omitted origin; an explicit null is replaced here.
  if (origin.isNull()) origin = "hscript";
  auto e = rt::make<Expr>();
  e->source = text;
  e->origin = origin;
  try {
    e->unit = scriptkit::compileText(text.bytes(), keptOrigin(origin));
  } catch (const scriptkit::ParseError& fault) {
    rt::throwValue(Value(scriptkit::ScriptError::make(origin, fault.line, Value(String(fault.message)))));
  }
  return e;
}

RT_REGISTER(Interp)
void Interp::bind(rt::ClassBuilder<Interp>& c) {
  c.field("variables", &Interp::variables);
  c.field("locals", &Interp::locals);
  c.method("expr", &Interp::expr, {"e"});
  c.method("get", &Interp::get, {"o", "f"});
  c.method("set", static_cast<Value (Interp::*)(Value, String, Value)>(&Interp::set), {"o", "f", "v"});
  c.constructor<>();
}

void Interp::construct() {
  variables = rt::make<rt::StringMap<Value>>();
  locals = rt::make<rt::StringMap<Value>>();
  ScriptKit::construct("", true, false);
  core().fields = this;
  // An assignment to an unknown name creates a kit variable, which pullNames() then finds as new.
  core().assignmentsDefine = true;
}

Value Interp::get(Value object, String field) { return scriptkit::getMemberByName(object, field); }

Value Interp::set(Value object, String field, Value value) {
  scriptkit::MemberSite site(field);
  scriptkit::setMember(object, site, value);
  return value;
}

void Interp::pushNames() {
  const std::unordered_set<String> previous = std::move(pushed_);
  pushed_.clear();
  for (const String& name : previous) {
    if ((variables && variables->exists(name)) || (locals && locals->exists(name))) continue;
    // A name gone from both maps gets back its covered value, or null if it had none. The null
    // case is noted in hidden_, because the kit's variable still exists and pullNames() would
    // otherwise leave later assignments to it in the kit.
    auto given = covered_.find(name);
    ScriptKit::set(name, given == covered_.end() ? Value() : given->second);
    if (given == covered_.end()) hidden_.insert(name);
    else covered_.erase(given);
  }
  // Variables go first, so a local of the same name overwrites them.
  for (const auto& map : {variables, locals}) {
    if (!map) continue;
    for (const auto& [name, value] : *map) {
      // A name of the kit's own (a standard class) that the maps now cover.
      if (scriptkit::Var* var = core().findVar(name);
          var && !previous.count(name) && !hidden_.count(name) && !covered_.count(name))
        covered_.emplace(name, var->value);
      ScriptKit::set(name, value);  // refuses what every script is refused
      hidden_.erase(name);
      pushed_.insert(name);
    }
  }
}

void Interp::pullNames(const std::unordered_set<String>& before) {
  for (const auto& [name, var] : core().vars) {
    if (locals && locals->exists(name)) {
      locals->set(name, var->value);
    } else if (variables && variables->exists(name)) {
      variables->set(name, var->value);
    } else if (variables && (!before.count(name) || (hidden_.count(name) && !var->value.isNull()))) {
      // Example: x was removed from the maps, so the push left it null and hidden. If the tree
      // assigns x = 5, x is in before but hidden and no longer null, so it returns to variables as
      // 5.
      variables->set(name, var->value);
      hidden_.erase(name);
      pushed_.insert(name);
    }
  }
}

Value Interp::expr(rt::Ref<Expr> e) {
  if (!e || !e->unit) rt::throwNullObject();
  if (isDestroyed()) return Value();
  // The script may drop the last reference to this object while it runs, and pull still uses it on
  // exit; keep is declared earlier, so it is released later.
  rt::Ref<Interp> keep(refCount() > 0 ? this : nullptr);
  pushNames();
  std::unordered_set<String> before;
  // Taken after the push, so only names the run itself adds count as new.
  for (const auto& entry : core().vars) before.insert(entry.first);
  // What the run assigned before a fault stays assigned.
  struct Pull {
    Interp& self;
    const std::unordered_set<String>& before;
    ~Pull() { self.pullNames(before); }
  } pull{*this, before};
  scriptkit::refreshStackLimit();
  scriptkit::RunScope scope(&core());
  // Reset only after scope has saved the outer position, which it restores when a nested run ends
  // without a fault.
  core().line = 0;
  core().at = nullptr;
  return scriptkit::runMain(core(), e->unit);
}

}  // namespace hscript
