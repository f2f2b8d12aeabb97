/*
 * Clears the offsets when built, then copies the tracked sprite's placement and opacity on each
 * update, overwriting values set on the text by hand.
 */
#include "source/states/editors/AttachedVxText.h"

namespace states::editors {

RT_REGISTER(AttachedVxText)
void AttachedVxText::bind(rt::ClassBuilder<AttachedVxText>& c) {
  c.field("sprTracker", &AttachedVxText::sprTracker);
  c.field("xAdd", &AttachedVxText::xAdd);
  c.field("yAdd", &AttachedVxText::yAdd);
  c.method("update", &AttachedVxText::update, {"elapsed"});
  c.constructor<double, double, double, rt::String, int32_t, bool>(
      {{"x", 0}, {"y", 0}, {"fieldWidth", 0}, {"text", rt::Value()}, {"size", 8}, {"embeddedFont", true}});
}

void AttachedVxText::construct(double x, double y, double fieldWidth, rt::String text, int32_t size, bool embeddedFont) {
  xAdd = 0;
  yAdd = 0;
  VxText::construct(x, y, fieldWidth, std::move(text), size, embeddedFont);
}

void AttachedVxText::update(double elapsed) {
  VxText::update(elapsed);
  // With nothing tracked, the text keeps its own position, angle and opacity.
  if (!sprTracker) return;
  // A sprite at x 100 with xAdd 5 puts the text at 105.
  setPosition(sprTracker->x + xAdd, sprTracker->y + yAdd);
  set_angle(sprTracker->angle);
  set_alpha(sprTracker->alpha);
}

}  // namespace states::editors
