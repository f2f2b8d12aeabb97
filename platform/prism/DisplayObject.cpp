#include "platform/prism/DisplayObject.h"

#include <algorithm>
#include <cmath>

#include "platform/prism/Error.h"
#include "platform/prism/Stage.h"
#include "runtime/Error.h"

namespace prism {

RT_REGISTER(Transform)
void Transform::bind(rt::ClassBuilder<Transform>& c) {
  c.property("colorTransform", &Transform::get_colorTransform, &Transform::set_colorTransform);
  c.property("matrix", &Transform::get_matrix, &Transform::set_matrix);
}

rt::Ref<ColorTransform> Transform::get_colorTransform() const {
  auto copy = rt::make<ColorTransform>();
  if (owner_) copy->copyFrom(owner_->colorTransform());
  return copy;
}

rt::Ref<ColorTransform> Transform::set_colorTransform(const rt::Ref<ColorTransform>& value) {
  if (!value) rt::throwNullObject();
  if (owner_) owner_->setColorTransform(*value);
  return value;
}

rt::Ref<Matrix> Transform::get_matrix() const {
  return (owner_ ? owner_->localMatrix() : Affine()).toMatrix();
}

rt::Ref<Matrix> Transform::set_matrix(const rt::Ref<Matrix>& value) {
  if (!value) rt::throwNullObject();
  if (owner_) owner_->setLocalMatrix(Affine::of(*value));
  return value;
}

rt::Ref<Stage> DisplayObject::stage() const { return stage_.lock(); }

DisplayObject::~DisplayObject() {
  if (transform_) transform_->owner_ = nullptr;
}

const rt::Ref<Transform>& DisplayObject::get_transform() {
  if (!transform_) transform_ = rt::make<Transform>(this);
  return transform_;
}

Affine DisplayObject::localMatrix() const {
  if (rotation == 0) return {scaleX, 0, 0, scaleY, x, y};
  const double r = rotation * M_PI / 180.0, cos = std::cos(r), sin = std::sin(r);
  return {scaleX * cos, scaleX * sin, -scaleY * sin, scaleY * cos, x, y};
}

void DisplayObject::setLocalMatrix(const Affine& m) {
  x = m.tx;
  y = m.ty;
  scaleX = std::sqrt(m.a * m.a + m.b * m.b);
  scaleY = std::sqrt(m.c * m.c + m.d * m.d);
  // A mirrored matrix keeps its reflection in the y scale.
  if (m.a * m.d - m.b * m.c < 0) scaleY = -scaleY;
  rotation = std::atan2(m.b, m.a) * 180.0 / M_PI;
}

bool DisplayObject::dispatchEvent(const rt::Ref<Event>& event) {
  if (!event) rt::throwNullObject();
  rt::Ref<DisplayObject> keep;
  if (refCount() > 0) keep = rt::Ref<DisplayObject>(this);

  // The path is fixed when the dispatch starts, parent first.
  std::vector<rt::Ref<DisplayObjectContainer>> ancestors;
  for (auto p = parent(); p; p = p->parent()) ancestors.push_back(p);

  event->begin(this);
  for (auto it = ancestors.rbegin(); it != ancestors.rend() && !event->propagationStopped(); ++it) {
    (*it)->invokeListeners(event, EventPhase::Capturing);
  }
  if (!event->propagationStopped()) invokeListeners(event, EventPhase::AtTarget);
  if (event->bubbles()) {
    for (auto it = ancestors.begin(); it != ancestors.end() && !event->propagationStopped(); ++it) {
      (*it)->invokeListeners(event, EventPhase::Bubbling);
    }
  }
  event->setCurrent(nullptr, EventPhase::None);
  return !event->isDefaultPrevented();
}

void DisplayObject::setStageInTree(Stage* stage) { stage_ = rt::WeakRef<Stage>(stage); }

DisplayObjectContainer::~DisplayObjectContainer() {
  for (auto& c : children_) {
    c->parent_ = rt::WeakRef<DisplayObjectContainer>();
    c->setStageInTree(nullptr);
  }
}

void DisplayObjectContainer::setStageInTree(Stage* stage) {
  DisplayObject::setStageInTree(stage);
  for (auto& c : children_) c->setStageInTree(stage);
}

rt::Ref<DisplayObject> DisplayObjectContainer::addChild(const rt::Ref<DisplayObject>& child) {
  if (!child) rt::throwNullObject();
  auto oldParent = child->parent();
  return addChildAt(child, oldParent.get() == this ? numChildren() - 1 : numChildren());
}

rt::Ref<DisplayObject> DisplayObjectContainer::addChildAt(const rt::Ref<DisplayObject>& child, int32_t index) {
  if (!child) rt::throwNullObject();
  if (child.get() == this) raise<ArgumentError>("An object cannot be added as a child of itself");
  for (auto p = parent(); p; p = p->parent()) {
    if (p.get() == child.get()) raise<ArgumentError>("An object cannot be added as a child of one of its children");
  }
  if (auto oldParent = child->parent(); oldParent.get() == this) {
    // Only the order changes: no events.
    if (index < 0 || index >= numChildren()) raise<RangeError>("The supplied index is out of bounds");
    children_.erase(std::find(children_.begin(), children_.end(), child));
    children_.insert(children_.begin() + index, child);
    return child;
  } else if (oldParent) {
    oldParent->removeChild(child);
  }
  if (index < 0 || index > numChildren()) raise<RangeError>("The supplied index is out of bounds");

  children_.insert(children_.begin() + index, child);
  child->parent_ = rt::WeakRef<DisplayObjectContainer>(this);
  child->dispatchEvent(rt::make<Event>(Event::ADDED, true));
  if (auto s = stage()) {
    child->setStageInTree(s.get());
    announceStage(child, Event::ADDED_TO_STAGE);
  }
  return child;
}

rt::Ref<DisplayObject> DisplayObjectContainer::removeChild(const rt::Ref<DisplayObject>& child) {
  int32_t index = getChildIndex(child);
  if (index < 0) raise<ArgumentError>("The supplied DisplayObject must be a child of the caller");
  return removeChildAt(index);
}

rt::Ref<DisplayObject> DisplayObjectContainer::removeChildAt(int32_t index) {
  if (index < 0 || index >= numChildren()) raise<RangeError>("The supplied index is out of bounds");
  rt::Ref<DisplayObject> child = children_[index];
  child->dispatchEvent(rt::make<Event>(Event::REMOVED, true));
  if (child->stage()) {
    announceStage(child, Event::REMOVED_FROM_STAGE);
    child->setStageInTree(nullptr);
  }
  // Listeners may have moved the child already.
  auto at = std::find(children_.begin(), children_.end(), child);
  if (at != children_.end()) {
    children_.erase(at);
    child->parent_ = rt::WeakRef<DisplayObjectContainer>();
  }
  return child;
}

rt::Ref<DisplayObject> DisplayObjectContainer::getChildAt(int32_t index) const {
  if (index < 0 || index >= numChildren()) return nullptr;
  return children_[index];
}

int32_t DisplayObjectContainer::getChildIndex(const rt::Ref<DisplayObject>& child) const {
  auto at = std::find(children_.begin(), children_.end(), child);
  return at == children_.end() ? -1 : static_cast<int32_t>(at - children_.begin());
}

bool DisplayObjectContainer::contains(const rt::Ref<DisplayObject>& object) const {
  if (!object) return false;
  for (auto p = rt::Ref<DisplayObject>(object); p; p = p->parent()) {
    if (p.get() == this) return true;
  }
  return false;
}

void DisplayObjectContainer::announceStage(const rt::Ref<DisplayObject>& object, const char* type) {
  object->dispatchEvent(rt::make<Event>(type));
  if (auto container = rt::dynamicCast<DisplayObjectContainer>(object)) {
    // A copy: listeners may change the list.
    const auto kids = container->children_;
    for (auto& c : kids) announceStage(c, type);
  }
}

}  // namespace prism
