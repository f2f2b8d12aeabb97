/*
 * Formats a value with its source position and passes it to the current hook, or to standardTrace
 * when none is set. One mutex guards the hook, the active capture and the writing of lines, so a
 * cut line and its note stay together. The mutex is not recursive, so hooks and text conversion
 * run outside it.
 */
#include "runtime/Trace.h"

#include <cstdio>
#include <mutex>

#include "runtime/LongText.h"

namespace rt {

namespace {

// Never destroyed: objects torn down at exit may still hand a hook back.
std::mutex& traceMutex() {
  static auto* m = new std::mutex;
  return *m;
}
TraceHook& currentHook() {
  static auto* hook = new TraceHook;
  return *hook;
}
TraceCapture* gCapture = nullptr;  // guarded by traceMutex

const char* baseName(const char* path) {
  const char* name = path ? path : "";
  for (const char* p = name; *p; ++p) {
    if (*p == '/' || *p == '\\') name = p + 1;
  }
  return name;
}

}  // namespace

std::string formatTrace(const Value& value, const TracePos& pos) {
  std::string out = baseName(pos.file);
  out += ':';
  out += std::to_string(pos.line);
  out += ": ";
  out += value.toText().text();
  for (const Value& v : pos.customParams) {
    out += ", ";
    out += v.toText().text();
  }
  return out;
}

void standardTrace(const Value& value, const TracePos& pos) {
  std::vector<std::string> lines{formatTrace(value, pos)};
  const CharacterPrefix kept = characterPrefix(lines[0], kMostLineCharacters);
  if (kept.bytes < lines[0].size()) {
    lines[0].resize(kept.bytes);
    // The note goes on a line of its own at the same position, without the further values.
    lines.push_back(formatTrace(Value(String(cutNote(kept.characters, kMostLineCharacters))), TracePos{pos.file, pos.line, {}}));
  }
  std::lock_guard<std::mutex> lock(traceMutex());
  for (std::string& line : lines) {
    if (gCapture) {
      gCapture->lines_.push_back(std::move(line));
      continue;
    }
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stdout);
  }
  if (!gCapture) std::fflush(stdout);
}

void trace(const Value& value, const TracePos& pos) {
  TraceHook hook;
  {
    std::lock_guard<std::mutex> lock(traceMutex());
    // Copied so that the hook runs unlocked: it may itself trace or change the hook, which would
    // otherwise deadlock.
    hook = currentHook();
  }
  if (hook) hook(value, pos);
  else standardTrace(value, pos);
}

void trace(const Value& value, const char* file, int line) { trace(value, TracePos{file, line, {}}); }

TraceHook setTraceHook(TraceHook hook) {
  std::lock_guard<std::mutex> lock(traceMutex());
  TraceHook previous = std::move(currentHook());
  currentHook() = std::move(hook);
  // An empty stored hook means the standard one, so the caller gets a callable hook either way and
  // can set it back.
  return previous ? previous : TraceHook(standardTrace);
}

TraceHook traceHook() {
  std::lock_guard<std::mutex> lock(traceMutex());
  return currentHook() ? currentHook() : TraceHook(standardTrace);
}

TraceCapture::TraceCapture() {
  std::lock_guard<std::mutex> lock(traceMutex());
  // Captures nest: the newest takes the lines and its destructor brings the previous one back, so
  // they must end in reverse order.
  previous_ = gCapture;
  gCapture = this;
}

TraceCapture::~TraceCapture() {
  std::lock_guard<std::mutex> lock(traceMutex());
  gCapture = previous_;
}

std::vector<std::string> TraceCapture::lines() const {
  std::lock_guard<std::mutex> lock(traceMutex());
  return lines_;
}

}  // namespace rt
