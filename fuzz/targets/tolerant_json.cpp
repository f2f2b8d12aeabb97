// The relaxed JSON of hand-edited data files: every text reads or is refused, and what
// reads is written as strict JSON that the strict reader takes.
#include "FuzzInput.h"
#include "runtime/Json.h"
#include "runtime/TolerantJson.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vxfuzz::refusalsAllowed([&] {
    rt::Value value = rt::TolerantJson::parse(vxfuzz::view(data, size));
    rt::Json::parse(rt::Json::stringify(value));
  });
  return 0;
}
