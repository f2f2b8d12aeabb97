#pragma once
// The dynamic value: what scripts, reflection, JSON data and widget events pass around.
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "runtime/Object.h"
#include "runtime/String.h"

namespace rt {

class Function;

enum class ValueKind : uint8_t { Null, Bool, Int, Float, String, Object };

class Value {
 public:
  Value() noexcept = default;
  Value(std::nullptr_t) noexcept {}
  Value(bool b) noexcept : v_(b) {}
  // Any integer becomes an Int; wider ones keep their low 32 bits.
  template <class I> requires(std::is_integral_v<I> && !std::is_same_v<I, bool> && !std::is_same_v<I, char>)
  Value(I i) noexcept : v_(static_cast<int32_t>(static_cast<uint32_t>(i))) {}
  // A whole Float from -1 to 255 is held as an Int, as the value model says.
  Value(double d) noexcept;
  Value(float f) noexcept : Value(static_cast<double>(f)) {}
  Value(const char* s) : Value(String(s)) {}
  Value(std::string_view s) : Value(String(s)) {}
  Value(const std::string& s) : Value(String(s)) {}
  Value(const String& s) { if (!s.isNull()) v_ = s; }
  Value(String&& s) { if (!s.isNull()) v_ = std::move(s); }
  template <class T> requires std::is_base_of_v<Object, T>
  Value(const Ref<T>& o) { if (o) v_ = Ref<Object>(o); }
  template <class T> requires std::is_base_of_v<Object, T>
  Value(Ref<T>&& o) { if (o) v_ = Ref<Object>(std::move(o)); }
  // A Float that is never normalised to an Int (the reader of a typed Float field).
  static Value exactFloat(double d) noexcept { Value v; v.v_ = d; return v; }

  ValueKind kind() const noexcept { return static_cast<ValueKind>(v_.index()); }
  bool isNull() const noexcept { return v_.index() == 0; }
  bool isBool() const noexcept { return kind() == ValueKind::Bool; }
  bool isInt() const noexcept { return kind() == ValueKind::Int; }
  bool isFloat() const noexcept { return kind() == ValueKind::Float; }
  bool isNumber() const noexcept { return isInt() || isFloat(); }
  bool isString() const noexcept { return kind() == ValueKind::String; }
  bool isObject() const noexcept { return kind() == ValueKind::Object; }
  bool isFunction() const noexcept;
  // The container kind of an object value (Instance for class instances).
  ObjectKind objectKind() const noexcept;

  // Strict reads: the stored value of that kind, else the empty value.
  bool asBool() const noexcept { return isBool() && std::get<bool>(v_); }
  int32_t asInt() const noexcept { return isInt() ? std::get<int32_t>(v_) : 0; }
  const String& asString() const noexcept;
  const Ref<Object>& asObject() const noexcept;
  template <class T> Ref<T> as() const noexcept { return dynamicCast<T>(asObject()); }
  template <class T> bool is() const noexcept { return dynamic_cast<T*>(asObject().get()) != nullptr; }

  // Conversions as the Parts use them.
  double toFloat() const noexcept;   // Float, Int widened, Bool 1/0, anything else 0
  int32_t toInt() const noexcept;    // numbers truncated towards zero, Bool 1/0, else 0
  bool toBool() const noexcept;      // Bool, or a non-zero number
  String toText() const;             // the value's text form ("null" for null)

  // null equals only null; numbers by value; text by content; functions by binding;
  // everything else by identity.
  bool operator==(const Value& o) const noexcept;

 private:
  std::variant<std::monostate, bool, int32_t, double, String, Ref<Object>> v_;
};

using Args = std::span<const Value>;
using ValueList = std::vector<Value>;

}  // namespace rt
