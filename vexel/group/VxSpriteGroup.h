#pragma once
// A sprite that shows nothing of its own and moves, fades, shows and hides the sprites
// of its inner group as one: its position is their origin and its sprite properties
// reach them through its setters. Members are sprites; the membership operations check
// that at the boundary.
#include "vexel/VxSprite.h"
#include "vexel/group/VxGroup.h"

namespace vexel::group {

class VxTypedSpriteGroup : public VxSprite {
  RT_CLASS(VxTypedSpriteGroup, VxSprite, "vexel.group.VxTypedSpriteGroup")
 public:
  using SpriteRef = rt::Ref<VxSprite>;

  rt::Ref<VxTypedGroup> group;
  bool directAlpha = false;
  bool _skipTransformChildren = false;

  // initGroup runs before the sprite part is set up, so the setters the sprite
  // constructor calls already find an (empty) inner group.
  void construct(double x = 0, double y = 0, int32_t maxSize = 0);
  virtual void initGroup(int32_t maxSize);
  virtual rt::Ref<VxTypedGroup> set_group(rt::Ref<VxTypedGroup> value);
  void initVars() override;

  // ---- membership ----
  virtual SpriteRef add(SpriteRef sprite);
  SpriteRef insert(int32_t position, SpriteRef sprite);
  SpriteRef replace(SpriteRef oldSprite, SpriteRef newSprite);
  virtual SpriteRef remove(SpriteRef sprite, bool splice = false);
  rt::Ref<VxBasic> recycle(const rt::ClassInfo* objectClass = nullptr, rt::Value objectFactory = {},
                           bool force = false, bool revive = true);
  void clear();
  void preAdd(SpriteRef sprite);

  // ---- queries, answered by the inner group; a destroyed group answers as an empty one ----
  void forEach(rt::Value function, bool recurse = false) {
    if (group) group->forEach(std::move(function), recurse);
  }
  void forEachAlive(rt::Value function, bool recurse = false) {
    if (group) group->forEachAlive(std::move(function), recurse);
  }
  void forEachDead(rt::Value function, bool recurse = false) {
    if (group) group->forEachDead(std::move(function), recurse);
  }
  void forEachExists(rt::Value function, bool recurse = false) {
    if (group) group->forEachExists(std::move(function), recurse);
  }
  void forEachOfType(const rt::ClassInfo* objectClass, rt::Value function, bool recurse = false) {
    if (group) group->forEachOfType(objectClass, std::move(function), recurse);
  }
  rt::Ref<VxBasic> getFirstAlive() { return group ? group->getFirstAlive() : nullptr; }
  rt::Ref<VxBasic> getFirstDead() { return group ? group->getFirstDead() : nullptr; }
  rt::Ref<VxBasic> getFirstExisting() { return group ? group->getFirstExisting() : nullptr; }
  rt::Ref<VxBasic> getFirstAvailable(const rt::ClassInfo* objectClass = nullptr, bool force = false) {
    return group ? group->getFirstAvailable(objectClass, force) : nullptr;
  }
  int32_t getFirstNull() { return group ? group->getFirstNull() : -1; }
  rt::Ref<VxBasic> getRandom(int32_t startIndex = 0, int32_t endIndex = 0) {
    return group ? group->getRandom(startIndex, endIndex) : nullptr;
  }
  int32_t countLiving() { return group ? group->countLiving() : -1; }
  int32_t countDead() { return group ? group->countDead() : -1; }
  rt::Ref<VxTypedGroupIterator> iterator(rt::Value filter = {}) {
    if (group) return group->iterator(std::move(filter));
    return rt::make<VxTypedGroupIterator>(rt::newArray<rt::Ref<VxBasic>>(), std::move(filter));
  }
  void sort(rt::Value function, int32_t order = -1) {
    if (group) group->sort(std::move(function), order);
  }

  MemberList get_members();
  int32_t get_length();
  int32_t get_maxSize();
  int32_t set_maxSize(int32_t size);

  // ---- frame and lifecycle ----
  void update(double elapsed) override;
  void draw() override;
  void kill() override;
  void revive() override;
  void reset(double x, double y) override;
  void destroy() override;
  VxSprite::Ref clone() override;

  // ---- hit tests over the members ----
  bool isOnScreen(const rt::Ref<VxCamera>& camera = nullptr) override;
  bool overlapsPoint(math::VxPoint point, bool inScreenSpace = false, rt::Ref<VxCamera> camera = nullptr) override;
  bool pixelsOverlapPoint(math::VxPoint point, int32_t mask = 0xFF, rt::Ref<VxCamera> camera = nullptr) override;
  rt::Ref<rt::Array<math::VxPoint>> replaceColor(int32_t color, int32_t newColor, bool fetchPositions = false) override;
  // The box around every member's screen bounds on the camera (every member that is not
  // null counts, as for the size); an empty group is a point at its own screen position.
  // The sprite's own measure would give the frame a group does not have: a point, whatever
  // its members show, for every camera bound, wrap or pixel test made on the group.
  RectRef getScreenBounds(RectRef newRect = nullptr, const rt::Ref<VxCamera>& camera = nullptr) override;
  // The colour and alpha go through the group's setters (so the members follow by the
  // group's rules); then each member takes the multipliers and offsets with its own alpha.
  // The sprite's own version writes into a colour transform a group does not have and fails,
  // so a tint or brightness set on a group would raise instead of tinting.
  void setColorTransform(double redMultiplier = 1, double greenMultiplier = 1, double blueMultiplier = 1,
                         double alphaMultiplier = 1, double redOffset = 0, double greenOffset = 0,
                         double blueOffset = 0, double alphaOffset = 0) override;

  // ---- sprite operations a group has no use for ----
  VxSprite::Ref loadGraphicFromSprite(VxSprite::Ref sprite) override { return VxSprite::Ref(this); }
  VxSprite::Ref loadGraphic(const rt::Value&, bool = false, int32_t = 0, int32_t = 0, bool = false,
                            const rt::String& = rt::String()) override { return VxSprite::Ref(this); }
  VxSprite::Ref loadRotatedGraphic(const rt::Value&, int32_t = 16, int32_t = -1, bool = false, bool = false,
                                   const rt::String& = rt::String()) override { return VxSprite::Ref(this); }
  VxSprite::Ref makeGraphic(int32_t, int32_t, int32_t = -1, bool = false,
                            const rt::String& = rt::String()) override { return VxSprite::Ref(this); }
  void stamp(VxSprite::Ref, int32_t = 0, int32_t = 0) override {}
  void resetHelpers() override {}
  void calcFrame(bool = false) override {}
  void updateColorTransform() override {}
  // Members animate in their own update; the group has no animation of its own (the
  // sprite's version would fail on the missing controller).
  void updateAnimation(double) override {}
  BitmapRef get_pixels() override { return nullptr; }
  BitmapRef set_pixels(BitmapRef value) override { return value; }
  FrameRef set_frame(FrameRef value) override { return value; }
  FramesRef set_frames(FramesRef value) override { return value; }

  // ---- propagation to the members ----
  double set_x(double value) override;
  double set_y(double value) override;
  double set_angle(double value) override;
  double set_alpha(double value) override;
  bool set_exists(bool value) override;
  bool set_alive(bool value) override;
  bool set_visible(bool value) override;
  bool set_active(bool value) override;
  bool set_flipX(bool value) override;
  bool set_flipY(bool value) override;
  int32_t set_color(int32_t value) override;
  int32_t set_facing(int32_t value) override;
  std::optional<prism::BlendMode> set_blend(std::optional<prism::BlendMode> value) override;
  bool set_immovable(bool value) override;
  bool set_moves(bool value) override;
  bool set_pixelPerfectRender(bool value) override;
  bool set_solid(bool value) override;
  rt::Ref<VxCamera> set_camera(rt::Ref<VxCamera> value) override;
  CameraList set_cameras(CameraList value) override;
  RectRef set_clipRect(RectRef rect) override;
  void setPosition(double x = 0, double y = 0) override;
  double set_width(double value) override { return value; }
  double set_height(double value) override { return value; }
  double get_width() override;
  double get_height() override;
  double findMinX();
  double findMaxX();
  double findMinY();
  double findMaxY();
  // The same walks without the empty-group case: +/- infinity when no member counts.
  double findMinXHelper() { return extent(true, false); }
  double findMaxXHelper() { return extent(true, true); }
  double findMinYHelper() { return extent(false, false); }
  double findMaxYHelper() { return extent(false, true); }

  // ---- per-member transforms; each writes through the member's own setter ----
  void xTransform(SpriteRef sprite, double x);
  void yTransform(SpriteRef sprite, double y);
  void angleTransform(SpriteRef sprite, double angle);
  void alphaTransform(SpriteRef sprite, double alpha);
  void directAlphaTransform(SpriteRef sprite, double alpha);
  void activeTransform(SpriteRef sprite, bool active);
  void aliveTransform(SpriteRef sprite, bool alive);
  void existsTransform(SpriteRef sprite, bool exists);
  void visibleTransform(SpriteRef sprite, bool visible);
  void facingTransform(SpriteRef sprite, int32_t facing);
  void flipXTransform(SpriteRef sprite, bool flipX);
  void flipYTransform(SpriteRef sprite, bool flipY);
  void gColorTransform(SpriteRef sprite, int32_t color);
  void blendTransform(SpriteRef sprite, std::optional<prism::BlendMode> blend);
  void cameraTransform(SpriteRef sprite, rt::Ref<VxCamera> camera);
  void camerasTransform(SpriteRef sprite, CameraList cameras);
  void clipRectTransform(SpriteRef sprite, RectRef clipRect);
  void immovableTransform(SpriteRef sprite, bool immovable);
  void movesTransform(SpriteRef sprite, bool moves);
  void pixelPerfectTransform(SpriteRef sprite, bool pixelPerfect);
  void solidTransform(SpriteRef sprite, bool solid);
  void offsetTransform(SpriteRef sprite, math::VxPoint offset);
  void originTransform(SpriteRef sprite, math::VxPoint origin);
  void scaleTransform(SpriteRef sprite, math::VxPoint scale);
  void scrollFactorTransform(SpriteRef sprite, math::VxPoint scrollFactor);

  // ---- the group's change-notifying points call these ----
  void offsetCallback(math::VxPoint offset);
  void originCallback(math::VxPoint origin);
  void scaleCallback(math::VxPoint scale);
  void scrollFactorCallback(math::VxPoint scrollFactor);

  // ---- propagation: function(member, value) for every non-empty slot, the length read
  // before each step; nothing while transforms are skipped or the inner group is gone ----
  template <class T>
  using MemberTransform = void (VxTypedSpriteGroup::*)(SpriteRef, T);
  template <class T>
  void transformChildren(MemberTransform<T> transform, const T& value) {
    transformEach([&](const SpriteRef& m) { (this->*transform)(m, value); });
  }
  // The same walks for a script's function value, one per value type.
  void transformChildren_Float(rt::Value function, double value) { transformByValue(function, value); }
  void transformChildren_Bool(rt::Value function, bool value) { transformByValue(function, value); }
  void transformChildren_Int(rt::Value function, int32_t value) { transformByValue(function, value); }
  void transformChildren_vexel_VxCamera(rt::Value function, rt::Ref<VxCamera> value) { transformByValue(function, value); }
  void transformChildren_Array_vexel_VxCamera(rt::Value function, CameraList value) { transformByValue(function, value); }
  void transformChildren_vexel_math_VxRect(rt::Value function, RectRef value) { transformByValue(function, value); }
  void transformChildren_vexel_math_VxPoint(rt::Value function, math::VxPoint value) { transformByValue(function, value); }
  void transformChildren_prism_display_BlendMode(rt::Value function, std::optional<prism::BlendMode> value) {
    transformByValue(function, value);
  }
  // functions[i](member, values[i]) for every existing member; nothing at all when there
  // are fewer values than functions.
  void multiTransformChildren_Float(rt::Ref<rt::Array<rt::Value>> functions, rt::Ref<rt::Array<double>> values);

 private:
  static rt::WalkPath& memberWalk();
  template <class Visit>
  void eachMember(const Visit& visit);
  template <class Visit>
  void transformEach(const Visit& visit);
  // Whether the test holds for an existing, visible member; asks no further once it does.
  template <class Test>
  bool anyShownMember(const Test& test);
  template <class T>
  void transformByValue(const rt::Value& function, const T& value);
  double extent(bool horizontal, bool maximum);
  // By-name forms: classes arrive as class values.
  rt::Ref<VxBasic> recycleByName(rt::Value objectClass, rt::Value objectFactory, bool force, bool revive);
  void forEachOfTypeByName(rt::Value objectClass, rt::Value function, bool recurse);
  rt::Ref<VxBasic> getFirstAvailableByName(rt::Value objectClass, bool force);
};

// Reads the inner group's list's length before every step: a visit may append (up to the
// pass bound), remove, clear or even destroy the group.
template <class Visit>
void VxTypedSpriteGroup::eachMember(const Visit& visit) {
  // A sprite group among its own members at any depth would pass a transform to itself
  // without end: a group the walk is inside of is not walked again.
  const rt::WalkStep step(memberWalk(), this);
  if (!step.entered() || !group || !group->members) return;
  util::VxLiveLengthWalk<rt::Ref<VxBasic>> slots(group->members, "VxSpriteGroup.transformChildren");
  while (slots.next())
    if (auto sprite = rt::dynamicCast<VxSprite>(slots.item())) visit(sprite);
}

template <class Visit>
void VxTypedSpriteGroup::transformEach(const Visit& visit) {
  if (_skipTransformChildren) return;
  eachMember(visit);
}

using VxSpriteGroup = VxTypedSpriteGroup;

}  // namespace vexel::group
