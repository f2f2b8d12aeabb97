#pragma once
// A C++ enum class mirrored by a registered enum of constructors without arguments:
// value i is constructor i. Specialise EnumClass<E> with
//   static const EnumInfo& info();   // the registered enum
//   static constexpr E fallback;     // what a by-name write of anything else stores
// and E crosses to and from dynamic values (std::optional<E> too, null being empty).
#include <optional>
#include <type_traits>

#include "runtime/Convert.h"
#include "runtime/Enum.h"

namespace rt {

template <class E>
struct EnumClass;

template <class E>
concept RegisteredEnum = std::is_enum_v<E> && requires { EnumClass<E>::info(); };

template <RegisteredEnum E>
Value enumValue(E e) { return EnumClass<E>::info().createByIndex(static_cast<int32_t>(e)); }

// The value as E when it is a value of E's enum.
template <RegisteredEnum E>
std::optional<E> enumFrom(const Value& v) {
  auto ev = v.as<EnumValue>();
  if (ev && ev->enumInfo() == &EnumClass<E>::info()) return static_cast<E>(ev->index());
  return std::nullopt;
}

template <RegisteredEnum E>
const String& enumName(E e) { return EnumClass<E>::info().constructors()[static_cast<size_t>(e)].name; }

template <class E>
struct Convert<E, std::enable_if_t<RegisteredEnum<E>>> {
  static E from(const Value& v) { return enumFrom<E>(v).value_or(EnumClass<E>::fallback); }
  static Value to(E e) { return enumValue(e); }
  static E empty() { return EnumClass<E>::fallback; }
};

template <class E>
struct Convert<std::optional<E>, std::enable_if_t<RegisteredEnum<E>>> {
  static std::optional<E> from(const Value& v) { return enumFrom<E>(v); }
  static Value to(const std::optional<E>& e) { return e ? enumValue(*e) : Value(); }
  static std::optional<E> empty() { return std::nullopt; }
};

}  // namespace rt
