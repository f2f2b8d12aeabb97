#include "platform/gale/FaultGuard.h"

#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <string.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <ucontext.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <ctime>
#include <iterator>

namespace gale {

FixedText::FixedText(char* storage, size_t capacity) : storage_(storage), capacity_(capacity) { clear(); }

void FixedText::clear() {
  size_ = 0;
  if (capacity_ > 0) storage_[0] = '\0';
}

FixedText& FixedText::add(const char* text) {
  for (; text && *text && size_ + 1 < capacity_; ++text) storage_[size_++] = *text;
  if (capacity_ > 0) storage_[size_] = '\0';
  return *this;
}

FixedText& FixedText::number(uint64_t value, int digits) {
  char reversed[24];
  int n = 0;
  do {
    reversed[n++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value > 0);
  for (; n < digits && n < static_cast<int>(sizeof reversed); ++n) reversed[n] = '0';
  char text[25];
  for (int i = 0; i < n; ++i) text[i] = reversed[n - 1 - i];
  text[n] = '\0';
  return add(text);
}

FixedText& FixedText::hex(uint64_t value) {
  char text[19] = "0x";
  int n = 0;
  char reversed[16];
  do {
    reversed[n++] = "0123456789abcdef"[value & 15];
    value >>= 4;
  } while (value > 0);
  for (int i = 0; i < n; ++i) text[2 + i] = reversed[n - 1 - i];
  text[2 + n] = '\0';
  return add(text);
}

CalendarTime FaultGuard::calendar(int64_t seconds) {
  int64_t days = seconds / 86400;
  int64_t rest = seconds % 86400;
  if (rest < 0) {
    rest += 86400;
    --days;
  }
  // Days to a date in the proleptic Gregorian calendar, in eras of 400 years that start
  // on the 1st of March (the leap day then ends a year).
  days += 719468;
  const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const int64_t dayOfEra = days - era * 146097;
  const int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const int64_t shiftedMonth = (5 * dayOfYear + 2) / 153;
  CalendarTime t{};
  t.day = static_cast<int>(dayOfYear - (153 * shiftedMonth + 2) / 5 + 1);
  t.month = static_cast<int>(shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9);
  t.year = static_cast<int>(yearOfEra + era * 400 + (t.month <= 2 ? 1 : 0));
  t.hour = static_cast<int>(rest / 3600);
  t.minute = static_cast<int>(rest / 60 % 60);
  t.second = static_cast<int>(rest % 60);
  return t;
}

namespace {

constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr size_t kAlternateStackSize = size_t{64} * 1024;
constexpr int kMaxFrames = 128;
constexpr int kMaxAttempts = 1000;
// How long a fault on another thread waits for the first one's report to be written, and
// then for the process to end: a report whose writer stopped must not hold it for ever.
constexpr int kWaitMilliseconds = 3000;

FaultGuard::Report settings{};
struct sigaction before[std::size(kSignals)]{};
long utcOffset = 0;
// The handler's storage: it runs once per process.
char pathStorage[4096];
char lineStorage[4096];
void* frames[kMaxFrames];
// The thread writing the report, and whether it is written.
std::atomic<pid_t> reporter{0};
std::atomic<bool> reportWritten{false};

const char* signalText(int signal) {
  switch (signal) {
    case SIGSEGV: return "SIGSEGV (segmentation fault)";
    case SIGBUS: return "SIGBUS (bus error)";
    case SIGFPE: return "SIGFPE (arithmetic error)";
    case SIGILL: return "SIGILL (illegal instruction)";
    case SIGABRT: return "SIGABRT (abort)";
    default: return "unknown signal";
  }
}

void writeAll(int fd, const char* text, size_t left) {
  while (left > 0) {
    const ssize_t n = ::write(fd, text, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    text += n;
    left -= static_cast<size_t>(n);
  }
}

void writeAll(int fd, const char* text) { writeAll(fd, text, strlen(text)); }

void setDefault(int signal) {
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(signal, &action, nullptr);
}

// The stack reader starts in the handler; the interrupted code's frame is the one at the
// context's instruction, when it is found.
int faultingFrame(void* const* stack, int count, const void* context) {
  if (!context) return 0;
  const auto* machine = &static_cast<const ucontext_t*>(context)->uc_mcontext;
#if defined(__x86_64__)
  const auto pc = static_cast<uintptr_t>(machine->gregs[REG_RIP]);
#elif defined(__aarch64__)
  const auto pc = static_cast<uintptr_t>(machine->pc);
#else
  (void)machine;
  return 0;
#endif
  for (int i = 0; i < count; ++i)
    if (reinterpret_cast<uintptr_t>(stack[i]) == pc) return i;
  return 0;
}

void writeReport(int signal, const siginfo_t* info, const void* context) {
  const FaultGuard::Report& report = settings;
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  const CalendarTime local = FaultGuard::calendar(static_cast<int64_t>(now.tv_sec) + utcOffset);

  if (report.folder) mkdir(report.folder, 0777);  // one that exists stays as it is
  FixedText path(pathStorage, sizeof pathStorage);
  int fd = -1;
  for (int attempt = 1; attempt <= kMaxAttempts; ++attempt) {
    path.clear();
    report.path(path, local, attempt);
    fd = open(path.text(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);  // a taken name keeps its file
    if (fd >= 0 || errno != EEXIST) break;
  }
  const int failure = errno;
  const int out = fd >= 0 ? fd : STDERR_FILENO;  // without a file the report still reaches someone

  FixedText what(lineStorage, sizeof lineStorage);
  what.add(report.heading).add(signalText(signal));
  if (info && info->si_code > 0) what.add(" at address ").hex(reinterpret_cast<uintptr_t>(info->si_addr));
  else if (info) what.add(" sent by process ").number(static_cast<uint64_t>(info->si_pid));
  writeAll(out, what.add("\n").text());
  const int count = backtrace(frames, kMaxFrames);
  const int first = faultingFrame(frames, count, context);
  backtrace_symbols_fd(frames + first, count - first, out);
  writeAll(out, report.closing);
  writeAll(out, "\n");
  if (fd >= 0) close(fd);

  FixedText line(lineStorage, sizeof lineStorage);
  const char* shown = path.text();
  if (shown[0] == '.' && shown[1] == '/') shown += 2;
  if (fd >= 0) {
    line.add(report.savedIn).add(shown);
  } else {
    const char* reason = strerrordesc_np(failure);
    line.add(report.notSaved).add(shown).add(": ").add(reason ? reason : "unknown error");
  }
  writeAll(STDERR_FILENO, line.add("\n").text());
}

// The previous handler (a sanitizer's report) after ours; the default action ends the
// process when it does not.
void handOver(int signal, siginfo_t* info, void* context) {
  for (size_t i = 0; i < std::size(kSignals); ++i) {
    if (kSignals[i] != signal) continue;
    const struct sigaction& was = before[i];
    if (was.sa_flags & SA_SIGINFO) {
      if (was.sa_sigaction) was.sa_sigaction(signal, info, context);
    } else if (was.sa_handler != SIG_DFL && was.sa_handler != SIG_IGN && was.sa_handler) {
      was.sa_handler(signal);
    }
  }
}

[[noreturn]] void endBy(int signal) {
  for (int s : kSignals) setDefault(s);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal);
  pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
  raise(signal);
  _exit(128 + signal);
}

// Sleeps until the flag is set or the wait's time is up; whether it was set.
bool waitFor(const std::atomic<bool>* flag) {
  const timespec step{0, 10 * 1000 * 1000};
  for (int waited = 0; waited < kWaitMilliseconds; waited += 10) {
    if (flag && flag->load()) return true;
    nanosleep(&step, nullptr);
  }
  return flag && flag->load();
}

// A fault on another thread while the first one's report is written: the report's end
// ends the process. When it does not come, this fault says so and ends it.
[[noreturn]] void awaitReport(int signal) {
  if (waitFor(&reportWritten)) {
    waitFor(nullptr);  // the hand-over that follows it (a sanitizer's report) ends the process
    endBy(signal);
  }
  char storage[512];  // the stopped report may still be using the handler's own
  FixedText line(storage, sizeof storage);
  line.add(settings.heading).add(signalText(signal)).add(" while the report of an earlier fault was written,");
  writeAll(STDERR_FILENO, line.add(" which did not finish\n").text());
  endBy(signal);
}

void onFault(int signal, siginfo_t* info, void* context) {
  const pid_t self = gettid();
  pid_t first = 0;
  if (!reporter.compare_exchange_strong(first, self)) {
    if (first != self) awaitReport(signal);
    // Sent from outside meanwhile, it lets the report go on; a fault in the handler's own
    // steps leaves nothing more to do.
    if (info && info->si_code <= 0) return;
    endBy(signal);
  }
  writeReport(signal, info, context);
  reportWritten = true;
  handOver(signal, info, context);
  endBy(signal);
}

// A thread that has one already (a sanitizer gives each thread its own) keeps it.
void giveAlternateStack() {
  stack_t current{};
  if (sigaltstack(nullptr, &current) == 0 && !(current.ss_flags & SS_DISABLE)) return;
  const size_t size = std::max<size_t>(kAlternateStackSize, SIGSTKSZ);
  void* memory = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (memory == MAP_FAILED) return;
  stack_t stack{};
  stack.ss_sp = memory;
  stack.ss_size = size;
  if (sigaltstack(&stack, nullptr) != 0) munmap(memory, size);
}

}  // namespace

void FaultGuard::install(const Report& report) {
  settings = report;
  static const bool installed = [] {
    void* probe[1];
    backtrace(probe, 1);  // loads the unwinder's library, which the handler could not
    const time_t now = time(nullptr);
    tm parts{};
    if (localtime_r(&now, &parts)) utcOffset = parts.tm_gmtoff;
    giveAlternateStack();
    struct sigaction action {};
    action.sa_sigaction = onFault;
    // It stays in place and nothing is held back while it runs: a second fault, on this
    // thread or another, comes to it too instead of ending the process mid-report.
    action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_NODEFER;
    sigemptyset(&action.sa_mask);
    for (size_t i = 0; i < std::size(kSignals); ++i) sigaction(kSignals[i], &action, &before[i]);
    return true;
  }();
  (void)installed;
}

}  // namespace gale
