#pragma once
// The sprite scripts make by tag: an engine sprite whose animations carry their own
// display offsets, applied whenever the animation is started.
#include "runtime/Map.h"
#include "vexel/VxSprite.h"

namespace veradid {

class ModchartSprite : public vexel::VxSprite {
  RT_CLASS(ModchartSprite, vexel::VxSprite, "veradid.ModchartSprite")
 public:
  // Name to [x, y]. Held as any map, so a map a script builds itself can be written here.
  using Offsets = rt::MapBase;
  rt::Ref<Offsets> animOffsets;

  void construct(double x = 0, double y = 0);
  void playAnim(const rt::String& name, bool forced = false, bool reverse = false, int32_t startFrame = 0);
  void addOffset(const rt::String& name, double x = 0, double y = 0);

  // The offset stored for an animation, shared by every script sprite kind: the pair
  // replaces an earlier one; applying a name without a pair leaves the offset alone.
  static void storeOffset(Offsets& offsets, const rt::String& name, double x, double y);
  static void applyOffset(const rt::Ref<Offsets>& offsets, const rt::String& name, vexel::math::VxPoint& offset);
};

}  // namespace veradid
