/*
 * Shows a still image or one looping or single-run animation, and after its own update copies the
 * place and look of the sprite in sprTracker. The copy is repeated on each update, so values set
 * directly on this sprite are overwritten while it tracks; lasting changes go through the added
 * offsets, alphaMult or the copy flags.
 */
#include "source/objects/AttachedSprite.h"

#include "source/backend/ClientPrefs.h"
#include "source/backend/Paths.h"

namespace objects {

using backend::Paths;

RT_REGISTER(AttachedSprite)
void AttachedSprite::bind(rt::ClassBuilder<AttachedSprite>& c) {
  c.field("sprTracker", &AttachedSprite::sprTracker);
  c.field("xAdd", &AttachedSprite::xAdd);
  c.field("yAdd", &AttachedSprite::yAdd);
  c.field("angleAdd", &AttachedSprite::angleAdd);
  c.field("alphaMult", &AttachedSprite::alphaMult);
  c.field("copyAngle", &AttachedSprite::copyAngle);
  c.field("copyAlpha", &AttachedSprite::copyAlpha);
  c.field("copyVisible", &AttachedSprite::copyVisible);
  c.method("update", &AttachedSprite::update, {"elapsed"});
  const rt::Value none;
  c.constructor<rt::String, rt::String, rt::String, bool>(
      {{"file", none}, {"anim", none}, {"library", none}, {"loop", false}});
}

void AttachedSprite::construct(const rt::String& file, const rt::String& anim, const rt::String& library, bool loop) {
  copyAlpha = true;
  copyVisible = false;
  copyAngle = true;
  alphaMult = 1;
  angleAdd = yAdd = xAdd = 0;
  VxSprite::construct(0, 0);
  // The presence of anim, not of file, selects the animated form. With both null no picture is
  // loaded here.
  if (!anim.isNull()) {
    set_frames(Paths::getSparrowAtlas(file, library));
    animation->addByPrefix("idle", anim, 24, loop);
    animation->play("idle");
  } else if (!file.isNull()) {
    // The still image takes no library.
    loadGraphic(rt::Value(Paths::image(file)));
  }
  set_antialiasing(backend::ClientPrefs::data->antialiasing);
  // Holds until the first update with a tracker, which replaces it with the tracker's factor.
  scrollFactor.set(0, 0);
}

void AttachedSprite::update(double elapsed) {
  VxSprite::update(elapsed);
  if (isDestroyed()) return;  // by its path's completion callback
  // Without a tracker the sprite keeps its last place and look.
  if (!sprTracker) return;
  setPosition(sprTracker->x + xAdd, sprTracker->y + yAdd);
  scrollFactor.set(sprTracker->scrollFactor->x, sprTracker->scrollFactor->y);
  if (copyAngle) set_angle(sprTracker->angle + angleAdd);
  // Multiplied where the angle is added: a tracker at 0.5 with alphaMult 0.8 gives 0.4.
  if (copyAlpha) set_alpha(sprTracker->alpha * alphaMult);
  if (copyVisible) set_visible(sprTracker->visible);
}

}  // namespace objects
