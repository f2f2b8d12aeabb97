#pragma once
// The base of every game screen: it counts the song clock's steps, beats and sections
// and calls stepHit, beatHit and sectionHit (on itself and its attached stages), puts
// its game camera in place, keeps the time spent on the screen, and changes screens
// behind the 0.6 s fade.
#include <cstdint>
#include <functional>

#include "runtime/Array.h"
#include "runtime/Reflect.h"
#include "vexel/addons/ui/VxUIState.h"

namespace backend {

class BaseStage;
class Controls;
class VornCamera;

class MusicBeatState : public vexel::addons::ui::VxUIState {
  RT_CLASS(MusicBeatState, vexel::addons::ui::VxUIState, "backend.MusicBeatState")
 public:
  int32_t curSection = 0;
  // The step at which the section after the current one begins; below 1: not known yet.
  int32_t stepsToDo = 0;
  int32_t curStep = 0;
  int32_t curBeat = 0;
  double curDecStep = 0;
  double curDecBeat = 0;
  bool _vornCameraInitialized = false;
  // The stages attached to this screen; each adds itself when it is made.
  rt::Ref<rt::Array<rt::Ref<BaseStage>>> stages;

  // Seconds spent on the current screen; overlays add to it too.
  static double timePassedOnState;

  void construct(rt::Ref<vexel::addons::transition::TransitionData> transIn = nullptr,
                 rt::Ref<vexel::addons::transition::TransitionData> transOut = nullptr);

  void create() override;
  // The game camera becomes the only and default camera.
  rt::Ref<VornCamera> initVornCamera();
  void update(double elapsed) override;

  void updateCurStep();
  void updateBeat();
  void updateSection();
  void rollbackSection();
  double getBeatsOnSection();

  virtual void stepHit();
  virtual void beatHit();
  virtual void sectionHit();
  // Calls the function on every attached stage that is there, exists and is active.
  void stagesFunc(const std::function<void(BaseStage&)>& f);
  void stagesFuncByName(rt::Value f);
  rt::Ref<Controls> get_controls();

  // The current state as a screen; null without one, "Invalid Cast" for another class.
  static rt::Ref<MusicBeatState> getState();
  // Covers the old screen with the fade, then switches (null: restart the current one).
  static void switchState(rt::Ref<vexel::VxState> nextState = nullptr);
  static void resetState();
  // Opens the covering fade over the current state and arms the switch for its end.
  static void startTransition(rt::Ref<vexel::VxState> nextState = nullptr);
};

}  // namespace backend
