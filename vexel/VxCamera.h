#pragma once
// A view onto the game: position, size, zoom, background colour and, in tile rendering,
// the draw stack its objects fill each frame. Following, effects and batching arrive with
// the camera's own work; this is what the frame loop and the states use of it.
#include "platform/prism/DisplayObject.h"
#include "vexel/VxBasic.h"
#include "vexel/math/VxPoint.h"
#include "vexel/math/VxRect.h"

namespace vexel {

class VxCamera : public VxBasic {
  RT_CLASS(VxCamera, VxBasic, "vexel.VxCamera")
 public:
  // The cameras objects without a list of their own are drawn on; the camera list installs
  // its default targets here.
  static CameraList _defaultCameras;

  double x = 0;
  double y = 0;
  int32_t width = 0;
  int32_t height = 0;
  double zoom = 0;
  int32_t bgColor = 0;
  bool useBgAlphaBlending = false;
  rt::Value filters;
  // World position of the view's top-left corner; objects subtract it, scaled by their
  // scroll factor, to find where they appear.
  math::VxPoint scroll;
  bool pixelPerfectRender = false;
  // Gaps between the canvas and the visible area; they grow with the zoom.
  double viewMarginX = 0;
  double viewMarginY = 0;
  // The camera's root in the game's display tree, and the canvas its draw stack renders to.
  rt::Ref<prism::Sprite> flashSprite;
  rt::Ref<prism::Sprite> canvas;

  static double defaultZoom;

  void construct(double x = 0, double y = 0, int32_t width = 0, int32_t height = 0, double zoom = 0);

  void update(double elapsed) override {}
  void destroy() override;
  // Fills the view with a colour (tile rendering: a rectangle on the canvas).
  void fill(int32_t color, bool blendAlpha = true, double fxAlpha = 1.0, rt::Value graphics = {});
  // Whether a box at point of the given size shows inside the view margins; edges
  // excluded. Releases a weak point.
  bool containsPoint(const math::VxPoint& point, double width = 0, double height = 0);
  // Maps a rectangle into the camera's render space, in place.
  rt::Ref<math::VxRect> transformRect(const rt::Ref<math::VxRect>& rect);
  void clearDrawStack() {}
  void render() {}
  void drawFX() {}
  void checkResize() {}
  void onResize() {}
};

}  // namespace vexel
