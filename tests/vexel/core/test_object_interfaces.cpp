/*
 * Checks that an engine object can be reached through the IVxBasic and IVxSprite interfaces when
 * its class implements them beside VxObject. The test wraps a widget in a runtime value typed as
 * its engine base, asks that value for the interface, then drives the widget through the interface
 * pointers. A call log on the widget shows which of its own overrides ran and in what order.
 * Values holding a plain engine object, nothing or a number must answer no.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vexel/IVxBasic.h"
#include "vexel/IVxSprite.h"
#include "vexel/VxObject.h"

using namespace vexel;
using math::VxPoint;

namespace {

// Shaped like a toolkit widget: an engine object that also implements the interfaces by
// forwarding to its base, with setters of its own that the interface must reach.
class Widget : public VxObject, public IVxSprite {
 public:
  // Filled by set_visible, draw and set_x; the other overrides leave no trace here.
  std::vector<std::string> calls;
  double alpha = 1;
  int32_t facing = 0x0010;
  VxPoint offset = VxPoint::get(), origin = VxPoint::get(), scale = VxPoint::get(1, 1);

  int32_t get_ID() const override { return ID; }
  bool get_active() const override { return active; }
  bool get_visible() const override { return visible; }
  bool get_alive() const override { return alive; }
  bool get_exists() const override { return exists; }
  // The explicit VxObject:: matters in these forwarders: an unqualified call would pick this
  // override again and recurse without end.
  bool set_active(bool v) override { return VxObject::set_active(v); }
  bool set_visible(bool v) override {
    calls.push_back("visible");
    return VxObject::set_visible(v);
  }
  bool set_alive(bool v) override { return VxObject::set_alive(v); }
  bool set_exists(bool v) override { return VxObject::set_exists(v); }
  void draw() override { calls.push_back("draw"); }
  void update(double elapsed) override { VxObject::update(elapsed); }
  void destroy() override { VxObject::destroy(); }
  void kill() override { VxObject::kill(); }
  void revive() override { VxObject::revive(); }
  rt::String toString() const override { return VxObject::toString(); }

  double get_x() const override { return x; }
  double get_y() const override { return y; }
  double get_alpha() const override { return alpha; }
  double get_angle() const override { return angle; }
  int32_t get_facing() const override { return facing; }
  bool get_moves() const override { return moves; }
  bool get_immovable() const override { return immovable; }
  VxPoint get_offset() const override { return offset; }
  VxPoint get_origin() const override { return origin; }
  VxPoint get_scale() const override { return scale; }
  VxPoint get_velocity() const override { return velocity; }
  VxPoint get_maxVelocity() const override { return maxVelocity; }
  VxPoint get_acceleration() const override { return acceleration; }
  VxPoint get_drag() const override { return drag; }
  VxPoint get_scrollFactor() const override { return scrollFactor; }
  double set_x(double v) override {
    calls.push_back("x");
    return VxObject::set_x(v);
  }
  double set_y(double v) override { return VxObject::set_y(v); }
  // Alpha and facing are fields of the widget itself, so these setters store directly and have no
  // base setter to forward to.
  double set_alpha(double v) override { return alpha = v; }
  double set_angle(double v) override { return VxObject::set_angle(v); }
  int32_t set_facing(int32_t v) override { return facing = v; }
  bool set_moves(bool v) override { return VxObject::set_moves(v); }
  bool set_immovable(bool v) override { return VxObject::set_immovable(v); }
  void reset(double px, double py) override { VxObject::reset(px, py); }
  void setPosition(double px, double py) override { VxObject::setPosition(px, py); }
};

}  // namespace

TEST(ObjectInterfaces, CallsReachTheObjectsOwnMethodsAndAnyObjectCanBeAsked) {
  auto widget = rt::make<Widget>();
  widget->calls.clear();  // construction places it through its setters too
  // The value is typed as the engine base, so the interface has to be found from the object's real
  // class.
  rt::Value asValue(rt::Ref<VxObject>(widget.get()));
  IVxSprite* sprite = IVxSprite::of(asValue);
  // With two bases the interface part may sit at another address than the object, so the expected
  // pointer comes from a static_cast. Asserting here also stops the test before a null pointer is
  // used.
  ASSERT_EQ(sprite, static_cast<IVxSprite*>(widget.get()));
  EXPECT_TRUE(IVxBasic::isImplementedBy(asValue));

  sprite->setPosition(3, 4);  // VxObject's setPosition goes through the widget's set_x
  EXPECT_EQ(sprite->get_x(), 3);
  EXPECT_EQ(sprite->get_y(), 4);
  IVxBasic* basic = sprite;
  basic->set_visible(false);
  basic->draw();
  // One "x" stands for the whole setPosition(3, 4), since set_y does not log.
  EXPECT_EQ(widget->calls, (std::vector<std::string>{"x", "visible", "draw"}));
  EXPECT_FALSE(basic->get_visible());
  basic->kill();
  EXPECT_FALSE(sprite->get_alive());
  EXPECT_EQ(sprite->get_scale()->x, 1);

  rt::Value plain(rt::make<VxObject>());
  EXPECT_FALSE(IVxBasic::isImplementedBy(plain));  // the engine's own classes do not implement them
  EXPECT_FALSE(IVxSprite::isImplementedBy(plain));
  // An empty value and a number hold no object, and the question must still be answered with
  // false.
  EXPECT_FALSE(IVxSprite::isImplementedBy(rt::Value()));
  EXPECT_FALSE(IVxBasic::isImplementedBy(rt::Value(3)));

  // By dotted name, as scripts ask.
  for (const char* name : {"vexel.IVxBasic", "vexel.IVxSprite"}) {
    const rt::ClassInfo* iface = rt::Type::resolveClass(name);
    ASSERT_TRUE(iface) << name;
    EXPECT_TRUE(rt::Type::isOfClass(asValue, iface)) << name;
    EXPECT_FALSE(rt::Type::isOfClass(plain, iface)) << name;
  }
}
