/*
 * Exposes the watch calls to scripts by name, so code that adds or removes watches still runs
 * although nothing is stored.
 */
#include "vexel/system/frontEnds/WatchFrontEnd.h"

namespace vexel::system::frontEnds {

RT_REGISTER(WatchFrontEnd)
void WatchFrontEnd::bind(rt::ClassBuilder<WatchFrontEnd>& c) {
  // Argument names follow the C++ parameter order, which varies: addFunction and addQuick take the
  // display name first, add and addExpression take it last.
  c.method("add", &WatchFrontEnd::add, {"object", "field", "displayName"});
  c.method("addExpression", &WatchFrontEnd::addExpression, {"expression", "displayName"});
  c.method("addFunction", &WatchFrontEnd::addFunction, {"displayName", "func"});
  c.method("addQuick", &WatchFrontEnd::addQuick, {"displayName", "value"});
  c.method("remove", &WatchFrontEnd::remove, {"object", "field"});
  c.method("removeExpression", &WatchFrontEnd::removeExpression, {"displayName"});
  c.method("removeFunction", &WatchFrontEnd::removeFunction, {"displayName"});
  c.method("removeQuick", &WatchFrontEnd::removeQuick, {"displayName"});
  c.method("addMouse", &WatchFrontEnd::addMouse);
  c.method("removeMouse", &WatchFrontEnd::removeMouse);
  c.constructor<>();
}

}  // namespace vexel::system::frontEnds
