// U: text, number, colour and key-name helpers.
#include <cmath>
#include <unordered_map>
#include <utility>

#include "runtime/Error.h"
#include "runtime/Num.h"
#include "runtime/Regex.h"
#include "vexel/addons/ui/U.h"
#include "vexel/addons/ui/UParse.h"
#include "vexel/util/VxColor.h"

namespace vexel::addons::ui {

namespace parse {

// Null is tested first, so the parser gets a view of real text alone. The empty result keeps "no
// integer here" apart from a real 0; most callers turn it into 0 with value_or, while
// intStr_to_arrStr() writes it as "null".
std::optional<int32_t> integer(const rt::String& text) {
  if (text.isNull()) return std::nullopt;
  return rt::parseInt(text.view());
}

// Null gives NaN, as a text without a number does, so callers have one case to handle. NaN spreads
// through arithmetic, and in compareNumbers() it makes each test false but the unequal one.
double number(const rt::String& text) {
  if (text.isNull()) return std::nan("");
  return rt::parseFloatStrtod(text.view());
}

// The patterns carry no anchors; comparing the span with the text does that job. For "12a" the
// pattern "[0-9]+" matches at 0 with length 2, and the text has length 3, so the answer is false.
bool wholeTextMatch(const char* pattern, const rt::String& text) {
  if (text.isNull()) return false;
  rt::Regex re(pattern);
  if (!re.match(text)) return false;
  const rt::Regex::Span span = re.matchedPos();
  return span.pos == 0 && span.len == text.length();
}

// Unwraps the colour object into its plain integer, so callers of these helpers need not know
// VxColor. A text that names no colour is an empty result here; the caller decides whether that is
// an error.
std::optional<int32_t> colorOf(const rt::String& text) {
  auto c = util::VxColor::fromString(text);
  if (!c) return std::nullopt;
  return c->value;
}

[[noreturn]] void badHex(const rt::String& text) {
  rt::throwError(rt::String("U.parseHex() unable to parse hex String ") + text);
}

}  // namespace parse

namespace {

using rt::String;

// Key names and their short forms; both directions read each row.
struct KeyPair {
  const char* key;
  const char* shortText;
};
// Both columns must stay in upper case, because lookUp() upper-cases the text before searching.
// Each column must also stay free of duplicates: emplace keeps the first entry for a key, so a
// repeated name or short form would silently lose its later row.
constexpr KeyPair kKeyPairs[] = {
    {"ESCAPE", "EC"}, {"MINUS", "-"}, {"PLUS", "+"}, {"EQUALS", "="}, {"DELETE", "DE"},
    {"BACKSPACE", "BK"}, {"LBRACKET", "["}, {"RBRACKET", "]"}, {"BACKSLASH", "\\"},
    {"SEMICOLON", ";"}, {"QUOTE", "\""}, {"ENTER", "EN"}, {"SHIFT", "SH"}, {"COMMA", ","},
    {"PERIOD", "."}, {"SLASH", "/"}, {"CONTROL", "CT"}, {"ALT", "AT"}, {"SPACE", "SP"},
    {"UP", "UP"}, {"DOWN", "DN"}, {"LEFT", "LT"}, {"RIGHT", "RT"}, {"ZERO", "0"},
    {"ONE", "1"}, {"TWO", "2"}, {"THREE", "3"}, {"FOUR", "4"}, {"FIVE", "5"},
    {"SIX", "6"}, {"SEVEN", "7"}, {"EIGHT", "8"}, {"NINE", "9"}, {"TEN", "10"},
    {"ACCENT", "`"}, {"TAB", "TB"}, {"CAPSLOCK", "CP"}, {"PAUSEBREAK", "PB"}, {"HOME", "HM"},
    {"INSERT", "IN"}, {"PAGEUP", "PU"}, {"PAGEDOWN", "PD"}, {"END", "ED"}, {"NUMLOCK", "NM"},
    {"SCROLLLOCK", "SC"}, {"NUM0", "N0"}, {"NUM1", "N1"}, {"NUM2", "N2"}, {"NUM3", "N3"},
    {"NUM4", "N4"}, {"NUM5", "N5"}, {"NUM6", "N6"}, {"NUM7", "N7"}, {"NUM8", "N8"},
    {"NUM9", "N9"}, {"NUMDIV", "N/"}, {"NUMPLUS", "N+"}, {"NUMMINUS", "N-"}, {"NUMDEC", "N."},
};

using TextTable = std::unordered_map<String, String>;

// Built once, on the first call, and shared from then on.
const TextTable& keyToShort() {
  static const TextTable table = [] {
    TextTable t;
    for (const auto& p : kKeyPairs) t.emplace(p.key, p.shortText);
    // A second spelling for this direction alone: "ESC" and "ESCAPE" both give "EC", but "EC"
    // leads back to "ESCAPE". Put into the shared rows, it would make "EC" a duplicate in the
    // other table.
    t.emplace("ESC", "EC");
    t.emplace("NUMMULT", "N*");
    t.emplace("NULL", " ");
    return t;
  }();
  return table;
}

// The same rows with the columns swapped, also built once on the first call.
const TextTable& shortToKey() {
  static const TextTable table = [] {
    TextTable t;
    for (const auto& p : kKeyPairs) t.emplace(p.shortText, p.key);
    t.emplace("*", "NUMMULT");
    t.emplace("", " ");
    return t;
  }();
  return table;
}

// A text the table does not hold comes back upper-cased instead of null, so keys without a short
// form pass straight through: "a" gives "A" in both directions. Only null gives null.
String lookUp(const TextTable& table, const String& text) {
  if (text.isNull()) return String();
  String upper = text.toUpperCase();
  auto it = table.find(upper);
  return it == table.end() ? upper : it->second;
}

// What a native desktop build for Windows answers.
const std::unordered_map<String, bool>& buildTargets() {
  // The names are in lower case because checkKestreldef() lower-cases its argument before the
  // search. A name with a capital here could not be found.
  static const std::unordered_map<String, bool> table = {
      {"android", false}, {"console-pc", false}, {"console_pc", false}, {"demo", false},
      {"desktop", true},  {"flash", false},      {"html5", false},      {"ios", false},
      {"legacy", false},  {"lime_legacy", false}, {"lime_next", true},  {"next", true},
      {"linux", false},   {"mac", false},        {"mobile", false},     {"ps3", false},
      {"ps4", false},     {"sys", true},         {"tvos", false},       {"vita", false},
      {"web", false},     {"wiiu", false},       {"windows", true},     {"xbox1", false},
      // The native-code, browser-script and bytecode virtual-machine targets.
      {"cpp", true},      {"js", false},         {"vm", false},
  };
  return table;
}

// Ints compare as ints and floats as floats; an operator the tests do not know is false.
template <class Number>
bool compareNumbers(Number a, const String& op, Number b, bool acceptAliases) {
  // The aliases "=" and "!==" count only when the caller asks for them: compareStringVars() does,
  // test_int() and test_float() do not, so "=" is an unknown operator there and gives false.
  if (op == "==" || (acceptAliases && op == "=")) return a == b;
  if (op == "!=" || (acceptAliases && op == "!==")) return a != b;
  if (op == "<") return a < b;
  if (op == "<=") return a <= b;
  if (op == ">") return a > b;
  if (op == ">=") return a >= b;
  return false;
}
bool compareInts(int32_t a, const String& op, int32_t b, bool acceptAliases) {
  return compareNumbers<int32_t>(a, op, b, acceptAliases);
}
bool compareFloats(double a, const String& op, double b, bool acceptAliases) {
  return compareNumbers<double>(a, op, b, acceptAliases);
}

// The integer lists' walk: plain items and "start-end" ranges, each value handed on as
// its parse (no value for a plain item without an integer).
template <class Emit>
void walkIntList(const String& text, const Emit& emit) {
  if (text.isNull()) return;
  for (const String& item : text.split(",")) {
    // A "-" anywhere makes the item a range, so it is not read as a sign.
    if (item.indexOf("-") < 0) {
      emit(parse::integer(item));
      continue;
    }
    std::vector<String> ends = item.split("-");
    // Anything but two ends is skipped without a value: "1-2-3" adds nothing to the list.
    if (ends.size() != 2) continue;
    // An end without an integer counts as 0, so "x-2" runs 0, 1, 2.
    const int32_t start = parse::integer(ends[0]).value_or(0);
    const int32_t end = parse::integer(ends[1]).value_or(0);
    // Ranges that run backwards, such as "5-3", are dropped, not reversed. The loop below relies
    // on this: it stops only on reaching end, so it must start at or below it.
    if (start < 0 || end < start) continue;
    // The test stands after the emit and before the increment. Both ends are handed on ("3-5"
    // gives 3, 4, 5 and "4-4" gives 4), and a range ending at the largest int32 stops without
    // overflowing i.
    for (int32_t i = start;; ++i) {
      emit(std::optional<int32_t>(i));
      if (i == end) break;
    }
  }
}

}  // namespace

// ---- case ----

// Callers never pass null; it comes back as null.
String U::FU(String text) {
  if (text.isNull()) return text;
  return text.substr(0, 1).toUpperCase() + text.substr(1, text.length() - 1);
}

// Unlike FU(), this also lowers the rest: "hELLO" becomes "Hello" here and "HELLO" there.
String U::FUL(String text) {
  if (text.isNull()) return text;
  return text.substr(0, 1).toUpperCase() + text.substr(1, text.length() - 1).toLowerCase();
}

// Splits at single spaces, raises each word's first letter through FU() and joins the words again:
// "big red" becomes "Big Red". The other letters keep their case.
String U::FU_(String text) {
  if (text.isNull()) return text;
  std::vector<String> words = text.split(" ");
  String out = "";
  for (size_t i = 0; i < words.size(); ++i) {
    out = out + FU(words[i]);
    // The space goes between words, so none is added after the last.
    if (i + 1 < words.size()) out = out + " ";
  }
  return out;
}

// A mode other than the four known ones returns the text unchanged.
String U::strCase(String text, String mode) {
  if (mode == "u") return text.toUpperCase();
  if (mode == "l") return text.toLowerCase();
  if (mode == "fu") return FU(text);
  if (mode == "fu_") return FU_(text);
  return text;
}

// ---- flags and numbers ----

bool U::boolify(String text) {
  // Only "true" in any case and "1" count as true; "yes" or "01" is false, with no error.
  // compareStringVars() relies on this for its "bool" type.
  if (text.isNull()) return false;
  String lower = text.toLowerCase();
  return lower == "true" || lower == "1";
}

bool U::isStrNum(String text) {
  // Every part of the pattern below is optional, so it would also match an empty text over its
  // whole length. That case has to be refused here.
  if (text.isNull() || text.empty()) return false;
  // A sign, digits, one point and more digits, so "-.5" and "5." pass, while "+5" and "1e5" fail
  // because the match ends before the text does.
  return parse::wholeTextMatch("-?([0-9]+)?(\\.)?([0-9]*)?", text);
}

// Digits alone: a sign makes it fail. This checks the form and not the range, so a row of digits
// too long for an int32 passes too.
bool U::isStrInt(String text) { return parse::wholeTextMatch("[0-9]+", text); }

// Digits are needed on both sides of the point: "1.5" passes, while "5" and ".5" do not.
bool U::isStrFloat(String text) { return parse::wholeTextMatch("[0-9]+\\.[0-9]+", text); }

// "50%" gives 0.5. Each text that does not fit gives NaN instead of an error, so callers have to
// test for it.
double U::perc_to_float(String text) {
  if (text.isNull()) return std::nan("");
  // The last "%" must be the last character. For an empty text both sides are -1 and the test lets
  // it through, which is why the next line keeps the length from going below 0.
  if (text.lastIndexOf("%") != text.length() - 1) return std::nan("");
  String rest = text.substr(0, std::max(0, text.length() - 1));
  // The pattern has no sign, so "-5%" gives NaN, and so does "5%%", where a "%" is left over in
  // the rest.
  if (!parse::wholeTextMatch("([0-9]+)?(\\.)?([0-9]*)?", rest)) return std::nan("");
  return parse::number(rest) / 100;
}

// ---- hexadecimal and colours ----

int32_t U::parseHex(String text, bool, bool safe, int32_t defaultColor) {
  // The unnamed second parameter has no effect. safe decides what an unreadable text does: with it
  // the caller gets defaultColor, without it badHex() throws.
  if (auto c = parse::colorOf(text)) return *c;
  if (!safe) parse::badHex(text);
  return defaultColor;
}

int32_t U::hexChar2dec(String ch) {
  if (!ch.isNull()) {
    // The two-character text "10" is taken as the value ten, beside the single digits.
    if (ch == "10") return 10;
    if (ch.length() == 1) {
      const int32_t c = ch.charCodeAt(0);
      if (c >= '0' && c <= '9') return parse::integer(ch).value_or(0);
      // The letters follow on from nine: for 'C' this is 2 + 10 = 12.
      if (c >= 'A' && c <= 'F') return c - 'A' + 10;
      if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    }
  }
  // Any other character or length ends in the error, so a returned value lies between 0 and 15.
  rt::throwError(String("U.hexChar2dec() illegal char(") + ch.text() + ")");
}

// Reads from the last character to the first while place grows 1, 16, 256: "1F" gives 15 * 1 + 1 *
// 16 = 31. A prefix is not understood; the "x" of "0x1F" makes hexChar2dec() throw.
int32_t U::hex2dec(String text) {
  int32_t value = 0, place = 1;
  for (int32_t i = text.length() - 1; i >= 0; --i) {
    value = rt::iadd(value, rt::imul(hexChar2dec(text.charAt(i)), place));
    place = rt::imul(place, 16);
  }
  return value;
}

// The mask drops the top byte, so alpha is lost: 0xFF8040 gives 255, 128, 64, in the order red,
// green, blue.
U::IntArray U::hex2rgb(int32_t color) {
  const int32_t c = color & 0x00FFFFFF;
  return rt::newArray<int32_t>({(c >> 16) & 255, (c >> 8) & 255, c & 255});
}

// The channels are not masked, so they must lie in 0 to 255. A green of 256 would land on the
// lowest bit of red. The shifts are done unsigned, where running into the top bit is well defined.
int32_t U::rgb2hex(int32_t red, int32_t green, int32_t blue) {
  return static_cast<int32_t>((static_cast<uint32_t>(red) << 16) | (static_cast<uint32_t>(green) << 8) |
                              static_cast<uint32_t>(blue));
}

// Mixes each channel on its own; mixing the packed numbers would carry from one channel into the
// next. The result has an empty top byte, as only three channels are put back.
int32_t U::interpolate(int32_t from, int32_t to, double t) {
  // Outside 0 to 1 the blend stops at the nearer colour, which also keeps each channel within the
  // range rgb2hex() needs.
  t = t < 0 ? 0 : std::min(1.0, t);
  auto channel = [t](int32_t a, int32_t b, int shift) {
    // A channel going from 0 to 200 at t = 0.25 gives 0.75 * 0 + 0.25 * 200 = 50.
    return rt::toInt((1 - t) * ((a >> shift) & 255) + t * ((b >> shift) & 255));
  };
  return rgb2hex(channel(from, to, 16), channel(from, to, 8), channel(from, to, 0));
}

String U::padDigits(int32_t number, int32_t digits, String pad) {
  if (pad.isNull()) pad = "0";
  int32_t count = 0;
  // Zero is written with one digit, but the loop below would count none for it.
  if (number == 0) {
    count = 1;
  } else {
    // Counts the digits by dividing until the value falls below 1: 250, 25 and 2.5 count, 0.25
    // ends it, so 250 has three.
    for (double f = number; f >= 1; f /= 10) ++count;
  }
  String out = "";
  // Adds pad once per missing digit: 7 with three digits gives "007". A number that is already
  // longer is not cut.
  for (int32_t i = count; i < digits; ++i) out = out + pad;
  return out + rt::intToText(number);
}

// ---- integer lists and bit strings ----

U::IntArray U::intStr_to_arr(String text) {
  // "1,3-5" gives 1, 3, 4, 5. A plain item without an integer still takes its place in the list,
  // as 0; null text gives an empty list.
  auto out = rt::newArray<int32_t>();
  walkIntList(text, [&](std::optional<int32_t> v) { out->push(v.value_or(0)); });
  return out;
}

U::StringArray U::intStr_to_arrStr(String text) {
  auto out = rt::newArray<String>();
  // Same walk as intStr_to_arr(), but an item without an integer becomes the text "null", so it
  // can be told from a real 0.
  walkIntList(text, [&](std::optional<int32_t> v) { out->push(v ? String(rt::intToText(*v)) : String("null")); });
  return out;
}

// The lines run together into one flat list, one entry per character: "101" over "010" gives 1, 0,
// 1, 0, 1, 0. The row width is not kept; bitStringDimensions() gives it. A character that is no
// digit counts as 0.
U::IntArray U::splitBitString(String text) {
  auto out = rt::newArray<int32_t>();
  if (text.isNull()) return out;
  for (const String& line : text.split("\n"))
    for (int32_t i = 0; i < line.length(); ++i) out->push(parse::integer(line.charAt(i)).value_or(0));
  return out;
}

// Width in x, height in y: "101" over "010" gives 3 by 2. A text of a single line stays at 0 by 0.
rt::Ref<prism::Point> U::bitStringDimensions(String text) {
  auto size = rt::make<prism::Point>(0, 0);
  if (text.isNull()) return size;
  std::vector<String> lines = text.split("\n");
  if (lines.size() >= 2) {
    size->y = static_cast<double>(lines.size());
    // The first line stands for all; the lengths of the others are not compared with it.
    if (lines[0].length() >= 2) size->x = lines[0].length();
  }
  return size;
}

// ---- comparisons ----

bool U::test_int(int32_t a, String op, int32_t b) { return compareInts(a, op, b, false); }

// b is a whole number widened to double, so the comparison is made between floats and 0.5 is less
// than 1.
bool U::test_float(double a, String op, int32_t b) { return compareFloats(a, op, b, false); }

// type picks how both texts are read before they are compared, and a missing op means "==". An
// unknown type or operator gives false, even for an unequal test.
bool U::compareStringVars(String a, String b, String type, String op) {
  if (op.isNull()) op = "==";
  if (type == "string") {
    // Strings are compared as they stand, case included, and have no order: "<" and its relatives
    // give false.
    if (op == "==" || op == "=") return a == b;
    if (op == "!==" || op == "!=") return !(a == b);
    return false;
  }
  // A text without an integer counts as 0, so "abc" and "0" are equal as ints.
  if (type == "int") return compareInts(parse::integer(a).value_or(0), op, parse::integer(b).value_or(0), true);
  // A text without a number is NaN here, not 0, so it is unequal even to itself.
  if (type == "float") return compareFloats(parse::number(a), op, parse::number(b), true);
  if (type == "bool") {
    // Compared by meaning: "TRUE" equals "1", and "yes" equals "no", since both are false.
    if (op == "==" || op == "=") return boolify(a) == boolify(b);
    if (op == "!==" || op == "!=") return boolify(a) != boolify(b);
    return false;
  }
  return false;
}

// ---- key names and build targets ----

String U::getVxKeyTextFromShortText(String shortText) { return lookUp(shortToKey(), shortText); }

String U::getShortTextFromVxKeyText(String keyText) { return lookUp(keyToShort(), keyText); }

bool U::checkKestreldef(String name) {
  if (name.isNull()) return false;
  // find() is used because indexing the map would need a writable table and add the unknown name.
  // Names that are not listed give false.
  auto it = buildTargets().find(name.toLowerCase());
  return it != buildTargets().end() && it->second;
}

}  // namespace vexel::addons::ui
