#pragma once
// Script text to a syntax tree; faults throw ParseError with their line.
#include <string_view>

#include "platform/scriptkit/Lexer.h"
#include "platform/scriptkit/Syntax.h"

namespace scriptkit {

// Parses a whole text as the top-level code of a run.
void parseProgram(std::string_view text, syntax::Tree& tree);

}  // namespace scriptkit
