/*
 * Keeps an instant as a count of milliseconds and works out its local calendar parts anew at each
 * request. The getters and format go through localParts, while local does the reverse through
 * mktime. fromString reads text with two small helpers that advance a shared position, then builds
 * the date from the numbers. The free functions at the end measure time on the steady clock and
 * put the thread to sleep.
 */
#include "runtime/Date.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <string>
#include <thread>

#include "runtime/Error.h"

namespace rt {

namespace {

std::tm localParts(double ms) {
  std::tm tm{};
  // A time the clock cannot hold has no parts, like a time that is no number.
  const double seconds = std::floor(ms / 1000.0);
  // The bounds are those of a signed 64-bit count, the upper one excluded. The test is negated so
  // that NaN, which fails every comparison, also leaves with all parts zero, which getFullYear
  // shows as 1900. Seconds were rounded down, not towards zero, so -500 ms belongs to second -1.
  if (!(seconds >= -9223372036854775808.0 && seconds < 9223372036854775808.0)) return tm;
  std::time_t t = static_cast<std::time_t>(seconds);
#ifdef _WIN32
  localtime_s(&tm, &t);
#else
  localtime_r(&t, &tm);
#endif
  return tm;
}

// The width is a minimum: 7 at width 2 gives "07", while a five-digit year at width 4 is written
// whole.
void pad(std::string& out, int value, int width) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%0*d", width, value);
  out += buf;
}

// Reads one run of digits; false when there is none.
bool digits(std::string_view s, size_t& i, int32_t& value) {
  size_t start = i;
  int64_t v = 0;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9' && i - start < 9) v = v * 10 + (s[i++] - '0');
  // At most nine digits are taken, so the value fits 32 bits. A tenth stays unread and makes the
  // caller's next expect or end check fail.
  value = static_cast<int32_t>(v);
  return i > start;
}

// Moves the position only on a match, so a caller can try one character and then another at the
// same place.
bool expect(std::string_view s, size_t& i, char c) {
  if (i < s.size() && s[i] == c) { ++i; return true; }
  return false;
}

}  // namespace

Ref<Date> Date::now() {
  auto since = std::chrono::system_clock::now().time_since_epoch();
  return make<Date>(static_cast<double>(std::chrono::duration_cast<std::chrono::milliseconds>(since).count()));
}

Ref<Date> Date::fromTime(double ms) { return make<Date>(ms); }

Ref<Date> Date::local(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute, int32_t second) {
  std::tm tm{};
  tm.tm_year = year - 1900;
  tm.tm_mon = month;
  tm.tm_mday = day;
  tm.tm_hour = hour;
  tm.tm_min = minute;
  tm.tm_sec = second;
  tm.tm_isdst = -1;  // let the zone rules decide daylight saving
  std::time_t t = std::mktime(&tm);
  return make<Date>(static_cast<double>(t) * 1000.0);
}

Ref<Date> Date::fromString(const String& text) {
  std::string_view s = text.view();
  size_t i = 0;
  int32_t a = 0, b = 0, c = 0;
  // Never returns, but has the return type of fromString so that each failed check can be written
  // as one return.
  auto bad = [&]() -> Ref<Date> { throwError("Invalid date format : " + text); };
  if (!digits(s, i, a)) return bad();
  if (expect(s, i, ':')) {
    if (!digits(s, i, b) || !expect(s, i, ':') || !digits(s, i, c) || i != s.size()) return bad();
    // Counted from the epoch without the local zone: "01:30:00" gives 5400 seconds, so 5400000 ms.
    // The double factors keep a large hour count from overflowing int32_t.
    return make<Date>((static_cast<double>(a) * 3600.0 + b * 60.0 + c) * 1000.0);
  }
  if (!expect(s, i, '-') || !digits(s, i, b) || !expect(s, i, '-') || !digits(s, i, c)) return bad();
  // Text counts months from 1 and local from 0, hence b - 1.
  if (i == s.size()) return local(a, b - 1, c);
  int32_t h = 0, m = 0, sec = 0;
  if (!expect(s, i, ' ') || !digits(s, i, h) || !expect(s, i, ':') || !digits(s, i, m) || !expect(s, i, ':') ||
      !digits(s, i, sec) || i != s.size()) {
    return bad();
  }
  return local(a, b - 1, c, h, m, sec);
}

int32_t Date::getFullYear() const { return localParts(time_).tm_year + 1900; }
int32_t Date::getMonth() const { return localParts(time_).tm_mon; }
int32_t Date::getDate() const { return localParts(time_).tm_mday; }
int32_t Date::getDay() const { return localParts(time_).tm_wday; }
int32_t Date::getHours() const { return localParts(time_).tm_hour; }
int32_t Date::getMinutes() const { return localParts(time_).tm_min; }
int32_t Date::getSeconds() const { return localParts(time_).tm_sec; }

String Date::toString() const { return format("%Y-%m-%d %H:%M:%S"); }

String Date::format(std::string_view pattern) const {
  // Split once, so all parts in the text come from the same conversion.
  std::tm tm = localParts(time_);
  std::string out;
  for (size_t i = 0; i < pattern.size(); ++i) {
    char c = pattern[i];
    if (c != '%') { out += c; continue; }
    if (++i >= pattern.size()) throwError("Date.format: the pattern ends with '%'");
    switch (pattern[i]) {
      case 'Y': pad(out, tm.tm_year + 1900, 4); break;
      case 'm': pad(out, tm.tm_mon + 1, 2); break;
      case 'd': pad(out, tm.tm_mday, 2); break;
      case 'H': pad(out, tm.tm_hour, 2); break;
      case 'M': pad(out, tm.tm_min, 2); break;
      case 'S': pad(out, tm.tm_sec, 2); break;
      case '%': out += '%'; break;
      default: throwError(String("Date.format: %" + std::string(1, pattern[i]) + " is not supported"));
    }
  }
  return String(std::move(out));
}

// The steady clock's starting point is unspecified, so only the difference between two results
// means something.
double timeStamp() {
  auto since = std::chrono::steady_clock::now().time_since_epoch();
  return std::chrono::duration<double>(since).count();
}

void sleepSeconds(double seconds) {
  if (!(seconds > 0)) return;
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

}  // namespace rt
