// The fault handler's own calendar, which it needs since the C library's is not
// signal-safe, against the C library's; and faults of two threads at once. The report
// itself is tested with the game's crash report.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <string>
#include <thread>
#include <vector>

#include "game/support/WorkingFolder.h"
#include "platform/gale/FaultGuard.h"

namespace {

void expectLikeTheLibrary(int64_t seconds) {
  const time_t t = static_cast<time_t>(seconds);
  tm expected{};
  ASSERT_TRUE(gmtime_r(&t, &expected));
  const gale::CalendarTime got = gale::FaultGuard::calendar(seconds);
  EXPECT_EQ(got.year, expected.tm_year + 1900) << seconds;
  EXPECT_EQ(got.month, expected.tm_mon + 1) << seconds;
  EXPECT_EQ(got.day, expected.tm_mday) << seconds;
  EXPECT_EQ(got.hour, expected.tm_hour) << seconds;
  EXPECT_EQ(got.minute, expected.tm_min) << seconds;
  EXPECT_EQ(got.second, expected.tm_sec) << seconds;
}

}  // namespace

TEST(FaultGuard, CalendarIsTheLibrarysUniversalTime) {
  // The epoch and the second before it, leap days of a 400th and of an ordinary year, the
  // day after a century's missing one, the end of a year.
  for (int64_t seconds : {0LL, -1LL, 951782400LL, 951868799LL, 1709164800LL, 4107542400LL, 1735689599LL, -2208988801LL})
    expectLikeTheLibrary(seconds);
  // A day and an hour apart, 1900 to 2200.
  for (int64_t seconds = -2208988800LL; seconds < 7258118400LL; seconds += 86400 + 3607) expectLikeTheLibrary(seconds);
}

namespace twofaults {

using PathFunction = void (*)(gale::FixedText&, const gale::CalendarTime&, int);
const char* const kHeading = "\nUncaught Signal: ";
const char* const kClosing = "\nthe closing text";

// The first fault's report holds at its path a while, or for ever, so the other thread's
// fault comes while the report is being written.
std::atomic<bool> pathAsked{false};
void slowPath(gale::FixedText& out, const gale::CalendarTime&, int attempt) {
  out.add("crash/fault").number(static_cast<uint64_t>(attempt)).add(".txt");
  const timespec pause{0, 300 * 1000 * 1000};
  if (!pathAsked.exchange(true)) nanosleep(&pause, nullptr);
}
void stuckPath(gale::FixedText&, const gale::CalendarTime&, int) {
  for (;;) pause();
}

[[gnu::noinline, gnu::no_sanitize("undefined")]] void writeThroughNull() {
  volatile int* volatile target = nullptr;
  *target = 1;
}

// Two threads, let go together, both write through null.
[[noreturn]] void faultTogether(PathFunction path) {
  alarm(30);  // a child that never ends is ended by the alarm, not left holding the test
  gale::FaultGuard::install({path, "crash", kHeading, kClosing, "Saved in ", "Not saved: "});
  std::atomic<bool> go{false};
  std::thread one([&] {
    while (!go) {}
    writeThroughNull();
  });
  std::thread two([&] {
    while (!go) {}
    writeThroughNull();
  });
  go = true;
  one.join();
  two.join();
  std::abort();
}

// The sanitizer's report, handed the fault after ours, exits with a code of its own.
bool endedBySegmentationFault(int status) {
  if (WIFSIGNALED(status)) return WTERMSIG(status) == SIGSEGV;
#if defined(VX_SANITIZE)
  return WIFEXITED(status) && WEXITSTATUS(status) != 0;
#else
  return false;
#endif
}

}  // namespace twofaults

TEST(FaultGuardDeathTest, ASecondThreadsFaultWaitsForTheWholeReportOfTheFirst) {
  using namespace twofaults;
  gametest::WorkingFolder folder;
  EXPECT_EXIT(faultTogether(slowPath), endedBySegmentationFault, "Saved in crash/fault1.txt\n");

  // One report, from its heading through the stack to its closing.
  ASSERT_EQ(folder.entries("crash"), std::vector<std::string>{"fault1.txt"});
  const std::string report = folder.read("crash/fault1.txt");
  EXPECT_EQ(report.rfind(std::string(kHeading) + "SIGSEGV (segmentation fault) at address 0x0\n", 0), 0u) << report;
  EXPECT_NE(report.find("writeThroughNull"), std::string::npos) << report;
  const std::string end = std::string(kClosing) + "\n";
  ASSERT_GE(report.size(), end.size());
  EXPECT_EQ(report.substr(report.size() - end.size()), end) << report;
}

TEST(FaultGuardDeathTest, AReportThatNeverFinishesHoldsASecondFaultOnlyForAWhile) {
  using namespace twofaults;
  gametest::WorkingFolder folder;
  const auto started = std::chrono::steady_clock::now();
  EXPECT_EXIT(faultTogether(stuckPath), testing::KilledBySignal(SIGSEGV),
              "Uncaught Signal: SIGSEGV \\(segmentation fault\\) while the report of an earlier fault was "
              "written, which did not finish\n");
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(20));
}
