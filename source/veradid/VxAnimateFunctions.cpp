// Texture-atlas script sprites, kept by tag in the play state's variables: made, given
// an atlas and given symbol animations. A script shows one with "addLuaSprite".
#include "runtime/StringTools.h"
#include "source/backend/Paths.h"
#include "source/veradid/CallbackSets.h"
#include "source/veradid/LuaUtils.h"
#include "source/veradid/ModchartAnimateSprite.h"
#include "source/veradid/ScriptCallbacks.h"

namespace veradid {

RT_REGISTER(VxAnimateFunctions)
void VxAnimateFunctions::bind(rt::ClassBuilder<VxAnimateFunctions>& c) {
  c.staticMethod("implement", &VxAnimateFunctions::implement, {"lua"});
}

namespace {

using states::PlayState;
using vxanimate::VxAnimate;

rt::Value makeVxAnimateSprite(const CallbackContext& c, const ScriptArgs& a) {
  const rt::String tag = rt::replace(a.textOr(0, ""), ".", "");
  auto& variables = *c.game().variables;
  if (const rt::Value old = variables.exists(tag) ? variables.get(tag) : rt::Value(); !old.isNull()) {
    // The old one's member slot stays, emptied: its neighbours keep their places.
    rt::Reflect::callNamed(old, "kill", {});
    const rt::Value args[] = {old, rt::Value(false)};
    rt::Reflect::callNamed(rt::Value(PlayState::instance), "remove", args);
    rt::Reflect::callNamed(old, "destroy", {});
  }
  auto sprite = rt::make<ModchartAnimateSprite>(a.number(1), a.number(2));
  auto keep = [&] {
    variables.set(tag, sprite);
    sprite->active = true;
  };
  if (a.given(3)) {
    // A failed load keeps the sprite under its tag, without an atlas, so the script can
    // load one later; the reader's error still reaches the script.
    try {
      backend::Paths::loadAnimateAtlas(sprite, rt::Value(a.text(3)));
    } catch (...) {
      keep();
      throw;
    }
  }
  keep();
  return rt::Value();
}

rt::Value loadAnimateAtlas(const CallbackContext& c, const ScriptArgs& a) {
  auto& variables = *c.game().variables;
  const rt::String tag = a.textOr(0, "");
  if (auto sprite = variables.exists(tag) ? variables.get(tag).as<VxAnimate>() : nullptr)
    backend::Paths::loadAnimateAtlas(sprite, a[1], a.text(2), a.text(3));
  return rt::Value();
}

// The atlas sprite under the tag; null for nothing there, "Invalid Cast" for another kind.
rt::Ref<VxAnimate> atlasSprite(const CallbackContext& c, const rt::String& tag) {
  auto& variables = *c.game().variables;
  const rt::Value found = variables.exists(tag) ? variables.get(tag) : rt::Value();
  if (found.isNull()) return nullptr;
  auto sprite = found.as<VxAnimate>();
  if (!sprite) rt::throwInvalidCast();
  if (!sprite->anim) rt::throwNullObject();
  return sprite;
}

// The first animation added to a sprite starts at once.
void playIfFirst(const rt::Ref<VxAnimate>& sprite, const rt::String& name) {
  if (!sprite->anim->lastPlayedAnim.isNull()) return;
  const rt::Value self(sprite);
  if (rt::Reflect::hasField(self, "playAnim")) {
    const rt::Value args[] = {rt::Value(name), rt::Value(true)};
    rt::Reflect::callNamed(self, "playAnim", args);
  } else {
    sprite->anim->play(name, true);
  }
}

rt::Value addAnimationBySymbol(const CallbackContext& c, const ScriptArgs& a) {
  auto sprite = atlasSprite(c, a.textOr(0, ""));
  if (!sprite) return false;
  sprite->anim->addBySymbol(a.text(1), a.text(2), a.number(3, 24), a.flag(4), a.number(5), a.number(6));
  playIfFirst(sprite, a.text(1));
  return true;
}

rt::Value addAnimationBySymbolIndices(const CallbackContext& c, const ScriptArgs& a) {
  auto sprite = atlasSprite(c, a.textOr(0, ""));
  if (!sprite) return false;
  sprite->anim->addBySymbolIndices(a.text(1), a.text(2), LuaUtils::indexList(a[3]), a.number(4, 24), a.flag(5),
                                   a.number(6), a.number(7));
  playIfFirst(sprite, a.text(1));
  return true;
}

constexpr Registration kAtlasCallbacks[] = {
    {"makeVxAnimateSprite", &makeVxAnimateSprite, false},
    {"loadAnimateAtlas", &loadAnimateAtlas, false},
    {"addAnimationBySymbol", &addAnimationBySymbol, false},
    {"addAnimationBySymbolIndices", &addAnimationBySymbolIndices, false},
};

}  // namespace

void VxAnimateFunctions::implement(const rt::Ref<JambleLua>& lua) {
  if (!lua) rt::throwNullObject();
  registerSet(*lua, kAtlasCallbacks);
}

}  // namespace veradid
