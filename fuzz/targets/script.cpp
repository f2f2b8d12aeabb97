// Script texts (mods' scripts): a text compiles to a runnable unit (parsed, its names
// resolved, its evaluation nodes built) or is refused with a parse error. Nothing runs:
// a script may loop for ever by right.
#include "FuzzInput.h"
#include "platform/scriptkit/Compile.h"
#include "platform/scriptkit/Lexer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const rt::String name("fuzz.hx");
  vxfuzz::refusalsAllowed([&] {
    try {
      scriptkit::compileText(vxfuzz::view(data, size), &name);
    } catch (const scriptkit::ParseError&) {
    }
  });
  return 0;
}
