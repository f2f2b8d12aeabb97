#pragma once
// Anything with a sprite's position and motion, described by its members: the widget
// toolkit lays widgets out through this, whatever their class.
#include <cstdint>

#include "vexel/IVxBasic.h"
#include "vexel/math/VxPoint.h"

namespace vexel {

class IVxSprite : public IVxBasic {
  RT_INTERFACE(IVxSprite, "vexel.IVxSprite")
 public:
  // The fields, as VxObject and VxSprite have them.
  virtual double get_x() const = 0;
  virtual double get_y() const = 0;
  virtual double get_alpha() const = 0;
  virtual double get_angle() const = 0;
  virtual int32_t get_facing() const = 0;  // direction flags
  virtual bool get_moves() const = 0;
  virtual bool get_immovable() const = 0;
  virtual math::VxPoint get_offset() const = 0;
  virtual math::VxPoint get_origin() const = 0;
  virtual math::VxPoint get_scale() const = 0;
  virtual math::VxPoint get_velocity() const = 0;
  virtual math::VxPoint get_maxVelocity() const = 0;
  virtual math::VxPoint get_acceleration() const = 0;
  virtual math::VxPoint get_drag() const = 0;
  virtual math::VxPoint get_scrollFactor() const = 0;

  virtual double set_x(double value) = 0;
  virtual double set_y(double value) = 0;
  virtual double set_alpha(double value) = 0;
  virtual double set_angle(double value) = 0;
  virtual int32_t set_facing(int32_t value) = 0;
  virtual bool set_moves(bool value) = 0;
  virtual bool set_immovable(bool value) = 0;
  virtual void reset(double x, double y) = 0;
  virtual void setPosition(double x, double y) = 0;

  static IVxSprite* of(const rt::Value& value) { return dynamic_cast<IVxSprite*>(value.asObject().get()); }
  static bool isImplementedBy(const rt::Value& value) { return of(value) != nullptr; }
};

}  // namespace vexel
