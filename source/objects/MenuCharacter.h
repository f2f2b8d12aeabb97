#pragma once
// A character of the week menu, loaded from its menu-character file: sprite sheet, idle
// and confirm animations, scale, drawing offset and flip.
#include "runtime/Reflect.h"
#include "vexel/VxSprite.h"

namespace objects {

class MenuCharacter : public vexel::VxSprite {
  RT_CLASS(MenuCharacter, vexel::VxSprite, "objects.MenuCharacter")
 public:
  static rt::String DEFAULT_CHARACTER;

  rt::String character;
  bool hasConfirmAnimation = false;

  void construct(double x, const rt::String& character = "bf");
  // "" hides the sprite; a name without a file shows the default character.
  void changeCharacter(const rt::String& character = "bf");

 private:
  void hide(const rt::String& why);
};

}  // namespace objects
