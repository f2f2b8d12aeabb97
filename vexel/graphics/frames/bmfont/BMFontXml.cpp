/*
 * Looks up child elements and attributes on one XML node and applies the chosen policy when an
 * item is missing. BMFontXml checks the node's type once and hands the same node to the NodeAccess
 * and AttribAccess views. Element lookups each handle a miss themselves, while the attribute
 * getters all go through AttribAccess::lookup, which either yields the text or reports the miss.
 * The typed getters then convert that text with BMFontUtil, or return the caller's fallback.
 */
#include "vexel/graphics/frames/bmfont/BMFontXml.h"

#include "runtime/Error.h"
#include "runtime/Function.h"
#include "vexel/VxG.h"
#include "vexel/system/frontEnds/LogFrontEnd.h"
#include "vexel/graphics/frames/bmfont/BMFontUtil.h"

namespace vexel::graphics::frames::bmfont {

namespace {

rt::String missingElement(const rt::Ref<rt::Xml>& xml, const rt::String& name) {
  return BMFontXml::nameOf(xml) + " is missing element " + name;
}

// A null logger drops the message, so the helper flavours then behave like the safe ones.
void callLogger(const rt::Value& logger, const rt::String& message) {
  if (!logger.isNull()) rt::callWith(logger, rt::Value(message));
}

}  // namespace

// Used for messages as well as names; a node that is neither document nor element throws here.
rt::String BMFontXml::nameOf(const rt::Ref<rt::Xml>& xml) {
  switch (xml->nodeType()) {
    case rt::XmlNodeType::Document: return "Document";
    case rt::XmlNodeType::Element: return xml->nodeName();
    default:
      rt::throwError(rt::String("Bad node type, expected Element but found ") + rt::Xml::typeName(xml->nodeType()));
  }
}

// NodeAccess and AttribAccess make no such check in their constructors, so views obtained through
// node() and att() rely on this one.
BMFontXml::BMFontXml(rt::Ref<rt::Xml> xml) : xml_(std::move(xml)) {
  if (!xml_->isDocument() && !xml_->isElement()) {
    rt::throwError(rt::String("Invalid nodeType ") + rt::Xml::typeName(xml_->nodeType()));
  }
}

// Asking a document throws, whereas the getters with a fallback treat the same case as a missing
// attribute and return the fallback.
bool BMFontXml::has(const rt::String& name) const {
  if (xml_->isDocument()) rt::throwError("Cannot access document attribute " + name);
  return xml_->exists(name);
}

// Each match is wrapped in its own view through the checking constructor; no match gives an empty
// vector.
std::vector<BMFontXml> BMFontXml::nodes(const rt::String& name) const {
  std::vector<BMFontXml> views;
  for (const auto& e : xml_->elementsNamed(name)) views.emplace_back(e);
  return views;
}

rt::Ref<rt::Xml> NodeAccess::get(const rt::String& name) const {
  auto e = xml_->firstElementNamed(name);
  if (!e) rt::throwError(missingElement(xml_, name));
  return e;
}

// Unlike get, this and the flavours below return null on a miss, so the caller must test the
// result before using it.
rt::Ref<rt::Xml> NodeAccess::getWarn(const rt::String& name) const {
  auto e = xml_->firstElementNamed(name);
  if (!e) VxG::log->warn(missingElement(xml_, name));
  return e;
}

rt::Ref<rt::Xml> NodeAccess::getError(const rt::String& name) const {
  auto e = xml_->firstElementNamed(name);
  if (!e) VxG::log->error(missingElement(xml_, name));
  return e;
}

rt::Ref<rt::Xml> NodeAccess::getSafe(const rt::String& name) const { return xml_->firstElementNamed(name); }

rt::Ref<rt::Xml> NodeAccess::getHelper(const rt::String& name, const rt::Value& logger) const {
  auto e = xml_->firstElementNamed(name);
  if (!e) callLogger(logger, missingElement(xml_, name));
  return e;
}

std::optional<rt::String> AttribAccess::lookup(const rt::String& name, Missing missing, const rt::Value& logger) const {
  rt::String message;
  // A document carries no attributes, so it is sorted out before exists is called and handled as a
  // miss with its own message.
  if (xml_->isDocument()) {
    message = "Cannot access document attribute " + name;
  } else if (xml_->exists(name)) {
    // A present attribute returns at once, even when its text is empty; the flavour matters only
    // for a miss.
    return xml_->get(name);
  } else {
    message = BMFontXml::nameOf(xml_) + " is missing attribute " + name;
  }
  switch (missing) {
    // throwError does not come back, so this case needs no break and string, int_ and bool_ can
    // dereference the result untested.
    case Missing::Throw: rt::throwError(message);
    case Missing::Warn: VxG::log->warn(message); break;
    case Missing::Error: VxG::log->error(message); break;
    case Missing::Silent: break;
    // The only flavour that reads the logger argument, which is why the others can leave it at its
    // empty default.
    case Missing::Logger: callLogger(logger, message); break;
  }
  return std::nullopt;
}

namespace {
int32_t asInt(const rt::String& s) { return BMFontUtil::parseInt(s); }
bool asBool(const rt::String& s) { return BMFontUtil::parseBool(s); }
}  // namespace

rt::String AttribAccess::string(const rt::String& name) const { return *lookup(name, Missing::Throw); }
rt::String AttribAccess::stringWarn(const rt::String& name, const rt::String& fallback) const {
  return lookup(name, Missing::Warn).value_or(fallback);
}
rt::String AttribAccess::stringError(const rt::String& name, const rt::String& fallback) const {
  return lookup(name, Missing::Error).value_or(fallback);
}
rt::String AttribAccess::stringSafe(const rt::String& name, const rt::String& fallback) const {
  return lookup(name, Missing::Silent).value_or(fallback);
}
rt::String AttribAccess::stringHelper(const rt::String& name, const rt::Value& logger, const rt::String& fallback) const {
  return lookup(name, Missing::Logger, logger).value_or(fallback);
}

int32_t AttribAccess::int_(const rt::String& name) const { return asInt(*lookup(name, Missing::Throw)); }
// The fallback covers only a missing attribute. With a fallback of 7, no attribute gives 7, but
// one holding "abc" gives 0, since parseInt finds no digits.
int32_t AttribAccess::intWarn(const rt::String& name, int32_t fallback) const {
  auto v = lookup(name, Missing::Warn);
  return v ? asInt(*v) : fallback;
}
int32_t AttribAccess::intError(const rt::String& name, int32_t fallback) const {
  auto v = lookup(name, Missing::Error);
  return v ? asInt(*v) : fallback;
}
int32_t AttribAccess::intSafe(const rt::String& name, int32_t fallback) const {
  auto v = lookup(name, Missing::Silent);
  return v ? asInt(*v) : fallback;
}
int32_t AttribAccess::intHelper(const rt::String& name, const rt::Value& logger, int32_t fallback) const {
  auto v = lookup(name, Missing::Logger, logger);
  return v ? asInt(*v) : fallback;
}

bool AttribAccess::bool_(const rt::String& name) const { return asBool(*lookup(name, Missing::Throw)); }
// As with integers, the fallback plays no part once the attribute exists: "0" gives false and
// other text gives true, even with a fallback of false.
bool AttribAccess::boolWarn(const rt::String& name, bool fallback) const {
  auto v = lookup(name, Missing::Warn);
  return v ? asBool(*v) : fallback;
}
bool AttribAccess::boolError(const rt::String& name, bool fallback) const {
  auto v = lookup(name, Missing::Error);
  return v ? asBool(*v) : fallback;
}
bool AttribAccess::boolSafe(const rt::String& name, bool fallback) const {
  auto v = lookup(name, Missing::Silent);
  return v ? asBool(*v) : fallback;
}
bool AttribAccess::boolHelper(const rt::String& name, const rt::Value& logger, bool fallback) const {
  auto v = lookup(name, Missing::Logger, logger);
  return v ? asBool(*v) : fallback;
}

}  // namespace vexel::graphics::frames::bmfont
