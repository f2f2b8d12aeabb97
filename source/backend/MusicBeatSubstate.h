#pragma once
// The base of the game's overlays: the screen base's step, beat and section counting
// on counters of its own, without stages, camera or screen changes.
#include <cstdint>

#include "runtime/Reflect.h"
#include "vexel/VxSubState.h"

namespace backend {

class Controls;

class MusicBeatSubstate : public vexel::VxSubState {
  RT_CLASS(MusicBeatSubstate, vexel::VxSubState, "backend.MusicBeatSubstate")
 public:
  int32_t curSection = 0;
  int32_t stepsToDo = 0;
  double lastBeat = 0;
  double lastStep = 0;
  int32_t curStep = 0;
  int32_t curBeat = 0;
  double curDecStep = 0;
  double curDecBeat = 0;

  void construct();
  void update(double elapsed) override;

  void updateCurStep();
  void updateBeat();
  void updateSection();
  void rollbackSection();
  double getBeatsOnSection();

  // beatHit on every fourth step; nothing else.
  virtual void stepHit();
  virtual void beatHit() {}
  virtual void sectionHit() {}
  rt::Ref<Controls> get_controls();
};

}  // namespace backend
