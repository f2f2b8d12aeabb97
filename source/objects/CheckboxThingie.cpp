/*
 * Draws a check box as four animations, where a transition plays into the still pose that matches
 * the new value. set_daValue starts a transition, and the controller's finish callback,
 * animationFinished, then shows the pose. Both go through show, which sets the offset belonging to
 * each animation.
 */
#include "source/objects/CheckboxThingie.h"

#include "runtime/Function.h"
#include "runtime/Num.h"
#include "source/backend/ClientPrefs.h"
#include "source/backend/Paths.h"

namespace objects {

using backend::Paths;

RT_REGISTER(CheckboxThingie)
void CheckboxThingie::bind(rt::ClassBuilder<CheckboxThingie>& c) {
  c.field("sprTracker", &CheckboxThingie::sprTracker);
  // Scripts write through the setter, so assigning daValue also animates the box.
  c.field("daValue", &CheckboxThingie::daValue).property(nullptr, &CheckboxThingie::set_daValue);
  c.field("copyAlpha", &CheckboxThingie::copyAlpha);
  c.field("offsetX", &CheckboxThingie::offsetX);
  c.field("offsetY", &CheckboxThingie::offsetY);
  c.method("set_daValue", &CheckboxThingie::set_daValue, {"check"});
  c.method("animationFinished", &CheckboxThingie::animationFinished, {"name"});
  c.method("update", &CheckboxThingie::update, {"elapsed"});
  c.constructor<double, double, bool>({{"x", 0}, {"y", 0}, {"checked", false}});
}

void CheckboxThingie::construct(double px, double py, bool checked) {
  offsetY = offsetX = 0;
  copyAlpha = true;
  sprTracker = nullptr;
  VxSprite::construct(px, py);
  set_frames(Paths::getSparrowAtlas("checkboxanim"));
  animation->addByPrefix("unchecked", "checkbox0", 24, false);
  animation->addByPrefix("unchecking", "checkbox anim reverse", 24, false);
  animation->addByPrefix("checking", "checkbox anim0", 24, false);
  animation->addByPrefix("checked", "checkbox finish", 24, false);
  set_antialiasing(backend::ClientPrefs::data->antialiasing);
  setGraphicSize(rt::toInt(0.9 * get_width()));
  updateHitbox();
  // Called by hand to begin on the still pose. set_daValue below then finds the matching pose
  // already shown and plays no transition when the box is made.
  animationFinished(checked ? "checking" : "unchecking");
  // Weak: the box owns its controller, which must not keep the box alive.
  animation->finishCallback = rt::bindWeak(this, &CheckboxThingie::animationFinished);
  set_daValue(checked);
}

void CheckboxThingie::show(const char* anim, double ox, double oy) {
  animation->play(anim, true);
  offset.set(ox, oy);
}

// Setting the value it already shows, or is moving towards, leaves the animation alone instead of
// restarting it.
bool CheckboxThingie::set_daValue(bool check) {
  daValue = check;
  const rt::String current = animation->get_name();
  if (check) {
    if (current != "checked" && current != "checking") show("checking", 34, 25);
  } else if (current != "unchecked" && current != "unchecking") {
    show("unchecking", 25, 28);
  }
  return check;
}

// Only the two transitions lead on; the end of a still pose matches neither name, which stops the
// chain.
void CheckboxThingie::animationFinished(const rt::String& name) {
  if (name == "checking")
    show("checked", 3, 12);
  else if (name == "unchecking")
    show("unchecked", 0, 2);
}

void CheckboxThingie::update(double elapsed) {
  if (sprTracker) {
    // A row at x 100 puts the box at 800, before offsetX is added.
    setPosition(sprTracker->x + 700 + offsetX, sprTracker->y + 30 + offsetY);
    if (copyAlpha) set_alpha(sprTracker->alpha);
  }
  VxSprite::update(elapsed);
}

}  // namespace objects
