/*
 * Builds the fog from two smoke sprites of random height, size and speed that start on opposite
 * sides and are moved by their velocity alone.
 */
#include "source/states/stages/objects/DorUrodedFog.h"

#include <cmath>

#include "source/backend/ClientPrefs.h"
#include "source/objects/BGSprite.h"
#include "vexel/VxG.h"
#include "vexel/math/VxRandom.h"

namespace states::stages::objects {

RT_REGISTER(DorUrodedFog)
void DorUrodedFog::bind(rt::ClassBuilder<DorUrodedFog>& c) { c.constructor<>(); }

void DorUrodedFog::construct() {
  vexel::group::VxTypedSpriteGroup::construct();
  set_alpha(0);
  auto& random = *vexel::VxG::random;
  // The random numbers are drawn in this order: the left smoke's, then the right's.
  auto smoke = [&](double x, double speedMin, double speedMax, bool flip) {
    auto sprite = rt::make<::objects::BGSprite>("smoke", x, 660 + random.float_(-20, 20));
    const double factor = random.float_(1.1, 1.22);
    sprite->setGraphicSize(std::trunc(sprite->width * factor));
    sprite->updateHitbox();
    sprite->velocity->x = random.float_(speedMin, speedMax);
    // The drift needs the sprite active, because velocity is applied in its update.
    sprite->active = true;
    sprite->flipX = flip;
    sprite->antialiasing = backend::ClientPrefs::data->antialiasing;
    add(sprite);
  };
  // The left smoke gets a positive speed and the right one a negative, mirrored, so they approach
  // each other.
  smoke(-1350, 15, 22, false);
  smoke(1750, -22, -15, true);
}

}  // namespace states::stages::objects
