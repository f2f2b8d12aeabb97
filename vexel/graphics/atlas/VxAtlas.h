/*
 * Declares the packer and the state its parts share: the tree under root decides where images lie,
 * nodes finds placed ones by key, and bitmapData holds their pixels. Single images go in through
 * addNode; several go in through addNodes, or through createQueue, addToQueue and
 * generateFromQueue, which sort them before placing. The placing steps behind addNode are public
 * as well, but they rely on the tree shape that addNode checks for first.
 */
#pragma once
// The run-time texture packer: bitmaps placed one at a time, each under a key, into one
// bitmap that grows as they arrive (best-area fit in a binary tree of free rectangles,
// else a new strip to the right or below), handed out as frames and written as libGDX
// text.
#include <cstdint>

#include "platform/prism/BitmapData.h"
#include "platform/prism/geom/Matrix.h"
#include "platform/prism/geom/Point.h"
#include "runtime/Map.h"
#include "runtime/Record.h"
#include "vexel/graphics/atlas/VxNode.h"

namespace vexel::graphics {
class VxGraphic;
}
namespace vexel::graphics::frames {
class VxAtlasFrames;
}

namespace vexel::graphics::atlas {

class VxAtlas : public rt::Object, public util::IVxDestroyable {
  RT_CLASS(VxAtlas, rt::Object, "vexel.graphics.atlas.VxAtlas")
 public:
  using Ref = rt::Ref<VxAtlas>;
  using BitmapRef = rt::Ref<prism::BitmapData>;
  using Entries = rt::Array<rt::Ref<rt::Record>>;  // records {bmd, keyStr}

  // Covers the whole atlas from (0, 0). It is replaced by a new node whenever the atlas grows or
  // is wrapped, so a reference held to it may turn into an inner node.
  VxNode::Ref root;
  rt::String name;
  // Placed images only, entered by divideNode; free nodes are found through the tree.
  rt::Ref<rt::StringMap<VxNode::Ref>> nodes;
  // May be smaller than the root for a while, as it is resized only when an image is drawn.
  BitmapRef bitmapData;
  bool persist = false;
  // Gap in pixels added to the width and height of each image, included in its node's size.
  int32_t border = 1;
  int32_t minWidth = 128;
  int32_t minHeight = 128;
  // Limits for the packed size, checked before growth; an image that would exceed them is refused
  // with null.
  int32_t maxWidth = 1024;
  int32_t maxHeight = 1024;
  bool allowRotation = false;
  // While set, root sizes are rounded up, so 129 becomes 256.
  bool powerOfTwo = false;
  // Null until get_graphic is called with a bitmap present.
  rt::Ref<VxGraphic> _graphic;
  // Entries waiting to be placed; null when no queue is open.
  rt::Ref<Entries> _tempStorage;

  static math::VxPoint defaultMinSize;
  static math::VxPoint defaultMaxSize;
  // Scratch objects shared by all atlases. They are set anew before each use and hold nothing
  // between calls.
  static rt::Ref<prism::Point> point;
  static rt::Ref<prism::Matrix> matrix;

  VxAtlas();
  ~VxAtlas() override;
  void construct(rt::String name, bool powerOfTwo = false, int32_t border = 1, bool allowRotation = false,
                 math::VxPoint minSize = nullptr, math::VxPoint maxSize = nullptr);

  VxNode::Ref addNode(rt::Value graphic, rt::String key = nullptr);
  rt::Ref<frames::VxTileFrames> addNodeWithSpacesAndBorders(rt::Value graphic, rt::String key,
                                                            math::VxPoint tileSize, math::VxPoint tileSpacing,
                                                            math::VxPoint tileBorder = nullptr,
                                                            rt::Ref<math::VxRect> region = nullptr);
  Ref addNodes(rt::Ref<rt::Array<BitmapRef>> bitmaps, rt::Ref<rt::Array<rt::String>> keys);
  void addFromAtlasObjects(rt::Ref<Entries> objects);
  Ref createQueue();
  Ref addToQueue(BitmapRef data, rt::String key);
  Ref generateFromQueue();
  int32_t bitmapSorter(rt::Ref<rt::Record> obj1, rt::Ref<rt::Record> obj2);

  // A null key counts as not found and is never looked up in the map.
  VxNode::Ref getNode(rt::String key) const { return key.isNull() ? nullptr : nodes->get(key); }
  bool hasNodeWithName(rt::String key) const { return !key.isNull() && nodes->exists(key); }
  rt::Ref<frames::VxAtlasFrames> getAtlasFrames();
  rt::String getLibGdxData() const;

  VxNode::Ref tryInsert(BitmapRef data, rt::String key);
  // Returns null if the root already has a left child.
  VxNode::Ref insertFirstNodeInRoot(BitmapRef data, rt::String key);
  // Returns null if the root already has a right child; wrapRoot makes room for one.
  VxNode::Ref expand(BitmapRef data, rt::String key);
  VxNode::Ref findNodeToInsert(int32_t insertWidth, int32_t insertHeight);
  bool needToDivideHorizontally(VxNode::Ref node, int32_t insertWidth, int32_t insertHeight) const;
  VxNode::Ref divideNode(VxNode::Ref node, int32_t insertWidth, int32_t insertHeight, bool divideHorizontally,
                         BitmapRef firstGrandChildData = nullptr, rt::String firstGrandChildKey = nullptr,
                         bool firstGrandChildRotated = false);
  // With decideHowToDivide set, the given direction is ignored and the larger leftover decides.
  void expandRoot(double newWidth, double newHeight, bool divideHorizontally, bool decideHowToDivide = false);
  void initRoot();
  void wrapRoot();
  void expandBitmapData();
  int32_t getNextPowerOfTwo(double number) const;
  void addNodeToAtlasFrames(VxNode::Ref node);
  void deleteSubtree(VxNode::Ref node);

  void clear();
  void destroy() override;
  void onClear(rt::Value state);

  rt::Ref<VxGraphic> get_graphic();
  // Zero while there is no root, which lets the setters run during construction.
  int32_t get_width() const { return root ? root->get_width() : 0; }
  int32_t set_width(int32_t value);
  int32_t get_height() const { return root ? root->get_height() : 0; }
  int32_t set_height(int32_t value);
  int32_t set_minWidth(int32_t value);
  int32_t set_minHeight(int32_t value);
  int32_t set_maxWidth(int32_t value);
  int32_t set_maxHeight(int32_t value);
  bool set_powerOfTwo(bool value);
  bool set_persist(bool value);
  BitmapRef set_bitmapData(BitmapRef value);

 private:
  Ref self() { return Ref(this); }
  VxNode::Ref newNode(double x, double y, double w, double h, bool filled = false, rt::String key = "",
                      bool rotated = false);
  bool fits(int64_t w, int64_t h) const;
  int32_t rounded(int32_t v) const { return powerOfTwo ? getNextPowerOfTwo(v) : v; }
  // By name a script's own array of entries is sorted in place as well.
  void addFromAtlasObjectsByName(rt::Value objects);
  // Kept so that the very same listener can be removed again by destroy or the destructor.
  rt::Value onClearListener_;
};

}  // namespace vexel::graphics::atlas
