#pragma once
// The dynamic value: what scripts, reflection, JSON data and widget events pass around.
#include <bit>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <new>
#include <span>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "runtime/Num.h"
#include "runtime/Object.h"
#include "runtime/String.h"

namespace rt {

class Function;

enum class ValueKind : uint8_t { Null, Bool, Int, Float, String, Object };

// A tagged union: null, Bool, Int and Float are copied and dropped inline; a String or
// an object is one counted pointer, moved by its bits.
class Value {
 public:
  Value() noexcept = default;
  Value(std::nullptr_t) noexcept {}
  Value(bool b) noexcept : kind_(ValueKind::Bool) { u_.raw = b ? 1 : 0; }
  // Any integer becomes an Int; wider ones keep their low 32 bits.
  template <class I> requires(std::is_integral_v<I> && !std::is_same_v<I, bool> && !std::is_same_v<I, char>)
  Value(I i) noexcept : kind_(ValueKind::Int) { u_.raw = static_cast<uint32_t>(i); }
  // A whole Float from -1 to 255 is held as an Int, as the value model says.
  Value(double d) noexcept {
    if (d >= -1.0 && d <= 255.0 && d == static_cast<double>(static_cast<int32_t>(d))) {
      kind_ = ValueKind::Int;
      u_.raw = static_cast<uint32_t>(static_cast<int32_t>(d));
    } else {
      kind_ = ValueKind::Float;
      u_.raw = std::bit_cast<uint64_t>(d);
    }
  }
  Value(float f) noexcept : Value(static_cast<double>(f)) {}
  Value(const char* s) : Value(String(s)) {}
  Value(std::string_view s) : Value(String(s)) {}
  Value(const std::string& s) : Value(String(s)) {}
  Value(const String& s) { if (!s.isNull()) { kind_ = ValueKind::String; new (u_.bytes) String(s); } }
  Value(String&& s) { if (!s.isNull()) { kind_ = ValueKind::String; new (u_.bytes) String(std::move(s)); } }
  template <class T> requires std::is_base_of_v<Object, T>
  Value(const Ref<T>& o) { if (o) { kind_ = ValueKind::Object; new (u_.bytes) Ref<Object>(o); } }
  template <class T> requires std::is_base_of_v<Object, T>
  Value(Ref<T>&& o) { if (o) { kind_ = ValueKind::Object; new (u_.bytes) Ref<Object>(std::move(o)); } }
  // A Float that is never normalised to an Int (the reader of a typed Float field).
  static Value exactFloat(double d) noexcept {
    Value v;
    v.kind_ = ValueKind::Float;
    v.u_.raw = std::bit_cast<uint64_t>(d);
    return v;
  }

  // The whole payload is written and read at once (never a part of it after another
  // width), so a value just made is read back without a stall.
  [[gnu::always_inline]] Value(const Value& o) : kind_(o.kind_) {
    if (kind_ == ValueKind::String) new (u_.bytes) String(o.str());
    else if (kind_ == ValueKind::Object) new (u_.bytes) Ref<Object>(o.obj());
    else u_.raw = o.u_.raw;
  }
  [[gnu::always_inline]] Value(Value&& o) noexcept : kind_(o.kind_) {
    u_.raw = o.u_.raw;
    o.kind_ = ValueKind::Null;
  }
  [[gnu::always_inline]] Value& operator=(const Value& o) {
    if (kind_ < ValueKind::String && o.kind_ < ValueKind::String) {
      kind_ = o.kind_;
      u_.raw = o.u_.raw;
    } else if (this != &o) {
      assignCounted(o);
    }
    return *this;
  }
  [[gnu::always_inline]] Value& operator=(Value&& o) noexcept {
    if (this != &o) {
      if (kind_ >= ValueKind::String) drop();
      kind_ = o.kind_;
      u_.raw = o.u_.raw;
      o.kind_ = ValueKind::Null;
    }
    return *this;
  }
  [[gnu::always_inline]] ~Value() { if (kind_ >= ValueKind::String) drop(); }

  ValueKind kind() const noexcept { return kind_; }
  bool isNull() const noexcept { return kind_ == ValueKind::Null; }
  bool isBool() const noexcept { return kind_ == ValueKind::Bool; }
  bool isInt() const noexcept { return kind_ == ValueKind::Int; }
  bool isFloat() const noexcept { return kind_ == ValueKind::Float; }
  bool isNumber() const noexcept { return isInt() || isFloat(); }
  bool isString() const noexcept { return kind_ == ValueKind::String; }
  bool isObject() const noexcept { return kind_ == ValueKind::Object; }
  bool isFunction() const noexcept;
  // The container kind of an object value (Instance for class instances).
  ObjectKind objectKind() const noexcept;

  // Strict reads: the stored value of that kind, else the empty value.
  bool asBool() const noexcept { return isBool() && u_.b; }
  int32_t asInt() const noexcept { return isInt() ? u_.i : 0; }
  const String& asString() const noexcept;
  const Ref<Object>& asObject() const noexcept;
  template <class T> Ref<T> as() const noexcept { return dynamicCast<T>(asObject()); }
  template <class T> bool is() const noexcept { return dynamic_cast<T*>(asObject().get()) != nullptr; }

  // Conversions as the Parts use them.
  // Float, Int widened, Bool 1/0, anything else 0
  double toFloat() const noexcept {
    switch (kind_) {
      case ValueKind::Float: return u_.d;
      case ValueKind::Int: return u_.i;
      case ValueKind::Bool: return u_.b ? 1.0 : 0.0;
      default: return 0.0;
    }
  }
  // Numbers truncated towards zero, Bool 1/0, else 0
  int32_t toInt() const noexcept {
    switch (kind_) {
      case ValueKind::Int: return u_.i;
      case ValueKind::Float: return rt::toInt(u_.d);
      case ValueKind::Bool: return u_.b ? 1 : 0;
      default: return 0;
    }
  }
  // Bool, or a non-zero number
  bool toBool() const noexcept {
    switch (kind_) {
      case ValueKind::Bool: return u_.b;
      case ValueKind::Int: return u_.i != 0;
      case ValueKind::Float: return u_.d != 0.0;
      default: return false;
    }
  }
  String toText() const;             // the value's text form ("null" for null)

  // null equals only null; numbers by value; text by content; functions by binding;
  // everything else by identity.
  bool operator==(const Value& o) const noexcept;

 private:
  static_assert(sizeof(String) == sizeof(void*) && sizeof(Ref<Object>) == sizeof(void*),
                "a String and a Ref are one pointer each, so a move copies its bits");
  const String& str() const noexcept { return *std::launder(reinterpret_cast<const String*>(u_.bytes)); }
  const Ref<Object>& obj() const noexcept { return *std::launder(reinterpret_cast<const Ref<Object>*>(u_.bytes)); }
  void drop() noexcept;  // releases the String or object
  void assignCounted(const Value& o);  // a copy where either side counts references

  ValueKind kind_ = ValueKind::Null;
  union Payload {
    bool b;
    int32_t i;
    double d;
    uint64_t raw;
    alignas(8) unsigned char bytes[8];
  } u_{.raw = 0};
};

inline const String& Value::asString() const noexcept {
  static const String none;
  return isString() ? str() : none;
}

inline const Ref<Object>& Value::asObject() const noexcept {
  static const Ref<Object> none;
  return isObject() ? obj() : none;
}

using Args = std::span<const Value>;
using ValueList = std::vector<Value>;

}  // namespace rt
