#pragma once
// The chart editor. For now the least of it: the built-in note types, which older charts
// name by index.
#include "runtime/Array.h"
#include "runtime/Reflect.h"
#include "source/backend/MusicBeatState.h"

namespace states::editors {

class ChartingState : public backend::MusicBeatState {
  RT_CLASS(ChartingState, backend::MusicBeatState, "states.editors.ChartingState")
 public:
  static rt::Ref<rt::Array<rt::String>> noteTypeList;
};

}  // namespace states::editors
