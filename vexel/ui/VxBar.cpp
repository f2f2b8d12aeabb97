/*
 * Draws a progress bar from two images, an empty one and a filled one, of which only the part
 * matching the current value is shown. Changes of value arrive through set_value, which clamps,
 * runs the callbacks and calls updateBar. With VxG::renderBlit both images are copied into the
 * sprite's own pixels; otherwise the empty image is the sprite's frame and draw() adds a clipped
 * copy of the filled frame on top. The create methods supply the images, and barWidth, barHeight,
 * min and range must be in place before the filled part can be measured.
 */
#include "vexel/ui/VxBar.h"

#include <cmath>

#include "runtime/Error.h"
#include "runtime/Num.h"
#include "vexel/VxCamera.h"
#include "vexel/VxG.h"
#include "vexel/system/frontEnds/BitmapFrontEnd.h"
#include "vexel/util/VxColor.h"
#include "vexel/util/VxDestroyUtil.h"
#include "vexel/util/VxGradient.h"
#include "vexel/util/VxStringUtil.h"

namespace vexel::ui {

// The local static makes the registration run once, on the first call; later calls return the same
// entry.
const rt::EnumInfo& barFillDirectionEnum() {
  static const rt::EnumInfo& e = rt::EnumRegistry::add(
      "vexel.ui.VxBarFillDirection", {{"LEFT_TO_RIGHT"}, {"RIGHT_TO_LEFT"}, {"TOP_TO_BOTTOM"}, {"BOTTOM_TO_TOP"},
                                      {"HORIZONTAL_INSIDE_OUT"}, {"HORIZONTAL_OUTSIDE_IN"}, {"VERTICAL_INSIDE_OUT"},
                                      {"VERTICAL_OUTSIDE_IN"}});
  return e;
}

namespace {
// Initialising this reference registers the enum at program start-up, without waiting for a caller
// of barFillDirectionEnum.
[[maybe_unused]] const rt::EnumInfo& fillDirectionRegistered = barFillDirectionEnum();

bool horizontal(VxBarFillDirection d) {
  switch (d) {
    case VxBarFillDirection::LEFT_TO_RIGHT:
    case VxBarFillDirection::RIGHT_TO_LEFT:
    case VxBarFillDirection::HORIZONTAL_INSIDE_OUT:
    case VxBarFillDirection::HORIZONTAL_OUTSIDE_IN:
      return true;
    // The remaining directions are the vertical ones, so a new horizontal direction has to be
    // added to the cases above.
    default:
      return false;
  }
}

rt::String hex(int32_t colour) { return util::VxColor::toHexString(colour, true, true); }
rt::String text(int32_t n) { return rt::String(rt::intToText(n)); }
}  // namespace

RT_REGISTER(VxBar)
void VxBar::bind(rt::ClassBuilder<VxBar>& c) {
  c.field("fixedPosition", &VxBar::fixedPosition);
  c.field("pxPerPercent", &VxBar::pxPerPercent);
  c.field("positionOffset", &VxBar::positionOffset);
  c.field("killOnEmpty", &VxBar::killOnEmpty);
  c.property("percent", &VxBar::get_percent, &VxBar::set_percent);
  // Access by name goes through get_value and set_value, so a write from a tween or script is
  // clamped and redraws the bar as a direct call would.
  c.field("value", &VxBar::value).property(&VxBar::get_value, &VxBar::set_value);
  c.field("min", &VxBar::min);
  c.field("max", &VxBar::max);
  c.field("range", &VxBar::range);
  c.field("pct", &VxBar::pct);
  c.field("numDivisions", &VxBar::numDivisions).property(nullptr, &VxBar::set_numDivisions);
  c.field("emptyCallback", &VxBar::emptyCallback).unlisted();
  c.field("filledCallback", &VxBar::filledCallback).unlisted();
  c.field("parent", &VxBar::parent);
  c.field("parentVariable", &VxBar::parentVariable);
  c.field("barWidth", &VxBar::barWidth);
  c.field("barHeight", &VxBar::barHeight);
  c.field("frontFrames", &VxBar::frontFrames).property(&VxBar::get_frontFrames, &VxBar::set_frontFrames);
  c.property("backFrames", &VxBar::get_backFrames, &VxBar::set_backFrames);
  c.field("fillDirection", &VxBar::fillDirection).property(nullptr, &VxBar::set_fillDirection);
  c.field("_fillHorizontal", &VxBar::_fillHorizontal);
  c.field("_frontFrame", &VxBar::_frontFrame);
  c.field("_filledVxRect", &VxBar::_filledVxRect);
  c.field("_emptyBar", &VxBar::_emptyBar);
  c.field("_emptyBarRect", &VxBar::_emptyBarRect);
  c.field("_filledBar", &VxBar::_filledBar);
  c.field("_zeroOffset", &VxBar::_zeroOffset);
  c.field("_filledBarRect", &VxBar::_filledBarRect);
  c.field("_filledBarPoint", &VxBar::_filledBarPoint);
  c.field("_maxPercent", &VxBar::_maxPercent);
  c.method("toString", &VxBar::toString);
  c.method("destroy", &VxBar::destroy);
  c.method("update", &VxBar::update, {"elapsed"});
  c.method("draw", &VxBar::draw);
  c.method("set_pixels", &VxBar::set_pixels, {"Pixels"});
  c.method("setRange", &VxBar::setRange, {"min", "max"});
  c.method("get_value", &VxBar::get_value);
  c.method("set_value", &VxBar::set_value, {"Value"});
  c.method("get_percent", &VxBar::get_percent);
  c.method("set_percent", &VxBar::set_percent, {"Value"});
  c.method("set_numDivisions", &VxBar::set_numDivisions, {"Value"});
  c.method("set_fillDirection", &VxBar::set_fillDirection, {"Value"});
  c.method("setCallbacks", &VxBar::setCallbacks, {"onEmpty", "onFilled", {"killOnEmpty", false}});
  c.method("setParent", &VxBar::setParent,
           {"parentRef", "variable", {"track", false}, {"offsetX", 0}, {"offsetY", 0}});
  c.method("trackParent", &VxBar::trackParent, {"offsetX", "offsetY"});
  c.method("stopTrackingParent", &VxBar::stopTrackingParent, {"posX", "posY"});
  c.method("updateValueFromParent", &VxBar::updateValueFromParent);
  c.method("updateBar", &VxBar::updateBar);
  c.method("updateEmptyBar", &VxBar::updateEmptyBar);
  c.method("updateFilledBar", &VxBar::updateFilledBar);
  // The colour constants have the top bit set and do not fit a signed 32-bit literal; the casts
  // keep the bit pattern, so opaque white becomes -1.
  const int32_t white = static_cast<int32_t>(0xFFFFFFFFu);
  c.method("createFilledBar", &VxBar::createFilledBar, {"empty", "fill", {"showBorder", false}, {"border", white}});
  c.method("createColoredEmptyBar", &VxBar::createColoredEmptyBar, {"empty", {"showBorder", false}, {"border", white}});
  c.method("createColoredFilledBar", &VxBar::createColoredFilledBar, {"fill", {"showBorder", false}, {"border", white}});
  c.method("createGradientBar", &VxBar::createGradientBar,
           {"empty", "fill", {"chunkSize", 1}, {"rotation", 180}, {"showBorder", false}, {"border", white}});
  c.method("createGradientEmptyBar", &VxBar::createGradientEmptyBar,
           {"empty", {"chunkSize", 1}, {"rotation", 180}, {"showBorder", false}, {"border", white}});
  c.method("createGradientFilledBar", &VxBar::createGradientFilledBar,
           {"fill", {"chunkSize", 1}, {"rotation", 180}, {"showBorder", false}, {"border", white}});
  const int32_t black = static_cast<int32_t>(0xFF000000u), lime = static_cast<int32_t>(0xFF00FF00u);
  c.method("createImageBar", &VxBar::createImageBar,
           {"empty", "fill", {"emptyBackground", black}, {"fillBackground", lime}});
  c.method("createImageEmptyBar", &VxBar::createImageEmptyBar, {"empty", {"emptyBackground", black}});
  c.method("createImageFilledBar", &VxBar::createImageFilledBar, {"fill", {"fillBackground", lime}});
  c.method("get_frontFrames", &VxBar::get_frontFrames);
  c.method("set_frontFrames", &VxBar::set_frontFrames, {"value"});
  c.method("get_backFrames", &VxBar::get_backFrames);
  c.method("set_backFrames", &VxBar::set_backFrames, {"value"});
  c.constructor<double, double, std::optional<VxBarFillDirection>, int32_t, int32_t, rt::Value, rt::String, double,
                double, bool>({{"x", 0}, {"y", 0}, "direction", {"width", 100}, {"height", 10}, "parentRef",
                               {"variable", ""}, {"min", 0}, {"max", 100}, {"showBorder", false}});
}

// The order matters: sizes come before the images painted at those sizes, the direction comes
// before setRange, which picks the axis for pxPerPercent, and numDivisions comes before anything
// that divides by it. setRange is last, so its set_value draws the bar with both images in place.
void VxBar::construct(double x, double y, std::optional<VxBarFillDirection> direction, int32_t width, int32_t height,
                      rt::Value parentRef, rt::String variable, double min, double max, bool showBorder) {
  _maxPercent = 100;
  numDivisions = 100;
  killOnEmpty = false;
  fixedPosition = true;
  VxSprite::construct(x, y);
  if (!direction) direction = VxBarFillDirection::LEFT_TO_RIGHT;
  barWidth = width;
  barHeight = height;
  _filledBarPoint = rt::make<prism::Point>(0, 0);
  _filledBarRect = rt::make<prism::Rectangle>(0, 0, 0, 0);
  if (VxG::renderBlit) {
    _zeroOffset = rt::make<prism::Point>(0, 0);
    _emptyBarRect = rt::make<prism::Rectangle>(0, 0, 0, 0);
    makeGraphic(width, height, 0, true);
  } else {
    _filledVxRect = math::VxRect::get(0, 0, 0, 0);
  }
  // Only the link is stored here; the first update() reads the parent's variable.
  if (!parentRef.isNull()) {
    parent = parentRef;
    parentVariable = variable;
  }
  set_fillDirection(direction);
  createFilledBar(static_cast<int32_t>(0xFF005100u), static_cast<int32_t>(0xFF00F400u), showBorder);
  setRange(min, max);
}

// The "%" entry shows pct, the amount of value in one percent, and not the result of
// get_percent().
rt::String VxBar::toString() const {
  using util::LabelValuePair;
  return util::VxStringUtil::getDebugString(
      {LabelValuePair::weak("min", rt::Value(min)), LabelValuePair::weak("max", rt::Value(max)),
       LabelValuePair::weak("range", rt::Value(range)), LabelValuePair::weak("%", rt::Value(pct)),
       LabelValuePair::weak("px/%", rt::Value(pxPerPercent)), LabelValuePair::weak("value", rt::Value(value))});
}

void VxBar::destroy() {
  if (positionOffset) {
    positionOffset.put();
    positionOffset = nullptr;
  }
  if (VxG::renderBlit) {
    _emptyBarRect = nullptr;
    _zeroOffset = nullptr;
    _emptyBar = util::VxDestroyUtil::dispose(_emptyBar);
    _filledBar = util::VxDestroyUtil::dispose(_filledBar);
  } else {
    // Passing null gives back the use count on the frames' graphic and destroys the bar's own
    // frame copy. The blit branch must not do this, as set_frontFrames throws on null there.
    set_frontFrames(nullptr);
    if (_filledVxRect) {
      _filledVxRect->put();
      _filledVxRect = nullptr;
    }
  }
  // updateFilledBar returns at once when this rectangle is null, so a late call after destroy
  // draws nothing.
  _filledBarRect = nullptr;
  _filledBarPoint = nullptr;
  parent = rt::Value();
  emptyCallback = rt::Value();
  filledCallback = rt::Value();
  VxSprite::destroy();
}

// ---- value and range ----

void VxBar::setRange(double newMin, double newMax) {
  // Equal bounds are refused too: range would be 0, and get_percent and updateFilledBar divide by
  // it.
  if (newMax <= newMin) rt::throwError("VxBar: max cannot be less than or equal to min");
  min = newMin;
  max = newMax;
  range = max - min;
  // For a range of 0 to 50, pct is 0.5; a horizontal bar 200 pixels wide has a pxPerPercent of 2.
  pct = range / 100;
  pxPerPercent = (_fillHorizontal ? barWidth : barHeight) / 100.0;
  // Sending the present value through set_value clamps it to the new bounds and redraws; it can
  // also run the callbacks. A value that is still NaN starts at min.
  set_value(std::isnan(value) ? min : value);
}

// Clamps to min and max but returns the argument as given: with a range of 0 to 100, 130 stores
// 100 and returns 130. A NaN argument is stored as NaN, which equals neither bound, so no callback
// runs. The callbacks run on every call that ends at a bound, even if the value was there before.
double VxBar::set_value(double v) {
  const double m = (max > v || std::isnan(v)) ? v : max;
  value = (min > m || std::isnan(min)) ? min : m;
  if (value == min && !emptyCallback.isNull()) rt::call(emptyCallback, {});
  if (value == max && !filledCallback.isNull()) rt::call(filledCallback, {});
  // value is read again after the callbacks, so an empty callback that refills the bar prevents
  // the kill.
  if (value == min && killOnEmpty) kill();
  updateBar();
  return v;
}

double VxBar::get_percent() const {
  if (value > max) return _maxPercent;
  // Rounded down, so the full percentage appears only at max: 2 in a range of 0 to 3 gives 66.
  return rt::floorInt((value - min) / range * _maxPercent);
}

// A percentage outside 0 to _maxPercent, or NaN, is ignored and not clamped. With a range of 20 to
// 70, pct is 0.5 and 50 percent sets the value to 45.
double VxBar::set_percent(double p) {
  if (p >= 0 && p <= _maxPercent) set_value(min + p * pct);
  return p;
}

// Zero or less falls back to 100, which keeps the divisor in updateFilledBar positive. The return
// value is the argument, not the number stored.
int32_t VxBar::set_numDivisions(int32_t n) {
  numDivisions = n <= 0 ? 100 : n;
  updateFilledBar();
  return n;
}

// Records the direction and its axis without redrawing; the picture follows at the next updateBar,
// and pxPerPercent when it is next computed.
VxBarFillDirection VxBar::set_fillDirection(std::optional<VxBarFillDirection> direction) {
  if (!direction) rt::throwNullObject();
  fillDirection = *direction;
  _fillHorizontal = horizontal(fillDirection);
  return fillDirection;
}

// A null callback leaves the earlier one in place, so callbacks cannot be removed this way.
// killOnEmpty is replaced on each call.
void VxBar::setCallbacks(rt::Value onEmpty, rt::Value onFilled, bool kill) {
  if (!onEmpty.isNull()) emptyCallback = std::move(onEmpty);
  if (!onFilled.isNull()) filledCallback = std::move(onFilled);
  killOnEmpty = kill;
}

// ---- parent ----

void VxBar::setParent(rt::Value parentRef, rt::String variable, bool track, int32_t offsetX, int32_t offsetY) {
  // The parent has to be stored first: trackParent reads its scrollFactor and
  // updateValueFromParent reads the named variable.
  parent = std::move(parentRef);
  parentVariable = std::move(variable);
  if (track) trackParent(offsetX, offsetY);
  updateValueFromParent();
}

// Sets up the following, while update() does the actual moving. The parent's scroll factor is
// taken over once, here, so that both scroll alike; a parent without that field leaves the bar's
// own factor alone.
void VxBar::trackParent(int32_t offsetX, int32_t offsetY) {
  fixedPosition = false;
  positionOffset = math::VxPoint::get(offsetX, offsetY);
  if (rt::Reflect::hasField(parent, "scrollFactor")) {
    rt::Value factor = rt::Reflect::getProperty(parent, "scrollFactor");
    scrollFactor.set_x(rt::Reflect::getProperty(factor, "x").toFloat());
    scrollFactor.set_y(rt::Reflect::getProperty(factor, "y").toFloat());
  }
}

// Ends only the following of the position. The parent stays linked, so its variable still drives
// the value.
void VxBar::stopTrackingParent(int32_t posX, int32_t posY) {
  fixedPosition = true;
  set_x(posX);
  set_y(posY);
}

void VxBar::updateValueFromParent() {
  rt::Value reading = parent.isNull() ? rt::Value() : rt::Reflect::getProperty(parent, parentVariable);
  // No parent or a null reading counts as 0, which set_value then clamps: a bar ranging from 10 to
  // 50 shows 10.
  set_value(reading.isNull() ? 0 : reading.toFloat());
}

void VxBar::update(double elapsed) {
  if (!parent.isNull()) {
    rt::Value reading = rt::Reflect::getProperty(parent, parentVariable);
    // An unchanged reading skips set_value, so a parent resting exactly at min or max does not run
    // the callbacks again on each update.
    if (reading.isNull() || !(reading.toFloat() == value)) updateValueFromParent();
    if (!fixedPosition) {
      // Following without an offset point (fixedPosition cleared by name): no offset.
      const double ox = positionOffset ? positionOffset.get_x() : 0, oy = positionOffset ? positionOffset.get_y() : 0;
      set_x(rt::Reflect::getProperty(parent, "x").toFloat() + ox);
      set_y(rt::Reflect::getProperty(parent, "y").toFloat() + oy);
    }
  }
  // The base update comes after the move, so it works with this frame's position.
  VxSprite::update(elapsed);
}

// ---- the shown part ----

void VxBar::updateBar() {
  // In blit mode the empty image has to go first: it covers the previous filled part, which is how
  // the bar can get shorter, and the new filled part is painted over it.
  updateEmptyBar();
  updateFilledBar();
}

void VxBar::updateEmptyBar() {
  // Without blit rendering the empty image is the sprite's own frame, so there is nothing to copy.
  if (!VxG::renderBlit || !_emptyBar || !_emptyBarRect || !graphic) return;
  get_pixels()->copyPixels(_emptyBar, _emptyBarRect, _zeroOffset);
  dirty = true;
}

void VxBar::updateFilledBar() {
  if (!_filledBarRect) return;
  // Blit rendering repaints its frame pixels whatever the value shows.
  if (VxG::renderBlit) dirty = true;
  // Both sides start at the full bar size, since the last call shortened one of them; only the
  // side along the fill axis is then cut.
  _filledBarRect->width = barWidth;
  _filledBarRect->height = barHeight;
  const double fraction = (value - min) / range;
  const double percent = fraction * _maxPercent;
  const double length = _fillHorizontal ? barWidth : barHeight;
  // The filled length moves in whole steps. A bar 100 pixels long with 4 divisions has steps of
  // 25; at 60 percent, 60 / 25 = 2.4 gives 2 steps and 50 filled pixels.
  const double step = length / numDivisions;
  const int32_t steps = rt::toInt((length * fraction) / step);
  const int32_t filled = rt::floorInt(steps * step + 0.5);
  if (_fillHorizontal) _filledBarRect->width = filled;
  else _filledBarRect->height = filled;
  // Written as a negation so that NaN leaves here as well as an empty bar. In updateBar the empty
  // image is already painted by then, and draw() skips the front frame at 0 percent.
  if (!(percent > 0)) return;
  auto& rect = *_filledBarRect;
  auto& point = *_filledBarPoint;
  const double w = barWidth, h = barHeight;
  // rect is the part taken from the filled image and point is where blit rendering puts it. When
  // both move together, each pixel of the image keeps its place in the bar and is merely
  // uncovered.
  switch (fillDirection) {
    case VxBarFillDirection::LEFT_TO_RIGHT:
    case VxBarFillDirection::TOP_TO_BOTTOM:
      break;
    case VxBarFillDirection::RIGHT_TO_LEFT:
      // The right edge stays fixed: 30 filled pixels of 100 start at x = 70.
      rect.x = point.x = w - rect.width;
      break;
    case VxBarFillDirection::BOTTOM_TO_TOP:
      // y grows downwards, so the part that touches the bottom starts at the height left unfilled.
      rect.y = point.y = h - rect.height;
      break;
    case VxBarFillDirection::HORIZONTAL_INSIDE_OUT:
      // Centred: 30 filled pixels of 100 start at 50 - 15 = 35 and spread both ways as the value
      // rises.
      rect.x = point.x = rt::toInt(w * 0.5 - rect.width * 0.5);
      break;
    case VxBarFillDirection::HORIZONTAL_OUTSIDE_IN:
      // Here the strip is what remains unfilled, so it narrows as the value rises: with 30 of 100
      // pixels filled, the width is 70 and point.x is 15.
      rect.width = rt::toInt(length - filled);
      point.x = rt::toInt((w - rect.width) * 0.5);
      break;
    case VxBarFillDirection::VERTICAL_INSIDE_OUT:
      rect.y = point.y = rt::toInt(h * 0.5 - rect.height * 0.5);
      break;
    case VxBarFillDirection::VERTICAL_OUTSIDE_IN:
      rect.height = rt::toInt(length - filled);
      point.y = rt::toInt((h - rect.height) * 0.5);
      break;
  }
  if (VxG::renderBlit) {
    if (_filledBar && graphic) get_pixels()->copyPixels(_filledBar, _filledBarRect, _filledBarPoint, nullptr, nullptr, true);
  } else if (frontFrames && _filledVxRect) {
    // Adding 0.5 before rounding down gives the nearest whole pixel for the clip rectangle.
    _filledVxRect->x = rt::floorInt(rect.x + 0.5);
    _filledVxRect->y = rt::floorInt(rect.y + 0.5);
    _filledVxRect->width = rt::floorInt(rect.width + 0.5);
    _filledVxRect->height = rt::floorInt(rect.height + 0.5);
    // The clip starts from the complete frame in frontFrames, not from the last clipped copy, so
    // the bar can grow again. Below one whole percent no clipping is done, matching draw(), where
    // get_percent() is then 0.
    if (rt::toInt(percent) > 0) _frontFrame = frontFrames->get_frame()->clipTo(_filledVxRect, _frontFrame);
  }
}

void VxBar::draw() {
  // The base class draws the empty image first, so that the filled part lands on top of it.
  VxSprite::draw();
  // Blit rendering drew the bar composed in its own pixels.
  if (VxG::renderBlit) return;
  // Without a front frame (set to null while drawn) the empty image is all there is.
  if (alpha == 0 || !(get_percent() > 0) || !_frontFrame || _frontFrame->type == graphics::frames::VxFrameKind::EMPTY)
    return;
  CameraList cameras = getCamerasLegacy();
  for (int32_t i = 0; cameras && i < cameras->length(); ++i) {
    rt::Ref<VxCamera> camera = cameras->get(i);
    if (!camera || !camera->visible || !camera->exists || !isOnScreen(camera)) continue;
    _frontFrame->prepareMatrix(_matrix, 0, checkFlipX(), checkFlipY());
    // Moving the origin to zero first makes the scaling and rotation below turn about it; the
    // origin is added back with the screen position. With an origin of 50 and a scale of 2, the
    // left edge goes to -100 and ends 50 pixels left of the unscaled position.
    _matrix->translate(-origin->x, -origin->y);
    _matrix->scale(scale->x, scale->y);
    // A positive baked angle means the rotation is already in the frames, so turning the matrix as
    // well would apply it twice.
    if (bakedRotationAngle <= 0) {
      updateTrig();
      if (angle != 0) _matrix->rotateWithTrig(_cosAngle, _sinAngle);
    }
    getScreenPosition(_point, camera).subtractPoint(offset);
    _point->set_x(_point->x + origin->x);
    _point->set_y(_point->y + origin->y);
    _matrix->translate(_point->x, _point->y);
    // Whole-pixel offsets keep the filled part from being drawn between pixels on cameras that ask
    // for this.
    if (isPixelPerfectRender(camera)) {
      _matrix->tx = rt::floorInt(_matrix->tx);
      _matrix->ty = rt::floorInt(_matrix->ty);
    }
    camera->drawPixels(_frontFrame, nullptr, _matrix.get(), colorTransform, blend, antialiasing, shader);
  }
}

// Without blit rendering the call changes nothing and hands the argument back; the look is then
// set through the front and back frames.
VxSprite::BitmapRef VxBar::set_pixels(BitmapRef pixels) {
  return VxG::renderBlit ? VxSprite::set_pixels(pixels) : pixels;
}

// ---- images ----

graphics::VxGraphic::Ref VxBar::cachedImage(const rt::String& key, const std::function<BitmapRef()>& paint) {
  // paint runs only when the key is not cached yet, so bars with equal keys share one graphic. A
  // key must therefore name everything that affects the painted pixels, or a bar would get another
  // one's image.
  if (!VxG::bitmap->checkCache(key)) VxG::bitmap->add(rt::Value(paint()), false, key);
  return VxG::bitmap->get(key);
}

// With a border the whole bitmap starts in the border colour and the inside is filled over it,
// leaving a frame one pixel wide: a 100 by 10 bar gets an inner area of 98 by 8.
VxSprite::BitmapRef VxBar::colouredImage(int32_t colour, bool showBorder, int32_t border) const {
  if (!showBorder) return rt::make<prism::BitmapData>(barWidth, barHeight, true, colour);
  auto bitmap = rt::make<prism::BitmapData>(barWidth, barHeight, true, border);
  bitmap->fillRect(1, 1, barWidth - 2, barHeight - 2, colour);
  return bitmap;
}

rt::Ref<VxBar> VxBar::createFilledBar(int32_t empty, int32_t fill, bool showBorder, int32_t border) {
  createColoredEmptyBar(empty, showBorder, border);
  createColoredFilledBar(fill, showBorder, border);
  return self();
}

rt::Ref<VxBar> VxBar::createColoredEmptyBar(int32_t empty, bool showBorder, int32_t border) {
  rt::String key = "empty: " + text(barWidth) + "x" + text(barHeight) + ":" + hex(empty);
  // A blit bar owns its bitmap and disposes of it in destroy, so it is painted anew and kept out
  // of the shared cache.
  if (VxG::renderBlit) return useEmptyImage(colouredImage(empty, showBorder, border));
  // The border colour enters the key only when it is painted, so bars that differ only in an
  // unused border colour share an image.
  if (showBorder) key = key + ",border: " + hex(border);
  set_frames(cachedImage(key, [&] { return colouredImage(empty, showBorder, border); })->get_imageFrame());
  return self();
}

rt::Ref<VxBar> VxBar::createColoredFilledBar(int32_t fill, bool showBorder, int32_t border) {
  rt::String key = "filled: " + text(barWidth) + "x" + text(barHeight) + ":" + hex(fill);
  if (VxG::renderBlit) return useFilledImage(colouredImage(fill, showBorder, border));
  // The "filled: " prefix above keeps this entry apart from an empty image of the same size and
  // colour, and the border is added under the same condition as there.
  if (showBorder) key = key + ",border: " + hex(border);
  set_frontFrames(cachedImage(key, [&] { return colouredImage(fill, showBorder, border); })->get_imageFrame());
  return self();
}

// The key carries no mark for empty or filled, so equal gradients on either side share one
// graphic. Colour order is part of the key, as reversing the colours changes the picture.
rt::String VxBar::gradientKey(const Colors& colors, int32_t chunkSize, int32_t rotation, bool showBorder,
                              int32_t border) const {
  std::string key = "Gradient:" + rt::intToText(barWidth) + "x" + rt::intToText(barHeight) + ",colors:[";
  for (int32_t i = 0; i < colors->length(); ++i) key += hex(colors->get(i)).bytes() + ",";
  key += "],chunkSize: " + rt::intToText(chunkSize) + ",rotation: " + rt::intToText(rotation);
  if (showBorder) key += ",border: " + hex(border).bytes();
  return rt::String(key);
}

VxSprite::BitmapRef VxBar::gradientImage(const Colors& colors, int32_t chunkSize, int32_t rotation, bool showBorder,
                                         int32_t border) const {
  if (!showBorder) return util::VxGradient::createGradientBitmapData(barWidth, barHeight, colors, chunkSize, rotation);
  // The gradient is laid at 1, 1 and is two pixels smaller each way, which leaves the border
  // colour showing around it.
  auto bitmap = rt::make<prism::BitmapData>(barWidth, barHeight, true, border);
  util::VxGradient::overlayGradientOnBitmapData(bitmap, barWidth - 2, barHeight - 2, colors, 1, 1, chunkSize, rotation);
  return bitmap;
}

rt::Ref<VxBar> VxBar::createGradientBar(Colors empty, Colors fill, int32_t chunkSize, int32_t rotation,
                                        bool showBorder, int32_t border) {
  createGradientEmptyBar(empty, chunkSize, rotation, showBorder, border);
  createGradientFilledBar(fill, chunkSize, rotation, showBorder, border);
  return self();
}

rt::Ref<VxBar> VxBar::createGradientEmptyBar(Colors empty, int32_t chunkSize, int32_t rotation, bool showBorder,
                                             int32_t border) {
  if (VxG::renderBlit) return useEmptyImage(gradientImage(empty, chunkSize, rotation, showBorder, border));
  const rt::String key = gradientKey(empty, chunkSize, rotation, showBorder, border);
  set_frames(cachedImage(key, [&] { return gradientImage(empty, chunkSize, rotation, showBorder, border); })
                 ->get_imageFrame());
  return self();
}

rt::Ref<VxBar> VxBar::createGradientFilledBar(Colors fill, int32_t chunkSize, int32_t rotation, bool showBorder,
                                              int32_t border) {
  if (VxG::renderBlit) return useFilledImage(gradientImage(fill, chunkSize, rotation, showBorder, border));
  const rt::String key = gradientKey(fill, chunkSize, rotation, showBorder, border);
  set_frontFrames(cachedImage(key, [&] { return gradientImage(fill, chunkSize, rotation, showBorder, border); })
                      ->get_imageFrame());
  return self();
}

rt::Ref<VxBar> VxBar::createImageBar(rt::Value empty, rt::Value fill, int32_t emptyBackground,
                                     int32_t fillBackground) {
  // The empty image goes first because in blit mode it sets the bar size that the filled image is
  // then fitted to.
  createImageEmptyBar(empty, emptyBackground);
  createImageFilledBar(fill, fillBackground);
  return self();
}

// The background colour is used only when no image is given; it is not painted behind an image.
rt::Ref<VxBar> VxBar::createImageEmptyBar(rt::Value empty, int32_t emptyBackground) {
  if (empty.isNull()) return createColoredEmptyBar(emptyBackground);
  graphics::VxGraphic::Ref image = VxG::bitmap->add(empty);
  // An unknown source has no graphic: the null-object error.
  if (VxG::renderBlit) {
    // Cloned because destroy disposes of _emptyBar, which must not take the cached graphic's
    // bitmap with it.
    _emptyBar = image->bitmap->clone();
    barWidth = _emptyBar->get_width();
    barHeight = _emptyBar->get_height();
    _emptyBarRect->setTo(0, 0, barWidth, barHeight);
    // The sprite's pixels must have the new size before the empty image is copied in; remaking
    // them afterwards would wipe the copy.
    fitGraphicToBar();
    updateEmptyBar();
    return self();
  }
  set_frames(image->get_imageFrame());
  return self();
}

rt::Ref<VxBar> VxBar::createImageFilledBar(rt::Value fill, int32_t fillBackground) {
  if (fill.isNull()) return createColoredFilledBar(fillBackground);
  graphics::VxGraphic::Ref image = VxG::bitmap->add(fill);
  if (VxG::renderBlit) {
    // A clone for the same reason as the empty image. The bar keeps its size here, whatever the
    // size of the filled image.
    _filledBar = image->bitmap->clone();
    _filledBarRect->setTo(0, 0, barWidth, barHeight);
    fitGraphicToBar();
    // An earlier empty image may have changed the bar size since setRange computed this.
    pxPerPercent = (_fillHorizontal ? barWidth : barHeight) / 100.0;
    updateFilledBar();
    return self();
  }
  set_frontFrames(image->get_imageFrame());
  return self();
}

rt::Ref<VxBar> VxBar::useEmptyImage(BitmapRef image) {
  _emptyBar = std::move(image);
  _emptyBarRect->setTo(0, 0, barWidth, barHeight);
  updateEmptyBar();
  return self();
}

rt::Ref<VxBar> VxBar::useFilledImage(BitmapRef image) {
  _filledBar = std::move(image);
  // Also puts x and y back to 0; updateFilledBar by itself resets only the width and height.
  _filledBarRect->setTo(0, 0, barWidth, barHeight);
  updateFilledBar();
  return self();
}

// Remakes the sprite's pixels, fully transparent, only if there are none or their size differs
// from the bar's, so what is already painted survives a call that needs no change.
void VxBar::fitGraphicToBar() {
  const FrameRef& shown = frame;
  if (!graphic || !shown || shown->sourceSize->x != barWidth || shown->sourceSize->y != barHeight)
    makeGraphic(barWidth, barHeight, 0, true);
}

VxBar::ImageFrameRef VxBar::set_frontFrames(ImageFrameRef v) {
  if (VxG::renderBlit) {
    if (!v) rt::throwNullObject();
    // Blit mode keeps no front frame, so the frame is painted to a bitmap and used as the filled
    // image.
    createImageFilledBar(rt::Value(v->get_frame()->paint()));
    return v;
  }
  // Raise first, then lower: setting the same collection never lets its use count reach 0.
  if (auto graphic = v ? v->parent.lock() : nullptr) graphic->incrementUseCount();
  if (auto graphic = frontFrames ? frontFrames->parent.lock() : nullptr) graphic->decrementUseCount();
  frontFrames = v;
  if (v) {
    // The bar works on its own copy because updateFilledBar clips it; the frame in the collection
    // stays whole for other users and for later clips.
    _frontFrame = v->get_frame()->copyTo(_frontFrame);
  } else if (_frontFrame) {
    _frontFrame->destroy();  // destroy reviewed: the bar's own copy of the frame
    _frontFrame = nullptr;
  }
  return v;
}

VxBar::ImageFrameRef VxBar::get_backFrames() const {
  if (VxG::renderBlit) return nullptr;
  // The cast gives null when the sprite's frames are of another kind, so callers must expect null
  // here as well as in blit mode.
  return rt::dynamicCast<graphics::frames::VxImageFrame>(frames);
}

// Null throws in blit mode, where a frame is needed to paint from; otherwise it is passed on to
// set_frames like any other collection.
VxBar::ImageFrameRef VxBar::set_backFrames(ImageFrameRef v) {
  if (VxG::renderBlit) {
    if (!v) rt::throwNullObject();
    createImageEmptyBar(rt::Value(v->get_frame()->paint()));
    return v;
  }
  set_frames(v);
  return v;
}

}  // namespace vexel::ui
