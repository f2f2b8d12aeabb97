/*
 * Fills a name-to-code map and its reverse, then looks codes and names up in them.
 */
#include "vexel/input/VxInputNames.h"

namespace vexel::input {

VxInputNames::VxInputNames(std::initializer_list<std::pair<const char*, int32_t>> names) {
  for (auto& [name, code] : names) fromStringMap->set(rt::String(name), code);
  for (const auto& [name, code] : *fromStringMap) toStringMap->set(code, name);
}

// The lookup upper-cases the name but the constructor stores names as given, so only names listed
// in upper case can be found.
int32_t VxInputNames::fromString(const rt::String& name) const {
  rt::String upper = name.isNull() ? rt::String("") : name.toUpperCase();
  return fromStringMap->exists(upper) ? fromStringMap->get(upper) : -1;
}

rt::String VxInputNames::toString(int32_t code) const {
  auto found = toStringMap->find(code);
  return found ? *found : rt::String();
}

}  // namespace vexel::input
