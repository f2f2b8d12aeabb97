#pragma once
// The achievement registry: the definitions, the unlocked keys and the progress
// values, kept in the engine's default save. Static state only.
#include <cstdint>

#include "runtime/Array.h"
#include "runtime/Map.h"
#include "runtime/Record.h"
#include "runtime/Reflect.h"

namespace backend {

class Achievements : public rt::Object {
  RT_CLASS(Achievements, rt::Object, "backend.Achievements")
 public:
  // Definitions by key (records with "name", "description", "maxScore"...).
  static rt::Ref<rt::StringMap<rt::Ref<rt::Record>>> achievements;
  static rt::Ref<rt::StringMap<double>> variables;
  static rt::Ref<rt::Array<rt::String>> achievementsUnlocked;
  static bool _firstLoad;
  static int32_t _sortID;
  static int32_t _originalLength;  // built-in definitions + 1 once init ran; -1 before

  // Registers the built-in definitions (the game has none).
  static void init();
  // Reads the unlocked keys and progress from the default save, once per run; before
  // the save is bound it only builds the registry and the next call tries again.
  static void load();
  // Writes the unlocked keys and progress into the default save's data; no flush.
  static void save();
  // An achievement of that name is defined.
  static bool exists(const rt::String& name);
  // Marks it unlocked (once) and writes the unlocked keys into the default save.
  static void unlock(const rt::String& name);
};

}  // namespace backend
