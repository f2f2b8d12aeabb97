#pragma once
// Text to a runnable unit: parse, resolve names, build evaluation nodes.
#include <string_view>

#include "platform/scriptkit/Interp.h"

namespace scriptkit {

// Throws ParseError for a fault in the text.
rt::Ref<Unit> compileText(std::string_view text);

}  // namespace scriptkit
