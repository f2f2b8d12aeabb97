// Callbacks that make script sprites by tag, animate them, put them on the screen and
// place, size, colour and layer any named sprite.
#include "runtime/StringTools.h"
#include "source/backend/CoolUtil.h"
#include "source/backend/Paths.h"
#include "source/veradid/LuaUtils.h"
#include "source/veradid/ModchartSprite.h"
#include "source/veradid/ScriptCallbacks.h"
#include "vexel/VxG.h"
#include "vexel/VxSprite.h"
#include "vexel/group/VxGroup.h"
#include "vexel/system/ScriptRanges.h"

namespace veradid::callbacks {

namespace {

using states::PlayState;
using vexel::VxSprite;

// Gives scripts their sprites: they are created under a tag in the play state's modchartSprites
// map, given graphics and animations, then added to the target instance. Making a sprite only
// stores it, so addLuaSprite must follow before it belongs to the screen. Most other callbacks
// find their object by tag or property path and act on it through typed methods or, where its
// class is open, by reflection. Results differ by callback: a missing object may be ignored,
// traced, answered with false or thrown as an error.
rt::Value call(const rt::Value& target, const char* name, rt::Args args = {}) {
  return rt::Reflect::callNamed(target, name, args);
}

// A member that exists but holds null counts as missing, which suits callers that are about to
// call it.
bool hasMember(const rt::Value& target, const char* name) {
  return !rt::Reflect::getProperty(target, name).isNull();
}

// A script object (with or without texts), else the object at the end of the path.
rt::Ref<VxSprite> spriteByPath(const CallbackContext& c, const rt::String& name, bool texts = true) {
  // The whole name is tried as a tag first, so a script object wins over a property of the same
  // name.
  if (auto found = c.game().getLuaObject(name, texts)) return found;
  const std::vector<rt::String> parts = name.split(".");
  rt::Ref<VxSprite> sprite = LuaUtils::getObjectDirectly(parts[0]).as<VxSprite>();
  // For a dotted path the first lookup is replaced. With "a.b.c", getPropertyLoop receives all
  // three parts and finds the holder, from which "c" is then read.
  if (parts.size() > 1) {
    auto list = rt::make<rt::Array<rt::String>>(parts);
    sprite = LuaUtils::getVarInArray(LuaUtils::getPropertyLoop(list), parts.back()).as<VxSprite>();
  }
  return sprite;
}

// The property of that exact name of the target instance.
rt::Value targetProperty(const rt::String& name) {
  // The name is not split at dots, so callbacks that fall back on this reach direct properties of
  // the target and not nested ones.
  return rt::Reflect::getProperty(LuaUtils::getTargetInstance(), name);
}

void trace(const rt::String& text) { JambleLua::luaTrace(text, false, false, kTraceRed); }

// Starts a first animation at once when none plays yet.
void playFirst(const rt::Value& object, const rt::Value& animation, const rt::String& name, bool ownPlay) {
  // An animation that is already current is left alone, so adding further animations does not
  // interrupt it.
  if (!rt::Reflect::getProperty(animation, "curAnim").isNull()) return;
  const rt::Value args[] = {rt::Value(name), rt::Value(true)};
  // With ownPlay set, an object that has its own playAnim is started through that method, so its
  // extra handling is not bypassed. Otherwise the animation controller plays it directly.
  if (ownPlay && hasMember(object, "playAnim")) call(object, "playAnim", args);
  else call(animation, "play", args);
}

// A value that is no array gives an empty list rather than null.
rt::Ref<rt::Array<int32_t>> indexList(const rt::Value& value) {
  auto out = rt::make<rt::Array<int32_t>>();
  if (auto list = value.as<rt::ArrayBase>()) {
    for (int32_t i = 0; i < list->length(); ++i) out->push(list->getValue(i).toInt());
  }
  return out;
}

}  // namespace

// ---- creation and animation ----

rt::Value makeLuaSprite(const CallbackContext& c, const ScriptArgs& a) {
  // Dots are removed because lookups treat them as path separators: "my.sprite" is stored as
  // "mysprite". Later calls must use the stored form, since they do not strip the tag.
  const rt::String tag = rt::replace(a.textOr(0, ""), ".", "");
  // This runs before the new sprite is stored, so it acts on whatever held the tag earlier and not
  // on the replacement.
  LuaUtils::resetSpriteTag(tag);
  auto sprite = rt::make<ModchartSprite>(a.number(2), a.number(3));
  const rt::String image = a.text(1);
  // Without an image name no graphic is loaded here, and the script can draw one later with
  // makeGraphic.
  if (!image.isNull() && image.length() > 0) sprite->loadGraphic(rt::Value(backend::Paths::image(image)));
  c.game().modchartSprites->set(tag, sprite);
  sprite->active = true;
  return rt::Value();
}

rt::Value makeAnimatedLuaSprite(const CallbackContext& c, const ScriptArgs& a) {
  const rt::String tag = rt::replace(a.textOr(0, ""), ".", "");
  LuaUtils::resetSpriteTag(tag);
  auto sprite = rt::make<ModchartSprite>(a.number(2), a.number(3));
  // The frames are read in the format named by argument 4, "sparrow" if it is left out. Unlike
  // makeLuaSprite, this passes the image name on without testing for an empty one.
  LuaUtils::loadFrames(rt::Value(sprite), a.text(1), a.textOr(4, "sparrow"));
  c.game().modchartSprites->set(tag, sprite);
  return rt::Value();
}

rt::Value makeGraphic(const CallbackContext&, const ScriptArgs& a) {
  if (auto sprite = LuaUtils::getObjectDirectly(a.text(0), false).as<VxSprite>()) {
    // The size is checked before makeGraphic gets it. Both lines read the same arguments with the
    // same 256 defaults and must stay in step, or the size checked would not be the size drawn.
    vexel::system::ranges::pictureSize("make a graphic of", a.integer(1, 256), a.integer(2, 256));
    sprite->makeGraphic(a.integer(1, 256), a.integer(2, 256), backend::CoolUtil::colorFromString(a.textOr(3, "FFFFFF")));
  }
  return rt::Value();
}

rt::Value addAnimationByPrefix(const CallbackContext&, const ScriptArgs& a) {
  const rt::Value object = LuaUtils::getObjectDirectly(a.text(0), false);
  const rt::Value animation = rt::Reflect::getProperty(object, "animation");
  // The property is read before this test, but nothing is called on either value until both are
  // known to be present.
  if (object.isNull() || animation.isNull()) return rt::Value(false);
  const rt::String name = a.text(1);
  const rt::Value args[] = {rt::Value(name), rt::Value(a.text(2)), rt::Value(a.integer(3, 24)), rt::Value(a.flag(4, true))};
  call(animation, "addByPrefix", args);
  // The animation has to be registered before playFirst can start it by name. True lets the
  // object's own playAnim do the starting.
  playFirst(object, animation, name, true);
  return rt::Value(true);
}

rt::Value addAnimation(const CallbackContext&, const ScriptArgs& a) {
  const rt::Value object = LuaUtils::getObjectDirectly(a.text(0), false);
  const rt::Value animation = rt::Reflect::getProperty(object, "animation");
  if (object.isNull() || animation.isNull()) return rt::Value(false);
  const rt::String name = a.text(1);
  const rt::Value args[] = {rt::Value(name), rt::Value(indexList(a[2])), rt::Value(a.integer(3, 24)),
                            rt::Value(a.flag(4, true))};
  call(animation, "add", args);
  // False means the animation controller is used even if the object has its own playAnim, which
  // differs from addAnimationByPrefix.
  playFirst(object, animation, name, false);
  return rt::Value(true);
}

rt::Value addAnimationByIndices(const CallbackContext&, const ScriptArgs& a) {
  // The last flag is false when left out, while the matching flag in the two callbacks above
  // defaults to true. The index argument is handed over unconverted.
  return rt::Value(LuaUtils::addAnimByIndices(a.text(0), a.text(1), a.text(2), a[3], a.integer(4, 24), a.flag(5, false)));
}

rt::Value playAnim(const CallbackContext&, const ScriptArgs& a) {
  const rt::Value object = LuaUtils::getObjectDirectly(a.text(0), false);
  // A missing object is an error here, whereas the callbacks that add animations answer false.
  if (object.isNull()) rt::throwNullObject();
  const rt::Value args[] = {rt::Value(a.text(1)), rt::Value(a.flag(2)), rt::Value(a.flag(3)), rt::Value(a.integer(4))};
  // The most specific player wins: the object's own playAnim, then an "anim" property, and last
  // the "animation" controller.
  if (hasMember(object, "playAnim")) call(object, "playAnim", args);
  else if (const rt::Value anim = rt::Reflect::getProperty(object, "anim"); !anim.isNull()) call(anim, "play", args);
  else call(rt::Reflect::getProperty(object, "animation"), "play", args);
  return rt::Value(true);
}

rt::Value addOffset(const CallbackContext&, const ScriptArgs& a) {
  const rt::Value object = LuaUtils::getObjectDirectly(a.text(0), false);
  // Objects without an addOffset method are refused with false, so plain sprites can be passed
  // without raising an error.
  if (object.isNull() || !hasMember(object, "addOffset")) return rt::Value(false);
  const rt::Value args[] = {rt::Value(a.text(1)), rt::Value(a.number(2)), rt::Value(a.number(3))};
  call(object, "addOffset", args);
  return rt::Value(true);
}

rt::Value addLuaSprite(const CallbackContext& c, const ScriptArgs& a) {
  PlayState& game = c.game();
  const rt::String tag = a.text(0);
  rt::Ref<VxSprite> sprite;
  // Sprites made by tag come before entries of the general variables map, so a tag present in both
  // gives the script sprite. A variable that is no sprite ends in the false answer below.
  if (game.modchartSprites->exists(tag)) sprite = game.modchartSprites->get(tag);
  else if (game.variables->exists(tag)) sprite = game.variables->get(tag).as<VxSprite>();
  if (!sprite) return rt::Value(false);
  const rt::Value target = LuaUtils::getTargetInstance();
  // A true second argument appends the sprite after everything already in the target. The default
  // path places it below the characters instead.
  if (a.flag(1, false)) {
    const rt::Value args[] = {rt::Value(sprite)};
    call(target, "add", args);
    return rt::Value(true);
  }
  const rt::Value members = rt::Reflect::getProperty(target, "members");
  const rt::Value below = game.isDead ? rt::Reflect::getProperty(target, "radoruriv") : LuaUtils::getLowestCharacterGroup();
  const rt::Value find[] = {below};
  // The sprite is inserted at the index of the lowest character group, which moves up by one. If
  // that group is at 4, the sprite takes 4 and the group goes to 5. When the player is dead, the
  // reference is the target's "radoruriv" property instead.
  const rt::Value args[] = {call(members, "indexOf", find), rt::Value(sprite)};
  call(target, "insert", args);
  return rt::Value(true);
}

rt::Value removeLuaSprite(const CallbackContext& c, const ScriptArgs& a) {
  PlayState& game = c.game();
  const rt::String tag = a.text(0);
  if (!game.modchartSprites->exists(tag)) return rt::Value();
  rt::Ref<VxSprite> sprite = game.modchartSprites->get(tag);
  if (!sprite) rt::throwNullObject();
  const bool destroy = a.flag(1, true);
  // The order matters for destruction: the sprite is killed, taken out of the target, and only
  // then discarded, so the target never holds a discarded sprite. With the flag false it merely
  // leaves the screen and keeps its tag, so addLuaSprite can put it back.
  if (destroy) sprite->kill();
  const rt::Value args[] = {rt::Value(sprite), rt::Value(true)};
  call(LuaUtils::getTargetInstance(), "remove", args);
  if (destroy) {
    vexel::util::VxDestroyUtil::discard(sprite);
    game.modchartSprites->remove(tag);
  }
  return rt::Value();
}

rt::Value luaSpriteExists(const CallbackContext& c, const ScriptArgs& a) {
  // Only the sprite map is asked, so a text or sound with the same tag does not count. The two
  // checks below are just as narrow. A sprite that was made but never added still exists here.
  return rt::Value(c.game().modchartSprites->exists(a.text(0)));
}
rt::Value luaTextExists(const CallbackContext& c, const ScriptArgs& a) {
  return rt::Value(c.game().modchartTexts->exists(a.text(0)));
}
rt::Value luaSoundExists(const CallbackContext& c, const ScriptArgs& a) {
  return rt::Value(c.game().modchartSounds->exists(a.text(0)));
}

// ---- placement, cameras and colours ----

rt::Value setScrollFactor(const CallbackContext& c, const ScriptArgs& a) {
  // Texts are left out of the tag lookup by the false argument. The fallback accepts any VxObject,
  // not just sprites, and an unknown name is ignored without a trace.
  rt::Ref<vexel::VxObject> object = c.game().getLuaObject(a.text(0), false);
  if (!object) object = targetProperty(a.text(0)).as<vexel::VxObject>();
  if (object) object->scrollFactor.set(a.number(1), a.number(2));
  return rt::Value();
}

rt::Value setGraphicSize(const CallbackContext& c, const ScriptArgs& a) {
  auto sprite = spriteByPath(c, a.text(0));
  if (!sprite) {
    trace(rt::String("setGraphicSize: Couldnt find object: ") + a.text(0));
    return rt::Value();
  }
  sprite->setGraphicSize(a.integer(1), a.integer(2));
  // The hitbox is refreshed after resizing unless the script passes false, in which case it keeps
  // its earlier measurements.
  if (a.flag(3, true)) sprite->updateHitbox();
  return rt::Value();
}

rt::Value scaleObject(const CallbackContext& c, const ScriptArgs& a) {
  auto sprite = spriteByPath(c, a.text(0));
  if (!sprite) {
    trace(rt::String("scaleObject: Couldnt find object: ") + a.text(0));
    return rt::Value();
  }
  sprite->scale.set(a.number(1), a.number(2));
  // The scale has to be set first, since the hitbox is worked out from the sprite's current size.
  if (a.flag(3, true)) sprite->updateHitbox();
  return rt::Value();
}

rt::Value updateHitbox(const CallbackContext& c, const ScriptArgs& a) {
  rt::Ref<VxSprite> sprite = c.game().getLuaObject(a.text(0));
  // The fallback reads a direct property only, so a dotted path that works for scaleObject is not
  // resolved here.
  if (!sprite) sprite = targetProperty(a.text(0)).as<VxSprite>();
  if (!sprite) {
    trace(rt::String("updateHitbox: Couldnt find object: ") + a.text(0));
    return rt::Value();
  }
  sprite->updateHitbox();
  return rt::Value();
}

rt::Value updateHitboxFromGroup(const CallbackContext&, const ScriptArgs& a) {
  rt::Value group = targetProperty(a.text(0));
  // A group object is replaced by its members array, and anything else is indexed as it stands.
  // That lets scripts name either a group or a plain array.
  if (group.is<vexel::group::VxTypedGroup>()) group = rt::Reflect::getProperty(group, "members");
  const rt::Value member = rt::Reflect::getIndex(group, a.integer(1));
  if (member.isNull()) rt::throwNullObject();
  call(member, "updateHitbox");
  return rt::Value();
}

namespace {

rt::Value barColors(const CallbackContext& c, const char* bar, const ScriptArgs& a) {
  auto colour = [&](size_t i) -> rt::Value {
    const rt::String text = a.text(i);
    // A blank colour is passed on as null instead of being parsed, so a script can name just one
    // of the two colours.
    if (text.isNull() || text.length() == 0) return rt::Value();
    return rt::Value(backend::CoolUtil::colorFromString(text));
  };
  // The bar is read from the play state itself and not from the target instance, so the result
  // does not depend on which screen is the current target.
  const rt::Value target = rt::Reflect::getProperty(rt::Value(rt::Ref<PlayState>(&c.game())), bar);
  if (target.isNull()) rt::throwNullObject();
  const rt::Value args[] = {colour(0), colour(1)};
  call(target, "setColors", args);
  return rt::Value();
}

}  // namespace

rt::Value setHealthBarColors(const CallbackContext& c, const ScriptArgs& a) { return barColors(c, "healthBar", a); }
rt::Value setTimeBarColors(const CallbackContext& c, const ScriptArgs& a) { return barColors(c, "timeBar", a); }

rt::Value setObjectCamera(const CallbackContext& c, const ScriptArgs& a) {
  auto sprite = spriteByPath(c, a.text(0));
  if (!sprite) {
    trace(rt::String("setObjectCamera: Object ") + a.text(0) + " doesn't exist!");
    return rt::Value(false);
  }
  // A new list with one camera replaces the sprite's whole camera list, so any earlier cameras are
  // dropped.
  auto cameras = rt::make<rt::Array<rt::Ref<vexel::VxCamera>>>();
  cameras->push(LuaUtils::cameraFromString(a.textOr(1, "")).as<vexel::VxCamera>());
  sprite->set_cameras(cameras);
  return rt::Value(true);
}

rt::Value setBlendMode(const CallbackContext& c, const ScriptArgs& a) {
  auto sprite = spriteByPath(c, a.text(0));
  if (!sprite) {
    trace(rt::String("setBlendMode: Object ") + a.text(0) + " doesn't exist!");
    return rt::Value(false);
  }
  sprite->blend = LuaUtils::blendModeFromString(a.textOr(1, ""));
  return rt::Value(true);
}

rt::Value screenCenter(const CallbackContext& c, const ScriptArgs& a) {
  auto sprite = spriteByPath(c, a.text(0));
  if (!sprite) {
    trace(rt::String("screenCenter: Object ") + a.text(0) + " doesn't exist!");
    return rt::Value();
  }
  const rt::String pos = rt::trim(a.textOr(1, "xy")).toLowerCase();
  // Each axis is skipped only when the other is named alone: "x" centres across, "y" centres down,
  // and any other text centres both. On a screen 1280 wide, a sprite 200 wide gets x = (1280 -
  // 200) / 2 = 540.
  const bool x = pos != "y";
  const bool y = pos != "x";
  if (x) sprite->set_x((vexel::VxG::width - sprite->width) / 2);
  if (y) sprite->set_y((vexel::VxG::height - sprite->height) / 2);
  return rt::Value();
}

rt::Value objectsOverlap(const CallbackContext& c, const ScriptArgs& a) {
  // Lookup accepts any VxBasic, so the two objects need not be sprites. If either is missing, the
  // answer is false with no trace, which a script cannot tell from two objects that do not touch.
  auto find = [&](size_t i) -> rt::Ref<vexel::VxBasic> {
    if (auto found = c.game().getLuaObject(a.text(i))) return found;
    return targetProperty(a.text(i)).as<vexel::VxBasic>();
  };
  rt::Ref<vexel::VxBasic> first = find(0);
  rt::Ref<vexel::VxBasic> second = find(1);
  if (!first || !second) return rt::Value(false);
  return rt::Value(vexel::VxG::overlap(first, second));
}

rt::Value getPixelColor(const CallbackContext& c, const ScriptArgs& a) {
  const std::vector<rt::String> parts = a.textOr(0, "").split(".");
  // This follows the same path steps as spriteByPath but does not ask getLuaObject first.
  rt::Ref<VxSprite> sprite = LuaUtils::getObjectDirectly(parts[0]).as<VxSprite>();
  if (parts.size() > 1) {
    auto list = rt::make<rt::Array<rt::String>>(parts);
    sprite = LuaUtils::getVarInArray(LuaUtils::getPropertyLoop(list), parts.back()).as<VxSprite>();
  }
  // An unknown object answers opaque black, which looks the same to the script as a real black
  // pixel. The cast keeps the bits in a signed 32-bit value, so the number is -16777216.
  if (!sprite) return rt::Value(static_cast<int32_t>(0xFF000000));
  auto pixels = sprite->get_pixels();
  if (!pixels) rt::throwNullObject();
  return rt::Value(pixels->getPixel32(a.integer(1), a.integer(2)));
}

}  // namespace veradid::callbacks
