#pragma once
// Scope analysis: every name becomes a local slot, a variable of an enclosing function
// (then kept in a shared cell), or an interpreter variable looked up by name.
#include "platform/scriptkit/Syntax.h"

namespace scriptkit {

// Annotates the tree in place; faults (break outside a loop) throw ParseError.
void resolve(syntax::Tree& tree);

}  // namespace scriptkit
