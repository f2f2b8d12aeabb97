#pragma once
// The one-shot sounds of a key ("scrollMenu", "hitsound", ...) the sound front end is
// playing now, at that volume when one is given: each play takes a sound object of its own
// until it ends.
#include <cstdint>

#include "source/backend/Paths.h"
#include "vexel/VxG.h"
#include "vexel/sound/VxSound.h"
#include "vexel/system/frontEnds/SoundFrontEnd.h"

namespace gametest {

inline int32_t soundsPlaying(const char* key, double volume = -1) {
  auto wanted = backend::Paths::sound(key);
  int32_t n = 0;
  for (const auto& member : vexel::VxG::sound->list->members->items()) {
    auto s = rt::dynamicCast<vexel::sound::VxSound>(member);
    if (s && s->exists && s->_sound == wanted && (volume < 0 || s->get_volume() == volume)) ++n;
  }
  return n;
}

}  // namespace gametest
