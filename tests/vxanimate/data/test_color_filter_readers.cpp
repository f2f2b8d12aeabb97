// Colour texts, colour effects and filter lists read from the document, with the player's
// colour-effect objects, adjust-colour matrices and bevel filter they are made into.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>
#include <utility>

#include "vxanimate/data/AnimationData.h"
#include "vxanimate/data/AnimationEnums.h"
#include "vxanimate/effects/VxColorEffect.h"
#include "vxanimate/filters/BevelFilter.h"
#include "vxanimate/motion/AdjustColor.h"
#include "vxanimate/support/AtlasTest.h"

using namespace vxanimate;
using data::AnimationData;
using data::ColorEffect;

namespace {

// The inherited fixture supplies json(), which the tests feed with single-quoted text, and log,
// which holds the lines reported while a test runs.
class ColorFilterReaderTest : public vxtest::AtlasTest {
 protected:
  // Reads one numeric argument of an effect value as a double. The index must lie within the
  // arguments of that case: a tint has its colour at 0 and its multiplier at 1, brightness and
  // alpha have their number at 0.
  static double arg(const rt::Ref<rt::EnumValue>& e, size_t i) { return e->args()[i].toFloat(); }
};

TEST_F(ColorFilterReaderTest, ColorTextsDropTheirFirstCharacterAndReadHexadecimal) {
  struct Case {
    rt::String text;
    int32_t want;
  };
  // The first character goes whatever it is, so "FF0000" loses an F and reads as 0xF0000. Digits
  // are read up to the first that is not hexadecimal: "#12G4" gives 0x12. The last text is split
  // in two literals because the escape \xA9 would otherwise take the following 1 and 2 as further
  // hex digits.
  const Case cases[] = {{"#FF0000", 0xFF0000}, {"#ff0000", 0xFF0000}, {"", 0},       {"#", 0},
                        {rt::String(), 0},     {"FF0000", 0xF0000},  {"#zz", 0},     {"#12G4", 0x12},
                        {"\xC3\xA9" "12", 0x12}};  // a first character of two bytes
  for (const Case& c : cases) {
    rt::Value v = AnimationData::colorFromString(c.text);
    // Texts without a usable digit, and the null string, must still give the integer 0 and not
    // null, so the type is checked before the number.
    ASSERT_TRUE(v.isInt()) << c.text.text();
    EXPECT_EQ(v.asInt(), c.want) << c.text.text();
  }
}

TEST_F(ColorFilterReaderTest, ColorEffectModesGiveTheirValues) {
  auto tint = AnimationData::fromColorJson(json("{'M': 'T', 'TC': '#FFFFFF', 'TM': 0.5}"));
  EXPECT_EQ(tint->index(), ColorEffect::TINT);
  EXPECT_EQ(tint->args()[0].toInt(), 0xFFFFFF);
  EXPECT_EQ(arg(tint, 1), 0.5);
  // The long names for the members and the mode work like the short ones. With no colour member
  // the tint is black, and the multiplier still stays at index 1.
  auto noColor = AnimationData::fromColorJson(json("{'mode': 'Tint', 'tintMultiplier': 0.5}"));
  EXPECT_EQ(noColor->args()[0].toInt(), 0);
  auto bright = AnimationData::fromColorJson(json("{'M': 'CBRT', 'BRT': -0.25}"));
  EXPECT_EQ(bright->index(), ColorEffect::BRIGHTNESS);
  EXPECT_EQ(arg(bright, 0), -0.25);
  auto alpha = AnimationData::fromColorJson(json("{'M': 'CA', 'AM': 0.3}"));
  EXPECT_EQ(alpha->index(), ColorEffect::ALPHA);
  EXPECT_EQ(arg(alpha, 0), 0.3);
  // Nothing above may log a line: short and long mode names are both known, and the missing tint
  // colour is not reported.
  EXPECT_TRUE(log.texts.empty());
}

TEST_F(ColorFilterReaderTest, AnAdvancedEffectWritesAllEightMembersAsTheyStand) {
  // The red multiplier is left out and must come out as 0, not as the 1 that would leave red
  // unchanged. Offsets lose their fraction towards zero, 12.7 to 12 and -3.9 to -3, where rounding
  // down would give -4. The blue offset of 300 is kept without a clamp to 255. One member has its
  // long name among short ones.
  auto e = AnimationData::fromColorJson(json("{'M': 'AD', 'RO': 12.7, 'GM': 0.5, 'GO': -3.9, 'BM': 2, "
                                             "'BO': 300, 'AM': 0.25, 'AlphaOffset': 5}"));
  ASSERT_EQ(e->index(), ColorEffect::ADVANCED);
  auto t = e->args()[0].as<prism::ColorTransform>();
  ASSERT_TRUE(t);
  EXPECT_EQ(t->redMultiplier, 0);
  EXPECT_EQ(t->redOffset, 12);
  EXPECT_EQ(t->greenMultiplier, 0.5);
  EXPECT_EQ(t->greenOffset, -3);
  EXPECT_EQ(t->blueMultiplier, 2);
  EXPECT_EQ(t->blueOffset, 300);
  EXPECT_EQ(t->alphaMultiplier, 0.25);
  EXPECT_EQ(t->alphaOffset, 5);
}

TEST_F(ColorFilterReaderTest, UnknownModesAreReportedAndGiveNone) {
  // Mode names are case-sensitive, so "tint" matches neither "T" nor "Tint". The second document
  // has no mode at all. A new capture in each turn lets the count of one line hold for each
  // document by itself.
  for (const char* doc : {"{'M': 'tint'}", "{'TM': 1}"}) {
    vxtest::LogCapture seen;
    EXPECT_EQ(AnimationData::fromColorJson(json(doc))->index(), ColorEffect::NONE) << doc;
    ASSERT_EQ(seen.texts.size(), 1u) << doc;
  }
  // This capture spans the calls below, so their lines are found by position: the bad mode at 0,
  // the absent mode, printed as "null", at 1. The null value at the end must leave the count at 2.
  vxtest::LogCapture seen;
  AnimationData::fromColorJson(json("{'M': 'tint'}"));
  EXPECT_EQ(seen.texts.at(0), "[ERROR] color Effect mode \"tint\" is invalid or not supported!");
  AnimationData::fromColorJson(json("{}"));
  EXPECT_EQ(seen.texts.at(1), "[ERROR] color Effect mode \"null\" is invalid or not supported!");
  // No effect object at all is no mistake.
  EXPECT_EQ(AnimationData::fromColorJson(rt::Value())->index(), ColorEffect::NONE);
  EXPECT_EQ(seen.texts.size(), 2u);
}

TEST_F(ColorFilterReaderTest, ColorEffectValuesBecomeThePlayersObjects) {
  // The None case and a null value both give a null reference, so a caller has to test the result
  // before using it.
  EXPECT_FALSE(AnimationData::parseColorEffect(rt::Value(ColorEffect::None())));
  EXPECT_FALSE(AnimationData::parseColorEffect(rt::Value()));
  auto tint = rt::dynamicCast<effects::VxTint>(AnimationData::parseColorEffect(rt::Value(ColorEffect::Tint(0xFF0000, 1))));
  ASSERT_TRUE(tint);
  // The tint is one packed number with the strength in the top byte, so a multiplier of 1 puts FF
  // before the colour. Going through int32_t to uint32_t keeps the bits and makes the later shifts
  // by 24 bring in zeros instead of copies of the sign bit.
  EXPECT_EQ(static_cast<uint32_t>(static_cast<int32_t>(tint->tint)), 0xFFFF0000u);
  auto half = rt::make<effects::VxTint>(0xFF0000, 0.5);
  // Half of 255 is 127.5, which has to round up to 128; cutting the fraction off would give 127.
  // The next two tints show the range kept: 1.2 stops at 255 and -0.3 at 0.
  EXPECT_EQ(static_cast<uint32_t>(static_cast<int32_t>(half->tint)) >> 24, 128u);
  EXPECT_EQ(static_cast<uint32_t>(static_cast<int32_t>(rt::make<effects::VxTint>(0x336699, 1.2)->tint)) >> 24, 255u);
  EXPECT_EQ(static_cast<uint32_t>(static_cast<int32_t>(rt::make<effects::VxTint>(0x336699, -0.3)->tint)) >> 24, 0u);
  auto bright = rt::dynamicCast<effects::VxBrightness>(
      AnimationData::parseColorEffect(rt::Value(ColorEffect::Brightness(-0.5))));
  ASSERT_TRUE(bright);
  EXPECT_EQ(bright->brightness, -0.5);
  auto alpha = rt::dynamicCast<effects::VxAlpha>(AnimationData::parseColorEffect(rt::Value(ColorEffect::Alpha(0.3))));
  ASSERT_TRUE(alpha);
  EXPECT_EQ(alpha->alpha, 0.3);
  auto transform = rt::make<prism::ColorTransform>();
  auto advanced = rt::dynamicCast<effects::VxAdvanced>(
      AnimationData::parseColorEffect(rt::Value(ColorEffect::Advanced(transform))));
  ASSERT_TRUE(advanced);
  // The effect holds the very transform it was given, not a copy, so a later change to that object
  // is seen through the effect too.
  EXPECT_EQ(advanced->get_colorTransform().get(), transform.get());
  EXPECT_TRUE(advanced->renderDirty);
}

TEST_F(ColorFilterReaderTest, FilterMembersBecomeFiltersInMemberOrder) {
  // Six members give five filters: the unknown 'XX' is skipped without leaving a gap, so the empty
  // 'BLF' after it lands at index 2. Short and long filter names are mixed in one object.
  auto list = AnimationData::fromFilterJson(json(
      "{'GF': {'C': '#FFFFFF', 'A': 1, 'BLX': 6, 'BLY': 6, 'STR': 2, 'Q': 1, 'IN': true, 'KK': false},"
      " 'BlurFilter': {'blurX': 4, 'blurY': 4, 'quality': 2}, 'XX': {}, 'BLF': {},"
      " 'BF': {'DST': 5, 'AL': 180}, 'ACF': {'BRT': 0, 'CT': 0, 'SAT': 0, 'H': 0}}"));
  ASSERT_TRUE(list);
  ASSERT_EQ(list->length(), 5);
  auto glow = rt::dynamicCast<prism::GlowFilter>(list->get(0));
  ASSERT_TRUE(glow);
  EXPECT_EQ(glow->color, 0xFFFFFF);
  EXPECT_EQ(glow->alpha, 1);
  EXPECT_EQ(glow->blurX, 6);
  EXPECT_EQ(glow->strength, 2);
  EXPECT_EQ(glow->quality, 1);
  EXPECT_TRUE(glow->inner);
  EXPECT_FALSE(glow->knockout);
  auto blur = rt::dynamicCast<prism::BlurFilter>(list->get(1));
  ASSERT_TRUE(blur);
  EXPECT_EQ(blur->blurX, 4);
  EXPECT_EQ(blur->blurY, 4);
  EXPECT_EQ(blur->quality, 2);
  // Every parameter is passed, so an empty member gives zeros, not the kit's defaults.
  auto empty = rt::dynamicCast<prism::BlurFilter>(list->get(2));
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty->blurX, 0);
  EXPECT_EQ(empty->quality, 0);
  auto bevel = rt::dynamicCast<filters::BevelFilter>(list->get(3));
  ASSERT_TRUE(bevel);
  // A missing type falls back to "inner", while a missing highlight colour becomes 0 like other
  // absent numbers.
  EXPECT_EQ(bevel->get_type(), "inner");
  EXPECT_EQ(bevel->get_highlightColor(), 0);
  EXPECT_EQ(bevel->get_distance(), 5);
  // An angle of 180 degrees turns the distance of 5 into -5 across and nothing down. The sine of
  // 180 degrees is not exactly 0 in floating point, so the exact 0 expected for the other offset
  // relies on the fraction being dropped.
  EXPECT_EQ(bevel->__offsetX, -5);
  EXPECT_EQ(bevel->__offsetY, 0);
  auto matrix = rt::dynamicCast<prism::ColorMatrixFilter>(list->get(4));
  ASSERT_TRUE(matrix);
  // Four rows of five numbers lie one after the other, so the diagonal is at 0, 6, 12 and 18, the
  // multiples of 6 below 20. Four settings of 0 must give exactly this identity.
  for (int32_t i = 0; i < 20; ++i) EXPECT_EQ(matrix->matrix->get(i), i % 6 == 0 ? 1.0 : 0.0) << i;

  auto glowWithoutColor = rt::dynamicCast<prism::GlowFilter>(AnimationData::fromFilterJson(json("{'GlowFilter': {}}"))->get(0));
  ASSERT_TRUE(glowWithoutColor);
  EXPECT_EQ(glowWithoutColor->color, 0);
  // An object with no known filter gives an empty list, but a null value gives no list at all;
  // callers have to tell the two apart.
  EXPECT_EQ(AnimationData::fromFilterJson(json("{'Other': {}}"))->length(), 0);
  EXPECT_FALSE(AnimationData::fromFilterJson(rt::Value()));
}

// Each member of a filter reaches its own parameter: every value differs, so a swap
// (shadow for highlight, one blur for the other, hue for brightness) shows.
TEST_F(ColorFilterReaderTest, EachFilterMemberReachesItsOwnParameter) {
  auto bevel = rt::dynamicCast<filters::BevelFilter>(AnimationData::fromFilterJson(json(
      "{'BevelFilter': {'distance': 3, 'angle': 30, 'highlightColor': '#112233', 'highlightAlpha': 0.75,"
      " 'shadowColor': '#445566', 'shadowAlpha': 0.25, 'blurX': 5, 'blurY': 7, 'strength': 2, 'quality': 3,"
      " 'type': 'outer', 'knockout': true}}"))->get(0));
  ASSERT_TRUE(bevel);
  EXPECT_EQ(bevel->get_distance(), 3);
  EXPECT_EQ(bevel->get_angle(), 30);
  EXPECT_EQ(bevel->get_highlightColor(), 0x112233);
  EXPECT_EQ(bevel->get_highlightAlpha(), 0.75);
  EXPECT_EQ(bevel->get_shadowColor(), 0x445566);
  EXPECT_EQ(bevel->get_shadowAlpha(), 0.25);
  EXPECT_EQ(bevel->get_blurX(), 5);
  EXPECT_EQ(bevel->get_blurY(), 7);
  EXPECT_EQ(bevel->get_strength(), 2);
  EXPECT_EQ(bevel->get_quality(), 3);
  EXPECT_EQ(bevel->get_type(), "outer");
  EXPECT_TRUE(bevel->get_knockout());

  // Short and long member names may stand in the same filter, as the colour and the blur do here.
  // The absent inner flag reads as false.
  auto glow = rt::dynamicCast<prism::GlowFilter>(AnimationData::fromFilterJson(json(
      "{'GF': {'C': '#ABCDEF', 'A': 0.5, 'blurX': 5, 'blurY': 7, 'strength': 2, 'quality': 3, 'knockout': true}}"))->get(0));
  ASSERT_TRUE(glow);
  EXPECT_EQ(glow->color, 0xABCDEF);
  EXPECT_EQ(glow->alpha, 0.5);
  EXPECT_EQ(glow->blurX, 5);
  EXPECT_EQ(glow->blurY, 7);
  EXPECT_EQ(glow->strength, 2);
  EXPECT_EQ(glow->quality, 3);
  EXPECT_FALSE(glow->inner);
  EXPECT_TRUE(glow->knockout);

  auto blur = rt::dynamicCast<prism::BlurFilter>(AnimationData::fromFilterJson(json("{'BLF': {'BLX': 5, 'BLY': 7, 'Q': 3}}"))->get(0));
  ASSERT_TRUE(blur);
  EXPECT_EQ(blur->blurX, 5);
  EXPECT_EQ(blur->blurY, 7);
  EXPECT_EQ(blur->quality, 3);

  // One adjust-colour setting at a time, against the matrix of that setting alone.
  struct Setting {
    const char* member;
    double (motion::AdjustColor::*set)(double);
  };
  const Setting settings[] = {{"hue", &motion::AdjustColor::set_hue},
                              {"brightness", &motion::AdjustColor::set_brightness},
                              {"contrast", &motion::AdjustColor::set_contrast},
                              {"saturation", &motion::AdjustColor::set_saturation}};
  for (const Setting& setting : settings) {
    SCOPED_TRACE(setting.member);
    auto read = rt::dynamicCast<prism::ColorMatrixFilter>(
        AnimationData::fromFilterJson(json(std::string("{'AdjustColorFilter': {'") + setting.member + "': 40}}"))->get(0));
    ASSERT_TRUE(read);
    auto alone = rt::make<motion::AdjustColor>();
    // The others are set to 0 instead of being left alone, since the matrix is not computed until
    // all four have been set. Both loops take references into the same array; with copies the
    // address comparison would never match and the 40 would be lost.
    for (const Setting& other : settings) ((*alone).*other.set)(&other == &setting ? 40 : 0);
    auto want = alone->calculateFinalFlatArray();
    // The length is asserted first so that the loop cannot read past a shorter matrix.
    ASSERT_EQ(read->matrix->length(), 20);
    for (int32_t i = 0; i < 20; ++i) EXPECT_NEAR(read->matrix->get(i), want->get(i), 1e-9) << i;
  }
}

TEST_F(ColorFilterReaderTest, AdjustColorCombinesItsFourSettings) {
  // Sets all four values, because leaving one out gives no array. Note the parameter order, with
  // brightness first and hue last.
  auto flat = [](double brightness, double contrast, double saturation, double hue) {
    auto a = rt::make<motion::AdjustColor>();
    a->set_brightness(brightness);
    a->set_contrast(contrast);
    a->set_saturation(saturation);
    a->set_hue(hue);
    return a->calculateFinalFlatArray();
  };
  // Compares the start of one row of the flat matrix, five numbers to a row, so row 2 begins at
  // index 10. The expected list may be shorter than a row; the hue cases give just three numbers.
  auto near = [](const rt::Ref<rt::Array<double>>& m, std::vector<double> row0, int32_t row = 0) {
    for (size_t i = 0; i < row0.size(); ++i) EXPECT_NEAR(m->get(row * 5 + static_cast<int32_t>(i)), row0[i], 1e-9) << i;
  };
  // A contrast of 50 scales by 2 and shifts by 63.5 * (1 - 2) = -63.5, which keeps 63.5 fixed; the
  // brightness of 10 then makes -53.5. For -50 the scale is 0.5 and the shift 63.5 * 0.5 = 31.75.
  auto contrast = flat(10, 50, 0, 0);
  near(contrast, {2, 0, 0, 0, -53.5}, 0);
  near(contrast, {0, 0, 2, 0, -53.5}, 2);
  near(contrast, {0, 0, 0, 1, 0}, 3);
  near(flat(0, -50, 0, 0), {0.5, 0, 0, 0, 31.75});
  near(flat(0, 100, 0, 0), {11, 0, 0, 0, -635});
  // 150 lies past the end of the contrast curve, whose last index is 100, and leaves the colours
  // unchanged instead of failing.
  near(flat(0, 150, 0, 0), {1, 0, 0, 0, 0});
  // At -100 only the three luminance weights remain, which is grey. At 100 the factor is 4, so red
  // gets 0.3086 * (1 - 4) + 4 = 3.0742. Each row still sums to 1, so greys keep their value.
  near(flat(0, 0, -100, 0), {0.3086, 0.6094, 0.082, 0, 0});
  near(flat(0, 0, 100, 0), {3.0742, -1.8282, -0.246, 0, 0});
  near(flat(0, 0, 0, 180), {-0.574, 1.43, 0.144});
  near(flat(0, 0, 0, 90), {0, 0, 1});
  // The contrast curve is indexed by the whole part of the setting.
  near(flat(0, 0.5, 0, 0), {1, 0, 0, 0, 0});
  // 99.9 uses entry 99 of the curve, giving a scale of 10.8 and a shift of 63.5 * (1 - 10.8) =
  // -622.3. Rounding to 100 would give 11 and -635, as above.
  near(flat(0, 99.9, 0, 0), {10.8, 0, 0, 0, -622.3});
  // Hue is applied before saturation: the product keeps the earlier matrices on the left.
  near(flat(0, 0, 50, 90), {-0.2548176, -0.9574455, 2.2122631, 0, 0});

  // A setting of 0 counts as set, but one never set does not: with hue missing the result is null,
  // and setting it to 0 is enough to complete the matrix.
  auto partial = rt::make<motion::AdjustColor>();
  partial->set_brightness(0);
  partial->set_contrast(0);
  partial->set_saturation(0);
  EXPECT_FALSE(partial->calculateFinalFlatArray());
  partial->set_hue(0);
  EXPECT_TRUE(partial->calculateFinalFlatArray());

  // A side of 0 raises no exception here. The matrix has no values instead: operations return
  // false and reads give 0.
  auto empty = rt::make<motion::DynamicMatrix>(0, 3);
  EXPECT_FALSE(empty->multiplyNumber(2));
  EXPECT_EQ(empty->getValue(0, 0), 0);
  auto five = rt::make<motion::ColorMatrix>();
  // A matrix of another size is refused with false. Columns run from 0 to 4, so the write to
  // column 5 is dropped and the read there gives 0.
  EXPECT_FALSE(five->add(rt::make<motion::DynamicMatrix>(3, 3)));
  EXPECT_EQ(five->getValue(0, 5), 0);
  five->setValue(0, 5, 9);
  EXPECT_EQ(five->getValue(0, 5), 0);
  // Past its largest side a matrix is refused, and one made keeps its storage.
  EXPECT_EQ(rt::make<motion::DynamicMatrix>(256, 256)->getWidth(), 256);
  // One side just past the limit, then the other side at the largest int. The text is compared
  // too, which EXPECT_THROW cannot do, hence the try block and the explicit failure when nothing
  // is thrown.
  for (const auto& [w, h] : {std::pair{257, 1}, {1, INT32_MAX}}) {
    try {
      rt::make<motion::DynamicMatrix>(w, h);
      ADD_FAILURE() << w << " x " << h << " was made";
    } catch (const std::exception& e) {
      EXPECT_EQ(std::string(e.what()), "Cannot make a matrix of " + std::to_string(w) + " x " + std::to_string(h) +
                                           ": a side must be from 1 to 256");
    }
  }
  // A product is made aside first, so a matrix may be multiplied by itself.
  auto square = rt::make<motion::ColorMatrix>();
  // Starts from the identity with 2 at (0, 1) and 3 at (1, 4). Squared, (0, 1) is 1*2 + 2*1 = 4,
  // (0, 4) is 2*3 = 6 and (1, 4) is 3 + 3 = 6. Writing results in place would use the new 4 for
  // (0, 4) and give 12.
  square->setValue(0, 1, 2);
  square->setValue(1, 4, 3);
  EXPECT_TRUE(square->multiply(square));
  EXPECT_EQ(square->getValue(0, 1), 4);
  EXPECT_EQ(square->getValue(0, 4), 6);
  EXPECT_EQ(square->getValue(1, 4), 6);
  EXPECT_EQ(square->getValue(0, 0), 1);
  // A null matrix and ones of another shape are refused in either order, and a refused product
  // must leave the values as they were, so (0, 4) is still 6 afterwards.
  EXPECT_FALSE(square->multiply(nullptr));
  EXPECT_FALSE(square->multiply(rt::make<motion::DynamicMatrix>(3, 3)));
  EXPECT_FALSE(square->multiply(rt::make<motion::DynamicMatrix>(3, 5), motion::DynamicMatrix::MATRIX_ORDER_APPEND));
  EXPECT_EQ(square->getValue(0, 4), 6);
  // After destroy the width is still reported, so it does not tell whether the matrix has values;
  // the false product and the null array do.
  square->destroy();
  EXPECT_EQ(square->getWidth(), 5);
  EXPECT_FALSE(square->multiply(rt::make<motion::ColorMatrix>()));
  EXPECT_FALSE(square->getFlatArray());
  // A refused size has to be rejected before the old values are touched: the matrix keeps its
  // height of 5 and its identity diagonal.
  EXPECT_THROW(five->create(5, 300), std::exception);
  EXPECT_EQ(five->getHeight(), 5);
  EXPECT_EQ(five->getValue(0, 0), 1);
}

TEST_F(ColorFilterReaderTest, TheColourMatrixStaticsAndMatricesAreReachableByName) {
  // Looks a static up by class and member name as scripts would. An unknown class or member gives
  // a null value, which then fails the comparison instead of crashing the test.
  auto staticOf = [](const char* cls, const char* name) {
    const rt::ClassInfo* info = rt::Type::resolveClass(cls);
    return info ? rt::Reflect::getStatic(*info, name, rt::Access::Property).value_or(rt::Value()) : rt::Value();
  };
  EXPECT_EQ(staticOf("vxanimate.motion.DynamicMatrix", "MATRIX_ORDER_PREPEND"), rt::Value(0));
  EXPECT_EQ(staticOf("vxanimate.motion.DynamicMatrix", "MATRIX_ORDER_APPEND"), rt::Value(1));
  EXPECT_DOUBLE_EQ(staticOf("vxanimate.motion.ColorMatrix", "lumR").toFloat(), 0.3086);
  EXPECT_DOUBLE_EQ(staticOf("vxanimate.motion.ColorMatrix", "lumG").toFloat(), 0.6094);
  EXPECT_DOUBLE_EQ(staticOf("vxanimate.motion.ColorMatrix", "lumB").toFloat(), 0.082);
  auto curve = staticOf("vxanimate.motion.AdjustColor", "s_arrayOfDeltaIndex").as<rt::Array<double>>();
  ASSERT_TRUE(curve);
  // Entries 0 to 100 make 101, one for each whole contrast value. The last entry, 10, is what
  // gives the scale of 11 at full contrast.
  EXPECT_EQ(curve->length(), 101);
  EXPECT_DOUBLE_EQ(curve->get(67), 2);
  EXPECT_DOUBLE_EQ(curve->get(100), 10);

  auto adjust = rt::make<motion::AdjustColor>();
  EXPECT_TRUE(rt::Reflect::field(rt::Value(adjust), "m_hueMatrix").isNull()) << "absent until hue is set";
  // Setting by property name has to run the setter, not just store a number: the hue matrix
  // appears as a result, and at 90 it has 1 in column 2 of its first row.
  rt::Reflect::setProperty(rt::Value(adjust), "hue", rt::Value(90));
  auto hue = rt::Reflect::field(rt::Value(adjust), "m_hueMatrix").as<motion::ColorMatrix>();
  ASSERT_TRUE(hue);
  EXPECT_NEAR(hue->getValue(0, 2), 1, 1e-9);
}

TEST_F(ColorFilterReaderTest, BevelFilterConstructionSetsItsMarginsAndPasses) {
  auto bevel = rt::make<filters::BevelFilter>();
  // The default distance of 4 at 45 degrees gives 2.83 both ways, and the fraction is dropped to
  // 2.
  EXPECT_EQ(bevel->__offsetX, 2);
  EXPECT_EQ(bevel->__offsetY, 2);
  EXPECT_EQ(bevel->__leftExtension, 0);
  EXPECT_EQ(bevel->__horizontalPasses, 2);
  EXPECT_EQ(bevel->__verticalPasses, 2);
  // Two horizontal and two vertical blur passes plus one more make 5. With both blurs at 0, as
  // further down, that single pass is what remains.
  EXPECT_EQ(bevel->__numShaderPasses, 5);
  EXPECT_TRUE(bevel->__preserveObject);
  EXPECT_TRUE(bevel->__renderDirty);
  auto outer = rt::make<filters::BevelFilter>(4, 45, 0xFFFFFF, 1, 0, 1, 4, 4, 1, 1, "outer");
  // An outer bevel draws beyond the object and needs room around it, where the default inner one
  // has a left margin of 0.
  EXPECT_EQ(outer->__topExtension, 6);
  EXPECT_EQ(outer->__rightExtension, 6);
  EXPECT_EQ(rt::make<filters::BevelFilter>(4, 45, 0xFFFFFF, 1, 0, 1, 10, 0, 1, 3)->__horizontalPasses, 9);
  EXPECT_EQ(rt::make<filters::BevelFilter>(4, 45, 0xFFFFFF, 1, 0, 1, 0, 0)->__numShaderPasses, 1);
  // A null type string must not be stored as it is; it becomes "inner".
  EXPECT_EQ(rt::make<filters::BevelFilter>(4, 45, 0xFFFFFF, 1, 0, 1, 4, 4, 1, 1, rt::String())->get_type(), "inner");
  // By name, left-out arguments take the defaults.
  const rt::ClassInfo* cls = rt::Type::resolveClass("vxanimate.filters.BevelFilter");
  ASSERT_NE(cls, nullptr);
  // Creation by name gets an empty argument list, so the defaults have to be filled in by the
  // class binding, not by the C++ default arguments alone.
  auto byName = rt::Type::createInstance(cls, {}).as<filters::BevelFilter>();
  ASSERT_TRUE(byName);
  EXPECT_EQ(byName->get_blurX(), 4);
  EXPECT_EQ(byName->get_type(), "inner");
}

}  // namespace
