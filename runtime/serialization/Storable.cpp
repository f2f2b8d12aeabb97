/*
 * Keeps one process-wide set of opted-in class names and another of enum names, each read and
 * changed under one mutex. A lookup asks the runtime's registry only once the name is found in the
 * matching set, so a type the registry knows but nobody added here still comes back as null.
 */
#include "runtime/serialization/Storable.h"

#include <mutex>
#include <string>
#include <unordered_set>

namespace rt::serialization::Storable {

namespace {
struct Names {
  std::mutex lock;
  std::unordered_set<std::string> classes;
  std::unordered_set<std::string> enums;
};
Names& names() {
  // Built on the first call, so static initialisers in other source files can register names in
  // whatever order they run.
  static Names n;
  return n;
}
bool listed(const std::unordered_set<std::string>& set, const String& name) {
  if (name.isNull()) return false;
  std::lock_guard<std::mutex> guard(names().lock);
  return set.count(name.bytes()) != 0;
}
}  // namespace

void addClass(const String& name) {
  if (name.isNull()) return;
  std::lock_guard<std::mutex> guard(names().lock);
  names().classes.insert(name.bytes());
}

void addEnum(const String& name) {
  if (name.isNull()) return;
  std::lock_guard<std::mutex> guard(names().lock);
  names().enums.insert(name.bytes());
}

bool isClass(const String& name) { return listed(names().classes, name); }
bool isEnum(const String& name) { return listed(names().enums, name); }

const ClassInfo* findClass(const String& name) { return isClass(name) ? ClassRegistry::find(name) : nullptr; }
const EnumInfo* findEnum(const String& name) { return isEnum(name) ? EnumRegistry::find(name) : nullptr; }

}  // namespace rt::serialization::Storable
