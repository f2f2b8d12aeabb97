// Play state methods whose behaviour is not built yet: each keeps the least body that
// lets the record and its callers work, one function each, so a method's real body can
// replace its stub here without touching the others.
#include "source/states/PlayState.h"

namespace states {

// ---- steps and sections ----
void PlayState::stepHit() { MusicBeatState::stepHit(); }
void PlayState::sectionHit() { MusicBeatState::sectionHit(); }

// ---- focus ----
void PlayState::onFocus() {}
void PlayState::onFocusLost() {}

// ---- song course ----
void PlayState::startSong() {}
void PlayState::setSongTime(double) {}

// ---- input, hits and misses ----
void PlayState::onKeyPress(const rt::Value&) {}
void PlayState::keyPressed(int32_t) {}
void PlayState::onKeyRelease(const rt::Value&) {}
void PlayState::keyReleased(int32_t) {}
void PlayState::keysCheck() {}
// Least hits: marked and, unless a sustain piece, removed; the hit handling itself (script
// events, rating, health, animations, splashes) is still to come.
void PlayState::opponentNoteHit(const rt::Ref<objects::Note>& note) {
  note->hitByOpponent = true;
  if (!note->isSustainNote) invalidateNote(note);
}
void PlayState::goodNoteHit(const rt::Ref<objects::Note>& note) {
  if (note->wasGoodHit || (cpuControlled && note->ignoreNote)) return;
  note->wasGoodHit = true;
  if (!note->isSustainNote) invalidateNote(note);
}
void PlayState::spawnNoteSplashOnNote(const rt::Ref<objects::Note>&) {}
void PlayState::spawnNoteSplash(double, double, int32_t, const rt::Ref<objects::Note>&) {}
void PlayState::playerDance() {}
void PlayState::strumPlayAnim(bool, int32_t, double) {}

}  // namespace states
