/*
 * Implements a mutable rectangle whose instances are recycled through one shared pool: get takes
 * one out and fills it, weak marks it for single use, and put hands it back. Methods that take a
 * rectangle or point as input read its numbers first and call putWeak on it afterwards, because a
 * released object may be handed out again with other values. Results are written through set,
 * which returns the same object so that calls can be chained. Intersection and rotation are worked
 * out on plain VxBox values before anything is written, so the target may be this rectangle
 * itself. The bind function at the end exposes all this to callers that reach it by name.
 */
#include "vexel/math/VxRect.h"

#include <cmath>

#include "platform/prism/geom/Rectangle.h"
#include "runtime/Num.h"
#include "runtime/Reflect.h"
#include "vexel/math/VxRotatedBounds.h"
#include "vexel/util/VxStringUtil.h"

namespace vexel::math {

// Clears both pool flags, so a new rectangle counts as in use and not weak until weak or put says
// otherwise.
void VxRect::construct(double px, double py, double w, double h) {
  _weak = false;
  _inPool = false;
  x = px;
  y = py;
  width = w;
  height = h;
}

// Returns a reference to the handle itself, not a copy, so that bind can expose its address and a
// replaced pool is seen by later get and put calls. The pool is made on the first call.
rt::Ref<util::VxPool<VxRect>>& VxRect::_pool() {
  // Never destroyed, so statics torn down at exit may still put rectangles back.
  static auto* pool = new rt::Ref<util::VxPool<VxRect>>(rt::make<util::VxPool<VxRect>>(
      util::PoolFactory<VxRect>::fromFunction([] { return rt::make<VxRect>(0.0, 0.0, 0.0, 0.0); })));
  return *pool;
}

// A recycled rectangle still holds the numbers of its last user, so set overwrites all four.
// Clearing _inPool is what lets a later put take effect again.
VxRect::Ref VxRect::get(double px, double py, double w, double h) {
  Ref r = _pool()->get();
  r->set(px, py, w, h);
  r->_inPool = false;
  return r;
}

VxRect::Ref VxRect::weak(double px, double py, double w, double h) {
  Ref r = get(px, py, w, h);
  // The mark is set after get and lasts until put clears it, so a recycled rectangle does not come
  // back weak by accident.
  r->_weak = true;
  return r;
}

void VxRect::put() {
  // A second put on the same rectangle does nothing; without this check the pool could hold it
  // twice and hand it to two users.
  if (_inPool) return;
  _inPool = true;
  _weak = false;
  _pool()->putUnsafe(self());
}

void VxRect::putWeak() {
  // Rectangles obtained through plain get are untouched here, which is why the methods below can
  // call this on any input without taking it from its owner.
  if (_weak) put();
}

double VxRect::set_left(double value) {
  // Moving the left edge keeps the right edge in place. Width must be adjusted before x is
  // overwritten, since it needs the old x: with x 10 and width 30, setting left to 15 gives width
  // 25 and x 15, so right is still 40.
  width -= value - x;
  x = value;
  return value;
}

double VxRect::set_right(double value) {
  // Only the width changes, the left edge stays. A value smaller than x gives a negative width: x
  // 10 and right 4 give -6.
  width = value - x;
  return value;
}

double VxRect::set_top(double value) {
  // Same order as in set_left: the height is corrected with the old y, so the bottom edge does not
  // move.
  height -= value - y;
  y = value;
  return value;
}

double VxRect::set_bottom(double value) {
  height = value - y;
  return value;
}

VxRect::Ref VxRect::set(double px, double py, double w, double h) {
  x = px;
  y = py;
  width = w;
  height = h;
  return self();
}

VxRect::Ref VxRect::setPosition(double px, double py) {
  x = px;
  y = py;
  return self();
}

VxRect::Ref VxRect::setSize(double w, double h) {
  width = w;
  height = h;
  return self();
}

VxRect::Ref VxRect::offset(double dx, double dy) {
  x += dx;
  y += dy;
  return self();
}

VxRect::Ref VxRect::copyFrom(const Ref& rect) {
  set(rect->x, rect->y, rect->width, rect->height);
  // Released only after its four numbers have been copied.
  rect->putWeak();
  return self();
}

VxRect::Ref VxRect::copyTo(const Ref& rect) {
  // The return value is the target, not this rectangle, so a chained call continues on the copy.
  rect->set(x, y, width, height);
  return rect;
}

bool VxRect::overlaps(const Ref& rect) {
  // All four comparisons are strict, so rectangles that merely touch do not overlap: spans 0 to 10
  // and 10 to 20 fail on 10 > 10.
  bool result = rect->x + rect->width > x && x + width > rect->x && rect->y + rect->height > y &&
                y + height > rect->y;
  rect->putWeak();
  return result;
}

bool VxRect::containsPoint(const VxPoint& point) {
  // The answer is stored before the point is released, as its x and y may change once it is back
  // in the pool.
  bool result = containsXY(point->x, point->y);
  point->putWeak();
  return result;
}

bool VxRect::containsXY(double xPos, double yPos) const {
  // With x 0 and width 10, both 0 and 10 are inside. A negative width contains nothing, because no
  // value can be at least x and at most x + width.
  return xPos >= x && xPos <= x + width && yPos >= y && yPos <= y + height;
}

VxRect::Ref VxRect::union_(const Ref& rect) {
  // The far edges are compared as x + width and y + height and turned back into sizes at the end.
  // A rectangle of zero size still counts as a position: (10, 10, 5, 5) joined with (0, 0, 0, 0)
  // gives (0, 0, 15, 15).
  double minX = rt::fmin(x, rect->x);
  double minY = rt::fmin(y, rect->y);
  double maxX = rt::fmax(x + width, rect->x + rect->width);
  double maxY = rt::fmax(y + height, rect->y + rect->height);
  rect->putWeak();
  return set(minX, minY, maxX - minX, maxY - minY);
}

VxRect::Ref VxRect::unionWithPoint(const VxPoint& point) {
  // The point is treated as a rectangle without size. For (0, 0, 10, 10) and the point (15, -5)
  // the result is (0, -5, 15, 15); a point already inside changes nothing.
  double minX = rt::fmin(x, point->x);
  double minY = rt::fmin(y, point->y);
  double maxX = rt::fmax(x + width, point->x);
  double maxY = rt::fmax(y + height, point->y);
  point->putWeak();
  return set(minX, minY, maxX - minX, maxY - minY);
}

VxRect::Ref VxRect::fromTwoPoints(const VxPoint& point1, const VxPoint& point2) {
  // The old values of this rectangle play no part. The points may come in any order, since the
  // smaller coordinate becomes the position and the difference the size, which is therefore not
  // negative.
  double minX = rt::fmin(point1->x, point2->x);
  double minY = rt::fmin(point1->y, point2->y);
  double maxX = rt::fmax(point1->x, point2->x);
  double maxY = rt::fmax(point1->y, point2->y);
  point1->putWeak();
  point2->putWeak();
  return set(minX, minY, maxX - minX, maxY - minY);
}

VxRect::Ref VxRect::floor() {
  // Position and size are rounded separately, not the edges, so the right edge can shift by more
  // than one: x 1.6 and width 1.6 end at 3.2, but after flooring they are 1 and 1 and end at 2.
  return set(rt::floorInt(x), rt::floorInt(y), rt::floorInt(width), rt::floorInt(height));
}

VxRect::Ref VxRect::ceil() { return set(rt::ceilInt(x), rt::ceilInt(y), rt::ceilInt(width), rt::ceilInt(height)); }

VxRect::Ref VxRect::round() {
  return set(rt::roundInt(x), rt::roundInt(y), rt::roundInt(width), rt::roundInt(height));
}

bool VxRect::equals(const Ref& rect) {
  constexpr double kTolerance = 0.0000001;
  // Each field is compared on its own, and a NaN in any of them makes the result false.
  bool result = std::fabs(x - rect->x) <= kTolerance && std::fabs(y - rect->y) <= kTolerance &&
                std::fabs(width - rect->width) <= kTolerance && std::fabs(height - rect->height) <= kTolerance;
  rect->putWeak();
  return result;
}

std::optional<VxBox> VxRect::overlap(const VxBox& box, const VxBox& other) {
  // The shared span on x runs from the larger left edge to the smaller right edge: 0 to 10 and 6
  // to 20 give x0 6, x1 10 and width 4. If x1 does not exceed x0 the boxes are apart or only
  // touch, and the y axis need not be looked at.
  double x0 = other.x > box.x ? other.x : box.x;
  double x1 = box.x + box.width;
  if (x1 > other.x + other.width) x1 = other.x + other.width;
  if (x1 <= x0) return std::nullopt;
  double y0 = other.y > box.y ? other.y : box.y;
  double y1 = box.y + box.height;
  if (y1 > other.y + other.height) y1 = other.y + other.height;
  if (y1 <= y0) return std::nullopt;
  return VxBox{x0, y0, x1 - x0, y1 - y0};
}

VxRect::Ref VxRect::intersection(const Ref& rect, Ref result) {
  // A rectangle fetched here starts as all zeros, so without an overlap the caller gets an empty
  // one. A result passed in is left as it was, so its values alone do not tell whether there was
  // an overlap.
  if (!result) result = get();
  const auto box = overlap({x, y, width, height}, {rect->x, rect->y, rect->width, rect->height});
  rect->putWeak();
  return box ? result->set(box->x, box->y, box->width, box->height) : result;
}

VxRect::Ref VxRect::getRotatedBounds(double degrees, VxPoint origin, Ref newRect) {
  if (!origin) origin = VxBasePoint::weak(0, 0);
  if (!newRect) newRect = get();
  const VxBox box = rotatedBounds({x, y, width, height}, degrees, origin->x, origin->y);
  origin->putWeak();
  return newRect->set(box.x, box.y, box.width, box.height);
}

VxBox VxRect::rotatedBounds(const VxBox& box, double degrees, double ox, double oy) {
  // fmod keeps the sign of its input, so negative angles are lifted by 360 afterwards: -450
  // becomes -90, then 270. Full turns such as 720 give 0 and return the box unchanged.
  double d = std::fmod(degrees, 360);
  if (d == 0) return box;
  if (d < 0) d += 360;
  double r = (3.141592653589793 / 180) * d;
  // For the box (0, 0, 10, 20) turned by 90 about its own corner, the cosine is about 0 and the
  // sine 1, which gives about (-20, 0, 20, 10).
  return rotatedBounds(box, d, std::cos(r), std::sin(r), ox, oy);
}

VxBox VxRect::rotatedBounds(const VxBox& box, double d, double c, double s, double ox, double oy) {
  // Shares the inline body, so this entry point and code that includes the inline header get the
  // same numbers.
  return rotatedBoundsOf(box, d, c, s, ox, oy);
}

rt::String VxRect::toString() const {
  using util::LabelValuePair;
  return util::VxStringUtil::getDebugString({LabelValuePair::weak("x", rt::Value(x)), LabelValuePair::weak("y", rt::Value(y)),
                                              LabelValuePair::weak("w", rt::Value(width)),
                                              LabelValuePair::weak("h", rt::Value(height))});
}

namespace {

// A display-kit rectangle reached by name: its fields read and written as properties.
double flashField(const rt::Value& rect, const char* name) {
  // A null rectangle is reported here, before the lookup by name.
  if (rect.isNull()) rt::throwNullObject();
  return rt::Reflect::getProperty(rect, name).toFloat();
}
void setFlashField(const rt::Value& rect, const char* name, double v) {
  rt::Reflect::setProperty(rect, name, rt::Value::exactFloat(v));
}

}  // namespace

VxRect::Ref VxRect::copyFromFlashByName(rt::Value rect) {
  // All four properties are read before set writes anything, so a null argument throws with this
  // rectangle unchanged.
  return set(flashField(rect, "x"), flashField(rect, "y"), flashField(rect, "width"), flashField(rect, "height"));
}

rt::Value VxRect::copyToFlashByName(rt::Value rect) {
  // A null target is replaced by a new display-kit rectangle, so callers must use the return value
  // and not the argument they passed.
  if (rect.isNull()) rect = rt::Value(rt::make<prism::Rectangle>());
  setFlashField(rect, "x", x);
  setFlashField(rect, "y", y);
  setFlashField(rect, "width", width);
  setFlashField(rect, "height", height);
  return rect;
}

RT_REGISTER(VxRect)
void VxRect::bind(rt::ClassBuilder<VxRect>& c) {
  c.field("x", &VxRect::x);
  c.field("y", &VxRect::y);
  c.field("width", &VxRect::width);
  c.field("height", &VxRect::height);
  c.property("left", &VxRect::get_left, &VxRect::set_left);
  c.property("right", &VxRect::get_right, &VxRect::set_right);
  c.property("top", &VxRect::get_top, &VxRect::set_top);
  c.property("bottom", &VxRect::get_bottom, &VxRect::set_bottom);
  c.readOnly("isEmpty", &VxRect::get_isEmpty);
  c.field("_weak", &VxRect::_weak);
  c.field("_inPool", &VxRect::_inPool);
  c.method("get_left", &VxRect::get_left);
  c.method("set_left", &VxRect::set_left, {"value"});
  c.method("get_right", &VxRect::get_right);
  c.method("set_right", &VxRect::set_right, {"value"});
  c.method("get_top", &VxRect::get_top);
  c.method("set_top", &VxRect::set_top, {"value"});
  c.method("get_bottom", &VxRect::get_bottom);
  c.method("set_bottom", &VxRect::set_bottom, {"value"});
  c.method("get_isEmpty", &VxRect::get_isEmpty);
  c.method("put", &VxRect::put);
  c.method("putWeak", &VxRect::putWeak);
  c.method("destroy", &VxRect::destroy);
  // The defaults are repeated here because a member pointer does not carry the default arguments
  // of its declaration.
  c.method("set", &VxRect::set, {{"x", 0}, {"y", 0}, {"width", 0}, {"height", 0}});
  c.method("setPosition", &VxRect::setPosition, {"x", "y"});
  c.method("setSize", &VxRect::setSize, {"width", "height"});
  c.method("offset", &VxRect::offset, {"dx", "dy"});
  c.method("copyFrom", &VxRect::copyFrom, {"rect"});
  c.method("copyTo", &VxRect::copyTo, {"rect"});
  c.method("overlaps", &VxRect::overlaps, {"rect"});
  c.method("containsPoint", &VxRect::containsPoint, {"point"});
  c.method("containsXY", &VxRect::containsXY, {"xPos", "yPos"});
  // Registered as "union", a name the C++ method cannot have because it is a keyword.
  c.method("union", &VxRect::union_, {"rect"});
  c.method("unionWithPoint", &VxRect::unionWithPoint, {"point"});
  c.method("fromTwoPoints", &VxRect::fromTwoPoints, {"point1", "point2"});
  c.method("floor", &VxRect::floor);
  c.method("ceil", &VxRect::ceil);
  c.method("round", &VxRect::round);
  c.method("equals", &VxRect::equals, {"rect"});
  c.method("intersection", &VxRect::intersection, {"rect", "result"});
  c.method("getRotatedBounds", &VxRect::getRotatedBounds, {"degrees", "origin", "newRect"});
  c.method("toString", &VxRect::toString);
  // The public copyFromFlash and copyToFlash are templates, so the versions that work on property
  // names are registered in their place.
  c.method("copyFromFlash", &VxRect::copyFromFlashByName, {"rect"});
  c.method("copyToFlash", &VxRect::copyToFlashByName, {"rect"});
  c.staticMethod("get", &VxRect::get, {{"x", 0}, {"y", 0}, {"width", 0}, {"height", 0}});
  c.staticMethod("weak", &VxRect::weak, {{"x", 0}, {"y", 0}, {"width", 0}, {"height", 0}});
  c.staticMethod("get_pool", +[]() { return _pool(); });
  // Registers the address of the handle, whereas the getters around it return a copy of the
  // handle.
  c.staticField("_pool", &_pool());
  c.staticProperty("pool", +[]() { return _pool(); });
  c.constructor<double, double, double, double>({{"x", 0}, {"y", 0}, {"width", 0}, {"height", 0}});
}

}  // namespace vexel::math
