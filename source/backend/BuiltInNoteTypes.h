#pragma once
// The note types every chart may use without a file of their own: the chart editor lists
// them, a note takes their settings when given one, and a hit asks what its type plays.
#include <cstddef>
#include <span>

#include "runtime/String.h"

namespace backend {

struct BuiltInNoteType {
  const char* name;
  // On the note.
  const char* animSuffix = nullptr;  // added to the sing animation
  bool gfNote = false;               // sung by the girlfriend
  bool hurts = false;                // to be avoided: a hit counts as a miss and plays "hurt"
  bool silent = false;               // no sing and no miss animation
  // On a hit.
  bool hey = false;  // the singer's hey (the girlfriend's cheer) where it has one
};

// In the editor's order; the first, with no name, is a plain note.
std::span<const BuiltInNoteType> builtInNoteTypes();
// The built-in type of the name, null for any other (a plain note's empty name included).
const BuiltInNoteType* findBuiltInNoteType(const rt::String& name);

}  // namespace backend
