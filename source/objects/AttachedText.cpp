/*
 * Moves a letter text to another sprite's position plus an offset before the text's own update
 * runs. Visibility and opacity are copied under their flags; angle and scroll factor are not.
 * Without a tracker it behaves as a plain Alphabet.
 */
#include "source/objects/AttachedText.h"

namespace objects {

RT_REGISTER(AttachedText)
void AttachedText::bind(rt::ClassBuilder<AttachedText>& c) {
  c.field("offsetX", &AttachedText::offsetX);
  c.field("offsetY", &AttachedText::offsetY);
  c.field("sprTracker", &AttachedText::sprTracker);
  c.field("copyVisible", &AttachedText::copyVisible);
  c.field("copyAlpha", &AttachedText::copyAlpha);
  c.method("update", &AttachedText::update, {"elapsed"});
  c.constructor<rt::String, rt::Value, rt::Value, bool, rt::Value>(
      {{"text", ""}, {"offsetX", 0}, {"offsetY", 0}, {"bold", false}, {"scale", 1}});
}

namespace {
double floatOr(const rt::Value& v, double fallback) { return v.isNull() ? fallback : v.toFloat(); }
}  // namespace

void AttachedText::construct(const rt::String& initialText, const rt::Value& ox, const rt::Value& oy, bool isBold,
                             const rt::Value& textScale) {
  copyVisible = true;
  copyAlpha = false;
  offsetX = offsetY = 0;
  sprTracker = nullptr;
  Alphabet::construct(0, 0, initialText, isBold);
  // Resizes letters that are already laid out at scale 1, so the automatic line breaks of normal
  // text are decided at that size.
  setScale(floatOr(textScale, 1));
  // The menu glide in Alphabet::update would otherwise pull the text away from the tracked
  // position.
  isMenuItem = false;
  offsetX = floatOr(ox, 0);
  offsetY = floatOr(oy, 0);
}

void AttachedText::update(double elapsed) {
  if (sprTracker) {
    setPosition(sprTracker->x + offsetX, sprTracker->y + offsetY);
    if (copyVisible) set_visible(sprTracker->visible);
    if (copyAlpha) set_alpha(sprTracker->alpha);
  }
  Alphabet::update(elapsed);
}

}  // namespace objects
