/*
 * Stateless helpers that work only on their arguments: stepping a number passes through the bounds
 * before rounding, and moving a choice passes through the wrapping rule.
 */
#include "source/substates/RowRules.h"

#include <cmath>

#include "runtime/Num.h"
#include "runtime/StringTools.h"
#include "vexel/math/VxMath.h"

namespace substates::rowrules {

rt::String foldKind(const rt::String& type, bool keybinds) {
  if (type.isNull()) return "bool";
  const rt::String folded = rt::trim(type).toLowerCase();
  if (folded == "fl") return "float";
  if (folded == "integer") return "int";
  // Compares the folded text but returns the original, so surrounding spaces survive as well as
  // capitals.
  if (folded == "float" || folded == "int" || folded == "percent" || folded == "string") return type;
  if (folded == "str") return "string";
  if (keybinds && (folded == "key" || folded == "keybind")) return "keybind";
  return "bool";
}

double bounded(double value, const rt::Value& minValue, const rt::Value& maxValue) {
  // The lower bound is tested first and wins if the two bounds cross.
  if (!minValue.isNull() && value < minValue.toFloat()) return minValue.toFloat();
  if (!maxValue.isNull() && value > maxValue.toFloat()) return maxValue.toFloat();
  return value;
}

double stepped(const rt::String& kind, double value, double step, const rt::Value& minValue,
               const rt::Value& maxValue, int32_t decimals) {
  const double next = bounded(value + step, minValue, maxValue);
  // Halves round upwards: 2.5 becomes 3 and -2.5 becomes -2.
  if (kind == "int") return std::floor(next + 0.5);
  return vexel::math::VxMath::roundDecimal(next, decimals);
}

int32_t wrapped(int32_t index, int32_t count) {
  // Jumps to the end rather than taking a remainder: with 5 entries, -1 and -3 both give 4, and 5
  // and 8 both give 0.
  if (index < 0) index = count - 1;
  if (index >= count) index = 0;
  return index;
}

int32_t nextChoice(int32_t current, int32_t count, bool back) { return wrapped(current + (back ? -1 : 1), count); }

rt::String valueText(const rt::String& displayFormat, const rt::Value& value, const rt::Value& defaultValue,
                     bool percent) {
  rt::Value shown = value;
  if (percent) shown = value.isInt() ? rt::Value(rt::imul(value.asInt(), 100)) : rt::Value(value.toFloat() * 100);
  // The default value is inserted unscaled, even on a percent row. As "%v" goes first, a "%d"
  // inside the value's own text would be replaced too.
  return rt::replace(rt::replace(displayFormat, "%v", shown.toText()), "%d", defaultValue.toText());
}

}  // namespace substates::rowrules
