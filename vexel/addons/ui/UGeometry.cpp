// U: overlap tests, sizes and positions, arrays, objects and button labels.
#include <cmath>

#include "runtime/Num.h"
#include "vexel/addons/ui/U.h"
#include "vexel/addons/ui/VxUIButton.h"
#include "vexel/addons/ui/VxUISpriteButton.h"
#include "vexel/group/VxSpriteGroup.h"
#include "vexel/util/IVxDestroyable.h"

namespace vexel::addons::ui {

namespace {

// Overlap on one axis: twice the distance of the centres is at most the sum of the sizes.
bool spansMeet(double leftA, double rightA, double leftB, double rightB) {
  // Working with doubled centres avoids halving. Touching edges count as overlap: 0 to 10 and 10
  // to 20 give |30 - 10| = 20 against 10 + 10 = 20.
  return std::abs((leftB + rightB) - (leftA + rightA)) <= (rightA - leftA) + (rightB - leftB);
}

// The sign of a - b as -1, 0 or 1; equal coordinates give 0.
double directionOf(double a, double b) {
  const double d = a - b;
  // Without this test equal coordinates would divide zero by zero below.
  if (d == 0) return 0;
  return rt::toInt(d / std::abs(d));
}

}  // namespace

bool U::aabb_test(ObjectRef a, ObjectRef b) { return aabb_test_mult(a, b, 1, 1); }

bool U::aabb_test_mult(ObjectRef a, ObjectRef b, double multA, double multB) {
  // Each box grows (or shrinks) about its centre by its multiplier.
  auto low = [](double position, double size, double mult) { return position - (size * mult - size) * 0.5; };
  // Half of the growth goes to each side: position 10, size 20 and multiplier 1.5 add 10 in all,
  // so the span runs from 5 to 35.
  auto high = [](double position, double size, double mult) { return position + size + (size * mult - size) * 0.5; };
  const double wa = a->get_width(), wb = b->get_width();
  // Boxes overlap only when both axes do, so a miss on x settles it before the heights are read.
  if (!spansMeet(low(a->x, wa, multA), high(a->x, wa, multA), low(b->x, wb, multB), high(b->x, wb, multB)))
    return false;
  const double ha = a->get_height(), hb = b->get_height();
  return spansMeet(low(a->y, ha, multA), high(a->y, ha, multA), low(b->y, hb, multB), high(b->y, hb, multB));
}

bool U::circle_test(double x1, double y1, double r1, double x2, double y2, double r2) {
  const double dx = x1 - x2, dy = y1 - y2;
  return dx * dx + dy * dy <= r1 * r1 + r2 * r2;
}

bool U::point_circle_test(double x1, double y1, double x2, double y2, double r) {
  const double dx = x1 - x2, dy = y1 - y2;
  // Comparing squares saves the square root. A point on the rim counts as inside: an offset of (3,
  // 4) with radius 5 gives 25 <= 25.
  return dx * dx + dy * dy <= r * r;
}

math::VxPoint U::applyResize(double ratio, int32_t axis, double width, double height, math::VxPoint pt) {
  // A point passed in is overwritten and returned; without one, a point is taken from
  // VxPoint::get.
  if (!pt) pt = math::VxPoint::get(0, 0);
  // A ratio of zero or less leaves the size free, and one already met within 0.0001 is not
  // recomputed.
  if (ratio > 0 && std::abs(width / height - ratio) > 0.0001) {
    // Axis 1 keeps the width and any other value keeps the height. With ratio 2 and a size of 100
    // x 80, axis 1 gives 100 x 50 and the others 160 x 80.
    if (axis == 1) height = width * (1 / ratio);
    else width = height * ratio;
  }
  // Applied after the ratio, so the minimum wins over it: width 100 at ratio 1000 asks for height
  // 0.1 and gets 1.
  if (rt::toInt(width) < 1) width = 1;
  if (rt::toInt(height) < 1) height = 1;
  pt->set_x(width);
  pt->set_y(height);
  return pt;
}

void U::center(ObjectRef a, ObjectRef b, bool centerX, bool centerY) {
  // Only b moves. With a at x 100 and 200 wide, a b of width 50 lands at 175.
  if (centerX) b->set_x(a->x + (a->get_width() - b->get_width()) * 0.5);
  if (centerY) b->set_y(a->y + (a->get_height() - b->get_height()) * 0.5);
}

rt::Ref<prism::Point> U::conformToBounds(rt::Ref<prism::Point> pt, rt::Value bounds) {
  if (bounds.isNull()) return pt;
  auto limit = [&](const char* name) { return rt::Reflect::field(bounds, name); };
  const rt::Value minW = limit("min_width"), minH = limit("min_height"), maxW = limit("max_width"),
                  maxH = limit("max_height");
  // A limit that reads as null leaves its side open. The maxima are applied after the minima, so
  // they win if the two cross. The point is changed in place and returned.
  if (!minW.isNull() && pt->x < minW.toFloat()) pt->x = minW.toFloat();
  if (!minH.isNull() && pt->y < minH.toFloat()) pt->y = minH.toFloat();
  if (!maxW.isNull() && pt->x > maxW.toFloat()) pt->x = maxW.toFloat();
  if (!maxH.isNull() && pt->y > maxH.toFloat()) pt->y = maxH.toFloat();
  return pt;
}

math::VxPoint U::obj_direction(ObjectRef a, ObjectRef b) {
  // The direction points from b towards a: a at x 50 and b at x 80 give -1.
  const double dx = directionOf(a->x, b->x), dy = directionOf(a->y, b->y);
  return math::VxPoint::get(dx, dy);
}

// ---- arrays and objects ----

void U::clearArray(rt::Ref<rt::ArrayBase> array) {
  if (!array) return;
  // Runs from the end, so each removal leaves the indices still to be visited unchanged. The array
  // object itself stays usable, only empty.
  for (int32_t i = array->length() - 1; i >= 0; --i) {
    destroyThing(array->getValue(i));
    array->setValue(i, rt::Value());
    array->removeAt(i);
  }
}

void U::clearArraySoft(rt::Ref<rt::ArrayBase> array) {
  if (!array) return;
  // Empties the array as clearArray does, but leaves the elements alive for whoever else holds
  // them.
  for (int32_t i = array->length() - 1; i >= 0; --i) {
    array->setValue(i, rt::Value());
    array->removeAt(i);
  }
}

void U::destroyThing(rt::Value thing) {
  if (!thing.isObject()) return;
  // Arrays go back to clearArray, which calls this method for each element, so nested arrays are
  // cleared to any depth.
  if (auto array = thing.as<rt::ArrayBase>()) {
    clearArray(array);
    return;
  }
  // An object that is not destroyable is left untouched.
  auto* destroyable = dynamic_cast<util::IVxDestroyable*>(thing.asObject().get());
  // destroy reviewed: run by discard, which judges it
  if (destroyable) util::VxDestroyUtil::discard(thing.asObject().get(), [destroyable] { destroyable->destroy(); });
}

rt::Ref<rt::Array<U::IntArray>> U::copy_arr_arr_i(rt::Ref<rt::Array<IntArray>> array) {
  if (!array) return nullptr;
  auto out = rt::newArray<IntArray>();
  // The inner arrays are copied too, so editing a row of the result leaves the original alone.
  for (const IntArray& inner : *array) out->push(inner->copy());  // a null inner array is the null error
  return out;
}

rt::Ref<rt::DynArray> U::copy_shallow_arr(rt::Ref<rt::ArrayBase> array) {
  if (!array) return nullptr;
  // The elements are shared with the source, not copied; only the list is new, and it holds
  // untyped values.
  auto out = rt::newArray<rt::Value>();
  for (int32_t i = 0; i < array->length(); ++i) out->push(array->getValue(i));
  return out;
}

U::IntArray U::copy_shallow_arr_i(IntArray array) { return array ? array->copy() : nullptr; }

U::StringArray U::copy_shallow_arr_str(StringArray array) { return array ? array->copy() : nullptr; }

rt::Value U::field(rt::Value obj, rt::String name, rt::Value defaultValue) {
  // A null object gives null, not the default. The default covers a field that is missing or holds
  // null.
  if (obj.isNull()) return rt::Value();
  if (!rt::Reflect::hasField(obj, name)) return defaultValue;
  rt::Value value = rt::Reflect::field(obj, name);
  return value.isNull() ? defaultValue : value;
}

void U::setButtonLabel(rt::Value button, rt::String label) {
  if (auto textButton = button.as<VxUIButton>()) {
    textButton->label->set_text(label);  // a text button without its label is the null error
    return;
  }
  auto spriteButton = button.as<VxUISpriteButton>();
  if (!spriteButton || !spriteButton->label) return;
  // A sprite button may carry any sprite as its label. Only a sprite group is searched, and only
  // its first text member is changed; a label without one is left as it is.
  auto group = rt::dynamicCast<group::VxTypedSpriteGroup>(spriteButton->label);
  if (!group || !group->group || !group->group->members) return;
  for (const auto& member : *group->group->members) {
    if (auto text = rt::dynamicCast<text::VxText>(member)) {
      text->set_text(label);
      return;
    }
  }
}

}  // namespace vexel::addons::ui
