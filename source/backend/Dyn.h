#pragma once
// Reads of the song model's records by name (charts, sections, note entries, stage and
// character files): a null record or list is the null-object error where the data says
// so, a missing field reads as null.
#include "runtime/Array.h"
#include "runtime/Reflect.h"

namespace backend::dyn {

// The field of a record or object; null when it is missing; a null target throws.
inline rt::Value get(const rt::Value& target, const rt::String& name) {
  if (target.isNull()) rt::throwNullObject();
  return rt::Reflect::field(target, name);
}

// The length of a list; a null list throws, anything that is no list has none.
inline int32_t length(const rt::Value& list) {
  if (list.isNull()) rt::throwNullObject();
  auto a = list.as<rt::ArrayBase>();
  return a ? a->length() : 0;
}

// The element of a list (null outside it); a null list throws.
inline rt::Value at(const rt::Value& list, int32_t index) { return rt::Reflect::getIndex(list, index); }

// A flag read from data: true, or a number other than 0.
inline bool isTrue(const rt::Value& v) { return v.toBool(); }

// A list of numbers as Floats, element by element (null stays null).
inline rt::Ref<rt::Array<double>> floats(const rt::Value& v) { return rt::Array<double>::convertFrom(v); }

}  // namespace backend::dyn
