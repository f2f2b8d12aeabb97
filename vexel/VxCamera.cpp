/*
 * Turns a camera's position, scroll, zoom and effects into the placement of nested display sprites
 * and, under VxG::renderBlit, of a pixel buffer. flashSprite sits at the camera's centre,
 * _scrollRect inside it clips to the camera's size, and within that lies either canvas or, for
 * blitting, _flashBitmap. Size and scale setters recompute the margins, clip and child positions,
 * then signal the resize. An update follows the target, settles the scroll, advances flash and
 * fade, puts the sprite back in place and adds the shake last. construct has to run first, since
 * it makes the objects the other methods use.
 */
#include "vexel/VxCamera.h"

#include <algorithm>
#include <cmath>

#include "platform/prism/Bitmap.h"
#include "platform/prism/BitmapData.h"
#include "runtime/Error.h"
#include "runtime/Function.h"
#include "runtime/Num.h"
#include "vexel/VxG.h"
#include "vexel/VxObject.h"
#include "vexel/VxSprite.h"
#include "vexel/graphics/VxGraphic.h"
#include "vexel/graphics/frames/VxFrame.h"
#include "vexel/graphics/tile/VxDrawQuadsItem.h"
#include "vexel/graphics/tile/VxDrawTrianglesItem.h"
#include "vexel/graphics/tile/VxGraphicsShader.h"
#include "vexel/math/VxRandom.h"
#include "vexel/system/frontEnds/CameraFrontEnd.h"
#include "vexel/system/scaleModes/BaseScaleMode.h"
#include "vexel/system/frontEnds/BitmapFrontEnd.h"
#include "vexel/util/VxAxes.h"
#include "vexel/util/VxDestroyUtil.h"
#include "vexel/util/VxSignal.h"

namespace vexel {

// The list VxBasic falls back to for an object that has no cameras of its own and no container to
// ask.
CameraList VxCamera::_defaultCameras;
double VxCamera::defaultZoom = 1;

// Made at the first call, so it doesn't depend on the order of static initialization across files.
// It is returned by reference because bind registers the address of this one slot; a copy would
// cut scripts off from it.
rt::Ref<rt::Array<double>>& VxCamera::drawVertices() {
  static rt::Ref<rt::Array<double>> vertices = rt::newArray<double>();
  return vertices;
}
rt::Ref<prism::Sprite>& VxCamera::trianglesSprite() {
  static rt::Ref<prism::Sprite> sprite = rt::make<prism::Sprite>();
  return sprite;
}
math::VxPoint& VxCamera::renderPoint() {
  static math::VxPoint point = math::VxPoint::get(0, 0);
  return point;
}
rt::Ref<math::VxRect>& VxCamera::renderRect() {
  static rt::Ref<math::VxRect> rect = math::VxRect::get(0, 0, 0, 0);
  return rect;
}

// The names have to stay in the order of VxCameraFollowStyle: followStyleValue and styleOf convert
// between the two by index alone.
const rt::EnumInfo& followStyleEnum() {
  static const rt::EnumInfo& e = rt::EnumRegistry::add(
      "vexel.VxCameraFollowStyle",
      {{"LOCKON"}, {"PLATFORMER"}, {"TOPDOWN"}, {"TOPDOWN_TIGHT"}, {"SCREEN_BY_SCREEN"}, {"NO_DEAD_ZONE"}},
      "VxCameraFollowStyle.");
  return e;
}

rt::Value followStyleValue(VxCameraFollowStyle style) {
  return followStyleEnum().createByIndex(static_cast<int32_t>(style));
}

namespace {
// Registers the enum during static initialization, rather than when the first style value is made.
[[maybe_unused]] const rt::EnumInfo& registeredFollowStyle = followStyleEnum();

// A style value of another enum, or none, counts as LOCKON.
VxCameraFollowStyle styleOf(const rt::Value& value) {
  auto e = value.as<rt::EnumValue>();
  // Compared by the enum's identity, so an equal index in some other enum isn't mistaken for a
  // follow style.
  if (!e || e->enumInfo() != &followStyleEnum()) return VxCameraFollowStyle::LOCKON;
  return static_cast<VxCameraFollowStyle>(e->index());
}

void callIfSet(const rt::Value& callback) {
  if (!callback.isNull()) rt::call(callback, {});
}

void dispatchResized(VxCamera* camera) {
  // While the camera front end or its signal doesn't exist yet, a resize passes without notice.
  if (VxG::cameras && VxG::cameras->cameraResized)
    VxG::cameras->cameraResized->dispatch1(rt::Value(rt::Ref<VxCamera>(camera)));
}

// Serves as both the default and the upper limit of followLerp. At 60 updates a second it is 1, at
// 120 it is 0.5, at 30 it is 2.
double maxFollowLerp() { return 60.0 / VxG::updateFramerate; }
}  // namespace

VxCamera::VxCamera() = default;
VxCamera::~VxCamera() {
  // A stack still queued links its batches both ways (newer by next, older by nextTyped);
  // a camera let go without destroy() must break those links, or its batches keep each other.
  // Every batch of the kinds' chains is on the draw stack.
  for (rt::Ref<graphics::tile::VxDrawBaseItem> item = _headOfDrawStack; item;) {
    // The link is moved out before item is reassigned, as that may free the batch. Unlinking one
    // batch at a time also keeps a long stack from being freed by nested destructors.
    rt::Ref<graphics::tile::VxDrawBaseItem> newer = std::move(item->next);
    item->next = nullptr;
    item->nextTyped = nullptr;
    item = std::move(newer);
  }
}

// Factor from game pixels to window pixels; 1 as long as no scale mode is set.
double VxCamera::modeScaleX() { return VxG::scaleMode ? VxG::scaleMode->scale->x : 1; }
double VxCamera::modeScaleY() { return VxG::scaleMode ? VxG::scaleMode->scale->y : 1; }

void VxCamera::construct(double x_, double y_, int32_t width_, int32_t height_, double zoom_) {
  // The points, matrices and sprites come before any setter runs, because set_x, set_width and the
  // like write to them at once.
  targetOffset = math::VxPoint::get();
  scroll = math::VxPoint::get();
  followLead = math::VxPoint::get();
  _flashOffset = math::VxPoint::get();
  _scrollTarget = math::VxPoint::get();
  _point = math::VxPoint::get();
  _bounds = math::VxRect::get();
  _flashPoint = rt::make<prism::Point>();
  _helperPoint = rt::make<prism::Point>();
  _blitMatrix = rt::make<math::VxMatrix>();
  _helperMatrix = rt::make<math::VxMatrix>();
  flashSprite = rt::make<prism::Sprite>();
  _scrollRect = rt::make<prism::Sprite>();
  followLerp = maxFollowLerp();

  VxBasic::construct();
  set_x(x_);
  set_y(y_);
  // A size below 1 asks for the game's size. It can't go to set_width as it is, since that ignores
  // values of 0 or less.
  set_width(width_ < 1 ? VxG::width : width_);
  set_height(height_ < 1 ? VxG::height : height_);
  _flashRect = rt::make<prism::Rectangle>(0, 0, width, height);
  flashSprite->addChild(_scrollRect);
  // updateScrollRect does nothing until the sprite has a rectangle, so an empty one is put in here
  // and sized by the set_zoom below.
  _scrollRect->set_scrollRect(rt::make<prism::Rectangle>());
  pixelPerfectRender = VxG::renderBlit;
  if (VxG::renderBlit) {
    screen = rt::make<VxSprite>();
    buffer = rt::make<prism::BitmapData>(width, height, true, 0);
    // The screen sprite and _flashBitmap share this one buffer, so what is drawn into it through
    // either name is what the display list shows. checkResize has to replace it in both.
    screen->set_pixels(buffer);
    screen->origin.set(0, 0);
    _flashBitmap = rt::make<prism::Bitmap>(buffer);
    _scrollRect->addChild(_flashBitmap);
    // Scratch bitmap of the buffer's size, which fill uses to blend a colour that has alpha.
    _fill = rt::make<prism::BitmapData>(width, height, true, 0);
  } else {
    canvas = rt::make<prism::Sprite>();
    _scrollRect->addChild(canvas);
  }
  set_color(static_cast<int32_t>(0xFFFFFFFFu));
  // Has to be known before set_zoom: margins, clip size and child positions are all measured
  // against initialZoom. A camera built with zoom 2 therefore starts with margins of 0 and a clip
  // twice its width.
  initialZoom = zoom_ == 0 ? defaultZoom : zoom_;
  set_zoom(zoom_);
  updateScrollRect();
  // Worked out again now that initialZoom is final, and before the sprite's position, which adds
  // this offset.
  updateFlashOffset();
  updateFlashSpritePosition();
  updateInternalSpritePositions();
  bgColor = VxG::cameras ? VxG::cameras->get_bgColor() : static_cast<int32_t>(0xFF000000u);
}

// ---- size, position, zoom ----

void VxCamera::setPosition(double x_, double y_) {
  set_x(x_);
  set_y(y_);
}

void VxCamera::setSize(int32_t w, int32_t h) {
  set_width(w);
  set_height(h);
}

// Leaves zoom as it is; set_zoom is what keeps zoom and the two scales equal. The total scales
// come first because the bitmap and the canvas take them, and the signal goes out last so that
// listeners find every dependent value updated.
void VxCamera::setScale(double sx, double sy) {
  scaleX = sx;
  scaleY = sy;
  totalScaleX = scaleX * modeScaleX();
  totalScaleY = scaleY * modeScaleY();
  if (VxG::renderBlit) {
    // Decides _useBlitMatrix, which the lines below read.
    updateBlitMatrix();
    if (_flashBitmap) {
      // When the matrix is in use, the zooming out is already in the buffer's pixels, so the
      // bitmap gets only the initial zoom. With initialZoom 1 and a mode scale of 2, scaleX 0.5
      // gives a bitmap scale of 2, while scaleX 3 doesn't use the matrix and gives 6.
      _flashBitmap->scaleX = _useBlitMatrix ? initialZoom * modeScaleX() : totalScaleX;
      _flashBitmap->scaleY = _useBlitMatrix ? initialZoom * modeScaleY() : totalScaleY;
    }
  }
  calcMarginX();
  calcMarginY();
  updateScrollRect();
  updateInternalSpritePositions();
  dispatchResized(this);
}

double VxCamera::set_x(double value) {
  x = value;
  updateFlashSpritePosition();
  return value;
}

double VxCamera::set_y(double value) {
  y = value;
  updateFlashSpritePosition();
  return value;
}

// Values of 0 or less and an unchanged width have no effect, though the given value is still
// returned. In blit mode the pixel buffer keeps its old size until checkResize runs.
int32_t VxCamera::set_width(int32_t value) {
  if (value > 0 && value != width) {
    width = value;
    calcMarginX();
    updateFlashOffset();
    updateScrollRect();
    updateInternalSpritePositions();
    dispatchResized(this);
  }
  return value;
}

int32_t VxCamera::set_height(int32_t value) {
  if (value > 0 && value != height) {
    height = value;
    calcMarginY();
    updateFlashOffset();
    updateScrollRect();
    updateInternalSpritePositions();
    dispatchResized(this);
  }
  return value;
}

// 0 stands for defaultZoom, and the zoom really used is what comes back. It also keeps a 0 scale
// out of the division in calcMarginX and calcMarginY.
double VxCamera::set_zoom(double value) {
  zoom = value == 0 ? defaultZoom : value;
  setScale(zoom, zoom);
  return zoom;
}

double VxCamera::set_alpha(double value) {
  alpha = std::clamp(value, 0.0, 1.0);
  if (prism::DisplayObject* shown = VxG::renderBlit ? static_cast<prism::DisplayObject*>(_flashBitmap.get()) : canvas.get())
    shown->alpha = value;
  return value;
}

double VxCamera::set_angle(double value) {
  angle = value;
  if (flashSprite) flashSprite->rotation = value;
  return value;
}

int32_t VxCamera::set_color(int32_t value) {
  color = value;
  prism::DisplayObject* shown = VxG::renderBlit ? static_cast<prism::DisplayObject*>(_flashBitmap.get()) : canvas.get();
  if (!shown) return value;
  auto transform = shown->get_transform();
  auto ct = transform->get_colorTransform();
  // The top byte is ignored here, since opacity belongs to set_alpha. 0xFF8000FF gives red
  // 128/255, about 0.502, green 0 and blue 1.
  uint32_t argb = static_cast<uint32_t>(value);
  ct->redMultiplier = ((argb >> 16) & 0xFF) / 255.0;
  ct->greenMultiplier = ((argb >> 8) & 0xFF) / 255.0;
  ct->blueMultiplier = (argb & 0xFF) / 255.0;
  transform->set_colorTransform(ct);
  return value;
}

bool VxCamera::set_antialiasing(bool value) {
  if (VxG::renderBlit && _flashBitmap) _flashBitmap->smoothing = value;
  return antialiasing = value;
}

bool VxCamera::set_visible(bool value) {
  if (flashSprite) flashSprite->visible = value;
  return VxBasic::set_visible(value);
}

// Run when the mode scale changes: passing the same scales back to setScale recomputes everything
// multiplied by it. The flash sprite itself moves at the next updateFlashSpritePosition, which
// each update calls.
void VxCamera::onResize() {
  updateFlashOffset();
  setScale(scaleX, scaleY);
}

// Half the camera's displayed size: width 640 with a mode scale of 1.5 and initialZoom 1 gives
// 480. Since flashSprite sits at that centre, set_angle turns the picture about its middle.
void VxCamera::updateFlashOffset() {
  _flashOffset->set_x(width * 0.5 * modeScaleX() * initialZoom);
  _flashOffset->set_y(height * 0.5 * modeScaleY() * initialZoom);
}

// Assigns the position afresh instead of adding to it, which also wipes out the last shake offset.
// updateShake relies on this having run first.
void VxCamera::updateFlashSpritePosition() {
  if (!flashSprite) return;
  flashSprite->x = x * modeScaleX() + _flashOffset->x;
  flashSprite->y = y * modeScaleY() + _flashOffset->y;
}

void VxCamera::updateScrollRect() {
  if (!_scrollRect || !_scrollRect->scrollRect()) return;
  auto rect = _scrollRect->get_scrollRect();
  rect->setTo(0, 0, width * initialZoom * modeScaleX(), height * initialZoom * modeScaleY());
  _scrollRect->set_scrollRect(rect);
  // Centres the clip on flashSprite's origin: 640 wide at a mode scale of 1.5 makes a rectangle of
  // 960, placed at -480.
  _scrollRect->x = -0.5 * rect->width;
  _scrollRect->y = -0.5 * rect->height;
}

void VxCamera::updateInternalSpritePositions() {
  if (VxG::renderBlit) {
    if (_flashBitmap) _flashBitmap->x = _flashBitmap->y = 0;
    return;
  }
  if (!canvas) return;
  // Puts the visible part of the canvas under the clip. With width 640, initialZoom 1, scaleX 2
  // and mode scale 1, x is -320, the clip's left edge. The part scaled out on each side is
  // accounted for in viewMarginX, which drawing has to allow for.
  canvas->x = -0.5 * width * (scaleX - initialZoom) * modeScaleX();
  canvas->y = -0.5 * height * (scaleY - initialZoom) * modeScaleY();
  canvas->scaleX = totalScaleX;
  canvas->scaleY = totalScaleY;
}

// Maps camera coordinates into the buffer when zoomed out. With width 640, initialZoom 1 and scale
// 0.5, viewMarginX is -320, so point 0 goes to (0 + 320) * 0.5 = 160, and the range -320 to 960
// fills the buffer's 0 to 640.
void VxCamera::updateBlitMatrix() {
  if (!_blitMatrix) return;
  _blitMatrix->identity();
  _blitMatrix->translate(-viewMarginX, -viewMarginY);
  _blitMatrix->scale(scaleX, scaleY);
  // Zooming in only enlarges the finished bitmap; zooming out has to fit more of the world into
  // the same buffer, so it needs the matrix.
  _useBlitMatrix = scaleX < initialZoom || scaleY < initialZoom;
}

// Brings the blit buffers to the camera's present size. Keeping this apart from set_width and
// set_height means that changing both costs one new pair of bitmaps.
void VxCamera::checkResize() {
  if (!VxG::renderBlit) return;
  if (buffer && (width != buffer->get_width() || height != buffer->get_height())) {
    // Held here because set_pixels gives the screen another graphic. The old one is offered for
    // removal only at the end, once the screen no longer uses it.
    GraphicRef shown = screen ? screen->graphic : nullptr;
    buffer = rt::make<prism::BitmapData>(width, height, true, 0);
    if (screen) {
      screen->set_pixels(buffer);
      screen->origin.set(0, 0);
    }
    if (_flashBitmap) _flashBitmap->bitmapData = buffer;
    // fill clears and blends through this rectangle, so it has to grow or shrink with the buffer.
    _flashRect->width = width;
    _flashRect->height = height;
    if (_fill) _fill->dispose();
    _fill = rt::make<prism::BitmapData>(width, height, true, 0);
    if (shown) VxG::bitmap->removeIfNoUse(shown);
  }
  updateBlitMatrix();
}

// A scale of 0 (a camera still being built) gives no finite margin; the constructor
// recomputes it once the zoom is set.
void VxCamera::calcMarginX() { viewMarginX = 0.5 * width * (scaleX - initialZoom) / scaleX; }
// The strip of the camera's height that zoom hides at the top, and equally at the bottom. With
// height 480 and initialZoom 1, scale 2 gives 120 and leaves 240 visible; scale 0.5 gives -240, so
// 960 are visible.
void VxCamera::calcMarginY() { viewMarginY = 0.5 * height * (scaleY - initialZoom) / scaleY; }

// Takes over the scroll bounds, the target and, if there is a target, the dead zone. Style, lerp,
// zoom and size stay this camera's own.
rt::Ref<VxCamera> VxCamera::copyFrom(rt::Ref<VxCamera> camera) {
  setScrollBounds(camera->minScrollX, camera->maxScrollX, camera->minScrollY, camera->maxScrollY);
  target = camera->target;
  if (target) {
    if (!camera->deadzone) {
      deadzone = nullptr;
    } else {
      if (!deadzone) deadzone = math::VxRect::get();
      // Copied by value, not shared, since follow and destroy give a camera's dead zone back to
      // the pool.
      deadzone->copyFrom(camera->deadzone);
    }
  }
  return rt::Ref<VxCamera>(this);
}

// Detaches the display tree, releases the bitmaps and batches, then returns the pooled points and
// rectangles. Each member is tested or cleared as it goes, and the setters that check flashSprite
// for null then leave the display alone.
void VxCamera::destroy() {
  // The index test keeps removeChild from being asked for a sprite that isn't a child.
  if (flashSprite && _scrollRect && flashSprite->getChildIndex(_scrollRect) >= 0) flashSprite->removeChild(_scrollRect);
  if (_scrollRect && _flashBitmap && _scrollRect->getChildIndex(_flashBitmap) >= 0) _scrollRect->removeChild(_flashBitmap);
  screen = util::VxDestroyUtil::destroy(screen);
  buffer = nullptr;
  _flashBitmap = nullptr;
  _fill = util::VxDestroyUtil::dispose(_fill);
  if (_scrollRect && canvas && _scrollRect->getChildIndex(canvas) >= 0) _scrollRect->removeChild(canvas);
  if (canvas) {
    // Removes index 0 each time because the remaining children move down; i only counts them.
    for (int32_t i = canvas->numChildren(); i > 0; --i) canvas->removeChildAt(0);
    canvas = nullptr;
  }
  // Queued batches link to one another in both directions, so dropping the head alone wouldn't
  // free them.
  if (_headOfDrawStack) clearDrawStack();
  _blitMatrix = nullptr;
  _helperMatrix = nullptr;
  _helperPoint = nullptr;
  _bounds = nullptr;
  if (scroll) scroll.put();
  scroll = nullptr;
  if (targetOffset) targetOffset.put();
  targetOffset = nullptr;
  if (deadzone) deadzone->put();
  deadzone = nullptr;
  target = nullptr;
  flashSprite = nullptr;
  _scrollRect = nullptr;
  _flashRect = nullptr;
  _flashPoint = nullptr;
  // Callbacks may hold on to script objects, so they are let go here without being called.
  _fxFlashComplete = rt::Value();
  _fxFadeComplete = rt::Value();
  _fxShakeComplete = rt::Value();
  VxBasic::destroy();
}

// A camera inherits these accessors from VxBasic but isn't itself drawn on cameras, so using them
// raises an error instead of handing out the defaults.
rt::Ref<VxCamera> VxCamera::get_camera() { rt::throwError("don't reference camera.camera"); }
rt::Ref<VxCamera> VxCamera::set_camera(rt::Ref<VxCamera>) { rt::throwError("don't reference camera.camera"); }
CameraList VxCamera::get_cameras() { rt::throwError("don't reference camera.cameras"); }
CameraList VxCamera::set_cameras(CameraList) { rt::throwError("don't reference camera.cameras"); }

// ---- view rectangle ----

rt::Ref<math::VxRect> VxCamera::getViewMarginRect(rt::Ref<math::VxRect> rect) {
  if (!rect) rect = math::VxRect::get();
  // In camera coordinates, without scroll: with width 640 and a margin of 160 the rectangle starts
  // at x 160 and is 320 wide.
  rect->set(viewMarginX, viewMarginY, width - 2 * viewMarginX, height - 2 * viewMarginY);
  return rect;
}

bool VxCamera::containsPoint(math::VxPoint point, double w, double h) {
  const bool overlaps = overlapsView(point->x, point->y, w, h);
  // Released only after the test, because its coordinates must not be read once the pool may have
  // it back.
  point.putWeak();
  return overlaps;
}

bool VxCamera::containsRect(const rt::Ref<math::VxRect>& rect) {
  const bool overlaps = overlapsView(rect->x, rect->y, rect->width, rect->height);
  rect->putWeak();
  return overlaps;
}

// ---- following, scrolling and bounds ----

void VxCamera::follow(rt::Ref<VxObject> newTarget, rt::Value newStyle, rt::Value lerp) {
  if (newStyle.isNull()) newStyle = followStyleValue(VxCameraFollowStyle::LOCKON);
  double lerpValue = lerp.isNull() ? maxFollowLerp() : lerp.toFloat();
  style = newStyle;
  target = newTarget;
  set_followLerp(lerpValue);
  // Forgotten along with the old target. Otherwise the distance between the two targets would
  // count as movement and followLead would throw the view by it.
  if (_lastTargetPosition) _lastTargetPosition.put();
  _lastTargetPosition = nullptr;
  if (deadzone) deadzone->put();
  deadzone = nullptr;

  const double W = width, H = height;
  switch (styleOf(style)) {
    case VxCameraFollowStyle::LOCKON: {
      double w = target ? target->get_width() : 0, h = target ? target->get_height() : 0;
      // A zone exactly the target's size, a quarter of its height above centre. In a 640 by 480
      // camera a 32 by 64 target gets x 304 and y 208 - 16 = 192. The size is taken now and
      // doesn't follow later changes of the target.
      deadzone = math::VxRect::get((W - w) / 2, (H - h) / 2 - h * 0.25, w, h);
      break;
    }
    case VxCameraFollowStyle::PLATFORMER: {
      double w = W / 8, h = H / 3;
      // A 640 by 480 camera gets a zone 80 wide and 160 high at x 280, y 160 - 40 = 120.
      deadzone = math::VxRect::get((W - w) / 2, (H - h) / 2 - h * 0.25, w, h);
      break;
    }
    case VxCameraFollowStyle::TOPDOWN:
    case VxCameraFollowStyle::TOPDOWN_TIGHT: {
      // A square from the longer side: for 640 by 480 it is 160 wide at (240, 160), or 80 wide at
      // (280, 200) for the tight style.
      double s = std::max(W, H) / (styleOf(style) == VxCameraFollowStyle::TOPDOWN ? 4 : 8);
      deadzone = math::VxRect::get((W - s) / 2, (H - s) / 2, s, s);
      break;
    }
    // updateScrollTarget doesn't read this rectangle's numbers for this style, but having one
    // keeps it out of the centring branch.
    case VxCameraFollowStyle::SCREEN_BY_SCREEN: deadzone = math::VxRect::get(0, 0, W, H); break;
    // The dead zone stays null, which makes updateScrollTarget centre the target's midpoint.
    case VxCameraFollowStyle::NO_DEAD_ZONE: break;
  }
}

// Limits the value to the range from 0 to the cap that holds at the time of the call; a later
// change of updateFramerate doesn't adjust the stored value.
double VxCamera::set_followLerp(double value) { return followLerp = std::min(std::max(0.0, value), maxFollowLerp()); }

void VxCamera::update(double elapsed) {
  if (target) updateFollow();
  updateAfterFollow(elapsed);
}

void VxCamera::updateAfterFollow(double elapsed) {
  // After the follow step, so that bounds apply to the scroll just set.
  updateScroll();
  updateFlash(elapsed);
  updateFade(elapsed);
  // Assigned on each update, so a change of filtersEnabled or filters shows from the next one.
  if (flashSprite) flashSprite->filters = filtersEnabled ? filters : rt::Value();
  // Has to stand before updateShake, which adds to this position; otherwise the offsets would pile
  // up and the camera would drift.
  updateFlashSpritePosition();
  updateShake(elapsed);
}

// Needs a target, which update checks for before calling.
void VxCamera::updateFollow() {
  updateScrollTarget();
  const double full = maxFollowLerp();
  // At the cap there is no easing, and the view lands on its goal within the same update.
  if (followLerp >= full) {
    scroll.copyFrom(_scrollTarget);
  } else {
    scroll->set_x(scroll->x + (_scrollTarget->x - scroll->x) * followLerp * full);
    scroll->set_y(scroll->y + (_scrollTarget->y - scroll->y) * followLerp * full);
  }
}

void VxCamera::updateScrollTarget() {
  const double W = width, H = height;
  if (!deadzone) {
    target->getMidpoint(_point);
    _point->set_x(_point->x + targetOffset->x);
    _point->set_y(_point->y + targetOffset->y);
    // Scroll is the view's top left corner, so half the size is taken off: a midpoint at x 1000 in
    // a camera 640 wide gives 680.
    _scrollTarget.set(_point->x - W * 0.5, _point->y - H * 0.5);
  } else {
    double tx = target->x + targetOffset->x, ty = target->y + targetOffset->y;
    double tw = target->get_width(), th = target->get_height();
    if (styleOf(style) == VxCameraFollowStyle::SCREEN_BY_SCREEN) {
      // Turns the page by one visible width when the target's left edge reaches the view's right
      // edge. At zoom 1, with width 640 and scroll 0, a target at 640 moves the goal to 640. Going
      // back, the target has to be wholly past the left edge first.
      if (tx >= scroll->x + W - viewMarginX)
        _scrollTarget->set_x(_scrollTarget->x + (W - 2 * viewMarginX));
      else if (tx + tw < scroll->x + viewMarginX)
        _scrollTarget->set_x(_scrollTarget->x - (W - 2 * viewMarginX));
      if (ty >= scroll->y + H - viewMarginY)
        _scrollTarget->set_y(_scrollTarget->y + (H - 2 * viewMarginY));
      else if (ty + th < scroll->y + viewMarginY)
        _scrollTarget->set_y(_scrollTarget->y - (H - 2 * viewMarginY));
      // Page steps add up in _scrollTarget, so without this clamp a target standing outside the
      // bounds could push the goal on by another screen each update.
      bindScrollPos(_scrollTarget);
    } else {
      // The two edges are the largest and smallest scroll that keep the target inside the zone;
      // between them the goal doesn't move. With a zone at x 280, 80 wide, and a target 32 wide at
      // 1000, they are 720 and 1032 - 360 = 672, so a goal of 600 becomes 672 and one of 700
      // stays.
      double edge = tx - deadzone->x;
      if (_scrollTarget->x > edge) _scrollTarget->set_x(edge);
      edge = tx + tw - deadzone->x - deadzone->width;
      if (_scrollTarget->x < edge) _scrollTarget->set_x(edge);
      edge = ty - deadzone->y;
      if (_scrollTarget->y > edge) _scrollTarget->set_y(edge);
      edge = ty + th - deadzone->y - deadzone->height;
      if (_scrollTarget->y < edge) _scrollTarget->set_y(edge);
    }
    // Only a sprite gets the lead.
    if (rt::dynamicCast<VxSprite>(target)) {
      // Starts from the target's present position, so the first update after follow adds no lead.
      if (!_lastTargetPosition) _lastTargetPosition = math::VxPoint::get(target->x, target->y);
      // Shifts the goal by the target's movement since the last update times the lead: 5 pixels
      // with a lead of 2 add 10.
      _scrollTarget->set_x(_scrollTarget->x + (target->x - _lastTargetPosition->x) * followLead->x);
      _scrollTarget->set_y(_scrollTarget->y + (target->y - _lastTargetPosition->y) * followLead->y);
      _lastTargetPosition.set(target->x, target->y);
    }
  }
}

// Limits the point so that the visible area, not the whole camera, stays within the bounds; a null
// bound leaves its side open. If the bounds are narrower than the view, the maximum wins, being
// applied second.
math::VxPoint VxCamera::bindScrollPos(math::VxPoint scrollPos) {
  const double W = width, H = height;
  // What zoom hides on each side. At zoom 2 and width 640 it is 160, so a minimum of 0 allows a
  // scroll of -160, whose visible left edge is 0, and a maximum of 1000 allows 520, whose visible
  // right edge is 520 + 640 - 160 = 1000.
  const double growX = (zoom - 1) * W / (2 * zoom), growY = (zoom - 1) * H / (2 * zoom);
  if (!minScrollX.isNull() && scrollPos->x < minScrollX.toFloat() - growX)
    scrollPos->set_x(minScrollX.toFloat() - growX);
  if (!maxScrollX.isNull() && scrollPos->x > maxScrollX.toFloat() + growX - W)
    scrollPos->set_x(maxScrollX.toFloat() + growX - W);
  if (!minScrollY.isNull() && scrollPos->y < minScrollY.toFloat() - growY)
    scrollPos->set_y(minScrollY.toFloat() - growY);
  if (!maxScrollY.isNull() && scrollPos->y > maxScrollY.toFloat() + growY - H)
    scrollPos->set_y(maxScrollY.toFloat() + growY - H);
  return scrollPos;
}

// Centres the view on the point at once. No bounds are applied here; that is left to the next
// updateScroll.
void VxCamera::focusOn(math::VxPoint point) {
  scroll.set(point->x - width * 0.5, point->y - height * 0.5);
  point.putWeak();
}

void VxCamera::snapToTarget() {
  updateFollow();
  // updateFollow may have gone only part of the way, depending on followLerp; this covers the
  // rest.
  scroll.copyFrom(_scrollTarget);
}

void VxCamera::setScrollBounds(rt::Value minX, rt::Value maxX, rt::Value minY, rt::Value maxY) {
  minScrollX = minX;
  maxScrollX = maxX;
  minScrollY = minY;
  maxScrollY = maxY;
  // Applies the new bounds straight away, without waiting for the next update.
  updateScroll();
}

void VxCamera::setScrollBoundsRect(double x_, double y_, double w, double h, bool updateWorld) {
  if (updateWorld && VxG::worldBounds) VxG::worldBounds->set(x_, y_, w, h);
  // The bounds are edges, not sizes: x 100 with width 500 gives a maximum of 600.
  setScrollBounds(x_, x_ + w, y_, y_ + h);
}

// ---- effects ----

void VxCamera::flash(int32_t flashColor, double duration, rt::Value onComplete, bool force) {
  // A running flash goes on undisturbed unless force is set, and the new callback is then dropped
  // uncalled.
  if (!force && _fxFlashAlpha > 0) return;
  _fxFlashColor = flashColor;
  // updateFlash divides by the duration, so 0 becomes a tiny value that ends the flash at the next
  // update in which time passes.
  if (duration <= 0) duration = 0.000001;
  _fxFlashDuration = duration;
  _fxFlashComplete = onComplete;
  _fxFlashAlpha = 1.0;
}

void VxCamera::fade(int32_t fadeColor, double duration, bool fadeIn, rt::Value onComplete, bool force) {
  // A duration above 0 is the mark of a running fade; completeFade and stopFade set it back to 0.
  if (_fxFadeDuration > 0 && !force) return;
  _fxFadeColor = fadeColor;
  if (duration <= 0) duration = 0.000001;
  _fxFadeIn = fadeIn;
  _fxFadeDuration = duration;
  _fxFadeComplete = onComplete;
  // Fading in starts covered and clears; fading out starts clear and covers. The start lies just
  // inside the range, so the overlay is drawn from the first frame either way.
  _fxFadeAlpha = _fxFadeIn ? 0.999999 : 0.000001;
}

void VxCamera::shake(double intensity, double duration, rt::Value onComplete, bool force, rt::Value axes) {
  // Null means both axes.
  int32_t axesValue = axes.isNull() ? static_cast<int32_t>(util::VxAxes::XY) : axes.toInt();
  if (!force && _fxShakeDuration > 0) return;
  // A fraction of the camera's size, not a number of pixels.
  _fxShakeIntensity = intensity;
  _fxShakeDuration = duration;
  _fxShakeComplete = onComplete;
  _fxShakeAxes = axesValue;
}

void VxCamera::updateFlash(double elapsed) {
  if (_fxFlashAlpha <= 0) return;
  // Falls evenly over the duration: with 0.5 seconds, a step of 0.1 takes off 0.2.
  _fxFlashAlpha -= elapsed / _fxFlashDuration;
  // Called once per flash, since the test at the top stops later updates while alpha is 0 or less.
  if (_fxFlashAlpha <= 0) callIfSet(_fxFlashComplete);
}

void VxCamera::updateFade(double elapsed) {
  if (_fxFadeDuration == 0) return;
  if (_fxFadeIn) {
    _fxFadeAlpha -= elapsed / _fxFadeDuration;
    if (_fxFadeAlpha <= 0) {
      // Set to the exact end value before completeFade, so the callback doesn't see an overshoot.
      _fxFadeAlpha = 0;
      completeFade();
    }
  } else {
    _fxFadeAlpha += elapsed / _fxFadeDuration;
    if (_fxFadeAlpha >= 1) {
      // Alpha stays at 1 after a fade out has finished, so drawFX keeps the screen covered until
      // stopFade or another fade changes it.
      _fxFadeAlpha = 1;
      completeFade();
    }
  }
}

void VxCamera::completeFade() {
  // Cleared before the callback, so that the callback can start the next fade without force.
  _fxFadeDuration = 0;
  callIfSet(_fxFadeComplete);
}

void VxCamera::updateShake(double elapsed) {
  if (_fxShakeDuration <= 0) return;
  _fxShakeDuration -= elapsed;
  if (_fxShakeDuration <= 0) {
    callIfSet(_fxShakeComplete);
    // The last step adds no offset, and updateFlashSpritePosition has just put the sprite in
    // place, so the shake ends at rest.
    return;
  }
  const bool snap = pixelPerfectShake.isNull() ? pixelPerfectRender : pixelPerfectShake.toBool();
  auto offsetFor = [&](double size) {
    // A random share of the size in either direction: intensity 0.05 on a width of 640 gives up to
    // 32 pixels each way, before zoom and mode scale.
    double offset = VxG::random->float_(-1, 1) * _fxShakeIntensity * size;
    // Rounds to whole camera pixels, halves upward: 2.5 becomes 3 and -2.5 becomes -2.
    return snap ? std::floor(offset + 0.5) : offset;
  };
  if (!flashSprite) return;
  const util::VxAxes shakeAxes(_fxShakeAxes);
  if (shakeAxes.get_x()) flashSprite->x += offsetFor(width) * zoom * modeScaleX();
  if (shakeAxes.get_y()) flashSprite->y += offsetFor(height) * zoom * modeScaleY();
}

// Ends the flash without calling its completion callback, as stopFade does for a fade.
void VxCamera::stopFlash() {
  _fxFlashAlpha = 0;
  updateFlashSpritePosition();
}

void VxCamera::stopFade() {
  _fxFadeAlpha = 0;
  _fxFadeDuration = 0;
}

void VxCamera::stopFX() {
  stopFade();
  stopFlash();
  stopShake();
}

void VxCamera::drawOverlay(int32_t overlayColor, double effectAlpha) {
  uint32_t argb = static_cast<uint32_t>(overlayColor);
  uint32_t a = argb >> 24;
  // A colour given without alpha, such as 0xFF0000, counts as opaque instead of drawing nothing.
  if (a == 0) a = 255;
  if (VxG::renderBlit) {
    // Here the strength travels in the colour's alpha byte: 0x80FF0000 at effect 0.5 gives 128 *
    // 0.5 = 64, so the fill is 0x40FF0000. The branch below passes the same strength as 64 / 255,
    // about 0.251.
    const auto alphaByte = static_cast<uint32_t>(rt::toInt(a * effectAlpha));
    fill(static_cast<int32_t>((alphaByte << 24) | (argb & 0xFFFFFFu)));
    return;
  }
  fill(static_cast<int32_t>(argb & 0xFFFFFFu), true, a * effectAlpha / 255.0, canvas ? canvas->graphics() : nullptr);
}

void VxCamera::drawFX() {
  // The flash goes down first, so a fade covers it when both run.
  if (_fxFlashAlpha > 0) drawOverlay(_fxFlashColor, _fxFlashAlpha);
  if (_fxFadeAlpha > 0) drawOverlay(_fxFadeColor, _fxFadeAlpha);
}

// Lets the display keep its picture only when that was asked for or pictureFrozen is set, scroll
// and zoom equal those of the previous call, and no effect shows. A finished fade out still counts
// as an effect, as its alpha stays at 1.
void VxCamera::applyPictureHold() {
  const bool still = scroll->x == _heldScrollX && scroll->y == _heldScrollY && zoom == _heldZoom;
  const bool effects = _fxFlashAlpha > 0 || _fxFadeAlpha > 0 || _fxShakeDuration > 0;
  if (flashSprite) flashSprite->holdsPicture = (_pictureAsked || pictureFrozen) && still && !effects;
  // A request holds for one call and has to be made again for the next.
  _pictureAsked = false;
  _heldScrollX = scroll->x;
  _heldScrollY = scroll->y;
  _heldZoom = zoom;
}

// The two modes read different arguments. Blitting takes opacity from the colour's alpha byte and
// ignores fxAlpha and graphics; otherwise fxAlpha alone sets the opacity, and blendAlpha isn't
// looked at.
void VxCamera::fill(int32_t fillColor, bool blendAlpha, double fxAlpha, rt::Ref<prism::Graphics> graphics) {
  if (VxG::renderBlit) {
    if (!buffer || _bufferHeld) return;
    if (blendAlpha) {
      // fillRect replaces pixels rather than blending them, so the colour goes into _fill first
      // and is then merged onto the buffer by copyPixels.
      _fill->fillRect(_flashRect, fillColor);
      buffer->copyPixels(_fill, _flashRect, _flashPoint, nullptr, nullptr, true);
    } else {
      buffer->fillRect(_flashRect, fillColor);
    }
    return;
  }
  if (fxAlpha == 0) return;
  if (!graphics) {
    if (!canvas) return;
    graphics = canvas->graphics();
  }
  graphics->beginFill(static_cast<uint32_t>(fillColor) & 0xFFFFFFu, fxAlpha);
  // One pixel larger than the visible area on each side, which keeps its rounded edges from
  // showing a gap. At width 640 with a margin of 160 it starts at 159 and is 322 wide.
  graphics->drawRect(viewMarginX - 1, viewMarginY - 1, width - 2 * viewMarginX + 2, height - 2 * viewMarginY + 2);
  graphics->endFill();
}

// ---- coordinate helpers (only blit rendering moves anything but objects) ----

rt::Ref<prism::DisplayObject> VxCamera::transformObject(rt::Ref<prism::DisplayObject> object) {
  // Changes the object itself, turning world placement into the canvas's window scale. The last
  // two subtractions are the same shift that updateInternalSpritePositions gives the canvas.
  object->scaleX *= totalScaleX;
  object->scaleY *= totalScaleY;
  object->x -= scroll->x * totalScaleX;
  object->y -= scroll->y * totalScaleY;
  object->x -= 0.5 * width * (scaleX - initialZoom) * modeScaleX();
  object->y -= 0.5 * height * (scaleY - initialZoom) * modeScaleY();
  return object;
}

// Without blitting the point comes back unchanged, since the canvas's own scale does the zooming.
math::VxPoint VxCamera::transformPoint(math::VxPoint point) {
  if (VxG::renderBlit) {
    point->set_x(point->x - viewMarginX);
    point->set_y(point->y - viewMarginY);
    // Margin first, then zoom, the order of updateBlitMatrix. At zoom 0.5 with a margin of -320, x
    // 100 becomes 420 and then 210.
    if (_useBlitMatrix) point.set(point->x * zoom, point->y * zoom);
  }
  return point;
}

rt::Ref<math::VxRect> VxCamera::transformRect(rt::Ref<math::VxRect> rect) {
  if (VxG::renderBlit) {
    rect->x -= viewMarginX;
    rect->y -= viewMarginY;
    // Position and size both shrink with the zoom; without the matrix only the margin shift
    // applies.
    if (_useBlitMatrix) rect->set(rect->x * zoom, rect->y * zoom, rect->width * zoom, rect->height * zoom);
  }
  return rect;
}

// A vector has length and direction but no place, so the margins are left out and only the zoom
// applies.
math::VxPoint VxCamera::transformVector(math::VxPoint vector) {
  if (VxG::renderBlit && _useBlitMatrix) vector.set(vector->x * zoom, vector->y * zoom);
  return vector;
}

}  // namespace vexel

namespace vexel {

// Scripts reach the camera by these names. Where a field also has a setter, a script's write runs
// it and the dependent values follow.
RT_REGISTER(VxCamera)
void VxCamera::bind(rt::ClassBuilder<VxCamera>& c) {
  using C = VxCamera;
  c.field("x", &C::x).property(nullptr, &C::set_x);
  c.field("y", &C::y).property(nullptr, &C::set_y);
  // Plain fields: a script that writes a scale here moves nothing by itself, and setScale is the
  // way to bring the margins, clip and canvas along.
  c.field("scaleX", &C::scaleX);
  c.field("scaleY", &C::scaleY);
  c.field("totalScaleX", &C::totalScaleX);
  c.field("totalScaleY", &C::totalScaleY);
  c.field("style", &C::style);
  c.field("target", &C::target);
  c.field("targetOffset", &C::targetOffset);
  c.field("followLerp", &C::followLerp).property(nullptr, &C::set_followLerp);
  c.field("deadzone", &C::deadzone);
  c.field("minScrollX", &C::minScrollX);
  c.field("maxScrollX", &C::maxScrollX);
  c.field("minScrollY", &C::minScrollY);
  c.field("maxScrollY", &C::maxScrollY);
  c.field("scroll", &C::scroll);
  c.field("buffer", &C::buffer);
  c.field("bgColor", &C::bgColor);
  c.field("pictureFrozen", &C::pictureFrozen);
  c.field("screen", &C::screen);
  c.field("useBgAlphaBlending", &C::useBgAlphaBlending);
  c.field("flashSprite", &C::flashSprite);
  c.field("pixelPerfectRender", &C::pixelPerfectRender);
  c.field("pixelPerfectShake", &C::pixelPerfectShake);
  c.field("width", &C::width).property(nullptr, &C::set_width);
  c.field("height", &C::height).property(nullptr, &C::set_height);
  c.field("zoom", &C::zoom).property(nullptr, &C::set_zoom);
  c.field("viewMarginX", &C::viewMarginX);
  c.field("viewMarginY", &C::viewMarginY);
  c.field("_blitMatrix", &C::_blitMatrix);
  c.field("_useBlitMatrix", &C::_useBlitMatrix);
  c.field("alpha", &C::alpha).property(nullptr, &C::set_alpha);
  c.field("angle", &C::angle).property(nullptr, &C::set_angle);
  c.field("color", &C::color).property(nullptr, &C::set_color);
  c.field("antialiasing", &C::antialiasing).property(nullptr, &C::set_antialiasing);
  c.field("followLead", &C::followLead);
  c.field("filtersEnabled", &C::filtersEnabled);
  c.field("_flashRect", &C::_flashRect);
  c.field("_flashPoint", &C::_flashPoint);
  c.field("_flashOffset", &C::_flashOffset);
  c.field("_fxFlashColor", &C::_fxFlashColor);
  c.field("_fxFlashDuration", &C::_fxFlashDuration);
  c.field("_fxFlashComplete", &C::_fxFlashComplete);
  c.field("_fxFlashAlpha", &C::_fxFlashAlpha);
  c.field("_fxFadeColor", &C::_fxFadeColor);
  c.field("_lastTargetPosition", &C::_lastTargetPosition);
  c.field("_scrollTarget", &C::_scrollTarget);
  c.field("_fxFadeDuration", &C::_fxFadeDuration);
  c.field("_fxFadeIn", &C::_fxFadeIn);
  c.field("_fxFadeComplete", &C::_fxFadeComplete);
  c.field("_fxFadeAlpha", &C::_fxFadeAlpha);
  c.field("_fxShakeIntensity", &C::_fxShakeIntensity);
  c.field("_fxShakeDuration", &C::_fxShakeDuration);
  c.field("_fxShakeComplete", &C::_fxShakeComplete);
  c.field("_fxShakeAxes", &C::_fxShakeAxes);
  c.field("_point", &C::_point);
  c.field("filters", &C::filters);
  c.field("initialZoom", &C::initialZoom);
  c.field("_fill", &C::_fill);
  c.field("_flashBitmap", &C::_flashBitmap);
  c.field("_scrollRect", &C::_scrollRect);
  c.field("_bounds", &C::_bounds);
  c.field("canvas", &C::canvas);
  c.field("_helperMatrix", &C::_helperMatrix);
  c.field("_helperPoint", &C::_helperPoint);
  c.field("_currentDrawItem", &C::_currentDrawItem);
  c.field("_headOfDrawStack", &C::_headOfDrawStack);
  c.field("_headTiles", &C::_headTiles);
  c.field("_headTriangles", &C::_headTriangles);
  c.readOnly("viewMarginLeft", &C::get_viewMarginLeft);
  c.readOnly("viewMarginTop", &C::get_viewMarginTop);
  c.readOnly("viewMarginRight", &C::get_viewMarginRight);
  c.readOnly("viewMarginBottom", &C::get_viewMarginBottom);
  c.readOnly("viewWidth", &C::get_viewWidth);
  c.readOnly("viewHeight", &C::get_viewHeight);
  c.readOnly("viewX", &C::get_viewX);
  c.readOnly("viewY", &C::get_viewY);
  c.readOnly("viewLeft", &C::get_viewLeft);
  c.readOnly("viewTop", &C::get_viewTop);
  c.readOnly("viewRight", &C::get_viewRight);
  c.readOnly("viewBottom", &C::get_viewBottom);
  c.property("viewOffsetX", &C::get_viewOffsetX, &C::set_viewOffsetX);
  c.property("viewOffsetY", &C::get_viewOffsetY, &C::set_viewOffsetY);
  c.method("set_viewOffsetX", &C::set_viewOffsetX, {"value"});
  c.method("set_viewOffsetY", &C::set_viewOffsetY, {"value"});
  c.readOnly("viewOffsetWidth", &C::get_viewOffsetWidth);
  c.readOnly("viewOffsetHeight", &C::get_viewOffsetHeight);
  c.property("_filters", &C::get__filters, &C::set__filters);

  // A name paired with a value has that default when a script leaves the argument out.
  c.method("setPosition", &C::setPosition, {{"X", 0}, {"Y", 0}});
  c.method("setSize", &C::setSize, {"Width", "Height"});
  c.method("setScale", &C::setScale, {"X", "Y"});
  c.method("set_x", &C::set_x, {"value"});
  c.method("set_y", &C::set_y, {"value"});
  c.method("set_width", &C::set_width, {"value"});
  c.method("set_height", &C::set_height, {"value"});
  c.method("set_zoom", &C::set_zoom, {"Zoom"});
  c.method("set_alpha", &C::set_alpha, {"Alpha"});
  c.method("set_angle", &C::set_angle, {"Angle"});
  c.method("set_color", &C::set_color, {"Color"});
  c.method("set_antialiasing", &C::set_antialiasing, {"Antialiasing"});
  c.method("set_followLerp", &C::set_followLerp, {"Value"});
  c.method("onResize", &C::onResize);
  c.method("checkResize", &C::checkResize);
  c.method("updateFlashOffset", &C::updateFlashOffset);
  c.method("updateFlashSpritePosition", &C::updateFlashSpritePosition);
  c.method("updateScrollRect", &C::updateScrollRect);
  c.method("updateInternalSpritePositions", &C::updateInternalSpritePositions);
  c.method("updateBlitMatrix", &C::updateBlitMatrix);
  c.method("calcMarginX", &C::calcMarginX);
  c.method("calcMarginY", &C::calcMarginY);
  c.method("calcOffsetX", &C::calcOffsetX);
  c.method("calcOffsetY", &C::calcOffsetY);
  c.method("setFilters", &C::setFilters, {"filters"});
  c.method("get__filters", &C::get__filters);
  c.method("set__filters", &C::set__filters, {"Value"});
  c.method("copyFrom", &C::copyFrom, {"Camera"});
  c.method("getViewMarginRect", &C::getViewMarginRect, {"rect"});
  c.method("getViewRect", &C::getViewRect, {"rect"});
  c.method("containsPoint", &C::containsPoint, {"point", {"width", 0}, {"height", 0}});
  c.method("containsRect", &C::containsRect, {"rect"});
  c.method("follow", &C::follow, {"Target", "Style", "Lerp"});
  c.method("updateFollow", &C::updateFollow);
  c.method("updateScroll", &C::updateScroll);
  c.method("bindScrollPos", &C::bindScrollPos, {"scrollPos"});
  c.method("focusOn", &C::focusOn, {"point"});
  c.method("snapToTarget", &C::snapToTarget);
  c.method("setScrollBounds", &C::setScrollBounds, {"MinX", "MaxX", "MinY", "MaxY"});
  c.method("setScrollBoundsRect", &C::setScrollBoundsRect,
           {{"X", 0}, {"Y", 0}, {"Width", 0}, {"Height", 0}, {"UpdateWorld", false}});
  c.method("flash", &C::flash,
           {{"Color", static_cast<int32_t>(0xFFFFFFFFu)}, {"Duration", 1}, "OnComplete", {"Force", false}});
  c.method("fade", &C::fade,
           {{"Color", static_cast<int32_t>(0xFF000000u)}, {"Duration", 1}, {"FadeIn", false}, "OnComplete",
            {"Force", false}});
  // Unlike flash and fade, a shake from a script replaces the running one by default.
  c.method("shake", &C::shake, {{"Intensity", 0.05}, {"Duration", 0.5}, "OnComplete", {"Force", true}, "Axes"});
  c.method("updateFlash", &C::updateFlash, {"elapsed"});
  c.method("updateFade", &C::updateFade, {"elapsed"});
  c.method("completeFade", &C::completeFade);
  c.method("updateShake", &C::updateShake, {"elapsed"});
  c.method("stopFlash", &C::stopFlash);
  c.method("stopFade", &C::stopFade);
  c.method("stopShake", &C::stopShake);
  c.method("stopFX", &C::stopFX);
  c.method("drawFX", &C::drawFX);
  c.method("fill", &C::fill, {"Color", {"BlendAlpha", true}, {"FxAlpha", 1.0}, "graphics"});
  c.method("drawPixels", &C::drawPixels,
           {"frame", "pixels", "matrix", "transform", "blend", {"smoothing", false}, "shader"});
  c.method("copyPixels", &C::copyPixels,
           {"frame", "pixels", "sourceRect", "destPoint", "transform", "blend", {"smoothing", false}, "shader"});
  c.method("drawTriangles", &C::drawTriangles,
           {"graphic", "vertices", "indices", "uvtData", "colors", "position", "blend", {"repeat", false},
            {"smoothing", false}, "transform", "shader"});
  c.method("startQuadBatch", &C::startQuadBatch,
           {"graphic", "colored", {"hasColorOffsets", false}, "blend", {"smooth", false}, "shader"});
  c.method("startTrianglesBatch", &C::startTrianglesBatch,
           {"graphic", {"smoothing", false}, {"isColored", false}, "blend", "hasColorOffsets", "shader"});
  c.method("getNewDrawTrianglesItem", &C::getNewDrawTrianglesItem,
           {"graphic", {"smoothing", false}, {"isColored", false}, "blend", "hasColorOffsets", "shader"});
  c.method("clearDrawStack", &C::clearDrawStack);
  c.method("render", &C::render);
  c.method("transformObject", &C::transformObject, {"object"});
  c.method("transformPoint", &C::transformPoint, {"point"});
  c.method("transformRect", &C::transformRect, {"rect"});
  c.method("transformVector", &C::transformVector, {"vector"});

  c.staticField("defaultZoom", &C::defaultZoom);
  c.staticField("_defaultCameras", &C::_defaultCameras);
  c.staticProperty("defaultCameras", &C::get_defaultCameras, &C::set_defaultCameras);
  c.staticMethod("get_defaultCameras", &C::get_defaultCameras);
  c.staticMethod("set_defaultCameras", &C::set_defaultCameras, {"value"});
  c.staticField("_storageTilesHead", &C::_storageTilesHead);
  c.staticField("_storageTrianglesHead", &C::_storageTrianglesHead);
  // Binds the address of the accessor's static, which this call creates if it doesn't exist yet.
  c.staticField("drawVertices", &C::drawVertices());
  c.staticField("trianglesSprite", &C::trianglesSprite());
  c.staticField("renderPoint", &C::renderPoint());
  c.staticField("renderRect", &C::renderRect());
  c.method("destroy", &C::destroy);
  // The zeros have meaning in construct: width or height 0 takes the game's size, and zoom 0 takes
  // defaultZoom.
  c.constructor<double, double, int32_t, int32_t, double>(
      {{"X", 0}, {"Y", 0}, {"Width", 0}, {"Height", 0}, {"Zoom", 0}});
}

}  // namespace vexel
