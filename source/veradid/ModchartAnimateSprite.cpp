/*
 * Gives a texture-atlas sprite a map from animation name to [x, y], filled by addOffset and read
 * by playAnim. Storing and applying go through ModchartSprite's static helpers, so a change to
 * those rules reaches both sprite kinds.
 */
#include "source/veradid/ModchartAnimateSprite.h"

#include "source/backend/ClientPrefs.h"

namespace veradid {

RT_REGISTER(ModchartAnimateSprite)
void ModchartAnimateSprite::bind(rt::ClassBuilder<ModchartAnimateSprite>& c) {
  c.field("animOffsets", &ModchartAnimateSprite::animOffsets);
  c.method("playAnim", &ModchartAnimateSprite::playAnim,
           {"name", {"force", false}, {"reversed", false}, {"startFrame", 0}});
  c.method("addOffset", &ModchartAnimateSprite::addOffset, {"name", {"x", 0}, {"y", 0}});
  c.constructor<double, double, rt::String, rt::Value>({{"x", 0}, {"y", 0}, {"path", rt::Value()}, {"settings", rt::Value()}});
}

void ModchartAnimateSprite::construct(double x, double y, rt::String path, rt::Value settings) {
  // Made before the base construct, so the map already exists while that code runs.
  animOffsets = rt::make<rt::StringMap<>>();
  VxAnimate::construct(x, y, path, settings);
  antialiasing = backend::ClientPrefs::data->antialiasing;
}

void ModchartAnimateSprite::playAnim(const rt::String& name, bool force, bool reversed, int32_t startFrame) {
  if (!anim) rt::throwNullObject();
  anim->play(name, force, reversed, startFrame);
  // Writes the sprite's own offset in place; a name without a pair keeps the previous animation's
  // offset.
  ModchartSprite::applyOffset(animOffsets, name, offset);
}

void ModchartAnimateSprite::addOffset(const rt::String& name, double x, double y) {
  ModchartSprite::storeOffset(*animOffsets, name, x, y);
}

}  // namespace veradid
