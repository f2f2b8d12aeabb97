/*
 * Turns blend modes into names and back through one table indexed by the mode's number, and reads
 * a mode from a script value holding either. Unknown names, numbers out of range and other kinds
 * of value give no mode, which BitmapData::draw takes as NORMAL.
 */
#include "platform/prism/BlendMode.h"

namespace prism {

namespace {
// By code.
constexpr const char* kNames[] = {"add",     "alpha",    "darken", "difference", "erase",
                                  "hardlight", "invert", "layer",  "lighten",    "multiply",
                                  "normal",  "overlay",  "screen", "shader",     "subtract"};
constexpr int kCount = sizeof(kNames) / sizeof(kNames[0]);
}  // namespace

const char* blendModeName(BlendMode mode) {
  int i = static_cast<int>(mode);
  return i < kCount ? kNames[i] : "normal";
}

std::optional<BlendMode> blendModeFromName(const rt::String& name) {
  if (name.isNull()) return std::nullopt;
  for (int i = 0; i < kCount; ++i) {
    if (name == kNames[i]) return static_cast<BlendMode>(i);
  }
  return std::nullopt;
}

}  // namespace prism

namespace rt {
std::optional<prism::BlendMode> Convert<std::optional<prism::BlendMode>>::from(const Value& v) {
  if (v.isNull()) return std::nullopt;
  if (v.isString()) return prism::blendModeFromName(v.asString());
  if (v.isNumber()) {
    int32_t i = v.toInt();
    // A mode added after SUBTRACT needs this bound moved as well as a name at the end of kNames.
    if (i >= 0 && i <= static_cast<int32_t>(prism::BlendMode::SUBTRACT)) return static_cast<prism::BlendMode>(i);
  }
  return std::nullopt;
}
}  // namespace rt
