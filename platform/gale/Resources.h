#pragma once
// The resource store: named byte blocks compiled into the program, filled once during
// static initialisation and read-only afterwards. Names match exactly (case and all).
#include <cstddef>
#include <cstdint>
#include <vector>

#include "runtime/Bytes.h"

namespace gale {

class Resources {
 public:
  struct Block {
    const char* name;
    const unsigned char* data;
    size_t size;
  };

  // Registers a table of blocks that lives for the whole run; a later block of an
  // existing name replaces the earlier one. Returns true so it can seed a static.
  static bool addBlocks(const Block* blocks, size_t count);
  // A fresh copy of the named block's bytes, or null when no block has that name.
  static rt::Ref<rt::Bytes> get(const rt::String& name);
  static bool exists(const rt::String& name);
  // Every block name, in name order.
  static std::vector<rt::String> names();
};

}  // namespace gale
