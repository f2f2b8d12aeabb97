/*
 * Turns a character name into a menu sprite described by a JSON file. construct and later callers
 * go through changeCharacter, which stores the name, clears what the last character left behind,
 * finds the file, then applies its fields in order. A missing file or required field ends in hide,
 * which traces the reason and makes the sprite invisible. hasConfirmAnimation tells callers
 * whether a "confirm" animation exists to be played.
 */
#include "source/objects/MenuCharacter.h"

#include "runtime/FileSystem.h"
#include "runtime/Json.h"
#include "runtime/Trace.h"
#include "source/backend/ClientPrefs.h"
#include "source/backend/Files.h"
#include "source/backend/Paths.h"

namespace objects {

using backend::Paths;
namespace files = backend::files;

rt::String MenuCharacter::DEFAULT_CHARACTER = "bf";

RT_REGISTER(MenuCharacter)
void MenuCharacter::bind(rt::ClassBuilder<MenuCharacter>& c) {
  c.field("character", &MenuCharacter::character);
  c.field("hasConfirmAnimation", &MenuCharacter::hasConfirmAnimation);
  c.staticField("DEFAULT_CHARACTER", &MenuCharacter::DEFAULT_CHARACTER);
  c.method("changeCharacter", &MenuCharacter::changeCharacter, {{"character", "bf"}});
  c.constructor<double, rt::String>({"x", {"character", "bf"}});
}

void MenuCharacter::construct(double px, const rt::String& name) {
  hasConfirmAnimation = false;
  VxSprite::construct(px, 0);
  set_antialiasing(backend::ClientPrefs::data->antialiasing);
  changeCharacter(name);
}

void MenuCharacter::hide(const rt::String& why) {
  RT_TRACE(rt::Value(why));
  set_visible(false);
}

void MenuCharacter::changeCharacter(const rt::String& requested) {
  const rt::String name = requested.isNull() ? rt::String("bf") : requested;
  // The name is stored before anything is loaded, so asking again for a name whose load failed
  // returns here without a second try.
  if (name == character) return;
  character = name;
  set_visible(true);
  scale.set(1, 1);
  updateHitbox();
  hasConfirmAnimation = false;
  if (name.empty()) {
    set_visible(false);
    return;
  }

  // Names come from week files: every path below goes through the probes that treat a
  // path leaving the game's folder as missing.
  const rt::String key = "images/menucharacters/" + name + ".json";
  rt::String path = Paths::modFolders(key);
  // The search order is the mod folders, the shared folder, then the shared file of
  // DEFAULT_CHARACTER; character keeps the requested name even when the default's file is used.
  if (!files::isFile(path)) {
    path = Paths::getSharedPath(key);
    if (!files::isFile(path)) path = Paths::getSharedPath("images/menucharacters/" + DEFAULT_CHARACTER + ".json");
  }
  if (!files::isFile(path)) return hide("Menu character file missing: \"" + path + "\"");

  // A file that is not JSON leaves with the reader's error.
  const rt::Value file = rt::Json::parse(rt::FileSystem::readText(path));
  const rt::Value image = rt::Reflect::field(file, "image");
  const rt::Value idle = rt::Reflect::field(file, "idle_anim");
  const rt::Value position = rt::Reflect::field(file, "position");
  // Checked before the frames are touched, since everything below relies on these three fields.
  if (image.isNull() || idle.isNull() || !position.as<rt::ArrayBase>())
    return hide("Menu character file \"" + path + "\" lacks \"image\", \"idle_anim\" or \"position\"");

  set_frames(Paths::getSparrowAtlas("menucharacters/" + image.toText()));
  const rt::String idlePrefix = idle.toText();
  animation->addByPrefix("idle", idlePrefix, 24);
  const rt::Value confirm = rt::Reflect::field(file, "confirm_anim");
  if (!confirm.isNull()) {
    const rt::String confirmPrefix = confirm.toText();
    if (confirmPrefix.length() > 0 && confirmPrefix != idlePrefix) {
      animation->addByPrefix("confirm", confirmPrefix, 24, false);
      // The flag follows the controller's lookup, not the file, so a prefix that produced no
      // animation leaves it false.
      if (animation->getByName("confirm")) hasConfirmAnimation = true;
    }
  }
  set_flipX(rt::Reflect::field(file, "flipX") == rt::Value(true));
  const rt::Value scaleValue = rt::Reflect::field(file, "scale");
  // A scale of exactly 1 is already in place from the reset above; a value that is not a number is
  // taken as 0.
  if (!(scaleValue.isNumber() && scaleValue.toFloat() == 1)) {
    const double s = scaleValue.isNumber() ? scaleValue.toFloat() : 0;
    scale.set(s, s);
    updateHitbox();
  }
  auto number = [&](int32_t i) {
    const rt::Value v = rt::Reflect::getIndex(position, i);
    return v.isNumber() ? v.toFloat() : 0.0;
  };
  // Set after the hitbox updates, so the file's offset is the one that stands.
  offset.set(number(0), number(1));
  animation->play("idle");
}

}  // namespace objects
