#pragma once
// Views of engine objects passed by name to the math helpers. An argument that is not
// an instance of the expected class counts as null, and a null view raises
// "Null Object Reference" where the helper first reads it, as a null object does.
#include <cstdint>
#include <optional>

#include "runtime/Error.h"
#include "runtime/Reflect.h"
#include "vexel/math/VxPoint.h"

namespace vexel::math::byname {

// The fields of a sprite that the helpers read or write (the points are the sprite's own).
struct SpriteFields {
  double x = 0;
  double y = 0;
  VxPoint origin;
  VxPoint velocity;
  VxPoint acceleration;
  VxPoint maxVelocity;
  int32_t facing = 0;
  rt::Value self;
  VxPoint getScreenPosition() const;
};

template <class F>
class View {
 public:
  View() = default;
  explicit View(F f) : f_(std::move(f)) {}
  const F* operator->() const {
    if (!f_) rt::throwNullObject();
    return &*f_;
  }
  explicit operator bool() const { return f_.has_value(); }

 private:
  std::optional<F> f_;
};

// An object, for its screen position with no output point and the default camera.
struct ObjectFields {
  rt::Value object;
  VxPoint getScreenPosition() const;
};

struct TouchFields {
  int32_t screenX = 0;
  int32_t screenY = 0;
};

View<SpriteFields> sprite(const rt::Value& v);
View<ObjectFields> object(const rt::Value& v);
View<TouchFields> touch(const rt::Value& v);

}  // namespace vexel::math::byname
