#pragma once
// The title screen. For now the least of it: the volume keys the preferences hand to
// the sound front end.
#include "runtime/Array.h"
#include "runtime/Reflect.h"
#include "vexel/VxState.h"

namespace states {

class TitleState : public vexel::VxState {
  RT_CLASS(TitleState, vexel::VxState, "states.TitleState")
 public:
  // Key codes of the three volume actions; the sound front end holds these lists.
  static rt::Ref<rt::DynArray> muteKeys;
  static rt::Ref<rt::DynArray> volumeDownKeys;
  static rt::Ref<rt::DynArray> volumeUpKeys;
};

}  // namespace states
