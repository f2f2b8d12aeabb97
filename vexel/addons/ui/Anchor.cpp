/*
 * Positions one object against another by plain arithmetic on each axis: take a point on the
 * destination, step back by part of the thing's own size, then add an offset. An Anchor holds one
 * AnchorPoint per axis; anchorThing applies them, while getFlipped and clone derive further
 * anchors from them. Sides are compared as strings, and a name that does not fit its axis acts as
 * the left or top edge.
 */
#include "vexel/addons/ui/Anchor.h"

namespace vexel::addons::ui {

using rt::String;

RT_REGISTER(AnchorPoint)
void AnchorPoint::bind(rt::ClassBuilder<AnchorPoint>& c) {
  c.field("offset", &AnchorPoint::offset);
  c.field("side", &AnchorPoint::side);
  c.field("flush", &AnchorPoint::flush);
  c.constructor<double, String, String>({"offset", "side", "flush"});
}

void AnchorPoint::construct(double o, String s, String f) {
  offset = o;
  side = std::move(s);
  flush = std::move(f);
}

RT_REGISTER(Anchor)
void Anchor::bind(rt::ClassBuilder<Anchor>& c) {
  c.field("x", &Anchor::x);
  c.field("y", &Anchor::y);
  c.method("destroy", &Anchor::destroy);
  c.method("anchorThing", &Anchor::anchorThing, {"thing", "destination"});
  c.method("getFlipped", &Anchor::getFlipped, {"FlipX", "FlipY", "AnchorObject"});
  c.method("clone", &Anchor::clone);
  c.method("flipAnchorSide", &Anchor::flipAnchorSide, {"side"});
  c.staticProperty("LEFT", +[] { return String(LEFT); });
  c.staticProperty("RIGHT", +[] { return String(RIGHT); });
  c.staticProperty("TOP", +[] { return String(TOP); });
  c.staticProperty("BOTTOM", +[] { return String(BOTTOM); });
  c.staticProperty("CENTER", +[] { return String(CENTER); });
  c.staticProperty("UNKNOWN", +[] { return String(UNKNOWN); });
  c.constructor<double, double, String, String, String, String>({"xOff", "yOff", "xSide", "ySide", "xFlush", "yFlush"});
}

void Anchor::construct(double xOffset, double yOffset, String xSide, String ySide, String xFlush, String yFlush) {
  x = rt::make<AnchorPoint>(xOffset, std::move(xSide), std::move(xFlush));
  y = rt::make<AnchorPoint>(yOffset, std::move(ySide), std::move(yFlush));
}

Anchor::Ref Anchor::allocate(double xOffset, double yOffset, String xSide, String ySide, String xFlush, String yFlush) {
  return rt::make<Anchor>(xOffset, yOffset, std::move(xSide), std::move(ySide), std::move(xFlush), std::move(yFlush));
}

// Example on x: the destination is at 100 and 50 wide, the thing is 20 wide and the offset is 4.
// Side "right" with flush "left" gives 100 + 50 + 4 = 154, just outside the edge; flush "right"
// gives 150 - 20 + 4 = 134, inside it. Both objects must be non-null.
void Anchor::anchorThing(rt::Ref<VxObject> thing, rt::Ref<VxObject> destination) {
  double ox = destination->x;
  if (x->side == CENTER) ox += 0.5 * destination->get_width();
  else if (x->side == RIGHT) ox += destination->get_width();
  double oy = destination->y;
  if (y->side == BOTTOM) oy += destination->get_height();
  else if (y->side == CENTER) oy += 0.5 * destination->get_height();
  if (x->flush == CENTER) ox -= 0.5 * thing->get_width();
  else if (x->flush == RIGHT) ox -= thing->get_width();
  if (y->flush == BOTTOM) oy -= thing->get_height();
  else if (y->flush == CENTER) oy -= 0.5 * thing->get_height();
  thing->set_x(ox + x->offset);
  thing->set_y(oy + y->offset);
}

// Side, flush and offset have to be mirrored together. For a destination at 100 and a thing 20
// wide, right/left/4 becomes left/right/-4, which gives 100 - 20 - 4 = 76: the thing ends at 96,
// the same gap of 4 on the other side.
Anchor::Ref Anchor::getFlipped(bool flipX, bool flipY, Ref target) {
  // Everything is read before anything is stored, so the target may be this anchor.
  const double xOffset = flipX ? -x->offset : x->offset;
  const double yOffset = flipY ? -y->offset : y->offset;
  const String xSide = flipX ? flipAnchorSide(x->side) : x->side;
  const String ySide = flipY ? flipAnchorSide(y->side) : y->side;
  const String xFlush = flipX ? flipAnchorSide(x->flush) : x->flush;
  const String yFlush = flipY ? flipAnchorSide(y->flush) : y->flush;
  if (!target) return allocate(xOffset, yOffset, xSide, ySide, xFlush, yFlush);
  // Writes into the target's existing points instead of replacing them, so code holding one of
  // those points sees the change. The target must still have both.
  target->x->offset = xOffset;
  target->y->offset = yOffset;
  target->x->side = xSide;
  target->y->side = ySide;
  target->x->flush = xFlush;
  target->y->flush = yFlush;
  return target;
}

// The copy gets points of its own, so later changes to either anchor leave the other alone.
Anchor::Ref Anchor::clone() { return allocate(x->offset, y->offset, x->side, y->side, x->flush, y->flush); }

String Anchor::flipAnchorSide(String side) {
  if (side == LEFT) return RIGHT;
  if (side == RIGHT) return LEFT;
  if (side == TOP) return BOTTOM;
  if (side == BOTTOM) return TOP;
  // "center", "unknown" and other names have no opposite and come back unchanged.
  return side;
}

// Leaves the anchor without points, so it must not be applied, flipped or cloned afterwards.
void Anchor::destroy() {
  x = nullptr;
  y = nullptr;
}

}  // namespace vexel::addons::ui
