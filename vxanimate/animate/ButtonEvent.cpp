/*
 * Ties a button state's callback to its sound: construct stores both, fire uses them in turn, and
 * either may be missing.
 */
#include "vxanimate/animate/ButtonEvent.h"

namespace vxanimate::animate {

RT_REGISTER(ButtonEvent)
void ButtonEvent::bind(rt::ClassBuilder<ButtonEvent>& c) {
  c.field("callback", &ButtonEvent::callback);
  c.field("sound", &ButtonEvent::sound);
  c.method("fire", &ButtonEvent::fire);
  c.method("destroy", &ButtonEvent::destroy);
  c.constructor<rt::Value, rt::Ref<vexel::sound::VxSound>>({{"callback", rt::Value()}, {"sound", rt::Value()}});
}

void ButtonEvent::construct(rt::Value callback_, rt::Ref<vexel::sound::VxSound> sound_) {
  callback = std::move(callback_);
  sound = std::move(sound_);
}

// The sound is read only after the callback returns, so a sound the callback assigns here is the
// one that plays.
void ButtonEvent::fire() {
  if (!callback.isNull()) rt::call(callback, {});
  if (sound) sound->play(true, 0);
}

void ButtonEvent::destroy() {
  callback = rt::Value();
  if (sound) sound->destroy();
}

}  // namespace vxanimate::animate
