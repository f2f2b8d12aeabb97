#pragma once
// The two-way name tables of a set of input codes (key codes, gamepad input ids):
// built once from the names, read with a name in any letter case.
#include <cstdint>
#include <initializer_list>
#include <utility>

#include "runtime/Map.h"

namespace vexel::input {

class VxInputNames {
 public:
  VxInputNames(std::initializer_list<std::pair<const char*, int32_t>> names);

  rt::Ref<rt::StringMap<int32_t>> fromStringMap = rt::make<rt::StringMap<int32_t>>();
  rt::Ref<rt::IntMap<rt::String>> toStringMap = rt::make<rt::IntMap<rt::String>>();

  // The code of the upper-cased name (null reads as ""); -1 for a name not listed.
  int32_t fromString(const rt::String& name) const;
  // The name of a code; a null String for codes without one.
  rt::String toString(int32_t code) const;
};

}  // namespace vexel::input

// One entry of a (name, code) X-list as a VxInputNames entry.
#define VX_INPUT_NAME_ENTRY(name, code) {#name, code},
