#pragma once
// Thrown values. Any value can be thrown; the C++ exception carries it together with
// the call stack at the throw point, which the crash handler prints.
#include <exception>
#include <string>
#include <vector>

#include "runtime/Value.h"

namespace rt {

class Thrown : public std::exception {
 public:
  explicit Thrown(Value value);
  const Value& value() const noexcept { return value_; }
  // The thrown value's text ("Null Object Reference", a message, a value's text form).
  const char* what() const noexcept override { return text_.c_str(); }
  // Named on first use: many thrown values are caught and dropped without it.
  const std::vector<std::string>& stack() const;
  std::string stackText() const;  // one "Called from ..." line per frame

 private:
  Value value_;
  std::string text_;
  std::vector<void*> frames_;
  mutable std::vector<std::string> stack_;
  mutable bool named_ = false;
};

[[noreturn]] void throwValue(const Value& value);
[[noreturn]] void throwError(const String& message);  // throws the String itself
[[noreturn]] void throwInvalidField(const String& name);  // "Invalid field:" + name
[[noreturn]] void throwInvalidCast();                     // "Invalid Cast"

// The thrown value of any exception a caller caught: the value of a Thrown, the
// message of another std::exception.
Value caughtValue(const std::exception& e);

// The current call stack, innermost first, without the capturing frames.
std::vector<std::string> captureStack(int skipFrames = 0);

}  // namespace rt
