#pragma once
// Number rules every layer shares. Int is 32-bit and wraps; Float is a 64-bit double.
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

namespace rt {

// Float to Int: truncation towards zero keeping the low 32 bits; NaN gives
// -2147483648 and an infinity 0.
int32_t toIntBeyondRange(double d) noexcept;  // the rule for NaN and beyond Int's range
inline int32_t toInt(double d) noexcept {
  // Within Int's range the rule is plain truncation, which the processor does in one step.
  if (d > -2147483649.0 && d < 2147483648.0) return static_cast<int32_t>(d);
  return toIntBeyondRange(d);
}
// A number to an integer of type I by the rule for a number that becomes a count, a size,
// an index, a channel or a code: truncated towards zero and held to I's range, NaN giving 0.
// (A cast of a number past the range is undefined; this is the one way across.)
template <class I = int32_t>
constexpr I clampToInt(double d) noexcept {
  static_assert(std::is_integral_v<I> && !std::is_same_v<I, bool>);
  using Limits = std::numeric_limits<I>;
  if (d != d) return 0;
  if (d <= static_cast<double>(Limits::min())) return Limits::min();
  // I's largest value may round up to a power of two as a double: at or past that, it.
  if (d >= static_cast<double>(Limits::max())) return Limits::max();
  return static_cast<I>(d);
}

// Floor and ceiling through that conversion, so floor(3e9) wraps to 3e9 - 2^32.
int32_t floorInt(double d) noexcept;
int32_t ceilInt(double d) noexcept;
// Rounding halves up: floor(d + 0.5), so 2.5 gives 3 and -2.5 gives -2.
int32_t roundInt(double d) noexcept;
double roundFloat(double d) noexcept;  // the same rule, kept as a Float
// The value passed through a 32-bit Int and back.
inline double throughInt(double d) noexcept { return static_cast<double>(toInt(d)); }

// Integer remainder with the sign of the dividend; by zero throws "Mod by 0 Error.".
int32_t imod(int32_t a, int32_t b);
// Integer arithmetic that wraps like the 32-bit Int.
inline int32_t iadd(int32_t a, int32_t b) noexcept { return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b)); }
inline int32_t isub(int32_t a, int32_t b) noexcept { return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b)); }
inline int32_t imul(int32_t a, int32_t b) noexcept { return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b)); }

// NaN when either side is NaN.
double fmin(double a, double b) noexcept;
double fmax(double a, double b) noexcept;

// Float to text as "%.15g": at most 15 significant digits, no trailing zeros
// (0.1 + 0.2 gives "0.3", 1e-7 gives "1e-07", 3.0 gives "3").
std::string floatToText(double d);
std::string intToText(int32_t i);

// Text to number. All skip leading blanks and take an optional sign, then stop at
// the first character that cannot continue the number.
enum class IntOverflow { Clamp, Wrap };
struct IntParse {
  bool hex = true;                    // "0x"/"0X" then hexadecimal digits
  IntOverflow overflow = IntOverflow::Clamp;
};
// Missing when no digits lead the text.
std::optional<int32_t> parseInt(std::string_view text, IntParse options = {});
// Decimal only, no digits read as 0 (indices in property paths).
int32_t parseDecimalOrZero(std::string_view text);
// A leading decimal number ("12.7abc" reads 12.7, "1e3" 1000); NaN when none leads.
double parseFloat(std::string_view text);
// As the C library's strtod reads it (also hexadecimal floats, "inf", "nan"); NaN
// when nothing converts.
double parseFloatStrtod(std::string_view text);

// Blanks as the text helpers trim them: codes 9 to 13 and 32.
inline bool isBlank(char c) noexcept { return c == ' ' || (c >= 9 && c <= 13); }

}  // namespace rt
