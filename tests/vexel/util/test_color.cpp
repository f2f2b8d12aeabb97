/*
 * Checks the packed 32-bit alpha, red, green, blue colour type in two ways: by direct C++ calls,
 * and by name through the runtime's reflection, where arguments can be omitted, null or of another
 * type. Most checks build or change a colour and compare its eight-digit hex text, so a wrong
 * channel shows at once in a failure message. Direct writers take the colour by reference and
 * change it in place, so the order of calls on one variable matters within a test. The tests share
 * no state between them beyond the registered class that the by-name helpers look up.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "runtime/Function.h"
#include "runtime/Record.h"
#include "runtime/Reflect.h"
#include "vexel/util/VxColor.h"

namespace {

using vexel::util::VxColor;

// Colours with alpha 0x80 or more exceed the int32_t maximum, so a bare literal would be a
// narrowing error inside braces. The cast keeps the bits: 0xFF000000 becomes -16777216.
constexpr int32_t argb(uint32_t v) { return static_cast<int32_t>(v); }
std::string hex(int32_t c) { return VxColor::toHexString(c).text(); }
// Reads through the runtime array and dereferences the handle at once, so the list must not be
// null; an empty list gives an empty vector.
std::vector<std::string> hexes(const rt::Ref<rt::Array<int32_t>>& list) {
  std::vector<std::string> out;
  for (int32_t i = 0; i < list->length(); ++i) out.push_back(hex(list->get(i)));
  return out;
}

// Integer channels are cut to 0..255 as they stand, so 300 becomes FF and -5 becomes 00. Float
// channels are scaled by 255, rounded and then held to the same range.
TEST(Color, ChannelsAreLimitedByTheIntAndFloatRules) {
  EXPECT_EQ(hex(VxColor::fromRGB(300, -5, 128)), "0xFFFF0080");
  EXPECT_EQ(hex(VxColor::fromRGB(300, -5, 128, 0)), "0x00FF0080");
  // 0.5 * 255 is 127.5, which rounds up to 128, or 80 in hex; truncation would give 7F.
  EXPECT_EQ(hex(VxColor::fromRGBFloat(0.5, 0, 1)), "0xFF8000FF");
  EXPECT_EQ(VxColor::get_alpha(VxColor::fromRGBFloat(0, 0, 0, 0.5)), 0x80);
  // The huge values scale far past the int32_t range, so the limit has to hold there too. NaN must
  // give 0, and the expected value says so because NaN > 0 is false.
  for (double red : {1e9, -1e9, std::nan("")})
    EXPECT_EQ(VxColor::get_red(VxColor::fromRGBFloat(red, 0, 0)), red > 0 ? 255 : 0) << red;

  // setRGB without an alpha makes the colour opaque.
  VxColor c = argb(0x4C102030);
  EXPECT_EQ(hex(VxColor::setRGB(c, 1, 2, 3)), "0xFF010203");
  EXPECT_EQ(hex(c), "0xFF010203");

  // Channels read unsigned even with the sign bit set.
  EXPECT_EQ(VxColor::get_red(argb(0xFFFF0000)), 255);
  // A plain arithmetic shift of this negative int by 24 would give -128, so the reader has to mask
  // the result to get 128.
  EXPECT_EQ(VxColor::get_alpha(argb(0x80000000)), 128);

  // Writers change one channel and yield the value they were given.
  VxColor red = VxColor::RED;
  EXPECT_EQ(VxColor::set_alpha(red, 128), 128);
  EXPECT_EQ(hex(red), "0x80FF0000");
  // The value returned is the argument before limiting: 2 comes back while the stored alpha is
  // 255, and likewise 300 for red below. Script-style chained assignments see what was assigned,
  // not what was stored.
  EXPECT_EQ(VxColor::set_alphaFloat(red, 2), 2);
  EXPECT_EQ(VxColor::get_alpha(red), 255);
  EXPECT_EQ(VxColor::set_red(red, 300), 300);
  EXPECT_EQ(VxColor::set_greenFloat(red, 0.5), 0.5);
  EXPECT_EQ(hex(red), "0xFFFF8000");
  // Writing the 24-bit form replaces the colour and keeps the alpha.
  VxColor half = argb(0x80123456);
  // The result still carries the FF alpha of the argument, although the stored colour keeps its
  // own 80.
  EXPECT_EQ(VxColor::set_rgb(half, argb(0xFFABCDEF)), argb(0xFFABCDEF));
  EXPECT_EQ(hex(half), "0x80ABCDEF");
  EXPECT_EQ(VxColor::get_rgb(half), 0xABCDEF);
}

TEST(Color, ParsesPrefixedHexAndNamesOnly) {
  struct Case {
    const char* text;
    // Empty means the text must be refused. That differs from 0, which is a valid result: both
    // "transparent" and "#00000000" parse to it.
    std::optional<uint32_t> colour;
  };
  // Six digits get an alpha of FF and eight supply their own; other lengths fail, such as the
  // seven in "#FF00000". White space is dropped at the ends but not between digits.
  const Case cases[] = {
      {"#FF0000", 0xFFFF0000},   {"0xff0000", 0xFFFF0000}, {"0XFF0000", 0xFFFF0000},
      {"  #ff0000\n", 0xFFFF0000}, {"0x80FF0000", 0x80FF0000}, {"#FFFF0000", 0xFFFF0000},
      {"#00000000", 0u},          {"red", 0xFFFF0000},       {"Red", 0xFFFF0000},
      {" RED ", 0xFFFF0000},      {"transparent", 0u},       {"gray", 0xFF808080},
      {"grey", std::nullopt},     {"FF0000", std::nullopt},  {"#FFF", std::nullopt},
      {"#FF00000", std::nullopt}, {"#FF 00 00", std::nullopt}, {"", std::nullopt},
      {"#FFFF", std::nullopt},    {"0x", std::nullopt},      {"#", std::nullopt},
      {" 0X\t", std::nullopt},
      // White space is the codes 9 to 13 and 32 only.
      {"\t\v\f\r#FF0000\r\n", 0xFFFF0000}, {"\b#FF0000", std::nullopt}, {"red\x0e", std::nullopt},
  };
  for (const Case& c : cases) {
    std::optional<VxColor> parsed = VxColor::fromString(c.text);
    // An assertion rather than an expectation, because the next step dereferences the expected
    // colour and must not run when only one side holds a value.
    ASSERT_EQ(parsed.has_value(), c.colour.has_value()) << c.text;
    if (parsed) {
      EXPECT_EQ(static_cast<uint32_t>(parsed->value), *c.colour) << c.text;
    }
  }
  EXPECT_FALSE(VxColor::fromString(rt::String()).has_value());

  // Every name parses, the last of the table as well as the first, in any letter case.
  const std::pair<const char*, VxColor> names[] = {
      {"transparent", VxColor::TRANSPARENT}, {"White", VxColor::WHITE}, {"gray", VxColor::GRAY},
      {"Black", VxColor::BLACK},  {"green", VxColor::GREEN},   {"LIME", VxColor::LIME},
      {"yellow", VxColor::YELLOW}, {"Orange", VxColor::ORANGE}, {"red", VxColor::RED},
      {"purple", VxColor::PURPLE}, {"blue", VxColor::BLUE},     {"brown", VxColor::BROWN},
      {"pink", VxColor::PINK},    {"Magenta", VxColor::MAGENTA}, {"cyan", VxColor::CYAN},
  };
  for (const auto& [name, colour] : names) {
    std::optional<VxColor> parsed = VxColor::fromString(name);
    ASSERT_TRUE(parsed.has_value()) << name;
    EXPECT_EQ(parsed->value, colour.value) << name;
  }
}

TEST(Color, TextForms) {
  // Each byte is below 0x10, so a form that failed to pad to two digits would lose a zero here.
  // The first flag keeps the alpha digits, the second the 0x prefix.
  const int32_t c = argb(0x0A0B0C0D);
  EXPECT_EQ(VxColor::toHexString(c).text(), "0x0A0B0C0D");
  EXPECT_EQ(VxColor::toHexString(c, false).text(), "0x0B0C0D");
  EXPECT_EQ(VxColor::toHexString(c, true, false).text(), "0A0B0C0D");
  EXPECT_EQ(VxColor::toHexString(c, false, false).text(), "0B0C0D");
  EXPECT_EQ(VxColor::toWebString(argb(0x80FF8000)).text(), "#FF8000");
  // The sign bit is the alpha's top bit, never a minus sign.
  struct Form {
    uint32_t colour;
    const char *hex, *web;
  };
  const Form forms[] = {{0x00000000, "0x00000000", "#000000"},
                        {0xFFFFFFFF, "0xFFFFFFFF", "#FFFFFF"},
                        {0x80000000, "0x80000000", "#000000"},
                        {0x7FFFFFFF, "0x7FFFFFFF", "#FFFFFF"}};
  for (const Form& f : forms) {
    EXPECT_EQ(VxColor::toHexString(argb(f.colour)).text(), f.hex);
    EXPECT_EQ(VxColor::toWebString(argb(f.colour)).text(), f.web);
  }
}

TEST(Color, ArithmeticInterpolationAndGradients) {
  // Red C0 + 80 and green 80 + A0 pass 255 and stop at FF, while blue 40 + 80 is C0. The alphas
  // are not summed: 80 + 10 would be 90, yet the result is opaque.
  EXPECT_EQ(hex(VxColor::add(argb(0x80C08040), argb(0x1080A080))), "0xFFFFFFC0");
  // Red 10 - 20 and green 20 - 40 stop at 0 instead of borrowing from the next channel; blue 30 -
  // 10 leaves 20.
  EXPECT_EQ(hex(VxColor::subtract(argb(0xFF102030), argb(0x0A204010))), "0xFF000020");
  // Channels multiply as fractions of 255: 128 * 128 / 255 is 64.25, stored as 64, or 40 in hex.
  // The next check shows the result is opaque even when both alphas are 0.
  EXPECT_EQ(hex(VxColor::multiply(argb(0xFF808080), argb(0xFF808080))), "0xFF404040");
  EXPECT_EQ(hex(VxColor::multiply(argb(0x00808080), argb(0x00808080))), "0xFF404040");
  // Each colour channel becomes 255 minus itself, so 80 turns into 7F, and the alpha is left
  // alone.
  EXPECT_EQ(hex(VxColor::getInverted(argb(0x80FF8000))), "0x80007FFF");

  struct Lerp {
    uint32_t from, to;
    double factor;
    const char* expected;
  };
  // Interpolated channels are truncated, not rounded: halfway from 0 to 255 is 127.5 and gives 7F.
  // Going down by 0.3, 255 - 76.5 is 178.5 and gives B2. Factors outside 0..1 end at the channel
  // limits, and NaN zeroes all four channels, alpha included.
  const Lerp lerps[] = {
      {0xFF000000, 0xFFFFFFFF, 0.5, "0xFF7F7F7F"}, {0x00000000, 0xFFFFFFFF, 0.5, "0x7F7F7F7F"},
      {0xFFFFFFFF, 0xFF000000, 0.3, "0xFFB2B2B2"}, {0xFF000000, 0xFFFFFFFF, 2, "0xFFFFFFFF"},
      {0xFF000000, 0xFFFFFFFF, -1, "0xFF000000"},  {0xFF102030, 0xFFFFFFFF, 0, "0xFF102030"},
      {0xFF000000, 0xFFFFFFFF, std::nan(""), "0x00000000"}, {0xFF000000, 0xFFFFFFFF, 1e300, "0xFFFFFFFF"},
  };
  for (const Lerp& l : lerps)
    EXPECT_EQ(hex(VxColor::interpolate(argb(l.from), argb(l.to), l.factor)), l.expected) << l.factor;

  // Entry i uses the factor i / (steps - 1), so both end colours are included. At i = 1 the factor
  // is 0.25: red is 63.75, cut to 3F, and blue 191.25, cut to BF.
  EXPECT_EQ(hexes(VxColor::gradient(argb(0xFF0000FF), argb(0xFFFF0000), 5)),
            (std::vector<std::string>{"0xFF0000FF", "0xFF3F00BF", "0xFF7F007F", "0xFFBF003F", "0xFFFF0000"}));
  // Zero or negative counts yield an empty list rather than null, so callers can still ask for its
  // length.
  EXPECT_EQ(VxColor::gradient(VxColor::BLACK, VxColor::WHITE, 0)->length(), 0);
  EXPECT_EQ(VxColor::gradient(VxColor::BLACK, VxColor::WHITE, -3)->length(), 0);
  // A single step holds the first colour (rather than the 0 that 0 / 0 would give).
  EXPECT_EQ(hexes(VxColor::gradient(VxColor::RED, VxColor::BLUE, 1)), (std::vector<std::string>{"0xFFFF0000"}));
  // Eased: t squared puts the middle entry a quarter of the way.
  EXPECT_EQ(hexes(VxColor::gradient(VxColor::BLACK, argb(0xFFFFFFFF), 3, [](double t) { return t * t; }))[1],
            "0xFF3F3F3F");
}

// Looks up the implementation class by its registered name. Its instance-style operations are
// static functions that take the colour as their first argument.
const rt::ClassInfo& colorClass() {
  const rt::ClassInfo* cls = rt::Type::resolveClass("vexel.util._VxColor.VxColor_Impl_");
  EXPECT_NE(cls, nullptr);
  return *cls;
}

// Takes the path a script call takes: fewer arguments than parameters are allowed, and the binding
// fills in the rest.
rt::Value call(const char* name, std::vector<rt::Value> args) {
  return rt::Reflect::callNamed(colorClass().asValue(), name, args);
}

TEST(Color, ByNameListsConstantsButAnswersOnlyOperations) {
  std::vector<rt::String> names = rt::Type::getClassFields(&colorClass());
  // Fifteen colour names, two other fields and seventy functions. The order is fixed too, and the
  // size is asserted first because the indexes and the begin() + 17 below rely on it.
  ASSERT_EQ(names.size(), 15u + 2u + 70u);
  EXPECT_EQ(names[0], rt::String("TRANSPARENT"));
  EXPECT_EQ(names[14], rt::String("CYAN"));
  EXPECT_EQ(names[15], rt::String("colorLookup"));
  EXPECT_EQ(names[16], rt::String("COLOR_REGEX"));
  EXPECT_EQ(names.back(), rt::String("getColorInfo"));
  const rt::Value cls = colorClass().asValue();
  for (const char* constant : {"RED", "colorLookup", "COLOR_REGEX"}) {
    // The names are listed but hold no readable value, whether asked for as a plain field or with
    // property access.
    EXPECT_TRUE(rt::Reflect::field(cls, constant).isNull()) << constant;
    EXPECT_FALSE(rt::Reflect::getStatic(colorClass(), constant).has_value()) << constant;
    EXPECT_FALSE(rt::Reflect::getStatic(colorClass(), constant, rt::Access::Property).has_value())
        << constant;
  }
  for (const rt::String& name : std::vector<rt::String>(names.begin() + 17, names.end()))
    EXPECT_TRUE(rt::Reflect::getStatic(colorClass(), name).has_value()) << name.text();

  // Defaults for omitted or null arguments, 0 for an omitted number without one.
  EXPECT_EQ(call("fromRGB", {300, -5, 128}), rt::Value(argb(0xFFFF0080)));
  EXPECT_EQ(call("fromRGB", {1, 2, 3, rt::Value()}), rt::Value(argb(0xFF010203)));
  // The three missing channels become 0, while the missing alpha takes its default of 255, giving
  // opaque black.
  EXPECT_EQ(call("fromRGB", {}), rt::Value(argb(0xFF000000)));
  EXPECT_EQ(call("_new", {}), rt::Value(0));
  // A channel that is not a number is 0, whichever rule takes it.
  EXPECT_EQ(call("fromRGBFloat", {rt::Value("1"), 1, rt::Value()}), rt::Value(argb(0xFF00FF00)));
  EXPECT_EQ(call("fromRGB", {rt::Value("255"), 255, 0}), rt::Value(argb(0xFF00FF00)));
  EXPECT_EQ(call("toHexString", {argb(0x0A0B0C0D), false}), rt::Value("0x0B0C0D"));
  EXPECT_EQ(call("interpolate", {argb(0xFF000000), argb(0xFFFFFFFF)}), rt::Value(argb(0xFF7F7F7F)));
  EXPECT_EQ(call("fromString", {"#ff0000"}), rt::Value(argb(0xFFFF0000)));
  // The hue builders' alpha: setHSB and setHSL have no default (so 0), setCMYK and the
  // constructors 1.
  EXPECT_EQ(call("setHSB", {argb(0xFFFFFFFF), 0, 1, 1}), rt::Value(argb(0x00FF0000)));
  EXPECT_EQ(call("setHSL", {argb(0xFFFFFFFF), 0, 1, 0.5}), rt::Value(argb(0x00FF0000)));
  EXPECT_EQ(call("setCMYK", {argb(0x80000000), 0, 0, 0, 0}), rt::Value(argb(0xFFFFFFFF)));
  EXPECT_EQ(call("fromHSB", {0, 1, 1}), rt::Value(argb(0xFFFF0000)));
  // The omitted factor is 0.2: red falls to 255 * 0.8 = 204, or CC.
  EXPECT_EQ(call("getDarkened", {argb(0xFFFF0000)}), rt::Value(argb(0xFFCC0000)));
  EXPECT_EQ(call("getHSBColorWheel", {}).as<rt::Array<int32_t>>()->get(0), argb(0xFFFF0000));
  EXPECT_TRUE(call("fromString", {"grey"}).isNull());

  // Writers return their usual result; the caller's value is a copy.
  rt::Value colour(argb(0xFFFF0000));
  EXPECT_EQ(call("set_red", {colour, 300}), rt::Value(300));
  EXPECT_EQ(call("setRGB", {colour, 1, 2, 3}), rt::Value(argb(0xFF010203)));
  EXPECT_EQ(colour, rt::Value(argb(0xFFFF0000)));

  // An easing function by name; its null result counts as 0.
  rt::Value nothing = rt::closure([](rt::Args) { return rt::Value(); });
  // With the eased factor 0 at each step, all entries equal the first colour. The last one is no
  // exception, so the end colour is not forced in.
  rt::Value list = call("gradient", {argb(0xFF0000FF), argb(0xFFFF0000), 3, nothing});
  auto array = list.as<rt::Array<int32_t>>();
  ASSERT_TRUE(array);
  EXPECT_EQ(hexes(array), (std::vector<std::string>{"0xFF0000FF", "0xFF0000FF", "0xFF0000FF"}));

  // Harmonies come back as records keyed by their field names.
  rt::Value triad = call("getTriadicHarmony", {argb(0xFFFF0000)});
  EXPECT_EQ(rt::Reflect::field(triad, "color2"), rt::Value(argb(0xFF00FF00)));
  rt::Value analogous = call("getAnalogousHarmony", {argb(0xFFFF0000)});
  EXPECT_EQ(rt::Reflect::field(analogous, "original"), rt::Value(argb(0xFFFF0000)));
  EXPECT_EQ(rt::Reflect::field(analogous, "colder"), rt::Value(VxColor::fromHSB(30, 1, 1).value));
}

TEST(ColorSpaces, BuildersFromHueSaturationAndCmyk) {
  struct Case {
    VxColor built;
    const char* expected;
  };
  // Worked values: hue 400 wraps to 40, where green is 40 / 60 of 255 = 170, or AA. Hue 359 leaves
  // blue at 255 / 60 = 4.25, or 04. HSL lightness 0.25 at full saturation peaks at 0.5, which
  // rounds to 80.
  const Case cases[] = {
      {VxColor::fromHSB(0, 1, 1), "0xFFFF0000"},
      {VxColor::fromHSB(30, 1, 1), "0xFFFF8000"},
      {VxColor::fromHSB(360, 1, 1), "0xFFFF0000"},
      {VxColor::fromHSB(400, 1, 1), "0xFFFFAA00"},
      {VxColor::fromHSB(359, 1, 1), "0xFFFF0004"},
      {VxColor::fromHSB(0, 1, 1, 0.5), "0x80FF0000"},
      {VxColor::fromHSL(0, 1, 0.5), "0xFFFF0000"},
      {VxColor::fromHSL(120, 1, 0.25), "0xFF008000"},
      {VxColor::fromCMYK(1, 0, 0, 0), "0xFF00FFFF"},
      {VxColor::fromCMYK(0, 0, 0, 0.5), "0xFF808080"},
      {VxColor::fromCMYK(0, 0, 0, 0, 0.5), "0x80FFFFFF"},
      // Negative hues turn the other way round the wheel: -30 is 330.
      {VxColor::fromHSB(-30, 1, 1), "0xFFFF0080"},
      {VxColor::fromHSB(-390, 1, 1), "0xFFFF0080"},
      // A negative hue too small to survive the turn is 0, not a full 360.
      {VxColor::fromHSB(-1e-20, 1, 1), "0xFFFF0000"},
      // A hue that is not a number builds nothing.
      {VxColor::fromHSB(std::nan(""), 1, 1), "0x00000000"},
  };
  for (const Case& c : cases) EXPECT_EQ(hex(c.built), c.expected);

  VxColor glass = argb(0x80FF0000);
  // The alpha argument is left out, so its default of 1 overwrites the 80 the colour had.
  VxColor::setCMYK(glass, 0, 0, 0, 0);
  EXPECT_EQ(hex(glass), "0xFFFFFFFF");
}

TEST(ColorSpaces, ComponentsAndTheirSetters) {
  // Equal channels have no direction on the colour circle, and the hue reads as 0 rather than NaN.
  for (uint32_t grey : {0xFF808080u, 0xFF000000u, 0xFFFFFFFFu}) EXPECT_EQ(VxColor::get_hue(argb(grey)), 0.0);
  EXPECT_NEAR(VxColor::get_hue(VxColor::LIME), 120, 1e-9);
  EXPECT_NEAR(VxColor::get_hue(VxColor::MAGENTA), 300, 1e-9);
  // The angle is atan2(sqrt(3) * (G - B), 2R - G - B): here atan2(110.85, 446), about 13.96
  // degrees. The hexagonal formula would give 64 / 255 * 60, about 15.06.
  EXPECT_NEAR(VxColor::get_hue(argb(0xFFFF4000)), 13.96, 0.01);  // circular, not hexagonal
  // Floating-point error leaves yellow just under 60, so its whole-degree hue is 59. The harmony
  // checks further down depend on that.
  double yellow = VxColor::get_hue(VxColor::YELLOW);
  EXPECT_LT(yellow, 60);
  EXPECT_GT(yellow, 59.999);
  // With no light the ratios become 0 / 0: saturation divides by the largest channel, and the ink
  // amounts by 1 - black. The getters pass the NaN on.
  for (double v : {VxColor::get_saturation(VxColor::BLACK), VxColor::get_cyan(VxColor::BLACK),
                   VxColor::get_magenta(VxColor::BLACK), VxColor::get_yellow(VxColor::BLACK)})
    EXPECT_TRUE(std::isnan(v));
  EXPECT_DOUBLE_EQ(VxColor::get_lightness(VxColor::RED), 0.5);
  EXPECT_DOUBLE_EQ(VxColor::get_black(argb(0xFF808080)), 1 - 128 / 255.0);
  EXPECT_DOUBLE_EQ(VxColor::get_cyan(VxColor::CYAN), 1);

  // Setters rebuild from the other components and keep the alpha.
  VxColor c = argb(0x80FF0000);
  EXPECT_EQ(VxColor::set_hue(c, 120), 120);
  EXPECT_EQ(hex(c), "0x8000FF00");
  VxColor::set_brightness(c, 0.5);
  EXPECT_EQ(hex(c), "0x80008000");
  // Removing the black restores full green because cyan and yellow stayed 1 and magenta 0 when the
  // brightness was halved.
  VxColor::set_black(c, 0);
  EXPECT_EQ(hex(c), "0x8000FF00");
  // Lightness goes through HSL with the HSB saturation: FFFF8080 has HSB saturation
  // 0.5 but HSL saturation 1, so setting its own lightness back changes it.
  VxColor pink = argb(0xFFFF8080);
  // Lightness is about 0.751 and saturation 0.498, so chroma is (1 - 0.502) * 0.498, about 0.248.
  // The channels land half of that above and below the lightness: 0.875 gives DF and 0.627 gives
  // A0.
  VxColor::set_lightness(pink, VxColor::get_lightness(pink));
  EXPECT_EQ(hex(pink), "0xFFDFA0A0");
}

TEST(ColorSpaces, ShadingHarmoniesWheelAndDescription) {
  struct Shade {
    uint32_t colour;
    double factor;
    // A null text in this or the next field skips that direction for the row.
    const char* darker;
    const char* lighter;
  };
  // The factor is held to 0..1, so 2 acts as 1 and -1 as 0. Darkening scales the lightness by 1 -
  // factor; lightening moves it that share of the way to 1. Black stays black even when lightened,
  // since its saturation is NaN. Factor 0 still rebuilds the colour, which is why FFFF8080
  // changes.
  const Shade shades[] = {
      {0xFFFF0000, 0.2, "0xFFCC0000", "0xFFFF3333"}, {0x80FF0000, 0.2, "0x80CC0000", "0x80FF3333"},
      {0xFFFF8080, 0.2, "0xFFCC6666", nullptr},      {0xFF808080, 0.2, nullptr, "0xFF999999"},
      {0xFF000000, 0.2, "0xFF000000", "0xFF000000"}, {0x80FF0000, 2, "0x80000000", "0x80FFFFFF"},
      {0xFFFF8080, 0, "0xFFDFA0A0", "0xFFDFA0A0"},   {0xFFFF0000, -1, "0xFFFF0000", "0xFFFF0000"},
  };
  for (const Shade& s : shades) {
    if (s.darker) {
      EXPECT_EQ(hex(VxColor::getDarkened(argb(s.colour), s.factor)), s.darker) << std::hex << s.colour;
    }
    if (s.lighter) {
      EXPECT_EQ(hex(VxColor::getLightened(argb(s.colour), s.factor)), s.lighter) << std::hex << s.colour;
    }
  }

  // Harmonies wrap over 351 hues (0..350), the triad over 360.
  const VxColor h200 = argb(0xFF00A6FF);
  // The real hue is slightly above 200; harmonies start from the whole degree. The complement is
  // then 200 + 180 - 351 = 29.
  ASSERT_EQ(static_cast<int>(VxColor::get_hue(h200)), 200);
  EXPECT_EQ(hex(VxColor::getComplementHarmony(h200)), hex(VxColor::fromHSB(29, 1, 1)));
  auto analogous = VxColor::getAnalogousHarmony(VxColor::RED);
  EXPECT_EQ(analogous.original, VxColor::RED.value);
  EXPECT_EQ(hex(analogous.warmer), hex(VxColor::fromHSB(321, 1, 1)));  // -30 + 351
  EXPECT_EQ(hex(analogous.colder), hex(VxColor::fromHSB(30, 1, 1)));
  // The opposite of 59 is 239, and the threshold of 10 is taken off for the warmer colour and
  // added for the colder.
  auto split = VxColor::getSplitComplementHarmony(VxColor::YELLOW, 10);  // h = 59
  EXPECT_EQ(hex(split.warmer), hex(VxColor::fromHSB(229, 1, 1)));
  EXPECT_EQ(hex(split.colder), hex(VxColor::fromHSB(249, 1, 1)));
  auto same = VxColor::getAnalogousHarmony(VxColor::YELLOW, 0);
  EXPECT_EQ(same.warmer, same.colder);
  EXPECT_EQ(hex(same.warmer), hex(VxColor::fromHSB(59, 1, 1)));
  // Even with a threshold of 0 the neighbours differ from the original, because they are rebuilt
  // from hue 59 instead of 59.99.
  EXPECT_NE(same.warmer, same.original);
  auto triad = VxColor::getTriadicHarmony(VxColor::RED);
  EXPECT_EQ(hex(triad.color1), "0xFFFF0000");
  EXPECT_EQ(hex(triad.color2), "0xFF00FF00");
  EXPECT_EQ(hex(triad.color3), "0xFF0000FF");

  auto wheel = VxColor::getHSBColorWheel();
  // The index is the hue in degrees, 0 to 359, so red is not repeated at the end.
  ASSERT_EQ(wheel->length(), 360);
  EXPECT_EQ(hex(wheel->get(0)), "0xFFFF0000");
  EXPECT_EQ(hex(wheel->get(120)), "0xFF00FF00");
  auto faint = VxColor::getHSBColorWheel(128);
  EXPECT_EQ(hex(faint->get(120)), "0x8000FF00");

  EXPECT_EQ(VxColor::getColorInfo(VxColor::RED).text(),
            "0xFFFF0000\nAlpha: 255 Red: 255 Green: 0 Blue: 0\nHue: 0 Saturation: 1 Brightness: 1 Lightness: 0.5");
  EXPECT_EQ(VxColor::getColorInfo(argb(0xFF808080)).text(),
            "0xFF808080\nAlpha: 255 Red: 128 Green: 128 Blue: 128\nHue: 0 Saturation: 0 Brightness: 0.5 Lightness: 0.5");
  // Black's saturation is 0 / 0; the description writes it as 0.
  EXPECT_EQ(VxColor::getColorInfo(VxColor::BLACK).text(),
            "0xFF000000\nAlpha: 255 Red: 0 Green: 0 Blue: 0\nHue: 0 Saturation: 0 Brightness: 0 Lightness: 0");
  // Readings that do not end after two decimals are rounded to two, a hue just below 360 too.
  EXPECT_EQ(VxColor::getColorInfo(argb(0xFFFF0004)).text(),
            "0xFFFF0004\nAlpha: 255 Red: 255 Green: 0 Blue: 4\nHue: 359.22 Saturation: 1 Brightness: 1 Lightness: 0.5");
  // Saturation is 30 / 74 = 0.405, brightness 74 / 255 = 0.290 and lightness 118 / 510 = 0.231,
  // each rounded to two decimals in the text.
  EXPECT_EQ(VxColor::getColorInfo(argb(0x7F4A3B2C)).text(),
            "0x7F4A3B2C\nAlpha: 127 Red: 74 Green: 59 Blue: 44\nHue: 30 Saturation: 0.41 Brightness: 0.29 Lightness: 0.23");
}

}  // namespace
