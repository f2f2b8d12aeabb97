// Callbacks that load another song, give named sprites new pictures and read or change
// the draw order.
#include "source/backend/Highscore.h"
#include "source/backend/Song.h"
#include "source/backend/Paths.h"
#include "source/states/LoadingState.h"
#include "source/veradid/LuaUtils.h"
#include "source/veradid/ScriptCallbacks.h"
#include "vexel/VxG.h"
#include "vexel/sound/VxSound.h"
#include "vexel/system/frontEnds/SoundFrontEnd.h"

namespace veradid::callbacks {

namespace {

using states::PlayState;

// A null name is looked up as empty text. Callers cast the result and treat a null reference as no
// usable object.
rt::Value namedObject(const rt::String& name) { return LuaUtils::objectByPath(name.isNull() ? rt::String("") : name); }

// Pauses and mutes a sound, and accepts a null reference, so callers needn't check for one.
void silence(const rt::Ref<vexel::sound::VxSound>& sound) {
  if (!sound) return;
  sound->pause();
  sound->set_volume(0);
}

}  // namespace

// Without a name it reloads the current song, and throws when there is none. Without a difficulty,
// or with -1, the current one is kept.
rt::Value loadSong(const CallbackContext& c, const ScriptArgs& a) {
  rt::String name = a.text(0);
  if (name.isNull() || name.length() == 0) {
    if (!PlayState::SONG) rt::throwNullObject();
    name = PlayState::SONG->get("song").toText();
  }
  const int32_t difficulty = !a.given(1) || a.integer(1) == -1 ? PlayState::storyDifficulty : a.integer(1);
  // Loaded before any shared state changes, so an exception here leaves the current song and
  // difficulty as they were.
  rt::Ref<rt::Record> song = backend::Song::loadPlayable(backend::Highscore::formatSong(name, difficulty), name);
  PlayState::SONG = song;
  PlayState::storyDifficulty = difficulty;
  PlayState& game = c.game();
  game.persistentUpdate = false;
  backend::MusicBeatState::switchState(states::LoadingState::getNextState(rt::make<PlayState>(), false));
  // Quiets the music and vocals of the song being left, once the switch has been requested.
  if (vexel::VxG::sound) silence(vexel::VxG::sound->music);
  silence(game.vocals);
  if (vexel::VxG::camera) vexel::VxG::camera->set_followLerp(0);
  return rt::Value();
}

rt::Value loadGraphic(const CallbackContext&, const ScriptArgs& a) {
  auto sprite = namedObject(a.text(0)).as<vexel::VxSprite>();
  const rt::String image = a.text(1);
  if (!sprite || image.isNull() || image.length() == 0) return rt::Value();
  const int32_t width = a.integer(2), height = a.integer(3);
  // Either size being non-zero turns on the frame-grid flag, so a width of 150 with a height of 0
  // is enough. An unknown sprite or an empty image name has already returned without a message.
  sprite->loadGraphic(rt::Value(backend::Paths::image(image)), width != 0 || height != 0, width, height);
  return rt::Value();
}

rt::Value loadFrames(const CallbackContext&, const ScriptArgs& a) {
  auto sprite = namedObject(a.text(0)).as<vexel::VxSprite>();
  const rt::String image = a.text(1);
  if (!sprite || image.isNull() || image.length() == 0) return rt::Value();
  // The atlas kind falls back to "sparrow" when the script gives none.
  LuaUtils::loadFrames(rt::Value(sprite), image, a.textOr(2, "sparrow"));
  return rt::Value();
}

rt::Value getObjectOrder(const CallbackContext&, const ScriptArgs& a) {
  auto object = namedObject(a.text(0)).as<vexel::VxBasic>();
  if (!object) {
    JambleLua::luaTrace(rt::String("getObjectOrder: Object ") + a.text(0) + " doesn't exist!", false, false, kTraceRed);
    return rt::Value(-1);
  }
  const rt::Value find[] = {rt::Value(object)};
  // Searches the target instance's own members, so an object that exists but sits inside another
  // group isn't found there and gives -1, the same answer as for an unknown name, though without
  // the red message.
  return rt::Reflect::callNamed(rt::Reflect::getProperty(LuaUtils::getTargetInstance(), "members"), "indexOf", find);
}

rt::Value setObjectOrder(const CallbackContext&, const ScriptArgs& a) {
  auto object = namedObject(a.text(0)).as<vexel::VxBasic>();
  if (!object) {
    JambleLua::luaTrace(rt::String("setObjectOrder: Object ") + a.text(0) + " doesn't exist!", false, false, kTraceRed);
    return rt::Value();
  }
  // The group's insert refuses a negative position: taking the object out first would
  // lose it, so it stays where it is.
  const int32_t position = a.integer(1);
  if (position < 0) return rt::Value();
  const rt::Value out[] = {rt::Value(object), rt::Value(true)};
  // Removal comes before insertion, so the object isn't listed twice and the position counts the
  // list without it: with A, B, C in order, moving A to 2 gives B, C, A.
  rt::Reflect::callNamed(LuaUtils::getTargetInstance(), "remove", out);
  const rt::Value in[] = {rt::Value(position), rt::Value(object)};
  rt::Reflect::callNamed(LuaUtils::getTargetInstance(), "insert", in);
  return rt::Value();
}

}  // namespace veradid::callbacks
