#include "game/support/ScriptMisuseTest.h"

namespace gametest {
RT_REGISTER(PassCounter)
void PassCounter::bind(rt::ClassBuilder<PassCounter>&) {}
}  // namespace gametest
