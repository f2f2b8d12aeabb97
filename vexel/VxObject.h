#pragma once
// An engine object with a position, a size, motion and an axis-aligned hit box: the base
// of sprites and tile maps. Motion is integrated each update; collision tests, separation
// and touching flags work on the hit box and on the step's motion (position - last).
#include "vexel/VxBasic.h"
#include "vexel/math/VxPoint.h"
#include "vexel/math/VxRect.h"
#include "vexel/path/VxPath.h"

namespace vexel {

// How an object is carried by the object it rests against (collisionXDrag, collisionYDrag).
struct CollisionDragMode {
  static constexpr int32_t DRAG_NEVER = 0;
  static constexpr int32_t DRAG_ALWAYS = 1;
  static constexpr int32_t DRAG_IF_IMMOVABLE = 2;
  static constexpr int32_t DRAG_IF_HEAVIER = 3;
};

class VxObject : public VxBasic {
  RT_CLASS(VxObject, VxBasic, "vexel.VxObject")
 public:
  using Ref = rt::Ref<VxObject>;
  using RectRef = rt::Ref<math::VxRect>;

  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;
  // Null defers to the camera's own setting; otherwise a Bool.
  rt::Value pixelPerfectRender;
  math::VxPoint scrollFactor;
  math::VxPoint velocity;
  math::VxPoint acceleration;
  math::VxPoint drag;
  math::VxPoint maxVelocity;
  math::VxPoint last;
  double mass = 0;
  double elasticity = 0;
  double angularVelocity = 0;
  double angularAcceleration = 0;
  double angularDrag = 0;
  double maxAngular = 0;
  double health = 0;
  int32_t touching = 0;
  int32_t wasTouching = 0;
  int32_t allowCollisions = 0;
  int32_t collisionXDrag = 0;
  int32_t collisionYDrag = 0;
  // Beside the odd int, in what would be padding: a chart makes thousands of objects.
  bool pixelPerfectPosition = false;
  bool moves = false;
  bool immovable = false;
  // The path this object follows, or null; it runs before the motion step.
  rt::Ref<path::VxPath> path;
  math::VxPoint _point;
  RectRef _rect;
  // Last, so a subclass's own fields that change with it (a sprite's trig flag and
  // animation) can share its cache line: a loop that turns many objects reads little else.
  double angle = 0;

  // Copied into every new object's pixel-perfect-position flag; the facade sets it to
  // whether the engine renders by blitting.
  static bool defaultPixelPerfectPosition;
  static double SEPARATE_BIAS;
  static bool defaultMoves;
  static RectRef _firstSeparateVxRect;
  static RectRef _secondSeparateVxRect;

  void construct(double x = 0, double y = 0, double width = 0, double height = 0);

  virtual void initVars();
  virtual bool overlaps(rt::Ref<VxBasic> objectOrGroup, bool inScreenSpace = false, rt::Ref<VxCamera> camera = nullptr);
  virtual bool overlapsAt(double x, double y, rt::Ref<VxBasic> objectOrGroup, bool inScreenSpace = false,
                          rt::Ref<VxCamera> camera = nullptr);
  virtual bool overlapsPoint(math::VxPoint point, bool inScreenSpace = false, rt::Ref<VxCamera> camera = nullptr);
  virtual void reset(double x, double y);
  virtual bool isOnScreen(const rt::Ref<VxCamera>& camera = nullptr);
  virtual void setPosition(double x = 0, double y = 0);
  virtual void setSize(double width, double height);
  virtual RectRef getRotatedBounds(RectRef newRect = nullptr);
  virtual double set_x(double value);
  virtual double set_y(double value);
  virtual double set_width(double value);
  virtual double set_height(double value);
  virtual double get_width();
  virtual double get_height();
  virtual bool set_solid(bool value);
  // In the header, so a subclass's own setter stores through it without a call.
  virtual double set_angle(double value) { return angle = value; }
  virtual bool set_moves(bool value);
  virtual bool set_immovable(bool value);
  virtual bool set_pixelPerfectRender(bool value);

  void destroy() override;
  void update(double elapsed) override;
  void draw() override {}
  rt::String toString() const override;

  void initMotionVars();
  void updateMotion(double elapsed);
  // Steps an active path follower.
  void updatePath(double elapsed);
  math::VxPoint getScreenPosition(math::VxPoint result = nullptr, const rt::Ref<VxCamera>& camera = nullptr);
  // getScreenPosition as plain numbers (null: the default camera).
  struct ScreenPosition {
    double x = 0, y = 0;
  };
  ScreenPosition screenPositionOn(const rt::Ref<VxCamera>& camera) const;
  math::VxPoint getPosition(math::VxPoint result = nullptr);
  math::VxPoint getMidpoint(math::VxPoint point = nullptr);
  RectRef getHitbox(RectRef rect = nullptr);
  // The object's scratch rectangle; the next call overwrites it.
  RectRef getBoundingBox(rt::Ref<VxCamera> camera);
  bool isPixelPerfectRender(const rt::Ref<VxCamera>& camera = nullptr);
  bool inWorldBounds();
  Ref screenCenter(int32_t axes = 0x11);
  void hurt(double damage);
  rt::Ref<path::VxPath> set_path(rt::Ref<path::VxPath> path);

  // ---- collision ----
  bool get_solid();
  int32_t set_allowCollisions(int32_t value);
  bool get_collisonXDrag();
  bool set_collisonXDrag(bool value);
  bool isTouching(int32_t direction);
  bool justTouched(int32_t direction);
  bool overlapsCallback(rt::Ref<VxBasic> objectOrGroup, double x, double y, bool inScreenSpace, rt::Ref<VxCamera> camera);
  bool overlapsAtCallback(rt::Ref<VxBasic> objectOrGroup, double x, double y, bool inScreenSpace,
                          rt::Ref<VxCamera> camera);

  static bool separate(Ref object1, Ref object2);
  static bool separateX(Ref object1, Ref object2);
  static bool separateY(Ref object1, Ref object2);
  static double computeOverlapX(Ref object1, Ref object2, bool checkMaxOverlap = true);
  static double computeOverlapY(Ref object1, Ref object2, bool checkMaxOverlap = true);
  static bool allowCollisionDrag(int32_t type, Ref object1, Ref object2);
  static bool updateTouchingFlags(Ref object1, Ref object2);
  static bool updateTouchingFlagsX(Ref object1, Ref object2);
  static bool updateTouchingFlagsY(Ref object1, Ref object2);

 private:
  Ref self() { return Ref(this); }
};

}  // namespace vexel
