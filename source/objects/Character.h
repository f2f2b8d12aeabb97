#pragma once
// A stage character: loaded from "characters/<name>.json" (mods first, the default
// character's file when missing), played from a sprite sheet or a texture atlas, dancing
// on the beat, singing, holding and returning to its dance.
//
// The texture-atlas player sits behind `atlas`, held as the sprite it is and reached by
// name for its animation controller, so atlas characters load and play once the player's
// class and `Paths::loadAnimateAtlas` are registered; until then an atlas file leaves the
// character without an atlas player (a warning) and the sprite-sheet path is unaffected.
#include <cstdint>

#include "runtime/Array.h"
#include "runtime/Map.h"
#include "runtime/Reflect.h"
#include "vexel/VxSprite.h"

namespace objects {

class Character : public vexel::VxSprite {
  RT_CLASS(Character, vexel::VxSprite, "objects.Character")
 public:
  using Pair = rt::Array<double>;

  static rt::String DEFAULT_CHARACTER;

  rt::Ref<rt::StringMap<rt::Ref<Pair>>> animOffsets;
  bool debugMode = false;
  rt::Ref<rt::StringMap<rt::Value>> extraData;
  bool isPlayer = false;
  rt::String curCharacter;
  double holdTimer = 0;
  double heyTimer = 0;
  bool specialAnim = false;
  rt::Ref<rt::DynArray> animationNotes;
  // The speaker's notes last mapped, which the marching stage props read (scripts know
  // them as MarchersBG.animationNotes).
  static rt::Ref<rt::DynArray> mappedNotes;
  bool stunned = false;
  double singDuration = 4;
  rt::String idleSuffix;
  bool danceIdle = false;
  bool skipDance = false;
  rt::String healthIcon;
  rt::Ref<rt::DynArray> animationsArray;
  rt::Ref<Pair> positionArray;
  rt::Ref<Pair> cameraPosition;
  rt::Ref<rt::Array<int32_t>> healthColorArray;
  bool hasMissAnimations = false;
  rt::String vocalsFile;
  rt::String imageFile;
  double jsonScale = 1;
  bool noAntialiasing = false;
  bool originalFlipX = false;
  rt::Value editorIsPlayer;
  bool danced = false;
  int32_t danceEveryNumBeats = 2;
  bool settingCharacterUp = true;
  bool isAnimateAtlas = false;
  vexel::VxSprite::Ref atlas;

  void construct(double x, double y, const rt::String& character = "bf", bool isPlayer = false);

  void loadCharacterFile(const rt::Value& json);
  // The picture the named character's file shows (its "image"); null when the file does
  // not read. Reads the file without making the character.
  static rt::String sheetOf(const rt::String& character);
  void addOffset(const rt::String& name, double x = 0, double y = 0);
  void quickAnimAdd(const rt::String& name, const rt::String& anim);
  void loadMappedAnims();
  int32_t sortAnims(const rt::Value& a, const rt::Value& b);

  void playAnim(const rt::String& name, bool force = false, bool reversed = false, int32_t frame = 0);
  void dance();
  void recalculateDanceIdle();
  void update(double elapsed) override;
  void draw() override;
  void destroy() override;
  void destroyAtlas();
  void copyAtlasValues();
  void finishAnimation();
  bool isAnimationFinished();
  bool isAnimationNull();
  rt::String getAnimationName();
  bool get_animPaused();
  bool set_animPaused(bool value);

 private:
  rt::Ref<vexel::animation::VxAnimationController> makeAnimationController() override;
  rt::Ref<Character> self() { return rt::Ref<Character>(this); }
  void addAnimation(const rt::Value& entry);
};

}  // namespace objects
