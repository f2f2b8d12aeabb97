// U: layout attribute readers, XML and JSON documents, points and blend modes.
#include <algorithm>
#include <string>

#include "platform/prism/Assets.h"
#include "platform/prism/Error.h"
#include "runtime/Error.h"
#include "runtime/FileSystem.h"
#include "runtime/Json.h"
#include "runtime/PathCheck.h"
#include "runtime/Regex.h"
#include "runtime/StringTools.h"
#include "vexel/VxG.h"
#include "vexel/addons/ui/U.h"
#include "vexel/addons/ui/UParse.h"
#include "vexel/system/frontEnds/LogFrontEnd.h"

namespace vexel::addons::ui {

namespace {

using rt::String;

// The prefix counts only at the very start and in one case throughout; "Raw:" is an ordinary id.
// Both spellings have four characters, which xml() relies on when it cuts them off.
bool isRawId(const String& id) { return id.indexOf("raw:") == 0 || id.indexOf("RAW:") == 0; }

// The attribute's text as the array readers see it: lower-cased, split at ",".
template <class T, class Item>
rt::Ref<rt::Array<T>> eachItem(const U::XmlRef& data, const String& att, const Item& item) {
  // A missing or empty attribute gives a null array, not an empty one, so callers must test for
  // it. The check also guarantees that xml_strArray() below returns a real list, which the loop
  // dereferences without a test.
  String text = data->get(att);
  if (text.isNull() || text.empty()) return nullptr;
  auto out = rt::newArray<T>();
  const U::StringArray items = U::xml_strArray(data, att);
  for (const String& s : *items) out->push(item(s));
  return out;
}

// Turns the empty result of colorOf() into the same error U::parseHex() throws without its safe
// flag.
int32_t colorOrThrow(const String& text) {
  auto c = parse::colorOf(text);
  if (!c) parse::badHex(text);
  return *c;
}

}  // namespace

// ---- attribute readers ----

String U::xml_str(XmlRef data, String att, bool lower, String defaultValue) {
  // The default stands in for a missing attribute only; one that is present but empty stays empty.
  // The default is returned as given, without lower-casing, and a null default becomes an empty
  // text, so callers can test with empty() alone.
  String text = data->get(att);
  if (text.isNull()) return defaultValue.isNull() ? String("") : defaultValue;
  return lower ? text.toLowerCase() : text;
}

// An empty "name" counts as missing, and "id" is read instead. Both come back in lower case, so
// names must be compared in lower case.
String U::xml_name(XmlRef data) {
  String name = xml_str(data, "name", true);
  return name.empty() ? xml_str(data, "id", true) : name;
}

// A missing or empty attribute gives the default, but one that holds an unreadable colour throws.
// The unnamed flag has no effect.
rt::Value U::xml_color(XmlRef data, String att, bool, rt::Value defaultValue) {
  String text = xml_str(data, att, true);
  if (!text.empty()) return colorOrThrow(text);
  return defaultValue;
}

bool U::xml_bool(XmlRef data, String att, bool defaultValue) {
  String text = data->get(att);
  // The default covers absence only: an attribute of "yes" is false even where the default is
  // true.
  if (text.isNull()) return defaultValue;
  String lower = text.toLowerCase();
  return lower == "true" || lower == "1";
}

int32_t U::xml_i(XmlRef data, String att, int32_t defaultValue) {
  String text = data->get(att);
  if (text.isNull()) return defaultValue;
  // A present attribute without an integer gives 0, not the default.
  return parse::integer(text).value_or(0);
}

double U::xml_f(XmlRef data, String att, double defaultValue) {
  String text = data->get(att);
  if (text.isNull()) return defaultValue;
  // Text that is no number gives NaN, where xml_i() would give 0.
  return parse::number(text);
}

// An empty attribute counts as absent here and gives the default. Items are not trimmed, so "a, b"
// keeps the space before the b.
U::StringArray U::xml_strArray(XmlRef data, String att, bool lower, StringArray defaultValue) {
  String text = xml_str(data, att, lower);
  if (text.empty()) return defaultValue;
  return rt::make<rt::Array<String>>(text.split(","));
}

U::IntArray U::xml_iArray(XmlRef data, String att) {
  // An unreadable item becomes 0 and keeps its place: "1,x,3" gives 1, 0, 3, so the positions
  // still fit the layout.
  return eachItem<int32_t>(data, att, [](const String& s) { return parse::integer(s).value_or(0); });
}

U::FloatArray U::xml_fArray(XmlRef data, String att) {
  // An unreadable item becomes NaN and, as in xml_iArray(), keeps its place.
  return eachItem<double>(data, att, [](const String& s) { return parse::number(s); });
}

U::IntArray U::xml_colorArray(XmlRef data, String att, bool) {
  return eachItem<int32_t>(data, att, [](const String& s) { return colorOrThrow(s); });
}

// The default is for a missing attribute only. Text that pointify() cannot split into two parts
// gives a null point, even when a default was passed.
math::VxPoint U::xml_pt(XmlRef data, String att, math::VxPoint defaultValue) {
  String text = data->get(att);
  if (text.isNull()) return defaultValue;
  return pointify(text);
}

String U::xml_gfx(XmlRef data, String att, bool test) {
  String text = xml_str(data, att);
  if (text.empty()) return "";
  String path = gfx(text);
  // test only adds a log entry for a missing image. The path is returned either way, so a caller
  // cannot tell from the result that the image is absent.
  if (test && !prism::Assets::exists(path, "IMAGE")) {
    String message = "couldn't load bmp \"" + att + "\"";
    VxG::log->advanced(rt::Value("VxUI: U.xml_gfx() : " + message), system::frontEnds::LogStyle::ERROR, true);
  }
  return path;
}

// A missing attribute reads as "normal". The optional holds a mode in every case, because
// blendModeFromString() falls back to NORMAL.
std::optional<prism::BlendMode> U::xml_blend(XmlRef data, String att) {
  return blendModeFromString(xml_str(data, att, true, "normal"));
}

// ---- documents ----

rt::Value U::xml(String id, String extension, bool getAccess, String folder) {
  if (extension.isNull()) extension = "xml";
  if (folder.isNull()) folder = "assets/xml/";
  // A raw id carries its own path: "raw:mods/menu" with extension "xml" reads "mods/menu.xml". The
  // folder is dropped, but the extension is still added.
  if (isRawId(id)) {
    id = id.substr(4);
    folder = "";
  }
  const String path = folder + id + "." + extension;
  // A missing document, one without text and one without an element all give a null value. Only
  // broken XML throws.
  if (!prism::Assets::exists(path, "TEXT")) return rt::Value();
  String text = prism::Assets::getText(path);
  if (text.isNull()) return rt::Value();
  XmlRef document;
  try {
    document = rt::Xml::parse(text);
  } catch (const rt::Thrown& thrown) {
    // The parser throws a bare text; as an error object it stays apart from the text
    // errors that layout look-ups drop.
    if (!thrown.value().isString()) throw;
    rt::throwValue(rt::Value(rt::make<prism::Error>(thrown.value().asString())));
  }
  // The parser returns a document node; callers want its root element.
  XmlRef element = document->firstElement();
  if (!element) return rt::Value();
  if (getAccess) return rt::Value(rt::make<rt::XmlAccess>(element));
  return rt::Value(element);
}

rt::Value U::getXML(String id, String folder) {
  // The folder becomes part of the id: "b" and "a" ask xml() for "b/a". An id with the raw prefix
  // keeps its meaning only without a folder, since the prefix would no longer stand at the start.
  if (!folder.isNull() && !folder.empty()) return xml(folder + "/" + id);
  return xml(id);
}

// Missing or empty text gives a null value, while an error from the parser goes on to the caller.
// Raw ids are not recognised here, unlike in xml().
rt::Value U::json(String id, String extension, String folder) {
  if (extension.isNull()) extension = "json";
  if (folder.isNull()) folder = "assets/json/";
  String text = prism::Assets::getText(folder + id + "." + extension);
  if (text.isNull() || text.empty()) return rt::Value();
  return rt::Json::parse(text);
}

U::XmlRef U::readXml(String path) {
  // A path that leads outside the game folder reads as missing. Something that is there
  // but is no file (a folder, a pipe) is read all the same, and its error is the answer.
  if (!rt::PathCheck::isAllowed(path, rt::PathCheck::Use::Read)) return nullptr;
  // The permission test comes first, so a path that is not allowed is neither resolved nor looked
  // up on the disk.
  const String resolved = rt::PathCheck::resolve(path);
  if (!rt::FileSystem::exists(resolved)) return nullptr;
  // Errors from reading and parsing pass through as they are thrown; the conversion to an error
  // object is done only in xml().
  return rt::Xml::parse(rt::FileSystem::readText(resolved))->firstElement();
}

U::AccessRef U::readAccess(String path) {
  // A null from readXml() stays null instead of being wrapped in an accessor with no element.
  XmlRef element = readXml(path);
  return element ? rt::make<rt::XmlAccess>(element) : nullptr;
}

void U::writeXml(XmlRef data, String path, bool wrapData, bool addHeader) {
  const String target = rt::PathCheck::allowed(path, rt::PathCheck::Use::Write);
  // Tested before anything is written, so no temporary file is made for a target that cannot be
  // replaced. The message shows the path as the caller gave it.
  if (rt::FileSystem::isDirectory(target)) rt::throwError(String("FileSystem.writeText: \"" + path.text() + "\": is a folder"));
  std::string out;
  // The header must come before the wrapper, as XML allows the declaration only at the very start.
  if (addHeader) out += "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n";
  if (wrapData) out += "<data>\n";
  out += data->toString().text();
  if (wrapData) out += "</data>";
  // The old file stays until the new one is complete.
  const String temp = target + ".tmp";
  try {
    rt::FileSystem::writeText(temp, String(std::move(out)));
    rt::FileSystem::rename(temp, target);
  } catch (...) {
    // Clears up a half-written temporary file, but leaves alone a folder that happens to have that
    // name.
    if (rt::FileSystem::exists(temp) && !rt::FileSystem::isDirectory(temp)) rt::FileSystem::deleteFile(temp);
    // The caller still gets the original error; without this a failed save would look like a good
    // one.
    throw;
  }
}

U::XmlRef U::copyXml(XmlRef data) { return data->deepCopy(); }

// Copies the element and not just the wrapper, so changes made through the copy do not reach the
// original tree.
U::AccessRef U::copyAccess(AccessRef data) { return rt::make<rt::XmlAccess>(copyXml(data->element())); }

String U::formatXml(XmlRef data) {
  // A marker goes in at each boundary between tags, so the split below yields one tag per piece
  // and each gets its own line. With "<a><b/></a>" the second line gets one tab and the others
  // none.
  rt::Regex between(">[^`<]*<", "g");
  String marked = between.replace(data->toString(), ">___SPLITHERE___<");
  std::string out;
  int32_t depth = 0;
  for (const String& piece : marked.split("___SPLITHERE___")) {
    // The indent is written before the kind of tag is known. max() guards the conversion to
    // size_t, where a negative depth would become a huge count.
    out.append(static_cast<size_t>(std::max(0, depth)), '\t');
    const std::string& p = piece.bytes();
    if (p.size() >= 2 && p[0] == '<' && p[1] == '/') {
      // A closing tag belongs one level further out than its content, so one of the tabs just
      // written is taken back.
      if (!out.empty()) out.pop_back();
      --depth;
    } else if (!p.empty() && p.back() == '>') {
      // The character before the ">" tells the kind of tag; the size test covers a piece of one
      // character, which has none.
      const char before = p.size() >= 2 ? p[p.size() - 2] : '\0';
      if (before != '/' && before != '-') ++depth;  // self-closing tags and comments do not indent
    }
    out += p;
    out += '\n';
  }
  return String(std::move(out));
}

// Takes the node out of its parent and returns the same node, so it can be placed elsewhere. A
// node without a parent passes through unchanged.
U::XmlRef U::unparentXML(XmlRef data) {
  if (auto parent = data->parent()) parent->removeChild(data);
  return data;
}

// Frees nothing itself: it returns a null value for the caller to assign over its own reference.
rt::Value U::disposeXML() { return rt::Value(); }

// The line break of the Windows desktop build.
String U::endline() { return "\r\n"; }

// ---- points and blend modes ----

math::VxPoint U::pointify(String text) {
  // "(3, 4)" is stripped to "3,4" and gives the point 3, 4. Null text, or any count of parts other
  // than two, gives a null point.
  if (text.isNull()) return nullptr;
  for (const char* drop : {"(", ")", " ", "=", ":"}) text = rt::replace(text, drop, "");
  // The "x" serves as separator only where there is no comma: "320x240" becomes "320,240".
  if (text.indexOf(",") < 0 && text.indexOf("x") >= 0) text = rt::replace(text, "x", ",");
  std::vector<String> parts = text.split(",");
  if (parts.size() != 2) return nullptr;
  // Parts that are not numbers become NaN coordinates; the point itself is still returned.
  return math::VxPoint::get(parse::number(parts[0]), parse::number(parts[1]));
}

// Both corners are included and the points run row by row: from 0, 0 to 1, 1 the order is (0,0),
// (1,0), (0,1), (1,1). If a second corner value is below the first, the list is empty.
rt::Ref<rt::Array<math::VxPoint>> U::getLocList(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  auto out = rt::newArray<math::VxPoint>();
  // The counters are 64-bit, so a limit at the largest int32 can still be passed and the loops
  // end.
  for (int64_t y = y1; y <= y2; ++y)
    for (int64_t x = x1; x <= x2; ++x) out->push(math::VxPoint::get(static_cast<double>(x), static_cast<double>(y)));
  return out;
}

std::optional<prism::BlendMode> U::blendModeFromString(String name) {
  using prism::BlendMode;
  struct Named { const char* name; BlendMode mode; };
  // The names must stay in lower case, since the text is lower-cased before it is compared with
  // them.
  static constexpr Named kModes[] = {
      {"add", BlendMode::ADD},       {"alpha", BlendMode::ALPHA},         {"darken", BlendMode::DARKEN},
      {"difference", BlendMode::DIFFERENCE}, {"erase", BlendMode::ERASE}, {"hardlight", BlendMode::HARDLIGHT},
      {"invert", BlendMode::INVERT}, {"layer", BlendMode::LAYER},         {"lighten", BlendMode::LIGHTEN},
      {"multiply", BlendMode::MULTIPLY}, {"normal", BlendMode::NORMAL},   {"overlay", BlendMode::OVERLAY},
      {"screen", BlendMode::SCREEN}, {"subtract", BlendMode::SUBTRACT},
  };
  if (!name.isNull()) {
    const String lower = name.toLowerCase();
    for (const Named& m : kModes)
      if (lower == m.name) return m.mode;
  }
  return BlendMode::NORMAL;  // "shader" too
}

}  // namespace vexel::addons::ui
