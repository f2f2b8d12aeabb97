/*
 * Forwards cursor visibility to the input layer and maps stage points into an object's own pixels.
 * globalToLocal collects the object and its ancestors, then undoes their placements from the
 * outside in; mouseX and mouseY feed it the stage's current mouse position.
 */
#include "platform/prism/MouseEvent.h"

#include <cmath>
#include <numbers>
#include <vector>

#include "platform/gale/Input.h"
#include "platform/prism/Stage.h"

namespace prism {

void Mouse::show() { gale::Input::showCursor(); }
void Mouse::hide() { gale::Input::hideCursor(); }
bool Mouse::visible() { return gale::Input::cursorVisible(); }

void globalToLocal(const DisplayObject& object, double stageX, double stageY, double& localX, double& localY) {
  std::vector<const DisplayObject*> chain;
  for (const DisplayObject* o = &object; o; ) {
    if (dynamic_cast<const Stage*>(o)) break;  // the stage's own placement is the identity
    chain.push_back(o);
    rt::Ref<DisplayObjectContainer> p = o->parent();
    o = p.get();
  }
  double x = stageX, y = stageY;
  // Undo the outermost placement first.
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    const DisplayObject& o = **it;
    double dx = x - o.x, dy = y - o.y;
    // A placement scales, rotates, then moves, so undoing it subtracts the position, turns back
    // and divides by the scale. With position (100, 50), rotation 90 and scale 2, stage point
    // (100, 70) becomes (0, 20), then (20, 0), then (10, 0).
    if (o.rotation != 0) {
      const double r = -o.rotation * std::numbers::pi / 180.0;
      const double c = std::cos(r), s = std::sin(r);
      const double rx = dx * c - dy * s, ry = dx * s + dy * c;
      dx = rx;
      dy = ry;
    }
    // An axis scaled to zero has no inverse, so its coordinate reads 0.
    x = o.scaleX != 0 ? dx / o.scaleX : 0;
    y = o.scaleY != 0 ? dy / o.scaleY : 0;
  }
  localX = x;
  localY = y;
}

namespace {
void localMouse(const DisplayObject& object, double& x, double& y) {
  rt::Ref<Stage> st = object.stage();
  // Off the stage there is no mouse position, and both coordinates read 0.
  if (!st) {
    x = y = 0;
    return;
  }
  globalToLocal(object, st->mouseX(), st->mouseY(), x, y);
}
}  // namespace

double mouseX(const DisplayObject& object) {
  double x, y;
  localMouse(object, x, y);
  return x;
}

double mouseY(const DisplayObject& object) {
  double x, y;
  localMouse(object, x, y);
  return y;
}

}  // namespace prism
