#pragma once
// Errors the display kit throws: objects of their own classes (rather than bare
// messages), so handlers can tell them from thrown strings.
#include <cstdint>

#include "runtime/Error.h"
#include "runtime/Object.h"
#include "runtime/String.h"

namespace prism {

class Error : public rt::Object {
 public:
  explicit Error(rt::String message, int32_t errorID = 0) : message_(std::move(message)), errorID_(errorID) {}
  const rt::String& message() const { return message_; }
  int32_t errorID() const { return errorID_; }
  // The class name, then the message: "RangeError: The supplied index is out of bounds".
  rt::String toString() const override { return rt::String(std::string(kind()) + ": " + message_.text()); }

 protected:
  virtual const char* kind() const { return "Error"; }

 private:
  rt::String message_;
  int32_t errorID_;
};

class ArgumentError : public Error {
 public:
  using Error::Error;
 protected:
  const char* kind() const override { return "ArgumentError"; }
};

class RangeError : public Error {
 public:
  using Error::Error;
 protected:
  const char* kind() const override { return "RangeError"; }
};

template <class E>
[[noreturn]] void raise(const char* message, int32_t errorID = 0) {
  const rt::Ref<E> error = rt::make<E>(rt::String(message), errorID);
  rt::throwValue(rt::Value(error));
}

}  // namespace prism
