/*
 * Registers the console front end with the runtime and publishes its two settings, its methods and
 * an argumentless constructor under the names scripts use.
 */
#include "vexel/system/frontEnds/ConsoleFrontEnd.h"

namespace vexel::system::frontEnds {

RT_REGISTER(ConsoleFrontEnd)
void ConsoleFrontEnd::bind(rt::ClassBuilder<ConsoleFrontEnd>& c) {
  c.field("autoPause", &ConsoleFrontEnd::autoPause);
  c.field("stepAfterCommand", &ConsoleFrontEnd::stepAfterCommand);
  c.method("registerClass", &ConsoleFrontEnd::registerClass, {"cls"});
  c.method("removeClass", &ConsoleFrontEnd::removeClass, {"cls"});
  c.method("registerEnum", &ConsoleFrontEnd::registerEnum, {"e"});
  c.method("removeEnum", &ConsoleFrontEnd::removeEnum, {"e"});
  // The names in braces are the binding's own and need not match the C++ ones: `func` here is the
  // parameter declared as `function`.
  c.method("registerFunction", &ConsoleFrontEnd::registerFunction, {"alias", "func"});
  c.method("registerObject", &ConsoleFrontEnd::registerObject, {"alias", "object"});
  c.method("removeByAlias", &ConsoleFrontEnd::removeByAlias, {"alias"});
  c.method("removeFunction", &ConsoleFrontEnd::removeFunction, {"func"});
  c.method("removeObject", &ConsoleFrontEnd::removeObject, {"object"});
  c.constructor<>();
}

}  // namespace vexel::system::frontEnds
