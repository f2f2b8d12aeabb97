#pragma once
// Conversion between C++ types and dynamic values: how a by-name write, a call by
// name and a typed array store a value of another kind.
//   Float takes any number (Bool as 1/0, others 0); Int truncates towards zero;
//   Bool takes a Bool or a non-zero number; String takes the value's text, null stays
//   null; an object type keeps only an instance of that class (or a subclass),
//   anything else stores null; a typed array converts its elements.
#include <cstdint>
#include <type_traits>

#include "runtime/Value.h"

namespace rt {

template <class T, class = void>
struct Convert;  // undefined for types that cannot cross

template <>
struct Convert<Value> {
  static Value from(const Value& v) { return v; }
  static Value to(const Value& v) { return v; }
  static Value empty() { return Value(); }
};
template <>
struct Convert<bool> {
  static bool from(const Value& v) { return v.toBool(); }
  static Value to(bool b) { return Value(b); }
  static bool empty() { return false; }
};
template <>
struct Convert<int32_t> {
  static int32_t from(const Value& v) { return v.toInt(); }
  static Value to(int32_t i) { return Value(i); }
  static int32_t empty() { return 0; }
};
template <>
struct Convert<double> {
  static double from(const Value& v) { return v.toFloat(); }
  static Value to(double d) { return Value(d); }
  static double empty() { return 0.0; }
};
template <>
struct Convert<String> {
  static String from(const Value& v) { return v.isNull() ? String() : v.isString() ? v.asString() : v.toText(); }
  static Value to(const String& s) { return Value(s); }
  static String empty() { return String(); }
};
template <class T>
struct Convert<Ref<T>, std::enable_if_t<std::is_base_of_v<Object, T>>> {
  static Ref<T> from(const Value& v) {
    if constexpr (requires { T::convertFrom(v); }) return T::convertFrom(v);
    else return v.as<T>();
  }
  static Value to(const Ref<T>& r) { return Value(r); }
  static Ref<T> empty() { return nullptr; }
};

// Back-links: stored weakly, read as the target while it lives.
template <class T>
struct Convert<WeakRef<T>, std::enable_if_t<std::is_base_of_v<Object, T>>> {
  static WeakRef<T> from(const Value& v) { return WeakRef<T>(Convert<Ref<T>>::from(v)); }
  static Value to(const WeakRef<T>& w) { return Value(w.lock()); }
  static WeakRef<T> empty() { return nullptr; }
};

template <class T>
concept Convertible = requires(const Value& v, const T& t) {
  { Convert<T>::from(v) };
  { Convert<T>::to(t) };
};

}  // namespace rt
