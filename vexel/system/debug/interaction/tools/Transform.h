#pragma once
// Scales and rotates one sprite of the running state by its corner markers. Made active,
// it takes the first selected sprite on screen as its target; it keeps four markers
// around the target's hit box (turned with the target's angle), outlines the box and
// the markers in magenta after every draw (in blit rendering), and while a marker is
// dragged shows the new size or angle in a tooltip at the target's corner. Marker 0
// rotates, 1 scales x, 2 both, 3 y; there is no bound on the scale.
//
// Its positions are scroll-relative: world positions minus the default camera's scroll,
// without its zoom.
#include <cstdint>

#include "runtime/Array.h"
#include "vexel/VxSprite.h"
#include "vexel/math/VxPoint.h"
#include "vexel/math/VxRect.h"
#include "vexel/system/debug/DebuggerIcon.h"
#include "vexel/system/debug/Tooltip.h"
#include "vexel/system/debug/interaction/tools/Tool.h"

namespace vexel::system::debug::interaction::tools {

namespace _Transform {
VX_DEBUGGER_ICON(GraphicTransformTool, "vexel.system.debug.interaction.tools._Transform.GraphicTransformTool")
VX_DEBUGGER_ICON(GraphicTransformCursorDefault,
                 "vexel.system.debug.interaction.tools._Transform.GraphicTransformCursorDefault")
VX_DEBUGGER_ICON(GraphicTransformCursorScaleY,
                 "vexel.system.debug.interaction.tools._Transform.GraphicTransformCursorScaleY")
VX_DEBUGGER_ICON(GraphicTransformCursorScaleX,
                 "vexel.system.debug.interaction.tools._Transform.GraphicTransformCursorScaleX")
VX_DEBUGGER_ICON(GraphicTransformCursorScaleXY,
                 "vexel.system.debug.interaction.tools._Transform.GraphicTransformCursorScaleXY")
VX_DEBUGGER_ICON(GraphicTransformCursorRotate,
                 "vexel.system.debug.interaction.tools._Transform.GraphicTransformCursorRotate")
}  // namespace _Transform

class Transform : public Tool {
  RT_CLASS(Transform, Tool, "vexel.system.debug.interaction.tools.Transform")
 public:
  static constexpr double OUTLINE_PADDING = 5;
  static constexpr double MARKER_SIZE = 3;
  static constexpr double MARKER_INTERACTION_DISTANCE = 5;
  static constexpr double RESIZE_STEP = 10;
  static constexpr const char* CURSOR_ROTATE = "transformRotate";
  static constexpr const char* CURSOR_SCALE_X = "transformScaleX";
  static constexpr const char* CURSOR_SCALE_Y = "transformScaleY";
  static constexpr const char* CURSOR_SCALE_XY = "transformScaleXY";
  static constexpr int32_t MARKER_ROTATE = 0;
  static constexpr int32_t MARKER_SCALE_X = 1;
  static constexpr int32_t MARKER_SCALE_XY = 2;
  static constexpr int32_t MARKER_SCALE_Y = 3;

  math::VxPoint _actionTargetStartScale;
  double _actionTargetStartAngle = 0;  // degrees, from the target's origin to marker 0
  math::VxPoint _actionStartPoint;
  bool _actionHappening = false;
  int32_t _actionMarker = 0;  // -1 from init on while no action is under way
  math::VxPoint _actionScaleDirection;
  rt::Ref<TooltipOverlay> _tooltip;
  rt::Ref<rt::Array<math::VxPoint>> _markers;
  rt::Ref<VxSprite> _target;
  rt::Ref<math::VxRect> _targetArea;
  math::VxPoint _mouseCursor;

  void construct();

  rt::Ref<Tool> init(rt::Ref<Interaction> brain) override;
  void update() override;
  void draw() override;
  void activate() override;
  void deactivate() override;

  void updateTargetArea();
  void updateMarkersPosition();
  void updateMarkersRotation(double width, double height);
  void handleInteractionsWithMarkersUI();
  // "" for a number that names no marker.
  rt::String getCursorNameByMarker(int32_t marker);
  void startAction(int32_t marker);
  void updateAction();
  void stopAction();
  void updateRotateAction();
  void updateScaleAction();
  void updateScaleActionDirection();
  void showTooltip(rt::String message);
  rt::String formatFloat(double value);
  void drawTargetAreaOutline(rt::Ref<prism::Graphics> gfx);
  void drawMarkers(rt::Ref<prism::Graphics> gfx);

 private:
  void dropTarget() { _target = nullptr; }
  // False once the target was destroyed (its scale and origin are gone): the tool lets
  // it go, and any action on it ends.
  bool targetUsable();
  // Read as any array entry is: the markers can be replaced by name, and a missing one
  // is null, whose use is a null-object error rather than a read past the list.
  math::VxPoint marker(int32_t i) const { return _markers->get(i); }
};

}  // namespace vexel::system::debug::interaction::tools
