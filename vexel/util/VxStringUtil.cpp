/*
 * Turns numbers, times, collections, type names, URLs and pixels into text and parses number lists
 * back, for C++ callers and, through the two bind functions, for scripts by name. The state shared
 * between calls is the pool of label/value pairs and the replaceable error log. A pair is taken
 * from the pool by weak, rendered by getDebugString and put back during that same call, so it
 * serves one rendering. The CSV functions end in one row writer that asks a callback for each
 * cell; imageToCSV first turns its argument into a bitmap. The script wrappers at the end accept
 * loosely typed arrays and copy changes back where the typed function works in place.
 */
#include "vexel/util/VxStringUtil.h"

#include <cmath>
#include <string>

#include "runtime/Enum.h"
#include "runtime/Error.h"
#include "runtime/Num.h"
#include "runtime/Reflect.h"
#include "runtime/Regex.h"
#include "runtime/StringTools.h"
#include "vexel/VxG.h"
#include "vexel/math/VxMath.h"
#include "vexel/system/frontEnds/DebuggerFrontEnd.h"

namespace vexel::util {

// ---- label/value pairs ----

rt::Ref<VxPool<LabelValuePair>>& LabelValuePair::_pool() {
  // Never destroyed, so statics torn down at exit may still put pairs back.
  static auto* pool = new rt::Ref<VxPool<LabelValuePair>>(rt::make<VxPool<LabelValuePair>>(
      PoolFactory<LabelValuePair>::fromFunction([] { return rt::make<LabelValuePair>(); })));
  return *pool;
}

rt::Ref<LabelValuePair> LabelValuePair::weak(const rt::String& label, const rt::Value& value) {
  // The pair may have been used before; create overwrites both fields, so nothing of its earlier
  // contents shows. The caller should hand it to getDebugString or put it back, and not keep it
  // after that.
  rt::Ref<LabelValuePair> pair = _pool()->get();
  return pair->create(label, value);
}

// Fills this pair and returns it, so that taking and filling can be one expression; nothing is
// allocated here.
rt::Ref<LabelValuePair> LabelValuePair::create(const rt::String& l, const rt::Value& v) {
  label = l;
  value = v;
  return rt::Ref<LabelValuePair>(this);
}

// After this the same object may be handed out by the next weak call, so the caller must drop its
// reference.
void LabelValuePair::put() { _pool()->put(rt::Ref<LabelValuePair>(this)); }

void LabelValuePair::destroy() {
  // Letting go of the value here keeps an idle pair from holding an object alive.
  label = rt::String();
  value = rt::Value();
}

RT_REGISTER(LabelValuePair)
void LabelValuePair::bind(rt::ClassBuilder<LabelValuePair>& c) {
  c.field("label", &LabelValuePair::label);
  c.field("value", &LabelValuePair::value);
  c.method("create", &LabelValuePair::create, {"label", "value"});
  c.method("put", &LabelValuePair::put);
  c.method("destroy", &LabelValuePair::destroy);
  c.staticMethod("weak", &LabelValuePair::weak, {"label", "value"});
  // Registration creates the pool if it does not exist yet. The address stays valid because _pool
  // returns the same handle, which is never destroyed.
  c.staticField("_pool", &_pool());
  c.constructor<>();
}

// ---- string utilities ----

std::function<void(const rt::Value&)>& VxStringUtil::errorLog() {
  // Returned by reference, so a logger is installed by assigning to it. It starts empty and has to
  // be tested before it is called.
  static std::function<void(const rt::Value&)> log;
  return log;
}

namespace {

std::string text(const rt::Value& v) { return v.toText().text(); }

// Visits cells left to right, then row by row, and calls valueAt with the column first.
rt::String csvRows(int32_t width, int32_t height, const std::function<int32_t(int32_t, int32_t)>& valueAt) {
  std::string csv;
  for (int32_t row = 0; row < height; ++row) {
    for (int32_t column = 0; column < width; ++column) {
      // The separator goes before a cell, so neither a row nor the text ends in one: two by two
      // cells come out as "1, 0", a newline and "0, 1". A width or height of 0 gives empty text.
      if (column > 0) csv += ", ";
      else if (row > 0) csv += "\n";
      csv += rt::intToText(valueAt(column, row));
    }
  }
  return rt::String(std::move(csv));
}

// Returns -1 for a character that is not a hex digit, which urlDecode uses to recognise a broken
// escape.
int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Percent escapes become their bytes; anything else is kept.
rt::String urlDecode(const rt::String& s) {
  const std::string& in = s.bytes();
  std::string out;
  for (size_t i = 0; i < in.size(); ++i) {
    // Both digits must be present and valid: "%41" becomes "A", while "%4" at the end and "%zz"
    // stay as they are.
    if (in[i] == '%' && i + 2 < in.size() && hexValue(in[i + 1]) >= 0 && hexValue(in[i + 2]) >= 0) {
      out += static_cast<char>(hexValue(in[i + 1]) * 16 + hexValue(in[i + 2]));
      i += 2;
    } else {
      out += in[i];
    }
  }
  return rt::String(std::move(out));
}

}  // namespace

rt::String VxStringUtil::formatTicks(int32_t startTicks, int32_t endTicks) {
  // The order of the two ticks does not matter: 1000 and 3500 give "2.5s" either way. Widening to
  // double before taking the absolute value lets even the lowest integer be made positive.
  double span = std::fabs(static_cast<double>(rt::isub(endTicks, startTicks)));
  return rt::String(rt::floatToText(span / 1000) + "s");
}

rt::String VxStringUtil::formatTime(double seconds, bool showMS) {
  // Minutes are not carried into hours: 3661.5 seconds gives "61:01", or "61:01.50" with showMS.
  std::string out = rt::intToText(rt::toInt(seconds / 60)) + ":";
  int32_t part = rt::imod(rt::toInt(seconds), 60);
  if (part < 10) out += "0";
  out += rt::intToText(part);
  if (showMS) {
    out += ".";
    // Two digits, so hundredths of a second rather than thousandths, and cut off rather than
    // rounded: 1.999 ends in ".99".
    part = rt::toInt((seconds - rt::toInt(seconds)) * 100);
    if (part < 10) out += "0";
    out += rt::intToText(part);
  }
  return rt::String(std::move(out));
}

rt::String VxStringUtil::formatArray(const rt::Ref<rt::ArrayBase>& array) {
  std::string out;
  // A null array gives the same empty text as an empty one.
  if (!array) return rt::String("");
  for (int32_t i = 0; i < array->length(); ++i) {
    if (i > 0) out += ", ";
    out += text(array->getValue(i));
  }
  return rt::String(std::move(out));
}

rt::String VxStringUtil::formatStringMap(const rt::Ref<rt::MapBase>& map) {
  std::string out;
  // Lists the keys alone, in the order the map yields them; the values do not appear. The last
  // separator is cut off below.
  for (auto& [key, value] : map->entries()) out += text(key) + ", ";
  if (out.size() >= 2) out.resize(out.size() - 2);
  return rt::String(std::move(out));
}

rt::String VxStringUtil::formatMoney(double amount, bool showDecimal, bool englishStyle) {
  bool negative = amount < 0;
  // The sign is taken off first and put back at the end, because the loop runs only while the
  // whole part is above 0 and floor would turn -1234.5 into -1235.
  amount = std::fabs(amount);
  std::string out;
  std::string separator;
  int32_t whole = rt::floorInt(amount);
  // Takes three digits at a time from the right. 1234567 yields 567, then 234, then 1, and each is
  // put in front of the text so far: "1,234,567".
  while (whole > 0) {
    // Still empty on the first pass, so that nothing follows the last group.
    if (!out.empty() && separator.empty()) separator = englishStyle ? "," : ".";
    std::string zeros;
    int32_t group = rt::isub(whole, rt::imul(rt::floorInt(whole / 1000.0), 1000));
    whole = rt::floorInt(whole / 1000.0);
    // Only a group with digits to its left is padded: 1005 gives "005" and then "1", so "1,005",
    // while the leading group keeps its plain form.
    if (whole > 0) {
      if (group < 100) zeros += "0";
      if (group < 10) zeros += "0";
    }
    out = zeros + rt::intToText(group) + separator + out;
  }
  // An amount below 1 never enters the loop, so 0.5 becomes "0.50".
  if (out.empty()) out = "0";
  if (showDecimal) {
    // Further decimals are cut off: 3.0625 gives 306 - 300 = 6, padded to "3.06".
    int32_t cents = rt::isub(rt::floorInt(amount * 100), rt::imul(rt::floorInt(amount), 100));
    out += englishStyle ? "." : ",";
    if (cents < 10) out += "0";
    out += rt::intToText(cents);
  }
  if (negative) out = "-" + out;
  return rt::String(std::move(out));
}

rt::String VxStringUtil::formatBytes(double bytes, int32_t precision) {
  static const char* const units[] = {"Bytes", "kB", "MB", "GB", "TB", "PB"};
  size_t unit = 0;
  // The second condition keeps the index inside the table, so very large sizes stay in PB and may
  // show 1024 or more. 1536 is divided once and gives "1.5kB", with no space before the unit.
  while (bytes >= 1024 && unit < std::size(units) - 1) {
    bytes *= 1.0 / 1024;
    ++unit;
  }
  return rt::String(rt::floatToText(math::VxMath::roundDecimal(bytes, precision)) + units[unit]);
}

rt::String VxStringUtil::filterDigits(const rt::String& input) {
  // Null gives empty text. Signs and decimal points go too, so "-4.5" becomes "45".
  if (input.isNull()) return rt::String("");
  std::string out;
  for (char c : input.bytes())
    if (c >= '0' && c <= '9') out += c;
  return rt::String(std::move(out));
}

rt::String VxStringUtil::htmlFormat(const rt::String& s, int32_t size, const rt::String& color, bool bold, bool italic,
                                    bool underlined) {
  // The colour is given without its leading hash, which is added here; null means white.
  rt::String prefix = rt::String("<font size='") + rt::String(rt::intToText(size)) + "' color='#" +
                      (color.isNull() ? rt::String("FFFFFF") : color) + "'>";
  rt::String suffix("</font>");
  // Each style wraps what is built so far, so bold is innermost and underline outermost. The
  // prefix grows at its front and the suffix at its end, which keeps the tags properly nested.
  if (bold) { prefix = "<b>" + prefix; suffix = suffix + "</b>"; }
  if (italic) { prefix = "<i>" + prefix; suffix = suffix + "</i>"; }
  if (underlined) { prefix = "<u>" + prefix; suffix = suffix + "</u>"; }
  return prefix + s + suffix;
}

rt::String VxStringUtil::formatPackage(const rt::String& classPath, bool simple) {
  if (classPath.isNull()) return rt::String();
  rt::String path = rt::replace(classPath, "::", ".");
  // Without a dot lastIndexOf gives -1, so the cut starts at 0 and the whole name is kept.
  // "a::b::C" becomes "a.b.C", or "C" when simple. A null path stays null.
  if (simple) path = path.substr(path.lastIndexOf(".") + 1);
  return path;
}

rt::String VxStringUtil::getClassName(const rt::Value& objectOrClass, bool simple) {
  const rt::ClassInfo* cls = nullptr;
  // A class passed as a value is unwrapped first; asking for its class would describe the wrapper
  // instead of the class it stands for.
  if (auto asClass = objectOrClass.as<rt::ClassValue>()) cls = asClass->info();
  else cls = rt::Type::getClass(objectOrClass);
  return formatPackage(rt::Type::getClassName(cls), simple);
}

rt::String VxStringUtil::getEnumName(const rt::Value& enumValueOrEnum, bool simple) {
  if (enumValueOrEnum.isNull()) rt::throwNullObject();
  const rt::EnumInfo* e = nullptr;
  // Takes an enum or one of its values. An argument of another kind gives null text, since
  // formatPackage passes null through; a null argument throws.
  if (auto type = enumValueOrEnum.as<rt::EnumType>()) e = type->info();
  else if (auto value = enumValueOrEnum.as<rt::EnumValue>()) e = value->enumInfo();
  return formatPackage(e ? e->name() : rt::String(), simple);
}

bool VxStringUtil::sameClassName(const rt::Value& object1, const rt::Value& object2, bool simple) {
  // Compares names, not classes: with simple set, "a.Item" and "b.Item" count as the same.
  return getClassName(object1, simple) == getClassName(object2, simple);
}

rt::String VxStringUtil::getHost(const rt::String& url) {
  // Scheme, user part and port are matched outside the group, so group 1 is the bare host: a name
  // of at least three characters or an address in square brackets. Each part is optional, so text
  // without a host can still match; the group is then null and the result empty.
  rt::Regex hostFromUrl(
      "^(?:[a-z][a-z0-9+\\-.]*://)?(?:[a-z0-9\\-._~%!$&'()*+,;=]+@)?([a-z0-9\\-._~%]{3,}|\\[[a-f0-9:.]+\\])?(?::[0-9]+)?",
      "i");
  if (!hostFromUrl.match(url)) return rt::String("");
  rt::String host = hostFromUrl.matched(1);
  return host.isNull() ? rt::String("") : urlDecode(host).toLowerCase();
}

rt::String VxStringUtil::getDomain(const rt::String& url) {
  rt::String host = getHost(url);
  rt::Regex localOrAddress("^(localhost|[0-9.]+|\\[[a-f0-9:.]+\\])$", "i");
  rt::Regex domainFromHost("^(?:[a-z0-9\\-]+\\.)*([a-z0-9\\-]+\\.[a-z0-9\\-]+)$", "i");
  // The first pattern has to be ruled out before the second is trusted, because a dotted numeric
  // address also fits the second and would yield its last two numbers. Otherwise the last two
  // labels are kept, so "a.b.c" gives "b.c"; a host with a single label gives empty text.
  if (!localOrAddress.match(host) && domainFromHost.match(host)) return domainFromHost.matched(1).toLowerCase();
  return rt::String("");
}

bool VxStringUtil::contains(const rt::String& s, const rt::String& part) { return s.indexOf(part) != -1; }

rt::String VxStringUtil::remove(const rt::String& s, const rt::String& part) { return rt::replace(s, part, ""); }

rt::String VxStringUtil::insert(const rt::String& s, int32_t position, const rt::String& insertion) {
  // Inserting "X" at 2 in "abcd" gives "abXcd".
  return s.substring(0, position) + insertion + s.substring(position);
}

bool VxStringUtil::isNullOrEmpty(const rt::String& s) { return s.isNull() || s.empty(); }

rt::Ref<rt::Array<rt::String>> VxStringUtil::sortAlphabetically(const rt::Ref<rt::Array<rt::String>>& list) {
  // Reorders the caller's list and returns that same list. Case is ignored, so "Ab" and "aB"
  // compare equal and this comparison sets no order between them.
  list->sort([](const rt::String& a, const rt::String& b) {
    rt::String la = a.toLowerCase(), lb = b.toLowerCase();
    if (la < lb) return -1;
    if (lb < la) return 1;
    return 0;
  });
  return list;
}

rt::String VxStringUtil::toTitleCase(const rt::String& s) {
  static const char* const exempt[] = {"a",  "an", "the", "at", "by",  "for", "in", "of",
                                       "on", "to", "up",  "and", "as", "but", "or", "nor"};
  // Each part after the lookahead may be empty, so the lookahead is what stops an empty word from
  // counting as a numeral.
  rt::Regex roman("^(?=[MDCLXVI])M*(C[MD]|D?C*)(X[CL]|L?X*)(I[XV]|V?I*)$", "i");
  std::vector<rt::String> words = s.toLowerCase().split(" ");
  for (size_t i = 0; i < words.size(); ++i) {
    rt::String& word = words[i];
    // Tested before the exempt words. A word that happens to be a valid numeral is upper-cased
    // too: "part iv of mix" becomes "Part IV of MIX".
    if (roman.match(word)) {
      word = word.toUpperCase();
      continue;
    }
    bool isExempt = false;
    for (const char* e : exempt) isExempt = isExempt || word == e;
    // The first word gets a capital even when exempt: "the end of the road" becomes "The End of
    // the Road".
    if (i == 0 || !isExempt) word = word.charAt(0).toUpperCase() + word.substr(1);
  }
  return rt::join(words, " ");
}

rt::String VxStringUtil::toUnderscoreCase(const rt::String& s) {
  rt::Regex notWordChars("[^a-z0-9]+", "g");
  // The class lists lower-case letters only, so the text is lowered first, or capitals would be
  // replaced. A run of other characters becomes one underscore: "Hello, World 2" gives
  // "hello_world_2" and "Hi!" gives "hi_".
  return notWordChars.replace(s.toLowerCase(), "_");
}

rt::Ref<rt::Array<int32_t>> VxStringUtil::toIntArray(const rt::String& data) {
  // Missing text gives null, not an empty array, so callers have to test the result.
  if (data.isNull() || data.empty()) return nullptr;
  auto out = rt::make<rt::Array<int32_t>>();
  // A piece that is not a number becomes 0 rather than being dropped, which keeps later entries at
  // their positions: "1,x,3" gives 1, 0, 3.
  for (auto& piece : data.split(",")) out->push(rt::parseInt(piece.view()).value_or(0));
  return out;
}

rt::Ref<rt::Array<double>> VxStringUtil::toFloatArray(const rt::String& data) {
  if (data.isNull() || data.empty()) return nullptr;
  auto out = rt::make<rt::Array<double>>();
  // Unlike toIntArray, the parser's result is stored as it comes, with no replacement by 0.
  for (auto& piece : data.split(",")) out->push(rt::parseFloat(piece.view()));
  return out;
}

rt::String VxStringUtil::arrayToCSV(const rt::Ref<rt::Array<int32_t>>& data, int32_t width, bool invert) {
  // Only full rows are written: 7 entries at width 3 make 2 rows and the seventh is left out.
  // Dividing as double keeps a width of 0 from trapping before the check below.
  int32_t height = rt::toInt(data->length() / static_cast<double>(width));
  if (width < 1) return rt::String("");
  return csvRows(width, height, [&](int32_t column, int32_t row) {
    int32_t v = data->get(row * width + column);
    // Only 0 and 1 are swapped; another value, such as 5, stays as it is.
    if (invert) v = v == 0 ? 1 : v == 1 ? 0 : v;
    return v;
  });
}

rt::String VxStringUtil::bitmapToCSV(const VxPixelSource& bitmap, bool invert, int32_t scale,
                                     const rt::Ref<rt::Array<int32_t>>& colorMap) {
  // A scaled copy repeats each pixel in a scale-by-scale block; reading the source at
  // the block's pixel gives the same rows without making the copy.
  int32_t factor = scale > 1 ? scale : 1;
  // Pixels are compared without their alpha, so the map's entries must lose theirs or 0xFFFF0000
  // would never be found. This changes the caller's array.
  if (colorMap)
    for (int32_t i = 0; i < colorMap->length(); ++i) colorMap->set(i, colorMap->get(i) & 0xFFFFFF);
  return csvRows(bitmap.width * factor, bitmap.height * factor, [&](int32_t column, int32_t row) {
    int32_t pixel = bitmap.getPixel32(column / factor, row / factor) & 0xFFFFFF;
    // The cell is the colour's position in the map, or -1 when the map lacks it.
    if (colorMap) return colorMap->indexOf(pixel);
    // Without a map black is 1 and other colours are 0, and invert swaps the two. The alpha is
    // already masked off, so a pixel above 0 is one that is not black.
    return ((invert && pixel > 0) || (!invert && pixel == 0)) ? 1 : 0;
  });
}

rt::String VxStringUtil::bitmapToCSV(const rt::Value& bitmapData, bool invert, int32_t scale,
                                     const rt::Ref<rt::Array<int32_t>>& colorMap) {
  if (bitmapData.isNull()) rt::throwNullObject();
  VxPixelSource source;
  source.width = rt::Reflect::getProperty(bitmapData, "width").toInt();
  source.height = rt::Reflect::getProperty(bitmapData, "height").toInt();
  // Holds bitmapData by reference, which is enough because the source is used only within this
  // call.
  source.getPixel32 = [&](int32_t x, int32_t y) {
    const rt::Value args[] = {rt::Value(x), rt::Value(y)};
    return rt::Reflect::callNamed(bitmapData, "getPixel32", args).toInt();
  };
  return bitmapToCSV(source, invert, scale, colorMap);
}

namespace {
// A static function of the display kit's asset library, when that library is present.
rt::Value callAssets(const char* name, const rt::Value& id) {
  // Looked up by name at run time. A missing library or function gives a null value, which
  // imageToCSV handles like an asset that was not found.
  const rt::ClassInfo* assets = rt::Type::resolveClass("prism.utils.Assets");
  if (!assets) return rt::Value();
  auto fn = rt::Reflect::getStatic(*assets, name);
  if (!fn) return rt::Value();
  return rt::callWith(*fn, id);
}
}  // namespace

rt::String VxStringUtil::imageToCSV(const rt::Value& image, bool invert, int32_t scale,
                                    const rt::Ref<rt::Array<int32_t>>& colorMap) {
  rt::Value bitmap;
  if (image.isString()) {
    // The bitmap is requested only for an ID that exists; otherwise it stays null and the code
    // below logs, if a logger is set, and returns empty text.
    if (callAssets("exists", image).toBool()) bitmap = callAssets("getBitmapData", image);
    if (bitmap.isNull()) {
      if (auto& log = errorLog())
        log(rt::Value(rt::String("Could not find a BitmapData asset with ID '") + image.asString() + "'."));
      return rt::String("");
    }
  } else {
    // Anything but text is taken as a class: an instance is made without arguments and its
    // bitmapData read. If that is null, bitmapToCSV throws.
    rt::Value instance = rt::Type::createInstance(rt::classInfoOf(image), {});
    bitmap = rt::Reflect::getProperty(instance, "bitmapData");
  }
  return bitmapToCSV(bitmap, invert, scale, colorMap);
}

rt::String VxStringUtil::getDebugString(std::span<const rt::Ref<LabelValuePair>> pairs) {
  // The debugger's setting, read at each call; 3 before the engine has made the debugger.
  const int32_t precision = VxG::debugger ? VxG::debugger->precision : 3;
  std::string out = "(";
  // Each pair adds its label, its value and a separator, and the last separator is cut off below.
  // With precision 3, x at 1.23456 and name at hero give "(x: 1.235 | name: hero)".
  for (const auto& pair : pairs) {
    if (!pair) rt::throwNullObject();
    out += pair->label.text();
    out += ": ";
    const rt::Value& v = pair->value;
    // Only floats are rounded; integers and other values are written as their plain text.
    out += v.isFloat() ? rt::floatToText(math::VxMath::roundDecimal(v.toFloat(), precision)) : text(v);
    out += " | ";
    // Put back only after its label and value have been read. The caller must not use the pair
    // again, and if a later pair is null and throws, the earlier ones have already gone back.
    pair->put();
  }
  rt::String cut(out.size() >= 2 ? out.substr(0, out.size() - 2) : std::string());
  return rt::trim(cut) + ")";
}

rt::String VxStringUtil::getDebugString(const rt::Ref<LabelValuePairs>& pairs) {
  if (!pairs) rt::throwNullObject();
  // The pairs go back to their pool; hold them while the text is built.
  std::vector<rt::Ref<LabelValuePair>> items = pairs->items();
  return getDebugString(std::span<const rt::Ref<LabelValuePair>>(items));
}

// ---- by name ----

namespace {
bool flag(const rt::Value& v) { return v.toBool(); }

// A colour map from a script is an array of any element type: it is read as Ints, and
// its entries, reduced to their RGB part, are written back, as a typed map is changed in
// place.
template <class Run>
rt::String withColorMap(const rt::Value& colorMap, Run run) {
  auto any = colorMap.as<rt::ArrayBase>();
  // For an array that is not already one of Ints this is a copy, and the masking in bitmapToCSV
  // reaches only the copy.
  auto ints = rt::Array<int32_t>::convertFrom(colorMap);
  rt::String rows = run(ints);
  // Runs after the rows are built, since that is when the entries have been reduced. It is skipped
  // when both handles are the same array, which was then changed directly.
  if (any && any.get() != ints.get())
    for (int32_t i = 0; i < ints->length() && i < any->length(); ++i) any->setValue(i, rt::Value(ints->get(i)));
  return rows;
}
}  // namespace

RT_REGISTER(VxStringUtil)
void VxStringUtil::bind(rt::ClassBuilder<VxStringUtil>& c) {
  using V = rt::Value;
  // A default in braces is the value a script call gets when it leaves that argument out.
  c.staticMethod("formatTicks", &formatTicks, {"startTicks", "endTicks"});
  c.staticMethod("formatTime", &formatTime, {"seconds", {"showMS", false}});
  c.staticMethod("formatArray", +[](V a) { return formatArray(a.as<rt::ArrayBase>()); }, {"anyArray"});
  c.staticMethod("formatStringMap", +[](V m) { return formatStringMap(m.as<rt::MapBase>()); }, {"anyMap"});
  c.staticMethod("formatMoney", &formatMoney, {"amount", {"showDecimal", true}, {"englishStyle", true}});
  c.staticMethod("formatBytes", &formatBytes, {"bytes", {"precision", 2}});
  c.staticMethod("filterDigits", &filterDigits, {"input"});
  // Colour and flags come as loose values, so a script may pass null for the colour and get the
  // default white.
  c.staticMethod("htmlFormat", +[](rt::String t, int32_t size, V color, V b, V i, V u) {
    return htmlFormat(t, size, color.isNull() ? rt::String() : color.toText(), flag(b), flag(i), flag(u));
  }, {"text", {"size", 12}, {"color", "FFFFFF"}, {"bold", false}, {"italic", false}, {"underlined", false}});
  c.staticMethod("getClassName", &getClassName, {"objectOrClass", {"simple", false}});
  c.staticMethod("getEnumName", &getEnumName, {"enumValueOrEnum", {"simple", false}});
  c.staticMethod("formatPackage", &formatPackage, {"cl", "simple"});
  c.staticMethod("sameClassName", &sameClassName, {"object1", "object2", {"simple", true}});
  c.staticMethod("getHost", &getHost, {"url"});
  c.staticMethod("getDomain", &getDomain, {"url"});
  c.staticMethod("contains", &contains, {"s", "str"});
  c.staticMethod("remove", &remove, {"s", "part"});
  c.staticMethod("insert", &insert, {"s", "pos", "insertion"});
  c.staticMethod("isNullOrEmpty", &isNullOrEmpty, {"str"});
  c.staticMethod("sortAlphabetically", +[](V list) {
    auto typed = list.as<rt::Array<rt::String>>();
    if (!typed && !list.isNull()) {
      // Another kind of array is sorted as text and written back in place.
      auto any = list.as<rt::ArrayBase>();
      if (!any) rt::throwNullObject();
      auto texts = rt::make<rt::Array<rt::String>>();
      for (int32_t i = 0; i < any->length(); ++i) texts->push(rt::Convert<rt::String>::from(any->getValue(i)));
      sortAlphabetically(texts);
      // The sorted texts go back into the array that was passed, and that array is returned, so
      // the script sees its own list changed just as in the typed case.
      for (int32_t i = 0; i < texts->length(); ++i) any->setValue(i, V(texts->get(i)));
      return list;
    }
    return V(sortAlphabetically(typed));
  }, {"list"});
  c.staticMethod("toTitleCase", &toTitleCase, {"str"});
  c.staticMethod("toUnderscoreCase", &toUnderscoreCase, {"str"});
  c.staticMethod("toIntArray", &toIntArray, {"data"});
  c.staticMethod("toFloatArray", &toFloatArray, {"data"});
  c.staticMethod("arrayToCSV", +[](V data, int32_t width, bool invert) {
    // Other arrays are read as Ints. Nothing is copied back, because arrayToCSV does not change
    // its data.
    auto ints = rt::Array<int32_t>::convertFrom(data);
    if (!ints) rt::throwNullObject();
    return arrayToCSV(ints, width, invert);
  }, {"data", "width", {"invert", false}});
  c.staticMethod("bitmapToCSV", +[](V bitmap, bool invert, int32_t scale, V colorMap) {
    return withColorMap(colorMap, [&](const rt::Ref<rt::Array<int32_t>>& map) { return bitmapToCSV(bitmap, invert, scale, map); });
  }, {"bitmap", {"invert", false}, {"scale", 1}, "colorMap"});
  c.staticMethod("imageToCSV", +[](V image, bool invert, int32_t scale, V colorMap) {
    return withColorMap(colorMap, [&](const rt::Ref<rt::Array<int32_t>>& map) { return imageToCSV(image, invert, scale, map); });
  }, {"image", {"invert", false}, {"scale", 1}, "colorMap"});
  c.staticMethod("getDebugString", +[](V pairs) {
    auto typed = pairs.as<LabelValuePairs>();
    if (!typed) {
      auto any = pairs.as<rt::ArrayBase>();
      if (!any) rt::throwNullObject();
      typed = rt::make<LabelValuePairs>();
      // An entry that is not a label/value pair becomes null here, and getDebugString throws when
      // it reaches it.
      for (int32_t i = 0; i < any->length(); ++i) typed->push(any->getValue(i).as<LabelValuePair>());
    }
    return getDebugString(typed);
  }, {"labelValuePairs"});
}

}  // namespace vexel::util
