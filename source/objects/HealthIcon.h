#pragma once
// A character's face beside the health bar: frame 0 normal, frame 1 losing, cut from
// an image of two square halves; it may follow another sprite.
#include "runtime/Array.h"
#include "runtime/Reflect.h"
#include "vexel/VxSprite.h"

namespace objects {

class HealthIcon : public vexel::VxSprite {
  RT_CLASS(HealthIcon, vexel::VxSprite, "objects.HealthIcon")
 public:
  vexel::VxSprite::Ref sprTracker;
  bool isOldIcon = false;
  bool isPlayer = false;
  rt::String char_;
  rt::Ref<rt::Array<double>> iconOffsets;

  void construct(const rt::String& name = "bf", bool isPlayer = false, bool allowGPU = true);

  void update(double elapsed) override;
  void updateHitbox() override;
  // Loads "icons/<name>", else "icons/icon-<name>", else "icons/icon-face"; nothing when
  // the name is the current one.
  void changeIcon(const rt::String& name, bool allowGPU = true);
  rt::String getCharacter() const { return char_; }
};

}  // namespace objects
