#include "source/backend/ChartData.h"

#include "source/backend/BuiltInNoteTypes.h"

namespace backend::chart {

const Names& names() {
  static const Names n;
  return n;
}

namespace {
// Interned when the program loads, before any chart is read: the JSON reader then gives a
// chart's keys as these very strings, and lookups by them compare pointers.
[[maybe_unused]] const Names& internedAtLoad = names();
}  // namespace

rt::Ref<rt::Array<rt::String>> noteTypes = [] {
  auto list = rt::make<rt::Array<rt::String>>();
  for (const BuiltInNoteType& type : builtInNoteTypes()) list->push(type.name);
  return list;
}();

rt::String noteTypeNamed(const rt::Value& index) {
  if (!index.isNumber()) return rt::String();
  const int32_t i = rt::toInt(index.toFloat());
  return i >= 0 && i < noteTypes->length() ? noteTypes->get(i) : rt::String();
}

}  // namespace backend::chart
