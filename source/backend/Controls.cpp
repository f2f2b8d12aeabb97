#include "source/backend/Controls.h"

namespace backend {

RT_REGISTER(Controls)
void Controls::bind(rt::ClassBuilder<Controls>& c) {
  c.field("keyboardBinds", &Controls::keyboardBinds);
  c.field("gamepadBinds", &Controls::gamepadBinds);
  c.field("controllerMode", &Controls::controllerMode);
  c.staticField("instance", &Controls::instance);
  c.constructor<>();
}

rt::Ref<Controls> Controls::instance;

void Controls::construct() {
  controllerMode = false;
  keyboardBinds = ClientPrefs::keyBinds;
  gamepadBinds = ClientPrefs::gamepadBinds;
}

}  // namespace backend
