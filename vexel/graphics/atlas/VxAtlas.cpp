/*
 * Packs bitmaps into one growing bitmap by keeping a binary tree of placed images and free
 * rectangles. addNode is the way in: it fills the empty root first, later looks for a free node,
 * and otherwise grows the root. Every successful route goes through divideNode, which splits a
 * node, draws the pixels and records the key. The root's size leads, and the bitmap catches up at
 * the next keyed placement. Queued bitmaps are sorted and then pass through addNode one by one.
 * The graphic and its frames are made on first request and are added to as further images arrive.
 */
#include "vexel/graphics/atlas/VxAtlas.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/prism/geom/ColorTransform.h"
#include "platform/prism/geom/Rectangle.h"
#include "runtime/Function.h"
#include "runtime/InPlaceArray.h"
#include "runtime/Num.h"
#include "vexel/VxG.h"
#include "vexel/graphics/VxGraphic.h"
#include "vexel/graphics/frames/VxAtlasFrames.h"
#include "vexel/graphics/frames/VxTileFrames.h"
#include "vexel/system/VxAssets.h"
#include "vexel/system/frontEnds/BitmapFrontEnd.h"
#include "vexel/system/frontEnds/SignalFrontEnd.h"
#include "vexel/util/VxBitmapDataUtil.h"
#include "vexel/util/VxDestroyUtil.h"

namespace vexel::graphics::atlas {

using math::VxPoint;
using math::VxRect;

VxPoint VxAtlas::defaultMinSize = VxPoint::get(128, 128);
VxPoint VxAtlas::defaultMaxSize = VxPoint::get(1024, 1024);
rt::Ref<prism::Point> VxAtlas::point = rt::make<prism::Point>();
rt::Ref<prism::Matrix> VxAtlas::matrix = rt::make<prism::Matrix>();

RT_REGISTER(VxAtlas)
void VxAtlas::bind(rt::ClassBuilder<VxAtlas>& c) {
  using A = VxAtlas;
  c.field("root", &A::root);
  c.field("name", &A::name);
  c.field("nodes", &A::nodes);
  // Members whose setter does more than store, such as this one, which also updates the cached
  // graphic, are registered together with that setter.
  c.field("bitmapData", &A::bitmapData).property(nullptr, &A::set_bitmapData);
  c.readOnly("graphic", &A::get_graphic);
  c.field("persist", &A::persist).property(nullptr, &A::set_persist);
  c.field("border", &A::border);
  c.property("width", &A::get_width, &A::set_width);
  c.property("height", &A::get_height, &A::set_height);
  c.field("minWidth", &A::minWidth).property(nullptr, &A::set_minWidth);
  c.field("minHeight", &A::minHeight).property(nullptr, &A::set_minHeight);
  c.field("maxWidth", &A::maxWidth).property(nullptr, &A::set_maxWidth);
  c.field("maxHeight", &A::maxHeight).property(nullptr, &A::set_maxHeight);
  c.field("allowRotation", &A::allowRotation);
  c.field("powerOfTwo", &A::powerOfTwo).property(nullptr, &A::set_powerOfTwo);
  c.field("_graphic", &A::_graphic);
  c.field("_tempStorage", &A::_tempStorage);
  c.staticField("defaultMinSize", &A::defaultMinSize);
  c.staticField("defaultMaxSize", &A::defaultMaxSize);
  c.staticField("point", &A::point);
  c.staticField("matrix", &A::matrix);
  c.method("addNode", &A::addNode, {"graphic", "key"});
  c.method("addNodeWithSpacesAndBorders", &A::addNodeWithSpacesAndBorders,
           {"graphic", "key", "tileSize", "tileSpacing", "tileBorder", "region"});
  c.method("addNodes", &A::addNodes, {"bitmaps", "keys"});
  // Scripts reach the ByName variant under the plain name, because their array has to be converted
  // first and written back afterwards.
  c.method("addFromAtlasObjects", &A::addFromAtlasObjectsByName, {"objects"});
  c.method("createQueue", &A::createQueue);
  c.method("addToQueue", &A::addToQueue, {"data", "key"});
  c.method("generateFromQueue", &A::generateFromQueue);
  c.method("bitmapSorter", &A::bitmapSorter, {"obj1", "obj2"});
  c.method("getNode", &A::getNode, {"key"});
  c.method("hasNodeWithName", &A::hasNodeWithName, {"nodeName"});
  c.method("getAtlasFrames", &A::getAtlasFrames);
  c.method("getLibGdxData", &A::getLibGdxData);
  c.method("get_graphic", &A::get_graphic);
  c.method("tryInsert", &A::tryInsert, {"data", "key"});
  c.method("insertFirstNodeInRoot", &A::insertFirstNodeInRoot, {"data", "key"});
  c.method("expand", &A::expand, {"data", "key"});
  c.method("findNodeToInsert", &A::findNodeToInsert, {"insertWidth", "insertHeight"});
  c.method("needToDivideHorizontally", &A::needToDivideHorizontally, {"nodeToDivide", "insertWidth", "insertHeight"});
  c.method("divideNode", &A::divideNode,
           {"node", "insertWidth", "insertHeight", "divideHorizontally", "firstGrandChildData", "firstGrandChildKey",
            {"firstGrandChildRotated", false}});
  c.method("expandRoot", &A::expandRoot, {"newWidth", "newHeight", "divideHorizontally", {"decideHowToDivide", false}});
  c.method("initRoot", &A::initRoot);
  c.method("wrapRoot", &A::wrapRoot);
  c.method("expandBitmapData", &A::expandBitmapData);
  c.method("getNextPowerOfTwo", &A::getNextPowerOfTwo, {"number"});
  c.method("addNodeToAtlasFrames", &A::addNodeToAtlasFrames, {"node"});
  c.method("deleteSubtree", &A::deleteSubtree, {"node"});
  c.method("clear", &A::clear);
  c.method("destroy", &A::destroy);
  c.method("onClear", &A::onClear, {"state"});
  c.method("get_width", &A::get_width);
  c.method("set_width", &A::set_width, {"value"});
  c.method("get_height", &A::get_height);
  c.method("set_height", &A::set_height, {"value"});
  c.method("set_minWidth", &A::set_minWidth, {"value"});
  c.method("set_minHeight", &A::set_minHeight, {"value"});
  c.method("set_maxWidth", &A::set_maxWidth, {"value"});
  c.method("set_maxHeight", &A::set_maxHeight, {"value"});
  c.method("set_powerOfTwo", &A::set_powerOfTwo, {"value"});
  c.method("set_persist", &A::set_persist, {"value"});
  c.method("set_bitmapData", &A::set_bitmapData, {"value"});
  c.constructor<rt::String, bool, int32_t, bool, VxPoint, VxPoint>(
      {"name", {"powerOfTwo", false}, {"border", 1}, {"rotate", false}, "minSize", "maxSize"});
}

VxAtlas::VxAtlas() = default;
// An atlas let go of without destroy stops listening too: a dead listener would fail
// the next state switch.
VxAtlas::~VxAtlas() {
  if (!onClearListener_.isNull() && VxG::signals) VxG::signals->preStateCreate->remove(onClearListener_);
}

void VxAtlas::construct(rt::String atlasName, bool pot, int32_t atlasBorder, bool rotate, VxPoint minSize,
                        VxPoint maxSize) {
  // The setters below check a new value against the opposite limit, so all limits need sound
  // values before the first setter runs.
  allowRotation = powerOfTwo = false;
  maxWidth = maxHeight = 1024;
  minWidth = minHeight = 128;
  border = 1;
  persist = false;
  nodes = rt::make<rt::StringMap<VxNode::Ref>>();
  name = atlasName;
  // There is no root yet, so this only stores the flag; the size setters and initRoot then round
  // by it.
  set_powerOfTwo(pot);
  border = atlasBorder;
  if (!minSize) minSize = defaultMinSize;
  if (!maxSize) maxSize = defaultMaxSize;
  // The minimum goes in before the maximum, since the fallback below reads the minWidth and
  // minHeight that were accepted here.
  set_minWidth(rt::toInt(minSize->x));
  set_minHeight(rt::toInt(minSize->y));
  // A maximum that does not exceed the minimum falls back to it: with 256 asked as minimum and 200
  // as maximum, both end at 256.
  set_maxWidth(maxSize->x > minSize->x ? rt::toInt(maxSize->x) : minWidth);
  set_maxHeight(maxSize->y > minSize->y ? rt::toInt(maxSize->y) : minHeight);
  allowRotation = rotate;
  // The root is made last, when the limits and the rounding rule are settled.
  initRoot();
  // Weak: a listening signal does not keep the atlas alive.
  onClearListener_ = rt::bindWeak(this, &VxAtlas::onClear);
  VxG::signals->preStateCreate->add(onClearListener_);
}

VxNode::Ref VxAtlas::newNode(double x, double y, double w, double h, bool filled, rt::String key, bool rotated) {
  return rt::make<VxNode>(VxRect::get(x, y, w, h), self(), filled, key, rotated);
}

// Takes 64-bit sizes so that expand can test sums before narrowing them. In this check a limit of
// zero or less does not restrict.
bool VxAtlas::fits(int64_t w, int64_t h) const {
  return !(maxWidth > 0 && w > maxWidth) && !(maxHeight > 0 && h > maxHeight);
}

int32_t VxAtlas::getNextPowerOfTwo(double number) const {
  int64_t n = rt::toInt(number);
  // A power of two has a single bit set, so it is returned unchanged: 128 stays 128, while 129
  // goes on to the loop and becomes 256. Zero and negative numbers end at 1.
  if (n > 0 && (n & (n - 1)) == 0) return static_cast<int32_t>(n);
  // Values past 2^30 have no Int power of two above them: they stop at 2^30.
  int64_t r = 1;
  while (r < n && r < (int64_t{1} << 30)) r <<= 1;
  return static_cast<int32_t>(r);
}

void VxAtlas::initRoot() {
  root = newNode(0, 0, rounded(minWidth), rounded(minHeight));
}

// ---- adding images ----

VxNode::Ref VxAtlas::addNode(rt::Value graphic, rt::String key) {
  // The key is settled before the bitmap is resolved, so an image already placed is found again
  // without loading or drawing anything.
  key = system::VxAssets::resolveKey(graphic, key);
  if (key.isNull()) return nullptr;
  if (VxNode::Ref existing = nodes->get(key)) return existing;
  BitmapRef data = system::VxAssets::resolveBitmapData(graphic);
  if (!data) return nullptr;
  // The shape of the tree picks the route. No left child means nothing has been placed or grown
  // yet; no right child means expand may put a new strip beside the content.
  if (!root->left) return insertFirstNodeInRoot(data, key);
  if (!root->right) return expand(data, key);
  if (VxNode::Ref node = tryInsert(data, key)) return node;
  // No free node was large enough. Wrapping gives a root without a right child, which expand
  // insists on.
  wrapRoot();
  return expand(data, key);
}

VxNode::Ref VxAtlas::insertFirstNodeInRoot(BitmapRef data, rt::String key) {
  if (root->left) return nullptr;
  // The border is added once per axis. The image sits in the node's top left corner, so the border
  // is a gap on its right and bottom sides.
  int32_t W = data->get_width() + border, H = data->get_height() + border;
  int32_t w = rounded(W), h = rounded(H);
  w = rounded(std::max(minWidth, w));
  h = rounded(std::max(minHeight, h));
  // Checked before the root is touched, so a refused image leaves the tree as it was.
  if (!fits(w, h)) return nullptr;
  root->set_width(w);
  root->set_height(h);
  // With border 1 and a 128 by 128 root, a 100 by 60 image needs 101 by 61. That leaves 27 across
  // and 67 down, so the cut is not horizontal: a free 128 by 67 node lies below and a free 27 by
  // 61 node to the right.
  return divideNode(root, W, H, needToDivideHorizontally(root, W, H), data, key);
}

// Compares what is left over on each axis and cuts along the larger one, which keeps the bigger
// free piece whole. Equal leftovers give false.
bool VxAtlas::needToDivideHorizontally(VxNode::Ref node, int32_t insertWidth, int32_t insertHeight) const {
  return (node->get_width() - insertWidth) > (node->get_height() - insertHeight);
}

// Cuts the node in two steps. The first cut separates a strip holding the image from the rest of
// the node (second), and the next cuts that strip into the image's own node (grand1) and its
// leftover (grand2). Without a key it only shapes the tree, which is how expandRoot uses it. W and
// H include the border and are already swapped for a turned image.
VxNode::Ref VxAtlas::divideNode(VxNode::Ref node, int32_t W, int32_t H, bool horizontally, BitmapRef data,
                                rt::String key, bool rotated) {
  if (!node) return nullptr;
  int32_t x = node->get_x(), y = node->get_y(), NW = node->get_width(), NH = node->get_height();
  VxNode::Ref first, second, grand1, grand2;
  grand1 = newNode(x, y, W, H, !key.isNull(), key.isNull() ? rt::String("") : key, rotated);
  if (horizontally) {
    first = newNode(x, y, W, NH);
    // Zero-sized leftovers get no node, so an exact fit leaves the matching child null. For the
    // root that null right child is what sends addNode to expand.
    if (NW - W > 0) second = newNode(x + W, y, NW - W, NH);
    if (NH - H > 0) grand2 = newNode(x, y + H, W, NH - H);
  } else {
    first = newNode(x, y, NW, H);
    if (NH - H > 0) second = newNode(x, y + H, NW, NH - H);
    if (NW - W > 0) grand2 = newNode(x + W, y, NW - W, H);
  }
  first->left = grand1;
  first->right = grand2;
  node->left = first;
  node->right = second;
  if (!key.isNull() && data) {
    // The bitmap has to match the root before drawing, or an image in a newly added strip would
    // fall outside it.
    expandBitmapData();
    if (rotated) {
      matrix->identity();
      matrix->rotate(M_PI / 2);
      // A quarter turn about the origin leaves the image to the left of x = 0 by its own height,
      // so it is shifted back by that much. A 40 by 20 image for a node at (10, 0) is moved by 30
      // and covers x from 10 to 30 and y from 0 to 40.
      matrix->translate(data->get_height() + grand1->get_x(), grand1->get_y());
      bitmapData->draw(data, matrix, nullptr, std::nullopt, nullptr, false);
    } else {
      point->setTo(grand1->get_x(), grand1->get_y());
      bitmapData->copyPixels(data, rt::make<prism::Rectangle>(0, 0, data->get_width(), data->get_height()), point);
    }
    // Does nothing until frames have been requested; getAtlasFrames later picks up the nodes
    // placed before that.
    addNodeToAtlasFrames(grand1);
    nodes->set(key, grand1);
  }
  return grand1;
}

// Walks the tree with its own stack and returns the smallest empty node that can hold W by H, or
// null. Of equally small nodes the first one met is kept.
VxNode::Ref VxAtlas::findNodeToInsert(int32_t W, int32_t H) {
  std::vector<VxNode::Ref> stack;
  VxNode::Ref node = root, best;
  // One more than the largest allowed area, so that a free node filling the whole maximum still
  // beats the starting value.
  int64_t bestArea = static_cast<int64_t>(maxWidth) * maxHeight + 1;
  while (true) {
    if (node->get_isEmpty() && node->rect->width >= W && node->rect->height >= H) {
      int64_t area = static_cast<int64_t>(node->get_width()) * node->get_height();
      if (area < bestArea) {
        best = node;
        bestArea = area;
      }
    }
    // Subtrees that canPlace rules out are not entered. Where both sides qualify, the right one
    // waits on the stack while the left one is searched.
    bool rightFits = node->right && node->right->canPlace(W, H);
    bool leftFits = node->left && node->left->canPlace(W, H);
    if (rightFits && leftFits) {
      stack.push_back(node->right);
      node = node->left;
    } else if (leftFits) {
      node = node->left;
    } else if (rightFits) {
      node = node->right;
    } else {
      if (stack.empty()) break;
      node = stack.back();
      stack.pop_back();
    }
  }
  return best;
}

VxNode::Ref VxAtlas::tryInsert(BitmapRef data, rt::String key) {
  int32_t W = data->get_width() + border, H = data->get_height() + border;
  VxNode::Ref node = findNodeToInsert(W, H);
  bool rotated = false;
  if (allowRotation) {
    VxNode::Ref turned = findNodeToInsert(H, W);
    // Turning has to win by a strictly smaller node, or be the only way to fit; on equal areas the
    // image stays upright.
    if (turned && (!node || static_cast<int64_t>(turned->get_width()) * turned->get_height() <
                                static_cast<int64_t>(node->get_width()) * node->get_height())) {
      node = turned;
      rotated = true;
      // The node is cut to the turned footprint. The bitmap itself is still upright, and
      // divideNode turns it while drawing.
      std::swap(W, H);
    }
  }
  if (!node) return nullptr;
  return divideNode(node, W, H, needToDivideHorizontally(node, W, H), data, key, rotated);
}

// The old tree becomes the left child of a node of equal size. No coordinates change, so placed
// images stay where they are.
void VxAtlas::wrapRoot() {
  VxNode::Ref wrapper = newNode(0, 0, root->get_width(), root->get_height());
  wrapper->left = root;
  root = wrapper;
}

// Grows the atlas by a strip to the right or below, whichever gives the smaller total area, and
// places the image in it. With rotation allowed, each side is also tried with the image turned.
// Returns null, with the tree unchanged, when no variant stays within the limits.
VxNode::Ref VxAtlas::expand(BitmapRef data, rt::String key) {
  if (root->right) return nullptr;
  int64_t W = data->get_width() + border, H = data->get_height() + border;
  int64_t rw = root->get_width(), rh = root->get_height();
  struct Size { int64_t w, h; };
  // For a 128 by 128 root and a 101 by 61 image, right gives 229 by 128 (29312) and bottom 128 by
  // 189 (24192), so the strip goes below.
  Size right{rw + W, std::max(rh, H)}, bottom{std::max(rw, W), rh + H};
  Size rightTurned = allowRotation ? Size{rw + H, std::max(rh, W)} : right;
  Size bottomTurned = allowRotation ? Size{std::max(rw, H), rh + W} : bottom;
  // Rounded before the comparison, since the rounded size is the one the root ends up with. In the
  // example above both become 32768, and a tie goes to the right.
  if (powerOfTwo) {
    for (Size* s : {&right, &bottom, &rightTurned, &bottomTurned}) {
      s->w = getNextPowerOfTwo(static_cast<double>(s->w));
      s->h = getNextPowerOfTwo(static_cast<double>(s->h));
    }
  }
  bool canRight = fits(right.w, right.h), canBottom = fits(bottom.w, bottom.h);
  bool canRightTurned = allowRotation && fits(rightTurned.w, rightTurned.h);
  bool canBottomTurned = allowRotation && fits(bottomTurned.w, bottomTurned.h);
  if (!canRight && !canBottom && !canRightTurned && !canBottomTurned) return nullptr;
  int64_t rightArea = right.w * right.h, bottomArea = bottom.w * bottom.h;
  bool rightIsTurned = false, bottomIsTurned = false;
  // The turned variant replaces the upright one if it is strictly smaller, or if the upright one
  // does not fit.
  if ((canRight && canRightTurned && rightArea > rightTurned.w * rightTurned.h) || (!canRight && canRightTurned)) {
    rightIsTurned = true;
    right = rightTurned;
    rightArea = right.w * right.h;
    canRight = true;
  }
  if ((canBottom && canBottomTurned && bottomArea > bottomTurned.w * bottomTurned.h) ||
      (!canBottom && canBottomTurned)) {
    bottomIsTurned = true;
    bottom = bottomTurned;
    bottomArea = bottom.w * bottom.h;
    canBottom = true;
  }
  // A side that does not fit is made to lose the comparison by one. Both cannot be missing here,
  // as that case has already returned.
  if (!canRight) rightArea = bottomArea + 1;
  if (!canBottom) bottomArea = rightArea + 1;
  bool below = bottomArea < rightArea;
  bool turned = below ? bottomIsTurned : rightIsTurned;
  int32_t w = static_cast<int32_t>(turned ? H : W), h = static_cast<int32_t>(turned ? W : H);
  VxNode::Ref node;
  if (below) {
    // Grows by just the strip first, so that root->right is exactly the new strip and the image
    // can be cut from its left end.
    expandRoot(std::max<double>(rw, w), static_cast<double>(rh + h), false);
    node = divideNode(root->right, w, h, true, data, key, turned);
    // Brings the root up to the rounded size. Without powerOfTwo the sizes are already equal and
    // expandRoot returns at once.
    expandRoot(static_cast<double>(bottom.w), static_cast<double>(bottom.h), false, true);
  } else {
    expandRoot(static_cast<double>(rw + w), std::max<double>(rh, h), true);
    node = divideNode(root->right, w, h, true, data, key, turned);
    // In the example, 229 by 128 grows to 256 by 128 here, which leaves a free strip 27 wide.
    expandRoot(static_cast<double>(right.w), static_cast<double>(right.h), false, true);
  }
  return node;
}

void VxAtlas::expandRoot(double newWidth, double newHeight, bool horizontally, bool decide) {
  // Growth on one axis is enough to go on; a size that exceeds the root on neither axis changes
  // nothing.
  if (!(newWidth > root->get_width()) && !(newHeight > root->get_height())) return;
  VxNode::Ref old = root;
  root = newNode(0, 0, newWidth, newHeight);
  if (decide) horizontally = needToDivideHorizontally(root, old->get_width(), old->get_height());
  // Called without a key, so this only reserves an empty node of the old root's size at the
  // origin. The line after it puts the old tree in that place, with all coordinates still valid.
  divideNode(root, old->get_width(), old->get_height(), horizontally);
  root->left->left = old;
}

void VxAtlas::expandBitmapData() {
  if (bitmapData && bitmapData->get_width() == root->get_width() && bitmapData->get_height() == root->get_height())
    return;
  // Starts out fully transparent; the old pixels are copied to the same origin, as the tree keeps
  // its positions when it grows.
  auto fresh = rt::make<prism::BitmapData>(root->get_width(), root->get_height(), true, 0);
  if (bitmapData) {
    point->setTo(0, 0);
    fresh->copyPixels(bitmapData, rt::make<prism::Rectangle>(0, 0, bitmapData->get_width(), bitmapData->get_height()),
                      point);
  }
  util::VxDestroyUtil::dispose(bitmapData);
  set_bitmapData(fresh);
}

VxAtlas::BitmapRef VxAtlas::set_bitmapData(BitmapRef value) {
  // The cached graphic has to follow each reallocation, as the old bitmap has just been disposed
  // of. Null is not passed on, so clearing the atlas does not blank the graphic.
  if (value && _graphic) _graphic->set_bitmap(value);
  bitmapData = value;
  return value;
}

rt::Ref<VxGraphic> VxAtlas::get_graphic() {
  if (_graphic) return _graphic;
  // Without a bitmap there is nothing to cache yet.
  if (!bitmapData) return nullptr;
  // Cached under the atlas name, the same key clear and destroy use to remove it.
  _graphic = VxG::bitmap->add(rt::Value(bitmapData), false, name);
  // set_persist may have run before there was a graphic to tell, so the flag is handed over here.
  if (_graphic) _graphic->persist = persist;
  return _graphic;
}

bool VxAtlas::set_persist(bool value) {
  if (_graphic) _graphic->persist = value;
  persist = value;
  return value;
}

void VxAtlas::addNodeToAtlasFrames(VxNode::Ref node) {
  if (!_graphic || !node) return;
  auto frames = _graphic->get_atlasFrames();
  if (!frames) return;
  // Skipping known names lets getAtlasFrames run over all nodes again and add only the new ones.
  if (!node->filled || frames->framesByName->exists(node->key)) return;
  // The node includes the border, the frame must not: a node 101 wide gives a frame 100 wide.
  int32_t w = node->get_width() - border, h = node->get_height() - border;
  // The rectangle is the turned area in the atlas, while the source size is given upright: a 40 by
  // 20 image stored turned has a 20 by 40 rectangle and a 40 by 20 source size.
  frames->addAtlasFrame(VxRect::get(node->get_x(), node->get_y(), w, h),
                        node->rotated ? VxPoint::get(h, w) : VxPoint::get(w, h), VxPoint::get(0, 0), node->key,
                        node->rotated ? -90 : 0);
}

// Null until a first image has been placed, because there is no bitmap to build a graphic from.
rt::Ref<frames::VxAtlasFrames> VxAtlas::getAtlasFrames() {
  rt::Ref<VxGraphic> graphic = get_graphic();
  if (!graphic) return nullptr;
  auto frames = graphic->get_atlasFrames();
  if (!frames) frames = rt::make<frames::VxAtlasFrames>(graphic);
  for (const auto& [key, node] : *nodes) addNodeToAtlasFrames(node);
  return frames;
}

rt::Ref<frames::VxTileFrames> VxAtlas::addNodeWithSpacesAndBorders(rt::Value graphic, rt::String key, VxPoint tileSize,
                                                                   VxPoint tileSpacing, VxPoint tileBorder,
                                                                   rt::Ref<VxRect> region) {
  key = system::VxAssets::resolveKey(graphic, key);
  if (key.isNull()) return nullptr;
  // The lookup and the later addNode must use this same extended key, or the prepared image would
  // not be found again.
  key = VxG::bitmap->getKeyWithSpacesAndBorders(key, tileSize, tileSpacing, tileBorder, region);
  if (VxNode::Ref existing = nodes->get(key)) {
    // Cut as when it was placed, in cells of the tile and its borders: cut by the bare tile
    // size, the image found again would give tiles of border and spacing pixels. The
    // caller's size is left as it is.
    VxPoint cell =
        tileBorder ? VxPoint::get(tileSize->x + 2 * tileBorder->x, tileSize->y + 2 * tileBorder->y) : tileSize;
    return existing->getTileFrames(cell, tileSpacing, tileBorder);
  }
  BitmapRef data = system::VxAssets::resolveBitmapData(graphic);
  if (!data) return nullptr;
  data = util::VxBitmapDataUtil::addSpacesAndBorders(data, tileSize, tileSpacing, tileBorder, region);
  // The bitmap placed here is the prepared copy, so its own spacing and borders are packed as part
  // of the image, and the atlas border comes on top.
  VxNode::Ref node = addNode(rt::Value(data), key);
  if (!node) return nullptr;
  if (tileBorder) tileSize.set(tileSize->x + 2 * tileBorder->x, tileSize->y + 2 * tileBorder->y);
  return node->getTileFrames(tileSize, tileSpacing, tileBorder);
}

// ---- queue ----

namespace {
// Queue entries use the same field names that addFromAtlasObjects and bitmapSorter read back.
rt::Ref<rt::Record> entry(const VxAtlas::BitmapRef& bitmap, const rt::String& key) {
  return rt::record({{"bmd", rt::Value(bitmap)}, {"keyStr", rt::Value(key)}});
}
VxAtlas::BitmapRef bitmapOf(const rt::Ref<rt::Record>& e) { return e->get("bmd").as<prism::BitmapData>(); }
}  // namespace

// Starts an empty queue and drops entries still waiting in the old one.
VxAtlas::Ref VxAtlas::createQueue() {
  _tempStorage = rt::make<Entries>();
  return self();
}

VxAtlas::Ref VxAtlas::addToQueue(BitmapRef data, rt::String key) {
  if (!_tempStorage) _tempStorage = rt::make<Entries>();
  _tempStorage->push(entry(data, key));
  return self();
}

VxAtlas::Ref VxAtlas::generateFromQueue() {
  if (_tempStorage) addFromAtlasObjects(_tempStorage);
  return self();
}

VxAtlas::Ref VxAtlas::addNodes(rt::Ref<rt::Array<BitmapRef>> bitmaps, rt::Ref<rt::Array<rt::String>> keys) {
  // Bitmaps and keys are paired by index, so lists of different length are refused before the
  // queue is touched.
  if (bitmaps->length() != keys->length()) return nullptr;
  _tempStorage = rt::make<Entries>();
  for (int32_t i = 0; i < bitmaps->length(); ++i)
    _tempStorage->push(entry((*bitmaps)[static_cast<size_t>(i)], (*keys)[static_cast<size_t>(i)]));
  addFromAtlasObjects(_tempStorage);
  return self();
}

// Sorts the given array itself, then places the entries in that order. A bitmap that finds no room
// is left out and the rest still go in. The pending queue is dropped even when the objects came
// from elsewhere.
void VxAtlas::addFromAtlasObjects(rt::Ref<Entries> objects) {
  objects->sort([this](const rt::Ref<rt::Record>& a, const rt::Ref<rt::Record>& b) { return bitmapSorter(a, b); });
  // Works on a copy of the list, so the loop does not depend on the array staying unchanged. A
  // null keyStr is passed on as a null key, not as text.
  for (const auto& e : std::vector<rt::Ref<rt::Record>>(objects->items()))
    addNode(e->get("bmd"), e->get("keyStr").isNull() ? rt::String() : e->get("keyStr").toText());
  _tempStorage = nullptr;
}

void VxAtlas::addFromAtlasObjectsByName(rt::Value objects) {
  rt::InPlaceArray<rt::Ref<rt::Record>> list(objects);
  addFromAtlasObjects(list.typed());
  // The sort ran on the typed list, so its order has to be carried back to the caller's array.
  list.writeBack();
}

// Orders large before small, so that small images can fill the gaps large ones leave. With
// rotation the area decides; without it the width does, then the height: 64 by 10 comes before 32
// by 100.
int32_t VxAtlas::bitmapSorter(rt::Ref<rt::Record> obj1, rt::Ref<rt::Record> obj2) {
  BitmapRef a = bitmapOf(obj1), b = bitmapOf(obj2);
  if (allowRotation) return b->get_width() * b->get_height() - a->get_width() * a->get_height();
  if (a->get_width() != b->get_width()) return b->get_width() - a->get_width();
  return b->get_height() - a->get_height();
}

// ---- libGDX text ----

rt::String VxAtlas::getLibGdxData() const {
  std::string out = "\n" + name.text() + "\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\n";
  // Walks the map of placed images, so free nodes of the tree are not written.
  for (const auto& [key, node] : *nodes) {
    int32_t w = node->get_width(), h = node->get_height();
    int32_t first = allowRotation ? h : w, second = allowRotation ? w : h;
    out += key.text() + "\n";
    out += std::string("  rotate: ") + (node->rotated ? "true" : "false") + "\n";
    out += "  xy: " + rt::intToText(node->get_x()) + ", " + rt::intToText(node->get_y()) + "\n";
    out += "size: " + rt::intToText(first) + ", " + rt::intToText(second) + "\n";
    out += "orig: " + rt::intToText(first) + ", " + rt::intToText(second) + "\n";
    out += "  offset: 0, 0\n";
    out += "  index: -1\n";
  }
  return rt::String(out);
}

// ---- sizes ----

int32_t VxAtlas::set_minWidth(int32_t value) {
  // A minimum above the maximum is ignored and the old one is returned, so callers can see whether
  // it was taken.
  if (value <= maxWidth) {
    minWidth = value;
    if (get_width() < value) set_width(value);
  }
  return minWidth;
}

int32_t VxAtlas::set_minHeight(int32_t value) {
  if (value <= maxHeight) {
    minHeight = value;
    if (get_height() < value) set_height(value);
  }
  return minHeight;
}

int32_t VxAtlas::set_maxWidth(int32_t value) {
  // Refused below the minimum or below the present root, which would otherwise lie outside its own
  // limit. During construction there is no root to compare with.
  if (value >= minWidth && (!root || value >= get_width())) maxWidth = value;
  return maxWidth;
}

int32_t VxAtlas::set_maxHeight(int32_t value) {
  if (value >= minHeight && (!root || value >= get_height())) maxHeight = value;
  return maxHeight;
}

// Returns the width asked for, rounded when the atlas keeps powers of two.
int32_t VxAtlas::set_width(int32_t value) {
  // Sizes only grow here. A smaller or equal value leaves the tree alone and is returned
  // unrounded.
  if (value > get_width()) {
    value = rounded(value);
    if (value <= maxWidth && root && root->get_width() < value) expandRoot(value, root->get_height(), false);
  }
  return value;
}

int32_t VxAtlas::set_height(int32_t value) {
  if (value > get_height()) {
    value = rounded(value);
    // A root 256 high set to 512 gets a free node 256 high below the old content.
    if (value <= maxHeight && root && root->get_height() < value) expandRoot(root->get_width(), value, false);
  }
  return value;
}

bool VxAtlas::set_powerOfTwo(bool value) {
  if (value && !powerOfTwo && root) {
    int32_t w = getNextPowerOfTwo(root->get_width()), h = getNextPowerOfTwo(root->get_height());
    if (w != root->get_width() || h != root->get_height()) {
      // Refusing leaves both the tree and the flag as they were; the false result is the only
      // sign.
      if (!fits(w, h)) return false;
      VxNode::Ref old = root;
      root = newNode(0, 0, w, h);
      // An empty root is simply replaced. One with content is kept as a subtree: 300 by 200
      // becomes 512 by 256, with a free strip 212 wide on the right and one 56 high below the old
      // part.
      if (old->left) {
        divideNode(root, old->get_width(), old->get_height(),
                   needToDivideHorizontally(root, old->get_width(), old->get_height()));
        root->left->left = old;
      }
    }
  }
  powerOfTwo = value;
  return value;
}

// ---- clean-up ----

void VxAtlas::deleteSubtree(VxNode::Ref node) {
  if (!node) return;
  // Children go first, while the node still holds the links to them.
  deleteSubtree(node->left);
  deleteSubtree(node->right);
  util::VxDestroyUtil::discard(node);
}

// Empties the atlas but keeps its name, limits and listener, so it can be filled again. Nodes and
// frames handed out earlier no longer belong to it.
void VxAtlas::clear() {
  deleteSubtree(root);
  initRoot();
  VxG::bitmap->removeByKey(name);
  set_bitmapData(nullptr);
  nodes = rt::make<rt::StringMap<VxNode::Ref>>();
  _graphic = nullptr;
}

// Unlike clear, this leaves no root and no map. Methods such as addNode and getNode read the map
// unchecked, so the atlas must not be used afterwards.
void VxAtlas::destroy() {
  _tempStorage = nullptr;
  deleteSubtree(root);
  root = nullptr;
  VxG::bitmap->removeByKey(name);
  set_bitmapData(nullptr);
  nodes = nullptr;
  _graphic = nullptr;
  if (!onClearListener_.isNull()) VxG::signals->preStateCreate->remove(onClearListener_);
  // Nulled so that the destructor does not remove the listener a second time.
  onClearListener_ = nullptr;
}

void VxAtlas::onClear(rt::Value) {
  // A persistent atlas outlives the state switch unless its graphic exists and has a use count
  // below one. One that is not persistent goes regardless of use.
  if (!persist || (_graphic && _graphic->useCount < 1)) util::VxDestroyUtil::discard(rt::Ref<VxAtlas>(this));
}

}  // namespace vexel::graphics::atlas
