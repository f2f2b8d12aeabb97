#pragma once
// The rules the menus of typed value rows share (the gameplay modifiers overlay and the
// options pages): how a kind's spelling folds, how one press steps a number, how a
// choice wraps, and how a value text is made from its template.
#include <cstdint>

#include "runtime/Value.h"

namespace substates::rowrules {

// Updates after opening in which accept, left, right and reset are ignored, so the key
// that opened the menu changes no row.
constexpr int32_t kIgnoredUpdates = 5;
// Seconds a left or right key is held before the value starts to run.
constexpr double kHoldDelay = 0.5;

// The kind with its spelling variants folded: "fl", "integer" and "str" become their
// names, "float", "int", "percent" and "string" stay as written (capitals included),
// "key" and "keybind" become "keybind" where key-bind rows exist, anything else "bool".
rt::String foldKind(const rt::String& type, bool keybinds);

// The value within the bounds; an unset (null) bound does not limit.
double bounded(double value, const rt::Value& minValue, const rt::Value& maxValue);

// One press on a number row: the value plus the step, bounded, then whole for "int" or
// rounded to the decimals for the other number kinds.
double stepped(const rt::String& kind, double value, double step, const rt::Value& minValue,
               const rt::Value& maxValue, int32_t decimals);

// A list index moved past either end of a list of count entries: below the first it is
// the last, past the last it is the first.
int32_t wrapped(int32_t index, int32_t count);
// The choice one place back or on from the current one, wrapping at both ends.
int32_t nextChoice(int32_t current, int32_t count, bool back);

// The template with "%v" the value (a percent row's times 100; an Int stays an Int) and
// then "%d" the default value.
rt::String valueText(const rt::String& displayFormat, const rt::Value& value, const rt::Value& defaultValue,
                     bool percent);

}  // namespace substates::rowrules
