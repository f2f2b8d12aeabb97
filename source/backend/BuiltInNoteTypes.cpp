/*
 * Keeps the built-in note types in one constant table, handed out whole as a span or searched by
 * name from front to back.
 */
#include "source/backend/BuiltInNoteTypes.h"

namespace backend {

namespace {

constexpr BuiltInNoteType kTypes[] = {
    {.name = ""},
    {.name = "Alt Animation", .animSuffix = "-alt"},
    {.name = "Hey!", .hey = true},
    {.name = "Hurt Note", .hurts = true},
    {.name = "GF Sing", .gfNote = true},
    {.name = "No Animation", .silent = true},
};

}  // namespace

std::span<const BuiltInNoteType> builtInNoteTypes() { return kTypes; }

const BuiltInNoteType* findBuiltInNoteType(const rt::String& name) {
  // Needed because the table's first entry has an empty name and would otherwise match.
  if (name.isNull() || name.empty()) return nullptr;
  for (const BuiltInNoteType& type : kTypes)
    if (name == type.name) return &type;
  return nullptr;
}

}  // namespace backend
