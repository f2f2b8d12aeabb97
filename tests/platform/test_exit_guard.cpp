// The ways out that never wait: a lost display ends the process at once, and a
// termination request ends it even when nothing answers the quit it asks for. Each case
// runs in a forked child.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>

#include "platform/gale/ExitGuard.h"

namespace {

using gale::ExitGuard;

// An exit handler that would show an ordinary exit: code 5 instead of the guard's.
void exitHandlersRan() { _exit(5); }

void saysAskedToQuit(int) {
  static const char text[] = "asked to quit\n";
  (void)::write(STDERR_FILENO, text, sizeof text - 1);
}

// A main thread that never comes back to its event loop (or an exit that takes its
// time); 99 when it gets out.
[[noreturn]] void stuckFor(double seconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < end) {
  }
  _exit(99);
}

// The processor time of the children this process has waited for: a child stopped at once
// spun little of its own, however long a loaded machine kept it on the clock.
double childrenSeconds() {
  rusage used{};
  getrusage(RUSAGE_CHILDREN, &used);
  return static_cast<double>(used.ru_utime.tv_sec + used.ru_stime.tv_sec) +
         static_cast<double>(used.ru_utime.tv_usec + used.ru_stime.tv_usec) * 1e-6;
}

TEST(ExitGuardDeathTest, ADisplayErrorEndsTheProcessAtOnceWithOneWithoutItsExitHandlers) {
  XErrorEvent event{};
  event.type = 0;
  event.error_code = BadWindow;
  event.request_code = 130;
  event.minor_code = 3;
  EXPECT_EXIT(
      {
        std::atexit(exitHandlersRan);
        ExitGuard::onDisplayError(nullptr, &event);
      },
      testing::ExitedWithCode(1), "The display refused a request \\(.*request 130\\.3\\).*the game ends");
  EXPECT_EXIT(
      {
        std::atexit(exitHandlersRan);
        ExitGuard::onDisplayConnectionLost(nullptr);
      },
      testing::ExitedWithCode(1), "The connection to the display was lost; the game ends");
}

TEST(ExitGuardDeathTest, ATerminationRequestNobodyAnswersEndsTheProcessAfterItsGrace) {
  const auto start = std::chrono::steady_clock::now();
  const double spunBefore = childrenSeconds();
  EXPECT_EXIT(
      {
        signal(SIGTERM, saysAskedToQuit);  // the video system's handler: a quit request
        ExitGuard::watchTermination(1);
        raise(SIGTERM);
        stuckFor(10);
      },
      testing::ExitedWithCode(ExitGuard::kTerminatedCode), "asked to quit");
  // The grace is the clock's, which a loaded machine only lengthens; the stuck child spun
  // for about that long at most.
  const double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_GE(waited, 0.9);
  EXPECT_LT(childrenSeconds() - spunBefore, 5);
}

// The ordinary exit's own work (saves synced to a loaded disk, teardown) outlasting the
// grace: once the event loop has taken the quit, the process ends by itself.
TEST(ExitGuardDeathTest, AQuitTakenLeavesTheOrdinaryExitItsTimeWhenTheRequestCameFirstOrAfter) {
  for (const bool requestFirst : {true, false}) {
    EXPECT_EXIT(
        {
          signal(SIGTERM, saysAskedToQuit);
          ExitGuard::watchTermination(1);
          if (requestFirst) raise(SIGTERM);
          ExitGuard::quitTaken();
          if (!requestFirst) raise(SIGTERM);
          stuckFor(1.4);
        },
        testing::ExitedWithCode(99), "asked to quit")
        << (requestFirst ? "the request, then the quit" : "the quit, then the request");
  }
  // A further request still ends it at once.
  const double spunBefore = childrenSeconds();
  EXPECT_EXIT(
      {
        signal(SIGTERM, saysAskedToQuit);
        ExitGuard::watchTermination(30);
        raise(SIGTERM);
        ExitGuard::quitTaken();
        raise(SIGTERM);
        stuckFor(10);
      },
      testing::ExitedWithCode(ExitGuard::kTerminatedCode), "asked to quit");
  EXPECT_LT(childrenSeconds() - spunBefore, 5);
}

TEST(ExitGuardDeathTest, ASecondTerminationRequestEndsTheProcessAtOnce) {
  const double spunBefore = childrenSeconds();
  EXPECT_EXIT(
      {
        signal(SIGTERM, saysAskedToQuit);
        ExitGuard::watchTermination(30);
        raise(SIGTERM);
        raise(SIGTERM);
        stuckFor(10);
      },
      testing::ExitedWithCode(ExitGuard::kTerminatedCode), "asked to quit");
  EXPECT_LT(childrenSeconds() - spunBefore, 5);
}

TEST(ExitGuardDeathTest, WithoutAHandlerToAskATerminationRequestEndsTheProcessAtOnce) {
  EXPECT_EXIT(
      {
        signal(SIGTERM, SIG_DFL);
        ExitGuard::watchTermination(30);
        raise(SIGTERM);
        stuckFor(10);
      },
      testing::ExitedWithCode(ExitGuard::kTerminatedCode), "");
}

}  // namespace
