// Callbacks for the play state's openings (dialogue, video) and for sound: the music and
// sounds played under a tag, paused, resumed, stopped, faded, and their volume, time and
// pitch read and set.
#include "runtime/Function.h"
#include "runtime/StringTools.h"
#include "source/backend/Dyn.h"
#include "source/backend/Files.h"
#include "source/backend/Paths.h"
#include "source/backend/TextAssets.h"
#include "source/cutscenes/DialogueBoxVorn.h"
#include "source/veradid/ScriptCallbacks.h"
#include "vexel/VxG.h"
#include "vexel/sound/VxSound.h"
#include "vexel/system/frontEnds/SoundFrontEnd.h"

namespace veradid::callbacks {

namespace {

using states::PlayState;
using vexel::sound::VxSound;
using SoundRef = rt::Ref<VxSound>;

// Opaque green with alpha in the top byte. 0xFF008000 is above the int32_t maximum, so the cast is
// needed; the stored number is -16744448.
constexpr int32_t kTraceGreen = static_cast<int32_t>(0xFF008000);

// Null and empty both mean "no tag". The null test comes first, so empty() is asked only of a real
// string.
bool hasTag(const rt::String& tag) { return !tag.isNull() && !tag.empty(); }

// The sound filed under the tag; null when there is none.
SoundRef tagged(const CallbackContext& c, const rt::String& tag) {
  // hasTag runs before the map is asked, so a null or empty tag never becomes a key for exists or
  // get.
  auto& sounds = c.game().modchartSounds;
  return hasTag(tag) && sounds->exists(tag) ? sounds->get(tag) : nullptr;
}

// Stop, pause and resume take only tags of two characters or more.
SoundRef taggedLong(const CallbackContext& c, const rt::String& tag) {
  return !tag.isNull() && tag.length() >= 2 ? tagged(c, tag) : nullptr;
}

// The music without a tag, else the tagged sound.
SoundRef musicOrTagged(const CallbackContext& c, const rt::String& tag) {
  // A tag that is given but unknown yields null, not the music, so a script's misspelt tag cannot
  // fade or silence the song. Callers must therefore test the result.
  return hasTag(tag) ? tagged(c, tag) : vexel::VxG::sound->music;
}

// Dereferences the sound without a test, so the caller must have ruled out null. A tween that is
// present but finished or inactive does not count as a running fade.
bool fading(const SoundRef& sound) { return sound->fadeTween && sound->fadeTween->active && !sound->fadeTween->finished; }

}  // namespace

// Looks for the file in the mod folders first and falls back to the game's own path, so a mod can
// replace a dialogue. The answer is true only when the parsed file holds at least one dialogue
// entry.
rt::Value startDialogue(const CallbackContext& c, const ScriptArgs& a) {
  PlayState& game = c.game();
  // Without a loaded song the title stays a null value, so no field is read through a null SONG.
  const rt::Value title = PlayState::SONG ? PlayState::SONG->get("song") : rt::Value();
  const rt::String key = "data/" + backend::Paths::formatToSongPath(title.toText()) + "/" + a.text(0) + ".json";
  rt::String path = backend::Paths::modFolders(key);
  if (!backend::files::isFile(path)) path = backend::Paths::getPath(key, "TEXT");
  JambleLua::luaTrace("startDialogue: Trying to load dialogue: " + path);
  if (!backend::textassets::exists(path)) {
    JambleLua::luaTrace("startDialogue: Dialogue file not found", false, false, kTraceRed);
    game.startAndEnd();
    return false;
  }
  const rt::Value file = cutscenes::DialogueBoxVorn::parseDialogue(path);
  if (backend::dyn::length(backend::dyn::get(file, "dialogue")) > 0) {
    game.startDialogue(file, a.text(1));
    JambleLua::luaTrace("startDialogue: Successfully loaded dialogue", false, false, kTraceGreen);
    return true;
  }
  JambleLua::luaTrace("startDialogue: Your dialogue file is badly formatted!", false, false, kTraceRed);
  return false;
}

rt::Value startVideo(const CallbackContext& c, const ScriptArgs&) {
  c.game().startAndEnd();  // no videos here: the song goes on
  return true;
}

rt::Value playMusic(const CallbackContext&, const ScriptArgs& a) {
  vexel::VxG::sound->playMusic(rt::Value(backend::Paths::music(a.text(0))), a.number(1, 1), a.flag(2, false));
  return rt::Value();
}

// An untagged sound is started and forgotten. A tagged one is filed in modchartSounds, where the
// other callbacks here find it until it ends, is stopped, or is replaced by a new sound under the
// same tag.
rt::Value playSound(const CallbackContext& c, const ScriptArgs& a) {
  const rt::Value sound(backend::Paths::sound(a.text(0)));
  const double volume = a.number(1, 1);
  rt::String tag = a.text(2);
  auto& front = vexel::VxG::sound;
  if (!hasTag(tag)) {
    front->play(sound, volume);
    return rt::Value();
  }
  // Dots are dropped before the tag is used: "hit.1" is filed as "hit1", and onSoundFinished
  // receives "hit1" too.
  tag = rt::replace(tag, ".", "");
  auto sounds = c.game().modchartSounds;
  if (sounds->exists(tag)) {
    // The old sound is stopped before its entry is overwritten; otherwise it would play on with no
    // tag left to reach it.
    if (SoundRef old = sounds->get(tag)) old->stop();
  }
  // The closure holds the game weakly, so a sound that outlasts the play state neither keeps it
  // alive nor calls into it: lock() then gives null and nothing happens.
  rt::WeakRef<PlayState> weakGame = c.captured;
  // Whatever the tag holds when the sound ends is taken off it.
  const rt::Value finished = rt::closure([weakGame, tag](rt::Args) {
    if (rt::Ref<PlayState> game = weakGame.lock()) {
      // The entry goes before the scripts are told, so a script that plays a new sound under the
      // same tag from onSoundFinished keeps its new entry.
      game->modchartSounds->remove(tag);
      const rt::Value args[] = {rt::Value(tag)};
      game->callOnLuas("onSoundFinished", args);
    }
    return rt::Value();
  });
  sounds->set(tag, front->play(sound, volume, false, nullptr, true, finished));
  return rt::Value();
}

rt::Value stopSound(const CallbackContext& c, const ScriptArgs& a) {
  const rt::String tag = a.text(0);
  auto& sounds = c.game().modchartSounds;
  if (tag.isNull() || tag.length() < 2 || !sounds->exists(tag)) return rt::Value();
  // An entry may hold a null sound; there is then nothing to stop, but the tag is still removed.
  if (SoundRef sound = sounds->get(tag)) sound->stop();
  sounds->remove(tag);
  return rt::Value();
}

rt::Value pauseSound(const CallbackContext& c, const ScriptArgs& a) {
  if (SoundRef sound = taggedLong(c, a.text(0))) sound->pause();
  return rt::Value();
}

rt::Value resumeSound(const CallbackContext& c, const ScriptArgs& a) {
  if (SoundRef sound = taggedLong(c, a.text(0))) sound->play();
  return rt::Value();
}

rt::Value soundFadeIn(const CallbackContext& c, const ScriptArgs& a) {
  if (SoundRef sound = musicOrTagged(c, a.text(0))) sound->fadeIn(a.number(1), a.number(2, 0), a.number(3, 1));
  return rt::Value();
}

rt::Value soundFadeOut(const CallbackContext& c, const ScriptArgs& a) {
  if (SoundRef sound = musicOrTagged(c, a.text(0))) sound->fadeOut(a.number(1), a.number(2, 0));
  return rt::Value();
}

// Acts only on a fade that is still running. Without one, the sound and its tag stay as they are.
rt::Value soundFadeCancel(const CallbackContext& c, const ScriptArgs& a) {
  const rt::String tag = a.text(0);
  SoundRef sound = musicOrTagged(c, tag);
  // The null test must stay in front, since fading() dereferences the sound.
  if (!sound || !fading(sound)) return rt::Value();
  sound->fadeTween->cancel();
  // A tagged sound keeps playing, untagged.
  if (hasTag(tag)) c.game().modchartSounds->remove(tag);
  return rt::Value();
}

rt::Value getSoundVolume(const CallbackContext& c, const ScriptArgs& a) {
  SoundRef sound = musicOrTagged(c, a.text(0));
  // A missing sound reads as 0, which a script cannot tell from a sound at volume 0.
  return rt::Value::exactFloat(sound ? sound->get_volume() : 0);
}

rt::Value setSoundVolume(const CallbackContext& c, const ScriptArgs& a) {
  if (SoundRef sound = musicOrTagged(c, a.text(0))) sound->set_volume(a.number(1));
  return rt::Value();
}

// Time and pitch are looked up by tag alone. Without a tag the answer is 0 and not the music's
// value, unlike the volume callbacks.
rt::Value getSoundTime(const CallbackContext& c, const ScriptArgs& a) {
  SoundRef sound = tagged(c, a.text(0));
  return rt::Value::exactFloat(sound ? sound->get_time() : 0);
}

rt::Value setSoundTime(const CallbackContext& c, const ScriptArgs& a) {
  SoundRef sound = tagged(c, a.text(0));
  if (!sound) return rt::Value();
  // Read before pause(), which would change the answer. A sound that was already paused is moved
  // to the new time and stays paused.
  const bool wasPlaying = sound->get_playing();
  sound->pause();
  sound->set_time(a.number(1));
  if (wasPlaying) sound->play();
  return rt::Value();
}

rt::Value getSoundPitch(const CallbackContext& c, const ScriptArgs& a) {
  SoundRef sound = tagged(c, a.text(0));
  return rt::Value::exactFloat(sound ? sound->get_pitch() : 0);
}

rt::Value setSoundPitch(const CallbackContext& c, const ScriptArgs& a) {
  SoundRef sound = tagged(c, a.text(0));
  if (!sound) return rt::Value();
  const bool wasPlaying = sound->get_playing();
  // The third argument asks for a pause around the change, with playback taken up again only if
  // the sound was playing. Without it the pitch changes in place.
  if (a.flag(2, false)) {
    sound->pause();
    sound->set_pitch(a.number(1));
    if (wasPlaying) sound->play();
  } else {
    sound->set_pitch(a.number(1));
  }
  return rt::Value();
}

}  // namespace veradid::callbacks
