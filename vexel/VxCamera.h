#pragma once
// A view onto the game: position, size, zoom, background colour and, in tile rendering,
// the draw stack its objects fill each frame. Following, effects and batching arrive with
// the camera's own work; this is what the frame loop and the states use of it.
#include "platform/prism/DisplayObject.h"
#include "vexel/VxBasic.h"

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
  // The camera's root in the game's display tree, and the canvas its draw stack renders to.
  rt::Ref<prism::Sprite> flashSprite;
  rt::Ref<prism::Sprite> canvas;

  static double defaultZoom;

  void construct(double x = 0, double y = 0, int32_t width = 0, int32_t height = 0, double zoom = 0);

  void update(double elapsed) override {}
  void destroy() override;
  // Fills the view with a colour (tile rendering: a rectangle on the canvas).
  void fill(int32_t color, bool blendAlpha = true, double fxAlpha = 1.0, rt::Value graphics = {});
  void clearDrawStack() {}
  void render() {}
  void drawFX() {}
  void checkResize() {}
  void onResize() {}
};

}  // namespace vexel
