#pragma once
// The group base of the widget toolkit: a sprite container that is itself a widget and
// keeps the rectangle its members cover up to date as they join and leave. Compound
// widgets (check boxes, radio groups, tab menus, lists, layouts) derive from it.
#include "vexel/addons/ui/VxUIWidgetBase.h"
#include "vexel/group/VxSpriteContainer.h"
#include "vexel/math/VxRect.h"

namespace vexel::addons::ui {

class VxTypedUIGroup : public VxUIWidgetBase<group::VxTypedSpriteContainer> {
  RT_CLASS(VxTypedUIGroup, group::VxTypedSpriteContainer, "vexel.addons.ui.VxTypedUIGroup")
 public:
  using Ref = rt::Ref<VxTypedUIGroup>;

  rt::String name;
  bool broadcastToVxUI = false;
  // add and remove recompute the bounds when set.
  bool autoBounds = false;

  void construct(double x = 0, double y = 0);

  SpriteRef add(SpriteRef sprite) override;
  SpriteRef remove(SpriteRef sprite, bool splice = false) override;

  void setScrollFactor(double x, double y);
  bool hasThis(SpriteRef sprite);
  bool contains(SpriteRef widget);
  // Hands the covered rectangle to set_width and set_height, and writes it into rect.
  void calcBounds(math::VxRect::Ref rect = nullptr);
  void floorAll();

  rt::String get_name() const override { return name; }
  rt::String set_name(rt::String value) override { return name = value; }
  bool get_broadcastToVxUI() const override { return broadcastToVxUI; }
  bool set_broadcastToVxUI(bool value) override { return broadcastToVxUI = value; }

 private:
  template <class Visit>
  void eachPresentMember(const Visit& visit);
};

using VxUIGroup = VxTypedUIGroup;

}  // namespace vexel::addons::ui
