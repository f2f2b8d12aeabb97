#pragma once
// Thrown values. Any value can be thrown; the C++ exception carries it together with
// the call stack at the throw point, which the crash handler prints.
#include <exception>
#include <string>
#include <vector>

#include "runtime/CallStack.h"
#include "runtime/Value.h"

namespace rt {

class Thrown : public std::exception {
 public:
  explicit Thrown(Value value);
  const Value& value() const noexcept { return value_; }
  // The thrown value's text ("Null Object Reference", a message, a value's text form).
  const char* what() const noexcept override { return text_.c_str(); }
  // The call stack taken at the throw, innermost first; named on first use, since many
  // thrown values are caught and dropped without it.
  const std::vector<StackEntry>& stack() const;

 private:
  Value value_;
  std::string text_;
  CallStack taken_;
  mutable std::vector<StackEntry> stack_;
  mutable bool named_ = false;
};

[[noreturn]] void throwValue(const Value& value);
[[noreturn]] void throwError(const String& message);  // throws the String itself
[[noreturn]] void throwInvalidField(const String& name);  // "Invalid field:" + name
[[noreturn]] void throwInvalidCast();                     // "Invalid Cast"

// The thrown value of any exception a caller caught: the value of a Thrown, the
// message of another std::exception.
Value caughtValue(const std::exception& e);

}  // namespace rt
