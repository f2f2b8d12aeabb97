/*
 * Stores display offsets by animation name and copies the matching pair into a sprite's offset
 * once the animation has been started. The two static helpers take the map and the offset point as
 * arguments, so a sprite class outside this hierarchy can use them too.
 */
#include "source/veradid/ModchartSprite.h"

#include "source/backend/ClientPrefs.h"

namespace veradid {

RT_REGISTER(ModchartSprite)
void ModchartSprite::bind(rt::ClassBuilder<ModchartSprite>& c) {
  c.field("animOffsets", &ModchartSprite::animOffsets);
  c.method("playAnim", &ModchartSprite::playAnim, {"name", {"forced", false}, {"reverse", false}, {"startFrame", 0}});
  c.method("addOffset", &ModchartSprite::addOffset, {"name", {"x", 0}, {"y", 0}});
  c.constructor<double, double>({{"x", 0}, {"y", 0}});
}

void ModchartSprite::construct(double x, double y) {
  animOffsets = rt::make<rt::StringMap<>>();
  VxSprite::construct(x, y);
  antialiasing = backend::ClientPrefs::data->antialiasing;
}

void ModchartSprite::playAnim(const rt::String& name, bool forced, bool reverse, int32_t startFrame) {
  animation->play(name, forced, reverse, startFrame);
  applyOffset(animOffsets, name, offset);
}

void ModchartSprite::addOffset(const rt::String& name, double x, double y) { storeOffset(*animOffsets, name, x, y); }

void ModchartSprite::storeOffset(Offsets& offsets, const rt::String& name, double x, double y) {
  // A new array for each call, so a pair fetched earlier keeps its old numbers.
  auto pair = rt::make<rt::Array<double>>();
  pair->push(x);
  pair->push(y);
  offsets.setValue(name, pair);
}

void ModchartSprite::applyOffset(const rt::Ref<Offsets>& offsets, const rt::String& name, vexel::math::VxPoint& offset) {
  // Only names are keys: a map of other keys holds no animation's offset.
  if (!offsets || offsets->objectKind() != rt::ObjectKind::StringMap || !offsets->existsValue(name)) return;
  // A script's own map may hold something other than an array; the cast then gives null.
  const auto pair = offsets->getValue(name).as<rt::ArrayBase>();
  // Missing entries count as 0: [12] gives (12, 0), and a value that is no array gives (0, 0).
  auto at = [&](int32_t i) { return pair && i < pair->length() ? pair->getValue(i).toFloat() : 0.0; };
  offset.set(at(0), at(1));
}

}  // namespace veradid
