#pragma once
// The arguments of one script callback, read by position: a missing or nil argument
// takes the default the callback gives, else 0, false or null.
#include <cmath>

#include "runtime/Array.h"
#include "runtime/Num.h"
#include "runtime/Record.h"
#include "runtime/Value.h"

namespace veradid {

class ScriptArgs {
 public:
  explicit ScriptArgs(rt::Args args) : args_(args) {}

  const rt::Value& operator[](size_t i) const {
    static const rt::Value none;
    return i < args_.size() ? args_[i] : none;
  }
  bool given(size_t i) const { return !(*this)[i].isNull(); }
  size_t size() const { return args_.size(); }

  // Text of the argument (a number takes its shortest form); null when missing.
  rt::String text(size_t i) const { return given(i) ? (*this)[i].toText() : rt::String(); }
  rt::String textOr(size_t i, const rt::String& fallback) const { return given(i) ? (*this)[i].toText() : fallback; }
  bool flag(size_t i, bool fallback = false) const { return given(i) ? (*this)[i].toBool() : fallback; }
  // The input, file and sub-state callbacks read a switch by its integer value: 0.5 is off.
  bool wholeFlag(size_t i, bool fallback = false) const { return given(i) ? (*this)[i].toInt() != 0 : fallback; }
  double number(size_t i, double fallback = 0) const {
    if (!given(i)) return fallback;
    const rt::Value& v = (*this)[i];
    if (v.isString()) return rt::parseFloat(v.asString().view());
    return v.toFloat();
  }
  int32_t integer(size_t i, int32_t fallback = 0) const {
    if (!given(i)) return fallback;
    const double n = number(i);
    // Beyond 32 bits it wraps, as the game's Int does.
    return std::isfinite(n) ? rt::toInt(n) : 0;
  }
  // A list argument; a Lua table without entries arrives as an empty record and reads as
  // an empty list.
  rt::Ref<rt::DynArray> list(size_t i) const {
    const rt::Value& v = (*this)[i];
    if (auto array = v.as<rt::DynArray>()) return array;
    if (auto record = v.as<rt::Record>(); record && record->size() == 0) return rt::make<rt::DynArray>();
    return nullptr;
  }
  rt::Ref<rt::Array<rt::String>> texts(size_t i) const {
    rt::Ref<rt::DynArray> values = list(i);
    if (!values) return nullptr;
    auto out = rt::make<rt::Array<rt::String>>();
    for (int32_t k = 0; k < values->length(); ++k) out->push(values->get(k).isNull() ? rt::String() : values->get(k).toText());
    return out;
  }

 private:
  rt::Args args_;
};

}  // namespace veradid
