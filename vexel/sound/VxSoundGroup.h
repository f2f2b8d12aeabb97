#pragma once
// A set of sounds sharing one volume factor, paused and resumed together. A sound is in
// at most one group: the group keeps the list, the sound a back link.
#include "runtime/Array.h"
#include "runtime/Reflect.h"

namespace vexel::sound {

class VxSound;

class VxSoundGroup : public rt::Object {
  RT_CLASS(VxSoundGroup, rt::Object, "vexel.sound.VxSoundGroup")
 public:
  rt::Ref<rt::Array<rt::Ref<VxSound>>> sounds;
  double volume = 1;

  void construct(double volume = 1);

  // False when the sound is a member already; takes it out of its former group.
  bool add(rt::Ref<VxSound> sound);
  bool remove(rt::Ref<VxSound> sound);
  void pause();
  void resume();
  // Not clamped: above 1 raises the members, 0 silences them.
  double set_volume(double value);
};

}  // namespace vexel::sound
