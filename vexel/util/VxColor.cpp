/*
 * Reads, builds and converts colours held as one 32-bit integer with alpha in the top byte, then
 * red, green and blue. Single-channel writers change the colour passed by reference by replacing
 * one byte, and the builders fill a fresh colour through them. HSB and HSL both reduce to hue,
 * chroma and match before becoming channels, while CMYK writes the channels directly. The
 * harmonies read hue, saturation and brightness back and rebuild the colour at another hue. Where
 * scripts call by name, thin adapters work on copies or turn results into script values.
 */
#include "vexel/util/VxColor.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "runtime/Function.h"
#include "runtime/Num.h"
#include "runtime/Record.h"
#include "runtime/StringTools.h"
#include "vexel/math/VxMath.h"

namespace vexel::util {

namespace {

// Float fraction to channel: halves round up, anything not a number gives 0.
int32_t floatChannel(double v) { return VxColor::boundChannel(rt::clampToInt(std::floor(v * 255 + 0.5))); }

// Clears the byte at shift and puts the channel in its place. The channel must already be 0 to
// 255, or its higher bits would spill into the other bytes. Unsigned arithmetic lets alpha reach
// the sign bit. Shift 8 with 0x80 turns 0xFF112233 into 0xFF118033.
void setChannel(VxColor& c, int shift, int32_t channel) {
  uint32_t v = static_cast<uint32_t>(c.value) & ~(0xFFu << shift);
  c.value = static_cast<int32_t>(v | (static_cast<uint32_t>(channel) << shift));
}

}  // namespace

const rt::Ref<rt::StringMap<int32_t>>& VxColor::colorLookup() {
  static const rt::Ref<rt::StringMap<int32_t>> lookup = [] {
    auto m = rt::make<rt::StringMap<int32_t>>();
    const std::pair<const char*, VxColor> named[] = {
        {"TRANSPARENT", TRANSPARENT}, {"WHITE", WHITE}, {"GRAY", GRAY},       {"BLACK", BLACK},
        {"GREEN", GREEN},             {"LIME", LIME},   {"YELLOW", YELLOW},   {"ORANGE", ORANGE},
        {"RED", RED},                 {"PURPLE", PURPLE}, {"BLUE", BLUE},     {"BROWN", BROWN},
        {"PINK", PINK},               {"MAGENTA", MAGENTA}, {"CYAN", CYAN}};
    for (const auto& [name, colour] : named) m->set(name, colour.value);
    return m;
  }();
  return lookup;
}

// Needs a 0x or # prefix, then three or four pairs of hex digits in either case. Group 2 is the
// digits without the prefix. The one regex object is shared and keeps its last match, so groups
// have to be read before the next match.
rt::Regex& VxColor::COLOR_REGEX() {
  static const rt::Ref<rt::Regex> pattern = rt::make<rt::Regex>("^(0x|#)(([A-F0-9]{2}){3,4})$", "i");
  return *pattern;
}

// --- Construction

VxColor VxColor::fromRGB(int32_t red, int32_t green, int32_t blue, int32_t alpha) {
  VxColor c;
  return setRGB(c, red, green, blue, alpha);
}

VxColor VxColor::fromRGBFloat(double red, double green, double blue, double alpha) {
  VxColor c;
  return setRGBFloat(c, red, green, blue, alpha);
}

// Tries digits first, then names. "#FF8000" parses to 0x00FF8000 and gains full alpha,
// "0x80FF0000" keeps its own alpha of 0x80, and " red " is trimmed and found as RED. Digits
// without a prefix are looked up as a name. Null or an unknown name gives no colour.
std::optional<VxColor> VxColor::fromString(const rt::String& text) {
  if (text.isNull()) return std::nullopt;
  rt::String trimmed = rt::trim(text);
  rt::Regex& pattern = COLOR_REGEX();
  if (pattern.match(trimmed)) {
    std::string digits = pattern.matched(2).text();
    VxColor c = static_cast<int32_t>(static_cast<uint32_t>(std::stoul(digits, nullptr, 16)));
    if (digits.size() == 6) set_alpha(c, 255);
    return c;
  }
  // The names are held in upper case.
  rt::String upper = trimmed.toUpperCase();
  const auto& lookup = *colorLookup();
  if (lookup.exists(upper)) return VxColor(lookup.get(upper));
  return std::nullopt;
}

VxColor VxColor::setRGB(VxColor& c, int32_t red, int32_t green, int32_t blue, int32_t alpha) {
  set_red(c, red);
  set_green(c, green);
  set_blue(c, blue);
  set_alpha(c, alpha);
  return c;
}

VxColor VxColor::setRGBFloat(VxColor& c, double red, double green, double blue, double alpha) {
  set_redFloat(c, red);
  set_greenFloat(c, green);
  set_blueFloat(c, blue);
  set_alphaFloat(c, alpha);
  return c;
}

// --- Channels

int32_t VxColor::set_red(VxColor& c, int32_t value) {
  // The bounded channel is stored, but the value comes back as given, as in the other channel
  // writers: writing 300 returns 300.
  setChannel(c, 16, boundChannel(value));
  return value;
}
int32_t VxColor::set_green(VxColor& c, int32_t value) {
  setChannel(c, 8, boundChannel(value));
  return value;
}
int32_t VxColor::set_blue(VxColor& c, int32_t value) {
  setChannel(c, 0, boundChannel(value));
  return value;
}
int32_t VxColor::set_alpha(VxColor& c, int32_t value) {
  setChannel(c, 24, boundChannel(value));
  return value;
}
double VxColor::set_redFloat(VxColor& c, double value) {
  setChannel(c, 16, floatChannel(value));
  return value;
}
double VxColor::set_greenFloat(VxColor& c, double value) {
  setChannel(c, 8, floatChannel(value));
  return value;
}
double VxColor::set_blueFloat(VxColor& c, double value) {
  setChannel(c, 0, floatChannel(value));
  return value;
}
double VxColor::set_alphaFloat(VxColor& c, double value) {
  setChannel(c, 24, floatChannel(value));
  return value;
}
// Replaces red, green and blue and keeps the alpha; the top byte of the value is dropped. Writing
// 0xFF445566 over 0x80112233 stores 0x80445566.
int32_t VxColor::set_rgb(VxColor& c, int32_t value) {
  c.value = static_cast<int32_t>((static_cast<uint32_t>(c.value) & 0xFF000000u) | (static_cast<uint32_t>(value) & 0xFFFFFFu));
  return value;
}

double VxColor::maxColor(VxColor c) {
  return std::max({get_redFloat(c), get_greenFloat(c), get_blueFloat(c)});
}
double VxColor::minColor(VxColor c) {
  return std::min({get_redFloat(c), get_greenFloat(c), get_blueFloat(c)});
}

// --- Text

rt::String VxColor::toHexString(VxColor c, bool alpha, bool prefix) {
  // Channels go out in alpha, red, green, blue order, so fromString can read the prefixed form
  // back. Padding to two digits keeps a red of 5 as 05; without it the later digits would shift.
  std::string out = prefix ? "0x" : "";
  if (alpha) out += rt::hex(get_alpha(c), 2).text();
  out += rt::hex(get_red(c), 2).text() + rt::hex(get_green(c), 2).text() + rt::hex(get_blue(c), 2).text();
  return rt::String(out);
}

rt::String VxColor::toWebString(VxColor c) { return "#" + toHexString(c, false, false).text(); }

// --- Combinations

VxColor VxColor::add(VxColor a, VxColor b) {
  // Sums stop at 255, so 200 + 100 gives 255. Neither operand's alpha takes part; the result has
  // the alpha fromRGB uses when none is passed. subtract works alike, stopping at 0.
  return fromRGB(std::min(255, get_red(a) + get_red(b)), std::min(255, get_green(a) + get_green(b)),
                 std::min(255, get_blue(a) + get_blue(b)));
}

VxColor VxColor::subtract(VxColor a, VxColor b) {
  return fromRGB(std::max(0, get_red(a) - get_red(b)), std::max(0, get_green(a) - get_green(b)),
                 std::max(0, get_blue(a) - get_blue(b)));
}

VxColor VxColor::multiply(VxColor a, VxColor b) {
  // Multiplies fractions rather than bytes: 0.5 times 0.5 is 0.25, stored as 64.
  return fromRGBFloat(get_redFloat(a) * get_redFloat(b), get_greenFloat(a) * get_greenFloat(b),
                      get_blueFloat(a) * get_blueFloat(b));
}

VxColor VxColor::getInverted(VxColor c) {
  VxColor out = fromRGB(255 - get_red(c), 255 - get_green(c), 255 - get_blue(c));
  set_alpha(out, get_alpha(c));
  return out;
}

// Each channel, alpha included, moves on its own: 100 to 200 at 0.25 gives 125. A factor outside 0
// to 1 carries on past the ends, and boundChannel then limits the result.
VxColor VxColor::interpolate(VxColor color1, VxColor color2, double factor) {
  auto channel = [&](int32_t (*get)(VxColor)) {
    return boundChannel(rt::clampToInt((get(color2) - get(color1)) * factor + get(color1)));
  };
  return fromRGB(channel(&get_red), channel(&get_green), channel(&get_blue), channel(&get_alpha));
}

// Both ends are included: five steps take t = 0, 0.25, 0.5, 0.75 and 1. A count of 0 or less gives
// an empty list. An ease may return values outside 0 to 1, since interpolate bounds the channels.
rt::Ref<rt::Array<int32_t>> VxColor::gradient(VxColor color1, VxColor color2, int32_t steps,
                                              const std::function<double(double)>& ease) {
  auto out = rt::make<rt::Array<int32_t>>();
  for (int32_t step = 0; step < steps; ++step) {
    // One step would divide 0 by 0; it holds the start colour instead.
    double t = steps == 1 ? 0.0 : static_cast<double>(step) / (steps - 1);
    double f = ease ? ease(t) : t;
    out->push(interpolate(color1, color2, f).value);
  }
  return out;
}

// --- Colour spaces

VxColor VxColor::fromHSB(double hue, double saturation, double brightness, double alpha) {
  VxColor c;
  return setHSB(c, hue, saturation, brightness, alpha);
}

VxColor VxColor::fromHSL(double hue, double saturation, double lightness, double alpha) {
  VxColor c;
  return setHSL(c, hue, saturation, lightness, alpha);
}

VxColor VxColor::fromCMYK(double cyan, double magenta, double yellow, double black, double alpha) {
  VxColor c;
  return setCMYK(c, cyan, magenta, yellow, black, alpha);
}

// Brightness is the strongest channel and chroma its distance to the weakest. Saturation 0.5 at
// brightness 0.8 gives chroma 0.4 and match 0.4, so the channels run from 0.4 to 0.8.
VxColor VxColor::setHSB(VxColor& c, double hue, double saturation, double brightness, double alpha) {
  double chroma = brightness * saturation;
  return setHueChromaMatch(c, hue, chroma, brightness - chroma, alpha);
}

// Lightness is the middle between the strongest and weakest channel, so the room for chroma
// shrinks to 0 towards black and white. Lightness 0.75 with saturation 1 gives chroma 0.5 and
// match 0.5, channels from 0.5 to 1.
VxColor VxColor::setHSL(VxColor& c, double hue, double saturation, double lightness, double alpha) {
  double chroma = (1 - std::abs(2 * lightness - 1)) * saturation;
  return setHueChromaMatch(c, hue, chroma, lightness - chroma / 2, alpha);
}

// Black scales down what each ink leaves. Cyan 0.5 with black 0.2 gives red (1 - 0.5) * (1 - 0.2)
// = 0.4, stored as 102.
VxColor VxColor::setCMYK(VxColor& c, double cyan, double magenta, double yellow, double black, double alpha) {
  set_redFloat(c, (1 - cyan) * (1 - black));
  set_greenFloat(c, (1 - magenta) * (1 - black));
  set_blueFloat(c, (1 - yellow) * (1 - black));
  set_alphaFloat(c, alpha);
  return c;
}

// Brings the hue into 0 to below 360 and splits it into six sectors of 60 degrees. In each, one
// channel holds chroma + match, one holds match alone and one lies between. Hue 90 with chroma 1
// and match 0 gives d = 1.5, sector 1 and mid 0.5: red 128, green 255, blue 0.
VxColor VxColor::setHueChromaMatch(VxColor& c, double hue, double chroma, double match, double alpha) {
  double h = std::fmod(hue, 360.0);
  if (h < 0) {
    h += 360;  // a hue below 0 turns the other way round the wheel
    if (h >= 360) h = 0;  // a tiny negative hue rounds up to a whole turn
  }
  double d = h / 60;
  // Returning here leaves the colour as it was, alpha included. It also guards the cast to int in
  // the switch, which is undefined for a value that is not a number.
  if (!(d >= 0 && d < 6)) return c;  // not a number (or infinite): nothing to build
  double top = chroma + match;
  // Rises from match to top over even sectors and falls back over odd ones, so neighbouring
  // sectors join without a jump: d = 0.25 and d = 1.75 both give a quarter of the chroma.
  double mid = chroma * (1 - std::abs(std::fmod(d, 2.0) - 1)) + match;
  double r = match, g = match, b = match;
  switch (static_cast<int32_t>(d)) {
    case 0: r = top, g = mid; break;
    case 1: r = mid, g = top; break;
    case 2: g = top, b = mid; break;
    case 3: g = mid, b = top; break;
    case 4: r = mid, b = top; break;
    default: r = top, b = mid; break;
  }
  set_redFloat(c, r);
  set_greenFloat(c, g);
  set_blueFloat(c, b);
  set_alphaFloat(c, alpha);
  return c;
}

// Takes the hue as an angle with red at 0: pure green gives atan2(sqrt(3), -1), or 120 degrees,
// and pure blue gives -120, turned into 240. Greys give 0. setHueChromaMatch uses straight-line
// sectors instead, so the two agree at multiples of 30 but can differ by about a degree between: a
// hue of 15 reads back as about 14.
double VxColor::get_hue(VxColor c) {
  double R = get_redFloat(c), G = get_greenFloat(c), B = get_blueFloat(c);
  double a = std::atan2(std::sqrt(3.0) * (G - B), 2 * R - G - B);
  if (a == 0) return 0;
  double hue = a * 180 / M_PI;
  return hue < 0 ? hue + 360 : hue;
}

// For black this is 0 / 0, not a number. floatChannel turns that into 0 when it reaches a channel,
// and getColorInfo prints it as 0.
double VxColor::get_saturation(VxColor c) { return (maxColor(c) - minColor(c)) / maxColor(c); }
double VxColor::get_brightness(VxColor c) { return maxColor(c); }
double VxColor::get_lightness(VxColor c) { return (maxColor(c) + minColor(c)) / 2; }
double VxColor::get_black(VxColor c) { return 1 - get_brightness(c); }
// Undoes setCMYK, with black taken as 1 minus the strongest channel. Red 0.4 under a strongest
// channel of 0.8 gives black 0.2 and cyan (1 - 0.4 - 0.2) / 0.8 = 0.5. A black colour divides 0 by
// 0 here too.
double VxColor::get_cyan(VxColor c) { return (1 - get_redFloat(c) - get_black(c)) / get_brightness(c); }
double VxColor::get_magenta(VxColor c) { return (1 - get_greenFloat(c) - get_black(c)) / get_brightness(c); }
double VxColor::get_yellow(VxColor c) { return (1 - get_blueFloat(c) - get_black(c)) / get_brightness(c); }

// Reads the other parts before setHSB overwrites the colour, then rebuilds the channels. They are
// rounded to bytes, so repeated writes can drift a little. Greys have saturation 0, so a new hue
// does not show on them.
double VxColor::set_hue(VxColor& c, double value) {
  setHSB(c, value, get_saturation(c), get_brightness(c), get_alphaFloat(c));
  return value;
}
double VxColor::set_saturation(VxColor& c, double value) {
  setHSB(c, get_hue(c), value, get_brightness(c), get_alphaFloat(c));
  return value;
}
double VxColor::set_brightness(VxColor& c, double value) {
  setHSB(c, get_hue(c), get_saturation(c), value, get_alphaFloat(c));
  return value;
}
double VxColor::set_lightness(VxColor& c, double value) {
  setHSL(c, get_hue(c), get_saturation(c), value, get_alphaFloat(c));
  return value;
}
// The other inks and black are worked out from the present channels, so values passed to an
// earlier setCMYK are not remembered as such.
double VxColor::set_cyan(VxColor& c, double value) {
  setCMYK(c, value, get_magenta(c), get_yellow(c), get_black(c), get_alphaFloat(c));
  return value;
}
double VxColor::set_magenta(VxColor& c, double value) {
  setCMYK(c, get_cyan(c), value, get_yellow(c), get_black(c), get_alphaFloat(c));
  return value;
}
double VxColor::set_yellow(VxColor& c, double value) {
  setCMYK(c, get_cyan(c), get_magenta(c), value, get_black(c), get_alphaFloat(c));
  return value;
}
double VxColor::set_black(VxColor& c, double value) {
  setCMYK(c, get_cyan(c), get_magenta(c), get_yellow(c), value, get_alphaFloat(c));
  return value;
}

// --- Shading and harmonies

VxColor VxColor::getDarkened(VxColor c, double factor) {
  // A factor outside 0 to 1 counts as the nearer end. The target is a share of the present
  // lightness: 0.6 with factor 0.25 asks for 0.45.
  factor = std::clamp(factor, 0.0, 1.0);
  VxColor out = c;
  set_lightness(out, get_lightness(c) * (1 - factor));
  return out;
}

VxColor VxColor::getLightened(VxColor c, double factor) {
  factor = std::clamp(factor, 0.0, 1.0);
  VxColor out = c;
  // Closes a share of the gap to 1: lightness 0.6 with factor 0.25 asks for 0.7.
  set_lightness(out, get_lightness(c) + (1 - get_lightness(c)) * factor);
  return out;
}

namespace {

int32_t wholeHue(VxColor c) { return rt::toInt(VxColor::get_hue(c)); }

// A hue of the harmonies, wrapped over the range each one uses.
VxColor atHue(VxColor c, int32_t hue, int32_t maxHue) {
  return VxColor::fromHSB(vexel::math::VxMath::wrap(hue, 0, maxHue), VxColor::get_saturation(c),
                          VxColor::get_brightness(c), VxColor::get_alphaFloat(c));
}

}  // namespace

VxColor VxColor::getComplementHarmony(VxColor c) { return atHue(c, wholeHue(c) + 180, 350); }

// Thresholds come from scripts too: hue arithmetic wraps like the 32-bit Int.
HarmonyColors VxColor::getAnalogousHarmony(VxColor c, int32_t threshold) {
  // Gives the colour itself, then the hue lowered and raised by the threshold: hue 100 with
  // threshold 30 asks for 70 and 130. A negative threshold swaps the two.
  int32_t h = wholeHue(c);
  return {c.value, atHue(c, rt::isub(h, threshold), 350).value, atHue(c, rt::iadd(h, threshold), 350).value};
}

HarmonyColors VxColor::getSplitComplementHarmony(VxColor c, int32_t threshold) {
  // The threshold is applied around the opposite hue: hue 40 with threshold 30 has its opposite at
  // 220 and asks for 190 and 250.
  int32_t opposite = vexel::math::VxMath::wrap(wholeHue(c) + 180, 0, 350);
  return {c.value, atHue(c, rt::isub(opposite, threshold), 350).value,
          atHue(c, rt::iadd(opposite, threshold), 350).value};
}

TriadicColors VxColor::getTriadicHarmony(VxColor c) {
  VxColor second = atHue(c, wholeHue(c) + 120, 359);
  // Measured from the second colour as stored, so its rounding to bytes and the angle get_hue
  // reads from it carry into the third.
  VxColor third = atHue(c, wholeHue(second) + 120, 359);
  return {c.value, second.value, third.value};
}

rt::Ref<rt::Array<int32_t>> VxColor::getHSBColorWheel(int32_t alpha) {
  auto wheel = rt::make<rt::Array<int32_t>>();
  // An entry's index is its hue in degrees. The alpha is divided by 255.0 because fromHSB takes a
  // fraction; an integer division would give 0 for 0 to 254.
  for (int32_t hue = 0; hue < 360; ++hue) wheel->push(fromHSB(hue, 1, 1, alpha / 255.0).value);
  return wheel;
}

rt::String VxColor::getColorInfo(VxColor c) {
  auto number = [](double v) {
    double rounded = vexel::math::VxMath::roundDecimal(v, 2);
    return rt::floatToText(std::isnan(rounded) ? 0.0 : rounded);
  };
  std::string out = toHexString(c).text();
  out += "\nAlpha: " + std::to_string(get_alpha(c)) + " Red: " + std::to_string(get_red(c)) +
         " Green: " + std::to_string(get_green(c)) + " Blue: " + std::to_string(get_blue(c));
  out += "\nHue: " + number(get_hue(c)) + " Saturation: " + number(get_saturation(c)) +
         " Brightness: " + number(get_brightness(c)) + " Lightness: " + number(get_lightness(c));
  return rt::String(out);
}

// --- By name

namespace {

// A writer called by name works on a copy of the colour it is given.
template <auto F, class... A>
auto onCopy(int32_t self, A... args) {
  // The writers need a variable to change, so the caller's number stays as it was. By name, setRGB
  // therefore returns the changed colour, while set_red returns just the value it was given.
  VxColor c = self;
  return F(c, args...);
}

rt::Value harmonyRecord(const HarmonyColors& h) {
  return rt::Value(rt::make<rt::Record>(
      std::initializer_list<std::pair<rt::String, rt::Value>>{{"original", h.original}, {"warmer", h.warmer}, {"colder", h.colder}}));
}

rt::Value fromStringByName(rt::String text) {
  // No colour becomes null, which keeps it apart from 0, itself a valid colour value.
  std::optional<VxColor> c = VxColor::fromString(text);
  return c ? rt::Value(c->value) : rt::Value();
}

rt::Ref<rt::Array<int32_t>> gradientByName(VxColor a, VxColor b, int32_t steps, rt::Value ease) {
  if (ease.isNull()) return VxColor::gradient(a, b, steps);
  // The lambda holds ease by reference, which works because gradient finishes calling it before
  // this function returns.
  return VxColor::gradient(a, b, steps, [&ease](double t) { return rt::callWith(ease, t).toFloat(); });
}

rt::Value analogousByName(VxColor c, int32_t threshold) { return harmonyRecord(VxColor::getAnalogousHarmony(c, threshold)); }
rt::Value splitComplementByName(VxColor c, int32_t threshold) {
  return harmonyRecord(VxColor::getSplitComplementHarmony(c, threshold));
}
rt::Value triadicByName(VxColor c) {
  TriadicColors t = VxColor::getTriadicHarmony(c);
  return rt::Value(rt::make<rt::Record>(
      std::initializer_list<std::pair<rt::String, rt::Value>>{{"color1", t.color1}, {"color2", t.color2}, {"color3", t.color3}}));
}

}  // namespace

RT_REGISTER(VxColor_Impl_)
void VxColor_Impl_::bind(rt::ClassBuilder<VxColor_Impl_>& c) {
  // Listed, but not answered by name.
  for (const char* name : {"TRANSPARENT", "WHITE", "GRAY", "BLACK", "GREEN", "LIME", "YELLOW", "ORANGE", "RED",
                           "PURPLE", "BLUE", "BROWN", "PINK", "MAGENTA", "CYAN", "colorLookup", "COLOR_REGEX"})
    c.listedStatic(name);

  using C = VxColor;
  // The defaults are written out in these lists because a function pointer carries none.
  c.staticMethod("_new", &C::_new, {{"value", 0}});
  c.staticMethod("fromInt", &C::fromInt, {"value"});
  c.staticMethod("fromRGB", &C::fromRGB, {"red", "green", "blue", {"alpha", 255}});
  c.staticMethod("fromRGBFloat", &C::fromRGBFloat, {"red", "green", "blue", {"alpha", 1}});
  c.staticMethod("fromString", &fromStringByName, {"str"});
  c.staticMethod("setRGB", &onCopy<&C::setRGB, int32_t, int32_t, int32_t, int32_t>,
                 {"this", "red", "green", "blue", {"alpha", 255}});
  c.staticMethod("setRGBFloat", &onCopy<&C::setRGBFloat, double, double, double, double>,
                 {"this", "red", "green", "blue", {"alpha", 1}});
  c.staticMethod("get_red", &C::get_red, {"this"});
  c.staticMethod("set_red", &onCopy<&C::set_red, int32_t>, {"this", "value"});
  c.staticMethod("get_green", &C::get_green, {"this"});
  c.staticMethod("set_green", &onCopy<&C::set_green, int32_t>, {"this", "value"});
  c.staticMethod("get_blue", &C::get_blue, {"this"});
  c.staticMethod("set_blue", &onCopy<&C::set_blue, int32_t>, {"this", "value"});
  c.staticMethod("get_alpha", &C::get_alpha, {"this"});
  c.staticMethod("set_alpha", &onCopy<&C::set_alpha, int32_t>, {"this", "value"});
  c.staticMethod("get_redFloat", &C::get_redFloat, {"this"});
  c.staticMethod("set_redFloat", &onCopy<&C::set_redFloat, double>, {"this", "value"});
  c.staticMethod("get_greenFloat", &C::get_greenFloat, {"this"});
  c.staticMethod("set_greenFloat", &onCopy<&C::set_greenFloat, double>, {"this", "value"});
  c.staticMethod("get_blueFloat", &C::get_blueFloat, {"this"});
  c.staticMethod("set_blueFloat", &onCopy<&C::set_blueFloat, double>, {"this", "value"});
  c.staticMethod("get_alphaFloat", &C::get_alphaFloat, {"this"});
  c.staticMethod("set_alphaFloat", &onCopy<&C::set_alphaFloat, double>, {"this", "value"});
  c.staticMethod("get_rgb", &C::get_rgb, {"this"});
  c.staticMethod("set_rgb", &onCopy<&C::set_rgb, int32_t>, {"this", "value"});
  c.staticMethod("to24Bit", &C::to24Bit, {"this"});
  c.staticMethod("maxColor", &C::maxColor, {"this"});
  c.staticMethod("minColor", &C::minColor, {"this"});
  c.staticMethod("boundChannel", &C::boundChannel, {"value"});
  c.staticMethod("getThis", &C::getThis, {"this"});
  c.staticMethod("validate", &C::validate, {"this"});
  c.staticMethod("toHexString", &C::toHexString, {"this", {"Alpha", true}, {"Prefix", true}});
  c.staticMethod("toWebString", &C::toWebString, {"this"});
  c.staticMethod("add", &C::add, {"lhs", "rhs"});
  c.staticMethod("subtract", &C::subtract, {"lhs", "rhs"});
  c.staticMethod("multiply", &C::multiply, {"lhs", "rhs"});
  c.staticMethod("getInverted", &C::getInverted, {"this"});
  c.staticMethod("interpolate", &C::interpolate, {"Color1", "Color2", {"Factor", 0.5}});
  c.staticMethod("gradient", &gradientByName, {"Color1", "Color2", "Steps", {"Ease", rt::Value()}});

  c.staticMethod("fromHSB", &C::fromHSB, {"Hue", "Saturation", "Brightness", {"Alpha", 1}});
  c.staticMethod("fromHSL", &C::fromHSL, {"Hue", "Saturation", "Lightness", {"Alpha", 1}});
  c.staticMethod("fromCMYK", &C::fromCMYK, {"Cyan", "Magenta", "Yellow", "Black", {"Alpha", 1}});
  c.staticMethod("setHSB", &onCopy<&C::setHSB, double, double, double, double>,
                 {"this", "Hue", "Saturation", "Brightness", "Alpha"});
  c.staticMethod("setHSL", &onCopy<&C::setHSL, double, double, double, double>,
                 {"this", "Hue", "Saturation", "Lightness", "Alpha"});
  c.staticMethod("setCMYK", &onCopy<&C::setCMYK, double, double, double, double, double>,
                 {"this", "Cyan", "Magenta", "Yellow", "Black", {"Alpha", 1}});
  c.staticMethod("setHueChromaMatch", &onCopy<&C::setHueChromaMatch, double, double, double, double>,
                 {"this", "Hue", "Chroma", "Match", "Alpha"});
  c.staticMethod("get_hue", &C::get_hue, {"this"});
  c.staticMethod("set_hue", &onCopy<&C::set_hue, double>, {"this", "value"});
  c.staticMethod("get_saturation", &C::get_saturation, {"this"});
  c.staticMethod("set_saturation", &onCopy<&C::set_saturation, double>, {"this", "value"});
  c.staticMethod("get_brightness", &C::get_brightness, {"this"});
  c.staticMethod("set_brightness", &onCopy<&C::set_brightness, double>, {"this", "value"});
  c.staticMethod("get_lightness", &C::get_lightness, {"this"});
  c.staticMethod("set_lightness", &onCopy<&C::set_lightness, double>, {"this", "value"});
  c.staticMethod("get_cyan", &C::get_cyan, {"this"});
  c.staticMethod("set_cyan", &onCopy<&C::set_cyan, double>, {"this", "value"});
  c.staticMethod("get_magenta", &C::get_magenta, {"this"});
  c.staticMethod("set_magenta", &onCopy<&C::set_magenta, double>, {"this", "value"});
  c.staticMethod("get_yellow", &C::get_yellow, {"this"});
  c.staticMethod("set_yellow", &onCopy<&C::set_yellow, double>, {"this", "value"});
  c.staticMethod("get_black", &C::get_black, {"this"});
  c.staticMethod("set_black", &onCopy<&C::set_black, double>, {"this", "value"});
  c.staticMethod("getDarkened", &C::getDarkened, {"this", {"Factor", 0.2}});
  c.staticMethod("getLightened", &C::getLightened, {"this", {"Factor", 0.2}});
  c.staticMethod("getComplementHarmony", &C::getComplementHarmony, {"this"});
  // The harmonies go through adapters that turn their plain structs into records with named
  // fields.
  c.staticMethod("getAnalogousHarmony", &analogousByName, {"this", {"Threshold", 30}});
  c.staticMethod("getSplitComplementHarmony", &splitComplementByName, {"this", {"Threshold", 30}});
  c.staticMethod("getTriadicHarmony", &triadicByName, {"this"});
  c.staticMethod("getHSBColorWheel", &C::getHSBColorWheel, {{"Alpha", 255}});
  c.staticMethod("getColorInfo", &C::getColorInfo, {"this"});
}

}  // namespace vexel::util
