/*
 * Gives scripts access by name to the engine's objects: finding classes, reading and writing
 * fields, calling methods, walking dotted paths. A read or write in Reflect branches on the kind
 * of the target: records answer from their own fields, maps and arrays with built-in functions,
 * class values with statics, and the rest through the Member table of their ClassInfo.
 * MemberHandle keeps the result of that table lookup for repeated use. Guarded calls put off
 * during a script call wait in a per-thread list, which the outermost ScriptCall judges and runs
 * when it finishes.
 */
#include "runtime/Reflect.h"

#include <map>
#include <mutex>

#include "runtime/Array.h"
#include "runtime/Map.h"
#include "runtime/Num.h"
#include "runtime/Record.h"

namespace rt {

// The result has at least one value per parameter, and arguments beyond the parameters are kept. A
// null passed on purpose counts as missing: with defaults 1 and 2 and a third parameter without
// one, the arguments (5, null) become (5, 2, null).
ValueList applyDefaults(Args args, const Params* params) {
  ValueList full(args.begin(), args.end());
  if (!params) return full;
  if (full.size() < params->size()) full.resize(params->size());
  for (size_t i = 0; i < params->size(); ++i)
    if (full[i].isNull() && (*params)[i].hasDefault) full[i] = (*params)[i].fallback;
  return full;
}

// ---- classes ----

bool ClassInfo::isSubclassOf(const ClassInfo* other) const {
  // The walk starts at this class itself, so a class counts as its own subclass. A null `other`
  // gives false, since the loop ends before comparing null.
  for (const ClassInfo* c = this; c; c = c->base_)
    if (c == other) return true;
  return false;
}

bool ClassInfo::hasInstance(const Object* o) const { return o && instanceTest_ && instanceTest_(o); }

// The nearest class wins: a member declared again in a subclass hides the base's. The pointer
// leads into that class's own member table, and MemberHandle holds on to it, so the table must not
// be changed once handles exist.
const Member* ClassInfo::findMember(const String& name) const {
  for (const ClassInfo* c = this; c; c = c->base_) {
    auto it = c->memberIndex_.find(name);
    if (it != c->memberIndex_.end()) return &c->members_[it->second];
  }
  return nullptr;
}

// Unlike members, statics are not looked up in base classes.
const StaticMemberInfo* ClassInfo::findStatic(const String& name) const {
  auto it = staticIndex_.find(name);
  return it == staticIndex_.end() ? nullptr : &statics_[it->second];
}

// Own fields come first, then the base's, and so on up. Names are not merged, so one declared at
// two levels appears twice.
std::vector<String> ClassInfo::fieldNames() const {
  std::vector<String> out;
  for (const ClassInfo* c = this; c; c = c->base_)
    for (auto& m : c->members_)
      if (m.listed && m.isField()) out.push_back(m.name);
  return out;
}

// Wider than fieldNames: methods and unlisted members are included too.
std::vector<String> ClassInfo::memberNames() const {
  std::vector<String> out;
  for (const ClassInfo* c = this; c; c = c->base_)
    for (auto& m : c->members_) out.push_back(m.name);
  return out;
}

std::vector<String> ClassInfo::staticNames() const {
  std::vector<String> out;
  for (auto& s : statics_)
    if (s.listed) out.push_back(s.name);
  return out;
}

Value ClassInfo::createInstance(Args args) const { return construct_ ? construct_(args) : Value(); }
Value ClassInfo::createEmptyInstance() const { return constructEmpty_ ? constructEmpty_() : Value(); }

// The class value is made at the first request and kept, so every request for one class gives the
// same object. The mutex is one for all classes, and the copy returned is taken while it is still
// held.
Value ClassInfo::asValue() const {
  static std::mutex lock;
  std::lock_guard<std::mutex> guard(lock);
  if (!value_) value_ = make<ClassValue>(this);
  return Value(value_);
}

namespace {
struct Registry {
  std::mutex lock;
  std::map<std::string, ClassRegistry::Thunk> thunks;
};
// A static local is built at its first use, so classes may register during static initialization
// whatever order the source files are initialized in.
Registry& registry() {
  static Registry r;
  return r;
}
}  // namespace

// Only the thunk is stored, so registering builds no ClassInfo. A name registered twice keeps the
// later thunk.
bool ClassRegistry::add(const char* name, Thunk thunk) {
  std::lock_guard<std::mutex> guard(registry().lock);
  registry().thunks[name] = thunk;
  return true;
}

const ClassInfo* ClassRegistry::find(const String& name) {
  if (name.isNull()) return nullptr;
  Thunk t = nullptr;
  {
    std::lock_guard<std::mutex> guard(registry().lock);
    auto it = registry().thunks.find(name.bytes());
    if (it == registry().thunks.end()) return nullptr;
    // The thunk is copied out and called after the lock is released. It may look up other classes
    // while it builds its own, and std::mutex cannot be locked twice by one thread.
    t = it->second;
  }
  return &t();
}

// The names come out sorted, as std::map keeps them, not in the order of registration.
std::vector<String> ClassRegistry::names() {
  std::lock_guard<std::mutex> guard(registry().lock);
  std::vector<String> out;
  for (auto& [k, v] : registry().thunks) out.emplace_back(k);
  return out;
}

// ---- members of the runtime's own containers ----

namespace {

// A member function of a built-in value bound to it; equal for the same value and name.
class BuiltinMethod final : public Function {
 public:
  BuiltinMethod(Ref<Object> target, String name, std::function<Value(Args)> f)
      : target_(std::move(target)), name_(std::move(name)), f_(std::move(f)) {}
  Value call(Args args) override { return f_(args); }
  // Each read of a built-in member makes a new function object, and std::function cannot be
  // compared, so equality rests on the target and the name. Two reads of `push` from one array are
  // equal, those from two arrays are not.
  bool sameAs(const Function& other) const override {
    auto* o = dynamic_cast<const BuiltinMethod*>(&other);
    return o && o->target_ == target_ && o->name_ == name_;
  }
 private:
  Ref<Object> target_;
  String name_;
  std::function<Value(Args)> f_;
};

Value builtin(const Ref<Object>& target, const String& name, std::function<Value(Args)> f) {
  return Value(make<BuiltinMethod>(target, name, std::move(f)));
}

// Lets built-in functions take fewer arguments than they use: a missing one reads as null. The
// shared null outlives the call, so the reference stays valid.
const Value& arg(Args a, size_t i) {
  static const Value none;
  return i < a.size() ? a[i] : none;
}

// `obj` and `map` are the same object under two types. An unknown name gives nullopt, which
// field() turns into null.
std::optional<Value> mapMember(const Ref<Object>& obj, MapBase* map, const String& name) {
  const std::string& n = name.bytes();
  // Captured by each function below, so a script may keep `map.get` after dropping the map itself.
  Ref<MapBase> m(map);
  if (n == "exists") return builtin(obj, name, [m](Args a) { return Value(m->existsValue(arg(a, 0))); });
  if (n == "get") return builtin(obj, name, [m](Args a) { return m->getValue(arg(a, 0)); });
  if (n == "set") return builtin(obj, name, [m](Args a) { m->setValue(arg(a, 0), arg(a, 1)); return Value(); });
  if (n == "remove") return builtin(obj, name, [m](Args a) { return Value(m->removeValue(arg(a, 0))); });
  if (n == "clear") return builtin(obj, name, [m](Args) { m->clearAll(); return Value(); });
  if (n == "toString") return builtin(obj, name, [m](Args) { return Value(m->toString()); });
  // The array is filled when the function is called, not when it is read by name. A script looping
  // over it may change the map without disturbing the loop.
  if (n == "keys" || n == "iterator" || n == "keyValueIterator") {
    // Iterators are handed out as a fresh array of keys, values or {key, value} records.
    return builtin(obj, name, [m, n](Args) {
      auto out = make<DynArray>();
      for (auto& [k, v] : m->entries()) {
        if (n == "keys") out->push(k);
        else if (n == "iterator") out->push(v);
        else out->push(Value(record({{"key", k}, {"value", v}})));
      }
      return Value(out);
    });
  }
  return std::nullopt;
}

// `length` is answered at once as a number, while the other names give functions bound to the
// array. An unknown name gives nullopt, as in mapMember.
std::optional<Value> arrayMember(const Ref<Object>& obj, ArrayBase* array, const String& name) {
  const std::string& n = name.bytes();
  Ref<ArrayBase> a(array);
  if (n == "length") return Value(a->length());
  // Pushes and inserts by name are scripts' (the engine's own code holds the typed array):
  // a value of another kind is refused.
  if (n == "push")
    return builtin(obj, name, [a](Args x) {
      // Must stay in scope until pushValue returns, as it marks the write as a script's only while
      // it lives.
      const Reflect::OwnKindOnly scripts;
      a->pushValue(arg(x, 0));
      return Value(a->length());
    });
  if (n == "pop") return builtin(obj, name, [a](Args) { return a->removeAt(a->length() - 1); });
  if (n == "shift") return builtin(obj, name, [a](Args) { return a->removeAt(0); });
  if (n == "insert")
    return builtin(obj, name, [a](Args x) {
      const Reflect::OwnKindOnly scripts;
      a->insertValue(arg(x, 0).toInt(), arg(x, 1));
      return Value();
    });
  // Only the first equal element goes. The loop returns straight after removeAt, because the later
  // elements have moved down and the index no longer fits.
  if (n == "remove") return builtin(obj, name, [a](Args x) {
    for (int32_t i = 0; i < a->length(); ++i)
      if (a->getValue(i) == arg(x, 0)) { a->removeAt(i); return Value(true); }
    return Value(false);
  });
  if (n == "indexOf") return builtin(obj, name, [a](Args x) {
    for (int32_t i = 0; i < a->length(); ++i) if (a->getValue(i) == arg(x, 0)) return Value(i);
    return Value(-1);
  });
  if (n == "contains") return builtin(obj, name, [a](Args x) {
    for (int32_t i = 0; i < a->length(); ++i) if (a->getValue(i) == arg(x, 0)) return Value(true);
    return Value(false);
  });
  if (n == "toString") return builtin(obj, name, [a](Args) { return Value(a->toString()); });
  return std::nullopt;
}

}  // namespace

// ---- writes refused ----

namespace detail {
namespace {
// Texts are quoted so that a message tells the text "5" from the number 5.
String givenText(const Value& v) {
  return v.isNull() ? String("null") : v.isString() ? "\"" + v.asString() + "\"" : v.toText();
}
}  // namespace

void refuseWrite(const String& name, const Value& v) {
  throwError("Cannot set " + name + " to " + givenText(v) + ": it must hold a value of its own kind");
}

void refuseDestroyed(const String& name) {
  throwError("Cannot set " + name + " to a destroyed object: the engine reads what it holds");
}

// A null className stands for an array with no class to name. Putting the text x into an array of
// Note reads: Cannot put "x" into an array of Note.
void refuseElement(const char* className, const Value& v) {
  const String array = className ? String("an array of ") + className : String("an array of objects");
  throwError("Cannot put " + givenText(v) + " into " + array + ": it must hold a value of its own kind");
}

}  // namespace detail

// ---- access by name ----

namespace Reflect {

namespace {
// The hooks are shared by all threads, while the call depth and the put-off calls below are kept
// per thread. With no guard and no judge set, nothing is refused.
CallGuard callGuard = nullptr;
DestroyJudge destroyJudge;
CallWatch callWatch;

// A guarded call waiting for the end of the running script call.
struct PutOffCall {
  // The reference keeps the object alive until the call is judged, even if the script drops it
  // meanwhile. The arguments are copied for the same reason: the caller's may be gone by then.
  Ref<Object> target;
  Guarded kind;
  ValueList args;
  std::function<Value(Args)> run;
};
// Counts the script calls nested on this thread. Only the step between 0 and 1 starts or ends
// anything.
int& scriptCallDepth() {
  thread_local int depth = 0;
  return depth;
}
std::vector<PutOffCall>& putOffCalls() {
  thread_local std::vector<PutOffCall> calls;
  return calls;
}

// The refusals of destroys, all judged together where the engine judges many at once.
std::vector<String> judgeDestroys(std::span<Object* const> targets) {
  // Gives one answer per target, in the order of the targets, with a null String for a destroy
  // that may go ahead. Without a judge, refusalOf falls through to the call guard, so the two
  // functions do not call each other endlessly.
  if (destroyJudge.judge) return destroyJudge.judge(targets);
  std::vector<String> refusals;
  for (Object* o : targets) refusals.push_back(refusalOf(o, Guarded::Destroy));
  return refusals;
}
void releaseJudged() {
  if (destroyJudge.release) destroyJudge.release();
}
// Holds the judge's findings while the destroys it let go ahead run.
struct JudgedRun {
  JudgedRun() = default;
  JudgedRun(const JudgedRun&) = delete;
  JudgedRun& operator=(const JudgedRun&) = delete;
  // A destructor releases the findings on every way out, including when a destroy throws.
  ~JudgedRun() { releaseJudged(); }
};
}  // namespace

void setCallGuard(CallGuard guard) { callGuard = guard; }
void setDestroyJudge(DestroyJudge judge) { destroyJudge = judge; }
void setCallWatch(CallWatch watch) { callWatch = watch; }

// Only asks, and runs nothing, so the judge's findings are released at once. Code that goes on to
// destroy uses judgeDestroys with a JudgedRun instead. A null object is never refused.
String refusalOf(Object* o, Guarded kind) {
  if (!o) return String();
  if (kind == Guarded::Destroy && destroyJudge.judge) {
    Object* const one[] = {o};
    const String refusal = destroyJudge.judge(std::span<Object* const>(one, 1))[0];
    releaseJudged();
    return refusal;
  }
  return callGuard ? callGuard(o, kind) : String();
}

void checkDestroy(Object* o) {
  if (const String refusal = refusalOf(o, Guarded::Destroy); !refusal.isNull()) throwError(refusal);
}

namespace detail {
// Calls are told apart by object and kind alone. When the same one is asked again, the first keeps
// its arguments and its place, and the later arguments are dropped.
void putOff(Object* o, Guarded kind, Args args, std::function<Value(Args)> run) {
  std::vector<PutOffCall>& calls = putOffCalls();
  for (const PutOffCall& c : calls)
    if (c.target.get() == o && c.kind == kind) return;  // asked again: it is judged once
  calls.push_back({Ref<Object>(o), kind, ValueList(args.begin(), args.end()), std::move(run)});
}

Value destroyNow(Object* o, Args args, const std::function<Value(Args)>& run) {
  Object* const one[] = {o};
  const String refusal = judgeDestroys(std::span<Object* const>(one, 1))[0];
  // Made after the judging and before the throw, so the findings are released on refusal too, and
  // otherwise last until `run` has returned.
  JudgedRun judged;
  if (!refusal.isNull()) throwError(refusal);
  return run(args);
}
}  // namespace detail

ScriptCall::ScriptCall() {
  // The depth is raised before the hook is called, so running() is already true inside `begin`.
  // Nested script calls do not call it again.
  if (scriptCallDepth()++ == 0 && callWatch.begin) callWatch.begin();
}

// Refusals are lost here, as a destructor cannot return them. A caller that wants them calls
// finish() itself, and the destructor then does nothing.
ScriptCall::~ScriptCall() { finish(); }

bool ScriptCall::running() { return scriptCallDepth() > 0; }

// Returns the refusals and the errors of the put-off calls as texts. An inner script call returns
// none and leaves its put-off calls to the outermost one, and a second finish() on the same object
// does nothing.
std::vector<String> ScriptCall::finish() {
  if (finished_) return {};
  finished_ = true;
  if (--scriptCallDepth() > 0) return {};
  // A call that runs may start a script call of its own, which keeps a list of its own.
  std::vector<PutOffCall> calls = std::move(putOffCalls());
  // A moved-from vector may hold anything, so it is emptied explicitly before new calls can be
  // added. The depth is 0 by now, so a script call started below counts as outermost again.
  putOffCalls().clear();
  std::vector<String> refusals(calls.size());
  // Destroys are gathered so that they are judged as one group, with destroyedAt leading back to
  // each call. For destroy A, another kind on B, destroy C, the positions are {0, 2}, and the
  // second judgement lands in refusals[2].
  std::vector<Object*> destroyed;
  std::vector<size_t> destroyedAt;
  for (size_t i = 0; i < calls.size(); ++i) {
    if (calls[i].kind != Guarded::Destroy) {
      refusals[i] = refusalOf(calls[i].target.get(), calls[i].kind);
      continue;
    }
    destroyed.push_back(calls[i].target.get());
    destroyedAt.push_back(i);
  }
  // Empty unless something was judged, so release is never called without a judgement before it.
  std::optional<JudgedRun> judged;
  if (!destroyed.empty()) {
    const std::vector<String> judgements = judgeDestroys(destroyed);
    judged.emplace();
    for (size_t d = 0; d < destroyed.size(); ++d) refusals[destroyedAt[d]] = judgements[d];
  }
  std::vector<String> out;
  // Everything has been judged before the first call runs, so no call's effects can change the
  // verdict on another. The calls run in the order they were first asked for.
  for (size_t i = 0; i < calls.size(); ++i) {
    String refusal = refusals[i];
    if (refusal.isNull()) {
      try {
        // An exception becomes one more refusal text, and the remaining calls still run.
        calls[i].run(Args(calls[i].args));
      } catch (const std::exception& e) {
        refusal = caughtValue(e).toText();
      }
    }
    if (!refusal.isNull()) out.push_back(refusal);
  }
  // The findings are released before the `end` hook runs, not at the end of the scope.
  judged.reset();
  if (callWatch.end)
    for (String& refusal : callWatch.end()) out.push_back(std::move(refusal));
  return out;
}

// One count per thread, so a script's write on one thread does not affect writes on another.
int& OwnKindOnly::depth() {
  thread_local int held = 0;
  return held;
}

namespace {
const Member* memberOf(Object* o, const String& name) {
  const ClassInfo* c = o->getClass();
  return c ? c->findMember(name) : nullptr;
}

// A class instance's member read and written as the access asks.
Value readMember(const Member* m, Object* o, Access access) {
  // The order matters: a getter answers only property access, then storage, then a method bound to
  // the object. An unknown member reads as null, while writing one throws.
  if (!m) return Value();
  if (access == Access::Property && m->getter) return m->getter(o);
  if (m->read) return m->read(o);
  if (m->bindTo) return m->bindTo(o);
  return Value();  // a property without storage, read plainly
}

// Returns what the setter or the store gives back, which may differ from `v`. Plain access skips
// the setter and writes the storage. throwInvalidField must not return, since `m` is used right
// after the check.
Value writeMember(const Member* m, Object* o, const String& name, const Value& v, Access access) {
  if (!m) throwInvalidField(name);
  if (access == Access::Property && m->setter) return m->setter(o, v);
  if (m->write) return m->write(o, v);
  throwInvalidField(name);
}
}  // namespace

// member_ is looked up with name_, and C++ initializes members in the order the class declares
// them, not the order listed here. name_ and cls_ must therefore stay declared ahead of member_.
MemberHandle::MemberHandle(const ClassInfo* cls, const String& name, Access access)
    : name_(name.isNull() ? name : String::intern(name.view())),
      cls_(cls),
      member_(cls && !name.isNull() ? cls->findMember(name_) : nullptr),
      access_(access) {}

Value MemberHandle::get(const Value& target) const {
  // The quick way skips the lookup by name. When resolvedFor gives no object for this target, the
  // access falls back to the full lookup, so a handle also works on targets it was not resolved
  // for.
  if (Object* o = resolvedFor(target)) return readMember(member_, o, access_);
  return field(target, name_, access_);
}

Value MemberHandle::set(const Value& target, const Value& v) const {
  if (Object* o = resolvedFor(target)) return writeMember(member_, o, name_, v, access_);
  return setField(target, name_, v, access_);
}

// Writes a number without wrapping it in a Value where the member offers a float form, and
// otherwise goes through set().
void MemberHandle::setFloat(const Value& target, double v) const {
  if (Object* o = resolvedFor(target); o && member_) {
    // The choice depends on `setter`, not on `setterFloat`. A property whose setter has no float
    // form finds an empty function here and goes on to set(), where writeFloat would have skipped
    // the setter.
    const bool bySetter = access_ == Access::Property && member_->setter;
    if (const auto& write = bySetter ? member_->setterFloat : member_->writeFloat) return write(o, v);
  }
  set(target, Value::exactFloat(v));
}

Value MemberHandle::call(const Value& target, Args args) const {
  if (Object* o = resolvedFor(target); o && member_ && member_->invoke) return member_->invoke(o, args);
  return callNamed(target, name_, args);
}

// A target without a class gives a handle with no member, which still carries the name for the
// lookup in field().
MemberHandle resolve(const Value& target, const String& name, Access access) {
  const ClassInfo* cls = target.isObject() ? target.asObject()->getClass() : nullptr;
  return MemberHandle(cls, name, access);
}

// A missing name or a target without fields reads as null and does not throw. Of a text, only
// `length` can be read.
Value field(const Value& target, const String& name, Access access) {
  if (target.isNull() || name.isNull()) return Value();
  if (target.isString()) {
    if (name == "length") return Value(target.asString().length());
    return Value();
  }
  if (!target.isObject()) return Value();
  const Ref<Object>& obj = target.asObject();
  switch (obj->objectKind()) {
    case ObjectKind::Record: return static_cast<Record*>(obj.get())->get(name);
    case ObjectKind::StringMap:
    case ObjectKind::IntMap:
    case ObjectKind::ObjectMap:
      if (auto* m = dynamic_cast<MapBase*>(obj.get())) return mapMember(obj, m, name).value_or(Value());
      return Value();
    case ObjectKind::Array:
      if (auto* a = dynamic_cast<ArrayBase*>(obj.get())) return arrayMember(obj, a, name).value_or(Value());
      return Value();
    case ObjectKind::Class:
      return getStatic(*static_cast<ClassValue*>(obj.get())->info(), name, access).value_or(Value());
    default: break;
  }
  // Reached by class instances and any other kind without a case above.
  return readMember(memberOf(obj.get(), name), obj.get(), access);
}

Value getProperty(const Value& target, const String& name) { return field(target, name, Access::Property); }

// A write to null is dropped and returns null, while other targets that are not objects throw.
// Maps and arrays have no case of their own, so their built-in names cannot be replaced here as a
// record's fields can.
Value setField(const Value& target, const String& name, const Value& v, Access access) {
  if (target.isNull()) return Value();
  if (!target.isObject()) throwInvalidField(name);
  const Ref<Object>& obj = target.asObject();
  switch (obj->objectKind()) {
    case ObjectKind::Record: static_cast<Record*>(obj.get())->set(name, v); return v;
    case ObjectKind::Class: {
      auto stored = setStatic(*static_cast<ClassValue*>(obj.get())->info(), name, v, access);
      if (!stored) throwInvalidField(name);
      return *stored;
    }
    default: break;
  }
  return writeMember(memberOf(obj.get(), name), obj.get(), name, v, access);
}

Value setProperty(const Value& target, const String& name, const Value& v) {
  return setField(target, name, v, Access::Property);
}

// For class members this asks for storage: methods and properties without any give false. A
// record's field holding null still counts as present.
bool hasField(const Value& target, const String& name) {
  if (!target.isObject()) return false;
  const Ref<Object>& obj = target.asObject();
  if (obj->objectKind() == ObjectKind::Record) return static_cast<Record*>(obj.get())->has(name);
  const Member* m = memberOf(obj.get(), name);
  return m && m->read;
}

// The target takes no part in the call: methods read through field() are already bound to their
// object.
Value callMethod(const Value& target, const Value& fn, Args args) { return call(fn, args); }

Value callNamed(const Value& target, const String& name, Args args) {
  if (target.isNull()) throwNullObject();
  if (target.isObject() && target.asObject()->objectKind() == ObjectKind::Instance) {
    Object* o = target.asObject().get();
    const Member* m = memberOf(o, name);
    // Invoking the member directly spares making a bound function for a single call. Other cases,
    // such as a field that holds a function, read the value first and then call it.
    if (m && m->invoke) return m->invoke(o, args);
  }
  Value fn = field(target, name, Access::Property);
  if (fn.isNull()) throwInvalidField(name);
  return call(fn, args);
}

std::vector<String> fields(const Value& target) {
  if (!target.isObject()) return {};
  const Ref<Object>& obj = target.asObject();
  if (obj->objectKind() == ObjectKind::Record) return static_cast<Record*>(obj.get())->fieldNames();
  if (obj->objectKind() == ObjectKind::Class) return static_cast<ClassValue*>(obj.get())->info()->staticNames();
  const ClassInfo* c = obj->getClass();
  return c ? c->fieldNames() : std::vector<String>{};
}

// Only records can lose a field. Any other target gives false, as does a name the record does not
// have.
bool deleteField(const Value& target, const String& name) {
  auto r = target.as<Record>();
  return r && r->remove(name);
}

// nullopt means there is no such static to read, which keeps it apart from a static whose value is
// null.
std::optional<Value> getStatic(const ClassInfo& cls, const String& name, Access access) {
  const StaticMemberInfo* s = cls.findStatic(name);
  if (!s) return std::nullopt;
  if (access == Access::Property && s->getter) return s->getter();
  if (s->read) return s->read();
  if (!s->function.isNull()) return s->function;
  return std::nullopt;  // a static property, read plainly
}

// There is no case for static functions, so assigning to one gives nullopt, which setField turns
// into an invalid field error.
std::optional<Value> setStatic(const ClassInfo& cls, const String& name, const Value& v, Access access) {
  const StaticMemberInfo* s = cls.findStatic(name);
  if (!s) return std::nullopt;
  if (access == Access::Property && s->setter) return s->setter(v);
  if (s->write) return s->write(v);
  return std::nullopt;
}

// Indexing null throws, while indexing anything else that is not an array gives null.
Value getIndex(const Value& target, int32_t index) {
  if (target.isNull()) throwNullObject();
  if (auto a = target.as<ArrayBase>()) return a->getValue(index);
  return Value();
}

// A write to an object that is not an array is ignored without an error.
void setIndex(const Value& target, int32_t index, const Value& v) {
  if (target.isNull()) throwNullObject();
  if (auto a = target.as<ArrayBase>()) a->setValue(index, v);
}

// "members[0][2]" splits at "[" into "members", "0]" and "2]", which gives the name members and
// the indices {0, 2}.
PathPart parsePathPart(const String& part) {
  std::vector<String> pieces = part.split("[");
  PathPart out{pieces[0], {}};
  for (size_t i = 1; i < pieces.size(); ++i) {
    const String& p = pieces[i];
    // The piece without its last character: the "]" of a well-formed path.
    out.indices.push_back(parseDecimalOrZero(p.substr(0, p.length() - 1).view()));
  }
  return out;
}

std::vector<PathPart> parsePath(const String& path) {
  std::vector<PathPart> out;
  for (auto& part : path.split(".")) out.push_back(parsePathPart(part));
  return out;
}

// Each name is read through getters. A null on the way passes quietly through further names, but
// an index applied to it throws.
Value getPath(const Value& root, const String& path) {
  Value current = root;
  for (auto& part : parsePath(path)) {
    current = getProperty(current, part.name);
    for (int32_t i : part.indices) current = getIndex(current, i);
  }
  return current;
}

Value setPath(const Value& root, const String& path, const Value& v) {
  auto parts = parsePath(path);
  Value current = root;
  // Stops before the last part, which is written rather than read.
  for (size_t p = 0; p + 1 < parts.size(); ++p) {
    current = getProperty(current, parts[p].name);
    for (int32_t i : parts[p].indices) current = getIndex(current, i);
  }
  const PathPart& last = parts.back();
  // Without an index the last step is a property write, so its setter runs and its result is
  // returned.
  if (last.indices.empty()) return setProperty(current, last.name, v);
  current = getProperty(current, last.name);
  // Reads up to the innermost array and writes only the last index. For "grid[1][4]" it reads
  // grid, takes element 1, and stores into place 4 of that.
  for (size_t i = 0; i + 1 < last.indices.size(); ++i) current = getIndex(current, last.indices[i]);
  setIndex(current, last.indices.back(), v);
  return v;
}

}  // namespace Reflect

namespace Type {

const ClassInfo* resolveClass(const String& name) { return ClassRegistry::find(name); }

const ClassInfo* getClass(const Value& v) {
  if (!v.isObject()) return nullptr;
  return v.asObject()->getClass();
}

String getClassName(const ClassInfo* cls) { return cls ? cls->name() : String(); }

// A null class gives null here and in the functions below, so the result of a failed resolveClass
// can be passed straight in.
Value createInstance(const ClassInfo* cls, Args args) { return cls ? cls->createInstance(args) : Value(); }
Value createEmptyInstance(const ClassInfo* cls) { return cls ? cls->createEmptyInstance() : Value(); }

// The two lists differ in reach: instance fields include inherited members and methods, while
// class fields are the listed statics of this class alone.
std::vector<String> getInstanceFields(const ClassInfo* cls) { return cls ? cls->memberNames() : std::vector<String>{}; }
std::vector<String> getClassFields(const ClassInfo* cls) { return cls ? cls->staticNames() : std::vector<String>{}; }

bool isOfClass(const Value& v, const ClassInfo* cls) {
  // Interfaces are tested through the class's own instance test, since the walk in isSubclassOf
  // follows only the single chain of base classes.
  if (cls && cls->isInterface()) return v.isObject() && cls->hasInstance(v.asObject().get());
  const ClassInfo* c = getClass(v);
  return c && cls && c->isSubclassOf(cls);
}

}  // namespace Type

}  // namespace rt
