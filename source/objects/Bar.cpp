/*
 * Draws a two-coloured bar by clipping two sprites of the background's size so that they meet at
 * the point percent gives. In update the value function is read, held within bounds and turned
 * into a percentage; set_percent then has updateBar move the meeting point. A new size goes
 * through regenerateClips, which resets both sprites before it calls updateBar.
 */
#include "source/objects/Bar.h"

#include <cmath>

#include "runtime/Function.h"
#include "runtime/Num.h"
#include "source/backend/ClientPrefs.h"
#include "source/backend/Paths.h"
#include "vexel/math/VxMath.h"
#include "vexel/math/VxRect.h"

namespace objects {

using backend::ClientPrefs;
using vexel::VxSprite;
using vexel::math::VxRect;

RT_REGISTER(Bar)
void Bar::bind(rt::ClassBuilder<Bar>& c) {
  c.field("leftBar", &Bar::leftBar);
  c.field("rightBar", &Bar::rightBar);
  c.field("bg", &Bar::bg);
  c.field("valueFunction", &Bar::valueFunction);
  c.field("percent", &Bar::percent).property(nullptr, &Bar::set_percent);
  c.field("bounds", &Bar::bounds);
  c.field("leftToRight", &Bar::leftToRight).property(nullptr, &Bar::set_leftToRight);
  c.field("barCenter", &Bar::barCenter);
  c.field("barWidth", &Bar::barWidth).property(nullptr, &Bar::set_barWidth);
  c.field("barHeight", &Bar::barHeight).property(nullptr, &Bar::set_barHeight);
  c.field("barOffset", &Bar::barOffset);
  c.field("enabled", &Bar::enabled);
  c.method("update", &Bar::update, {"elapsed"});
  c.method("setBounds", &Bar::setBounds, {"min", "max"});
  c.method("setColors", &Bar::setColors, {{"left", rt::Value()}, {"right", rt::Value()}});
  c.method("updateBar", &Bar::updateBar);
  c.method("regenerateClips", &Bar::regenerateClips);
  c.method("set_percent", &Bar::set_percent, {"value"});
  c.method("set_leftToRight", &Bar::set_leftToRight, {"value"});
  c.method("set_barWidth", &Bar::set_barWidth, {"value"});
  c.method("set_barHeight", &Bar::set_barHeight, {"value"});
  c.constructor<double, double, rt::String, rt::Value, double, double>(
      {"x", "y", {"image", "healthBar"}, {"valueFunction", rt::Value()}, {"boundX", 0}, {"boundY", 1}});
}

void Bar::construct(double px, double py, const rt::String& image, const rt::Value& function, double boundMin,
                    double boundMax) {
  const rt::String file = image.isNull() ? rt::String("healthBar") : image;
  enabled = true;
  barOffset = vexel::math::VxPoint::get(3, 3);
  barHeight = 1;
  barWidth = 1;
  barCenter = 0;
  leftToRight = true;
  bounds = rt::record({{"min", 0}, {"max", 1}});
  percent = 0;
  valueFunction = rt::Value();
  madeAt = vexel::util::VxMadeAt::here();
  VxTypedSpriteGroup::construct(px, py);

  valueFunction = function;
  setBounds(boundMin, boundMax);

  const bool smooth = ClientPrefs::data->antialiasing;
  bg = rt::make<VxSprite>();
  bg->loadGraphic(backend::Paths::image(file));
  bg->set_antialiasing(smooth);
  // With barOffset at 3, taking off 6 leaves the same margin on both sides: a 600 wide image gives
  // 594, from 3 to 597. The two sides do not exist yet, so regenerateClips and updateBar must cope
  // with null parts.
  set_barWidth(rt::toInt(bg->get_width() - 6));
  set_barHeight(rt::toInt(bg->get_height() - 6));

  const int32_t w = rt::toInt(bg->get_width());
  const int32_t h = rt::toInt(bg->get_height());
  leftBar = rt::make<VxSprite>();
  // White, so a colour set later by setColors appears unaltered.
  leftBar->makeGraphic(w, h, static_cast<int32_t>(0xFFFFFFFFu));
  set_antialiasing(smooth);
  leftBar->set_antialiasing(smooth);
  rightBar = rt::make<VxSprite>();
  rightBar->makeGraphic(w, h, static_cast<int32_t>(0xFFFFFFFFu));
  rightBar->set_color(static_cast<int32_t>(0xFF000000u));
  rightBar->set_antialiasing(smooth);

  // The background is added last so that it lies over the two coloured parts.
  add(leftBar);
  add(rightBar);
  add(bg);
  regenerateClips();
}

void Bar::update(double elapsed) {
  if (enabled) {
    // A script may have put anything there: what is no function reads as no value.
    if (!valueFunction.isFunction()) set_percent(0);
    else updatePercent();
  }
  VxTypedSpriteGroup::update(elapsed);
}

void Bar::updatePercent() {
  // Read every frame: the names are made once.
  static const rt::String minName = rt::String::intern("min"), maxName = rt::String::intern("max");
  // Stays null unless the call fills it in. The second function given to stepAlone clears enabled,
  // after which update stops reading the value; if stepAlone returns false, percent keeps its last
  // value.
  rt::Value read;
  if (!vexel::util::stepAlone(
          "A bar's value function", madeAt, [&] { read = rt::call(valueFunction, rt::Args()); },
          [&] { enabled = false; }))
    return;
  double value = read.toFloat();
  const rt::Value lo = rt::Reflect::field(bounds, minName);
  const rt::Value hi = rt::Reflect::field(bounds, maxName);
  // A missing bound does not limit the value. With bounds 0 to 2, a reading of 3 is held at 2 and
  // gives 100, and 0.5 gives 25.
  if (!lo.isNull() && lo.toFloat() > value) value = lo.toFloat();
  if (!hi.isNull() && value > hi.toFloat()) value = hi.toFloat();
  set_percent(vexel::math::VxMath::remapToRange(value, lo.toFloat(), hi.toFloat(), 0, 100));
}

// Does not move the bar itself; the new bounds count from the next reading of the value function.
void Bar::setBounds(double min, double max) {
  rt::Reflect::setField(bounds, "min", rt::Value::exactFloat(min));
  rt::Reflect::setField(bounds, "max", rt::Value::exactFloat(max));
}

void Bar::setColors(const rt::Value& left, const rt::Value& right) {
  if (!left.isNull() && leftBar) leftBar->set_color(left.toInt());
  if (!right.isNull() && rightBar) rightBar->set_color(right.toInt());
}

void Bar::clipTo(const VxSprite::Ref& part, double cx, double cy, double width, double height) {
  // A clip rectangle a script removed is made anew.
  auto rect = part->clipRect ? part->clipRect : VxRect::get();
  // The existing rectangle is reused, then passed through the setter again, because changing its
  // fields alone would bypass set_clipRect.
  rect->set(cx, cy, width, height);
  part->set_clipRect(rect);
}

void Bar::updateBar() {
  if (!leftBar || !rightBar) return;
  leftBar->setPosition(bg->x, bg->y);
  rightBar->setPosition(bg->x, bg->y);
  // Example with barWidth 594, barOffset 3 and percent 25: leftSize is 148.5, the right part
  // starts at 151.5 and is 445.5 wide. With leftToRight false the share is 0.75, so the sizes
  // swap. If leftBar stands at x 100, barCenter is 251.5.
  const double share = leftToRight ? percent / 100 : 1 - percent / 100;
  const double leftSize = barWidth * share;
  clipTo(leftBar, barOffset->x, barOffset->y, leftSize, barHeight);
  clipTo(rightBar, barOffset->x + leftSize, barOffset->y, barWidth - leftSize, barHeight);
  barCenter = leftBar->x + leftSize + barOffset->x;
}

// Has to run again after the background's picture changes size, as the parts take their size from
// it.
void Bar::regenerateClips() {
  const int32_t w = rt::toInt(bg ? bg->get_width() : 0);
  const int32_t h = rt::toInt(bg ? bg->get_height() : 0);
  for (const VxSprite::Ref& part : {leftBar, rightBar}) {
    if (!part) continue;
    part->setGraphicSize(w, h);
    part->updateHitbox();
    // Each part gets its own rectangle, because clipTo later writes into it; a shared one would
    // give both sides the same clip.
    part->set_clipRect(VxRect::get(0, 0, w, h));
  }
  updateBar();
}

// Called on each update while enabled, so an equal value skips the clipping work. A moved
// background or a new barOffset therefore shows only once updateBar runs again.
double Bar::set_percent(double value) {
  const bool changed = !(value == percent);  // NaN on either side counts as a change
  percent = value;
  if (changed) updateBar();
  return value;
}

bool Bar::set_leftToRight(bool value) {
  leftToRight = value;
  updateBar();
  return value;
}

// Changes the span that is filled, not the size of the two sprites, which follows the background.
int32_t Bar::set_barWidth(int32_t value) {
  barWidth = value;
  regenerateClips();
  return value;
}

int32_t Bar::set_barHeight(int32_t value) {
  barHeight = value;
  regenerateClips();
  return value;
}

}  // namespace objects
