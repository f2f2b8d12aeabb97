#pragma once
// A scripted cutscene inside the play state: functions called at given times, optional
// music fading in at the start, a start function, and at the end time the finish
// functions, after which the cutscene's sprites and the runner itself are removed.
// Scripts make it by class name and fill it in; it joins the play state on its own.
#include "runtime/Array.h"
#include "runtime/Reflect.h"
#include "vexel/VxBasic.h"
#include "vexel/VxSprite.h"

namespace cutscenes {

class CutsceneHandler : public vexel::VxBasic {
  RT_CLASS(CutsceneHandler, vexel::VxBasic, "cutscenes.CutsceneHandler")
 public:
  // Pairs [time in seconds, function], in time order.
  rt::Ref<rt::DynArray> timedEvents;
  rt::Value finishCallback;
  rt::Value finishCallback2;
  rt::Value onStart;
  double endTime = 0;
  rt::Ref<rt::Array<rt::Ref<vexel::VxSprite>>> objects;
  rt::String music;
  double cutsceneTime = 0;
  bool firstFrame = false;

  void construct();

  // Files the function under the time; equal times keep the order they were filed in.
  void timer(double time, const rt::Value& func);
  void push(const rt::Ref<vexel::VxSprite>& spr);
  // A method, as scripts fetch it by name from the runner.
  int32_t sortByTime(const rt::Value& a, const rt::Value& b) const;
  void update(double elapsed) override;

 private:
  void start();
  void finish();
};

}  // namespace cutscenes
