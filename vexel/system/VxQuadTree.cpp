/*
 * Finds overlapping pairs by sorting objects into a tree of rectangles and comparing those that
 * share a node. A pass takes a root from recycle, fills it through load, runs execute and ends
 * with destroy, which returns trees and list nodes to free lists. The object being placed, the
 * callbacks, the smallest side and the pair loop's cursor are static, so passes cannot be
 * interleaved; load and execute turn down requests made while a callback runs. Objects meet only
 * inside one node's lists, so placement must put an object into each node where it could meet
 * another.
 */
#include "vexel/system/VxQuadTree.h"

#include <cmath>

#include "runtime/Num.h"
#include "runtime/WalkGuard.h"
#include "vexel/VxObject.h"
#include "vexel/group/VxGroup.h"

namespace vexel::system {

namespace {
// The trees a walk from a root down its children is inside of: a child a script linked by
// name to a tree above it, or itself, is not walked again.
rt::WalkPath& treeWalk() { return rt::threadWalk<"VxQuadTree's walk over its trees">(); }
}  // namespace

// Read when a tree without a parent is reset, so a change takes effect with the next root.
int32_t VxQuadTree::divisions = 0;
// The side a node must exceed to be split. A root's reset sets it and the trees below read it, so
// resetting another root during a fill changes how deep the first one goes.
int32_t VxQuadTree::_min = 0;
rt::Ref<VxObject> VxQuadTree::_object;
// Edges of the object being placed, set by store and read at each level of addObject, which spares
// the recursion its arguments.
double VxQuadTree::_objectLeftEdge = 0;
double VxQuadTree::_objectTopEdge = 0;
double VxQuadTree::_objectRightEdge = 0;
double VxQuadTree::_objectBottomEdge = 0;
int32_t VxQuadTree::_list = 0;
bool VxQuadTree::_useBothLists = false;
rt::Value VxQuadTree::_processingCallback;
rt::Value VxQuadTree::_notifyCallback;
// The pair loop's position in the list. execute sets where it starts, and a callback may move it.
VxQuadTree::ListRef VxQuadTree::_iterator;
double VxQuadTree::_objectHullX = 0;
double VxQuadTree::_objectHullY = 0;
double VxQuadTree::_objectHullWidth = 0;
double VxQuadTree::_objectHullHeight = 0;
double VxQuadTree::_checkObjectHullX = 0;
double VxQuadTree::_checkObjectHullY = 0;
double VxQuadTree::_checkObjectHullWidth = 0;
double VxQuadTree::_checkObjectHullHeight = 0;
int32_t VxQuadTree::_NUM_CACHED_QUAD_TREES = 0;
VxQuadTree::Ref VxQuadTree::_cachedTreesHead;
// True while a processing or notify callback runs. It guards the static state above against a
// second pass started from inside one.
bool VxQuadTree::_inCallback = false;

RT_REGISTER(VxQuadTree)
void VxQuadTree::bind(rt::ClassBuilder<VxQuadTree>& c) {
  c.field("exists", &VxQuadTree::exists);
  c.field("_canSubdivide", &VxQuadTree::_canSubdivide);
  c.field("_headA", &VxQuadTree::_headA);
  c.field("_tailA", &VxQuadTree::_tailA);
  c.field("_headB", &VxQuadTree::_headB);
  c.field("_tailB", &VxQuadTree::_tailB);
  c.field("_northWestTree", &VxQuadTree::_northWestTree);
  c.field("_northEastTree", &VxQuadTree::_northEastTree);
  c.field("_southEastTree", &VxQuadTree::_southEastTree);
  c.field("_southWestTree", &VxQuadTree::_southWestTree);
  c.field("_leftEdge", &VxQuadTree::_leftEdge);
  c.field("_rightEdge", &VxQuadTree::_rightEdge);
  c.field("_topEdge", &VxQuadTree::_topEdge);
  c.field("_bottomEdge", &VxQuadTree::_bottomEdge);
  c.field("_halfWidth", &VxQuadTree::_halfWidth);
  c.field("_halfHeight", &VxQuadTree::_halfHeight);
  c.field("_midpointX", &VxQuadTree::_midpointX);
  c.field("_midpointY", &VxQuadTree::_midpointY);
  c.field("next", &VxQuadTree::next);
  c.method("add", &VxQuadTree::add, {"objectOrGroup", "list"});
  c.method("load", &VxQuadTree::load, {"objectOrGroup1", "objectOrGroup2", "notifyCallback", "processCallback"});
  c.method("reset", &VxQuadTree::reset, {"x", "y", "width", "height", "parent"});
  c.method("destroy", &VxQuadTree::destroy);
  c.method("execute", &VxQuadTree::execute);
  c.method("addObject", &VxQuadTree::addObject);
  c.method("addToList", &VxQuadTree::addToList);
  c.method("overlapNode", &VxQuadTree::overlapNode);
  c.staticMethod("recycle", &VxQuadTree::recycle, {"x", "y", "width", "height", "parent"});
  c.staticMethod("clearCache", &VxQuadTree::clearCache);
  c.staticField("divisions", &VxQuadTree::divisions);
  c.staticField("_min", &VxQuadTree::_min);
  c.staticField("_object", &VxQuadTree::_object);
  c.staticField("_objectLeftEdge", &VxQuadTree::_objectLeftEdge);
  c.staticField("_objectTopEdge", &VxQuadTree::_objectTopEdge);
  c.staticField("_objectRightEdge", &VxQuadTree::_objectRightEdge);
  c.staticField("_objectBottomEdge", &VxQuadTree::_objectBottomEdge);
  c.staticField("_list", &VxQuadTree::_list);
  c.staticField("_useBothLists", &VxQuadTree::_useBothLists);
  c.staticField("_processingCallback", &VxQuadTree::_processingCallback);
  c.staticField("_notifyCallback", &VxQuadTree::_notifyCallback);
  c.staticField("_iterator", &VxQuadTree::_iterator);
  c.staticField("_objectHullX", &VxQuadTree::_objectHullX);
  c.staticField("_objectHullY", &VxQuadTree::_objectHullY);
  c.staticField("_objectHullWidth", &VxQuadTree::_objectHullWidth);
  c.staticField("_objectHullHeight", &VxQuadTree::_objectHullHeight);
  c.staticField("_checkObjectHullX", &VxQuadTree::_checkObjectHullX);
  c.staticField("_checkObjectHullY", &VxQuadTree::_checkObjectHullY);
  c.staticField("_checkObjectHullWidth", &VxQuadTree::_checkObjectHullWidth);
  c.staticField("_checkObjectHullHeight", &VxQuadTree::_checkObjectHullHeight);
  c.staticField("_NUM_CACHED_QUAD_TREES", &VxQuadTree::_NUM_CACHED_QUAD_TREES);
  c.staticField("_cachedTreesHead", &VxQuadTree::_cachedTreesHead);
  c.constructor<double, double, double, double, Ref>({"x", "y", "width", "height", "parent"});
}

void VxQuadTree::construct(double px, double py, double w, double h, Ref parent) {
  math::VxRect::construct(px, py, w, h);
  reset(px, py, w, h, std::move(parent));
}

VxQuadTree::~VxQuadTree() {
  // The free list is a chain of strong links; unlink it without recursion.
  Ref n = std::move(next);
  // A node that something else still holds ends the loop, since it stays alive and keeps its own
  // links.
  while (n && n->refCount() == 1) {
    Ref after = std::move(n->next);
    n = std::move(after);
  }
}

// Both paths end in reset: a new tree gets there through construct, a cached one directly.
VxQuadTree::Ref VxQuadTree::recycle(double px, double py, double w, double h, Ref parent) {
  if (!_cachedTreesHead) return rt::make<VxQuadTree>(px, py, w, h, std::move(parent));
  Ref tree = _cachedTreesHead;
  _cachedTreesHead = tree->next;
  --_NUM_CACHED_QUAD_TREES;
  tree->reset(px, py, w, h, std::move(parent));
  return tree;
}

void VxQuadTree::append(ListRef& tail, const rt::Ref<VxObject>& object) {
  // An empty list is one node without an object, so the first object fills that node and later
  // ones get a node of their own. The tail is passed by reference and moves along.
  if (tail->object) {
    ListRef node = VxLinkedList::recycle();
    tail->next = node;
    tail = node;
  }
  tail->object = object;
}

void VxQuadTree::reset(double px, double py, double w, double h, Ref parent) {
  exists = true;
  set(px, py, w, h);
  // Head and tail start as the same node, which is what lets append fill the head first.
  _headA = _tailA = VxLinkedList::recycle();
  _headB = _tailB = VxLinkedList::recycle();
  // A child made late must also hold what already covers its parent: such objects were put in the
  // parent's list and pass down only to children that existed then. Without the copy, an object
  // placed in this child would never be compared with them.
  if (parent) {
    // A list a script linked into a loop by name is copied up to where it comes back.
    auto copy = [this](const ListRef& from, ListRef& tail) {
      rt::WalkPath path("VxQuadTree's copy of its parent's list", rt::WalkPath::kAnyLength);
      for (VxLinkedList* n = from.get(); n && path.enter(n) == rt::WalkStop::None; n = n->next.get())
        append(tail, n->object);
    };
    if (parent->_headA->object) copy(parent->_headA, _tailA);
    if (parent->_headB->object) copy(parent->_headB, _tailB);
  } else {
    // A count of 0 or less would make the smallest side 0 (or negative) and subdivision
    // would never end; it counts as 1 here.
    int32_t d = divisions > 0 ? divisions : 1;
    // For 640 x 480 and 6 divisions this is 1120 / 12, rounded down to 93. Nodes of 640 x 480, 320
    // x 240 and 160 x 120 can then be split, and 80 x 60 ends the branch.
    _min = rt::toInt(std::floor((w + h) / static_cast<double>(rt::imul(2, d))));
  }
  _canSubdivide = w > _min || h > _min;
  _northWestTree = _northEastTree = _southEastTree = _southWestTree = nullptr;
  // Taken from the rectangle's fields, so set must have run before.
  _leftEdge = x;
  _rightEdge = x + width;
  _halfWidth = width * 0.5;
  _midpointX = _leftEdge + _halfWidth;
  _topEdge = y;
  _bottomEdge = y + height;
  _halfHeight = height * 0.5;
  _midpointY = _topEdge + _halfHeight;
}

void VxQuadTree::load(rt::Ref<VxBasic> objectOrGroup1, rt::Ref<VxBasic> objectOrGroup2, rt::Value notifyCallback,
                      rt::Value processCallback) {
  // A request from inside a callback adds nothing and leaves the running pass's callbacks and list
  // choice as they are.
  if (_inCallback) return;
  add(objectOrGroup1, A_LIST);
  if (objectOrGroup2) {
    add(objectOrGroup2, B_LIST);
    // Tells execute to compare list A with list B; without a second argument, list A is compared
    // with itself.
    _useBothLists = true;
  } else {
    _useBothLists = false;
  }
  _notifyCallback = std::move(notifyCallback);
  _processingCallback = std::move(processCallback);
}

// Anything that is neither a group nor an object arrives here as null and throws. Objects that do
// not exist or collide on no side are left out, so they cost nothing in the pair loop.
void VxQuadTree::store(const rt::Ref<VxObject>& object) {
  if (!object) rt::throwNullObject();
  if (!object->exists || object->allowCollisions == 0) return;
  _object = object;
  _objectLeftEdge = object->x;
  _objectTopEdge = object->y;
  _objectRightEdge = object->x + object->get_width();
  _objectBottomEdge = object->y + object->get_height();
  addObject();
}

// Flattens groups: members are stored one by one and nested groups are entered by recursion, with
// missing or non-existing members skipped. The path step ends the recursion when a group contains
// itself.
void VxQuadTree::add(rt::Ref<VxBasic> objectOrGroup, int32_t list) {
  _list = list;
  auto group = group::VxTypedGroup::resolveGroup(objectOrGroup);
  if (!group) {
    store(rt::dynamicCast<VxObject>(objectOrGroup));
    return;
  }
  const rt::WalkStep step(group::VxTypedGroup::searchPath(), group.get());
  for (int32_t i = 0; step.entered() && i < group->length; ++i) {
    rt::Ref<VxBasic> basic = group->members->get(i);
    if (!basic || !basic->exists) continue;
    if (group::VxTypedGroup::resolveGroup(basic)) add(basic, list);
    else store(rt::dynamicCast<VxObject>(basic));
  }
}

// Quadrants are made when an object first needs them, each half as wide and half as high. Passing
// this tree as the parent is what copies its lists into the new child.
VxQuadTree::Ref VxQuadTree::child(Ref& slot, double px, double py) {
  if (!slot) slot = recycle(px, py, _halfWidth, _halfHeight, Ref(this));
  return slot;
}

// Places the current object in the smallest nodes that need it. It stays here when this node
// cannot be split or lies wholly inside the object; otherwise it goes down into the quadrants it
// touches. An object outside a tree that can be split matches no quadrant and is not stored.
void VxQuadTree::addObject() {
  const double left = _objectLeftEdge, right = _objectRightEdge, top = _objectTopEdge, bottom = _objectBottomEdge;
  // Before this tree is on the walk's path: its list walk enters it itself.
  if (!_canSubdivide || (_leftEdge >= left && _rightEdge <= right && _topEdge >= top && _bottomEdge <= bottom)) {
    addToList();
    return;
  }
  const rt::WalkStep step(treeWalk(), this);
  if (!step.entered()) return;
  // The quick case: an object strictly inside one quadrant goes there and nowhere else. In a 640 x
  // 480 tree at 0, 0, one spanning 100 to 132 across and 50 to 82 down goes north-west.
  if (left > _leftEdge && right < _midpointX) {
    if (top > _topEdge && bottom < _midpointY) {
      child(_northWestTree, _leftEdge, _topEdge)->addObject();
      return;
    }
    if (top > _midpointY && bottom < _bottomEdge) {
      child(_southWestTree, _leftEdge, _midpointY)->addObject();
      return;
    }
  }
  if (left > _midpointX && right < _rightEdge) {
    if (top > _topEdge && bottom < _midpointY) {
      child(_northEastTree, _midpointX, _topEdge)->addObject();
      return;
    }
    if (top > _midpointY && bottom < _bottomEdge) {
      child(_southEastTree, _midpointX, _midpointY)->addObject();
      return;
    }
  }
  // An object across a middle line goes into each quadrant it overlaps: 300 to 340 across and 50
  // to 80 down lands in both northern ones. Two such objects share two nodes, so the callbacks can
  // see one pair more than once.
  if (right > _leftEdge && left < _midpointX && bottom > _topEdge && top < _midpointY)
    child(_northWestTree, _leftEdge, _topEdge)->addObject();
  if (right > _midpointX && left < _rightEdge && bottom > _topEdge && top < _midpointY)
    child(_northEastTree, _midpointX, _topEdge)->addObject();
  if (right > _midpointX && left < _rightEdge && bottom > _midpointY && top < _bottomEdge)
    child(_southEastTree, _midpointX, _midpointY)->addObject();
  if (right > _leftEdge && left < _midpointX && bottom > _midpointY && top < _bottomEdge)
    child(_southWestTree, _leftEdge, _midpointY)->addObject();
}

// Adds the object to this node and all nodes already below it, because it covers them too.
// Children made later receive it through reset's copy.
void VxQuadTree::addToList() {
  const rt::WalkStep step(treeWalk(), this);
  if (!step.entered()) return;
  append(_list == A_LIST ? _tailA : _tailB, _object);
  if (!_canSubdivide) return;
  if (_northWestTree) _northWestTree->addToList();
  if (_northEastTree) _northEastTree->addToList();
  if (_southEastTree) _southEastTree->addToList();
  if (_southWestTree) _southWestTree->addToList();
}

bool VxQuadTree::execute() {
  if (_inCallback) return false;
  const rt::WalkStep step(treeWalk(), this);
  if (!step.entered()) return false;
  bool overlapProcessed = false;
  if (_headA->object) {
    rt::WalkPath path("VxQuadTree.execute's list", rt::WalkPath::kAnyLength);
    for (ListRef node = _headA; node && path.enter(node.get()) == rt::WalkStop::None; node = node->next) {
      _object = node->object;
      // Against itself, list A is read from the following node on, so three objects give the pairs
      // 1-2, 1-3 and 2-3, with none repeated in this node.
      _iterator = _useBothLists ? _headB : node->next;
      if (_object && _object->exists && _object->allowCollisions > 0 && _iterator && _iterator->object && overlapNode())
        overlapProcessed = true;
    }
  }
  // Each child runs whatever the earlier ones found; the result only tells whether any pair was
  // accepted.
  if (_northWestTree && _northWestTree->execute()) overlapProcessed = true;
  if (_northEastTree && _northEastTree->execute()) overlapProcessed = true;
  if (_southEastTree && _southEastTree->execute()) overlapProcessed = true;
  if (_southWestTree && _southWestTree->execute()) overlapProcessed = true;
  return overlapProcessed;
}

namespace {
// The smaller of two Floats, NaN when either is; inline, as the pair loop calls it often.
inline double minOf(double a, double b) {
  // The sum is NaN here, which makes the overlap comparisons false, so an object with such a
  // position meets nothing.
  if (a != a || b != b) return a + b;
  return a < b ? a : b;
}

// Marks the running callbacks for as long as one of them runs.
struct CallbackScope {
  bool& flag;
  bool saved;
  // Saves the old value instead of assuming false, and the destructor puts it back even when a
  // callback throws.
  explicit CallbackScope(bool& f) : flag(f), saved(f) { flag = true; }
  ~CallbackScope() { flag = saved; }
};
}  // namespace

// Compares the current object with the list from _iterator on and returns whether a pair was
// accepted. It keeps its own reference to the object, as a callback may change _object.
bool VxQuadTree::overlapNode() {
  rt::Ref<VxObject> object = _object;
  if (!object) rt::throwNullObject();
  bool overlapProcessed = false;
  // The hull covers the whole way moved since the last position, so a fast object cannot jump over
  // another. With x = 10, last x = 4 and width 16, it starts at 4, is 6 + 16 = 22 wide and ends at
  // 26.
  _objectHullX = minOf(object->x, object->last->x);
  _objectHullY = minOf(object->y, object->last->y);
  _objectHullWidth = std::fabs(object->x - object->last->x) + object->get_width();
  _objectHullHeight = std::fabs(object->y - object->last->y) + object->get_height();

  // Walked with a plain pointer: this loop runs for every pair sharing a node. The static
  // iterator is brought up to date before the callbacks, which may read or move it.
  // Its nodes are held by the tree's lists; a node met again (a list a callback linked into
  // a loop by name) ends the pass.
  rt::WalkPath path("VxQuadTree.overlapNode's list", rt::WalkPath::kAnyLength, false);
  VxLinkedList* it = _iterator.get();
  while (it && path.enter(it) == rt::WalkStop::None) {
    VxObject* checkObject = it->object.get();
    if (!checkObject || checkObject == object.get() || !checkObject->exists || checkObject->allowCollisions <= 0) {
      it = it->next.get();
      continue;
    }
    _checkObjectHullX = minOf(checkObject->x, checkObject->last->x);
    _checkObjectHullY = minOf(checkObject->y, checkObject->last->y);
    _checkObjectHullWidth = std::fabs(checkObject->x - checkObject->last->x) + checkObject->get_width();
    _checkObjectHullHeight = std::fabs(checkObject->y - checkObject->last->y) + checkObject->get_height();
    // Strict on all sides: a hull ending at 26 and another starting at 26 only touch and do not
    // count.
    if (_objectHullX + _objectHullWidth > _checkObjectHullX &&
        _objectHullX < _checkObjectHullX + _checkObjectHullWidth &&
        _objectHullY + _objectHullHeight > _checkObjectHullY &&
        _objectHullY < _checkObjectHullY + _checkObjectHullHeight) {
      _iterator = ListRef(it);
      rt::Ref<VxObject> other(checkObject);
      CallbackScope scope(_inCallback);
      // Without a processing callback an overlapping pair is accepted at once. With one, a false
      // result drops the pair: no notification, and it does not count in the return value.
      if (_processingCallback.isNull() || rt::callWith(_processingCallback, object, other).toBool()) {
        overlapProcessed = true;
        if (!_notifyCallback.isNull()) rt::callWith(_notifyCallback, object, other);
      }
      // Read back because a callback may have moved the cursor; if it was set to null, the loop
      // ends.
      it = _iterator.get();
    }
    if (it) it = it->next.get();
  }
  _iterator = nullptr;
  return overlapProcessed;
}

void VxQuadTree::destroy() {
  // A tree already on the free list stays where it is: linking it in twice would make
  // the list a loop.
  if (!exists) return;
  const rt::WalkStep step(treeWalk(), this);
  if (!step.entered()) return;
  auto freeList = [](ListRef& list) {
    if (list) list->destroy();
    list = nullptr;
  };
  // Destroying the head frees the whole chain, including the tail's node. The tail's own destroy
  // then finds exists false and stops, so no node enters the free list twice.
  freeList(_headA);
  freeList(_headB);
  freeList(_tailA);
  freeList(_tailB);
  auto freeTree = [](Ref& tree) {
    if (tree) tree->destroy();
    tree = nullptr;
  };
  freeTree(_northWestTree);
  freeTree(_northEastTree);
  freeTree(_southWestTree);
  freeTree(_southEastTree);
  // A refused request's tree must not wipe the running pass's state.
  if (!_inCallback) {
    _object = nullptr;
    _processingCallback = nullptr;
    _notifyCallback = nullptr;
  }
  // Marks the tree as free before it is linked in, which makes a second destroy return at the top.
  exists = false;
  next = _cachedTreesHead;
  ++_NUM_CACHED_QUAD_TREES;
  _cachedTreesHead = Ref(this);
  math::VxRect::destroy();
}

void VxQuadTree::clearCache() {
  while (_cachedTreesHead) {
    Ref tree = _cachedTreesHead;
    _cachedTreesHead = tree->next;
    // Cutting the link first lets the trees go one at a time rather than in a chain of nested
    // releases.
    tree->next = nullptr;
  }
  _NUM_CACHED_QUAD_TREES = 0;
}

}  // namespace vexel::system
