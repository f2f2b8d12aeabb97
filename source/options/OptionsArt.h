#pragma once
// The pictures the options hub and its settings pages share: the menu background, the
// panel pictures and the animated options banner, each smoothed as the preference says.
#include "runtime/Reflect.h"
#include "vexel/VxSprite.h"

namespace options::art {

// "menuBG full", centred on the screen.
rt::Ref<vexel::VxSprite> background();
// The picture of the key with its top left at (x, y).
rt::Ref<vexel::VxSprite> picture(const rt::String& key, double x = 0, double y = 0);
// "optionstxt" at (5, 6), playing its "Options_text" frames in a loop at 24 a second.
rt::Ref<vexel::VxSprite> banner();

}  // namespace options::art
