/*
 * Checks dates first and trace lines after them. The date tests fix the local zone through the TZ
 * variable, so that parts, text and parsing can be compared with written values on any machine.
 * The trace tests collect lines in a TraceCapture, which receives what is traced while it is the
 * innermost one alive, and compare them whole. Both the zone and the trace hook are state shared
 * by the process, so a test that changes one has to put it back.
 */
#include <gtest/gtest.h>

#include "support/ThrownText.h"

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>

#include "runtime/Date.h"
#include "runtime/Error.h"
#include "runtime/LongText.h"
#include "runtime/Trace.h"

using namespace rt;

namespace {

using vxtest::thrownText;

// Local time under a fixed zone for the test's duration (POSIX zone strings need no
// zone database).
class InZone {
 public:
  // The old value is copied before setenv, which may invalidate the pointer getenv gave. had_
  // tells a variable that was unset from one that was empty, and tzset makes the C library read
  // the new zone.
  explicit InZone(const char* tz) {
    const char* old = std::getenv("TZ");
    had_ = old != nullptr;
    if (had_) old_ = old;
    ::setenv("TZ", tz, 1);
    ::tzset();
  }
  ~InZone() {
    if (had_) ::setenv("TZ", old_.c_str(), 1);
    else ::unsetenv("TZ");
    ::tzset();
  }

 private:
  bool had_ = false;
  std::string old_;
};

}  // namespace

TEST(Date, IsADateObject) {
  auto d = Date::fromTime(0);
  EXPECT_EQ(d->objectKind(), ObjectKind::Date);
  EXPECT_EQ(Value(d).objectKind(), ObjectKind::Date);
}

TEST(Date, LocalPartsFollowTheZone) {
  struct Case { const char* tz; double ms; const char* text; int weekday; };
  // POSIX zones count westward: JST-9 is nine hours ahead of UTC and EST5 five hours behind.
  // Weekdays start at 0 for Sunday, so the Thursday of the epoch is 4. In the last row the 999
  // milliseconds don't show in the text, but getTime still returns them.
  const Case cases[] = {
      {"UTC0", 0, "1970-01-01 00:00:00", 4},
      {"JST-9", 0, "1970-01-01 09:00:00", 4},
      {"EST5", 0, "1969-12-31 19:00:00", 3},
      {"UTC0", -1, "1969-12-31 23:59:59", 3},  // before the epoch rounds down
      {"UTC0", 1722693909999, "2024-08-03 14:05:09", 6},
  };
  for (const auto& c : cases) {
    InZone zone(c.tz);
    auto d = Date::fromTime(c.ms);
    EXPECT_EQ(d->toString().text(), c.text) << c.tz << " " << c.ms;
    EXPECT_EQ(d->getDay(), c.weekday) << c.tz << " " << c.ms;
    EXPECT_EQ(d->getTime(), c.ms);
  }
}

TEST(Date, LocalConstructionRoundTripsAndRollsOver) {
  // Months count from 0, so 7 is August. The parts are local, so the time is nine hours less than
  // the same parts would give in UTC.
  InZone zone("JST-9");
  auto d = Date::local(2024, 7, 3, 14, 5, 9);
  EXPECT_EQ(d->getTime(), 1722693909000.0 - 9 * 3600 * 1000.0);
  EXPECT_EQ(d->getFullYear(), 2024);
  EXPECT_EQ(d->getMonth(), 7);
  EXPECT_EQ(d->getDate(), 3);
  EXPECT_EQ(d->getHours(), 14);
  EXPECT_EQ(d->getMinutes(), 5);
  EXPECT_EQ(d->getSeconds(), 9);
  // Parts out of range carry into the next larger one: month 12 is January of the next year, the
  // 30th of February 2024 is one day past the 29th, and second -1 is the last second of the day
  // before.
  EXPECT_EQ(Date::local(2023, 12, 1)->toString(), "2024-01-01 00:00:00");
  EXPECT_EQ(Date::local(2024, 1, 30)->toString(), "2024-03-01 00:00:00");  // leap year
  EXPECT_EQ(Date::local(2023, 1, 29)->toString(), "2023-03-01 00:00:00");
  EXPECT_EQ(Date::local(2024, 0, 1, 0, 0, -1)->toString(), "2023-12-31 23:59:59");
}

TEST(Date, FromString) {
  InZone zone("EST5");
  EXPECT_EQ(Date::fromString("2024-08-03 14:05:09")->toString(), "2024-08-03 14:05:09");
  EXPECT_EQ(Date::fromString("1980-01-01")->toString(), "1980-01-01 00:00:00");
  // A date is read as local midnight, which in EST5 comes five hours after midnight UTC. The time
  // alone below isn't shifted by the zone: 1 * 3600 + 2 * 60 + 3 = 3723 seconds.
  EXPECT_EQ(Date::fromString("1980-01-01")->getTime(), (315532800.0 + 5 * 3600) * 1000.0);
  EXPECT_EQ(Date::fromString("01:02:03")->getTime(), 3723000.0);  // a duration from the epoch
  // The whole string has to match a form: a time without seconds, a T as separator or a space at
  // either end is refused. The message repeats the input unchanged.
  for (const char* bad : {"", "abc", "2024/08/03", "2024-08-03T14:05:09", "2024-08-03 14:05", "14:05",
                          "2024-08-03 14:05:09 ", " 2024-08-03", "2024-08", "1:2:3:4"}) {
    EXPECT_EQ(thrownText([&] { Date::fromString(bad); }), std::string("Invalid date format : ") + bad);
  }
}

TEST(Date, Format) {
  InZone zone("UTC0");
  // A year of three digits shows that %Y pads to four; month 2 prints as 03.
  auto d = Date::local(987, 2, 4, 5, 6, 7);
  EXPECT_EQ(d->format("%Y-%m-%d %H:%M:%S"), "0987-03-04 05:06:07");
  EXPECT_EQ(d->format("VornEngine_%Y-%m-%d_%H'%M'%S.txt"), "VornEngine_0987-03-04_05'06'07.txt");
  EXPECT_EQ(d->format("100%% at %H"), "100% at 05");
  EXPECT_EQ(d->format(""), "");
  EXPECT_NE(thrownText([&] { d->format("%x"); }).find("%x"), std::string::npos);
  EXPECT_NE(thrownText([&] { d->format("50%"); }).find("ends with"), std::string::npos);
}

TEST(Date, TimesTheClockCannotHoldHaveNoParts) {
  InZone zone("UTC0");
  // The text for NaN is taken as the measure, so the test doesn't fix what it says, only that
  // times too large give the same.
  const std::string none = Date::fromTime(std::nan(""))->toString().text();
  for (double ms : {1.11111e26, -6e24, 1e300, HUGE_VAL}) {
    auto d = Date::fromTime(ms);
    EXPECT_EQ(d->toString().text(), none) << ms;
    EXPECT_EQ(d->getFullYear(), 1900) << ms;
  }
}

TEST(Date, NowAndClocks) {
  using namespace std::chrono;
  // Both bounds are cut to whole milliseconds, so a now that kept a fraction could come out above
  // after.
  double before = static_cast<double>(duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count());
  double now = Date::now()->getTime();
  double after = static_cast<double>(duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count());
  EXPECT_GE(now, before);
  EXPECT_LE(now, after);

  double t0 = timeStamp();
  sleepSeconds(0.02);
  double t1 = timeStamp();
  EXPECT_GE(t1 - t0, 0.02);
  // The upper bound is wide, since a busy machine may wake the sleeper late.
  EXPECT_LT(t1 - t0, 2.0);
  // Neither a negative time nor NaN may throw or hang.
  sleepSeconds(-1);
  sleepSeconds(std::nan(""));
  EXPECT_GE(timeStamp(), t1);
}

// Diagnostic trace lines share the clock helpers' test program.
TEST(Trace, LinesCarryTheFileNameAndLine) {
  TraceCapture capture;
  // Counts from this line to the first RT_TRACE, so the two traces must stay directly below.
  int line = __LINE__ + 1;
  RT_TRACE("loaded week");
  RT_TRACE(Value(), 3, 2.5, "x");
  // The folder is dropped at either kind of slash, whatever the platform.
  trace(Value(12), "/deep/path/to/Song.cpp", 77);
  trace(Value("w"), "C:\\src\\Win.cpp", 5);
  auto lines = capture.lines();
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], "test_date.cpp:" + std::to_string(line) + ": loaded week");
  EXPECT_EQ(lines[1], "test_date.cpp:" + std::to_string(line + 1) + ": null, 3, 2.5, x");
  EXPECT_EQ(lines[2], "Song.cpp:77: 12");
  EXPECT_EQ(lines[3], "Win.cpp:5: w");
}

TEST(Trace, TheHookCanBeReplacedAndRestored) {
  TraceCapture capture;
  std::vector<std::string> seen;
  // The hook that was set before is returned. The new one refers to the local seen, so it must be
  // replaced before the test ends.
  TraceHook standard = setTraceHook([&](const Value& v, const TracePos& pos) {
    seen.push_back(v.toText().text() + "@" + std::to_string(pos.line) + "+" + std::to_string(pos.customParams.size()));
  });
  trace(Value("to hook"), "F.cpp", 9);
  // Only values after the first count as customParams, hence the +1 in what the hook saw.
  traceAt("F.cpp", 10, Value(1), Value(2));
  // The replaced hook is still the standard one and can be called directly.
  standard(Value("direct"), TracePos{"G.cpp", 1, {}});
  setTraceHook(standard);
  trace(Value("back"), "H.cpp", 2);
  EXPECT_EQ(seen, (std::vector<std::string>{"to hook@9+0", "1@10+1"}));
  EXPECT_EQ(capture.lines(), (std::vector<std::string>{"G.cpp:1: direct", "H.cpp:2: back"}));
  setTraceHook(nullptr);
}

TEST(Trace, CapturesNest) {
  TraceCapture outer;
  trace(Value("a"), "A.cpp", 1);
  {
    // Takes the lines over from outer until it is destroyed, so b never reaches outer and c does
    // again.
    TraceCapture inner;
    trace(Value("b"), "B.cpp", 2);
    EXPECT_EQ(inner.lines(), std::vector<std::string>{"B.cpp:2: b"});
  }
  trace(Value("c"), "C.cpp", 3);
  EXPECT_EQ(outer.lines(), (std::vector<std::string>{"A.cpp:1: a", "C.cpp:3: c"}));
}

TEST(Trace, ALineLongerThanTheMostIsCutAtACharacterAndASecondLineSaysSo) {
  const std::string prefix = "T.cpp:4: ";  // counted with the line
  // The prefix has 9 characters, so the text may have 9 fewer than the most before it is cut.
  const int64_t room = kMostLineCharacters - static_cast<int64_t>(prefix.size());
  const std::string accent = "\xC3\xA9";  // two bytes, one character
  const struct {
    std::string text;
    std::string kept;  // what the line keeps after its prefix
    int64_t characters;  // the whole line's, for the note; 0: no note
  } cases[] = {
      {std::string(room, 'a'), std::string(room, 'a'), 0},
      {std::string(room + 1, 'a'), std::string(room, 'a'), kMostLineCharacters + 1},
      {std::string(room - 1, 'a') + accent + accent, std::string(room - 1, 'a') + accent, kMostLineCharacters + 1},
      {std::string(100000, 'x'), std::string(room, 'x'), 100000 + static_cast<int64_t>(prefix.size())},
  };
  // In the third case the text is one character too long: the first accent is kept with both its
  // bytes and the second is dropped, where a limit counted in bytes would cut sooner. The last
  // case has 100000 + 9 characters, the number its note must give.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.characters);
    TraceCapture capture;
    trace(Value(c.text), "T.cpp", 4);
    std::vector<std::string> wanted{prefix + c.kept};
    if (c.characters) wanted.push_back(prefix + cutNote(c.characters, kMostLineCharacters));
    EXPECT_EQ(capture.lines(), wanted);
  }
}
