#pragma once
// What every fuzz target shares: the input as the kinds of value the readers take, and
// the rule that a reader's own refusal (a thrown error) is an answer, not a fault.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/Bytes.h"
#include "runtime/Error.h"
#include "runtime/String.h"

namespace vxfuzz {

inline std::string_view view(const uint8_t* data, size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// Text as a file read from disk gives it: the bytes as they are, valid UTF-8 or not.
inline rt::String text(const uint8_t* data, size_t size) { return rt::String(std::string(view(data, size))); }

inline rt::Ref<rt::Bytes> bytes(const uint8_t* data, size_t size) {
  return rt::make<rt::Bytes>(std::vector<uint8_t>(data, data + size));
}

// Runs a read; the system's own thrown errors are a reader's answer to bad input. Any
// other exception (an allocation failure, a library's length error) escapes and counts
// as a fault, as do crashes, sanitizer reports, leaks and hangs.
template <class F>
void refusalsAllowed(F&& read) {
  try {
    read();
  } catch (const rt::Thrown&) {
  }
}

}  // namespace vxfuzz
