/*
 * Colour effects that write their value into a cached ColorTransform and refill it only after a
 * change. The setters of tint, brightness and alpha raise renderDirty when the new value differs;
 * __create then makes the transform if there is none, lets process() fill it, clears the flag and
 * returns it. These process() methods use c_Transform unchecked, so they rely on __create having
 * made it. VxAdvanced instead puts the caller's own transform in that slot.
 */
#include "vxanimate/effects/VxColorEffect.h"

#include <algorithm>
#include <cmath>

namespace vxanimate::effects {

using vexel::util::VxColor;

RT_REGISTER(VxColorEffect)
void VxColorEffect::bind(rt::ClassBuilder<VxColorEffect>& c) {
  c.field("renderDirty", &VxColorEffect::renderDirty);
  c.field("c_Transform", &VxColorEffect::c_Transform);
  c.method("__create", &VxColorEffect::__create);
  c.method("process", &VxColorEffect::process);
  c.constructor<>();
}

void VxColorEffect::construct() {
  c_Transform = nullptr;
  // Starts dirty so the first __create runs process() even if the constructor's value equals what
  // the field already holds and the setter sees no change.
  renderDirty = true;
}

rt::Ref<prism::ColorTransform> VxColorEffect::__create() {
  // A transform taken away by name (an advanced effect's, or the cached one) is built
  // again: the drawing walk concatenates what this returns and has no use for none.
  if (!renderDirty && c_Transform) return c_Transform;
  // An existing transform is refilled in place, so a reference returned by an earlier call shows
  // the new values too.
  if (!c_Transform) c_Transform = rt::make<prism::ColorTransform>();
  process();
  renderDirty = false;
  return c_Transform;
}

RT_REGISTER(VxTint)
void VxTint::bind(rt::ClassBuilder<VxTint>& c) {
  c.field("tint", &VxTint::tint).property(nullptr, &VxTint::set_tint);
  c.method("set_tint", &VxTint::set_tint, {"value"});
  c.constructor<VxColor, double>({"tint", "multiplier"});
}

void VxTint::construct(VxColor color, double multiplier) {
  VxColorEffect::construct();
  // The multiplier becomes the alpha byte, rounded half up and kept to 0..255.
  double rounded = std::floor(multiplier * 255 + 0.5);
  // Converting NaN or an out-of-range double to an integer is undefined, hence the test and the
  // clamp before the cast. A multiplier of 0.5 gives 128.
  int32_t alpha = std::isnan(rounded) ? 0 : static_cast<int32_t>(std::clamp(rounded, 0.0, 255.0));
  // The colour's own top byte is dropped: 0xFF336699 with a multiplier of 0.5 becomes 0x80336699.
  set_tint(static_cast<int32_t>((static_cast<uint32_t>(alpha) << 24) |
                                (static_cast<uint32_t>(static_cast<int32_t>(color)) & 0xFFFFFFu)));
}

VxColor VxTint::set_tint(VxColor value) {
  if (static_cast<int32_t>(value) != static_cast<int32_t>(tint)) renderDirty = true;
  tint = value;
  return value;
}

// Mixes each channel towards the tint by the alpha byte. For 0x80FF0000, m is 128/255, about
// 0.502: the multipliers become 0.498, the red offset 128 and the others 0, so white turns into
// roughly 255, 127, 127. Alpha is left alone.
void VxTint::process() {
  uint32_t argb = static_cast<uint32_t>(static_cast<int32_t>(tint));
  double m = ((argb >> 24) & 0xFF) / 255.0;
  auto& t = *c_Transform;
  t.redMultiplier = t.greenMultiplier = t.blueMultiplier = 1 - m;
  t.redOffset = std::floor(m * ((argb >> 16) & 0xFF) + 0.5);
  t.greenOffset = std::floor(m * ((argb >> 8) & 0xFF) + 0.5);
  t.blueOffset = std::floor(m * (argb & 0xFF) + 0.5);
}

RT_REGISTER(VxBrightness)
void VxBrightness::bind(rt::ClassBuilder<VxBrightness>& c) {
  c.field("brightness", &VxBrightness::brightness).property(nullptr, &VxBrightness::set_brightness);
  c.method("set_brightness", &VxBrightness::set_brightness, {"value"});
  c.constructor<double>({"brightness"});
}

void VxBrightness::construct(double value) {
  VxColorEffect::construct();
  set_brightness(value);
}

double VxBrightness::set_brightness(double value) {
  if (value != brightness) renderDirty = true;
  brightness = value;
  return value;
}

// Positive values fade towards white, negative ones towards black: 0.5 halves the channels and
// adds 127.5, -0.5 halves them and adds nothing.
void VxBrightness::process() {
  double b = brightness;
  auto& t = *c_Transform;
  t.redMultiplier = t.greenMultiplier = t.blueMultiplier = 1 - std::fabs(b);
  double shift = b >= 0 ? b * 255 : 0;
  t.redOffset = t.greenOffset = t.blueOffset = shift;
}

RT_REGISTER(VxAlpha)
void VxAlpha::bind(rt::ClassBuilder<VxAlpha>& c) {
  c.field("alpha", &VxAlpha::alpha).property(nullptr, &VxAlpha::set_alpha);
  c.method("set_alpha", &VxAlpha::set_alpha, {"value"});
  c.constructor<double>({"alpha"});
}

void VxAlpha::construct(double value) {
  VxColorEffect::construct();
  set_alpha(value);
}

double VxAlpha::set_alpha(double value) {
  if (value != alpha) renderDirty = true;
  alpha = value;
  return value;
}

void VxAlpha::process() { c_Transform->alphaMultiplier = alpha; }

RT_REGISTER(VxAdvanced)
void VxAdvanced::bind(rt::ClassBuilder<VxAdvanced>& c) {
  c.property("colorTransform", &VxAdvanced::get_colorTransform, &VxAdvanced::set_colorTransform);
  c.method("get_colorTransform", &VxAdvanced::get_colorTransform);
  c.method("set_colorTransform", &VxAdvanced::set_colorTransform, {"value"});
  c.constructor<rt::Ref<prism::ColorTransform>>({{"colorTransform", rt::Value()}});
}

void VxAdvanced::construct(rt::Ref<prism::ColorTransform> transform) {
  VxColorEffect::construct();
  set_colorTransform(std::move(transform));
}

// Keeps the reference itself, so later changes to that transform show in the effect without
// another call here. Null empties the slot, and __create then makes a new transform.
rt::Ref<prism::ColorTransform> VxAdvanced::set_colorTransform(rt::Ref<prism::ColorTransform> value) {
  c_Transform = value;
  return value;
}

}  // namespace vxanimate::effects
