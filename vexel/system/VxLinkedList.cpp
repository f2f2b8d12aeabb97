#include "vexel/system/VxLinkedList.h"

#include <vector>

#include "runtime/WalkGuard.h"
#include "vexel/VxObject.h"

namespace vexel::system {

rt::Ref<VxLinkedList> VxLinkedList::_cachedListsHead;
int32_t VxLinkedList::_NUM_CACHED_VX_LIST = 0;

RT_REGISTER(VxLinkedList)
void VxLinkedList::bind(rt::ClassBuilder<VxLinkedList>& c) {
  c.field("object", &VxLinkedList::object);
  c.field("next", &VxLinkedList::next);
  c.field("exists", &VxLinkedList::exists);
  c.method("destroy", &VxLinkedList::destroy);
  c.staticMethod("recycle", &VxLinkedList::recycle);
  c.staticMethod("clearCache", &VxLinkedList::clearCache);
  c.staticField("_cachedListsHead", &VxLinkedList::_cachedListsHead);
  c.staticField("_NUM_CACHED_VX_LIST", &VxLinkedList::_NUM_CACHED_VX_LIST);
  c.constructor<>();
}

VxLinkedList::~VxLinkedList() {
  rt::Ref<VxLinkedList> n = std::move(next);
  while (n && n->refCount() == 1) {
    rt::Ref<VxLinkedList> after = std::move(n->next);
    n = std::move(after);
  }
}

rt::Ref<VxLinkedList> VxLinkedList::recycle() {
  if (!_cachedListsHead) return rt::make<VxLinkedList>();
  rt::Ref<VxLinkedList> node = _cachedListsHead;
  _cachedListsHead = node->next;
  --_NUM_CACHED_VX_LIST;
  node->exists = true;
  node->next = nullptr;
  return node;
}

void VxLinkedList::destroy() {
  // Walked forwards, freed backwards: the same free-list order as freeing the rest of the
  // chain before this node.
  static std::vector<VxLinkedList*> chain;
  size_t base = chain.size();  // a destroy started while another one frees stays apart
  // A chain a script linked into a loop by name ends where it comes back.
  rt::WalkPath path("VxLinkedList.destroy", rt::WalkPath::kAnyLength);
  for (VxLinkedList* n = this; n && n->exists && path.enter(n) == rt::WalkStop::None; n = n->next.get()) {
    n->object = nullptr;
    chain.push_back(n);
  }
  while (chain.size() > base) {
    rt::Ref<VxLinkedList> n(chain.back());
    chain.pop_back();
    n->exists = false;
    n->next = _cachedListsHead;
    ++_NUM_CACHED_VX_LIST;
    _cachedListsHead = n;
  }
}

void VxLinkedList::clearCache() {
  while (_cachedListsHead) {
    rt::Ref<VxLinkedList> node = _cachedListsHead;
    _cachedListsHead = node->next;
    node->object = nullptr;
    node->next = nullptr;
  }
  _NUM_CACHED_VX_LIST = 0;
}

}  // namespace vexel::system
