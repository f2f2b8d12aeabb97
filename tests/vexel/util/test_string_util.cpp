/*
 * Checks the string helpers of VxStringUtil against literal expected texts, mostly by looping over
 * small tables of input and result. Three pieces of process-wide state are touched along the way:
 * the debugger's precision, the pool of label and value pairs, and the error log hook. The tests
 * that change the precision or the hook put it back, because later tests in the same run read the
 * same state. The closing test reaches the helpers by name through reflection, where omitted
 * arguments must take their defaults and plain arrays stand in for typed ones.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "runtime/Enum.h"
#include "runtime/Error.h"
#include "runtime/Reflect.h"
#include "platform/prism/BitmapData.h"
#include "support/ThrownText.h"
#include "vexel/VxBoot.h"
#include "vexel/VxG.h"
#include "vexel/math/VxRect.h"
#include "vexel/system/frontEnds/DebuggerFrontEnd.h"
#include "vexel/util/VxStringUtil.h"

using namespace rt;
using vexel::util::LabelValuePair;
using vexel::util::VxPixelSource;
using vexel::util::VxStringUtil;

namespace {

// Turns a runtime string into a std::string so that gtest can compare it with a literal. Results
// expected to be null are tested with isNull() instead.
std::string s(const String& v) { return v.text(); }

using vxtest::thrownText;

Ref<Array<int32_t>> ints(std::vector<int32_t> v) { return make<Array<int32_t>>(std::move(v)); }

}  // namespace

TEST(DebugString, LabelsValuesAndRounding) {
  // Numbers are rounded to three decimals, not cut: 1.23456 becomes 1.235, and -0.0006 becomes
  // -0.001 rather than 0. Other values appear as their plain text, a null one as "null".
  struct Case { std::vector<std::pair<const char*, Value>> pairs; const char* text; };
  const Case cases[] = {
      {{{"x", Value(1.23456)}, {"y", Value(2)}}, "(x: 1.235 | y: 2)"},
      {{{"x", Value(1.23456)}, {"visible", Value(true)}}, "(x: 1.235 | visible: true)"},
      {{{"w", Value(1.0 / 3)}, {"name", Value("a b")}, {"none", Value()}}, "(w: 0.333 | name: a b | none: null)"},
      {{{"big", Value(1e20)}, {"neg", Value(-0.0006)}}, "(big: 1e+20 | neg: -0.001)"},
      {{}, ")"},
  };
  for (const auto& c : cases) {
    auto pairs = make<vexel::util::LabelValuePairs>();
    // The pairs are taken anew for each case because getDebugString clears them and returns them
    // to the pool, so none can be used for a second call.
    for (auto& [label, value] : c.pairs) pairs->push(LabelValuePair::weak(label, value));
    EXPECT_EQ(s(VxStringUtil::getDebugString(pairs)), c.text);
  }
}

TEST(DebugString, PrecisionComesFromTheDebuggerSetting) {
  vexel::boot();
  // Bound by reference, so the assignments below change the live setting that getDebugString reads
  // on its next call.
  auto& precision = vexel::VxG::debugger->precision;
  precision = 1;
  EXPECT_EQ(s(VxStringUtil::getDebugString({LabelValuePair::weak("x", 1.26)})), "(x: 1.3)");
  precision = 0;
  // At precision 0 a half rounds up, so 2.5 gives 3.
  EXPECT_EQ(s(VxStringUtil::getDebugString({LabelValuePair::weak("x", 2.5)})), "(x: 3)");
  // Other tests expect three decimals, such as 1.235, and would fail after this one if the setting
  // stayed at 0.
  precision = 3;
}

TEST(DebugString, PairsGoBackToThePoolCleared) {
  auto& pool = LabelValuePair::_pool();
  // Earlier tests may have left spares, so the expected length depends on this count. With 0
  // spares both pairs are newly made and the pool ends at 2; with 1, one is reused and one made,
  // again 2; with 5 it drops to 3 and returns to 5. Hence max(before, 2).
  int32_t before = pool->length();
  auto a = LabelValuePair::weak("a", 1);
  auto b = LabelValuePair::weak("b", 2);
  VxStringUtil::getDebugString({a, b});
  EXPECT_EQ(pool->length(), std::max(before, 2));
  // The handles a and b still point at the pooled objects, which is how the clearing can be seen
  // from here.
  EXPECT_TRUE(a->label.isNull());
  EXPECT_TRUE(b->value.isNull());
  a->put();  // already a spare: not stored twice
  EXPECT_EQ(pool->length(), std::max(before, 2));
  EXPECT_EQ(LabelValuePair::weak("c", 3), b);  // put last, out first
}

TEST(DebugString, NullArrayOrPairRaises) {
  // A null array and a null pair inside a valid array raise the same error; neither is skipped or
  // printed as "null".
  EXPECT_EQ(thrownText([] { VxStringUtil::getDebugString(Ref<vexel::util::LabelValuePairs>()); }), "Null Object Reference");
  EXPECT_EQ(thrownText([] { VxStringUtil::getDebugString({Ref<LabelValuePair>()}); }), "Null Object Reference");
}

TEST(StringFormats, TimeTicksMoneyAndBytes) {
  EXPECT_EQ(s(VxStringUtil::formatTime(65.5)), "1:05");
  // Fractions of a second are cut to two digits, so 59.999 stays 0:59.99 and does not roll over to
  // the next minute. Minutes are not folded into hours: 3725.07 seconds are 62 minutes and 5.07
  // seconds.
  EXPECT_EQ(s(VxStringUtil::formatTime(65.5, true)), "1:05.50");
  EXPECT_EQ(s(VxStringUtil::formatTime(3725.07, true)), "62:05.07");
  EXPECT_EQ(s(VxStringUtil::formatTime(59.999, true)), "0:59.99");
  EXPECT_EQ(s(VxStringUtil::formatTime(0)), "0:00");
  // The two tick counts are milliseconds and may come in either order: the distance is 1500 both
  // times, shown as 1.5s.
  EXPECT_EQ(s(VxStringUtil::formatTicks(1000, 2500)), "1.5s");
  EXPECT_EQ(s(VxStringUtil::formatTicks(2500, 1000)), "1.5s");

  // Decimals are cut, not rounded, as 999.999 giving 999.99 shows. The english flag picks a comma
  // between thousands and a point before decimals; without it the two swap. Inner groups keep
  // their zeros, so 1000005 gives 1,000,005.
  struct Money { double amount; bool decimals, english; const char* text; };
  const Money money[] = {
      {1234567.891, true, true, "1,234,567.89"}, {1234567.891, true, false, "1.234.567,89"},
      {1234567.891, false, true, "1,234,567"},   {100050, true, true, "100,050.00"},
      {-5.5, true, true, "-5.50"},               {0.05, true, true, "0.05"},
      {0, true, true, "0.00"},                   {999.999, true, true, "999.99"},
      {1000, false, true, "1,000"},              {1000005, false, true, "1,000,005"},
  };
  for (const auto& m : money) EXPECT_EQ(s(VxStringUtil::formatMoney(m.amount, m.decimals, m.english)), m.text) << m.amount;

  // Each unit is 1024 of the one before, and trailing zeros are dropped. For example 1234567 /
  // 1048576 is about 1.177, giving 1.18MB at two decimals and 1.2MB at one, while 1536 at
  // precision 0 rounds 1.5 up to 2kB.
  struct Bytes { double count; int32_t precision; const char* text; };
  const Bytes bytes[] = {
      {100, 2, "100Bytes"}, {1023, 2, "1023Bytes"}, {1024, 2, "1kB"},   {1536, 2, "1.5kB"},     {1536, 0, "2kB"},
      {1048576, 2, "1MB"},  {1234567, 2, "1.18MB"}, {1234567, 1, "1.2MB"}, {1e18, 2, "888.18PB"},
  };
  for (const auto& b : bytes) EXPECT_EQ(s(VxStringUtil::formatBytes(b.count, b.precision)), b.text) << b.count;
}

TEST(StringFormats, ArraysMapsAndMarkup) {
  auto mixed = make<DynArray>(std::vector<Value>{Value(1), Value("two"), Value(), Value(2.5)});
  EXPECT_EQ(s(VxStringUtil::formatArray(mixed)), "1, two, null, 2.5");
  EXPECT_EQ(s(VxStringUtil::formatArray(nullptr)), "");
  EXPECT_EQ(s(VxStringUtil::formatArray(make<DynArray>())), "");
  auto map = make<StringMap<Value>>();
  EXPECT_EQ(s(VxStringUtil::formatStringMap(map)), "");
  map->set("b", 1);
  map->set("a", 2);
  // Only the keys are listed, in the order they were set rather than sorted.
  EXPECT_EQ(s(VxStringUtil::formatStringMap(map)), "b, a");
  EXPECT_EQ(s(VxStringUtil::htmlFormat("Hi")), "<font size='12' color='#FFFFFF'>Hi</font>");
  // A null colour takes the default white. Bold is the innermost tag around the font and underline
  // the outermost, whichever flags are set.
  EXPECT_EQ(s(VxStringUtil::htmlFormat("Hi", 12, String(), true, true, true)),
            "<u><i><b><font size='12' color='#FFFFFF'>Hi</font></b></i></u>");
  EXPECT_EQ(s(VxStringUtil::htmlFormat("Hi", 8, "", false, true)), "<i><font size='8' color='#'>Hi</font></i>");
}

TEST(StringNames, ClassAndEnumNames) {
  auto rect = vexel::math::VxRect::get();
  const ClassInfo* cls = &vexel::math::VxRect::staticClass();
  // An instance and the class itself both work as arguments; the flag set on the next line drops
  // the package.
  EXPECT_EQ(s(VxStringUtil::getClassName(Value(rect))), "vexel.math.VxRect");
  EXPECT_EQ(s(VxStringUtil::getClassName(cls->asValue(), true)), "VxRect");
  // A plain number has no class name and gives null, just as a null value does.
  EXPECT_TRUE(VxStringUtil::getClassName(Value(3)).isNull());
  EXPECT_TRUE(VxStringUtil::getClassName(Value()).isNull());
  EXPECT_TRUE(VxStringUtil::sameClassName(Value(rect), cls->asValue()));
  EXPECT_TRUE(VxStringUtil::sameClassName(Value(1), Value()));  // two nulls
  EXPECT_EQ(s(VxStringUtil::formatPackage("vexel::VxSprite", true)), "VxSprite");
  EXPECT_EQ(s(VxStringUtil::formatPackage("vexel::VxSprite", false)), "vexel.VxSprite");
  EXPECT_TRUE(VxStringUtil::formatPackage(String(), true).isNull());
  const EnumInfo& e = EnumRegistry::add("fixture.strings.Mood", {{"Calm"}, {"Loud"}});
  EXPECT_EQ(s(VxStringUtil::getEnumName(e.create("Loud"), true)), "Mood");
  EXPECT_EQ(s(VxStringUtil::getEnumName(e.asValue())), "fixture.strings.Mood");
  // Unlike getClassName, which returns null for a null value, the enum lookup raises.
  EXPECT_EQ(thrownText([] { VxStringUtil::getEnumName(Value()); }), "Null Object Reference");
}

TEST(StringUrls, HostAndDomain) {
  // The host loses scheme, user, port and path, is lower-cased and has its percent codes decoded,
  // so %2D becomes a hyphen. The domain keeps the last two labels of the host; numeric addresses
  // and single-word hosts have none.
  struct Case { const char* url; const char* host; const char* domain; };
  const Case cases[] = {
      {"https://User@Sub.Example.COM:8080/path", "sub.example.com", "example.com"},
      {"example.com/a", "example.com", "example.com"},
      {"http://127.0.0.1/x", "127.0.0.1", ""},
      {"http://localhost:80", "localhost", ""},
      {"http://[::1]:80/", "[::1]", ""},
      {"ab", "", ""},
      {"http://my%2Dsite.org", "my-site.org", "my-site.org"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(s(VxStringUtil::getHost(c.url)), c.host) << c.url;
    EXPECT_EQ(s(VxStringUtil::getDomain(c.url)), c.domain) << c.url;
  }
}

TEST(StringEdits, SmallEditsAndCases) {
  EXPECT_TRUE(VxStringUtil::contains("abc", ""));
  EXPECT_FALSE(VxStringUtil::contains("abc", "d"));
  // Every occurrence goes: b-an-an-a leaves "ba".
  EXPECT_EQ(s(VxStringUtil::remove("banana", "an")), "ba");
  EXPECT_EQ(s(VxStringUtil::insert("abc", 3, "X")), "abcX");
  EXPECT_EQ(s(VxStringUtil::insert("abc", 1, "X")), "aXbc");
  // An index past the end appends instead of failing.
  EXPECT_EQ(s(VxStringUtil::insert("abc", 9, "X")), "abcX");
  EXPECT_TRUE(VxStringUtil::isNullOrEmpty(String()));
  EXPECT_TRUE(VxStringUtil::isNullOrEmpty(""));
  EXPECT_FALSE(VxStringUtil::isNullOrEmpty(" "));
  EXPECT_EQ(s(VxStringUtil::filterDigits("a1b2c3")), "123");
  EXPECT_EQ(s(VxStringUtil::filterDigits(String())), "");
  auto words = make<Array<String>>(std::vector<String>{"b", "A", "c", "a"});
  // Sorting happens in place and the same array is returned, so the caller's own list is
  // reordered.
  EXPECT_EQ(VxStringUtil::sortAlphabetically(words), words);
  EXPECT_EQ(words->items(), (std::vector<String>{"A", "a", "b", "c"}));  // stable for equal case-folded texts

  // Small words such as "of" and "the" stay lower-case except at the start. A word made up of
  // Roman numeral letters is put in capitals, which also catches the ordinary word "mix". Repeated
  // spaces are kept.
  struct Title { const char* in; const char* out; };
  const Title titles[] = {
      {"the end of the day and night", "The End of the Day and Night"},
      {"chapter iv", "Chapter IV"},
      {"the end of iii", "The End of III"},
      {"mix", "MIX"},
      {"", ""},
      {"a  tale", "A  Tale"},
  };
  for (const auto& t : titles) EXPECT_EQ(s(VxStringUtil::toTitleCase(t.in)), t.out) << t.in;
  EXPECT_EQ(s(VxStringUtil::toUnderscoreCase("Hello World!")), "hello_world_");
}

TEST(StringParsing, NumberLists) {
  // An entry that is no number becomes 0 here, whereas toFloatArray gives NaN for it. Hexadecimal
  // is accepted: 0x1F is 31.
  EXPECT_EQ(VxStringUtil::toIntArray("1, 2, x, 0x1F")->items(), (std::vector<int32_t>{1, 2, 0, 31}));
  EXPECT_EQ(VxStringUtil::toIntArray("7")->items(), (std::vector<int32_t>{7}));
  EXPECT_FALSE(VxStringUtil::toIntArray(""));
  // The result is a null array, not an empty one, so callers have to test it before reading.
  EXPECT_FALSE(VxStringUtil::toIntArray(String()));
  auto floats = VxStringUtil::toFloatArray("1.5,abc, 2e3");
  ASSERT_EQ(floats->length(), 3);
  EXPECT_EQ(floats->get(0), 1.5);
  // NaN compares unequal even to itself, so an equality check could not pass here.
  EXPECT_TRUE(std::isnan(floats->get(1)));
  EXPECT_EQ(floats->get(2), 2000);
}

TEST(StringCsv, ArrayRows) {
  EXPECT_EQ(s(VxStringUtil::arrayToCSV(ints({1, 0, 2, 3, 0, 1}), 3)), "1, 0, 2\n3, 0, 1");
  // Inverting swaps only 0 and 1; the 2 and the 3 pass through unchanged.
  EXPECT_EQ(s(VxStringUtil::arrayToCSV(ints({1, 0, 2, 3, 0, 1}), 3, true)), "0, 1, 2\n3, 1, 0");
  // Only full rows are written: five values at width 2 make two rows, and the 5 is left out.
  EXPECT_EQ(s(VxStringUtil::arrayToCSV(ints({1, 2, 3, 4, 5}), 2)), "1, 2\n3, 4");
  EXPECT_EQ(s(VxStringUtil::arrayToCSV(ints({1, 2}), 0)), "");
}

TEST(StringCsv, BitmapRows) {
  // 2 x 2: black at the top left, white elsewhere; alpha is ignored.
  VxPixelSource bitmap{2, 2, [](int32_t x, int32_t y) { return x == 0 && y == 0 ? int32_t(0xFF000000) : int32_t(0xFFFFFFFF); }};
  // Without a colour map a black pixel gives 1 and a white one 0; the invert flag swaps them.
  EXPECT_EQ(s(VxStringUtil::bitmapToCSV(bitmap)), "1, 0\n0, 0");
  EXPECT_EQ(s(VxStringUtil::bitmapToCSV(bitmap, true)), "0, 1\n1, 1");
  VxPixelSource black{1, 1, [](int32_t, int32_t) { return int32_t(0xFF000000); }};
  // A scale of 2 writes each pixel as a 2 by 2 block, so a single black pixel becomes two rows of
  // two.
  EXPECT_EQ(s(VxStringUtil::bitmapToCSV(black, false, 2)), "1, 1\n1, 1");
  // With a map each pixel gives the index of its colour, compared without alpha. White is entry 0,
  // and 0x12000000 reduces to black at entry 1, so the black corner gives 1.
  auto colours = ints({int32_t(0xFFFFFFFF), 0x12000000});
  EXPECT_EQ(s(VxStringUtil::bitmapToCSV(bitmap, false, 1, colours)), "1, 0\n0, 0");
  EXPECT_EQ(colours->items(), (std::vector<int32_t>{0xFFFFFF, 0}));  // reduced in place
  auto partial = ints({0x00FF00});
  // Colours that are not in the map give -1.
  EXPECT_EQ(s(VxStringUtil::bitmapToCSV(bitmap, false, 1, partial)), "-1, -1\n-1, -1");

  // By name, as scripts call it: the map is a plain array, used and reduced in place too.
  auto kitBitmap = make<prism::BitmapData>(2, 2, true, -1);
  // The bitmap was filled with -1, opaque white, so this one pixel makes the same picture as the
  // source above.
  kitBitmap->setPixel32(0, 0, int32_t(0xFF000000));
  const Value byName = *Reflect::getStatic(*Type::resolveClass("vexel.util.VxStringUtil"), "bitmapToCSV");
  struct Case { std::vector<Value> map; const char* rows; const char* mapAfter; };
  const Case cases[] = {
      {{Value(int32_t(0xFFFFFFFF)), Value(0x12000000)}, "1, 0\n0, 0", "[16777215,0]"},
      {{Value(0x00FF00)}, "-1, -1\n-1, -1", "[65280]"},
  };
  for (const auto& c : cases) {
    // Each case needs its own array because the call overwrites the entries with their alpha
    // removed.
    auto map = make<DynArray>(c.map);
    EXPECT_EQ(s(callWith(byName, kitBitmap, false, 1, map).toText()), c.rows);
    EXPECT_EQ(s(map->toString()), c.mapAfter) << c.rows;
  }
}

TEST(StringCsv, MissingImageAssetIsLoggedAndGivesNoRows) {
  std::vector<std::string> logged;
  VxStringUtil::errorLog() = [&](const Value& v) { logged.push_back(v.toText().text()); };
  EXPECT_EQ(s(VxStringUtil::imageToCSV("images/none.png")), "");
  // The hook captures a local vector by reference, so it has to be cleared before the test ends.
  // Doing it ahead of the ASSERT matters, since a failed ASSERT returns at once.
  VxStringUtil::errorLog() = nullptr;
  ASSERT_EQ(logged.size(), 1u);
  EXPECT_EQ(logged[0], "Could not find a BitmapData asset with ID 'images/none.png'.");
  // A missing asset is only logged, but a null bitmap raises.
  EXPECT_EQ(thrownText([] { VxStringUtil::bitmapToCSV(Value()); }), "Null Object Reference");
}

TEST(StringUtilByName, ArgumentsAndDefaults) {
  const ClassInfo* cls = Type::resolveClass("vexel.util.VxStringUtil");
  ASSERT_TRUE(cls);
  auto fn = [&](const char* name) { return *Reflect::getStatic(*cls, name); };
  EXPECT_EQ(callWith(fn("htmlFormat"), "Hi"), Value("<font size='12' color='#FFFFFF'>Hi</font>"));
  EXPECT_EQ(callWith(fn("formatMoney"), 5), Value("5.00"));
  EXPECT_EQ(callWith(fn("formatTime"), 65.5), Value("1:05"));
  // A plain array of values is accepted here where the direct calls pass a typed list of pairs.
  auto pairs = make<DynArray>(std::vector<Value>{Value(LabelValuePair::weak("x", 1.23456))});
  EXPECT_EQ(callWith(fn("getDebugString"), pairs), Value("(x: 1.235)"));
  auto texts = make<DynArray>(std::vector<Value>{Value("b"), Value("A")});
  callWith(fn("sortAlphabetically"), texts);
  // Read from the array that was passed in, which shows that the by-name call sorts the caller's
  // array and not a converted copy.
  EXPECT_EQ(texts->get(0), Value("A"));
  const ClassInfo* pair = Type::resolveClass("vexel.util.LabelValuePair");
  ASSERT_TRUE(pair);
  Value made = callWith(*Reflect::getStatic(*pair, "weak"), "k", 4);
  EXPECT_EQ(Reflect::field(made, "label"), Value("k"));
  Reflect::callNamed(made, "destroy", {});
  EXPECT_TRUE(Reflect::field(made, "value").isNull());
}
