#pragma once
// The title screen. For now the least of it: its creation binds the default save and
// loads the preferences, and it keeps the volume keys the preferences hand to the
// sound front end.
#include "runtime/Array.h"
#include "runtime/Reflect.h"
#include "source/backend/MusicBeatState.h"

namespace states {

class TitleState : public backend::MusicBeatState {
  RT_CLASS(TitleState, backend::MusicBeatState, "states.TitleState")
 public:
  // Key codes of the three volume actions; the sound front end holds these lists.
  static rt::Ref<rt::DynArray> muteKeys;
  static rt::Ref<rt::DynArray> volumeDownKeys;
  static rt::Ref<rt::DynArray> volumeUpKeys;

  void create() override;
};

}  // namespace states
