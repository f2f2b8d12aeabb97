/*
 * Runs the beat clock for overlays by handing its counters to the functions of the beats
 * namespace. Each update first adds to the time spent on the screen, then lets beats::count work
 * on this object, then runs the base update. The update and rollback methods are thin forwards to
 * the same namespace, so the counting rules live there and not here.
 */
#include "source/backend/MusicBeatSubstate.h"

#include "source/backend/BeatCounting.h"
#include "source/backend/Controls.h"
#include "source/backend/MusicBeatState.h"

namespace backend {

RT_REGISTER(MusicBeatSubstate)
void MusicBeatSubstate::bind(rt::ClassBuilder<MusicBeatSubstate>& c) {
  c.field("curSection", &MusicBeatSubstate::curSection);
  c.field("stepsToDo", &MusicBeatSubstate::stepsToDo);
  c.field("lastBeat", &MusicBeatSubstate::lastBeat);
  c.field("lastStep", &MusicBeatSubstate::lastStep);
  c.field("curStep", &MusicBeatSubstate::curStep);
  c.field("curBeat", &MusicBeatSubstate::curBeat);
  c.field("curDecStep", &MusicBeatSubstate::curDecStep);
  c.field("curDecBeat", &MusicBeatSubstate::curDecBeat);
  c.readOnly("controls", &MusicBeatSubstate::get_controls);
  c.method("update", &MusicBeatSubstate::update, {"elapsed"});
  c.method("stepHit", &MusicBeatSubstate::stepHit);
  c.method("beatHit", &MusicBeatSubstate::beatHit);
  c.method("sectionHit", &MusicBeatSubstate::sectionHit);
  c.method("updateBeat", &MusicBeatSubstate::updateBeat);
  c.method("updateCurStep", &MusicBeatSubstate::updateCurStep);
  c.method("updateSection", &MusicBeatSubstate::updateSection);
  c.method("rollbackSection", &MusicBeatSubstate::rollbackSection);
  c.method("getBeatsOnSection", &MusicBeatSubstate::getBeatsOnSection);
  c.method("get_controls", &MusicBeatSubstate::get_controls);
  c.constructor<>();
}

// The counters are zeroed before the base is constructed; the two chains are split so that the
// double fields share the second one.
void MusicBeatSubstate::construct() {
  curSection = stepsToDo = curStep = curBeat = 0;
  lastBeat = lastStep = curDecStep = curDecBeat = 0;
  VxSubState::construct();
}

void MusicBeatSubstate::update(double elapsed) {
  // With persistentUpdate on, this overlay adds nothing to the shared time.
  if (!persistentUpdate) MusicBeatState::timePassedOnState += elapsed;
  // Counting comes before the base update, so what that update runs finds this frame's counters.
  beats::count(*this);
  VxSubState::update(elapsed);
}

void MusicBeatSubstate::updateCurStep() { beats::updateCurStep(*this); }
void MusicBeatSubstate::updateBeat() { beats::updateBeat(*this); }
void MusicBeatSubstate::updateSection() { beats::updateSection(*this); }
void MusicBeatSubstate::rollbackSection() { beats::rollbackSection(*this); }
double MusicBeatSubstate::getBeatsOnSection() { return beats::beatsOfSection(curSection); }

void MusicBeatSubstate::stepHit() {
  // Steps 0, 4 and 8 reach beatHit, step 9 does not; an override of stepHit that leaves out this
  // base call also loses its beats.
  if (rt::imod(curStep, 4) == 0) beatHit();
}

rt::Ref<Controls> MusicBeatSubstate::get_controls() { return Controls::instance; }

}  // namespace backend
