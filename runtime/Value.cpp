#include "runtime/Value.h"

#include <cmath>

#include "runtime/Function.h"
#include "runtime/Num.h"

namespace rt {

Value::Value(double d) noexcept {
  if (d >= -1.0 && d <= 255.0 && d == std::floor(d)) v_ = static_cast<int32_t>(d);
  else v_ = d;
}

bool Value::isFunction() const noexcept {
  return isObject() && std::get<Ref<Object>>(v_)->objectKind() == ObjectKind::Function;
}

ObjectKind Value::objectKind() const noexcept {
  return isObject() ? std::get<Ref<Object>>(v_).get()->objectKind() : ObjectKind::Instance;
}

const String& Value::asString() const noexcept {
  static const String none;
  return isString() ? std::get<String>(v_) : none;
}

const Ref<Object>& Value::asObject() const noexcept {
  static const Ref<Object> none;
  return isObject() ? std::get<Ref<Object>>(v_) : none;
}

double Value::toFloat() const noexcept {
  switch (kind()) {
    case ValueKind::Float: return std::get<double>(v_);
    case ValueKind::Int: return std::get<int32_t>(v_);
    case ValueKind::Bool: return std::get<bool>(v_) ? 1.0 : 0.0;
    default: return 0.0;
  }
}

int32_t Value::toInt() const noexcept {
  switch (kind()) {
    case ValueKind::Float: return rt::toInt(std::get<double>(v_));
    case ValueKind::Int: return std::get<int32_t>(v_);
    case ValueKind::Bool: return std::get<bool>(v_) ? 1 : 0;
    default: return 0;
  }
}

bool Value::toBool() const noexcept {
  switch (kind()) {
    case ValueKind::Bool: return std::get<bool>(v_);
    case ValueKind::Int: return std::get<int32_t>(v_) != 0;
    case ValueKind::Float: return std::get<double>(v_) != 0.0;
    default: return false;
  }
}

String Value::toText() const {
  switch (kind()) {
    case ValueKind::Null: return String("null");
    case ValueKind::Bool: return String(std::get<bool>(v_) ? "true" : "false");
    case ValueKind::Int: return String(intToText(std::get<int32_t>(v_)));
    case ValueKind::Float: return String(floatToText(std::get<double>(v_)));
    case ValueKind::String: return std::get<String>(v_);
    case ValueKind::Object: return std::get<Ref<Object>>(v_)->toString();
  }
  return String("null");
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

Value call(const Value& fn, Args args) {
  auto* f = dynamic_cast<Function*>(fn.asObject().get());
  if (!f) throwNullFunction();
  Ref<Function> keep(f);  // the call may drop the last other reference
  return keep->call(args);
}

}  // namespace rt
