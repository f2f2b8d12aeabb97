/*
 * Applies script operators to rt::Value operands and tests values against types. Each operator
 * looks at the kinds of its operands first, takes the Int path when both are Int and the Float
 * path for other numbers, and hands unsuitable kinds to fail with a message built by typeName. The
 * type names that scripts write become BasicType objects through BasicType::named, and isOfType
 * later recognises those objects beside classes and enums. The only state kept between calls is
 * the table of BasicType objects built on first use.
 */
#include "platform/scriptkit/Operators.h"

#include <cmath>

#include "platform/scriptkit/Interp.h"
#include "runtime/Enum.h"
#include "runtime/Reflect.h"

namespace scriptkit {

namespace {

const char* opText(Op op) {
  switch (op) {
    case Op::Add: return "+";
    case Op::Sub: return "-";
    case Op::Mul: return "*";
    case Op::Div: return "/";
    case Op::Mod: return "%";
    case Op::Shl: return "<<";
    case Op::Shr: return ">>";
    case Op::UShr: return ">>>";
    case Op::BitAnd: return "&";
    case Op::BitOr: return "|";
    case Op::BitXor: return "^";
    case Op::Lt: return "<";
    case Op::Le: return "<=";
    case Op::Gt: return ">";
    case Op::Ge: return ">=";
    default: return "?";
  }
}

[[noreturn]] void invalid(Op op, const rt::Value& a, const rt::Value& b) {
  fail("Cannot apply " + std::string(opText(op)) + " to " + typeName(a) + " and " + typeName(b));
}

}  // namespace

std::string typeName(const rt::Value& v) {
  switch (v.kind()) {
    case rt::ValueKind::Null: return "null";
    case rt::ValueKind::Bool: return "Bool";
    case rt::ValueKind::Int: return "Int";
    case rt::ValueKind::Float: return "Float";
    case rt::ValueKind::String: return "String";
    case rt::ValueKind::Object: break;
  }
  // Only Object values get this far, since every other kind has returned. A class or enum used as
  // a value gets a prefix, which tells it apart from an instance in messages.
  switch (v.objectKind()) {
    case rt::ObjectKind::Array: return "Array";
    case rt::ObjectKind::Record: return "record";
    case rt::ObjectKind::StringMap:
    case rt::ObjectKind::IntMap:
    case rt::ObjectKind::ObjectMap: return "Map";
    case rt::ObjectKind::Function: return "function";
    case rt::ObjectKind::Date: return "Date";
    case rt::ObjectKind::Class: return "class " + v.toText().text();
    case rt::ObjectKind::Enum: return "enum " + v.toText().text();
    case rt::ObjectKind::EnumValue: return v.as<rt::EnumValue>()->enumInfo()->name().text();
    default: break;
  }
  if (const rt::ClassInfo* c = v.asObject()->getClass()) return c->name().text();
  return "object";
}

rt::Value arith(Op op, const rt::Value& a, const rt::Value& b) {
  // This test comes before the number check so that one String is enough to join: 1 + "a" gives
  // "1a" instead of failing.
  if (op == Op::Add && (a.isString() || b.isString())) {
    if (a.isString() && b.isString()) return rt::Value(a.asString() + b.asString());
    return rt::Value(a.toText() + b.toText());
  }
  if (!a.isNumber() || !b.isNumber()) invalid(op, a, b);
  const bool ints = a.isInt() && b.isInt();
  switch (op) {
    case Op::Add: return ints ? rt::Value(rt::iadd(a.asInt(), b.asInt())) : rt::Value(a.toFloat() + b.toFloat());
    case Op::Sub: return ints ? rt::Value(rt::isub(a.asInt(), b.asInt())) : rt::Value(a.toFloat() - b.toFloat());
    case Op::Mul: return ints ? rt::Value(rt::imul(a.asInt(), b.asInt())) : rt::Value(a.toFloat() * b.toFloat());
    // There is no Int path here: 7 / 2 gives 3.5.
    case Op::Div: return rt::Value(a.toFloat() / b.toFloat());
    // fmod keeps the sign of the left side, so -5.5 % 2.0 gives -1.5.
    case Op::Mod: return ints ? rt::Value(rt::imod(a.asInt(), b.asInt())) : rt::Value(std::fmod(a.toFloat(), b.toFloat()));
    default: break;
  }
  // Bitwise operators work on the 32-bit Int of each side.
  const int32_t x = a.toInt(), y = b.toInt();
  // Left and unsigned right shifts go through uint32_t so that the sign bit is treated as plain
  // data. Masking with 31 keeps the count within 0 to 31: 1 << 33 shifts by 1 and gives 2, and -1
  // >>> 28 gives 15.
  const uint32_t ux = static_cast<uint32_t>(x);
  switch (op) {
    case Op::Shl: return rt::Value(static_cast<int32_t>(ux << (y & 31)));
    case Op::Shr: return rt::Value(x >> (y & 31));
    case Op::UShr: return rt::Value(static_cast<int32_t>(ux >> (y & 31)));
    case Op::BitAnd: return rt::Value(x & y);
    case Op::BitOr: return rt::Value(x | y);
    case Op::BitXor: return rt::Value(x ^ y);
    default: break;
  }
  // Reached with two numbers only when op lies outside Add to BitXor.
  invalid(op, a, b);
}

// Reduces both sides to c, which is -1, 0 or 1, and then reads the operator off its sign. A String
// against a number is refused, not converted.
bool order(Op op, const rt::Value& a, const rt::Value& b) {
  int c;
  if (a.isInt() && b.isInt()) {
    c = a.asInt() < b.asInt() ? -1 : a.asInt() > b.asInt() ? 1 : 0;
  } else if (a.isNumber() && b.isNumber()) {
    double x = a.toFloat(), y = b.toFloat();
    // Every ordering with NaN is false.
    if (std::isnan(x) || std::isnan(y)) return false;
    // With NaN both comparisons would fail and c would be 0, making <= and >= true, hence the
    // return above.
    c = x < y ? -1 : x > y ? 1 : 0;
  } else if (a.isString() && b.isString()) {
    c = a.asString() < b.asString() ? -1 : b.asString() < a.asString() ? 1 : 0;
  } else {
    invalid(op, a, b);
  }
  switch (op) {
    case Op::Lt: return c < 0;
    case Op::Le: return c <= 0;
    case Op::Gt: return c > 0;
    case Op::Ge: return c >= 0;
    default: return false;
  }
}

rt::Value negate(const rt::Value& v) {
  // Subtracting from 0 with wrapping leaves -2147483648 unchanged.
  if (v.isInt()) return rt::Value(rt::isub(0, v.asInt()));
  if (v.isFloat()) return rt::Value(-v.toFloat());
  fail("Cannot apply - to " + typeName(v));
}

rt::Value bitNot(const rt::Value& v) {
  if (v.isNumber()) return rt::Value(~v.toInt());
  fail("Cannot apply ~ to " + typeName(v));
}

// The sign of delta also picks the operator named in the error, so callers pass a positive value
// for ++ and a negative one for --.
rt::Value step(const rt::Value& v, int delta) {
  if (v.isInt()) return rt::Value(rt::iadd(v.asInt(), delta));
  if (v.isFloat()) return rt::Value(v.toFloat() + delta);
  fail(std::string("Cannot apply ") + (delta > 0 ? "++" : "--") + " to " + typeName(v));
}

rt::Value BasicType::named(const rt::String& n) {
  static const struct { const char* name; Kind kind; } table[] = {
      {"Int", Int}, {"Float", Float}, {"String", String}, {"Bool", Bool}, {"Dynamic", Dynamic}, {"Any", Dynamic},
      {"Array", Array}, {"Map", Map}, {"Function", Function}, {"Enum", Enum}, {"Class", Class},
  };
  // Built in the order of table, because the lookup below uses one index for both. "Dynamic" and
  // "Any" share a kind but are two separate objects.
  static std::vector<rt::Ref<BasicType>> values = [] {
    std::vector<rt::Ref<BasicType>> out;
    for (auto& row : table) out.push_back(rt::make<BasicType>(row.kind, row.name));
    return out;
  }();
  if (n.isNull()) return rt::Value();
  for (size_t i = 0; i < std::size(table); ++i)
    if (n == table[i].name) return rt::Value(values[i]);
  return rt::Value();
}

bool isOfType(const rt::Value& v, const rt::Value& type) {
  // Null belongs to no type, not even Dynamic.
  if (v.isNull()) return false;
  if (auto b = type.as<BasicType>()) {
    switch (b->kind) {
      case BasicType::Int: return v.isInt();
      // An Int also counts as a Float, but a Float is never an Int here.
      case BasicType::Float: return v.isNumber();
      case BasicType::String: return v.isString();
      case BasicType::Bool: return v.isBool();
      case BasicType::Dynamic: return true;
      case BasicType::Array: return v.objectKind() == rt::ObjectKind::Array && v.isObject();
      case BasicType::Map: {
        auto k = v.objectKind();
        return v.isObject() && (k == rt::ObjectKind::StringMap || k == rt::ObjectKind::IntMap || k == rt::ObjectKind::ObjectMap);
      }
      case BasicType::Function: return v.isFunction();
      case BasicType::Enum: return v.isObject() && v.objectKind() == rt::ObjectKind::Enum;
      case BasicType::Class: return v.isObject() && v.objectKind() == rt::ObjectKind::Class;
    }
    return false;
  }
  if (const rt::ClassInfo* c = rt::classInfoOf(type)) return rt::Type::isOfClass(v, c);
  if (auto e = type.as<rt::EnumType>()) {
    auto ev = v.as<rt::EnumValue>();
    return ev && ev->enumInfo() == e->info();
  }
  // A value that is no type at all gives false, not an error.
  return false;
}

}  // namespace scriptkit
