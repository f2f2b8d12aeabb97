/*
 * Picks the note a key press hits, marks the parts of a missed long note, and compares the audio
 * with the song clock. Nothing is stored here: results rest on flags in the notes, and on the
 * global music, clock and preferences. A dropped piece gets the flags that awaitsPlayer tests, so
 * no key can take it afterwards.
 */
#include "source/states/HitRules.h"

#include <algorithm>
#include <cmath>

#include "source/backend/ChartData.h"
#include "source/backend/ClientPrefs.h"
#include "source/backend/Conductor.h"
#include "source/objects/Note.h"
#include "source/states/PlayState.h"
#include "vexel/VxG.h"
#include "vexel/sound/VxSound.h"
#include "vexel/system/frontEnds/SoundFrontEnd.h"

namespace states::hitRules {

using objects::Note;

bool awaitsPlayer(const Note& note) {
  return note.canBeHit && note.mustPress && !note.tooLate && !note.wasGoodHit && !note.blockHit;
}

bool isStackedCopy(const Note& note, const Note& other) {
  return &other != &note && other.noteData == note.noteData && other.isSustainNote == note.isSustainNote &&
         std::abs(note.strumTime - other.strumTime) < 1;
}

Press choosePress(std::vector<rt::Ref<Note>>& candidates) {
  std::stable_sort(candidates.begin(), candidates.end(),
                   [](const rt::Ref<Note>& a, const rt::Ref<Note>& b) { return PlayState::sortHitNotes(a, b) < 0; });
  Press press;
  if (candidates.empty()) return press;
  press.hit = candidates[0];
  // Just the first two sorted candidates are compared. With the hit at 1000 ms, a second note of
  // the same kind at 1000.4 becomes the copy, one at 990 replaces the hit, and one at 1001 changes
  // nothing.
  if (candidates.size() > 1 && candidates[1]->noteData == press.hit->noteData) {
    const rt::Ref<Note>& second = candidates[1];
    if (isStackedCopy(*press.hit, *second)) press.copy = second;
    else if (second->strumTime < press.hit->strumTime) press.hit = second;
  }
  return press;
}

namespace {

// A piece of a missed long note: passes unhit and uncharged from now on.
void dropPiece(const rt::Ref<Note>& piece) {
  if (!piece) return;
  piece->missed = true;
  piece->ignoreNote = true;
  piece->canBeHit = false;
  piece->tooLate = true;
}

}  // namespace

rt::Ref<Note> dropMissedLongNote(const rt::Ref<Note>& note, const rt::Ref<Note>& head) {
  // The head has already been judged. After a hit head the other pieces are dropped, but the piece
  // passed in keeps its flags; null tells the caller that no whole note was missed by this call.
  if (head && (head->wasGoodHit || head->missed)) {
    if (head->wasGoodHit && head->tail)
      for (const auto& piece : *head->tail)
        if (piece != note) dropPiece(piece);
    return nullptr;
  }
  const rt::Ref<Note>& whole = head ? head : note;
  if (!whole->tail || whole->tail->length() == 0) return nullptr;
  whole->set_alpha(0.35);
  for (const auto& piece : *whole->tail) {
    if (piece) piece->set_alpha(whole->alpha);
    dropPiece(piece);
  }
  // Later calls for pieces of this note find the head missed and return null, so the whole note is
  // handed back once.
  whole->missed = true;
  whole->canBeHit = false;
  return whole;
}

bool audioDrifted(const rt::Ref<vexel::sound::VxSound>& vocals, const rt::Ref<vexel::sound::VxSound>& opponentVocals,
                  double playbackRate) {
  const rt::Ref<vexel::sound::VxSound> music = vexel::VxG::sound->music;
  if (!music || !backend::chart::flag(PlayState::SONG, backend::chart::names().needsVoices) ||
      music->get_time() < -backend::ClientPrefs::data->noteOffset)
    return false;
  const double reference = backend::Conductor::songPosition - backend::Conductor::offset;
  const double tolerance = 20 * playbackRate;
  // The music is compared whatever its length, a vocal track only when it has one. At a rate of
  // 1.5 the tolerance is 30 ms either way.
  auto drifted = [&](const rt::Ref<vexel::sound::VxSound>& track, bool always) {
    return track && (always || track->get_length() > 0) && std::abs(track->get_time() - reference) > tolerance;
  };
  return drifted(music, true) || drifted(vocals, false) || drifted(opponentVocals, false);
}

double musicPlayingPosition(double fallback) {
  const auto& music = vexel::VxG::sound ? vexel::VxG::sound->music : nullptr;
  if (!music) return fallback;
  return music->_channel ? music->_channel->get_position() : music->get_time();
}

}  // namespace states::hitRules
