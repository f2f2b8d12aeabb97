#pragma once
// Function values: bound methods, static functions and closures.
//
// Equality follows the language rule the signals depend on: the same method bound to
// the same object, the same static function, or the very same closure.
#include <cstring>
#include <functional>
#include <type_traits>
#include <typeinfo>

#include "runtime/Convert.h"
#include "runtime/Value.h"

namespace rt {

class Function : public Object {
 public:
  ObjectKind objectKind() const override { return ObjectKind::Function; }
  virtual Value call(Args args) = 0;
  // As call with one Float, read back as a Float; a function of a Float may skip the
  // argument list (eases run this for every tween on every step).
  virtual double callFloat(double x);
  // Same binding (see above); the default is identity.
  virtual bool sameAs(const Function& other) const { return this == &other; }
  String toString() const override;

  // What a method or static binding stands for, so that one made in C++ and one taken
  // by name compare equal when they bind the same method to the same object (or are the
  // same static function).
  struct Binding {
    const void* object = nullptr;  // the bound object's most derived address
    const void* function = nullptr;  // a static function
    const std::type_info* method = nullptr;  // a member pointer's type; its bytes below
    unsigned char bytes[16] = {};
    bool operator==(const Binding& o) const {
      if (object != o.object || function != o.function || (method == nullptr) != (o.method == nullptr)) return false;
      return !method || (*method == *o.method && std::memcmp(bytes, o.bytes, sizeof bytes) == 0);
    }
  };
  // False for a function that binds nothing (a closure, a binding whose object is gone).
  virtual bool binding(Binding&) const { return false; }

 protected:
  bool sameBinding(const Function& other) const {
    Binding mine, theirs;
    return binding(mine) && other.binding(theirs) && mine == theirs;
  }
  template <class T, class M>
  static void methodBinding(Binding& out, T* object, M m) {
    static_assert(sizeof(M) <= sizeof(out.bytes), "member pointers fit the binding");
    if constexpr (std::is_polymorphic_v<T>) out.object = dynamic_cast<const void*>(object);
    else out.object = object;
    out.method = &typeid(M);
    std::memcpy(out.bytes, &m, sizeof(M));
  }
};

[[noreturn]] void throwNullFunction();

// Calls a function value; null (or a non-function) throws "Null Function Pointer".
Value call(const Value& fn, Args args);
// As call(fn, {x}).toFloat().
double callFloat(const Value& fn, double x);
template <class... A>
Value callWith(const Value& fn, A&&... args) {
  const Value list[] = {Value(std::forward<A>(args))..., Value()};
  return call(fn, Args(list, sizeof...(A)));
}

// A closure: equal only to itself.
class Closure final : public Function {
 public:
  explicit Closure(std::function<Value(Args)> f) : f_(std::move(f)) {}
  Value call(Args args) override { return f_(args); }
 private:
  std::function<Value(Args)> f_;
};

inline Value closure(std::function<Value(Args)> f) { return Value(make<Closure>(std::move(f))); }

// Adapts a C++ callable with typed parameters: missing arguments arrive as null and
// convert to the parameter type's empty value.
template <class R, class... P, class F>
Value invokeTyped(F& f, Args args) {
  auto arg = [&](size_t i) -> const Value& {
    static const Value none;
    return i < args.size() ? args[i] : none;
  };
  return [&]<size_t... I>(std::index_sequence<I...>) -> Value {
    if constexpr (std::is_void_v<R>) {
      f(Convert<std::decay_t<P>>::from(arg(I))...);
      return Value();
    } else {
      return Convert<std::decay_t<R>>::to(f(Convert<std::decay_t<P>>::from(arg(I))...));
    }
  }(std::index_sequence_for<P...>{});
}

// Calls one member function on one object; holds both by value, so a call made through
// it needs no captured references. M is the (const or non-const) member pointer type.
template <class T, class M, class R, class... P>
struct MethodInvoker {
  T* self;
  M method;
  R operator()(P... p) const { return (self->*method)(std::forward<P>(p)...); }
};

// A member function bound to its object. Holds the object strongly (as a bound
// closure does) unless made with bindWeak, which suits listeners registered on
// objects that outlive their owner's interest; calling a weak binding whose object
// is gone throws "Null Object Reference" (one made with bindWeakQuiet does nothing then
// and gives null).
template <class T, class R, class... P>
class BoundMethod final : public Function {
 public:
  using Method = R (T::*)(P...);
  BoundMethod(T* target, Method m, bool weak, bool quiet = false) : m_(m), quiet_(quiet) {
    if (weak) weak_ = WeakRef<T>(target); else strong_ = Ref<T>(target);
    target_ = target;
  }
  Value call(Args args) override {
    Ref<T> self = strong_ ? strong_ : weak_.lock();
    if (!self) {
      if (quiet_) return Value();
      throwNullObject();
    }
    MethodInvoker<T, Method, R, P...> fn{self.get(), m_};
    return invokeTyped<R, P...>(fn, args);
  }
  // A weak binding whose object is gone equals no other binding: a new object made at
  // the same address is not the one it was bound to.
  bool sameAs(const Function& other) const override {
    if (auto* o = dynamic_cast<const BoundMethod*>(&other))
      return o->target_ == target_ && o->m_ == m_ && !targetGone() && !o->targetGone();
    return sameBinding(other);
  }
  bool binding(Binding& out) const override {
    if (targetGone()) return false;
    methodBinding(out, strong_ ? strong_.get() : static_cast<T*>(const_cast<void*>(target_)), m_);
    return true;
  }
 private:
  bool targetGone() const { return !strong_ && weak_.expired(); }
  Method m_;
  bool quiet_;
  const void* target_;
  Ref<T> strong_;
  WeakRef<T> weak_;
};

template <class T, class R, class... P>
Value bind(T* target, R (T::*m)(P...)) {
  if (!target) throwNullObject();
  return Value(make<BoundMethod<T, R, P...>>(target, m, false));
}
template <class T, class R, class... P>
Value bindWeak(T* target, R (T::*m)(P...)) {
  if (!target) throwNullObject();
  return Value(make<BoundMethod<T, R, P...>>(target, m, true));
}
// For listeners on process-wide dispatchers (the stage, the engine's signals) that an
// owner dropped without its clean-up must not break.
template <class T, class R, class... P>
Value bindWeakQuiet(T* target, R (T::*m)(P...)) {
  if (!target) throwNullObject();
  return Value(make<BoundMethod<T, R, P...>>(target, m, true, true));
}

// A plain C++ function as a value; equal for the same function.
template <class R, class... P>
class StaticFunction final : public Function {
 public:
  using Fn = R (*)(P...);
  explicit StaticFunction(Fn f) : f_(f) {}
  Value call(Args args) override { return invokeTyped<R, P...>(f_, args); }
  double callFloat(double x) override {
    // Through Values both ways, so the rounding matches a call (-0 arrives and leaves as 0).
    if constexpr (std::is_same_v<Fn, double (*)(double)>) return Value(f_(Value(x).toFloat())).toFloat();
    else return Function::callFloat(x);
  }
  bool sameAs(const Function& other) const override {
    if (auto* o = dynamic_cast<const StaticFunction*>(&other)) return o->f_ == f_;
    return sameBinding(other);
  }
  bool binding(Binding& out) const override {
    out.function = reinterpret_cast<const void*>(f_);
    return true;
  }
 private:
  Fn f_;
};

template <class R, class... P>
Value function(R (*f)(P...)) { return Value(make<StaticFunction<R, P...>>(f)); }

}  // namespace rt
