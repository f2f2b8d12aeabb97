#pragma once
// The menus' short sounds ("scrollMenu", "cancelMenu", ...), played once through the
// engine's sound front end.
#include "source/backend/Paths.h"
#include "vexel/VxG.h"
#include "vexel/system/frontEnds/SoundFrontEnd.h"

namespace backend {

// A sound that is missing or cannot be read (a line says so) is not played: the menu
// goes on in silence.
inline void playMenuSound(const rt::String& key, double volume = 1) {
  if (const rt::Ref<prism::Sound> sound = Paths::sound(key)) vexel::VxG::sound->play(rt::Value(sound), volume);
}

}  // namespace backend
