/*
 * Makes a sprite of one white pixel and, when drawn, stretches it to the view size of the cameras
 * that are visible and exist; its own position and scale play no part.
 */
#include "vexel/system/VxBGSprite.h"

#include "vexel/VxCamera.h"
#include "vexel/VxG.h"
#include "vexel/system/frontEnds/BitmapFrontEnd.h"

namespace vexel::system {

RT_REGISTER(VxBGSprite)
void VxBGSprite::bind(rt::ClassBuilder<VxBGSprite>& c) { c.constructor<>(); }

void VxBGSprite::construct() {
  VxSprite::construct();
  // A unique key each time: no two backgrounds share a bitmap.
  makeGraphic(1, 1, static_cast<int32_t>(0xFFFFFFFFu), true, VxG::bitmap->getUniqueKey("bg_graphic_"));
  scrollFactor.set(0, 0);
}

void VxBGSprite::draw() {
  CameraList cameras = getCamerasLegacy();
  for (int32_t i = 0; i < cameras->length(); ++i) {
    auto camera = cameras->get(i);
    if (!camera || !camera->visible || !camera->exists) continue;
    // Cleared for each camera, as the matrix is reused: views 640 and 320 wide would otherwise
    // multiply.
    _matrix->identity();
    _matrix->scale(camera->get_viewWidth(), camera->get_viewHeight());
    camera->drawPixels(frame, nullptr, _matrix.get(), colorTransform);
  }
}

}  // namespace vexel::system
