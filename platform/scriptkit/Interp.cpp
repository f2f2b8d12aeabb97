// Running compiled code: frames, calls, cells, truth and the interpreter's own state.
#include <algorithm>
#include <chrono>
#include <exception>
#include <new>
#include <string>
#include <typeinfo>
#include <vector>

#include "platform/scriptkit/Interp.h"
#include "platform/scriptkit/ScriptKit.h"
#include "runtime/CallStack.h"
#include "runtime/Error.h"
#include "runtime/NativeStack.h"
#include "runtime/Num.h"
#include "runtime/ScriptClock.h"

namespace scriptkit {

uintptr_t gStackLow = 0;
int gRunningCalls = 0;
int gStepsToCheck = 0;

namespace {

// Steps between two looks at the clock.
constexpr int kStepsPerCheck = 1024;
rt::ScriptClock::time_point gCallStarted;
// The interpreter of the outermost call: what the call takes counts in its frame.
Interp* gOutermost = nullptr;
enum class Past { Nothing, TimeBudget, FrameBudget, MemoryLimit };
Past gPast = Past::Nothing;

std::string pastText(Past past, const Interp* in = nullptr) {
  if (past == Past::MemoryLimit && in && in->memory.reachedAll())
    return "the script was stopped: it ran past " + ScriptKit::allScriptsMemoryText().text();
  if (past == Past::MemoryLimit)
    return "the script was stopped: it ran past its memory limit of " +
           rt::Value::exactFloat(ScriptKit::memoryLimit / (1024 * 1024)).toText().text() + " MB";
  if (past == Past::FrameBudget)
    return "the script was stopped: it ran past its time budget of " +
           rt::Value::exactFloat(ScriptKit::frameTimeBudget).toText().text() + " s in one frame";
  return "the script was stopped: it ran past its time budget of " +
         rt::Value::exactFloat(ScriptKit::timeBudget).toText().text() + " s a call";
}

}  // namespace

void startBudget(Interp& in) {
  gCallStarted = rt::ScriptClock::now();
  gOutermost = &in;
  in.frameTime->start(gCallStarted);
  gStepsToCheck = kStepsPerCheck;
  gPast = Past::Nothing;
  // Its calls of a frame ran past that budget: the call's first step stops it.
  if (in.frameTime->past()) {
    gPast = Past::FrameBudget;
    gStepsToCheck = 0;
  }
}

bool pastMemoryLimit(const Interp& in) { return in.memory.reached(); }

void checkBudget(Frame& f) {
  if (gPast == Past::Nothing) {
    const rt::ScriptClock::time_point now = rt::ScriptClock::now();
    const std::chrono::duration<double> ran = now - gCallStarted;
    if (pastMemoryLimit(*f.in)) {
      gPast = Past::MemoryLimit;
    } else if (ran.count() > ScriptKit::timeBudget) {
      gPast = Past::TimeBudget;
    } else if (gOutermost && gOutermost->frameTime->pastAt(now, ScriptKit::frameTimeBudget)) {
      gPast = Past::FrameBudget;
    } else {
      gStepsToCheck = kStepsPerCheck;
      return;
    }
  }
  overBudget(f);
}

void checkMemory(Frame& f) {
  if (!pastMemoryLimit(*f.in)) return;
  gPast = Past::MemoryLimit;
  overBudget(f);
}

void checkMemoryAtEnd(const Interp& in) {
  if (pastMemoryLimit(in)) fail(pastText(Past::MemoryLimit, &in));
}

void overBudget(Frame& f) {
  gStepsToCheck = 0;
  // A frame's time is the outermost call's interpreter's, whoever's code ran at the look.
  Interp& stopped = gPast == Past::FrameBudget && gOutermost ? *gOutermost : *f.in;
  stopped.overBudget = true;
  throw OverBudget(rt::Value(rt::String(pastText(gPast, &stopped))), stopped.where(), stopped.line);
}

rt::Value stopPastMemory(Interp& in) {
  in.overBudget = true;
  ScriptKit::stopOverBudget();
  return rt::Value(rt::String(pastText(Past::MemoryLimit, &in)));
}

void fail(const std::string& message) { rt::throwError(rt::String(message)); }

void throwStackOverflow() { fail("Stack overflow: the script calls itself too deeply"); }

void refreshStackLimit() { gStackLow = rt::nativeStackFloor(); }

bool truthy(const rt::Value& v) noexcept {
  switch (v.kind()) {
    case rt::ValueKind::Null: return false;
    case rt::ValueKind::Bool: return v.asBool();
    case rt::ValueKind::Int: return v.asInt() != 0;
    case rt::ValueKind::Float: return v.toFloat() != 0.0;
    default: return true;
  }
}

// ---- cells ----

Cell::Cell(Interp* owner) : owner_(owner) {
  next_ = owner->cells_;
  if (next_) next_->prev_ = this;
  owner->cells_ = this;
}

Cell::~Cell() {
  if (!owner_) return;
  if (prev_) prev_->next_ = next_;
  else owner_->cells_ = next_;
  if (next_) next_->prev_ = prev_;
}

// ---- the interpreter state ----

Var& Interp::var(const rt::String& n) {
  auto& slot = vars[n];
  if (!slot) {
    slot = std::make_unique<Var>();
    ++varsGeneration;
  }
  return *slot;
}

const rt::String* Interp::keepName(const rt::String& n) {
  for (const rt::String& kept : names_)
    if (kept == n) return &kept;
  names_.push_back(n);
  return &names_.back();
}

void Interp::release() {
  if (activeRuns > 0) {
    releasePending = true;
    return;
  }
  releasePending = false;
  // Values are dropped only after the tables are empty: their destructors may run code
  // that reaches back into this interpreter.
  auto old = std::move(vars);
  vars.clear();
  ++varsGeneration;
  rt::Value oldSpecial = std::move(special);
  special = rt::Value();
  ++specialGeneration;
  std::vector<rt::Ref<Cell>> live;
  for (Cell* c = cells_; c; c = c->next_) live.emplace_back(c);
  std::vector<rt::Value> contents;
  contents.reserve(live.size());
  for (auto& c : live) contents.push_back(std::move(c->v));
  for (auto& c : live) c->v = rt::Value();
  contents.clear();
  old.clear();
  live.clear();
}

Interp::~Interp() {
  activeRuns = 0;
  release();
  // Cells something else still holds outlive this state: they stop reporting to it.
  for (Cell* c = cells_; c;) {
    Cell* n = c->next_;
    c->owner_ = nullptr;
    c->prev_ = c->next_ = nullptr;
    c = n;
  }
  cells_ = nullptr;
}

RunScope::RunScope(Interp* i)
    : in(i), savedLine(i->line), savedAt(i->at), charge(i->memory), running(i->frameTime.get()) {
  in->memory.setBudget(static_cast<int64_t>(std::clamp(ScriptKit::memoryLimit, 0.0, 9e18)));
  ScriptKit::applyAllScriptsMemoryLimit();
  ++in->activeRuns;
  if (gRunningCalls++ == 0) startBudget(*in);
}

RunScope::~RunScope() {
  if (--gRunningCalls == 0) {
    in->frameTime->end(ScriptKit::frameTimeBudget);
    gOutermost = nullptr;
  }
  // A fault keeps the line where it happened, for its report.
  if (std::uncaught_exceptions() == 0) {
    in->line = savedLine;
    in->at = savedAt;
  }
  if (--in->activeRuns == 0 && in->releasePending) in->release();
}

// ---- functions ----

ScriptFunction::ScriptFunction(rt::Ref<Unit> u, const FuncProto* p, Interp* i)
    : unit(std::move(u)), proto(p), in(i), kit(i->kit) {}

rt::String ScriptFunction::toString() const {
  return rt::String("<function" + (proto->name.isNull() ? std::string() : " " + proto->name.text()) + ">");
}

namespace {

// The slots of one frame, on the native stack.
struct SlotsGuard {
  rt::Value* slots;
  int n;
  ~SlotsGuard() {
    for (int i = 0; i < n; ++i) slots[i].~Value();
  }
};

bool usable(const ScriptFunction* fn, const rt::Ref<ScriptKit>& kit) {
  return kit && (!fn->in->destroyed || fn->in->activeRuns > 0);
}

const char* const kDestroyed = "The interpreter of this function was destroyed";

}  // namespace

bool ScriptFunction::gone() const {
  const rt::Ref<ScriptKit> owner = kit.lock();
  return !usable(this, owner);
}

namespace {

// A running script function among the thread's script calls, for the call stack of an
// error raised meanwhile. Its line is the interpreter's now, or the one it was on when
// the next function of the same interpreter inside it started.
class RunningFunction final : public rt::ScriptFrames {
 public:
  RunningFunction(const Interp& in, const rt::String* text)
      : rt::ScriptFrames(&in), in_(in), text_(text), callerLine_(in.line) {}
  void record(std::vector<rt::ScriptPosition>& out, const rt::ScriptFrames* inner) const override {
    const int line = inner ? static_cast<const RunningFunction*>(inner)->callerLine_ : in_.line;
    out.push_back({text_ ? *text_ : in_.name, line});
  }

 private:
  const Interp& in_;
  const rt::String* text_;
  int callerLine_;
};

}  // namespace

rt::Value invoke(ScriptFunction* fn, rt::Args args) {
  checkStack();
  const FuncProto& p = *fn->proto;
  auto* slots = static_cast<rt::Value*>(alloca(sizeof(rt::Value) * static_cast<size_t>(p.slots)));
  for (int i = 0; i < p.slots; ++i) new (slots + i) rt::Value();
  SlotsGuard guard{slots, p.slots};
  Frame f{slots, fn, fn->in, Ctl::None, {}, fn->unit->name};
  const RunningFunction running(*fn->in, f.where);
  fn->in->line = p.line;  // a body that is one expression sets no line of its own
  fn->in->at = f.where;
  countStep(f);
  const size_t np = p.params.size();
  for (size_t i = 0; i < np; ++i) {
    const ParamProto& pp = p.params[i];
    rt::Value& s = slots[pp.slot];
    if (i < args.size()) s = args[i];
    if (s.isNull() && pp.fallback) s = pp.fallback->eval(f);
    if (pp.boxed) {
      auto c = rt::make<Cell>(fn->in);
      c->v = std::move(s);
      s = rt::Value(c);
    }
  }
  if (p.exprBody) {
    rt::Value r = p.body->eval(f);
    if (f.ctl == Ctl::Return) return std::move(f.ret);
    return r;
  }
  p.body->exec(f);
  if (f.ctl == Ctl::Return) return std::move(f.ret);
  return rt::Value();
}

rt::Value callValue(Frame& caller, const rt::Value& fnv, rt::Args args) {
  if (fnv.isObject()) {
    rt::Object* o = fnv.asObject().get();
    if (typeid(*o) == typeid(ScriptFunction)) {
      auto* sf = static_cast<ScriptFunction*>(o);
      if (sf->in == caller.in) return invoke(sf, args);
      // A function of another interpreter: that one is busy while it runs.
      rt::Ref<ScriptKit> kit = sf->kit.lock();
      if (!usable(sf, kit)) fail(kDestroyed);
      RunScope scope(sf->in);
      return invoke(sf, args);
    }
  }
  return rt::call(fnv, args);
}

rt::Value ScriptFunction::call(rt::Args args) {
  rt::Ref<ScriptFunction> self(this);
  rt::Ref<ScriptKit> owner = kit.lock();
  if (gRunningCalls > 0) {
    if (!usable(this, owner)) fail(kDestroyed);
    RunScope scope(in);
    return invoke(this, args);
  }
  // Called by the engine while no script runs: a fault must not reach the engine.
  if (!usable(this, owner)) {
    // One stopped past a budget has said so: what it left with the engine (the timers a
    // pass goes on firing, say, a million of them) calls it quietly.
    if (!owner || !in->overBudget)
      ScriptKit::reportError(ScriptError::make(rt::String("hscript"), 0, rt::Value(kDestroyed)));
    return rt::Value();
  }
  refreshStackLimit();
  rt::Reflect::ScriptCall call;
  rt::Value result;
  try {
    RunScope scope(in);
    in->line = proto->line;
    result = invoke(this, args);
    checkMemoryAtEnd(*in);
  } catch (const OverBudget& over) {
    ScriptKit::stopOverBudget();
    rt::Ref<ScriptError> error = ScriptError::make(over.script, over.line, over.value());
    error->function = proto->name;
    error->kit = owner;
    ScriptKit::reportError(error);
  } catch (const std::exception& e) {
    reportFault(pastMemoryLimit(*in) ? stopPastMemory(*in) : rt::caughtValue(e), owner);
  } catch (...) {
    reportFault(rt::Value("Unknown fault"), owner);
  }
  for (const rt::String& refusal : call.finish()) reportFault(rt::Value(refusal), owner);
  return result;
}

void ScriptFunction::reportFault(const rt::Value& thrown, const rt::Ref<ScriptKit>& owner) {
  rt::Ref<ScriptError> error = ScriptError::make(in->where(), in->line, thrown);
  error->function = proto->name;
  error->kit = owner;
  ScriptKit::reportError(error);
}

rt::Value makeClosure(Frame& f, const rt::Ref<Unit>& unit, const FuncProto* proto) {
  auto fn = rt::make<ScriptFunction>(unit, proto, f.in);
  fn->caps.reserve(proto->upvalues.size());
  for (const UpvalueProto& u : proto->upvalues) {
    if (u.fromParentLocal) fn->caps.emplace_back(cellOf(f.slots[u.index]));
    else fn->caps.push_back(f.fn->caps[u.index]);
  }
  return rt::Value(fn);
}

rt::Value runMain(Interp& in, const rt::Ref<Unit>& unit) {
  checkStack();
  const FuncProto& p = *unit->main;
  auto* slots = static_cast<rt::Value*>(alloca(sizeof(rt::Value) * static_cast<size_t>(p.slots)));
  for (int i = 0; i < p.slots; ++i) new (slots + i) rt::Value();
  SlotsGuard guard{slots, p.slots};
  for (int s : p.boxedAtStart) slots[s] = rt::Value(rt::make<Cell>(&in));
  Frame f{slots, nullptr, &in, Ctl::None, {}, unit->name};
  const RunningFunction running(in, f.where);
  in.at = f.where;
  for (auto& [name, proto] : p.hoisted) in.var(name).value = makeClosure(f, unit, proto);
  rt::Value r = p.body->eval(f);
  if (f.ctl == Ctl::Return) return std::move(f.ret);
  return r;
}

}  // namespace scriptkit
