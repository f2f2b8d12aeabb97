/*
 * Builds a backdrop layer in one of two forms, chosen by whether construct gets a list of
 * animations. The first name in the list becomes idleAnim, which dance replays; a still layer has
 * none, so dance leaves it alone.
 */
#include "source/objects/BGSprite.h"

#include "source/backend/ClientPrefs.h"
#include "source/backend/Paths.h"

namespace objects {

using backend::Paths;

RT_REGISTER(BGSprite)
void BGSprite::bind(rt::ClassBuilder<BGSprite>& c) {
  c.field("idleAnim", &BGSprite::idleAnim);
  c.method("dance", &BGSprite::dance, {{"forceplay", false}});
  c.constructor<rt::String, double, double, double, double, rt::Ref<rt::Array<rt::String>>, bool>(
      {"image", {"x", 0}, {"y", 0}, {"scrollX", 1}, {"scrollY", 1}, {"animArray", rt::Value()}, {"loop", false}});
}

void BGSprite::construct(const rt::String& image, double px, double py, double scrollX, double scrollY,
                         const rt::Ref<rt::Array<rt::String>>& animArray, bool loop) {
  VxSprite::construct(px, py);
  // An empty list still selects the animated form: the atlas is loaded, but nothing plays and
  // idleAnim stays unset.
  if (animArray) {
    set_frames(Paths::getSparrowAtlas(image));
    for (int32_t i = 0; i < animArray->length(); ++i) {
      const rt::String anim = animArray->get(i);
      // The name doubles as the atlas prefix, so scripts play an animation by the prefix they
      // listed.
      animation->addByPrefix(anim, anim, 24, loop);
      if (i == 0) {
        idleAnim = anim;
        animation->play(anim);
      }
    }
  } else {
    if (!image.isNull()) loadGraphic(Paths::image(image));
    set_active(false);
  }
  scrollFactor.set(scrollX, scrollY);
  set_antialiasing(backend::ClientPrefs::data->antialiasing);
}

void BGSprite::dance(bool forceplay) {
  if (!idleAnim.isNull()) animation->play(idleAnim, forceplay);
}

}  // namespace objects
