/*
 * Turns Floats into Ints, and both into text and back, under one set of rules. The rounding
 * functions pass through toInt, which calls toIntBeyondRange for NaN and values past Int's range,
 * so a large result wraps instead of meeting an undefined cast. The text readers scan by hand for
 * where the number ends, except parseFloatStrtod, which leaves that to the C library. Nothing here
 * keeps state between calls.
 */
#include "runtime/Num.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "runtime/Error.h"

namespace rt {

int32_t toIntBeyondRange(double d) noexcept {
  // NaN has to go first: it compares false with everything, so it would slip past the size test
  // below and reach the cast.
  if (std::isnan(d)) return INT32_MIN;
  if (std::isinf(d)) return 0;
  double t = std::trunc(d);
  // Beyond 64 bits the low 32 bits of the integer value are all zero.
  if (std::fabs(t) >= 18446744073709551616.0) return 0;
  uint64_t bits;
  // A negative double cannot be cast to an unsigned type, so the magnitude is cast and then
  // negated in two's complement. 3e9 gives -1294967296, and -3e9 gives 1294967296.
  if (t >= 0) bits = static_cast<uint64_t>(t);
  else bits = ~static_cast<uint64_t>(-t) + 1;
  return static_cast<int32_t>(static_cast<uint32_t>(bits));
}

int32_t floorInt(double d) noexcept { return toInt(std::floor(d)); }
int32_t ceilInt(double d) noexcept { return toInt(std::ceil(d)); }
int32_t roundInt(double d) noexcept { return toInt(std::floor(d + 0.5)); }
double roundFloat(double d) noexcept { return std::floor(d + 0.5); }

int32_t imod(int32_t a, int32_t b) {
  if (b == 0) throwError("Mod by 0 Error.");
  if (b == -1) return 0;  // INT_MIN % -1 traps in hardware
  return a % b;
}

double fmin(double a, double b) noexcept {
  // Without this test the answer would depend on the side: NaN < 1 is false and would give 1,
  // while 1 < NaN would give NaN.
  if (std::isnan(a) || std::isnan(b)) return std::numeric_limits<double>::quiet_NaN();
  return a < b ? a : b;
}
double fmax(double a, double b) noexcept {
  if (std::isnan(a) || std::isnan(b)) return std::numeric_limits<double>::quiet_NaN();
  return a > b ? a : b;
}

std::string floatToText(double d) {
  if (std::isnan(d)) return "NaN";
  if (std::isinf(d)) return d > 0 ? "Infinity" : "-Infinity";
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.15g", d);
  return buf;
}

std::string intToText(int32_t i) { return std::to_string(i); }

namespace {
int digitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  // Above both bases, so any other character ends the digit loop in parseInt.
  return 99;
}
}  // namespace

std::optional<int32_t> parseInt(std::string_view s, IntParse options) {
  size_t i = 0;
  while (i < s.size() && isBlank(s[i])) ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
  int base = 10;
  // The prefix counts when a hex digit follows it; otherwise "0xg" reads as the decimal 0 and
  // stops at the x.
  if (options.hex && i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X') &&
      i + 2 < s.size() && digitValue(s[i + 2]) < 16) {
    base = 16;
    i += 2;
  }
  size_t start = i;
  // Accumulate in 64 bits; saturate far beyond the 32-bit range so clamping stays right.
  uint64_t value = 0;
  bool huge = false;
  while (i < s.size() && digitValue(s[i]) < base) {
    if (!huge) {
      value = value * base + digitValue(s[i]);
      // Wrap never stops accumulating: unsigned overflow drops high bits alone, so the low 32 stay
      // right and "4294967297" gives 1.
      if (options.overflow == IntOverflow::Clamp && value > (1ull << 40)) huge = true;
    }
    ++i;
  }
  if (i == start) return std::nullopt;
  if (options.overflow == IntOverflow::Wrap) {
    uint32_t low = static_cast<uint32_t>(value);
    return static_cast<int32_t>(negative ? ~low + 1 : low);
  }
  int64_t v = huge ? (1ll << 40) : static_cast<int64_t>(value);
  if (negative) v = -v;
  if (v > INT32_MAX) return INT32_MAX;
  if (v < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(v);
}

int32_t parseDecimalOrZero(std::string_view s) {
  return parseInt(s, {.hex = false, .overflow = IntOverflow::Wrap}).value_or(0);
}

double parseFloat(std::string_view s) {
  size_t i = 0;
  while (i < s.size() && isBlank(s[i])) ++i;
  size_t start = i;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) ++i;
  // Counts digits on both sides of the point, so ".5" and "5." are numbers while "." and "-" are
  // not.
  size_t digits = 0;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++digits;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++digits;
  }
  if (digits == 0) return std::numeric_limits<double>::quiet_NaN();
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    size_t e = i + 1;
    if (e < s.size() && (s[e] == '-' || s[e] == '+')) ++e;
    // An exponent without digits is left out: "1e+" reads 1.
    if (e < s.size() && s[e] >= '0' && s[e] <= '9') {
      while (e < s.size() && s[e] >= '0' && s[e] <= '9') ++e;
      i = e;
    }
  }
  // Cutting the text here keeps strtod to the decimal form: "0x10" gives 0, not 16.
  std::string part(s.substr(start, i - start));
  return std::strtod(part.c_str(), nullptr);
}

double parseFloatStrtod(std::string_view s) {
  std::string text(s);
  char* end = nullptr;
  double d = std::strtod(text.c_str(), &end);
  // strtod also returns 0 when it converts nothing; the unmoved end pointer tells that from a real
  // zero.
  if (end == text.c_str()) return std::numeric_limits<double>::quiet_NaN();
  return d;
}

}  // namespace rt
