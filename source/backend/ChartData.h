#pragma once
// Reads of chart records by field name, for the chart editor and the song's set-up: the
// names interned once (the editor's frame loop walks every section before the shown one
// each frame), reads that give null for a missing record, field or element instead of
// throwing, and the built-in note types a chart names by number.
#include <cstdint>

#include "runtime/Array.h"
#include "runtime/Record.h"
#include "runtime/Reflect.h"

namespace backend::chart {

struct Names {
  rt::String notes = rt::String::intern("notes");
  rt::String events = rt::String::intern("events");
  rt::String bpm = rt::String::intern("bpm");
  rt::String song = rt::String::intern("song");
  rt::String speed = rt::String::intern("speed");
  rt::String needsVoices = rt::String::intern("needsVoices");
  rt::String sectionNotes = rt::String::intern("sectionNotes");
  rt::String sectionBeats = rt::String::intern("sectionBeats");
  rt::String mustHitSection = rt::String::intern("mustHitSection");
  rt::String gfSection = rt::String::intern("gfSection");
  rt::String altAnim = rt::String::intern("altAnim");
  rt::String changeBPM = rt::String::intern("changeBPM");
};
const Names& names();

// Chart records are JSON records (read straight, as the frame loop reads every earlier
// section's fields each frame); anything else goes through reflection.
inline rt::Value field(const rt::Value& record, const rt::String& name) {
  if (record.isObject() && record.objectKind() == rt::ObjectKind::Record) {
    const rt::Value* v = static_cast<const rt::Record*>(record.asObject().get())->find(name);
    return v ? *v : rt::Value();
  }
  return rt::Reflect::field(record, name);
}
inline bool flag(const rt::Value& record, const rt::String& name) { return field(record, name).toBool(); }
// The list, when the value is one of the chart's lists; null otherwise.
inline rt::Ref<rt::DynArray> list(const rt::Value& v) { return v.as<rt::DynArray>(); }
inline int32_t length(const rt::Value& v) {
  auto a = v.as<rt::ArrayBase>();
  return a ? a->length() : 0;
}
inline rt::Value at(const rt::Value& v, int32_t i) {
  auto a = v.as<rt::ArrayBase>();
  return a ? a->getValue(i) : rt::Value();
}
// Whether the list has an element at i (a stored null counts as absent, as the chart's
// readers test it).
inline bool has(const rt::Value& v, int32_t i) { return !at(v, i).isNull(); }
// An entry is an event entry exactly when it has no element 2.
inline bool isEvent(const rt::Value& entry) { return !has(entry, 2); }
// The built-in note types, by number (scripts know the list as ChartingState.noteTypeList).
extern rt::Ref<rt::Array<rt::String>> noteTypes;
// The built-in type a chart names by number; null past the end of the list (or for a
// value that is no number).
rt::String noteTypeNamed(const rt::Value& index);

// A new list of the values.
inline rt::Ref<rt::DynArray> listOf(std::initializer_list<rt::Value> values) { return rt::make<rt::DynArray>(values); }

}  // namespace backend::chart
