/*
 * Keeps the tree of shown objects: who is whose child, where each is placed, which stage it is on,
 * and how events travel through it. Containers own their children by reference while children
 * point back weakly, so parent and stage links must be set and cleared by hand as a child joins or
 * leaves. Nearly every change to the tree raises events whose listeners may change it again, so
 * the code holds references, works on copies and looks things up afresh after a dispatch. Bounds
 * are carried up from child to parent, and pointer hits are carried down by undoing each object's
 * placement.
 */
#include "platform/prism/DisplayObject.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/prism/Bitmap.h"
#include "platform/prism/Error.h"
#include "platform/prism/Stage.h"
#include "platform/prism/TextField.h"
#include "runtime/Error.h"
#include "runtime/WalkGuard.h"

namespace prism {

RT_REGISTER(Transform)
void Transform::bind(rt::ClassBuilder<Transform>& c) {
  c.property("colorTransform", &Transform::get_colorTransform, &Transform::set_colorTransform);
  c.property("matrix", &Transform::get_matrix, &Transform::set_matrix);
}

// Without an owner (the object is gone but a script still holds this view) the copy keeps its
// default values. The setters then store nothing, though they still throw on null.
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

RT_REGISTER(DisplayObject)
void DisplayObject::bind(rt::ClassBuilder<DisplayObject>& c) {
  using D = DisplayObject;
  c.field("name", &D::name);
  c.field("visible", &D::visible);
  c.field("x", &D::x);
  c.field("y", &D::y);
  c.field("scaleX", &D::scaleX);
  c.field("scaleY", &D::scaleY);
  c.field("rotation", &D::rotation);
  c.field("alpha", &D::alpha);
  c.field("mouseEnabled", &D::mouseEnabled);
  c.field("filters", &D::filters);
  c.property("scrollRect", &D::get_scrollRect, &D::set_scrollRect).plainReadUsesGetter().plainWriteUsesSetter();
  c.readOnly("transform", &D::get_transform).plainReadUsesGetter();
  c.readOnly("parent", &D::parent).plainReadUsesGetter();
  c.readOnly("stage", &D::stage).plainReadUsesGetter();
  c.constructor<>();
}

RT_REGISTER(DisplayObjectContainer)
void DisplayObjectContainer::bind(rt::ClassBuilder<DisplayObjectContainer>& c) {
  using C = DisplayObjectContainer;
  c.readOnly("numChildren", &C::numChildren).plainReadUsesGetter();
  c.field("mouseChildren", &C::mouseChildren);
  c.method("addChild", &C::addChild, {"child"});
  c.method("addChildAt", &C::addChildAt, {"child", "index"});
  c.method("removeChild", &C::removeChild, {"child"});
  c.method("removeChildAt", &C::removeChildAt, {"index"});
  c.method("getChildAt", &C::getChildAt, {"index"});
  c.method("getChildIndex", &C::getChildIndex, {"child"});
  c.method("contains", &C::contains, {"child"});
  c.constructor<>();
}

RT_REGISTER(Sprite)
void Sprite::bind(rt::ClassBuilder<Sprite>& c) { c.constructor<>(); }

rt::Ref<Stage> DisplayObject::stage() const { return stage_.lock(); }

// Both far edges are worked out before x and y move, since the new width and height are measured
// from the new corner. {0, 0, 10, 10} with {5, -5, 10, 10} gives {0, -5, 15, 15}. Without the
// early returns an empty box at 0, 0 would stretch the result to the origin.
void Box::include(const Box& other) {
  if (other.empty()) return;
  if (empty()) {
    *this = other;
    return;
  }
  const double x1 = std::max(x + width, other.x + other.width), y1 = std::max(y + height, other.y + other.height);
  x = std::min(x, other.x);
  y = std::min(y, other.y);
  width = x1 - x;
  height = y1 - y;
}

// All four corners are carried through, because under a rotation any of them may become the
// outermost. A box of 10 by 20 at the origin turned by 90 degrees becomes {-20, 0, 20, 10},
// rounding aside.
Box Box::through(const Affine& m) const {
  if (empty()) return {};
  double x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
  for (double px : {x, x + width}) {
    for (double py : {y, y + height}) {
      x0 = std::min(x0, m.x(px, py)), x1 = std::max(x1, m.x(px, py));
      y0 = std::min(y0, m.y(px, py)), y1 = std::max(y1, m.y(px, py));
    }
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

namespace {
// What the object shows of its own, children aside, in its own pixels.
Box ownBox(DisplayObject& object) {
  // The kind bits are what make the static casts below valid, so a class must set its bit only if
  // it really is of that type. A bitmap without data counts as empty.
  if (object.is(DisplayObject::KindBitmap)) {
    const auto& data = static_cast<Bitmap&>(object).bitmapData;
    return data ? Box{0, 0, double(data->get_width()), double(data->get_height())} : Box{};
  }
  if (object.is(DisplayObject::KindTextField)) {
    auto& field = static_cast<TextField&>(object);
    return {0, 0, field.get_width(), field.get_height()};
  }
  if (object.is(DisplayObject::KindSprite)) {
    // Asks for drawing() and not graphics(), which would make a drawing for each sprite that is
    // merely measured.
    if (const Graphics* g = static_cast<Sprite&>(object).drawing()) {
      const GraphicsBounds b = g->bounds();
      return {b.x, b.y, b.width, b.height};
    }
  }
  return {};
}
}  // namespace

// Each child's box is measured in the child's pixels and then carried into this object's, level by
// level. As every level boxes the box below it, nested rotations can give more than the tightest
// fit. Neither this object's own placement nor any scrollRect is counted.
Box DisplayObject::contentBounds() {
  Box box = ownBox(*this);
  if (is(KindContainer)) {
    for (const auto& child : static_cast<DisplayObjectContainer&>(*this).children())
      if (child) box.include(child->contentBounds().through(child->localMatrix()));
  }
  return box;
}

// The left and top edges belong to the box, the right and bottom ones do not: a bitmap 10 wide
// takes x from 0 to just under 10, so two laid side by side never both claim their shared edge.
bool DisplayObject::hitsOwnContent(double x, double y) {
  const Box box = ownBox(*this);
  return !box.empty() && x >= box.x && x < box.x + box.width && y >= box.y && y < box.y + box.height;
}

namespace {
// The objects that began to listen for "enterFrame", held weakly: listening keeps
// nothing alive.
std::vector<rt::WeakRef<DisplayObject>>& enterFrameListeners() {
  static std::vector<rt::WeakRef<DisplayObject>> list;
  return list;
}

// The point in the object's own pixels, from its parent's; false when its placement
// cannot be undone (a scale of 0).
bool intoObject(const DisplayObject& o, double& x, double& y) {
  // Undoes localMatrix: the shift is taken off first, then the 2 by 2 part is inverted through its
  // determinant. With scale 2 at (10, 20), the point (30, 40) gives dx = dy = 20 and det = 4, so
  // (10, 10). x and y are left untouched on failure.
  const Affine m = o.localMatrix();
  const double det = m.a * m.d - m.b * m.c;
  if (det == 0 || !std::isfinite(det)) return false;
  const double dx = x - m.tx, dy = y - m.ty;
  x = (m.d * dx - m.c * dy) / det;
  y = (m.a * dy - m.b * dx) / det;
  return true;
}

// The topmost object under the point (in the object's parent's pixels) in the object's
// subtree.
DisplayObject* topmostHit(DisplayObject& object, double x, double y) {
  if (!object.visible || !intoObject(object, x, y)) return nullptr;
  // The point is tested against the clip's size first, because the clip's top-left shows at the
  // object's origin, and only then shifted into the content. With a clip at x 100 and 50 wide, a
  // point at x 10 lies on content x 110.
  if (const auto& clip = object.scrollRect()) {
    if (!(x >= 0 && x < clip->width && y >= 0 && y < clip->height)) return nullptr;
    x += clip->x;
    y += clip->y;
  }
  if (object.is(DisplayObject::KindContainer)) {
    const auto& container = static_cast<DisplayObjectContainer&>(object);
    const auto& children = container.children();
    // The last child is drawn on top, so the search runs from the end and the first hit wins.
    for (auto it = children.rbegin(); it != children.rend(); ++it)
      if (*it)
        if (DisplayObject* hit = topmostHit(**it, x, y)) {
          if (container.mouseChildren) return hit;
          // Null here lets the caller go on to the siblings below, which is how the pointer passes
          // through a container with both flags off.
          return object.mouseEnabled ? &object : nullptr;
        }
    if (!container.mouseChildren && !object.mouseEnabled) return nullptr;
  }
  // The object's own drawing lies beneath its children, so it is tried last. A hit is returned
  // even when mouseEnabled is false: such an object still covers what lies below, and hitTarget
  // then looks to its parents.
  return object.hitsOwnContent(x, y) ? &object : nullptr;
}
}  // namespace

void DisplayObject::onListenerAdded(const rt::String& type) {
  // The flag keeps an object to one entry however many listeners it has. It stays set until
  // broadcastEnterFrame drops the entry, so an object that stops and starts again between two
  // frames keeps its place in the order.
  if (enterFrameListed_ || type != Event::ENTER_FRAME || stage().get() == this) return;
  enterFrameListed_ = true;
  enterFrameListeners().emplace_back(this);
}

void DisplayObject::broadcastEnterFrame() {
  auto& list = enterFrameListeners();
  // Listeners may add or drop listening objects; those that stopped listening leave.
  const std::vector<rt::WeakRef<DisplayObject>> snapshot = list;
  for (const auto& weak : snapshot) {
    rt::Ref<DisplayObject> o = weak.lock();
    // The base class's dispatch is named outright, which bypasses the override below: the event
    // does not pass through the object's ancestors.
    if (o && o->hasEventListener(Event::ENTER_FRAME)) o->EventDispatcher::dispatchEvent(rt::make<Event>(Event::ENTER_FRAME));
  }
  std::erase_if(list, [](const rt::WeakRef<DisplayObject>& weak) {
    rt::Ref<DisplayObject> o = weak.lock();
    if (o && o->hasEventListener(Event::ENTER_FRAME)) return false;
    // The flag must be cleared with the entry, or onListenerAdded would never list the object
    // again.
    if (o) o->enterFrameListed_ = false;
    return true;
  });
}

// The point goes to the root's children as it is, so the root's own placement and clip play no
// part. From the hit the search climbs: a bitmap inside a sprite yields the sprite, while a plain
// container is passed over.
rt::Ref<DisplayObject> hitTarget(DisplayObjectContainer& root, double stageX, double stageY) {
  DisplayObject* hit = nullptr;
  const auto& children = root.children();
  for (auto it = children.rbegin(); it != children.rend() && !hit; ++it)
    if (*it) hit = topmostHit(**it, stageX, stageY);
  for (rt::Ref<DisplayObject> o(hit); o; o = o->parent()) {
    if (o.get() == &root) break;
    if (o->mouseEnabled && (o->is(DisplayObject::KindSprite) || o->is(DisplayObject::KindTextField))) return o;
  }
  return rt::Ref<DisplayObject>(&root);
}

DisplayObject::~DisplayObject() {
  // A script may hold the view longer than the object lives, and its owner_ is a bare pointer.
  if (transform_) transform_->owner_ = nullptr;
}

const rt::Ref<Transform>& DisplayObject::get_transform() {
  if (!transform_) transform_ = rt::make<Transform>(this);
  return transform_;
}

// The order is scale, then rotation, then shift. Scales 2 and 3 turned by 90 degrees give a = 0, b
// = 2, c = -3, d = 0, rounding aside. Rotation 0 skips the sine and cosine.
Affine DisplayObject::localMatrix() const {
  if (rotation == 0) return {scaleX, 0, 0, scaleY, x, y};
  const double r = rotation * M_PI / 180.0, cos = std::cos(r), sin = std::sin(r);
  return {scaleX * cos, scaleX * sin, -scaleY * sin, scaleY * cos, x, y};
}

// The scales are the lengths of the matrix's two columns and the angle comes from the first alone,
// so a skew is lost. A scaleX of -1 reads back as scaleX 1, scaleY -1 and rotation 180, which is
// the same matrix.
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
  // A listener may drop the last other reference, so the object holds itself until the end. At a
  // count of 0 no reference owns it, and a temporary one here would be both the first and the
  // last.
  if (refCount() > 0) keep = rt::Ref<DisplayObject>(this);

  // The path is fixed when the dispatch starts, parent first.
  std::vector<rt::Ref<DisplayObjectContainer>> ancestors;
  // The list runs from the nearest parent to the root, so capturing reads it backwards and
  // bubbling forwards. Its references keep the ancestors alive even if a listener takes the tree
  // apart.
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
  // Children held elsewhere outlive the container, so their links are cut here. No "removed"
  // events are raised.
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
  // A child already here is taken out before it is put back, so the top index is one less: adding
  // A again to [A, B, C] uses index 2 and gives [B, C, A].
  return addChildAt(child, oldParent.get() == this ? numChildren() - 1 : numChildren());
}

namespace {
// How many levels the object's tree spans, itself included; past the walks' bound the
// count ends there.
int32_t levelsOf(const DisplayObject& object, rt::WalkPath& path) {
  // A leaf counts as 1. Once the path refuses a step the result is the bound plus one, enough for
  // checkPlaceFor to refuse the child without counting further.
  const rt::WalkStep step(path, &object);
  if (!step.entered()) return rt::WalkPath::kMostDepth + 1;
  int32_t most = 0;
  if (object.is(DisplayObject::KindContainer))
    for (const auto& c : static_cast<const DisplayObjectContainer&>(object).children()) {
      most = std::max(most, levelsOf(*c, path));
      if (most > rt::WalkPath::kMostDepth) break;
    }
  return most + 1;
}
}  // namespace

// The display list is a tree no deeper than the walks' bound, so every walk over it (the
// renderers', the stage's, the events') ends: nothing may join it inside itself, or below
// that depth. The listeners of the child's removal from its old parent run in between and
// may move this container, so the check is made again after them.
void DisplayObjectContainer::checkPlaceFor(const DisplayObject& child) const {
  if (&child == this) raise<ArgumentError>("An object cannot be added as a child of itself");
  // Counts this container as 1 and each ancestor as one more. A container on the third level
  // taking a child that has children but no grandchildren makes 3 + 2 = 5 levels.
  int32_t above = 1;
  for (auto p = parent(); p; p = p->parent(), ++above) {
    if (p.get() == &child) raise<ArgumentError>("An object cannot be added as a child of one of its children");
  }
  rt::WalkPath path("the display list's depth");
  if (above + levelsOf(child, path) > rt::WalkPath::kMostDepth)
    raise<ArgumentError>(("An object cannot be added where the display list would be nested more than " +
                          std::to_string(rt::WalkPath::kMostDepth) + " levels deep")
                             .c_str());
}

rt::Ref<DisplayObject> DisplayObjectContainer::addChildAt(const rt::Ref<DisplayObject>& child, int32_t index) {
  if (!child) rt::throwNullObject();
  checkPlaceFor(*child);
  if (auto oldParent = child->parent(); oldParent.get() == this) {
    // Only the order changes: no events.
    if (index < 0 || index >= numChildren()) raise<RangeError>("The supplied index is out of bounds");
    if (const auto at = std::find(children_.begin(), children_.end(), child); at != children_.end()) children_.erase(at);
    children_.insert(children_.begin() + index, child);
    return child;
  } else if (oldParent) {
    oldParent->removeChild(child);
    checkPlaceFor(*child);
  }
  // Checked only now, because the removal above runs listeners that may have changed the number of
  // children.
  if (index < 0 || index > numChildren()) raise<RangeError>("The supplied index is out of bounds");

  children_.insert(children_.begin() + index, child);
  // The parent link must be in place before "added" is dispatched, since the event finds its path
  // to the ancestors through it.
  child->parent_ = rt::WeakRef<DisplayObjectContainer>(this);
  child->dispatchEvent(rt::make<Event>(Event::ADDED, true));
  if (auto s = stage()) {
    // The whole subtree learns its stage before the first announcement, so a listener on a parent
    // can already rely on stage() of the objects beneath it.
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
  // This reference keeps the child alive once the list lets go of it, and it is what the caller
  // gets back.
  rt::Ref<DisplayObject> child = children_[index];
  // Both events go out while the child is still linked, so "removed" can bubble through this
  // container and its ancestors.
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
  // Climbs from the object rather than searching downwards, so the cost is the object's depth and
  // not the size of the tree.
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
