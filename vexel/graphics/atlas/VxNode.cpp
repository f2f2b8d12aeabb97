/*
 * Exposes a packing-tree node to the runtime's class registry and turns it into frames that can be
 * drawn. Position and size are read straight from the node's rect, while frame lookups go through
 * the weakly held atlas: its bitmap is entered in the global bitmap cache, then its atlas frames
 * are searched for the node's key. getImageFrame and getTileFrames both begin with that lookup and
 * give null when no frame has the key. destroy drops the rect and the atlas link that these
 * methods depend on, so it has to come last.
 */
#include "vexel/graphics/atlas/VxNode.h"

#include "runtime/Num.h"
#include "vexel/VxG.h"
#include "vexel/graphics/VxGraphic.h"
#include "vexel/graphics/atlas/VxAtlas.h"
#include "vexel/graphics/frames/VxAtlasFrames.h"
#include "vexel/graphics/frames/VxImageFrame.h"
#include "vexel/graphics/frames/VxTileFrames.h"
#include "vexel/system/frontEnds/BitmapFrontEnd.h"

namespace vexel::graphics::atlas {

RT_REGISTER(VxNode)
void VxNode::bind(rt::ClassBuilder<VxNode>& c) {
  c.field("left", &VxNode::left);
  c.field("right", &VxNode::right);
  c.field("rect", &VxNode::rect);
  c.field("key", &VxNode::key);
  c.field("filled", &VxNode::filled);
  c.field("atlas", &VxNode::atlas);
  c.field("rotated", &VxNode::rotated);
  c.readOnly("x", &VxNode::get_x);
  c.readOnly("y", &VxNode::get_y);
  c.property("width", &VxNode::get_width, &VxNode::set_width);
  c.property("height", &VxNode::get_height, &VxNode::set_height);
  c.readOnly("isEmpty", &VxNode::get_isEmpty);
  c.method("destroy", &VxNode::destroy);
  c.method("canPlace", &VxNode::canPlace, {"width", "height"});
  c.method("getTileFrames", &VxNode::getTileFrames, {"tileSize", "tileSpacing", "tileBorder"});
  c.method("getImageFrame", &VxNode::getImageFrame);
  c.method("get_x", &VxNode::get_x);
  c.method("get_y", &VxNode::get_y);
  c.method("get_width", &VxNode::get_width);
  c.method("set_width", &VxNode::set_width, {"value"});
  c.method("get_height", &VxNode::get_height);
  c.method("set_height", &VxNode::set_height, {"value"});
  c.method("get_isEmpty", &VxNode::get_isEmpty);
  c.constructor<rt::Ref<math::VxRect>, rt::Ref<VxAtlas>, bool, rt::String, bool>(
      {"rect", "atlas", {"filled", false}, {"key", ""}, {"rotated", false}});
}

VxNode::VxNode() = default;
VxNode::~VxNode() = default;

void VxNode::construct(rt::Ref<math::VxRect> nodeRect, rt::Ref<VxAtlas> owner, bool isFilled, rt::String nodeKey,
                       bool isRotated) {
  rect = std::move(nodeRect);
  atlas = owner;
  filled = isFilled;
  // A null key is stored as empty text, so a freshly constructed node has a non-null key; destroy
  // sets it back to null.
  key = nodeKey.isNull() ? rt::String("") : nodeKey;
  rotated = isRotated;
}

int32_t VxNode::get_x() const { return rt::toInt(rect->x); }
int32_t VxNode::get_y() const { return rt::toInt(rect->y); }
int32_t VxNode::get_width() const { return rt::toInt(rect->width); }
int32_t VxNode::get_height() const { return rt::toInt(rect->height); }
// Writes into the rect object handed to construct, which is kept by reference, so the new size
// shows for whoever else holds that rect.
int32_t VxNode::set_width(int32_t value) {
  rect->width = value;
  return value;
}
int32_t VxNode::set_height(int32_t value) {
  rect->height = value;
  return value;
}

namespace {
// The atlas frame of the node's image, the atlas graphic made sure of first.
rt::Ref<frames::VxFrame> atlasFrameOf(const VxNode& node) {
  // The strong reference keeps the atlas alive during the lookup; an atlas that is already gone
  // raises the null-object error.
  rt::Ref<VxAtlas> owner = node.atlas.lock();
  if (!owner) rt::throwNullObject();
  VxG::bitmap->add(rt::Value(owner->bitmapData), false, owner->name);
  auto frames = owner->getAtlasFrames();
  return frames ? frames->getByName(node.key) : nullptr;
}
}  // namespace

rt::Ref<frames::VxImageFrame> VxNode::getImageFrame() {
  auto frame = atlasFrameOf(*this);
  return frame ? frames::VxImageFrame::fromFrame(frame) : nullptr;
}

rt::Ref<frames::VxTileFrames> VxNode::getTileFrames(math::VxPoint tileSize, math::VxPoint tileSpacing,
                                                   math::VxPoint tileBorder) {
  auto frame = atlasFrameOf(*this);
  if (!frame) return nullptr;
  auto tiles = frames::VxTileFrames::fromFrame(frame, tileSize, tileSpacing);
  // addBorder hands back the general collection type, hence the cast. With a null border the plain
  // tiles are returned.
  return tileBorder ? rt::dynamicCast<frames::VxTileFrames>(tiles->addBorder(tileBorder)) : tiles;
}

// Releases the children without calling their destroy, so tearing down a whole subtree is up to
// the caller.
void VxNode::destroy() {
  key = nullptr;
  left = nullptr;
  right = nullptr;
  rect = nullptr;
  atlas = nullptr;
}

}  // namespace vexel::graphics::atlas
