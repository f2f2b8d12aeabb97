#pragma once
// Reports of native faults: a segmentation fault, bus error, arithmetic error, illegal
// instruction or abort writes a report file (what happened, then the stack as far as it
// can be read), names it in one line on standard error, and the process ends by the same
// signal. A signal handler may call only async-signal-safe functions, so everything it
// needs is made at installation: its settings, an alternate stack (a stack overflow is
// caught too, on the installing thread) and the stack reader's library. One report is
// written: a fault on another thread meanwhile waits for it and for the process's end
// (a few seconds each at most; a report that does not finish is said on standard error
// and the process ends by the later signal).
#include <cstddef>
#include <cstdint>

namespace gale {

// Text put together in storage of a fixed size without allocating, so a signal handler
// can build it; what does not fit is dropped. The text stays zero-terminated.
class FixedText {
 public:
  FixedText(char* storage, size_t capacity);
  FixedText& add(const char* text);
  // Decimal, padded with zeros to at least `digits`.
  FixedText& number(uint64_t value, int digits = 1);
  // "0x" and lowercase digits.
  FixedText& hex(uint64_t value);
  const char* text() const { return storage_; }
  size_t size() const { return size_; }
  void clear();

 private:
  char* storage_;
  size_t capacity_;
  size_t size_ = 0;
};

// A calendar time; month 1 to 12.
struct CalendarTime {
  int year, month, day, hour, minute, second;
};

class FaultGuard {
 public:
  // What the report is made of; the texts must live as long as the process (literals).
  struct Report {
    // Puts the report file's path for the local time of the fault into out; attempt
    // counts from 1 and grows while the path is taken. Runs in the handler: it may only
    // do what is async-signal-safe.
    void (*path)(FixedText& out, const CalendarTime& local, int attempt);
    const char* folder;    // made when missing
    const char* heading;   // the report's start, before the signal's name
    const char* closing;   // the report's end, after the stack
    const char* savedIn;   // the line on standard error, before the file's path
    const char* notSaved;  // the same when no file could be written, before the reason
  };

  // Handlers for the five signals, on every thread. A handler that was in place before
  // (a sanitizer's) still gets the fault after the report. Installed again, only the
  // settings change.
  static void install(const Report& report);

  // The calendar time of seconds since the epoch, taken as universal time: the handler
  // adds the local offset read at installation (a daylight-saving change while the
  // program runs is not seen), since the local time functions are not signal-safe.
  static CalendarTime calendar(int64_t seconds);
};

}  // namespace gale
