#pragma once
// Diagnostic lines: a value written to standard output with the source position of
// the trace call, as "File.cpp:12: text" (further values follow, joined by ", ").
//
// trace() goes through a replaceable hook, so the engine log can take traces over and
// hand them back; the standard hook writes the line.
#include <functional>
#include <string>
#include <vector>

#include "runtime/Value.h"

namespace rt {

struct TracePos {
  const char* file = "";  // as __FILE__ gives it; the line shows only the file name
  int line = 0;
  ValueList customParams;  // the values after the first
};

using TraceHook = std::function<void(const Value&, const TracePos&)>;

void trace(const Value& value, const TracePos& pos);
void trace(const Value& value, const char* file, int line);
template <class... More>
void traceAt(const char* file, int line, const Value& value, More&&... more) {
  trace(value, TracePos{file, line, ValueList{Value(std::forward<More>(more))...}});
}

// The hook trace() calls; setting an empty one restores the standard hook. Returns
// the hook it replaced.
TraceHook setTraceHook(TraceHook hook);
TraceHook traceHook();
void standardTrace(const Value& value, const TracePos& pos);
// The line the standard hook writes, without its line break.
std::string formatTrace(const Value& value, const TracePos& pos);

// For tests: while one exists, the standard hook's lines are collected here instead
// of reaching standard output.
class TraceCapture {
 public:
  TraceCapture();
  ~TraceCapture();
  TraceCapture(const TraceCapture&) = delete;
  TraceCapture& operator=(const TraceCapture&) = delete;
  std::vector<std::string> lines() const;

 private:
  TraceCapture* previous_;
  std::vector<std::string> lines_;
  friend void standardTrace(const Value&, const TracePos&);
};

}  // namespace rt

#define RT_TRACE(...) ::rt::traceAt(__FILE__, __LINE__, __VA_ARGS__)
