// XML: a document either reads or is refused; every node of one that reads can be
// visited, printed and read again to the same text, and a child taken out of the tree
// stays usable after the document is gone.
#include <cstdlib>
#include <functional>

#include "FuzzInput.h"
#include "runtime/Xml.h"

namespace {

void visit(const rt::Ref<rt::Xml>& node) {
  switch (node->nodeType()) {
    case rt::XmlNodeType::Element:
      node->nodeName();
      for (const auto& [name, value] : node->attributes()) {
        if (!node->exists(name)) std::abort();
      }
      node->text();
      break;
    case rt::XmlNodeType::Document: break;
    default: node->nodeValue(); break;
  }
  for (const auto& child : node->children()) {
    if (child->parent() != node) std::abort();
    visit(child);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vxfuzz::refusalsAllowed([&] {
    rt::Ref<rt::Xml> taken;
    {
      rt::Ref<rt::Xml> doc = rt::Xml::parse(vxfuzz::text(data, size));
      visit(doc);
      rt::String printed = doc->toString();
      if (rt::Xml::parse(printed)->toString() != printed) std::abort();
      if (rt::Ref<rt::Xml> root = doc->firstElement()) {
        if (rt::Ref<rt::Xml> child = root->firstChild()) {
          if (!root->removeChild(child)) std::abort();
          taken = child;
        }
      }
    }
    if (taken) {
      visit(taken);
      taken->toString();
    }
  });
  return 0;
}
