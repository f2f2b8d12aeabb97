/*
 * Publishes the engine's global signals to scripts, as fields holding signal objects that are made
 * together with the front end. Two further names are read through getters that return one of those
 * same objects, so a listener added under either name sits on the same signal.
 */
#include "vexel/system/frontEnds/SignalFrontEnd.h"

namespace vexel::system::frontEnds {

RT_REGISTER(SignalFrontEnd)
void SignalFrontEnd::bind(rt::ClassBuilder<SignalFrontEnd>& c) {
  c.field("preStateSwitch", &SignalFrontEnd::preStateSwitch);
  c.field("postStateSwitch", &SignalFrontEnd::postStateSwitch);
  // Read-only because there is no field behind it to write. It yields `preStateSwitch`, so its
  // listeners run before the switch despite the name.
  c.readOnly("stateSwitched", &SignalFrontEnd::get_stateSwitched);
  c.field("preStateCreate", &SignalFrontEnd::preStateCreate);
  c.field("gameResized", &SignalFrontEnd::gameResized);
  c.field("preGameReset", &SignalFrontEnd::preGameReset);
  c.field("postGameReset", &SignalFrontEnd::postGameReset);
  c.field("preGameStart", &SignalFrontEnd::preGameStart);
  c.field("postGameStart", &SignalFrontEnd::postGameStart);
  // Yields the `postGameStart` object.
  c.readOnly("gameStarted", &SignalFrontEnd::get_gameStarted);
  c.field("preUpdate", &SignalFrontEnd::preUpdate);
  c.field("postUpdate", &SignalFrontEnd::postUpdate);
  c.field("preDraw", &SignalFrontEnd::preDraw);
  c.field("postDraw", &SignalFrontEnd::postDraw);
  c.field("focusGained", &SignalFrontEnd::focusGained);
  c.field("focusLost", &SignalFrontEnd::focusLost);
  c.method("get_stateSwitched", &SignalFrontEnd::get_stateSwitched);
  c.method("get_gameStarted", &SignalFrontEnd::get_gameStarted);
  c.constructor<>();
}

}  // namespace vexel::system::frontEnds
