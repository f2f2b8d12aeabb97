/*
 * Plays the fade by tweening one property of one sprite: alpha without a direction, otherwise x or
 * y. construct builds the sprite for the description's direction and colour, and start places it
 * at its first value and tweens it to its last. The tween's end goes through finishTween into the
 * base class's delay and finish callback. The shapes drawn in makeSprite and the positions in
 * setTweenValues depend on each other, so a change to one needs a matching change to the other.
 */
#include "vexel/addons/transition/TransitionFade.h"

#include "platform/prism/geom/Matrix.h"
#include "platform/prism/geom/Point.h"
#include "runtime/Num.h"
#include "runtime/Record.h"
#include "vexel/VxG.h"
#include "vexel/system/frontEnds/BitmapFrontEnd.h"
#include "vexel/tweens/VxTween.h"
#include "vexel/tweens/misc/VarTween.h"
#include "vexel/util/VxGradient.h"

namespace vexel::addons::transition {

rt::String GraphicDiagonalGradient::resourceName =
    "__ASSET__:bitmap_vexel_addons_transition__TransitionFade_GraphicDiagonalGradient";

RT_REGISTER(GraphicDiagonalGradient)
void GraphicDiagonalGradient::bind(rt::ClassBuilder<GraphicDiagonalGradient>& c) {
  c.staticField("resourceName", &GraphicDiagonalGradient::resourceName);
  c.constructor<int32_t, int32_t, bool, int32_t>(
      {{"width", 0}, {"height", 0}, {"transparent", true}, {"fillRGBA", static_cast<int32_t>(0xFFFFFFFFu)}});
}

void GraphicDiagonalGradient::construct(int32_t, int32_t, bool transparent, int32_t fillRGBA) {
  prism::BitmapData::construct(0, 0, transparent, fillRGBA);
  __fromResource(resourceName);
}

rt::String TransitionFade::GRADIENT_PATH = "vexel/images/transitions/diagonal_gradient.png";

RT_REGISTER(TransitionFade)
void TransitionFade::bind(rt::ClassBuilder<TransitionFade>& c) {
  c.field("back", &TransitionFade::back);
  c.method("start", &TransitionFade::start, {"NewStatus"});
  c.method("destroy", &TransitionFade::destroy);
  c.method("makeSprite", &TransitionFade::makeSprite, {"DirX", "DirY", "region"});
  c.method("getGradient", &TransitionFade::getGradient);
  c.method("getBitmapKey", &TransitionFade::getBitmapKey, {"DirX", "DirY", "Color"});
  c.method("setTweenValues", &TransitionFade::setTweenValues, {"isIn", "DirX", "DirY", "Spr", "values"});
  c.method("finishTween", &TransitionFade::finishTween, {"f"});
  c.staticField("GRADIENT_PATH", &TransitionFade::GRADIENT_PATH);
  c.constructor<rt::Ref<TransitionData>>({"data"});
}

void TransitionFade::construct(rt::Ref<TransitionData> data) {
  // The base must run first because makeSprite reads the colour from _data. The description must
  // not be null.
  TransitionEffect::construct(data);
  back = makeSprite(data->direction.get_x(), data->direction.get_y(), data->region);
  back->scrollFactor.set(0, 0);
  add(back);
}

// Colour and both axes go into the key, so fades that differ in any of them do not share a bitmap.
rt::String TransitionFade::getBitmapKey(double dirX, double dirY, int32_t color) {
  return rt::String("transition" + rt::intToText(color) + "x" + rt::floatToText(dirX) + "y" + rt::floatToText(dirY));
}

rt::Ref<VxSprite> TransitionFade::makeSprite(double dirX, double dirY, math::VxRect::Ref region) {
  auto sprite = rt::make<VxSprite>(region->x, region->y);
  const rt::String key = getBitmapKey(dirX, dirY, _data->color);
  const int32_t color = _data->color;
  const double w = region->width, h = region->height;
  sprite->set_antialiasing(false);
  // Gradients run from the full colour to 0, which is fully transparent.
  auto colors = rt::newArray<int32_t>({color, 0});
  if (dirX == 0 && dirY == 0) {
    // One pixel stretched over the region is enough for a flat colour.
    sprite->makeGraphic(1, 1, color, false, key);
    sprite->scale.set(rt::toInt(w), rt::toInt(h));
    // setTweenValues takes its distances from the sprite's width and height, so the hitbox has to
    // follow the new scale here and in the branches below.
    sprite->updateHitbox();
  } else if (dirX == 0) {
    // The strip is one pixel wide and twice the region's height: one half stays solid to cover the
    // screen, the other becomes the soft edge. For a height of 720 and dirY > 0, it is 1440 tall
    // with the gradient copied in at y = 720; for dirY < 0 the gradient takes the top half.
    // Scaling then widens it to the region.
    sprite->makeGraphic(1, rt::toInt(2 * h), color, false, key);
    auto gradient = util::VxGradient::createGradientBitmapData(1, rt::toInt(h), colors, 1, dirY > 0 ? 90 : 270);
    sprite->get_pixels()->copyPixels(gradient, gradient->get_rect(), rt::make<prism::Point>(0, dirY > 0 ? h : 0));
    sprite->scale.set(w, 1);
    sprite->updateHitbox();
  } else if (dirY == 0) {
    // The same strip laid on its side: the gradient fills the right half for dirX > 0 and the left
    // half for dirX < 0, so the soft edge leads the movement when the screen is being covered.
    sprite->makeGraphic(rt::toInt(2 * w), 1, color, false, key);
    auto gradient = util::VxGradient::createGradientBitmapData(rt::toInt(w), 1, colors, 1, dirX > 0 ? 0 : 180);
    sprite->get_pixels()->copyPixels(gradient, gradient->get_rect(), rt::make<prism::Point>(dirX > 0 ? w : 0, 0));
    sprite->scale.set(1, h);
    sprite->updateHitbox();
  } else {
    // All diagonals share one picture; tint and flips supply colour and direction. Only the
    // region's position counts here, as the picture is sized from the game.
    sprite->loadGraphic(rt::Value(getGradient()));
    sprite->set_color(color);
    sprite->set_flipX(dirX < 0);
    sprite->set_flipY(dirY < 0);
  }
  return sprite;
}

graphics::VxGraphic::Ref TransitionFade::getGradient() {
  rt::Ref<prism::BitmapData> raw = VxG::bitmap->add(rt::Value(GRADIENT_PATH))->bitmap;
  // The game size is part of the key, so a change of size makes a new picture rather than reusing
  // one that no longer fits.
  const rt::String key = GRADIENT_PATH + ":" + rt::String(rt::intToText(VxG::width)) + "x" +
                         rt::String(rt::intToText(VxG::height));
  if (auto cached = VxG::bitmap->get(key)) return cached;
  // A game 1280 wide gives a picture 3200 wide.
  const int32_t width = rt::floorInt(VxG::width * 2.5);
  auto bitmap = rt::make<prism::BitmapData>(width, VxG::height, true, 0);
  auto matrix = rt::make<prism::Matrix>();
  matrix->scale(static_cast<double>(width) / raw->get_width(), static_cast<double>(VxG::height) / raw->get_height());
  bitmap->draw(raw, matrix, nullptr, std::nullopt, nullptr, true);
  auto graphic = VxG::bitmap->add(rt::Value(bitmap), false, key);
  // Both settings keep the graphic in the cache when no sprite uses it, so later diagonal fades
  // find it by key.
  graphic->persist = true;
  graphic->set_destroyOnNoUse(false);
  return graphic;
}

void TransitionFade::setTweenValues(bool isIn, double dirX, double dirY, rt::Ref<VxSprite> sprite, rt::Value values) {
  const double w = sprite->get_width(), h = sprite->get_height();
  const double gw = VxG::width, gh = VxG::height;
  // Puts the sprite at its first value at once and records the last value as the tween's target.
  auto set = [&](const char* name, double from, double to) {
    rt::Reflect::setProperty(rt::Value(sprite), name, rt::Value(from));
    rt::Reflect::setField(values, name, rt::Value(to));
  };
  // shown is the value at which the sprite covers the screen, hidden the one at which it does not;
  // going in runs from hidden to shown, anything else the other way.
  auto cover = [&](const char* name, double shown, double hidden) {
    if (isIn) set(name, hidden, shown);
    else set(name, shown, hidden);
  };
  // With a 1280 by 720 game and region, a rightward strip is 2560 wide and goes in from x = -2560
  // to 0, where its solid left half covers the screen. A leftward one goes from 1280 to -1280,
  // which puts its solid right half there. A leftward diagonal, 3200 wide, stops at 1280 - 3200 =
  // -1920. Diagonals move along x only, so the dirY branches serve purely vertical fades.
  if (dirX == 0 && dirY == 0) cover("alpha", 1, 0);
  else if (dirX > 0) cover("x", 0, -w);
  else if (dirX < 0 && dirY != 0) cover("x", gw - w, gw);
  else if (dirX < 0) cover("x", w * -0.5, gw);
  else if (dirY > 0) cover("y", 0, -h);
  else if (dirY < 0) cover("y", h * -0.5, gh);
}

void TransitionFade::start(int32_t newStatus) {
  TransitionEffect::start(newStatus);
  rt::Value values(rt::record());
  setTweenValues(newStatus == TransitionStatus::IN, _data->direction.get_x(), _data->direction.get_y(), back, values);
  // The options belong to the description: every start names its own effect here. The
  // description may outlive this effect, so it holds the effect weakly.
  rt::WeakRef<TransitionFade> self(this);
  // A script can store null or another value in place of the options record. The fade
  // then tweens with options of its own: with nowhere to put its callback it would never
  // report its end, and a state waiting to switch would wait for ever.
  auto options = _data->tweenOptions.as<rt::Record>();
  if (!options) options = rt::record();
  options->set("onComplete", rt::closure([self](rt::Args args) {
    if (auto fade = self.lock()) fade->finishTween(args.size() > 0 ? args[0].as<tweens::VxTween>() : nullptr);
    return rt::Value();
  }));
  if (_data->duration == 0) {
    // The tween engine never runs a zero-length tween, so it would never complete: the
    // sprite takes its end value at once and the fade finishes as after its tween.
    auto targets = values.as<rt::Record>();
    // values holds just the property chosen in setTweenValues, so this writes the final alpha, x
    // or y.
    for (const auto& name : targets->fieldNames()) rt::Reflect::setProperty(rt::Value(back), name, targets->get(name));
    finishTween(nullptr);
    return;
  }
  _tween = tweens::VxTween::tween(rt::Value(back), values, _data->duration, options);
}

void TransitionFade::finishTween(rt::Ref<tweens::VxTween>) {
  // The tween is over, so it is let go before the delay and a later destroy has nothing to cancel.
  _tween = nullptr;
  delayThenFinish();
}

void TransitionFade::destroy() {
  TransitionEffect::destroy();
  // A fade destroyed midway stops its tween here, so the tween does not go on moving the sprite or
  // report an end.
  if (_tween) std::exchange(_tween, nullptr)->cancel();
  back = nullptr;
}

}  // namespace vexel::addons::transition
