// Play state methods whose behaviour is not built yet: each keeps the least body that
// lets the record and its callers work, one function each, so a method's real body can
// replace its stub here without touching the others.
#include "platform/prism/KeyboardEvent.h"
#include "platform/prism/Stage.h"
#include "runtime/Function.h"
#include "source/states/PlayState.h"
#include "vexel/VxG.h"

namespace states {

// ---- countdown ----
bool PlayState::startCountdown() { return false; }
void PlayState::cacheCountdown() {}
rt::Ref<vexel::VxSprite> PlayState::createCountdownSprite(const rt::String&, bool) { return nullptr; }

// ---- the frame, beats, notes and events ----
void PlayState::update(double elapsed) { MusicBeatState::update(elapsed); }
void PlayState::beatHit() { MusicBeatState::beatHit(); }
void PlayState::stepHit() { MusicBeatState::stepHit(); }
void PlayState::sectionHit() { MusicBeatState::sectionHit(); }
void PlayState::characterBopper(int32_t) {}
void PlayState::checkEventNote() {}
void PlayState::clearNotesBefore(double) {}
void PlayState::invalidateNote(const rt::Ref<objects::Note>&) {}

// ---- end of song and death ----
void PlayState::finishSong(bool) {}
bool PlayState::endSong() { return true; }
void PlayState::KillNotes() {}
void PlayState::checkForAchievement(const rt::Ref<backend::TextList>&) {}
bool PlayState::doDeathCheck(bool) { return false; }

// ---- sub-states and tear-down ----
void PlayState::openSubState(rt::Ref<vexel::VxSubState> subState) { MusicBeatState::openSubState(std::move(subState)); }
void PlayState::closeSubState() { MusicBeatState::closeSubState(); }
void PlayState::destroy() {
  if (auto stage = vexel::VxG::get_stage()) {
    stage->removeEventListener(prism::KeyboardEvent::KEY_DOWN, rt::bindWeak(this, &PlayState::onKeyPress));
    stage->removeEventListener(prism::KeyboardEvent::KEY_UP, rt::bindWeak(this, &PlayState::onKeyRelease));
  }
  stopScripts();
  if (instance.get() == this) instance = nullptr;
  MusicBeatState::destroy();
}
void PlayState::openPauseMenu() {}
void PlayState::onFocus() {}
void PlayState::onFocusLost() {}

// ---- song course and camera ----
void PlayState::startSong() {}
void PlayState::setSongTime(double) {}
void PlayState::resyncVocals() {}
void PlayState::resetRPC(bool) {}
void PlayState::moveCameraSection(const rt::Value&) {}
void PlayState::moveCamera(bool) {}
void PlayState::tweenCamIn() {}

// ---- dialogue and video ----
void PlayState::startVideo(const rt::String&, bool, bool, bool, bool) {}

// ---- editors ----
void PlayState::openChartEditor() {}
void PlayState::openCharacterEditor() {}

// ---- input, hits and misses ----
void PlayState::popUpScore(const rt::Ref<objects::Note>&) {}
void PlayState::onKeyPress(const rt::Value&) {}
void PlayState::keyPressed(int32_t) {}
void PlayState::onKeyRelease(const rt::Value&) {}
void PlayState::keyReleased(int32_t) {}
void PlayState::keysCheck() {}
void PlayState::noteMiss(const rt::Ref<objects::Note>&) {}
void PlayState::noteMissPress(int32_t) {}
void PlayState::noteMissCommon(int32_t, const rt::Ref<objects::Note>&) {}
void PlayState::opponentNoteHit(const rt::Ref<objects::Note>&) {}
void PlayState::goodNoteHit(const rt::Ref<objects::Note>&) {}
void PlayState::spawnNoteSplashOnNote(const rt::Ref<objects::Note>&) {}
void PlayState::spawnNoteSplash(double, double, int32_t, const rt::Ref<objects::Note>&) {}
void PlayState::playerDance() {}
void PlayState::strumPlayAnim(bool, int32_t, double) {}

}  // namespace states
