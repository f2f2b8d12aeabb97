#pragma once
// A button symbol's callback and sound for one of its states, fired at once when the
// button is clicked.
#include "vexel/sound/VxSound.h"
#include "vexel/sound/VxSoundGroup.h"

namespace vxanimate::animate {

class ButtonEvent : public rt::Object {
  RT_CLASS(ButtonEvent, rt::Object, "vxanimate.animate.ButtonEvent")
 public:
  rt::Value callback;  // a function without arguments, or null
  rt::Ref<vexel::sound::VxSound> sound;

  void construct(rt::Value callback = {}, rt::Ref<vexel::sound::VxSound> sound = nullptr);
  // Runs the callback, then plays the sound again from its start.
  void fire();
  void destroy();
};

}  // namespace vxanimate::animate
