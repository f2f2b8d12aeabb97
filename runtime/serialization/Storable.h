#pragma once
// The classes and enums a save file may name. Reading a file makes instances of the
// types it names, so only types that opted in are made; a file naming any other type
// reads as unreadable. Writing refuses the same types, so nothing is written that
// could not be read back.
#include "runtime/Enum.h"
#include "runtime/Reflect.h"

namespace rt::serialization::Storable {

// Registration by dotted name; the type itself may be registered later (lookups
// happen when a file is read).
void addClass(const String& name);
void addEnum(const String& name);

bool isClass(const String& name);
bool isEnum(const String& name);

// The registered type of that name, or null when it is not storable or not known.
const ClassInfo* findClass(const String& name);
const EnumInfo* findEnum(const String& name);

}  // namespace rt::serialization::Storable
