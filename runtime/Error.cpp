#include "runtime/Error.h"

#include <cxxabi.h>
#include <execinfo.h>

#include <cstdlib>
#include <memory>

namespace rt {

std::vector<std::string> captureStack(int skipFrames) {
  void* frames[64];
  int n = backtrace(frames, 64);
  std::vector<std::string> out;
  std::unique_ptr<char*, decltype(&std::free)> symbols(backtrace_symbols(frames, n), &std::free);
  if (!symbols) return out;
  for (int i = 1 + skipFrames; i < n; ++i) {
    // "module(mangled+offset) [address]": show the demangled function when there is one.
    std::string line = symbols.get()[i];
    auto open = line.find('(');
    auto plus = line.find('+', open);
    if (open != std::string::npos && plus != std::string::npos && plus > open + 1) {
      std::string mangled = line.substr(open + 1, plus - open - 1);
      int status = 0;
      std::unique_ptr<char, decltype(&std::free)> name(
          abi::__cxa_demangle(mangled.c_str(), nullptr, nullptr, &status), &std::free);
      if (status == 0 && name) line = name.get();
      else line = mangled;
    }
    out.push_back(std::move(line));
  }
  return out;
}

Thrown::Thrown(Value value) : value_(std::move(value)), text_(value_.toText().text()), stack_(captureStack(1)) {}

std::string Thrown::stackText() const {
  std::string out;
  for (auto& f : stack_) out += "Called from " + f + "\n";
  return out;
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
