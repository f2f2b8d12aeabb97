#pragma once
// Note-type files: "custom_notetypes/" + type + ".txt", one property setting per line
// ("path = value" or "path: value"), parsed once per type until the cache is cleared and
// applied by name to the notes of that type.
#include "runtime/Array.h"
#include "runtime/Map.h"
#include "runtime/Record.h"
#include "runtime/Reflect.h"

namespace backend {

// One parsed line: {property: list of path parts, value: Bool, null, Int, Float or String}.
using NoteTypeProperties = rt::Array<rt::Ref<rt::Record>>;

class NoteTypesConfig : public rt::Object {
  RT_CLASS(NoteTypesConfig, rt::Object, "backend.NoteTypesConfig")
 public:
  static rt::Ref<rt::StringMap<rt::Ref<NoteTypeProperties>>> noteTypesData;

  // The type's lines, read now and cached (a missing file caches an empty list).
  static rt::Ref<NoteTypeProperties> loadNoteTypeData(const rt::String& name);
  // Sets the type's properties on the note; a line that fails is reported and skipped.
  static void applyNoteTypeData(const rt::Value& note, const rt::String& name);
  static void clearNoteTypesData();
  // 'text' or "text", false, null, true, an Int (hexadecimal with 0x), else a Float.
  static rt::Value _interpretValue(const rt::String& value);
  // Reads one path part ("name", "name[2]", "name[0][1]") of the object, or sets it.
  static rt::Value _propCheckArray(const rt::Value& obj, const rt::String& slice, bool setProp = false,
                                   const rt::Value& valueToSet = rt::Value());
};

}  // namespace backend
