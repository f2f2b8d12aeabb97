// Play state methods whose behaviour is not built yet: each keeps the least body that
// lets the record and its callers work, one function each, so a method's real body can
// replace its stub here without touching the others.
#include "source/states/PlayState.h"

namespace states {

// ---- set-up services ----
void PlayState::addCharacterToList(const rt::String&, int32_t) {}
rt::Ref<vexel::addons::display::VxRuntimeShader> PlayState::createRuntimeShader(const rt::String&) {
  return rt::make<vexel::addons::display::VxRuntimeShader>();
}
rt::Ref<vexel::VxBasic> PlayState::addBehindGF(const rt::Ref<vexel::VxBasic>& obj) { return obj; }
rt::Ref<vexel::VxBasic> PlayState::addBehindBF(const rt::Ref<vexel::VxBasic>& obj) { return obj; }
rt::Ref<vexel::VxBasic> PlayState::addBehindDad(const rt::Ref<vexel::VxBasic>& obj) { return obj; }
void PlayState::startCharacterScripts(const rt::String&) {}
void PlayState::startCharacterPos(const rt::Ref<objects::Character>&, bool) {}
void PlayState::reloadHealthBarColors() {}
bool PlayState::initLuaShader(const rt::String&) { return false; }

// ---- song generation ----
void PlayState::generateSong(const rt::String&) {}
void PlayState::generateStaticArrows(int32_t) {}
void PlayState::eventPushed(const rt::Ref<EventNote>&) {}
void PlayState::eventPushedUnique(const rt::Ref<EventNote>&) {}
double PlayState::eventEarlyTrigger(const rt::Ref<EventNote>&) { return 0; }
void PlayState::makeEvent(const rt::Value&, int32_t) {}

// ---- HScript scripts ----
bool PlayState::startHScriptsNamed(const rt::String&) { return false; }
void PlayState::initHScript(const rt::String&) {}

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
