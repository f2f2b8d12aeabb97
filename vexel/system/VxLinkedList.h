#pragma once
// Singly linked list nodes that hold the objects of one quad-tree node. Freed nodes wait
// on a static free list and are handed out again by recycle, so trees built every step
// allocate nothing once the list is large enough.
#include <cstdint>

#include "runtime/Reflect.h"
#include "vexel/util/IVxDestroyable.h"

namespace vexel { class VxObject; }

namespace vexel::system {

class VxLinkedList : public rt::Object, public util::IVxDestroyable {
  RT_CLASS(VxLinkedList, rt::Object, "vexel.system.VxLinkedList")
 public:
  rt::Ref<VxObject> object;
  rt::Ref<VxLinkedList> next;
  bool exists = false;

  static rt::Ref<VxLinkedList> _cachedListsHead;
  static int32_t _NUM_CACHED_VX_LIST;

  void construct() { exists = true; }
  // Unlinks the rest of the chain one node at a time: a long free list must not
  // release itself recursively.
  ~VxLinkedList() override;

  static rt::Ref<VxLinkedList> recycle();
  // Frees this node and every node after it; the last node ends deepest in the free list.
  void destroy() override;
  static void clearCache();
};

}  // namespace vexel::system
