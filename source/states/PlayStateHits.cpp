// Hits of notes: the player's by key, held key or bot play, the opponent's by the song
// clock; the singing, receptor flashes, splashes and the scripts' note events.
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "runtime/ExactCast.h"
#include "runtime/StringTools.h"
#include "source/backend/BuiltInNoteTypes.h"
#include "source/backend/ChartData.h"
#include "source/backend/ClientPrefs.h"
#include "source/backend/Conductor.h"
#include "source/backend/Dyn.h"
#include "source/backend/Paths.h"
#include "source/states/PlayState.h"
#include "vexel/VxG.h"
#include "vexel/system/frontEnds/SoundFrontEnd.h"

namespace states {

using backend::ClientPrefs;
using backend::Conductor;
using objects::Character;
using objects::Note;

namespace {

// What the note's built-in type, if it has one, plays on a hit.
bool hurts(const Note& note) {
  const backend::BuiltInNoteType* type = backend::findBuiltInNoteType(note.noteType);
  return type && type->hurts;
}
bool heys(const Note& note) {
  const backend::BuiltInNoteType* type = backend::findBuiltInNoteType(note.noteType);
  return type && type->hey;
}

// A null character or one without animOffsets counts as lacking the animation, so callers may pass
// gf, dad or radoruriv unchecked.
bool hasAnimation(const rt::Ref<Character>& character, const char* name) {
  return character && character->animOffsets && character->animOffsets->exists(name);
}

// The hey or cheer a hey note asks of a singer that has it.
void playHey(const rt::Ref<Character>& character, const char* name) {
  // Dereferences the character at once: both callers ask hasAnimation first, which also rules out
  // null.
  character->playAnim(name, true);
  character->specialAnim = true;
  character->heyTimer = 0.6;
}

// How long a confirm flash lasts when nobody holds a key: a step and a quarter.
double flashSeconds(double playbackRate) { return Conductor::stepCrochet * 1.25 / 1000 / playbackRate; }

// The sing animation of a lane (|min(last lane, lane)|), null past the list.
rt::String singAnimation(const rt::Ref<backend::TextList>& animations, int32_t noteData) {
  if (!animations) return nullptr;
  // With four names, lane 6 is cut to 3 and lane -2 becomes 2. Lane -5 becomes 5, past the end,
  // and gives the null string. An empty list yields index 1, which also falls through to null.
  const int32_t index = Note::laneIndex(std::min(animations->length() - 1, noteData));
  return index < animations->length() ? animations->get(index) : rt::String();
}

// The names a hit hands to scripts and receptors, made once: a String made from text at
// every hit costs an allocation, and interned names are found by pointer.
struct HitNames {
  rt::String goodNoteHitPre = rt::String::intern("goodNoteHitPre");
  rt::String goodNoteHit = rt::String::intern("goodNoteHit");
  rt::String opponentNoteHitPre = rt::String::intern("opponentNoteHitPre");
  rt::String opponentNoteHit = rt::String::intern("opponentNoteHit");
  rt::String confirm = rt::String::intern("confirm");
};

const HitNames& hitNames() {
  static const HitNames made;
  return made;
}

}  // namespace

bool PlayState::laneBlocked(int32_t lane) const {
  // A lane outside the list, or no list at all, counts as open.
  return strumsBlocked && lane >= 0 && lane < strumsBlocked->length() && strumsBlocked->get(lane);
}

rt::Ref<objects::StrumNote> PlayState::laneStrum(const rt::Ref<Group>& side, int32_t lane) {
  // Null for a lane outside the group, so every caller tests the result before using it.
  if (!side || lane < 0 || lane >= side->members->length()) return nullptr;
  return rt::castExactFirst<objects::StrumNote>(side->members->get(lane));
}

void PlayState::goodNoteHit(const rt::Ref<Note>& note) {
  if (!note) rt::throwNullObject();
  // A sustain piece is not invalidated after its hit, so this flag keeps a second call from paying
  // out again. Bot play also passes over notes marked ignoreNote.
  if (note->wasGoodHit || (cpuControlled && note->ignoreNote)) return;
  const bool isSus = note->isSustainNote;
  // Lane and type are read before the first event, so both events report the same pair even if a
  // script changes the note in between. The steps below read the note afresh.
  const rt::Value lane(Note::laneIndex(note->noteData));
  const rt::Value type(note->noteType);
  callNoteEvent(hitNames().goodNoteHitPre, note, lane, type, isSus);
  // Set only after the pre event, whose scripts still see the note as not hit, and before the miss
  // branch, so a note that causes a miss is marked too. With unifiedSustains, keysCheck holds a
  // piece only once its parent carries this flag.
  note->wasGoodHit = true;

  const double hitsoundVolume = ClientPrefs::data->hitsoundVolume;
  if (hitsoundVolume > 0 && !note->hitsoundDisabled)
    vexel::VxG::sound->play(rt::Value(backend::Paths::sound(note->hitsound)), hitsoundVolume);

  // Such a note ends here: no singing, combo, score, health gain or goodNoteHit event. The splash
  // comes before invalidateNote because it still reads the note.
  if (note->hitCausesMiss) {
    if (!note->noMissAnimation && hurts(*note) && hasAnimation(radoruriv, "hurt")) {
      radoruriv->playAnim("hurt", true);
      radoruriv->specialAnim = true;
    }
    noteMiss(note);
    const bool splashOff = note->splashSettings() && backend::dyn::isTrue(note->splashSettings()->get("disabled"));
    if (!splashOff && !isSus) spawnNoteSplashOnNote(note);
    if (!isSus) invalidateNote(note);
    return;
  }

  if (!note->noAnimation) {
    const rt::Ref<Character>& singer = note->gfNote ? gf : radoruriv;
    const char* heyName = note->gfNote ? "cheer" : "hey";
    const rt::String sing = singAnimation(singAnimations, note->noteData);
    if (singer) {
      if (!sing.isNull()) {
        singer->playAnim(sing + note->animSuffix, true);
        singer->holdTimer = 0;
      }
      // Played after the sing animation, so the hey is the one left showing.
      if (heys(*note) && hasAnimation(singer, heyName)) playHey(singer, heyName);
    }
  }

  if (cpuControlled) {
    strumPlayAnim(false, Note::laneIndex(note->noteData), flashSeconds(playbackRate));
  } else if (auto strum = laneStrum(playerStrums, note->noteData)) {
    // Stays lit until the key goes up.
    strum->playAnim(hitNames().confirm, true);
  }
  if (vocals) vocals->set_volume(1);

  if (!isSus) {
    combo = std::min(combo + 1, 9999);
    popUpScore(note);
  }
  // Under unifiedSustains only the head gives health; otherwise each piece adds its own share. A
  // hitHealth of 0.02 with a healthGain of 1.5 adds 0.03.
  if (!(unifiedSustains && isSus)) set_health(health + note->hitHealth * healthGain);

  callNoteEvent(hitNames().goodNoteHit, note, lane, type, isSus);
  if (!isSus) invalidateNote(note);
}

void PlayState::opponentNoteHit(const rt::Ref<Note>& note) {
  if (!note) rt::throwNullObject();
  // Widened to double before abs, since the lowest int32 has no positive counterpart.
  const rt::Value lane = rt::Value::exactFloat(std::abs(static_cast<double>(note->noteData)));
  callNoteEvent(hitNames().opponentNoteHitPre, note, lane);
  if (songName != "prelude") camZooming = true;

  // Here a hey replaces the singing instead of following it, and noAnimation does not hold it
  // back.
  if (heys(*note) && hasAnimation(dad, "hey")) {
    playHey(dad, "hey");
  } else if (!note->noAnimation) {
    rt::String suffix = note->animSuffix;
    const auto& chartNames = backend::chart::names();
    const rt::Value section = SONG ? backend::chart::at(SONG->get(chartNames.notes), curSection) : rt::Value();
    // The section's "-alt" replaces the note's own animSuffix; the two are never joined. Sections
    // flagged gfSection keep the note's suffix.
    if (backend::chart::flag(section, chartNames.altAnim) && !backend::chart::flag(section, chartNames.gfSection))
      suffix = "-alt";
    const rt::Ref<Character>& singer = note->gfNote ? gf : dad;
    const rt::String sing = singAnimation(singAnimations, note->noteData);
    if (singer && !sing.isNull()) {
      singer->playAnim(sing + suffix, true);
      singer->holdTimer = 0;
    }
  }

  // Without a track of its own the opponent sings on the shared voices.
  if (vocals && (!opponentVocals || opponentVocals->get_length() <= 0)) vocals->set_volume(1);
  strumPlayAnim(true, Note::laneIndex(note->noteData), flashSeconds(playbackRate));
  note->hitByOpponent = true;
  callNoteEvent(hitNames().opponentNoteHit, note, lane);
  if (!note->isSustainNote) invalidateNote(note);
}

void PlayState::strumPlayAnim(bool isDad, int32_t id, double time) {
  auto strum = laneStrum(isDad ? opponentStrums : playerStrums, id);
  if (!strum) return;
  strum->playAnim(hitNames().confirm, true);
  // In seconds. From flashSeconds, a 150 ms step gives 150 * 1.25 / 1000 = 0.1875 at playback rate
  // 1 and 0.125 at rate 1.5.
  strum->resetAnim = time;
}

void PlayState::spawnNoteSplashOnNote(const rt::Ref<Note>& note) {
  if (!note) return;
  // Splashes appear at the player's receptor; a lane without one gets none.
  if (auto strum = laneStrum(playerStrums, note->noteData)) spawnNoteSplash(strum->x, strum->y, note->noteData, note);
}

void PlayState::spawnNoteSplash(double x, double y, int32_t data, const rt::Ref<Note>& note) {
  if (!grpNoteSplashes) return;
  auto splash = rt::dynamicCast<objects::NoteSplash>(grpNoteSplashes->recycle(&objects::NoteSplash::staticClass()));
  if (!splash) return;
  splash->setupNoteSplash(x, y, data, note);
  grpNoteSplashes->add(splash);
}

void PlayState::playerDance() {
  if (!radoruriv) return;
  const rt::String anim = radoruriv->getAnimationName();
  auto& music = vexel::VxG::sound->music;
  const double pitch = music ? music->get_pitch() : 1;
  // holdTimer must pass slightly more than singDuration steps: a 150 ms step, pitch 1 and
  // singDuration 4 give 150 * 0.0011 * 4 = 0.66, and pitch 2 halves that to 0.33. Miss animations
  // and anything not starting with "sing" are left to play. keysCheck calls this when no lane is
  // held or the song is ending.
  if (radoruriv->holdTimer > Conductor::stepCrochet * (0.0011 / pitch) * radoruriv->singDuration &&
      rt::startsWith(anim, "sing") && !rt::endsWith(anim, "miss"))
    radoruriv->dance();
}

}  // namespace states
