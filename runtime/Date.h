#pragma once
// Dates: an instant as milliseconds since 1970-01-01 00:00 UTC, read in local time.
//
// Months count from 0 (January) and weekdays from 0 (Sunday), as scripts expect.
// Parts out of their range roll over into the next larger unit (month 12 is January
// of the next year).
#include <cstdint>
#include <string_view>

#include "runtime/Value.h"

namespace rt {

class Date final : public Object {
 public:
  explicit Date(double ms) : time_(ms) {}
  ObjectKind objectKind() const override { return ObjectKind::Date; }

  static Ref<Date> now();
  static Ref<Date> fromTime(double ms);
  // A local date and time.
  static Ref<Date> local(int32_t year, int32_t month, int32_t day, int32_t hour = 0, int32_t minute = 0,
                         int32_t second = 0);
  // "YYYY-MM-DD hh:mm:ss" and "YYYY-MM-DD" in local time; "hh:mm:ss" alone is that
  // long after the epoch. Anything else throws.
  static Ref<Date> fromString(const String& text);

  double getTime() const { return time_; }
  int32_t getFullYear() const;
  int32_t getMonth() const;
  int32_t getDate() const;  // day of the month, from 1
  int32_t getDay() const;   // day of the week
  int32_t getHours() const;
  int32_t getMinutes() const;
  int32_t getSeconds() const;

  // "YYYY-MM-DD hh:mm:ss", local.
  String toString() const override;
  // %Y year, %m month 01-12, %d day, %H hour 00-23, %M minute, %S second, %% a "%".
  // Other specifiers throw.
  String format(std::string_view pattern) const;

 private:
  double time_;
};

// Seconds on a clock that only moves forward (for measuring, not for dates).
double timeStamp();
// Blocks the calling thread; zero, negative or NaN return at once.
void sleepSeconds(double seconds);

}  // namespace rt
