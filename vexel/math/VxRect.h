#pragma once
// Pooled axis-aligned rectangle of Floats; also the base of the quad tree.
//
// A weak rectangle (VxRect::weak) returns to the pool at its first use as an input;
// outputs (the result of intersection, the targets of copyTo and getRotatedBounds)
// are never put. Weak points passed here follow the same rule.
#include <cstdint>
#include <optional>

#include "vexel/math/VxPoint.h"

namespace vexel::math {

// A rectangle as plain numbers, for arithmetic that should not touch pooled objects.
struct VxBox {
  double x = 0, y = 0, width = 0, height = 0;
};

class VxRect : public rt::Object, public util::IVxPooled {
  RT_CLASS(VxRect, rt::Object, "vexel.math.VxRect")
 public:
  using Ref = rt::Ref<VxRect>;

  double x = 0;
  double y = 0;
  double width = 0;   // may be negative, never normalised
  double height = 0;
  bool _weak = false;
  bool _inPool = false;

  void construct(double x = 0, double y = 0, double width = 0, double height = 0);

  // The rectangle pool; readable and replaceable by name as "_pool".
  static rt::Ref<util::VxPool<VxRect>>& _pool();
  static const rt::Ref<util::VxPool<VxRect>>& get_pool() { return _pool(); }
  static Ref get(double x = 0, double y = 0, double width = 0, double height = 0);
  static Ref weak(double x = 0, double y = 0, double width = 0, double height = 0);

  void put() override;
  void putWeak();
  void destroy() override {}

  double get_left() const { return x; }
  double set_left(double value);
  double get_right() const { return x + width; }
  double set_right(double value);
  double get_top() const { return y; }
  double set_top(double value);
  double get_bottom() const { return y + height; }
  double set_bottom(double value);
  bool get_isEmpty() const { return width == 0 || height == 0; }

  Ref set(double x = 0, double y = 0, double width = 0, double height = 0);
  Ref setPosition(double x, double y);
  Ref setSize(double width, double height);
  Ref offset(double dx, double dy);
  Ref copyFrom(const Ref& rect);  // releases rect
  Ref copyTo(const Ref& rect);    // rect is the output, never released
  // Any display-kit rectangle type with the fields x, y, width and height.
  template <class R>
  Ref copyFromFlash(const R& rect) {
    return set(rect->x, rect->y, rect->width, rect->height);
  }
  template <class R>
  rt::Ref<R> copyToFlash(rt::Ref<R> rect = nullptr) {
    if (!rect) rect = rt::make<R>();
    rect->x = x;
    rect->y = y;
    rect->width = width;
    rect->height = height;
    return rect;
  }
  bool overlaps(const Ref& rect);               // edges excluded; releases rect
  bool containsPoint(const VxPoint& point);     // edges included; releases point
  bool containsXY(double xPos, double yPos) const;
  Ref union_(const Ref& rect);                  // "union" by name; releases rect
  Ref unionWithPoint(const VxPoint& point);     // releases point
  Ref fromTwoPoints(const VxPoint& point1, const VxPoint& point2);  // releases both
  Ref floor();
  Ref ceil();
  Ref round();
  bool equals(const Ref& rect);                 // within 1e-7; releases rect
  // The overlap written into result (a new pooled rectangle when null); a result
  // without overlap keeps its values. Releases rect.
  Ref intersection(const Ref& rect, Ref result = nullptr);
  // What intersection works out for a box (as this) and another: nothing when they do not
  // overlap.
  static std::optional<VxBox> overlap(const VxBox& box, const VxBox& other);
  // Bounding box of this rectangle turned clockwise by degrees about origin (relative to
  // x, y); releases origin.
  Ref getRotatedBounds(double degrees, VxPoint origin = nullptr, Ref newRect = nullptr);
  // The upright box around `box` turned by `degrees` about (box.x + originX, box.y + originY).
  static VxBox rotatedBounds(const VxBox& box, double degrees, double originX, double originY);
  // The same for degrees within (0, 360) whose cosine and sine are known.
  static VxBox rotatedBounds(const VxBox& box, double degrees, double cos, double sin, double originX, double originY);
  rt::String toString() const override;

 private:
  Ref self() { return Ref(this); }
  Ref copyFromFlashByName(rt::Value rect);
  rt::Value copyToFlashByName(rt::Value rect);
};

}  // namespace vexel::math
