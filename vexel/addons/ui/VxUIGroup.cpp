/*
 * Fits a sprite group's size to the box around its members. Adding or removing runs the base
 * container first and then, while autoBounds is set, calcBounds, which hands the result to the
 * size setters. Bounds, scroll factors and flooring walk the members through eachPresentMember,
 * while contains scans the raw list itself.
 */
#include "vexel/addons/ui/VxUIGroup.h"

#include "runtime/Num.h"
#include <limits>

namespace vexel::addons::ui {

RT_REGISTER(VxTypedUIGroup)
void VxTypedUIGroup::bind(rt::ClassBuilder<VxTypedUIGroup>& c) {
  c.field("name", &VxTypedUIGroup::name);
  c.field("broadcastToVxUI", &VxTypedUIGroup::broadcastToVxUI);
  c.field("autoBounds", &VxTypedUIGroup::autoBounds);
  c.method("add", &VxTypedUIGroup::add, {"sprite"});
  c.method("remove", &VxTypedUIGroup::remove, {"sprite", {"splice", false}});
  c.method("hasThis", &VxTypedUIGroup::hasThis, {"sprite"});
  c.method("contains", &VxTypedUIGroup::contains, {"widget"});
  c.method("floorAll", &VxTypedUIGroup::floorAll);
  c.method("calcBounds", &VxTypedUIGroup::calcBounds, {"rect"});
  c.method("setScrollFactor", &VxTypedUIGroup::setScrollFactor, {"x", "y"});
  c.constructor<double, double>({{"x", 0}, {"y", 0}});
}

void VxTypedUIGroup::construct(double x, double y) {
  broadcastToVxUI = true;
  autoBounds = true;
  group::VxTypedSpriteContainer::construct(x, y, 0);
}

VxTypedUIGroup::SpriteRef VxTypedUIGroup::add(SpriteRef sprite) {
  group::VxTypedSpriteContainer::add(sprite);
  if (autoBounds) calcBounds();
  return sprite;
}

VxTypedUIGroup::SpriteRef VxTypedUIGroup::remove(SpriteRef sprite, bool splice) {
  SpriteRef removed = group::VxTypedSpriteContainer::remove(sprite, splice);
  if (autoBounds) calcBounds();
  return removed;
}

// Reads the member list afresh before every step, as a visit may change it.
template <class Visit>
void VxTypedUIGroup::eachPresentMember(const Visit& visit) {
  for (int32_t i = 0; group && group->members && i < group->members->length(); ++i) {
    // The cast gives null for an empty slot or anything that is not a VxObject, so no visit has to
    // test its member.
    if (auto member = rt::dynamicCast<VxObject>(group->members->get(i))) visit(member);
  }
}

void VxTypedUIGroup::setScrollFactor(double sx, double sy) {
  eachPresentMember([&](const rt::Ref<VxObject>& member) {
    member->scrollFactor.set_x(sx);
    member->scrollFactor.set_y(sy);
  });
}

bool VxTypedUIGroup::hasThis(SpriteRef sprite) { return contains(sprite); }

// Compares by identity and looks at direct members only, so nested groups are not searched. A null
// widget is not found even when the list has empty slots, because those are skipped.
bool VxTypedUIGroup::contains(SpriteRef widget) {
  if (!group || !group->members) return false;
  for (const auto& member : *group->members)
    if (member && member.get() == widget.get()) return true;
  return false;
}

void VxTypedUIGroup::calcBounds(math::VxRect::Ref rect) {
  if (group && group->members && group->members->length() > 0) {
    constexpr double inf = std::numeric_limits<double>::infinity();
    // Reversed infinities let the first member replace all four edges. Members at x 10, 20 wide,
    // and x 50, 30 wide, give left 10 and right 80, so a width of 70.
    double left = inf, right = -inf, top = inf, bottom = -inf;
    eachPresentMember([&](const rt::Ref<VxObject>& member) {
      const double mx = member->x, my = member->y;
      if (left > mx) left = mx;
      if (right < mx + member->get_width()) right = mx + member->get_width();
      if (top > my) top = my;
      if (bottom < my + member->get_height()) bottom = my + member->get_height();
    });
    set_width(right - left);
    set_height(bottom - top);
    // Left and top go only into rect. The size is read back through the getters, so rect gets what
    // the setters kept.
    if (rect) {
      rect->x = left;
      rect->y = top;
      rect->width = get_width();
      rect->height = get_height();
    }
  } else {
    set_width(set_height(0));
    if (rect) {
      rect->x = 0;
      rect->y = 0;
      rect->width = 0;
      rect->height = 0;
    }
  }
}

// Moves the members without calling calcBounds, so the group keeps its size even when a member at
// 12.7 goes to 12.
void VxTypedUIGroup::floorAll() {
  eachPresentMember([](const rt::Ref<VxObject>& member) {
    member->set_x(rt::floorInt(member->x));
    member->set_y(rt::floorInt(member->y));
  });
}

}  // namespace vexel::addons::ui
