#pragma once
// XML trees over pugixml.
//
// Xml::parse gives the document node. Every node handle keeps its document alive, and
// one node always has the same handle, so handles compare by identity. White space
// between elements is kept as text nodes and printing is unindented, so a parsed
// text prints back with its text content intact. Attribute names are case-sensitive
// and keep their order. Text outside the root element is not kept.
//
// A document and its handles belong to one thread at a time.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "runtime/Value.h"

namespace pugi {
struct xml_node_struct;
}

namespace rt {

enum class XmlNodeType : uint8_t {
  Document, Element, PCData, CData, Comment, DocType, ProcessingInstruction, Declaration,
};

class XmlDocument;

class Xml final : public Object {
 public:
  ~Xml() override;

  // Malformed text throws a String with the reason and the line and column.
  static Ref<Xml> parse(const String& text);
  static Ref<Xml> parse(std::string_view text);
  static Ref<Xml> parse(const char* text) { return parse(String(text)); }
  static Ref<Xml> parse(const std::string& text) { return parse(std::string_view(text)); }

  XmlNodeType nodeType() const;
  bool isElement() const { return nodeType() == XmlNodeType::Element; }
  bool isDocument() const { return nodeType() == XmlNodeType::Document; }
  static const char* typeName(XmlNodeType type);

  // The element's name; other nodes throw.
  String nodeName() const;
  // The content of a text, CDATA, comment, doctype or processing-instruction node;
  // elements and documents throw.
  String nodeValue() const;

  // Attributes, of elements only (other nodes throw). An absent one reads as null.
  String get(const String& name) const;
  bool exists(const String& name) const;
  // An attribute the reader cannot do without: its absence throws the String
  // "<element> is missing attribute <name>".
  String requiredAttribute(const String& name) const;
  std::vector<String> attributeNames() const;
  std::vector<std::pair<String, String>> attributes() const;
  // Writes the attribute (a new one goes last, an existing one keeps its place); a null
  // value writes the empty text. Of elements only.
  void set(const String& name, const String& value);
  // Renames the element; its attributes and children stay.
  void setNodeName(const String& name);

  // The tree. The parent of a top-level node is the document; a detached node and the
  // document have none.
  Ref<Xml> parent() const;
  Ref<Xml> document() const;  // null for a detached subtree
  std::vector<Ref<Xml>> children() const;
  std::vector<Ref<Xml>> elements() const;
  std::vector<Ref<Xml>> elementsNamed(const String& name) const;
  Ref<Xml> firstChild() const;
  Ref<Xml> firstElement() const;
  Ref<Xml> firstElementNamed(const String& name) const;
  // The direct text and CDATA children joined (a text node's own value).
  String text() const;

  // Takes a child out of this node; it lives on as a detached subtree, and handles to
  // it and its descendants stay valid. False when it is not a child of this node.
  bool removeChild(const Ref<Xml>& child);
  // Puts the node in among this node's child nodes (text and comments count) so that it
  // becomes child number index; an index beyond the last child appends. A node that has a
  // parent is taken from it first, and its handle and those of its descendants follow it.
  // This node itself or one of its ancestors throws.
  void insertChild(int32_t index, const Ref<Xml>& child);
  // A copy of the node and everything under it as a detached subtree; the original and
  // its handles are not touched. A document copies into a new document.
  Ref<Xml> deepCopy() const;

  // Unindented: exactly the nodes, no line breaks or indentation added.
  String toString() const override;

 private:
  friend class XmlDocument;
  Xml() = default;
  static Ref<Xml> wrap(XmlDocument* doc, pugi::xml_node_struct* node);
  void requireElement(const char* what) const;

  Ref<XmlDocument> doc_;
  pugi::xml_node_struct* node_ = nullptr;
};

// An element handed out through an accessor object, as layout readers that want one
// receive it. It holds the element and nothing else.
class XmlAccess final : public Object {
 public:
  explicit XmlAccess(Ref<Xml> element) : element_(std::move(element)) {}
  const Ref<Xml>& element() const { return element_; }
  String toString() const override { return element_ ? element_->toString() : String("null"); }

 private:
  Ref<Xml> element_;
};

}  // namespace rt
