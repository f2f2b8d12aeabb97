/*
 * Makes the shared menu sprites, each through picture, which loads the image, applies the
 * antialiasing preference and then measures the hitbox.
 */
#include "source/options/OptionsArt.h"

#include "source/backend/ClientPrefs.h"
#include "source/backend/Paths.h"

namespace options::art {

using backend::Paths;

rt::Ref<vexel::VxSprite> picture(const rt::String& key, double x, double y) {
  auto sprite = rt::make<vexel::VxSprite>(x, y);
  sprite->loadGraphic(rt::Value(Paths::image(key)));
  sprite->set_antialiasing(backend::ClientPrefs::data->antialiasing);
  sprite->updateHitbox();
  return sprite;
}

rt::Ref<vexel::VxSprite> background() {
  auto sprite = picture("menuBG full");
  sprite->screenCenter();
  return sprite;
}

rt::Ref<vexel::VxSprite> banner() {
  auto sprite = picture("optionstxt", 5, 6);
  sprite->set_frames(Paths::getSparrowAtlas("optionstxt"));
  sprite->animation->addByPrefix("loop", "Options_text", 24, true);
  sprite->animation->play("loop");
  // Measured a second time: picture did so with the whole sheet loaded, before the atlas frames
  // were set.
  sprite->updateHitbox();
  return sprite;
}

}  // namespace options::art
