// The fault handler's own calendar, which it needs since the C library's is not
// signal-safe, against the C library's. The handler itself is tested with the game's
// crash report.
#include <gtest/gtest.h>

#include <cstdint>
#include <ctime>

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
