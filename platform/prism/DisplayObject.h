#pragma once
// The display list: objects, containers of them, and sprites.
//
// Events dispatched on a display object flow from the stage down to its parent
// (capture listeners), then the object itself, then back up through its parents when
// the event bubbles. Adding a child raises "added" on it (bubbling) and, when the
// container is on the stage, "addedToStage" on the child and each of its descendants,
// parents first; removing raises "removed" and "removedFromStage" likewise, before
// the child leaves.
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
  double alpha = 1;
  BlendMode blendMode = BlendMode::NORMAL;
  // Display filters (an array of filter objects) or null.
  rt::Value filters;
  // While set, the GPU renderer shows the object's picture as it drew it the frame
  // before, laid over the target like a layer, instead of drawing its content again: for
  // an owner that knows the content is still (a screen frozen under an overlay). The
  // picture is drawn afresh when the object moved, the target's size changed or it was
  // not held the frame before; a tree with other blends than normal is never held.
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

 protected:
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
};

class DisplayObjectContainer : public DisplayObject {
 public:
  DisplayObjectContainer() { kinds_ |= KindContainer; }
  ~DisplayObjectContainer() override;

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

 protected:
  void setStageInTree(Stage* stage) override;

 private:
  void announceStage(const rt::Ref<DisplayObject>& object, const char* type);

  std::vector<rt::Ref<DisplayObject>> children_;
};

// A container to build on; the engine's game objects derive from it.
class Sprite : public DisplayObjectContainer {
 public:
  Sprite() { kinds_ |= KindSprite; }
  // The sprite's vector drawing, made on first use.
  const rt::Ref<Graphics>& graphics() {
    if (!graphics_) graphics_ = rt::make<Graphics>();
    return graphics_;
  }

 private:
  rt::Ref<Graphics> graphics_;
};

}  // namespace prism
