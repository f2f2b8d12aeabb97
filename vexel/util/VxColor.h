#pragma once
// A colour is a plain 32-bit ARGB integer (alpha in the top byte). Every operation is a
// static function that takes the colour first; the setters change the colour variable
// they are given. Channels are always read unsigned, so the sign bit never reaches one.
//
// Channel rules: an Int channel is limited to 0..255; a Float fraction becomes
// floor(v * 255 + 0.5) limited to 0..255, and a value that is not a number gives 0.
#include <cstdint>
#include <functional>
#include <optional>

#include "runtime/Array.h"
#include "runtime/Map.h"
#include "runtime/Reflect.h"
#include "runtime/Regex.h"

namespace vexel::util {

class VxColor;

struct HarmonyColors {
  int32_t original = 0;
  int32_t warmer = 0;
  int32_t colder = 0;
};

struct TriadicColors {
  int32_t color1 = 0;
  int32_t color2 = 0;
  int32_t color3 = 0;
};

class VxColor {
 public:
  constexpr VxColor() = default;
  constexpr VxColor(int32_t v) : value(v) {}
  constexpr operator int32_t() const { return value; }

  static const VxColor TRANSPARENT, WHITE, GRAY, BLACK, GREEN, LIME, YELLOW, ORANGE, RED, PURPLE, BLUE, BROWN, PINK,
      MAGENTA, CYAN;

  // The fifteen names (upper case, "GRAY") in the order above; only parsing reads it.
  static const rt::Ref<rt::StringMap<int32_t>>& colorLookup();
  // "0x" or "#" and 6 or 8 hexadecimal digits, letter case ignored. Holds its last match.
  static rt::Regex& COLOR_REGEX();

  // --- Construction
  static VxColor _new(int32_t value = 0) { return value; }
  static VxColor fromInt(int32_t value) { return value; }
  static VxColor fromRGB(int32_t red, int32_t green, int32_t blue, int32_t alpha = 255);
  static VxColor fromRGBFloat(double red, double green, double blue, double alpha = 1);
  // The colour the text names, or nothing (see the parsing rules in the source).
  static std::optional<VxColor> fromString(const rt::String& text);
  static VxColor setRGB(VxColor& c, int32_t red, int32_t green, int32_t blue, int32_t alpha = 255);
  static VxColor setRGBFloat(VxColor& c, double red, double green, double blue, double alpha = 1);

  // --- Channels. Setters yield the value given, not the limited channel.
  static int32_t get_red(VxColor c) { return (static_cast<uint32_t>(c.value) >> 16) & 0xFF; }
  static int32_t get_green(VxColor c) { return (static_cast<uint32_t>(c.value) >> 8) & 0xFF; }
  static int32_t get_blue(VxColor c) { return static_cast<uint32_t>(c.value) & 0xFF; }
  static int32_t get_alpha(VxColor c) { return (static_cast<uint32_t>(c.value) >> 24) & 0xFF; }
  static int32_t set_red(VxColor& c, int32_t value);
  static int32_t set_green(VxColor& c, int32_t value);
  static int32_t set_blue(VxColor& c, int32_t value);
  static int32_t set_alpha(VxColor& c, int32_t value);
  static double get_redFloat(VxColor c) { return get_red(c) / 255.0; }
  static double get_greenFloat(VxColor c) { return get_green(c) / 255.0; }
  static double get_blueFloat(VxColor c) { return get_blue(c) / 255.0; }
  static double get_alphaFloat(VxColor c) { return get_alpha(c) / 255.0; }
  static double set_redFloat(VxColor& c, double value);
  static double set_greenFloat(VxColor& c, double value);
  static double set_blueFloat(VxColor& c, double value);
  static double set_alphaFloat(VxColor& c, double value);
  static int32_t get_rgb(VxColor c) { return c.value & 0xFFFFFF; }
  // Replaces red, green and blue with the value's low 24 bits; the alpha stays.
  static int32_t set_rgb(VxColor& c, int32_t value);

  // --- Readings
  static int32_t to24Bit(VxColor c) { return c.value & 0xFFFFFF; }
  static double maxColor(VxColor c);
  static double minColor(VxColor c);
  static int32_t boundChannel(int32_t value) { return value > 255 ? 255 : value < 0 ? 0 : value; }
  static VxColor getThis(VxColor c) { return c; }
  static void validate(VxColor) {}

  // --- Text: upper-case digits, two per channel.
  static rt::String toHexString(VxColor c, bool alpha = true, bool prefix = true);
  static rt::String toWebString(VxColor c);

  // --- Combinations (red, green and blue only; the result is opaque)
  static VxColor add(VxColor a, VxColor b);
  static VxColor subtract(VxColor a, VxColor b);
  static VxColor multiply(VxColor a, VxColor b);
  static VxColor getInverted(VxColor c);
  // Each channel (alpha too) truncated from c1 + (c2 - c1) * factor, then limited.
  static VxColor interpolate(VxColor color1, VxColor color2, double factor = 0.5);
  // steps colours from color1 to color2, eased; a single step holds color1.
  static rt::Ref<rt::Array<int32_t>> gradient(VxColor color1, VxColor color2, int32_t steps,
                                              const std::function<double(double)>& ease = nullptr);

  // --- Colour spaces. Components are Floats in 0..1, hues in degrees.
  static VxColor fromHSB(double hue, double saturation, double brightness, double alpha = 1);
  static VxColor fromHSL(double hue, double saturation, double lightness, double alpha = 1);
  static VxColor fromCMYK(double cyan, double magenta, double yellow, double black, double alpha = 1);
  static VxColor setHSB(VxColor& c, double hue, double saturation, double brightness, double alpha);
  static VxColor setHSL(VxColor& c, double hue, double saturation, double lightness, double alpha);
  static VxColor setCMYK(VxColor& c, double cyan, double magenta, double yellow, double black, double alpha = 1);
  // The step every hue builder shares. Negative hues are taken into 0..360 first; a hue
  // that is not a number changes nothing.
  static VxColor setHueChromaMatch(VxColor& c, double hue, double chroma, double match, double alpha);

  // The circular hue of the opponent axes (not the hexagonal one the builders use).
  static double get_hue(VxColor c);
  static double get_saturation(VxColor c);  // the HSB one; not a number for black
  static double get_brightness(VxColor c);
  static double get_lightness(VxColor c);
  static double get_cyan(VxColor c);
  static double get_magenta(VxColor c);
  static double get_yellow(VxColor c);
  static double get_black(VxColor c);
  // Each rebuilds the colour from the other components as they were; the alpha stays.
  static double set_hue(VxColor& c, double value);
  static double set_saturation(VxColor& c, double value);
  static double set_brightness(VxColor& c, double value);
  // Through HSL, with the HSB saturation.
  static double set_lightness(VxColor& c, double value);
  static double set_cyan(VxColor& c, double value);
  static double set_magenta(VxColor& c, double value);
  static double set_yellow(VxColor& c, double value);
  static double set_black(VxColor& c, double value);

  static VxColor getDarkened(VxColor c, double factor = 0.2);
  static VxColor getLightened(VxColor c, double factor = 0.2);
  static VxColor getComplementHarmony(VxColor c);
  static HarmonyColors getAnalogousHarmony(VxColor c, int32_t threshold = 30);
  static HarmonyColors getSplitComplementHarmony(VxColor c, int32_t threshold = 30);
  static TriadicColors getTriadicHarmony(VxColor c);
  static rt::Ref<rt::Array<int32_t>> getHSBColorWheel(int32_t alpha = 255);
  // Hex form, channels, then hue, saturation, brightness and lightness to two decimals;
  // a saturation that is not a number (black) is written 0.
  static rt::String getColorInfo(VxColor c);

  int32_t value = 0;
};

inline constexpr VxColor VxColor::TRANSPARENT{0x00000000};
inline constexpr VxColor VxColor::WHITE{static_cast<int32_t>(0xFFFFFFFF)};
inline constexpr VxColor VxColor::GRAY{static_cast<int32_t>(0xFF808080)};
inline constexpr VxColor VxColor::BLACK{static_cast<int32_t>(0xFF000000)};
inline constexpr VxColor VxColor::GREEN{static_cast<int32_t>(0xFF008000)};
inline constexpr VxColor VxColor::LIME{static_cast<int32_t>(0xFF00FF00)};
inline constexpr VxColor VxColor::YELLOW{static_cast<int32_t>(0xFFFFFF00)};
inline constexpr VxColor VxColor::ORANGE{static_cast<int32_t>(0xFFFFA500)};
inline constexpr VxColor VxColor::RED{static_cast<int32_t>(0xFFFF0000)};
inline constexpr VxColor VxColor::PURPLE{static_cast<int32_t>(0xFF800080)};
inline constexpr VxColor VxColor::BLUE{static_cast<int32_t>(0xFF0000FF)};
inline constexpr VxColor VxColor::BROWN{static_cast<int32_t>(0xFF8B4513)};
inline constexpr VxColor VxColor::PINK{static_cast<int32_t>(0xFFFFC0CB)};
inline constexpr VxColor VxColor::MAGENTA{static_cast<int32_t>(0xFFFF00FF)};
inline constexpr VxColor VxColor::CYAN{static_cast<int32_t>(0xFF00FFFF)};

// The colour type by name: every operation as a static function over a copy of the
// colour (so writers change no variable of the caller).
class VxColor_Impl_ : public rt::Object {
  RT_CLASS(VxColor_Impl_, rt::Object, "vexel.util._VxColor.VxColor_Impl_")
};

}  // namespace vexel::util

template <>
struct rt::Convert<vexel::util::VxColor> {
  static vexel::util::VxColor from(const Value& v) { return v.toInt(); }
  static Value to(vexel::util::VxColor c) { return Value(c.value); }
  static vexel::util::VxColor empty() { return 0; }
};
