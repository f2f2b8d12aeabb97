#pragma once
// Pooled 2D points.
//
// VxBasePoint is the pooled object; VxPoint is the point type everything else uses: a
// handle to a shared VxBasePoint, never a copy of its coordinates. `p->` reaches the
// object itself (its fields and virtual setters); `p.` calls the point type's
// operations. The two `set`s differ: the object's virtual set (`p->set`) runs a callback
// point's XY callback, the point type's (`p.set`) writes x and y through the setters
// only.
//
// Weak points (VxPoint::weak) return to the pool after their first use as an argument of
// an operation that releases it; each operation documents what it releases.
#include <cstddef>
#include <cstdint>
#include <limits>
#include <typeinfo>

#include "runtime/Convert.h"
#include "runtime/Function.h"
#include "vexel/util/VxPool.h"

namespace vexel::math {

class VxPoint;
class VxRect;

class VxBasePoint : public rt::Object, public util::IVxPooled {
  RT_CLASS(VxBasePoint, rt::Object, "vexel.math.VxBasePoint")
 public:
  double x = 0;
  double y = 0;
  bool _weak = false;
  bool _inPool = false;

  void construct(double x = 0, double y = 0);
  // Whether this is the plain point class, whose coordinate setters do nothing else.
  // In line: a re-shown frame asks it of three points.
  bool isPlain() const { return typeid(*this) == typeid(VxBasePoint); }
  // Sets x and y: a plain point takes them in place, any other through its setters.
  void setInPlace(double x, double y);

  virtual VxPoint set(double x = 0, double y = 0);
  void put() override;
  void destroy() override {}
  virtual double set_x(double value) { x = value; return value; }
  virtual double set_y(double value) { y = value; return value; }

  // Both coordinates within 1e-7; releases point.
  bool equals(const VxPoint& point);
  void putWeak();
  rt::String toString() const override;

  // The point pool; a by-name write of "pool" replaces it.
  static rt::Ref<util::VxPool<VxBasePoint>>& pool();
  static VxPoint get(double x = 0, double y = 0);
  static VxPoint weak(double x = 0, double y = 0);

  // Plain points come from slots in blocks, not one C allocation each: every sprite makes
  // a dozen, and a song makes its notes by the ten thousand. A subclass is allocated
  // alone.
  static void* operator new(std::size_t size);
  static void operator delete(void* block, std::size_t size) noexcept;
};

// A point that calls its owner back after every change; never pooled.
class VxCallbackPoint : public VxBasePoint {
  RT_CLASS(VxCallbackPoint, VxBasePoint, "vexel.math.VxCallbackPoint")
 public:
  // Functions of one VxPoint; their results are ignored.
  rt::Value _setXCallback;
  rt::Value _setYCallback;
  rt::Value _setXYCallback;

  // A null Y or XY callback takes the X callback, when there is one.
  void construct(rt::Value setXCallback, rt::Value setYCallback = {}, rt::Value setXYCallback = {});

  VxPoint set(double x = 0, double y = 0) override;
  void put() override {}
  void destroy() override;
  double set_x(double value) override;
  double set_y(double value) override;
};

class VxPoint {
 public:
  static constexpr double EPSILON = 1e-7;
  // Evaluated in doubles: 9.999999999999998e-15, one unit below 1e-14.
  static constexpr double EPSILON_SQUARED = EPSILON * EPSILON;

  VxPoint() noexcept = default;
  VxPoint(std::nullptr_t) noexcept {}
  VxPoint(rt::Ref<VxBasePoint> p) noexcept : p_(std::move(p)) {}
  template <class U> requires std::is_base_of_v<VxBasePoint, U>
  VxPoint(const rt::Ref<U>& p) noexcept : p_(p) {}

  // The object; throws "Null Object Reference" on a null point.
  VxBasePoint* operator->() const { return p_.operator->(); }
  VxBasePoint& operator*() const { return *p_; }
  VxBasePoint* ptr() const noexcept { return p_.get(); }
  const rt::Ref<VxBasePoint>& ref() const noexcept { return p_; }
  explicit operator bool() const noexcept { return p_.get() != nullptr; }
  // Identity, not coordinates (that is `equals`).
  bool operator==(const VxPoint& o) const noexcept { return p_.get() == o.p_.get(); }
  bool operator==(std::nullptr_t) const noexcept { return !p_; }

  // ---- pool and properties ----
  static VxPoint get(double x = 0, double y = 0) { return VxBasePoint::get(x, y); }
  static VxPoint weak(double x = 0, double y = 0) { return VxBasePoint::weak(x, y); }
  static VxPoint _new(double x = 0, double y = 0) { return get(x, y); }
  // Writes x, then y, through the object's setters; never the object's own set.
  VxPoint set(double x = 0, double y = 0) const;
  double get_x() const { return p_->x; }
  double set_x(double value) const { return p_->set_x(value); }
  double get_y() const { return p_->y; }
  double set_y(double value) const { return p_->set_y(value); }
  bool equals(const VxPoint& point) const { return p_->equals(point); }
  void put() const { p_->put(); }
  void putWeak() const { p_->putWeak(); }
  rt::String toString() const { return p_->toString(); }

  // Work points of the geometry operations, taken from the pool at start-up.
  static const VxPoint& _point1();
  static const VxPoint& _point2();
  static const VxPoint& _point3();

  // ---- arithmetic and copying (this changes, returns this) ----
  VxPoint add(double x = 0, double y = 0) const;
  VxPoint addPoint(const VxPoint& point) const;             // releases point
  VxPoint subtract(double x = 0, double y = 0) const;
  VxPoint subtractPoint(const VxPoint& point) const;        // releases point
  VxPoint scale(double k) const { return scale(k, k); }
  VxPoint scale(double x, double y) const;
  VxPoint scalePoint(const VxPoint& point) const;           // releases point
  VxPoint copyFrom(const VxPoint& point) const;             // releases point
  VxPoint floor() const;
  VxPoint ceil() const;
  VxPoint round() const;
  VxPoint negate() const;
  VxPoint zero() const;  // y first, then x
  // Any display-kit point type with fields x and y; the object's virtual set runs.
  template <class P>
  VxPoint copyFromFlash(const P& point) const { return p_->set(point->x, point->y); }

  // ---- results in another point ----
  VxPoint clone(const VxPoint& point = nullptr) const { return copyTo(point); }
  VxPoint copyTo(const VxPoint& point = nullptr) const;
  template <class P>
  rt::Ref<P> copyToFlash(rt::Ref<P> point = nullptr) const {
    double x = p_->x, y = p_->y;
    if (!point) point = rt::make<P>();
    point->x = x;
    point->y = y;
    return point;
  }
  template <class P>
  rt::Ref<P> addToFlash(const rt::Ref<P>& point) const {
    double x = p_->x, y = p_->y;
    point->x = x + point->x;
    point->y = y + point->y;
    return point;
  }
  template <class P>
  rt::Ref<P> subtractFromFlash(const rt::Ref<P>& point) const {
    double x = p_->x, y = p_->y;
    point->x = point->x - x;
    point->y = point->y - y;
    return point;
  }
  VxPoint addNew(const VxPoint& point) const;       // releases point
  VxPoint subtractNew(const VxPoint& point) const;  // releases point
  VxPoint scaleNew(double k) const;
  VxPoint negateNew() const;

  // ---- tests ----
  bool isZero() const;
  bool isValid() const;
  bool inCoords(double left, double top, double width, double height) const;
  bool inRect(const rt::Ref<VxRect>& rect) const;  // a weak rectangle is not released

  // ---- operator functions ----
  static VxPoint plusOp(const VxPoint& a, const VxPoint& b);       // releases a, then b
  static VxPoint minusOp(const VxPoint& a, const VxPoint& b);      // releases a, then b
  static VxPoint scaleOp(const VxPoint& a, double k);              // releases a
  static VxPoint divideOp(const VxPoint& a, double k);             // releases a
  static VxPoint plusEqualOp(const VxPoint& a, const VxPoint& b);  // releases b
  static VxPoint minusEqualOp(const VxPoint& a, const VxPoint& b); // releases b
  static VxPoint scaleEqualOp(const VxPoint& a, double k) { return a.scale(k); }
  template <class P>
  static VxPoint plusFlashOp(const VxPoint& a, const P& p) { return flashResult(a, a->x + p->x, a->y + p->y, a); }
  template <class P>
  static VxPoint minusFlashOp(const VxPoint& a, const P& p) { return flashResult(a, a->x - p->x, a->y - p->y, a); }
  template <class P>
  static VxPoint minusFlashOp2(const P& p, const VxPoint& b) { return flashResult(b, p->x - b->x, p->y - b->y, b); }
  template <class P>
  static VxPoint plusEqualFlashOp(const VxPoint& a, const P& p) {
    double px = p->x, py = p->y;
    a->set_x(a->x + px);
    a->set_y(a->y + py);
    return a;
  }
  template <class P>
  static VxPoint minusEqualFlashOp(const VxPoint& a, const P& p) {
    double px = p->x, py = p->y;
    a->set_x(a->x - px);
    a->set_y(a->y - py);
    return a;
  }

  // ---- geometry: derived properties ----
  double get_length() const;
  double set_length(double value) const;
  double get_lengthSquared() const;
  double get_radians() const;
  double set_radians(double value) const;
  double get_degrees() const;
  double set_degrees(double value) const;
  double get_dx() const;
  double get_dy() const;
  double get_lx() const { return p_->y; }
  double get_ly() const { return -p_->x; }
  double get_rx() const { return -p_->y; }
  double get_ry() const { return p_->x; }

  // ---- distances and angles (this unchanged) ----
  double distanceTo(const VxPoint& point) const;    // releases point
  double dist(const VxPoint& point) const;          // releases point
  double distSquared(const VxPoint& point) const;   // releases point
  double radiansTo(const VxPoint& point) const;
  double radiansFrom(const VxPoint& point) const;
  double degreesTo(const VxPoint& point) const;
  double degreesFrom(const VxPoint& point) const;
  double radiansBetween(const VxPoint& p) const;    // releases p
  double degreesBetween(const VxPoint& p) const;    // releases p
  // Cheap heading of point seen from this, in degrees, 0 along -y; releases point.
  double angleBetween(const VxPoint& point) const;

  // ---- products and tests ----
  double dotProduct(const VxPoint& p) const;        // releases p
  double dot(const VxPoint& p) const { return dotProduct(p); }
  double dotProductWeak(const VxPoint& p) const;
  double dotProdWithNormalizing(const VxPoint& p) const;  // releases p
  double crossProductLength(const VxPoint& p) const;      // releases p
  double crossProductLengthWeak(const VxPoint& p) const;
  double perpProduct(const VxPoint& p) const;             // releases p
  double perpProductWeak(const VxPoint& p) const;
  bool isNormalized() const;
  bool isParallel(const VxPoint& p) const;                // releases p
  bool isParallelWeak(const VxPoint& p) const;
  bool isPerpendicular(const VxPoint& p) const;           // releases p

  // ---- rotation and polar form (this changes) ----
  VxPoint rotateByRadians(double radians) const;
  VxPoint rotateByDegrees(double degrees) const;
  VxPoint rotateWithTrig(double sin, double cos) const;
  VxPoint pivotRadians(const VxPoint& pivot, double radians) const;  // releases pivot
  VxPoint pivotDegrees(const VxPoint& pivot, double degrees) const;  // releases pivot
  VxPoint rotate(const VxPoint& pivot, double degrees) const { return pivotDegrees(pivot, degrees); }
  VxPoint setPolarRadians(double length, double radians) const;
  VxPoint setPolarDegrees(double length, double degrees) const;

  // ---- normalisation, normals, projections ----
  VxPoint normalize() const;
  VxPoint truncate(double max) const;
  VxPoint leftNormal(const VxPoint& vec = nullptr) const;
  VxPoint rightNormal(const VxPoint& vec = nullptr) const;
  VxPoint projectTo(const VxPoint& v, const VxPoint& proj = nullptr) const;            // releases v
  VxPoint projectToNormalized(const VxPoint& v, const VxPoint& proj = nullptr) const;  // releases v
  VxPoint projectToNormalizedWeak(const VxPoint& v, const VxPoint& proj = nullptr) const;

  // ---- lines, sides, bounces, transforms ----
  double ratio(const VxPoint& a, const VxPoint& b, const VxPoint& v) const;  // releases a, b, v
  double ratioWeak(const VxPoint& a, const VxPoint& b, const VxPoint& v) const;
  VxPoint findIntersection(const VxPoint& a, const VxPoint& b, const VxPoint& v,
                           const VxPoint& intersection = nullptr) const;      // releases a, b, v
  VxPoint findIntersectionInBounds(const VxPoint& a, const VxPoint& b, const VxPoint& v,
                                   const VxPoint& intersection = nullptr) const;  // releases a, b, v
  int32_t sign(const VxPoint& a, const VxPoint& b) const;                    // releases a, then b
  VxPoint bounce(const VxPoint& normal, double bounceCoeff = 1) const;       // releases normal
  VxPoint bounceWithFriction(const VxPoint& normal, double bounceCoeff = 1, double friction = 0) const;
  // Any matrix type with the fields a, b, c, d, tx, ty (the display kit's or VxMatrix).
  template <class M>
  VxPoint transform(const M& matrix) const {
    double x = p_->x, y = p_->y;
    double nx = (matrix->a * x + matrix->c * y) + matrix->tx;
    double ny = (matrix->b * x + matrix->d * y) + matrix->ty;
    p_->set_x(nx);
    p_->set_y(ny);
    return *this;
  }

 private:
  static VxPoint flashResult(const VxPoint& from, double x, double y, const VxPoint& release);
  rt::Ref<VxBasePoint> p_;
};

// C++ operators of the point type: new pooled results for +, -, *, /, and in-place
// changes for +=, -=, *=, with the release rules of the operator functions.
inline VxPoint operator+(const VxPoint& a, const VxPoint& b) { return VxPoint::plusOp(a, b); }
inline VxPoint operator-(const VxPoint& a, const VxPoint& b) { return VxPoint::minusOp(a, b); }
inline VxPoint operator*(const VxPoint& a, double k) { return VxPoint::scaleOp(a, k); }
inline VxPoint operator/(const VxPoint& a, double k) { return VxPoint::divideOp(a, k); }
inline VxPoint operator+=(const VxPoint& a, const VxPoint& b) { return VxPoint::plusEqualOp(a, b); }
inline VxPoint operator-=(const VxPoint& a, const VxPoint& b) { return VxPoint::minusEqualOp(a, b); }
inline VxPoint operator*=(const VxPoint& a, double k) { return VxPoint::scaleEqualOp(a, k); }

}  // namespace vexel::math

// A point crosses into dynamic values as its object; anything that is not a point
// becomes the null point.
template <>
struct rt::Convert<vexel::math::VxPoint> {
  static vexel::math::VxPoint from(const rt::Value& v) { return v.as<vexel::math::VxBasePoint>(); }
  static rt::Value to(const vexel::math::VxPoint& p) { return rt::Value(p.ref()); }
  static vexel::math::VxPoint empty() { return nullptr; }
};
