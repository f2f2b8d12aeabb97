#pragma once
// The engine's global signals, dispatched by the frame loop in a fixed order.
#include "runtime/Reflect.h"
#include "vexel/util/VxSignal.h"

namespace vexel::system::frontEnds {

class SignalFrontEnd : public rt::Object {
  RT_CLASS(SignalFrontEnd, rt::Object, "vexel.system.frontEnds.SignalFrontEnd")
 public:
  rt::Ref<util::VxSignal0> preStateSwitch = rt::make<util::VxSignal0>();
  rt::Ref<util::VxSignal0> postStateSwitch = rt::make<util::VxSignal0>();
  rt::Ref<util::VxSignal1> preStateCreate = rt::make<util::VxSignal1>();  // the state about to be created
  rt::Ref<util::VxSignal2> gameResized = rt::make<util::VxSignal2>();     // width, height
  rt::Ref<util::VxSignal0> preGameReset = rt::make<util::VxSignal0>();
  rt::Ref<util::VxSignal0> postGameReset = rt::make<util::VxSignal0>();
  rt::Ref<util::VxSignal0> preGameStart = rt::make<util::VxSignal0>();
  rt::Ref<util::VxSignal0> postGameStart = rt::make<util::VxSignal0>();
  rt::Ref<util::VxSignal0> preUpdate = rt::make<util::VxSignal0>();
  rt::Ref<util::VxSignal0> postUpdate = rt::make<util::VxSignal0>();
  rt::Ref<util::VxSignal0> preDraw = rt::make<util::VxSignal0>();
  rt::Ref<util::VxSignal0> postDraw = rt::make<util::VxSignal0>();
  rt::Ref<util::VxSignal0> focusGained = rt::make<util::VxSignal0>();
  rt::Ref<util::VxSignal0> focusLost = rt::make<util::VxSignal0>();

  // Other names for two of the signals, with no storage of their own.
  rt::Ref<util::VxSignal0> get_stateSwitched() const { return preStateSwitch; }
  rt::Ref<util::VxSignal0> get_gameStarted() const { return postGameStart; }
};

}  // namespace vexel::system::frontEnds
