// Former callback names kept for older scripts. Each does its old work itself and warns,
// under the script's deprecation switch, with the name of the callback to use instead.
#include "runtime/StringTools.h"
#include "source/backend/CoolUtil.h"
#include "source/veradid/CallbackSets.h"
#include "source/veradid/LuaUtils.h"
#include "source/veradid/ScriptCallbacks.h"
#include "vexel/VxG.h"
#include "vexel/VxSprite.h"
#include "vexel/system/ScriptRanges.h"
#include "vexel/system/frontEnds/SoundFrontEnd.h"

namespace veradid {

RT_REGISTER(DeprecatedFunctions)
void DeprecatedFunctions::bind(rt::ClassBuilder<DeprecatedFunctions>& c) {
  c.staticMethod("implement", &DeprecatedFunctions::implement, {"lua"});
}

namespace {

using vexel::VxSprite;

// The end text closes the sentence, as in "musicFadeIn is deprecated! Use soundFadeIn instead."
// where the caller passes the full stop.
void deprecated(const char* callback, const char* instead, const char* end = "") {
  JambleLua::luaTrace(rt::String(callback) + " is deprecated! Use " + instead + " instead" + end, false, true);
}

// The script sprite under the tag; the former names reach no other object.
rt::Ref<VxSprite> scriptSprite(const CallbackContext& c, const ScriptArgs& a) {
  // An unknown tag gives null, not an error. The callbacks below then either do nothing or answer
  // false, so each has to test the result.
  auto& sprites = *c.game().modchartSprites;
  return sprites.exists(a.text(0)) ? sprites.get(a.text(0)) : nullptr;
}

// Called after an animation is added: the first one starts at once, and later ones do not
// interrupt what is current.
void playIfNone(VxSprite& sprite, const rt::String& name) {
  if (!sprite.animation->get_curAnim()) sprite.animation->play(name, true);
}

rt::Value addAnimationByIndicesLoop(const CallbackContext&, const ScriptArgs& a) {
  deprecated("addAnimationByIndicesLoop", "addAnimationByIndices");
  // The last argument is fixed at true, so a script cannot choose it under this name. A fifth
  // script argument left out becomes 24.
  return LuaUtils::addAnimByIndices(a.text(0), a.text(1), a.text(2), rt::Value(a.text(3)), a.integer(4, 24), true);
}

rt::Value objectPlayAnimation(const CallbackContext& c, const ScriptArgs& a) {
  deprecated("objectPlayAnimation", "playAnim");
  rt::Ref<VxSprite> sprite = c.game().getLuaObject(a.text(0), false);
  // Reached only when getLuaObject finds nothing, so an object found there hides a property of the
  // same name on the target instance. A property that is no sprite counts as not found, and the
  // script gets false.
  if (!sprite) sprite = rt::Reflect::getProperty(LuaUtils::getTargetInstance(), a.textOr(0, "")).as<VxSprite>();
  if (!sprite) return false;
  sprite->animation->play(a.text(1), a.flag(2), false, a.integer(3));
  return true;
}

rt::Value characterPlayAnim(const CallbackContext& c, const ScriptArgs& a) {
  deprecated("characterPlayAnim", "playAnim");
  auto& game = c.game();
  const rt::String who = a.textOr(0, "").toLowerCase();
  // The fallback for a name that is neither dad nor gf, a missing one included.
  rt::Ref<objects::Character> character = game.radoruriv;
  if (who == "dad") character = game.dad;
  else if (who == "gf" || who == "girlfriend") {
    // A missing gf ends the call quietly, while a missing dad or radoruriv raises the null-object
    // error below.
    if (!game.gf) return rt::Value();
    character = game.gf;
  }
  if (!character) rt::throwNullObject();
  // A name without an entry in animOffsets is ignored, so the current animation goes on and the
  // script is not told.
  if (character->animOffsets->exists(a.text(1))) character->playAnim(a.text(1), a.flag(2));
  return rt::Value();
}

rt::Value luaSpriteMakeGraphic(const CallbackContext& c, const ScriptArgs& a) {
  deprecated("luaSpriteMakeGraphic", "makeGraphic");
  if (auto sprite = scriptSprite(c, a)) {
    // The size goes through this check before makeGraphic is asked for a picture of it, so the
    // order matters.
    vexel::system::ranges::pictureSize("make a graphic of", a.integer(1), a.integer(2));
    sprite->makeGraphic(a.integer(1), a.integer(2), backend::CoolUtil::colorFromString(a.text(3)));
  }
  return rt::Value();
}

rt::Value luaSpriteAddAnimationByPrefix(const CallbackContext& c, const ScriptArgs& a) {
  deprecated("luaSpriteAddAnimationByPrefix", "addAnimationByPrefix");
  if (auto sprite = scriptSprite(c, a)) {
    sprite->animation->addByPrefix(a.text(1), a.text(2), a.integer(3, 24), a.flag(4, true));
    playIfNone(*sprite, a.text(1));
  }
  return rt::Value();
}

rt::Value luaSpriteAddAnimationByIndices(const CallbackContext& c, const ScriptArgs& a) {
  deprecated("luaSpriteAddAnimationByIndices", "addAnimationByIndices");
  if (auto sprite = scriptSprite(c, a)) {
    // The indices arrive as one text, which indexList turns into the list the animation needs; a
    // missing one is read as empty text.
    sprite->animation->addByIndices(a.text(1), a.text(2), LuaUtils::indexList(rt::Value(a.textOr(3, ""))), "",
                                    a.integer(4, 24), false);
    playIfNone(*sprite, a.text(1));
  }
  return rt::Value();
}

rt::Value luaSpritePlayAnimation(const CallbackContext& c, const ScriptArgs& a) {
  deprecated("luaSpritePlayAnimation", "playAnim");
  if (auto sprite = scriptSprite(c, a)) sprite->animation->play(a.text(1), a.flag(2));
  return rt::Value();
}

rt::Value setLuaSpriteCamera(const CallbackContext& c, const ScriptArgs& a) {
  deprecated("setLuaSpriteCamera", "setObjectCamera");
  auto sprite = scriptSprite(c, a);
  if (!sprite) {
    JambleLua::luaTrace(rt::String("Lua sprite with tag: ") + a.text(0) + " doesn't exist!");
    return false;
  }
  // A new list with one camera replaces the sprite's whole list, so it no longer draws on the
  // cameras it had before.
  auto cameras = rt::make<rt::Array<rt::Ref<vexel::VxCamera>>>();
  cameras->push(LuaUtils::cameraFromString(a.textOr(1, "")).as<vexel::VxCamera>());
  sprite->set_cameras(cameras);
  return true;
}

rt::Value setLuaSpriteScrollFactor(const CallbackContext& c, const ScriptArgs& a) {
  deprecated("setLuaSpriteScrollFactor", "setScrollFactor");
  auto sprite = scriptSprite(c, a);
  if (!sprite) return false;
  sprite->scrollFactor->set(a.number(1), a.number(2));
  return true;
}

rt::Value scaleLuaSprite(const CallbackContext& c, const ScriptArgs& a) {
  deprecated("scaleLuaSprite", "scaleObject");
  auto sprite = scriptSprite(c, a);
  if (!sprite) return false;
  sprite->scale->set(a.number(1), a.number(2));
  // Has to follow the change of scale, because the hitbox is worked out from the scale in force at
  // that moment.
  sprite->updateHitbox();
  return true;
}

// Plain properties from the sprite through every part but the last; no tags, no
// indices, no maps.
rt::Value ownerOfLast(const rt::Ref<VxSprite>& sprite, const std::vector<rt::String>& parts) {
  // Stops one part early, because the caller reads or writes the last one itself. For "scale.x"
  // the result is the sprite's scale, with "x" left over; for "alpha" the loop does not run and
  // the sprite itself comes back. Writing i + 1 < size keeps the unsigned count from wrapping, as
  // size - 1 would on an empty list.
  rt::Value current(sprite);
  for (size_t i = 0; i + 1 < parts.size(); ++i) current = rt::Reflect::getProperty(current, parts[i]);
  return current;
}

rt::Value getPropertyLuaSprite(const CallbackContext& c, const ScriptArgs& a) {
  deprecated("getPropertyLuaSprite", "getProperty");
  auto sprite = scriptSprite(c, a);
  // An unknown tag gives null without a message, whereas setPropertyLuaSprite traces it and
  // answers false.
  if (!sprite) return rt::Value();
  const std::vector<rt::String> parts = a.textOr(1, "").split(".");
  return rt::Reflect::getProperty(ownerOfLast(sprite, parts), parts.back());
}

rt::Value setPropertyLuaSprite(const CallbackContext& c, const ScriptArgs& a) {
  deprecated("setPropertyLuaSprite", "setProperty");
  auto sprite = scriptSprite(c, a);
  if (!sprite) {
    JambleLua::luaTrace(rt::String("setPropertyLuaSprite: Lua sprite with tag: ") + a.text(0) + " doesn't exist!");
    return false;
  }
  const std::vector<rt::String> parts = a.textOr(1, "").split(".");
  // Not used by name: it acts through its lifetime, which lasts to the end of the function, so it
  // has to be declared before setProperty is called.
  const rt::Reflect::OwnKindOnly scripts;
  rt::Reflect::setProperty(ownerOfLast(sprite, parts), parts.back(), a[2]);
  return true;
}

// Never gives null, so both fades can use the result directly; without a sound front end or music
// the null-object error is raised.
rt::Ref<vexel::sound::VxSound> music() {
  auto& sound = vexel::VxG::sound;
  if (!sound || !sound->music) rt::throwNullObject();
  return sound->music;
}

rt::Value musicFadeIn(const CallbackContext&, const ScriptArgs& a) {
  // The fade comes before the warning, unlike in the callbacks above, so a call without music
  // fails and leaves no deprecation message. Values left out are 0 and 1.
  music()->fadeIn(a.number(0), a.number(1, 0), a.number(2, 1));
  deprecated("musicFadeIn", "soundFadeIn", ".");
  return rt::Value();
}

rt::Value musicFadeOut(const CallbackContext&, const ScriptArgs& a) {
  music()->fadeOut(a.number(0), a.number(1, 0));
  deprecated("musicFadeOut", "soundFadeOut", ".");
  return rt::Value();
}

// Scripts call these functions by the texts in this table, so a changed text breaks the older
// scripts that use it. A function without a row cannot be reached by a script.
constexpr Registration kDeprecatedCallbacks[] = {
    {"addAnimationByIndicesLoop", &addAnimationByIndicesLoop, false},
    {"objectPlayAnimation", &objectPlayAnimation, false},
    {"characterPlayAnim", &characterPlayAnim, false},
    {"luaSpriteMakeGraphic", &luaSpriteMakeGraphic, false},
    {"luaSpriteAddAnimationByPrefix", &luaSpriteAddAnimationByPrefix, false},
    {"luaSpriteAddAnimationByIndices", &luaSpriteAddAnimationByIndices, false},
    {"luaSpritePlayAnimation", &luaSpritePlayAnimation, false},
    {"setLuaSpriteCamera", &setLuaSpriteCamera, false},
    {"setLuaSpriteScrollFactor", &setLuaSpriteScrollFactor, false},
    {"scaleLuaSprite", &scaleLuaSprite, false},
    {"getPropertyLuaSprite", &getPropertyLuaSprite, false},
    {"setPropertyLuaSprite", &setPropertyLuaSprite, false},
    {"musicFadeIn", &musicFadeIn, false},
    {"musicFadeOut", &musicFadeOut, false},
};

}  // namespace

void DeprecatedFunctions::implement(const rt::Ref<JambleLua>& lua) {
  // Tested first because registerSet receives a reference, which must not be made from null.
  if (!lua) rt::throwNullObject();
  registerSet(*lua, kDeprecatedCallbacks);
}

}  // namespace veradid
