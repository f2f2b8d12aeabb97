#pragma once
// Reads the character editor's files share: elements of the character's number lists (0 past
// their end), fields of animation records (null when missing), drop-down ids as indices,
// and the plain label and camera list its pages use.
#include <cstdint>

#include "runtime/Array.h"
#include "runtime/Num.h"
#include "runtime/Reflect.h"
#include "vexel/VxBasic.h"
#include "vexel/VxCamera.h"
#include "vexel/text/VxText.h"

namespace states::editors::charedit {

template <class T>
T element(const rt::Ref<rt::Array<T>>& list, int32_t i) {
  return list && i >= 0 && i < list->length() ? list->get(i) : T(0);
}

inline rt::Value field(const rt::Value& record, const char* name) {
  return record.isNull() ? rt::Value() : rt::Reflect::field(record, name);
}

inline rt::String textOf(const rt::Value& v) { return v.isNull() ? rt::String() : v.toText(); }

// A drop-down id as an index; 0 when it does not read as one.
inline int32_t idIndex(const rt::String& id) { return id.isNull() ? 0 : rt::parseInt(id.view()).value_or(0); }

// A page's caption: the default size, no field width.
inline vexel::text::VxText::Ref label(double x, double y, const char* text) {
  return rt::make<vexel::text::VxText>(x, y, 0, text);
}

inline vexel::CameraList onlyOn(const rt::Ref<vexel::VxCamera>& camera) {
  auto list = rt::make<rt::Array<rt::Ref<vexel::VxCamera>>>();
  list->push(camera);
  return list;
}

}  // namespace states::editors::charedit
