/*
 * Shows a character's health icon from an image cut into two frames side by side. changeIcon finds
 * the image, cuts it and stores the centring offsets, which updateHitbox applies again whenever
 * the hitbox is recomputed. With sprTracker set, each update places the icon to the right of that
 * sprite.
 */
#include "source/objects/HealthIcon.h"

#include <cmath>

#include "runtime/Num.h"
#include "runtime/StringTools.h"
#include "source/backend/ClientPrefs.h"
#include "source/backend/Paths.h"

namespace objects {

using backend::Paths;

RT_REGISTER(HealthIcon)
void HealthIcon::bind(rt::ClassBuilder<HealthIcon>& c) {
  c.field("sprTracker", &HealthIcon::sprTracker);
  c.field("isOldIcon", &HealthIcon::isOldIcon);
  c.field("isPlayer", &HealthIcon::isPlayer);
  c.field("char", &HealthIcon::char_);
  c.field("iconOffsets", &HealthIcon::iconOffsets).required();  // read by each frame's offsets
  c.method("changeIcon", &HealthIcon::changeIcon, {"char", {"allowGPU", true}});
  c.method("getCharacter", &HealthIcon::getCharacter);
  c.method("update", &HealthIcon::update, {"elapsed"});
  c.method("updateHitbox", &HealthIcon::updateHitbox);
  c.constructor<rt::String, bool, bool>({{"char", "bf"}, {"isPlayer", false}, {"allowGPU", true}});
}

void HealthIcon::construct(const rt::String& name, bool player, bool allowGPU) {
  iconOffsets = rt::make<rt::Array<double>>(std::initializer_list<double>{0, 0});
  char_ = "";
  isOldIcon = false;
  isPlayer = false;
  VxSprite::construct();
  isOldIcon = name == "bf-old";
  isPlayer = player;
  changeIcon(name, allowGPU);
  scrollFactor.set(0, 0);
}

void HealthIcon::changeIcon(const rt::String& name, bool allowGPU) {
  // construct sets char_ to an empty string first, so its own call gets past this test for a
  // non-empty name.
  if (name == char_) return;
  rt::String path = "icons/" + name;
  // Tries the plain name, then the "icon-" prefix, then the face.
  if (!Paths::fileExists("images/" + path + ".png", "IMAGE")) path = "icons/icon-" + name;
  if (!Paths::fileExists("images/" + path + ".png", "IMAGE")) path = "icons/icon-face";
  auto graphic = Paths::image(path, nullptr, allowGPU);
  // Without even the fallback face the icon keeps what it showed.
  if (graphic) {
    // A 300 by 150 image gives two frames of 150 by 150.
    loadGraphic(graphic, true, rt::clampToInt(std::floor(graphic->width * 0.5)),
                rt::clampToInt(std::floor(graphic->height)));
    // Centres the frame on a 150 square: a width of 200 gives 25, a width of 150 gives 0.
    iconOffsets->set(0, (get_width() - 150) * 0.5);
    iconOffsets->set(1, (get_height() - 150) * 0.5);
    updateHitbox();
    // At 0 frames a second the animation stays on its first frame; showing the second is left to
    // the caller.
    animation->add(name, rt::make<rt::Array<int32_t>>(std::initializer_list<int32_t>{0, 1}), 0, false, isPlayer);
    animation->play(name);
  }
  // Recorded even when a fallback or no image was used, so asking for the same name again does not
  // repeat the search.
  char_ = name;
  set_antialiasing(!name.isNull() && rt::endsWith(name, "-pixel") ? false : backend::ClientPrefs::data->antialiasing);
}

void HealthIcon::updateHitbox() {
  VxSprite::updateHitbox();
  // The base call sets its own offset, so the icon's must follow it.
  offset.set(iconOffsets->get(0), iconOffsets->get(1));
}

void HealthIcon::update(double elapsed) {
  VxSprite::update(elapsed);
  if (isDestroyed()) return;  // by its path's completion callback
  if (sprTracker) setPosition(sprTracker->x + sprTracker->get_width() + 12, sprTracker->y - 30);
}

}  // namespace objects
