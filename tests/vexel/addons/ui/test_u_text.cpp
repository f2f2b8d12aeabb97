/*
 * Checks the text, number, colour, list and key-name helpers of U, chiefly by running tables of
 * inputs against expected results. The tests call static functions and share no state, so they can
 * run in any order or alone. Results come back as runtime strings and arrays, which two small
 * helpers turn into standard types that the test macros can compare and print. Loops stream the
 * input into the assertion, so a failing row names itself. Much of the value lies in the odd rows:
 * they fix what happens on null, empty, partly numeric or unknown input.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "support/ThrownText.h"
#include "vexel/addons/ui/U.h"

using vexel::addons::ui::U;

namespace {

std::string text(const rt::String& s) { return s.text(); }

// The null array becomes an empty vector, so a comparison through this helper cannot tell the two
// apart. Where the difference matters, call length() on the result itself.
template <class T>
std::vector<T> items(const rt::Ref<rt::Array<T>>& a) {
  return a ? a->items() : std::vector<T>{};
}

TEST(UText, CaseHelpers) {
  // The tail is left as it stands here, while FUL below lower-cases it: "hELLO" becomes "Hello".
  EXPECT_EQ(text(U::FU("aBC")), "ABC");
  EXPECT_EQ(text(U::FUL("hELLO")), "Hello");
  EXPECT_EQ(text(U::FU("")), "");
  EXPECT_EQ(text(U::FUL("")), "");
  EXPECT_EQ(text(U::FU_("the  quick fox")), "The  Quick Fox");  // runs of spaces survive
  EXPECT_EQ(text(U::FU_(" lead")), " Lead");
  struct Case { const char* mode; const char* out; };
  // Mode names match with their case, so "U" is not "u"; it and the empty mode leave the text
  // unchanged. The mixed "heLLo" shows that "fu" and "fu_" raise first letters without lowering
  // the rest.
  for (const Case& c : {Case{"u", "HELLO WORLD"}, Case{"l", "hello world"}, Case{"fu", "HeLLo world"},
                        Case{"fu_", "HeLLo World"}, Case{"U", "heLLo world"}, Case{"", "heLLo world"}}) {
    EXPECT_EQ(text(U::strCase("heLLo world", c.mode)), c.out) << c.mode;
  }
}

TEST(UText, FlagsAndNumberTestsMatchTheWholeText) {
  for (const char* t : {"TRUE", "true", "1"}) EXPECT_TRUE(U::boolify(t)) << t;
  // The trailing space in "true " is enough to make it false, so nothing is trimmed before the
  // comparison.
  for (const char* t : {"yes", "0", "", "true "}) EXPECT_FALSE(U::boolify(t)) << t;
  EXPECT_FALSE(U::boolify(nullptr));

  // The three tests are not nested neatly. isStrNum accepts a lone "-" or "." and a negative
  // fraction, isStrInt wants digits, and isStrFloat wants digits on both sides of the point. So
  // "-1.5" passes the first test and neither of the others, and "1." and ".5" do the same.
  struct Case { const char* in; bool num, isInt, isFloat; };
  for (const Case& c : {Case{"12", true, true, false}, Case{"-", true, false, false}, Case{".", true, false, false},
                        Case{"-.", true, false, false}, Case{"-1.5", true, false, false},
                        Case{"1.5", true, false, true}, Case{"1.", true, false, false}, Case{".5", true, false, false},
                        Case{"", false, false, false}, Case{"12a", false, false, false},
                        Case{"a12", false, false, false}, Case{"+1", false, false, false},
                        Case{"1e5", false, false, false}, Case{" 1", false, false, false},
                        Case{"1,5", false, false, false}}) {
    EXPECT_EQ(U::isStrNum(c.in), c.num) << c.in;
    EXPECT_EQ(U::isStrInt(c.in), c.isInt) << c.in;
    EXPECT_EQ(U::isStrFloat(c.in), c.isFloat) << c.in;
  }
  EXPECT_FALSE(U::isStrNum(nullptr));
}

TEST(UText, PercentagesBecomeFractions) {
  // The number before the sign is divided by 100. Both 0.5 and 0.125 are exact in binary, so plain
  // equality is enough here.
  EXPECT_EQ(U::perc_to_float("50%"), 0.5);
  EXPECT_EQ(U::perc_to_float("12.5%"), 0.125);
  EXPECT_EQ(U::perc_to_float("0%"), 0);
  // NaN marks text that is not a plain percentage. It never equals itself, so the check must use
  // isnan and not EXPECT_EQ.
  for (const char* t : {"50", "5%0%", "%", "", "-5%", "5 %", "abc%"}) EXPECT_TRUE(std::isnan(U::perc_to_float(t))) << t;
}

TEST(UText, HexAndColours) {
  // The literal is too large for a signed 32-bit integer, so the cast compares the same bits as a
  // negative number.
  EXPECT_EQ(U::parseHex("0xFF00FF00"), static_cast<int32_t>(0xFF00FF00));
  EXPECT_EQ(U::parseHex("#00ff00"), static_cast<int32_t>(0xFF00FF00));  // full alpha added
  // With these arguments unreadable text gives the last one, 0x00FF00. The next check passes the
  // same text alone and gets a throw.
  EXPECT_EQ(U::parseHex("nope", false, true, 0x00FF00), 0x00FF00);
  EXPECT_EQ(vxtest::thrownText([] { U::parseHex("nope"); }), "U.parseHex() unable to parse hex String nope");

  EXPECT_EQ(U::hex2dec("ff"), 255);
  EXPECT_EQ(U::hex2dec(""), 0);
  EXPECT_EQ(U::hex2dec("FFFFFFFF"), -1);  // 32-bit wrapping
  EXPECT_EQ(U::hex2dec("10"), 16);
  for (const char* c : {"0", "9", "a", "F"}) EXPECT_EQ(U::hexChar2dec(c), std::stoi(c, nullptr, 16)) << c;
  // Two characters are read here as the decimal number 10, while hex2dec above goes digit by digit
  // and gets 1 * 16 + 0 = 16.
  EXPECT_EQ(U::hexChar2dec("10"), 10);
  EXPECT_EQ(vxtest::thrownText([] { U::hexChar2dec("g"); }), "U.hexChar2dec() illegal char(g)");
  EXPECT_EQ(vxtest::thrownText([] { U::hexChar2dec(nullptr); }), "U.hexChar2dec() illegal char(null)");
  // hex2dec hands its characters on to hexChar2dec, which is why the message carries that name. A
  // "0x" prefix is not skipped: the x is refused as a digit.
  EXPECT_EQ(vxtest::thrownText([] { U::hex2dec("0xFF"); }), "U.hexChar2dec() illegal char(x)");

  EXPECT_EQ(U::rgb2hex(255, 128, 0), 0xFF8000);
  EXPECT_EQ(U::rgb2hex(256, 0, 0), 0x1000000);  // neither masked nor clamped
  // The alpha byte 0xAA is dropped; the array holds red, green and blue in that order.
  EXPECT_EQ(items(U::hex2rgb(static_cast<int32_t>(0xAA112233))), (std::vector<int32_t>{0x11, 0x22, 0x33}));
  // Halfway from 0 to 255 is 127.5, cut down to 127, which is 0x7F in each channel.
  EXPECT_EQ(U::interpolate(0x000000, 0xFFFFFF, 0.5), 0x7F7F7F);
  // An amount of 2 is held to 1 and so gives the end colour, without its alpha; the -1 below is
  // held to 0 and gives the start colour.
  EXPECT_EQ(U::interpolate(static_cast<int32_t>(0xFF000000), static_cast<int32_t>(0xFFFFFFFF), 2), 0xFFFFFF);
  EXPECT_EQ(U::interpolate(0x102030, 0xFFFFFF, -1), 0x102030);
}

TEST(UText, PadDigitsCountsDigitsByDividing) {
  struct Case { int32_t n, digits; const char* pad; const char* out; };
  // One whole pad text goes in front for each missing digit, so 7 in three digits takes "ab"
  // twice. A negative number counts as having no digits, which is why -5 gets three zeros before
  // its sign. Longer numbers are not cut.
  for (const Case& c : {Case{7, 3, "0", "007"}, Case{1234, 3, "0", "1234"}, Case{0, 2, "0", "00"},
                        Case{-5, 3, "0", "000-5"}, Case{7, 3, "ab", "abab7"}, Case{10, 2, "0", "10"}}) {
    EXPECT_EQ(text(U::padDigits(c.n, c.digits, c.pad)), c.out) << c.n;
  }
  EXPECT_EQ(text(U::padDigits(7, 2, nullptr)), "07");
}

TEST(UText, IntegerListsWithRanges) {
  struct Case { const char* in; std::vector<int32_t> ints; std::vector<std::string> texts; };
  // Ranges include both ends, and one that runs backwards or has two dashes adds nothing. In "-3"
  // the empty start reads as 0, giving 0 to 3. For "x" the lists differ: the integer list holds 0,
  // the text list holds "null". Numbers are read from the front, so "7px" is 7 and "0x10" is 16.
  for (const Case& c : {Case{"1,3-5,8", {1, 3, 4, 5, 8}, {"1", "3", "4", "5", "8"}},
                        Case{"3-1", {}, {}},
                        Case{"-3", {0, 1, 2, 3}, {"0", "1", "2", "3"}},
                        Case{"1-2-3", {}, {}},
                        Case{"x", {0}, {"null"}},
                        Case{"0x10,7px", {16, 7}, {"16", "7"}},
                        Case{"2-2", {2}, {"2"}}}) {
    EXPECT_EQ(items(U::intStr_to_arr(c.in)), c.ints) << c.in;
    std::vector<std::string> got;
    for (const auto& s : items(U::intStr_to_arrStr(c.in))) got.push_back(s.text());
    EXPECT_EQ(got, c.texts) << c.in;
  }
}

TEST(UText, BitStrings) {
  // The newline separates rows and adds no entry of its own.
  EXPECT_EQ(items(U::splitBitString("10\n01")), (std::vector<int32_t>{1, 0, 0, 1}));
  EXPECT_EQ(items(U::splitBitString("1\r\n0")), (std::vector<int32_t>{1, 0, 0}));  // the carriage return reads 0
  auto d = U::bitStringDimensions("10\n01");
  EXPECT_EQ(d->x, 2);
  EXPECT_EQ(d->y, 2);
  // Without a newline there is no row to measure, so both dimensions stay 0 even though the text
  // holds four bits.
  d = U::bitStringDimensions("1010");
  EXPECT_EQ(d->x, 0);
  EXPECT_EQ(d->y, 0);
  d = U::bitStringDimensions("1\n0\n1");
  EXPECT_EQ(d->x, 0);  // a first line of one character leaves x at 0
  EXPECT_EQ(d->y, 3);
}

TEST(UText, ComparisonsByOperatorText) {
  struct Case { int32_t a; const char* op; int32_t b; bool out; };
  // Operators outside the six known ones answer false whatever the numbers are: 1 "!==" 2 is false
  // although they differ.
  for (const Case& c : {Case{1, "==", 1, true}, Case{1, "!=", 1, false}, Case{1, "<", 2, true}, Case{2, "<=", 2, true},
                        Case{3, ">", 2, true}, Case{2, ">=", 3, false}, Case{1, "=", 1, false},
                        Case{1, "!==", 2, false}}) {
    EXPECT_EQ(U::test_int(c.a, c.op, c.b), c.out) << c.a << c.op << c.b;
    EXPECT_EQ(U::test_float(c.a, c.op, c.b), c.out) << c.a << c.op << c.b;
  }
  EXPECT_TRUE(U::test_float(std::nan(""), "!=", 1));
  EXPECT_FALSE(U::test_float(std::nan(""), "==", 1));
  EXPECT_TRUE(U::test_float(1.5, "<", 2));

  struct Vars { const char* a; const char* b; const char* type; const char* op; bool out; };
  // The type decides how both texts are read before they are compared. "2" is below "10" as int
  // but not as string, since '2' sorts after '1'. Unreadable text is 0 as int and NaN as float, so
  // "x" equals "0" in the first case and not even itself in the second. Unlike test_int, this
  // function takes "=" and "!==", and a null operator means equality.
  for (const Vars& v : {Vars{"2", "10", "int", "<", true}, Vars{"2", "10", "string", "<", false},
                        Vars{"a", "a", "string", nullptr, true}, Vars{"a", "b", "string", "!==", true},
                        Vars{"x", "0", "int", "=", true}, Vars{"1.5", "1.50", "float", "==", true},
                        Vars{"x", "x", "float", "==", false}, Vars{"x", "x", "float", "!=", true},
                        Vars{"TRUE", "1", "bool", "==", true}, Vars{"yes", "true", "bool", "!=", true},
                        Vars{"1", "1", "bool", "<", false}, Vars{"1", "1", "number", "==", false}}) {
    EXPECT_EQ(U::compareStringVars(v.a, v.b, v.type, v.op), v.out) << v.a << " " << v.type << " " << (v.op ? v.op : "null");
  }
  EXPECT_TRUE(U::compareStringVars(nullptr, nullptr, "string", "=="));
  EXPECT_FALSE(U::compareStringVars(nullptr, "a", "string", "=="));
}

TEST(UText, KeyNamesAndTheirShortTexts) {
  struct Case { const char* in; const char* out; };
  // Names match in any case, and one without a short form of its own comes back in capitals, as
  // "q" does.
  for (const Case& c : {Case{"escape", "EC"}, Case{"ESC", "EC"}, Case{"NUMMULT", "N*"}, Case{"NULL", " "},
                        Case{"backslash", "\\"}, Case{"QUOTE", "\""}, Case{"accent", "`"}, Case{"q", "Q"},
                        Case{"F1", "F1"}, Case{"TEN", "10"}}) {
    EXPECT_EQ(text(U::getShortTextFromVxKeyText(c.in)), c.out) << c.in;
  }
  // The way back is not an exact inverse: "ESC" shortens to "EC", which expands to "ESCAPE".
  for (const Case& c : {Case{"ec", "ESCAPE"}, Case{"q", "Q"}, Case{"N*", "N*"}, Case{"*", "NUMMULT"}, Case{"", " "},
                        Case{" ", " "}, Case{"n.", "NUMDEC"}, Case{"\\", "BACKSLASH"}, Case{"10", "TEN"}}) {
    EXPECT_EQ(text(U::getVxKeyTextFromShortText(c.in)), c.out) << c.in;
  }
  EXPECT_TRUE(U::getShortTextFromVxKeyText(nullptr).isNull());
  EXPECT_TRUE(U::getVxKeyTextFromShortText(nullptr).isNull());
}

TEST(UText, BuildTargetsAnswerAsAWindowsDesktopBuild) {
  // The expected answers are fixed and do not depend on the system that runs the tests.
  for (const char* t : {"Windows", "desktop", "sys", "next", "lime_next", "cpp"}) EXPECT_TRUE(U::checkKestreldef(t)) << t;
  for (const char* t : {"linux", "mac", "html5", "web", "mobile", "js", "vm", "unknown", ""})
    EXPECT_FALSE(U::checkKestreldef(t)) << t;
  EXPECT_FALSE(U::checkKestreldef(nullptr));
}

TEST(UText, NullTextsInTheLeftOpenHelpersAnswerQuietly) {
  EXPECT_TRUE(U::FU(nullptr).isNull());
  EXPECT_TRUE(U::FU_(nullptr).isNull());
  EXPECT_FALSE(U::isStrInt(nullptr));
  EXPECT_TRUE(std::isnan(U::perc_to_float(nullptr)));
  // The result is dereferenced directly, so null text must give a real, empty array. Going through
  // items() would let a null array pass.
  EXPECT_EQ(U::intStr_to_arr(nullptr)->length(), 0);
  EXPECT_EQ(U::splitBitString(nullptr)->length(), 0);
  EXPECT_EQ(U::bitStringDimensions(nullptr)->y, 0);
}

}  // namespace
