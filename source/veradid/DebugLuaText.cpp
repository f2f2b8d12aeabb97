/*
 * Shows a message line that counts its own time down, fades and then kills itself.
 */
#include "source/veradid/DebugLuaText.h"

#include "runtime/FileSystem.h"
#include "source/backend/Paths.h"
#include "vexel/VxG.h"

namespace veradid {

RT_REGISTER(DebugLuaText)
void DebugLuaText::bind(rt::ClassBuilder<DebugLuaText>& c) {
  c.field("disableTime", &DebugLuaText::disableTime);
  c.method("update", &DebugLuaText::update, {"elapsed"});
  c.constructor<>();
}

void DebugLuaText::construct() {
  VxText::construct(10, 10, vexel::VxG::width - 20, "", 16);
  const rt::String modFont = backend::Paths::modFolders("fonts/osdmono.ttf");
  // A font in the mod folders takes the place of the built-in one.
  const rt::String font = rt::FileSystem::exists(modFont) ? modFont : rt::String("assets/fonts/osdmono.ttf");
  setFormat(font, 16, static_cast<int32_t>(0xFFFFFFFF), "left", vexel::text::VxTextBorderStyle::OUTLINE,
            static_cast<int32_t>(0xFF000000));
  set_borderSize(1);
  scrollFactor.set(0, 0);
  disableTime = 6;
}

void DebugLuaText::update(double elapsed) {
  VxText::update(elapsed);
  disableTime -= elapsed;
  // Held at exactly 0 so that the comparison with alpha below can succeed. Under 1 the time left
  // is itself the alpha: 0.4 seconds gives 0.4.
  if (disableTime < 0) disableTime = 0;
  if (disableTime < 1) set_alpha(disableTime);
  if (alpha == 0 || y >= vexel::VxG::height) kill();
}

}  // namespace veradid
