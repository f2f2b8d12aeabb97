#pragma once
// Operators on values, by the runtime's number rules: Int arithmetic wraps at 32 bits,
// "/" always divides as Float, "+" with a String on either side joins text.
#include "platform/scriptkit/Syntax.h"
#include "runtime/Num.h"
#include "runtime/Value.h"

namespace scriptkit {

using syntax::Op;

// Arithmetic and bitwise operators (Add to BitXor).
rt::Value arith(Op op, const rt::Value& a, const rt::Value& b);
// Ordering (Lt, Le, Gt, Ge): numbers by value, strings by code points.
bool order(Op op, const rt::Value& a, const rt::Value& b);
rt::Value negate(const rt::Value& v);
rt::Value bitNot(const rt::Value& v);
// ++ and -- on a number.
rt::Value step(const rt::Value& v, int delta);

inline rt::Value addFast(const rt::Value& a, const rt::Value& b) {
  if (a.isInt() && b.isInt()) return rt::Value(rt::iadd(a.asInt(), b.asInt()));
  if (a.isNumber() && b.isNumber()) return rt::Value(a.toFloat() + b.toFloat());
  return arith(Op::Add, a, b);
}
inline rt::Value subFast(const rt::Value& a, const rt::Value& b) {
  if (a.isInt() && b.isInt()) return rt::Value(rt::isub(a.asInt(), b.asInt()));
  if (a.isNumber() && b.isNumber()) return rt::Value(a.toFloat() - b.toFloat());
  return arith(Op::Sub, a, b);
}
inline rt::Value mulFast(const rt::Value& a, const rt::Value& b) {
  if (a.isInt() && b.isInt()) return rt::Value(rt::imul(a.asInt(), b.asInt()));
  if (a.isNumber() && b.isNumber()) return rt::Value(a.toFloat() * b.toFloat());
  return arith(Op::Mul, a, b);
}
inline bool equalFast(const rt::Value& a, const rt::Value& b) {
  if (a.isInt() && b.isInt()) return a.asInt() == b.asInt();
  return a == b;
}

// The kind of a value in messages: "Int", "String", a class name...
std::string typeName(const rt::Value& v);

// The names scripts use for the basic types (Int, Float, String, Bool, Dynamic, Array,
// Map...) stand for values of this class.
class BasicType final : public rt::Object {
 public:
  enum Kind { Int, Float, String, Bool, Dynamic, Array, Map, Function, Enum, Class };
  BasicType(Kind k, const char* n) : kind(k), name(n) {}
  rt::String toString() const override { return rt::String(name); }
  const Kind kind;
  const char* const name;
  // The value of a basic type's name; null when the name is none.
  static rt::Value named(const rt::String& n);
};

// The value is of the type: a basic type, a class (or a subclass of it) or an enum.
bool isOfType(const rt::Value& v, const rt::Value& type);

}  // namespace scriptkit
