#include "runtime/Error.h"

#include <cxxabi.h>
#include <execinfo.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace rt {

namespace {

std::vector<void*> captureFrames(int skipFrames) {
  void* frames[64];
  int n = backtrace(frames, 64);
  // This frame and the caller's capturing frames are left out.
  const int first = std::min(n, 2 + skipFrames);
  return std::vector<void*>(frames + first, frames + n);
}

std::vector<std::string> nameFrames(const std::vector<void*>& frames) {
  std::vector<std::string> out;
  if (frames.empty()) return out;
  std::unique_ptr<char*, decltype(&std::free)> symbols(
      backtrace_symbols(const_cast<void* const*>(frames.data()), static_cast<int>(frames.size())), &std::free);
  if (!symbols) return out;
  for (size_t i = 0; i < frames.size(); ++i) {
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

}  // namespace

std::vector<std::string> captureStack(int skipFrames) { return nameFrames(captureFrames(skipFrames)); }

Thrown::Thrown(Value value) : value_(std::move(value)), text_(value_.toText().text()), frames_(captureFrames(0)) {}

const std::vector<std::string>& Thrown::stack() const {
  if (!named_) {
    stack_ = nameFrames(frames_);
    named_ = true;
  }
  return stack_;
}

std::string Thrown::stackText() const {
  std::string out;
  for (auto& f : stack()) out += "Called from " + f + "\n";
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
