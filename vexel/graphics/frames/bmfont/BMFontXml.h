#pragma once
// Views over one node of a parsed font description: named child elements and typed
// attributes, each lookup in flavours that differ only in what a missing item does
// (throw, warn, log an error, fall back silently, or tell a logger of the caller's).
#include <optional>
#include <vector>

#include "runtime/Xml.h"

namespace vexel::graphics::frames::bmfont {

// Child elements by name; with several of one name the first counts.
class NodeAccess {
 public:
  explicit NodeAccess(rt::Ref<rt::Xml> xml) : xml_(std::move(xml)) {}
  rt::Ref<rt::Xml> get(const rt::String& name) const;
  rt::Ref<rt::Xml> getWarn(const rt::String& name) const;
  rt::Ref<rt::Xml> getError(const rt::String& name) const;
  rt::Ref<rt::Xml> getSafe(const rt::String& name) const;
  // logger: a function value of one argument, or null for no message.
  rt::Ref<rt::Xml> getHelper(const rt::String& name, const rt::Value& logger) const;

 private:
  rt::Ref<rt::Xml> xml_;
};

// Attributes as text, integers or booleans.
class AttribAccess {
 public:
  explicit AttribAccess(rt::Ref<rt::Xml> xml) : xml_(std::move(xml)) {}

  rt::String string(const rt::String& name) const;
  rt::String stringWarn(const rt::String& name, const rt::String& fallback) const;
  rt::String stringError(const rt::String& name, const rt::String& fallback) const;
  rt::String stringSafe(const rt::String& name, const rt::String& fallback) const;
  rt::String stringHelper(const rt::String& name, const rt::Value& logger, const rt::String& fallback) const;

  int32_t int_(const rt::String& name) const;
  int32_t intWarn(const rt::String& name, int32_t fallback) const;
  int32_t intError(const rt::String& name, int32_t fallback) const;
  int32_t intSafe(const rt::String& name, int32_t fallback) const;
  int32_t intHelper(const rt::String& name, const rt::Value& logger, int32_t fallback) const;

  bool bool_(const rt::String& name) const;
  bool boolWarn(const rt::String& name, bool fallback) const;
  bool boolError(const rt::String& name, bool fallback) const;
  bool boolSafe(const rt::String& name, bool fallback) const;
  bool boolHelper(const rt::String& name, const rt::Value& logger, bool fallback) const;

 private:
  // The attribute's text, or nothing once the missing case was handled as the flavour
  // says (the throwing flavour never returns nothing).
  enum class Missing { Throw, Warn, Error, Silent, Logger };
  std::optional<rt::String> lookup(const rt::String& name, Missing missing, const rt::Value& logger = {}) const;
  rt::Ref<rt::Xml> xml_;
};

class BMFontXml {
 public:
  // A document or an element; any other node throws "Invalid nodeType ...".
  explicit BMFontXml(rt::Ref<rt::Xml> xml);

  const rt::Ref<rt::Xml>& xml() const { return xml_; }
  NodeAccess node() const { return NodeAccess(xml_); }
  AttribAccess att() const { return AttribAccess(xml_); }
  // "Document" for a document, else the element's name.
  rt::String name() const { return nameOf(xml_); }
  std::vector<rt::Ref<rt::Xml>> elements() const { return xml_->elements(); }

  bool has(const rt::String& name) const;
  bool hasNode(const rt::String& name) const { return bool(xml_->firstElementNamed(name)); }
  std::vector<BMFontXml> nodes(const rt::String& name) const;

  static rt::String nameOf(const rt::Ref<rt::Xml>& xml);

 private:
  rt::Ref<rt::Xml> xml_;
};

}  // namespace vexel::graphics::frames::bmfont
