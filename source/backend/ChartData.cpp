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
  // Compared before it is made an Int, which would wrap a number far past the list into it.
  const double i = index.toFloat();
  if (!index.isNumber() || !(i >= 0 && i < noteTypes->length())) return rt::String();
  return noteTypes->get(static_cast<int32_t>(i));
}

}  // namespace backend::chart
