#pragma once
// The broad phase of the facade's overlap and collide requests: a tree over the world
// bounds whose nodes hold the objects their area receives, one list per loaded side.
// Objects sharing a node are tested pairwise with their swept boxes. Trees wait on a
// static free list between requests; the state of the one running pass lives in statics.
#include <cstdint>

#include "runtime/Function.h"
#include "vexel/math/VxRect.h"
#include "vexel/system/VxLinkedList.h"

namespace vexel { class VxBasic; class VxObject; }

namespace vexel::system {

class VxQuadTree : public math::VxRect {
  RT_CLASS(VxQuadTree, math::VxRect, "vexel.system.VxQuadTree")
 public:
  using Ref = rt::Ref<VxQuadTree>;
  using ListRef = rt::Ref<VxLinkedList>;

  bool exists = false;
  bool _canSubdivide = false;
  ListRef _headA, _tailA;
  ListRef _headB, _tailB;
  Ref _northWestTree, _northEastTree, _southEastTree, _southWestTree;
  double _leftEdge = 0, _rightEdge = 0, _topEdge = 0, _bottomEdge = 0;
  double _halfWidth = 0, _halfHeight = 0;
  double _midpointX = 0, _midpointY = 0;
  Ref next;

  static constexpr int32_t A_LIST = 0;
  static constexpr int32_t B_LIST = 1;
  static int32_t divisions;
  static int32_t _min;
  static rt::Ref<VxObject> _object;
  static double _objectLeftEdge, _objectTopEdge, _objectRightEdge, _objectBottomEdge;
  static int32_t _list;
  static bool _useBothLists;
  // Functions of two objects: the processing one answers a Bool, the notify one is told.
  static rt::Value _processingCallback;
  static rt::Value _notifyCallback;
  static ListRef _iterator;
  static double _objectHullX, _objectHullY, _objectHullWidth, _objectHullHeight;
  static double _checkObjectHullX, _checkObjectHullY, _checkObjectHullWidth, _checkObjectHullHeight;
  static int32_t _NUM_CACHED_QUAD_TREES;
  static Ref _cachedTreesHead;

  void construct(double x, double y, double width, double height, Ref parent = nullptr);
  ~VxQuadTree() override;

  static Ref recycle(double x, double y, double width, double height, Ref parent = nullptr);
  void reset(double x, double y, double width, double height, Ref parent = nullptr);
  void load(rt::Ref<VxBasic> objectOrGroup1, rt::Ref<VxBasic> objectOrGroup2 = nullptr, rt::Value notifyCallback = {},
            rt::Value processCallback = {});
  void add(rt::Ref<VxBasic> objectOrGroup, int32_t list);
  void addObject();
  void addToList();
  bool execute();
  bool overlapNode();
  void destroy() override;
  static void clearCache();

  // True while a pass runs one of its callbacks. Requests made then are refused: they
  // would overwrite the running pass's statics.
  static bool inCallback() { return _inCallback; }

 private:
  static bool _inCallback;
  void store(const rt::Ref<VxObject>& object);
  Ref child(Ref& slot, double x, double y);
  void append(ListRef& tail, const rt::Ref<VxObject>& object);
};

}  // namespace vexel::system
