#pragma once
// The selection tool: while active, a click picks the topmost object of the running
// state under the pointer and a drag picks every object inside the dragged rectangle;
// what it picks replaces the selection, or is added to it with Shift held (a click then
// toggles the one object), or taken out of it with Alt held. A drag under way is drawn
// in dark red (in blit rendering).
#include "runtime/Array.h"
#include "vexel/VxObject.h"
#include "vexel/math/VxPoint.h"
#include "vexel/math/VxRect.h"
#include "vexel/system/debug/DebuggerIcon.h"
#include "vexel/system/debug/interaction/tools/Tool.h"

namespace vexel::system::debug::interaction::tools {

// The pointer's button icon and cursor. Made with a size it is a blank bitmap, as every
// debugger icon; made without one (as a sprite's class graphic is) it is a drawn cross.
class GraphicCursorCross : public prism::BitmapData {
  RT_CLASS(GraphicCursorCross, prism::BitmapData, "vexel.system.debug.interaction.tools.GraphicCursorCross")
 public:
  static constexpr int32_t CROSS_SIZE = 15;
  void construct();
  void construct(int32_t width, int32_t height, bool transparent = true, int32_t fillColor = -1) {
    BitmapData::construct(width, height, transparent, fillColor);
  }
};

class Pointer : public Tool {
  RT_CLASS(Pointer, Tool, "vexel.system.debug.interaction.tools.Pointer")
 public:
  math::VxPoint _selectionStartPoint;
  math::VxPoint _selectionEndPoint;
  bool _selectionHappening = false;
  rt::Ref<math::VxRect> _selectionArea;  // non-negative size; all 0 while no drag is under way

  void construct();

  rt::Ref<Tool> init(rt::Ref<Interaction> brain) override;
  void update() override;
  void draw() override;

  void startSelection();
  // Drops a drag under way without touching the selection.
  void cancelSelection();
  void stopSelection();
  // Ends the drag; a click (an area of 0 x 0) finds the topmost object, a rectangle all
  // of them. Throws when no drag is under way.
  rt::Ref<rt::Array<rt::Ref<VxObject>>> stopSelectionAndFindItems();
  void calculateSelectionArea();
  void updateConsoleSelection(rt::Ref<rt::Array<rt::Ref<VxObject>>> items) {}
  void updateSelectedItems(rt::Ref<rt::Array<rt::Ref<VxObject>>> items, bool rectangleSelection);

 private:
  // Whether the area the last drag ended with had a width or a height.
  bool lastAreaWasRectangle_ = false;
};

}  // namespace vexel::system::debug::interaction::tools
