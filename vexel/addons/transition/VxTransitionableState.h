#pragma once
// A state that can play an in transition when it is created and an out transition
// before the engine switches away from it. Every game screen derives from it; its two
// class-wide skip flags also steer the game's own fade.
#include "vexel/VxState.h"
#include "vexel/addons/transition/Transition.h"
#include "vexel/addons/transition/TransitionData.h"

namespace vexel::addons::transition {

class VxTransitionableState : public VxState {
  RT_CLASS(VxTransitionableState, VxState, "vexel.addons.transition.VxTransitionableState")
 public:
  rt::Ref<TransitionData> transIn;
  rt::Ref<TransitionData> transOut;
  bool transOutFinished = false;
  bool _exiting = false;  // set by the first outro that plays a transition, never cleared
  rt::Value _onExit;

  // Used by states made without descriptions of their own; read at construction only.
  static rt::Ref<TransitionData> defaultTransIn;
  static rt::Ref<TransitionData> defaultTransOut;
  // One-shot: the next in transition is skipped, the next out transition finishes at once.
  static bool skipNextTransIn;
  static bool skipNextTransOut;

  void construct(rt::Ref<TransitionData> transIn = nullptr, rt::Ref<TransitionData> transOut = nullptr);

  void destroy() override;
  void create() override;
  void startOutro(rt::Value onOutroComplete) override;

  void transitionIn();
  void transitionOut(rt::Value onExit = rt::Value());
  // A new sub-state for "fade" and "tiles" descriptions, else null.
  rt::Ref<Transition> createTransition(rt::Ref<TransitionData> data);
  void finishTransIn();
  void finishTransOut();
  // Present unless null or "none"; a null type counts as present.
  bool get_hasTransIn();
  bool get_hasTransOut();
};

}  // namespace vexel::addons::transition
