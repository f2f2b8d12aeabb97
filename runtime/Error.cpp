#include "runtime/Error.h"

namespace rt {

// Out of line, so that its own frame is the one left out: the stack starts where the
// error was raised.
[[gnu::noinline]] Thrown::Thrown(Value value)
    : value_(std::move(value)), text_(value_.toText().text()), taken_(CallStack::here(1)) {}

const std::vector<StackEntry>& Thrown::stack() const {
  if (!named_) {
    stack_ = taken_.entries();
    named_ = true;
  }
  return stack_;
}

void throwValue(const Value& value) { throw Thrown(value); }
void throwError(const String& message) { throw Thrown(Value(message)); }
void throwNullObject() { throw Thrown(Value("Null Object Reference")); }
void throwNullFunction() { throw Thrown(Value("Null Function Pointer")); }
void throwInvalidField(const String& name) { throw Thrown(Value(String("Invalid field:") + name)); }
void throwInvalidCast() { throw Thrown(Value("Invalid Cast")); }

Value caughtValue(const std::exception& e) {
  if (auto* t = dynamic_cast<const Thrown*>(&e)) return t->value();
  return Value(e.what());
}

}  // namespace rt
