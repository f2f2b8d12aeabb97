/*
 * Builds colours as plain 32-bit integers with alpha in the top byte, then red, green and blue.
 * Whole channels are packed here, while CMYK and HSL are worked out as fractions and passed
 * through fromRGBFloat to the engine colour. HSB and text go to the engine directly. The named
 * colours are shared mutable statics, but no constructor reads them.
 */
#include "source/veradid/CustomVxColor.h"

#include <algorithm>
#include <cmath>

#include "vexel/util/VxColor.h"

namespace veradid {

RT_REGISTER(CustomVxColor)
void CustomVxColor::bind(rt::ClassBuilder<CustomVxColor>& c) {
  c.staticField("TRANSPARENT", &CustomVxColor::TRANSPARENT);
  c.staticField("BLACK", &CustomVxColor::BLACK);
  c.staticField("WHITE", &CustomVxColor::WHITE);
  c.staticField("GRAY", &CustomVxColor::GRAY);
  c.staticField("GREEN", &CustomVxColor::GREEN);
  c.staticField("LIME", &CustomVxColor::LIME);
  c.staticField("YELLOW", &CustomVxColor::YELLOW);
  c.staticField("ORANGE", &CustomVxColor::ORANGE);
  c.staticField("RED", &CustomVxColor::RED);
  c.staticField("PURPLE", &CustomVxColor::PURPLE);
  c.staticField("BLUE", &CustomVxColor::BLUE);
  c.staticField("BROWN", &CustomVxColor::BROWN);
  c.staticField("PINK", &CustomVxColor::PINK);
  c.staticField("MAGENTA", &CustomVxColor::MAGENTA);
  c.staticField("CYAN", &CustomVxColor::CYAN);
  c.staticMethod("fromInt", &CustomVxColor::fromInt, {"Value"});
  // Alpha runs to 255 here but to 1 in the fraction constructors below, so each default means
  // fully opaque on its own scale.
  c.staticMethod("fromRGB", &CustomVxColor::fromRGB, {"Red", "Green", "Blue", {"Alpha", 255}});
  c.staticMethod("fromRGBFloat", &CustomVxColor::fromRGBFloat, {"Red", "Green", "Blue", {"Alpha", 1}});
  c.staticMethod("fromCMYK", &CustomVxColor::fromCMYK, {"Cyan", "Magenta", "Yellow", "Black", {"Alpha", 1}});
  c.staticMethod("fromHSB", &CustomVxColor::fromHSB, {"Hue", "Sat", "Brt", {"Alpha", 1}});
  c.staticMethod("fromHSL", &CustomVxColor::fromHSL, {"Hue", "Sat", "Light", {"Alpha", 1}});
  c.staticMethod("fromString", &CustomVxColor::fromString, {"str"});
}

namespace {
// Keeps the bits and changes only the type, so opaque colours come out negative: WHITE is -1 and
// BLACK is -16777216.
constexpr int32_t argb(uint32_t v) { return static_cast<int32_t>(v); }
}  // namespace

int32_t CustomVxColor::TRANSPARENT = argb(0x00000000);
int32_t CustomVxColor::BLACK = argb(0xFF000000);
int32_t CustomVxColor::WHITE = argb(0xFFFFFFFF);
int32_t CustomVxColor::GRAY = argb(0xFF808080);
int32_t CustomVxColor::GREEN = argb(0xFF008000);
int32_t CustomVxColor::LIME = argb(0xFF00FF00);
int32_t CustomVxColor::YELLOW = argb(0xFFFFFF00);
int32_t CustomVxColor::ORANGE = argb(0xFFFFA500);
int32_t CustomVxColor::RED = argb(0xFFFF0000);
int32_t CustomVxColor::PURPLE = argb(0xFF800080);
int32_t CustomVxColor::BLUE = argb(0xFF0000FF);
int32_t CustomVxColor::BROWN = argb(0xFF8B4513);
int32_t CustomVxColor::PINK = argb(0xFFFFC0CB);
int32_t CustomVxColor::MAGENTA = argb(0xFFFF00FF);
int32_t CustomVxColor::CYAN = argb(0xFF00FFFF);

int32_t CustomVxColor::fromInt(int32_t value) { return value; }

int32_t CustomVxColor::fromRGB(int32_t red, int32_t green, int32_t blue, int32_t alpha) {
  // Without the clamp a large channel would spill into its neighbour: green 300 is 0x12C, whose
  // top bit would land in red. The unsigned type lets alpha 255 move up 24 bits without signed
  // overflow. Red 255, green 165 and blue 0 give 0xFFFFA500, the same as ORANGE.
  auto c = [](int32_t v) { return static_cast<uint32_t>(std::clamp(v, 0, 255)); };
  return static_cast<int32_t>(c(alpha) << 24 | c(red) << 16 | c(green) << 8 | c(blue));
}

// The engine colour's rule for fractions, which limits any number to a channel.
int32_t CustomVxColor::fromRGBFloat(double red, double green, double blue, double alpha) {
  return vexel::util::VxColor::fromRGBFloat(red, green, blue, alpha).value;
}

// Each ink and the black both take light away, so black 1 gives no light whatever the inks. Cyan 1
// with black 0.5 and no other ink gives red 0, green 0.5, blue 0.5.
int32_t CustomVxColor::fromCMYK(double cyan, double magenta, double yellow, double black, double alpha) {
  return fromRGBFloat((1 - cyan) * (1 - black), (1 - magenta) * (1 - black), (1 - yellow) * (1 - black), alpha);
}

int32_t CustomVxColor::fromHSB(double hue, double saturation, double brightness, double alpha) {
  return vexel::util::VxColor::fromHSB(hue, saturation, brightness, alpha);
}

int32_t CustomVxColor::fromHSL(double hue, double saturation, double lightness, double alpha) {
  // Hue 210, saturation 1, lightness 0.5 gives chroma 1, match 0, h 3.5 and x 0.5; sector 3 then
  // yields red 0, green 0.5, blue 1. At lightness 0 or 1 chroma is 0, so the hue no longer
  // matters.
  const double chroma = (1 - std::fabs(2 * lightness - 1)) * saturation;
  const double match = lightness - chroma * 0.5;
  const double h = std::fmod(hue, 360) / 60;  // fmod keeps the hue's sign
  const double x = chroma * (1 - std::fabs(std::fmod(h, 2) - 1));
  const double mid = x + match, top = chroma + match;
  // A NaN or out-of-range sector is no colour.
  const double sector = std::trunc(h);
  // Written as a negated test because comparisons with NaN are false; it must come before the cast
  // to an integer. Hue -90 gives h -1.5, sector -1 and so the result 0.
  if (!(sector >= 0 && sector <= 5)) return 0;
  double r = 0, g = 0, b = 0;
  // Top, mid and match are the strongest, middle and weakest channel; the sector decides which
  // colour gets which. After the test above, default stands for sector 5 alone.
  switch (static_cast<int32_t>(sector)) {
    case 0: r = top, g = mid, b = match; break;
    case 1: r = mid, g = top, b = match; break;
    case 2: r = match, g = top, b = mid; break;
    case 3: r = match, g = mid, b = top; break;
    case 4: r = mid, g = match, b = top; break;
    default: r = top, g = match, b = mid; break;
  }
  return fromRGBFloat(r, g, b, alpha);
}

int32_t CustomVxColor::fromString(const rt::String& text) {
  return vexel::util::VxColor::fromString(text).value_or(vexel::util::VxColor(0));
}

}  // namespace veradid
