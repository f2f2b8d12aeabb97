/*
 * Implements pooled 2D points and the vector arithmetic on them. VxPoint is a handle whose methods
 * work on a VxBasePoint, and VxCallbackPoint adds callbacks that run when a coordinate is set.
 * Points come from a shared pool through get, or through weak for a single use: a method that
 * consumes a weak argument reads it and then calls putWeak, while the vector methods named Weak
 * leave that to their caller. Three permanent work points hold intermediate vectors, so their
 * contents last only until the next method that uses them. The last part binds the operations for
 * calls by name.
 */
#include "vexel/math/VxPoint.h"

#include <cmath>
#include <typeinfo>

#include "platform/prism/geom/Point.h"
#include "runtime/HeapTally.h"
#include "runtime/Num.h"
#include "runtime/Reflect.h"
#include "vexel/math/VxMath.h"
#include "vexel/math/VxMatrix.h"
#include "vexel/math/VxRect.h"
#include "vexel/util/VxStringUtil.h"

namespace vexel::math {

namespace {

constexpr double kPi = 3.141592653589793;
// Marks an intersection that does not exist: ratioWeak returns it, and the intersection methods
// store it in both coordinates, where isValid detects it.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kToRad = kPi / 180;
const double kToDeg = 180 / kPi;

using PointPool = util::VxPool<VxBasePoint>;

// The pool first, then the work points taken from it, in one place so that the order
// holds whichever translation unit asks first. Never destroyed: statics torn down at
// exit may still return points.
struct PointStatics {
  rt::Ref<PointPool> pool;
  rt::Value maker;  // the pool's maker as made, so a new point need not be made through it
  // Work points for intermediate results. They are not put back, and a method that fills one
  // destroys what an earlier method left there.
  VxPoint point1, point2, point3;
};

// Takes the pool as an argument because VxBasePoint::get goes through statics(), which is still
// being initialised when the work points are made; entering that initialiser again is undefined
// behaviour.
VxPoint takeFrom(PointPool& pool) {
  VxPoint p = pool.get();
  p->set(0, 0);
  p->_inPool = false;
  return p;
}

PointStatics& statics() {
  static PointStatics* s = [] {
    auto* out = new PointStatics();
    out->pool = rt::make<PointPool>(util::PoolFactory<VxBasePoint>::fromFunction([] { return rt::make<VxBasePoint>(0.0, 0.0); }));
    // Copied before the pool can be reached from outside, so that get can later tell whether the
    // pool's _constructor has been replaced.
    out->maker = out->pool->_constructor;
    out->point1 = takeFrom(*out->pool);
    out->point2 = takeFrom(*out->pool);
    out->point3 = takeFrom(*out->pool);
    return out;
  }();
  return *s;
}

// The slots of plain points: each thread takes from and gives back to a list of its own
// (no lock), filled a block at a time. Blocks are never given back: the points pooled in
// them live as long as the program, as the point pool keeps every point put into it.
// The sanitizer's build allocates each point alone, so its checks see every one.
struct FreeSlot {
  // While a slot is free its first bytes hold this link; once the slot is handed out, the point's
  // own storage takes their place.
  FreeSlot* next;
};
// The size is rounded up to a multiple of the alignment so that each slot in a block starts
// aligned: 50 bytes at alignment 8 would give 57 / 8 * 8 = 56.
constexpr std::size_t kSlotBytes = (sizeof(VxBasePoint) + alignof(VxBasePoint) - 1) / alignof(VxBasePoint) * alignof(VxBasePoint);
constexpr std::size_t kSlotsPerBlock = 256;
// A free slot must have room for the link, and a block comes from the plain operator new, which
// does not serve types aligned more strictly than max_align_t.
static_assert(kSlotBytes >= sizeof(FreeSlot) && alignof(VxBasePoint) <= alignof(std::max_align_t));

#if !defined(RT_ADDRESS_SANITIZER)
// The initial-exec model reads the list head at a fixed offset from the thread pointer, without a
// call to find the thread's storage. A shared library built this way needs static thread storage,
// which can run out when it is loaded at run time.
__attribute__((tls_model("initial-exec"))) thread_local FreeSlot* freeSlots = nullptr;

FreeSlot* fillSlots() {
  char* block = static_cast<char*>(::operator new(kSlotBytes * kSlotsPerBlock));
  FreeSlot* head = nullptr;
  // Links the slots from last to first, so they are handed out in rising address order: slot 255
  // gets the null link and slot 0 ends as the head. Testing i-- > 0 lets the unsigned index stop
  // after 0 without wrapping inside the loop.
  for (std::size_t i = kSlotsPerBlock; i-- > 0;) {
    auto* slot = reinterpret_cast<FreeSlot*>(block + i * kSlotBytes);
    slot->next = head;
    head = slot;
  }
  return head;
}
#endif

// Both coordinates must be strictly within EPSILON of zero. normalize, truncate, set_length,
// get_dx and get_dy use this to spot a vector with no usable direction.
bool nearZero(double x, double y) { return std::fabs(x) < VxPoint::EPSILON && std::fabs(y) < VxPoint::EPSILON; }

// Chooses where a result goes: into the caller's point if one is given, otherwise into one from
// the pool, which is then the caller's to put back.
VxPoint newPoint(const VxPoint& given) { return given ? given : VxPoint::get(); }

}  // namespace

// ---- VxBasePoint ----

void VxBasePoint::construct(double px, double py) { setInPlace(px, py); }

// The handle set returns costs two locked instructions, and every sprite makes a dozen
// points.
void VxBasePoint::setInPlace(double px, double py) {
  // Only a plain point may have its fields written directly. Others take the full set, which for a
  // VxCallbackPoint is what runs the callbacks.
  if (!isPlain()) {
    set(px, py);
    return;
  }
  x = px;
  y = py;
}

VxPoint VxBasePoint::set(double px, double py) {
  set_x(px);
  set_y(py);
  return VxPoint(rt::Ref<VxBasePoint>(this));
}

void VxBasePoint::put() {
  // Without this guard a second put would store the same point twice, and two later callers could
  // be given the same object.
  if (_inPool) return;
  // Cleared so that a further putWeak does nothing, as when one weak point is passed for both
  // operands of plusOp.
  _weak = false;
  _inPool = true;
  pool()->putUnsafe(rt::Ref<VxBasePoint>(this));
}

void VxBasePoint::putWeak() {
  // Points not marked weak pass through untouched, so a method can call this on its argument
  // without knowing how the caller obtained it.
  if (_weak) put();
}

bool VxBasePoint::equals(const VxPoint& point) {
  // The tolerance applies to each axis by itself, and a difference of exactly EPSILON still counts
  // as equal. A NaN coordinate on either side makes the result false.
  bool result = std::fabs(x - point->x) <= VxPoint::EPSILON && std::fabs(y - point->y) <= VxPoint::EPSILON;
  point->putWeak();
  return result;
}

rt::String VxBasePoint::toString() const {
  return util::VxStringUtil::getDebugString(
      {util::LabelValuePair::weak("x", rt::Value(x)), util::LabelValuePair::weak("y", rt::Value(y))});
}

rt::Ref<util::VxPool<VxBasePoint>>& VxBasePoint::pool() { return statics().pool; }

VxPoint VxBasePoint::get(double px, double py) {
  const PointStatics& s = statics();
  PointPool& points = *s.pool;
  // With no spare the pool makes a new point; while its maker is still the one it was
  // made with, that is a plain point, made here with its coordinates at once (a sprite's
  // dozen points are all new while a song's notes are made).
  if (points.length() <= 0 && points._constructor.isObject() &&
      points._constructor.asObject().get() == s.maker.asObject().get())
    return rt::make<VxBasePoint>(px, py);
  // A reused point still carries its old coordinates, so both are written. Clearing _inPool lets
  // the next put accept the point again; _weak was already cleared when it was put.
  rt::Ref<VxBasePoint> p = points.get();
  p->setInPlace(px, py);
  p->_inPool = false;
  return p;
}

VxPoint VxBasePoint::weak(double px, double py) {
  VxPoint p = get(px, py);
  // The mark lets the method that receives the point return it through putWeak. The caller must
  // not use the point after such a call, since the pool may have given it to someone else.
  p->_weak = true;
  return p;
}

void* VxBasePoint::operator new(std::size_t size) {
#if !defined(RT_ADDRESS_SANITIZER)
  // Only a request of exactly this size fits a slot; a larger derived object goes to the general
  // allocator.
  if (size == sizeof(VxBasePoint)) {
    FreeSlot* slot = freeSlots ? freeSlots : fillSlots();
    freeSlots = slot->next;
    return slot;
  }
#endif
  return ::operator new(size);
}

void VxBasePoint::operator delete(void* block, std::size_t size) noexcept {
#if !defined(RT_ADDRESS_SANITIZER)
  // Repeats the size test of operator new so that memory returns to where it came from. The slot
  // joins the list of the thread that frees it, which need not be the one that took it, and is the
  // next one handed out there.
  if (size == sizeof(VxBasePoint)) {
    auto* slot = static_cast<FreeSlot*>(block);
    slot->next = freeSlots;
    freeSlots = slot;
    return;
  }
#endif
  ::operator delete(block);
}

// ---- VxCallbackPoint ----

void VxCallbackPoint::construct(rt::Value setXCallback, rt::Value setYCallback, rt::Value setXYCallback) {
  // The coordinates are set before the callbacks are stored, so construction does not run the
  // callbacks passed in.
  VxBasePoint::construct(0, 0);
  _setXCallback = std::move(setXCallback);
  _setYCallback = std::move(setYCallback);
  _setXYCallback = std::move(setXYCallback);
  // The x callback stands in for the other two when they are missing. The reverse does not hold:
  // with just a y callback given, the x and combined callbacks stay null.
  if (!_setXCallback.isNull()) {
    if (_setYCallback.isNull()) _setYCallback = _setXCallback;
    if (_setXYCallback.isNull()) _setXYCallback = _setXCallback;
  }
}

VxPoint VxCallbackPoint::set(double px, double py) {
  VxBasePoint::set(px, py);
  // Runs after both coordinates are stored, so the callback sees the complete new position. It
  // receives the point itself, not the values.
  if (!_setXYCallback.isNull()) rt::callWith(_setXYCallback, rt::Ref<VxCallbackPoint>(this));
  return VxPoint(rt::Ref<VxBasePoint>(this));
}

double VxCallbackPoint::set_x(double value) {
  VxBasePoint::set_x(value);
  // The new value is not compared with the old one, so storing the same value again also runs the
  // callback. A callback that sets this coordinate on the same point would call itself without
  // end.
  if (!_setXCallback.isNull()) rt::callWith(_setXCallback, rt::Ref<VxCallbackPoint>(this));
  return value;
}

double VxCallbackPoint::set_y(double value) {
  VxBasePoint::set_y(value);
  if (!_setYCallback.isNull()) rt::callWith(_setYCallback, rt::Ref<VxCallbackPoint>(this));
  return value;
}

void VxCallbackPoint::destroy() {
  VxBasePoint::destroy();
  // Drops the references to the callbacks, so the point no longer keeps alive what they hold. With
  // all three null, later writes run no callback.
  _setXCallback = rt::Value();
  _setYCallback = rt::Value();
  _setXYCallback = rt::Value();
}

// ---- VxPoint: pool and properties ----

const VxPoint& VxPoint::_point1() { return statics().point1; }
const VxPoint& VxPoint::_point2() { return statics().point2; }
const VxPoint& VxPoint::_point3() { return statics().point3; }

// Writes each axis on its own, so VxCallbackPoint::set, the method that runs the combined
// callback, takes no part.
VxPoint VxPoint::set(double x, double y) const {
  p_->set_x(x);
  p_->set_y(y);
  return *this;
}

// ---- arithmetic and copying ----

VxPoint VxPoint::add(double x, double y) const {
  VxBasePoint& o = *p_;
  o.set_x(o.x + x);
  o.set_y(o.y + y);
  return *this;
}

VxPoint VxPoint::addPoint(const VxPoint& point) const {
  VxBasePoint& o = *p_;
  // Both values are read before the first write, so the result does not depend on what the first
  // setter does. The argument is released only after its last use; subtractPoint, scalePoint and
  // copyFrom keep the same order.
  double px = point->x, py = point->y;
  o.set_x(o.x + px);
  o.set_y(o.y + py);
  point->putWeak();
  return *this;
}

VxPoint VxPoint::subtract(double x, double y) const {
  VxBasePoint& o = *p_;
  o.set_x(o.x - x);
  o.set_y(o.y - y);
  return *this;
}

VxPoint VxPoint::subtractPoint(const VxPoint& point) const {
  VxBasePoint& o = *p_;
  double px = point->x, py = point->y;
  o.set_x(o.x - px);
  o.set_y(o.y - py);
  point->putWeak();
  return *this;
}

VxPoint VxPoint::scale(double x, double y) const {
  VxBasePoint& o = *p_;
  o.set_x(x * o.x);
  o.set_y(y * o.y);
  return *this;
}

VxPoint VxPoint::scalePoint(const VxPoint& point) const {
  VxBasePoint& o = *p_;
  double px = point->x, py = point->y;
  o.set_x(px * o.x);
  o.set_y(py * o.y);
  point->putWeak();
  return *this;
}

VxPoint VxPoint::copyFrom(const VxPoint& point) const {
  VxBasePoint& o = *p_;
  double px = point->x, py = point->y;
  o.set_x(px);
  o.set_y(py);
  point->putWeak();
  return *this;
}

VxPoint VxPoint::floor() const {
  VxBasePoint& o = *p_;
  o.set_x(rt::floorInt(o.x));
  o.set_y(rt::floorInt(o.y));
  return *this;
}

VxPoint VxPoint::ceil() const {
  VxBasePoint& o = *p_;
  o.set_x(rt::ceilInt(o.x));
  o.set_y(rt::ceilInt(o.y));
  return *this;
}

VxPoint VxPoint::round() const {
  VxBasePoint& o = *p_;
  o.set_x(rt::roundInt(o.x));
  o.set_y(rt::roundInt(o.y));
  return *this;
}

VxPoint VxPoint::negate() const {
  VxBasePoint& o = *p_;
  o.set_x(o.x * -1);
  o.set_y(o.y * -1);
  return *this;
}

VxPoint VxPoint::zero() const {
  VxBasePoint& o = *p_;
  // The inner call runs first, so y is cleared before x, and x takes the value that set_y returns.
  o.set_x(o.set_y(0));
  return *this;
}

VxPoint VxPoint::copyTo(const VxPoint& point) const {
  double x = p_->x, y = p_->y;
  VxPoint out = newPoint(point);
  out->set_x(x);
  out->set_y(y);
  return out;
}

// These four leave this point alone by working on what clone returns. In the first two, addPoint
// and subtractPoint release a weak argument.
VxPoint VxPoint::addNew(const VxPoint& point) const { return clone().addPoint(point); }
VxPoint VxPoint::subtractNew(const VxPoint& point) const { return clone().subtractPoint(point); }
VxPoint VxPoint::scaleNew(double k) const { return clone().scale(k); }
VxPoint VxPoint::negateNew() const { return clone().negate(); }

// ---- tests ----

bool VxPoint::isZero() const { return nearZero(p_->x, p_->y); }

bool VxPoint::isValid() const {
  double x = p_->x, y = p_->y;
  // False for the NaN pair that a failed intersection stores, and for the infinities that divideOp
  // gives when a nonzero coordinate is divided by 0.
  return !std::isnan(x) && !std::isnan(y) && std::isfinite(x) && std::isfinite(y);
}

bool VxPoint::inCoords(double left, double top, double width, double height) const {
  return VxMath::pointInCoordinates(p_->x, p_->y, left, top, width, height);
}

bool VxPoint::inRect(const rt::Ref<VxRect>& rect) const { return VxMath::pointInVxRect(p_->x, p_->y, rect); }

// ---- operator functions ----

VxPoint VxPoint::plusOp(const VxPoint& a, const VxPoint& b) {
  double x = a->x + b->x, y = a->y + b->y;
  // The result is taken from the pool before the operands go back, so it cannot be the same object
  // as a weak a or b.
  VxPoint out = get(x, y);
  a->putWeak();
  b->putWeak();
  return out;
}

VxPoint VxPoint::minusOp(const VxPoint& a, const VxPoint& b) {
  double x = a->x - b->x, y = a->y - b->y;
  VxPoint out = get(x, y);
  a->putWeak();
  b->putWeak();
  return out;
}

VxPoint VxPoint::scaleOp(const VxPoint& a, double k) { return flashResult(a, k * a->x, k * a->y, a); }
VxPoint VxPoint::divideOp(const VxPoint& a, double k) { return flashResult(a, a->x / k, a->y / k, a); }
// Unlike plusOp, this changes a itself and returns it, so only b is released.
VxPoint VxPoint::plusEqualOp(const VxPoint& a, const VxPoint& b) { return a.addPoint(b); }
VxPoint VxPoint::minusEqualOp(const VxPoint& a, const VxPoint& b) { return a.subtractPoint(b); }

VxPoint VxPoint::flashResult(const VxPoint&, double x, double y, const VxPoint& release) {
  VxPoint out = get(x, y);
  release->putWeak();
  return out;
}

// ---- geometry: derived properties ----

double VxPoint::get_length() const { return std::sqrt(p_->x * p_->x + p_->y * p_->y); }

double VxPoint::set_length(double value) const {
  VxBasePoint& o = *p_;
  // A near-zero vector has no direction to stretch and stays as it is, though the requested value
  // is still returned. Otherwise the angle is kept: (3, 4) set to 10 becomes (6, 8), and a
  // negative value makes it point the opposite way.
  if (!nearZero(o.x, o.y)) {
    double a = std::atan2(o.y, o.x);
    o.set_x(std::cos(a) * value);
    o.set_y(std::sin(a) * value);
  }
  return value;
}

double VxPoint::get_lengthSquared() const { return p_->x * p_->x + p_->y * p_->y; }

double VxPoint::get_radians() const { return std::atan2(p_->y, p_->x); }

double VxPoint::set_radians(double value) const {
  // Taken before set_x, which would otherwise change the length used for y.
  double r = get_length();
  p_->set_x(std::cos(value) * r);
  p_->set_y(std::sin(value) * r);
  return value;
}

// Runs from -180 to 180, with 0 along positive x and positive angles turning towards positive y.
double VxPoint::get_degrees() const { return kToDeg * std::atan2(p_->y, p_->x); }

double VxPoint::set_degrees(double value) const {
  double a = kToRad * value;
  double r = get_length();
  p_->set_x(std::cos(a) * r);
  p_->set_y(std::sin(a) * r);
  return value;
}

double VxPoint::get_dx() const {
  double x = p_->x, y = p_->y;
  // A near-zero vector gives 0 here and in get_dy instead of a division by 0. For (3, 4) the
  // results are 0.6 here and 0.8 there.
  return nearZero(x, y) ? 0 : x / std::sqrt(x * x + y * y);
}

double VxPoint::get_dy() const {
  double x = p_->x, y = p_->y;
  return nearZero(x, y) ? 0 : y / std::sqrt(x * x + y * y);
}

// ---- distances and angles ----

double VxPoint::distanceTo(const VxPoint& point) const {
  double dx = p_->x - point->x, dy = p_->y - point->y;
  point->putWeak();
  return std::sqrt(dx * dx + dy * dy);
}

double VxPoint::dist(const VxPoint& point) const {
  double dx = point->x - p_->x, dy = point->y - p_->y;
  point->putWeak();
  return std::sqrt(dx * dx + dy * dy);
}

// Saves the square root, so compare the result with a squared limit, such as 25 for a distance of
// 5.
double VxPoint::distSquared(const VxPoint& point) const {
  double dx = point->x - p_->x, dy = point->y - p_->y;
  point->putWeak();
  return dx * dx + dy * dy;
}

// The direction from this point to the argument; radiansFrom swaps the ends, which turns the
// result by half a circle. From (0, 0) to (0, 2) this gives pi / 2 and radiansFrom gives -pi / 2.
double VxPoint::radiansTo(const VxPoint& point) const { return std::atan2(point->y - p_->y, point->x - p_->x); }
double VxPoint::radiansFrom(const VxPoint& point) const { return std::atan2(p_->y - point->y, p_->x - point->x); }
double VxPoint::degreesTo(const VxPoint& point) const { return kToDeg * radiansTo(point); }
double VxPoint::degreesFrom(const VxPoint& point) const { return kToDeg * radiansFrom(point); }

double VxPoint::radiansBetween(const VxPoint& p) const {
  // The dot product over the product of the lengths is the cosine of the angle, so the result lies
  // between 0 and pi and does not tell which vector comes first. A vector of length 0 makes this 0
  // / 0, and the result is NaN.
  double r = std::acos((p_->x * p->x + p_->y * p->y) / (p.get_length() * get_length()));
  p->putWeak();
  return r;
}

double VxPoint::degreesBetween(const VxPoint& p) const {
  double r = kToDeg * std::acos((p_->x * p->x + p_->y * p->y) / (p.get_length() * get_length()));
  p->putWeak();
  return r;
}

// Returns a heading in degrees: with y pointing down, up is 0, right is 90, down is 180 and left
// is -90. A simple ratio replaces the arctangent, so headings between the multiples of 45 degrees
// can be a few degrees off; degreesTo uses the real arctangent and measures from positive x.
double VxPoint::angleBetween(const VxPoint& point) const {
  double dx = point->x - p_->x, dy = point->y - p_->y;
  double result = 0;
  // Equal points would divide 0 by 0 below, so they keep the result 0.
  if (dx != 0 || dy != 0) {
    double c1 = kPi * 0.25;
    double c2 = c1 * 3;
    double ay = dy < 0 ? -dy : dy;
    // The ratio runs from -1 to 1 and moves the angle by up to 45 degrees around 45 or 135. For dx
    // 2 and dy 1 it is 1/3, so a is 45 - 15 = 30 degrees, where the arctangent gives about 26.6,
    // and the result is 120.
    double a = dx >= 0 ? c1 - ((dx - ay) / (ay + dx)) * c1 : c2 - ((ay + dx) / (ay - dx)) * c1;
    if (dy < 0) a = -a;
    a = kToDeg * a;
    // Moves the zero from right to up while keeping the result within -180 to 180: straight left
    // has a = 180, which becomes 180 - 270 = -90.
    result = a > 90 ? a - 270 : a + 90;
  }
  point->putWeak();
  return result;
}

// ---- products and tests ----

double VxPoint::dotProduct(const VxPoint& p) const {
  double r = dotProductWeak(p);
  p->putWeak();
  return r;
}

double VxPoint::dotProductWeak(const VxPoint& p) const { return p_->x * p->x + p_->y * p->y; }

double VxPoint::dotProdWithNormalizing(const VxPoint& p) const {
  // The argument is copied into a work point so that normalising does not alter it. The result is
  // the extent of this vector along p's direction: (3, 4) with (10, 0) gives 3. This point must
  // not be _point1 itself, which is overwritten before the product is formed.
  const VxPoint& n = _point1();
  n.set(p->x, p->y);
  n.normalize();
  p->putWeak();
  return p_->x * n->x + p_->y * n->y;
}

double VxPoint::crossProductLength(const VxPoint& p) const {
  double r = crossProductLengthWeak(p);
  p->putWeak();
  return r;
}

// The z part of the 3D cross product, positive when p lies clockwise from this vector on a screen
// with y down: (1, 0) with (0, 1) gives 1. perpProductWeak is the same value negated.
double VxPoint::crossProductLengthWeak(const VxPoint& p) const { return p_->x * p->y - p_->y * p->x; }

double VxPoint::perpProduct(const VxPoint& p) const {
  double r = perpProductWeak(p);
  p->putWeak();
  return r;
}

double VxPoint::perpProductWeak(const VxPoint& p) const { return p_->y * p->x - p_->x * p->y; }

bool VxPoint::isNormalized() const {
  // Near 1 the squared length can be compared directly, which needs no root.
  return std::fabs(p_->x * p_->x + p_->y * p_->y - 1) < EPSILON_SQUARED;
}

bool VxPoint::isParallel(const VxPoint& p) const {
  bool r = isParallelWeak(p);
  p->putWeak();
  return r;
}

bool VxPoint::isParallelWeak(const VxPoint& p) const {
  // The product is not divided by the lengths, so the tolerance is absolute: long vectors must be
  // closer to parallel than short ones, and a zero vector counts as parallel to any finite one.
  return std::fabs(p_->x * p->y - p_->y * p->x) < EPSILON_SQUARED;
}

bool VxPoint::isPerpendicular(const VxPoint& p) const {
  // The tolerance is absolute here too, so a zero vector is also perpendicular to any finite one.
  bool r = std::fabs(p_->x * p->x + p_->y * p->y) < EPSILON_SQUARED;
  p->putWeak();
  return r;
}

// ---- rotation and polar form ----

VxPoint VxPoint::rotateByRadians(double radians) const {
  return rotateWithTrig(std::sin(radians), std::cos(radians));
}

VxPoint VxPoint::rotateByDegrees(double degrees) const { return rotateByRadians(kToRad * degrees); }

// Takes the sine first, whereas VxMatrix::rotateWithTrig takes the cosine first. Both are doubles,
// so the compiler does not notice swapped arguments.
VxPoint VxPoint::rotateWithTrig(double s, double c) const {
  VxBasePoint& o = *p_;
  // The old x is still needed for y after set_x has replaced it. With s = 1 and c = 0, (1, 0)
  // becomes (0, 1).
  double x0 = o.x;
  o.set_x(o.x * c - o.y * s);
  o.set_y(o.y * c + x0 * s);
  return *this;
}

VxPoint VxPoint::pivotRadians(const VxPoint& pivot, double radians) const {
  // Turns the offset from the pivot in polar form and then adds the pivot back: (3, 2) around (1,
  // 2) by pi / 2 has offset (2, 0) and radius 2, so it lands on (1, 4). The pivot is read again
  // after the work point is written, so it must not be _point1.
  const VxPoint& d = _point1();
  d.set(p_->x, p_->y);
  d.set(d->x - pivot->x, d->y - pivot->y);
  double theta = std::atan2(d->y, d->x) + radians;
  double r = std::sqrt(d->x * d->x + d->y * d->y);
  d.set(std::cos(theta) * r, std::sin(theta) * r);
  double x = pivot->x + d->x, y = pivot->y + d->y;
  p_->set_x(x);
  p_->set_y(y);
  pivot->putWeak();
  return *this;
}

VxPoint VxPoint::pivotDegrees(const VxPoint& pivot, double degrees) const {
  return pivotRadians(pivot, kToRad * degrees);
}

VxPoint VxPoint::setPolarRadians(double length, double radians) const {
  p_->set_x(std::cos(radians) * length);
  p_->set_y(std::sin(radians) * length);
  return *this;
}

VxPoint VxPoint::setPolarDegrees(double length, double degrees) const {
  return setPolarRadians(length, kToRad * degrees);
}

// ---- normalisation, normals, projections ----

VxPoint VxPoint::normalize() const {
  VxBasePoint& o = *p_;
  // Scaling a zero vector by 1 / 0 would give NaN, so a near-zero one is left unchanged. Callers
  // therefore cannot count on a length of 1 afterwards.
  if (nearZero(o.x, o.y)) return *this;
  double m = 1 / std::sqrt(o.x * o.x + o.y * o.y);
  o.set_x(o.x * m);
  o.set_y(o.y * m);
  return *this;
}

VxPoint VxPoint::truncate(double max) const {
  VxBasePoint& o = *p_;
  double len = std::sqrt(o.x * o.x + o.y * o.y);
  // The NaN test is separate because len > NaN is false; it lets a NaN limit reach the result
  // instead of being ignored. With max 5, (6, 8) has length 10 and becomes (3, 4).
  double l = (len > max || std::isnan(max)) ? max : len;
  if (nearZero(o.x, o.y)) return *this;
  double a = std::atan2(o.y, o.x);
  o.set_x(std::cos(a) * l);
  o.set_y(std::sin(a) * l);
  return *this;
}

VxPoint VxPoint::leftNormal(const VxPoint& vec) const {
  double x = p_->x, y = p_->y;
  VxPoint out = newPoint(vec);
  // Both coordinates were copied out beforehand, so vec may be this point itself. For (1, 0) the
  // result is (0, -1), which is up on a screen with y down; rightNormal gives (0, 1).
  out->set_x(y);
  out->set_y(-x);
  return out;
}

VxPoint VxPoint::rightNormal(const VxPoint& vec) const {
  double x = p_->x, y = p_->y;
  VxPoint out = newPoint(vec);
  out->set_x(-y);
  out->set_y(x);
  return out;
}

VxPoint VxPoint::projectTo(const VxPoint& v, const VxPoint& proj) const {
  double vx = v->x, vy = v->y;
  double d = p_->x * vx + p_->y * vy;
  double l = vx * vx + vy * vy;
  // Dividing by the squared length means v need not be a unit vector: (3, 4) on (2, 0) has d = 6
  // and l = 4 and gives (3, 0). A zero v makes both coordinates NaN.
  double x = (d * vx) / l, y = (d * vy) / l;
  VxPoint out = newPoint(proj);
  out->set_x(x);
  out->set_y(y);
  v->putWeak();
  return out;
}

VxPoint VxPoint::projectToNormalized(const VxPoint& v, const VxPoint& proj) const {
  VxPoint out = projectToNormalizedWeak(v, proj);
  v->putWeak();
  return out;
}

VxPoint VxPoint::projectToNormalizedWeak(const VxPoint& v, const VxPoint& proj) const {
  // Expects v to have length 1, because no length is divided out: (3, 4) on (1, 0) gives (3, 0),
  // but on (2, 0) it gives (12, 0).
  double vx = v->x, vy = v->y;
  double d = p_->x * vx + p_->y * vy;
  double x = d * vx, y = d * vy;
  VxPoint out = newPoint(proj);
  out->set_x(x);
  out->set_y(y);
  return out;
}

// ---- lines, sides, bounces ----

double VxPoint::ratio(const VxPoint& a, const VxPoint& b, const VxPoint& v) const {
  double t = ratioWeak(a, b, v);
  a->putWeak();
  b->putWeak();
  v->putWeak();
  return t;
}

// Solves a + t * this = b + s * v for t, taking this point and v as directions. With this = (4,
// 0), a = (0, 0), b = (1, -1) and v = (0, 2), the offset d is (1, -1) and t = -2 / -8 = 0.25, so
// the lines cross at (1, 0).
double VxPoint::ratioWeak(const VxPoint& a, const VxPoint& b, const VxPoint& v) const {
  double x = p_->x, y = p_->y, vx = v->x, vy = v->y;
  // The divisor at the end is this cross product with its sign turned, so parallel directions are
  // rejected before dividing. NaN marks the failure because 0 is a valid ratio, for lines that
  // cross at a.
  if (std::fabs(x * vy - y * vx) < EPSILON_SQUARED) return kNaN;
  if (x * x + y * y < EPSILON_SQUARED) return kNaN;
  if (vx * vx + vy * vy < EPSILON_SQUARED) return kNaN;
  const VxPoint& d = _point1();
  d.set(b->x - a->x, b->y - a->y);
  return (vx * d->y - vy * d->x) / (vx * y - vy * x);
}

VxPoint VxPoint::findIntersection(const VxPoint& a, const VxPoint& b, const VxPoint& v,
                                  const VxPoint& intersection) const {
  // Uses the Weak variant because a is read again below and must not be back in the pool yet. That
  // later read also means that a must not be _point1, which ratioWeak overwrites.
  double t = ratioWeak(a, b, v);
  VxPoint out = newPoint(intersection);
  double x = kNaN, y = kNaN;
  if (!std::isnan(t)) {
    x = t * p_->x + a->x;
    y = t * p_->y + a->y;
  }
  out->set_x(x);
  out->set_y(y);
  a->putWeak();
  b->putWeak();
  v->putWeak();
  return out;
}

VxPoint VxPoint::findIntersectionInBounds(const VxPoint& a, const VxPoint& b, const VxPoint& v,
                                          const VxPoint& intersection) const {
  VxPoint out = newPoint(intersection);
  double t1 = ratioWeak(a, b, v);
  // The same crossing measured along v, with the two lines exchanged. For the numbers given at
  // ratioWeak it is 4 / 8 = 0.5, so that crossing is within bounds.
  double t2 = v.ratioWeak(b, a, *this);
  double x = kNaN, y = kNaN;
  // The segments run from a along this vector and from b along v. A crossing at the start of
  // either one is a miss, while one at its end is a hit.
  if (!std::isnan(t1) && !std::isnan(t2) && t1 > 0 && t1 <= 1 && t2 > 0 && t2 <= 1) {
    x = t1 * p_->x + a->x;
    y = t1 * p_->y + a->y;
  }
  out->set_x(x);
  out->set_y(y);
  a->putWeak();
  b->putWeak();
  v->putWeak();
  return out;
}

int32_t VxPoint::sign(const VxPoint& a, const VxPoint& b) const {
  double x = p_->x, y = p_->y;
  // The cross product of the offsets to a and b, whose sign tells the turn from one to the other:
  // seen from (0, 0), a = (1, 0) and b = (0, 1) give 1, and swapping them gives -1.
  double s = (a->x - x) * (b->y - y) - (a->y - y) * (b->x - x);
  a->putWeak();
  b->putWeak();
  // Three points on one line end here; the division below would be 0 / 0 for them.
  if (s == 0) return 0;
  return rt::roundInt(s / std::fabs(s));
}

VxPoint VxPoint::bounce(const VxPoint& normal, double bounceCoeff) const {
  VxBasePoint& o = *p_;
  double nx = normal->x, ny = normal->y;
  // The part along the normal is taken away bounceCoeff + 1 times. (3, 4) with normal (0, -1) and
  // coefficient 1 has d = -8 and becomes (3, -4); coefficient 0 gives (3, 0), with nothing thrown
  // back. The normal must have length 1 for this to hold.
  double d = (o.x * nx + o.y * ny) * (bounceCoeff + 1);
  o.set_x(o.x - nx * d);
  o.set_y(o.y - ny * d);
  normal->putWeak();
  return *this;
}

VxPoint VxPoint::bounceWithFriction(const VxPoint& normal, double bounceCoeff, double friction) const {
  // Tangent, along and across are needed together, so each has a work point of its own. This point
  // must not be _point1 or _point3, which are written before its last read.
  const VxPoint& tangent = _point3();
  tangent.set(-normal->y, normal->x);
  const VxPoint& along = projectToNormalizedWeak(tangent, _point1());
  const VxPoint& across = projectToNormalizedWeak(normal, _point2());
  // The friction value multiplies the part along the surface, so 1 keeps that part and 0 removes
  // it. (3, 4) with normal (0, -1), coefficient 0.5 and friction 1 splits into (3, 0) and (0, 4)
  // and gives (3, -2).
  double x = along->x * friction - across->x * bounceCoeff;
  double y = along->y * friction - across->y * bounceCoeff;
  p_->set_x(x);
  p_->set_y(y);
  normal->putWeak();
  return *this;
}

// ---- by name ----

RT_REGISTER(VxBasePoint)
void VxBasePoint::bind(rt::ClassBuilder<VxBasePoint>& c) {
  c.field("x", &VxBasePoint::x).property(nullptr, &VxBasePoint::set_x);
  c.field("y", &VxBasePoint::y).property(nullptr, &VxBasePoint::set_y);
  c.field("_weak", &VxBasePoint::_weak);
  c.field("_inPool", &VxBasePoint::_inPool);
  c.method("set", &VxBasePoint::set, {{"x", 0}, {"y", 0}});
  c.method("put", &VxBasePoint::put);
  c.method("set_x", &VxBasePoint::set_x, {"value"});
  c.method("set_y", &VxBasePoint::set_y, {"value"});
  c.method("equals", &VxBasePoint::equals, {"point"});
  c.method("putWeak", &VxBasePoint::putWeak);
  c.method("destroy", &VxBasePoint::destroy);
  c.method("toString", &VxBasePoint::toString);
  // Binds the address of the handle held in the statics, which stays valid because they are never
  // destroyed. The call also creates the pool if nothing has asked for it yet.
  c.staticField("pool", &pool());
  c.staticMethod("get", &VxBasePoint::get, {{"x", 0}, {"y", 0}});
  c.staticMethod("weak", &VxBasePoint::weak, {{"x", 0}, {"y", 0}});
  c.constructor<double, double>({{"x", 0}, {"y", 0}});
}

RT_REGISTER(VxCallbackPoint)
void VxCallbackPoint::bind(rt::ClassBuilder<VxCallbackPoint>& c) {
  c.field("_setXCallback", &VxCallbackPoint::_setXCallback).unlisted();
  c.field("_setYCallback", &VxCallbackPoint::_setYCallback).unlisted();
  c.field("_setXYCallback", &VxCallbackPoint::_setXYCallback).unlisted();
  c.method("set", &VxCallbackPoint::set, {{"x", 0}, {"y", 0}});
  c.method("put", &VxCallbackPoint::put);
  c.method("set_x", &VxCallbackPoint::set_x, {"value"});
  c.method("set_y", &VxCallbackPoint::set_y, {"value"});
  c.method("destroy", &VxCallbackPoint::destroy);
  c.constructor<rt::Value, rt::Value, rt::Value>({"setXCallback", "setYCallback", "setXYCallback"});
}

namespace {

// A display-kit point reached by name: its x and y read and written as properties.
struct FlashCoordinate {
  rt::Value target;
  const char* name;
  // Nothing is cached: each conversion to double looks the property up again.
  operator double() const { return rt::Reflect::getProperty(target, name).toFloat(); }
  // The value must arrive as a double. Assigning one FlashCoordinate to another would pick the
  // implicit copy assignment, which replaces target and name and writes nothing to the object.
  FlashCoordinate& operator=(double v) {
    rt::Reflect::setProperty(target, name, rt::Value::exactFloat(v));
    return *this;
  }
};
struct FlashFields {
  FlashCoordinate x, y;
};
struct FlashPoint {
  explicit FlashPoint(const rt::Value& v) : fields{{v, "x"}, {v, "y"}} {}
  FlashFields* operator->() const {
    // The constructor lets null through, and the error is raised at the first field access.
    // Testing x alone is enough, since both fields are built from the same value.
    if (fields.x.target.isNull()) rt::throwNullObject();
    return &fields;
  }
  // Mutable because operator-> is const and yet hands out fields that can be assigned.
  mutable FlashFields fields;
};

// The point type's functions as statics taking the point first.
class VxPoint_Impl_ : public rt::Object {
  RT_CLASS(VxPoint_Impl_, rt::Object, "vexel.math._VxPoint.VxPoint_Impl_")
};

using P = VxPoint;
using R = rt::Ref<VxRect>;
// By name the matrix is any display-kit matrix, VxMatrix among them.
using M = rt::Ref<prism::Matrix>;
using V = rt::Value;

}  // namespace

RT_REGISTER(VxPoint_Impl_)
void VxPoint_Impl_::bind(rt::ClassBuilder<VxPoint_Impl_>& c) {
  const rt::Param x0{"x", 0}, y0{"y", 0};
  // Pool and properties.
  c.staticMethod("get", +[](double x, double y) { return P::get(x, y); }, {x0, y0});
  // The leading + turns the lambda into a plain function pointer, which works only while it
  // captures nothing.
  c.staticMethod("weak", +[](double x, double y) { return P::weak(x, y); }, {x0, y0});
  c.staticMethod("_new", +[](double x, double y) { return P::_new(x, y); }, {x0, y0});
  c.staticMethod("set", +[](P p, double x, double y) { return p.set(x, y); }, {"this", x0, y0});
  c.staticMethod("get_x", +[](P p) { return p.get_x(); }, {"this"});
  c.staticMethod("set_x", +[](P p, double v) { return p.set_x(v); }, {"this", "x"});
  c.staticMethod("get_y", +[](P p) { return p.get_y(); }, {"this"});
  c.staticMethod("set_y", +[](P p, double v) { return p.set_y(v); }, {"this", "y"});
  // Arithmetic and copying.
  c.staticMethod("add", +[](P p, double x, double y) { return p.add(x, y); }, {"this", x0, y0});
  c.staticMethod("addPoint", +[](P p, P q) { return p.addPoint(q); }, {"this", "point"});
  c.staticMethod("subtract", +[](P p, double x, double y) { return p.subtract(x, y); }, {"this", x0, y0});
  c.staticMethod("subtractPoint", +[](P p, P q) { return p.subtractPoint(q); }, {"this", "point"});
  // Here y is a dynamic value because a double cannot be null. A null y takes the value of x, so
  // (3, 4) scaled by 2 becomes (6, 8).
  c.staticMethod("scale", +[](P p, double x, V y) { return p.scale(x, y.isNull() ? x : y.toFloat()); },
                 {"this", "x", "y"});
  c.staticMethod("scalePoint", +[](P p, P q) { return p.scalePoint(q); }, {"this", "point"});
  c.staticMethod("copyFrom", +[](P p, P q) { return p.copyFrom(q); }, {"this", "point"});
  c.staticMethod("copyFromFlash", +[](P p, V q) { return p.copyFromFlash(FlashPoint(q)); }, {"this", "point"});
  c.staticMethod("floor", +[](P p) { return p.floor(); }, {"this"});
  c.staticMethod("ceil", +[](P p) { return p.ceil(); }, {"this"});
  c.staticMethod("round", +[](P p) { return p.round(); }, {"this"});
  c.staticMethod("negate", +[](P p) { return p.negate(); }, {"this"});
  c.staticMethod("zero", +[](P p) { return p.zero(); }, {"this"});
  c.staticMethod("clone", +[](P p, P q) { return p.clone(q); }, {"this", "point"});
  c.staticMethod("copyTo", +[](P p, P q) { return p.copyTo(q); }, {"this", "point"});
  c.staticMethod("copyToFlash", +[](P p, V q) {
    double x = p->x, y = p->y;
    // Without a target, a new display-kit point is made; it does not come from the point pool.
    // Otherwise q itself is changed and returned.
    if (q.isNull()) q = V(rt::make<prism::Point>(0.0, 0.0));
    FlashPoint f(q);
    f->x = x;
    f->y = y;
    return q;
  }, {"this", "point"});
  c.staticMethod("addToFlash", +[](P p, V q) {
    // A null q is not replaced here, unlike in copyToFlash: the first f-> raises the null-object
    // error before anything is written.
    FlashPoint f(q);
    double x = p->x, y = p->y;
    f->x = x + f->x;
    f->y = y + f->y;
    return q;
  }, {"this", "point"});
  c.staticMethod("subtractFromFlash", +[](P p, V q) {
    FlashPoint f(q);
    double x = p->x, y = p->y;
    // The display-kit point is the left operand: (5, 5) less a point at (2, 1) leaves (3, 4) in q.
    f->x = f->x - x;
    f->y = f->y - y;
    return q;
  }, {"this", "point"});
  c.staticMethod("addNew", +[](P p, P q) { return p.addNew(q); }, {"this", "point"});
  c.staticMethod("subtractNew", +[](P p, P q) { return p.subtractNew(q); }, {"this", "point"});
  c.staticMethod("scaleNew", +[](P p, double k) { return p.scaleNew(k); }, {"this", "k"});
  c.staticMethod("negateNew", +[](P p) { return p.negateNew(); }, {"this"});
  c.staticMethod("isZero", +[](P p) { return p.isZero(); }, {"this"});
  c.staticMethod("isValid", +[](P p) { return p.isValid(); }, {"this"});
  c.staticMethod("inCoords", +[](P p, double l, double t, double w, double h) { return p.inCoords(l, t, w, h); },
                 {"this", "xMin", "yMin", "width", "height"});
  c.staticMethod("inRect", +[](P p, R r) { return p.inRect(r); }, {"this", "rect"});
  c.staticMethod("plusOp", +[](P a, P b) { return P::plusOp(a, b); }, {"a", "b"});
  c.staticMethod("minusOp", +[](P a, P b) { return P::minusOp(a, b); }, {"a", "b"});
  c.staticMethod("scaleOp", +[](P a, double k) { return P::scaleOp(a, k); }, {"a", "b"});
  c.staticMethod("divideOp", +[](P a, double k) { return P::divideOp(a, k); }, {"a", "b"});
  c.staticMethod("plusEqualOp", +[](P a, P b) { return P::plusEqualOp(a, b); }, {"a", "b"});
  c.staticMethod("minusEqualOp", +[](P a, P b) { return P::minusEqualOp(a, b); }, {"a", "b"});
  c.staticMethod("scaleEqualOp", +[](P a, double k) { return P::scaleEqualOp(a, k); }, {"a", "b"});
  c.staticMethod("plusFlashOp", +[](P a, V b) { return P::plusFlashOp(a, FlashPoint(b)); }, {"a", "b"});
  c.staticMethod("minusFlashOp", +[](P a, V b) { return P::minusFlashOp(a, FlashPoint(b)); }, {"a", "b"});
  c.staticMethod("minusFlashOp2", +[](V a, P b) { return P::minusFlashOp2(FlashPoint(a), b); }, {"a", "b"});
  c.staticMethod("plusEqualFlashOp", +[](P a, V b) { return P::plusEqualFlashOp(a, FlashPoint(b)); }, {"a", "b"});
  c.staticMethod("minusEqualFlashOp", +[](P a, V b) { return P::minusEqualFlashOp(a, FlashPoint(b)); }, {"a", "b"});
  // Geometry: derived properties.
  c.staticMethod("get_length", +[](P p) { return p.get_length(); }, {"this"});
  c.staticMethod("set_length", +[](P p, double v) { return p.set_length(v); }, {"this", "l"});
  c.staticMethod("get_lengthSquared", +[](P p) { return p.get_lengthSquared(); }, {"this"});
  c.staticMethod("get_radians", +[](P p) { return p.get_radians(); }, {"this"});
  c.staticMethod("set_radians", +[](P p, double v) { return p.set_radians(v); }, {"this", "rads"});
  c.staticMethod("get_degrees", +[](P p) { return p.get_degrees(); }, {"this"});
  c.staticMethod("set_degrees", +[](P p, double v) { return p.set_degrees(v); }, {"this", "degs"});
  c.staticMethod("get_dx", +[](P p) { return p.get_dx(); }, {"this"});
  c.staticMethod("get_dy", +[](P p) { return p.get_dy(); }, {"this"});
  c.staticMethod("get_lx", +[](P p) { return p.get_lx(); }, {"this"});
  c.staticMethod("get_ly", +[](P p) { return p.get_ly(); }, {"this"});
  c.staticMethod("get_rx", +[](P p) { return p.get_rx(); }, {"this"});
  c.staticMethod("get_ry", +[](P p) { return p.get_ry(); }, {"this"});
  // Distances and angles.
  c.staticMethod("distanceTo", +[](P p, P q) { return p.distanceTo(q); }, {"this", "point"});
  c.staticMethod("dist", +[](P p, P q) { return p.dist(q); }, {"this", "p"});
  c.staticMethod("distSquared", +[](P p, P q) { return p.distSquared(q); }, {"this", "p"});
  c.staticMethod("radiansTo", +[](P p, P q) { return p.radiansTo(q); }, {"this", "point"});
  c.staticMethod("radiansFrom", +[](P p, P q) { return p.radiansFrom(q); }, {"this", "point"});
  c.staticMethod("degreesTo", +[](P p, P q) { return p.degreesTo(q); }, {"this", "point"});
  c.staticMethod("degreesFrom", +[](P p, P q) { return p.degreesFrom(q); }, {"this", "point"});
  c.staticMethod("radiansBetween", +[](P p, P q) { return p.radiansBetween(q); }, {"this", "p"});
  c.staticMethod("degreesBetween", +[](P p, P q) { return p.degreesBetween(q); }, {"this", "p"});
  c.staticMethod("angleBetween", +[](P p, P q) { return p.angleBetween(q); }, {"this", "point"});
  // Products and tests.
  c.staticMethod("dotProduct", +[](P p, P q) { return p.dotProduct(q); }, {"this", "p"});
  c.staticMethod("dot", +[](P p, P q) { return p.dot(q); }, {"this", "p"});
  c.staticMethod("dotProductWeak", +[](P p, P q) { return p.dotProductWeak(q); }, {"this", "p"});
  c.staticMethod("dotProdWithNormalizing", +[](P p, P q) { return p.dotProdWithNormalizing(q); }, {"this", "p"});
  c.staticMethod("crossProductLength", +[](P p, P q) { return p.crossProductLength(q); }, {"this", "p"});
  c.staticMethod("crossProductLengthWeak", +[](P p, P q) { return p.crossProductLengthWeak(q); }, {"this", "p"});
  c.staticMethod("perpProduct", +[](P p, P q) { return p.perpProduct(q); }, {"this", "p"});
  c.staticMethod("perpProductWeak", +[](P p, P q) { return p.perpProductWeak(q); }, {"this", "p"});
  c.staticMethod("isNormalized", +[](P p) { return p.isNormalized(); }, {"this"});
  c.staticMethod("isParallel", +[](P p, P q) { return p.isParallel(q); }, {"this", "p"});
  c.staticMethod("isParallelWeak", +[](P p, P q) { return p.isParallelWeak(q); }, {"this", "p"});
  c.staticMethod("isPerpendicular", +[](P p, P q) { return p.isPerpendicular(q); }, {"this", "p"});
  // Rotation and polar form.
  c.staticMethod("rotateByRadians", +[](P p, double r) { return p.rotateByRadians(r); }, {"this", "rads"});
  c.staticMethod("rotateByDegrees", +[](P p, double d) { return p.rotateByDegrees(d); }, {"this", "degs"});
  // The parameter k is the cosine; the order is that of VxPoint::rotateWithTrig, not that of the
  // matrix.
  c.staticMethod("rotateWithTrig", +[](P p, double s, double k) { return p.rotateWithTrig(s, k); },
                 {"this", "sin", "cos"});
  c.staticMethod("pivotRadians", +[](P p, P q, double r) { return p.pivotRadians(q, r); }, {"this", "pivot", "radians"});
  c.staticMethod("pivotDegrees", +[](P p, P q, double d) { return p.pivotDegrees(q, d); }, {"this", "pivot", "degrees"});
  c.staticMethod("rotate", +[](P p, P q, double d) { return p.rotate(q, d); }, {"this", "pivot", "degrees"});
  c.staticMethod("setPolarRadians", +[](P p, double l, double r) { return p.setPolarRadians(l, r); },
                 {"this", "length", "radians"});
  c.staticMethod("setPolarDegrees", +[](P p, double l, double d) { return p.setPolarDegrees(l, d); },
                 {"this", "length", "degrees"});
  // Normalisation, normals, projections.
  c.staticMethod("normalize", +[](P p) { return p.normalize(); }, {"this"});
  c.staticMethod("truncate", +[](P p, double m) { return p.truncate(m); }, {"this", "max"});
  c.staticMethod("leftNormal", +[](P p, P v) { return p.leftNormal(v); }, {"this", "vec"});
  c.staticMethod("rightNormal", +[](P p, P v) { return p.rightNormal(v); }, {"this", "vec"});
  c.staticMethod("projectTo", +[](P p, P v, P o) { return p.projectTo(v, o); }, {"this", "v", "proj"});
  c.staticMethod("projectToNormalized", +[](P p, P v, P o) { return p.projectToNormalized(v, o); },
                 {"this", "v", "proj"});
  c.staticMethod("projectToNormalizedWeak", +[](P p, P v, P o) { return p.projectToNormalizedWeak(v, o); },
                 {"this", "v", "proj"});
  // Lines, sides, bounces, transforms.
  c.staticMethod("ratio", +[](P p, P a, P b, P v) { return p.ratio(a, b, v); }, {"this", "a", "b", "v"});
  c.staticMethod("ratioWeak", +[](P p, P a, P b, P v) { return p.ratioWeak(a, b, v); }, {"this", "a", "b", "v"});
  // A miss returns a point with NaN coordinates, not null, so callers can tell it from a hit with
  // isValid.
  c.staticMethod("findIntersection", +[](P p, P a, P b, P v, P o) { return p.findIntersection(a, b, v, o); },
                 {"this", "a", "b", "v", "intersection"});
  c.staticMethod("findIntersectionInBounds",
                 +[](P p, P a, P b, P v, P o) { return p.findIntersectionInBounds(a, b, v, o); },
                 {"this", "a", "b", "v", "intersection"});
  c.staticMethod("sign", +[](P p, P a, P b) { return p.sign(a, b); }, {"this", "a", "b"});
  c.staticMethod("bounce", +[](P p, P n, double k) { return p.bounce(n, k); }, {"this", "normal", {"bounceCoeff", 1}});
  // With both numbers left out, the part along the surface is dropped and the rest fully reversed:
  // (3, 4) with normal (0, -1) gives (0, -4).
  c.staticMethod("bounceWithFriction", +[](P p, P n, double k, double f) { return p.bounceWithFriction(n, k, f); },
                 {"this", "normal", {"bounceCoeff", 1}, {"friction", 0}});
  c.staticMethod("transform", +[](P p, M m) { return p.transform(m); }, {"this", "matrix"});
}

}  // namespace vexel::math
