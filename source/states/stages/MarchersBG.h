#pragma once
// The built-in marching stage. For now the least of it: the speaker's note list that
// the speaker character shares with it.
#include "runtime/Array.h"
#include "runtime/Reflect.h"

namespace states::stages {

class MarchersBG : public rt::Object {
  RT_CLASS(MarchersBG, rt::Object, "states.stages.MarchersBG")
 public:
  static rt::Ref<rt::DynArray> animationNotes;
};

}  // namespace states::stages
