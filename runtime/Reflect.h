#pragma once
// Reflection by name: the spine that scripts, options, tweens and saves use.
//
// Every reflected class registers one static bind function beside it:
//
//   class VxThing : public VxBase {
//     RT_CLASS(VxThing, VxBase, "vexel.VxThing")
//    public:
//     double alpha = 1;
//     double get_alpha(); double set_alpha(double v);
//     void move(double dx, double dy);
//   };
//   RT_REGISTER(VxThing)   // in the .cpp
//   void VxThing::bind(rt::ClassBuilder<VxThing>& c) {
//     c.field("alpha", &VxThing::alpha).property(&VxThing::get_alpha, &VxThing::set_alpha);
//     c.method("move", &VxThing::move, {"dx", {"dy", 0}});
//   }
//
// Access by name has two modes. Plain access finds stored fields and methods only;
// property access runs a name's get_/set_ accessor and also finds properties that
// have no storage. Reading any name of null gives null and writing it does nothing;
// a missing instance name reads as null, while writing one raises "Invalid field:".
#include <algorithm>
#include <deque>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "runtime/Error.h"
#include "runtime/Function.h"
#include "runtime/LazyRef.h"
#include "runtime/OwnKind.h"
#include "runtime/Value.h"

namespace rt {

enum class Access { Plain, Property };

// One parameter of a bound method or constructor: its name and, optionally, the
// value an omitted or null argument takes.
struct Param {
  Param(const char* n) : name(n) {}
  template <class V>
  Param(const char* n, V&& d) : name(n), fallback(Value(std::forward<V>(d))), hasDefault(true) {}
  String name;
  Value fallback;
  bool hasDefault = false;
};
using Params = std::vector<Param>;

// What kind of value a bound function's parameter takes, as its C++ type tells: enough for
// a caller by name that knows nothing else of the function (a test handing every function
// a number) to make its arguments.
struct ParamType {
  enum class Kind : uint8_t { Number, Bool, Text, Numbers, Object, Any, Other };
  Kind kind = Kind::Other;
  const char* className = nullptr;  // an object's class, by its dotted name, where it has one
};
using ParamTypes = std::vector<ParamType>;

template <class T>
class Array;
namespace detail {
template <class P>
struct ParamTypeOf {
  static constexpr ParamType get() {
    using K = ParamType::Kind;
    if constexpr (std::is_same_v<P, bool>) return {K::Bool};
    else if constexpr (std::is_arithmetic_v<P>) return {K::Number};
    else if constexpr (std::is_same_v<P, String>) return {K::Text};
    else if constexpr (std::is_same_v<P, Value>) return {K::Any};
    else return {K::Other};
  }
};
template <class U>
struct ParamTypeOf<Ref<U>> {
  static constexpr ParamType get() {
    if constexpr (std::is_same_v<U, Array<int32_t>> || std::is_same_v<U, Array<double>>) return {ParamType::Kind::Numbers};
    else if constexpr (requires { U::className; }) return {ParamType::Kind::Object, U::className};
    else return {ParamType::Kind::Object};
  }
};
template <class U>
struct ParamTypeOf<WeakRef<U>> : ParamTypeOf<Ref<U>> {};
template <class... P>
ParamTypes paramTypesOf() {
  return {ParamTypeOf<std::remove_cvref_t<P>>::get()...};
}
}  // namespace detail

// Fills in defaults: an omitted or null argument that has a default takes it.
ValueList applyDefaults(Args args, const Params* params);

// Calls f with the arguments, defaults filled in as applyDefaults does. Arguments that
// need none are passed straight through; a filled list of up to eight lives on the stack.
template <class F>
Value withDefaults(Args args, const Params* params, F&& f) {
  bool needed = false;
  if (params) {
    for (size_t i = 0; i < params->size() && !needed; ++i)
      needed = (*params)[i].hasDefault && (i >= args.size() || args[i].isNull());
  }
  if (!needed) return f(args);
  const size_t n = std::max(args.size(), params->size());
  auto fill = [&](Value* out) {
    for (size_t i = 0; i < n; ++i) {
      const bool given = i < args.size() && !args[i].isNull();
      if (!given && i < params->size() && (*params)[i].hasDefault) out[i] = (*params)[i].fallback;
      else if (i < args.size()) out[i] = args[i];
    }
  };
  if (n <= 8) {
    Value local[8];
    fill(local);
    return f(Args(local, n));
  }
  ValueList full(n);
  fill(full.data());
  return f(Args(full));
}

namespace Reflect {
// The by-name calls of a script that could leave the engine reading what is gone or
// stepping nothing: an object's destroy, and its kill.
enum class Guarded : uint8_t { Destroy, Kill };
// The engine's answer to such a call: the refusal's text, or null to let it go ahead. The
// engine sets it at its start; unset, every such call goes ahead.
using CallGuard = String (*)(Object*, Guarded);
void setCallGuard(CallGuard guard);
String refusalOf(Object* o, Guarded kind);
// Throws the refusal of o's destroy now, where there is one.
void checkDestroy(Object* o);

// The engine's judge of destroys by name, many at once (one walk of what it holds answers
// them all): a refusal, or null to let it go ahead, for each target in order. `release`
// follows once those let go ahead have run: until then the judge may keep what its walk
// found, to spare what the engine holds from a destroy they pass on. Unset, each destroy is
// judged alone by the call guard.
struct DestroyJudge {
  std::vector<String> (*judge)(std::span<Object* const> targets) = nullptr;
  void (*release)() = nullptr;
};
void setDestroyJudge(DestroyJudge judge);

// What the engine looks at around a script's outermost call: `begin` as it starts, `end`
// as it ends (after the calls it put off), which puts right what the call left that the
// engine cannot run with and gives a refusal for each.
struct CallWatch {
  void (*begin)() = nullptr;
  std::vector<String> (*end)() = nullptr;
};
void setCallWatch(CallWatch watch);

// One script's call, from the boundary where the engine calls into a script (a function, a
// script's main run) in. While one runs, every destroy by name and every kill the guard
// refuses is put off: a script may destroy an object and put another in its place in one
// call, only what the engine holds when the call ends tells whether the destroy is safe,
// and the destroys of one call are judged together.
class ScriptCall {
 public:
  ScriptCall();
  ~ScriptCall();  // finishes the call when finish was not called, its refusals dropped
  ScriptCall(const ScriptCall&) = delete;
  ScriptCall& operator=(const ScriptCall&) = delete;
  // Ends the call. The outermost one judges the calls put off meanwhile, runs those the
  // guard lets go ahead, in the order they were asked, and gives the refusals of the
  // others, for the script's error lines; an inner one gives none.
  std::vector<String> finish();
  static bool running();

 private:
  bool finished_ = false;
};

namespace detail {
// Keeps a call for the end of the running script call.
void putOff(Object* o, Guarded kind, Args args, std::function<Value(Args)> run);
// A destroy judged and run now, outside any script call: its refusal throws.
Value destroyNow(Object* o, Args args, const std::function<Value(Args)>& run);
}  // namespace detail

// A guarded call by name: inside a script's call a destroy (and a kill the guard refuses)
// waits for the call's end; outside one it is judged now, and a refusal throws. `run` must
// own what it needs, since it may run after the caller returned.
template <class Run>
Value guarded(Object* o, Guarded kind, Args args, Run&& run) {
  if (!o) return run(args);
  if (kind == Guarded::Destroy) {
    if (ScriptCall::running()) {
      detail::putOff(o, kind, args, std::function<Value(Args)>(std::forward<Run>(run)));
      return Value();
    }
    return detail::destroyNow(o, args, std::function<Value(Args)>(std::forward<Run>(run)));
  }
  const String refusal = refusalOf(o, kind);
  if (refusal.isNull()) return run(args);
  if (!ScriptCall::running()) throwError(refusal);
  detail::putOff(o, kind, args, std::function<Value(Args)>(std::forward<Run>(run)));
  return Value();
}

}  // namespace Reflect

// A method bound to its object, with the parameter defaults of its registration.
// Equal to any binding of the same method to the same object. M is the member pointer
// type, so const and non-const methods share this one class.
template <class T, class M, class R, class... P>
class ReflectedMethod final : public Function {
 public:
  ReflectedMethod(Ref<T> target, M m, const Params* params, std::optional<Reflect::Guarded> guard)
      : target_(std::move(target)), m_(m), params_(params), guard_(guard) {}
  Value call(Args args) override {
    auto run = [self = target_, m = m_, params = params_](Args given) {
      MethodInvoker<T, M, R, P...> fn{self.get(), m};
      return withDefaults(given, params, [&](Args full) { return invokeTyped<R, P...>(fn, full); });
    };
    if (guard_) return Reflect::guarded(target_.get(), *guard_, args, std::move(run));
    return run(args);
  }
  bool sameAs(const Function& other) const override {
    if (auto* o = dynamic_cast<const ReflectedMethod*>(&other)) return o->target_ == target_ && o->m_ == m_;
    return sameBinding(other);
  }
  bool binding(Binding& out) const override {
    methodBinding(out, target_.get(), m_);
    return true;
  }
 private:
  Ref<T> target_;
  M m_;
  const Params* params_;
  std::optional<Reflect::Guarded> guard_;
};

// A static function with the defaults of its registration; equal for the same function.
class StaticMember final : public Function {
 public:
  StaticMember(const void* id, std::function<Value(Args)> f, const Params* params) : id_(id), f_(std::move(f)), params_(params) {}
  Value call(Args args) override { return withDefaults(args, params_, f_); }
  bool sameAs(const Function& other) const override {
    if (auto* o = dynamic_cast<const StaticMember*>(&other)) return o->id_ == id_;
    return sameBinding(other);
  }
  bool binding(Binding& out) const override {
    out.function = id_;
    return true;
  }
 private:
  const void* id_;
  std::function<Value(Args)> f_;
  const Params* params_;
};

// One name a class answers.
struct Member {
  String name;
  bool listed = true;  // appears in the field listing
  // A stored field of a reference kind (an object, array, map, function or any value), not a
  // Bool, number or text.
  bool holdsReference = false;
  // The engine reads it unchecked: writes by name refuse null, and a by-name destroy of what
  // it holds is refused while its owner runs.
  bool required = false;
  // What it holds does not keep an object from a destroy by name: the engine reads it only
  // at a script's asking (scripts' own tags and variables) or copes with a destroyed object
  // there.
  bool heldLoosely = false;
  // Stored field: plain read and write (the write converts and returns what it stored).
  std::function<Value(Object*)> read;
  std::function<Value(Object*, const Value&)> write;
  // What a stored field of a reference kind keeps alive, read without making or locking
  // anything: unset for a weak link, null for a field made on its first read until then.
  std::function<Value(Object*)> held;
  // Property accessors.
  std::function<Value(Object*)> getter;
  std::function<Value(Object*, const Value&)> setter;
  // The same writes of a Float, without Values: set only where the field or the setter's
  // parameter is a Float, so they store just what write and setter would store.
  std::function<void(Object*, double)> writeFloat;
  std::function<void(Object*, double)> setterFloat;
  // Method: binds to an object / calls directly.
  std::function<Value(Object*)> bindTo;
  std::function<Value(Object*, Args)> invoke;
  Params params;
  ParamTypes paramTypes;  // a method's, one a parameter of its C++ function

  bool isMethod() const { return bindTo != nullptr; }
  bool isField() const { return read != nullptr || getter != nullptr; }
};

struct StaticMemberInfo {
  String name;
  String qualifiedName;                         // with its class's name, as refusals name it
  bool holdsReference = false;                  // as Member::holdsReference
  bool required = false;                        // as Member::required
  bool listed = true;                           // appears in the class's static listing
  std::function<Value()> read;                  // stored static field
  std::function<Value(const Value&)> write;
  std::function<Value()> held;                  // as Member::held
  std::function<Value()> getter;                // static property
  std::function<Value(const Value&)> setter;
  Value function;                               // static function value
  Params params;
  ParamTypes paramTypes;                        // a static function's, as Member::paramTypes
};

class ClassValue;

class ClassInfo {
 public:
  const String& name() const { return name_; }
  const ClassInfo* base() const { return base_; }
  bool isSubclassOf(const ClassInfo* other) const;  // itself included

  // Lookup through the base chain; null when no class in it has the name.
  const Member* findMember(const String& name) const;
  const StaticMemberInfo* findStatic(const String& name) const;  // own statics only

  // Instance fields (stored or property) in declaration order, then the base class's.
  std::vector<String> fieldNames() const;
  // Every member (fields and methods) in declaration order, then the base class's.
  std::vector<String> memberNames() const;
  std::vector<String> staticNames() const;

  // Creation by name; null when the class cannot be made that way.
  Value createInstance(Args args) const;
  Value createEmptyInstance() const;
  bool canCreate() const { return construct_ != nullptr; }

  // An interface: no members or instances of its own, only a test of instances.
  bool isInterface() const { return instanceTest_ != nullptr; }
  bool hasInstance(const Object* o) const;

  // The class as a value (the same object each time).
  Value asValue() const;

  // Registration (used by ClassBuilder).
  String name_;
  const ClassInfo* base_ = nullptr;
  std::deque<Member> members_;  // deque: closures keep pointers to their members
  std::unordered_map<String, size_t> memberIndex_;
  std::deque<StaticMemberInfo> statics_;
  std::unordered_map<String, size_t> staticIndex_;
  std::function<Value(Args)> construct_;
  std::function<Value()> constructEmpty_;
  Params constructorParams_;
  ParamTypes constructorTypes_;  // a constructor's with typed arguments
  std::function<bool(const Object*)> instanceTest_;
  mutable Ref<Object> value_;
};

// The class itself as a value.
class ClassValue final : public Object {
 public:
  explicit ClassValue(const ClassInfo* info) : info_(info) {}
  ObjectKind objectKind() const override { return ObjectKind::Class; }
  const ClassInfo* info() const { return info_; }
  String toString() const override { return info_->name(); }
 private:
  const ClassInfo* info_;
};

// The class a class value stands for; null for any other value.
inline const ClassInfo* classInfoOf(const Value& v) {
  auto c = v.as<ClassValue>();
  return c ? c->info() : nullptr;
}

namespace detail {
// A by-name write converted to the field's kind. A value of another kind, which the
// conversion turns into null, is refused into a required field and under
// Reflect::OwnKindOnly, and so are null itself and a destroyed object into a required field:
// the field keeps what it held.
[[noreturn]] void refuseDestroyed(const String& name);
template <class F>
F convertedForWrite(const String& name, bool required, const Value& v) {
  if (v.isNull() && required) refuseWrite(name, v);
  F converted = Convert<F>::from(v);
  if constexpr (IsObjectReference<F>::value) {
    if (!v.isNull() && Convert<F>::to(converted).isNull() && (required || Reflect::OwnKindOnly::held()))
      refuseWrite(name, v);
    if (required && v.isObject() && v.asObject()->isDestroyed()) refuseDestroyed(name);
  }
  return converted;
}
// By-name writes (of an instance's field or of a static) that hand the number they convert
// to to the check first; no write stays none.
inline std::function<Value(Object*, const Value&)> checkedWrite(std::function<Value(Object*, const Value&)> write,
                                                                double (*check)(double)) {
  if (!write) return write;
  return [write = std::move(write), check](Object* o, const Value& v) {
    check(Convert<double>::from(v));
    return write(o, v);
  };
}
inline std::function<Value(const Value&)> checkedWrite(std::function<Value(const Value&)> write,
                                                       double (*check)(double)) {
  if (!write) return write;
  return [write = std::move(write), check](const Value& v) {
    check(Convert<double>::from(v));
    return write(v);
  };
}
inline std::function<void(Object*, double)> checkedFloat(std::function<void(Object*, double)> write,
                                                         double (*check)(double)) {
  if (!write) return write;
  return [write = std::move(write), check](Object* o, double v) { write(o, check(v)); };
}
template <class F> struct MemberFn;
template <class T, class R, class... P> struct MemberFn<R (T::*)(P...)> {
  using Ret = R;
  static constexpr bool isConst = false;
  static ParamTypes paramTypes() { return paramTypesOf<P...>(); }
};
template <class T, class R, class... P> struct MemberFn<R (T::*)(P...) const> {
  using Ret = R;
  static constexpr bool isConst = true;
  static ParamTypes paramTypes() { return paramTypesOf<P...>(); }
};

template <class T, class R, class... P>
Value bindReflected(Object* o, R (T::*m)(P...), const Params* params, std::optional<Reflect::Guarded> guard) {
  return Value(make<ReflectedMethod<T, decltype(m), R, P...>>(Ref<T>(static_cast<T*>(o)), m, params, guard));
}
template <class T, class R, class... P>
Value bindReflected(Object* o, R (T::*m)(P...) const, const Params* params, std::optional<Reflect::Guarded> guard) {
  return Value(make<ReflectedMethod<T, decltype(m), R, P...>>(Ref<T>(static_cast<T*>(o)), m, params, guard));
}
template <class T, class R, class... P>
Value invokeReflected(Object* o, R (T::*m)(P...), Args args) {
  MethodInvoker<T, decltype(m), R, P...> fn{static_cast<T*>(o), m};
  return invokeTyped<R, P...>(fn, args);
}
template <class T, class R, class... P>
Value invokeReflected(Object* o, R (T::*m)(P...) const, Args args) {
  MethodInvoker<T, decltype(m), R, P...> fn{static_cast<T*>(o), m};
  return invokeTyped<R, P...>(fn, args);
}
template <class R, class... P>
std::function<Value(Args)> invokeStatic(R (*f)(P...)) {
  return [f](Args args) { return invokeTyped<R, P...>(f, args); };
}
template <class T, class... P>
Value constructWith(Args args) {
  auto arg = [&](size_t i) -> const Value& { static const Value none; return i < args.size() ? args[i] : none; };
  return [&]<size_t... I>(std::index_sequence<I...>) {
    return Value(make<T>(Convert<std::decay_t<P>>::from(arg(I))...));
  }(std::index_sequence_for<P...>{});
}
}  // namespace detail

template <class F>
struct IsWeakRef : std::false_type {};
template <class U>
struct IsWeakRef<WeakRef<U>> : std::true_type {};

// The table a class's bind function fills.
template <class T>
class ClassBuilder {
 public:
  explicit ClassBuilder(ClassInfo& info) : info_(info) {}

  // A stored field, converted on write to its C++ type.
  template <class F>
  ClassBuilder& field(const char* name, F T::*ptr) {
    Member& m = add(name);
    m.holdsReference = !std::is_arithmetic_v<F> && !std::is_same_v<F, String>;
    m.read = [ptr](Object* o) { return Convert<F>::to(static_cast<T*>(o)->*ptr); };
    if constexpr (!std::is_arithmetic_v<F> && !std::is_same_v<F, String> && !IsWeakRef<F>::value) m.held = m.read;
    m.write = [ptr, self = &m](Object* o, const Value& v) {
      F& slot = static_cast<T*>(o)->*ptr;
      slot = detail::convertedForWrite<F>(self->name, self->required, v);
      return Convert<F>::to(slot);
    };
    m.writeFloat = nullptr;
    if constexpr (std::is_same_v<F, double>) m.writeFloat = [ptr](Object* o, double v) { static_cast<T*>(o)->*ptr = v; };
    return *this;
  }
  // A field made on its first read: a read by name makes it as any read does.
  template <class F>
  ClassBuilder& field(const char* name, LazyRef<F> T::*ptr) {
    Member& m = add(name);
    m.holdsReference = true;
    m.read = [ptr](Object* o) { return Convert<Ref<F>>::to((static_cast<T*>(o)->*ptr).get()); };
    m.held = [ptr](Object* o) { return Convert<Ref<F>>::to((static_cast<T*>(o)->*ptr).peek()); };
    m.write = [ptr, self = &m](Object* o, const Value& v) {
      LazyRef<F>& slot = static_cast<T*>(o)->*ptr;
      slot = detail::convertedForWrite<Ref<F>>(self->name, self->required, v);
      return Convert<Ref<F>>::to(slot.get());
    };
    m.writeFloat = nullptr;
    return *this;
  }
  // Accessors for the last field (or, with a name, a property without storage).
  template <class G, class S>
  ClassBuilder& property(G getter, S setter) { attachAccessors(*last_, getter, setter); return *this; }
  template <class G>
  ClassBuilder& getter(G getter) { attachAccessors(*last_, getter, nullptr); return *this; }
  template <class G, class S>
  ClassBuilder& property(const char* name, G getter, S setter) { attachAccessors(add(name), getter, setter); return *this; }
  template <class G>
  ClassBuilder& readOnly(const char* name, G getter) { attachAccessors(add(name), getter, nullptr); return *this; }
  // Answers by name but is left out of the field listing.
  ClassBuilder& unlisted() { last_->listed = false; return *this; }
  // Plain writes of the last field run its setter as property writes do.
  ClassBuilder& plainWriteUsesSetter() {
    last_->write = last_->setter;
    last_->writeFloat = last_->setterFloat;
    return *this;
  }
  // Plain reads of the last field run its getter as property reads do.
  ClassBuilder& plainReadUsesGetter() { last_->read = last_->getter; return *this; }
  // Every write by name of the last (Float) field, plain or through its setter, hands the
  // converted number to the check first, which throws to refuse it: the field keeps what it
  // held. Given after the field's accessors.
  ClassBuilder& checkedBy(double (*check)(double)) {
    Member& m = *last_;
    m.write = detail::checkedWrite(std::move(m.write), check);
    m.setter = detail::checkedWrite(std::move(m.setter), check);
    m.writeFloat = detail::checkedFloat(std::move(m.writeFloat), check);
    m.setterFloat = detail::checkedFloat(std::move(m.setterFloat), check);
    return *this;
  }
  // The same for the named (Float) static, after its accessors.
  ClassBuilder& staticCheckedBy(const char* name, double (*check)(double)) {
    StaticMemberInfo& s = addStatic(name);
    s.write = detail::checkedWrite(std::move(s.write), check);
    s.setter = detail::checkedWrite(std::move(s.setter), check);
    return *this;
  }
  // The engine reads the last field (or the named static) unchecked: writes by name refuse
  // null and values of another kind and leave it as it was, and a by-name destroy of what
  // it holds is refused while its owner runs.
  ClassBuilder& required() {
    last_->required = true;
    return *this;
  }
  // A destroy by name of what the last field holds is not refused for this hold (see
  // Member::heldLoosely).
  ClassBuilder& heldLoosely() {
    last_->heldLoosely = true;
    return *this;
  }
  ClassBuilder& requiredStatic(const char* name) {
    addStatic(name).required = true;
    return *this;
  }

  template <class M>
  ClassBuilder& method(const char* name, M m, Params params = {}) {
    Member& mem = add(name);
    mem.params = std::move(params);
    mem.paramTypes = detail::MemberFn<M>::paramTypes();
    const Params* p = &mem.params;
    // An object's destroy and kill by name pass the engine's guard first.
    std::optional<Reflect::Guarded> guard;
    if (mem.name == "destroy") guard = Reflect::Guarded::Destroy;
    else if (mem.name == "kill") guard = Reflect::Guarded::Kill;
    mem.bindTo = [m, p, guard](Object* o) { return detail::bindReflected(o, m, p, guard); };
    mem.invoke = [m, p, guard](Object* o, Args args) {
      // A call put off keeps o alive while it waits.
      auto run = [o, m, p](Args given) {
        return withDefaults(given, p, [&](Args full) { return detail::invokeReflected(o, m, full); });
      };
      if (guard) return Reflect::guarded(o, *guard, args, std::move(run));
      return run(args);
    };
    mem.listed = false;
    return *this;
  }

  template <class F>
  ClassBuilder& staticField(const char* name, F* ptr) {
    StaticMemberInfo& s = addStatic(name);
    s.holdsReference = !std::is_arithmetic_v<F> && !std::is_same_v<F, String>;
    s.read = [ptr] { return Convert<F>::to(*ptr); };
    if constexpr (!std::is_arithmetic_v<F> && !std::is_same_v<F, String> && !IsWeakRef<F>::value) s.held = s.read;
    s.write = [ptr, self = &s](const Value& v) {
      *ptr = detail::convertedForWrite<F>(self->qualifiedName, self->required, v);
      return Convert<F>::to(*ptr);
    };
    return *this;
  }
  // A static name that is listed but cannot be read or written by name.
  ClassBuilder& listedStatic(const char* name) { addStatic(name); return *this; }
  // A static property served by accessor functions (a null setter makes it read-only).
  template <class G, class S = std::nullptr_t>
  ClassBuilder& staticProperty(const char* name, G getter, S setter = nullptr) {
    StaticMemberInfo& s = addStatic(name);
    s.getter = [getter] { return Value(Convert<std::decay_t<decltype(getter())>>::to(getter())); };
    if constexpr (!std::is_null_pointer_v<S>) {
      s.setter = [setter, self = &s](const Value& v) {
        using P = std::decay_t<typename ParamOf<S>::type>;
        P converted = detail::convertedForWrite<P>(self->qualifiedName, self->required, v);
        return Convert<std::decay_t<decltype(setter(std::declval<P>()))>>::to(setter(std::move(converted)));
      };
    }
    return *this;
  }
  // The named static stays out of the class's static listing, still read by name.
  ClassBuilder& unlistedStatic(const char* name) {
    addStatic(name).listed = false;
    return *this;
  }
  // Plain writes of the named static run its property setter, as property writes do.
  ClassBuilder& staticPlainWriteUsesSetter(const char* name) {
    StaticMemberInfo& s = addStatic(name);
    s.write = s.setter;
    return *this;
  }
  // Plain reads of the named static run its property getter, as property reads do.
  ClassBuilder& staticPlainReadUsesGetter(const char* name) {
    StaticMemberInfo& s = addStatic(name);
    s.read = s.getter;
    return *this;
  }
  template <class R, class... P>
  ClassBuilder& staticMethod(const char* name, R (*f)(P...), Params params = {}) {
    StaticMemberInfo& s = addStatic(name);
    s.params = std::move(params);
    s.paramTypes = detail::paramTypesOf<P...>();
    s.function = Value(make<StaticMember>(reinterpret_cast<const void*>(f), detail::invokeStatic(f), &s.params));
    return *this;
  }

  // Creation by name with typed, converted arguments.
  template <class... P>
  ClassBuilder& constructor(Params params = {}) {
    info_.constructorParams_ = std::move(params);
    info_.constructorTypes_ = detail::paramTypesOf<P...>();
    const Params* p = &info_.constructorParams_;
    info_.construct_ = [p](Args args) { return withDefaults(args, p, detail::constructWith<T, P...>); };
    return *this;
  }
  // Creation by name through a function of the raw arguments.
  ClassBuilder& constructor(std::function<Value(Args)> f) { info_.construct_ = std::move(f); return *this; }

 private:
  template <class F> struct ParamOf;
  template <class R, class A> struct ParamOf<R (*)(A)> { using type = A; };

  Member& add(const char* name) {
    String n = String::intern(name);
    auto it = info_.memberIndex_.find(n);
    if (it != info_.memberIndex_.end()) { last_ = &info_.members_[it->second]; return *last_; }
    info_.memberIndex_.emplace(n, info_.members_.size());
    info_.members_.push_back(Member{});
    last_ = &info_.members_.back();
    last_->name = n;
    return *last_;
  }
  // A name given again (a stored static and its property accessors) is one entry.
  StaticMemberInfo& addStatic(const char* name) {
    String n = String::intern(name);
    auto it = info_.staticIndex_.find(n);
    if (it != info_.staticIndex_.end()) return info_.statics_[it->second];
    info_.staticIndex_.emplace(n, info_.statics_.size());
    info_.statics_.push_back(StaticMemberInfo{});
    info_.statics_.back().name = n;
    info_.statics_.back().qualifiedName = info_.name_ + "." + n;
    return info_.statics_.back();
  }
  template <class G, class S>
  void attachAccessors(Member& m, G getter, S setter) {
    if constexpr (!std::is_null_pointer_v<G>) {
      m.getter = [getter](Object* o) { return Convert<std::decay_t<typename detail::MemberFn<G>::Ret>>::to((static_cast<T*>(o)->*getter)()); };
    }
    if constexpr (!std::is_null_pointer_v<S>) {
      m.setter = [setter, self = &m](Object* o, const Value& v) {
        return setterCall(static_cast<T*>(o), setter, *self, v);
      };
      m.setterFloat = nullptr;
      if constexpr (std::is_same_v<std::decay_t<typename SetterOf<S>::Param>, double>)
        m.setterFloat = [setter](Object* o, double v) { (static_cast<T*>(o)->*setter)(v); };
    }
  }
  template <class S> struct SetterOf;
  template <class C, class R, class A> struct SetterOf<R (C::*)(A)> { using Param = A; };
  template <class R, class A>
  static Value setterCall(T* self, R (T::*setter)(A), const Member& m, const Value& v) {
    auto converted = detail::convertedForWrite<std::decay_t<A>>(m.name, m.required, v);
    if constexpr (std::is_void_v<R>) {
      (self->*setter)(std::move(converted));
      return v;
    } else return Convert<std::decay_t<R>>::to((self->*setter)(std::move(converted)));
  }

  ClassInfo& info_;
  Member* last_ = nullptr;
};

// Classes by dotted name.
class ClassRegistry {
 public:
  using Thunk = const ClassInfo& (*)();
  static bool add(const char* name, Thunk thunk);
  static const ClassInfo* find(const String& name);
  static std::vector<String> names();
};

template <class T>
ClassInfo* buildClassInfo(const char* name) {
  auto* info = new ClassInfo();
  info->name_ = String(name);
  if constexpr (requires { T::Super::staticClass(); }) info->base_ = &T::Super::staticClass();
  if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
    info->constructEmpty_ = [] { return Value(Ref<T>(new T())); };
  ClassBuilder<T> builder(*info);
  T::bind(builder);
  return info;
}

#define RT_CLASS(Self, Base, Name)                                                   \
 public:                                                                             \
  using Super = Base;                                                                \
  static constexpr const char* className = Name;                                     \
  static const ::rt::ClassInfo& staticClass();                                       \
  const ::rt::ClassInfo* getClass() const override { return &staticClass(); }        \
  static void bind(::rt::ClassBuilder<Self>& c);                                     \
                                                                                     \
 private:

#define RT_CONCAT_INNER(a, b) a##b
#define RT_CONCAT(a, b) RT_CONCAT_INNER(a, b)
#define RT_REGISTER(Self)                                                            \
  const ::rt::ClassInfo& Self::staticClass() {                                       \
    static const ::rt::ClassInfo* info = ::rt::buildClassInfo<Self>(Self::className); \
    return *info;                                                                    \
  }                                                                                  \
  static const bool RT_CONCAT(rtRegistered_, __COUNTER__) =                          \
      ::rt::ClassRegistry::add(Self::className, &Self::staticClass);

// Interfaces by dotted name. An interface is a C++ abstract class; its entry answers
// instance tests (`Type::isOfClass`, a script's `is`) with a cast, so any class that
// derives from it answers, whatever its reflected base.
//
//   class IThing { RT_INTERFACE(IThing, "pkg.IThing") ... };
//   RT_REGISTER_INTERFACE(IThing)   // in a .cpp
template <class I>
ClassInfo* buildInterfaceInfo(const char* name) {
  auto* info = new ClassInfo();
  info->name_ = String(name);
  info->instanceTest_ = [](const Object* o) { return dynamic_cast<const I*>(o) != nullptr; };
  return info;
}

#define RT_INTERFACE(Self, Name)                                                     \
 public:                                                                             \
  static constexpr const char* interfaceName = Name;                                 \
  static const ::rt::ClassInfo& staticInterface();                                   \
                                                                                     \
 private:

#define RT_REGISTER_INTERFACE(Self)                                                  \
  const ::rt::ClassInfo& Self::staticInterface() {                                   \
    static const ::rt::ClassInfo* info = ::rt::buildInterfaceInfo<Self>(Self::interfaceName); \
    return *info;                                                                    \
  }                                                                                  \
  static const bool RT_CONCAT(rtRegistered_, __COUNTER__) =                          \
      ::rt::ClassRegistry::add(Self::interfaceName, &Self::staticInterface);

// Reading, writing and calling by name.
namespace Reflect {

// A member name resolved once, on a class: reads, writes and calls through it skip the
// lookup by name. On an object of another class (or a record, map, array, class value
// or null) it answers exactly as the access by name below does, so a handle may be kept
// for a value whose class can change.
class MemberHandle {
 public:
  MemberHandle() = default;
  // The name on a class (and its bases); a null class keeps the name only.
  MemberHandle(const ClassInfo* cls, const String& name, Access access = Access::Property);

  const String& name() const { return name_; }  // interned
  const ClassInfo* owner() const { return cls_; }
  // What the name resolved to; null when the class has no such name.
  const Member* member() const { return member_; }
  Access access() const { return access_; }

  // As field, setField and callNamed with the handle's name and access.
  Value get(const Value& target) const;
  Value set(const Value& target, const Value& v) const;
  // As set(target, Value::exactFloat(v)) without the stored value given back; a Float
  // field or a setter of a Float takes it without Values.
  void setFloat(const Value& target, double v) const;
  Value call(const Value& target, Args args) const;

 private:
  // The object when it is an instance of the class the handle was resolved on.
  Object* resolvedFor(const Value& target) const {
    if (!cls_ || !target.isObject()) return nullptr;
    Object* o = target.asObject().get();
    return o->getClass() == cls_ ? o : nullptr;
  }
  String name_;
  const ClassInfo* cls_ = nullptr;
  const Member* member_ = nullptr;
  Access access_ = Access::Property;
};

// A handle for the name on the target's class (property access unless told otherwise).
MemberHandle resolve(const Value& target, const String& name, Access access = Access::Property);

Value field(const Value& target, const String& name, Access access = Access::Plain);
Value getProperty(const Value& target, const String& name);  // field(..., Access::Property)
// Returns what the setter or the store gives; null when the target is null.
Value setField(const Value& target, const String& name, const Value& v, Access access = Access::Plain);
Value setProperty(const Value& target, const String& name, const Value& v);
bool hasField(const Value& target, const String& name);
// Calls a function value with the object as context (bound methods ignore it).
Value callMethod(const Value& target, const Value& fn, Args args);
// Calls a named method; a missing one throws "Invalid field:".
Value callNamed(const Value& target, const String& name, Args args);
// The field names of a value: a record's keys, an instance's stored fields.
std::vector<String> fields(const Value& target);
bool deleteField(const Value& target, const String& name);  // records only

// Statics: nullopt when the class has no such name.
std::optional<Value> getStatic(const ClassInfo& cls, const String& name, Access access = Access::Plain);
std::optional<Value> setStatic(const ClassInfo& cls, const String& name, const Value& v, Access access = Access::Plain);

// Item access as property paths use it: a list gives its element (the element type's
// empty value outside); any other value gives null; a null value throws.
Value getIndex(const Value& target, int32_t index);
// Stores into a list (converted, growing; a negative index stores nothing); other values
// are left alone; a null value throws.
void setIndex(const Value& target, int32_t index, const Value& v);

// Property paths: "a.b[0].c", walked with property access. The index of "[...]" is its
// text without the last character, read as a decimal (no digits read as 0).
struct PathPart { String name; std::vector<int32_t> indices; };
PathPart parsePathPart(const String& part);
std::vector<PathPart> parsePath(const String& path);
Value getPath(const Value& root, const String& path);
Value setPath(const Value& root, const String& path, const Value& v);
}  // namespace Reflect

// Classes and types by name.
namespace Type {
const ClassInfo* resolveClass(const String& name);
const ClassInfo* getClass(const Value& v);
String getClassName(const ClassInfo* cls);
Value createInstance(const ClassInfo* cls, Args args);
Value createEmptyInstance(const ClassInfo* cls);
std::vector<String> getInstanceFields(const ClassInfo* cls);
std::vector<String> getClassFields(const ClassInfo* cls);
// The value's class is cls or derives from it; for an interface, the value implements it.
bool isOfClass(const Value& v, const ClassInfo* cls);
}  // namespace Type

}  // namespace rt
