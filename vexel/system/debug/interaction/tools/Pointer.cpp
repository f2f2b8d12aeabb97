/*
 * Turns presses, drags and releases of the pointer into changes of the window's selected items.
 * While the tool is active, update starts a selection on a press, stretches the area between the
 * start and end points on each call, and on release looks up the items and hands them to
 * updateSelectedItems, which reads Shift and Alt. Points and area use the coordinates of
 * vexelPointer, and draw takes the camera's scroll off them. init has to run before update or
 * draw, since both reach the window through brain(), which throws without one.
 */
#include "vexel/system/debug/interaction/tools/Pointer.h"

#include <algorithm>

#include "runtime/Error.h"
#include "vexel/VxCamera.h"
#include "vexel/VxG.h"
#include "vexel/system/debug/interaction/Interaction.h"
#include "vexel/util/VxSpriteUtil.h"

namespace vexel::system::debug::interaction::tools {

RT_REGISTER(GraphicCursorCross)
void GraphicCursorCross::bind(rt::ClassBuilder<GraphicCursorCross>& c) {
  c.constructor([](rt::Args args) {
    // An empty argument list gives the drawn cross. Otherwise missing trailing arguments are
    // filled in: (16, 16) becomes a 16 x 16 bitmap with transparent set and fill -1, which as a
    // 32-bit ARGB value is 0xFFFFFFFF, opaque white.
    if (args.empty()) return rt::Value(rt::make<GraphicCursorCross>());
    static const rt::Params params{"width", "height", {"transparent", true}, {"fillColor", -1}};
    return rt::withDefaults(args, &params, [](rt::Args a) {
      return rt::Value(rt::make<GraphicCursorCross>(a[0].toInt(), a[1].toInt(), a[2].toBool(), a[3].toInt()));
    });
  });
}

void GraphicCursorCross::construct() {
  // White arms with a dark rim, so the cross shows on light and dark ground.
  BitmapData::construct(CROSS_SIZE, CROSS_SIZE, true, 0);
  // With a size of 15, mid is 7: the rims cover rows and columns 6 to 8, and the arms run along 7
  // from pixel 1 to 13, leaving one dark pixel at each tip. Both rims are filled before either
  // arm, as a rim filled later would cut through an arm at the crossing.
  const int32_t mid = CROSS_SIZE / 2;
  const int32_t rim = static_cast<int32_t>(0xFF000000u), arm = static_cast<int32_t>(0xFFFFFFFFu);
  fillRect(mid - 1, 0, 3, CROSS_SIZE, rim);
  fillRect(0, mid - 1, CROSS_SIZE, 3, rim);
  fillRect(mid, 1, 1, CROSS_SIZE - 2, arm);
  fillRect(1, mid, CROSS_SIZE - 2, 1, arm);
}

RT_REGISTER(Pointer)
void Pointer::bind(rt::ClassBuilder<Pointer>& c) {
  c.field("_selectionStartPoint", &Pointer::_selectionStartPoint);
  c.field("_selectionEndPoint", &Pointer::_selectionEndPoint);
  c.field("_selectionHappening", &Pointer::_selectionHappening);
  c.field("_selectionArea", &Pointer::_selectionArea);
  c.method("init", &Pointer::init, {"Brain"});
  c.method("update", &Pointer::update);
  c.method("draw", &Pointer::draw);
  c.method("startSelection", &Pointer::startSelection);
  c.method("cancelSelection", &Pointer::cancelSelection);
  c.method("stopSelection", &Pointer::stopSelection);
  c.method("stopSelectionAndFindItems", &Pointer::stopSelectionAndFindItems);
  c.method("calculateSelectionArea", &Pointer::calculateSelectionArea);
  c.method("updateConsoleSelection", &Pointer::updateConsoleSelection, {"items"});
  c.method("updateSelectedItems", &Pointer::updateSelectedItems, {"items", "rectangleSelection"});
  c.constructor<>();
}

void Pointer::construct() {
  _selectionArea = rt::make<math::VxRect>();
  _selectionHappening = false;
  _selectionStartPoint = keptPoint();
  _selectionEndPoint = keptPoint();
}

rt::Ref<Tool> Pointer::init(rt::Ref<Interaction> b) {
  Tool::init(b);
  // Set before the two setters run: setButton copies the name into the tooltip and setCursor
  // registers the image under it.
  _name = "Pointer";
  setButton(GraphicCursorCross::staticClass().asValue());
  setCursor(rt::make<GraphicCursorCross>(0, 0));
  return rt::Ref<Tool>(this);
}

void Pointer::update() {
  if (!isActive()) return;
  rt::Ref<Interaction> b = brain();
  // A press goes on into the next block, so the end point at once equals the start and the area is
  // 0 x 0. A press and release seen in the same call therefore still count as a click.
  if (b->pointerJustPressed && !_selectionHappening) startSelection();
  if (_selectionHappening) {
    _selectionEndPoint.set(b->vexelPointer->x, b->vexelPointer->y);
    calculateSelectionArea();
  }
  if (!b->pointerJustReleased || !_selectionHappening) return;
  // By the time this returns, the area has been zeroed, so whether it was a rectangle has to come
  // from lastAreaWasRectangle_.
  auto items = stopSelectionAndFindItems();
  updateSelectedItems(items, lastAreaWasRectangle_);
}

void Pointer::startSelection() {
  _selectionHappening = true;
  rt::Ref<Interaction> b = brain();
  _selectionStartPoint.set(b->vexelPointer->x, b->vexelPointer->y);
}

void Pointer::cancelSelection() {
  if (_selectionHappening) stopSelection();
}

void Pointer::stopSelection() {
  _selectionHappening = false;
  _selectionArea->x = _selectionArea->y = _selectionArea->width = _selectionArea->height = 0;
}

// Orders the corners so that the size is never negative, whichever way the drag went. From (50,
// 40) to (20, 70) the area is x 20, y 40, width 30, height 30.
void Pointer::calculateSelectionArea() {
  const double x0 = std::min(_selectionStartPoint->x, _selectionEndPoint->x);
  const double y0 = std::min(_selectionStartPoint->y, _selectionEndPoint->y);
  _selectionArea->x = x0;
  _selectionArea->y = y0;
  _selectionArea->width = std::max(_selectionStartPoint->x, _selectionEndPoint->x) - x0;
  _selectionArea->height = std::max(_selectionStartPoint->y, _selectionEndPoint->y) - y0;
}

rt::Ref<rt::Array<rt::Ref<VxObject>>> Pointer::stopSelectionAndFindItems() {
  if (!_selectionHappening) rt::throwError("stopSelectionAndFindItems called when not selecting");
  rt::Ref<Interaction> b = brain();
  _selectionEndPoint.set(b->vexelPointer->x, b->vexelPointer->y);
  calculateSelectionArea();
  rt::Ref<rt::Array<rt::Ref<VxObject>>> items;
  // One non-zero side is enough: a level drag of 30 x 0 is a rectangle, not a click. This has to
  // be worked out before stopSelection clears the area.
  lastAreaWasRectangle_ = _selectionArea->width != 0 || _selectionArea->height != 0;
  if (!lastAreaWasRectangle_) {
    // When a click hits nothing, items stays null rather than becoming an empty array;
    // updateSelectedItems accepts both.
    if (rt::Ref<VxObject> item = b->getTopItemWithinState(VxG::get_state(), _selectionArea))
      items = rt::make<rt::Array<rt::Ref<VxObject>>>(std::vector<rt::Ref<VxObject>>{item});
  } else {
    items = b->getItemsWithinState(VxG::get_state(), _selectionArea);
  }
  updateConsoleSelection(items);
  stopSelection();
  return items;
}

void Pointer::updateSelectedItems(rt::Ref<rt::Array<rt::Ref<VxObject>>> items, bool rectangleSelection) {
  rt::Ref<Interaction> b = brain();
  // Shift wins when both keys are down, so adding and removing are never true together.
  const bool adding = b->keyPressed(ToolKeys::SHIFT);
  const bool removing = b->keyPressed(ToolKeys::ALT) && !adding;
  // Runs before the test for an empty result, so a plain click on empty ground deselects
  // everything, while with Shift or Alt held the same click changes nothing.
  if (!adding && !removing) b->clearSelection();
  if (!items || items->length() == 0) return;
  const auto& group = b->selectedItems;
  // Toggling is for clicks alone. A Shift drag that happens to enclose one selected item falls
  // through to the loop and does not deselect it.
  if (adding && !rectangleSelection && items->length() == 1) {
    const rt::Ref<VxObject> item = items->get(0);
    if (group->members->contains(item)) group->remove(item, true);
    else group->add(item);
    return;
  }
  for (const rt::Ref<VxObject>& item : *items) {
    if (removing) group->remove(item, true);
    else group->add(item);
  }
}

void Pointer::draw() {
  rt::Ref<prism::Graphics> gfx = brain()->getDebugGraphics();
  if (!gfx) return;
  if (_selectionHappening) {
    const math::VxPoint& scroll = VxG::camera->scroll;
    gfx->lineStyle(0.9, 0xBB0000);
    // The area is not scroll-relative, so the scroll comes off here: an area at x 120 under a
    // scroll of 100 is drawn at 20. The size needs no change.
    gfx->drawRect(_selectionArea->x - scroll->x, _selectionArea->y - scroll->y, _selectionArea->width,
                  _selectionArea->height);
  }
  if (VxG::renderBlit) VxG::camera->buffer->draw(util::VxSpriteUtil::flashGfxSprite());
}

}  // namespace vexel::system::debug::interaction::tools
