// Strict JSON: a text either reads or is refused; what reads writes back to a text that
// reads to the same thing.
#include <cstdlib>

#include "FuzzInput.h"
#include "runtime/Json.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vxfuzz::refusalsAllowed([&] {
    rt::Value value = rt::Json::parse(vxfuzz::view(data, size));
    rt::String once = rt::Json::stringify(value);
    rt::String twice = rt::Json::stringify(rt::Json::parse(once));
    if (once != twice) std::abort();
    rt::Json::stringify(value, "\t");
  });
  return 0;
}
