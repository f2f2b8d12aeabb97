#include "vexel/util/VxBitmapDataPool.h"

#include "runtime/WalkGuard.h"

namespace vexel::util {

namespace {
// The pool's nodes from the head on, each once: a list a script linked into a loop by name
// (its head's next the head) ends where it comes back. A visit answering false stops.
template <class Visit>
void eachNode(Visit&& visit) {
  rt::WalkPath path("VxBitmapDataPool's list", rt::WalkPath::kAnyLength);
  for (VxBitmapDataPool::Node node = VxBitmapDataPool::_head; node && path.enter(node.get()) == rt::WalkStop::None;
       node = node->next)
    if (!visit(node)) return;
}
}  // namespace

int32_t VxBitmapDataPool::maxLength = 8;
int32_t VxBitmapDataPool::length = 0;
VxBitmapDataPool::Node VxBitmapDataPool::_head;
VxBitmapDataPool::Node VxBitmapDataPool::_tail;

rt::Ref<prism::Rectangle>& VxBitmapDataPool::_rect() {
  static rt::Ref<prism::Rectangle> rect = rt::make<prism::Rectangle>();
  return rect;
}

void VxBitmapDataPool::unlink(const Node& node) {
  Node prev = node->prev.lock();
  Node next = node->next;
  if (prev) prev->next = next;
  if (next) next->prev = prev;
  if (_head == node) _head = next;
  if (_tail == node) _tail = prev;
  node->prev = nullptr;
  node->next = nullptr;
  --length;
}

void VxBitmapDataPool::evictTail() {
  Node tail = _tail;
  if (tail->bmd) tail->bmd->dispose();
  unlink(tail);
}

rt::Ref<prism::BitmapData> VxBitmapDataPool::get(int32_t width, int32_t height, bool transparent,
                                                 std::optional<int32_t> fillColor, bool exactSize) {
  rt::Ref<prism::BitmapData> found;
  eachNode([&](const Node& node) {
    const prism::BitmapData& b = *node->bmd;
    bool fits = b.get_transparent() == transparent && b.get_width() >= width && b.get_height() >= height &&
                (!exactSize || (b.get_width() == width && b.get_height() == height));
    if (!fits) return true;
    found = node->bmd;
    unlink(node);
    return false;
  });
  if (!found) return rt::make<prism::BitmapData>(width, height, transparent, fillColor.value_or(-1));
  if (fillColor) {
    _rect()->setTo(0, 0, width, height);
    found->fillRect(_rect(), *fillColor);
  }
  return found;
}

void VxBitmapDataPool::put(const rt::Ref<prism::BitmapData>& bmd) {
  if (!bmd) return;
  // Deliberately unlike a plain list: a bitmap already held is not added again, or it
  // could be handed to two users, or disposed while one of them still draws with it.
  bool held = false;
  eachNode([&](const Node& node) { return !(held = node->bmd == bmd); });
  if (held) return;
  if (length >= maxLength) {
    if (!_tail) return;  // no room at all
    evictTail();
  }
  Node node = rt::make<VxBitmapDataPoolNode>(bmd, nullptr, _head);
  if (_head) _head->prev = node;
  else _tail = node;
  _head = node;
  ++length;
}

void VxBitmapDataPool::clear() {
  eachNode([](const Node& node) {
    if (node->bmd) node->bmd->dispose();
    return true;
  });
  // Unlink front to back so no long chain is freed recursively.
  while (_head) {
    Node next = _head->next;
    _head->next = nullptr;
    _head = next;
  }
  _tail = nullptr;
  length = 0;
}

int32_t VxBitmapDataPool::set_maxLength(int32_t value) {
  if (value == maxLength) return value;
  // The tails taken, each once: a list linked into a loop ends where a tail comes back.
  rt::WalkPath tails("VxBitmapDataPool.set_maxLength", rt::WalkPath::kAnyLength);
  while (_tail && length > value && tails.enter(_tail.get()) == rt::WalkStop::None) evictTail();
  maxLength = value;
  return value;
}

RT_REGISTER(VxBitmapDataPoolNode)
void VxBitmapDataPoolNode::bind(rt::ClassBuilder<VxBitmapDataPoolNode>& c) {
  c.field("bmd", &VxBitmapDataPoolNode::bmd);
  c.field("prev", &VxBitmapDataPoolNode::prev);
  c.field("next", &VxBitmapDataPoolNode::next);
  c.constructor<rt::Ref<prism::BitmapData>, rt::Ref<VxBitmapDataPoolNode>, rt::Ref<VxBitmapDataPoolNode>>(
      {"bmd", "prev", "next"});
}

namespace {
rt::Value getByName(int32_t width, int32_t height, bool transparent, rt::Value fillColor, bool exactSize) {
  std::optional<int32_t> fill;
  if (!fillColor.isNull()) fill = fillColor.toInt();
  return rt::Value(VxBitmapDataPool::get(width, height, transparent, fill, exactSize));
}
}  // namespace

RT_REGISTER(VxBitmapDataPool)
void VxBitmapDataPool::bind(rt::ClassBuilder<VxBitmapDataPool>& c) {
  c.staticField("maxLength", &VxBitmapDataPool::maxLength);
  c.staticProperty("maxLength", [] { return maxLength; }, &set_maxLength);
  c.staticField("length", &VxBitmapDataPool::length);
  c.staticField("_head", &VxBitmapDataPool::_head);
  c.staticField("_tail", &VxBitmapDataPool::_tail);
  c.staticField("_rect", &_rect());
  c.staticMethod("get", &getByName, {"w", "h", {"transparent", true}, {"fillColor", rt::Value()}, {"exactSize", false}});
  c.staticMethod("put", &put, {"bmd"});
  c.staticMethod("clear", &clear);
  c.staticMethod("set_maxLength", &set_maxLength, {"value"});
}

}  // namespace vexel::util
