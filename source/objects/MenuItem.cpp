/*
 * Eases a menu row toward a height worked out from targetY and alternates its tint with white
 * while it flashes. Other code sets targetY and calls set_isFlashing; update then does both jobs
 * from the elapsed time.
 */
#include "source/objects/MenuItem.h"

#include <cmath>

#include "runtime/Num.h"
#include "source/backend/ClientPrefs.h"
#include "source/backend/Paths.h"
#include "vexel/VxG.h"

namespace objects {

namespace {
constexpr int32_t kWhite = static_cast<int32_t>(0xFFFFFFFF);
}  // namespace

RT_REGISTER(MenuItem)
void MenuItem::bind(rt::ClassBuilder<MenuItem>& c) {
  c.field("targetY", &MenuItem::targetY);
  c.field("isFlashing", &MenuItem::isFlashing).property(nullptr, &MenuItem::set_isFlashing);
  c.field("_flashingElapsed", &MenuItem::_flashingElapsed);
  c.field("_flashColor", &MenuItem::_flashColor);
  c.field("flashes_ps", &MenuItem::flashes_ps);
  c.method("set_isFlashing", &MenuItem::set_isFlashing, {{"value", true}});
  c.method("update", &MenuItem::update, {"elapsed"});
  c.constructor<double, double, rt::String>({"x", "y", {"weekName", ""}});
}

void MenuItem::construct(double px, double py, const rt::String& weekName) {
  flashes_ps = 6;
  _flashColor = static_cast<int32_t>(0xFF33FFFF);
  _flashingElapsed = 0;
  isFlashing = false;
  targetY = 0;
  VxSprite::construct(px, py);
  // A missing title leaves the row without a graphic (Paths reports the key).
  if (auto title = backend::Paths::image("storymenu/" + (weekName.isNull() ? rt::String("") : weekName)))
    loadGraphic(rt::Value(title));
  set_antialiasing(backend::ClientPrefs::data->antialiasing);
}

// Restarts the flash clock on each call, so flashing begins with the tint, and switching it off
// puts white back.
bool MenuItem::set_isFlashing(bool value) {
  isFlashing = value;
  _flashingElapsed = 0;
  set_color(isFlashing ? _flashColor : kWhite);
  return isFlashing;
}

void MenuItem::update(double elapsed) {
  VxSprite::update(elapsed);
  if (isDestroyed()) return;  // by its path's completion callback
  const double target = targetY * 120 + 480;
  // The gap to the target shrinks exponentially with time, so two steps of 0.05 s move the row as
  // far as one of 0.1 s. A targetY of 2 aims at 2 * 120 + 480 = 720.
  set_y(target + (y - target) * std::exp(-elapsed * 10.2));
  if (isFlashing) {
    _flashingElapsed += elapsed;
    // An even count shows the flash colour, an odd one white.
    const int64_t n = rt::clampToInt<int64_t>(std::floor(vexel::VxG::updateFramerate * _flashingElapsed * flashes_ps));
    set_color(n % 2 == 0 ? _flashColor : kWhite);
  }
}

}  // namespace objects
