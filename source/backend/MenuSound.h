#pragma once
// The menus' short sounds ("scrollMenu", "cancelMenu", ...), played once through the
// engine's sound front end.
#include "source/backend/Paths.h"
#include "vexel/VxG.h"
#include "vexel/system/frontEnds/SoundFrontEnd.h"

namespace backend {

inline void playMenuSound(const rt::String& key, double volume = 1) {
  vexel::VxG::sound->play(rt::Value(Paths::sound(key)), volume);
}

}  // namespace backend
