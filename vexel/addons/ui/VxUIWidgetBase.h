/*
 * Joins two inheritance lines in one object: the sprite class given as B and the abstract widget
 * interfaces. Plain property reads come straight from B's fields, while writes and lifecycle calls
 * go through B's methods, so whatever those setters do besides storing still happens. The
 * resizable variant stacks one more interface on top and passes the size accessors down a level.
 * Neither template holds data of its own, so the state stays in the sprite, whichever base a
 * caller came through.
 */
#pragma once
// The widget interfaces on top of an engine sprite class: every operation of the
// interfaces forwards to the sprite's own virtual method, so what a widget subclass
// overrides is what a caller holding only the interface reaches. The widget classes
// derive from these instead of from their engine base directly.
#include "vexel/VxSprite.h"
#include "vexel/addons/ui/interfaces/IResizable.h"
#include "vexel/addons/ui/interfaces/IVxUIWidget.h"

namespace vexel::addons::ui {

// One function here overrides the same-signature virtual of B and of the interface together. A
// change to a signature in one base, even a lost const, breaks that match, so both sides have to
// change together.
template <class B>
class VxUIWidgetBase : public B, public interfaces::IVxUIWidget {
  static_assert(std::is_base_of_v<VxSprite, B>, "widgets are sprites");

 public:
  // ---- IVxBasic ----
  int32_t get_ID() const override { return this->ID; }
  // B is a dependent base, so its members are found only through this->; a bare name would not be
  // looked up there.
  bool get_active() const override { return this->active; }
  bool get_visible() const override { return this->visible; }
  bool get_alive() const override { return this->alive; }
  bool get_exists() const override { return this->exists; }
  bool set_active(bool value) override { return B::set_active(value); }
  bool set_visible(bool value) override { return B::set_visible(value); }
  bool set_alive(bool value) override { return B::set_alive(value); }
  bool set_exists(bool value) override { return B::set_exists(value); }
  // The B:: qualifier calls B's version without virtual dispatch. A bare draw() would come back to
  // this override and recurse without end.
  void draw() override { B::draw(); }
  void update(double elapsed) override { B::update(elapsed); }
  void destroy() override { B::destroy(); }
  void kill() override { B::kill(); }
  void revive() override { B::revive(); }
  rt::String toString() const override { return B::toString(); }

  // ---- IVxSprite ----
  double get_x() const override { return this->x; }
  double get_y() const override { return this->y; }
  double get_alpha() const override { return this->alpha; }
  double get_angle() const override { return this->angle; }
  int32_t get_facing() const override { return this->facing; }
  bool get_moves() const override { return this->moves; }
  bool get_immovable() const override { return this->immovable; }
  math::VxPoint get_offset() const override { return this->offset; }
  math::VxPoint get_origin() const override { return this->origin; }
  math::VxPoint get_scale() const override { return this->scale; }
  math::VxPoint get_velocity() const override { return this->velocity; }
  math::VxPoint get_maxVelocity() const override { return this->maxVelocity; }
  math::VxPoint get_acceleration() const override { return this->acceleration; }
  math::VxPoint get_drag() const override { return this->drag; }
  math::VxPoint get_scrollFactor() const override { return this->scrollFactor; }
  double set_x(double value) override { return B::set_x(value); }
  double set_y(double value) override { return B::set_y(value); }
  double set_alpha(double value) override { return B::set_alpha(value); }
  double set_angle(double value) override { return B::set_angle(value); }
  int32_t set_facing(int32_t value) override { return B::set_facing(value); }
  bool set_moves(bool value) override { return B::set_moves(value); }
  bool set_immovable(bool value) override { return B::set_immovable(value); }
  void reset(double x, double y) override { B::reset(x, y); }
  void setPosition(double x = 0, double y = 0) override { B::setPosition(x, y); }

  // ---- IVxUIWidget ----
  double get_width() override { return B::get_width(); }
  double set_width(double value) override { return B::set_width(value); }
  // Size is asked of B's getter rather than read from a field, and the accessor is not const,
  // unlike the position reads above.
  double get_height() override { return B::get_height(); }
  double set_height(double value) override { return B::set_height(value); }
};

// A widget that can also be resized as a whole; the subclass supplies resize.
template <class B>
class VxUIResizableBase : public VxUIWidgetBase<B>, public interfaces::IResizable {
 public:
  // Repeated at this level so that a single function answers for every base that declares the
  // accessor.
  double get_width() override { return VxUIWidgetBase<B>::get_width(); }
  double set_width(double value) override { return VxUIWidgetBase<B>::set_width(value); }
  double get_height() override { return VxUIWidgetBase<B>::get_height(); }
  double set_height(double value) override { return VxUIWidgetBase<B>::set_height(value); }
};

}  // namespace vexel::addons::ui
