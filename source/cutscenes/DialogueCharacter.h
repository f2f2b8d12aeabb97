#pragma once
// The portrait of one speaker in a dialogue: a sprite built from its portrait file,
// with a talking and an idle animation per expression, each shown with the display
// offset the file gives for it.
#include "runtime/Map.h"
#include "runtime/Reflect.h"
#include "vexel/VxSprite.h"

namespace cutscenes {

class DialogueCharacter : public vexel::VxSprite {
  RT_CLASS(DialogueCharacter, vexel::VxSprite, "cutscenes.DialogueCharacter")
 public:
  static rt::String IDLE_SUFFIX;
  static rt::String DEFAULT_CHARACTER;
  static double DEFAULT_SCALE;

  rt::Value jsonFile;  // the parsed portrait file
  rt::Ref<rt::StringMap<rt::Value>> dialogueAnimations;
  double startingPos = 0;
  bool isGhost = false;
  rt::String curCharacter = "bf";
  int32_t skiptimer = 0;
  int32_t skipping = 0;

  void construct(double x = 0, double y = 0, const rt::String& character = nullptr);

  // Reads the portrait file of that name (mods first, then the shared assets, else the
  // shared default portrait) into jsonFile; the animations stay until reloaded.
  void reloadCharacterJson(const rt::String& character);
  void reloadAnimations();
  void playAnim(const rt::String& expression = nullptr, bool idle = false);
  // A talking form is showing.
  bool animationIsLoop();

  // A field of the portrait file; a portrait without a file is the null-object error.
  rt::Value fileField(const char* name) const;
  // Element 0 or 1 of a pair the file gives; a missing pair is the null-object error.
  static double pairAt(const rt::Value& pair, int32_t index);
};

}  // namespace cutscenes
