/*
 * Walks the XML tree of a property list and turns each element into a runtime value. parse finds
 * the top dict, parseDict pairs keys with values, and parseValue converts one element by its tag
 * name, calling back into parseDict or itself for containers. Malformed text elements and dates
 * throw, while unknown tags give an empty value.
 */
#include "vxanimate/frames/PropertyList.h"

#include "runtime/Error.h"
#include "runtime/NestingBound.h"
#include "runtime/Num.h"

namespace vxanimate::frames {

RT_REGISTER(PropertyList)
void PropertyList::bind(rt::ClassBuilder<PropertyList>& c) {
  c.staticProperty("_dateRegex", [] { return _dateRegex(); });
  c.staticMethod("parse", &PropertyList::parse, {"text"});
  c.staticMethod("parseDict", &PropertyList::parseDict, {"dict"});
  c.staticMethod("parseValue", &PropertyList::parseValue, {"element"});
  c.staticMethod("parseDate", &PropertyList::parseDate, {"text"});
}

rt::Ref<rt::Regex>& PropertyList::_dateRegex() {
  static rt::Ref<rt::Regex> regex = rt::make<rt::Regex>("(\\d{4}-\\d{2}-\\d{2})(?:T(\\d{2}:\\d{2}:\\d{2})Z)?");
  return regex;
}

namespace {
// Calls _dateRegex during static initialisation, so the pattern is compiled before the first date
// is parsed.
[[maybe_unused]] const bool compiled = (PropertyList::_dateRegex(), true);

// The text of a value element, which it must have.
// The levels of dicts and arrays the parse of this thread is in: a sheet nests them as
// deep as it likes, and each level is a call.
thread_local int32_t valueDepth = 0;

// An empty element has no first child, so an empty string or key element throws instead of giving
// "".
rt::String textOf(const rt::Ref<rt::Xml>& element) {
  rt::Ref<rt::Xml> first = element->firstChild();
  if (!first || (first->nodeType() != rt::XmlNodeType::PCData && first->nodeType() != rt::XmlNodeType::CData))
    rt::throwError(element->nodeName() + " has no text");
  return element->text();
}
}  // namespace

rt::Ref<rt::Record> PropertyList::parse(rt::String text) {
  rt::Ref<rt::Xml> root = rt::Xml::parse(text)->firstElement();
  // The dict is looked for among the root's children; the root itself is not considered.
  rt::Ref<rt::Xml> dict = root ? root->firstElementNamed("dict") : nullptr;
  return dict ? parseDict(dict) : rt::make<rt::Record>();
}

rt::Ref<rt::Record> PropertyList::parseDict(rt::Ref<rt::Xml> dict) {
  auto out = rt::make<rt::Record>();
  rt::String key;
  // The key stays set: a second value without a new key overwrites the same member.
  for (const auto& child : dict->elements()) {
    // A value that comes before the first key is skipped without being parsed.
    if (child->nodeName() == "key") key = textOf(child);
    else if (!key.isNull()) out->set(key, parseValue(child));
  }
  return out;
}

rt::Value PropertyList::parseValue(rt::Ref<rt::Xml> element) {
  if (!element) rt::throwNullObject();
  if (!element->isElement())
    rt::throwError(rt::String("Bad node type, expected Element but found ") + rt::Xml::typeName(element->nodeType()));
  rt::String name = element->nodeName();
  if (name == "dict" || name == "array") {
    // Counts dicts and arrays only, since other elements do not recurse. The top dict reaches
    // parseDict straight from parse and is not counted.
    rt::NestingLevel level(valueDepth, "PropertyList");
    if (name == "dict") return rt::Value(parseDict(element));
    auto list = rt::make<rt::DynArray>();
    for (const auto& child : element->elements()) list->push(parseValue(child));
    return rt::Value(list);
  }
  if (name == "string") {
    rt::String text = textOf(element);
    if (text.indexOf("{") != 0) return rt::Value(text);
    // Braces are dropped at every depth, so "{{0,0},{10,20}}" becomes the four strings 0, 0, 10
    // and 20, with the grouping lost.
    std::string bare;
    for (char ch : text.bytes())
      if (ch != '{' && ch != '}') bare += ch;
    auto parts = rt::make<rt::Array<rt::String>>();
    for (const rt::String& p : rt::String(bare).split(",")) parts->push(p);
    return rt::Value(parts);
  }
  if (name == "integer") {
    auto v = rt::parseInt(textOf(element).view());
    // Text that is no integer gives an empty value, not an error.
    return v ? rt::Value(*v) : rt::Value();
  }
  if (name == "real") return rt::Value::exactFloat(rt::parseFloat(textOf(element).view()));
  if (name == "true") return rt::Value(true);
  if (name == "false") return rt::Value(false);
  if (name == "date") return rt::Value(parseDate(textOf(element)));
  // The text is handed on as it stands, without decoding.
  if (name == "data") return rt::Value(textOf(element));
  return rt::Value();
}

rt::Ref<rt::Date> PropertyList::parseDate(rt::String text) {
  rt::Regex& regex = *_dateRegex();
  if (text.isNull() || !regex.match(text))
    rt::throwError("Invalid date \"" + text.text() + "\" (only yyyy-mm-dd and yyyy-mm-ddThh:mm:ssZ supported)");
  // The groups belong to the regex's last match, so they are read right after it. The time group
  // needs both the T and the closing Z; without them only the day is used.
  rt::String day = regex.matched(1), time = regex.matched(2);
  return rt::Date::fromString(time.isNull() ? day : day + " " + time);
}

}  // namespace vxanimate::frames
