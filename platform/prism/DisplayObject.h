#pragma once
// The display list: objects, containers of them, and sprites.
//
// Events dispatched on a display object flow from the stage down to its parent
// (capture listeners), then the object itself, then back up through its parents when
// the event bubbles. Adding a child raises "added" on it (bubbling) and, when the
// container is on the stage, "addedToStage" on the child and each of its descendants,
// parents first; removing raises "removed" and "removedFromStage" likewise, before
// the child leaves.
//
// Pointer events go to the object under the pointer (see hitTarget), so they flow the
// same way and the stage still sees each one. "enterFrame" goes once per frame to every
// display object that listens for it, on the display list or not.
#include <vector>

#include "platform/prism/BlendMode.h"
#include "platform/prism/EventDispatcher.h"
#include "platform/prism/Graphics.h"
#include "platform/prism/geom/ColorTransform.h"
#include "platform/prism/geom/Affine.h"
#include "platform/prism/geom/Rectangle.h"

namespace prism {

class DisplayObject;
class DisplayObjectContainer;
class Stage;

// A display object's placement and colour as values: reading gives copies, and a change
// takes effect when it is assigned back.
// An opacity the kit keeps within 0 to 1 on every write (not a number is kept as 0);
// it reads as a plain number.
class Alpha {
 public:
  Alpha(double value = 1) : value_(clamp(value)) {}
  Alpha& operator=(double value) {
    value_ = clamp(value);
    return *this;
  }
  operator double() const { return value_; }
  Alpha& operator+=(double d) { return *this = value_ + d; }
  Alpha& operator-=(double d) { return *this = value_ - d; }
  Alpha& operator*=(double d) { return *this = value_ * d; }

 private:
  static double clamp(double v) { return v > 1 ? 1 : v >= 0 ? v : 0; }
  double value_;
};

}  // namespace prism

// By name an opacity is a Float; a write is kept within 0 to 1 as any write is.
template <>
struct rt::Convert<prism::Alpha> {
  static prism::Alpha from(const Value& v) { return prism::Alpha(Convert<double>::from(v)); }
  static Value to(const prism::Alpha& a) { return Value(static_cast<double>(a)); }
  static prism::Alpha empty() { return prism::Alpha(0); }
};

namespace prism {

// A box in some object's pixels.
struct Box {
  double x = 0, y = 0, width = 0, height = 0;
  bool empty() const { return !(width > 0) || !(height > 0); }
  // The smallest box around both; an empty box adds nothing.
  void include(const Box& other);
  // The box around this one's corners carried through m.
  Box through(const Affine& m) const;
};

class Transform : public rt::Object {
  RT_CLASS(Transform, rt::Object, "prism.geom.Transform")
 public:
  void construct(DisplayObject* owner) { owner_ = owner; }

  rt::Ref<ColorTransform> get_colorTransform() const;
  rt::Ref<ColorTransform> set_colorTransform(const rt::Ref<ColorTransform>& value);
  // Position, scale and rotation as one matrix.
  rt::Ref<Matrix> get_matrix() const;
  rt::Ref<Matrix> set_matrix(const rt::Ref<Matrix>& value);

 private:
  friend class DisplayObject;
  DisplayObject* owner_ = nullptr;  // the object owns this view and clears the link
};

class DisplayObject : public EventDispatcher {
  RT_CLASS(DisplayObject, EventDispatcher, "prism.display.DisplayObject")
 public:
  DisplayObject() = default;
  ~DisplayObject() override;

  rt::String name;
  bool visible = true;
  // Placement in the parent, in the parent's pixels.
  double x = 0;
  double y = 0;
  double scaleX = 1;
  double scaleY = 1;
  double rotation = 0;  // degrees
  Alpha alpha = 1;
  // Whether the object (a sprite or a text field) can be the target of pointer events.
  bool mouseEnabled = true;
  BlendMode blendMode = BlendMode::NORMAL;
  // Display filters (an array of filter objects) or null.
  rt::Value filters;
  // When set, the GPU renderer's next frame shows the object's picture as it drew it the
  // frame before, laid over the target like a layer, instead of drawing its content
  // again: for an owner that knows the content is still (a screen frozen under an
  // overlay). The renderer clears it as it draws, so an owner asks again for each frame
  // and a hold never outlives its owner's asking. The picture is drawn afresh when the
  // object moved, the target's size changed or it was not held the frame before; a tree
  // with other blends than normal is never held.
  bool holdsPicture = false;
  // The render cache of a filtered or cached object. The renderer draws such objects
  // afresh every frame, so nothing is kept here; callers still clear them on a resize.
  rt::Ref<rt::Object> __cacheBitmap;
  rt::Ref<rt::Object> __cacheBitmapData;
  void setX(double value) { x = value; }
  void setY(double value) { y = value; }

  // The clip rectangle in the object's own coordinates, or null: its top-left shows at
  // the object's origin and nothing outside it is drawn. Read and written as copies.
  rt::Ref<Rectangle> get_scrollRect() const { return scrollRect_ ? scrollRect_->clone() : nullptr; }
  rt::Ref<Rectangle> set_scrollRect(const rt::Ref<Rectangle>& value) {
    scrollRect_ = value ? value->clone() : nullptr;
    return value;
  }
  const rt::Ref<Rectangle>& scrollRect() const { return scrollRect_; }

  const rt::Ref<Transform>& get_transform();
  // The object's own colour transform, without copying.
  const ColorTransform& colorTransform() const { return colorTransform_; }
  void setColorTransform(const ColorTransform& value) { colorTransform_.copyFrom(value); }
  // Position, scale and rotation as a matrix from the object's coordinates to its parent's.
  Affine localMatrix() const;
  void setLocalMatrix(const Affine& m);

  rt::Ref<DisplayObjectContainer> parent() const { return parent_.lock(); }
  // The stage this object is shown on, or null while it is off the display list.
  virtual rt::Ref<Stage> stage() const;

  bool dispatchEvent(const rt::Ref<Event>& event) override;

  // The display classes an object is of, so walks over the tree need no casts.
  enum Kind : uint8_t { KindContainer = 1, KindSprite = 2, KindBitmap = 4, KindTextField = 8 };
  bool is(Kind kind) const { return (kinds_ & kind) != 0; }

  // Called by the stage once per rendered frame, before drawing, with the milliseconds
  // since its previous frame.
  virtual void __enterFrame(int32_t deltaTime) {}

  // The box around what the object shows, in its own pixels, children included (hidden
  // ones too); empty when it shows nothing.
  Box contentBounds();
  // Whether the point, in the object's own pixels, lies on what the object itself shows
  // (its children aside): a bitmap's or a text field's rectangle, a drawing's bounds.
  bool hitsOwnContent(double x, double y);

  // Gives "enterFrame" to every display object but the stage that listens for it, on the
  // display list or not, in the order they began to listen; the stage calls it after its
  // own "enterFrame".
  static void broadcastEnterFrame();

 protected:
  void onListenerAdded(const rt::String& type) override;
  uint8_t kinds_ = 0;
  friend class DisplayObjectContainer;
  friend class Stage;
  // Called for this object and every descendant when the subtree joins or leaves a stage.
  virtual void setStageInTree(Stage* stage);

  rt::WeakRef<DisplayObjectContainer> parent_;
  rt::WeakRef<Stage> stage_;

 private:
  rt::Ref<Rectangle> scrollRect_;
  ColorTransform colorTransform_;
  rt::Ref<Transform> transform_;
  bool enterFrameListed_ = false;
};

class DisplayObjectContainer : public DisplayObject {
  RT_CLASS(DisplayObjectContainer, DisplayObject, "prism.display.DisplayObjectContainer")
 public:
  DisplayObjectContainer() { kinds_ |= KindContainer; }
  ~DisplayObjectContainer() override;

  // When false, the children are no targets of pointer events of their own: a point over
  // one of them is over this container, or, with mouseEnabled false too, over whatever
  // lies below (the pointer goes through).
  bool mouseChildren = true;

  int32_t numChildren() const { return static_cast<int32_t>(children_.size()); }
  // Adds on top; a child that has a parent leaves it first. Returns the child.
  rt::Ref<DisplayObject> addChild(const rt::Ref<DisplayObject>& child);
  // Index 0 is the bottom; throws for an index outside 0 ... numChildren.
  rt::Ref<DisplayObject> addChildAt(const rt::Ref<DisplayObject>& child, int32_t index);
  // Throws when the object is not a child of this container.
  rt::Ref<DisplayObject> removeChild(const rt::Ref<DisplayObject>& child);
  rt::Ref<DisplayObject> removeChildAt(int32_t index);
  rt::Ref<DisplayObject> getChildAt(int32_t index) const;  // null outside
  int32_t getChildIndex(const rt::Ref<DisplayObject>& child) const;  // -1 when not a child
  // This container itself or any of its descendants.
  bool contains(const rt::Ref<DisplayObject>& object) const;
  const std::vector<rt::Ref<DisplayObject>>& children() const { return children_; }

  // The size of the children's (and the drawing's) box in the parent's pixels, through
  // this object's own placement.
  double width() { return contentBounds().through(localMatrix()).width; }
  double height() { return contentBounds().through(localMatrix()).height; }

 protected:
  void setStageInTree(Stage* stage) override;

 private:
  void announceStage(const rt::Ref<DisplayObject>& object, const char* type);
  // Throws where the child may not join this container.
  void checkPlaceFor(const DisplayObject& child) const;

  std::vector<rt::Ref<DisplayObject>> children_;
};

// A container to build on; the engine's game objects derive from it.
class Sprite : public DisplayObjectContainer {
  RT_CLASS(Sprite, DisplayObjectContainer, "prism.display.Sprite")
 public:
  Sprite() { kinds_ |= KindSprite; }
  // The sprite's vector drawing, made on first use.
  const rt::Ref<Graphics>& graphics() {
    if (!graphics_) graphics_ = rt::make<Graphics>();
    return graphics_;
  }
  // The drawing, when one was made.
  const Graphics* drawing() const { return graphics_.get(); }

 private:
  rt::Ref<Graphics> graphics_;
};

// The object a pointer event at the stage point goes to: of the topmost visible bitmap,
// text field or drawing under the point (inside every clip rectangle above it, and not
// kept from the pointer by a container's mouseChildren), the first of it and its parents
// that is a sprite or a text field with mouseEnabled; the root itself when there is none.
rt::Ref<DisplayObject> hitTarget(DisplayObjectContainer& root, double stageX, double stageY);

}  // namespace prism
