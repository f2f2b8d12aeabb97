#include "runtime/Xml.h"

#include <pugixml.hpp>

#include <string>
#include <unordered_map>

#include "runtime/Error.h"

namespace rt {

// Owns the pugixml tree and knows the one handle of each node that has one.
class XmlDocument final : public Object {
 public:
  pugi::xml_document doc;
  std::unordered_map<pugi::xml_node_struct*, Xml*> handles;
  // A detached subtree sits under a document node of its own that is never shown.
  bool detached = false;

  // Moves the handles of a subtree over to its copy in another document, node by node
  // (the copy has the same shape). A loop over both trees at once: a document nests as
  // deep as its text likes.
  static void moveHandles(XmlDocument& from, const Ref<XmlDocument>& to, pugi::xml_node orig, pugi::xml_node copy) {
    const pugi::xml_node origRoot = orig;
    for (;;) {
      auto it = from.handles.find(orig.internal_object());
      if (it != from.handles.end()) {
        Xml* handle = it->second;
        from.handles.erase(it);
        to->handles.emplace(copy.internal_object(), handle);
        handle->doc_ = to;
        handle->node_ = copy.internal_object();
      }
      if (orig.first_child() && copy.first_child()) {
        orig = orig.first_child();
        copy = copy.first_child();
        continue;
      }
      // Up to the nearest node with a next sibling, not past the subtree's root.
      while (orig != origRoot && !(orig.next_sibling() && copy.next_sibling())) {
        orig = orig.parent();
        copy = copy.parent();
      }
      if (orig == origRoot) return;
      orig = orig.next_sibling();
      copy = copy.next_sibling();
    }
  }
};

namespace {

// Keeps everything the text holds: comments, declarations, doctypes, processing
// instructions and white space between elements; line ends and attribute white space
// are left as written.
constexpr unsigned kParseOptions = pugi::parse_cdata | pugi::parse_escapes | pugi::parse_ws_pcdata |
                                   pugi::parse_comments | pugi::parse_declaration | pugi::parse_doctype |
                                   pugi::parse_pi;

XmlNodeType typeOf(pugi::xml_node n) {
  switch (n.type()) {
    case pugi::node_document: return XmlNodeType::Document;
    case pugi::node_element: return XmlNodeType::Element;
    case pugi::node_pcdata: return XmlNodeType::PCData;
    case pugi::node_cdata: return XmlNodeType::CData;
    case pugi::node_comment: return XmlNodeType::Comment;
    case pugi::node_doctype: return XmlNodeType::DocType;
    case pugi::node_pi: return XmlNodeType::ProcessingInstruction;
    case pugi::node_declaration: return XmlNodeType::Declaration;
    default: return XmlNodeType::PCData;
  }
}

// Takes the node out of its parent and frees it. pugixml frees a removed node's subtree by
// recursion, a call a level: the subtree is taken apart from its leaves up first, so a
// nesting as deep as a text likes is freed in a loop.
void removeNode(pugi::xml_node node) {
  pugi::xml_node at = node;
  for (;;) {
    while (at.last_child()) at = at.last_child();
    if (at == node) break;
    pugi::xml_node parent = at.parent();
    parent.remove_child(at);
    at = parent;
  }
  node.parent().remove_child(node);
}

struct StringWriter final : pugi::xml_writer {
  std::string out;
  void write(const void* data, size_t size) override { out.append(static_cast<const char*>(data), size); }
};

}  // namespace

Xml::~Xml() {
  if (doc_) doc_->handles.erase(node_);
}

Ref<Xml> Xml::wrap(XmlDocument* doc, pugi::xml_node_struct* node) {
  if (!node) return nullptr;
  auto it = doc->handles.find(node);
  if (it != doc->handles.end()) return Ref<Xml>(it->second);
  Ref<Xml> x(new Xml());
  x->doc_ = Ref<XmlDocument>(doc);
  x->node_ = node;
  doc->handles.emplace(node, x.get());
  return x;
}

Ref<Xml> Xml::parse(std::string_view text) {
  auto doc = make<XmlDocument>();
  pugi::xml_parse_result r = doc->doc.load_buffer(text.data(), text.size(), kParseOptions, pugi::encoding_utf8);
  // A text with no element at all is still a document (callers tell text formats
  // from XML that way).
  if (!r && r.status != pugi::status_no_document_element) {
    int line = 1, column = 1;
    for (ptrdiff_t i = 0; i < r.offset && i < static_cast<ptrdiff_t>(text.size()); ++i) {
      unsigned char c = static_cast<unsigned char>(text[i]);
      if (c == '\n') { ++line; column = 1; }
      else if ((c & 0xC0) != 0x80) ++column;
    }
    throwError(String("Xml parse error: " + std::string(r.description()) + " at line " + std::to_string(line) +
                      ", column " + std::to_string(column)));
  }
  return wrap(doc.get(), doc->doc.internal_object());
}

Ref<Xml> Xml::parse(const String& text) {
  if (text.isNull()) throwError("Xml parse error: no text (null)");
  return parse(text.view());
}

XmlNodeType Xml::nodeType() const { return typeOf(pugi::xml_node(node_)); }

const char* Xml::typeName(XmlNodeType type) {
  switch (type) {
    case XmlNodeType::Document: return "Document";
    case XmlNodeType::Element: return "Element";
    case XmlNodeType::PCData: return "PCData";
    case XmlNodeType::CData: return "CData";
    case XmlNodeType::Comment: return "Comment";
    case XmlNodeType::DocType: return "DocType";
    case XmlNodeType::ProcessingInstruction: return "ProcessingInstruction";
    case XmlNodeType::Declaration: return "Declaration";
  }
  return "?";
}

void Xml::requireElement(const char* what) const {
  if (!isElement()) {
    throwError(String(std::string("Xml: ") + what + " needs an element, not a " + typeName(nodeType()) + " node"));
  }
}

String Xml::nodeName() const {
  requireElement("nodeName");
  return String(pugi::xml_node(node_).name());
}

String Xml::nodeValue() const {
  XmlNodeType t = nodeType();
  if (t == XmlNodeType::Element || t == XmlNodeType::Document) {
    throwError(String(std::string("Xml: nodeValue has no meaning for a ") + typeName(t) + " node"));
  }
  return String(pugi::xml_node(node_).value());
}

String Xml::get(const String& name) const {
  requireElement("get");
  pugi::xml_attribute a = pugi::xml_node(node_).attribute(name.c_str());
  return a ? String(a.value()) : String();
}

String Xml::requiredAttribute(const String& name) const {
  requireElement("get");
  pugi::xml_attribute a = pugi::xml_node(node_).attribute(name.c_str());
  if (!a) throwError(nodeName() + " is missing attribute " + name);
  return String(a.value());
}

bool Xml::exists(const String& name) const {
  requireElement("exists");
  return static_cast<bool>(pugi::xml_node(node_).attribute(name.c_str()));
}

std::vector<String> Xml::attributeNames() const {
  requireElement("attributeNames");
  std::vector<String> out;
  for (pugi::xml_attribute a : pugi::xml_node(node_).attributes()) out.emplace_back(a.name());
  return out;
}

std::vector<std::pair<String, String>> Xml::attributes() const {
  requireElement("attributes");
  std::vector<std::pair<String, String>> out;
  for (pugi::xml_attribute a : pugi::xml_node(node_).attributes()) out.emplace_back(String(a.name()), String(a.value()));
  return out;
}

void Xml::set(const String& name, const String& value) {
  requireElement("set");
  pugi::xml_node n(node_);
  pugi::xml_attribute a = n.attribute(name.c_str());
  if (!a) a = n.append_attribute(name.c_str());
  a.set_value(value.isNull() ? "" : value.c_str());
}

void Xml::setNodeName(const String& name) {
  requireElement("setNodeName");
  pugi::xml_node(node_).set_name(name.isNull() ? "" : name.c_str());
}

Ref<Xml> Xml::parent() const {
  pugi::xml_node p = pugi::xml_node(node_).parent();
  if (!p || (doc_->detached && p.type() == pugi::node_document)) return nullptr;
  return wrap(doc_.get(), p.internal_object());
}

Ref<Xml> Xml::document() const {
  if (doc_->detached) return nullptr;
  return wrap(doc_.get(), doc_->doc.internal_object());
}

std::vector<Ref<Xml>> Xml::children() const {
  std::vector<Ref<Xml>> out;
  for (pugi::xml_node c : pugi::xml_node(node_).children()) out.push_back(wrap(doc_.get(), c.internal_object()));
  return out;
}

std::vector<Ref<Xml>> Xml::elements() const {
  std::vector<Ref<Xml>> out;
  for (pugi::xml_node c : pugi::xml_node(node_).children()) {
    if (c.type() == pugi::node_element) out.push_back(wrap(doc_.get(), c.internal_object()));
  }
  return out;
}

std::vector<Ref<Xml>> Xml::elementsNamed(const String& name) const {
  std::vector<Ref<Xml>> out;
  for (pugi::xml_node c : pugi::xml_node(node_).children(name.c_str())) out.push_back(wrap(doc_.get(), c.internal_object()));
  return out;
}

Ref<Xml> Xml::firstChild() const { return wrap(doc_.get(), pugi::xml_node(node_).first_child().internal_object()); }

Ref<Xml> Xml::firstElement() const {
  for (pugi::xml_node c : pugi::xml_node(node_).children()) {
    if (c.type() == pugi::node_element) return wrap(doc_.get(), c.internal_object());
  }
  return nullptr;
}

Ref<Xml> Xml::firstElementNamed(const String& name) const {
  return wrap(doc_.get(), pugi::xml_node(node_).child(name.c_str()).internal_object());
}

String Xml::text() const {
  pugi::xml_node n(node_);
  if (n.type() != pugi::node_element && n.type() != pugi::node_document) return String(n.value());
  std::string out;
  for (pugi::xml_node c : n.children()) {
    if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata) out += c.value();
  }
  return String(std::move(out));
}

bool Xml::removeChild(const Ref<Xml>& child) {
  if (!child || child->doc_ != doc_) return false;
  pugi::xml_node self(node_);
  pugi::xml_node node(child->node_);
  if (node.parent() != self) return false;
  // pugixml frees removed nodes, so the subtree moves to a document of its own first.
  auto fresh = make<XmlDocument>();
  fresh->detached = true;
  pugi::xml_node copy = fresh->doc.append_copy(node);
  XmlDocument::moveHandles(*doc_, fresh, node, copy);
  removeNode(node);
  return true;
}

void Xml::insertChild(int32_t index, const Ref<Xml>& child) {
  if (!child) throwError("Xml: insertChild needs a node");
  XmlNodeType type = child->nodeType();
  if (type == XmlNodeType::Document) throwError("Xml: a document cannot become a child");
  if (nodeType() != XmlNodeType::Element && nodeType() != XmlNodeType::Document) {
    throwError(String(std::string("Xml: insertChild needs an element, not a ") + typeName(nodeType()) + " node"));
  }
  if (child->doc_ == doc_) {
    for (pugi::xml_node up(node_); up; up = up.parent()) {
      if (up.internal_object() == child->node_) throwError("Xml: a node cannot be put inside itself");
    }
  }
  if (auto from = child->parent()) from->removeChild(child);
  pugi::xml_node self(node_);
  pugi::xml_node before = self.first_child();
  for (int32_t i = 0; before && i < index; ++i) before = before.next_sibling();
  pugi::xml_node source(child->node_);
  pugi::xml_node copy = before ? self.insert_copy_before(source, before) : self.append_copy(source);
  // The child was detached above (or always was), so its own document holds it alone.
  Ref<XmlDocument> old = child->doc_;
  XmlDocument::moveHandles(*old, doc_, source, copy);
}

Ref<Xml> Xml::deepCopy() const {
  auto fresh = make<XmlDocument>();
  pugi::xml_node self(node_);
  if (self.type() == pugi::node_document) {
    for (pugi::xml_node c : self.children()) fresh->doc.append_copy(c);
    return wrap(fresh.get(), fresh->doc.internal_object());
  }
  fresh->detached = true;
  pugi::xml_node copy = fresh->doc.append_copy(self);
  return wrap(fresh.get(), copy.internal_object());
}

String Xml::toString() const {
  StringWriter w;
  pugi::xml_node(node_).print(w, "", pugi::format_raw, pugi::encoding_utf8);
  return String(std::move(w.out));
}

}  // namespace rt
