#pragma once
// Text to a runnable unit: parse, resolve names, build evaluation nodes.
#include <string_view>

#include "platform/scriptkit/Interp.h"

namespace scriptkit {

// Throws ParseError for a fault in the text; name is the text's in messages (kept by
// the interpreter, which outlives every run of the unit).
rt::Ref<Unit> compileText(std::string_view text, const rt::String* name);

}  // namespace scriptkit
