#include "runtime/Value.h"

#include <cmath>

#include "runtime/Function.h"
#include "runtime/Num.h"

namespace rt {

void Value::drop() noexcept {
  if (kind_ == ValueKind::String) std::launder(reinterpret_cast<String*>(u_.bytes))->~String();
  else if (kind_ == ValueKind::Object) std::launder(reinterpret_cast<Ref<Object>*>(u_.bytes))->~Ref<Object>();
  kind_ = ValueKind::Null;
}

void Value::assignCounted(const Value& o) {
  Value copy(o);
  *this = std::move(copy);
}

bool Value::isFunction() const noexcept { return isObject() && obj()->objectKind() == ObjectKind::Function; }

ObjectKind Value::objectKind() const noexcept { return isObject() ? obj().get()->objectKind() : ObjectKind::Instance; }

String Value::toText() const {
  // The same few texts again and again (a chart note's absent type reads "null"), shared.
  // Kept past the statics' tear-down at exit, which may still turn values into text.
  static const String& nullText = *new String(String::intern("null"));
  static const String& trueText = *new String(String::intern("true"));
  static const String& falseText = *new String(String::intern("false"));
  switch (kind()) {
    case ValueKind::Null: return nullText;
    case ValueKind::Bool: return u_.b ? trueText : falseText;
    case ValueKind::Int: return String(intToText(u_.i));
    case ValueKind::Float: return String(floatToText(u_.d));
    case ValueKind::String: return str();
    case ValueKind::Object: return obj()->toString();
  }
  return nullText;
}

bool Value::operator==(const Value& o) const noexcept {
  if (isNumber() && o.isNumber()) {
    if (isInt() && o.isInt()) return asInt() == o.asInt();
    return toFloat() == o.toFloat();
  }
  if (kind() != o.kind()) return false;
  switch (kind()) {
    case ValueKind::Null: return true;
    case ValueKind::Bool: return asBool() == o.asBool();
    case ValueKind::String: return asString() == o.asString();
    case ValueKind::Object: {
      Object* a = asObject().get();
      Object* b = o.asObject().get();
      if (a == b) return true;
      auto* fa = dynamic_cast<Function*>(a);
      auto* fb = dynamic_cast<Function*>(b);
      return fa && fb && fa->sameAs(*fb);
    }
    default: return false;
  }
}

String Function::toString() const { return String("<function>"); }

[[noreturn]] void throwNullFunction();

namespace {
// Only functions answer the Function kind, so no cast needs checking.
Function* functionOf(const Value& fn) {
  Object* o = fn.asObject().get();
  if (!o || o->objectKind() != ObjectKind::Function) throwNullFunction();
  return static_cast<Function*>(o);
}
}  // namespace

Value call(const Value& fn, Args args) {
  Ref<Function> keep(functionOf(fn));  // the call may drop the last other reference
  return keep->call(args);
}

double Function::callFloat(double x) {
  Ref<Function> keep(this);
  const Value arg(x);
  return keep->call(Args(&arg, 1)).toFloat();
}

// The function holds itself where it needs to (a plain function reads nothing after).
double callFloat(const Value& fn, double x) { return functionOf(fn)->callFloat(x); }

}  // namespace rt
