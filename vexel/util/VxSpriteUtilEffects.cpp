// VxSpriteUtil: fades, tint flashes, flicker, alpha masks, tints and screen placement.
#include <algorithm>
#include <cmath>

#include "platform/prism/geom/Point.h"
#include "platform/prism/geom/Rectangle.h"
#include "runtime/Error.h"
#include "runtime/Function.h"
#include "vexel/VxCamera.h"
#include "vexel/VxG.h"
#include "vexel/VxSprite.h"
#include "vexel/effects/VxFlicker.h"
#include "vexel/system/VxAssets.h"
#include "vexel/tweens/VxTween.h"
#include "vexel/tweens/misc/NumTween.h"
#include "vexel/util/VxColor.h"
#include "vexel/util/VxSpriteUtil.h"

namespace vexel::util {

namespace {

// Halves go towards positive infinity: 127.5 becomes 128 and -2.5 becomes -2, where std::round
// would give -3.
double roundHalfUp(double v) { return std::floor(v + 0.5); }

// Multipliers 1 - a for red, green and blue, alpha 1, offsets a share of the colour.
void tintBy(VxSprite& sprite, double a, int32_t color) {
  // With a = 0 the multipliers are 1 and the offsets 0, so the sprite shows its own colours; with
  // a = 1 only the colour is left. In between, a = 0.5 and a red of 255 give multiplier 0.5 and
  // offset 128, turning a red of 100 into 178.
  const VxColor c = color;
  sprite.setColorTransform(1 - a, 1 - a, 1 - a, 1, roundHalfUp(a * VxColor::get_red(c)),
                           roundHalfUp(a * VxColor::get_green(c)), roundHalfUp(a * VxColor::get_blue(c)));
}

rt::Ref<rt::Record> completion(const rt::Value& callback) {
  return rt::make<rt::Record>(std::initializer_list<std::pair<rt::String, rt::Value>>{{"onComplete", callback}});
}

}  // namespace

namespace {

// Tweens the sprite's alpha from its current value to the target.
void fadeTo(const VxSpriteUtil::Sprite& sprite, double target, double duration, const rt::Value& onComplete) {
  // The closure runs on later tween steps, after the caller's handle may be gone, so it holds its
  // own reference to the sprite.
  VxSpriteUtil::Sprite keep = sprite;
  // The starting alpha is read once, at this call; a change to the sprite's alpha after it does
  // not shift the tween's range.
  tweens::VxTween::num(sprite->alpha, target, duration, completion(onComplete), rt::closure([keep](rt::Args args) {
    VxSpriteUtil::alphaTween(keep, args.size() > 0 ? args[0].toFloat() : 0);
    return rt::Value();
  }));
}

}  // namespace

VxSpriteUtil::Sprite VxSpriteUtil::fadeIn(const Sprite& sprite, double duration, std::optional<bool> resetAlpha,
                                          const rt::Value& onComplete) {
  // The reset has to come before fadeTo, which takes the current alpha as its start. Without it a
  // sprite at 0.4 fades from 0.4 to 1 over the same duration. A missing resetAlpha counts as
  // false.
  if (resetAlpha.value_or(false)) sprite->set_alpha(0);
  fadeTo(sprite, 1, duration, onComplete);
  return sprite;
}

VxSpriteUtil::Sprite VxSpriteUtil::fadeOut(const Sprite& sprite, double duration, const rt::Value& onComplete) {
  fadeTo(sprite, 0, duration, onComplete);
  return sprite;
}

void VxSpriteUtil::alphaTween(const Sprite& sprite, double value) { sprite->set_alpha(value); }

VxSpriteUtil::Sprite VxSpriteUtil::flashTint(const Sprite& sprite, int32_t color, double duration,
                                             const rt::Value& ease, const rt::Value& onComplete) {
  // Checked here because the sprite is otherwise first used inside a tween step, long after the
  // faulty call.
  if (!sprite) rt::throwNullObject();
  // The default colour -1 has an alpha byte of 255, so its strength is 1; 0x80FF0000 gives 128 /
  // 255, about 0.5.
  const double strength = VxColor::get_alpha(color) / 255.0;
  rt::Ref<rt::Record> options;
  if (!onComplete.isNull())
    options = completion(rt::closure([onComplete](rt::Args) {
      // The wrapper drops whatever arguments the tween passes. With no callback, options stays
      // null.
      rt::call(onComplete, {});
      return rt::Value();
    }));
  Sprite keep = sprite;
  tweens::VxTween::num(0, 1, duration, options, rt::closure([keep, strength, color, ease](rt::Args args) {
    // t rises from 0 to 1, and the default curve falls from 1 through 0.8 at t = 0.6 to 0. A
    // supplied ease gets t, and its result is the share of the strength as it stands, not
    // inverted: an ease that rises makes the tint grow.
    const double t = args.size() > 0 ? args[0].toFloat() : 0;
    // Without an ease the flash fades along one minus the circular ease-in.
    const double eased = ease.isNull() ? std::sqrt(1 - t * t) : rt::callWith(ease, t).toFloat();
    // The strength passes through the alpha byte of a scratch colour, so the tint moves in steps
    // of 1/255.
    VxColor channel;
    VxColor::set_alphaFloat(channel, strength * eased);
    tintBy(*keep, VxColor::get_alpha(channel) / 255.0, color);
    return rt::Value();
  }));
  return sprite;
}

rt::Ref<effects::VxFlicker> VxSpriteUtil::flicker(const rt::Ref<VxObject>& object, double duration, double interval,
                                                  bool endVisibility, bool forceRestart,
                                                  const rt::Value& completionCallback,
                                                  const rt::Value& progressCallback) {
  return effects::VxFlicker::flicker(object, duration, interval, endVisibility, forceRestart, completionCallback,
                                     progressCallback);
}

bool VxSpriteUtil::isFlickering(const rt::Ref<VxObject>& object) { return effects::VxFlicker::isFlickering(object); }
void VxSpriteUtil::stopFlickering(const rt::Ref<VxObject>& object) { effects::VxFlicker::stopFlickering(object); }

namespace {

// The source's colours with the mask's alpha, over the rectangle from (0, 0).
rt::Ref<prism::BitmapData> masked(const prism::BitmapData& source, const rt::Ref<prism::BitmapData>& mask,
                                  double width, double height) {
  rt::Ref<prism::BitmapData> copy = source.clone();
  // Channel 8 is alpha, as source and as destination. The write goes to the clone, so the source
  // bitmap keeps its own alpha.
  copy->copyChannel(mask, rt::make<prism::Rectangle>(0, 0, width, height), rt::make<prism::Point>(0, 0), 8, 8);
  return copy;
}

}  // namespace

VxSpriteUtil::Sprite VxSpriteUtil::alphaMask(const Sprite& output, const rt::Value& source, const rt::Value& mask) {
  rt::Ref<prism::BitmapData> data = system::VxAssets::resolveBitmapData(source);
  rt::Ref<prism::BitmapData> maskData = system::VxAssets::resolveBitmapData(mask);
  if (!data || !maskData) return nullptr;
  rt::Ref<prism::BitmapData> copy = masked(*data, maskData, data->get_width(), data->get_height());
  output->set_pixels(copy);
  return output;
}

VxSpriteUtil::Sprite VxSpriteUtil::alphaMaskVxSprite(const Sprite& sprite, const Sprite& mask, const Sprite& output) {
  VxSprite& s = *sprite;
  // Checked before drawFrame, so a null mask or output throws before the sprite is redrawn.
  if (!mask || !output) rt::throwNullObject();
  s.drawFrame(true);
  // Over the hit box, not the bitmap: pixels outside it keep the source's alpha.
  rt::Ref<prism::BitmapData> copy = masked(*s.get_pixels(), mask->get_pixels(), s.get_width(), s.get_height());
  output->set_pixels(copy);
  return output;
}

void VxSpriteUtil::setTint(const Sprite& sprite, int32_t tint) {
  // The alpha byte is the strength, so a colour written without one, such as 0x00FF0000, gives a =
  // 0 and removes the tint.
  tintBy(*sprite, VxColor::get_alpha(tint) / 255.0, tint);
}

void VxSpriteUtil::setBrightness(const Sprite& sprite, double brightness) {
  // For 0.5 this gives multiplier 0.5 and offset 128, so a channel of 100 becomes 178; for -0.5
  // the offset is 0 and it becomes 50. Beyond 1 either way the multiplier turns negative.
  const double m = 1 - std::abs(brightness);
  const double offset = roundHalfUp(std::max(0.0, brightness * 255));
  sprite->setColorTransform(m, m, m, 1, offset, offset, offset);
}

VxSpriteUtil::Sprite VxSpriteUtil::bound(const Sprite& sprite, double minX, double maxX, double minY, double maxY) {
  VxSprite& s = *sprite;
  if (maxX <= 0) maxX = VxG::width;
  if (maxY <= 0) maxY = VxG::height;
  // From here the maxima limit the top left corner: a frame 32 wide on a 640 wide game may go to x
  // = 608. For a frame 700 wide the limit is -60, and since the minimum is applied first, x ends
  // at -60 even with minX 0.
  maxX -= s.frameWidth;
  maxY -= s.frameHeight;
  s.set_x(std::min(std::max(s.x, minX), maxX));
  s.set_y(std::min(std::max(s.y, minY), maxY));
  return sprite;
}

VxSpriteUtil::Sprite VxSpriteUtil::screenWrap(const Sprite& sprite, bool left, bool right, bool top, bool bottom) {
  VxSprite& s = *sprite;
  // The left side wraps once half the frame is past the edge: a frame 32 wide wraps at x = -16.
  // The else is needed because the new x equals the game width, which would pass the right test
  // and go straight back to 0.
  if (left && s.x + s.frameWidth / 2.0 <= 0) s.set_x(VxG::width);
  else if (right && s.x >= VxG::width) s.set_x(0);
  if (top && s.y + s.frameHeight / 2.0 <= 0) s.set_y(VxG::height);
  else if (bottom && s.y >= VxG::height) s.set_y(0);
  return sprite;
}

namespace {

// Bound keeps the box inside the view; Wrap waits until the whole box is past an edge and puts it
// just beyond the opposite one.
enum class Placement { Bound, Wrap };

VxSpriteUtil::Sprite placeOnCamera(const VxSpriteUtil::Sprite& sprite, rt::Ref<VxCamera> camera, int32_t edges,
                                   Placement how) {
  VxSprite& s = *sprite;
  if (!camera) camera = VxG::camera;
  VxCamera& cam = *camera;
  math::VxRect::Ref r = s.getScreenBounds(nullptr, camera);
  // What is left of the sprite's position after its screen position and the scroll are taken off;
  // placeX and placeY add it back. With x = 500, scroll 200 and a screen x of 290 it is 10, so
  // placing the box at screen x 0 sets x to 210.
  math::VxPoint offset = math::VxPoint::get(s.x - r->x - cam.scroll->x, s.y - r->y - cam.scroll->y);
  // The margins shrink the view on both sides: width 640 with a margin of 40 leaves 40 to 600.
  const double left = cam.viewMarginX, right = cam.width - cam.viewMarginX;
  const double top = cam.viewMarginY, bottom = cam.height - cam.viewMarginY;
  auto placeX = [&](double screenX) { s.set_x(screenX + cam.scroll->x + offset->x); };
  auto placeY = [&](double screenY) { s.set_y(screenY + cam.scroll->y + offset->y); };
  const bool wrap = how == Placement::Wrap;
  bool acted = false;
  if (edges & 0x0001) {
    if (wrap ? r->x + r->width < left : r->x < left) {
      placeX(wrap ? right : left);
      acted = true;
    }
  }
  // r still holds the box from before the move, so the second edge is skipped once the first has
  // acted. In a view from 0 to 640, a box 700 wide at -10 is put at 0; testing the right edge as
  // well would then move it to -60.
  if (!acted && (edges & 0x0010)) {
    if (wrap ? r->x > right : r->x + r->width > right) placeX(wrap ? left - r->width : right - r->width);
  }
  // Cleared so that a horizontal move does not suppress the vertical tests.
  acted = false;
  if (edges & 0x0100) {
    if (wrap ? r->y + r->height < top : r->y < top) {
      placeY(wrap ? bottom : top);
      acted = true;
    }
  }
  if (!acted && (edges & 0x1000)) {
    if (wrap ? r->y > bottom : r->y + r->height > bottom) placeY(wrap ? top - r->height : bottom - r->height);
  }
  // Both are handed back here; placeX and placeY read offset, so no placement may follow.
  r->put();
  offset.put();
  return sprite;
}

}  // namespace

VxSpriteUtil::Sprite VxSpriteUtil::cameraBound(const Sprite& sprite, const rt::Ref<VxCamera>& camera, int32_t edges) {
  return placeOnCamera(sprite, camera, edges, Placement::Bound);
}

VxSpriteUtil::Sprite VxSpriteUtil::cameraWrap(const Sprite& sprite, const rt::Ref<VxCamera>& camera, int32_t edges) {
  return placeOnCamera(sprite, camera, edges, Placement::Wrap);
}

void VxSpriteUtil::space(const rt::Ref<rt::Array<rt::Ref<VxObject>>>& objects, double startX, double startY,
                         std::optional<double> horizontalSpacing, std::optional<double> verticalSpacing,
                         bool spaceFromBounds, const rt::Value& placeObject) {
  const rt::Array<rt::Ref<VxObject>>& list = *objects;
  // The list needs at least one object, since the first is used before the loop.
  rt::Ref<VxObject> first = list.get(0);
  double prevWidth = 0, prevHeight = 0;
  // Without spacing on an axis, the start argument for that axis is ignored in favour of the first
  // object's coordinate.
  if (!horizontalSpacing) startX = first->x;
  else if (spaceFromBounds) prevWidth = first->get_width();
  if (!verticalSpacing) startY = first->y;
  else if (spaceFromBounds) prevHeight = first->get_height();
  auto place = [&](const rt::Ref<VxObject>& object, double x, double y) {
    if (!placeObject.isNull()) {
      // With a callback nothing is moved here; the callback has to apply the position itself.
      rt::callWith(placeObject, rt::Value(object), x, y);
      return;
    }
    object->set_x(x);
    object->set_y(y);
  };
  place(first, startX, startY);
  double runX = startX, runY = startY;
  for (int32_t i = 1; i < list.length(); ++i) {
    rt::Ref<VxObject> object = list.get(i);
    // The running position is kept apart from the objects, so a callback that places one elsewhere
    // does not shift the rest. From 10 with spacing 5 and widths 20 and 30, the bounds give 10, 35
    // and 70; without bounds it is 10, 15 and 20.
    double x = horizontalSpacing ? (runX = runX + prevWidth + *horizontalSpacing) : object->x;
    double y = verticalSpacing ? (runY = runY + prevHeight + *verticalSpacing) : object->y;
    place(object, x, y);
    if (spaceFromBounds) {
      // Read after placing, so a size changed by the callback counts for the next object.
      prevWidth = object->get_width();
      prevHeight = object->get_height();
    }
  }
}

}  // namespace vexel::util
